/*
 * Loads the OpenCL library at run time and answers capability queries from a snapshot of its
 * platforms and devices. initialize() finds the four entry points; the first query after start()
 * then enumerates everything once, under a lock, and later queries read the stored records without
 * calling the driver. stop() drops the snapshot, so the next start leads to a fresh enumeration,
 * and terminate() drops the entry points. Queries reach their record through platform_at() and
 * device_at(), which both go through snapshot(); pointers handed out into the snapshot end with
 * stop().
 */
#include "plugins/opencl/opencl_plugin_impl.h"

#include <dlfcn.h>
#include <signal.h>

#include <cstring>
#include <type_traits>

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/opencl/opencl_extension_list.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace opencl_plugin_impl {

// Texts are read whole into a buffer of this size before the record keeps 127 characters of
// them; a longer text fails its query and stays empty.
constexpr size_t QUERY_TEXT_SIZE = 1024;
// Device extension names of two characters or fewer are stray tokens, not names.
constexpr size_t DEVICE_EXTENSION_MIN_LENGTH = 2;
// Zero still drops empty names, because the splitter keeps only names longer than this.
constexpr size_t PLATFORM_EXTENSION_MIN_LENGTH = 0;

// The interface's device types: exact OpenCL types only, so a CPU that is also the default
// device is "other".
constexpr int TYPE_GPU = 1;
// These are not OpenCL's own bit values: CL_DEVICE_TYPE_GPU is 4, which here would mean "other",
// so a raw type must be translated before it is returned.
constexpr int TYPE_CPU = 2;
constexpr int TYPE_OTHER = 4;

// The target must hold TEXT_SIZE characters even for a short text, because strncpy fills the rest
// with zeros. A longer text is cut, and the last character is set by hand since strncpy leaves a
// cut text without an end.
void copy_text(const char* from, char* to)
{
    std::strncpy(to, from, vyk::OpenCLPluginImpl::TEXT_SIZE - 1);
    to[vyk::OpenCLPluginImpl::TEXT_SIZE - 1] = '\0';
}

// A null target means the caller does not want this text; it is not an error.
void copy_if_asked(const char* from, char* to)
{
    if (to)
        copy_text(from, to);
}

// Converts to the caller's type, so one helper serves the unsigned and the size_t outputs.
template <class Value, class Out>
void put_if_asked(Value value, Out* to)
{
    if (to)
        *to = static_cast<Out>(value);
}

// Keeps the calling thread's alternate signal stack as it was across the enumeration. pocl's
// compiler (LLVM) puts one of its own, from the heap, on the thread that first calls it. The
// enumeration runs on whichever thread asks first, a window's among them; when such a thread
// ends, the address checker frees the thread's signal stack as its own, and fails on LLVM's.
class KeptSignalStack {
public:
    // With a null first argument sigaltstack only reports the current stack. If even that fails,
    // kept_ stays false and the destructor changes nothing.
    KeptSignalStack() { kept_ = sigaltstack(nullptr, &stack_) == 0; }
    ~KeptSignalStack()
    {
        stack_t now{};
        // Writes the old stack back only if another one has taken its place. Where the thread had
        // none before, the saved flags say SS_DISABLE, so restoring them switches the new one off.
        if (kept_ && sigaltstack(nullptr, &now) == 0 && now.ss_sp != stack_.ss_sp)
            sigaltstack(&stack_, nullptr);
    }
    // A copy would restore the same stack a second time, at a moment of its own.
    KeptSignalStack(const KeptSignalStack&) = delete;
    KeptSignalStack& operator=(const KeptSignalStack&) = delete;

private:
    stack_t stack_{};
    bool kept_ = false;
};

// A list text of unknown length: its size first, then the text into a buffer one byte longer,
// so that it ends whatever the driver wrote.
template <class Query>
std::string read_list_text(Query query)
{
    // The query runs twice, first for the size and then for the text. The reported size counts the
    // closing zero: "a b" reports 4 and gets a buffer of 5. A failure in either step gives an
    // empty string, which the splitter turns into no names.
    size_t size = 0;
    if (query(0, nullptr, &size) != CL_SUCCESS || size == 0)
        return std::string();
    std::vector<char> text(size + 1, '\0');
    if (query(size, text.data(), nullptr) != CL_SUCCESS)
        return std::string();
    // Built from the pointer rather than the size, so the string stops at the first zero and takes
    // in no padding.
    return std::string(text.data());
}

}  // namespace opencl_plugin_impl

