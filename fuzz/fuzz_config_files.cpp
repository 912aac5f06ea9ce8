// The two files beside the program: init0.xml (start-up settings) and conf.xml (the first
// window's offsets). Each input is read as both, from the settings of a fresh program.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "app/config_file.h"
#include "app/structures.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    G.~QOZAPP_Globals();
    new (&G) QOZAPP_Globals();
    const std::string text = fuzz::as_text(data, size);
    QOZAPP_ConfigFile files;
    files.init_load_xml_from_memory(text.c_str());
    files.conf_load_xml_from_memory(text.c_str());
    return 0;
}
