// Tree props in an open map of a tree set: a prop whose model is a tree is
// a tree of the set's forest (never a model file read as a mesh), the tree
// follows the prop's moves and turns and goes back to the forest with the
// prop; the forests made anew take the trees again, and a saved map opens
// with each placed tree once.
#include "modelinstance.h"

#include "propinstance.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreewrapper.h"
#include "zaveddatabase.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  class ModelInstanceWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      ASSERT_TRUE(ZavedWorldFixture::WriteTreeSetFiles());
      ASSERT_TRUE(myFixture.StartEditor());
      ZavedConfig* locConfig = ZavedConfig::GetInstance();
      myWorld.reset(ZavedWorld::CreateNew(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                          "editordata/zavmap.velmtype", "Demo", "database/hub.velm", "base", "", ""));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
    }
    void TearDown() override
    {
      myProp.reset();
      myWorld.reset();
      myFixture.StopEditor();
    }

    // The props read what the editor's instances keep (name, direction,
    // angles); the set's tree is a prop type of its own.
    static bool PatchFixture()
    {
      return ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedPropInstance\n{\n\tTEXT myType\n",
                                      "CLASS PropDirection\n{\n\tDECIMAL x 0\n\tDECIMAL z 1\n}\n\n"
                                      "CLASS ZavedPropInstance\n{\n\tTEXT myType\n\tTEXT myName\n"
                                      "\tPropDirection myDirection\n\tVec myHPB\n") &&
             ZavedWorldFixture::Patch("xed/xprop.velmtype", "\tFILE mySlotFile\n",
                                      "\tFILE mySlotFile\n\tDECIMAL mySpeedTreeHeight 0\n"
                                      "\tDECIMAL mySpeedTreeRadius 0\n") &&
             ZavedWorldFixture::Patch("database/propsdatabase.velm", "XPropTypeList myPropTypes\n{\n",
                                      "XPropTypeList myPropTypes\n{\n\tXPropType pine_tree\n\t{\n"
                                      "\t\tmyVisualModel trees\\pine.spt\n\t\tmyCreatesForestFlag 1\n\t}\n");
    }

    // A pine's data in the map's prop list at (x, 0, z).
    VelmType* AddPineData(const char* aName, float anX, float aZ)
    {
      VelmType* locProps = myWorld->GetMapData()->FindMember("myInstanceData.myPropInstances");
      VelmType* locData =
        locProps ? myWorld->GetVelmTypeManager().AddScriptClassMember(locProps, "ZavedPropInstance", aName) : nullptr;
      if (!locData)
        return nullptr;
      locData->FindMember("myType")->Assign("pine_tree");
      locData->FindMember("myPosition.myX")->Assign(std::to_string(anX).c_str());
      locData->FindMember("myPosition.myZ")->Assign(std::to_string(aZ).c_str());
      return locData;
    }

    // The placed (not parked) trees of every forest.
    static std::vector<ZA3D_SpeedTreeObject*> PlacedTrees()
    {
      std::vector<ZA3D_SpeedTreeObject*> locPlaced;
      ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
      for (int f = 0; locTrees && f < locTrees->myForests.Count(); ++f)
        for (int i = 0; i < locTrees->myForests[f]->myTrees.Count(); ++i)
        {
          ZA3D_SpeedTreeObject* locTree = locTrees->myForests[f]->myTrees[i];
          if (locTree && !locTree->IsParked())
            locPlaced.push_back(locTree);
        }
      return locPlaced;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    std::unique_ptr<PropInstance> myProp;
  };

  KC_Vector3f locTreePosition(const ZA3D_SpeedTreeObject* aTree)
  {
    KC_Vector3f locPosition(0, 0, 0);
    aTree->GetPosition(locPosition, false);
    return locPosition;
  }
}

TEST_F(ModelInstanceWorldTest, ATreePropIsATreeOfTheForestThatFollowsIt)
{
  VelmType* locData = AddPineData("pine__1", 300.0f, 400.0f);
  ASSERT_NE(locData, nullptr);
  ZavDebugCapture locCapture;
  myProp.reset(PropInstance::Create(myWorld.get(), myWorld->GetDatabase(), locData, false));
  ASSERT_NE(myProp, nullptr) << ZavedWorldFixture::Problems();
  // The tree file is never read as a model.
  EXPECT_EQ(locCapture.CountErrors("has version"), 0);
  EXPECT_EQ(locCapture.CountErrors("Failed to create rep"), 0);
  EXPECT_TRUE(myProp->IsSpeedTree());
  ASSERT_TRUE(myProp->GetRep()->IsTreeUnit());
  std::vector<ZA3D_SpeedTreeObject*> locPlaced = PlacedTrees();
  ASSERT_EQ(locPlaced.size(), 1u);
  ZA3D_SpeedTreeObject* locTree = locPlaced[0];
  EXPECT_FLOAT_EQ(locTreePosition(locTree).x, 300.0f);
  EXPECT_FLOAT_EQ(locTreePosition(locTree).z, 400.0f);
  // The seed rides in the direction and picked the tree's variation.
  const float locSeed = locData->GetMemberValueFloat("myDirection.x");
  EXPECT_GT(locSeed, 1.0f);
  EXPECT_EQ(locTree->mySeed, int(locSeed));
  // The tree's size went into the type, as the forest measured it.
  VelmType* locType = myWorld->GetDatabase()->GetPropType("pine_tree");
  ASSERT_NE(locType, nullptr);
  EXPECT_FLOAT_EQ(locType->GetMemberValueFloat("mySpeedTreeHeight"), locTree->GetHeight(true));
  EXPECT_FLOAT_EQ(locType->GetMemberValueFloat("mySpeedTreeRadius"), locTree->GetWidth(true) * 0.5f);

  // Moves and turns reach the tree; a tree's direction keeps its seed.
  myProp->SetPosition(KC_Vector3f(320.0f, 0.0f, 410.0f));
  EXPECT_FLOAT_EQ(locTreePosition(locTree).x, 320.0f);
  EXPECT_FLOAT_EQ(locTreePosition(locTree).z, 410.0f);
  myProp->SetHeading(1.0f);
  EXPECT_FLOAT_EQ(locTree->myHeading, 1.0f);
  EXPECT_FLOAT_EQ(locData->GetMemberValueFloat("myDirection.x"), locSeed);
  // Hiding fades the tree out, showing back in.
  myProp->SetVisible(false);
  EXPECT_FLOAT_EQ(locTree->myFade, 0.0f);
  myProp->SetVisible(true);
  EXPECT_FLOAT_EQ(locTree->myFade, 1.0f);

  // The prop gone, its tree is parked for the next one.
  myProp.reset();
  EXPECT_TRUE(PlacedTrees().empty());
  EXPECT_TRUE(locTree->IsParked());
}

