#include "logger/metrics_server.h"

#include "instrument/usb_description.h"
#include "logger/metrics_text.h"

#include <cerrno>
#include <cstring>
#include <httplib.h>

namespace {

// Two requests served at a time is plenty for a few scrapers.
constexpr std::size_t kServingThreads = 2;
// A scrape is a bodyless GET; anything bigger is refused unread.
constexpr std::size_t kLongestRequestBody = 4096;
constexpr time_t kRequestTimeoutSeconds = 5;

constexpr const char* kMetricsPath = "/metrics";

} // namespace

MetricsServer::MetricsServer() : m_server(std::make_unique<httplib::Server>()) {}

MetricsServer::~MetricsServer() {
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::unique_ptr<MetricsServer> MetricsServer::Start(const std::string& address, int port,
                                                    const Logger& logger, std::string& why) {
    std::unique_ptr<MetricsServer> metrics(new MetricsServer);
    httplib::Server& server = *metrics->m_server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
    server.set_payload_max_length(kLongestRequestBody);
    server.set_read_timeout(kRequestTimeoutSeconds, 0);
    server.set_write_timeout(kRequestTimeoutSeconds, 0);
    server.set_keep_alive_max_count(10);
    server.Get(kMetricsPath, [&logger](const httplib::Request&, httplib::Response& response) {
        response.set_content(MetricsText(logger.Status(), kUsbDescription),
                             std::string(kMetricsContentType));
    });
    const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
    };
    server.Post(kMetricsPath, notAllowed);
    server.Put(kMetricsPath, notAllowed);
    server.Patch(kMetricsPath, notAllowed);
    server.Delete(kMetricsPath, notAllowed);
    server.Options(kMetricsPath, notAllowed);
    errno = 0;
    if (!server.bind_to_port(address, port)) {
        why = address + ":" + std::to_string(port) + ": " +
              (errno == 0 ? "cannot be bound" : std::strerror(errno));
        return nullptr;
    }
    metrics->m_thread = std::thread([&server] { server.listen_after_bind(); });
    return metrics;
}
