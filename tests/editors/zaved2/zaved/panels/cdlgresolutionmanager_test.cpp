// The resolution page and the overview's tile picture on the headless
// editor: the texture budget of a new map, raises up to the budget and the
// refusal past it, clicks on the tiles, and the picture checked pixel by
// pixel against an independent numpy rendering of the same heights.
#include "cdlgresolutionmanager.h"

#include "cdialoggroundtextureparent.h"
#include "cmapviewer.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "tilesfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class ResolutionPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(BuildSixtyFourTileWorld(myFixture));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      Facade()->SetOpenWorld(myWorld.get());
      myPage.GetViewer().SetClientSize(256, 256);
      myPage.GetViewer().myShowMessage = [this](const char* aText, const char*) { myMessages.push_back(aText); };
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    // A click at the centre of tile (x, y): screen column 7 - x, row y.
    static int CentreX(int x) { return (7 - x) * 32 + 16; }
    static int CentreY(int y) { return y * 32 + 16; }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgResolutionManager myPage;
    std::vector<std::string> myMessages;
  };
}

TEST_F(ResolutionPageTest, AnAllTenTwentyFourMapUsesEightyFourPercentAndFourRaisesFillTheBudget)
{
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(Facade()->GetTileMaxResolution(i % 8, i / 8), 1024);
  EXPECT_STREQ(myPage.GetBudgetText(), "DD");
  myPage.UpdateMemoryUsage();
  EXPECT_EQ(myPage.GetUsedBytes(), 201326592);
  EXPECT_STREQ(myPage.GetBar().GetText(), "84 %");
  EXPECT_STREQ(myPage.GetAllocatedText(), "196608 kb");
  EXPECT_STREQ(myPage.GetBudgetText(), "233472 kb");

  CResolutionMapViewer& locViewer = myPage.GetViewer();
  const int locTiles[5][2] = {{0, 0}, {7, 0}, {3, 4}, {0, 7}, {5, 5}};
  for (int i = 0; i < 4; ++i)
    locViewer.OnLeftButtonDown(CentreX(locTiles[i][0]), CentreY(locTiles[i][1]));
  EXPECT_TRUE(myMessages.empty());
  myPage.UpdateMemoryUsage();
  EXPECT_EQ(myPage.GetUsedBytes(), 239075328);
  EXPECT_EQ(myPage.GetBar().GetPos(), 32767);
  EXPECT_STREQ(myPage.GetBar().GetText(), "100 %");
  EXPECT_STREQ(myPage.GetAllocatedText(), "233472 kb");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Facade()->GetTileMaxResolution(locTiles[i][0], locTiles[i][1]), 2048) << i;

  // The fifth is refused and the tile keeps its size.
  locViewer.OnLeftButtonDown(CentreX(5), CentreY(5));
  EXPECT_EQ(myMessages, (std::vector<std::string>{CResolutionMapViewer::REFUSED_TEXT}));
  EXPECT_EQ(Facade()->GetTileMaxResolution(5, 5), 1024);
  myPage.UpdateMemoryUsage();
  EXPECT_EQ(myPage.GetUsedBytes(), 239075328);
  EXPECT_STREQ(myPage.GetBudgetText(), "233472 kb");
}

