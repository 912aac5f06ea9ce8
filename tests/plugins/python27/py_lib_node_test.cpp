// The node module on a headless window, on cameras as the nodes: lookups by name, names cut to
// 127 characters, children by index with -1 past them, render flags of a node and its subtree,
// killing, and arguments that fail to parse and change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "host/capi/capi_lookup.h"
#include "plugins/python27/py_lib_node.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_node_test {

namespace capi = qoz::capi;
using py_outcome::outcome_of;

// One Python expression and the text expected from it: the repr of its value, or the exception's
// type and message.
struct Case {
    const char* call;
    const char* outcome;
};

// Evaluates the cases in the order given, in one interpreter, so a case sees what the earlier ones
// changed. A mismatch does not stop the run, and later rows may then fail only as a result of it.
void expect_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// A parent camera with one child camera, and a grandchild under the child.
class PyLibNodeTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // The three ids stay as Python globals, which the cases use by name. Only the parent is
        // given a name here.
        ASSERT_TRUE(python_test::run("import kq_node, kq_camera\n"
                                     "parent = kq_camera.create_persp(60, 1, 1, 100)\n"
                                     "child = kq_camera.create_persp(60, 1, 1, 100)\n"
                                     "grandchild = kq_camera.create_persp(60, 1, 1, 100)\n"
                                     "kq_node.set_name(parent, 'parent')\n"
                                     "kq_node.add_child(parent, child)\n"
                                     "kq_node.add_child(child, grandchild)\n"));
        // An id of 0 stands for no node, so the tests go no further if a camera was not created.
        ASSERT_EQ(outcome_of("0 not in (parent, child, grandchild)"), "True");
    }
};

TEST_F(PyLibNodeTest, AliasesShareOneFunctionAndMethodsCarryTheirTexts)
{
    // Rows are addressed by position below: 1 and 2 are one pair of names, 3 and 4 the other, 12
    // and 13 have no usage text. Inserting or moving a row in ROWS means changing these indices.
    const PyMethodDef* table = qoz::PyLibQozNode::ROWS;
    EXPECT_EQ(table[1].ml_meth, table[2].ml_meth) << "setname";
    EXPECT_EQ(table[3].ml_meth, table[4].ml_meth) << "getname";
    EXPECT_EQ(py_doc_texts::row_doc(table, "getid"),
              "(node_name) - Returns the identifier (id) of a node from its name.");
    EXPECT_EQ(py_doc_texts::row_doc(table, "setname"),
              "(node_id, name) - Sets the name of a node.");
    EXPECT_EQ(py_doc_texts::row_doc(table, "set_render_state"),
              "(node_id, state) - Sets the rendering state of a node.");
    EXPECT_STREQ(table[12].ml_doc, "");
    EXPECT_STREQ(table[13].ml_doc, "");
    // Scripts read each function's description instead.
    for (const char* name : {"getid", "setname", "set_render_state", "get_children_render_state"})
        EXPECT_EQ(py_doc_texts::doc_of("node", name), py_doc_texts::described("node", name))
            << name;
}

TEST_F(PyLibNodeTest, GetidFindsNodesByNameAndGivesZeroForNone)
{
    // The id is compared inside Python because its value is not fixed. Bytes are refused even when
    // they spell an existing name.
    expect_cases({
        {"kq_node.getid('parent') == parent", "True"},
        {"type(kq_node.getid('parent'))", "<class 'int'>"},
        {"kq_node.getid('nobody')", "0"},
        {"kq_node.getid(42)", "TypeError: argument 1 must be str, not int"},
        {"kq_node.getid(b'parent')", "TypeError: argument 1 must be str, not bytes"},
        {"kq_node.getid()", "TypeError: function takes exactly 1 argument (0 given)"},
    });
}

TEST_F(PyLibNodeTest, NamesAreSetAndReadBackCutTo127Characters)
{
    // The 200 letters come back as 127. The child is then renamed to 'short' through the second
    // spelling, and the two refused calls must leave that name in place. Id 999 belongs to no
    // node: naming it gives None like a success, so the search for 'ghost' is what shows that
    // nothing was named.
    expect_cases({
        {"kq_node.set_name(child, 'n' * 200)", "None"},
        {"kq_node.get_name(child) == 'n' * 127", "True"},
        {"kq_node.setname(child, 'short')", "None"},
        {"kq_node.getname(child)", "'short'"},
        {"kq_node.getid('short') == child", "True"},
        {"kq_node.set_name(child, 5)", "TypeError: argument 2 must be str, not int"},
        {"kq_node.set_name(child, 'a\\0b')", "ValueError: embedded null character"},
        {"kq_node.get_name(child)", "'short'"},
        {"kq_node.get_name(999)", "''"},
        {"kq_node.set_name(999, 'ghost')", "None"},
        {"kq_node.getid('ghost')", "0"},
    });
}

