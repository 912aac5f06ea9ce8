#include "host/plugin_api/kmod_script.h"

namespace qoz {

KmodScript::KmodScript() { set_type(vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE); }

KmodScript::~KmodScript() {}

}  // namespace qoz
