#include "logger/metrics_server.h"

#include "logger/journal.h"
#include "logger/listening_socket.h"
#include "logger/metrics_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <microhttpd.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A few Prometheus servers scrape a logger; more connections than this are
// someone else's, and each costs a descriptor and its buffer.
constexpr unsigned kMostClients = 32;
// The library's own cap, above ours by the connections shut down and not yet
// closed.
constexpr unsigned kMostConnections = kMostClients + 16;
// The whole memory of a connection: a request's header that does not fit in it
// is refused (431), and nothing of it is kept.
constexpr std::size_t kConnectionMemory = 8192;
// A whole request header within this time of connecting, or of the last
// answer on the same connection.
constexpr std::chrono::seconds kRequestDeadline{3};
// A connection without a byte for this long is closed.
constexpr unsigned kIdleSeconds = 5;

constexpr std::string_view kMetricsPath = "/metrics";
// Someone who opens the port in a browser finds the way to the metrics.
constexpr std::string_view kIndexPath = "/";
constexpr std::string_view kIndexContentType = "text/html; charset=utf-8";

std::string IndexPage() {
    const std::string name(kProgramName);
    return "<!DOCTYPE html>\n"
           "<html><head><meta charset=\"utf-8\"><title>" +
           name + "</title></head>\n<body><h1>" + name + "</h1><p><a href=\"" +
           std::string(kMetricsPath) + "\">Metrics</a></p></body></html>\n";
}

} // namespace

struct MetricsServer::Callbacks {
    static MHD_Result Answer(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char*, const char*, std::size_t*, void**) {
        auto& server = *static_cast<MetricsServer*>(cls);
        if (auto* client = ClientOf(connection)) {
            client->answering = true;
        }
        const std::string_view path = url;
        const std::string_view verb = method;
        int status = MHD_HTTP_OK;
        std::string body;
        std::string_view contentType;
        if (path != kMetricsPath && path != kIndexPath) {
            status = MHD_HTTP_NOT_FOUND;
        } else if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
            status = MHD_HTTP_METHOD_NOT_ALLOWED;
        } else if (path == kMetricsPath) {
            body = server.m_exposition();
            contentType = kMetricsContentType;
        } else {
            body = IndexPage();
            contentType = kIndexContentType;
        }
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) {
            return MHD_NO;
        }
        if (status == MHD_HTTP_OK) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                                    std::string(contentType).c_str());
        } else if (status == MHD_HTTP_METHOD_NOT_ALLOWED) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        }
        const MHD_Result queued = MHD_queue_response(connection, status, response);
        MHD_destroy_response(response);
        return queued;
    }

    // The next request on the connection gets a deadline of its own.
    static void Answered(void*, MHD_Connection* connection, void**, MHD_RequestTerminationCode) {
        if (auto* client = ClientOf(connection)) {
            client->answering = false;
            client->waitingSince = std::chrono::steady_clock::now();
        }
    }

    static void Connected(void* cls, MHD_Connection* connection, void** socketContext,
                          MHD_ConnectionNotificationCode event) {
        auto& server = *static_cast<MetricsServer*>(cls);
        if (event == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* client = static_cast<Client*>(*socketContext);
            server.m_clients.remove_if([client](const Client& c) { return &c == client; });
            return;
        }
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        server.m_clients.push_back(Client{info->connect_fd, std::chrono::steady_clock::now()});
        *socketContext = &server.m_clients.back();
        server.MakeRoom();
    }

    static Client* ClientOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info == nullptr ? nullptr : static_cast<Client*>(info->socket_context);
    }
};

std::unique_ptr<MetricsServer> MetricsServer::Listen(const std::string& address, int port,
                                                     std::string& why) {
    const int listening = ListenOn(address, port, why);
    if (listening < 0) {
        return nullptr;
    }
    return std::unique_ptr<MetricsServer>(
        new MetricsServer(listening, address + ":" + std::to_string(port)));
}

bool MetricsServer::Start(Exposition exposition, std::string& why) {
    m_exposition = std::move(exposition);
    m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL, 0, nullptr, nullptr, &Callbacks::Answer, this, MHD_OPTION_LISTEN_SOCKET,
        m_listening, MHD_OPTION_CONNECTION_LIMIT, kMostConnections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        kIdleSeconds, MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::Connected, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::Answered, this, MHD_OPTION_END);
    if (m_daemon == nullptr || m_stop < 0) {
        why = m_endpoint + ": the HTTP server cannot be started";
        return false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

MetricsServer::~MetricsServer() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    // The library closes the listening socket it was given.
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
    } else {
        close(m_listening);
    }
    if (m_stop >= 0) {
        close(m_stop);
    }
}

void MetricsServer::Serve() {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_EPOLL_FD);
    pollfd waiting[2] = {{info->epoll_fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        waiting[0].revents = waiting[1].revents = 0;
        if (poll(waiting, 2, Wait()) < 0 && errno != EINTR) {
            return;
        }
        if (waiting[1].revents != 0) {
            return;
        }
        MHD_run(m_daemon);
        CloseLateClients();
    }
}

// Milliseconds until the library's next timeout or the first request
// deadline, -1 for none.
int MetricsServer::Wait() const {
    std::chrono::milliseconds wait = std::chrono::milliseconds::max();
    MHD_UNSIGNED_LONG_LONG library = 0;
    if (MHD_get_timeout(m_daemon, &library) == MHD_YES) {
        wait = std::chrono::milliseconds(library);
    }
    const SteadyTime now = std::chrono::steady_clock::now();
    for (const Client& client : m_clients) {
        if (!client.answering && !client.closing) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(client.waitingSince +
                                                                           kRequestDeadline - now);
            wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)));
        }
    }
    return wait == std::chrono::milliseconds::max()
               ? -1
               : static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 60000));
}

void MetricsServer::CloseLateClients() {
    const SteadyTime now = std::chrono::steady_clock::now();
    for (Client& client : m_clients) {
        if (!client.answering && !client.closing && now - client.waitingSince >= kRequestDeadline) {
            Close(client);
        }
    }
}

// Past the cap, the client that has waited longest without a whole request
// makes way.
void MetricsServer::MakeRoom() {
    const auto open = std::count_if(m_clients.begin(), m_clients.end(),
                                    [](const Client& client) { return !client.closing; });
    if (open <= static_cast<long>(kMostClients)) {
        return;
    }
    const auto oldest = std::find_if(m_clients.begin(), m_clients.end(), [](const Client& client) {
        return !client.answering && !client.closing;
    });
    if (oldest != m_clients.end()) {
        Close(*oldest);
    }
}

// The library notices at its next turn and closes the connection itself.
void MetricsServer::Close(Client& client) {
    shutdown(client.descriptor, SHUT_RDWR);
    client.closing = true;
}
