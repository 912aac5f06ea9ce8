/*
 * Keeps one live and one killed object of each kind in the table of makers and hands out their ids
 * and addresses. refresh goes through the table, asks alive whether the live object is still
 * there, and has make call the library's own function where it is not; killed objects are made the
 * same way and then killed. Four maps keyed by kind hold the results. The accessors only read
 * them, so refresh has to run before they have anything to give.
 */
#include "tests/host/binding/sweep/sweep_pool.h"

#include <vector>

#include "host/capi/capi_object.h"

namespace sweep {

namespace {

// GLSL that every GL 3.2 context compiles.
const char* const VERTEX_SOURCE = "#version 150\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* const PIXEL_SOURCE =
    "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

// How a script makes an object of each kind: kq_<library>.<function>(arguments), whose first
// result is the object's id.
struct Maker {
    // The key under which the pool's maps file the object, spelled as in Argument::object.
    const char* object;
    const char* library;
    const char* function;
    std::vector<Value> arguments;
};

std::vector<Value> integer_values(std::initializer_list<long long> values)
{
    std::vector<Value> list;
    for (long long value : values)
        list.push_back(Value::of_integer(value));
    return list;
}

// Built on first use and then kept, so the pointers maker_of hands out stay valid.
const std::vector<Maker>& makers()
{
    static const std::vector<Maker> list = {
        {"texture", "texture", "create_2d", integer_values({4, 4, 3})},
        {"mesh", "mesh", "create_box", integer_values({1, 1, 1, 1, 1, 1})},
        {"gpu_program", "gpu_program", "create",
         {Value::of_text(VERTEX_SOURCE), Value::of_text(PIXEL_SOURCE)}},
        {"gpu_buffer", "gpu_buffer", "create",
         {Value::of_text("UNIFORM"), Value::of_text("GL_DYNAMIC_DRAW"), Value::of_integer(64),
          Value::of_text("")}},
        {"camera", "camera", "create_persp",
         {Value::of_number(60), Value::of_number(1), Value::of_number(0.1),
          Value::of_number(100)}},
        {"light", "light", "create", integer_values({0})},
        {"material", "material", "create", {}},
        {"render_target", "render_target", "create", integer_values({8, 8})},
        {"vertex_pool", "vertex_pool", "create", integer_values({16})},
        {"ps", "ps", "create", integer_values({16, 1})},
        {"polyline", "polyline", "create_v2", integer_values({4, 0})},
        {"font", "font", "create_v2",
         {Value::of_text("roboto_medium"), Value::of_integer(12), Value::of_integer(64),
          Value::of_integer(64)}},
    };
    return list;
}

// Null for a kind without a maker, such as "window" or "renderer". make uses the result unchecked,
// so it may be given only kinds listed in makers().
const Maker* maker_of(const std::string& object)
{
    for (const Maker& maker : makers()) {
        if (object == maker.object)
            return &maker;
    }
    return nullptr;
}

// An id as a script holds it: Lua gives ids back as floats, Python as integers; 0 for no
// number.
long long id_number(const Value& value)
{
    if (value.type == ValueType::Integer)
        return value.integer;
    return value.type == ValueType::Number ? static_cast<long long>(value.number) : 0;
}

// A missing kind reads as nil. alive turns that into the number 0 and answers no, which is how the
// first refresh comes to make every live object.
Value pool_entry(const std::map<std::string, Value>& values, const std::string& object)
{
    const auto it = values.find(object);
    return it == values.end() ? Value::nil() : it->second;
}

}  // namespace

bool Pool::alive(const Value& id)
{
    char name[256] = {};
    const long long number = id_number(id);
    return number > 0 && qoz_node_get_name(static_cast<int>(number), name) == 1;
}

bool Pool::make(const std::string& object, Value* id, Value* pointer, std::string* why)
{
    const Maker* maker = maker_of(object);
    const CallResult made = language_.call(maker->library, maker->function, maker->arguments);
    // The test for empty results must come before results[0] is read. A call that returns but
    // gives 0, a negative id or no number counts as a failure too.
    if (!made.returned || made.results.empty() || id_number(made.results[0]) <= 0) {
        *why = std::string("kq_") + maker->library + "." + maker->function + " made no " + object +
               (made.error.empty() ? "" : ": " + made.error);
        return false;
    }
    *id = made.results[0];
    *pointer = Value::nil();
    // The address is optional: when getptr fails or gives something else, the pointer stays nil
    // and make still succeeds.
    const CallResult address = language_.call("node", "getptr", {*id});
    if (address.returned && !address.results.empty() &&
        address.results[0].type == ValueType::Pointer)
        *pointer = address.results[0];
    return true;
}

bool Pool::refresh(const std::set<std::string>& fresh_killed, std::string* why)
{
    // The window has no maker; its id comes from the constructor and is entered without a check
    // that it is alive.
    live_["window"] = Value::of_integer(window_id_);
    for (const Maker& maker : makers()) {
        const std::string object = maker.object;
        if (!alive(pool_entry(live_, object))) {
            Value id;
            Value pointer;
            if (!make(object, &id, &pointer, why))
                return false;
            // Id and address are replaced together, so neither is left over from the object that
            // is gone.
            live_[object] = id;
            live_pointers_[object] = pointer;
        }
        // The first refresh finds no killed object and makes one of each kind; later ones do so
        // only for the kinds asked for.
        if (killed_.count(object) && !fresh_killed.count(object))
            continue;
        Value killed;
        Value killed_pointer;
        if (!make(object, &killed, &killed_pointer, why))
            return false;
        // make has already read the address, which has to happen while the object still lives.
        language_.call("node", "kill", {killed});
        killed_[object] = killed;
        killed_pointers_[object] = killed_pointer;
    }
    for (const char* name : {"renderer", "render_window"}) {
        const CallResult address = language_.call("utils", std::string(name) + "_getptr", {});
        live_pointers_[name] = address.returned && !address.results.empty()
                                   ? address.results[0]
                                   : Value::nil();
    }
    return true;
}

Value Pool::live_id(const std::string& object) const { return pool_entry(live_, object); }
Value Pool::live_pointer(const std::string& object) const
{
    return pool_entry(live_pointers_, object);
}
Value Pool::killed_id(const std::string& object) const { return pool_entry(killed_, object); }

Value Pool::killed_pointer(const std::string& object) const
{
    // A kind without a killed address of its own, such as "renderer" or "", gets the killed
    // mesh's.
    const Value own = pool_entry(killed_pointers_, object);
    return own.type == ValueType::Pointer ? own : pool_entry(killed_pointers_, "mesh");
}

Value Pool::other_pointer(const std::string& object) const
{
    return pool_entry(live_pointers_, object == "gpu_buffer" ? "mesh" : "gpu_buffer");
}

}  // namespace sweep
