// Buildings on the harness: entering (through the resident component at a
// door and directly), one inside relation per unit, full and enemy-held
// buildings, the squad limit, damage states and the fall, leaving, the
// layouts a building is refused for, and the enter order walking a unit to
// a door its mover can stand on.
#include "zavg_building.h"

#include "ki_time.h"
#include "navmesh_maps.h"
#include "zar_mover.h"
#include "zar_unitmovertarget.h"
#include "zav_debugcapture.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_unit.h"
#include "zar_unitparasite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
  class ZavgBuilding : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KI_Time::ourCurrentTime = 0.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      myRelations.reset(new ZAR_BuildingRelation(&h->Players(), &h->myGame->GetBuildings()));
      // Two slots, doors at the north and east walls; one squad at most.
      ZAVG_Building::Layout locLayout;
      locLayout.myName = "barn";
      locLayout.mySlots.Add(KC_Vector3f(500.0f, 0.0f, 501.0f));
      locLayout.mySlotHeadings.Add(0.5f);
      locLayout.mySlots.Add(KC_Vector3f(501.0f, 0.0f, 500.0f));
      locLayout.mySlotHeadings.Add(1.0f);
      locLayout.myDoors.Add(KC_Vector3f(500.0f, 0.0f, 510.0f));
      locLayout.myDoors.Add(KC_Vector3f(510.0f, 0.0f, 500.0f));
      locLayout.myMaxNumSquads = 1;
      myBuilding.reset(ZAVG_Building::Create(700, locLayout, KC_Vector3f(500.0f, 0.0f, 500.0f), 100, &h->Players(),
                                             h->myUnits.get(), myRelations.get()));
      ASSERT_NE(myBuilding, nullptr);
      ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(myBuilding.get()));
    }
    void TearDown() override
    {
      h->myGame->GetBuildings().RemoveBuilding(myBuilding.get());
      myBuilding.reset();
      myRelations.reset();
      h.reset();
    }
    ZAR_Unit* Make(const char* aType, int aSlot, float anX, float aZ)
    {
      ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation(aType, aSlot, anX, aZ));
      EXPECT_NE(u, nullptr);
      return u;
    }
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_BuildingRelation> myRelations;
    std::unique_ptr<ZAVG_Building> myBuilding;
  };
}

