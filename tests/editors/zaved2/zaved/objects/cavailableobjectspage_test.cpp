// The "Available" page and the category strip over the small type
// database of objecttypes_fixture.h: which folder lists what, case-blind
// order, the search with "Next", and the place mode and current type each
// item sets.
#include "cavailableobjectspage.h"
#include "cdlgobjectsettings.h"

#include "objecttypes_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  using objecttypes::RecordingSource;
  using objecttypes::DATA;
  using objecttypes::TYPES;

  class AvailableObjectsPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.Compile(TYPES, DATA));
      myPage.myMessageBox = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + ": " + aText);
      };
    }
    // The tree as indented lines, depth first.
    std::vector<std::string> Lines() const
    {
      std::vector<std::string> locLines;
      Walk(ObjectTree::NONE, 0, locLines);
      return locLines;
    }
    void Walk(ObjectTree::Item anItem, int aDepth, std::vector<std::string>& someLines) const
    {
      for (ObjectTree::Item c : myPage.GetTree().GetChildren(anItem))
      {
        someLines.push_back(std::string((size_t)aDepth * 2, ' ') + myPage.GetTree().GetText(c).GetString());
        Walk(c, aDepth + 1, someLines);
      }
    }
    ObjectTree::Item Find(const char* aText) const
    {
      return myPage.GetTree().FindFirst([&](ObjectTree::Item i) { return myPage.GetTree().GetText(i) == aText; });
    }
    std::string SelectedText() const
    {
      return myPage.GetTree().GetText(myPage.GetTree().GetSelected()).GetString();
    }

    VelmFixture myFixture;
    RecordingSource mySource{myFixture};
    CAvailableObjectsPage myPage{&mySource};
    std::vector<std::string> myMessages;
  };
}

// One prop list feeds three categories: tree models only under
// "Individuals", the block box only under "Block boxes" (never in a
// folder), everything else under "Props"; a group left empty by the
// filters goes, and so does a group without types; a model outside the
// model folders is nowhere. Children sort without regard to case.
TEST_F(AvailableObjectsPageTest, CategoriesListWhatTheirFiltersLetThrough)
{
  struct Case
  {
    int myCategory;
    std::vector<std::string> myLines;
  };
  const Case locCases[] = {
    {0, {"Props", "  House", "  rocks", "    Rock_Big", "    smallrock", "  rockwall"}},
    {2,
     {"Forest", "  Brushes", "    myBrushA", "    myBrushB", "  Individuals", "    conifers", "      pine_young",
      "    Pine", "  <Change Set>"}},
    {12, {"Block boxes", "  box"}},
    {3, {"Ambient Sounds", "  birds", "    crow", "  wind"}},
    {4, {"Agents", "  soldier"}},
    {5, {"Areas", "  zonea", "  ZoneB"}},
    {6, {"Prop AddOns", "  antennas", "    mast", "    dish"}},
    {7, {"Wires", "  Cable", "  phone"}},
    {8, {"Road", "  dirt", "  asphalt", "Intersections", "  cross"}},
    {11, {"Command Points", "  Command Point"}},
    {13, {"Terrain Extensions", "  <Import>"}},
  };
  for (const Case& c : locCases)
  {
    ASSERT_TRUE(myPage.ShowCategory(c.myCategory));
    EXPECT_EQ(Lines(), c.myLines) << "category " << c.myCategory;
    // The category root is selected and expanded.
    EXPECT_EQ(myPage.GetTree().GetSelected(), myPage.GetCategoryRoot());
    EXPECT_TRUE(myPage.GetTree().IsExpanded(myPage.GetCategoryRoot()));
    EXPECT_EQ(myPage.GetChangeSetItem() != ObjectTree::NONE, c.myCategory == 2);
    EXPECT_EQ(myPage.GetImportItem() != ObjectTree::NONE, c.myCategory == 13);
  }
}

