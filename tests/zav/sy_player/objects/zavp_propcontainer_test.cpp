// The client's prop container: the grid's columns and cell rectangles, the
// props made from the mission's three instance lists (buildings, trees and
// unknown types left out, angles by 3.14), the game-object registration near
// the playable area, the damage orders, the destroyable pick and the ground
// deformations applied once they are finished.
#include "zavp_propcontainer.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "kp_engineworld.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_wreckmap.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "za3d_physicsdata.h"
#include "za3d_springmanager.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_proptypeset.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_prop.h"
#include "syp_buildingcontainer.h"
#include "syp_buildingrelation.h"
#include "zavp_fencecontainer.h"
#include "zavp_worldreload.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Instance records with everything a prop reads.
  const char* const locInstanceClasses = R"(CLASS InstanceXYZ
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS PropInstance
{
	TEXT myType
	TEXT myName
	InstanceXYZ myPosition
	InstanceXYZ myHPB
	InstanceXYZ myAmbientColorTintRGB
	NUMBER myRepBitfield 0
}
SCRIPTCLASS PropInstanceList
{
	PropInstance
}
CLASS InstanceData
{
	PropInstanceList myPropInstances
}
)";

  struct Entry
  {
    std::string myName;
    std::string myType;
    float myX, myZ, myHeading;
  };

  std::string locInstances(const std::vector<Entry>& someEntries)
  {
    std::string t = "\t\tmyPropInstances\n\t\t{\n";
    for (const Entry& e : someEntries)
      t += "\t\t\tPropInstance " + e.myName + "\n\t\t\t{\n\t\t\t\tmyType " + e.myType + "\n\t\t\t\tmyName label_" +
           e.myName + "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " + std::to_string(e.myX) +
           "\n\t\t\t\t\tmyY 2\n\t\t\t\t\tmyZ " + std::to_string(e.myZ) + "\n\t\t\t\t}\n\t\t\t\tmyHPB\n\t\t\t\t{\n" +
           "\t\t\t\t\tmyX " + std::to_string(e.myHeading) + "\n\t\t\t\t}\n\t\t\t}\n";
    return t + "\t\t}\n";
  }

  // The prop types: a crate (fixed), a barrel (destroyable), a building, two
  // trees and a type the prop-type set is not given.
  const char* const locPropTypes = "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n"
                                   "\tPropType crate\n\t{\n\t\tmyVisualModel props/crate.krb\n\t}\n"
                                   "\tPropType barrel\n\t{\n\t\tmyVisualModel props/barrel.krb\n"
                                   "\t\tmyIsDestroyableFlag 1\n\t}\n"
                                   "\tPropType bare\n\t{\n\t}\n"
                                   "\tPropType pine\n\t{\n\t\tmyVisualModel trees/pine.spt\n\t}\n"
                                   "\tPropType oak\n\t{\n\t\tmyVisualModel trees/OAK.SpT\n\t}\n"
                                   "\tPropType ghost\n\t{\n\t\tmyVisualModel props/ghost.krb\n\t}\n"
                                   "\tPropType post\n\t{\n\t\tmyVisualModel props/post.krb\n"
                                   "\t\tmyFallOverRadius 10\n\t}\n"
                                   "\tBuildingPropType house\n\t{\n\t\tmySlotFile house_slots.txt\n\t}\n}\n";

  std::vector<std::string>* ourModels = nullptr;

  SY3D_Rep* locCreateVisual(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition, const KC_Matrix33&,
                            const Zek*)
  {
    if (ourModels)
      ourModels->push_back(someParams.myModelName ? someParams.myModelName : "");
    SY3D_Rep* r = new SY3D_Rep();
    r->myPosition = aPosition;
    r->myRadius = 4.0f;
    return r;
  }

  class ZAVP_PropContainerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      std::string locTypes = sycotest::ReadFile(myDir.File("types/mission.velmtype"));
      const size_t locStart = locTypes.find("CLASS PropInstance\n");
      const size_t locEnd = locTypes.find("CLASS XZ");
      ASSERT_NE(locStart, std::string::npos);
      ASSERT_NE(locEnd, std::string::npos);
      locTypes.replace(locStart, locEnd - locStart, locInstanceClasses);
      sycotest::WriteFile(myDir.File("types/mission.velmtype"), locTypes);
      // Prop types of the map carry an empty slot file; buildings name one.
      std::string locProps = sycotest::ReadFile(myDir.File("types/props.velmtype"));
      const size_t locPropType = locProps.find("CLASS PropType\n{\n");
      ASSERT_NE(locPropType, std::string::npos);
      locProps.insert(locPropType + std::strlen("CLASS PropType\n{\n"), "\tFILE mySlotFile\n");
      sycotest::WriteFile(myDir.File("types/props.velmtype"), locProps);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
      ZAVP_PropServices::ourCreateVisual = &locCreateVisual;
      ourModels = &myModels;
    }
    void TearDown() override
    {
      myContainer.reset();
      myTypes.reset();
      myMission.reset();
      ZAVP_PropServices::Reset();
      ourModels = nullptr;
      SYCO_Directory::Destroy();
      myFolder.reset();
    }

    // A mission of the three sets (playable area 0..1000 on both axes) and a
    // prop-type set that knows the crate, the barrel and the bare type, each
    // with a 2 x 2 x 2 box.
    bool Load(const std::vector<Entry>& aMap, const std::vector<Entry>& aSinglePlayer = {},
              const std::vector<Entry>& aCinematics = {})
    {
      myContainer.reset();
      const bool locCompiled =
        !sycotest::CompileText(myDir.Path(), "proptypes", locPropTypes).empty() &&
        !sycotest::CompileText(myDir.Path(), "singleplayer",
                               "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                               "\tmySinglePlayerInstanceData\n\t{\n" + locInstances(aSinglePlayer) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "cinematics",
                               "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n"
                               "\tmyCinematicsInstanceData\n\t{\n" + locInstances(aCinematics) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "export",
                               "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                               "\tmySinglePlayerDataFile singleplayer.zek\n\tmyCinematicsDataFile cinematics.zek\n"
                               "\tmyPropTypeDatabase proptypes.zek\n"
                               "\tmyPlayfieldMinCoord\n\t{\n\t\tx 0\n\t\tz 0\n\t}\n"
                               "\tmyPlayfieldMaxCoord\n\t{\n\t\tx 1000\n\t\tz 1000\n\t}\n"
                               "\tmyInstanceData\n\t{\n" + locInstances(aMap) + "\t}\n}\n")
           .empty();
      EXPECT_TRUE(locCompiled);
      if (!locCompiled)
        return false;
      myMission.reset(new SYCO_MissionInfo(nullptr));
      EXPECT_TRUE(myMission->Init("export.zek", nullptr, nullptr, false));
      myTypes.reset(new ZAVO_PropTypeSet(myMission.get()));
      const ZAVO_PropTypeSet::TemplateList locNoTemplates;
      for (const char* locName : {"crate", "barrel", "bare", "pine", "oak", "post"})
      {
        const Zek* locNode = myMission->GetPropType(locName);
        EXPECT_NE(locNode, nullptr) << locName;
        ZAVO_PropType* locType =
          locNode ? myTypes->AddType(locNode, ZAVO_PropType::Template{0, 0, 0}, locNoTemplates) : nullptr;
        EXPECT_NE(locType, nullptr) << locName;
        if (!locType)
          return false;
        locType->SetCollisionObject(new ZAVO_CollisionObject_AABB(KC_Vector3f(0.0f, 0.0f, 0.0f),
                                                                  KC_Vector3f(2.0f, 2.0f, 2.0f), 0));
      }
      return true;
    }
    bool Create()
    {
      myContainer.reset(ZAVP_PropContainer::Create(&myObjects, nullptr, myMission.get(), myTypes.get()));
      return myContainer != nullptr;
    }
    const ZAVP_Prop* Find(const char* anInstance) const
    {
      const int locId = (int)KC_Adler32Hash(anInstance);
      for (int i = 0; i < myContainer->GetNumFixedProps(); ++i)
        if (myContainer->GetFixedProp(i)->GetPropId() == locId)
          return myContainer->GetFixedProp(i);
      return myContainer->FindDestroyableProp(locId);
    }
    // Whether the game-object container lists the prop in any cell.
    bool IsRegistered(const ZAVP_Prop* aProp)
    {
      const KC_Vector3f& p = *aProp->GetPosition();
      ZAVP_GameObjectContainer::ObjectList locFound{16, 16};
      myObjects.GetObjectsInRadius(p, 0.5f, locFound);
      return locFound.Find(const_cast<ZAVP_Prop*>(aProp)) >= 0;
    }

    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<ZAVO_PropTypeSet> myTypes;
    // Wide enough to hold props off the playable area in its cells.
    ZAVP_GameObjectContainer myObjects{KC_Vector2f(-1000.0f, -1000.0f), KC_Vector2f(3000.0f, 3000.0f), 48};
    std::unique_ptr<ZAVP_PropContainer> myContainer;
    std::vector<std::string> myModels;
  };
}

