// The objects the sweep's id and pointer arguments name: one live object of each kind and one
// made and killed again, all made by the script functions themselves in the language swept.
// A call may kill or change what it is given, so the pool is looked over before each function
// and makes again what is gone.
#pragma once

#include <map>
#include <set>
#include <string>

#include "tests/host/binding/sweep/sweep_language.h"

namespace sweep {

class Pool {
public:
    explicit Pool(Language& language, int window_id) : language_(language), window_id_(window_id)
    {
    }

    // Makes the live objects that are gone, the killed ones the first time, and fresh killed
    // ones of the kinds in `fresh_killed`: the memory of an object killed long ago may hold
    // another block by then, which would hide a read through its address. False with the
    // reason when an object cannot be made.
    bool refresh(const std::set<std::string>& fresh_killed, std::string* why);

    // The id or address of the live object of a kind; nil when the pool has none.
    Value live_id(const std::string& object) const;
    Value live_pointer(const std::string& object) const;
    Value killed_id(const std::string& object) const;
    Value killed_pointer(const std::string& object) const;
    // An address of another kind than `object`.
    Value other_pointer(const std::string& object) const;

private:
    static bool alive(const Value& id);
    bool make(const std::string& object, Value* id, Value* pointer, std::string* why);

    Language& language_;
    int window_id_;
    std::map<std::string, Value> live_;
    std::map<std::string, Value> live_pointers_;
    std::map<std::string, Value> killed_;
    std::map<std::string, Value> killed_pointers_;
};

}  // namespace sweep
