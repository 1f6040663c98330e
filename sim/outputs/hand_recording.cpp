/*
 * Collects a ride played by hand and writes it out as TOML scenario text. BeforeFrame runs before
 * each frame and turns the held controls into presses with a first and an end frame, and records
 * changes of walking. AfterFrame runs after it and notes moments worth an expectation, keeping
 * only the last frame's strangers and train speeds. Write combines these with the source scenario.
 * It writes each time as the shortest decimal after the previous frame's start and no later than
 * this frame's start, so a run acts on it in the same frame. The helpers escape text for TOML
 * basic strings and print doubles that read back exactly.
 */
#include "outputs/hand_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

#include "outputs/world_view.h"
#include "world/control_table.h"

namespace sim {

namespace {

std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    // snprintf fills the 64-byte buffer and the string is built from it.
    return text;
}

// The shortest TOML text of a number that reads back as exactly this double.
std::string Exact(double value) {
    char text[64];
    // Whole numbers below 1e15 print with one decimal: 3 becomes "3.0". Larger whole numbers such
    // as 1e20 go through the loop and become "1e+20".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.1f", value);
        return text;
    }
    // Tries one more significant digit at a time until strtod gives back the same double: 0.1
    // stops at one digit, as "0.1".
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    std::string result = text;
    // Text without a point or exponent gets ".0" so that TOML reads a float; the 'n' leaves "nan"
    // and "inf" alone.
    if (result.find_first_of(".eEn") == std::string::npos) result += ".0";
    return result;
}

// The length of the UTF-8 sequence that starts at text[at], or 0 when none does: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned point = 0;
    // Leads C0 and C1 could only start overlong two-byte forms, and leads above F4 only code
    // points past U+10FFFF, so both fall to the else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Catches overlong three- and four-byte forms. E0 80 80 decodes to 0, below 0x800, so it gives
    // 0; ED A0 80 decodes to D800, a surrogate, and also gives 0.
    const unsigned least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    // Empty text counts as UTF-8.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// A character of one byte as a TOML basic string holds it: quotes and backslashes
// escaped, every control character (a form feed, an escape, DEL) as its escape.
std::string EscapedByte(char c) {
    static constexpr std::pair<char, const char*> Named[] = {
        {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}, {'\b', "\\b"}, {'\f', "\\f"}};
    for (const auto& [character, escape] : Named) {
        if (c == character) return escape;
    }
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) return std::string(1, c);
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
    return escape;
}

// Text that a TOML basic string or comment holds and reads back as it is; a byte that is
// not UTF-8 becomes U+FFFD.
std::string Escaped(std::string_view text) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) {
            result += "\\uFFFD";
            // Each bad byte becomes one replacement and the scan moves on a single byte, so two
            // stray bytes give two replacements.
            ++at;
        } else {
            // Valid multi-byte sequences are copied as they are; only single bytes can need
            // escaping.
            result += length == 1 ? EscapedByte(text[at]) : std::string(text.substr(at, length));
            at += length;
        }
    }
    return result;
}

std::string Quoted(std::string_view text) {
    // Appended piece by piece: a literal + a temporary string trips GCC 12's -Wrestrict.
    std::string quoted(1, '"');
    return quoted.append(Escaped(text)).append(1, '"');
}

std::string PointText(const Vec3& point) {
    // Appended piece by piece: a literal + a temporary string trips GCC 12's -Wrestrict.
    std::string text("[");
    text.append(Exact(point.x)).append(", ").append(Exact(point.y)).append(", ").append(Exact(point.z)).append("]");
    return text;
}

