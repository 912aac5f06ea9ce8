// The settings record, built by static initialisation before main runs, and the engine pointer.
#include "app/structures.h"

QOZAPP_Globals G;

qoz::AppEngine* QOZ = nullptr;

void QOZAPP_Globals::fail_run(const char* what)
{
    // The first failure is what the user is told about: later ones often follow from it.
    const char* none = nullptr;
    if (what)
        run_failure.compare_exchange_strong(none, what, std::memory_order_acq_rel);
    run_failed.store(true, std::memory_order_release);
}
