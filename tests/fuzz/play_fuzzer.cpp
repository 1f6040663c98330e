// libFuzzer over the play server's request handling, in the process and without a socket.
// The first byte chooses what the rest is: the raw bytes of one connection (any requests,
// on any path, with any headers), or the body of a POST /keys that is otherwise well
// formed. A finding is a crash or a sanitizer report, held keys that change without an
// accepted key message (204), or a key message taken that differs from what the parser
// makes of its body.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/play_keys.h"
#include "play/play_server.h"

namespace {

using kelvane_sim::KeyMessage;
using kelvane_sim::PlayServer;

[[noreturn]] void Finding(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "play_fuzzer: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void CheckHeld(const KeyMessage& message) {
    const std::vector<int>& controls = message.input.controls;
    for (std::size_t i = 1; i < controls.size(); ++i) {
        if (controls[i - 1] >= controls[i]) Finding("held controls not ascending and once each");
    }
    if (message.input.walkX < -1 || message.input.walkX > 1 || message.input.walkY < -1 || message.input.walkY > 1) {
        Finding("a walking direction beyond one step");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool bodyOnly = data[0] % 2 == 1;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<KeyMessage> taken;
    int pagesGone = 0;
    PlayServer server(
        "<p>page</p>", "{}", [&taken](const KeyMessage& message) { taken.push_back(message); },
        [&pagesGone] { ++pagesGone; });

    if (!bodyOnly) {
        const std::string answers = server.Respond(rest);
        // Every key message taken was answered 204, and nothing else is.
        if (taken.size() != Count(answers, "HTTP/1.1 204 ")) Finding("held keys changed without a 204", answers);
        for (const KeyMessage& message : taken) CheckHeld(message);
        return 0;
    }

    const std::string request = "POST /keys HTTP/1.1\r\nHost: 127.0.0.1:0\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(rest.size()) + "\r\nConnection: close\r\n\r\n" + rest;
    const std::string answer = server.Respond(request);
    std::string error;
    const std::optional<KeyMessage> expected =
        rest.size() <= PlayServer::MaxBodyBytes ? kelvane_sim::ParseKeyMessage(rest, error) : std::nullopt;
    if (expected.has_value() != (taken.size() == 1) || taken.size() > 1) {
        Finding(expected ? "a well-formed key message was not taken" : "a malformed key message was taken", answer);
    }
    if (expected) {
        if (taken[0].sequence != expected->sequence || !(taken[0].input == expected->input)) {
            Finding("the key message taken differs from its body");
        }
        CheckHeld(taken[0]);
        if (answer.rfind("HTTP/1.1 204 ", 0) != 0) Finding("a key message taken without a 204", answer);
    } else if (answer.rfind("HTTP/1.1 4", 0) != 0) {
        Finding("a refused key message not answered 4xx", answer);
    }
    return 0;
}
