// Every key of the scenario loader, driven from its own tables (AcceptedKeys): each key has
// a value below, and what the hand recorder does with it. A key added to the loader
// without a row here fails the first test; its row then makes the others ask the steps
// that are easy to forget: a key of the world must survive a ride recorded by hand, and
// every number a key takes must be held finite and within bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "outputs/hand_recording.h"
#include "scenario/scenario.h"

namespace sim {
namespace {

// What the hand recorder does with a key.
enum class Kept {
    World,      // copied into the recorded file as it was: the world the ride was played in
    Rewritten,  // written anew on purpose: the recording's own name, description, duration, frame time
    Ride,       // the ride's own timeline replaces it; expectations are offered as comments
};

struct KeyRow {
    ScenarioTable table;
    const char* key;
    // A value that the loader accepts, in the whole scenario below, and that differs from
    // the key's default; nullptr for a key whose value is its own table, from its rows.
    const char* value;
    Kept part;
    int instance = 0;  // rows of one table with another number go into another table of that kind
};

// Rows of Car make the second car of the train, written where the train's cars say CAR.
const KeyRow EveryKey[] = {
    {ScenarioTable::Scenario, "name", R"("every key")", Kept::Rewritten},
    {ScenarioTable::Scenario, "description", R"("each key of the loader once")", Kept::Rewritten},
    {ScenarioTable::Scenario, "duration", "30.0", Kept::Rewritten},
    {ScenarioTable::Scenario, "frame_time", "0.05", Kept::Rewritten},
    {ScenarioTable::Scenario, "ground_height", "-2.5", Kept::World},
    {ScenarioTable::Scenario, "ini", R"("[Freight]\nSpeedForward = 12\n")", Kept::World},
    {ScenarioTable::Scenario, "tracks", nullptr, Kept::World},
    {ScenarioTable::Scenario, "trains", nullptr, Kept::World},
    {ScenarioTable::Scenario, "player", nullptr, Kept::World},
    {ScenarioTable::Scenario, "walls", nullptr, Kept::World},
    {ScenarioTable::Scenario, "frame_time_overrides", nullptr, Kept::Ride},
    {ScenarioTable::Scenario, "input", nullptr, Kept::Ride},
    {ScenarioTable::Scenario, "events", nullptr, Kept::Ride},
    {ScenarioTable::Scenario, "expect", nullptr, Kept::Ride},

    {ScenarioTable::FrameTimeOverride, "frame", "10", Kept::Ride},
    {ScenarioTable::FrameTimeOverride, "frames", "3", Kept::Ride},
    {ScenarioTable::FrameTimeOverride, "value", "0.2", Kept::Ride},

    {ScenarioTable::Track, "name", R"("branch")", Kept::World},
    {ScenarioTable::Track, "points", "[[0, 0, 1], [400, 0, 2.5], [400, 300, 3], [0, 300, 4]]", Kept::World},
    {ScenarioTable::Track, "loop", "true", Kept::World},

    {ScenarioTable::Train, "name", R"("goods")", Kept::World},
    {ScenarioTable::Train, "track", R"("branch")", Kept::World},
    {ScenarioTable::Train, "position", "60.5", Kept::World},
    {ScenarioTable::Train, "against_track", "true", Kept::World},
    {ScenarioTable::Train, "cars", R"(["freight_locomotive", CAR])", Kept::World},
    {ScenarioTable::Train, "speed", "-3.5", Kept::World},
    {ScenarioTable::Train, "cruise_speed", "7.25", Kept::World},
    {ScenarioTable::Train, "engineer", "false", Kept::World},
    {ScenarioTable::Train, "passenger", "true", Kept::World},
    {ScenarioTable::Train, "mission", "true", Kept::World},

    {ScenarioTable::Car, "model", "1234567", Kept::World},
    {ScenarioTable::Car, "reversed", "true", Kept::World},

    {ScenarioTable::Player, "position", "[12.5, -3.25, 4.0]", Kept::World},
    {ScenarioTable::Player, "heading", "-90.5", Kept::World},

    {ScenarioTable::Wall, "from", "[5, 6, 7]", Kept::World},
    {ScenarioTable::Wall, "to", "[8.5, 9, 10]", Kept::World},

    {ScenarioTable::Input, "control", "86", Kept::Ride},
    {ScenarioTable::Input, "at", "2.0", Kept::Ride},
    {ScenarioTable::Input, "hold", "0.5", Kept::Ride},

    // Each action reads the keys it needs; the loader reads and bounds them all.
    {ScenarioTable::Event, "at", "1.5", Kept::Ride},
    {ScenarioTable::Event, "action", R"("player_dies")", Kept::Ride},
    {ScenarioTable::Event, "train", R"("goods")", Kept::Ride},
    {ScenarioTable::Event, "car", "1", Kept::Ride},
    {ScenarioTable::Event, "door", "3", Kept::Ride},
    {ScenarioTable::Event, "limit", "0.5", Kept::Ride},
    {ScenarioTable::Event, "position", "[10, 20, 3]", Kept::Ride},
    {ScenarioTable::Event, "speed", "2.5", Kept::Ride},
    {ScenarioTable::Event, "heading", "45.0", Kept::Ride},
    {ScenarioTable::Event, "respawn_after", "2.0", Kept::Ride},
    {ScenarioTable::Event, "direction", "[1, 0]", Kept::Ride},
    {ScenarioTable::Event, "run", "true", Kept::Ride},

    // One expectation with every condition, and one for each other kind of time.
    {ScenarioTable::Expectation, "name", R"("every condition")", Kept::Ride},
    {ScenarioTable::Expectation, "at", "3.0", Kept::Ride},
    {ScenarioTable::Expectation, "within", "[1.0, 2.0]", Kept::Ride, 1},
    {ScenarioTable::Expectation, "during", "[0.5, 1.5]", Kept::Ride, 2},
    {ScenarioTable::Expectation, "player_vehicle", R"("goods:1")", Kept::Ride},
    {ScenarioTable::Expectation, "player_seat", "0", Kept::Ride},
    {ScenarioTable::Expectation, "player_dead", "false", Kept::Ride},
    {ScenarioTable::Expectation, "player_near", "[1, 2]", Kept::Ride},
    {ScenarioTable::Expectation, "player_near_max", "3.5", Kept::Ride},
    {ScenarioTable::Expectation, "text", R"("a")", Kept::Ride},
    {ScenarioTable::Expectation, "text_contains", R"("b")", Kept::Ride},
    {ScenarioTable::Expectation, "text_absent", R"("c")", Kept::Ride},
    {ScenarioTable::Expectation, "no_text", "false", Kept::Ride},
    {ScenarioTable::Expectation, "vehicle_count", "2", Kept::Ride},
    {ScenarioTable::Expectation, "train", R"("goods")", Kept::Ride},
    {ScenarioTable::Expectation, "speed_min", "-1.0", Kept::Ride},
    {ScenarioTable::Expectation, "speed_max", "1.0", Kept::Ride},
    {ScenarioTable::Expectation, "derailed", "false", Kept::Ride, 1},
    {ScenarioTable::Expectation, "explosions_min", "0", Kept::Ride},
    {ScenarioTable::Expectation, "explosions_max", "5", Kept::Ride},
    {ScenarioTable::Expectation, "camera_shake", "false", Kept::Ride, 2},
    {ScenarioTable::Expectation, "bar_at", "0.5", Kept::Ride},
    {ScenarioTable::Expectation, "bar_colour", R"("red")", Kept::Ride},
    {ScenarioTable::Expectation, "bar_fill_min", "0.1", Kept::Ride},
    {ScenarioTable::Expectation, "bar_fill_max", "0.9", Kept::Ride},
    {ScenarioTable::Expectation, "no_bar_at", "0.3", Kept::Ride},
    {ScenarioTable::Expectation, "cruise_min", "0.0", Kept::Ride},
    {ScenarioTable::Expectation, "cruise_max", "8.0", Kept::Ride},
    {ScenarioTable::Expectation, "player_distance_min", "0.0", Kept::Ride},
    {ScenarioTable::Expectation, "player_distance_max", "100.0", Kept::Ride},
    {ScenarioTable::Expectation, "full_beam", "true", Kept::Ride},
    {ScenarioTable::Expectation, "car", "1", Kept::Ride},
    {ScenarioTable::Expectation, "door", "2", Kept::Ride},
    {ScenarioTable::Expectation, "door_min", "0.0", Kept::Ride},
    {ScenarioTable::Expectation, "door_max", "1.0", Kept::Ride},
    {ScenarioTable::Expectation, "horn", "false", Kept::Ride},
    {ScenarioTable::Expectation, "strangers_max", "0", Kept::Ride},
};

constexpr const char* Origin = "every_key.toml";

// The tables in the order the file writes them, with their headers. A first track that
// no row describes lets the train's track differ from its default, the first one.
struct TableInFile {
    ScenarioTable table;
    const char* header;
};
const TableInFile TablesInFile[] = {
    {ScenarioTable::Scenario, ""},          {ScenarioTable::FrameTimeOverride, "[[frame_time_overrides]]"},
    {ScenarioTable::Track, "[[tracks]]"},   {ScenarioTable::Train, "[[trains]]"},
    {ScenarioTable::Player, "[player]"},    {ScenarioTable::Wall, "[[walls]]"},
    {ScenarioTable::Input, "[[input]]"},    {ScenarioTable::Event, "[[events]]"},
    {ScenarioTable::Expectation, "[[expect]]"},
};
const char* const FirstTrack = "[[tracks]]\nname = \"siding\"\npoints = [[0, -50], [100, -50]]\n";

struct EveryKeyFile {
    std::string text;
    std::map<const KeyRow*, int> lineOf;
};

// The scenario with every row but `left`, whose own value may be replaced by `value`.
EveryKeyFile EveryKeyScenario(const KeyRow* left = nullptr, const KeyRow* changed = nullptr,
                              const std::string& value = {}) {
    const auto valueOf = [&](const KeyRow& row) { return &row == changed ? value : std::string(row.value); };
    std::string car;
    for (const KeyRow& row : EveryKey) {
        if (row.table == ScenarioTable::Car && &row != left) car += (car.empty() ? "{ " : ", ") + std::string(row.key) + " = " + valueOf(row);
    }
    car += car.empty() ? "{}" : " }";

    EveryKeyFile file;
    int line = 1;
    const auto add = [&](const std::string& text) {
        file.text += text + '\n';
        line += 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    for (const TableInFile& kind : TablesInFile) {
        if (kind.table == ScenarioTable::Track) add(FirstTrack);
        std::set<int> instances;
        for (const KeyRow& row : EveryKey) {
            if (row.table == kind.table) instances.insert(row.instance);
        }
        for (const int instance : instances) {
            if (*kind.header != '\0') add(kind.header);
            for (const KeyRow& row : EveryKey) {
                if (row.table != kind.table || row.instance != instance || row.value == nullptr || &row == left) continue;
                std::string text = valueOf(row);
                if (const auto at = text.find("CAR"); at != std::string::npos) {
                    text.replace(at, 3, car);
                    for (const KeyRow& carRow : EveryKey) {
                        if (carRow.table == ScenarioTable::Car) file.lineOf[&carRow] = line;
                    }
                }
                file.lineOf[&row] = line;
                add(std::string(row.key) + " = " + text);
            }
        }
    }
    return file;
}

// What the hand recorder keeps of a scenario: all but what it writes anew on purpose and
// the timeline, which it records from the ride itself.
sim::Scenario WorldPartsOf(sim::Scenario scenario) {
    const sim::Scenario defaults;
    scenario.name = defaults.name;
    scenario.description = defaults.description;
    scenario.duration = defaults.duration;
    scenario.frameTime = defaults.frameTime;
    scenario.frameTimeOverrides.clear();
    scenario.inputs.clear();
    scenario.events.clear();
    scenario.expectations.clear();
    return scenario;
}

std::string TableName(ScenarioTable table) {
    for (const TableInFile& kind : TablesInFile) {
        if (kind.table == table) return *kind.header == '\0' ? "the scenario" : kind.header;
    }
    return "a car";
}

TEST(EveryScenarioKey, HasAValueHereAndAPartInTheRecording) {
    std::map<ScenarioTable, std::multiset<std::string>> rows;
    for (const KeyRow& row : EveryKey) rows[row.table].insert(row.key);
    for (const TableInFile& kind : TablesInFile) rows[kind.table];
    rows[ScenarioTable::Car];
    for (const auto& [table, keys] : rows) {
        const std::vector<std::string>& accepted = AcceptedKeys(table);
        for (const std::string& key : accepted) {
            EXPECT_EQ(keys.count(key), 1u) << "key '" << key << "' of " << TableName(table)
                                           << " needs one row in EveryKey: a value that is not its default, and "
                                              "whether the hand recorder copies it, writes it anew or records the ride";
        }
        for (const std::string& key : keys) {
            EXPECT_NE(std::find(accepted.begin(), accepted.end(), key), accepted.end())
                << "EveryKey has a row for '" << key << "' of " << TableName(table) << ", which the loader refuses";
        }
    }
}

TEST(EveryScenarioKey, OfTheWorldHasAValueThatIsNotItsDefault) {
    const sim::Scenario whole = ParseScenario(EveryKeyScenario().text, Origin);
    for (const KeyRow& row : EveryKey) {
        if (row.part != Kept::World || row.value == nullptr) continue;
        const std::string without = EveryKeyScenario(&row).text;
        try {
            EXPECT_FALSE(WorldPartsOf(ParseScenario(without, Origin)) == WorldPartsOf(whole))
                << "'" << row.key << "' of " << TableName(row.table) << " = " << row.value
                << " is the key's default, or a part of the world that WorldPartsOf leaves out";
        } catch (const std::runtime_error&) {
            // A key the world cannot do without has no default.
        }
    }
}

// A ride played by hand replays in the world it was played in: every key of the world,
// written by the recorder and read back, gives the same world.
TEST(EveryScenarioKey, OfTheWorldReadsBackFromARideRecordedByHand) {
    const sim::Scenario source = ParseScenario(EveryKeyScenario().text, Origin);
    HandRecording recording;
    recording.BeforeFrame(0.0, source.frameTime, {}, {});
    const std::string written = recording.Write(source, source.frameTime);
    const sim::Scenario copy = ParseScenario(written, "recording.toml");
    std::string differing;
    const auto compare = [&](bool same, const char* part) { differing += same ? "" : std::string(" ") + part; };
    compare(copy.groundHeight == source.groundHeight, "ground_height");
    compare(copy.ini == source.ini, "ini");
    compare(copy.tracks == source.tracks, "tracks");
    compare(copy.trains == source.trains, "trains");
    compare(copy.playerPosition == source.playerPosition && copy.playerHeading == source.playerHeading, "player");
    compare(copy.walls == source.walls, "walls");
    EXPECT_TRUE(WorldPartsOf(copy) == WorldPartsOf(source))
        << "HandRecording::Write leaves out or changes a key of the world, in" << (differing.empty() ? " a part added since" : differing)
        << "; it wrote:\n" << written;
}

// Each number of a key's value in turn: the start of every numeral outside quotes.
std::vector<std::pair<std::size_t, std::size_t>> Numerals(const std::string& value) {
    std::vector<std::pair<std::size_t, std::size_t>> numerals;
    bool quoted = false;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '"') quoted = !quoted;
        const bool starts = !quoted && (std::isdigit(static_cast<unsigned char>(value[at])) || value[at] == '-') &&
                            (at == 0 || value[at - 1] == ' ' || value[at - 1] == '[');
        if (!starts) continue;
        const std::size_t end = value.find_first_of(",] ", at);
        numerals.emplace_back(at, (end == std::string::npos ? value.size() : end) - at);
    }
    return numerals;
}

// Every number a scenario gives is finite and within bounds: the loader refuses, at the
// key's own line, a value that is not finite or lies beyond what a float holds, in every
// place of every key that takes numbers.
TEST(EveryScenarioKey, RefusesANumberThatIsNotFiniteOrOutOfBoundsAtItsLine) {
    ASSERT_NO_THROW(ParseScenario(EveryKeyScenario().text, Origin));
    for (const KeyRow& row : EveryKey) {
        if (row.value == nullptr) continue;
        const std::string value = row.value;
        for (const auto& [at, length] : Numerals(value)) {
            for (const char* bad : {"nan", "inf", "-inf", "1e39", "-1e39", "1e300"}) {
                const std::string changed = std::string(value).replace(at, length, bad);
                const EveryKeyFile file = EveryKeyScenario(nullptr, &row, changed);
                const std::string line = std::string(Origin) + ":" + std::to_string(file.lineOf.at(&row)) + ": ";
                try {
                    ParseScenario(file.text, Origin);
                    ADD_FAILURE() << "accepted " << row.key << " = " << changed << " in " << TableName(row.table);
                } catch (const std::runtime_error& refusal) {
                    EXPECT_EQ(std::string(refusal.what()).rfind(line, 0), 0u)
                        << row.key << " = " << changed << " in " << TableName(row.table) << ": " << refusal.what();
                }
            }
        }
    }
}

}  // namespace
}  // namespace sim
