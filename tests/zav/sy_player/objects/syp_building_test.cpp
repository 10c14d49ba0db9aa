// The client's buildings: the destruction states and their health bands, the
// start state of a mission building, the one-time destruction, the reported
// states, the residents and their squads, the residents' alpha, the hover
// timing, the container's grid at the map's border and the building services
// the container gives the units and the building relations.
#include "syp_building.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syco_wreckmap.h"
#include "zavo_getyobject.h"
#include "kc_imagefactory.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_testrender.h"
#include "zav_testutil.h"
#include "map.h"
#include "zek.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_envfixture.h"
#include "za3d_verletintegrator.h"
#include "sy3d_rep.h"
#include "syp_buildingcontainer.h"
#include "syp_buildingrelation.h"
#include "syp_effecttype.h"
#include "syp_hitservices.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "sy3d_mapfixture.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syp_unit.h"
#include "zavp_root.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"
#include "zavp_clientunitfixture.h"
#include "zavp_deatheffect.h"

#include "zavp_propcontainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
  // A building type of the given maximum health, without data files.
  class TestBuildingType : public ZAVO_BuildingType
  {
  public:
    explicit TestBuildingType(int aHealth, uint32_t aSound = 0) : ZAVO_BuildingType(1234)
    {
      myHealth = aHealth;
      myDestructionSound = aSound;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  // Gives a unit's visual representation a model the test owns.
  struct VisualRepAccess : SYP_VisualRep
  {
    static void SetModel(SYP_VisualRep& aRep, SY3D_Rep* aModel) { aRep.*(&VisualRepAccess::myModel) = aModel; }
  };

  struct Counts
  {
    int myDeathEffects = 0;
    std::vector<SY3D_CreateInstanceData> myRequests;
    std::vector<SYP_PredefinedSquad*> myVoices;
    std::vector<uint32_t> mySounds;
  };
  Counts* ourCounts = nullptr;

  class SYP_BuildingTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      ourCounts = &myCounts;
      SYP_BuildingServices::ourCreateDeathEffect = [](const SYP_Building&, const SY3D_CreateInstanceData& aRequest) {
        ++ourCounts->myDeathEffects;
        ourCounts->myRequests.push_back(aRequest);
      };
      SYP_BuildingServices::ourPlaySound = [](uint32_t anId, const KC_Vector3f&) { ourCounts->mySounds.push_back(anId); };
      SYP_BuildingServices::ourPlayDamageVoice = [](SYP_PredefinedSquad& aSquad, const KC_Vector3f&) {
        ourCounts->myVoices.push_back(&aSquad);
      };
      SYP_BuildingServices::ourLocalTeam = ZAVP_ClientUnitFixture::LOCAL_TEAM;
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      myContainer.reset();
      SYP_BuildingServices::Reset();
      ourCounts = nullptr;
    }

    SYP_Building* Make(int anId, float aFraction = 1.0f, float anX = 100.0f, float aZ = 100.0f)
    {
      SYP_BuildingContainer::CreationRecord r{&myType, anId, "house", KC_Vector3f(anX, 0.0f, aZ),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), aFraction};
      if (!myContainer->CreateBuilding2(r))
        return nullptr;
      return myContainer->FindBuilding(anId);
    }
    // A resident of squad aSquad with a model of its own.
    SYP_Unit* Resident(int anId, int aSquad, SYCO_PlayerInfo* anOwner = nullptr,
                       int aTeam = ZAVP_ClientUnitFixture::LOCAL_TEAM)
    {
      SYP_Unit* u = f.Make(anId, "rifleman", 120.0f + anId, 100.0f, aSquad, anOwner, aTeam);
      if (!u)
        return nullptr;
      myModels.emplace_back(new SY3D_Rep());
      myModels.back()->myMainObject = new KR_MainObject();
      VisualRepAccess::SetModel(*u->GetVisualRep(), myModels.back().get());
      return u;
    }

    // The residents' models outlive the units that point at them.
    std::vector<std::unique_ptr<SY3D_Rep>> myModels;
    ZAVP_ClientUnitFixture f;
    TestBuildingType myType{100, 4711};
    std::unique_ptr<SYP_BuildingContainer> myContainer{
      new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr)};
    Counts myCounts;
  };
}

TEST_F(SYP_BuildingTest, DestructionStatesHoldTheHealthInTheirQuarter)
{
  struct Row
  {
    int myHealth;
    int myState;
    int myExpected;
  } locRows[] = {
    {90, 1, 75},  // HUR1 caps at three quarters
    {90, 2, 50},  // HUR2 caps at a half
    {10, 1, 50},  // HUR1 raises to a half
    {10, 2, 25},  // HUR2 raises to a quarter
    {30, 2, 30},  // inside the HUR2 band: unchanged
    {60, 1, 60},  // inside the HUR1 band: unchanged
    {40, 0, 75},  // STND raises to three quarters
    {95, 0, 95},  // STND never lowers
    {80, 3, 0},   // HUR3 empties
  };
  int locId = 1;
  for (const Row& r : locRows)
  {
    SYP_Building* b = Make(locId++);
    ASSERT_NE(b, nullptr);
    b->SetHealth(r.myHealth);
    EXPECT_TRUE(b->ChangeBuildingVisualRep(r.myState, SYP_Building::KIND_QUIET));
    EXPECT_EQ(b->GetHealth(), r.myExpected) << r.myHealth << " to state " << r.myState;
    EXPECT_EQ(b->IsDestroyed(), r.myState == 3);
  }
}

TEST_F(SYP_BuildingTest, HealthFractionChoosesTheStartState)
{
  struct Row
  {
    float myFraction;
    int myHealth;
    bool myDestroyed;
  } locRows[] = {
    {0.7f, 100, false},  // intact
    {0.5f, 75, false},   // HUR1
    {0.2f, 50, false},   // HUR2
    {0.0f, 0, true},     // HUR3: the wreck, but no effect and no sound
  };
  int locId = 10;
  for (const Row& r : locRows)
  {
    SYP_Building* b = Make(locId++, r.myFraction);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetHealth(), r.myHealth) << r.myFraction;
    EXPECT_EQ(b->IsDestroyed(), r.myDestroyed) << r.myFraction;
    EXPECT_EQ(b->IsExcluded(), r.myDestroyed) << r.myFraction;
  }
  EXPECT_EQ(myCounts.myDeathEffects, 0);
  EXPECT_TRUE(myCounts.mySounds.empty());
  myContainer->Update();
  EXPECT_EQ(myContainer->GetDestroyedCount(), 1);
}

TEST_F(SYP_BuildingTest, DestructionHappensOnceAndEmptiesTheResidents)
{
  SYP_Building* b = Make(1);
  ASSERT_NE(b, nullptr);
  SYP_Unit* u = Resident(5, 2);
  ASSERT_NE(u, nullptr);
  const int locIds[] = {5};
  b->AddResidents(locIds, 1);
  ASSERT_TRUE(b->IsOccupied());
  SY3D_Rep locModel;
  b->SetModel(&locModel);

  EXPECT_TRUE(b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN));
  EXPECT_TRUE(b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN));
  EXPECT_EQ(myCounts.myDeathEffects, 1);
  // The type has a destruction sound but no death effect to pick a sound
  // from: the building falls silently.
  EXPECT_TRUE(myCounts.mySounds.empty());
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(b->GetNumResidents(), 0);
  EXPECT_FALSE(b->IsOccupied());
  EXPECT_EQ(b->GetOwnerInfo(), nullptr);
  EXPECT_FALSE(b->CanBeEnteredByLocalPlayer());
  // One exclusion: taking it away clears it.
  EXPECT_TRUE(b->IsExcluded());
  b->PushExclusion(false);
  EXPECT_FALSE(b->IsExcluded());
  // The unit keeps its building id: the match moves it out.
  EXPECT_EQ(u->GetBuildingId(), 1);
  b->SetModel(nullptr);
}

TEST_F(SYP_BuildingTest, ReportedStatesOutsideTheFourAreIgnored)
{
  SYP_Building* b = Make(7);
  ASSERT_NE(b, nullptr);
  b->SetHealth(90);
  ZavDebugCapture locLog;
  EXPECT_FALSE(myContainer->ReportState(77, 10, 1, 0));
  EXPECT_EQ(locLog.CountErrors("SYP_BuildingContainer::ReportState: Failed to find building 77"), 1);
  for (int locState : {-1, 4, 9})
  {
    EXPECT_FALSE(myContainer->ReportState(7, 10, locState, 1)) << locState;
    EXPECT_EQ(b->GetHealth(), 90) << locState;
    EXPECT_FALSE(b->IsDestroyed()) << locState;
  }
  EXPECT_EQ(locLog.CountErrors("outside 0-3"), 3);
  // A valid report: the state's band first, then the reported health.
  EXPECT_TRUE(myContainer->ReportState(7, 40, 1, 0));
  EXPECT_EQ(b->GetHealth(), 40);
}

TEST_F(SYP_BuildingTest, SquadStaysUntilItsLastUnitLeaves)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(Resident(1, 20), nullptr);
  ASSERT_NE(Resident(2, 20), nullptr);
  ASSERT_NE(Resident(4, 30, f.OtherInfo()), nullptr);
  const int locIds[] = {1, 2};
  b->AddResidents(locIds, 2);
  EXPECT_EQ(b->GetNumResidentSquads(), 1);
  EXPECT_EQ(b->GetOwnerInfo(), f.LocalInfo());
  EXPECT_EQ(b->GetTeam(), ZAVP_ClientUnitFixture::LOCAL_TEAM);
  EXPECT_TRUE(b->HasResidentOfLocalPlayer());

  b->RemoveResident(1);
  EXPECT_TRUE(b->HasResidentSquad(20));
  EXPECT_EQ(SYP_UnitContainer::LookupUnit(1)->GetBuildingId(), -1);
  EXPECT_TRUE(SYP_UnitContainer::LookupUnit(1)->TakeBuildingChanged());
  b->RemoveResident(2);
  EXPECT_FALSE(b->HasResidentSquad(20));
  EXPECT_FALSE(b->IsOccupied());
  EXPECT_EQ(b->GetOwnerInfo(), nullptr);
  EXPECT_EQ(b->GetTeam(), 0);

  // Forgetting keeps the unit's building id; the owner follows the last unit in.
  const int locMore[] = {2, 4};
  b->AddResidents(locMore, 2);
  EXPECT_EQ(b->GetOwnerInfo(), f.OtherInfo());
  KC_GrowingArray<uint16_t> locOwned(4, 4);
  b->GetResidentIdsOfOwner(f.LocalInfo(), locOwned);
  ASSERT_EQ(locOwned.Count(), 1);
  EXPECT_EQ(locOwned[0], 2);
  b->ForgetResident(4);
  EXPECT_EQ(SYP_UnitContainer::LookupUnit(4)->GetBuildingId(), 3);
  EXPECT_FALSE(b->HasResidentSquad(30));
  b->EvictAll();
  EXPECT_EQ(b->GetNumResidents(), 0);
  EXPECT_EQ(b->GetNumResidentSquads(), 0);
  EXPECT_EQ(SYP_UnitContainer::LookupUnit(2)->GetBuildingId(), -1);
}

