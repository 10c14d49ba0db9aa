// The field matcher of the landscape shader's configuration lines: a pattern
// of literal text, blanks and the conversions %d, %u, %f, %s, %[^,] and %[^)]
// matched the way the C library's scanf matches it, but in the C locale and
// refusing non-finite numbers. The pattern's literal text matches regardless
// of letter case; %s and %[...] fields keep the case of the line.
#pragma once

struct LandscapeConfigFields
{
  enum { MAX_FIELDS = 10, MAX_TEXT = 256 };
  // Field k of the pattern goes to slot k of the array of its kind; %u
  // values keep their 32 bits in myInts.
  int myInts[MAX_FIELDS];
  float myFloats[MAX_FIELDS];
  char myTexts[MAX_FIELDS][MAX_TEXT];
};

// The number of fields converted before the first mismatch.
int ScanConfigLine(const char* aLine, const char* aPattern, LandscapeConfigFields& someFields);
