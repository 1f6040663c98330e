// Three panels over one time axis, stacked; PLplot draws the axes, ticks, labels and
// legends.

#include "pictures/ride_plot.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "pictures/plplot_page.h"
#include "pictures/ride_colours.h"

namespace kelvane_sim {

namespace {

using sim::RideEvent;
using sim::RideRecord;

// Colour map 0.
constexpr PLINT Ink = 1, Commanded = 2, TrainSpeed = 3, Cruise = 4, Bar = 5, Distance = 6, BoardingColour = 7,
                LeavingColour = 8, DerailmentColour = 9, ExplosionColour = 10, Grid = 11, DeathColour = 12,
                RespawnColour = 13, ArrestColour = 14;
// pllsty takes PLplot's built-in line style numbers; 1 is the continuous line.
constexpr PLINT Solid = 1, ShortDashes = 2, LongDashes = 3;

// The right edge of every panel's viewport, as a share of the page width; the legends stand
// outside it to the right.
constexpr PLFLT PlotRight = 0.73;
// The base size given to plschr; LabelEvents and the title change it and then set it back to this.
constexpr PLFLT CharacterScale = 0.62;
// The value axes' titles stand this far beyond their widest label, in character heights;
// a digit is about this wide.
constexpr PLFLT TitleGap = 1.3;
// The title's displacement is TitleGap plus one DigitWidth per character of the widest label, so a
// widest label of 3 characters puts the titles 4.3 character heights out.
constexpr PLFLT DigitWidth = 1.0;
// Above the top panel: event words in lines this far apart, then the picture's title.
constexpr PLFLT EventWordBase = 0.6, EventWordLine = 1.3;
constexpr PLFLT EventWordScale = 0.9, TitleScale = 1.3;  // of CharacterScale
// An event word's width per character and the least gap between two, as shares of the
// time axis.
constexpr double EventWordWidth = 0.0065, EventWordGap = 0.006;
// Only 0.3 of it reaches pllegend, as the width of each entry's line or symbol sample.
constexpr PLFLT LegendWidth = 0.2;
// Drawn at each explosion on the top panel and reused as the legend's symbol for explosions.
constexpr const char* ExplosionMark = "\u2731";
// The mark's width along the time axis, as a share of it, and a row's height below the top.
constexpr double ExplosionMarkWidth = 0.014;
// Row n is drawn at yMax times (0.95 - 0.07n), so row 2 stands at 0.81 of the top value.
constexpr double ExplosionRowStep = 0.07;

// One curve split into runs so that PLplot draws no segment across frames that had no value.
struct Series {
    std::vector<std::vector<PLFLT>> xs, ys;  // runs of frames in which the value exists
    // A missing y adds nothing; the next present y starts a new run unless the caller passes
    // continues, which TrainSeries sets only when the previous frame had a value.
    void Add(double x, std::optional<double> y, bool continues) {
        if (!y) return;
        if (!continues || xs.empty()) {
            xs.emplace_back();
            ys.emplace_back();
        }
        xs.back().push_back(x);
        ys.back().push_back(*y);
    }
    // Nullopt when the series holds no points, so RangeOf can fall back to its own bounds.
    std::optional<double> Top() const {
        std::optional<double> top;
        for (const auto& run : ys) {
            for (double y : run) top = std::max(top.value_or(y), y);
        }
        return top;
    }
    std::optional<double> Bottom() const {
        std::optional<double> bottom;
        for (const auto& run : ys) {
            for (double y : run) bottom = std::min(bottom.value_or(y), y);
        }
        return bottom;
    }
};

// One drawn curve with its colour, PLplot line style, width and legend text.
struct Line {
    Series series;
    PLINT colour = Ink;
    PLINT style = Solid;
    PLFLT width = 2.5;
    std::string label;
};

// Parallel arrays in the form pllegend reads them; each entry adds one element to every array, so
// all of them keep the same length.
struct Legend {
    std::vector<PLINT> options, colours, styles, symbolColours, symbolNumbers;
    std::vector<PLFLT> widths, symbolScales;
    std::vector<std::string> texts;
    std::vector<const char*> symbols;

    void AddLine(PLINT colour, PLINT style, PLFLT width, const std::string& text) {
        Add(PL_LEGEND_LINE, colour, style, width, text);
    }
    void AddSymbol(PLINT colour, const std::string& text) { Add(PL_LEGEND_SYMBOL, colour, Solid, 1.0, text); }
    void AddNote(const std::string& text) { Add(PL_LEGEND_NONE, Ink, Solid, 1.0, text); }