TEST_F(SYP_BuildingTest, ResidentIdWithoutUnitIsSkippedAndLogged)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(Resident(1, 20), nullptr);
  ZavDebugCapture locLog;
  const int locIds[] = {1, 300};
  b->AddResidents(locIds, 2);
  EXPECT_EQ(locLog.CountErrors("resident 300 has no unit"), 1);
  ASSERT_EQ(b->GetNumResidents(), 1);
  EXPECT_EQ(b->GetResidents()[0], 1);
  // The owner comes from the last resident that exists.
  EXPECT_TRUE(b->IsOccupied());
  EXPECT_EQ(b->GetOwnerInfo(), f.LocalInfo());
}

TEST_F(SYP_BuildingTest, ResidentsAlphaFadesTwiceAsFast)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  SYP_Unit* u = Resident(1, 20);
  ASSERT_NE(u, nullptr);
  const int locIds[] = {1};
  b->AddResidents(locIds, 1);
  struct Row
  {
    int myValue;
    int myAlpha;
    uint32_t myColour;
  } locRows[] = {{200, 145, 0u}, {255, 255, 0xFFFFFFu}, {100, 0, 0u}, {128, 1, 0u}};
  for (const Row& r : locRows)
  {
    b->SetResidentsAlpha(r.myValue);
    const KR_MainObject* locObject = u->GetVisualRep()->GetModel()->myMainObject;
    EXPECT_EQ(int(locObject->myColor >> 24), r.myAlpha) << r.myValue;
    EXPECT_EQ(locObject->myColor & 0xFFFFFFu, r.myColour) << r.myValue;
  }
  // Leaving the building shows the unit whole again.
  u->GetVisualRep()->GetModel()->myFlags |= 0x10;
  b->RemoveResident(1);
  EXPECT_EQ(u->GetVisualRep()->GetModel()->GetAlpha(), 255);
  EXPECT_EQ(u->GetVisualRep()->GetModel()->myFlags & 0x10u, 0u);
}

TEST_F(SYP_BuildingTest, HoverMarkersShowAfterADelayAndLinger)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  // Frames of 1/32 s from t = 8: hovered until 8.5, then no longer.
  struct Row
  {
    float myTime;
    bool myHovered;
    bool myActive;
  } locRows[] = {
    {8.0f, true, false},       // the hover starts
    {8.09375f, true, false},   // 0.09 s: not yet
    {8.125f, true, false},     // 0.125 s: not yet
    {8.15625f, true, true},    // past 0.15 s: the markers show
    {8.5f, true, true},
    {8.6875f, false, true},    // 0.1875 s after the last hover: still shown
    {8.71875f, false, false},  // past 0.2 s: gone
    {8.75f, false, false},
  };
  for (const Row& r : locRows)
  {
    KI_Time::ourCurrentTime = r.myTime;
    if (r.myHovered)
      myContainer->SetHovered(b, r.myTime);
    EXPECT_EQ(b->IsHoverActive(), r.myActive) << r.myTime;
  }
  // A new hover waits for the delay again.
  KI_Time::ourCurrentTime = 9.0f;
  myContainer->SetHovered(b, 9.0f);
  EXPECT_FALSE(b->IsHoverActive());
  // Hovering another building clears this one.
  SYP_Building* c = Make(4);
  myContainer->SetHovered(c, 9.0f);
  EXPECT_EQ(b->GetHoverTime(), 0.0f);
  EXPECT_EQ(myContainer->GetHovered(), c);
}

TEST_F(SYP_BuildingTest, BuildingsOffTheMapTakeTheBorderCell)
{
  struct Row
  {
    float myX, myZ;
    int myColumn, myRow;
  } locRows[] = {
    {-400.0f, -400.0f, 0, 0},     // before the square's corner
    {2500.0f, 100.0f, 47, 8},     // past the far edge in x
    {100.0f, 1806.0f, 8, 47},     // on the far edge
    {-270.0f, 5000.0f, 0, 47},
  };
  int locId = 40;
  for (const Row& r : locRows)
  {
    SYP_Building* b = Make(locId++, 1.0f, r.myX, r.myZ);
    ASSERT_NE(b, nullptr) << r.myX << ", " << r.myZ;
    const ZAVP_GameObject::GridCell& locCell = b->myGridCells[SYP_BuildingContainer::GRID_SLOT];
    EXPECT_EQ(locCell.myColumn, r.myColumn) << r.myX;
    EXPECT_EQ(locCell.myRow, r.myRow) << r.myZ;
    EXPECT_EQ(myContainer->GetGrid().GetCell(r.myColumn, r.myRow).Find(b) >= 0, true);
  }
  // A radius query at the corner finds the building held there.
  KC_GrowingArray<SYP_Building*> locFound(4, 4);
  myContainer->GetBuildingsInRadius(-270.0f, -270.0f, 5.0f, locFound);
  ASSERT_EQ(locFound.Count(), 1);
  EXPECT_EQ(locFound[0]->GetBuildingId(), 40);
  myContainer->Clear();
  EXPECT_EQ(myContainer->GetNumBuildings(), 0);
}

TEST_F(SYP_BuildingTest, ContainerServesTheUnitsAndTheRelations)
{
  SYP_Building* b = Make(12);
  ASSERT_NE(b, nullptr);
  SYP_Unit* u = Resident(6, 50);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(SYP_UnitServices::ourGetBuilding(12), b);
  EXPECT_EQ(SYP_UnitServices::ourGetBuildingObject(12), static_cast<ZAVP_GameObject*>(b));
  EXPECT_EQ(SYP_UnitServices::ourGetBuilding(13), nullptr);

  // Entering through the relations makes the unit a resident, leaving undoes it.
  f.myBuildingRelations.CreateRelation(SYP_BuildingRelation::TYPE_INSIDE_BUILDING, u, b);
  EXPECT_EQ(b->GetNumResidents(), 1);
  EXPECT_EQ(u->GetBuilding(), b);
  f.myBuildingRelations.DestroyRelations(SYP_BuildingRelation::TYPE_INSIDE_BUILDING, u, b);
  EXPECT_EQ(b->GetNumResidents(), 0);
  EXPECT_EQ(u->GetBuildingId(), -1);

  myContainer.reset();
  EXPECT_EQ(SYP_UnitServices::ourGetBuilding, nullptr);
  EXPECT_EQ(SYP_BuildingRelation::ourHooks.myUnitsEntered, nullptr);
  EXPECT_EQ(SYP_BuildingContainer::ourBuildingContainer, nullptr);
}

TEST_F(SYP_BuildingTest, MissionAnglesUseTheMissionsPi)
{
  // 180 degrees of heading turn by 3.14, not by pi.
  const KC_Vector3f locAngles = SYP_BuildingContainer::AnglesFromDegrees(KC_Vector3f(180.0f, 90.0f, 0.0f));
  EXPECT_NEAR(locAngles.x, 3.14f, 1e-5f);
  EXPECT_NEAR(locAngles.y, 1.57f, 1e-5f);
  EXPECT_GT(std::fabs(locAngles.x - 3.14159265f), 1e-3f);
  // A quarter turn of heading takes +z to +x.
  const KC_Matrix33 r = SYP_Building::RotationFromAngles(KC_Vector3f(1.5707964f, 0.0f, 0.0f));
  EXPECT_NEAR(r.myZAxis.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.myZAxis.z, 0.0f, 1e-6f);
  EXPECT_NEAR(r.myXAxis.z, -1.0f, 1e-6f);
  EXPECT_NEAR(r.myYAxis.y, 1.0f, 1e-6f);
}

TEST_F(SYP_BuildingTest, ResidentsCallOutWhenHealthFallsBelowAQuarter)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  SYP_Unit* u = Resident(1, 20);
  ASSERT_NE(u, nullptr);
  f.mySquads->AddUnit(*u);
  SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquadOfUnit(1);
  ASSERT_NE(locSquad, nullptr);
  const int locIds[] = {1};
  b->AddResidents(locIds, 1);
  struct Row
  {
    int myHealth;
    size_t myVoices;
  } locRows[] = {
    {30, 0},  // still above the quarter (25)
    {25, 0},  // on the quarter: not below it
    {24, 1},  // crosses below it
    {10, 1},  // already below
    {60, 1},  // back above
    {0, 2},   // crosses again
  };
  for (const Row& r : locRows)
  {
    b->SetHealth(r.myHealth);
    EXPECT_EQ(myCounts.myVoices.size(), r.myVoices) << r.myHealth;
  }
  EXPECT_EQ(myCounts.myVoices.back(), locSquad);
  // Without residents nobody calls out.
  b->EvictAll();
  b->SetHealth(100);
  b->SetHealth(1);
  EXPECT_EQ(myCounts.myVoices.size(), 2u);
}

TEST_F(SYP_BuildingTest, EnteringAndVisibilityFollowTheResidents)
{
  SYP_Building* b = Make(3);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->CanBeEnteredByLocalPlayer());
  SYP_Unit* locFriend = Resident(2, 20, f.OtherInfo());
  SYP_Unit* locEnemy = Resident(4, 30, f.OtherInfo(), ZAVP_ClientUnitFixture::LOCAL_TEAM + 1);
  ASSERT_NE(locFriend, nullptr);
  ASSERT_NE(locEnemy, nullptr);
  // Held by another player of the local team: still open.
  const int locFriendIds[] = {2};
  b->AddResidents(locFriendIds, 1);
  EXPECT_TRUE(b->CanBeEnteredByLocalPlayer());
  b->EvictAll();
  // Held by the other team: closed.
  const int locIds[] = {4};
  b->AddResidents(locIds, 1);
  EXPECT_FALSE(b->CanBeEnteredByLocalPlayer());
  EXPECT_FALSE(b->HasResidentOfLocalPlayer());
  locEnemy->GetVisualRep()->Show(false, 0.0f);
  EXPECT_FALSE(b->HasVisibleResident());
  locEnemy->GetVisualRep()->Show(true, 1.0f);
  EXPECT_TRUE(b->HasVisibleResident());
}

TEST_F(SYP_BuildingTest, RaysPickTheNearestStandingBuilding)
{
  // Spheres of radius 6 along +x; the nearer one is destroyed later.
  myType.SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 6.0f, 1));
  SYP_Building* locNear = Make(1, 1.0f, 120.0f, 100.0f);
  SYP_Building* locFar = Make(2, 1.0f, 160.0f, 100.0f);
  ASSERT_NE(locNear, nullptr);
  ASSERT_NE(locFar, nullptr);
  const KC_Vector3f locOrigin(100.0f, 0.0f, 100.0f), locDirection(1.0f, 0.0f, 0.0f);
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(myContainer->PickBuilding(locOrigin, locDirection, &locHit), locNear);
  EXPECT_NEAR(locHit.x, 114.0f, 1e-3f);
  // A ray that misses both.
  EXPECT_EQ(myContainer->PickBuilding(locOrigin, KC_Vector3f(0.0f, 0.0f, 1.0f), nullptr), nullptr);
  // A destroyed building no longer takes the ray.
  locNear->ChangeBuildingVisualRep(3, SYP_Building::KIND_QUIET);
  EXPECT_EQ(myContainer->PickBuilding(locOrigin, locDirection, &locHit), locFar);
  EXPECT_NEAR(locHit.x, 154.0f, 1e-3f);
}

