#include "host/capi/capi_text_out.h"

#include <cstring>

namespace qoz {
namespace capi {

void copy_text_out(char* out, const char* text)
{
    const char* source = text ? text : "";
    const size_t length = strnlen(source, TEXT_OUT_SIZE - 1);
    memcpy(out, source, length);
    // The rest of the buffer reads as zeros, as callers have always seen it.
    memset(out + length, 0, TEXT_OUT_SIZE - length);
}

}  // namespace capi
}  // namespace qoz
