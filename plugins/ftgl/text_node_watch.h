// The text plug-in's watch on the font node that one of its text records was made for: the
// node's death, whichever road it takes (a script's kill, its window's end), tells the plug-in,
// which frees the record, its vertex buffer and its share of the font. A record freed by
// another road first takes its watch off the node.
#pragma once

#include <functional>

#include "core/foundation/node_holder.h"

class TextNodeWatch final : public vyk::NodeHolder {
public:
    // `died` gets the text record's id, and may free this watch.
    TextNodeWatch(vyk::Node* node, int text_id, std::function<void(int)> died);
    // Off the node, unless the node is the one dying.
    ~TextNodeWatch();

    void forget(vyk::Node* dead) override;

private:
    vyk::Node* node_;
    const int text_id_;
    const std::function<void(int)> died_;
};
