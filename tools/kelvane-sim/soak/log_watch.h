#pragma once
// Watches the game folder's Kelvane.log between frames. Whenever the plug-in has written
// one, it must be the log of the Kelvane.ini that lies there (the soak changes the file
// only between frames) and of the settings the plug-in holds; the watch then removes it,
// so that every log is seen. A plug-in that has just started writes its log in its first
// frame, unless the folder cannot take it. A folder named Kelvane.log stays as it is.

#include <filesystem>
#include <optional>
#include <string>

namespace kelvane_sim {

class LogWatch {
public:
    explicit LogWatch(std::filesystem::path gameFolder) : gameFolder_(std::move(gameFolder)) {}

    // The plug-in has been loaded: it reads Kelvane.ini in the coming frame.
    void PluginLoaded() { started_ = true; }
    // Whether the plug-in can write into the game folder now.
    void FolderWritable(bool writable) { writable_ = writable; }
    // After a frame: what the plug-in did wrong with its log, if anything.
    std::optional<std::string> Check();

    int LogsChecked() const { return logsChecked_; }

private:
    std::filesystem::path Log() const;

    std::filesystem::path gameFolder_;
    bool started_ = false;
    bool writable_ = true;
    int logsChecked_ = 0;
};

}  // namespace kelvane_sim
