/*
 * Keeps what one bot knows and reads: unit lists by standing, zones, enemy groups, support
 * weapons, attack patterns, the grids and the tuning values from the AI definition and its
 * constants document. Create turns the mode name into a mode, stores the world size and runs Init,
 * which checks the role and the documents before InitFromDocuments fills in the values and builds
 * the grids. After that the lists are filled by the Add and Register methods, and the lookups walk
 * them linearly. Units in these lists are borrowed pointers, so ForgetUnit has to run before a
 * unit is deleted. For save games, PersistDynamicMembers writes platoon contents and orders as
 * numbered members, and CreateDynamicMember reads them back into holding lists or new orders.
 */
#include "sy_cai_commanderai_data.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kc_stringutils.h"
#include "sy_cai_analyser.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_gridmapper.h"
#include "syco_iplayer.h"
#include "sy_cai_oppenentactivitymap.h"
#include "sy_cai_platoon.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_supportweapon.h"
#include "syco_supportthing.h"
#include "zavo_supportmanager.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_map.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_random.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cmath>
#include <initializer_list>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

SYCO_DEFINE_PERSISTENT(SY_CAI_CommanderAI_Data)

SY_CAI_CommanderAI_Data::SY_CAI_CommanderAI_Data(uint32_t aKey)
  : SYCO_Persistent<SY_CAI_CommanderAI_Data>(aKey),
    myOffensiveAbilitiesFlag(false),
    myDefensiveAbilitiesFlag(false),
    myRandomisedAbilityUseFlag(false),
    myPathDistancesFlag(false),
    myFailedSquads(0, 8),
    myEndedTransports(0, 8),
    myMaxNrOfUnits(0),
    myEnforcedBuyDelay(0),
    myEnemyVLBaseValue(0), myNeutralVLBaseValue(0), myVLBaseValue(0),
    myEnemyVLRadius(0), myNeutralVLRadius(0), myVLRadius(0),
    myEnemyVLMaxBonus(0), myNeutralVLMaxBonus(0), myVLMaxBonus(0),
    myEnemyLZBaseValue(0), myNeutralLZBaseValue(0), myLZBaseValue(0),
    myEnemyLZRadius(0), myNeutralLZRadius(0), myLZRadius(0),
    myEnemyLZMaxBonus(0), myNeutralLZMaxBonus(0), myLZMaxBonus(0),
    myEnemyGroupAttackWillingness(0),
    myAwarnessModifierRadius(0),
    myAwarnessModifierBase(0),
    mySquadCohesionValue(0),
    myDeathMapDecayRate(0),
    myDeathMapForbiddenTilesThreshold(0),
    myOpponentActivityMapDecayRate(0),
    myDeathMapInfluenceDistance(0),
    myScoutMapThresHold(0),
    myEnemyGroupDistance(0),
    myFormationColumnDistance(0),
    myFormationRowDistance(0),
    myInfluenceUpdateCounter(10000),
    myAINumber(0),
    myRoleId(0),
    myAIRoleType(0),
    myInfluenceMapResolution(0),
    myInfluenceCellSize{0, 0},
    myAllowedMissions{},
    myParameters(GetKey()),
    myGameMode(SY_CAI_Domination),
    myOffensiveSlider(0.5f),
    myUseTransports(true),
    myNoTacticalAidFlag(false),
    myInfluenceUpdateStep(0),
    myStealthCompenstationFactor(0),
    myAssumedEnemyHistoryTime(0),
    myAssumedEnemyDistance(0),
    myAssumedEnemyRememberTime(0),
    myFriendlyDistanceMap(nullptr),
    myFirstUpdate(true),
    myOwnLandingZones(10, 10),
    myEnemyLandingZones(10, 10),
    myNeutralLandingZones(10, 10),
    myOwnVictoryLocations(10, 10),
    myNeutralVictoryLocations(10, 10),
    myEnemyVictoryLocations(10, 10),
    myObjectives(25, 25),
    myVictoryLocationMiniZones(100, 100),
    myTargetKeys(20, 20),
    myOrderedTypes(10, 10),
    myEnemyGroups(10, 15),
    myAlliedFortifications(25, 10),
    myEnemyFortifications(25, 10),
    myRechargeFactor(1.0f),
    myRestoredTransportRelations(4, 4),
    myRestoredTransportIds(4, 4),
    myRestoredTransportedUnits(4, 4),
    myRestoredPlatoonUnits(16, 16),
    myRestoredUnitsToCommand(16, 16),
    myEnemyHistory(150, 50),
    myLastTacticalAidTime(KI_Time::ourCurrentTime),
    myTerrainData(nullptr),
    myPlatoons(0, 8),
    myAttackPatterns(10, 10),
    mySupportWeapons(8, 8),
    myScoutMap(nullptr),
    myOpponentActivityMap(nullptr),
    myWorldSize{0, 0},
    myPlayableArea{0, 0, 0, 0},
    myPlayableAreaSet(false)
{
  // The fractions start equal. They are set here and not in the initialiser list because they are
  // an array with one shared non-zero start value.
  for (float& f : myStrengthFractions)
    f = 0.33f;
  for (auto& l : myUnits)
    l.Init(0, 32);
  // Stays last: the two loops above write start values, and run after this call they would
  // overwrite whatever it had put into those fields.
  LoadMembers();
}

// Frees the objects this record owns. The units in the standing, fortification, history and
// transport lists are not deleted, and neither are the terrain data, the game wrapper or the
// attack-position database, so their owners have to release them.
SY_CAI_CommanderAI_Data::~SY_CAI_CommanderAI_Data()
{
  DeleteDecisionTrees();
  myPlatoons.DeleteAll();
  myHoldOrders.DeleteAll();
  DeleteStrategicMapOrders();
  DeleteAttackPatterns();
  for (SY_CAI_SupportWeapon* w : mySupportWeapons)
    delete w;
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
    delete g;
  for (SY_CAI_AssumedEnemy* a : myAssumedEnemies)
    delete a;
  for (SY_CAI_EnemyReport* r : myEnemyReports)
    delete r;
  for (SY_CAI_Analyser* a : myAnalysers)
    delete a;
  delete myScoutMap;
  delete myOpponentActivityMap;
  delete[] myFriendlyDistanceMap;
  delete myInfluenceGridMapper;
}

// Empties the list after the deletes, so the patterns can be built anew and a second call finds
// nothing to free.
void SY_CAI_CommanderAI_Data::DeleteAttackPatterns()
{
  for (SY_CAI_PlatoonAttackPattern* p : myAttackPatterns)
    delete p;
  myAttackPatterns.RemoveAll();
}

// The caller owns the result. The mode name is resolved before anything is allocated, so an
// unknown or null name returns null with nothing to undo; when Init fails, the half-filled record
// is deleted here and its destructor frees what had been built up to then.
SY_CAI_CommanderAI_Data* SY_CAI_CommanderAI_Data::Create(uint32_t aKey, const Zek* anAIDefinition,
                                                         SY_CAI_GameWrapper* aGameWrapper, const char* aGameModeName,
                                                         int anAINumber, uint32_t aRoleId, float aWorldSizeX,
                                                         float aWorldSizeZ,
                                                         SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB)
{
  SY_CAI_GameMode locMode = SY_CAI_Domination;
  if (!GetGameModeForName(aGameModeName, locMode))
  {
    KC_ERROR("unknown game mode '%s'", aGameModeName ? aGameModeName : "");
    CAI_ASSERT_TEXT(false, "0");
    return nullptr;
  }
  SY_CAI_CommanderAI_Data* locData = new SY_CAI_CommanderAI_Data(aKey);
  locData->myGameMode = locMode;
  // Has to come before Init, which sizes the scout map, the grid mapper and the activity map from
  // these values. A size of 0 on either axis makes InitFromDocuments take the size from the
  // process map instead.
  locData->SetWorldSize(aWorldSizeX, aWorldSizeZ);
  if (!locData->Init(anAINumber, aRoleId, anAIDefinition, aGameWrapper, anAttackPositionDB))
  {
    delete locData;
    return nullptr;
  }
  return locData;
}

// The index in the table is cast straight to the enum, so the order of the names must follow
// SY_CAI_GameMode: "TugOfWar" stands at index 2 and gives the value 2. The match is exact,
// including case. When nothing matches, anOutMode keeps what it held.
bool SY_CAI_CommanderAI_Data::GetGameModeForName(const char* aName, SY_CAI_GameMode& anOutMode)
{
  static const char* const locNames[4] = {"Domination", "Assault", "TugOfWar", "TeamDeathmatch"};
  if (!aName)
    return false;
  for (int i = 0; i < 4; ++i)
  {
    if (std::strcmp(aName, locNames[i]) == 0)
    {
      anOutMode = static_cast<SY_CAI_GameMode>(i);
      return true;
    }
  }
  return false;
}

// An unknown name asserts and leaves the current mode in place. The attack patterns read the mode
// when they are built, so a change made after that does not reach them until BuildAttackPatterns
// runs again on an emptied list.
bool SY_CAI_CommanderAI_Data::SetGameModeName(const char* aName)
{
  const bool locKnown = GetGameModeForName(aName, myGameMode);
  CAI_ASSERT_TEXT(locKnown, "0");
  return locKnown;
}

void SY_CAI_CommanderAI_Data::SetWorldSize(float anX, float aZ)
{
  myWorldSize[0] = anX;
  myWorldSize[1] = aZ;
}

