// The mask edit tool driven as the view drives it: strokes from pointer
// events, the overlay piece of the tile under the stroke, saving into the
// content-creation folder with the source untouched, and saves that fail.
#include "maskedittool.h"

#include "../../groundmaps/groundmaps_fixture.h"
#include "guidispatcher.h"
#include "zavedfacade.h"

namespace
{
  struct Callback : MaskEditCallback
  {
    void OnMaskSaved(const char* aPath) override { mySaved.push_back(aPath); }
    void OnMaskNotSaved() override { ++myNotSaved; }
    std::vector<std::string> mySaved;
    int myNotSaved = 0;
  };

  // Answers every message box with OK and keeps its text.
  struct Answerer : ZavedEventSubscriber
  {
    // Events of other kinds are passed over with true. For a message box, the result is put on the
    // dispatcher before returning, so the code that raised the box can carry on without a user.
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      if (anEvent != ZE_SHOW_MESSAGE_BOX)
        return true;
      GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher();
      myTexts.push_back(d->GetMessageBoxText());
      d->SetMessageBoxResult(GuiDispatcher::MESSAGE_BOX_OK);
      return true;
    }
    std::vector<std::string> myTexts;
  };

  // The view's (x, y) lands on the ground at (1536 x, 0, 1536 y).
  bool FlatPicker(const KC_Vector2f& aPosition, KC_Vector3f& anOut)
  {
    anOut = KC_Vector3f(aPosition.x * 1536.0f, 0.0f, aPosition.y * 1536.0f);
    return true;
  }

  struct MaskToolTest : ::testing::Test
  {
    void SetUp() override
    {
      ASSERT_TRUE(f.Start("", ""));
      ZavedFacade::GetInstance()->Subscribe(ZE_SHOW_MESSAGE_BOX, &myAnswers);
      // The picker is static, shared by all mask paint tools, so TearDown has to reset it.
      MaskPaintTool::SetGroundPicker(&FlatPicker);
      f.Filled("masks/layer0.tga", 8, 1024, 0);
      // The bytes are taken before any tool opens the file, so a later comparison shows whether
      // editing or saving touched the source.
      mySource = GroundMapsFixture::ReadFile(f.Path("masks/layer0.tga"));
    }
    void TearDown() override
    {
      MaskPaintTool::SetGroundPicker(nullptr);
      // Members are destroyed in reverse order, so myAnswers goes before f. It must be off the
      // facade's list by then, or a late message box would reach a dead subscriber.
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myAnswers);
    }
    // Button down and up at the same point with no move between them, so the stroke is a single
    // dab of the brush.
    void Stroke(MaskEditTool& aTool, float anX, float aY)
    {
      aTool.OnLeftButtonDown(KC_Vector2f(anX, aY), false, false, false);
      aTool.OnLeftButtonUp(KC_Vector2f(anX, aY), false, false, false);
    }
    // The content-creation folder made unwritable (a file in its place), or back.
    void BlockContentFolder(bool aBlockFlag)
    {
      // The path may hold a folder or the plain file of an earlier call, and either has to go
      // before the other can take its place. Masks already saved there are lost too.
      std::filesystem::remove_all(f.Path("temp/content"));
      if (aBlockFlag)
        std::ofstream(f.Path("temp/content")) << "not a folder";
      else
        std::filesystem::create_directories(f.Path("temp/content"));
    }

    GroundMapsFixture f;
    Answerer myAnswers;
    Callback myCallback;
    std::string mySource;
  };
}

