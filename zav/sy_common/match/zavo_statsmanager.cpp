#include "zavo_statsmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cstddef>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVO_StatsManager)

static_assert(sizeof(ZAVO_StatsManager::Stats) == 57204, "the statistics record is part of the save format");
static_assert(offsetof(ZAVO_StatsManager::Stats, myTADrops) == 48000, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myEventsA) == 52600, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myFlags) == 53124, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myLevelUps) == 53128, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myUnitsCreated) == 57128, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myByteValue) == 57168, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myRecordFlag) == 57192, "statistics layout");
static_assert(offsetof(ZAVO_StatsManager::Stats, myActiveFlag) == 57200, "statistics layout");

// ---- One record ------------------------------------------------------------------

void ZAVO_StatsManager::Stats::Reset()
{
  memset(this, 0, sizeof(*this));
  myRecordFlag = 1;
}

void ZAVO_StatsManager::Stats::Init(int aPlayerValue)
{
  Reset();
  myPlayerValue = aPlayerValue;
}

void ZAVO_StatsManager::Stats::AddScore(int aUnitTypeIndex, int aRoleId, unsigned aScoreType, float anAmount)
{
  if (aUnitTypeIndex < 0 || aUnitTypeIndex >= NUM_UNIT_TYPE_INDICES || aRoleId < 0 || aRoleId >= NUM_ROLE_IDS ||
      aScoreType >= NUM_SCORE_TYPES)
  {
    KC_ERROR("Failed to add score %f to unit type index %i, role id %i, score type %u", anAmount, aUnitTypeIndex,
             aRoleId, aScoreType);
    return;
  }
  myScore[aUnitTypeIndex][aRoleId][aScoreType] += anAmount;
}

float ZAVO_StatsManager::Stats::GetScore(int aUnitTypeIndex, int aRoleId, unsigned aScoreType) const
{
  if (aUnitTypeIndex < 0 || aUnitTypeIndex >= NUM_UNIT_TYPE_INDICES || aRoleId < 0 || aRoleId >= NUM_ROLE_IDS ||
      aScoreType >= NUM_SCORE_TYPES)
  {
    KC_ERROR("Failed to get score for unit type index %i, role id %i, score type %u", aUnitTypeIndex, aRoleId,
             aScoreType);
    return -1.0f;
  }
  return myScore[aUnitTypeIndex][aRoleId][aScoreType];
}

void ZAVO_StatsManager::Stats::AddNumLevelUps(unsigned aUnitTypeIndex, unsigned aUnitLevel)
{
  if (aUnitTypeIndex >= NUM_UNIT_TYPE_INDICES || aUnitLevel >= SY_MAX_XP_LEVELS)
  {
    KC_ERROR("Failed to add level up to unit type index %i at level %u", (int)aUnitTypeIndex, aUnitLevel);
    return;
  }
  ++myLevelUps[aUnitTypeIndex][aUnitLevel];
}

unsigned ZAVO_StatsManager::Stats::GetNumLevelUps(unsigned aUnitTypeIndex, unsigned aUnitLevel) const
{
  if (aUnitTypeIndex >= NUM_UNIT_TYPE_INDICES || aUnitLevel >= SY_MAX_XP_LEVELS)
  {
    KC_ERROR("Failed to get level ups from unit type index %i at level %u", (int)aUnitTypeIndex, aUnitLevel);
    return (unsigned)-1;
  }
  return (unsigned)myLevelUps[aUnitTypeIndex][aUnitLevel];
}

void ZAVO_StatsManager::Stats::AddTADrop(unsigned aTAIndex, unsigned aLevel, float somePoints)
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  KC_ASSERT(aLevel < SY_MAX_TA_MULTI_DROP);
  if (aTAIndex >= MAX_NUM_TAS || aLevel >= SY_MAX_TA_MULTI_DROP)
    return;
  ++myTADrops[aLevel][aTAIndex];
  myTAPointsSpent += somePoints;
}

int ZAVO_StatsManager::Stats::GetTADrops(unsigned aTAIndex, unsigned aLevel) const
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  KC_ASSERT(aLevel < SY_MAX_TA_MULTI_DROP);
  if (aTAIndex >= MAX_NUM_TAS || aLevel >= SY_MAX_TA_MULTI_DROP)
    return 0;
  return myTADrops[aLevel][aTAIndex];
}

void ZAVO_StatsManager::Stats::AddTACrit(unsigned aTAIndex)
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  if (aTAIndex < MAX_NUM_TAS)
    ++myTACrits[aTAIndex];
}

int ZAVO_StatsManager::Stats::GetTACrits(unsigned aTAIndex) const
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  return aTAIndex < MAX_NUM_TAS ? myTACrits[aTAIndex] : 0;
}

