/*
 * Raises and lowers one static count, calling the hook with true on each construction but with
 * false only on reaching zero.
 */
#include "edc_waitcursor.h"

int EDC_WaitCursor::ourCount = 0;
EDC_WaitCursor::CursorHook EDC_WaitCursor::ourHook = nullptr;

EDC_WaitCursor::EDC_WaitCursor()
{
  ++ourCount;
  if (ourHook)
    ourHook(true);
}

EDC_WaitCursor::~EDC_WaitCursor()
{
  if (ourCount > 0 && --ourCount == 0 && ourHook)
    ourHook(false);
}

EDC_WaitCursor::CursorHook EDC_WaitCursor::SetCursorHook(CursorHook aHook)
{
  CursorHook locOld = ourHook;
  ourHook = aHook;
  return locOld;
}
