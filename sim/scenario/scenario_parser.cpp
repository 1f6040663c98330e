// Scenario files are TOML, written by hand and commented; see scenarios/ for examples.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <stdexcept>

#include "scenario/scenario.h"
#include "scenario/toml_guard.h"
#include "scenario/toml_library.h"
#include "text/nearest_word.h"
#include "world/control_table.h"
#include "world/track.h"

namespace sim {

namespace {

// One kind of table: the words messages use for it, and the keys it accepts. OtherTablesWith
// quotes `where` when it points a misplaced key to another table.
struct KeyTable {
    const char* where;  // the table as messages name it
    std::vector<std::string> keys;
};

// Every key of every kind of table, in one place: the unknown-key checks below and the
// test that compares them with scenarios/README.md read them from here.
const std::map<ScenarioTable, KeyTable>& KeyTables() {
    // A function-local static built on the first call. Iterating the map visits the tables in
    // ScenarioTable order, and that order fixes the order in which OtherTablesWith names the
    // owners of a key.
    static const std::map<ScenarioTable, KeyTable> tables = {
        {ScenarioTable::Scenario,
         {"the scenario",
          {"name", "description", "duration", "frame_time", "frame_time_overrides", "ground_height", "tracks", "trains",
           "player", "walls", "ini", "input", "events", "expect"}}},
        {ScenarioTable::FrameTimeOverride, {"a frame time override", {"frame", "frames", "value"}}},
        {ScenarioTable::Track, {"a track", {"name", "points", "loop"}}},
        {ScenarioTable::Train,
         {"a train",
          {"name", "track", "position", "against_track", "cars", "speed", "cruise_speed", "engineer", "passenger",
           "mission"}}},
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
           "door_min", "door_max", "horn", "strangers_max"}}},
    };
    return tables;
}

// FILE:LINE of a node, as the file was named to the parser.
std::string Where(const toml::node& node) {
    // When the source carries no path, the file is called "scenario". Only the start line of the
    // node is given, never its column.
    const toml::source_region& source = node.source();
    std::ostringstream text;
    text << (source.path ? *source.path : std::string("scenario")) << ':' << source.begin.line;
    return text.str();
}

// Most refusals in this file end here, and the rest end in ParseScenario's refuse, so a caller
// sees one std::runtime_error shaped FILE:LINE: message. Because it is [[noreturn]], the readers
// below may end in a call to it with no return after it.
[[noreturn]] void Fail(const toml::node& node, const std::string& message) {
    throw std::runtime_error(Where(node) + ": " + message);
}

// The range a number may take. Every number of a scenario is finite; most have limits
// beyond which the run could not be played or would mean nothing.
struct Range {
    // Both bounds are accepted unless aboveLow is set. whole also refuses fractions, so 2.5 fails
    // a whole range even inside its bounds.
    double low;
    double high;
    bool aboveLow = false;  // low itself is refused
    bool whole = false;
};

// Day bounds every time in the run. MaxFrames mirrors ScenarioMaxFrames as a double, so it can be
// compared with the frame counts worked out by ceil and be shown in messages.
constexpr double Day = 86400.0;                   // s, the longest run
constexpr double MinFrameTime = 0.0001;           // s, ten thousand frames a second
constexpr double MaxFrameTime = 1.0;              // s, a frame the game would call a hang
constexpr double MaxFrames = static_cast<double>(ScenarioMaxFrames);
constexpr double Reach = 100000.0;                // m from the origin, for every point
constexpr double MaxTrainSpeed = 300.0;           // m/s, either way
constexpr double MaxCount = 100000.0;

// Describe turns each of these ranges into the words of a refusal. Index reads "a whole number
// from 0 to 99" and Seat reads "a whole number from -2 to 15".
constexpr Range AnyTime{0.0, Day};
constexpr Range FrameTime{MinFrameTime, MaxFrameTime};
constexpr Range Coordinate{-Reach, Reach};
constexpr Range Metres{0.0, 2.0 * Reach};
constexpr Range TrainSpeed{-MaxTrainSpeed, MaxTrainSpeed};
// aboveLow makes a walking speed of exactly 0 a refusal, so a walk always moves. The top is
// FastestOnFoot.
constexpr Range WalkingSpeed{0.0, FastestOnFoot, true};
constexpr Range Heading{-360.0, 360.0};
constexpr Range Ratio{0.0, 1.0};
constexpr Range ScreenLine{-1.0, 2.0};
// Index allows 100 cars, a limit the trains reader reuses as Index.high + 1. Door runs from 0 to
// DoorCount − 1.
constexpr Range Index{0.0, 99.0, false, true};
constexpr Range Door{0.0, DoorCount - 1.0, false, true};
constexpr Range Seat{-2.0, 15.0, false, true};
constexpr Range Count{0.0, MaxCount, false, true};
constexpr Range ControlNumbers{0.0, 1000.0, false, true};

