// The command line: the trace options read before the start-up files, every other slash
// option into the settings record, and the help test, on one joined line as the program
// builds it from its arguments.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/parse_command_line.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/settings_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::fresh_settings();
    const std::string line = fuzz::as_text(data, size);
    ParseTraceParams(line.c_str());
    ParseCommandLine(line.c_str());
    // The help text goes to the standard output; only its test is fuzzed.
    if (line.find("/help") == std::string::npos)
        DisplayHelp(line.c_str());
    return 0;
}
