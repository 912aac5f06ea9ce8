// A keyframed curve through 3D points: keys of (t, x, y, z) interpolated with a Catmull–Rom
// spline, so scripts can ask for the position at any t, drawn as a line strip of a fixed number
// of samples through a polyline of its own.
//
// Key changes only raise flags: the next get_value refills the key table (reallocating it only
// after a key was added), the next render resamples the curve.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/object.h"

namespace vyk {

class Polyline;
class Renderer;

class MiniSpline : public Object {
public:
    MiniSpline();
    // Gives back the polyline a clean-up has not.
    ~MiniSpline() override;

    // Draws the curve, then the node's own render and its children.
    void render(Renderer* renderer, Node* node) override;
    // Forgets the keys and gives the polyline back with the renderer; the next render makes a
    // new one.
    bool _cleanup(Renderer* renderer) override;

    // The new key's index.
    int add_keyframe(float t, float x, float y, float z);
    // False, changing nothing, when i is not a key's index.
    bool set_keyframe(int i, float t, float x, float y, float z);
    // Writes x, y and z at t; nothing when xyz is null or there are fewer than 2 keys.
    void get_value(float t, float* xyz);

    // Evaluates count keys of dim values each, stored as rows of dim + 1 floats with the time
    // first and expected in rising order. t is held to the keys' times (NaN counts as the first),
    // so outside them the end keys come back; where two times do not rise the later key stands.
    // Nothing is written for fewer than 2 keys, dim below 1 or a null array.
    static void eval_spline(const float* keys, int count, int dim, float t, float* out);

    size_t get_num_keyframes() const { return keyframes_.size(); }
    // The contiguous copy of the keys that evaluation reads, rows of (t, x, y, z); null until a
    // get_value has built it.
    const float* get_key_table() const { return key_table_.empty() ? nullptr : key_table_.data(); }
    // The drawn curve; null before the first render and after a clean-up.
    Polyline* get_polyline() const { return polyline_; }

private:
    void refresh_key_table();
    // A line strip of one vertex per sample.
    void make_polyline();
    void resample_curve();
    void release_polyline(Renderer* renderer);

    std::vector<vec4> keyframes_;
    std::vector<float> key_table_;
    bool values_changed_ = true;
    bool count_changed_ = true;
    // The drawn curve is resampled at the next render; a new polyline raises it too.
    bool curve_changed_ = true;
    Polyline* polyline_ = nullptr;
    size_t num_samples_ = 1000;
};

}  // namespace vyk
