/*
 * Checks command-line values and returns a sentence saying why one is refused, or an empty string
 * when it will do. The number checks build a phrase from their bounds for Refused to quote. The
 * path checks query std::filesystem through an error_code, so a failed query never throws and
 * reads as a missing path. OutputFileProblem and FolderProblem share FileAbove, and OutputClash
 * compares paths through SameFile.
 */
#include "option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

// "'-5' is not a whole number from 1 to 10", or for nothing at all "nothing given: it must
// be a whole number from 1 to 10".
std::string Refused(const std::string& text, const std::string& wanted) {
    if (text.empty()) return "nothing given: it must be " + wanted;
    return "'" + text + "' is not " + wanted;
}

// A bound as a person writes it: 0.001, 60, 1000000000.
std::string Shown(double value) {
    char text[64];
    // %.15g drops trailing zeros and stays in plain notation below 15 digits, so 60.0 prints as 60
    // and 1e9 as 1000000000.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The nearest folder above path that exists must be a folder: "a/b" cannot be made, or
// written in, when a is a file.
std::string FileAbove(const fs::path& path) {
    std::error_code error;
    // For "a/b/c" it tries "a/b", then "a". It stops at the first ancestor that exists, or at the
    // root, whose parent is itself.
    for (fs::path above = path.parent_path(); !above.empty(); above = above.parent_path()) {
        const fs::file_status status = fs::status(above, error);
        if (fs::exists(status) && !fs::is_directory(status)) return above.string() + " is a file, not a folder";
        if (fs::exists(status) || above == above.root_path()) break;
    }
    return {};
}

}  // namespace

std::string WholeNumberProblem(const std::string& text, std::uint64_t least, std::uint64_t most) {
    const std::string wanted = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    if (text.empty()) return Refused(text, wanted);
    std::uint64_t value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - '0';
        // Below '0' the unsigned subtraction wraps to a large number, so digit > 9 catches every
        // non-digit. The overflow test comes before the multiply: "18446744073709551616" reaches
        // its last digit 6 with value 1844674407370955161, which is above (max - 6) / 10 =
        // 1844674407370955160, so it is refused.
        if (digit > 9 || value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return Refused(text, wanted);
        value = value * 10 + digit;
    }
    if (value < least || value > most) return Refused(text, wanted);
    return {};
}

std::string DecimalProblem(const std::string& text, double least, double most, const std::string& unit) {
    const std::string wanted = "a number of " + unit + " from " + Shown(least) + " to " + Shown(most);
    // Decimal digits, a point and an exponent only: no "nan", "inf" or hexadecimal.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return Refused(text, wanted);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a stale ERANGE would refuse a
    // good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // end must reach the end of the text: "1.5.2" stops at the second point and "1e" at the e.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value) || value < least ||
        value > most) {
        return Refused(text, wanted);
    }
    return {};
}

std::string OutputFileProblem(const fs::path& path) {
    if (path.empty()) return "nothing given: it must name a file";
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) return path.string() + " is a folder, not a file";
    if (std::string above = FileAbove(path); !above.empty()) return above;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) return "no such folder: " + folder.string();
    // Taken before the probe opens the file, so only a file that the probe itself created is
    // removed again.
    const bool existed = fs::exists(status);
    errno = 0;
    // Append mode creates a missing file but never truncates an existing one.
    const bool writable = static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::app));
    const int why = errno;
    if (!existed) fs::remove(path, error);
    if (!writable) return "cannot write " + path.string() + (why != 0 ? std::string(": ") + std::strerror(why) : "");
    return {};
}

std::string FolderProblem(const fs::path& path) {
    if (path.empty()) return "nothing given: it must name a folder";
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_directory(status)) return path.string() + " is a file, not a folder";
    return FileAbove(path);
}

std::string ExistingFileProblem(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return "no such file: " + path.string();
    if (fs::is_directory(status)) return path.string() + " is a folder, not a file";
    return {};
}

namespace {

// Whether two paths name one file, existing or not ("-" names standard output).
bool SameFile(const std::optional<fs::path>& a, const std::optional<fs::path>& b) {
    if (!a || !b || *a == "-" || *b == "-") return false;
    std::error_code error;
    // weakly_canonical resolves the part of each path that exists and normalises the rest, so
    // "a/./b.png" and "a/b.png" compare equal.
    const fs::path first = fs::weakly_canonical(*a, error);
    const fs::path second = fs::weakly_canonical(*b, error);
    return !error && first == second;
}

}  // namespace

std::string OutputClash(const std::optional<fs::path>& scenario,
                        const std::vector<std::pair<std::string, std::optional<fs::path>>>& outputs) {
    // Each output is matched against the scenario, then against each output before it, so every
    // pair is tested once and the earlier option is named first.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, file] = outputs[i];
        if (SameFile(file, scenario)) {
            return option + ": " + file->string() + " is the scenario being played; name another file";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameFile(file, outputs[j].second)) {
                return outputs[j].first + " and " + option + " name one file: " + file->string();
            }
        }
    }
    return {};
}

}  // namespace kelvane_sim
