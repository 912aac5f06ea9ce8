/*
 * Implements the GPU monitor plug-in, largely by forwarding to member objects: gpus_ holds the GPU
 * records, graphs_ draws the overlay and opengl_ keeps the driver snapshot. The code here reads
 * the CPU, memory and system texts, runs the periodic update thread and reads the record shared
 * with an outside monitoring tool. initialize gathers the system texts, then fills and logs the
 * GPU list; terminate joins the thread before that list is emptied. rt_init can refill the same
 * list from the shared record, while the other rt_ readers look values up in that record directly.
 */
#include "plugins/gpumon/gpu_monitor_quorv.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "core/base/utils.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/foundation/plugin_type.h"
#include "plugins/gpumon/qoz_rt_monitoring.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace gpu_monitor_quorv {

const uint64_t BYTES_PER_MB = 1024 * 1024;

using RtGpu = gpumon::qozRTMonitoringGpu;
using RtRecord = gpumon::qozRTMonitoring;

// The buffer is zeroed and its last byte is never written by the copy, so a long text is cut but
// still terminated. The source must not be null.
template <size_t N>
void keep_text(char (&to)[N], const char* from)
{
    memset(to, 0, N);
    strncpy(to, from, N - 1);
}

// The file's text as a stream, read as every file read by name is (only a regular file, never
// waited on); empty when it cannot be read.
std::istringstream file_text(const std::string& path)
{
    std::string text;
    vyk::utils::read_regular_file(path.c_str(), &text);
    return std::istringstream(text);
}

// The value after the first "key :" line of a /proc file ("model name\t: ..."), trimmed.
bool read_proc_value(const std::string& path, const char* key, std::string& value)
{
    std::istringstream file = file_text(path);
    std::string line;
    const size_t key_length = strlen(key);
    while (std::getline(file, line)) {
        if (line.compare(0, key_length, key) != 0)
            continue;
        const size_t colon = line.find(':', key_length);
        // The colon must be the first non-blank after the key, so that a key which only begins a
        // longer one is passed over: "model" would match the start of "model name : X", but the
        // next non-blank is 'n', not the colon.
        if (colon == std::string::npos || line.find_first_not_of(" \t", key_length) != colon)
            continue;
        // Blanks after the colon are skipped. A line with nothing behind the colon gives an empty
        // value and still counts as found.
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        value = start == std::string::npos ? std::string() : line.substr(start);
        return true;
    }
    return false;
}

// The distribution's PRETTY_NAME, its quotes taken off; empty when not given.
std::string read_pretty_name(const std::string& path)
{
    std::istringstream file = file_text(path);
    std::string line;
    const std::string key = "PRETTY_NAME=";
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        // Quotes go only as a matching pair, so "Debian" in double quotes becomes the bare word.
        // The size test keeps a lone quote character from being taken as both ends, which would
        // make size() - 2 wrap around.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

// The entry the readers address, null while the tool maps nothing or for an index outside it.
const RtGpu* rt_entry(size_t index)
{
    const RtRecord& record = gpumon_rt_record();
    return record.gpus != nullptr && index < record.num_gpus ? &record.gpus[index] : nullptr;
}

// Shared body of the single-value readers; the member pointer chooses the field. T is deduced from
// both the output and the field, so a float output for an int field does not compile. The output
// is set to 0 before the lookup, so a caller with a bad index gets false and 0, not a stale
// number.
template <class T>
bool rt_read(size_t index, T* value, T RtGpu::*field)
{
    if (value == nullptr)
        return false;
    *value = 0;
    const RtGpu* entry = rt_entry(index);
    if (entry == nullptr)
        return false;
    *value = entry->*field;
    return true;
}

// Maps nothing itself: being connected means that the shared record already holds a view.
bool rt_connect_view()
{
    return gpumon_rt_record().mapped_view != nullptr;
}

}  // namespace gpu_monitor_quorv

namespace gmq = gpu_monitor_quorv;

GpuMonitorQUORV::GpuMonitorQUORV() : gpus_("GpuMonitor")
{
    vyk::set_plugin_identity(*this, vyk::PLUGIN_TYPE_GPU_MONITOR, "GpuMonitor",
                             "GPU monitoring plugin for NVIDIA and AMD GPUs",
                             VYK_PLUGIN_BUILD_INFO);
}

