// The mega map with a recording link: the options file in the documents
// folder (under a German locale), the grid size's bounds, grid cell names,
// opening and closing with the real HUD controller and GUI pages, the double
// click jump, the drop-zone choice, the icon lists and the grid geometry.
#include "zavp_megamap.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kg_cachedata.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kr_testrender.h"
#include "os_font.h"
#include "syp_uihandler.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  namespace fs = std::filesystem;

  // Gives the map scripted answers from public fields and logs what the map asks of it, so a test
  // sets a field, calls the map and then reads a log. The logs grow until a test clears them, so a
  // check on one step either clears the log first, as the jump test does with myMoves, or counts
  // from a remembered size.
  struct RecordingLink : ZAVP_MegaMap::Link
  {
    bool IsCameraInTransition() const override { return myTransition; }
    // Logs the request with its duration in seconds and accepts it, so a camera that refuses the
    // strategic view is not covered by the tests on this link.
    bool SetStrategicView(bool anOnFlag, float aSeconds) override
    {
      myViews.push_back({anOnFlag, aSeconds});
      return true;
    }
    void SetWorldMegaMapMode(bool anOnFlag) override { myWorldMode = anOnFlag; }
    void NotifyPlayerAction(int anAction) override { myActions.push_back(anAction); }
    // The answer is myGround wherever the cursor is. The jump test can therefore vary the cursor
    // position and still expect one fixed camera target.
    bool GetGroundUnderCursor(KC_Vector3f& aPoint) const override
    {
      aPoint = myGround;
      return true;
    }
    float GetCameraHeading() const override { return myHeading; }
    // A flat 100 for the whole map. Together with the offset of 5 below it gives the height of 105
    // that the jump test expects.
    float GetCameraY(float, float) const override { return 100.0f; }
    float GetCameraHeightOffset() const override { return 5.0f; }
    void MoveCamera(const KC_Vector3f& aPoint) override { myMoves.push_back(aPoint); }
    float GetNow() const override { return myNow; }
    // Returns false and leaves aValue alone for a name that was not put into myDefaults. With the
    // map empty, which is how a test starts, no filter has a data default.
    bool GetFilterDefault(const char* aName, int& aValue) const override
    {
      auto at = myDefaults.find(aName);
      if (at == myDefaults.end())
        return false;
      aValue = at->second;
      return true;
    }
    // Gives a name when both coordinates are below 100 and a test has set myPointName. An empty
    // myPointName stands for "no point near" and becomes a null pointer, so cell (0, 0) of the
    // 26-cell grid still reads plain "Z26".
    const char* GetPointNameNear(float anX, float aZ) const override
    {
      return anX < 100.0f && aZ < 100.0f && !myPointName.empty() ? myPointName.c_str() : nullptr;
    }
    void JumpToDropZone(float aSeconds) override { myDropJumps.push_back(aSeconds); }
    float GetCloudFade() const override { return myCloudFade; }
    void SetCloudFade(float aFade) override { myCloudFade = aFade; }

    // Slots, squads and bitmaps for the icon lists.
    bool IsPlayerSlot(int aSlot) const override { return aSlot < int(mySquads.size()); }
    // Indexes mySquads unchecked, so it holds for slots that IsPlayerSlot accepts and for no
    // others. GetSquad below has the same precondition on both of its indexes.
    int GetNumSquads(int aSlot) const override { return int(mySquads[aSlot].size()); }
    // Copies the squad with its pointer to the unit array, not the units themselves. The array a
    // test hands over must outlive the map's use of it, which is why the tests keep their unit
    // arrays static.
    bool GetSquad(int aSlot, int anIndex, ZAVP_MegaMap::Squad& aSquad) const override
    {
      aSquad = mySquads[aSlot][anIndex];
      return true;
    }
    // The unit pointers are coded numbers and must not be dereferenced: the low four bits hold the
    // class plus one. U(5, 1) is 5 + 1 + 16 = 22, and 22 % 16 - 1 gives class 5 back. U(-1, 5) is
    // 80, whose remainder 0 gives -1, a unit without a class.
    int GetUnitClass(const SYP_Unit* aUnit) const override { return int(reinterpret_cast<intptr_t>(aUnit) % 16) - 1; }
    const char* GetClassIconPath(int aClass) const override { return myIconPaths[aClass].c_str(); }
    // Handles count up from 1, as the size is taken after the push. A path that is loaded twice
    // appears twice in myLoaded, which lets a test prove that icons are looked up once.
    int AddBitmap(const char* aPath) override
    {
      myLoaded.push_back(aPath);
      return int(myLoaded.size());
    }
    // One size for every handle, in fractions of the screen. At the map's icon scale of 0.7 it
    // becomes the 0.014 x 0.021 that the icon tests calculate with.
    bool GetBitmapSize(int, float& aWidth, float& aHeight) const override
    {
      aWidth = 0.02f;
      aHeight = 0.03f;
      return true;
    }
    // A top view of the 1536-unit square with z pointing up the screen, so y is turned round:
    // world (384, 1152) lands on (0.25, 0.25). Nothing is clamped, and a point off the map returns
    // true with a coordinate outside 0..1, such as x = -200 giving about -0.13.
    bool WorldToScreen(const KC_Vector3f& aPoint, float& anX, float& aY) const override
    {
      anX = aPoint.x / 1536.0f;
      aY = 1.0f - aPoint.z / 1536.0f;
      return true;
    }

    // Slots past the end of myRelations count as SLOT_OTHER. A test that cares about own squads or
    // team mates has to fill the list; one that leaves it empty sees nothing but other players.
    int GetSlotRelation(int aSlot) const override
    {
      return aSlot < int(myRelations.size()) ? myRelations[aSlot] : ZAVP_MegaMap::SLOT_OTHER;
    }
    // Records the draw instead of queueing a bitmap. The drawing tests rely on this: the bitmaps
    // in their queue are arrow parts or drop-zone icons and no squad icons are mixed in.
    void DrawSquadIcon(int aSlot, const ZAVP_MegaMap::IconEntry& anEntry, float anX, float aY) override
    {
      myDrawnIcons.push_back({aSlot, anEntry.myClass, anX, aY});
    }
    struct DrawnIcon
    {
      int mySlot, myClass;
      float myX, myY;
    };

    // Indexed by slot, like mySquads, but the two sizes are independent.
    std::vector<int> myRelations;
    std::vector<DrawnIcon> myDrawnIcons;
    bool myTransition = false;
    std::vector<std::pair<bool, float>> myViews;
    bool myWorldMode = false;
    std::vector<int> myActions;
    // With a heading along +x and a jump offset of -100 the camera should end at x = 700 - 100 =
    // 600 and keep z = 800.
    KC_Vector3f myGround{700.0f, 0.0f, 800.0f};
    float myHeading = 0.0f;
    std::vector<KC_Vector3f> myMoves;
    // The map's clock. It moves when a test writes to it and at no other time, so double-click
    // gaps, typed letters and blink phases come out the same on every run.
    float myNow = 10.0f;
    std::map<std::string, int> myDefaults;
    std::string myPointName;
    std::vector<float> myDropJumps;
    // Differs from the 0.1 expected during the drop-zone choice, so both the dimming and the
    // return to the old value can be seen.
    float myCloudFade = 0.8f;
    // The outer index is the slot, the inner one the squad. The outer size also decides which
    // slots are players: resizing to 2 makes slots 0 and 1 players, even if one has no squads.
    std::vector<std::vector<ZAVP_MegaMap::Squad>> mySquads;
    // The position in this array is the unit class: 0 is heavy, 5 infantry and 8 transport.
    // Changing the order changes the load order that the icon list test expects.
    std::string myIconPaths[ZAVP_MegaMap::NUM_UNIT_CLASSES] = {
      "icons/heavy.dds", "icons/medium.dds", "icons/arty.dds",  "icons/heli.dds",     "icons/attackheli.dds",
      "icons/inf.dds",   "icons/aa.dds",     "icons/engi.dds", "icons/transport.dds"};
    std::vector<std::string> myLoaded;
  };

  // The built-in defaults, in file order, as the options table lists them.
  const std::pair<const char*, int> locTable[ZAVP_MegaMap::NUM_FILTERS] = {
    {"FILTER_SHOW_DEST_ARROWS", 1}, {"FILTER_SHOW_GRID", 1},     {"FILTER_NUM_GRID_ELEMENTS", 4},
    {"FILTER_SHOW_ENEMIES", 1},     {"FILTER_SHOW_ALLIES", 1},   {"FILTER_SHOW_PLAYER_NAMES", 0},
    {"FILTER_SHOW_DZ", 1},          {"FILTER_SHOW_ALLY_DZ", 1},  {"FILTER_SHOW_DZ_INFO", 1},
    {"FILTER_SHOW_TAS", 1},         {"FILTER_SHOW_TA_INFO", 0},  {"FILTER_SHOW_CPS", 1},
    {"FILTER_SHOW_CP_NAMES", 1},    {"FILTER_SHOW_REQUESTS", 1}, {"FILTER_SHOW_REQUEST_NAMES", 0},
  };

  // Returns an empty string for a file that cannot be opened, so a file that was not written shows
  // up as a mismatch in the comparison.
  std::string ReadAll(const std::string& aPath)
  {
    // Binary mode keeps the "\r\n" line ends as they are on disk; the test compares them byte for
    // byte.
    std::ifstream f(aPath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // Runs the map without a HUD controller in a temporary home folder, so options are read and
  // written there and not in the real documents folder. Each test gets a new link and a new map.
  class MegaMapTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // Either variable could point to a folder outside the temporary home, so both go before the
      // paths are set up.
      for (const char* n : {"XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"})
        unsetenv(n);
      // The old value is copied into a string before setenv below, since the pointer from getenv
      // may no longer be valid after the environment changes.
      const char* h = getenv("HOME");
      myOldHome = h ? h : "";
      setenv("HOME", myHome.Path().c_str(), 1);
      // Must come after HOME is set, so that the paths resolve inside the temporary folder. "Zav
      // Test" is the folder name that OptionsPath expects below Documents.
      KC_SystemPaths::Init("ZavTest", "Zav Test");
      myMap.reset(ZAVP_MegaMap::Create(&myLink, nullptr));
      ASSERT_NE(myMap, nullptr);
    }
    void TearDown() override
    {
      // The map goes first, while the link it was created with and the temporary home still exist.
      myMap.reset();
      setenv("HOME", myOldHome.c_str(), 1);
      // The locale belongs to the whole process. Without this reset the German one would still be
      // set for the tests that run after this one.
      setlocale(LC_ALL, "C");
    }
    std::string OptionsPath() const { return myHome.Path() + "/Documents/Zav Test/Megamap Options.txt"; }
    // Creates the folder first, because a new temporary home has no Documents folder. Binary mode
    // writes line ends exactly as the test spells them, so "\n" and "\r\n" can be mixed in one
    // file.
    void WriteOptions(const std::string& aText)
    {
      fs::create_directories(fs::path(OptionsPath()).parent_path());
      std::ofstream(OptionsPath(), std::ios::binary) << aText;
    }

    ZavTempDir myHome;
    std::string myOldHome;
    RecordingLink myLink;
    // Declared after myLink and so destroyed before it, also when SetUp stops early.
    std::unique_ptr<ZAVP_MegaMap> myMap;
  };
}

