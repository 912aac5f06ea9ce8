// The program's main, in a child of the test with the plug-ins delivered beside the program,
// runs a scene whose FRAME script draws a clip's frames, decoded one a frame into a texture on
// a quad, and a line of anti-aliased text: the render thread's frame hook reads the clip
// frame's colour in the quad, the text's colour inside its box and the clear colour elsewhere.
// Lua and Python scripts reach the same text and video functions. Scripts of both languages
// also play a WAV file through the audio plug-in and log what they read of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/frame_hook_run.h"
#include "tests/app/scene_fixtures.h"
#include "tests/plugins/ffmpeg/media_clips.h"

namespace program_media_test {

using apptest::AppFolder;
using apptest::Point;
using apptest::PythonScript;
using apptest::Scene;

const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The scene's layout, in pixels from the window's top-left corner (256 x 192): the clip's
// 96 x 96 quad centred on (64, 96), and one full-block glyph, a solid box, with its pen at
// (160, 110) on the baseline.
const Point QUAD_CENTRE = {64, 96};
const int TEXT_X = 160;
const int TEXT_BASELINE = 110;
// Yellow text on a clear colour of its own.
const hosttest::Pixel TEXT_COLOUR = {255, 255, 0, 255};
const hosttest::Pixel CLEAR_COLOUR = {51, 102, 204, 255};
const Point OUTSIDE[] = {{220, 30}, {230, 170}, {8, 8}};

// Each script language's INIT and FRAME scripts of the scene, given the clip's path.
struct MediaScripts {
    const char* language;
    std::string (*scripts)(const std::string& clip);
};

// The lines both languages write alike: the window's size, the font and its text, the clip's
// decoder and texture; the camera, the quad and a frame counter; a frame's decoding and the quad
// drawn with the clip's picture.
std::string OpenFontAndClip(const std::string& clip)
{
    return "w, h = kq_window.getsize(0)\n"
           "font = kq_utils.ftgl_font_texture_load('" + std::string(SANS) + "', 32, 512, 512, 0, 0)\n"
           "text = kq_utils.ftgl_font_create(font)\n"
           "decoder = kq_av.decoder_open('" + clip + "', 0)\n"
           "video = kq_av.video_init_texture(decoder, 1)\n";
}

const char* const CAMERA_AND_QUAD =
    "cam = kq_camera.create_ortho(-w / 2, w / 2, -h / 2, h / 2, 0.1, 10.0)\n"
    "kq_camera.set_position(cam, 0, 0, 5)\n"
    "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
    "kq_camera.set_viewport(cam, 0, 0, w, h)\n"
    "quad = kq_mesh.create_quad(96, 96)\n"
    "kq_object.set_position(quad, -64, 0, 0)\n"
    "frames = 0\n";

const char* const DRAW_VIDEO_QUAD =
    "kq_av.process_frame(decoder, 1, 0)\n"
    "kq_av.video_update_texture(decoder, video)\n"
    "kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
    "kq_renderer.clear_color_depth_buffers(0.2, 0.4, 0.8, 1.0, 1.0)\n"
    "kq_renderer.set_depth_test_state(0)\n"
    "kq_camera.bind(cam)\n"
    "kq_gpu_program.bind(textured)\n"
    "kq_texture.bind(video, 0)\n"
    "kq_object.render(quad)\n";

std::string LuaScripts(const std::string& clip)
{
    const std::string init =
        "\n" + OpenFontAndClip(clip) +
        "textured = kq_gpu_program.create(\n"
        "  '#version 150\\nin vec4 qoz3d_Position;\\nin vec4 qoz3d_TexCoord0;\\n' ..\n"
        "  'uniform mat4 qoz3d_ModelViewProjectionMatrix;\\nout vec2 uv;\\n' ..\n"
        "  'void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\\n' ..\n"
        "  '  uv = qoz3d_TexCoord0.xy; }\\n',\n"
        "  '#version 150\\nuniform sampler2D picture;\\nin vec2 uv;\\nout vec4 frag;\\n' ..\n"
        "  'void main() { frag = texture(picture, uv); }\\n')\n" +
        CAMERA_AND_QUAD;
    const std::string frame =
        std::string("\nframes = frames + 1\n") + DRAW_VIDEO_QUAD +
        "kq_gpu_program.unbind(textured)\n"
        "kq_utils.ftgl_font_clear(text)\n"
        "kq_utils.ftgl_font_add_text2d(text, " + std::to_string(TEXT_X) + ", " +
        std::to_string(TEXT_BASELINE) + ", 1, 1, 0, 1, '\\xE2\\x96\\x88')\n"
        "kq_utils.ftgl_font_render(text)\n"
        "if frames == " + std::to_string(apptest::SHOT_FRAME) + " then kq_app.stop_demo() end\n";
    return apptest::Script("init", "INIT", init) + apptest::Script("frame", "FRAME", frame);
}

std::string PythonScripts(const std::string& clip)
{
    const std::string init =
        "\nimport kq_window, kq_utils, kq_av, kq_gpu_program, kq_camera, kq_mesh, kq_object\n" +
        OpenFontAndClip(clip) +
        "textured = kq_gpu_program.create(\n"
        "    '#version 150\\nin vec4 qoz3d_Position;\\nin vec4 qoz3d_TexCoord0;\\n'\n"
        "    'uniform mat4 qoz3d_ModelViewProjectionMatrix;\\nout vec2 uv;\\n'\n"
        "    'void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\\n'\n"
        "    '    uv = qoz3d_TexCoord0.xy; }\\n',\n"
        "    '#version 150\\nuniform sampler2D picture;\\nin vec2 uv;\\nout vec4 frag;\\n'\n"
        "    'void main() { frag = texture(picture, uv); }\\n')\n" +
        CAMERA_AND_QUAD;
    const std::string frame =
        "\nimport kq_renderer, kq_gpu_program, kq_camera, kq_object, kq_texture, kq_utils\n"
        "import kq_av, kq_app\n"
        "frames += 1\n" +
        std::string(DRAW_VIDEO_QUAD) +
        "kq_gpu_program.bind(0)\n"
        "kq_utils.ftgl_font_clear(text)\n"
        "kq_utils.ftgl_font_add_text2d(text, " + std::to_string(TEXT_X) + ", " +
        std::to_string(TEXT_BASELINE) + ", 1, 1, 0, 1, '\\xe2\\x96\\x88')\n"
        "kq_utils.ftgl_font_render(text)\n"
        "if frames == " + std::to_string(apptest::SHOT_FRAME) + ":\n"
        "    kq_app.stop_demo()\n";
    return PythonScript("init", "INIT", init) + PythonScript("frame", "FRAME", frame);
}

const MediaScripts LANGUAGES[] = {
    {"Lua", &LuaScripts},
    {"Python", &PythonScripts},
};

// The points the hook reads: the quad's centre, the places outside both, then every other
// pixel of a box around the glyph (its pen, ascent and descent at 32 pixels).
std::vector<Point> PointsToRead()
{
    std::vector<Point> points = {QUAD_CENTRE};
    points.insert(points.end(), std::begin(OUTSIDE), std::end(OUTSIDE));
    for (int y = TEXT_BASELINE - 36; y <= TEXT_BASELINE + 10; y += 2) {
        for (int x = TEXT_X - 4; x <= TEXT_X + 28; x += 2)
            points.push_back({x, y});
    }
    return points;
}

bool Near(const hosttest::Pixel& a, const hosttest::Pixel& b)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1)
            return false;
    }
    return true;
}

