// The base of the process-wide managers that keep shared resources by reference and decide,
// when one is released through them, whether it is still used or must go.
#pragma once

#include <cstdint>

#include "core/foundation/node_holder.h"

namespace vyk {

class Renderer;
class Resource;
class Thread;

// Safe to call from several threads. The list lock is never held while a resource is released,
// cleaned up or killed, so resource hooks may call back into any manager. A listed resource
// that dies by another road than the manager's (a script's kill) leaves the list
// (node_holder.h).
class ResourceMgr : private NodeHolder {
public:
    ResourceMgr();
    // Frees the list only: the resources still listed are neither released nor destroyed.
    virtual ~ResourceMgr();
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;

    virtual bool start(Renderer* renderer);
    virtual bool stop(Renderer* renderer);
    // The thread arguments are not used.
    virtual int32_t release_resource(Renderer* renderer, Resource* resource, Thread* thread);
    virtual bool release_all_resources(Renderer* renderer, Thread* thread);
    virtual bool kill_resource(Renderer* renderer, Resource* resource, Thread* thread);
    virtual bool kill_all_resources(Renderer* renderer, Thread* thread);

    bool add_resource(Resource* resource);
    bool has_resource(Resource* resource);
    bool has_resource(int32_t id);
    bool remove_resource(Renderer* renderer, Resource* resource);
    uint64_t get_num_resources();
    // Null past the end.
    Resource* get_resource_by_index(unsigned long index);
    Resource* get_resource(int32_t id);
    Resource* get_resource(const char* name);

private:
    struct Data;
    Data* d;

    void forget(Node* dead) override;
};

}  // namespace vyk
