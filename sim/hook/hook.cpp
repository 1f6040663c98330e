// The stand-in hook's state and the six functions that plug-ins import from it.

#include "hook/hook.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "hook/script_fiber.h"
#include "script_hook.h"

namespace sim::hook {

namespace {

// A frame that logs more calls than this is runaway; the rest are counted, not logged.
constexpr std::size_t MaxLoggedCallsPerFrame = 1 << 16;

// One script registered by scriptRegister. Its main runs on its own fiber. After each slice,
// RunScripts turns pendingWait into wakeTime. For example, a script resumed at 1000 ms that calls
// scriptWait(250) gets wakeTime 1250, so frames at 1000 to 1249 ms skip it.
struct Script {
    void* module = nullptr;
    std::unique_ptr<ScriptFiber> fiber;
    std::uint64_t wakeTime = 0;  // game time before which scriptWait keeps it asleep
    // Milliseconds from the last scriptWait. It is kept until the next one, and RunScripts adds it
    // after every slice, so a script that yields with 0 runs every frame.
    std::uint32_t pendingWait = 0;
    bool unregistered = false;  // its module is gone; never resumed again
};

// RegisterNative fills the handler and DeclareArgumentCount fills name and reads, in either order.
// An entry with a declared count but no handler is treated by nativeCall as unknown.
struct Native {
    NativeHandler handler;
    const char* name = "";
    int reads = -1;  // arguments the game's handler reads; -1 when not declared
};

// All hook state. nativeInit, nativePush64 and nativeCall fill the single pending call in that
// order. resultSlots is the buffer whose address nativeCall returns. running is non-null only
// while RunScripts is resuming a fiber.
struct HookState {
    std::unordered_map<std::uint64_t, Native> natives;
    std::map<std::uint64_t, ArgumentCountFault> argumentCountFaults;
    NativeCall pending;
    std::array<std::uint64_t, ResultSlots> resultSlots{};
    std::vector<LoggedCall> log;
    std::set<std::uint64_t> unknown;
    std::uint64_t totalCalls = 0;
    std::set<std::uint64_t> nonFiniteNatives;
    std::uint64_t nonFiniteArguments = 0;
    std::vector<std::unique_ptr<Script>> scripts;
    Script* running = nullptr;
};

// A function-local static, built on first use by any function of the hook.
HookState& State() {
    static HookState state;
    return state;
}

// A script's stack cannot be freed while that script runs on it.
void DropUnregisteredScripts() {
    HookState& state = State();
    // A script that unregisters its own module from inside its slice is only marked here; it is
    // erased by a later call once running is null again, such as the next RunScripts.
    std::erase_if(state.scripts, [&](const std::unique_ptr<Script>& script) {
        return script->unregistered && script.get() != state.running;
    });
}

}  // namespace

std::uint64_t NativeCall::Argument(int index) const {
    // An index outside 0..15 answers 0 instead of reading past the array. An index inside it but
    // not pushed answers whatever an earlier call left there.
    return index >= 0 && index < MaxArguments ? arguments[index] : 0;
}
std::int32_t NativeCall::IntArgument(int index) const {
    // Keeps the low 32 bits and reads them as signed: a slot of 0xFFFFFFFF gives -1, whatever the
    // upper half holds.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Argument(index)));
}
std::uint32_t NativeCall::UintArgument(int index) const {
    return static_cast<std::uint32_t>(Argument(index));
}
float NativeCall::FloatArgument(int index) const {
    // The single-precision float in the low half of the slot.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(Argument(index)));
    // Only reads of the live pending call count, which is what a handler is given; a LoggedCall
    // copy read later is a different object. Each read counts, so a handler that reads one NaN
    // argument twice adds 2.
    if (!std::isfinite(value) && this == &State().pending) {
        State().nonFiniteNatives.insert(hash);
        ++State().nonFiniteArguments;
    }
    return value;
}
// Only the low 32 bits decide: a slot of 0x100000000 reads false.
bool NativeCall::BoolArgument(int index) const { return UintArgument(index) != 0; }
const char* NativeCall::TextArgument(int index) const { return PointerArgument<const char>(index); }

// Goes through uint32 so a negative value fills only the low half: -1 is stored as
// 0x00000000FFFFFFFF.
void NativeCall::ReturnInt(std::int32_t value) { result[0] = static_cast<std::uint32_t>(value); }
void NativeCall::ReturnBool(bool value) { result[0] = value ? 1 : 0; }
void NativeCall::ReturnFloat(float value) { result[0] = std::bit_cast<std::uint32_t>(value); }
// Uses all three result slots, each holding one float's bits in its low half.
void NativeCall::ReturnVector(float x, float y, float z) {
    result[0] = std::bit_cast<std::uint32_t>(x);
    result[1] = std::bit_cast<std::uint32_t>(y);
    result[2] = std::bit_cast<std::uint32_t>(z);
}

void RegisterNative(std::uint64_t hash, NativeHandler handler) {
    // operator[] creates the entry when absent and keeps a name and count declared earlier;
    // registering again replaces the handler.
    State().natives[hash].handler = std::move(handler);
}

void DeclareArgumentCount(std::uint64_t hash, const char* name, int arguments) {
    Native& native = State().natives[hash];
    // The pointer is stored, not the text, so the text must outlive every ArgumentCountFault that
    // names it.
    native.name = name;
    native.reads = arguments;
}

// Drops declared counts as well as handlers. Recorded faults, logs and counters stay.
void ClearNatives() { State().natives.clear(); }

std::string Describe(const ArgumentCountFault& fault) {
    char text[160];
    // The 160-byte buffer truncates a longer message; the hash prints as 16 hex digits.
    std::snprintf(text, sizeof text, "the game reads %d arguments of %s (0x%016llX); %d were pushed", fault.reads,
                  fault.name, static_cast<unsigned long long>(fault.hash), fault.pushed);
    return text;
}

const std::map<std::uint64_t, ArgumentCountFault>& ArgumentCountFaults() { return State().argumentCountFaults; }

const std::vector<LoggedCall>& CallLog() { return State().log; }
void ClearCallLog() { State().log.clear(); }
void ReserveCallLog(std::size_t calls) {
    std::vector<LoggedCall>& log = State().log;
    const std::size_t logged = log.size();
    // nativeCall never logs more than this in a frame, so reserving beyond it would only waste
    // memory.
    if (calls > MaxLoggedCallsPerFrame) calls = MaxLoggedCallsPerFrame;
    if (calls > log.capacity()) {
        // Growing constructs the elements and so touches the memory; shrinking back keeps the
        // capacity. For example, 10 entries with capacity 16 and calls 1000 end as the same 10
        // entries with capacity of at least 1000.
        log.resize(calls);
        log.resize(logged);
    }
}
const std::set<std::uint64_t>& UnknownNatives() { return State().unknown; }
std::uint64_t TotalNativeCalls() { return State().totalCalls; }
const std::set<std::uint64_t>& NativesGivenNonFiniteFloats() { return State().nonFiniteNatives; }
std::uint64_t NonFiniteFloatArguments() { return State().nonFiniteArguments; }

void RunScripts(std::uint64_t gameTimeMilliseconds) {
    HookState& state = State();
    DropUnregisteredScripts();
    // Index loop: a script may register another one while it runs.
    for (std::size_t i = 0; i < state.scripts.size(); ++i) {
        // A reference to the Script itself, not the vector slot, so it stays valid if a
        // registration during Resume reallocates the vector.
        Script& script = *state.scripts[i];
        if (script.unregistered || script.fiber->Finished()) continue;
        // A freshly registered script has wakeTime 0, so it runs on the first pass, including a
        // pass in which it was registered.
        if (gameTimeMilliseconds < script.wakeTime) continue;
        // Set around Resume so that scriptWait knows whose wait it is recording.
        state.running = &script;
        script.fiber->Resume();
        state.running = nullptr;
        script.wakeTime = gameTimeMilliseconds + script.pendingWait;
    }
}

int RegisteredScriptCount() {
    const auto& scripts = State().scripts;
    // Finished scripts still count; only those marked by scriptUnregister do not.
    return static_cast<int>(std::count_if(scripts.begin(), scripts.end(),
                                          [](const auto& script) { return !script->unregistered; }));
}

void Reset() {
    HookState& state = State();
    state.scripts.clear();
    state.natives.clear();
    state.argumentCountFaults.clear();
    state.log.clear();
    state.unknown.clear();
    state.totalCalls = 0;
    state.nonFiniteNatives.clear();
    state.nonFiniteArguments = 0;
    state.pending = NativeCall{};
    state.resultSlots = {};
}

}  // namespace sim::hook

