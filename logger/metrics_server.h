#pragma once

// GET /metrics over HTTP on threads of its own, so that a slow or huge request
// never holds up a reading. Anything else is answered 404 or 405.

#include "logger/logger.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class MetricsServer {
public:
    // Null when the address cannot be bound; `why` then says so.
    static std::unique_ptr<MetricsServer> Start(const std::string& address, int port,
                                                const Logger& logger, std::string& why);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

private:
    MetricsServer();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};
