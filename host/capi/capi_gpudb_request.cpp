// The GPU database's form body; see capi_gpudb_request.h.
#include "host/capi/capi_gpudb_request.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/plugin_api/opencl_plugin.h"
#include "host/base/utils.h"
#include "host/plugin_api/gpu_monitor.h"

namespace qoz {

// Submission code decides what the server answered by which of these two texts is non-empty, so
// they are cleared together before each exchange.
void gpuDbData::clear_message_buffers()
{
    std::memset(result_string, 0, sizeof result_string);
    std::memset(server_message, 0, sizeof server_message);
}

// ---- Value filters ----

namespace {

// The form's own characters "&", "=", "%" and "+" are not in the set, so a value cannot end its
// field early or start an escape. strchr would also match a zero byte, which is why callers must
// stop at the terminator before asking.
bool kept_in_value(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("()@/.:|_-", c) != nullptr;
}

// Copies the kept characters, writes `space` for a blank and drops the rest; blanks before the
// first kept character are dropped too. With "%20" as space, "  Card X+ 2" becomes "Card%20X%202".
// max_in counts source bytes, dropped ones included, while capacity bounds the output with its
// terminator.
void filter_value(const char* source, int max_in, char* out, int capacity, const char* space)
{
    if (!source || !out || capacity <= 0)
        return;
    std::memset(out, 0, static_cast<size_t>(capacity));
    // One byte stays for the terminator.
    const size_t room = static_cast<size_t>(capacity) - 1;
    // Only a truly empty source is sent as "NULL". A source made up of dropped characters leaves
    // the output empty.
    if (source[0] == '\0') {
        std::strncpy(out, "NULL", room);
        return;
    }
    const size_t space_length = std::strlen(space);
    size_t written = 0;
    for (int i = 0; i < max_in && source[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        if (kept_in_value(c)) {
            if (written + 1 > room)
                return;
            out[written++] = static_cast<char>(c);
        } else if (c == ' ' && written > 0) {
            // Stops rather than writing part of the replacement, so the output never ends in a
            // broken "%2". This can happen within 127 source bytes, since a blank grows to three.
            if (written + space_length > room)
                return;
            std::memcpy(out + written, space, space_length);
            written += space_length;
        }
    }
}

}  // namespace

void filter_submit_data(const char* source, int max_in, char* out, int capacity)
{
    filter_value(source, max_in, out, capacity, "%20");
}

// With "_" a blank stays one byte, so the output is never longer than the source, apart from the
// "NULL" of an empty one.
void filter_submit_data_v2(const char* source, int max_in, char* out, int capacity)
{
    filter_value(source, max_in, out, capacity, "_");
}

// ---- Body ----

namespace {

// The 53 limits that are sent with their first value, after the two work-group triples.
const char* const kSingleLimits[] = {
    "GL_MAX_SAMPLES",
    "GL_MAX_VIEWPORT_DIMS",
    "GL_MAX_COLOR_ATTACHMENTS",
    "GL_MAX_DRAW_BUFFERS",
    "GL_MAX_TEXTURE_SIZE",
    "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS",
    "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS",
    "GL_MAX_ARRAY_TEXTURE_LAYERS",
    "GL_MAX_VERTEX_STREAMS",
    "GL_MAX_GEOMETRY_SHADER_INVOCATIONS",
    "GL_MAX_PATCH_VERTICES",
    "GL_MAX_TESS_GEN_LEVEL",
    "GL_MAX_TRANSFORM_FEEDBACK_BUFFERS",
    "GL_MAX_SUBROUTINES",
    "GL_MAX_FRAMEBUFFER_WIDTH",
    "GL_MAX_FRAMEBUFFER_HEIGHT",
    "GL_MAX_FRAMEBUFFER_LAYERS",
    "GL_MAX_FRAMEBUFFER_SAMPLES",
    "GL_MAX_WIDTH",
    "GL_MAX_HEIGHT",
    "GL_MAX_DEPTH",
    "GL_MAX_LAYERS",
    "GL_MAX_COMBINED_DIMENSIONS",
    "GL_MAX_VERTEX_ATTRIB_STRIDE",
    "GL_MAX_UNIFORM_BUFFER_BINDINGS",
    "GL_MAX_UNIFORM_BLOCK_SIZE",
    "GL_MAX_VERTEX_UNIFORM_BLOCKS",
    "GL_MAX_FRAGMENT_UNIFORM_BLOCKS",
    "GL_MAX_GEOMETRY_UNIFORM_BLOCKS",
    "GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS",
    "GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS",
    "GL_MAX_COMPUTE_UNIFORM_BLOCKS",
    "GL_MAX_COMBINED_UNIFORM_BLOCKS",
    "GL_MAX_SHADER_STORAGE_BLOCK_SIZE",
    "GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS",
    "GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS",
    "GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS",
    "GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS",
    "GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS",
    "GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS",
    "GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS",
    "GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS",
    "GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE",
    "GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS",
    "GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS",
    "GL_MAX_VERTEX_ATOMIC_COUNTERS",
    "GL_MAX_FRAGMENT_ATOMIC_COUNTERS",
    "GL_MAX_GEOMETRY_ATOMIC_COUNTERS",
    "GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS",
    "GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS",
    "GL_MAX_COMPUTE_ATOMIC_COUNTERS",
    "GL_MAX_CULL_DISTANCES",
    "GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES",
};

// The extension lists' buffers, terminator included.
constexpr size_t kOpenGLExtensionsSize = 16384;
constexpr size_t kOpenCLExtensionsSize = 32768;

// The attribute lets GCC and Clang check the arguments against the pattern. It sits on a separate
// declaration because GCC does not accept it in this position on a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    // The text is formatted twice, first to measure and then to write. Measuring uses up an
    // argument list, so it works on a copy and leaves the original for the second pass.
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is for the terminator, which falls on the string's own. A failed measurement
    // gives a negative length and so an empty text.
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, pattern, arguments);
    va_end(arguments);
    return text;
}

// A null source is treated as empty and therefore becomes "NULL". The string is first sized to the
// full capacity as a work buffer and then cut at the terminator, so no padding zeros get into the
// form.
std::string filtered(const char* source, int max_in = 127, int capacity = 255)
{
    std::string out(static_cast<size_t>(capacity), '\0');
    filter_submit_data(source ? source : "", max_in, &out[0], capacity);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string filtered_v2(const std::string& source)
{
    char out[255];
    filter_submit_data_v2(source.c_str(), 127, out, sizeof out);
    return out;
}

// A reading as the integer the form carries: truncated toward zero, held inside int.
int truncated(float value)
{
    // Callers that send only values above 0 thereby leave out a reading that is not a number or is
    // infinite.
    if (!std::isfinite(value))
        return 0;
    // As a float this constant rounds to 2147483648, the first value an int cannot hold.
    // Converting such a value would be undefined, so the bounds are tested before the cast.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// The names in order, each followed by "%20", after the prefix; the list stops at the last
// whole name that leaves room for the terminator in a buffer of `size` bytes.
template <class NameAt>
std::string name_list(std::string text, size_t count, size_t size, NameAt name_at)
{
    // Names "a" and "bc" give "a%20bc%20". The prefix in `text` counts against size, and a null
    // name adds only its "%20".
    for (size_t i = 0; i < count; ++i) {
        const char* name = name_at(i);
        std::string entry = std::string(name ? name : "") + "%20";
        if (text.size() + entry.size() > size - 1)
            break;
        text += entry;
    }
    return text;
}

// Collects the form's fields in call order. Adding "a=1", "b=2" and "&c=3" gives "a=1&b=2&c=3", so
// both styles of field can be mixed without doubled separators.
class Body {
public:
    // A field whose text begins with "&" carries its own separator; any other gets one unless
    // it is the first.
    void add(const std::string& field)
    {
        if (!text_.empty() && field[0] != '&')
            text_ += '&';
        text_ += field;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Joins the seven values with "_" and sends them as the hex of each character XORed with the key,
// with a checksum beside it. The checksum is the sum of the plain character codes, taken before
// the XOR: 1 followed by six zeros is "1_0_0_0_0_0_0", and 49 + 6 * 48 + 6 * 95 gives cs=907.
std::string score_field(const gpuDbScoreData& score)
{
    const std::string plain =
        format("%d_%d_%d_%d_%d_%d_%d", score.value1, score.value2, score.value3, score.value4,
               score.value5 ? 1 : 0, score.value6, score.value7);
    uint64_t checksum = 0;
    std::string scrambled;
    for (char c : plain) {
        const unsigned char code = static_cast<unsigned char>(c);
        checksum += code;
        scrambled += format("%02X", static_cast<unsigned>(code ^ kGpuDbScoreKey));
    }
    return "bs=" + scrambled + "&cs=" + format("%" PRIu64, checksum);
}

// Must run before the GPU fields are added: it fills an empty platform in the record itself, and
// the driver and name fallbacks there use that text.
void add_application_and_system(Body& body, vyk::GpuMonitor& monitor, gpuDbData& data)
{
    body.add("app_name=" + filtered(data.app_name));
    body.add("app_vendor=" + filtered(data.app_vendor));
    body.add("benchmark_name=" + filtered(data.benchmark_name, 63, 127));
    const std::string signature = format("%d.%d.%d.%d", data.app_version[0], data.app_version[1],
                                         data.app_version[2], data.app_version[3]);
    body.add("app_signature=" + filtered(signature.c_str()));
    // A null name is sent as "no_name", while an empty one goes through the filter and becomes
    // "NULL".
    const char* cpu_name = monitor.get_cpu_name();
    body.add(cpu_name ? "cpu_name=" + filtered(cpu_name) : std::string("cpu_name=no_name"));
    // Zero is taken as unknown, and the field is left out instead of being sent as 0.
    if (uint64_t mhz = monitor.get_cpu_speed_mhz())
        body.add(format("cpu_speed_mhz=%" PRIu64, mhz));
    // Whole units of 1024 KB, rounded down: 16777216 KB is sent as 16384.
    if (uint64_t kb = monitor.get_cpu_mem_kb())
        body.add(format("cpu_mem_size_mb=%" PRIu64, kb / 1024));
    // The default is written back into the record, so it stays for later submissions as well.
    if (data.platform[0] == '\0')
        std::strncpy(data.platform, "Linux", sizeof data.platform - 1);
    body.add("platform=" + filtered(data.platform));
    if (const char* os = monitor.get_os_name())
        body.add("os=" + filtered(os));
    if (data.screen_name[0] != '\0') {
        // The comparison uses the filtered text, so "Anonymous!" also counts as anonymous and is
        // left out. Any other name is sent in its own upper and lower case.
        std::string name = filtered(data.screen_name);
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "anonymous")
            body.add("screen_name=" + name);
    }
    if (data.submit_password[0] != '\0')
        body.add("submit_password=" + filtered(data.submit_password, 31, 127));
    if (data.score_mode)
        body.add(score_field(data.score_data));
}

// Describes one adapter under the prefix "gpu" and its index. The identifiers, the driver and the
// name are always sent; the remaining fields appear only when the monitor has a usable value, so
// an absent field means unknown.
void add_gpu(Body& body, size_t i, const vyk::GPU& g, const gpuDbData& data,
             const char* gl_version, const char* gl_renderer)
{
    const unsigned long n = i;
    body.add(format("&gpu%lu_vendor_id=%" PRIu64, n, g.vendor_id));
    body.add(format("&gpu%lu_device_id=%" PRIu64, n, g.device_id));
    body.add(format("&gpu%lu_subvendor_id=%" PRIu64, n, g.subsystem_vendor_id));
    body.add(format("&gpu%lu_subdevice_id=%" PRIu64, n, g.subsystem_device_id));
    std::string drivers;
    // Without a driver name, the first adapter is described by OpenGL's version and the others by
    // their own name, because the OpenGL texts are fetched once and not per adapter. Platform
    // "Linux" with version "4.6" gives "Linux_GL_4.6".
    if (g.driver_name[0] != '\0')
        drivers = filtered(g.driver_name);
    else if (i == 0)
        drivers = filtered_v2(format("%s GL %s", data.platform, gl_version));
    else
        drivers = filtered_v2(format("%s %.127s generic", data.platform, g.name));
    body.add(format("gpu%lu_graphics_drivers=", n) + drivers);
    // The current target decides for the whole group: the minimum, maximum and default go out with
    // it even when they are 0.
    if (g.power_target_percent > 0.0f) {
        body.add(format("&gpu%lu_nv_power_target_percent=%d", n, truncated(g.power_target_percent)));
        body.add(format("&gpu%lu_nv_power_target_min_percent=%d", n,
                        truncated(g.power_target_min_percent)));
        body.add(format("&gpu%lu_nv_power_target_max_percent=%d", n,
                        truncated(g.power_target_max_percent)));
        body.add(format("&gpu%lu_nv_power_target_default_percent=%d", n,
                        truncated(g.power_target_default_percent)));
    }
    std::string name;
    // As with the driver, only the first adapter may borrow the OpenGL renderer; a later one
    // without a name is sent as "no_name".
    if (g.name[0] != '\0')
        name = filtered(g.name);
    else if (i == 0)
        name = filtered(format("%s | %s", gl_renderer, data.platform).c_str());
    else
        name = filtered("no_name");
    body.add(format("&gpu%lu_name=", n) + name);
    if (g.codename[0] != '\0')
        body.add(format("&gpu%lu_codename=", n) + filtered(g.codename));
    // The two arrays are matched by position and the loop runs to their common length of 4, so an
    // entry added to one needs its partner in the other and a new bound.
    const int counts[] = {g.num_cores, g.num_texture_units, g.num_rops, g.tdp_watts};
    const char* const count_names[] = {"cores", "tmus", "rops", "tdp"};
    for (size_t k = 0; k < 4; ++k)
        if (counts[k] > 0)
            body.add(format("&gpu%lu_%s=%d", n, count_names[k], counts[k]));
    // The second size is used only when the first is 0; if both are 0 the field is left out.
    const uint64_t memory = g.memory_size_mb ? g.memory_size_mb : g.memory_size_mb_second;
    if (memory > 0)
        body.add(format("&gpu%lu_mem_size=%" PRIu64, n, memory));
    const char* bios = g.bios_version[0] != '\0' ? g.bios_version : g.driver_texts[4];
    if (bios[0] != '\0')
        body.add(format("&gpu%lu_bios=", n) + filtered(bios));
    if (g.memory_texts[1][0] != '\0')
        body.add(format("&gpu%lu_mem_type=%.63s", n, g.memory_texts[1]));
    if (g.memory_bus_width > 0)
        body.add(format("&gpu%lu_mem_bus_width=%d", n, static_cast<int>(g.memory_bus_width)));
    // Bus 0 is a valid number, so only negative values are left out here, unlike the fields that
    // also drop 0.
    if (g.bus_number >= 0)
        body.add(format("&gpu%lu_bus_id=%d", n, g.bus_number));

    // Truncated before the tests, so a clock below 1 MHz counts as absent and is not sent as 0.
    const int base = truncated(g.core_base_clock);
    const int boost = truncated(g.core_boost_clock);
    if (base > 0)
        body.add(format("&gpu%lu_core_clock_base_mhz=%d", n, base));
    if (boost > 0)
        body.add(format("&gpu%lu_core_clock_boost_mhz=%d", n, boost));
    // The current clock stands in under the base clock's name, and only when neither a base nor a
    // boost clock is known.
    if (base <= 0 && boost <= 0 && truncated(g.core_clock) > 0)
        body.add(format("&gpu%lu_core_clock_base_mhz=%d", n, truncated(g.core_clock)));

    // In score mode the temperatures, the power share and the usages are sent as their peaks,
    // otherwise as their current values. Voltage, memory clock and fan speeds have one source in
    // both modes.
    const bool peak = data.score_mode;
    struct Reading {
        const char* name;
        float value;
    };
    // The voltage is multiplied by 1000 to match its millivolt field, so 0.75 is sent as 750.
    const Reading readings[] = {
        {"core_voltage_mv", g.voltage * 1000.0f},
        {"mem_clock_mhz", g.memory_clock},
        {"core_temp", peak ? g.core_temperature.highest : g.core_temperature.current},
        {"mem_temp", peak ? g.memory_temperature.highest : g.memory_temperature.current},
        {"vrm_temp", peak ? g.vrm_temperature.highest : g.vrm_temperature.current},
        {"nv_power_current_percent", peak ? g.power_percent_peak : g.power_percent},
        {"fan_speed_percent", g.fan_speed_percent},
        {"fan_speed_rpm", g.fan_speed_rpm},
        {"core_usage", peak ? g.core_usage_peak : g.core_usage},
        {"gpu_mem_usage", peak ? g.memory_usage_peak : g.memory_usage},
    };
    // Readings are truncated before the test, so 0.9 is left out just like 0 or a value that is
    // not a number.
    for (const Reading& reading : readings) {
        const int value = truncated(reading.value);
        if (value > 0)
            body.add(format("&gpu%lu_%s=%d", n, reading.name, value));
    }
}

void add_gpus(Body& body, vyk::GpuMonitor& monitor, const gpuDbData& data)
{
    const size_t count = monitor.get_num_gpus();
    const char* gl_version = monitor.opengl_get_version();
    const char* gl_renderer = monitor.opengl_get_renderer();
    // The texts go into "%s" patterns and are tested by their first character, neither of which
    // allows a null pointer.
    gl_version = gl_version ? gl_version : "";
    gl_renderer = gl_renderer ? gl_renderer : "";
    if (count == 0) {
        // One adapter is described all the same, from what OpenGL tells of it.
        body.add("num_gpus=1");
        body.add("gpu0_graphics_drivers=" +
                 filtered(format("%s | OpenGL %s", data.platform, gl_version).c_str()));
        if (gl_renderer[0] != '\0')
            body.add("user_data=" + filtered(format("OpenGL GPU: %s", gl_renderer).c_str()));
        body.add("&gpu0_name=NULLGPU&gpu0_vendor_id=0&gpu0_device_id=0&gpu0_subvendor_id=0"
                 "&gpu0_subdevice_id=0");
        return;
    }
    // This is the monitor's count. An adapter it returns as null is skipped without renumbering:
    // with 3 adapters and the second null, the form holds num_gpus=3, gpu0 and gpu2.
    body.add(format("num_gpus=%lu", static_cast<unsigned long>(count)));
    for (size_t i = 0; i < count; ++i)
        if (const vyk::GPU* g = monitor.get_gpu(i))
            add_gpu(body, i, *g, data, gl_version, gl_renderer);
}

void add_opengl(Body& body, vyk::GpuMonitor& monitor)
{
    // Null texts are accepted here, since filtered() turns them into "NULL"; these three fields
    // are therefore always present.
    body.add("opengl_GL_VENDOR=" + filtered(monitor.opengl_get_vendor()));
    body.add("opengl_GL_RENDERER=" + filtered(monitor.opengl_get_renderer()));
    body.add("&opengl_GL_VERSION=" + filtered(monitor.opengl_get_version()));
    for (const char* name : {"GL_MAX_COMPUTE_WORK_GROUP_COUNT", "GL_MAX_COMPUTE_WORK_GROUP_SIZE"}) {
        // Preset to 0, so a limit the monitor does not fill in is still sent, as "0_0_0", and the
        // set of fields stays the same on every machine.
        int x = 0, y = 0, z = 0;
        monitor.opengl_get_capability_4i(name, &x, &y, &z, nullptr);
        body.add(format("&opengl_caps_%s=%d_%d_%d", name, x, y, z));
    }
    for (const char* name : kSingleLimits) {
        int x = 0;
        monitor.opengl_get_capability_4i(name, &x, nullptr, nullptr, nullptr);
        body.add(format("&opengl_caps_%s=%d", name, x));
    }
    // With no extensions both the count and the list are left out. Otherwise the count is the full
    // number, even when the list was cut to fit its buffer.
    const size_t count = monitor.opengl_get_num_extensions();
    if (count == 0)
        return;
    body.add(format("opengl_num_extensions=%lu", static_cast<unsigned long>(count)));
    body.add("&opengl_GL_EXTENSIONS=" +
             name_list(std::string(), count, kOpenGLExtensionsSize,
                       [&](size_t i) { return monitor.opengl_get_extension(i); }));
}

void add_opencl_device(Body& body, vyk::OpenCLPlugin& opencl, unsigned p, unsigned d)
{
    const unsigned long lp = p, ld = d;
    char vendor[128] = {}, name[128] = {}, device_version[128] = {}, driver_version[128] = {};
    opencl.get_device_info(p, d, vendor, name, device_version, driver_version);
    // Forces a terminator into the last byte of each buffer, so the filter cannot read past it
    // even if the plug-in filled all 128 bytes.
    for (char* text : {vendor, name, device_version, driver_version})
        text[127] = '\0';
    body.add(format("&opencl_p%lu_d%lu_CL_DEVICE_NAME=", lp, ld) + filtered(name));
    int type = 0;
    opencl.get_device_type(p, d, &type);
    // Type 1 is sent as "GPU" and 2 as "CPU"; any other type keeps the field but leaves its value
    // empty.
    body.add(format("&opencl_p%lu_d%lu_CL_DEVICE_TYPE=%s", lp, ld,
                    type == 2 ? "CPU" : type == 1 ? "GPU" : ""));
    body.add(format("&opencl_p%lu_d%lu_CL_DRIVER_VERSION=", lp, ld) + filtered(driver_version));
    body.add(format("&opencl_p%lu_d%lu_CL_DEVICE_VERSION=", lp, ld) + filtered(device_version));
    unsigned units = 0, clock = 0, product = 0;
    opencl.get_device_compute_units_info(p, d, &units, &clock, &product);
    body.add(format("&opencl_p%lu_d%lu_CL_DEVICE_MAX_COMPUTE_UNITS=%d", lp, ld,
                    static_cast<int>(units)));
    body.add(format("&opencl_p%lu_d%lu_CL_DEVICE_MAX_CLOCK_FREQUENCY=%d", lp, ld,
                    static_cast<int>(clock)));
    // The shift divides by 1048576, so 8589934592 is sent as 8192. The local size below is shifted
    // by 10 instead, and 32768 becomes 32.
    body.add(format("&opencl_p%lu_d%lu_caps_CL_DEVICE_GLOBAL_MEM_SIZE=%" PRIu64, lp, ld,
                    opencl.get_device_global_mem_size(p, d) >> 20));
    body.add(format("&opencl_p%lu_d%lu_caps_CL_DEVICE_LOCAL_MEM_SIZE=%" PRIu64, lp, ld,
                    opencl.get_device_local_mem_size(p, d) >> 10));
    // Preset to 0, so a size the plug-in leaves unwritten is sent as 0 and not as a stray value.
    size_t width2 = 0, height2 = 0, width3 = 0, height3 = 0, depth3 = 0;
    opencl.get_device_image2d_max_size(p, d, &width2, &height2);
    opencl.get_device_image3d_max_size(p, d, &width3, &height3, &depth3);
    const struct {
        const char* name;
        size_t value;
    } sizes[] = {{"IMAGE2D_MAX_WIDTH", width2}, {"IMAGE2D_MAX_HEIGHT", height2},
                 {"IMAGE3D_MAX_WIDTH", width3}, {"IMAGE3D_MAX_HEIGHT", height3},
                 {"IMAGE3D_MAX_DEPTH", depth3}};
    for (const auto& size : sizes)
        body.add(format("&opencl_p%lu_d%lu_caps_CL_DEVICE_%s=%lu", lp, ld, size.name,
                        static_cast<unsigned long>(size.value)));
    body.add(format("&opencl_p%lu_d%lu_caps_CL_DEVICE_MAX_SAMPLERS=%lu", lp, ld,
                    static_cast<unsigned long>(opencl.get_device_max_samplers(p, d))));
    const size_t extensions = opencl.get_device_num_extensions(p, d);
    // The prefix is handed to name_list, so here it counts against the 32768 bytes; the OpenGL
    // list is built without its prefix.
    if (extensions > 0)
        body.add(name_list(format("&opencl_p%lu_d%lu_CL_EXTENSIONS=", lp, ld), extensions,
                           kOpenCLExtensionsSize,
                           [&](size_t i) { return opencl.get_device_extension(p, d, i); }));
}

// The platform count is sent even when it is 0, which tells a plug-in that found no platform from
// a missing plug-in, where no OpenCL field appears at all. Fields are numbered by platform and
// device, such as "opencl_p0_d1_".
void add_opencl(Body& body, vyk::OpenCLPlugin& opencl)
{
    unsigned platforms = 0;
    opencl.get_num_platforms(&platforms);
    body.add(format("opencl_num_platforms=%lu", static_cast<unsigned long>(platforms)));
    for (unsigned p = 0; p < platforms; ++p) {
        const unsigned long lp = p;
        char vendor[128] = {}, name[128] = {}, version[128] = {};
        opencl.get_platform_info(p, vendor, name, version);
        for (char* text : {vendor, name, version})
            text[127] = '\0';
        body.add(format("&opencl_p%lu_CL_PLATFORM_NAME=", lp) + filtered(name));
        body.add(format("&opencl_p%lu_CL_PLATFORM_VENDOR=", lp) + filtered(vendor));
        body.add(format("&opencl_p%lu_CL_PLATFORM_VERSION=", lp) + filtered(version));
        unsigned devices = 0;
        opencl.get_num_devices(p, &devices);
        body.add(format("&opencl_p%lu_num_devices=%lu", lp, static_cast<unsigned long>(devices)));
        for (unsigned d = 0; d < devices; ++d)
            add_opencl_device(body, opencl, p, d);
    }
}

}  // namespace

// Builds the whole form in a growing string first and touches submit_data only once the size is
// known to fit. On false the record therefore keeps the body it had, though its platform may have
// been filled in.
bool _gpudb_forge_submit_data(vyk::GpuMonitor* monitor, vyk::OpenCLPlugin* opencl,
                              gpuDbData* data)
{
    if (!data || !monitor)
        return false;
    Body body;
    add_application_and_system(body, *monitor, *data);
    add_gpus(body, *monitor, *data);
    add_opengl(body, *monitor);
    if (opencl)
        add_opencl(body, *opencl);
    // Equality is refused as well, because one byte of the buffer must remain for the terminator.
    if (body.text().size() >= kGpuDbBodySize) {
        // A cut body would send a half field; the server is better not asked at all.
        Utils::tracef_error("GPU database - the submission data takes %lu bytes, more than "
                            "%lu: nothing is sent.",
                            static_cast<unsigned long>(body.text().size()),
                            static_cast<unsigned long>(kGpuDbBodySize - 1));
        return false;
    }
    // Releases the body of an earlier call, so submit_data must be null or come from new[].
    delete[] data->submit_data;
    // The parentheses zero the buffer, and that supplies the terminator, as memcpy copies only the
    // text. The request builder measures the body with strlen and depends on it.
    data->submit_data = new char[kGpuDbBodySize]();
    std::memcpy(data->submit_data, body.text().data(), body.text().size());
    return true;
}

bool _gpudb_free_submit_data(gpuDbData* data)
{
    if (!data)
        return false;
    delete[] data->submit_data;
    // With the pointer reset, a second call has nothing to free, and _gpudb_submit_data returns -1
    // instead of reading released memory.
    data->submit_data = nullptr;
    return true;
}

}  // namespace qoz