using sim::hook::State;

extern "C" {

void scriptRegister(void* module, ScriptMainFunction scriptMain) {
    // The fiber is created but not started; its first Resume comes from RunScripts. Registering
    // the same module twice gives two separate scripts.
    auto script = std::make_unique<sim::hook::Script>();
    script->module = module;
    script->fiber = std::make_unique<sim::hook::ScriptFiber>(scriptMain);
    State().scripts.push_back(std::move(script));
}

void scriptUnregister(void* module) {
    for (auto& script : State().scripts) {
        // Marks every script of the module, then erases all that are not running.
        if (script->module == module) script->unregistered = true;
    }
    sim::hook::DropUnregisteredScripts();
}

void scriptWait(std::uint32_t milliseconds) {
    sim::hook::HookState& state = State();
    // Outside any slice no wait is recorded, but the call still yields.
    if (state.running != nullptr) state.running->pendingWait = milliseconds;
    sim::hook::ScriptFiber::YieldToHost();
}

void nativeInit(std::uint64_t hash) {
    sim::hook::NativeCall& call = State().pending;
    call.hash = hash;
    // Only the count is reset; argument slots keep the previous call's values.
    call.argumentCount = 0;
}

void nativePush64(std::uint64_t value) {
    sim::hook::NativeCall& call = State().pending;
    // Pushes past 16 are dropped but still counted, so 18 pushes store slots 0..15 and leave
    // argumentCount at 18.
    if (call.argumentCount < sim::hook::MaxArguments) call.arguments[call.argumentCount] = value;
    ++call.argumentCount;
}

std::uint64_t* nativeCall() {
    sim::hook::HookState& state = State();
    sim::hook::NativeCall& call = state.pending;
    // Taken before the clamp so that a fault reports 18 pushed rather than 16.
    const int pushed = call.argumentCount;
    if (call.argumentCount > sim::hook::MaxArguments) call.argumentCount = sim::hook::MaxArguments;
    // Slots beyond the pushed ones keep what earlier calls left in them.
    call.result = {};

    const auto native = state.natives.find(call.hash);
    const bool known = native != state.natives.end() && native->second.handler;
    if (known && native->second.reads >= 0 && native->second.reads != pushed) {
        // try_emplace keeps the first wrong call of each hash; later ones leave it unchanged.
        state.argumentCountFaults.try_emplace(call.hash, sim::hook::ArgumentCountFault{
                                                             call.hash, native->second.name, native->second.reads, pushed});
    }
    if (known) {
        native->second.handler(call);
    } else {
        state.unknown.insert(call.hash);
    }
    ++state.totalCalls;
    // Calls past the cap still reach totalCalls, unknown and the fault map; only their log entry
    // is lost.
    if (state.log.size() < sim::hook::MaxLoggedCallsPerFrame) {
        state.log.push_back({call, known});
    }
    // One buffer for every call, as in the game: callers copy the result out at once.
    state.resultSlots = call.result;
    // The pointer is into static state, so the next nativeCall overwrites what it points at.
    return state.resultSlots.data();
}

}  // extern "C"
