/*
 * Turns the content of a ".loc" file into wide strings addressed by index. Load derives the file
 * name and opens the file, LoadFromBuffer checks the start and end of the data, and Decode walks
 * the lines twice: first to count strings and units, then to fill one block of that size. Keys are
 * passed over, so a text is known by its position alone. The block is adopted only after both
 * walks agree, so a failed load leaves the decoder empty.
 */
#include "zeklocdecoder.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "os_codepage.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
  const char locEmptyMarker[] = "<empty>";
  const uint32_t locEmptyMarkerLength = sizeof(locEmptyMarker) - 1;
}

ZekLocDecoder::ZekLocDecoder() : myNumStrings(0), myStrings(nullptr)
{
}

ZekLocDecoder::~ZekLocDecoder()
{
  Free();
}

void ZekLocDecoder::Free()
{
  // One free is enough because the pointer table and the texts share a block. Strings handed out
  // by GetString die with it.
  free(myStrings);
  myStrings = nullptr;
  myNumStrings = 0;
}

const KC_LocChar* ZekLocDecoder::GetString(uint32_t anIndex) const
{
  if (anIndex >= myNumStrings)
    return nullptr;
  return myStrings[anIndex];
}

bool ZekLocDecoder::MakeLocFileName(const char* aZekFileName, char* anOut, int anOutSize)
{
  const char* locName = aZekFileName ? aZekFileName : "";
  const int locLength = (int)strlen(locName);
  const char* locDot = strrchr(locName, '.');
  const int locBase = locDot ? (int)(locDot - locName) : locLength;
  // For "ui.zek" the dot is at 2, so the total is 6 and the result "ui.loc"; a name without a dot
  // is copied unchanged. The result can be longer than the input ("a.z" gives "a.loc"), so both
  // lengths are checked.
  const int locTotal = locDot ? locBase + 4 : locLength;
  if (locLength >= MAX_NAME_LENGTH || locTotal >= MAX_NAME_LENGTH || locTotal >= anOutSize)
    return false;
  memcpy(anOut, locName, (size_t)locBase);
  if (locDot)
    memcpy(anOut + locBase, ".loc", 4);
  anOut[locTotal] = 0;
  return true;
}

bool ZekLocDecoder::Load(const char* aZekFileName)
{
  Free();
  char locName[MAX_NAME_LENGTH + 1];
  if (!MakeLocFileName(aZekFileName, locName, sizeof(locName)))
  {
    KC_ERROR("ZekLocDecoder::Load(): the name '%s' is too long for a localization file",
             aZekFileName ? aZekFileName : "");
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(locName, KF_File::OPEN_READ))
    return false;
  return LoadFromBuffer(locFile.GetBuffer(), locFile.GetSize(), locName);
}

bool ZekLocDecoder::LoadFromBuffer(const uint8_t* someData, uint32_t aSize, const char* aName)
{
  Free();
  if (!someData || aSize < 3 || someData[0] != 0xEF || someData[1] != 0xBB || someData[2] != 0xBF)
    return false;
  const char* locText = (const char*)someData + 3;
  const uint32_t locSize = aSize - 3;
  // The final newline guarantees that the search for a text's end stops inside the buffer. Data
  // with nothing after the mark passes and holds zero texts.
  if (locSize > 0 && locText[locSize - 1] != '\n')
  {
    KC_ERROR("Locfile %s is not correctly terminated with a new line!", aName);
    return false;
  }
  uint32_t locNumStrings = 0;
  uint32_t locNumUnits = 0;
  if (!Decode(locText, locSize, aName, locNumStrings, locNumUnits, nullptr, nullptr))
    return false;
  // The pointers come first, then the units with their terminators. The text "abc" and an empty
  // one need 2 pointers and 4 + 1 = 5 units.
  const size_t locBytes = (size_t)locNumStrings * sizeof(KC_LocChar*) + (size_t)locNumUnits * sizeof(KC_LocChar);
  // malloc(0) may return null, which would be taken for a failed allocation.
  void* locBlock = malloc(locBytes ? locBytes : 1);
  if (!locBlock)
  {
    KC_ERROR("ZekLocDecoder: could not allocate %zu bytes for the texts of %s", locBytes, aName);
    return false;
  }
  KC_LocChar** locTable = (KC_LocChar**)locBlock;
  KC_LocChar* locTexts = (KC_LocChar*)(locTable + locNumStrings);
  uint32_t locCheckStrings = 0;
  uint32_t locCheckUnits = 0;
  if (!Decode(locText, locSize, aName, locCheckStrings, locCheckUnits, locTable, locTexts) ||
      locCheckStrings != locNumStrings || locCheckUnits != locNumUnits)
  {
    free(locBlock);
    return false;
  }
  myStrings = locTable;
  myNumStrings = locNumStrings;
  return true;
}

