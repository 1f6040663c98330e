#pragma once
// Runs a test inside a fresh empty folder, the game's working directory, and puts the
// process back where it was afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "game_folder.h"

namespace kelvane_test {

// A fresh temporary game folder, as kelvane-sim makes one for a run.
class TempFolder : public kelvane_sim::GameFolder {
public:
    TempFolder() : GameFolder(std::nullopt) {}
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace kelvane_test