// %.10g keeps messages short yet exact enough: 1/60 shows as 0.01666666667 and 60 as 60. NaN is
// spelt out because printf's spelling of it varies.
std::string Shown(double value) {
    if (std::isnan(value)) return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The result is used after "must be", so a message reads, for example, "speed = -1: must be above
// 0 and at most …".
std::string Describe(const Range& range) {
    std::string text = range.whole ? "a whole number " : "";
    if (range.aboveLow) return text + "above " + Shown(range.low) + " and at most " + Shown(range.high);
    return text + "from " + Shown(range.low) + " to " + Shown(range.high);
}

// Whole numbers from 2^53 on no longer all have a double of their own: 2^53 + 1 would be
// read as 2^53. No key takes numbers that large.
constexpr std::int64_t FirstInexactWhole = std::int64_t{1} << 53;

// The one place that reads a number: it refuses a non-finite value and one out of range,
// naming the key and the value.
double Number(const toml::node& node, const std::string& key, const Range& range) {
    // TOML integers are checked here, before the conversion to double below would round them
    // without a word. A float literal has already been rounded by the library and is only
    // range-checked.
    if (const auto* whole = node.as_integer()) {
        if (whole->get() >= FirstInexactWhole || whole->get() <= -FirstInexactWhole) {
            Fail(node, key + " = " + std::to_string(whole->get()) +
                           ": too large to be read exactly (a whole number must stay below 2^53, either side of 0); " +
                           key + " must be " + Describe(range));
        }
    }
    // value<double>() also converts an integer. For a text, an array or a table it gives nothing,
    // which is refused as not a number.
    const std::optional<double> value = node.value<double>();
    if (!value) Fail(node, key + " must be a number");
    if (!std::isfinite(*value)) Fail(node, key + " = " + Shown(*value) + ": must be a finite number");
    // With aboveLow, a value equal to low also fails: speed = 0 against WalkingSpeed is refused,
    // while 0.5 passes. NaN and infinity were already refused above.
    const bool tooLow = range.aboveLow ? !(*value > range.low) : !(*value >= range.low);
    if (tooLow || *value > range.high || (range.whole && std::floor(*value) != *value)) {
        Fail(node, key + " = " + Shown(*value) + ": must be " + Describe(range));
    }
    return *value;
}

// A missing key takes the fallback without any check. A key that is present must pass the range,
// even when it equals the fallback.
double NumberOr(const toml::table& table, const char* key, const Range& range, double fallback) {
    const toml::node* node = table.get(key);
    return node ? Number(*node, key, range) : fallback;
}

std::optional<double> OptionalNumber(const toml::table& table, const char* key, const Range& range) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    return Number(*node, key, range);
}

// Meant for whole ranges: whole has then refused fractions, so the cast to int only drops the
// ".0".
std::optional<int> OptionalWhole(const toml::table& table, const char* key, const Range& range) {
    if (const auto value = OptionalNumber(table, key, range)) return static_cast<int>(*value);
    return std::nullopt;
}

// "train 'freight' has 3 cars, 0 to 2 (the lead is 0)"
std::string CarsOf(const std::string& train, std::size_t cars) {
    // Cars are counted from 0 with the lead first, the same indexing that the car key and
    // player_vehicle use.
    if (cars == 1) return "train '" + train + "' has one car, 0";
    return "train '" + train + "' has " + std::to_string(cars) + " cars, 0 to " + std::to_string(cars - 1) +
           " (the lead is 0)";
}

// "no track named 'mian' (did you mean 'main'?)", or the names there are.
std::string NoSuchName(const char* what, const std::string& name, const std::vector<std::string>& names) {
    // There are three wordings: the scenario has none of these at all; a near name is offered; or,
    // when NearestWord offers none, every name is listed, as in "(there are: 'main', 'yard')".
    std::string message = std::string("no ") + what + " named '" + name + "'";
    if (names.empty()) return message + " (the scenario has none)";
    if (const auto nearest = NearestWord(name, names)) return message + " (did you mean '" + *nearest + "'?)";
    std::string known;
    for (const std::string& candidate : names) known += (known.empty() ? "'" : ", '") + candidate + "'";
    return message + " (there are: " + known + ")";
}

// Only a TOML string passes. A number is never turned into text.
std::string Text(const toml::node& node, const std::string& what) {
    if (const auto value = node.value<std::string>()) return *value;
    Fail(node, what + " must be a text");
}

std::optional<std::string> OptionalText(const toml::table& table, const char* key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    return Text(*node, key);
}

// Only TOML true or false pass; 0 and 1 are refused.
std::optional<bool> OptionalFlag(const toml::table& table, const char* key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return std::nullopt;
    if (const auto value = node->value<bool>()) return *value;
    Fail(*node, std::string(key) + " must be true or false");
}

// A point takes two or three coordinates, each within Coordinate. A missing z takes defaultZ,
// which positions set to 1 and other points leave at 0, so [5, 2] given as a position becomes (5,
// 2, 1).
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

// A missing key means no tables at all. A single [key] table or a plain value under the key is
// refused with the [[key]] spelling, and an element that is not a table is refused by Table. The
// callback sees the tables in file order.
template <typename Each>
void ForEachTable(const toml::table& root, const char* key, Each each) {
    const toml::node* node = root.get(key);
    if (node == nullptr) return;
    const toml::array* array = node->as_array();
    if (array == nullptr) Fail(*node, std::string(key) + " must be written as [[" + key + "]] tables");
    for (const toml::node& element : *array) each(Table(element, key));
}

bool Accepts(const KeyTable& table, const std::string& key) {
    return std::find(table.keys.begin(), table.keys.end(), key) != table.keys.end();
}