TEST_F(MegaMapTest, OptionsFileIsWrittenInTheDocumentsFolderUnderAGermanLocale)
{
  // Declared before the locale is switched and alive to the end of the test body, as
  // ZavUseGermanLocale is given this folder.
  ZavTempDir locLocaleDir;
  if (!ZavUseGermanLocale(locLocaleDir))
    GTEST_SKIP() << "no German locale";
  setenv("LANG", "de_DE.UTF-8", 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 1000000000);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_TA_INFO, -12345);
  ASSERT_TRUE(myMap->SaveOptions());
  std::string locExpected;
  for (int i = 0; i < ZAVP_MegaMap::NUM_FILTERS; ++i)
  {
    // Positions 2 and 10 of locTable are FILTER_NUM_GRID_ELEMENTS and FILTER_SHOW_TA_INFO, the two
    // filters changed above. The other lines must carry the defaults.
    const int v = i == 2 ? 1000000000 : (i == 10 ? -12345 : locTable[i].second);
    locExpected += std::string(locTable[i].first) + " " + std::to_string(v) + "\r\n";
  }
  // The file ends with one empty line after the last filter.
  locExpected += "\r\n";
  EXPECT_EQ(ReadAll(OptionsPath()), locExpected);
  // A finished save leaves no ".tmp" file beside the options file.
  EXPECT_FALSE(fs::exists(OptionsPath() + ".tmp"));

  // Read back under the same locale.
  myMap->ResetFilters();
  // The filters were reset just before, so the two values checked next can come from nowhere but
  // the file.
  myMap->LoadOptions();
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS), 1000000000);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_TA_INFO), -12345);
  unsetenv("LANG");
}

TEST_F(MegaMapTest, OptionsLinesSetOnlyFiltersNamedExactly)
{
  // The table's default for this filter is 0. The file does not mention it, so a 1 after loading
  // shows that the link's data default takes precedence over the built-in one.
  myLink.myDefaults["FILTER_SHOW_PLAYER_NAMES"] = 1;
  // Of these lines two should take effect: the one with leading blanks and a trailing comment, and
  // the one with "+1" and a "\r\n" end. The rest have a wrong name, no usable number or a number
  // too large, and must leave their filters at the default.
  WriteOptions("filter_show_grid 0\n"                // other case: ignored
               "   FILTER_SHOW_ENEMIES 0 // hidden\n" // leading blanks, comment
               "FILTER_SHOW_ALLIES\n"                 // no number
               "FILTER_SHOW_DZ x1\n"                  // not a number
               "// FILTER_SHOW_CPS 0\n"               // a comment line
               "FILTER_UNKNOWN 7\n"
               "FILTER_SHOW_REQUEST_NAMES +1\r\n"
               "FILTER_SHOW_TAS 99999999999\n"); // out of range: skipped
  myMap->LoadOptions();
  // Checks every filter and not just those in the file, so a line that is applied to the wrong
  // filter is caught as well.
  for (int i = 0; i < ZAVP_MegaMap::NUM_FILTERS; ++i)
  {
    int locExpected = locTable[i].second;
    if (i == ZAVP_MegaMap::FILTER_SHOW_ENEMIES)
      locExpected = 0;
    if (i == ZAVP_MegaMap::FILTER_SHOW_REQUEST_NAMES)
      locExpected = 1;
    if (i == ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES)
      locExpected = 1; // the data default
    EXPECT_EQ(myMap->GetFilter(i), locExpected) << locTable[i].first;
  }
  // A missing file: the defaults.
  fs::remove(OptionsPath());
  // Moves the filter away from its default of 1, so the check below shows that loading without a
  // file really resets it instead of leaving it as it was.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_GRID, 0);
  myMap->LoadOptions();
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_GRID), 1);
}

TEST_F(MegaMapTest, AFileThatCannotBeWrittenIsLoggedAndTheFiltersKept)
{
  // The options file's place is taken by a folder.
  fs::create_directories(OptionsPath());
  // A changed value, so that the check after the failed save can tell a kept filter from one that
  // fell back to its default of 1.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLIES, 0);
  // Starts just before the save, so the one error counted belongs to it.
  ZavDebugCapture locLog;
  EXPECT_FALSE(myMap->SaveOptions());
  EXPECT_EQ(locLog.CountErrors("Megamap Options.txt"), 1);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLIES), 0);
  EXPECT_TRUE(fs::is_directory(OptionsPath()));
  EXPECT_FALSE(fs::exists(OptionsPath() + ".tmp"));
}

TEST_F(MegaMapTest, GridSizesOutsideOneToTwentySixTakeFourWithOneWarning)
{
  // 0 is the quiet way to ask for the default of 4: it gives four cells without a warning.
  // Negative values and those above 26 also give four, but with a warning; 26 is the last size for
  // which one letter per row is enough.
  struct Case
  {
    int myValue, myCells, myWarnings;
  } locCases[] = {{0, 4, 0}, {1, 1, 0}, {2, 2, 0}, {26, 26, 0}, {-3, 4, 1}, {27, 4, 1}, {1000000000, 4, 1}};
  for (const Case& c : locCases)
  {
    WriteOptions("FILTER_NUM_GRID_ELEMENTS " + std::to_string(c.myValue) + "\n");
    // Loading comes before the capture starts, so the warnings counted are those raised when the
    // grid size is used.
    myMap->LoadOptions();
    ZavDebugCapture locLog;
    std::vector<ZAVP_MegaMap::WorldLine> locLines;
    std::vector<ZAVP_MegaMap::WorldLabel> locLabels;
    // Three rounds through the three calls that need the grid size. A bad value must still warn
    // once in total, not once per call or per frame.
    for (int frame = 0; frame < 3; ++frame)
    {
      EXPECT_EQ(myMap->GetGridElements(), c.myCells) << c.myValue;
      myMap->GetGridGeometry(locLines, locLabels);
      myMap->GetGridCellName(1536.0f, 0.0f);
    }
    // n cells have n + 1 borders each way, so four cells give 2 x 5 = 10 lines. The same vectors
    // went through three rounds, so this also shows that GetGridGeometry replaces their contents
    // and does not append.
    EXPECT_EQ(int(locLines.size()), 2 * (c.myCells + 1)) << c.myValue;
    EXPECT_EQ(int(locLog.Errors().size()), c.myWarnings) << c.myValue;
    // The value itself is kept for the file.
    EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS), c.myValue);
  }
}

TEST_F(MegaMapTest, GridCellNamesNumberColumnsFromTheRightAndLetterRowsFromTheTop)
{
  // With four cells each is 384 units wide. (383.9, 384) is in the leftmost column, number 4 from
  // the right, and in the second row from the bottom, which is C from the top: "C4". (384, 383.9)
  // crosses both borders the other way and gives "D3". A border value thus belongs to the cell
  // with the higher coordinate.
  struct Case
  {
    int myCells;
    float myX, myZ;
    const char* myName;
  } locCases[] = {
    {4, 1536.0f, 0.0f, "D1"},   {4, 0.0f, 1536.0f, "A4"},    {4, 383.9f, 384.0f, "C4"}, {4, 384.0f, 383.9f, "D3"},
    {2, 800.0f, 800.0f, "A1"},  {0, 1535.0f, 1535.0f, "A1"}, {26, 0.0f, 0.0f, "Z26"},   {1, 700.0f, 20.0f, "A1"},
    {4, -10.0f, 2000.0f, "A4"}, // off the map: the border cell
  };
  for (const Case& c : locCases)
  {
    myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, c.myCells);
    EXPECT_STREQ(myMap->GetGridCellName(c.myX, c.myZ).GetString(), c.myName) << c.myX << "," << c.myZ;
  }
  // Set after the loop, because with a name present the cells near (0, 0) would no longer give the
  // plain names in the table.
  myLink.myPointName = "Hill 42";
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 4);
  EXPECT_STREQ(myMap->GetGridCellName(50.0f, 50.0f).GetString(), "D4 - Hill 42");
}