// Typing takes the first leaf whose name holds the text (folders never
// match), unfolding the folder it stands in; each "Next" the following one; past the last the message says so
// and the selection stays. "Next" steps without switching the tool.
TEST_F(AvailableObjectsPageTest, SearchStepsThroughMatchingLeaves)
{
  ASSERT_TRUE(myPage.ShowCategory(0));
  const ObjectTree& locTree = myPage.GetTree();
  ASSERT_FALSE(locTree.IsExpanded(Find("rocks"))) << "the folder starts folded";
  myPage.OnSearchChanged("ROCK\n", false);
  EXPECT_EQ(SelectedText(), "Rock_Big");
  // The match inside the folded folder is shown: its folder is unfolded.
  EXPECT_EQ(locTree.GetParent(locTree.GetSelected()), Find("rocks"));
  EXPECT_TRUE(locTree.IsExpanded(Find("rocks")));
  EXPECT_EQ(mySource.myCalls, (std::vector<std::string>{"prop Rock_Big", "mode 0"}));
  mySource.myCalls.clear();
  myPage.OnNext();
  EXPECT_EQ(SelectedText(), "smallrock");
  EXPECT_EQ(mySource.myCalls, (std::vector<std::string>{"switch off", "prop smallrock", "mode 0", "switch on"}));
  myPage.OnNext();
  EXPECT_EQ(SelectedText(), "rockwall");
  EXPECT_TRUE(myMessages.empty());
  myPage.OnNext();
  EXPECT_EQ(SelectedText(), "rockwall");
  EXPECT_EQ(myMessages,
            std::vector<std::string>{
              "Search completed: No more names containing substring 'rock' found among available types."});

  // A new text starts again at the first match; none at all has its own text.
  myMessages.clear();
  myPage.OnSearchChanged("wall", false);
  EXPECT_EQ(SelectedText(), "rockwall");
  myPage.OnSearchChanged("granite", false);
  EXPECT_EQ(myMessages,
            std::vector<std::string>{"Search completed: No names containing substring 'granite' found among available types."});
  // Return held while typing acts as "Next": the second "rock".
  myPage.OnSearchChanged("rock", false);
  myPage.OnSearchChanged("rock", true);
  EXPECT_EQ(SelectedText(), "smallrock");
  // An empty text does nothing.
  myMessages.clear();
  myPage.OnSearchChanged("", false);
  EXPECT_TRUE(myMessages.empty());
  EXPECT_EQ(SelectedText(), "smallrock");
}

// Each kind of item makes its type current and sets its place mode; the
// two special items open the vegetation settings and ask for an import; a
// folder places nothing and shows the problems.
TEST_F(AvailableObjectsPageTest, ItemsSetTheirPlaceModes)
{
  struct Case
  {
    int myCategory;
    const char* myItem;
    std::vector<std::string> myCalls;
  };
  const Case locCases[] = {
    {0, "House", {"prop House", "mode 0"}},
    {2, "myBrushA", {"brush myBrushA", "mode 0"}},
    {2, "Pine", {"prop Pine", "mode 0"}},
    {2, "<Change Set>", {"dialog 19"}},
    {3, "crow", {"sound crow", "mode 0"}},
    {3, "wind", {"sound wind", "mode 0"}},
    {4, "soldier", {"agent soldier", "mode 0"}},
    {5, "ZoneB", {"mode 5"}},
    {6, "dish", {"mode 6", "addon dish"}},
    {7, "phone", {"mode 7", "wire phone"}},
    {8, "asphalt", {"mode 8", "road asphalt"}},
    {8, "cross", {"intersection cross", "mode 9"}},
    {11, "Command Point", {"mode 11"}},
    {12, "box", {"prop box", "mode 0"}},
    {13, "<Import>", {"event 102"}},
    {0, "rocks", {"problems "}},
    {8, "Intersections", {"problems "}},
  };
  for (const Case& c : locCases)
  {
    ASSERT_TRUE(myPage.ShowCategory(c.myCategory));
    const ObjectTree::Item locItem = Find(c.myItem);
    ASSERT_NE(locItem, ObjectTree::NONE) << c.myItem;
    mySource.myCalls.clear();
    myPage.OnSelectionChanged(locItem, true);
    EXPECT_EQ(mySource.myCalls, c.myCalls) << c.myItem;
  }
  // A selection the page made itself is not applied.
  mySource.myCalls.clear();
  myPage.OnSelectionChanged(Find("box"), false);
  EXPECT_TRUE(mySource.myCalls.empty());
  // Of the double clicks only the special items act.
  myPage.OnDoubleClick(Find("box"));
  EXPECT_TRUE(mySource.myCalls.empty());
  ASSERT_TRUE(myPage.ShowCategory(2));
  myPage.OnDoubleClick(myPage.GetChangeSetItem());
  EXPECT_EQ(mySource.myCalls, std::vector<std::string>{"dialog 19"});
}

