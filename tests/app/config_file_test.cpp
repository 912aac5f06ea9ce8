// init0.xml and conf.xml: the keys and their reading rules, the refused files with their exact
// messages, and conf.xml written byte for byte, read back, and kept when a write fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/structures.h"
#include "host/capi/capi_gpudb.h"
#include "tests/app/doc_page.h"
#include "tests/app/fresh_globals.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace {

// Attributes are pasted in unescaped, so each case writes its own quotes and entities.
// init0("width=\"800\"") gives the XML declaration, a newline, then <zorvane_init width="800" />;
// the root never has children.
std::string init0(const std::string& attributes, const std::string& root = "zorvane_init")
{
    return "<?xml version=\"1.0\"?>\n<" + root + " " + attributes + " />";
}

// gtest builds a new fixture for each test, so neither the file object nor the folder passes from
// one test to the next. Within a test both are shared, along with G and lines_, which is why the
// loops clear or reset between their cases.
class ConfigFile : public FreshGlobals {
protected:
    QOZAPP_ConfigFile config_;
    TempFolder folder_;
};

// ---- init0.xml ----

TEST_F(ConfigFile, EmptyInit0RootIsAcceptedUnderEitherNameAndChangesNothing)
{
    for (const char* root : {"zorvane_init", "quillscope_init"}) {
        SCOPED_TRACE(root);
        // The counts below are for one root name; without this the second pass would find the
        // first pass's line as well.
        lines_.clear();
        EXPECT_TRUE(config_.init_load_xml_from_memory(init0("", root).c_str()));
        EXPECT_EQ(logged("Parsing init0.xml..."), 1);
        // Together with the count above, this makes the parsing line the only one: a warning about
        // either root name would fail here.
        EXPECT_EQ(lines_.size(), 1u);
    }
    // Defaults that an absent attribute must leave alone. Later cases count on them too, for
    // instance on a width of -1 to show that nothing was read.
    EXPECT_TRUE(G.enable_traces);
    EXPECT_EQ(G.width, -1);
    EXPECT_EQ(G.default_scene, "");
}

// One load of an init0.xml with the given attributes. The lambdas capture nothing and reach the
// settings through the globals, so a case can be read on its own.
struct Init0Case {
    const char* name;
    std::string attributes;
    // Runs after the reset and before the load. It sets a starting value where the default would
    // already satisfy the check, so that a load doing nothing cannot pass.
    std::function<void()> prepare;
    std::function<void()> check;
};

