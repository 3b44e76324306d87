// Our code beside a packaged library's on the same work, and the ratio that ours has to reach.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

/// Does the work once.
using Work = std::function<void()>;

struct Comparison {
    std::string name;
    size_t bytes;  ///< What one round of the work processes.
    Work ours;
    std::string peerName;
    Work peer;
    double target;  ///< The least that our speed divided by the peer's may be.
};

/// Measures both sides of each comparison and prints the ratios. Answers false if one falls short of its target.
bool RunComparisons(const std::vector<Comparison>& theComparisons);

}  // namespace bench
