// The GUI drawer for the client's debug texts drawn on the OpenGL 3.3
// device: made on the renderer that is already up, in the working folder
// (the 3D front end's scratch folder), with the bold sans at 12 pixels as
// font 0. The scope destroys the drawer and its fonts again.
#pragma once

#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "os_font.h"
#include "zavp_gl33picture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class ZavpGl33Gui
{
public:
  ZavpGl33Gui() = default;
  ~ZavpGl33Gui()
  {
    if (!myDrawer)
      return;
    KG_GuiDrawer::Destroy();
    KG_TTFFontCollection::Destroy();
  }
  ZavpGl33Gui(const ZavpGl33Gui&) = delete;
  ZavpGl33Gui& operator=(const ZavpGl33Gui&) = delete;

  // "" once made; otherwise why not. aMissingFontFlag tells a machine
  // without the font from a set-up that failed.
  std::string Make(bool* aMissingFontFlag)
  {
    *aMissingFontFlag = false;
    char locFont[260];
    if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    {
      *aMissingFontFlag = true;
      return "DejaVu Sans Bold is not installed";
    }
    myFont = locFont;
    // The drawer's line texture and the built-in surfaces' white one.
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    std::error_code locError;
    std::filesystem::create_directories("ui/skins", locError);
    std::filesystem::create_directories("surfaces/textures", locError);
    std::filesystem::copy_file(std::string(locSource ? locSource : ".") + "/../framework/kgui/data/ui/skins/line.tga",
                               "ui/skins/line.tga", std::filesystem::copy_options::overwrite_existing, locError);
    if (locError)
      return "ui/skins/line.tga could not be copied: " + locError.message();
    std::string locOutput;
    if (ZavpRunPictureCheck("debug/debugdrawpixels.py", {"white", "surfaces/textures/white.tga"}, &locOutput) != 0)
      return "surfaces/textures/white.tga could not be written: " + locOutput;
    myDrawer = KG_GuiDrawer::CreateSkinless(locFont, 12, 255, 255, 255);
    return myDrawer ? "" : "The GUI drawer could not be made";
  }
  KG_GuiDrawer* Drawer() const { return myDrawer; }
  const std::string& Font() const { return myFont; }

private:
  KG_GuiDrawer* myDrawer = nullptr;
  std::string myFont;
};

#define ZAVP_MAKE_GL33_GUI(aGui)                      \
  do                                                  \
  {                                                   \
    bool locMissingFont = false;                      \
    const std::string locWhyNot = (aGui).Make(&locMissingFont); \
    if (locMissingFont)                               \
      GTEST_SKIP() << locWhyNot;                      \
    ASSERT_EQ("", locWhyNot);                         \
  } while (0)
