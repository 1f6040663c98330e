/*
 * Sets the process's working directory for one run of the game, either to a folder that was given
 * or to a new temporary folder, and undoes this afterwards. The constructor records the current
 * folder before it switches. A given folder must pass FolderProblem and is created if it is
 * missing; a temporary folder gets a random name under the system's temporary folder. Leave
 * switches back to the recorded folder and deletes the folder only if it was temporary. It runs
 * once: the destructor calls it, and a second call does nothing.
 */
#include "game_folder.h"

#include <random>
#include <stdexcept>
#include <string>

#include "option_values.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

// Tries up to 100 random names. create_directory returns false with no error when the name is
// already taken, so the loop tries another name; a real error ends the loop and is put in the
// message.
fs::path MakeTemporaryFolder() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) {
        throw std::runtime_error("cannot make a temporary game folder: the temporary folder (TMPDIR) is not a folder "
                                 "that can be used; set TMPDIR to one, or give --game-dir DIR");
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = temporary / ("kelvane-game-" + std::to_string(random()));
        if (fs::create_directory(candidate, error)) return candidate;
        if (error) break;
    }
    throw std::runtime_error("cannot make a temporary game folder in " + temporary.string() +
                             (error ? ": " + error.message() : std::string()) + "; give --game-dir DIR");
}

// The folder given, made if it is missing; refused in words when it cannot be.
fs::path UseFolder(const fs::path& folder) {
    const std::string problem = FolderProblem(folder);
    std::error_code error;
    // The folder is created only when FolderProblem found nothing against it; a folder that
    // already exists is left as it is.
    if (problem.empty()) fs::create_directories(folder, error);
    if (!problem.empty() || error) {
        throw std::runtime_error("--game-dir " + folder.string() + ": cannot use it as the game folder: " +
                                 (problem.empty() ? error.message() : problem));
    }
    // Made absolute while still relative to the folder the process started in, so path_ keeps
    // naming the same folder after the constructor changes the working directory.
    return fs::absolute(folder);
}

}  // namespace

// previous_ is set from the member initialiser, so it holds the starting folder before the body
// changes it.
GameFolder::GameFolder(const std::optional<fs::path>& folder) : previous_(fs::current_path()) {
    if (folder) {
        path_ = UseFolder(*folder);
    } else {
        path_ = MakeTemporaryFolder();
        temporary_ = true;
    }
    fs::current_path(path_);
}

GameFolder::~GameFolder() { Leave(); }

void GameFolder::Leave() {
    // left_ makes Leave run once, so calling Leave and then destroying the object does not switch
    // folders or delete twice.
    if (left_) return;
    left_ = true;
    std::error_code ignored;
    // Errors are ignored because this also runs from the destructor, which must not throw.
    fs::current_path(previous_, ignored);
    if (temporary_) fs::remove_all(path_, ignored);
}

}  // namespace kelvane_sim
