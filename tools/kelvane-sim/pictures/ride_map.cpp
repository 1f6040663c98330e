// The map is drawn with cairo in picture pixels; each panel maps metres to pixels with
// north up.

#include "pictures/ride_map.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "pictures/cairo_picture.h"
#include "pictures/picture_text.h"
#include "pictures/ride_colours.h"

namespace kelvane_sim {

namespace {

using sim::MapPoint;
using sim::RideEvent;
using sim::RideRecord;

// Picture pixels for the layout. The whole-ride panel may be as wide as the picture less both
// margins, and at most 900 tall.
constexpr double Margin = 40.0;
constexpr double TitleHeight = 76.0;
constexpr double WholeMaxWidth = RideMapWidth - 2 * Margin;
constexpr double WholeMaxHeight = 900.0;
constexpr double DetailMaxWidth = 1000.0;
constexpr double DetailMaxHeight = 620.0;
constexpr double PanelGap = 64.0;
constexpr double LegendHeight = 420.0;
constexpr double WidestAspect = 3.0;  // a long thin ride still gets some height
constexpr double CarWidth = 3.1;      // m
constexpr double NearRide = 100.0;    // m around the ride that a respawn or arrest may add
constexpr double Pi = 3.14159265358979323846;

// Fixed colours of the map. The track takes the shared MapTrackColour, and the event colours come
// from ride_colours, so the key matches the other picture.
const Colour Paper = Rgb(250, 250, 247);
const Colour Ground = Rgb(234, 239, 228);
const Colour Ink = Rgb(30, 30, 30);
const Colour QuietInk = Rgb(95, 95, 95);
const Colour TrackColour = Rgb(MapTrackColour[0], MapTrackColour[1], MapTrackColour[2]);
const Colour WallColour = Rgb(150, 85, 30);
const Colour PlayerColour = Rgb(25, 95, 225);
const Colour WreckColour = Rgb(160, 25, 25);
// Always fully opaque.
Colour RgbOf(const int (&rgb)[3]) { return Rgb(rgb[0], rgb[1], rgb[2]); }
const Colour ExplosionColour = RgbOf(ExplosionRgb);
const Colour DerailmentColour = RgbOf(DerailmentRgb);
const Colour DeathColour = RgbOf(DeathRgb);
const Colour RespawnColour = RgbOf(RespawnRgb);
const Colour ArrestColour = RgbOf(ArrestRgb);

// Each snapshot moment has its colour. Any moment not named here, "start" among them, falls to
// grey.
Colour MomentColour(const std::string& moment) {
    if (moment == "boarding") return RgbOf(BoardingRgb);
    if (moment == "leaving") return RgbOf(LeavingRgb);
    if (moment == "derailment") return DerailmentColour;
    if (moment == "death") return DeathColour;
    if (moment == "arrest") return ArrestColour;
    if (moment == "end") return Rgb(40, 40, 40);
    return Rgb(135, 135, 135);
}

// The word a train's label uses for a moment. Any moment not named here reads as "start".
const char* MomentWord(const std::string& moment) {
    if (moment == "boarding") return "boarded";
    if (moment == "leaving") return "left";
    if (moment == "derailment") return "derails";
    if (moment == "death") return "died";
    if (moment == "arrest") return "arrested";
    if (moment == "end") return "end";
    return "start";
}

// The game moved the player away: a respawn or an arrest.
bool IsMove(const RideEvent& event) {
    // A respawn or an arrest only counts as a move when it carries movedFrom; without it there is
    // no jump to draw.
    return (event.kind == RideEvent::Kind::Respawn || event.kind == RideEvent::Kind::Arrest) && event.movedFrom;
}

// The frames in which the player is where the game put them, from a respawn or an arrest
// until they board again.
std::vector<bool> AwayFrames(const RideRecord& record) {
    // One flag per frame, indexed like record.frames.
    std::vector<bool> away(record.frames.size(), false);
    // next walks the events once across all frames, which relies on both events and frames being
    // in time order; an event at exactly a frame's time counts for that frame.
    std::size_t next = 0;
    bool moved = false;
    for (std::size_t i = 0; i < record.frames.size(); ++i) {
        for (; next < record.events.size() && record.events[next].time <= record.frames[i].time; ++next) {
            // Within one frame's batch, the last move or boarding wins. With a respawn at 4.0 s, a
            // boarding at 7.0 s and frames every second, frames 4, 5 and 6 are away, and frame 7
            // and after are not.
            if (IsMove(record.events[next])) moved = true;
            if (record.events[next].kind == RideEvent::Kind::Boarding) moved = false;
        }
        away[i] = moved;
    }
    return away;
}

// An axis-aligned box in metres. It starts inverted, with the minimum at +inf and the maximum at
// -inf, so the first Add sets it exactly.
struct Bounds {
    double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
    double xMax = -xMin, yMax = -xMin;
    void Add(const MapPoint& p) {
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    // Empty until a point is added, since -inf >= +inf is false.
    bool Empty() const { return !(xMax >= xMin); }
    double Width() const { return xMax - xMin; }
    double Height() const { return yMax - yMin; }
    void Pad(double metres) { xMin -= metres, xMax += metres, yMin -= metres, yMax += metres; }
    // Grows the short side about the centre until the box is at least this big.
    void AtLeast(double width, double height) {
        // With AtLeast(0, 200 / 3), a 200 by 20 box grows each of yMin and yMax by about 23.3 m,
        // to a height of about 66.7.
        if (Width() < width) {
            const double grow = (width - Width()) / 2.0;
            xMin -= grow, xMax += grow;
        }
        if (Height() < height) {
            const double grow = (height - Height()) / 2.0;
            yMin -= grow, yMax += grow;
        }
    }
};

// r is forward turned a quarter turn clockwise (x east, y north), so the corners run front-right,
// front-left, back-left, back-right. forward must be of unit length for the box to measure
// car.length by CarWidth.
std::vector<MapPoint> CarCorners(const sim::RideCar& car) {
    const MapPoint f = car.forward, r{car.forward.y, -car.forward.x};
    const double a = car.length / 2.0, b = CarWidth / 2.0;
    const MapPoint c = car.centre;
    return {{c.x + a * f.x + b * r.x, c.y + a * f.y + b * r.y},
            {c.x + a * f.x - b * r.x, c.y + a * f.y - b * r.y},
            {c.x - a * f.x - b * r.x, c.y - a * f.y - b * r.y},
            {c.x - a * f.x + b * r.x, c.y - a * f.y + b * r.y}};
}

// Where things happened: the player, the trains, the wrecks, the walls; with `away`,
// also where the game took the player and what they did there.
Bounds ActionBounds(const RideRecord& record, bool away) {
    // Trains, car corners, wrecks, walls and tracks always count; only the player's path and the
    // places of moves depend on away.
    Bounds bounds;
    // Indexed like record.frames, so awayFrames[i] speaks of frame i.
    const std::vector<bool> awayFrames = AwayFrames(record);
    for (std::size_t i = 0; i < record.frames.size(); ++i) {
        const sim::RideFrame& frame = record.frames[i];
        // Without away, the player's path while the game had put them elsewhere is left out, so a
        // distant respawn does not stretch the map.
        if (away || !awayFrames[i]) bounds.Add(frame.player);
        for (const sim::RideTrainSample& train : frame.trains) bounds.Add(train.lead);
    }
    for (const sim::RideSnapshot& snapshot : record.snapshots) {
        for (const sim::RideCar& car : snapshot.cars) {
            for (const MapPoint& corner : CarCorners(car)) bounds.Add(corner);
        }
    }
    for (const sim::RideWreck& wreck : record.wrecks) {
        for (const MapPoint& p : wreck.path) bounds.Add(p);
    }
    for (const sim::RideWall& wall : record.walls) bounds.Add(wall.from), bounds.Add(wall.to);
    for (const RideEvent& event : record.events) {
        // The place a move started always counts; its destination only counts with away.
        if (event.movedFrom) bounds.Add(*event.movedFrom);
        if (away || !IsMove(event)) bounds.Add(event.where);
    }
    // Every track whole, a loop with all its bends.
    for (const sim::RideTrack& track : record.tracks) {
        for (const MapPoint& p : track.points) bounds.Add(p);
    }
    // A record with nothing to place still gives a one-point box, so callers never see infinities.
    // LayOutMap's Pad then gives it at least 30 m a side.
    if (bounds.Empty()) bounds.Add({0.0, 0.0});
    return bounds;
}

// The derailment: the wrecks, the explosions and the train where it left the rails.
Bounds DerailmentBounds(const RideRecord& record) {
    // Unlike ActionBounds this box may stay empty, and that is how LayOutMap knows there is no
    // close-up. Only car centres are added here, not their corners.
    Bounds bounds;
    for (const sim::RideWreck& wreck : record.wrecks) {
        for (const MapPoint& p : wreck.path) bounds.Add(p);
    }
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Explosion || event.kind == RideEvent::Kind::Derailment) bounds.Add(event.where);
    }
    for (const sim::RideSnapshot& snapshot : record.snapshots) {
        if (snapshot.moment != "derailment") continue;
        for (const sim::RideCar& car : snapshot.cars) bounds.Add(car.centre);
    }
    return bounds;
}

// The scale is pixels per metre, the smaller of the two fits, so the box keeps its aspect. A 500
// by 100 m box into 1000 by 900 pixels gives min(2, 9) = 2, and so a 1000 by 200 pixel panel. A
// box of zero size would divide by zero, so both callers pad first.
MapView Fit(const Bounds& world, double left, double top, double maxWidth, double maxHeight) {
    MapView view;
    view.scale = std::min(maxWidth / world.Width(), maxHeight / world.Height());
    view.width = world.Width() * view.scale;
    view.height = world.Height() * view.scale;
    view.left = left;
    view.top = top;
    // The world's west edge and north edge fix the panel's top-left corner, because north is up
    // while pixels grow downward.
    view.xMin = world.xMin;
    view.yMax = world.yMax;
    return view;
}

void MoveTo(cairo_t* cairo, const MapView& view, const MapPoint& p) {
    cairo_move_to(cairo, view.PixelX(p.x), view.PixelY(p.y));
}
void LineTo(cairo_t* cairo, const MapView& view, const MapPoint& p) {
    cairo_line_to(cairo, view.PixelX(p.x), view.PixelY(p.y));
}

// Dashes are dash pixels on and 0.8 dash off, so 6 gives 6 on and 4.8 off. The dash is cleared
// after stroking, so the next stroke is solid unless it asks otherwise. cairo_stroke also consumes
// the path.
void Stroke(cairo_t* cairo, const Colour& colour, double width, double dash = 0.0) {
    SetColour(cairo, colour);
    cairo_set_line_width(cairo, width);
    if (dash > 0.0) {
        const double pattern[2] = {dash, dash * 0.8};
        cairo_set_dash(cairo, pattern, 2, 0.0);
    } else {
        cairo_set_dash(cairo, nullptr, 0, 0.0);
    }
    cairo_stroke(cairo);
    cairo_set_dash(cairo, nullptr, 0, 0.0);
}

void DrawTracks(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    for (const sim::RideTrack& track : record.tracks) {
        if (track.points.empty()) continue;
        // The first point is both moved to and lined to. For a one-point track this is a
        // zero-length segment, which the round cap still draws as a dot.
        MoveTo(cairo, view, track.points.front());
        for (const MapPoint& p : track.points) LineTo(cairo, view, p);
        // A loop closes back to its first point instead of leaving a gap at the join.
        if (track.loop) cairo_close_path(cairo);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        // Round ends: a track's end point is drawn, however small the scale.
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        Stroke(cairo, TrackColour, 3.0);
        // Back to cairo's default butt caps, so later strokes are not given round ends.
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    }
}

void DrawWalls(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    for (const sim::RideWall& wall : record.walls) {
        MoveTo(cairo, view, wall.from);
        LineTo(cairo, view, wall.to);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        // Walls are 0.6 m wide at the map's scale, but never thinner than 3 pixels.
        Stroke(cairo, WallColour, std::max(3.0, 0.6 * view.scale));
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    }
}

// On foot a solid line; riding, a thin dashed one along the rails. Where the game moved
// the player, the line breaks.
void DrawPlayer(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    std::vector<double> moves;
    for (const RideEvent& event : record.events) {
        if (IsMove(event)) moves.push_back(event.time);
    }
    // Riding is drawn first and on foot over it. Each pass builds one path of separate runs and
    // strokes it once.
    for (bool onFoot : {false, true}) {
        bool drawing = false;
        for (const sim::RideFrame& frame : record.frames) {
            // A frame whose time equals a move's exactly starts a new run, so the jump from where
            // the player was to where the game put them is not drawn. This works only when the
            // move's time is also a frame time.
            const bool moved = std::find(moves.begin(), moves.end(), frame.time) != moves.end();
            // Leaving this pass's mode ends the run too, so a run never bridges frames of the
            // other mode.
            if (frame.playerOnFoot != onFoot || moved) drawing = false;
            if (frame.playerOnFoot != onFoot) continue;
            if (!drawing) MoveTo(cairo, view, frame.player);
            LineTo(cairo, view, frame.player);
            drawing = true;
        }
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        Stroke(cairo, PlayerColour, onFoot ? 2.6 : 1.4, onFoot ? 0.0 : 6.0);
    }
}

void DrawCars(cairo_t* cairo, const MapView& view, const sim::RideSnapshot& snapshot) {
    for (const sim::RideCar& car : snapshot.cars) {
        const std::vector<MapPoint> corners = CarCorners(car);
        MoveTo(cairo, view, corners[0]);
        for (const MapPoint& corner : corners) LineTo(cairo, view, corner);
        cairo_close_path(cairo);
        // The inside is filled at 0.55 alpha so tracks and paths under a car still show, then the
        // outline is stroked in the full colour.
        Colour fill = MomentColour(snapshot.moment);
        fill.alpha = 0.55;
        SetColour(cairo, fill);
        cairo_fill_preserve(cairo);
        Stroke(cairo, MomentColour(snapshot.moment), 1.2);
    }
}

void DrawWrecks(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    for (const sim::RideWreck& wreck : record.wrecks) {
        if (wreck.path.empty()) continue;
        MoveTo(cairo, view, wreck.path.front());
        for (const MapPoint& p : wreck.path) LineTo(cairo, view, p);
        Stroke(cairo, WreckColour, 2.0);
        const MapPoint& last = wreck.path.back();
        // A 7-pixel square centred on the wreck's last point, where it came to rest.
        cairo_rectangle(cairo, view.PixelX(last.x) - 3.5, view.PixelY(last.y) - 3.5, 7.0, 7.0);
        SetColour(cairo, WreckColour);
        cairo_fill(cairo);
    }
}

// A star of 16 vertices alternating between radii 9 and 4 pixels, so eight points. Angle 0 points
// up, because py subtracts the cosine while pixel y grows downward.
void DrawExplosionMark(cairo_t* cairo, double x, double y) {
    constexpr int Points = 8;
    for (int i = 0; i < 2 * Points; ++i) {
        const double angle = Pi * i / Points;
        const double radius = i % 2 == 0 ? 9.0 : 4.0;
        const double px = x + radius * std::sin(angle), py = y - radius * std::cos(angle);
        if (i == 0) cairo_move_to(cairo, px, py); else cairo_line_to(cairo, px, py);
    }
    cairo_close_path(cairo);
    SetColour(cairo, ExplosionColour);
    cairo_fill_preserve(cairo);
    Stroke(cairo, Rgb(120, 60, 0), 1.0);
}

// The same cross is stroked twice: wide white first, then narrower red over it, so it stands out
// on any ground.
void DrawDerailmentMark(cairo_t* cairo, double x, double y) {
    for (double sign : {-1.0, 1.0}) {
        cairo_move_to(cairo, x - 10.0, y - 10.0 * sign);
        cairo_line_to(cairo, x + 10.0, y + 10.0 * sign);
    }
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    Stroke(cairo, Rgb(255, 255, 255), 6.0);
    for (double sign : {-1.0, 1.0}) {
        cairo_move_to(cairo, x - 10.0, y - 10.0 * sign);
        cairo_line_to(cairo, x + 10.0, y + 10.0 * sign);
    }
    Stroke(cairo, DerailmentColour, 3.5);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
}

// A grave's cross where the player died.
void DrawDeathMark(cairo_t* cairo, double x, double y) {
    // A white cross 7 pixels wide under the coloured one 3 wide, as with the derailment mark.
    for (const auto& [width, colour] : {std::pair{7.0, Rgb(255, 255, 255)}, std::pair{3.0, DeathColour}}) {
        cairo_move_to(cairo, x, y - 11.0);
        cairo_line_to(cairo, x, y + 11.0);
        cairo_move_to(cairo, x - 7.0, y - 4.0);
        cairo_line_to(cairo, x + 7.0, y - 4.0);
        Stroke(cairo, colour, width);
    }
}

// A ring where the game put the player: respawned, or taken after an arrest.
void DrawArrivalMark(cairo_t* cairo, double x, double y, const Colour& colour) {
    // A white disc with a coloured rim, then a coloured dot in the middle.
    cairo_arc(cairo, x, y, 8.0, 0.0, 2.0 * Pi);
    SetColour(cairo, Rgb(255, 255, 255));
    cairo_fill_preserve(cairo);
    Stroke(cairo, colour, 3.0);
    cairo_arc(cairo, x, y, 2.5, 0.0, 2.0 * Pi);
    SetColour(cairo, colour);
    cairo_fill(cairo);
}

// A square badge where the player was arrested.
void DrawArrestMark(cairo_t* cairo, double x, double y) {
    cairo_rectangle(cairo, x - 7.0, y - 7.0, 14.0, 14.0);
    SetColour(cairo, ArrestColour);
    cairo_fill_preserve(cairo);
    Stroke(cairo, Rgb(255, 255, 255), 1.5);
    cairo_move_to(cairo, x - 4.0, y);
    cairo_line_to(cairo, x + 4.0, y);
    Stroke(cairo, Rgb(255, 255, 255), 2.0);
}

const Colour& MoveColour(const RideEvent& event) {
    return event.kind == RideEvent::Kind::Arrest ? ArrestColour : RespawnColour;
}

// Where a line from a point inside the panel to one outside it crosses the panel's edge.
sim::MapPoint EdgeOfPanel(const MapView& view, const sim::MapPoint& inside, const sim::MapPoint& outside) {
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        const sim::MapPoint p{inside.x + (outside.x - inside.x) * middle, inside.y + (outside.y - inside.y) * middle};
        (view.Shows(p) ? low : high) = middle;
    }
    return {inside.x + (outside.x - inside.x) * low, inside.y + (outside.y - inside.y) * low};
}

