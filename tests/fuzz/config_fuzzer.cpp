// libFuzzer over the configuration path of the plug-in's start-up: arbitrary bytes as
// Kelvane.ini in a private folder, then the default-file writer and the loader, as the
// script main runs them, and kelvane-sim lint over the same file. A finding is a crash or
// a sanitizer report, a setting that the loader leaves non-finite or a fraction outside
// 0..1, an existing file that the writer changed, or a lint report that is not valid
// UTF-8, shows a control character raw, or (with --json) does not parse.

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "commands.h"
#include "config/printable_text.h"

namespace {

namespace fs = std::filesystem;

fs::path startFolder;
fs::path gameFolder;

void RemoveGameFolder() {
    std::error_code ignored;
    fs::remove_all(gameFolder, ignored);
}

// The game's working directory for one input. libFuzzer's own files (corpus, findings)
// stay relative to the folder it started in.
class InGameFolder {
public:
    InGameFolder() { fs::current_path(gameFolder); }
    ~InGameFolder() { fs::current_path(startFolder); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;
};

[[noreturn]] void Finding(std::string_view what, std::string_view key = {}) {
    std::fprintf(stderr, "config_fuzzer: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 key.empty() ? "" : ": ", static_cast<int>(key.size()), key.data());
    std::error_code ignored;
    fs::current_path(startFolder, ignored);
    std::abort();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckLoadedSettings(const kelvane::Settings& settings) {
    for (const kelvane::SettingField& field : kelvane::SettingFields) {
        const kelvane::SettingValue stored = field.ValueIn(settings);
        const float* number = std::get_if<float>(&stored);
        if (number == nullptr) continue;
        const float value = *number;
        if (!std::isfinite(value)) Finding("the loader stored a non-finite number", field.key);
        if (field.rule == kelvane::LoadRule::Fraction && !(value >= 0.0f && value <= 1.0f)) {
            Finding("the loader stored a fraction outside 0..1", field.key);
        }
    }
}

// One report per input, text or JSON by the input's first byte, so that the loader's
// share of the time stays large.
void CheckLint(bool json) {
    {
        std::ostringstream out, err;
        const int status = kelvane_sim::RunLintCommand(kelvane::ConfigFileName, json, out, err);
        if (status != 0 && status != 1) Finding("lint could not read the file it was given");
        const std::string report = out.str();
        if (!kelvane::IsUtf8(report)) Finding("a lint report that is not UTF-8");
        for (const char c : report) {
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) {
                Finding("a lint report with a raw control character");
            }
        }
        if (json && !nlohmann::json::accept(report)) Finding("a lint report in JSON that does not parse");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFolder = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "kelvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("config_fuzzer: cannot make a private folder");
        std::exit(2);
    }
    gameFolder = pattern;
    std::atexit(RemoveGameFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    InGameFolder inGameFolder;
    std::ofstream(kelvane::ConfigFileName, std::ios::binary | std::ios::trunc) << content;

    // A record as the library holds it when it is loaded, before the script main.
    kelvane::Settings settings;
    kelvane::WriteDefaultConfig(settings);
    kelvane::LoadSettings(settings);

    if (ReadBytes(kelvane::ConfigFileName) != content) Finding("the writer changed the existing Kelvane.ini");
    CheckLoadedSettings(settings);
    CheckLint(size > 0 && (data[0] & 1) != 0);
    return 0;
}