TEST(MegaMapRect, IsInRectIsInclusiveOnAllSides)
{
  // Left, top, right, bottom. The first two checks use the corners themselves, the other two miss
  // by 0.00001: one past the right side, one above the top.
  const float r[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_TRUE(ZAVP_MegaMap::IsInRect(0.1f, 0.2f, r));
  EXPECT_TRUE(ZAVP_MegaMap::IsInRect(0.3f, 0.4f, r));
  EXPECT_FALSE(ZAVP_MegaMap::IsInRect(0.30001f, 0.3f, r));
  EXPECT_FALSE(ZAVP_MegaMap::IsInRect(0.2f, 0.19999f, r));
}

TEST_F(MegaMapTest, OpeningTwiceOpensOnceAndATransitionIsWaitedForUnlessForced)
{
  // An unforced request during a camera flight returns true and yet changes nothing: no view
  // request is made and the map stays closed. Callers must ask IsEnabled and not rely on the
  // return value to know whether it opened.
  myLink.myTransition = true;
  EXPECT_TRUE(myMap->SetEnabled(true, 0.5f, false));
  EXPECT_FALSE(myMap->IsEnabled());
  EXPECT_TRUE(myLink.myViews.empty());
  myLink.myTransition = false;
  EXPECT_TRUE(myMap->SetEnabled(true, 0.5f, false));
  // The second opening also returns true, but the counts below show that it sends no further view
  // request or player action.
  EXPECT_TRUE(myMap->SetEnabled(true, 0.5f, false));
  EXPECT_TRUE(myMap->IsEnabled());
  EXPECT_TRUE(myMap->IsUserOpened());
  EXPECT_TRUE(myLink.myWorldMode);
  ASSERT_EQ(myLink.myViews.size(), 1u);
  // Opening reports player action 6, closing reports 7. The later check on both values shows that
  // each was sent once, in that order.
  EXPECT_EQ(myLink.myActions, std::vector<int>{6});
  // The camera is flying again, so the close below goes through because it is forced.
  myLink.myTransition = true;
  EXPECT_TRUE(myMap->SetEnabled(false, 0.5f, true));
  EXPECT_FALSE(myMap->IsEnabled());
  EXPECT_FALSE(myLink.myWorldMode);
  EXPECT_EQ(myLink.myActions, (std::vector<int>{6, 7}));
  // The renderer's extra view counts as open.
  myMap->SetExtraView(true);
  EXPECT_TRUE(myMap->IsEnabled());
}

TEST_F(MegaMapTest, PagesAndTheHudControllersFlagsFollowTheMap)
{
  // The factory has to outlive the manager that is built on it, hence this order. For the same
  // reason the map further down comes after the HUD controller it is given.
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  for (const char* p : {"MiniMap", "OrderPalette", "MegaMap", "Summary", "HelpBox", "MessageBox"})
    locManager.AddGui(new KG_Gui(p));
  SYP_UIHandler::Link locHudLink;
  SYP_UIHandler hud;
  hud.SetInputParts(&locManager, nullptr, nullptr, nullptr, &locHudLink);
  // A second map, as the fixture's own was created without a HUD controller. Both share myLink.
  std::unique_ptr<ZAVP_MegaMap> m(ZAVP_MegaMap::Create(&myLink, &hud));
  ASSERT_NE(m, nullptr);
  auto Active = [&](const char* p) { return locManager.IsGuiActive(int(KC_Adler32Hash(p))); };
  ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("MiniMap")), 0));
  ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("OrderPalette")), 0));
  // An order mode other than NONE, so that opening the map has something to cancel.
  hud.SetOrderMode(3);
  ASSERT_EQ(hud.GetOrderMode(), 3);

  EXPECT_TRUE(m->SetEnabled(true, 0.5f, false));
  EXPECT_TRUE(hud.IsMegaMapOpen());
  EXPECT_FALSE(Active("MiniMap"));
  EXPECT_FALSE(Active("OrderPalette"));
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);

  // The test activates the page itself, so that closing the map has an open page to take down.
  ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("MegaMap")), 0));
  EXPECT_TRUE(m->SetEnabled(false, 0.5f, false));
  EXPECT_FALSE(hud.IsMegaMapOpen());
  EXPECT_FALSE(Active("MegaMap"));
  // The two pages that were open before the map are back after it closes.
  EXPECT_TRUE(Active("MiniMap"));
  EXPECT_TRUE(Active("OrderPalette"));

  // With the summary up nothing opens.
  ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("Summary")), 0));
  // With the summary up the request is refused with false, unlike one made during a camera flight,
  // which is ignored but returns true.
  EXPECT_FALSE(m->SetEnabled(true, 0.5f, false));
  EXPECT_FALSE(m->IsEnabled());
}

TEST_F(MegaMapTest, TwoQuickNearReleasesJumpTheCameraAndCloseTheMap)
{
  // The second release must come within about 0.3 s and within 0.075 of the first, measured as a
  // squared distance against 0.005625. A step of 0.07 along one axis gives 0.0049 and counts; 0.05
  // along both gives 0.005 and counts too.
  struct Case
  {
    float myGap, myDx, myDy;
    bool myJump;
  } locCases[] = {
    {0.29f, 0.07f, 0.0f, true},  {0.29f, 0.0f, 0.07f, true},  {0.31f, 0.0f, 0.0f, false},
    {0.29f, 0.06f, 0.05f, false}, // 0.0061 squared, past 0.005625
    {0.1f, 0.05f, 0.05f, true},
  };
  // Negative means behind the ground point as seen along the camera's heading.
  myMap->SetCameraJumpOffset(-100.0f);
  myLink.myHeading = 1.5707964f; // facing +x
  for (const Case& c : locCases)
  {
    myLink.myMoves.clear();
    ASSERT_TRUE(myMap->SetEnabled(true, 0.5f, true));
    // Leaves a long gap after the previous case. Its last release could otherwise pair with the
    // first one here and jump too early.
    myLink.myNow += 5.0f;
    EXPECT_FALSE(myMap->Update(true, 0.4f, 0.5f));
    // A frame without a release between the two clicks must not break the pair.
    EXPECT_FALSE(myMap->Update(false, 0.4f, 0.5f));
    myLink.myNow += c.myGap;
    // Update returns true in the frame in which it jumps. The same call has then closed the map,
    // which the next check relies on.
    EXPECT_EQ(myMap->Update(true, 0.4f + c.myDx, 0.5f + c.myDy), c.myJump) << c.myGap << " " << c.myDx;
    EXPECT_EQ(myMap->IsEnabled(), !c.myJump);
    ASSERT_EQ(myLink.myMoves.size(), c.myJump ? 1u : 0u);
    if (c.myJump)
    {
      // 100 units behind the ground point along the heading, at the map's
      // camera height plus the camera's offset.
      EXPECT_NEAR(myLink.myMoves[0].x, 600.0f, 1e-3f);
      EXPECT_NEAR(myLink.myMoves[0].z, 800.0f, 1e-3f);
      EXPECT_FLOAT_EQ(myLink.myMoves[0].y, 105.0f);
    }
    // Closes the map after the cases without a jump, so that each case starts by opening it.
    myMap->SetEnabled(false, 0.5f, true);
  }
}

TEST_F(MegaMapTest, DropZoneChoiceOpensForcedAndClosesUnlessTheUserHadItOpen)
{
  // The camera counts as flying, so the opening below succeeds only if the drop-zone choice forces
  // its way past the flight check.
  myLink.myTransition = true;
  EXPECT_TRUE(myMap->OpenForDropZone(true));
  EXPECT_TRUE(myMap->IsEnabled());
  EXPECT_TRUE(myMap->IsDropZoneMode());
  EXPECT_FALSE(myMap->IsUserOpened());
  EXPECT_FLOAT_EQ(myLink.myCloudFade, 0.1f);
  // Returns false because the choice is already running; it does not start a second one.
  EXPECT_FALSE(myMap->OpenForDropZone(true));
  // The user cannot close it meanwhile.
  EXPECT_TRUE(myMap->SetEnabled(false, 0.5f, true));
  // Even the forced close was ignored, though it returned true. The mode has to be ended through
  // CloseDropZoneMode.
  EXPECT_TRUE(myMap->IsEnabled());
  // With both flags set the camera is sent to the drop zone over 4.5 s, the old cloud fade of 0.8
  // comes back, and the strategic view is switched off with -1 in place of a duration.
  myMap->CloseDropZoneMode(true, true);
  EXPECT_FALSE(myMap->IsDropZoneMode());
  EXPECT_FALSE(myMap->IsEnabled());
  EXPECT_FLOAT_EQ(myLink.myCloudFade, 0.8f);
  EXPECT_EQ(myLink.myDropJumps, std::vector<float>{4.5f});
  ASSERT_FALSE(myLink.myViews.empty());
  EXPECT_FLOAT_EQ(myLink.myViews.back().second, -1.0f);

  // Opened by the user before: it stays open.
  myLink.myTransition = false;
  ASSERT_TRUE(myMap->SetEnabled(true, 0.5f, false));
  // The map is open already and the call still returns true, as it starts the choice itself. The
  // map remembers that the user had opened it and stays open when the choice ends.
  EXPECT_TRUE(myMap->OpenForDropZone(false));
  myMap->CloseDropZoneMode(false, false);
  EXPECT_TRUE(myMap->IsEnabled());
  // A cancelled choice closes over half a second.
  ASSERT_TRUE(myMap->SetEnabled(false, 0.5f, false));
  EXPECT_TRUE(myMap->OpenForDropZone(false));
  myMap->CloseDropZoneMode(false, false);
  EXPECT_FALSE(myMap->IsEnabled());
  EXPECT_FLOAT_EQ(myLink.myViews.back().second, 0.5f);
  // Nothing when the mode is off.
  const size_t locViews = myLink.myViews.size();
  // Has no effect when no choice is running: no view request is added, although the first flag is
  // set.
  myMap->CloseDropZoneMode(true, false);
  EXPECT_EQ(myLink.myViews.size(), locViews);
}

