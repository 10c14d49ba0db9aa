/*
 * Runs one computer player: it takes in game events, mission calls and ticks, keeps the zones,
 * units and relations they change, and passes orders on to the commander. Create builds the
 * object, whose constructor already loads saved records, and then Init makes the commander first
 * and the unit table second, because the table reads the commander's definition and data. Each
 * Tick updates the units and then lets the commander act on freshly filled unit lists. Calls that
 * need the commander or its data return a fallback value while there is none. Saving flattens
 * zones and unit states into keyed records of text parameters, and loading parks most of them in
 * plain arrays, since neither the unit table nor the commander exists at that moment.
 */
#include "sy_cai_ai.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_commanderai.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_zone.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

SYCO_DEFINE_PERSISTENT(SY_CAI_AI)

namespace
{
  // These names are part of the save format: WriteDynamicMembers stamps them on records and
  // CreateDynamicMember picks its branch by them. A changed string makes existing saves fail as an
  // unknown member type.
  const char* const TYPE_OBJECTIVE = "SY_CAI_Objective";
  const char* const TYPE_ZONE = "SY_CAI_Zone";
  const char* const TYPE_UNIT_STATE = "SY_CAI_UnitState";
  const char* const TYPE_COMMAND_POINT = "SY_CAI_CommandPoint";
  // The spelling is the one stored in saves, so it has to stay as it is. The parameter name
  // "myPerimiterPointName" is in the same position.
  const char* const TYPE_PERIMETER_POINT = "SY_CAI_PerimiterPoint";
  const char* const TYPE_FORTIFICATION = "SY_CAI_Fortification";

  // Both key and type must match, so a unit state and a command point may share key 302 without
  // clashing. The scan is linear over the members added so far.
  bool HasMember(const SYCO_PersistenceDatabaseWriteLump& aLump, const char* aTypeName, uint32_t aKey)
  {
    for (const SYCO_PersistentDynamicMember* m : aLump.myDynamicMembers)
    {
      if (m->myKey == aKey && m->myTypeName == aTypeName)
        return true;
    }
    return false;
  }

  // A dynamic member under aKey, or under the next key of the type that the
  // lump does not hold yet: several of the key formulas give the same key to
  // different records (a fortification of point 5 of the first command point
  // and one of point 0 of the second, say), and loading goes by parameters.
  SYCO_PersistentDynamicMember* NewMember(SYCO_PersistenceDatabaseWriteLump& aLump, const char* aTypeName,
                                          uint32_t aKey)
  {
    // The search moves up one key at a time within the type. With 3200 and 3201 taken, a request
    // for 3200 ends at 3202.
    uint32_t locKey = aKey;
    while (HasMember(aLump, aTypeName, locKey))
      ++locKey;
    if (locKey != aKey)
      KC_DEBUG("SY_CAI_AI::WriteDynamicMembers(): key %u of %s taken, saved under %u", (unsigned)aKey, aTypeName,
               (unsigned)locKey);
    SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember(aTypeName, locKey);
    // Null is returned after logging, and the callers turn it into a failed save.
    if (!m)
      KC_ERROR("SY_CAI_AI::WriteDynamicMembers(): could not add %s %u", aTypeName, (unsigned)locKey);
    return m;
  }

