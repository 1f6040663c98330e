// The host API: C in, C++ calls out. What it says and does is the stand-in's (sim::StandIn,
// sim/run); here only C types become C++ ones and back.

#include "host_api/kelvane_sim_host.h"

#include <fstream>
#include <set>
#include <string>

#include "hook/hook.h"
#include "host_api/line_sink_stream.h"
#include "outputs/ride_record_json.h"
#include "run/stand_in.h"
#include "scenario/scenario.h"

namespace {

// Never destroyed: the hook's own state may be gone by the time statics are torn down
// at exit, and a simulation's destructor speaks to the hook.
sim::StandIn& StandIn() {
    static auto* standIn = new sim::StandIn();
    return *standIn;
}

// 0, or 1 after handing why to errors.
int Refused(const std::string& why, KsimLineSink errors, void* context) {
    // An empty string means the call succeeded.
    if (why.empty()) return 0;
    if (errors != nullptr) errors(context, why.c_str());
    return 1;
}

void Send(const std::optional<std::string>& text, KsimLineSink sink, void* context) {
    // Nothing is sent when there is no text or no sink.
    if (text && sink != nullptr) sink(context, text->c_str());
}

}  // namespace

extern "C" {

void KsimReset(void) { StandIn().Reset(); }

void KsimRunFrames(int count, float frameTime) { StandIn().simulation().RunFrames(count, frameTime); }

int KsimRegisteredScriptCount(void) { return sim::hook::RegisteredScriptCount(); }

unsigned long long KsimFrameNumber(void) { return StandIn().simulation().world().FrameNumber(); }

double KsimGameTimeSeconds(void) { return StandIn().simulation().world().GameTime(); }

unsigned long long KsimTotalNativeCalls(void) { return sim::hook::TotalNativeCalls(); }

// Counts every unknown hash but writes only the first capacity of them, in ascending order because
// they come from a std::set. For example, 5 unknown with capacity 3 writes 3 and returns 5. A null
// hashes array lets a caller ask for the count first.
int KsimUnknownNatives(unsigned long long* hashes, int capacity) {
    int count = 0;
    for (std::uint64_t hash : sim::hook::UnknownNatives()) {
        if (hashes != nullptr && count < capacity) hashes[count] = hash;
        ++count;
    }
    return count;
}

int KsimLoadScenarioFile(const char* path, KsimLineSink errors, void* context) {
    // The loading is handed to Load as a callable rather than as its result.
    return Refused(StandIn().Load([&] { return sim::LoadScenarioFile(path); }), errors, context);
}

int KsimLoadScenarioText(const char* text, const char* origin, KsimLineSink errors, void* context) {
    return Refused(StandIn().Load([&] { return sim::ParseScenario(text, origin); }), errors, context);
}

int KsimPlayScenario(const KsimPlayOutputs* outputs) {
    // Both refusals return before any file is opened or any sink is called.
    if (outputs == nullptr || !StandIn().HasScenario()) return -1;
    std::ofstream traceFile;
    if (outputs->tracePath != nullptr) {
        // A file that cannot be opened fails the whole play with -1 before anything runs.
        traceFile.open(outputs->tracePath, std::ios::binary);
        if (!traceFile) return -1;
    }
    void* const context = outputs->context;
    sim::LineSinkStream traceLines(outputs->trace, context);
    sim::LineSinkStream timelineStream(outputs->timeline, context);
    sim::LineSinkStream out(outputs->report, context);
    sim::RideRecord record;
    sim::RunOutputs run;
    // tracePath wins over the trace sink: with both set, lines go only to the file, and with
    // neither there is no trace.
    run.trace = outputs->tracePath ? static_cast<std::ostream*>(&traceFile) : outputs->trace ? &traceLines : nullptr;
    run.timeline = outputs->timeline ? &timelineStream : nullptr;
    run.rideRecord = outputs->rideRecord ? &record : nullptr;
    if (outputs->progress != nullptr) {
        // Captures outputs and context by reference; it is only called during Play, inside this
        // scope.
        run.progress = [&](double played, double duration) { outputs->progress(context, played, duration); };
    }
    const sim::ScenarioReport report = StandIn().Play(run);
    // The trace and timeline are flushed before the ride record and the report are sent.
    traceLines.flush();
    timelineStream.flush();
    // dump() without an indent gives the whole record as one line.
    if (outputs->rideRecord != nullptr) outputs->rideRecord(context, nlohmann::json(record).dump().c_str());
    const int failures = StandIn().WriteReport(report, out);
    out.flush();
    return failures;
}

int KsimRunScenario(const char* tracePath, KsimLineSink timeline, KsimLineSink report, void* context) {
    KsimPlayOutputs outputs{};
    outputs.tracePath = tracePath;
    outputs.timeline = timeline;
    outputs.report = report;
    outputs.context = context;
    return KsimPlayScenario(&outputs);
}

int KsimPlayFrame(const int* heldControls, int heldCount, float frameTime) {
    std::set<int> held;
    // A null array or a count of zero or less holds nothing; duplicate controls collapse into one.
    for (int i = 0; heldControls != nullptr && i < heldCount; ++i) held.insert(heldControls[i]);
    return StandIn().PlayFrame(std::move(held), frameTime) ? 0 : -1;
}

int KsimRecordPlay(KsimLineSink errors, void* context) { return Refused(StandIn().StartRecording(), errors, context); }

int KsimWriteRecording(const char* path, KsimLineSink errors, void* context) {
    return Refused(StandIn().WriteRecording(path), errors, context);
}

void KsimTraceFrame(KsimLineSink sink, void* context) { Send(StandIn().TraceLine(), sink, context); }

void KsimWalkPlayer(float directionX, float directionY, int running) {
    StandIn().WalkPlayer(directionX, directionY, running != 0);
}

void KsimDescribeScene(double sampleSpacing, KsimLineSink sink, void* context) {
    // Also rejects zero, negative and NaN spacings.
    if (!(sampleSpacing > 0.0)) return;
    Send(StandIn().DescribeScene(sampleSpacing), sink, context);
}

void KsimDescribeFrame(KsimLineSink sink, void* context) { Send(StandIn().DescribeFrame(), sink, context); }

}  // extern "C"
