/*
 * Stores console lines in a fixed ring, with the marker kept as a line's first character.
 */
#include "kr_consoletextbuffer.h"

const KC_String& KR_ConsoleTextBuffer::GetLine(int anIndex) const
{
  return myLines[(unsigned int)anIndex];
}

void KR_ConsoleTextBuffer::Add(const char* aText)
{
  if (myLines.Count() == MAX_LINES)
    myLines.RemoveFirst();
  myLines.Add(KC_String(aText));
}

bool KR_ConsoleTextBuffer::NewestHasMarker(char aMarker) const
{
  if (myLines.Count() == 0)
    return false;
  return myLines[(unsigned int)(myLines.Count() - 1)][0] == aMarker;
}

char KR_ConsoleTextBuffer::GetMarker(const char* aText)
{
  if (aText && (aText[0] == MARKER_ECHO || aText[0] == MARKER_TRACKED))
    return aText[0];
  return 0;
}
