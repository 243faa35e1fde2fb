#pragma once
// What a command-line program gets from the system, the same on every one:
// its arguments as UTF-8, a console that shows UTF-8, and word that it is
// being asked to end.

#include <string>
#include <vector>

namespace pintaluz::os {

// The arguments after the program's name, in UTF-8. On Windows they come
// from the wide command line: main()'s argv is in the ANSI code page, where
// "Conceição" may lose letters.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Text written to a console is taken as UTF-8 (Windows; elsewhere it is).
void useUtf8Console();

// A descriptor that becomes readable once the system asks the process to end
// (SIGTERM, SIGINT, SIGHUP), so that a window can close as if its close box
// were pressed instead of dying mid-figure; a second request ends the process
// at once. -1 where the system has no such thing. Call it once.
int endRequestDescriptor();

}  // namespace pintaluz::os
