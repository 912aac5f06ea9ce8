// The device functions over plug-ins outside the system (artifact scanner, LED lighting,
// SQLite3, Spout, ImageMagick, OpenVR) and the Leap Motion functions: what each answers with
// an empty slot, which is how a real run finds them, that the loaded fakes are what the
// lookups hand out, and what the first families hand their fakes and answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "host/capi/capi_as.h"
#include "host/capi/capi_asus_aura.h"
#include "host/capi/capi_imagemagick.h"
#include "host/capi/capi_leap.h"
#include "host/capi/capi_logiled.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_render_target.h"
#include "host/capi/capi_rpi.h"
#include "host/capi/capi_sqlite3.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_utils_spout.h"
#include "host/capi/capi_vr.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_leap_motion.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_outside_devices_test {

namespace {

using capitest::PluginCore;
using qoz::Core3D;

// 77 fits into an unsigned char and is exact in float and double, so one constant can fill outputs
// of every type here and be compared with == without rounding.
constexpr int CANARY = 77;
constexpr char CANARY_TEXT = 'x';

// Outputs set to values no function writes, so a test sees whatever was written.
struct Outputs {
    Outputs()
    {
        // Leaves room for the terminator, so text is a C string of exactly 127 fillers.
        memset(text, CANARY_TEXT, sizeof(text) - 1);
        text[sizeof(text) - 1] = '\0';
    }
    int i[2] = {CANARY, CANARY};
    unsigned u[2] = {CANARY, CANARY};
    size_t count = CANARY;
    double real = CANARY;
    unsigned char byte = CANARY;
    // Three rows of three floats: a function that fills a vector gets a whole row, and one with
    // separate outputs gets pointers to single elements.
    float f[3][3] = {{CANARY, CANARY, CANARY}, {CANARY, CANARY, CANARY}, {CANARY, CANARY, CANARY}};
    char text[128];

