#pragma once
// SIGINT (Ctrl-C) and SIGTERM while the tool plays: the commands that make a temporary
// game folder catch them, so that they can remove it before they end. A reader of the
// tool's output that goes away (SIGPIPE on Linux) is either no reason to stop (a page of
// play) or one more stop signal (run and ride, whose output is what they are for).

namespace kelvane_sim {

enum class ClosedOutput { Ignored, Stops };

// For as long as this lives, SIGINT and SIGTERM set a flag instead of ending the process,
// and so does SIGPIPE if closed output stops; otherwise a broken pipe ends no process.
// The previous handlers come back when it goes.
class StopSignals {
public:
    explicit StopSignals(ClosedOutput closedOutput = ClosedOutput::Ignored);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A stop signal has arrived since the start.
    static bool Requested();
    // The exit status of a process that a stop signal ended: 128 plus its number.
    static int ExitStatus();
    // "SIGINT", "SIGTERM" or "SIGPIPE".
    static const char* Name();
    // The stop came from output whose reader has gone: nobody is left to tell.
    static bool OutputClosed();
};

}  // namespace kelvane_sim
