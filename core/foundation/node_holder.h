// Who keeps what. A node that keeps another node it did not make part of itself (a particle
// system its emitters, a model its materials, a vertex pool its source buffer, a manager its
// resources) keeps it through a holder registered on the kept node, and the kept node's death
// tells every holder registered on it, whichever road that death took: a script's kill, a
// scene's teardown, a manager's release, a parent's end. A holder may also own a reference,
// which keeps the node alive while it is held; the notice covers the deaths that do not wait
// for references (a kill) and the holders that own none.
//
// The notice costs nothing per frame: registering and telling happen when a node is kept, let
// go of or dies, and a holder reads its node through a plain pointer.
//
// Threads: the registry has one lock of its own, held only while a holder is added, removed
// or taken out for the notice, never while a holder is told; so any lock may be held when a
// node is kept or let go of, and `forget` may take the holder's own locks. A node and one of
// its holders must not die on two threads at once: whoever ends nodes orders their deaths.
#pragma once

namespace vyk {

class Node;

class NodeHolder {
public:
    NodeHolder(const NodeHolder&) = delete;
    NodeHolder& operator=(const NodeHolder&) = delete;

    // The kept node `dead` is being destroyed: drop every pointer to it. Called once for each
    // time the holder was added to that node. Its memory must not be touched (its own parts
    // are gone already), nor the registry used (the holder is no longer listed on it).
    virtual void forget(Node* dead) = 0;

protected:
    NodeHolder() = default;
    ~NodeHolder() = default;
};

}  // namespace vyk
