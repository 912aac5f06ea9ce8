#include "plugins/python27/py_lib_node.h"

#include <cstddef>

#include "host/capi/capi_object.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::TextOut;
using binding::UnsignedIndex;

namespace {

// The name buffer: the script API copies at most 127 characters into it.
constexpr size_t NAME_BUFFER = 128;

// Methods that answer to two names.
constexpr PyCFunction set_name = py_fn<qoz_node_set_name>;
constexpr PyCFunction get_name = py_fn<qoz_node_get_name, In<int>, TextOut<NAME_BUFFER>>;

constexpr const char* SET_NAME_DOC = "(node_id, name) - Sets the name of a node.";
constexpr const char* GET_NAME_DOC = "(node_id) - Gets the name of a node.";

}  // namespace

PyMethodDef PyLibQozNode::ROWS[] = {
    {"getid", py_fn<qoz_node_getid>, METH_VARARGS,
     "(node_name) - Returns the identifier (id) of a node from its name."},
    {"set_name", set_name, METH_VARARGS, SET_NAME_DOC},
    {"setname", set_name, METH_VARARGS, SET_NAME_DOC},
    {"get_name", get_name, METH_VARARGS, GET_NAME_DOC},
    {"getname", get_name, METH_VARARGS, GET_NAME_DOC},
    {"kill", py_fn<qoz_node_kill, CurrentWindow>, METH_VARARGS,
     "(node_id) - Kills (cleanup and free resources) a node."},
    {"get_num_children", py_fn<qoz_node_get_num_children>, METH_VARARGS,
     "(node_id) - Gets the number of children of a particular node."},
    {"get_child_by_index", py_fn<qoz_node_get_child_by_index, In<int>, UnsignedIndex>,
     METH_VARARGS, "(node_id, child_index) - Returns the node identifier of a child."},
    {"add_child", py_fn<qoz_node_add_child>, METH_VARARGS,
     "(parent_id, child_id) - Adds a child to a parent."},
    {"remove_child", py_fn<qoz_node_remove_child>, METH_VARARGS,
     "(parent_id, child_id) - Removes a child from a parent."},
    // The third argument, above 0, gives the whole subtree the same state.
    {"set_render_state", py_fn<qoz_node_set_render_state>, METH_VARARGS,
     "(node_id, state) - Sets the rendering state of a node."},
    {"get_render_state", py_fn<qoz_node_get_render_state>, METH_VARARGS,
     "(node_id) - Gets the rendering state of a node."},
    {"set_children_render_state", py_fn<qoz_node_set_children_render_state>, METH_VARARGS, ""},
    {"get_children_render_state", py_fn<qoz_node_get_children_render_state>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
