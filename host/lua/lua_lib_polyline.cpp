#include "host/lua/lua_lib_polyline.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "host/base/utils.h"
#include "host/capi/capi_polyline.h"
#include "host/capi/capi_polyline_sized.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/polyline_kinds.h"

namespace qoz {

namespace {

// ---- The scratch buffers of the table writers ----

// One record: four floats, as the polyline operations take a vertex.
constexpr size_t POLYLINE_RECORD_FLOATS = 4;
constexpr size_t RECORD_BYTES = POLYLINE_RECORD_FLOATS * sizeof(float);
constexpr uint64_t MOST_RECORDS = SIZE_MAX / RECORD_BYTES;
constexpr float PRESET[POLYLINE_RECORD_FLOATS] = {0.0f, 0.0f, 0.0f, 1.0f};

// Shared by every Lua state, window and script thread of the process. The lock is held from
// the capacity test until the operation has copied the records: a growth on one thread would
// otherwise free a buffer that another is filling or handing on.
struct ScratchBuffers {
    std::mutex lock;
    bool held = false;  // a count of 0 makes buffers of no records, which are held all the same
    float* positions = nullptr;
    float* colors = nullptr;
    uint64_t capacity = 0;
    int owner = 0;
};

ScratchBuffers& scratch()
{
    static ScratchBuffers buffers;
    return buffers;
}

// Null when the records cannot exist (their byte size overflows) or cannot be allocated.
float* new_records(uint64_t count)
{
    if (count > MOST_RECORDS)
        return nullptr;
    float* records = new (std::nothrow) float[static_cast<size_t>(count) * POLYLINE_RECORD_FLOATS];
    if (records)
        for (uint64_t i = 0; i < count; ++i)
            std::memcpy(records + i * POLYLINE_RECORD_FLOATS, PRESET, RECORD_BYTES);
    return records;
}

// Whether the buffers may serve polyline_id for count records, growing them (and handing them
// over) when count is more than they hold. A growth that fails changes nothing.
bool make_room(ScratchBuffers& buffers, int polyline_id, uint64_t count)
{
    if (buffers.held && count <= buffers.capacity)
        return buffers.capacity == 0 || buffers.owner == polyline_id;
    float* positions = new_records(count);
    float* colors = positions ? new_records(count) : nullptr;
    if (!colors) {
        delete[] positions;
        Utils::tracef_error("Polyline %d: no room for %llu scratch vertices, nothing set",
                            polyline_id, static_cast<unsigned long long>(count));
        return false;
    }
    delete[] buffers.positions;
    delete[] buffers.colors;
    buffers.held = true;
    buffers.positions = positions;
    buffers.colors = colors;
    buffers.capacity = count;
    buffers.owner = polyline_id;
    return true;
}

using Operation = int (*)(int, float*, unsigned long, unsigned long);

// The records the operation takes: the polyline's vertices from `start` on, however many the
// script asked for; none for an id that names no polyline, which the operation leaves alone.
uint64_t records_taken(const char* function, int polyline_id, uint64_t start, uint64_t asked)
{
    unsigned long vertices = 0;
    if (!capi::polyline_get_num_vertices(polyline_id, &vertices))
        return 0;
    const uint64_t room = start < vertices ? vertices - start : 0;
    if (asked <= room)
        return asked;
    Utils::tracef_warning("kq_polyline.%s: polyline %d has %lu vertices, %llu from vertex %llu "
                          "cut to %llu",
                          function, polyline_id, vertices, static_cast<unsigned long long>(asked),
                          static_cast<unsigned long long>(start),
                          static_cast<unsigned long long>(room));
    return room;
}

int write_vertices(lua_State* state, bool colors, Operation operation)
{
    lua_arg_check_table(state, 4);
    const int polyline_id = lua_arg_int(state, 1);
    const uint64_t start = lua_arg_size(state, 2);
    const uint64_t asked = lua_arg_size(state, 3);
    // The table is read before the lock is taken: Lua leaves by longjmp on an error, and a
    // field's metamethod may run a script that calls in here again.
    const uint64_t entries = std::min<uint64_t>(lua_arg_table_count_tables(state, 4), INT_MAX);
    const float* read =
        lua_arg_table_vectors(state, 4, static_cast<int>(entries), POLYLINE_RECORD_FLOATS);
    // Asked of the polyline only now, after the script code the table may have run: the
    // buffers are sized by what it holds, never by the script's count.
    const uint64_t count = records_taken(colors ? "set_vertices_color" : "set_vertices_position",
                                         polyline_id, start, asked);

    ScratchBuffers& buffers = scratch();
    std::lock_guard<std::mutex> guard(buffers.lock);
    if (!make_room(buffers, polyline_id, count))
        return 0;
    float* records = colors ? buffers.colors : buffers.positions;
    const uint64_t written = std::min(entries, buffers.capacity);
    if (written > 0)
        std::memcpy(records, read, static_cast<size_t>(written) * RECORD_BYTES);
    operation(polyline_id, records, start, count);
    return 0;
}

}  // namespace

void LuaLibQozPolyline::free_scratch_buffers()
{
    ScratchBuffers& buffers = scratch();
    std::lock_guard<std::mutex> guard(buffers.lock);
    delete[] buffers.positions;
    delete[] buffers.colors;
    buffers.held = false;
    buffers.positions = nullptr;
    buffers.colors = nullptr;
    buffers.capacity = 0;
    buffers.owner = -1;
}

int LuaLibQozPolyline::set_vertices_position(lua_State* state)
{
    return write_vertices(state, false, qoz_polyline_set_vertices_position);
}

int LuaLibQozPolyline::set_vertices_color(lua_State* state)
{
    return write_vertices(state, true, qoz_polyline_set_vertices_color);
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozPolyline
#define LUA_TABLE_FILE "host/script_docs/polyline.def"
#define LUA_TABLE_ROWS lua_lib_polyline
#include "host/lua/lua_table_rows.inc"
