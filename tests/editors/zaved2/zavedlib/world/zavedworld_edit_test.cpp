// What the tools ask of an open world: heights inside and outside the map,
// the playable area and its deployment zones, wires between props, the 32
// starting drop zones and instance groups (through the test container),
// and the layers' autoprop, kor grass and material settings.
#include "zavedworld.h"

#include "autoprop.h"
#include "dropzoneinstance.h"
#include "instancecollection.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_stringutils.h"
#include "missionstats.h"
#include "sy3d_cablecontainer.h"
#include "syco_testsupport.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedmap.h"
#include "zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  TestInstanceHost* ourHost = nullptr;

  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    ourHost = new TestInstanceHost;
    return ourHost;
  }

  class ZavedWorldEditTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(PrototypeExtras()));
      ASSERT_TRUE(myFixture.StartEditor());
      if (UseTestHost())
        ZavedWorld::SetInstanceHostFactory(locMakeHost);
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
    }
    void TearDown() override
    {
      myWorld.reset();
      ourHost = nullptr;
      myFixture.StopEditor();
    }
    virtual std::string PrototypeExtras() { return ""; }
    // The editor's own instance container unless a test counts the world's
    // calls on a test container.
    virtual bool UseTestHost() { return false; }
    InstanceContainer* Container() { return dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer()); }
    // The drop zones' collections by name, in the container's order.
    std::vector<std::string> DropZoneCollections()
    {
      std::vector<std::string> locNames;
      for (InstanceCollection* c : *Container()->GetInstanceCollectionsOfType(INSTANCE_TYPE_DROPZONE,
                                                                               INSTANCE_DIVISION_ALL))
        locNames.push_back(c->GetName().GetString());
      return locNames;
    }

    std::string MapValue(VelmType* anOwner, const char* aMember)
    {
      return VelmType::StripQuotes(anOwner->GetMemberValue(aMember)).GetString();
    }
    VelmType* Layer(const char* aName)
    {
      return myWorld->GetMetadataVelm()->FindMember("myLayers")->FindMember(aName);
    }
    int Messages() const { return myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX); }
    // Reopens the map from its folder (after a save).
    void Reload()
    {
      ASSERT_TRUE(myWorld->Save("Demo"));
      myWorld.reset();
      myWorld.reset(myFixture.LoadWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };

  // The world's calls on its instance container, counted by a test one.
  class ZavedWorldEditHostTest : public ZavedWorldEditTest
  {
  protected:
    bool UseTestHost() override { return true; }
  };

  // The 32 starting drop zones' names in order, team by team.
  std::vector<std::string> locStartingZoneNames()
  {
    std::vector<std::string> locNames;
    for (int i = 0; i < 32; ++i)
      locNames.push_back("myTeam" + std::to_string(i / 16 + 1) + "StartingDropZonePlayer" + std::to_string(i % 16 + 1));
    return locNames;
  }
}

TEST_F(ZavedWorldEditTest, HeightsInsideAndOutsideTheGrid)
{
  ZavedMap* locMap = myWorld->GetLogicalMap();
  // The default map's ramp: sample (row r, file column c) = 7 r + 3 c.
  const float locAtGridPoint = myWorld->GetHeight(30.0f, 60.0f, false);
  EXPECT_FLOAT_EQ(locAtGridPoint, locMap->GetY(30.0f, 60.0f, false, false));
  float locWidth = 0, locDepth = 0;
  myWorld->GetWorldSize(locWidth, locDepth);
  EXPECT_FLOAT_EQ(locWidth, 1536.0f);
  struct Case
  {
    float myX, myZ;
  };
  // The far edge and beyond fall to the surround, which is absent: 0.
  for (const Case& c : {Case{1536.0f, 10.0f}, Case{10.0f, 1536.0f}, Case{-0.5f, 10.0f}, Case{2000.0f, 2000.0f}})
    EXPECT_EQ(myWorld->GetHeight(c.myX, c.myZ), 0.0f) << c.myX << " " << c.myZ;
  // Radius 0 on a grid point is that point; off the grid points nothing qualifies.
  EXPECT_FLOAT_EQ(myWorld->GetLowestHeightInRadius(KC_Vector3f(30.0f, 0.0f, 60.0f), 0.0f, false), locAtGridPoint);
  EXPECT_EQ(myWorld->GetLowestHeightInRadius(KC_Vector3f(31.0f, 0.0f, 61.0f), 0.0f, false), 999999.0f);
  // Within 3 units of (30, 60) the lowest of the five grid points.
  float locLowest = 999999.0f;
  for (float locX : {27.0f, 30.0f, 33.0f})
    for (float locZ : {57.0f, 60.0f, 63.0f})
      if ((locX - 30) * (locX - 30) + (locZ - 60) * (locZ - 60) <= 9.0f)
        locLowest = std::min(locLowest, myWorld->GetHeight(locX, locZ, false));
  EXPECT_FLOAT_EQ(myWorld->GetLowestHeightInRadius(KC_Vector3f(30.0f, 0.0f, 60.0f), 3.0f, false), locLowest);
  // Cells.
  int locCellX = 0, locCellZ = 0;
  ZavedWorld::WorldToCell(KC_Vector3f(8.9f, 0, 9.0f), locCellX, locCellZ);
  EXPECT_EQ(locCellX, 2);
  EXPECT_EQ(locCellZ, 3);
  EXPECT_EQ(ZavedWorld::ToFixed512(1.5f), 768);
}

