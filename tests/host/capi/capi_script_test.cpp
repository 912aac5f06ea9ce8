// The script-list functions the live-update server uses: counts, ids, properties and sources,
// the syntax check, queued updates, and sources read on one thread while a render thread
// replaces them.
#include "host/capi/capi_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using qoz::SceneNodeScript;

class CapiScript : public capitest::StartedCore {
protected:
    // Creates a node through the core and sets its source, run mode and language directly, without
    // the update queue, so the script is complete before the next frame.
    SceneNodeScript* script(const char* source, qoz::SCRIPT_RUN_MODE mode,
                            qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_LUA)
    {
        SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
        EXPECT_NE(node, nullptr);
        node->set_source_code(source);
        node->set_run_mode(mode);
        node->set_language(language);
        return node;
    }
    // What a render thread's live-coding step does with the queued updates.
    void next_frame() { core->render_scene_update_scripts(core->get_scene3d()); }

    // Reads the text into a string with a single call. An unknown id fails the running test
    // through the EXPECT.
    std::string source_of(int id)
    {
        std::string text;
        EXPECT_TRUE(qoz::capi::script_get_source_code(id, &text));
        return text;
    }
};

TEST_F(CapiScript, ScriptsAreListedWithTheirPropertiesAndSources)
{
    // The two scripts differ in source, run mode and language, so an answer taken from the wrong
    // one shows.
    SceneNodeScript* init = script("x = 1\n", qoz::SCRIPT_RUN_MODE_INIT);
    SceneNodeScript* frame =
        script("y = 2\n", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_PYTHON);
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_Script_GetNumOf(&count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(QOZ_C_Script_GetNumOf(nullptr), 0);
    int id = 0;
    // Indexes follow the order of creation, so index 1 is the second script.
    EXPECT_EQ(QOZ_C_Script_GetId_ByIndex(1, &id), 1);
    EXPECT_EQ(id, frame->getid());
    // Index 2 is just past the end. The odd preset shows that a failed lookup does not write the
    // id.
    id = -3;
    EXPECT_EQ(QOZ_C_Script_GetId_ByIndex(2, &id), 0);
    EXPECT_EQ(id, -3);

    // Both presets differ from what the script holds, so a property that was not written would be
    // noticed.
    qoz::SCRIPT_RUN_MODE mode = qoz::SCRIPT_RUN_MODE_ZOMBIE;
    qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_LUA;
    EXPECT_EQ(QOZ_C_Script_GetProperties(frame->getid(), &mode, &language), 1);
    EXPECT_EQ(mode, qoz::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(language, qoz::SCRIPT_LANGUAGE_PYTHON);
    // With both outputs null the call only tells whether the id exists.
    EXPECT_EQ(QOZ_C_Script_GetProperties(init->getid(), nullptr, nullptr), 1);
    EXPECT_EQ(QOZ_C_Script_GetProperties(init->getid() + 1000, nullptr, nullptr), 0);

    unsigned long length = 0;
    // A null buffer asks for the length alone, so a caller can size its buffer and then call again
    // for the text.
    ASSERT_EQ(QOZ_C_Script_GetSourceCode(init->getid(), nullptr, &length), 1);
    EXPECT_EQ(length, 6u);
    // Two spare bytes follow the six of the text. They stay '#', which shows that the copy adds no
    // terminator and that the length does not count one.
    std::string buffer(length + 2, '#');
    ASSERT_EQ(QOZ_C_Script_GetSourceCode(init->getid(), &buffer[0], nullptr), 1);
    EXPECT_EQ(buffer, "x = 1\n##");
    EXPECT_EQ(QOZ_C_Script_GetSourceCode(init->getid() + 1000, nullptr, &length), 0);
}

TEST_F(CapiScript, NamesFillTheFirst127BytesAndLeaveTheLastToTheCaller)
{
    // Longer than the 127 bytes that are written, so this name has to be cut; the short one is
    // padded with zeros instead, five letters and 122 zeros.
    const std::string long_name(200, 'n');
    const struct {
        std::string name;
        std::string expected;  // the 127 bytes the function writes
    } cases[] = {
        {"intro", "intro" + std::string(122, '\0')},
        {long_name, std::string(127, 'n')},
    };
    // Scripts are made in the order of the cases, so that the list index below is also the index
    // of the case.
    for (const auto& c : cases)
        script("x = 1\n", qoz::SCRIPT_RUN_MODE_FRAME)->set_name(c.name.c_str());
    for (unsigned long index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        std::string buffer(128, '#');
        ASSERT_EQ(QOZ_C_Script_GetName_ByIndex(index, &buffer[0]), 1);
        EXPECT_EQ(buffer.substr(0, 127), cases[index].expected);
        EXPECT_EQ(buffer[127], '#') << "the last byte is the caller's";
    }
    // An index past the end must leave the whole buffer as it was.
    std::string buffer(128, '#');
    EXPECT_EQ(QOZ_C_Script_GetName_ByIndex(2, &buffer[0]), 0);
    EXPECT_EQ(buffer, std::string(128, '#'));
    EXPECT_EQ(QOZ_C_Script_GetName_ByIndex(0, nullptr), 0);
}

TEST_F(CapiScript, TheSyntaxCheckCompilesWithTheHostOfTheLanguage)
{
    EXPECT_EQ(QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE_LUA, "x = 1"), 1);
    EXPECT_EQ(QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE_LUA, "x = = 1"), 0);
    EXPECT_EQ(QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE_LUA, nullptr), 0);
    EXPECT_EQ(QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE_PYTHON, "x = 1"), 0) << "no Python host";
    EXPECT_EQ(QOZ_C_Script_IsValid(static_cast<qoz::SCRIPT_LANGUAGE>(3), "x = 1"), 0);
}

