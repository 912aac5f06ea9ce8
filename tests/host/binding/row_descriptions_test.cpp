// How a row describes itself to the script reference: a function composed from a row is found
// from its address with its argument and result counts, each one's kind word and its answer
// form; a hand-written function has no description, a wrapper that hands its call on has its
// row's, and an entry that goes with its library is found no more.
#include "host/binding/row_descriptions.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace row_descriptions_test {

using namespace qoz::binding;
using qoz::lua_fn;
using qoz::lua_fn_creator;
using qoz::lua_fn_result;
using qoz::lua_if_string;

// ---- Exports of every shape the rows take; none is called ----

int id_and_two_outputs(int, float*, float*) { return 1; }
int name_and_flag(const char*, bool) { return 1; }
int creates(int, int*, int, int) { return 1; }
int reads_out_of_order(int, const char*, double) { return 1; }
int table_of_vectors(qoz::binding::TableElements<float>) { return 1; }
int text_then_optional_text(const char*, const char*) { return 1; }
int shows_any(const char*, unsigned long) { return 1; }
int integer_text_and_floats(int*, char*, float*) { return 1; }
int colour(int, float*) { return 1; }
int pointer_and_size(void*, unsigned long) { return 1; }
int counts_unsigned(unsigned int*) { return 1; }
int unit_and_target(int, int) { return 1; }

struct Case {
    const char* row;
    lua_CFunction function;
    std::vector<std::string> arguments;
    int optional;
    std::vector<std::string> results;
    bool answer_first;
    bool zeros_on_failure;
};

std::vector<std::string> words(int count, const KindWord* kinds)
{
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i)
        words.push_back(text_of(kinds[i]));
    return words;
}

TEST(RowDescriptionsTest, AComposedFunctionTellsWhatEachArgumentAndResultIsAndItsAnswerForm)
{
    const Case cases[] = {
        {"outputs after the id", lua_fn<id_and_two_outputs>, {"integer"}, 0,
         {"number", "number"}, false, false},
        {"the answer first", lua_fn_result<name_and_flag>, {"text", "flag"}, 0, {"number"}, true,
         false},
        {"a creator in the current window", lua_fn_creator<creates, CurrentWindow>,
         {"integer", "integer"}, 0, {"number"}, false, true},
        {"arguments read out of order",
         lua_fn<reads_out_of_order, ArgAtCounted<3, In<int>>, ArgAtCounted<1, StringOnly>,
                ArgAtCounted<2, In<double>>>,
         {"text", "number", "integer"}, 0, {}, false, false},
        {"a count and its table", lua_fn<table_of_vectors, TableArray<float, 3, 16>>,
         {"integer", "table"}, 0, {}, false, false},
        {"an optional text", lua_fn<text_then_optional_text, In<const char*>, Optional<StringOnly>>,
         {"text", "text"}, 1, {}, false, false},
        {"any value and its length", lua_fn<shows_any, AnyAsText, AnyTextLength<1>>, {"any"}, 0,
         {}, false, false},
        {"an integer, a text and three floats out",
         lua_fn<integer_text_and_floats, IntegerOut<int>, TextOut<16>, FloatsOut<3>>, {}, 0,
         {"integer", "text", "number", "number", "number"}, false, false},
        {"four numbers in a row", lua_fn<colour, In<int>, Floats<4>>,
         {"integer", "number", "number", "number", "number"}, 0, {}, false, false},
        {"a pointer and its size", lua_fn<pointer_and_size, In<void*>, SizeWithin<1>>,
         {"pointer", "integer"}, 0, {}, false, false},
        {"an unsigned output given as an int", lua_fn<counts_unsigned, OutAs<unsigned, bool>>, {},
         0, {"flag"}, false, false},
        // Lua reads the second argument though the row counts none, and never the first.
        {"an argument read out of order past a fixed value",
         lua_fn<unit_and_target, Fixed<0>, ArgAt<2, In<int>>>, {"unused", "integer"}, 0, {},
         false, false},
    };
    for (const Case& c : cases) {
        const RowDescription* row = RowDescriptions::of(c.function);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(words(row->arguments, row->argument_kinds), c.arguments) << c.row;
        EXPECT_EQ(row->optional_arguments, c.optional) << c.row;
        EXPECT_EQ(words(row->results, row->result_kinds), c.results) << c.row;
        EXPECT_EQ(row->answer_first, c.answer_first) << c.row;
        EXPECT_EQ(row->zeros_on_failure, c.zeros_on_failure) << c.row;
    }
}

int hand_written(lua_State*) { return 0; }

TEST(RowDescriptionsTest, AHandWrittenFunctionHasNoDescriptionAndAWrapperHasItsRows)
{
    EXPECT_EQ(RowDescriptions::of(hand_written), nullptr);
    EXPECT_EQ(RowDescriptions::find(nullptr), nullptr);
    constexpr lua_CFunction row = lua_fn<name_and_flag>;
    EXPECT_EQ(RowDescriptions::of(lua_if_string<row, 1>), RowDescriptions::of(row));
    EXPECT_NE(RowDescriptions::of(row), nullptr);
}

void stand_in() {}
void forwarder() {}
const RowDescription STAND_IN = {0, 0, nullptr, 0, nullptr, false, false};

// As when a plug-in whose functions were listed is unloaded: its list goes with it.
TEST(RowDescriptionsTest, ALibrarysRowsAreFoundWhileItIsLoadedAndTheOthersStay)
{
    const size_t before = RowDescriptions::count();
    RowDescriptions::Entry* first = nullptr;
    const RowDescriptions::Entry row(stand_in, &STAND_IN, first);
    const RowDescriptions::Entry wrapper(forwarder, stand_in, first);
    EXPECT_EQ(RowDescriptions::find(stand_in), nullptr);
    {
        const RowDescriptions::Library library(&first);
        EXPECT_EQ(RowDescriptions::find(stand_in), &STAND_IN);
        EXPECT_EQ(RowDescriptions::find(forwarder), &STAND_IN);
        EXPECT_EQ(RowDescriptions::count(), before + 2);
    }
    EXPECT_EQ(RowDescriptions::find(stand_in), nullptr);
    EXPECT_EQ(RowDescriptions::count(), before);
    EXPECT_NE(RowDescriptions::of(lua_fn<id_and_two_outputs>), nullptr);
}

// Every library row composed from a row is listed: the reference shows kinds for all of them.
// Names that share one function (a deprecated name beside its new one) count it once.
TEST(RowDescriptionsTest, TheLibrariesRowsAreListedAndDescribeWhatTheirRowsRead)
{
    std::set<lua_CFunction> composed;
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i) {
        const qoz::LuaLibRows& rows = *qoz::lua_libs_rows(i);
        for (size_t r = 0; r < rows.count; ++r)
            if (RowDescriptions::of(rows.rows[r].func))
                composed.insert(rows.rows[r].func);
    }
    EXPECT_GT(composed.size(), 1400u);
    EXPECT_GE(RowDescriptions::count(), composed.size());
    // kq_window.getsize: a window id in, its width and height out as Lua numbers.
    const RowDescription* getsize = RowDescriptions::of(qoz::lua_lib_window.rows[0].func);
    ASSERT_NE(getsize, nullptr);
    EXPECT_EQ(words(getsize->arguments, getsize->argument_kinds),
              std::vector<std::string>({"integer"}));
    EXPECT_EQ(words(getsize->results, getsize->result_kinds),
              std::vector<std::string>({"number", "number"}));
}

}  // namespace row_descriptions_test
