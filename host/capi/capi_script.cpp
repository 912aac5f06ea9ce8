// The script-list functions of the script API.
#include "host/capi/capi_script.h"

#include <cstring>

#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"

namespace qoz {
namespace capi {

// Serves the script list by handing each call to the shared scene lookups, the scene's store or
// the core, and keeps no state of its own. Listing by index goes through the lookups, while
// properties and source text are read inside a visit to the node in the store. Checks and updates
// go to the core instead, and every path answers 0 or false when what it needs is absent.
bool script_get_source_code(int script_id, std::string* source)
{
    SceneData* store = scene_data();
    if (!store)
        return false;
    // The cast to SceneNodeScript relies on the node type asked for here, so the two must change
    // together. A null `source` still tells whether the script exists.
    return store->with_node(SCENE_NODE_TYPE_SCRIPT, script_id, [source](SceneNode& node) {
        const Script* script = static_cast<SceneNodeScript&>(node).get_script();
        std::string text;
        script->copy_source_code(&text);
        if (source)
            *source = text;
    });
}

}  // namespace capi
}  // namespace qoz

using qoz::SceneData;
using qoz::SceneNode;
using qoz::SceneNodeScript;

extern "C" {

QOZ_API int QOZ_C_Script_GetNumOf(unsigned long* count)
{
    return qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_SCRIPT, count);
}

QOZ_API int QOZ_C_Script_GetId_ByIndex(unsigned long index, int* id)
{
    return qoz::capi::scene_node_id_at(qoz::SCENE_NODE_TYPE_SCRIPT, index, id);
}

QOZ_API int QOZ_C_Script_GetName_ByIndex(unsigned long index, char* name)
{
    return qoz::capi::scene_node_name_at(qoz::SCENE_NODE_TYPE_SCRIPT, index, name);
}

QOZ_API int QOZ_C_Script_GetProperties(int script_id, qoz::SCRIPT_RUN_MODE* run_mode,
                                       qoz::SCRIPT_LANGUAGE* language)
{
    SceneData* store = qoz::capi::scene_data();
    if (!store)
        return 0;
    // The visitor captures the output pointers by reference, so it must not be kept beyond this
    // call. With both outputs null the answer still tells whether the id exists.
    return store->with_node(qoz::SCENE_NODE_TYPE_SCRIPT, script_id, [&](SceneNode& node) {
        const SceneNodeScript& script = static_cast<const SceneNodeScript&>(node);
        if (run_mode)
            *run_mode = script.get_run_mode();
        if (language)
            *language = script.get_language();
    });
}

QOZ_API int QOZ_C_Script_GetSourceCode(int script_id, char* buffer, unsigned long* len)
{
    // Length and bytes both come from this one copy, so they agree within a call. For the text
    // "print(1)" `len` gets 8 and the buffer eight bytes.
    std::string source;
    if (!qoz::capi::script_get_source_code(script_id, &source))
        return 0;
    // Output only: the value `len` held before is not read as the buffer's capacity.
    if (len)
        *len = source.size();
    if (buffer)
        memcpy(buffer, source.data(), source.size());
    return 1;
}

QOZ_API int QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE language, const char* source)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->is_script_valid(language, source) ? 1 : 0;
}

QOZ_API int QOZ_C_Script_Update(int script_id, const char* code, qoz::SCRIPT_LANGUAGE language,
                                qoz::SCRIPT_RUN_MODE run_mode)
{
    qoz::Core3D* core = qoz::capi::core();
    // 1 means that the core took the text, not that it compiles; QOZ_C_Script_IsValid answers
    // that.
    return core && core->update_script(script_id, code, language, run_mode) ? 1 : 0;
}

}  // extern "C"
