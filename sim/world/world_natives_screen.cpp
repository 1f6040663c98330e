/*
 * Binds the text, rectangle, camera-shake and explosion natives to a World. Styling calls fill a
 * pending TextStyle held by the World, and SET_TEXT_ENTRY and ADD_TEXT_COMPONENT_STRING build its
 * text. DRAW_TEXT then copies both into the current FrameRecord and resets the style, so every
 * styling call must come before the draw it shapes. Rectangles and explosions go straight into the
 * frame record. The camera shake is a single state that each later call overwrites.
 */
#include <algorithm>
#include <iterator>

#include "hook/hook.h"
#include "world/native_hashes.h"
#include "world/world.h"
#include "world/world_natives.h"

namespace sim {

using hook::NativeCall;
using hook::RegisterNative;

void RegisterScreenNatives(World& world) {
    // Text style calls shape the next text drawn; the game forgets them after each draw.
    RegisterNative(native::SET_TEXT_FONT,
                   [&world](NativeCall& call) { world.PendingTextStyle().font = call.IntArgument(0); });
    RegisterNative(native::SET_TEXT_SCALE, [&world](NativeCall& call) {
        world.PendingTextStyle().scaleX = call.FloatArgument(0);
        world.PendingTextStyle().scaleY = call.FloatArgument(1);
    });
    RegisterNative(native::SET_TEXT_COLOUR, [&world](NativeCall& call) {
        // Four integer arguments, taken in order, fill the colour.
        for (int i = 0; i < 4; ++i) world.PendingTextStyle().colour[i] = call.IntArgument(i);
    });
    RegisterNative(native::SET_TEXT_WRAP, [&world](NativeCall& call) {
        world.PendingTextStyle().wrapStart = call.FloatArgument(0);
        world.PendingTextStyle().wrapEnd = call.FloatArgument(1);
    });
    RegisterNative(native::SET_TEXT_CENTRE,
                   [&world](NativeCall& call) { world.PendingTextStyle().centre = call.BoolArgument(0); });
    // A shadow of the colour given; with alpha 0 there is none.
    RegisterNative(native::SET_TEXT_DROPSHADOW, [&world](NativeCall& call) {
        // All five integer arguments are copied in order.
        for (int i = 0; i < 5; ++i) world.PendingTextStyle().dropShadow[i] = call.IntArgument(i);
    });
    RegisterNative(native::SET_TEXT_DROP_SHADOW, [&world](NativeCall&) {
        // Takes the fixed GameDropShadow and reads no arguments.
        std::copy(std::begin(GameDropShadow), std::end(GameDropShadow), world.PendingTextStyle().dropShadow);
    });
    // The game takes the edge and draws nothing of it: only SET_TEXT_OUTLINE outlines a text.
    RegisterNative(native::SET_TEXT_EDGE, [](NativeCall&) {});
    // Sets the outline with no arguments; only the reset after DRAW_TEXT clears it again.
    RegisterNative(native::SET_TEXT_OUTLINE, [&world](NativeCall&) { world.PendingTextStyle().outline = true; });
    RegisterNative(native::SET_TEXT_ENTRY, [&world](NativeCall& call) {
        const char* entry = call.TextArgument(0);
        // A null entry is stored as empty, and starting an entry discards any text added for an
        // earlier one.
        world.PendingTextStyle().entry = entry ? entry : "";
        world.PendingTextStyle().text.clear();
    });
    RegisterNative(native::ADD_TEXT_COMPONENT_STRING, [&world](NativeCall& call) {
        // Each component appends, so "AB" then "C" draws "ABC"; a null text adds nothing.
        if (const char* text = call.TextArgument(0)) world.PendingTextStyle().text += text;
    });
    RegisterNative(native::DRAW_TEXT, [&world](NativeCall& call) {
        TextStyle& style = world.PendingTextStyle();
        // The whole style is stored with the text, so the record keeps the look the text had at
        // this draw.
        world.Frame().texts.push_back({style.text, call.FloatArgument(0), call.FloatArgument(1), style});
        style = TextStyle{};
    });
    RegisterNative(native::DRAW_RECT, [&world](NativeCall& call) {
        DrawnRect rect{call.FloatArgument(0), call.FloatArgument(1), call.FloatArgument(2), call.FloatArgument(3)};
        // Arguments 4 to 7, after the four floats, give the colour.
        for (int i = 0; i < 4; ++i) rect.colour[i] = call.IntArgument(4 + i);
        world.Frame().rects.push_back(rect);
    });
    RegisterNative(native::SHAKE_GAMEPLAY_CAM, [&world](NativeCall& call) {
        const char* name = call.TextArgument(0);
        // A new shake replaces any running one; a null name is kept as empty.
        world.Camera() = {true, name ? name : "", call.FloatArgument(1)};
    });
    RegisterNative(native::SET_GAMEPLAY_CAM_SHAKE_AMPLITUDE, [&world](NativeCall& call) {
        // The amplitude is ignored while no shake runs, so it cannot be set ahead of
        // SHAKE_GAMEPLAY_CAM.
        if (world.Camera().active) world.Camera().amplitude = call.FloatArgument(0);
    });
    RegisterNative(native::STOP_GAMEPLAY_CAM_SHAKING, [&world](NativeCall&) { world.Camera() = CameraShake{}; });
    RegisterNative(native::ADD_EXPLOSION, [&world](NativeCall& call) {
        // Recorded only: explosions push nothing in this world.
        world.Frame().explosions.push_back({{call.FloatArgument(0), call.FloatArgument(1), call.FloatArgument(2)},
                                            call.IntArgument(3),
                                            call.FloatArgument(4),
                                            call.BoolArgument(5),
                                            call.BoolArgument(6),
                                            call.FloatArgument(7),
                                            call.BoolArgument(8)});
        // The count runs over the whole run, while the frame record holds this frame's explosions.
        world.CountExplosion();
    });
}

}  // namespace sim
