// A particle system: the scene object that owns its emitters and actions.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class ParticleAction;
class ParticleEmitter;

class ParticleSystem : public Object {
public:
    ParticleSystem();
    // Lets go of the emitters and actions (terminate with no renderer).
    ~ParticleSystem() override;

    // Releases the emitters and actions, then the object's clean-up.
    bool _cleanup(Renderer* renderer) override;
    // Releases every emitter and action with the renderer and empties both lists.
    bool terminate(Renderer* renderer);

    // Appended to their list; the system owns them without taking a reference.
    ParticleEmitter* create_emitter();
    ParticleAction* create_action();

    int get_num_emitters() const;
    // Null when the index is not below the count.
    ParticleEmitter* get_emitter_by_index(int index) const;
    int get_num_actions() const;
    ParticleAction* get_action_by_index(int index) const;

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
