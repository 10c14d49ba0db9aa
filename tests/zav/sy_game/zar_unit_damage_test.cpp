// Damage, healing and death of server units on the headless match, against
// the players' recorded reports and score sheets. Types score their cost,
// 100; the damage and healing score factors are 1.
#include "zar_unit.h"

#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_unitparasite.h"
#include "zavo_statsmanager.h"
#include "syco_damagemodel.h"
#include "sycotest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // The one hit direction used by the hits in these tests. It is a unit vector along +z, and a
  // killing hit's direction shows up in the destroy report as "0 0 1".
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
}

// Two hits of 40 and 150 land on a tank with 100 health, then one more on the dead tank. The score
// must follow the health really taken, 40 and then 60, so it stops at 100 instead of reaching 190.
TEST(ZarUnitDamage, AHitAboveHealthScoresWhatItRemovedAndKillsOnce)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* locShooter = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(locTank && locShooter);
  // Read only after both tanks exist, so the later comparison holds nothing but what the death
  // pays back.
  const unsigned locAP = h->At(0).GetCurrentAP();
  locTank->TakeDamage(40, 1.0f, locShooter->GetId(), locAhead, 0, &h->At(9), -1, locShooter);
  EXPECT_EQ(locTank->GetHealth(), 60);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 40.0f);
  // Only 60 health is left, so 60 of the 150 counts. The time value 2 given here is the one the
  // destroy report repeats further down.
  locTank->TakeDamage(150, 2.0f, locShooter->GetId(), locAhead, 0, &h->At(9), -1, locShooter);
  EXPECT_EQ(locTank->GetHealth(), 0);
  EXPECT_EQ(locTank->GetState(), ZAR_Unit::STATE_DEAD);
  EXPECT_EQ(locTank->GetKillerUnit(), locShooter->GetId());
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 100.0f);
  // The squad of the attacking unit earns the score as experience.
  EXPECT_FLOAT_EQ(locShooter->GetExperience(), 100.0f);
  EXPECT_EQ(h->Players().GetServerPlayer(9)->GetKillStreak(), 1);
  EXPECT_EQ(h->Players().GetServerPlayer(0)->GetDeathStreak(), 1);
  // The owner gets the unit's credit value back.
  EXPECT_EQ(h->At(0).GetCurrentAP(), locAP + (unsigned)locTank->GetCreditValue());
  // A further hit on the dead unit changes nothing.
  locTank->TakeDamage(10, 3.0f, locShooter->GetId(), locAhead, 0, &h->At(9), -1, locShooter);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 100.0f);
  EXPECT_EQ(h->Players().GetServerPlayer(9)->GetKillStreak(), 1);
  // Slot 3 owns neither tank, so its log shows that uninvolved players are told too. Three hits
  // were made but two are reported, because the one on the dead unit sends nothing.
  EXPECT_EQ(h->At(3).Count("UnitHealth"), 2);
  // Unit 0's health after each hit, with the hit's report argument.
  EXPECT_EQ(h->At(3).ValuesOf("UnitHealth"), (std::vector<std::string>{"0 60 0", "0 0 0"}));
  // Destroyed by unit 1, hit from ahead, at the killing hit's time value 2.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), true));
  // With true as its second argument RemoveUnit is logged as UnitDestroy; with false, as in the
  // dying test below, it is logged as UnitRemove with a reason.
  EXPECT_EQ(h->At(3).ValuesOf("UnitDestroy"), (std::vector<std::string>{"0 killer 1 direction 0 0 1 time 2"}));
}

// A hit of 0 must leave the health alone and also stay silent, since a report without a change
// would still reach the owner's log.
TEST(ZarUnitDamage, ZeroDamageChangesNothing)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  locTank->TakeDamage(0, 0.0f, ZAR_Unit::NO_UNIT, locAhead, 0, &h->At(9), -1);
  EXPECT_EQ(locTank->GetHealth(), 100);
  EXPECT_EQ(h->At(0).Count("UnitHealth"), 0);
  // The match holds a single unit, and 600 is not its id. Kill answers false and the tank stays
  // alive, so a caller has to look at the result before treating the unit as dead.
  EXPECT_FALSE(locTank->Kill(600, locAhead, nullptr));
  EXPECT_EQ(locTank->GetState(), ZAR_Unit::STATE_ALIVE);
}

