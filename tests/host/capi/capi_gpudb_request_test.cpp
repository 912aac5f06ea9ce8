// What a GPU database submission sends: the body of a record with its defaults, the value
// filters and their bounds, the scrambled score, the per-adapter and OpenCL fields, and the
// bounds of the extension lists and of the body itself.
#include "host/capi/capi_gpudb_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "tests/support/recording_gpu_monitor.h"
#include "tests/support/recording_opencl.h"

namespace capi_gpudb_request_test {

namespace {

// The monitor's texts and extension names as a test sets them.
class DescribedMonitor : public vyk::RecordingGpuMonitor {
public:
    // Each text starts empty, which the value filter turns into NULL, so a test sets just the
    // texts it goes on to look for in the body.
    const char* cpu_name = "";
    const char* os_name = "";
    const char* gl_renderer = "";
    const char* gl_version = "";
    // The count and the names are both read from this list, so they agree however many names a
    // test adds.
    std::vector<std::string> extensions;

    const char* get_cpu_name() override { return cpu_name; }
    const char* get_os_name() override { return os_name; }
    const char* opengl_get_renderer() override { return gl_renderer; }
    const char* opengl_get_version() override { return gl_version; }
    size_t opengl_get_num_extensions() override { return extensions.size(); }
    const char* opengl_get_extension(size_t i) override
    {
        // The pointer is the vector's own string, valid until the vector is changed or destroyed;
        // an index past the end gives null instead of reading outside the list.
        return i < extensions.size() ? extensions[i].c_str() : nullptr;
    }
};

// An OpenCL plug-in whose every device lists the same extensions.
class ExtendedOpenCL : public vyk::RecordingOpenCL {
public:
    // One list serves each device of each platform, since the overrides ignore the platform and
    // device indices.
    std::vector<std::string> extensions;

