// One tracking frame: the hands seen at one moment. A default frame is empty.
#pragma once

#include <utility>
#include <vector>

#include "plugins/leapmotion/leap/hand.h"

namespace Leap {

using HandList = std::vector<Hand>;

class Frame {
public:
    Frame() = default;
    explicit Frame(HandList hands) : hands_(std::move(hands)) {}

    const HandList& hands() const { return hands_; }

private:
    HandList hands_;
};

}  // namespace Leap
