// How a server unit takes damage, heals, scores for its attackers and dies.
#include "zar_unit.h"
#include "zar_supportmarkers.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "syco_damagemodel.h"
#include "zavg_python.h"
#include "zar_unitparasite.h"
#include "zavg_agentcontainer.h"
#include "zavo_navmeshmanager.h"
#include "syco_isfinite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

  // Builds a level direction for damage that arrives without one of its own. Each of x and z is
  // drawn from -50 to 49, y stays 0, and the result is scaled to length 1.
  KC_Vector3f RandomHitDirection()
  {
    KC_Vector3f locDirection((float)(rand() % 100 - 50), 0.0f, (float)(rand() % 100 - 50));
    const float locLength = std::sqrt(locDirection.x * locDirection.x + locDirection.z * locDirection.z);
    // Both draws can come out 0. The zero vector is then returned as it is, since scaling it would
    // divide by zero.
    if (locLength > 0.0f)
      locDirection = locDirection * (1.0f / locLength);
    return locDirection;
  }
}

int ZAR_Unit::GetMaxHealth() const
{
  // A unit without a type has a maximum of 0, so callers that divide by this value test it for
  // being above 0 first.
  return myType ? myType->GetHealth() : 0;
}

float ZAR_Unit::TypeScore() const
{
  if (!myType)
    return 0.0f;
  // The type's own score counts when it is set; a score of 0 falls back to the type's cost.
  return (float)(myType->GetScore() != 0 ? myType->GetScore() : myType->GetCost());
}

// A missing player, or one without player info, counts as not on the team, so damage from it takes
// the enemy branch wherever a player is present.
bool ZAR_Unit::IsOnMyTeam(const SYCO_IPlayer* aPlayer) const
{
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  return locInfo && locInfo->GetTeam() == myTeam;
}

// The common path for damage: Damage, TakeHit and ApplyDueDamage all end here. It lowers the
// health, scores for the attacking player, calls Kill when nothing is left, and then reports the
// new health and puts the unit under fire.
void ZAR_Unit::TakeDamage(int anAmount, float aTimeValue, uint16_t anAttackerId, const KC_Vector3f& aHitDirection,
                          int aHealthArgument, SYCO_IPlayer* anAttackerPlayer, int aSupportIndex,
                          const ZAR_Unit* anAttacker)
{
  // Only the match's own player gets through invulnerability.
  if ((myInvulnerableTimer > 0.0f || myInvulnerableFlag) && !(anAttackerPlayer && anAttackerPlayer->GetSlot() == 255))
    return;
  if ((myType && myType->IsImmuneVsDamage()) || anAmount == 0)
    return;
  // Damage is capped at the health that is left, so overkill earns nothing. A unit with 30 health
  // hit for 50 loses 30, and the score below is worked out from 30.
  const int locApplied = anAmount < myHealth ? anAmount : myHealth;
  myHealth -= locApplied;
  if (myState == STATE_DEAD)
    return;
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  const int locMax = GetMaxHealth();
  if (anAttackerPlayer && myPlayerContainer && locGame && locMax > 0)
  {
    // The score is the share of full health taken, times the type's score and the match's factor.
    // With 30 of 120 health, a type score of 200 and a factor of 0.5 that is 0.5 * 0.25 * 200 =
    // 25.
    const float locScore = locGame->myDamageScoreFactor * ((float)locApplied / (float)locMax) * TypeScore();
    if (IsOnMyTeam(anAttackerPlayer))
    {
      // Remembered in health points, so that ChangeHealth can leave the repair of friendly damage
      // out of the healing score.
      myFriendlyDamageTaken += locApplied;
      myPlayerContainer->AddFriendlyFireScore(anAttackerPlayer, locScore, aSupportIndex);
    }
    else
      myPlayerContainer->AddDamageScore(anAttackerPlayer, locScore, aSupportIndex, anAttacker,
                                        locGame->myHonourFactor);
  }
  if (myHealth < 1)
  {
    myDeathTime = aTimeValue;
    // The health is already 0 here, so Kill skips its own damage score and the blow is not paid
    // for twice. Kill still counts the streaks and sets the final state.
    Kill(anAttackerId, aHitDirection, anAttackerPlayer, anAttacker);
  }
  if (myPlayerContainer)
    myPlayerContainer->UnitHealth(myId, myHealth, aHealthArgument);
  MarkDamaged();
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  // A passenger whose unit is also inside a building is left out of the reaction. Without a unit
  // container the carried test cannot be made and the input is applied.
  if (!(IsInsideBuilding() && locUnits && IsCarried(*locUnits)))
    ApplyStateInput(this, ZAVO_State::SELF_UNDER_FIRE);
}

