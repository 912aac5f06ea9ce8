// The GPU monitor's module as the program has it, loaded by name into the core's slot beside a
// real headless window, reached only through the script API: on a machine without a display-class
// PCI device the per-GPU readings answer that there is no GPU, while the CPU, memory and
// operating system match what /proc, uname and os-release say; and a GPU database submission
// made after the monitor has read the window's OpenGL driver carries that driver's strings,
// limits and extensions and the OpenCL module's pocl platform, each as the driver answers it.
#include <CL/cl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/plugin_api/opencl_plugin.h"
#include "host/capi/capi_gpudb.h"
#include "host/capi/capi_gpudb_request.h"
#include "host/capi/capi_gpumon.h"
#include "host/core/kernel.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/opencl/pocl_driver.h"
#include "tests/support/scripted_http_server.h"

namespace gpumon_script_api_test {

namespace {

const char* const GPUMON_MODULE = "plugin_vyk_gpumon_x64.so";
const char* const OPENCL_MODULE = "plugin_vyk_opencl_x64.so";

// ---- The machine as the system itself describes it ----

// The value of the first "key : value" line of a /proc file; empty when there is none.
std::string proc_value(const char* path, const std::string& key)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_not_of(" \t", key.size()) != colon)
            continue;
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}

std::string cpu_name() { return proc_value("/proc/cpuinfo", "model name"); }
// Whole megahertz; the clock may move between two reads on a machine that scales it.
unsigned long cpu_mhz() { return std::stoul("0" + proc_value("/proc/cpuinfo", "cpu MHz")); }
unsigned long long memory_kb() { return std::stoull("0" + proc_value("/proc/meminfo", "MemTotal")); }

// "Linux", the kernel release's three numbers, the distribution's name, the word size.
std::string os_name()
{
    utsname system{};
    uname(&system);
    int release[3] = {0, 0, 0};
    std::sscanf(system.release, "%d.%d.%d", &release[0], &release[1], &release[2]);
    std::ifstream file("/etc/os-release");
    std::string line, distribution;
    while (std::getline(file, line))
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            distribution = line.substr(12);
            if (distribution.size() >= 2 && distribution.front() == '"')
                distribution = distribution.substr(1, distribution.size() - 2);
        }
    return "Linux " + std::to_string(release[0]) + "." + std::to_string(release[1]) + "." +
           std::to_string(release[2]) + " " + distribution + " " +
           std::to_string(8 * sizeof(void*)) + "-bit";
}

std::string gl_text(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// ---- The form body ----

// A text as a form value: of its first 127 characters, letters, digits and ( ) @ / . : | _ -
// are kept, a blank after the first kept character is "%20", anything else is dropped.
std::string form_value(const std::string& text)
{
    std::string value;
    for (char c : text.substr(0, 127)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("()@/.:|_-", c))
            value += c;
        else if (c == ' ' && !value.empty())
            value += "%20";
    }
    return value.empty() ? "NULL" : value;
}