TEST(ZarUnitDamage, InvulnerableExceptToTheMatchsOwnPlayer)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  // A player made by the test itself with slot number 255, outside the harness's ten slots. It is
  // given pointers into h, so it is declared after h and therefore destroyed before it.
  ZAR_RecordingPlayer locScript(&h->myMission, 255, &h->myTeams, nullptr);
  ZAR_Unit::Creation locValues = h->Creation("tank", 0, 100.0f, 100.0f);
  locValues.myInvulnerableFlag = true;
  ZAR_Unit* locTank = h->myUnits->CreateUnit(locValues);
  ASSERT_NE(locTank, nullptr);
  EXPECT_FLOAT_EQ(locTank->GetInvulnerableTimer(), 6.0f);
  locTank->Damage(30, &h->At(9), 0, nullptr);
  EXPECT_EQ(locTank->GetHealth(), 100);
  // A hit with no player behind it is refused just like the enemy's. Of the three equal hits only
  // the one from locScript takes its 30, which leaves 70.
  locTank->Damage(30, nullptr, 0, nullptr);
  EXPECT_EQ(locTank->GetHealth(), 100);
  locTank->Damage(30, &locScript, 0, nullptr);
  EXPECT_EQ(locTank->GetHealth(), 70);
}

// Damage done by a team mate is kept on the unit as a debt that later healing works off first.
// This stops players from earning repair score by shooting a friend and mending the harm.
TEST(ZarUnitDamage, FriendlyFireIsRepaidBeforeHealingScores)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  ZAR_Player* locMate = h->Players().GetServerPlayer(1);
  locTank->Damage(30, &h->At(1), 0, nullptr);
  EXPECT_EQ(locTank->GetFriendlyDamageTaken(), 30);
  EXPECT_FLOAT_EQ(locMate->GetFriendlyFirePenalty(), 30.0f);
  EXPECT_FLOAT_EQ(locMate->GetDamageScore(), 0.0f);
  // The tank stands at 70, so only 30 of the 50 fit under its maximum of 100. The score and the
  // debt are reckoned from the full 50: 30 repay the friendly damage, 20 score as repair, and the
  // debt goes from 30 to 30 - 50 = -20.
  locTank->ChangeHealth(50, &h->At(1), 0, nullptr);
  EXPECT_EQ(locTank->GetHealth(), 100);
  EXPECT_FLOAT_EQ(locMate->GetRepairScore(), 20.0f);
  EXPECT_EQ(locTank->GetFriendlyDamageTaken(), -20);
}

TEST(ZarUnitDamage, ImmuneTypesAndDisabledWrecks)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locBunker = h->myUnits->CreateUnit(h->Creation("bunker", 0, 100.0f, 100.0f));
  ZAR_Unit* locWreck = h->myUnits->CreateUnit(h->Creation("wreck", 0, 200.0f, 100.0f));
  ASSERT_TRUE(locBunker && locWreck);
  // A negative health change is a hit by another route and meets the same immunity. The bunker's
  // 80 is its untouched health, not the result of the 10.
  locBunker->ChangeHealth(-10, &h->At(9), 0, nullptr);
  EXPECT_EQ(locBunker->GetHealth(), 80);
  const unsigned locAP = h->At(0).GetCurrentAP();
  // Twice the health of an ordinary tank, yet the wreck ends up disabled and not dead, so it can
  // still be repaired.
  locWreck->Damage(200, &h->At(9), 0, nullptr);
  EXPECT_EQ(locWreck->GetState(), ZAR_Unit::STATE_DISABLED);
  EXPECT_EQ(h->At(0).GetCurrentAP(), locAP);  // no refund for a wreck
  // Repairs add up from 0 while the wreck is disabled. At 40 it is still out of action, and at 80
  // it lives again, so the point of return lies above 40 and no higher than 80.
  locWreck->ChangeHealth(40, &h->At(1), 0, nullptr);
  EXPECT_EQ(locWreck->GetState(), ZAR_Unit::STATE_DISABLED);
  locWreck->ChangeHealth(40, &h->At(1), 0, nullptr);
  EXPECT_EQ(locWreck->GetHealth(), 80);
  EXPECT_EQ(locWreck->GetState(), ZAR_Unit::STATE_ALIVE);
}

