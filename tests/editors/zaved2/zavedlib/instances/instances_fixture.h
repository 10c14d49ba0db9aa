// Placed objects over small Velm documents made by the tests: a common map
// document, its single-player and cinematics companions and the metadata's
// group list, loaded by a real instance container whose classes are simple
// test instances (a radius, a heading, a parent by name). No world is open,
// so the playable area and the ground do not take part here.
#pragma once

#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancedivision.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace instancetest
{
  // The container the test instances find their parents in.
  inline InstanceContainer*& Container()
  {
    // A static inside an inline function is one object for the whole program, so each file that
    // includes this header sees the same pointer. It is returned by reference so that the fixture
    // and the tests can assign to it.
    static InstanceContainer* ourContainer = nullptr;
    return ourContainer;
  }

  class TestInstance : public Instance
  {
  public:
    TestInstance(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override { ++myDraws; }
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return myRadius; }
    void SetHeading(float aHeading) override { myHPB[0] = aHeading; }
    void SetPitch(float aPitch) override { myHPB[1] = aPitch; }
    void SetBank(float aBank) override { myHPB[2] = aBank; }
    // An angle that is NaN reads as 0, here and in the two getters below, so sums and comparisons
    // on it stay usable.
    float GetHeading() const override { return std::isnan(myHPB[0]) ? 0.0f : myHPB[0]; }
    float GetPitch() const override { return std::isnan(myHPB[1]) ? 0.0f : myHPB[1]; }
    float GetBank() const override { return std::isnan(myHPB[2]) ? 0.0f : myHPB[2]; }
    Instance* GetParent() const override { return Find("myParent"); }
    Instance* GetGrandParent() const override { return Find("myGrandParent"); }

    // Looks the parent up by the name held in the data on each call and keeps no pointer. A prop
    // has no myParent member, a command point neither, and both end in null, as do an empty name
    // and a missing container.
    Instance* Find(const char* aMember) const
    {
      VelmType* locMember = myVelmInstance ? myVelmInstance->FindMember(aMember) : nullptr;
      const char* locName = locMember ? locMember->GetValue() : "";
      return Container() && locName && *locName ? Container()->FindInstanceByName(locName) : nullptr;
    }

    // Expected numbers in the tests rest on this 2: the pick distances, and the bounding radius of
    // 3 for a member 1 away from its group's mid point.
    float myRadius = 2.0f;
    int myDraws = 0;
  };

  // Ignores the database and the flag, so the same function can serve each type number that SetUp
  // registers.
  inline Instance* CreateTestInstance(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new TestInstance(aWorld, aData);
  }

  // A creator that fails, for tests of what loading does with data whose object cannot be made.
  inline Instance* RefuseInstance(ZavedWorld*, VelmType*, ZavedDatabase*, bool) { return nullptr; }

  // The class and member names here are looked up as text by Load, by Find and by the tests, so a
  // rename must be made there too. The single-player and cinematics classes wrap their
  // InstanceData in a named member, which is why Load reaches those two by a dotted path and the
  // common one by a plain name.
  inline const char* Types()
  {
    return R"(CLASS Vec
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS ZavedPropInstance
{
	TEXT myType
	Vec myPosition
	NUMBER myLockedFlag 0
	NUMBER myWarnedFlag 0
}

CLASS ZavedAgentInstance
{
	TEXT myType
	Vec myPosition
	NUMBER myLockedFlag 0
}

CLASS ZavedCameraInstance
{
	Vec myPosition
	NUMBER myLockedFlag 0
}

CLASS ZavedCommandpointInstance
{
	Vec myPosition
	NUMBER myLockedFlag 0
}

CLASS ZavedPerimeterpointInstance
{
	Vec myPosition
	NUMBER myLockedFlag 0
	TEXT myParent
}

CLASS ZavedDefensiveFortificationInstance
{
	Vec myPosition
	NUMBER myLockedFlag 0
	TEXT myParent
	TEXT myGrandParent
}

CLASS ZavedNPCWaypointInstance
{
	Vec myPosition
}

CLASS ZavedAmbientSoundInstance
{
	TEXT myType
	Vec myPosition
	NUMBER myLockedFlag 0
}

SCRIPTCLASS PropList
{
	ZavedPropInstance
}

SCRIPTCLASS AgentList
{
	ZavedAgentInstance
}

SCRIPTCLASS AreaList
{
	ZavedCommandpointInstance
	ZavedPerimeterpointInstance
	ZavedDefensiveFortificationInstance
}

SCRIPTCLASS MiscList
{
	ZavedCameraInstance
	ZavedNPCWaypointInstance
	ZavedAmbientSoundInstance
}

CLASS InstanceData
{
	PropList myPropInstances
	AgentList myAgentInstances
	PropList mySpeedTreeInstances
	AreaList myAreaInstances
	MiscList myMiscInstances
}

CLASS SinglePlayerData
{
	InstanceData mySinglePlayerInstanceData
}

CLASS CinematicsData
{
	InstanceData myCinematicsInstanceData
}

CLASS GroupedInstance
{
	TEXT myInstanceName
	Vec myPositionRelFocusInstance
	Vec myHPBRelFocusInstance
}

SCRIPTCLASS GroupedInstances
{
	GroupedInstance
}

CLASS ZavedInstanceGroup
{
	TEXT myInstanceGroupName
	TEXT myInstanceDivisionType
	TEXT myAllowedZavedInstanceType
	TEXT myBrushOriginName
	NUMBER myLockedFlag 0
	Vec myMidPosition
	Vec myMidHPB
	GroupedInstances myGroupedInstances
}

SCRIPTCLASS GroupList
{
	ZavedInstanceGroup
}

CLASS Metadata
{
	GroupList myInstanceGroups
}
)";
  }

  // The type manager is declared first and so destroyed last, after the four documents that were
  // compiled against it.
  struct Documents
  {
    VelmTypeManager myTypes;
    VelmNameSpace myCommon;
    VelmNameSpace mySinglePlayer;
    VelmNameSpace myCinematics;
    VelmNameSpace myMeta;
  };

  class InstancesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      Write("types.velmtype", Types());
      ASSERT_TRUE(myDocs.myTypes.Compile(myDir.File("types.velmtype").c_str()));
      // Creators are registered per type number on the class, not on a container, so they outlive
      // a test. TearDown walks the same list to clear them; keep the two lists equal. Number 7
      // gets no creator.
      for (int t : {0, 1, 2, 3, 4, 5, 6, 8, 9})
        InstanceContainer::SetInstanceCreator(t, &CreateTestInstance);
      // myDrawer stays null when a drawer already exists, and TearDown then leaves that one alone.
      if (!KG_GuiDrawer::GetInstance())
        myDrawer = KG_GuiDrawer::CreateBare();
      // The counter is shared by the whole program, and cached positions age by it, so each test
      // starts it from 0.
      KI_Time::ourFrameCounter = 0;
    }
    void TearDown() override
    {
      // The container goes before myDocs, which is a member and lives until the fixture itself is
      // destroyed, so the data its instances point to is still there.
      delete myContainer;
      Container() = nullptr;
      for (int t : {0, 1, 2, 3, 4, 5, 6, 8, 9})
        InstanceContainer::SetInstanceCreator(t, nullptr);
      if (myDrawer && KG_GuiDrawer::GetInstance() == myDrawer)
        KG_GuiDrawer::Destroy();
      else
        delete myDrawer;
    }

    void Write(const std::string& aName, const std::string& aText)
    {
      // The temporary stream closes at the end of this statement, so the file is complete before a
      // compile reads it.
      std::ofstream(myDir.File(aName), std::ios::binary) << aText;
    }

    bool Compile(VelmNameSpace& aSpace, const std::string& aName, const std::string& aText)
    {
      // The documents name their types as map documents do.
      Write(aName, "INCLUDE " + myDir.File("types.velmtype") + "\n" + aText);
      return VelmCompiler::Compile(aSpace, myDir.File(aName).c_str(), &myDocs.myTypes, nullptr);
    }

    // Compiles the four documents and loads a container over them.
    // The container reads the map's databases from aDatabase when given.
    bool Load(const std::string& aCommon, const std::string& aSinglePlayer, const std::string& aCinematics,
              const std::string& aMeta, ZavedDatabase* aDatabase = nullptr)
    {
      const std::pair<VelmNameSpace*, std::pair<const char*, const std::string*>> locDocs[] = {
        {&myDocs.myCommon, {"common.velm", &aCommon}},
        {&myDocs.mySinglePlayer, {"sp.velm", &aSinglePlayer}},
        {&myDocs.myCinematics, {"cin.velm", &aCinematics}},
        {&myDocs.myMeta, {"meta.velm", &aMeta}}};
      for (const auto& d : locDocs)
      {
        // Stops at the first document that fails, with myContainer still null, which TearDown
        // accepts.
        if (!Compile(*d.first, d.second.first, *d.second.second))
        {
          ADD_FAILURE() << "the fixture document " << d.second.first << " does not compile:\n" << *d.second.second;
          return false;
        }
      }
      // Published through Container() before loading, so that a parent asked for during the load
      // can already be looked up.
      myContainer = new InstanceContainer(aDatabase, nullptr);
      Container() = myContainer;
      VelmType* locMeta = myDocs.myMeta.FindInstance("myMetadata", true);
      // The groups are handed over before Load, which files the instances they name into them.
      myContainer->SetInstanceGroups(locMeta ? locMeta->FindMember("myInstanceGroups") : nullptr);
      return myContainer->Load(nullptr, myDocs.myCommon.FindInstance("myInstanceData", true),
                               myDocs.mySinglePlayer.FindInstance("mySinglePlayerData.mySinglePlayerInstanceData", true),
                               myDocs.myCinematics.FindInstance("myCinematicsData.myCinematicsInstanceData", true));
    }

    ZavTempDir myDir;
    Documents myDocs;
    InstanceContainer* myContainer = nullptr;
    KG_GuiDrawer* myDrawer = nullptr;
  };
}
