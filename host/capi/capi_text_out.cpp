#include "host/capi/capi_text_out.h"

#include <cstring>

namespace qoz {
namespace capi {

void copy_text_out(char* out, const char* text)
{
    strncpy(out, text ? text : "", TEXT_OUT_SIZE - 1);
    out[TEXT_OUT_SIZE - 1] = '\0';
}

}  // namespace capi
}  // namespace qoz
