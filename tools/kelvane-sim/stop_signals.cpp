#include "stop_signals.h"

#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace kelvane_sim {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
extern "C" void RequestStop(int signal) { stopSignal = signal; }

#ifdef _WIN32
using Handler = void (*)(int);
Handler previousInterrupt = SIG_DFL;
Handler previousTerminate = SIG_DFL;
#else
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousPipe {};
#endif

}  // namespace

StopSignals::StopSignals(ClosedOutput closedOutput) {
    stopSignal = 0;
#ifdef _WIN32
    previousInterrupt = std::signal(SIGINT, RequestStop);
    previousTerminate = std::signal(SIGTERM, RequestStop);
    (void)closedOutput;  // Windows has no SIGPIPE: a write to a closed pipe only fails
#else
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
    // A reader that goes away mid-write is no reason to die: a page of play may go, and
    // run and ride stop between frames as they do for SIGINT.
    struct sigaction pipe {};
    pipe.sa_handler = closedOutput == ClosedOutput::Stops ? RequestStop : SIG_IGN;
    sigemptyset(&pipe.sa_mask);
    sigaction(SIGPIPE, &pipe, &previousPipe);
#endif
}

StopSignals::~StopSignals() {
#ifdef _WIN32
    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
#else
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
#endif
}

bool StopSignals::Requested() { return stopSignal != 0; }

int StopSignals::ExitStatus() { return 128 + static_cast<int>(stopSignal); }

const char* StopSignals::Name() {
#ifndef _WIN32
    if (stopSignal == SIGPIPE) return "SIGPIPE";
#endif
    return stopSignal == SIGTERM ? "SIGTERM" : "SIGINT";
}

bool StopSignals::OutputClosed() {
#ifdef _WIN32
    return false;
#else
    return stopSignal == SIGPIPE;
#endif
}

}  // namespace kelvane_sim
