// Closes the expansion that script_table_begin.h opened.
// No include guard: each expansion includes it again.
#undef SCRIPT_TABLE_UNWRAP
#undef SCRIPT_TABLE_ROW
#undef SCRIPT_FUNCTION
#undef SCRIPT_FUNCTION_EACH
#undef SCRIPT_LUA_ONLY
#undef SCRIPT_PYTHON_ONLY
#undef SCRIPT_ROW_LUA
#undef SCRIPT_PYTHON_ORDER
#undef SCRIPT_PYTHON_TEXT
#undef SCRIPT_LIBRARY
#undef SCRIPT_EXAMPLE
#undef SCRIPT_FUNCTION_PYTHON
#undef SCRIPT_NOT_AVAILABLE
#undef SCRIPT_TABLE_LUA
#undef SCRIPT_TABLE_PYTHON
#undef SCRIPT_TABLE_PYTHON_ORDER
#undef SCRIPT_TABLE_PYTHON_TEXTS
