/*
 * Decides, frame by frame, whether each scenario expectation holds, and says in words why it does
 * not. Mismatch tests an expectation's optional conditions in a fixed order and reports the first
 * one that fails, leaving train and gauge conditions to TrainMismatch and BarMismatch.
 * ExpectationCheck calls it after each frame, latches a verdict once it is decided, and Finish
 * turns what it saw into an ExpectationResult. The three timings differ: At decides on the first
 * frame starting at or after from, Within passes on the first matching frame inside the window,
 * and During fails on the first frame inside it that does not match.
 */
#include "run/expectations.h"

#include <algorithm>
#include <cstdio>

#include "outputs/world_view.h"

namespace sim {

namespace {

std::string Seconds(double t) {
    char text[32];
    // Two decimals, so 3 gives "3.00 s".
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The bounds a value missed, to so many decimals: "outside 2.990..3.010", or with one bound
// "not at least 2.990" or "not at most 20.000".
std::string Missed(int decimals, const std::optional<double>& low, const std::optional<double>& high) {
    char text[96];
    // With one bound only, the word shows which one was missed; example: decimals 2 and a low
    // bound of 5 gives "not at least 5.00".
    if (low && high) {
        std::snprintf(text, sizeof text, "outside %.*f..%.*f", decimals, *low, decimals, *high);
    } else {
        std::snprintf(text, sizeof text, "not at %s %.*f", low ? "least" : "most", decimals,
                      low ? *low : high.value_or(0.0));
    }
    return text;
}

// Why a value lies outside the optional bounds, or nothing.
std::optional<std::string> OutOfRange(const char* what, double value, const std::optional<double>& low,
                                      const std::optional<double>& high) {
    // Both bounds are inclusive, and a missing bound limits nothing; example: 3.02 with a high
    // bound of 3.01 gives "what is 3.020, outside 2.990..3.010" when the low bound is 2.99.
    if ((!low || value >= *low) && (!high || value <= *high)) return std::nullopt;
    char text[160];
    std::snprintf(text, sizeof text, "%s is %.3f, ", what, value);
    return text + Missed(3, low, high);
}

std::optional<std::string> BarMismatch(const Expectation& e, const World& world) {
    const std::vector<ScreenBar> bars = BarsOnScreen(world.Frame());
    // Any bar lying exactly on the noBarAt line fails, whatever its colour or fill.
    if (e.noBarAt) {
        for (const ScreenBar& bar : bars) {
            if (bar.y == *e.noBarAt) return "a " + DescribeBar(bar) + " is drawn";
        }
    }
    if (!e.barAt) return std::nullopt;
    // Several bars may share a line: one that meets the colour and the fill passes at once,
    // otherwise the reason from the last bar tried is kept, and this default stays when no bar
    // lies on the line.
    std::optional<std::string> why = "no bar drawn on that line";
    for (const ScreenBar& bar : bars) {
        if (bar.y != *e.barAt) continue;
        // A barColour of "red" needs a red fill; any other value needs a white one.
        if (e.barColour && bar.red != (*e.barColour == "red")) {
            why = "the " + DescribeBar(bar) + " is not " + *e.barColour;
            continue;
        }
        // With no fill bounds OutOfRange gives nothing, so a bar of the right colour on the line
        // is enough.
        why = OutOfRange(("the " + DescribeBar(bar) + "'s fill").c_str(), bar.fill, e.barFillMin, e.barFillMax);
        if (!why) return std::nullopt;
    }
    return why;
}

std::optional<std::string> TrainMismatch(const Expectation& e, const World& world) {
    const Train* train = FindTrain(world, *e.train);
    // A deleted train or one without cars counts as not running, so every later condition can use
    // the first car.
    if (train == nullptr || train->cars.empty()) return "no train " + Quoted(*e.train) + " runs";
    // Speed is checked first, and either bound that is missed gives one message that shows both
    // bounds.
    const bool slow = e.speedMin && train->speed < *e.speedMin;
    const bool fast = e.speedMax && train->speed > *e.speedMax;
    if (slow || fast) {
        char text[160];
        std::snprintf(text, sizeof text, "%s runs at %.2f m/s, ", e.train->c_str(), train->speed);
        return text + Missed(2, e.speedMin, e.speedMax);
    }
    if (e.cruiseMin || e.cruiseMax) {
        const double cruise = train->cruiseSpeed;
        if (auto why = OutOfRange((*e.train + "'s cruise speed").c_str(), cruise, e.cruiseMin, e.cruiseMax)) return why;
    }
    if (e.playerDistanceMin || e.playerDistanceMax) {
        // A missing player or lead car gives -1, which fails any minimum of 0 or more and passes
        // any maximum of -1 or more.
        const double distance = PlayerDistanceTo(world, *train).value_or(-1.0);
        const std::string what = "the player's distance to " + *e.train;
        if (auto why = OutOfRange(what.c_str(), distance, e.playerDistanceMin, e.playerDistanceMax)) return why;
    }
    const Vehicle* lead = world.FindVehicle(train->cars.front());
    // Full beam is read from the lead car only.
    if (e.fullBeam && lead->fullBeam != *e.fullBeam) {
        return *e.train + (lead->fullBeam ? "'s full beam is on" : "'s full beam is off");
    }
    if (e.doorMin || e.doorMax) {
        // The door's car is looked up by train name and car number, and the door index must lie in
        // 0..DoorCount-1 before it is used to index doors.
        const Vehicle* car = world.FindVehicle(world.FindTrainCar(*e.train, e.car));
        if (car == nullptr || e.door < 0 || e.door >= DoorCount) return "no such car or door of " + *e.train;
        const std::string what = *e.train + " car " + std::to_string(e.car) + " door " + std::to_string(e.door);
        if (auto why = OutOfRange(what.c_str(), car->doors[e.door], e.doorMin, e.doorMax)) return why;
    }
    return std::nullopt;
}

}  // namespace

std::string DescribeWhen(const Expectation& expectation) {
    char text[64];
    switch (expectation.when) {
        // Example: from 2 and to 4 give "within 2.00-4.00 s"; At prints only from.
        case Expectation::When::At: std::snprintf(text, sizeof text, "at %.2f s", expectation.from); break;
        case Expectation::When::Within:
            std::snprintf(text, sizeof text, "within %.2f-%.2f s", expectation.from, expectation.to);
            break;
        case Expectation::When::During:
            std::snprintf(text, sizeof text, "during %.2f-%.2f s", expectation.from, expectation.to);
            break;
    }
    return text;
}

// Conditions are tried in the order below, and only the first one that fails is reported, so this
// order decides the message.
std::optional<std::string> Mismatch(const Expectation& e, const World& world) {
    const Ped* player = world.FindPed(world.PlayerPed());
    if (e.playerVehicle && !PlayerIsIn(world, *e.playerVehicle)) {
        return "player is " + DescribePlayerPlace(world) + ", not in " + *e.playerVehicle;
    }
    // The seat is compared only for a player who is in a vehicle, so on foot any seat expectation
    // fails.
    if (e.playerSeat && (player == nullptr || player->vehicle == 0 || player->seat != *e.playerSeat)) {
        return "player is " + DescribePlayerPlace(world) + ", not in seat " + std::to_string(*e.playerSeat);
    }
    // A player that cannot be found counts as alive.
    if (e.playerDead && (player != nullptr && player->dead) != *e.playerDead) {
        return *e.playerDead ? "player is alive" : "player is dead";
    }
    // The nearness check is skipped when there is no player, so it then passes.
    if (e.playerNear && player != nullptr) {
        const double distance = Length2D(player->position - *e.playerNear);
        if (distance > e.playerNearMax) {
            char text[160];
            std::snprintf(text, sizeof text, "player is %.1f m from (%.1f, %.1f), more than %.1f m", distance,
                          e.playerNear->x, e.playerNear->y, e.playerNearMax);
            return std::string(text);
        }
    }
    const auto& texts = world.Frame().texts;
    if (e.text && std::none_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == *e.text; })) {
        return "no text " + Quoted(*e.text) + " drawn";
    }
    if (e.textContains && std::none_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.text.find(*e.textContains) != std::string::npos;
        })) {
        return "no text containing " + Quoted(*e.textContains) + " drawn";
    }
    // When noText is true, any text fails, and the first text drawn is quoted.
    if (e.noText && *e.noText && !texts.empty()) return "text " + Quoted(texts.front().text) + " drawn";
    if (e.textAbsent) {
        for (const DrawnText& t : texts) {
            if (t.text.find(*e.textAbsent) != std::string::npos) return "text " + Quoted(t.text) + " drawn";
        }
    }
    if (e.vehicleCount && static_cast<int>(world.Vehicles().size()) != *e.vehicleCount) {
        return std::to_string(world.Vehicles().size()) + " vehicles, not " + std::to_string(*e.vehicleCount);
    }
    if (e.train) {
        if (auto why = TrainMismatch(e, world)) return why;
    }
    // Only whether the derailment count is above zero matters.
    if (e.derailed && (world.Derailments() > 0) != *e.derailed) {
        return *e.derailed ? "no derailment yet" : "a train has derailed";
    }
    if (e.explosionsMin && world.ExplosionsSoFar() < *e.explosionsMin) {
        return std::to_string(world.ExplosionsSoFar()) + " explosions so far, fewer than " +
               std::to_string(*e.explosionsMin);
    }
    if (e.explosionsMax && world.ExplosionsSoFar() > *e.explosionsMax) {
        return std::to_string(world.ExplosionsSoFar()) + " explosions so far, more than " +
               std::to_string(*e.explosionsMax);
    }
    if (e.cameraShake && world.Camera().active != *e.cameraShake) {
        return world.Camera().active ? "the camera shakes" : "the camera does not shake";
    }
    if (auto why = BarMismatch(e, world)) return why;
    // It fails when "no horns" equals the expectation; example: horn true and an empty horn list
    // makes both true, giving "no horn sounds".
    if (e.horn && world.Frame().horns.empty() == *e.horn) return *e.horn ? "no horn sounds" : "a horn sounds";
    if (e.strangersMax && world.Strangers().size() > static_cast<std::size_t>(*e.strangersMax)) {
        return std::to_string(world.Strangers().size()) + " strangers so far, more than " +
               std::to_string(*e.strangersMax);
    }
    return std::nullopt;
}

