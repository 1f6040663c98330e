// scenarios/README.md against the loader: the keys each table accepts, the controls (names,
// numbers and default keys), the event actions and the examples. The reference marks each
// list it keeps with an HTML comment (<!-- keys: track -->, <!-- controls -->,
// <!-- actions -->) before a Markdown table whose first column is the key or name in
// backticks.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "support/case_name.h"
#include "world/control_table.h"

namespace sim {
namespace {

std::string ReferenceText() {
    std::ifstream file(SCENARIO_REFERENCE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cells of a table row "| a | b |".
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) cells.push_back(Trimmed(cell));
    return cells;
}

// Each marked table's rows below its header, by its mark ("keys: track", "controls").
std::map<std::string, std::vector<std::vector<std::string>>> MarkedTables(const std::string& text) {
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    std::istringstream in(text);
    std::string line, mark;
    int rowsSeen = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("<!-- ", 0) == 0 && line.size() > 9 && line.substr(line.size() - 4) == " -->") {
            mark = Trimmed(line.substr(5, line.size() - 9));
            tables[mark];
            rowsSeen = 0;
            continue;
        }
        if (mark.empty()) continue;
        if (line.rfind("|", 0) != 0) {
            if (rowsSeen > 0) mark.clear();  // the table has ended
            continue;
        }
        if (++rowsSeen <= 2) continue;  // the header and the line under it
        tables[mark].push_back(Cells(line));
    }
    return tables;
}

// `key` -> key; anything else is kept whole, so that it shows in a failure.
std::string Unquoted(const std::string& cell) {
    if (cell.size() > 2 && cell.front() == '`' && cell.back() == '`') return cell.substr(1, cell.size() - 2);
    return cell;
}

std::set<std::string> FirstColumn(const std::vector<std::vector<std::string>>& rows) {
    std::set<std::string> names;
    for (const auto& row : rows) names.insert(Unquoted(row.empty() ? "" : row[0]));
    return names;
}

std::string Listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return text.empty() ? " (none)" : text;
}

struct TableCase {
    const char* name;
    ScenarioTable table;
    const char* mark;
    const char* unknownKeyText;  // a scenario with an unknown key in this kind of table
    const char* where;           // how the loader's message names the table
};

class ReferenceKeys : public testing::TestWithParam<TableCase> {};

TEST_P(ReferenceKeys, ListsExactlyTheKeysTheLoaderAccepts) {
    const auto tables = MarkedTables(ReferenceText());
    const auto found = tables.find(GetParam().mark);
    ASSERT_NE(found, tables.end()) << "scenarios/README.md has no table marked <!-- " << GetParam().mark << " -->";
    const std::set<std::string> listed = FirstColumn(found->second);
    const std::vector<std::string>& keys = AcceptedKeys(GetParam().table);
    const std::set<std::string> accepted(keys.begin(), keys.end());
    std::set<std::string> notListed, notAccepted;
    std::set_difference(accepted.begin(), accepted.end(), listed.begin(), listed.end(),
                        std::inserter(notListed, notListed.end()));
    std::set_difference(listed.begin(), listed.end(), accepted.begin(), accepted.end(),
                        std::inserter(notAccepted, notAccepted.end()));
    EXPECT_TRUE(notListed.empty()) << "accepted by the loader but not in the reference:" << Listed(notListed);
    EXPECT_TRUE(notAccepted.empty()) << "in the reference but refused by the loader:" << Listed(notAccepted);
    EXPECT_EQ(found->second.size(), listed.size()) << "a key is listed twice";
}

