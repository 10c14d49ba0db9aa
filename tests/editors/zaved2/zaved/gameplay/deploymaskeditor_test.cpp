// Painting deployment masks: world positions to mask pixels, the brushes'
// smallest stamps, the 50-stroke undo history, Ctrl+Z once a press, and the
// overview writing the mask it leaves ("painted1.tga", read by Pillow).
#include "deploymaskeditor.h"

#include "cdlggameplaymap.h"
#include "deploymaskbrush.h"
#include "kc_image.h"
#include "zavedconfig.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
  int locPainted(const KC_Image& anImage)
  {
    int n = 0;
    for (unsigned y = 0; y < anImage.GetHeight(); ++y)
      for (unsigned x = 0; x < anImage.GetWidth(); ++x)
        n += anImage.GetPixel(x, y)[0] != 0;
    return n;
  }

  std::unique_ptr<KC_Image> locEmptyMask()
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 256, 256));
    locImage->Fill(0);
    return locImage;
  }
}

TEST(DeployMaskEditor, WorldPositionsMapToMirroredColumns)
{
  struct Case
  {
    float myX, myZ;
    int myColumn, myRow;
  };
  const Case locCases[] = {
    {0, 0, 255, 0},       // the map's corner: the last column
    {1536, 1536, 0, 255},
    {768, 768, 128, 128}, // 127.5 rounds away from zero
    {6, 0, 254, 0},       // one pixel is 6 world units
  };
  for (const Case& c : locCases)
  {
    int locColumn = -1, locRow = -1;
    DeployMaskEditor::WorldToPixel(c.myX, c.myZ, 256, 256, locColumn, locRow);
    EXPECT_EQ(locColumn, c.myColumn) << c.myX << "," << c.myZ;
    EXPECT_EQ(locRow, c.myRow) << c.myX << "," << c.myZ;
  }
}

TEST(DeployMaskEditor, SmallestBrushesPaintOnePixelAndUndoKeepsFifty)
{
  std::unique_ptr<KC_Image> locMask = locEmptyMask();
  DeployMaskEditor locEditor;
  ASSERT_TRUE(locEditor.SetImage(locMask.get()));
  EXPECT_FALSE(locEditor.SetImage(locMask.get())); // one image at a time

  // Size 1 of the floater: radius 0 and half size 0.
  for (DeployMaskBrush* locBrush : {static_cast<DeployMaskBrush*>(new RoundBrush(0)), static_cast<DeployMaskBrush*>(new SquareBrush(0))})
  {
    locMask->Fill(0);
    locEditor.SetBrush(locBrush);
    locEditor.BeginStroke(768, 768, false);
    locEditor.EndStroke(false);
    EXPECT_EQ(locPainted(*locMask), 1);
    EXPECT_NE(locMask->GetPixel(128, 128)[0], 0);
  }
  // Hovering previews in the overlay and leaves the mask alone.
  locEditor.Stroke(0, 0);
  EXPECT_TRUE(locEditor.IsPreviewShown());
  EXPECT_EQ(locPainted(*locEditor.GetOverlay()), 1);
  EXPECT_EQ(locPainted(*locMask), 1);

  // 51 strokes, each one pixel further: 50 snapshots kept.
  locMask->Fill(0);
  locEditor.SetBrush(new RoundBrush(0));
  while (locEditor.Undo())
    ;
  for (int i = 0; i < 51; ++i)
  {
    locEditor.BeginStroke(1536.0f - 6.0f * float(i), 0, false);
    locEditor.EndStroke(false);
  }
  EXPECT_EQ(locPainted(*locMask), 51);
  EXPECT_EQ(locEditor.GetUndoCount(), 50);
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(locEditor.Undo());
  EXPECT_FALSE(locEditor.Undo());
  // Back to the state before the second stroke: the first one's pixel.
  EXPECT_EQ(locPainted(*locMask), 1);
  EXPECT_NE(locMask->GetPixel(0, 0)[0], 0);
  locEditor.ReleaseImage();
}

namespace
{
  class DeployMaskOverviewTest : public GameplayMapTest
  {
  protected:
    bool PatchMore() override
    {
      return ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                      "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag TRUE\n"
                                      "\tFILE myStartingDeploymentAreaMaskTeam1\n\tFILE myStartingDeploymentAreaMaskTeam2\n");
    }
  };
}

TEST_F(DeployMaskOverviewTest, CtrlZUndoesOncePerPressAndSwitchingWritesTheMask)
{
  CDlgGameplayMap locMap;
  locMap.SetDeployMaskBrush(new RoundBrush(0));
  locMap.SetMaskEditMode(true);
  ASSERT_TRUE(locMap.IsMaskEditMode());
  ASSERT_NE(locMap.GetMaskEditor().GetImage(), nullptr);
  EXPECT_EQ(std::string(locMap.GetMaskFileName()), "painted1.tga");
  DeployMaskEditor& e = locMap.GetMaskEditor();
  for (float x : {0.0f, 6.0f, 12.0f})
  {
    e.BeginStroke(x, 0, false);
    e.EndStroke(false);
  }
  EXPECT_EQ(locPainted(*e.GetImage()), 3);
  // Held down over three paints: one undo; released and pressed again: another.
  locMap.PollUndoKey(true, true);
  locMap.PollUndoKey(true, true);
  locMap.PollUndoKey(true, true);
  EXPECT_EQ(locPainted(*e.GetImage()), 2);
  locMap.PollUndoKey(false, true);
  locMap.PollUndoKey(true, true);
  EXPECT_EQ(locPainted(*e.GetImage()), 1);
  // Z alone does nothing.
  locMap.PollUndoKey(false, false);
  locMap.PollUndoKey(true, false);
  EXPECT_EQ(locPainted(*e.GetImage()), 1);

  // Switching to team 2 writes team 1's mask and names it in the metadata.
  locMap.SelectMask(1);
  EXPECT_EQ(std::string(locMap.GetMaskFileName()), "painted2.tga");
  const std::string locPath = std::string(ZavedConfig::GetInstance()->GetTempContentCreationDir()) + "/painted1.tga";
  EXPECT_EQ(Value(World()->GetMetadataVelm(), "myStartingDeploymentAreaMaskTeam1"), locPath);
  std::ofstream("check.py") << "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                               "print(im.size, sum(1 for p in im.convert('RGBA').getdata() if p[0] > 0), "
                               "im.convert('RGBA').getpixel((255, 0))[0])\n";
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 check.py '" + locPath + "' 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  EXPECT_EQ(locOut, "(256, 256) 1 255\n");
  // Leaving the mode writes the second one, painted or not.
  locMap.SetMaskEditMode(false);
  EXPECT_NE(Value(World()->GetMetadataVelm(), "myStartingDeploymentAreaMaskTeam2").find("painted2.tga"),
            std::string::npos);
}