// Columns are the point times 1 / 96, cut: 1535.9 is column 15, 95.9 column
// 0; the far edge goes into the last column, points outside are refused. A
// cell starts as its square and grows over the squares of its props.
TEST(ZAVP_PropGridTest, ColumnsAndCellRectangles)
{
  ZAVP_PropGrid g;
  g.Reset(0.0f, 0.0f, 1536.0f, 1536.0f, 16);
  struct
  {
    float myX, myZ;
    bool myAdded;
    int myColumn, myRow;
  } locRows[] = {
    {1535.9f, 10.0f, true, 15, 0},
    {95.9f, 10.0f, true, 0, 0},
    // Off the cell border: the column must not hang on the ambient rounding
    // mode (the renderer truncates).
    {96.5f, 200.0f, true, 1, 2},
    {1536.0f, 1536.0f, true, 15, 15},  // the far edge: the last cell
    {0.0f, 0.0f, true, 0, 0},
    {-0.1f, 10.0f, false, 0, 0},
    {1536.1f, 10.0f, false, 0, 0},
    {10.0f, 1537.0f, false, 0, 0},
  };
  ZAVP_Prop* const locProp = reinterpret_cast<ZAVP_Prop*>(0x1000);
  for (const auto& r : locRows)
  {
    EXPECT_EQ(g.Add(locProp, r.myX, 0.0f, r.myZ, 1.0f), r.myAdded) << r.myX << " " << r.myZ;
    if (r.myAdded)
    {
      const ZAVP_PropGridCell* c = g.GetCell(r.myColumn, r.myRow);
      ASSERT_NE(c, nullptr) << r.myX;
      EXPECT_EQ(c->myProps.GetLast(), locProp);
    }
  }
  EXPECT_EQ(g.GetCell(15, 0)->myProps.Count(), 1);
  EXPECT_EQ(g.GetCell(0, 0)->myProps.Count(), 2);

  // Cell (1, 1) is 96..192; a radius of 10 at 100 reaches out to 90.
  ZAVP_PropGrid h;
  h.Reset(0.0f, 0.0f, 1536.0f, 1536.0f, 16);
  ASSERT_TRUE(h.Add(locProp, 100.0f, 0.0f, 150.0f, 10.0f));
  const ZAVP_PropGridCell* c = h.GetCell(1, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->myX, 90.0f);
  EXPECT_FLOAT_EQ(c->myZ, 96.0f);
  EXPECT_FLOAT_EQ(c->myWidth, 102.0f);
  EXPECT_FLOAT_EQ(c->myHeight, 96.0f);
  // The query's square touching the grown edge finds it; one short does not.
  KC_GrowingArray<ZAVP_Prop*> locOut{4, 4};
  h.Query(80.0f, 150.0f, 10.0f, locOut, true);
  EXPECT_EQ(locOut.Count(), 1);
  h.Query(79.9f, 150.0f, 10.0f, locOut, true);
  EXPECT_EQ(locOut.Count(), 0);
  // Appending keeps what was there; a centre outside the area finds nothing.
  h.Query(150.0f, 150.0f, 1.0f, locOut, false);
  h.Query(150.0f, 150.0f, 1.0f, locOut, false);
  EXPECT_EQ(locOut.Count(), 2);
  h.Query(-1.0f, 150.0f, 500.0f, locOut, true);
  EXPECT_EQ(locOut.Count(), 0);
}

