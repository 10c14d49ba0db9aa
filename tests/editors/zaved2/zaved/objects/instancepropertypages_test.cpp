// The properties popup's prop, wire, terrain extension and road
// intersection pages on real objects: what each shows of its object and
// what each control writes back into it.
#include "cagentsettingspage.h"
#include "cpropoptionspage.h"
#include "croadintersectionpage.h"
#include "cterrainextensionpage.h"
#include "cwiresettingspage.h"

#include "importedmesh_fixture.h"
#include "agentinstance.h"
#include "instanceclasses.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kr_renderdummy.h"
#include "propinstance.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "../../zavedlib/roads/road_fixture.h"
#include "propmap_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace roadtest;

namespace
{
  std::string Member(VelmType* anOwner, const char* aName)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aName) : nullptr;
    return m && m->GetValue() ? VelmType::StripQuotes(m->GetValue()).GetString() : "<missing>";
  }

  // ---- Road intersection page --------------------------------------------------------------

  using I = CRoadIntersectionPage;

  class IntersectionPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The map's base detail textures: the second has no file. Their
      // types come in a file of their own, beside the road types.
      const std::string locTypes = myDocs.Dir().File("detail.velmtype");
      std::ofstream(locTypes, std::ios::binary)
        << "CLASS DetailTexture\n{\n\tTEXT myImageFile\n}\n\nSCRIPTCLASS DetailTextures\n{\n\tDetailTexture\n}\n\n"
           "CLASS DetailedMetadata\n{\n\tSplineList mySplines\n\tIntersectionList myRoadIntersections\n"
           "\tImportedRoadList myImportedRoadModels\n\tDetailTextures myBaseDetailTextures\n}\n";
      VelmType* locMetadata = myDocs.Compile(
        "INCLUDE " + locTypes + "\n\n"
        "DetailedMetadata myMetadata\n{\n\tmyBaseDetailTextures\n\t{\n"
        "\t\tDetailTexture d0\n\t\t{\n\t\t\tmyImageFile textures/detail/Gravel.dds\n\t\t}\n"
        "\t\tDetailTexture d1\n\t\t{\n\t\t\tmyImageFile <empty>\n\t\t}\n"
        "\t\tDetailTexture d2\n\t\t{\n\t\t\tmyImageFile textures/detail/mud.dds\n\t\t}\n\t}\n}\n",
        "myMetadata");
      ASSERT_NE(locMetadata, nullptr);
      myEditor = RoadEditor::CreateForMetadata(locMetadata);
      ASSERT_NE(myEditor, nullptr);
      VelmType* locVelm = myDocs.Compile(
        "ZavedRoadIntersection myIntersection\n{\n\tmyScaleFactor 1.5\n\tmyInnerGroundAffectRadius 6\n"
        "\tmyOuterGroundAffectRadius 12\n\tmyIsLockedFlag FALSE\n\tmyIntersectionKRB models/cross.krb\n"
        "\tmyTextureFile Textures/Road_Cross.DDS\n\tmyVariationFile <empty>\n\tmyNormalMapFile <empty>\n"
        "\tmySpecMapFile <empty>\n\tmyGlobalOpacityMask <empty>\n\tmyGlobalBrightnessMask masks/Bright.tga\n"
        "\tmyRemoveAutopropsFlag TRUE\n\tmyRenderToGroundFlag FALSE\n\tmyGroundDetailTextureID 2\n}\n",
        "myIntersection");
      ASSERT_NE(locVelm, nullptr);
      myIntersection = new RoadIntersection(locVelm, KC_Vector3f(600, 0, 450));
      myEditor->AddIntersection(myIntersection);
      myPage.myAskYesNo = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + "|" + aText);
        return myAnswer;
      };
      myPage.myMessageBox = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + "|" + aText);
      };
      myPage.myChooseImage = [this](const char* aStart) {
        myStarts.push_back(aStart);
        return KC_String(myPicked.c_str());
      };
    }
    void TearDown() override { RoadEditor::Destroy(); }
    std::string Value(const char* aName) const { return Member(myIntersection->GetVelm(), aName); }
    std::string Text(int anId) const { return myPage.GetText(anId).GetString(); }

    TestMap myMap{1000};
    RoadDocuments myDocs;
    RoadEditor* myEditor = nullptr;
    RoadIntersection* myIntersection = nullptr;
    I myPage;
    std::vector<std::string> myMessages;
    std::vector<std::string> myStarts;
    std::string myPicked;
    bool myAnswer = false;
  };
}

