// What test doubles did, as short markers in the order they were written, from any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace hosttest {

class MarkerLog {
public:
    void add(const std::string& marker)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        markers_.push_back(marker);
    }
    std::vector<std::string> markers() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return markers_;
    }
    size_t count(const std::string& marker) const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        size_t n = 0;
        for (const std::string& m : markers_)
            n += m == marker ? 1 : 0;
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        markers_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> markers_;
};

}  // namespace hosttest
