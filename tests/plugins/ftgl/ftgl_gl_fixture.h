// The text plug-in's GL tests: one renderer on a real headless view, its projection centred on
// the view so that the plug-in's program puts 2D text at window pixels (x from the left, y from
// the top), the plug-in under test, and font nodes held as a scene holds them.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/font.h"
#include "plugins/ftgl/freetype_gl_plugin.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"
#include "tests/host/gl_quad.h"

namespace ftgltest {

const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int VIEW = gltest::VIEW_SIZE;

// Window pixels, x from the left and y from the bottom, ends excluded.
struct Box {
    int x0, y0, x1, y1;

    bool holds(const std::pair<int, int>& pixel) const
    {
        return pixel.first >= x0 && pixel.first < x1 && pixel.second >= y0 && pixel.second < y1;
    }
};

// Projection from (-w/2, -h/2) to (w/2, h/2): with the program's half-view shift, a pen at
// (x, -y) lands y pixels below the view's top edge.
inline vyk::mat4 centred_projection(int width, int height)
{
    vyk::mat4 projection;
    projection.m[0] = 2.0f / static_cast<float>(width);
    projection.m[5] = 2.0f / static_cast<float>(height);
    projection.m[10] = -1.0f;
    return projection;
}

class FtglGLTest : public gltest::RendererGLTest {
protected:
    // Starts the renderer on the entry of the given major version (2: the GL 2.1 test entry
    // only, skipped elsewhere). Call through ASSERT_NO_FATAL_FAILURE.
    void start(int major = 3)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        if (major < 3) {
            const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            if (version.rfind("2.1", 0) != 0)
                GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
        }
        renderer_->state().max_vertex_attribs = gltest::gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW, VIEW));
        renderer_->set_projection_matrix(centred_projection(VIEW, VIEW), false);
        renderer_->set_view_matrix(vyk::mat4(), false);
        plugin_.initialize();
        plugin_.start();
        clear();
    }

    void TearDown() override
    {
        for (vyk::Font* node : nodes_)
            node->release(renderer_, nullptr);
        plugin_.killall_resources(renderer_);
        plugin_.terminate();
        // As a window's end does: what the manager kept for this renderer goes with it.
        if (renderer_)
            vyk::GpuProgramMgr::get()->release_all_resources(renderer_, nullptr);
        RendererGLTest::TearDown();
    }

    void clear() { renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

    int load_sans(float size = 16.0f)
    {
        return plugin_.font_load(renderer_, SANS, size, 256, 256, 0, 0.0f);
    }

    // A font node held by the test, released at its end.
    vyk::Font* new_node()
    {
        auto* node = new vyk::Font;
        node->add_ref();
        nodes_.push_back(node);
        return node;
    }

    // A node with text data of the font.
    vyk::Font* text_node(int font)
    {
        vyk::Font* node = new_node();
        EXPECT_TRUE(plugin_.text2d_init(node, font, nullptr));
        return node;
    }

    // Clears the view, draws the node with the plug-in's own program, reads the lit pixels.
    hosttest::PixelSet drawn(vyk::Font* node)
    {
        clear();
        EXPECT_TRUE(plugin_.text2d_render(renderer_, node));
        if (vyk::GpuProgram* program = plugin_.get_font_gpu_program())
            program->unbind(renderer_);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(VIEW, VIEW);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    FreeTypeGLPlugin plugin_;
    std::vector<vyk::Font*> nodes_;
};

}  // namespace ftgltest
