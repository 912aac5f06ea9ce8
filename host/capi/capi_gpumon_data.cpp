// The readings of the GPU-monitor plug-in's records and of the system, through the kernel's
// copy of the plug-in's slot. The records are plain copies that the plug-in may refresh on its
// own thread meanwhile: each field is read once, as it stands.
#include "host/capi/capi_gpumon.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "host/capi/capi_lookup.h"
#include "host/capi/capi_text_out.h"
#include "host/plugin_api/gpu.h"
#include "host/plugin_api/gpu_monitor.h"

namespace {

namespace capi = qoz::capi;
using vyk::GPU;
using vyk::GpuMonitor;

// Both types are deduced: the caller's pointer decides what the value is converted to, so a
// record's integer can go out as size_t without a cast at the call. A null pointer just skips that
// value, which lets a script ask for some of a group.
template <class T, class V>
void put_field(T* out, V value)
{
    if (out)
        *out = static_cast<T>(value);
}

// What `call` answers with the plug-in, as 1 or 0; 0 without it.
template <class Call>
int with_monitor(Call call)
{
    // Going through bool first makes any non-zero answer exactly 1; a plain int() would let a 5
    // through as 5.
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0,
                             [&](GpuMonitor& monitor) { return int(bool(call(monitor))); });
}

// 1 once `read` has had the record of that GPU; 0 without the plug-in or the record.
template <class Read>
int read_gpu(size_t index, Read read)
{
    // What `read` does has no influence on the answer: 1 means that the record exists, even when
    // the reader found nothing to write. Readers that need an out-pointer therefore test it before
    // they come here.
    return with_monitor([&](GpuMonitor& monitor) {
        // The range of the index is left to the plug-in, whose null marks a GPU it has not. The
        // record stays the plug-in's own, so the pointer is used within this call and not kept.
        const GPU* gpu = monitor.get_gpu(index);
        if (gpu)
            read(*gpu);
        return gpu != nullptr;
    });
}

// A row pairs a name with a pointer to a member, so one table serves the record of whichever GPU
// is asked for. The fields it points to must be of type int32_t.
struct Policy {
    const char* name;
    int32_t GPU::*value;
};

// The position in the table is the policy number scripts pass, so rows may be added at the end but
// not reordered. Policy 2, for example, picks "voltage" and reads policy_voltage.
const Policy POLICIES[] = {
    {"power", &GPU::policy_power},
    {"temperature", &GPU::policy_temperature},
    {"voltage", &GPU::policy_voltage},
    {"overvoltage", &GPU::policy_overvoltage},
};

// The driver's text as the record gives it; empty when it gives none.
std::string driver_text(const GPU& gpu)
{
    // The second version text sits at index 2 of driver_texts, while the first has a field of its
    // own.
    const char* version_second = gpu.driver_texts[2];
    // Both parts must be non-empty: "12" and "34" give "12 34", but "12" alone is not used and the
    // driver's description is returned instead.
    if (gpu.driver_version_part1[0] && version_second[0])
        return std::string(gpu.driver_version_part1) + " " + version_second;
    // The text is copied into the returned string, so the caller's later work does not depend on
    // the record.
    return gpu.driver_name;
}

}  // namespace

QOZ_API int qoz_quorv_update()
{
    // The same plug-in call as in qoz_gpu_monitor_update_dynamic_data, so a script using both the
    // overlay and these readings needs just one of the two per refresh.
    return with_monitor([](GpuMonitor& monitor) {
        monitor.update_dynamic_data();
        return true;
    });
}

QOZ_API int qoz_quorv_get_num_gpus(size_t* count)
{
    if (!count)
        return 0;
    return with_monitor([count](GpuMonitor& monitor) {
        *count = monitor.get_num_gpus();
        return true;
    });
}

QOZ_API int qoz_quorv_get_gpu_fullname(size_t gpu, char* name)
{
    if (!name)
        return 0;
    return read_gpu(gpu, [name](const GPU& record) { capi::copy_text_out(name, record.name); });
}