TEST_F(ConfigFile, Init0KeysFollowTheirReadingRules)
{
    // A real empty lambda, because calling an empty std::function throws std::bad_function_call.
    const auto nothing = [] {};
    const std::vector<Init0Case> cases = {
        // A flag is on only for an integer of exactly 1; a value that is no integer leaves it.
        {"flag 2", "enable_traces=\"2\"", nothing, [] { EXPECT_FALSE(G.enable_traces); }},
        {"flag 1.9", "enable_traces=\"1.9\"", [] { G.enable_traces = false; },
         [] { EXPECT_TRUE(G.enable_traces); }},
        {"flag blank 1", "enable_traces=\" 1\"", [] { G.enable_traces = false; },
         [] { EXPECT_TRUE(G.enable_traces); }},
        {"flag yes", "enable_traces=\"yes\"", [] { G.enable_traces = false; },
         [] { EXPECT_FALSE(G.enable_traces); }},
        {"flag yes keeps default", "enable_traces=\"yes\"", nothing,
         [] { EXPECT_TRUE(G.enable_traces); }},
        // Integers are decimal: a hexadecimal text reads its leading 0.
        {"hexadecimal", "width=\"0x10\" height=\"+720px\"", nothing,
         [] {
             // Reading stops at the x, so "0x10" gives 0 and not 16.
             EXPECT_EQ(G.width, 0);
             // The leading plus is accepted and the text after the digits is dropped: "+720px"
             // gives 720.
             EXPECT_EQ(G.height, 720);
         }},
        {"sw_renderer 2", "sw_renderer=\"2\"", [] { G.sw_renderer = 1; },
         [] { EXPECT_EQ(G.sw_renderer, -1); }},
        {"sw_renderer 0", "sw_renderer=\"0\"", nothing, [] { EXPECT_EQ(G.sw_renderer, 0); }},
        {"benchmark off", "benchmark_duration_ms=\"0\"", [] { G.benchmark = true; },
         [] { EXPECT_FALSE(G.benchmark); }},
        {"benchmark on", "benchmark_duration_ms=\"30000\"", nothing,
         [] {
             // One attribute drives two settings: a duration of 30000 turns the benchmark on and
             // is kept as its length, while the 0 of the case before turns it off.
             EXPECT_TRUE(G.benchmark);
             EXPECT_EQ(G.benchmark_duration_ms, 30000);
         }},
        {"negative offset", "window_offset_x=\"-20\"", nothing,
         [] { EXPECT_EQ(G.window_offset_x, -20); }},
        {"empty text empties", "default_scene=\"\"", [] { G.default_scene = "x.xml"; },
         [] { EXPECT_EQ(G.default_scene, ""); }},
        {"entities decoded", "demofile=\"a&amp;b &quot;c&quot;.xml\"", nothing,
         [] { EXPECT_EQ(G.demofile, "a&b \"c\".xml"); }},
        {"fullscreen", "fullscreen=\"1\"", nothing,
         [] {
             // A single attribute sets both flags, the second one marking that the start-up file
             // asked for it.
             EXPECT_TRUE(G.fullscreen);
             EXPECT_TRUE(G.fullscreen_override);
         }},
        {"texts and flags",
         "error_scene=\"err.xml\" logfile_suffix=\"_b\" python_home=\"/py\" tcpip_server=\"1\" "
         "glinfo=\"1\" benchmark_log_score=\"1\" log_framerate=\"1\" check_version=\"0\" "
         "height=\"600\" window_offset_y=\"5\" menu_bar=\"1\" x_display_name=\"d\"",
         nothing,
         [] {
             // menu_bar and x_display_name are in this text without an expectation of their own:
             // the case shows only that their presence does not make the load fail.
             EXPECT_EQ(G.error_scene, "err.xml");
             EXPECT_EQ(G.logfile_suffix, "_b");
             EXPECT_EQ(G.python_home, "/py");
             EXPECT_TRUE(G.start_tcpip_server);
             EXPECT_TRUE(G.glinfo);
             EXPECT_TRUE(G.benchmark_log_score);
             EXPECT_TRUE(G.log_framerate);
             // The one flag in this group that is switched off, from a "0"; the others are
             // switched on by a "1".
             EXPECT_FALSE(G.check_version);
             EXPECT_EQ(G.height, 600);
             EXPECT_EQ(G.window_offset_y, 5);
         }},
        {"version check server", "version_check_host=\"127.0.0.1\" version_check_port=\"8080\"",
         nothing,
         [] {
             EXPECT_EQ(G.version_check_host, "127.0.0.1");
             EXPECT_EQ(G.version_check_port, 8080);
         }},
        {"live-update server address", "tcpip_server_address=\"0.0.0.0\"", nothing,
         [] { EXPECT_EQ(G.tcpip_server_address, "0.0.0.0"); }},
        {"unusable port", "version_check_port=\"70000\"", nothing,
         [] { EXPECT_EQ(G.version_check_port, 80); }},
        // The host library keeps this server; each case starts from its defaults.
        {"GPU database server", "gpudb_host=\"127.0.0.1\" gpudb_port=\"8081\"",
         [] {
             qoz::capi::gpudb_set_server_host("");
             qoz::capi::gpudb_set_server_port(80);
         },
         [] {
             // Read back through the library's own getters, since these two attributes do not end
             // up in G.
             EXPECT_EQ(qoz::capi::gpudb_server_host(), "127.0.0.1");
             EXPECT_EQ(qoz::capi::gpudb_server_port(), 8081);
         }},
        {"GPU database unusable port", "gpudb_host=\"db.example\" gpudb_port=\"0\"",
         [] { qoz::capi::gpudb_set_server_port(80); },
         [] {
             // Host and port are judged separately: port 0 is refused and the 80 set by prepare
             // stays, yet the host beside it is taken.
             EXPECT_EQ(qoz::capi::gpudb_server_host(), "db.example");
             EXPECT_EQ(qoz::capi::gpudb_server_port(), 80);
             // Puts the host back, as the library would keep it past this test. The port needs
             // nothing, being still 80.
             qoz::capi::gpudb_set_server_host("");
         }},
    };
    for (const Init0Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: reset, prepare, load, check. Without the reset, the width of 0 left
        // by the hexadecimal case, for example, would still be there in the cases that follow.
        reset_globals();
        c.prepare();
        // True is expected in every case, also for "yes" or port 70000: an unusable value costs
        // its own setting and not the load.
        EXPECT_TRUE(config_.init_load_xml_from_memory(init0(c.attributes).c_str()));
        c.check();
    }
}