// Destroying a std::thread that is still joinable ends the process, and the loop uses this
// object's members, so the thread must be joined here.
GpuMonitorQUORV::~GpuMonitorQUORV() { stop_update_thread(); }

// ---- Life cycle ----

bool GpuMonitorQUORV::initialize()
{
    // A repeated call must not explore the PCI devices again on top of the list already filled.
    if (is_initialized())
        return true;
    init_system_info();
    // The order matters: full names are worked out for the records that the exploration has found,
    // and the log then prints the result.
    gpus_.explore_pci_devices(roots);
    gpus_.update_gpu_fullname();
    log_gpus();
    tracef("initialization ok.");
    vyk::Plugin::initialize();
    return true;
}

void GpuMonitorQUORV::log_gpus()
{
    const size_t count = gpus_.get_num_gpus();
    tracef("Num GPUs found: %d", static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const vyk::GPU* gpu = gpus_.get_gpu(i);
        const unsigned long n = static_cast<unsigned long>(i);
        tracef("GPU%lu - %s", n, gpu->name);
        // Both codes must be known for this line; a zero in either one counts as missing.
        if (gpu->vendor_id != 0 && gpu->device_id != 0)
            tracef("GPU%lu - PCI codes: 0x%04X-0x%04X", n, static_cast<unsigned>(gpu->vendor_id),
                   static_cast<unsigned>(gpu->device_id));
        if (gpu->bios_version[0] != '\0')
            tracef("GPU%lu - BIOS: %s", n, gpu->bios_version);
        if (gpu->core_temperature.current > 0.0f)
            tracef("GPU%lu - core temperature: %d degC", n,
                   static_cast<int>(gpu->core_temperature.current));
        // The driver version is printed only when both of its parts are present; otherwise the
        // driver name stands in, and with neither the line is left out.
        const char* version_two = gpu->driver_texts[2];
        if (gpu->driver_version_part1[0] != '\0' && version_two[0] != '\0')
            tracef("GPU%lu - driver: %s %s", n, gpu->driver_version_part1, version_two);
        else if (gpu->driver_name[0] != '\0')
            tracef("GPU%lu - driver: %s", n, gpu->driver_name);
    }
}

bool GpuMonitorQUORV::terminate()
{
    // The thread is joined first because its update walks the GPU list that the work below
    // empties.
    stop_update_thread();
    return vyk::terminate_plugin_with(*this, [this] {
        opengl_.free_extensions();
        gpus_.cleanup_gpus_list();
    });
}

// Sets the running flag and passes on to the base class. It does not launch the update thread,
// which has its own start_update_thread.
bool GpuMonitorQUORV::start()
{
    running_ = true;
    return vyk::Plugin::start();
}

bool GpuMonitorQUORV::stop()
{
    running_ = false;
    return vyk::Plugin::stop();
}

// ---- System information ----

bool GpuMonitorQUORV::init_system_info()
{
    // Comes before the other steps because the CPU trace and the system name both use the platform
    // name. Results of the steps are not checked: a value that cannot be read stays empty or 0 and
    // the rest still goes on.
    vyk::utils::init_platform_information();
    init_cpu_name();
    init_cpu_mem_size();
    init_os_name();
    return true;
}

bool GpuMonitorQUORV::init_cpu_name()
{
    std::string name;
    std::string mhz;
    std::string memory_kb;
    gmq::read_proc_value(roots.cpuinfo, "model name", name);
    gmq::read_proc_value(roots.cpuinfo, "cpu MHz", mhz);
    gmq::read_proc_value(roots.meminfo, "MemTotal", memory_kb);
    // strtoull stops at the first character that is not a digit, so "3400.000" gives 3400 and
    // "16384000 kB" gives 16384000; a missing line gives an empty text and thus 0. The memory
    // figure, 16384000 * 1024 bytes or 16000 MB, serves only the trace here; init_cpu_mem_size
    // stores it.
    const uint64_t speed = strtoull(mhz.c_str(), nullptr, 10);
    const uint64_t memory_bytes = strtoull(memory_kb.c_str(), nullptr, 10) * 1024;
    // Kept: the trace reads as it always has, with this system's name and values.
    tracef("%s - CPU name: %s, CPU speed: %dMHz, RAM: %dMB", vyk::utils::get_platform_name(),
           name.c_str(), static_cast<int>(speed),
           static_cast<int>(memory_bytes / gmq::BYTES_PER_MB));
    gmq::keep_text(cpu_name_, name.c_str());
    cpu_speed_mhz_ = speed;
    return cpu_name_[0] != '\0';
}