TEST(ZarUnitDamage, DyingBlinksOnceAndKeepsTheFirstReason)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  locTank->StartDying(1, 10.0f, 2.5f);
  // The second call must be ignored as a whole. Had it counted, the reason would be 3 and the
  // blink would end at 11 + 2.5 = 13.5 instead of 10 + 2.5 = 12.5.
  locTank->StartDying(3, 11.0f, 2.5f);
  EXPECT_TRUE(locTank->IsDying());
  EXPECT_EQ(locTank->GetDeathReason(), 1);
  EXPECT_FLOAT_EQ(locTank->GetDeathBlinkEndTime(), 12.5f);
  // Each slot appears once. A second blink report would make the list 0, 1, 2, 0, 1, 2.
  EXPECT_EQ(h->Receivers("BlinkUnit"), (std::vector<int>{0, 1, 2}));
  // On for 6 s, blinking every half second; the dying unit holds its fire.
  EXPECT_EQ(h->At(2).ValuesOf("BlinkUnit"), std::vector<std::string>{"0 1 6 0.5"});
  EXPECT_EQ(locTank->GetFireBehaviour(), 2);
  EXPECT_EQ(h->At(2).ValuesOf("UnitSetFireBehaviour"), std::vector<std::string>{"0 2"});
  // A dying unit keeps holding its fire.
  locTank->SetHoldFire(0);
  EXPECT_EQ(locTank->GetFireBehaviour(), 2);
  EXPECT_EQ(h->At(2).ValuesOf("UnitSetFireBehaviour").size(), 1u);
  // Removed while dying, it reports its death reason.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), false));
  // The values are the unit's id, 0, and the death reason of the first StartDying call, 1.
  EXPECT_EQ(h->At(1).ValuesOf("UnitRemove"), std::vector<std::string>{"0 1"});
}

// Kills and losses are booked by the player named as the killer, compared with the victim's owner.
// Both victims belong to slot 0; slot 9 is the enemy and slot 1 a team mate.
TEST(ZarUnitDamage, DestroyedUnitsAreBookedForKillerAndOwner)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locVictim = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* locMate = h->myUnits->CreateUnit(h->Creation("tank", 0, 150.0f, 100.0f));
  ZAR_Unit* locShooter = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(locVictim && locMate && locShooter);
  locVictim->Kill(locShooter->GetId(), locAhead, &h->At(9), locShooter);
  ASSERT_TRUE(h->myUnits->RemoveUnit(locVictim->GetId(), true));
  EXPECT_EQ(h->Players().GetServerPlayer(9)->GetKills(), 1);
  EXPECT_EQ(h->myGame->GetStatsForPlayer(9)->GetNumKills(), 1u);
  EXPECT_EQ(h->myGame->GetStatsForPlayer(0)->GetNumLosses(), 1u);
  // Friendly kills are not booked.
  locMate->Kill(locShooter->GetId(), locAhead, &h->At(1), locShooter);
  ASSERT_TRUE(h->myUnits->RemoveUnit(locMate->GetId(), true));
  // The second kill was made with the enemy's shooter as the attacking unit but with slot 1 as the
  // player. The player decides, so neither a kill nor a loss is added, although the destruction is
  // still reported to everyone, as the count of 2 shows.
  EXPECT_EQ(h->Players().GetServerPlayer(1)->GetKills(), 0);
  EXPECT_EQ(h->myGame->GetStatsForPlayer(0)->GetNumLosses(), 1u);
  EXPECT_EQ(h->At(4).Count("UnitDestroy"), 2);
}