TEST_F(ConfigFile, Init0TextWithPercentSignsIsLoggedLiterally)
{
    // If this text reached a printf-style call as the format, %s and %d would read arguments that
    // were not passed and %n would write through one.
    EXPECT_TRUE(config_.init_load_xml_from_memory(init0("default_scene=\"50%s%n%d.xml\"").c_str()));
    EXPECT_EQ(G.default_scene, "50%s%n%d.xml");
    EXPECT_EQ(logged("Parsing init0.xml: 50%s%n%d.xml"), 1);
}

// A text that must be refused, with the message its log line must contain. The init0.xml and
// conf.xml tables share this type.
struct Refused {
    const char* name;
    std::string text;
    std::string message;
};

TEST_F(ConfigFile, RefusedFilesLogOneMessageAndChangeNothing)
{
    const std::vector<Refused> init0_cases = {
        {"wrong root", init0("width=\"800\"", "scene"),
         "XML init0 file parser - root element must be <zorvane_init>. Loading aborted."},
        {"no root", "<?xml version=\"1.0\"?><!-- nothing -->",
         "XML init0 file parser - unable to find the root element <quillscope_init>. Loading "
         "aborted."},
        {"syntax", "<zorvane_init width=\"800\"",
         "XML init0 file parser ERROR - Error=XML_ERROR_PARSING_ELEMENT"},
    };
    for (const Refused& c : init0_cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        EXPECT_FALSE(config_.init_load_xml_from_memory(c.text.c_str()));
        // Stops the test when no line was logged, since lines_[0] is read next.
        ASSERT_EQ(lines_.size(), 1u);
        // A search and not a comparison, so whatever the log puts around the message is left free.
        EXPECT_NE(lines_[0].find(c.message), std::string::npos) << lines_[0];
        // Two of the texts carry width="800", one under the wrong root and one in an element that
        // is never closed. An 800 here would mean attributes were applied before the file was
        // accepted.
        EXPECT_EQ(G.width, -1);
    }
    const std::vector<Refused> conf_cases = {
        {"wrong root", "<zorvane_init window_offset_x=\"5\"/>",
         "XML config file parser - root element must be <quillscope_config>. Loading aborted."},
        {"no root", "<?xml version=\"1.0\"?>",
         "XML config file parser - unable to find the root element <quillscope_config>. Loading "
         "aborted."},
        {"empty", "", "XML config file parser - Error=XML_ERROR_EMPTY_DOCUMENT"},
    };
    for (const Refused& c : conf_cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        EXPECT_FALSE(config_.conf_load_xml_from_memory(c.text.c_str()));
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(c.message), std::string::npos) << lines_[0];
        // Only the wrong-root text carries an offset; its 5 must not get through.
        EXPECT_EQ(G.window_offset_x, -1);
    }
    // A null text is an answer of false for both readers, not a crash.
    EXPECT_FALSE(config_.init_load_xml_from_memory(nullptr));
    EXPECT_FALSE(config_.conf_load_xml_from_memory(nullptr));
}