bool GpuMonitorQUORV::init_cpu_mem_size()
{
    std::string memory_kb;
    gmq::read_proc_value(roots.meminfo, "MemTotal", memory_kb);
    const uint64_t bytes = strtoull(memory_kb.c_str(), nullptr, 10) * 1024;
    cpu_mem_kb_ = bytes / 1024;
    physical_cpu_mem_mb_ = bytes / gmq::BYTES_PER_MB;
    // True from one whole kilobyte up, which makes a missing or zero MemTotal a failure.
    return bytes >= 1024;
}

// "Linux 6.1.0 Debian GNU/Linux 12 (bookworm) 64-bit": the kernel release's numbers, the
// distribution's name where a codename would be.
bool GpuMonitorQUORV::init_os_name()
{
    // Numbers that the release text lacks stay 0, and scanning ends at the first mismatch:
    // "6.1.0-18-amd64" gives 6, 1, 0 and "6.1" gives the same.
    int release[3] = {0, 0, 0};
    sscanf(vyk::utils::get_linux_release(), "%d.%d.%d", &release[0], &release[1], &release[2]);
    const std::string distribution = gmq::read_pretty_name(roots.os_release);
    memset(os_name_, 0, sizeof os_name_);
    snprintf(os_name_, sizeof os_name_, "%s %d.%d.%d %s %d-bit",
             vyk::utils::get_platform_name(), release[0], release[1], release[2],
             distribution.c_str(), static_cast<int>(vyk::utils::get_platform_bitness()));
    if (os_name_[0] == '\0')
        return false;
    tracef("Operating system detected: %s", os_name_);
    return true;
}

const char* GpuMonitorQUORV::get_cpu_name() { return cpu_name_; }
uint64_t GpuMonitorQUORV::get_cpu_speed_mhz() { return cpu_speed_mhz_; }
uint64_t GpuMonitorQUORV::get_cpu_mem_kb() { return cpu_mem_kb_; }
uint64_t GpuMonitorQUORV::get_physical_cpu_mem_mb() { return physical_cpu_mem_mb_; }
uint64_t GpuMonitorQUORV::get_available_cpu_mem_kb() { return 0; }
const char* GpuMonitorQUORV::get_os_name() { return os_name_; }

// ---- Sensor updates ----

bool GpuMonitorQUORV::update_dynamic_data()
{
    const size_t count = gpus_.get_num_gpus();
    if (count == 0)
        return false;
    // No sensor source: each record is visited and left as it is.
    for (size_t i = 0; i < count; ++i)
        gpus_.get_gpu(i);
    return true;
}

bool GpuMonitorQUORV::update_dynamic_data_rt(uint32_t) { return false; }

bool GpuMonitorQUORV::start_update_thread()
{
    if (gpus_.get_num_gpus() == 0)
        return false;
    // A joinable thread is one already started and not yet joined, so a second start succeeds
    // without launching another.
    if (update_thread_.joinable())
        return true;
    {
        std::lock_guard<std::mutex> guard(update_lock_);
        // Cleared before the launch: after an earlier stop the flag is still true, and the new
        // loop would end at once.
        update_stop_ = false;
    }
    update_thread_ = std::thread(&GpuMonitorQUORV::update_thread_loop, this);
    return true;
}

bool GpuMonitorQUORV::stop_update_thread()
{
    if (!update_thread_.joinable())
        return true;
    {
        std::lock_guard<std::mutex> guard(update_lock_);
        // Set under the lock so that the change cannot fall between the loop's test of the flag
        // and its going to sleep, where the wake-up would be lost and the stop would wait out the
        // interval.
        update_stop_ = true;
    }
    update_wake_.notify_all();
    // Joined with the lock released, because the loop must take it again to leave its wait. The
    // update thread must not call this itself, since a thread cannot join itself.
    update_thread_.join();
    return true;
}

