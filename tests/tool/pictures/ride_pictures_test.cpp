// The pictures of a known ride show what they claim: read back from the PNGs, pixel by
// pixel, at the places the pictures' own layouts give for the record's data.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "plugin/linux_entry.h"
#include "host_api/kelvane_sim_host.h"
#include "outputs/ride_record_json.h"
#include "outputs/world_view.h"
#include "pictures/hud_sheet.h"
#include "pictures/ride_colours.h"
#include "pictures/ride_map.h"
#include "pictures/ride_pictures.h"
#include "pictures/ride_plot.h"
#include "support/temp_folder.h"

namespace kelvane_sim {
namespace {

// A colour read from a PNG; At returns -1000 in each channel for a point outside the image.
struct Pixel {
    int red = 0, green = 0, blue = 0;
};

// Sum of the absolute channel differences: (10, 20, 30) against {12, 18, 30} gives 2 + 2 + 0 = 4.
// An outside pixel differs from any 0 to 255 colour by at least 3000, more than every tolerance
// used here, so points off the image never match.
int Difference(const Pixel& pixel, const int (&colour)[3]) {
    return std::abs(pixel.red - colour[0]) + std::abs(pixel.green - colour[1]) + std::abs(pixel.blue - colour[2]);
}

// Loads a PNG with cairo and reads its pixels; the unique_ptr's deleter destroys the surface when
// the Png goes out of scope.
class Png {
public:
    explicit Png(const std::filesystem::path& file)
        : surface_(cairo_image_surface_create_from_png(file.string().c_str()), cairo_surface_destroy) {}
    // Cairo hands back a surface in an error state instead of failing outright, so each test
    // checks Read before trusting width, height or pixels.
    bool Read() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_.get()); }
    int Height() const { return cairo_image_surface_get_height(surface_.get()); }
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {-1000, -1000, -1000};
        // Rows are stride bytes apart, which can be more than four times the width, so a row
        // starts at y times the stride.
        const unsigned char* row = cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
        // Each pixel is one native 32-bit word with red in bits 16 to 23, green in 8 to 15 and
        // blue in 0 to 7; the top byte is dropped.
        return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255)};
    }
    // Whether a pixel within radius of (x, y) has about this colour.
    bool NearColour(double x, double y, const int (&colour)[3], int radius, int tolerance) const {
        // Scans a square of side 2 * radius + 1 centred on the truncated point: radius 0 checks
        // one pixel, radius 2 checks 25.
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (Difference(At(static_cast<int>(x) + dx, static_cast<int>(y) + dy), colour) <= tolerance) return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

// Playback callback that copies the record JSON into the std::string passed as context, so the
// last call wins.
void KeepRecord(void* context, const char* json) { *static_cast<std::string*>(context) = json; }

// The picture test ride, played once for every test through the stand-in's host API as
// the tool plays it, and its pictures written.
class RidePictures : public testing::Test {
protected:
    // Runs once for the whole suite, so the ride is played and its pictures written only once; the
    // folder and the record are static pointers built here and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        folder_ = new kelvane_test::TempFolder();
        ASSERT_EQ(KsimLoadScenarioFile(PICTURE_RIDE, nullptr, nullptr), 0);
        kelvane::AttachPlugin();
        std::string json;
        KsimPlayOutputs outputs{};
        outputs.rideRecord = KeepRecord;
        outputs.context = &json;
        const int failures = KsimPlayScenario(&outputs);
        // The plugin is detached before the failure count is checked, so a failing play still
        // detaches it.
        kelvane::DetachPlugin();
        ASSERT_EQ(failures, 0);
        // The same JSON is parsed into the record the tests compare against and is also handed to
        // WriteRidePictures, so the pictures and the expectations share one source.
        record_ = new sim::RideRecord(nlohmann::json::parse(json).get<sim::RideRecord>());
        std::string error;
        ASSERT_TRUE(WriteRidePictures(json, folder_->Path(), error)) << error;
    }
    // Set to null after deletion so that no dangling pointer is left in the static members.
    static void TearDownTestSuite() {
        delete record_;
        delete folder_;
        record_ = nullptr;
        folder_ = nullptr;
    }

    static const sim::RideRecord& Record() { return *record_; }
    static std::filesystem::path Picture(const char* name) { return folder_->Path() / name; }

private:
    static kelvane_test::TempFolder* folder_;
    static sim::RideRecord* record_;
};