// Selected, the intersection shows its values: numbers as "%f", texture
// files lower-cased, the masks as they are, its flags, the lock button's
// text and the detail texture whose item data is its index (not its row).
TEST_F(IntersectionPageTest, ShowsTheSelectedIntersection)
{
  myPage.Receive(ZE_INTERSECTION_SELECTED, reinterpret_cast<intptr_t>(myIntersection));
  EXPECT_EQ(Text(I::IDC_SCALE), "1.500000");
  EXPECT_EQ(Text(I::IDC_INNER_RADIUS), "6.000000");
  EXPECT_EQ(Text(I::IDC_OUTER_RADIUS), "12.000000");
  EXPECT_EQ(Text(I::IDC_TEXTURE), "textures/road_cross.dds");
  EXPECT_EQ(Text(I::IDC_VARIATION), "<empty>");
  EXPECT_EQ(Text(I::IDC_BRIGHTNESS_MASK), "masks/Bright.tga");
  EXPECT_EQ(Text(I::IDC_LOCK), "Lock intersection");
  EXPECT_TRUE(myPage.IsChecked(I::IDC_REMOVE_AUTOPROPS));
  EXPECT_FALSE(myPage.IsChecked(I::IDC_RENDER_TO_GROUND));
  EXPECT_TRUE(myPage.IsEnabled(I::IDC_RENDER_TO_GROUND));
  EXPECT_TRUE(myPage.IsEnabled(I::IDC_SCALE));
  std::vector<std::string> locTexts;
  std::vector<int> locData;
  for (const I::DetailEntry& e : myPage.GetDetailEntries())
  {
    locTexts.push_back(e.myText.GetString());
    locData.push_back(e.myData);
  }
  EXPECT_EQ(locTexts, (std::vector<std::string>{"None", "Gravel.dds", "mud.dds"}));
  EXPECT_EQ(locData, (std::vector<int>{10000, 0, 2}));
  EXPECT_EQ(myPage.GetDetailSelection(), 2);
  // Another event or a null selection keeps what is shown.
  myPage.Receive(ZE_ROAD_SELECTED, 0);
  EXPECT_EQ(myPage.GetIntersection(), myIntersection);
  myPage.Receive(ZE_INTERSECTION_SELECTED, 0);
  EXPECT_EQ(myPage.GetIntersection(), nullptr);
  myPage.OnEditChanged(I::IDC_INNER_RADIUS, "9");
  EXPECT_EQ(Value("myInnerGroundAffectRadius"), "6");
}