// Most folders hold no settings files: a missing one is logged, as no error.
TEST_F(ConfigFile, FilesAreReadWholeAndAMissingFileIsLoggedAsNoError)
{
    std::string path = folder_.path("init0.xml");
    TempFolder::write(path, init0("width=\"1024\""));
    EXPECT_TRUE(config_.init_load_xml(path.c_str()));
    EXPECT_EQ(G.width, 1024);

    lines_.clear();
    // The count belongs to the process-wide log manager and may already be above zero, so the
    // checks below compare against this value.
    const size_t errors = vyk::LogMgr::get()->error_count();
    std::string missing = folder_.path("conf.xml");
    EXPECT_FALSE(config_.conf_load_xml(missing.c_str()));
    EXPECT_EQ(logged("Configuration file - unable to open the file " + missing +
                     ". Loading aborted."),
              1);
    EXPECT_EQ(lines_.size(), 1u);
    EXPECT_EQ(vyk::LogMgr::get()->error_count(), errors);

    // Any other reason not to open it is an error: here a path through a file.
    lines_.clear();
    // init0.xml is a regular file, so using it as a folder fails with "not a directory" instead of
    // "no such file". That difference is what turns the same refusal into a counted error.
    EXPECT_FALSE(config_.conf_load_xml((path + "/conf.xml").c_str()));
    EXPECT_EQ(vyk::LogMgr::get()->error_count(), errors + 1);
    // The log was open: nothing waits for it.
    EXPECT_TRUE(config_.held_errors().empty());

    lines_.clear();
    EXPECT_FALSE(config_.init_load_xml(nullptr));
    EXPECT_FALSE(config_.conf_load_xml(nullptr));
    // A null path is refused silently, unlike a missing file, which gets its line.
    EXPECT_TRUE(lines_.empty());
}

// A settings file's name taken by a folder, a named pipe or a device is an error, a name with
// nothing behind it the usual no settings; each has its one line and none is waited on.
TEST_F(ConfigFile, SettingsNamesThatAreNoRegularFileAreRefusedWithOneLineAndNeverWaitedOn)
{
    const NamesNotFiles names(folder_.path(""), "conf.xml");
    for (const NameInPlace& name : names.all()) {
        const bool missing = std::string(name.kind) == "missing";
        // Both readers are given the same path, so the init0.xml reader also meets a name ending
        // in conf.xml; the path is an argument and its last part plays no role.
        for (const bool conf : {true, false}) {
            SCOPED_TRACE(std::string(name.kind) + (conf ? ", conf.xml" : ", init0.xml"));
            lines_.clear();
            const size_t errors = vyk::LogMgr::get()->error_count();
            // Starts as true so that a load that never ran, or never came back, fails the check
            // below.
            bool loaded = true;
            // A plain open of a named pipe for reading blocks until someone opens it for writing,
            // so a reader that opens first and checks the kind later would hang here.
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                loaded = conf ? config_.conf_load_xml(name.path.c_str())
                              : config_.init_load_xml(name.path.c_str());
            }));
            EXPECT_FALSE(loaded);
            EXPECT_EQ(logged("Configuration file - unable to open the file " + name.path +
                             ". Loading aborted."),
                      1);
            EXPECT_EQ(lines_.size(), 1u);
            // The log line is the same for every kind; only the error count tells them apart,
            // staying put for a missing name and rising by one for the others.
            EXPECT_EQ(vyk::LogMgr::get()->error_count(), errors + (missing ? 0 : 1));
        }
    }
}

// ---- conf.xml ----

TEST_F(ConfigFile, ConfWrittenAtMinusOneIsNinetyBytesAndReadsBack)
{
    std::string path = folder_.path("conf.xml");
    ASSERT_TRUE(config_.conf_save_xml(path.c_str()));
    std::vector<unsigned char> bytes = TempFolder::read(path);
    // 22 bytes for the declaration with its newline, 20 for the root's opening line, 23 for each
    // offset line and 2 for the closing "/>": 22 + 20 + 23 + 23 + 2 = 90.
    EXPECT_EQ(bytes.size(), 90u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "<?xml version=\"1.0\"?>\n<quillscope_config \n\t\twindow_offset_x=\"-1\"\n"
              "\t\twindow_offset_y=\"-1\"\n/>");
    // A finished save leaves nothing under this name beside the file.
    EXPECT_FALSE(TempFolder::exists(path + ".tmp"));

    // Moves both offsets off their default, so that the -1 values checked below can only come from
    // the file. It also shows that a written -1 is read as a value and not skipped.
    G.window_offset_x = 100;
    G.window_offset_y = 200;
    EXPECT_TRUE(config_.conf_load_xml(path.c_str()));
    EXPECT_EQ(G.window_offset_x, -1);
    EXPECT_EQ(G.window_offset_y, -1);
}

