// Pages built from GUI data documents: descriptions against the Python
// reader's values, the flags and enumerations, wide-screen placement, reload
// and the documents that must fail without leaving half-made pages.
#include "kg_factory.h"

#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "kc_stringutils.h"
#include "kr_render.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace
{
  // Each test runs a whole load: page data goes through Compile into a binary file, the manager
  // reads that file, and the factory makes the widgets that the test then inspects. The manager
  // keeps working with the factory it was given as a raw pointer, so both live in the fixture and
  // the factory must outlive the manager. Tests that look at a single reading step leave the
  // manager out and hand hand-built bytes to the static readers of KG_Factory.
  class KG_FactoryTest : public KG_TestBase
  {
  protected:
    // A fatal failure here keeps the test body from running, but TearDown still runs, so it must
    // cope with a factory and manager that were never made. The default types are registered
    // before any load, since a widget whose type has no factory makes its page fail.
    void SetUp() override
    {
      KG_TestBase::SetUp();
      ASSERT_FALSE(myFont.empty()) << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(kgtest::WriteSkin(myFont));
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // The manager goes first because it was built on a raw pointer to the factory; resetting the
      // factory first would leave that pointer dangling while the manager is destroyed.
      myManager.reset();
      myFactory.reset();
      KG_TestBase::TearDown();
    }
    // Uses EXPECT because the ASSERT macros can't be used in a function that returns a value; on
    // failure the caller gets the empty path. A second call with the same name rewrites the same
    // file, which the reload test relies on.
    std::string Compile(const std::string& aName, const std::vector<kgtest::Page>& somePages)
    {
      const std::string locPath = kgtest::CompileGui(".", aName, kgtest::GuiVelm(somePages));
      EXPECT_FALSE(locPath.empty()) << "the GUI document did not compile";
      return locPath;
    }
    // Pages are found by the Adler-32 hash of their name, cast to the signed int that GetGui
    // takes. The result is null for a page that isn't loaded, and some tests check for just that.
    KG_Gui* Gui(const char* aName) const { return myManager->GetGui(int(KC_Adler32Hash(aName))); }

    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
  };

  // The tolerance is in screen fractions: 1e-6 of a 1024 wide screen is about a thousandth of a
  // design pixel.
  const float locEps = 1e-6f;
}