void ZAR_Unit::Damage(int anAmount, SYCO_IPlayer* anAttackerPlayer, int aHealthArgument, const ZAR_Unit* anAttacker)
{
  // For damage without a hit behind it: the direction is random and the support index is -1.
  // Without an attacking unit the id is NO_UNIT, which Kill accepts.
  TakeDamage(anAmount, 0.0f, anAttacker ? anAttacker->GetId() : (uint16_t)NO_UNIT, RandomHitDirection(),
             aHealthArgument, anAttackerPlayer, -1, anAttacker);
}

// Ends the unit whatever health it has left, which makes it usable both from TakeDamage and as a
// direct kill. It returns false only for a refused killer id, and in that case nothing on the unit
// has changed.
bool ZAR_Unit::Kill(uint16_t aKillerId, const KC_Vector3f& aHitDirection, SYCO_IPlayer* aKillerPlayer,
                    const ZAR_Unit* aKiller)
{
  // NO_UNIT itself is allowed and means that no unit did it; only ids above it are refused.
  if (aKillerId > NO_UNIT)
  {
    KC_ERROR("ZAR_Unit::Kill(): refused killer id %u for unit %d", (unsigned)aKillerId, (int)myId);
    return false;
  }
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  const bool locRunning = locGame && !locGame->IsMatchOver();
  const int locMax = GetMaxHealth();
  const int k = aKillerId < NO_UNIT ? -1 : 0;
  // A direct kill scores for the health still left, as if it had been shot away: a unit at 40 of
  // 100 pays 0.4 of its type score times the factor. After TakeDamage the health is 0 and this is
  // skipped.
  if (myHealth > 0 && locRunning && aKillerPlayer && locMax > 0)
  {
    const float locScore = locGame->myDamageScoreFactor * ((float)myHealth / (float)locMax) * TypeScore();
    if (IsOnMyTeam(aKillerPlayer))
    {
      myFriendlyDamageTaken += (int)locScore;
      myPlayerContainer->AddFriendlyFireScore(aKillerPlayer, locScore, k);
    }
    else
      myPlayerContainer->AddDamageScore(aKillerPlayer, locScore, k, aKiller, locGame->myHonourFactor);
  }
  // Streaks count only in a running match and only when a player did the killing. locRunning also
  // proves that myPlayerContainer is set, so it is used below without another test.
  if (aKillerPlayer && locRunning)
  {
    if (myOwner)
      myOwner->IncreaseDeathStreak();
    // Killing a unit of one's own team raises no kill streak, though the owner's death streak has
    // gone up all the same.
    if (!IsOnMyTeam(aKillerPlayer))
      if (ZAR_Player* locKiller = myPlayerContainer->FindServerPlayer(aKillerPlayer))
        locKiller->IncreaseKillStreak();
  }
  // State, health and killer are all stored before OnZeroHealth, so components told from there
  // find them filled in. OnZeroHealth may still turn STATE_DEAD into STATE_DISABLED.
  myState = STATE_DEAD;
  myHealth = 0;
  myKillerUnit = aKillerId;
  myKillerHitDirection = aHitDirection;
  myKillerPlayer = aKillerPlayer;
  OnZeroHealth();
  // A type that is merely disabled at zero health can be healed back, so it gets no refund here. A
  // unit without a type gets none either.
  if (myType && !myType->GetDisableWhenKilledFlag())
    ZAR_SupportMarkers::DeathRefund(*this);
  return true;
}

