// The quick-start dialog over its picture: the picture's size taken, the
// buttons placed and answering, the close area in the top-right corner,
// Escape leaving no choice, the option's box; and the bitmap background
// tiled, centred and stretched, checked against numpy and Pillow.
#include "cdlgquickstart.h"

#include "kc_imagefactory.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
  // Drives the dialog classes directly, without a window, and uses Python both to make the test
  // picture and to compute the expected pixels. This scope creates the image factory and destroys
  // it again when a test leaves early. The first test checks layout and answers by numbers worked
  // out from the client size; the second writes drawn clients to raw files that a script compares
  // byte by byte.
  struct ImageFactoryScope
  {
    ImageFactoryScope() { KC_ImageFactory::Create(); }
    ~ImageFactoryScope() { KC_ImageFactory::Destroy(); }
  };

  // Runs the script from a temporary file and expects exit status 0, so a failed assert in Python
  // fails the C++ test. Error output is merged in, which puts the traceback into the failure
  // message.
  std::string locPython(const std::string& aScript)
  {
    ZavTempDir locDir;
    // The unnamed stream is closed at the end of the statement, so the script is complete on disk
    // before it runs.
    std::ofstream(locDir.File("s.py")) << aScript;
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locDir.File("s.py") + " 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }
}

TEST(QuickStart, ThePictureSetsTheSizeAndTheButtonsAnswer)
{
  ImageFactoryScope locFactory;
  ZavTempDir locDir;
  locPython("from PIL import Image\nImage.new('RGB', (420, 300), (10, 20, 30)).save('" + locDir.File("bg.tga") + "')\n");
  struct Case
  {
    const char* myPath;
    int myWidth, myHeight;
  };
  // A missing picture leaves the size passed to SetUp, 200 x 140, and no background.
  for (const Case& c : {Case{"bg.tga", 420, 300}, Case{"missing.tga", 200, 140}})
  {
    SCOPED_TRACE(c.myPath);
    CDlgQuickstart locDialog;
    locDialog.myBackgroundImagePath = locDir.File(c.myPath).c_str();
    locDialog.SetUp(200, 140, 90, 30, true);
    EXPECT_EQ(locDialog.GetClientWidth(), c.myWidth);
    EXPECT_EQ(locDialog.GetClientHeight(), c.myHeight);
    EXPECT_EQ(locDialog.GetBackground() != nullptr, c.myWidth == 420);
    for (int i = 0; i < 3; ++i)
    {
      // Integer division: 420 wide gives x 280 and 200 wide gives 133. With height 300 the buttons
      // start at y 142, 172 and 202.
      EXPECT_EQ(locDialog.GetButton(i).myX, c.myWidth * 2 / 3);
      EXPECT_EQ(locDialog.GetButton(i).myY, c.myHeight / 2 - 8 + 30 * i);
      EXPECT_EQ(locDialog.GetButton(i).myWidth, 90);
    }
    EXPECT_FALSE(locDialog.IsDontShowChecked());
    EXPECT_EQ(locDialog.GetChoice(), CDlgQuickstart::CHOICE_NOTHING);
  }
  const int locButtons[3][2] = {{CDlgQuickstart::IDC_NEW_MAP, 0}, {CDlgQuickstart::IDC_OPEN_MAP, 1},
                                {CDlgQuickstart::IDC_TUTORIAL, 2}};
  for (const auto& b : locButtons)
  {
    CDlgQuickstart locDialog;
    locDialog.SetUp(200, 140, 90, 30, false);
    // The box is the opposite of the option passed as the last argument: option off, box checked.
    EXPECT_TRUE(locDialog.IsDontShowChecked());
    locDialog.OnButton(b[0]);
    EXPECT_EQ(locDialog.GetChoice(), b[1]);
    EXPECT_TRUE(locDialog.HasEnded());
  }
  // The close area: x from 420 - 30 = 390, y below 300 / 10 = 30.
  struct Click
  {
    int x, y;
    bool myCloses;
  };
  // The clicks lie on both sides of each edge: 390 closes and 389 does not, row 29 closes and row
  // 30 does not.
  for (const Click& c : {Click{390, 0, true}, Click{419, 29, true}, Click{389, 5, false}, Click{400, 30, false}})
  {
    CDlgQuickstart locDialog;
    locDialog.myBackgroundImagePath = locDir.File("bg.tga").c_str();
    locDialog.SetUp(200, 140, 90, 30, true);
    // The check box goes through the same handler as the buttons but must not end the dialog.
    locDialog.OnButton(CDlgQuickstart::IDC_DONT_SHOW);
    EXPECT_FALSE(locDialog.HasEnded());
    EXPECT_EQ(locDialog.OnLeftButtonUp(c.x, c.y), c.myCloses) << c.x << "," << c.y;
    EXPECT_EQ(locDialog.HasEnded(), c.myCloses);
    EXPECT_EQ(locDialog.GetChoice(), CDlgQuickstart::CHOICE_NOTHING);
  }
  // Unchecking the box sets the option again.
  CDlgQuickstart locDialog;
  locDialog.SetUp(200, 140, 90, 30, false);
  EXPECT_TRUE(locDialog.OnDontShow(false));
  EXPECT_FALSE(locDialog.OnDontShow(true));
}

