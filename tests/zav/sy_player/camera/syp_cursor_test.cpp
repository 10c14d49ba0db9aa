// The client's cursor on the front end's test renderer with a bare GUI
// drawer: its images from a cursor file written as Velm (numbered animations,
// the Standard fallback), the shape that lasts one frame, software movement
// stopping at the view's edges, the pulse that leaves white alone, the
// prefab it queues on the drawer, and the bounded event queue.
#include "syp_cursor.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "kr_testrender.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "os_systemmouse.h"
#include "syco_controlleroptions.h"
#include "syco_testsupport.h"
#include "syp_zavcamera.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
  // Both documents MakeCursor writes include these types. A member given a default may be left out
  // of an instance: a colour with only R, G and B keeps alpha 255, and an instance without
  // myAnimationTime has 0.
  const char* const locTypes = R"(CLASS Color
{
NUMBER myA 255
NUMBER myR 0
NUMBER myG 0
NUMBER myB 0
}
CLASS OverrideCursor
{
TEXT myFilename
}
SCRIPTCLASS OverrideList
{
OverrideCursor
}
CLASS MouseCursor
{
TEXT myFilename
TEXT myType
DECIMAL myAnimationTime 0
OverrideList myOverrides
}
SCRIPTCLASS CursorList
{
MouseCursor
}
CLASS CursorData
{
TEXT myHardwareMouseCursors
TEXT myToolTipPrefab
TEXT myToolTipFont
TEXT myStandard
TEXT myExplicit
TEXT myAttack
TEXT myAttackOutOfRange
TEXT myRepair
TEXT myEnter
TEXT myLZ
TEXT myFollow
TEXT mySupportWeapon
TEXT myCamLeft
TEXT myCamRight
TEXT myCamForward
TEXT myCamBackward
TEXT myCamRotateLeft
TEXT myCamRotateRight
TEXT myCamRotateUp
TEXT myCamRotateDown
TEXT myWait
Color myStandardColor
Color myAttackColor
Color myAttackOutOfRangeColor
Color myRepairColor
Color myEnterColor
Color myLZColor
Color myFollowColor
Color myMeldColor
}
)";

  // Each name is used twice: SetUp registers a prefab under the hash of "p_" plus the name, and
  // MakeCursor writes that same text as the member's value. A new prefab member of CursorData
  // needs its name here to get both halves.
  const char* const locPrefabMembers[] = {"myStandard", "myExplicit", "myAttack", "myAttackOutOfRange", "myRepair",
                                          "myEnter", "myLZ", "myFollow", "mySupportWeapon", "myCamLeft", "myCamRight",
                                          "myCamForward", "myCamBackward", "myCamRotateLeft", "myCamRotateRight",
                                          "myCamRotateUp", "myCamRotateDown", "myWait"};

  class CursorTest : public testing::Test
  {
  protected:
    // The working directory moves to the temporary folder first, because the skin and the cursor
    // files name their images without a path. The render environment is up before the drawer is
    // created and given its skin.
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      myEnvironment = std::make_unique<KR_TestEnvironment>();
      KR_TestInstallSurfaceHooks();
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      ASSERT_TRUE(myDrawer->SetUp());
      WriteImage("skin.tga", 0xFFFFFFFFu, 64);
      ASSERT_TRUE(myDrawer->SetSkinTexture("skin.tga"));
      // Prefab i is named after the cursor member that uses it.
      ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash("tooltip"), 0, 0, 8, 8, 1, 1, 7, 7));
      // The hashed text must match the member value in MakeCursor letter for letter, or the cursor
      // would name a prefab the drawer does not hold.
      for (const char* locMember : locPrefabMembers)
        ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash(("p_" + std::string(locMember)).c_str()), 0, 0, 8, 8, 1, 1, 7, 7));
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("cursor.velmtype"), locTypes));
      // The input arrays start cleared, so a test sets just the entries it needs. With sensitivity
      // 1 an analog value is also the distance moved: 0.4 moves the cursor by 0.4 of the view.
      memset(myOptions.myAnalogValues, 0, sizeof(myOptions.myAnalogValues));
      memset(myOptions.myDownFlags, 0, sizeof(myOptions.myDownFlags));
      memset(myOptions.myPressedFlags, 0, sizeof(myOptions.myPressedFlags));
      myOptions.myMouseSensitivityFactor = 1.0f;
    }
    // Taken down in reverse of the set-up: the cursor goes before the data it was made from and
    // before the drawer it queues on. Hardware mode is static, so it is switched off here, or the
    // next test would build its cursor in the wrong mode.
    void TearDown() override
    {
      myCursor.reset();
      delete myCursorData;
      KG_GuiDrawer::Destroy();
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
      SYP_Cursor::SetHardwareMode(false);
      std::filesystem::current_path(myOldFolder);
    }
    // Writes a square image of one colour. A failed ASSERT in here leaves this helper and not the
    // calling test, which runs on with the failure recorded.
    void WriteImage(const std::string& aName, uint32_t aColor, int aSide = 4)
    {
      ASSERT_TRUE(KR_WriteTga(myDir.File(aName), aSide, aSide, 32, std::vector<uint32_t>(size_t(aSide * aSide), aColor)));
    }
    // The cursor file from instance texts, and the cursor data naming it with
    // the given colour records.
    bool MakeCursor(const std::map<std::string, std::string>& someInstances, const std::string& someColors = "")
    {
      // The map sorts the instances by name, so Attack is written ahead of Standard. The loader
      // therefore has to find Standard by its name and not by its place in the file.
      std::string locFile = "INCLUDE " + myDir.File("cursor.velmtype") + "\nCursorList MouseCursors\n{\n";
      for (const auto& locInstance : someInstances)
        locFile += "\tMouseCursor " + locInstance.first + "\n\t{\n" + locInstance.second + "\t}\n";
      locFile += "}\n";
      const std::string locFileZek = SycoMakeZek(myDir.Path(), "cursors", locFile);
      std::string locData = "INCLUDE " + myDir.File("cursor.velmtype") + "\nCursorData myCursorData\n{\n";
      locData += "\tmyHardwareMouseCursors " + locFileZek + "\n\tmyToolTipPrefab tooltip\n\tmyToolTipFont none\n";
      for (const char* locMember : locPrefabMembers)
        locData += std::string("\t") + locMember + " p_" + locMember + "\n";
      locData += someColors + "}\n";
      // Two documents are built: the cursor list, and the cursor data whose myHardwareMouseCursors
      // holds the path of the first. An empty path means that a document could not be made, and is
      // checked before either is used.
      const std::string locDataZek = SycoMakeZek(myDir.Path(), "cursordata", locData);
      if (locFileZek.empty() || locDataZek.empty())
        return false;
      // This overwrites the pointer, so a test that calls MakeCursor twice must first drop the
      // cursor and then delete the old document itself.
      myCursorData = Zek::Create(locDataZek.c_str(), false);
      if (!myCursorData)
        return false;
      // The cursor gets the address of myOptions, which is how values a test changes later reach
      // the next Update. A null result is a refused cursor file, such as one without Standard.
      myCursor.reset(SYP_Cursor::Create(&myOptions, myCursorData->GetMember("myCursorData")));
      return myCursor != nullptr;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    // Not owned through this pointer: TearDown releases it with KG_GuiDrawer::Destroy, so it must
    // not be deleted here.
    KG_GuiDrawer* myDrawer = nullptr;
    SYCO_ControllerOptions myOptions;
    // Owned, and deleted in TearDown. It stays null when no document was made, which delete
    // accepts.
    Zek* myCursorData = nullptr;
    std::unique_ptr<SYP_Cursor> myCursor;
  };
}