void ZAR_Unit::KillWithoutKiller()
{
  // With no killer unit and no player, Kill gives no score and touches no streak; it just records
  // the death.
  Kill((uint16_t)NO_UNIT, RandomHitDirection(), nullptr);
}

void ZAR_Unit::KillBy(uint16_t aKillerId, SYCO_IPlayer* aKillerPlayer)
{
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  // The killer's unit is looked up by id for the score. It stays null when the unit has no
  // container to search.
  Kill(aKillerId, RandomHitDirection(), aKillerPlayer, locUnits ? locUnits->GetUnit(aKillerId) : nullptr);
}

// Settles what zero health means for this type, disabled or dead, and then tells the components.
// The state is set first so that they see the final one.
void ZAR_Unit::OnZeroHealth()
{
  if (myType && myType->GetDisableWhenKilledFlag())
  {
    KC_DEBUG("%s: unit %d disabled", "ZAR_Unit::OnZeroHealth", (int)myId);
    myState = STATE_DISABLED;
  }
  else
  {
    KC_DEBUG("%s: unit %d died", "ZAR_Unit::OnZeroHealth", (int)myId);
    myState = STATE_DEAD;
  }
  for (ZAR_UnitParasite* locComponent : myParasites)
    locComponent->OnHostZeroHealth();
}

// Raises the health up to the maximum and reports it. A disabled unit healed only part of the way
// stays disabled; reaching the maximum is what sets it to STATE_ALIVE.
void ZAR_Unit::Heal(int anAmount)
{
  const int locMax = GetMaxHealth();
  // A unit already at its maximum returns here, so neither the full health input nor the health
  // report is repeated.
  if (myHealth >= locMax || anAmount <= 0)
    return;
  myHealth += anAmount;
  bool locRestoredFlag = false;
  if (myHealth >= locMax)
  {
    // Healing past the top is cut off: 90 of 100 plus 25 gives 115 and ends at 100.
    myHealth = locMax;
    // The old state has to be read before the next line overwrites it, or the components would
    // miss the restore.
    locRestoredFlag = myState == STATE_DISABLED;
    myState = STATE_ALIVE;
  }
  // A disabled unit healed whole works again: its components hear it.
  if (locRestoredFlag)
    for (ZAR_UnitParasite* locComponent : myParasites)
      locComponent->OnHostRestored();
  if (myHealth == locMax)
    ApplyStateInput(this, ZAVO_State::FULL_HEALTH);
  if (myPlayerContainer)
    myPlayerContainer->UnitHealth(myId, myHealth, 0);
}

// Takes healing and damage as one signed number: above 0 scores and heals, below 0 goes to Damage
// with the sign turned, and 0 does nothing.
void ZAR_Unit::ChangeHealth(int aDelta, SYCO_IPlayer* aPlayer, int aHealthArgument, const ZAR_Unit* aUnit)
{
  if (aDelta > 0)
  {
    int locHealing = aDelta;
    if (myFriendlyDamageTaken > 0)
    {
      // Healing first pays off damage done by the unit's own side, and that part earns no score.
      // With 30 friendly damage outstanding, a heal of 50 scores for 20 and a heal of 10 scores
      // for none. The health rises by the full amount in both cases.
      locHealing = aDelta - myFriendlyDamageTaken;
      myFriendlyDamageTaken -= aDelta;
    }
    ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
    const int locMax = GetMaxHealth();
    if (locHealing > 0 && locGame && locMax > 0)
    {
      // Only health that fits under the maximum is scored. At 80 of 100 a heal of 50 counts as 20.
      // This must be worked out before Heal changes myHealth.
      const int locRoom = locMax - myHealth;
      float locScore = locGame->myHealingScoreFactor *
                       ((float)(locRoom < locHealing ? locRoom : locHealing) / (float)locMax) * TypeScore();
      // Healing one's own unit is weighted by a factor of its own, applied on top of the healing
      // factor.
      if (aPlayer && aPlayer == GetOwnerInterface())
        locScore *= locGame->myRepairOwnUnitFactor;
      myPlayerContainer->AddHealingScore(aPlayer, locScore, aUnit, locGame->myHonourFactor);
    }
    Heal(aDelta);
  }
  else if (aDelta < 0 && !(myType && myType->IsImmuneVsDamage()))
    Damage(-aDelta, aPlayer, aHealthArgument, aUnit);
}

