/*
 * Serves the play page, a Server-Sent Events stream of frames and POST /keys through cpp-httplib,
 * bound to the loopback address. The constructor installs every handler once through Route; Start
 * binds and runs the listener on its own thread; Publish replaces the latest frame under mutex_
 * and wakes every stream; Stop sets stopping_, lets the streams tell their pages, then stops and
 * joins the listener. Respond drives the same handlers over an in-memory connection. The streams
 * and Publish share latestEvent_, latestNumber_, openStreams_ and stopping_, all guarded by
 * mutex_.
 */
#include "play/play_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace kelvane_sim {

namespace {

// A stream with no new frame waits at most this long before it writes the idle comment instead.
constexpr auto IdleInterval = std::chrono::seconds(1);  // a comment keeps a quiet stream open
constexpr auto ReadyTimeout = std::chrono::seconds(2);
constexpr auto StreamsEndTimeout = std::chrono::milliseconds(500);
constexpr time_t KeepAliveSeconds = 2;
constexpr time_t WriteTimeoutSeconds = 5;  // a page that takes nothing for so long is cut off
const char* const LoopbackAddress = "127.0.0.1";
constexpr std::string_view StoppedEvent = "event: stopped\ndata: {}\n\n";

bool IsOneOf(const std::string& value, const std::string& prefix, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return value == prefix + LoopbackAddress + suffix || value == prefix + "localhost" + suffix;
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(why + "\n", "text/plain; charset=utf-8");
}

// The library's request handling, reachable without a socket.
class InProcessServer : public httplib::Server {
public:
    // process_request is protected in httplib::Server; this subclass exposes it, and closed comes
    // back true once the connection should end.
    bool Serve(httplib::Stream& connection, bool& closed) {
        return process_request(connection, false, closed, [](httplib::Request&) {});
    }
};

// A connection held in memory: what the client sent, and what the server answers.
class MemoryConnection : public httplib::Stream {
public:
    explicit MemoryConnection(std::string_view input) : input_(input) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // Returns 0 once all the input has been read, which ends the request reading.
    ssize_t read(char* data, std::size_t size) override {
        const std::size_t count = std::min(size, input_.size() - position_);
        std::copy_n(input_.data() + position_, count, data);
        position_ += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* data, std::size_t size) override {
        output_.append(data, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = LoopbackAddress;
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = LoopbackAddress;
        port = 0;
    }
    // No socket exists behind this connection.
    socket_t socket() const override { return INVALID_SOCKET; }

    bool Exhausted() const { return position_ >= input_.size(); }
    const std::string& Output() const { return output_; }

private:
    std::string_view input_;
    std::size_t position_ = 0;
    std::string output_;
};

}  // namespace

// Where one page's stream stands: whether it has had the scene, and the last frame sent.
class PlayServer::FrameStream {
public:
    bool sceneSent = false;
    std::uint64_t lastNumber = 0;
};

// retry: 1000 asks the browser to reconnect after 1000 ms; this event is the first thing each
// stream sends.
PlayServer::PlayServer(std::string page, std::string scene, std::function<void(const KeyMessage&)> keys,
                       std::function<void()> pagesGone)
    : page_(std::move(page)),
      sceneEvent_("retry: 1000\nevent: scene\ndata: " + scene + "\n\n"),
      keys_(std::move(keys)),
      pagesGone_(std::move(pagesGone)),
      http_(std::make_unique<InProcessServer>()) {
    Route();
}

PlayServer::~PlayServer() { Stop(); }

std::string PlayServer::Respond(std::string_view requests) {
    // Valid because http_ is only ever constructed as an InProcessServer.
    auto& server = static_cast<InProcessServer&>(*http_);
    MemoryConnection connection(requests);
    bool closed = false;
    // Serves at most MaxRequestsPerConnection requests, stopping early when the server closes the
    // connection, the bytes run out or a request fails.
    for (int served = 0; served < MaxRequestsPerConnection && !closed && !connection.Exhausted(); ++served) {
        if (!server.Serve(connection, closed)) break;
    }
    return connection.Output();
}

void PlayServer::Route() {
    httplib::Server& http = *http_;
    // Not SO_REUSEPORT, which the library sets by default: a second tool on the same port
    // must fail to start rather than take half of the first one's connections.
    http.set_socket_options([](socket_t socket) {
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    http.set_payload_max_length(MaxBodyBytes);
    http.set_keep_alive_timeout(KeepAliveSeconds);
    http.set_write_timeout(WriteTimeoutSeconds, 0);

    // DNS rebinding and other sites' pages: only the loopback names, and only our own origin.
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // With an empty prefix this checks host and port, e.g. "localhost:8080" when listening on
        // 8080.
        if (!IsOneOf(request.get_header_value("Host"), "", port_)) {
            Refuse(response, 403,
                   "refused: the Host header must be 127.0.0.1:" + std::to_string(port_) + " or localhost:" +
                       std::to_string(port_));
            return httplib::Server::HandlerResponse::Handled;
        }
        // A request without Origin passes; one with it must name exactly this server's origin.
        if (request.has_header("Origin") && !IsOneOf(request.get_header_value("Origin"), "http://", port_)) {
            Refuse(response, 403, "refused: requests from other sites' pages are not served");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Responses that Refuse already filled keep their body; only empty 404 and 413 answers get
        // one here.
        if (!response.body.empty()) return;
        if (response.status == 404) Refuse(response, 404, "not found: this server has /, /frames and POST /keys");
        if (response.status == 413) {
            Refuse(response, 413, "refused: a request body may have at most " + std::to_string(MaxBodyBytes) + " bytes");
        }
    });

    http.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        // The page reaches nothing but this server.
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                            "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; "
                            "frame-ancestors 'none'");
        response.set_content(page_, "text/html; charset=utf-8");
    });

    // The slot is counted under the mutex, so concurrent requests cannot exceed MaxStreams; the
    // release callback below gives it back.
    http.Get("/frames", [this](const httplib::Request&, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                Refuse(response, 503, "refused: the tool is stopping");
                return;
            }
            if (openStreams_ >= MaxStreams) {
                Refuse(response, 503,
                       "refused: at most " + std::to_string(MaxStreams) + " pages may watch at once");
                return;
            }
            ++openStreams_;
        }
        response.set_header("Cache-Control", "no-store");
        auto stream = std::make_shared<FrameStream>();
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, stream](std::size_t, httplib::DataSink& sink) {
                // The first call on each stream sends the scene, before any frame.
                if (!stream->sceneSent) {
                    stream->sceneSent = true;
                    return sink.write(sceneEvent_.data(), sceneEvent_.size());
                }
                std::shared_ptr<const std::string> event;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    // fresh is false on timeout. Only the latest frame is taken: with lastNumber 5
                    // and latestNumber_ 8, frame 8 is sent and frames 6 and 7 never reach this
                    // page.
                    const bool fresh = published_.wait_for(
                        lock, IdleInterval, [&] { return stopping_ || latestNumber_ > stream->lastNumber; });
                    if (stopping_) {
                        // The page says in words that the tool has stopped.
                        lock.unlock();
                        sink.write(StoppedEvent.data(), StoppedEvent.size());
                        sink.done();
                        return true;
                    }
                    if (fresh) {
                        event = latestEvent_;
                        stream->lastNumber = latestNumber_;
                    }
                }
                // Eight bytes, an SSE comment line that keeps the connection alive and that the
                // page ignores.
                if (!event) return sink.write(": idle\n\n", 8);
                return sink.write(event->data(), event->size());
            },
            [this](bool) {
                // Runs when the stream ends for any reason; pagesGone_ is called outside the lock
                // and only when the count reaches zero.
                bool last = false;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    last = --openStreams_ == 0;
                }
                streamEnded_.notify_all();
                if (last && pagesGone_) pagesGone_();
            });
    });

    http.Post("/keys", [this](const httplib::Request& request, httplib::Response& response) {
        // rfind at 0 is a prefix test, so "application/json; charset=utf-8" is accepted.
        if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            Refuse(response, 415, "refused: a key message is sent as application/json");
            return;
        }
        std::string error;
        const std::optional<KeyMessage> message = ParseKeyMessage(request.body, error);
        if (!message) {
            Refuse(response, 400, "bad key message: " + error);
            return;
        }
        // Runs on the server thread that handled this request.
        if (keys_) keys_(*message);
        response.status = 204;
    });
}