  // A missing parameter keeps the record's default; a text that is not a
  // number is a damaged save.
  bool ReadInt(const SYCO_PersistentDynamicMember& aMember, const char* aName, int& anOut)
  {
    const char* locText = aMember.FindParameterValue(aName);
    if (!locText)
      return true;
    char* locEnd = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise look like a bad number here.
    errno = 0;
    const long v = std::strtol(locText, &locEnd, 10);
    // An end pointer still at the start means no digits were found, and one short of the
    // terminator means trailing text, as in "12x". The range test matters where long is wider than
    // 32 bits: 3000000000 parses there, yet does not fit the int.
    if (locEnd == locText || *locEnd != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
    {
      KC_ERROR("SY_CAI_AI::CreateDynamicMember(): %s %u has a bad %s \"%s\"", aMember.myTypeName.GetString(),
               (unsigned)aMember.myKey, aName, locText);
      return false;
    }
    anOut = (int)v;
    return true;
  }

  bool ReadFloat(const SYCO_PersistentDynamicMember& aMember, const char* aName, float& anOut)
  {
    const char* locText = aMember.FindParameterValue(aName);
    if (!locText)
      return true;
    char* locEnd = nullptr;
    const float v = std::strtof(locText, &locEnd);
    // strtof accepts "nan" and "inf" and returns infinity on overflow, so the finiteness test
    // catches all three without looking at errno.
    if (locEnd == locText || *locEnd != '\0' || !std::isfinite(v))
    {
      KC_ERROR("SY_CAI_AI::CreateDynamicMember(): %s %u has a bad %s \"%s\"", aMember.myTypeName.GetString(),
               (unsigned)aMember.myKey, aName, locText);
      return false;
    }
    anOut = v;
    return true;
  }

  bool ReadBool(const SYCO_PersistentDynamicMember& aMember, const char* aName, bool& anOut)
  {
    // Starting from the current value lets a missing parameter pass through ReadInt unchanged. Any
    // nonzero number counts as true.
    int v = anOut ? 1 : 0;
    if (!ReadInt(aMember, aName, v))
      return false;
    anOut = v != 0;
    return true;
  }

  // Leaves height out: (0, 50, 0) and (3, 0, 4) are 5 apart. Perimeter radii and neighbour
  // distances are therefore measured on the ground plane.
  float HorizontalDistance(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }
}

// ---- Creation and life ------------------------------------------------------------------------

SY_CAI_AI::SY_CAI_AI(uint32_t aKey, const References& someReferences, int aSlot, int aRole)
  : SYCO_Persistent<SY_CAI_AI>(aKey), myAINumber((int)(uint8_t)aSlot - 1), myGame(someReferences.myGame),
    myOwner(someReferences.myOwner), myUnitValue(someReferences.myUnitValue), myMission(someReferences.myMission),
    myTypeTable(someReferences.myTypeTable), myTerrain(someReferences.myTerrain), myWorld(someReferences.myWorld),
    myAttackPositionDB(someReferences.myAttackPositionDB), myOwnAttackPositionDB(nullptr), mySharedBlackboard(someReferences.mySharedBlackboard),
    myUnitTable(nullptr), myCommander(nullptr),
    myGameWrapper(someReferences.myMission, someReferences.myOwner, someReferences.myGame, someReferences.myPlayArea),
    myPlayerPoints(0), myEnabledFlag(true), myIsInTick(false), myRole(aRole), myConstructedFlag(false), myLoadFailedFlag(false)
{
  // The arrays are set up before LoadMembers runs further down, because restored records are
  // appended to them during loading.
  myClouds.Init(0, 10, false);
  mySecondClouds.Init(0, 10, false);
  myVictoryLocations.Init(0, 10, false);
  myLZZones.Init(0, 10, false);
  myDisregardedZones.Init(0, 10, false);
  myObjectives.Init(0, 10, false);
  myRestoredUnitStates.Init(0, 50, false);
  myRestoredCommandPoints.Init(0, 10, false);
  myRestoredPerimeterPoints.Init(0, 30, false);
  myRestoredFortifications.Init(0, 90, false);
  // Registered before LoadMembers so that the saved flag has a place to be loaded into. Init later
  // takes care not to overwrite it.
  AddMemoryMember("myEnabledFlag", &myEnabledFlag, 1);
  // A constructor cannot return failure, so the result is kept in a flag that Create checks before
  // it goes on to Init.
  myLoadFailedFlag = !LoadMembers();
  myConstructedFlag = true;
}

// Two-stage creation: the constructor loads, Init builds the commander and unit table. Null comes
// back for a missing definition file, failed allocation, damaged save or failed Init. On success
// the caller holds the new object.
SY_CAI_AI* SY_CAI_AI::Create(uint32_t aKey, const char* anAIDefinitionFile, const References& someReferences,
                             int aSlot, int aRole, bool aSinglePlayerFlag)
{
  SY_CAI_AI* locAI = nullptr;
  if (anAIDefinitionFile)
  {
    locAI = new (std::nothrow) SY_CAI_AI(aKey, someReferences, aSlot, aRole);
    if (locAI && locAI->myLoadFailedFlag)
    {
      // A damaged save leaves no half-restored AI behind.
      KC_ERROR("SY_CAI_AI::Create(): the saved records of AI %u do not load", (unsigned)aKey);
      delete locAI;
      locAI = nullptr;
    }
    else if (locAI && !locAI->Init(anAIDefinitionFile, someReferences.myFirstShared, someReferences.mySecondShared,
                              someReferences.myBuildingTypes, aSlot, aSinglePlayerFlag))
    {
      // Init may have stopped halfway. The destructor copes with that because the commander, table
      // and own database pointers start as null, and deleting null does nothing.
      delete locAI;
      locAI = nullptr;
    }
  }
  // Written on each call, even when no AI results. The array is static, so the value is shared by
  // all commanders rather than belonging to this one.
  SY_CAI_CommanderAI_Data::ourTeamFactors[2] = 0.2f;
  return locAI;
}

// Fills the commander's setup, creates the commander, then builds the unit table on top of it.
// False leaves a partly built object that Create deletes.
bool SY_CAI_AI::Init(const char* anAIDefinitionFile, void* aFirstShared, void* aSecondShared,
                     const ZAVO_BuildingTypeSet* someBuildingTypes, int aSlot, bool aSinglePlayerFlag)
{
  SY_CAI_CommanderAI::Setup s;
  s.myKey = GetKey();
  s.myGameWrapper = &myGameWrapper;
  s.myAIDefinitionFile = anAIDefinitionFile;
  s.myFirstShared = aFirstShared;
  s.mySecondShared = aSecondShared;
  // The bot's own attack-position database over the terrain analysis and
  // the map, when the match handed none in.
  if (!myAttackPositionDB && myTerrain && SYCO_Map::GetInstance())
  {
    // Two pointers are kept: myAttackPositionDB is the one in use, whoever supplied it, while
    // myOwnAttackPositionDB marks the one to delete here. If the allocation fails both stay null,
    // and Init carries on with a null database.
    myOwnAttackPositionDB = new (std::nothrow) SY_CAI_AttackPositionRelationDBInterface(
      SY_CAI_FineGridView::FromTerrain(*myTerrain, *SYCO_Map::GetInstance()), myTerrain, myGame);
    myAttackPositionDB = myOwnAttackPositionDB;
  }
  s.myAttackPositionDB = myAttackPositionDB;
  s.mySharedBlackboard = mySharedBlackboard;
  s.myTerrain = myTerrain;
  s.myMission = myMission;
  s.myTypeTable = myTypeTable;
  // The constructor derives this number from the slot, cut to 8 bits, minus one: slot 3 gives 2
  // and slot 0 gives -1. The raw slot is passed separately as mySlot.
  s.myAINumber = myAINumber;
  s.myRole = myRole;
  s.myBuildingRelations = &myBuildingRelations;
  s.myBuildingTypes = someBuildingTypes;
  s.mySlot = aSlot;
  s.mySinglePlayerFlag = aSinglePlayerFlag;
  myCommander = SY_CAI_CommanderAI::Create(s);
  if (!myCommander)
    return false;
  // The unit table reads the commander's copy of the definition.
  myUnitTable =
    SY_CAI_GameObjectContainer::Create(&myGameWrapper, myCommander->GetDefinition(), &myCommander->GetData());
  if (!myUnitTable)
    return false;
  // The wrapper was built in the constructor, before there was a table, so it learns of the table
  // only now.
  myGameWrapper.SetGameObjectContainer(myUnitTable);
  myPlayerPoints = 0;
  // While loading, the constructor has already restored the flag from the save, and setting it
  // here would switch a disabled AI back on.
  if (!SYCO_PersistenceManager::IsLoading())
    myEnabledFlag = true;
  KC_DEBUG("SY_CAI_AI::Init(): complete");
  return true;
}

// Takes apart in reverse order of dependence: units first, then the commander whose data they are
// registered in, then the database the commander was given. A database handed in from outside is
// left alone.
SY_CAI_AI::~SY_CAI_AI()
{
  myVictoryLocations.DeleteAll();
  myLZZones.DeleteAll();
  myDisregardedZones.DeleteAll();
  myObjectives.DeleteAll();
  // The units leave the relations and the commander's lists as they go.
  delete myUnitTable;
  myUnitTable = nullptr;
  delete myCommander;
  myCommander = nullptr;
  delete myOwnAttackPositionDB;
  myOwnAttackPositionDB = nullptr;
}

// Advances units, then the commander. Without a unit table, which means before Init has finished,
// it does nothing.
void SY_CAI_AI::Tick()
{
  if (!myUnitTable)
    return;
  // UnitCreate and UnitDestroy assert that this flag is off, so the table is not meant to gain or
  // lose units while the loop below walks it.
  myIsInTick = true;
  for (int i = 0; i < SY_CAI_GameObjectContainer::NUM_SLOTS; ++i)
  {
    // Slots may be empty, so each one is tested before use.
    if (SY_CAI_GameUnit* u = myUnitTable->GetUnit(i))
      u->Update();
  }
  myIsInTick = false;
  // The commander steps after its units' orders, on unit lists refilled
  // from the table; one without a brain only keeps the lists.
  if (myCommander && myCommander->HasBrain())
  {
    SY_CAI_CommanderAI_Data& d = myCommander->GetData();
    // The lists are rebuilt from scratch each time. Without the clearing, units registered on the
    // previous tick would still be listed when the table registers its units again.
    d.ClearUnitLists();
    myUnitTable->ReregisterUnits(&d, myGameWrapper.GetTeam(), myGameWrapper.GetPlayerInfo());
    myCommander->Update();
  }
}

// ---- Zones -------------------------------------------------------------------------------------

SY_CAI_Zone* SY_CAI_AI::FindVictoryLocation(int anId) const
{
  // Only zones still in myVictoryLocations are searched, so an id passed to RemoveZone is no
  // longer found. The first match wins, so ids are expected to be unique.
  for (SY_CAI_Zone* z : myVictoryLocations)
  {
    if (z->myId == anId)
      return z;
  }
  return nullptr;
}

// Goes through the points of every remaining command point, so perimeter ids share one number
// space across all parents. Points of a removed command point are not found either.
SY_CAI_MiniZone* SY_CAI_AI::FindPerimeterPoint(int anId) const
{
  for (const SY_CAI_Zone* z : myVictoryLocations)
  {
    for (int b = 0; b < z->myMiniZones.Count(); ++b)
    {
      if (z->myMiniZones[b]->myId == anId)
        return z->myMiniZones[b];
    }
  }
  return nullptr;
}

// Adds a command point with fixed radius, weight and income values; the caller sets only id,
// place, owner and whether it can be captured. The list takes ownership, and if it cannot grow the
// zone is deleted and false returned.
bool SY_CAI_AI::AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag)
{
  SY_CAI_Zone* z = new (std::nothrow) SY_CAI_Zone;
  if (!z)
    return false;
  z->myId = anId;
  z->myObjectiveName = anId;
  z->myPosition = aPosition;
  z->myRadius = 50.0f;
  z->myTeam = anOwnerTeam;
  z->myWeight = 1.0f;
  z->myIsObjectiveFlag = false;
  z->myIsCapturable = aCapturableFlag;
  z->myAPsPerSecond = 20.0f;
  z->myOrderImportance = 1.0f;
  if (!myVictoryLocations.Add(z))
  {
    delete z;
    return false;
  }
  return true;
}

