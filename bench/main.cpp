// Runs every comparison. It takes Google Benchmark's options, such as --benchmark_filter=ECB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/gost_bench.h"

int main(int theCount, char** theArguments) {
    // Shuffling the repetitions spreads a busy spell over both sides of every comparison.
    std::string shuffle = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(theArguments, theArguments + theCount);
    arguments.insert(arguments.begin() + 1, shuffle.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return EXIT_FAILURE;

    try {
        return bench::RunComparisons(bench::GostComparisons()) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return EXIT_FAILURE;
    }
}