void ExpectationCheck::ObserveFrame(double frameStart, const World& world) {
    // Once decided, later frames change nothing.
    if (decided_) return;
    const Expectation& e = expectation_;
    // For every timing, frames that start before from are ignored.
    if (frameStart < e.from) return;
    // At takes the first frame starting at or after from, even if to has passed, and decides on it
    // either way.
    if (e.when == Expectation::When::At) {
        const auto mismatch = Mismatch(e, world);
        decided_ = true;
        met_ = !mismatch;
        detail_ = mismatch ? *mismatch + " at " + Seconds(frameStart) : "held at " + Seconds(frameStart);
        return;
    }
    if (frameStart > e.to) return;
    // Marks that at least one frame started inside the window; Finish uses this to tell a run that
    // ended too early.
    sawWindow_ = true;
    const auto mismatch = Mismatch(e, world);
    if (e.when == Expectation::When::Within) {
        if (!mismatch) {
            decided_ = met_ = true;
            detail_ = "held at " + Seconds(frameStart);
        } else {
            // A Within that is still undecided keeps only the latest mismatch, so its failure
            // names the last frame seen.
            detail_ = "last seen at " + Seconds(frameStart) + ": " + *mismatch;
        }
    } else if (mismatch) {
        decided_ = true;
        met_ = false;
        detail_ = *mismatch + " at " + Seconds(frameStart);
    }
}

ExpectationResult ExpectationCheck::Finish(double endTime) const {
    ExpectationResult result{expectation_.name, met_, detail_};
    if (decided_) return result;
    // No frame reached the window, or At never reached from; example: a run that ended at 2.50 s
    // against an At of 3 reads "the run ended at 2.50 s, before at 3.00 s".
    if (!sawWindow_) {
        result.met = false;
        result.detail = "the run ended at " + Seconds(endTime) + ", before " + DescribeWhen(expectation_);
    } else if (expectation_.when == Expectation::When::During) {
        result.met = true;
        result.detail = "held in every frame of the window";
    } else {
        // A Within check that never matched keeps the detail of its last mismatch.
        result.met = false;
        result.detail = "never held; " + detail_;
    }
    return result;
}

}  // namespace sim
