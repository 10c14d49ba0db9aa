// How a server unit takes damage, heals, scores for its attackers and dies.
#include "zar_unit.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"

#include <cmath>
#include <cstdlib>

namespace
{
  KC_Vector3f RandomHitDirection()
  {
    KC_Vector3f locDirection((float)(rand() % 100 - 50), 0.0f, (float)(rand() % 100 - 50));
    const float locLength = std::sqrt(locDirection.x * locDirection.x + locDirection.z * locDirection.z);
    if (locLength > 0.0f)
      locDirection = locDirection * (1.0f / locLength);
    return locDirection;
  }
}

int ZAR_Unit::GetMaxHealth() const
{
  return myType ? myType->GetHealth() : 0;
}

float ZAR_Unit::TypeScore() const
{
  if (!myType)
    return 0.0f;
  return (float)(myType->GetScore() != 0 ? myType->GetScore() : myType->GetCost());
}

bool ZAR_Unit::IsOnMyTeam(const SYCO_IPlayer* aPlayer) const
{
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  return locInfo && locInfo->GetTeam() == myTeam;
}

void ZAR_Unit::TakeDamage(int anAmount, float aTimeValue, uint16_t anAttackerId, const KC_Vector3f& aHitDirection,
                          int aHealthArgument, SYCO_IPlayer* anAttackerPlayer, int aSupportIndex,
                          const ZAR_Unit* anAttacker)
{
  // Only the match's own player gets through invulnerability.
  if ((myInvulnerableTimer > 0.0f || myInvulnerableFlag) && !(anAttackerPlayer && anAttackerPlayer->GetSlot() == 255))
    return;
  if ((myType && myType->IsImmuneVsDamage()) || anAmount == 0)
    return;
  const int locApplied = anAmount < myHealth ? anAmount : myHealth;
  myHealth -= locApplied;
  if (myState == STATE_DEAD)
    return;
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  const int locMax = GetMaxHealth();
  if (anAttackerPlayer && myPlayerContainer && locGame && locMax > 0)
  {
    const float locScore = locGame->myDamageScoreFactor * ((float)locApplied / (float)locMax) * TypeScore();
    if (IsOnMyTeam(anAttackerPlayer))
    {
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
    Kill(anAttackerId, aHitDirection, anAttackerPlayer, anAttacker);
  }
  if (myPlayerContainer)
    myPlayerContainer->UnitHealth(myId, myHealth, aHealthArgument);
}

void ZAR_Unit::Damage(int anAmount, SYCO_IPlayer* anAttackerPlayer, int aHealthArgument, const ZAR_Unit* anAttacker)
{
  TakeDamage(anAmount, 0.0f, anAttacker ? anAttacker->GetId() : (uint16_t)NO_UNIT, RandomHitDirection(),
             aHealthArgument, anAttackerPlayer, -1, anAttacker);
}

bool ZAR_Unit::Kill(uint16_t aKillerId, const KC_Vector3f& aHitDirection, SYCO_IPlayer* aKillerPlayer,
                    const ZAR_Unit* aKiller)
{
  if (aKillerId > NO_UNIT)
  {
    KC_ERROR("ZAR_Unit::Kill(): refused killer id %u for unit %d", (unsigned)aKillerId, (int)myId);
    return false;
  }
  ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
  const bool locRunning = locGame && !locGame->IsMatchOver();
  const int locMax = GetMaxHealth();
  const int k = aKillerId < NO_UNIT ? -1 : 0;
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
  if (aKillerPlayer && locRunning)
  {
    if (myOwner)
      myOwner->IncreaseDeathStreak();
    if (!IsOnMyTeam(aKillerPlayer))
      if (ZAR_Player* locKiller = myPlayerContainer->FindServerPlayer(aKillerPlayer))
        locKiller->IncreaseKillStreak();
  }
  myState = STATE_DEAD;
  myHealth = 0;
  myKillerUnit = aKillerId;
  myKillerHitDirection = aHitDirection;
  myKillerPlayer = aKillerPlayer;
  OnZeroHealth();
  if (myType && !myType->GetDisableWhenKilledFlag() && myOwner && GetOwnerInterface() &&
      (mySpawnSource == 0 || mySpawnSource == 2 || mySpawnSource == 4))
    myOwner->AddAcquisitionPoints(myCreditValue);
  return true;
}

void ZAR_Unit::KillWithoutKiller()
{
  Kill((uint16_t)NO_UNIT, RandomHitDirection(), nullptr);
}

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
}

void ZAR_Unit::Heal(int anAmount)
{
  const int locMax = GetMaxHealth();
  if (myHealth >= locMax || anAmount <= 0)
    return;
  myHealth += anAmount;
  if (myHealth >= locMax)
  {
    myHealth = locMax;
    myState = STATE_ALIVE;
  }
  if (myPlayerContainer)
    myPlayerContainer->UnitHealth(myId, myHealth, 0);
}

void ZAR_Unit::ChangeHealth(int aDelta, SYCO_IPlayer* aPlayer, int aHealthArgument, const ZAR_Unit* aUnit)
{
  if (aDelta > 0)
  {
    int locHealing = aDelta;
    if (myFriendlyDamageTaken > 0)
    {
      locHealing = aDelta - myFriendlyDamageTaken;
      myFriendlyDamageTaken -= aDelta;
    }
    ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr;
    const int locMax = GetMaxHealth();
    if (locHealing > 0 && locGame && locMax > 0)
    {
      const int locRoom = locMax - myHealth;
      float locScore = locGame->myHealingScoreFactor *
                       ((float)(locRoom < locHealing ? locRoom : locHealing) / (float)locMax) * TypeScore();
      if (aPlayer && aPlayer == GetOwnerInterface())
        locScore *= locGame->myRepairOwnUnitFactor;
      myPlayerContainer->AddHealingScore(aPlayer, locScore, aUnit, locGame->myHonourFactor);
    }
    Heal(aDelta);
  }
  else if (aDelta < 0 && !(myType && myType->IsImmuneVsDamage()))
    Damage(-aDelta, aPlayer, aHealthArgument, aUnit);
}

void ZAR_Unit::StartDying(uint8_t aReason, float aNow, float aBlinkTime)
{
  if (ZAR_Game* locGame = myPlayerContainer ? myPlayerContainer->GetGame() : nullptr)
    if (ZAR_UnitContainer* locUnits = locGame->GetUnits())
      locUnits->GetResupply().CancelResupply(mySquadId, aNow, locUnits->GetSquads());
  if (myIsDying)
    return;
  myFireBehaviour = 2;
  myDeathBlinkEndTime = aNow + aBlinkTime;
  myIsDying = true;
  if (myDeathReason == 0)
    myDeathReason = aReason;
  if (myPlayerContainer)
    myPlayerContainer->BlinkUnit(myId, 1, 6.0f, 0.5f);
}