// Corners go in as low x, low z, high x, high z, without being checked or swapped. Once the flag
// is set, GetMapExtent and ScatterTarget use this rectangle in place of the map's playfield.
void SY_CAI_CommanderAI_Data::SetPlayableArea(float anX0, float aZ0, float anX1, float aZ1)
{
  myPlayableArea[0] = anX0;
  myPlayableArea[1] = aZ0;
  myPlayableArea[2] = anX1;
  myPlayableArea[3] = aZ1;
  myPlayableAreaSet = true;
}

namespace
{
  // Staging form of one attack pattern. Standard vectors let the rows below be written as brace
  // lists; BuildAttackPatterns then copies them field by field into the pattern objects the record
  // owns.
  struct locPatternRow
  {
    std::vector<int> myCategories;
    std::vector<int> myCodes;
    int myKind;
    std::vector<SY_CAI_PlatoonAttackPattern::Slot> mySlots;
    int myLastValue;
  };
}

// Collects rows for the script stance, adds the rows shared by the three stances, then turns them
// into pattern objects in that order. It appends to myAttackPatterns, so the caller empties the
// list first. Stances 2 and 0 bring six rows of their own and stance 1 brings four; with the nine
// shared rows that makes 15, 15 and 13 patterns.
bool SY_CAI_CommanderAI_Data::BuildAttackPatterns()
{
  const int locStance = myParameters.myAIScriptStance;
  // The stance comes from the script parameters, so it is checked before use; without this test an
  // unknown value would fall into the last branch below and be treated as stance 1.
  if (locStance < 0 || locStance > 2)
  {
    KC_ERROR("Something is wrong in single player script to ai (probably python call): stance %d", locStance);
    return false;
  }
  typedef SY_CAI_PlatoonAttackPattern::Slot S;
  std::vector<locPatternRow> locRows;
  if (locStance == 2)
  {
    const bool locAssaultLike = myGameMode == SY_CAI_Assault || myGameMode == SY_CAI_TugOfWar;
    // Rows 1 and 2 lead with one more ring-0 slot in Assault and TugOfWar;
    // row 6 has one for every mode but team deathmatch and another for
    // every mode but Domination.
    std::vector<S> locRowOne;
    // In Assault the first two rows get the slots {1,0}, {1,0}, {1,2}; in Domination they get
    // {1,0}, {1,2}.
    if (locAssaultLike)
      locRowOne.push_back(S{1, 0});
    locRowOne.push_back(S{1, 0});
    locRowOne.push_back(S{1, 2});
    std::vector<S> locRowSix;
    // Traced per mode: Domination passes the first test alone and team deathmatch the second
    // alone, so both end with {1,0}, {1,2}. Assault and TugOfWar pass both tests and end with
    // {1,0}, {1,0}, {1,2}.
    if (myGameMode != SY_CAI_TeamDeathmatch)
      locRowSix.push_back(S{1, 0});
    if (myGameMode != SY_CAI_Domination)
      locRowSix.push_back(S{1, 0});
    locRowSix.push_back(S{1, 2});
    locRows.push_back({{0}, {2, 1}, 0, locRowOne, 4});
    locRows.push_back({{0}, {2, 3, 4}, 0, locRowOne, 4});
    locRows.push_back({{7}, {0}, 0, {S{1, 0}}, 4});
    locRows.push_back({{7}, {5}, 0, {S{1, 0}, S{1, 2}}, 4});
    locRows.push_back({{7}, {5}, 1, {S{1, 0}, S{1, 2}}, 4});
    locRows.push_back({{7}, {2, 3, 4, 5, 8}, 0, locRowSix, 4});
  }
  else if (locStance == 0)
  {
    locRows.push_back({{0}, {2, 3, 4, 1}, 0, {S{1, 2}}, 4});
    locRows.push_back({{2, 1}, {2, 1}, 0, {S{1, 2}}, 4});
    locRows.push_back({{2, 1}, {3, 4}, 0, {S{1, 2}}, 4});
    locRows.push_back({{7}, {5}, 0, {S{1, 0}, S{1, 2}}, 4});
    locRows.push_back({{7}, {0}, 0, {S{1, 0}}, 4});
    locRows.push_back({{7}, {5}, 1, {S{2, 0}, S{1, 1}}, 4});
  }
  else
  {
    locRows.push_back({{7}, {8}, 0, {S{1, 0}, S{1, 2}}, 4});
    locRows.push_back({{7}, {5}, 0, {S{1, 0}, S{1, 2}}, 4});
    locRows.push_back({{7}, {0}, 0, {S{1, 0}}, 4});
    locRows.push_back({{7}, {5}, 1, {S{1, 0}, S{1, 1}}, 4});
  }
  // From here on the rows are added whatever the stance was. Some repeat a row from a stance
  // branch, for example category 7 with code 5 and kind 0, so the same pattern can stand in the
  // list more than once.
  locRows.push_back({{7}, {8}, 2, {S{2, 3}}, 4});
  locRows.push_back({{7}, {8}, 1, {S{1, 0}, S{1, 2}}, 4});
  locRows.push_back({{7}, {5}, 0, {S{1, 0}, S{1, 2}}, 4});
  locRows.push_back({{7}, {5}, 1, {S{1, 0}, S{1, 2}}, 4});
  locRows.push_back({{7}, {5}, 1, {S{1, 0}, S{1, 2}}, 1});
  locRows.push_back({{7}, {2}, 1, {S{1, 0}, S{1, 1}, S{1, 0}}, 1});
  locRows.push_back({{7}, {2}, 1, {S{1, 0}, S{1, 2}, S{1, 0}}, 1});
  locRows.push_back({{7}, {5}, 1, {S{1, 0}, S{1, 1}}, 1});
  locRows.push_back({{7}, {8}, 0, {S{1, 0}, S{1, 2}}, 4});

  for (const locPatternRow& r : locRows)
  {
    SY_CAI_PlatoonAttackPattern* locPattern = new SY_CAI_PlatoonAttackPattern;
    for (int c : r.myCategories)
      locPattern->myUnitCategories.Add(c);
    for (int c : r.myCodes)
      locPattern->myTargetCodes.Add(c);
    locPattern->myKind = r.myKind;
    for (const S& slot : r.mySlots)
      locPattern->mySlots.Add(slot);
    locPattern->myLastValue = r.myLastValue;
    // A pattern the list did not take has no owner yet and is deleted on the spot. Those added
    // earlier stay in myAttackPatterns and are freed by DeleteAttackPatterns.
    if (!myAttackPatterns.Add(locPattern))
    {
      delete locPattern;
      return false;
    }
  }
  return true;
}

// Reads the distance map at a world position. The map is row-major, with z choosing the row. With
// a resolution of 128 and cells of 10, position (25, 47) falls in column 2, row 4 and reads index
// 4 * 128 + 2 = 514. Positions off the grid take the nearest border tile.
uint16_t SY_CAI_CommanderAI_Data::GetTileValue(float anX, float aZ) const
{
  const int locN = myInfluenceMapResolution;
  // Without a map or a usable cell size the answer is 65535, the same value a fresh tile holds.
  // The negated comparisons also turn away NaN, which a plain test for <= 0 would let through.
  if (!myFriendlyDistanceMap || locN <= 0 || !(myInfluenceCellSize[0] > 0) || !(myInfluenceCellSize[1] > 0))
    return 65535;
  const float locColumnF = std::floor(anX / myInfluenceCellSize[0]);
  const float locRowF = std::floor(aZ / myInfluenceCellSize[1]);
  // The clamp is done on the float, before the cast, because converting a float that does not fit
  // an int is undefined. With 128 columns, a column of 150 becomes 127 and one of -3 becomes 0;
  // NaN fails both comparisons and becomes 0 as well.
  const int locColumn = locColumnF >= locN - 1 ? locN - 1 : (locColumnF > 0 ? static_cast<int>(locColumnF) : 0);
  const int locRow = locRowF >= locN - 1 ? locN - 1 : (locRowF > 0 ? static_cast<int>(locRowF) : 0);
  return myFriendlyDistanceMap[locRow * locN + locColumn];
}

// Fills low x, low z, high x, high z from the first source at hand: the playable area that was
// set, the map's playfield, then the stored world size measured from the origin. When it returns
// false the array has not been written, so the caller must look at the result.
bool SY_CAI_CommanderAI_Data::GetMapExtent(float anArea[4]) const
{
  if (myPlayableAreaSet)
  {
    std::memcpy(anArea, myPlayableArea, sizeof(myPlayableArea));
    return true;
  }
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
  {
    const SYCO_Map::Rect& locPlayfield = locMap->GetPlayfield();
    // The playfield is held in map samples; the spacing turns it into world units, the unit the
    // other two sources already use.
    anArea[0] = locPlayfield.x0 * SYCO_Map::SAMPLE_SPACING;
    anArea[1] = locPlayfield.z0 * SYCO_Map::SAMPLE_SPACING;
    anArea[2] = locPlayfield.x1 * SYCO_Map::SAMPLE_SPACING;
    anArea[3] = locPlayfield.z1 * SYCO_Map::SAMPLE_SPACING;
    return true;
  }
  if (myWorldSize[0] > 0 && myWorldSize[1] > 0)
  {
    anArea[0] = anArea[1] = 0;
    anArea[2] = myWorldSize[0];
    anArea[3] = myWorldSize[1];
    return true;
  }
  return false;
}

// Prefers the stored size over the process map, the reverse of GetMapExtent, where the map comes
// first. Both axes must be above 0 for the stored size to count. On failure the output is zeroed
// as well as false being returned.
bool SY_CAI_CommanderAI_Data::GetWorldSize(float anOut[2]) const
{
  if (myWorldSize[0] > 0 && myWorldSize[1] > 0)
  {
    anOut[0] = myWorldSize[0];
    anOut[1] = myWorldSize[1];
    return true;
  }
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
  {
    anOut[0] = locMap->GetWorldSize().x;
    anOut[1] = locMap->GetWorldSize().z;
    return true;
  }
  anOut[0] = anOut[1] = 0;
  return false;
}