// Runs on the update thread and holds the lock except while updating or waiting, so a stop request
// can be posted during a long update. The first update comes at once, not after an interval. The
// wait ends when the interval has passed or update_stop_ is set; a spurious wake-up goes back to
// waiting. While updates are disabled the loop keeps waking at each interval to test the flag
// again.
void GpuMonitorQUORV::update_thread_loop()
{
    std::unique_lock<std::mutex> guard(update_lock_);
    while (!update_stop_) {
        if (update_enabled_) {
            guard.unlock();
            update_dynamic_data();
            guard.lock();
        }
        update_wake_.wait_for(guard, std::chrono::milliseconds(update_interval_ms_),
                              [this] { return update_stop_; });
    }
}

// ---- Overlay: the panel object draws ----

bool GpuMonitorQUORV::graph2d_init(vyk::Renderer* renderer) { return graphs_.init(renderer); }

bool GpuMonitorQUORV::graph2d_cleanup(vyk::Renderer* renderer)
{
    return graphs_.cleanup(renderer);
}

void GpuMonitorQUORV::set_viewport(int x, int y, int width, int height)
{
    graphs_.set_viewport(x, y, width, height);
}

vyk::Viewport GpuMonitorQUORV::get_viewport() { return graphs_.get_viewport(); }

bool GpuMonitorQUORV::draw_gpu_info_simplified(vyk::Renderer* renderer,
                                               vyk::RenderWindow* render_window, vyk::Font* font,
                                               int x, int y, int line_step)
{
    return graphs_.draw_info_simplified(renderer, render_window, font, x, y, line_step);
}

bool GpuMonitorQUORV::draw_gpu_data_v1(vyk::Renderer* renderer, int x, int y, int width,
                                       int height, bool draw_bars)
{
    return graphs_.draw_v1(renderer, x, y, width, height, draw_bars);
}

bool GpuMonitorQUORV::draw_gpu_data_v2(vyk::Renderer* renderer, int x, int y, int width,
                                       int height, vyk::RenderWindow* render_window,
                                       vyk::Font* font)
{
    return graphs_.draw_v2(renderer, x, y, width, height, render_window, font);
}

bool GpuMonitorQUORV::draw_gpu_data_v3(vyk::Renderer* renderer, int x, int y, int width,
                                       int height, vyk::Font* font, vyk::GpuProgram* program,
                                       vyk::Camera* camera, float text_scale, int text_x,
                                       int text_y, int line_step)
{
    // The braces fill GpuPanelText by position: font, program, camera, scale, x, y, step. The last
    // three are all int, so reordering them in the struct would swap values here, and in the v4
    // and v5 calls, without a compile error.
    return graphs_.draw_v3(renderer, x, y, width, height,
                           {font, program, camera, text_scale, text_x, text_y, line_step});
}

bool GpuMonitorQUORV::draw_gpu_data_v4(vyk::Renderer* renderer, int x, int y, int width,
                                       int height, vyk::FreeTypeGLPluginInterface* text_plugin,
                                       vyk::Font* font, vyk::GpuProgram* program,
                                       vyk::Camera* camera, float text_scale, int text_x,
                                       int text_y, int line_step)
{
    return graphs_.draw_v4(renderer, x, y, width, height, text_plugin,
                           {font, program, camera, text_scale, text_x, text_y, line_step});
}

bool GpuMonitorQUORV::draw_gpu_data_v5(vyk::Renderer* renderer, int x, int y, int width,
                                       int height, vyk::Font* font, vyk::GpuProgram* program,
                                       vyk::Camera* camera, float text_scale, int text_x,
                                       int text_y, int line_step, bool show_usage)
{
    return graphs_.draw_v5(renderer, x, y, width, height,
                           {font, program, camera, text_scale, text_x, text_y, line_step},
                           show_usage);
}

void GpuMonitorQUORV::draw_set_bkg_quad_color(float r, float g, float b, float a)
{
    graphs_.set_bkg_quad_color(r, g, b, a);
}

void GpuMonitorQUORV::draw_set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b,
                                                     float a)
{
    graphs_.set_bkg_quad_vertex_color(vertex, r, g, b, a);
}

