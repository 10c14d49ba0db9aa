/*
 * Converts text between an 8-bit encoding, Windows-1252 or UTF-8, and UTF-16 by running iconv over
 * raw bytes. The two public functions check their arguments, turn a length of -1 into a real count
 * and hand the work to locConvert, whose single loop both measures and writes. An error comes back
 * from there through a reference, and locFail turns it into the result 0. Every conversion opens
 * and closes its own iconv descriptor, so calls share no state.
 */
#include "os_codepage.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

// The char16_t buffers go to iconv as plain bytes, which fits the "UTF-16LE" name only on a
// little-endian machine. Naming the byte order also keeps iconv from putting a byte order mark in
// front of the output.
static_assert(std::endian::native == std::endian::little, "UTF-16 units are exchanged as UTF-16LE");

namespace
{
  const char* locEncodingName(int aCodePage)
  {
    // The null result for another number is what the public functions report as an invalid
    // parameter.
    switch (aCodePage)
    {
    case OS_CODEPAGE_ANSI: return "WINDOWS-1252";
    case OS_CODEPAGE_UTF8: return "UTF-8";
    default: return nullptr;
    }
  }

  // The bytes Windows-1252 leaves undefined; the system maps each to the
  // control character of the same number and back.
  bool locIsUndefinedAnsi(unsigned aValue)
  {
    return aValue == 0x81 || aValue == 0x8D || aValue == 0x8F || aValue == 0x90 || aValue == 0x9D;
  }

  // Owns one iconv descriptor, so that every return path of locConvert closes it.
  struct locIconv
  {
    explicit locIconv(const char* aTo, const char* aFrom) : myHandle(iconv_open(aTo, aFrom)) {}
    ~locIconv()
    {
      if (IsOpen())
        iconv_close(myHandle);
    }
    // iconv_open reports failure with the value -1, not with null.
    bool IsOpen() const { return myHandle != (iconv_t)-1; }
    iconv_t myHandle;
  };

  // Runs the conversion of aCount input bytes. With a null anOut only counts
  // the output bytes. aFromAnsi / aToAnsi enable the mapping of the
  // undefined Windows-1252 bytes, which iconv refuses.
  long locConvert(const char* aTo, const char* aFrom, const char* anIn, size_t aCount, char* anOut, size_t aCapacity,
                  bool aFromAnsi, bool aToAnsi, OS_CodePageError& anError)
  {
    locIconv locConverter(aTo, aFrom);
    if (!locConverter.IsOpen())
    {
      anError = OS_CODEPAGE_INVALID_PARAMETER;
      return -1;
    }
    char* locIn = const_cast<char*>(anIn);
    size_t locInLeft = aCount;
    size_t locTotal = 0;
    // Measuring overwrites this buffer on each pass; only the number of bytes produced is kept.
    char locScratch[1024];
    while (locInLeft > 0)
    {
      char* locOut = anOut ? anOut + locTotal : locScratch;
      size_t locOutLeft = anOut ? aCapacity - locTotal : sizeof(locScratch);
      const size_t locOutStart = locOutLeft;
      const size_t locResult = iconv(locConverter.myHandle, &locIn, &locInLeft, &locOut, &locOutLeft);
      // Added before the result is looked at, because iconv may have converted part of the input
      // before it stopped.
      locTotal += locOutStart - locOutLeft;
      if (locResult != (size_t)-1)
        continue;
      if (errno == E2BIG)
      {
        // With a real buffer this is the end. While measuring it only means the scratch buffer is
        // full: 600 ASCII bytes need 1200 bytes of UTF-16, so the first pass counts 1024 and the
        // second the other 176.
        if (anOut)
        {
          anError = OS_CODEPAGE_INSUFFICIENT_BUFFER;
          return -1;
        }
        continue;
      }
      // After EILSEQ iconv leaves locIn on the refused input, so the byte can be looked at,
      // converted by hand and stepped over. 0x81 becomes the bytes 81 00.
      if (errno == EILSEQ && aFromAnsi && locIsUndefinedAnsi((unsigned char)*locIn))
      {
        // One byte in, one UTF-16 unit out.
        if (anOut)
        {
          if (aCapacity - locTotal < 2)
          {
            anError = OS_CODEPAGE_INSUFFICIENT_BUFFER;
            return -1;
          }
          anOut[locTotal] = *locIn;
          anOut[locTotal + 1] = 0;
        }
        locTotal += 2;
        ++locIn;
        --locInLeft;
        continue;
      }
      // The reverse case: the unit 0x0081 lies in memory as 81 00 and becomes the single byte 81.
      // The high byte must be 0, or 0x0181 would be taken for it.
      if (errno == EILSEQ && aToAnsi && locInLeft >= 2 && locIn[1] == 0 &&
          locIsUndefinedAnsi((unsigned char)locIn[0]))
      {
        if (anOut)
        {
          if (aCapacity - locTotal < 1)
          {
            anError = OS_CODEPAGE_INSUFFICIENT_BUFFER;
            return -1;
          }
          anOut[locTotal] = locIn[0];
        }
        locTotal += 1;
        locIn += 2;
        locInLeft -= 2;
        continue;
      }
      // EILSEQ: not valid in its encoding; EINVAL: a sequence cut at the end.
      anError = OS_CODEPAGE_NO_UNICODE_TRANSLATION;
      return -1;
    }
    return (long)locTotal;
  }