// The parent must be added first, because the point is stored inside it. False means an unknown
// parent or a failed insertion.
bool SY_CAI_AI::AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                                  int anOwnerTeam)
{
  SY_CAI_Zone* locParent = FindVictoryLocation(aParentId);
  if (!locParent)
    return false;
  if (!locParent->AddMiniZone(aPosition, anId, aRadius))
    return false;
  // AddMiniZone returns no pointer, so the new point is fetched as the last element.
  SY_CAI_MiniZone* p = locParent->myMiniZones[locParent->myMiniZones.Count() - 1];
  p->myOwnerTeam = anOwnerTeam;
  p->myLiveFortifications = 0;
  if (myTerrain)
    CollectPerimeterTerrainIds(*myTerrain, *p);
  // Done after the insertion and for the whole parent, since a new point can change the nearest
  // and farthest distances of its siblings.
  UpdatePerimeterPointDistances(*locParent);
  return true;
}

// Gathers, for each path type, the ids of the terrain areas found in fine grid cells whose centres
// lie inside the point's radius. It adds nothing if the cell size or radius is unusable, or if the
// radius is smaller than one cell.
void SY_CAI_AI::CollectPerimeterTerrainIds(const SY_CAI_TerrainData& aTerrain, SY_CAI_MiniZone& aPoint)
{
  const float locCellX = aTerrain.GetFineCellSizeX();
  const float locCellZ = aTerrain.GetFineCellSizeZ();
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(locCellX > 0.0f) || !(locCellZ > 0.0f) || !(aPoint.myRadius > 0.0f))
    return;
  const float locSpan = aPoint.myRadius / locCellX;
  // The upper limit keeps the conversion to int in range and bounds the loops below.
  if (!(locSpan >= 1.0f) || locSpan > (float)SY_CAI_TerrainData::FINE_RESOLUTION)
    return;
  // Half the width of the searched square, in cells. With 4-unit cells and radius 10 the span is
  // 2.5, so n is 2; a point at x 18, z 18 sits in column 4, row 4 and columns and rows 2 to 6 are
  // visited.
  const int n = (int)locSpan;
  const float locColumnF = aPoint.myPosition.x / locCellX;
  const float locRowF = aPoint.myPosition.z / locCellZ;
  // Converting a float that does not fit an int is undefined behaviour, so far-off or NaN
  // positions are refused before the casts.
  if (!(std::fabs(locColumnF) < 1.0e6f) || !(std::fabs(locRowF) < 1.0e6f))
    return;
  const int locColumn = (int)locColumnF;
  const int locRow = (int)locRowF;
  int locBounds[4];
  aTerrain.GetPlayAreaCells(locBounds);
  for (int r = locRow - n; r <= locRow + n; ++r)
  {
    // Cells outside the play area or the grid are skipped here and in the column test, which keeps
    // the index computed below inside the grid.
    if (r < locBounds[1] || r > locBounds[3] || r < 0 || r >= SY_CAI_TerrainData::FINE_RESOLUTION)
      continue;
    for (int c = locColumn - n; c <= locColumn + n; ++c)
    {
      if (c < locBounds[0] || c >= locBounds[2] || c < 0 || c >= SY_CAI_TerrainData::FINE_RESOLUTION)
        continue;
      const KC_Vector3f locCentre(((float)c + 0.5f) * locCellX, aPoint.myPosition.y, ((float)r + 0.5f) * locCellZ);
      // The square is cut to a circle by cell centre. In the example above, cell (2, 4) has its
      // centre at (10, 18), 8 away, and counts; cell (2, 2) has its centre at (10, 10), about 11.3
      // away, and does not.
      const float d = HorizontalDistance(aPoint.myPosition, locCentre);
      if (!(d > 0.0f) || !(d < aPoint.myRadius))
        continue;
      const int locCell = r * SY_CAI_TerrainData::FINE_RESOLUTION + c;
      for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
      {
        const uint8_t* locGrid = aTerrain.GetFineGrid(t);
        if (!locGrid || locGrid[locCell] != 1)
          continue;
        // The SY_CAI_PATH_NONE type does not use an id map, so its passing cells all share id 1.
        // For the other types a missing map or a stored 0 yields no id.
        int locId = 1;
        if (t != SY_CAI_PATH_NONE)
        {
          const uint16_t* locIds = aTerrain.GetTerrainIds(t);
          locId = locIds ? locIds[locCell] : 0;
        }
        if (locId > 0)
        {
          // Many cells share one area, hence the unique insertion. Both lists receive the same ids
          // here.
          aPoint.myTerrainIds[t].AddUnique(locId);
          aPoint.myReachableTerrainIds[t].AddUnique(locId);
        }
      }
    }
  }
}