TEST_F(KG_FactoryTest, PagesAndDescriptionsMatchThePythonReader)
{
  // A widget row holds name, x, y, width, height, further members as text and, where needed, a
  // type. The rows mix spellings of the flag, all three states, a fraction and zero sizes, so one
  // load covers these cases.
  const std::vector<kgtest::Page> locPages = {
    {"A", "A",
     {{"backdrop", 0, 0, 1024, 768, "\t\t\t\t\tmyPrefab Red\n"},
      {"ref", 0, 0, 0, 0, "", "SYP_RefGroup"},
      {"panel", 100.5f, 50, 300, 200, "\t\t\t\t\tmyIgnoreEvents TRUE\n\t\t\t\t\tmyStatus DISABLED\n"},
      {"dot", 512, 384, 0, 0, "\t\t\t\t\tmyIgnoreEvents true\n\t\t\t\t\tmyStatus HIDDEN\n"}}},
    {"B", "B", {{"lone", 10, 20, 30, 40, "\t\t\t\t\tmyIgnoreEvents FALSE\n"}}},
  };
  const std::string locZek = Compile("pages", locPages);
  ASSERT_TRUE(myManager->LoadScript(locZek.c_str(), false));
  ASSERT_EQ(myManager->GetNumGuis(), 2);
  EXPECT_EQ(myManager->GetGuiAt(0), Gui("A"));
  EXPECT_EQ(myManager->GetGuiAt(1), Gui("B"));
  // The reference group creates nothing.
  ASSERT_EQ(Gui("A")->GetNumWidgets(), 3);

  // Maps a member's full dotted path to its text, so that the expected positions come from a
  // second, independent reader and not from constants copied by hand.
  std::map<std::string, std::string> locPython;
  for (const auto& v : kgtest::PythonDump(locZek, "pages.hash"))
    locPython[v.first] = v.second;
  ASSERT_FALSE(locPython.empty()) << "the Python reader read nothing";
  // Holds what the flag and state texts must turn into; positions and sizes are taken from the
  // Python values instead.
  struct Expect
  {
    const char* myPage;
    const char* myWidget;
    bool myIgnore;
    int myStatus;
  };
  // Only the exact text "TRUE" is true; the status is its first letter.
  const Expect locExpect[] = {{"A", "backdrop", false, 0},
                              {"A", "panel", true, 1},
                              {"A", "dot", false, 2},
                              {"B", "lone", false, 0}};
  for (const Expect& e : locExpect)
  {
    SCOPED_TRACE(e.myWidget);
    KG_Widget* w = Gui(e.myPage)->GetBaseWidget(e.myWidget, false);
    ASSERT_NE(w, nullptr);
    // For the panel this gives "myGuiFile.myGuis.A.myWidgets.panel.", to which the member name is
    // added. A path the Python reader didn't deliver makes at() throw, which fails the test.
    const std::string locBase = std::string("myGuiFile.myGuis.") + e.myPage + ".myWidgets." + e.myWidget + ".";
    const float x = std::stof(locPython.at(locBase + "myXPos"));
    const float y = std::stof(locPython.at(locBase + "myYPos"));
    // Mirrors the lower limit of one design pixel: the dot's width of 0 becomes 1, while the
    // panel's 300 stays as it is.
    const float width = std::max(1.0f, std::stof(locPython.at(locBase + "myWidth")));
    const float height = std::max(1.0f, std::stof(locPython.at(locBase + "myHeight")));
    // Design pixels become fractions of a 1024 x 768 screen: the panel's x of 100.5 must come out
    // as about 0.09814 and its y of 50 as about 0.0651.
    EXPECT_NEAR(w->GetX(), x / 1024.0f, locEps);
    EXPECT_NEAR(w->GetY(), y / 768.0f, locEps);
    EXPECT_NEAR(w->GetWidth(), width / 1024.0f, locEps);
    EXPECT_NEAR(w->GetHeight(), height / 768.0f, locEps);
    EXPECT_EQ(w->myIgnoreEvents, e.myIgnore);
    EXPECT_EQ(w->GetStatus(), e.myStatus);
    EXPECT_EQ(uint32_t(w->GetId()), KC_Adler32Hash(e.myWidget));
  }
  // The prefab name gives the skin's index; none gives -1.
  EXPECT_EQ(Gui("A")->GetBaseWidget("backdrop", true)->GetPrefab(), 2);
  EXPECT_EQ(Gui("B")->GetBaseWidget("lone", true)->GetPrefab(), -1);
  // A zero size becomes one design pixel.
  EXPECT_FLOAT_EQ(Gui("A")->GetBaseWidget("dot", true)->GetWidth(), 1.0f / 1024.0f);
  EXPECT_FLOAT_EQ(Gui("A")->GetBaseWidget("dot", true)->GetX(), 0.5f);
  // The same file again is recorded once.
  ASSERT_TRUE(myManager->LoadScript(locZek.c_str(), false));
  EXPECT_EQ(myManager->GetNumScriptFiles(), 1);
}

