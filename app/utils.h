// Small services of the host program that stand on their own: the benchmark score file.
#pragma once

// Appends the finished timed benchmark, as the settings record G holds it, to
// "_zorvane_scores.csv" in app_bundle_folder; a file that did not exist gets the header line
// first. Texts that hold a comma, a quote or a line break are quoted (RFC 4180), so every run
// stays one line of fourteen columns. False when the file does not open for appending or the
// line could not be written; nothing is logged.
bool Log_Score();
