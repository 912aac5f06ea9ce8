// The command line: the trace options read before the start-up files, every other slash
// option into the settings record, and the help test, on one joined line as the program
// builds it from its arguments.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "app/parse_command_line.h"
#include "app/structures.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every line starts from the settings a fresh program has.
    G.~QOZAPP_Globals();
    new (&G) QOZAPP_Globals();
    const std::string line = fuzz::as_text(data, size);
    ParseTraceParams(line.c_str());
    ParseCommandLine(line.c_str());
    // The help text goes to the standard output; only its test is fuzzed.
    if (line.find("/help") == std::string::npos)
        DisplayHelp(line.c_str());
    return 0;
}
