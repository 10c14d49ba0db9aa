/*
 * Holds the single ZavedPersistor with the GUI persister it owns, plus free text and angle helpers
 * that use none of its state. Create must come before GetInstance, and Destroy ends both objects.
 * ReadConfigLine relies on TrimWhitespace; the two angle functions stand alone.
 */
#include "zavedpersistor.h"

#include "edc_guipersister.h"
#include "kc_assert.h"
#include "kf_file.h"
#include "kf_filename.h"

#include <cmath>
#include <cstring>
#include <new>

ZavedPersistor* ZavedPersistor::ourInstance = nullptr;

ZavedPersistor::ZavedPersistor(const char* aName) : myName(aName ? aName : ""), myGuiPersister(nullptr)
{
}

ZavedPersistor::~ZavedPersistor()
{
  delete myGuiPersister;
}

ZavedPersistor* ZavedPersistor::Create(const char* aName)
{
  // Neither allocation throws, so either object may come back null; a half-built persistor is
  // deleted and never reaches ourInstance.
  ZavedPersistor* locPersistor = new (std::nothrow) ZavedPersistor(aName);
  if (locPersistor)
    locPersistor->myGuiPersister = new (std::nothrow) EDC_GuiPersister(locPersistor->myName);
  if (!locPersistor || !locPersistor->myGuiPersister)
  {
    delete locPersistor;
    ourInstance = nullptr;
    return nullptr;
  }
  ourInstance = locPersistor;
  return ourInstance;
}

ZavedPersistor* ZavedPersistor::GetInstance()
{
  KC_ASSERT_TEXT(ourInstance, "ourInstance");
  return ourInstance;
}

void ZavedPersistor::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

EDC_GuiPersister* ZavedPersistor::GetGuiPersister() const
{
  KC_ASSERT_TEXT(myGuiPersister, "myGuiPersister");
  return myGuiPersister;
}

namespace
{
  bool IsTrimmed(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\n'; }
}

void TrimWhitespace(char* aText)
{
  if (!aText)
    return;
  size_t locLength = strlen(aText);
  while (locLength > 0 && IsTrimmed(aText[locLength - 1]))
    aText[--locLength] = 0;
  size_t locStart = 0;
  while (locStart < locLength && IsTrimmed(aText[locStart]))
    ++locStart;
  // The + 1 carries the terminator along: "  ab " is first cut to length 4, then 3 bytes move from
  // offset 2. The ranges may overlap, hence memmove.
  if (locStart > 0)
    memmove(aText, aText + locStart, locLength - locStart + 1);
}

bool ReadConfigLine(char* aBuffer, KF_File& aFile)
{
  enum { MAX_LINE = 254 };
  for (;;)
  {
    if (aFile.GetPos() >= aFile.GetSize())
    {
      aBuffer[0] = 0;
      return false;
    }
    int locLength = 0;
    char locChar = 0;
    while (locLength < MAX_LINE && aFile.Read(&locChar, 1))
    {
      // A CR LF pair ends two lines here; the second is empty and is skipped below.
      if (locChar == 0 || locChar == '\n' || locChar == '\r')
        break;
      aBuffer[locLength++] = locChar;
    }
    aBuffer[locLength] = 0;
    TrimWhitespace(aBuffer);
    if (aBuffer[0] == '#' || aBuffer[0] == 0)
      continue;
    TrimWhitespace(aBuffer);
    return true;
  }
}

float GetHeadingAngle(float anX, float aZ)
{
  const float locLength = std::sqrt(anX * anX + aZ * aZ);
  if (locLength == 0.0f)
    return 1.5707964f;
  float locCos = aZ / locLength;
  // Rounding can push the ratio just past 1, where acos gives NaN.
  locCos = locCos < -1.0f ? -1.0f : (locCos > 1.0f ? 1.0f : locCos);
  const float locAngle = std::acos(locCos);
  // acos covers only 0 to pi, so a negative x is mirrored: (-1, 0) gives 6.283 - 1.571 = 4.712.
  return anX < 0.0f ? 6.2831855f - locAngle : locAngle;
}

float GetPitchAngle(float anX, float aY, float aZ)
{
  const float locHorizontal = std::sqrt(anX * anX + aZ * aZ);
  if (locHorizontal == 0.0f)
    return 0.0f;
  const float locLength = std::sqrt(anX * anX + aY * aY + aZ * aZ);
  float locCos = locHorizontal / locLength;
  locCos = locCos > 1.0f ? 1.0f : locCos;
  float locAngle = std::acos(locCos);
  // The cosine has lost the sign of aY: (1, -1, 0) gives +0.785 and (1, 1, 0) gives -0.785.
  if (aY >= 0.0f)
    locAngle = -locAngle;
  const float locLimit = 1.553343f;
  return locAngle > locLimit ? locLimit : (locAngle < -locLimit ? -locLimit : locAngle);
}

KC_String MakePlainFileName(const char* aName)
{
  return KF_MakeBareFileName(aName);
}
