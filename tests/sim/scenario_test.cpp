// Scenario files: what they may say, how their expectations judge a run, and the trace.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <limits>
#include <sstream>

#include "hook/hook.h"
#include "outputs/world_view.h"
#include "run/expectations.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "support/case_name.h"

namespace sim {
namespace {

// Top-level keys go before the tables of the base world; tables may follow it.
const char* const BaseSettings = "duration = 4.0\nframe_time = 0.1\n";
// The world under every Text and Play: one 1000 m track named "line" along the x axis and a
// two-car train "goods" standing 100 m along it, cruising at 3 m/s. Tables a test passes are
// appended after it, so a [[trains]] there adds a second train rather than replacing this one.
const char* const Base = R"(
[[tracks]]
name = "line"
points = [[0, 0, 0], [1000, 0, 0]]
[[trains]]
name = "goods"
position = 100.0
cars = ["freight_locomotive", "freightcar"]
cruise_speed = 3.0
)";

// What one run leaves behind: the judged report, the trace (one JSON line per frame) and the
// timeline text, each taken after the run has finished.
struct Played {
    ScenarioReport report;
    std::string trace;
    std::string timeline;
};

// The order is needed: top-level keys must come before the first table header, so topLevel sits
// between BaseSettings and Base, and tables go last. A top-level key placed after Base would be
// read as a key of the train, which the loader refuses.
std::string Text(const std::string& topLevel, const std::string& tables) {
    return BaseSettings + topLevel + Base + tables;
}

// change: what a scenario made in code has that a file may not say.
Played Play(const std::string& tables, const std::function<void(Scenario&)>& change = {}) {
    // The file name "test" starts every refusal message, which ScenarioErrors checks for.
    Scenario scenario = ParseScenario(Text("", tables), "test");
    // Applied after parsing, so a test can add what the loader would refuse in a file, such as an
    // expectation after the end of the run.
    if (change) change(scenario);
    Simulation simulation;
    ScenarioRunner runner(scenario, simulation);
    std::ostringstream trace, timeline;
    // A braced initializer evaluates left to right, so Run has finished writing to both streams
    // before trace.str() and timeline.str() are read.
    Played played{runner.Run(&trace, &timeline), trace.str(), timeline.str()};
    // Each test that builds a runner calls hook::Reset once it is done with it, so the hook's
    // state does not carry into the next test.
    hook::Reset();
    return played;
}

// topLevel is placed before Base and tables after it (see Text). message is matched as a
// substring. An empty message, as in MalformedToml, matches any text, so that case checks only
// that the file is refused and that the message starts with "test:".
struct ErrorCase {
    const char* name;
    const char* topLevel;
    const char* tables;
    const char* message;
};

class ScenarioErrors : public testing::TestWithParam<ErrorCase> {};

// Every case must be refused. FAIL inside the try is not a std::runtime_error, so the catch below
// does not swallow it.
TEST_P(ScenarioErrors, NameTheLineAndTheFault) {
    try {
        ParseScenario(Text(GetParam().topLevel, GetParam().tables), "test");
        FAIL() << "accepted: " << GetParam().topLevel << GetParam().tables;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
        // rfind with position 0 is a starts-with test: the message must begin with the file name.
        EXPECT_EQ(std::string(error.what()).rfind("test:", 0), 0u) << error.what();
    }
}

// Each case is built on the base world, so the lines that break the rule come after a valid track
// and train.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScenarioErrors,
    testing::Values(ErrorCase{"UnknownTopLevelKey", "speed = 3\n", "", "unknown key 'speed' in the scenario"},
                    ErrorCase{"UnknownTrainKey", "", "[[trains]]\ncars = [\"tram\"]\nwheels = 4\n",
                              "unknown key 'wheels' in a train"},
                    ErrorCase{"UnknownControl", "", "[[input]]\ncontrol = \"jump\"\nat = 1\n", "control must be"},
                    ErrorCase{"UnknownAction", "", "[[events]]\nat = 1\naction = \"explode\"\n", "unknown action"},
                    ErrorCase{"VanishingWithoutATrain", "", "[[events]]\nat = 1\naction = \"train_vanishes\"\n",
                              "needs the train"},
                    ErrorCase{"ExpectationWithoutATime", "", "[[expect]]\nplayer_seat = 0\n",
                              "exactly one of at, within, during"},
                    ErrorCase{"SpeedWithoutATrain", "", "[[expect]]\nat = 1\nspeed_min = 1\n", "need the train"},
                    ErrorCase{"WindowEndingBeforeItStarts", "", "[[expect]]\nwithin = [3, 1]\nderailed = true\n",
                              "must not end before"},
                    ErrorCase{"PointWithOneCoordinate", "", "[[walls]]\nfrom = [1]\nto = [2, 2]\n", "[x, y]"},
                    ErrorCase{"BarFillWithoutItsLine", "", "[[expect]]\nat = 1\nbar_fill_min = 0.5\n",
                              "need the bar's line"},
                    ErrorCase{"UnknownBarColour", "", "[[expect]]\nat = 1\nbar_at = 0.5\nbar_colour = \"blue\"\n",
                              "\"red\" or \"white\""},
                    ErrorCase{"CruiseWithoutATrain", "", "[[expect]]\nat = 1\ncruise_max = 0\n", "need the train"},
                    ErrorCase{"MalformedToml", "frame_time = [1\n", "", ""}),
    kelvane_test::CaseName{});

// A whole file that the run could not play: refused at the line of the key, with the
// key, before any world is built.
struct RefusalCase {
    // A whole file, without the base world, so the line number in the message can be counted in
    // the text alone.
    const char* name;
    const char* text;
    // The 1-based line that the message must name, such as 7 for a key written after both TRACK
    // and TRAIN.
    int line;
    const char* message;
};

class ScenarioRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ScenarioRefusals, NameTheFileTheLineAndTheKey) {
    try {
        ParseScenario(GetParam().text, "ride.toml");
        FAIL() << "accepted: " << GetParam().text;
    } catch (const std::runtime_error& error) {
        const std::string where = "ride.toml:" + std::to_string(GetParam().line) + ": ";
        EXPECT_EQ(std::string(error.what()).rfind(where, 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Line 1 and 2 of each file; a train goes on line 3 and after.
#define TRACK "[[tracks]]\nname = \"main\"\npoints = [[0, 0, 0], [1000, 0, 0]]\n"
#define TRAIN "[[trains]]\nname = \"freight\"\ncars = [\"freight_locomotive\"]\n"

// Worked line counts: in OverrideAfterTheEnd, frames 0 to 4 take 0.5 s each (2.5 s), the override
// makes frames 5 and 6 take 0.1 s (2.7 s), and frames 7 to 22 take 8 s more, so frame 23 would
// start at 10.7 s, past the 10 s duration. In FramesBeyondTheLimit, 86400 s at 0.0001 s is
// 864000000 frames.
INSTANTIATE_TEST_SUITE_P(
    Files, ScenarioRefusals,
    testing::Values(
        RefusalCase{"FrameTimeZero", "frame_time = 0\n" TRACK, 1, "frame_time = 0: must be from 0.0001 to 1"},
        RefusalCase{"FrameTimeNegative", "frame_time = -0.1\n" TRACK, 1, "frame_time = -0.1: must be from"},
        RefusalCase{"FrameTimeNan", "frame_time = nan\n" TRACK, 1, "frame_time = nan: must be a finite number"},
        RefusalCase{"FramesBeyondTheLimit", "duration = 86400\nframe_time = 0.0001\n" TRACK, 2,
                    "864000000 frames, more than the 10000000 a run may play"},
        RefusalCase{"OverrideOfABillionSeconds", TRACK "[[frame_time_overrides]]\nframe = 3\nvalue = 1e9\n", 6,
                    "value = 1000000000: must be from 0.0001 to 1"},
        RefusalCase{"OverrideBelowZero", TRACK "[[frame_time_overrides]]\nvalue = -1\n", 5, "value = -1"},
        RefusalCase{"OverrideWithoutAValue", TRACK "[[frame_time_overrides]]\nframe = 3\n", 4, "needs its value"},
        RefusalCase{"PlayerPositionNan", TRACK "[player]\nposition = [nan, 0]\n", 5,
                    "position x = nan: must be a finite number"},
        RefusalCase{"CruiseSpeedInfinite", TRACK TRAIN "cruise_speed = inf\n", 7,
                    "cruise_speed = inf: must be a finite number"},
        RefusalCase{"TrainBeyondItsTrack", TRACK TRAIN "position = 5000\n", 7,
                    "train 'freight': position = 5000 lies beyond the end of track 'main', which is 1000 m long"},
        RefusalCase{"TrainBeforeItsTrack", TRACK TRAIN "position = -5\n", 7, "position = -5: must be from 0"},
        RefusalCase{"UnknownTrack", TRACK TRAIN "track = \"mian\"\n", 7,
                    "train 'freight': track = 'mian': no track named 'mian' (did you mean 'main'?)"},
        RefusalCase{"TrainWithoutAnyTrack", "[[trains]]\ncars = [\"tram\"]\n", 1, "needs a track, and there is none"},
        RefusalCase{"UnknownTrainOfAnExpectation", TRACK TRAIN "[[expect]]\nat = 1\ntrain = \"frieght\"\nspeed_min = 1\n",
                    9, "train = 'frieght': no train named 'frieght' (did you mean 'freight'?)"},
        RefusalCase{"UnknownTrainOfAnEvent", TRACK TRAIN "[[events]]\nat = 1\naction = \"train_vanishes\"\ntrain = \"x\"\n",
                    10, "train = 'x': no train named 'x' (there are: 'freight')"},
        RefusalCase{"UnknownTrainTheDriverSitsIn", TRACK TRAIN "[[expect]]\nat = 1\nplayer_vehicle = \"fraight:0\"\n", 9,
                    "player_vehicle = 'fraight': no train named 'fraight' (did you mean 'freight'?)"},
        RefusalCase{"ExpectationWithoutACondition", TRACK "[[expect]]\nname = \"ok\"\nat = 1\n", 4,
                    "'ok' has nothing to check: an expectation needs a condition"},
        RefusalCase{"ExpectationAfterTheEnd", "duration = 5\n" TRACK "[[expect]]\nat = 20\nderailed = false\n", 6,
                    "'expectation 1': at 20 s lies after the end of the run, duration = 5 s"},
        RefusalCase{"ExpectationAtTheEnd", "duration = 5\n" TRACK "[[expect]]\nat = 5\nderailed = false\n", 6,
                    "lies after the end of the run"},
        RefusalCase{"WindowPastTheEnd", "duration = 5\n" TRACK "[[expect]]\nduring = [1, 6]\nderailed = false\n", 6,
                    "during 6 s lies after the end of the run"},
        RefusalCase{"TrackOfOnePoint", "[[tracks]]\nname = \"loop\"\npoints = [[0, 0, 0]]\n", 3,
                    "track 'loop' needs at least two points"},
        RefusalCase{"TrackRepeatingAPoint", "[[tracks]]\nname = \"loop\"\npoints = [[0, 0], [0, 0], [5, 0]]\n", 3,
                    "track 'loop' repeats a point"},
        RefusalCase{"TwoTracksOfOneName", TRACK TRACK, 4, "a second track named 'main'"},
        RefusalCase{"PointFarAway", "[[tracks]]\npoints = [[0, 0], [1e9, 0]]\n", 2, "a track point x = 1000000000"},
        RefusalCase{"SeatOfAFraction", TRACK "[[expect]]\nat = 1\nplayer_seat = 0.5\n", 6,
                    "player_seat = 0.5: must be a whole number from -2 to 15"},
        RefusalCase{"CountBeyondAnyInteger", TRACK "[[expect]]\nat = 1\nvehicle_count = 1e300\n", 6,
                    "vehicle_count = 1e+300: must be a whole number"},
        RefusalCase{"NonAsciiOutsideQuotes", "# caf\u00e9\nname = \"caf\u00e9\"\nduration = 5 \u00e9\n", 3,
                    "a character that is not ASCII outside quotes and comments"},
        RefusalCase{"QuoteInsideAWord", "duration = 5\nname = 55-5\"\u00e9\"\n", 2,
                    "a character that is not ASCII outside quotes and comments"},
        RefusalCase{"NonAsciiAfterALineEndingBackslash", "ini = \"\"\"\\\n  \u00e9\"\"\"\n", 2,
                    "a character that is not ASCII after a backslash in a text"},
        RefusalCase{"NonAsciiAfterABackslashAndABlank", "ini = \"\"\"\n  \\ \u00e9b\n\"\"\"\n", 2,
                    "a character that is not ASCII after a backslash in a text"},
        RefusalCase{"NonAsciiEscape", "name = \"\\\u00e9\"\n", 1, "a character that is not ASCII after a backslash"},
        RefusalCase{"TableHeaderOfNoName", "duration = 5\n[\\tracks]\n", 2, "a table header is [name] or [[name]]"},
        RefusalCase{"EmptyFile", "", 1, "the scenario is empty"},
        RefusalCase{"OnlyComments", "# my ride\n\n# more later\n", 1, "the scenario is empty"},
        RefusalCase{"OnlyADuration", "# my ride\nduration = 5.0\n", 1, "the scenario is empty"},
        RefusalCase{"OnlyAPlayerAndAnInput", "[player]\nposition = [1, 2]\n[[input]]\ncontrol = \"enter\"\nat = 1\n", 1,
                    "the scenario is empty: it needs at least a track, a train or an expectation"},
        // Pins of refusals that a change to the ranges once let through unnoticed.
        RefusalCase{"DurationZero", "duration = 0\n" TRACK, 1, "duration = 0: must be above 0 and at most 86400"},
        RefusalCase{"WalkingSpeedZero",
                    TRACK "[[events]]\nat = 1\naction = \"player_walks_to\"\nposition = [5, 5]\nspeed = 0\n", 8,
                    "speed = 0: must be above 0 and at most 50"},
        RefusalCase{"RespawnAfterAnArrest", TRACK "[[events]]\nat = 1\naction = \"player_arrested\"\nrespawn_after = 4\n", 4,
                    "respawn_after belongs to player_dies"},
        RefusalCase{"BlockingDoorEight",
                    TRACK TRAIN "[[events]]\nat = 1\naction = \"block_door\"\ntrain = \"freight\"\ndoor = 8\n", 11,
                    "door = 8: must be a whole number from 0 to 7"},
        RefusalCase{"ExpectingDoorEight", TRACK TRAIN "[[expect]]\nat = 1\ntrain = \"freight\"\ndoor = 8\ndoor_max = 0\n", 10,
                    "door = 8: must be a whole number from 0 to 7"},
        // Numbers that a double cannot hold exactly are told apart from texts.
        RefusalCase{"DurationBeyondExactWholes", "duration = 9007199254740993\n" TRACK, 1,
                    "duration = 9007199254740993: too large to be read exactly (a whole number must stay below 2^53, "
                    "either side of 0); duration must be above 0 and at most 86400"},
        RefusalCase{"DurationOfTwoToTheFiftyThird", "duration = 9007199254740992\n" TRACK, 1, "too large to be read exactly"},
        RefusalCase{"ControlFarBelowZero", TRACK "[[input]]\ncontrol = -9007199254740993\nat = 1\n", 5,
                    "control = -9007199254740993: too large to be read exactly"},
        // Texts whose closing quote is missing, told at the line they open on.
        RefusalCase{"NameNotClosed", "duration = 5\nname = \"Short ride\n" TRACK, 2,
                    "string not closed: the text that starts with \" on this line needs its closing \" on the same line"},
        RefusalCase{"CarNameNotClosed", TRACK "[[trains]]\ncars = [\"tram\", \"tram]\n", 5, "string not closed"},
        RefusalCase{"LiteralTextNotClosed", "name = 'Short ride\n" TRACK, 1, "string not closed: the text that starts with '"},
        RefusalCase{"IniNotClosed", TRACK "ini = \"\"\"\nTrain.Seat = 1\n", 4,
                    "string not closed: the text that starts with \"\"\" on this line never meets its closing \"\"\""},
        RefusalCase{"Utf16File", "\xFF\xFE[\0[\0", 1, "the file is UTF-16 text; a scenario file is UTF-8: save it as UTF-8"},
        // Indices beyond the train, and times after the end, name the line.
        RefusalCase{"DriverInACarBeyondTheTrain", TRACK TRAIN "[[expect]]\nat = 1\nplayer_vehicle = \"freight:1\"\n", 9,
                    "player_vehicle = 'freight:1': after the colon comes the car's index; train 'freight' has one car, 0"},
        RefusalCase{"DriverInACarOfNoIndex", TRACK TRAIN "[[expect]]\nat = 1\nplayer_vehicle = \"freight:lead\"\n", 9,
                    "player_vehicle = 'freight:lead': after the colon comes the car's index"},
        RefusalCase{"DriverInACarWrittenWithAZero", TRACK TRAIN "[[expect]]\nat = 1\nplayer_vehicle = \"freight:00\"\n", 9,
                    "player_vehicle = 'freight:00': after the colon comes the car's index"},
        RefusalCase{"BlockingADoorOfACarBeyondTheTrain",
                    TRACK TRAIN "[[events]]\nat = 1\naction = \"block_door\"\ntrain = \"freight\"\ncar = 1\n", 11,
                    "car = 1: train 'freight' has one car, 0"},
        RefusalCase{"ExpectingADoorOfACarBeyondTheTrain",
                    TRACK "[[trains]]\nname = \"tram\"\ncars = [\"tram\", \"tram\"]\n[[expect]]\nat = 1\ntrain = \"tram\"\ncar = 2\n"
                          "door_min = 1\n",
                    10, "car = 2: train 'tram' has 2 cars, 0 to 1 (the lead is 0)"},
        RefusalCase{"InputAfterTheEnd", "duration = 12\n" TRACK "[[input]]\ncontrol = 72\nat = 16.0\nhold = 9.0\n", 7,
                    "the input of brake: at 16 s lies after the end of the run, duration = 12 s"},
        RefusalCase{"InputAtTheEnd", "duration = 12\n" TRACK "[[input]]\ncontrol = 200\nat = 12\n", 7,
                    "the input of control 200: at 12 s lies after the end of the run"},
        RefusalCase{"EventAfterTheEnd", TRACK "[[events]]\nat = 23.0\naction = \"player_walks_to\"\nposition = [5, 5]\n", 5,
                    "the event player_walks_to: at 23 s lies after the end of the run, duration = 10 s"},
        RefusalCase{"OverrideReachingPastTheFrameLimit",
                    "duration = 86400\nframe_time = 0.01\n" TRACK "[[frame_time_overrides]]\nframe = 9999999\nframes = 2\nvalue = 1\n",
                    6, "frames 9999999 to 10000000 reach past the last of the 10000000 frames a run may play"},
        RefusalCase{"OverrideAfterTheEnd", "duration = 10\nframe_time = 0.5\n" TRACK
                    "[[frame_time_overrides]]\nframe = 5\nframes = 2\nvalue = 0.1\n[[frame_time_overrides]]\nframe = 23\nvalue = 0.1\n",
                    11, "frame = 23 would start at 10.7 s, after the end of the run, duration = 10 s"},
        RefusalCase{"PlayerWrittenAsAList", TRACK "[[player]]\nposition = [1, 2]\n", 4,
                    "the player is one table, written [player], not [[player]]"},
        // A key that its table does not take is told what it was meant to be.
        RefusalCase{"KeyMisspelt", TRACK "[[trains]]\ncars = [\"tram\", \"tram\"]\npositon = 4\n", 6,
                    "unknown key 'positon' in a train (did you mean 'position'?)"},
        RefusalCase{"ScenarioKeyUnderAHeader", TRACK "[player]\nini = \"Train.Seat = 1\"\n", 5,
                    "unknown key 'ini' in the player: 'ini' is a key of the scenario itself, which goes at the top of "
                    "the file, before the first table header"},
        RefusalCase{"DurationUnderATrain", TRACK "[[trains]]\ncars = [\"tram\", \"tram\"]\nduration = 30\n", 6,
                    "unknown key 'duration' in a train: 'duration' is a key of the scenario itself"},
        RefusalCase{"KeyStartingTwoKeys", TRACK "[[expect]]\nat = 1\nspeed = 3\n", 6,
                    "unknown key 'speed' in an expectation (did you mean 'speed_min' or 'speed_max'?)"},
        RefusalCase{"KeyOfOtherTables", TRACK "[[walls]]\nfrom = [0, 0]\nto = [1, 1]\nheading = 90\n", 7,
                    "unknown key 'heading' in a wall: 'heading' is a key of the player or an event; write it under "
                    "that table's header"},
        // Other slips a newcomer makes, answered with what to write.
        RefusalCase{"FrameRateForTheFrameTime", "frame_time = 60\n" TRACK, 1,
                    "frame_time = 60: must be from 0.0001 to 1; it is seconds per frame, so 60 frames a second is "
                    "frame_time = 0.01666666667"},
        RefusalCase{"CarsAsOneName", TRACK "[[trains]]\ncars = \"freight_locomotive\"\n", 5,
                    "a train needs its cars, a list with the lead first, such as cars = [\"freight_locomotive\", "
                    "\"freightcar\"]"},
        RefusalCase{"TrackByNumber", TRACK "[[trains]]\ntrack = 0\ncars = [\"tram\", \"tram\"]\n", 5,
                    "track must be a text, the name of a track, such as track = \"main\""},
        RefusalCase{"KeyGivenTwice", "duration = 5\nduration = 6\n" TRACK, 2, "'duration' is given twice"},
        RefusalCase{"PlayerGivenTwice", TRACK "[player]\nposition = [1, 1]\n[player]\nheading = 4\n", 6,
                    "'player' is given twice: a key comes once in its table, and so does a [table] header (a list "
                    "of tables is written [[name]], once for each)"}),
    kelvane_test::CaseName{});

#undef TRACK
#undef TRAIN

// A car's model by name: the two drivable models under our names or the game's, in any
// case the game's hash allows; every other name is a carriage, unless it is a slip of a
// letter or two from a drivable model's name.
struct CarNameCase {
    // The label gtest shows for the case.
    const char* name;
    const char* car;
    // An empty optional means the name must be refused; otherwise it is the model the lead car
    // must get.
    std::optional<ModelHash> model;  // none: refused
    // The name the refusal must offer after "did you mean".
    const char* suggestion;
};

class CarNames : public testing::TestWithParam<CarNameCase> {};

TEST_P(CarNames, AreDrivableCarriagesOrSlips) {
    // The name under test is the lead car, followed by a freightcar. The cars line is the fourth
    // line of the text, so a refusal must start "test:4:".
    const std::string text = std::string("[[tracks]]\npoints = [[0, 0], [500, 0]]\n[[trains]]\ncars = [\"") +
                             GetParam().car + "\", \"freightcar\"]\n";
    // Accepted names are checked by the model of the lead car alone.
    if (GetParam().model) {
        const Scenario scenario = ParseScenario(text, "test");
        EXPECT_EQ(scenario.trains.at(0).train.cars.at(0).model, *GetParam().model);
        return;
    }
    try {
        ParseScenario(text, "test");
        FAIL() << "accepted: " << GetParam().car;
    } catch (const std::runtime_error& error) {
        // The whole start of the message is compared, so the file, the line, the car as written
        // and the suggestion must all match.
        EXPECT_EQ(std::string(error.what()).rfind("test:4: car '" + std::string(GetParam().car) + "': did you mean '" +
                                                       GetParam().suggestion + "'?",
                                                   0),
                  0u)
            << error.what();
    }
}

// The game's names match in any case ("FREIGHT"), while our own names do not, so
// "FREIGHT_LOCOMOTIVE" and "Tram" are refused with a suggestion. Carriage names are taken as the
// HashKey of the name.
INSTANTIATE_TEST_SUITE_P(
    Models, CarNames,
    testing::Values(CarNameCase{"OurLocomotive", "freight_locomotive", FreightLocomotiveModel, ""},
                    CarNameCase{"OurTram", "tram", TramModel, ""},
                    CarNameCase{"TheGamesLocomotive", "freight", FreightLocomotiveModel, ""},
                    CarNameCase{"TheGamesLocomotiveInCapitals", "FREIGHT", FreightLocomotiveModel, ""},
                    CarNameCase{"TheGamesTram", "metrotrain", TramModel, ""},
                    CarNameCase{"Container1", "freightcont1", HashKey("freightcont1"), ""},
                    CarNameCase{"Container2", "freightcont2", HashKey("freightcont2"), ""},
                    CarNameCase{"FreightCar", "freightcar", HashKey("freightcar"), ""},
                    CarNameCase{"TankerCar", "tankercar", HashKey("tankercar"), ""},
                    CarNameCase{"LetterMissing", "freight_locomotve", std::nullopt, "freight_locomotive"},
                    CarNameCase{"LettersSwapped", "frieght", std::nullopt, "freight"},
                    CarNameCase{"OurNameInCapitals", "FREIGHT_LOCOMOTIVE", std::nullopt, "freight_locomotive"},
                    CarNameCase{"TramCapitalised", "Tram", std::nullopt, "tram"},
                    CarNameCase{"TramDoubled", "tramm", std::nullopt, "tram"},
                    CarNameCase{"TwoLettersOff", "metrotrian2", std::nullopt, "metrotrain"}),
    kelvane_test::CaseName{});

// A model given as a number must fit in 32 bits, written either signed or unsigned.
TEST(ScenarioFile, TakesAModelHashSignedOrUnsignedAndNoWider) {
    // Builds a train whose lead car is { model = number } and returns the model the loader gave
    // that car.
    const auto model = [](const char* number) {
        return ParseScenario(std::string("[[tracks]]\npoints = [[0, 0], [500, 0]]\n[[trains]]\ncars = [{ model = ") +
                                 number + " }, \"freightcar\"]\n",
                             "test")
            .trains.at(0)
            .train.cars.at(0)
            .model;
    };
    EXPECT_EQ(model("1030400667"), FreightLocomotiveModel);
    // -1 read as signed 32 bits has all bits set, so it is stored as 0xFFFFFFFF.
    EXPECT_EQ(model("-1"), 0xFFFFFFFFu) << "a hash written signed";
    // 4294967296 is 2^32, one past the largest unsigned 32-bit value.
    EXPECT_THROW(model("4294967296"), std::runtime_error) << "wider than 32 bits";
    // -2147483649 is one below the smallest signed 32-bit value.
    EXPECT_THROW(model("-2147483649"), std::runtime_error);
}

TEST(ScenarioFile, ToldAKeyboardKeyForAControlNamesTheControls) {
    // Returns the refusal message, or "accepted" if the loader took the control.
    const auto refusal = [](const char* control) {
        try {
            ParseScenario(std::string("[[tracks]]\npoints = [[0, 0], [500, 0]]\n[[input]]\ncontrol = \"") + control +
                              "\"\nat = 1\n",
                          "test");
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refusal("W"), "test:4: control = 'W': the W key gives the control 'throttle' (71); a control is "
                            "written by name or number");
    // When one key gives more than one control, all of them are named.
    EXPECT_NE(refusal("f").find("the F key gives the controls 'enter' (23) and 'leave' (75)"), std::string::npos);
    EXPECT_NE(refusal("space").find("the Space key gives the control 'handbrake' (76)"), std::string::npos);
    // A name that is not a key is answered with the nearest control name instead.
    EXPECT_NE(refusal("throtle").find("no control of that name (did you mean 'throttle'?)"), std::string::npos);
}

TEST(ScenarioFile, ReadsAFileThatStartsWithAByteOrderMark) {
    // The three bytes EF BB BF at the start are a UTF-8 byte order mark; the name read after them
    // must come out without them.
    const Scenario scenario = ParseScenario("\xEF\xBB\xBFname = \"Windows\"\n[[tracks]]\npoints = [[0, 0], [9, 0]]\n", "test");
    EXPECT_EQ(scenario.name, "Windows");
    EXPECT_EQ(scenario.tracks.size(), 1u);
}

TEST(ScenarioFile, TakesTextsThatAreNotAsciiInQuotesAndComments) {
    // Non-ASCII text inside basic, literal and multi-line strings and in comments is accepted,
    // including a multi-line string that opens with a line-ending backslash.
    const Scenario scenario = ParseScenario("# caf\u00e9\nname = \"Stra\u00dfenbahn \u00e9t\u00e9\"\n"
                                            "description = 'Trambahn \u041c\u043e\u0441\u043a\u0432\u0430' # \u00e9\n"
                                            "ini = \"\"\"\\\n  Train.Seat = 1 # \u00fc\n\"\"\"\n"
                                            "[[tracks]]\nname = \"\u00e9\"\npoints = [[0, 0], [9, 0]]\n"
                                            "[[trains]]\ntrack = \"\u00e9\"\ncars = [\"tram\"]\n",
                                            "test");
    EXPECT_EQ(scenario.name, "Stra\u00dfenbahn \u00e9t\u00e9");
    // A track name that is not ASCII still links the train to its track.
    EXPECT_EQ(scenario.trains.at(0).trackName, "\u00e9");
}

// The runner checks the frame time itself, so a scenario changed in code after parsing cannot get
// past that check.
TEST(ScenarioRun, RefusesFrameTimesThatWouldHoldTheClockStill) {
    // A scenario made in code, not read from a file, is checked too: a frame time of 0
    // once played 10 million frames without a word.
    for (const float frameTime : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        Scenario scenario = ParseScenario(Text("", ""), "test");
        scenario.frameTime = frameTime;
        Simulation simulation;
        EXPECT_THROW(ScenarioRunner runner(scenario, simulation), std::invalid_argument) << frameTime;
        // Restored to a valid value, so the second check can only be tripped by the override
        // carrying the bad value.
        scenario.frameTime = 0.1f;
        scenario.frameTimeOverrides.push_back({2, 1, frameTime});
        EXPECT_THROW(ScenarioRunner runner(scenario, simulation), std::invalid_argument) << frameTime;
        // Inside the loop, because each pass builds its own simulation and runners.
        hook::Reset();
    }
}

TEST(ScenarioFile, ReadsTheWholeWorld) {
    // The ini text goes at the top level, before Base, and the remaining tables come after it.
    const Scenario scenario = ParseScenario(Text("ini = \"Trains.EnterDelay = 0\\n\"\n", R"(
[player]
position = [5, 6]
heading = 90
[[walls]]
from = [0, 10]
to = [100, 10]
[[input]]
control = 71
at = 1.5
hold = 0.5
[[input]]
control = "leave"
at = 3
[[frame_time_overrides]]
frame = 5
frames = 2
value = 0.5
)"),
                                              "test");
    ASSERT_EQ(scenario.trains.size(), 1u);
    // The train names no track, so it is placed on the first one, "line".
    EXPECT_EQ(scenario.trains[0].trackName, "line") << "the first track by default";
    EXPECT_EQ(scenario.trains[0].train.cars[0].model, FreightLocomotiveModel);
    // The file gives only x and y, and the loader puts the player at z = 1.
    EXPECT_EQ(scenario.playerPosition, (Vec3{5, 6, 1})) << "a ped stands 1 m above the ground";
    ASSERT_EQ(scenario.inputs.size(), 2u);
    // The control written as "leave" is resolved to its number, 75.
    EXPECT_EQ(scenario.inputs[1].control, 75);
    EXPECT_EQ(*scenario.ini, "Trains.EnterDelay = 0\n");
    EXPECT_EQ(scenario.frameTimeOverrides[0].frames, 2u);
}

// The file's five expectations cover at, within and during, each held and missed; the sixth, added
// in code, lies after the end of the 4 s run.
TEST(ScenarioRun, JudgesEachKindOfExpectation) {
    const Played played = Play(R"(
[[expect]]
name = "cruising by then"
at = 3.0
train = "goods"
speed_min = 2.99
speed_max = 3.01
[[expect]]
name = "too early"
at = 0.5
train = "goods"
speed_min = 2.99
[[expect]]
name = "reaches it in the window"
within = [1.5, 3.5]
train = "goods"
speed_min = 2.99
[[expect]]
name = "never this fast"
within = [0.0, 4.0]
train = "goods"
speed_min = 3.5
[[expect]]
name = "on foot throughout"
during = [0.0, 4.0]
player_vehicle = "none"
)",
                                 [](Scenario& scenario) {
                                     // A file may not ask after its end; a scenario made in code still can.
                                     Expectation late;
                                     late.name = "after the end";
                                     // Both ends at 9.0 s is a single moment, five seconds after
                                     // the run ends, so it can only be judged as not reached.
                                     late.from = late.to = 9.0;
                                     late.vehicleCount = 2;
                                     scenario.expectations.push_back(late);
                                 });
    const auto& results = played.report.results;
    // Five expectations from the file plus the one added in code.
    ASSERT_EQ(results.size(), 6u);
    EXPECT_TRUE(results[0].met) << results[0].detail;
    // A speed of at least 2.99 m/s is not reached at 0.5 s.
    EXPECT_FALSE(results[1].met);
    // A bound left open is not printed as a number.
    EXPECT_EQ(results[1].detail.rfind("goods runs at ", 0), 0u) << results[1].detail;
    EXPECT_NE(results[1].detail.find(" m/s, not at least 2.99 at 0.50 s"), std::string::npos) << results[1].detail;
    EXPECT_TRUE(results[2].met) << results[2].detail;
    // A minimum of 3.5 m/s lies above the 3 m/s cruise speed, so no moment in the window meets it.
    EXPECT_FALSE(results[3].met);
    EXPECT_TRUE(results[4].met) << results[4].detail;
    EXPECT_FALSE(results[5].met);
    // The expectation after the end fails because the run ended before its time.
    EXPECT_NE(results[5].detail.find("the run ended"), std::string::npos) << results[5].detail;
    // Results 1, 3 and 5 fail, which makes three failures.
    EXPECT_EQ(played.report.Failures(), 3);
}

TEST(ScenarioRun, JudgesTheCruiseSpeedAndThePlayersDistanceToATrain) {
    // The train stands 100 m along a track on the x axis and the player at y = 30, so the distance
    // between them is about 30 m; the first expectation's bounds of 29.9 to 30.1 rest on that.
    const Played played = Play(R"(
[player]
position = [100, 30]
[[expect]]
at = 0.5
train = "goods"
cruise_min = 3.0
cruise_max = 3.0
player_distance_min = 29.9
player_distance_max = 30.1
[[expect]]
at = 0.5
train = "goods"
player_distance_max = 20.0
)");
    ASSERT_EQ(played.report.results.size(), 2u);
    EXPECT_TRUE(played.report.results[0].met) << played.report.results[0].detail;
    EXPECT_FALSE(played.report.results[1].met);
    // The failure prints the measured distance first, then the bound it broke; a bound left unset
    // is not printed.
    EXPECT_EQ(played.report.results[1].detail.rfind("the player's distance to goods is 30.0", 0), 0u)
        << played.report.results[1].detail;
    EXPECT_NE(played.report.results[1].detail.find(", not at most 20.000"), std::string::npos)
        << played.report.results[1].detail;
}

// A gauge as the plug-in draws it: background, then its fill from the left edge.
void DrawGauge(World& world, float y, float fill, int green) {
    // The background: 0.1 wide centred at x = 0.5, so its left edge lies at 0.45, drawn white at
    // alpha 63.
    world.Frame().rects.push_back({0.5f, y, 0.1f, 0.005f, {255, 255, 255, 63}});
    // The fill's width is 0.1 × fill and its centre is 0.45 plus half that width, so its left edge
    // stays at 0.45. With fill 0.25 the width is 0.025 and the centre 0.4625; green 127 makes it
    // red, 255 white.
    world.Frame().rects.push_back({0.45f + 0.1f * fill / 2.0f, y, 0.1f * fill, 0.005f, {255, green, green, 255}});
}

TEST(ScreenBars, AreReadFromTheirTwoRectanglesAndJudgedByLineColourAndFill) {
    World world;
    // A rectangle with no partner is not read as a bar, so two bars are expected from five
    // rectangles.
    world.Frame().rects.push_back({0.2f, 0.3f, 0.05f, 0.005f, {255, 0, 0, 255}});  // a lone rectangle
    DrawGauge(world, 0.99f, 0.25f, 127);
    DrawGauge(world, 0.951f, 1.0f, 255);
    const std::vector<ScreenBar> bars = BarsOnScreen(world.Frame());
    ASSERT_EQ(bars.size(), 2u);
    // The bar at y = 0.99 with the red fill is the one this test expects to be named the
    // derailment bar; its fill comes from the ratio of the two widths.
    EXPECT_EQ(DescribeBar(bars[0]), "derailment bar");
    EXPECT_NEAR(bars[0].fill, 0.25f, 1e-6);
    EXPECT_EQ(DescribeBar(bars[1]), "doors bar");

    Expectation expectation;
    expectation.barAt = 0.99f;
    expectation.barColour = "red";
    expectation.barFillMin = 0.2;
    expectation.barFillMax = 0.3;
    // Mismatch returns no text when the expectation holds: the line, the colour and the 0.25 fill
    // inside 0.2 to 0.3 all match.
    EXPECT_FALSE(Mismatch(expectation, world));
    expectation.barColour = "white";
    // The same bar's fill is red, not white, so the expectation fails.
    EXPECT_TRUE(Mismatch(expectation, world));
    expectation.barColour = "red";
    expectation.barFillMin = 0.5;
    expectation.barFillMax = 0.6;
    // With both bounds set, the detail gives the range; with only the minimum set, the next check
    // expects "not at least" instead.
    EXPECT_EQ(Mismatch(expectation, world).value_or("held"), "the derailment bar's fill is 0.250, outside 0.500..0.600");
    expectation.barFillMax.reset();
    EXPECT_EQ(Mismatch(expectation, world).value_or("held"), "the derailment bar's fill is 0.250, not at least 0.500");
    // Reset so that only noBarAt is checked next.
    expectation = Expectation{};
    expectation.noBarAt = 0.951f;
    ASSERT_TRUE(Mismatch(expectation, world));
    // A bar drawn at y = 0.951 breaks noBarAt there, and the detail names its kind.
    EXPECT_EQ(*Mismatch(expectation, world), "a doors bar is drawn");
    expectation.noBarAt = 0.044f;
    // Nothing is drawn at 0.044, so the expectation holds.
    EXPECT_FALSE(Mismatch(expectation, world));
}

TEST(Strangers, AreCountedByTheTraceAndTheExpectationAndNamedInTheTimeline) {
    // Adds a mission train, "special", beside the ambient "goods" of the base world. The three
    // expectations allow no stranger at 0 s and at 1 s, and one at 2 s.
    Scenario scenario = ParseScenario(Text("", R"(
[[trains]]
name = "special"
position = 500.0
cars = ["tram"]
mission = true
[[expect]]
at = 0.0
strangers_max = 0
[[expect]]
at = 1.0
strangers_max = 0
[[expect]]
at = 2.0
strangers_max = 1
)"), "test");
    ASSERT_EQ(scenario.trains.size(), 2u);
    // "goods" from Base sets no mission key, so the test expects it to be ambient.
    EXPECT_FALSE(scenario.trains[0].train.mission) << "a train is ambient unless it says otherwise";
    EXPECT_TRUE(scenario.trains[1].train.mission);
    ASSERT_EQ(scenario.expectations[0].strangersMax, 0);

    // Someone asks who sits in the empty seats once the first second has passed.
    Simulation simulation;
    ScenarioRunner runner(scenario, simulation);
    std::ostringstream trace, timeline;
    RunOutputs outputs;
    outputs.trace = &trace;
    outputs.timeline = &timeline;
    World& world = simulation.world();
    // Called as the run advances with the seconds played. Once 1 s has passed and no stranger
    // exists yet, it asks about the passenger seat of each train's lead car. The empty check stops
    // it from asking again on later calls.
    outputs.progress = [&world](double played, double) {
        if (played < 1.0 || !world.Strangers().empty()) return;
        for (const Train& train : world.Trains()) world.AskWhoSitsIn(train.cars[0], PassengerSeat);
    };
    const ScenarioReport report = runner.Run(outputs);
    hook::Reset();
    // Both lead cars are asked about, but only one stranger appears, in the ambient train.
    ASSERT_EQ(world.Strangers().size(), 1u) << "only the ambient train's empty seat gets a stranger";
    EXPECT_TRUE(report.results[0].met) << report.results[0].detail;
    EXPECT_FALSE(report.results[1].met);
    // The stranger already exists when the 1.00 s expectation is judged, so the count of 1 breaks
    // the maximum of 0.
    EXPECT_EQ(report.results[1].detail, "1 strangers so far, more than 0 at 1.00 s");
    EXPECT_TRUE(report.results[2].met) << report.results[2].detail;
    EXPECT_NE(timeline.str().find("A STRANGER, stranger 1, appears in goods car 0, right seat"), std::string::npos)
        << timeline.str();
    std::istringstream lines(trace.str());
    std::vector<int> strangers;
    for (std::string line; std::getline(lines, line);) strangers.push_back(nlohmann::json::parse(line)["strangers"]);
    // A 4 s run at 0.1 s a frame writes 40 lines, each carrying the stranger count.
    ASSERT_EQ(strangers.size(), 40u);
    EXPECT_EQ(strangers.front(), 0);
    EXPECT_EQ(strangers.back(), 1);
}

// Vanishing at 1.0 s and being judged at 1.0 s as having no vehicles shows that an event is
// applied before an expectation at the same time is judged. At 0.9 s both cars of "goods" still
// count.
TEST(ScenarioRun, EventsChangeTheWorldAtTheirTime) {
    const Played played = Play(R"(
[[events]]
at = 1.0
action = "train_vanishes"
train = "goods"
[[events]]
at = 2.0
action = "player_dies"
[[expect]]
at = 0.9
vehicle_count = 2
[[expect]]
at = 1.0
vehicle_count = 0
[[expect]]
at = 2.0
player_dead = true
)");
    // Every expectation must hold; the message names it and gives its detail.
    for (const ExpectationResult& result : played.report.results) EXPECT_TRUE(result.met) << result.name << ": " << result.detail;
    EXPECT_NE(played.timeline.find("train goods is gone"), std::string::npos) << played.timeline;
    EXPECT_NE(played.timeline.find("the player dies"), std::string::npos);
}

TEST(ScenarioRun, AnInputIsHeldForItsTimeAndAtLeastOneFrame) {
    const Played played = Play(R"(
[[input]]
control = "throttle"
at = 1.0
hold = 0.3
[[input]]
control = "horn"
at = 2.0
)");
    // Keys by their default key; a press let go within 0.2 s is told on one line.
    EXPECT_NE(played.timeline.find("1.00 s  W (71) pressed"), std::string::npos) << played.timeline;
    // A hold of 0.3 s from 1.0 s is released at 1.30 s, and the release line gives the time held.
    EXPECT_NE(played.timeline.find("1.30 s  W (71) released after 0.30 s"), std::string::npos) << played.timeline;
    // The horn gives no hold, yet it is held for one frame, 0.10 s at this frame time. Since that
    // is under 0.2 s, it is told on one line.
    EXPECT_NE(played.timeline.find("2.00 s  E (86), a short press of 0.10 s"), std::string::npos) << played.timeline;
    // Because of the one-line form, the short press has no separate release line.
    EXPECT_EQ(played.timeline.find("E (86) released"), std::string::npos) << played.timeline;
}

TEST(ScenarioRun, WritesOneJsonLinePerFrameWithWhatTheGameObserved) {
    const Played played = Play(R"(
[[frame_time_overrides]]
frame = 3
frames = 2
value = 0.5
)");
    // Each line is parsed as its own JSON document.
    std::istringstream lines(played.trace);
    std::string line;
    int count = 0;
    std::uint64_t lastTime = 0;
    while (std::getline(lines, line)) {
        const auto frame = nlohmann::json::parse(line);
        EXPECT_EQ(frame["frame"], count);
        // The override covers frames 3 and 4, two frames from frame 3.
        if (count == 3 || count == 4) {
            EXPECT_EQ(frame["frame_time"], 0.5);
        }
        if (count == 4 || count == 5) {
            // time_ms of frames 4 and 5 is 500 ms past the frame before, so a frame's time_ms
            // includes the time of the frames before it but not its own.
            EXPECT_EQ(frame["time_ms"], lastTime + 500) << "a long frame moves the clock by its time";
        }
        lastTime = frame["time_ms"];
        for (const char* field : {"player", "trains", "vehicles", "texts", "rects", "camera_shake", "explosions",
                                  "native_calls"}) {
            EXPECT_TRUE(frame.contains(field)) << field;
        }
        EXPECT_EQ(frame["trains"][0]["name"], "goods");
        // The two cars of "goods" are the two vehicles.
        EXPECT_EQ(frame["vehicles"].size(), 2u);
        ++count;
    }
    // 3 × 0.1 s plus 2 × 0.5 s makes 1.3 s; the remaining 2.7 s at 0.1 s is 27 frames, so 32
    // frames in all.
    EXPECT_EQ(count, 32) << "4 s: three frames of 0.1 s, two of 0.5 s, then 0.1 s a frame";
    EXPECT_EQ(played.report.frames, 32u);
}

}  // namespace
}  // namespace sim