TEST_F(CapiScript, AnUpdateKeepsTheScriptsOwnPropertiesAndAnUnknownIdAddsAScript)
{
    SceneNodeScript* frame = script("old()\n", qoz::SCRIPT_RUN_MODE_FRAME);
    // A null text is refused at once, and the INIT run mode passed with it must not reach the
    // script, which is still FRAME below.
    EXPECT_EQ(QOZ_C_Script_Update(frame->getid(), nullptr, qoz::SCRIPT_LANGUAGE_LUA,
                                  qoz::SCRIPT_RUN_MODE_INIT), 0);
    // Language 0 and run mode 0, as the live-update server sends them.
    const auto no_language = static_cast<qoz::SCRIPT_LANGUAGE>(0);
    const auto no_run_mode = static_cast<qoz::SCRIPT_RUN_MODE>(0);
    // Both updates are queued before a frame runs, so the next frame finds two for the same id.
    EXPECT_EQ(QOZ_C_Script_Update(frame->getid(), "first()\n", no_language, no_run_mode), 1);
    EXPECT_EQ(QOZ_C_Script_Update(frame->getid(), "second()\n", no_language, no_run_mode), 1);
    const int unknown = frame->getid() + 1000;
    // An unknown id is accepted too. The script appears under that very id once a frame has
    // applied the queue.
    EXPECT_EQ(QOZ_C_Script_Update(unknown, "new()\n", qoz::SCRIPT_LANGUAGE_LUA,
                                  qoz::SCRIPT_RUN_MODE_FRAME2), 1);
    EXPECT_EQ(source_of(frame->getid()), "old()\n") << "applied only at the next frame";

    next_frame();
    EXPECT_EQ(source_of(frame->getid()), "second()\n") << "the later of two updates holds";
    qoz::SCRIPT_RUN_MODE mode = qoz::SCRIPT_RUN_MODE_ZOMBIE;
    qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_PYTHON;
    ASSERT_EQ(QOZ_C_Script_GetProperties(frame->getid(), &mode, &language), 1);
    EXPECT_EQ(mode, qoz::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(language, qoz::SCRIPT_LANGUAGE_LUA);
    // Reset so that the Lua value expected next must come from the call and not from the check
    // before it.
    language = no_language;
    ASSERT_EQ(QOZ_C_Script_GetProperties(unknown, &mode, &language), 1);
    EXPECT_EQ(mode, qoz::SCRIPT_RUN_MODE_FRAME2);
    EXPECT_EQ(language, qoz::SCRIPT_LANGUAGE_LUA) << "the caller's language";
    EXPECT_EQ(source_of(unknown), "new()\n");
    // The original script and the added one: updates to a known id replace its source and add no
    // entry.
    unsigned long count = 0;
    QOZ_C_Script_GetNumOf(&count);
    EXPECT_EQ(count, 2u);

    // The empty text is accepted with 1, unlike the null one, but the frame leaves the source as
    // it was.
    EXPECT_EQ(QOZ_C_Script_Update(frame->getid(), "", no_language, no_run_mode), 1);
    next_frame();
    EXPECT_EQ(source_of(frame->getid()), "second()\n") << "an empty text changes nothing";
}

// Run under the address and thread sanitizers too: a read that took the length and then the
// text apart, or outside the store's lock, would copy from a freed or a half-replaced source.
TEST_F(CapiScript, ASourceReadWhileARenderThreadReplacesItIsOneWholeText)
{
    SceneNodeScript* node = script("short\n", qoz::SCRIPT_RUN_MODE_FRAME);
    // Taken before the thread starts, so the reading side needs only the id and does not touch the
    // node while it changes.
    const int id = node->getid();
    // Lengths of 6 and 5001 bytes: a length from one text used with the bytes of the other matches
    // neither.
    const std::string texts[2] = {"short\n", std::string(5000, 'L') + "\n"};
    std::atomic<bool> done{false};
    std::thread render([&] {
        for (int i = 0; i < 2000; ++i) {
            // Queues and applies on the same thread, so each turn really replaces the source. Even
            // turns set the short text and odd ones the long text.
            core->update_script(id, texts[i % 2].c_str(), qoz::SCRIPT_LANGUAGE_LUA,
                                qoz::SCRIPT_RUN_MODE_FRAME);
            next_frame();
        }
        done = true;
    });
    int reads = 0;
    // The second condition guarantees at least one read, even when the render thread finishes
    // before the loop begins.
    while (!done || reads == 0) {
        const std::string text = source_of(id);
        ASSERT_TRUE(text == texts[0] || text == texts[1])
            << "a text of " << text.size() << " bytes";
        ++reads;
    }
    // The lambda holds the locals by reference, so the thread has to end before they go out of
    // scope.
    render.join();
}

}  // namespace
