#pragma once
// What the plug-in does with a Kelvane.ini that it cannot read, in one place, so that
// lint, curves and config tell the player the same thing.

#include <filesystem>
#include <string>

namespace kelvane_sim {

enum class ConfigFileKind {
    Readable,    // a file the plug-in opens and reads
    Missing,     // nothing there
    Folder,      // a folder of that name
    Unreadable,  // a file the plug-in cannot open (permissions, locks)
};

struct ConfigFileState {
    ConfigFileKind kind = ConfigFileKind::Readable;
    std::string why;         // "no such file", "it is a folder", "permission denied"
    std::string pluginDoes;  // what the plug-in does at the game's start with a Kelvane.ini like it
    std::string toDo;        // what the player can do about it
};

// Looks at the file as the plug-in's start would (it opens it for reading, nothing more).
ConfigFileState InspectConfigFile(const std::filesystem::path& file);

// What lint and curves say of an empty path, after the command's name.
inline constexpr const char* EmptyPath = "the path is empty: give Kelvane.ini, or the game folder that holds it";

// The file that lint and curves read for a path on their command line: the Kelvane.ini
// in a folder, unless the folder is itself named Kelvane.ini (a player's mistake, which
// InspectConfigFile explains).
std::filesystem::path ConfigFileAt(const std::filesystem::path& given);

// Why a file is no settings file at all (the plug-in's Kelvane.log, a program), with what
// to give instead; empty for any other file.
std::string WhyNotASettingsFile(const std::filesystem::path& file);

// Why the folder of a file cannot take a new file ("permission denied"), or empty when it can.
std::string WhyFolderIsNotWritable(const std::filesystem::path& folder);

}  // namespace kelvane_sim
