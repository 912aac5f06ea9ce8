// One kept node, through a holder registered on it (node_holder.h): a plain pointer to read,
// which turns null when the node dies. Whether the holder also owns a reference is its own
// affair: `take` hands the pointer back unregistered, so that the reference can be released
// after the holder has stopped listening.
#pragma once

#include "core/foundation/node.h"
#include "core/foundation/node_holder.h"

namespace vyk {

template <class Kind>
class HeldNode final : public NodeHolder {
public:
    HeldNode() = default;
    ~HeldNode() { let_go(); }

    Kind* get() const { return kind_; }
    Kind* operator->() const { return kind_; }
    explicit operator bool() const { return kind_ != nullptr; }

    // Keeps `node` in place of the node kept so far.
    void set(Kind* node)
    {
        if (node == kind_)
            return;
        let_go();
        kind_ = node;
        node_ = node;
        if (node_)
            node_->add_holder(this);
    }

    // Lets go of the node and answers it.
    Kind* take()
    {
        Kind* kept = kind_;
        let_go();
        return kept;
    }

    void forget(Node* dead) override
    {
        if (dead == node_) {
            kind_ = nullptr;
            node_ = nullptr;
        }
    }

private:
    // Needs no more of the kind than its name, so that a header may hold an incomplete one.
    void let_go()
    {
        if (node_)
            node_->remove_holder(this);
        kind_ = nullptr;
        node_ = nullptr;
    }

    Kind* kind_ = nullptr;
    // The same node seen as a node, for the registry and the notice: the kind's own parts are
    // gone by the time its death is told.
    Node* node_ = nullptr;
};

}  // namespace vyk