// Explosions, derailments, moves and deaths each get their own pass, so the later kinds sit on
// top: a death's cross is never hidden under an explosion star.
void DrawEvents(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Explosion) DrawExplosionMark(cairo, view.PixelX(event.where.x), view.PixelY(event.where.y));
    }
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Derailment) DrawDerailmentMark(cairo, view.PixelX(event.where.x), view.PixelY(event.where.y));
    }
    // Where the game took the player: a dotted line from where they were, to the edge of
    // the map if the place lies beyond it.
    for (const RideEvent& event : record.events) {
        if (!IsMove(event)) continue;
        const sim::MapPoint from = *event.movedFrom;
        MoveTo(cairo, view, from);
        LineTo(cairo, view, event.where);
        Stroke(cairo, MoveColour(event), 1.6, 3.0);
        // A destination in the panel gets a ring. Otherwise, if the start is shown, an arrowhead
        // at the panel's edge points on toward the destination. If neither is shown, only the
        // clipped line remains.
        if (view.Shows(event.where)) {
            DrawArrivalMark(cairo, view.PixelX(event.where.x), view.PixelY(event.where.y), MoveColour(event));
        } else if (view.Shows(from)) {
            const sim::MapPoint edge = EdgeOfPanel(view, from, event.where);
            const double x = view.PixelX(edge.x), y = view.PixelY(edge.y);
            const double angle = std::atan2(view.PixelY(event.where.y) - view.PixelY(from.y),
                                            view.PixelX(event.where.x) - view.PixelX(from.x));
            cairo_move_to(cairo, x, y);
            // The arrowhead's tip is on the edge, and its two back corners lie 14 pixels behind it
            // at 0.45 rad either side of the line's direction.
            cairo_line_to(cairo, x - 14.0 * std::cos(angle - 0.45), y - 14.0 * std::sin(angle - 0.45));
            cairo_line_to(cairo, x - 14.0 * std::cos(angle + 0.45), y - 14.0 * std::sin(angle + 0.45));
            cairo_close_path(cairo);
            SetColour(cairo, MoveColour(event));
            cairo_fill(cairo);
        }
        // The arrest badge sits where the player was taken from, drawn after the line so that it
        // covers the line's start.
        if (event.kind == RideEvent::Kind::Arrest) DrawArrestMark(cairo, view.PixelX(from.x), view.PixelY(from.y));
    }
    for (const RideEvent& event : record.events) {
        if (event.kind == RideEvent::Kind::Death) DrawDeathMark(cairo, view.PixelX(event.where.x), view.PixelY(event.where.y));
    }
}