TEST_F(ZavgBuilding, AUnitEnteringTwiceKeepsOneInsideRelation)
{
  ZAR_Unit* u = Make("dweller", 0, 520.0f, 520.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(myBuilding->CanEnter(*u));
  ASSERT_TRUE(myBuilding->AddResident(*u));
  ASSERT_TRUE(myBuilding->AddResident(*u));
  EXPECT_EQ(myRelations->Count(ZAR_BuildingRelation::INSIDE_BUILDING), 1);
  EXPECT_EQ(myBuilding->GetResidentCount(), 1);
  // One slot, not two.
  EXPECT_EQ(myBuilding->GetResidentManager().GetNumResidents(), 1);
  EXPECT_TRUE(myBuilding->GetResidentManager().HasFreeSlot());
  EXPECT_EQ(myRelations->GetBuilding(ZAR_BuildingRelation::INSIDE_BUILDING, u->GetId()), myBuilding.get());
  // The building is the unit's owner's now; the unit looks all round and
  // fires only forwards, and picks no targets by itself.
  EXPECT_EQ(myBuilding->GetOwner(), u->GetOwner());
  EXPECT_EQ(myBuilding->GetTeam(), 1);
  EXPECT_FLOAT_EQ(u->GetViewAngleLimit(), -1.0f);
  EXPECT_NEAR(u->GetFireAngleLimit(), 0.0f, 1e-6f);
  EXPECT_TRUE(u->IsTargetAcquireDisabled());
  // Every player heard of the relation being made (twice: once per entry).
  EXPECT_EQ(h->At(5).Count("CreateBuildingRelation"), 2);
  // A second relation of the same pair is refused.
  EXPECT_FALSE(myRelations->CreateRelation(ZAR_BuildingRelation::INSIDE_BUILDING, u->GetId(), 700));
  EXPECT_EQ(myRelations->Count(ZAR_BuildingRelation::INSIDE_BUILDING), 1);
  // The move task puts the unit at its slot with the slot's heading.
  myBuilding->GetResidentManager().RunTasks();
  EXPECT_FLOAT_EQ(u->GetPosition().z, 501.0f);
  EXPECT_FLOAT_EQ(u->GetBodyHeading(), 0.5f);
  EXPECT_EQ(myBuilding->GetResidentManager().GetSlot(0).myState, ZAVG_BuildingResidentManager::SLOT_OCCUPIED);
}

TEST_F(ZavgBuilding, TheResidentComponentEntersAtTheDoorAndLeavesThroughIt)
{
  ZAR_Unit* u = Make("dweller", 0, 300.0f, 300.0f);
  ZAR_Unit* locMate = Make("dweller", 0, 310.0f, 300.0f);
  ASSERT_TRUE(u && locMate);
  // Both keep a formation; the one who goes in leaves it.
  ZAR_FormationKeeper* locKeeper = new ZAR_FormationKeeper;
  locKeeper->AddUnit((uint16_t)u->GetId());
  locKeeper->AddUnit((uint16_t)locMate->GetId());
  h->myGame->GetFormationKeepers().AddKeeper(locKeeper);
  ASSERT_TRUE(myRelations->CreateRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 700));
  // Far from a door: nothing.
  h->myUnits->UpdateTick(0.1f, 0.1f);
  EXPECT_FALSE(u->IsInsideBuilding());
  // Within 5 radii (2.5) of the east door in x and z.
  (void)u->SetPosition(KC_Vector3f(512.0f, 0.0f, 501.0f));
  h->myUnits->UpdateTick(0.2f, 0.1f);
  EXPECT_TRUE(u->IsInsideBuilding());
  ASSERT_EQ(locKeeper->GetMembers().Count(), 1);
  EXPECT_EQ(locKeeper->GetMembers()[0], (uint16_t)locMate->GetId());
  EXPECT_FALSE(myRelations->HasRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 0));
  EXPECT_TRUE(myRelations->HasRelation(ZAR_BuildingRelation::INSIDE_BUILDING, u->GetId(), 700));
  EXPECT_FALSE(u->IsTargetable());
  // Out through the door nearest the point, 2 out from the wall (plus 4
  // for an odd id, and 4 along it per (id mod 10) div 2).
  ASSERT_TRUE(u->GetResident()->LeaveBuilding(KC_Vector3f(600.0f, 0.0f, 500.0f)));
  const int id = u->GetId();
  const float locOut = 2.0f + (id % 2 ? 4.0f : 0.0f);
  const float locSide = 4.0f * (float)((id % 10) / 2);
  EXPECT_FLOAT_EQ(u->GetPosition().x, 510.0f + locOut);
  EXPECT_FLOAT_EQ(u->GetPosition().z, 500.0f - locSide);
  EXPECT_FALSE(u->IsInsideBuilding());
  EXPECT_FALSE(myRelations->HasRelation(ZAR_BuildingRelation::INSIDE_BUILDING, u->GetId(), 0));
  EXPECT_EQ(myBuilding->GetResidentCount(), 0);
  // The last one out leaves the building ownerless; the unit's limits are its own again.
  EXPECT_EQ(myBuilding->GetOwner(), nullptr);
  EXPECT_FALSE(u->IsTargetAcquireDisabled());
}

TEST_F(ZavgBuilding, FullEnemyHeldAndOtherSquadsAreKeptOut)
{
  ZAR_Unit* a = Make("dweller", 0, 520.0f, 520.0f);
  ZAR_Unit* b = Make("dweller", 1, 525.0f, 520.0f);
  ZAR_Unit* locEnemy = Make("dweller", 9, 530.0f, 520.0f);
  ZAR_Unit* c = Make("dweller", 0, 535.0f, 520.0f);
  ASSERT_TRUE(a && b && locEnemy && c);
  ASSERT_TRUE(myBuilding->AddResident(*a));
  // Held by team 1: team 2 may not come in; another squad of team 1 may
  // not either, one squad being the most.
  EXPECT_FALSE(myBuilding->CanEnter(*locEnemy));
  EXPECT_FALSE(myBuilding->CanEnter(*b));
  // The same squad may: put c into a's squad.
  c->SetSquadId(a->GetSquadId());
  EXPECT_TRUE(myBuilding->CanEnter(*c));
  ASSERT_TRUE(myBuilding->AddResident(*c));
  // Full now: a further unit is refused, nothing changes.
  EXPECT_FALSE(myBuilding->GetResidentManager().HasFreeSlot());
  EXPECT_FALSE(myBuilding->AddResident(*b));
  EXPECT_EQ(myBuilding->GetResidentCount(), 2);
  EXPECT_EQ(myRelations->Count(ZAR_BuildingRelation::INSIDE_BUILDING), 2);
  // A unit of another squad on its way in is stopped when the limit is reached.
  ASSERT_TRUE(myRelations->CreateRelation(ZAR_BuildingRelation::ENTERING, b->GetId(), 700));
  ASSERT_TRUE(b->MoveToPosition(KC_Vector3f(510.0f, 0.0f, 500.0f), 0.0f, 0.0f, 0, -1, false));
  myBuilding->StopUnitsEntering(false);
  EXPECT_FALSE(b->GetMoveOrder().myActiveFlag);
}

