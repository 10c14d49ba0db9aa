// Process-level services the failure path needs from the operating system:
// a breakpoint trap, writing to standard error and ending the process at once.
#pragma once

void OS_DebugBreak();
void OS_WriteStdErr(const char* aText);
[[noreturn]] void OS_ExitProcess(int aCode);
// True when a debugger is attached to this process.
bool OS_IsDebuggerPresent();