// "the player, a train or an event": the tables other than this one that take the key.
std::string OtherTablesWith(const std::string& key, ScenarioTable kind) {
    // With owners a, b and c the text reads "a, b or c", and one owner stands alone. Outside its
    // own tables, heading gives "the player or an event", in the order of KeyTables.
    std::vector<const char*> owners;
    for (const auto& [other, table] : KeyTables()) {
        if (other != kind && Accepts(table, key)) owners.push_back(table.where);
    }
    std::string text;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == owners.size() ? " or " : ", ") + std::string(owners[i]);
    }
    return text;
}

// What a key that its table does not take was meant to be: a slip of a letter or two; a
// key of the scenario itself written under a table's header (TOML gives every key to the
// table whose header last came before it); the start of some of the table's keys; a key
// of other tables; or the nearest of the table's keys.
std::string UnknownKeyHint(const std::string& key, ScenarioTable kind) {
    // The hints are tried in this order and the first that applies wins. A slip of two edits or
    // fewer outranks a scenario key, and a prefix outranks a key of another table. The empty
    // string means that no hint was found.
    const KeyTable& known = KeyTables().at(kind);
    if (const auto nearest = NearestWord(key, known.keys); nearest && EditDistance(key, *nearest) <= 2) {
        return " (did you mean '" + *nearest + "'?)";
    }
    if (Accepts(KeyTables().at(ScenarioTable::Scenario), key)) {
        return ": '" + key + "' is a key of the scenario itself, which goes at the top of the file, before the first "
               "table header";
    }
    // A key of two letters or more that starts some accepted keys lists all of them as "(did you
    // mean 'a' or 'b'?)". The closing quote of the last one is added on the return line.
    std::string starting;
    for (const std::string& candidate : known.keys) {
        if (key.size() < 2 || candidate.rfind(key, 0) != 0) continue;
        starting += (starting.empty() ? "'" : "' or '") + candidate;
    }
    if (!starting.empty()) return " (did you mean " + starting + "'?)";
    if (const std::string owners = OtherTablesWith(key, kind); !owners.empty()) {
        return ": '" + key + "' is a key of " + owners + "; write it under that table's header";
    }
    // As a last resort, the nearest key is offered at any distance.
    if (const auto nearest = NearestWord(key, known.keys)) return " (did you mean '" + *nearest + "'?)";
    return "";
}

// The keys are tested in the table's order, and the first unknown one stops the parse at its own
// line.
void RejectUnknownKeys(const toml::table& table, ScenarioTable kind) {
    for (const auto& [name, value] : table) {
        const std::string key(name.str());
        if (Accepts(KeyTables().at(kind), key)) continue;
        Fail(value, "unknown key '" + key + "' in " + KeyTables().at(kind).where + UnknownKeyHint(key, kind));
    }
}

// What to write instead of a keyboard key's name ("W", "F"): the controls it gives.
std::optional<std::string> ControlsOfKey(const std::string& key) {
    // keyName keeps the key's name as the control table spells it, taken from the last control the
    // key gives. Several controls for one key are joined with "and", which also picks "controls"
    // over "control" below.
    std::string controls;
    const char* keyName = nullptr;
    for (const GameControl& control : GameControls) {
        if (!IsDefaultKeyOf(key, control)) continue;
        controls += std::string(keyName == nullptr ? "" : " and ") + "'" + control.name + "' (" +
                    std::to_string(control.number) + ")";
        keyName = control.defaultKey;
    }
    if (keyName == nullptr) return std::nullopt;
    const bool several = controls.find(" and ") != std::string::npos;
    return "the " + std::string(keyName) + " key gives the control" + (several ? "s " : " ") + controls +
           "; a control is written by name or number";
}

// A number is taken as it stands, from 0 to 1000, whether or not any control has that number. A
// name must be known to ControlByName.
int Control(const toml::node& node) {
    if (node.is_number()) return static_cast<int>(Number(node, "control", ControlNumbers));
    const auto name = node.value<std::string>();
    if (name) {
        if (const auto control = ControlByName(*name)) return *control;
        // In the order of the alphabet, so that of two names equally near the first is offered.
        std::vector<std::string> names;
        for (const GameControl& control : GameControls) names.emplace_back(control.name);
        std::sort(names.begin(), names.end());
        // A keyboard key's name is answered with the controls that key gives, and only after that
        // is the nearest control name offered.
        if (const auto controls = ControlsOfKey(*name)) Fail(node, "control = '" + *name + "': " + *controls);
        if (const auto nearest = NearestWord(*name, names)) {
            Fail(node, "control = '" + *name + "': no control of that name (did you mean '" + *nearest + "'?)");
        }
    }
    // This is reached by a value that is neither a number nor a text, or by a name with no near
    // match, and it lists every control name.
    std::string known;
    for (const GameControl& control : GameControls) known += (known.empty() ? "" : ", ") + std::string(control.name);
    Fail(node, "control must be a control number or one of: " + known);
}

// The names of the two models the plug-in drives: ours, and the game's own.
const std::vector<std::string>& DrivableModelNames() {
    static const std::vector<std::string> names = {"freight_locomotive", "tram", "freight", "metrotrain"};
    return names;
}