// The placement type's item is selected by its instance name, its folder
// unfolded; a type not shown selects nothing, none clears the selection.
TEST_F(AvailableObjectsPageTest, PlacementTypeSelectsItsItem)
{
  ASSERT_TRUE(myPage.ShowCategory(0));
  myPage.SelectType(myFixture.Find("myPropTypes")->FindMember("rockwall"));
  EXPECT_EQ(SelectedText(), "rockwall");
  // A type inside a folded folder: the folder is unfolded to show it.
  ASSERT_FALSE(myPage.GetTree().IsExpanded(Find("rocks")));
  myPage.SelectType(myFixture.Find("myPropTypes")->FindMember("rocks")->FindMember("smallrock"));
  EXPECT_EQ(SelectedText(), "smallrock");
  EXPECT_TRUE(myPage.GetTree().IsExpanded(Find("rocks")));
  myPage.SelectType(myFixture.Find("myAgentTypes")->FindMember("soldier"));
  EXPECT_EQ(myPage.GetTree().GetSelected(), ObjectTree::NONE);
  myPage.SelectType(myFixture.Find("myPropTypes")->FindMember("House"));
  myPage.SelectType(nullptr);
  EXPECT_EQ(myPage.GetTree().GetSelected(), ObjectTree::NONE);
  EXPECT_TRUE(mySource.myCalls.empty());
}

// The strip shows five of the eleven categories: at 0 only the right
// arrow; six steps right reach "Agents" to "Terrain Extensions" with only
// the left arrow; further steps stay there. A button shows its category.
TEST_F(AvailableObjectsPageTest, CategoryStripScrolls)
{
  CDlgObjectSettings locDialog(&myPage);
  EXPECT_EQ(locDialog.GetScrollOffset(), 0);
  EXPECT_FALSE(locDialog.IsScrollLeftShown());
  EXPECT_TRUE(locDialog.IsScrollRightShown());
  EXPECT_STREQ(locDialog.GetButtonCategory(0).myText, "Props");
  for (int i = 0; i < 6; ++i)
  {
    locDialog.OnScrollRight();
    EXPECT_TRUE(locDialog.IsScrollLeftShown());
  }
  EXPECT_FALSE(locDialog.IsScrollRightShown());
  std::vector<std::string> locTexts;
  for (int i = 0; i < CDlgObjectSettings::BUTTON_COUNT; ++i)
    locTexts.push_back(locDialog.GetButtonCategory(i).myText);
  EXPECT_EQ(locTexts, (std::vector<std::string>{"Agents", "Areas", "Ambient Sounds", "Block Boxes", "Terrain Extensions"}));
  locDialog.OnScrollRight();
  EXPECT_EQ(locDialog.GetScrollOffset(), 6);
  locDialog.OnCategoryButton(3);
  EXPECT_EQ(myPage.GetCategory(), 12);
  EXPECT_EQ(myPage.GetTree().GetText(myPage.GetCategoryRoot()), "Block boxes");
  locDialog.OnScrollLeft();
  EXPECT_EQ(locDialog.GetScrollOffset(), 5);
  EXPECT_TRUE(locDialog.IsScrollRightShown());

  // The place tool brings the available page forward ("Rename" off);
  // another tool leaves the placed page showing.
  locDialog.SetPlacedPageActive(true);
  locDialog.Receive(ZE_TOOL_CHANGED, 50);
  EXPECT_TRUE(locDialog.IsRenameEnabled());
  locDialog.Receive(ZE_TOOL_CHANGED, CDlgObjectSettings::PLACE_TOOL);
  EXPECT_FALSE(locDialog.IsPlacedPageActive());
  EXPECT_FALSE(locDialog.IsRenameEnabled());
}
