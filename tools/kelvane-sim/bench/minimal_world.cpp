#include "bench/minimal_world.h"

#include "hook/hook.h"
#include "world/native_hashes.h"

namespace kelvane_sim {

namespace {

using sim::hook::NativeCall;
using sim::hook::RegisterNative;
namespace native = sim::native;

// GET_ENTITY_MODEL hands back this model for every handle, so the train, the wrecks and the player
// all report it.
constexpr unsigned FreightModel = 0x3D6AAA9B;

// This is only a shorter name for RegisterNative, so each row below reads as a native and its
// answer.
void Answer(std::uint64_t hash, void (*answer)(NativeCall&)) { RegisterNative(hash, answer); }
// Every native in the loop at the end is bound to this. The call is dispatched like the rest and
// changes no state.
void Nothing(NativeCall&) {}

// This holds control numbers. IS_CONTROL_PRESSED and IS_CONTROL_RELEASED test argument 1 against
// it, so the two always answer as opposites.
std::set<int> held;
// The code here does not require this to be a subset of held. A control that is pressed but not
// held would read as just pressed and released at once.
std::set<int> pressed;
// The default matches PhaseFrame's own default of 1/60 s, so a frame played before any
// SetBenchFrameTime call sees the same value.
float frameTime = 1.0f / 60.0f;

void Position(NativeCall& call) {
    const int entity = call.IntArgument(0);
    // The player answers at y = 100. The train (handle 7) falls to the last branch and stands at y
    // = 0, which gives the 100 m between them.
    if (entity == BenchPlayer) {
        call.ReturnVector(BenchPlayerAt.x, BenchPlayerAt.y, BenchPlayerAt.z);
    } else if (entity >= BenchFirstWreck) {
        const BenchPoint at = BenchWreckPosition(entity);
        call.ReturnVector(at.x, at.y, at.z);
    } else {
        call.ReturnVector(0.0f, 0.0f, 1.0f);
    }
}

}  // namespace

BenchPoint BenchWreckPosition(int wreck) {
    // Wrecks stand on the line x = 20, 10 m apart in y. Handle 100 is at y = 0 and handle 119 at y
    // = 190. A handle below BenchFirstWreck would get a negative y.
    return {20.0f, 10.0f * static_cast<float>(wreck - BenchFirstWreck), 0.5f};
}

void HoldControls(const std::set<int>& controls, const std::set<int>& justPressed) {
    // Both sets are replaced whole, not merged. The new values apply from the next native call.
    held = controls;
    pressed = justPressed;
}

void SetBenchFrameTime(float seconds) { frameTime = seconds; }

void RegisterMinimalWorld() {
    // Only argument 1, the control, is read. Argument 0 is ignored, so every control group answers
    // alike.
    Answer(native::IS_CONTROL_PRESSED, [](NativeCall& call) { call.ReturnBool(held.count(call.IntArgument(1)) != 0); });
    Answer(native::IS_CONTROL_RELEASED, [](NativeCall& call) { call.ReturnBool(held.count(call.IntArgument(1)) == 0); });
    // Every frame is alike: a control just pressed is just pressed in each, and none is
    // ever just released.
    Answer(native::IS_CONTROL_JUST_PRESSED,
           [](NativeCall& call) { call.ReturnBool(pressed.count(call.IntArgument(1)) != 0); });
    Answer(native::IS_CONTROL_JUST_RELEASED, [](NativeCall& call) { call.ReturnBool(false); });
    Answer(native::GET_FRAME_TIME, [](NativeCall& call) { call.ReturnFloat(frameTime); });
    // Every string hashes to this one value, so no two names can be told apart by their hash.
    Answer(native::GET_HASH_KEY, [](NativeCall& call) { call.ReturnInt(0x1234); });
    Answer(native::PLAYER_PED_ID, [](NativeCall& call) { call.ReturnInt(BenchPlayer); });
    Answer(native::IS_PED_IN_ANY_VEHICLE, [](NativeCall& call) { call.ReturnBool(false); });
    Answer(native::IS_PED_IN_ANY_TRAIN, [](NativeCall& call) { call.ReturnBool(false); });
    // The player sits in the bench's train, so that a cab frame goes on as a ride does.
    Answer(native::GET_VEHICLE_PED_IS_USING, [](NativeCall& call) { call.ReturnInt(BenchTrain); });
    // The locomotive, in the first of the buffer's places (the capacity is element 0).
    Answer(native::GET_PED_NEARBY_VEHICLES, [](NativeCall& call) {
        auto* buffer = call.PointerArgument<std::int32_t>(1);
        // A null buffer or a capacity below 1 leaves the buffer untouched and reports no vehicle.
        // Otherwise exactly one vehicle is reported.
        const bool room = buffer != nullptr && buffer[0] >= 1;
        if (room) buffer[2] = BenchTrain;
        call.ReturnInt(room ? 1 : 0);
    });
    // The engineer drives and the player sits beside them: no seat is free.
    Answer(native::GET_PED_IN_VEHICLE_SEAT, [](NativeCall& call) {
        // Seat -1 answers the engineer. Every other seat index answers the player.
        call.ReturnInt(call.IntArgument(1) == -1 ? BenchEngineer : BenchPlayer);
    });
    Answer(native::IS_VEHICLE_SEAT_FREE, [](NativeCall& call) { call.ReturnBool(false); });
    // Any handle at all exists and is alive, including wreck handles and handles the world never
    // gave out.
    Answer(native::DOES_ENTITY_EXIST, [](NativeCall& call) { call.ReturnBool(true); });
    Answer(native::IS_ENTITY_DEAD, [](NativeCall& call) { call.ReturnBool(false); });
    Answer(native::GET_ENTITY_COORDS, Position);
    Answer(native::GET_ENTITY_ROTATION, [](NativeCall& call) { call.ReturnVector(0.0f, 0.0f, 0.0f); });
    Answer(native::GET_ENTITY_FORWARD_X, [](NativeCall& call) { call.ReturnFloat(0.0f); });
    Answer(native::GET_ENTITY_FORWARD_Y, [](NativeCall& call) { call.ReturnFloat(1.0f); });
    Answer(native::GET_ENTITY_FORWARD_VECTOR, [](NativeCall& call) { call.ReturnVector(0.0f, 1.0f, 0.0f); });
    // This speed agrees with the speed vector (0, 10, 0) and the forward vector (0, 1, 0). A check
    // that compares them sees one steady motion along y.
    Answer(native::GET_ENTITY_SPEED, [](NativeCall& call) { call.ReturnFloat(10.0f); });
    Answer(native::GET_ENTITY_SPEED_VECTOR, [](NativeCall& call) { call.ReturnVector(0.0f, 10.0f, 0.0f); });
    Answer(native::GET_ENTITY_MODEL, [](NativeCall& call) { call.ReturnInt(static_cast<int>(FreightModel)); });
    Answer(native::GET_ENTITY_HEIGHT_ABOVE_GROUND, [](NativeCall& call) { call.ReturnFloat(1.0f); });
    Answer(native::GET_TRAIN_CARRIAGE, [](NativeCall& call) {
        // Only carriage index 1 exists. Every other index answers 0.
        call.ReturnInt(call.IntArgument(1) == 1 ? BenchCarriage : 0);
    });
    // Every creation returns the same handle, 9, one past the carriage, however many vehicles are
    // created.
    Answer(native::CREATE_VEHICLE, [](NativeCall& call) { call.ReturnInt(BenchCarriage + 1); });
    Answer(native::GET_VEHICLE_DOOR_ANGLE_RATIO, [](NativeCall& call) { call.ReturnFloat(0.0f); });
    for (std::uint64_t hash :
         {native::SET_TEXT_FONT, native::SET_TEXT_SCALE, native::SET_TEXT_COLOUR, native::SET_TEXT_WRAP,
          native::SET_TEXT_CENTRE, native::SET_TEXT_DROPSHADOW, native::SET_TEXT_EDGE, native::SET_TEXT_OUTLINE,
          native::SET_TEXT_DROP_SHADOW, native::SET_TEXT_ENTRY,
          native::ADD_TEXT_COMPONENT_STRING, native::DRAW_TEXT, native::DRAW_RECT, native::SET_PED_INTO_VEHICLE,
          native::TASK_LEAVE_VEHICLE, native::TASK_LEAVE_ANY_VEHICLE, native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT,
          native::SET_ENTITY_COORDS, native::SET_ENTITY_ROTATION, native::SET_ENTITY_DYNAMIC,
          native::SET_ENTITY_CAN_BE_DAMAGED, native::SET_TRAIN_SPEED, native::SET_TRAIN_CRUISE_SPEED,
          native::DELETE_ALL_TRAINS, native::DELETE_VEHICLE, native::SET_VEHICLE_FORWARD_SPEED,
          native::SET_VEHICLE_CAN_BE_VISIBLY_DAMAGED, native::SET_VEHICLE_DOOR_CONTROL, native::SET_VEHICLE_FULLBEAM,
          native::START_VEHICLE_HORN, native::SHAKE_GAMEPLAY_CAM, native::SET_GAMEPLAY_CAM_SHAKE_AMPLITUDE,
          native::STOP_GAMEPLAY_CAM_SHAKING, native::ADD_EXPLOSION}) {
        // Registering each hash again replaces its earlier answer, so calling RegisterMinimalWorld
        // a second time leaves the same table.
        Answer(hash, Nothing);
    }
}

}  // namespace kelvane_sim