// The three sets in order; a building, the ".spt" trees in any case and a
// type the prop-type set does not have are left out (the last with its
// message); destroyable types go to their own list; names and ids come from
// the instance; a type without a visual model is logged but made.
TEST_F(ZAVP_PropContainerTest, PropsComeFromTheThreeInstanceSets)
{
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 0}, {"h", "house", 150, 150, 0}, {"t1", "pine", 160, 160, 0},
                    {"t2", "oak", 170, 170, 0}, {"g", "ghost", 180, 180, 0}, {"b", "barrel", 200, 200, 0}},
                   {{"c", "crate", 300, 300, 0}}, {{"n", "bare", 400, 400, 0}}));
  ZavDebugCapture locLog;
  ASSERT_TRUE(Create());
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: failed to create prop of type 'ghost'"), 1);
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: No visual model for prop 'bare'"), 1);
  EXPECT_EQ(locLog.CountErrors("house"), 0);
  EXPECT_EQ(locLog.CountErrors("pine"), 0);
  EXPECT_EQ(locLog.CountErrors("oak"), 0);
  ASSERT_EQ(myContainer->GetNumFixedProps(), 3);
  ASSERT_EQ(myContainer->GetNumDestroyableProps(), 1);
  // Set 1 (the map) is read after set 0 (single player), then set 2.
  const char* const locOrder[3] = {"c", "a", "n"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(myContainer->GetFixedProp(i)->GetPropId(), (int)KC_Adler32Hash(locOrder[i])) << i;
  const ZAVP_Prop* b = myContainer->GetDestroyableProp(0);
  EXPECT_EQ(b->GetPropId(), (int)KC_Adler32Hash("b"));
  EXPECT_STREQ(b->GetName(), "label_b");
  EXPECT_FLOAT_EQ(b->GetPosition()->y, 2.0f);
  // The visuals are placed in the grids by their radius.
  KC_GrowingArray<ZAVP_Prop*> locFound{4, 4};
  myContainer->GetDestroyableGrid().Query(200.0f, 200.0f, 1.0f, locFound, true);
  EXPECT_EQ(locFound.Count(), 1);
  myContainer->GetFixedGrid().Query(200.0f, 200.0f, 1.0f, locFound, true);
  EXPECT_EQ(locFound.Count(), 0);
  // An instance of a type the mission does not know stops the reload.
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 0}, {"x", "castle", 150, 150, 0}}));
  ZavDebugCapture locUnknown;
  EXPECT_FALSE(Create());
}

