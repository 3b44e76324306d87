// Other load on the machine can only slow a round down, so each side counts with the best time of many short rounds.
#include "bench/report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace bench {
namespace {

// Runs the comparisons and limits as Google Benchmark entries, then prints two tables and answers
// whether all targets were met. Times travel through BestTimes, while the limits write their own
// figures into a map as they run. Both are looked up by name when printing, so no two comparisons
// and no two limits may share one.
constexpr int kRounds = 100;
constexpr double kMillion = 1e6;

/// By the name of the benchmark. One that a filter left out has no entry.
using Figures = std::map<std::string, double>;

/// Keeps the best time of each benchmark, in seconds, and prints nothing.
class BestTimes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& /*theContext*/) override { return true; }

    void ReportRuns(const std::vector<Run>& theRuns) override {
        for (const Run& run : theRuns) {
            // Aggregates over the repetitions arrive here too and are no measured runs.
            if (run.run_type != Run::RT_Iteration) continue;
            // Of the calls made here, only UseRealTime fills in the time type.
            const bool isWall = !run.run_name.time_type.empty();
            // The accumulated time is that of one round, because Register sets one iteration.
            const double time = isWall ? run.real_accumulated_time : run.cpu_accumulated_time;
            double& best = seconds.try_emplace(run.run_name.function_name, time).first->second;
            best = std::min(best, time);
        }
    }

    Figures seconds;
};

void Register(const std::string& theName, const Work& theWork, int theRounds, Clock theClock) {
    const auto measure = [theWork](benchmark::State& state) {
        while (state.KeepRunning()) theWork();
    };
    auto* entry = benchmark::RegisterBenchmark(theName.c_str(), measure)->Iterations(1)->Repetitions(theRounds);
    // The CPU time is by default that of the calling thread, which would miss work done on other
    // threads.
    if (theClock == Clock::kWall) entry->UseRealTime();
}

void PrintSpeed(const Comparison& theComparison, double theSeconds) {
    const auto amount = static_cast<double>(theComparison.amount);
    if (theComparison.unit == Unit::kBytes) {
        // Bytes print as a rate, where more is better, and operations as the time for one, where
        // less is better.
        std::printf(" %8.1f MB/s", amount / kMillion / theSeconds);
    } else {
        // 1000 operations in 0.002 s give 0.002 * 1e6 / 1000 = 2 us.
        std::printf(" %8.2f us  ", theSeconds * kMillion / amount);
    }
}

bool EndLine(bool theIsReached) {
    std::puts(theIsReached ? "" : "  MISSED");
    return theIsReached;
}

bool Print(const Comparison& theComparison, const Figures& theSeconds) {
    const auto ours = theSeconds.find(theComparison.name + "/ours");
    const auto peer = theSeconds.find(theComparison.name + "/peer");
    // A filter can leave out one side or both. The row is then skipped and counts as reached.
    if (ours == theSeconds.end() || peer == theSeconds.end()) return true;
    // Both sides do the same amount, so it cancels out and the times suffice. With 6 ms for the
    // peer and 2 ms for ours the ratio is 3.
    const double ratio = peer->second / ours->second;
    std::printf("%-30s", theComparison.name.c_str());
    PrintSpeed(theComparison, ours->second);
    std::printf("   %-18s", theComparison.peerName.c_str());
    PrintSpeed(theComparison, peer->second);
    std::printf(" %8.2fx %8.2fx", ratio, theComparison.target);
    return EndLine(ratio >= theComparison.target);
}

bool Print(const Limit& theLimit, const Figures& theCosts) {
    const auto cost = theCosts.find(theLimit.name);
    if (cost == theCosts.end()) return true;
    std::printf("%-30s %8.0f %-16s %8zu", theLimit.name.c_str(), cost->second, theLimit.unit.c_str(), theLimit.most);
    // A cost equal to the limit passes, so a limit of 0 can be met.
    return EndLine(cost->second <= static_cast<double>(theLimit.most));
}

}  // namespace

bool Report::Run() const {
    for (const Comparison& comparison : comparisons) {
        Register(comparison.name + "/ours", comparison.ours, kRounds, comparison.clock);
        Register(comparison.name + "/peer", comparison.peer, kRounds, comparison.clock);
    }
    // These are not timed. They are registered so that a filter chooses among them too.
    Figures costs;
    for (const Limit& limit : limits) {
        // Captures by reference, which holds because the limits and the map outlive the run below.
        // The time of this entry is recorded too, but no table reads it.
        const auto measure = [&] { costs[limit.name] = static_cast<double>(limit.measure()); };
        Register(limit.name, measure, 1, Clock::kThreadCpu);
    }
    BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);

    bool allReached = true;
    std::printf("%-30s %8s        %-32s %9s %9s\n", "work", "ours", "beside", "ratio", "at least");
    // Unlike &&, this operator calls Print even after a miss, so no row is lost.
    for (const Comparison& comparison : comparisons) allReached &= Print(comparison, times.seconds);
    std::printf("\n%-30s %8s %25s\n", "work", "cost", "at most");
    for (const Limit& limit : limits) allReached &= Print(limit, costs);
    return allReached;
}

}  // namespace bench
