/*
 * Simulates and draws a fixed pool of particles on the CPU. An update fills dead slots for the
 * emitters, lets the actions change the live ones, then ages them all; a render packs the live
 * slots to the front of the pool's vertex pool and draws those. The pool exists only between
 * initialize and terminate, so the steps test pool_ first. Emitters share the pool's spawn cursor,
 * which must be rewound before the first of them runs.
 */
#include "core/scene/particle_system.h"

#include <algorithm>

#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_pool.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_pool.h"

namespace vyk {

namespace {

// ---- Emitter and action lists ----

template <class T>
T* entry_by_index(const HeldNodes<T>& list, int index)
{
    // Tested before the cast, since -1 as a size_t would be a huge index.
    return index < 0 ? nullptr : list.at(static_cast<size_t>(index));
}

template <class T>
T* find_by_id(const HeldNodes<T>& list, int id)
{
    auto found = std::find_if(list.begin(), list.end(), [id](const T* entry) { return entry->getid() == id; });
    return found == list.end() ? nullptr : *found;
}

// Taken out of the list before it is released: its hooks must not find it listed.
template <class T>
bool kill_by_id(HeldNodes<T>& list, Renderer* renderer, int id)
{
    T* entry = find_by_id(list, id);
    if (!entry)
        return false;
    list.remove(entry);
    entry->release(renderer, nullptr);
    return true;
}

template <class T>
void release_all(HeldNodes<T>& list, Renderer* renderer)
{
    for (T* entry : list.take_all())
        entry->release(renderer, nullptr);
}

}  // namespace

// ---- Life ----

ParticleSystem::ParticleSystem() { set_type(NODE_TYPE_PARTICLE_SYSTEM); }

// With no renderer here, GPU buffers are handed back only if _cleanup ran with one before.
ParticleSystem::~ParticleSystem() { terminate(nullptr); }

bool ParticleSystem::_cleanup(Renderer* renderer)
{
    terminate(renderer);
    return Object::_cleanup(renderer);
}

bool ParticleSystem::initialize(size_t n)
{
    // A second call with another n keeps the old size: 100 and then 500 leaves 100 particles.
    if (pool_)
        return true;
    pool_ = new ParticlePool;
    if (!pool_->alloc(n)) {
        LogMgr::get()->tracef_error("Particle system %s - no pool of %zu particles could be made",
                                    get_name(), n);
        // alloc has emptied the pool, but the object must go too: with pool_ null a later
        // initialize can try again.
        free_pool(nullptr);
        return false;
    }
    // Must follow alloc, which sets the pool's lifetime to 1.
    pool_->set_lifetime(lifetime_);
    return true;
}

bool ParticleSystem::terminate(Renderer* renderer)
{
    release_all(emitters_, renderer);
    release_all(actions_, renderer);
    free_pool(renderer);
    return true;
}

void ParticleSystem::free_pool(Renderer* renderer)
{
    if (!pool_)
        return;
    // Before the delete, because the pool's destructor frees without a renderer.
    pool_->free(renderer);
    delete pool_;
    pool_ = nullptr;
}

void ParticleSystem::set_particle_lifetime(float lifetime)
{
    // Live particles keep the life they have. With 1.5 left when the lifetime drops to 1, the
    // alpha is 1 - (1 - 1.5) / 1 = 1.5 until they age.
    lifetime_ = lifetime;
    if (pool_)
        pool_->set_lifetime(lifetime);
}

// ---- Emitters and actions ----

ParticleEmitter* ParticleSystem::create_emitter()
{
    ParticleEmitter* emitter = new ParticleEmitter;
    emitters_.push_back(emitter);
    return emitter;
}

ParticleAction* ParticleSystem::create_action()
{
    ParticleAction* action = new ParticleAction;
    actions_.push_back(action);
    return action;
}

int ParticleSystem::get_num_emitters() const { return static_cast<int>(emitters_.size()); }

ParticleEmitter* ParticleSystem::get_emitter_by_index(int index) const
{
    return entry_by_index(emitters_, index);
}

ParticleEmitter* ParticleSystem::get_emitter(int id) const { return find_by_id(emitters_, id); }

int ParticleSystem::get_num_actions() const { return static_cast<int>(actions_.size()); }

ParticleAction* ParticleSystem::get_action_by_index(int index) const
{
    return entry_by_index(actions_, index);
}

ParticleAction* ParticleSystem::get_action(int id) const { return find_by_id(actions_, id); }

bool ParticleSystem::kill_emitter(Renderer* renderer, int id) { return kill_by_id(emitters_, renderer, id); }

bool ParticleSystem::kill_action(Renderer* renderer, int id) { return kill_by_id(actions_, renderer, id); }

// ---- Update ----

bool ParticleSystem::_update(float dt)
{
    // Spawning comes first, so a new particle is moved and aged in the same update: with lifetime
    // 1 and dt 0.25 it ends its first update at 0.75.
    process_particle_emitters(dt);
    process_particle_actions(dt);
    update_particles_lifetime(dt);
    return Node::_update(dt);
}

size_t ParticleSystem::process_particle_emitters(float dt)
{
    if (!pool_)
        return 0;
    pool_->begin_spawning();
    size_t spawned = 0;
    for (ParticleEmitter* emitter : emitters_)
        spawned += spawn_particles_emitter(emitter, dt);
    return spawned;
}

size_t ParticleSystem::spawn_particles_emitter(ParticleEmitter* emitter, float dt)
{
    if (!pool_ || !emitter)
        return 0;
    // At rate 50 and dt 0.125 an emitter owes 6.25: three calls from a zero carry answer 6, the
    // fourth 7.
    const int owed = emitter->get_num_particles_to_spawn(dt);
    if (owed < 1)
        return 0;
    const size_t wanted = static_cast<size_t>(owed);
    float* life = pool_->get_life();
    const size_t count = pool_->get_num_particles();
    size_t slot = pool_->get_spawn_cursor();
    size_t spawned = 0;
    for (; slot < count && spawned < wanted; ++slot) {
        if (life[slot] > 0.0f)
            continue;
        pool_->note_spawned(slot);
        emitter->spawn_particle(*pool_, slot);
        // Written last, so the slot still counts as dead while the emitter fills it. Under a
        // lifetime of 0 it stays dead, yet it is counted and passed over, so the scan ends.
        life[slot] = lifetime_;
        ++spawned;
    }
    // One past the last slot examined; at count, later emitters find nothing in this update.
    pool_->set_spawn_cursor(slot);
    return spawned;
}

bool ParticleSystem::process_particle_actions(float dt)
{
    if (!pool_)
        return false;
    for (ParticleAction* action : actions_)
        action->update_particle_pool(*pool_, dt);
    return true;
}

bool ParticleSystem::update_particles_lifetime(float dt)
{
    if (!pool_)
        return false;
    // Dead slots sink further below 0, which changes nothing: the tests ask for life above 0, and
    // a respawn overwrites the value.
    float* life = pool_->get_life();
    for (size_t i = 0; i < pool_->get_num_particles(); ++i)
        life[i] -= dt;
    return true;
}

size_t ParticleSystem::get_num_alive_particles() const
{
    if (!pool_)
        return 0;
    const float* life = pool_->get_life();
    const auto alive = [](float l) { return l > 0.0f; };
    return static_cast<size_t>(std::count_if(life, life + pool_->get_num_particles(), alive));
}

// ---- Drawing ----

void ParticleSystem::_render(Renderer* renderer)
{
    if (!pool_)
        return;
    vertex_pool_prepare_render();
    vertex_pool_render(renderer);
}

size_t ParticleSystem::vertex_pool_prepare_render()
{
    if (!pool_)
        return 0;
    VertexPool* points = pool_->get_vertex_pool();
    const float* life = pool_->get_life();
    const vec3* positions = pool_->get_positions();
    const bool fades = lifetime_ > 0.0f;
    size_t drawn = 0;
    for (size_t i = 0; i < pool_->get_num_particles(); ++i) {
        if (!(life[i] > 0.0f))
            continue;
        // With lifetime 2 and 0.5 left: 1 - (2 - 0.5) / 2 = 0.25.
        const float alpha = fades ? 1.0f - (lifetime_ - life[i]) / lifetime_ : 0.0f;
        points->set_vertex_position(drawn, vec4(positions[i].x, positions[i].y, positions[i].z, 1.0f));
        points->set_vertex_color(drawn, vec4(1.0f, 1.0f, 1.0f, alpha));
        ++drawn;
    }
    points->set_render_start_offset(0);
    // Vertices from here on still hold earlier frames' particles; the count keeps them undrawn.
    points->set_render_num_vertices(static_cast<int>(drawn));
    return drawn;
}

void ParticleSystem::vertex_pool_render(Renderer* renderer)
{
    if (pool_)
        pool_->get_vertex_pool()->_render(renderer);
}

void ParticleSystem::set_opengl_2_3_rendering_states(bool gl2, Node* node)
{
    if (pool_)
        pool_->get_vertex_pool()->set_opengl_2_3_rendering_states(gl2, nullptr);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

}  // namespace vyk
