#include "zar_player.h"

#include "syco_iplayer.h"
#include "kc_debug.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zar_game.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavo_statsmanager.h"

SYCO_DEFINE_PERSISTENT(ZAR_Player)

ZAR_Player::ZAR_Player(SYCO_IPlayer* anInterface, ZAR_Game* aGame, uint32_t aKey)
  : SYCO_Persistent<ZAR_Player>(aKey),
    myInterface(anInterface),
    myGame(aGame),
    mySupport(aGame, this, aGame ? &aGame->GetTaunts() : nullptr, nullptr, 0),
    myEnteredFlag(false),
    myDroppedFlag(false),
    myDropPendingFlag(false),
    myKills(0),
    myTotalScore(0),
    myFriendlyFirePenalty(0.0f),
    myCapturingScore(0.0f),
    myFurtherScore(0.0f),
    myRepairScore(0.0f),
    myBridgeLayingScore(0.0f),
    myDamageScore(0.0f),
    myTransportationScore(0.0f),
    myFortificationScore(0.0f),
    myMarkedForRemoval(0),
    myRemovalTime(0.0f),
    myMainSpawner(0, aGame, this, false, 0, false, false),
    myExtraSpawners(4, 4),
    myKillStreak(0),
    myDeathStreak(0),
    myComputerRunFlag(false)
{
  LoadMembers();
}

ZAR_Player::~ZAR_Player()
{
  myExtraSpawners.DeleteAll();
}

void ZAR_Player::ResetSupportAndTaunts()
{
  mySupport.Reset();
  if (myGame)
    myGame->GetTaunts().Clear();
}

ZAR_Spawner* ZAR_Player::CreateSpawner(int aSpawnSource, int aTeam, int aPythonKey)
{
  ZAR_Spawner* locSpawner = new ZAR_Spawner(0, myGame, this, false, aPythonKey, false,
                                            aSpawnSource == ZAR_Spawner::SPAWN_SOURCE_SCRIPT);
  locSpawner->SetTeam(aTeam);
  locSpawner->PrepareTiming();
  myExtraSpawners.Add(locSpawner);
  return locSpawner;
}

ZAR_Spawner* ZAR_Player::CreateScriptSpawner(int aTeam, int aPythonKey, bool aScriptedFlag)
{
  ZAR_Spawner* locSpawner = new ZAR_Spawner(0, myGame, this, true, aPythonKey, aScriptedFlag, true);
  locSpawner->SetTeam(aTeam);
  locSpawner->PrepareTiming();
  myExtraSpawners.Add(locSpawner);
  return locSpawner;
}

bool ZAR_Player::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (ZAR_Spawner* locSpawner : myExtraSpawners)
  {
    SYCO_PersistentDynamicMember* locMember =
      aLump.PersistDynamicMember("ZAR_Player::myExtraSpawners", locSpawner->GetKey());
    if (!locMember)
      return false;
    // The one construction value the spawner does not save itself.
    locMember->AddParameter("scripted", locSpawner->IsScripted() ? 1 : 0);
  }
  return true;
}

bool ZAR_Player::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_Player::myExtraSpawners")
    return false;
  if (aMember.myKey == 0)
  {
    KC_ERROR("ZAR_Player::CreateDynamicMember(): a saved extra spawner without its key");
    return false;
  }
  // Made once every player is back (LoadSavedSpawners): the players' own
  // spawners take fresh keys in the order the players are made, and must
  // find the keys they were saved under.
  mySavedSpawners.push_back(SavedSpawner{aMember.myKey, aMember.GetParameterValueInt("scripted") != 0});
  return true;
}

int ZAR_Player::LoadSavedSpawners()
{
  int locMade = 0;
  for (const SavedSpawner& locSaved : mySavedSpawners)
  {
    if (ZAR_Spawner::GetDatabase().myKeyCounts.count(locSaved.myKey))
    {
      KC_ERROR("ZAR_Player::LoadSavedSpawners(): the saved extra spawner %u has a key already in use; it is not made",
               locSaved.myKey);
      continue;
    }
    // Cost, python key, team, source, timing and payload come back from
    // the spawner's own saved members.
    myExtraSpawners.Add(new ZAR_Spawner(locSaved.myKey, myGame, this, false, 0, locSaved.myScriptedFlag, false));
    ++locMade;
  }
  mySavedSpawners.clear();
  return locMade;
}

void ZAR_Player::CancelSpawners()
{
  for (int i = myExtraSpawners.Count() - 1; i >= 0; --i)
    myExtraSpawners[i]->Cancel();
  myMainSpawner.Cancel();
}