// The body's fields by name.
std::map<std::string, std::string> fields_of(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string field = body.substr(start, end - start);
        const size_t equals = field.find('=');
        if (equals != std::string::npos)
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

// ---- The per-GPU readings, asked of a GPU that is not there ----

const float UNTOUCHED_FLOAT = -7.5f;
const size_t UNTOUCHED_SIZE = 77;
const int UNTOUCHED_INT = -77;

struct Outputs {
    Outputs()
    {
        for (float& value : f)
            value = UNTOUCHED_FLOAT;
        for (size_t& value : s)
            value = UNTOUCHED_SIZE;
        std::strcpy(text, "untouched");
    }
    bool untouched() const
    {
        for (float value : f)
            if (value != UNTOUCHED_FLOAT)
                return false;
        for (size_t value : s)
            if (value != UNTOUCHED_SIZE)
                return false;
        return i == UNTOUCHED_INT && std::strcmp(text, "untouched") == 0;
    }
    float f[6];
    size_t s[4];
    int i = UNTOUCHED_INT;
    char text[128];
};

struct GpuCall {
    const char* name;
    std::function<int(size_t gpu, Outputs&)> run;
};

const std::vector<GpuCall> GPU_READINGS_AND_CONTROLS = {
    {"get_gpu_fullname", [](size_t g, Outputs& o) { return qoz_quorv_get_gpu_fullname(g, o.text); }},
    {"get_gpu_codename", [](size_t g, Outputs& o) { return qoz_quorv_get_gpu_codename(g, o.text); }},
    {"get_gpu_driver", [](size_t g, Outputs& o) { return qoz_quorv_get_gpu_driver(g, o.text); }},
    {"get_pci_identifiers",
     [](size_t g, Outputs& o) {
         return qoz_quorv_get_pci_identifiers(g, &o.s[0], &o.s[1], &o.s[2], &o.s[3]);
     }},
    {"get_gpu_cores", [](size_t g, Outputs& o) { return qoz_quorv_get_gpu_cores(g, &o.s[0]); }},
    {"get_clocks", [](size_t g, Outputs& o) { return qoz_quorv_get_clocks(g, &o.f[0], &o.f[1]); }},
    {"get_usages",
     [](size_t g, Outputs& o) { return qoz_quorv_get_usages(g, &o.f[0], &o.f[1], &o.f[2], &o.f[3]); }},
    {"get_fan_speed",
     [](size_t g, Outputs& o) { return qoz_quorv_get_fan_speed(g, &o.f[0], &o.f[1]); }},
    {"get_temperatures",
     [](size_t g, Outputs& o) {
         return qoz_quorv_get_temperatures(g, &o.f[0], &o.f[1], &o.f[2], &o.f[3]);
     }},
    {"gpu_power_get_current_value",
     [](size_t g, Outputs& o) { return qoz_quorv_gpu_power_get_current_value(g, &o.f[0], &o.f[1]); }},
    {"gpu_power_get_min_max_default_values",
     [](size_t g, Outputs& o) {
         return qoz_quorv_gpu_power_get_min_max_default_values(g, &o.f[0], &o.f[1], &o.f[2],
                                                               &o.f[3], &o.f[4], &o.f[5]);
     }},
    {"gpu_power_get_power_limit",
     [](size_t g, Outputs& o) { return qoz_quorv_gpu_power_get_power_limit(g, &o.f[0], &o.f[1]); }},
    {"get_gpu_voltage", [](size_t g, Outputs& o) { return qoz_quorv_get_gpu_voltage(g, &o.f[0]); }},
    {"get_limiting_policy",
     [](size_t g, Outputs& o) { return qoz_quorv_get_limiting_policy(g, 0, &o.i, o.text); }},
    {"gpu_power_set_power_limit",
     [](size_t g, Outputs&) { return qoz_quorv_gpu_power_set_power_limit(g, 80.0f); }},
    {"geforce_logo_is_illumination_supported",
     [](size_t g, Outputs&) { return qoz_quorv_geforce_logo_is_illumination_supported(g); }},
    {"geforce_logo_set_illumination",
     [](size_t g, Outputs&) { return qoz_quorv_geforce_logo_set_illumination(g, 0.5f); }},
    {"geforce_logo_get_illumination",
     [](size_t g, Outputs& o) { return qoz_quorv_geforce_logo_get_illumination(g, &o.f[0]); }},
};

// The limits the body sends with their first value, by the GL name the driver knows them by.
struct Limit {
    const char* name;
    GLenum constant;
};

#define GL_LIMIT(constant) {#constant, constant}
const Limit SINGLE_LIMITS[] = {
    GL_LIMIT(GL_MAX_SAMPLES),
    GL_LIMIT(GL_MAX_VIEWPORT_DIMS),
    GL_LIMIT(GL_MAX_COLOR_ATTACHMENTS),
    GL_LIMIT(GL_MAX_DRAW_BUFFERS),
    GL_LIMIT(GL_MAX_TEXTURE_SIZE),
    GL_LIMIT(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
    GL_LIMIT(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
    GL_LIMIT(GL_MAX_ARRAY_TEXTURE_LAYERS),
    GL_LIMIT(GL_MAX_VERTEX_STREAMS),
    GL_LIMIT(GL_MAX_GEOMETRY_SHADER_INVOCATIONS),
    GL_LIMIT(GL_MAX_PATCH_VERTICES),
    GL_LIMIT(GL_MAX_TESS_GEN_LEVEL),
    GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS),
    GL_LIMIT(GL_MAX_SUBROUTINES),
    GL_LIMIT(GL_MAX_FRAMEBUFFER_WIDTH),
    GL_LIMIT(GL_MAX_FRAMEBUFFER_HEIGHT),
    GL_LIMIT(GL_MAX_FRAMEBUFFER_LAYERS),
    GL_LIMIT(GL_MAX_FRAMEBUFFER_SAMPLES),
    GL_LIMIT(GL_MAX_WIDTH),
    GL_LIMIT(GL_MAX_HEIGHT),
    GL_LIMIT(GL_MAX_DEPTH),
    GL_LIMIT(GL_MAX_LAYERS),
    GL_LIMIT(GL_MAX_COMBINED_DIMENSIONS),
    GL_LIMIT(GL_MAX_VERTEX_ATTRIB_STRIDE),
    GL_LIMIT(GL_MAX_UNIFORM_BUFFER_BINDINGS),
    GL_LIMIT(GL_MAX_UNIFORM_BLOCK_SIZE),
    GL_LIMIT(GL_MAX_VERTEX_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_GEOMETRY_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_COMPUTE_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_COMBINED_UNIFORM_BLOCKS),
    GL_LIMIT(GL_MAX_SHADER_STORAGE_BLOCK_SIZE),
    GL_LIMIT(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS),
    GL_LIMIT(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS),
    GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE),
    GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS),
    GL_LIMIT(GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS),
    GL_LIMIT(GL_MAX_VERTEX_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_FRAGMENT_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_GEOMETRY_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTERS),
    GL_LIMIT(GL_MAX_CULL_DISTANCES),
    GL_LIMIT(GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES),
};
#undef GL_LIMIT