// Each edit, check box and the detail list write their member; the browse
// buttons start at the edit's file or, for "<empty>", the model file.
TEST_F(IntersectionPageTest, ControlsWriteTheIntersection)
{
  myPage.Receive(ZE_INTERSECTION_SELECTED, reinterpret_cast<intptr_t>(myIntersection));
  const struct
  {
    int myEdit;
    const char* myText;
    const char* myMember;
    const char* myStored;
  } locEdits[] = {
    {I::IDC_SCALE, "2.25", "myScaleFactor", "2.25"},
    {I::IDC_SCALE, "0", "myScaleFactor", "0.1"},  // the intersection's least scale
    {I::IDC_INNER_RADIUS, "9", "myInnerGroundAffectRadius", "9"},
    {I::IDC_OUTER_RADIUS, "30", "myOuterGroundAffectRadius", "30"},
    {I::IDC_TEXTURE, "tex/a.dds", "myTextureFile", "tex/a.dds"},
    {I::IDC_SPECULAR, "tex/s.dds", "mySpecMapFile", "tex/s.dds"},
    {I::IDC_NORMAL, "tex/n.dds", "myNormalMapFile", "tex/n.dds"},
    {I::IDC_VARIATION, "tex/v.dds", "myVariationFile", "tex/v.dds"},
    {I::IDC_OPACITY_MASK, "masks/o.tga", "myGlobalOpacityMask", "masks/o.tga"},
    {I::IDC_BRIGHTNESS_MASK, "", "myGlobalBrightnessMask", "<empty>"},
  };
  for (const auto& e : locEdits)
  {
    myPage.OnEditChanged(e.myEdit, e.myText);
    EXPECT_FLOAT_EQ(float(atof(Value(e.myMember).c_str())), float(atof(e.myStored))) << e.myMember;
    if (atof(e.myStored) == 0.0)
    {
      EXPECT_EQ(Value(e.myMember), e.myStored);
    }
  }
  myPage.OnCheckClicked(I::IDC_REMOVE_AUTOPROPS, false);
  EXPECT_EQ(Value("myRemoveAutopropsFlag"), "FALSE");
  // Shown from the intersection, "Render to ground" sets it too.
  myPage.OnCheckClicked(I::IDC_RENDER_TO_GROUND, true);
  EXPECT_EQ(Value("myRenderToGroundFlag"), "TRUE");
  myPage.OnDetailTextureChosen(1);
  EXPECT_EQ(Value("myGroundDetailTextureID"), "0");
  myPage.OnDetailTextureChosen(0);
  EXPECT_EQ(Value("myGroundDetailTextureID"), "10000");

  // Browsing: a cancelled pick leaves the edit; a picked file applies.
  myPage.OnBrowse(I::IDC_TEXTURE_BROWSE);
  EXPECT_EQ(Value("myTextureFile"), "tex/a.dds");
  myPage.OnEditChanged(I::IDC_NORMAL, "<empty>");
  myPicked = "tex/picked.dds";
  myPage.OnBrowse(I::IDC_NORMAL_BROWSE);
  EXPECT_EQ(myStarts, (std::vector<std::string>{"tex/a.dds", "models/cross.krb"}));
  EXPECT_EQ(Value("myNormalMapFile"), "tex/picked.dds");
  EXPECT_EQ(Text(I::IDC_NORMAL), "tex/picked.dds");
}

// Locking asks first (a No changes nothing) and disables the scale and
// "Render to ground"; unlocking asks nothing. A preset name that would
// lead out of the preset folder is refused before anything is saved.
TEST_F(IntersectionPageTest, LockAndPresetName)
{
  myPage.Receive(ZE_INTERSECTION_SELECTED, reinterpret_cast<intptr_t>(myIntersection));
  myPage.OnLock();
  ASSERT_EQ(myMessages.size(), 1u);
  EXPECT_EQ(myMessages[0], "Lock road?|This will permanently modify your height map and hinder further editing of the "
                           "road, do you want to continue?");
  EXPECT_FALSE(myIntersection->IsLocked());
  myAnswer = true;
  myPage.OnLock();
  EXPECT_TRUE(myIntersection->IsLocked());
  EXPECT_EQ(Text(I::IDC_LOCK), "Unlock intersection");
  EXPECT_FALSE(myPage.IsEnabled(I::IDC_SCALE));
  EXPECT_FALSE(myPage.IsEnabled(I::IDC_RENDER_TO_GROUND));
  myPage.OnLock();
  EXPECT_FALSE(myIntersection->IsLocked());
  EXPECT_EQ(myMessages.size(), 2u);
  EXPECT_EQ(Text(I::IDC_LOCK), "Lock intersection");

  myMessages.clear();
  std::vector<std::string> locCaptions;
  myPage.myEditValue = [&](const char* aStart, const char* aCaption, KC_String& aValue) {
    EXPECT_STREQ(aStart, "");
    locCaptions.push_back(aCaption);
    aValue = "../crossing";
    return true;
  };
  myPage.OnSavePreset();
  EXPECT_EQ(locCaptions, std::vector<std::string>{"Save Intersection Preset As"});
  ASSERT_EQ(myMessages.size(), 1u);
  EXPECT_EQ(myMessages[0].rfind("Save Intersection Preset As|The preset name '../crossing' ", 0), 0u) << myMessages[0];
}

