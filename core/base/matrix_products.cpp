/*
 * Keeps three factors and their products: set_factors clears the flag of each product a changed
 * factor feeds, and the getters multiply on demand and set it again. They return references to
 * members, so a product fetched earlier may show new values after later calls.
 */
#include "core/base/matrix_products.h"

#include <cstring>

namespace vyk {

namespace {

// Copies `source` into `kept` and answers whether that changed a bit.
bool replace(mat4& kept, const mat4& source)
{
    // Unlike a float comparison, this tells 0 from -0 and finds a NaN equal to the same NaN.
    if (std::memcmp(kept.m, source.m, sizeof kept.m) == 0)
        return false;
    kept = source;
    return true;
}

}  // namespace

void MatrixProducts::set_factors(const mat4& model, const mat4& view, const mat4& projection)
{
    // Each copy is made before the tests; inside an || chain, a changed model would leave the view
    // uncopied.
    const bool model_changed = replace(model_, model);
    const bool view_changed = replace(view_, view);
    const bool projection_changed = replace(projection_, projection);
    if (model_changed || view_changed)
        has_model_view_ = false;
    if (model_changed || view_changed || projection_changed)
        has_model_view_projection_ = false;
    if (view_changed || projection_changed)
        has_view_projection_ = false;
}

const mat4& MatrixProducts::model_view()
{
    if (!has_model_view_) {
        model_view_ = view_ * model_;
        has_model_view_ = true;
    }
    return model_view_;
}

const mat4& MatrixProducts::model_view_projection()
{
    if (!has_model_view_projection_) {
        // Going through model_view() lets a change of projection alone cost one multiplication
        // here, not two.
        model_view_projection_ = projection_ * model_view();
        has_model_view_projection_ = true;
    }
    return model_view_projection_;
}

const mat4& MatrixProducts::view_projection()
{
    if (!has_view_projection_) {
        view_projection_ = projection_ * view_;
        has_view_projection_ = true;
    }
    return view_projection_;
}

}  // namespace vyk
