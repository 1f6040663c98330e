// The play page's server over HTTP: what it serves, what it refuses, and that a page which
// takes no frames holds up neither the world nor the other pages.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "play/play_server.h"

namespace kelvane_sim {
namespace {

// The exact bytes the server must send back as the body of "/", compared whole in the loopback
// test.
constexpr const char* Page = "<!DOCTYPE html><title>play</title>";
// Sent as the scene event at the head of each frame stream; the stream test expects it there
// verbatim after the retry line.
constexpr const char* Scene = R"({"tracks":[],"walls":[]})";

// The stream so far holds `part` and ends with a whole event.
bool EndsWithEvent(const std::string& stream, const std::string& part) {
    // Server-sent events end with a blank line, so requiring the "\n\n" tail stops a read at an
    // event boundary rather than in the middle of one. Example: "...data: {\"frame\":2}\n\n" holds
    // "\n\ndata: {" and ends with "\n\n", so reading stops there.
    return stream.find(part) != std::string::npos && stream.size() >= 2 && stream.compare(stream.size() - 2, 2, "\n\n") == 0;
}

// Each test gets its own server on a free port; key messages the server takes land in received,
// and the end of the last page increments pagesGone.
class PlayServerTest : public testing::Test {
protected:
    // The callbacks capture this; mutex, received and pagesGone are declared above server, so they
    // are built before it and destroyed after it, and must stay above it.
    PlayServerTest()
        : server(
              Page, Scene,
              [this](const KeyMessage& message) {
                  std::lock_guard<std::mutex> lock(mutex);
                  received.push_back(message);
              },
              [this] { ++pagesGone; }) {
        // Port 0 lets the system choose; every request below asks Port() for the port it got.
        server.Start(0);
    }

    // Used to build an Origin header that names this server exactly.
    std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }

    // A fresh client per request; the five-second read timeout makes a stream that never satisfies
    // its reader fail the test instead of hanging it.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(5, 0);
        return client;
    }

    std::vector<KeyMessage> Received() {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy taken under the lock, so the caller can look at it while the server may
        // still append.
        return received;
    }

    httplib::Result PostKeys(const std::string& body, httplib::Headers headers = {},
                             const char* type = "application/json") {
        return Client().Post("/keys", headers, body, type);
    }

    // Reads a frame stream until `done` holds of what came so far.
    std::string ReadStream(const std::function<bool(const std::string&)>& done) {
        std::string text;
        Client().Get("/frames", [&](const char* data, std::size_t length) {
            text.append(data, length);
            // Returning false from the content receiver makes httplib stop the download, so the
            // connection closes as soon as done holds.
            return !done(text);
        });
        return text;
    }

    std::mutex mutex;
    std::vector<KeyMessage> received;
    // Atomic because the server's gone callback may increment it while a test polls it.
    std::atomic<int> pagesGone{0};
    PlayServer server;
};

TEST_F(PlayServerTest, ServesThePageToTheLoopbackNames) {
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        // The explicit Host header replaces the one the client would send, so both loopback
        // spellings are tried with the right port.
        const auto result = Client().Get("/", {{"Host", host + ":" + std::to_string(server.Port())}});
        ASSERT_TRUE(result) << host;
        EXPECT_EQ(result->status, 200) << host;
        EXPECT_EQ(result->body, Page);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("connect-src 'self'"), std::string::npos)
            << "the page may reach this server only";
    }
}

// One Host header that must be refused; name becomes the test's name.
struct HostCase {
    const char* name;
    std::string host;  // "PORT" stands for the server's port
};

class WrongHost : public PlayServerTest, public testing::WithParamInterface<HostCase> {};