bool ZekLocDecoder::Decode(const char* aText, uint32_t aSize, const char* aName, uint32_t& aNumStrings,
                           uint32_t& aNumUnits, KC_LocChar** aTable, KC_LocChar* aTexts)
{
  aNumStrings = 0;
  aNumUnits = 0;
  uint32_t locPos = 0;
  for (;;)
  {
    // This also swallows blank lines, which therefore use up no index.
    while (locPos < aSize && (aText[locPos] == '\r' || aText[locPos] == '\n'))
      ++locPos;
    if (locPos >= aSize)
      return true;
    uint32_t locTab = locPos;
    while (locTab < aSize && aText[locTab] != '\t' && aText[locTab] != '\n')
      ++locTab;
    if (locTab >= aSize || aText[locTab] != '\t')
    {
      KC_ERROR("Found line without a tab delimiter in file '%s' in line %i", aName, (int)aNumStrings);
      return false;
    }
    const uint32_t locStart = locTab + 1;
    uint32_t locEnd = locStart;
    while (locEnd < aSize && aText[locEnd] != 0 && aText[locEnd] != '\r' && aText[locEnd] != '\n')
      ++locEnd;
    if (locEnd >= aSize)
    {
      KC_ERROR("Error in parsing localization file!");
      return false;
    }
    KC_LocChar* locOut = aTexts ? aTexts + aNumUnits : nullptr;
    const uint32_t locLength = locEnd - locStart;
    if (locLength == locEmptyMarkerLength && memcmp(aText + locStart, locEmptyMarker, locEmptyMarkerLength) == 0)
    {
      // The stored form of an empty text.
      if (locOut)
        locOut[0] = 0;
      aNumUnits += 1;
    }
    else
    {
      OS_CodePageError locError = OS_CODEPAGE_OK;
      // The null output asks for the size alone. A result of zero units counts as a failure, which
      // is why an empty text needs its marker.
      const int locUnits = OS_MultiByteToWide(OS_CODEPAGE_UTF8, aText + locStart, (int)locLength, nullptr, 0, &locError);
      if (locUnits <= 0)
      {
        KC_ERROR("%s", OS_CodePageErrorName(locError));
        return false;
      }
      if (locOut)
      {
        if (OS_MultiByteToWide(OS_CODEPAGE_UTF8, aText + locStart, (int)locLength, locOut, locUnits, &locError) !=
            locUnits)
        {
          KC_ERROR("%s", OS_CodePageErrorName(locError));
          return false;
        }
        // "\n" in a text stands for a line break; the text keeps its length.
        for (int i = 0; i + 1 < locUnits; ++i)
        {
          // The four units of a\nb become a, space, line feed, b. Because the length is unchanged,
          // the filling walk arrives at the same unit count as the counting walk, which
          // LoadFromBuffer compares.
          if (locOut[i] == u'\\' && locOut[i + 1] == u'n')
          {
            locOut[i] = u' ';
            locOut[i + 1] = u'\n';
            ++i;
          }
        }
        locOut[locUnits] = 0;
      }
      aNumUnits += (uint32_t)locUnits + 1;
    }
    if (aTable)
      aTable[aNumStrings] = locOut;
    ++aNumStrings;
    // The rest of the line (after a NUL, say) is passed over.
    while (locEnd < aSize && aText[locEnd] != '\n')
      ++locEnd;
    locPos = locEnd + 1;
  }
}
