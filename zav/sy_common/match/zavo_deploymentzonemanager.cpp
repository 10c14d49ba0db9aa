/*
 * Owns the deployment zones of a match, assigns them to the two teams and answers whether a
 * position lies in a team's zones. myZones owns the objects; the team lists borrow pointers from
 * it, so a zone must leave both team lists before it is deleted. Changes to the assignments mark a
 * team's byte map dirty, and GetZoneMap rebuilds it on demand. Saved games store image names and
 * list positions, from which the zones and then the assignments are recreated.
 */
#include "zavo_deploymentzonemanager.h"

#include "syco_map.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zavo_deploymentzone.h"

#include "kc_debug.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVO_DeploymentZoneManager)

ZAVO_DeploymentZoneManager* ZAVO_DeploymentZoneManager::ourInstance = nullptr;

ZAVO_DeploymentZoneManager* ZAVO_DeploymentZoneManager::GetInstance()
{
  if (!ourInstance)
    ourInstance = new ZAVO_DeploymentZoneManager();
  return ourInstance;
}

// Resetting the pointer lets a later GetInstance build a fresh manager.
void ZAVO_DeploymentZoneManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// Both maps start dirty, so the first GetZoneMap for a team builds its map from the zone list.
ZAVO_DeploymentZoneManager::ZAVO_DeploymentZoneManager()
  : myOutsideValue(OUTSIDE_VALUE),
    myChangedFlag(true),
    myTeamZones{KC_GrowingArray<ZAVO_DeploymentZone*>(4, 4, true), KC_GrowingArray<ZAVO_DeploymentZone*>(4, 4, true)},
    myZones(4, 4, true),
    myActiveFlag(false),
    myMapDirtyFlags{true, true},
    myThreshold(OUTSIDE_VALUE)
{
  memset(myTileColors, 2, sizeof(myTileColors));
  AddMemoryMember("myTileColors", myTileColors, sizeof(myTileColors));
  LoadMembers();
}

ZAVO_DeploymentZoneManager::~ZAVO_DeploymentZoneManager()
{
  // Deleting through myZones covers the team lists too, since they point to the same objects.
  for (ZAVO_DeploymentZone* locZone : myZones)
    delete locZone;
  myZones.RemoveAll();
}

// Ids below NUM_TEAMS serve directly as array indices. Anything else is logged and gives -1, which
// callers must check before indexing.
int ZAVO_DeploymentZoneManager::GetIndexForTeam(unsigned aTeam)
{
  if (aTeam < NUM_TEAMS)
    return (int)aTeam;
  KC_ERROR("ERROR: Wrong team ID %u", aTeam);
  KC_ASSERT(0 && "ERROR: Wrong team ID");
  return -1;
}

// Zones are unique by image name: a second request returns the existing index without loading the
// image again. A failed load passes null to the overload below and ends as -1.
int ZAVO_DeploymentZoneManager::AddZone(const char* anImageName)
{
  const int locExisting = FindZone(anImageName);
  if (locExisting >= 0)
  {
    KC_DEBUG("Zone existed already (%s)", anImageName);
    return locExisting;
  }
  return AddZone(ZAVO_DeploymentZone::Create(anImageName));
}

// Takes ownership at once, so the zone is deleted if the list cannot hold it. The returned index
// is a position in myZones and must not be kept across RemoveZone or Clear.
int ZAVO_DeploymentZoneManager::AddZone(ZAVO_DeploymentZone* aZone)
{
  if (!aZone)
    return -1;
  KC_ASSERT_TEXT(myZones.Find(aZone) == -1, "myZones.Find(dpz) == -1");
  if (!myZones.Add(aZone))
  {
    delete aZone;
    return -1;
  }
  return myZones.Count() - 1;
}

bool ZAVO_DeploymentZoneManager::RemoveZone(const char* anImageName)
{
  const int locIndex = FindZone(anImageName);
  if (locIndex < 0)
    return false;
  // Both teams let go of the zone first, while the index still finds it; deleting it earlier would
  // leave dangling pointers in their lists.
  RemoveZoneFromTeam(locIndex, 0);
  RemoveZoneFromTeam(locIndex, 1);
  delete myZones[locIndex];
  myZones.RemoveItemAtIndex(locIndex);
  return true;
}