TEST_P(WrongHost, IsRefusedOnEveryPath) {
    std::string host = GetParam().host;
    // Only the text PORT is replaced with the live port; the NoPort, OtherPort and Empty hosts go
    // out as written.
    if (const auto at = host.find("PORT"); at != std::string::npos) host.replace(at, 4, std::to_string(server.Port()));
    // An unknown path also gets 403 rather than 404, so the host is checked before any route is
    // chosen.
    for (const char* path : {"/", "/frames", "/nowhere"}) {
        const auto result = Client().Get(path, {{"Host", host}});
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 403) << path;
        EXPECT_NE(result->body.find("Host header must be 127.0.0.1:"), std::string::npos) << result->body;
    }
    // The key endpoint is refused too, and the received list stays empty.
    const auto keys = PostKeys(R"({"held": ["w"]})", {{"Host", host}});
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->status, 403);
    EXPECT_TRUE(Received().empty()) << "a refused request changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, WrongHost,
    testing::Values(HostCase{"OtherName", "attacker.example:PORT"}, HostCase{"NoPort", "127.0.0.1"},
                    HostCase{"OtherPort", "127.0.0.1:1"}, HostCase{"LookAlike", "localhost.attacker.example:PORT"},
                    HostCase{"OtherLoopbackAddress", "127.0.0.2:PORT"}, HostCase{"Empty", ""}),
    [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

TEST_F(PlayServerTest, TakesWellFormedKeyMessagesInOrder) {
    for (const char* body : {R"({"seq": 1, "held": ["f"]})", R"({"seq": 2, "held": []})"}) {
        const auto result = PostKeys(body, {{"Origin", "http://" + Host()}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 204) << result->body;
    }
    // Both messages arrive in the order posted; seq becomes sequence, and an empty held list gives
    // no controls.
    const auto messages = Received();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].sequence, 1u);
    EXPECT_EQ(messages[0].input.controls, (std::vector<int>{23, 75}));
    EXPECT_TRUE(messages[1].input.controls.empty());
}

// One refused key post: status is the expected code, and says is a piece of text the response body
// must contain.
struct RefusedRequestCase {
    const char* name;
    std::string body;
    const char* type;
    httplib::Headers headers;
    int status;
    const char* says;
};

class RefusedKeys : public PlayServerTest, public testing::WithParamInterface<RefusedRequestCase> {};

TEST_P(RefusedKeys, ChangeNothing) {
    // Apart from FromAnotherSite these cases send no Origin header and still get their own status,
    // so a missing Origin is not what refuses them.
    const auto result = PostKeys(GetParam().body, GetParam().headers, GetParam().type);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, GetParam().status);
    EXPECT_NE(result->body.find(GetParam().says), std::string::npos) << result->body;
    EXPECT_TRUE(Received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RefusedKeys,
    testing::Values(
        RefusedRequestCase{"Malformed", R"({"held": ["w")", "application/json", {}, 400, "bad key message: "},
        RefusedRequestCase{"UnknownKey", R"({"held": ["z"]})", "application/json", {}, 400, "unknown key \"z\""},
        RefusedRequestCase{"Oversized", R"({"held": [], "pad": ")" + std::string(PlayServer::MaxBodyBytes, 'x') + "\"}",
                    "application/json", {}, 413, "at most 1024 bytes"},
        RefusedRequestCase{"NotJsonTyped", R"({"held": ["w"]})", "text/plain", {}, 415, "application/json"},
        RefusedRequestCase{"FromAnotherSite", R"({"held": ["w"]})", "application/json",
                    {{"Origin", "http://attacker.example"}}, 403, "other sites"}),
    [](const testing::TestParamInfo<RefusedRequestCase>& info) { return std::string(info.param.name); });

TEST_F(PlayServerTest, ServesNothingElse) {
    // Routes match whole paths only: "/index.html", a GET on "/keys", a trailing slash and an
    // encoded dot-dot path all get 404.
    for (const char* path : {"/index.html", "/keys", "/frames/", "/..%2fetc%2fpasswd"}) {
        const auto result = Client().Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_NE(result->body.find("not found"), std::string::npos) << path;
    }
    // "/" answers GET only; a POST to it is not found either.
    const auto post = Client().Post("/", "{}", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);
}

