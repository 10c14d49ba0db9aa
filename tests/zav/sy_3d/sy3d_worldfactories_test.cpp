// The world's factories on model fixtures of the model tests' writer: units
// lifted onto the ground, props with wreck effects, slots and addon props in
// their cells, large props kept out of the cells while they are dragged and
// deleted, precaching once, damage states and fades of reps, roads cut into
// pieces of their layer, LOD distances, death effects and the splitter.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_genericparticleemitter.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_vertexbuffer.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_renderstats.h"
#include "sy3d_rep.h"
#include "sy3d_trackterraindata.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldtypes.h"
#include "sy3d_worldvariables.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "za3d_largeobjectsplitter.h"
#include "za3d_propdump.h"
#include "za3d_shadow.h"
#include "za3d_stencilshadow.h"
#include "zek.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>
#include <memory>
#include <string>

namespace
{
  const char* const locTypes = R"(CLASS Hpb
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS ModelType
{
	TEXT myKRB
	TEXT myWreckPhysGroupName
	TEXT myPhysSpawnState
	TEXT myAlternativeTexture
}
CLASS AddonPlace
{
	TEXT myPosition
	TEXT myAddonPropName
	Hpb myHPB
}
CLASS VisualModel
{
	TEXT myVisualModel
	TEXT myShadowModel
}
CLASS UnitRep
{
	TEXT myModelName
	TEXT myShadowFile
	TEXT myTracksTexture
	DECIMAL myTracksWidth 0
}
SCRIPTCLASS TypeList
{
	ModelType
}
SCRIPTCLASS AddonList
{
	AddonPlace
}
)";

  // The types of the fixtures: wreck "wrecks/burning", slot "slots/door",
  // the addon prop "addon".
  class FixtureTypes : public SY3D_WorldTypes
  {
  public:
    explicit FixtureTypes(const Zek* aDocument) : myDocument(aDocument) {}
    const Zek* GetWreckFxType(const char* aGroup, const char* anEntry) const override
    {
      return std::string(aGroup) == "wrecks" && std::string(anEntry) == "burning" ? Get("myWreck") : nullptr;
    }
    const Zek* GetSlotType(const char* aGroup, const char* anEntry) const override
    {
      return std::string(aGroup) == "slots" && std::string(anEntry) == "door" ? Get("mySlot") : nullptr;
    }
    const Zek* FindAddonProp(const char* aName) const override
    {
      return std::string(aName) == "addon" ? Get("myAddon") : nullptr;
    }
    const Zek* FindScriptModel(const char* aName) const override { return nullptr; }
    const Zek* GetPhysGroup(const char* aName) const override { return nullptr; }
    const Zek* Get(const char* aName) const { return myDocument ? myDocument->GetMember(aName, 0) : nullptr; }

  private:
    const Zek* myDocument;
  };

  // The error lines logged while alive.
  class ErrorCapture : public KC_DebugListener
  {
  public:
    ErrorCapture()
    {
      SetCompact(true);
      KC_Debug::AddErrorListener(this);
    }
    ~ErrorCapture() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override { myText += std::string(aText) + "\n"; }
    bool Has(const char* aPart) const { return myText.find(aPart) != std::string::npos; }
    std::string myText;
  };

  class WorldFactoriesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The marker renderer with buffers that take the loaded meshes.
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      myDir = myEnv->myDir.Path();
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      ASSERT_EQ(0, chdir(myDir.c_str()));
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                                 "/zav/sy_3d/rep_fixtures.py' '" + myDir + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      ASSERT_TRUE(MakeTypes());
      SY3D_World::ourNoPrecache = 0;
      SY3D_World::ourMaxOverhangX = SY3D_World::ourMaxOverhangZ = 0.0f;
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      myWorld->SetTypes(myTypes.get());
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.25f;
    }
    void TearDown() override
    {
      delete myWorld;
      myWorld = nullptr;
      myTypes.reset();
      myDocument.reset();
      SY3D_World::ourNoPrecache = -1;
      SY3D_WorldVariables::ourAutolodRecalculateLod = false;
      EXPECT_EQ(0, chdir(mySavedDir));
      myEnv.reset();
    }
    bool MakeTypes()
    {
      const std::string locVelm = myDir + "/types.velm";
      const std::string locBody = std::string("INCLUDE ") + myDir + "/types.velmtype\n" +
                                  "ModelType myWreck\n{\n\tmyKRB \"" + myDir + "/wreck.krb\"\n\tmyPhysSpawnState \"HUR2\"\n}\n" +
                                  "ModelType mySlot\n{\n\tmyKRB \"" + myDir + "/slot.krb\"\n}\n" +
                                  "ModelType myAddon\n{\n\tmyKRB \"" + myDir + "/addon.krb\"\n}\n" +
                                  "VisualModel myShadowedProp\n{\n\tmyVisualModel \"" + myDir +
                                  "/prop.krb\"\n\tmyShadowModel \"shadows/prop.sdw\"\n}\n" +
                                  "VisualModel myUnshadowedProp\n{\n\tmyVisualModel \"" + myDir +
                                  "/prop.krb\"\n\tmyShadowModel \"<empty>\"\n}\n" +
                                  "UnitRep myTrackedUnit\n{\n\tmyModelName \"" + myDir +
                                  "/unit.krb\"\n\tmyShadowFile \"shadows/unit.sdw\"\n\tmyTracksTexture \"tracks/wide\"\n"
                                  "\tmyTracksWidth 2.5\n}\n" +
                                  "AddonList myAddons\n{\n" +
                                  "\tAddonPlace one\n\t{\n\t\tmyPosition \"Positions_A\"\n\t\tmyAddonPropName \"addon\"\n\t}\n" +
                                  "\tAddonPlace two\n\t{\n\t\tmyPosition \"Positions_Z\"\n\t\tmyAddonPropName \"addon\"\n\t}\n}\n";
      std::ofstream(myDir + "/types.velmtype", std::ios::binary) << locTypes;
      std::ofstream(locVelm, std::ios::binary) << locBody;
      VelmNameSpace locNameSpace;
      const std::string locZek = myDir + "/types.zek";
      if (!VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
          !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
        return false;
      myDocument.reset(Zek::Create(locZek.c_str(), false));
      myTypes = std::make_unique<FixtureTypes>(myDocument.get());
      return myDocument != nullptr;
    }
    std::string Model(const char* aName) const { return myDir + "/" + aName; }
    SY3D_Rep* Prop(const char* aModel, const KC_Vector3f& aPosition, const Zek* someAddons = nullptr)
    {
      const std::string locModel = Model(aModel);
      SY3D_ModelParamList locParams;
      locParams.myModelName = locModel.c_str();
      locParams.myFromVisualModel = 1;
      return myWorld->CreateProp(locParams, aPosition, KC_Matrix33::Identity(), someAddons);
    }
    // Every list and cell that holds the rep.
    int CountHolders(const SY3D_Rep* aRep) const
    {
      int locCount = 0;
      for (unsigned c = 0; c < myWorld->myCellsX * myWorld->myCellsZ; ++c)
        locCount += myWorld->myCells[c].myReps.Find(const_cast<SY3D_Rep*>(aRep)) >= 0;
      const KC_GrowingArray<SY3D_Rep*>* const locLists[] = {&myWorld->myLargeProps, &myWorld->myLooseReps,
                                                            &myWorld->myUnits, &myWorld->myUpdateRepsList};
      for (const KC_GrowingArray<SY3D_Rep*>* locList : locLists)
        locCount += locList->Find(const_cast<SY3D_Rep*>(aRep)) >= 0;
      return locCount;
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
    std::string myDir;
    ErrorCapture myErrors;
    char mySavedDir[4096];
    std::unique_ptr<Zek> myDocument;
    std::unique_ptr<FixtureTypes> myTypes;
  };
}