// One decimal, so 2 gives "2.0 s".
std::string Seconds(double time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", time);
    return text;
}

// The scale bar: a round length near a fifth of the panel, its box in the bottom-left
// corner.
struct ScaleBar {
    double metres = 0.0, length = 0.0;  // m, and pixels
    double x = 0.0, y = 0.0;            // where the bar starts
    PixelBox box;
};

// target is a fifth of the panel's width in metres, and the bar takes the largest of 1, 2 or 5
// times a power of ten not above it. For a target of 347 m, floor(log10) gives 100, 500 is too
// long and 200 fits, so the bar is 200 m.
ScaleBar ScaleBarOf(const MapView& view) {
    const double target = view.width * 0.2 / view.scale;
    ScaleBar bar;
    bar.metres = std::pow(10.0, std::floor(std::log10(target)));
    for (double step : {5.0, 2.0}) {
        if (bar.metres * step <= target) {
            bar.metres *= step;
            break;
        }
    }
    bar.length = bar.metres * view.scale;
    bar.x = view.left + 18.0;
    bar.y = view.top + view.height - 22.0;
    // The box holds the bar and the label 26 pixels above it. It is filled under them and is also
    // a place that labels keep clear of.
    bar.box = {bar.x - 8.0, bar.y - 30.0, bar.length + 16.0, 42.0};
    return bar;
}