// Compares each point with all its siblings and stores the nearest and farthest distance. For
// points on a line at 0, 30 and 100 the first gets 30 and 100, the middle one 30 and 70. A lone
// point keeps the values it had.
void SY_CAI_AI::UpdatePerimeterPointDistances(SY_CAI_Zone& aCommandPoint)
{
  const int n = aCommandPoint.myMiniZones.Count();
  if (n < 2)
    return;
  for (int i = 0; i < n; ++i)
  {
    SY_CAI_MiniZone* p = aCommandPoint.myMiniZones[i];
    // The starting value also acts as a ceiling: a nearest neighbour farther than 2000 away is
    // stored as 2000. The farthest distance starts below zero so that any measured one replaces
    // it.
    float locNearest = 2000.0f;
    float locFarthest = -1.0f;
    for (int j = 0; j < n; ++j)
    {
      if (j == i)
        continue;
      const float d = HorizontalDistance(p->myPosition, aCommandPoint.myMiniZones[j]->myPosition);
      locNearest = d < locNearest ? d : locNearest;
      locFarthest = d > locFarthest ? d : locFarthest;
    }
    // Map data with every other point on this spot, or all of them 2000 or
    // more away, is kept as measured and reported for the map's author.
    if (!(locFarthest > 0.0f) || !(locNearest < 2000.0f))
      KC_DEBUG("SY_CAI_AI: perimeter point %d of command point %d lies %s the others", p->myId, aCommandPoint.myId,
               locFarthest > 0.0f ? "2000 or more from" : "on top of");
    p->myNearestNeighbour = locNearest;
    p->myFarthestNeighbour = locFarthest;
  }
}

// Attaches a fortification id to a perimeter point. Adding the same id again changes nothing, and
// false means the point is unknown.
bool SY_CAI_AI::AddCNMH_Zone(int aPerimeterId, int aFortificationId)
{
  SY_CAI_MiniZone* p = FindPerimeterPoint(aPerimeterId);
  if (!p)
    return false;
  p->myFortificationIds.AddUnique(aFortificationId);
  return true;
}

bool SY_CAI_AI::SetCommandPointOwner(int anId, int aTeam)
{
  SY_CAI_Zone* z = FindVictoryLocation(anId);
  if (!z)
    return false;
  z->myTeam = aTeam;
  return true;
}

bool SY_CAI_AI::SetCommandPointCapturable(int anId, bool aCapturableFlag)
{
  SY_CAI_Zone* z = FindVictoryLocation(anId);
  if (!z)
    return false;
  z->myIsCapturable = aCapturableFlag;
  return true;
}

bool SY_CAI_AI::SetPerimeterPointOwner(int anId, int aTeam)
{
  SY_CAI_MiniZone* p = FindPerimeterPoint(anId);
  if (!p)
    return false;
  p->myOwnerTeam = aTeam;
  return true;
}

// Moves the zone to the disregarded list instead of deleting it. That list then owns it, the
// destructor frees it and WriteDynamicMembers saves it from there.
bool SY_CAI_AI::RemoveZone(int anId)
{
  for (int i = 0; i < myVictoryLocations.Count(); ++i)
  {
    SY_CAI_Zone* z = myVictoryLocations[i];
    if (z->myId != anId)
      continue;
    myDisregardedZones.Add(z);
    myVictoryLocations.RemoveCyclicAtIndex(i);
    KC_DEBUG("INFO: SY_CAI_AI::RemoveZone() - Removed  VL zone: %d", anId);
    // Returning at once matters, since the removal changes the array the loop is indexing.
    return true;
  }
  return false;
}

// Only sets a flag: unlike a removed zone, a hidden one stays in myVictoryLocations, is still
// found by id and can be shown again.
bool SY_CAI_AI::HideZone(int anId)
{
  SY_CAI_Zone* z = FindVictoryLocation(anId);
  if (!z)
    return false;
  z->myIsHiddenFlag = true;
  return true;
}

bool SY_CAI_AI::ShowZone(int anId)
{
  SY_CAI_Zone* z = FindVictoryLocation(anId);
  if (!z)
    return false;
  z->myIsHiddenFlag = false;
  return true;
}

// Takes ownership in every case: the objective is either stored, and deleted with the AI, or
// deleted right here if the list cannot take it. The caller must not use the pointer on the
// assumption that it was kept.
void SY_CAI_AI::AddObjective(SY_CAI_Objective* anObjective)
{
  if (anObjective && !myObjectives.Add(anObjective))
    delete anObjective;
}

// Reserves a unit for an existing objective. The result is true on every path, so it does not tell
// whether a reservation took place; the objective has to be added before the unit for that.
bool SY_CAI_AI::AddUnitObjective(int aUnitId, int anObjectiveName)
{
  if (KC_CommandLine::IsPresent("noforcedai"))
    return true;
  for (const SY_CAI_Objective* o : myObjectives)
  {
    if (o->myObjectiveName == anObjectiveName)
    {
      if (myUnitTable)
        myUnitTable->ReserveUnit(aUnitId, anObjectiveName);
      return true;
    }
  }
  KC_DEBUG("Mission Design Hint : Unit added with forced objective but said objective does not exist");
  return true;
}

// ---- Units -------------------------------------------------------------------------------------

SY_CAI_BaseUnit* SY_CAI_AI::FindUnit(int anId) const
{
  // Unit ids double as slot numbers of the table, which is why Tick can reach the same units by
  // counting through the slots.
  return myUnitTable ? myUnitTable->GetUnit(anId) : nullptr;
}

