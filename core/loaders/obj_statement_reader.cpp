// Walks OBJ text held in memory with a cursor that reads tokens, numbers and literal
// characters the way formatted C input does: numbers skip any white space before them, line
// breaks included, and a failed read leaves the cursor at the character that did not match.
// Files written by hand depend on that, for example faces whose references continue on the
// next line.
#include "core/loaders/obj_statement_reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace vyk {

namespace {

// A token, and the rest of a line, hold at most this many characters.
constexpr size_t TOKEN_CHARS = 511;

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
public:
    // The text must stay alive and end with a terminating zero (std::string guarantees it).
    explicit Cursor(const std::string& text)
        : p_(text.c_str()), end_(text.c_str() + text.size()) {}

    bool at_end() const { return p_ >= end_; }

    void skip_space()
    {
        while (p_ < end_ && is_space(*p_))
            ++p_;
    }

    // A run of non-blank characters; false at the end of the text.
    bool token(std::string& out)
    {
        out.clear();
        skip_space();
        if (at_end())
            return false;
        while (p_ < end_ && !is_space(*p_) && out.size() < TOKEN_CHARS)
            out += *p_++;
        return true;
    }

    // Up to TOKEN_CHARS characters, up to and including the next line feed.
    std::string rest_of_line()
    {
        std::string line;
        while (p_ < end_ && line.size() < TOKEN_CHARS) {
            const char c = *p_++;
            line += c;
            if (c == '\n')
                break;
        }
        return line;
    }

    void skip_line() { rest_of_line(); }