TEST_F(ZavedWorldEditTest, PlayableAreaAndDeploymentZones)
{
  struct Case
  {
    float myIn[4];
    float myOut[4];
  };
  const Case locCases[] = {
    {{-10, -10, 2000, 2000}, {0, 0, 1536, 1536}},
    {{800, 900, 700, 100}, {800, 900, 800, 900}},
    {{10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const Case& c : locCases)
  {
    myWorld->SetPlayableArea(c.myIn[0], c.myIn[1], c.myIn[2], c.myIn[3]);
    float locMin[2], locMax[2];
    myWorld->GetPlayableArea(locMin, locMax);
    EXPECT_EQ(locMin[0], c.myOut[0]);
    EXPECT_EQ(locMin[1], c.myOut[1]);
    EXPECT_EQ(locMax[0], c.myOut[2]);
    EXPECT_EQ(locMax[1], c.myOut[3]);
    // The outline's corners: (min x, max z), (max x, max z), (max x, min z), (min x, min z).
    const KC_Vector3f* locCorners = myWorld->GetPlayableAreaPlane()->myCorners;
    EXPECT_EQ(locCorners[0].x, c.myOut[0]);
    EXPECT_EQ(locCorners[0].z, c.myOut[3]);
    EXPECT_EQ(locCorners[2].x, c.myOut[2]);
    EXPECT_EQ(locCorners[2].z, c.myOut[1]);
  }
  EXPECT_EQ(myWorld->GetPlayableAreaPlane()->myColour, 0xFFFF4040u);
  // Horizontal zones of 20 % and 25 % over 0..1000 in z.
  myWorld->SetPlayableArea(0, 0, 1000, 1000);
  ASSERT_TRUE(myWorld->DrawDeploymentZones());
  float locTeam1[4], locTeam2[4];
  myWorld->GetDeploymentZones(locTeam1, locTeam2);
  EXPECT_FLOAT_EQ(locTeam1[3], 200.0f);
  EXPECT_FLOAT_EQ(locTeam2[1], 750.0f);
  EXPECT_FLOAT_EQ(locTeam2[3], 1000.0f);
  // Vertical: along x instead.
  myWorld->GetMissionStats()->SetDeploymentZoneOrientation("Vertical");
  myWorld->DrawDeploymentZones();
  myWorld->GetDeploymentZones(locTeam1, locTeam2);
  EXPECT_FLOAT_EQ(locTeam1[2], 200.0f);
  EXPECT_FLOAT_EQ(locTeam1[3], 1000.0f);
  EXPECT_FLOAT_EQ(locTeam2[0], 750.0f);
  EXPECT_FLOAT_EQ(locTeam2[1], 0.0f);
}

TEST_F(ZavedWorldEditTest, TheSavedPlayableAreaComesBack)
{
  myWorld->SetPlayableArea(-10, -10, 2000, 2000);
  Reload();
  float locMin[2], locMax[2];
  myWorld->GetPlayableArea(locMin, locMax);
  EXPECT_EQ(locMin[0], 0.0f);
  EXPECT_EQ(locMax[1], 1536.0f);
}

TEST_F(ZavedWorldEditTest, WiresBetweenProps)
{
  struct Prop
  {
    VelmType* myData;
  };
  VelmType* locPropA = myWorld->GetVelmTypeManager().AddScriptClassMember(
    myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances"), "ZavedPropInstance", "A");
  VelmType* locPropB = myWorld->GetVelmTypeManager().AddScriptClassMember(
    myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances"), "ZavedPropInstance", "B");
  ASSERT_TRUE(locPropA && locPropB);
  VelmType* locCables = myWorld->GetMapData()->FindMember("myCableData.myCables");

  // One point is no wire.
  ASSERT_TRUE(myWorld->StartWire());
  ASSERT_NE(myWorld->GetCurrentWire(), nullptr);
  EXPECT_TRUE(myWorld->AddPointToCurrentWire(locPropA, "bone1"));
  EXPECT_FALSE(myWorld->CommitCurrentWire());
  // Its last point gone, the wire and its definition go.
  EXPECT_FALSE(myWorld->RemoveLastWirePoint());
  EXPECT_EQ(myWorld->GetCurrentWire(), nullptr);
  EXPECT_EQ(locCables->GetNumMembers(), 0);

  // A and B: committed, event 60 with the wire.
  ASSERT_TRUE(myWorld->StartWire());
  ASSERT_TRUE(myWorld->AddPointToCurrentWire(locPropA, "bone1"));
  ASSERT_TRUE(myWorld->AddPointToCurrentWire(locPropB, "bone2"));
  ZavedCable* locWire = myWorld->GetCurrentWire();
  const int locAdded = myFixture.myEvents.Count(ZE_WIRE_ADDED);
  ASSERT_TRUE(myWorld->CommitCurrentWire());
  EXPECT_EQ(myFixture.myEvents.Count(ZE_WIRE_ADDED), locAdded + 1);
  EXPECT_EQ(myFixture.myEvents.myEvents.back().second, (intptr_t)locWire);
  ASSERT_EQ(myWorld->GetWires().Count(), 1);
  EXPECT_EQ(myWorld->GetWiresAttachedTo("B", "bone2").Count(), 1);
  EXPECT_EQ(myWorld->GetWiresAttachedTo("B", "bone1").Count(), 0);
  EXPECT_EQ(std::string(myWorld->GetWireName(ZavedWorld::GetWireId(locWire))),
            locWire->GetCable()->GetName());

  // A second wire A-B and a third A-B-A2: deleting A takes the two-point
  // wires (the second is the last in the list) and keeps none of A's points.
  for (int w = 0; w < 2; ++w)
  {
    ASSERT_TRUE(myWorld->StartWire());
    myWorld->AddPointToCurrentWire(locPropB, "bone2");
    myWorld->AddPointToCurrentWire(locPropA, "bone1");
    if (w == 1)
    {
      VelmType* locPropC = myWorld->GetVelmTypeManager().AddScriptClassMember(
        myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances"), "ZavedPropInstance", "C");
      myWorld->AddPointToCurrentWire(locPropC, "bone3");
    }
    ASSERT_TRUE(myWorld->CommitCurrentWire());
  }
  ASSERT_EQ(myWorld->GetWires().Count(), 3);
  ASSERT_EQ(locCables->GetNumMembers(), 3);
  ASSERT_TRUE(myWorld->DeleteWiresOfProp("A"));
  ASSERT_EQ(myWorld->GetWires().Count(), 1);
  EXPECT_EQ(locCables->GetNumMembers(), 1);
  EXPECT_EQ(myWorld->GetWires()[0]->GetPointCount(), 2);
  EXPECT_EQ(myWorld->GetWiresAttachedTo("A", "bone1").Count(), 0);
  // A wire not in the list cannot be deleted.
  EXPECT_FALSE(myWorld->DeleteWire(nullptr, true));
  // The review walks the cable records: after the wires are made again the
  // kept wire is whole; once it is left with one point it is named, once.
  ASSERT_TRUE(myWorld->UpdateWires());
  KC_GrowingArray<KC_String> locNames(4, 4);
  EXPECT_TRUE(myWorld->ReviewWires(locNames, nullptr));
  EXPECT_EQ(locNames.Count(), 0);
  myWorld->GetWires()[0]->RemoveLastPoint();
  EXPECT_FALSE(myWorld->ReviewWires(locNames, nullptr));
  ASSERT_EQ(locNames.Count(), 1);
  EXPECT_STREQ(locNames[0], myWorld->GetWires()[0]->GetCable()->GetName());
}

TEST_F(ZavedWorldEditTest, WiresAndTheirMaterialsSurviveASave)
{
  VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
  VelmType* locPropA = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "A");
  VelmType* locPropB = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "B");
  ASSERT_TRUE(myWorld->StartWire());
  myWorld->AddPointToCurrentWire(locPropA, "x");
  myWorld->AddPointToCurrentWire(locPropB, "y");
  ASSERT_TRUE(myWorld->CommitCurrentWire());
  const std::string locName = myWorld->GetWires()[0]->GetCable()->GetName();
  Reload();
  ASSERT_EQ(myWorld->GetWires().Count(), 1);
  EXPECT_EQ(locName, myWorld->GetWires()[0]->GetCable()->GetName());
  // The materials are the configured wire types, once each.
  VelmType* locMaterials = myWorld->GetMapData()->FindMember("myCableData.myMaterials");
  ASSERT_EQ(locMaterials->GetNumMembers(), 1);
  EXPECT_STREQ(locMaterials->GetMember(0)->GetName(), "thin");
  // A new wire's name is unique against the loaded one.
  ASSERT_TRUE(myWorld->StartWire());
  EXPECT_NE(locName, myWorld->GetCurrentWire()->GetCable()->GetName());
}

TEST_F(ZavedWorldEditTest, AWireRenamedByTheSaveIsToldToTheUserInterface)
{
  VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
  VelmType* locPropA = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "A");
  VelmType* locPropB = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "B");
  for (int w = 0; w < 2; ++w)
  {
    ASSERT_TRUE(myWorld->StartWire());
    myWorld->AddPointToCurrentWire(locPropA, "x");
    myWorld->AddPointToCurrentWire(locPropB, "y");
    ASSERT_TRUE(myWorld->CommitCurrentWire());
  }
  // The first save writes the metadata; the second finds the two wires of
  // one name.
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  const std::string locShared = myWorld->GetWires()[1]->GetCable()->GetName();
  myWorld->GetWires()[0]->GetCable()->SetName(locShared.c_str());
  const int locBefore = myFixture.myEvents.Count(ZE_WIRE_RENAMED);
  myWorld->Save("Demo");
  ASSERT_EQ(myFixture.myEvents.Count(ZE_WIRE_RENAMED), locBefore + 1);
  const std::string locFirst = myWorld->GetWires()[0]->GetCable()->GetName();
  EXPECT_NE(locFirst, locShared);
  EXPECT_EQ(myWorld->GetWires()[1]->GetCable()->GetName(), locShared);
  for (auto e = myFixture.myEvents.myEvents.rbegin(); e != myFixture.myEvents.myEvents.rend(); ++e)
    if (e->first == ZE_WIRE_RENAMED)
    {
      EXPECT_EQ(std::string((const char*)e->second), locFirst);
      break;
    }
  // The wire container, which knows wires by their names' sums, was made
  // again: it holds the new name and the kept one, not the names it was
  // loaded with.
  ASSERT_NE(myWorld->myCables, nullptr);
  std::multiset<uint32_t> locIds;
  for (int i = 0; i < myWorld->myCables->GetNumPendingCables(); ++i)
    locIds.insert((uint32_t)myWorld->myCables->GetPendingCable(i)->myWireId);
  EXPECT_EQ(locIds, (std::multiset<uint32_t>{KC_Adler32Hash(locFirst.c_str()), KC_Adler32Hash(locShared.c_str())}));
}

// Two instances of one name in the container: the save renames the earlier
// one and tells the object tree of its collection.
TEST_F(ZavedWorldEditTest, AnInstanceRenamedByTheSaveIsToldToTheUserInterface)
{
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  InstanceList* locInstances = Container()->GetAllInstances(INSTANCE_DIVISION_ALL);
  ASSERT_GE(locInstances->Count(), 2);
  Instance* locFirst = (*locInstances)[0];
  const std::string locShared = (*locInstances)[1]->GetName();
  ASSERT_TRUE(locFirst->SetName(KC_String(locShared.c_str())));
  const int locBefore = myFixture.myEvents.Count(ZE_INSTANCE_COLLECTION_CHANGED);
  myWorld->Save("Demo");
  ASSERT_EQ(myFixture.myEvents.Count(ZE_INSTANCE_COLLECTION_CHANGED), locBefore + 1);
  EXPECT_EQ(std::string(locFirst->GetName()), locShared + "__0");
  EXPECT_EQ(std::string((*locInstances)[1]->GetName()), locShared);
  for (auto e = myFixture.myEvents.myEvents.rbegin(); e != myFixture.myEvents.myEvents.rend(); ++e)
    if (e->first == ZE_INSTANCE_COLLECTION_CHANGED)
    {
      EXPECT_EQ((InstanceCollection*)e->second, locFirst->GetCollection());
      break;
    }
  // The map data carries the new name.
  EXPECT_NE(myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances")->FindMember(
              (locShared + "__0").c_str()),
            nullptr);
}

