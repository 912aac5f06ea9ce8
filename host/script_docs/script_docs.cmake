# The description tables of the script functions, one per library (script_docs/<library>.def),
# compiled into the host library through one generated list of includes: a table is found by
# its file name, so a library's new table needs no other edit. The list is written again only
# when the set of tables changes; a change inside a table recompiles script_docs.cpp alone.
file(GLOB QOZ_SCRIPT_DOC_TABLES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/script_docs/*.def)
list(SORT QOZ_SCRIPT_DOC_TABLES)
set(_tables "")
foreach(_table IN LISTS QOZ_SCRIPT_DOC_TABLES)
  get_filename_component(_library ${_table} NAME_WE)
  string(APPEND _tables "SCRIPT_DOCS_BEGIN(${_library})\n"
    "#include \"host/script_docs/${_library}.def\"\n"
    "SCRIPT_DOCS_END(${_library})\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/script_docs/script_docs_tables.inc
  CONTENT "// Made by the build from host/script_docs/*.def, one table after another.\n${_tables}"
  @ONLY)
set(QOZ_SCRIPT_DOCS_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR})
