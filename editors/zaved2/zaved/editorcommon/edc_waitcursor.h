// The hourglass cursor for the lifetime of a scope around a long editor
// action. Nested wait cursors share a process-wide count; the arrow returns
// only when the outermost ends. The user-interface layer shows the cursor
// through the hook it installs (nothing is shown without one).
#pragma once

class EDC_WaitCursor
{
public:
  // aWaitFlag true: the wait cursor; false: the arrow.
  typedef void (*CursorHook)(bool aWaitFlag);

  EDC_WaitCursor();
  virtual ~EDC_WaitCursor();
  EDC_WaitCursor(const EDC_WaitCursor&) = delete;
  EDC_WaitCursor& operator=(const EDC_WaitCursor&) = delete;

  static int GetCount() { return ourCount; }
  // The previous hook; null shows nothing.
  static CursorHook SetCursorHook(CursorHook aHook);

private:
  // User-interface thread only: not locked.
  static int ourCount;
  static CursorHook ourHook;
};