// Moves an aim point sideways by a random amount, leaving its height alone. The skill factor
// scales the error: a factor of 30 and a draw of 0.5 give a radius of 15. Under 0.1 the position
// stays exact.
void SY_CAI_CommanderAI_Data::ScatterTarget(KC_Vector3f& aPosition) const
{
  const float locFactor = myParameters.myLeadSkillSuckageFactor;
  if (locFactor < 0.1f)
    return;
  float locArea[4];
  if (myPlayableAreaSet)
  {
    std::memcpy(locArea, myPlayableArea, sizeof(locArea));
  }
  else
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
      return;
    const SYCO_Map::Rect& locPlayfield = locMap->GetPlayfield();
    locArea[0] = locPlayfield.x0 * SYCO_Map::SAMPLE_SPACING;
    locArea[1] = locPlayfield.z0 * SYCO_Map::SAMPLE_SPACING;
    locArea[2] = locPlayfield.x1 * SYCO_Map::SAMPLE_SPACING;
    locArea[3] = locPlayfield.z1 * SYCO_Map::SAMPLE_SPACING;
  }
  // Drawn once, outside the loop: the retries change the direction and keep the distance, so a
  // target close to the border does not get a smaller error than the one drawn.
  const float locRadius = SYCO_Random::GetFloat() * locFactor;
  // Up to 20 directions are tried for a point strictly inside the area. If none fits, for instance
  // when the radius is larger than the area, the loop runs out and the position stays as it was.
  for (int i = 0; i < 20; ++i)
  {
    const float locAngle = SYCO_Random::GetFloat() * 6.2831855f;
    const float locX = aPosition.x + std::sin(locAngle) * locRadius;
    const float locZ = aPosition.z + std::cos(locAngle) * locRadius;
    if (locX > locArea[0] && locX < locArea[2] && locZ > locArea[1] && locZ < locArea[3])
    {
      aPosition.x = locX;
      aPosition.z = locZ;
      return;
    }
  }
}

// Does the checks that need no document contents: role, strength figures, definition, constants
// path. It stops at the first one that fails, logs it and returns false; fields set before that
// keep their new values, so a record whose Init failed should be thrown away, as Create does.
bool SY_CAI_CommanderAI_Data::Init(int anAINumber, uint32_t aRoleId, const Zek* anAIDefinition,
                                   SY_CAI_GameWrapper* aGameWrapper,
                                   SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB)
{
  myAINumber = anAINumber;
  myRoleId = aRoleId;
  // A null argument keeps the database set earlier. This must happen before InitFromDocuments,
  // which makes the influence grid mapper over myAttackPositionDB.
  if (anAttackPositionDB)
    myAttackPositionDB = anAttackPositionDB;
  const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance();
  const ZAVO_RoleManager::PlayerRole* locRole = locRoles ? locRoles->GetRole(aRoleId) : nullptr;
  if (!locRole)
  {
    KC_ERROR("AI %d: unknown role id %u", anAINumber, aRoleId);
    return false;
  }
  myAIRoleType = locRole->myAIRoleType;
  // The strength figures over the unit types, before any unit is rated.
  if (myTypeContainer && !SY_CAI_BaseUnit_AnalyzerComponent::BuildStatistics(*myTypeContainer))
  {
    KC_ERROR("AI %d: the strength figures over the unit types could not be built", anAINumber);
    return false;
  }
  if (!anAIDefinition)
  {
    KC_ERROR("AI %d: no AI definition", anAINumber);
    return false;
  }
  const char* locConstantsPath = anAIDefinition->GetMemberValue("ConstantsFile");
  if (!locConstantsPath || !*locConstantsPath)
  {
    KC_ERROR("AI %d: the AI definition names no ConstantsFile", anAINumber);
    return false;
  }
  // Closed on every way out.
  std::unique_ptr<Zek> locConstants(Zek::Create(locConstantsPath, true));
  if (!locConstants)
  {
    KC_ERROR("AI %d: cannot load the constants document %s", anAINumber, locConstantsPath);
    return false;
  }
  // The constants document lives until this function returns. InitFromDocuments copies the numbers
  // it needs out of it, so no pointer into that document may be stored there.
  return InitFromDocuments(anAIDefinition, locConstants.get(), aGameWrapper);
}