TEST_F(MegaMapTest, IconListsLaySquadClassesSideBySideAndLoadEachIconOnce)
{
  // Units encode their class + 1 in the pointer value (see GetUnitClass).
  auto U = [](int aClass, int aSerial) { return reinterpret_cast<SYP_Unit*>(intptr_t(aClass + 1 + 16 * aSerial)); };
  // Static, because the squad in the link keeps a pointer to this array and the map is destroyed
  // in TearDown, after the test body has ended.
  static SYP_Unit* locUnits[5];
  locUnits[0] = U(5, 1);
  locUnits[1] = U(0, 2);
  locUnits[2] = U(5, 3);
  locUnits[3] = U(8, 4);
  locUnits[4] = U(-1, 5); // no class
  // Slot 0 becomes a player without squads, whose list must stay empty; slot 1 gets the squad
  // below.
  myLink.mySquads.resize(2);
  myLink.mySquads[1].push_back({768.0f, 768.0f, 0.0f, 0.0f, false, locUnits, 5});
  // An update on a closed map must not build any list. The name in the link's data is there, so an
  // empty list is due to the map being closed.
  myMap->Update(false, 0.0f, 0.0f);
  EXPECT_EQ(myMap->GetIconList(1).Count(), 0) << "closed";
  ASSERT_TRUE(myMap->SetEnabled(true, 0.5f, true));
  for (int frame = 0; frame < 3; ++frame)
    myMap->Update(false, 0.0f, 0.0f);
  // Five units give three entries: the two of class 5 share one and the unit without a class is
  // left out. Three updates have run by now, so the count also shows that the list is rebuilt in
  // each frame and not added to.
  const KC_GrowingArray<ZAVP_MegaMap::IconEntry>& l = myMap->GetIconList(1);
  ASSERT_EQ(l.Count(), 3);
  // Bitmap 0.02 x 0.03 at scale 0.7; three icons centred on (0.5, 0.5).
  const float w = 0.014f, h = 0.021f;
  // The entries run in ascending class order, whereas the squad lists its units as 5, 0, 5, 8.
  const int locClasses[3] = {0, 5, 8};
  const int locCounts[3] = {1, 2, 1};
  for (int i = 0; i < 3; ++i)
  {
    // The centres are 0.486, 0.5 and 0.514: the row touches edge to edge and its middle lies on
    // the squad's point.
    const float cx = 0.5f + float(i - 1) * w;
    EXPECT_EQ(l[i].myClass, locClasses[i]);
    EXPECT_EQ(l[i].myNumUnits, locCounts[i]);
    EXPECT_NEAR(l[i].myRect[0], cx - w / 2, 1e-6f);
    EXPECT_NEAR(l[i].myRect[2], cx + w / 2, 1e-6f);
    EXPECT_NEAR(l[i].myRect[1], 0.5f - h / 2, 1e-6f);
    EXPECT_NEAR(l[i].myRect[3], 0.5f + h / 2, 1e-6f);
  }
  // Within an entry the units keep their order in the squad, here its first and third.
  EXPECT_EQ(l[1].myUnits[0], locUnits[0]);
  EXPECT_EQ(l[1].myUnits[1], locUnits[2]);
  // Three loads over three frames: a class's icon is looked up once, and classes that no squad
  // uses are not loaded at all.
  EXPECT_EQ(myLink.myLoaded, (std::vector<std::string>{"icons/heavy.dds", "icons/inf.dds", "icons/transport.dds"}));
  EXPECT_EQ(myMap->GetIconList(0).Count(), 0);
  // Slot 255 is out of range and is answered with the very same list object as slot 16, so asking
  // for an unknown slot gives a valid reference.
  EXPECT_EQ(&myMap->GetIconList(255), &myMap->GetIconList(16));
  myMap->SetEnabled(false, 0.5f, true);
  // The list is emptied by the first update after closing, not tested between the two calls.
  myMap->Update(false, 0.0f, 0.0f);
  EXPECT_EQ(myMap->GetIconList(1).Count(), 0);
}

TEST_F(MegaMapTest, GridOfTwoHasThreeLinesEachWayAndLabelsTwoOneBA)
{
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 2);
  std::vector<ZAVP_MegaMap::WorldLine> locLines;
  std::vector<ZAVP_MegaMap::WorldLabel> locLabels;
  myMap->GetGridGeometry(locLines, locLabels);
  ASSERT_EQ(locLines.size(), 6u);
  int locAlongZ = 0, locAlongX = 0;
  // Sorts the lines by direction and checks the order within each direction. How the two kinds are
  // mixed does not matter.
  for (const ZAVP_MegaMap::WorldLine& l : locLines)
  {
    EXPECT_FLOAT_EQ(l.myFrom.y, 20.0f);
    if (l.myFrom.x == l.myTo.x)
    {
      ++locAlongZ;
      // The borders lie at 0, 768 and 1536 units, so the counter minus one gives the line's number
      // from zero.
      EXPECT_FLOAT_EQ(l.myFrom.x, 768.0f * float(locAlongZ - 1));
      EXPECT_FLOAT_EQ(l.myTo.z - l.myFrom.z, 1536.0f);
    }
    else
    {
      ++locAlongX;
      EXPECT_FLOAT_EQ(l.myFrom.z, 768.0f * float(locAlongX - 1));
      EXPECT_FLOAT_EQ(l.myTo.x - l.myFrom.x, 1536.0f);
    }
  }
  EXPECT_EQ(locAlongZ, 3);
  EXPECT_EQ(locAlongX, 3);
  ASSERT_EQ(locLabels.size(), 4u);
  // The expected order takes the column label and the row label of a cell in turn. Labels sit in
  // the middle of their cell, at 384 and 1152, and 30 units inside the far edge: 1536 - 30 = 1506.
  // The left column is "2" as columns count from the right, and the low-z row is "B" as letters
  // start at the top.
  struct Label
  {
    const char* myText;
    float myX, myZ;
  } locExpected[] = {{"2", 384.0f, 1506.0f}, {"B", 1506.0f, 384.0f}, {"1", 1152.0f, 1506.0f}, {"A", 1506.0f, 1152.0f}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locLabels[i].myText, locExpected[i].myText);
    EXPECT_FLOAT_EQ(locLabels[i].myAt.x, locExpected[i].myX);
    EXPECT_FLOAT_EQ(locLabels[i].myAt.z, locExpected[i].myZ);
  }
}

TEST(MegaMapArrow, ArrowsBeginAtTwoHundredUnitsWithAlphaFromHalfToSevenTenths)
{
  // A negative alpha means that no arrow is drawn; the -1 in the table stands for any value below
  // zero. 665 units give 442225 x 2 / 1769472 = 0.4998, just under the lower bound, so 0.5 comes
  // out; 940.6 units are far past the upper bound and come out as 0.7.
  struct Case
  {
    float myDistance, myAlpha;
  } locCases[] = {{199.0f, -1.0f}, {200.0f, 0.5f}, {665.0f, 0.5f}, {940.6f, 0.7f}, {5000.0f, 0.7f}};
  for (const Case& c : locCases)
  {
    // The function takes the squared distance, so the table's distance is squared here.
    const float a = ZAVP_MegaMap::GetArrowAlpha(c.myDistance * c.myDistance);
    if (c.myAlpha < 0.0f)
      EXPECT_LT(a, 0.0f) << c.myDistance;
    else
      EXPECT_NEAR(a, c.myAlpha, 1e-4f) << c.myDistance;
  }
  // Between the bounds: d^2 x 2 / (0.75 x 1536^2).
  const float d2 = 0.6f * 0.75f * 1536.0f * 1536.0f / 2.0f;
  // d2 is the formula solved for 0.6, a distance of about 729 units, which lies strictly between
  // the two bounds.
  EXPECT_NEAR(ZAVP_MegaMap::GetArrowAlpha(d2), 0.6f, 1e-4f);
}

TEST_F(MegaMapTest, TypewriterShowsALetterPerDelayAndRestartsWhenNotDrawn)
{
  myMap->SetLetterDelay(0.02f);
  const KC_LocChar* t = u"Alpha";
  // The first call starts the clock for this text, so no letter is due yet.
  EXPECT_EQ(std::u16string(myMap->TypeText(t).GetString()), u"");
  myLink.myNow += 0.05f;
  // 0.05 s at 0.02 s a letter gives two letters and leaves 0.01 s, which must be kept for the next
  // call.
  EXPECT_EQ(std::u16string(myMap->TypeText(t).GetString()), u"Al");
  myLink.myNow += 0.011f; // with the 0.01 left over: one more
  EXPECT_EQ(std::u16string(myMap->TypeText(t).GetString()), u"Alp");
  myLink.myNow += 1.0f;
  // A full second would pay for far more letters than there are; the text stops at its own length.
  EXPECT_EQ(std::u16string(myMap->TypeText(t).GetString()), u"Alpha");
  // This frame has typed text, so its end keeps the progress. The second call ends a frame without
  // any, and that is what resets it.
  myMap->EndTypewriterFrame();
  // A frame without typed text: the next one starts from the first letter.
  myMap->EndTypewriterFrame();
  myLink.myNow += 0.021f;
  // One letter is there in the first call after the reset, so the time runs from the end of the
  // empty frame and not from this call.
  EXPECT_EQ(std::u16string(myMap->TypeText(t).GetString()), u"A");
  // Another text starts over; no delay shows everything.
  myMap->SetLetterDelay(0.0f);
  // Both the new text and the delay of zero are in play; the whole text appears in the first call,
  // without time passing.
  EXPECT_EQ(std::u16string(myMap->TypeText(u"Bravo").GetString()), u"Bravo");
}

