// The tree set, forest brush, replace and vegetation tool windows on a map of
// the editor's test data: tree sets "Pine" and "Pine2" beside the fixture's
// own, three named brushes, a folder of rocks and an empty folder of props,
// two autoprop sets and two grass types.
#include "cdlgeditforestbrush.h"
#include "cdlgreplaceoptions.h"
#include "cdlgspeedtreesetoptions.h"
#include "cdlgvegetationsettings.h"

#include "ccolortintpicker.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../../zavedlib/world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locBrushTypes = R"(CLASS InstanceBrush
{
	TEXT myBrushName
	TEXT myBelongsToSpeeTreeSetName
}

SCRIPTCLASS InstanceBrushList
{
	InstanceBrush
}
)";

  const char* const locBrushes = R"(INCLUDE editordata/zaved/velmtype/brushes.velmtype

InstanceBrushList myInstanceBrushes
{
	InstanceBrush Oaks
	{
		myBrushName Oaks
		myBelongsToSpeeTreeSetName base
	}
	InstanceBrush birch
	{
		myBrushName birch
		myBelongsToSpeeTreeSetName Pine
	}
	InstanceBrush Cedar
	{
		myBrushName Cedar
		myBelongsToSpeeTreeSetName base
	}
}
)";

  std::string locTreeSet(const std::string& aName, const std::string& aTree)
  {
    return "\tForestSet " + aName + "\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n\t\t\tTreeType " + aTree +
           "\n\t\t\t{\n\t\t\t\tmyFilename trees\\pine.spt\n\t\t\t}\n\t\t}\n\t}\n";
  }

  class VegetationDialogsTest : public testing::Test
  {
  protected:
    std::string AutoProps()
    {
      const std::string locTypes = "CLASS AutoPropTypeDef\n{\n\tTEXT myName\n\tTEXT myTypeName\n}\n\n"
                                   "SCRIPTCLASS AutoPropTypeDefs\n{\n\tAutoPropTypeDef\n}\n\n"
                                   "CLASS ZAVAutoProp\n{\n\tTEXT myName\n\tAutoPropTypeDefs myAutoPropTypes\n}\n";
      ZavedFacadeFixture::Write(myFixture.myDir.File("autoprops.velmtype"), locTypes);
      std::string locSets = "INCLUDE " + myFixture.myDir.File("autoprops.velmtype") + "\n\n";
      locSets += "ZAVAutoProp forest\n{\n\tmyName forest\n\tmyAutoPropTypes\n\t{\n"
                 "\t\tAutoPropTypeDef fern\n\t\t{\n\t\t\tmyName fern\n\t\t\tmyTypeName fern_type\n\t\t}\n"
                 "\t\tAutoPropTypeDef Bush\n\t\t{\n\t\t\tmyName Bush\n\t\t\tmyTypeName bush_type\n\t\t}\n\t}\n}\n\n";
      locSets += "ZAVAutoProp desert\n{\n\tmyName desert\n\tmyAutoPropTypes\n\t{\n\t}\n}\n";
      return "\tmyAutoPropFile " + SycoMakeZek(myFixture.myDir.Path(), "autoprops", locSets) +
             "\n\tmyAutoPropSetName forest\n";
    }

    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(AutoProps()));
      using F = ZavedWorldFixture;
      ASSERT_TRUE(F::Patch("database/speedtrees.velm", "Forests mySpeedTreeForests\n{\n",
                           "Forests mySpeedTreeForests\n{\n" + locTreeSet("Pine2", "pine2tree") +
                             locTreeSet("Pine", "pinetree")));
      ASSERT_TRUE(F::Patch("database/propsdatabase.velm", "XPropTypeList myPropTypes\n{\n",
                           "XPropTypeList myPropTypes\n{\n\tXPropTypeList stones\n\t{\n"
                           "\t\tXPropType rock2\n\t\t{\n\t\t\tmyVisualModel models\\rock.krb\n\t\t}\n"
                           "\t\tXPropType Rock1\n\t\t{\n\t\t\tmyVisualModel models\\rock.krb\n\t\t}\n"
                           "\t\tXPropType rock3\n\t\t{\n\t\t\tmyVisualModel models\\rock.krb\n\t\t}\n"
                           "\t\tXPropType hidden_rock\n\t\t{\n\t\t\tmyVisualModel elsewhere\\rock.krb\n\t\t}\n\t}\n"
                           "\tXPropTypeList empty\n\t{\n\t}\n"));
      ASSERT_TRUE(F::Patch("editordata/zaved/zaved.velm", "\tTEXT props models/props\n",
                           "\tTEXT props models\n\tTEXT trees trees\n"));
      F::Write("editordata/zaved/velmtype/brushes.velmtype", locBrushTypes);
      F::Write("editordata/zaved/brushes.velm", locBrushes);
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      f = ZavedFacade::GetInstance();
      f->SetOpenWorld(myWorld.get());
      // The map's forest set.
      ASSERT_TRUE(f->ChangeForestSet("base")) << ZavedWorldFixture::Problems();
      myFixture.myEvents.myEvents.clear();
    }
    void TearDown() override
    {
      CColorTintPicker::SetRunFunction(nullptr);
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    std::vector<std::string> Loaded() const
    {
      std::vector<std::string> locNames;
      const KC_GrowingArray<KC_String>* locSets = f->GetLoadedSpeedTreeSets();
      for (int i = 0; locSets && i < locSets->Count(); ++i)
        locNames.push_back((*locSets)[i].GetString());
      return locNames;
    }
    static int Index(const std::vector<std::string>& aList, const std::string& aName)
    {
      for (size_t i = 0; i < aList.size(); ++i)
        if (aList[i] == aName)
          return int(i);
      return -1;
    }
    static std::string Value(VelmType* anOwner, const char* aMember)
    {
      return VelmType::StripQuotes(anOwner->GetMemberValue(aMember, true)).GetString();
    }
    int Events(ZavedEventType anEvent) const { return myFixture.myEvents.Count(anEvent); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    ZavedFacade* f = nullptr;
  };
}

