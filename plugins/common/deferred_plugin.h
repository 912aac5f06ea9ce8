// The plug-in a module hands to the host when the plug-in's implementation lives in a work
// library (deferred_library.h). From the start it answers for the plug-in under the plug-in's
// identity and keeps the life-cycle steps the host asks of it; the first operation that needs
// the implementation makes it, gives it the plug-in's id and brings it to those steps before
// running. The implementation's own initialization, and the lines it logs, therefore run at that
// first use, naming the plug-in as the host knows it.
#pragma once

#include <atomic>
#include <mutex>

#include "core/foundation/plugin.h"
#include "plugins/common/deferred_library.h"

namespace plugin_common {

// What an operation answers when the implementation cannot be made: false, 0 or null.
template <class Result>
Result no_answer()
{
    return Result();
}

template <>
inline void no_answer<void>()
{
}

template <class Interface>
class DeferredPlugin : public Interface {
public:
    ~DeferredPlugin() override
    {
        if (Interface* made = work_.load())
            library_.destroy(made);
    }

    bool initialize() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        Interface* made = work_.load();
        const bool initialized = !made || made->initialize();
        if (initialized)
            this->vyk::Plugin::initialize();
        return initialized;
    }

    bool terminate() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (Interface* made = work_.load())
            made->terminate();
        return this->vyk::Plugin::terminate();
    }

    bool start() override
    {
        if (!this->is_initialized() && !initialize())
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        Interface* made = work_.load();
        if (made && !made->start())
            return false;
        return this->vyk::Plugin::start();
    }

    bool stop() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        Interface* made = work_.load();
        if (made && !made->stop())
            return false;
        return this->vyk::Plugin::stop();
    }

protected:
    explicit DeferredPlugin(const char* work_file) : library_(work_file) {}

    // The implementation, made and brought up by the first caller of any thread; null, with the
    // reason logged once, when it cannot be made.
    Interface* work()
    {
        if (Interface* made = work_.load())
            return made;
        std::lock_guard<std::mutex> guard(lock_);
        if (Interface* made = work_.load())
            return made;
        if (failed_)
            return nullptr;
        Interface* made = make();
        failed_ = !made;
        work_ = made;
        return made;
    }

    // The implementation when it has been made, without making it.
    Interface* made_work() const { return work_.load(); }

    // `forward` on the implementation when it has been made, else `keep`: both under the lock
    // that orders the making, so that what `keep` records is surely seen by prepare and bring_up.
    template <class Keep, class Forward>
    bool keep_or_forward(Keep keep, Forward forward)
    {
        std::lock_guard<std::mutex> guard(lock_);
        Interface* made = work_.load();
        return made ? forward(*made) : keep();
    }

    // Hand the new implementation what the plug-in kept beyond its life cycle, under the
    // plug-in's lock: prepare before the implementation's initialize and start, bring_up after.
    virtual void prepare(Interface&) {}
    virtual void bring_up(Interface&) {}

private:
    Interface* make()
    {
        vyk::Plugin* plugin = library_.create();
        auto* made = dynamic_cast<Interface*>(plugin);
        if (!made) {
            if (plugin)
                library_.destroy(plugin);
            this->tracef_error("%s cannot be loaded (%s): no operation of the plug-in runs.",
                               library_.file_name().c_str(),
                               plugin ? "not this kind of plug-in" : library_.error().c_str());
            return nullptr;
        }
        made->set_id(this->get_id());
        prepare(*made);
        if (this->is_initialized())
            made->initialize();
        if (this->is_started())
            made->start();
        bring_up(*made);
        return made;
    }

    DeferredLibrary library_;
    // Orders the making against the life-cycle steps, which the host runs on its own thread.
    std::mutex lock_;
    std::atomic<Interface*> work_{nullptr};
    bool failed_ = false;
};

}  // namespace plugin_common