    // Placed outside the right of the current viewport, so it must be called right after its
    // panel's DrawPanel; an empty legend draws nothing.
    void Draw(PLFLT y) {
        if (texts.empty()) return;
        std::vector<const char*> textPointers;
        for (const std::string& text : texts) textPointers.push_back(text.c_str());
        const std::vector<PLINT> textColours(texts.size(), Ink);
        PLFLT width = 0.0, height = 0.0;
        pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
                 PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.015, y, LegendWidth * 0.3, 0, Ink, Solid,
                 static_cast<PLINT>(texts.size()), 1, static_cast<PLINT>(texts.size()), options.data(), 1.0, CharacterScale * 0.8, 1.8, 0.0, textColours.data(),
                 textPointers.data(), nullptr, nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(),
                 symbolColours.data(), symbolScales.data(), symbolNumbers.data(), symbols.data());
    }

private:
    // The symbol fields are filled for every entry because pllegend takes one array for all
    // entries; only PL_LEGEND_SYMBOL entries use them.
    void Add(PLINT option, PLINT colour, PLINT style, PLFLT width, const std::string& text) {
        options.push_back(option);
        colours.push_back(colour);
        styles.push_back(style);
        widths.push_back(width);
        symbolColours.push_back(colour);
        symbolScales.push_back(0.6);
        symbolNumbers.push_back(1);
        symbols.push_back(ExplosionMark);
        texts.push_back(text);
    }
};

// The trains the player rode, or every train when the player rode none.
std::set<int> TrainsOfInterest(const RideRecord& record) {
    // Boarding events name their train; the name's index in trainNames is what the frames' samples
    // carry, names not found are skipped, and the set drops repeat boardings.
    std::set<int> trains;
    for (const RideEvent& event : record.events) {
        if (event.kind != RideEvent::Kind::Boarding) continue;
        const auto name = std::find(record.trainNames.begin(), record.trainNames.end(), event.train);
        if (name != record.trainNames.end()) trains.insert(static_cast<int>(name - record.trainNames.begin()));
    }
    if (trains.empty()) {
        for (std::size_t i = 0; i < record.trainNames.size(); ++i) trains.insert(static_cast<int>(i));
    }
    return trains;
}

// A series over every frame, for one train; value gives nothing where it has no value.
template <typename Value>
Series TrainSeries(const RideRecord& record, int train, Value value) {
    Series series;
    bool continues = false;
    // If a frame held two samples for the train, the last one would give the value; a frame
    // without the train yields no value and breaks the line.
    for (const sim::RideFrame& frame : record.frames) {
        std::optional<double> y;
        for (const sim::RideTrainSample& sample : frame.trains) {
            if (sample.train == train) y = value(frame, sample);
        }
        series.Add(frame.time, y, continues);
        continues = y.has_value();
    }
    return series;
}

// At least 1 s, so the time axis has a width even for an empty record; with duration 42 and a last
// frame at 41.5 it is 42.
double EndTime(const RideRecord& record) {
    const double last = record.frames.empty() ? 0.0 : record.frames.back().time;
    return std::max({record.duration, last, 1.0});
}

// Room above the highest value, and a bottom at 0 unless values go below.
std::pair<double, double> RangeOf(const std::vector<Line>& lines, double atLeast) {
    // Top starts at atLeast, so empty or tiny series still give a range. For values from 0 to 20,
    // room is 1.6 and the range is 0 to 21.6; for -5 to 20, room is 2 and it is -7 to 22.
    double top = atLeast, bottom = 0.0;
    for (const Line& line : lines) {
        top = std::max(top, line.series.Top().value_or(top));
        bottom = std::min(bottom, line.series.Bottom().value_or(bottom));
    }
    const double room = (top - bottom) * 0.08;
    return {bottom < 0.0 ? bottom - room : 0.0, top + room};
}

// Falls back to Ink for a kind the switch does not name.
PLINT EventColour(RideEvent::Kind kind) {
    switch (kind) {
        case RideEvent::Kind::Boarding: return BoardingColour;
        case RideEvent::Kind::Leaving: return LeavingColour;
        case RideEvent::Kind::Derailment: return DerailmentColour;
        case RideEvent::Kind::Explosion: return ExplosionColour;
        case RideEvent::Kind::Death: return DeathColour;
        case RideEvent::Kind::Respawn: return RespawnColour;
        case RideEvent::Kind::Arrest: return ArrestColour;
    }
    return Ink;
}

// A panel's value axis: a round step between its ticks and the labels written at them,
// which the picture makes itself so that it knows the widest.
struct ValueAxis {
    double low = 0.0, high = 1.0;
    double step = 1.0;
    int decimals = 0;
    // The longest label AxisFor writes, which sets how far out every value axis' title goes.
    std::size_t widest = 1;  // characters
};

ValueAxis AxisFor(double low, double high) {
    ValueAxis axis{low, high};
    const double raw = (high - low) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double residual = raw / magnitude;
    axis.step = magnitude * (residual < 1.5 ? 1.0 : residual < 3.0 ? 2.0 : residual < 7.0 ? 5.0 : 10.0);
    // The 1e-9 keeps a step of exactly a power of ten from flooring one too low after rounding in
    // log10.
    axis.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(axis.step) + 1e-9)));
    // k runs over the whole steps inside [low, high], with tolerances so that an end lying on a
    // step still gets its label.
    for (double k = std::ceil(low / axis.step - 1e-9); k <= std::floor(high / axis.step + 1e-9); k += 1.0) {
        char text[40];
        // ceil of a small negative quotient gives -0.0, which would print as a minus zero; it
        // compares equal to 0.0, so it is printed as 0.
        std::snprintf(text, sizeof text, "%.*f", axis.decimals, k == 0.0 ? 0.0 : k * axis.step);
        axis.widest = std::max(axis.widest, std::string(text).size());
    }
    return axis;
}

