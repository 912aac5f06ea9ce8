// The 3D core's shared script variables and its list of dropped files.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/core/core_3d_script_shared_variable.h"

namespace qoz {

namespace {

using SharedVariableList = std::list<Core3D_ScriptSharedVariable*>;

// Names compare whole: same length, same characters.
SharedVariableList::iterator find_first(SharedVariableList& list, const char* name)
{
    // The scan runs from the front, so when two variables share a name the one added earlier is
    // found. It takes no lock itself: callers hold shared_variables_lock for as long as they use
    // the iterator.
    return std::find_if(list.begin(), list.end(), [name](Core3D_ScriptSharedVariable* v) {
        return std::strcmp(v->get_name(), name) == 0;
    });
}

}  // namespace

// ---- Shared variables ----

bool Core3D::shared_variable_add(Core3D_ScriptSharedVariable* variable)
{
    if (!variable)
        return false;
    vyk::ThreadLockGuard guard(shared_variables_lock);
    // The list keeps the pointer itself and the kill methods delete it, so the variable must come
    // from new and belongs to the core once this returns true. Names are not checked for
    // duplicates: a second variable of the same name stays hidden behind the first until that one
    // is killed.
    shared_variables.push_back(variable);
    return true;
}

// The action runs with the lock held, so another thread cannot kill the variable halfway through
// it. An empty action is allowed and turns the call into a test of whether the name exists.
bool Core3D::shared_variable_apply(const char* name, const SharedVariableAction& action)
{
    if (!name)
        return false;
    vyk::ThreadLockGuard guard(shared_variables_lock);
    auto it = find_first(shared_variables, name);
    if (it == shared_variables.end())
        return false;
    if (action)
        action(**it);
    return true;
}

// Removes one variable per call: with two of the same name, the later one survives and becomes the
// match for the next lookup.
bool Core3D::shared_variable_kill(const char* name)
{
    if (!name)
        return false;
    Core3D_ScriptSharedVariable* variable = nullptr;
    {
        vyk::ThreadLockGuard guard(shared_variables_lock);
        auto it = find_first(shared_variables, name);
        if (it == shared_variables.end())
            return false;
        variable = *it;
        shared_variables.erase(it);
    }
    // The variable is already out of the list, so its destructor can run without keeping other
    // threads waiting for the lock.
    delete variable;
    return true;
}

bool Core3D::shared_variable_killall()
{
    SharedVariableList doomed;
    {
        vyk::ThreadLockGuard guard(shared_variables_lock);
        // The swap leaves an empty list behind, so a variable added while the old ones are being
        // deleted is kept.
        doomed.swap(shared_variables);
    }
    // Out of the list under the lock, no other thread can reach them any more.
    for (Core3D_ScriptSharedVariable* variable : doomed)
        delete variable;
    return true;
}

// ---- Dropped files ----

bool Core3D::drop_files_add(const char* path)
{
    if (!path)
        return false;
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    data->drop_files.emplace_back(path);
    return true;
}

size_t Core3D::drop_files_get_num_files()
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    return data->drop_files.size();
}

// The buffer must hold DROP_FILE_PATH_SIZE bytes, because the whole of it is written however short
// the path is.
bool Core3D::drop_files_get_file_by_index(unsigned long index, char* buffer)
{
    if (!buffer)
        return false;
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    if (index >= data->drop_files.size())
        return false;
    const std::string& path = *std::next(data->drop_files.begin(), static_cast<long>(index));
    // One byte is held back for the terminator, so a longer path is cut and the memset below has
    // at least one zero to write.
    const size_t length = std::min(path.size(), DROP_FILE_PATH_SIZE - 1);
    std::memcpy(buffer, path.data(), length);
    std::memset(buffer + length, 0, DROP_FILE_PATH_SIZE - length);
    return true;
}

bool Core3D::drop_files_cleanup()
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    data->drop_files.clear();
    data->drop_files_notified = false;
    return true;
}

bool Core3D::drop_files_remove_first(size_t count)
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    auto end = data->drop_files.begin();
    // The count is clamped because advancing past the end is undefined. With three files, a count
    // of 2 leaves one file and the flag as it was, while a count of 5 removes all three and lowers
    // the flag.
    std::advance(end, std::min(count, data->drop_files.size()));
    data->drop_files.erase(data->drop_files.begin(), end);
    if (data->drop_files.empty())
        data->drop_files_notified = false;
    return true;
}

// Adding a path does not raise this flag, so it has to be raised by a separate call.
void Core3D::notify_drop_files()
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    data->drop_files_notified = true;
}

bool Core3D::drop_files_is_notified()
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    return data->drop_files_notified;
}

// Lowers the flag but keeps the paths, unlike drop_files_cleanup.
void Core3D::drop_files_clear_notified()
{
    vyk::ThreadLockGuard guard(data->drop_files_lock);
    data->drop_files_notified = false;
}

}  // namespace qoz
