// Opening a URL or a file with the desktop's opener. The text reaches the opener as one
// argument of its own and never passes through a shell.
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/base/utils.h"

extern char** environ;

namespace vyk {

namespace utils {

namespace {

// Only what a browser or file viewer should see; anything else could make the opener run
// a program or a script handler.
bool is_openable(const char* url)
{
    if (url == nullptr || url[0] == '\0')
        return false;
    if (url[0] == '/')
        return true;
    static const char* const SCHEMES[] = {"http://", "https://", "file://"};
    for (const char* scheme : SCHEMES) {
        size_t length = strlen(scheme);
        if (strncasecmp(url, scheme, length) == 0 && url[length] != '\0')
            return true;
    }
    return false;
}

// Openers still running. The opener may stay in the foreground as long as the viewer
// runs, so nobody waits for it: each call collects those that have ended since, which
// keeps zombies few without a thread of their own.
std::mutex g_children_lock;
std::vector<pid_t> g_children;

void collect_finished_openers()
{
    std::lock_guard<std::mutex> guard(g_children_lock);
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; }),
                     g_children.end());
}

void remember_opener(pid_t child)
{
    std::lock_guard<std::mutex> guard(g_children_lock);
    g_children.push_back(child);
}

}  // namespace

// True once the text is accepted, whether or not an opener could be started: the outcome
// of opening is the desktop's business.
bool open_url(const char* url)
{
    if (!is_openable(url))
        return false;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(url), nullptr};
    collect_finished_openers();
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) == 0)
        remember_opener(child);
    return true;
}

}  // namespace utils

}  // namespace vyk
