#pragma once

#include <filesystem>
#include <optional>

namespace kelvane_sim {

// The game's working directory for one run: the given folder, or a fresh temporary one
// that is removed afterwards. The process works inside it while the object lives.
class GameFolder {
public:
    explicit GameFolder(const std::optional<std::filesystem::path>& folder);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Goes back to the folder the process was in and removes a temporary folder now;
    // the destructor then does nothing more.
    void Leave();

    const std::filesystem::path& Path() const { return path_; }
    bool Temporary() const { return temporary_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool temporary_ = false;
    bool left_ = false;
};

}  // namespace kelvane_sim
