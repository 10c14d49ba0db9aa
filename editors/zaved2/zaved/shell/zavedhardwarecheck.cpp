/*
 * Turns the result of the hardware tests into a yes or no for start-up. Run collects the facts,
 * does the early tests on them, then runs the tests with the texts document and passes the result
 * to Judge. Judge sorts the slots into an error mask and a warning mask, and talks to the user
 * through the box function it is given. Both masks, and the one kept in the registry, use bit i
 * for slot i.
 */
#include "zavedhardwarecheck.h"

#include "edc_registry.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "sy3d_hardwaretests.h"
#include "ui_dialogs.h"

const char* const ZavedHardwareCheck::KEY = "SOFTWARE\\Korvane AB\\ZAVEd";

namespace
{
  const char* const locVersionValue = "HardwareCheckVersion";
  const char* const locMaskValue = "HardwareChecks";

  // The slot texts of the bits of aMask, each followed by a line feed.
  std::string locSlotTexts(const SY3D_HardwareTestData& aData, uint32_t aMask)
  {
    std::string locText;
    for (int i = 0; i < SY3D_HardwareTestData::NUM_TESTS; ++i)
      if (aMask & (1u << i))
      {
        KC_Str<KC_LocChar, 0> locMessage;
        aData.GetMessageText(i, locMessage);
        locText += ZavedHardwareCheck::ToUtf8(locMessage) + "\n";
      }
    return locText;
  }

  // A DWORD value of the open key; 0 when missing or of another type.
  uint32_t locReadDword(const EDC_Registry& aKey, const char* aName)
  {
    // The type is checked before the read, so a value stored as text counts as 0, just like a
    // missing one.
    if (aKey.GetValueType(aName) != EDC_Registry::TYPE_DWORD)
      return 0;
    return (uint32_t)aKey.ReadInt(aName, 0);
  }
}

std::string ZavedHardwareCheck::ToUtf8(const KC_LocChar* aText)
{
  std::string locOut;
  for (const KC_LocChar* p = aText; p && *p; ++p)
  {
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
    // 80. Looking at p[1] stays inside the text because p[0] is not the terminator.
    uint32_t c = *p;
    // A surrogate pair is one character; a lone surrogate becomes U+FFFD.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(*++p) - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    if (c < 0x80)
      locOut += char(c);
    else if (c < 0x800)
    {
      locOut += char(0xC0 | (c >> 6));
      locOut += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      locOut += char(0xE0 | (c >> 12));
      locOut += char(0x80 | ((c >> 6) & 0x3F));
      locOut += char(0x80 | (c & 0x3F));
    }
    else
    {
      locOut += char(0xF0 | (c >> 18));
      locOut += char(0x80 | ((c >> 12) & 0x3F));
      locOut += char(0x80 | ((c >> 6) & 0x3F));
      locOut += char(0x80 | (c & 0x3F));
    }
  }
  return locOut;
}

std::string ZavedHardwareCheck::GetErrorsDocument()
{
  if (KF_File::FileExists("errors.zek"))
    return "errors.zek";
  // The name is appended directly, so the folder text has to end with a separator.
  const std::string locOwn = std::string(KC_Misc::GetExecutableFolder().GetString()) + "errors.zek";
  return KF_File::FileExists(locOwn.c_str()) ? locOwn : std::string("errors.zek");
}

bool ZavedHardwareCheck::Run(const BoxFunction& aBox)
{
  SY3D_HardwareFacts locFacts;
  SY3D_HardwareTests::GatherFacts(locFacts);
  SY3D_HardwareTests::DoEarlyTests(locFacts);
  SY3D_HardwareTestData locData;
  if (!SY3D_HardwareTests::RunTests(locData, locFacts, GetErrorsDocument().c_str()))
    return false;
  return Judge(locData, aBox);
}

bool ZavedHardwareCheck::Judge(const SY3D_HardwareTestData& aData, const BoxFunction& aBox)
{
  // Warnings in slots 1 and 4 give locWarnings = 2 + 16 = 18.
  uint32_t locErrors = 0;
  uint32_t locWarnings = 0;
  for (int i = 0; i < SY3D_HardwareTestData::NUM_TESTS; ++i)
  {
    if (aData.myTests[i].myResult == SY3D_HardwareTestData::RESULT_ERROR)
      locErrors |= 1u << i;
    else if (aData.myTests[i].myResult == SY3D_HardwareTestData::RESULT_WARNING)
      locWarnings |= 1u << i;
  }

  KC_Str<KC_LocChar, 0> locHeader;
  KC_Str<KC_LocChar, 0> locBody;
  // Errors take precedence: warnings of the same run are neither shown nor recorded, so they still
  // count as new once the errors are gone.
  if (locErrors)
  {
    // Shown at every start; nothing is read from or written to the key.
    aData.GetErrorTexts(locHeader, locBody);
    std::string locText = locSlotTexts(aData, locErrors);
    const std::string locBodyText = ToUtf8(locBody);
    if (!locBodyText.empty())
      locText += "\n" + locBodyText;
    KC_DEBUG("the hardware tests found errors (mask %u)", locErrors);
    return aBox(locText.c_str(), ToUtf8(locHeader).c_str(), UI_BOX_OK_CANCEL | UI_BOX_ERROR) != UI_ANSWER_OK;
  }

  EDC_Registry locKey;
  locKey.SetRootKey(EDC_Registry::ROOT_LOCAL_MACHINE);
  const bool locOpened = locKey.SetPath(KEY, false);
  uint32_t locShown = 0;
  // A mask stored under another check version is ignored, which makes every present warning new
  // again.
  if (locOpened && locReadDword(locKey, locVersionValue) == CHECK_VERSION)
    locShown = locReadDword(locKey, locMaskValue);

  // With 18 found and 2 already shown, 16 remains, so slot 4 alone is listed.
  const uint32_t locNew = locWarnings & ~locShown;
  if (locNew)
  {
    aData.GetWarningTexts(locHeader, locBody);
    std::string locText = locSlotTexts(aData, locNew);
    const std::string locBodyText = ToUtf8(locBody);
    if (!locBodyText.empty())
      locText += "\n" + locBodyText;
    aBox(locText.c_str(), ToUtf8(locHeader).c_str(), UI_BOX_OK | UI_BOX_WARNING);
  }
  // The mask of this run replaces the old one instead of being merged with it. A warning that has
  // disappeared is thereby forgotten and is shown again if it returns. Without the key nothing is
  // remembered, and the warnings come up at the next start too.
  if (locOpened && (!locKey.WriteDword(locVersionValue, CHECK_VERSION) || !locKey.WriteDword(locMaskValue, locWarnings)))
    KC_ERROR("the hardware warnings shown could not be remembered in %s", KEY);
  return true;
}