TEST_F(CursorTest, ANameEndingInFourZerosLoadsTheNumberedImagesUntilANumberIsMissing)
{
  // Images 0000 to 0003 exist, so the count has to stop at the gap and give 4. A loader that
  // looked past the gap would find 0005 and give 5.
  for (int i = 0; i < 4; ++i)
    WriteImage("std000" + std::to_string(i) + ".tga", 0xFF000000u | uint32_t(i));
  // 0004 is missing, 0005 is there but never reached.
  WriteImage("std0005.tga", 0xFF0000FFu);
  // Two near misses of the naming rule: one ends in four digits that are not all zero, the other
  // has the four zeros but a letter after them. Both must load as a single image.
  WriteImage("att0001.tga", 0xFF00FF00u);
  WriteImage("att0000x.tga", 0xFF00FF00u);
  // The shapes left without an instance are reported as errors while the cursor is built, and the
  // capture takes those reports.
  ZavDebugCapture locCapture;
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename std0000.tga\n\t\tmyType CENTER\n\t\tmyAnimationTime 0.5\n"},
                          {"Attack", "\t\tmyFilename att0001.tga\n"},
                          {"Follow", "\t\tmyFilename att0000x.tga\n"}}));
  EXPECT_EQ(myCursor->GetImageCount(SYP_Cursor::SHAPE_STANDARD), 4);
  // Centring comes from myType CENTER. Attack leaves myType out and so is not centred.
  EXPECT_TRUE(myCursor->IsCentred(SYP_Cursor::SHAPE_STANDARD));
  // Any other name is one image.
  EXPECT_EQ(myCursor->GetImageCount(SYP_Cursor::SHAPE_ATTACK), 1);
  EXPECT_FALSE(myCursor->IsCentred(SYP_Cursor::SHAPE_ATTACK));
  EXPECT_EQ(myCursor->GetImageCount(SYP_Cursor::SHAPE_FOLLOW), 1);
  // Minus one stands for no override list, and is also the answer for a shape number past the last
  // one. It differs from the count of a list that exists.
  EXPECT_EQ(myCursor->GetOverrideCount(SYP_Cursor::SHAPE_STANDARD), -1);
  EXPECT_EQ(myCursor->GetOverrideCount(SYP_Cursor::NUM_SHAPES), -1);
}

