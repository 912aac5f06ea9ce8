#include "plugins/common/fbx_hierarchy_check.h"

#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "core/base/regular_file.h"

namespace plugin_common {

namespace {

// The literal's closing zero is the header's own; 0x1a, 0x00 and the version follow.
const char BINARY_MAGIC[] = "Kaydara FBX Binary  ";
constexpr std::streamoff VERSION_OFFSET = 23;
constexpr std::streamoff FIRST_RECORD = 27;
// From this version a node record's offsets and counts are 64-bit.
constexpr uint32_t WIDE_RECORDS_VERSION = 7500;
constexpr size_t HEAD_SIZE = 1024;
// An id or a connection type is short: longer words are cut, which changes no id.
constexpr size_t MAX_WORD = 64;

bool ends_with_fbx(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".fbx";
}

bool mentions_fbx(std::string head)
{
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return head.find("fbx") != std::string::npos;
}

bool parse_id(const std::string& text, int64_t* id)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *id = value;
    return true;
}

uint64_t little_endian(const unsigned char* bytes, size_t size)
{
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// ---- Binary files ----

// One node record's header: where it ends, where its properties start, where its children do.
struct Record {
    uint64_t end = 0;
    std::string name;
    uint64_t properties = 0;
    uint64_t property_bytes = 0;
    uint64_t children = 0;
};

class BinaryReader {
public:
    BinaryReader(std::istream& in, uint64_t size, bool wide)
        : in_(in), size_(size), width_(wide ? 8 : 4)
    {
    }

    bool read(uint64_t offset, void* out, uint64_t count)
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        in_.clear();
        in_.seekg(std::streamoff(offset));
        in_.read(static_cast<char*>(out), std::streamsize(count));
        return bool(in_);
    }

    // The record at offset within [offset, limit): false at the list's closing (all zero)
    // record or a header that does not fit; *damaged then says which.
    bool record(uint64_t offset, uint64_t limit, Record* out, bool* damaged)
    {
        unsigned char header[25];
        const uint64_t header_size = 3 * width_ + 1;
        // A list may also end at its parent's end without a closing record.
        *damaged = offset != limit;
        if (offset + header_size > limit || !read(offset, header, header_size))
            return false;
        out->end = little_endian(header, width_);
        if (out->end == 0) {
            *damaged = false;
            return false;
        }
        out->property_bytes = little_endian(header + 2 * width_, width_);
        const unsigned name_size = header[3 * width_];
        char name[256];
        out->properties = offset + header_size + name_size;
        if (out->end <= offset || out->end > limit || out->properties > out->end ||
            out->property_bytes > out->end - out->properties ||
            !read(offset + header_size, name, name_size))
            return false;
        out->name.assign(name, name_size);
        out->children = out->properties + out->property_bytes;
        *damaged = false;
        return true;
    }

    // The property at offset when it is a 64-bit integer; *next is the one after it.
    bool integer_at(uint64_t offset, uint64_t limit, int64_t* value, uint64_t* next)
    {
        unsigned char bytes[9];
        if (offset + 9 > limit || !read(offset, bytes, 9) || bytes[0] != 'L')
            return false;
        *value = int64_t(little_endian(bytes + 1, 8));
        *next = offset + 9;
        return true;
    }

    // The property at offset when it is a short string.
    bool string_at(uint64_t offset, uint64_t limit, std::string* text, uint64_t* next)
    {
        unsigned char header[5];
        if (offset + 5 > limit || !read(offset, header, 5) || header[0] != 'S')
            return false;
        const uint64_t length = little_endian(header + 1, 4);
        if (length > MAX_WORD || offset + 5 + length > limit)
            return false;
        char buffer[MAX_WORD];
        if (!read(offset + 5, buffer, length))
            return false;
        text->assign(buffer, length);
        *next = offset + 5 + length;
        return true;
    }

private:
    std::istream& in_;
    uint64_t size_;
    uint64_t width_;
};

// ---- ASCII files ----

// The words of an ASCII file: keys (a word ending in ':'), values, and the braces; commas and
// comments (';' to the line's end) separate them.
class AsciiTokens {
public:
    enum class Kind { key, value, open, close, end };