// Any name is some carriage model of the game, but one within a letter or two of a
// drivable model's (in any case) is a slip: it would give a train that nobody can board.
ModelHash CarModel(const toml::node& node, const std::string& name) {
    // Names that ModelFromName maps to either drivable model pass at once. Any other name,
    // lowered, is refused if it lies within two edits of one of the four names, and the refusal
    // spells out both drivable names. A more distant name passes and becomes a carriage.
    const ModelHash model = ModelFromName(name);
    if (model == FreightLocomotiveModel || model == TramModel) return model;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& drivable : DrivableModelNames()) {
        if (EditDistance(lower, drivable) > 2) continue;
        Fail(node, "car '" + name + "': did you mean '" + drivable +
                       "'? The plug-in drives 'freight_locomotive' (the game's 'freight') and 'tram' (the game's "
                       "'metrotrain'); any other name is a carriage, which nobody can drive");
    }
    return model;
}

// The game's model hashes are 32 bits, written signed or unsigned.
constexpr Range ModelHashNumber{-2147483648.0, 4294967295.0, false, true};

// A car is written as a bare name or as a table. Only the table form can set reversed, and only
// there may the model be a number, a raw hash.
CarSpec Car(const toml::node& node) {
    if (const auto name = node.value<std::string>()) return {CarModel(node, *name), false};
    if (const toml::table* table = node.as_table()) {
        RejectUnknownKeys(*table, ScenarioTable::Car);
        const toml::node* model = table->get("model");
        if (model == nullptr) Fail(node, "a car needs a model");
        CarSpec car;
        if (model->is_number()) {
            const auto hash = static_cast<std::int64_t>(Number(*model, "model", ModelHashNumber));
            // The value goes through int64 and then uint64, so a negative hash keeps its bit
            // pattern. A hash may therefore be written in either its signed or its unsigned
            // spelling.
            car.model = static_cast<ModelHash>(static_cast<std::uint64_t>(hash));
        } else {
            car.model = CarModel(*model, Text(*model, "model"));
        }
        car.reversed = OptionalFlag(*table, "reversed").value_or(false);
        return car;
    }
    Fail(node, "a car is a model name or { model = ..., reversed = ... }");
}

// The three keys are counted as bools, so giving none of them, or two at once, is refused. at
// gives a single instant with from equal to to. within and during take [from, to], and from may
// equal to.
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

// Keys are read in a fixed order, and the first failing check ends the parse. A condition that
// needs another, such as bar_colour needing bar_at, is refused rather than ignored. index numbers
// the [[expect]] tables from 1, and an unnamed one takes its number.
Expectation ReadExpectation(const toml::table& table, int index) {
    RejectUnknownKeys(table, ScenarioTable::Expectation);
    Expectation expectation;
    expectation.name = OptionalText(table, "name").value_or("expectation " + std::to_string(index));
    ReadWhen(table, expectation);
    expectation.playerVehicle = OptionalText(table, "player_vehicle");
    expectation.playerSeat = OptionalWhole(table, "player_seat", Seat);
    expectation.playerDead = OptionalFlag(table, "player_dead");
    if (const toml::node* near = table.get("player_near")) expectation.playerNear = Point(*near, "player_near");
    // The 5 m default stands when player_near_max is absent. Given without player_near, it is
    // refused just below because it would have nothing to measure from.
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
    expectation.strangersMax = OptionalWhole(table, "strangers_max", Count);
    // train counts as a condition on its own. The cruise, distance, beam and door bounds all
    // require train, so they are covered by it here.
    const bool hasCondition =
        expectation.playerVehicle || expectation.playerSeat || expectation.playerDead || expectation.text ||
        expectation.textContains || expectation.noText || expectation.textAbsent || expectation.vehicleCount ||
        expectation.train || expectation.derailed || expectation.explosionsMin || expectation.explosionsMax ||
        expectation.cameraShake || expectation.barAt || expectation.noBarAt || expectation.horn ||
        expectation.playerNear || expectation.strangersMax;
    if (!hasCondition) Fail(table, "'" + expectation.name + "' has nothing to check: an expectation needs a condition");
    return expectation;
}

// Every optional key is read and range-checked whatever the action, and it is kept even when the
// action ignores it. Only the checks after the action is known tie keys to actions.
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

    // The action text is matched exactly against EventActions. The refusal offers a near name or,
    // failing that, the whole list.
    const auto kind = std::find_if(std::begin(EventActions), std::end(EventActions),
                                   [&](const EventAction& known) { return action == known.name; });
    if (kind == std::end(EventActions)) {
        std::vector<std::string> names;
        std::string known;
        for (const EventAction& each : EventActions) {
            names.emplace_back(each.name);
            known += (known.empty() ? "" : ", ") + std::string(each.name);
        }
        const auto nearest = NearestWord(action, names);
        Fail(*actionNode, "unknown action '" + action + "'" +
                              (nearest ? " (did you mean '" + *nearest + "'?)" : " (known: " + known + ")"));
    }
    event.kind = kind->kind;
    // train stays empty when the key is absent, so this test on emptiness also refuses train = "".
    const bool needsTrain = event.kind == EventSpec::Kind::TrainVanishes ||
                            event.kind == EventSpec::Kind::EngineerDies || event.kind == EventSpec::Kind::BlockDoor;
    if (needsTrain && event.train.empty()) Fail(table, "action '" + action + "' needs the train it is about");
    const bool needsPosition =
        event.kind == EventSpec::Kind::PlayerWalksTo || event.kind == EventSpec::Kind::PlayerTeleports;
    if (needsPosition && table.get("position") == nullptr) Fail(table, "action '" + action + "' needs a position");
    if (event.respawnAfter && (event.kind != EventSpec::Kind::PlayerDies || !(*event.respawnAfter >= 0.0))) {
        Fail(table, "respawn_after belongs to player_dies and is 0 or more seconds");
    }
    // direction defaults to zero in EventSpec, yet a player_walks event must write it, even as [0,
    // 0] to stand still.
    if (event.kind == EventSpec::Kind::PlayerWalks && table.get("direction") == nullptr) {
        Fail(table, "action '" + action + "' needs a direction, [x, y] ([0, 0] stands still)");
    }
    return event;
}

}  // namespace

