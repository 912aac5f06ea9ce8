// The 3D core's physics actor arrays: allocation, lookup and freeing.
#include "host/core/physx3_actor_array_list.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/base/utils.h"

namespace qoz {

sPhysX_GRB_Actor_Array::sPhysX_GRB_Actor_Array()
    : id(vyk::utils::gen_id()), actors(nullptr), num_actors(0)
{
}

sPhysX_GRB_Actor_Array::~sPhysX_GRB_Actor_Array()
{
    delete[] actors;
    actors = nullptr;
}

Physx3ActorArrayList::~Physx3ActorArrayList() { free_all(); }

int Physx3ActorArrayList::alloc(size_t count)
{
    // A count of 0 passes this check and still gives an array with an id, because new[] of zero
    // elements returns a non-null pointer.
    if (count > MAX_ACTORS)
        return 0;
    // Owns the record until the list holds it, so each early return below also frees the actors
    // through the destructor.
    std::unique_ptr<sPhysX_GRB_Actor_Array> array(new (std::nothrow) sPhysX_GRB_Actor_Array);
    if (!array)
        return 0;
    array->actors = new (std::nothrow) sPhysX_GRB_Actor[count]();
    if (!array->actors)
        return 0;
    array->num_actors = count;
    try {
        arrays_.push_back(array.get());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Ownership passes to the list only after push_back has succeeded; releasing sooner would leak
    // the array when the list cannot grow.
    return array.release()->id;
}

// Linear search by id; gives end() for an unknown id.
Physx3ActorArrayList::Arrays::iterator Physx3ActorArrayList::position(int id)
{
    return std::find_if(arrays_.begin(), arrays_.end(),
                        [id](const sPhysX_GRB_Actor_Array* array) { return array->id == id; });
}

sPhysX_GRB_Actor_Array* Physx3ActorArrayList::find(int id)
{
    const auto found = position(id);
    return found == arrays_.end() ? nullptr : *found;
}

bool Physx3ActorArrayList::free(int id)
{
    const auto found = position(id);
    if (found == arrays_.end())
        return false;
    // Copied out first, since erase invalidates the iterator.
    sPhysX_GRB_Actor_Array* array = *found;
    arrays_.erase(found);
    delete array;
    return true;
}

void Physx3ActorArrayList::free_all()
{
    for (sPhysX_GRB_Actor_Array* array : arrays_)
        delete array;
    // Drops the dangling pointers, so the destructor can run after an explicit free_all without
    // deleting twice.
    arrays_.clear();
}

}  // namespace qoz