// Places labels on a panel, each above or below the point it names, clear of the tracks,
// of the other labels, of the marks of the ride's events and of the scale bar and north
// arrow, and inside the panel.
class LabelPlacer {
public:
    // placed_ starts with the scale bar's and the north arrow's boxes, found by the same functions
    // that draw them, so labels avoid exactly where those are drawn.
    LabelPlacer(cairo_t* cairo, const MapView& view, const RideRecord& record)
        : cairo_(cairo), view_(view), record_(record), placed_{ScaleBarOf(view).box, NorthArrowBox(view)} {
        const auto mark = [&](const MapPoint& at) {
            // A 20 by 24 pixel box round each shown event mark. Boarding and leaving have no mark,
            // so they reserve nothing.
            if (view.Shows(at)) placed_.push_back({view.PixelX(at.x) - 10.0, view.PixelY(at.y) - 12.0, 20.0, 24.0});
        };
        for (const RideEvent& event : record.events) {
            if (event.kind != RideEvent::Kind::Boarding && event.kind != RideEvent::Kind::Leaving) mark(event.where);
            if (event.movedFrom) mark(*event.movedFrom);
        }
    }

    void Place(const std::string& text, const sim::MapPoint& at) {
        const TextExtent extent = MeasureLabel(cairo_, text, Size);
        const auto inside = [&](double x) {
            // Keeps the label's left edge at least 4 pixels inside both sides of the panel.
            return std::clamp(x, view_.left + 4.0, view_.left + view_.width - extent.width - 4.0);
        };
        const double anchorX = view_.PixelX(at.x), anchorY = view_.PixelY(at.y);
        // Centred on the point, else beside it to the left or to the right.
        const double xs[] = {inside(anchorX - extent.width / 2.0), inside(anchorX - extent.width - 10.0),
                             inside(anchorX + 10.0)};
        // A spot fits when it lies 2 pixels inside the panel vertically, stays 8 pixels clear of
        // every placed box, and, unless overTracks allows it, covers no track.
        const auto fits = [&](double x, double y, bool overTracks) {
            const PixelBox box{x, y, extent.width, extent.height};
            if (y < view_.top + 2.0 || y + extent.height > view_.top + view_.height - 2.0) return false;
            if (std::any_of(placed_.begin(), placed_.end(),
                            [&](const PixelBox& other) { return box.Overlaps(other, 8.0); })) {
                return false;
            }
            return overTracks || !CoversTrack(box);
        };
        // Above the point, else below, each a little farther out: first clear of the tracks
        // too, then clear of the labels at least.
        std::optional<PixelBox> spot;
        // The first pass refuses tracks and the second allows them. Within a pass the offsets run
        // 0, 12, ... up to 396 pixels, and for each offset every x is tried above, then below; the
        // first fit wins.
        for (bool overTracks : {false, true}) {
            for (double away = 0.0; away < 400.0 && !spot; away += 12.0) {
                for (const double x : xs) {
                    for (const double y : {anchorY - 34.0 - away, anchorY + 14.0 + away}) {
                        if (!spot && fits(x, y, overTracks)) spot = PixelBox{x, y, extent.width, extent.height};
                    }
                }
            }
            if (spot) break;
        }
        // With no fit in either pass, the label goes centred 34 pixels above the point, clamped
        // into the panel, even if it overlaps.
        const double x = spot ? spot->x : xs[0];
        const double top = std::clamp(spot ? spot->y : anchorY - 34.0, view_.top + 2.0,
                                      view_.top + view_.height - extent.height - 2.0);
        // Recorded so that later labels avoid it; the order of the calls decides who gets the
        // better spots.
        placed_.push_back({x, top, extent.width, extent.height});
        // A white backing at alpha 200 of 255, 3 pixels wider on each side, keeps the text
        // readable over tracks.
        cairo_rectangle(cairo_, x - 3.0, top, extent.width + 6.0, extent.height);
        SetColour(cairo_, Rgb(255, 255, 255, 200));
        cairo_fill(cairo_);
        DrawLabel(cairo_, text, x, top, Size, Ink);
    }

private:
    static constexpr double Size = 15.0;

