// Caps what a Lua state may hold while it lives: an allocation that would take the state past
// the cap fails as memory running out does (Lua raises its memory error), so a test shows that
// a call stays small without the machine ever lending it gigabytes.
#pragma once

#include <lua.hpp>

#include <algorithm>
#include <cstddef>

class LuaMemoryCap {
public:
    // `room`: the bytes the state may take beyond what it holds now.
    LuaMemoryCap(lua_State* state, size_t room) : state_(state)
    {
        base_ = lua_getallocf(state, &base_data_);
        held_ = static_cast<size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 +
                static_cast<size_t>(lua_gc(state, LUA_GCCOUNTB, 0));
        start_ = peak_ = held_;
        cap_ = held_ + room;
        lua_setallocf(state, &LuaMemoryCap::allocate, this);
    }
    ~LuaMemoryCap() { lua_setallocf(state_, base_, base_data_); }
    LuaMemoryCap(const LuaMemoryCap&) = delete;
    LuaMemoryCap& operator=(const LuaMemoryCap&) = delete;

    // The most the state held beyond its start.
    size_t peak_growth() const { return peak_ - start_; }

private:
    // Lua's allocator contract: without a block, `old_size` names the kind of object, not a size.
    static void* allocate(void* data, void* block, size_t old_size, size_t new_size)
    {
        auto* self = static_cast<LuaMemoryCap*>(data);
        const size_t old = block ? old_size : 0;
        if (new_size > old && self->held_ - old + new_size > self->cap_)
            return nullptr;
        void* result = self->base_(self->base_data_, block, old_size, new_size);
        if (new_size == 0 || result)
            self->held_ = self->held_ - old + new_size;
        self->peak_ = std::max(self->peak_, self->held_);
        return result;
    }

    lua_State* state_;
    lua_Alloc base_ = nullptr;
    void* base_data_ = nullptr;
    size_t held_ = 0;
    size_t start_ = 0;
    size_t peak_ = 0;
    size_t cap_ = 0;
};