TEST_F(ZavedWorldEditHostTest, ANewMapGetsItsThirtyTwoStartingDropZonesInOrder)
{
  ASSERT_NE(ourHost, nullptr);
  VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
  ASSERT_EQ(locMisc->GetNumMembers(), 32);
  for (int i = 0; i < 32; ++i)
  {
    const int t = i / 16 + 1, p = i % 16 + 1;
    VelmType* locZone = locMisc->GetMember(i);
    EXPECT_EQ(std::string(locZone->GetName()),
              "myTeam" + std::to_string(t) + "StartingDropZonePlayer" + std::to_string(p));
    EXPECT_EQ(MapValue(locZone, "myTeam"), t == 1 ? "TEAM_1" : "TEAM_2");
  }
  // Loaded again with exactly 32, nothing changes.
  Reload();
  EXPECT_EQ(ourHost->myCreated, 0);
  EXPECT_EQ(ourHost->myDeleted, 0);
}

TEST_F(ZavedWorldEditHostTest, AMapWithoutExactlyThirtyTwoDropZonesGetsAFreshSet)
{
  for (int locRemove : {1, -1})
  {
    VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
    if (locRemove > 0)
    {
      // The mission's references to the removed zone go with it.
      locMisc->DeleteMember(locMisc->GetMember(5));
      myWorld->GetMapData()->FindMember("myMissionStats.myStartingDropZonesPerTeam")->ClearMembers();
    }
    else
      myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedDropZoneInstance", "extraZone");
    const int locHad = locMisc->GetNumMembers();
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    Reload();
    EXPECT_EQ(ourHost->myDeleted, locHad) << locHad;
    EXPECT_EQ(ourHost->myCreated, 32);
    locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
    ASSERT_EQ(locMisc->GetNumMembers(), 32);
    EXPECT_STREQ(locMisc->GetMember(0)->GetName(), "myTeam1StartingDropZonePlayer1");
    EXPECT_STREQ(locMisc->GetMember(31)->GetName(), "myTeam2StartingDropZonePlayer16");
    // The replacement is reported with the count.
    bool locWarned = false;
    for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(2))
      for (int i = 0; i < locProblem->myMessages.Count(); ++i)
        locWarned = locWarned || std::string(locProblem->myMessages[i]).find(std::to_string(locHad)) != std::string::npos;
    EXPECT_TRUE(locWarned) << locHad;
  }
}