TEST(ZorvaneProgramMediaDeathTest, AFrameScriptShowsAClipFrameOnAQuadAndTextThroughThePlugins)
{
    std::string error;
    const std::string clip = media_clips::clip_file(media_clips::ClipSpec(), &error);
    ASSERT_NE(clip, "") << error;
    for (const MediaScripts& language : LANGUAGES) {
        SCOPED_TRACE(language.language);
        AppFolder folder;
        const std::string scene = folder.write(
            "scene.xml", Scene(apptest::HookedWindow("Media") + language.scripts(clip)));
        const std::vector<Point> points = PointsToRead();
        EXPECT_EXIT(apptest::RunSceneWithTheFrameHook(folder, scene, points),
                    ::testing::ExitedWithCode(0), "");
        const std::string log = folder.log();
        EXPECT_NE(log.find("[FreeTypeGL] initialization ok."), std::string::npos) << log;
        EXPECT_NE(log.find("[FFmpeg] initialization ok."), std::string::npos) << log;
        EXPECT_EQ(log.find("error"), std::string::npos) << log;

        const std::vector<hosttest::Pixel> read =
            apptest::ReadHookColours(folder.file("hook.txt"));
        ASSERT_EQ(read.size(), points.size())
            << "the hook read no frame " << apptest::SHOT_FRAME << "\n" << log;
        // One frame decoded a frame: the shot shows the clip's frame of the same count.
        const media_clips::Rgb quad = {static_cast<uint8_t>(read[0][0]),
                                       static_cast<uint8_t>(read[0][1]),
                                       static_cast<uint8_t>(read[0][2])};
        EXPECT_EQ(media_clips::frame_index_of(quad, 20), apptest::SHOT_FRAME - 1)
            << read[0][0] << " " << read[0][1] << " " << read[0][2];
        for (size_t i = 1; i <= std::size(OUTSIDE); ++i)
            EXPECT_EQ(read[i], CLEAR_COLOUR) << "at " << points[i].x << ", " << points[i].y;
        // The glyph box: solid text inside, clear around it (its edges blend the two).
        size_t text = 0, clear = 0;
        for (size_t i = 1 + std::size(OUTSIDE); i < read.size(); ++i) {
            text += Near(read[i], TEXT_COLOUR);
            clear += Near(read[i], CLEAR_COLOUR);
        }
        EXPECT_GT(text, 20u);
        EXPECT_GT(clear, 20u);
    }
}

