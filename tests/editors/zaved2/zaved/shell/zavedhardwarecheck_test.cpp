// The start-up's judgement of the hardware tests on the editor's own texts
// document: errors in one box at every start (OK stops, Cancel goes on, the
// machine's key untouched), warnings once per machine through the local
// machine's key (never made here), shown again for a new warning or another
// check version; every message key of the tests has its text.
#include "zavedhardwarecheck.h"

#include "edc_registry.h"
#include "os_registrystore.h"
#include "sy3d_hardwaretests.h"
#include "ui_dialogs.h"
#include "zav_testutil.h"
#include "../zaved_programpath.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  struct Shown
  {
    std::string myText;
    std::string myCaption;
    int myStyle;
  };

  // The editor's own copy, made by the build beside the program.
  std::string locOwnErrorsDocument()
  {
    return (std::filesystem::path(ZAV_ZAVED_PATH).parent_path() / "errors.zek").string();
  }

  class ZavedHardwareCheckTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      OS_RegistryStore::SetFolder(myDir.Path().c_str());
      myData.myErrors = Zek::Create(locOwnErrorsDocument().c_str(), false);
      ASSERT_NE(nullptr, myData.myErrors) << locOwnErrorsDocument();
    }
    void TearDown() override { OS_RegistryStore::SetFolder(nullptr); }

    void SetSlot(int aSlot, int aResult, int aMessage)
    {
      myData.myTests[aSlot].myResult = aResult;
      myData.myTests[aSlot].myMessage = aMessage;
    }
    // Judges with every box answered anAnswer; the boxes shown go to myShown.
    bool Judge(int anAnswer = UI_ANSWER_OK)
    {
      return ZavedHardwareCheck::Judge(myData, [&](const char* aText, const char* aCaption, int aStyle) {
        myShown.push_back({aText, aCaption, aStyle});
        return anAnswer;
      });
    }
    static void MakeKey(uint32_t aVersionType, uint32_t aVersion, uint32_t aMaskType, uint32_t aMask)
    {
      ASSERT_TRUE(OS_RegistryStore::CreateKey(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY));
      ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY,
                                             "HardwareCheckVersion", aVersionType, &aVersion, 4));
      ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY, "HardwareChecks",
                                             aMaskType, &aMask, 4));
    }
    // A DWORD of the key; -1 when missing or of another type.
    static int64_t Stored(const char* aName)
    {
      OS_RegistryValue locValue;
      if (!OS_RegistryStore::GetValue(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY, aName, locValue) ||
          locValue.myType != OS_REGISTRY_DWORD || locValue.myData.size() != 4)
        return -1;
      uint32_t locMask = 0;
      memcpy(&locMask, locValue.myData.data(), 4);
      return locMask;
    }

    ZavTempDir myDir;
    SY3D_HardwareTestData myData;
    std::vector<Shown> myShown;
  };

  const char* const locRamRequired = "The machine has too little memory: at least 128 MB are required.";
  const char* const locGfxMemory = "The graphics adapter has too little memory: at least 32 MB are required.";
  const char* const locRamDesired = "The machine has little memory: 128 MB or more are recommended.";
  const char* const locAgp = "AGP is turned off: drawing will be slow.";
  const char* const locErrorBody =
    "The program may not run on this machine. Press OK to quit or Cancel to start anyway.";
  const char* const locWarningBody =
    "The program runs, but this machine falls short of what it needs for some parts.";
}

// Every key has a text, the same the document's independent reader finds.
TEST_F(ZavedHardwareCheckTest, EveryMessageKeyOfTheTestsHasItsText)
{
  const std::string locDocument = locOwnErrorsDocument();
  const std::string locReader = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/velm/zek_reader.py";
  int locStatus = -1;
  const std::string locDump =
    ZavRunCommand("/usr/bin/python3 '" + locReader + "' dump '" + locDocument + "' '" +
                    locDocument.substr(0, locDocument.size() - 4) + ".hash'",
                  &locStatus);
  ASSERT_EQ(0, locStatus) << locDump;
  for (int m = 1; m < SY3D_HardwareTestData::NUM_MESSAGES; ++m)
  {
    const std::string locKey = SY3D_HardwareTestData::GetMessageKey(m);
    SetSlot(0, SY3D_HardwareTestData::RESULT_ERROR, m);
    KC_Str<KC_LocChar, 0> locText;
    EXPECT_TRUE(myData.GetMessageText(0, locText)) << locKey;
    const std::string locUtf8 = ZavedHardwareCheck::ToUtf8(locText);
    EXPECT_FALSE(locUtf8.empty()) << locKey;
    EXPECT_NE(std::string::npos, locDump.find("\tmyErrors." + locKey + "\t" + locUtf8 + "\n")) << locKey << locDump;
  }
  KC_Str<KC_LocChar, 0> locHeader, locBody;
  myData.GetErrorTexts(locHeader, locBody);
  EXPECT_EQ("Hardware error", ZavedHardwareCheck::ToUtf8(locHeader));
  myData.GetWarningTexts(locHeader, locBody);
  EXPECT_EQ("Hardware warning", ZavedHardwareCheck::ToUtf8(locHeader));
  EXPECT_EQ(locWarningBody, ZavedHardwareCheck::ToUtf8(locBody));
}

