/*
 * Defines the one process-wide count, started at 1.
 */
#include "host/base/lookup_epoch.h"

namespace qoz {

std::atomic<uint64_t> LookupEpoch::count_{1};

}  // namespace qoz