void GpuMonitorQUORV::set_gpu_data_color(size_t gpu, float r, float g, float b, float a)
{
    graphs_.set_gpu_data_color(gpu, r, g, b, a);
}

void GpuMonitorQUORV::set_cpu_data_color(size_t curve, float r, float g, float b, float a)
{
    graphs_.set_cpu_data_color(curve, r, g, b, a);
}

// ---- GPU records ----

size_t GpuMonitorQUORV::get_num_gpus() { return gpus_.get_num_gpus(); }
// Fetch the record again after terminate or rt_init instead of keeping the pointer, as both can
// empty the list.
vyk::GPU* GpuMonitorQUORV::get_gpu(size_t index) { return gpus_.get_gpu(index); }

// ---- Vendor driver controls ----

bool GpuMonitorQUORV::gpu_power_set_power_target(size_t, float) { return false; }
bool GpuMonitorQUORV::geforce_logo_is_illumination_supported(size_t) { return false; }
bool GpuMonitorQUORV::geforce_logo_set_illumination(size_t, float) { return false; }
// The output is left unwritten, so the answer must be tested before the value is read; the same
// holds for the vsync query below.
bool GpuMonitorQUORV::geforce_logo_get_illumination(size_t, float*) { return false; }
bool GpuMonitorQUORV::driver_settings_get_vsync_status(int*) { return false; }
bool GpuMonitorQUORV::driver_settings_set_vsync_status(int) { return false; }

// ---- OpenGL information ----

const char* GpuMonitorQUORV::opengl_get_vendor() { return opengl_.vendor(); }
// The identity texts point into the snapshot's own buffers, so a later opengl_init with a renderer
// changes what a kept pointer shows.
const char* GpuMonitorQUORV::opengl_get_renderer() { return opengl_.renderer(); }
const char* GpuMonitorQUORV::opengl_get_version() { return opengl_.version(); }
int GpuMonitorQUORV::opengl_get_version_major() { return opengl_.version_major(); }
int GpuMonitorQUORV::opengl_get_version_minor() { return opengl_.version_minor(); }
size_t GpuMonitorQUORV::opengl_get_num_extensions() { return opengl_.num_extensions(); }

// The text lives in the extension table, which terminate or an opengl_init with both renderer and
// window frees; copy it to keep it longer.
const char* GpuMonitorQUORV::opengl_get_extension(size_t index)
{
    return opengl_.extension(index);
}

bool GpuMonitorQUORV::opengl_init(vyk::Renderer* renderer, vyk::RenderWindow* render_window)
{
    return opengl_.init(renderer, render_window);
}

bool GpuMonitorQUORV::opengl_get_capability_4i(const char* name, int* x, int* y, int* z, int* w)
{
    return opengl_.capability_4i(name, x, y, z, w);
}

// ---- The outside tool's shared record ----

bool GpuMonitorQUORV::rt_connect(uint32_t signature)
{
    // Only the two known signatures are accepted, and an unknown one is refused before the present
    // connection is touched.
    if (signature != gmq::RtRecord::SIGNATURE_MA && signature != gmq::RtRecord::SIGNATURE_EP)
        return false;
    rt_disconnect();
    return gmq::rt_connect_view();
}

bool GpuMonitorQUORV::rt_disconnect() { return true; }

bool GpuMonitorQUORV::rt_init(uint32_t signature)
{
    // rt_signature_ is nonzero only after a successful connection: a failed one puts it back to 0.
    // Once connected, the GPU list is rebuilt whatever the read answers, and the read's own answer
    // is what the caller gets.
    rt_signature_ = signature;
    if (!rt_connect(signature)) {
        rt_signature_ = 0;
        return false;
    }
    const bool read = rt_read_gpu_data(signature);
    rt_init_gpus_list();
    return read;
}

bool GpuMonitorQUORV::rt_cleanup()
{
    rt_signature_ = 0;
    rt_disconnect();
    gpumon_rt_record().free_gpus();
    return true;
}

// Neither record form is read here: no tool maps one.
bool GpuMonitorQUORV::rt_read_gpu_data(uint32_t) { return false; }