// PLplot's custom labels of a value axis: data points at its ValueAxis.
void AxisLabel(PLINT, PLFLT value, char* text, PLINT length, PLPointer data) {
    // Writes the same format AxisFor measured; a value within a millionth of a step of zero prints
    // as 0 rather than a signed zero. data must point at a ValueAxis that outlives the plbox call.
    const auto* axis = static_cast<const ValueAxis*>(data);
    std::snprintf(text, static_cast<std::size_t>(length), "%.*f", axis->decimals,
                  std::fabs(value) < axis->step * 1e-6 ? 0.0 : value);
}

// Explosions get no line, since LabelEvents marks them instead; colour and width are left for the
// caller to set.
void DrawEventLines(const RideRecord& record, double yMin, double yMax) {
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Explosion) continue;
        PLFLT x[2] = {event.time, event.time}, y[2] = {yMin, yMax};
        plcol0(EventColour(event.kind));
        pllsty(ShortDashes);
        plwidth(1.8);
        plline(2, x, y);
    }
    pllsty(Solid);
}

// The viewport's edges in normalised page coordinates; the right edge is always PlotRight.
struct PanelPlace {
    PLFLT left, bottom, top;
    PLFLT titleDisplacement;  // of the value axis' title, in character heights
};

// Draws in layers: grid, then event lines, then the curves, then the frame and labels on top. It
// returns the panel's box in pixels, with y flipped because pixel rows run downward, so a viewport
// top of 0.90 becomes 0.1 of RidePlotHeight.
PlotPanel DrawPanel(const std::string& name, const PanelPlace& place, double xMax, const ValueAxis& axis,
                    const std::vector<Line>& lines, const std::string& yLabel, bool timeLabels,
                    const RideRecord& record) {
    const double yMin = axis.low, yMax = axis.high;
    plvpor(place.left, PlotRight, place.bottom, place.top);
    plwind(0.0, xMax, yMin, yMax);
    plcol0(Grid);
    plwidth(1.0);
    // Grid only; x step 0 lets PLplot choose the time ticks, while y uses the axis' own step so
    // the grid meets its labels.
    plbox("g", 0.0, 0, "g", axis.step, 0);
    DrawEventLines(record, yMin, yMax);
    for (const Line& line : lines) {
        plcol0(line.colour);
        pllsty(line.style);
        plwidth(line.width);
        for (std::size_t i = 0; i < line.series.xs.size(); ++i) {
            const auto& xs = line.series.xs[i];
            const auto& ys = line.series.ys[i];
            plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
        }
    }
    pllsty(Solid);
    plwidth(1.0);
    plcol0(Ink);
    // The label function is set for this one box call and cleared right after, so no later plbox
    // reads the pointer; "o" in the y options turns it on.
    plslabelfunc(AxisLabel, const_cast<ValueAxis*>(&axis));
    // Only the panel asked for timeLabels writes numbers on the time axis; the others keep the
    // ticks alone.
    plbox(timeLabels ? "bcnst" : "bcst", 0.0, 0, "bcnostv", axis.step, 0);
    plslabelfunc(nullptr, nullptr);
    plmtex("l", place.titleDisplacement, 0.5, 0.5, yLabel.c_str());
    if (timeLabels) plmtex("b", 3.0, 0.5, 0.5, "game time (s)");

    PLFLT left, right, low, high, worldLeft, worldRight, worldLow, worldHigh;
    plgvpd(&left, &right, &low, &high);
    plgvpw(&worldLeft, &worldRight, &worldLow, &worldHigh);
    return {name,          left * RidePlotWidth, right * RidePlotWidth, (1.0 - high) * RidePlotHeight,
            (1.0 - low) * RidePlotHeight, worldLeft, worldRight, worldLow, worldHigh};
}