TEST_F(PlayServerTest, AStreamStartsWithTheSceneThenTheLatestFrame) {
    // Both frames are published before any page connects; only the latest should be held for a new
    // stream.
    server.Publish(R"({"frame":1})");
    server.Publish(R"({"frame":2})");
    // "\n\ndata: {" cannot match the scene, whose data line follows "event: scene\n", so the read
    // goes on until a frame event after it has ended.
    const std::string text = ReadStream([](const std::string& got) { return EndsWithEvent(got, "\n\ndata: {"); });
    // Position 0 means the stream begins with the retry line and the scene event, before anything
    // else.
    EXPECT_EQ(text.find("retry: 1000\nevent: scene\ndata: " + std::string(Scene) + "\n\n"), 0u) << text;
    EXPECT_NE(text.find("data: {\"frame\":2}\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("{\"frame\":1}"), std::string::npos) << "a frame superseded before it was sent is dropped";
}

// A connection that asks for the frames and then reads nothing, with a small receive buffer.
int StalledStream(int port) {
    // A raw socket is used because an httplib client would read the stream; this one never calls
    // recv.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    int small = 4096;
    // Set before connect so the small buffer applies from the start of the connection, and the
    // socket fills after little data.
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns -1 on a failed connect or a short send, which the caller's ASSERT_GE turns into a
    // failure.
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    const std::string request =
        "GET /frames HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    if (send(socket, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) return -1;
    return socket;
}

TEST_F(PlayServerTest, APageThatTakesNoFramesHoldsUpNobody) {
    const int stalled = StalledStream(server.Port());
    ASSERT_GE(stalled, 0);
    // Gives the server time to take the stalled connection as a page before any frame is
    // published.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Far more than any socket buffer holds: queued for the stalled page, these would
    // either block the publisher or pile up in memory.
    const std::string padding(64 * 1024, 'x');
    // 2000 frames of over 64 KiB each come to over 125 MiB: 2000 × 65536 = 131,072,000 bytes of
    // padding alone.
    constexpr int Frames = 2000;
    // If Publish waited on the stalled page, this loop would not finish and the test would hang
    // here.
    for (int frame = 1; frame <= Frames; ++frame) {
        server.Publish("{\"frame\":" + std::to_string(frame) + ",\"pad\":\"" + padding + "\"}");
    }
    // A second page reads until an event holding a pad has ended, and that event must carry the
    // last frame published.
    const std::string text = ReadStream([](const std::string& got) { return EndsWithEvent(got, "\"pad\""); });
    EXPECT_NE(text.find("data: {\"frame\":" + std::to_string(Frames) + ","), std::string::npos)
        << "another page gets the latest frame at once";
    close(stalled);
}

TEST_F(PlayServerTest, TheLastStreamToCloseLetsGoOfTheKeys) {
    // ReadStream returns once the scene is in, and its client closes the connection.
    ReadStream([](const std::string& got) { return got.find("event: scene") != std::string::npos; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Keeps publishing for up to five seconds, since the server notices the closed page only when
    // a write to it fails; exactly one gone report is expected.
    while (pagesGone == 0 && std::chrono::steady_clock::now() < deadline) {
        server.Publish("{}");  // a write is what finds a closed page
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(pagesGone, 1);
}

// A page is told in words that the tool has stopped, before its stream closes, so that it
// does not show "connecting" for ever.
TEST_F(PlayServerTest, AStreamHearsThatTheToolStops) {
    // Set once the scene has arrived, so Stop is called only after the page's stream is open.
    std::atomic<bool> watching{false};
    std::string text;
    std::thread page([&] {
        // text is written only by this thread and read after join, which orders the two.
        text = ReadStream([&](const std::string& got) {
            watching = got.find("event: scene") != std::string::npos;
            return got.find("event: stopped") != std::string::npos;
        });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!watching && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stop must send the stopped event before closing, or ReadStream would end without it and the
    // check below would fail.
    server.Stop();
    page.join();
    EXPECT_NE(text.find("event: stopped\ndata: {}\n\n"), std::string::npos) << text;
}

TEST(PlayServerPort, APortInUseIsAClearError) {
    // Null callbacks and an empty page are enough here, since no request is made.
    PlayServer first("", "{}", nullptr, nullptr);
    first.Start(0);
    PlayServer second("", "{}", nullptr, nullptr);
    try {
        // The second server asks for the port the first holds; Start must throw std::runtime_error
        // naming the address, and any other outcome fails the test.
        second.Start(first.Port());
        FAIL() << "two servers on one port";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace kelvane_sim
