#include "core/scene/particle_system.h"

#include <vector>

#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"

namespace vyk {

struct ParticleSystem::Data {
    std::vector<ParticleEmitter*> emitters;
    std::vector<ParticleAction*> actions;
};

ParticleSystem::ParticleSystem() : d(new Data) { set_type(NODE_TYPE_PARTICLE_SYSTEM); }

ParticleSystem::~ParticleSystem()
{
    terminate(nullptr);
    delete d;
}

bool ParticleSystem::_cleanup(Renderer* renderer)
{
    terminate(renderer);
    return Object::_cleanup(renderer);
}

bool ParticleSystem::terminate(Renderer* renderer)
{
    // Taken out of the lists first: a released node's hooks must not find itself listed.
    std::vector<ParticleEmitter*> emitters;
    std::vector<ParticleAction*> actions;
    emitters.swap(d->emitters);
    actions.swap(d->actions);
    for (ParticleEmitter* emitter : emitters)
        emitter->release(renderer, nullptr);
    for (ParticleAction* action : actions)
        action->release(renderer, nullptr);
    return true;
}

ParticleEmitter* ParticleSystem::create_emitter()
{
    ParticleEmitter* emitter = new ParticleEmitter;
    d->emitters.push_back(emitter);
    return emitter;
}

ParticleAction* ParticleSystem::create_action()
{
    ParticleAction* action = new ParticleAction;
    d->actions.push_back(action);
    return action;
}

int ParticleSystem::get_num_emitters() const { return static_cast<int>(d->emitters.size()); }

ParticleEmitter* ParticleSystem::get_emitter_by_index(int index) const
{
    if (index < 0 || index >= get_num_emitters())
        return nullptr;
    return d->emitters[index];
}

int ParticleSystem::get_num_actions() const { return static_cast<int>(d->actions.size()); }

ParticleAction* ParticleSystem::get_action_by_index(int index) const
{
    if (index < 0 || index >= get_num_actions())
        return nullptr;
    return d->actions[index];
}

}  // namespace vyk