bool GpuMonitorQUORV::rt_init_gpus_list()
{
    tracef("Initializing GPUs list from RivaTuner data.");
    size_t count = 0;
    rt_get_num_gpus(&count);
    // Equal counts keep the existing records and overwrite only the flags and name, so with 2 GPUs
    // on both sides the other fields survive. With 1 in the list and 2 in the shared record, the
    // list is emptied and 2 new records are created. A count of 0 empties a filled list and makes
    // the method return false.
    const bool reuse = count == gpus_.get_num_gpus();
    if (!reuse)
        gpus_.cleanup_gpus_list();
    for (size_t i = 0; i < count; ++i) {
        vyk::GPU* gpu = reuse ? gpus_.get_gpu(i) : gpus_.create_gpu();
        if (gpu == nullptr)
            break;
        gpu->monitorable = true;
        gpu->usage_valid = true;
        gpu->core_temperature_valid = true;
        ++num_monitorable_gpus_;
        rt_get_gpu_name(i, gpu->name);
        tracef("- GPU%lu - %s", static_cast<unsigned long>(i), gpu->name);
    }
    return count != 0;
}

bool GpuMonitorQUORV::rt_get_num_gpus(size_t* count)
{
    if (count == nullptr)
        return false;
    *count = static_cast<size_t>(gpumon_rt_record().num_gpus);
    return true;
}

// The caller's buffer must have room for TEXT_SIZE characters. On failure it is left as it was,
// unlike the numeric readers, which write 0.
bool GpuMonitorQUORV::rt_get_gpu_name(size_t index, char* name)
{
    const gmq::RtGpu* entry = gmq::rt_entry(index);
    if (name == nullptr || entry == nullptr)
        return false;
    // The tool's name need not end inside its field.
    snprintf(name, TEXT_SIZE, "%.*s", static_cast<int>(TEXT_SIZE - 1), entry->name);
    return true;
}

bool GpuMonitorQUORV::rt_get_gpu_core_temperature(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::core_temperature);
}

bool GpuMonitorQUORV::rt_get_gpu_mem_temperature(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::memory_temperature);
}

bool GpuMonitorQUORV::rt_get_gpu_vrm_temperature(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::vrm_temperature);
}

bool GpuMonitorQUORV::rt_get_gpu_core_usage(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::core_usage);
}

bool GpuMonitorQUORV::rt_get_gpu_mem_usage(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::memory_usage);
}

bool GpuMonitorQUORV::rt_get_gpu_core_clock(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::core_clock);
}

bool GpuMonitorQUORV::rt_get_gpu_mem_clock(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::memory_clock);
}

bool GpuMonitorQUORV::rt_get_gpu_power(size_t index, float* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::power);
}

bool GpuMonitorQUORV::rt_get_policy_limit_power(size_t index, int* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::policy_limit_power);
}

bool GpuMonitorQUORV::rt_get_policy_limit_temperature(size_t index, int* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::policy_limit_temperature);
}

bool GpuMonitorQUORV::rt_get_policy_limit_voltage(size_t index, int* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::policy_limit_voltage);
}

bool GpuMonitorQUORV::rt_get_policy_limit_overvoltage(size_t index, int* value)
{
    return gmq::rt_read(index, value, &gmq::RtGpu::policy_limit_overvoltage);
}

// Unlike the single readers, a failed lookup leaves the outputs untouched. The two arrays below
// pair up by index and must keep the same order; a null output skips just its own value.
bool GpuMonitorQUORV::rt_get_all_policy_limits(size_t index, int* power, int* temperature,
                                               int* voltage, int* overvoltage)
{
    const gmq::RtGpu* entry = gmq::rt_entry(index);
    if (entry == nullptr)
        return false;
    const int values[4] = {entry->policy_limit_power, entry->policy_limit_temperature,
                           entry->policy_limit_voltage, entry->policy_limit_overvoltage};
    int* outputs[4] = {power, temperature, voltage, overvoltage};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i] != nullptr)
            *outputs[i] = values[i];
    }
    return true;
}

// The index is ignored because the record has one CPU temperature and one CPU usage. Either output
// may be null, and the answer is true even when both are.
bool GpuMonitorQUORV::rt_get_cpu_temperature_and_usage(size_t, float* temperature, float* usage)
{
    if (temperature != nullptr)
        *temperature = gpumon_rt_record().cpu_temperature;
    if (usage != nullptr)
        *usage = gpumon_rt_record().cpu_usage;
    return true;
}
