/*
 * Collects a file's content in a byte vector and hands it to the file layer in one piece. Write,
 * WriteText and Printf go through the line-end conversion of text mode, WriteU32 goes round it,
 * and both ways end in Append, the one place that grows the vector. The first failure sets
 * myFailed, after which Append and SaveAs refuse, so a caller may ignore single results and test
 * only the save. Clear empties the image and lifts the flag.
 */
#include "velmoutput.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <cstdarg>
#include <cstring>
#include <new>

namespace
{
  const uint64_t locMaxSize = 0xFFFFFFFFull;
}

VelmOutput::VelmOutput(bool aTextMode) : myTextMode(aTextMode), myFailed(false)
{
}

void VelmOutput::Clear()
{
  myData.clear();
  myFailed = false;
}

bool VelmOutput::Append(const char* someData, uint32_t aCount)
{
  if (myFailed)
    return false;
  // The sum is made in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass the
  // test.
  if ((uint64_t)myData.size() + aCount > locMaxSize)
  {
    myFailed = true;
    return false;
  }
  try
  {
    myData.insert(myData.end(), (const uint8_t*)someData, (const uint8_t*)someData + aCount);
  }
  catch (const std::bad_alloc&)
  {
    myFailed = true;
    return false;
  }
  return true;
}

bool VelmOutput::Write(const void* someData, uint32_t aCount)
{
  if (aCount == 0)
    return !myFailed;
  if (!myTextMode)
    return Append((const char*)someData, aCount);
  const char* locText = (const char*)someData;
  uint32_t locDone = 0;
  // Copies run by run up to the next line feed, so "a\nb" goes out as "a", CR LF, "b": four bytes
  // for three.
  while (locDone < aCount)
  {
    const void* locLineFeed = memchr(locText + locDone, '\n', aCount - locDone);
    const uint32_t locRun = locLineFeed ? (uint32_t)((const char*)locLineFeed - (locText + locDone)) : aCount - locDone;
    if (!Append(locText + locDone, locRun))
      return false;
    locDone += locRun;
    if (locLineFeed)
    {
      if (!Append("\r\n", 2))
        return false;
      ++locDone;
    }
  }
  return true;
}

bool VelmOutput::WriteText(const char* aText)
{
  return Write(aText ? aText : "", aText ? (uint32_t)strlen(aText) : 0);
}

bool VelmOutput::Printf(const char* aFormat, ...)
{
  char locSmall[1024];
  va_list locArgs;
  va_start(locArgs, aFormat);
  va_list locCopy;
  // The first formatting pass uses up locArgs; a second pass for longer text needs this copy.
  va_copy(locCopy, locArgs);
  const int locLength = KC_VFormat(locSmall, sizeof(locSmall), aFormat, locArgs);
  va_end(locArgs);
  if (locLength < 0)
  {
    va_end(locCopy);
    myFailed = true;
    return false;
  }
  bool locResult;
  // A length of 1023 still fits with its terminator; from 1024 on the text is formatted again on
  // the heap.
  if (locLength < (int)sizeof(locSmall))
    locResult = Write(locSmall, (uint32_t)locLength);
  else
  {
    std::vector<char> locLarge((size_t)locLength + 1);
    KC_VFormat(locLarge.data(), locLength + 1, aFormat, locCopy);
    locResult = Write(locLarge.data(), (uint32_t)locLength);
  }
  va_end(locCopy);
  return locResult;
}

bool VelmOutput::WriteU32(uint32_t aValue)
{
  const char locBytes[4] = {(char)(aValue & 0xFF), (char)((aValue >> 8) & 0xFF), (char)((aValue >> 16) & 0xFF),
                            (char)((aValue >> 24) & 0xFF)};
  // Goes straight to Append, since Write would turn a byte 0x0A inside a number into CR LF in text
  // mode.
  return Append(locBytes, 4);
}

bool VelmOutput::SaveAs(const char* aFileName) const
{
  if (myFailed)
  {
    KC_ERROR("Could not build the content of '%s'; nothing was written", aFileName ? aFileName : "");
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not open '%s' for writing", aFileName ? aFileName : "");
    return false;
  }
  if (!myData.empty() && !locFile.Write(myData.data(), (uint32_t)myData.size()))
  {
    KC_ERROR("Could not write %u bytes to '%s'", (uint32_t)myData.size(), aFileName);
    // Only an exhausted memory image fails here; the file layer has no way
    // to abandon a write open, so the result is reported as a failure.
    locFile.Close();
    return false;
  }
  return locFile.Close();
}