namespace opi = opencl_plugin_impl;

namespace vyk {

OpenCLPluginImpl::OpenCLPluginImpl()
{
    vyk::set_plugin_identity(*this, PLUGIN_TYPE_OPENCL, "OpenCL",
                             "Simple OpenCL API capability queries", VYK_PLUGIN_BUILD_INFO);
}

// Covers an object destroyed without terminate(); after terminate() there is no library left to
// close.
OpenCLPluginImpl::~OpenCLPluginImpl() { clear_entry_points(); }

// ---- Life cycle ----

bool OpenCLPluginImpl::initialize()
{
    // A repeated call succeeds without loading or logging again.
    if (is_initialized())
        return true;
    initialized_ = load_entry_points();
    if (initialized_)
        tracef("initialization ok.");
    else
        tracef_error("initialization failed.");
    return initialized_;
}

bool OpenCLPluginImpl::terminate()
{
    // Only the entry points go here; emptying the snapshot is the work of stop().
    return vyk::terminate_plugin_with(*this, [this] { clear_entry_points(); });
}

bool OpenCLPluginImpl::start()
{
    // Starting does not enumerate, so the cost of waking the drivers falls on the first query.
    return vyk::start_plugin_with(*this, [this] { return Plugin::start(); });
}

bool OpenCLPluginImpl::stop()
{
    return vyk::stop_plugin_with(*this, [this] {
        // The same lock as in snapshot(), so the list is not emptied while an enumeration is
        // filling it. Clearing the flag along with the list is what lets the next start enumerate
        // again.
        std::lock_guard<std::mutex> guard(enumeration_lock_);
        platforms_.clear();
        enumerated_ = false;
    });
}

// ---- Entry points ----

bool OpenCLPluginImpl::load_entry_points()
{
    if (entry_points_.loaded)
        return true;
    // The loader brings the platforms' drivers (pocl: LLVM and worker threads of its own),
    // which cannot be unmapped safely while the process runs: the library stays once opened.
    void* library = dlopen(library_name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        // dlerror() forgets its text once it is read, so it is called once and the result kept;
        // null is replaced because %s must not be given it.
        const char* reason = dlerror();
        tracef_error("cannot open %s: %s", library_name_.c_str(), reason ? reason : "");
        return false;
    }
    // Stored before the lookups, so that clear_entry_points() can close the library if one of them
    // fails.
    entry_points_.library = library;
    const auto find = [this, library](const char* name, auto& to) {
        // The target's own type decides the cast: decltype(to) is a reference to the function
        // pointer, and removing the reference leaves the pointer type that the dlsym result needs.
        to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(library, name));
        if (!to)
            tracef_error("%s not found in %s", name, library_name_.c_str());
        return to != nullptr;
    };
    // Each is looked for, so the log names every one that is missing.
    bool all = find("clGetPlatformIDs", entry_points_.get_platform_ids);
    // find() stands to the left of &&. With the operands swapped, one missing name would stop the
    // lookups after it.
    all = find("clGetPlatformInfo", entry_points_.get_platform_info) && all;
    all = find("clGetDeviceIDs", entry_points_.get_device_ids) && all;
    all = find("clGetDeviceInfo", entry_points_.get_device_info) && all;
    entry_points_.loaded = all;
    // All four or none: a partly filled table is reset, so loaded also vouches for every pointer
    // that enumerate() and the readers call without a test.
    if (!all)
        clear_entry_points();
    return all;
}

void OpenCLPluginImpl::clear_entry_points()
{
    // Gives the handle back, but RTLD_NODELETE keeps the library mapped. The reset that follows
    // also clears loaded, so a later initialize() opens it afresh, and a second call here finds
    // nothing to close.
    if (entry_points_.library)
        dlclose(entry_points_.library);
    entry_points_ = EntryPoints();
}

// ---- Enumeration ----

