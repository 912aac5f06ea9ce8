// A module's rows made from its library's table (host/script_docs/<library>.def) at compile
// time: the table lists the functions in Lua's order, and the module keeps an order of its own
// (the table's SCRIPT_PYTHON_ORDER, else the table's) and the doc texts its rows were written
// with (SCRIPT_PYTHON_TEXT). Used by py_table_rows.inc only.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstddef>

namespace qoz {

// A function of the table as Python binds it; the lists below end with a row of nulls.
struct PyTableRow {
    const char* name;
    PyCFunction function;
};
struct PyTableText {
    const char* name;
    const char* text;
};

namespace py_table {

constexpr bool same_name(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

template <class T>
constexpr size_t count_until_null(const T* list)
{
    size_t count = 0;
    while (list[count].name)
        ++count;
    return count;
}
constexpr size_t count_until_null(const char* const* list)
{
    size_t count = 0;
    while (list[count])
        ++count;
    return count;
}

// Reached only while a table is being made at compile time, where it stops the build.
inline void name_in_order_not_in_table() {}
inline void row_not_in_order() {}

constexpr const PyTableRow& row_named(const PyTableRow* rows, const char* name)
{
    for (size_t i = 0; rows[i].name; ++i)
        if (same_name(rows[i].name, name))
            return rows[i];
    name_in_order_not_in_table();
    return rows[0];
}

constexpr const char* text_of(const PyTableText* texts, const char* name)
{
    for (size_t i = 0; texts[i].name; ++i)
        if (same_name(texts[i].name, name))
            return texts[i].text;
    return "";
}

constexpr bool in_order(const char* const* order, const char* name)
{
    for (size_t i = 0; order[i]; ++i)
        if (same_name(order[i], name))
            return true;
    return false;
}

// The module's number of rows: one per name of the order, else one per function of the table.
constexpr size_t row_count(const PyTableRow* rows, const char* const* order)
{
    return order[0] ? count_until_null(order) : count_until_null(rows);
}

// The module's rows in its order, each with its doc text, ended by a row of zeros.
template <size_t N>
constexpr std::array<PyMethodDef, N + 1> rows_in_order(const PyTableRow* rows,
                                                       const char* const* order,
                                                       const PyTableText* texts)
{
    std::array<PyMethodDef, N + 1> made{};
    for (size_t i = 0; i < N; ++i) {
        const PyTableRow& row = order[0] ? row_named(rows, order[i]) : rows[i];
        made[i] = {row.name, row.function, METH_VARARGS, text_of(texts, row.name)};
    }
    if (order[0]) {
        for (size_t i = 0; rows[i].name; ++i)
            if (!in_order(order, rows[i].name))
                row_not_in_order();
    }
    made[N] = {nullptr, nullptr, 0, nullptr};
    return made;
}

}  // namespace py_table
}  // namespace qoz