TEST(MegaMapCameraView, TheViewIsATrapezoidFiftyAndTwoFiftyWideScaledByTheFieldOfView)
{
  // Facing +z (heading 0) from (500, 90, 400) with a 45 degree view: r = 0.5.
  KC_Vector3f c[4];
  // 45 degrees halve the widths of the title: 25 either side of the camera at the near edge and
  // 125 either side at the far edge, 250 units ahead. The corners go round the outline, near +x,
  // near -x, far -x, far +x, so joining them in order gives the shape without crossing lines.
  ZAVP_MegaMap::GetCameraViewCorners(KC_Vector3f(500.0f, 90.0f, 400.0f), 0.0f, 0.7853982f, c);
  const float locExpected[4][2] = {{525.0f, 400.0f}, {475.0f, 400.0f}, {375.0f, 650.0f}, {625.0f, 650.0f}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(c[i].x, locExpected[i][0], 1e-3f) << i;
    // The corners take a fixed height of 20, the same as the grid lines, whatever the camera's own
    // height; here it is 90.
    EXPECT_FLOAT_EQ(c[i].y, 20.0f);
    EXPECT_NEAR(c[i].z, locExpected[i][1], 1e-3f) << i;
  }
  // Facing +x with a 90 degree view: 250 ahead along x, 250 either side.
  ZAVP_MegaMap::GetCameraViewCorners(KC_Vector3f(0.0f, 0.0f, 0.0f), 1.5707964f, 1.5707964f, c);
  EXPECT_NEAR(c[2].x, 250.0f, 1e-3f);
  // The absolute value leaves open which side each corner is on. The last two checks then require
  // that the corners of each pair lie on opposite sides.
  EXPECT_NEAR(std::abs(c[2].z), 250.0f, 1e-3f);
  EXPECT_NEAR(std::abs(c[0].z), 50.0f, 1e-3f);
  EXPECT_NEAR(c[0].z, -c[1].z, 1e-3f);
  EXPECT_NEAR(c[2].z, -c[3].z, 1e-3f);
}

TEST_F(MegaMapTest, SquadIconsOfOwnSquadsAlwaysShowAlliesAndEnemiesByTheirFilters)
{
  auto U = [](int aClass, int aSerial) { return reinterpret_cast<SYP_Unit*>(intptr_t(aClass + 1 + 16 * aSerial)); };
  // Static for the same reason as in the icon list test: the squads hold pointers to these arrays
  // until TearDown.
  static SYP_Unit* locOwn[2];
  static SYP_Unit* locMate[1];
  static SYP_Unit* locOther[1];
  locOwn[0] = U(5, 1);
  locOwn[1] = U(0, 2);
  locMate[0] = U(3, 3);
  locOther[0] = U(2, 4);
  // Slot 0 the local player's (two classes), 1 a team mate's, 2 an enemy's.
  myLink.mySquads.resize(3);
  // One unit each of class 5 and class 0, so this squad alone yields two icons and slot 0 appears
  // twice in each expected list.
  myLink.mySquads[0].push_back({768.0f, 768.0f, 0.0f, 0.0f, false, locOwn, 2});
  myLink.mySquads[1].push_back({384.0f, 384.0f, 0.0f, 0.0f, false, locMate, 1});
  myLink.mySquads[2].push_back({1152.0f, 1152.0f, 0.0f, 0.0f, false, locOther, 1});
  myLink.myRelations = {ZAVP_MegaMap::SLOT_OWN, ZAVP_MegaMap::SLOT_TEAM_MATE, ZAVP_MegaMap::SLOT_OTHER};
  myMap->Draw();
  EXPECT_TRUE(myLink.myDrawnIcons.empty()) << "closed";
  ASSERT_TRUE(myMap->SetEnabled(true, 0.5f, true));
  // mySlots lists the slot of each drawn icon in drawing order. Slot 0 stays in all four cases, as
  // neither filter applies to the player's own squads.
  struct Case
  {
    int myAllies, myEnemies;
    std::vector<int> mySlots;
  } locCases[] = {
    {1, 1, {0, 0, 1, 2}},
    {0, 1, {0, 0, 2}},
    {1, 0, {0, 0, 1}},
    {0, 0, {0, 0}},
  };
  for (const Case& c : locCases)
  {
    myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLIES, c.myAllies);
    myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_ENEMIES, c.myEnemies);
    // The link's log grows with every Draw, so it is cleared to hold this case's icons alone.
    myLink.myDrawnIcons.clear();
    // Update builds the icon lists and Draw shows them, so each frame needs both, in this order.
    myMap->Update(false, 0.0f, 0.0f);
    myMap->Draw();
    std::vector<int> locSlots;
    for (const RecordingLink::DrawnIcon& d : myLink.myDrawnIcons)
      locSlots.push_back(d.mySlot);
    EXPECT_EQ(locSlots, c.mySlots) << c.myAllies << c.myEnemies;
  }
  // The own squad's two icons (0.014 wide at scale 0.7) are centred side by
  // side on its projected point (0.5, 0.5).
  ASSERT_EQ(myLink.myDrawnIcons.size(), 2u);
  EXPECT_EQ(myLink.myDrawnIcons[0].myClass, 0);
  EXPECT_EQ(myLink.myDrawnIcons[1].myClass, 5);
  // Two icons 0.014 wide have their centres 0.007 to either side of 0.5.
  EXPECT_NEAR(myLink.myDrawnIcons[0].myX, 0.493f, 1e-6f);
  EXPECT_NEAR(myLink.myDrawnIcons[1].myX, 0.507f, 1e-6f);
  EXPECT_NEAR(myLink.myDrawnIcons[0].myY, 0.5f, 1e-6f);
}

namespace
{
  // The map drawing into the recording GUI drawer: real bitmaps behind the
  // link's bitmap lookups, a real font for the texts.
  struct DrawingLink : RecordingLink
  {
    // Hands out handles of the real drawer while still logging the path, so tests can count the
    // lookups. A drawer must exist before the map asks for its first bitmap.
    int AddBitmap(const char* aPath) override
    {
      myLoaded.push_back(aPath);
      return KG_GuiDrawer::GetInstance()->AddBitmap(aPath);
    }
    bool GetBitmapSize(int aBitmap, float& aWidth, float& aHeight) const override
    {
      // The drawer gives the size as fractions of its screen: 20 pixels of 1024 are 0.01953.
      float locSize[2];
      if (!KG_GuiDrawer::GetInstance()->GetBitmapSize(aBitmap, locSize))
        return false;
      aWidth = locSize[0];
      aHeight = locSize[1];
      return true;
    }
    bool IsSquadHighlighted(int aSlot, int) const override { return aSlot == myHighlightedSlot; }
    // The slot is added to the colour, so a colour in the queue tells whose item it is and whether
    // it is highlighted: 0xFF102032 is slot 2 in its normal shade, 0xFF00FF01 is slot 1
    // highlighted.
    uint32_t GetSquadColour(int aSlot, int, bool aHighlightFlag) const override
    {
      return (aHighlightFlag ? 0xFF00FF00u : 0xFF102030u) + uint32_t(aSlot);
    }
    const KC_LocChar* GetPlayerName(int aSlot) const override { return aSlot == 2 ? u"Bravo" : u"Alpha"; }
    int GetNumCommandPoints() const override { return int(myPoints.size()); }
    bool GetCommandPoint(int anIndex, ZAVP_MegaMap::CommandPointMark& anOut) const override
    {
      anOut = myPoints[anIndex];
      return true;
    }
    int GetNumRequests() const override { return int(myRequests.size()); }
    bool GetRequest(int anIndex, ZAVP_MegaMap::RequestMark& anOut) const override
    {
      anOut = myRequests[anIndex];
      return true;
    }
    // Logs the call and queues nothing. The rectangle arrives as a reference to an array, so its
    // values are copied into the record.
    void DrawRequestIcon(int anIndex, const float (&aRect)[4], uint32_t aColour) override
    {
      myRequestIcons.push_back({anIndex, {aRect[0], aRect[1], aRect[2], aRect[3]}, aColour});
    }
    uint32_t GetRequestTextColour() const override { return 0xFFABCDEFu; }
    void AcceptRequest(int anId) override { myAccepted.push_back(anId); }
    // Takes one blink from each request that has any left, with or without a position, and stops
    // at zero. Calls are counted apart from the values, so a test can see a call even when no
    // count is left to lower.
    void DecreaseRequestBlinkCounts() override
    {
      ++myBlinkDecreases;
      for (ZAVP_MegaMap::RequestMark& m : myRequests)
        if (m.myBlinkCount > 0)
          --m.myBlinkCount;
    }
    int myBlinkDecreases = 0;
    // Reports no zone for a slot past the list or without an icon path, so slot 2 has none when a
    // test sets up two zones.
    bool GetDropZone(int aSlot, ZAVP_MegaMap::DropZoneMark& anOut) const override
    {
      if (aSlot >= int(myDropZones.size()) || !myDropZones[aSlot].myIconPath)
        return false;
      anOut = myDropZones[aSlot];
      return true;
    }
    bool HasSetDropZone() const override { return mySetFlag; }
    bool IsPlacingDropZone() const override { return myPlacingFlag; }
    uint32_t GetDropZoneTextColour() const override { return 0xFF445566u; }
    void PickPlayerColour(int aSlot) override { myPicked.push_back(aSlot); }
    std::vector<ZAVP_MegaMap::DropZoneMark> myDropZones;
    bool mySetFlag = false, myPlacingFlag = false;
    std::vector<int> myPicked;
    struct RequestIcon
    {
      int myIndex;
      std::vector<float> myRect;
      uint32_t myColour;
    };
    // -1 matches no slot, so nothing is highlighted until a test chooses one.
    int myHighlightedSlot = -1;
    std::vector<ZAVP_MegaMap::CommandPointMark> myPoints;
    std::vector<ZAVP_MegaMap::RequestMark> myRequests;
    std::vector<RequestIcon> myRequestIcons;
    std::vector<int> myAccepted;
  };

