// The last line of defence: every crash and every failed assertion ends in
// JuxExceptionFilter, which writes the crash report (the fault, the memory
// status, a dump of our own format and the call stack) to the logs, copies
// the logs aside as "CRASHLOG_" files, and lists the call stacks of all
// threads before the process ends. It never uses the network.
#pragma once

struct OS_CrashInfo;

// Installs the fault handlers, the process-wide stack walker with its symbols
// and the failed-assertion handover, after extracting the program's packed
// debug symbols unless the arguments hold "-nopdbwrite" or "-fastload" (any
// case). The program's first statement; the walker is deleted at exit.
void KC_InstallCrashHandler();
// Puts the previous fault handlers back (tests only).
void KC_UninstallCrashHandler();

// The handler of every unhandled fault, run once per process on the failing
// thread; a fault inside it returns at once. Its result lets the process end.
int JuxExceptionFilter(const OS_CrashInfo& anException);

// The exception's name as the report gives it, e.g. "FPU divide by zero" or
// "Access violation reading from 0x00000000".
void KC_GetExceptionName(char* anOut, int anOutSize, const OS_CrashInfo& anException);
// "Virtual mem: %d/%d MB, Physical mem: %d/%d MB\n\n" (available/total).
void KC_GetMemoryStatusText(char* anOut, int anOutSize);
// "<user documents>/<application>/debug/crashdump.dmp", or "./debug/crashdump.dmp"
// without a documents folder; the folder is created.
void KC_GetCrashDumpName(char* anOut, int anOutSize);
// Suspends the system's other threads and writes the dump.
bool KC_WriteMiniDump(const OS_CrashInfo& anException, const char* aPath);
// Copies the debug file, and the error file, given to KC_Debug::Init to
// "CRASHLOG_" plus their names in the same folder, replacing older copies.
void KC_CopyDebugFileToCrashLog();
// The "CRASHLOG_" name of a log file: its folder (either separator), then
// "CRASHLOG_" and its name.
void KC_GetCrashLogName(char* anOut, int anOutSize, const char* aLogFile);
