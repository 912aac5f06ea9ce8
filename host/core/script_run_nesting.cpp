/*
 * Counts the script runs open on the calling thread; the destructor takes back only a counted
 * entry.
 */
#include "host/core/script_run_nesting.h"

namespace qoz {

namespace {

thread_local int t_open_runs = 0;

}  // namespace

ScriptRunNesting::ScriptRunNesting() : entered_(t_open_runs < LIMIT)
{
    if (entered_)
        ++t_open_runs;
}

ScriptRunNesting::~ScriptRunNesting()
{
    if (entered_)
        --t_open_runs;
}

}  // namespace qoz
