// Starting another program and waiting for it with a time limit: the program
// is named by its path and gets its arguments as a vector, never through a
// shell, so no argument is ever read as shell text. Also the file-name
// patterns of the shell's globbing rules, matched without regard to case.
#pragma once

#include <string>
#include <vector>

enum OS_RunResult
{
  OS_RUN_FINISHED = 0,       // the program ran and ended by itself
  OS_RUN_NOT_FOUND = 1,      // no program at the path (or a folder of it missing)
  OS_RUN_ACCESS_DENIED = 2,  // the path exists but cannot be executed
  OS_RUN_NO_MEMORY = 3,      // the system could not make the process
  OS_RUN_TIMED_OUT = 4,      // the program was still running at the limit and was killed
  OS_RUN_FAILED = 5,         // any other failure to start or to wait
};

// Runs aProgram (an absolute path or one relative to aFolder) with
// someArguments (not counting the program itself) in aFolder ("" keeps the
// caller's working folder). Waits at most aTimeLimitMs milliseconds, then
// kills the program and its process group. *anExitCode gets the exit status
// of a finished program (128 + signal when a signal ended it).
OS_RunResult OS_RunProgram(const std::string& aProgram, const std::vector<std::string>& someArguments,
                           const std::string& aFolder, int aTimeLimitMs, int* anExitCode);

// True when aName matches aPattern ("*", "?", "[...]") ignoring ASCII case.
bool OS_MatchFileName(const char* aPattern, const char* aName);