// Loading and unloading secondary sets keeps the three lists in step; the
// unloaded set leaves the primary list by its exact name, so "Pine2" stays
// when "Pine" goes.
TEST_F(VegetationDialogsTest, TreeSetsLoadUnloadAndBecomePrimary)
{
  ASSERT_EQ(Loaded(), std::vector<std::string>{"base"});
  const std::string locBase = "base";
  CDlgSpeedTreeSetOptions d;
  int locShown = 0;
  d.myShowProblems = [&] { ++locShown; };
  d.LoadData();
  EXPECT_EQ(d.GetPrimaryList(), std::vector<std::string>{locBase});
  EXPECT_EQ(d.GetPrimarySelection(), 0);
  EXPECT_TRUE(d.IsVisibleChecked());
  EXPECT_TRUE(d.GetLoaded().empty());
  EXPECT_EQ(Index(d.GetAvailable(), locBase), -1);
  ASSERT_GE(Index(d.GetAvailable(), "Pine"), 0);
  // Sorted without regard to case: "autumn" before "Pine" before "Pine2".
  EXPECT_LT(Index(d.GetAvailable(), "autumn"), Index(d.GetAvailable(), "Pine"));
  EXPECT_LT(Index(d.GetAvailable(), "Pine"), Index(d.GetAvailable(), "Pine2"));

  for (const char* locName : {"Pine2", "Pine"})
  {
    d.SelectAvailable(Index(d.GetAvailable(), locName));
    d.OnAdd();
  }
  EXPECT_EQ(locShown, 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{locBase, "Pine2", "Pine"}));
  ASSERT_EQ(d.GetLoaded().size(), 2u);
  EXPECT_TRUE(d.GetLoaded()[0].myCheckedFlag);
  EXPECT_EQ(Index(d.GetAvailable(), "Pine"), -1);
  EXPECT_EQ(d.GetPrimaryList()[size_t(d.GetPrimarySelection())], locBase);

  // Unloading "Pine" (the second tree item) keeps "Pine2" everywhere.
  d.SelectLoaded(1);
  d.OnRemove();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{locBase, "Pine2"}));
  EXPECT_EQ(Index(d.GetPrimaryList(), "Pine"), -1);
  EXPECT_GE(Index(d.GetPrimaryList(), "Pine2"), 0);
  EXPECT_GE(Index(d.GetAvailable(), "Pine"), 0);
  ASSERT_EQ(d.GetLoaded().size(), 1u);
  EXPECT_EQ(d.GetLoaded()[0].myName, "Pine2");

  // A hidden secondary set stays hidden through the box's click.
  d.OnLoadedCheckClicked(0);
  EXPECT_FALSE(f->IsSpeedTreeSetVisible("Pine2"));
  // Made primary: the old primary goes to the tree with its visibility, the
  // new one leaves it, "Visible" shows the new one's.
  d.OnPrimaryChanged(Index(d.GetPrimaryList(), "Pine2"));
  EXPECT_EQ(locShown, 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Pine2", locBase}));
  EXPECT_EQ(Value(myWorld->GetMapData(), "mySpeedTreeSet"), "Pine2");
  ASSERT_EQ(d.GetLoaded().size(), 1u);
  EXPECT_EQ(d.GetLoaded()[0].myName, locBase);
  EXPECT_TRUE(d.GetLoaded()[0].myCheckedFlag);
  EXPECT_FALSE(d.IsVisibleChecked());
  d.OnVisible(true);
  EXPECT_TRUE(f->IsSpeedTreeSetVisible("Pine2"));
  // The same choice again changes nothing.
  d.OnPrimaryChanged(Index(d.GetPrimaryList(), "Pine2"));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Pine2", locBase}));

  // Reloaded: the secondary set shows unchecked whatever its visibility.
  d.LoadData();
  ASSERT_EQ(d.GetLoaded().size(), 1u);
  EXPECT_FALSE(d.GetLoaded()[0].myCheckedFlag);
  EXPECT_TRUE(f->IsSpeedTreeSetVisible(locBase.c_str()));

  // The facade's refusal: the lists stay and the problems are shown.
  ASSERT_TRUE(f->AddSpeedTreeSet("Pine"));
  d.SelectAvailable(Index(d.GetAvailable(), "Pine"));
  const std::vector<std::string> locAvailable = d.GetAvailable();
  d.OnAdd();
  EXPECT_EQ(locShown, 1);
  EXPECT_EQ(d.GetAvailable(), locAvailable);
  EXPECT_NE(ZavedWorldFixture::Problems().find("Speed tree set 'Pine' is already added to database"),
            std::string::npos);
}

