// The message boxes of the shared controls and tool windows: the shell's box
// (recorded on stderr, shown on the UI thread) unless a test has put its own
// in place.
#pragma once

namespace ZavedControlsBox
{
  typedef int (*BoxFunction)(const char* aText, const char* aCaption, int aStyle);

  int Show(const char* aText, const char* aCaption, int aStyle);
  // Null puts the shell's box back.
  void SetBoxFunction(BoxFunction aFunction);
}
