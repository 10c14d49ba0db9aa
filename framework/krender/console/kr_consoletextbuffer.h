// The console's scrolling text: the last 400 output lines, oldest first. A
// line may begin with a marker character that the display draws in a colour
// of its own and does not show: 7 for an echoed input line, 13 for a line a
// tracked name produced.
#pragma once

#include "kc_staticcirculararray.h"
#include "kc_string.h"

class KR_ConsoleTextBuffer
{
public:
  enum
  {
    MAX_LINES = 400,
    MARKER_ECHO = 7,
    MARKER_TRACKED = 13,
  };

  int Count() const { return myLines.Count(); }
  // Line anIndex counted from the oldest.
  const KC_String& GetLine(int anIndex) const;
  // Appends; a full buffer drops its oldest line first.
  void Add(const char* aText);
  bool RemoveNewest() { return myLines.RemoveLast(); }
  bool RemoveOldest() { return myLines.RemoveFirst(); }
  bool NewestHasMarker(char aMarker) const;
  void Clear() { myLines.RemoveAll(); }

  // MARKER_ECHO or MARKER_TRACKED when the text begins with one, else 0.
  static char GetMarker(const char* aText);

private:
  mutable KC_StaticCircularArray<KC_String, MAX_LINES> myLines;
};