TEST_F(VegetationDialogsTest, ForestBrushesAreListedSortedAndDeletedFromTheSavedFile)
{
  CDlgEditForestBrush d;
  std::vector<std::string> locErrors;
  std::vector<std::string> locPrompts;
  d.myShowError = [&](const char* aText, const char* aCaption) { locErrors.push_back(std::string(aCaption) + ": " + aText); };
  d.myEditValue = [&](const char* aStart, const char* aTitle) {
    locPrompts.push_back(std::string(aTitle) + "|" + aStart);
    return KC_String();
  };
  d.InitAfterCreate();
  std::vector<std::string> locNames;
  for (const CDlgEditForestBrush::Item& i : d.GetItems())
    locNames.push_back(i.myName);
  EXPECT_EQ(locNames, (std::vector<std::string>{"birch", "Cedar", "Oaks"}));
  VelmType* locBrushList = ZavedConfig::GetInstance()->GetInstanceBrushes();
  ASSERT_NE(locBrushList, nullptr);
  EXPECT_EQ(d.GetItems()[1].myBrush, locBrushList->FindMember("Cedar"));

  // An empty name: the error, nothing added.
  d.OnSave();
  EXPECT_EQ(locPrompts, std::vector<std::string>{"Save tree Brush With Name|"});
  EXPECT_EQ(locErrors, std::vector<std::string>{"Error: Cannot add a brush with empty name"});
  EXPECT_EQ(d.GetItems().size(), 3u);

  // Nothing selected: nothing goes.
  d.OnDelete();
  EXPECT_EQ(d.GetItems().size(), 3u);
  EXPECT_EQ(locBrushList->GetNumMembers(), 3);
  // The last item: exactly that brush goes, and the file is written without it.
  d.Select(2);
  d.OnDelete();
  ASSERT_EQ(d.GetItems().size(), 2u);
  EXPECT_EQ(d.GetItems()[1].myName, "Cedar");
  EXPECT_EQ(locBrushList->FindMember("Oaks"), nullptr);
  EXPECT_NE(locBrushList->FindMember("Cedar"), nullptr);
  const std::string locSaved = ZavReadFile("editordata/zaved/brushes.velm");
  EXPECT_EQ(locSaved.find("Oaks"), std::string::npos);
  EXPECT_NE(locSaved.find("Cedar"), std::string::npos);
  EXPECT_NE(locSaved.find("birch"), std::string::npos);
}

