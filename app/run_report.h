// What the program tells the terminal beside its log: a run that failed says what failed, its
// last error lines and where the whole log is, on standard error, where the user who started
// it is looking; a scene's start that failed says why in the scene-initialisation log too.
// Nothing here changes what the program does.
#pragma once

#include <string>
#include <vector>

// The most text lines of the log's errors a report shows: the last ones.
constexpr int MAX_REPORTED_LINES = 40;

// A failed run (exit status not 0): what failed first, the last error lines of the log and the
// log file's path.
void ReportFailedRun();
// That report, as ReportFailedRun writes it.
std::string FailedRunReport();

// The scene-initialisation log of a failed start: the compilers' messages and the errors logged
// since the start began, in place of the file's last content. Nothing with traces off.
void WriteSceneInitLog();

// The scene file (null: the default scene) did not load: the error scene stands in for it,
// and the log tells why.
void ReportErrorSceneShown(const char* file);

// The settings files' errors found before the log opened: logs them as errors and says on
// standard error that a settings file was not applied and where the log is.
void ReportSettingsErrors(const std::vector<std::string>& errors);

// The application folder, which holds the logs and the settings, does not exist and could not
// be made: no log can say so, so standard error does.
void ReportAppFolderNotMade(const std::string& folder, const std::string& reason);

// A /demofile= whose value lost its quotes names no scene: says so, how to quote it and where
// the log is, and logs it as a warning when the log is open. True when the line holds such an
// option.
bool ReportUnquotedSceneOption(const char* command_line);