TEST_F(WorldFactoriesTest, UnitsStandOnTheGround)
{
  struct Row
  {
    float myY;
    float myExpectedY;
  };
  // The fixture's ground lies at 10.
  const Row locRows[] = {{0.0f, 10.0f}, {-50.0f, 10.0f}, {10.0f, 10.0f}, {50.0f, 50.0f}};
  for (const Row& locRow : locRows)
  {
    const std::string locModel = Model("unit.krb");
    SY3D_ModelParamList locParams;
    locParams.myModelName = locModel.c_str();
    const SY3D_RenderStats::Memory locBefore = SY3D_RenderStats::GetRenderMemory();
    const int64_t locTotalBefore = myWorld->myModelMeshMemory;
    SY3D_Rep* locRep = myWorld->CreateUnit(locParams, KC_Vector3f(300, locRow.myY, 300), KC_Vector3f(0.5f, 0, 0));
    ASSERT_TRUE(locRep);
    // What the load added to the renderer counts among the models' memory.
    const SY3D_RenderStats::Memory locAfter = SY3D_RenderStats::GetRenderMemory();
    EXPECT_EQ(locAfter.myMeshBytes - locBefore.myMeshBytes, myWorld->myModelMeshMemory - locTotalBefore);
    EXPECT_EQ(locAfter.myTextureBytes - locBefore.myTextureBytes, myWorld->myModelTextureMemory);
    EXPECT_GT(myWorld->myModelMeshMemory, 0);
    EXPECT_EQ(0, myWorld->myRoadMeshMemory);
    EXPECT_EQ(SY3D_Rep::KIND_UNIT, locRep->myKind);
    EXPECT_FLOAT_EQ(locRow.myExpectedY, locRep->GetPosition().y) << locRow.myY;
    EXPECT_NEAR(0.5f, locRep->GetHeading(), 1e-5f);
    ASSERT_TRUE(myWorld->AddUnit(locRep));
    EXPECT_EQ(1, myWorld->myUnits.Count());
    delete locRep;
    EXPECT_EQ(0, myWorld->myUnits.Count());
  }
  SY3D_ModelParamList locMissing;
  const std::string locModel = Model("missing.krb");
  locMissing.myModelName = locModel.c_str();
  EXPECT_EQ(nullptr, myWorld->CreateUnit(locMissing, KC_Vector3f(300, 0, 300), KC_Vector3f(0, 0, 0)));
}

TEST_F(WorldFactoriesTest, PropWithEveryBlockKind)
{
  SY3D_Rep* locRep = Prop("prop.krb", KC_Vector3f(500, 10, 500), myTypes->Get("myAddons"));
  ASSERT_TRUE(locRep);
  EXPECT_EQ(SY3D_Rep::KIND_PROP, locRep->myKind);
  const int locCell = myWorld->GetCellIndex(KC_Vector3f(500, 0, 500));
  EXPECT_EQ(locCell, locRep->myCellIndex);
  EXPECT_GE(myWorld->myCells[locCell].myReps.Find(locRep), 0);

  // Two wreck effects in block order, the second on the bone "root".
  ASSERT_TRUE(locRep->myWreckFxList);
  ASSERT_EQ(2, locRep->myWreckFxList->myEntries.Count());
  EXPECT_FALSE(locRep->myWreckFxList->myDrawn);
  EXPECT_EQ(0, locRep->myWreckFxList->myMode);
  EXPECT_FALSE(locRep->myWreckFxList->myEntries[0]->myBoneAttached);
  EXPECT_TRUE(locRep->myWreckFxList->myEntries[1]->myBoneAttached);
  EXPECT_EQ(3, locRep->myWreckFxList->myEntries[0]->mySpawnLevel);
  const KC_Vector3f locFirst = locRep->myWreckFxList->myEntries[0]->myRep->GetPosition();
  EXPECT_FLOAT_EQ(501.0f, locFirst.x);
  // Two "Slots" blocks give one list of two slots, placed 0.1 further
  // along their forward axis while the highest LOD is not forced.
  ASSERT_TRUE(locRep->mySlotList);
  ASSERT_EQ(2, locRep->mySlotList->myEntries.Count());
  EXPECT_NEAR(501.1f, locRep->mySlotList->myEntries[0]->myRep->GetPosition().z, 1e-3f);
  EXPECT_FALSE(locRep->mySlotList->myEntries[0]->mySingleState);
  // One addon: the second names no "Positions" block.
  ASSERT_TRUE(locRep->myAddonList);
  ASSERT_EQ(1, locRep->myAddonList->myEntries.Count());
  EXPECT_FLOAT_EQ(502.0f, locRep->myAddonList->myEntries[0]->myRep->GetPosition().x);

  // The prop's wreck effects ignore damage until it has been in "HUR1".
  locRep->SetState("HUR2");
  EXPECT_EQ(0, locRep->myWreckFxList->myLevel);
  locRep->SetState("HUR1");
  EXPECT_TRUE(locRep->myWreckFxList->myDrawn);
  EXPECT_EQ(2, locRep->myWreckFxList->myLevel);
  EXPECT_EQ(2, locRep->myWreckFxList->myEntries[0]->myDamageLevel);

  // Slots open and close by state; a destroyed prop closes its used slots.
  locRep->SetSlotState(0, "OPEN");
  EXPECT_TRUE(locRep->mySlotList->myActive);
  EXPECT_TRUE(locRep->mySlotList->myEntries[0]->myUsed);
  locRep->SetSlotState(0, "CLOS");
  EXPECT_TRUE(locRep->mySlotList->myEntries[0]->myClosed);
  locRep->SetSlotState(7, "OPEN");  // no such slot: nothing

  // A moved prop's wreck effects follow it (the one on a bone is placed by the world).
  locRep->SetPosition(KC_Vector3f(520, 10, 500));
  locRep->UpdateWreckFxPlacement();
  EXPECT_FLOAT_EQ(521.0f, locRep->myWreckFxList->myEntries[0]->myRep->GetPosition().x);
  delete locRep;
  EXPECT_EQ(0, myWorld->myCells[locCell].myReps.Count());
}