// The driver's first value of a limit; 0 for a name it does not take this way.
GLint driver_limit(GLenum constant)
{
    GLint values[4] = {};
    glGetIntegerv(constant, values);
    while (glGetError() != GL_NO_ERROR) {
    }
    return values[0];
}

std::string driver_triple(GLenum constant)
{
    auto get_indexed =
        reinterpret_cast<PFNGLGETINTEGERI_VPROC>(platform::gl_get_proc_address("glGetIntegeri_v"));
    std::string triple;
    for (GLuint axis = 0; axis < 3; ++axis) {
        GLint value = 0;
        get_indexed(constant, axis, &value);
        triple += (axis ? "_" : "") + std::to_string(value);
    }
    return triple;
}

std::string driver_extension_list()
{
    auto get_stringi =
        reinterpret_cast<PFNGLGETSTRINGIPROC>(platform::gl_get_proc_address("glGetStringi"));
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::string list;
    for (GLint i = 0; i < count; ++i)
        list += std::string(reinterpret_cast<const char*>(get_stringi(GL_EXTENSIONS, i))) + "%20";
    return list;
}

// The device's extension names of more than two characters, each followed by "%20".
std::string device_extension_list(cl_device_id device)
{
    const std::string text = pocl_driver::device_text(device, CL_DEVICE_EXTENSIONS);
    std::string list;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(start, end - start);
        if (name.size() > 2)
            list += name.substr(0, 127) + "%20";
        start = end + 1;
    }
    return list;
}

class GpuMonitorScriptApi : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("GPU monitor", 64, 48));
        qoz::Kernel* kernel = qoz::Kernel::get();
        ASSERT_TRUE(kernel->add_dir_to_plugin_search_path(ZORVANE_GPUMON_MODULE_DIR));
        ASSERT_TRUE(kernel->add_dir_to_plugin_search_path(ZORVANE_OPENCL_MODULE_DIR));
        ASSERT_GT(kernel->load_plugin(GPUMON_MODULE), 0);
        monitor = kernel->get_plugin_gpumon();
        ASSERT_NE(monitor, nullptr);
    }
    void TearDown() override
    {
        qoz::Kernel::get()->unload_all_plugins();
        qoz::capi::gpudb_with_record([](qoz::gpuDbData& record) {
            delete[] record.submit_data;
            record = qoz::gpuDbData();
        });
        qoz::capi::gpudb_set_server_host("");
        qoz::capi::gpudb_set_server_port(80);
        CapiGLTest::TearDown();
    }

    vyk::GpuMonitor* monitor = nullptr;
};

}  // namespace