std::string CarText(const CarSpec& car) {
    std::string model;
    if (car.model == FreightLocomotiveModel) {
        model = "\"freight_locomotive\"";
    } else if (car.model == TramModel) {
        model = "\"tram\"";
    } else if (car.model == ModelFromName("freightcar")) {
        model = "\"freightcar\"";
    } else if (car.model == ModelFromName("tankercar")) {
        model = "\"tankercar\"";
    } else {
        model = std::to_string(car.model);
    }
    // A named model that is not reversed is written as a bare string. Otherwise it becomes an
    // inline table: a reversed tram gives { model = "tram", reversed = true }, and an unnamed
    // model 1234 gives { model = 1234 }.
    if (!car.reversed && model.front() == '"') return model;
    return "{ model = " + model + (car.reversed ? ", reversed = true }" : " }");
}

// Where the player is, in the words of a scenario's player_vehicle and player_seat.
struct Place {
    std::string vehicle = "none";
    std::optional<int> seat;
};

Place PlaceOf(const World& world) {
    Place place;
    const Ped* player = world.FindPed(world.PlayerPed());
    // No player, or a player on foot, keeps the "none" vehicle and no seat.
    if (player == nullptr || player->vehicle == 0) return place;
    const std::string train = TrainNameOf(world, player->vehicle);
    // A vehicle that belongs to no train is written as "free". A seat is set whenever the player
    // is in any vehicle.
    place.vehicle = train.empty() ? "free" : train;
    place.seat = player->seat;
    return place;
}

// "the left seat", as the recording's comments name the seat.
std::string TheSeat(int seat) {
    if (seat == -1) return "the left seat";
    if (seat == 0) return "the right seat";
    return "seat " + std::to_string(seat);
}

}  // namespace

std::string TimeBetween(double after, double upTo) {
    // Finds the fewest decimals that give a number in (after, upTo], trying the rounded midpoint
    // and then upTo rounded down at each precision. For (0.0333, 0.0667), the midpoint 0.05 fails
    // at zero and one decimal, where it rounds to 0 and 0.1, and is written as "0.05" at two.
    const double target = after + (upTo - after) / 2.0;
    for (int digits = 0; digits <= 17; ++digits) {
        const double scale = std::pow(10.0, digits);
        for (double candidate : {std::round(target * scale) / scale, std::floor(upTo * scale) / scale}) {
            const std::string text = Fixed(candidate, digits);
            const double read = std::strtod(text.c_str(), nullptr);
            // A whole-number answer gets ".0" so that it reads as a float: (0.5, 1.5] gives "1.0".
            if (read > after && read <= upTo) return digits == 0 ? text + ".0" : text;
        }
    }
    return Exact(upTo);
}