// Definitions of the static members; they stay null until SetUpTestSuite runs.
kelvane_test::TempFolder* RidePictures::folder_ = nullptr;
sim::RideRecord* RidePictures::record_ = nullptr;

TEST_F(RidePictures, TheHudSheetHasAScreenForEachMoment) {
    const Png sheet(Picture("hud.png"));
    ASSERT_TRUE(sheet.Read());
    // Boarding, the speed text and the engineer's message at least.
    ASSERT_GE(Record().moments.size(), 3u);
    // A screen's frame has a top-left corner: frame colour to the right and below, none
    // to the left or above.
    int corners = 0;
    // Frame pixels must match HudTileFrame exactly; points outside the sheet count as no frame, so
    // a frame touching the sheet's top-left edge still has its corner counted.
    const auto frame = [&](int x, int y) { return Difference(sheet.At(x, y), HudTileFrame) == 0; };
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            // Example: a frame whose corner is at (10, 10) has frame at (11, 10) and (10, 11) and
            // none at (9, 10) or (10, 9), so it counts once; pixels along its top edge have frame
            // to their left and do not count.
            corners += frame(x, y) && frame(x + 1, y) && frame(x, y + 1) && !frame(x - 1, y) && !frame(x, y - 1) ? 1 : 0;
        }
    }
    EXPECT_EQ(corners, static_cast<int>(Record().moments.size()));
    // The layout the pictures are drawn from must also give the sheet's size.
    const HudSheetLayout layout = LayOutHudSheet(Record().moments.size());
    EXPECT_EQ(sheet.Width(), layout.width);
    EXPECT_EQ(sheet.Height(), layout.height);
}

TEST_F(RidePictures, TheSpeedTextShowsOnTheScreensWhoseDrawListHasIt) {
    const Png sheet(Picture("hud.png"));
    ASSERT_TRUE(sheet.Read());
    const HudSheetLayout layout = LayOutHudSheet(Record().moments.size());
    std::optional<float> speedLine;
    for (const sim::HudMoment& moment : Record().moments) {
        for (const sim::DrawnText& text : moment.texts) {
            // Keeps the y of the last speed text found; the band below is checked at that height
            // on every screen.
            if (sim::DescribeText(text) == "speed text") speedLine = text.y;
        }
    }
    ASSERT_TRUE(speedLine) << "no moment shows the speed";
    int withSpeed = 0, withoutSpeed = 0;
    for (std::size_t i = 0; i < Record().moments.size(); ++i) {
        const sim::HudMoment& moment = Record().moments[i];
        const bool shown = std::any_of(moment.texts.begin(), moment.texts.end(),
                                       [](const sim::DrawnText& text) { return sim::DescribeText(text) == "speed text"; });
        // The text's ink in the band below the line's top, across the middle fifth: its white
        // letters and the black outline the game draws round them.
        const HudTile& tile = layout.tiles[i];
        int ink = 0;
        // text.y is taken as a fraction of the screen's height: the band runs from that fraction
        // to 0.03 more, for example 0.80 to 0.83 of HudScreenHeight, one screen pixel per step.
        for (double y = *speedLine * HudScreenHeight; y < (*speedLine + 0.03) * HudScreenHeight; y += 1.0) {
            for (double x = 0.4 * HudScreenWidth; x < 0.6 * HudScreenWidth; x += 1.0) {
                // Screen coordinates are placed on the sheet by multiplying by the tile's scale
                // and adding its left and top edges.
                const Pixel pixel = sheet.At(static_cast<int>(tile.left + x * tile.scale), static_cast<int>(tile.top + y * tile.scale));
                // Near-white or near-black in all three channels counts as ink; colours in between
                // are ignored.
                const bool white = pixel.red >= 230 && pixel.green >= 230 && pixel.blue >= 230;
                const bool black = pixel.red <= 40 && pixel.green <= 40 && pixel.blue <= 40;
                ink += white || black ? 1 : 0;
            }
        }
        if (shown) {
            // More than 10 ink pixels where the text is drawn, and none at all where it is not.
            EXPECT_GT(ink, 10) << "moment " << i << " at " << moment.time << " s: " << moment.caption;
            ++withSpeed;
        } else {
            EXPECT_EQ(ink, 0) << "moment " << i << " at " << moment.time << " s: " << moment.caption;
            ++withoutSpeed;
        }
    }
    EXPECT_GT(withSpeed, 0);
    EXPECT_GT(withoutSpeed, 0);  // the boarding prompt comes before the speed
}

