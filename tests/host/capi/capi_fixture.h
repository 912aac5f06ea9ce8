// Test support for the script API: a started host kernel and core with a scene, windows on the
// recording renderer, and threads on which a call runs as it would on another thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/base/thread.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "tests/host/core/recording_window.h"

namespace capitest {

// The answer of `call` run on a thread of its own.
template <class T>
T on_other_thread(const std::function<T()>& call)
{
    T answer{};
    std::thread([&] { answer = call(); }).join();
    return answer;
}

// A thread that lives as long as the object, waiting: windows made with its record are
// rendered by a thread that is not the test's, and no other thread can reuse its handle.
class IdleThread {
public:
    IdleThread()
        : thread_([this] {
              record_ = vyk::Thread();
              started_ = true;
              while (!stop_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
          })
    {
        while (!started_)
            std::this_thread::yield();
    }
    ~IdleThread()
    {
        stop_ = true;
        thread_.join();
    }
    IdleThread(const IdleThread&) = delete;
    IdleThread& operator=(const IdleThread&) = delete;

    vyk::Thread record() const { return record_; }

private:
    std::atomic<bool> started_{false};
    std::atomic<bool> stop_{false};
    vyk::Thread record_;
    std::thread thread_;
};

class StartedCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qoz::Kernel::get()->init());
        ASSERT_TRUE(qoz::Kernel::get()->start_core3d());
        core = qoz::Kernel::get()->get_core3d();
        ASSERT_NE(core, nullptr);
        store = core->get_scene3d()->get_scene_data();
    }
    void TearDown() override
    {
        // A test may have cleaned the kernel up, taking the core with it.
        if (qoz::Core3D* current = qoz::Kernel::get()->get_core3d())
            current->kill_all_window3d();
        qoz::Kernel::get()->cleanup();
        qoz::Kernel::kill();
    }

    qoz::Window3D* window(vyk::Thread thread = vyk::Thread())
    {
        return hosttest::create_recording_window(*core, thread);
    }

    qoz::Core3D* core = nullptr;
    qoz::SceneData* store = nullptr;
};

}  // namespace capitest
