// The path of the editor program the tests start. It is compiled into one
// file that the build writes (tests/CMakeLists.txt), so that the build
// folder's path is on no other test file's command line: a clone at another
// path (CI's next run) then finds the others in the compiler cache.
#pragma once

const char* ZavZavedProgramPath();

#define ZAV_ZAVED_PATH ZavZavedProgramPath()