namespace
{
  // The prop dump's two databases, empty, compiled where the dump reads them.
  bool locWriteDumpDatabases(const std::string& aDir)
  {
    std::filesystem::create_directories(aDir + "/maps");
    std::filesystem::create_directories(aDir + "/units");
    std::ofstream(aDir + "/dump.velmtype", std::ios::binary)
      << "CLASS PropType\n{\n\tTEXT myVisualModel\n}\nSCRIPTCLASS PropTypeList\n{\n\tPropType\n}\n"
         "CLASS UnitType\n{\n\tTEXT myPhysFile\n}\nSCRIPTCLASS UnitTypeList\n{\n\tUnitType\n}\n";
    const std::pair<const char*, const char*> locDatabases[] = {
      {"maps/propsdatabase2", "PropTypeList myPropTypes\n{\n}\n"}, {"units/unittypes_zav", "UnitTypeList UnitTypes\n{\n}\n"}};
    for (const auto& d : locDatabases)
    {
      const std::string locVelm = aDir + "/" + d.first + ".velm";
      std::ofstream(locVelm, std::ios::binary) << "INCLUDE " << aDir << "/dump.velmtype\n" << d.second;
      VelmNameSpace locNameSpace;
      if (!VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
          !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, (aDir + "/" + d.first + ".zek").c_str()))
        return false;
    }
    return true;
  }
}

// Props and units take the shadow their type names from the shadow manager
// (flag 0 and 1), "<empty>" names none, a list filled by hand marks the
// template for the sphere occlusion test, the prop dump says which props
// have a shadow, and a unit's track asks for the segments of the option.
TEST_F(WorldFactoriesTest, ShadowsOfTheTypesComeFromTheShadowManager)
{
  const bool locOwnManager = ZA3D_ShadowManager::Create("", "", "");
  ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance();
  ASSERT_TRUE(locShadows);
  const int locInstancesBefore = locShadows->GetNumInstances();

  SY3D_ModelParamList locShadowed;
  locShadowed.FillFromVisualModel(*myTypes->Get("myShadowedProp"));
  EXPECT_EQ(1, locShadowed.myFromVisualModel);
  EXPECT_STREQ("shadows/prop.sdw", locShadowed.myShadowFile);
  SY3D_Rep* locProp = myWorld->CreateProp(locShadowed, KC_Vector3f(500, 10, 500), KC_Matrix33::Identity(), nullptr);
  ASSERT_TRUE(locProp);
  ASSERT_NE(nullptr, locProp->myShadow);
  const ZA3D_ShadowStencilInstance* locInstance = static_cast<const ZA3D_ShadowStencilInstance*>(locProp->myShadow);
  EXPECT_EQ(locProp->myMainObject, locInstance->myModel);
  EXPECT_STREQ("shadows/prop.sdw", locInstance->myTemplate->myName.GetString());
  EXPECT_FALSE(locInstance->myMoving);
  EXPECT_EQ(0u, locProp->myMainObject->GetTemplate()->myFlags & SY3D_World::TEMPLATE_SPHERE_OCCLUSION);

  SY3D_ModelParamList locUnshadowed;
  locUnshadowed.FillFromVisualModel(*myTypes->Get("myUnshadowedProp"));
  SY3D_Rep* locPlain = myWorld->CreateProp(locUnshadowed, KC_Vector3f(700, 10, 500), KC_Matrix33::Identity(), nullptr);
  ASSERT_TRUE(locPlain);
  EXPECT_EQ(nullptr, locPlain->myShadow);

  // The dump: "hasshadow" follows the rep's shadow.
  ASSERT_TRUE(locWriteDumpDatabases(myDir));
  {
    ZA3D_PropDump locDump;
    ASSERT_TRUE(locDump.Setup(false, false, false, false));
    const std::string locReport = myDir + "/_mpd/shadows.txt";
    ASSERT_TRUE(locDump.Init(locReport.c_str()));
    ASSERT_TRUE(locDump.WriteHeader("shadows"));
    for (const SY3D_Rep* r : {locProp, locPlain})
      locDump.AddModel(r, r->myMainObject, r->myMainObject->GetTemplate(), ZA3D_PropDump::KIND_PROP, r->myShadow);
    ASSERT_TRUE(locDump.OutputDump());
    const std::string locText = ZavReadFile(locReport);
    // Both props show one model: the first instance's record.
    EXPECT_NE(std::string::npos, locText.find("\t\thasshadow true\r\n")) << locText;
  }

  // By hand: the template is marked; a shadow file makes the list count as
  // a visual model's.
  const std::string locModel = Model("unit.krb");
  SY3D_ModelParamList locByHand;
  locByHand.myModelName = locModel.c_str();
  SY3D_Rep* locHandUnit = myWorld->CreateUnit(locByHand, KC_Vector3f(300, 0, 300), KC_Vector3f(0, 0, 0));
  ASSERT_TRUE(locHandUnit);
  EXPECT_NE(0u, locHandUnit->myMainObject->GetTemplate()->myFlags & SY3D_World::TEMPLATE_SPHERE_OCCLUSION);
  EXPECT_EQ(nullptr, locHandUnit->myShadow);
  locByHand.SetShadowFile("", "shadows/hand.sdw", 0);
  EXPECT_EQ(1, locByHand.myFromVisualModel);
  EXPECT_STREQ("shadows/hand.sdw", locByHand.myShadowFile);
  locByHand.ResetForExplosion();
  EXPECT_EQ(SY3D_Rep::OBJECTTYPE_EXPLOSION, locByHand.myObjectType);
  EXPECT_EQ(nullptr, locByHand.myShadowFile);

  // A unit's type: shadow flag 1, and its track's length from the option.
  SY3D_ModelParamList locTracked;
  locTracked.FillFromUnitRep(*myTypes->Get("myTrackedUnit"));
  SY3D_Rep* locUnit = myWorld->CreateUnit(locTracked, KC_Vector3f(320, 0, 300), KC_Vector3f(0, 0, 0));
  ASSERT_TRUE(locUnit);
  ASSERT_NE(nullptr, locUnit->myShadow);
  EXPECT_TRUE(static_cast<const ZA3D_ShadowStencilInstance*>(locUnit->myShadow)->myMoving);
  EXPECT_STREQ("shadows/unit.sdw", static_cast<const ZA3D_ShadowInstance*>(locUnit->myShadow)->myTemplate->myName.GetString());
  const int locOption = int(myEnv->myOptions.myUnitTracksLength);
  EXPECT_EQ(100 / 5 * (locOption + 1), myWorld->GetTrackSegments(false));
  EXPECT_EQ(100 / 5 * (locOption + 1) / 2, myWorld->GetTrackSegments(true));
  // The segments follow the one track length the console sets.
  const int locSavedLength = SY3D_TrackTerrainData::ourTracksMaxLength;
  for (const int locLength : {40, 7})
  {
    SY3D_TrackTerrainData::ourTracksMaxLength = locLength;
    EXPECT_EQ(locLength / 5 * (locOption + 1), myWorld->GetTrackSegments(false)) << locLength;
  }
  SY3D_TrackTerrainData::ourTracksMaxLength = locSavedLength;
  EXPECT_EQ(locInstancesBefore + 2, locShadows->GetNumInstances());

  // Deleting a rep gives its shadow back.
  delete locUnit;
  delete locHandUnit;
  delete locPlain;
  delete locProp;
  EXPECT_EQ(locInstancesBefore, locShadows->GetNumInstances());
  if (locOwnManager)
    ZA3D_ShadowManager::Destroy();
}