// The keys are returned by reference into the static tables, which live as long as the program.
const std::vector<std::string>& AcceptedKeys(ScenarioTable table) { return KeyTables().at(table).keys; }

Scenario ParseScenario(const std::string& file, const std::string& origin) {
    // Unlike Fail, refuse places a message by a line number alone. It serves the errors found
    // before or by the library, where no node exists.
    const auto refuse = [&](int line, const std::string& why) {
        throw std::runtime_error(origin + ":" + std::to_string(line) + ": " + why);
    };
    // Windows editors may save UTF-8 with a byte-order mark, which TOML allows, or UTF-16.
    std::string_view text = file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        refuse(1, "the file is UTF-16 text; a scenario file is UTF-8: save it as UTF-8");
    }
    std::optional<UnclosedString> unclosed;
    // The text is screened before the library sees it, and whatever UnsafeForTheLibrary reports is
    // refused at its own line. The call also notes an unclosed string, which is kept to explain a
    // later parse error.
    if (const auto unsafe = UnsafeForTheLibrary(text, unclosed)) refuse(unsafe->line, unsafe->why);
    toml::table root;
    try {
        root = toml::parse(text, origin);
    } catch (const toml::parse_error& error) {
        const int line = static_cast<int>(error.source().begin.line);
        // The library's "cannot redefine existing table 'player'" or "... integer 'duration'".
        const std::string description(error.description());
        // The library's wording is rewritten: everything from the first quote after the phrase
        // becomes the subject. "… table 'player'" thus gives "'player' is given twice …", and with
        // no quote the subject is "a key".
        if (const auto redefined = description.find("cannot redefine existing "); redefined != std::string::npos) {
            const auto name = description.find('\'', redefined);
            const std::string what = name == std::string::npos ? "a key" : description.substr(name);
            refuse(line, what + " is given twice: a key comes once in its table, and so does a [table] header (a "
                                "list of tables is written [[name]], once for each)");
        }
        // An unclosed string that starts at or before the library's error line is reported at its
        // own line instead. The advice depends on whether the string opened with one quote or
        // three.
        if (unclosed && unclosed->line <= line) {
            const std::string quotes(unclosed->quotes);
            refuse(unclosed->line,
                   "string not closed: the text that starts with " + quotes + " on this line " +
                       (quotes.size() == 1 ? "needs its closing " + quotes +
                                                 " on the same line (a text of several lines goes between \"\"\" and \"\"\")"
                                           : "never meets its closing " + quotes));
        }
        // Otherwise the library's own description is passed on at its line.
        refuse(line, std::string(error.description()));
    }
    // A file with no keys at all is refused here. A file that has keys but no track, train or
    // expectation is refused with the same words at the end.
    if (root.empty()) Fail(root, "the scenario is empty: it needs at least a track, a train or an expectation");
    RejectUnknownKeys(root, ScenarioTable::Scenario);

    Scenario scenario;
    // An unnamed scenario takes its origin as its name, which is the path for a file.
    scenario.name = OptionalText(root, "name").value_or(origin);
    scenario.description = OptionalText(root, "description").value_or("");
    // duration must be above 0, since a duration of 0 would give ceil(0) = 0 frames to play.
    scenario.duration = NumberOr(root, "duration", Range{0.0, Day, true}, scenario.duration);
    // A frame rate written for the frame time: 60 for 1/60 s.
    if (const toml::node* node = root.get("frame_time"); node != nullptr && node->value<double>().value_or(0.0) > 1.0 &&
                                                          node->value<double>().value_or(0.0) <= 1.0 / MinFrameTime) {
        // This is reached only for numbers above 1 and up to 10000. Larger ones fall through to
        // the ordinary range refusal, and so does a text, which reads as 0 here. frame_time = 60
        // suggests 0.01666666667.
        const double rate = *node->value<double>();
        Fail(*node, "frame_time = " + Shown(rate) + ": must be from 0.0001 to 1; it is seconds per frame, so " +
                        Shown(rate) + " frames a second is frame_time = " + Shown(1.0 / rate));
    }
    const double frameTime = NumberOr(root, "frame_time", FrameTime, scenario.frameTime);
    // The scenario keeps a float, but the frame-count check below uses the double as it was read.
    scenario.frameTime = static_cast<float>(frameTime);
    scenario.groundHeight = NumberOr(root, "ground_height", Coordinate, 0.0);

    // However small its frame times, a run plays a bounded number of frames.
    double frames = std::ceil(scenario.duration / frameTime);
    // ceil counts a last, partial frame: a duration of 10 at 0.03 s is 333.3… and so 334 frames.
    // Only the base frame time counts here, and overrides add to the total below.
    if (frames > MaxFrames) {
        // The message is placed at frame_time when it is given, else at duration, else at the
        // root.
        const toml::node* where = root.get("frame_time") ? root.get("frame_time") : root.get("duration");
        Fail(where ? *where : static_cast<const toml::node&>(root),
             "duration = " + Shown(scenario.duration) + " at frame_time = " + Shown(frameTime) + " is " +
                 Shown(frames) + " frames, more than the " + Shown(MaxFrames) + " a run may play");
    }

    std::vector<const toml::table*> overrideTables;
    ForEachTable(root, "frame_time_overrides", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::FrameTimeOverride);
        FrameTimeOverride change;
        // frame is a frame index counted from 0. frames counts from 1, so every override covers at
        // least one frame.
        change.firstFrame = static_cast<std::uint64_t>(NumberOr(table, "frame", Range{0.0, MaxFrames, false, true}, 0));
        change.frames = static_cast<std::uint64_t>(NumberOr(table, "frames", Range{1.0, MaxFrames, false, true}, 1));
        const toml::node* value = table.get("value");
        if (value == nullptr) Fail(table, "a frame time override needs its value, the frame time in seconds");
        change.frameTime = static_cast<float>(Number(*value, "value", FrameTime));
        // last is the override's final frame and must come before MaxFrames, so frame = 9999999
        // with frames = 2 is refused.
        const double last = static_cast<double>(change.firstFrame) + static_cast<double>(change.frames) - 1.0;
        if (last >= MaxFrames) {
            Fail(table, "frames " + Shown(static_cast<double>(change.firstFrame)) + " to " + Shown(last) +
                            " reach past the last of the " + Shown(MaxFrames) + " frames a run may play");
        }
        // The running total adds each override's length to the base count whether or not the
        // overrides overlap one another or the run. Overrides that together sum past MaxFrames are
        // refused even if few of their frames would play.
        frames += static_cast<double>(change.frames);
        if (frames > MaxFrames) {
            Fail(table, "the frame time overrides add frames beyond the " + Shown(MaxFrames) + " a run may play");
        }
        scenario.frameTimeOverrides.push_back(change);
        overrideTables.push_back(&table);
    });
    // This runs only after every override is read, because FrameStartTime sums all of them,
    // including ones later in the file that cover earlier frames. At a duration of 1 s with 0.1 s
    // frames, frame = 10 starts at about 1 s, the end itself, and is refused.
    for (std::size_t i = 0; i < overrideTables.size(); ++i) {
        const std::uint64_t first = scenario.frameTimeOverrides[i].firstFrame;
        const double start = FrameStartTime(scenario, first);
        if (start >= scenario.duration) {
            const toml::node* frame = overrideTables[i]->get("frame");
            Fail(frame ? *frame : static_cast<const toml::node&>(*overrideTables[i]),
                 "frame = " + Shown(static_cast<double>(first)) + " would start at " + Shown(start) +
                     " s, after the end of the run, duration = " + Shown(scenario.duration) +
                     " s (frames are counted from 0, one per frame time)");
        }
    }

    std::vector<std::string> trackNames;
    std::vector<double> trackLengths;
    ForEachTable(root, "tracks", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Track);
        TrackSpec track;
        // An unnamed track is named by its place among the tracks, so the third is "track 2".
        track.name = OptionalText(table, "name").value_or("track " + std::to_string(scenario.tracks.size()));
        track.loop = OptionalFlag(table, "loop").value_or(false);
        const toml::node* points = table.get("points");
        // points must be an array. Each point is checked at its own line first, and then fewer
        // than two points are refused at the points' line.
        if (points == nullptr || points->as_array() == nullptr) Fail(table, "track '" + track.name + "' needs its points");
        for (const toml::node& point : *points->as_array()) track.points.push_back(Point(point, "a track point"));
        if (track.points.size() < 2) Fail(*points, "track '" + track.name + "' needs at least two points");
        if (std::find(trackNames.begin(), trackNames.end(), track.name) != trackNames.end()) {
            Fail(table, "a second track named '" + track.name + "'");
        }
        // Track's constructor may refuse the points with std::invalid_argument, and its reason is
        // rethrown at the points' line. The length is kept, parallel to trackNames, to bound the
        // train positions below.
        try {
            trackLengths.push_back(Track(track.name, track.points, track.loop).Length());
        } catch (const std::invalid_argument& error) {
            Fail(*points, error.what());
        }
        // A length that is infinite or NaN is refused as well.
        if (!std::isfinite(trackLengths.back())) Fail(*points, "track '" + track.name + "' has no measurable length");
        trackNames.push_back(track.name);
        scenario.tracks.push_back(std::move(track));
    });

    std::vector<std::string> trainNames;
    ForEachTable(root, "trains", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Train);
        ScenarioTrain train;
        // Unnamed trains are called "train 0", "train 1" and so on, by their place in the file.
        train.train.name = OptionalText(table, "name").value_or("train " + std::to_string(scenario.trains.size()));
        if (std::find(trainNames.begin(), trainNames.end(), train.train.name) != trainNames.end()) {
            Fail(table, "a second train named '" + train.train.name + "'");
        }
        const toml::node* trackNode = table.get("track");
        // A track written as anything but a string is refused here, before OptionalText, so the
        // message can give a real track name as its example.
        if (trackNode != nullptr && !trackNode->is_string()) {
            Fail(*trackNode, "track must be a text, the name of a track, such as track = \"" +
                                 (trackNames.empty() ? std::string("main") : trackNames.front()) + "\"");
        }
        // Without a track key, a train goes on the first track of the file. With no tracks at all
        // it gets an empty name that matches nothing, and the refusal says there is none.
        train.trackName = OptionalText(table, "track").value_or(scenario.tracks.empty() ? "" : scenario.tracks[0].name);
        const auto track = std::find(trackNames.begin(), trackNames.end(), train.trackName);
        if (track == trackNames.end()) {
            if (trackNode == nullptr) Fail(table, "train '" + train.train.name + "' needs a track, and there is none");
            Fail(*trackNode, "train '" + train.train.name + "': track = '" + train.trackName + "': " +
                                 NoSuchName("track", train.trackName, trackNames));
        }
        // The track's index in trackNames also indexes trackLengths, because both are filled in
        // the same order.
        const double length = trackLengths[static_cast<std::size_t>(track - trackNames.begin())];
        train.train.distance = NumberOr(table, "position", Metres, 0.0);
        // position is in metres along the track from 0 and may equal the length. The length is
        // shown floored to a tenth, so 123.46 m reads 123.4.
        if (train.train.distance > length) {
            Fail(*table.get("position"), "train '" + train.train.name + "': position = " + Shown(train.train.distance) +
                                             " lies beyond the end of track '" + train.trackName + "', which is " +
                                             Shown(std::floor(length * 10.0) / 10.0) + " m long");
        }
        train.train.againstTrack = OptionalFlag(table, "against_track").value_or(false);
        train.train.speed = NumberOr(table, "speed", TrainSpeed, 0.0);
        // cruise_speed follows speed when it is absent, which is why it is read after speed. A
        // train has an engineer unless engineer = false.
        train.train.cruiseSpeed = NumberOr(table, "cruise_speed", TrainSpeed, train.train.speed);
        train.train.engineer = OptionalFlag(table, "engineer").value_or(true);
        train.train.passenger = OptionalFlag(table, "passenger").value_or(false);
        train.train.mission = OptionalFlag(table, "mission").value_or(false);
        const toml::node* cars = table.get("cars");
        // A missing cars key is refused at the train's table, and a wrong or empty one at the key
        // itself.
        if (cars == nullptr || cars->as_array() == nullptr || cars->as_array()->empty()) {
            Fail(cars != nullptr ? *cars : static_cast<const toml::node&>(table),
                 "a train needs its cars, a list with the lead first, such as cars = [\"freight_locomotive\", "
                 "\"freightcar\"]");
        }
        // Index.high + 1 is 100, so every car index stays within Index, 0 to 99.
        if (cars->as_array()->size() > Index.high + 1) Fail(*cars, "a train has at most 100 cars");
        for (const toml::node& car : *cars->as_array()) train.train.cars.push_back(Car(car));
        trainNames.push_back(train.train.name);
        scenario.trains.push_back(std::move(train));
    });
    // A train named elsewhere in the file must be one of these; its cars, where it counts.
    const auto checkTrain = [&](const toml::node& node, const std::string& key, const std::string& name) {
        // checkTrain returns the car count of the named train. checkCar and player_vehicle use
        // that count as the bound for a car index.
        const auto found = std::find(trainNames.begin(), trainNames.end(), name);
        if (found == trainNames.end()) Fail(node, key + " = '" + name + "': " + NoSuchName("train", name, trainNames));
        return scenario.trains[static_cast<std::size_t>(found - trainNames.begin())].train.cars.size();
    };
    // checkCar is called only where a train key is present. car is tested only when it is written,
    // because its default of 0 names the lead, and every train has at least one car.
    const auto checkCar = [&](const toml::table& table, const std::string& train, int car) {
        const toml::node* node = table.get("car");
        const std::size_t cars = checkTrain(*table.get("train"), "train", train);
        if (node != nullptr && static_cast<std::size_t>(car) >= cars) {
            Fail(*node, "car = " + std::to_string(car) + ": " + CarsOf(train, cars));
        }
    };
    // Nothing at or after the end of the run ever happens.
    const auto checkTime = [&](const toml::node& at, const std::string& what, double time) {
        // A time equal to duration is refused too.
        if (time >= scenario.duration) {
            Fail(at, what + ": at " + Shown(time) + " s lies after the end of the run, duration = " +
                         Shown(scenario.duration) + " s");
        }
    };

    if (const toml::node* player = root.get("player")) {
        // [[player]] parses as an array. It is caught here with its own wording, before Table
        // could call it merely not a table.
        if (player->is_array()) Fail(*player, "the player is one table, written [player], not [[player]]");
        const toml::table& table = Table(*player, "player");
        RejectUnknownKeys(table, ScenarioTable::Player);
        // A player position without z stands at height 1, the same as Scenario's default position.
        if (const toml::node* position = table.get("position")) scenario.playerPosition = Point(*position, "position", 1.0);
        scenario.playerHeading = NumberOr(table, "heading", Heading, 0.0);
    }

    ForEachTable(root, "walls", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Wall);
        const toml::node* from = table.get("from");
        const toml::node* to = table.get("to");
        // Both ends are needed, and z defaults to 0 for each end.
        if (from == nullptr || to == nullptr) Fail(table, "a wall runs from [x, y] to [x, y]");
        scenario.walls.push_back({Point(*from, "from"), Point(*to, "to")});
    });

    // ini is kept as raw text and is not parsed.
    if (const toml::node* ini = root.get("ini")) scenario.ini = Text(*ini, "ini");

    ForEachTable(root, "input", [&](const toml::table& table) {
        RejectUnknownKeys(table, ScenarioTable::Input);
        const toml::node* control = table.get("control");
        const toml::node* at = table.get("at");
        if (control == nullptr || at == nullptr) Fail(table, "an input needs a control and its time, at");
        // hold defaults to 0 and is not checked against the end of the run; only at is.
        const InputSpec input{Control(*control), Number(*at, "at", AnyTime), NumberOr(table, "hold", AnyTime, 0.0)};
        // When ControlName answers "control", the message names the control by its number instead,
        // as in "control 7".
        const std::string name = ControlName(input.control);
        checkTime(*at, "the input of " + (name == "control" ? "control " + std::to_string(input.control) : name), input.at);
        scenario.inputs.push_back(input);
    });

    ForEachTable(root, "events", [&](const toml::table& table) {
        // ReadEvent has already required at and action, so both lookups on the next line find a
        // node.
        const EventSpec event = ReadEvent(table);
        checkTime(*table.get("at"), "the event " + Text(*table.get("action"), "action"), event.at);
        // A block_door event has its car checked against its train. Any other event only has a
        // written train checked to exist, whether or not its action uses it.
        if (event.kind == EventSpec::Kind::BlockDoor) checkCar(table, event.train, event.car);
        if (event.kind != EventSpec::Kind::BlockDoor && table.get("train") != nullptr) {
            checkTrain(*table.get("train"), "train", event.train);
        }
        scenario.events.push_back(event);
    });

    int index = 1;
    ForEachTable(root, "expect", [&](const toml::table& table) {
        Expectation expectation = ReadExpectation(table, index++);
        if (expectation.train) checkCar(table, *expectation.train, expectation.car);
        // "none", "any" and "free" are words, not trains. Anything else is a train name,
        // optionally followed by ":" and a car index. rfind takes the last colon, so a train name
        // may itself hold a colon.
        if (const auto& place = expectation.playerVehicle; place && *place != "none" && *place != "any" && *place != "free") {
            const toml::node& node = *table.get("player_vehicle");
            const auto colon = place->rfind(':');
            const std::size_t cars = checkTrain(node, "player_vehicle", place->substr(0, colon));
            if (colon != std::string::npos) {
                const std::string car = place->substr(colon + 1);
                // The car must be one or two digits with no leading zero and below the car count.
                // For a 3-car train, "freight:2" passes while "freight:3", "freight:02" and
                // "freight:" are refused. The digit test runs first, so stoul only ever sees
                // digits.
                const bool digits = !car.empty() && car.size() <= 2 &&
                                    std::all_of(car.begin(), car.end(), [](char c) { return c >= '0' && c <= '9'; });
                if (!digits || (car.size() > 1 && car[0] == '0') || std::stoul(car) >= cars) {
                    Fail(node, "player_vehicle = '" + *place + "': after the colon comes the car's index; " +
                                   CarsOf(place->substr(0, colon), cars));
                }
            }
        }
        // The last frame starts before the end; a time at or after it is never looked at.
        const char* key = expectation.when == Expectation::When::At       ? "at"
                          : expectation.when == Expectation::When::Within ? "within"
                                                                          : "during";
        // An instant must fall before duration, but a window may end exactly at it, since its
        // frames still start before the end. With duration 10, at = 10 is refused while within =
        // [9, 10] is not.
        const double last = expectation.when == Expectation::When::At ? expectation.from : expectation.to;
        const bool late = expectation.when == Expectation::When::At ? last >= scenario.duration : last > scenario.duration;
        if (late) {
            Fail(*table.get(key), "'" + expectation.name + "': " + key + " " + Shown(last) +
                                      " s lies after the end of the run, duration = " + Shown(scenario.duration) + " s");
        }
        scenario.expectations.push_back(std::move(expectation));
    });
    if (scenario.tracks.empty() && scenario.trains.empty() && scenario.expectations.empty()) {
        Fail(root, "the scenario is empty: it needs at least a track, a train or an expectation");
    }
    return scenario;
}

Scenario LoadScenarioFile(const std::string& path) {
    // The file is opened in binary, so its bytes, byte-order mark included, reach ParseScenario
    // unchanged. The path becomes the origin, so messages read PATH:LINE.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot read the scenario file");
    std::ostringstream text;
    text << file.rdbuf();
    if (!file.good() && !file.eof()) throw std::runtime_error(path + ": cannot read the scenario file");
    return ParseScenario(text.str(), path);
}

}  // namespace sim
