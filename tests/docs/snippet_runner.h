// Runs the code blocks of the documents as the documentation's conventions say: an xml block is
// a whole scene, run headless with a copy of the example files beside it; a lua or python block
// is the INIT script of a one-window scene in that language; a block with "file=<name>" is
// written beside the next xml block of its document. Each scene is one run of the program,
// ended by the scene itself or by a backstop duration; it passes when the program exits with 0
// and its log holds no error line.
#pragma once

#include <string>
#include <vector>

namespace docs_test {

struct Snippet {
    // "<document>:<line> (<language>)", the name failures are reported under.
    std::string where;
    std::string scene;
    // The file= blocks that go beside the scene: name, then text.
    std::vector<std::pair<std::string, std::string>> files;
};

struct SnippetSettings {
    std::string program;
    // Its files are copied beside each scene.
    std::string examples_folder;
    int backstop_ms = 3000;
    // Scenes run at once.
    int runs_at_once = 2;
};

class SnippetRunner {
public:
    explicit SnippetRunner(SnippetSettings settings) : settings_(std::move(settings)) {}

    // The runnable snippets of one document; a file= block with no xml block after it, or a
    // file name that leaves the scene's folder, is a problem of the document.
    static std::vector<Snippet> snippets_of(const std::string& document, const std::string& markdown,
                                            std::vector<std::string>* problems);

    // One line per failed snippet: where, the exit status and the log's error lines (or its
    // last lines when it names none).
    std::vector<std::string> run(const std::vector<Snippet>& snippets) const;

    // Runs one snippet as run() does and hands back the bytes of a file it left beside its
    // scene under `name` (empty when none); the failure line, empty when it passed.
    std::string run_keeping(const Snippet& snippet, const std::string& name,
                            std::string* kept) const;

private:
    std::string run_one(const Snippet& snippet) const { return run_keeping(snippet, "", nullptr); }

    SnippetSettings settings_;
};

}  // namespace docs_test
