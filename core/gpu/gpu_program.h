// A GPU program resource: the owner of the state record that the renderer reads and fills.
#pragma once

#include "core/foundation/resource.h"

namespace vyk {

class GpuProgramData;
class Renderer;
struct vec4;

class GpuProgram : public Resource {
public:
    GpuProgram();
    ~GpuProgram() override;

    GpuProgramData* get_data_ptr();

    // Both answer false without a renderer.
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);

    // With a renderer the value goes to the program in use at once; without one it waits in
    // the record's cache for the next uniform bind.
    void set_uniform_1f(Renderer* renderer, const char* name, float x);
    void set_uniform_4f_v2(Renderer* renderer, const char* name, const vec4& v);

private:
    GpuProgramData* data_;
};

}  // namespace vyk