TEST_F(GpuMonitorScriptApi, WithoutAGpuTheReadingsFindNoneAndTheSystemIsTheMachines)
{
    size_t count = UNTOUCHED_SIZE;
    EXPECT_EQ(qoz_quorv_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 0u);
    count = UNTOUCHED_SIZE;
    EXPECT_EQ(qoz_gpu_monitor_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(qoz_quorv_update(), 1);
    EXPECT_EQ(qoz_gpu_monitor_update_dynamic_data(), 1);

    for (const GpuCall& call : GPU_READINGS_AND_CONTROLS) {
        Outputs outputs;
        EXPECT_EQ(call.run(0, outputs), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }

    char text[128] = "untouched";
    EXPECT_EQ(qoz_quorv_get_cpu_name(text), 1);
    EXPECT_EQ(text, cpu_name());
    EXPECT_EQ(qoz_quorv_get_os_name(text), 1);
    EXPECT_EQ(text, os_name());
    size_t mhz = 0;
    const unsigned long mhz_now = cpu_mhz();
    EXPECT_EQ(qoz_quorv_get_cpu_speed_mhz(&mhz), 1);
    // A machine whose /proc tells no clock has none to tell.
    EXPECT_EQ(mhz > 0, mhz_now > 0);
    // The clock was read at the module's load; where the machine scales it, within a tenth.
    EXPECT_NEAR(double(mhz), double(mhz_now), mhz_now / 10.0);
    unsigned long long mb = 0;
    EXPECT_EQ(qoz_quorv_get_cpu_mem_size_mb(&mb), 1);
    EXPECT_EQ(mb, memory_kb() / 1024);
    mb = UNTOUCHED_SIZE;
    EXPECT_EQ(qoz_quorv_get_cpu_mem_available_size_mb(&mb), 1);
    EXPECT_EQ(mb, 0u);
}

// No GPU is monitorable here: the panel is not built, each of its graph styles declines, and
// the driver has no controls; the settings that need no GPU are taken.
TEST_F(GpuMonitorScriptApi, WithoutAGpuThePanelDeclinesAndTheDriverHasNoControls)
{
    for (int mode : {0, 1, 2, 3})
        EXPECT_EQ(qoz_gpu_monitor_init(0, mode), 0) << mode;
    size_t tool_gpus = UNTOUCHED_SIZE;
    EXPECT_TRUE(monitor->rt_get_num_gpus(&tool_gpus));
    EXPECT_EQ(tool_gpus, 0u);

    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v1(0, 0, 0, 64, 48), 0);
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v2(0, 0, 0, 64, 48, 0), 0);
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v3(0, 0, 0, 64, 48, 0, 0, 0, 1.0f, 0, 0, 10), 0);
    // No text plug-in is loaded.
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v4(0, 0, 0, 64, 48, 0, 0, 0, 1.0f, 0, 0, 10), 0);

    EXPECT_EQ(qoz_gpu_monitor_set_viewport(0, 1, 2, 30, 20), 1);
    const vyk::Viewport viewport = monitor->get_viewport();
    EXPECT_EQ(viewport.width, 30);
    EXPECT_EQ(viewport.height, 20);
    EXPECT_EQ(qoz_gpu_monitor_set_bkg_quad_color(0, 0.1f, 0.2f, 0.3f, 1.0f), 1);
    EXPECT_EQ(qoz_gpu_monitor_set_bkg_quad_vertex_color(0, 2, 0.1f, 0.2f, 0.3f, 1.0f), 1);
    EXPECT_EQ(qoz_gpu_monitor_set_gpu_data_color(0, 0, 1.0f, 0.0f, 0.0f, 1.0f), 0);

    int status = UNTOUCHED_INT;
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_get_vsync_status(0, &status), 0);
    EXPECT_EQ(status, UNTOUCHED_INT);
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_set_vsync_status(0, 1), 0);

    // A window that is not there.
    EXPECT_EQ(qoz_gpu_monitor_set_viewport(99, 1, 2, 3, 4), 0);
}