// Copies the settings out of both documents and builds the grids from them. The order matters:
// resolution and world size come first, as the scout map, the cell size, the mapper, the activity
// map and the distance map are made from them. Each of those objects is deleted before its
// replacement is made, so the function can run again on the same record.
bool SY_CAI_CommanderAI_Data::InitFromDocuments(const Zek* anAIDefinition, const Zek* aConstants,
                                                SY_CAI_GameWrapper* aGameWrapper)
{
  // The groups are checked ahead of the reads so that a document lacking one fails with the
  // group's name in the log.
  if (!aConstants->GetMember("Constants"))
  {
    KC_ERROR("the constants document has no group Constants");
    return false;
  }
  static const char* const locGroups[] = {"Advanced", "NearConstants", "myBrain", "myTrees"};
  for (const char* g : locGroups)
  {
    if (!anAIDefinition->GetMember(g))
    {
      KC_ERROR("the AI definition has no group %s", g);
      return false;
    }
  }
  const Zek* d = anAIDefinition;
  const Zek* c = aConstants;
  myGameWrapper = aGameWrapper;

  myInfluenceMapResolution = c->GetMemberValueInt("Constants.myInfluenceMapResolution");
  const int locScoutResolution = c->GetMemberValueInt("Constants.myScoutMapResolution");
  // A local copy: a size taken from the map is used for the grids here but is not written back, so
  // myWorldSize stays 0 and GetWorldSize goes on asking the map.
  float locWorld[2] = {myWorldSize[0], myWorldSize[1]};
  if (!(locWorld[0] > 0) || !(locWorld[1] > 0))
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
    {
      KC_ERROR("no map for the AI's grids");
      return false;
    }
    locWorld[0] = locMap->GetWorldSize().x;
    locWorld[1] = locMap->GetWorldSize().z;
  }
  // The lower limit protects the divisions for the cell size, the upper one the tile count: 4096 *
  // 4096 is 16,777,216, which fits an int, and at two bytes a tile it keeps the distance map at 32
  // MiB.
  if (myInfluenceMapResolution < 1 || myInfluenceMapResolution > 4096)
  {
    KC_ERROR("Constants.myInfluenceMapResolution %d is outside 1 to 4096", myInfluenceMapResolution);
    return false;
  }
  delete myScoutMap;
  myScoutMap = SY_CAI_ScoutMap::Create(locScoutResolution, d->GetMemberValueFloat("Advanced.myDefaultAwareness"),
                                       aGameWrapper, locWorld[0], locWorld[1]);
  if (!myScoutMap)
    return false;
  myDeathMapDecayRate = d->GetMemberValueFloat("NearConstants.myDeathMapDecayRate");
  myDeathMapForbiddenTilesThreshold = d->GetMemberValueFloat("NearConstants.myDeathMapForbiddenTilesThreshold");
  myDeathMapInfluenceDistance = d->GetMemberValueFloat("NearConstants.myDeathMapInfluenceDistance");
  // World units per tile, kept per axis because the world need not be square. A world of 1536 by
  // 768 at resolution 128 has cells of 12 by 6. GetTileValue divides by these.
  myInfluenceCellSize[0] = locWorld[0] / myInfluenceMapResolution;
  myInfluenceCellSize[1] = locWorld[1] / myInfluenceMapResolution;
  // The decision trees of myTrees are built by the commander AI root; here
  // their groups are only checked.
  if (!d->GetMember("myTrees.myTree.myChilds") || !d->GetMember("myTrees.mySupportWeaponTree.myChilds"))
  {
    KC_ERROR("the AI definition's myTrees lacks myTree.myChilds or mySupportWeaponTree.myChilds");
    return false;
  }
  delete myInfluenceGridMapper;
  myInfluenceGridMapper =
    SY_CAI_GridMapper::Create(myAttackPositionDB, myInfluenceMapResolution, locWorld[0], locWorld[1]);
  if (!myInfluenceGridMapper)
    return false;
  KC_DEBUG("Getting zek");
  myStealthCompenstationFactor = c->GetMemberValueFloat("Constants.myStealthCompenstationFactor");

  // Runs in step with locValueNames: entry i is filled from name i. Index 3, for example, reads
  // "Advanced.myEnemyVLRadius" into myEnemyVLRadius. A new value needs an entry at the same index
  // in both tables and a new count in the declarations and the loop.
  float* const locValues[18] = {
    &myEnemyVLBaseValue, &myNeutralVLBaseValue, &myVLBaseValue,   &myEnemyVLRadius,    &myNeutralVLRadius,
    &myVLRadius,         &myEnemyVLMaxBonus,    &myNeutralVLMaxBonus, &myVLMaxBonus,   &myEnemyLZBaseValue,
    &myNeutralLZBaseValue, &myLZBaseValue,      &myEnemyLZRadius,  &myNeutralLZRadius, &myLZRadius,
    &myEnemyLZMaxBonus,  &myNeutralLZMaxBonus,  &myLZMaxBonus,
  };
  static const char* const locValueNames[18] = {
    "myBrain.myEnemyVLBaseValue", "myBrain.myNeutralVLBaseValue", "myBrain.myVLBaseValue",
    "Advanced.myEnemyVLRadius",   "Advanced.myNeutralVLRadius",   "Advanced.myVLRadius",
    "myBrain.myEnemyVLMaxBonus",  "myBrain.myNeutralVLMaxBonus",  "myBrain.myVLMaxBonus",
    "myBrain.myEnemyLZBaseValue", "myBrain.myNeutralLZBaseValue", "myBrain.myLZBaseValue",
    "Advanced.myEnemyLZRadius",   "Advanced.myNeutralLZRadius",   "Advanced.myLZRadius",
    "myBrain.myEnemyLZMaxBonus",  "myBrain.myNeutralLZMaxBonus",  "myBrain.myLZMaxBonus",
  };
  for (int i = 0; i < 18; ++i)
    *locValues[i] = d->GetMemberValueFloat(locValueNames[i]);
  myNoTacticalAidFlag = false;

  const struct
  {
    float myValue;
    const char* myMessage;
  } locChecks[6] = {
    {myLZBaseValue, "myBrain.myLZBaseValue is under 150. FIX THIS, MISSION DESIGNERS!"},
    {myEnemyLZBaseValue, "myBrain.myEnemyLZBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"},
    {myNeutralLZBaseValue, "myBrain.myNeutralLZBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"},
    {myVLBaseValue, "myBrain.myVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"},
    {myEnemyVLBaseValue, "myBrain.myEnemyVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"},
    {myNeutralVLBaseValue, "myBrain.myNeutralVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"},
  };
  // The six base values were read in the loop above, so this cannot move ahead of it. Exactly 150
  // passes and 149.9 fails. The first failing entry ends Init, so with several low values the log
  // names just the first in table order.
  for (const auto& check : locChecks)
  {
    // NaN fails too.
    if (!(check.myValue >= 150.0f))
    {
      KC_ERROR("%s", check.myMessage);
      return false;
    }
  }

  myEnemyGroupAttackWillingness = d->GetMemberValueFloat("myBrain.myEnemyGroupAttackWillingness");
  myAwarnessModifierRadius = d->GetMemberValueFloat("Advanced.myAwarnessModifierRadius");
  myAwarnessModifierBase = d->GetMemberValueFloat("Advanced.myAwarnessModifierBase");
  myInfluenceUpdateStep = static_cast<unsigned int>(c->GetMemberValueInt("Constants.myInfluenceUpdateStep"));
  mySquadCohesionValue = d->GetMemberValueFloat("Advanced.mySquadCohesionValue");
  myScoutMapThresHold = d->GetMemberValueFloat("NearConstants.myScoutMapThresHold");
  myAssumedEnemyHistoryTime = d->GetMemberValueFloat("NearConstants.myAssumedEnemyHistoryTime");
  myAssumedEnemyDistance = d->GetMemberValueFloat("NearConstants.myAssumedEnemyDistance");
  myAssumedEnemyRememberTime = d->GetMemberValueFloat("NearConstants.myAssumedEnemyRememberTime");
  myEnemyGroupDistance = d->GetMemberValueFloat("Advanced.myEnemyGroupDistance");
  myOpponentActivityMapDecayRate = d->GetMemberValueFloat("NearConstants.myOpponentActivityMapDecayRate");
  delete myOpponentActivityMap;
  // Takes the resolution and decay rate read above. The map is given this record as well, and the
  // record owns the map and deletes it in its destructor.
  myOpponentActivityMap = SY_CAI_OpponentActivityMap::Create(myInfluenceMapResolution, myOpponentActivityMapDecayRate,
                                                             this, locWorld[0], locWorld[1]);
  if (!myOpponentActivityMap)
    return false;
  myFormationColumnDistance = d->GetMemberValueFloat("NearConstants.myFormationColumnDistance");
  myFormationRowDistance = d->GetMemberValueFloat("NearConstants.myFormationRowDistance");
  myMaxNrOfUnits = d->GetMemberValueInt("myBrain.myMaxNrOfUnits");
  myEnforcedBuyDelay = d->GetMemberValueFloat("myBrain.myEnforcedBuyDelay");

  // Fits an int because the resolution was limited to 4096 earlier.
  const int locTiles = myInfluenceMapResolution * myInfluenceMapResolution;
  delete[] myFriendlyDistanceMap;
  myFriendlyDistanceMap = new uint16_t[locTiles];
  // Tiles start at the highest 16-bit value, which is also what GetTileValue returns when there is
  // no map, so a reader cannot tell an unfilled tile from a missing map.
  for (int i = 0; i < locTiles; ++i)
    myFriendlyDistanceMap[i] = 65535;

  // The bot plays for one of the two teams; the team's limit comes from the
  // match settings, not from the player's current share.
  if (aGameWrapper && aGameWrapper->GetPlayer())
  {
    const SYCO_IPlayer* locPlayer = aGameWrapper->GetPlayer();
    const ZAVO_Teams* locTeams = locPlayer->GetTeamTable();
    // A player without a team table gives index -1, which fails the range test below and Init with
    // it. Without a wrapper or a player the whole block is skipped and the action-point limit is
    // left alone.
    const int locTeam = locTeams ? locTeams->GetTeamIndex(aGameWrapper->GetTeam()) : -1;
    if (!(locTeam >= 0 && locTeam <= 1))
    {
      KC_ERROR("AI %d: team>=0 && team<=1 does not hold (team %d, index %d)", myAINumber, aGameWrapper->GetTeam(),
               locTeam);
      return false;
    }
    myTeamMaxActionPoints = (float)locPlayer->GetTeamMaxAP();
  }

  // Cleared first because BuildAttackPatterns appends; otherwise a second run would leave the old
  // set in front of the new one.
  DeleteAttackPatterns();
  if (!BuildAttackPatterns())
    return false;

  KC_DEBUG("CAI DATA FINISHED");
  KC_DEBUG("**********************************");
  // Prints the hashes of the role names as signed numbers, so they can show up negative. Two
  // labels differ from the string that is hashed: SUPPORT_RO goes with ENGINEER_ROLE and INF_ROLE
  // with ARMY_ROLE.
  KC_DEBUG("*** ARMOR_ROLE %i *********", static_cast<int>(KC_Adler32Hash("ARMOR_ROLE")));
  KC_DEBUG("*** AIR_ROLE   %i *********", static_cast<int>(KC_Adler32Hash("AIR_ROLE")));
  KC_DEBUG("*** SUPPORT_RO %i *********", static_cast<int>(KC_Adler32Hash("ENGINEER_ROLE")));
  KC_DEBUG("*** INF_ROLE   %i *********", static_cast<int>(KC_Adler32Hash("ARMY_ROLE")));
  KC_DEBUG("**********************************");
  return true;
}

// Points the record at another database and remakes the grid mapper over it. Nothing is rebuilt
// before Init has made a mapper or when the mapper already sits on this database.
void SY_CAI_CommanderAI_Data::SetAttackPositionDB(SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB)
{
  myAttackPositionDB = anAttackPositionDB;
  if (!myInfluenceGridMapper || myInfluenceGridMapper->GetHolder() == anAttackPositionDB)
    return;
  // The new mapper is made before the old one is deleted, because it is created from the old one.
  // If that fails, the old mapper stays in place.
  SY_CAI_GridMapper* locMapper = myInfluenceGridMapper->CreateOver(anAttackPositionDB);
  if (!locMapper)
  {
    KC_ERROR("AI %d: the influence grid mapper could not follow the attack-position database", myAINumber);
    return;
  }
  delete myInfluenceGridMapper;
  myInfluenceGridMapper = locMapper;
}

// Adds to the list the caller names, without the threat and fortification tests of the Add methods
// below. The range test matters because the standing is used directly as an index into myUnits.
void SY_CAI_CommanderAI_Data::RegisterUnit(SY_CAI_GameUnit* aUnit, Standing aStanding)
{
  if (aUnit && aStanding >= 0 && aStanding < NUM_STANDINGS)
    myUnits[aStanding].Add(aUnit);
}

void SY_CAI_CommanderAI_Data::AddOwnUnit(SY_CAI_GameUnit* aUnit)
{
  if (aUnit)
    myUnits[STANDING_OWN].Add(aUnit);
}

// Units that are no threat are left out of both lists. A fortification goes into the allied list
// and into the fortification list, so code that walks both meets it twice.
void SY_CAI_CommanderAI_Data::AddAlliedUnit(SY_CAI_GameUnit* aUnit)
{
  if (!aUnit || !aUnit->IsThreat())
    return;
  myUnits[STANDING_ALLY].Add(aUnit);
  if (aUnit->GetFortificationId() != -1)
    myAlliedFortifications.Add(aUnit);
}

// Same rule as for allies: threats alone are taken, and a fortification is listed twice, once as
// an enemy and once as a fortification. GetUnfortifiedEnemiesNear exists to leave the latter out.
void SY_CAI_CommanderAI_Data::AddEnemyUnit(SY_CAI_GameUnit* aUnit)
{
  if (!aUnit || !aUnit->IsThreat())
    return;
  myUnits[STANDING_ENEMY].Add(aUnit);
  if (aUnit->GetFortificationId() != -1)
    myEnemyFortifications.Add(aUnit);
}

// Neutral fortifications have no list of their own, so they are dropped here and cannot be found
// through GetUnitById.
void SY_CAI_CommanderAI_Data::AddNeutralUnit(SY_CAI_GameUnit* aUnit)
{
  if (aUnit && aUnit->IsThreat() && aUnit->GetFortificationId() == -1)
    myUnits[STANDING_NEUTRAL].Add(aUnit);
}

// Drops pointers without deleting units. The enemy history is left alone, so enemies remembered
// there still turn up in GetEnemiesNear after this call.
void SY_CAI_CommanderAI_Data::ClearUnitLists()
{
  for (auto& l : myUnits)
    l.RemoveAll();
  myAlliedFortifications.RemoveAll();
  myEnemyFortifications.RemoveAll();
}

