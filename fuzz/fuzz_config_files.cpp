// The two files beside the program: init0.xml (start-up settings) and conf.xml (the first
// window's offsets). Each input is read as both, from the settings of a fresh program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/config_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/settings_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::fresh_settings();
    const std::string text = fuzz::as_text(data, size);
    QOZAPP_ConfigFile files;
    files.init_load_xml_from_memory(text.c_str());
    files.conf_load_xml_from_memory(text.c_str());
    return 0;
}