const std::vector<OpenCLPluginImpl::Platform>& OpenCLPluginImpl::snapshot()
{
    if (!enumerated_) {
        std::lock_guard<std::mutex> guard(enumeration_lock_);
        // Tested again under the lock, since another thread may have finished the enumeration
        // while this one waited. A query before start() gets the empty list and leaves the flag
        // down, so the enumeration is still to come.
        if (!enumerated_ && is_started()) {
            const opi::KeptSignalStack signal_stack;
            // A failed enumeration is not tried again before the next start: the log says why
            // once, and every query answers from the empty snapshot.
            if (!enumerate())
                platforms_.clear();
            // Raised only after platforms_ is filled or emptied, because a raised flag lets later
            // callers skip the lock.
            enumerated_ = true;
        }
    }
    return platforms_;
}

bool OpenCLPluginImpl::enumerate()
{
    // Reached when the plug-in was started without a successful initialize().
    if (!entry_points_.loaded) {
        tracef_error("OpenCL function pointers not initialized. Call initialize() before.");
        return false;
    }
    tracef("initializing OpenCL data...");
    cl_uint count = 0;
    // With no room for ids this asks only for their number; the second call below fetches them
    // into a list of that size.
    const cl_int error = entry_points_.get_platform_ids(0, nullptr, &count);
    if (error != CL_SUCCESS) {
        tracef_error("no OpenCL platform (error %d)", static_cast<int>(error));
        return false;
    }
    tracef("found %zu OpenCL platform(s)", static_cast<size_t>(count));
    // No platform counts as a failed enumeration even though the driver reported success.
    if (count == 0)
        return false;

    std::vector<cl_platform_id> ids(count, nullptr);
    if (entry_points_.get_platform_ids(count, ids.data(), nullptr) != CL_SUCCESS) {
        tracef_error("the OpenCL platform ids cannot be read");
        return false;
    }
    // The list gets its full size before any record is filled, so the references passed to the
    // readers stay valid through the loop.
    platforms_.assign(count, Platform());
    for (size_t p = 0; p < platforms_.size(); ++p) {
        platforms_[p].id = ids[p];
        read_platform(p, platforms_[p]);
        // A platform whose devices cannot be read stays in the list, so the indices keep matching
        // the driver's order.
        read_devices(p, platforms_[p]);
    }
    tracef("OpenCL data initialized ok.");
    return true;
}

void OpenCLPluginImpl::read_platform(size_t index, Platform& platform)
{
    read_platform_text(platform.id, CL_PLATFORM_VENDOR, platform.vendor);
    read_platform_text(platform.id, CL_PLATFORM_NAME, platform.name);
    read_platform_text(platform.id, CL_PLATFORM_PROFILE, platform.profile);
    read_platform_text(platform.id, CL_PLATFORM_VERSION, platform.version);
    tracef("Platform %zu", index);
    tracef("- vendor: %s", platform.vendor);
    tracef("- name: %s", platform.name);
    tracef("- profile: %s", platform.profile);
    tracef("- version: %s", platform.version);
    // The names are cut from the full text, which is read at its own length and not through the
    // fixed buffer of the other texts.
    platform.extensions = split_extension_list(read_platform_extensions(platform.id).c_str(),
                                               opi::PLATFORM_EXTENSION_MIN_LENGTH);
}

void OpenCLPluginImpl::read_devices(size_t index, Platform& platform)
{
    cl_uint count = 0;
    // OpenCL reports a platform without devices as an error, so this case returns without an error
    // line. The platform then answers get_num_devices() with 0 and true.
    if (entry_points_.get_device_ids(platform.id, CL_DEVICE_TYPE_ALL, 0, nullptr, &count) !=
            CL_SUCCESS ||
        count == 0)
        return;
    tracef("Platform %zu - devices count: %zu", index, static_cast<size_t>(count));
    std::vector<cl_device_id> ids(count, nullptr);
    // A list that cannot be fetched leaves the platform without devices.
    if (entry_points_.get_device_ids(platform.id, CL_DEVICE_TYPE_ALL, count, ids.data(),
                                     nullptr) != CL_SUCCESS) {
        tracef_error("Platform %zu - the device ids cannot be read", index);
        return;
    }
    // Sized only once the ids are in hand, so a failed fetch leaves no blank devices behind.
    platform.devices.assign(count, Device());
    for (size_t d = 0; d < platform.devices.size(); ++d)
        read_device(ids[d], d, platform.devices[d]);
}

