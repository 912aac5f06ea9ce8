// A recording `xdg-open` put first in PATH while the object lives, for tests of whatever opens
// files and pages: each run of the opener leaves one record file holding its arguments, each
// ended by a NUL, so that a test sees exactly which arguments arrived.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class RecordingOpener {
public:
    RecordingOpener()
    {
        char pattern[] = "/tmp/zorvane_opener_XXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "no temporary folder for the opener";
            return;
        }
        dir_ = pattern;
        bin_ = dir_ + "/bin";
        records_ = dir_ + "/records";
        EXPECT_EQ(mkdir(bin_.c_str(), 0755), 0);
        EXPECT_EQ(mkdir(records_.c_str(), 0755), 0);
        const std::string opener = bin_ + "/xdg-open";
        std::ofstream script(opener);
        // The record appears whole: it is written under another name, then renamed.
        script << "#!/bin/sh\n"
               << "record='" << records_ << "'/$$\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$record.part\"\n"
               << "mv \"$record.part\" \"$record\"\n";
        script.close();
        EXPECT_EQ(chmod(opener.c_str(), 0755), 0);
        old_path_ = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1);
    }

    ~RecordingOpener()
    {
        setenv("PATH", old_path_.c_str(), 1);
        if (!dir_.empty())
            std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The folder the opener's files live in; tests may put files of their own there.
    const std::string& folder() const { return dir_; }
    const std::string& records_folder() const { return records_; }

    // The paths of the finished records, in no particular order.
    std::vector<std::string> records() const
    {
        std::vector<std::string> paths;
        if (DIR* dir = opendir(records_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != ".." && name.find(".part") == std::string::npos)
                    paths.push_back(records_ + "/" + name);
            }
            closedir(dir);
        }
        return paths;
    }

    // The records once at least one is there, or none after a bound generous for a loaded
    // machine; a correct run never waits that long.
    std::vector<std::string> wait_for_records() const
    {
        for (int step = 0; step < 3000; ++step) {
            std::vector<std::string> found = records();
            if (!found.empty())
                return found;
            usleep(10000);
        }
        return {};
    }

    static std::vector<std::string> arguments_in(const std::string& record)
    {
        std::ifstream in(record, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        std::vector<std::string> arguments;
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }

    // The arguments of the next run, whose record is then removed; empty when none came.
    std::vector<std::string> take_next_run() const
    {
        const std::vector<std::string> found = wait_for_records();
        if (found.empty())
            return {};
        std::vector<std::string> arguments = arguments_in(found.front());
        unlink(found.front().c_str());
        return arguments;
    }

private:
    std::string dir_, bin_, records_, old_path_;
};