void HandRecording::BeforeFrame(double frameStart, float frameTime, const std::set<int>& held, const Walk& walk) {
    // The frame's index is the number of frames recorded before it. The first frame's time is the
    // reference, and any frame with a different time clears uniformFrameTime_.
    const std::uint64_t frame = frameStarts_.size();
    if (frame == 0) frameTime_ = frameTime;
    uniformFrameTime_ = uniformFrameTime_ && frameTime == frameTime_;
    frameStarts_.push_back(frameStart);
    for (auto it = open_.begin(); it != open_.end();) {
        // A control released in this frame closes its press with end set to this frame, the first
        // frame in which it was not held. For example, a control held in frames 3 to 5 gives first
        // 3 and end 6.
        if (held.count(it->control) == 0) {
            it->end = frame;
            presses_.push_back(*it);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (int control : held) {
        // held_ is still the previous frame's set here; the end of 0 is filled in when the press
        // closes.
        if (held_.count(control) == 0) open_.push_back({control, frame, 0});
    }
    held_ = held;
    // Only a change from the previous frame's walk is kept.
    if (!(walk == walk_)) walks_.push_back({frame, walk});
    walk_ = walk;
}

void HandRecording::AfterFrame(double, const World& world) {
    // The index of the frame that the last BeforeFrame began.
    const std::uint64_t frame = frameStarts_.empty() ? 0 : frameStarts_.size() - 1;
    const Place place = PlaceOf(world);
    std::string placeText = place.vehicle;
    if (place.seat) placeText.append(":").append(std::to_string(*place.seat));
    // Place is compared as "vehicle:seat" text, so moving to another seat of the same train is
    // also a moment.
    if (placeText != place_) {
        if (place.vehicle == "none") {
            moments_.push_back({frame, "the player is on foot again", "player_vehicle = \"none\""});
        } else {
            // The seat is present here because PlaceOf sets it whenever the vehicle is not "none".
            moments_.push_back({frame, "the player sits in " + place.vehicle + ", " + TheSeat(*place.seat),
                                "player_vehicle = " + Quoted(place.vehicle) +
                                    "\nplayer_seat = " + std::to_string(*place.seat)});
        }
        place_ = placeText;
    }
    if (world.Derailments() > derailments_) {
        moments_.push_back({frame, "the train leaves the rails", "derailed = true"});
        derailments_ = world.Derailments();
    }
    const int explosions = static_cast<int>(world.Frame().explosions.size());
    if (explosions > 0) {
        // The total is cumulative: 2 explosions after 3 earlier give "5 explosions so far" and
        // explosions_min = 5.
        explosions_ += explosions;
        moments_.push_back({frame, std::to_string(explosions_) + " explosions so far",
                            "explosions_min = " + std::to_string(explosions_)});
    }
    // Overwritten every frame, so Write sees only the last frame's values.
    strangers_ = world.Strangers().size();
    lastSpeeds_.clear();
    for (const Train& train : world.Trains()) {
        if (!train.deleted) lastSpeeds_.emplace_back(train.name, train.speed);
    }
}

double HandRecording::StartOf(std::uint64_t frame, double gameTimeNow) const {
    // An index past the recorded frames, such as the frame count itself, means the end of the last
    // frame, which is the current game time.
    return frame < frameStarts_.size() ? frameStarts_[frame] : gameTimeNow;
}

std::string HandRecording::FrameTime(std::uint64_t frame, double gameTimeNow) const {
    const double upTo = StartOf(frame, gameTimeNow);
    // Frame 0 takes the second before it as its lower bound. A ride starting at 0 therefore gives
    // frame 0 the time "0.0", and with a second start of 0.0333, frame 1 gets "0.02".
    const double after = frame == 0 ? upTo - 1.0 : StartOf(frame - 1, gameTimeNow);
    return TimeBetween(after, upTo);
}

std::string HandRecording::StartedWithIni(const std::optional<std::string>& text, const std::string& gameFolder) {
    // Refuses and leaves every field unchanged; having no ini at all is accepted.
    if (text && !IsUtf8(*text)) {
        return "the game folder's Kelvane.ini is not UTF-8 text (UTF-16, or another code page), which a scenario "
               "file cannot hold; save it as UTF-8 to record a ride on it";
    }
    iniKnown_ = true;
    ini_ = text;
    gameFolder_ = gameFolder;
    return {};
}

// Where the ride's Kelvane.ini came from, as comments, and whether it changed meanwhile.
std::string HandRecording::IniOrigin(const Scenario& source, const std::optional<std::string>& ini,
                                     const std::optional<std::string>& iniAtEnd) const {
    std::string text;
    if (!ini) {
        text = "# Kelvane.ini: the game folder had none when the ride started, so the plug-in wrote its\n"
               "# defaults; a run of this file, which has no ini, does the same.\n";
    } else if (source.ini && *source.ini == *ini) {
        text = "# Kelvane.ini: the scenario's ini below, which the plug-in read when the ride started.\n";
    } else {
        text.append("# Kelvane.ini: the game folder's own (")
            .append(Escaped(gameFolder_))
            .append("),\n# which the plug-in read when the ride started; a run writes it into its game folder first.\n");
    }
    // The change note needs a known ini at the start: a ride that started with none gets no note
    // even if the game folder gained an ini meanwhile.
    if (iniKnown_ && ini && iniAtEnd != ini) {
        text += "# It changed during the ride (the plug-in reads it again at each boarding); this file keeps\n"
                "# the one read at the start.\n";
    }
    return text;
}

std::string HandRecording::Write(const Scenario& source, double gameTimeNow,
                                 const std::optional<std::string>& iniAtEnd) const {
    std::ostringstream out;
    // Write works on copies and leaves the recording unchanged, so it can be called again after
    // more frames.
    const std::uint64_t frames = frameStarts_.size();
    out << "# A ride played by hand in kelvane-sim play and recorded there: " << frames << " frames, "
        << Fixed(gameTimeNow, 2) << " s of game time.\n"
        << "# kelvane-sim run FILE replays it frame for frame. Every time below is the time of the\n"
        << "# frame it was played in (the comment beside it names the frame): a run presses a key\n"
        << "# from the first frame that starts at or after its time.\n\n";
    out << "name = " << Quoted("played by hand in " + source.name) << '\n';
    out << "description = " << Quoted("Recorded with kelvane-sim play --record from " + source.name + ".") << '\n';
    // The last frame played is the last one a run plays.
    out << "duration = " << (frames == 0 ? std::string("0.001") : FrameTime(frames, gameTimeNow)) << '\n';
    // The frame time is kept as a float, and Exact prints its double value, so the run gets the
    // same float back.
    if (frames > 0) out << "frame_time = " << Exact(frameTime_) << "  # as a float: every frame of the ride\n";
    out << "ground_height = " << Exact(source.groundHeight) << '\n';
    // A top-level key, so before the first table; a basic string escapes every character.
    const std::optional<std::string>& ini = iniKnown_ ? ini_ : source.ini;
    // The ini read when recording started wins; without one, the source scenario's own ini is
    // used.
    out << IniOrigin(source, ini, iniAtEnd);
    if (ini) out << "ini = " << Quoted(*ini) << '\n';
    out << '\n';

    for (const TrackSpec& track : source.tracks) {
        out << "[[tracks]]\nname = " << Quoted(track.name) << '\n';
        if (track.loop) out << "loop = true\n";
        out << "points = [\n";
        for (const Vec3& point : track.points) out << "  " << PointText(point) << ",\n";
        out << "]\n\n";
    }
    for (const ScenarioTrain& scenarioTrain : source.trains) {
        const TrainSpec& train = scenarioTrain.train;
        out << "[[trains]]\nname = " << Quoted(train.name) << "\ntrack = " << Quoted(scenarioTrain.trackName)
            << "\nposition = " << Exact(train.distance) << '\n';
        if (train.againstTrack) out << "against_track = true\n";
        out << "cars = [";
        for (std::size_t i = 0; i < train.cars.size(); ++i) out << (i ? ", " : "") << CarText(train.cars[i]);
        out << "]\nspeed = " << Exact(train.speed) << "\ncruise_speed = " << Exact(train.cruiseSpeed)
            << "\nengineer = " << (train.engineer ? "true" : "false")
            << "\npassenger = " << (train.passenger ? "true" : "false")
            << "\nmission = " << (train.mission ? "true" : "false") << "\n\n";
    }
    out << "[player]\nposition = " << PointText(source.playerPosition) << "\nheading = " << Exact(source.playerHeading)
        << "\n\n";
    for (const WallSpec& wall : source.walls) {
        out << "[[walls]]\nfrom = " << PointText(wall.from) << "\nto = " << PointText(wall.to) << "\n\n";
    }
    if (!uniformFrameTime_) {
        out << "# The frame time changed during the ride; this file replays it at one frame time.\n\n";
    }

    std::vector<Press> presses = presses_;
    // Presses still held at the end are closed at the frame count, as if released after the last
    // frame.
    for (Press press : open_) {
        press.end = frames;
        presses.push_back(press);
    }
    // Written by first frame, and by control number among presses that start in the same frame.
    std::sort(presses.begin(), presses.end(),
              [](const Press& a, const Press& b) { return a.first != b.first ? a.first < b.first : a.control < b.control; });
    out << "# The keys, as the page held them.\n";
    for (const Press& press : presses) {
        const std::string at = FrameTime(press.first, gameTimeNow);
        const double atValue = std::strtod(at.c_str(), nullptr);
        // Held while the frame's start is before at + hold: up to frame end - 1.
        const double endAfter = StartOf(press.end - 1, gameTimeNow) - atValue;
        const double endUpTo = StartOf(press.end, gameTimeNow) - atValue;
        std::string hold = TimeBetween(endAfter, endUpTo);
        // The sum at + hold is what the run compares with; make sure of it.
        const double sum = atValue + std::strtod(hold.c_str(), nullptr);
        if (!(sum > StartOf(press.end - 1, gameTimeNow) && sum <= StartOf(press.end, gameTimeNow))) {
            // When rounding puts the sum outside that range, the exact upper bound is written
            // instead.
            hold = Exact(endUpTo);
        }
        out << "[[input]]\ncontrol = \"" << ControlName(press.control) << "\"  # the " << DefaultKeyOf(press.control)
            << " key\nat = " << at << "  # frame " << press.first << "\nhold = " << hold << "  # " << (press.end - press.first)
            << (press.end - press.first == 1 ? " frame" : " frames") << "\n\n";
    }
    out << "# Walking, as the page asked for it in each frame: a direction, or none to stand.\n";
    for (const WalkChange& change : walks_) {
        // Each change becomes one PlayerWalks event at its frame's time; a zero direction stands
        // the player still.
        out << "[[events]]\naction = \"" << ActionName(EventSpec::Kind::PlayerWalks) << "\"\nat = "
            << FrameTime(change.frame, gameTimeNow) << "  # frame " << change.frame << "\ndirection = ["
            << Exact(change.walk.x) << ", " << Exact(change.walk.y) << "]\n";
        if (change.walk.running) out << "run = true\n";
        out << '\n';
    }

    out << "# Expectations you may want to add: uncomment those that must keep holding.\n";
    for (const Moment& moment : moments_) {
        out << "\n# " << Escaped(moment.comment) << " (frame " << moment.frame << ")\n# [[expect]]\n# name = "
            << Quoted(moment.comment) << "\n# at = " << FrameTime(moment.frame, gameTimeNow) << '\n';
        std::istringstream lines(moment.expectation);
        // An expectation may span several lines, such as player_vehicle and player_seat; each gets
        // "# " so the whole block stays commented out.
        for (std::string line; std::getline(lines, line);) out << "# " << line << '\n';
    }
    if (frames > 0) {
        for (const auto& [name, speed] : lastSpeeds_) {
            // The window is half a metre per second either way: a final speed of 12.30 gives
            // speed_min 11.80 and speed_max 12.80.
            out << "\n# " << Escaped(name) << " runs at " << Fixed(speed, 2) << " m/s when the ride ends\n# [[expect]]\n# name = "
                << Quoted(name + " keeps its speed to the end") << "\n# at = " << FrameTime(frames - 1, gameTimeNow)
                << "\n# train = " << Quoted(name) << "\n# speed_min = " << Fixed(speed - 0.5, 2)
                << "\n# speed_max = " << Fixed(speed + 0.5, 2) << '\n';
        }
        // Only written when frames were played, like the speeds, since both need a last frame to
        // time the expectation.
        out << "\n# " << strangers_ << (strangers_ == 1 ? " stranger" : " strangers")
            << " put into an empty seat by the game, asked who sat there, when the ride ends\n# [[expect]]\n"
            << "# name = \"no more strangers than in the ride\"\n# at = " << FrameTime(frames - 1, gameTimeNow)
            << "\n# strangers_max = " << strangers_ << '\n';
    }
    return out.str();
}

}  // namespace sim
