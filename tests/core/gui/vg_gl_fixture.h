// The fixture of the vector-graphics pixel tests: a started OpenGL renderer on a 64 x 64 view,
// a context of the GL 3 back end, and frames drawn over black and read back with the origin at
// the top left, as the layer's coordinates run.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/gui/vg/vg.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace vgtest {

using Rgba = std::array<int, 4>;

class VgFrame {
public:
    VgFrame() : rgba_(gltest::VIEW_SIZE * gltest::VIEW_SIZE * 4)
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, gltest::VIEW_SIZE, gltest::VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }

    // (x, y) from the top left.
    Rgba at(int x, int y) const
    {
        const unsigned char* p = &rgba_[((gltest::VIEW_SIZE - 1 - y) * gltest::VIEW_SIZE + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    // Each of r, g, b within `tolerance` of the expected byte.
    ::testing::AssertionResult near(int x, int y, Rgba expected, int tolerance = 3) const
    {
        const Rgba got = at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - expected[c]) > tolerance)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << describe(got) << ", not " << describe(expected);
        return ::testing::AssertionSuccess();
    }

    bool black(int x, int y) const
    {
        const Rgba got = at(x, y);
        return got[0] < 8 && got[1] < 8 && got[2] < 8;
    }

    int lit_pixels() const
    {
        int lit = 0;
        for (int y = 0; y < gltest::VIEW_SIZE; ++y)
            for (int x = 0; x < gltest::VIEW_SIZE; ++x)
                lit += !black(x, y);
        return lit;
    }

    static std::string describe(const Rgba& p)
    {
        std::ostringstream text;
        text << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
        return text.str();
    }

private:
    std::vector<unsigned char> rgba_;
};

class VgGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(3);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        ASSERT_TRUE(_gl_init_func_pointers(renderer_));
    }

    void TearDown() override
    {
        for (vyk::NVGcontext* ctx : contexts_)
            vyk::nvgDeleteGL3(ctx);
        contexts_.clear();
        gltest::RendererGLTest::TearDown();
    }

    // One context per set of flags, kept for the test.
    vyk::NVGcontext* context(int flags)
    {
        for (size_t i = 0; i < flags_.size(); ++i)
            if (flags_[i] == flags)
                return contexts_[i];
        vyk::NVGcontext* ctx = vyk::nvgCreateGL3(flags);
        EXPECT_NE(ctx, nullptr);
        if (ctx) {
            contexts_.push_back(ctx);
            flags_.push_back(flags);
        }
        return ctx;
    }

    // One frame drawn over a black view and read back.
    VgFrame draw(const std::function<void(vyk::NVGcontext*)>& drawing,
                 int flags = vyk::NVG_ANTIALIAS | vyk::NVG_STENCIL_STROKES)
    {
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        vyk::NVGcontext* ctx = context(flags);
        if (ctx) {
            vyk::nvgBeginFrame(ctx, gltest::VIEW_SIZE, gltest::VIEW_SIZE, 1);
            drawing(ctx);
            vyk::nvgEndFrame(ctx);
        }
        return VgFrame();
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    std::vector<vyk::NVGcontext*> contexts_;
    std::vector<int> flags_;
};

}  // namespace vgtest
