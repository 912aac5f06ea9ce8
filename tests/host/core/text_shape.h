// Compares texts that carry the time of day or a counter with the shape they should have.
#pragma once

#include <string>

// Whether text has the shape: '#' stands for any digit, every other character for itself.
inline bool has_shape(const std::string& text, const std::string& shape)
{
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '#' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}

// The same for the beginning of text only.
inline bool starts_with_shape(const std::string& text, const std::string& shape)
{
    return has_shape(text.substr(0, shape.size()), shape);
}

// The same for the end of text only.
inline bool ends_with_shape(const std::string& text, const std::string& shape)
{
    return text.size() >= shape.size() &&
           has_shape(text.substr(text.size() - shape.size()), shape);
}