void ZAVO_StatsManager::Stats::SetBestTACrit(unsigned aTAIndex, float aValue)
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  if (aTAIndex < MAX_NUM_TAS && aValue > myBestTACrit[aTAIndex])
    myBestTACrit[aTAIndex] = aValue;
}

float ZAVO_StatsManager::Stats::GetBestTACrit(unsigned aTAIndex) const
{
  KC_ASSERT(aTAIndex < MAX_NUM_TAS);
  return aTAIndex < MAX_NUM_TAS ? myBestTACrit[aTAIndex] : 0.0f;
}

void ZAVO_StatsManager::Stats::AddEventA(float aValue, int anId)
{
  if (myNumEventsA >= 0 && myNumEventsA < MAX_EVENTS)
    myEventsA[myNumEventsA++] = Event{aValue, anId};
}

void ZAVO_StatsManager::Stats::AddEventB(float aValue, int anId)
{
  if (myNumEventsB >= 0 && myNumEventsB < MAX_EVENTS)
    myEventsB[myNumEventsB++] = Event{aValue, anId};
}

const ZAVO_StatsManager::Event* ZAVO_StatsManager::Stats::GetEventsA(int& anOutCount) const
{
  anOutCount = myNumEventsA;
  return myEventsA;
}

const ZAVO_StatsManager::Event* ZAVO_StatsManager::Stats::GetEventsB(int& anOutCount) const
{
  anOutCount = myNumEventsB;
  return myEventsB;
}

// ---- The manager --------------------------------------------------------------------

ZAVO_StatsManager::ZAVO_StatsManager() : myValue(0), myArchive()
{
  memset(myBytes, 0, sizeof(myBytes));
  memset(myMedals, 0, sizeof(myMedals));
  for (Stats& locStats : myStats)
    locStats.Init(0);
  ResetAll();
  AddMemoryMember("myStatsPerPlayer", myStats, sizeof(myStats));
  AddMemoryMember("mySPMedalsCompletedViaPython", myMedals, sizeof(myMedals));
  LoadMembers();
}

ZAVO_StatsManager::~ZAVO_StatsManager()
{
}

ZAVO_StatsManager::Stats* ZAVO_StatsManager::GetStatsForPlayer(int aPlayerNum)
{
  KC_ASSERT(aPlayerNum < SY_MAX_NUM_PLAYERS);
  if (aPlayerNum < 0 || aPlayerNum >= SY_MAX_NUM_PLAYERS)
    return nullptr;
  if (!myStats[aPlayerNum].myActiveFlag)
  {
    KC_DEBUG("Tried to get stats for the disconnected player %d.", aPlayerNum);
    return nullptr;
  }
  return &myStats[aPlayerNum];
}

void ZAVO_StatsManager::ConnectPlayer(int aPlayerNum, int aValue)
{
  KC_ASSERT(aPlayerNum >= 0 && aPlayerNum < SY_MAX_NUM_PLAYERS);
  if (aPlayerNum < 0 || aPlayerNum >= SY_MAX_NUM_PLAYERS)
    return;
  myStats[aPlayerNum].myPlayerValue = aValue;
  myStats[aPlayerNum].myActiveFlag = 1;
}

void ZAVO_StatsManager::ArchivePlayer(int aPlayerNum)
{
  KC_ASSERT(aPlayerNum >= 0 && aPlayerNum < SY_MAX_NUM_PLAYERS);
  if (aPlayerNum < 0 || aPlayerNum >= SY_MAX_NUM_PLAYERS)
    return;
  myArchive.Add(myStats[aPlayerNum]);
  myStats[aPlayerNum].Reset();
}

void ZAVO_StatsManager::ResetAll()
{
  if (myArchive.GetBuffer())
  {
    for (Stats& locStats : myStats)
      locStats.Reset();
    myArchive.RemoveAll();
  }
  else
    myArchive.Init(10, 5, true);
  myValue = 0;
  memset(myBytes, 0, sizeof(myBytes));
  memset(myMedals, 0, sizeof(myMedals));
}

void ZAVO_StatsManager::SetMedalCompleted(unsigned aMedalIndex)
{
  KC_ASSERT(aMedalIndex < MAX_SP_MEDALS_PER_MAP);
  if (aMedalIndex < MAX_SP_MEDALS_PER_MAP)
    myMedals[aMedalIndex] = 1;
}

bool ZAVO_StatsManager::IsMedalCompleted(unsigned aMedalIndex) const
{
  KC_ASSERT(aMedalIndex < MAX_SP_MEDALS_PER_MAP);
  return aMedalIndex < MAX_SP_MEDALS_PER_MAP && myMedals[aMedalIndex] != 0;
}
