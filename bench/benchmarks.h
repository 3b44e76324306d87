// The topics of the benchmark. Each adds its rows to the report; the modules must outlive the report's run.
#pragma once

#include "bench/module.h"
#include "bench/report.h"

namespace bench {

/// Our GOST 28147-89 beside libgcrypt's, and our GOST 34.311-95 beside Nettle's GOST R 34.11-94.
void AddGostSpeeds(Report& theReport, const Module& theModule);
/// Calls that do little, so that their time is the module's own overhead.
void AddCallCosts(Report& theReport, const Module& theModule, const Module& theSoftHsm);
/// An operation under a key that names its S-box, beside many objects and beside none, each on a token of its own.
void AddObjectCountCost(Report& theReport, const Module& theModule);
/// Four threads against one.
void AddThreadScaling(Report& theReport, const Module& theModule);
/// The memory that a long multi-part operation adds to the process.
void AddStreamingMemory(Report& theReport, const Module& theModule);
/// What an operation sends to the token once the caches are warm. On hardware, this is its cost.
void AddApduCounts(Report& theReport, const Module& theModule);

}  // namespace bench
