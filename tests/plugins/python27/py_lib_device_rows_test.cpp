// The device rows of kq_utils (processor and memory, the text plug-in, webcams, frame sharing)
// and of kq_texture (video streams): what each gives while its plug-in is absent, and what
// reaches the recording fakes placed in the core's slots, on a window of the recording renderer
// that is the current window of every call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/texture.h"
#include "core/scene/font.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_video_fixture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/support/recording_gpu_monitor.h"
#include "tests/support/recording_outside_plugins.h"
#include "tests/support/recording_text_plugin.h"
#include "tests/support/recording_video.h"

namespace py_lib_device_rows_test {

using py_outcome::outcome_of;
using python_test::global_repr;
using python_test::run;

// Both fields are text: call is a Python expression, outcome what outcome_of makes of it. A result
// appears as its repr, so an empty str is '' with its quotes and a number has none; an exception
// appears as its type name, a colon and the message.
struct Case {
    const char* call;
    const char* outcome;
};

// Joins the script side to the video plug-in fixture. Tests load the fakes they need after SetUp,
// so a slot that a test leaves alone stays empty and its rows take the path for an absent plug-in.
class PyLibDeviceRowsTest : public capitest::VideoPluginTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp leaves just that function. The wrapper ends this one
        // too, so no script runs on a half-built core or window.
        ASSERT_NO_FATAL_FAILURE(capitest::VideoPluginTest::SetUp());
        // The libraries are set up before the import that follows, and a failure of either step
        // ends the test before a row is called.
        ASSERT_TRUE(python_test::host().init_libs());
        ASSERT_TRUE(run("import kq_utils, kq_texture"));
    }

    // Runs the calls in the order given, which matters when a fake records them or one call
    // changes what the next one finds. A wrong outcome does not stop the loop, and the call's text
    // in the message tells which entry failed.
    void expect_cases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    }

    // Callers check the pointer for null before they set or read the fake. The getter reads the
    // kernel's slot, the same one that the test without plug-ins requires to be null.
    vyk::RecordingTextPlugin* load_text_fake()
    {
        return PluginCore::load_fake<vyk::RecordingTextPlugin>(
            "plugin_slot_freetypegl_recording", [] { return kernel()->get_plugin_freetypegl(); });
    }

    vyk::RecordingGpuMonitor* load_gpu_monitor_fake()
    {
        return PluginCore::load_fake<vyk::RecordingGpuMonitor>(
            "plugin_slot_gpumon", [] { return kernel()->get_plugin_gpumon(); });
    }

    // Turns an id that a script holds into the node itself, so that it can be compared with the
    // pointer a fake recorded. The lookup is made in the fixture's window and asks for a texture
    // node.
    vyk::Texture* texture(int id)
    {
        return qoz::capi::node_as<vyk::Texture>(win->getid(), id, vyk::NODE_TYPE_TEXTURE);
    }
};

