// Several threads filing into one store, looking nodes up and copying it at once, as render
// threads and live-update clients do with the scene's store.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/gpu/object.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"

namespace {

using qoz::SceneData;
using qoz::SceneNode;

// Each thread checks only nodes that it filed itself, as no other thread removes those. What the
// others do at the same moment can change the lists but not these answers.
TEST(StoreThreadsTest, FilingLookupsAndCopiesFromFourThreadsAgree)
{
    constexpr int THREADS = 4;
    constexpr int NODES = 150;
    SceneData scene;
    // Holds the threads back until all have been started; otherwise the first could finish before
    // the last begins.
    std::atomic<bool> go{false};
    // One slot for each thread, so counting needs no lock. The slots are read after the joins.
    std::vector<int> failures(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it.
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            SceneData view;
            view.set_view_mode(true);
            int& failed = failures[t];
            for (int i = 0; i < NODES; ++i) {
                const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
                SceneNode* node;
                switch (i % 3) {
                case 0: node = new qoz::SceneNodeMesh; break;
                case 1: node = new qoz::SceneNodeTexture; break;
                default: node = new qoz::SceneNodeScript; break;
                }
                // Bound before filing, so that the store learns of the engine node in add_node.
                if (i % 2 == 0)
                    node->set_VYK_node(nullptr, new vyk::Object);
                node->set_name(name.c_str());
                node->set_owner_win3d_id(-1);  // no window's teardown releases it
                scene.add_node(node);

                // A mismatch adds 1, a match 0.
                failed += scene.get_node(node->getid()) != node;
                failed += scene.get_node(name.c_str()) != node;
                if (node->get_VYK_node()) {
                    failed += scene.get_node_qoz3d(node->get_VYK_node()) != node;
                    failed += scene.get_VYK_node(node->getid()) != node->get_VYK_node();
                }
                // The results are dropped: other threads are changing these lists, so there is no
                // fixed answer. The calls are here to read while others write.
                scene.get_script_by_index(static_cast<size_t>(i));
                scene.get_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
                if (i % 10 == 0) {
                    scene.copy_all_lists(&view);
                    failed += view.get_node(node->getid()) != node;
                }
                // Removing leaves the node alive, so it can be filed again. This happens for 22
                // values of i, from 0 to 147, without changing the final total.
                if (i % 7 == 0) {
                    scene.remove_node(node);
                    failed += scene.get_node(node->getid()) != nullptr;
                    scene.add_node(node);
                }
            }
            view.cleanup(nullptr, t + 1);
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    size_t total = 0;
    for (int code = 1; code <= qoz::NUM_SCENE_NODE_TYPES; ++code)
        total += scene.get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(code));
    // 4 * 150 = 600 entries: a lost filing would give fewer, a double one more.
    EXPECT_EQ(total, static_cast<size_t>(THREADS * NODES));
    // The scene owns the nodes; their engine objects go with them here.
    for (int code = 1; code <= qoz::NUM_SCENE_NODE_TYPES; ++code)
        for (SceneNode* node : scene.get_nodes(static_cast<qoz::SCENE_NODE_TYPE>(code)))
            node->set_VYK_node(nullptr, nullptr);
}

}  // namespace