TEST_F(ResolutionPageTest, ClicksRaiseAndLowerWithinTheThreeSizes)
{
  CResolutionMapViewer& locViewer = myPage.GetViewer();
  struct Click
  {
    bool myLeft;
    int myBefore, myAfter;
  };
  // Tile (2, 6) in turn: left from 1024, left on 2048 (stays), right down
  // twice, right on 512 (stays), left from 512.
  const Click locClicks[] = {{true, 1024, 2048}, {true, 2048, 2048}, {false, 2048, 1024},
                             {false, 1024, 512}, {false, 512, 512},  {true, 512, 1024}};
  for (const Click& c : locClicks)
  {
    ASSERT_EQ(Facade()->GetTileMaxResolution(2, 6), c.myBefore);
    if (c.myLeft)
      locViewer.OnLeftButtonDown(CentreX(2), CentreY(6));
    else
      locViewer.OnRightButtonDown(CentreX(2), CentreY(6));
    EXPECT_EQ(Facade()->GetTileMaxResolution(2, 6), c.myAfter);
  }
  EXPECT_TRUE(myMessages.empty());
  // Hovering names the tile's size at the bottom centre of its cell;
  // leaving the control empties the text.
  locViewer.OnMouseMove(CentreX(2), CentreY(6));
  EXPECT_EQ(locViewer.GetHoverX(), 2);
  EXPECT_EQ(locViewer.GetHoverY(), 6);
  EXPECT_STREQ(locViewer.GetOverlayText(), "1024");
  EXPECT_EQ(locViewer.GetOverlayX(), 5 * 32 + 16);
  EXPECT_EQ(locViewer.GetOverlayY(), 32 * 7 - 1);
  locViewer.OnMouseMove(300, 10);
  EXPECT_STREQ(locViewer.GetOverlayText(), "");
  EXPECT_EQ(locViewer.GetHoverX(), -1);
  // Outside the control a click changes nothing.
  locViewer.OnLeftButtonDown(-1, 10);
  locViewer.OnLeftButtonDown(256, 10);
  myPage.UpdateMemoryUsage();
  EXPECT_EQ(myPage.GetUsedBytes(), 201326592);
}

TEST_F(ResolutionPageTest, TheTilePictureMatchesAnIndependentRendering)
{
  // A ramp of heights (sample s = 40 * (x + y)), the grey relief at the
  // heights' own size so that no scaling enters, two tiles raised, one
  // lowered and one hovered.
  std::vector<uint16_t> locHeights(513 * 513);
  for (int y = 0; y < 513; ++y)
    for (int x = 0; x < 513; ++x)
      locHeights[size_t(y * 513 + x)] = uint16_t(std::min(65535, 40 * (x + y)));
  ASSERT_TRUE(Facade()->SetTileMaxResolution(1, 2, 2048));
  ASSERT_TRUE(Facade()->SetTileMaxResolution(6, 0, 512));
  CResolutionMapViewer& locViewer = myPage.GetViewer();
  locViewer.SetClientSize(513, 513);
  ASSERT_TRUE(locViewer.SetHeights(locHeights.data(), 0.0f, 0, 0, 0));
  locViewer.OnMouseMove((7 - 4) * 64 + 3, 3 * 64 + 3);
  const KC_Image* locPicture = locViewer.GetPicture();
  ASSERT_NE(locPicture, nullptr);
  ASSERT_EQ(locPicture->GetWidth(), 513u);

  ZavTempDir locDir;
  std::ofstream(locDir.File("h.raw"), std::ios::binary)
    .write(reinterpret_cast<const char*>(locHeights.data()), std::streamsize(locHeights.size() * 2));
  std::ofstream(locDir.File("p.raw"), std::ios::binary)
    .write(reinterpret_cast<const char*>(locPicture->GetData()), std::streamsize(513 * 513 * 4));
  const std::string locScript =
    "import numpy as np\n"
    "h = np.fromfile('" + locDir.File("h.raw") + "', dtype='<u2').reshape(513, 513).astype(np.float32)\n"
    "p = np.fromfile('" + locDir.File("p.raw") + "', dtype=np.uint8).reshape(513, 513, 4).astype(np.float64)\n"
    "v = np.floor(h / np.float32(512) * np.float32(0.007812619) * np.float32(255)).astype(np.float64)\n"
    "e = np.zeros((513, 513, 4)); e[:, :, 1] = v; e[:, :, 2] = v; e[:, :, 3] = v\n"
    "for k in range(1, 8):\n"
    "    e[k * 64, :, 1:] = 255; e[:, k * 64, 1:] = 255\n"
    "def tint(x, y, c, a):\n"
    "    s = e[y * 64:(y + 1) * 64, (7 - x) * 64:(8 - x) * 64, 1:]\n"
    "    s[:] = s * (1 - a) + np.array(c) * a\n"
    "tint(1, 2, (255, 0, 0), 0.4); tint(6, 0, (0, 0, 255), 0.4); tint(4, 3, (255, 255, 255), 0.2)\n"
    "d = np.abs(p - e).max()\n"
    "print('maxdiff', d)\n"
    "assert d <= 1.0, np.argwhere(np.abs(p - e) > 1)[:5]\n";
  std::ofstream(locDir.File("check.py")) << locScript;
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locDir.File("check.py") + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}