TEST_F(SYP_BuildingTest, FriendlyBuildingsInTheScreenRectangle)
{
  // The screen is the map seen from above: x to x, z to y.
  SYP_UnitContainer::Hooks locSaved = SYP_UnitContainer::ourHooks;
  SYP_UnitContainer::ourHooks.myProject = [](const KC_Vector3f& p, float, float& x, float& y, float& h) {
    x = p.x;
    y = p.z;
    h = 0.0f;
    return true;
  };
  struct Row
  {
    int myId;
    float myX, myZ;
    int myTeam;        // of the resident; 0: empty
    bool myVisible;
    bool myTaken;
  } locRows[] = {
    {1, 150.0f, 150.0f, 1, true, true},    // inside, friendly, seen
    {2, 200.0f, 200.0f, 1, true, true},    // on the corner: edges count
    {3, 201.0f, 150.0f, 1, true, false},   // just outside
    {4, 150.0f, 150.0f, 2, true, false},   // the other team's
    {5, 150.0f, 150.0f, 1, false, false},  // no visible resident
    {6, 150.0f, 150.0f, 0, false, false},  // empty
  };
  for (const Row& r : locRows)
  {
    SYP_Building* b = Make(r.myId, 1.0f, r.myX, r.myZ);
    ASSERT_NE(b, nullptr);
    if (r.myTeam == 0)
      continue;
    SYP_Unit* u = Resident(r.myId + 10, r.myId, r.myTeam == 1 ? f.LocalInfo() : f.OtherInfo(), r.myTeam);
    ASSERT_NE(u, nullptr);
    u->GetVisualRep()->Show(r.myVisible, 1.0f);
    const int locIds[] = {r.myId + 10};
    b->AddResidents(locIds, 1);
  }
  KC_GrowingArray<int> locIds(4, 4);
  locIds.Add(99);
  myContainer->GetFriendlyBuildingsInScreenRect(KC_Rect{100.0f, 100.0f, 200.0f, 200.0f}, locIds, f.LocalInfo());
  std::vector<int> locTaken(locIds.begin(), locIds.end());
  EXPECT_EQ(locTaken, std::vector<int>({1, 2}));
  // A destroyed building is no longer taken.
  myContainer->FindBuilding(1)->ChangeBuildingVisualRep(3, SYP_Building::KIND_QUIET);
  myContainer->GetFriendlyBuildingsInScreenRect(KC_Rect{100.0f, 100.0f, 200.0f, 200.0f}, locIds, f.LocalInfo());
  EXPECT_EQ(std::vector<int>(locIds.begin(), locIds.end()), std::vector<int>({2}));
  SYP_UnitContainer::ourHooks = locSaved;
}

namespace
{
  // Riflemen whose one weapon reaches from 0 to 50.
  ZAVP_ClientUnitFixture::Extras GunnerExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = "CLASS PP_BlastDamage\n{\n\tDECIMAL myBlastRadius 0\n}\n"
                  "SCRIPTCLASS ProjectileParasiteList\n{\n\tPP_BlastDamage\n}\n"
                  "CLASS ProjectileRecord\n{\n\tTEXT myModelFile\n}\n"
                  "CLASS AmmoType\n{\n\tDECIMAL myMinRange 0\n\tDECIMAL myMaxRange 0\n\tNUMBER myMagazineCapacity 1\n"
                  "\tDECIMAL myReloadTime 1\n\tProjectileParasiteList myParasites\n\tProjectileRecord myProjectile\n}\n"
                  "SCRIPTCLASS AmmoTypeList\n{\n\tAmmoType\n}\n"
                  "CLASS BallisticShooter\n{\n\tAmmoTypeList myAmmoTypes\n}\n"
                  "SCRIPTCLASS ShooterDefinitionList\n{\n\tBallisticShooter\n}\n"
                  "CLASS MultipleShooter\n{\n\tShooterDefinitionList myPrimaryShooter\n}\n";
    e.myParasiteNames = "\tMultipleShooter\n";
    e.myTypes = "\tUnitType gunner\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n"
                "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
                "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                "\t\t\t\t\tBallisticShooter rifle\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
                "\t\t\t\t\t\t\tAmmoType standard\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 50\n"
                "\t\t\t\t\t\t\t\tmyParasites\n\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tPP_BlastDamage small\n"
                "\t\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\t\tmyBlastRadius 2\n\t\t\t\t\t\t\t\t\t}\n"
                "\t\t\t\t\t\t\t\t}\n"
                "\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
    return e;
  }
}