// Map angles are degrees turned by 0.0055555557 x 3.14: 90 degrees give a
// heading of 1.57, whose forward row is (sin 1.57, 0, cos 1.57).
TEST_F(ZAVP_PropContainerTest, AnglesTurnBy314)
{
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 90}, {"b", "crate", 200, 100, 180}}));
  ASSERT_TRUE(Create());
  // python3: math.sin(90 * 0.0055555557 * 3.14), math.cos(...); and for 180.
  const KC_Matrix33* o = Find("a")->GetOrientation();
  // (In single precision the heading is 1.5700000525 and 3.1400001049.)
  EXPECT_NEAR((*o)(2, 0), 0.99999968, 1e-6);
  EXPECT_NEAR((*o)(2, 2), 0.00079627, 1e-6);
  EXPECT_NEAR((*o)(0, 2), -0.99999968, 1e-6);
  const KC_Matrix33* p = Find("b")->GetOrientation();
  EXPECT_NEAR((*p)(2, 0), 0.00159255, 1e-6);
  EXPECT_NEAR((*p)(2, 2), -0.99999873, 1e-6);
}

// Registered with the game-object container while strictly inside the
// playable area grown by 300: 299 outside still, 300 outside no longer.
TEST_F(ZAVP_PropContainerTest, OnlyPropsNearThePlayableAreaAreRegistered)
{
  ASSERT_TRUE(Load({{"in", "crate", 500, 500, 0},
                    {"w299", "crate", -299, 500, 0},
                    {"w300", "crate", -300, 500, 0},
                    {"e299", "crate", 1299, 500, 0},
                    {"e300", "crate", 1300, 500, 0},
                    {"s299", "barrel", 500, 1299, 0},
                    {"s300", "barrel", 500, 1300, 0}}));
  ASSERT_TRUE(Create());
  struct
  {
    const char* myName;
    bool myRegistered;
  } locRows[] = {{"in", true},    {"w299", true}, {"w300", false}, {"e299", true},
                 {"e300", false}, {"s299", true}, {"s300", false}};
  for (const auto& r : locRows)
  {
    const ZAVP_Prop* p = Find(r.myName);
    ASSERT_NE(p, nullptr) << r.myName;
    EXPECT_EQ(IsRegistered(p), r.myRegistered) << r.myName;
  }
  EXPECT_EQ(myContainer->GetNumRegisteredProps(), 4);
  // A reload takes the old props out of the game-object container first.
  ASSERT_TRUE(myContainer->ReloadProps());
  EXPECT_EQ(myContainer->GetNumRegisteredProps(), 4);
  ZAVP_GameObjectContainer::ObjectList locAll{16, 16};
  myObjects.GetObjectsInRadius(KC_Vector3f(500.0f, 2.0f, 500.0f), 2000.0f, locAll);
  EXPECT_EQ(locAll.Count(), 4);
  myContainer.reset();
  myObjects.GetObjectsInRadius(KC_Vector3f(500.0f, 2.0f, 500.0f), 2000.0f, locAll);
  EXPECT_EQ(locAll.Count(), 0);
}

// A state is applied when it differs from the prop's, and states 0 and 3
// always; both lists are searched; an unknown id still answers true.
TEST_F(ZAVP_PropContainerTest, DamageOrdersApplyOnceUnlessTheyAreZeroOrThree)
{
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 0}, {"b", "barrel", 200, 200, 0}}));
  ASSERT_TRUE(Create());
  std::vector<std::string> locStates;
  static std::vector<std::string>* ourSeen;
  ourSeen = &locStates;
  ZAVP_PropServices::ourSetState = [](SY3D_Rep&, const char* aName, float, bool) { ourSeen->push_back(aName); };
  struct
  {
    const char* myProp;
    int myState;
    int myApplied;  // calls to the visual after this order
  } locRows[] = {
    {"a", 1, 1}, {"a", 1, 1},  // state 1 twice: once
    {"a", 2, 2}, {"a", 0, 3}, {"a", 0, 4},  // state 0 always
    {"b", 3, 5}, {"b", 3, 6},  // state 3 always
    {"zz", 1, 6},              // nobody has the id
  };
  for (const auto& r : locRows)
  {
    EXPECT_TRUE(myContainer->SetPropDamageState((int)KC_Adler32Hash(r.myProp), r.myState, false));
    EXPECT_EQ((int)locStates.size(), r.myApplied) << r.myProp << " " << r.myState;
  }
  EXPECT_EQ(locStates[0], "HUR1");
  EXPECT_EQ(locStates[5], "HUR3");
  EXPECT_EQ(Find("b")->GetDamageState(), 3);
  myContainer->DestroyAllProps();
  EXPECT_EQ(Find("a")->GetDamageState(), 3);
  EXPECT_EQ((int)locStates.size(), 8);
}

