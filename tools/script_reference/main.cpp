// Writes the script reference: script_reference <output folder> <opening of the index>. Pages
// of libraries that no longer exist are removed; the others are written only when they change.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/script_reference/script_reference.h"
#include "tools/script_reference/script_rows.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so the comparison in write_if_changed is exact. On
// failure *text is left untouched.
bool read_file(const fs::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    return true;
}

// True means the file now holds the text, whether or not it had to be written. A file that cannot
// be read, such as a page for a new library, counts as changed and is written.
bool write_if_changed(const fs::path& path, const std::string& text)
{
    std::string old;
    if (read_file(path, &old) && old == text)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <opening of the index>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    std::string opening;
    if (!read_file(argv[2], &opening)) {
        std::fprintf(stderr, "script_reference: cannot read %s\n", argv[2]);
        return 1;
    }
    std::error_code error;
    // The error is not examined here: without the folder, the first write below fails and reports
    // it.
    fs::create_directories(folder, error);
    std::set<std::string> written;
    for (const qoz::ScriptReferencePage& page :
         qoz::ScriptReference::pages(qoz::ScriptRows::collect(), opening)) {
        if (!write_if_changed(folder / page.file, page.text)) {
            std::fprintf(stderr, "script_reference: cannot write %s\n",
                         (folder / page.file).c_str());
            return 1;
        }
        written.insert(page.file);
    }
    // This runs after every page is written, because `written` must be complete before it can tell
    // which pages are stale. A failed write returns earlier and removes nothing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests only the start of the name. README.md and other files
        // without the prefix therefore stay, even when they are not in `written`.
        if (name.rfind(qoz::ScriptReference::PREFIX, 0) == 0 && entry.path().extension() == ".md" &&
            !written.count(name))
            fs::remove(entry.path(), error);
    }
    std::printf("script_reference: %zu pages in %s\n", written.size(), folder.c_str());
    return 0;
}