TEST(ZarUnitDamage, HitsGoThroughTheDamageModelNowOrWhenTheirDelayIsDue)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  const int locDifficulty = 1;
  // The test keeps ownership of the model and hands the container a plain pointer, so the model
  // has to live for as long as units take hits.
  std::unique_ptr<SYCO_DamageModel1> locModel(
    SYCO_DamageModel1::Create(ZarDamageModelDocument(h->myDir.Path()).c_str(), &locDifficulty));
  ASSERT_TRUE(locModel);
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* locShooter = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(locTank && locShooter);
  // Without a damage model a hit is refused.
  EXPECT_FALSE(locTank->TakeHit(locShooter->GetId(), &h->At(9), 40, 0.0f, 5.0f, 7, locAhead, 0, 0, -1, false, 0.0f));
  h->myUnits->SetDamageModel(locModel.get());

  // Penetration 5 against no armour gets through whole; 0.4 stays below the
  // ratio (values under 1 count as 1, ratio 1 gets through too); bad values
  // are refused and change nothing.
  const struct
  {
    const char* myWhat;
    int myDamage;
    float myPenetration;
    int mySide;
    bool myTaken;
    // The health expected after the case, as a running total on one tank: 100 - 40 = 60, then 60 -
    // 10 = 50, and the refused hits leave it at 50. Reordering the cases would change these
    // numbers.
    int myHealth;
  } locCases[] = {
    {"whole", 40, 5.0f, 0, true, 60},
    {"a penetration under 1 counts as 1", 10, 0.4f, 3, true, 50},
    {"armour side 6 does not exist", 10, 5.0f, 6, false, 50},
    {"a negative damage", -10, 5.0f, 0, false, 50},
    {"a penetration that is no number", 10, std::nanf(""), 0, false, 50},
  };
  for (const auto& c : locCases)
  {
    EXPECT_EQ(locTank->TakeHit(locShooter->GetId(), &h->At(9), c.myDamage, 0.0f, c.myPenetration, 7, locAhead,
                               c.mySide, 0, -1, false, 0.0f),
              c.myTaken)
      << c.myWhat;
    EXPECT_EQ(locTank->GetHealth(), c.myHealth) << c.myWhat;
  }
  // The three refused hits send no report. The last value, 7, is the report argument given to
  // TakeHit, passed on unchanged.
  EXPECT_EQ(h->At(2).ValuesOf("UnitHealth"), (std::vector<std::string>{"0 60 7", "0 50 7"}));
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 50.0f);

  // A delayed hit waits for its due time on the match's tick.
  h->myGame->SetTime(10.0f);
  // The true returned here means the hit was accepted, not that it has landed. It is due at 10 +
  // 1.5 = 11.5, so the tick at 11.4 leaves it waiting and the tick at exactly 11.5 applies it.
  EXPECT_TRUE(locTank->TakeHit(locShooter->GetId(), &h->At(9), 20, 0.0f, 5.0f, 3, locAhead, 0, 0, -1, false, 1.5f));
  EXPECT_EQ(locTank->GetHealth(), 50);
  EXPECT_EQ(locTank->GetNumDelayedDamage(), 1);
  h->myUnits->UpdateTick(11.4f, 0.1f);
  EXPECT_EQ(locTank->GetHealth(), 50);
  h->myUnits->UpdateTick(11.5f, 0.1f);
  EXPECT_EQ(locTank->GetHealth(), 30);
  EXPECT_EQ(locTank->GetNumDelayedDamage(), 0);
  // The delayed hit still scores for the player who fired it: 40 + 10 + 20 = 70.
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 70.0f);
  EXPECT_EQ(h->At(2).ValuesOf("UnitHealth").back(), "0 30 3");
}

