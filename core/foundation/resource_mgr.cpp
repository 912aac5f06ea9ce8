#include "core/foundation/resource_mgr.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/base/thread_lock.h"
#include "core/foundation/node_name.h"
#include "core/foundation/renderer_plugin_id.h"
#include "core/foundation/resource.h"

namespace vyk {

// The lock covers the list and nothing else. Releasing a resource runs its hooks, which may
// use this or another manager, so every operation takes its resources out of the list under
// the lock and releases or kills them after letting go of it.
struct ResourceMgr::Data {
    std::vector<Resource*> resources;  // each entry holds one reference; none listed twice
    ThreadLock lock;
};

// A resource tied to no renderer in particular belongs to all of them, and every resource
// belongs to a null renderer.
static bool belongs_to(Resource* resource, Renderer* renderer)
{
    if (!renderer)
        return true;
    int32_t id = resource->get_renderer_id();
    return id <= 0 || id == renderer_plugin_id(renderer);
}

// Takes the first entry equal to the resource out of the list; the caller holds the lock.
static bool take_out(std::vector<Resource*>& resources, Resource* resource, NodeHolder* manager)
{
    auto found = std::find(resources.begin(), resources.end(), resource);
    if (found == resources.end())
        return false;
    resources.erase(found);
    resource->remove_holder(manager);
    return true;
}

ResourceMgr::ResourceMgr() : d(new Data) {}

ResourceMgr::~ResourceMgr()
{
    for (Resource* resource : d->resources)
        resource->remove_holder(this);
    delete d;
}

void ResourceMgr::forget(Node* dead)
{
    ThreadLockGuard guard(d->lock);
    auto& resources = d->resources;
    resources.erase(std::remove_if(resources.begin(), resources.end(),
                                   [dead](Resource* resource) { return static_cast<Node*>(resource) == dead; }),
                    resources.end());
}

bool ResourceMgr::start(Renderer*) { return true; }

bool ResourceMgr::stop(Renderer* renderer)
{
    release_all_resources(renderer, nullptr);
    return true;
}

// Gives the manager's reference back for a holder that has already dropped its own.
int32_t ResourceMgr::release_resource(Renderer* renderer, Resource* resource, Thread*)
{
    if (!resource)
        return 0;
    {
        ThreadLockGuard guard(d->lock);
        auto found = std::find(d->resources.begin(), d->resources.end(), resource);
        if (found != d->resources.end()) {
            if (!belongs_to(resource, renderer))
                return 0;
            int32_t count = resource->get_ref();
            if (count >= 2)
                return count;  // someone besides the manager still holds it
            d->resources.erase(found);
            resource->remove_holder(this);
        } else if (!belongs_to(resource, renderer)) {
            return 0;
        }
    }
    return resource->release(renderer, nullptr);
}

bool ResourceMgr::release_all_resources(Renderer* renderer, Thread*)
{
    std::vector<Resource*> released;
    {
        ThreadLockGuard guard(d->lock);
        std::vector<Resource*> kept;
        for (Resource* resource : d->resources) {
            if (belongs_to(resource, renderer) && resource->get_ref() < 2) {
                resource->remove_holder(this);
                released.push_back(resource);
            } else
                kept.push_back(resource);
        }
        d->resources.swap(kept);
    }
    for (Resource* resource : released)
        resource->release(renderer, nullptr);
    return true;
}

bool ResourceMgr::kill_resource(Renderer* renderer, Resource* resource, Thread*)
{
    if (!resource || !belongs_to(resource, renderer))
        return false;
    {
        ThreadLockGuard guard(d->lock);
        take_out(d->resources, resource, this);
    }
    resource->reset_ref();
    resource->release(renderer, nullptr);
    return true;
}

bool ResourceMgr::kill_all_resources(Renderer* renderer, Thread*)
{
    std::vector<Resource*> killed;
    {
        ThreadLockGuard guard(d->lock);
        killed.swap(d->resources);
        for (Resource* resource : killed)
            resource->remove_holder(this);
    }
    // One at a time: releasing one resource may release another listed one that it holds as a
    // child, and that one must keep its other references until its own turn.
    for (Resource* resource : killed) {
        resource->reset_ref();
        resource->release(renderer, nullptr);
    }
    return true;
}

bool ResourceMgr::add_resource(Resource* resource)
{
    if (!resource)
        return false;
    ThreadLockGuard guard(d->lock);
    if (std::find(d->resources.begin(), d->resources.end(), resource) == d->resources.end()) {
        resource->add_ref();
        d->resources.push_back(resource);
        resource->add_holder(this);
    }
    return true;
}

bool ResourceMgr::has_resource(Resource* resource)
{
    if (!resource)
        return false;
    ThreadLockGuard guard(d->lock);
    return std::find(d->resources.begin(), d->resources.end(), resource) != d->resources.end();
}

bool ResourceMgr::has_resource(int32_t id) { return get_resource(id) != nullptr; }

bool ResourceMgr::remove_resource(Renderer* renderer, Resource* resource)
{
    if (!resource)
        return false;
    {
        ThreadLockGuard guard(d->lock);
        take_out(d->resources, resource, this);
    }
    if (belongs_to(resource, renderer))
        resource->release(renderer, nullptr);
    return true;
}

uint64_t ResourceMgr::get_num_resources()
{
    ThreadLockGuard guard(d->lock);
    return d->resources.size();
}

Resource* ResourceMgr::get_resource_by_index(unsigned long index)
{
    ThreadLockGuard guard(d->lock);
    return index < d->resources.size() ? d->resources[index] : nullptr;
}

Resource* ResourceMgr::get_resource(int32_t id)
{
    ThreadLockGuard guard(d->lock);
    for (Resource* resource : d->resources)
        if (resource->getid() == id)
            return resource;
    return nullptr;
}

Resource* ResourceMgr::get_resource(const char* name)
{
    if (!name)
        return nullptr;
    ThreadLockGuard guard(d->lock);
    // Resources are renamed without the manager's lock.
    std::lock_guard<std::mutex> names(NodeName::lock());
    for (Resource* resource : d->resources)
        if (std::strcmp(resource->get_name(), name) == 0)
            return resource;
    return nullptr;
}

}  // namespace vyk
