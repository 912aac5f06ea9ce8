// The products an object hands to its GPU program at every draw, made from its absolute
// transform and the renderer's view and projection: each is made again only after one of its
// factors changed, and only when a draw asks for it. Factors are compared bit for bit, so a
// kept product is exactly the one a new multiplication would give.
#pragma once

#include "core/base/mat4.h"

namespace vyk {

class MatrixProducts {
public:
    // The factors of this draw; a product of other factors is dropped.
    void set_factors(const mat4& model, const mat4& view, const mat4& projection);

    const mat4& model() const { return model_; }
    const mat4& view() const { return view_; }
    const mat4& projection() const { return projection_; }
    // view × model
    const mat4& model_view();
    // projection × (view × model)
    const mat4& model_view_projection();
    // projection × view
    const mat4& view_projection();

private:
    mat4 model_;
    mat4 view_;
    mat4 projection_;
    mat4 model_view_;
    mat4 model_view_projection_;
    mat4 view_projection_;
    bool has_model_view_ = false;
    bool has_model_view_projection_ = false;
    bool has_view_projection_ = false;
};

}  // namespace vyk