    explicit AsciiTokens(std::istream& in) : in_(*in.rdbuf()) {}

    Kind next(std::string* word)
    {
        word->clear();
        int c = skip_separators();
        if (c == EOF)
            return Kind::end;
        if (c == '{' || c == '}')
            return c == '{' ? Kind::open : Kind::close;
        if (c == '"')
            return quoted(word);
        for (; c != EOF && !is_separator(c) && c != '{' && c != '}' && c != '"' && c != ':';
             c = in_.sbumpc())
            keep(word, c);
        if (c == ':')
            return Kind::key;
        // The character that ended the word starts what comes next (a brace, a comment).
        if (c != EOF)
            in_.sungetc();
        return Kind::value;
    }

private:
    static bool is_separator(int c) { return c == ',' || c == ';' || std::isspace(c); }

    static void keep(std::string* word, int c)
    {
        if (word->size() < MAX_WORD)
            word->push_back(char(c));
    }

    int skip_separators()
    {
        int c = in_.sbumpc();
        while (c != EOF && is_separator(c)) {
            if (c == ';')
                while (c != EOF && c != '\n')
                    c = in_.sbumpc();
            c = in_.sbumpc();
        }
        return c;
    }

    Kind quoted(std::string* word)
    {
        for (int c = in_.sbumpc(); c != EOF && c != '"'; c = in_.sbumpc())
            keep(word, c);
        return Kind::value;
    }