    size_t get_device_num_extensions(unsigned, unsigned) override { return extensions.size(); }
    const char* get_device_extension(unsigned, unsigned, size_t i) override
    {
        return i < extensions.size() ? extensions[i].c_str() : nullptr;
    }
};

// Builds the body, copies it and frees it again, which leaves the record with a null body so the
// same record can be built a second time. The checks are expectations and not assertions: after a
// failed build the caller gets an empty string and its own checks still run.
std::string forge(vyk::GpuMonitor& monitor, qoz::gpuDbData& data,
                  vyk::OpenCLPlugin* opencl = nullptr)
{
    EXPECT_TRUE(qoz::_gpudb_forge_submit_data(&monitor, opencl, &data));
    // The copy has to be taken before the free below, which ends the life of the record's buffer.
    // A null pointer is replaced by an empty text because std::string cannot be built from null.
    std::string body = data.submit_data ? data.submit_data : "";
    EXPECT_TRUE(qoz::_gpudb_free_submit_data(&data));
    EXPECT_EQ(data.submit_data, nullptr);
    return body;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character after the start of the last match, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Runs one value through the filter and returns what was written. The defaults are a limit of 127
// source characters and an output of 255 bytes, terminator included.
std::string filter(const char* source, int max_in = 127, int capacity = 255)
{
    // One byte more than the filter is told about, all set to '#': the extra byte at the end shows
    // a write past the capacity, and the others show where nothing was written.
    std::vector<char> out(static_cast<size_t>(capacity) + 1, '#');
    qoz::filter_submit_data(source, max_in, out.data(), capacity);
    EXPECT_EQ(out[static_cast<size_t>(capacity)], '#') << "written past the capacity";
    // The length is bounded by the capacity, so an output left without a terminator cannot send
    // the read past the buffer.
    return std::string(out.data(), strnlen(out.data(), static_cast<size_t>(capacity)));
}

// The 53 limits sent as a single number, in the order of the body. The comparison with the golden
// body is exact, so changing the order here breaks it just as a missing name does.
const char* const kLimitNames[] = {
    "GL_MAX_SAMPLES", "GL_MAX_VIEWPORT_DIMS", "GL_MAX_COLOR_ATTACHMENTS", "GL_MAX_DRAW_BUFFERS",
    "GL_MAX_TEXTURE_SIZE", "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS",
    "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", "GL_MAX_ARRAY_TEXTURE_LAYERS", "GL_MAX_VERTEX_STREAMS",
    "GL_MAX_GEOMETRY_SHADER_INVOCATIONS", "GL_MAX_PATCH_VERTICES", "GL_MAX_TESS_GEN_LEVEL",
    "GL_MAX_TRANSFORM_FEEDBACK_BUFFERS", "GL_MAX_SUBROUTINES", "GL_MAX_FRAMEBUFFER_WIDTH",
    "GL_MAX_FRAMEBUFFER_HEIGHT", "GL_MAX_FRAMEBUFFER_LAYERS", "GL_MAX_FRAMEBUFFER_SAMPLES",
    "GL_MAX_WIDTH", "GL_MAX_HEIGHT", "GL_MAX_DEPTH", "GL_MAX_LAYERS",
    "GL_MAX_COMBINED_DIMENSIONS", "GL_MAX_VERTEX_ATTRIB_STRIDE", "GL_MAX_UNIFORM_BUFFER_BINDINGS",
    "GL_MAX_UNIFORM_BLOCK_SIZE", "GL_MAX_VERTEX_UNIFORM_BLOCKS", "GL_MAX_FRAGMENT_UNIFORM_BLOCKS",
    "GL_MAX_GEOMETRY_UNIFORM_BLOCKS", "GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS",
    "GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS", "GL_MAX_COMPUTE_UNIFORM_BLOCKS",
    "GL_MAX_COMBINED_UNIFORM_BLOCKS", "GL_MAX_SHADER_STORAGE_BLOCK_SIZE",
    "GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS", "GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS",
    "GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS", "GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS",
    "GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS", "GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS",
    "GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS", "GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS",
    "GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE", "GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS",
    "GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS", "GL_MAX_VERTEX_ATOMIC_COUNTERS",
    "GL_MAX_FRAGMENT_ATOMIC_COUNTERS", "GL_MAX_GEOMETRY_ATOMIC_COUNTERS",
    "GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS", "GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS",
    "GL_MAX_COMPUTE_ATOMIC_COUNTERS", "GL_MAX_CULL_DISTANCES",
    "GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES",
};

}  // namespace

// ---- Body of the defaults ----

TEST(GpuDbBody, DefaultsWithoutGpusOrOpenCLGiveTheGoldenBody)
{
    vyk::RecordingGpuMonitor monitor;
    qoz::gpuDbData data;
    // Text fields without a value read NULL and numbers read 0. With no adapter in the monitor the
    // body still describes one, called NULLGPU, and so num_gpus is 1.
    std::string expected =
        "app_name=NULL&app_vendor=NULL&benchmark_name=NULL&app_signature=0.0.0.0"
        "&cpu_name=NULL&platform=Linux&os=NULL"
        "&bs=6A056A056A056A056A056A056C6A6A6A6A&cs=1104"
        "&num_gpus=1&gpu0_graphics_drivers=Linux%20|%20OpenGL%20"
        "&gpu0_name=NULLGPU&gpu0_vendor_id=0&gpu0_device_id=0&gpu0_subvendor_id=0"
        "&gpu0_subdevice_id=0"
        "&opengl_GL_VENDOR=NULL&opengl_GL_RENDERER=NULL&opengl_GL_VERSION=NULL"
        "&opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_COUNT=0_0_0"
        "&opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_SIZE=0_0_0";
    // The two work group limits above hold three values joined by underscores; the others follow
    // with one value each.
    for (const char* name : kLimitNames)
        expected += std::string("&opengl_caps_") + name + "=0";
    const std::string body = forge(monitor, data);
    EXPECT_EQ(body, expected);
    // 53 single limits and the two work group limits make 55.
    EXPECT_EQ(occurrences(body, "&opengl_caps_"), 55u);
    EXPECT_STREQ(data.platform, "Linux");
    // One query for each limit: the fields with one value go through the same four-integer call as
    // those with three.
    EXPECT_EQ(monitor.count("opengl_get_capability_4i"), 55u);
}

TEST(GpuDbBody, ANullRecordBuildsNothing)
{
    // Both functions refuse a null record with false, and the build does so before it asks the
    // monitor for anything, as the empty call list shows.
    vyk::RecordingGpuMonitor monitor;
    EXPECT_FALSE(qoz::_gpudb_forge_submit_data(&monitor, nullptr, nullptr));
    EXPECT_FALSE(qoz::_gpudb_free_submit_data(nullptr));
    EXPECT_TRUE(monitor.calls.empty());
}

// ---- Filters ----

TEST(GpuDbFilter, KeepsTheValueCharactersAndWritesInnerSpacesAsEscapes)
{
    struct Case {
        const char* source;
        std::string expected;
    };
    // Leading spaces are dropped, while each later space becomes %20, trailing ones included. A
    // dropped character leaves its neighbours alone, so "8-Core + SMT" loses the plus and keeps
    // two escapes in a row. An empty source gives NULL, but one made of spaces alone gives an
    // empty value, since it was not empty when the filter started.
    const std::vector<Case> cases = {
        {"Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz", "Intel(R)%20Core(TM)%20i7-4770%20CPU%20@%203.40GHz"},
        {"   leading", "leading"},
        {"trailing  ", "trailing%20%20"},
        {"AMD Ryzen\xC2\xAE 7, 8-Core + SMT", "AMD%20Ryzen%207%208-Core%20%20SMT"},
        {"a%b&c=d\"e'f", "abcdef"},
        {"Mesa/X.org: llvmpipe|x_y", "Mesa/X.org:%20llvmpipe|x_y"},
        {"", "NULL"},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.source), c.expected) << c.source;