TEST_F(ZavedWorldEditHostTest, InstanceGroupsNameTheirMembersFromTheBaseType)
{
  struct Case
  {
    const char* myIn;
    const char* myOut;
  };
  for (const Case& c : {Case{"tank_ZAV_Alt_Prop", "tank"}, Case{"_ZAV_Alt_Prop", ""}, Case{"b_ZAV_Alt_Prop", "b"},
                        Case{"a_ZAV_Alt_Prop", "a"}, Case{"tank", "tank"}, Case{"tank_ZAV_Alt_Prop_x", "tank_ZAV_Alt_Prop_x"}})
    EXPECT_STREQ(ZavedWorld::GetBaseTypeName(c.myIn), c.myOut) << c.myIn;

  // A single definition makes a collection of one instance.
  VelmType* locPrototype = ZavedFacade::GetInstance()->GetDropZoneInstancePrototype();
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locPrototype;
  locRequest.myCloneFlag = true;
  TestInstanceCollection* locCollection = TestOf(myWorld->CreateInstanceGroup(locRequest));
  ASSERT_NE(locCollection, nullptr);
  EXPECT_EQ(locCollection->myInstances.size(), 1u);
  EXPECT_EQ(locCollection->myName, locPrototype->GetName());
  // A refused instance gives nothing.
  ourHost->myRefuse = true;
  EXPECT_EQ(myWorld->CreateInstance(locRequest), nullptr);
  EXPECT_EQ(myWorld->CreateInstanceGroup(locRequest), nullptr);
}