  // Draws through a real GUI drawer in a 1024 x 768 test renderer and reads back what was queued,
  // without looking at pixels. The drawer starts without a font, so a test that expects text or
  // grid labels calls InitSkinlessFont first.
  class MegaMapDrawingTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      // The map is given bare file names such as "inf.tga", which are looked up from the working
      // folder.
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      myRender.reset(new KR_TestEnvironment(&locSettings));
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      // The arrow body 8 x 32 pixels, its head 16 x 16.
      ASSERT_TRUE(KR_WriteTga(myDir.File("body.tga"), 8, 32, 32, std::vector<uint32_t>(8 * 32, 0xFFFFFFFFu)));
      ASSERT_TRUE(KR_WriteTga(myDir.File("head.tga"), 16, 16, 32, std::vector<uint32_t>(16 * 16, 0xFFFFFFFFu)));
      ASSERT_TRUE(KR_WriteTga(myDir.File("inf.tga"), 20, 20, 32, std::vector<uint32_t>(20 * 20, 0xFFFFFFFFu)));
      // Replaced before the map is created, so class 5, the class of ourUnits, has a file that
      // exists. The other classes keep paths for which there is none here.
      myLink.myIconPaths[5] = "inf.tga";
      myMap.reset(ZAVP_MegaMap::Create(&myLink, nullptr));
      ASSERT_NE(myMap, nullptr);
      myMap->SetDrawer(myDrawer, 0, 1024, 768);
      myMap->SetArrowIcons("body.tga", "head.tga", 2.0f);
      // The grid would add its lines and labels to the queue, and its labels need a font. The
      // blink test turns it on again after setting one.
      myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_GRID, 0);
      ASSERT_TRUE(myMap->SetEnabled(true, 0.5f, true));
    }
    void TearDown() override
    {
      // Taken down in the reverse order of SetUp: the map before the drawer it draws with, the
      // drawer before the renderer. The working folder is changed back before myDir is destroyed,
      // so the folder is no longer in use by then.
      myMap.reset();
      KG_GuiDrawer::Destroy();
      myRender.reset();
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    // Runs one whole frame and returns copies of the queued items of one type, in drawing order.
    // The copies stay valid after the next frame empties the queue. The default cursor at (-1, -1)
    // lies off the screen and so touches nothing.
    std::vector<KG_CacheData> Frame(int aType, float aCursorX = -1.0f, float aCursorY = -1.0f)
    {
      myDrawer->DiscardQueued();
      myMap->Update(false, aCursorX, aCursorY);
      myMap->Draw();
      std::vector<KG_CacheData> locOut;
      for (const KG_CacheData& c : myDrawer->GetQueue())
        if (c.myType == aType)
          locOut.push_back(c);
      return locOut;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    std::unique_ptr<KR_TestEnvironment> myRender;
    KG_GuiDrawer* myDrawer = nullptr;
    DrawingLink myLink;
    std::unique_ptr<ZAVP_MegaMap> myMap;
    static SYP_Unit* ourUnits[1];
  };
  // 1 + 5 + 16 = 22 is a coded pointer of class 5 for the link's GetUnitClass, the one class with
  // a real icon file here.
  SYP_Unit* MegaMapDrawingTest::ourUnits[1] = {reinterpret_cast<SYP_Unit*>(intptr_t(1 + 5 + 16))};
}

// The squad stands at the map's centre (screen 0.5, 0.5 with the link's top
// view); its destination lies d units along x or z.
TEST_F(MegaMapDrawingTest, ArrowsStartAtTwoHundredUnitsAndPointFromTheSquadToItsDestination)
{
  myLink.mySquads.resize(3);
  myLink.myRelations = {ZAVP_MegaMap::SLOT_OWN, ZAVP_MegaMap::SLOT_TEAM_MATE, ZAVP_MegaMap::SLOT_OTHER};
  // Sizes in screen units at scale 2.
  const float bw = 2.0f * 8.0f / 1024.0f, hw = 2.0f * 16.0f / 1024.0f, hh = 2.0f * 16.0f / 768.0f;
  // The expected alpha is the factor times 255, cut to a whole number: 0.5 gives 127 and 0.7 gives
  // 178. 300 units are still below the lower bound of the formula and also give 127. Two bitmaps
  // mean one arrow, body and head.
  struct Case
  {
    int mySlot;
    float myDx, myDz;
    int myArrowsFilter, myHighlightedSlot;
    int myBitmaps;
    uint32_t myAlpha;
  } locCases[] = {
    {0, 199.0f, 0.0f, 1, -1, 0, 0},    // too near
    {0, 200.0f, 0.0f, 1, -1, 2, 127},  // alpha factor 0.5
    {0, 1200.0f, 0.0f, 1, -1, 2, 178}, // clamped to 0.7
    {1, 300.0f, 0.0f, 1, -1, 2, 127},  // a team mate's squad
    {2, 300.0f, 0.0f, 1, -1, 0, 0},    // an enemy's: never
    {0, 300.0f, 0.0f, 0, -1, 0, 0},    // filter off
    {0, 300.0f, 0.0f, 0, 0, 2, 127},   // filter off, squad selected or hovered
  };
  for (const Case& c : locCases)
  {
    // Empties the squads but keeps the three slots, so each case has exactly one squad on the map.
    for (auto& l : myLink.mySquads)
      l.clear();
    myLink.mySquads[c.mySlot].push_back({768.0f, 768.0f, 768.0f + c.myDx, 768.0f + c.myDz, true, ourUnits, 1});
    myLink.myHighlightedSlot = c.myHighlightedSlot;
    myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DEST_ARROWS, c.myArrowsFilter);
    const std::vector<KG_CacheData> b = Frame(KG_CacheData::BITMAP);
    ASSERT_EQ(int(b.size()), c.myBitmaps) << c.mySlot << " " << c.myDx;
    if (!c.myBitmaps)
      continue;
    // The highlight depends on the slot alone. In the last case slot 0 is highlighted, so the
    // arrow appears with the filter off and in the highlight shade.
    const uint32_t locRgb = (c.myHighlightedSlot == c.mySlot ? 0x00FF00u : 0x102030u) + uint32_t(c.mySlot);
    // For 200 units x1 is 968 / 1536 = 0.6302 and the arrow is 0.1302 long. The head takes 0.03125
    // of that, which leaves 0.0990 for the body.
    const float x1 = (768.0f + c.myDx) / 1536.0f, l = x1 - 0.5f;
    // The body (queued as left, top, width, height): centred between the two
    // ends, L - head width long, turned a quarter past the screen direction
    // (0 along +x).
    EXPECT_EQ(b[0].myColor, (c.myAlpha << 24) | locRgb);
    EXPECT_NEAR(b[0].myRect[0] + b[0].myRect[2] * 0.5f, (0.5f + x1) * 0.5f, 1e-5f);
    EXPECT_NEAR(b[0].myRect[1] + b[0].myRect[3] * 0.5f, 0.5f, 1e-5f);
    EXPECT_NEAR(b[0].myRect[2], bw, 1e-5f);
    EXPECT_NEAR(b[0].myRect[3], l - hw, 1e-5f);
    EXPECT_NEAR(b[0].myRotation, 4.712389f, 1e-5f);
    // The head at the destination, same colour and turn.
    EXPECT_EQ(b[1].myColor, b[0].myColor);
    EXPECT_NEAR(b[1].myRect[0] + b[1].myRect[2] * 0.5f, x1, 1e-5f);
    EXPECT_NEAR(b[1].myRect[1] + b[1].myRect[3] * 0.5f, 0.5f, 1e-5f);
    EXPECT_NEAR(b[1].myRect[2], hw, 1e-5f);
    EXPECT_NEAR(b[1].myRect[3], hh, 1e-5f);
    EXPECT_NEAR(b[1].myRotation, 4.712389f, 1e-5f);
  }
  // Down the screen (destination 300 units towards -z): the vertical part is
  // scaled by 768 / 1024 and the turn is a quarter more.
  for (auto& l : myLink.mySquads)
    l.clear();
  // The last case left the filter off.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DEST_ARROWS, 1);
  myLink.mySquads[0].push_back({768.0f, 768.0f, 768.0f, 468.0f, true, ourUnits, 1});
  const std::vector<KG_CacheData> b = Frame(KG_CacheData::BITMAP);
  ASSERT_EQ(b.size(), 2u);
  // The length is measured in units of the screen width: 300 / 1536 = 0.1953 of the height is
  // 0.1465 of the width.
  const float l = 300.0f / 1536.0f * 0.75f;
  EXPECT_NEAR(b[0].myRect[3], l - hw, 1e-5f);
  EXPECT_NEAR(b[0].myRotation, 1.5707963f + 4.712389f, 1e-5f);
  // No destination: no arrow; both bitmaps were looked up once.
  myLink.mySquads[0][0].myHasDestFlag = false;
  EXPECT_TRUE(Frame(KG_CacheData::BITMAP).empty());
  // Counted over all the frames of this test, so the bitmap is looked up once and its handle kept.
  EXPECT_EQ(std::count(myLink.myLoaded.begin(), myLink.myLoaded.end(), std::string("body.tga")), 1);
  EXPECT_EQ(std::count(myLink.myLoaded.begin(), myLink.myLoaded.end(), std::string("head.tga")), 1);
}

