// The marks of the renderer's operation table against the OpenGL renderer's overrides: they
// agree, and the comparison catches a changed mark and a back end that disagrees with a mark.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_stub_marks.h"

namespace {

using Marks = std::array<vyk::RendererStubMark, vyk::RENDERER_GENERATED_OP_COUNT>;

// Collects the names in table order, so callers can compare whole lists. An empty result means
// that every mark agrees.
std::vector<std::string> disagreeing_rows(const Marks& marks)
{
    std::vector<std::string> names;
    for (const vyk::RendererStubMark& row : marks)
        if (!vyk::stub_mark_agrees(row))
            names.push_back(row.name);
    return names;
}

// The result refers into marks, so the array must outlive it. For an unknown name the test is
// marked as failed but goes on, with the first row returned to keep the reference valid.
const vyk::RendererStubMark& row_named(const Marks& marks, const std::string& name)
{
    for (const vyk::RendererStubMark& row : marks)
        if (name == row.name)
            return row;
    ADD_FAILURE() << "no row named " << name;
    return marks[0];
}

// The OpenGL renderer with one more operation of its own.
class RendererWithOverlay : public vyk::RendererOpenGL {
public:
    // evga_osd_init is a stub in the OpenGL table, so overriding it makes exactly one mark wrong.
    bool evga_osd_init(vyk::GpuCommandList*, const char*, float) override { return true; }
};

// Built at compile time from the type alone, so no renderer or GL context is needed.
constexpr Marks OPENGL_MARKS = vyk::renderer_stub_marks<vyk::RendererOpenGL>();

TEST(RendererStubMarksTest, EveryMarkAgreesWithTheOpenGLOverrides)
{
    EXPECT_EQ(disagreeing_rows(OPENGL_MARKS), std::vector<std::string>{});
}

TEST(RendererStubMarksTest, TheFamiliesWithoutAnOpenGLSideAreMarked)
{
    // Pins marks from both sides by name, because agreement alone would not show which operations
    // are stubs.
    const struct {
        const char* name;
        bool marked_stub;
    } cases[] = {
        {"vk_get_num_gpus", true},         {"descriptorset_create", true},
        {"command_list_create", true},     {"command_list_render_pass_begin_v3", true},
        {"pipeline_state_build", true},    {"d3d12_font_create", true},
        {"evga_osd_init", true},           {"evga_osd_draw_triangle", true},
        {"render_window_get_vsync", true}, {"render_window_create", false},
        {"draw_triangles", false},         {"gpu_program_send_uniform", false},
        {"get_render_state_1i", false},    {"texture_bind_gl", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_named(OPENGL_MARKS, c.name).marked_stub, c.marked_stub) << c.name;
}

TEST(RendererStubMarksTest, AChangedMarkDisagreesWithTheOverrides)
{
    // Two marked rows and one unmarked, so both directions of a wrong mark are tried.
    for (const char* name : {"evga_osd_init", "draw_triangles", "render_window_get_vsync"}) {
        // A fresh copy for each name keeps the flips from adding up; exactly one row may disagree.
        Marks changed = OPENGL_MARKS;
        for (vyk::RendererStubMark& row : changed)
            if (name == std::string(row.name))
                row.marked_stub = !row.marked_stub;
        EXPECT_EQ(disagreeing_rows(changed), std::vector<std::string>{name});
    }
}

TEST(RendererStubMarksTest, ABackEndThatOverridesAMarkedRowDisagreesWithIt)
{
    constexpr Marks marks = vyk::renderer_stub_marks<RendererWithOverlay>();
    EXPECT_EQ(disagreeing_rows(marks), std::vector<std::string>{"evga_osd_init"});
}

TEST(RendererStubMarksTest, ABackEndThatOverridesNothingDisagreesWithEveryUnmarkedRow)
{
    // With no overrides the marked rows agree and the unmarked ones cannot, so the two lists must
    // match in content and order.
    constexpr Marks marks = vyk::renderer_stub_marks<vyk::NullRenderer>();
    std::vector<std::string> unmarked;
    for (const vyk::RendererStubMark& row : marks)
        if (!row.marked_stub)
            unmarked.push_back(row.name);
    // Without this check, two empty lists would pass as equal.
    EXPECT_FALSE(unmarked.empty());
    EXPECT_EQ(disagreeing_rows(marks), unmarked);
}

}  // namespace