TEST_F(CursorTest, AMissingInstanceOrImageFallsBackToStandardAndTheFileNeedsStandard)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  WriteImage("o1.tga", 0xFF111111u);
  {
    ZavDebugCapture locCapture;
    // Attack fails in two ways at once: its own image is missing, and so is one of its two
    // override images. Repair has no instance at all.
    ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n\t\tmyType CENTER\n"},
                            {"Attack", "\t\tmyFilename missing.tga\n\t\tmyOverrides\n\t\t{\n\t\t\tOverrideCursor a\n"
                                       "\t\t\t{\n\t\t\t\tmyFilename o1.tga\n\t\t\t}\n\t\t\tOverrideCursor b\n\t\t\t{\n"
                                       "\t\t\t\tmyFilename gone.tga\n\t\t\t}\n\t\t}\n"}}));
    // Each problem must be reported exactly once, with its own text for a missing instance, a
    // missing image and a missing override.
    EXPECT_EQ(locCapture.CountErrors("Cursor instance Repair not found, using cursor Standard"), 1);
    EXPECT_EQ(locCapture.CountErrors("CODETEAM: Could not load image for cursor Attack, using cursor Standard"), 1);
    EXPECT_EQ(locCapture.CountErrors("Invalid override cursor file gone.tga"), 1);
  }
  KR_Texture* locStandard = myCursor->GetImage(SYP_Cursor::SHAPE_STANDARD, 0);
  ASSERT_EQ(myCursor->GetImageCount(SYP_Cursor::SHAPE_REPAIR), 1);
  // The pointers are compared, not the pixels: a fallback shape shares Standard's texture instead
  // of loading a second copy. It takes Standard's centring along with it, although nothing in the
  // file says CENTER for Repair.
  EXPECT_EQ(myCursor->GetImage(SYP_Cursor::SHAPE_REPAIR, 0), locStandard);
  EXPECT_TRUE(myCursor->IsCentred(SYP_Cursor::SHAPE_REPAIR));
  EXPECT_EQ(myCursor->GetImage(SYP_Cursor::SHAPE_ATTACK, 0), locStandard);
  // Of the overrides o1.tga and gone.tga only the first loads, so the list has one entry. Falling
  // back to Standard's image does not cost the shape its own overrides.
  EXPECT_EQ(myCursor->GetOverrideCount(SYP_Cursor::SHAPE_ATTACK), 1);
  myCursor.reset();
  delete myCursorData;
  myCursorData = nullptr;

  // Without Standard there is no cursor.
  ZavDebugCapture locCapture;
  // The image named here does exist, so the refusal can come only from the missing Standard
  // instance.
  EXPECT_FALSE(MakeCursor({{"Attack", "\t\tmyFilename standard.tga\n"}}));
  EXPECT_EQ(locCapture.CountErrors("Mouse cursor file must contain an instance named Standard"), 1);
}