TEST_F(PyLibDeviceRowsTest, WithoutTheirPlugInsTheRowsGiveTheirAbsentAnswersAndLogNothing)
{
    // With a plug-in in one of these slots, a zero or an empty text below could be that plug-in's
    // own answer, so the test stops here unless all four are empty.
    ASSERT_EQ(kernel()->get_plugin_gpumon(), nullptr);
    ASSERT_EQ(kernel()->get_plugin_freetypegl(), nullptr);
    ASSERT_EQ(core->get_plugin_spout(), nullptr);
    ASSERT_EQ(core->get_plugin_video(), nullptr);
    // Counted before the calls, because opening a video involves a texture of its own and a
    // refused opening has to take it away again.
    const unsigned long nodes = texture_nodes();
    // The absent answer depends on the row's kind: 0 for counts, ids and yes-or-no answers, '' for
    // names, None for rows without a result and (0, 0) for the frame size. webcam_start stands
    // apart with -1.
    const std::vector<Case> cases = {
        {"kq_utils.cpu_get_mem_available_size_mb()", "0"},
        {"kq_utils.cpu_get_mem_size_mb()", "0"},
        {"kq_utils.cpu_get_name()", "''"},
        {"kq_utils.cpu_get_speed_mhz()", "0"},
        {"kq_utils.ftgl_font_add_text2d(1, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 'a')", "None"},
        {"kq_utils.ftgl_font_add_text3d(1, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 'a')", "None"},
        {"kq_utils.ftgl_font_clear(1)", "None"},
        {"kq_utils.ftgl_font_create(0)", "0"},
        {"kq_utils.ftgl_font_create(1)", "0"},
        {"kq_utils.ftgl_font_kill(1)", "None"},
        {"kq_utils.ftgl_font_render(1)", "None"},
        {"kq_utils.ftgl_font_texture_kill(1)", "None"},
        {"kq_utils.ftgl_font_texture_load('sans.ttf', 24.0, 512, 512, 0, 0.0)", "0"},
        {"kq_utils.webcam_get_num()", "0"},
        {"kq_utils.webcam_get_name(0)", "''"},
        {"kq_utils.webcam_create()", "0"},
        {"kq_utils.webcam_kill(1)", "None"},
        {"kq_utils.webcam_start(1)", "-1"},
        {"kq_utils.webcam_stop(1)", "None"},
        {"kq_utils.webcam_grab_frame(1)", "None"},
        {"kq_utils.webcam_get_frame_size(1)", "(0, 0)"},
        {"kq_utils.webcam_update_texture(1, 1)", "None"},
        {"kq_utils.spout_create_sender('s', 1)", "0"},
        {"kq_utils.spout_kill_sender(1)", "0"},
        {"kq_utils.spout_send_texture(1, 1)", "0"},
        {"kq_utils.spout_send_texture_rt(1, 1, 0, 64, 48)", "0"},
        {"kq_utils.spout_register_directshow_filter(1)", "0"},
        {"kq_utils.ftgl_font_texture_killall()", "None"},
        {"kq_texture.video_stream_open('v.mkv', 0, 0)", "0"},
        {"kq_texture.video_stream_grab_frame(1)", "0"},
        {"kq_texture.video_stream_close(1)", "None"},
        {"kq_texture.video_get_duration(1)", "0"},
        {"kq_texture.video_time_to_frame(1, 500)", "0"},
        {"kq_texture.video_seek_frame_time(1, 4)", "None"},
        {"kq_texture.video_seek_frame(1, 3)", "None"},
    };
    // Cleared just before the calls, so that a line logged earlier cannot be taken for one of
    // theirs.
    LogCapture log;
    log.clear();
    expect_cases(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(texture_nodes(), nodes) << "a refused opening leaves no texture";
}

// The parser's rules: the argument count, "I" taking any int modulo 2^32, "s" only a str.
TEST_F(PyLibDeviceRowsTest, ArgumentsAreParsedByTheRowsFormats)
{
    // These cover too many arguments, too few, bytes or an int where a str is due, and a str where
    // an int is due.
    const char* const refused[] = {
        "kq_utils.cpu_get_name(1)",
        "kq_utils.ftgl_font_texture_killall(1)",
        "kq_utils.webcam_start()",
        "kq_utils.webcam_start(1, 1)",
        "kq_utils.ftgl_font_add_text2d(1, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, b'a')",
        "kq_utils.spout_create_sender(1, 1)",
        "kq_texture.video_stream_open('v.mkv', 0)",
        "kq_texture.video_stream_open(b'v.mkv', 0, 0)",
        "kq_texture.video_get_duration('1')",
    };
    // rfind with position 0 can match at the very start only, so this is a test for the prefix: it
    // gives 0 on a match and npos otherwise. The rest of the message is left open. The second
    // outcome_of runs only when the check fails.
    for (const char* call : refused)
        EXPECT_EQ(outcome_of(call).rfind("TypeError: ", 0), 0u) << call << ": " << outcome_of(call);
    // No plug-in is loaded, so a 0 means that the arguments got through the parser. -1 and 2**32 -
    // 1 both fit in 32 bits, one as a signed and one as an unsigned number. 2**32 + 5 is
    // 4294967301, which needs a 33rd bit and is refused; the message counts arguments from 1, so
    // the height is the fourth.
    expect_cases({
        {"kq_utils.ftgl_font_texture_load('sans.ttf', 24.0, -1, 2**32 - 1, 0, 0.0)", "0"},
        {"kq_utils.ftgl_font_texture_load('sans.ttf', 24.0, -1, 2**32 + 5, 0, 0.0)",
         "OverflowError: kq_utils.ftgl_font_texture_load() argument 4: 4294967301 is out of the "
         "range of a 32-bit integer"},
        {"kq_utils.spout_send_texture_rt(1, 1, -1, 64, 48)", "0"},
    });
}

TEST_F(PyLibDeviceRowsTest, ProcessorRowsGiveTheGpuMonitorsReadingsAsUnsigned32BitInts)
{
    vyk::RecordingGpuMonitor* fake = load_gpu_monitor_fake();
    ASSERT_NE(fake, nullptr);
    // Longer than the row can carry: of these 200 characters the last 73 are cut off in the final
    // check.
    const std::string long_name(200, 'n');
    fake->cpu_name = "Test CPU @ 3.60GHz";
    fake->cpu_speed_mhz = 3600;
    // Past 32 bits, as no machine has yet: the script holds the low 32 bits.
    fake->physical_cpu_mem_mb = (1ull << 32) + 16384;
    // The monitor reports kilobytes and the row megabytes. The extra 1023 is one short of another
    // megabyte, so an answer of 4096 shows that the division by 1024 rounds down; rounding to the
    // nearest would give 4097.
    fake->available_cpu_mem_kb = 4096ull * 1024 + 1023;
    expect_cases({
        {"kq_utils.cpu_get_name()", "'Test CPU @ 3.60GHz'"},
        {"kq_utils.cpu_get_speed_mhz()", "3600"},
        {"kq_utils.cpu_get_mem_size_mb()", "16384"},
        {"kq_utils.cpu_get_mem_available_size_mb()", "4096"},
    });
    // The name's buffer holds 127 characters and its end.
    fake->cpu_name = long_name.c_str();
    EXPECT_EQ(outcome_of("kq_utils.cpu_get_name()"), "'" + std::string(127, 'n') + "'");
}

// Texts, tuples, the adapted answers and refused arguments, called over and over.
TEST_F(PyLibDeviceRowsTest, RepeatedCallsKeepNoBlocksOrReferences)
{
    // The processor rows get a fake, so that cpu_get_name builds a real str on each call. The
    // other plug-ins stay absent, and their rows are measured on that path.
    vyk::RecordingGpuMonitor* fake = load_gpu_monitor_fake();
    ASSERT_NE(fake, nullptr);
    fake->cpu_name = "Test CPU";
    // Each tuple is a function followed by its arguments. Three of them are refused on purpose, to
    // cover the error path as well: cpu_get_name with an argument, ftgl_font_texture_load with
    // five arguments instead of six, and video_stream_open with bytes for the name.
    ASSERT_TRUE(run(python_test::growth_over_calls(
        "    (kq_utils.cpu_get_name,),\n"
        "    (kq_utils.cpu_get_mem_size_mb,),\n"
        "    (kq_utils.cpu_get_name, 1),\n"
        "    (kq_utils.webcam_get_name, 0),\n"
        "    (kq_utils.webcam_start, 1),\n"
        "    (kq_utils.webcam_get_frame_size, 1),\n"
        "    (kq_utils.ftgl_font_add_text2d, 1, 0, 0, 1, 1, 1, 1, 'a'),\n"
        "    (kq_utils.ftgl_font_texture_load, 'x.ttf', 1.0, 2, 3, 0),\n"
        "    (kq_utils.spout_create_sender, 's', 1),\n"
        "    (kq_texture.video_stream_open, b'v.mkv', 0, 0),\n"
        "    (kq_texture.video_time_to_frame, 1, 2),\n")));
    // A few blocks may come and go in the interpreter itself, so a difference of up to 8 either
    // way passes. A block lost on every call would grow with the number of calls and go past that.
    EXPECT_LE(std::abs(std::stoi(global_repr("block_growth"))), 8);
    // This one is exact: a row that returns None without taking a reference, or takes one too
    // many, moves the count with every call.
    EXPECT_EQ(global_repr("none_growth"), "0");
}

TEST_F(PyLibDeviceRowsTest, TextRowsHandThePlugInTheirArguments)
{
    vyk::RecordingTextPlugin* fake = load_text_fake();
    ASSERT_NE(fake, nullptr);
    // The numbers in this test, such as 24.5, 1.5 and 0.125, are exact in binary. They stay the
    // same if they pass through a float, so the recorded doubles can be compared for equality.
    ASSERT_TRUE(run("font = kq_utils.ftgl_font_texture_load('/fonts/sans.ttf', 24.5, 256, 128, "
                    "2, 1.5)"));
    ASSERT_EQ(global_repr("font"), "1");
    ASSERT_FALSE(fake->calls.empty());
    EXPECT_EQ(fake->calls.back().operation, "font_load");
    EXPECT_EQ(fake->calls.back().text, "/fonts/sans.ttf");
    EXPECT_EQ(fake->calls.back().numbers, (std::vector<double>{24.5, 256, 128, 2, 1.5}));

    // Font 0 makes no text object and asks nothing.
    const size_t asked = fake->calls.size();
    // The unchanged number of calls shows that the row answers 0 by itself; the 0 alone could also
    // have come from the plug-in.
    EXPECT_EQ(outcome_of("kq_utils.ftgl_font_create(0)"), "0");
    EXPECT_EQ(fake->calls.size(), asked);

    // A text object of the current window, with the plug-in's default vertex format.
    ASSERT_TRUE(run("text = kq_utils.ftgl_font_create(font)"));
    ASSERT_EQ(fake->calls.back().operation, "text2d_init");
    // A copy, not a reference: more calls are recorded after this one and the list is cleared
    // further down, while init is compared until the end of the test.
    const vyk::TextPluginCall init = fake->calls.back();
    EXPECT_EQ(init.font, 1);
    // A flag of its own keeps a text that was not given apart from one that was given but empty.
    EXPECT_FALSE(init.text_given);
    ASSERT_NE(init.node, nullptr);
    // The script holds the node's id while the plug-in is handed the node, so the two are matched
    // through getid.
    EXPECT_EQ(global_repr("text"), std::to_string(init.node->getid()));

    struct TextCase {
        const char* call;
        const char* operation;
        std::vector<double> numbers;
        const char* text;
    };
    // The numbers are all the arguments between the text object and the string, in the script's
    // order. The doubled backslash leaves the escape for Python to read, and the one character it
    // stands for must reach the plug-in as the two UTF-8 bytes C3 A9.
    const TextCase cases[] = {
        {"kq_utils.ftgl_font_add_text2d(text, 4, 5.5, 0.5, 0.25, 0.125, 0.75, 'two')", "text2d_add",
         {4, 5.5, 0.5, 0.25, 0.125, 0.75}, "two"},
        {"kq_utils.ftgl_font_add_text3d(text, 1, 2, 3, 0.5, 0.25, 0.125, 0.75, 'h\\u00e9')",
         "text3d_add", {1, 2, 3, 0.5, 0.25, 0.125, 0.75}, "h\xc3\xa9"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(outcome_of(c.call), "None") << c.call;
        const vyk::TextPluginCall& call = fake->calls.back();
        EXPECT_EQ(call.operation, c.operation) << c.call;
        EXPECT_EQ(call.node, init.node) << c.call;
        EXPECT_EQ(call.numbers, c.numbers) << c.call;
        EXPECT_EQ(call.text, c.text) << c.call;
    }
    // The record keeps the node as const and data_of wants it non-const, hence the cast. Both
    // texts added above must be held by this one object.
    const vyk::RecordingTextData* data =
        vyk::RecordingTextPlugin::data_of(const_cast<vyk::Font*>(init.node));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->texts.size(), 2u);

    // The object's and the font's own rows, each one operation on what the script named; the
    // text data goes with the object's kill, so it is read before.
    fake->calls.clear();
    ASSERT_TRUE(run("kq_utils.ftgl_font_render(text)\n"
                    "kq_utils.ftgl_font_clear(text)\n"));
    EXPECT_EQ(data->draws, 1);
    EXPECT_TRUE(data->texts.empty());
    // A run of its own, so that the draw count and the emptied list could be read first. The data
    // pointer must not be used after this.
    ASSERT_TRUE(run("kq_utils.ftgl_font_kill(text)\n"
                    "kq_utils.ftgl_font_texture_kill(font)\n"
                    "kq_utils.ftgl_font_texture_killall()\n"));
    // The plug-in's names differ from the rows' names: ftgl_font_kill ends in text2d_cleanup,
    // while font_kill is what ftgl_font_texture_kill ends in. The order is that of the two scripts
    // above.
    EXPECT_EQ(fake->operations(),
              (std::vector<std::string>{"text2d_render", "text2d_clear", "text2d_cleanup",
                                        "font_kill", "killall_resources"}));
    ASSERT_EQ(fake->calls.size(), 5u);
    // The text object has been killed by now, so its node is compared as an address and not read.
    // The first three calls name the object, the fourth names the font.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fake->calls[i].node, init.node) << fake->calls[i].operation;
    EXPECT_EQ(fake->calls[3].font, 1);
}

// The sender id is the plug-in's; the other rows give the plug-in's 1 or 0.
TEST_F(PyLibDeviceRowsTest, SpoutRowsGiveThePlugInsSenderAndAnswers)
{
    auto* fake = PluginCore::load_fake<vyk::RecordingSpout>(
        "plugin_slot_spout", [this] { return core->get_plugin_spout(); });
    ASSERT_NE(fake, nullptr);
    int texture = 0;
    // The script passes just the texture's id, so the 16 and 8 recorded for create_sender must
    // come from the texture. They differ, so swapped width and height would show.
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 16, 8, 1, false), 1);
    ASSERT_TRUE(run("texture = " + std::to_string(texture)));
    // The handlers below capture these two by reference, so assigning to them later changes the
    // fake's answers without installing new handlers.
    int sender = 3;
    bool answer = true;
    fake->on_create_sender = [&](const char*, int, int) { return sender; };
    fake->on_kill_sender = [&](int) { return answer; };
    fake->on_send_texture = [&](int, vyk::Texture*) { return answer; };
    fake->on_register_directshow_filter = [&](bool) { return answer; };
    // The 2 given to register_directshow_filter must arrive as true, as a nonzero int does.
    expect_cases({
        {"kq_utils.spout_create_sender('out', texture)", "3"},
        {"kq_utils.spout_send_texture(3, texture)", "1"},
        {"kq_utils.spout_kill_sender(3)", "1"},
        {"kq_utils.spout_register_directshow_filter(2)", "1"},
    });
    // The texture's argument is read back from the record, so this line checks the order of the
    // calls, the sender id, the name and the sizes.
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"create_sender(\"out\", 16, 8)", "send_texture(3, " +
                                            fake->calls_of("send_texture").at(0).args.at(1) + ")",
                                        "kill_sender(3)", "register_directshow_filter(true)"}));
    // The plug-in now refuses, and the same rows must pass its 0 and false on to the script as 0.
    sender = 0;
    answer = false;
    expect_cases({
        {"kq_utils.spout_create_sender('out', texture)", "0"},
        {"kq_utils.spout_send_texture(3, texture)", "0"},
        {"kq_utils.spout_kill_sender(3)", "0"},
        {"kq_utils.spout_register_directshow_filter(0)", "0"},
    });
}

