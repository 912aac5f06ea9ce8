// Test support for the host program: a settings record as its constructor leaves it, and the
// lines of the default log.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "app/structures.h"
#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/utils.h"

// Rebuilds G in place, so that every case of a table starts from the defaults, also when the
// test program runs all its tests in one process.
inline void reset_globals()
{
    G.~QOZAPP_Globals();
    new (&G) QOZAPP_Globals();
}

// A fresh G and the log lines (with their headers) written while the test runs.
class FreshGlobals : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_globals();
        vyk::LogMgr::get()->start(nullptr, true);
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(
            vyk::LOG_LEVEL_INFORMATION);
        qoz::Utils::trace_install_callback(&collect, &lines_);
    }
    void TearDown() override { qoz::Utils::trace_uninstall_callback(); }

    // How many logged lines end with the message.
    int logged(const std::string& message) const
    {
        int count = 0;
        for (const std::string& line : lines_) {
            if (line.size() >= message.size() &&
                line.compare(line.size() - message.size(), message.size(), message) == 0)
                ++count;
        }
        return count;
    }

    std::vector<std::string> lines_;

private:
    static void collect(const char* text, void* user_data)
    {
        static_cast<std::vector<std::string>*>(user_data)->push_back(text);
    }
};