void OpenCLPluginImpl::read_device(cl_device_id id, size_t index, Device& device)
{
    read_device_text(id, CL_DEVICE_NAME, device.name);
    read_device_text(id, CL_DEVICE_VENDOR, device.vendor);
    read_device_text(id, CL_DRIVER_VERSION, device.driver_version);
    read_device_text(id, CL_DEVICE_PROFILE, device.profile);
    read_device_text(id, CL_DEVICE_VERSION, device.version);
    read_device_value(id, CL_DEVICE_TYPE, device.type);
    read_device_value(id, CL_DEVICE_VENDOR_ID, device.vendor_id);
    read_device_value(id, CL_DEVICE_MAX_COMPUTE_UNITS, device.max_compute_units);
    read_device_value(id, CL_DEVICE_MAX_CLOCK_FREQUENCY, device.max_clock_frequency_mhz);
    // Both factors must have been read by now. 16 units at 1500 MHz give 24000, a rough figure for
    // comparing devices.
    device.compute_units_times_clock = device.max_compute_units * device.max_clock_frequency_mhz;
    // Kept: two blanks before "Compute".
    tracef("- Device %zu - name: %s -  Compute units: %zu @ %zuMHz", index, device.name,
           static_cast<size_t>(device.max_compute_units),
           static_cast<size_t>(device.max_clock_frequency_mhz));
    read_device_limits(id, device);
    // The minimum of 2 drops a token such as "ab", while "cl_khr_fp64" is kept.
    device.extensions = split_extension_list(read_device_extensions(id).c_str(),
                                             opi::DEVICE_EXTENSION_MIN_LENGTH);
}

// The queries do not depend on one another: one that fails leaves its own field as it was, and the
// rest are still read.
void OpenCLPluginImpl::read_device_limits(cl_device_id id, Device& device)
{
    read_device_value(id, CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS, device.max_work_item_dimensions);
    // The first three sizes; a device of more dimensions fails the query and keeps zeros.
    read_device_value(id, CL_DEVICE_MAX_WORK_ITEM_SIZES, device.max_work_item_sizes);
    read_device_value(id, CL_DEVICE_MAX_WORK_GROUP_SIZE, device.max_work_group_size);
    read_device_value(id, CL_DEVICE_ADDRESS_BITS, device.address_bits);
    read_device_value(id, CL_DEVICE_MAX_MEM_ALLOC_SIZE, device.max_mem_alloc_size);
    read_device_value(id, CL_DEVICE_GLOBAL_MEM_SIZE, device.global_mem_size);
    read_device_value(id, CL_DEVICE_MAX_PARAMETER_SIZE, device.max_parameter_size);
    read_device_value(id, CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE, device.global_mem_cacheline_size);
    read_device_value(id, CL_DEVICE_GLOBAL_MEM_CACHE_SIZE, device.global_mem_cache_size);
    read_device_value(id, CL_DEVICE_ERROR_CORRECTION_SUPPORT, device.error_correction_support);
    cl_device_local_mem_type local_type = 0;
    read_device_value(id, CL_DEVICE_LOCAL_MEM_TYPE, local_type);
    // Anything but CL_LOCAL is stored as "Global", including the 0 that remains when the query
    // fails.
    opi::copy_text(local_type == CL_LOCAL ? "Local" : "Global", device.local_mem_type);
    read_device_value(id, CL_DEVICE_LOCAL_MEM_SIZE, device.local_mem_size);
    read_device_value(id, CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE, device.max_constant_buffer_size);
    read_device_value(id, CL_DEVICE_QUEUE_PROPERTIES, device.queue_properties);
    read_device_value(id, CL_DEVICE_IMAGE_SUPPORT, device.image_support);
    read_device_value(id, CL_DEVICE_MAX_READ_IMAGE_ARGS, device.max_read_image_args);
    read_device_value(id, CL_DEVICE_MAX_WRITE_IMAGE_ARGS, device.max_write_image_args);
    read_device_value(id, CL_DEVICE_IMAGE2D_MAX_WIDTH, device.image2d_max_width);
    read_device_value(id, CL_DEVICE_IMAGE2D_MAX_HEIGHT, device.image2d_max_height);
    read_device_value(id, CL_DEVICE_IMAGE3D_MAX_WIDTH, device.image3d_max_width);
    read_device_value(id, CL_DEVICE_IMAGE3D_MAX_HEIGHT, device.image3d_max_height);
    read_device_value(id, CL_DEVICE_IMAGE3D_MAX_DEPTH, device.image3d_max_depth);
    read_device_value(id, CL_DEVICE_MAX_SAMPLERS, device.max_samplers);
}