TEST_F(PyLibNodeTest, ChildrenByIndexAndMinusOnePastThem)
{
    // The cases follow one parent through a change of children. Removing the child leaves it
    // alive, so it can be added again; the grandchild comes after it and gets index 1. The last
    // add_child would put the parent below its own descendant. It gives None as well, and only the
    // count of 0 shows the refusal.
    expect_cases({
        {"kq_node.get_num_children(parent)", "1"},
        {"type(kq_node.get_num_children(parent))", "<class 'int'>"},
        {"kq_node.get_child_by_index(parent, 0) == child", "True"},
        {"kq_node.get_child_by_index(parent, 1)", "-1"},
        // -1 reaches the lookup as 2^32 - 1: no child has that index.
        {"kq_node.get_child_by_index(parent, -1)", "-1"},
        {"kq_node.get_child_by_index(999, 0)", "-1"},
        {"kq_node.get_child_by_index(parent, 2**32)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_node.get_num_children(999)", "0"},
        {"kq_node.remove_child(parent, child)", "None"},
        {"kq_node.get_num_children(parent)", "0"},
        {"kq_node.get_child_by_index(parent, 0)", "-1"},
        {"kq_node.add_child(parent, child)", "None"},
        {"kq_node.add_child(parent, grandchild)", "None"},
        {"kq_node.get_num_children(parent)", "2"},
        {"kq_node.get_child_by_index(parent, 1) == grandchild", "True"},
        // A loop is refused.
        {"kq_node.add_child(grandchild, parent)", "None"},
        {"kq_node.get_num_children(grandchild)", "0"},
    });
}

TEST_F(PyLibNodeTest, RenderStatesReachTheSubtreeOnlyWhenRecursive)
{
    // A third argument of 0 changes the parent alone, giving [0, 1, 1]; 1 carries the state down
    // to the grandchild. A state of 5 reads back as 1. The children's render state is a separate
    // flag: it still reads 1 after the calls to set_render_state, and has its own recursive
    // argument.
    expect_cases({
        {"[kq_node.get_render_state(n) for n in (parent, child, grandchild)]", "[1, 1, 1]"},
        {"kq_node.set_render_state(parent, 0, 0)", "None"},
        {"[kq_node.get_render_state(n) for n in (parent, child, grandchild)]", "[0, 1, 1]"},
        {"kq_node.set_render_state(parent, 0, 1)", "None"},
        {"[kq_node.get_render_state(n) for n in (parent, child, grandchild)]", "[0, 0, 0]"},
        {"kq_node.set_render_state(parent, 5, 1)", "None"},
        {"[kq_node.get_render_state(n) for n in (parent, child, grandchild)]", "[1, 1, 1]"},
        // Three arguments are required.
        {"kq_node.set_render_state(parent, 0)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_node.get_render_state(parent)", "1"},
        {"kq_node.get_children_render_state(parent)", "1"},
        {"kq_node.set_children_render_state(parent, 0, 0)", "None"},
        {"kq_node.get_children_render_state(parent)", "0"},
        {"kq_node.get_children_render_state(child)", "1"},
        {"kq_node.set_children_render_state(parent, 0, 1)", "None"},
        {"kq_node.get_children_render_state(child)", "0"},
        {"kq_node.get_render_state(999)", "0"},
        {"kq_node.get_children_render_state(999)", "0"},
        {"kq_node.set_render_state(999, 0, 1)", "None"},
    });
}

TEST_F(PyLibNodeTest, AKilledNodeNamesNothing)
{
    // Kept as a C++ integer so that the engine can be asked about the same id before and after the
    // kill.
    const int child = std::stoi(outcome_of("child"));
    // Without this check the null at the end would prove nothing, since an id that never named a
    // camera gives null too.
    ASSERT_NE(capi::node_as<vyk::Node>(0, child, vyk::NODE_TYPE_CAMERA), nullptr);
    // The refused call comes first, while the node is alive. The Python variable keeps its number
    // after the kill, so the later rows use an id that names nothing: its name is empty, the
    // parent has lost the child, and a second kill gives None.
    expect_cases({
        {"kq_node.kill('child')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_node.kill(child)", "None"},
        {"kq_node.get_name(child)", "''"},
        {"kq_node.get_num_children(parent)", "0"},
        {"kq_node.kill(child)", "None"},
        {"kq_node.kill(999)", "None"},
    });
    EXPECT_EQ(capi::node_as<vyk::Node>(0, child, vyk::NODE_TYPE_CAMERA), nullptr);
}

// Without a core there is no current window: lookups give 0, get_child_by_index too.
class PyLibNodeNoCoreTest : public py_outcome::PyModulesTest {};

TEST_F(PyLibNodeNoCoreTest, LookupsGiveZeros)
{
    // The test means nothing if a core is still there, so its absence is checked before any
    // lookup.
    ASSERT_EQ(qoz::capi::core(), nullptr);
    ASSERT_TRUE(python_test::run("import kq_node"));
    // With a core, get_child_by_index gives -1 for an unknown node; here the same kind of call
    // gives 0, so scripts can meet both values.
    expect_cases({
        {"kq_node.getid('parent')", "0"},
        {"kq_node.get_child_by_index(1, 0)", "0"},
        {"kq_node.get_name(1)", "''"},
        {"kq_node.get_num_children(1)", "0"},
        {"kq_node.kill(1)", "None"},
    });
}

}  // namespace py_lib_node_test