    char out[32];
    // The second filter writes an underscore where the first writes %20. The leading space is
    // dropped here as well, and the trailing one is kept as the last underscore.
    qoz::filter_submit_data_v2(" GL 4.5 Mesa ", 127, out, sizeof out);
    EXPECT_STREQ(out, "GL_4.5_Mesa_");
}

TEST(GpuDbFilter, StopsAtMaxInSourceCharactersAndBeforeWhatPassesTheCapacity)
{
    // Dropped characters count toward max_in.
    EXPECT_EQ(filter("ab,,cdef", 5), "abc");
    // 300 characters would overflow the 255 bytes too, but the source limit of 127 is reached
    // first.
    EXPECT_EQ(filter(std::string(300, 'x').c_str()), std::string(127, 'x'));
    // One letter and 126 spaces would grow to 379 characters: the value stops at the last
    // whole escape that leaves the terminator its byte.
    const std::string spaced = "a" + std::string(126, ' ');
    // With 84 escapes the value is 1 + 84 * 3 = 253 characters long. Another would make it 256,
    // past the 254 that 255 bytes can hold beside the terminator.
    std::string expected = "a";
    for (int i = 0; i < 84; ++i)
        expected += "%20";
    EXPECT_EQ(filter(spaced.c_str()), expected);
    // "ab" and an escape would fill all five bytes and leave none for the terminator. The value
    // ends there, although the letters after the space would have fitted.
    EXPECT_EQ(filter("ab cd", 127, 5), "ab");
    EXPECT_EQ(filter("abcd", 127, 4), "abc");
    EXPECT_EQ(filter("", 127, 3), "NU");
}

TEST(GpuDbFilter, NullSourceOrOutWritesNothing)
{
    // The old text has to survive both calls with a null source, so a null source is told apart
    // from an empty one, which would write NULL.
    char out[8] = "keep";
    qoz::filter_submit_data(nullptr, 127, out, sizeof out);
    EXPECT_STREQ(out, "keep");
    // There is no result to check here; the call has to return without writing through the null
    // pointer.
    qoz::filter_submit_data("text", 127, nullptr, 8);
    qoz::filter_submit_data_v2(nullptr, 127, out, sizeof out);
    EXPECT_STREQ(out, "keep");
}

TEST(GpuDbBody, ScreenNameAnonymousInAnyCaseIsLeftOut)
{
    struct Case {
        const char* name;
        std::string field;  // empty: not sent
    };
    // The whole name has to match: "anonymous2" is sent, while leading spaces do not hide the
    // word. An empty name is left out altogether instead of being sent as NULL like an empty
    // application name. The closing & in the expected fields shows that the value ends there.
    const std::vector<Case> cases = {
        {"anonymous", ""},
        {"AnonYMous", ""},
        {"   anonymous", ""},
        {"anonymous2", "&screen_name=anonymous2&"},
        {"jo doe", "&screen_name=jo%20doe&"},
        {"", ""},
    };
    for (const Case& c : cases) {
        vyk::RecordingGpuMonitor monitor;
        qoz::gpuDbData data;
        // strncpy fills the rest of the field with zeros, so these short names are terminated.
        std::strncpy(data.screen_name, c.name, sizeof data.screen_name - 1);
        const std::string body = forge(monitor, data);
        if (c.field.empty())
            EXPECT_EQ(body.find("screen_name="), std::string::npos) << c.name;
        else
            EXPECT_NE(body.find(c.field), std::string::npos) << c.name;
    }
}

TEST(GpuDbBody, ApplicationAndSystemFieldsAreFilteredAndCut)
{
    DescribedMonitor monitor;
    // The comma, the plus sign and the two bytes of the registered sign are dropped. Two spaces
    // meet where the plus stood, which gives "cores%20%20HT".
    monitor.cpu_name = "Intel(R) Core(TM) i5, 4 cores + HT\xC2\xAE";
    monitor.os_name = "Linux 6.1.0 bookworm 64-bit";
    qoz::gpuDbData data;
    std::strcpy(data.app_name, "Zorvane Lab");
    // Both characters that separate fields and values in the body are taken out of the vendor, so
    // "Q&A=1" is sent as QA1 and cannot start a field of its own.
    std::strcpy(data.app_vendor, "Q&A=1");
    // 63 letters and the terminator take 64 bytes; the value has to arrive without losing its last
    // letter.
    const std::string long_benchmark(63, 'b');
    std::strcpy(data.benchmark_name, long_benchmark.c_str());
    data.app_version[0] = 1;
    // The parts of the version are signed, and a negative one keeps its minus sign between the
    // dots.
    data.app_version[1] = -2;
    data.app_version[2] = 3;
    data.app_version[3] = 4;
    std::strcpy(data.platform, "Debian 12");
    const std::string body = forge(monitor, data);
    // Comparing everything before the score fixes the order of the fields as well as their values.
    EXPECT_EQ(body.substr(0, body.find("&bs=")),
              "app_name=Zorvane%20Lab&app_vendor=QA1&benchmark_name=" + long_benchmark +
                  "&app_signature=1.-2.3.4&cpu_name=Intel(R)%20Core(TM)%20i5%204%20cores%20%20HT"
                  "&platform=Debian%2012&os=Linux%206.1.0%20bookworm%2064-bit");
    // A platform set by the caller is sent in place of Linux and is still in the record after the
    // build.
    EXPECT_STREQ(data.platform, "Debian 12");
}

TEST(GpuDbBody, ScoreIsScrambledWithItsChecksum)
{
    vyk::RecordingGpuMonitor monitor;
    qoz::gpuDbData data;
    // The fifth value is a bool and goes into the text as 1. The checksum is taken over the plain
    // text: the seven digits add up to 360 and the six underscores to 570, which makes 930. Each
    // character is then sent as two hexadecimal digits, 26 in all.
    data.score_data = {1, 2, 3, 4, true, 6, 7};
    const std::string body = forge(monitor, data);
    // "1_2_3_4_1_6_7": 13 characters whose codes add up to 930.
    EXPECT_NE(body.find("&bs=6B05680569056E056B056C056D&cs=930&"), std::string::npos) << body;

    // Without score mode both the scrambled text and its field are gone. The same record can be
    // built again because forge has freed the first body.
    data.score_mode = false;
    EXPECT_EQ(forge(monitor, data).find("bs="), std::string::npos);
}

// ---- Adapters ----

TEST(GpuDbBody, AdapterFieldsAreSentWhenTheyHoldAValue)
{
    // Each case changes a default adapter and names the parts the body must and must not contain.
    // A part with several fields in it also checks that they follow each other in that order.
    struct Case {
        const char* name;
        std::function<void(vyk::GPU&)> set;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"identifiers and names",
         [](vyk::GPU& g) {
             // Identifiers are written in decimal: 0x10DE is sent as 4318 and 0x2484 as 9348.
             // Fields left at their defaults, such as the core count and the memory size, are not
             // sent.
             g.vendor_id = 0x10DE;
             g.device_id = 0x2484;
             std::strcpy(g.name, "GeForce RTX 3070");
             std::strcpy(g.codename, "GA104");
             std::strcpy(g.driver_name, "nvidia 535");
         },
         {"&num_gpus=1&gpu0_vendor_id=4318&gpu0_device_id=9348&gpu0_subvendor_id=0"
          "&gpu0_subdevice_id=0&gpu0_graphics_drivers=nvidia%20535&gpu0_name=GeForce%20RTX%203070"
          "&gpu0_codename=GA104&"},
         {"NULLGPU", "_cores=", "_mem_size=", "_bios="}},
        {"core clock stands in for the base clock",
         [](vyk::GPU& g) { g.core_clock = 1200.7f; },
         {"&gpu0_core_clock_base_mhz=1200&"},
         {"core_clock_boost"}},
        {"a base clock leaves the core clock out",
         [](vyk::GPU& g) {
             // Both clocks are set, and the one sent is the base clock. The core clock takes that
             // field only when there is no base clock, as the case before shows, where 1200.7 is
             // cut to 1200 and not rounded.
             g.core_base_clock = 1000.0f;
             g.core_clock = 1200.0f;
         },
         {"&gpu0_core_clock_base_mhz=1000&"},
         {"=1200"}},
        {"bus 0 is sent", [](vyk::GPU& g) { g.bus_number = 0; }, {"&gpu0_bus_id=0&"}, {}},
        {"bus -1 is not", [](vyk::GPU& g) { g.bus_number = -1; }, {}, {"bus_id"}},
        {"power target 0 leaves its range out",
         [](vyk::GPU& g) {
             // The range is filled in but the target itself stays 0, and the target decides for
             // all four fields.
             g.power_target_min_percent = 50.0f;
             g.power_target_max_percent = 110.0f;
             g.power_target_default_percent = 100.0f;
         },
         {},
         {"nv_power_target"}},
        {"power target with its range",
         [](vyk::GPU& g) {
             // With a target above 0 the three range fields follow it; 90.5 is cut to 90.
             g.power_target_percent = 90.5f;
             g.power_target_min_percent = 50.0f;
             g.power_target_max_percent = 110.0f;
             g.power_target_default_percent = 100.0f;
         },
         {"&gpu0_nv_power_target_percent=90&gpu0_nv_power_target_min_percent=50"
          "&gpu0_nv_power_target_max_percent=110&gpu0_nv_power_target_default_percent=100&"},
         {}},
        {"peak readings in score mode",
         [](vyk::GPU& g) {
             // The record is in score mode by default, so the highest temperature and the peak
             // usage are sent in place of the current readings: 81.9 becomes 81 and the current 50
             // does not appear. The voltage goes from volts to millivolts, 1.25 to 1250.
             g.core_temperature.current = 50.0f;
             g.core_temperature.highest = 81.9f;
             g.core_usage = 10.0f;
             g.core_usage_peak = 97.0f;
             g.voltage = 1.25f;
         },
         {"&gpu0_core_voltage_mv=1250&", "&gpu0_core_temp=81&", "&gpu0_core_usage=97"},
         {"core_temp=50", "mem_temp"}},
        {"second memory size and BIOS text, memory type unfiltered",
         [](vyk::GPU& g) {
             // The first memory size keeps its default, and the second one is sent as
             // gpu0_mem_size. The memory type skips the filter, which is why its space appears as
             // it is and not as %20.
             g.memory_size_mb_second = 8192;
             std::strcpy(g.driver_texts[4], "94.04.3A");
             std::strcpy(g.memory_texts[1], "GDDR6 X");
             g.memory_bus_width = 256;
             g.num_cores = 5888;
         },
         {"&gpu0_cores=5888&", "&gpu0_mem_size=8192&gpu0_bios=94.04.3A&gpu0_mem_type=GDDR6 X"
                               "&gpu0_mem_bus_width=256&"},
         {}},
    };
    for (const Case& c : cases) {
        // A new monitor, adapter and record for each case, so that no value carries over from the
        // case before.
        DescribedMonitor monitor;
        vyk::GPU gpu;
        c.set(gpu);
        monitor.gpus.push_back(gpu);
        qoz::gpuDbData data;
        const std::string body = forge(monitor, data);
        for (const std::string& part : c.present)
            EXPECT_NE(body.find(part), std::string::npos) << c.name << ": " << part << "\n" << body;
        for (const std::string& part : c.absent)
            EXPECT_EQ(body.find(part), std::string::npos) << c.name << ": " << part;
    }
}

