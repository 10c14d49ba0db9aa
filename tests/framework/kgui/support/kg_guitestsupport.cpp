/*
 * Builds GUI test fixtures and drives their input and time. Page descriptions become velm text in
 * GuiVelm(), which CompileGui() writes beside its type definitions and turns into a zek file.
 * WriteSkin() supplies the skin.zek that the GUI type names by default, and PythonDump() reads a
 * zek back through a separate Python reader so values can be compared. The scripted device holds
 * button and tooltip state in members, while SetClock() writes the global KI_Time values.
 */
#include "kg_guitestsupport.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"

#include <fstream>
#include <sstream>

// Counts the call and records the text even when no tooltip object is attached. A null text is
// stored as an empty string, since building a u16string from null is undefined, but the tooltip
// itself still receives the original pointer.
void KG_ScriptedDevice::ShowToolTip(const KC_LocChar* aText)
{
  ++myShows;
  myLastTip = aText ? std::u16string(aText) : std::u16string();
  if (myToolTip)
    myToolTip->Show(aText, true, false);
}

void KG_ScriptedDevice::HideToolTip()
{
  ++myHides;
  if (myToolTip)
    myToolTip->Hide();
}

// Ends the one-step press and release edges but leaves myDown alone, so a button stays held: after
// Press(0) and Still(), myDown[0] is true and myPressed[0] is false.
void KG_ScriptedDevice::Still()
{
  for (int i = 0; i < 5; ++i)
    myPressed[i] = myReleased[i] = false;
}

// Clearing the old edges first means a single edge exists at a time. Press(0) followed by Press(1)
// leaves both buttons down, but only myPressed[1] set.
void KG_ScriptedDevice::Press(unsigned i)
{
  Still();
  myDown[i] = true;
  myPressed[i] = true;
}

void KG_ScriptedDevice::Release(unsigned i)
{
  Still();
  myDown[i] = false;
  myReleased[i] = true;
}

namespace
{
  // Type and member names here must match those GuiVelm() writes. SYP_BrokenGui deliberately has
  // no myWidgets, unlike the other two GUI types.
  const char* const locTypes = R"(CLASS SYP_Plate
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myPrefab
	TEXT myIgnoreEvents FALSE
	TEXT myStatus ENABLED
	TEXT myAspect STRETCH
	TEXT myToolTipRef
}
CLASS SYP_CheckBox
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myAspect STRETCH
	TEXT myStatus ENABLED
	TEXT myCheckedPrefab
	TEXT myUncheckedPrefab
	TEXT myFont
	LOCTEXT myText
	TEXT myCheckedFlag FALSE
}
CLASS SYP_Button
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myStatus ENABLED
	TEXT myPrefab
	TEXT myUpPrefab
	TEXT myInsidePrefab
	TEXT myDownPrefab
	TEXT myFont
	LOCTEXT myText
	TEXT myHAlign
	TEXT myVAlign
	TEXT myTargetGui
	TEXT myCloseGuiOnClickFlag FALSE
	TEXT myHandleEscapeFlag FALSE
	NUMBER myTextOffset 0
	NUMBER myTextOffsetY 0
}
CLASS SYP_TextLabel
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myStatus ENABLED
	TEXT myFont
	LOCTEXT myText
	TEXT myHAlign
	TEXT myVAlign
}
CLASS SYP_Video
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myStatus ENABLED
	TEXT myUpPrefab
	TEXT myInsidePrefab
	TEXT myDownPrefab
	TEXT myFont
	LOCTEXT myText
	TEXT myVideo
	DECIMAL myVolume 1
	TEXT myInitialPauseState FALSE
	TEXT myKeepAspectRatioFlag TRUE
}
CLASS SYP_Model
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
	TEXT myStatus ENABLED
	TEXT myUpPrefab
	TEXT myInsidePrefab
	TEXT myDownPrefab
	TEXT myFont
	TEXT myModel
	DECIMAL myModelX 0
	DECIMAL myModelY 0
	DECIMAL myModelZ 0
	DECIMAL myModelHeading 0
	DECIMAL myCameraPitch 0
	DECIMAL myCameraFOV 0
}
CLASS SYP_Gadget
{
	DECIMAL myXPos 0
	DECIMAL myYPos 0
	DECIMAL myWidth 0
	DECIMAL myHeight 0
}
CLASS SYP_RefGroup
{
	TEXT myTarget
}
SCRIPTCLASS SYP_WidgetList
{
	SYP_Plate
	SYP_CheckBox
	SYP_Button
	SYP_TextLabel
	SYP_Video
	SYP_Model
	SYP_Gadget
	SYP_RefGroup
}
CLASS SYP_Gui
{
	TEXT myName
	SYP_WidgetList myWidgets
}
CLASS SYP_AnimatedGui
{
	TEXT myName
	SYP_WidgetList myWidgets
	TEXT myAnimationScript
}
CLASS SYP_BrokenGui
{
	TEXT myName
}
SCRIPTCLASS SYP_GuiList
{
	SYP_Gui
	SYP_AnimatedGui
	SYP_BrokenGui
}
CLASS SYP_ContextMenu
{
	TEXT myPrefab Frame
	TEXT mySelPrefab Solid
	TEXT myFont Body
}
CLASS SYP_GuiFile
{
	TEXT mySkinFile skin.zek
	SYP_GuiList myGuis
	SYP_ContextMenu myContextMenu
}
)";

  bool locWrite(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locFile(aPath, std::ios::binary);
    locFile << aText;
    return bool(locFile);
  }

  // Default stream formatting keeps six significant digits and drops trailing zeros, so 12.5f
  // gives "12.5" and 100.0f gives "100".
  std::string locNumber(float aValue)
  {
    std::ostringstream locOut;
    locOut << aValue;
    return locOut.str();
  }
}

