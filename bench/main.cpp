// Measures the built module over a simulated token. It takes Google Benchmark's options, such as
// --benchmark_filter=ECB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/benchmarks.h"
#include "bench/softhsm.h"
#include "sim/control.h"

namespace bench {
namespace {

bool Run() {
    sim::StartOver();
    // Two tokens of their own for an operation beside many objects and beside none, which leave the others' alone.
    sim::AddReader();
    sim::AddReader();
    sim::RecordApdus(false);
    const Module module(ULVAR_MODULE);
    const SoftHsmFolder folder;
    const Module softHsm(ULVAR_SOFTHSM);

    Report report;
    AddGostSpeeds(report, module);
    AddCallCosts(report, module, softHsm);
    AddObjectCountCost(report, module);
    AddThreadScaling(report, module);
    AddStreamingMemory(report, module);
    AddApduCounts(report, module);
    return report.Run();
}

}  // namespace
}  // namespace bench

int main(int theCount, char** theArguments) {
    // Shuffling the repetitions spreads a busy spell over both sides of every comparison.
    std::string shuffle = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(theArguments, theArguments + theCount);
    arguments.insert(arguments.begin() + 1, shuffle.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return EXIT_FAILURE;

    try {
        return bench::Run() ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return EXIT_FAILURE;
    }
}
