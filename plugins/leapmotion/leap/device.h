// A tracking device the controller lists, known by its description.
#pragma once

#include <string>
#include <utility>

namespace Leap {

class Device {
public:
    explicit Device(std::string description) : description_(std::move(description)) {}

    const std::string& toString() const { return description_; }

private:
    std::string description_;
};

}  // namespace Leap