// Each text has a zeroed buffer of its own, so a failed query leaves its text empty rather
// than repeating the one read before it.
void OpenCLPluginImpl::read_platform_text(cl_platform_id id, cl_platform_info what, char* to)
{
    char text[opi::QUERY_TEXT_SIZE] = {};
    // The driver is offered one byte less than the buffer has, so the last zero ends the text
    // whatever is written. On failure the first character is cleared, as part of a text may
    // already be there.
    if (entry_points_.get_platform_info(id, what, sizeof text - 1, text, nullptr) != CL_SUCCESS)
        text[0] = '\0';
    opi::copy_text(text, to);
}

// The device counterpart of read_platform_text(), with the same size limit and the same empty text
// on failure.
void OpenCLPluginImpl::read_device_text(cl_device_id id, cl_device_info what, char* to)
{
    char text[opi::QUERY_TEXT_SIZE] = {};
    if (entry_points_.get_device_info(id, what, sizeof text - 1, text, nullptr) != CL_SUCCESS)
        text[0] = '\0';
    opi::copy_text(text, to);
}

// The field's type sets the size offered to the driver, which refuses a field too small for the
// answer. A field must therefore be at least as wide as the OpenCL type of its query.
template <class Value>
void OpenCLPluginImpl::read_device_value(cl_device_id id, cl_device_info what, Value& to)
{
    // Read aside: a failing driver may have written part of it.
    Value value{};
    // Copied as bytes because a field may be an array, like the work item sizes, which cannot be
    // assigned.
    if (entry_points_.get_device_info(id, what, sizeof value, &value, nullptr) == CL_SUCCESS)
        std::memcpy(&to, &value, sizeof value);
}

std::string OpenCLPluginImpl::read_platform_extensions(cl_platform_id id)
{
    // Binds the platform and the query name, leaving the size, buffer and size result that
    // read_list_text() varies between its two calls.
    return opi::read_list_text([this, id](size_t size, void* text, size_t* size_out) {
        return entry_points_.get_platform_info(id, CL_PLATFORM_EXTENSIONS, size, text, size_out);
    });
}

std::string OpenCLPluginImpl::read_device_extensions(cl_device_id id)
{
    return opi::read_list_text([this, id](size_t size, void* text, size_t* size_out) {
        return entry_points_.get_device_info(id, CL_DEVICE_EXTENSIONS, size, text, size_out);
    });
}

// ---- Queries over the snapshot ----

const OpenCLPluginImpl::Platform* OpenCLPluginImpl::platform_at(unsigned platform)
{
    const std::vector<Platform>& platforms = snapshot();
    // The index is unsigned, so the upper bound is the only one to test. The pointer leads into
    // the snapshot and must not be used after stop().
    return platform < platforms.size() ? &platforms[platform] : nullptr;
}

const OpenCLPluginImpl::Device* OpenCLPluginImpl::device_at(unsigned platform, unsigned device)
{
    const Platform* found = platform_at(platform);
    // An unknown platform is ruled out before its device list is touched.
    return found && device < found->devices.size() ? &found->devices[device] : nullptr;
}

const std::vector<std::string>* OpenCLPluginImpl::get_platform_extensions(unsigned platform)
{
    const Platform* found = platform_at(platform);
    // Null means an unknown platform; a known one without extensions gives an empty list. The list
    // still belongs to the snapshot.
    return found ? &found->extensions : nullptr;
}

bool OpenCLPluginImpl::get_num_platforms(unsigned* count)
{
    const std::vector<Platform>& platforms = snapshot();
    // Zero platforms give false with count untouched, unlike get_num_devices(), where zero is a
    // valid answer.
    if (platforms.empty() || !count)
        return false;
    *count = static_cast<unsigned>(platforms.size());
    return true;
}

bool OpenCLPluginImpl::get_platform_info(unsigned platform, char* vendor, char* name,
                                         char* version)
{
    const Platform* found = platform_at(platform);
    if (!found)
        return false;
    // Each buffer that is given must have TEXT_SIZE characters, as copy_text() fills it to the
    // end.
    opi::copy_if_asked(found->vendor, vendor);
    opi::copy_if_asked(found->name, name);
    opi::copy_if_asked(found->version, version);
    return true;
}