TEST_F(MegaMapDrawingTest, OtherPlayersNamesShowByTheirIconsWithTheFilterOrTypedOutUnderTheCursor)
{
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ASSERT_TRUE(myDrawer->InitSkinlessFont(locFont, 16, 255, 255, 255));
  myMap->SetLetterDelay(0.02f);
  myLink.mySquads.resize(3);
  myLink.myRelations = {ZAVP_MegaMap::SLOT_OWN, ZAVP_MegaMap::SLOT_TEAM_MATE, ZAVP_MegaMap::SLOT_OTHER};
  // The own squad is at the screen's centre, the enemy's at (0.25, 0.75), far enough apart for the
  // cursor to be on one row and not the other.
  myLink.mySquads[0].push_back({768.0f, 768.0f, 0.0f, 0.0f, false, ourUnits, 1});
  myLink.mySquads[2].push_back({384.0f, 384.0f, 0.0f, 0.0f, false, ourUnits, 1});
  // With the filter: the enemy's name only (never the own), in its squad
  // colour, 0.0075 right of its icon row and centred on it.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES, 1);
  std::vector<KG_CacheData> t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(myMap->GetSquadMarks().size(), 2u);
  const ZAVP_MegaMap::SquadMark& m = myMap->GetSquadMarks()[1];
  // The marks hold the own squad first, so the second one belongs to slot 2, whose name is under
  // test.
  ASSERT_EQ(m.mySlot, 2);
  EXPECT_EQ(t[0].myColor, 0xFF102032u);
  EXPECT_EQ(t[0].myTextLength, 5);
  EXPECT_NEAR(t[0].myRect[0], m.myRowRect[2] + 0.0075f, 1e-6f);
  EXPECT_NEAR((t[0].myRect[1] + t[0].myRect[3]) * 0.5f, (m.myRowRect[1] + m.myRowRect[3]) * 0.5f, 1e-6f);
  // Filter off: nothing until the cursor is on the row, then a letter per
  // delay; a team mate's name behaves the same.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES, 0);
  EXPECT_TRUE(Frame(KG_CacheData::TEXT).empty());
  const float cx = (m.myRowRect[0] + m.myRowRect[2]) * 0.5f, cy = (m.myRowRect[1] + m.myRowRect[3]) * 0.5f;
  // The first frame on the row starts the typing and shows no letter yet; its result is not used.
  // The next frame, 0.05 s later, has two.
  Frame(KG_CacheData::TEXT, cx, cy);
  myLink.myNow += 0.05f;
  t = Frame(KG_CacheData::TEXT, cx, cy);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myTextLength, 2) << "\"Br\" after 0.05 s";
  EXPECT_TRUE(Frame(KG_CacheData::TEXT, 0.9f, 0.1f).empty());
}

TEST_F(MegaMapDrawingTest, CommandPointNamesShowWithTheFilterOrTypedOutNearTheCursor)
{
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ASSERT_TRUE(myDrawer->InitSkinlessFont(locFont, 16, 255, 255, 255));
  myMap->SetLetterDelay(0.02f);
  // Builds a point without the cursor flag. Whether the cursor is near is the link's answer here,
  // so this test sets the flag by hand and leaves the cursor itself off the screen.
  auto Point = [](float anX, float aZ, const KC_LocChar* aName, uint32_t aColour, bool aVisible) {
    ZAVP_MegaMap::CommandPointMark m;
    m.myPosition = KC_Vector3f(anX, 0.0f, aZ);
    m.myName = aName;
    m.myColour = aColour;
    m.myVisibleFlag = aVisible;
    return m;
  };
  // A visible point at the centre, a hidden one and one off the screen.
  myLink.myPoints = {Point(768.0f, 768.0f, u"Hill", 0xFF112233u, true),
                     Point(384.0f, 384.0f, u"Farm", 0xFF445566u, false),
                     Point(-200.0f, 768.0f, u"Ford", 0xFF778899u, true)};
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_CP_NAMES, 1);
  std::vector<KG_CacheData> t = Frame(KG_CacheData::TEXT);
  // Of the three points one name is left: "Farm" is hidden, and "Ford" at x = -200 projects to
  // about -0.13, off the left edge.
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myColor, 0xFF112233u);
  EXPECT_EQ(t[0].myTextLength, 4);
  // A command point's name is centred on the point itself, unlike player names and requests, which
  // stand to the right of their icons.
  EXPECT_NEAR((t[0].myRect[0] + t[0].myRect[2]) * 0.5f, 0.5f, 1e-6f);
  EXPECT_NEAR((t[0].myRect[1] + t[0].myRect[3]) * 0.5f, 0.5f, 1e-6f);
  EXPECT_GT(t[0].myRect[2] - t[0].myRect[0], 0.0f);
  // Names filter off: only near the cursor, a letter per 0.02 s.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_CP_NAMES, 0);
  EXPECT_TRUE(Frame(KG_CacheData::TEXT).empty());
  myLink.myPoints[0].myCursorNearFlag = true;
  Frame(KG_CacheData::TEXT);
  myLink.myNow += 0.05f;
  t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myTextLength, 2) << "\"Hi\" after 0.05 s";
  myLink.myNow += 1.0f;
  t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myTextLength, 4);
  // Away from it and back: typed from the start again.
  myLink.myPoints[0].myCursorNearFlag = false;
  EXPECT_TRUE(Frame(KG_CacheData::TEXT).empty());
  myLink.myPoints[0].myCursorNearFlag = true;
  // 0.03 s pays for one letter. The frame without text just before has reset the typing, and the
  // time counts from there.
  myLink.myNow += 0.03f;
  t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myTextLength, 1);
}

TEST_F(MegaMapDrawingTest, RequestsShowTheirIconsAndTextsAndAClickAcceptsOnlyAnotherPlayersRequest)
{
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ASSERT_TRUE(myDrawer->InitSkinlessFont(locFont, 16, 255, 255, 255));
  myMap->SetLetterDelay(0.02f);
  // Each request gets a colour that ends in its id, so request 7 is 0xFF00AA07 and an icon in the
  // log can be matched to it.
  auto Request = [](int anId, float anX, float aZ, bool aPositionFlag, bool anOwnFlag, bool anAcceptedFlag) {
    ZAVP_MegaMap::RequestMark m;
    m.myId = anId;
    m.myHasPositionFlag = aPositionFlag;
    m.myPosition = KC_Vector3f(anX, 0.0f, aZ);
    m.myWidth = 0.04f;
    m.myHeight = 0.06f;
    m.myColour = 0xFF00AA00u + uint32_t(anId);
    m.myText = u"Need repairs at C3";
    m.myOwnFlag = anOwnFlag;
    m.myAcceptedFlag = anAcceptedFlag;
    return m;
  };
  // Another player's at the centre, the local player's own, one without a
  // position, and another player's accepted one.
  myLink.myRequests = {Request(7, 768.0f, 768.0f, true, false, false), Request(8, 384.0f, 384.0f, true, true, false),
                       Request(9, 0.0f, 0.0f, false, false, false), Request(10, 1152.0f, 1152.0f, true, false, true)};
  // The filter off: nothing.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUESTS, 0);
  Frame(KG_CacheData::TEXT);
  EXPECT_TRUE(myLink.myRequestIcons.empty());
  // On: three icons centred on their points in their colours; names off:
  // no texts away from them.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUESTS, 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUEST_NAMES, 0);
  // This is the first frame that logs icons, as the one with the filter off logged none. The size
  // of 3 below is therefore one frame's worth.
  EXPECT_TRUE(Frame(KG_CacheData::TEXT).empty());
  ASSERT_EQ(myLink.myRequestIcons.size(), 3u);
  EXPECT_EQ(myLink.myRequestIcons[0].myIndex, 0);
  EXPECT_EQ(myLink.myRequestIcons[1].myIndex, 1);
  // The request without a position is skipped, but the ones after it keep their own index, which
  // the link needs to find them.
  EXPECT_EQ(myLink.myRequestIcons[2].myIndex, 3);
  const std::vector<float> locCentre = {0.48f, 0.47f, 0.52f, 0.53f};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(myLink.myRequestIcons[0].myRect[k], locCentre[k], 1e-6f) << k;
  EXPECT_EQ(myLink.myRequestIcons[0].myColour, 0xFF00AA07u);
  // Names on: a text beside each icon in the request text colour.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUEST_NAMES, 1);
  std::vector<KG_CacheData> t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].myColor, 0xFFABCDEFu);
  // The whole text, "Need repairs at C3", is 18 characters long.
  EXPECT_EQ(t[0].myTextLength, 18);
  EXPECT_NEAR(t[0].myRect[0], 0.52f + 0.0075f, 1e-6f);
  // Names off, the cursor on the centre icon: its text typed out.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUEST_NAMES, 0);
  Frame(KG_CacheData::TEXT, 0.5f, 0.5f);
  myLink.myNow += 0.05f;
  t = Frame(KG_CacheData::TEXT, 0.5f, 0.5f);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myTextLength, 2);
  // A left press on it accepts it; on the own and the accepted one nothing.
  EXPECT_TRUE(myLink.myAccepted.empty()) << "no press yet";
  // The frames that follow put the cursor on the other player's request at the centre, then on the
  // own one at (0.25, 0.75), then on the accepted one at (0.75, 0.25). Request 7 alone may be
  // accepted.
  myMap->SetLeftPressed(true);
  Frame(KG_CacheData::TEXT, 0.5f, 0.5f);
  Frame(KG_CacheData::TEXT, 0.25f, 0.75f);
  Frame(KG_CacheData::TEXT, 0.75f, 0.25f);
  EXPECT_EQ(myLink.myAccepted, std::vector<int>{7});
}