TEST(SYP_BuildingFireTest, ResidentsFireAsFarAsTheirWeaponsReach)
{
  ZAVP_ClientUnitFixture f(GunnerExtras());
  ASSERT_TRUE(f.IsReady());
  TestBuildingType locType(100);
  SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
  SYP_BuildingContainer::CreationRecord r{&locType, 1, "house", KC_Vector3f(100.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(locContainer.CreateBuilding2(r));
  SYP_Building* b = locContainer.FindBuilding(1);
  // Nobody inside: nobody fires.
  EXPECT_FALSE(b->CanAnyResidentFireAt(KC_Vector3f(110.0f, 0.0f, 100.0f)));
  SYP_Unit* u = f.Make(1, "gunner", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->GetShooter(), nullptr);
  ASSERT_TRUE(u->GetShooter()->HasPrimaryShooter());
  EXPECT_FLOAT_EQ(u->GetShooter()->GetMaxRange(), 50.0f);
  const int locIds[] = {1};
  b->AddResidents(locIds, 1);
  struct Row
  {
    KC_Vector3f myTarget;
    bool myReached;
  } locRows[] = {
    {KC_Vector3f(140.0f, 0.0f, 100.0f), true},   // 40 away
    {KC_Vector3f(130.0f, 0.0f, 140.0f), true},   // 50 away (30, 40)
    {KC_Vector3f(130.0f, 0.0f, 141.0f), false},  // just past 50
    {KC_Vector3f(100.0f, 60.0f, 100.0f), false}, // 60 straight up
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(b->CanAnyResidentFireAt(locRow.myTarget), locRow.myReached) << locRow.myTarget.x << ", "
                                                                            << locRow.myTarget.z;
}

namespace
{
  class TextRecorder : public SYP_UnitDebugDrawer
  {
  public:
    void DrawMarker(const KC_Vector3f&, float, uint32_t) override {}
    void DrawCircle(const KC_Vector3f&, float, uint32_t) override {}
    void DrawText(const KC_Vector3f& aPosition, const char* aText, uint32_t aColour) override
    {
      myTexts.push_back({aPosition.x, aText, aColour});
    }
    struct Text
    {
      float myX;
      std::string myText;
      uint32_t myColour;
    };
    std::vector<Text> myTexts;
  };

  class NamedBuildingType : public TestBuildingType
  {
  public:
    NamedBuildingType(const char* aModel, float aHalfSize) : TestBuildingType(100)
    {
      myVisualModel = aModel;
      myHalfExtents = KC_Vector3f(aHalfSize, aHalfSize, aHalfSize);
    }
  };
}

TEST_F(SYP_BuildingTest, DebugNamesAndTheSmallestBuildingOnALine)
{
  NamedBuildingType locDummy("Props/Dummy/Box.KRB", 2.0f), locHouse("Houses/Barn.krb", 8.0f),
    locStore("Objects/Level_Dummy_Objects/Crate.krb", 4.0f), locUnnamed("", 1.0f);
  NamedBuildingType* locTypes[] = {&locHouse, &locDummy, &locStore, &locUnnamed};
  for (int i = 0; i < 4; ++i)
  {
    // The shape gives the type its half sizes.
    const float locRadius = locTypes[i]->GetHalfExtents().x;
    locTypes[i]->SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), locRadius, 1));
    SYP_BuildingContainer::CreationRecord r{locTypes[i], i + 1, "b", KC_Vector3f(100.0f + 30.0f * i, 0.0f, 100.0f),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
    ASSERT_TRUE(myContainer->CreateBuilding2(r)) << i;
  }
  TextRecorder locRecorder;
  SYP_UnitServices::ourDebugDrawer = &locRecorder;
  myContainer->DrawDebugNames();
  SYP_UnitServices::ourDebugDrawer = nullptr;
  ASSERT_EQ(locRecorder.myTexts.size(), 3u);
  EXPECT_EQ(locRecorder.myTexts[0].myText, "houses/barn.krb");
  EXPECT_EQ(locRecorder.myTexts[0].myColour, 0x7FFF00u);
  EXPECT_EQ(locRecorder.myTexts[1].myText, "props/dummy/box.krb");
  EXPECT_EQ(locRecorder.myTexts[1].myColour, 0xFFFFFFu);
  EXPECT_EQ(locRecorder.myTexts[2].myColour, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(locRecorder.myTexts[2].myX, 160.0f);

  // A line through the first three: the smallest of them (the dummy, 4 wide).
  const KC_Vector3f locFrom(90.0f, 0.0f, 100.0f), locTo(170.0f, 0.0f, 100.0f);
  SYP_Building* locSmallest = myContainer->GetSmallestBuildingOnLine(locFrom, locTo);
  ASSERT_NE(locSmallest, nullptr);
  EXPECT_EQ(locSmallest->GetBuildingId(), 2);
  // A line through the house alone.
  EXPECT_EQ(myContainer->GetSmallestBuildingOnLine(KC_Vector3f(100.0f, 0.0f, 80.0f), KC_Vector3f(100.0f, 0.0f, 120.0f)),
            myContainer->FindBuilding(1));
  EXPECT_EQ(myContainer->GetSmallestBuildingOnLine(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 10.0f)),
            nullptr);
}

TEST_F(SYP_BuildingTest, UpdateCountsTheDestroyedAndEmptiesTheRuined)
{
  SYP_Building* a = Make(1);
  SYP_Building* b = Make(2);
  SYP_Building* c = Make(3);
  ASSERT_TRUE(a && b && c);
  ASSERT_NE(Resident(5, 2), nullptr);
  const int locIds[] = {5};
  a->AddResidents(locIds, 1);
  c->AddResidents(locIds, 1);
  a->SetHealth(-1);  // below 0: its residents are forgotten
  b->SetHealth(0);   // destroyed but not below 0
  myContainer->Update();
  EXPECT_EQ(myContainer->GetDestroyedCount(), 2);
  EXPECT_EQ(a->GetNumResidents(), 0);
  EXPECT_FALSE(a->IsOccupied());
  EXPECT_EQ(a->GetOwnerInfo(), nullptr);
  EXPECT_EQ(c->GetNumResidents(), 1);
}

namespace
{
  // The infantry mesh of the door tests: the half-plane x >= 3 beside a door
  // at the origin.
  bool ourOnHalfPlane(const KC_Vector3f& p) { return p.x >= 3.0f; }
  bool ourNoMesh(const KC_Vector3f&) { return false; }
  // Passable: everything with z below 10.
  bool ourPassableBelowTen(const KC_Vector3f& p) { return p.z < 10.0f; }
}

TEST_F(SYP_BuildingTest, DoorsMoveToTheFirstMeshPointOnTheirRings)
{
  // Ring 2 never reaches x = 3; on ring 4 the steps of 0.5 rad reach it at
  // a = 1 (4 sin 1 = 3.37).
  SYP_BuildingServices::ourIsOnInfantryMesh = &ourOnHalfPlane;
  const KC_Vector3f p = SYP_Building::FindReachablePoint(KC_Vector3f(0.0f, 7.0f, 0.0f));
  EXPECT_NEAR(p.x, 4.0f * std::sin(1.0f), 1e-4f);
  EXPECT_NEAR(p.z, 4.0f * std::cos(1.0f), 1e-4f);
  EXPECT_FLOAT_EQ(p.y, 7.0f);
  // A door already on the mesh still moves out to the first ring.
  const KC_Vector3f q = SYP_Building::FindReachablePoint(KC_Vector3f(10.0f, 0.0f, 0.0f));
  EXPECT_NEAR(q.x, 10.0f, 1e-5f);
  EXPECT_NEAR(q.z, 2.0f, 1e-5f);
  // Without a mesh point near, the door itself, and it is not kept.
  SYP_BuildingServices::ourIsOnInfantryMesh = &ourNoMesh;
  const KC_Vector3f d = SYP_Building::FindReachablePoint(KC_Vector3f(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(d.x, 1.0f);
  EXPECT_FLOAT_EQ(d.z, 3.0f);
  SYP_Building* b = Make(1);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->AddAccessPoint(KC_Vector3f(1.0f, 2.0f, 3.0f)));
  EXPECT_EQ(b->GetAccessPoints().Count(), 0);
  // A type without a slot file has no doors to calculate.
  EXPECT_FALSE(b->CalcAccessPoints());
}

TEST_F(SYP_BuildingTest, NearestPassableDoorIsTheWayIn)
{
  SYP_BuildingServices::ourIsOnInfantryMesh = &ourOnHalfPlane;
  SYP_BuildingServices::ourIsPassable = &ourPassableBelowTen;
  SYP_Building* b = Make(1, 1.0f, 100.0f, 100.0f);
  ASSERT_NE(b, nullptr);
  ZavDebugCapture locLog;
  // No doors: the building's own position, with an error.
  const KC_Vector3f locNone = b->GetNearestAccessPoint(KC_Vector3f(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(locNone.x, 100.0f);
  EXPECT_EQ(locLog.CountErrors("no accessible door"), 1);
  // Doors on the mesh move 2 along +z: to (10, 2), (20, 2) and (10, 22).
  ASSERT_TRUE(b->AddAccessPoint(KC_Vector3f(10.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(b->AddAccessPoint(KC_Vector3f(20.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(b->AddAccessPoint(KC_Vector3f(10.0f, 0.0f, 20.0f)));
  ASSERT_EQ(b->GetAccessPoints().Count(), 3);
  // Near the third door, which is not passable: the first is nearer than the second.
  const KC_Vector3f locWay = b->GetNearestAccessPoint(KC_Vector3f(12.0f, 0.0f, 30.0f));
  EXPECT_NEAR(locWay.x, b->GetAccessPoints()[0].x, 1e-5f);
  EXPECT_NEAR(locWay.z, b->GetAccessPoints()[0].z, 1e-5f);
  const KC_Vector3f locFar = b->GetNearestAccessPoint(KC_Vector3f(30.0f, 0.0f, 0.0f));
  EXPECT_NEAR(locFar.x, b->GetAccessPoints()[1].x, 1e-5f);
}

namespace
{
  // A flat 513 x 513 game map in memory, the current one while it lives.
  class FlatGameMap : public SYCO_Map
  {
  public:
    FlatGameMap()
    {
      myHeightMapSize = SizeI{513, 513};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      const size_t locCount = 513 * 513;
      myHeightMap = new uint16_t[locCount];
      myInvisibleHeightMap = new uint16_t[locCount];
      for (size_t i = 0; i < locCount; ++i)
        myHeightMap[i] = myInvisibleHeightMap[i] = 0x2000;
      myGetYOffsetMap = new int8_t[locCount];
      memset(myGetYOffsetMap, 0, locCount);
      myRigidMapSize = SizeI{256, 256};
      myRigidMapShift = 1;
      myRigidMap = new uint8_t[256 * 256];
      memset(myRigidMap, 0, 256 * 256);
      myHierarchicalHeightMap.Init(myHeightMap, 513, 513, 1536.0f, 1536.0f);
      myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, 513, 513, 1536.0f, 1536.0f);
      ourInstance = this;
    }
  };

  // A type whose ground model is the deck, to find the deck's wreck by.
  class WreckedBuildingType : public TestBuildingType
  {
  public:
    WreckedBuildingType() : TestBuildingType(100) { myGetYModel = "deck"; }
  };
}

TEST_F(SYP_BuildingTest, AWreckOfTheGroundModelEntersTheMapWhenTheBuildingFallsInSightOrStartsFallen)
{
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", f.myDir.Path()));
  WreckedBuildingType locType;
  struct
  {
    const char* myCase;
    float myFraction;
    int myLaterState;
    int myLaterKind;
    int myActive;
  } locCases[] = {
    {"starts destroyed", 0.0f, -1, 0, 1},
    {"destroyed in sight", 1.0f, 3, SYP_Building::KIND_SEEN, 1},
    {"destroyed quietly", 1.0f, 3, SYP_Building::KIND_QUIET, 0},
    {"hurt only", 0.5f, 2, SYP_Building::KIND_SEEN, 0},
  };
  SYCO_WreckMap* locWreck = nullptr;
  for (const auto& c : locCases)
  {
    FlatGameMap locMap;
    if (!locWreck)
    {
      // The deck standing 4 above the ground at (300, 300) leaves a wreck there.
      std::unique_ptr<ZAVO_GetYObject> locDeck(ZAVO_GetYObject::Create(
        f.myDir.File("deck.lwo").c_str(), KC_Vector3f(300.0f, 20.0f, 300.0f), KC_Vector3f(0.0f, 0.0f, 0.0f)));
      ASSERT_TRUE(locDeck);
      locWreck = SYCO_WreckMap::GetObjectWreck(locDeck.get(), "deck", KC_Vector3f(300.0f, 0.0f, 300.0f));
      ASSERT_NE(locWreck, nullptr);
      ASSERT_FALSE(locWreck->IsFlat());
    }
    {
      // The props (and through them the fences) get the wreck as a pending
      // ground deformation whenever the map gets it.
      std::unique_ptr<ZAVP_PropContainer> locProps(ZAVP_PropContainer::Create(nullptr, nullptr, nullptr, nullptr));
      ASSERT_TRUE(locProps);
      SYP_BuildingContainer::ourPropContainer = locProps.get();
      SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
      SYP_BuildingContainer::CreationRecord r{&locType, 7, "mill", KC_Vector3f(300.0f, 0.0f, 300.0f),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), c.myFraction};
      ASSERT_TRUE(locContainer.CreateBuilding2(r)) << c.myCase;
      SYP_Building* b = locContainer.FindBuilding(7);
      EXPECT_EQ(b->GetWreckMap(), locWreck) << c.myCase;
      if (c.myLaterState >= 0)
        b->ChangeBuildingVisualRep(c.myLaterState, c.myLaterKind);
      EXPECT_EQ(locMap.GetNumActiveWreckMaps(), c.myActive) << c.myCase;
      // Destroyed once more: the building is no longer intact, no second wreck.
      if (c.myFraction == 0.0f)
      {
        b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN);
        EXPECT_EQ(locMap.GetNumActiveWreckMaps(), 1);
      }
      EXPECT_EQ(locProps->GetNumPendingDeformations(), c.myActive) << c.myCase;
      EXPECT_EQ(locWreck->GetRefCount(), 2 + 2 * c.myActive) << c.myCase;
      SYP_BuildingContainer::ourPropContainer = nullptr;
    }
    // The building gave its reference back; the map keeps its own.
    EXPECT_EQ(locWreck->GetRefCount(), 1 + c.myActive) << c.myCase;
  }
  ASSERT_NE(locWreck, nullptr);
  EXPECT_EQ(locWreck->GetRefCount(), 1);
  // A building away from the wreck's place finds none.
  {
    FlatGameMap locMap;
    SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
    SYP_BuildingContainer::CreationRecord r{&locType, 8, "barn", KC_Vector3f(600.0f, 0.0f, 600.0f),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    ASSERT_TRUE(locContainer.CreateBuilding2(r));
    EXPECT_EQ(locContainer.FindBuilding(8)->GetWreckMap(), nullptr);
    EXPECT_EQ(locMap.GetNumActiveWreckMaps(), 0);
  }
  locWreck->Release();
}

namespace
{
  // The type's number of squad places, which only its data sets.
  struct MaxSquadsTag
  {
    typedef int ZAVO_BuildingType::*type;
    friend type locMaxSquads(MaxSquadsTag);
  };
  template <typename Tag, typename Tag::type M>
  struct MemberPoke
  {
    friend typename Tag::type locMaxSquads(Tag) { return M; }
  };
  template struct MemberPoke<MaxSquadsTag, &ZAVO_BuildingType::myMaxNumSquads>;

  // The HUD's icon drawer: x = 10 x, y = y, depth 5 at scale 0.5, icons of
  // size 2 and width 20, so that places lie 20 x 0.5 x 1.2 = 12 apart.
  struct RecordingMarkers : SYP_BuildingMarkerDrawer
  {
    bool IsHidden() const override { return myHiddenFlag; }
    float GetIconSize() const override { return 2.0f; }
    bool Project(const KC_Vector3f& p, float& x, float& y, float& d) const override
    {
      x = 10.0f * p.x;
      y = p.y;
      d = 5.0f;
      return true;
    }
    float GetScale(float aDepth) const override { return aDepth == 5.0f ? 0.5f : 0.0f; }
    float GetIconWidth() const override { return 20.0f; }
    void DrawEmptySlot(float x, float y) override
    {
      mySlots.push_back(x);
      myY = y;
    }
    void DrawHealthBar(const KC_Vector3f&, float aFraction, bool anOwnFlag, int aTeam) override
    {
      ++myBars;
      myFraction = aFraction;
      myOwnFlag = anOwnFlag;
      myTeam = aTeam;
    }
    void Clear()
    {
      mySlots.clear();
      myBars = 0;
    }
    bool myHiddenFlag = false;
    std::vector<float> mySlots;
    float myY = 0.0f;
    int myBars = 0;
    float myFraction = 0.0f;
    bool myOwnFlag = false;
    int myTeam = -1;
  };
}

TEST_F(SYP_BuildingTest, TheHoveredBuildingMarksItsFreeSquadPlacesAndShowsItsHealth)
{
  myType.*locMaxSquads(MaxSquadsTag{}) = 3;
  RecordingMarkers locMarkers;
  SYP_BuildingServices::ourMarkerDrawer = &locMarkers;
  SYP_Building* b = Make(1);
  ASSERT_NE(b, nullptr);
  b->SetHealth(60);
  // Hovered from 100; the markers show from 100.15.
  auto Frame = [&](float aNow, bool aHoverFlag) {
    KI_Time::ourCurrentTime = aNow;
    if (aHoverFlag)
      myContainer->SetHovered(b, aNow);
    locMarkers.Clear();
    b->DrawSlotMarkers();
  };
  Frame(100.0f, true);
  EXPECT_TRUE(locMarkers.mySlots.empty());
  EXPECT_EQ(locMarkers.myBars, 0);
  // Empty: three places around the projected x 1000, 4 above (twice the icon).
  Frame(100.15f, true);
  EXPECT_EQ(locMarkers.mySlots, (std::vector<float>{988.0f, 1000.0f, 1012.0f}));
  EXPECT_FLOAT_EQ(locMarkers.myY, 4.0f);
  EXPECT_EQ(locMarkers.myBars, 1);
  EXPECT_FLOAT_EQ(locMarkers.myFraction, 0.6f);
  EXPECT_FALSE(locMarkers.myOwnFlag);
  EXPECT_EQ(locMarkers.myTeam, 0);

  // The local player's squad inside: its place is taken; the bar is the own colour.
  SYP_Unit* locOwn = Resident(2, 5);
  ASSERT_NE(locOwn, nullptr);
  const int locOwnIds[] = {2};
  b->AddResidents(locOwnIds, 1);
  Frame(100.2f, true);
  EXPECT_EQ(locMarkers.mySlots, (std::vector<float>{1000.0f, 1012.0f}));
  EXPECT_EQ(locMarkers.myBars, 1);
  EXPECT_TRUE(locMarkers.myOwnFlag);
  // Without the hover: no markers, but the own residents' bar; the squad's
  // mark centres on the one squad inside.
  Frame(101.0f, false);
  EXPECT_TRUE(locMarkers.mySlots.empty());
  EXPECT_EQ(locMarkers.myBars, 1);
  float x = 0.0f, y = 0.0f;
  ASSERT_TRUE(b->GetSlotMarkerPositionOfSquad(5, x, y));
  EXPECT_FLOAT_EQ(x, 1000.0f);
  EXPECT_FALSE(b->GetSlotMarkerPositionOfSquad(6, x, y));
  b->EvictAll();

  // An unseen enemy inside: every place looks free and the bar is nobody's.
  SYP_Unit* locEnemy = Resident(4, 30, f.OtherInfo(), ZAVP_ClientUnitFixture::LOCAL_TEAM + 1);
  ASSERT_NE(locEnemy, nullptr);
  locEnemy->GetVisualRep()->Show(false, 0.0f);
  const int locEnemyIds[] = {4};
  b->AddResidents(locEnemyIds, 1);
  Frame(102.0f, true);
  Frame(102.15f, true);
  EXPECT_EQ(locMarkers.mySlots, (std::vector<float>{988.0f, 1000.0f, 1012.0f}));
  EXPECT_EQ(locMarkers.myBars, 1);
  EXPECT_FALSE(locMarkers.myOwnFlag);
  EXPECT_EQ(locMarkers.myTeam, 0);
  // Seen, its place is taken and the bar has the enemy's team colour; no bar
  // without the hover.
  locEnemy->GetVisualRep()->Show(true, 1.0f);
  Frame(102.3f, true);
  EXPECT_EQ(locMarkers.mySlots, (std::vector<float>{1000.0f, 1012.0f}));
  EXPECT_EQ(locMarkers.myTeam, ZAVP_ClientUnitFixture::LOCAL_TEAM + 1);
  Frame(103.0f, false);
  EXPECT_EQ(locMarkers.myBars, 0);
  // The HUD hidden: nothing.
  locMarkers.myHiddenFlag = true;
  Frame(104.0f, true);
  Frame(104.2f, true);
  EXPECT_TRUE(locMarkers.mySlots.empty());
  EXPECT_EQ(locMarkers.myBars, 0);
}

TEST_F(SYP_BuildingTest, UnitLinesStopAtTheGroundAndAtStandingBuildings)
{
  EXPECT_EQ(SYP_UnitContainer::ourWorldLineTest, &SYP_BuildingContainer::TestWorldLine);
  NamedBuildingType locBarn("Houses/Barn.krb", 5.0f);
  locBarn.SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 5.0f, 1));
  SYP_BuildingContainer::CreationRecord r{&locBarn, 1, "barn", KC_Vector3f(100.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(myContainer->CreateBuilding2(r));
  SYP_Building* locBuilding = myContainer->FindBuilding(1);
  ASSERT_NE(locBuilding, nullptr);
  // Through the barn, and 3 beside its 5-unit sphere.
  const KC_Vector3f locFrom(80.0f, 2.0f, 100.0f), locTo(120.0f, 2.0f, 100.0f);
  const KC_Vector3f locBesideFrom(80.0f, 2.0f, 108.0f), locBesideTo(120.0f, 2.0f, 108.0f);
  EXPECT_TRUE(SYP_BuildingContainer::TestWorldLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));
  EXPECT_FALSE(
    SYP_BuildingContainer::TestWorldLine(locBesideFrom, locBesideTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));
  // The units' own query asks the world too.
  EXPECT_TRUE(f.myUnits->TestLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));
  // The object the query ignores, and a building kept out (a shooter's own).
  EXPECT_FALSE(SYP_BuildingContainer::TestWorldLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, locBuilding));
  locBuilding->PushExclusion(true);
  EXPECT_FALSE(SYP_BuildingContainer::TestWorldLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));
  locBuilding->PushExclusion(false);
  EXPECT_TRUE(SYP_BuildingContainer::TestWorldLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));
  // A ruin stops nothing.
  ASSERT_TRUE(myContainer->ReportState(1, 0, SYP_Building::STATE_DESTROYED, SYP_Building::KIND_QUIET));
  EXPECT_FALSE(SYP_BuildingContainer::TestWorldLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, nullptr));

  // The ground: a flat map 16 high stops a line that dips to 10, not one
  // that stays at 20.
  {
    Sy3dTestGameMap locMap(513, 0x2000);
    ASSERT_EQ(SYCO_Map::GetInstance(), &locMap);
    ASSERT_NEAR(locMap.GetY(300.0f, 300.0f), 16.0f, 1e-3f);
    EXPECT_FALSE(SYP_BuildingContainer::TestWorldLine(KC_Vector3f(300.0f, 20.0f, 300.0f),
                                                      KC_Vector3f(400.0f, 20.0f, 300.0f), 2, nullptr));
    EXPECT_TRUE(SYP_BuildingContainer::TestWorldLine(KC_Vector3f(300.0f, 20.0f, 300.0f),
                                                     KC_Vector3f(400.0f, 10.0f, 300.0f), 2, nullptr));
  }
  // Gone with the container.
  myContainer.reset();
  EXPECT_EQ(SYP_UnitContainer::ourWorldLineTest, nullptr);
}

namespace
{
  // A building type whose death effects name a ground model.
  const char* const locDeathTypes = "CLASS DeathInfo\n{\n\tTEXT myFileName\n\tTEXT myGetYFile\n}\n"
                                    "SCRIPTCLASS DeathInfoList\n{\n\tDeathInfo\n}\n"
                                    "SCRIPTCLASS SoundList\n{\n\tTEXT\n}\n"
                                    "CLASS DeathData\n{\n\tSoundList mySounds\n\tDeathInfoList myDeathEffects\n}\n";

  class RuinedBuildingType : public TestBuildingType
  {
  public:
    explicit RuinedBuildingType(const Zek* someDeathEffects) : TestBuildingType(100)
    {
      myDeathEffects = someDeathEffects;
    }
  };

  // A building type of one collision shape.
  class BoxedBuildingType : public TestBuildingType
  {
  public:
    explicit BoxedBuildingType(ZAVO_CollisionObject* aShape) : TestBuildingType(100) { SetCollisionObject(aShape); }
  };

  struct RecordedBox
  {
    KC_Matrix44 myTransform;
    KC_Vector3f myHalfExtents;
    uint32_t myColour;
  };
  struct RecordingBoxes : ZAVO_CollisionDebugDrawer
  {
    void DrawSphere(const KC_Vector3f&, float, uint32_t, int) override { ++mySpheres; }
    void DrawBox(const KC_Matrix44& aTransform, const KC_Vector3f& someHalfExtents, uint32_t aColour, int) override
    {
      myBoxes.push_back(RecordedBox{aTransform, someHalfExtents, aColour});
    }
    std::vector<RecordedBox> myBoxes;
    int mySpheres = 0;
  };

  void ExpectRows(const KC_Matrix33& aRows, const KC_Vector3f someExpected[3], const char* aCase)
  {
    const KC_Vector3f* locRows[3] = {&aRows.myXAxis, &aRows.myYAxis, &aRows.myZAxis};
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(locRows[i]->x, someExpected[i].x, 1e-5f) << aCase << " row " << i;
      EXPECT_NEAR(locRows[i]->y, someExpected[i].y, 1e-5f) << aCase << " row " << i;
      EXPECT_NEAR(locRows[i]->z, someExpected[i].z, 1e-5f) << aCase << " row " << i;
    }
  }
}

TEST_F(SYP_BuildingTest, ARuinWithoutAWreckMapLeavesTheGroundOfItsDeathEffect)
{
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", f.myDir.Path()));
  ASSERT_TRUE(SycoWriteTextFile(f.myDir.File("death.velmtype"), locDeathTypes));
  const std::string locZek = SycoMakeZek(
    f.myDir.Path(), "ruins",
    "INCLUDE " + f.myDir.File("death.velmtype") +
      "\nDeathData ruin\n{\n\tmyDeathEffects\n\t{\n\t\tDeathInfo DeathInfo(0)\n\t\t{\n\t\t\tmyFileName \"ruin.krb\"\n"
      "\t\t\tmyGetYFile \"" + f.myDir.File("deck.lwo") + "\"\n\t\t}\n\t}\n}\n"
      "DeathData dust\n{\n\tmySounds\n\t{\n\t\tTEXT Sound(0) \"sounds/crumble.wav\"\n\t}\n\tmyDeathEffects\n\t{\n\t\tDeathInfo DeathInfo(0)\n\t\t{\n\t\t\tmyFileName \"dust.krb\"\n"
      "\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locData);
  RuinedBuildingType locRuin(locData->GetMember("ruin", 2));
  RuinedBuildingType locDust(locData->GetMember("dust", 2));
  ASSERT_NE(locRuin.GetDeathEffects(), nullptr);
  struct
  {
    const char* myCase;
    RuinedBuildingType* myType;
    float myFraction;
    int myLaterKind;  // -1: none
    int myObjects;
  } locCases[] = {
    {"starts destroyed", &locRuin, 0.0f, -1, 1},
    {"destroyed in sight", &locRuin, 1.0f, SYP_Building::KIND_SEEN, 1},
    {"destroyed quietly", &locRuin, 1.0f, SYP_Building::KIND_QUIET, 0},
    {"no ground model", &locDust, 1.0f, SYP_Building::KIND_SEEN, 0},
  };
  for (const auto& c : locCases)
  {
    FlatGameMap locMap;
    const float locGround = locMap.GetY(300.0f, 300.0f, false, true);
    {
      SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
      // On a rise 20 high, above the map's flat ground of 16.
      SYP_BuildingContainer::CreationRecord r{c.myType, 7, "mill", KC_Vector3f(300.0f, 20.0f, 300.0f),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), c.myFraction};
      ASSERT_TRUE(locContainer.CreateBuilding2(r)) << c.myCase;
      SYP_Building* b = locContainer.FindBuilding(7);
      ASSERT_NE(b->GetDeathEffect(), nullptr) << c.myCase;
      EXPECT_EQ(b->GetWreckMap(), nullptr) << c.myCase;
      if (c.myLaterKind >= 0)
        b->ChangeBuildingVisualRep(3, c.myLaterKind);
      // A ruin falls once: a second destruction makes no second ground.
      b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN);
      EXPECT_EQ(locMap.GetNumGetYObjects(), c.myObjects) << c.myCase;
      EXPECT_EQ(b->GetGetYObject() != nullptr, c.myObjects == 1) << c.myCase;
      if (c.myObjects == 1)
      {
        // The deck's fan (0.5 to 2 high about its origin) on the rise.
        EXPECT_GT(locMap.GetY(300.0f, 300.0f, false, true), 20.5f) << c.myCase;
      }
    }
    // The ground of the ruin goes with the building.
    EXPECT_EQ(locMap.GetNumGetYObjects(), 0) << c.myCase;
    // Seen falling, it sounds one of its death effect's sounds; without a
    // death effect it is silent.
    const std::vector<uint32_t> locHeard =
      c.myType == &locDust ? std::vector<uint32_t>{KC_Adler32Hash("sounds/crumble.wav")} : std::vector<uint32_t>{};
    EXPECT_EQ(myCounts.mySounds, locHeard) << c.myCase;
    myCounts.mySounds.clear();
    EXPECT_FLOAT_EQ(locMap.GetY(300.0f, 300.0f, false, true), locGround) << c.myCase;
  }
  // A map that goes before the ruin takes the ruin's ground with it; the
  // building does not free it again.
  std::unique_ptr<SYP_BuildingContainer> locContainer(
    new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr));
  {
    FlatGameMap locMap;
    SYP_BuildingContainer::CreationRecord r{&locRuin, 8, "kiln", KC_Vector3f(300.0f, 20.0f, 300.0f),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    ASSERT_TRUE(locContainer->CreateBuilding2(r));
    EXPECT_EQ(locMap.GetNumGetYObjects(), 1);
  }
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
  locContainer.reset();
}