  // Counts the terminator too, so it is converted with the text and included in the returned
  // length: "abc" gives 4.
  template <typename C>
  size_t locLengthWithTerminator(const C* aText)
  {
    size_t locLength = 0;
    while (aText[locLength])
      ++locLength;
    return locLength + 1;
  }

  // Returns 0, the failure result of both public functions, so they can report and leave in one
  // statement.
  int locFail(OS_CodePageError* anError, OS_CodePageError aValue)
  {
    if (anError)
      *anError = aValue;
    return 0;
  }
}

int OS_MultiByteToWide(int aCodePage, const char* aText, int aLength, char16_t* anOut, int anOutSize,
                       OS_CodePageError* anError)
{
  const char* locFrom = locEncodingName(aCodePage);
  // A null anOut is accepted only together with size 0, the measuring call. These checks come
  // before the text is scanned for its terminator.
  if (!locFrom || !aText || aLength == 0 || aLength < -1 || anOutSize < 0 || (anOutSize > 0 && !anOut))
    return locFail(anError, OS_CODEPAGE_INVALID_PARAMETER);
  const size_t locCount = aLength < 0 ? locLengthWithTerminator(aText) : (size_t)aLength;
  OS_CodePageError locError = OS_CODEPAGE_OK;
  // Size 0 selects measuring even when anOut is not null. The capacity is passed in bytes, two for
  // each unit.
  const long locBytes = locConvert("UTF-16LE", locFrom, aText, locCount, anOutSize > 0 ? (char*)anOut : nullptr,
                                   (size_t)anOutSize * 2, aCodePage == OS_CODEPAGE_ANSI, false, locError);
  if (locBytes < 0)
    return locFail(anError, locError);
  if (anError)
    *anError = OS_CODEPAGE_OK;
  // Bytes back to units. A character outside the basic plane counts as two, its surrogate pair.
  return (int)(locBytes / 2);
}

// Here the input is doubled to bytes and the output size already is in bytes. A character that
// iconv refuses for the target encoding fails the whole call, and output written before that point
// stays in the buffer.
int OS_WideToMultiByte(int aCodePage, const char16_t* aText, int aLength, char* anOut, int anOutSize,
                       OS_CodePageError* anError)
{
  const char* locTo = locEncodingName(aCodePage);
  if (!locTo || !aText || aLength == 0 || aLength < -1 || anOutSize < 0 || (anOutSize > 0 && !anOut))
    return locFail(anError, OS_CODEPAGE_INVALID_PARAMETER);
  const size_t locCount = aLength < 0 ? locLengthWithTerminator(aText) : (size_t)aLength;
  OS_CodePageError locError = OS_CODEPAGE_OK;
  const long locBytes = locConvert(locTo, "UTF-16LE", (const char*)aText, locCount * 2,
                                   anOutSize > 0 ? anOut : nullptr, (size_t)anOutSize, false,
                                   aCodePage == OS_CODEPAGE_ANSI, locError);
  if (locBytes < 0)
    return locFail(anError, locError);
  if (anError)
    *anError = OS_CODEPAGE_OK;
  return (int)locBytes;
}

const char* OS_CodePageErrorName(OS_CodePageError anError)
{
  // OS_CODEPAGE_OK has no name of its own and falls to the default.
  switch (anError)
  {
  case OS_CODEPAGE_INVALID_PARAMETER: return "ERROR_INVALID_PARAMETER";
  case OS_CODEPAGE_INSUFFICIENT_BUFFER: return "ERROR_INSUFFICIENT_BUFFER";
  case OS_CODEPAGE_INVALID_FLAGS: return "ERROR_INVALID_FLAGS";
  case OS_CODEPAGE_NO_UNICODE_TRANSLATION: return "ERROR_NO_UNICODE_TRANSLATION";
  default: return "Unknown error";
  }
}
