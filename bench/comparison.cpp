// Other load on the machine can only slow a run down, so each side counts with the best CPU time of many short runs.
#include "bench/comparison.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace bench {
namespace {

// Runs both sides of each comparison under Google Benchmark and prints their speeds in MB/s with
// the ratio. Register names the sides by the suffixes "/ours" and "/peer", BestTimes collects the
// least time under each name, and RunComparisons looks the names up again. The names of the
// comparisons must therefore differ.
constexpr int kRepetitions = 100;
constexpr double kBytesPerMegabyte = 1e6;

/// Keeps the best time of each benchmark, and prints nothing.
class BestTimes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& /*theContext*/) override { return true; }

    void ReportRuns(const std::vector<Run>& theRuns) override {
        for (const Run& run : theRuns) {
            // With repetitions the library also reports aggregates such as the mean, which are no
            // runs of their own.
            if (run.run_type != Run::RT_Iteration) continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            // The first run inserts its time and later ones find it. Times of 4, 3 and 5 ms leave
            // 3 ms.
            double& best = seconds_.try_emplace(run.run_name.function_name, seconds).first->second;
            best = std::min(best, seconds);
        }
    }

    /// Zero for a benchmark that a filter left out.
    double MegabytesPerSecond(const std::string& theName, size_t theBytes) const {
        const auto best = seconds_.find(theName);
        // 2,000,000 bytes in 0.01 s are 2 / 0.01 = 200 MB/s.
        return best == seconds_.end() ? 0 : static_cast<double>(theBytes) / kBytesPerMegabyte / best->second;
    }

private:
    std::map<std::string, double> seconds_;
};

void Register(const std::string& theName, const Work& theWork) {
    const auto measure = [theWork](benchmark::State& state) {
        while (state.KeepRunning()) theWork();
    };
    // One iteration in each repetition gives 100 separate times to choose from, where many
    // iterations would give only their mean.
    benchmark::RegisterBenchmark(theName.c_str(), measure)->Iterations(1)->Repetitions(kRepetitions);
}

}  // namespace

bool RunComparisons(const std::vector<Comparison>& theComparisons) {
    for (const Comparison& comparison : theComparisons) {
        Register(comparison.name + "/ours", comparison.ours);
        Register(comparison.name + "/peer", comparison.peer);
    }
    BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);

    bool allReached = true;
    std::printf("%-18s %10s   %-20s %8s %8s %8s\n", "work", "our MB/s", "peer", "MB/s", "ratio", "target");
    for (const Comparison& comparison : theComparisons) {
        const double ours = times.MegabytesPerSecond(comparison.name + "/ours", comparison.bytes);
        const double peer = times.MegabytesPerSecond(comparison.name + "/peer", comparison.bytes);
        // A side that was filtered out has no speed. The row is skipped before the division and
        // does not count as a miss.
        if (ours == 0 || peer == 0) continue;
        const bool reached = ours / peer >= comparison.target;
        std::printf("%-18s %10.1f   %-20s %8.1f %7.2fx %7.2fx%s\n", comparison.name.c_str(), ours,
                    comparison.peerName.c_str(), peer, ours / peer, comparison.target, reached ? "" : "  MISSED");
        // A miss is remembered and the loop goes on, so that the later rows are printed too.
        allReached = allReached && reached;
    }
    return allReached;
}

}  // namespace bench