TEST_F(WorldFactoriesTest, HitsRaiseWreckEffectsOneLevelAtATime)
{
  SY3D_Rep* locRep = Prop("prop.krb", KC_Vector3f(500, 10, 500));
  ASSERT_TRUE(locRep && locRep->myWreckFxList);
  const KC_Vector3f locAt = locRep->myWreckFxList->myEntries[0]->myRep->GetPosition();
  locRep->ApplyHit(locAt, 0.5f);
  EXPECT_TRUE(locRep->myWreckFxList->myDrawn);
  // Group level 0: a hit may raise an effect to 1 at most, so it stays.
  EXPECT_EQ(0, locRep->myWreckFxList->myEntries[0]->myDamageLevel);
  locRep->SetState("HUR0");
  locRep->ApplyHit(locAt, 0.5f);
  EXPECT_EQ(2, locRep->myWreckFxList->myEntries[0]->myDamageLevel);
  locRep->ApplyHit(locAt, 0.5f);
  EXPECT_EQ(2, locRep->myWreckFxList->myEntries[0]->myDamageLevel);
  delete locRep;
}

TEST_F(WorldFactoriesTest, LargePropsStayOutOfTheCells)
{
  SY3D_Rep* locEdge = Prop("edge.krb", KC_Vector3f(300, 10, 300));
  SY3D_Rep* locLarge = Prop("large.krb", KC_Vector3f(300, 10, 300));
  ASSERT_TRUE(locEdge && locLarge) << myErrors.myText;
  // Exactly the large-prop radius still joins a cell.
  EXPECT_FLOAT_EQ(myWorld->myLargePropRadius, locEdge->GetRadius());
  EXPECT_GE(locEdge->myCellIndex, 0);
  EXPECT_EQ(1, CountHolders(locEdge));
  EXPECT_EQ(-1, locLarge->myCellIndex);
  EXPECT_GE(myWorld->myLargeProps.Find(locLarge), 0);
  EXPECT_GE(myWorld->myLooseReps.Find(locLarge), 0);

  // Dragged across the map, the large prop never enters a cell, and the
  // ordinary one always sits in exactly the cell of its position.
  for (int i = 0; i < 40; ++i)
  {
    const KC_Vector3f locTo(20.0f + 37.0f * float(i), 10.0f, 1500.0f - 35.0f * float(i));
    locLarge->SetPosition(locTo);
    locEdge->SetPosition(locTo);
    EXPECT_EQ(2, CountHolders(locLarge)) << i;
    EXPECT_EQ(myWorld->GetCellIndex(locTo), locEdge->myCellIndex) << i;
    EXPECT_EQ(1, CountHolders(locEdge)) << i;
  }
  for (unsigned c = 0; c < 256; ++c)
    EXPECT_EQ(-1, myWorld->myCells[c].myReps.Find(locLarge));
  locLarge->FadeOut(2.0f, false);
  delete locLarge;
  delete locEdge;
  EXPECT_EQ(0, myWorld->myLargeProps.Count());
  EXPECT_EQ(0, myWorld->myLooseReps.Count());
  EXPECT_EQ(0, myWorld->myUpdateRepsList.Count());
  for (unsigned c = 0; c < 256; ++c)
    EXPECT_EQ(0, myWorld->myCells[c].myReps.Count());
}

TEST_F(WorldFactoriesTest, PrecachingLoadsOnce)
{
  SY3D_Rep* locA = Prop("edge.krb", KC_Vector3f(100, 10, 100));
  const int locCached = KR_TemplateObject::GetNumCached();
  const int locPrecached = myWorld->myNamedMainObjects.Count();
  SY3D_Rep* locB = Prop("edge.krb", KC_Vector3f(200, 10, 100));
  ASSERT_TRUE(locA && locB);
  EXPECT_EQ(1, locPrecached);
  EXPECT_EQ(locPrecached, myWorld->myNamedMainObjects.Count());
  EXPECT_EQ(locCached, KR_TemplateObject::GetNumCached());
  EXPECT_TRUE(myWorld->IsPrecached(locA->myMainObject->GetTemplate()));
  EXPECT_FALSE(myWorld->PrecacheKRB("", true, true));
  SY3D_World::ourNoPrecache = 1;
  EXPECT_TRUE(myWorld->PrecacheKRB(Model("unit.krb").c_str(), true, true));
  EXPECT_EQ(locPrecached, myWorld->myNamedMainObjects.Count());
  delete locA;
  delete locB;
}

TEST_F(WorldFactoriesTest, FadesAndPulse)
{
  SY3D_Rep* locRep = Prop("edge.krb", KC_Vector3f(100, 10, 100));
  ASSERT_TRUE(locRep);
  // A fade-in of an opaque rep is ignored.
  locRep->FadeIn(1.0f);
  EXPECT_EQ(0, myWorld->myUpdateRepsList.Count());
  // FadeOut(0, true): a second at speed -1, 63 alpha units a frame of 0.25 s,
  // then the rep deletes itself and leaves every list.
  locRep->FadeOut(0.0f, true);
  locRep->FadeOut(5.0f, false);  // ignored while the deleting fade runs
  EXPECT_FLOAT_EQ(-1.0f, locRep->myFadeSpeed);
  ASSERT_EQ(1, myWorld->myUpdateRepsList.Count());
  const int locExpected[] = {192, 129, 66, 3};
  for (int locAlpha : locExpected)
  {
    ASSERT_TRUE(locRep->Update());
    EXPECT_EQ(locAlpha, locRep->GetAlpha());
  }
  const int locCell = locRep->myCellIndex;
  EXPECT_FALSE(locRep->Update());
  EXPECT_EQ(0, myWorld->myUpdateRepsList.Count());
  EXPECT_EQ(0, myWorld->myCells[locCell].myReps.Count());

  // A step below one alpha unit still moves by one.
  SY3D_Rep* locSlow = Prop("edge.krb", KC_Vector3f(100, 10, 100));
  ASSERT_TRUE(locSlow);
  KI_Time::ourElapsedTime = 0.001f;
  locSlow->FadeOut(10.0f, false);
  EXPECT_TRUE(locSlow->Update());
  EXPECT_EQ(254, locSlow->GetAlpha());
  // The pulse.
  locSlow->SetAlphaPulse(true, 0.5f, 1.0f, 0.0f);
  ASSERT_TRUE(locSlow->myPulse);
  EXPECT_FLOAT_EQ(0.5f, locSlow->myPulse->myDepth);
  locSlow->SetAlphaPulse(false, 0, 0, 0);
  EXPECT_EQ(nullptr, locSlow->myPulse);
  // Scale: a component of 0 keeps the old scale.
  locSlow->SetScale(KC_Vector3f(2, 0, 2));
  EXPECT_FLOAT_EQ(1.0f, locSlow->myScale.x);
  delete locSlow;
}

