// Small services of the host program that stand on their own: the decimal integers of the
// command line and the start-up files, and the benchmark score file.
#pragma once

// A signed decimal integer at the start of the text: white space skipped, an optional sign,
// the digits; anything after them is ignored. Base 10 on purpose, so "0x10" reads 0. A number
// beyond the 32-bit range is held at its bound. False (value untouched) for a null text or one
// that does not begin with an integer.
bool ParseDecimalInt(const char* text, int* value);

// Appends the finished timed benchmark, as the settings record G holds it, to
// "_zorvane_scores.csv" in app_bundle_folder; a file that did not exist gets the header line
// first. Texts that hold a comma, a quote or a line break are quoted (RFC 4180), so every run
// stays one line of fourteen columns. False when the file does not open for appending or the
// line could not be written; nothing is logged.
bool Log_Score();