TEST_F(KG_FactoryTest, WideScreensPlaceAnchoredWidgets)
{
  StartRenderer(1280, 720);
  KR_Render::SetScreenAspectRatio(16.0f / 9.0f);
  // The object made is a plain KG_Widget, so the special placement of check boxes has to come from
  // the type name in the data and not from the class. The factory takes over the object; nothing
  // here deletes it.
  myFactory->RegisterWidgetType("SYP_CheckBox", new KG_Factory::FactoryT<KG_Widget>);
  const std::string locZek =
    Compile("wide", {{"W", "W",
                      {{"centred", 0, 0, 1024, 100, "\t\t\t\t\tmyAspect CENTER\n"},
                       {"stretched", 0, 0, 1024, 100, "\t\t\t\t\tmyAspect STRETCH\n"},
                       {"box", 0, 0, 1024, 100, "\t\t\t\t\tmyAspect STRETCH\n", "SYP_CheckBox"}}}});
  ASSERT_TRUE(myManager->LoadScript(locZek.c_str(), false));
  KG_Gui* g = Gui("W");
  ASSERT_NE(g, nullptr);
  // 16:9: the 4:3 area is 768 design pixels wide, centred at 128.
  EXPECT_NEAR(g->GetBaseWidget("centred", true)->GetX() * 1024.0f, 128.0f, 1e-3f);
  // The width shrinks by the ratio of the two shapes: 1024 * (4/3) / (16/9) = 768. The remaining
  // 256 is split evenly, which gives the left edge of 128.
  EXPECT_NEAR(g->GetBaseWidget("centred", true)->GetWidth() * 1024.0f, 768.0f, 1e-3f);
  EXPECT_NEAR(g->GetBaseWidget("stretched", true)->GetX() * 1024.0f, 0.0f, 1e-3f);
  EXPECT_NEAR(g->GetBaseWidget("stretched", true)->GetWidth() * 1024.0f, 1024.0f, 1e-3f);
  // A check box keeps its proportions whatever its mode.
  EXPECT_NEAR(g->GetBaseWidget("box", true)->GetWidth() * 1024.0f, 768.0f, 1e-3f);
  // The aspect ratio is static and would carry over into later tests, so it goes back to 4:3.
  KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
}

TEST_F(KG_FactoryTest, LayoutOnFourThreeSixteenNineAndTripleScreens)
{
  // The loop below overwrites this static ratio, which other layouts read too, so the old value is
  // kept and put back at the end.
  const float locOld = KG_GuiLayout::ourAspectRatio;
  // One call of AdjustX and one of AdjustWidth, both in design pixels; the width passed in is 1024
  // throughout.
  struct Row
  {
    float myRatio;
    int myMode;
    float myX;
    float myExpectedX;
    float myExpectedWidth;  // of a 1024 width
  };
  const float third = 1024.0f / 3.0f;
  // In the 3.2 rows the screen is 3.2 * 768 = 2457.6 units wide, so a width of 1024 shrinks to
  // 1024 * 1024 / 2457.6, about 426.67. The middle screen runs from 341.33 to 682.67, where the
  // left and right anchors must land.
  const Row locRows[] = {
    {4.0f / 3.0f, 1, 100, 100, 1024},           // 4:3 changes nothing
    {16.0f / 9.0f, 0, 100, 100, 1024},          // stretch
    {16.0f / 9.0f, 1, 0, 128, 768},             // centre
    {16.0f / 9.0f, 2, 0, 0, 768},               // left
    {16.0f / 9.0f, 3, 1024, 1024, 768},         // right
    {3.2f, 2, 0, third, 1024 * 1024 / (3.2f * 768)},             // triple: left on the middle screen
    {3.2f, 3, 1024, 1024 - third, 1024 * 1024 / (3.2f * 768)},   // triple: right on the middle screen
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(testing::Message() << r.myRatio << " mode " << r.myMode);
    KG_GuiLayout::ourAspectRatio = r.myRatio;
    EXPECT_NEAR(KG_GuiLayout::AdjustX(r.myX, r.myMode), r.myExpectedX, 1e-3f);
    EXPECT_NEAR(KG_GuiLayout::AdjustWidth(1024, r.myMode), r.myMode == 0 ? 1024.0f : r.myExpectedWidth, 1e-3f);
  }
  KG_GuiLayout::ourAspectRatio = locOld;
}