TEST_F(WorldFactoriesTest, RoadsCutIntoCellsOf192)
{
  SY3D_ModelParamList locParams;
  const std::string locRoad = Model("road.krb");
  locParams.myModelName = locRoad.c_str();
  locParams.myZAVSpecialMeshVariable1 = 1;
  SY3D_Rep* locLast = myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity(), false);
  ASSERT_TRUE(locLast) << myErrors.myText;
  // The road's buffers count among the roads' memory.
  EXPECT_GT(myWorld->myRoadMeshMemory, 0);
  EXPECT_EQ(0, myWorld->myModelMeshMemory);
  // 16 x 16 quads over a 513 map (1536 units): 2 x 2 quads in each of 8 x 8 cells.
  ASSERT_EQ(64, myWorld->myOverlayRoads.Count());
  EXPECT_EQ(64, myWorld->myRoadEntries.Count());
  int locSeen[8][8] = {};
  for (int i = 0; i < myWorld->myOverlayRoads.Count(); ++i)
  {
    const SY3D_World::RoadEntry* locEntry = myWorld->myOverlayRoads[i];
    ASSERT_TRUE(locEntry->myCellX >= 0 && locEntry->myCellX < 8 && locEntry->myCellZ >= 0 && locEntry->myCellZ < 8);
    ++locSeen[locEntry->myCellZ][locEntry->myCellX];
    const KC_Vector3f locPosition = locEntry->myRep->GetPosition();
    EXPECT_FLOAT_EQ(192.0f * float(locEntry->myCellX) + 96.0f, locPosition.x);
    EXPECT_FLOAT_EQ(192.0f * float(locEntry->myCellZ) + 96.0f, locPosition.z);
    EXPECT_FALSE(locEntry->myWritesDepth);
  }
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(1, locSeen[r][c]);

  // A base-layer road of the same surface fills the base-layer list; a
  // "zwrite" road goes first; another letter case of the surface is taken.
  const std::string locZ = Model("road_zwrite.krb");
  locParams.myModelName = locZ.c_str();
  locParams.myZAVSpecialMeshVariable1 = 0;
  ASSERT_TRUE(myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity(), true));
  ASSERT_EQ(1, myWorld->myBaseLayerRoads.Count());
  EXPECT_TRUE(myWorld->myBaseLayerRoads[0]->myWritesDepth);

  // Another surface, or no geometry, is refused.
  const std::string locOther = Model("road_other.krb");
  locParams.myModelName = locOther.c_str();
  EXPECT_EQ(nullptr, myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity(), false));
  EXPECT_TRUE(myErrors.Has("REZUVID: CreateRoad(): Road")) << myErrors.myText;
  const std::string locEmpty = Model("road_empty.krb");
  locParams.myModelName = locEmpty.c_str();
  EXPECT_EQ(nullptr, myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity(), false));
  SY3D_Rep* locWhole = myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity(), true);
  ASSERT_TRUE(locWhole);
  delete locWhole;
  EXPECT_EQ(65, myWorld->myRoadEntries.Count());
  // The world frees the pieces nobody else holds.
}

TEST_F(WorldFactoriesTest, LodDistances)
{
  SY3D_World::GetAutolod().Reset();
  SY3D_World::GetAutolod().myUseVolume = false;
  struct Row
  {
    const char* myCase;
    float myRadius;
    uint32_t myMeshFlags;
    int myKind;
    float myExpected;
  };
  const Row locRows[] = {
    {"small prop, plain mesh of size 2", 2.0f, 0, SY3D_World::LOD_PROP, 20160.0f},
    {"large prop, plain mesh", 20.0f, 0, SY3D_World::LOD_PROP, 1e15f},
    {"large prop, window mesh", 20.0f, KR_Mesh::FLAG_WINDOW, SY3D_World::LOD_PROP, (10.0f * 20.0f) * (10.0f * 20.0f) * 1.4f},
    {"unit", 2.0f, 0, SY3D_World::LOD_UNIT, (140.0f * 2.0f) * (140.0f * 2.0f) * 1.4f},
    {"generic model, plain mesh", 2.0f, 0, SY3D_World::LOD_GENERIC, 1e15f},
  };
  int locNumber = 0;
  for (const Row& locRow : locRows)
  {
    const std::string locName = "LODTEST" + std::to_string(locNumber++);
    KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(locName.c_str());
    ASSERT_TRUE(locTemplate);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myMatrix = KC_Matrix44::Identity();
    locBone->myMesh = KR_Mesh::Create((locName + "_MESH").c_str());
    ASSERT_TRUE(locBone->myMesh);
    locBone->myMesh->myRadius = locRow.myRadius;
    locBone->myMesh->myFlags = locRow.myMeshFlags;
    locTemplate->myBones.Add(locBone);
    locTemplate->myRadius = locRow.myRadius;
    myWorld->SetupObjectLod(locTemplate, nullptr, 30.0f, locRow.myKind, 1.0f);
    EXPECT_FLOAT_EQ(locRow.myExpected, locBone->myMaxDistanceSquared) << locRow.myCase;
    EXPECT_TRUE(locTemplate->myFlags & SY3D_World::TEMPLATE_LOD_COMPUTED) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myRadius, myWorld->GetTemplateLodSize(locTemplate)) << locRow.myCase;
    locTemplate->Release();
  }
  EXPECT_FLOAT_EQ(11000.0f, SY3D_World::ComputeEmitterLodDistance(11000.0f, 1.0f));
  EXPECT_FLOAT_EQ(2800.0f, SY3D_World::ComputeEmitterLodDistance(11000.1f, 1.0f));
  EXPECT_FLOAT_EQ(900.0f, SY3D_World::ComputeEmitterLodDistance(30.0f, 30.0f));
  SY3D_World::GetAutolod().Reset();
}

