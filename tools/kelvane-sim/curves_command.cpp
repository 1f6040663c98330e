// kelvane-sim curves: how trains drive under a Kelvane.ini's settings, as a table and, in
// the Linux tool, as a picture. The command stands above both: the curves come from ini/,
// the picture of them from pictures/.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "config/config_reader.h"
#include "config/settings.h"
#include "ini/config_file_state.h"
#include "ini/curves.h"
#include "pictures/curves_picture.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

// Column widths in characters. Padded adds one space after each cell, so with two train types a
// row is at least 56 + 1 + 2 × (22 + 1) = 103 characters wide.
constexpr int LabelWidth = 56;
constexpr int ColumnWidth = 22;
constexpr float KilometresPerHourPerMetrePerSecond = 3.6f;
constexpr double DegreesPerRadian = 57.29577951308232;

// Every type other than Freight is printed as a tram.
const char* TypeName(kelvane::TrainType type) { return type == kelvane::Freight ? "freight train" : "tram"; }

// Formats one number into a 64-byte buffer. snprintf cuts longer text to 63 characters instead of
// writing past the buffer.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Shows both units from the same value: 12.5 m/s prints as "12.5 m/s (45 km/h)", with the km/h
// rounded to a whole number.
std::string SpeedText(float speed) {
    return Printed("%.1f m/s", speed) + Printed(" (%.0f km/h)", speed * KilometresPerHourPerMetrePerSecond);
}

// One cell of a timed row. A goal that is reached shows its time and distance, such as "8.3 s, 41
// m"; each other outcome says why there is no time.
std::string GoalText(const Goal& goal) {
    switch (goal.outcome) {
        case Outcome::Reached: return Printed("%.1f s", goal.seconds) + Printed(", %.0f m", goal.metres);
        case Outcome::Never: return "never";
        // The limit is shown in seconds, the frame limit divided by the frame rate: for example,
        // 6000 frames at 60 per second prints "not within 100 s".
        case Outcome::NotWithinLimit: return Printed("not within %.0f s", CurvesFrameLimit / CurvesFramesPerSecond);
        case Outcome::NoTopSpeed: return "never (no top speed)";
    }
    return "";
}

// Short text is padded to the width, and one separating space is always added. Longer text is kept
// whole, so the later cells of that row move right and nothing is cut.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + ' ';
}

// Prints one table line: the label, then one cell for each entry of curves in their order, with
// each cell's text made by the callable.
template <typename Cell>
void Row(std::ostream& out, const std::string& label, const std::vector<TypeCurves>& curves, Cell cell) {
    out << Padded(label, LabelWidth);
    for (const TypeCurves& type : curves) out << Padded(cell(type), ColumnWidth);
    out << '\n';
}

// Prints one of three results: never, always, or a table in which each point gives a speed, its
// turn rate and the tightest curve radius beyond which turning derails.
void PrintDerailment(std::ostream& out, const TypeCurves& curves) {
    out << '\n' << "Derailment, " << TypeName(curves.type) << Printed(" (sensitivity %g): ", curves.sensitivity);
    if (curves.derailment == DerailmentLimit::Never) {
        out << "never\n";
        return;
    }
    if (curves.derailment == DerailmentLimit::Always) {
        out << "always, even standing still\n";
        return;
    }
    out << "turning faster than this starts one\n";
    out << "  " << Padded("speed", ColumnWidth) << Padded("turn rate", 14) << "tightest curve radius\n";
    for (const DerailmentPoint& point : curves.derailmentPoints) {
        // turnRate is multiplied by DegreesPerRadian, so 0.1 rad/s prints as 5.7 deg/s.
        out << "  " << Padded(SpeedText(point.speed), ColumnWidth)
            << Padded(Printed("%.1f deg/s", point.turnRate * DegreesPerRadian), 14) << Printed("%.1f m", point.radius)
            << '\n';
    }
}

void PrintTable(std::ostream& out, const fs::path& file, const std::vector<TypeCurves>& curves) {
    // The header row: the file and the frame rate form the label, and the type names are the
    // column heads. The speed rows come next, then the timed rows, then one derailment block for
    // each type.
    Row(out, file.string() + Printed(", at %.0f frames per second", CurvesFramesPerSecond), curves,
        [](const TypeCurves& type) { return std::string(TypeName(type.type)); });
    Row(out, "forward top speed", curves, [](const TypeCurves& type) { return SpeedText(type.forwardTop); });
    Row(out, Printed("  reached after %.0f s of full throttle from rest", CurvesReachedAfterSeconds), curves,
        [](const TypeCurves& type) { return SpeedText(type.forwardReached); });
    Row(out, "backward top speed", curves, [](const TypeCurves& type) { return SpeedText(type.backwardTop); });
    // A speed backwards, shown as a speed; 0 - v rather than -v, which would show -0.0.
    Row(out, Printed("  reached after %.0f s of full reverse from rest", CurvesReachedAfterSeconds), curves,
        [](const TypeCurves& type) { return SpeedText(0.0f - type.backwardReached); });
    Row(out, "throttle from rest to 50 % of the forward top speed", curves,
        [](const TypeCurves& type) { return GoalText(type.forwardHalf); });
    Row(out, "throttle from rest to 90 % of the forward top speed", curves,
        [](const TypeCurves& type) { return GoalText(type.forwardNinety); });
    Row(out, "reverse from rest to 90 % of the backward top speed", curves,
        [](const TypeCurves& type) { return GoalText(type.backwardNinety); });
    Row(out, "brake from the forward top speed to a stop", curves,
        [](const TypeCurves& type) { return GoalText(type.brakeStop); });
    Row(out, "handbrake from the forward top speed to a stop", curves,
        [](const TypeCurves& type) { return GoalText(type.handbrakeStop); });
    for (const TypeCurves& type : curves) PrintDerailment(out, type);
}

}  // namespace