bool OpenCLPluginImpl::get_num_devices(unsigned platform, unsigned* count)
{
    const Platform* found = platform_at(platform);
    if (!found || !count)
        return false;
    *count = static_cast<unsigned>(found->devices.size());
    return true;
}

bool OpenCLPluginImpl::get_device_info(unsigned platform, unsigned device, char* vendor,
                                       char* name, char* version, char* driver_version)
{
    const Device* found = device_at(platform, device);
    if (!found)
        return false;
    opi::copy_if_asked(found->vendor, vendor);
    opi::copy_if_asked(found->name, name);
    opi::copy_if_asked(found->version, version);
    opi::copy_if_asked(found->driver_version, driver_version);
    return true;
}

bool OpenCLPluginImpl::get_device_type(unsigned platform, unsigned device, int* type)
{
    const Device* found = device_at(platform, device);
    if (!found || !type)
        return false;
    // OpenCL's type is a set of bits and is compared whole: a CPU that is also the default device
    // has 2 | 1 = 3, matches neither case and becomes TYPE_OTHER.
    if (found->type == CL_DEVICE_TYPE_CPU)
        *type = opi::TYPE_CPU;
    else if (found->type == CL_DEVICE_TYPE_GPU)
        *type = opi::TYPE_GPU;
    else
        *type = opi::TYPE_OTHER;
    return true;
}

bool OpenCLPluginImpl::get_device_compute_units_info(unsigned platform, unsigned device,
                                                     unsigned* compute_units, unsigned* clock_mhz,
                                                     unsigned* units_times_clock)
{
    const Device* found = device_at(platform, device);
    if (!found)
        return false;
    // Any of the three may be null, and true says only that the device exists.
    opi::put_if_asked(found->max_compute_units, compute_units);
    opi::put_if_asked(found->max_clock_frequency_mhz, clock_mhz);
    opi::put_if_asked(found->compute_units_times_clock, units_times_clock);
    return true;
}

size_t OpenCLPluginImpl::get_device_num_extensions(unsigned platform, unsigned device)
{
    const Device* found = device_at(platform, device);
    // 0 means either an unknown device or one without kept names. Indices for
    // get_device_extension() run from 0 to one less than this.
    return found ? found->extensions.size() : 0;
}

const char* OpenCLPluginImpl::get_device_extension(unsigned platform, unsigned device,
                                                   size_t index)
{
    const Device* found = device_at(platform, device);
    if (!found || index >= found->extensions.size())
        return nullptr;
    // The text is owned by the snapshot: the caller must not free it, and must copy it if it is
    // needed beyond stop().
    return found->extensions[index].c_str();
}

uint64_t OpenCLPluginImpl::get_device_global_mem_size(unsigned platform, unsigned device)
{
    const Device* found = device_at(platform, device);
    // In bytes, as OpenCL reports it; 0 also stands for an unknown device.
    return found ? found->global_mem_size : 0;
}

uint64_t OpenCLPluginImpl::get_device_local_mem_size(unsigned platform, unsigned device)
{
    const Device* found = device_at(platform, device);
    return found ? found->local_mem_size : 0;
}

bool OpenCLPluginImpl::get_device_image2d_max_size(unsigned platform, unsigned device,
                                                   size_t* width, size_t* height)
{
    const Device* found = device_at(platform, device);
    if (!found)
        return false;
    opi::put_if_asked(found->image2d_max_width, width);
    opi::put_if_asked(found->image2d_max_height, height);
    return true;
}

bool OpenCLPluginImpl::get_device_image3d_max_size(unsigned platform, unsigned device,
                                                   size_t* width, size_t* height, size_t* depth)
{
    const Device* found = device_at(platform, device);
    if (!found)
        return false;
    // The three sizes are separate limits, each written only where a pointer is given.
    opi::put_if_asked(found->image3d_max_width, width);
    opi::put_if_asked(found->image3d_max_height, height);
    opi::put_if_asked(found->image3d_max_depth, depth);
    return true;
}

unsigned OpenCLPluginImpl::get_device_max_samplers(unsigned platform, unsigned device)
{
    const Device* found = device_at(platform, device);
    // An unknown device gives 0, which the caller cannot tell from a stored 0.
    return found ? found->max_samplers : 0;
}

}  // namespace vyk
