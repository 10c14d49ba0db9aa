/*
 * Keeps zones and scripted objectives as persistent objects whose members are registered by name,
 * address and size and then restored from a save. Each constructor sets defaults, registers, loads
 * and finally checks what came back; values out of range are logged, replaced by defaults and
 * remembered in myLoadRefused. A zone also owns its perimeter points, which are not registered. An
 * objective holds its areas twice, as usable structures and as a byte image, and the image is the
 * registered form, so the two must be kept in step.
 */
#include "sy_cai_zone.h"

#include "kc_debug.h"
#include "syco_persistencemanager.h"

#include <cmath>
#include <cstring>

SYCO_DEFINE_PERSISTENT(SY_CAI_Zone)
SYCO_DEFINE_PERSISTENT(SY_CAI_Objective)

namespace
{
  // Writes the lowest byte first whatever the machine's own byte order: 0x11223344 becomes 44 33
  // 22 11.
  void locPutU32(uint8_t* aTarget, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      aTarget[i] = static_cast<uint8_t>(aValue >> (8 * i));
  }
  uint32_t locGetU32(const uint8_t* aSource)
  {
    // The bytes are widened to unsigned before shifting; a plain byte would become a signed int,
    // and shifting a large top byte by 24 would run into its sign bit.
    return static_cast<uint32_t>(aSource[0]) | static_cast<uint32_t>(aSource[1]) << 8 |
           static_cast<uint32_t>(aSource[2]) << 16 | static_cast<uint32_t>(aSource[3]) << 24;
  }
  void locPutFloat(uint8_t* aTarget, float aValue)
  {
    uint32_t u;
    // Copies the bits instead of casting a pointer, which the aliasing rules of C++ do not allow.
    std::memcpy(&u, &aValue, 4);
    locPutU32(aTarget, u);
  }
  float locGetFloat(const uint8_t* aSource)
  {
    const uint32_t u = locGetU32(aSource);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // Looks at the raw byte, because a load can leave a value other than 0 or 1 in a bool, and
  // reading such a bool directly is undefined.
  bool locIsBool(bool& aFlag)
  {
    uint8_t b;
    std::memcpy(&b, &aFlag, 1);
    return b <= 1;
  }
}

SY_CAI_MiniZone::SY_CAI_MiniZone()
  : myPosition(0, 0, 0), myId(-1), myRadius(0), myOwnerTeam(-1), myZone(nullptr), myFortificationIds(0, 4),
    myLiveFortifications(0), myNearestNeighbour(2000.0f), myFarthestNeighbour(-1.0f)
{
  for (int t = 0; t < 4; ++t)
  {
    myTerrainIds[t].Init(0, 8, false);
    myReachableTerrainIds[t].Init(0, 8, false);
  }
}

SY_CAI_Zone::SY_CAI_Zone(uint32_t aKey)
  : SYCO_Persistent<SY_CAI_Zone>(aKey),
    myPosition(-1, -1, -1),
    myId(-1),
    myRadius(0),
    myTeam(0),
    myWeight(0),
    myIsObjectiveFlag(false),
    myObjectiveName(0),
    myIsCapturable(false),
    myAPsPerSecond(0),
    myOrderImportance(0),
    myIsHiddenFlag(false),
    myMiniZones(3, 1),
    myLoadRefused(false)
{
  // Registration must come before LoadMembers, and the sizes must match the members: 12 bytes are
  // the three floats of the position.
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myId", &myId, 4);
  AddMemoryMember("myRadius", &myRadius, 4);
  AddMemoryMember("myTeam", &myTeam, 4);
  AddMemoryMember("myWeight", &myWeight, 4);
  AddMemoryMember("myIsObjectiveFlag", &myIsObjectiveFlag, 1);
  AddMemoryMember("myObjectiveName", &myObjectiveName, 4);
  AddMemoryMember("myIsCapturable", &myIsCapturable, 1);
  AddMemoryMember("myAPsPerSecond", &myAPsPerSecond, 4);
  AddMemoryMember("myOrderImportance", &myOrderImportance, 4);
  AddMemoryMember("myIsHiddenFlag", &myIsHiddenFlag, 1);
  if (aKey == 0)
    return;
  // Taken before the load overwrites it, so that a refused load can put the default position back.
  const KC_Vector3f locPosition = myPosition;
  LoadMembers();
  // Flags other than 0 and 1 and a team outside 0 to 15 come only from a
  // damaged save.
  if (!locIsBool(myIsObjectiveFlag) || !locIsBool(myIsCapturable) || !locIsBool(myIsHiddenFlag) || myTeam < 0 ||
      myTeam > 15 || !std::isfinite(myRadius) || myRadius < 0)
  {
    KC_ERROR("zone %u: the saved values are out of range, the zone keeps its defaults", GetKey());
    // One bad value discards the whole load, not just that member. These values repeat the
    // initialiser list, so a new saved member needs its default in both places.
    myPosition = locPosition;
    myId = -1;
    myRadius = 0;
    myTeam = 0;
    myWeight = 0;
    myIsObjectiveFlag = false;
    myObjectiveName = 0;
    myIsCapturable = false;
    myAPsPerSecond = 0;
    myOrderImportance = 0;
    myIsHiddenFlag = false;
    myLoadRefused = true;
  }
}

SY_CAI_Zone::~SY_CAI_Zone()
{
  // The zone owns its perimeter points, so pointers to them held elsewhere end with it.
  for (SY_CAI_MiniZone* m : myMiniZones)
    delete m;
  myMiniZones.RemoveAll();
}

bool SY_CAI_Zone::AddMiniZone(const KC_Vector3f& aPosition, int anId, float aRadius)
{
  // Tested before anything is allocated: the 20th point is still taken, the 21st is logged and
  // refused.
  if (myMiniZones.Count() >= MAX_MINI_ZONES)
  {
    KC_ERROR("zone %d: perimeter point %d is one more than %d", myId, anId, int(MAX_MINI_ZONES));
    return false;
  }
  SY_CAI_MiniZone* locMini = new SY_CAI_MiniZone;
  locMini->myPosition = aPosition;
  locMini->myId = anId;
  locMini->myRadius = aRadius;
  // The back pointer is not owning. The point's owner team stays at the -1 its constructor set and
  // is not taken from the zone.
  locMini->myZone = this;
  if (!myMiniZones.Add(locMini))
  {
    delete locMini;
    return false;
  }
  return true;
}

SY_CAI_Objective::SY_CAI_Objective(uint32_t aKey)
  : SYCO_Persistent<SY_CAI_Objective>(aKey),
    myObjectiveType(0),
    myObjectiveName(0),
    myWeight(0),
    myImportance(0),
    myTarget(-1),
    myOrderImportance(0),
    myAreas{},
    myNrOfAreas(0),
    myLoadRefused(false)
{
  AddMemoryMember("myObjectiveType", &myObjectiveType, 4);
  AddMemoryMember("myObjectiveName", &myObjectiveName, 4);
  AddMemoryMember("myWeight", &myWeight, 4);
  AddMemoryMember("myImportance", &myImportance, 4);
  AddMemoryMember("myTarget", &myTarget, 4);
  AddMemoryMember("myAreas", myAreas, AREAS_SIZE);
  AddMemoryMember("myNrOfAreas", &myNrOfAreas, 4);
  AddMemoryMember("myOrderImportance", &myOrderImportance, 4);
  // Fills the image from the default areas first, so that image and list already agree if the load
  // brings nothing.
  WriteAreaImages();
  LoadMembers();
  if (!ReadAreaImages())
  {
    // Logged before the count is reset, so the line shows the saved number. Only the areas are
    // dropped here; the other members keep their loaded values.
    KC_ERROR("objective %u: %d saved areas or an area out of range, the objective keeps no areas", GetKey(),
             myNrOfAreas);
    myNrOfAreas = 0;
    for (SY_CAI_Simple_Zone& z : myAreaList)
      z = SY_CAI_Simple_Zone();
    WriteAreaImages();
    myLoadRefused = true;
  }
}

SY_CAI_Objective::~SY_CAI_Objective()
{
}

int SY_CAI_Objective::SetAreas(const SY_CAI_Simple_Zone* someAreas, int aCount)
{
  // A null list or a negative count means no areas, which clears the objective.
  if (!someAreas || aCount < 0)
    aCount = 0;
  if (aCount > MAX_AREAS)
  {
    KC_ERROR("objective %u: %d areas, the first %d are kept", GetKey(), aCount, int(MAX_AREAS));
    aCount = MAX_AREAS;
  }
  // Runs over all 30 places so that no area of a longer earlier list survives. With a count of 2,
  // places 2 to 29 go back to the default, and a null list is never read because the count is then
  // 0.
  for (int i = 0; i < MAX_AREAS; ++i)
    myAreaList[i] = i < aCount ? someAreas[i] : SY_CAI_Simple_Zone();
  myNrOfAreas = aCount;
  // The list itself is not registered for saving, so any change to it has to be followed by this
  // call.
  WriteAreaImages();
  return aCount;
}

void SY_CAI_Objective::WriteAreaImages()
{
  for (int i = 0; i < MAX_AREAS; ++i)
  {
    // Images lie 16 bytes apart: area 2 starts at byte 32, with x at 36, z at 40 and the radius at
    // 44.
    uint8_t* locImage = myAreas + i * AREA_IMAGE_SIZE;
    locPutU32(locImage, 0);
    locPutFloat(locImage + 4, myAreaList[i].myX);
    locPutFloat(locImage + 8, myAreaList[i].myZ);
    locPutFloat(locImage + 12, myAreaList[i].myRadius);
  }
}

bool SY_CAI_Objective::ReadAreaImages()
{
  // Must come before the loop, which uses the count as the bound for both the image and the local
  // array.
  if (myNrOfAreas < 0 || myNrOfAreas > MAX_AREAS)
    return false;
  // Areas are decoded into a local array and copied over once all have passed, so a failure
  // halfway leaves myAreaList untouched. A radius of 0 is accepted.
  SY_CAI_Simple_Zone locAreas[MAX_AREAS];
  for (int i = 0; i < myNrOfAreas; ++i)
  {
    // The leading word is ignored.
    const uint8_t* locImage = myAreas + i * AREA_IMAGE_SIZE;
    locAreas[i] = SY_CAI_Simple_Zone(locGetFloat(locImage + 4), locGetFloat(locImage + 8), locGetFloat(locImage + 12));
    if (!std::isfinite(locAreas[i].myX) || !std::isfinite(locAreas[i].myZ) || !std::isfinite(locAreas[i].myRadius) ||
        locAreas[i].myRadius < 0)
      return false;
  }
  for (int i = 0; i < MAX_AREAS; ++i)
    myAreaList[i] = locAreas[i];
  // Brings the image back to its regular form: leading words become 0 and places past the count
  // hold default areas, whatever the save had there.
  WriteAreaImages();
  return true;
}