TEST_F(WorldFactoriesTest, GenericEmittersTakeTheirFilesDistanceScaledForTheKind)
{
  // A model with a generic emitter of base 50, a compound one and a generic
  // one of base 1000 (30,000 when scaled: beyond 11000, so 2800).
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("LODEMITTERS");
  ASSERT_TRUE(locTemplate);
  locTemplate->myRadius = 2.0f;
  KR_ParticleRef locRef{};
  const float locBases[] = {50.0f, 0.0f, 1000.0f};
  for (int j = 0; j < 3; ++j)
  {
    const std::string locName = "lodemitters/pe" + std::to_string(j);
    locRef.myData = KR_SharedParticleData::CreateNew(
      locName.c_str(), j == 1 ? KR_PARTICLEEMITTORTYPE_COMPOUND : KR_PARTICLEEMITTORTYPE_GENERIC);
    ASSERT_TRUE(locRef.myData);
    if (j != 1)
      static_cast<KR_SharedGenericParticleData*>(locRef.myData)->myBaseRemoveDistance = locBases[j];
    locTemplate->myParticleRefs.Add(locRef);
  }
  KR_MainObject* locObject = KR_MainObject::Create("LODEMITTERS");
  ASSERT_TRUE(locObject);
  ASSERT_EQ(3, locObject->GetNumEmitters());
  auto* locNear = static_cast<KR_GenericParticleEmittor*>(locObject->GetEmitter(0));
  auto* locFar = static_cast<KR_GenericParticleEmittor*>(locObject->GetEmitter(2));
  ASSERT_TRUE(locNear && locFar);
  // Every call starts from the file's distance again: no growth by repeats.
  for (int locRepeat = 0; locRepeat < 2; ++locRepeat)
  {
    myWorld->SetupObjectLod(locTemplate, locObject, 30.0f, SY3D_World::LOD_PROP, 1.0f);
    EXPECT_FLOAT_EQ(1500.0f, locNear->GetRemoveDistance());
    EXPECT_FLOAT_EQ(2800.0f, locFar->GetRemoveDistance());
  }
  // A compound emitter answers its largest child's distance, at least 0.1.
  ASSERT_TRUE(locObject->GetEmitter(1));
  EXPECT_FLOAT_EQ(0.1f, locObject->GetEmitter(1)->GetLodBaseDistance());
  delete locObject;
  locTemplate->Release();
}

TEST_F(WorldFactoriesTest, DeathEffects)
{
  SY3D_DeathEffectInfo locInfo;
  locInfo.myFileName = Model("unit.krb").c_str();
  locInfo.myLifeTime = 20.0f;
  SY3D_CreateInstanceData locRequest;
  locRequest.myDeathInfo = &locInfo;
  locRequest.myMatrix(3, 0) = 300.0f;
  locRequest.myMatrix(3, 1) = 10.0f;
  locRequest.myMatrix(3, 2) = 300.0f;
  // Ten requests in one frame: five objects this frame, five the next.
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(myWorld->CreateDeathEffect(locRequest));
  myWorld->UpdateDeathEffects();
  EXPECT_EQ(5, myWorld->myDeathEffects.Count());
  EXPECT_EQ(5, myWorld->myQueuedDeathEffects.Count());
  myWorld->UpdateDeathEffects();
  EXPECT_EQ(10, myWorld->myDeathEffects.Count());
  EXPECT_FLOAT_EQ(120.0f, myWorld->myDeathEffects[0]->myEndTime);
  EXPECT_FLOAT_EQ(118.0f, myWorld->myDeathEffects[0]->myFadeStartTime);
  SY3D_CreateInstanceData locNoInfo;
  EXPECT_TRUE(myWorld->CreateDeathEffect(locNoInfo));
  EXPECT_EQ(0, myWorld->myQueuedDeathEffects.Count());
  // Past their end they are dropped.
  KI_Time::ourCurrentTime = 121.0f;
  myWorld->UpdateDeathEffects();
  EXPECT_EQ(0, myWorld->myDeathEffects.Count());

  // Life times: near the camera, and 1000 units away (about 35 %).
  struct Row
  {
    const char* myCase;
    float myDistance;
    float myLife;
    int myMode;
    bool myCreated;
    float myExpected;
  };
  const Row locRows[] = {
    {"near, optional, too short", 100.0f, 2.0f, SY3D_CreateInstanceData::LIFE_OPTIONAL, false, 0.0f},
    {"near, normal, at least 4", 100.0f, 2.0f, SY3D_CreateInstanceData::LIFE_NORMAL, true, 4.0f},
    {"near, fixed", 100.0f, 2.0f, SY3D_CreateInstanceData::LIFE_FIXED, true, 2.0f},
    {"1000 units", 1000.0f, 20.0f, SY3D_CreateInstanceData::LIFE_NORMAL, true,
     20.0f * (1.0f - (1000000.0f - 62500.0f) * 6.9444445e-7f)},
    {"1000 units, too short", 1000.0f, 10.0f, SY3D_CreateInstanceData::LIFE_NORMAL, false, 0.0f},
  };
  for (const Row& locRow : locRows)
  {
    const KC_Vector3f locCamera(300.0f + locRow.myDistance, 10.0f, 300.0f);
    myWorld->SetDeathCamera(&locCamera);
    locInfo.myLifeTime = locRow.myLife;
    locRequest.myLifeTimeMode = locRow.myMode;
    float locLife = -1.0f;
    EXPECT_EQ(locRow.myCreated, myWorld->GetDeathEffectLifeTime(locRequest, locLife)) << locRow.myCase;
    if (locRow.myCreated)
    {
      EXPECT_NEAR(locRow.myExpected, locLife, 1e-3f) << locRow.myCase;
    }
  }
  EXPECT_NEAR(0.349f, (1.0f - (1000000.0f - 62500.0f) * 6.9444445e-7f), 1e-3f);
  myWorld->SetDeathCamera(nullptr);
}

TEST_F(WorldFactoriesTest, TheLodUpdateReachesDeathObjectsAndTheCables)
{
  SY3D_DeathEffectInfo locInfo;
  locInfo.myFileName = Model("unit.krb").c_str();
  locInfo.myLifeTime = 20.0f;
  SY3D_CreateInstanceData locRequest;
  locRequest.myDeathInfo = &locInfo;
  locRequest.myMatrix(3, 0) = 300.0f;
  locRequest.myMatrix(3, 2) = 300.0f;
  ASSERT_TRUE(myWorld->CreateDeathEffect(locRequest));
  myWorld->UpdateDeathEffects();
  ASSERT_EQ(1, myWorld->myDeathEffects.Count());
  KR_MainObject* locObject = myWorld->myDeathEffects[0]->myMainObject;
  ASSERT_TRUE(locObject && locObject->GetTemplate());
  KR_TemplateObject* locTemplate = locObject->GetTemplate();
  ASSERT_GT(locTemplate->myBones.Count(), 0);
  KR_TemplateBone* locBone = nullptr;
  for (int i = 0; i < locTemplate->myBones.Count() && !locBone; ++i)
    if (locTemplate->myBones[i]->myMesh)
      locBone = locTemplate->myBones[i];
  ASSERT_TRUE(locBone);
  // A small death object's plain mesh: (myDeathSmallScale x its radius)^2 x 1.4.
  SY3D_AutolodData& a = SY3D_World::GetAutolod();
  a.Reset();
  a.myUseVolume = false;
  a.myDeathSmallScale = 7.0f;
  a.myDeathLargeThreshold = 1e6f;
  a.myPropsWiresScale = 123.0f;
  locBone->myMesh->myFlags &= ~(KR_Mesh::FLAG_DETAIL | KR_Mesh::FLAG_WINDOW | 0x200u);
  const float locRadius = locBone->myMesh->myRadius;
  SY3D_WorldVariables::ourAutolodRecalculateLod = true;
  myWorld->UpdateAllLods();
  SY3D_WorldVariables::ourAutolodRecalculateLod = false;
  EXPECT_FLOAT_EQ((7.0f * locRadius) * (7.0f * locRadius) * 1.4f, locBone->myMaxDistanceSquared);
  ASSERT_TRUE(myWorld->myCables);
  EXPECT_FLOAT_EQ(123.0f, myWorld->myCables->mySettings.myFadeFarDistance);
  a.Reset();
}

