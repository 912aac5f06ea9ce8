// What the scene tests share: nodes of any engine kind that write their destruction into a
// journal, so a test sees what a scene released, in which order, and that nothing went twice.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/node_type.h"

namespace scene_test {

using Journal = std::vector<std::string>;

// A node of class Base that notes its name when it is destroyed. A type given on top of the
// class's own makes it look like that kind of node to code that goes by the most derived type.
template <class Base>
class Probe : public Base {
public:
    Probe(Journal& journal, const char* name) : journal_(journal) { this->set_name(name); }
    Probe(Journal& journal, const char* name, vyk::NODE_TYPE type) : Probe(journal, name)
    {
        this->set_type(type);
    }
    ~Probe() override { journal_.push_back(this->get_name()); }

private:
    Journal& journal_;
};

inline int times_in(const Journal& journal, const std::string& name)
{
    int n = 0;
    for (const std::string& entry : journal)
        n += entry == name;
    return n;
}

}  // namespace scene_test
