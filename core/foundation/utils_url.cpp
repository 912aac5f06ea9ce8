// Opening a URL or a file with the desktop's opener. The text reaches the opener as one
// argument of its own and never passes through a shell.
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "core/foundation/utils.h"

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

// The opener may stay in the foreground as long as the viewer runs, so it is waited for
// aside: the caller goes on at once and no zombie is left behind.
void reap_aside(pid_t child)
{
    try {
        std::thread([child] {
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: a finished opener is still collected, a running one is left.
        waitpid(child, nullptr, WNOHANG);
    }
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
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) == 0)
        reap_aside(child);
    return true;
}

}  // namespace utils

}  // namespace vyk