// Walks the standing lists in the order of the enum and returns the first unit with the id, or
// null. Fortification lists and the enemy history are not searched; GetUnitById and
// FindEnemyUnitById cover those.
SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::FindUnit(int anId) const
{
  for (const auto& l : myUnits)
  {
    for (SY_CAI_GameUnit* u : l)
    {
      if (u->GetId() == anId)
        return u;
    }
  }
  return nullptr;
}

bool SY_CAI_CommanderAI_Data::HasUnitOfSquad(int aSquadId) const
{
  for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    if (u->GetSquadId() == aSquadId)
      return true;
  }
  return false;
}

bool SY_CAI_CommanderAI_Data::RemoveBuildingFromTerrain(int32_t anId)
{
  return myTerrainData && myTerrainData->RemoveBuilding(anId);
}

// Takes a unit out of the lists and platoons handled below. It must be called while the unit is
// still alive, since its id and its distance table are read on the way. The order counts too:
// units sharing its distances make their copies before the platoons let go of it.
void SY_CAI_CommanderAI_Data::ForgetUnit(const SY_CAI_GameUnit* aUnit)
{
  // The lists hold non-const pointers, so the const is cast away to compare with them.
  SY_CAI_GameUnit* locUnit = const_cast<SY_CAI_GameUnit*>(aUnit);
  // Repeats until nothing is removed, because the lists do not keep out duplicates: RegisterUnit
  // and the Add methods append without looking. Stopping after one removal could leave a dangling
  // pointer.
  for (auto& l : myUnits)
    while (l.RemoveItem(locUnit))
    {
    }
  for (CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&myAlliedFortifications, &myEnemyFortifications, &myEnemyHistory})
    while (l->RemoveItem(locUnit))
    {
    }
  while (myEndedTransports.RemoveItem(locUnit))
  {
  }
  for (CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&myFreeAgents, &myReservedFreeAgents})
    while (l->RemoveItem(locUnit))
    {
    }
  // Units that read this unit's perimeter-point distances keep a copy (the
  // zones may be gone already when the units go at the end).
  if (const CAI_GrowingArray<float>* locTable = locUnit->GetDistances())
    for (SY_CAI_Platoon* p : myPlatoons)
      for (SY_CAI_GameUnit* u : p->myUnitsToCommand)
        if (u != locUnit && u->GetDistances() == locTable)
          u->KeepOwnDistances();
  // The platoons drop the record now (its squad gets its next unit), so no
  // platoon points at a deleted unit until its next update.
  for (SY_CAI_Platoon* p : myPlatoons)
  {
    const int i = p->myUnits.Find(locUnit);
    if (i == -1)
      continue;
    // A result of -1 means no squad needs a new commander. Otherwise the squad goes on as a
    // one-item list, since ReselectSquadCommanders takes several squads at once.
    const int locSquad = p->RemoveUnit(locUnit->GetId(), false);
    if (locSquad != -1)
    {
      CAI_GrowingArray<int> locSquads(1, 1);
      locSquads.Add(locSquad);
      p->ReselectSquadCommanders(locSquads);
    }
  }
  // Nor at a deleted commanded unit (one handed to the platoon without
  // being one of its units).
  for (SY_CAI_Platoon* p : myPlatoons)
    while (p->myUnitsToCommand.RemoveItem(locUnit))
    {
    }
}

namespace
{
  // Distance on the ground plane; height is ignored, so an aircraft right above a point is at
  // distance 0. From (3, 50, 4) to the origin it is 5.
  float locDistance2D(const KC_Vector3f& aPosition, float anX, float aZ)
  {
    const float dx = aPosition.x - anX;
    const float dz = aPosition.z - aZ;
    return std::sqrt(dx * dx + dz * dz);
  }

  SY_CAI_Zone* locFindZone(const CAI_GrowingArray<SY_CAI_Zone*>& someZones, int anId)
  {
    for (SY_CAI_Zone* z : someZones)
    {
      if (z->myId == anId)
        return z;
    }
    return nullptr;
  }
}

// Compares the three lists in the order own, neutral, enemy, and on equal distances the first one
// met wins. The search starts at 100000, so a location that far away or farther is not returned
// and the result can be null even though locations exist.
SY_CAI_Zone* SY_CAI_CommanderAI_Data::GetVictoryLocationClosestToPosition(float anX, float aZ) const
{
  if (myOwnVictoryLocations.Count() + myNeutralVictoryLocations.Count() + myEnemyVictoryLocations.Count() == 0)
  {
    KC_DEBUG("There are no VictoryLocations in this mission");
    return nullptr;
  }
  SY_CAI_Zone* locBest = nullptr;
  float locBestDistance = 100000.0f;
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : {&myOwnVictoryLocations, &myNeutralVictoryLocations,
                                                   &myEnemyVictoryLocations})
  {
    for (SY_CAI_Zone* z : *l)
    {
      const float d = locDistance2D(z->myPosition, anX, aZ);
      if (d < locBestDistance)
      {
        locBestDistance = d;
        locBest = z;
      }
    }
  }
  return locBest;
}

// Tests the collected mini zones with a margin of 50 around their radius: a mini zone of radius 20
// matches at distances below 70. It returns the parent zone of the first match in list order,
// which need not be the nearest. The list has to be filled by CollectVictoryLocationMiniZones;
// while it is empty the answer is null.
SY_CAI_Zone* SY_CAI_CommanderAI_Data::GetVictorylocationIfCloseToPosition(float anX, float aZ) const
{
  if (myOwnVictoryLocations.Count() + myNeutralVictoryLocations.Count() + myEnemyVictoryLocations.Count() == 0)
  {
    KC_DEBUG("There are no VictoryLocations in this mission");
    return nullptr;
  }
  for (SY_CAI_MiniZone* m : myVictoryLocationMiniZones)
  {
    if (locDistance2D(m->myPosition, anX, aZ) < m->myRadius + 50.0f)
      return m->myZone;
  }
  return nullptr;
}

SY_CAI_Zone* SY_CAI_CommanderAI_Data::FindVictoryLocation(int anId) const
{
  SY_CAI_Zone* z = locFindZone(myOwnVictoryLocations, anId);
  if (!z)
    z = locFindZone(myNeutralVictoryLocations, anId);
  if (!z)
    z = locFindZone(myEnemyVictoryLocations, anId);
  return z;
}

SY_CAI_Zone* SY_CAI_CommanderAI_Data::FindOwnVictoryLocation(int anId) const
{
  return locFindZone(myOwnVictoryLocations, anId);
}

SY_CAI_Zone* SY_CAI_CommanderAI_Data::FindNeutralVictoryLocation(int anId) const
{
  return locFindZone(myNeutralVictoryLocations, anId);
}

SY_CAI_Zone* SY_CAI_CommanderAI_Data::FindEnemyVictoryLocation(int anId) const
{
  return locFindZone(myEnemyVictoryLocations, anId);
}

SY_CAI_Zone* SY_CAI_CommanderAI_Data::FindNeutralLandingZone(int anId) const
{
  return locFindZone(myNeutralLandingZones, anId);
}

// The index counts through the mini zones of the victory locations together, in the order
// CollectVictoryLocationMiniZones left them, and holds until that method runs again. An unknown id
// asserts and gives -1, which must not be used as an index.
int SY_CAI_CommanderAI_Data::GetMiniZoneIndex(int anId) const
{
  for (int i = 0; i < myVictoryLocationMiniZones.Count(); ++i)
  {
    if (myVictoryLocationMiniZones[i]->myId == anId)
      return i;
  }
  CAI_ASSERT_TEXT(false, "0");
  return -1;
}

int SY_CAI_CommanderAI_Data::GetMaxMiniZoneCount() const
{
  int locMax = 0;
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : {&myOwnVictoryLocations, &myNeutralVictoryLocations,
                                                   &myEnemyVictoryLocations})
  {
    for (const SY_CAI_Zone* z : *l)
    {
      if (z->myMiniZones.Count() > locMax)
        locMax = z->myMiniZones.Count();
    }
  }
  return locMax;
}

// Rebuilds the flat mini-zone list and the zone ids from the three ownership lists. When a
// location moves from one ownership list to another, this has to run again, and the positions
// handed out by GetMiniZoneIndex can change with it.
void SY_CAI_CommanderAI_Data::CollectVictoryLocationMiniZones()
{
  myVictoryLocationMiniZones.RemoveAll();
  myTargetKeys.RemoveAll();
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : {&myOwnVictoryLocations, &myNeutralVictoryLocations,
                                                   &myEnemyVictoryLocations})
  {
    for (SY_CAI_Zone* z : *l)
    {
      myTargetKeys.Add(z->myId);
      for (SY_CAI_MiniZone* m : z->myMiniZones)
        myVictoryLocationMiniZones.Add(m);
    }
  }
}

// Appends to anOut without clearing it or looking for duplicates, so the caller starts with an
// empty array if it wants just these. Both the present enemies and those in the history count. A
// unit exactly at the radius is left out.
void SY_CAI_CommanderAI_Data::GetEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                             float aRadius) const
{
  for (const CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&myUnits[STANDING_ENEMY], &myEnemyHistory})
  {
    for (SY_CAI_GameUnit* u : *l)
    {
      if (locDistance2D(u->GetPosition(), anX, aZ) < aRadius)
        anOut.Add(u);
    }
  }
}

