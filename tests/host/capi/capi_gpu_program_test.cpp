// The GPU-program functions the live-update server lists and reads programs with: counts, ids
// and names by list position, and the two-call read of a stage's text.
#include "host/capi/capi_gpu_program.h"

#include <gtest/gtest.h>

#include <string>

#include "host/scene/scene_node_gpu_program.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using qoz::SceneNodeGpuProgram;
constexpr qoz::GPU_SHADER_TYPE PIXEL = qoz::GPU_SHADER_TYPE_PIXEL;

class CapiGpuProgram : public capitest::StartedCore {
protected:
    SceneNodeGpuProgram* program(const std::string& name, const std::string& pixel_source)
    {
        SceneNodeGpuProgram* node = core->_scene_graph_create_default_node_gpu_program(nullptr);
        EXPECT_NE(node, nullptr);
        node->set_name(name.c_str());
        node->stages[PIXEL].source_code = pixel_source;
        return node;
    }
};

TEST_F(CapiGpuProgram, ProgramsAreListedByPositionWithTheirIdsAndNames)
{
    SceneNodeGpuProgram* first = program("first", "");
    SceneNodeGpuProgram* second = program(std::string(200, 'n'), "");
    unsigned long count = 99;
    EXPECT_EQ(QOZ_C_GpuProgram_GetNumOf(nullptr), 0);
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    EXPECT_EQ(count, 2u);

    int id = -5;
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &id), 1);
    EXPECT_EQ(id, first->getid());
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(1, &id), 1);
    EXPECT_EQ(id, second->getid());
    id = -5;
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(2, &id), 0) << "an index equal to the count";
    EXPECT_EQ(id, -5);
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, nullptr), 0);

    char name[128];
    memset(name, 'X', sizeof name);
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, name), 1);
    EXPECT_STREQ(name, "first");
    EXPECT_EQ(name[126], '\0') << "a shorter name is zero-filled over 127 bytes";
    EXPECT_EQ(name[127], 'X') << "the last byte is the caller's";
    name[127] = '\0';
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(1, name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    EXPECT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(2, name), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, nullptr), 0);
}

TEST_F(CapiGpuProgram, AStagesTextIsReadWithASizeQueryThenACopyWithoutTerminator)
{
    const std::string text = "void main() {}\n";
    SceneNodeGpuProgram* node = program("colour", text);
    unsigned long length = 0;
    const int id = node->getid();
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, nullptr, &length), 1);
    EXPECT_EQ(length, text.size());
    std::string buffer(length + 4, '#');
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, &buffer[0], nullptr), 1);
    EXPECT_EQ(buffer, text + "####");

    EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, nullptr, nullptr), 1);
    length = 99;
    EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, qoz::GPU_SHADER_TYPE_VERTEX, nullptr,
                                                         &length), 1);
    EXPECT_EQ(length, 0u) << "a stage the program does not use";

    std::string whole;
    EXPECT_TRUE(qoz::capi::gpu_program_get_source_code(id, PIXEL, &whole));
    EXPECT_EQ(whole, text);
}

TEST_F(CapiGpuProgram, UnknownProgramsAndStagesGiveNoText)
{
    SceneNodeGpuProgram* node = program("colour", "text");
    struct Case {
        int id;
        int stage;
    };
    const Case misses[] = {{node->getid(), 6}, {node->getid(), -1}, {node->getid() + 1000, PIXEL}};
    for (const Case& miss : misses) {
        unsigned long length = 77;
        EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(
                      miss.id, static_cast<qoz::GPU_SHADER_TYPE>(miss.stage), nullptr, &length), 0);
        EXPECT_EQ(length, 77u);
    }
    unsigned long count = 0;
    qoz::Kernel::get()->cleanup();
    EXPECT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 0) << "no core";
}

}  // namespace
