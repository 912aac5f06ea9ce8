// Script and file texts reach the layout as UTF-8 whatever the process's locale says.
#pragma once

#include <string>

namespace ftgl {

// The code points of a UTF-8 text. Bytes that do not form a valid sequence (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past U+10FFFF) are
// skipped one at a time, so the rest of the text still shows. A null text gives an empty one.
std::wstring utf8_to_wide(const char* text);

}  // namespace ftgl
