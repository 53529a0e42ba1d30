#pragma once

#include <string>
#include <vector>

namespace korvel {

// What differs between the systems at the edges of the process.

// Standard output takes the bytes as they are (no CR added on Windows) and the console shows
// UTF-8 messages.
void prepareStandardStreams();

// The arguments as UTF-8, without the program's name. On Windows they are taken from the
// UTF-16 command line, so a Russian --other text survives whatever the console's code page.
std::vector<std::string> programArguments(int argc, char** argv);

// Ends the process as a closed pipe ends a command: by SIGPIPE where there is one, even when
// the signal was ignored and the write only failed, so the shell sees the usual status. Where
// there is none, returns the status to end with.
int endOnClosedPipe();

} // namespace korvel