TEST_F(VegetationDialogsTest, ReplaceAnglesAndHeightKeepTheirRanges)
{
  CDlgReplaceOptions d;
  std::vector<std::string> locMessages;
  d.myShowMessage = [&](const char* aText, const char*) { locMessages.push_back(aText); };
  ASSERT_TRUE(f->SetOption("myReplacePitchOffset", 45));
  ASSERT_TRUE(f->SetOption("myReplaceHeightOffset", 2.25f));
  ASSERT_TRUE(f->SetOption("myReplaceAbsBankOffsetFlag", true));
  d.InitAfterCreate();
  EXPECT_EQ(std::string(d.GetAngleText(CDlgReplaceOptions::ANGLE_PITCH)), "45");
  EXPECT_EQ(d.GetSliderPosition(CDlgReplaceOptions::ANGLE_PITCH), 45);
  EXPECT_EQ(std::string(d.GetHeightText()), "2.2");
  EXPECT_TRUE(d.IsAngleAbsolute(CDlgReplaceOptions::ANGLE_BANK));
  EXPECT_FALSE(d.IsReplaceEnabled());

  const struct
  {
    const char* myText;
    int myStored;
    bool myRefusedFlag;
  } locCases[] = {{"0", 0, false}, {"360", 360, false}, {"361", 360, true}, {"-1", 360, true}, {"90", 90, false}};
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myText);
    locMessages.clear();
    d.OnAngleEditChanged(CDlgReplaceOptions::ANGLE_HEADING, c.myText);
    int locValue = -99;
    ASSERT_TRUE(f->GetOption("myReplaceHeadingOffset", locValue));
    EXPECT_EQ(locValue, c.myStored);
    EXPECT_EQ(locMessages.size(), c.myRefusedFlag ? 1u : 0u);
    if (c.myRefusedFlag)
    {
      EXPECT_EQ(locMessages[0], "A value between 0 and 360 degrees must be entered");
    }
  }
  // A track bar writes its edit, which sets the option.
  d.OnSliderMoved(CDlgReplaceOptions::ANGLE_BANK, 270);
  int locBank = 0;
  f->GetOption("myReplaceBankOffset", locBank);
  EXPECT_EQ(locBank, 270);
  EXPECT_EQ(std::string(d.GetAngleText(CDlgReplaceOptions::ANGLE_BANK)), "270");

  // Height -1: taken while relative; switching to absolute resets it to 0.
  locMessages.clear();
  d.OnHeightMode(true, false, false);
  d.OnHeightEditChanged("-1");
  float locHeight = 0.0f;
  f->GetOption("myReplaceHeightOffset", locHeight);
  EXPECT_EQ(locHeight, -1.0f);
  EXPECT_TRUE(locMessages.empty());
  d.OnHeightMode(false, true, false);
  f->GetOption("myReplaceHeightOffset", locHeight);
  EXPECT_EQ(locHeight, 0.0f);
  EXPECT_EQ(std::string(d.GetHeightText()), "0.0");
  int locMode = -1;
  f->GetOption("myReplaceHeightOffsetMode", locMode);
  EXPECT_EQ(locMode, 1);
  // Typed while absolute: refused, the edit reset to "0.0", 0 stored.
  d.OnHeightEditChanged("3.5");
  d.OnHeightEditChanged("-1");
  EXPECT_EQ(locMessages, std::vector<std::string>{"A value larger than 0 must be entered"});
  EXPECT_EQ(std::string(d.GetHeightText()), "0.0");
  f->GetOption("myReplaceHeightOffset", locHeight);
  EXPECT_EQ(locHeight, 0.0f);
  // On the ground the edit is off.
  d.OnHeightMode(false, false, true);
  EXPECT_FALSE(d.IsHeightEditEnabled());
  f->GetOption("myReplaceHeightOffsetMode", locMode);
  EXPECT_EQ(locMode, 2);
}