    // Each segment is sampled in pixels at both ends and about every 3 pixels between: a 10-pixel
    // segment gives 3 steps, so 4 samples 3.33 apart. A sample within 3 pixels of the box counts
    // as covering it.
    bool CoversTrack(const PixelBox& box) const {
        for (const sim::RideTrack& track : record_.tracks) {
            for (std::size_t i = 0; i + 1 < track.points.size(); ++i) {
                const double ax = view_.PixelX(track.points[i].x), ay = view_.PixelY(track.points[i].y);
                const double bx = view_.PixelX(track.points[i + 1].x), by = view_.PixelY(track.points[i + 1].y);
                const int steps = std::max(1, static_cast<int>(std::hypot(bx - ax, by - ay) / 3.0));
                for (int step = 0; step <= steps; ++step) {
                    const double px = ax + (bx - ax) * step / steps, py = ay + (by - ay) * step / steps;
                    if (px >= box.x - 3.0 && px <= box.x + box.width + 3.0 && py >= box.y - 3.0 &&
                        py <= box.y + box.height + 3.0) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    cairo_t* cairo_;
    // Held by reference: the placer must not outlive the view and the record it was built with.
    const MapView& view_;
    const RideRecord& record_;
    std::vector<PixelBox> placed_;
};

// Below 1000 m in whole metres, so 850 gives "850 m"; from 1000 on in kilometres with one decimal,
// so 4800 gives "4.8 km".
std::string Kilometres(double metres) {
    char text[32];
    std::snprintf(text, sizeof text, metres >= 1000.0 ? "%.1f km" : "%.0f m", metres >= 1000.0 ? metres / 1000.0 : metres);
    return text;
}

// One label per train and place: "freight: start, boarded 2.0 s"; the player's death and
// arrest on foot; where the game put the player, or, for a place beyond the map, its
// name at the edge where the dotted line leaves.
void LabelPlaces(cairo_t* cairo, const MapView& view, const RideRecord& record) {
    struct Label {
        std::string train, text;
        MapPoint at;
    };
    std::vector<Label> labels;
    for (const sim::RideSnapshot& snapshot : record.snapshots) {
        if (snapshot.cars.empty()) continue;
        const MapPoint at = snapshot.cars.front().centre;
        // A start has no time; any other moment gets its time, as in "boarded 2.0 s".
        const std::string word = MomentWord(snapshot.moment) + (snapshot.moment == "start" ? "" : " " + Seconds(snapshot.time));
        // A snapshot of the same train whose first car lies within 30 pixels of an earlier label's
        // point joins that label, as in "freight: start, end 60.0 s"; the label stays at the first
        // point.
        auto same = std::find_if(labels.begin(), labels.end(), [&](const Label& label) {
            return label.train == snapshot.train && std::hypot(label.at.x - at.x, label.at.y - at.y) * view.scale < 30.0;
        });
        if (same != labels.end()) {
            same->text += ", " + word;
        } else {
            labels.push_back({snapshot.train, snapshot.train + ": " + word, at});
        }
    }
    for (const RideEvent& event : record.events) {
        // In a cab, the train's own label tells of a death or an arrest.
        if (event.kind == RideEvent::Kind::Death && event.train.empty()) {
            labels.push_back({"", "the player dies " + Seconds(event.time), event.where});
        }
        if (!IsMove(event)) continue;
        const bool arrest = event.kind == RideEvent::Kind::Arrest;
        // An arrest on foot is labelled where the player was taken from.
        if (arrest && event.train.empty()) labels.push_back({"", "arrested " + Seconds(event.time), *event.movedFrom});
        // A destination in the panel is labelled where it is. If only the start is shown, the
        // label sits at the edge and names the place, as in "taken to (5200, -310), 4.8 km away,
        // 61.5 s". If neither is shown, there is no label.
        if (view.Shows(event.where)) {
            labels.push_back({"", (arrest ? "taken here " : "respawned ") + Seconds(event.time), event.where});
        } else if (view.Shows(*event.movedFrom)) {
            char place[96];
            std::snprintf(place, sizeof place, "(%.0f, %.0f), ", event.where.x, event.where.y);
            const double distance =
                std::hypot(event.where.x - event.movedFrom->x, event.where.y - event.movedFrom->y);
            labels.push_back({"", (arrest ? "taken to " : "respawned at ") + std::string(place) + Kilometres(distance) +
                                      " away, " + Seconds(event.time),
                              EdgeOfPanel(view, *event.movedFrom, event.where)});
        }
    }
    // The placer is built after all the labels are gathered, and it places them in order: trains
    // first, then the player's events.
    LabelPlacer placer(cairo, view, record);
    for (const Label& label : labels) placer.Place(label.text, label.at);
}

void DrawScaleBar(cairo_t* cairo, const MapView& view) {
    const ScaleBar bar = ScaleBarOf(view);
    cairo_rectangle(cairo, bar.box.x, bar.box.y, bar.box.width, bar.box.height);
    SetColour(cairo, Rgb(255, 255, 255, 215));
    cairo_fill(cairo);
    // Two 6-pixel halves, the left black and the right white, each outlined in ink.
    for (int half = 0; half < 2; ++half) {
        cairo_rectangle(cairo, bar.x + half * bar.length / 2.0, bar.y, bar.length / 2.0, 6.0);
        SetColour(cairo, half == 0 ? Ink : Rgb(255, 255, 255));
        cairo_fill_preserve(cairo);
        Stroke(cairo, Ink, 1.0);
    }
    char text[32];
    // %g drops trailing zeros, so the label reads "200 m" or "0.5 m".
    std::snprintf(text, sizeof text, "%g m", bar.metres);
    DrawLabel(cairo, text, bar.x + bar.length / 2.0, bar.y - 26.0, 16.0, Ink, Anchor::Centre, true);
}

void DrawNorth(cairo_t* cairo, const MapView& view) {
    const PixelBox box = NorthArrowBox(view);
    // The triangle's tip is 2 pixels below the top of the box, and the N goes under its 20-pixel
    // height.
    const double x = box.x + box.width / 2.0, y = box.y + 2.0;
    cairo_move_to(cairo, x, y);
    cairo_line_to(cairo, x + 8.0, y + 20.0);
    cairo_line_to(cairo, x - 8.0, y + 20.0);
    cairo_close_path(cairo);
    SetColour(cairo, Ink);
    cairo_fill(cairo);
    DrawLabel(cairo, "N", x, y + 21.0, 14.0, Ink, Anchor::Centre, true);
}

void DrawPanel(cairo_t* cairo, const MapView& view, const RideRecord& record, const std::string& title, bool labels) {
    // The title sits 30 pixels above the panel, outside the clip.
    DrawLabel(cairo, title, view.left, view.top - 30.0, 19.0, Ink, Anchor::Left, true);
    cairo_save(cairo);
    cairo_rectangle(cairo, view.left, view.top, view.width, view.height);
    SetColour(cairo, Ground);
    cairo_fill_preserve(cairo);
    // The ground fill also becomes the clip, so lines running off the map stop at the panel's
    // edge.
    cairo_clip(cairo);
    // Layer order from the bottom: tracks, walls, cars, the player, wrecks, event marks, labels,
    // then the scale bar and the north arrow on top.
    DrawTracks(cairo, view, record);
    DrawWalls(cairo, view, record);
    for (const sim::RideSnapshot& snapshot : record.snapshots) DrawCars(cairo, view, snapshot);
    DrawPlayer(cairo, view, record);
    DrawWrecks(cairo, view, record);
    DrawEvents(cairo, view, record);
    if (labels) LabelPlaces(cairo, view, record);
    DrawScaleBar(cairo, view);
    DrawNorth(cairo, view);
    cairo_restore(cairo);
    // The border is stroked after the restore, so the clip does not cut off its outer half.
    cairo_rectangle(cairo, view.left, view.top, view.width, view.height);
    Stroke(cairo, Rgb(120, 120, 120), 1.0);
}

// A sample of each kind of mark, with its meaning.
void DrawLegend(cairo_t* cairo, const MapLayout& layout, const RideRecord& record) {
    // Entries go down in rows 30 pixels apart, each a 46-pixel sample with its text to the right.
    // Only the kinds that occur in this record get a row, except the track, which always does.
    double x = layout.legendLeft, y = layout.legendTop;
    DrawLabel(cairo, "Legend", x, y - 30.0, 19.0, Ink, Anchor::Left, true);
    constexpr double Row = 30.0, Sample = 46.0, Size = 16.0;
    const auto entry = [&](const std::string& text, auto drawSample) {
        drawSample(x, y + 11.0);
        DrawLabel(cairo, text, x + Sample + 14.0, y, Size, Ink);
        y += Row;
    };
    const auto line = [&](const Colour& colour, double width, double dash) {
        return [&, width, dash](double sx, double sy) {
            cairo_move_to(cairo, sx, sy);
            cairo_line_to(cairo, sx + Sample, sy);
            Stroke(cairo, colour, width, dash);
        };
    };
    const auto happened = [&](RideEvent::Kind kind) {
        return std::any_of(record.events.begin(), record.events.end(), [&](const RideEvent& e) { return e.kind == kind; });
    };
    const auto player = [&](bool onFoot) {
        return std::any_of(record.frames.begin(), record.frames.end(),
                           [&](const sim::RideFrame& frame) { return frame.playerOnFoot == onFoot; });
    };
    entry("track", line(TrackColour, 3.0, 0.0));
    if (!record.walls.empty()) entry("wall that stops sliding vehicles", line(WallColour, 4.0, 0.0));
    if (player(true)) entry("the player on foot", line(PlayerColour, 2.6, 0.0));
    if (player(false)) entry("the player riding", line(PlayerColour, 1.4, 6.0));
    // Each moment once, in order of its first appearance among the snapshots.
    std::vector<std::string> moments;
    for (const sim::RideSnapshot& snapshot : record.snapshots) {
        if (std::find(moments.begin(), moments.end(), snapshot.moment) == moments.end()) moments.push_back(snapshot.moment);
    }
    for (const std::string& moment : moments) {
        // Any moment not listed, derailment among them, gets the derailment text.
        const std::string text = moment == "start"      ? "a train where it started"
                                 : moment == "end"      ? "a train where it was at the end"
                                 : moment == "boarding" ? "a train where the player boarded it"
                                 : moment == "leaving"  ? "a train where the player left it"
                                 : moment == "death"    ? "a train where the player died in it"
                                 : moment == "arrest"   ? "a train where the player was arrested in it"
                                                        : "a train where the player derailed it";
        entry(text, [&](double sx, double sy) {
            Colour fill = MomentColour(moment);
            fill.alpha = 0.55;
            cairo_rectangle(cairo, sx + 4.0, sy - 5.0, Sample - 8.0, 10.0);
            SetColour(cairo, fill);
            cairo_fill_preserve(cairo);
            Stroke(cairo, MomentColour(moment), 1.2);
        });
    }
    if (!record.wrecks.empty()) entry("a wreck's path, to where it came to rest", [&](double sx, double sy) {
        cairo_move_to(cairo, sx, sy + 4.0);
        cairo_line_to(cairo, sx + Sample - 6.0, sy - 3.0);
        Stroke(cairo, WreckColour, 2.0);
        cairo_rectangle(cairo, sx + Sample - 9.5, sy - 6.5, 7.0, 7.0);
        SetColour(cairo, WreckColour);
        cairo_fill(cairo);
    });
    if (happened(RideEvent::Kind::Explosion)) {
        entry("explosion", [&](double sx, double sy) { DrawExplosionMark(cairo, sx + Sample / 2.0, sy); });
    }
    if (happened(RideEvent::Kind::Derailment)) {
        entry("derailment", [&](double sx, double sy) { DrawDerailmentMark(cairo, sx + Sample / 2.0, sy); });
    }
    if (happened(RideEvent::Kind::Death)) {
        entry("the player dies", [&](double sx, double sy) { DrawDeathMark(cairo, sx + Sample / 2.0, sy); });
    }
    if (happened(RideEvent::Kind::Respawn)) {
        entry("the game respawns the player there, from where the body lay",
              [&](double sx, double sy) {
                  // The respawn sample is the dotted line with a ring at its end, as on the map.
                  line(RespawnColour, 1.6, 3.0)(sx, sy);
                  DrawArrivalMark(cairo, sx + Sample - 8.0, sy, RespawnColour);
              });
    }
    if (happened(RideEvent::Kind::Arrest)) {
        entry("the game arrests the player and takes them there", [&](double sx, double sy) {
            line(ArrestColour, 1.6, 3.0)(sx, sy);
            DrawArrestMark(cairo, sx + 8.0, sy);
            DrawArrivalMark(cairo, sx + Sample - 8.0, sy, ArrestColour);
        });
    }
}

}  // namespace

// 24 by 42 pixels, 14 pixels in from the panel's right edge and 8 up from its bottom.
PixelBox NorthArrowBox(const MapView& view) {
    // The arrow and the letter under it, in the bottom-right corner.
    return {view.left + view.width - 38.0, view.top + view.height - 50.0, 24.0, 42.0};
}

// Compared in pixels with the edges included, so a point on the border counts as shown.
bool MapView::Shows(const MapPoint& p) const {
    const double x = PixelX(p.x), y = PixelY(p.y);
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

MapLayout LayOutMap(const RideRecord& record) {
    MapLayout layout;
    // Where the game took the player shows on the map if it lies near the ride; a place
    // far off would shrink the ride to a dot, so it is named at the map's edge instead.
    Bounds whole = ActionBounds(record, false);
    const Bounds all = ActionBounds(record, true);
    Bounds near = whole;
    // near is the ride's box grown by the larger of 100 m and half its longer side: a 300 by 80 m
    // ride grows by 150 m on each side, to 600 by 380.
    near.Pad(std::max(NearRide, 0.5 * std::max(whole.Width(), whole.Height())));
    // Only when every destination lies within near does the map take them all in; otherwise they
    // stay out, and their labels go to the edge.
    if (all.xMin >= near.xMin && all.xMax <= near.xMax && all.yMin >= near.yMin && all.yMax <= near.yMax) whole = all;
    // A margin of the larger of 15 m and 6% of the longer side, so 36 m for a 600 m side.
    whole.Pad(std::max(15.0, 0.06 * std::max(whole.Width(), whole.Height())));
    // The height is at least a third of the width.
    whole.AtLeast(0.0, whole.Width() / WidestAspect);
    // Below the picture's title and room for the panel's own title, then centred across the
    // picture.
    layout.whole = Fit(whole, 0.0, TitleHeight + 56.0, WholeMaxWidth, WholeMaxHeight);
    layout.whole.left = (RideMapWidth - layout.whole.width) / 2.0;
    const double below = layout.whole.top + layout.whole.height + PanelGap;

    Bounds detail = DerailmentBounds(record);
    // A close-up exists only after a derailment. It is padded by 12 m, at least 60 by 40 m, and
    // kept only when its longer side is under 40% of the whole map's longer side.
    if (!detail.Empty()) {
        detail.Pad(12.0);
        detail.AtLeast(60.0, 40.0);
        if (std::max(detail.Width(), detail.Height()) < 0.4 * std::max(whole.Width(), whole.Height())) {
            layout.detail = Fit(detail, Margin, below, DetailMaxWidth, DetailMaxHeight);
        }
    }
    // The legend goes 60 pixels right of the close-up, or at the left margin when there is none.
    layout.legendLeft = layout.detail ? layout.detail->left + layout.detail->width + 60.0 : Margin;
    layout.legendTop = below;
    const double detailBottom = layout.detail ? layout.detail->top + layout.detail->height : below;
    // The picture ends a margin below whichever is lower: the close-up, or the 420 pixels kept for
    // the legend.
    layout.height = static_cast<int>(std::max(detailBottom, below + LegendHeight) + Margin);
    return layout;
}

bool WriteRideMap(const RideRecord& record, const std::filesystem::path& file, std::string& error) {
    // The layout comes first because the picture's size depends on it.
    const MapLayout layout = LayOutMap(record);
    const CairoPicture picture(layout.width, layout.height, Paper);
    cairo_t* cairo = picture.Context();
    DrawLabel(cairo, "The ride from above: " + record.scenario, Margin, 20.0, 28.0, Ink, Anchor::Left, true);
    DrawLabel(cairo, "North is up; x grows east, y north, in metres. Trains are drawn car by car where they stood at the ride's moments.",
              Margin, 60.0, 16.0, QuietInk);

    DrawPanel(cairo, layout.whole, record, "The whole ride", true);
    if (layout.detail) {
        const MapView& detail = *layout.detail;
        DrawPanel(cairo, detail, record, "The derailment up close", false);
        // Where the close-up lies on the whole map, within that panel.
        const MapView& whole = layout.whole;
        // The close-up's top-left world corner is placed on the whole map, and its size in metres
        // (pixels over its scale) is converted at the whole map's scale: 1000 pixels at 10 px/m is
        // 100 m, so 200 pixels at 2 px/m. The rectangle is clamped to the whole panel.
        const double left = std::max(whole.left, whole.PixelX(detail.xMin));
        const double top = std::max(whole.top, whole.PixelY(detail.yMax));
        const double right = std::min(whole.left + whole.width, whole.PixelX(detail.xMin) + detail.width / detail.scale * whole.scale);
        const double bottom = std::min(whole.top + whole.height, whole.PixelY(detail.yMax) + detail.height / detail.scale * whole.scale);
        // Drawn only if some of it remains inside the whole panel after clamping.
        if (right > left && bottom > top) {
            cairo_rectangle(cairo, left, top, right - left, bottom - top);
            Stroke(cairo, DerailmentColour, 1.5, 5.0);
        }
    }
    // The legend comes last, placed by the layout beside or under the panels.
    DrawLegend(cairo, layout, record);

    return picture.WritePng(file, error);
}

}  // namespace kelvane_sim