// The same rules on the editor's container: each zone is the one instance
// of a collection named after it, in the data's order, and a reload of the
// 32 keeps them all.
TEST_F(ZavedWorldEditTest, TheStartingDropZonesAreTheContainersCollectionsInOrder)
{
  ASSERT_NE(Container(), nullptr);
  const std::vector<std::string> locExpected = locStartingZoneNames();
  for (int locPass = 0; locPass < 2; ++locPass)
  {
    EXPECT_EQ(DropZoneCollections(), locExpected) << locPass;
    VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
    ASSERT_EQ(locMisc->GetNumMembers(), 32);
    for (int i = 0; i < 32; ++i)
    {
      Instance* locZone = Container()->FindInstanceByName(locExpected[(size_t)i].c_str());
      ASSERT_NE(dynamic_cast<DropZoneInstance*>(locZone), nullptr) << locExpected[(size_t)i];
      EXPECT_EQ(locZone->GetVelmInstance(), locMisc->GetMember(i)) << i;
      ASSERT_NE(locZone->GetCollection(), nullptr) << i;
      EXPECT_EQ(locZone->GetCollection()->GetInstances().Count(), 1) << i;
      EXPECT_EQ(MapValue(locMisc->GetMember(i), "myTeam"), i < 16 ? "TEAM_1" : "TEAM_2") << i;
    }
    Reload();
  }
  // Never replaced, so never reported.
  EXPECT_EQ(ZavedWorldFixture::Problems().find("starting drop zones instead of"), std::string::npos);
}