// Begins a delayed death: the unit gets its hold fire setting, blinks, and carries the time at
// which the blinking ends. It does not touch the health or call Kill.
void ZAR_Unit::StartDying(uint8_t aReason, float aNow, float aBlinkTime)
{
  // Runs before the test for a unit already dying, so the squad's resupply is cancelled on every
  // call.
  if (ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr)
    if (ZAR_UnitContainer* locUnits = locGame->GetUnits())
      locUnits->GetResupply().CancelResupply(mySquadId, aNow, locUnits->GetSquads());
  // A second call must not push the end of the blinking further away.
  if (myIsDying)
    return;
  SetHoldFire(2);
  myDeathBlinkEndTime = aNow + aBlinkTime;
  myIsDying = true;
  // The first reason stays; one that was set before this call is not replaced either.
  if (myDeathReason == 0)
    myDeathReason = aReason;
  if (myPlayerContainer)
    myPlayerContainer->BlinkUnit(myId, 1, 6.0f, 0.5f);
}

// ---- Hits and delayed damage ---------------------------------------------------------

bool ZAR_Unit::TakeHit(uint16_t anAttackerId, SYCO_IPlayer* anAttackerPlayer, int aBaseDamage, float aTimeValue,
                       float aPenetration, int aHealthArgument, const KC_Vector3f& aHitDirection, int anArmorSide,
                       int aDamageFlag, int aSupportIndex, bool anIgnoreCoverFlag, float aDelay)
{
  // Turned away quietly, unlike the bad input below, which is logged: a unit with this flag or
  // inside a building takes no hits by this way.
  if (myLosDisabledFlag || IsInsideBuilding())
    return false;
  // The armour side is an index into an array of NUM_FACES values, so it has to be in range before
  // the damage model sees it. A base damage of 0 is accepted.
  if (aBaseDamage < 0 || anArmorSide < 0 || anArmorSide >= SYCO_UnitType::NUM_FACES || !std::isfinite(aPenetration) ||
      !std::isfinite(aDelay) || !SYCO_IsFinite(aHitDirection))
  {
    KC_ERROR("ZAR_Unit::TakeHit(): refused a hit on unit %d (damage %d, armour side %d)", (int)myId, aBaseDamage,
             anArmorSide);
    return false;
  }
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  SYCO_DamageModel* locModel = locUnits ? locUnits->GetDamageModel() : nullptr;
  // locModel can be set only if the game and the unit container were found, so past this test both
  // are used without further checks.
  if (!locModel || !myType)
  {
    KC_ERROR("ZAR_Unit::TakeHit(): no damage model for unit %d", (int)myId);
    return false;
  }
  const ZAR_Unit* locAttacker = locUnits->GetUnit(anAttackerId);
  bool locTargetHuman = false;
  bool locAttackerHuman = false;
  // When difficulty does not apply, both sides are passed as not human. The player in slot 255
  // never counts as human, and an attacker that cannot be found does not either.
  if (locGame->myApplyDifficultyFlag)
  {
    locTargetHuman = myOwner && !myOwner->IsComputerRun() && myOwner->GetSlot() != 255;
    const ZAR_Player* locAttackerOwner = locAttacker ? locAttacker->GetOwner() : nullptr;
    locAttackerHuman = locAttackerOwner && !locAttackerOwner->IsComputerRun() && locAttackerOwner->GetSlot() != 255;
  }
  int locArmor[SYCO_UnitType::NUM_FACES];
  for (int i = 0; i < SYCO_UnitType::NUM_FACES; ++i)
    locArmor[i] = myType->GetArmor(i);
  int locDamage = (int)locModel->CalculateDamage((uint32_t)aBaseDamage, aPenetration, 0.0f, 0.0f, 0.0f, locArmor,
                                                 anArmorSide, locTargetHuman, locAttackerHuman, aDamageFlag);
  if (locDamage > 0)
  {
    // The result is cut down to a whole number: 15 damage with a multiplier of 0.5 becomes 7. If
    // it drops to 0, TakeDamage ignores it.
    if (!anIgnoreCoverFlag && IsInForestCover())
      locDamage = (int)((float)locDamage * locModel->GetForestDamageMultiplier());
    // A delayed hit is fully calculated now and only applied later, so armour and cover count as
    // they are at this moment, not when it lands.
    if (aDelay != 0.0f)
      QueueDelayedDamage(locDamage, aTimeValue, anAttackerId, aHitDirection, aHealthArgument, anAttackerPlayer,
                         aSupportIndex, locGame->GetTime() + aDelay);
    else
      TakeDamage(locDamage, aTimeValue, anAttackerId, aHitDirection, aHealthArgument, anAttackerPlayer, aSupportIndex,
                 locAttacker);
    // Scripts hear of the hit now even if its damage was queued. Bit 0 of the tracking flags
    // switches the event on, and allied fire does not raise it.
    if (locAttacker && !IsAlly(*locAttacker) && (myPythonTrackingFlags & 1u))
      ZAVG_Python::CallScriptedEvent("OnUnitUnderAttack", "ii", (int)myId, (int)anAttackerId);
  }
  // A hit on infantry sends the men nearby to the ground even when it did no damage.
  if (myType->GetType() == SYCO_UnitType::TYPE_INFANTRY)
    TriggerProneReaction(*locUnits, locGame->myProneRadius);
  return true;
}