// Packs the unit's facts and the AI's shared pointers into one creation record for the table. Must
// not be called from within Tick.
bool SY_CAI_AI::UnitCreate(SY_CAI_TypeEntry* aTypeRecord, int aUnitId, const SYCO_PlayerInfo* aPlayer, int aTeam,
                           const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience,
                           int aSquadId, int aFortificationId, bool anIsReplacement)
{
  CAI_ASSERT(myIsInTick == false);
  if (!myUnitTable)
    return false;
  SY_CAI_GameObjectContainer::Creation c;
  // Combines the AI's key and the unit id: AI 3 and unit 20 give 3 * 512 + 20 = 1556. The mask
  // takes the low 16 bits of the id.
  c.myKey = GetKey() * 512u + (uint32_t)(aUnitId & 0xFFFF);
  c.myUnit.myId = aUnitId;
  c.myUnit.myTypeEntry = aTypeRecord;
  c.myUnit.myOwner = myOwner;
  c.myUnit.myGame = myGame;
  c.myUnit.myPlayer = aPlayer;
  c.myUnit.myPosition = aPosition;
  c.myUnit.myTeam = aTeam;
  c.myUnit.myRelations = &myRelations;
  c.myUnit.myUnitValue = myUnitValue;
  c.myUnit.myMission = myMission;
  c.myUnit.myHeading = aHeading;
  c.myUnit.myHealth = aHealth;
  c.myUnit.myExperience = anExperience;
  c.myUnit.mySquadId = aSquadId;
  c.myUnit.myFortificationId = aFortificationId;
  c.myUnit.myWorld = myWorld;
  c.myTypeTable = myTypeTable;
  c.myBuildingRelations = &myBuildingRelations;
  c.myReplacementFlag = anIsReplacement;
  const bool locCreated = myUnitTable->AgentCreated(c);
  // The type is made known to the commander only once the unit really exists.
  if (locCreated && myCommander)
    myCommander->GetData().RegisterTypeRecord(aTypeRecord);
  return locCreated;
}

// False means there is no such unit. Like UnitCreate, it must stay outside Tick.
bool SY_CAI_AI::UnitDestroy(int aUnitId)
{
  CAI_ASSERT(myIsInTick == false);
  SY_CAI_BaseUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  // Handled before AgentDestroyed, because the unit is not to be relied on after that call. An id
  // of -1 means the unit belongs to no fortification.
  if (u->GetFortificationId() != -1)
    DecreaseFortificationCount(u->GetFortificationId());
  return myUnitTable->AgentDestroyed(aUnitId);
}

void SY_CAI_AI::UnitRemove(int aUnitId)
{
  if (myUnitTable)
    myUnitTable->AgentRemove(aUnitId);
}

void SY_CAI_AI::DecreaseFortificationCount(int aFortificationId)
{
  for (const SY_CAI_Zone* z : myVictoryLocations)
  {
    for (int b = 0; b < z->myMiniZones.Count(); ++b)
    {
      SY_CAI_MiniZone* p = z->myMiniZones[b];
      // The loop does not stop at the first hit, so if several perimeter points list the same
      // fortification, each of them is lowered by one.
      if (p->myFortificationIds.Find(aFortificationId) != -1)
        --p->myLiveFortifications;
    }
  }
}

// Tells the commander only about shots from a unit of another team that is not visible. True is
// also the answer when there is nothing to do: AI disabled, shooter unknown, own team, shooter in
// sight or no commander.
bool SY_CAI_AI::ProjectileCreated(int anA, int aB, int aShooterId)
{
  if (!myEnabledFlag)
    return true;
  const SY_CAI_BaseUnit* locShooter = FindUnit(aShooterId);
  if (!locShooter)
    return true;
  if (locShooter->GetTeam() != myGameWrapper.GetTeam() && !locShooter->IsVisible() && myCommander)
    return myCommander->RegisterIncomingShot(anA, aB, aShooterId);
  return true;
}

void SY_CAI_AI::CreateCloud(const KC_Vector3f& aPosition, float aSize, int32_t aDefinitionValue)
{
  // Clouds of size 3 or less are ignored; exactly 3.0 is not stored.
  if (aSize > 3.0f)
  {
    Cloud c = {aPosition, aSize, aDefinitionValue};
    myClouds.Add(c);
  }
}

// ---- Relations ---------------------------------------------------------------------------------

bool SY_CAI_AI::CreateUnitRelation(int aType, int aFirstId, int aSecondId)
{
  SY_CAI_BaseUnit* locFirst = FindUnit(aFirstId);
  SY_CAI_BaseUnit* locSecond = FindUnit(aSecondId);
  if (!locFirst || !locSecond)
    return false;
  // A type the store does not have comes from the game: logged there, false.
  return myRelations.AddRelation(aType, locFirst, locSecond);
}

bool SY_CAI_AI::DestroyUnitRelations(int aType, int aFirstId, int aSecondId)
{
  myRelations.RemoveRelations(aType, FindUnit(aFirstId), FindUnit(aSecondId));
  return true;
}

bool SY_CAI_AI::DestroyUnitRelations_Unit(int aUnitId)
{
  SY_CAI_BaseUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  myRelations.RemoveUnit(u);
  return true;
}

// Records that a unit is entering or inside a building and sets the matching order on the unit.
// The row is checked first, and an unknown unit or building gives false without changing anything.
bool SY_CAI_AI::CreateBuildingRelation(int aRow, int aUnitId, int32_t aBuildingId)
{
  if (aRow != SY_CAI_BuildingRelation::ROW_ENTERING && aRow != SY_CAI_BuildingRelation::ROW_INSIDE)
  {
    KC_ERROR("SY_CAI_AI::CreateBuildingRelation(): relation type %d not supported", aRow);
    return false;
  }
  SY_CAI_BaseUnit* u = FindUnit(aUnitId);
  SY_CAI_Building* b = myCommander ? myCommander->GetData().FindBuilding(aBuildingId) : nullptr;
  if (!u || !b)
    return false;
  myBuildingRelations.AddRelation(aRow, u, b);
  // The order mirrors the relation, so the two are changed together; the destroy methods below put
  // it back to idle.
  u->SetCurrentOrder(aRow == SY_CAI_BuildingRelation::ROW_ENTERING ? SY_CAI_GameUnit::ORDER_ENTERING_BUILDING
                                                                   : SY_CAI_GameUnit::ORDER_INSIDE_BUILDING);
  return true;
}