TEST_F(ZavgBuilding, DamageStatesAndTheFall)
{
  ZAR_Unit* u = Make("dweller", 0, 520.0f, 520.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(myBuilding->AddResident(*u));
  // Above 0.66 of 100 intact, above 0.33 damaged, above 0 heavily damaged.
  myBuilding->TakeDamage(34, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(myBuilding->GetHealth(), 66);
  EXPECT_EQ(myBuilding->GetDamageState(), ZAVG_Building::STATE_DAMAGED);
  myBuilding->TakeDamage(33, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(myBuilding->GetDamageState(), ZAVG_Building::STATE_HEAVILY_DAMAGED);
  myBuilding->TakeDamage(32, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(myBuilding->GetHealth(), 1);
  EXPECT_EQ(myBuilding->GetDamageState(), ZAVG_Building::STATE_HEAVILY_DAMAGED);
  // The hits the building survives reach its resident: 34 killed the
  // dweller's 30.
  EXPECT_EQ(u->GetState(), ZAR_Unit::STATE_DEAD);
  // A building that cannot be damaged passes nothing on.
  ZAR_Unit* w = Make("dweller", 0, 545.0f, 520.0f);
  ASSERT_NE(w, nullptr);
  myBuilding->RemoveResident(u->GetId());
  ASSERT_TRUE(myBuilding->AddResident(*w));
  myBuilding->SetDamageable(false);
  myBuilding->TakeDamage(10, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(w->GetHealth(), 30);
  EXPECT_EQ(myBuilding->GetHealth(), 1);
  myBuilding->SetDamageable(true);
  h->myLog.clear();
  myBuilding->TakeDamage(5, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(myBuilding->GetDamageState(), ZAVG_Building::STATE_DESTROYED);
  EXPECT_EQ(h->Receivers("BuildingDamaged").size(), 16u);
  EXPECT_EQ(myBuilding->GetResidentCount(), 0);
  EXPECT_EQ(myBuilding->GetOwner(), nullptr);
  EXPECT_TRUE(myBuilding->IsExcluded());
  // Falls once: further damage does nothing, and a destroyed building takes
  // a resident silently.
  h->myLog.clear();
  myBuilding->TakeDamage(50, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_TRUE(h->Receivers("BuildingDamaged").empty());
  ZAR_Unit* v = Make("dweller", 0, 540.0f, 520.0f);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(myBuilding->AddResident(*v));
  EXPECT_EQ(myBuilding->GetResidentCount(), 0);
}

TEST_F(ZavgBuilding, ABuildingWithoutDoorOrSlotIsRefused)
{
  ZAVG_Building::Layout locNoDoor;
  locNoDoor.mySlots.Add(KC_Vector3f(0.0f, 0.0f, 0.0f));
  ZAVG_Building::Layout locNoSlot;
  locNoSlot.myDoors.Add(KC_Vector3f(0.0f, 0.0f, 0.0f));
  ZAVG_Building::Layout locWhole;
  locWhole.mySlots.Add(KC_Vector3f(0.0f, 0.0f, 0.0f));
  locWhole.myDoors.Add(KC_Vector3f(0.0f, 0.0f, 0.0f));
  const KC_Vector3f p(100.0f, 0.0f, 100.0f);
  EXPECT_EQ(ZAVG_Building::Create(701, locNoDoor, p, 10, &h->Players(), h->myUnits.get(), myRelations.get()), nullptr);
  EXPECT_EQ(ZAVG_Building::Create(702, locNoSlot, p, 10, &h->Players(), h->myUnits.get(), myRelations.get()), nullptr);
  EXPECT_EQ(ZAVG_Building::Create(0, locWhole, p, 10, &h->Players(), h->myUnits.get(), myRelations.get()), nullptr);
  EXPECT_EQ(ZAVG_Building::Create(703, locWhole, p, 0, &h->Players(), h->myUnits.get(), myRelations.get()), nullptr);
  std::unique_ptr<ZAVG_Building> b(
    ZAVG_Building::Create(704, locWhole, p, 10, &h->Players(), h->myUnits.get(), myRelations.get()));
  EXPECT_NE(b, nullptr);
}

TEST_F(ZavgBuilding, ARemovedResidentLeavesItsSlotAndRelations)
{
  ZAR_Unit* u = Make("dweller", 0, 520.0f, 520.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(myBuilding->AddResident(*u));
  ASSERT_EQ(myBuilding->GetResidentCount(), 1);
  h->myLog.clear();
  ASSERT_TRUE(h->myUnits->RemoveUnit(u->GetId(), false));
  EXPECT_EQ(myBuilding->GetResidentCount(), 0);
  EXPECT_EQ(myRelations->Count(ZAR_BuildingRelation::INSIDE_BUILDING), 0);
  EXPECT_EQ(h->Receivers("DestroyBuildingRelations_Unit").size(), 16u);
  EXPECT_EQ(myBuilding->GetOwner(), nullptr);
  EXPECT_TRUE(myBuilding->GetResidentManager().HasFreeSlot());
}

TEST_F(ZavgBuilding, ResidentsTakeTheMatchsShareOfAHit)
{
  ZAR_Unit* u = Make("dweller", 0, 520.0f, 520.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(myBuilding->AddResident(*u));
  ZAVG_Building::ourResidentDamageFactor = 0.5f;
  myBuilding->TakeDamage(10, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  ZAVG_Building::ourResidentDamageFactor = 1.0f;
  EXPECT_EQ(myBuilding->GetHealth(), 90);
  EXPECT_EQ(u->GetHealth(), 25);
  myBuilding->TakeDamage(10, ZAR_Unit::NO_UNIT, -1, &h->At(9), -1, true);
  EXPECT_EQ(u->GetHealth(), 15);
}

TEST_F(ZavgBuilding, TheEnterOrderWalksToTheNearestDoorTheMoverCanStandOnAndGoesIn)
{
  // The north door (500, 510) stands in a blocked box on every path type.
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)},
                                                      {navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)},
                                                      {navtest::MakeBox(500.0f, 510.0f, 3.0f, 3.0f, 0.0f)}};
  ASSERT_TRUE(h->BuildNavigation(locBoxes));
  ZAR_Unit* u = Make("dweller", 0, 500.0f, 540.0f);
  ASSERT_NE(u, nullptr);
  ZAR_Mover* m = u->GetMover();
  ASSERT_NE(m, nullptr);
  ASSERT_FALSE(m->IsPassable(KC_Vector3f(500.0f, 0.0f, 510.0f)));
  ASSERT_TRUE(m->IsPassable(KC_Vector3f(510.0f, 0.0f, 500.0f)));
  // North is nearer (30 against about 41.2), but the mover cannot stand there.
  const KC_Vector3f locFrom = u->GetPosition();
  EXPECT_FLOAT_EQ(myBuilding->GetAccessPoint(locFrom).z, 510.0f);
  const KC_Vector3f locDoor = myBuilding->GetAccessPoint(locFrom, *m);
  EXPECT_FLOAT_EQ(locDoor.x, 510.0f);
  EXPECT_FLOAT_EQ(locDoor.z, 500.0f);

  h->myLog.clear();
  ASSERT_TRUE(u->EnterBuilding(myBuilding.get()));
  EXPECT_EQ(h->At(0).Count("ResidentWillEnterBuilding"), 1);
  EXPECT_TRUE(myRelations->HasRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 700));
  ASSERT_NE(m->GetTarget(), nullptr);
  EXPECT_FLOAT_EQ(m->GetTarget()->GetPosition().x, 510.0f);
  EXPECT_FLOAT_EQ(m->GetTarget()->GetPosition().z, 500.0f);
  // It walks there and the resident component takes it in at the door.
  float t = 0.0f;
  for (int i = 0; i < 3000 && !u->IsInsideBuilding(); ++i)
  {
    t += 0.1f;
    KI_Time::ourCurrentTime = t;
    h->myUnits->UpdateTick(t, 0.1f);
  }
  EXPECT_TRUE(u->IsInsideBuilding());
  EXPECT_FALSE(myRelations->HasRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 0));
  EXPECT_TRUE(myRelations->HasRelation(ZAR_BuildingRelation::INSIDE_BUILDING, u->GetId(), 700));
  // Already inside: refused.
  EXPECT_FALSE(u->EnterBuilding(myBuilding.get()));
  EXPECT_EQ(h->At(0).Count("ResidentCantEnterBuilding"), 1);
}

TEST_F(ZavgBuilding, NoDoorTheMoverTakesNoBuildingOrNoResidentRefusesTheEnterOrder)
{
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* u = Make("dweller", 0, 500.0f, 540.0f);
  ZAR_Unit* locTruck = Make("truck", 0, 560.0f, 560.0f);
  ASSERT_TRUE(u && locTruck && u->GetMover());
  h->myLog.clear();
  // No building, or a unit that cannot live in one.
  EXPECT_FALSE(u->EnterBuilding(nullptr));
  EXPECT_FALSE(locTruck->EnterBuilding(myBuilding.get()));
  EXPECT_EQ(h->At(0).Count("ResidentCantEnterBuilding"), 2);
  // Both doors shut: no door, a clear error, no relation left behind.
  myBuilding->SetAccessPointEnabled(0, false);
  myBuilding->SetAccessPointEnabled(1, false);
  {
    ZavDebugCapture locLog;
    const KC_Vector3f p = myBuilding->GetAccessPoint(u->GetPosition(), *u->GetMover());
    EXPECT_FLOAT_EQ(p.x, -1.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    EXPECT_FLOAT_EQ(p.z, -1.0f);
    EXPECT_EQ(locLog.CountErrors("Building with no accesible door"), 1);
    EXPECT_FALSE(myBuilding->MoveToAccessPoint(*u->GetMover()));
    EXPECT_FALSE(u->EnterBuilding(myBuilding.get()));
  }
  EXPECT_EQ(h->At(0).Count("ResidentCantEnterBuilding"), 3);
  EXPECT_FALSE(myRelations->HasRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 0));
  EXPECT_FALSE(u->IsMoving());
  // The east door open again: the mover takes it.
  myBuilding->SetAccessPointEnabled(1, true);
  EXPECT_TRUE(myBuilding->MoveToAccessPoint(*u->GetMover()));
  ASSERT_NE(u->GetMover()->GetTarget(), nullptr);
  EXPECT_FLOAT_EQ(u->GetMover()->GetTarget()->GetPosition().x, 510.0f);
}

TEST_F(ZavgBuilding, ASoldierLeavingOntoBlockedGroundStepsOntoTheNearestWalkableSpot)
{
  ZAR_Unit* u = Make("dweller", 0, 520.0f, 520.0f);
  ASSERT_NE(u, nullptr);
  const int id = u->GetId();
  // Where it would step out of the east door (see the door test above).
  const float x = 510.0f + 2.0f + (id % 2 ? 4.0f : 0.0f), z = 500.0f - 4.0f * (float)((id % 10) / 2);
  // Ground blocked 1.5 around that spot on every mesh.
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {
    {navtest::MakeBox(x, z, 1.5f, 1.5f, 0.0f)}, {navtest::MakeBox(x, z, 1.5f, 1.5f, 0.0f)},
    {navtest::MakeBox(x, z, 1.5f, 1.5f, 0.0f)}};
  ASSERT_TRUE(h->BuildNavigation(locBoxes));
  ASSERT_NE(u->GetMover(), nullptr);
  ASSERT_FALSE(u->GetMover()->IsPassable(KC_Vector3f(x, 0.0f, z)));
  // In at the east door, as the resident component takes it.
  ASSERT_TRUE(myRelations->CreateRelation(ZAR_BuildingRelation::ENTERING, u->GetId(), 700));
  (void)u->SetPosition(KC_Vector3f(511.0f, 0.0f, 501.0f));
  h->myUnits->UpdateTick(0.1f, 0.1f);
  ASSERT_TRUE(u->IsInsideBuilding());
  ASSERT_TRUE(u->GetResident()->LeaveBuilding(KC_Vector3f(600.0f, 0.0f, 500.0f)));
  const KC_Vector3f p = u->GetPosition();
  // On the outline of the blocked square (where the walkable mesh begins),
  // no farther than its corner.
  EXPECT_NEAR(std::max(std::fabs(p.x - x), std::fabs(p.z - z)), 1.5f, 1e-3f) << p.x << " " << p.z;
  const float locMoved = std::sqrt((p.x - x) * (p.x - x) + (p.z - z) * (p.z - z));
  EXPECT_GE(locMoved, 1.5f - 1e-3f);
  EXPECT_LE(locMoved, 1.5f * std::sqrt(2.0f) + 1e-3f);
  EXPECT_FALSE(u->IsInsideBuilding());
}
