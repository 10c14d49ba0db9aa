// The line formats of the wreck-effect, slot and position blocks. Text fields
// hold at most 255 characters and no ";"; numbers follow in a fixed order.
#include "sy3d_datablocklines.h"

#include "kr_templateobject.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // The block's bytes as a terminated line (blocks carry no terminator).
  class LineText
  {
  public:
    explicit LineText(const KR_DataBlock& aBlock)
    {
      const int locLength = aBlock.myData.Count() < int(sizeof(myText)) ? aBlock.myData.Count() : int(sizeof(myText)) - 1;
      if (locLength > 0)
        memcpy(myText, &aBlock.myData[0], size_t(locLength));
      myText[locLength] = 0;
    }
    const char* Get() const { return myText; }

  private:
    char myText[2048];
  };

  // The nine numbers after the text fields; what the line leaves out (or a
  // value that is no number) keeps its default.
  void locReadNumbers(const char* aText, SY3D_PlacementLine& anOut)
  {
    float locValues[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    float locRead[9];
    const int locCount = aText ? sscanf(aText, "%f;%f;%f;%f;%f;%f;%f;%f;%f", &locRead[0], &locRead[1], &locRead[2],
                                        &locRead[3], &locRead[4], &locRead[5], &locRead[6], &locRead[7], &locRead[8])
                               : 0;
    for (int i = 0; i < locCount && i < 9; ++i)
      if (std::isfinite(locRead[i]))
        locValues[i] = locRead[i];
    anOut.myOffset = KC_Vector3f(locValues[0], locValues[1], locValues[2]);
    anOut.myAngles = KC_Vector3f(locValues[3], locValues[4], locValues[5]);
    anOut.myScale = KC_Vector3f(locValues[6], locValues[7], locValues[8]);
  }

  // Reads up to aCount text fields of "[^;]" separated by ";" from aText
  // into the outputs; returns where the numbers start, or null when a field
  // is missing. An empty field counts as missing, as sscanf's "%[^;]" has it.
  const char* locReadTexts(const char* aText, KC_StaticString<256>* const* someOut, int aCount)
  {
    const char* locAt = aText;
    for (int i = 0; i < aCount; ++i)
    {
      const char* locEnd = strchr(locAt, ';');
      const size_t locLength = locEnd ? size_t(locEnd - locAt) : strlen(locAt);
      if (locLength == 0)
        return nullptr;
      char locField[256];
      const size_t locKept = locLength < 255 ? locLength : 255;
      memcpy(locField, locAt, locKept);
      locField[locKept] = 0;
      *someOut[i] = locField;
      if (!locEnd)
        return i == aCount - 1 ? locAt + locLength : nullptr;
      locAt = locEnd + 1;
    }
    return locAt;
  }

  // "%d;" at the start of the line; the rest after it.
  const char* locReadVersion(const char* aText, int& aVersion)
  {
    int locConsumed = 0;
    if (sscanf(aText, "%d;%n", &aVersion, &locConsumed) < 1 || locConsumed == 0)
    {
      aVersion = -1;
      return nullptr;
    }
    return aText + locConsumed;
  }
}

SY3D_DataBlockLines::Kind SY3D_DataBlockLines::GetKind(const char* aBlockName)
{
  if (!aBlockName)
    return KIND_NONE;
  if (strncmp(aBlockName, "WreckFx", 7) == 0)
    return KIND_WRECKFX;
  if (strncmp(aBlockName, "Slots", 5) == 0)
    return KIND_SLOTS;
  if (strncmp(aBlockName, "Positions", 9) == 0)
    return KIND_POSITIONS;
  return KIND_NONE;
}

bool SY3D_DataBlockLines::ParseWreckFx(const KR_DataBlock& aBlock, SY3D_WreckFxLine& anOut)
{
  const LineText locText(aBlock);
  return ParseWreckFx(aBlock.myName.GetString(), locText.Get(), anOut);
}

bool SY3D_DataBlockLines::ParseWreckFx(const char* aBlockName, const char* aLine, SY3D_WreckFxLine& anOut)
{
  anOut = SY3D_WreckFxLine();
  if (!aLine)
    return false;
  const char* locAt = aLine;
  if (aBlockName && strncmp(aBlockName, "WreckFxV2", 9) == 0)
  {
    locAt = locReadVersion(aLine, anOut.myVersion);
    if (!locAt || (anOut.myVersion != 0 && anOut.myVersion != 1))
      return false;
  }
  KC_StaticString<256>* const locFields[4] = {&anOut.myName, &anOut.myGroup, &anOut.myEntry, &anOut.myBone};
  const char* locNumbers = locReadTexts(locAt, locFields, anOut.myVersion == 1 ? 4 : 3);
  if (!locNumbers)
  {
    // A version-1 line without a bone makes nothing; other lines keep what
    // they read, as the field scan does.
    if (anOut.myVersion == 1)
      return false;
    locReadNumbers(nullptr, anOut);
    return anOut.myEntry.GetString()[0] != 0;
  }
  locReadNumbers(locNumbers, anOut);
  return true;
}

bool SY3D_DataBlockLines::ParseSlot(const KR_DataBlock& aBlock, SY3D_SlotLine& anOut)
{
  const LineText locText(aBlock);
  return ParseSlot(locText.Get(), anOut);
}

bool SY3D_DataBlockLines::ParseSlot(const char* aLine, SY3D_SlotLine& anOut)
{
  anOut = SY3D_SlotLine();
  if (!aLine)
    return false;
  const char* locAt = locReadVersion(aLine, anOut.myVersion);
  if (!locAt || anOut.myVersion != 0)
    return false;
  KC_StaticString<256>* const locFields[3] = {&anOut.myName, &anOut.myGroup, &anOut.myEntry};
  const char* locNumbers = locReadTexts(locAt, locFields, 3);
  locReadNumbers(locNumbers, anOut);
  return locNumbers != nullptr || anOut.myEntry.GetString()[0] != 0;
}

void SY3D_DataBlockLines::ParsePosition(const KR_DataBlock& aBlock, SY3D_PlacementLine& anOut)
{
  const LineText locText(aBlock);
  ParsePosition(locText.Get(), anOut);
}

void SY3D_DataBlockLines::ParsePosition(const char* aLine, SY3D_PlacementLine& anOut)
{
  anOut = SY3D_PlacementLine();
  locReadNumbers(aLine, anOut);
}