bool SY_CAI_AI::DestroyBuildingRelations(int aRow, int aUnitId, int32_t aBuildingId)
{
  if (aRow != SY_CAI_BuildingRelation::ROW_ENTERING && aRow != SY_CAI_BuildingRelation::ROW_INSIDE)
  {
    KC_ERROR("SY_CAI_AI::DestroyBuildingRelations(): relation type %d not supported", aRow);
    return false;
  }
  SY_CAI_BaseUnit* u = FindUnit(aUnitId);
  SY_CAI_Building* b = myCommander ? myCommander->GetData().FindBuilding(aBuildingId) : nullptr;
  // The store takes null for "any": an unknown unit or building has no pairs.
  if (!u || !b)
    return true;
  // The order is reset only if a pair was really removed. Otherwise a unit that never had this
  // relation would lose whatever order it is carrying out.
  if (myBuildingRelations.RemoveRelations(aRow, b, u))
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  return true;
}

// Drops all building relations of one unit, whichever row or building they concern. Here an
// unknown unit gives false, whereas DestroyBuildingRelations answers true.
bool SY_CAI_AI::DestroyBuildingRelations_Unit(int aUnitId)
{
  SY_CAI_BaseUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  if (myBuildingRelations.RemoveUnit(u))
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  return true;
}

// ---- To the commander and its data -------------------------------------------------------------

#define SY_CAI_DATA_OR(aFallback) \
  if (!myCommander)               \
    return aFallback;             \
  SY_CAI_CommanderAI_Data& d = myCommander->GetData()

bool SY_CAI_AI::HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints, const float* someRadii,
                             int aCount, bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance)
{
  // The macro expands to an early return plus the declaration of d, so it must stand as a
  // statement of its own at the level of the function body. The void methods pass an empty
  // fallback, which becomes a plain return.
  SY_CAI_DATA_OR(false);
  return d.HoldAreaLine(aStripes, aWidth, somePoints, someRadii, aCount, aFirstFlag, aSecondFlag, aThirdFlag, aStance);
}

bool SY_CAI_AI::HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount, float aMoveAreaRadius,
                         int aStance, float aMoveAreaX, float aMoveAreaZ)
{
  SY_CAI_DATA_OR(false);
  return d.HoldZone(somePoints, someRadii, aCount, aMoveAreaRadius, aStance, aMoveAreaX, aMoveAreaZ);
}

namespace
{
  // Projects onto the ground: (10, 5, 40) becomes (10, 40), so the second component of the result
  // holds the map's z. The capacity is at least 1 even for an empty input.
  CAI_GrowingArray<KC_Vector2f> locGroundPoints(const CAI_GrowingArray<KC_Vector3f>& somePoints)
  {
    CAI_GrowingArray<KC_Vector2f> r(somePoints.Count() > 0 ? somePoints.Count() : 1, 8);
    for (const KC_Vector3f& p : somePoints)
      r.Add(KC_Vector2f(p.x, p.z));
    return r;
  }
}

// Goes to the commander itself, not to its data as HoldAreaLine does, and hands over ground points
// without height.
bool SY_CAI_AI::HoldAIZoneLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                               const CAI_GrowingArray<KC_Vector3f>& someKillZonePoints,
                               const CAI_GrowingArray<float>& someKillZoneRadii, bool aUseFlanking,
                               bool aUseSpreadOutPositions, bool aUseHeightAdvantage, int aStance)
{
  if (!myCommander)
    return false;
  return myCommander->HoldAIZoneLine(locGroundPoints(someStripePoints), aWidth, locGroundPoints(someKillZonePoints),
                                     someKillZoneRadii, aUseFlanking, aUseSpreadOutPositions, aUseHeightAdvantage,
                                     aStance);
}

bool SY_CAI_AI::HoldAIZone(const CAI_GrowingArray<KC_Vector3f>& someKillZonePoints,
                           const CAI_GrowingArray<float>& someKillZoneRadii, float aMoveAreaRadius, int aStance,
                           float aMoveAreaX, float aMoveAreaZ)
{
  if (!myCommander)
    return false;
  return myCommander->HoldAIZone(locGroundPoints(someKillZonePoints), someKillZoneRadii, aMoveAreaRadius, aStance,
                                 aMoveAreaX, aMoveAreaZ);
}

bool SY_CAI_AI::HoldCommandPointArea(int anA, int aB, int aC)
{
  SY_CAI_DATA_OR(false);
  return d.HoldCommandPointArea(anA, aB, aC);
}

bool SY_CAI_AI::StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow,
                                        int aTargetUnitId, const KC_Vector2f& aPosition, int aTacAidId)
{
  SY_CAI_DATA_OR(false);
  return d.StrategicMapCreateOrder(aType, anOrderId, aSenderSlot, anAcceptWindow, aTargetUnitId, aPosition, aTacAidId);
}

bool SY_CAI_AI::StrategicMapOrderAccepted(int aSenderSlot, int anOrderId)
{
  SY_CAI_DATA_OR(false);
  return d.StrategicMapOrderAccepted(aSenderSlot, anOrderId);
}

bool SY_CAI_AI::AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry)
{
  SY_CAI_DATA_OR(false);
  return d.AddKillZone(aPosition, aRadius, anExpiry);
}

bool SY_CAI_AI::SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  SY_CAI_DATA_OR(false);
  return d.SetKillZones(somePoints, someRadii, aCount);
}

bool SY_CAI_AI::SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  SY_CAI_DATA_OR(false);
  return d.SetTAZones(somePoints, someRadii, aCount);
}

void SY_CAI_AI::ClearStrategicOrders()
{
  SY_CAI_DATA_OR();
  d.DeleteStrategicMapOrders();
}

bool SY_CAI_AI::BuildingDamaged(int32_t aBuildingId, int aState)
{
  SY_CAI_DATA_OR(false);
  return d.BuildingDamaged(aBuildingId, aState);
}

bool SY_CAI_AI::BallisticShot(int aShooterType, int aValue)
{
  SY_CAI_DATA_OR(false);
  return d.BallisticShot(aShooterType, aValue);
}

// Zero is also the result when there is no commander.
int SY_CAI_AI::CancelPlatoonMissions()
{
  return myCommander ? myCommander->CancelPlatoonMissions() : 0;
}

bool SY_CAI_AI::SupportWeaponReady(int aSupportId)
{
  return myCommander && myCommander->SupportWeaponReady(aSupportId);
}

bool SY_CAI_AI::SupportWeaponNotUsed(int aSupportId)
{
  return myCommander && myCommander->SupportWeaponNotUsed(aSupportId);
}

bool SY_CAI_AI::SupportWeaponUsed(int aSupportId)
{
  return myCommander && myCommander->SupportWeaponUsed(aSupportId);
}