TEST(CoolerProgressBar, TheRedPartAndThePercentage)
{
  struct Case
  {
    int myPos;
    const char* myText;
    int myRedWidth; // of a 102-pixel bar (100 inside the edge)
  };
  const Case locCases[] = {{0, "0 %", 0}, {27593, "84 %", 84}, {16383, "49 %", 49}, {32767, "100 %", 100}};
  for (const Case& c : locCases)
  {
    CoolerProgressBarFTW locBar;
    locBar.SetRange(0, 32767);
    locBar.SetPos(c.myPos);
    EXPECT_STREQ(locBar.GetText(), c.myText);
    std::unique_ptr<KC_Image> locImage = locBar.Paint(102, 12);
    ASSERT_NE(locImage, nullptr);
    int locRed = 0;
    for (unsigned x = 0; x < 102; ++x)
      locRed += locImage->GetPixel(x, 5)[1] == 255 && locImage->GetPixel(x, 5)[2] == 0;
    EXPECT_EQ(locRed, c.myRedWidth) << c.myPos;
    // The edge stays grey.
    EXPECT_EQ(locImage->GetPixel(0, 5)[1], 0x60);
    EXPECT_EQ(locImage->GetPixel(50, 0)[1], 0x60);
  }
}

TEST_F(ResolutionPageTest, TheWaterReliefMatchesNumpyAndADragIsCancelledWhenItLeaves)
{
  // Heights 0..about 100 across the map, water at 40 in a blue of the metadata's kind.
  std::vector<uint16_t> locHeights(513 * 513);
  for (int y = 0; y < 513; ++y)
    for (int x = 0; x < 513; ++x)
      locHeights[size_t(y * 513 + x)] = uint16_t(50 * x + 3 * y);
  CMapViewer locViewer;
  locViewer.SetClientSize(256, 256);
  ASSERT_TRUE(locViewer.SetHeights(locHeights.data(), 40.0f, 20, 60, 200));
  ZavTempDir locDir;
  std::ofstream(locDir.File("h.raw"), std::ios::binary)
    .write(reinterpret_cast<const char*>(locHeights.data()), std::streamsize(locHeights.size() * 2));
  std::ofstream(locDir.File("r.raw"), std::ios::binary)
    .write(reinterpret_cast<const char*>(locViewer.GetRelief()->GetData()), std::streamsize(513 * 513 * 4));
  const std::string locScript =
    "import numpy as np\n"
    "f32 = np.float32\n"
    "h = np.fromfile('" + locDir.File("h.raw") + "', dtype='<u2').reshape(513, 513).astype(f32) / f32(512)\n"
    "r = np.fromfile('" + locDir.File("r.raw") + "', dtype=np.uint8).reshape(513, 513, 4).astype(np.int64)\n"
    "w = f32(40)\n"
    "f = np.minimum(h / w + f32(0.3), f32(1))\n"
    "g = np.minimum(255, np.floor(h * f32(0.007812619) * f32(255)) + 80)\n"
    "e = np.zeros((513, 513, 4), np.int64)\n"
    "wet = w > h\n"
    "for c, v in ((1, 20), (2, 60), (3, 200)):\n"
    "    e[:, :, c] = np.where(wet, np.floor(f32(v) * f), 0)\n"
    "e[:, :, 2] = np.where(wet, e[:, :, 2], g)\n"
    "assert wet.any() and (~wet).any()\n"
    "d = np.abs(r - e).max()\n"
    "assert d <= 1, (d, np.argwhere(np.abs(r - e) > 1)[:5])\n";
  std::ofstream(locDir.File("check.py")) << locScript;
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locDir.File("check.py") + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;

  // A drag from the cell at column 1, row 6 from the top to column 3, row 4:
  // columns 1..3, rows 1..3 from the bottom.
  locViewer.OnLeftButtonDown(1 * 32 + 5, 6 * 32 + 5);
  ASSERT_TRUE(locViewer.IsDragging());
  locViewer.OnMouseMove(3 * 32 + 5, 4 * 32 + 5);
  const int(&r)[4] = locViewer.GetDragRectangle();
  EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{1, 3, 3, 1}));
  const int locRedraws = locViewer.GetRedrawCount();
  locViewer.OnMouseMove(3 * 32 + 9, 4 * 32 + 9);
  EXPECT_EQ(locViewer.GetRedrawCount(), locRedraws);
  // Leaving the control cancels the drag; the button's release then does nothing.
  locViewer.OnMouseMove(-3, 40);
  EXPECT_FALSE(locViewer.IsDragging());
  EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{0, 0, 0, 0}));
  locViewer.OnLeftButtonUp(false, false);
  EXPECT_FALSE(locViewer.IsDragging());
}

