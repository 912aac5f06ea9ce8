// How every exported script function finds what it works on: the 3D core, a window by id and
// an engine node of a kind in that window. A miss answers null and logs nothing: the
// functions then answer 0 without a message.
#pragma once

#include <initializer_list>

#include "core/foundation/node_type.h"

namespace vyk {
class Audio;
class DemoLibPlugin;
class PhysX3Plugin;
class FreeTypeGLPluginInterface;
class GpuMonitor;
class Node;
class OpenCLPlugin;
class SimpleVideo;
class RenderWindow;
class Renderer;
struct vec4;
}

class ArtifactScannerInterface;
class AsusAuraSdkInterface;
class ImageMagickInterface;
class LeapMotionInterface;
class LogitechLedSdkInterface;
class OpenVRInterface;
class SQLite3Interface;
class SpoutInterface;

namespace qoz {

class Core3D;
class Kernel;
class SceneData;
class SceneNode;
class Window3D;
enum SCENE_NODE_TYPE : int;

namespace capi {

// The host kernel's core; null while there is none.
Core3D* core();

// The store of the core's scene, which lists every node of every window; null without a core
// or a scene.
SceneData* scene_data();

// The enumeration forms of one scene-node kind, by index in the scene store's list: 1, or 0
// without a store, a destination or a node at that index. A name fills at most the first 127
// bytes of the caller's 128.
int scene_node_count(SCENE_NODE_TYPE kind, unsigned long* count);
int scene_node_id_at(SCENE_NODE_TYPE kind, unsigned long index, int* id);
int scene_node_name_at(SCENE_NODE_TYPE kind, unsigned long index, char* name);

// A non-zero id names the window with that id. 0 names the current window: the only window
// when exactly one exists, else the window whose render thread is the caller.
Window3D* window(int window_id);

// The renderer of that window; null without the window.
vyk::Renderer* renderer(int window_id);

// The window whose render thread is the caller (whatever id a function was given), and its
// renderer; null on any other thread.
Window3D* window_of_calling_thread();
vyk::Renderer* renderer_of_calling_thread();

// Whether the node passes the lookup test of the kind: objects, meshes and splines match
// their own class and every class derived from it (every mesh generator is a mesh), every
// other kind only its exact code. False for null.
bool passes_kind_test(const vyk::Node* node, vyk::NODE_TYPE kind);

// The engine node of that id in the window's scene data when it passes the kind's test.
vyk::Node* node(int window_id, int node_id, vyk::NODE_TYPE kind);
// The same in a window already found; null for a null window.
vyk::Node* node_in(Window3D* window, int node_id, vyk::NODE_TYPE kind);

template <class T>
T* node_as(int window_id, int node_id, vyk::NODE_TYPE kind)
{
    return static_cast<T*>(node(window_id, node_id, kind));
}

template <class T>
T* node_in_as(Window3D* window, int node_id, vyk::NODE_TYPE kind)
{
    return static_cast<T*>(node_in(window, node_id, kind));
}

// The engine node at an address that a script handed back, when it is alive now and passes the
// kind's test; null for a freed node, a scene node or any other address.
vyk::Node* live_node(const void* pointer, vyk::NODE_TYPE kind);

template <class T>
T* live_node_as(const void* pointer, vyk::NODE_TYPE kind)
{
    return static_cast<T*>(live_node(pointer, kind));
}

// The renderer at that address when a live window draws with it, else null.
vyk::Renderer* live_renderer(const void* pointer);

// The render window at that address when it is the one of the live window that draws with the
// renderer at the other address, else null: a render window is only ever used with its own
// window's renderer.
vyk::RenderWindow* live_render_window(const void* renderer, const void* render_window);

// Takes a node a creator filed back out of the window and kills it with the window's renderer
// and id, so that what it made on the GPU goes too. A failed creator must not leave a node
// filed under an id nobody got: a script retrying every frame would pile them up.
void discard_node(Window3D& window, SceneNode* node);
// The same for a creator whose window may be missing: without one the node is filed in the
// scene's store alone, and goes from there.
void discard_node(Window3D* window, SceneNode* node);

// ---- Counts from scripts ----
// Whether a count a creator was given is within what the object it makes can hold. Past the
// limit it logs one line, "<function>: <count> <things>, more than the <limit> <holder> holds",
// and the creator refuses before it takes memory or files a node.
bool count_fits(const char* function, unsigned long count, const char* things, unsigned long limit,
                const char* holder);

// The largest side of a texture, render target or font bitmap the renderer makes, and the most
// layers of a texture array: what its GL answers, or where it cannot tell, what every GL it
// runs on offers (16384 texels, 2048 layers). A script's size is held to them before a creator
// takes memory: the GL would refuse a larger one only after the CPU copy was made.
unsigned long texture_side_limit(vyk::Renderer* renderer);
unsigned long texture_layer_limit(vyk::Renderer* renderer);
// The most bytes of a GPU buffer a script makes: the largest block a GPU program reads from one
// buffer (the GL's shader-storage block size), or where the renderer cannot tell, 2^27.
unsigned long gpu_buffer_size_limit(vyk::Renderer* renderer);
// count_fits for each side given, against texture_side_limit.
bool sides_fit(const char* function, vyk::Renderer* renderer,
               std::initializer_list<unsigned long> sides);

// ---- Out-pointers ----
// Writes the value through `out` when the caller gave one.
void put(float* out, float value);
// Writes the four components through the out-pointers given; answers 1.
int put_all(const vyk::vec4& v, float* x, float* y, float* z, float* w);
// Writes x, y and z into the three floats of `out` when the caller gave them.
void put_xyz(const vyk::vec4& v, float* out);

// ---- Plug-ins ----
// A loaded plug-in as the interface its functions call, from the core's slot or from the
// kernel's copy of it. A slot holds whatever plug-in
// carried the slot's type and name, so it is cast; null without a kernel, a core, the plug-in
// or that interface.

// The host kernel; null while there is none.
Kernel* kernel();

template <class Interface, class SlotGetter>
Interface* core_slot_plugin(SlotGetter slot)
{
    Core3D* the_core = core();
    return the_core ? dynamic_cast<Interface*>((the_core->*slot)()) : nullptr;
}

template <class Interface, class CopyGetter>
Interface* kernel_copy_plugin(CopyGetter copy)
{
    Kernel* the_kernel = kernel();
    return the_kernel ? dynamic_cast<Interface*>((the_kernel->*copy)()) : nullptr;
}

// What `call` answers with the plug-in, or the function's answer without one.
template <class Interface, class Answer, class Call>
Answer with_plugin(Interface* plugin, Answer absent, Call call)
{
    return plugin ? call(*plugin) : absent;
}

// <lookup>_plugin() of each slot row of the plug-in rows that the script API reaches: the
// slot's plug-in as the interface its script functions call, null without one.
#define VYK_CAPI_LOOKUP_CORE(lookup, lookup_type) lookup_type* lookup##_plugin();
#define VYK_CAPI_LOOKUP_COPY(lookup, lookup_type) lookup_type* lookup##_plugin();
#define VYK_CAPI_LOOKUP_NONE(lookup, lookup_type)
#define VYK_PLUGIN_SLOT(key, kind, slot, getter, copy, copy_type, route, lookup, lookup_type) \
    VYK_CAPI_LOOKUP_##route(lookup, lookup_type)
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_SLOT
#undef VYK_CAPI_LOOKUP_CORE
#undef VYK_CAPI_LOOKUP_COPY
#undef VYK_CAPI_LOOKUP_NONE

}  // namespace capi
}  // namespace qoz