// The pick keeps the nearest hit among the destroyable props; a destroyed
// one and the fixed props are not picked.
TEST_F(ZAVP_PropContainerTest, PickingFindsTheNearestDestroyableProp)
{
  ASSERT_TRUE(Load({{"near", "barrel", 100, 120, 0},
                    {"far", "barrel", 100, 160, 0},
                    {"fixed", "crate", 100, 110, 0}}));
  ASSERT_TRUE(Create());
  const KC_Vector3f locOrigin(100.0f, 3.0f, 0.0f), locDirection(0.0f, 0.0f, 1.0f);
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  const ZAVP_Prop* p = myContainer->PickDestroyableProp(locOrigin, locDirection, &locHit);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, Find("near"));
  EXPECT_NEAR(locHit.z, 118.0f, 1e-3f);
  myContainer->SetPropDamageState((int)KC_Adler32Hash("near"), 3, false);
  EXPECT_EQ(myContainer->PickDestroyableProp(locOrigin, locDirection, nullptr), Find("far"));
  // Away from every prop.
  EXPECT_EQ(myContainer->PickDestroyableProp(locOrigin, KC_Vector3f(1.0f, 0.0f, 0.0f), &locHit), nullptr);
}

// A pending deformation waits for its finished flag; below -15 it moves the
// props whose visual reaches its circle, at -15 it is only released.
TEST_F(ZAVP_PropContainerTest, FinishedDeformationsMoveThePropsInReach)
{
  // Map cells (30, 30) to (40, 40): centre (105, 0, 105), radius 15.
  ASSERT_TRUE(Load({{"in", "crate", 110, 105, 0}, {"edge", "barrel", 123.9f, 105, 0}, {"out", "crate", 124.1f, 105, 0}}));
  ASSERT_TRUE(Create());
  static std::vector<KC_Vector3f>* ourAsked;
  std::vector<KC_Vector3f> locAsked;
  ourAsked = &locAsked;
  ZAVP_PropServices::ourGetDeformationDepth = [](const SYCO_WreckMap*, const KC_Vector3f& aPosition, float,
                                                 const ZAVO_CollisionObject_Instance*, float& anOut) {
    ourAsked->push_back(aPosition);
    anOut = 1.0f;
    return true;
  };
  uint8_t locMask[100] = {0};
  uint8_t locBlocks[SYCO_WreckMap::NUM_BLOCKS] = {0};
  struct
  {
    int myOffset;
    bool myFinished;
    int myMoved;
    int myPending;
  } locRows[] = {
    {-16, false, 0, 1},  // not finished: stays
    {-15, true, 0, 0},   // finished, not deep enough: released
    {-16, true, 2, 0},   // "in" and "edge" (radius 15 + 4 reaches 124)
  };
  for (const auto& r : locRows)
  {
    locAsked.clear();
    SYCO_WreckMap* m = SYCO_WreckMap::CreateForMask(30, 30, 10, 10, locMask, locBlocks);
    ASSERT_NE(m, nullptr);
    m->myMaxNegativeOffsetAfterDeform = r.myOffset;
    m->myFlags = r.myFinished ? SYCO_WreckMap::FLAG_DEFORMATION_FINISHED : 0;
    myContainer->AddDeformationMap(m);
    EXPECT_EQ(m->GetRefCount(), 2);
    myContainer->Update();
    EXPECT_EQ(myContainer->GetNumPendingDeformations(), r.myPending) << r.myOffset << r.myFinished;
    EXPECT_EQ((int)locAsked.size(), r.myMoved) << r.myOffset << r.myFinished;
    if (r.myPending)
    {
      // Finished later: applied then.
      m->myFlags = SYCO_WreckMap::FLAG_DEFORMATION_FINISHED;
      myContainer->Update();
      EXPECT_EQ(myContainer->GetNumPendingDeformations(), 0);
      EXPECT_EQ((int)locAsked.size(), 2);
    }
    EXPECT_EQ(m->GetRefCount(), 1);
    m->Release();
  }
  EXPECT_FLOAT_EQ(Find("in")->GetPosition()->y, 1.0f);
  EXPECT_FLOAT_EQ(Find("out")->GetPosition()->y, 2.0f);
}

namespace
{
  const char* const locHullName = "props/testhull.zek";