TEST_F(ResolutionPageTest, OverviewDragsSelectAddAndInvertTilesAndTellTheSplattingPages)
{
  // Drawn first with no tile selected.
  Facade()->SetTiles({0, 0, 8, 8}, false);
  CMapViewer locViewer;
  locViewer.SetClientSize(256, 256);
  ASSERT_TRUE(locViewer.LoadHeightMap());
  std::unique_ptr<KC_Image> locBefore(KC_Image::CreateImage(*locViewer.GetPicture()));
  struct Drag
  {
    int myFrom[2], myTo[2]; // screen column and row from the top
    bool myCtrl, myShift;
    std::vector<int> mySelected; // column * 8 + row from the bottom
  };
  const Drag locDrags[] = {
    // Columns 1..3, rows 1..3 from the bottom make the selection.
    {{1, 6}, {3, 4}, false, false, {9, 10, 11, 17, 18, 19, 25, 26, 27}},
    // Shift adds column 5, row 0.
    {{5, 7}, {5, 7}, false, true, {9, 10, 11, 17, 18, 19, 25, 26, 27, 40}},
    // Ctrl inverts columns 2..4 of row 2: two go, one comes.
    {{2, 5}, {4, 5}, true, false, {9, 10, 11, 17, 19, 25, 27, 34, 40}},
    // A plain drag replaces it all.
    {{0, 0}, {0, 0}, false, false, {7}},
  };
  int locDrag = 0;
  for (const Drag& d : locDrags)
  {
    const int locMasks = myFixture.myEvents.Count(ZE_REFRESH_SPLATTING_MASK_PAGE);
    const int locLayers = myFixture.myEvents.Count(ZE_REFRESH_SPLATTING_LAYERS_PAGE);
    locViewer.OnLeftButtonDown(d.myFrom[0] * 32 + 5, d.myFrom[1] * 32 + 5);
    locViewer.OnMouseMove(d.myTo[0] * 32 + 7, d.myTo[1] * 32 + 7);
    locViewer.OnLeftButtonUp(d.myCtrl, d.myShift);
    bool locFlags[64] = {};
    Facade()->GetTileFlags(locFlags);
    std::vector<int> locSelected;
    for (int i = 0; i < 64; ++i)
      if (locFlags[i])
        locSelected.push_back(i);
    EXPECT_EQ(locSelected, d.mySelected) << "drag " << locDrag;
    EXPECT_EQ(myFixture.myEvents.Count(ZE_REFRESH_SPLATTING_MASK_PAGE), locMasks + 1) << "drag " << locDrag;
    EXPECT_EQ(myFixture.myEvents.Count(ZE_REFRESH_SPLATTING_LAYERS_PAGE), locLayers + 1) << "drag " << locDrag;
    ++locDrag;
  }
  // The selected tile (column 0, row 7 from the bottom: the top left cell)
  // is tinted half way to (255, 100, 100); the others are as before.
  const KC_Image* locAfter = locViewer.GetPicture();
  for (const auto& p : {std::pair<int, int>{16, 16}, std::pair<int, int>{100, 200}})
  {
    KC_ImageColor locOld, locNew;
    locBefore->GetPixelColor(unsigned(p.first), unsigned(p.second), locOld);
    locAfter->GetPixelColor(unsigned(p.first), unsigned(p.second), locNew);
    const bool locSelectedFlag = p.first < 32 && p.second < 32;
    const int locExpected[3] = {locSelectedFlag ? (locOld.r + 255) / 2 : locOld.r,
                                locSelectedFlag ? (locOld.g + 100) / 2 : locOld.g,
                                locSelectedFlag ? (locOld.b + 100) / 2 : locOld.b};
    EXPECT_NEAR(locNew.r, locExpected[0], 1) << p.first << " " << p.second;
    EXPECT_NEAR(locNew.g, locExpected[1], 1) << p.first << " " << p.second;
    EXPECT_NEAR(locNew.b, locExpected[2], 1) << p.first << " " << p.second;
  }
}