TEST_F(ZavedWorldEditTest, AFreshSetOfDropZonesReplacesTheContainersZonesWhole)
{
  for (int locRemove : {1, -1})
  {
    VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
    if (locRemove > 0)
    {
      // Through the container, so that no instance is left on the zone's
      // deleted data (the save reads every instance's name).
      Instance* locZone = Container()->FindInstanceByName(locMisc->GetMember(5)->GetName());
      ASSERT_NE(locZone, nullptr);
      ASSERT_TRUE(Container()->DeleteInstanceCollection(locZone->GetCollection()));
      ASSERT_EQ(locMisc->GetNumMembers(), 31);
      myWorld->GetMapData()->FindMember("myMissionStats.myStartingDropZonesPerTeam")->ClearMembers();
    }
    else
      myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedDropZoneInstance", "extraZone");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    Reload();
    EXPECT_NE(ZavedWorldFixture::Problems().find("starting drop zones instead of"), std::string::npos) << locRemove;
    EXPECT_EQ(DropZoneCollections(), locStartingZoneNames()) << locRemove;
    EXPECT_EQ(Container()->FindInstanceByName("extraZone"), nullptr);
    locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
    ASSERT_EQ(locMisc->GetNumMembers(), 32);
    for (int i = 0; i < 32; ++i)
      EXPECT_EQ(Container()->FindInstanceByName(locMisc->GetMember(i)->GetName())->GetVelmInstance(),
                locMisc->GetMember(i))
        << i;
  }
}