void SY_CAI_CommanderAI_Data::GetUnfortifiedEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                                        float aRadius) const
{
  for (const CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&myUnits[STANDING_ENEMY], &myEnemyHistory})
  {
    for (SY_CAI_GameUnit* u : *l)
    {
      if (u->GetFortificationId() == -1 && locDistance2D(u->GetPosition(), anX, aZ) < aRadius)
        anOut.Add(u);
    }
  }
}

// The break adds an enemy once even when it stands in several overlapping zones. The edge belongs
// to the zone here, unlike in the radius searches above, and the enemy history is not looked at.
void SY_CAI_CommanderAI_Data::GetEnemiesInZones(const CAI_GrowingArray<SY_CAI_Simple_Zone>& someZones,
                                                CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const
{
  for (SY_CAI_GameUnit* u : myUnits[STANDING_ENEMY])
  {
    for (const SY_CAI_Simple_Zone& z : someZones)
    {
      if (locDistance2D(u->GetPosition(), z.myX, z.myZ) <= z.myRadius)
      {
        anOut.Add(u);
        break;
      }
    }
  }
}

// The sum starts at 1, so an empty area gives 1.0 and not 0. Two enemies in range with strengths 3
// and 4.5 give 8.5. A unit without an agent adds nothing.
float SY_CAI_CommanderAI_Data::GetEnemyStrengthNear(float aRadius, float anX, float aZ) const
{
  float locStrength = 1.0f;
  for (SY_CAI_GameUnit* u : myUnits[STANDING_ENEMY])
  {
    if (locDistance2D(u->GetPosition(), anX, aZ) < aRadius && u->GetAgent())
      locStrength += u->GetAgent()->GetStrength();
  }
  return locStrength;
}

namespace
{
  // Replaces the list with one zone per position and radius pair. When the counts differ the
  // assert reports it, and the shorter one is used so that neither array is read past its end:
  // three positions with two radii make two zones. Empty input clears the list and returns 0.
  int locSetZones(CAI_GrowingArray<SY_CAI_Simple_Zone>& aList, const CAI_GrowingArray<KC_Vector3f>& somePositions,
                  const CAI_GrowingArray<float>& someRadii)
  {
    CAI_ASSERT_TEXT(somePositions.Count() == someRadii.Count(),
                    "someKillZonePositions.Count()==someKillZoneRadius.Count()");
    aList.RemoveAll();
    const int locCount = somePositions.Count() < someRadii.Count() ? somePositions.Count() : someRadii.Count();
    for (int i = 0; i < locCount; ++i)
      aList.Add(SY_CAI_Simple_Zone(somePositions[i].x, somePositions[i].z, someRadii[i]));
    return aList.Count();
  }
}

int SY_CAI_CommanderAI_Data::SetAllowedArtilleryZones(const CAI_GrowingArray<KC_Vector3f>& somePositions,
                                                      const CAI_GrowingArray<float>& someRadii)
{
  return locSetZones(myParameters.myAllowedArtilleryZones, somePositions, someRadii);
}

int SY_CAI_CommanderAI_Data::SetAllowedTAZones(const CAI_GrowingArray<KC_Vector3f>& somePositions,
                                               const CAI_GrowingArray<float>& someRadii)
{
  return locSetZones(myParameters.myAllowedTAZones, somePositions, someRadii);
}

// Looks the thing up by the Adler-32 hash of its name. Returns false for a null name, a weapon
// already listed, a missing manager or a name the manager does not know.
bool SY_CAI_CommanderAI_Data::AddSupportWeapon(const char* aName)
{
  if (!aName || HasSupportWeapon(aName))
    return false;
  const ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  const SYCO_SupportThing* locThing = locManager ? locManager->GetSupportThingForId(KC_Adler32Hash(aName)) : nullptr;
  if (!locThing)
    return false;
  return AddSupportWeapon(aName, *locThing);
}

// Repeats the null and duplicate tests because it can be called directly with a thing. The
// recharge factor is handed over at creation, so it must be set beforehand to count for this
// weapon.
bool SY_CAI_CommanderAI_Data::AddSupportWeapon(const char* aName, const SYCO_SupportThing& aThing)
{
  if (!aName || HasSupportWeapon(aName))
    return false;
  SY_CAI_SupportWeapon* w = SY_CAI_SupportWeapon::Create(aThing, aName, myRoleId, myRechargeFactor);
  // Covers a failed creation and a list that takes no more; deleting null does nothing, so one
  // path serves both.
  if (!w || !mySupportWeapons.Add(w))
  {
    delete w;
    return false;
  }
  return true;
}

bool SY_CAI_CommanderAI_Data::HasSupportWeapon(const char* aName) const
{
  for (const SY_CAI_SupportWeapon* w : mySupportWeapons)
  {
    if (w->myName == aName)
      return true;
  }
  return false;
}

SY_CAI_SupportWeapon* SY_CAI_CommanderAI_Data::FindSupportWeapon(const SYCO_SupportThing& aThing) const
{
  return FindSupportWeapon(aThing.GetId());
}

// Records store the name and not the id, so the name is hashed again for each comparison. This
// works as long as a thing's id is the hash of the name it was added under, the same rule
// AddSupportWeapon looks it up by.
SY_CAI_SupportWeapon* SY_CAI_CommanderAI_Data::FindSupportWeapon(uint32_t aThingId) const
{
  for (SY_CAI_SupportWeapon* w : mySupportWeapons)
  {
    if (KC_Adler32Hash(w->myName.GetString()) == aThingId)
      return w;
  }
  return nullptr;
}

void SY_CAI_CommanderAI_Data::SupportThingUsed(const SYCO_SupportThing& aThing)
{
  SupportThingUsed(aThing.GetId());
}

void SY_CAI_CommanderAI_Data::SupportThingReady(const SYCO_SupportThing& aThing)
{
  SupportThingReady(aThing.GetId());
}

void SY_CAI_CommanderAI_Data::SupportThingNotUsed(const SYCO_SupportThing& aThing)
{
  SupportThingNotUsed(aThing.GetId());
}

// Marks the weapon as in use and no longer ready. The two flags are then cleared and set by
// separate calls: SupportThingNotUsed ends the use but leaves it unready, and SupportThingReady
// makes it ready without touching the use flag. An id with no record returns false and changes
// nothing.
bool SY_CAI_CommanderAI_Data::SupportThingUsed(uint32_t aThingId)
{
  SY_CAI_SupportWeapon* w = FindSupportWeapon(aThingId);
  if (!w)
    return false;
  w->myInUse = true;
  w->myIsReady = false;
  return true;
}

bool SY_CAI_CommanderAI_Data::SupportThingReady(uint32_t aThingId)
{
  SY_CAI_SupportWeapon* w = FindSupportWeapon(aThingId);
  if (!w)
    return false;
  w->myIsReady = true;
  return true;
}

bool SY_CAI_CommanderAI_Data::SupportThingNotUsed(uint32_t aThingId)
{
  SY_CAI_SupportWeapon* w = FindSupportWeapon(aThingId);
  if (!w)
    return false;
  w->myInUse = false;
  return true;
}

// Takes out a single entry. If the same type was ordered twice, one order remains and a second
// call is needed; a type that is not listed is ignored.
void SY_CAI_CommanderAI_Data::RemoveOrderedType(unsigned int aTypeId)
{
  const int i = myOrderedTypes.Find(aTypeId);
  if (i != -1)
    myOrderedTypes.RemoveCyclicAtIndex(i);
}

namespace
{
  // A dynamic member's number, computed wide; false (logged) past 31 bits.
  bool locMemberNumber(uint64_t aValue, const char* aName, uint32_t& anOut)
  {
    // The sum arrives in 64 bits so that an overflow can be seen. A key of 500000 times 10000 is
    // 5,000,000,000; in 32 bits that would wrap to 705,032,704 and look valid. Zero is refused as
    // well.
    if (aValue == 0 || aValue > static_cast<uint64_t>(INT32_MAX))
    {
      KC_ERROR("%s number %llu does not fit; the AI's save is refused", aName,
               static_cast<unsigned long long>(aValue));
      return false;
    }
    anOut = static_cast<uint32_t>(aValue);
    return true;
  }

  // The digits each index owns in the numbers: more would give two members
  // of one record the same number.
  bool locIndexFits(int anIndex, int aLimit, const char* aWhat)
  {
    // The limit itself is already too much: with a limit of 100, index 99 passes and index 100 is
    // refused. The log adds one and so reports the count, 101.
    if (anIndex < aLimit)
      return true;
    KC_ERROR("%s %d is too many to number; the AI's save is refused", aWhat, anIndex + 1);
    return false;
  }
}

// Writes the parts of the platoons and the orders whose number varies, one member per record. It
// saves ids and not pointers, since units are new objects after loading. The first number or
// member that fails makes it return false, with the members before it already in the lump.
bool SY_CAI_CommanderAI_Data::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  const uint64_t locKey = GetKey();
  for (int i = 0; i < myPlatoons.Count(); ++i)
  {
    const SY_CAI_Platoon* p = myPlatoons[i];
    for (int j = 0; j < p->myTransportRelations.Count(); ++j)
    {
      const SY_CAI_TransportRelation& r = p->myTransportRelations[j];
      uint32_t locNumber;
      if (!locIndexFits(j, 100, "transport relation") ||
          !locMemberNumber(locKey * 1000u + static_cast<uint64_t>(i) * 100u + static_cast<uint64_t>(j),
                           "SY_CAI_TransportRelation", locNumber))
        return false;
      SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_TransportRelation", locNumber);
      if (!m)
        return false;
      // The position in myPlatoons and not the platoon's own id, so a record finds its platoon
      // again just when the platoons stand in the same order after loading.
      m->AddParameter("platoonIndex", i);
      m->AddParameter("myTransporterId", r.myTransporterId);
      m->AddParameter("myX", r.myTransportPosition.x);
      m->AddParameter("myY", r.myTransportPosition.y);
      m->AddParameter("myZ", r.myTransportPosition.z);
      m->AddParameter("myTransportedSquadId", r.myTransportedSquadId);
    }
  }
  for (int a = 0; a < myPlatoons.Count(); ++a)
  {
    const SY_CAI_Platoon* p = myPlatoons[a];
    for (int b = 0; b < p->myTransportRelations.Count(); ++b)
    {
      const SY_CAI_TransportRelation& r = p->myTransportRelations[b];
      for (int c = 0; c < r.myTransportedUnitIds.Count(); ++c)
      {
        uint32_t locNumber;
        // The relation has one digit here against two in the first loop, so an eleventh relation
        // is refused at this point if it carries a unit. Key 3, platoon 2, relation 1 and carried
        // unit 4 give 30000 + 2000 + 100 + 4 = 32104.
        if (!locIndexFits(b, 10, "transport relation") || !locIndexFits(c, 100, "carried unit") ||
            !locMemberNumber(static_cast<uint64_t>(a) * 1000u + locKey * 10000u + static_cast<uint64_t>(b) * 100u +
                               static_cast<uint64_t>(c),
                             "SY_CAI_TransportRelationTrpIds", locNumber))
          return false;
        SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_TransportRelationTrpIds", locNumber);
        if (!m)
          return false;
        // No platoon index is saved for a carried unit; the transporter's id is what links it back
        // to its relation.
        m->AddParameter("myTransporterId", r.myTransporterId);
        m->AddParameter("myTransportedUnit", r.myTransportedUnitIds[c]);
      }
    }
    const int locUnits = p->myUnitIDs.Count();
    for (int k = 0; k < locUnits; ++k)
    {
      uint32_t locNumber;
      if (!locIndexFits(k, 1000, "platoon unit") ||
          !locMemberNumber(locKey * 10000u + static_cast<uint64_t>(a) * 1000u + static_cast<uint64_t>(k),
                           "SY_CAI_PlatoonUnits", locNumber))
        return false;
      SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_PlatoonUnits", locNumber);
      if (!m)
        return false;
      m->AddParameter("platoonIndex", a);
      m->AddParameter("myUnitIDs", static_cast<int>(p->myUnitIDs[k]));
      // The squad ids and creation times are lists parallel to the unit ids. Where one of them is
      // shorter, -1 or 0 is written so that the member still has the parameters
      // CreateDynamicMember insists on.
      m->AddParameter("myUnitsSquadIds", k < p->myUnitsSquadIds.Count() ? p->myUnitsSquadIds[k] : -1);
      m->AddParameter("myUnitsCreationTimestamp",
                      k < p->myUnitsCreationTimestamp.Count() ? p->myUnitsCreationTimestamp[k] : 0.0f);
    }
    for (int l = 0; l < p->myUnitsToCommandIds.Count(); ++l)
    {
      // Uses the same formula as the platoon units, so both can produce the same number; the type
      // name tells the members apart.
      uint32_t locNumber;
      if (!locIndexFits(l, 1000, "commanded unit") ||
          !locMemberNumber(locKey * 10000u + static_cast<uint64_t>(a) * 1000u + static_cast<uint64_t>(l),
                           "SY_CAI_PlatoonUnitsToCommand", locNumber))
        return false;
      SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_PlatoonUnitsToCommand", locNumber);
      if (!m)
        return false;
      m->AddParameter("platoonIndex", a);
      m->AddParameter("myUnitsToCommandIds", p->myUnitsToCommandIds[l]);
    }
  }
  // One member per order, under the order's own key; the order saves itself.
  for (const SY_CAI_StrategicMap_Order* o : myStrategicMapOrders)
  {
    SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_StrategicMap_Order", o->GetKey());
    if (!m)
      return false;
  }
  return true;
}

