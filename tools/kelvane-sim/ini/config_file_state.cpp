/*
 * Looks at a path the way the plug-in would when it starts, which is by trying to open it for
 * reading, and sorts it into one of four kinds. For each kind it gives the reason, what the
 * plug-in then does and what the player can do. ConfigFileAt turns a folder into the Kelvane.ini
 * inside it. WhyNotASettingsFile catches a log or a program that was given by mistake.
 * WhyFolderIsNotWritable explains why no file can be written in a folder. lint, curves and config
 * all take their wording from here.
 */
#include "ini/config_file_state.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "config/config_log.h"
#include "config/settings.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

std::string Lowercase(std::string text) {
    // The character is cast to unsigned char before tolower, because passing a negative char is
    // undefined. Only ASCII letters change.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The C library's text for an error number, starting in lower case as inside a sentence.
std::string ErrorText(int number) {
    std::string text = std::generic_category().message(number);
    // Lowers only an ASCII capital at the start: "Permission denied" becomes "permission denied".
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

constexpr const char* FreshFile =
    "delete or rename it; at its next start the plug-in writes a fresh Kelvane.ini (so does kelvane-sim config in "
    "the game folder)";

}  // namespace

ConfigFileState InspectConfigFile(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    fs::path withTxt = file;
    withTxt += ".txt";
    // The .txt name is checked only when the real name is missing, so a Kelvane.ini that exists is
    // never reported as its .txt twin.
    if (status.type() == fs::file_type::not_found && fs::is_regular_file(withTxt, error)) {
        // Windows hides the ending that Notepad adds to a name it does not know.
        return {ConfigFileKind::Missing,
                "no such file, but " + withTxt.filename().string() + " is there: Windows hides its .txt ending",
                "the plug-in reads only Kelvane.ini: without it, it writes the default file at the game's start and "
                "runs on its defaults",
                "rename " + withTxt.filename().string() + " to Kelvane.ini (Explorer's View menu, File name "
                "extensions, shows the ending)"};
    }
    if (status.type() == fs::file_type::not_found) {
        return {ConfigFileKind::Missing, "no such file",
                "without a Kelvane.ini in the game folder the plug-in writes the default file there at the game's "
                "start and runs on its defaults (on its defaults without a file when the folder is read-only)",
                "check the name and the folder; kelvane-sim config in the game folder writes the default file"};
    }
    // errno is cleared first so that the value read right after the open belongs to this open. A
    // zero afterwards falls back to "it cannot be opened".
    errno = 0;
    // The open is tried before the folder case because the folder's message depends on it: on
    // Linux a folder opens, on Windows it does not.
    const bool opens = std::ifstream(file).is_open();
    const int openError = errno;
    if (status.type() == fs::file_type::directory) {
        // The C library on Linux opens a folder for reading and then reads nothing from
        // it; Windows refuses to open it.
        return {ConfigFileKind::Folder, "it is a folder",
                opens ? "the plug-in opens it, reads no line from it and writes no file: every setting keeps its "
                        "value, 0 at the game's start, so no train can move"
                      : "the plug-in cannot open it: it runs on its defaults and writes no file",
                std::string("move the folder away; at its next start the plug-in writes a fresh Kelvane.ini (so "
                            "does kelvane-sim config in the game folder)")};
    }
    // Reached only for something that exists, is not a folder and opens.
    if (opens) return {ConfigFileKind::Readable, "", "", ""};
    return {ConfigFileKind::Unreadable, openError != 0 ? ErrorText(openError) : "it cannot be opened",
            "the plug-in cannot open it: it runs on its defaults and leaves the file as it is",
            std::string("give your user permission to read it, or ") + FreshFile};
}

fs::path ConfigFileAt(const fs::path& given) {
    std::error_code error;
    // A path that is not a folder, including one that does not exist, is returned unchanged.
    if (!fs::is_directory(given, error)) return given;
    // A trailing separator leaves no filename, so the last part comes from parent_path: "Game/"
    // gives "Game", and the result is "Game/Kelvane.ini".
    const fs::path name = given.has_filename() ? given.filename() : given.parent_path().filename();
    // Compared without case: a folder named kelvane.ini is returned as it is, so that
    // InspectConfigFile reports it as a folder.
    return Lowercase(name.string()) == Lowercase(kelvane::ConfigFileName) ? given : given / kelvane::ConfigFileName;
}

std::string WhyNotASettingsFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(64, '\0');
    // Reads at most 64 bytes. A file that is missing or cannot be read gives an empty start and so
    // an empty answer.
    start.resize(static_cast<std::size_t>(in.read(start.data(), static_cast<std::streamsize>(start.size())).gcount()));
    // With no newline in the first 64 bytes, find gives npos and the whole start counts as the
    // first line.
    const std::string firstLine = start.substr(0, start.find('\n'));
    const bool log = Lowercase(file.filename().string()) == Lowercase(kelvane::ConfigLogName) ||
                     (firstLine.starts_with("Kelvane ") && firstLine.find(" read Kelvane.ini") != std::string::npos);
    if (log) {
        return "it is Kelvane.log, what the plug-in made of Kelvane.ini, not a settings file; give the Kelvane.ini "
               "beside it, or the game folder";
    }
    if (start.starts_with("MZ")) {
        return "it is a program (a Windows .exe, .dll or .asi), not a settings file; give Kelvane.ini, or the game "
               "folder that holds it";
    }
    return "";
}

std::string WhyFolderIsNotWritable(const fs::path& folder) {
    // An empty folder means the current one, checked as ".".
    const fs::path where = folder.empty() ? fs::path(".") : folder;
#ifdef _WIN32
    const int result = _waccess(where.c_str(), 2);
#else
    const int result = access(where.c_str(), W_OK);
#endif
    // errno is read right after access so that no other call can change it first.
    return result == 0 ? "" : ErrorText(errno);
}

}  // namespace kelvane_sim