TEST_P(ReferenceKeys, TheLoaderRefusesAKeyItsTableDoesNotList) {
    try {
        ParseScenario(GetParam().unknownKeyText, "test");
        FAIL() << "accepted: " << GetParam().unknownKeyText;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(std::string("unknown key 'colour' in ") + GetParam().where),
                  std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReferenceKeys,
    testing::Values(
        TableCase{"Scenario", ScenarioTable::Scenario, "keys: scenario", "colour = 1\n", "the scenario"},
        TableCase{"FrameTimeOverride", ScenarioTable::FrameTimeOverride, "keys: frame_time_overrides",
                  "[[frame_time_overrides]]\ncolour = 1\n", "a frame time override"},
        TableCase{"Track", ScenarioTable::Track, "keys: tracks", "[[tracks]]\ncolour = 1\n", "a track"},
        TableCase{"Train", ScenarioTable::Train, "keys: trains", "[[trains]]\ncolour = 1\n", "a train"},
        TableCase{"Car", ScenarioTable::Car, "keys: car",
                  "[[tracks]]\npoints = [[0, 0], [100, 0]]\n[[trains]]\ncars = [{ model = \"tram\", colour = 1 }]\n",
                  "a car"},
        TableCase{"Player", ScenarioTable::Player, "keys: player", "[player]\ncolour = 1\n", "the player"},
        TableCase{"Wall", ScenarioTable::Wall, "keys: walls", "[[walls]]\ncolour = 1\n", "a wall"},
        TableCase{"Input", ScenarioTable::Input, "keys: input", "[[input]]\ncolour = 1\n", "an input"},
        TableCase{"Event", ScenarioTable::Event, "keys: events", "[[events]]\ncolour = 1\n", "an event"},
        TableCase{"Expectation", ScenarioTable::Expectation, "keys: expect", "[[expect]]\ncolour = 1\n",
                  "an expectation"}),
    kelvane_test::CaseName{});

TEST(ScenarioReference, ListsEveryControlNameWithItsNumberAndDefaultKey) {
    const auto tables = MarkedTables(ReferenceText());
    ASSERT_EQ(tables.count("controls"), 1u);
    std::set<std::string> listed;
    for (const auto& row : tables.at("controls")) {
        ASSERT_GE(row.size(), 3u);
        const std::string name = Unquoted(row[0]);
        listed.insert(name);
        EXPECT_EQ(ControlByName(name), std::stoi(row[1])) << name;
        EXPECT_EQ(row[2], DefaultKeyOf(std::stoi(row[1]))) << "the default key of " << name;
    }
    // Every number that has a name appears under that name.
    for (int control = 0; control < 400; ++control) {
        const std::string name = ControlName(control);
        if (name != "control") {
            EXPECT_EQ(listed.count(name), 1u) << name << " (" << control << ") is not listed";
        }
    }
}

TEST(ScenarioReference, EveryActionItListsIsOneTheLoaderKnows) {
    const auto tables = MarkedTables(ReferenceText());
    ASSERT_EQ(tables.count("actions"), 1u);
    ASSERT_FALSE(tables.at("actions").empty());
    for (const auto& row : tables.at("actions")) {
        const std::string action = Unquoted(row.at(0));
        // With everything any action needs.
        const std::string text = "[[tracks]]\npoints = [[0, 0], [100, 0]]\n[[trains]]\nname = \"goods\"\n"
                                 "cars = [\"freightcar\"]\n[[events]]\nat = 1.0\naction = \"" + action +
                                 "\"\ntrain = \"goods\"\nposition = [10, 0]\ndirection = [1, 0]\n";
        EXPECT_NO_THROW(ParseScenario(text, "test")) << action;
    }
    EXPECT_THROW(ParseScenario("[[events]]\nat = 1.0\naction = \"player_sneezes\"\n", "test"), std::runtime_error);
}

TEST(ScenarioReference, EveryExampleLoadsWholeOrPastedAtTheEndOfTheWholeOne) {
    // The first ```toml block is a whole scenario; each of the others is a piece of one,
    // which a reader pastes at the end of the whole one (tool.reference_examples plays them).
    std::istringstream in(ReferenceText());
    std::string line, block, whole;
    bool inBlock = false;
    int examples = 0;
    while (std::getline(in, line)) {
        if (!inBlock && line == "```toml") {
            inBlock = true;
            block.clear();
        } else if (inBlock && line == "```") {
            inBlock = false;
            if (++examples == 1) whole = block;
            try {
                ParseScenario(examples == 1 ? block : whole + block, "example");
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << "example " << examples << ": " << error.what() << "\n" << block;
            }
        } else if (inBlock) {
            block += line + "\n";
        }
    }
    EXPECT_GT(examples, 1);
}

}  // namespace
}  // namespace sim