// The Ground Render panel, refreshed by the editor: LoadData and the refresh
// of dialog 9 (event 42) read the map into both pages; without a map each
// viewer's load raises the viewer's own box, and the refresh adds the
// panel's "Failed to load height map data" ("Error") once a page (four
// viewer boxes, two panel boxes); LoadData adds none. Events 79 and 81
// reach the panel, another dialog's refresh does not.
TEST_F(ResolutionPageTest, TheGroundRenderPanelReadsBothPagesAndBoxesItsLoadFailures)
{
  CDialogGroundTextureParent locPanel;
  std::vector<std::string> locViewerBoxes, locPanelBoxes;
  for (CMapViewer* v : {static_cast<CMapViewer*>(&locPanel.GetPage().GetViewer()), &locPanel.GetRenderViewer()})
    v->myShowMessage = [&](const char* aText, const char*) { locViewerBoxes.push_back(aText); };
  locPanel.myShowMessage = [&](const char* aText, const char* aCaption) {
    locPanelBoxes.push_back(std::string(aText) + "|" + aCaption);
  };
  EXPECT_TRUE(locPanel.OnEditorEvent(ZE_REFRESH_DIALOG, CDialogGroundTextureParent::DIALOG_NUMBER));
  EXPECT_TRUE(locViewerBoxes.empty());
  EXPECT_TRUE(locPanelBoxes.empty());
  EXPECT_TRUE(locPanel.GetRenderViewer().IsLoaded());
  EXPECT_TRUE(locPanel.GetPage().GetViewer().IsLoaded());
  EXPECT_STREQ(locPanel.GetPage().GetAllocatedText(), "196608 kb");
  EXPECT_TRUE(locPanel.OnEditorEvent(ZE_REFRESH_SPLATTING_LAYERS_PAGE, 0));
  EXPECT_TRUE(locPanel.OnEditorEvent(ZE_REFRESH_SPLATTING_SURFACE_PAGE, 0));
  for (int locOther : {8, 10, 18})
    EXPECT_FALSE(locPanel.OnEditorEvent(ZE_REFRESH_DIALOG, locOther)) << locOther;

  Facade()->SetOpenWorld(nullptr);
  locPanel.LoadData();
  EXPECT_EQ(locViewerBoxes, std::vector<std::string>(2, "Could not load height map to 2D map viewer"));
  EXPECT_TRUE(locPanelBoxes.empty());
  locViewerBoxes.clear();
  EXPECT_FALSE(locPanel.OnEditorEvent(ZE_REFRESH_DIALOG, 10));
  EXPECT_TRUE(locViewerBoxes.empty());
  EXPECT_TRUE(locPanel.OnEditorEvent(ZE_REFRESH_DIALOG, CDialogGroundTextureParent::DIALOG_NUMBER));
  EXPECT_EQ(locViewerBoxes, std::vector<std::string>(4, "Could not load height map to 2D map viewer"));
  EXPECT_EQ(locPanelBoxes, std::vector<std::string>(2, "Failed to load height map data|Error"));
}