namespace
{
  // Every named parameter is there; a member cut short is logged.
  bool locHasParameters(const SYCO_PersistentDynamicMember& aMember, std::initializer_list<const char*> someNames)
  {
    for (const char* locName : someNames)
    {
      if (!aMember.HasParameter(locName))
      {
        KC_ERROR("%s %u has no parameter %s", aMember.myTypeName.GetString(), aMember.myKey, locName);
        return false;
      }
    }
    return true;
  }
}

// The reading side of PersistDynamicMembers; type and parameter names must match those written
// there. Platoon records wait in the myRestored lists until they can be joined to live units,
// while an order becomes an object straight away. An unknown type, a lacking parameter or a value
// out of range returns false.
bool SY_CAI_CommanderAI_Data::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const KC_String& n = aMember.myTypeName;
  auto locPlatoonIndex = [&](int& anOut) {
    if (!locHasParameters(aMember, {"platoonIndex"}))
      return false;
    anOut = aMember.GetParameterValueInt("platoonIndex");
    // Checks the range 0 to 100, both ends included, and not whether a platoon stands at that
    // index.
    if (anOut >= 0 && anOut <= 100)
      return true;
    KC_ERROR("%s %u: platoon index %d is out of range", n.GetString(), aMember.myKey, anOut);
    return false;
  };
  if (n == "SY_CAI_TransportRelation")
  {
    RestoredTransportRelation r;
    if (!locPlatoonIndex(r.myPlatoonIndex) ||
        !locHasParameters(aMember, {"myTransporterId", "myX", "myY", "myZ", "myTransportedSquadId"}))
      return false;
    r.myRelation.myTransporterId = aMember.GetParameterValueInt("myTransporterId");
    r.myRelation.myTransportPosition =
      KC_Vector3f(aMember.GetParameterValueFloat("myX"), aMember.GetParameterValueFloat("myY"),
                  aMember.GetParameterValueFloat("myZ"));
    r.myRelation.myTransportedSquadId = aMember.GetParameterValueInt("myTransportedSquadId");
    return myRestoredTransportRelations.Add(r);
  }
  if (n == "SY_CAI_TransportRelationTrpIds")
  {
    if (!locHasParameters(aMember, {"myTransporterId", "myTransportedUnit"}))
      return false;
    // Two parallel lists: entry i of the first is the transporter carrying the unit in entry i of
    // the second, so they have to be filled and emptied together.
    return myRestoredTransportIds.Add(aMember.GetParameterValueInt("myTransporterId")) &&
           myRestoredTransportedUnits.Add(aMember.GetParameterValueInt("myTransportedUnit"));
  }
  if (n == "SY_CAI_PlatoonUnits")
  {
    RestoredPlatoonUnit u;
    if (!locPlatoonIndex(u.myPlatoonIndex) ||
        !locHasParameters(aMember, {"myUnitIDs", "myUnitsSquadIds", "myUnitsCreationTimestamp"}))
      return false;
    u.myUnitId = aMember.GetParameterValueInt("myUnitIDs");
    u.mySquadId = aMember.GetParameterValueInt("myUnitsSquadIds");
    u.myCreationTimestamp = aMember.GetParameterValueFloat("myUnitsCreationTimestamp");
    // Lookups such as GetUnitById take a 16-bit id. A value of 65536 would be cut to 0 there and
    // could match another unit.
    if (u.myUnitId < 0 || u.myUnitId > 65535)
    {
      KC_ERROR("SY_CAI_PlatoonUnits %u: unit id %d is out of range", aMember.myKey, u.myUnitId);
      return false;
    }
    return myRestoredPlatoonUnits.Add(u);
  }
  if (n == "SY_CAI_PlatoonUnitsToCommand")
  {
    RestoredUnitToCommand u;
    if (!locPlatoonIndex(u.myPlatoonIndex) || !locHasParameters(aMember, {"myUnitsToCommandIds"}))
      return false;
    u.myUnitId = aMember.GetParameterValueInt("myUnitsToCommandIds");
    return myRestoredUnitsToCommand.Add(u);
  }
  if (n == "SY_CAI_StrategicMap_Order")
  {
    // The order's key must be one of this record's and not taken yet.
    const uint64_t locBase = static_cast<uint64_t>(GetKey()) * 100000u;
    const uint64_t locKey = aMember.myKey;
    // A record with key 7 owns the order keys 700000 to 799999, worked out in 64 bits so that a
    // large key does not wrap. The second test refuses a key that already has a live order.
    if (locKey < locBase || locKey >= locBase + 100000u ||
        SYCO_PersistenceManager::FindInstance("SY_CAI_StrategicMap_Order", aMember.myKey))
    {
      KC_ERROR("SY_CAI_StrategicMap_Order %u is not an order of AI data %u", aMember.myKey, GetKey());
      return false;
    }
    SY_CAI_StrategicMap_Order* o = new (std::nothrow) SY_CAI_StrategicMap_Order(aMember.myKey);
    if (!o || !AppendStrategicMapOrder(o))
      return false;
    // The hold states keep the orders their units had when saved.
    myOrdersRestored = true;
    // New orders take keys after the restored ones.
    const int locCounter = static_cast<int>(locKey - locBase) + 1;
    // Keeps the highest value, so the order in which members arrive does not matter. With base
    // 700000, order 700012 raises the counter to 13, and a later 700004 leaves it there.
    if (locCounter > myStrategicMapOrderCounter)
      myStrategicMapOrderCounter = locCounter;
    return true;
  }
  return false;
}

namespace
{
  SY_CAI_GameUnit* locFindById(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits, uint16_t anId)
  {
    for (SY_CAI_GameUnit* u : someUnits)
    {
      if (u->GetId() == static_cast<int>(anId))
        return u;
    }
    return nullptr;
  }
}