QOZ_API int qoz_quorv_get_gpu_codename(size_t gpu, char* codename)
{
    if (!codename)
        return 0;
    return read_gpu(gpu, [codename](const GPU& record) {
        capi::copy_text_out(codename, record.codename);
    });
}

QOZ_API int qoz_quorv_get_gpu_driver(size_t gpu, char* driver)
{
    if (!driver)
        return 0;
    return read_gpu(gpu, [driver](const GPU& record) {
        // Joined, the two texts reach 191 characters: the copy cuts them to the buffer.
        const std::string text = driver_text(record);
        // With no text at all the buffer keeps its old content while the answer is still 1,
        // because the record was found; a caller who must tell the cases apart empties the buffer
        // first.
        if (!text.empty())
            capi::copy_text_out(driver, text.c_str());
    });
}

QOZ_API int qoz_quorv_get_pci_identifiers(size_t gpu, size_t* vendor, size_t* device,
                                          size_t* subsystem_vendor, size_t* subsystem_device)
{
    // With four null pointers this still answers whether the GPU exists, since the answer comes
    // from the record alone.
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(vendor, record.vendor_id);
        put_field(device, record.device_id);
        put_field(subsystem_vendor, record.subsystem_vendor_id);
        put_field(subsystem_device, record.subsystem_device_id);
    });
}

QOZ_API int qoz_quorv_get_gpu_cores(size_t gpu, size_t* cores)
{
    if (!cores)
        return 0;
    // Widening to 64 bits first keeps the sign: 2560 stays 2560, and a count of -1 becomes the
    // largest size_t instead of 4294967295 on a 64-bit system.
    return read_gpu(gpu, [cores](const GPU& record) {
        *cores = static_cast<size_t>(static_cast<int64_t>(record.num_cores));
    });
}

QOZ_API int qoz_quorv_get_clocks(size_t gpu, float* core, float* memory)
{
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(core, record.core_clock);
        put_field(memory, record.memory_clock);
    });
}

QOZ_API int qoz_quorv_get_usages(size_t gpu, float* core, float* memory, float* fifth,
                                 float* sixth)
{
    // The last two values have no named fields: they are the first two entries of usages_more.
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(core, record.core_usage);
        put_field(memory, record.memory_usage);
        put_field(fifth, record.usages_more[0]);
        put_field(sixth, record.usages_more[1]);
    });
}

QOZ_API int qoz_quorv_get_fan_speed(size_t gpu, float* percent, float* rpm)
{
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(percent, record.fan_speed_percent);
        put_field(rpm, record.fan_speed_rpm);
    });
}

QOZ_API int qoz_quorv_get_temperatures(size_t gpu, float* core, float* memory, float* third,
                                       float* vrm)
{
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(core, record.core_temperature.current);
        put_field(memory, record.memory_temperature.current);
        put_field(third, record.third_temperature.current);
        put_field(vrm, record.vrm_temperature.current);
    });
}

QOZ_API int qoz_quorv_gpu_power_get_current_value(size_t gpu, float* percent, float* value)
{
    // The two fields are read one after the other, so a refresh in between can leave the percent
    // and the value from different moments.
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(percent, record.power_percent);
        put_field(value, record.power_value);
    });
}

QOZ_API int qoz_quorv_gpu_power_get_min_max_default_values(size_t gpu, float* min_percent,
                                                           float* min_value,
                                                           float* max_percent,
                                                           float* max_value,
                                                           float* default_percent,
                                                           float* default_value)
{
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(min_percent, record.power_target_min_percent);
        put_field(min_value, record.power_target_min_value);
        put_field(max_percent, record.power_target_max_percent);
        put_field(max_value, record.power_target_max_value);
        put_field(default_percent, record.power_target_default_percent);
        put_field(default_value, record.power_target_default_value);
    });
}

QOZ_API int qoz_quorv_gpu_power_get_power_limit(size_t gpu, float* percent, float* value)
{
    // These are the power_target fields, the limit in force, not the power_percent and power_value
    // that qoz_quorv_gpu_power_get_current_value reads.
    return read_gpu(gpu, [=](const GPU& record) {
        put_field(percent, record.power_target_percent);
        put_field(value, record.power_target_value);
    });
}