void ZAR_Unit::TriggerProneReaction(ZAR_UnitContainer& someUnits, float aRadius)
{
  // Written as a negated test so that a radius that is not a number is refused as well.
  if (!(aRadius > 0.0f))
    return;
  ZAR_UnitContainer::UnitList locNear(16, 16);
  someUnits.FindIdleInfantryInRing(myPosition, 0.0f, aRadius, locNear);
  for (ZAR_Unit* locUnit : locNear)
  {
    // Men of other teams, passengers and men in buildings keep their stance.
    if (locUnit->GetTeam() != myTeam || locUnit->IsCarried(someUnits) || locUnit->IsInsideBuilding())
      continue;
    ApplyStateInput(locUnit, ZAVO_State::GAME_LAY);
  }
}

bool ZAR_Unit::IsCarried(ZAR_UnitContainer& someUnits) const
{
  // Relation kind 2 has the carrier first and the passenger second. The type test comes first and
  // spares the search for units that cannot be carried.
  return myContainableType > 0 && someUnits.GetRelations().HasRelation(2, nullptr, this);
}

// Stores a hit until ApplyDueDamage finds it due. Attacker and player are kept as id and slot, not
// as pointers, because either may be gone by then.
void ZAR_Unit::QueueDelayedDamage(int anAmount, float aTimeValue, uint16_t anAttackerId,
                                  const KC_Vector3f& aHitDirection, int aHealthArgument,
                                  SYCO_IPlayer* anAttackerPlayer, int aSupportIndex, float aDueTime)
{
  DelayedDamage locRecord;
  locRecord.myAmount = anAmount;
  locRecord.myTimeValue = aTimeValue;
  locRecord.myAttackerId = anAttackerId;
  locRecord.myHitDirection = aHitDirection;
  locRecord.myHealthArgument = aHealthArgument;
  locRecord.myAttackerSlot = anAttackerPlayer ? anAttackerPlayer->GetSlot() : 255u;
  // A hit without a player is stored with slot 255 as well, so this flag is what tells it from a
  // hit by the player in that slot.
  locRecord.myHasAttackerPlayerFlag = anAttackerPlayer != nullptr;
  locRecord.mySupportIndex = aSupportIndex;
  locRecord.myDueTime = aDueTime;
  myDelayedDamage.Add(locRecord);
}