TEST_F(WorldFactoriesTest, PiecesBounceAndShadowsNeedAlpha)
{
  // A piece falling onto ground at 10 from 10.3 ends at 10.5, its vertical
  // speed halved and reversed.
  KC_Vector3f locPosition(5, 10.3f, 5), locVelocity(2, -1, 0), locSpin(1, 1, 1);
  SY3D_World::StepDeathPiece(locPosition, locVelocity, locSpin, 10.0f, 0.1f);
  EXPECT_FLOAT_EQ(10.5f, locPosition.y);
  EXPECT_NEAR((-1.0f - 0.981f) * -0.5f, locVelocity.y, 1e-5f);
  EXPECT_NEAR(2.0f * (1.0f - 0.001f) * 0.5f, locVelocity.x, 1e-5f);

  SY3D_Rep* locRep = Prop("edge.krb", KC_Vector3f(100, 10, 100));
  ASSERT_TRUE(locRep);
  struct Row
  {
    float mySpeed;
    int myAlpha;
    bool myCasts;
  };
  const Row locRows[] = {{-1.0f, 63, false}, {-1.0f, 64, true}, {1.0f, 31, false},
                         {1.0f, 32, true},   {0.0f, 195, false}, {0.0f, 196, true}};
  for (const Row& locRow : locRows)
  {
    locRep->myFadeSpeed = locRow.mySpeed;
    locRep->SetAlpha(locRow.myAlpha);
    EXPECT_EQ(locRow.myCasts, SY3D_World::IsShadowAlphaEnough(*locRep)) << locRow.mySpeed << " " << locRow.myAlpha;
  }
  locRep->myFadeSpeed = 0.0f;
  delete locRep;
}

TEST_F(WorldFactoriesTest, SplitterAssignsEachTriangleOnce)
{
  // Two triangles inside the grid (one across three cells), one spanning
  // it with every corner outside, one above the boxes.
  const std::string locPath = Model("split.krb");
  KR_MainObject* locObject = KR_MainObject::Create(locPath.c_str());
  ASSERT_TRUE(locObject);
  KC_GrowingArray<KR_TemplateObject*> locTemplates(8, 8);
  KC_GrowingArray<KC_Vector3f> locPositions(8, 8);
  KC_GrowingArray<ZA3D_LargeObjectSplitter::Cell> locCells(8, 8);
  {
    ZA3D_LargeObjectSplitter locSplitter;
    ASSERT_TRUE(locSplitter.Split(locObject, locTemplates, locPositions, locCells, 0, 0, 200, 2, false));
  }
  // The first two go to cell (0, 0); the spanning and the high one are left over.
  ASSERT_EQ(2, locTemplates.Count());
  EXPECT_EQ(0, locCells[0].myColumn);
  EXPECT_EQ(0, locCells[0].myRow);
  EXPECT_EQ(-1, locCells[1].myColumn);
  EXPECT_EQ(-1, locCells[1].myRow);
  EXPECT_FLOAT_EQ(50.0f, locPositions[0].x);
  EXPECT_FLOAT_EQ(0.0f, locPositions[1].x);
  ASSERT_TRUE(locTemplates[0] && locTemplates[1]);
  EXPECT_EQ(6, locTemplates[0]->GetBone(0).myMesh->myNumTotalIndices);
  EXPECT_EQ(6, locTemplates[1]->GetBone(0).myMesh->myNumTotalIndices);
  // Splitting the same template again asks for the same piece names.
  {
    KC_GrowingArray<KR_TemplateObject*> locAgain(8, 8);
    ZA3D_LargeObjectSplitter locSplitter;
    EXPECT_TRUE(locSplitter.Split(locObject, locAgain, locPositions, locCells, 0, 0, 200, 2, false));
    for (int i = 0; i < locAgain.Count(); ++i)
      EXPECT_EQ(nullptr, locAgain[i]);
  }
  for (int i = 0; i < locTemplates.Count(); ++i)
    locTemplates[i]->Release();
  delete locObject;
}

TEST_F(WorldFactoriesTest, ClippingCutsTrianglesAtTheCellWallsAndKeepsTheirMembers)
{
  // A quad from x 20 to 180 (z 20 to 80, at height 5) across the wall
  // x = 100 of two 100-unit cells; its UV is (x / 200, z / 200).
  KR_MainObject* locObject = KR_MainObject::Create(Model("clip.krb").c_str());
  ASSERT_TRUE(locObject);
  KC_GrowingArray<KR_TemplateObject*> locTemplates(8, 8);
  KC_GrowingArray<KC_Vector3f> locPositions(8, 8);
  KC_GrowingArray<ZA3D_LargeObjectSplitter::Cell> locCells(8, 8);
  {
    ZA3D_LargeObjectSplitter locSplitter;
    ASSERT_TRUE(locSplitter.Split(locObject, locTemplates, locPositions, locCells, 0, 0, 200, 2, true));
  }
  // One piece each for cells (0, 0) and (1, 0), no leftover piece.
  ASSERT_EQ(2, locTemplates.Count());
  float locArea = 0.0f;
  for (int p = 0; p < 2; ++p)
  {
    SCOPED_TRACE(p);
    EXPECT_EQ(p, locCells[p].myColumn);
    EXPECT_EQ(0, locCells[p].myRow);
    ASSERT_TRUE(locTemplates[p]);
    KR_Mesh* m = locTemplates[p]->GetBone(0).myMesh;
    ASSERT_TRUE(m && m->myVerts);
    const uint32_t f = m->myVertexFormat;
    const int locXyz = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ, f);
    const int locNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, f);
    const int locUv = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, f);
    ASSERT_GE(locNormal, 0);
    ASSERT_GE(locUv, 0);
    std::vector<KC_Vector3f> locWorld;
    for (int v = 0; v < m->myNumTotalVerts; ++v)
    {
      const uint8_t* r = m->myVerts + size_t(v) * size_t(m->myVertexSize);
      float xyz[3], n[3], uv[2];
      memcpy(xyz, r + locXyz, sizeof(xyz));
      memcpy(n, r + locNormal, sizeof(n));
      memcpy(uv, r + locUv, sizeof(uv));
      const KC_Vector3f w(xyz[0] + locPositions[p].x, xyz[1] + locPositions[p].y, xyz[2] + locPositions[p].z);
      locWorld.push_back(w);
      // Inside its cell; the members follow the position.
      EXPECT_GE(w.x, 100.0f * float(p) - 1e-3f);
      EXPECT_LE(w.x, 100.0f * float(p + 1) + 1e-3f);
      EXPECT_NEAR(5.0f, w.y, 1e-4f);
      EXPECT_NEAR(w.x / 200.0f, uv[0], 1e-5f);
      EXPECT_NEAR(w.z / 200.0f, uv[1], 1e-5f);
      EXPECT_NEAR(1.0f, n[1], 1e-5f);
    }
    // Each half: two cut triangles, fanned (at least two triangles), their
    // shared corners welded (five corners where the diagonal meets the wall).
    EXPECT_LE(m->myNumTotalVerts, 6);
    EXPECT_GE(m->myNumTotalIndices, 9);
    EXPECT_EQ(0, m->myNumTotalIndices % 3);
    for (int i = 0; i + 2 < m->myNumTotalIndices; i += 3)
    {
      const KC_Vector3f& a = locWorld[m->myIndices[i]];
      const KC_Vector3f& b = locWorld[m->myIndices[i + 1]];
      const KC_Vector3f& c = locWorld[m->myIndices[i + 2]];
      locArea += 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
    }
  }
  // The two halves cover the quad, 160 x 60, once.
  EXPECT_NEAR(160.0f * 60.0f, locArea, 0.01f);
  for (int i = 0; i < locTemplates.Count(); ++i)
    locTemplates[i]->Release();
  delete locObject;
}