// ---- Terrain extension page ----------------------------------------------------------------

namespace
{
  using T = CTerrainExtensionPage;

  class TerrainExtensionPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myMesh = objectpagestest::MaskedMesh();
      ASSERT_NE(myMesh, nullptr);
      myPage.myTextureFolder = [] { return KC_String("textures/"); };
      myPage.myChooseImage = [this](const char* aStart) {
        myStarts.push_back(aStart);
        return KC_String(myPicked.c_str());
      };
    }
    void TearDown() override
    {
      delete myMesh;
      KR_Render::Destroy();
    }
    std::string Text(int anId) const { return myPage.GetText(anId).GetString(); }

    ImportedMesh* myMesh = nullptr;
    T myPage;
    std::vector<std::string> myStarts;
    std::string myPicked;
  };
}

// Selected, the mesh shows its masks and flags; the check boxes, the mask
// edits, "..." and "X" write it; after a null selection nothing is written.
TEST_F(TerrainExtensionPageTest, ShowsAndWritesTheMesh)
{
  myPage.Receive(ZE_TERRAIN_EXTENSION_SELECTED, reinterpret_cast<intptr_t>(myMesh));
  EXPECT_EQ(Text(T::IDC_ALPHA), "masks/Alpha.tga");
  EXPECT_EQ(Text(T::IDC_BRIGHTNESS), "<empty>");
  EXPECT_TRUE(myPage.IsChecked(T::IDC_ZWRITE));
  EXPECT_FALSE(myPage.IsChecked(T::IDC_STATIC));
  EXPECT_FALSE(myPage.IsChecked(T::IDC_RENDER_TO_GROUND));

  bool z = true, s = false;
  myPage.OnCheckClicked(T::IDC_STATIC, true);
  myMesh->GetZWriteAndStatic(z, s);
  EXPECT_TRUE(z && s);
  myPage.OnCheckClicked(T::IDC_ZWRITE, false);
  myMesh->GetZWriteAndStatic(z, s);
  EXPECT_TRUE(!z && s);
  myPage.OnCheckClicked(T::IDC_RENDER_TO_GROUND, true);
  EXPECT_TRUE(myMesh->GetRenderToGround());

  myPage.OnMaskChanged(T::IDC_BRIGHTNESS, "masks/b.tga");
  EXPECT_STREQ(myMesh->GetBrightnessMaskFile(), "masks/b.tga");
  EXPECT_STREQ(myMesh->GetAlphaMaskFile(), "masks/Alpha.tga");
  // "X" empties one mask only.
  myPage.OnClear(T::IDC_ALPHA_CLEAR);
  EXPECT_EQ(Text(T::IDC_ALPHA), "<empty>");
  EXPECT_STREQ(myMesh->GetAlphaMaskFile(), "<empty>");
  EXPECT_STREQ(myMesh->GetBrightnessMaskFile(), "masks/b.tga");
  // "..." starts at the file, or at the texture folder for "<empty>".
  myPage.OnBrowse(T::IDC_ALPHA_BROWSE);
  EXPECT_STREQ(myMesh->GetAlphaMaskFile(), "<empty>");
  myPicked = "masks/new.tga";
  myPage.OnBrowse(T::IDC_BRIGHTNESS_BROWSE);
  EXPECT_EQ(myStarts, (std::vector<std::string>{"textures/", "masks/b.tga"}));
  EXPECT_STREQ(myMesh->GetBrightnessMaskFile(), "masks/new.tga");
  EXPECT_EQ(Text(T::IDC_BRIGHTNESS), "masks/new.tga");

  myPage.Receive(ZE_TERRAIN_EXTENSION_SELECTED, 0);
  EXPECT_EQ(myPage.GetMesh(), nullptr);
  myPage.OnCheckClicked(T::IDC_RENDER_TO_GROUND, false);
  myPage.OnClear(T::IDC_BRIGHTNESS_CLEAR);
  EXPECT_TRUE(myMesh->GetRenderToGround());
  EXPECT_STREQ(myMesh->GetBrightnessMaskFile(), "masks/new.tga");
}