TEST_F(RidePictures, TheCommandedSpeedIsDrawnWhereItsDataSays) {
    std::vector<PlotPanel> panels;
    std::string error;
    const std::filesystem::path file = Picture("ride-again.png");
    ASSERT_TRUE(WriteRidePlot(Record(), file, error, &panels)) << error;
    const Png plot(file);
    ASSERT_TRUE(plot.Read());
    ASSERT_EQ(plot.Width(), RidePlotWidth);
    const auto speeds = std::find_if(panels.begin(), panels.end(), [](const PlotPanel& p) { return p.name == "speeds"; });
    ASSERT_NE(speeds, panels.end());
    // Maps a time linearly from the panel's xMin..xMax onto its left..right pixels.
    const auto pixelX = [&](double t) {
        return speeds->left + (t - speeds->xMin) / (speeds->xMax - speeds->xMin) * (speeds->right - speeds->left);
    };
    // Pixel y grows downward, so the value is measured up from the bottom: with yMin 0, yMax 20,
    // top 50 and bottom 250, a speed of 5 m/s lands at 250 - 0.25 * 200 = 200.
    const auto pixelY = [&](double v) {
        return speeds->bottom - (v - speeds->yMin) / (speeds->yMax - speeds->yMin) * (speeds->bottom - speeds->top);
    };

    std::vector<std::pair<double, double>> commanded;
    for (const sim::RideFrame& frame : Record().frames) {
        for (const sim::RideTrainSample& train : frame.trains) {
            if (train.commanded) commanded.emplace_back(frame.time, *train.commanded);
        }
    }
    ASSERT_GT(commanded.size(), 20u);
    int checked = 0;
    // Starts a tenth of the way in and steps by a sixth of the samples: with 21 samples, indices
    // 2, 5, ..., 20 give 7 checks; with 100, indices 10, 26, ..., 90 give 6; at least 5 checks are
    // required below.
    for (std::size_t i = commanded.size() / 10; i < commanded.size(); i += commanded.size() / 6) {
        const auto [time, speed] = commanded[i];
        const double x = pixelX(time), y = pixelY(speed);
        EXPECT_TRUE(plot.NearColour(x, y, CommandedSpeedColour, 2, 60)) << time << " s, " << speed << " m/s at " << x << ", " << y;
        // Well away from the line there is none of its colour.
        const double away = y - 40.0 > speeds->top ? y - 40.0 : y + 40.0;
        EXPECT_FALSE(plot.NearColour(x, away, CommandedSpeedColour, 2, 60)) << time << " s at " << x << ", " << away;
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(RidePictures, TheMapShowsTheTrackWhereItLies) {
    const Png map(Picture("map.png"));
    ASSERT_TRUE(map.Read());
    const MapLayout layout = LayOutMap(Record());
    ASSERT_EQ(map.Height(), layout.height);
    const auto siding = std::find_if(Record().tracks.begin(), Record().tracks.end(),
                                     [](const sim::RideTrack& track) { return track.name == "siding"; });
    ASSERT_NE(siding, Record().tracks.end());
    int checked = 0;
    for (const sim::MapPoint& point : siding->points) {
        // Skips points whose own place, or the places 10 m west and east of them, are off the map,
        // so only points well inside the view are checked.
        if (!layout.whole.Shows(point) || !layout.whole.Shows({point.x - 10.0, point.y}) ||
            !layout.whole.Shows({point.x + 10.0, point.y})) {
            continue;
        }
        const double x = layout.whole.PixelX(point.x), y = layout.whole.PixelY(point.y);
        // With radius 0 and tolerance 6, the track's own pixel must carry almost exactly the track
        // colour.
        EXPECT_TRUE(map.NearColour(x, y, MapTrackColour, 0, 6)) << point.x << ", " << point.y;
        // Twelve pixels above, a 3 by 3 patch holds no colour within 30 of the track's.
        EXPECT_FALSE(map.NearColour(x, y - 12.0, MapTrackColour, 1, 30)) << point.x << ", " << point.y;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}


// Rides made up for the pictures of what the game took away: a train on a line running
// east from x = 100 at 5 m/s, the player in its cab from 1 s.
sim::RideRecord MadeUpRide(double duration) {
    // Frames come every tenth of a second while tenth < duration * 10: MadeUpRide(30.0) has 300
    // frames, from t = 0.0 to 29.9.
    sim::RideRecord record;
    record.scenario = "made-up ride";
    record.duration = duration;
    record.trainNames = {"goods"};
    record.trainIsTram = {false};
    sim::RideTrack line{"line", false, {}};
    // Points every 2 m from x = 0 to 1000, 501 in all.
    for (double x = 0.0; x <= 1000.0; x += 2.0) line.points.push_back({x, 0.0});
    record.tracks.push_back(line);
    for (int tenth = 0; tenth < duration * 10.0; ++tenth) {
        const double t = tenth / 10.0;
        sim::RideFrame frame;
        frame.time = t;
        // Before 1 s the player stands 6 m north of the lead, and afterwards on it; at t = 0.5 the
        // lead is at x = 102.5.
        frame.player = {100.0 + 5.0 * t, t < 1.0 ? 6.0 : 0.0};
        frame.playerOnFoot = t < 1.0;
        frame.trains.push_back({0, {100.0 + 5.0 * t, 0.0}, 5.0, 5.0, std::nullopt, 0.0});
        record.frames.push_back(frame);
    }
    // Boarding at 1 s, where the lead is at that time: 100 + 5 * 1 = 105.
    record.events.push_back({sim::RideEvent::Kind::Boarding, 1.0, "goods", {105.0, 0.0}, std::nullopt});
    return record;
}

// From `time` on the player stands at `where`, on foot.
void PutPlayerAt(sim::RideRecord& record, double time, const sim::MapPoint& where) {
    for (sim::RideFrame& frame : record.frames) {
        // Frames before `time` keep their player unchanged.
        if (frame.time < time) continue;
        frame.player = where;
        frame.playerOnFoot = true;
        // The player's distance to the lead is recomputed for each changed frame: at 16 s the lead
        // is at (180, 0), so a player at (300, 150) is hypot(120, 150) ≈ 192.1 m away.
        frame.trains[0].playerDistance = std::hypot(frame.trains[0].lead.x - where.x, frame.trains[0].lead.y - where.y);
    }
}

// Dies in the cab at 12 s, respawned at 16 s at `respawn`.
sim::RideRecord DeathInTheCab(const sim::MapPoint& respawn) {
    sim::RideRecord record = MadeUpRide(30.0);
    // The death is where the lead is at 12 s, 100 + 5 * 12 = 160; the respawn's last field, (180,
    // 0), is the lead's place at 16 s.
    record.events.push_back({sim::RideEvent::Kind::Death, 12.0, "goods", {160.0, 0.0}, std::nullopt});
    record.events.push_back({sim::RideEvent::Kind::Respawn, 16.0, "", respawn, sim::MapPoint{180.0, 0.0}});
    PutPlayerAt(record, 16.0, respawn);
    return record;
}

class RideEventPictures : public testing::Test {
protected:
    std::filesystem::path Draw(const sim::RideRecord& record, const char* name, std::vector<PlotPanel>* panels = nullptr) {
        const std::filesystem::path file = folder_.Path() / name;
        std::string error;
        // A file name starting with "map" (rfind at 0 tests for a prefix) selects the map; any
        // other name gets the ride plot, which can report its panels.
        const bool written = std::string(name).rfind("map", 0) == 0 ? WriteRideMap(record, file, error)
                                                                     : WriteRidePlot(record, file, error, panels);
        // EXPECT rather than ASSERT, so the path is still returned; a failed write then shows up
        // as a failed Read.
        EXPECT_TRUE(written) << error;
        return file;
    }

    kelvane_test::TempFolder folder_;
};

// Whether a column of the panel, between its top and bottom, shows the colour.
bool ColumnHas(const Png& png, const PlotPanel& panel, double x, const int (&colour)[3]) {
    // Stays 2 pixels inside the panel's top and bottom, checking a 3 by 3 patch with tolerance 40
    // at each step.
    for (double y = panel.top + 2.0; y < panel.bottom - 2.0; y += 1.0) {
        if (png.NearColour(x, y, colour, 1, 40)) return true;
    }
    return false;
}

TEST_F(RideEventPictures, TheRidePlotMarksADeathAndTheRespawnAndNoLeaving) {
    std::vector<PlotPanel> panels;
    const Png plot(Draw(DeathInTheCab({300.0, 150.0}), "ride.png", &panels));
    ASSERT_TRUE(plot.Read());
    ASSERT_FALSE(panels.empty());
    // The first panel is the speed panel, whose columns are checked below.
    const PlotPanel& speeds = panels.front();
    const auto x = [&](double t) { return speeds.left + t / (speeds.xMax - speeds.xMin) * (speeds.right - speeds.left); };
    // The death mark is expected at 12 s and the respawn mark at 16 s; 9 s is checked to have no
    // death mark.
    EXPECT_TRUE(ColumnHas(plot, speeds, x(12.0), DeathRgb));
    EXPECT_TRUE(ColumnHas(plot, speeds, x(16.0), RespawnRgb));
    EXPECT_FALSE(ColumnHas(plot, speeds, x(9.0), DeathRgb)) << "the mark stands at its own time only";
    // No column across the panel may show the leaving colour, since the made-up ride has no
    // leaving event.
    for (double column = speeds.left + 2.0; column < speeds.right - 2.0; column += 1.0) {
        ASSERT_FALSE(ColumnHas(plot, speeds, column, LeavingRgb)) << "a leaving drawn at x " << column;
    }
}

TEST_F(RideEventPictures, TheMapMarksTheDeathAndThePlaceOfTheRespawnNearTheRide) {
    const sim::RideRecord record = DeathInTheCab({300.0, 150.0});
    const Png map(Draw(record, "map.png"));
    ASSERT_TRUE(map.Read());
    const MapView& whole = LayOutMap(record).whole;
    // The respawn lies within the map, so both marks are drawn at their own pixels; the respawn
    // mark is searched within radius 9 and the death within radius 4.
    ASSERT_TRUE(whole.Shows({300.0, 150.0}));
    EXPECT_TRUE(map.NearColour(whole.PixelX(160.0), whole.PixelY(0.0), DeathRgb, 4, 40));
    EXPECT_TRUE(map.NearColour(whole.PixelX(300.0), whole.PixelY(150.0), RespawnRgb, 9, 40));
}

TEST_F(RideEventPictures, AFarRespawnIsNamedAtTheMapsEdgeInsteadOfShrinkingTheRide) {
    const sim::MapPoint far{30000.0, 20000.0};
    const sim::RideRecord record = DeathInTheCab(far);
    const Png map(Draw(record, "map.png"));
    ASSERT_TRUE(map.Read());
    const MapView& whole = LayOutMap(record).whole;
    EXPECT_FALSE(whole.Shows(far));
    // The scale is in pixels per metre, so a 1 km line wider than half the map shows the map was
    // not widened to take in the far point.
    EXPECT_GT(whole.scale * 1000.0, 0.5 * whole.width) << "the 1 km line fills half the map or more";
    // Where the dotted line towards the respawn leaves the map, its arrow.
    sim::MapPoint edge{180.0, 0.0};
    // Walks from (180, 0) towards the far respawn in steps of a hundred-thousandth of the way,
    // keeping the last point still on the map: the place where the dotted line leaves it.
    for (double share = 0.0; share <= 1.0; share += 1e-5) {
        const sim::MapPoint p{180.0 + (far.x - 180.0) * share, far.y * share};
        if (!whole.Shows(p)) break;
        edge = p;
    }
    EXPECT_TRUE(map.NearColour(whole.PixelX(edge.x), whole.PixelY(edge.y), RespawnRgb, 6, 40));
}

TEST_F(RideEventPictures, TheMapMarksAnArrestOnFootAndWhereThePlayerWasTaken) {
    sim::RideRecord record = MadeUpRide(20.0);
    record.events.clear();
    for (sim::RideFrame& frame : record.frames) {
        // The player stands on foot at (400, 20) throughout, and from 5 s at (500, -200), where
        // the arrest event says the player was taken.
        frame.player = {400.0, 20.0};
        frame.playerOnFoot = true;
    }
    record.events.push_back({sim::RideEvent::Kind::Arrest, 5.0, "", {500.0, -200.0}, sim::MapPoint{400.0, 20.0}});
    PutPlayerAt(record, 5.0, {500.0, -200.0});
    const Png map(Draw(record, "map.png"));
    ASSERT_TRUE(map.Read());
    const MapView& whole = LayOutMap(record).whole;
    // Marks at the arrest's place and at the place the player was taken to, both in the arrest
    // colour.
    EXPECT_TRUE(map.NearColour(whole.PixelX(400.0), whole.PixelY(20.0), ArrestRgb, 4, 40));
    EXPECT_TRUE(map.NearColour(whole.PixelX(500.0), whole.PixelY(-200.0), ArrestRgb, 9, 40));
}

TEST_F(RideEventPictures, NoLabelCoversTheNorthArrow) {
    // A derailment in the map's bottom-right corner, beside a line running north from it:
    // its label has no room above the point, nor below it.
    sim::RideRecord record = MadeUpRide(20.0);
    sim::RideTrack north{"north", false, {}};
    // A line running north from (1000, 0), with points every 2 m up to 1500.
    for (double y = 0.0; y <= 1500.0; y += 2.0) north.points.push_back({1000.0, y});
    record.tracks.push_back(north);
    // The derailed car stands 6 m west of the north line's start, at the east end of the ride
    // line.
    const sim::RideCar car{{994.0, 0.0}, {1.0, 0.0}, 15.0};
    record.snapshots.push_back({14.8, "derailment", "goods", {car}});
    record.snapshots.push_back({0.0, "start", "goods", {sim::RideCar{{100.0, 0.0}, {1.0, 0.0}, 15.0}}});
    const Png map(Draw(record, "map.png"));
    ASSERT_TRUE(map.Read());
    const PixelBox arrow = NorthArrowBox(LayOutMap(record).whole);
    int labelPixels = 0;
    for (double y = arrow.y; y < arrow.y + arrow.height; y += 1.0) {
        for (double x = arrow.x; x < arrow.x + arrow.width; x += 1.0) {
            const Pixel pixel = map.At(static_cast<int>(x), static_cast<int>(y));
            // Counts near-white pixels inside the arrow's box; the threshold for blue is one lower
            // than for red and green.
            labelPixels += pixel.red >= 248 && pixel.green >= 248 && pixel.blue >= 247 ? 1 : 0;  // a label's ground
        }
    }
    EXPECT_EQ(labelPixels, 0);
}

// Columns left of a panel's axis with something drawn in them, in runs that gaps between
// letters do not break: the tick labels, then the axis title.
std::vector<std::pair<int, int>> InkRunsLeftOf(const Png& png, const PlotPanel& panel) {
    // Inked columns fewer than 10 apart belong to one run.
    constexpr int LetterGap = 10;
    std::vector<std::pair<int, int>> runs;  // from the right, the first and last column
    // Scans leftward from 3 pixels left of the axis, so runs come from the right and each pair
    // holds its rightmost column first.
    for (int x = static_cast<int>(panel.left) - 3; x >= 0; --x) {
        bool ink = false;
        // A column has ink if any pixel from 8 above the panel's top to 8 below its bottom is
        // darker than 160 in every channel; the scan stops at the first such pixel.
        for (int y = static_cast<int>(panel.top) - 8; y <= static_cast<int>(panel.bottom) + 8 && !ink; ++y) {
            const Pixel pixel = png.At(x, y);
            ink = pixel.red < 160 && pixel.green < 160 && pixel.blue < 160;
        }
        if (!ink) continue;
        // Example: ink in columns 80 to 60 and then 45 to 30 gives the runs (80, 60) and (45, 30),
        // because 60 - 45 = 15 is more than the gap; a gap of 8 would join them.
        if (runs.empty() || runs.back().second - x > LetterGap) runs.emplace_back(x, x);
        runs.back().second = x;
    }
    return runs;
}

TEST_F(RideEventPictures, AValueAxisTitleStandsClearOfFourDigitLabels) {
    // At 16 s the lead is at (180, 0), so the respawned player is hypot(1120, 1000) ≈ 1501 m away.
    sim::RideRecord record = DeathInTheCab({1300.0, 1000.0});  // 1.3 km and more from the train
    std::vector<PlotPanel> panels;
    const Png plot(Draw(record, "ride.png", &panels));
    ASSERT_TRUE(plot.Read());
    for (const PlotPanel& panel : panels) {
        const auto runs = InkRunsLeftOf(plot, panel);
        // Exactly two runs per panel: the tick labels and the title, with more than 10 empty
        // columns between them.
        ASSERT_EQ(runs.size(), 2u) << panel.name << ": the labels and the title, apart";
    }
}

// Dark pixels in the legend beside a panel.
int LegendInk(const Png& png, const PlotPanel& panel) {
    int ink = 0;
    for (int y = static_cast<int>(panel.top); y < static_cast<int>(panel.bottom); ++y) {
        // From 10 pixels right of the panel to the image's right edge, between the panel's top and
        // bottom.
        for (int x = static_cast<int>(panel.right) + 10; x < png.Width(); ++x) {
            const Pixel pixel = png.At(x, y);
            ink += pixel.red < 100 && pixel.green < 100 && pixel.blue < 100 ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(RideEventPictures, TheDistanceBarsScaleIsKeyedOnlyWhenTheBarWasShown) {
    sim::RideRecord record = MadeUpRide(20.0);
    // From 10 s the player stands at (200, 40) while the lead is at x = 150, which gives hypot(50,
    // 40) ≈ 64 m.
    PutPlayerAt(record, 10.0, {200.0, 40.0});
    std::vector<PlotPanel> without, with;
    const Png plain(Draw(record, "ride.png", &without));
    // The same ride is drawn a second time with the distance bar listed as shown.
    record.gaugesShown.push_back("distance bar");
    const Png keyed(Draw(record, "ride-with-bar.png", &with));
    ASSERT_TRUE(plain.Read() && keyed.Read());
    // The distance panel comes last, and its legend is measured in both drawings.
    ASSERT_EQ(without.back().name, "distance");
    const int plainInk = LegendInk(plain, without.back()), keyedInk = LegendInk(keyed, with.back());
    EXPECT_GT(plainInk, 0) << "the distance line is keyed";
    // Integer arithmetic: with 200 dark pixels in the plain legend, the keyed one needs more than
    // 300.
    EXPECT_GT(keyedInk, plainInk * 3 / 2) << "a second line of key";
}

}  // namespace
}  // namespace kelvane_sim