QOZ_API int qoz_quorv_get_gpu_voltage(size_t gpu, float* voltage)
{
    // A null voltage is no error here: put_field drops the value and the answer still tells
    // whether the GPU exists.
    return read_gpu(gpu, [voltage](const GPU& record) { put_field(voltage, record.voltage); });
}

QOZ_API int qoz_quorv_get_limiting_policy(size_t gpu, size_t policy, int* value, char* name)
{
    // Tested before the table is indexed. The number is unsigned, so a script's -1 arrives as a
    // huge value and is refused here too. std::size follows the table when a row is added.
    if (policy >= std::size(POLICIES))
        return 0;
    const Policy& chosen = POLICIES[policy];
    return read_gpu(gpu, [&](const GPU& record) {
        // The dot binds tighter than .*, so this reads the member of the record that chosen.value
        // points to.
        put_field(value, record.*chosen.value);
        if (name)
            capi::copy_text_out(name, chosen.name);
    });
}

// ---- Controls ----

QOZ_API int qoz_quorv_gpu_power_set_power_limit(size_t gpu, float percent)
{
    // The controls pass the index on without fetching a record first, so an unknown GPU is for the
    // plug-in to refuse. The percent is not limited here; the range can be read with
    // qoz_quorv_gpu_power_get_min_max_default_values.
    return with_monitor([=](GpuMonitor& monitor) {
        return monitor.gpu_power_set_power_target(gpu, percent);
    });
}

QOZ_API int qoz_quorv_geforce_logo_is_illumination_supported(size_t gpu)
{
    return with_monitor([=](GpuMonitor& monitor) {
        return monitor.geforce_logo_is_illumination_supported(gpu);
    });
}

QOZ_API int qoz_quorv_geforce_logo_set_illumination(size_t gpu, float level)
{
    return with_monitor([=](GpuMonitor& monitor) {
        return monitor.geforce_logo_set_illumination(gpu, level);
    });
}

QOZ_API int qoz_quorv_geforce_logo_get_illumination(size_t gpu, float* level)
{
    // The plug-in gets the caller's pointer itself, and its answer alone decides the result.
    return with_monitor([=](GpuMonitor& monitor) {
        return monitor.geforce_logo_get_illumination(gpu, level);
    });
}

// ---- The system ----

QOZ_API int qoz_quorv_get_cpu_name(char* name)
{
    return with_monitor([name](GpuMonitor& monitor) {
        const char* text = monitor.get_cpu_name();
        if (name && text)
            capi::copy_text_out(name, text);
        return true;
    });
}

QOZ_API int qoz_quorv_get_cpu_speed_mhz(size_t* mhz)
{
    if (!mhz)
        return 0;
    return with_monitor([mhz](GpuMonitor& monitor) {
        *mhz = monitor.get_cpu_speed_mhz();
        return true;
    });
}

QOZ_API int qoz_quorv_get_cpu_mem_size_mb(unsigned long long* mb)
{
    if (!mb)
        return 0;
    return with_monitor([mb](GpuMonitor& monitor) {
        *mb = monitor.get_physical_cpu_mem_mb();
        return true;
    });
}

QOZ_API int qoz_quorv_get_cpu_mem_available_size_mb(unsigned long long* mb)
{
    if (!mb)
        return 0;
    // The plug-in gives this amount in KB, unlike the total, which is already in MB. The division
    // rounds down: 2047 KB come out as 1 MB and 1023 KB as 0.
    return with_monitor([mb](GpuMonitor& monitor) {
        *mb = monitor.get_available_cpu_mem_kb() / 1024;
        return true;
    });
}

QOZ_API int qoz_quorv_get_os_name(char* name)
{
    if (!name)
        return 0;
    return with_monitor([name](GpuMonitor& monitor) {
        // A missing name leaves the buffer as it was and still answers 1; a null buffer, unlike in
        // qoz_quorv_get_cpu_name, has already been answered with 0.
        if (const char* text = monitor.get_os_name())
            capi::copy_text_out(name, text);
        return true;
    });
}
