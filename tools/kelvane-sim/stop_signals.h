#pragma once
// SIGINT (Ctrl-C) and SIGTERM while the tool plays: the commands that make a temporary
// game folder catch them, so that they can remove it before they end.

namespace kelvane_sim {

// For as long as this lives, SIGINT and SIGTERM set a flag instead of ending the process
// (and on Linux a broken pipe ends no process either). The previous handlers come back
// when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A stop signal has arrived since the start.
    static bool Requested();
    // The exit status of a process that a stop signal ended: 128 plus its number.
    static int ExitStatus();
    // "SIGINT" or "SIGTERM".
    static const char* Name();
};

}  // namespace kelvane_sim