// ---- Sound ----

constexpr int SOUND_RATE = 44100;
// 1000 Hz in the 256 samples of a spectrum at 44,100 Hz: bin 5.8.
constexpr int SINE_HZ = 1000;
constexpr int SINE_BIN = 6;

// A 1 s stereo sine in the clips' scratch folder; "" when it could not be written.
std::string SineWav()
{
    const std::string path = media_clips::temp_dir() + "/program_sine.wav";
    std::vector<double> samples(size_t(SOUND_RATE) * 2);
    for (size_t f = 0; f < size_t(SOUND_RATE); ++f)
        samples[2 * f] = samples[2 * f + 1] =
            0.5 * std::sin(2 * M_PI * SINE_HZ * double(f) / SOUND_RATE);
    const std::string error =
        media_clips::write_wav(path, SOUND_RATE, 2, media_clips::WavFormat::S16, samples);
    return error.empty() ? path : "";
}

// The INIT script makes the sound from its full path and plays it; the FRAME script waits until
// a tenth of a second has played, then reads the spectrum, logs one line of what it read and
// ends the run:
// "sound: <length> ms, playing <0|1>, at <position> ms, <count> values, peak at <bin>".
std::string LuaSoundScripts(const std::string& wav)
{
    const std::string init =
        "\nsound = kq_audio.sound_create('" + wav + "', 1, 0)\n"
        "length = kq_audio.sound_get_duration_ms(sound)\n"
        "channel = kq_audio.sound_play(sound)\n"
        "done = false\n";
    const std::string frame =
        "\nkq_audio.update()\n"
        "local position = kq_audio.sound_get_position_ms(sound, channel)\n"
        "if not done and position > 100 then\n"
        "  done = true\n"
        "  local playing = kq_audio.sound_is_playing(sound, channel)\n"
        "  kq_audio.sound_spectrum_read(sound, channel)\n"
        "  local count = kq_audio.sound_spectrum_get_num_values(sound, channel)\n"
        "  local peak, highest = -1, -1\n"
        "  for i = 0, count - 1 do\n"
        "    local value = kq_audio.sound_spectrum_get_value(sound, channel, i)\n"
        "    if value > highest then peak, highest = i, value end\n"
        "  end\n"
        "  kq_utils.trace(string.format('sound: %d ms, playing %d, at %d ms, %d values, peak at %d',\n"
        "    length, playing, position, count, peak))\n"
        "  kq_app.stop_demo()\n"
        "end\n";
    return apptest::Script("init", "INIT", init) + apptest::Script("frame", "FRAME", frame);
}

