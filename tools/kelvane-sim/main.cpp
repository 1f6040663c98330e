// kelvane-sim: plays the plug-in against the stand-in hook and world, headless. The
// commands are the rows of the command table (commands.h); this file reads the command
// line with them, says what is wrong with it in one line, and runs the command named.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "command_options.h"
#include "commands.h"
#include "text/nearest_word.h"

namespace {

using kelvane_sim::Command;
using kelvane_sim::CommandOptions;
using kelvane_sim::Commands;

// The row of the table of that name, if any.
const Command* FindCommand(const std::string& name) {
    for (const Command& command : Commands) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

// The examples of the tool's --help, one for each command this build has, and the exit statuses.
std::string Examples() {
    constexpr std::size_t ExampleWidth = 45;
    std::string text = "Examples:\n";
    for (const Command& command : Commands) {
        if (!command.inThisBuild) continue;
        std::string line = "  kelvane-sim";
        if (*command.example.arguments != '\0') line += std::string(" ") + command.example.arguments;
        line.resize(std::max(line.size(), ExampleWidth), ' ');
        text += line + "  " + command.example.shows + "\n";
    }
    return text + "Exit status: 0 done, 1 an expectation, a check or a lint finding failed, 2 a usage or file error.\n";
}

// "unknown command 'rn' (did you mean 'run'?)", with the commands this build has.
std::string UnknownCommand(const std::string& word) {
    std::vector<std::string> commands;
    std::string names;
    for (const Command& command : Commands) {
        if (!command.inThisBuild) continue;
        commands.emplace_back(command.name);
        names += (names.empty() ? "" : ", ") + std::string(command.name);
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
std::string UnexpectedWords(const CLI::App& app, const std::vector<CommandOptions>& options) {
    const CLI::App& command = CommandParsed(app);
    const std::vector<std::string> words = app.remaining(true);
    for (const std::string& word : words) {
        if (word.size() > 1 && word[0] == '-') return UnknownOption(app, command, word);
    }
    const std::string first = words.empty() ? std::string() : words.front();
    for (const CommandOptions& each : options) {
        if (&each.Command() == &command && each.WhyNoPlaceForWords()) {
            return "'" + first + "' was not expected: " + *each.WhyNoPlaceForWords();
        }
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
std::string Reworded(const CLI::App& app, const std::vector<CommandOptions>& options, const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return UnexpectedWords(app, options);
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
    app.footer(Examples());
    // Paths such as /home/me/ride.toml are arguments, not Windows-style "/option"s.
    app.allow_windows_style_options(false);

    // The commands this build has, each with the options its row adds.
    std::vector<CommandOptions> options;
    options.reserve(std::size(Commands));
    for (const Command& command : Commands) {
        if (!command.inThisBuild) continue;
        command.addOptions(options.emplace_back(*app.add_subcommand(command.name, command.summary)));
    }

    // "kelvane-sim help [COMMAND]", as many tools have it, is "kelvane-sim [COMMAND] --help".
    std::vector<char*> arguments(argv, argv + argc);
    char helpOption[] = "--help";
    if (arguments.size() > 1 && std::string(arguments[1]) == "help") {
        arguments.erase(arguments.begin() + 1);
        arguments.insert(arguments.begin() + (arguments.size() > 1 ? 2 : 1), helpOption);
    }
    // A first word that is no option must be a command; CLI11 would call it an extra argument.
    if (arguments.size() > 1 && arguments[1][0] != '-') {
        const Command* named = FindCommand(arguments[1]);
        if (named != nullptr && !named->inThisBuild) {
            std::cerr << "kelvane-sim: " << kelvane_sim::LinuxToolOnly(named->name) << '\n';
            return 2;
        }
        if (named == nullptr) return UsageError(app, UnknownCommand(arguments[1]));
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
        return UsageError(app, Reworded(app, options, error));
    }
    const CLI::App* parsed = app.get_subcommands().empty() ? nullptr : app.get_subcommands().front();
    for (const CommandOptions& each : options) {
        if (&each.Command() != parsed) continue;
        for (const auto& problem : each.Checks()) {
            if (const std::string why = problem(); !why.empty()) return UsageError(app, why);
        }
    }
    try {
        return (parsed != nullptr ? FindCommand(parsed->get_name()) : &Commands[0])->run();
    } catch (const std::exception& error) {
        std::cerr << "kelvane-sim: " << error.what() << '\n';
        return 2;
    }
}
