// The L-system shape layer: the program is read once into a flat list of commands and rules,
// then run by a turtle on an explicit stack of call frames, so that deep rule nesting needs
// heap memory only, never the caller's thread stack.
#include "core/mesh/kit/lsystem.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vyk {
namespace kit {

// The parser's and the builder's own types, apart from the other shape kit files' (the
// library compiles its files in batches).
namespace lsystem_detail {
namespace {

constexpr int MIN_SLICES = 3;
constexpr int MAX_DEPTH = 4096;
// Bounds on the work a program can ask for: a rule that calls itself twice doubles at every
// level, so the commands run are counted and a build stops long before memory or time runs out.
constexpr uint64_t MAX_COMMANDS = uint64_t{1} << 24;
constexpr uint64_t MAX_TRIANGLES = uint64_t{1} << 22;
// Each build draws the same choices, so one program always grows the same shape.
constexpr uint64_t CHOICE_SEED = 0x2545F4914F6CDD1Dull;
constexpr float PI = 3.1415927f;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---------------------------------------------------------------------------------------------
// The turtle: an affine transform kept as its three axes and origin in shape space (the fourth
// row of the 4x4 matrix is always 0 0 0 1). Every operation acts about the turtle's own axes.

struct Vec3 {
    float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(float k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Turtle {
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 origin = {0, 0, 0};
};

void scale(Turtle& turtle, int axis, float k) { turtle.axis[axis] = k * turtle.axis[axis]; }

void move(Turtle& turtle, int axis, float d)
{
    turtle.origin = turtle.origin + d * turtle.axis[axis];
}

// Turns the two axes after `axis` (cyclically) into each other, right-handed about `axis`.
void turn(Turtle& turtle, int axis, float degrees)
{
    const float radians = degrees * PI / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Vec3& u = turtle.axis[(axis + 1) % 3];
    Vec3& v = turtle.axis[(axis + 2) % 3];
    const Vec3 turned_u = c * u + s * v;
    v = c * v - s * u;
    u = turned_u;
}

// ---------------------------------------------------------------------------------------------
// The program as read: one flat list of commands; the entry rule and every alternative of a
// named rule are ranges of it.

enum class Op { Scale, Move, Turn, Tube, Connect, Call };

struct Command {
    Op op;
    int axis;      // Scale, Move, Turn
    float value;   // Scale, Move, Turn
    uint32_t rule; // Call
};

struct Alternative {
    uint32_t begin;
    uint32_t end;
    uint64_t weight;
};

struct Rule {
    std::string name;
    std::vector<Alternative> alternatives;
    uint64_t total_weight = 0;
};

struct Program {
    std::vector<Command> commands;
    std::vector<Rule> rules;
    Alternative entry = {0, 0, 1};
};

struct NumericCommand {
    const char* name;
    Op op;
    int axis;
};

constexpr NumericCommand NUMERIC_COMMANDS[] = {
    {"sx", Op::Scale, 0}, {"sy", Op::Scale, 1}, {"sz", Op::Scale, 2},
    {"tx", Op::Move, 0},  {"ty", Op::Move, 1},  {"tz", Op::Move, 2},
    {"rx", Op::Turn, 0},  {"ry", Op::Turn, 1},  {"rz", Op::Turn, 2},
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class Tokens {
public:
    explicit Tokens(const char* text) : rest_(text ? text : "") {}

    // False at the end of the text.
    bool next(std::string_view& token)
    {
        while (!rest_.empty() && is_space(rest_.front()))
            rest_.remove_prefix(1);
        size_t length = 0;
        while (length < rest_.size() && !is_space(rest_[length]))
            ++length;
        token = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return length > 0;
    }

private:
    std::string_view rest_;
};

// Reads a program; on failure answers false with `error` naming the offending token.
class ProgramReader {
public:
    ProgramReader(const char* text, Program& program, std::string& error)
        : tokens_(text), program_(program), error_(error)
    {
    }

    bool read()
    {
        std::string_view token;
        while (tokens_.next(token)) {
            if (!read_command(token))
                return false;
            if (program_.commands.size() > MAX_COMMANDS)
                return fail("over " + std::to_string(MAX_COMMANDS) + " commands");
        }
        close_alternative();
        return all_called_rules_defined();
    }

private:
    bool fail(std::string message)
    {
        error_ = std::move(message);
        return false;
    }

    bool read_command(std::string_view token)
    {
        for (const NumericCommand& command : NUMERIC_COMMANDS) {
            if (token == command.name)
                return read_numeric(command);
        }
        if (token == "shape")
            return read_shape();
        if (token == "call")
            return read_call();
        if (token == "rule")
            return read_rule();
        return fail("unknown command " + quoted(token));
    }

    bool read_numeric(const NumericCommand& command)
    {
        float value = 0.0f;
        if (!read_number(command.name, value))
            return false;
        program_.commands.push_back({command.op, command.axis, value, 0});
        return true;
    }

    // A lone "-" negates the number after it.
    bool read_number(std::string_view command, float& value)
    {
        std::string_view token;
        if (!tokens_.next(token))
            return fail("missing number after " + quoted(command));
        float sign = 1.0f;
        if (token == "-") {
            if (!tokens_.next(token))
                return fail("lone \"-\" at the end");
            sign = -1.0f;
        }
        const char* end = token.data() + token.size();
        const std::from_chars_result read = std::from_chars(token.data(), end, value);
        if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
            return fail("bad number " + quoted(token));
        value *= sign;
        return true;
    }

    bool read_shape()
    {
        std::string_view token;
        if (!tokens_.next(token))
            return fail("missing shape after \"shape\"");
        if (token == "tube")
            program_.commands.push_back({Op::Tube, 0, 0.0f, 0});
        else if (token == "connect")
            program_.commands.push_back({Op::Connect, 0, 0.0f, 0});
        else
            return fail("unknown shape " + quoted(token));
        return true;
    }

    bool read_call()
    {
        std::string_view name;
        if (!tokens_.next(name))
            return fail("missing rule name after \"call\"");
        program_.commands.push_back({Op::Call, 0, 0.0f, rule_index(name)});
        return true;
    }

    // "rule NAME" or "rule NAME.W": the name ends at the first dot, an integer weight follows.
    bool read_rule()
    {
        std::string_view token;
        if (!tokens_.next(token))
            return fail("missing rule name after \"rule\"");
        const size_t dot = token.find('.');
        const std::string_view name = token.substr(0, dot);
        if (name.empty())
            return fail("rule without a name " + quoted(token));
        uint64_t weight = 1;
        if (dot != std::string_view::npos && !read_weight(token, token.substr(dot + 1), weight))
            return false;
        close_alternative();
        current_rule_ = rule_index(name);
        const uint32_t begin = static_cast<uint32_t>(program_.commands.size());
        Rule& rule = program_.rules[current_rule_];
        rule.alternatives.push_back({begin, begin, weight});
        rule.total_weight += weight;
        return true;
    }

    bool read_weight(std::string_view token, std::string_view digits, uint64_t& weight)
    {
        uint32_t value = 0;
        const char* end = digits.data() + digits.size();
        const std::from_chars_result read = std::from_chars(digits.data(), end, value);
        if (digits.empty() || read.ec != std::errc() || read.ptr != end)
            return fail("bad weight in rule " + quoted(token));
        if (value == 0)
            return fail("weight 0 in rule " + quoted(token));
        weight = value;
        return true;
    }

    // Ends the alternative being read (or the entry rule) at the current command.
    void close_alternative()
    {
        const uint32_t end = static_cast<uint32_t>(program_.commands.size());
        if (current_rule_ == NO_RULE)
            program_.entry.end = end;
        else
            program_.rules[current_rule_].alternatives.back().end = end;
    }

    uint32_t rule_index(std::string_view name)
    {
        const std::string key(name);
        const auto found = rule_indexes_.find(key);
        if (found != rule_indexes_.end())
            return found->second;
        const uint32_t index = static_cast<uint32_t>(program_.rules.size());
        program_.rules.push_back({key, {}, 0});
        rule_indexes_.emplace(key, index);
        return index;
    }

    // A rule that is called somewhere must be defined, whether or not a build reaches the call.
    bool all_called_rules_defined()
    {
        for (const Command& command : program_.commands) {
            if (command.op == Op::Call && program_.rules[command.rule].alternatives.empty())
                return fail("unknown rule " + quoted(program_.rules[command.rule].name));
        }
        return true;
    }

    static constexpr uint32_t NO_RULE = UINT32_MAX;

    Tokens tokens_;
    Program& program_;
    std::string& error_;
    uint32_t current_rule_ = NO_RULE;
    std::unordered_map<std::string, uint32_t> rule_indexes_;
};

// ---------------------------------------------------------------------------------------------
// The build: runs the program on an explicit stack and gathers the tubes.

// Our own generator (64-bit mix of a counter), so every build draws the same choices on any
// platform.
class ChoiceDraw {
public:
    uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    uint64_t state_ = CHOICE_SEED;
};

// One running rule: the next command of its range, its nesting depth, and its own copies of
// the turtle and of the last ring.
struct Frame {
    uint32_t next;
    uint32_t end;
    int depth;
    Turtle turtle;
    Turtle ring;
};

class TreeBuilder {
public:
    TreeBuilder(const Program& program, int slices, int max_depth, std::string& error)
        : program_(program), slices_(slices), max_depth_(max_depth), error_(error)
    {
    }

    ShapePtr build()
    {
        // Past this many sides a single tube is already over the triangle bound, and the
        // bound refuses it before the table would be read.
        if (2 * static_cast<uint64_t>(slices_) <= MAX_TRIANGLES)
            make_ring_directions();
        shape_.reset(new Shape);
        stack_.reserve(static_cast<size_t>(max_depth_ < 0 ? 0 : max_depth_) + 1);
        stack_.push_back({program_.entry.begin, program_.entry.end, 0, Turtle(), Turtle()});
        while (!stack_.empty()) {
            if (!step())
                return nullptr;
        }
        if (shape_->triangles.empty()) {
            error_ = "no triangles at maximum depth " + std::to_string(max_depth_);
            return nullptr;
        }
        return std::move(shape_);
    }

private:
    // Runs the next command of the innermost rule, or leaves a rule that has run out.
    bool step()
    {
        Frame& frame = stack_.back();
        if (frame.next == frame.end) {
            stack_.pop_back();
            return true;
        }
        if (++commands_run_ > MAX_COMMANDS) {
            error_ = "over " + std::to_string(MAX_COMMANDS) + " commands";
            return false;
        }
        const Command& command = program_.commands[frame.next++];
        switch (command.op) {
        case Op::Scale:
            scale(frame.turtle, command.axis, command.value);
            return true;
        case Op::Move:
            move(frame.turtle, command.axis, command.value);
            return true;
        case Op::Turn:
            turn(frame.turtle, command.axis, command.value);
            return true;
        case Op::Tube:
            frame.ring = frame.turtle;
            return true;
        case Op::Connect:
            if (!connect(frame.ring, frame.turtle))
                return false;
            frame.ring = frame.turtle;
            return true;
        case Op::Call:
            call(command.rule);
            return true;
        }
        return true;
    }

    void call(uint32_t rule_index)
    {
        const Frame& caller = stack_.back();
        if (caller.depth >= max_depth_)
            return;
        const Alternative& alternative = choose(program_.rules[rule_index]);
        const Frame callee = {alternative.begin, alternative.end, caller.depth + 1,
                              caller.turtle, caller.ring};
        stack_.push_back(callee);
    }

    // Alternatives in program order, each taking a share of the draw as large as its weight.
    const Alternative& choose(const Rule& rule)
    {
        if (rule.alternatives.size() == 1)
            return rule.alternatives.front();
        uint64_t draw = choices_.next() % rule.total_weight;
        for (const Alternative& alternative : rule.alternatives) {
            if (draw < alternative.weight)
                return alternative;
            draw -= alternative.weight;
        }
        return rule.alternatives.back();
    }

    void make_ring_directions()
    {
        ring_cos_.resize(static_cast<size_t>(slices_));
        ring_sin_.resize(static_cast<size_t>(slices_));
        for (int i = 0; i < slices_; ++i) {
            const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(slices_);
            ring_cos_[static_cast<size_t>(i)] = std::cos(angle);
            ring_sin_[static_cast<size_t>(i)] = std::sin(angle);
        }
    }

    // A tube of `slices` sides from ring `from` to ring `to`: each ring's points with normals
    // pointing away from its centre, then two triangles per side.
    bool connect(const Turtle& from, const Turtle& to)
    {
        const uint64_t added = 2 * static_cast<uint64_t>(slices_);
        if (shape_->num_triangles() + added > MAX_TRIANGLES) {
            error_ = "over " + std::to_string(MAX_TRIANGLES) + " triangles";
            return false;
        }
        const uint32_t first = static_cast<uint32_t>(shape_->num_points());
        add_ring(from);
        add_ring(to);
        add_sides(first, winds_outward(from, to));
        return true;
    }

    Vec3 ring_direction(const Turtle& ring, size_t i) const
    {
        return ring_cos_[i] * ring.axis[0] + ring_sin_[i] * ring.axis[1];
    }

    void add_ring(const Turtle& ring)
    {
        for (size_t i = 0; i < ring_cos_.size(); ++i) {
            const Vec3 radial = ring_direction(ring, i);
            const Vec3 point = ring.origin + radial;
            shape_->points.insert(shape_->points.end(), {point.x, point.y, point.z});
            const float length = std::sqrt(dot(radial, radial));
            // A ring squashed to a point or a line has no direction there: the unturned one.
            const Vec3 normal = length > 0.0f && std::isfinite(length)
                                    ? (1.0f / length) * radial
                                    : Vec3{ring_cos_[i], ring_sin_[i], 0.0f};
            shape_->normals.insert(shape_->normals.end(), {normal.x, normal.y, normal.z});
        }
    }

    // The sides wind counter-clockwise seen from outside when the second ring lies ahead of
    // the first along its own forward axis and neither is mirrored; a tube that runs
    // backwards or through a mirrored turtle is wound the other way.
    bool winds_outward(const Turtle& from, const Turtle& to) const
    {
        const Vec3 a0 = from.origin + ring_direction(from, 0);
        const Vec3 a1 = from.origin + ring_direction(from, 1);
        const Vec3 b1 = to.origin + ring_direction(to, 1);
        const Vec3 face_normal = cross(a1 - a0, b1 - a0);
        return dot(face_normal, ring_direction(from, 0) + ring_direction(from, 1)) >= 0.0f;
    }

    void add_sides(uint32_t first, bool outward)
    {
        const uint32_t slices = static_cast<uint32_t>(slices_);
        for (uint32_t i = 0; i < slices; ++i) {
            const uint32_t a0 = first + i;
            const uint32_t a1 = first + (i + 1) % slices;
            const uint32_t b0 = a0 + slices;
            const uint32_t b1 = a1 + slices;
            if (outward)
                shape_->triangles.insert(shape_->triangles.end(), {a0, a1, b1, a0, b1, b0});
            else
                shape_->triangles.insert(shape_->triangles.end(), {a0, b1, a1, a0, b0, b1});
        }
    }

    const Program& program_;
    const int slices_;
    const int max_depth_;
    std::string& error_;
    ShapePtr shape_;
    std::vector<Frame> stack_;
    std::vector<float> ring_cos_;
    std::vector<float> ring_sin_;
    ChoiceDraw choices_;
    uint64_t commands_run_ = 0;
};

bool parameters_fit(int slices, int max_depth, std::string& error)
{
    if (slices < MIN_SLICES) {
        error = "fewer than " + std::to_string(MIN_SLICES) + " slices: " + std::to_string(slices);
        return false;
    }
    if (max_depth > MAX_DEPTH) {
        error = "maximum depth " + std::to_string(max_depth) + " above " +
                std::to_string(MAX_DEPTH);
        return false;
    }
    return true;
}

ShapePtr build_lsystem(const char* text, int slices, int max_depth, std::string& error)
{
    if (!parameters_fit(slices, max_depth, error))
        return nullptr;
    Program program;
    if (!ProgramReader(text, program, error).read())
        return nullptr;
    return TreeBuilder(program, slices, max_depth, error).build();
}

}  // namespace
}  // namespace lsystem_detail

ShapePtr create_lsystem(const char* program, int slices, int max_depth, std::string* error)
{
    std::string message;
    ShapePtr shape;
    try {
        shape = lsystem_detail::build_lsystem(program, slices, max_depth, message);
    } catch (const std::bad_alloc&) {
        message = "out of memory";
        shape.reset();
    }
    if (!shape && error) {
        try {
            *error = message;
        } catch (const std::bad_alloc&) {
            error->clear();
        }
    }
    return shape;
}

}  // namespace kit
}  // namespace vyk