// What the body says of the machine, its OpenGL driver and its OpenCL platform, field by field
// against the sources themselves.
TEST_F(GpuMonitorScriptApi, ASubmissionCarriesTheDriversOpenGLAndThePlatformsOpenCL)
{
    ASSERT_TRUE(monitor->opengl_init(window->get_renderer(), window->get_render_window()));
    ASSERT_GT(qoz::Kernel::get()->load_plugin(OPENCL_MODULE), 0);
    ASSERT_NE(qoz::Kernel::get()->get_plugin_opencl(), nullptr);
    ASSERT_TRUE(qoz::Kernel::get()->get_plugin_opencl()->start());

    httptest::ScriptedHttpServer server(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n[MSG=received]"});
    qoz::capi::gpudb_set_server_host("127.0.0.1");
    qoz::capi::gpudb_set_server_port(server.port());
    qoz::capi::gpudb_with_record([](qoz::gpuDbData& record) { record.open_result_page = false; });
    ASSERT_EQ(qoz_utils_gpudb_set_harrowgate_submit_file_name("submit.php"), 1);
    char message[256] = {};
    ASSERT_EQ(qoz_utils_gpudb_submit(message), 1);
    EXPECT_STREQ(message, "received");
    const std::string request = server.request();
    const size_t end = request.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    const std::string body = request.substr(end + 4);
    std::map<std::string, std::string> fields = fields_of(body);
    auto field = [&fields](const std::string& name) {
        auto found = fields.find(name);
        return found == fields.end() ? std::string("(not sent)") : found->second;
    };

    // The machine.
    EXPECT_EQ(field("cpu_name"), form_value(cpu_name()));
    EXPECT_NEAR(std::stod("0" + field("cpu_speed_mhz")), double(cpu_mhz()), cpu_mhz() / 10.0);
    EXPECT_EQ(field("cpu_mem_size_mb"), std::to_string(memory_kb() / 1024));
    EXPECT_EQ(field("platform"), "Linux");
    EXPECT_EQ(field("os"), form_value(os_name()));

    // No PCI GPU: one adapter told by its OpenGL driver.
    EXPECT_EQ(field("num_gpus"), "1");
    EXPECT_EQ(field("gpu0_name"), "NULLGPU");
    EXPECT_EQ(field("gpu0_graphics_drivers"), form_value("Linux | OpenGL " + gl_text(GL_VERSION)));
    EXPECT_EQ(field("user_data"), form_value("OpenGL GPU: " + gl_text(GL_RENDERER)));

    // The OpenGL driver's strings, limits and extensions.
    EXPECT_EQ(field("opengl_GL_VENDOR"), form_value(gl_text(GL_VENDOR)));
    EXPECT_EQ(field("opengl_GL_RENDERER"), form_value(gl_text(GL_RENDERER)));
    EXPECT_EQ(field("opengl_GL_VERSION"), form_value(gl_text(GL_VERSION)));
    EXPECT_NE(gl_text(GL_RENDERER).find("llvmpipe"), std::string::npos);
    EXPECT_EQ(field("opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_COUNT"),
              driver_triple(GL_MAX_COMPUTE_WORK_GROUP_COUNT));
    EXPECT_EQ(field("opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_SIZE"),
              driver_triple(GL_MAX_COMPUTE_WORK_GROUP_SIZE));
    EXPECT_NE(field("opengl_caps_GL_MAX_COMPUTE_WORK_GROUP_SIZE"), "0_0_0");
    for (const Limit& limit : SINGLE_LIMITS)
        EXPECT_EQ(field(std::string("opengl_caps_") + limit.name),
                  std::to_string(driver_limit(limit.constant)))
            << limit.name;
    EXPECT_NE(field("opengl_caps_GL_MAX_TEXTURE_SIZE"), "0");
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    ASSERT_GT(extensions, 0);
    EXPECT_EQ(field("opengl_num_extensions"), std::to_string(extensions));
    EXPECT_EQ(field("opengl_GL_EXTENSIONS"), driver_extension_list());

    // The OpenCL platform and its first device.
    const std::vector<cl_platform_id> platforms = pocl_driver::platforms();
    ASSERT_FALSE(platforms.empty());
    EXPECT_EQ(field("opencl_num_platforms"), std::to_string(platforms.size()));
    const cl_platform_id platform = platforms[0];
    EXPECT_EQ(field("opencl_p0_CL_PLATFORM_NAME"),
              form_value(pocl_driver::platform_text(platform, CL_PLATFORM_NAME)));
    EXPECT_EQ(field("opencl_p0_CL_PLATFORM_VENDOR"),
              form_value(pocl_driver::platform_text(platform, CL_PLATFORM_VENDOR)));
    EXPECT_EQ(field("opencl_p0_CL_PLATFORM_VERSION"),
              form_value(pocl_driver::platform_text(platform, CL_PLATFORM_VERSION)));
    const std::vector<cl_device_id> devices = pocl_driver::devices(platform);
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(field("opencl_p0_num_devices"), std::to_string(devices.size()));
    const cl_device_id device = devices[0];
    using pocl_driver::device_text;
    using pocl_driver::device_value;
    const std::string d0 = "opencl_p0_d0_";
    const std::map<std::string, std::string> expected_device = {
        {"CL_DEVICE_NAME", form_value(device_text(device, CL_DEVICE_NAME))},
        {"CL_DEVICE_TYPE", device_value<cl_device_type>(device, CL_DEVICE_TYPE) ==
                                   CL_DEVICE_TYPE_CPU
                               ? "CPU"
                               : ""},
        {"CL_DRIVER_VERSION", form_value(device_text(device, CL_DRIVER_VERSION))},
        {"CL_DEVICE_VERSION", form_value(device_text(device, CL_DEVICE_VERSION))},
        {"CL_DEVICE_MAX_COMPUTE_UNITS",
         std::to_string(device_value<cl_uint>(device, CL_DEVICE_MAX_COMPUTE_UNITS))},
        {"CL_DEVICE_MAX_CLOCK_FREQUENCY",
         std::to_string(device_value<cl_uint>(device, CL_DEVICE_MAX_CLOCK_FREQUENCY))},
        {"caps_CL_DEVICE_GLOBAL_MEM_SIZE",
         std::to_string(device_value<cl_ulong>(device, CL_DEVICE_GLOBAL_MEM_SIZE) >> 20)},
        {"caps_CL_DEVICE_LOCAL_MEM_SIZE",
         std::to_string(device_value<cl_ulong>(device, CL_DEVICE_LOCAL_MEM_SIZE) >> 10)},
        {"caps_CL_DEVICE_IMAGE2D_MAX_WIDTH",
         std::to_string(device_value<size_t>(device, CL_DEVICE_IMAGE2D_MAX_WIDTH))},
        {"caps_CL_DEVICE_IMAGE2D_MAX_HEIGHT",
         std::to_string(device_value<size_t>(device, CL_DEVICE_IMAGE2D_MAX_HEIGHT))},
        {"caps_CL_DEVICE_IMAGE3D_MAX_WIDTH",
         std::to_string(device_value<size_t>(device, CL_DEVICE_IMAGE3D_MAX_WIDTH))},
        {"caps_CL_DEVICE_IMAGE3D_MAX_HEIGHT",
         std::to_string(device_value<size_t>(device, CL_DEVICE_IMAGE3D_MAX_HEIGHT))},
        {"caps_CL_DEVICE_IMAGE3D_MAX_DEPTH",
         std::to_string(device_value<size_t>(device, CL_DEVICE_IMAGE3D_MAX_DEPTH))},
        {"caps_CL_DEVICE_MAX_SAMPLERS",
         std::to_string(device_value<cl_uint>(device, CL_DEVICE_MAX_SAMPLERS))},
        {"CL_EXTENSIONS", device_extension_list(device)},
    };
    for (const auto& [name, value] : expected_device)
        EXPECT_EQ(field(d0 + name), value) << name;
}

}  // namespace gpumon_script_api_test