TEST_F(CursorTest, TheShapeLastsOneFrameAndSoftwareMovementStopsAtTheEdges)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}}));
  // The last argument is the override index; -1 asks for the shape's normal image.
  myCursor->SetCursor(SYP_Cursor::SHAPE_ATTACK, true, -1);
  EXPECT_TRUE(myCursor->WasCursorSet());
  EXPECT_EQ(myCursor->GetShape(), int(SYP_Cursor::SHAPE_ATTACK));
  myCursor->Update();
  // A frame without SetCursor shows Standard.
  EXPECT_EQ(myCursor->GetShape(), int(SYP_Cursor::SHAPE_STANDARD));
  EXPECT_FALSE(myCursor->WasCursorSet());

  // The rows run in order on one cursor, so myX and myY are the position after all steps so far.
  // For example 0.4 plus 0.9 to the right would be 1.3 and stops at 1.0, and the later 0.25 to the
  // left counts from there and gives 0.75.
  struct Step
  {
    int myAction;
    float myAmount;
    float myX;
    float myY;
  };
  // Left and up move towards 0, right and down towards 1, each stopping there.
  const Step locSteps[] = {
    {SYCO_ControllerOptions::ACTION_CURSOR_RIGHT, 0.4f, 0.4f, 0.0f},
    {SYCO_ControllerOptions::ACTION_CURSOR_RIGHT, 0.9f, 1.0f, 0.0f},
    {SYCO_ControllerOptions::ACTION_CURSOR_DOWN, 0.3f, 1.0f, 0.3f},
    {SYCO_ControllerOptions::ACTION_CURSOR_DOWN, 2.0f, 1.0f, 1.0f},
    {SYCO_ControllerOptions::ACTION_CURSOR_LEFT, 0.25f, 0.75f, 1.0f},
    {SYCO_ControllerOptions::ACTION_CURSOR_UP, 0.5f, 0.75f, 0.5f},
    {SYCO_ControllerOptions::ACTION_CURSOR_LEFT, 3.0f, 0.0f, 0.5f},
    {SYCO_ControllerOptions::ACTION_CURSOR_UP, 3.0f, 0.0f, 0.0f},
  };
  for (const Step& locStep : locSteps)
  {
    // Cleared before each step, or the direction of the row before would still be pushing.
    memset(myOptions.myAnalogValues, 0, sizeof(myOptions.myAnalogValues));
    myOptions.myAnalogValues[locStep.myAction] = locStep.myAmount;
    myCursor->Update();
    EXPECT_FLOAT_EQ(myCursor->GetX(), locStep.myX) << locStep.myAction << " " << locStep.myAmount;
    EXPECT_FLOAT_EQ(myCursor->GetY(), locStep.myY) << locStep.myAction << " " << locStep.myAmount;
  }
  // The speed scales the movement.
  myOptions.myMouseSensitivityFactor = 0.5f;
  memset(myOptions.myAnalogValues, 0, sizeof(myOptions.myAnalogValues));
  // The last row left x at 0, so an amount of 0.5 at sensitivity 0.5 must give 0.25.
  myOptions.myAnalogValues[SYCO_ControllerOptions::ACTION_CURSOR_RIGHT] = 0.5f;
  myCursor->Update();
  EXPECT_FLOAT_EQ(myCursor->GetX(), 0.25f);

  // Buttons: down from the options, released the frame after.
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 1;
  // Down and pressed are separate flags in the options, so both are set. Button 1 of the options
  // arrives as index 1 of the cursor, with its neighbours 0 and 2 untouched.
  myOptions.myPressedFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 1;
  myCursor->Update();
  EXPECT_TRUE(myCursor->IsButtonDown(1));
  EXPECT_TRUE(myCursor->WasButtonPressed(1));
  EXPECT_FALSE(myCursor->IsButtonDown(0));
  EXPECT_FALSE(myCursor->IsButtonDown(2));
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 0;
  myOptions.myPressedFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 0;
  myCursor->Update();
  // The options are given no released flag: the cursor works the release out from the button being
  // down last frame and up in this one.
  EXPECT_TRUE(myCursor->WasButtonReleased(1));
  EXPECT_TRUE(myCursor->WasButtonDownBefore(1));
  // Disabled: nothing down, the position parked at (1, 1) and back on enabling.
  myCursor->SetPosition(0.3f, 0.6f);
  // Disabling puts the real position aside. Enabling brings it back at once, with no Update needed
  // in between, which the checks below rely on.
  myCursor->SetEnabled(false);
  myCursor->Update();
  EXPECT_FLOAT_EQ(myCursor->GetX(), 1.0f);
  myCursor->SetEnabled(true);
  EXPECT_FLOAT_EQ(myCursor->GetX(), 0.3f);
  EXPECT_FLOAT_EQ(myCursor->GetY(), 0.6f);
}