TEST_F(VegetationDialogsTest, ReplaceTreeListsTheTypesAndSearchesThem)
{
  ASSERT_TRUE(f->AddSpeedTreeSet("Pine"));
  CDlgReplaceOptions d;
  std::vector<std::string> locMessages;
  d.myShowMessage = [&](const char* aText, const char* aCaption) {
    locMessages.push_back(std::string(aCaption) + ": " + aText);
  };
  ASSERT_TRUE(d.LoadData());
  std::vector<std::string> locRoots;
  for (int r : d.GetRoots())
    locRoots.push_back(d.GetNodes()[size_t(r)].myText);
  EXPECT_EQ(locRoots, (std::vector<std::string>{"Props", "Forest", "Agents", "Areas", "Ambient Sounds"}));
  // Rocks sorted without regard to case; the one outside the model folders
  // and the empty folder left out; trees only under Individuals.
  const int locStones = d.FindNode("Props/stones");
  ASSERT_GE(locStones, 0);
  std::vector<std::string> locRocks;
  for (int c : d.GetNodes()[size_t(locStones)].myChildren)
    locRocks.push_back(d.GetNodes()[size_t(c)].myText);
  EXPECT_EQ(locRocks, (std::vector<std::string>{"Rock1", "rock2", "rock3"}));
  EXPECT_EQ(d.FindNode("Props/empty"), -1);
  EXPECT_GE(d.FindNode("Forest/Individuals/pinetree"), 0);
  EXPECT_EQ(d.FindNode("Props/pinetree"), -1);
  EXPECT_EQ(d.FindNode("Forest/Individuals/Rock1"), -1);
  // Brushes of the loaded sets only.
  EXPECT_GE(d.FindNode("Forest/Brushes/birch"), 0);
  EXPECT_GE(d.FindNode("Forest/Brushes/Oaks"), 0);
  EXPECT_GE(d.FindNode("Ambient Sounds/birds/crows"), 0);
  EXPECT_GE(d.FindNode("Ambient Sounds/wind"), 0);
  // Nothing replaces by an area: its node stays empty and carries no type.
  const int locAreas = d.FindNode("Areas");
  ASSERT_GE(locAreas, 0);
  EXPECT_TRUE(d.GetNodes()[size_t(locAreas)].myChildren.empty());
  d.OnTreeSelectionChanged(locAreas);
  EXPECT_FALSE(d.IsReplaceEnabled());

  // "rock" picks the first rock, Next twice the third, then no more.
  d.OnSearchChanged("ROCK\n", false);
  ASSERT_GE(d.GetSelectedNode(), 0);
  EXPECT_EQ(d.GetNodes()[size_t(d.GetSelectedNode())].myText, "Rock1");
  EXPECT_TRUE(d.IsReplaceEnabled());
  EXPECT_STREQ(f->GetReplacePropType()->GetName(), "Rock1");
  d.OnNext();
  d.OnSearchChanged("rock", true);
  EXPECT_EQ(d.GetNodes()[size_t(d.GetSelectedNode())].myText, "rock3");
  EXPECT_TRUE(locMessages.empty());
  d.OnNext();
  EXPECT_EQ(locMessages, std::vector<std::string>{
                           "Search completed: No more names containing substring 'rock' found among available types."});
  EXPECT_EQ(d.GetMatchCounter(), 3);
  EXPECT_EQ(d.GetNodes()[size_t(d.GetSelectedNode())].myText, "rock3");
  locMessages.clear();
  d.OnSearchChanged("granite", false);
  EXPECT_EQ(locMessages, std::vector<std::string>{
                           "Search completed: No names containing substring 'granite' found among available types."});
  EXPECT_EQ(d.GetMatchCounter(), 0);

  // A folder or a brush enables Replace but keeps the type chosen before.
  d.OnTreeSelectionChanged(locStones);
  EXPECT_TRUE(d.IsReplaceEnabled());
  EXPECT_STREQ(f->GetReplacePropType()->GetName(), "rock3");
  d.OnTreeSelectionChanged(d.FindNode("Forest/Brushes/birch"));
  EXPECT_TRUE(d.IsReplaceEnabled());
  EXPECT_STREQ(f->GetReplacePropType()->GetName(), "rock3");
  // A sound becomes the sound type, the prop type cleared.
  d.OnTreeSelectionChanged(d.FindNode("Ambient Sounds/wind"));
  EXPECT_EQ(f->GetReplacePropType(), nullptr);
  ASSERT_NE(f->GetReplaceAmbientSoundType(), nullptr);
  EXPECT_STREQ(f->GetReplaceAmbientSoundType()->GetName(), "wind");
  // A node without data disables it.
  d.OnTreeSelectionChanged(d.FindNode("Forest"));
  EXPECT_FALSE(d.IsReplaceEnabled());
}