TEST_F(ModelInstanceWorldTest, ForestsMadeAnewTakeTheTreeAgain)
{
  VelmType* locData = AddPineData("pine__1", 300.0f, 400.0f);
  ASSERT_NE(locData, nullptr);
  myProp.reset(PropInstance::Create(myWorld.get(), myWorld->GetDatabase(), locData, false));
  ASSERT_NE(myProp, nullptr) << ZavedWorldFixture::Problems();
  // The forests are deleted with the tree the prop's rep was given: the rep
  // touches it no more (the address sanitiser run would see it).
  ASSERT_TRUE(myWorld->GetDatabase()->CreateLoadedDummyForestsInMemory());
  EXPECT_TRUE(PlacedTrees().empty());
  myProp->SetPosition(KC_Vector3f(310.0f, 0.0f, 400.0f));
  EXPECT_TRUE(PlacedTrees().empty());
  ASSERT_TRUE(myProp->AddToSpeedTreeForest());
  ASSERT_EQ(PlacedTrees().size(), 1u);
  EXPECT_FLOAT_EQ(locTreePosition(PlacedTrees()[0]).x, 310.0f);
  EXPECT_EQ(PlacedTrees()[0]->mySeed, int(locData->GetMemberValueFloat("myDirection.x")));
  // Without a forest of its type the prop keeps the rep it has.
  ZA3D_SpeedTree::GetInstance()->ClearForests();
  SY3D_Rep* locRep = myProp->GetRep();
  EXPECT_FALSE(myProp->AddToSpeedTreeForest());
  EXPECT_EQ(myProp->GetRep(), locRep);
  EXPECT_GT(myProp->GetRadius(), 0.0f);
}

TEST_F(ModelInstanceWorldTest, ASavedMapOpensWithEachPlacedTreeOnce)
{
  for (int i = 0; i < 2; ++i)
    ASSERT_NE(AddPineData(("pine__" + std::to_string(i + 1)).c_str(), 300.0f + 50.0f * i, 400.0f), nullptr);
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  myWorld.reset();
  // The map's forest and its prop list both hold the two pines; opened, the
  // forest shows each once, where its prop stands.
  myWorld.reset(myFixture.LoadWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  myWorld.reset();
  myWorld.reset(myFixture.LoadWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  const std::vector<ZA3D_SpeedTreeObject*> locPlaced = PlacedTrees();
  ASSERT_EQ(locPlaced.size(), 2u);
  EXPECT_FLOAT_EQ(locTreePosition(locPlaced[0]).x + locTreePosition(locPlaced[1]).x, 650.0f);
}

// A rebuild from changed type data, with or without recreating the reps
// first, leaves the prop with one rep: the map shows the tree once.
TEST_F(ModelInstanceWorldTest, ARebuildKeepsOneTreeWhetherOrNotItRecreatesTheReps)
{
  VelmType* locData = AddPineData("pine__1", 300.0f, 400.0f);
  ASSERT_NE(locData, nullptr);
  myProp.reset(PropInstance::Create(myWorld.get(), myWorld->GetDatabase(), locData, false));
  ASSERT_NE(myProp, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_EQ(PlacedTrees().size(), 1u);
  for (const bool locRecreate : {false, true, false})
  {
    ASSERT_TRUE(myProp->ReInit(myWorld->GetDatabase(), locRecreate, false)) << ZavedWorldFixture::Problems();
    ASSERT_NE(myProp->GetRep(), nullptr);
    EXPECT_TRUE(myProp->GetRep()->IsTreeUnit());
    const std::vector<ZA3D_SpeedTreeObject*> locPlaced = PlacedTrees();
    ASSERT_EQ(locPlaced.size(), 1u) << "recreate " << locRecreate;
    EXPECT_FLOAT_EQ(locTreePosition(locPlaced[0]).x, 300.0f);
  }
  myProp.reset();
  EXPECT_TRUE(PlacedTrees().empty());
}