std::string PythonSoundScripts(const std::string& wav)
{
    const std::string init =
        "\nimport kq_audio\n"
        "sound = kq_audio.sound_create('" + wav + "', 1, 0)\n"
        "length = kq_audio.sound_get_duration_ms(sound)\n"
        "channel = kq_audio.sound_play(sound)\n"
        "done = False\n";
    const std::string frame =
        "\nimport kq_audio, kq_utils, kq_app\n"
        "kq_audio.update()\n"
        "position = kq_audio.sound_get_position_ms(sound, channel)\n"
        "if not done and position > 100:\n"
        "    done = True\n"
        "    playing = kq_audio.sound_is_playing(sound, channel)\n"
        "    kq_audio.sound_spectrum_read(sound, channel)\n"
        "    count = kq_audio.sound_spectrum_get_num_values(sound, channel)\n"
        "    values = [kq_audio.sound_spectrum_get_value(sound, channel, i) for i in range(count)]\n"
        "    peak = values.index(max(values)) if values else -1\n"
        "    kq_utils.trace('sound: %d ms, playing %d, at %d ms, %d values, peak at %d'\n"
        "                   % (length, playing, position, count, peak))\n"
        "    kq_app.stop_demo()\n";
    return PythonScript("init", "INIT", init) + PythonScript("frame", "FRAME", frame);
}

const MediaScripts SOUND_LANGUAGES[] = {
    {"Lua", &LuaSoundScripts},
    {"Python", &PythonSoundScripts},
};

TEST(ZorvaneProgramMediaDeathTest, ScriptsPlayAWavFileThroughTheAudioPluginAndReadItBack)
{
    const std::string wav = SineWav();
    ASSERT_NE(wav, "");
    for (const MediaScripts& language : SOUND_LANGUAGES) {
        SCOPED_TRACE(language.language);
        AppFolder folder;
        const std::string scene = folder.write(
            "scene.xml", Scene(apptest::HookedWindow("Sound") + language.scripts(wav)));
        EXPECT_EXIT(apptest::RunSceneWithTheFrameHook(folder, scene, {}),
                    ::testing::ExitedWithCode(0), "");
        const std::string log = folder.log();
        EXPECT_NE(log.find("[FMOD] initialization ok."), std::string::npos) << log;
        EXPECT_EQ(log.find("error"), std::string::npos) << log;
        std::smatch read;
        ASSERT_TRUE(std::regex_search(
            log, read,
            std::regex("sound: (\\d+) ms, playing (\\d), at (\\d+) ms, (\\d+) values, peak at (-?\\d+)")))
            << log;
        EXPECT_EQ(read[1], "1000");
        EXPECT_EQ(read[2], "1");
        EXPECT_GT(std::stoi(read[3]), 100);
        EXPECT_LT(std::stoi(read[3]), 1000);
        EXPECT_EQ(read[4], "128");
        EXPECT_EQ(std::stoi(read[5]), SINE_BIN);
    }
}

}  // namespace program_media_test