TEST_F(SYP_BuildingTest, TheWreckSeenFallingIsTheEntryWhoseGroundTheRuinLeaves)
{
  // Two entries: the first leaves a ground model, the second none. Whatever
  // entry the fall picks, the world's wreck and the ground agree.
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", f.myDir.Path()));
  ASSERT_TRUE(SycoWriteTextFile(f.myDir.File("death.velmtype"), locDeathTypes));
  const std::string locZek = SycoMakeZek(
    f.myDir.Path(), "ruins2",
    "INCLUDE " + f.myDir.File("death.velmtype") +
      "\nDeathData ruin\n{\n\tmyDeathEffects\n\t{\n\t\tDeathInfo DeathInfo(0)\n\t\t{\n\t\t\tmyFileName \"ruin.krb\"\n"
      "\t\t\tmyGetYFile \"" + f.myDir.File("deck.lwo") + "\"\n\t\t}\n\t\tDeathInfo DeathInfo(1)\n\t\t{\n"
      "\t\t\tmyFileName \"rubble.krb\"\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locData);
  RuinedBuildingType locRuin(locData->GetMember("ruin", 2));
  int locSeen[2] = {0, 0};
  for (int i = 0; i < 16; ++i)
  {
    FlatGameMap locMap;
    SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
    // Heading pi / 2 at (300, 20, 300).
    SYP_BuildingContainer::CreationRecord r{&locRuin, 7, "mill", KC_Vector3f(300.0f, 20.0f, 300.0f),
                                            KC_Vector3f(1.5707964f, 0.0f, 0.0f), 1.0f};
    ASSERT_TRUE(locContainer.CreateBuilding2(r));
    SYP_Building* b = locContainer.FindBuilding(7);
    ASSERT_NE(b->GetDeathEffect(), nullptr);
    ASSERT_EQ(b->GetDeathEffect()->GetNumInfos(), 2);
    myCounts.myRequests.clear();
    b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN);
    ASSERT_EQ(myCounts.myRequests.size(), 1u);
    const SY3D_CreateInstanceData& q = myCounts.myRequests[0];
    const int locEntry = q.myDeathInfo == &b->GetDeathEffect()->GetInfo(0)   ? 0
                         : q.myDeathInfo == &b->GetDeathEffect()->GetInfo(1) ? 1
                                                                              : -1;
    ASSERT_GE(locEntry, 0) << i;
    ++locSeen[locEntry];
    EXPECT_EQ(locMap.GetNumGetYObjects(), locEntry == 0 ? 1 : 0) << i;
    // The building's transform: rows (0, 0, -1), (0, 1, 0), (1, 0, 0) and
    // its position.
    const float locExpected[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {300, 20, 300}};
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(q.myMatrix(row, c), locExpected[row][c], 1e-5f) << i << " " << row << " " << c;
  }
  // Sixteen falls pick both entries.
  EXPECT_GT(locSeen[0], 0);
  EXPECT_GT(locSeen[1], 0);

  // A type without death entries still asks for its wreck, with none.
  SYP_Building* b = Make(30);
  ASSERT_NE(b, nullptr);
  myCounts.myRequests.clear();
  b->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN);
  ASSERT_EQ(myCounts.myRequests.size(), 1u);
  EXPECT_EQ(myCounts.myRequests[0].myDeathInfo, nullptr);
  // Without the hook and without a 3D world nothing is made, and nothing fails.
  SYP_BuildingServices::ourCreateDeathEffect = nullptr;
  SYP_Building* c = Make(31);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->ChangeBuildingVisualRep(3, SYP_Building::KIND_SEEN));
  EXPECT_TRUE(c->IsDestroyed());
}

