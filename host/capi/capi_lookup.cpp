// The one road from a script function's ids to the core, the window and the engine node. Every
// script call takes it, so it takes no lock when the answers are at hand: each thread keeps the
// answers it found last while no change has happened since (lookup_epoch.h); else the window
// comes from what the registry publishes (window_directory.h), the node from its store's cache
// of answers (engine_node_cache.h), and only a node not yet cached takes the store's lock.
#include "host/capi/capi_lookup.h"

#include <cstdint>
#include <cstring>

#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/foundation/renderer.h"
#include "core/gpu/decoded_pixels.h"
#include "core/plugin_api/audio.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/plugin_api/opencl_plugin.h"
#include "core/plugin_api/simple_video.h"
#include "host/base/lookup_epoch.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/plugin_api/artifact_scanner_interface.h"
#include "host/plugin_api/asus_aura_sdk_interface.h"
#include "host/plugin_api/demo_lib_plugin.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/plugin_api/image_magick_interface.h"
#include "host/plugin_api/leap_motion_interface.h"
#include "host/plugin_api/logitech_led_sdk_interface.h"
#include "host/plugin_api/open_vr_interface.h"
#include "host/plugin_api/physx3_plugin.h"
#include "host/plugin_api/spout_interface.h"
#include "host/plugin_api/sqlite3_interface.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {

namespace {

// A name fills at most the first 127 bytes of the caller's 128.
constexpr size_t NAME_COPIED = 127;

// The kinds whose lookups accept derived classes; every other kind is tested exactly.
bool accepts_derived(vyk::NODE_TYPE kind)
{
    switch (kind) {
    case vyk::NODE_TYPE_OBJECT:
    case vyk::NODE_TYPE_MESH:
    case vyk::NODE_TYPE_MINI_SPLINE:
        return true;
    default:
        return false;
    }
}

// Here rather than through the exported test, so that every script call's lookup has it
// inline.
bool kind_matches(const vyk::Node* node, vyk::NODE_TYPE kind)
{
    if (!node)
        return false;
    return accepts_derived(kind) ? node->is_type_of(kind) : node->get_type() == kind;
}

// ---- What this thread found last ----

// A script's loop looks the same window and the same few nodes up call after call. A kept
// answer is given again while the lookup epoch is the one read before it was found: a few
// compares instead of the walk through the core, the window, the store and the kind test.
// Misses are not kept.
struct KeptWindow {
    uint64_t epoch = 0;
    int id = 0;
    Window3D* window = nullptr;
};

// Kept under the window found and, when the caller named the window by id, under that id too:
// a lookup by window id then needs no window lookup of its own.
struct alignas(64) KeptNode {
    uint64_t epoch = 0;
    const Window3D* window = nullptr;
    vyk::Node* node = nullptr;
    bool by_window_id = false;
    int window_id = 0;
    int id = 0;
    vyk::NODE_TYPE kind = vyk::NODE_TYPE_NODE;
};

// A FRAME script's loop takes turns between a few nodes (a program, a mesh): one slot per id
// modulo the count.
constexpr size_t KEPT_NODES = 4;

struct Kept {
    KeptNode nodes[KEPT_NODES];
    KeptWindow window;
};

// Initial-exec: the library is loaded with the program, and this is read at every script call.
thread_local Kept t_kept __attribute__((tls_model("initial-exec")));

size_t kept_slot(int node_id) { return static_cast<uint32_t>(node_id) % KEPT_NODES; }

// The misses, out of line: the kept answer's road then needs no frame of its own.
[[gnu::noinline]] Window3D* find_and_keep_window(int window_id, uint64_t epoch)
{
    Core3D* the_core = core();
    Window3D* found = the_core ? the_core->get_window3d(window_id) : nullptr;
    if (found)
        t_kept.window = {epoch, window_id, found};
    return found;
}

// `by_window_id`: the caller named the window by `window_id`.
[[gnu::noinline]] vyk::Node* find_and_keep_node(Window3D* window, bool by_window_id,
                                                int window_id, int node_id, vyk::NODE_TYPE kind,
                                                uint64_t epoch)
{
    if (!window)
        return nullptr;
    // The window's own lookup in one step fewer: its store answers without a lock when the
    // answer is cached (engine_node_cache.h).
    SceneData* store = window->get_scene_data();
    vyk::Node* candidate = store ? store->get_VYK_node(node_id) : nullptr;
    if (!kind_matches(candidate, kind))
        return nullptr;
    t_kept.nodes[kept_slot(node_id)] = {epoch, window, candidate, by_window_id, window_id,
                                        node_id, kind};
    return candidate;
}

[[gnu::noinline]] vyk::Node* find_and_keep_node_by_window_id(int window_id, int node_id,
                                                             vyk::NODE_TYPE kind, uint64_t epoch)
{
    return find_and_keep_node(window(window_id), true, window_id, node_id, kind, epoch);
}

}  // namespace

