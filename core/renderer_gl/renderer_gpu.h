// One GPU as the OpenGL renderer sees it: an id, its position and the name the GL gives it.
#pragma once

#include <cstdint>
#include <string>

namespace vyk {

class RendererGpu {
public:
    // A new id from the process-wide counter, index 0, no name.
    RendererGpu();
    virtual ~RendererGpu();
    RendererGpu(const RendererGpu&) = delete;
    RendererGpu& operator=(const RendererGpu&) = delete;

    int getid() const { return id_; }
    uint64_t getindex() const { return index_; }
    void setindex(uint64_t index) { index_ = index; }
    // Null until the renderer names it.
    const char* get_name() const { return named_ ? name_.c_str() : nullptr; }
    // A copy of the text; null takes the name away.
    void set_name(const char* name);

private:
    const int id_;
    uint64_t index_ = 0;
    std::string name_;
    bool named_ = false;
};

}  // namespace vyk
