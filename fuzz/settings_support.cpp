// Shared set-up of the start-up reader harnesses.
#include "fuzz/settings_support.h"

#include <new>

#include "app/structures.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

void fresh_settings()
{
    [[maybe_unused]] static const bool quiet = [] {
        quiet_logs();
        return true;
    }();
    G.~QOZAPP_Globals();
    new (&G) QOZAPP_Globals();
}

}  // namespace fuzz
