#include "kc_debug.h"

#include "os_debug.h"

#include <cstdarg>
#include <cstdio>

void KC_Debug::InternalPosTracer::operator()(const char* aFormat, ...) const
{
  char locText[16384];
  int locUsed = snprintf(locText, sizeof(locText), "%s(%u): %s%s", myFile, myLine, myKind == 2 ? "Error " : "", "");
  if (aFormat && locUsed >= 0 && locUsed < (int)sizeof(locText))
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(locText + locUsed, sizeof(locText) - locUsed, aFormat, locArgs);
    va_end(locArgs);
  }
  if (myKind == 2)
  {
    OS_WriteStdErr(locText);
    OS_WriteStdErr("\n");
  }
}

void KC_Debug::FlushAll()
{
}