// Emits one GUI entry per page, in order. mySkinFile is not written, so its default from the type
// definitions applies.
std::string kgtest::GuiVelm(const std::vector<Page>& somePages)
{
  std::string s = "INCLUDE gui.velmtype\nSYP_GuiFile myGuiFile\n{\n\tmyGuis\n\t{\n";
  for (const Page& p : somePages)
  {
    const char* locType = p.myScript.empty() ? "SYP_Gui" : "SYP_AnimatedGui";
    // The name "<broken>" is a marker: the entry takes its member name as myName, and the page's
    // script and plates are ignored.
    if (p.myName == "<broken>")
    {
      s += "\t\tSYP_BrokenGui " + p.myMember + "\n\t\t{\n\t\t\tmyName " + p.myMember + "\n\t\t}\n";
      continue;
    }
    s += std::string("\t\t") + locType + " " + p.myMember + "\n\t\t{\n\t\t\tmyName " + p.myName + "\n";
    if (!p.myScript.empty())
      s += "\t\t\tmyAnimationScript \"" + p.myScript + "\"\n";
    s += "\t\t\tmyWidgets\n\t\t\t{\n";
    for (const Plate& w : p.myPlates)
    {
      s += "\t\t\t\t" + w.myType + " " + w.myName + "\n\t\t\t\t{\n";
      // SYP_RefGroup declares only myTarget, so position and size members would not belong to its
      // type.
      if (w.myType != "SYP_RefGroup")
      {
        s += "\t\t\t\t\tmyXPos " + locNumber(w.myX) + "\n\t\t\t\t\tmyYPos " + locNumber(w.myY) + "\n";
        s += "\t\t\t\t\tmyWidth " + locNumber(w.myWidth) + "\n\t\t\t\t\tmyHeight " + locNumber(w.myHeight) + "\n";
      }
      // Inserted verbatim, so the caller supplies complete member lines, including the final
      // newline that keeps the closing brace on its own line.
      s += w.myExtra;
      s += "\t\t\t\t}\n";
    }
    s += "\t\t\t}\n\t\t}\n";
  }
  return s + "\t}\n}\n";
}