  // A dynamic box of half sizes (1, 1, 1) on the model's bone.
  ZA3D_PhysicsData locHull()
  {
    ZA3D_PhysicsData d;
    ZA3D_PhysicsRigidBody b;
    b.myName = "quad";  // the bone of the test model
    b.myFlags = ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG;
    b.myMass = 10.0f;
    b.myInteractionLayer = 2;
    ZA3D_PhysicsElement e;
    e.myType = 0;
    e.myFlags = ZA3D_PHYSELEM_PHYSICS;
    e.myExtents = KC_Vector3f(1.0f, 1.0f, 1.0f);
    b.myElements.Add(e);
    d.myRigidBodies.Add(b);
    return d;
  }

  std::string ourModelPath;

  // A visual with a model of its own, placed at the prop.
  SY3D_Rep* locModelVisual(const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&, const Zek*)
  {
    SY3D_Rep* r = new SY3D_Rep();
    r->myMainObject = KR_MainObject::Create(ourModelPath.c_str());
    if (!r->myMainObject)
      return r;
    r->myMainObject->myMatrix(3, 0) = aPosition.x;
    r->myMainObject->myMatrix(3, 1) = aPosition.y;
    r->myMainObject->myMatrix(3, 2) = aPosition.z;
    ++KR_Render::ourFrameCount;
    r->myMainObject->Update(0);
    return r;
  }

  class PhysicalPropType : public ZAVO_PropType
  {
  public:
    explicit PhysicalPropType(const char* aPhysModel) : ZAVO_PropType(KC_Adler32Hash("box"))
    {
      myPhysModel = aPhysModel;
      myHalfExtents = KC_Vector3f(1.0f, 1.0f, 1.0f);
    }
  };

  class ZAVP_PropVanishTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldElapsed = KI_Time::ourElapsedTime;
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      ourModelPath = myDir.File("rigid2.krb");
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      ZavRunCommand("python3 '" + std::string(locSource ? locSource : "tests") +
                      "/framework/krender/model/krb_writer.py' '" + ourModelPath + "' rigid2",
                    &locStatus);
      ASSERT_EQ(locStatus, 0);
      KI_Time::ourElapsedTime = 0.05f;
      SYP_Physics::RegisterConsoleCommands();
      SYP_Physics::ourThreadedThisFrame = 0;
      KP_EngineWorld::Install();
      myPhysics.reset(new SYP_Physics());
      ASSERT_TRUE(myPhysics->Init(nullptr));
      SYP_PhysRep::AddCacheEntry(locHullName, locHull());
      ZAVP_PropServices::ourCreateVisual = &locModelVisual;
      // The test model carries no physics block of its own.
      ZAVP_PropServices::ourForcePhysics = true;
      myContainer.reset(ZAVP_PropContainer::Create(nullptr, nullptr, nullptr, nullptr));
      ASSERT_NE(myContainer, nullptr);
    }
    void TearDown() override
    {
      myContainer.reset();
      myPhysics.reset();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      SYP_Physics::ourThreadedThisFrame = SYP_Physics::ourThreadedUpdate;
      KR_Render::Destroy();
      KI_Time::ourElapsedTime = myOldElapsed;
      ZAVP_PropServices::Reset();
    }
    ZAVP_Prop* Add(ZAVO_PropType& aType, float anX, int anId, bool aDestroyableFlag = false)
    {
      if (!myContainer->AddProp(&aType, nullptr, KC_Vector3f(anX, 10.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), anId,
                                "box", aDestroyableFlag, KC_Vector3f(0.0f, 0.0f, 0.0f), 0))
        return nullptr;
      return aDestroyableFlag ? myContainer->GetDestroyableProp(myContainer->GetNumDestroyableProps() - 1)
                              : myContainer->GetFixedProp(myContainer->GetNumFixedProps() - 1);
    }

    ZavTempDir myDir;
    float myOldElapsed = 0.0f;
    std::unique_ptr<SYP_Physics> myPhysics;
    std::unique_ptr<ZAVP_PropContainer> myContainer;
  };
}

// Only shown fixed props whose one-part physics overlaps the sphere vanish:
// not those outside it, without physics, hidden or destroyable.
TEST_F(ZAVP_PropVanishTest, FixedPropsWithPhysicsInTheSphereVanish)
{
  PhysicalPropType locPhysical(locHullName);
  PhysicalPropType locPlain("");
  ZAVP_Prop* locIn = Add(locPhysical, 100.0f, 1);
  ZAVP_Prop* locOut = Add(locPhysical, 120.0f, 2);
  ZAVP_Prop* locNoPhysics = Add(locPlain, 101.0f, 3);
  ZAVP_Prop* locHidden = Add(locPhysical, 99.0f, 4);
  ZAVP_Prop* locDestroyable = Add(locPhysical, 100.5f, 5, true);
  for (ZAVP_Prop* p : {locIn, locOut, locNoPhysics, locHidden, locDestroyable})
    ASSERT_NE(p, nullptr);
  ASSERT_NE(locIn->GetPhysRep(), nullptr);
  ASSERT_EQ(locIn->GetPhysRep()->GetNumParts(), 1);
  ASSERT_EQ(locNoPhysics->GetPhysRep(), nullptr);
  locHidden->GetVisual()->Hide();
  myContainer->VanishPropsInSphere(KC_Vector3f(100.0f, 10.0f, 100.0f), 5.0f);
  EXPECT_EQ(locIn->GetVisual(), nullptr);
  EXPECT_EQ(locIn->GetPhysRep(), nullptr);
  EXPECT_NE(locOut->GetVisual(), nullptr);
  EXPECT_NE(locNoPhysics->GetVisual(), nullptr);
  EXPECT_NE(locHidden->GetVisual(), nullptr);
  EXPECT_NE(locDestroyable->GetVisual(), nullptr);
}

