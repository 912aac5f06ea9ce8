#include "core/scene/mini_spline.h"

#include <cstdint>

#include "core/scene/polyline.h"

namespace vyk {

namespace {

// ---- Catmull–Rom weights ----

// Row i: the cubic coefficients (c3, c2, c1, c0) of the weight of the i-th of the four keys
// around a segment, to be scaled by one half.
const int8_t SPLINE_BASIS[4][4] = {
    {-1, 2, -1, 0},
    {3, -5, 0, 2},
    {-3, 4, 1, 0},
    {1, -1, 0, 0},
};
const float SPLINE_BASIS_SCALE = 0.5f;

float spline_weight(int row, float h)
{
    const int8_t* c = SPLINE_BASIS[row];
    return SPLINE_BASIS_SCALE * (((c[0] * h + c[1]) * h + c[2]) * h + c[3]);
}

// A key table row: the time, then x, y, z.
const size_t KEY_ROW = 4;

}  // namespace

MiniSpline::MiniSpline() { set_type(NODE_TYPE_MINI_SPLINE); }

MiniSpline::~MiniSpline() { release_polyline(nullptr); }

// ---- Keys ----

int MiniSpline::add_keyframe(float t, float x, float y, float z)
{
    keyframes_.emplace_back(t, x, y, z);
    values_changed_ = true;
    count_changed_ = true;
    curve_changed_ = true;
    return static_cast<int>(keyframes_.size()) - 1;
}

bool MiniSpline::set_keyframe(int i, float t, float x, float y, float z)
{
    if (i < 0 || static_cast<size_t>(i) >= keyframes_.size())
        return false;
    keyframes_[i] = vec4(t, x, y, z);
    values_changed_ = true;
    curve_changed_ = true;
    return true;
}

void MiniSpline::get_value(float t, float* xyz)
{
    if (!xyz)
        return;
    refresh_key_table();
    eval_spline(get_key_table(), static_cast<int>(keyframes_.size()), 3, t, xyz);
}

void MiniSpline::refresh_key_table()
{
    if (count_changed_) {
        count_changed_ = false;
        // Made before the old one goes, so a reallocation always shows as a new table.
        std::vector<float> table(keyframes_.size() * KEY_ROW, 0.0f);
        for (size_t k = 0; k < keyframes_.size(); ++k)
            table[k * KEY_ROW + 3] = 1.0f;
        key_table_.swap(table);
    }
    if (values_changed_) {
        values_changed_ = false;
        for (size_t k = 0; k < keyframes_.size(); ++k) {
            const vec4& key = keyframes_[k];
            float* row = &key_table_[k * KEY_ROW];
            row[0] = key.x;
            row[1] = key.y;
            row[2] = key.z;
            row[3] = key.w;
        }
    }
}

// ---- Evaluation ----

void MiniSpline::eval_spline(const float* keys, int count, int dim, float t, float* out)
{
    if (!keys || !out || count < 2 || dim < 1)
        return;
    const size_t stride = static_cast<size_t>(dim) + 1;
    const int last = count - 1;
    auto time = [&](int k) { return keys[k * stride]; };
    auto clamped = [last](int j) { return j < 0 ? 0 : (j > last ? last : j); };

    // Held to the track: the segment search and its four neighbours then stay inside the keys.
    // At the first key time the first segment gives the first key, at the last the last.
    if (!(t > time(0)))
        t = time(0);
    else if (t > time(last))
        t = time(last);
    int k = 1;
    while (k < last && t > time(k))
        ++k;
    const float span = time(k) - time(k - 1);
    // Key times that do not rise leave no segment to run along: the later key stands.
    const float h = span > 0.0f ? (t - time(k - 1)) / span : 1.0f;

    for (int d = 0; d < dim; ++d)
        out[d] = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float b = spline_weight(i, h);
        const float* values = keys + clamped(k + i - 2) * stride + 1;
        for (int d = 0; d < dim; ++d)
            out[d] = out[d] + b * values[d];
    }
}

// ---- Drawing and end of life ----

void MiniSpline::render(Renderer* renderer, Node* node)
{
    if (!polyline_)
        make_polyline();
    if (curve_changed_) {
        curve_changed_ = false;
        resample_curve();
    }
    // Not a child of the spline: it draws with its own transform.
    polyline_->render(renderer, nullptr);
    Node::render(renderer, node);
}

void MiniSpline::make_polyline()
{
    polyline_ = new Polyline;
    polyline_->add_ref();
    // The store keeps its first primitive type, a line strip: the curve's form.
    polyline_->free_polyline_data();
    polyline_->alloc_vertex_data(num_samples_);
    // Fresh vertices hold none of the curve, whatever the keys did since the last sampling.
    curve_changed_ = true;
}

// Kept: t runs over [0, 1) whatever the keys' times; scripts place their keys for it.
void MiniSpline::resample_curve()
{
    for (size_t i = 0; i < num_samples_; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(num_samples_);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        get_value(t, xyz);
        polyline_->set_vertex_position(i, xyz[0], xyz[1], xyz[2], 1.0f);
    }
}

bool MiniSpline::_cleanup(Renderer* renderer)
{
    keyframes_.clear();
    key_table_.clear();
    key_table_.shrink_to_fit();
    values_changed_ = true;
    count_changed_ = true;
    curve_changed_ = true;
    // Its GPU buffers belong to this renderer: given back now, they cannot outlive the scene.
    release_polyline(renderer);
    return Object::_cleanup(renderer);
}

void MiniSpline::release_polyline(Renderer* renderer)
{
    if (!polyline_)
        return;
    Polyline* polyline = polyline_;
    polyline_ = nullptr;
    polyline->release(renderer, nullptr);
}

}  // namespace vyk
