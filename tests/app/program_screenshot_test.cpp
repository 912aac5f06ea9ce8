// The pictures the program writes (its screenshots, a texture a script saves) as other programs
// see them: killed the moment a picture's name appears, the program leaves a whole picture under
// that name, and a tool that opens the name then reads a whole picture too.
#include <gtest/gtest.h>
#include <poll.h>
#include <stb/stb_image.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace program_screenshot_test {

namespace {

using apptest::AppFolder;
using apptest::ReadFile;
using apptest::Scene;
using apptest::Script;
using apptest::ZorvaneProcess;

// Large enough that encoding a picture takes many milliseconds: a picture written under its
// own name is seen there half written.
constexpr int SIDE = 1024;

// A scene that saves its whole window on every frame.
std::string ShootingScene(const std::string& picture)
{
    const std::string side = std::to_string(SIDE);
    return Scene("<window name=\"win\" title=\"Shots\" width=\"" + side + "\" height=\"" + side +
                 "\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n" +
                 Script("shoot", "FRAME",
                        "gl.ClearColor(0, 0.5, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n"
                        "kq_utils.do_screenshot_v2(\"" +
                            picture + "\", 1)\n"));
}

// A scene that saves a texture of one colour, the same as the screenshots', on every frame.
std::string TextureSavingScene(const std::string& picture)
{
    const std::string side = std::to_string(SIDE);
    return Scene("<window name=\"win\" title=\"Saves\" width=\"64\" height=\"64\" "
                 "gl_version_major=\"2\" gl_version_minor=\"1\" />\n" +
                 Script("make", "INIT",
                        "t = kq_texture.create_2d(" + side + ", " + side + ", 1)\n"
                        "kq_texture.fill_with_noise(t, 0, 1, 0, 0.5, 1, 1, 0, 0, 0, 1)\n") +
                 Script("save", "FRAME", "kq_texture.write_to_file(t, \"" + picture + "\")\n"));
}

// Waits for the name to come into the folder, made or renamed there, and kills the program at
// once. False when the program ended first or nothing came within the bound.
bool KillWhenTheNameAppears(ZorvaneProcess& program, const AppFolder& folder,
                            const std::string& name)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0)
        return false;
    inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO);
    bool appeared = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!appeared && std::chrono::steady_clock::now() < deadline) {
        int exit_code = 0;
        if (program.ended(&exit_code))
            break;
        pollfd ready = {watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        alignas(inotify_event) char events[4096];
        const ssize_t length = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && name == event->name)
                appeared = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (appeared)
        program.kill_now();
    close(watch);
    return appeared;
}

TEST(ZorvaneScreenshots, AKillTheMomentAPictureAppearsLeavesAWholePicture)
{
    const struct {
        const char* name;
        std::string (*scene)(const std::string& picture);
    } writers[] = {{"screenshot", ShootingScene}, {"texture saved", TextureSavingScene}};
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(std::string(writers[run % 2].name) + ", run " + std::to_string(run / 2));
        AppFolder folder;
        const std::string picture = folder.file("frame.jpg");
        const std::string scene = folder.write("scene.xml", writers[run % 2].scene(picture));
        ZorvaneProcess program(folder, {"/demofile=\"" + scene + "\""});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(KillWhenTheNameAppears(program, folder, "frame.jpg")) << folder.log();

        const std::string bytes = ReadFile(picture);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "the picture's start";
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9") << "the picture's end";
        int width = 0;
        int height = 0;
        int components = 0;
        unsigned char* pixels = stbi_load_from_memory(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
            &width, &height, &components, 3);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, SIDE);
        EXPECT_EQ(height, SIDE);
        // The last row, which a truncated picture lacks: the clear colour within JPEG's error.
        const unsigned char* last = pixels + 3 * (SIDE * (SIDE - 1) + SIDE / 2);
        EXPECT_NEAR(last[0], 0, 8);
        EXPECT_NEAR(last[1], 128, 8);
        EXPECT_NEAR(last[2], 255, 8);
        stbi_image_free(pixels);
    }
}

}  // namespace

}  // namespace program_screenshot_test