TEST_F(SYP_BuildingTest, DebugBoxesShowTheCollisionBoxWhereTheBuildingStands)
{
  // Heading pi / 2: the building's rows are (0, 0, -1), (0, 1, 0), (1, 0, 0).
  const KC_Vector3f locTurned[3] = {KC_Vector3f(0, 0, -1), KC_Vector3f(0, 1, 0), KC_Vector3f(1, 0, 0)};
  // An axis-aligned box 2 above the origin, half sizes 1, 2, 3.
  BoxedBuildingType locAligned(
    new ZAVO_CollisionObject_AABB(KC_Vector3f(0.0f, 2.0f, 0.0f), KC_Vector3f(1.0f, 2.0f, 3.0f), 0));
  // An oriented box turned by pi / 2 of its own, at the origin.
  KC_Matrix33 locQuarter;
  locQuarter.myXAxis = locTurned[0];
  locQuarter.myYAxis = locTurned[1];
  locQuarter.myZAxis = locTurned[2];
  BoxedBuildingType locOriented(
    new ZAVO_CollisionObject_BB(KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 2.0f, 3.0f, locQuarter, 0));
  BoxedBuildingType locRound(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 4.0f, 0));

  SYP_BuildingContainer::CreationRecord a{&locAligned, 1, "a", KC_Vector3f(100.0f, 0.0f, 200.0f),
                                          KC_Vector3f(1.5707964f, 0.0f, 0.0f), 1.0f};
  SYP_BuildingContainer::CreationRecord o{&locOriented, 2, "o", KC_Vector3f(300.0f, 5.0f, 200.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  SYP_BuildingContainer::CreationRecord s{&locRound, 3, "s", KC_Vector3f(500.0f, 0.0f, 200.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(myContainer->CreateBuilding2(a));
  ASSERT_TRUE(myContainer->CreateBuilding2(o));
  ASSERT_TRUE(myContainer->CreateBuilding2(s));

  RecordingBoxes locBoxes;
  myContainer->DrawDebugBoxes(&locBoxes);
  // The sphere draws nothing; the boxes in list order.
  ASSERT_EQ(locBoxes.myBoxes.size(), 2u);
  EXPECT_EQ(locBoxes.mySpheres, 0);
  for (const RecordedBox& b : locBoxes.myBoxes)
  {
    EXPECT_EQ(b.myColour, 0x3F007FFFu);
    EXPECT_FLOAT_EQ(b.myHalfExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(b.myHalfExtents.y, 2.0f);
    EXPECT_FLOAT_EQ(b.myHalfExtents.z, 3.0f);
  }
  // The aligned box turns with the building; its offset 2 up stays up.
  ExpectRows(locBoxes.myBoxes[0].myTransform.GetMatrix33(), locTurned, "aligned");
  EXPECT_NEAR(locBoxes.myBoxes[0].myTransform.GetTranslation().x, 100.0f, 1e-4f);
  EXPECT_NEAR(locBoxes.myBoxes[0].myTransform.GetTranslation().y, 2.0f, 1e-4f);
  EXPECT_NEAR(locBoxes.myBoxes[0].myTransform.GetTranslation().z, 200.0f, 1e-4f);
  // The oriented box keeps its own turn in an unturned building.
  ExpectRows(locBoxes.myBoxes[1].myTransform.GetMatrix33(), locTurned, "oriented");
  EXPECT_NEAR(locBoxes.myBoxes[1].myTransform.GetTranslation().x, 300.0f, 1e-4f);
  EXPECT_NEAR(locBoxes.myBoxes[1].myTransform.GetTranslation().y, 5.0f, 1e-4f);

  // Without a drawer: twelve edges a box on the renderer's debug lines.
  {
    KR_RenderSettings locSettings;
    ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
    KR_Render* locRender = KR_Render::GetInstance();
    const int locBefore = locRender->GetQueuedDebugLineVertexCount();
    myContainer->FindBuilding(1)->DrawDebugBoxes();
    EXPECT_EQ(locRender->GetQueuedDebugLineVertexCount() - locBefore, 24);
    myContainer->FindBuilding(3)->DrawDebugBoxes();
    EXPECT_EQ(locRender->GetQueuedDebugLineVertexCount() - locBefore, 24);
    myContainer->DrawDebugBoxes();
    EXPECT_EQ(locRender->GetQueuedDebugLineVertexCount() - locBefore, 24 * 3);
    KR_Render::Destroy();
  }
  // No renderer: nothing, and no fault.
  myContainer->DrawDebugBoxes();
  // The buildings go before their types.
  myContainer->Clear();
}

TEST_F(SYP_BuildingTest, QuestionsAboutABuildingGoToTheGame)
{
  SYP_Building* b = Make(41);
  SYP_Building* c = Make(42, 1.0f, 200.0f, 100.0f);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  SYCO_IGame* locOldGame = ZAVP_Root::ourGame;
  // No game: no answer.
  ZAVP_Root::ourGame = nullptr;
  EXPECT_FALSE(b->QueryGame(5));
  EXPECT_FALSE(b->QueryGamePair(*c));
  ZAVP_Root::ourGame = &f.myGame;
  f.myGame.ClearCalls();
  f.myGame.Script("QueryBuilding", {false, true});
  f.myGame.Script("QueryBuildingPair", {true});
  EXPECT_FALSE(b->QueryGame(5));
  EXPECT_TRUE(b->QueryGame(-3));
  EXPECT_TRUE(b->QueryGamePair(*c));
  const std::string locPlayer =
    ZAVP_Root::ourPlayer ? std::to_string((int)ZAVP_Root::ourPlayer->GetSlot()) : std::string("null");
  const std::vector<std::string> locExpected = {"QueryBuilding " + locPlayer + " 41 5",
                                                "QueryBuilding " + locPlayer + " 41 -3",
                                                "QueryBuildingPair " + locPlayer + " 41 42"};
  EXPECT_EQ(f.myGame.CallsOf("QueryBuilding"), locExpected);
  ZAVP_Root::ourGame = locOldGame;
}

namespace
{
  // The ground drawing of the 3D world, without drawing.
  class GroundDrawing : public Map
  {
  public:
    void Render() override {}
  };
}

TEST_F(SYP_BuildingTest, TheGroundDrawingTakesTheWreckOfABuildingThatFallsInSightOrStartsFallen)
{
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", f.myDir.Path()));
  WreckedBuildingType locType;
  SYCO_WreckMap* locWreck = nullptr;
  {
    FlatGameMap locMap;
    std::unique_ptr<ZAVO_GetYObject> locDeck(ZAVO_GetYObject::Create(
      f.myDir.File("deck.lwo").c_str(), KC_Vector3f(300.0f, 20.0f, 300.0f), KC_Vector3f(0.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(locDeck);
    locWreck = SYCO_WreckMap::GetObjectWreck(locDeck.get(), "deck", KC_Vector3f(300.0f, 0.0f, 300.0f));
    ASSERT_NE(locWreck, nullptr);
  }
  struct
  {
    const char* myCase;
    float myFraction;
    int myKind;  // -1: no later state
    int myTaken;
  } locCases[] = {
    {"starts destroyed", 0.0f, -1, 1},
    {"destroyed in sight", 1.0f, SYP_Building::KIND_SEEN, 1},
    {"destroyed quietly", 1.0f, SYP_Building::KIND_QUIET, 0},
  };
  for (const auto& c : locCases)
  {
    const int locBefore = locWreck->GetRefCount();
    {
      FlatGameMap locMap;
      GroundDrawing locGround;
      Map::ourInstance = &locGround;
      SYP_BuildingContainer locContainer(&f.myBuildingRelations, nullptr, nullptr);
      SYP_BuildingContainer::CreationRecord r{&locType, 7, "mill", KC_Vector3f(300.0f, 0.0f, 300.0f),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), c.myFraction};
      ASSERT_TRUE(locContainer.CreateBuilding2(r)) << c.myCase;
      if (c.myKind >= 0)
        locContainer.FindBuilding(7)->ChangeBuildingVisualRep(3, c.myKind);
      // The building's own, and the map's active list's and the ground's.
      EXPECT_EQ(locWreck->GetRefCount(), locBefore + 1 + 2 * c.myTaken) << c.myCase;
      EXPECT_EQ(locMap.GetNumActiveWreckMaps(), c.myTaken) << c.myCase;
    }
    // The ground drawing and the map gave their references back.
    EXPECT_EQ(Map::ourInstance, nullptr);
    EXPECT_EQ(locWreck->GetRefCount(), locBefore) << c.myCase;
  }
  locWreck->Release();
}

TEST_F(SYP_BuildingTest, InitMarksTheModelAsABuildingsForThe3DWorld)
{
  SY3D_Rep locModel;
  ASSERT_EQ(locModel.myObjectType, 0);
  SYP_Building locBuilding(&myType, &f.myBuildingRelations, 61, "hall", KC_Vector3f(100.0f, 0.0f, 100.0f),
                           KC_Vector3f(0.0f, 0.0f, 0.0f));
  locBuilding.SetModel(&locModel);
  EXPECT_EQ(locModel.myObjectType, 0);
  ASSERT_TRUE(locBuilding.Init(KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(locModel.myObjectType, 9);
}

namespace
{
  // A hit entry of one material whose size dents a model hit by it.
  SYP_EffectSet* locDentSet(uint32_t aMaterial, float aSize)
  {
    SYP_EffectType* locEntry = new SYP_EffectType();
    locEntry->mySize = aSize;
    SYP_EffectSet* locSet = new SYP_EffectSet();
    locSet->Add(aMaterial, locEntry);
    return locSet;
  }
}

TEST_F(SYP_BuildingTest, HitsDentTheModelsOfBuildingsAndUnitsByHalfTheHitSize)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  // Two rigid bones (krb_writer.py "rigid2"); bone 0 a quad (0,0,0) (1,0,0)
  // (1,1,0) (0,1,0) about the model's centre at the origin.
  ZavTempDir locDir;
  const std::string locPath = locDir.File("rigid2.krb");
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'rigid2']\nexec(open('" +
               std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py').read())\n");
  myContainer.reset(new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr));
  SYP_Building* locBuilding = Make(71);
  SYP_Unit* locUnit = f.Make(72, "rifleman", 130.0f, 100.0f);
  ASSERT_NE(locBuilding, nullptr);
  ASSERT_NE(locUnit, nullptr);
  ASSERT_NE(locUnit->GetVisualRep(), nullptr);
  SY3D_Rep* locUnitModel = locUnit->GetVisualRep()->GetModel();
  const uint32_t locMaterial = 5;
  const KC_Vector3f locHit(0.0f, 0.0f, 0.5f);
  const KC_Vector3f locUp(0.0f, 1.0f, 0.0f);
  struct Case
  {
    float mySize;
    uint32_t myMaterial;
    bool myModel;
    int myResult;
    float myZ;  // of the quad's first vertex after the hit
  };
  // Size 2.4 gives radius 1.2: the vertex at distance 0.5 moves in by
  // 0.5 x (1.2 - 0.5). Size 0 is the plain hit (1: the entry has no script);
  // an unlisted material is no hit at all; without a model the dent gives 0.
  const Case locCases[] = {{0.0f, locMaterial, true, 1, 0.0f},
                           {2.4f, locMaterial, true, 1, -0.35f},
                           {2.4f, locMaterial + 1, true, 0, 0.0f},
                           {2.4f, locMaterial, false, 0, 0.0f}};
  for (int k = 0; k < 2; ++k)
    for (const Case& locCase : locCases)
    {
      std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep());
      locModel->myMainObject = KR_MainObject::Create(locPath.c_str());
      ASSERT_NE(locModel->myMainObject, nullptr);
      ++KR_Render::ourFrameCount;
      locModel->myMainObject->Update(0);
      SY3D_Rep* locGiven = locCase.myModel ? locModel.get() : nullptr;
      std::unique_ptr<SYP_EffectSet> locSet(locDentSet(locCase.myMaterial == locMaterial ? locMaterial : 99,
                                                       locCase.mySize));
      int locResult = -1;
      if (k == 0)
      {
        locBuilding->SetModel(locGiven);
        locResult = locBuilding->OnHit(locSet.get(), locHit, locUp, locUp, locMaterial, nullptr);
        locBuilding->SetModel(nullptr);
      }
      else
      {
        VisualRepAccess::SetModel(*locUnit->GetVisualRep(), locGiven);
        locResult = locUnit->OnHit(locSet.get(), locHit, locUp, locUp, locMaterial, nullptr);
        VisualRepAccess::SetModel(*locUnit->GetVisualRep(), locUnitModel);
      }
      EXPECT_EQ(locResult, locCase.myResult) << k << " " << locCase.mySize << " " << locCase.myModel;
      KC_Vector3f locVertex;
      locModel->myMainObject->GetChildMesh(0)->GetVertexPosition(0, locVertex);
      EXPECT_NEAR(locVertex.z, locCase.myZ, 1e-5f) << k << " " << locCase.mySize << " " << locCase.myModel;
    }
  myContainer.reset();
  KR_Render::Destroy();
}

TEST_F(SYP_BuildingTest, ThePlayerColourTextureGoesOnEveryMeshOfTheUnitsModel)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  ZavTempDir locDir;
  const std::string locPath = locDir.File("rigid2.krb");
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'rigid2']\nexec(open('" +
               std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py').read())\n");
  // The player-colour surface, in the syntax the test renderer reads.
  std::filesystem::create_directories(locDir.File("surfaces/game"));
  std::ofstream(locDir.File("surfaces/game/unit_pcc.sur"), std::ios::binary)
    << "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE tex/white\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n"
       "CONFIG_FLAGS SORT\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
       "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
       "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
  for (const char* locTexture : {"tex/white.tga", "units/pcc_red.tga"})
  {
    std::filesystem::create_directories(std::filesystem::path(locDir.File(locTexture)).parent_path());
    ASSERT_TRUE(KR_WriteTga(locDir.File(locTexture), 4, 4, 32, std::vector<uint32_t>(16, 0xFFCC2211u)));
  }
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(KC_ImageFactory::Create());
  {
    SYP_Unit* locUnit = f.Make(73, "rifleman", 130.0f, 100.0f);
    ASSERT_NE(locUnit, nullptr);
    SY3D_Rep* locUnitModel = locUnit->GetVisualRep()->GetModel();
    std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep());
    locModel->myMainObject = KR_MainObject::Create(locPath.c_str());
    ASSERT_NE(locModel->myMainObject, nullptr);
    KR_MainObject& locObject = *locModel->myMainObject;
    ASSERT_EQ(locObject.GetNumBones(), 2);
    VisualRepAccess::SetModel(*locUnit->GetVisualRep(), locModel.get());
    // No name: nothing changes.
    locUnit->SetPCCTexture(nullptr);
    EXPECT_EQ(locObject.GetChildSurface(0), nullptr);
    EXPECT_EQ(locObject.GetChildSurface(1), nullptr);
    // Every mesh gets its own instance of the surface with the unit's texture.
    locUnit->SetPCCTexture("units/pcc_red");
    const KR_SurfaceInstance* locGiven[2] = {locObject.GetChildSurface(0), locObject.GetChildSurface(1)};
    for (int b = 0; b < 2; ++b)
    {
      const KR_SurfaceInstance* locInstance = locGiven[b];
      ASSERT_NE(locInstance, nullptr) << b;
      ASSERT_NE(locInstance->mySurface, nullptr);
      EXPECT_STREQ(locInstance->mySurface->myName.GetString(), "SURFACES/GAME/UNIT_PCC.SUR");
      ASSERT_NE(locInstance->GetFirstTexture(0), nullptr);
      EXPECT_STREQ(locInstance->GetFirstTexture(0)->GetName(), "UNITS/PCC_RED");
    }
    EXPECT_NE(locGiven[0], locGiven[1]);
    // A texture that cannot be loaded gives no instance: the meshes keep theirs.
    {
      ZavDebugCapture locQuiet;
      locUnit->SetPCCTexture("units/missing");
    }
    EXPECT_EQ(locObject.GetChildSurface(0), locGiven[0]);
    EXPECT_EQ(locObject.GetChildSurface(1), locGiven[1]);
    VisualRepAccess::SetModel(*locUnit->GetVisualRep(), locUnitModel);
    // Without a model the call does nothing.
    locUnit->SetPCCTexture("units/pcc_red");
  }
  std::filesystem::current_path(locOldFolder);
  myContainer.reset();
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
}

namespace
{
  // A model that says when it is deleted.
  struct WatchedModel : SY3D_Rep
  {
    explicit WatchedModel(int* aDeletions) : myDeletions(aDeletions) { myMainObject = new KR_MainObject(); }
    ~WatchedModel() override { ++*myDeletions; }
    int* myDeletions;
  };
  int ourMadeModelDeletions = 0;

  struct BuildingDecals : ZAVP_GameObject_Meshed::DecalSink
  {
    BuildingDecals() { ZAVP_GameObject_Meshed::ourDecalSink = this; }
    ~BuildingDecals() override { ZAVP_GameObject_Meshed::ourDecalSink = nullptr; }
    bool CreateDecal(KR_MainObject* anObject, const KC_Vector3f&, const KC_Vector3f&, float, uint32_t anId,
                     uint32_t, float, bool) override
    {
      myDecals.push_back({anObject, anId});
      return true;
    }
    std::vector<std::pair<KR_MainObject*, uint32_t>> myDecals;
  };
}

// A building is a prop: the prop's id, name, visual and kind are the
// building's, a shot's impact decal lands on its model, and the prop deletes
// the model Init made but not one handed in from outside.
TEST_F(SYP_BuildingTest, ABuildingIsAPropThatDeletesOnlyTheModelItMade)
{
  int locGivenDeletions = 0;
  WatchedModel* locGiven = new WatchedModel(&locGivenDeletions);
  BuildingDecals locDecals;
  SYP_EffectType locImpact;
  locImpact.myDecals.Add(SYP_EffectType::DecalInfo{31u, 0.5f, 0.5f});
  {
    SYP_Building b(&myType, &f.myBuildingRelations, 81, "mill", KC_Vector3f(100.0f, 0.0f, 100.0f),
                   KC_Vector3f(0.0f, 0.0f, 0.0f));
    ZAVP_Prop& p = b;
    EXPECT_EQ(p.GetPropId(), 81);
    EXPECT_EQ(b.GetBuildingId(), 81);
    EXPECT_STREQ(p.GetName(), "mill");
    EXPECT_EQ(p.GetObjectKind(), (int)ZAVP_GameObject_Meshed::KIND_PROP);
    // No model yet: no decal.
    b.SpawnShotDecal(locImpact, KC_Vector3f(100.0f, 2.0f, 97.0f), KC_Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(locDecals.myDecals.empty());
    b.SetModel(locGiven);
    EXPECT_EQ(p.GetVisual(), locGiven);
    b.SpawnShotDecal(locImpact, KC_Vector3f(100.0f, 2.0f, 97.0f), KC_Vector3f(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(locDecals.myDecals.size(), 1u);
    EXPECT_EQ(locDecals.myDecals[0].first, locGiven->myMainObject);
    EXPECT_EQ(locDecals.myDecals[0].second, 31u);
  }
  EXPECT_EQ(locGivenDeletions, 0);
  delete locGiven;

  // The model Init makes from the type's record is the building's: it goes
  // with the building, once.
  ourMadeModelDeletions = 0;
  ZAVP_PropServices::ourCreateVisual = [](const SY3D_ModelParamList&, const KC_Vector3f&, const KC_Matrix33&,
                                          const Zek*) -> SY3D_Rep* { return new WatchedModel(&ourMadeModelDeletions); };
  Zek locRecord;
  {
    SYP_Building b(&myType, &f.myBuildingRelations, 82, "barn", KC_Vector3f(100.0f, 0.0f, 100.0f),
                   KC_Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(b.Init(KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0), 0,
                       &locRecord));
    ASSERT_NE(b.GetModel(), nullptr);
    EXPECT_EQ(b.GetModel(), b.GetVisual());
    EXPECT_EQ(ourMadeModelDeletions, 0);
  }
  ZAVP_PropServices::ourCreateVisual = nullptr;
  EXPECT_EQ(ourMadeModelDeletions, 1);
}

namespace
{
  const char* const locCableTypes = R"(
CLASS CablePoint
{
	TEXT myPropName
	TEXT myBone
}
SCRIPTCLASS CablePoints
{
	CablePoint
}
CLASS CableDef
{
	DECIMAL myDefaultMass 1
	DECIMAL myStiffness 1
	DECIMAL myResolution 1
	DECIMAL myElasticLimit 4
	NUMBER myMaterial 0
	CablePoints myPoints
}
SCRIPTCLASS Cables
{
	CableDef
}
CLASS CableData
{
	Cables myCables
}
)";
  SY3D_CableContainer* ourBuildingCables = nullptr;
}

// A cable of the map from a pole to a building waits until the building has
// its model, then hangs on it; it lets go when the building falls, and
// nothing hangs on the model when the building goes.
TEST_F(SYP_BuildingTest, TheMapsCableToABuildingHangsOnItsModelUntilItFalls)
{
  ZavTempDir locDir;
  std::ofstream(locDir.File("cable.velmtype"), std::ios::binary) << locCableTypes;
  const std::string locBody = "INCLUDE " + locDir.File("cable.velmtype") +
                              "\nCableData myCableData\n{\n\tmyCables\n\t{\n\t\tCableDef line\n\t\t{\n"
                              "\t\t\tmyPoints\n\t\t\t{\n"
                              "\t\t\t\tCablePoint p0\n\t\t\t\t{\n\t\t\t\t\tmyPropName \"pole\"\n"
                              "\t\t\t\t\tmyBone \"top\"\n\t\t\t\t}\n"
                              "\t\t\t\tCablePoint p1\n\t\t\t\t{\n\t\t\t\t\tmyPropName \"mill\"\n"
                              "\t\t\t\t\tmyBone \"top\"\n\t\t\t\t}\n"
                              "\t\t\t}\n\t\t}\n"
                              "\t\tCableDef line2\n\t\t{\n\t\t\tmyPoints\n\t\t\t{\n"
                              "\t\t\t\tCablePoint p0\n\t\t\t\t{\n\t\t\t\t\tmyPropName \"pole\"\n"
                              "\t\t\t\t\tmyBone \"top\"\n\t\t\t\t}\n"
                              "\t\t\t\tCablePoint p1\n\t\t\t\t{\n\t\t\t\t\tmyPropName \"barn\"\n"
                              "\t\t\t\t\tmyBone \"top\"\n\t\t\t\t}\n"
                              "\t\t\t}\n\t\t}\n\t}\n}\n";
  std::unique_ptr<Zek> locDocument(sy3dtest::MakeDocument(locDir.Path(), "cables", locBody));
  ASSERT_NE(locDocument, nullptr);
  ZA3D_VerletIntegrator locIntegrator;
  SY3D_CableContainer locCables;
  ASSERT_TRUE(locCables.Init(locDocument->GetMember("myCableData", 2), &locIntegrator));
  ASSERT_EQ(locCables.GetNumPendingCables(), 2);
  KR_MainObject locPole;
  locPole.myMatrix.SetTranslation(KC_Vector3f(80.0f, 6.0f, 100.0f));
  ZavDebugCapture locLog;
  locCables.UpdateAttachments(KC_Adler32Hash("pole"), "pole", &locPole);
  EXPECT_EQ(locCables.GetNumPendingCables(), 2);

  ourBuildingCables = &locCables;
  ZAVP_PropServices::ourGetWireContainer = []() { return ourBuildingCables; };
  ZAVP_PropServices::ourCreateVisual = [](const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&,
                                          const Zek*) -> SY3D_Rep* {
    SY3D_Rep* locRep = new SY3D_Rep();
    locRep->myMainObject = new KR_MainObject();
    locRep->myMainObject->myMatrix.SetTranslation(aPosition);
    return locRep;
  };
  Zek locRecord;
  KR_MainObject* locModel = nullptr;
  {
    SYP_Building b(&myType, &f.myBuildingRelations, (int)KC_Adler32Hash("mill"), "mill",
                   KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(b.Init(KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0), 0,
                       &locRecord));
    ASSERT_NE(b.GetModel(), nullptr);
    locModel = b.GetModel()->myMainObject;
    EXPECT_EQ(locCables.GetNumPendingCables(), 1);
    ASSERT_EQ(locIntegrator.myWires.Count(), 1);
    const ZA3D_VerletWire* w = locIntegrator.myWires[0];
    ASSERT_GE(w->myParticles.Count(), 2);
    ASSERT_NE(w->myParticles.GetLast().myAttachment, nullptr);
    EXPECT_EQ(w->myParticles.GetLast().myAttachment->myObject, locModel);
    EXPECT_FLOAT_EQ(w->myParticles.GetLast().myPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(w->myParticles[0].myPosition.x, 80.0f);
    // Hurt it still holds; fallen it lets go, the pole's end stays.
    b.ChangeBuildingVisualRep(SYP_Building::STATE_HURT_2, SYP_Building::KIND_QUIET);
    EXPECT_NE(w->myParticles.GetLast().myAttachment, nullptr);
    b.ChangeBuildingVisualRep(SYP_Building::STATE_DESTROYED, SYP_Building::KIND_QUIET);
    EXPECT_EQ(w->myParticles.GetLast().myAttachment, nullptr);
    ASSERT_NE(w->myParticles[0].myAttachment, nullptr);
    EXPECT_EQ(w->myParticles[0].myAttachment->myObject, &locPole);
  }
  // A standing building that goes takes its end of the cable with it.
  {
    SYP_Building b(&myType, &f.myBuildingRelations, (int)KC_Adler32Hash("barn"), "barn",
                   KC_Vector3f(60.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(b.Init(KC_Vector3f(60.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0), 0,
                       &locRecord));
    locModel = b.GetModel()->myMainObject;
    EXPECT_EQ(locCables.GetNumPendingCables(), 0);
    ASSERT_EQ(locIntegrator.myWires.Count(), 2);
    ASSERT_NE(locIntegrator.myWires[1]->myParticles.GetLast().myAttachment, nullptr);
    EXPECT_EQ(locIntegrator.myWires[1]->myParticles.GetLast().myAttachment->myObject, locModel);
  }
  EXPECT_EQ(locIntegrator.myWires[1]->myParticles.GetLast().myAttachment, nullptr);
  ZAVP_PropServices::Reset();
  ourBuildingCables = nullptr;
  for (int i = 0; i < locIntegrator.myWires.Count(); ++i)
    for (int k = 0; locIntegrator.myWires[i] && k < locIntegrator.myWires[i]->myParticles.Count(); ++k)
    {
      const ZA3D_VerletAttachment* a = locIntegrator.myWires[i]->myParticles[k].myAttachment;
      EXPECT_TRUE(!a || a->myObject != locModel) << i << " " << k;
    }
}
