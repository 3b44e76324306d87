// What the benchmark measures, and the table in which it sets each figure beside its target.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

/// Does one round of the work, which should take between a fraction of a millisecond and a few dozen.
using Work = std::function<void()>;

enum class Unit { kBytes, kOperations };
enum class Clock { kThreadCpu, kWall };

/// Two ways to do the same work, and the ratio that ours has to reach.
struct Comparison {
    std::string name;
    size_t amount;  ///< What one round of either side gets done.
    Unit unit;
    Work ours;
    std::string peerName;
    Work peer;
    double target;  ///< The least that our speed divided by the peer's may be.
    Clock clock = Clock::kThreadCpu;
};

/// A cost other than time, and the most that it may be.
struct Limit {
    std::string name;
    std::string unit;
    std::function<size_t()> measure;
    size_t most;
};

struct Report {
    /// Measures everything and prints it. Answers false if a target is missed.
    bool Run() const;

    std::vector<Comparison> comparisons;
    std::vector<Limit> limits;
};

}  // namespace bench