// Applies the queued hits whose time has come. Those due later stay in the list.
void ZAR_Unit::ApplyDueDamage(float aNow)
{
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  for (int i = 0; i < myDelayedDamage.Count();)
  {
    if (myDelayedDamage[i].myDueTime > aNow)
    {
      ++i;
      continue;
    }
    // The record is copied out and removed before it is applied, so the hit cannot be applied
    // twice. The index stays put, because another record may have moved into this place.
    const DelayedDamage locRecord = myDelayedDamage[i];
    myDelayedDamage.RemoveAtIndex(i);
    // The attacker may have left the match since; then the hit has no
    // player. Slot 255 is the match's own player when the hit had one.
    SYCO_IPlayer* locPlayer = nullptr;
    if (locRecord.myHasAttackerPlayerFlag && myPlayerContainer)
    {
      if (locRecord.myAttackerSlot == 255u)
      {
        const ZAR_Player* locScript = myPlayerContainer->GetServerPlayer(255u);
        locPlayer = locScript ? locScript->GetInterface() : nullptr;
      }
      else
        locPlayer = myPlayerContainer->GetPlayer(locRecord.myAttackerSlot);
    }
    const ZAR_Unit* locAttacker = locUnits ? locUnits->GetUnit((unsigned)locRecord.myAttackerId) : nullptr;
    TakeDamage(locRecord.myAmount, locRecord.myTimeValue, (uint16_t)locRecord.myAttackerId, locRecord.myHitDirection,
               locRecord.myHealthArgument, locPlayer, locRecord.mySupportIndex, locAttacker);
  }
}

void ZAR_Unit::UpdateTimers(float aDeltaTime)
{
  // Zero, negative and non-numeric steps all change nothing.
  if (!(aDeltaTime > 0.0f))
    return;
  // The timer stops at exactly 0, which is where TakeDamage stops treating the unit as
  // invulnerable: 0.3 left and a step of 0.5 gives 0, not -0.2.
  if (myInvulnerableTimer > 0.0f)
    myInvulnerableTimer = std::max(0.0f, myInvulnerableTimer - aDeltaTime);
  if (mySecondFlagTimer > 0.0f)
    mySecondFlagTimer = std::max(0.0f, mySecondFlagTimer - aDeltaTime);
}

// Cover is decided for the squad as a whole, not for the man who was hit, and only infantry can
// have it.
bool ZAR_Unit::IsInForestCover() const
{
  if (!myType || myType->GetUnitCategory() != SYCO_UnitType::CATEGORY_INFANTRY)
    return false;
  const ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::GetInstance();
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  ZAR_UnitContainer* locUnits = locGame ? locGame->GetUnits() : nullptr;
  if (!locNavigation || !locUnits)
    return false;
  ZAVG_SquadContainer::UnitList locSquad(6, 2);
  locUnits->GetSquads().GetUnitsInSquad(mySquadId, locSquad);
  int locInForest = 0;
  for (const ZAR_Unit* locUnit : locSquad)
    locInForest += locNavigation->IsInForest(locUnit->GetPosition());
  // More than half the squad must stand in forest: 3 of 5 is cover (5 < 6), 2 of 4 is not (4 < 4),
  // and an empty list gives none.
  return locSquad.Count() < 2 * locInForest;
}

// ---- Specialist replacement ------------------------------------------------------------

