// The test data library's record of the entry points asked, read through a handle of the
// test's own: it keeps the library loaded while the host opens and closes it.
#pragma once

#include <dlfcn.h>

#include <string>

class RequestRecord {
public:
    explicit RequestRecord(const std::string& library)
        : handle_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            return;
        read_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "datalib_test_requests"));
        clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "datalib_test_clear_requests"));
    }
    ~RequestRecord()
    {
        if (handle_)
            dlclose(handle_);
    }
    RequestRecord(const RequestRecord&) = delete;
    RequestRecord& operator=(const RequestRecord&) = delete;

    bool ready() const { return read_ && clear_; }
    std::string requests() const { return read_(); }
    void clear() const { clear_(); }

private:
    void* handle_;
    const char* (*read_)() = nullptr;
    void (*clear_)() = nullptr;
};
