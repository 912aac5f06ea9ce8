// One shared script variable of the 3D core: a named value that the scripts of every window
// and thread create, set and read by name. It holds four floats, four integers, a text and
// arrays of floats, integers or texts whose size is fixed by init. The scalar values and the
// arrays are separate stores: nothing converts between them. The core's shared-variable lock
// guards every access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qoz {

struct Core3D_ScriptSharedVariable {
public:
    Core3D_ScriptSharedVariable();
    ~Core3D_ScriptSharedVariable();
    Core3D_ScriptSharedVariable(const Core3D_ScriptSharedVariable&) = delete;
    Core3D_ScriptSharedVariable& operator=(const Core3D_ScriptSharedVariable&) = delete;

    int getid() const { return id; }
    // The key of every lookup. A variable made without a type gets its name here; null is
    // ignored.
    const char* get_name() const { return name.c_str(); }
    void set_name(const char* text);

    // Names the variable and makes the array of the type ("integer", "float" or "string",
    // compared exactly) with count elements. False, nothing changed, for a count below 1, a
    // null name or a null or empty type. An unknown type keeps the name and count, clears the
    // three kind flags and answers false. Arrays of the other types stay as they were.
    bool init(const char* name, const char* type, unsigned long count);
    // Empties the name, clears the kind flags, frees the arrays and sets the count to 0.
    void cleanup();

    // At most one of the kinds is set: the last init or scalar setter decides it.
    bool is_float() const { return float_flag; }
    bool is_integer() const { return integer_flag; }
    bool is_string() const { return string_flag; }
    unsigned long get_num_elements() const { return static_cast<unsigned long>(count); }

    void setValue4f(float x, float y, float z, float w);
    const float* getValue4f() const { return value_4f; }
    void setValue4i(int x, int y, int z, int w);
    const int* getValue4i() const { return value_4i; }
    // Null changes nothing. The text answered stays valid until the next write.
    void setValueStr(const char* text);
    const char* getValueStr() const { return value_str.c_str(); }

    // Out-of-range indices and missing arrays are no failure: setters change nothing,
    // getters answer 0, 0.0 or an empty text.
    void set_value_float(unsigned long index, float value);
    float get_value_float(unsigned long index) const;
    void set_value_int(unsigned long index, int value);
    int get_value_int(unsigned long index) const;
    // Null text changes nothing. The text answered stays valid until that element's next
    // write.
    void set_value_str(unsigned long index, const char* text);
    const char* get_value_str(unsigned long index) const;

private:
    void set_kind(bool is_float_kind, bool is_integer_kind, bool is_string_kind);
    // An element exists when it is below the count and inside its own array: an array made
    // by an earlier init with a larger count keeps its own size.
    template <typename T>
    bool has_element(const std::vector<T>& array, unsigned long index) const
    {
        return index < count && index < array.size();
    }

    int32_t id;
    std::string name;
    bool float_flag = true;
    bool integer_flag = false;
    bool string_flag = false;
    float value_4f[4] = {};
    int32_t value_4i[4] = {};
    std::string value_str;
    uint64_t count = 0;
    std::vector<float> float_array;
    std::vector<int32_t> integer_array;
    std::vector<std::string> string_array;
};

}  // namespace qoz