TEST_F(ZAVP_PropContainerTest, ABlastWithinAPropsFallOverRadiusTopplesItAwayOnce)
{
  // Posts fall within 10 of a blast; crates have no fall-over radius.
  ASSERT_TRUE(Load({{"west", "post", 100, 100, 0},
                    {"east", "post", 114.9f, 100, 0},
                    {"beyond", "post", 115.1f, 100, 0},
                    {"crate", "crate", 106, 100, 0}}));
  ASSERT_TRUE(Create());
  static std::vector<std::string>* ourStates;
  std::vector<std::string> locStates;
  ourStates = &locStates;
  ZAVP_PropServices::ourSetState = [](SY3D_Rep&, const char* aName, float, bool) { ourStates->push_back(aName); };
  const KC_Vector3f locBlast(105.0f, 3.0f, 100.0f);
  EXPECT_EQ(myContainer->FallOverNear(locBlast), 2);
  EXPECT_TRUE(Find("west")->HasFallen());
  EXPECT_TRUE(Find("east")->HasFallen());
  EXPECT_FALSE(Find("beyond")->HasFallen());
  EXPECT_FALSE(Find("crate")->HasFallen());
  // Away from the blast: the west post towards -x ("DIR6"), the east one
  // towards +x ("DIR3"), in list order.
  ASSERT_EQ(locStates.size(), 2u);
  EXPECT_EQ(locStates[0], "DIR6");
  EXPECT_EQ(locStates[1], "DIR3");
  // Once only.
  EXPECT_EQ(myContainer->FallOverNear(locBlast), 0);
  EXPECT_EQ(locStates.size(), 2u);
}

TEST_F(ZAVP_PropContainerTest, TheStaticShadowRefreshCountRunsDownOneAFrame)
{
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 0}}));
  ASSERT_TRUE(Create());
  ZAVP_PropServices::ourStaticShadowRefreshFrames = ZAVP_Prop::SHADOW_REFRESH_FRAMES;
  for (int i = ZAVP_Prop::SHADOW_REFRESH_FRAMES - 1; i >= 0; --i)
  {
    myContainer->Update();
    EXPECT_EQ(ZAVP_PropServices::ourStaticShadowRefreshFrames, i);
  }
  myContainer->Update();
  EXPECT_EQ(ZAVP_PropServices::ourStaticShadowRefreshFrames, 0);
  // The visuals here carry no shadow: nothing to refresh.
  ZAVP_PropServices::ourStaticShadowRefreshFrames = 1;
  EXPECT_EQ(myContainer->RefreshStaticShadows(), 0);
  EXPECT_EQ(ZAVP_PropServices::ourStaticShadowRefreshFrames, 0);
}

TEST_F(ZAVP_PropContainerTest, AVisualIsFoundByItsIdAmongTheFixedPropsFirst)
{
  // Two props of one name: the fixed one wins over the destroyable one.
  ASSERT_TRUE(Load({{"twin", "barrel", 100, 100, 0}, {"twin", "crate", 200, 100, 0}, {"solo", "barrel", 300, 100, 0}}));
  ASSERT_TRUE(Create());
  const int locTwin = (int)KC_Adler32Hash("twin");
  SY3D_Rep* v = myContainer->FindVisualById(locTwin);
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->myPosition.x, 200.0f);
  SY3D_Rep* s = myContainer->FindVisualById((int)KC_Adler32Hash("solo"));
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->myPosition.x, 300.0f);
  EXPECT_EQ(myContainer->FindVisualById((int)KC_Adler32Hash("nobody")), nullptr);
}

