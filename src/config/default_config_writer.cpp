/*
 * Builds the commented default Kelvane.ini and writes it only when no file is at that path.
 * DefaultConfigText drives a DefaultFileText buffer line by line through the sections. Each
 * setting line takes its key from the keys namespace and its value from the given record, through
 * FieldOf and FormatSettingValue. WriteDefaultConfig tries to open the file, applies the defaults
 * to the record, and then writes only if the path does not exist, so the written text holds the
 * default values.
 */
#include "config/default_config_writer.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "config/settings.h"
#include "config/value_format.h"

namespace kelvane {

namespace {

// Where a player reads more: the players' README in the package, and the log of what
// the plug-in made of this file.
constexpr std::string_view ReadMore = "see README.txt in the Kelvane package";
constexpr std::string_view SeeAlsoFirst = "README.txt in the Kelvane package: installing, the controls, every setting";
constexpr std::string_view SeeAlsoSecond = "Kelvane.log beside this file: what Kelvane made of it when it last read it";

// Gathers the file's text with a '\n' after every line. It keeps a reference to the record, which
// must outlive it.
class DefaultFileText {
public:
    explicit DefaultFileText(const Settings& settings) : settings_(settings) {}
    void Line(std::string_view line = {}) {
        text_ += line;
        text_ += '\n';
    }
    void EmptyLines(int count) {
        for (int i = 0; i < count; ++i) Line();
    }
    void Setting(std::string_view key) { Line(SettingText(key)); }
    // The key and value are padded by PadToColumn and followed by a tab, so the comment stands
    // after the value.
    void Setting(std::string_view key, std::string_view comment) {
        Line(PadToColumn(SettingText(key)) + '\t' + std::string(comment));
    }
    // Moves the text out, so it is called once, after the last line.
    std::string Take() { return std::move(text_); }

private:
    std::string SettingText(std::string_view key) const {
        // FieldOf throws std::out_of_range for a key outside the 25, so only keys from the keys
        // namespace belong here.
        return std::string(key) + " = " + FormatSettingValue(FieldOf(key), settings_);
    }
    const Settings& settings_;
    std::string text_;
};

// With an error code, status reports not_found only when the path is missing. Other failures, such
// as a denied lookup, give file_type::none, which counts here as a file that may exist.
bool MayExist(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string DefaultConfigText(const Settings& settings) {
    DefaultFileText file(settings);
    file.Line(std::string("; Kelvane ") + KELVANE_VERSION + " Configuration for Grand Theft Auto V (" +
              std::string(ReadMore) + ")");
    file.Line();
    file.Line("; Reload Configuration:   Enter a train.");
    file.Line("; Reset Configuration:    Delete the ini-file and enter a train.");
    file.EmptyLines(3);
    file.Line("[Common]");
    file.Line();
    // The settings appear in the order of SettingFields, split into [Common], [FreightTrain] and
    // [Tram].
    file.Setting(keys::DisplaysPosition, "; 0 - top, 1 - bottom");
    file.Setting(keys::DisplaySpeed, "; 0 - hide, 1 - show");
    file.Setting(keys::DisplayDerailment);
    file.Setting(keys::DisplayDoors);
    file.Setting(keys::DisplayTrainDistance);
    file.Line();
    file.Setting(keys::KeyActionManualDerailment,
                 "; [X]: 0 - stop automatic derailment, 1 - start manual derailment");
    file.Setting(keys::KeyActionOpenCloseDoors);
    file.Setting(keys::KeyActionEngineerCommand);
    file.Setting(keys::KeyActionChangeSeat);
    file.Line();
    file.Setting(keys::TrainsEntranceType,
                 "; 0 - normal entrance, 1 realistic entrance (Hint: If this parameter is set to 1 "
                 "(realistic entrance), then the player must be very close to the door of the cab to "
                 "enter the train. Freight Train: right door, Tram: door inside the tram)");
    file.Setting(keys::TrainsEnterDelay, "; train enter delay in s (second)");
    file.Setting(keys::TrainsDerailmentCameraShake,
                 "; camera shake just before derailment: 0 - disabled, 1 - enabled");
    file.Line();
    file.Line("[FreightTrain]");
    file.Line();
    file.Setting(keys::TrainSpeedForward,
                 "; speed in m/s (meter per second) (1 m/s = 3.6 km/h around 2.2369 mph)");
    file.Setting(keys::TrainSpeedBackward);
    file.Setting(keys::TrainAcceleration, "; acceleration in m/s^2 (meter per second squared)");
    file.Setting(keys::TrainBraking, "; braking in m/s^2");
    file.Setting(keys::TrainDerailment,
                 "; derailment sensitivity: 0 - disabled derailments, 1 - maximum derailment sensitivity");
    file.Setting(keys::TrainExplosion,
                 "; explosion sensitivity: 0 - disabled explosions, 1 - maximum explosion sensitivity");
    file.Setting(keys::TrainSeat,
                 "; seat after enter the cab: 0 - left seat, 1 - right seat (Hint: If this parameter is "
                 "set to 0 (left seat), then the engineer commands are not available, because the "
                 "engineer leaves the cab.)");
    file.Line();
    file.Line("[Tram]");
    file.Line();
    file.Setting(keys::TramSpeedForward);
    file.Setting(keys::TramSpeedBackward);
    file.Setting(keys::TramAcceleration);
    file.Setting(keys::TramBraking);
    file.Setting(keys::TramDerailment);
    file.Setting(keys::TramExplosion);
    file.EmptyLines(3);
    file.Line("; SEE ALSO");
    file.Line("; " + std::string(SeeAlsoFirst));
    file.Line("; " + std::string(SeeAlsoSecond));
    file.EmptyLines(2);
    return file.Take();
}

void WriteDefaultConfig(Settings& settings) {
    // A file that opens for reading leaves the record untouched too; the defaults are applied only
    // when the file cannot be read.
    if (std::ifstream(ConfigFileName).is_open()) return;
    ApplyDefaults(settings);
    // A file that exists but cannot be read keeps its content: appending the defaults
    // to it would leave two sets of keys behind.
    if (MayExist(ConfigFileName)) return;
    // Append mode creates the missing file.
    std::ofstream file(ConfigFileName, std::ios::app);
    file << DefaultConfigText(settings);
}

}  // namespace kelvane