TEST_F(ZavedWorldEditTest, ADefinitionOfOneInstanceIsACollectionOfOneInTheContainer)
{
  VelmType* locPrototype = ZavedFacade::GetInstance()->GetDropZoneInstancePrototype();
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locPrototype;
  locRequest.myCloneFlag = true;
  const int locBefore = Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count();
  InstanceCollection* locCollection = myWorld->CreateInstanceGroup(locRequest);
  ASSERT_NE(locCollection, nullptr) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(locCollection->IsGroup());
  ASSERT_EQ(locCollection->GetInstances().Count(), 1);
  EXPECT_NE(dynamic_cast<DropZoneInstance*>(locCollection->GetInstances()[0]), nullptr);
  EXPECT_EQ(locCollection->GetName(), locPrototype->GetName());
  EXPECT_EQ(Container()->GetAllInstanceCollections(INSTANCE_DIVISION_ALL)->Count(), locBefore + 1);
  // Its data is the map's, not the prototype.
  VelmType* locData = locCollection->GetInstances()[0]->GetVelmInstance();
  ASSERT_NE(locData, nullptr);
  EXPECT_NE(locData, locPrototype);
  EXPECT_EQ(locData->GetParent(), myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances"));
}

TEST_F(ZavedWorldEditTest, KorGrassTypesUsedByTwoLayersAreAddedOnce)
{
  VelmType* locTypes = myWorld->GetMapData()->FindMember("myGrassData.myTypes");
  ASSERT_EQ(locTypes->GetNumMembers(), 1);
  EXPECT_STREQ(locTypes->GetMember(0)->GetName(), "tall");
  // Both configured types have per-map settings.
  VelmType* locSettings = myWorld->GetMetadataVelm()->FindMember("myKorGrassTypes");
  EXPECT_NE(locSettings->FindMember("tall"), nullptr);
  EXPECT_NE(locSettings->FindMember("short"), nullptr);
  // A per-map file of a type's layer survives the rebuild.
  locTypes->GetMember(0)->FindMember("myLayers")->GetMember(0)->FindMember("myPerMapWeightmap")->Assign("w.tga");
  locSettings->FindMember("tall")->FindMember("myColorTint.myR")->Assign("12");
  myWorld->RebuildKorGrassTypes();
  ASSERT_EQ(locTypes->GetNumMembers(), 1);
  EXPECT_EQ(MapValue(locTypes->GetMember(0), "myLayers.blades.myPerMapWeightmap"), "w.tga");
  EXPECT_EQ(MapValue(locTypes->GetMember(0), "myColorTintR"), "12");
  // An unknown type is reset with a message.
  Layer("meadow")->FindMember("mySurface.myKorGrassType")->Assign("giant");
  const int locBefore = Messages();
  myWorld->RebuildKorGrassTypes();
  EXPECT_EQ(Messages(), locBefore + 1);
  EXPECT_EQ(MapValue(Layer("meadow"), "mySurface.myKorGrassType"), "<empty>");
}

TEST(ZavedWorldWind, SpeedAndDirection)
{
  struct Case
  {
    float myX, myZ, mySpeed, myDirX, myDirZ;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{3, 4, 5, 0.6f, 0.8f}, Case{0.001f, 0.001f, 0.0014142f, 0, 0},
                        Case{-2, 0, 2, -1, 0}})
  {
    float locSpeed = -1, locX = -1, locZ = -1;
    ZavedWorld::WindFromDirection(c.myX, c.myZ, locSpeed, locX, locZ);
    EXPECT_NEAR(locSpeed, c.mySpeed, 1e-6) << c.myX << " " << c.myZ;
    EXPECT_NEAR(locX, c.myDirX, 1e-6);
    EXPECT_NEAR(locZ, c.myDirZ, 1e-6);
  }
}

// ---- Autoprops, on maps that name an autoprop definition file ----------------------------------

namespace
{
  class ZavedWorldAutoPropTest : public ZavedWorldEditTest
  {
  protected:
    std::string PrototypeExtras() override
    {
      const std::string locTypes = "CLASS AutoPropTypeDef\n{\n\tTEXT myName\n\tTEXT myTypeName\n}\n\n"
                                   "SCRIPTCLASS AutoPropTypeDefs\n{\n\tAutoPropTypeDef\n}\n\n"
                                   "CLASS ZAVAutoProp\n{\n\tTEXT myName\n\tAutoPropTypeDefs myAutoPropTypes\n}\n";
      ZavedFacadeFixture::Write(myFixture.myDir.File("autoprops.velmtype"), locTypes);
      std::string locSets = "INCLUDE " + myFixture.myDir.File("autoprops.velmtype") + "\n\n";
      locSets += "ZAVAutoProp forest\n{\n\tmyName forest\n\tmyAutoPropTypes\n\t{\n"
                 "\t\tAutoPropTypeDef bush\n\t\t{\n\t\t\tmyName bush\n\t\t\tmyTypeName bush_type\n\t\t}\n"
                 "\t\tAutoPropTypeDef stone\n\t\t{\n\t\t\tmyName stone\n\t\t\tmyTypeName stone_type\n\t\t}\n\t}\n}\n\n";
      locSets += "ZAVAutoProp desert\n{\n\tmyName desert\n\tmyAutoPropTypes\n\t{\n"
                 "\t\tAutoPropTypeDef cactus\n\t\t{\n\t\t\tmyName cactus\n\t\t\tmyTypeName cactus_type\n\t\t}\n\t}\n}\n";
      myZek = SycoMakeZek(myFixture.myDir.Path(), "autoprops", locSets);
      return "\tmyAutoPropFile " + myZek + "\n\tmyAutoPropSetName " + SetName() + "\n";
    }
    virtual std::string SetName() { return "<empty>"; }
    std::string myZek;
  };