// Grid of two (cells 768 units); the link's top view puts world (x, z) at
// screen (x / 1536, 1 - z / 1536).
TEST_F(MegaMapDrawingTest, RequestCellsBlinkInTheFirstHalfOfEachSecondUntilTheirBlinksAreUsed)
{
  // The grid's labels need a font.
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ASSERT_TRUE(myDrawer->InitSkinlessFont(locFont, 16, 255, 255, 255));
  // The fixture turned the grid off, and the outlines are drawn on grid cells.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_GRID, 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 2);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUESTS, 1);
  auto Request = [](int anId, float anX, float aZ, bool aPositionFlag, int aBlinks) {
    ZAVP_MegaMap::RequestMark m;
    m.myId = anId;
    m.myHasPositionFlag = aPositionFlag;
    m.myPosition = KC_Vector3f(anX, 0.0f, aZ);
    m.myColour = 0xFF00AA00u + uint32_t(anId);
    m.myBlinkCount = aBlinks;
    return m;
  };
  // Two blinks in the cell x 768..1536, z 0..768; one with no blinks; one
  // without a position.
  myLink.myRequests = {Request(1, 1000.0f, 300.0f, true, 2), Request(2, 100.0f, 100.0f, true, 0),
                       Request(3, 100.0f, 1000.0f, false, 5)};
  // Draws one frame at the given time and returns the lines in request 1's colour. All other lines
  // must have one of the two grid colours, so an outline for request 2 or 3 makes the check fail.
  auto Outlines = [this](float aNow) {
    myLink.myNow = aNow;
    std::vector<std::vector<float>> locLines;
    for (const KG_CacheData& c : Frame(KG_CacheData::LINE))
      if (c.myColor == 0xFF00AA01u)
        locLines.push_back({c.myRect[0], c.myRect[1], c.myRect[2], c.myRect[3]});
      else
        EXPECT_TRUE(c.myColor == 0x70A0A0A0u || c.myColor == 0xBF202020u) << std::hex << c.myColor;
    return locLines;
  };
  myLink.myNow = 10.0f;
  std::vector<std::vector<float>> l = Outlines(10.0f);
  ASSERT_EQ(l.size(), 4u);
  // The cell's four sides: (0.5, 1) to (1, 1), (1, 1) to (1, 0.5), (1, 0.5)
  // to (0.5, 0.5), (0.5, 0.5) to (0.5, 1).
  const std::vector<std::vector<float>> locCell = {
      {0.5f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1.0f}};
  for (size_t i = 0; i < 4; ++i)
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(l[i][k], locCell[i][k], 1e-6f) << i << " " << k;
  // 0.4 s into the cycle the outline is still on, and no blink has been used.
  EXPECT_EQ(Outlines(10.4f).size(), 4u);
  EXPECT_EQ(myLink.myBlinkDecreases, 0);
  // The second half after an outlined one uses a blink, once.
  EXPECT_TRUE(Outlines(10.6f).empty());
  EXPECT_TRUE(Outlines(10.9f).empty());
  // Two frames fell into this second half, but it uses up one blink, not one per frame.
  EXPECT_EQ(myLink.myBlinkDecreases, 1);
  EXPECT_EQ(myLink.myRequests[0].myBlinkCount, 1);
  // The request without a position is not outlined, yet it loses a blink as well, from 5 to 4.
  EXPECT_EQ(myLink.myRequests[2].myBlinkCount, 4);
  EXPECT_EQ(Outlines(11.1f).size(), 4u);
  // Exactly half a second already counts as the second half.
  EXPECT_TRUE(Outlines(11.5f).empty());
  EXPECT_EQ(myLink.myRequests[0].myBlinkCount, 0);
  // No blinks left: no outline in the next first half.
  EXPECT_TRUE(Outlines(12.2f).empty());

  // No requests restart the cycle: at 12.7 the old one is in its second
  // half, the new one begins outlined.
  myLink.myRequests.clear();
  // The cycle restarts because a frame was drawn while the list was empty. Replacing the requests
  // without this frame would not show that.
  Outlines(12.3f);
  myLink.myRequests = {Request(1, 1000.0f, 300.0f, true, 1)};
  const int locDecreases = myLink.myBlinkDecreases;
  EXPECT_EQ(Outlines(12.7f).size(), 4u);
  // Starting a new cycle must not use up a blink.
  EXPECT_EQ(myLink.myBlinkDecreases, locDecreases);

  // Without the requests filter, or without the grid, nothing blinks.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUESTS, 0);
  EXPECT_TRUE(Outlines(12.8f).empty());
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_REQUESTS, 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_GRID, 0);
  EXPECT_TRUE(Outlines(12.9f).empty());
}

// Slot 0 the local player's, 1 a team mate's (the link gives no zone for
// 2); the 20 x 20 pixel icon at scale 2 is 0.0390625 x 0.0520833 of the
// 1024 x 768 screen.
TEST_F(MegaMapDrawingTest, DropZonesShowByTheirFiltersTheOwnOnceSetAndTheHoveredOneHighlightsItsSquads)
{
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ASSERT_TRUE(myDrawer->InitSkinlessFont(locFont, 16, 255, 255, 255));
  myMap->SetLetterDelay(0.02f);
  myMap->SetDropZoneIconScale(2.0f);
  myLink.myRelations = {ZAVP_MegaMap::SLOT_OWN, ZAVP_MegaMap::SLOT_TEAM_MATE, ZAVP_MegaMap::SLOT_OTHER};
  // The icon path has to be set, as the link reports a zone without one as missing.
  auto Zone = [](float anX, float aZ, uint32_t aColour, const KC_LocChar* aText) {
    ZAVP_MegaMap::DropZoneMark m;
    m.myPosition = KC_Vector3f(anX, 0.0f, aZ);
    m.myIconPath = "inf.tga";
    m.myColour = aColour;
    m.myText = aText;
    return m;
  };
  myLink.myDropZones = {Zone(768.0f, 768.0f, 0xFF0000FFu, u"Alpha (gunner)"),
                        Zone(384.0f, 1152.0f, 0xFF00FF00u, u"Bravo (scout)\n12 s")};
  // Returns the colours of the queued bitmaps in drawing order. Squad icons go to the link's log
  // and no squad has a destination, so each colour here belongs to a drop-zone icon.
  auto Colours = [this](float aCursorX = -1.0f, float aCursorY = -1.0f) {
    std::vector<uint32_t> locOut;
    for (const KG_CacheData& c : Frame(KG_CacheData::BITMAP, aCursorX, aCursorY))
      locOut.push_back(c.myColor);
    return locOut;
  };
  // The own zone shows once it is set and either its filter is on or a zone is being placed. The
  // mate's needs its filter or the placing, and does not depend on the own zone being set. While
  // placing with both filters off both appear, but with no own zone set just the mate's is left.
  struct Case
  {
    int myOwn, myAllies;
    bool mySet, myPlacing;
    std::vector<uint32_t> myColours;
  } locCases[] = {
    {1, 1, false, false, {0xFF00FF00u}},
    {1, 1, true, false, {0xFF0000FFu, 0xFF00FF00u}},
    {0, 1, true, false, {0xFF00FF00u}},
    {1, 0, true, false, {0xFF0000FFu}},
    {0, 0, true, false, {}},
    {0, 0, true, true, {0xFF0000FFu, 0xFF00FF00u}},
    {0, 0, false, true, {0xFF00FF00u}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.myOwn) + std::to_string(c.myAllies) + std::to_string(c.mySet) +
                 std::to_string(c.myPlacing));
    myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DZ, c.myOwn);
    myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLY_DZ, c.myAllies);
    myLink.mySetFlag = c.mySet;
    myLink.myPlacingFlag = c.myPlacing;
    EXPECT_EQ(Colours(), c.myColours);
  }

  // Both shown, the info filter on: the icons centred on the zones, each
  // text 0.0075 right of its icon in the drop-zone text colour.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DZ, 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLY_DZ, 1);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DZ_INFO, 1);
  myLink.mySetFlag = true;
  myLink.myPlacingFlag = false;
  std::vector<KG_CacheData> b = Frame(KG_CacheData::BITMAP);
  ASSERT_EQ(b.size(), 2u);
  const float w = 2.0f * 20.0f / 1024.0f, h = 2.0f * 20.0f / 768.0f;
  // The queue keeps a bitmap as its corner and size.
  const float locOwn[4] = {0.5f - w * 0.5f, 0.5f - h * 0.5f, w, h};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(b[0].myRect[k], locOwn[k], 1e-6f) << k;
  // Each call of Frame draws anew, so the texts come from a second frame with the same settings.
  std::vector<KG_CacheData> t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].myColor, 0xFF445566u);
  EXPECT_EQ(t[0].myTextLength, 14);
  EXPECT_NEAR(t[0].myRect[0], 0.5f + w * 0.5f + 0.0075f, 1e-6f);
  // The line break counts as a character: 13 for "Bravo (scout)", one for the break and four for
  // "12 s".
  EXPECT_EQ(t[1].myTextLength, 18);
  // Without the cursor on an icon no slot is hovered, which is reported as -1.
  EXPECT_EQ(myMap->GetHoveredDropZoneSlot(), -1);

  // The info filter off: no text until the cursor is on the mate's icon,
  // then typed out; the mate's squad (its name shown) turns to the highlight
  // shade, and a right press there opens the colour picker for slot 1.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_DZ_INFO, 0);
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES, 1);
  myLink.mySquads.resize(2);
  // This squad projects to (0.75, 0.75), while the mate's zone is at (0.25, 0.25). A highlight on
  // the squad's name can therefore come from hovering the zone and not from the cursor being on
  // the squad.
  myLink.mySquads[1].push_back({1152.0f, 384.0f, 0.0f, 0.0f, false, ourUnits, 1});
  t = Frame(KG_CacheData::TEXT);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].myColor, 0xFF102031u) << "the squad's name, discrete";
  // Starts the typing of the zone's text, as in the name tests; the frame after the clock moves is
  // the one checked.
  Frame(KG_CacheData::TEXT, 0.25f, 0.25f);
  myLink.myNow += 0.05f;
  t = Frame(KG_CacheData::TEXT, 0.25f, 0.25f);
  EXPECT_EQ(myMap->GetHoveredDropZoneSlot(), 1);
  ASSERT_EQ(t.size(), 2u);
  // The zone's text is queued before the squad's name, so the order of the two checks matters.
  EXPECT_EQ(t[0].myColor, 0xFF445566u);
  EXPECT_EQ(t[0].myTextLength, 2) << "\"Br\" after 0.05 s";
  EXPECT_EQ(t[1].myColor, 0xFF00FF01u) << "the squad's name, highlighted";
  EXPECT_TRUE(myLink.myPicked.empty());
  // Set before the frame on the mate's zone, which must open the picker for slot 1. The frame on
  // the own zone after it adds nothing to the list.
  myMap->SetRightPressed(true);
  Frame(KG_CacheData::TEXT, 0.25f, 0.25f);
  // On the own zone a right press picks nothing.
  Frame(KG_CacheData::TEXT, 0.5f, 0.5f);
  EXPECT_EQ(myLink.myPicked, std::vector<int>{1});
  // The last frame had the cursor on the own zone, so that slot counts as hovered although no
  // picker opened for it.
  EXPECT_EQ(myMap->GetHoveredDropZoneSlot(), 0);
}
