// The key messages of the play page: what each key holds in the world, and what is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "play/play_keys.h"
#include "play/play_page.h"
#include "world/control_table.h"

namespace kelvane_sim {
namespace {

// A key message body and what it must give: the input's controls, walk direction and running flag,
// and the sequence number.
struct HeldCase {
    const char* name;
    const char* body;
    // HeldInput is filled as controls, walkX, walkY and running in that order; the control numbers
    // are those of the game's control table.
    HeldInput expected;
    std::uint64_t sequence;
};

class KeyMessages : public testing::TestWithParam<HeldCase> {};

TEST_P(KeyMessages, HoldTheGamesControlsAndWalk) {
    std::string error;
    const auto message = ParseKeyMessage(GetParam().body, error);
    ASSERT_TRUE(message.has_value()) << error;
    EXPECT_EQ(message->input.controls, GetParam().expected.controls);
    EXPECT_EQ(message->input.walkX, GetParam().expected.walkX);
    EXPECT_EQ(message->input.walkY, GetParam().expected.walkY);
    EXPECT_EQ(message->input.running, GetParam().expected.running);
    EXPECT_EQ(message->sequence, GetParam().sequence);
}

// A missing seq parses as 0. Holding a and d together gives walkX 0. Holding w and up gives walkY
// 1, not 2, and a repeated w holds its control only once. The largest 64-bit value for seq comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Held, KeyMessages,
    testing::Values(
        HeldCase{"NothingHeld", R"({"seq": 4, "held": []})", {}, 4},
        HeldCase{"WIsThrottleAndWalkingNorth", R"({"held": ["w"]})", {{71}, 0, 1, false}, 0},
        HeldCase{"SIsBrakeAndWalkingSouth", R"({"held": ["s"]})", {{72}, 0, -1, false}, 0},
        HeldCase{"AAndDChangeSeatAndCancelOut", R"({"held": ["a", "d"]})", {{34, 35}, 0, 0, false}, 0},
        HeldCase{"ArrowsOnlyWalk", R"({"held": ["up", "left"]})", {{}, -1, 1, false}, 0},
        HeldCase{"ShiftRuns", R"({"held": ["shift", "right"]})", {{}, 1, 0, true}, 0},
        HeldCase{"FIsEnterAndLeave", R"({"held": ["f"]})", {{23, 75}, 0, 0, false}, 0},
        HeldCase{"CabKeys", R"({"held": ["space", "x", "h", "e", "g"]})", {{73, 74, 76, 86, 113}, 0, 0, false}, 0},
        HeldCase{"WAndUpWalkAtOnePace", R"({"held": ["w", "up", "w"]})", {{71}, 0, 1, false}, 0},
        HeldCase{"LargeSequence", R"({"seq": 18446744073709551615, "held": ["g"]})", {{113}, 0, 0, false},
                 18446744073709551615ull}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// Builds a held list of count copies of "w": HeldList(2) gives {"held": ["w", "w"]}.
std::string HeldList(int count) {
    std::string body = "{\"held\": [";
    for (int i = 0; i < count; ++i) body += i == 0 ? "\"w\"" : ", \"w\"";
    return body + "]}";
}

struct RefusedCase {
    const char* name;
    std::string body;
    // Matched as a substring of the error text.
    const char* reason;  // part of the error
};

class RefusedKeyMessages : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedKeyMessages, SayWhy) {
    std::string error;
    EXPECT_FALSE(ParseKeyMessage(GetParam().body, error).has_value());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The limit counts entries, not distinct keys: 65 copies of one key are refused, while the held
// case with a repeated w is accepted. The number 71 is refused even though w holds control 71,
// because entries are key names, not control numbers; names are also case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedKeyMessages,
    testing::Values(RefusedCase{"Empty", "", "not JSON"},
                    RefusedCase{"Truncated", R"({"held": ["w")", "not JSON"},
                    RefusedCase{"AList", R"(["w"])", "must be a JSON object"},
                    RefusedCase{"NoHeld", R"({"seq": 1})", "needs \"held\""},
                    RefusedCase{"HeldNotAList", R"({"held": "w"})", "needs \"held\""},
                    RefusedCase{"UnknownKey", R"({"held": ["w", "q"]})", "unknown key \"q\""},
                    RefusedCase{"KeyNotAName", R"({"held": [71]})", "unknown key 71"},
                    RefusedCase{"UpperCaseName", R"({"held": ["W"]})", "unknown key \"W\""},
                    RefusedCase{"UnknownField", R"({"held": [], "mouse": 1})", "unknown field \"mouse\""},
                    RefusedCase{"NegativeSequence", R"({"seq": -1, "held": []})", "whole number"},
                    RefusedCase{"FractionalSequence", R"({"seq": 1.5, "held": []})", "whole number"},
                    RefusedCase{"TooManyEntries", HeldList(65), "more than 64 keys"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A control's default key is a key the page holds: a control added to the stand-in's table
// with a key the page lacks could not be played by hand.
TEST(PageKeys, HoldEveryControlOfTheGameByItsDefaultKey) {
    for (const sim::GameControl& control : sim::GameControls) {
        std::string key = control.defaultKey;
        // Lower-cased because the page's key names are lower case and an upper-case W is refused.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string error;
        const auto message = ParseKeyMessage(R"({"held": [")" + key + R"("]})", error);
        ASSERT_TRUE(message.has_value()) << control.name << ": " << error;
        const std::vector<int>& held = message->input.controls;
        // The held controls must include this control's number; other controls held by the same
        // key are allowed.
        EXPECT_NE(std::find(held.begin(), held.end(), control.number), held.end())
            << "the page's key " << key << " does not hold " << control.name << " (" << control.number << ")";
    }
}

// The page's help (its `?`) shows each control's default key, so that a player of the page
// can find every control.
TEST(PageKeys, TheHelpShowsTheKeyOfEveryControl) {
    const std::string page = PlayPageHtml;
    for (const sim::GameControl& control : sim::GameControls) {
        // The key is searched for exactly as written in the table, not lower-cased.
        EXPECT_NE(page.find("<kbd>" + std::string(control.defaultKey) + "</kbd>"), std::string::npos)
            << "the page's help shows no key " << control.defaultKey << " (" << control.name << ")";
    }
}

// The page's script names each key it sends (its KEYS map, from the browser's key codes);
// the server knows each by that name. A key in one and not the other is either never sent
// or refused.
TEST(PageKeys, ThePageSendsExactlyTheKeysTheServerKnows) {
    const std::string page = PlayPageHtml;
    const std::size_t start = page.find("const KEYS = {");
    ASSERT_NE(start, std::string::npos) << "the page has no KEYS map";
    // From the start of the map up to the first "};" after it.
    const std::string map = page.substr(start, page.find("};", start) - start);
    std::set<std::string> sent;
    // Captures each lower-case name in single quotes after a colon, which are the map's values.
    const std::regex name(R"(:\s*'([a-z]+)')");
    for (auto it = std::sregex_iterator(map.begin(), map.end(), name); it != std::sregex_iterator(); ++it) {
        sent.insert((*it)[1]);
    }
    std::set<std::string> known;
    std::istringstream names(KnownKeyNames());
    // KnownKeyNames is split at commas, with std::ws dropping the spaces before each name.
    for (std::string each; std::getline(names >> std::ws, each, ',');) known.insert(each);
    // Comparing sets catches a key that is in one list and not the other, and ignores duplicates
    // and order.
    EXPECT_EQ(sent, known);
}

}  // namespace
}  // namespace kelvane_sim