TEST_F(KG_FactoryTest, EnumerationsByTheirFirstLetter)
{
  // Every row states all three results, so it also shows that reading one member leaves the other
  // two at 0.
  struct Row
  {
    const char* myMember;
    const char* myValue;
    int myStatus, myAspect, myStyle;
  };
  // Letter case counts and unmatched text has a fixed result: status "x" gives 2 like HIDDEN, and
  // aspect "s" isn't STRETCH but gives 3 like RIGHT. The style is different, as it needs the whole
  // word: one extra letter in "InputLists" gives 0.
  const Row locRows[] = {
    {"myStatus", "ENABLED", 0, 0, 0}, {"myStatus", "DISABLED", 1, 0, 0}, {"myStatus", "x", 2, 0, 0},
    {"myAspect", "STRETCH", 0, 0, 0}, {"myAspect", "CENTER", 0, 1, 0},   {"myAspect", "LEFT", 0, 2, 0},
    {"myAspect", "RIGHT", 0, 3, 0},   {"myAspect", "s", 0, 3, 0},        {"myStyle", "InputList", 0, 0, 1},
    {"myStyle", "InputLists", 0, 0, 0},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(std::string(r.myMember) + " " + r.myValue);
    KG_ZekBytes z;
    z.Header(1).Value("TEXT", r.myMember, r.myValue);
    ASSERT_TRUE(z.Write("enum.zek"));
    std::unique_ptr<Zek> locDoc(Zek::Create("enum.zek", false));
    ASSERT_NE(locDoc, nullptr);
    // A fresh description for each row, so that a value read for one row can't pass for the
    // default in the next.
    KG_WidgetDescription d;
    KG_Factory::ReadEnumMember(locDoc->GetMember(r.myMember, 2), d);
    EXPECT_EQ(d.myStatus, r.myStatus);
    EXPECT_EQ(d.myAspect, r.myAspect);
    EXPECT_EQ(d.myStyle, r.myStyle);
  }
}

TEST_F(KG_FactoryTest, RepeatedMembersKeepTheFirstValueExceptTheCameraFov)
{
  KG_ZekBytes z;
  // The header announces one top-level entry and the record four members, so exactly four values
  // must follow.
  z.Header(1).Record("SYP_Plate", "w", 4);
  z.Value("TEXT", "myPrefab", "Red").Value("TEXT", "myPrefab", "Blue");
  z.Value("DECIMAL", "myCameraFOV", "30").Value("DECIMAL", "myCameraFOV", "45");
  ASSERT_TRUE(z.Write("repeat.zek"));
  std::unique_ptr<Zek> locDoc(Zek::Create("repeat.zek", false));
  ASSERT_NE(locDoc, nullptr);
  KG_WidgetDescription d;
  KG_Factory::ReadDescription(locDoc->GetMember("w", 2), d);
  EXPECT_STREQ(d.myPrefab.GetString(), "Red");
  EXPECT_FLOAT_EQ(d.myCameraFOV, 45.0f);
  // The document has no such member, so LEFT is what a description holds when the data says
  // nothing.
  EXPECT_STREQ(d.myTitleBarAlign.GetString(), "LEFT");
}

TEST_F(KG_FactoryTest, ReloadReappliesAndAWidgetNewToTheDataFails)
{
  const std::string locZek = Compile("reload", {{"R", "R", {{"a", 10, 10, 20, 20, ""}}}});
  ASSERT_TRUE(myManager->LoadScript(locZek.c_str(), false));
  // The pointer is kept to prove later that the reload changed this very object and didn't build a
  // new one.
  KG_Widget* a = Gui("R")->GetBaseWidget("a", true);
  ASSERT_NE(a, nullptr);
  // The data moves the widget and gains a second one.
  ASSERT_FALSE(Compile("reload", {{"R", "R", {{"a", 40, 10, 20, 20, ""}, {"b", 0, 0, 5, 5, ""}}}}).empty());
  KR_TestLogCapture locLog;
  EXPECT_FALSE(myManager->LoadScript(locZek.c_str(), true));
  // The known widget was re-applied in place; the new one stopped the pass.
  EXPECT_EQ(Gui("R")->GetBaseWidget("a", true), a);
  // "a" stands before "b" in the data, so its new position is applied before "b" ends the pass;
  // what was applied isn't rolled back.
  EXPECT_FLOAT_EQ(a->GetX(), 40.0f / 1024.0f);
  EXPECT_EQ(Gui("R")->GetNumWidgets(), 1);
  // The message appears although SYP_Plate has a factory, as the first load showed: a reload
  // doesn't add widgets to a page. The hash is printed as a signed number, hence the cast to
  // int32_t.
  const std::string locText =
    "unknown / unsupported widget type " + std::to_string(int32_t(KC_Adler32Hash("SYP_Plate")));
  EXPECT_EQ(locLog.CountErrors(locText), 1) << locText;
}