// A running world reloads its props and buildings from the single-player
// data as it is now: the map's props come back, the old single-player ones
// are gone (also from the game-object container), the new ones are made.
// Data that does not load changes nothing.
TEST_F(ZAVP_PropContainerTest, AReloadRemakesThePropsFromTheSinglePlayerDataAsItIsNow)
{
  ASSERT_TRUE(Load({{"a", "crate", 100, 100, 0}}, {{"s", "crate", 300, 300, 0}}));
  ZAVP_FenceContainer locFences;
  myContainer.reset(ZAVP_PropContainer::Create(&myObjects, &locFences, myMission.get(), myTypes.get()));
  ASSERT_NE(myContainer, nullptr);
  ASSERT_EQ(myContainer->GetNumFixedProps(), 2);
  ASSERT_TRUE(IsRegistered(Find("s")));
  SYP_BuildingRelation locRelations;
  SYP_BuildingContainer locBuildings(&locRelations, &myObjects, nullptr);

  // The single-player data now holds a barrel instead of the crate.
  ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "singleplayer",
                                     "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                                     "\tmySinglePlayerInstanceData\n\t{\n" +
                                       locInstances({{"s2", "barrel", 400, 400, 0}}) + "\t}\n}\n")
                  .empty());
  EXPECT_TRUE(ZAVP_WorldReload::ReloadPropsAndBuildings(*myMission, *myContainer, &locFences, locBuildings,
                                                        locRelations));
  ASSERT_EQ(myContainer->GetNumFixedProps(), 1);
  EXPECT_EQ(myContainer->GetFixedProp(0)->GetPropId(), (int)KC_Adler32Hash("a"));
  ASSERT_EQ(myContainer->GetNumDestroyableProps(), 1);
  EXPECT_EQ(myContainer->GetDestroyableProp(0)->GetPropId(), (int)KC_Adler32Hash("s2"));
  EXPECT_EQ(Find("s"), nullptr);
  ZAVP_GameObjectContainer::ObjectList locLeft{16, 16};
  myObjects.GetObjectsInRadius(KC_Vector3f(300.0f, 2.0f, 300.0f), 1.0f, locLeft);
  EXPECT_EQ(locLeft.Count(), 0) << "the old prop is out of the game-object container";
  EXPECT_TRUE(IsRegistered(Find("s2")));
  EXPECT_EQ(locBuildings.GetNumBuildings(), 0);

  // Broken single-player data: false, logged, and the props stay as they are.
  sycotest::WriteFile(myDir.File("singleplayer.zek"), "not a document");
  ZavDebugCapture locLog;
  EXPECT_FALSE(ZAVP_WorldReload::ReloadPropsAndBuildings(*myMission, *myContainer, &locFences, locBuildings,
                                                         locRelations));
  EXPECT_GE(locLog.CountErrors("single-player data"), 1);
  EXPECT_EQ(myContainer->GetNumFixedProps(), 1);
  EXPECT_EQ(myContainer->GetNumDestroyableProps(), 1);
  EXPECT_TRUE(IsRegistered(Find("s2")));
}

namespace
{
  struct Blast
  {
    KC_Vector3f myPosition;
    float myRadius;
  };
  std::vector<Blast> ourTreeBlasts;
  void locRecordTrees(const KC_Vector3f& aPosition, float aRadius)
  {
    ourTreeBlasts.push_back({aPosition, aRadius});
  }
  struct FenceBlasts : ZAVP_IPropFences
  {
    void AddProp(ZAVP_Prop*) override {}
    void ApplyGroundDeformation(const KC_Vector3f&, float, const SYCO_WreckMap*) override {}
    void Explosion(const KC_Vector3f& aPosition, float aRadius) override { myBlasts.push_back({aPosition, aRadius}); }
    std::vector<Blast> myBlasts;
  };
}

// The explosion record the player receives (position, radius, strength,
// forest destroy radius): the trees take the forest destroy radius, the
// fences the radius.
TEST(ZAVP_PropContainerExplosionTest, TheTreesTakeTheForestRadiusAndTheFencesTheRadius)
{
  FenceBlasts locFences;
  std::unique_ptr<ZAVP_PropContainer> c(ZAVP_PropContainer::Create(nullptr, &locFences, nullptr, nullptr));
  ASSERT_NE(c, nullptr);
  ourTreeBlasts.clear();
  ZAVP_PropContainer::ourExplodeTrees = &locRecordTrees;
  c->Explosion(KC_Vector3f(10.0f, 2.0f, 30.0f), 12.0f, 50.0f, 7.0f);
  c->Explosion(KC_Vector3f(1.0f, 0.0f, 1.0f), 4.0f);
  ZAVP_PropContainer::ourExplodeTrees = nullptr;
  ASSERT_EQ(ourTreeBlasts.size(), 2u);
  EXPECT_FLOAT_EQ(ourTreeBlasts[0].myRadius, 7.0f);
  EXPECT_FLOAT_EQ(ourTreeBlasts[0].myPosition.z, 30.0f);
  EXPECT_FLOAT_EQ(ourTreeBlasts[1].myRadius, 4.0f);
  ASSERT_EQ(locFences.myBlasts.size(), 2u);
  EXPECT_FLOAT_EQ(locFences.myBlasts[0].myRadius, 12.0f);
  EXPECT_FLOAT_EQ(locFences.myBlasts[0].myPosition.x, 10.0f);
  EXPECT_FLOAT_EQ(locFences.myBlasts[1].myRadius, 4.0f);
}