TEST_F(ConfigFile, ConfReplacesThePreviousFileAndReadsOnlyTheGivenOffsets)
{
    std::string path = folder_.path("conf.xml");
    // This text is 109 bytes long and the new file 92: the 90 of the defaults plus two for the
    // longer -345. Writing over it without truncating would leave 17 old bytes after the closing
    // "/>".
    TempFolder::write(path, "old content that is longer than the new file will ever be, "
                            "so a file that is not replaced whole would show it");
    G.window_offset_x = 12;
    G.window_offset_y = -345;
    ASSERT_TRUE(config_.conf_save_xml(path.c_str()));
    // Drops the values just saved; otherwise the checks would pass even if the load read nothing.
    reset_globals();
    EXPECT_TRUE(config_.conf_load_xml(path.c_str()));
    EXPECT_EQ(G.window_offset_x, 12);
    EXPECT_EQ(G.window_offset_y, -345);

    reset_globals();
    // An absent offset keeps its default, and an unknown attribute or a child element does not
    // make the load fail.
    EXPECT_TRUE(config_.conf_load_xml_from_memory(
        "<quillscope_config window_offset_y=\"7\" other=\"1\"><child/></quillscope_config>"));
    EXPECT_EQ(G.window_offset_x, -1);
    EXPECT_EQ(G.window_offset_y, 7);
}

TEST_F(ConfigFile, FailedConfWriteKeepsTheOldFileAndAnswersFalse)
{
    // The new file is made beside the old one under a longer name: a name that leaves no room
    // for it makes the write fail (as a permission would not under a root user).
    std::string path = folder_.path(std::string(250, 'c'));
    const std::string old = "<quillscope_config window_offset_x=\"3\" window_offset_y=\"4\"/>";
    TempFolder::write(path, old);
    // Differs from the 3 in the old file, so a write that got through would change the bytes
    // compared below.
    G.window_offset_x = 50;
    EXPECT_FALSE(config_.conf_save_xml(path.c_str()));
    std::vector<unsigned char> bytes = TempFolder::read(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old);
    EXPECT_EQ(logged("Configuration file " + path + " could not be written: File name too long."),
              1);

    // The folder does not exist, so there is nowhere to create the new file; for this and the null
    // path only the answer is checked.
    EXPECT_FALSE(config_.conf_save_xml(folder_.path("missing/conf.xml").c_str()));
    EXPECT_FALSE(config_.conf_save_xml(nullptr));
}

// conf.xml's name held by a folder, a named pipe or a device (a link to /dev/null): what the
// name holds stays, with one line naming it and why.
TEST_F(ConfigFile, ConfIsNeverWrittenOverWhatIsNoRegularFile)
{
    const NamesNotFiles names(folder_.path(""), "conf.xml");
    for (const NameInPlace& name : names.all()) {
        // The rule protects what a name already holds, and a missing one holds nothing.
        if (std::string(name.kind) == "missing")
            continue;
        SCOPED_TRACE(name.kind);
        struct stat before;
        // lstat looks at the link itself and not at the /dev/null behind it, so a link swapped for
        // something else would be noticed.
        ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
        lines_.clear();
        bool saved = true;
        // Opening a named pipe for writing can block until a reader appears, so the kind has to be
        // known before such an open.
        EXPECT_TRUE(returns_without_waiting(
            name, [&] { saved = config_.conf_save_xml(name.path.c_str()); }));
        EXPECT_FALSE(saved);
        struct stat after;
        ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // Renaming a new file over the name would give it another inode, even if the mode happened
        // to agree.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(logged("Configuration file " + name.path + " could not be written: " +
                         name.reason + "."),
                  1);
        EXPECT_EQ(lines_.size(), 1u);
    }
}

}  // namespace