TEST_F(KG_FactoryTest, BadDocumentsFailTheirPageAndKeepNothingHalfMade)
{
  // A good page first, then one without "myWidgets".
  const std::string locBroken = Compile("broken", {{"good", "good", {{"w", 0, 0, 8, 8, ""}}}, {"bad", "<broken>", {}}});
  {
    KR_TestLogCapture locLog;
    EXPECT_FALSE(myManager->LoadScript(locBroken.c_str(), false));
    EXPECT_EQ(locLog.CountErrors("Couldn't find member 'myWidgets'"), 1);
  }
  // Pages are kept one at a time, so the good page stays even though the load as a whole returned
  // false.
  EXPECT_NE(Gui("good"), nullptr);
  EXPECT_EQ(Gui("bad"), nullptr);
  EXPECT_EQ(myManager->GetNumGuis(), 1);
  // The path of a failed load is not recorded for reloads.
  EXPECT_EQ(myManager->GetNumScriptFiles(), 0);

  // An unknown widget type: the page goes with the widgets already made.
  const std::string locUnknown =
    Compile("unknown", {{"U", "U", {{"w", 0, 0, 8, 8, ""}, {"b", 0, 0, 8, 8, "", "SYP_Gadget"}}}});
  {
    // "w" is valid and comes first, so a widget already exists when "b" fails; this is the case in
    // which a half-made page could be left behind.
    KR_TestLogCapture locLog;
    EXPECT_FALSE(myManager->LoadScript(locUnknown.c_str(), false));
    EXPECT_EQ(locLog.CountErrors("unknown / unsupported widget type " +
                                 std::to_string(int32_t(KC_Adler32Hash("SYP_Gadget")))),
              1);
  }
  EXPECT_EQ(Gui("U"), nullptr);

  // A damaged file and a missing one.
  {
    // Writes the first half of a real document. The block closes the output stream, so the bytes
    // are on disk before LoadScript opens the file.
    std::ifstream locIn(locUnknown, std::ios::binary);
    std::string locBytes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
    std::ofstream locOut("damaged.zek", std::ios::binary);
    locOut.write(locBytes.data(), std::streamsize(locBytes.size() / 2));
  }
  EXPECT_FALSE(myManager->LoadScript("damaged.zek", false));
  EXPECT_FALSE(myManager->LoadScript("missing.zek", false));
  // Still the one good page from the start: none of the three later failures added or removed a
  // page.
  EXPECT_EQ(myManager->GetNumGuis(), 1);
}

TEST_F(KG_FactoryTest, ASecondFactoryUnderATakenTypeReplacesTheFirst)
{
  // Under ASan a leaked first object would be reported.
  const int locBefore = myFactory->GetNumFactories();
  myFactory->RegisterWidgetType("SYP_Plate", new KG_Factory::FactoryT<KG_Widget>);
  EXPECT_EQ(myFactory->GetNumFactories(), locBefore);
  KG_Factory::FactoryBase* locFactory = myFactory->FindFactory(int(KC_Adler32Hash("SYP_Plate")));
  ASSERT_NE(locFactory, nullptr);
  // The object was built without arguments, so its name must have been set by RegisterWidgetType.
  EXPECT_STREQ(locFactory->myTypeName, "SYP_Plate");
  EXPECT_EQ(myFactory->FindFactory(int(KC_Adler32Hash("SYP_Gadget"))), nullptr);
}
