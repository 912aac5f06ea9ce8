// The script API's lookups by id while render threads file and remove their windows' nodes:
// threads that render no window look nodes up by window id and node id, and the render threads
// call the script API on each other's nodes. Every answer must be the node asked for or none,
// never another node. It runs for ten seconds, under the thread and address checkers too.
//
// Nodes are removed from the stores, not destroyed, until the threads have ended: a thread
// that looked a node up may use it while its owner removes it, and destroying it under that
// thread is the owner's rule to keep (a script kills only what its own window made).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/foundation/node.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_lookup_threads_test {

namespace {

namespace capi = qoz::capi;

constexpr int RENDER_THREADS = 3;
constexpr int READER_THREADS = 3;
// More than the node cache's slots, so that nodes of one window share slots.
constexpr int NODES_PER_WINDOW = 300;
constexpr auto RUN_TIME = std::chrono::seconds(10);
// Ids that no node has.
constexpr int UNKNOWN_ID = 0x7fff0000;

// Each node's position tells its id: a wrong node shows by its position.
float position_x(int id) { return static_cast<float>(id & 0xffff); }
float position_y(int id) { return static_cast<float>(id >> 16); }
constexpr float POSITION_Z = 7.0f;

// What one render thread made: its window and its nodes, with whether each is filed now.
struct RenderShare {
    qoz::Window3D* window = nullptr;
    std::vector<int> ids;
    std::vector<qoz::SceneNode*> nodes;
    std::vector<vyk::Node*> engine_nodes;
    std::vector<bool> filed;
};

struct Tally {
    std::atomic<long> answered{0};
    std::atomic<long> wrong{0};
};

class CapiLookupThreads : public capitest::StartedCore {
protected:
    // On the render thread: its window, and nodes made through the script API as a script of
    // that window makes them.
    void make_share(RenderShare& share)
    {
        share.window = window();
        if (!share.window)
            return;
        for (int i = 0; i < NODES_PER_WINDOW; ++i) {
            int id = 0;
            if (!qoz_object_create(&id))
                return;
            QOZ_C_Object_Set_Position(id, position_x(id), position_y(id), POSITION_Z);
            share.ids.push_back(id);
            share.nodes.push_back(store->get_object(id));
            share.engine_nodes.push_back(capi::node(0, id, vyk::NODE_TYPE_OBJECT));
            share.filed.push_back(true);
        }
    }

    // On the render thread: nodes leave and rejoin the scene and the window, the window copies
    // the scene's lists now and then, and the thread's scripts read other windows' nodes.
    void churn(RenderShare& share, unsigned seed)
    {
        std::minstd_rand random(seed);
        for (long step = 0; !stop; ++step) {
            const size_t i = random() % share.nodes.size();
            qoz::SceneNode* node = share.nodes[i];
            if (share.filed[i]) {
                share.window->remove_scene_node(node);
                store->remove_node(node);
            } else {
                store->add_node(node);
                share.window->add_scene_node(node);
            }
            share.filed[i] = !share.filed[i];
            if (step % 16 == 0)
                core->update_window3d_scene_data(share.window);
            read_position(all_ids[random() % all_ids.size()]);
        }
    }

    void read_position(int id)
    {
        float x = 0, y = 0, z = 0;
        if (!qoz_object_get_position(id, &x, &y, &z))
            return;
        ++tally.answered;
        tally.wrong += x != position_x(id) || y != position_y(id) || z != POSITION_Z;
    }

    // On a thread that renders no window: lookups by window id and node id, of every kind of
    // answer: the node, a node of the wrong kind, an unknown node, an unknown window.
    void look_up(unsigned seed)
    {
        std::minstd_rand random(seed);
        while (!stop) {
            const int window_id =
                random() % 8 == 0 ? UNKNOWN_ID : window_ids[random() % window_ids.size()];
            const int id = random() % 16 == 0 ? UNKNOWN_ID : all_ids[random() % all_ids.size()];
            vyk::Node* answer = capi::node(window_id, id, vyk::NODE_TYPE_OBJECT);
            if (answer) {
                ++tally.answered;
                auto expected = engine_node_of.find(id);
                tally.wrong += expected == engine_node_of.end() || expected->second != answer;
            }
            tally.wrong += capi::node(window_id, id, vyk::NODE_TYPE_TEXTURE) != nullptr;
        }
    }

    RenderShare shares[RENDER_THREADS];
    // Read-only once the threads run.
    std::vector<int> all_ids;
    std::vector<int> window_ids;
    std::unordered_map<int, vyk::Node*> engine_node_of;
    std::atomic<bool> stop{false};
    Tally tally;
};

TEST_F(CapiLookupThreads, EveryAnswerIsTheNodeAskedForOrNoneWhileRenderThreadsFileAndRemoveNodes)
{
    std::atomic<int> made{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < RENDER_THREADS; ++t)
        threads.emplace_back([this, t, &made, &go] {
            make_share(shares[t]);
            ++made;
            while (!go)
                std::this_thread::yield();
            if (shares[t].window && !shares[t].nodes.empty())
                churn(shares[t], 100 + t);
        });
    while (made < RENDER_THREADS)
        std::this_thread::yield();
    bool complete = true;
    for (const RenderShare& share : shares) {
        complete = complete && share.window && share.ids.size() == NODES_PER_WINDOW;
        if (share.window)
            window_ids.push_back(share.window->getid());
        for (size_t i = 0; i < share.ids.size(); ++i) {
            all_ids.push_back(share.ids[i]);
            engine_node_of[share.ids[i]] = share.engine_nodes[i];
            complete = complete && share.nodes[i] && share.engine_nodes[i];
        }
    }
    EXPECT_TRUE(complete) << "every render thread made its window and nodes";
    if (complete)
        for (int t = 0; t < READER_THREADS; ++t)
            threads.emplace_back([this, t] { look_up(200 + t); });
    go = true;
    if (complete)
        std::this_thread::sleep_for(RUN_TIME);
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GT(tally.answered, 0) << "the lookups found nodes, not only misses";
    // Every node filed again: the teardown releases and destroys them as it does any node.
    for (RenderShare& share : shares)
        for (size_t i = 0; i < share.nodes.size(); ++i)
            if (!share.filed[i]) {
                store->add_node(share.nodes[i]);
                share.window->add_scene_node(share.nodes[i]);
            }
}

}  // namespace

}  // namespace capi_lookup_threads_test