TEST(BitmapDialog, TiledCentredAndStretchedAsNumpyAndPillowDrawThem)
{
  // A 5 x 3 bitmap of distinct pixels over 13 x 8 and 3 x 2 clients.
  ZavTempDir locDir;
  std::unique_ptr<KC_Image> locBitmap(KC_Image::CreateImage(32, 5, 3));
  for (unsigned y = 0; y < 3; ++y)
    for (unsigned x = 0; x < 5; ++x)
    {
      unsigned char* p = locBitmap->GetPixel(x, y);
      // The largest values are 4 * 40 + 1 = 161 and 2 * 70 + 2 = 142, so nothing wraps in a byte
      // and each pixel differs from the others.
      p[0] = 0, p[1] = (unsigned char)(x * 40 + 1), p[2] = (unsigned char)(y * 70 + 2), p[3] = 200;
    }
  // 5 x 3 pixels of 4 bytes make 60.
  std::ofstream(locDir.File("b.raw"), std::ios::binary).write(reinterpret_cast<const char*>(locBitmap->GetData()), 60);
  const int locSizes[2][2] = {{13, 8}, {3, 2}};
  for (int locMode = 0; locMode < 3; ++locMode)
    for (const auto& s : locSizes)
    {
      CBDialog locDialog(1113);
      // The dialog takes ownership, so each one gets its own copy and locBitmap stays usable.
      locDialog.SetBackground(std::unique_ptr<KC_Image>(KC_Image::CreateImage(*locBitmap)));
      locDialog.SetBackgroundMode(locMode);
      std::unique_ptr<KC_Image> locClient(KC_Image::CreateImage(32, unsigned(s[0]), unsigned(s[1])));
      // A known filler shows which pixels the drawing left alone; the script expects 9 around the
      // centred bitmap.
      locClient->Fill(9);
      ASSERT_TRUE(locDialog.OnEraseBackground(*locClient));
      // Mode and width are enough for a unique name, as the two widths differ. The script builds
      // the same names.
      const std::string locName = "c" + std::to_string(locMode) + "_" + std::to_string(s[0]) + ".raw";
      std::ofstream(locDir.File(locName), std::ios::binary)
        .write(reinterpret_cast<const char*>(locClient->GetData()), std::streamsize(s[0] * s[1] * 4));
    }
  // The order tile, centre, stretch must match modes 0, 1 and 2. For 13 x 8 the bitmap is repeated
  // 3 x 3 times and cut, and centred at (13 - 5) / 2 = 4 and (8 - 3) / 2 = 2. For 3 x 2 the
  // offsets are 0, so the top-left part shows.
  locPython("import numpy as np\nfrom PIL import Image\n"
            "d = '" + locDir.Path() + "/'\n"
            "b = np.fromfile(d + 'b.raw', dtype=np.uint8).reshape(3, 5, 4)\n"
            "for w, h in ((13, 8), (3, 2)):\n"
            "    bg = np.full((h, w, 4), 9, np.uint8)\n"
            "    tile = np.tile(b, (h // 3 + 1, w // 5 + 1, 1))[:h, :w]\n"
            "    cen = bg.copy(); ox = (w - 5) // 2 if w > 5 else 0; oy = (h - 3) // 2 if h > 3 else 0\n"
            "    sub = b[:h - oy, :w - ox]; cen[oy:oy + sub.shape[0], ox:ox + sub.shape[1]] = sub\n"
            "    st = np.asarray(Image.fromarray(b, 'RGBA').resize((w, h), Image.NEAREST))\n"
            "    for m, e in enumerate((tile, cen, st)):\n"
            "        got = np.fromfile(d + 'c%d_%d.raw' % (m, w), dtype=np.uint8).reshape(h, w, 4)\n"
            "        assert (got == e).all(), (m, w, got[:, :, 1], e[:, :, 1])\n");
  CBDialog locEmpty(1113);
  KC_Image locClient;
  ASSERT_TRUE(locClient.Init(32, 4, 4));
  // Without a bitmap the dialog reports that it did not draw the background.
  EXPECT_FALSE(locEmpty.OnEraseBackground(locClient));
}
