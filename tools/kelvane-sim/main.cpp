// kelvane-sim: plays the plug-in against the stand-in hook and world, headless.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <iostream>
#include <utility>
#include <vector>

#include "commands.h"
#include "option_values.h"
#include "plugin_module.h"
#include "text/nearest_word.h"

namespace {

// Numbers within bounds, said in words when they are not; never wrapped round.
CLI::Validator WholeNumber(std::uint64_t least, std::uint64_t most) {
    return CLI::Validator(
        [=](std::string& text) { return kelvane_sim::WholeNumberProblem(text, least, most); }, "N");
}
CLI::Validator Decimal(double least, double most, const std::string& unit) {
    return CLI::Validator(
        [=](std::string& text) { return kelvane_sim::DecimalProblem(text, least, most, unit); }, "NUMBER");
}

// A file the tool will write, and a folder it will make: known before anything runs.
const CLI::Validator WritableFile(
    [](std::string& path) { return path == "-" ? std::string() : kelvane_sim::OutputFileProblem(path); }, "FILE");
const CLI::Validator WritableFileNotStandardOutput(
    [](std::string& path) {
        return path == "-" ? "this command writes it into a file; - (standard output) is not one"
                           : kelvane_sim::OutputFileProblem(path);
    },
    "FILE");
const CLI::Validator UsableFolder([](std::string& path) { return kelvane_sim::FolderProblem(path); }, "DIR");

// The Windows tool's help offers only what it can run: what only the Linux tool has is
// hidden there (and refused, in one wording, if asked for all the same).
template <typename Item>
Item* LinuxToolOnlyItem(Item* item) {
    return kelvane_sim::HasLinuxOnlyCommands() ? item : item->group("");
}

void AddScenarioOptions(CLI::App& command, kelvane_sim::ScenarioOptions& options) {
    using kelvane_sim::ProgressStyle;
    command.add_option("--game-dir", options.gameDir, "Game folder to run in (default: a fresh temporary folder)")
        ->option_text("DIR");
    command
        .add_option("--trace", options.trace,
                    "Write one JSON line per frame to this file (- for standard output) instead of the timeline")
        ->check(WritableFile)
        ->option_text("FILE");
    LinuxToolOnlyItem(
        command.add_option("--out", options.out, "Also write hud.png, ride.png and map.png into this folder (Linux tool only)"))
        ->check(UsableFolder)
        ->option_text("DIR");
    const std::map<std::string, ProgressStyle> styles = {{"auto", ProgressStyle::Automatic},
                                                         {"bar", ProgressStyle::Bar},
                                                         {"lines", ProgressStyle::Lines},
                                                         {"none", ProgressStyle::None}};
    command
        .add_option("--progress", options.progress,
                    "Progress on standard error: auto (a bar on a terminal, a line every 10 % elsewhere, none "
                    "when the trace goes to standard output), bar, lines or none")
        ->transform(CLI::Validator(
            [styles](std::string& value) -> std::string {
                const auto style = styles.find(value);
                if (style == styles.end()) return "'" + value + "' is none of auto, bar, lines, none";
                value = std::to_string(static_cast<int>(style->second));
                return {};
            },
            "auto|bar|lines|none"))
        ->option_text("auto|bar|lines|none");
}

// Whether two paths name one file, existing or not ("-" names standard output).
bool SameFile(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (!a || !b || *a == "-" || *b == "-") return false;
    std::error_code error;
    const std::filesystem::path first = std::filesystem::weakly_canonical(*a, error);
    const std::filesystem::path second = std::filesystem::weakly_canonical(*b, error);
    return !error && first == second;
}

// Why a command's outputs may not be written: one names the scenario it plays (which it
// would replace), or two name one file. Empty when they may.
std::string OutputClash(const std::optional<std::filesystem::path>& scenario,
                        const std::vector<std::pair<std::string, std::optional<std::filesystem::path>>>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, file] = outputs[i];
        if (SameFile(file, scenario)) return option + ": " + file->string() + " is the scenario being played; name another file";
        for (std::size_t j = 0; j < i; ++j) {
            if (SameFile(file, outputs[j].second)) return outputs[j].first + " and " + option + " name one file: " + file->string();
        }
    }
    return {};
}

// An existing file, said plainly when it is not.
const CLI::Validator ExistingFile(
    [](std::string& path) -> std::string {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) return "no such file: " + path;
        if (std::filesystem::is_directory(status)) return path + " is a folder, not a file";
        return {};
    },
    "FILE");

