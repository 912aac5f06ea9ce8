// The descriptions of every row-composed script function of the loaded libraries, found from
// the function's address: the script reference and its tests read them, no call does.
//
// Each library (the program, libqoz, a plug-in) keeps the list of its own composed functions:
// every function names a static Entry (described_row.h) that links itself into the list of the
// library it is compiled into when that library is loaded. A library's list is known here from
// its load to its unload, so a plug-in that goes leaves nothing behind, and nothing is undone
// per entry.
#pragma once

#include <cstddef>

#include "host/binding/row_description.h"

namespace qoz {
namespace binding {

class RowDescriptions {
public:
    // Any function pointer, as the lists keep it.
    using Key = void (*)();

    // One composed function, at the front of its library's list `first`.
    struct Entry {
        // `function` composed from a row that `description` describes.
        Entry(Key function, const RowDescription* description, Entry*& first);
        // `function` hands its arguments on to `same_as` unchanged: it has its description.
        Entry(Key function, Key same_as, Entry*& first);

        Key function;
        const RowDescription* description;
        Key same_as;
        const Entry* next;
    };

    // The list of one loaded library, known while this object lives.
    class Library {
    public:
        explicit Library(Entry* const* first);
        ~Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;

    private:
        friend class RowDescriptions;
        Entry* const* first_;
        Library* previous_ = nullptr;
        Library* next_ = nullptr;
    };

    // The description of the row composed into `function`; null for a hand-written function.
    static const RowDescription* find(Key function);
    template <class Function>
    static const RowDescription* of(Function* function)
    {
        return find(reinterpret_cast<Key>(function));
    }
    // How many composed functions the loaded libraries list.
    static size_t count();
};

}  // namespace binding
}  // namespace qoz
