// The process's own facts (its command line, program path and processor
// affinity) and the C library services the core's text code needs in a fixed
// form: printf and strtod in the C locale whatever the process locale, and the
// Unicode case mapping of 16-bit units. Parsing the command line is the core's.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// The arguments the process was started with, program path first.
std::vector<std::string> OS_GetProcessArguments();

// The arguments joined by single spaces, each argument that holds a space (or
// is empty) wrapped in double quotes: the one-string command line the core
// parses.
std::string OS_GetProcessCommandLine();
// Joins arguments the same way (for tests and for building child command lines).
std::string OS_JoinCommandLine(const std::vector<std::string>& someArguments);

// The full path of the running program; empty when it cannot be read.
std::string OS_GetExecutablePath();

// The process's processor affinity as a mask of the first 64 processors.
// False when it cannot be read.
bool OS_GetProcessAffinityMask(uint64_t* aMaskOut);
// The number of processors the process may run on; false when it cannot be read.
bool OS_GetProcessProcessorCount(int* aCountOut);
// Restricts the process to the processors of aMask (the first 64); false on failure.
bool OS_SetProcessAffinityMask(uint64_t aMask);

// vsnprintf in the C locale, rounding decimals to nearest whatever the
// current rounding mode. Returns the length of the full result or -1.
int OS_VFormatC(char* aBuffer, size_t aSize, const char* aFormat, va_list someArgs);
// strtod in the C locale, rounding to nearest; *anEndOut (when given) is set as strtod sets it.
double OS_StrToDoubleC(const char* aText, char** anEndOut);

// Unicode upper and lower case of one UTF-16 unit; surrogates and unmapped
// units come back unchanged, as do units whose mapping leaves the 16-bit range.
char16_t OS_ToUpperUnit(char16_t aUnit);
char16_t OS_ToLowerUnit(char16_t aUnit);