uint8_t ZAR_Player::GetSlot() const
{
  return myInterface ? myInterface->GetSlot() : 255;
}

bool ZAR_Player::AddAcquisitionPoints(int anAmount)
{
  return myInterface && myInterface->AddCurrentAP(anAmount);
}

void ZAR_Player::MarkForRemoval(float aTime)
{
  myMarkedForRemoval = 1;
  myRemovalTime = aTime;
}

void ZAR_Player::RecomputeTotalScore()
{
  float locSum = myCapturingScore + myFurtherScore + myRepairScore + myBridgeLayingScore + myDamageScore +
                 myTransportationScore + myFortificationScore - myFriendlyFirePenalty;
  myTotalScore = (int)locSum;
}

void ZAR_Player::AddTransportationScore(float aScore, const ZAR_Unit* aUnit)
{
  myTransportationScore += aScore;
  RecomputeTotalScore();
  if (aUnit)
    CreditUnit(aScore, aUnit);
}

void ZAR_Player::AddDamageScore(float aScore, const ZAR_Unit* aUnit)
{
  myDamageScore += aScore;
  RecomputeTotalScore();
  if (aUnit)
    CreditUnit(aScore, aUnit);
}

void ZAR_Player::AddRepairScore(float aScore, const ZAR_Unit* aUnit)
{
  myRepairScore += aScore;
  RecomputeTotalScore();
  if (aUnit)
    CreditUnit(aScore, aUnit);
}

void ZAR_Player::AddFortificationScore(float aScore)
{
  myFortificationScore += aScore;
  RecomputeTotalScore();
}

void ZAR_Player::AddFortificationScore(float aScore, const ZAR_Unit* const* someUnits, int aCount)
{
  AddFortificationScore(aScore);
  if (!someUnits)
    return;
  int locOwned = 0;
  for (int i = 0; i < aCount; ++i)
    if (someUnits[i] && someUnits[i]->IsOwnedBy(myInterface))
      ++locOwned;
  if (locOwned == 0)
  {
    KC_ERROR("ZAR_Player::AddFortificationScore(): Calling score adding function with 0 units owned by player");
    return;
  }
  const float locShare = aScore / (float)locOwned;
  ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr;
  for (int i = 0; i < aCount; ++i)
    if (locUnits && someUnits[i] && someUnits[i]->IsOwnedBy(myInterface))
      locUnits->AddExperienceToSquad(someUnits[i]->GetSquadId(), locShare);
}

void ZAR_Player::CreditUnit(float aScore, const ZAR_Unit* aUnit)
{
  if (!aUnit)
  {
    KC_ERROR("ZAR_Player::CreditUnit(): aUnit");
    return;
  }
  if (ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr)
    locUnits->AddExperienceToSquad(aUnit->GetSquadId(), aScore);
}

void ZAR_Player::AddCapturingScore(float aScore)
{
  myCapturingScore += aScore;
  RecomputeTotalScore();
}

void ZAR_Player::AddBridgeLayingScore(float aScore)
{
  myBridgeLayingScore += aScore;
  RecomputeTotalScore();
}

void ZAR_Player::AddFriendlyFirePenalty(float anAmount)
{
  myFriendlyFirePenalty += anAmount;
  RecomputeTotalScore();
}

void ZAR_Player::ChangeHonorsWithStats(float anAmount)
{
  if (!myInterface)
    return;
  uint8_t locSlot = GetSlot();
  if (locSlot != 255 && !(myGame && myGame->IsMatchOver()) && anAmount > 0.0f)
  {
    float locCap = myInterface->GetTACap();
    float locHonors = myInterface->GetTAPoints();
    float locCredited = anAmount;
    if (locCap >= 0.0f && locHonors + anAmount > locCap)
      locCredited = locCap - locHonors;
    if (myGame)
      if (ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(locSlot))
        locStats->AddTAPointsEarned(locCredited);
  }
  myInterface->ChangeHonors(anAmount);
}

void ZAR_Player::IncreaseKillStreak()
{
  if (myGame && myGame->IsMatchOver())
    return;
  ++myKillStreak;
  myDeathStreak = 0;
  if (GetSlot() != 255 && myGame)
    if (ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(GetSlot()))
      locStats->SetMaxKillStreak((unsigned)myKillStreak);
}

void ZAR_Player::IncreaseDeathStreak()
{
  if (myGame && myGame->IsMatchOver())
    return;
  ++myDeathStreak;
  myKillStreak = 0;
  if (GetSlot() != 255 && myGame)
    if (ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(GetSlot()))
      locStats->SetMaxDeathStreak((unsigned)myDeathStreak);
}