const char* EventWord(RideEvent::Kind kind) {
    switch (kind) {
        case RideEvent::Kind::Boarding: return "boards";
        case RideEvent::Kind::Leaving: return "leaves";
        case RideEvent::Kind::Derailment: return "derails";
        case RideEvent::Kind::Explosion: return "explodes";
        case RideEvent::Kind::Death: return "dies";
        case RideEvent::Kind::Respawn: return "respawned";
        case RideEvent::Kind::Arrest: return "arrested";
    }
    return "";
}

// Words above the top panel, and explosions as marks along its top edge; a word that
// would run into the one before it goes a line higher. Gives the number of lines used.
int LabelEvents(const RideRecord& record, double xMax, double yMax) {
    // The event words use smaller characters; the base size is set back before returning.
    plschr(0.0, CharacterScale * EventWordScale);
    struct Word {
        double at, width;  // along the axis, as shares of it
        int line;
    };
    std::vector<Word> placed;
    std::vector<std::pair<double, int>> stars;  // position along the axis, row down from the top
    int explosions = 0;
    int lines = 0;
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Explosion) {
            ++explosions;
            // Every explosion gets its own mark: one that would cover another goes a row lower.
            const double at = event.time / xMax;
            // Row goes one below the highest overlapping row already used. Explosions at 0.500,
            // 0.505 and 0.510 of the axis take rows 0, 1 and 2.
            int row = 0;
            for (const auto& [position, used] : stars) {
                if (std::fabs(position - at) < ExplosionMarkWidth && used >= row) row = used + 1;
            }
            stars.emplace_back(at, row);
            // In data coordinates of the current window, so this must run while the speed panel's
            // window is set.
            PLFLT x = event.time, y = yMax * (0.95 - ExplosionRowStep * row);
            plcol0(ExplosionColour);
            plstring(1, &x, &y, ExplosionMark);
            // Only the first explosion also gets a word; later ones get marks only.
            if (explosions > 1) continue;
        }
        const double at = event.time / xMax;
        const double width = EventWordWidth * static_cast<double>(std::strlen(EventWord(event.kind)));
        int line = 0;
        for (const Word& other : placed) {
            // Two words collide when their centres are nearer than half their widths' sum plus the
            // gap; two six-letter words, 0.039 wide each, collide within 0.045 of the axis.
            if (std::fabs(other.at - at) < (other.width + width) / 2.0 + EventWordGap && other.line >= line) {
                line = other.line + 1;
            }
        }
        placed.push_back({at, width, line});
        // Zero when there are no events, which lets the title sit at its lowest line.
        lines = std::max(lines, line + 1);
        plcol0(EventColour(event.kind));
        plmtex("t", EventWordBase + EventWordLine * line, at, 0.5, EventWord(event.kind));
    }
    plschr(0.0, CharacterScale);
    return lines;
}

// The train's name is added only when more than one train is drawn; train comes from
// TrainsOfInterest, so it indexes trainNames.
std::string Named(const std::string& what, const RideRecord& record, int train, std::size_t trains) {
    return trains > 1 ? what + " (" + record.trainNames[train] + ")" : what;
}

}  // namespace