TEST_F(MaskToolTest, AStrokeAtTheOriginPaintsTheFarCornerOfTileZeroAndSavesANewFile)
{
  MaskEditTool locTool(nullptr, nullptr, nullptr);
  locTool.SetMaskToEdit(f.Path("masks/layer0.tga").c_str(), nullptr, 0, &myCallback);
  ASSERT_TRUE(locTool.GetImage());
  locTool.OnMouseMove(KC_Vector2f(0.5f, 0.5f), false, false, false);
  EXPECT_FALSE(locTool.IsModified()) << "moving without the button changes only the outline";
  Stroke(locTool, 0.0f, 0.0f);
  const KC_Image* locMask = locTool.GetImage();
  // Columns run against world x, so x = 0 lies on column 1023. Column 1013 is 10 pixels away and
  // just inside the brush, while 1012 is 11 away and outside.
  EXPECT_EQ(locMask->GetPixelByte(1023, 0), 255);
  EXPECT_EQ(locMask->GetPixelByte(1013, 0), 255);  // radius 10
  EXPECT_EQ(locMask->GetPixelByte(1012, 0), 0);
  EXPECT_EQ(locMask->GetPixelByte(0, 0), 0);
  EXPECT_TRUE(locTool.IsModified());

  locTool.UpdateSplits();
  const KC_Image* locPiece = locTool.GetOverlayTiles().GetPiece(0, 0);
  ASSERT_TRUE(locPiece);
  // The 1024 pixels are split over 8 tiles of 128. Piece column 127 is mask column 1023 - 127 =
  // 896, far outside the brush. The neighbouring piece was never painted and stays null.
  EXPECT_EQ(locPiece->GetWidth(), 128u);
  EXPECT_EQ(locPiece->GetPixel(0, 0)[0], 255) << "mask pixel (1023, 0) mirrored into tile orientation";
  EXPECT_EQ(locPiece->GetPixel(127, 0)[0], 0);
  EXPECT_EQ(locTool.GetOverlayTiles().GetPiece(0, 1), nullptr);

  ASSERT_TRUE(locTool.Save());
  ASSERT_EQ(myCallback.mySaved.size(), 1u);
  EXPECT_EQ(myCallback.mySaved[0], "temp/content/layer0.tga");
  GroundImage locSaved(KC_Image::Load(f.Path("temp/content/layer0.tga").c_str()));
  ASSERT_TRUE(locSaved);
  EXPECT_EQ(locSaved->GetPixelByte(1023, 0), 255);
  EXPECT_EQ(GroundMapsFixture::ReadFile(f.Path("masks/layer0.tga")), mySource) << "the source stays as it was";
  EXPECT_FALSE(locTool.IsModified());
}

TEST_F(MaskToolTest, AFailedSaveIsReportedNotSavedAndKeepsTheStrokes)
{
  MaskEditTool locTool(nullptr, nullptr, nullptr);
  locTool.SetMaskToEdit(f.Path("masks/layer0.tga").c_str(), nullptr, 0, &myCallback);
  Stroke(locTool, 0.25f, 0.25f);
  BlockContentFolder(true);
  // Cleared after the stroke, so the problem checked below must come from the save.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(locTool.Save());
  EXPECT_TRUE(myCallback.mySaved.empty());
  EXPECT_EQ(myCallback.myNotSaved, 1);
  EXPECT_TRUE(f.myDriver.HasProblem(51, 85));
  EXPECT_TRUE(locTool.IsModified());

  // Closing asks (event 45, answered Yes); the save fails again, so the mask
  // stays open; with the folder back the same close saves it.
  EXPECT_FALSE(locTool.Close());
  ASSERT_FALSE(myAnswers.myTexts.empty());
  EXPECT_EQ(myAnswers.myTexts.back(), "Mask has been edited, save changes?");
  ASSERT_TRUE(locTool.GetImage());
  BlockContentFolder(false);
  EXPECT_TRUE(locTool.Close());
  EXPECT_EQ(locTool.GetImage(), nullptr);
  // Save ran once directly and once in each Close, but the callback hears of a saved mask just for
  // the attempt that wrote the file.
  ASSERT_EQ(myCallback.mySaved.size(), 1u);
  GroundImage locSaved(KC_Image::Load(f.Path("temp/content/layer0.tga").c_str()));
  ASSERT_TRUE(locSaved);
  // The picker turns 0.25 into 384 units. At 1536 / 1024 = 1.5 units a pixel that is pixel 256,
  // which mirrored in x gives column 767 and leaves row 256 as it is.
  EXPECT_EQ(locSaved->GetPixelByte(1024 - 256 - 1, 256), 255);
}

TEST_F(MaskToolTest, SelectingInLowEndModeWarnsAndAMissingFileOpensNothing)
{
  MaskEditTool locTool(nullptr, nullptr, nullptr);
  locTool.ToolSelected();
  ASSERT_EQ(myAnswers.myTexts.size(), 1u);
  EXPECT_NE(myAnswers.myTexts[0].find("does not work in low end mode"), std::string::npos);
  locTool.SetMaskToEdit(f.Path("masks/none.tga").c_str(), nullptr, 0, &myCallback);
  EXPECT_EQ(locTool.GetImage(), nullptr);
  EXPECT_EQ(myCallback.myNotSaved, 1);
  // Closing an unchanged mask never asks.
  locTool.SetMaskToEdit(f.Path("masks/layer0.tga").c_str(), nullptr, 0, &myCallback);
  EXPECT_TRUE(locTool.Close());
  EXPECT_EQ(myAnswers.myTexts.size(), 1u);
  // One report came from the missing file and one from opening and closing without a save, so the
  // callback learns the outcome even when there was nothing to write.
  EXPECT_EQ(myCallback.myNotSaved, 2);
  locTool.ToolDeselected();
}
