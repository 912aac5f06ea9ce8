// The physics actor arrays of the 3D core: lists of physics-plug-in actors, each with a flag
// saying whether it is drawn, that one call draws with a single engine object or a single
// instanced mesh. The core owns the list and the records; the script API's drawing functions
// hold the list's lock for the whole of a call, draws included, because the render threads of
// several windows share the list.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/thread_lock.h"

namespace qoz {

// One entry: the actor drawn for it, and whether it is drawn (any value but 0).
struct sPhysX_GRB_Actor {
    int actor_id;
    int render_state;
};

// One array. Scripts hold the id; outside callers may read the record through the pointer the
// lookup hands out.
struct sPhysX_GRB_Actor_Array {
    // The id comes from the engine's id counter, the one node ids come from.
    sPhysX_GRB_Actor_Array();
    ~sPhysX_GRB_Actor_Array();
    sPhysX_GRB_Actor_Array(const sPhysX_GRB_Actor_Array&) = delete;
    sPhysX_GRB_Actor_Array& operator=(const sPhysX_GRB_Actor_Array&) = delete;

    int id;
    sPhysX_GRB_Actor* actors;
    size_t num_actors;
};

class Physx3ActorArrayList {
public:
    // The most entries one array may have (8 MiB of entries): a count from a script is a
    // number it may have got wrong, and a negative one arrives as a huge size.
    static constexpr size_t MAX_ACTORS = size_t(1) << 20;

    Physx3ActorArrayList() = default;
    ~Physx3ActorArrayList();
    Physx3ActorArrayList(const Physx3ActorArrayList&) = delete;
    Physx3ActorArrayList& operator=(const Physx3ActorArrayList&) = delete;

    // What `call` answers, run with the list's lock held; every member below expects it.
    template <class Call>
    auto locked(Call call)
    {
        vyk::ThreadLockGuard guard(lock_);
        return call(*this);
    }

    // Appends an array of `count` entries, every one zero, and answers its id. 0, with nothing
    // kept, for a count above MAX_ACTORS or when the entries cannot be allocated.
    int alloc(size_t count);
    // The first array with that id, null when none has it.
    sPhysX_GRB_Actor_Array* find(int id);
    // Removes and frees the array; the arrays behind it keep their order. False when none has
    // the id.
    bool free(int id);
    // Frees every array.
    void free_all();
    size_t size() const { return arrays_.size(); }

private:
    using Arrays = std::vector<sPhysX_GRB_Actor_Array*>;
    // The first with that id: lookups walk from the front.
    Arrays::iterator position(int id);

    vyk::ThreadLock lock_;
    Arrays arrays_;
};

}  // namespace qoz
