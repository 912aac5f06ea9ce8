// A list of kept nodes, each entry through the list's registration on its node
// (node_holder.h): a node that dies leaves the list. A node listed twice is registered twice.
// Reads are those of a plain vector; whether each entry also owns a reference is the holder's
// own affair (`remove` and `take_all` hand entries back unregistered, ready to be released).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_holder.h"

namespace vyk {

template <class Kind>
class HeldNodes final : public NodeHolder {
public:
    using const_iterator = typename std::vector<Kind*>::const_iterator;

    HeldNodes() = default;
    ~HeldNodes() { take_all(); }

    size_t size() const { return kinds_.size(); }
    bool empty() const { return kinds_.empty(); }
    Kind* operator[](size_t index) const { return kinds_[index]; }
    // Null at or past the end.
    Kind* at(size_t index) const { return index < kinds_.size() ? kinds_[index] : nullptr; }
    const_iterator begin() const { return kinds_.begin(); }
    const_iterator end() const { return kinds_.end(); }
    bool contains(const Kind* node) const
    {
        return std::find(kinds_.begin(), kinds_.end(), node) != kinds_.end();
    }

    void push_back(Kind* node)
    {
        if (!node)
            return;
        kinds_.push_back(node);
        nodes_.push_back(node);
        nodes_.back()->add_holder(this);
    }

    // Takes the first entry of `node` out; false when none is listed.
    bool remove(Kind* node)
    {
        auto found = std::find(kinds_.begin(), kinds_.end(), node);
        if (found == kinds_.end())
            return false;
        const auto index = found - kinds_.begin();
        nodes_[static_cast<size_t>(index)]->remove_holder(this);
        kinds_.erase(found);
        nodes_.erase(nodes_.begin() + index);
        return true;
    }

    // Every entry, in order, no longer listed.
    std::vector<Kind*> take_all()
    {
        for (Node* node : nodes_)
            node->remove_holder(this);
        nodes_.clear();
        std::vector<Kind*> taken;
        taken.swap(kinds_);
        return taken;
    }

    void forget(Node* dead) override
    {
        for (size_t i = nodes_.size(); i-- > 0;) {
            if (nodes_[i] == dead) {
                nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(i));
                kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

private:
    std::vector<Kind*> kinds_;
    // The same entries seen as nodes (see HeldNode).
    std::vector<Node*> nodes_;
};

}  // namespace vyk