bool WriteRidePlot(const RideRecord& record, const std::filesystem::path& file, std::string& error,
                   std::vector<PlotPanel>* panels) {
    // Nothing is drawn unless the picture could be started; on failure this returns false with no
    // drawing done.
    if (!StartPlplotPicture(file, RidePlotWidth, RidePlotHeight, error)) return false;
    // Every colour-map-0 index used below is defined before any drawing.
    plscol0(Ink, 0, 0, 0);
    plscol0(Commanded, CommandedSpeedColour[0], CommandedSpeedColour[1], CommandedSpeedColour[2]);
    plscol0(TrainSpeed, 150, 150, 150);
    plscol0(Cruise, 225, 110, 0);
    plscol0(Bar, 205, 30, 45);
    plscol0(Distance, 20, 140, 60);
    plscol0(Grid, 222, 222, 222);
    for (const auto& [index, rgb] : {std::pair{BoardingColour, BoardingRgb}, std::pair{LeavingColour, LeavingRgb},
                                     std::pair{DerailmentColour, DerailmentRgb}, std::pair{ExplosionColour, ExplosionRgb},
                                     std::pair{DeathColour, DeathRgb}, std::pair{RespawnColour, RespawnRgb},
                                     std::pair{ArrestColour, ArrestRgb}}) {
        plscol0(index, rgb[0], rgb[1], rgb[2]);
    }
    pladv(0);
    plschr(0.0, CharacterScale);

    const double end = EndTime(record);
    const std::set<int> trains = TrainsOfInterest(record);
    std::vector<Line> speeds, bars, distances;
    Legend speedLegend, barLegend, distanceLegend;
    for (int train : trains) {
        Line commanded{TrainSeries(record, train, [](auto&, const sim::RideTrainSample& s) { return s.commanded; }),
                       Commanded, Solid, 3.0, Named("commanded (SET_TRAIN_SPEED)", record, train, trains.size())};
        Line actual{TrainSeries(record, train,
                                [](auto&, const sim::RideTrainSample& s) { return std::optional<double>(s.speed); }),
                    TrainSpeed, Solid, 1.5, Named("the train's speed", record, train, trains.size())};
        // trainIsTram may be shorter than trainNames; a train without an entry counts as not a
        // tram.
        const bool tram = train < static_cast<int>(record.trainIsTram.size()) && record.trainIsTram[train];
        Line cruise{TrainSeries(record, train,
                                [](auto&, const sim::RideTrainSample& s) { return std::optional<double>(s.cruise); }),
                    Cruise, LongDashes, 2.5,
                    Named(tram ? "the tram's cruise speed" : "the engineer's cruise speed", record, train, trains.size())};
        Line distance{TrainSeries(record, train,
                                  [](const sim::RideFrame& frame, const sim::RideTrainSample& s) {
                                      // Distance exists only in frames where the player is on
                                      // foot, so riding breaks the line.
                                      return frame.playerOnFoot ? std::optional<double>(s.playerDistance)
                                                                : std::nullopt;
                                  }),
                      Distance, Solid, 2.5, Named("the player on foot to the train", record, train, trains.size())};
        // The legend names only what the picture shows.
        for (const Line* line : {&commanded, &cruise, &actual}) {
            if (!line->series.xs.empty()) speedLegend.AddLine(line->colour, line->style, line->width, line->label);
        }
        if (!distance.series.xs.empty()) {
            distanceLegend.AddLine(distance.colour, distance.style, distance.width, distance.label);
        }
        // Drawing order is actual, cruise, commanded, so the commanded speed lies on top, while
        // the legend lists commanded first.
        speeds.insert(speeds.end(), {actual, cruise, commanded});
        distances.push_back(std::move(distance));
    }
    // The derailment bar is one series for the whole ride, not one per train.
    Series bar;
    bool continues = false;
    for (const sim::RideFrame& frame : record.frames) {
        bar.Add(frame.time, frame.derailmentBar, continues);
        continues = frame.derailmentBar.has_value();
    }
    Series full;
    // The threshold line at 1.0 spans the whole time axis and is always drawn and listed in the
    // legend.
    full.Add(0.0, 1.0, false);
    full.Add(end, 1.0, true);
    if (!bar.xs.empty()) bars.push_back({bar, Bar, Solid, 2.5, "fill of the derailment bar"});
    bars.push_back({full, Ink, ShortDashes, 1.5, "full bar: derailment threshold"});
    for (const Line& line : bars) {
        if (!line.series.xs.empty()) barLegend.AddLine(line.colour, line.style, line.width, line.label);
    }
    // Only a ride that showed the distance bar needs its scale.
    const bool distanceBar = std::find(record.gaugesShown.begin(), record.gaugesShown.end(), "distance bar") !=
                             record.gaugesShown.end();
    // Far apart, as after a respawn a town away, distances read in kilometres.
    const auto [metresLow, metresHigh] = RangeOf(distances, 10.0);
    const bool kilometres = metresHigh >= 10000.0;
    if (kilometres) {
        for (Line& line : distances) {
            for (auto& run : line.series.ys) {
                for (PLFLT& y : run) y /= 1000.0;
            }
        }
    }
    // The note keeps the unit of the axis: 250 m, or 0.25 km when the axis reads kilometres.
    if (distanceBar) distanceLegend.AddNote(kilometres ? "the distance bar is full at 0.25 km" : "the distance bar is full at 250 m");

    // Each kind of event gets one legend entry, only if it occurred, in the fixed order below.
    std::set<RideEvent::Kind> happened;
    for (const RideEvent& event : record.events) happened.insert(event.kind);
    const std::pair<RideEvent::Kind, const char*> eventLegend[] = {
        {RideEvent::Kind::Boarding, "the player boards"},
        {RideEvent::Kind::Leaving, "the player leaves"},
        {RideEvent::Kind::Death, "the player dies"},
        {RideEvent::Kind::Respawn, "the game respawns the player"},
        {RideEvent::Kind::Arrest, "the game arrests the player"},
        {RideEvent::Kind::Derailment, "derailment"},
    };
    for (const auto& [kind, text] : eventLegend) {
        if (happened.count(kind)) speedLegend.AddLine(EventColour(kind), ShortDashes, 1.8, text);
    }
    if (happened.count(RideEvent::Kind::Explosion)) speedLegend.AddSymbol(ExplosionColour, "explosion");

    // Every value axis' title stands clear of the widest label of any of them, and the
    // panels leave room for it on the left.
    const auto [speedLow, speedHigh] = RangeOf(speeds, 1.0);
    const ValueAxis speedAxis = AxisFor(speedLow, speedHigh);
    // A fixed range with room above 1, so the full-bar line never sits on the frame.
    const ValueAxis barAxis = AxisFor(0.0, 1.15);
    const ValueAxis distanceAxis = AxisFor(kilometres ? metresLow / 1000.0 : metresLow,
                                           kilometres ? metresHigh / 1000.0 : metresHigh);
    const std::size_t widest = std::max({speedAxis.widest, barAxis.widest, distanceAxis.widest});
    const PLFLT title = TitleGap + DigitWidth * static_cast<PLFLT>(widest);
    PLFLT defaultHeight = 0.0, characterHeight = 0.0, pageLeft = 0.0, pageRight = 0.0, pageBottom = 0.0, pageTop = 0.0;
    plgchr(&defaultHeight, &characterHeight);
    plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
    // The title's displacement plus 1.2 character heights, turned from millimetres into a share of
    // the page width, with 0.06 as the least.
    const PLFLT left = std::max(0.06, (title + 1.2) * characterHeight / (pageRight - pageLeft));

    std::vector<PlotPanel> drawn;
    // The panels are stacked from 0.90 down to 0.10 with gaps between; only the bottom panel
    // writes time labels.
    drawn.push_back(DrawPanel("speeds", {left, 0.60, 0.90, title}, end, speedAxis, speeds, "speed (m/s)", false, record));
    // Must follow the speed panel's drawing, since its marks and words use that panel's window and
    // viewport; speedHigh puts the explosion rows just under its top.
    const int wordLines = LabelEvents(record, end, speedHigh);
    plcol0(Ink);
    plschr(0.0, CharacterScale * TitleScale);
    // Above the event words, whose lines are counted in their own smaller characters.
    const PLFLT wordsTop = (EventWordBase + EventWordLine * wordLines) * EventWordScale / TitleScale;
    // With two word lines, wordsTop is 3.2 times 0.9 over 1.3, about 2.2, plus 0.6 is below 3.4,
    // so the title stays at 3.4; with three lines it moves up to about 3.7.
    const PLFLT titleLine = std::max(3.4, wordsTop + 0.6);
    plmtex("t", titleLine, 0.5, 0.5, ("What the plug-in did during " + record.scenario).c_str());
    plschr(0.0, CharacterScale);
    // Each legend is drawn right after its panel, so it lines up with that panel's viewport.
    speedLegend.Draw(0.0);
    drawn.push_back(DrawPanel("derailment bar", {left, 0.36, 0.56, title}, end, barAxis, bars, "derailment bar (fill)",
                              false, record));
    barLegend.Draw(0.0);
    drawn.push_back(DrawPanel("distance", {left, 0.10, 0.32, title}, end, distanceAxis, distances,
                              kilometres ? "distance (km)" : "distance (m)", true, record));
    distanceLegend.Draw(0.0);
    // plend finishes the picture before the panels are handed back.
    plend();
    // The panels' boxes are handed back only when asked for, and only after the picture is
    // finished.
    if (panels != nullptr) *panels = std::move(drawn);
    return true;
}

}  // namespace kelvane_sim