TEST(ZarUnitDamage, TheTickEndsInvulnerabilityAndRemovesUnitsWhoseBlinkIsOver)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(4));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit::Creation locValues = h->Creation("tank", 0, 100.0f, 100.0f);
  locValues.myInvulnerableFlag = true;
  // A unit made invulnerable has 6 s of it, counted down by the tick.
  ZAR_Unit* locFresh = h->myUnits->CreateUnit(locValues);
  ASSERT_NE(locFresh, nullptr);
  // The first argument is the match time and the second the time passed since the last tick. The
  // timer runs on the second: 6 - 4 = 2, and the next step of 2.5 stops at 0 instead of going to
  // -0.5.
  h->myUnits->UpdateTick(4.0f, 4.0f);
  EXPECT_FLOAT_EQ(locFresh->GetInvulnerableTimer(), 2.0f);
  h->myUnits->UpdateTick(6.5f, 2.5f);
  EXPECT_FLOAT_EQ(locFresh->GetInvulnerableTimer(), 0.0f);
  locFresh->SetInvulnerable(false);
  locFresh->Damage(30, &h->At(3), 0, nullptr);
  EXPECT_EQ(locFresh->GetHealth(), 70);

  // Saved now because the tick at the end of the blink removes the unit. After that locFresh must
  // not be used, and the id is the only way left to ask about it.
  const unsigned locId = locFresh->GetId();
  locFresh->StartDying(1, 20.0f, 2.5f);
  h->myUnits->UpdateTick(22.4f, 0.1f);
  EXPECT_EQ(h->myUnits->GetUnit(locId), locFresh);
  // The blink ends at 20 + 2.5 = 22.5, and a tick at exactly that time already removes the unit.
  // The removal is reported as a destruction, once to each of the four slots.
  h->myUnits->UpdateTick(22.5f, 0.1f);
  EXPECT_EQ(h->myUnits->GetUnit(locId), nullptr);
  EXPECT_EQ(h->Receivers("UnitDestroy"), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ZarUnitDamage, ANewOwnerBringsItsTeamAndIsReported)
{
  // All sixteen slots are needed, because the new owner in slot 12 has to come from team 2.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  locTank->SetOwner(h->Players().GetServerPlayer(12));
  EXPECT_EQ(locTank->GetTeam(), 2);
  EXPECT_EQ(locTank->GetOwnerInterface(), &h->At(12));
  locTank->SetOwner(nullptr);
  EXPECT_EQ(locTank->GetTeam(), 0);
  EXPECT_EQ(locTank->GetOwnerInterface(), nullptr);
  // The reported value is the new team, 2, and not the slot, 12. Without an owner the report says
  // -1 while GetTeam gives 0, so the two must not be compared directly.
  EXPECT_EQ(h->At(5).ValuesOf("UnitSetOwner"), (std::vector<std::string>{"0 2", "0 -1"}));
}