TEST_F(CursorTest, ThePulseDimsTintsBetweenSevenTenthsAndFullButNeverWhite)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  // Standard's colour leaves myA out and so gets alpha 255, which makes it full white. Attack's
  // 128, 200, 100 and 50 are 80, C8, 64 and 32 in hexadecimal, packed in the order A, R, G, B.
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}},
                         "\tmyStandardColor\n\t{\n\t\tmyR 255\n\t\tmyG 255\n\t\tmyB 255\n\t}\n"
                         "\tmyAttackColor\n\t{\n\t\tmyA 128\n\t\tmyR 200\n\t\tmyG 100\n\t\tmyB 50\n\t}\n"));
  EXPECT_EQ(myCursor->GetColor(SYP_Cursor::SHAPE_STANDARD), 0xFFFFFFFFu);
  EXPECT_EQ(myCursor->GetColor(SYP_Cursor::SHAPE_ATTACK), 0x80C86432u);
  // Shapes without a colour member are untinted.
  EXPECT_EQ(myCursor->GetColor(SYP_Cursor::SHAPE_CANCEL), 0xFFFFFFFFu);
  // Both start outside the possible range, so the first sample replaces them.
  float locLow = 2.0f, locHigh = -1.0f;
  for (int i = 0; i < 40; ++i)
  {
    // Standard is the shape drawn, yet Attack's pulsed colour is checked as well: there is one
    // brightness for the whole cursor, and Draw moves it on whichever shape is shown.
    myCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, true, -1);
    myCursor->Draw();
    EXPECT_EQ(myCursor->GetPulsedColor(SYP_Cursor::SHAPE_STANDARD), 0xFFFFFFFFu) << i;
    const float b = myCursor->GetBrightness();
    // It starts at one half and rises; once at full it stays in 0.7 to 1.
    if (i >= 10)
    {
      locLow = std::min(locLow, b);
      locHigh = std::max(locHigh, b);
    }
    // R, G and B scaled by the brightness and cut to whole numbers.
    const uint32_t locExpected = 0x80000000u | (uint32_t(200.0f * b) << 16) | (uint32_t(100.0f * b) << 8) |
                                 uint32_t(50.0f * b);
    EXPECT_EQ(myCursor->GetPulsedColor(SYP_Cursor::SHAPE_ATTACK), locExpected) << i;
  }
  // Both ends must really be reached within the sampled frames, so a pulse that stuck or turned
  // round early would fail here.
  EXPECT_NEAR(locLow, 0.7f, 1e-5f);
  EXPECT_FLOAT_EQ(locHigh, 1.0f);
}