Core3D* core()
{
    Kernel* kernel = Kernel::m_ptr_instance.load();
    return kernel ? kernel->get_core3d() : nullptr;
}

SceneData* scene_data()
{
    Core3D* the_core = core();
    Scene3D* scene = the_core ? the_core->get_scene3d() : nullptr;
    return scene ? scene->get_scene_data() : nullptr;
}

int scene_node_count(SCENE_NODE_TYPE kind, unsigned long* count)
{
    SceneData* store = scene_data();
    if (!store || !count)
        return 0;
    *count = store->get_num_nodes(kind);
    return 1;
}

int scene_node_id_at(SCENE_NODE_TYPE kind, unsigned long index, int* id)
{
    SceneData* store = scene_data();
    if (!store || !id)
        return 0;
    return store->with_node_by_index(kind, index, [id](SceneNode& node) { *id = node.getid(); });
}

int scene_node_name_at(SCENE_NODE_TYPE kind, unsigned long index, char* name)
{
    SceneData* store = scene_data();
    if (!store || !name)
        return 0;
    // Under the store's lock, which keeps a render thread from removing the node meanwhile; the
    // name is copied under the names' own, since render threads rename nodes without the store's.
    return store->with_node_by_index(kind, index, [name](SceneNode& node) {
        strncpy(name, node.copy_name().c_str(), NAME_COPIED);
    });
}

Window3D* window(int window_id)
{
    // Read before the lookup: a change that ends after this read leaves the answer stale.
    const uint64_t epoch = LookupEpoch::now();
    const KeptWindow& kept = t_kept.window;
    if (kept.epoch == epoch && kept.id == window_id)
        return kept.window;
    return find_and_keep_window(window_id, epoch);
}

vyk::Renderer* renderer(int window_id)
{
    Window3D* found = window(window_id);
    return found ? found->get_renderer() : nullptr;
}

Window3D* window_of_calling_thread()
{
    Core3D* the_core = core();
    return the_core ? the_core->get_window3d_in_current_thread() : nullptr;
}

vyk::Renderer* renderer_of_calling_thread()
{
    Window3D* found = window_of_calling_thread();
    return found ? found->get_renderer() : nullptr;
}

bool passes_kind_test(const vyk::Node* node, vyk::NODE_TYPE kind)
{
    return kind_matches(node, kind);
}

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
vyk::Node* node(int window_id, int node_id, vyk::NODE_TYPE kind)
{
    const uint64_t epoch = LookupEpoch::now();
    const KeptNode& kept = t_kept.nodes[kept_slot(node_id)];
    if (kept.epoch == epoch && kept.id == node_id && kept.by_window_id &&
        kept.window_id == window_id && kept.kind == kind)
        return kept.node;
    return find_and_keep_node_by_window_id(window_id, node_id, kind, epoch);
}

[[gnu::hot]]
vyk::Node* node_in(Window3D* window, int node_id, vyk::NODE_TYPE kind)
{
    const uint64_t epoch = LookupEpoch::now();
    const KeptNode& kept = t_kept.nodes[kept_slot(node_id)];
    // A kept window is never null.
    if (kept.epoch == epoch && kept.id == node_id && kept.window == window && kept.kind == kind)
        return kept.node;
    return find_and_keep_node(window, false, 0, node_id, kind, epoch);
}

vyk::Node* live_node(const void* pointer, vyk::NODE_TYPE kind)
{
    if (!vyk::Node::is_live(pointer))
        return nullptr;
    vyk::Node* candidate = static_cast<vyk::Node*>(const_cast<void*>(pointer));
    return kind_matches(candidate, kind) ? candidate : nullptr;
}

