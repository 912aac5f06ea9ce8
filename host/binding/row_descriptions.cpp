#include "host/binding/row_descriptions.h"

#include <mutex>

namespace qoz {
namespace binding {

namespace {

// Constant-initialised, so that they are ready before any library's constructors run. The
// libraries come and go on the loader's thread while a reader may walk them.
std::mutex g_row_libraries_lock;
RowDescriptions::Library* g_first_row_library = nullptr;

// A wrapper of a wrapper is still found; a loop of them is not followed for ever.
constexpr int MOST_FORWARDS = 8;

}  // namespace

RowDescriptions::Entry::Entry(Key function, const RowDescription* description, Entry*& first)
    : function(function), description(description), same_as(nullptr), next(first)
{
    first = this;
}

RowDescriptions::Entry::Entry(Key function, Key same_as, Entry*& first)
    : function(function), description(nullptr), same_as(same_as), next(first)
{
    first = this;
}

RowDescriptions::Library::Library(Entry* const* first) : first_(first)
{
    std::lock_guard<std::mutex> guard(g_row_libraries_lock);
    next_ = g_first_row_library;
    if (next_)
        next_->previous_ = this;
    g_first_row_library = this;
}

RowDescriptions::Library::~Library()
{
    std::lock_guard<std::mutex> guard(g_row_libraries_lock);
    if (previous_)
        previous_->next_ = next_;
    else
        g_first_row_library = next_;
    if (next_)
        next_->previous_ = previous_;
}

const RowDescription* RowDescriptions::find(Key function)
{
    std::lock_guard<std::mutex> guard(g_row_libraries_lock);
    for (int forward = 0; function && forward <= MOST_FORWARDS; ++forward) {
        const Entry* found = nullptr;
        for (const Library* library = g_first_row_library; library && !found;
             library = library->next_) {
            for (const Entry* entry = *library->first_; entry && !found; entry = entry->next) {
                if (entry->function == function)
                    found = entry;
            }
        }
        if (!found)
            return nullptr;
        if (found->description)
            return found->description;
        function = found->same_as;
    }
    return nullptr;
}

size_t RowDescriptions::count()
{
    std::lock_guard<std::mutex> guard(g_row_libraries_lock);
    size_t count = 0;
    for (const Library* library = g_first_row_library; library; library = library->next_) {
        for (const Entry* entry = *library->first_; entry; entry = entry->next)
            ++count;
    }
    return count;
}

}  // namespace binding
}  // namespace qoz