    std::streambuf& in_;
};

// One element of an ASCII file's top level's blocks: its key and its first values.
struct AsciiElement {
    std::string key;
    std::vector<std::string> values;
};

// The file's first bytes.
void read_head(FILE* file, std::string* head)
{
    head->resize(HEAD_SIZE);
    head->resize(std::fread(&(*head)[0], 1, HEAD_SIZE, file));
}

struct FbxFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool FbxHierarchyCheck::hierarchy_loops(const std::string& path)
{
    // Opened as every file read by name is: what is no regular file is no FBX file, and a named
    // pipe in its place is never waited on. Assimp then gives its own error.
    std::unique_ptr<FILE, FbxFileCloser> file(vyk::utils::open_regular_file(path.c_str()));
    if (!file)
        return false;
    std::string head;
    read_head(file.get(), &head);
    const bool binary =
        head.compare(0, sizeof BINARY_MAGIC, BINARY_MAGIC, sizeof BINARY_MAGIC) == 0;
    if (!binary && !ends_with_fbx(path) && !mentions_fbx(head))
        return false;
    if (std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    // The readers seek: a stream over the open file, which stays the caller's to close.
    __gnu_cxx::stdio_filebuf<char> buffer(file.get(), std::ios::in);
    std::istream in(&buffer);
    FbxHierarchyCheck check;
    if (!(binary ? check.read_binary(in) : check.read_ascii(in)))
        return false;
    return check.models_loop();
}

bool FbxHierarchyCheck::read_binary(std::istream& in)
{
    in.seekg(0, std::ios::end);
    const uint64_t size = uint64_t(in.tellg());
    unsigned char version_bytes[4];
    BinaryReader probe(in, size, false);
    if (!probe.read(VERSION_OFFSET, version_bytes, 4))
        return false;
    const bool wide = little_endian(version_bytes, 4) >= WIDE_RECORDS_VERSION;
    BinaryReader reader(in, size, wide);
    Record top;
    bool damaged = false;
    // Every record ends past its start, so each list is walked in a bounded number of steps.
    for (uint64_t at = FIRST_RECORD; reader.record(at, size, &top, &damaged); at = top.end) {
        const bool objects = top.name == "Objects";
        if (!objects && top.name != "Connections")
            continue;
        Record child;
        for (uint64_t c = top.children; reader.record(c, top.end, &child, &damaged);
             c = child.end) {
            const uint64_t limit = child.children;
            int64_t id = 0, parent = 0;
            uint64_t next = 0;
            std::string type;
            if (objects && child.name == "Model" &&
                reader.integer_at(child.properties, limit, &id, &next))
                add_model(id);
            else if (!objects && child.name == "C" &&
                     reader.string_at(child.properties, limit, &type, &next) && type == "OO" &&
                     reader.integer_at(next, limit, &id, &next) &&
                     reader.integer_at(next, limit, &parent, &next))
                add_link(id, parent);
        }
        if (damaged)
            return false;
    }
    return !damaged && !overflowed_;
}

bool FbxHierarchyCheck::read_ascii(std::istream& in)
{
    AsciiTokens tokens(in);
    std::string word;
    std::string section;
    AsciiElement element;
    int depth = 0;
    // An element ends where the next one's key or a brace starts: only those one level into the
    // "Objects" and "Connections" blocks are read.
    auto finish_element = [&] {
        int64_t id = 0, parent = 0;
        const std::vector<std::string>& v = element.values;
        if (depth == 1 && section == "Objects" && element.key == "Model" && !v.empty() &&
            parse_id(v[0], &id))
            add_model(id);
        else if (depth == 1 && section == "Connections" && element.key == "C" && v.size() >= 3 &&
                 v[0] == "OO" && parse_id(v[1], &id) && parse_id(v[2], &parent))
            add_link(id, parent);
        element.values.clear();
    };
    for (AsciiTokens::Kind kind; (kind = tokens.next(&word)) != AsciiTokens::Kind::end;) {
        switch (kind) {
        case AsciiTokens::Kind::key:
            finish_element();
            element.key = word;
            break;
        case AsciiTokens::Kind::value:
            if (element.values.size() < 3)
                element.values.push_back(word);
            break;
        case AsciiTokens::Kind::open:
            finish_element();
            if (depth++ == 0)
                section = element.key;
            element.key.clear();
            break;
        case AsciiTokens::Kind::close:
            finish_element();
            if (depth == 0)
                return false;
            if (--depth == 0)
                section.clear();
            element.key.clear();
            break;
        case AsciiTokens::Kind::end:
            break;
        }
    }
    finish_element();
    return !overflowed_;
}

void FbxHierarchyCheck::add_model(int64_t id)
{
    if (models_.size() >= MAX_ENTRIES)
        overflowed_ = true;
    else
        models_.insert(id);
}

void FbxHierarchyCheck::add_link(int64_t child, int64_t parent)
{
    if (links_.size() >= MAX_ENTRIES)
        overflowed_ = true;
    else
        links_.emplace_back(child, parent);
}

// Peels off models no other model hangs below, then their parents in turn: whatever remains
// lies on a loop or hangs below one. A model may have several parents (the walk visits it below
// each), so this counts links rather than following one parent.
bool FbxHierarchyCheck::models_loop() const
{
    std::unordered_map<int64_t, size_t> child_count;
    std::unordered_multimap<int64_t, int64_t> parents;
    for (const auto& [child, parent] : links_) {
        if (!models_.count(child) || !models_.count(parent))
            continue;
        ++child_count[parent];
        parents.emplace(child, parent);
    }
    std::vector<int64_t> leaves;
    for (int64_t model : models_)
        if (child_count[model] == 0)
            leaves.push_back(model);
    size_t peeled = 0;
    while (!leaves.empty()) {
        const int64_t model = leaves.back();
        leaves.pop_back();
        ++peeled;
        const auto range = parents.equal_range(model);
        for (auto it = range.first; it != range.second; ++it)
            if (--child_count[it->second] == 0)
                leaves.push_back(it->second);
    }
    return peeled < models_.size();
}

}  // namespace plugin_common