    // True while no output has changed. The text is compared up to its first NUL, so a written
    // shorter string, even an empty one, makes it false.
    bool untouched() const
    {
        for (const auto& row : f)
            for (float v : row)
                if (v != CANARY)
                    return false;
        // The casts give both sides the same unsigned type, which avoids comparing signed with
        // unsigned values.
        return i[0] == CANARY && i[1] == CANARY && u[0] == unsigned(CANARY) &&
               u[1] == unsigned(CANARY) && count == size_t(CANARY) && real == CANARY && byte == CANARY &&
               text == std::string(127, CANARY_TEXT);
    }
};

// One row of the table below. As in a real call the outputs are passed as pointers, here into the
// Outputs handed to run, so the caller can check them afterwards.
struct Call {
    const char* name;
    // The answer expected while the slot is empty. It is kept per row because it is not the same
    // everywhere: mostly 0, but -1 for the Leap Motion counts and 1 for most of the database
    // functions.
    int absent;
    std::function<int(Outputs&)> run;
};

// Three different channel values, so that a swapped order shows when the record reaching the
// plug-in is checked.
const unsigned char RGB[3] = {255, 128, 0};

// Every function of these families, with outputs given and a window and ids that would do.
const std::vector<Call> EVERY_FUNCTION = {
    // Leap Motion: the counts tell a missing plug-in by -1.
    {"leapmotion_is_connected", 0, [](Outputs&) { return qoz_leapmotion_is_connected(); }},
    {"leapmotion_update", 0, [](Outputs&) { return qoz_leapmotion_update(); }},
    {"leapmotion_get_num_devices", -1, [](Outputs&) { return qoz_leapmotion_get_num_devices(); }},
    {"leapmotion_get_device_name", 0,
     [](Outputs& o) { return qoz_leapmotion_get_device_name(0, o.text); }},
    {"leapmotion_get_num_hands", -1, [](Outputs&) { return qoz_leapmotion_get_num_hands(); }},
    {"leapmotion_get_num_fingers", -1, [](Outputs&) { return qoz_leapmotion_get_num_fingers(0); }},
    {"leapmotion_get_hand_palm_position", 0,
     [](Outputs& o) { return qoz_leapmotion_get_hand_palm_position(0, o.f[0]); }},
    {"leapmotion_get_hand_palm_normal", 0,
     [](Outputs& o) { return qoz_leapmotion_get_hand_palm_normal(0, o.f[0]); }},
    {"leapmotion_get_hand_palm_angles", 0,
     [](Outputs& o) {
         // The angles have an output pointer each, unlike the palm position and normal, which take
         // the row as a whole.
         return qoz_leapmotion_get_hand_palm_angles(0, &o.f[0][0], &o.f[0][1], &o.f[0][2]);
     }},
    {"leapmotion_get_finger_bone_position", 0,
     [](Outputs& o) { return qoz_leapmotion_get_finger_bone_position(0, 0, 0, o.f[0], o.f[1]); }},
    {"leapmotion_get_finger_bone_direction", 0,
     [](Outputs& o) { return qoz_leapmotion_get_finger_bone_direction(0, 0, 0, o.f[0]); }},
    // Artifact scanner.
    {"as_create", 0, [](Outputs& o) { return qoz_as_create(0, &o.i[0]); }},
    {"as_set_render_target", 0, [](Outputs&) { return qoz_as_set_render_target(0, 1, 1); }},
    {"as_scan", 0, [](Outputs& o) { return qoz_as_scan(0, 1, 1, &o.u[0]); }},
    {"as_scan_threaded", 0, [](Outputs& o) { return qoz_as_scan_threaded(0, 1, 1, &o.u[0]); }},
    {"as_reset", 0, [](Outputs&) { return qoz_as_reset(0, 1); }},
    {"as_cleanup", 0, [](Outputs&) { return qoz_as_cleanup(0, 1); }},
    // Asus Aura.
    {"asus_aura_get_num_mb_light_ctrl", 0,
     [](Outputs& o) { return qoz_asus_aura_get_num_mb_light_ctrl(&o.count); }},
    {"asus_aura_get_mb_light_ctrl_num_leds", 0,
     [](Outputs& o) { return qoz_asus_aura_get_mb_light_ctrl_num_leds(0, &o.count); }},
    {"asus_aura_set_mb_mode", 0, [](Outputs&) { return qoz_asus_aura_set_mb_mode(0, 1); }},
    {"asus_aura_set_mb_led_color", 0,
     [](Outputs&) { return qoz_asus_aura_set_mb_led_color(0, 0, RGB); }},
    {"asus_aura_get_num_gpu_light_ctrl", 0,
     [](Outputs& o) { return qoz_asus_aura_get_num_gpu_light_ctrl(&o.count); }},
    {"asus_aura_get_gpu_light_ctrl_num_leds", 0,
     [](Outputs& o) { return qoz_asus_aura_get_gpu_light_ctrl_num_leds(0, &o.count); }},
    {"asus_aura_set_gpu_mode", 0, [](Outputs&) { return qoz_asus_aura_set_gpu_mode(0, 1); }},
    {"asus_aura_set_gpu_led_color", 0,
     [](Outputs&) { return qoz_asus_aura_set_gpu_led_color(0, 0, RGB); }},
    // Logitech LED.
    {"logitech_set_target", 0, [](Outputs&) { return qoz_logitech_led_sdk_set_target("all"); }},
    {"logitech_set_lighting", 0, [](Outputs&) { return qoz_logitech_led_sdk_set_lighting(1, 2, 3); }},
    {"logitech_set_key_lighting", 0,
     [](Outputs&) { return qoz_logitech_led_sdk_set_key_lighting(4, 1, 2, 3); }},
    {"logitech_set_pulse_lighting", 0,
     [](Outputs&) { return qoz_logitech_led_sdk_set_pulse_lighting(1, 2, 3, 4, 5); }},
    {"logitech_set_flash_lighting", 0,
     [](Outputs&) { return qoz_logitech_led_sdk_set_flash_lighting(1, 2, 3, 4, 5); }},
    {"logitech_stop_effects", 0, [](Outputs&) { return qoz_logitech_led_sdk_stop_effects(); }},
    // SQLite3: the database functions answer SQLite's error code 1.
    {"sqlite3_db_open", 1, [](Outputs& o) { return qoz_sqlite3_db_open("a.db", &o.i[0]); }},
    {"sqlite3_db_close", 1, [](Outputs&) { return qoz_sqlite3_db_close(1); }},
    {"sqlite3_db_exec", 1, [](Outputs&) { return qoz_sqlite3_db_exec(1, "select 1"); }},
    {"sqlite3_db_prepare", 1, [](Outputs&) { return qoz_sqlite3_db_prepare(1, "select 1"); }},
    {"sqlite3_db_finalize", 1, [](Outputs&) { return qoz_sqlite3_db_finalize(1); }},
    {"sqlite3_db_get_column_count", 1,
     [](Outputs& o) { return qoz_sqlite3_db_get_column_count(1, &o.i[0]); }},
    {"sqlite3_db_get_column_type", 0, [](Outputs&) { return qoz_sqlite3_db_get_column_type(1, 0); }},
    {"sqlite3_db_step", 1, [](Outputs&) { return qoz_sqlite3_db_step(1); }},
    {"sqlite3_db_column_get_text", 0,
     [](Outputs& o) { return qoz_sqlite3_db_column_get_text(1, 0, o.text, 127); }},
    {"sqlite3_db_column_get_int", 0,
     [](Outputs& o) { return qoz_sqlite3_db_column_get_int(1, 0, &o.i[0]); }},
    {"sqlite3_db_column_get_double", 0,
     [](Outputs& o) { return qoz_sqlite3_db_column_get_double(1, 0, &o.real); }},
    // Spout.
    {"spout_create_sender", 0,
     [](Outputs& o) { return qoz_utils_spout_create_sender(0, "s", 1, &o.i[0]); }},
    {"spout_kill_sender", 0, [](Outputs&) { return qoz_utils_spout_kill_sender(0, 1); }},
    {"spout_send_texture", 0, [](Outputs&) { return qoz_utils_spout_send_texture(0, 1, 1); }},
    {"spout_send_texture_rt", 0,
     [](Outputs&) { return qoz_utils_spout_send_texture_rt(0, 1, 1, 0, 2, 3); }},
    {"spout_register_directshow_filter", 0,
     [](Outputs&) { return qoz_utils_spout_register_directshow_filter(true); }},
    // ImageMagick: a file function, the creator and texture functions of each argument shape.
    {"imagemagick_file_ping", 0,
     [](Outputs& o) { return qoz_imagemagick_file_ping("a.png", &o.count, &o.count, o.text); }},
    {"imagemagick_file_blur", 0,
     [](Outputs&) { return qoz_imagemagick_file_blur("a.png", "b.png", 1, 2); }},
    {"imagemagick_texture_create_from_file", 0,
     [](Outputs& o) {
         // A creator like this could leave a texture node behind even when it answers 0. The test
         // that runs this table therefore compares the number of texture nodes as well as the
         // outputs.
         return qoz_imagemagick_texture_create_from_file(0, &o.i[0], "a.png", 1, true, false, true);
     }},
    {"imagemagick_texture_read", 0,
     [](Outputs&) { return qoz_imagemagick_texture_read(0, 1, "a.png", 1); }},
    {"imagemagick_texture_cleanup", 0, [](Outputs&) { return qoz_imagemagick_texture_cleanup(0, 1); }},
    {"imagemagick_texture_blur", 0, [](Outputs&) { return qoz_imagemagick_texture_blur(0, 1, 1, 2); }},
    // Raspberry Pi: no board on this platform, its readers write nothing (three texts of 32
    // bytes for the board information).
    {"rpi_gpio_get_board_info", 0,
     [](Outputs& o) { return qoz_rpi_gpio_get_board_info(o.text, o.text + 32, o.text + 64, &o.i[0]); }},
    {"rpi_gpio_digital_read", 0, [](Outputs& o) { return qoz_rpi_gpio_digital_read(17, &o.i[0]); }},
    {"rpi_gpio_analog_read", 0, [](Outputs& o) { return qoz_rpi_gpio_analog_read(4, &o.i[0]); }},
    {"rpi_gpio_get_alt", 0, [](Outputs& o) { return qoz_rpi_gpio_get_alt(17, &o.i[0]); }},
    {"rpi_gpio_wpi_pin_to_gpio", 0,
     [](Outputs& o) { return qoz_rpi_gpio_wpi_pin_to_gpio(0, &o.i[0]); }},
    {"rpi_gpio_phys_pin_to_gpio", 0,
     [](Outputs& o) { return qoz_rpi_gpio_phys_pin_to_gpio(11, &o.i[0]); }},
    {"rpi_gpio_init", 0, [](Outputs&) { return qoz_rpi_gpio_init(1); }},
    {"rpi_gpio_digital_write", 0, [](Outputs&) { return qoz_rpi_gpio_digital_write(17, 1); }},
    {"rpi_rgbmatrix_init", 0, [](Outputs&) { return qoz_rpi_rgbmatrix_init(32, 1); }},
    {"rpi_rgbmatrix_init_v2", 0,
     [](Outputs&) { return qoz_rpi_rgbmatrix_init_v2(32, 2, 1, "adafruit-hat"); }},
    {"rpi_rgbmatrix_get_num_pixels", 0,
     [](Outputs& o) { return qoz_rpi_rgbmatrix_get_num_pixels(&o.i[0], &o.i[1]); }},
    {"rpi_rgbmatrix_get_pwmbits", 0,
     [](Outputs& o) { return qoz_rpi_rgbmatrix_get_pwmbits(&o.byte); }},
    {"rpi_rgbmatrix_get_luminance_correct", 0,
     [](Outputs& o) { return qoz_rpi_rgbmatrix_get_luminance_correct(&o.i[0]); }},
    {"rpi_rgbmatrix_fill_u8", 0, [](Outputs&) { return qoz_rpi_rgbmatrix_fill_u8(1, 2, 3); }},
    {"rpi_rgbmatrix_terminate", 0, [](Outputs&) { return qoz_rpi_rgbmatrix_terminate(); }},
    // OpenVR.
    {"openvr_is_initialized", 0, [](Outputs&) { return qoz_openvr_is_initialized(); }},
    {"openvr_get_recommended_render_target_size", 0,
     [](Outputs& o) { return qoz_openvr_get_recommended_render_target_size(0, &o.u[0], &o.u[1]); }},
    {"openvr_compose", 0, [](Outputs&) { return qoz_openvr_compose(0, 1, 2); }},
    {"openvr_get_num_controllers", 0, [](Outputs& o) { return qoz_openvr_get_num_controllers(&o.count); }},
    {"openvr_update_controllers_state", 0, [](Outputs&) { return qoz_openvr_update_controllers_state(); }},
    {"openvr_get_controller_button_state", 0,
     [](Outputs& o) { return qoz_openvr_get_controller_button_state(0, &o.i[0], &o.i[1]); }},
    {"openvr_draw_controllers", 0, [](Outputs&) { return qoz_openvr_draw_controllers(0, 1); }},
    {"openvr_update_controller_transform", 0,
     [](Outputs&) { return qoz_openvr_update_controller_transform(0, 0, 1, 2); }},
    {"openvr_update_cameras", 0, [](Outputs&) { return qoz_openvr_update_cameras(0, 1, 2); }},
    {"openvr_update_cameras_v2", 0, [](Outputs&) { return qoz_openvr_update_cameras_v2(0, 1, 2, 3); }},
};

// Fixture for all tests here. Most follow one pattern: load a fake into its slot, set its on_
// handlers to choose what it answers, call the C functions, then compare their answers and outputs
// with the calls the fake recorded. A handler left unset gives the fake's default answer.
class OutsideDevices : public PluginCore {};

}  // namespace