TEST(GpuDbBody, NamelessAdaptersAreNamedFromOpenGLOrGeneric)
{
    DescribedMonitor monitor;
    monitor.gl_renderer = "llvmpipe (LLVM 15)";
    monitor.gl_version = "4.5 Mesa";
    // Two adapters without a driver name, of which the second gets a name of its own. The nameless
    // first one takes its name from the OpenGL renderer and its driver text from the OpenGL
    // version; the second builds its driver text from its own name and the word generic. The
    // driver texts join their words with underscores, the names with %20.
    monitor.gpus.resize(2);
    std::strcpy(monitor.gpus[1].name, "Second One");
    qoz::gpuDbData data;
    const std::string body = forge(monitor, data);
    EXPECT_NE(body.find("&gpu0_graphics_drivers=Linux_GL_4.5_Mesa&"), std::string::npos) << body;
    EXPECT_NE(body.find("&gpu0_name=llvmpipe%20(LLVM%2015)%20|%20Linux&"), std::string::npos);
    EXPECT_NE(body.find("&gpu1_graphics_drivers=Linux_Second_One_generic&"), std::string::npos);
    EXPECT_NE(body.find("&gpu1_name=Second%20One&"), std::string::npos);
    EXPECT_NE(body.find("num_gpus=2&"), std::string::npos);
}