// "unknown command 'rn' (did you mean 'run'?)", with the commands there are.
std::string UnknownCommand(const CLI::App& app, const std::string& word) {
    std::vector<std::string> commands;
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); })) {
        commands.push_back(command->get_name());
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    std::string message = "unknown command '" + word + "'";
    if (const auto nearest = sim::NearestWord(word, commands)) message += " (did you mean '" + *nearest + "'?)";
    return message + "; the commands are " + names;
}

// The command that was being parsed: the last one named, or the tool itself.
const CLI::App& CommandParsed(const CLI::App& app) {
    const auto parsed = app.get_subcommands();
    return parsed.empty() ? app : *parsed.back();
}

// "unknown option '--progres' (did you mean '--progress'?)"; before any command, the
// commands that have it.
std::string UnknownOption(const CLI::App& app, const CLI::App& command, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    std::vector<std::string> options;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& longName : option->get_lnames()) options.push_back("--" + longName);
    }
    std::string message = "unknown option '" + name + "'";
    if (const auto nearest = sim::NearestWord(name, options)) return message + " (did you mean '" + *nearest + "'?)";
    if (&command != &app) return message;
    std::vector<std::string> owners;
    for (const CLI::App* other : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (other->get_option_no_throw(name) != nullptr) owners.push_back(other->get_name());
    }
    if (owners.empty()) return message;
    std::string list;
    for (const std::string& owner : owners) list += (list.empty() ? "" : ", ") + owner;
    return message + " before a command; " + list + " " + (owners.size() > 1 ? "have" : "has") +
           " it, after the command: kelvane-sim " + owners.front() + " " + name + " ...";
}

// Words the command line has no place for, in the order they were given.
std::string UnexpectedWords(const CLI::App& app) {
    const CLI::App& command = CommandParsed(app);
    const std::vector<std::string> words = app.remaining(true);
    for (const std::string& word : words) {
        if (word.size() > 1 && word[0] == '-') return UnknownOption(app, command, word);
    }
    const std::string first = words.empty() ? std::string() : words.front();
    if (command.get_name() == "ride") {
        return "'" + first + "' was not expected: ride plays the built-in default ride and takes no file; " +
               "kelvane-sim run FILE plays a scenario file";
    }
    const std::vector<const CLI::Option*> positionals =
        command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    if (positionals.empty()) {
        const std::string name = &command == &app ? std::string("kelvane-sim") : command.get_name();
        return "'" + first + "' was not expected: " + name + " takes options only";
    }
    return "'" + first + "' was not expected: " + command.get_name() + " takes one " +
           positionals.front()->get_option_text();
}

// CLI11's words made plain: "--trace: 1 required TEXT missing" names what to give.
std::string Reworded(const CLI::App& app, const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return UnexpectedWords(app);
    const std::string what = error.what();
    const std::string missing = ": 1 required ";
    const std::size_t at = what.find(missing);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && at != std::string::npos) {
        const std::string name = what.substr(0, at);
        if (const CLI::Option* option = CommandParsed(app).get_option_no_throw(name)) {
            return name + " needs a value: " + name + " " + option->get_option_text();
        }
    }
    return what;
}