namespace config_file_test {

// ---- The reference page ----

const char* const PAGE = "command-line.md";

// docs/command-line.md lists each init0.xml attribute once, those that change nothing under
// their own heading, and no attribute the file does not take.
TEST_F(ConfigFile, TheReferencePageListsEveryInit0AttributeOnceAndNoOther)
{
    std::vector<std::string> listed;
    std::vector<std::string> listed_ignored;
    for (const doc_page::Row& row : doc_page::table_rows(doc_page::read(PAGE))) {
        // Rows without cells, or whose first cell holds no code name, end up with an empty name
        // and are skipped below.
        const std::string name = row.cells.empty() ? "" : doc_page::code_name(row.cells[0]);
        if (row.section.find("init0.xml") == std::string::npos || name.empty())
            continue;
        // The heading alone decides which list a name joins, so an attribute that starts to have
        // an effect must move on the page as well as in the code.
        if (row.subsection == "Attributes with no effect")
            listed_ignored.push_back(name);
        else
            listed.push_back(name);
    }
    const std::vector<const char*> keys = QOZAPP_ConfigFile::init0_keys();
    const std::vector<const char*> ignored_keys = QOZAPP_ConfigFile::init0_ignored_keys();
    // Copied into strings so that the comparison goes by text; two const char* would compare as
    // addresses.
    const std::vector<std::string> taken(keys.begin(), keys.end());
    const std::vector<std::string> ignored(ignored_keys.begin(), ignored_keys.end());
    // Sorting both sides leaves the page free to order its rows as it likes. On failure the two
    // lists tell which side lacks which name.
    EXPECT_EQ(doc_page::sorted(listed), doc_page::sorted(taken))
        << "not on the page:" << doc_page::lacking(taken, listed)
        << "\nnot taken by init0.xml:" << doc_page::lacking(listed, taken);
    EXPECT_EQ(doc_page::sorted(listed_ignored), doc_page::sorted(ignored))
        << "not on the page:" << doc_page::lacking(ignored, listed_ignored)
        << "\nnot accepted by init0.xml:" << doc_page::lacking(listed_ignored, ignored);
}

// The page's init0.xml example is read without a complaint, and its conf.xml example is the
// file the program writes for those offsets, byte for byte.
TEST_F(ConfigFile, TheReferencePageExamplesAreFilesTheProgramReadsAndWrites)
{
    const std::vector<doc_page::Block> blocks = doc_page::blocks(doc_page::read(PAGE));
    // Returns the first block that contains the text. When there is none it records a failure and
    // returns an empty string, so the test goes on to its next steps instead of stopping inside
    // the lambda.
    const auto holding = [&](const std::string& text) {
        for (const doc_page::Block& block : blocks) {
            if (block.text.find(text) != std::string::npos)
                return block.text;
        }
        ADD_FAILURE() << "no example holds " << text;
        return std::string();
    };

    EXPECT_TRUE(config_.init_load_xml_from_memory(holding("<zorvane_init").c_str()));
    // Each logged line must be a parsing line, so a warning about any attribute of the example
    // fails the test and is printed.
    for (const std::string& line : lines_)
        EXPECT_NE(line.find("Parsing init0.xml"), std::string::npos) << line;

    const std::string conf = holding("<quillscope_config");
    // The load puts the page's offsets into G and the save below writes them from there, so the
    // test repeats no numbers and the example can change freely.
    ASSERT_TRUE(config_.conf_load_xml_from_memory(conf.c_str()));
    const std::string path = folder_.path("conf.xml");
    ASSERT_TRUE(config_.conf_save_xml(path.c_str()));
    const std::vector<unsigned char> bytes = TempFolder::read(path);
    // The file ends with "/>"; the page's block ends that line.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()) + "\n", conf);
}

}  // namespace config_file_test
