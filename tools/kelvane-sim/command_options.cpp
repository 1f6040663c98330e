/*
 * Wraps CLI11 option declarations for a command. Each method adds an option to command_ and
 * attaches a validator built from a problem function, which returns an empty string when a value
 * will do and a reason when it will not. It then sets the placeholder shown in help. The method
 * returns a CommandOption, on which Required or OnlyInTheLinuxTool can be chained. Check and
 * NoPlaceForWords only store their argument in the object.
 */
#include "command_options.h"

#include <CLI/CLI.hpp>

#include "linux_tool.h"
#include "option_values.h"

namespace kelvane_sim {

namespace {

// Each check says in words why a value will not do, and nothing when it will.
CLI::Validator Checked(std::function<std::string(const std::string&)> problem, const std::string& placeholder) {
    // CLI11 treats an empty result as valid. The problem function takes the value by const
    // reference, so validation never changes what is stored.
    return CLI::Validator([problem](std::string& value) { return problem(value); }, placeholder);
}

CLI::Validator ExistingFileCheck() { return Checked(ExistingFileProblem, "FILE"); }

}  // namespace

CommandOption& CommandOption::Required() {
    option_->required();
    return *this;
}

CommandOption& CommandOption::OnlyInTheLinuxTool() {
    // In CLI11 an empty group hides the option from help. Outside the Linux tool the option is
    // still accepted but no longer listed.
    if (!LinuxTool) option_->group("");
    return *this;
}

CommandOption CommandOptions::ExistingFile(const std::string& name, std::filesystem::path& file,
                                           const std::string& description) {
    CLI::Option* option = command_->add_option(name, file, description);
    // The plain-path and optional-path overloads share the same check and placeholder.
    return CommandOption(option->check(ExistingFileCheck())->option_text("FILE"));
}

CommandOption CommandOptions::ExistingFile(const std::string& name, std::optional<std::filesystem::path>& file,
                                           const std::string& description) {
    CLI::Option* option = command_->add_option(name, file, description);
    return CommandOption(option->check(ExistingFileCheck())->option_text("FILE"));
}

CommandOption CommandOptions::FileOrFolder(const std::string& name, std::filesystem::path& path,
                                           const std::string& description) {
    // This option gets no check, so any path is accepted, whether it exists or not.
    return CommandOption(command_->add_option(name, path, description)->option_text("FILE|DIR"));
}

CommandOption CommandOptions::OutputFile(const std::string& name, std::optional<std::filesystem::path>& file,
                                         const std::string& description, StandardOutput standardOutput) {
    const bool allowed = standardOutput == StandardOutput::Allowed;
    const auto problem = [allowed](const std::string& path) -> std::string {
        // "-" is decided here, before OutputFileProblem sees it. Allowed means an empty result
        // (valid); refused means the message.
        if (path != "-") return OutputFileProblem(path);
        return allowed ? std::string() : "this command writes it into a file; - (standard output) is not one";
    };
    CLI::Option* option = command_->add_option(name, file, description);
    return CommandOption(option->check(Checked(problem, "FILE"))->option_text("FILE"));
}

CommandOption CommandOptions::Folder(const std::string& name, std::optional<std::filesystem::path>& folder,
                                     const std::string& description) {
    // Unlike FolderToWrite, this option gets no check.
    return CommandOption(command_->add_option(name, folder, description)->option_text("DIR"));
}

CommandOption CommandOptions::FolderToWrite(const std::string& name, std::optional<std::filesystem::path>& folder,
                                            const std::string& description) {
    const auto problem = [](const std::string& path) { return FolderProblem(path); };
    CLI::Option* option = command_->add_option(name, folder, description);
    return CommandOption(option->check(Checked(problem, "DIR"))->option_text("DIR"));
}

CommandOption CommandOptions::WholeNumber(const std::string& name, int& number, std::uint64_t least, std::uint64_t most,
                                          const std::string& placeholder, const std::string& description) {
    // The range is checked on the text before CLI11 converts it. The check's description is always
    // "N", while help shows the caller's placeholder.
    const auto problem = [least, most](const std::string& text) { return WholeNumberProblem(text, least, most); };
    CLI::Option* option = command_->add_option(name, number, description);
    return CommandOption(option->check(Checked(problem, "N"))->option_text(placeholder));
}

CommandOption CommandOptions::WholeNumber(const std::string& name, std::uint64_t& number, std::uint64_t least,
                                          std::uint64_t most, const std::string& placeholder,
                                          const std::string& description) {
    const auto problem = [least, most](const std::string& text) { return WholeNumberProblem(text, least, most); };
    CLI::Option* option = command_->add_option(name, number, description);
    return CommandOption(option->check(Checked(problem, "N"))->option_text(placeholder));
}

CommandOption CommandOptions::Decimal(const std::string& name, double& number, double least, double most,
                                      const std::string& unit, const std::string& placeholder,
                                      const std::string& description) {
    // The unit is captured so that the message can name it, for example "seconds" for --min-time.
    const auto problem = [least, most, unit](const std::string& text) {
        return DecimalProblem(text, least, most, unit);
    };
    CLI::Option* option = command_->add_option(name, number, description);
    return CommandOption(option->check(Checked(problem, "NUMBER"))->option_text(placeholder));
}

CommandOption CommandOptions::AddChoice(const std::string& name, const std::vector<std::string>& words,
                                        std::function<void(std::size_t)> choose, const std::string& description) {
    std::string listed, shown;
    // Example: the words {"x", "y"} give "x, y" for error messages and "x|y" for help.
    for (const std::string& word : words) {
        listed += (listed.empty() ? "" : ", ") + word;
        shown += (shown.empty() ? "" : "|") + word;
    }
    const auto problem = [words, listed](const std::string& value) -> std::string {
        for (const std::string& word : words) {
            if (value == word) return {};
        }
        return "'" + value + "' is none of " + listed;
    };
    // This runs only after the check has accepted the value, so some index always matches. If a
    // word were listed twice, choose would be called for each copy.
    const auto chosen = [words, choose](const std::string& value) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (value == words[i]) choose(i);
        }
    };
    CLI::Option* option = command_->add_option_function<std::string>(name, chosen, description);
    return CommandOption(option->check(Checked(problem, shown))->option_text(shown));
}

void CommandOptions::Flag(const std::string& name, bool& flag, const std::string& description) {
    command_->add_flag(name, flag, description);
}

// CLI11 keeps one footer, so a second call replaces the first example.
void CommandOptions::Example(const std::string& commandLine) { command_->footer("Example: " + commandLine + "\n"); }

void CommandOptions::Check(std::function<std::string()> problem) { checks_.push_back(std::move(problem)); }

void CommandOptions::NoPlaceForWords(const std::string& why) { noPlaceForWords_ = why; }

}  // namespace kelvane_sim
