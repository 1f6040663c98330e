// The game's controls are written down apart on each side of the wall, as the natives'
// hashes are: the plug-in's header (src/config/controls.h) and the stand-in's table
// (sim/world/control_table.h). The two must name the same controls by the same numbers,
// and the players' README.txt must give each with its number and its default key. The
// scenario reference's table of controls is compared with the stand-in's table in
// scenario_reference_test.cpp.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/temp_folder.h"
#include "world/control_table.h"

namespace sim {
namespace {

// "SeatLeft" -> "seat_left": the plug-in's constant as a scenario names the control.
std::string SnakeCase(const std::string& camel) {
    std::string name;
    for (const char c : camel) {
        if (std::isupper(static_cast<unsigned char>(c)) && !name.empty()) name += '_';
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// The controls of the plug-in's header, by their constants ("SeatLeftControl"). Every
// constant there is a control or the input group, written one to a line; a line that
// declares anything in another form fails the test, so that no control is skipped.
std::map<std::string, int> PlugInControlConstants() {
    const std::regex control(R"(^inline constexpr int ([A-Za-z]+Control) = (\d+);.*)");
    const std::regex group(R"(^inline constexpr int ControlGroup = \d+;.*)");
    std::map<std::string, int> controls;
    std::istringstream lines(kelvane_test::ReadFile(PLUGIN_CONTROLS_HEADER));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, control)) {
            const bool first = controls.emplace(match[1], std::stoi(match[2])).second;
            EXPECT_TRUE(first) << "written twice: " << line;
        } else if (line.find("constexpr") != std::string::npos && !std::regex_match(line, group)) {
            ADD_FAILURE() << "a line of " << PLUGIN_CONTROLS_HEADER << " that is neither a control nor the group: " << line;
        }
    }
    return controls;
}

// The same controls by the names a scenario writes ("seat_left" for SeatLeftControl).
std::map<std::string, int> PlugInControls() {
    std::map<std::string, int> controls;
    for (const auto& [constant, number] : PlugInControlConstants()) {
        controls.emplace(SnakeCase(constant.substr(0, constant.size() - std::string("Control").size())), number);
    }
    return controls;
}

TEST(ControlTables, EveryControlThePlugInReadsIsTheStandInsUnderItsNameAndNumber) {
    const std::map<std::string, int> plugIn = PlugInControls();
    ASSERT_FALSE(plugIn.empty()) << "no control read from " << PLUGIN_CONTROLS_HEADER;
    for (const auto& [name, number] : plugIn) {
        EXPECT_EQ(ControlByName(name), number) << name << " (" << number << ") in the plug-in's header";
    }
    for (const GameControl& control : GameControls) {
        const auto found = plugIn.find(control.name);
        EXPECT_TRUE(found != plugIn.end() && found->second == control.number)
            << control.name << " (" << control.number << ") is in the stand-in's table but the plug-in reads no such control";
    }
}

// The text holds the name as a word of its own, not inside a longer name.
bool NamesWord(const std::string& text, const std::string& name) {
    const auto partOfName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool startsWord = at == 0 || !partOfName(text[at - 1]);
        const bool endsWord = at + name.size() == text.size() || !partOfName(text[at + name.size()]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// A control in the header that no file of the plug-in reads is one the cab forgot: the
// stand-in, the references and the page would offer a key that does nothing in the game.
TEST(ControlTables, ThePlugInReadsEveryControlOfItsHeader) {
    std::string sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PLUGIN_SOURCES)) {
        const std::filesystem::path& file = entry.path();
        if (!entry.is_regular_file() || std::filesystem::equivalent(file, PLUGIN_CONTROLS_HEADER)) continue;
        if (file.extension() == ".cpp" || file.extension() == ".h") sources += kelvane_test::ReadFile(file);
    }
    for (const auto& control : PlugInControlConstants()) {
        EXPECT_TRUE(NamesWord(sources, control.first))
            << control.first << " is in the plug-in's header, but no file of the plug-in reads it";
    }
}

// The table of the CONTROLS section: "  23       F      Y      Next to a freight ...".
std::map<int, std::string> PlayersReadmeKeys() {
    std::istringstream lines(kelvane_test::ReadFile(PLAYERS_README));
    const std::regex row(R"(^  (\d+) +(\S+)  .*)");
    std::map<int, std::string> keys;
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "CONTROLS") inSection = true;
        else if (inSection && !line.empty() && std::isupper(static_cast<unsigned char>(line[0])) &&
                 line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") == std::string::npos) {
            break;  // the next section's heading
        }
        std::smatch match;
        if (inSection && std::regex_match(line, match, row)) keys[std::stoi(match[1])] = match[2];
    }
    return keys;
}

TEST(ControlTables, ThePlayersReadmeGivesEveryControlWithItsDefaultKey) {
    const std::map<int, std::string> keys = PlayersReadmeKeys();
    ASSERT_FALSE(keys.empty()) << "no control read from the CONTROLS section of " << PLAYERS_README;
    for (const GameControl& control : GameControls) {
        const auto found = keys.find(control.number);
        if (found == keys.end()) {
            ADD_FAILURE() << "README.txt does not give control " << control.number << " (" << control.name << ")";
        } else {
            EXPECT_EQ(found->second, control.defaultKey) << "the key of control " << control.number << " in README.txt";
        }
    }
    for (const auto& [number, key] : keys) {
        EXPECT_NE(std::string(ControlName(number)), "control") << "README.txt gives control " << number << " (" << key
                                                               << "), which the plug-in does not read";
    }
}

}  // namespace
}  // namespace sim