vyk::Renderer* live_renderer(const void* pointer)
{
    Core3D* the_core = core();
    Window3D* drawing = pointer && the_core ? the_core->get_win3d_from_renderer(pointer) : nullptr;
    return drawing ? drawing->get_renderer() : nullptr;
}

vyk::RenderWindow* live_render_window(const void* renderer, const void* render_window)
{
    Core3D* the_core = core();
    Window3D* drawing =
        renderer && the_core ? the_core->get_win3d_from_renderer(renderer) : nullptr;
    vyk::RenderWindow* own = drawing ? drawing->get_render_window() : nullptr;
    return own && own == render_window ? own : nullptr;
}

void discard_node(Window3D& window, SceneNode* node)
{
    window.remove_scene_node(node);
    if (SceneData* store = scene_data())
        store->kill_node(node, window.get_renderer(), window.getid());
}

void discard_node(Window3D* window, SceneNode* node)
{
    if (window)
        discard_node(*window, node);
    else if (SceneData* store = scene_data())
        store->kill_node(node, nullptr, 0);
}

bool count_fits(const char* function, unsigned long count, const char* things, unsigned long limit,
                const char* holder)
{
    if (count <= limit)
        return true;
    Utils::tracef_error("%s: %lu %s, more than the %lu %s holds", function, count, things, limit,
                        holder);
    return false;
}

namespace {

// What the GL answers for the limit, when it can tell.
unsigned long gl_limit_or(vyk::Renderer* renderer, const char* name, unsigned long otherwise)
{
    int value = 0;
    if (renderer && renderer->capability_get_4i(name, &value, nullptr, nullptr, nullptr) &&
        value > 0)
        return static_cast<unsigned long>(value);
    return otherwise;
}

}  // namespace

unsigned long texture_side_limit(vyk::Renderer* renderer)
{
    return gl_limit_or(renderer, "GL_MAX_TEXTURE_SIZE", vyk::DecodedPixels::MAX_SIDE);
}

// 2048 is the least a GL 4.5 context offers.
unsigned long texture_layer_limit(vyk::Renderer* renderer)
{
    return gl_limit_or(renderer, "GL_MAX_ARRAY_TEXTURE_LAYERS", 2048);
}

// 2^27 bytes is the least a GL 4.5 context offers.
unsigned long gpu_buffer_size_limit(vyk::Renderer* renderer)
{
    return gl_limit_or(renderer, "GL_MAX_SHADER_STORAGE_BLOCK_SIZE", 1ul << 27);
}

bool sides_fit(const char* function, vyk::Renderer* renderer,
               std::initializer_list<unsigned long> sides)
{
    const unsigned long limit = texture_side_limit(renderer);
    for (unsigned long side : sides)
        if (!count_fits(function, side, "texels", limit, "a texture side"))
            return false;
    return true;
}

void put(float* out, float value)
{
    if (out)
        *out = value;
}

int put_all(const vyk::vec4& v, float* x, float* y, float* z, float* w)
{
    put(x, v.x);
    put(y, v.y);
    put(z, v.z);
    put(w, v.w);
    return 1;
}

void put_xyz(const vyk::vec4& v, float* out)
{
    if (!out)
        return;
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// ---- Plug-ins ----

Kernel* kernel() { return Kernel::m_ptr_instance.load(); }

// CORE rows ask the core's slot; COPY rows the kernel's copy, which the kernel keeps in step
// with the slots on every load and unload.
#define VYK_CAPI_LOOKUP_CORE(lookup, lookup_type, getter, copy) \
    lookup_type* lookup##_plugin() { return core_slot_plugin<lookup_type>(&Core3D::get_plugin_##getter); }
#define VYK_CAPI_LOOKUP_COPY(lookup, lookup_type, getter, copy) \
    lookup_type* lookup##_plugin() { return kernel_copy_plugin<lookup_type>(&Kernel::get_plugin_##copy); }
#define VYK_CAPI_LOOKUP_NONE(lookup, lookup_type, getter, copy)
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, copy_type, route, lookup, lookup_type) \
    VYK_CAPI_LOOKUP_##route(lookup, lookup_type, getter, copy)
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
#undef VYK_CAPI_LOOKUP_CORE
#undef VYK_CAPI_LOOKUP_COPY
#undef VYK_CAPI_LOOKUP_NONE

}  // namespace capi
}  // namespace qoz
