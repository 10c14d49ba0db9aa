/*
 * Keeps the assert log's name and header in fixed buffers, and opens, writes, syncs and closes the
 * file on each append, so no handle stays open between failures.
 */
#include "kc_assertlog.h"

#include "os_filesync.h"

#include <cstdio>
#include <cstring>

namespace
{
  const int locMaxText = 255;
  char locFileName[locMaxText + 1] = "";
  char locHeader[locMaxText + 1] = "";
  bool locFirstWrite = true;

  void locCopyCut(char* aDestination, const char* aSource)
  {
    if (!aSource)
      aSource = "";
    // strncpy writes no terminator when the source has 255 characters or more, so the last byte is
    // set by hand.
    strncpy(aDestination, aSource, locMaxText);
    aDestination[locMaxText] = '\0';
  }
}

void KC_SetAssertLogFile(const char* aName)
{
  locCopyCut(locFileName, aName);
}

void KC_SetAssertLogHeader(const char* aText)
{
  locCopyCut(locHeader, aText);
}

const char* KC_GetAssertLogFile()
{
  return locFileName;
}

void KC_AppendToAssertLog(const char* aText)
{
  if (locFileName[0] == '\0')
    return;

  FILE* locFile = nullptr;
  if (locFirstWrite)
  {
    // Cleared before the open, so only one call per run removes the old file, even if that open
    // fails.
    locFirstWrite = false;
    remove(locFileName);
    locFile = fopen(locFileName, "wt");
    if (!locFile)
      return;
    if (locHeader[0] != '\0')
      fputs(locHeader, locFile);
    fprintf(locFile, "Build zaved (linux-x86_64) at %s on %s.\n", __TIME__, __DATE__);
  }
  else
  {
    locFile = fopen(locFileName, "at");
    if (!locFile)
      return;
  }
  if (aText)
    fputs(aText, locFile);
  OS_SyncFile(locFile);
  fclose(locFile);
}