bool SY_CAI_AI::SpecialAbilityPending(int aUnitId, int anAbilityId)
{
  SY_CAI_DATA_OR(false);
  return d.SpecialAbilityPending(aUnitId, anAbilityId);
}

bool SY_CAI_AI::ResetSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_DATA_OR(false);
  return d.ResetSpecialAbility(aUnitId, anAbilityId);
}

bool SY_CAI_AI::EnableSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_DATA_OR(false);
  return d.EnableSpecialAbility(aUnitId, anAbilityId);
}

void SY_CAI_AI::SetAISpecialAbilityOffensiveFactor(float aFactor)
{
  if (myCommander)
    myCommander->SetAISpecialAbilityOffensiveFactor(aFactor);
}

void SY_CAI_AI::SetBuyEnabled(bool aFlag)
{
  SY_CAI_DATA_OR();
  d.myBuyFlag = aFlag;
}

void SY_CAI_AI::SetTAUseEnabled(bool aFlag)
{
  SY_CAI_DATA_OR();
  // The stored flag has the opposite sense, hence the negation: enabling clears it.
  d.myTAUseDisabledFlag = !aFlag;
}

void SY_CAI_AI::SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag)
{
  SY_CAI_DATA_OR();
  d.myOffensiveAbilitiesFlag = anOffensiveFlag;
  d.myDefensiveAbilitiesFlag = aDefensiveFlag;
}

void SY_CAI_AI::SetInfantryEnterBuildings(bool aFlag)
{
  SY_CAI_DATA_OR();
  d.myInfantryEnterBuildingsFlag = aFlag;
}

void SY_CAI_AI::SetRole(int aRole)
{
  // Stored before the macro, which may return. A role set while there is no commander is thus
  // still kept in this object.
  myRole = aRole;
  SY_CAI_DATA_OR();
  d.myRoleId = static_cast<uint32_t>(aRole);
}

void SY_CAI_AI::SetPlayerPoints(int aPoints)
{
  // The AI keeps the whole number and the commander's data gets a float copy. Storing first means
  // the total stays right even without a commander.
  myPlayerPoints = aPoints;
  SY_CAI_DATA_OR();
  d.myPlayerPoints = (float)myPlayerPoints;
}

void SY_CAI_AI::AddPlayerPoints(int aPoints)
{
  // Goes through SetPlayerPoints so that both copies move together. A negative amount subtracts:
  // 500 and -200 leave 300.
  SetPlayerPoints(myPlayerPoints + aPoints);
}

void SY_CAI_AI::SetMaxPoints(int aPoints)
{
  SY_CAI_DATA_OR();
  d.myMaxPoints = (float)aPoints;
}

void SY_CAI_AI::SetCurrentPoints(int aPoints)
{
  SY_CAI_DATA_OR();
  d.myCurrentPoints = (float)aPoints;
}

void SY_CAI_AI::SetHonors(float anHonors)
{
  SY_CAI_DATA_OR();
  d.myHonors = anHonors;
}

void SY_CAI_AI::SetBalanceFactor(float aFactor)
{
  SY_CAI_DATA_OR();
  d.myBalanceFactor = aFactor;
}

void SY_CAI_AI::SetSpawnerAvailable(int aFlag)
{
  // This setting lives in the game wrapper, so it works without a commander too.
  myGameWrapper.SetSpawnerAvailable(aFlag);
}

#undef SY_CAI_DATA_OR

// ---- Save and load -----------------------------------------------------------------------------

bool SY_CAI_AI::WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  const uint32_t locKey = GetKey();
  for (const SY_CAI_Objective* o : myObjectives)
  {
    if (!NewMember(aLump, TYPE_OBJECTIVE, o->GetKey()))
      return false;
  }
  for (const SY_CAI_Zone* z : myDisregardedZones)
  {
    SYCO_PersistentDynamicMember* m = NewMember(aLump, TYPE_ZONE, z->GetKey());
    if (!m)
      return false;
    // The read side needs this word to choose the array. It knows three list names, of which this
    // writer uses one; command points go out as records of their own type below.
    m->AddParameter("list", "disregarded");
  }
  if (myUnitTable)
  {
    for (int s = 0; s < SY_CAI_GameObjectContainer::NUM_SLOTS; ++s)
    {
      const SY_CAI_GameUnit* u = myUnitTable->GetUnit(s);
      if (!u)
        continue;
      // AI 3 and slot 17 give key 3017. The unit's id is stored as a parameter as well, so reading
      // does not have to work it out from the key.
      SYCO_PersistentDynamicMember* m = NewMember(aLump, TYPE_UNIT_STATE, (uint32_t)s + locKey * 1000u);
      if (!m)
        return false;
      m->AddParameter("myId", u->GetId());
      m->AddParameter("mySpecialAbilityDefensiveReady", u->GetDefensiveAbilityState());
      m->AddParameter("mySpecialAbilityOffensiveReady", u->GetOffensiveAbilityState());
      m->AddParameter("myCreatationTimeStamp", u->GetCreationTime());
      m->AddParameter("myCurrentOrder", u->GetCurrentOrder());
      m->AddParameter("myIsTransporting", u->GetTransporting() != 0 ? 1 : 0);
      m->AddParameter("mySpecialAbilityPendingFallbackTimestamp", u->GetAbilityFallbackTime());
      m->AddParameter("myOrderResponse", u->GetOrderResponse());
      // The casts fix how 16-bit ids appear as text: a target id of -1 is written as 65535, while
      // a terrain id of 65535 is written as -1.
      m->AddParameter("myTargetId", (int)(uint16_t)u->GetTargetId());
      m->AddParameter("myLastValidTerrainId", (int)(int16_t)u->GetLastValidTerrainId());
      m->AddParameter("myIsMovingFlag", u->IsMoving() ? 1 : 0);
    }
  }
  for (int k = 0; k < myVictoryLocations.Count(); ++k)
  {
    const SY_CAI_Zone* z = myVictoryLocations[k];
    // AI 3 and the third command point, index 2, give 2 + 300 = 302. The index is only the
    // position in the list at the time of saving, so the zone's own id travels as "myName".
    SYCO_PersistentDynamicMember* m = NewMember(aLump, TYPE_COMMAND_POINT, (uint32_t)k + locKey * 100u);
    if (!m)
      return false;
    m->AddParameter("myName", z->myId);
    m->AddParameter("myTeam", z->myTeam);
    m->AddParameter("myIsCapturableFlag", z->myIsCapturable ? 1 : 0);
    m->AddParameter("myX", z->myPosition.x);
    m->AddParameter("myY", z->myPosition.y);
    m->AddParameter("myZ", z->myPosition.z);
    for (int b = 0; b < z->myMiniZones.Count(); ++b)
    {
      const SY_CAI_MiniZone* p = z->myMiniZones[b];
      // For AI 3 and command point index 2 the base is 3200, so its second perimeter point asks
      // for 3201.
      const uint32_t locPointKey = locKey * 1000u + (uint32_t)k * 100u;
      SYCO_PersistentDynamicMember* pm = NewMember(aLump, TYPE_PERIMETER_POINT, locPointKey + (uint32_t)b);
      if (!pm)
        return false;
      pm->AddParameter("myName", p->myId);
      pm->AddParameter("myTeam", p->myOwnerTeam);
      // The link to the parent is the zone's id and not its record key, because NewMember may have
      // moved the key.
      pm->AddParameter("myParent", z->myId);
      pm->AddParameter("myX", p->myPosition.x);
      pm->AddParameter("myY", p->myPosition.y);
      pm->AddParameter("myZ", p->myPosition.z);
      pm->AddParameter("myRadius", p->myRadius);
      for (int h = 0; h < p->myFortificationIds.Count(); ++h)
      {
        SYCO_PersistentDynamicMember* fm =
          NewMember(aLump, TYPE_FORTIFICATION, locPointKey + (uint32_t)b * 20u + (uint32_t)h);
        if (!fm)
          return false;
        fm->AddParameter("myPerimiterPointName", p->myId);
        fm->AddParameter("myName", p->myFortificationIds[h]);
      }
    }
  }
  return true;
}

