// libFuzzer over one line of Kelvane.ini, in memory: the reader's classification of the
// line (ReadConfigLine), checked against the loader over the same line. The loader runs
// through LoadSettingsFromText, the seam that the file loader reads through after
// ReadConfigText; for one input in 512 the bytes also go through a real file, and both
// loaders must agree. A finding is a crash or a sanitizer report, a classification that
// contradicts itself, or a loader that does something other than the classification says.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "config/config_line.h"
#include "config/config_reader.h"
#include "config/config_text.h"
#include "config/int_conversion.h"
#include "config/settings.h"

namespace {

namespace fs = std::filesystem;

fs::path iniFile;

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(iniFile.parent_path(), ignored);
}

[[noreturn]] void Finding(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "ini_line_fuzzer: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// A record that no load leaves alone by accident: every field distinct from zero and
// from the defaults, fractions inside 0..1 so that their clamping keeps them.
kelvane::Settings StartRecord() {
    kelvane::Settings start;
    start.Displays.Position = 7;
    start.Display = {true, false, true, false};
    start.KeyAction = {false, true, false, true};
    start.Trains = {-3, 0.375f, true};
    for (int type = 0; type < 2; ++type) {
        start.SpeedForward[type] = 11.5f + static_cast<float>(type);
        start.SpeedBackward[type] = 6.25f + static_cast<float>(type);
        start.Acceleration[type] = 1.75f + static_cast<float>(type);
        start.Braking[type] = 2.125f + static_cast<float>(type);
        start.Derailment[type] = 0.3125f + 0.25f * static_cast<float>(type);
        start.Explosion[type] = 0.4375f + 0.25f * static_cast<float>(type);
    }
    start.Train.Seat = 5;
    return start;
}

// The start record with the one setting the line makes, by the field's load rule.
kelvane::Settings ExpectedAfter(const kelvane::ConfigLine& read) {
    kelvane::Settings expected = StartRecord();
    if (read.kind != kelvane::LineKind::Setting) return expected;
    for (const kelvane::SettingField& field : kelvane::SettingFields) {
        if (field.key != read.key) continue;
        const kelvane::SettingRef value = field.in(expected);
        switch (field.rule) {
            case kelvane::LoadRule::Flag: *std::get<bool*>(value) = kelvane::FlagFromNumber(read.value); break;
            case kelvane::LoadRule::Integer: *std::get<int*>(value) = kelvane::TruncateToInt(read.value); break;
            case kelvane::LoadRule::Number: *std::get<float*>(value) = read.value; break;
            case kelvane::LoadRule::Fraction: *std::get<float*>(value) = kelvane::FractionFromNumber(read.value); break;
        }
    }
    return expected;
}

bool IsKey(std::string_view text) {
    for (const kelvane::SettingField& field : kelvane::SettingFields) {
        if (field.key == text) return true;
    }
    return false;
}

void CheckClassification(const kelvane::ConfigLine& read) {
    using kelvane::LineKind;
    const bool namesKey = IsKey(read.key);
    switch (read.kind) {
        case LineKind::Setting:
            if (!namesKey) Finding("a setting of no key", read.key);
            if (!std::isfinite(read.value)) Finding("a setting to a non-finite number", read.key);
            if (read.numberLength == 0 || read.numberLength > read.valueText.size()) {
                Finding("the number is longer than the value", read.valueText);
            }
            break;
        case LineKind::NothingAfterEquals:
        case LineKind::NotANumber:
        case LineKind::OutOfRange:
            if (!namesKey) Finding("a skipped value of no key", read.key);
            break;
        case LineKind::NotAKey:
            if (namesKey) Finding("a key taken for no key", read.key);
            break;
        case LineKind::Blank:
        case LineKind::Comment:
        case LineKind::Section:
        case LineKind::TooShort:
        case LineKind::NoEquals: break;
    }
}

std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kelvane-line-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("ini_line_fuzzer: cannot make a private folder");
        std::exit(2);
    }
    iniFile = fs::path(pattern) / kelvane::ConfigFileName;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const kelvane::ConfigText decoded = kelvane::DecodeConfigText(bytes);
    const std::string_view line = std::string_view(decoded.text).substr(0, decoded.text.find('\n'));

    const kelvane::ConfigLine read = kelvane::ReadConfigLine(std::string(line));
    CheckClassification(read);

    const kelvane::Settings expected = ExpectedAfter(read);
    kelvane::Settings loaded = StartRecord();
    kelvane::LoadSettingsFromText(line, loaded);
    if (!(loaded == expected)) Finding("the loader disagrees with the line's classification", read.key);

    // The file loader over the whole input: the same as the text loader over its text.
    if (Fnv1a(bytes) % 512 == 0) {
        std::ofstream(iniFile, std::ios::binary | std::ios::trunc) << bytes;
        kelvane::Settings fromFile = StartRecord();
        kelvane::LoadSettingsFrom(iniFile, fromFile);
        kelvane::Settings fromText = StartRecord();
        kelvane::LoadSettingsFromText(decoded.text, fromText);
        if (!(fromText == fromFile)) Finding("the file loader disagrees with the text loader");
    }
    return 0;
}
