// The definition keys of bars and of their rows, one table each: a key, and how its value
// changes the record.
#include "plugins/anttweakbar/tw_layer/tw_bar.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/base/log_mgr.h"

namespace tw_bar {

// The match is exact, so "True" or "yes" is refused. `out` stays as it was on failure, which lets
// the keys pass a live field such as bar.visible.
bool read_bool(const std::string& value, bool& out)
{
    if (value == "true" || value == "1") {
        out = true;
        return true;
    }
    if (value == "false" || value == "0") {
        out = false;
        return true;
    }
    return false;
}

bool read_number(const std::string& value, double& out)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value has to
    // be cleared first.
    errno = 0;
    const double number = std::strtod(value.c_str(), &end);
    // An empty text needs its own test, because strtod leaves `end` on the terminator there too.
    // "1.5x" fails on the rest, "1e999" on errno, and "inf" or "nan" parse but are not finite.
    if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

// `count` whole numbers separated by spaces, each within [low, high].
bool read_ints(const std::string& value, int* out, int count, int low, int high)
{
    // "10 20" gives two numbers; "10" runs out, and "10 20 30" fails on the leftover text at the
    // end. `out` may be partly filled by then, so the bar keys read into a local array and copy it
    // once the whole value is good.
    std::istringstream in(value);
    for (int i = 0; i < count; ++i) {
        long number = 0;
        if (!(in >> number) || number < low || number > high)
            return false;
        out[i] = static_cast<int>(number);
    }
    std::string rest;
    return !(in >> rest);
}

// The limit is 65536 pixels. Positions may go as far below zero, while sizes start at 1.
constexpr int LARGEST_EXTENT = 1 << 16;

// `apply` is a plain function pointer, so the lambdas in the table cannot capture anything; what
// they need comes in through the record and the value.
struct BarKey {
    const char* key;
    bool (*apply)(TwBar& bar, const std::string& value);
};

const BarKey BAR_KEYS[] = {
    {"label", [](TwBar& bar, const std::string& value) { bar.label = value; return true; }},
    {"help", [](TwBar& bar, const std::string& value) { bar.help = value; return true; }},
    {"position",
     [](TwBar& bar, const std::string& value) {
         int xy[2];
         if (!read_ints(value, xy, 2, -LARGEST_EXTENT, LARGEST_EXTENT))
             return false;
         bar.x = xy[0];
         bar.y = xy[1];
         bar.has_position = true;
         return true;
     }},
    {"size",
     [](TwBar& bar, const std::string& value) {
         int size[2];
         if (!read_ints(value, size, 2, 1, LARGEST_EXTENT))
             return false;
         bar.width = size[0];
         bar.height = size[1];
         bar.has_size = true;
         return true;
     }},
    {"color",
     [](TwBar& bar, const std::string& value) {
         // The numbers are checked as ints before they are narrowed: 256 cast straight to unsigned
         // char would wrap to 0.
         int rgb[3];
         if (!read_ints(value, rgb, 3, 0, 255))
             return false;
         for (int i = 0; i < 3; ++i)
             bar.color[i] = static_cast<unsigned char>(rgb[i]);
         bar.has_color = true;
         return true;
     }},
    {"visible", [](TwBar& bar, const std::string& value) { return read_bool(value, bar.visible); }},
    {"iconified",
     [](TwBar& bar, const std::string& value) { return read_bool(value, bar.iconified); }},
};

struct RowKey {
    const char* key;
    bool (*apply)(TwRow& row, const std::string& value);
};

const RowKey ROW_KEYS[] = {
    {"label", [](TwRow& row, const std::string& value) { row.label = value; return true; }},
    {"help", [](TwRow& row, const std::string& value) { row.help = value; return true; }},
    {"min",
     [](TwRow& row, const std::string& value) {
         // The flag takes the result of the parse, so a bad value also drops a limit set earlier.
         // The same holds for max.
         row.has_min = read_number(value, row.min);
         return row.has_min;
     }},
    {"max",
     [](TwRow& row, const std::string& value) {
         row.has_max = read_number(value, row.max);
         return row.has_max;
     }},
    {"step",
     [](TwRow& row, const std::string& value) {
         return read_number(value, row.step) && row.step >= 0.0;
     }},
    {"precision",
     [](TwRow& row, const std::string& value) {
         return read_ints(value, &row.precision, 1, 0, 12);
     }},
    {"readonly",
     [](TwRow& row, const std::string& value) { return read_bool(value, row.readonly); }},
};

// One loop serves both tables, with the table's length deduced as N. Settings apply in order, so a
// repeated key ends with its last good value. A bad value does not undo or stop the others: with
// size '100 200' and color '300 0 0' the size is set, the colour is refused and the answer is
// false.
template <class Key, size_t N, class Record>
bool apply_table(const Key (&keys)[N], Record& record, const std::string& owner,
                 const std::vector<TwSetting>& settings)
{
    bool all_good = true;
    for (const TwSetting& setting : settings) {
        const Key* found = nullptr;
        for (const Key& key : keys) {
            if (setting.key == key.key)
                found = &key;
        }
        if (!found) {
            vyk::LogMgr::get()->tracef_debug("tweak bar '%s': key '%s' ignored", owner.c_str(),
                                             setting.key.c_str());
        } else if (!found->apply(record, setting.value)) {
            vyk::LogMgr::get()->tracef_error("tweak bar '%s': bad value '%s' for '%s'",
                                             owner.c_str(), setting.value.c_str(),
                                             setting.key.c_str());
            all_good = false;
        }
    }
    return all_good;
}

}  // namespace tw_bar

bool TwBar::apply(const std::vector<TwSetting>& settings)
{
    // Raised for whatever settings come, even a label alone, so the next frame imposes a given
    // position or size again on a window the user has moved.
    layout_changed = true;
    return tw_bar::apply_table(tw_bar::BAR_KEYS, *this, name, settings);
}

bool TwBar::apply(TwRow& row, const std::vector<TwSetting>& settings)
{
    // The owner text serves the log messages and has the same bar/variable form that TwDefine
    // takes as a target.
    return tw_bar::apply_table(tw_bar::ROW_KEYS, row, name + "/" + row.name, settings);
}

// With several rows of one name, the first added answers. The pointer leads into the `rows`
// vector, so it must not be kept past the next row added, which may move them.
TwRow* TwBar::find_row(const std::string& row_name)
{
    for (TwRow& row : rows) {
        if (row.name == row_name)
            return &row;
    }
    return nullptr;
}