// Returns the path of the zek, or an empty string if a write, the compile or the conversion fails.
// The type file must be written before compiling because the generated text includes it by name.
std::string kgtest::CompileGui(const std::string& aFolder, const std::string& aName, const std::string& aVelm)
{
  const std::string locVelm = aFolder + "/" + aName + ".velm";
  const std::string locZek = aFolder + "/" + aName + ".zek";
  if (!locWrite(aFolder + "/gui.velmtype", locTypes) || !locWrite(locVelm, aVelm))
    return "";
  VelmNameSpace locNameSpace;
  if (!VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
      !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
    return "";
  return locZek;
}

bool kgtest::WriteSkin(const std::string& aFontPath)
{
  // Four 32 x 32 squares: white, red, green, blue; opaque.
  std::vector<uint32_t> locPixels(256 * 128, 0xFFFFFFFFu);
  const uint32_t locColours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // Squares start every 64 pixels, so red (s = 1) begins at index 64 of each row. The gaps and the
  // rows from 32 down keep the white fill.
  for (int y = 0; y < 32; ++y)
    for (int s = 0; s < 4; ++s)
      for (int x = 0; x < 32; ++x)
        locPixels[size_t(y) * 256 + size_t(s * 64 + x)] = locColours[s];
  if (!KR_WriteTga("ui/skins/skin.tga", 256, 128, 32, locPixels))
    return false;
  KG_ZekBytes z;
  // The last argument of each Record() matches the number of entries written inside it. The 5 for
  // mainskin covers the file name, prefabs, font data, font ranges and fonts; adding an entry
  // means raising its parent's count.
  z.Header(1).Record("SYP_GuiFile", "mySkinFile", 1).Record("SkinList", "mySkins", 1);
  z.Record("SYP_Skin", "mainskin", 5);
  z.Value("FILE", "myFileName", "ui/skins/skin.tga");
  z.Record("PrefabList", "myPrefabs", 5);
  // Coordinates sit 4 pixels inside a square, keeping clear of its edges: red spans 64 to 96, so
  // its prefab uses 68 to 92.
  z.Prefab("Frame", 4, 4, 28, 28, 4, 4, 28, 28);
  z.Prefab("Solid", 4, 4, 28, 28, 4, 4, 28, 28);
  z.Prefab("Red", 68, 4, 92, 28, 68, 4, 92, 28);
  z.Prefab("Green", 132, 4, 156, 28, 132, 4, 156, 28);
  z.Prefab("Blue", 196, 4, 220, 28, 196, 4, 220, 28);
  z.Record("FontDataList", "myFontData", 1)
    .Record("SYP_FontData", "sans", 3)
    .Value("FILE", "myFont", aFontPath)
    .Value("DECIMAL", "mySizeScale", "1.0")
    .Value("DECIMAL", "myHeightAdjustment", "0.0");
  z.Record("FontRangeList", "myFontRanges", 1)
    .Record("SYP_FontRange", "latin", 3)
    .Value("TEXT", "myStartCharacter", "0x20")
    .Value("TEXT", "myEndCharacter", "0x7F")
    .Reference("SYP_FontData*", "myFont", "mySkinFile.mySkins.mainskin.myFontData.sans");
  z.Record("FontList", "myFonts", 1)
    .Record("SYP_Font", "Body", 5)
    .Value("NUMBER", "mySize", "16")
    .Value("NUMBER", "myColorRed", "255")
    .Value("NUMBER", "myColorGreen", "255")
    .Value("NUMBER", "myColorBlue", "255")
    .Value("NUMBER", "myShadow", "0");
  return z.Write("skin.zek");
}

// The two values are set independently; elapsed time is not derived from the change in the current
// time.
void kgtest::SetClock(double aNow, double anElapsed)
{
  KI_Time::ourRealCurrentTime = aNow;
  KI_Time::ourRealElapsedTime = anElapsed;
}

// Returns name and value pairs in the order the reader prints them, duplicates included. The
// result is empty if the command fails or prints no value lines.
std::vector<std::pair<std::string, std::string>> kgtest::PythonDump(const std::string& aZek, const std::string& aHash)
{
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locReader = std::string(locSource ? locSource : "tests") + "/framework/kcommon2/velm/zek_reader.py";
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 '" + locReader + "' dump '" + aZek + "' '" + aHash + "' 2>&1", &locStatus);
  std::vector<std::pair<std::string, std::string>> locValues;
  if (locStatus != 0)
    return locValues;
  std::istringstream locLines(locOut);
  std::string locLine;
  while (std::getline(locLines, locLine))
  {
    if (locLine.rfind("V\t", 0) != 0)
      continue;
    const size_t a = locLine.find('\t', 2);
    // Testing a first avoids searching from npos + 1, which wraps to 0. For "V", "a.b", "T", "hi"
    // joined by tabs, a is 5 and b is 7, giving "a.b" and "hi"; the third field is dropped, and
    // later tabs stay in the value.
    const size_t b = a == std::string::npos ? a : locLine.find('\t', a + 1);
    if (b == std::string::npos)
      continue;
    locValues.push_back({locLine.substr(2, a - 2), locLine.substr(b + 1)});
  }
  return locValues;
}
