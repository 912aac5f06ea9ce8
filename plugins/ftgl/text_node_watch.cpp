#include "plugins/ftgl/text_node_watch.h"

#include <utility>

#include "core/foundation/node.h"

TextNodeWatch::TextNodeWatch(vyk::Node* node, int text_id, std::function<void(int)> died)
    : node_(node), text_id_(text_id), died_(std::move(died))
{
    node_->add_holder(this);
}

TextNodeWatch::~TextNodeWatch()
{
    if (node_)
        node_->remove_holder(this);
}

void TextNodeWatch::forget(vyk::Node*)
{
    // The registry is the dying node's no longer; the call below may free this watch, so the
    // members are read before it.
    node_ = nullptr;
    const std::function<void(int)> died = died_;
    died(text_id_);
}
