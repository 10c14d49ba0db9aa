// Conversions between the text encodings the data files use: the ANSI code
// page (Windows-1252, the system's 8-bit encoding), UTF-8 and UTF-16, over the
// C library's iconv. Shaped like the Windows calls they replace, so callers
// keep their "measure, then convert" use and their error names.
#pragma once

#include <cstdint>

enum
{
  OS_CODEPAGE_ANSI = 1252,
  OS_CODEPAGE_UTF8 = 65001,
};

enum OS_CodePageError
{
  OS_CODEPAGE_OK = 0,
  OS_CODEPAGE_INVALID_PARAMETER,      // no text, a length of 0, or an unknown code page
  OS_CODEPAGE_INSUFFICIENT_BUFFER,    // the output does not fit
  OS_CODEPAGE_INVALID_FLAGS,          // kept for the error names; never produced
  OS_CODEPAGE_NO_UNICODE_TRANSLATION, // the input is not valid in its encoding
};

// Converts aLength bytes of aText in aCodePage (-1: up to and including the
// terminator) to UTF-16. With anOutSize 0 nothing is written and the number
// of code units needed is returned; otherwise the number written. 0 on
// failure, with *anError (when given) saying why. The five bytes that
// Windows-1252 leaves undefined become the control characters of the same
// value, as the system's own conversion makes them.
int OS_MultiByteToWide(int aCodePage, const char* aText, int aLength, char16_t* anOut, int anOutSize,
                       OS_CodePageError* anError);

// The other direction: aLength UTF-16 units (-1: up to and including the
// terminator) to bytes in aCodePage; the same conventions.
int OS_WideToMultiByte(int aCodePage, const char16_t* aText, int aLength, char* anOut, int anOutSize,
                       OS_CodePageError* anError);

// "ERROR_INVALID_PARAMETER", "ERROR_INSUFFICIENT_BUFFER", "ERROR_INVALID_FLAGS",
// "ERROR_NO_UNICODE_TRANSLATION", or "Unknown error".
const char* OS_CodePageErrorName(OS_CodePageError anError);