TEST_F(CursorTest, SoftwareModeQueuesTheShapesPrefabInItsHotSpotRectangle)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}}));
  myCursor->SetPosition(0.5f, 0.5f);
  // The expected top left corner with the cursor at (0.5, 0.5). The rectangle is 0.025 wide and
  // 0.03325 high, and a shape's hot spot is at its top left, its bottom left (moved up a full
  // height), its top right (moved left a full width) or its middle (moved by half of each). Attack
  // is in the middle although no instance says CENTER, so in software mode the offset goes by the
  // shape.
  struct Case
  {
    int myShape;
    float myLeft;
    float myTop;
  };
  const Case locCases[] = {
    {SYP_Cursor::SHAPE_STANDARD, 0.5f, 0.5f},
    {SYP_Cursor::SHAPE_CAM_FORWARD, 0.5f, 0.5f},
    {SYP_Cursor::SHAPE_CAM_ROTATE_UP, 0.5f, 0.5f},
    {SYP_Cursor::SHAPE_CAM_LEFT, 0.5f, 0.5f - 0.03325f},
    {SYP_Cursor::SHAPE_CAM_BACKWARD, 0.5f, 0.5f - 0.03325f},
    {SYP_Cursor::SHAPE_CAM_ROTATE_LEFT, 0.5f, 0.5f - 0.03325f},
    {SYP_Cursor::SHAPE_CAM_ROTATE_DOWN, 0.5f, 0.5f - 0.03325f},
    {SYP_Cursor::SHAPE_CAM_RIGHT, 0.5f - 0.025f, 0.5f},
    {SYP_Cursor::SHAPE_CAM_ROTATE_RIGHT, 0.5f - 0.025f, 0.5f},
    {SYP_Cursor::SHAPE_ATTACK, 0.5f - 0.0125f, 0.5f - 0.016625f},
  };
  for (const Case& locCase : locCases)
  {
    // Emptied for each case, so that entry 0 of the queue belongs to the shape just drawn.
    myDrawer->DiscardQueued();
    myCursor->SetCursor(locCase.myShape, false, -1);
    myCursor->Draw();
    ASSERT_GE(myDrawer->GetQueue().Count(), 1) << locCase.myShape;
    const KG_CacheData& locCommand = myDrawer->GetQueue()[0];
    EXPECT_EQ(int(locCommand.myPrefabId), myCursor->GetPrefab(locCase.myShape)) << locCase.myShape;
    EXPECT_FLOAT_EQ(locCommand.myRect[0], locCase.myLeft) << locCase.myShape;
    EXPECT_FLOAT_EQ(locCommand.myRect[1], locCase.myTop) << locCase.myShape;
    EXPECT_FLOAT_EQ(locCommand.myRect[2], locCase.myLeft + 0.025f) << locCase.myShape;
  }
  // Hidden draws nothing.
  myDrawer->DiscardQueued();
  myCursor->SetCursor(SYP_Cursor::SHAPE_HIDDEN, false, -1);
  myCursor->Draw();
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);
}

TEST_F(CursorTest, TheEventQueueTakesOneMoreAtAThousandAndDropsTheNext)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}}));
  // The GUI's device record is the cursor's own.
  ASSERT_NE(myCursor->GetInfoTip(), nullptr);
  EXPECT_EQ(myCursor->GetInfoTip()->myDevice, myCursor.get());
  // The limit is tested before adding, and a queue of exactly 1000 still passes. So the 1001st
  // event is taken and the 1002nd dropped.
  for (int i = 0; i < 1000; ++i)
    myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, i, i, 0, 1);
  EXPECT_EQ(myCursor->GetQueuedEventCount(), 1000);
  myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, 1, 1, 0, 1);
  EXPECT_EQ(myCursor->GetQueuedEventCount(), 1001);
  myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, 1, 1, 0, 1);
  EXPECT_EQ(myCursor->GetQueuedEventCount(), 1001);
  // The update empties it; a disabled cursor takes none.
  myCursor->Update();
  EXPECT_EQ(myCursor->GetQueuedEventCount(), 0);
  myCursor->SetEnabled(false);
  myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, 1, 1, 0, 1);
  EXPECT_EQ(myCursor->GetQueuedEventCount(), 0);
}

