// Node names while render threads rename nodes, read on other threads: the script API's name
// getters and its lookup by name, the live-update server's listing of GPU programs, the
// renderer's logs, which name a texture from the copy its record keeps, and the log lines of a
// program whose stage fails on its render thread. Every answer must be a
// whole name the node has had, never a mix of two or bytes a rename freed. The thread checker
// sees any name, or record's copy of one, that is read and written without one lock between
// them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <memory>

#include "core/foundation/renderer.h"
#include "core/foundation/renderer_factory.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_node_names_threads_test {

namespace {

constexpr int OBJECTS = 8;
constexpr int PROGRAMS = 4;
constexpr int RENAMERS = 2;
constexpr int READERS = 3;
// One per reader: a texture's record is held by one render thread at a time.
constexpr int TEXTURES = READERS;
static_assert(PROGRAMS >= READERS, "a program of its own for each reader to compile");
constexpr auto RUN_TIME = std::chrono::seconds(2);

// The two names every node takes in turns: a short one held inside the string and a long one
// on the heap, so that a rename frees the bytes a reader may be copying.
std::string short_name(int id) { return "s" + std::to_string(id); }
std::string long_name(int id) { return std::to_string(id) + std::string(100, 'L'); }

std::string name_for(int id, unsigned step) { return step % 2 ? long_name(id) : short_name(id); }

class CapiNodeNameThreads : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        ASSERT_NE(window(), nullptr);
        for (int i = 0; i < OBJECTS; ++i) {
            int id = 0;
            ASSERT_EQ(qoz_object_create(&id), 1);
            ASSERT_EQ(qoz_node_set_name(id, short_name(id).c_str()), 1);
            objects.push_back(id);
        }
        for (int i = 0; i < PROGRAMS; ++i) {
            qoz::SceneNodeGpuProgram* node = core->_scene_graph_create_default_node_gpu_program(nullptr);
            ASSERT_NE(node, nullptr);
            node->set_name(short_name(node->getid()).c_str());
            programs.push_back(node);
        }
        unsigned long count = 0;
        ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
        ASSERT_EQ(count, static_cast<unsigned long>(PROGRAMS));
        for (int i = 0; i < TEXTURES; ++i) {
            qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
            ASSERT_NE(node, nullptr);
            auto* texture = static_cast<vyk::Texture*>(node->get_VYK_node());
            ASSERT_NE(texture, nullptr);
            ASSERT_NE(texture->get_data_ptr(), nullptr);
            ASSERT_EQ(qoz_node_set_name(node->getid(), short_name(node->getid()).c_str()), 1);
            textures.push_back(node->getid());
            texture_records.push_back(texture->get_data_ptr());
        }
        unloader.reset(vyk::RendererFactory::create());
        ASSERT_NE(unloader, nullptr);
        // The unstarted renderer refuses every stage; with a log kept the program logs the
        // failure under its name.
        for (int reader = 0; reader < READERS; ++reader) {
            auto* program = static_cast<vyk::GpuProgram*>(programs[reader]->get_VYK_node());
            ASSERT_NE(program, nullptr);
            ASSERT_TRUE(program->get_data_ptr()->set_shader_info_log(vyk::GPU_SHADER_TYPE_VERTEX,
                                                                     "refused", 7));
            compiled.push_back(program);
        }
    }

    void check(int id, const char* name)
    {
        ++answered;
        wrong += name != short_name(id) && name != long_name(id);
    }

    // As a render thread's scripts rename nodes through the script API, any node of the scene,
    // and as its live coding renames a program of its window whose update it applies.
    void rename(int thread)
    {
        std::minstd_rand random(100 + thread);
        for (unsigned step = 0; !stop; ++step) {
            const int object = objects[random() % objects.size()];
            if (step % 2)
                qoz_node_set_name(object, name_for(object, step / 2).c_str());
            else
                qoz_node_set_name_core3d(object, name_for(object, step / 2).c_str());
            qoz::SceneNodeGpuProgram* program = programs[random() % programs.size()];
            if (static_cast<int>(program->getid() % RENAMERS) == thread)
                program->set_name(name_for(program->getid(), step).c_str());
            // Both threads rename every program and texture through the script API too, which
            // also renames the copies their records keep.
            const int other = random() % 2 ? program->getid() : textures[random() % textures.size()];
            qoz_node_set_name_core3d(other, name_for(other, step).c_str());
        }
    }

    // As the render thread that holds a texture's record unloads it and logs the texture's
    // name. An adopted GL name is forgotten, not deleted, so no context is needed.
    void unload(int reader)
    {
        vyk::TextureData* record = texture_records[reader];
        record->opengl_texture_id = 1;
        record->opengl_texture_id_adopted = true;
        ++answered;
        wrong += !unloader->texture_unload(record);
    }

    // As the render thread compiling a program of its window: a failed stage is logged with
    // the program's name, which another render thread's live coding may be changing.
    void compile(int reader)
    {
        ++answered;
        wrong += compiled[reader]->shader_load_from_memory(unloader.get(),
                                                           vyk::GPU_SHADER_TYPE_VERTEX, "x", 1);
    }

    // Script calls of another window, and the server listing the programs by position.
    void read(int reader)
    {
        std::minstd_rand random(200 + reader);
        for (unsigned step = 0; !stop; ++step) {
            const int object = objects[random() % objects.size()];
            char name[128] = {};
            if (qoz_node_get_name(object, name))
                check(object, name);
            if (qoz_node_get_name_core3d(object, name))
                check(object, name);
            int found = 0;
            if (qoz_node_getid(&found, name_for(object, step).c_str())) {
                ++answered;
                wrong += found != object;
            }
            const unsigned long index = random() % programs.size();
            char listed[128] = {};
            if (QOZ_C_GpuProgram_GetName_ByIndex(index, listed))
                check(programs[index]->getid(), listed);
            unload(reader);
            compile(reader);
        }
    }

    std::vector<int> objects;
    std::vector<qoz::SceneNodeGpuProgram*> programs;
    std::vector<int> textures;
    std::vector<vyk::TextureData*> texture_records;
    // One per reader: a program's stages are loaded by one render thread at a time.
    std::vector<vyk::GpuProgram*> compiled;
    // An OpenGL renderer as the kernel makes it; never started.
    std::unique_ptr<vyk::Renderer> unloader;
    std::atomic<bool> stop{false};
    std::atomic<long> answered{0};
    std::atomic<long> wrong{0};
};

TEST_F(CapiNodeNameThreads, ReadersGetWholeNamesWhileRenderThreadsRenameTheNodes)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < RENAMERS; ++t)
        threads.emplace_back([this, t] { rename(t); });
    for (int t = 0; t < READERS; ++t)
        threads.emplace_back([this, t] { read(t); });
    std::this_thread::sleep_for(RUN_TIME);
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_GT(answered, 0);
}

}  // namespace

}  // namespace capi_node_names_threads_test