// Runs the whole table without loading anything. Each row gets fresh outputs, so a write is
// reported under the name of the function that made it.
TEST_F(OutsideDevices, WithEmptySlotsEveryFunctionGivesItsAnswerAndWritesNothing)
{
    // Taken once before the loop and compared once after it: a texture node added by any of the
    // calls makes the counts differ.
    const size_t nodes_before = store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    for (const Call& call : EVERY_FUNCTION) {
        Outputs outputs;
        EXPECT_EQ(call.run(outputs), call.absent) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE), nodes_before);
}

// Takes each plug-in through the same round: nothing handed out, loaded, handed out, unloaded,
// nothing handed out. A round ends with its unload, so no fake is left for the next one.
TEST_F(OutsideDevices, ALoadedFakeIsWhatTheLookupsHandOutAndAnUnloadedOneIsGone)
{
    struct Case {
        const char* library;
        // Reads the core's slot as the base Plugin. A plain function pointer is enough because the
        // lambdas capture nothing and get the core as an argument.
        vyk::Plugin* (*slot)(Core3D&);
        // The lookups return different interface types, so void* brings them to one. It is
        // compared with dynamic_cast<void*>, the address of the complete object, and so matches
        // only if the interface starts at that same address. A fake with another polymorphic base
        // placed first could fail here although the lookup is right.
        std::function<void*()> lookup;
    };
    const std::vector<Case> cases = {
        {"plugin_slot_leapmotion", [](Core3D& c) { return c.get_plugin_leap_motion(); },
         [] { return static_cast<void*>(qoz::capi::leap_motion_plugin()); }},
        {"plugin_slot_as", [](Core3D& c) { return c.get_plugin_as(); },
         [] { return static_cast<void*>(qoz::capi::artifact_scanner_plugin()); }},
        {"plugin_slot_asus_aura", [](Core3D& c) { return c.get_plugin_asus_aura(); },
         [] { return static_cast<void*>(qoz::capi::asus_aura_plugin()); }},
        {"plugin_slot_logiled", [](Core3D& c) { return c.get_plugin_logitech_led_sdk(); },
         [] { return static_cast<void*>(qoz::capi::logitech_led_plugin()); }},
        {"plugin_slot_sqlite3", [](Core3D& c) { return c.get_plugin_sqlite3(); },
         [] { return static_cast<void*>(qoz::capi::sqlite3_plugin()); }},
        {"plugin_slot_spout", [](Core3D& c) { return c.get_plugin_spout(); },
         [] { return static_cast<void*>(qoz::capi::spout_plugin()); }},
        {"plugin_slot_imagemagick", [](Core3D& c) { return c.get_plugin_imagemagick(); },
         [] { return static_cast<void*>(qoz::capi::image_magick_plugin()); }},
        {"plugin_slot_openvr", [](Core3D& c) { return c.get_plugin_openvr(); },
         [] { return static_cast<void*>(qoz::capi::openvr_plugin()); }},
    };
    for (const Case& c : cases) {
        // Checked before loading, so that the match further down is known to come from this
        // library.
        EXPECT_EQ(c.lookup(), nullptr) << c.library;
        const int id = load(c.library);
        ASSERT_GT(id, 0) << c.library;
        // Must be read after the load, as the slot is empty until then, and must not be used after
        // the unload below.
        vyk::Plugin* slot = c.slot(*core);
        ASSERT_NE(slot, nullptr) << c.library;
        // The lookup hands out the plug-in in the slot, as the interface its functions call.
        EXPECT_EQ(c.lookup(), dynamic_cast<void*>(slot)) << c.library;
        EXPECT_GE(kernel()->unload_plugin(id), 0) << c.library;
        EXPECT_EQ(c.lookup(), nullptr) << c.library;
    }
}

