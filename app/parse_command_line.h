// The slash options of the command line (/width=1280, /fullscreen, ...) into the settings
// record G. An option is found by its name as a plain substring anywhere in the line outside
// double-quoted values, case sensitive, first occurrence only; its value is read from where the
// name was found. Options
// that set the same field are settled by the order of the tests, not by their order on the
// line. Unknown options and malformed values are ignored without a message.
#pragma once

#include <string>
#include <vector>

// The arguments after the program path, each followed by one blank. The program path is left
// out so that a program installed under a folder named like an option does not set it.
std::string JoinArguments(int argc, const char* const* argv);

// /tl=, /notraces, /console_output and /no_console_output: read before the start-up files,
// so an enable_traces attribute of init0.xml overrides /notraces. A null line does nothing.
void ParseTraceParams(const char* command_line);

// Every other option; read after conf.xml and init0.xml, so the line wins over both.
void ParseCommandLine(const char* command_line);

// The names the line is searched for, as searched ("/width", "/logfile_suffix=",
// "/demofile=\""): the trace options, the others, then /help.
std::vector<const char*> CommandLineOptionNames();

// The options that are accepted and change nothing, written as those above.
std::vector<const char*> IgnoredCommandLineOptionNames();

// "/demofile=" and the word after it when the line holds the option without its opening
// double quote (the shell took it), which names no scene file; empty otherwise.
std::string UnquotedSceneFileOption(const char* command_line);

// The text that /help shows. It is handed on as a message format, so it holds no '%'.
const char* HelpText();

// When the line holds "/help": prints the help text to the standard output, logs it, and
// answers true; otherwise false.
bool DisplayHelp(const char* command_line);