void PlayServer::Start(int port) {
    httplib::Server& http = *http_;
    // bind_to_any_port returns the port or a non-positive value on failure; bind_to_port only
    // reports success, so a failure is set to -1 and both cases fall into the check below.
    if (port == 0) {
        port_ = http.bind_to_any_port(LoopbackAddress);
    } else if (http.bind_to_port(LoopbackAddress, port)) {
        port_ = port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        // Port() reads 0 after a failed Start.
        port_ = 0;
        const std::string where = port == 0 ? std::string("a free port of ") + LoopbackAddress
                                            : LoopbackAddress + (":" + std::to_string(port));
        throw std::runtime_error("cannot listen on " + where + " (in use, or not allowed)");
    }
    // Captures http by reference; the destructor calls Stop, which joins this thread before http_
    // is destroyed.
    listener_ = std::thread([&http] { http.listen_after_bind(); });
    // Stop() before the listener runs would not stop it.
    const auto deadline = std::chrono::steady_clock::now() + ReadyTimeout;
    // Polls each millisecond for up to ReadyTimeout; if the listener is not running by then, Start
    // returns anyway.
    while (!http.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PlayServer::Publish(const std::string& frame) {
    // Built outside the lock; a shared_ptr lets a stream keep writing one frame while the next
    // replaces it.
    auto event = std::make_shared<const std::string>("data: " + frame + "\n\n");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latestEvent_ = std::move(event);
        // Streams compare this number with their own lastNumber to tell whether a frame is new.
        ++latestNumber_;
    }
    published_.notify_all();
}

void PlayServer::Stop() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // New streams are refused from here on, and waiting streams wake to send StoppedEvent; the
        // wait below lasts at most StreamsEndTimeout.
        stopping_ = true;
        published_.notify_all();
        // Each stream tells its page that the tool stops, before the connections close.
        streamEnded_.wait_for(lock, StreamsEndTimeout, [this] { return openStreams_ == 0; });
    }
    // Not joinable when Start never launched the listener or Stop already joined it, so a second
    // Stop does nothing here.
    if (listener_.joinable()) {
        http_->stop();
        listener_.join();
    }
}

}  // namespace kelvane_sim