TEST(GpuDbBody, WithoutGpusTheOpenGLRendererIsSentAsUserData)
{
    DescribedMonitor monitor;
    // No adapter is added, so the placeholder NULLGPU keeps the name field and the renderer
    // travels in user_data just before it.
    monitor.gl_renderer = "llvmpipe";
    qoz::gpuDbData data;
    EXPECT_NE(forge(monitor, data).find("&user_data=OpenGL%20GPU:%20llvmpipe&gpu0_name=NULLGPU&"),
              std::string::npos);
}

// ---- OpenCL ----

TEST(GpuDbBody, OpenCLPlatformsAndDevicesFollowTheOpenGLFields)
{
    vyk::RecordingGpuMonitor monitor;
    vyk::RecordingOpenCL opencl;
    vyk::RecordingOpenCLDevice device;
    // The names and versions pass through the value filter too: the comma goes from the device
    // name, and "1.2+3" is sent as 1.23.
    device.name = "Acme GPU, rev 2";
    device.version = "OpenCL 3.0";
    device.driver_version = "1.2+3";
    device.type = 2;
    device.compute_units = 8;
    device.clock_mhz = 1500;
    opencl.platforms.push_back({"Acme, Inc.", "Acme CL", "OpenCL 3.0 Acme", {device}});
    qoz::gpuDbData data;
    const std::string body = forge(monitor, data, &opencl);
    // The text starts with the "=0" that ends the last OpenGL limit, so the match shows that the
    // OpenCL fields come directly after it. A device without extensions has no field for them.
    const std::string expected =
        "=0&opencl_num_platforms=1&opencl_p0_CL_PLATFORM_NAME=Acme%20CL"
        "&opencl_p0_CL_PLATFORM_VENDOR=Acme%20Inc.&opencl_p0_CL_PLATFORM_VERSION=OpenCL%203.0%20Acme"
        "&opencl_p0_num_devices=1&opencl_p0_d0_CL_DEVICE_NAME=Acme%20GPU%20rev%202"
        "&opencl_p0_d0_CL_DEVICE_TYPE=CPU&opencl_p0_d0_CL_DRIVER_VERSION=1.23"
        "&opencl_p0_d0_CL_DEVICE_VERSION=OpenCL%203.0"
        "&opencl_p0_d0_CL_DEVICE_MAX_COMPUTE_UNITS=8&opencl_p0_d0_CL_DEVICE_MAX_CLOCK_FREQUENCY=1500"
        "&opencl_p0_d0_caps_CL_DEVICE_GLOBAL_MEM_SIZE=0&opencl_p0_d0_caps_CL_DEVICE_LOCAL_MEM_SIZE=0"
        "&opencl_p0_d0_caps_CL_DEVICE_IMAGE2D_MAX_WIDTH=0&opencl_p0_d0_caps_CL_DEVICE_IMAGE2D_MAX_HEIGHT=0"
        "&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_WIDTH=0&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_HEIGHT=0"
        "&opencl_p0_d0_caps_CL_DEVICE_IMAGE3D_MAX_DEPTH=0&opencl_p0_d0_caps_CL_DEVICE_MAX_SAMPLERS=0";
    // This has to stop the test when the body is too short, because the subtraction in the next
    // line would wrap round and substr would throw.
    ASSERT_GE(body.size(), expected.size());
    EXPECT_EQ(body.substr(body.size() - expected.size()), expected);
}

