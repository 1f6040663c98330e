// Scenario files are TOML, written by hand and commented; see scenarios/ for examples.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <stdexcept>

// The TOML library's debug checks stop the process on some malformed files (a comment
// after a comma in a multi-line array, ...) where its release build goes on to report the
// error, as the tool does; every build reads such files as the release build does.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include "scenario/scenario.h"
#include "world/track.h"

namespace sim {

namespace {

const std::map<std::string, int>& ControlNames() {
    static const std::map<std::string, int> names = {
        {"enter", 23},     {"seat_left", 34}, {"seat_right", 35}, {"throttle", 71}, {"brake", 72},
        {"derail", 73},    {"full_beam", 74}, {"leave", 75},      {"handbrake", 76}, {"horn", 86},
        {"doors", 113},
    };
    return names;
}

struct KeyTable {
    const char* where;  // the table as messages name it
    std::vector<std::string> keys;
};

// Every key of every kind of table, in one place: the unknown-key checks below and the
// test that compares them with scenarios/README.md read them from here.
const std::map<ScenarioTable, KeyTable>& KeyTables() {
    static const std::map<ScenarioTable, KeyTable> tables = {
        {ScenarioTable::Scenario,
         {"the scenario",
          {"name", "description", "duration", "frame_time", "frame_time_overrides", "ground_height", "tracks", "trains",
           "player", "walls", "ini", "input", "events", "expect"}}},
        {ScenarioTable::FrameTimeOverride, {"a frame time override", {"frame", "frames", "value"}}},
        {ScenarioTable::Track, {"a track", {"name", "points", "loop"}}},
        {ScenarioTable::Train,
         {"a train",
          {"name", "track", "position", "against_track", "cars", "speed", "cruise_speed", "engineer", "passenger"}}},
        {ScenarioTable::Car, {"a car", {"model", "reversed"}}},
        {ScenarioTable::Player, {"the player", {"position", "heading"}}},
        {ScenarioTable::Wall, {"a wall", {"from", "to"}}},
        {ScenarioTable::Input, {"an input", {"control", "at", "hold"}}},
        {ScenarioTable::Event,
         {"an event",
          {"at", "action", "train", "car", "door", "limit", "position", "speed", "heading", "respawn_after", "direction",
           "run"}}},
        {ScenarioTable::Expectation,
         {"an expectation",
          {"name", "at", "within", "during", "player_vehicle", "player_seat", "player_dead", "player_near", "player_near_max", "text", "text_contains",
           "text_absent", "no_text", "vehicle_count", "train", "speed_min", "speed_max", "derailed", "explosions_min",
           "explosions_max", "camera_shake", "bar_at", "bar_colour", "bar_fill_min", "bar_fill_max", "no_bar_at",
           "cruise_min", "cruise_max", "player_distance_min", "player_distance_max", "full_beam", "car", "door",
           "door_min", "door_max", "horn"}}},
    };
    return tables;
}

// FILE:LINE of a node, as the file was named to the parser.
std::string Where(const toml::node& node) {
    const toml::source_region& source = node.source();
    std::ostringstream text;
    text << (source.path ? *source.path : std::string("scenario")) << ':' << source.begin.line;
    return text.str();
}

[[noreturn]] void Fail(const toml::node& node, const std::string& message) {
    throw std::runtime_error(Where(node) + ": " + message);
}

// The range a number may take. Every number of a scenario is finite; most have limits
// beyond which the run could not be played or would mean nothing.
struct Range {
    double low;
    double high;
    bool aboveLow = false;  // low itself is refused
    bool whole = false;
};

constexpr double Day = 86400.0;                   // s, the longest run
constexpr double MinFrameTime = 0.0001;           // s, ten thousand frames a second
constexpr double MaxFrameTime = 1.0;              // s, a frame the game would call a hang
constexpr double MaxFrames = static_cast<double>(ScenarioMaxFrames);
constexpr double Reach = 100000.0;                // m from the origin, for every point
constexpr double MaxTrainSpeed = 300.0;           // m/s, either way
constexpr double MaxCount = 100000.0;

constexpr Range AnyTime{0.0, Day};
constexpr Range FrameTime{MinFrameTime, MaxFrameTime};
constexpr Range Coordinate{-Reach, Reach};
constexpr Range Metres{0.0, 2.0 * Reach};
constexpr Range TrainSpeed{-MaxTrainSpeed, MaxTrainSpeed};
constexpr Range WalkingSpeed{0.0, 50.0, true};
constexpr Range Heading{-360.0, 360.0};
constexpr Range Ratio{0.0, 1.0};
constexpr Range ScreenLine{-1.0, 2.0};
constexpr Range Index{0.0, 99.0, false, true};
constexpr Range Door{0.0, DoorCount - 1.0, false, true};
constexpr Range Seat{-2.0, 15.0, false, true};
constexpr Range Count{0.0, MaxCount, false, true};
constexpr Range ControlNumber{0.0, 1000.0, false, true};

std::string Shown(double value) {
    if (std::isnan(value)) return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string Describe(const Range& range) {
    std::string text = range.whole ? "a whole number " : "";
    if (range.aboveLow) return text + "above " + Shown(range.low) + " and at most " + Shown(range.high);
    return text + "from " + Shown(range.low) + " to " + Shown(range.high);
}

// The one place that reads a number: it refuses a non-finite value and one out of range,
// naming the key and the value.
double Number(const toml::node& node, const std::string& key, const Range& range) {
    const std::optional<double> value = node.value<double>();
    if (!value) Fail(node, key + " must be a number");
    if (!std::isfinite(*value)) Fail(node, key + " = " + Shown(*value) + ": must be a finite number");
    const bool tooLow = range.aboveLow ? !(*value > range.low) : !(*value >= range.low);
    if (tooLow || *value > range.high || (range.whole && std::floor(*value) != *value)) {
        Fail(node, key + " = " + Shown(*value) + ": must be " + Describe(range));
    }
    return *value;
}

double NumberOr(const toml::table& table, const char* key, const Range& range, double fallback) {
    const toml::node* node = table.get(key);
    return node ? Number(*node, key, range) : fallback;
}

std::optional<double> OptionalNumber(const toml::table& table, const char* key, const Range& range) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    return Number(*node, key, range);
}

std::optional<int> OptionalWhole(const toml::table& table, const char* key, const Range& range) {
    if (const auto value = OptionalNumber(table, key, range)) return static_cast<int>(*value);
    return std::nullopt;
}

// Edits needed to turn one name into the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "no track named 'mian' (did you mean 'main'?)", or the names there are.
std::string NoSuchName(const char* what, const std::string& name, const std::vector<std::string>& names) {
    std::string message = std::string("no ") + what + " named '" + name + "'";
    if (names.empty()) return message + " (the scenario has none)";
    const std::string* nearest = &names.front();
    for (const std::string& candidate : names) {
        if (EditDistance(candidate, name) < EditDistance(*nearest, name)) nearest = &candidate;
    }
    if (EditDistance(*nearest, name) <= std::max<std::size_t>(2, nearest->size() / 2)) {
        return message + " (did you mean '" + *nearest + "'?)";
    }
    std::string known;
    for (const std::string& candidate : names) known += (known.empty() ? "'" : ", '") + candidate + "'";
    return message + " (there are: " + known + ")";
}

std::string Text(const toml::node& node, const std::string& what) {
    if (const auto value = node.value<std::string>()) return *value;
    Fail(node, what + " must be a text");
}

std::optional<std::string> OptionalText(const toml::table& table, const char* key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    return Text(*node, key);
}

std::optional<bool> OptionalFlag(const toml::table& table, const char* key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    if (const auto value = node->value<bool>()) return *value;
    Fail(*node, std::string(key) + " must be true or false");
}

Vec3 Point(const toml::node& node, const std::string& what, double defaultZ = 0.0) {
    const toml::array* array = node.as_array();
    if (array == nullptr || array->size() < 2 || array->size() > 3) Fail(node, what + " must be [x, y] or [x, y, z]");
    Vec3 point{Number(*array->get(0), what + " x", Coordinate), Number(*array->get(1), what + " y", Coordinate),
               defaultZ};
    if (array->size() == 3) point.z = Number(*array->get(2), what + " z", Coordinate);
    return point;
}

const toml::table& Table(const toml::node& node, const std::string& what) {
    if (const toml::table* table = node.as_table()) return *table;
    Fail(node, what + " must be a table");
}

template <typename Each>
void ForEachTable(const toml::table& root, const char* key, Each each) {
    const toml::node* node = root.get(key);
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    if (array == nullptr) Fail(*node, std::string(key) + " must be written as [[" + key + "]] tables");
    for (const toml::node& element : *array) each(Table(element, key));
}

void RejectUnknownKeys(const toml::table& table, ScenarioTable kind) {
    const KeyTable& known = KeyTables().at(kind);
    for (const auto& [key, value] : table) {
        if (std::find(known.keys.begin(), known.keys.end(), key.str()) == known.keys.end()) {
            Fail(value, "unknown key '" + std::string(key.str()) + "' in " + known.where);
        }
    }
}

int Control(const toml::node& node) {
    if (node.is_number()) return static_cast<int>(Number(node, "control", ControlNumber));
    if (const auto name = node.value<std::string>()) {
        if (const auto control = ControlByName(*name)) return *control;
    }
    Fail(node, "control must be a control number or one of: enter, throttle, brake, handbrake, derail, "
               "seat_left, seat_right, full_beam, horn, leave, doors");
}

CarSpec Car(const toml::node& node) {
    if (const auto name = node.value<std::string>()) return {ModelFromName(*name), false};
    if (const toml::table* table = node.as_table()) {
        RejectUnknownKeys(*table, ScenarioTable::Car);
        const toml::node* model = table->get("model");
        if (model == nullptr) Fail(node, "a car needs a model");
        CarSpec car;
        if (const auto hash = model->value<std::int64_t>()) {
            car.model = static_cast<ModelHash>(*hash);
        } else {
            car.model = ModelFromName(Text(*model, "model"));
        }
        car.reversed = OptionalFlag(*table, "reversed").value_or(false);
        return car;
    }
    Fail(node, "a car is a model name or { model = ..., reversed = ... }");
}

void ReadWhen(const toml::table& table, Expectation& expectation) {
    const toml::node* at = table.get("at");
    const toml::node* within = table.get("within");
    const toml::node* during = table.get("during");
    if ((at != nullptr) + (within != nullptr) + (during != nullptr) != 1) {
        Fail(table, "an expectation needs exactly one of at, within, during");
    }
    if (at != nullptr) {
        expectation.when = Expectation::When::At;
        expectation.from = expectation.to = Number(*at, "at", AnyTime);
        return;
    }
    const toml::node& window = within ? *within : *during;
    const toml::array* array = window.as_array();
    if (array == nullptr || array->size() != 2) Fail(window, "a time window is [from, to] in seconds");
    expectation.when = within ? Expectation::When::Within : Expectation::When::During;
    const char* key = within ? "within" : "during";
    expectation.from = Number(*array->get(0), std::string(key) + " start", AnyTime);
    expectation.to = Number(*array->get(1), std::string(key) + " end", AnyTime);
    if (expectation.to < expectation.from) Fail(window, "a time window must not end before it starts");
}

Expectation ReadExpectation(const toml::table& table, int index) {
    RejectUnknownKeys(table, ScenarioTable::Expectation);
    Expectation expectation;
    expectation.name = OptionalText(table, "name").value_or("expectation " + std::to_string(index));
    ReadWhen(table, expectation);
    expectation.playerVehicle = OptionalText(table, "player_vehicle");
    expectation.playerSeat = OptionalWhole(table, "player_seat", Seat);
    expectation.playerDead = OptionalFlag(table, "player_dead");
    if (const toml::node* near = table.get("player_near")) expectation.playerNear = Point(*near, "player_near");
    expectation.playerNearMax = NumberOr(table, "player_near_max", Metres, expectation.playerNearMax);
    if (table.get("player_near_max") != nullptr && !expectation.playerNear) {
        Fail(table, "player_near_max needs the point it is about, player_near");
    }
    expectation.text = OptionalText(table, "text");
    expectation.textContains = OptionalText(table, "text_contains");
    expectation.noText = OptionalFlag(table, "no_text");
    expectation.textAbsent = OptionalText(table, "text_absent");
    expectation.vehicleCount = OptionalWhole(table, "vehicle_count", Count);
    expectation.train = OptionalText(table, "train");
    expectation.speedMin = OptionalNumber(table, "speed_min", TrainSpeed);
    expectation.speedMax = OptionalNumber(table, "speed_max", TrainSpeed);
    if ((expectation.speedMin || expectation.speedMax) && !expectation.train) {
        Fail(table, "speed_min and speed_max need the train they are about");
    }
    expectation.derailed = OptionalFlag(table, "derailed");
    expectation.explosionsMin = OptionalWhole(table, "explosions_min", Count);
    expectation.explosionsMax = OptionalWhole(table, "explosions_max", Count);
    expectation.cameraShake = OptionalFlag(table, "camera_shake");
    if (const auto y = OptionalNumber(table, "bar_at", ScreenLine)) expectation.barAt = static_cast<float>(*y);
    expectation.barColour = OptionalText(table, "bar_colour");
    if (expectation.barColour && *expectation.barColour != "red" && *expectation.barColour != "white") {
        Fail(table, "bar_colour is \"red\" or \"white\"");
    }
    expectation.barFillMin = OptionalNumber(table, "bar_fill_min", Ratio);
    expectation.barFillMax = OptionalNumber(table, "bar_fill_max", Ratio);
    if ((expectation.barColour || expectation.barFillMin || expectation.barFillMax) && !expectation.barAt) {
        Fail(table, "bar_colour, bar_fill_min and bar_fill_max need the bar's line, bar_at");
    }
    if (const auto y = OptionalNumber(table, "no_bar_at", ScreenLine)) expectation.noBarAt = static_cast<float>(*y);
    expectation.cruiseMin = OptionalNumber(table, "cruise_min", TrainSpeed);
    expectation.cruiseMax = OptionalNumber(table, "cruise_max", TrainSpeed);
    expectation.playerDistanceMin = OptionalNumber(table, "player_distance_min", Metres);
    expectation.playerDistanceMax = OptionalNumber(table, "player_distance_max", Metres);
    expectation.fullBeam = OptionalFlag(table, "full_beam");
    expectation.car = OptionalWhole(table, "car", Index).value_or(0);
    expectation.door = OptionalWhole(table, "door", Door).value_or(0);
    expectation.doorMin = OptionalNumber(table, "door_min", Ratio);
    expectation.doorMax = OptionalNumber(table, "door_max", Ratio);
    const bool aboutATrain = expectation.cruiseMin || expectation.cruiseMax || expectation.playerDistanceMin ||
                             expectation.playerDistanceMax || expectation.fullBeam || expectation.doorMin ||
                             expectation.doorMax;
    if (aboutATrain && !expectation.train) {
        Fail(table, "cruise, player distance, full beam and door conditions need the train they are about");
    }
    expectation.horn = OptionalFlag(table, "horn");
    const bool hasCondition =
        expectation.playerVehicle || expectation.playerSeat || expectation.playerDead || expectation.text ||
        expectation.textContains || expectation.noText || expectation.textAbsent || expectation.vehicleCount ||
        expectation.train || expectation.derailed || expectation.explosionsMin || expectation.explosionsMax ||
        expectation.cameraShake || expectation.barAt || expectation.noBarAt || expectation.horn ||
        expectation.playerNear;
    if (!hasCondition) Fail(table, "'" + expectation.name + "' has nothing to check: an expectation needs a condition");
    return expectation;
}

EventSpec ReadEvent(const toml::table& table) {
    RejectUnknownKeys(table, ScenarioTable::Event);
    EventSpec event;
    const toml::node* at = table.get("at");
    if (at == nullptr) Fail(table, "an event needs its time, at");
    event.at = Number(*at, "at", AnyTime);
    const toml::node* actionNode = table.get("action");
    if (actionNode == nullptr) Fail(table, "an event needs an action");
    const std::string action = Text(*actionNode, "action");
    event.train = OptionalText(table, "train").value_or("");
    event.car = OptionalWhole(table, "car", Index).value_or(0);
    event.door = OptionalWhole(table, "door", Door).value_or(0);
    event.limit = static_cast<float>(NumberOr(table, "limit", Ratio, 0.0));
    event.speed = NumberOr(table, "speed", WalkingSpeed, 1.4);
    event.heading = NumberOr(table, "heading", Heading, 0.0);
    if (const toml::node* position = table.get("position")) event.position = Point(*position, "position", 1.0);
    if (const toml::node* direction = table.get("direction")) event.direction = Point(*direction, "direction");
    event.respawnAfter = OptionalNumber(table, "respawn_after", AnyTime);
    event.run = OptionalFlag(table, "run").value_or(false);

    if (action == "train_vanishes") {
        event.kind = EventSpec::Kind::TrainVanishes;
    } else if (action == "player_dies") {
        event.kind = EventSpec::Kind::PlayerDies;
    } else if (action == "player_arrested") {
        event.kind = EventSpec::Kind::PlayerArrested;
    } else if (action == "engineer_dies") {
        event.kind = EventSpec::Kind::EngineerDies;
    } else if (action == "player_walks_to") {
        event.kind = EventSpec::Kind::PlayerWalksTo;
    } else if (action == "player_teleports") {
        event.kind = EventSpec::Kind::PlayerTeleports;
    } else if (action == "block_door") {
        event.kind = EventSpec::Kind::BlockDoor;
    } else if (action == "player_walks") {
        event.kind = EventSpec::Kind::PlayerWalks;
    } else {
        Fail(*actionNode, "unknown action '" + action +
                              "' (known: train_vanishes, player_dies, player_arrested, engineer_dies, "
                              "player_walks_to, player_teleports, block_door, player_walks)");
    }
    const bool needsTrain = event.kind == EventSpec::Kind::TrainVanishes ||
                            event.kind == EventSpec::Kind::EngineerDies || event.kind == EventSpec::Kind::BlockDoor;
    if (needsTrain && event.train.empty()) Fail(table, "action '" + action + "' needs the train it is about");
    const bool needsPosition =
        event.kind == EventSpec::Kind::PlayerWalksTo || event.kind == EventSpec::Kind::PlayerTeleports;
    if (needsPosition && table.get("position") == nullptr) Fail(table, "action '" + action + "' needs a position");
    if (event.respawnAfter && (event.kind != EventSpec::Kind::PlayerDies || !(*event.respawnAfter >= 0.0))) {
        Fail(table, "respawn_after belongs to player_dies and is 0 or more seconds");
    }
    if (event.kind == EventSpec::Kind::PlayerWalks && table.get("direction") == nullptr) {
        Fail(table, "action 'player_walks' needs a direction, [x, y] ([0, 0] stands still)");
    }
    return event;
}

// What the TOML library must not be shown: it reaches undefined behaviour on some
// characters that are not ASCII (é, Cyrillic, some CJK punctuation) while it looks for
// whitespace between tokens, and on a table header whose name starts with a character
// that no key starts with. TOML allows neither, so the line is refused first.
struct UnsafeText {
    int line;
    const char* why;
};

bool StartsAKey(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '"' || c == '\'';
}

std::optional<UnsafeText> UnsafeForTheLibrary(std::string_view text) {
    int line = 1;
    int depth = 0;           // of brackets and braces outside strings and comments
    bool lineStart = true;   // nothing but spaces so far on this line
    // The last character outside strings and comments that is no blank: a quote after
    // "=", "[", ",", "{" or at the start of a line opens a string, as in the library; one
    // in the middle of a word does not, and the library reads on through the word.
    char previous = '\n';
    std::size_t i = 0;
    const auto startsWith = [&](std::string_view part) { return text.substr(i, part.size()) == part; };
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    // Skips past the string that starts at i with its opening quotes.
    bool unsafeInString = false;
    const auto skipString = [&](std::string_view quotes, bool escapes) {
        i += quotes.size();
        while (i < text.size() && !startsWith(quotes)) {
            if (text[i] == '\n') {
                if (quotes.size() == 1) return;  // unterminated: the library says so
                ++line;
            }
            if (escapes && text[i] == '\\') {
                // After a backslash the library asks of the blanks (and, in a multi-line
                // text, the line ends) that follow, and of the first character after them,
                // whether each is whitespace. An escape is an ASCII letter, so a character
                // that is not ASCII there is refused in any case.
                std::size_t next = i + 1;
                bool lineEnds = false;
                while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r' ||
                                              (quotes.size() == 3 && text[next] == '\n'))) {
                    if (text[next] == '\n') {
                        ++line;
                        lineEnds = true;
                    }
                    ++next;
                }
                if (next < text.size() && static_cast<unsigned char>(text[next]) >= 0x80) {
                    unsafeInString = true;
                    return;
                }
                if (lineEnds) {
                    i = next;
                    continue;
                }
            }
            if (escapes && text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
            ++i;
        }
        i += quotes.size();
    };
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') previous = '\n';
        const bool wasLineStart = lineStart;
        lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t' || c == '\r'));
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if ((c == '"' || c == '\'') && std::string_view("\n=[,{").find(previous) != std::string_view::npos) {
            const std::string_view quotes = startsWith("\"\"\"") ? "\"\"\"" : startsWith("'''") ? "'''" : text.substr(i, 1);
            skipString(quotes, c == '"');
            if (unsafeInString) {
                return UnsafeText{line, "a character that is not ASCII after a backslash in a text; an escape "
                                        "is \\n, \\t, \\\", \\\\ or \\u and hex digits"};
            }
            previous = '"';
        } else if (c >= 0x80) {
            return UnsafeText{line, "a character that is not ASCII outside quotes and comments; names, numbers "
                                    "and keys are ASCII, texts go in quotes"};
        } else if (c == '[' && wasLineStart && depth == 0) {
            // A table header: [name] or [[name]].
            const std::size_t header = i;
            ++i;
            skipBlanks();
            if (i < text.size() && text[i] == '[') ++i;
            skipBlanks();
            if (i < text.size() && !StartsAKey(text[i]) && text[i] != ']') {
                return UnsafeText{line, "a table header is [name] or [[name]]"};
            }
            i = header + 1;
            ++depth;
            previous = '[';
        } else {
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') --depth;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') previous = static_cast<char>(c);
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& AcceptedKeys(ScenarioTable table) { return KeyTables().at(table).keys; }

std::optional<int> ControlByName(const std::string& name) {
    const auto found = ControlNames().find(name);
    if (found == ControlNames().end()) return std::nullopt;
    return found->second;
}

const char* ControlName(int control) {
    for (const auto& [name, number] : ControlNames()) {
        if (number == control) return name.c_str();
    }
    return "control";
}

Scenario ParseScenario(const std::string& text, const std::string& origin) {
    if (const auto unsafe = UnsafeForTheLibrary(text)) {
        throw std::runtime_error(origin + ":" + std::to_string(unsafe->line) + ": " + unsafe->why);
    }
    toml::table root;
    try {
        root = toml::parse(text, origin);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << origin << ':' << error.source().begin.line << ": " << error.description();
        throw std::runtime_error(message.str());
    }
    if (root.empty()) Fail(root, "the scenario is empty: it needs at least a track, a train or an expectation");
    RejectUnknownKeys(root, ScenarioTable::Scenario);

    Scenario scenario;
    scenario.name = OptionalText(root, "name").value_or(origin);
    scenario.description = OptionalText(root, "description").value_or("");
    scenario.duration = NumberOr(root, "duration", Range{0.0, Day, true}, scenario.duration);
    const double frameTime = NumberOr(root, "frame_time", FrameTime, scenario.frameTime);
    scenario.frameTime = static_cast<float>(frameTime);
    scenario.groundHeight = NumberOr(root, "ground_height", Coordinate, 0.0);

    // However small its frame times, a run plays a bounded number of frames.
    double frames = std::ceil(scenario.duration / frameTime);
    if (frames > MaxFrames) {
        const toml::node* where = root.get("frame_time") ? root.get("frame_time") : root.get("duration");
        Fail(where ? *where : static_cast<const toml::node&>(root),
             "duration = " + Shown(scenario.duration) + " at frame_time = " + Shown(frameTime) + " is " +
                 Shown(frames) + " frames, more than the " + Shown(MaxFrames) + " a run may play");
    }

    ForEachTable(root, "frame_time_overrides", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::FrameTimeOverride);
        FrameTimeOverride change;
        change.firstFrame = static_cast<std::uint64_t>(NumberOr(table, "frame", Range{0.0, MaxFrames, false, true}, 0));
        change.frames = static_cast<std::uint64_t>(NumberOr(table, "frames", Range{1.0, MaxFrames, false, true}, 1));
        const toml::node* value = table.get("value");
        if (value == nullptr) Fail(table, "a frame time override needs its value, the frame time in seconds");
        change.frameTime = static_cast<float>(Number(*value, "value", FrameTime));
        frames += static_cast<double>(change.frames);
        if (frames > MaxFrames) {
            Fail(table, "the frame time overrides add frames beyond the " + Shown(MaxFrames) + " a run may play");
        }
        scenario.frameTimeOverrides.push_back(change);
    });