// The squad's specialist dies, one mate is taken out, and a new specialist appears in that mate's
// place. The new unit takes over the mate's state, so the test gives the mate values that differ
// from a fresh unit's before the leader dies.
TEST(ZarUnitDamage, ADeadSpecialistIsReplacedByTheFirstLivingInfantryMate)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(4));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  // A squad of "leader" (its specialist type) and two riflemen, each member
  // worth 33 of the 100, the leader 34.
  ZAR_Unit::Creation locValues = h->Creation("leader", 0, 600.0f, 600.0f);
  locValues.myCreditValueOverride = 100;
  ZAR_Unit* locLeader = h->myUnits->CreateUnit(locValues);
  ASSERT_NE(locLeader, nullptr);
  const int locSquadId = locLeader->GetSquadId();
  ZAR_UnitContainer::UnitList locSquad;
  locSquad.Init(4, 4, true);
  h->myUnits->GetUnitsOfSquad(locSquadId, locSquad);
  ASSERT_EQ(locSquad.Count(), 3);
  std::vector<ZAR_Unit*> locMates;
  for (ZAR_Unit* locUnit : locSquad)
    if (locUnit != locLeader)
      locMates.push_back(locUnit);
  // The first mate in the squad list's order is the one expected to be replaced. The other,
  // locMates[1], stays untouched and later serves to tell the new unit apart.
  ZAR_Unit* locMate = locMates[0];
  locMate->Damage(10, nullptr, 0, nullptr);
  locMate->SetExperience(50.0f, true);
  locMate->SetHoldFire(2);
  // Position, id and team are copied because the mate no longer exists once the leader has been
  // removed.
  const KC_Vector3f locMatePosition = locMate->GetPosition();
  const unsigned locMateId = locMate->GetId();
  ASSERT_TRUE(locMate->MoveToPosition(KC_Vector3f(700.0f, 0.0f, 650.0f), 1.0f, 4.0f, 0, 0, false));
  // Due at time 100, which this test never reaches, so the hit is still queued when the mate is
  // replaced and must turn up on the new unit.
  locMate->QueueDelayedDamage(5, 0.0f, ZAR_Unit::NO_UNIT, locAhead, 0, nullptr, -1, 100.0f);
  const int locMateTeam = locMate->GetTeam();
  const size_t locRemovesBefore = h->At(1).ValuesOf("UnitRemove").size();

  const unsigned locLeaderId = locLeader->GetId();
  locLeader->KillBy(ZAR_Unit::NO_UNIT, nullptr);
  ASSERT_TRUE(h->myUnits->RemoveUnit(locLeaderId, true));
  // The leader and the first mate are gone; a new leader stands in the mate's place.
  EXPECT_EQ(h->myUnits->GetUnit(locMateId), nullptr);
  // Three members, less the leader and the mate, plus the new leader make 2. Only the mate goes
  // with a UnitRemove report, hence one more than before.
  EXPECT_EQ(h->myUnits->GetCount(), 2);
  EXPECT_EQ(h->At(1).ValuesOf("UnitRemove").size(), locRemovesBefore + 1);
  // The list still holds pointers to the leader and the mate, which are gone, so it is emptied
  // before it is filled again.
  locSquad.RemoveAll();
  h->myUnits->GetUnitsOfSquad(locSquadId, locSquad);
  ASSERT_EQ(locSquad.Count(), 2);
  ZAR_Unit* locNew = locSquad[0] == locMates[1] ? locSquad[1] : locSquad[0];
  EXPECT_EQ(locNew->GetType(), h->Type("leader"));
  EXPECT_FLOAT_EQ(locNew->GetPosition().x, locMatePosition.x);
  EXPECT_FLOAT_EQ(locNew->GetPosition().z, locMatePosition.z);
  // The mate's health is carried over: 30 less the 10 it took. The credit value below is likewise
  // the mate's 33 and not the dead leader's 34, so a replacement adds no credit.
  EXPECT_EQ(locNew->GetHealth(), 20);
  EXPECT_EQ(locNew->GetCreditValue(), 33);
  EXPECT_EQ(locNew->GetTeam(), locMateTeam);
  EXPECT_FLOAT_EQ(locNew->GetExperience(), 50.0f);
  EXPECT_EQ(locNew->GetFireBehaviour(), 2);
  EXPECT_EQ(locNew->GetSpawnSource(), 2);
  EXPECT_FALSE(locNew->IsInvulnerable());
  EXPECT_FLOAT_EQ(locNew->GetInvulnerableTimer(), 0.0f);
  EXPECT_TRUE(locNew->IsSpecialistType());
  EXPECT_EQ(locNew->GetNumDelayedDamage(), 1);
  // The mate's move goes on under the new unit.
  EXPECT_TRUE(locNew->GetMoveOrder().myActiveFlag);
  EXPECT_FLOAT_EQ(locNew->GetMoveOrder().myPosition.x, 700.0f);

  // A specialist whose mates are all dead gets no replacement.
  locValues = h->Creation("leader", 0, 900.0f, 900.0f);
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(locValues);
  ASSERT_NE(locSecond, nullptr);
  locSquad.RemoveAll();
  h->myUnits->GetUnitsOfSquad(locSecond->GetSquadId(), locSquad);
  ASSERT_EQ(locSquad.Count(), 3);
  // Killing does not take a unit out of the container; RemoveUnit does that. The mates therefore
  // still belong to the squad when the specialist dies, but none of them is alive.
  for (ZAR_Unit* locUnit : locSquad)
    if (locUnit != locSecond)
      locUnit->KillWithoutKiller();
  const int locBefore = h->myUnits->GetCount();
  locSecond->KillWithoutKiller();
  ASSERT_TRUE(h->myUnits->RemoveUnit(locSecond->GetId(), true));
  EXPECT_EQ(h->myUnits->GetCount(), locBefore - 1);
}

