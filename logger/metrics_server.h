#pragma once

// GET /metrics over HTTP on one thread of its own, driven by events, so that no
// client, however slow, many or large, holds up a reading or another scrape;
// GET / is a small page that links to it. Anything else is answered 404 or 405. Each client is
// bounded: a request's header must arrive whole within a few seconds of the connection or of the
// last answer, however it trickles; a header beyond a few KiB is refused with
// 431; an idle connection is closed after a few seconds; at most a few dozen
// connections are open at once, so that descriptors stay for the data file and
// the driver; past that, the one that has waited longest without a whole
// request is closed for the newcomer.

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

struct MHD_Daemon;

class MetricsServer {
public:
    // The body of an answer to GET /metrics, made on the server's thread.
    using Exposition = std::function<std::string()>;

    // Bound and listening, but answering nobody yet, so that a port that
    // cannot be had is found before anything else is done: null when the
    // address cannot be bound, `why` then saying so.
    static std::unique_ptr<MetricsServer> Listen(const std::string& address, int port,
                                                 std::string& why);
    // Answers from now on, GET /metrics with the exposition; false, with `why`
    // set, when the HTTP server cannot be started.
    bool Start(Exposition exposition, std::string& why);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

private:
    using SteadyTime = std::chrono::steady_clock::time_point;

    // One connection, in the order they came.
    struct Client {
        int descriptor;
        // Since when a whole request is awaited.
        SteadyTime waitingSince;
        // A whole request has come and is being answered.
        bool answering = false;
        // Shut down; the library closes it at its next turn.
        bool closing = false;
    };

    MetricsServer(int listening, std::string endpoint)
        : m_listening(listening), m_endpoint(std::move(endpoint)) {}

    void Serve();
    int Wait() const;
    void CloseLateClients();
    void MakeRoom();
    void Close(Client& client);

    // The library's callbacks, which run on the server's thread.
    struct Callbacks;
    friend struct Callbacks;

    // Owned until the library takes it.
    int m_listening;
    // ADDRESS:PORT, for the messages.
    std::string m_endpoint;
    Exposition m_exposition;
    MHD_Daemon* m_daemon = nullptr;
    int m_stop = -1;
    std::list<Client> m_clients;
    std::thread m_thread;
};