    std::vector<std::string> trackNames;
    std::vector<double> trackLengths;
    ForEachTable(root, "tracks", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Track);
        TrackSpec track;
        track.name = OptionalText(table, "name").value_or("track " + std::to_string(scenario.tracks.size()));
        track.loop = OptionalFlag(table, "loop").value_or(false);
        const toml::node* points = table.get("points");
        if (points == nullptr || points->as_array() == nullptr) Fail(table, "track '" + track.name + "' needs its points");
        for (const toml::node& point : *points->as_array()) track.points.push_back(Point(point, "a track point"));
        if (track.points.size() < 2) Fail(*points, "track '" + track.name + "' needs at least two points");
        if (std::find(trackNames.begin(), trackNames.end(), track.name) != trackNames.end()) {
            Fail(table, "a second track named '" + track.name + "'");
        }
        try {
            trackLengths.push_back(Track(track.name, track.points, track.loop).Length());
        } catch (const std::invalid_argument& error) {
            Fail(*points, error.what());
        }
        if (!std::isfinite(trackLengths.back())) Fail(*points, "track '" + track.name + "' has no measurable length");
        trackNames.push_back(track.name);
        scenario.tracks.push_back(std::move(track));
    });

    std::vector<std::string> trainNames;
    ForEachTable(root, "trains", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Train);
        ScenarioTrain train;
        train.train.name = OptionalText(table, "name").value_or("train " + std::to_string(scenario.trains.size()));
        if (std::find(trainNames.begin(), trainNames.end(), train.train.name) != trainNames.end()) {
            Fail(table, "a second train named '" + train.train.name + "'");
        }
        const toml::node* trackNode = table.get("track");
        train.trackName = OptionalText(table, "track").value_or(scenario.tracks.empty() ? "" : scenario.tracks[0].name);
        const auto track = std::find(trackNames.begin(), trackNames.end(), train.trackName);
        if (track == trackNames.end()) {
            if (trackNode == nullptr) Fail(table, "train '" + train.train.name + "' needs a track, and there is none");
            Fail(*trackNode, "train '" + train.train.name + "': track = '" + train.trackName + "': " +
                                 NoSuchName("track", train.trackName, trackNames));
        }
        const double length = trackLengths[static_cast<std::size_t>(track - trackNames.begin())];
        train.train.distance = NumberOr(table, "position", Metres, 0.0);
        if (train.train.distance > length) {
            Fail(*table.get("position"), "train '" + train.train.name + "': position = " + Shown(train.train.distance) +
                                             " lies beyond the end of track '" + train.trackName + "', which is " +
                                             Shown(std::floor(length * 10.0) / 10.0) + " m long");
        }
        train.train.againstTrack = OptionalFlag(table, "against_track").value_or(false);
        train.train.speed = NumberOr(table, "speed", TrainSpeed, 0.0);
        train.train.cruiseSpeed = NumberOr(table, "cruise_speed", TrainSpeed, train.train.speed);
        train.train.engineer = OptionalFlag(table, "engineer").value_or(true);
        train.train.passenger = OptionalFlag(table, "passenger").value_or(false);
        const toml::node* cars = table.get("cars");
        if (cars == nullptr || cars->as_array() == nullptr || cars->as_array()->empty()) {
            Fail(table, "a train needs its cars, the lead first");
        }
        if (cars->as_array()->size() > Index.high + 1) Fail(*cars, "a train has at most 100 cars");
        for (const toml::node& car : *cars->as_array()) train.train.cars.push_back(Car(car));
        trainNames.push_back(train.train.name);
        scenario.trains.push_back(std::move(train));
    });
    // A train named elsewhere in the file must be one of these.
    const auto checkTrain = [&](const toml::node& node, const std::string& key, const std::string& name) {
        if (std::find(trainNames.begin(), trainNames.end(), name) == trainNames.end()) {
            Fail(node, key + " = '" + name + "': " + NoSuchName("train", name, trainNames));
        }
    };

    if (const toml::node* player = root.get("player")) {
        const toml::table& table = Table(*player, "player");
        RejectUnknownKeys(table, ScenarioTable::Player);
        if (const toml::node* position = table.get("position")) scenario.playerPosition = Point(*position, "position", 1.0);
        scenario.playerHeading = NumberOr(table, "heading", Heading, 0.0);
    }

    ForEachTable(root, "walls", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Wall);
        const toml::node* from = table.get("from");
        const toml::node* to = table.get("to");
        if (from == nullptr || to == nullptr) Fail(table, "a wall runs from [x, y] to [x, y]");
        scenario.walls.push_back({Point(*from, "from"), Point(*to, "to")});
    });

    if (const toml::node* ini = root.get("ini")) scenario.ini = Text(*ini, "ini");

    ForEachTable(root, "input", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Input);
        const toml::node* control = table.get("control");
        const toml::node* at = table.get("at");
        if (control == nullptr || at == nullptr) Fail(table, "an input needs a control and its time, at");
        scenario.inputs.push_back({Control(*control), Number(*at, "at", AnyTime), NumberOr(table, "hold", AnyTime, 0.0)});
    });

    ForEachTable(root, "events", [&](const toml::table& table) {
        scenario.events.push_back(ReadEvent(table));
        if (const toml::node* train = table.get("train")) checkTrain(*train, "train", scenario.events.back().train);
    });

    int index = 1;
    ForEachTable(root, "expect", [&](const toml::table& table) {
        Expectation expectation = ReadExpectation(table, index++);
        if (expectation.train) checkTrain(*table.get("train"), "train", *expectation.train);
        if (const auto& place = expectation.playerVehicle; place && *place != "none" && *place != "any" && *place != "free") {
            checkTrain(*table.get("player_vehicle"), "player_vehicle", place->substr(0, place->rfind(':')));
        }
        // The last frame starts before the end; a time at or after it is never looked at.
        const char* key = expectation.when == Expectation::When::At       ? "at"
                          : expectation.when == Expectation::When::Within ? "within"
                                                                          : "during";
        const double last = expectation.when == Expectation::When::At ? expectation.from : expectation.to;
        const bool late = expectation.when == Expectation::When::At ? last >= scenario.duration : last > scenario.duration;
        if (late) {
            Fail(*table.get(key), "'" + expectation.name + "': " + key + " " + Shown(last) +
                                      " s lies after the end of the run, duration = " + Shown(scenario.duration) + " s");
        }
        scenario.expectations.push_back(std::move(expectation));
    });
    return scenario;
}

Scenario LoadScenarioFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot read the scenario file");
    std::ostringstream text;
    text << file.rdbuf();
    if (!file.good() && !file.eof()) throw std::runtime_error(path + ": cannot read the scenario file");
    return ParseScenario(text.str(), path);
}

}  // namespace sim