TEST(ZarUnitDamage, AMaxSpeedModificationIsReportedToEveryPlayer)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  locTank->AddMaxSpeedModification(0.5f);
  locTank->AddMaxSpeedModification(0.5f);
  // Modifications multiply, 0.5 * 0.5 = 0.25. Each report carries only the factor just added and
  // not the product, which is why both read 0.5.
  EXPECT_FLOAT_EQ(locTank->GetMaxSpeedFactor(), 0.25f);
  EXPECT_EQ(h->Receivers("UnitSetMaxSpeedModifier"), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(h->At(2).ValuesOf("UnitSetMaxSpeedModifier"), (std::vector<std::string>{"0 0.5", "0 0.5"}));
}

TEST(ZarUnitDamage, KillsOfTheSecondCombinedTypeAndFromCoverAreCounted)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locMortar = h->myUnits->CreateUnit(h->Creation("mortar", 9, 300.0f, 100.0f));
  ZAR_Unit* locInside = h->myUnits->CreateUnit(h->Creation("dweller", 9, 300.0f, 300.0f));
  ZAR_Unit* locOutside = h->myUnits->CreateUnit(h->Creation("dweller", 9, 300.0f, 500.0f));
  ASSERT_TRUE(locMortar && locInside && locOutside && locInside->GetResident());
  // This flag is the only difference between the two dwellers, so the cover counter has to depend
  // on it and not on the type of the killer.
  locInside->GetResident()->SetInBuilding(true);
  const struct
  {
    ZAR_Unit* myKiller;
    const char* myVictim;
    int myFirst;
    // Both expected counters are running totals for slot 9, not gains of the single case. The
    // mortar raises the first to 1, the soldier in the building raises the second to 1, and the
    // last two kills raise neither.
    int mySecond;
  } locCases[] = {
    {locMortar, "tank", 1, 0},     // combined type 2
    {locInside, "tank", 1, 1},     // a soldier in a building kills a tank
    {locOutside, "tank", 1, 1},    // in the open: no kill from cover
    {locInside, "rifleman", 1, 1}, // a soldier is no tank
  };
  int locKills = 0;
  for (const auto& c : locCases)
  {
    // A new victim each time, since the one before has been removed. All four kills count as
    // ordinary kills whatever the two special counters do.
    ZAR_Unit* locVictim = h->myUnits->CreateUnit(h->Creation(c.myVictim, 0, 100.0f, 100.0f));
    ASSERT_NE(locVictim, nullptr);
    locVictim->Kill(c.myKiller->GetId(), locAhead, &h->At(9), c.myKiller);
    ASSERT_TRUE(h->myUnits->RemoveUnit(locVictim->GetId(), true));
    ++locKills;
    const ZAVO_StatsManager::Stats* s = h->myGame->GetStatsForPlayer(9);
    EXPECT_EQ(s->GetFurtherCounter(0), c.myFirst) << c.myVictim;
    EXPECT_EQ(s->GetFurtherCounter(1), c.mySecond) << c.myVictim;
    EXPECT_EQ(s->GetNumKills(), (unsigned)locKills);
  }
}