// ---- Prop options and wire settings pages --------------------------------------------------

namespace
{
  using O = CPropOptionsPage;

  class PropPagesTest : public objectpagestest::PropMapTest
  {
  protected:
    void SetUp() override
    {
      PropMapTest::SetUp();
      if (HasFatalFailure())
        return;
      myPage.InitPropertyPage();
    }

    O myPage;
  };
}

// One prop: "Cast Shadows" checked when flag bit 0 is clear, the track bar
// at its hurt state with the state's name; a click and a scroll write every
// selected prop and mark the map modified.
TEST_F(PropPagesTest, OnePropShowsAndTakesItsShadowsAndHurtState)
{
  InstanceCollection* a = Prop(40, 0, 0.7f);
  ASSERT_NE(a, nullptr);
  Select({a});
  EXPECT_EQ(myPage.GetProp(), a->GetInstances()[0]);
  EXPECT_TRUE(myPage.IsChecked(O::IDC_CAST_SHADOWS));
  EXPECT_TRUE(myPage.IsEnabled(O::IDC_CAST_SHADOWS));
  EXPECT_EQ(myPage.GetHurtPosition(), 2);
  EXPECT_STREQ(myPage.GetText(O::IDC_HURT_LABEL), "Badly hurt");
  EXPECT_TRUE(myPage.IsEnabled(O::IDC_HURT_STATE));

  const int locModified = Count(ZE_MAP_MODIFIED);
  myPage.OnCastShadowsClicked(false);
  EXPECT_EQ(Value(Data(a), "myRepBitfield"), "1");
  // The tint stays the prop's own.
  EXPECT_EQ(Value(Data(a), "myAmbientColorTintRGB.myX"), "40");
  EXPECT_EQ(Value(Data(a), "myAmbientColorTintRGB.myY"), "7");
  EXPECT_GT(Count(ZE_MAP_MODIFIED), locModified);
  const struct
  {
    int myPosition;
    const char* myName;
    const char* myState;
  } locStates[] = {{0, "Unhurt", "STND"}, {1, "Lightly hurt", "HUR1"}, {3, "Destroyed", "HUR3"}};
  for (const auto& c : locStates)
  {
    myPage.OnHurtStateScrolled(c.myPosition);
    EXPECT_STREQ(myPage.GetText(O::IDC_HURT_LABEL), c.myName);
    EXPECT_STREQ(static_cast<PropInstance*>(a->GetInstances()[0])->GetHurtState(), c.myState);
  }
  // Cleared: nothing to edit.
  Facade()->ClearSelection(OBJECT_INSTANCE_COLLECTION);
  myPage.Receive(ZE_INSTANCE_SELECTION_CLEARED, 0);
  EXPECT_EQ(myPage.GetProp(), nullptr);
  EXPECT_FALSE(myPage.IsEnabled(O::IDC_CAST_SHADOWS));
  EXPECT_FALSE(myPage.IsEnabled(O::IDC_HURT_STATE));
}

// Three props in different hurt states: the track bar and its label are
// disabled; "Cast Shadows" stays usable and reaches all three, each keeping
// its own tint and hurt state.
TEST_F(PropPagesTest, PropsThatDisagreeKeepTheirHurtStates)
{
  InstanceCollection* a = Prop(10, 1, 0.0f);
  InstanceCollection* b = Prop(20, 1, 0.5f);
  InstanceCollection* c = Prop(30, 1, 1.0f);
  ASSERT_TRUE(a && b && c);
  Select({a, b, c});
  myPage.Receive(ZE_INSTANCE_COLLECTION_SELECTED, reinterpret_cast<intptr_t>(a));
  EXPECT_FALSE(myPage.IsChecked(O::IDC_CAST_SHADOWS));
  EXPECT_TRUE(myPage.IsEnabled(O::IDC_CAST_SHADOWS));
  EXPECT_FALSE(myPage.IsEnabled(O::IDC_HURT_STATE));
  EXPECT_FALSE(myPage.IsEnabled(O::IDC_HURT_LABEL));
  myPage.OnCastShadowsClicked(true);
  const char* const locStates[] = {"STND", "HUR1", "HUR3"};
  int i = 0;
  for (InstanceCollection* p : {a, b, c})
  {
    EXPECT_EQ(Value(Data(p), "myRepBitfield"), "0");
    EXPECT_EQ(Value(Data(p), "myAmbientColorTintRGB.myX"), std::to_string(10 * (i + 1)));
    EXPECT_STREQ(static_cast<PropInstance*>(p->GetInstances()[0])->GetHurtState(), locStates[i]);
    ++i;
  }
}

