// Test support for the script API on real headless OpenGL: a started host kernel and core with
// one window on a view of its own, all released after each test. The window has a GL 3.2 core
// context unless asked for GL 2, whose compatibility context the fixed-function paths need.
#pragma once

#include <gtest/gtest.h>

#include "core/base/thread.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace capitest {

class CapiGLTest : public ::testing::Test {
protected:
    // Call through ASSERT_NO_FATAL_FAILURE from SetUp.
    void open_window(const char* name, int width, int height, int gl_major = 3)
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(qoz::Kernel::get()->init());
        ASSERT_TRUE(qoz::Kernel::get()->start_core3d());
        core = qoz::Kernel::get()->get_core3d();
        ASSERT_NE(core, nullptr);
        view = platform::gl_view_create(name, 0, 0, width, height, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window = core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, width,
                                          height, 32, 24, "Off", nullptr, gl_major,
                                          gl_major >= 3 ? 2 : 1, false, false, false, false, 0,
                                          nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        if (qoz::Core3D* current = qoz::Kernel::get()->get_core3d())
            current->kill_all_window3d();
        qoz::Kernel::get()->cleanup();
        qoz::Kernel::kill();
        if (view)
            platform::gl_view_destroy(view);
    }

    qoz::Core3D* core = nullptr;
    platform::GLView* view = nullptr;
    qoz::Window3D* window = nullptr;
};

}  // namespace capitest