// Searches own, enemy, neutral and allied units in that order, so on a shared id the own unit
// wins. The enemy history is left out: an enemy kept there alone gives null here but is found by
// FindEnemyUnitById.
SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::GetUnitById(uint16_t anId) const
{
  for (Standing s : {STANDING_OWN, STANDING_ENEMY, STANDING_NEUTRAL, STANDING_ALLY})
  {
    if (SY_CAI_GameUnit* u = locFindById(myUnits[s], anId))
      return u;
  }
  // A fortification of a type that is no threat is only in its own list.
  if (SY_CAI_GameUnit* u = locFindById(myAlliedFortifications, anId))
    return u;
  return locFindById(myEnemyFortifications, anId);
}

// A present enemy comes before a remembered one with the same id, so the history is a fallback.
SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::FindEnemyUnitById(uint16_t anId) const
{
  SY_CAI_GameUnit* u = locFindById(myUnits[STANDING_ENEMY], anId);
  return u ? u : locFindById(myEnemyHistory, anId);
}

SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::FindOwnUnitById(uint16_t anId) const
{
  return locFindById(myUnits[STANDING_OWN], anId);
}

// Gives the idle command and also sets the recorded order, so that the record agrees with what the
// unit was told. The method can be const because it changes the units pointed to and not the list.
void SY_CAI_CommanderAI_Data::SetSquadIdle(int aSquadId) const
{
  for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    if (u->GetSquadId() != aSquadId)
      continue;
    u->Idle();
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  }
}

SY_CAI_Platoon* SY_CAI_CommanderAI_Data::GetPlatoonById(int anId) const
{
  for (SY_CAI_Platoon* p : myPlatoons)
  {
    if (p->GetPlatoonID() == anId)
      return p;
  }
  return nullptr;
}

SY_CAI_Platoon* SY_CAI_CommanderAI_Data::GetPlatoonOfUnit(const SY_CAI_GameUnit* aUnit) const
{
  if (!aUnit)
    return nullptr;
  for (SY_CAI_Platoon* p : myPlatoons)
  {
    if (p->HasUnit(aUnit->GetId()))
      return p;
  }
  return nullptr;
}

// Looks for a unit that can capture within the radius, edge included, among the units commanded by
// the platoons and among the allies. An own unit that no platoon commands is not seen. The
// excluded id lets a platoon ask about the others without finding itself.
bool SY_CAI_CommanderAI_Data::IsOwnForceNear(const KC_Vector3f& aPosition, float aRadius,
                                             int anExcludedPlatoonId) const
{
  // Squared distances are compared to spare the root: at radius 10, offsets of 6 and 8 give 100 <=
  // 100 and count as near.
  const float locRadius2 = aRadius * aRadius;
  auto locNear = [&](const SY_CAI_GameUnit* aUnit) {
    if (!aUnit || !aUnit->CanCapture())
      return false;
    const float dx = aUnit->GetPosition().x - aPosition.x;
    const float dz = aUnit->GetPosition().z - aPosition.z;
    return dx * dx + dz * dz <= locRadius2;
  };
  for (const SY_CAI_Platoon* p : myPlatoons)
  {
    if (p->GetPlatoonID() == anExcludedPlatoonId)
      continue;
    for (const SY_CAI_GameUnit* u : p->myUnitsToCommand)
    {
      if (locNear(u))
        return true;
    }
  }
  for (const SY_CAI_GameUnit* u : myUnits[STANDING_ALLY])
  {
    if (locNear(u))
      return true;
  }
  return false;
}

void SY_CAI_CommanderAI_Data::GetAirEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const
{
  for (const CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&myUnits[STANDING_ENEMY], &myEnemyHistory})
  {
    for (SY_CAI_GameUnit* u : *l)
    {
      if (u->GetTargettingType() == SY_CAI_TargettingType::METATYPE_AIR &&
          locDistance2D(u->GetPosition(), anX, aZ) < 150.0f)
        anOut.Add(u);
    }
  }
}

// Measures to the group's centre, so a group whose edge reaches into the circle is not added on
// that account. Groups made up of aircraft are skipped, as are empty ones, which have no members
// to take a centre from.
void SY_CAI_CommanderAI_Data::GetEnemyGroupsNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_EnemyGroup*>& anOut,
                                                 float aRadius) const
{
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
  {
    if (g->IsAllAir() || g->myGroupMembers.Count() == 0)
      continue;
    float x, z;
    g->GetCentre(x, z);
    if (locDistance2D(KC_Vector3f(x, 0, z), anX, aZ) < aRadius)
      anOut.Add(g);
  }
}

// Unlike GetEnemyGroupsNear this counts air groups too, so the strength can include groups that
// method does not return. A near group adds its total strength, and the sum starts at 1.
float SY_CAI_CommanderAI_Data::GetEnemyGroupStrengthNear(float aRadius, float anX, float aZ) const
{
  float locStrength = 1.0f;
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
  {
    if (g->myGroupMembers.Count() == 0)
      continue;
    float x, z;
    g->GetCentre(x, z);
    if (locDistance2D(KC_Vector3f(x, 0, z), anX, aZ) < aRadius)
      locStrength += g->GetTotalStrength();
  }
  return locStrength;
}

// A group qualifies when at least one of the given enemies is within its reach. The loop does not
// stop at the first, so of several qualifying groups the last in the list is returned, whatever
// their number of matches. Unknown ids are skipped; a null or empty id list gives null.
SY_CAI_EnemyGroup* SY_CAI_CommanderAI_Data::FindEnemyGroupForUnitIds(const uint16_t* someIds, int aCount) const
{
  SY_CAI_EnemyGroup* locFound = nullptr;
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
  {
    if (g->myGroupMembers.Count() == 0)
      continue;
    float locCentre[2];
    float locRadius;
    g->GetCentreAndRadius(locCentre[0], locCentre[1], locRadius);
    int locCount = 0;
    for (int i = 0; someIds && i < aCount; ++i)
    {
      const SY_CAI_GameUnit* u = FindEnemyUnitById(someIds[i]);
      if (u && g->IsUnitInReach(u, locRadius, locCentre))
        ++locCount;
    }
    if (locCount > 0)
      locFound = g;
  }
  return locFound;
}

SY_CAI_EnemyGroup* SY_CAI_CommanderAI_Data::FindEnemyGroupOfUnit(int anId) const
{
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
  {
    if (g->HasMemberId(anId))
      return g;
  }
  return nullptr;
}

void SY_CAI_CommanderAI_Data::GetAlliedFortificationsNear(float anX, float aZ,
                                                          CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                                          float aRadius) const
{
  for (SY_CAI_GameUnit* u : myAlliedFortifications)
  {
    if (locDistance2D(u->GetPosition(), anX, aZ) < aRadius)
      anOut.Add(u);
  }
}

// A fortification belongs to a point when its fortification id is in the point's list. Several
// units may share an id, and the search through anOut keeps a unit from being added twice.
void SY_CAI_CommanderAI_Data::GetEnemyFortificationsOfPoint(const SY_CAI_MiniZone& aPoint,
                                                            CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const
{
  for (SY_CAI_GameUnit* u : myEnemyFortifications)
  {
    CAI_ASSERT_TEXT(u->GetFortificationId() != -1, "myEnemyFortifications[i]->myFortificationId!=-1");
    if (aPoint.myFortificationIds.Find(u->GetFortificationId()) != -1 && anOut.Find(u) == -1)
      anOut.Add(u);
  }
}

// Enemy fortifications take precedence: allied ones are added just when the enemy search brought
// nothing new. The counts are compared, and not tested for zero, because anOut may come in with
// entries of its own.
void SY_CAI_CommanderAI_Data::GetFortificationsOfPoint(const SY_CAI_MiniZone& aPoint,
                                                       CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const
{
  const int locBefore = anOut.Count();
  GetEnemyFortificationsOfPoint(aPoint, anOut);
  if (anOut.Count() != locBefore)
    return;
  for (SY_CAI_GameUnit* u : myAlliedFortifications)
  {
    CAI_ASSERT_TEXT(u->GetFortificationId() != -1, "myAlliedFortifications[i]->myFortificationId!=-1");
    if (aPoint.myFortificationIds.Find(u->GetFortificationId()) != -1 && anOut.Find(u) == -1)
      anOut.Add(u);
  }
}

// Counts the fortification ids that have an allied unit, not the units. With ids 4, 7 and 9 at the
// point and allied units on 4, 4 and 9 the result is 2; the break stops the second unit on 4 from
// counting.
int SY_CAI_CommanderAI_Data::CountAlliedFortificationsOfPoint(const SY_CAI_MiniZone& aPoint) const
{
  int locCount = 0;
  for (int locId : aPoint.myFortificationIds)
  {
    for (const SY_CAI_GameUnit* u : myAlliedFortifications)
    {
      CAI_ASSERT_TEXT(u->GetFortificationId() != -1, "myAlliedFortifications[i]->myFortificationId!=-1");
      if (u->GetFortificationId() == locId)
      {
        ++locCount;
        break;
      }
    }
  }
  return locCount;
}

// Enters the area in sets 1 and 2 and leaves set 0 alone. Position, radius and expiry time go into
// three parallel lists, so entry i of each describes one area and whoever removes an area has to
// remove it from the three of them.
void SY_CAI_CommanderAI_Data::AddTimedArea(const KC_Vector2f& aCentre, float aRadius, float anExpiryTime)
{
  for (int c = 1; c <= 2; ++c)
  {
    myAvoidAreas[c].myPositions.Add(aCentre);
    myAvoidAreas[c].myRadii.Add(aRadius);
    myAvoidAreas[c].myExpiryTimes.Add(anExpiryTime);
  }
}
