// The physics functions of the engine as a whole: start and stop, settings, the GPU the plug-in
// simulates on, scenes, materials, the simulation steps and the visual debugger.
#include "host/capi/capi_physx3.h"

#include "core/foundation/renderer.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_physx3_common.h"
#include "host/capi/capi_text_out.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::physx3::with_physics;

// A value the plug-in answers, through a destination checked before anything else.
template <class T, class Read>
int read_value(T* out, Read read)
{
    if (!out)
        return 0;
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        *out = read(physics);
        return true;
    });
}

}  // namespace

// ---- Engine, settings and GPU queries ----

QOZ_API int qoz_physx3_start()
{
    return with_physics([](vyk::PhysX3Plugin& physics) {
        qoz::Window3D* window = capi::window(0);
        vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
        if (!renderer)
            return false;
        // The plug-in shares the window's context, so it must have it before it starts.
        physics.set_opengl_context(
            renderer->render_window_opengl_get_ctx(window->get_render_window()));
        return physics.start();
    });
}

QOZ_API int qoz_physx3_stop()
{
    return with_physics([](vyk::PhysX3Plugin& physics) { return physics.stop(); });
}

QOZ_PHYSX3_PASSED(set_simulation_scales, (float length, float mass, float speed),
                  (length, mass, speed))
QOZ_PHYSX3_CALLED(set_gpu_mem_size_factor, (int factor), (factor))
QOZ_PHYSX3_CALLED(set_solver_iteration_counts, (int position, int velocity), (position, velocity))
QOZ_PHYSX3_CALLED(set_max_depenetration_velocity, (float velocity), (velocity))
QOZ_PHYSX3_CALLED(set_contact_rest_offset, (float contact, float rest), (contact, rest))
QOZ_PHYSX3_PASSED(is_gpu_supported, (), ())

QOZ_API int qoz_physx3_gpu_get_name(char* name)
{
    if (!name)
        return 0;
    vyk::PhysX3Plugin* physics = capi::physx3_plugin();
    // Copied at once: no text of the plug-in's is kept past the call.
    const char* text = physics ? physics->gpu_get_name() : nullptr;
    // Scripts show the device they simulate on, which without a GPU is the CPU.
    capi::copy_text_out(name, text ? text : "CPU");
    return text ? 1 : 0;
}

QOZ_API int qoz_physx3_gpu_get_num_multiprocessors(size_t* count)
{
    return read_value(count,
                      [](vyk::PhysX3Plugin& p) { return p.gpu_get_num_multiprocessors(); });
}

QOZ_API int qoz_physx3_gpu_get_clock_frequency_khz(size_t* khz)
{
    return read_value(khz, [](vyk::PhysX3Plugin& p) { return p.gpu_get_clock_frequency_khz(); });
}

QOZ_API int qoz_physx3_gpu_get_total_memory_size_mb(size_t* mb)
{
    return read_value(
        mb, [](vyk::PhysX3Plugin& p) { return p.gpu_get_total_memory_size_kb() >> 10; });
}

QOZ_PHYSX3_PASSED(gpu_is_dedicated, (), ())
QOZ_PHYSX3_PASSED(gpu_is_arch_sm_supported, (const char* arch), (arch))

QOZ_API int qoz_physx3_get_physx_version(unsigned* version)
{
    return read_value(version, [](vyk::PhysX3Plugin& p) { return p.get_physx_version(); });
}

// ---- Scenes, materials and simulation ----

QOZ_API int qoz_physx3_create_scene(int* scene_id, int gpu, float value)
{
    return with_physics([&](vyk::PhysX3Plugin& physics) {
        const int id = physics.create_scene(gpu != 0, value);
        // Written whatever it is: scripts read a failed creation's code from it.
        if (scene_id)
            *scene_id = id;
        return id > 0;
    });
}

QOZ_PHYSX3_PASSED(set_scene_gravity, (int scene_id, float x, float y, float z),
                  (scene_id, x, y, z))
QOZ_PHYSX3_CREATOR(create_material, (int* material_id, float a, float b, float c), material_id,
                   (a, b, c))
QOZ_PHYSX3_PASSED(run_simulation, (int scene_id, float a, float b), (scene_id, a, b))
QOZ_PHYSX3_PASSED(run_simulation_step, (int scene_id, float step), (scene_id, step))
QOZ_PHYSX3_PASSED(fetch_results, (int scene_id), (scene_id))
QOZ_PHYSX3_PASSED(check_results, (int scene_id), (scene_id))

// ---- Visual debugger ----

QOZ_PHYSX3_PASSED(pvd_connect, (const char* host, int port), (host, port))
QOZ_PHYSX3_PASSED(pvd_disconnect, (), ())
