// Every method of every registered module called with one argument more than it takes: each
// raises the parser's TypeError before it calls anything. The most each method takes is its
// own, as it says when it is given far too many.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/core/recording_window.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"

namespace py_lib_sweep_test {

using py_outcome::outcome_of;
using PyLibSweepTest = py_outcome::PyPluginCoreTest;

// Python that calls each method of the kq_ modules first with 64 arguments, to learn from the
// count error the most it takes, then with one more than that. `swept` holds the methods as
// "module.method", `departures` lists each one that did anything but raise that TypeError for the second call,
// as "module.method: what it did".
const char* const SWEEP = R"(
import re, sys
swept = set()
departures = []
def call_with(function, count):
    try:
        function(*[0] * count)
        return 'took %d arguments' % count
    except TypeError as error:
        return str(error)
    except Exception as error:
        return type(error).__name__ + ': ' + str(error)
for module_name in sorted(name for name in sys.modules if name.startswith('kq_')):
    for name, function in vars(sys.modules[module_name]).items():
        if type(function) is not type(len):
            continue
        swept.add(module_name + '.' + name)
        said = call_with(function, 64)
        most = re.fullmatch(r'function takes (?:exactly|at most) (\d+) arguments? \(64 given\)',
                            said)
        if not most:
            departures.append('%s.%s: %s' % (module_name, name, said))
            continue
        over = int(most.group(1)) + 1
        said = call_with(function, over)
        if not re.fullmatch(r'function takes (?:exactly|at most) \d+ arguments? \(%d given\)'
                            % over, said):
            departures.append('%s.%s: %s' % (module_name, name, said))
departures = sorted(departures)
)";

TEST_F(PyLibSweepTest, OneArgumentTooManyRaisesTypeErrorAndCallsNothing)
{
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(win);
    ASSERT_NE(renderer, nullptr);
    renderer->clear_calls();
    LogCapture log;
    log.clear();
    ASSERT_TRUE(python_test::run(SWEEP));

    // Only the methods that read no argument take any; of them, those the modules hold.
    EXPECT_EQ(outcome_of("[entry for entry in departures if entry not in ("
                         "'kq_asus_aura.get_num_mb_light_ctrl: took 64 arguments', "
                         "'kq_asus_aura.get_num_gpu_light_ctrl: took 64 arguments', "
                         "'kq_physx3.get_physx_version: took 64 arguments')]"),
              "[]");
    // The sweep reached the modules, these among them.
    EXPECT_EQ(outcome_of("{'kq_window.getsize', 'kq_utils.thread_sleep', 'kq_vr.submit',"
                         " 'kq_logiled.stop_effects'} <= swept"),
              "True");
    EXPECT_EQ(renderer->call_texts(), std::vector<std::string>{});
    // The deprecated creators warn before they read anything; nothing else logs.
    std::vector<std::string> logged;
    for (const std::string& line : log.lines())
        if (line.find(" is DEPRECATED") == std::string::npos)
            logged.push_back(line);
    EXPECT_EQ(logged, std::vector<std::string>{});
}

}  // namespace py_lib_sweep_test
