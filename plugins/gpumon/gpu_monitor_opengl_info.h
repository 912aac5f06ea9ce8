// The GPU monitor's snapshot of the OpenGL driver: identity texts, version numbers, the
// extension list and a fixed table of implementation limits, taken through the renderer when
// `init` is called and read back by name. The snapshot is not tied to a context: it describes
// the renderer and window of the last `init`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyk {
class RenderWindow;
class Renderer;
}  // namespace vyk

class GpuMonitorOpenGLInfo {
public:
    static constexpr size_t TEXT_SIZE = 128;
    static constexpr size_t EXTENSION_SIZE = 64;
    // The limits that `init` reads, compute ones first (three values each).
    static constexpr size_t NUM_LIMITS = 55;

    GpuMonitorOpenGLInfo();
    ~GpuMonitorOpenGLInfo();
    GpuMonitorOpenGLInfo(const GpuMonitorOpenGLInfo&) = delete;
    GpuMonitorOpenGLInfo& operator=(const GpuMonitorOpenGLInfo&) = delete;

    // False when both are null. Texts, numbers and limits need the renderer; the extension
    // table is replaced only when a window is given too.
    bool init(vyk::Renderer* renderer, vyk::RenderWindow* window);
    void free_extensions();

    const char* vendor() const { return vendor_; }
    const char* renderer() const { return renderer_; }
    const char* version() const { return version_; }
    int version_major() const { return static_cast<int>(version_major_); }
    int version_minor() const { return static_cast<int>(version_minor_); }
    size_t num_extensions() const { return num_extensions_; }
    // Null without a table or for an index not below the count.
    const char* extension(size_t index) const;
    // Always true: a name outside the table answers zeros. Null outputs are skipped.
    bool capability_4i(const char* name, int* x, int* y, int* z, int* w) const;

private:
    char vendor_[TEXT_SIZE];
    char renderer_[TEXT_SIZE];
    char version_[TEXT_SIZE];
    uint32_t version_major_ = 0;
    uint32_t version_minor_ = 0;
    size_t num_extensions_ = 0;
    char (*extensions_)[EXTENSION_SIZE] = nullptr;
    // Three per limit, so that the compute ones keep x, y and z; others use the first.
    int32_t limits_[NUM_LIMITS][3];
};
