/*
 * Writes debug lines to three kinds of sink: a time-stamped text file, standard error and the
 * debugger output. Only the file sink checks a stream, which stays null when the path is empty or
 * opening fails; its later calls then do nothing.
 */
#include "kc_debuglistener.h"

#include "os_paths.h"
#include "os_system.h"

#include <cstring>

KC_FileDebugListener::KC_FileDebugListener(const char* aPath, bool anAppendFlag, bool aFlushEachLineFlag)
  : myFile(nullptr), myFlushEachLineFlag(aFlushEachLineFlag)
{
  if (!aPath || !aPath[0])
    return;
  myFile = fopen(OS_NativePath(aPath).c_str(), anAppendFlag ? "a" : "w");
  if (!myFile)
    return;
  // setvbuf must come before the first write to the stream, hence before the header.
  if (aFlushEachLineFlag)
    setvbuf(myFile, nullptr, _IONBF, 0);
  char locLocal[32];
  char locUtc[32];
  OS_GetTimeTexts(locLocal, locUtc, nullptr);
  fprintf(myFile, "# Debugfile %s\n# Created at localtime %.19s (%.19s UTC)\n# Comment: \n", aPath, locLocal, locUtc);
  fflush(myFile);
}

KC_FileDebugListener::~KC_FileDebugListener()
{
  Close();
}

void KC_FileDebugListener::Print(const char* aText)
{
  FILE* locFile = myFile;
  if (!locFile)
    return;
  char locLocal[32];
  unsigned short locMilliseconds = 0;
  OS_GetTimeTexts(locLocal, nullptr, &locMilliseconds);
  // One call, so that lines of several threads never mix.
  fprintf(locFile, "[%.19s.%.3hu] %s\n", locLocal, locMilliseconds, aText ? aText : "");
  if (myFlushEachLineFlag)
    fflush(locFile);
}

void KC_FileDebugListener::Close()
{
  if (!myFile)
    return;
  fclose(myFile);
  // Null marks the stream as closed, so the destructor's Close after an explicit one does nothing.
  myFile = nullptr;
}

void KC_FileDebugListener::Flush()
{
  if (myFile)
    OS_CommitFile(myFile);
}

void KC_StderrDebugListener::Print(const char* aText)
{
  fprintf(stderr, "%s\n", aText ? aText : "");
}

void KC_MsDevOutputDebugListener::Print(const char* aText)
{
  char locLine[4096];
  // Longer text is cut to 4092 bytes: the newline then lands at index 4092 and the terminator at
  // 4093, within the buffer.
  size_t locLength = aText ? strnlen(aText, 4092) : 0;
  memcpy(locLine, aText ? aText : "", locLength);
  locLine[locLength] = '\n';
  locLine[locLength + 1] = 0;
  OS_DebuggerOutput(locLine);
}
