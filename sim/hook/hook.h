#pragma once
// The stand-in script hook as its host sees it: the world registers a handler per native
// hash, the host runs the registered scripts one slice per frame, and tests read the
// call log of the current frame.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim::hook {

inline constexpr int MaxArguments = 16;
inline constexpr int ResultSlots = 3;

// One native call as a handler sees it: the raw 64-bit argument slots and the result
// slots to fill. Result slots start zeroed, so a handler that writes nothing answers
// zeros. Argument slots are one buffer for every call, as in the game: a slot that this
// call did not push still holds what an earlier call left there, and a handler reads it.
struct NativeCall {
    std::uint64_t hash = 0;
    std::array<std::uint64_t, MaxArguments> arguments{};
    int argumentCount = 0;
    std::array<std::uint64_t, ResultSlots> result{};

    std::int32_t IntArgument(int index) const;
    std::uint32_t UintArgument(int index) const;
    float FloatArgument(int index) const;
    bool BoolArgument(int index) const;
    const char* TextArgument(int index) const;  // null when the slot holds no address
    template <typename T>
    T* PointerArgument(int index) const {
        return reinterpret_cast<T*>(static_cast<std::uintptr_t>(Argument(index)));
    }
    std::uint64_t Argument(int index) const;  // pushed or not

    void ReturnInt(std::int32_t value);
    void ReturnBool(bool value);
    void ReturnFloat(float value);
    void ReturnVector(float x, float y, float z);
};

// A call as the log keeps it, read with the same accessors. Reading a logged call counts
// nothing: only a handler's reads count as the game taking a non-finite float.
struct LoggedCall : NativeCall {
    bool known = false;  // a handler answered it
};

using NativeHandler = std::function<void(NativeCall&)>;

// Natives.
void RegisterNative(std::uint64_t hash, NativeHandler handler);
// How many arguments the game's handler of a native reads. A call that pushes fewer or
// more is a fault of the caller; the first of each native is kept.
void DeclareArgumentCount(std::uint64_t hash, const char* name, int arguments);
void ClearNatives();

struct ArgumentCountFault {
    std::uint64_t hash = 0;
    const char* name = "";
    int reads = 0;
    int pushed = 0;
};
// "the game reads 9 arguments of DRAW_RECT (0x3A618A217E5154F0); 8 were pushed"
std::string Describe(const ArgumentCountFault& fault);
// The first wrong call of each native since the last reset, by hash.
const std::map<std::uint64_t, ArgumentCountFault>& ArgumentCountFaults();

// Call log of the current frame (and of calls made between frames).
const std::vector<LoggedCall>& CallLog();
void ClearCallLog();
// Makes room in the log for this many calls of one frame, in memory already touched, so
// that a long run does not see the log grow when its busiest frame comes.
void ReserveCallLog(std::size_t calls);
// Every hash that no handler answered since the last reset, and how many calls the
// whole run made.
const std::set<std::uint64_t>& UnknownNatives();
std::uint64_t TotalNativeCalls();
// Natives that were handed an infinite or NaN float argument (read as a float by their
// handler), and how often: the game would take such a value without complaint.
const std::set<std::uint64_t>& NativesGivenNonFiniteFloats();
std::uint64_t NonFiniteFloatArguments();

// Scripts.
// Gives every registered script one slice: it runs until its next scriptWait.
void RunScripts(std::uint64_t gameTimeMilliseconds);
int RegisteredScriptCount();

// Forgets scripts, handlers, logs and counters.
void Reset();

}  // namespace sim::hook