// The mark goes together with the health report: a hit that sends one sets the mark, and a hit
// that is refused, empty or too late does neither.
TEST(ZarUnitDamage, EveryReportedHitMarksTheUnitDamagedAndNothingElseDoes)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit::Creation locValues = h->Creation("tank", 0, 100.0f, 100.0f);
  locValues.myInvulnerableFlag = true;
  ZAR_Unit* locGuarded = h->myUnits->CreateUnit(locValues);
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 100.0f));
  ZAR_Unit* locBunker = h->myUnits->CreateUnit(h->Creation("bunker", 0, 500.0f, 100.0f));
  ASSERT_TRUE(locGuarded && locTank && locBunker);
  // Refused hits, no damage and healing leave no mark.
  locGuarded->Damage(30, &h->At(9), 0, nullptr);
  locBunker->Damage(30, &h->At(9), 0, nullptr);
  locTank->Damage(0, &h->At(9), 0, nullptr);
  locTank->ChangeHealth(10, &h->At(1), 0, nullptr);
  EXPECT_FALSE(locGuarded->IsMarkedDamaged());
  EXPECT_FALSE(locBunker->IsMarkedDamaged());
  EXPECT_FALSE(locTank->IsMarkedDamaged());
  // A hit marks the unit until the mark is cleared; the killing hit too.
  locTank->Damage(30, &h->At(9), 0, nullptr);
  EXPECT_TRUE(locTank->IsMarkedDamaged());
  // Cleared by hand, so that the mark seen after the killing hit can only come from that hit.
  locTank->ClearDamagedMark();
  locTank->Damage(500, &h->At(9), 0, nullptr);
  EXPECT_EQ(locTank->GetState(), ZAR_Unit::STATE_DEAD);
  EXPECT_TRUE(locTank->IsMarkedDamaged());
  // A dead unit reports no hit and is not marked again.
  locTank->ClearDamagedMark();
  locTank->Damage(10, &h->At(9), 0, nullptr);
  EXPECT_FALSE(locTank->IsMarkedDamaged());
  // Eight calls were made on three units, and only the hits of 30 and 500 on the tank were
  // reported.
  EXPECT_EQ(h->At(3).Count("UnitHealth"), 2);
}

TEST(ZarUnitDamage, PendingBlastsGoOffAtTheEndOfTheTickForTheirOwner)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locNear = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
  ZAR_Unit* locFar = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 330.0f));
  ASSERT_TRUE(locNear && locFar);
  // 5 from the near tank, 25 from the far one, reach 10.
  ASSERT_TRUE(h->myUnits->AddBlast(KC_Vector3f(300.0f, locNear->GetPosition().y, 305.0f), 40, 10.0f, &h->At(9)));
  // AddBlast only queues the blast. Nobody is hurt until the next UpdateTick, which sets it off
  // and empties the queue.
  EXPECT_EQ(h->myUnits->GetNumPendingBlasts(), 1);
  EXPECT_EQ(locNear->GetHealth(), 100);
  h->myUnits->UpdateTick(1.0f, 0.1f);
  EXPECT_EQ(h->myUnits->GetNumPendingBlasts(), 0);
  // The full 40 arrives at a distance of 5 with a reach of 10, so the damage does not fall off
  // towards the edge.
  EXPECT_EQ(locNear->GetHealth(), 60);
  EXPECT_EQ(locFar->GetHealth(), 100);
  // 40 of 100 health of a type scoring 100.
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 40.0f);
  // An owner who left before the blast went off scores nothing; the blast
  // still hits.
  ASSERT_TRUE(h->myUnits->AddBlast(locFar->GetPosition(), 30, 3.0f, &h->At(8)));
  // The owner leaves between AddBlast and the tick, so the blast has to cope with a player who is
  // gone by the time it goes off. Its 30 still lands, 100 - 30 = 70.
  h->Players().RemovePlayer(&h->At(8), true, "left");
  ASSERT_TRUE(h->Players().CheckPlayerStatus());
  h->myUnits->UpdateTick(2.0f, 0.1f);
  EXPECT_EQ(locFar->GetHealth(), 70);
  // Blasts that are no place or size are refused.
  sycotest::LogCapture locLog;
  // A position that is no number, a negative reach and an endless reach are each refused with one
  // logged error, and none of them enters the queue.
  EXPECT_FALSE(h->myUnits->AddBlast(KC_Vector3f(std::nanf(""), 0.0f, 0.0f), 10, 5.0f, nullptr));
  EXPECT_FALSE(h->myUnits->AddBlast(KC_Vector3f(0.0f, 0.0f, 0.0f), 10, -1.0f, nullptr));
  EXPECT_FALSE(h->myUnits->AddBlast(KC_Vector3f(0.0f, 0.0f, 0.0f), 10, INFINITY, nullptr));
  EXPECT_EQ(locLog.CountErrors("ZAR_UnitContainer::AddBlast(): refused"), 3);
  EXPECT_EQ(h->myUnits->GetNumPendingBlasts(), 0);
}