    bool literal(char c)
    {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // A decimal integer after optional white space; values beyond 32 bits are clamped.
    bool read_int(int32_t& value)
    {
        skip_space();
        bool negative = false;
        if (p_ < end_ && (*p_ == '-' || *p_ == '+'))
            negative = *p_++ == '-';
        if (p_ >= end_ || !is_digit(*p_))
            return false;
        long long magnitude = 0;
        while (p_ < end_ && is_digit(*p_)) {
            if (magnitude <= static_cast<long long>(INT_MAX) + 1)
                magnitude = magnitude * 10 + (*p_ - '0');
            ++p_;
        }
        long long signed_value = negative ? -magnitude : magnitude;
        if (signed_value > INT_MAX)
            signed_value = INT_MAX;
        if (signed_value < INT_MIN)
            signed_value = INT_MIN;
        value = static_cast<int32_t>(signed_value);
        return true;
    }

    bool read_float(float& value)
    {
        skip_space();
        if (at_end())
            return false;
        char* stop = nullptr;
        const float read = std::strtof(p_, &stop);
        if (stop == p_ || stop > end_)
            return false;
        p_ = stop;
        value = read;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

// The four shapes a face's vertex reference can take, chosen by its first reference.
enum class RefForm { POSITION, POSITION_TEXCOORD, POSITION_TEXCOORD_NORMAL, POSITION_NORMAL };

struct Corner {
    int32_t position = 0;
    int32_t texcoord = 0;
    int32_t normal = 0;
};

// The number of integers read, as formatted input counts them; a later component that cannot
// be read stays 0.
int read_reference(Cursor& cursor, RefForm form, Corner& corner)
{
    if (!cursor.read_int(corner.position))
        return 0;
    switch (form) {
    case RefForm::POSITION:
        return 1;
    case RefForm::POSITION_TEXCOORD:
        return cursor.literal('/') && cursor.read_int(corner.texcoord) ? 2 : 1;
    case RefForm::POSITION_TEXCOORD_NORMAL:
        if (!cursor.literal('/') || !cursor.read_int(corner.texcoord))
            return 1;
        return cursor.literal('/') && cursor.read_int(corner.normal) ? 3 : 2;
    case RefForm::POSITION_NORMAL:
        return cursor.literal('/') && cursor.literal('/') && cursor.read_int(corner.normal) ? 2
                                                                                             : 1;
    }
    return 0;
}

// Chooses the form from the first reference of a face and reads that reference with it.
bool first_reference(const std::string& token, RefForm& form, Corner& corner)
{
    struct Try {
        RefForm form;
        int needed;
    };
    const Try tries[] = {{RefForm::POSITION_TEXCOORD_NORMAL, 3},
                         {RefForm::POSITION_TEXCOORD, 2},
                         {RefForm::POSITION, 1}};
    if (token.find("//") != std::string::npos) {
        form = RefForm::POSITION_NORMAL;
        corner = Corner();
        Cursor cursor(token);
        read_reference(cursor, form, corner);
        return true;
    }
    for (const Try& t : tries) {
        corner = Corner();
        Cursor cursor(token);
        if (read_reference(cursor, t.form, corner) == t.needed) {
            form = t.form;
            return true;
        }
    }
    return false;
}

void set_corner(OBJ_Triangle& triangle, int k, const Corner& corner)
{
    triangle.position[k] = corner.position;
    triangle.texcoord[k] = corner.texcoord;
    triangle.normal[k] = corner.normal;
}

Corner corner_of(const OBJ_Triangle& triangle, int k)
{
    Corner corner;
    corner.position = triangle.position[k];
    corner.texcoord = triangle.texcoord[k];
    corner.normal = triangle.normal[k];
    return corner;
}

// `_readString`: leading blanks (not tabs) skipped, then up to a line break or 127 characters.
std::string read_string(const std::string& source)
{
    size_t i = 0;
    while (i < source.size() && source[i] == ' ')
        ++i;
    std::string text;
    while (i < source.size() && source[i] != '\n' && source[i] != '\r' && source[i] != '\0' &&
           text.size() < OBJ_NAME_CHARS)
        text += source[i++];
    return text;
}

// Reads one face after its first reference token: the first corner chooses the form, the
// next two make the first triangle, and every further reference a fan triangle around the
// first corner. The face ends at the first text that is not a number, whatever line it is on.
void read_face(Cursor& cursor, const std::string& reference, ObjStatementReader::Handler& handler)
{
    RefForm form;
    Corner first_corner;
    if (!first_reference(reference, form, first_corner))
        return;
    OBJ_Triangle triangle;
    set_corner(triangle, 0, first_corner);
    for (int k = 1; k < 3; ++k) {
        Corner corner;
        read_reference(cursor, form, corner);
        set_corner(triangle, k, corner);
    }
    handler.triangle(triangle);

    Corner corner;
    while (read_reference(cursor, form, corner) >= 1) {
        OBJ_Triangle fan;
        set_corner(fan, 0, first_corner);
        set_corner(fan, 1, corner_of(triangle, 2));
        set_corner(fan, 2, corner);
        handler.triangle(fan);
        triangle = fan;
        corner = Corner();
    }
}

// The three numbers of a "v" or "vn" statement; a missing one stays 0.
template <class Triple>
Triple read_triple(Cursor& cursor)
{
    Triple triple;
    cursor.read_float(triple.x);
    cursor.read_float(triple.y);
    cursor.read_float(triple.z);
    return triple;
}

}  // namespace

void ObjStatementReader::read(const std::string& text, Handler& handler)
{
    Cursor cursor(text);
    std::string token;
    while (cursor.token(token)) {
        const char first = token[0];
        if (first == '#') {
            cursor.skip_line();
        } else if (first == 'v') {
            // "v" followed by another letter is no statement: its numbers come next as tokens.
            if (token.size() == 1) {
                handler.position(read_triple<OBJ_VertexPosition>(cursor));
            } else if (token[1] == 'n') {
                handler.normal(read_triple<OBJ_VertexNormal>(cursor));
            } else if (token[1] == 't') {
                OBJ_VertexTexCoord texcoord;
                cursor.read_float(texcoord.u);
                cursor.read_float(texcoord.v);
                handler.texcoord(texcoord);
            }
        } else if (first == 'm') {
            const std::string rest = cursor.rest_of_line();
            char name[TOKEN_CHARS + 1];
            if (std::sscanf(rest.c_str(), "%511s", name) == 1)
                handler.material_library(name);
        } else if (first == 'g') {
            handler.group(read_string(cursor.rest_of_line()));
        } else if (first == 'u') {
            // Only "usemtl" acts; any other "u" word leaves the rest of its line to be read
            // as tokens.
            if (token.compare(0, 6, "usemtl") == 0)
                handler.use_material(read_string(cursor.rest_of_line()));
        } else if (first == 'f') {
            std::string reference;
            cursor.token(reference);
            handler.face();
            read_face(cursor, reference, handler);
        } else {
            cursor.skip_line();
        }
    }
}

}  // namespace vyk