void ZAVO_DeploymentZoneManager::AddZoneToTeam(int aZoneIndex, unsigned aTeam)
{
  KC_ASSERT(aZoneIndex >= 0 && aZoneIndex < myZones.Count());
  myChangedFlag = true;
  if (aZoneIndex < 0 || aZoneIndex >= myZones.Count())
    return;
  if (aTeam == TEAM_NONE)
  {
    KC_ERROR("trying to assign zone %i to team %i (NEUTRAL)", aZoneIndex, (int)aTeam);
    KC_ASSERT(0 && "ERROR! - can't assign zone to team_none");
    return;
  }
  const int t = GetIndexForTeam(aTeam);
  if (t < 0)
    return;
  ZAVO_DeploymentZone* locZone = myZones[aZoneIndex];
  // A zone appears at most once in a team's list, so one removal is enough to take it away.
  if (myTeamZones[t].Find(locZone) < 0)
    myTeamZones[t].Add(locZone);
  KC_DEBUG("adding zone %i to team %i", aZoneIndex, (int)aTeam);
  myMapDirtyFlags[t] = true;
}

void ZAVO_DeploymentZoneManager::RemoveZoneFromTeam(int aZoneIndex, unsigned aTeam)
{
  if (aZoneIndex < 0 || aZoneIndex >= myZones.Count())
    return;
  ZAVO_DeploymentZone* locZone = myZones[aZoneIndex];
  myChangedFlag = true;
  // Here TEAM_NONE means both teams, whereas AddZoneToTeam refuses it.
  if (aTeam == TEAM_NONE)
  {
    for (int t = 0; t < NUM_TEAMS; ++t)
    {
      myTeamZones[t].RemoveItem(locZone);
      myMapDirtyFlags[t] = true;
    }
    KC_DEBUG("removing zone %i from team %i (NEUTRAL)", aZoneIndex, (int)aTeam);
    return;
  }
  const int t = GetIndexForTeam(aTeam);
  if (t < 0)
    return;
  myTeamZones[t].RemoveItem(locZone);
  KC_DEBUG("removing zone %i from team %i", aZoneIndex, (int)aTeam);
  myMapDirtyFlags[t] = true;
}

// Drops the assignments but keeps the zones loaded, so they can be assigned again by index.
void ZAVO_DeploymentZoneManager::ClearTeamZones()
{
  for (int t = 0; t < NUM_TEAMS; ++t)
  {
    myTeamZones[t].RemoveAll();
    myMapDirtyFlags[t] = true;
  }
  myChangedFlag = true;
}

void ZAVO_DeploymentZoneManager::Clear()
{
  myActiveFlag = false;
  for (ZAVO_DeploymentZone* locZone : myZones)
    delete locZone;
  myZones.RemoveAll();
  // Needed after the deletion above, because the team lists still name the deleted zones.
  ClearTeamZones();
}

int ZAVO_DeploymentZoneManager::FindZone(const char* anImageName) const
{
  if (!anImageName)
    return -1;
  for (int i = 0; i < myZones.Count(); ++i)
    if (strcmp(myZones[i]->GetImageName(), anImageName) == 0)
      return i;
  return -1;
}

ZAVO_DeploymentZone* ZAVO_DeploymentZoneManager::GetZone(const char* anImageName) const
{
  return GetZoneByIndex(FindZone(anImageName));
}

// Accepts the -1 of a failed FindZone and turns it into null, which GetZone relies on.
ZAVO_DeploymentZone* ZAVO_DeploymentZoneManager::GetZoneByIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < myZones.Count() ? myZones[anIndex] : nullptr;
}

void ZAVO_DeploymentZoneManager::SetZoneFlag(int aZoneId, uint8_t aFlag)
{
  KC_ASSERT_TEXT(aZoneId < myZones.Count(), "aZoneId < myZones.Count()");
  if (aZoneId >= 0 && aZoneId < myZones.Count())
    myZones[aZoneId]->SetFlag(aFlag);
}

// False, for a wrong team or one without zones, leaves anOutList untouched.
bool ZAVO_DeploymentZoneManager::GetTeamZones(unsigned aTeam, KC_GrowingArray<ZAVO_DeploymentZone*>& anOutList) const
{
  const int t = GetIndexForTeam(aTeam);
  if (t < 0 || myTeamZones[t].Count() == 0)
    return false;
  anOutList = myTeamZones[t];
  return true;
}

// Asks the zone images directly and not the cached map, so it can stay const and needs no rebuild.
// The position must first lie on the map and within the playfield, whose bounds are multiplied by
// 3 to reach world units; the edges count as inside.
bool ZAVO_DeploymentZoneManager::IsInDeploymentZone(const KC_Vector3f& aPosition, unsigned aTeam) const
{
  const int t = GetIndexForTeam(aTeam);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (t < 0 || !locMap)
    return false;
  int c = 0;
  int r = 0;
  if (!locMap->WorldToSample(aPosition, c, r))
    return false;
  const SYCO_Map::Rect& p = locMap->GetPlayfield();
  if (3.0f * (float)p.x0 > aPosition.x || aPosition.x > 3.0f * (float)p.x1 || 3.0f * (float)p.z0 > aPosition.z ||
      aPosition.z > 3.0f * (float)p.z1)
    return false;
  const SYCO_Map::SizeI locSize = locMap->GetHeightMapSize();
  // Scales the height-map sample to a 256-wide grid: with 512 samples, column 300 becomes 300 *
  // 0.5 = 150.
  const int x = (int)((float)c * (256.0f / (float)locSize.x));
  const int z = (int)((float)r * (256.0f / (float)locSize.z));
  for (const ZAVO_DeploymentZone* locZone : myTeamZones[t])
    if (locZone->IsInside(x, z))
      return true;
  return false;
}