TEST_F(WorldFactoriesTest, SubRepsShowForTheirTimes)
{
  KR_View::ourCurrentView = nullptr;
  SY3D_Rep* locRep = Prop("prop.krb", KC_Vector3f(500, 10, 500), myTypes->Get("myAddons"));
  ASSERT_TRUE(locRep && locRep->mySlotList && locRep->myAddonList && locRep->myWreckFxList);
  // A closed slot shows until 3.5 s after its close time; then the list,
  // with no used slot left, goes inactive.
  locRep->SetSlotState(0, "OPEN");
  locRep->SetSlotState(0, "CLOS");
  const float locClosed = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = locClosed + 3.4f;
  myWorld->SubmitFadingReps(locRep->mySlotList);
  EXPECT_TRUE(locRep->mySlotList->myActive);
  EXPECT_EQ(1, myWorld->myVisibleProps.Count());
  KI_Time::ourCurrentTime = locClosed + 3.5f;
  myWorld->SubmitFadingReps(locRep->mySlotList);
  EXPECT_FALSE(locRep->mySlotList->myEntries[0]->myUsed);
  EXPECT_FALSE(locRep->mySlotList->myActive);
  myWorld->ClearFrameLists();

  // Addons show 2 s after level 4, a prop's wreck effects 7 s.
  const float locDestroyed = KI_Time::ourCurrentTime;
  locRep->SetState("HUR1");
  locRep->SetState("HUR3");
  EXPECT_EQ(4, locRep->myAddonList->myLevel);
  struct Row
  {
    float myAfter;
    bool myAddonsDrawn, myWrecksDrawn;
  };
  const Row locRows[] = {{1.9f, true, true}, {2.0f, false, true}, {6.9f, false, true}, {7.0f, false, false}};
  for (const Row& locRow : locRows)
  {
    KI_Time::ourCurrentTime = locDestroyed + locRow.myAfter;
    myWorld->SubmitSubReps(locRep->myAddonList, false);
    myWorld->SubmitAttachedReps(locRep->myWreckFxList, locRep->myMainObject);
    EXPECT_EQ(locRow.myAddonsDrawn, locRep->myAddonList->myDrawn) << locRow.myAfter;
    EXPECT_EQ(locRow.myWrecksDrawn, locRep->myWreckFxList->myDrawn) << locRow.myAfter;
  }
  myWorld->ClearFrameLists();
  delete locRep;
}

TEST_F(WorldFactoriesTest, DebugColours)
{
  struct Row
  {
    int myMode;
    int myValue;
    KC_Vector3f myColor;
  };
  const KC_Vector3f locBlack(0, 0, 0), locGreen(0, 1, 0), locBlue(0, 0, 1), locMagenta(1, 0, 1), locRed(1, 0, 0);
  const Row locRows[] = {
    {1, 0, locBlack},     {1, 1, locGreen},   {1, 2, locBlue},      {1, 3, locMagenta}, {1, 4, locRed},
    {1, -1, locGreen},    {3, 100, locGreen}, {3, 101, locBlue},    {3, 401, locRed},   {5, 31, locBlue},
    {5, 100, locMagenta}, {6, 10, locGreen},  {6, 6, locBlue},      {6, 2, locMagenta}, {6, -5, locRed},
    {7, 249, locGreen},   {7, 250, locBlue},  {7, 5000, locRed},    {0, 3, locBlack},   {4, 3, locBlack},
  };
  SY3D_Rep locRep(SY3D_Rep::KIND_PROP);
  for (const Row& locRow : locRows)
  {
    myWorld->myVisualDebugMode = locRow.myMode;
    locRep.myDebugValue = locRow.myValue;
    const KC_Vector3f locColor = myWorld->GetDebugColor(locRep);
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(locRow.myColor[c], locColor[c]) << locRow.myMode << " " << locRow.myValue;
  }
  myWorld->myVisualDebugMode = 0;
}

// When the world goes it deletes the reps fading out to be deleted, which
// nobody else holds; a rep fading without delete or pulsing still belongs
// to its owner, who deletes it afterwards exactly once.
TEST_F(WorldFactoriesTest, TheWorldDeletesOnlyTheFadingRepsItOwns)
{
  SY3D_Rep* locFading = Prop("edge.krb", KC_Vector3f(100, 10, 100));
  SY3D_Rep* locPulsing = Prop("edge.krb", KC_Vector3f(200, 10, 100));
  SY3D_Rep* locDying = Prop("edge.krb", KC_Vector3f(300, 10, 100));
  ASSERT_TRUE(locFading && locPulsing && locDying) << myErrors.myText;
  locFading->FadeOut(10.0f, false);
  locPulsing->SetAlphaPulse(true, 0.5f, 1.0f, 0.0f);
  locDying->FadeOut(10.0f, true);
  ASSERT_EQ(3, myWorld->myUpdateRepsList.Count());
  delete myWorld;
  myWorld = nullptr;
  EXPECT_EQ(nullptr, SY3D_World::GetInstance());
  // Under the address sanitizer a second delete of either, or a leak of the
  // dying one, fails the run.
  EXPECT_NE(nullptr, locFading->myMainObject);
  EXPECT_NE(nullptr, locPulsing->myPulse);
  delete locFading;
  delete locPulsing;
}