// Three checks run before anything is computed: an empty path, then --out in the Windows tool,
// then a file that is no settings file at all. Each one says why and returns 2.
int RunCurvesCommand(const fs::path& given, const std::optional<fs::path>& outDir, std::ostream& out,
                     std::ostream& err) {
    if (given.empty()) {
        err << "kelvane-sim curves: " << EmptyPath << " (see kelvane-sim curves --help)\n";
        return 2;
    }
    if (outDir && !LinuxTool) {
        err << "kelvane-sim: " << LinuxToolOnly("curves --out (curves.png)") << '\n';
        return 2;
    }
    // A folder stands for the Kelvane.ini inside it, as ConfigFileAt decides.
    const fs::path file = ConfigFileAt(given);
    if (const std::string why = WhyNotASettingsFile(file); !why.empty()) {
        err << "kelvane-sim: cannot read " << file.string() << ": " << why << '\n';
        return 2;
    }
    // The plug-in's start: what it can open it reads over an all-zero record (on Linux a
    // folder opens and gives no line); otherwise it runs on its defaults.
    kelvane::Settings settings;
    if (std::ifstream(file).is_open()) {
        kelvane::LoadSettingsFrom(file, settings);
    } else {
        kelvane::ApplyDefaults(settings);
    }
    // Inspected only for the wording. The settings were already chosen above, so a file that is
    // not Readable still gets a full table, with a warning saying what the plug-in would do.
    const ConfigFileState state = InspectConfigFile(file);
    std::error_code error;
    std::string source = fs::absolute(file, error).string();
    if (state.kind != ConfigFileKind::Readable) {
        err << "kelvane-sim: cannot read " << file.string() << ": " << state.why << "; " << state.pluginDoes
            << "; the table shows that; what to do: " << state.toDo << '\n';
        // The picture's label is the absolute path for a readable file, and the given path with
        // the reason otherwise.
        source = file.string() + " (" + state.why + "), as the plug-in would run then";
    }
    // Freight first, then tram: this order gives the columns of every row and the order of the
    // derailment blocks.
    const std::vector<TypeCurves> curves = {ComputeCurves(kelvane::Freight, settings),
                                            ComputeCurves(kelvane::Tram, settings)};

    PrintTable(out, file, curves);
    // Only the Linux tool draws: the Windows tool has refused --out above.
    if constexpr (LinuxTool) {
        // Without --out the table is the whole output.
        if (!outDir) return 0;
        fs::create_directories(*outDir, error);
        const fs::path picture = *outDir / "curves.png";
        std::string failure;
        // A picture that cannot be written is reported with the text that WriteCurvesPicture put
        // in failure, and the command returns 2 after the table has already been printed.
        if (!WriteCurvesPicture(curves, source, picture, failure)) {
            err << "kelvane-sim: " << failure << '\n';
            return 2;
        }
        out << "\nwrote " << picture.string() << '\n';
    }
    return 0;
}

namespace {

// What the command line gives curves.
fs::path curvesFile = "Kelvane.ini";
// Filled when the command line is read, through the bindings that AddCurvesOptions makes. Without
// --out, curvesOut stays empty and no picture is drawn.
std::optional<fs::path> curvesOut;

}  // namespace

void AddCurvesOptions(CommandOptions& options) {
    options.FileOrFolder("path", curvesFile,
                         "The INI file, or the game folder that holds it (default: Kelvane.ini in the current folder)");
    // Left out of the Windows tool's help, and RunCurvesCommand refuses it there with the
    // LinuxToolOnly wording.
    options.Folder("--out", curvesOut, "Also write curves.png into this folder (Linux tool only)").OnlyInTheLinuxTool();
    options.Example(LinuxTool ? "kelvane-sim curves Kelvane.ini --out pictures" : "kelvane-sim curves Kelvane.ini");
}

// Runs with whatever the command line left in the two values and writes to the process's standard
// streams.
int CurvesCommand() { return RunCurvesCommand(curvesFile, curvesOut, std::cout, std::cerr); }

}  // namespace kelvane_sim