// The pointer leads into the manager's own array, so its contents change with the next rebuild for
// that team.
const uint8_t* ZAVO_DeploymentZoneManager::GetZoneMap(unsigned aTeam)
{
  const int t = GetIndexForTeam(aTeam);
  if (t < 0)
    return nullptr;
  if (myMapDirtyFlags[t])
    RebuildZoneMap(t);
  return myTileColors[t];
}

void ZAVO_DeploymentZoneManager::RebuildZoneMap(int aTeamIndex)
{
  uint8_t* locMap = myTileColors[aTeamIndex];
  // Starting from the outside value also wipes texels of zones the team has lost since the last
  // build.
  memset(locMap, myOutsideValue, ZONE_MAP_SIZE * ZONE_MAP_SIZE);
  for (int z = 0; z < ZONE_MAP_SIZE; ++z)
    for (int x = 0; x < ZONE_MAP_SIZE; ++x)
      for (const ZAVO_DeploymentZone* locZone : myTeamZones[aTeamIndex])
      {
        if (!locZone->IsInside(x, z))
          continue;
        // Maps the zone byte to a level in steps of 64: 1 gives 1, 130 gives 3 and 255 gives 4.
        // Where zones overlap, the one later in the team's list overwrites the earlier.
        int locLevel = locZone->GetValue(x, z) / 64 + 1;
        locLevel = locLevel < 4 ? locLevel : 4;
        locMap[z * ZONE_MAP_SIZE + x] = (uint8_t)(locZone->GetFlag() ? locLevel + FLAGGED_LEVEL_OFFSET : locLevel);
      }
  myMapDirtyFlags[aTeamIndex] = false;
}

// ---- Save games -------------------------------------------------------------------------

bool ZAVO_DeploymentZoneManager::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  // Zones are recorded in list order and ahead of the team entries, which refer to them by index;
  // keys start at 1.
  for (int i = 0; i < myZones.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember =
      aLump.PersistDynamicMember("ZAVO_DeploymentZoneManager::deploymentZone", (uint32_t)(i + 1));
    if (locMember)
      locMember->AddParameter("zoneImage", myZones[i]->GetImageName());
  }
  for (int t = 0; t < NUM_TEAMS; ++t)
    for (int j = 0; j < myTeamZones[t].Count(); ++j)
    {
      // The second team's keys continue after the first's, so they do not collide: with two zones
      // for team 0, its keys are 1 and 2 and team 1 starts at 3.
      const uint32_t locKey = (uint32_t)(j + 1 + (t == 1 ? myTeamZones[0].Count() : 0));
      SYCO_PersistentDynamicMember* locMember =
        aLump.PersistDynamicMember("ZAVO_DeploymentZoneManager::teamZone", locKey);
      if (!locMember)
        continue;
      locMember->AddParameter("zoneIndex", FindZone(myTeamZones[t][j]->GetImageName()));
      locMember->AddParameter("zoneTeam", t);
    }
  return true;
}

// The result tells whether the type name was recognised, not whether the zone could be restored: a
// failed image load or a rejected team entry still returns true. Team entries need their zones to
// exist already.
bool ZAVO_DeploymentZoneManager::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const char* locType = aMember.myTypeName.GetString();
  if (strcmp(locType, "ZAVO_DeploymentZoneManager::deploymentZone") == 0)
  {
    AddZone(aMember.GetParameterValueString("zoneImage"));
    return true;
  }
  if (strcmp(locType, "ZAVO_DeploymentZoneManager::teamZone") == 0)
  {
    const int locIndex = aMember.GetParameterValueInt("zoneIndex");
    const int locTeam = aMember.GetParameterValueInt("zoneTeam");
    // A save that names a zone it did not restore is not trusted further.
    if (locIndex < 0 || locIndex >= myZones.Count() || locTeam < 0 || locTeam >= NUM_TEAMS)
    {
      KC_ERROR("ZAVO_DeploymentZoneManager: saved team zone %d of team %d names no loaded zone", locIndex, locTeam);
      return true;
    }
    AddZoneToTeam(locIndex, (unsigned)locTeam);
    return true;
  }
  return false;
}