namespace
{
  // The provider holds plain function pointers, which cannot carry state, so the swap setting
  // lives at file level where the test can change it.
  bool ourSwapped = false;
  bool locSwapped() { return ourSwapped; }
  bool locSpeed(int* aSpeed)
  {
    *aSpeed = 10;
    return true;
  }
  // Refuses each new speed, so the test leaves the mouse speed of the machine it runs on as it
  // was.
  bool locSetSpeed(int) { return false; }
}

TEST_F(CursorTest, HardwareModeTakesButtonEventsWithTheDesktopsSwapAndTheirPoint)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  // The mode has to be chosen before MakeCursor, as the cursor is built under it.
  SYP_Cursor::SetHardwareMode(true);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}}));
  const OS_SystemMouseProvider locProvider = {locSpeed, locSetSpeed, locSwapped};
  // The provider is registered by address and is a local, so it must be taken off again before the
  // test returns. The checks from here on are EXPECTs, which do not leave the function early.
  OS_SetSystemMouseProvider(&locProvider);
  const int w = KR_Render::GetInstance()->GetSettings().myWidth;
  const int h = KR_Render::GetInstance()->GetSettings().myHeight;
  // One event for each row. The expected value is the index of the button that must be down
  // afterwards; -1 equals neither index, so both buttons must stay up.
  struct Case
  {
    bool mySwapped;
    int myButton;
    int myDown;
    int myExpectedDown;  // -1: none
  };
  const Case locCases[] = {
    {false, 0, 1, 0},
    {true, 0, 1, 1},   // the desktop swaps, the options do not
    {true, 1, 1, 0},
    {false, 2, 1, -1}, // past the two buttons
    {false, 0, 0, -1}, // an up event marks nothing
  };
  for (const Case& c : locCases)
  {
    ourSwapped = c.mySwapped;
    // Two empty frames: the first lets the button of the row before go up, which counts as a
    // release, and the second clears that release too.
    myCursor->Update();
    myCursor->Update();
    myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, (w - 1) / 4, (h - 1) / 2, c.myButton, c.myDown);
    // Other event types are not read.
    myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON + 1, 1, 1, 1, 1);
    myCursor->Update();
    for (int b = 0; b < 2; ++b)
    {
      EXPECT_EQ(myCursor->IsButtonDown(unsigned(b)), b == c.myExpectedDown) << c.myButton << " " << b;
      EXPECT_EQ(myCursor->WasButtonPressed(unsigned(b)), b == c.myExpectedDown) << c.myButton << " " << b;
    }
  }
  // The last event's point in fractions of the view.
  EXPECT_NEAR(myCursor->GetX(), float((w - 1) / 4) / float(w - 1), 1e-6f);
  EXPECT_NEAR(myCursor->GetY(), float((h - 1) / 2) / float(h - 1), 1e-6f);
  // The button goes up the next frame: released.
  ourSwapped = false;
  myCursor->QueueMouseEvent(SYP_Cursor::EVENT_BUTTON, 0, 0, 0, 1);
  myCursor->Update();
  EXPECT_TRUE(myCursor->IsButtonDown(0));
  // No up event was queued. In this mode a button is down just for the frame that read its down
  // event.
  myCursor->Update();
  EXPECT_FALSE(myCursor->IsButtonDown(0));
  EXPECT_TRUE(myCursor->WasButtonReleased(0));
  OS_SetSystemMouseProvider(nullptr);
}