TEST(GpuDbBody, DeviceTypesOtherThanCpuAndGpuAreSentEmpty)
{
    // 1 is sent as GPU and 2 as CPU. With 4 the field stays in the body and its value is empty.
    for (int type : {1, 2, 4}) {
        vyk::RecordingGpuMonitor monitor;
        vyk::RecordingOpenCL opencl;
        vyk::RecordingOpenCLDevice device;
        device.type = type;
        opencl.platforms.push_back({"v", "n", "1", {device}});
        qoz::gpuDbData data;
        const std::string body = forge(monitor, data, &opencl);
        const char* text = type == 1 ? "GPU" : type == 2 ? "CPU" : "";
        EXPECT_NE(body.find(std::string("&opencl_p0_d0_CL_DEVICE_TYPE=") + text + "&"),
                  std::string::npos)
            << type;
    }
}

// ---- Bounds ----

TEST(GpuDbBody, TheOpenGLExtensionListStopsAtTheLastWholeNameThatFits)
{
    DescribedMonitor monitor;
    char name[32];
    for (int i = 0; i < 1000; ++i) {
        // Four digits give every name the same 16 characters, 19 with the escape that follows it,
        // so the place of the cut can be worked out.
        std::snprintf(name, sizeof name, "GL_EXT_name_%04d", i);
        monitor.extensions.push_back(name);
    }
    qoz::gpuDbData data;
    const std::string body = forge(monitor, data);
    // The count tells how many names the monitor has, not how many fitted into the list.
    const std::string prefix = "&opengl_num_extensions=1000&opengl_GL_EXTENSIONS=";
    const size_t at = body.find(prefix);
    ASSERT_NE(at, std::string::npos);
    // Without OpenCL the list is the last field, so the rest of the body is the list alone.
    const std::string list = body.substr(at + prefix.size());
    // 19 characters a name: 862 fill 16,378 of the 16,383 the list's buffer holds.
    EXPECT_EQ(list.size(), 862u * 19u);
    // Name 863 would bring the list to 16,397 characters. It is left out whole, so the last one
    // sent is number 861, counted from 0.
    EXPECT_EQ(list.substr(list.size() - 19), "GL_EXT_name_0861%20");
}