TEST_F(VegetationDialogsTest, VegetationListsTintsAndTheAutoPropSetQuestion)
{
  CDlgVegetationSettings d;
  int locAsked = 0;
  bool locAnswer = false;
  d.myConfirm = [&](const char* aText, const char* aCaption) {
    ++locAsked;
    EXPECT_EQ(std::string(aCaption), "Confirmation");
    EXPECT_EQ(std::string(aText), CDlgVegetationSettings::CONFIRM_TEXT);
    return locAnswer;
  };
  d.OnInitDialog();
  ASSERT_TRUE(d.LoadData()) << ZavedWorldFixture::Problems();
  EXPECT_EQ(d.GetAutoPropSets().myEntries, (std::vector<std::string>{"forest", "desert"}));
  EXPECT_EQ(d.GetAutoPropSets().mySelection, 0);
  EXPECT_EQ(d.GetAutoPropTypes().myEntries, (std::vector<std::string>{"Bush", "fern"}));
  EXPECT_EQ(d.GetAutoPropTypes().mySelection, 0);
  ASSERT_NE(d.GetCurrentAutoPropType(), nullptr);
  EXPECT_STREQ(d.GetCurrentAutoPropType()->GetName(), "Bush");
  EXPECT_TRUE(d.IsAutoPropTintEnabled());
  EXPECT_EQ(d.GetGrassTypes().myEntries, (std::vector<std::string>{"short", "tall"}));
  ASSERT_NE(d.GetCurrentGrassType(), nullptr);
  EXPECT_STREQ(d.GetCurrentGrassType()->GetName(), "short");
  EXPECT_TRUE(d.IsGrassTintEnabled());
  ASSERT_GE(d.GetForestSets().mySelection, 0);
  EXPECT_EQ(d.GetForestSets().myEntries[size_t(d.GetForestSets().mySelection)],
            Value(myWorld->GetMapData(), "mySpeedTreeSet"));
  EXPECT_GE(Index(d.GetForestSets().myEntries, "Pine2"), 0);

  // The ground flag "FALSE" unchecks the box.
  d.GetCurrentAutoPropType()->FindMember("myUseGroundColorFlag")->Assign("FALSE");
  d.OnAutoPropTypeChanged(0);
  EXPECT_FALSE(d.IsGroundColorChecked());

  // The grass tint: the picker's offsets around 128 land in the type and the
  // map is marked modified.
  VelmType* locTall = myWorld->GetMetadataVelm()->FindMember("myKorGrassTypes.tall");
  ASSERT_NE(locTall, nullptr);
  d.OnGrassTypeChanged(Index(d.GetGrassTypes().myEntries, "tall"));
  CColorTintPicker::SetRunFunction([](CColorTintPicker& aPicker) {
    aPicker.OnEditChange(CColorTintPicker::EDIT_RED, "10");
    aPicker.OnEditChange(CColorTintPicker::EDIT_GREEN, "-28");
    aPicker.OnEditChange(CColorTintPicker::EDIT_BLUE, "0");
    return true;
  });
  myFixture.myEvents.myEvents.clear();
  d.OnGrassTint();
  EXPECT_FLOAT_EQ(locTall->GetMemberValueFloat("myColorTint.myR"), 138.0f);
  EXPECT_FLOAT_EQ(locTall->GetMemberValueFloat("myColorTint.myG"), 100.0f);
  EXPECT_FLOAT_EQ(locTall->GetMemberValueFloat("myColorTint.myB"), 128.0f);
  EXPECT_EQ(Events(ZE_MAP_MODIFIED), 1);

  // Cancelling the set question leaves the map's set; OK changes it and the
  // set without types disables the tint and blending controls.
  d.OnAutoPropSetChanged(1);
  EXPECT_EQ(locAsked, 1);
  EXPECT_EQ(Value(myWorld->GetMapData(), "myAutoPropSetName"), "forest");
  EXPECT_EQ(d.GetAutoPropSets().mySelection, 1);
  locAnswer = true;
  d.OnAutoPropSetChanged(1);
  EXPECT_EQ(locAsked, 2);
  EXPECT_EQ(Value(myWorld->GetMapData(), "myAutoPropSetName"), "desert");
  EXPECT_TRUE(d.GetAutoPropTypes().myEntries.empty());
  EXPECT_FALSE(d.IsAutoPropTintEnabled());
  EXPECT_FALSE(d.IsGroundColorEnabled());

  // No autoprop file: empty autoprop lists, the grass and forest lists still
  // filled; a file that cannot be read: false with a warning.
  myWorld->GetMapData()->FindMember("myAutoPropFile")->Assign("<empty>");
  ASSERT_TRUE(d.LoadData());
  EXPECT_TRUE(d.GetAutoPropSets().myEntries.empty());
  EXPECT_EQ(d.GetGrassTypes().myEntries.size(), 2u);
  EXPECT_FALSE(d.GetForestSets().myEntries.empty());
  myWorld->GetMapData()->FindMember("myAutoPropFile")->Assign("missing/autoprops.zek");
  EXPECT_FALSE(d.LoadData());
  EXPECT_TRUE(d.GetAutoPropSets().myEntries.empty());
  EXPECT_NE(ZavedWorldFixture::Problems().find("missing/autoprops.zek"), std::string::npos);

  // A forest set chosen becomes the map's set.
  d.OnForestSetChanged(Index(d.GetForestSets().myEntries, "Pine"));
  EXPECT_EQ(Value(myWorld->GetMapData(), "mySpeedTreeSet"), "Pine");
  EXPECT_EQ(Loaded()[0], "Pine");
}