// Checks which ids let a call through to the scanner, and what is recorded, answered and written
// when one does or does not.
TEST_F(OutsideDevices, TheScannerWorksOnlyUnderItsOwnIdAndAKnownWindow)
{
    // The slot is passed as a function, not as a value, because it is still empty at this point
    // and is filled by loading the library.
    auto* fake = load_fake<vyk::RecordingArtifactScanner>(
        "plugin_slot_as", [this] { return core->get_plugin_as(); });
    ASSERT_NE(fake, nullptr);
    // 5 differs from the canary 77 and from the answers 0 and 1, so a result of 5 can only be the
    // fake's scan result.
    fake->on_get_scan_result = [] { return 5; };
    int scanner = 0;
    ASSERT_EQ(qoz_as_create(12345, &scanner), 1);
    // The id written by create is the plug-in's own. The cases below depend on it: with scanner +
    // 1 nothing reaches the fake.
    EXPECT_EQ(scanner, fake->getid());
    // Built with the same helper type the recorders use for their arguments, so the expected texts
    // match a recorded renderer. It belongs to the window that the calls address as 0.
    const std::string renderer = vyk::RecordingRendererBase::arg_text(win->get_renderer());

    // One call with all its effects: the answer, the exact list of recorded calls in order, and
    // the value left in result, which is 77 when nothing was written.
    struct Case {
        const char* name;
        std::function<int(unsigned* result)> run;
        int answer;
        std::vector<std::string> calls;
        unsigned result;
    };
    // The integer flag reaches the scanner as a bool: 2 is recorded as true, 0 as false. A scan
    // asks for the result only if there is somewhere to write it, so a null result leaves a single
    // recorded call. An unknown render target is not refused: the scanner gets null and the answer
    // is 1.
    const std::vector<Case> cases = {
        {"scan", [&](unsigned* r) { return qoz_as_scan(0, scanner, 2, r); }, 1,
         {"scan(" + renderer + ", true)", "get_scan_result()"}, 5},
        {"scan_threaded", [&](unsigned* r) { return qoz_as_scan_threaded(0, scanner, 0, r); }, 1,
         {"scan_threaded(" + renderer + ", false)", "get_scan_result()"}, 5},
        {"another scanner id", [&](unsigned* r) { return qoz_as_scan(0, scanner + 1, 1, r); }, 0,
         {}, unsigned(CANARY)},
        {"an unknown window", [&](unsigned* r) { return qoz_as_scan(999, scanner, 1, r); }, 0, {},
         unsigned(CANARY)},
        {"a null result", [&](unsigned*) { return qoz_as_scan(0, scanner, 1, nullptr); }, 1,
         {"scan(" + renderer + ", true)"}, unsigned(CANARY)},
        {"an unknown render target",
         [&](unsigned*) { return qoz_as_set_render_target(0, scanner, 4242); }, 1,
         {"set_render_target(null)"}, unsigned(CANARY)},
        {"reset", [&](unsigned*) { return qoz_as_reset(0, scanner); }, 1, {"reset()"},
         unsigned(CANARY)},
        {"cleanup", [&](unsigned*) { return qoz_as_cleanup(0, scanner); }, 1,
         {"cleanup(" + renderer + ")"}, unsigned(CANARY)},
    };
    for (const Case& c : cases) {
        // The recorded list grows with each call, so without clearing it a case would also see the
        // calls of the cases before it.
        fake->clear_calls();
        unsigned result = CANARY;
        EXPECT_EQ(c.run(&result), c.answer) << c.name;
        EXPECT_EQ(fake->call_texts(), c.calls) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(OutsideDevices, TheAuraGetsItsColourAsARecordAndANullArrayReachesNothing)
{
    auto* fake = load_fake<vyk::RecordingAsusAuraSdk>(
        "plugin_slot_asus_aura", [this] { return core->get_plugin_asus_aura(); });
    ASSERT_NE(fake, nullptr);
    // The handler below writes to this through a reference, so it has to outlive the calls made
    // through the fake in this test.
    AsusAuraColor seen{};
    // Copies the record instead of keeping the pointer, which need not be valid once the call
    // returns. Answering false makes the expected 1 meaningful, since it cannot have come from the
    // plug-in.
    auto keep = [&seen](size_t, size_t, const AsusAuraColor* color) {
        seen = *color;
        return false;
    };
    fake->on_set_mb_led_color = keep;
    fake->on_set_gpu_led_color = keep;
    fake->on_get_num_gpu_light_ctrl = [] { return size_t(3); };
    // The answer depends on the argument, which proves that the controller index arrives:
    // controller 4 gives 4 + 10 = 14.
    fake->on_get_mb_light_ctrl_num_leds = [](size_t controller) { return controller + 10; };

    // Here the number of recorded calls is enough: 1 when the request reached the plug-in, 0 when
    // a null pointer stopped it first. count stays 77 unless it was written.
    struct Case {
        const char* name;
        std::function<int(size_t* count)> run;
        int answer;
        size_t calls;
        size_t count;
    };
    const std::vector<Case> cases = {
        // The plug-in's answer is not passed on: it reached the plug-in.
        {"mb colour", [](size_t*) { return qoz_asus_aura_set_mb_led_color(1, 2, RGB); }, 1, 1,
         size_t(CANARY)},
        {"gpu colour", [](size_t*) { return qoz_asus_aura_set_gpu_led_color(1, 2, RGB); }, 1, 1,
         size_t(CANARY)},
        {"null mb colour", [](size_t*) { return qoz_asus_aura_set_mb_led_color(1, 2, nullptr); },
         0, 0, size_t(CANARY)},
        {"null gpu colour",
         [](size_t*) { return qoz_asus_aura_set_gpu_led_color(1, 2, nullptr); }, 0, 0,
         size_t(CANARY)},
        {"gpu controllers", [](size_t* n) { return qoz_asus_aura_get_num_gpu_light_ctrl(n); }, 1, 1,
         3},
        {"mb leds", [](size_t* n) { return qoz_asus_aura_get_mb_light_ctrl_num_leds(4, n); }, 1, 1,
         14},
        {"null count", [](size_t*) { return qoz_asus_aura_get_num_mb_light_ctrl(nullptr); }, 0, 0,
         size_t(CANARY)},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        seen = AsusAuraColor{};
        size_t count = CANARY;
        EXPECT_EQ(c.run(&count), c.answer) << c.name;
        EXPECT_EQ(fake->calls().size(), c.calls) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
    // The loop resets seen before each case and its last case sets no colour, so the colour has to
    // be sent once more before the channels can be checked.
    qoz_asus_aura_set_mb_led_color(1, 2, RGB);
    EXPECT_EQ(seen.r, 255);
    EXPECT_EQ(seen.g, 128);
    EXPECT_EQ(seen.b, 0);
}

// In contrast to the Aura functions, the answer here is the plug-in's own, turned into 1 or 0.
TEST_F(OutsideDevices, LedCallsPassTheirArgumentsAndTheAnswerAsOneOrZero)
{
    auto* fake = load_fake<vyk::RecordingLogitechLedSdk>(
        "plugin_slot_logiled", [this] { return core->get_plugin_logitech_led_sdk(); });
    ASSERT_NE(fake, nullptr);
    // Key lighting alone gets a handler that agrees. Pulse lighting and the target fall back to
    // the fake's default, which comes out as 0.
    fake->on_set_key_lighting = [](int, int, int, int) { return true; };
    EXPECT_EQ(qoz_logitech_led_sdk_set_key_lighting(7, 1, 2, 3), 1);
    EXPECT_EQ(qoz_logitech_led_sdk_set_pulse_lighting(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(qoz_logitech_led_sdk_set_target("keyboard"), 0);
    // The list is compared as a whole, so it checks the arguments and their order as well as that
    // each C call made exactly one plug-in call.
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"set_key_lighting(7, 1, 2, 3)",
                                        "set_pulse_lighting(1, 2, 3, 4, 5)",
                                        "set_target(\"keyboard\")"}));
}

// Two conventions meet here. Open and the column count answer 0 on success and 1 without an
// output, while the column readers answer 1 on success and 0 on failure.
TEST_F(OutsideDevices, DatabaseCallsPassCodesOnAndCheckTheirOutputsFirst)
{
    auto* fake = load_fake<vyk::RecordingSQLite3>(
        "plugin_slot_sqlite3", [this] { return core->get_plugin_sqlite3(); });
    ASSERT_NE(fake, nullptr);
    // Stands for a successful open: it writes the id 9 and returns 0, and both have to reach the
    // caller unchanged.
    fake->on_db_open = [](const char*, int* db) {
        *db = 9;
        return 0;
    };
    // 100 is neither 0 nor 1, so seeing it again shows that step hands the code on without turning
    // it into a yes or no.
    fake->on_db_step = [](int) { return 100; };
    fake->on_db_get_column_count = [](int) { return 4; };
    // Doubling the column proves that the index arrives: column 3 has to come back as 6.
    fake->on_db_column_get_int = [](int, int column, int* value) {
        *value = column * 2;
        return true;
    };

    struct Case {
        const char* name;
        std::function<int(Outputs&)> run;
        int answer;
        size_t calls;
        // What i[0] holds after the call: the value the fake supplied, or 77 if the call wrote no
        // number.
        int written;
    };
    // Null outputs are caught before the plug-in is asked, hence 0 calls in those rows. The
    // refused text differs: its buffer is given, so the fake is called once and its refusal gives
    // the 0.
    const std::vector<Case> cases = {
        {"open", [](Outputs& o) { return qoz_sqlite3_db_open("a.db", &o.i[0]); }, 0, 1, 9},
        {"open without an id", [](Outputs&) { return qoz_sqlite3_db_open("a.db", nullptr); }, 1, 0,
         CANARY},
        {"step passes the code on", [](Outputs&) { return qoz_sqlite3_db_step(9); }, 100, 1, CANARY},
        // Kept: 0 after writing the count, 1 when there is nowhere to write it.
        {"column count", [](Outputs& o) { return qoz_sqlite3_db_get_column_count(9, &o.i[0]); }, 0,
         1, 4},
        {"column count without a count",
         [](Outputs&) { return qoz_sqlite3_db_get_column_count(9, nullptr); }, 1, 0, CANARY},
        {"column int", [](Outputs& o) { return qoz_sqlite3_db_column_get_int(9, 3, &o.i[0]); }, 1,
         1, 6},
        {"column int without a value",
         [](Outputs&) { return qoz_sqlite3_db_column_get_int(9, 3, nullptr); }, 0, 0, CANARY},
        {"column text without a buffer",
         [](Outputs&) { return qoz_sqlite3_db_column_get_text(9, 0, nullptr, 1023); }, 0, 0, CANARY},
        {"a refused column text",
         [](Outputs& o) { return qoz_sqlite3_db_column_get_text(9, 0, o.text, 127); }, 0, 1, CANARY},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        // New outputs for each case, so a number written by one row cannot satisfy the next.
        Outputs outputs;
        EXPECT_EQ(c.run(outputs), c.answer) << c.name;
        EXPECT_EQ(fake->calls().size(), c.calls) << c.name;
        EXPECT_EQ(outputs.i[0], c.written) << c.name;
    }
}

TEST_F(OutsideDevices, SpoutSendersTakeTheTextureSizeAndTheRenderTargetsColourTexture)
{
    auto* fake = load_fake<vyk::RecordingSpout>(
        "plugin_slot_spout", [this] { return core->get_plugin_spout(); });
    ASSERT_NE(fake, nullptr);
    int texture = 0;
    // A real texture is needed, because its size of 16 by 8 is what the sender must be created
    // with; the C call itself is given no size.
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 16, 8, 1, false), 1);
    // Captured by reference below, so changing it later changes what the fake answers without
    // setting a new handler.
    int sender_answer = 3;
    fake->on_create_sender = [&](const char*, int, int) { return sender_answer; };
    fake->on_send_texture = [](int, vyk::Texture*) { return true; };

    int sender = CANARY;
    EXPECT_EQ(qoz_utils_spout_create_sender(0, "out", texture, &sender), 1);
    EXPECT_EQ(sender, 3);
    // A sender id of 0 counts as failure, so the C function answers 0. The id is written all the
    // same, replacing the 3 from the call before.
    sender_answer = 0;
    EXPECT_EQ(qoz_utils_spout_create_sender(0, "out", texture, &sender), 0);
    EXPECT_EQ(sender, 0);
    // Width comes before height, and both calls are recorded: the second one failed in the
    // plug-in, not ahead of it.
    EXPECT_EQ(fake->call_texts(),
              (std::vector<std::string>{"create_sender(\"out\", 16, 8)",
                                        "create_sender(\"out\", 16, 8)"}));

    fake->clear_calls();
    // Back to the canary, since sender now holds 0 and a wrongly written 0 would go unnoticed.
    sender = CANARY;
    // From here on each call has one thing missing: the name, the texture, the render target or
    // the window. All must answer 0 without reaching the plug-in or writing an id.
    EXPECT_EQ(qoz_utils_spout_create_sender(0, nullptr, texture, &sender), 0);
    EXPECT_EQ(qoz_utils_spout_create_sender(0, "out", 4242, &sender), 0);
    EXPECT_EQ(qoz_utils_spout_send_texture(0, 3, 4242), 0);
    EXPECT_EQ(qoz_utils_spout_send_texture_rt(0, 3, 4242, 0, 1, 2), 0);
    EXPECT_EQ(qoz_utils_spout_send_texture_rt(999, 3, 1, 0, 1, 2), 0);
    EXPECT_EQ(sender, CANARY);
    EXPECT_TRUE(fake->calls().empty());

    // The same call as the refused one above but with a known texture, so that refusal was due to
    // the texture id. The list was empty before, so a count of 1 is this call.
    EXPECT_EQ(qoz_utils_spout_send_texture(0, 3, texture), 1);
    ASSERT_EQ(fake->count("send_texture"), 1u);
}

// Goes through the core rather than a C function: cleaning up a window has to tell a loaded
// scanner, although no scanner was created through the C functions here.
TEST_F(OutsideDevices, AWindowsCleanUpLetsTheScannerCleanUpWithItsRenderer)
{
    auto* fake = load_fake<vyk::RecordingArtifactScanner>(
        "plugin_slot_as", [this] { return core->get_plugin_as(); });
    ASSERT_NE(fake, nullptr);
    // The text is made before the clean-up, so that the window's renderer need not be asked for
    // afterwards.
    const std::string renderer = vyk::RecordingRendererBase::arg_text(win->get_renderer());
    EXPECT_TRUE(core->cleanup_window3d(win));
    // Exactly one call is expected: a second clean-up, or one with another renderer, would fail
    // the comparison.
    EXPECT_EQ(fake->call_texts(), (std::vector<std::string>{"cleanup(" + renderer + ")"}));
}

}  // namespace capi_outside_devices_test
