// A small scanf for the renderer's text formats (surface files, console
// variables), read in the C locale whatever the process locale is. It knows
// the conversions those formats use: %d, %f, %s and %[^...] (texts go into
// KC_String objects, so no buffer can overflow), literal characters and
// blanks, which match any run of blanks including none.
#pragma once

class KR_TextScan
{
public:
  // The number of conversions assigned before the first mismatch, as
  // sscanf counts them (0 when the text ends before the first).
  // %d takes int*, %f float*, %s and %[^...] KC_String*.
  static int Scan(const char* aText, const char* aFormat, ...);

  // One number at the start of aText (after blanks); the characters it
  // took, 0 when there is none.
  static int ReadFloat(const char* aText, float& aValue);
  static int ReadInt(const char* aText, int& aValue);
};
