// The 3D core's application name.
#include <cctype>

#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"

namespace qoz {

void Core3D::set_app_name(const char* name)
{
    if (!name)
        return;
    data->app_name = name;
    data->app_name_lower = data->app_name.substr(0, 127);
    for (char& c : data->app_name_lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

}  // namespace qoz
