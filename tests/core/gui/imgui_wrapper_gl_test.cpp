// The GUI against a real OpenGL renderer: the renderer that owns it ends it when it stops, with
// its context still current, and a later init starts it afresh.
#include <gtest/gtest.h>
#include <imgui.h>

#include "core/gui/imgui_session.h"
#include "core/gui/imgui_wrapper.h"
#include "tests/core/gui/gui_fixture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

namespace imgui = vyk::imgui;

class GuiRendererStopTest : public gltest::RendererGLTest {};

TEST_F(GuiRendererStopTest, OwningRendererStopEndsTheGuiAndAnotherRenderersStopLeavesIt)
{
    guitest::WorkingFolder folder;
    gltest::InspectableRenderer* other = start_renderer(3);
    ASSERT_NE(other, nullptr) << platform::last_error();
    vyk::RenderWindow* window = nullptr;
    gltest::InspectableRenderer* owner = start_renderer(3, &window);
    ASSERT_NE(owner, nullptr) << platform::last_error();

    ASSERT_TRUE(imgui::init(owner, window));
    guitest::run_frame_with_window();
    EXPECT_TRUE(other->stop());
    EXPECT_TRUE(vyk::g_imgui_initialized);

    imgui::frame_begin(64, 64, 0, 0, false, false, guitest::FRAME_TIME);
    EXPECT_TRUE(owner->stop());
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_FALSE(imgui::session::in_frame());
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    ASSERT_TRUE(owner->start());
    ASSERT_TRUE(imgui::init(owner, window));
    EXPECT_NE(ImGui::GetCurrentContext(), nullptr);
    guitest::run_frame_with_window();
    imgui::terminate(owner);
    EXPECT_FALSE(vyk::g_imgui_initialized);
}

}  // namespace
