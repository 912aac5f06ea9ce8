// The GPU-program node: stage accessors, the change test of stage sources, reading watched
// stage files, the per-stage delay and the program's watch flag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/base/live_edit_report.h"
#include "host/scene/scene_node_gpu_program.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/watched_file_probes.h"

namespace {

using qoz::GPU_SHADER_TYPE;
using qoz::SceneNodeGpuProgram;

constexpr GPU_SHADER_TYPE VS = qoz::GPU_SHADER_TYPE_VERTEX;
// The first value behind the six stages, whose indices run from 0 to 5.
constexpr GPU_SHADER_TYPE OUTSIDE = static_cast<GPU_SHADER_TYPE>(6);

// Passes the length on its own, so zero bytes inside the string count as content. What comes back
// is the checksum; whether the stage changed has to be read from its update-needed state.
uint32_t check(SceneNodeGpuProgram& node, const std::string& bytes, GPU_SHADER_TYPE stage = VS)
{
    return node.check_source_code_checksum(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                           stage);
}

TEST(SceneNodeGpuProgramTest, StagesStartFreshAndNameTheirType)
{
    SceneNodeGpuProgram node;
    EXPECT_EQ(node.get_type(), qoz::SCENE_NODE_TYPE_GPU_PROGRAM);
    // In the order of the enum values, since the loop uses the stage number as index.
    const char* names[] = {"vertex", "pixel", "geometry", "tessellation control",
                           "tessellation evaluation", "compute"};
    for (int i = 0; i < qoz::NUM_GPU_SHADER_TYPES; ++i) {
        SCOPED_TRACE(i);
        GPU_SHADER_TYPE stage = static_cast<GPU_SHADER_TYPE>(i);
        EXPECT_STREQ(node.get_shader_type_string(stage), names[i]);
        EXPECT_STREQ(node.get_source_code(stage), "");
        // A fresh stage already asks for an update, before any source has been seen.
        EXPECT_TRUE(node.get_shader_update_needed_state(stage));
        EXPECT_FALSE(node.get_frame_update_from_file_state(stage));
        EXPECT_FALSE(node.get_shader_filename_abspath_state(stage));
        EXPECT_FLOAT_EQ(node.stages[i].frame_update_delay, 0.2f);
    }
    // One value behind the last stage and one before the first. Each accessor must answer with
    // null, 0 or false instead of reaching outside the stages, and even a time of 10 makes no such
    // stage due.
    for (GPU_SHADER_TYPE stage : {OUTSIDE, static_cast<GPU_SHADER_TYPE>(-1)}) {
        EXPECT_EQ(node.get_source_code(stage), nullptr);
        EXPECT_EQ(node.get_source_code_len(stage), 0u);
        EXPECT_EQ(node.get_shader_filename(stage), nullptr);
        EXPECT_EQ(node.get_shader_type_string(stage), nullptr);
        EXPECT_FALSE(node.get_shader_update_needed_state(stage));
        EXPECT_FALSE(node.check_frame_update_delay(stage, 10.0f));
    }
}

TEST(SceneNodeGpuProgramTest, FletcherChecksumsOfSources)
{
    // The low byte is the sum of the bytes modulo 255, the high byte the sum of the running sums.
    // For "abcde" the bytes add up to 495, which leaves 240 or 0xF0, and the running sums to 1475,
    // which leaves 200 or 0xC8. A single 0xFF leaves 0 and so cannot be told from an empty text by
    // its checksum.
    const std::pair<std::string, uint32_t> cases[] = {
        {"abcde", 0xC8F0}, {"abcdef", 0x2057}, {"\xFF", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        SceneNodeGpuProgram node;
        EXPECT_EQ(check(node, c.first), c.second);
        // Recording must give the same number as checking, even though the check has already seen
        // these bytes.
        EXPECT_EQ(node.update_source_code_checksum(c.first.data(),
                                                   static_cast<uint32_t>(c.first.size()), VS),
                  c.second);
    }
    SceneNodeGpuProgram node;
    // The length of 4 must not lead to a read through the null pointer.
    EXPECT_EQ(node.check_source_code_checksum(nullptr, 4, VS), 0u);
}

// "abc" and "b`d" share their Fletcher-16 checksum: only the bytes tell them apart. The change
// test notes the new text; the stage's source stays the text that runs until it is in place.
TEST(SceneNodeGpuProgramTest, AStageChangesWhenItsBytesDiffer)
{
    struct Step {
        const char* name;
        std::string bytes;
        bool changed;
        // The text get_seen_text() must return. It ends at the first zero byte, although the
        // comparison covers the bytes behind it.
        std::string source;
    };
    // Each step is compared with the one before it. In "abc" and "b`d" the bytes add up to 294 and
    // the running sums to 586 alike, which is why the third step would go unnoticed by a test of
    // checksums. The last step has a checksum of 0, which must not be mistaken for no text.
    const Step steps[] = {
        {"first text of a fresh stage", "abc", true, "abc"},
        {"the same text", "abc", false, "abc"},
        {"another text with the same checksum", "b`d", true, "b`d"},
        {"a zero byte inside", std::string("ab\0cd", 5), true, "ab"},
        {"the same bytes after the zero", std::string("ab\0cd", 5), false, "ab"},
        {"other bytes after the zero", std::string("ab\0ce", 5), true, "ab"},
        {"a checksum of 0", "\xFF", true, "\xFF"},
    };
    SceneNodeGpuProgram node;
    // A text that appears in no step, so any write of the check into the running source would
    // show.
    node.stages[VS].source_code = "running";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        uint32_t checksum = check(node, step.bytes);
        // The state is not reset between steps: a check that finds the same bytes has to turn it
        // off by itself.
        EXPECT_EQ(node.get_shader_update_needed_state(VS), step.changed);
        EXPECT_EQ(node.get_seen_text(VS), step.source);
        EXPECT_STREQ(node.get_source_code(VS), "running");
        EXPECT_EQ(node.stages[VS].checksum, checksum);
    }
    EXPECT_EQ(node.get_seen_text(OUTSIDE), "");
}

TEST(SceneNodeGpuProgramTest, ARecordedCompiledSourceIsNoChange)
{
    SceneNodeGpuProgram node;
    node.stages[VS].source_code = "compiled";
    const std::string bytes = "void main() {}";
    // Recording notes these bytes as the ones in use, so the later check of the same bytes finds
    // no difference and clears the state that the fresh stage started with.
    node.update_source_code_checksum(bytes.data(), static_cast<uint32_t>(bytes.size()), VS);
    EXPECT_TRUE(node.get_shader_update_needed_state(VS));  // untouched by recording
    check(node, bytes);
    EXPECT_FALSE(node.get_shader_update_needed_state(VS));
    EXPECT_STREQ(node.get_source_code(VS), "compiled");
}

TEST(SceneNodeGpuProgramTest, AStageOutsideTheSixRecordsNothing)
{
    SceneNodeGpuProgram node;
    // The checksum is still computed and returned, but there is no stage to keep it, so all six
    // must stay as they were.
    EXPECT_EQ(check(node, "abcde", OUTSIDE), 0xC8F0u);
    for (const SceneNodeGpuProgram::Stage& stage : node.stages) {
        EXPECT_EQ(stage.checksum, 0u);
        EXPECT_TRUE(stage.source_code.empty());
    }
}

TEST(SceneNodeGpuProgramFileTest, AWatchedFileIsReadIntoTheStage)
{
    TempFolder folder;
    const std::string path = folder.path("shader.glsl");
    SceneNodeGpuProgram node;
    GPU_SHADER_TYPE gs = qoz::GPU_SHADER_TYPE_GEOMETRY;

    TempFolder::write(path, "\xFF");  // a checksum of 0 is still a file that was read
    // The return value tells whether the file could be used, the update-needed state whether its
    // text is new. The unchanged file further down shows the difference: true for the first, false
    // for the second.
    EXPECT_TRUE(node.update_source_code_from_file(path.c_str(), gs));
    EXPECT_TRUE(node.get_shader_update_needed_state(gs));
    EXPECT_EQ(node.get_seen_text(gs), "\xFF");
    EXPECT_STREQ(node.get_source_code(gs), "") << "not in place yet";

    // Cleared by hand so that a second read which wrongly reports a change would be seen.
    node.set_shader_update_needed_state(gs, false);
    EXPECT_TRUE(node.update_source_code_from_file(path.c_str(), gs));
    EXPECT_FALSE(node.get_shader_update_needed_state(gs));

    TempFolder::write(path, "void main() {}");
    EXPECT_TRUE(node.update_source_code_from_file(path.c_str(), gs));
    EXPECT_TRUE(node.get_shader_update_needed_state(gs));
    EXPECT_EQ(node.get_seen_text(gs), "void main() {}");
    EXPECT_FALSE(node.update_source_code_from_file(path.c_str(), OUTSIDE));
}

TEST(SceneNodeGpuProgramFileTest, AnUnreadableFileKeepsTheStage)
{
    TempFolder folder;
    TempFolder::write(folder.path("empty.glsl"), "");
    const std::string paths[] = {folder.path("empty.glsl"), folder.path("missing.glsl")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SceneNodeGpuProgram node;
        check(node, "old");
        // The check of "old" has just set the state; with it cleared, the last expectation can
        // show that a failed read does not ask for an update.
        node.set_shader_update_needed_state(VS, false);
        EXPECT_FALSE(node.update_source_code_from_file(path.c_str(), VS));
        EXPECT_EQ(node.get_seen_text(VS), "old");
        EXPECT_FALSE(node.get_shader_update_needed_state(VS));
    }
    SceneNodeGpuProgram node;
    EXPECT_FALSE(node.update_source_code_from_file(nullptr, VS));
}

// The stage's watch reads its file only once it changed, and refuses unread, with one line
// naming the program and the file, one larger than a live edit.
TEST(SceneNodeGpuProgramFileTest, AnUnchangedFileIsNotReadAgainAndALargeOneIsRefusedOnce)
{
    TempFolder folder;
    const std::string path = folder.path("wave.frag");
    TempFolder::write(path, "void main() {}");
    date_back(path);
    SceneNodeGpuProgram node;
    node.set_name("wave");
    // Counts from before the first read, so the total after the loop covers all four calls: one
    // that opens the file and three that must manage without.
    FileOpenCount opens(path);
    EXPECT_TRUE(node.update_source_code_from_file(path.c_str(), VS));
    EXPECT_TRUE(node.get_shader_update_needed_state(VS));
    for (int interval = 0; interval < 3; ++interval) {
        EXPECT_TRUE(node.update_source_code_from_file(path.c_str(), VS));
        EXPECT_FALSE(node.get_shader_update_needed_state(VS));
    }
    EXPECT_EQ(opens.take(), 1u);

    // One byte above the limit, the smallest size that has to be refused.
    TempFolder::write(path, std::string(qoz::LiveEditReport::BYTES_LIMIT + 1, ' '));
    // Taken once after the write, so that the count checked below starts with the refused calls.
    opens.take();
    LogCapture log;
    testing::internal::CaptureStderr();
    // Three refusals in a row, yet one log line is expected: the stage has to remember that it has
    // already reported this file.
    for (int interval = 0; interval < 3; ++interval)
        EXPECT_FALSE(node.update_source_code_from_file(path.c_str(), VS));
    testing::internal::GetCapturedStderr();
    // No open at all, so the size must be judged before the file is touched.
    EXPECT_EQ(opens.take(), 0u);
    EXPECT_EQ(node.get_seen_text(VS), "void main() {}");
    EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_EQ(log.count_containing("GPU program wave - watched shader file " + path +
                                   " could not be read: "),
              1u);
}

// A kernel attribute file reports a whole page as its size but reads only its few bytes, as
// a shader being rewritten does between the size and the read.
TEST(SceneNodeGpuProgramFileTest, AFileReadingShorterThanItsSizeKeepsTheOldSource)
{
    const char* path = "/sys/devices/system/cpu/online";
    struct stat info;
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // stat comes first because info holds nothing usable if it fails. On a system where the file
    // is missing, empty or not shorter than its reported size, the case cannot be produced and the
    // test is skipped.
    if (stat(path, &info) != 0 || content.empty() ||
        static_cast<size_t>(info.st_size) <= content.size())
        GTEST_SKIP() << "no file that reads shorter than its size";
    SceneNodeGpuProgram node;
    check(node, "old");
    // A read that comes up short counts as a failure, so a half-written shader does not replace
    // the text seen before.
    EXPECT_FALSE(node.update_source_code_from_file(path, VS));
    EXPECT_EQ(node.get_seen_text(VS), "old");
}

TEST(SceneNodeGpuProgramTest, AStageFileIsDueOnlyAfterMoreThanItsDelay)
{
    SceneNodeGpuProgram node;
    // The delay is 0.2 and has to be exceeded, so a time of exactly 0.2 is not yet due.
    EXPECT_FALSE(node.check_frame_update_delay(VS, 0.2f));
    EXPECT_TRUE(node.check_frame_update_delay(VS, 0.21f));
    // A stage that is due notes the time, and the next wait counts from there: at 0.3 just 0.09
    // has passed.
    EXPECT_FLOAT_EQ(node.stages[VS].last_update_time, 0.21f);
    EXPECT_FALSE(node.check_frame_update_delay(VS, 0.3f));
    // Moves the start of the wait to 1.0 without reporting the stage as due; 1.1 is then too early
    // and 1.3 late enough.
    node.reset_frame_update_delay(VS, 1.0f);
    EXPECT_FALSE(node.check_frame_update_delay(VS, 1.1f));
    EXPECT_TRUE(node.check_frame_update_delay(VS, 1.3f));
}

TEST(SceneNodeGpuProgramTest, TheProgramIsWatchedWhenAnyStageIs)
{
    SceneNodeGpuProgram node;
    node.update_program_frame_update_from_file_state();
    EXPECT_FALSE(node.get_program_frame_update_from_file_state());
    // The stage's flag is a plain field, so the program's flag is brought up to date by a call
    // after each change.
    node.stages[qoz::GPU_SHADER_TYPE_GEOMETRY].update_from_file = true;
    node.update_program_frame_update_from_file_state();
    EXPECT_TRUE(node.get_program_frame_update_from_file_state());
    // The program's flag has to be worked out from the stages anew each time; one that was merely
    // switched on would stay true here.
    node.stages[qoz::GPU_SHADER_TYPE_GEOMETRY].update_from_file = false;
    node.update_program_frame_update_from_file_state();
    EXPECT_FALSE(node.get_program_frame_update_from_file_state());
}

}  // namespace
