// A page of plates drawn by the manager on the Direct3D 10 renderer over the
// OpenGL 3.3 device, off-screen through EGL: Pillow finds each plate's colour
// at its screen fractions, no trace of a hidden one, and a half-transparent
// one blended as its alpha says.
#include "kg_manager.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_ttffontcollection.h"
#include "kg_widget.h"
#include "kg_button.h"
#include "kg_combobox.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kr_renderlock.h"

#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
  // Design rectangles of 0.2 x 0.2 of the screen.
  const std::vector<kgtest::Plate> locPlates = {
    {"red", 102.4f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Red\n"},
    {"green", 409.6f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Green\n"},
    {"hidden", 716.8f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Blue\n\t\t\t\t\tmyStatus HIDDEN\n"},
    {"half", 102.4f, 384.0f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Red\n"},
    {"blue", 409.6f, 384.0f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Blue\n"},
  };
}

// A compiled GUI script is loaded, activated and drawn into an off-screen frame, which is saved as
// a bitmap and measured by a Python script. The design rectangles are fractions of 1024 x 768:
// 102.4 is 0.1 of the width and 153.6 is 0.2 of the height.
TEST(KG_ManagerGl33Test, PlatesDrawAtTheirFractionsInTheirColours)
{
  std::string locReason;
  // Both skips come before the working folder or any global object is touched, so they leave
  // nothing to undo.
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  const std::string locFont = KG_TestFontPath();
  if (locFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  // The skin, texture and script paths below are relative, so they all land in the temporary
  // folder.
  std::filesystem::current_path(locDir.Path());
  // The data folder is found from this source file's path, because the working folder has already
  // changed.
  const std::string locData =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data").lexically_normal().string();
  std::filesystem::create_directories("ui/skins");
  std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
  std::filesystem::create_directories("surfaces/textures");
  ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(KC_ImageFactory::Create());
  ASSERT_TRUE(kgtest::WriteSkin(locFont));

  // These settings are static and not tied to one renderer, so they are made before MakeRender and
  // the device kind is reset at the end.
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(1024, 768);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = locDir.File("plates.bmp");
  {
    // The inner block ends the manager and the factory before the Destroy calls that follow it.
    // The manager holds a pointer to the factory and is declared after it, so it is destroyed
    // first.
    KG_Factory locFactory;
    locFactory.RegisterDefaultWidgetTypes();
    KG_Manager locManager(&locFactory);
    const std::string locPath = kgtest::CompileGui(".", "plates", kgtest::GuiVelm({{"P", "P", locPlates}}));
    ASSERT_TRUE(locManager.LoadScript(locPath.c_str(), false));
    // A GUI is looked up by the Adler-32 hash of its name, cast to int.
    KG_Gui* g = locManager.GetGui(int(KC_Adler32Hash("P")));
    ASSERT_NE(g, nullptr);
    // Alpha 0xFF at 0.5 becomes 0x7F, or 127. Red blended with that over the black background
    // gives (127, 0, 0), the colour the script looks for.
    g->GetBaseWidget("half", false)->SetAlpha(0.5f);
    ASSERT_TRUE(locManager.ActivateGui(g->GetId(), KG_NOTAGUI));
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      // The lock is held for the clear, the drawing and the screenshot, and is released at the end
      // of this block, before EndDraw.
      KR_RenderLock locLock;
      // Opaque black is what the hidden plate's area must still show, and what the half plate is
      // blended with.
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locManager.Render();
      // Drawing calls only fill the drawer's queue, so its own Render must follow the manager's
      // and precede the screenshot.
      KG_GuiDrawer::GetInstance()->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
    // What ApplyAlpha gives the half plate: alpha byte of 0xFF at 0.5.
    EXPECT_EQ(g->GetBaseWidget("half", true)->ApplyAlpha(0xFFFF0000u), 0x7FFF0000u);
  }
  // The renderer goes last, after the drawer and the fonts that work on top of it.
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  // Puts the static choice back, so that later tests in this process do not inherit it.
  KR_RenderD3D10::SetDeviceKind(nullptr);

  // Each plate's span on its middle row and column, against the fractions
  // times the screen (a pixel is in when its centre is), within one pixel.
  const std::string locScript =
    std::string("from PIL import Image\nim = Image.open('") + locShot + "').convert('RGB')\n" +
    "bad = []\n"
    "def span(fixed, lo, hi, want, horizontal):\n"
    "    got = [v for v in range(lo, hi) if all(abs(a - b) <= 3 for a, b in zip(im.getpixel((v, fixed) if horizontal else (fixed, v)), want))]\n"
    "    return (min(got), max(got)) if got else None\n"
    "plates = [('red', 0.1, 0.1, (255, 0, 0)), ('green', 0.4, 0.1, (0, 255, 0)),\n"
    "          ('half', 0.1, 0.5, (127, 0, 0)), ('blue', 0.4, 0.5, (0, 0, 255))]\n"
    "for name, fx, fy, want in plates:\n"
    "    x0, x1, y0, y1 = fx * 1024, (fx + 0.2) * 1024, fy * 768, (fy + 0.2) * 768\n"
    "    h = span(int((y0 + y1) / 2), 0, 1024, want, True)\n"
    "    v = span(int((x0 + x1) / 2), 0, 768, want, False)\n"
    "    ex = (round(x0), round(x1) - 1); ey = (round(y0), round(y1) - 1)\n"
    "    if h is None or abs(h[0] - ex[0]) > 1 or abs(h[1] - ex[1]) > 1: bad.append((name, 'x', h, ex))\n"
    "    if v is None or abs(v[0] - ey[0]) > 1 or abs(v[1] - ey[1]) > 1: bad.append((name, 'y', v, ey))\n"
    "for x in range(717, 922, 8):\n"
    "    for y in range(77, 230, 8):\n"
    "        if im.getpixel((x, y)) != (0, 0, 0): bad.append(('hidden plate drawn', x, y, im.getpixel((x, y))))\n"
    "print('BAD', bad[:8])\n";
  // For the red plate the script expects columns 102 to 306, as 102.4 and 307.2 are rounded and
  // the end is exclusive. Red and half share their columns, as green and blue do, so a span is
  // told apart by colour alone, within 3 per channel. The hidden plate's area is sampled every 8
  // pixels and must be pure black.
  const std::string locOut = KR_RunPython(locScript);
  // An empty list has to be printed for the test to pass, so a script that stops early fails it as
  // well. At most eight misses are shown.
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut << " (picture " << locShot << ")";
  KC_ImageFactory::Destroy();
  // Leaves the temporary folder before locDir goes out of scope.
  std::filesystem::current_path(locOld);
}

// A menu page of the real widgets: a button, a wrapped label, a 20-row text
// list with its scroll bar and an open combo box whose list covers the plate
// below it. Pillow probes the colours where the widgets' rectangles say; the
// picture is kept as kg_widgets_demo.png in the test's working folder.
TEST(KG_ManagerGl33Test, AMenuPageOfWidgetsDrawsWhereItsRectanglesSay)
{
  // The set-up and tear-down follow the order of the plates test; only the GUI's content and the
  // probes differ.
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  const std::string locFont = KG_TestFontPath();
  if (locFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  const std::string locData =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data").lexically_normal().string();
  std::filesystem::create_directories("ui/skins");
  std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
  std::filesystem::create_directories("surfaces/textures");
  ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(KC_ImageFactory::Create());
  ASSERT_TRUE(kgtest::WriteSkin(locFont));

  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(1024, 768);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = locDir.File("demo.bmp");
  {
    KG_Factory locFactory;
    locFactory.RegisterDefaultWidgetTypes();
    KG_Manager locManager(&locFactory);
    // The plate the open combo list must cover: design 600..900 x 300..500.
    const std::string locPath = kgtest::CompileGui(
      ".", "demo", kgtest::GuiVelm({{"M", "M", {{"under", 600, 300, 300, 200, "\t\t\t\t\tmyPrefab Blue\n"}}}}));
    ASSERT_TRUE(locManager.LoadScript(locPath.c_str(), false));
    KG_Gui* g = locManager.GetGui(int(KC_Adler32Hash("M")));
    ASSERT_NE(g, nullptr);
    // One description serves all four widgets, so a value set for one stays for the next unless it
    // is overwritten. Parent and font are meant to carry over; the id, rectangle and text need
    // care with each new widget.
    KG_WidgetDescription d;
    d.myParent = g;
    d.myFont = "Body";

    d.myId = 1;
    d.myXPos = 100, d.myYPos = 50, d.myWidth = 200, d.myHeight = 60;
    // All three button states share one prefab, so the face is red whatever state the button is
    // drawn in. The probes at (110, 60) and (290, 100) lie near its corners, clear of the centred
    // caption.
    d.myUpPrefab = d.myInsidePrefab = d.myDownPrefab = "Red";
    d.myText = u"Start";
    d.myHAlign = "CENTER";
    d.myVAlign = "CENTER";
    KG_Button* locButton = KG_Button::Create(d);
    ASSERT_NE(locButton, nullptr);
    g->AddWidget(locButton);

    d.myId = 2;
    // The label spans x 100 to 250. The script wants bright pixels at y 170 to 186, where a second
    // line falls, and none from x 252 on, so both a missing wrap and an overrun show up.
    d.myXPos = 100, d.myYPos = 150, d.myWidth = 150, d.myHeight = 120;
    d.myText = u"A long caption that wraps onto more lines";
    // Clears the button's centring, which would otherwise still be in the description.
    d.myHAlign = "";
    d.myVAlign = "";
    KG_TextLabel* locLabel = KG_TextLabel::Create(d);
    ASSERT_NE(locLabel, nullptr);
    g->AddWidget(locLabel);

    d.myId = 3;
    // The list covers 100..400 x 320..620. With a bar 34 wide at the right edge, the bar starts at
    // x 366 and its middle is x 383, the column where both buttons and the thumb are probed.
    d.myXPos = 100, d.myYPos = 320, d.myWidth = 300, d.myHeight = 300;
    d.myText = u"";
    d.myScrollBarWidth = 34;
    // Three different colours let one column of probes tell the up button, thumb and down button
    // apart.
    d.myUpButtonUpPrefab = "Red";
    d.myDownButtonUpPrefab = "Blue";
    d.myScrollBarUpPrefab = "Green";
    d.mySelectionPrefab = "Solid";
    KG_TextList* locList = KG_TextList::Create(d);
    ASSERT_NE(locList, nullptr);
    // Adds "Row A" to "Row T". The joined string is a temporary that lives only until the AddRow
    // call is done.
    for (int i = 0; i < 20; ++i)
      locList->AddRow((u"Row " + std::u16string(1, char16_t(u'A' + i))).c_str(), i, 0);
    // The bar's colour probes mean nothing unless the twenty rows really overflow the list.
    ASSERT_TRUE(locList->HasScrollBar());
    g->AddWidget(locList);

    d.myId = 4;
    // The box ends at y 290, and the plate spans y 300 to 500. A list of the full 220 would reach
    // 510, but the probe at (880, 490) expects the plate's blue, so the test counts on three items
    // leaving the list shorter than that.
    d.myXPos = 600, d.myYPos = 250, d.myWidth = 300, d.myHeight = 40;
    d.myPrefab = "Green";
    d.myButtonUpPrefab = "Red";
    d.myListHeight = 220;
    KG_ComboBox* locCombo = KG_ComboBox::Create(d);
    ASSERT_NE(locCombo, nullptr);
    for (const char16_t* t : {u"Easy", u"Normal", u"Hard"})
      locCombo->AddItem(t, 0);
    locCombo->Select(1);
    g->AddWidget(locCombo);
    // Toggle flips the state, so a single call opens the list; the check after it guards the
    // probes that need it open.
    locCombo->Toggle();
    ASSERT_TRUE(locCombo->IsListOpen());
    // The combo comes before the plate in drawing order on purpose.
    g->PlaceBelow(locCombo, g->GetBaseWidget("under", false));

    ASSERT_TRUE(locManager.ActivateGui(g->GetId(), KG_NOTAGUI));
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      // The script's text checks count pixels whose channels add up to more than 600. Black gives
      // 0 and pure red, green or blue 255, so only near-white text passes, such as 3 * 210 = 630.
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locManager.Render();
      KG_GuiDrawer::GetInstance()->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
  }
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);

  // The picture goes to the original working folder, so it outlives the temporary one. The script
  // saves it before probing, which keeps it for failed runs too.
  const std::string locPng = (locOld / "kg_widgets_demo.png").string();
  // Design pixels are screen pixels on this 1024 x 768 screen.
  const std::string locScript =
    std::string("from PIL import Image\nim = Image.open('") + locShot + "').convert('RGB')\n" +
    "im.save('" + locPng + "')\n"
    "bad = []\n"
    "def near(p, want): return all(abs(a - b) <= 8 for a, b in zip(p, want))\n"
    "def probe(name, x, y, want):\n"
    "    if not near(im.getpixel((x, y)), want): bad.append((name, x, y, im.getpixel((x, y))))\n"
    "probe('button face', 110, 60, (255, 0, 0))\n"
    "probe('button face', 290, 100, (255, 0, 0))\n"
    "bright = lambda x0, x1, y0, y1: sum(1 for x in range(x0, x1) for y in range(y0, y1) if sum(im.getpixel((x, y))) > 600)\n"
    "if bright(120, 280, 62, 98) == 0: bad.append('no button text')\n"
    "# The label wraps: text on its second line, none right of its width.\n"
    "if bright(100, 250, 170, 186) == 0: bad.append('label second line empty')\n"
    "if bright(252, 330, 150, 270) != 0: bad.append('label text outside its width')\n"
    "# The list's scroll bar at its right edge: up red, thumb green, down blue.\n"
    "probe('up button', 383, 322, (255, 0, 0))\n"
    "probe('thumb', 383, 345, (0, 255, 0))\n"
    "probe('down button', 383, 617, (0, 0, 255))\n"
    "if bright(110, 360, 325, 600) == 0: bad.append('no list rows')\n"
    "# The open combo list covers the plate below it; the plate shows beside it.\n"
    "probe('combo button', 605, 255, (255, 0, 0))\n"
    "probe('open list over the plate', 880, 330, (0, 255, 0))\n"
    "probe('plate below the list', 880, 490, (0, 0, 255))\n"
    "print('BAD', bad[:8])\n";
  // Probes allow 8 per channel and sit inside the widgets, so edge pixels do not matter.
  const std::string locOut = KR_RunPython(locScript);
  // The message names the saved PNG, as the bitmap lies in the temporary folder.
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut << " (picture " << locPng << ")";
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOld);
}
