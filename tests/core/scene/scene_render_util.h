// What the scene-drawing tests share: objects that announce their drawing to the renderer, and
// the calls a camera's bind hands the recording renderer.
#pragma once

#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/viewport.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "tests/support/recording_renderer.h"

namespace scene_test {

// Draws nothing but a line width equal to its tag, so that the recorded calls show which
// objects were drawn and when. A type given on top of the object's makes it look like that
// kind of object.
class Drawn : public vyk::Object {
public:
    explicit Drawn(float tag) : tag_(tag) {}
    Drawn(float tag, vyk::NODE_TYPE type) : Drawn(tag) { set_type(type); }

    void _render(vyk::Renderer* renderer) override
    {
        vyk::Object::_render(renderer);
        if (renderer)
            renderer->set_line_width(tag_);
    }

private:
    float tag_;
};

template <class T>
std::string text(const T& value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

inline std::string drawn(float tag) { return "set_line_width(" + text(tag) + ")"; }

// Viewport, the same rectangle as scissor, projection and view, all with the fixed flag.
inline std::vector<std::string> camera_bind_calls(vyk::Camera& camera)
{
    const vyk::Viewport& v = *camera.get_viewport();
    const std::string rect = text(static_cast<vyk::RendererGpu*>(nullptr)) + ", " + text(v.x) + ", " +
                             text(v.y) + ", " + text(v.width) + ", " + text(v.height);
    return {
        "set_viewport(" + rect + ")",
        "set_scissor(" + rect + ")",
        "set_projection_matrix(" + text(*camera.get_projection_matrix()) + ", " + text(true) + ")",
        "set_view_matrix(" + text(*camera.get_view_matrix()) + ", " + text(true) + ")",
    };
}

inline std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace scene_test