  class ZavedWorldDesertTest : public ZavedWorldAutoPropTest
  {
  protected:
    std::string SetName() override { return "desert"; }
  };
}

TEST_F(ZavedWorldAutoPropTest, AnEmptySetNameFallsToTheFirstSetWithoutAMessage)
{
  ASSERT_FALSE(myZek.empty());
  EXPECT_EQ(MapValue(myWorld->GetMapData(), "myAutoPropSetName"), "forest");
  VelmType* locList = myWorld->GetMapData()->FindMember("myAutoPropTypeList");
  ASSERT_EQ(locList->GetNumMembers(), 2);
  EXPECT_STREQ(locList->GetMember(0)->GetName(), "bush");
  EXPECT_EQ(MapValue(locList->GetMember(1), "myTypeName"), "stone_type");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 0);
  // The fallback clears the layers' autoprop names.
  EXPECT_EQ(MapValue(Layer("grass"), "mySurface.myAutopropName"), "<empty>");
}

TEST_F(ZavedWorldDesertTest, ALayerTypeTheSetLacksIsResetAndReportedUnlessReloading)
{
  // The layer's "bush" is no desert type.
  EXPECT_EQ(MapValue(myWorld->GetMapData(), "myAutoPropSetName"), "desert");
  EXPECT_EQ(MapValue(Layer("grass"), "mySurface.myAutopropName"), "<empty>");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 1);
  VelmType* locList = myWorld->GetMapData()->FindMember("myAutoPropTypeList");
  ASSERT_EQ(locList->GetNumMembers(), 1);
  EXPECT_STREQ(locList->GetMember(0)->GetName(), "cactus");
  // Reloading resets without a message.
  Layer("grass")->FindMember("mySurface.myAutopropName")->Assign("bush");
  EXPECT_TRUE(myWorld->SyncAutoPropTypes(true));
  EXPECT_EQ(MapValue(Layer("grass"), "mySurface.myAutopropName"), "<empty>");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 1);
}

TEST_F(ZavedWorldDesertTest, MoreThanThirtyTwoWeightedTypesStopAtThirtyTwoWithAWarning)
{
  VelmType* locList = myWorld->GetMapData()->FindMember("myAutoPropTypeList");
  for (int i = 0; i < 40; ++i)
  {
    VelmType* locType = myWorld->GetVelmTypeManager().AddScriptClassMember(locList, "AutoPropType",
                                                                           ("t" + std::to_string(i)).c_str());
    ASSERT_NE(locType, nullptr);
    locType->FindMember("myWeightMap")->Assign(("w" + std::to_string(i) + ".tga").c_str());
  }
  AutoPropCreateData locData;
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(myWorld->BuildAutoPropCreationData(locData));
  EXPECT_EQ(locData.myNumAutoPropTypes, 32u);
  EXPECT_STREQ(locData.myEntries[31].myWeightMapFile, "w31.tga");
  EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(2).Count(), 1);
  EXPECT_STREQ(locData.mySetName, "desert");
}

TEST_F(ZavedWorldEditTest, AnAutopropFileThatCannotBeReadDisablesAutoprops)
{
  // The fixture map names no definition file.
  EXPECT_EQ(MapValue(myWorld->GetMapData(), "myAutoPropSetName"), "<empty>");
  EXPECT_EQ(myWorld->GetMapData()->FindMember("myAutoPropTypeList")->GetNumMembers(), 0);
  EXPECT_GE(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 1);
}