bool ZAR_Unit::CreateReplacementSpecialist()
{
  ZAR_UnitContainer* locUnits = GetUnitContainer();
  if (!locUnits || !IsSpecialistType())
    return true;
  ZAR_UnitContainer::UnitList locSquad(6, 2);
  locUnits->GetUnitsOfSquad(mySquadId, locSquad);
  ZAR_Unit* locMate = nullptr;
  for (ZAR_Unit* locUnit : locSquad)
    if (locUnit != this && locUnit->myHealth > 0 && locUnit->myType &&
        locUnit->myType->GetType() == SYCO_UnitType::TYPE_INFANTRY && !locUnit->IsSpecialistType())
    {
      locMate = locUnit;
      break;
    }
  if (!locMate)
    return true;

  // What the new unit takes over from the mate.
  const int locHealth = locMate->myHealth;
  // Everything needed from the mate is copied before RemoveUnit below; he must not be read after
  // that.
  const KC_Vector3f locPosition = locMate->myPosition;
  const float locHeading = locMate->myBodyHeading;
  const int locTeam = locMate->myTeam;
  const int locCredit = locMate->myCreditValue;
  ZAVO_State* locState = locMate->myCurrentState;
  const int locFireBehaviour = locMate->myFireBehaviour;
  const float locExperience = locMate->myExperience;
  const MoveOrder locMove = locMate->myMoveOrder;
  // Hits still on their way to the mate are parked in this unit's own list, and from there they
  // pass to the new unit. The replacement does not wipe them out.
  for (const DelayedDamage& locRecord : locMate->myDelayedDamage)
    myDelayedDamage.Add(locRecord);
  // The carrier has to be found while the mate still holds his place in the relation.
  ZAR_Unit* locCarrier = locUnits->GetRelations().GetOther(2, nullptr, locMate);

  locMate->myIsBeingReplaced = true;
  locUnits->RemoveUnit(locMate->GetId(), false);

  Creation locValues;
  locValues.myOwner = myOwner;
  locValues.myType = myType;
  locValues.myPosition = locPosition;
  locValues.myHeading = locHeading;
  locValues.mySpawnSource = 2;
  locValues.mySquadId = mySquadId;
  locValues.mySquadDefinitionKey = mySquadDefinitionKey;
  locValues.myCreditValueOverride = myCreditValue;
  // The new unit is invulnerable only while it is being set up; the flag and the timer are cleared
  // once its health and orders are in place.
  locValues.myInvulnerableFlag = true;
  locValues.myReplacementFlag = true;
  ZAVG_AgentContainer* locAgents = locUnits->GetAgents();
  ZAR_Unit* locNew = locAgents ? locAgents->CreateUnit(locValues) : locUnits->CreateUnit(locValues);
  if (!locNew)
    return false;

  locNew->SetTeam(locTeam);
  // The new unit carries on with the mate's health and credit value, not with those it was created
  // with.
  locNew->myHealth = locHealth;
  locNew->myCreditValue = locCredit;
  if (!locNew->myIsDying)
  {
    locNew->myAttackOrder = AttackOrder();
    locNew->SetHoldFire(locFireBehaviour);
  }
  // IsSpecialistType reads the unit's own list, so without this copy the new unit would not count
  // as a specialist.
  for (uint32_t locSpecialist : mySpecialists)
    locNew->mySpecialists.Add(locSpecialist);
  locNew->myInvulnerableFlag = false;
  locNew->myInvulnerableTimer = 0.0f;
  locNew->SetExperience(locExperience, false);
  for (const DelayedDamage& locRecord : myDelayedDamage)
    locNew->myDelayedDamage.Add(locRecord);
  if (locCarrier)
    locUnits->GetRelations().CreateRelation(2, locCarrier, locNew);
  // The mate's move is given again, with false at the end to keep the queued orders. A passenger
  // is left in its carrier, since a move order would take it out.
  if (locMove.myActiveFlag && locNew->GetOwnerInterface() && !locCarrier)
    locNew->MoveToPosition(locMove.myPosition, locMove.myHeading, locMove.mySpeed, locMove.myPathOption,
                           locMove.myPathTypeOverride, false);
  // The state comes last because MoveToPosition applies an input to the state machine, and the
  // mate's state has to win over it.
  if (locState)
    locNew->SetState(locState, 0.0f);
  return true;
}