// Turns one saved record back into an object or a parked entry, chosen by type name. False marks
// the save as damaged, which covers bad numbers, an unknown zone list, an unknown type and a
// failed insertion.
bool SY_CAI_AI::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const KC_String& t = aMember.myTypeName;
  if (t == TYPE_OBJECTIVE)
  {
    SY_CAI_Objective* o = new (std::nothrow) SY_CAI_Objective(aMember.myKey);
    if (!o || !myObjectives.Add(o))
    {
      // Covers both failures at once: after a failed allocation this deletes null, and after a
      // failed insertion it frees the object that no list owns.
      delete o;
      return false;
    }
    return true;
  }
  if (t == TYPE_ZONE)
  {
    const char* locList = aMember.FindParameterValue("list");
    // Stays null when the parameter is missing or names no known list. The check happens before
    // the zone is allocated, so nothing needs freeing on that path.
    CAI_GrowingArray<SY_CAI_Zone*>* locTarget = nullptr;
    if (locList && std::strcmp(locList, "lz") == 0)
      locTarget = &myLZZones;
    else if (locList && std::strcmp(locList, "disregarded") == 0)
      locTarget = &myDisregardedZones;
    else if (locList && std::strcmp(locList, "vl") == 0)
      locTarget = &myVictoryLocations;
    if (!locTarget)
    {
      KC_ERROR("SY_CAI_AI::CreateDynamicMember(): zone %u names no known list (\"%s\")", (unsigned)aMember.myKey,
               locList ? locList : "");
      return false;
    }
    SY_CAI_Zone* z = new (std::nothrow) SY_CAI_Zone(aMember.myKey);
    if (!z || !locTarget->Add(z))
    {
      delete z;
      return false;
    }
    return true;
  }
  if (t == TYPE_UNIT_STATE)
  {
    // Read into a local record first and added only when every parameter has parsed, so a damaged
    // record never lands in the array half filled.
    RestoredUnitState r;
    if (!ReadInt(aMember, "myId", r.myId) ||
        !ReadInt(aMember, "mySpecialAbilityDefensiveReady", r.mySpecialAbilityDefensiveReady) ||
        !ReadInt(aMember, "mySpecialAbilityOffensiveReady", r.mySpecialAbilityOffensiveReady) ||
        !ReadFloat(aMember, "myCreatationTimeStamp", r.myCreatationTimeStamp) ||
        !ReadInt(aMember, "myCurrentOrder", r.myCurrentOrder) ||
        !ReadBool(aMember, "myIsTransporting", r.myIsTransporting) ||
        !ReadFloat(aMember, "mySpecialAbilityPendingFallbackTimestamp", r.mySpecialAbilityPendingFallbackTimestamp) ||
        !ReadInt(aMember, "myOrderResponse", r.myOrderResponse) || !ReadInt(aMember, "myTargetId", r.myTargetId) ||
        !ReadInt(aMember, "myLastValidTerrainId", r.myLastValidTerrainId) ||
        !ReadBool(aMember, "myIsMovingFlag", r.myIsMovingFlag))
      return false;
    // The state is parked and not applied, as the constructor loads before Init creates the unit
    // table.
    return myRestoredUnitStates.Add(r);
  }
  if (t == TYPE_COMMAND_POINT)
  {
    RestoredCommandPoint r;
    if (!ReadInt(aMember, "myName", r.myName) || !ReadBool(aMember, "myIsCapturableFlag", r.myIsCapturableFlag) ||
        !ReadInt(aMember, "myTeam", r.myTeam) || !ReadFloat(aMember, "myX", r.myX) ||
        !ReadFloat(aMember, "myY", r.myY) || !ReadFloat(aMember, "myZ", r.myZ))
      return false;
    return myRestoredCommandPoints.Add(r);
  }
  if (t == TYPE_PERIMETER_POINT)
  {
    // Keeps the parent's id as a plain number instead of looking the zone up, so this step does
    // not depend on the order in which records arrive.
    RestoredPerimeterPoint r;
    if (!ReadInt(aMember, "myName", r.myName) || !ReadInt(aMember, "myTeam", r.myTeam) ||
        !ReadFloat(aMember, "myX", r.myX) || !ReadFloat(aMember, "myY", r.myY) || !ReadFloat(aMember, "myZ", r.myZ) ||
        !ReadInt(aMember, "myParent", r.myParent) || !ReadFloat(aMember, "myRadius", r.myRadius))
      return false;
    return myRestoredPerimeterPoints.Add(r);
  }
  if (t == TYPE_FORTIFICATION)
  {
    RestoredFortification r;
    if (!ReadInt(aMember, "myName", r.myName) || !ReadInt(aMember, "myPerimiterPointName", r.myPerimiterPointName))
      return false;
    return myRestoredFortifications.Add(r);
  }
  // An unknown type is an error and not something to skip, so a save holding one is refused as a
  // whole.
  KC_ERROR("SY_CAI_AI::CreateDynamicMember(): unknown member type %s", t.GetString());
  return false;
}
