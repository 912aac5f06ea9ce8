// Small services of the host program that stand on their own: the decimal integers of the
// command line and the start-up files, the application folder, and the benchmark score file.
#pragma once

#include <string>

// A signed decimal integer at the start of the text: white space skipped, an optional sign,
// the digits; anything after them is ignored. Base 10 on purpose, so "0x10" reads 0. A number
// beyond the 32-bit range is held at its bound. False (value untouched) for a null text or one
// that does not begin with an integer.
bool ParseDecimalInt(const char* text, int* value);

// Makes the folder and the folders above it that do not exist yet, as `mkdir -p` does. True
// when the path is a folder afterwards; else false, with why in `reason` (the system's text
// of the first step that failed, or that a part of the path is not a folder).
bool MakeFolderWithParents(const std::string& path, std::string* reason);

// Appends the finished timed benchmark, as the settings record G holds it, to
// "_zorvane_scores.csv" in app_bundle_folder; a file that did not exist gets the header line
// first. Texts that hold a comma, a quote or a line break are quoted (RFC 4180), so every run
// stays one line of fourteen columns. False when the file does not open for appending or the
// line could not be written; nothing is logged.
bool Log_Score();

// ---- Online version check ----

// Asks the version server (G.version_check_host, G.version_check_port) for the newest version
// with one HTTP GET and compares the first "[major.minor.patch.build]" of its answer with this
// program's version, number by number. 1 when the server names a newer version, 0 when it
// names the same or an older one, -1 when no host is set, the server cannot be reached within
// three seconds, or its answer holds no bracketed version. The numbers that the answer gives
// are stored in G's online version fields; those it lacks keep their values. Nothing is
// logged: the thread below tells the outcome.
int CheckForNewVersion();

// The version-check thread's body: runs the check, stores its answer in G.new_version_state,
// logs the outcome and, for a newer version, opens the download page. With no version server
// set it logs that the check is skipped and connects nowhere. The argument is ignored; the
// result is null.
void* CheckForUpdateThreadProc(void* argument);

// Starts the version-check thread when G.check_version is set and keeps its handle in
// G.update_check_thread. False when the check is off or the thread could not be started.
bool StartVersionCheckThread();

// Waits for the version-check thread when one was started and forgets its handle. The check
// gives up at its deadline, so the wait is short even when the server never answers.
void JoinVersionCheckThread();
