/*
 * Runs a program to its end with its output going to a file, and picks lines out of text such as
 * that file holds. The runner copies its words into writable strings, spawns the child through a
 * list of file actions, then blocks until it is reaped. The text functions share no state with it:
 * a caller reads the file back and passes the text on to be filtered or cut to its tail.
 */
#include "tests/docs/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace docs_test {

// Unity batches put this file beside others: its helpers keep a namespace of their own.
namespace child_process_parts {

// The pointers refer into `words`, which must outlive the list and stay unchanged while it is
// used. The closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> list;
    for (std::string& word : words)
        list.push_back(word.data());
    list.push_back(nullptr);
    return list;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool is_word_character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool has_word(const std::string& line, const std::string& word)
{
    // The search resumes one character on, so a hit inside a longer word does not hide a later
    // whole one: "dlerror: error" fails at 2 and matches at 9.
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool starts = at == 0 || !is_word_character(line[at - 1]);
        const bool ends = end == line.size() || !is_word_character(line[end]);
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace child_process_parts

int run_child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              const std::string& working_folder, const std::string& output_file)
{
    using namespace child_process_parts;
    std::vector<std::string> argv_words = arguments;
    std::vector<std::string> env_words = environment;
    std::vector<char*> argv = pointers(argv_words);
    std::vector<char*> envp = pointers(env_words);

    // File actions run in the order added: standard error copies the already redirected output,
    // and a relative output path is resolved before the folder changes.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return -1;

    int status = 0;
    // A signal caught by this process can interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string error_lines(const std::string& log)
{
    using namespace child_process_parts;
    std::istringstream lines(log);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        const std::string lowered = lower(line);
        if (has_word(lowered, "error") || has_word(lowered, "failed"))
            found += line + "\n";
    }
    return found;
}

std::string last_lines(const std::string& text, int count)
{
    // A final newline ends the last line rather than starting another: for "a\nb\nc\n" and 2, the
    // scan starts at 5, meets its second newline at index 1 and returns "b\nc\n". Text with fewer
    // lines comes back whole.
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    for (int seen = 0; at > 0; --at) {
        if (text[at - 1] == '\n' && ++seen == count)
            break;
    }
    return text.substr(at);
}

}  // namespace docs_test