TEST_F(ZavedHardwareCheckTest, ErrorsShowAtEveryStartAndOkStopsWithTheKeyUntouched)
{
  MakeKey(OS_REGISTRY_DWORD, 8, OS_REGISTRY_DWORD, 0);
  SetSlot(SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_ERROR,
          SY3D_HardwareTestData::MSG_MORE_RAM_REQUIRED);
  SetSlot(SY3D_HardwareTestData::TEST_AGP, SY3D_HardwareTestData::RESULT_WARNING,
          SY3D_HardwareTestData::MSG_AGP_DISABLED);
  SetSlot(SY3D_HardwareTestData::TEST_DISPLAY_MEMORY, SY3D_HardwareTestData::RESULT_ERROR,
          SY3D_HardwareTestData::MSG_NOT_ENOUGH_GFX_MEMORY);
  for (int locAnswer : {UI_ANSWER_OK, UI_ANSWER_CANCEL, UI_ANSWER_CANCEL})
  {
    myShown.clear();
    EXPECT_EQ(locAnswer != UI_ANSWER_OK, Judge(locAnswer));
    ASSERT_EQ(1u, myShown.size());
    // The slots in order, each with its line feed, then the body after one more.
    EXPECT_EQ(std::string(locRamRequired) + "\n" + locGfxMemory + "\n\n" + locErrorBody, myShown[0].myText);
    EXPECT_EQ("Hardware error", myShown[0].myCaption);
    EXPECT_EQ(UI_BOX_OK_CANCEL | UI_BOX_ERROR, myShown[0].myStyle);
    // The warning beside the errors is neither shown nor remembered.
    EXPECT_EQ(0, Stored("HardwareChecks"));
  }
}

TEST_F(ZavedHardwareCheckTest, WarningsShowOncePerMachineAndAgainForANewOne)
{
  SetSlot(SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_WARNING,
          SY3D_HardwareTestData::MSG_MORE_RAM_DESIRED);
  SetSlot(SY3D_HardwareTestData::TEST_WINDOWS, SY3D_HardwareTestData::RESULT_PASSED, 0);

  // Without the key: every start shows them and nothing is made.
  for (int i = 0; i < 2; ++i)
  {
    myShown.clear();
    EXPECT_TRUE(Judge());
    ASSERT_EQ(1u, myShown.size());
    EXPECT_EQ(std::string(locRamDesired) + "\n\n" + locWarningBody, myShown[0].myText);
    EXPECT_EQ("Hardware warning", myShown[0].myCaption);
    EXPECT_EQ(UI_BOX_OK | UI_BOX_WARNING, myShown[0].myStyle);
  }
  EXPECT_FALSE(OS_RegistryStore::KeyExists(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY));

  // With the key (empty): once, then remembered as version 8 and the mask.
  ASSERT_TRUE(OS_RegistryStore::CreateKey(OS_REGISTRY_LOCAL_MACHINE, ZavedHardwareCheck::KEY));
  myShown.clear();
  EXPECT_TRUE(Judge());
  EXPECT_EQ(1u, myShown.size());
  EXPECT_EQ(8, Stored("HardwareCheckVersion"));
  EXPECT_EQ(2, Stored("HardwareChecks"));
  myShown.clear();
  EXPECT_TRUE(Judge());
  EXPECT_EQ(0u, myShown.size());

  // A new warning: only its text, and the whole mask remembered.
  SetSlot(SY3D_HardwareTestData::TEST_AGP, SY3D_HardwareTestData::RESULT_WARNING,
          SY3D_HardwareTestData::MSG_AGP_DISABLED);
  myShown.clear();
  EXPECT_TRUE(Judge());
  ASSERT_EQ(1u, myShown.size());
  EXPECT_EQ(std::string(locAgp) + "\n\n" + locWarningBody, myShown[0].myText);
  EXPECT_EQ(2 | 32, Stored("HardwareChecks"));

  // A warning gone is forgotten: it shows again when it comes back.
  SetSlot(SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_PASSED, 0);
  myShown.clear();
  EXPECT_TRUE(Judge());
  EXPECT_EQ(0u, myShown.size());
  EXPECT_EQ(32, Stored("HardwareChecks"));
}

TEST_F(ZavedHardwareCheckTest, AStoredMaskCountsOnlyUnderVersionEightAsDwords)
{
  SetSlot(SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_WARNING,
          SY3D_HardwareTestData::MSG_MORE_RAM_DESIRED);
  struct Row
  {
    uint32_t myVersionType, myVersion, myMaskType, myMask;
    bool myShownFlag;
  };
  const Row locRows[] = {
    {OS_REGISTRY_DWORD, 8, OS_REGISTRY_DWORD, 2, false},
    {OS_REGISTRY_DWORD, 8, OS_REGISTRY_DWORD, 0xFF, false},
    {OS_REGISTRY_DWORD, 7, OS_REGISTRY_DWORD, 2, true},
    {OS_REGISTRY_DWORD, 0, OS_REGISTRY_DWORD, 2, true},
    {OS_REGISTRY_BINARY, 8, OS_REGISTRY_DWORD, 2, true},
    {OS_REGISTRY_DWORD, 8, OS_REGISTRY_BINARY, 2, true},
  };
  for (const Row& r : locRows)
  {
    MakeKey(r.myVersionType, r.myVersion, r.myMaskType, r.myMask);
    myShown.clear();
    EXPECT_TRUE(Judge());
    EXPECT_EQ(r.myShownFlag ? 1u : 0u, myShown.size()) << r.myVersion << " " << r.myMask;
    // Written back as DWORDs whatever was there.
    EXPECT_EQ(8, Stored("HardwareCheckVersion"));
    EXPECT_EQ(2, Stored("HardwareChecks"));
  }
}

TEST(ZavedHardwareCheck, WideTextsBecomeUtf8)
{
  const KC_LocChar locText[] = {u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, u'z', 0};
  EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz", ZavedHardwareCheck::ToUtf8(locText));
  EXPECT_EQ("", ZavedHardwareCheck::ToUtf8(nullptr));
}