// A selected wire lists the configured wire types in their order; a
// chosen type becomes the wire's and marks the map modified; without a wire
// the list is disabled and a choice does nothing.
TEST_F(PropPagesTest, TheWirePageGivesTheWireItsType)
{
  ZavedCable* locWire = Wire();
  ASSERT_NE(locWire, nullptr);
  ASSERT_EQ(World()->GetWires().Count(), 1);

  CWireSettingsPage locPage;
  locPage.Receive(ZE_WIRE_SELECTED, reinterpret_cast<intptr_t>(locWire));
  EXPECT_TRUE(locPage.IsEnabled(CWireSettingsPage::IDC_TYPE));
  std::vector<std::string> locNames;
  for (const KC_String& n : locPage.GetTypeNames())
    locNames.push_back(n.GetString());
  EXPECT_EQ(locNames, (std::vector<std::string>{"thin", "power"}));
  const int locModified = Count(ZE_MAP_MODIFIED);
  locPage.OnTypeChosen(1);
  ASSERT_NE(locWire->GetMaterial(), nullptr);
  EXPECT_STREQ(locWire->GetMaterial()->GetName(), "power");
  EXPECT_GT(Count(ZE_MAP_MODIFIED), locModified);
  locPage.Receive(ZE_WIRE_SELECTED, 0);
  EXPECT_FALSE(locPage.IsEnabled(CWireSettingsPage::IDC_TYPE));
  locPage.OnTypeChosen(0);
  EXPECT_STREQ(locWire->GetMaterial()->GetName(), "power");
}

namespace
{
  // An agent without a model or a type.
  class BareAgent : public AgentInstance
  {
  public:
    BareAgent(ZavedWorld* aWorld, VelmType* aData) : AgentInstance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    float GetRadius() const override { return 2.0f; }
    SY3D_Rep* GetRep() const override { return nullptr; }
  };

  Instance* MakeBareAgent(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new BareAgent(aWorld, aData);
  }
}

// The agent page keeps the agent only while it is the one selected
// instance: not beside a second one, not a prop, not after a selection of
// nothing.
TEST_F(PropPagesTest, TheAgentPageKeepsTheOneSelectedAgent)
{
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &MakeBareAgent);
  InstanceCollection* a = Prop(1, 0, 0.0f);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &objectpagestest::MakeBareProp);
  InstanceCollection* p = Prop(2, 0, 0.0f);
  ASSERT_TRUE(a && p);
  ASSERT_NE(dynamic_cast<AgentInstance*>(a->GetInstances()[0]), nullptr);

  CAgentSettingsPage locPage;
  locPage.InitPropertyPage();
  Select({a});
  EXPECT_EQ(locPage.GetAgent(), a->GetInstances()[0]);
  Select({a, p});
  locPage.Receive(ZE_INSTANCE_COLLECTION_SELECTED, reinterpret_cast<intptr_t>(a));
  EXPECT_EQ(locPage.GetAgent(), nullptr);
  Select({a});
  locPage.Receive(ZE_INSTANCE_COLLECTION_SELECTED, reinterpret_cast<intptr_t>(a));
  ASSERT_NE(locPage.GetAgent(), nullptr);
  Select({p});
  locPage.Receive(ZE_INSTANCE_COLLECTION_SELECTED, reinterpret_cast<intptr_t>(p));
  EXPECT_EQ(locPage.GetAgent(), nullptr);
  Select({a});
  locPage.Receive(ZE_INSTANCE_COLLECTION_SELECTED, 0);
  EXPECT_EQ(locPage.GetAgent(), nullptr);
}