TEST(GpuDbBody, ABodyOverItsBufferIsNotBuiltAndSaysSo)
{
    // The callback writes into this vector through its user pointer, so it is uninstalled before
    // the first assertion that could end the test early.
    std::vector<std::string> lines;
    vyk::LogMgr::get()->start(nullptr, true);
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_INFORMATION);
    qoz::Utils::trace_install_callback(
        [](const char* text, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(text);
        },
        &lines);

    vyk::RecordingGpuMonitor monitor;
    ExtendedOpenCL opencl;
    // The device's list fits its own 32,768 bytes, but not together with the rest of the body.
    for (int i = 0; i < 1100; ++i)
        opencl.extensions.push_back("cl_khr_some_extension_" + std::to_string(i));
    // With their escapes the 1,100 names take 260 + 2,430 + 25,200 + 2,900 = 30,790 characters,
    // which leaves under 2,000 of the 32,768 for everything else in the body.
    opencl.platforms.push_back({"v", "n", "1", {vyk::RecordingOpenCLDevice()}});
    qoz::gpuDbData data;
    // A body that does not fit is given up as a whole: the result is false, no partial text stays
    // in the record, and one log line tells of it.
    EXPECT_FALSE(qoz::_gpudb_forge_submit_data(&monitor, &opencl, &data));
    EXPECT_EQ(data.submit_data, nullptr);
    qoz::Utils::trace_uninstall_callback();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothing is sent"), std::string::npos) << lines[0];

    // Fewer names fit, and the body is built.
    opencl.extensions.resize(100);
    // The record that has just failed is used again, so a failed build must leave it fit for the
    // next one.
    EXPECT_NE(forge(monitor, data, &opencl).find("_CL_EXTENSIONS=cl_khr_some_extension_0%20"),
              std::string::npos);
}

}  // namespace capi_gpudb_request_test