TEST_F(CursorTest, TheCamerasReadAndPlaceTheCursorThroughTheirHooks)
{
  WriteImage("standard.tga", 0xFFFFFFFFu);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename standard.tga\n"}}));
  // The hooks are static and shared by all cameras, so the old ones are kept and put back at the
  // end.
  const SYP_ZavCamera::Hooks locOld = SYP_ZavCamera::ourHooks;
  SYP_Cursor::ConnectCameras();
  myOptions.myAnalogValues[SYCO_ControllerOptions::ACTION_CURSOR_RIGHT] = 0.25f;
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 1;
  myCursor->Update();
  SYP_ZavCamera::CursorState s = {};
  // No cursor named: the process's cursor.
  ASSERT_TRUE(SYP_ZavCamera::ourHooks.myGetCursorState(nullptr, s));
  // The cursor started at 0, so the position and this frame's movement are both 0.25. Button 1 is
  // reported as the right one.
  EXPECT_FLOAT_EQ(s.myX, 0.25f);
  EXPECT_FLOAT_EQ(s.myDeltaX, 0.25f);
  EXPECT_FALSE(s.myLeftHeld);
  EXPECT_TRUE(s.myRightHeld);
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1] = 0;
  myOptions.myAnalogValues[SYCO_ControllerOptions::ACTION_CURSOR_RIGHT] = 0.0f;
  myCursor->Update();
  ASSERT_TRUE(SYP_ZavCamera::ourHooks.myGetCursorState(myCursor.get(), s));
  EXPECT_TRUE(s.myRightReleased);
  SYP_ZavCamera::ourHooks.mySetCursorPosition(myCursor.get(), 0.5f, 0.75f);
  EXPECT_FLOAT_EQ(myCursor->GetY(), 0.75f);
  // The same arguments as SetCursor: the shape must be set as if the cursor had been called
  // directly.
  SYP_ZavCamera::ourHooks.mySetCursorShape(myCursor.get(), SYP_Cursor::SHAPE_CAM_ROTATE_LEFT, true, -1);
  EXPECT_EQ(myCursor->GetShape(), int(SYP_Cursor::SHAPE_CAM_ROTATE_LEFT));
  SYP_ZavCamera::ourHooks = locOld;
}

TEST_F(CursorTest, HardwareAnimationsStepByTheirTimeOverTheImagesAndOverridesReplaceTheImage)
{
  // Four textures are needed for the stepping, which the checks tell apart by pointer.
  for (int i = 0; i < 4; ++i)
    WriteImage("std000" + std::to_string(i) + ".tga", 0xFF000000u | uint32_t(i + 1));
  WriteImage("alt.tga", 0xFF00FF00u);
  SYP_Cursor::SetHardwareMode(true);
  ASSERT_TRUE(MakeCursor({{"Standard", "\t\tmyFilename std0000.tga\n\t\tmyAnimationTime 0.4\n\t\tmyOverrides\n"
                                       "\t\t{\n\t\t\tOverrideCursor a\n\t\t\t{\n\t\t\t\tmyFilename alt.tga\n"
                                       "\t\t\t}\n\t\t}\n"}}));
  ASSERT_EQ(myCursor->GetImageCount(SYP_Cursor::SHAPE_STANDARD), 4);
  ASSERT_EQ(myCursor->GetOverrideCount(SYP_Cursor::SHAPE_STANDARD), 1);
  // A frame lasts 0.4 / 4 seconds of real time; the first update steps at once.
  struct Step
  {
    double myNow;
    int myFrame;
  };
  const Step locSteps[] = {{10.0, 1}, {10.05, 1}, {10.11, 2}, {10.22, 3}, {10.33, 0}, {10.38, 0}, {10.44, 1}};
  // The clock is shared by the whole process, so its value is kept and restored at the end.
  const double locOld = KI_Time::ourRealCurrentTime;
  for (const Step& s : locSteps)
  {
    KI_Time::ourRealCurrentTime = s.myNow;
    myCursor->Update();
    myCursor->Draw();
    EXPECT_EQ(myCursor->GetCurrentHardwareImage(), myCursor->GetImage(SYP_Cursor::SHAPE_STANDARD, s.myFrame))
      << s.myNow;
  }
  // An override index valid for the shape's list shows that image instead.
  myCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, 0);
  myCursor->Draw();
  EXPECT_NE(myCursor->GetCurrentHardwareImage(), myCursor->GetImage(SYP_Cursor::SHAPE_STANDARD, 1));
  EXPECT_NE(myCursor->GetCurrentHardwareImage(), nullptr);
  myCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, 5);
  myCursor->Draw();
  EXPECT_EQ(myCursor->GetCurrentHardwareImage(), myCursor->GetImage(SYP_Cursor::SHAPE_STANDARD, 1));
  KI_Time::ourRealCurrentTime = locOld;
}