TEST_F(PyLibDeviceRowsTest, AVideoOpensIntoATextureWhoseIdNamesTheStream)
{
    vyk::RecordingVideo* video = load_fake();
    ASSERT_NE(video, nullptr);
    // Python evaluates the tuple from left to right, so the stream is closed after the other rows
    // have used it.
    ASSERT_TRUE(run("tex = kq_texture.video_stream_open('/v/clip.mp4', 1, 2)\n"
                    "answers = (kq_texture.video_stream_grab_frame(tex),\n"
                    "           kq_texture.video_get_duration(tex),\n"
                    "           kq_texture.video_time_to_frame(tex, 500),\n"
                    "           kq_texture.video_seek_frame_time(tex, 4),\n"
                    "           kq_texture.video_seek_frame(tex, 3),\n"
                    "           kq_texture.video_stream_close(tex))\n"));
    const int id = std::stoi(global_repr("tex"));
    ASSERT_GT(id, 0);
    // The script has already closed the stream at this point, so closing must leave the texture in
    // the window.
    ASSERT_NE(texture(id), nullptr);
    // The middle two values are the fake's own duration and frame number, read from it so that
    // they need not be repeated here. The seeks and the close have no result.
    EXPECT_EQ(global_repr("answers"), "(1, " + std::to_string(video->duration) + ", " +
                                          std::to_string(video->frame_number) +
                                          ", None, None, None)");

    const auto opened = video->calls_of("video_stream_open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].texture, texture(id));
    EXPECT_EQ(opened[0].filename, "/v/clip.mp4");
    // Of the two ints the script passed, 1 and 2, the record holds the second.
    EXPECT_EQ(opened[0].numbers, (std::vector<double>{2}));
    // Every later row reaches the stream the opening marked its texture with.
    const std::vector<double> stream = video->calls_of("video_stream_grab_frame").at(0).numbers;
    ASSERT_EQ(stream.size(), 1u);
    // The stream's number is known only from the recorded grab, so the expected numbers are built
    // from it. Where a row takes a second argument, it follows unchanged.
    const struct {
        const char* operation;
        std::vector<double> numbers;
    } reached[] = {
        {"video_get_duration", {stream[0]}},
        {"video_convert_frame_time_to_frame_number", {stream[0], 500}},
        {"video_seek_frame_time", {stream[0], 4}},
        {"video_seek_frame", {stream[0], 3}},
        {"video_stream_close", {stream[0]}},
    };
    // The count is required to be 1 before the first entry is read, which also rules out a row
    // that asks the plug-in twice.
    for (const auto& r : reached) {
        ASSERT_EQ(video->count(r.operation), 1u) << r.operation;
        EXPECT_EQ(video->calls_of(r.operation)[0].numbers, r.numbers) << r.operation;
    }

    // A refused opening gives 0 and leaves no texture behind.
    const unsigned long nodes = texture_nodes();
    // The fake now refuses to open. The count above was taken with the first video's texture in
    // place, so it must neither grow nor shrink.
    video->answer = false;
    EXPECT_EQ(outcome_of("kq_texture.video_stream_open('/v/other.mp4', 1, 1)"), "0");
    EXPECT_EQ(texture_nodes(), nodes);
}

}  // namespace py_lib_device_rows_test
