// The slash options: the traps of matching names anywhere among the arguments, the value
// readers and their limits, the order that settles options of the same field, and the help.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/parse_command_line.h"
#include "app/structures.h"
#include "tests/app/doc_page.h"
#include "tests/app/fresh_globals.h"

namespace {

// The line that the program would build from these arguments (the program path first).
std::string line_of(std::vector<std::string> args)
{
    args.insert(args.begin(), "zorvane");
    // The pointers borrow the strings in args, which does not change after the insert above, so
    // they stay valid for the call.
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return JoinArguments(static_cast<int>(argv.size()), argv.data());
}

// Runs both parsers over the same joined line, so a case may mix trace options with the others. It
// does not reset G: a caller that expects default values must call reset_globals() first.
void parse(const std::vector<std::string>& args)
{
    std::string line = line_of(args);
    ParseTraceParams(line.c_str());
    ParseCommandLine(line.c_str());
}

// One row of the table: the arguments without the program path, and a check that reads G after
// they have been parsed. The name only serves to identify the row in a failure message.
struct Case {
    const char* name;
    std::vector<std::string> args;
    // Most checks capture nothing and read the global G. Those that need a long text capture their
    // own copy of it.
    std::function<void()> check;
};

// Each row starts from a reset G, so a field that its arguments do not touch shows its default
// there, such as -1 for the height when only /width is given. Rows can be added or moved freely.
TEST(CommandLine, OptionsSetTheirFieldsByTheRulesOfTheirKind)
{
    // Both texts are longer than the limits they are tried against: 200 characters against 127 for
    // a word, 3000 against 1023 and 2047 for quoted texts. A shorter text would pass without any
    // cut.
    const std::string long_word(200, 's');
    const std::string long_text(3000, 't');
    const std::vector<Case> cases = {
        // Names are matched as substrings: /benchmark hides in its longer relatives.
        {"benchmark prefix", {"/benchmark_log_score"},
         [] {
             EXPECT_TRUE(G.benchmark);
             EXPECT_TRUE(G.benchmark_log_score);
         }},
        {"zero duration ends benchmark mode", {"/benchmark", "/benchmark_duration_ms=0"},
         [] { EXPECT_FALSE(G.benchmark); }},
        {"timed benchmark", {"/benchmark_duration_ms=30000"},
         [] {
             // The name /benchmark is found inside /benchmark_duration_ms, which turns the mode
             // on, and a duration other than zero leaves it on.
             EXPECT_TRUE(G.benchmark);
             EXPECT_EQ(G.benchmark_duration_ms, 30000);
         }},
        // A quoted value is a path or a list, never an option: the folders of a scene path
        // once turned benchmark mode on, or a later /msaa=4 off.
        {"benchmark in a scene path", {"/demofile=\"/data/benchmark/a.xml\""},
         [] {
             EXPECT_FALSE(G.benchmark);
             EXPECT_EQ(G.demofile, "/data/benchmark/a.xml");
         }},
        {"msaa after a scene path that names it", {"/demofile=\"/tmp/msaa_tests/a.xml\"", "/msaa=4"},
         [] { EXPECT_EQ(G.msaa, "4X MSAA"); }},
        {"msaa before a scene path that names it", {"/msaa=2", "/demofile=\"/tmp/msaa=8/a.xml\""},
         [] { EXPECT_EQ(G.msaa, "2X MSAA"); }},
        {"options in a Python home", {"/python_home=\"/opt/fullscreen/notraces\""},
         [] {
             // The override flag is set by /fullscreen and by /nofullscreen alike, so false here
             // shows that neither name was matched inside the quoted path.
             EXPECT_FALSE(G.fullscreen_override);
             EXPECT_TRUE(G.enable_traces);
             EXPECT_EQ(G.python_home, "/opt/fullscreen/notraces");
         }},
        {"options after a quoted value", {"/python_home=\"/opt/py\"", "/fullscreen"},
         [] { EXPECT_TRUE(G.fullscreen); }},
        // The program path is not searched.
        {"program path", {}, [] { EXPECT_FALSE(G.benchmark); }},
        // Fields set by two options are settled by the order of the tests.
        {"nofullscreen after", {"/fullscreen", "/nofullscreen"},
         [] {
             EXPECT_FALSE(G.fullscreen);
             EXPECT_TRUE(G.fullscreen_override);
         }},
        {"nofullscreen before", {"/nofullscreen", "/fullscreen"},
         [] {
             // Same outcome as with the options swapped: /nofullscreen wins wherever it stands,
             // and the override is set in both cases.
             EXPECT_FALSE(G.fullscreen);
             EXPECT_TRUE(G.fullscreen_override);
         }},
        {"fullscreen", {"/fullscreen"},
         [] {
             EXPECT_TRUE(G.fullscreen);
             EXPECT_TRUE(G.fullscreen_override);
         }},
        {"noglinfo wins", {"/noglinfo", "/glinfo"}, [] { EXPECT_FALSE(G.glinfo); }},
        {"msaa 3", {"/msaa=3"}, [] { EXPECT_EQ(G.msaa, "Off"); }},
        {"msaa without number", {"/msaa"}, [] { EXPECT_EQ(G.msaa, "Off"); }},
        {"msaa wins after", {"/antialiasing=4", "/msaa=8"}, [] { EXPECT_EQ(G.msaa, "8X MSAA"); }},
        {"msaa wins before", {"/msaa=8", "/antialiasing=4"}, [] { EXPECT_EQ(G.msaa, "8X MSAA"); }},
        {"antialiasing", {"/antialiasing=2"}, [] { EXPECT_EQ(G.msaa, "2X MSAA"); }},
        {"no_console_output wins", {"/no_console_output", "/console_output"},
         [] { EXPECT_FALSE(G.console_output); }},
        // Numbers.
        {"bare width", {"/width"},
         [] {
             // A name that matches without a readable value gives 640, while the height, whose
             // option is absent, stays at -1. The /width:800 case below ends at 640 for the same
             // reason.
             EXPECT_EQ(G.width, 640);
             EXPECT_EQ(G.height, -1);
         }},
        {"width and height", {"/width=1280", "/height=720"},
         [] {
             // Each size is kept in two fields, and one option has to fill both with the same
             // number.
             EXPECT_EQ(G.width, 1280);
             EXPECT_EQ(G.window_width, 1280);
             EXPECT_EQ(G.height, 720);
             EXPECT_EQ(G.window_height, 720);
         }},
        {"first occurrence counts", {"/width=800", "/width=1024"},
         [] { EXPECT_EQ(G.width, 800); }},
        {"value needs the equals sign", {"/width:800"}, [] { EXPECT_EQ(G.width, 640); }},
        {"tl 0", {"/tl=0"}, [] { EXPECT_EQ(G.trace_level, 3); }},
        {"tl 4", {"/tl=4"}, [] { EXPECT_EQ(G.trace_level, 4); }},
        {"tl 5", {"/tl=5"}, [] { EXPECT_EQ(G.trace_level, 3); }},
        {"notraces", {"/notraces"}, [] { EXPECT_FALSE(G.enable_traces); }},
        {"sw_renderer 2", {"/sw_renderer=2"}, [] { EXPECT_EQ(G.sw_renderer, -1); }},
        {"sw_renderer 0", {"/sw_renderer=0"}, [] { EXPECT_EQ(G.sw_renderer, 0); }},
        {"bare gl_core_profile", {"/gl_core_profile"}, [] { EXPECT_EQ(G.gl_core_profile, 0); }},
        {"gl_debug_profile 2", {"/gl_debug_profile=2"}, [] { EXPECT_EQ(G.gl_debug_profile, -1); }},
        {"gl bits", {"/gl_color_bits=24", "/gl_depth_bits=0"},
         [] {
             // A depth of 0 is not taken as a value: the field keeps -1, while the 24 beside it is
             // stored.
             EXPECT_EQ(G.gl_color_bits, 24);
             EXPECT_EQ(G.gl_depth_bits, -1);
         }},
        {"tess 64", {"/tess_level_outer=64"}, [] { EXPECT_EQ(G.tess_level_outer, 64.0f); }},
        {"tess 65 and 0", {"/tess_level_outer=65", "/tess_level_inner=0"},
         [] {
             // The value 64 in the case above is still accepted, but 65 is refused, not lowered to
             // 64, so the field reads 0.
             EXPECT_EQ(G.tess_level_outer, 0.0f);
             EXPECT_EQ(G.tess_level_inner, 0.0f);
         }},
        {"offsets and gpu", {"/x_offset=-20", "/y_offset=30", "/gpu_index=2"},
         [] {
             // The offset reader takes a minus sign, so -20 arrives as a negative number.
             EXPECT_EQ(G.window_offset_x, -20);
             EXPECT_EQ(G.window_offset_y, 30);
             EXPECT_EQ(G.gpu_index, 2);
         }},
        // Words.
        {"buffer usages", {"/vbo_usage=GL_STREAM_READ", "/ibo_usage=GL_DYNAMIC_DRAW"},
         [] {
             EXPECT_EQ(G.vbo_usage, 8u);
             EXPECT_EQ(G.ibo_usage, 4u);
         }},
        {"copy usage and lower case", {"/vbo_usage=GL_STATIC_COPY", "/ibo_usage=gl_static_draw"},
         [] {
             EXPECT_EQ(G.vbo_usage, 0u);
             EXPECT_EQ(G.ibo_usage, 0u);
         }},
        {"word ends at a blank", {"/logfile_suffix=_b c"}, [] { EXPECT_EQ(G.logfile_suffix, "_b"); }},
        {"long word cut at 127", {"/logfile_suffix=" + long_word},
         [long_word] { EXPECT_EQ(G.logfile_suffix, long_word.substr(0, 127)); }},
        // Quoted texts.
        {"quoted demofile", {"/demofile=\"scenes/a b.xml\""},
         [] { EXPECT_EQ(G.demofile, "scenes/a b.xml"); }},
        {"empty demofile", {"/demofile=\"\""}, [] { EXPECT_EQ(G.demofile, ""); }},
        {"demofile without quote", {"/demofile=a.xml"}, [] { EXPECT_EQ(G.demofile, ""); }},
        {"unclosed demofile cut at 1023", {"/demofile=\"" + long_text},
         [long_text] { EXPECT_EQ(G.demofile, long_text.substr(0, 1023)); }},
        {"unquoted python_home", {"/python_home=/opt/py", "/tl=2"},
         [] { EXPECT_EQ(G.python_home, "opt/py /tl=2 "); }},
        {"quoted python_home", {"/python_home=\"/opt/py\""},
         [] { EXPECT_EQ(G.python_home, "/opt/py"); }},
        {"vulkan text cut at 2047", {"/vulkan_device_extensions=\"" + long_text},
         [long_text] { EXPECT_EQ(G.vulkan_device_extensions, long_text.substr(0, 2047)); }},
        // Flags.
        {"plug-ins and checks",
         {"/noload_plugin_python27", "/no_online_check", "/disable_opengl_support_check"},
         [] {
             // Only the named plug-in is switched off; the OpenCL flag is checked as a neighbour
             // that has to stay on.
             EXPECT_FALSE(G.load_plugin_python27);
             EXPECT_TRUE(G.load_plugin_opencl);
             EXPECT_FALSE(G.check_version);
             EXPECT_FALSE(G.opengl_support_check);
         }},
        {"other case ignored", {"/Fullscreen", "/WIDTH=800"},
         [] {
             // The width tells a missed name from a missed value: a matched /width without a value
             // would give 640, so -1 means that /WIDTH was not recognised at all.
             EXPECT_FALSE(G.fullscreen_override);
             EXPECT_EQ(G.width, -1);
         }},
    };
    for (const Case& c : cases) {
        // The checks are lambdas shared by one loop, so the row's name is what leads from a
        // failure back to its case.
        SCOPED_TRACE(c.name);
        // Has to come before each parse, or fields set by one row would leak into the next.
        reset_globals();
        parse(c.args);
        c.check();
    }
}

TEST(CommandLine, ProgramPathIsNotSearched)
{
    reset_globals();
    // The path holds both /help and /benchmark, names that would match as substrings if the
    // program path were part of the line.
    const char* argv[] = {"bin/help/benchmark/zorvane"};
    std::string line = JoinArguments(1, argv);
    // With only the program path given, nothing is left to join, not even a closing blank.
    EXPECT_EQ(line, "");
    ParseCommandLine(line.c_str());
    EXPECT_FALSE(G.benchmark);
    EXPECT_FALSE(DisplayHelp(line.c_str()));
}

// The closing blank also follows the last argument, so a word value there ends as it would in the
// middle of the line. Blanks inside an argument are copied without quotes: "a b" looks like two
// arguments afterwards.
TEST(CommandLine, JoinedArgumentsEachEndWithABlankAndAreNeverCut)
{
    // At 5000 characters this is longer than any value the readers keep, which shows that the
    // cutting happens in them and not while joining.
    std::string big(5000, 'x');
    const char* argv[] = {"zorvane", "/width=800", "a b", big.c_str()};
    EXPECT_EQ(JoinArguments(4, argv), "/width=800 a b " + big + " ");
}

TEST(CommandLine, NullLineChangesNothing)
{
    // The numbers expected below are the defaults, so G has to be fresh.
    reset_globals();
    ParseTraceParams(nullptr);
    ParseCommandLine(nullptr);
    EXPECT_EQ(G.trace_level, 3);
    EXPECT_EQ(G.width, -1);
    // A null line counts as one that does not ask for help.
    EXPECT_FALSE(DisplayHelp(nullptr));
}

TEST(CommandLine, HelpTextHasItsLayoutAndNoFormatDirective)
{
    const std::string text = HelpText();
    // The header lines are padded with 32 blanks before their line ending, so a change of the
    // padding breaks both comparisons below.
    const std::string blanks(32, ' ');
    const std::string expected =
        "Zorvane: Cross Platform Pixel Hacking Utility" + blanks + "\r\n" + std::string(42, '=') +
        blanks + "\r\n";
    // Comparing from position 0 pins the text to the very start; a find would also accept it
    // further down.
    EXPECT_EQ(text.compare(0, expected.size(), expected), 0);
    // One unbroken run from the syntax line to /msaa. The lines before /msaa end in padding,
    // carriage return and line feed, while /msaa ends in a bare line feed, so the mix of endings
    // is part of what is checked.
    EXPECT_NE(text.find("\r\nSyntax: QuillScope.app [options]" + blanks + "\r\nOptions:" + blanks +
                        "\r\n/width=<window_width>" + blanks + "\r\n/height=<window_height>" +
                        blanks + "\r\n/msaa=<aa_samples>\n"),
              std::string::npos);
    // Not even a doubled percent sign is allowed, so the text reads the same whether or not it
    // passes through a printf-style call.
    EXPECT_EQ(text.find('%'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLine, HelpAnywhereAmongTheArgumentsPrintsTheHelp)
{
    // The second argument has /help only as a folder inside a quoted path, and that still asks for
    // help. ParseCommandLine differs here: it does not look for options inside quoted values.
    for (const std::string& arg : {std::string("/help"), std::string("/demofile=\"/x/help/a.xml\"")}) {
        SCOPED_TRACE(arg);
        std::string line = line_of({arg});
        // Only one capture of stdout can be open at a time, so each round has to fetch its text
        // before the next one starts.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(DisplayHelp(line.c_str()));
        // Full equality: the help is printed once, with nothing before or after it.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), HelpText());
    }
    std::string line = line_of({"/width=800"});
    testing::internal::CaptureStdout();
    // Without a request the answer is false and nothing is printed, so a caller can go on with its
    // normal start.
    EXPECT_FALSE(DisplayHelp(line.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// docs/command-line.md lists each option the program takes once, those that change nothing
// under their own heading, and no option the program does not take.
TEST(CommandLine, TheReferencePageListsEveryOptionOnceAndNoOther)
{
    // The names come from the program's own lists, and both these and the page's are reduced to
    // bare names so that they can be compared.
    std::vector<std::string> taken;
    for (const char* name : CommandLineOptionNames())
        taken.push_back(doc_page::bare_name(name));
    std::vector<std::string> ignored;
    for (const char* name : IgnoredCommandLineOptionNames())
        ignored.push_back(doc_page::bare_name(name));

    std::vector<std::string> listed;
    std::vector<std::string> listed_ignored;
    for (const doc_page::Row& row : doc_page::table_rows(doc_page::read("command-line.md"))) {
        // A row without cells gets an empty name, which fails the slash test below, so the first
        // cell is read only where there is one.
        const std::string name = row.cells.empty() ? "" : doc_page::code_name(row.cells[0]);
        // Skips tables of other sections, and rows of the options tables whose first cell is not
        // an option.
        if (row.section != "Options" || !doc_page::starts_with(name, "/"))
            continue;
        if (row.subsection == "Options with no effect")
            listed_ignored.push_back(name);
        else
            listed.push_back(name);
    }
    // Sorting makes the order on the page irrelevant. The two messages tell the directions apart:
    // an option the page lacks, and one that only the page knows.
    EXPECT_EQ(doc_page::sorted(listed), doc_page::sorted(taken))
        << "not on the page:" << doc_page::lacking(taken, listed)
        << "\nnot taken by the program:" << doc_page::lacking(listed, taken);
    EXPECT_EQ(doc_page::sorted(listed_ignored), doc_page::sorted(ignored))
        << "not on the page:" << doc_page::lacking(ignored, listed_ignored)
        << "\nnot accepted by the program:" << doc_page::lacking(listed_ignored, ignored);
}


// The plug-in files an option keeps from loading: each option clears its own flag alone.
TEST(CommandLine, EachNoLoadOptionTurnsOffItsOwnPluginAlone)
{
    using Flag = bool QOZAPP_Globals::*;
    // The two arrays are paired by index, so a new plug-in needs its flag and its option at the
    // same position in both.
    const Flag flags[] = {&QOZAPP_Globals::load_plugin_opencl, &QOZAPP_Globals::load_plugin_physx3,
                          &QOZAPP_Globals::load_plugin_python27, &QOZAPP_Globals::load_plugin_fbx};
    const char* const options[] = {"/noload_plugin_opencl", "/noload_plugin_physx3",
                                   "/noload_plugin_python27", "/noload_plugin_fbx"};
    for (size_t i = 0; i < std::size(options); ++i) {
        SCOPED_TRACE(options[i]);
        // Without the reset a flag cleared in an earlier round would still be off, and the check
        // of the others would fail.
        reset_globals();
        parse({options[i]});
        // Checks all flags, not just the one named: with i at 2 only the Python flag may be false,
        // and the other three have to be true.
        for (size_t j = 0; j < std::size(flags); ++j)
            EXPECT_EQ(G.*flags[j], i != j) << j;
    }
}

}  // namespace
