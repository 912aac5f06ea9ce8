// The Lua side of the misuse sweep: a script state of the Lua host with every library under
// "kq_", called through lua_pcall as a script's call is.
#pragma once

#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "tests/host/binding/sweep/sweep_language.h"

struct lua_State;

namespace sweep {

class LuaSweepLanguage : public Language {
public:
    ~LuaSweepLanguage() override;
    const char* name() const override { return "lua"; }
    bool start(std::string* why) override;
    CallResult call(const std::string& library, const std::string& function,
                    const std::vector<Value>& arguments) noexcept override;

private:
    void push(const Value& value);
    Value read(int index);

    qoz::Kmod_Lua host_;
    lua_State* state_ = nullptr;
    // The registry slot of the large text, pushed without a copy.
    int large_text_ = 0;
};

}  // namespace sweep
