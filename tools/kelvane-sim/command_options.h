#pragma once
// The options of one command, as the function of its row in the command table adds them.
// Each kind of value comes with the check that keeps it sound and the placeholder that
// names it in the help (FILE, DIR, N), so that every number has bounds, every file the
// tool writes and folder it makes is checked before anything runs, and a refused value is
// said in words. CLI11 reads them, behind this interface, in command_options.cpp.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace kelvane_sim {

// An option as added, for what some options need besides.
class CommandOption {
public:
    explicit CommandOption(CLI::Option* option) : option_(option) {}
    // The command does not run without it.
    CommandOption& Required();
    // Left out of the Windows tool's help: what it asks for needs what only the Linux tool
    // has, and the command refuses it there in one wording (LinuxToolOnly).
    CommandOption& OnlyInTheLinuxTool();

private:
    CLI::Option* option_;
};

// Whether a file the command writes may be "-", standard output.
enum class StandardOutput { Allowed, Refused };

class CommandOptions {
public:
    explicit CommandOptions(CLI::App& command) : command_(&command) {}

    // A name that starts with "--" is an option; any other is the command's argument, which
    // is given without a name.

    // A file that must exist (FILE).
    CommandOption ExistingFile(const std::string& name, std::filesystem::path& file, const std::string& description);
    CommandOption ExistingFile(const std::string& name, std::optional<std::filesystem::path>& file,
                               const std::string& description);
    // A Kelvane.ini or the folder that holds it (FILE|DIR), which the command looks at.
    CommandOption FileOrFolder(const std::string& name, std::filesystem::path& path, const std::string& description);
    // A file the command writes (FILE), refused before anything runs when it could not be.
    CommandOption OutputFile(const std::string& name, std::optional<std::filesystem::path>& file,
                             const std::string& description, StandardOutput standardOutput);
    // A folder (DIR) that the command looks at and makes itself, such as the game folder.
    CommandOption Folder(const std::string& name, std::optional<std::filesystem::path>& folder,
                         const std::string& description);
    // A folder (DIR) that the command writes into, refused before anything runs when it is
    // not one and could not be made one.
    CommandOption FolderToWrite(const std::string& name, std::optional<std::filesystem::path>& folder,
                                const std::string& description);
    // Whole numbers from least to most, digits only, named by the placeholder ("N", "PORT").
    // An int takes bounds that an int holds.
    CommandOption WholeNumber(const std::string& name, int& number, std::uint64_t least, std::uint64_t most,
                              const std::string& placeholder, const std::string& description);
    CommandOption WholeNumber(const std::string& name, std::uint64_t& number, std::uint64_t least,
                              std::uint64_t most, const std::string& placeholder, const std::string& description);
    // A decimal number from least to most, in unit ("seconds").
    CommandOption Decimal(const std::string& name, double& number, double least, double most,
                          const std::string& unit, const std::string& placeholder, const std::string& description);
    // One of a few words, each giving a value; the help names them as "a|b|c".
    template <typename Value>
    CommandOption Choice(const std::string& name, Value& value,
                         const std::vector<std::pair<std::string, Value>>& choices, const std::string& description) {
        std::vector<std::string> words;
        for (const auto& choice : choices) words.push_back(choice.first);
        return AddChoice(name, words, [&value, choices](std::size_t index) { value = choices[index].second; },
                         description);
    }
    void Flag(const std::string& name, bool& flag, const std::string& description);

    // The example under the command's own help: "kelvane-sim lint Kelvane.ini --json".
    void Example(const std::string& commandLine);
    // Why the values given cannot be run together (one file named for two outputs), or
    // empty when they can; asked after the command line is read, before the command runs.
    void Check(std::function<std::string()> problem);
    // What the command says of a word on its command line that it has no place for, after
    // "'WORD' was not expected: ", instead of the words that say what it takes.
    void NoPlaceForWords(const std::string& why);

    CLI::App& Command() const { return *command_; }
    const std::vector<std::function<std::string()>>& Checks() const { return checks_; }
    const std::optional<std::string>& WhyNoPlaceForWords() const { return noPlaceForWords_; }

private:
    CommandOption AddChoice(const std::string& name, const std::vector<std::string>& words,
                            std::function<void(std::size_t)> choose, const std::string& description);

    CLI::App* command_;
    std::vector<std::function<std::string()>> checks_;
    std::optional<std::string> noPlaceForWords_;
};

}  // namespace kelvane_sim
