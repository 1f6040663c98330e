#pragma once
// What a value given on the command line may be, and why one is refused, in words a
// person reads: whole numbers and decimal numbers within bounds, a file to read, a file the
// tool can write, a folder it can use, outputs that do not clash. Each answer is empty
// when the value will do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvane_sim {

// Digits only, from least to most: "-5", "1e3", "100k" and a number past the bound are
// refused ("'-5' is not a whole number from 1 to 1000000000"), never wrapped round.
std::string WholeNumberProblem(const std::string& text, std::uint64_t least, std::uint64_t most);

// A finite decimal number from least to most, in the given unit ("seconds").
std::string DecimalProblem(const std::string& text, double least, double most, const std::string& unit);

// Whether a file could be written at path now: not a folder, in a folder that exists and
// that the tool may write in. Leaves an existing file as it is and no new one behind.
std::string OutputFileProblem(const std::filesystem::path& path);

// Whether path is a folder or could be made one: neither it nor a folder above it is a file.
std::string FolderProblem(const std::filesystem::path& path);

// Whether path is a file there is ("no such file: x.toml", "x is a folder, not a file").
std::string ExistingFileProblem(const std::filesystem::path& path);

// Why a command's outputs, each an option and the file it names, may not be written: one
// names the scenario the command plays (which it would replace), or two name one file.
std::string OutputClash(const std::optional<std::filesystem::path>& scenario,
                        const std::vector<std::pair<std::string, std::optional<std::filesystem::path>>>& outputs);

}  // namespace kelvane_sim
