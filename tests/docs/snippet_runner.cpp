/*
 * Turns a document's code blocks into scenes and runs each with the program in a temporary folder
 * of its own. snippets_of pairs each scene with the files it needs, wrapping a script block in a
 * small scene that stops itself. run shares the snippets out among threads, and run_keeping plays
 * one and can hand back a file it left. A result is a string throughout: empty for a pass,
 * otherwise the block's place and the reason.
 */
#include "tests/docs/snippet_runner.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/docs/child_process.h"
#include "tests/docs/fenced_blocks.h"

namespace docs_test {

// Unity batches put this file beside others: its helpers keep a namespace of their own.
namespace snippet_runner_parts {

namespace fs = std::filesystem;

// A script block's language: its name in a scene file, and the file its text is written to.
struct ScriptLanguage {
    const char* block;
    const char* scene;
    const char* file;
};
const ScriptLanguage SCRIPT_LANGUAGES[] = {{"lua", "LUA", "snippet.lua"},
                                           {"python", "PYTHON", "snippet.py"}};

// Matches the block's language exactly, case included, and returns null for a language that is not
// run as a script. The pointer is into the constant table, so it stays valid.
const ScriptLanguage* script_language(const std::string& block_language)
{
    for (const ScriptLanguage& language : SCRIPT_LANGUAGES) {
        if (block_language == language.block)
            return &language;
    }
    return nullptr;
}

// The block's script, read from its file beside the scene (so that it may hold any text), runs
// once as the window's INIT script; the first frame ends the run.
std::string script_scene(const ScriptLanguage& language)
{
    return std::string("<?xml version=\"1.0\"?>\n<zorvane>\n") +
           "<window name=\"snippet_window\" title=\"snippet\" width=\"320\" height=\"180\" />\n"
           "<script name=\"snippet\" run_mode=\"INIT\" language=\"" + language.scene +
           "\" filename=\"" + language.file + "\" />\n"
           "<script name=\"snippet_end\" run_mode=\"FRAME\" language=\"LUA\">\n"
           "<raw_data>kq_utils.stop_demo()</raw_data>\n</script>\n"
           "</zorvane>\n";
}

// A name for a file beside the scene, not a path that leads elsewhere.
bool is_plain_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A final newline adds no empty line, and a last line without one gets it: "a\nb" and "a\nb\n"
// give the same result.
std::string indented(const std::string& lines)
{
    std::string out;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        out += "    " + lines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// mkdtemp replaces the X's in the string's own buffer and creates the folder under that unique
// name, which keeps runs side by side apart. An empty result means failure.
std::string make_folder()
{
    std::string pattern = (fs::temp_directory_path() / "zorvane_doc_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : "";
}

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace snippet_runner_parts

// File blocks pile up until the next xml block, which takes them all and empties the list, so a
// later scene does not get them. Script blocks in between neither take nor clear them. A block
// with a file name is a file whatever its language, so an xml block with one is not run as a
// scene.
std::vector<Snippet> SnippetRunner::snippets_of(const std::string& document,
                                                const std::string& markdown,
                                                std::vector<std::string>* problems)
{
    using namespace snippet_runner_parts;
    std::vector<Snippet> snippets;
    std::vector<std::pair<std::string, std::string>> files;
    std::string first_file_where;
    for (const FencedBlock& block : read_fenced_blocks(markdown)) {
        const std::string where =
            document + ":" + std::to_string(block.line) + " (" + block.language + ")";
        if (!block.file.empty()) {
            if (!is_plain_name(block.file))
                problems->push_back(where + ": file=" + block.file + " is not a plain file name");
            if (files.empty())
                first_file_where = where;
            // A name that was just reported is kept too, so it can also cause the "no xml block
            // follows" problem; run_keeping skips it when writing.
            files.emplace_back(block.file, block.text);
        } else if (block.language == "xml") {
            snippets.push_back({where, block.text, files});
            files.clear();
        } else if (const ScriptLanguage* language = script_language(block.language)) {
            snippets.push_back({where, script_scene(*language), {{language->file, block.text}}});
        }
    }
    if (!files.empty())
        problems->push_back(first_file_where + ": no xml block follows this file block");
    return snippets;
}

// Failures come back in the order of the snippets, not in the order the runs end, because each
// outcome has its own slot. runs_at_once must be at least 1, or no worker starts and nothing is
// run.
std::vector<std::string> SnippetRunner::run(const std::vector<Snippet>& snippets) const
{
    std::vector<std::string> outcomes(snippets.size());
    std::atomic<size_t> next{0};
    // The atomic counter gives each index to one worker, so no two threads write the same string.
    // The vector has its full size beforehand and must not grow while they run.
    auto worker = [&] {
        for (size_t i = next++; i < snippets.size(); i = next++)
            outcomes[i] = run_one(snippets[i]);
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < settings_.runs_at_once && static_cast<size_t>(i) < snippets.size(); ++i)
        workers.emplace_back(worker);
    for (std::thread& thread : workers)
        thread.join();

    std::vector<std::string> failures;
    for (const std::string& outcome : outcomes) {
        if (!outcome.empty())
            failures.push_back(outcome);
    }
    return failures;
}

// Fills kept, if given, whether the run passed or failed, with an empty string for a name that is
// not plain. Without a temporary folder it returns early and leaves kept as it was.
std::string SnippetRunner::run_keeping(const Snippet& snippet, const std::string& name,
                                       std::string* kept) const
{
    using namespace snippet_runner_parts;
    const std::string folder = make_folder();
    if (folder.empty())
        return snippet.where + ": no temporary folder for the scene";
    // The examples go in first, so that a snippet's own file replaces an example of the same name.
    // In the other order copy_file would fail on the existing file. Subfolders are not copied.
    for (const fs::directory_entry& entry : fs::directory_iterator(settings_.examples_folder)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename());
    }
    for (const auto& [name, text] : snippet.files) {
        if (is_plain_name(name))
            write_file(fs::path(folder) / name, text);
    }
    const std::string scene = folder + "/snippet.xml";
    write_file(scene, snippet.scene);

    const int status = run_child(
        {settings_.program, "/no_online_check", "/demofile=\"" + scene + "\"",
         "/benchmark_duration_ms=" + std::to_string(settings_.backstop_ms)},
        {"ZORVANE_APP_DIR=" + folder, "HOME=" + folder, "PATH=/usr/bin:/bin",
         "SDL_VIDEODRIVER=offscreen"},
        folder, folder + "/output.txt");
    // Everything needed from the folder is read here, before it is removed.
    const std::string log = read_text(folder + "/_zorvane_log.txt");
    const std::string output = read_text(folder + "/output.txt");
    if (kept)
        *kept = is_plain_name(name) ? read_text(folder + "/" + name) : "";
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    // Exit status 0 is not enough: an error line in the log fails the block too. The report then
    // shows the most telling text there is: the error lines, else the log's last 8 lines, else the
    // last 8 of the program's output.
    const std::string errors = error_lines(log);
    if (status == 0 && errors.empty())
        return "";
    std::string failure = snippet.where + ": " +
                          (status < 0 ? std::string("the program did not exit (a signal ended it)")
                                      : "exit status " + std::to_string(status));
    if (!errors.empty())
        return failure + "; the log's error lines:\n" + indented(errors);
    if (!log.empty())
        return failure + "; the log ends:\n" + indented(last_lines(log, 8));
    return failure + "; no log; the program's output ends:\n" + indented(last_lines(output, 8));
}

}  // namespace docs_test