// A usage error as one line: what is wrong, and where to read how it goes.
int UsageError(const CLI::App& app, const std::string& what) {
    std::string command = "kelvane-sim";
    for (const CLI::App* parsed : app.get_subcommands()) command += " " + parsed->get_name();
    std::string line = what;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cerr << command << ": " << line << " (see " << command << " --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Named as a person types it, whatever path started it.
    CLI::App app{"kelvane-sim: runs the Kelvane plug-in on a stand-in script hook and game world", "kelvane-sim"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("kelvane-sim ") + KELVANE_VERSION, "Print the version and exit");
    const bool linuxOnly = kelvane_sim::HasLinuxOnlyCommands();
    app.footer(
        std::string("Examples:\n"
                    "  kelvane-sim                                  play the default ride and show its timeline\n"
                    "  kelvane-sim run scenarios/freight_ride.toml  play a scenario file and check its expectations\n") +
        (linuxOnly ? "  kelvane-sim play                             drive the default ride's world from a browser\n" : "") +
        "  kelvane-sim config                           print the 25 settings the plug-in starts with here\n"
        "  kelvane-sim lint Kelvane.ini                 say what the plug-in does with each line\n" +
        (linuxOnly ? "  kelvane-sim curves --out pictures            how trains accelerate, brake and derail\n"
                     "  kelvane-sim soak --frames 100000 --seed 1    random play with faults, checked every frame\n"
                     "  kelvane-sim bench --json bench.json          the plug-in's CPU time per frame\n"
                   : "  kelvane-sim curves                           how trains accelerate, brake and derail\n") +
        "Exit status: 0 done, 1 an expectation, a check or a lint finding failed, 2 a usage or file error.\n");
    // Paths such as /home/me/ride.toml are arguments, not Windows-style "/option"s.
    app.allow_windows_style_options(false);

    kelvane_sim::ScenarioOptions ride;
    CLI::App* rideCommand = app.add_subcommand("ride", "Play the built-in default ride and show its timeline (the default)");
    AddScenarioOptions(*rideCommand, ride);
    rideCommand->footer(linuxOnly ? "Example: kelvane-sim ride --out pictures   (the timeline, and hud.png, ride.png, map.png)\n"
                                  : "Example: kelvane-sim ride   (the timeline and the outcome of the expectations)\n");

    kelvane_sim::ScenarioOptions run;
    std::filesystem::path scenario;
    CLI::App* runCommand = app.add_subcommand("run", "Play a scenario file and check its expectations");
    runCommand->add_option("scenario", scenario, "Scenario file (TOML)")
        ->required()
        ->check(ExistingFile)
        ->option_text("FILE");
    AddScenarioOptions(*runCommand, run);
    runCommand->footer("Example: kelvane-sim run scenarios/freight_ride.toml --trace ride.jsonl\n");

    app.add_subcommand("config",
                       "Start the plug-in in the current folder and print its 25 effective settings (the start leaves "
                       "Kelvane.log there)")
        ->footer("Example: kelvane-sim config   (in the game folder: writes Kelvane.ini there if it is missing, and "
                 "Kelvane.log)\n");

    std::filesystem::path lintFile = "Kelvane.ini";
    bool lintJson = false;
    CLI::App* lintCommand =
        app.add_subcommand("lint", "Say what the plug-in does with every line of a Kelvane.ini, without changing it");
    lintCommand
        ->add_option("path", lintFile,
                     "The INI file, or the game folder that holds it (default: Kelvane.ini in the current folder)")
        ->option_text("FILE|DIR");
    lintCommand->add_flag("--json", lintJson, "Give the report as JSON");
    lintCommand->footer("Example: kelvane-sim lint \"$GAME/Kelvane.ini\" --json\n");

    std::filesystem::path curvesFile = "Kelvane.ini";
    std::optional<std::filesystem::path> curvesOut;
    CLI::App* curvesCommand =
        app.add_subcommand("curves", "Show how trains accelerate, brake and derail under a Kelvane.ini's settings");
    curvesCommand
        ->add_option("path", curvesFile,
                     "The INI file, or the game folder that holds it (default: Kelvane.ini in the current folder)")
        ->option_text("FILE|DIR");
    LinuxToolOnlyItem(curvesCommand->add_option("--out", curvesOut, "Also write curves.png into this folder (Linux tool only)"))
        ->option_text("DIR");
    curvesCommand->footer(linuxOnly ? "Example: kelvane-sim curves Kelvane.ini --out pictures\n"
                                    : "Example: kelvane-sim curves Kelvane.ini\n");

    kelvane_sim::PlayOptions play;
    CLI::App* playCommand = LinuxToolOnlyItem(app.add_subcommand(
        "play", "Play a scenario's world in real time and drive it from a browser page (Linux tool only)"));
    playCommand->add_option("scenario", play.scenario, "Scenario file (TOML; default: the default ride's world)")
        ->check(ExistingFile)
        ->option_text("FILE");
    playCommand->add_option("--port", play.port, "Port on 127.0.0.1, from 1 to 65535 (default: a free one)")
        ->check(WholeNumber(1, 65535))
        ->option_text("PORT");
    playCommand->add_option("--game-dir", play.gameDir, "Game folder to run in (default: a fresh temporary folder)")
        ->option_text("DIR");
    playCommand->footer("Example: kelvane-sim play scenarios/tram_ride.toml --port 8080   (then open the address it prints)\n");
    playCommand->add_option("--record", play.record,
                            "On stop, write the ride as a scenario file that kelvane-sim run replays frame for frame")
        ->check(WritableFileNotStandardOutput)
        ->option_text("FILE");
    bool replaceRecording = false;
    playCommand->add_flag("--force", replaceRecording, "Replace the --record file if it exists");
    playCommand->add_option("--trace", play.trace, "Write one JSON line per frame into this file, as run --trace does")
        ->check(WritableFileNotStandardOutput)
        ->option_text("FILE");

    kelvane_sim::SoakOptions soak;
    CLI::App* soakCommand = LinuxToolOnlyItem(
        app.add_subcommand("soak", "Random but reproducible play with faults, checking every frame (Linux only)"));
    soakCommand
        ->add_option("--frames", soak.frames,
                     "Frames to play, from 1 to " + std::to_string(kelvane_sim::SoakOptions::MostFrames) +
                         " (default: 100000)")
        ->check(WholeNumber(1, kelvane_sim::SoakOptions::MostFrames))
        ->option_text("N");
    soakCommand
        ->add_option("--seed", soak.seed,
                     "Seed of every random choice, from 0 to 18446744073709551615; the same seed replays the run "
                     "(default: 1)")
        ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()))
        ->option_text("N");
    soakCommand->add_option("--scenario", soak.scenario, "Scenario whose world to play in (default: the default ride)")
        ->check(ExistingFile)
        ->option_text("FILE");
    soakCommand
        ->add_option("--game-dir", soak.gameDir,
                     "Game folder to run in, whose Kelvane.ini the soak garbles and deletes "
                     "(default: a fresh temporary folder)")
        ->option_text("DIR");
    soakCommand->add_option("--trace", soak.trace, "Write one JSON line per frame to this file (- for standard output)")
        ->check(WritableFile)
        ->option_text("FILE");
    soakCommand->footer("Example: kelvane-sim soak --frames 100000 --seed 7   (the same seed replays the same run)\n");

    kelvane_sim::BenchOptions bench;
    CLI::App* benchCommand = LinuxToolOnlyItem(app.add_subcommand(
        "bench", "The plug-in's CPU time per frame in each phase, and the stand-in's speed (Linux only)"));
    benchCommand->add_option("--json", bench.json, "Also write the figures to this file as JSON")
        ->check(WritableFileNotStandardOutput)
        ->option_text("FILE");
    benchCommand
        ->add_option("--min-time", bench.minTime, "Seconds of each run of each benchmark, from 0.001 to 60 (default: 0.1)")
        ->check(Decimal(0.001, 60.0, "seconds"))
        ->option_text("SECONDS");
    benchCommand
        ->add_option("--repetitions", bench.repetitions,
                     "Runs of each benchmark, from 1 to 1000; the median is reported (default: 5)")
        ->check(WholeNumber(1, 1000))
        ->option_text("N");
    benchCommand->footer("Example: kelvane-sim bench --json bench.json --repetitions 9\n");

    // A first word that is no option must be a command; CLI11 would call it an extra argument.
    const auto isCommand = [&app](const std::string& word) {
        return !app.get_subcommands([&word](const CLI::App* command) { return command->get_name() == word; }).empty();
    };
    // "kelvane-sim help [COMMAND]", as many tools have it, is "kelvane-sim [COMMAND] --help".
    std::vector<char*> arguments(argv, argv + argc);
    char helpOption[] = "--help";
    if (arguments.size() > 1 && std::string(arguments[1]) == "help") {
        arguments.erase(arguments.begin() + 1);
        arguments.insert(arguments.begin() + (arguments.size() > 1 ? 2 : 1), helpOption);
    }
    if (arguments.size() > 1 && arguments[1][0] != '-' && !isCommand(arguments[1])) {
        return UsageError(app, UnknownCommand(app, arguments[1]));
    }
    try {
        app.parse(static_cast<int>(arguments.size()), arguments.data());
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        return UsageError(app, Reworded(app, error));
    }
    // Known before the ride: a recording never replaces a file unasked, and no output is
    // written over the scenario being played or over another output.
    if (app.got_subcommand("play") && play.record && std::filesystem::exists(*play.record) && !replaceRecording) {
        return UsageError(app, "--record: " + play.record->string() + " exists; add --force to replace it");
    }
    std::string clash;
    if (app.got_subcommand("run")) clash = OutputClash(scenario, {{"--trace", run.trace}});
    if (app.got_subcommand("soak")) clash = OutputClash(soak.scenario, {{"--trace", soak.trace}});
    if (app.got_subcommand("play")) clash = OutputClash(play.scenario, {{"--trace", play.trace}, {"--record", play.record}});
    if (!clash.empty()) return UsageError(app, clash);
    try {
        if (app.got_subcommand("config")) return kelvane_sim::RunConfigCommand();
        if (app.got_subcommand("lint")) return kelvane_sim::RunLintCommand(lintFile, lintJson, std::cout, std::cerr);
        if (app.got_subcommand("curves")) {
            return kelvane_sim::RunCurvesCommand(curvesFile, curvesOut, std::cout, std::cerr);
        }
        if (app.got_subcommand("run")) return kelvane_sim::RunScenarioCommand(scenario, run);
        if (app.got_subcommand("play")) return kelvane_sim::RunPlayCommand(play);

        if (app.got_subcommand("soak")) return kelvane_sim::RunSoakCommand(soak);
        if (app.got_subcommand("bench")) return kelvane_sim::RunBenchCommand(bench);
        return kelvane_sim::RunRideCommand(ride);
    } catch (const std::exception& error) {
        std::cerr << "kelvane-sim: " << error.what() << '\n';
        return 2;
    }
}
