#include "ini/config_file_state.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

// The C library's text for an error number, starting in lower case as inside a sentence.
std::string ErrorText(int number) {
    std::string text = std::generic_category().message(number);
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
    if (status.type() == fs::file_type::not_found) {
        return {ConfigFileKind::Missing, "no such file",
                "without a Kelvane.ini in the game folder the plug-in writes the default file there at the game's "
                "start and runs on its defaults (on its defaults without a file when the folder is read-only)",
                "check the name and the folder; kelvane-sim config in the game folder writes the default file"};
    }
    errno = 0;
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
    if (opens) return {ConfigFileKind::Readable, "", "", ""};
    return {ConfigFileKind::Unreadable, openError != 0 ? ErrorText(openError) : "it cannot be opened",
            "the plug-in cannot open it: it runs on its defaults and leaves the file as it is",
            std::string("give your user permission to read it, or ") + FreshFile};
}

std::string WhyFolderIsNotWritable(const fs::path& folder) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
#ifdef _WIN32
    const int result = _waccess(where.c_str(), 2);
#else
    const int result = access(where.c_str(), W_OK);
#endif
    return result == 0 ? "" : ErrorText(errno);
}

}  // namespace kelvane_sim
