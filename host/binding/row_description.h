// What a script function composed from a row (binding_row.h) reads and gives back, as the
// script reference shows it: how many arguments, which of them may be left out, the kind of
// each argument and result as one reader word, and the answer form. Made at compile time for
// each row and language (described_row.h) and found from the composed function's address
// (row_descriptions.h). A hand-written function has none.
#pragma once

namespace qoz {
namespace binding {

// One word per argument or result. Kept as small numbers rather than texts so that a
// description holds no address the loader must fix up beyond its two arrays.
enum class KindWord : unsigned char {
    Integer,  // a whole number
    Number,   // any number
    Flag,     // 1 or 0
    Text,
    Bytes,    // a text or a byte string, embedded NULs kept
    Pointer,  // a block another function handed out
    Table,    // a Lua table or a Python sequence
    Any,      // any value, shown as a text
    Value,    // a kind that names no word of its own
    Unused,   // a place no kind reads: whatever the script gives is ignored
};

constexpr const char* text_of(KindWord word)
{
    switch (word) {
    case KindWord::Integer:
        return "integer";
    case KindWord::Number:
        return "number";
    case KindWord::Flag:
        return "flag";
    case KindWord::Text:
        return "text";
    case KindWord::Bytes:
        return "bytes";
    case KindWord::Pointer:
        return "pointer";
    case KindWord::Table:
        return "table";
    case KindWord::Any:
        return "any";
    case KindWord::Unused:
        return "unused";
    case KindWord::Value:
        break;
    }
    return "value";
}

struct RowDescription {
    // The script arguments the row reads, by position: up to the last one any of its kinds
    // reads, also out of order.
    int arguments;
    // Of those, the last ones the script may leave out.
    int optional_arguments;
    const KindWord* argument_kinds;
    // The values the call gives back, by position.
    int results;
    const KindWord* result_kinds;
    // The export's own answer comes first among the results (Answer::Result).
    bool answer_first;
    // A failed creation gives zeros whatever the export left (Answer::Creator).
    bool zeros_on_failure;
};

}  // namespace binding
}  // namespace qoz
