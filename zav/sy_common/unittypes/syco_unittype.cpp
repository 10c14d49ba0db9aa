/*
 * Builds a unit type from its data node and answers questions about it. Init runs Reload for the
 * plain values, role data, experience levels, parasites, collision object and spawn model, then
 * derives the order slots and the list of sound hashes. Names are mostly compared as Adler-32
 * hashes, and a parasite's type hash decides its armor, path type, orders and sounds. The object
 * keeps pointers into the data tree, so the node given to Init or Reload must outlive it; it holds
 * its own references to the collision object and spline paths.
 */
#include "syco_unittype.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_globalunitvalues.h"
#include "zavo_splinepath.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(SYCO_UnitType)

namespace
{
  // A parasite type outside this table is reported by ValidateParasiteTypes. A new mover also
  // needs an entry in locOrderMovers to get orders, and a branch in ReadParasitePass to get a path
  // type.
  const char* const locParasiteTypes[] = {
    "TankMover", "TankNonMover", "HoverMover", "HoverNonMover", "InfantryMover", "InfantryNonMover", "WalkerMover",
    "WaterMover", "CopterMover", "VehicleMover", "SteeringMover", "VehicleNonMover", "PythonMover", "NonShooter",
    "StraightShooter", "BallisticShooter", "HomingShooter", "PythonShooter", "Containable", "Container",
    "EngineSoundSource", "Armor", "Seer", "TargetAcquirer", "Stealth", "ZoneCapturer", "Regenerator", "Resident",
    "Blower", "BlowerTrigger", "Repairer", "AntiMissile", "AutoCloudSpawner", "EMPTY_ORDER_SLOT", "ImmuneVsDamage",
    "Death", "ChaoticNeutral", "SelfDestruct", "Landable", "SupportMoverGround", "SupportMoverAir", "RandomShooter",
    "TankDirectControlMover", "VehicleDirectControlMover", "AimerSoundSource", "InfantryDirectControlMover",
    "CopterDirectControlMover", "MultipleShooter", "Squad", "AmphibiousTankMover", "ControlPointContainer",
    "CPC_Containable", "BridgeLayer", "DirectFireMode_Parasite", "SpecialAbility"};
  const int locNumParasiteTypes = (int)(sizeof(locParasiteTypes) / sizeof(locParasiteTypes[0]));

  const char* const locOrderMovers[] = {"TankMover", "HoverMover", "InfantryMover", "WalkerMover", "WaterMover",
                                        "CopterMover", "VehicleMover", "PythonMover", "SteeringMover",
                                        "AmphibiousTankMover"};
  const char* const locOrderShooters[] = {"MultipleShooter", "StraightShooter", "BallisticShooter", "HomingShooter",
                                          "RandomShooter"};

  // The hashes of a name table, computed once.
  struct HashTable
  {
    // The array holds 64 hashes and Find walks the full count, so a name table given here has to
    // stay within 64 names.
    HashTable(const char* const* someNames, int aCount) : myCount(aCount)
    {
      for (int i = 0; i < aCount && i < 64; ++i)
        myHashes[i] = KC_Adler32Hash(someNames[i]);
    }
    int Find(uint32_t aHash) const
    {
      for (int i = 0; i < myCount; ++i)
      {
        if (myHashes[i] == aHash)
          return i;
      }
      return -1;
    }
    uint32_t myHashes[64];
    int myCount;
  };

  // Gives the position of the text in a name table, which the callers use directly as the enum
  // value. The order of each table is therefore tied to its enum, and both must change together. A
  // null or unknown text gives the fallback.
  int locMatch(const char* aText, const char* const* someNames, int aCount, int aFallback)
  {
    if (!aText)
      return aFallback;
    const uint32_t locHash = KC_Adler32Hash(aText);
    for (int i = 0; i < aCount; ++i)
    {
      if (KC_Adler32Hash(someNames[i]) == locHash)
        return i;
    }
    return aFallback;
  }

  bool locIsOneOf(uint32_t aHash, const char* const* someNames, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
    {
      if (KC_Adler32Hash(someNames[i]) == aHash)
        return true;
    }
    return false;
  }

  // A missing member gives 0, which the callers store as "no name".
  uint32_t locHashOf(const Zek* aNode, const char* aPath)
  {
    const char* locText = aNode->GetMemberValue(aPath, 2);
    return locText ? KC_Adler32Hash(locText) : 0;
  }

  // One entry with the flag set is enough; a null or empty list gives false.
  bool locAnyCanAttackGround(const Zek* aList)
  {
    const int locCount = aList ? aList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locEntry = aList->GetMember((unsigned)i);
      if (locEntry && locEntry->GetMemberValueInt("myCanAttackGroundFlag", 2) != 0)
        return true;
    }
    return false;
  }
}

SYCO_UnitType::SYCO_UnitType(uint32_t aNameHash, int anOwnerValue, bool aDataFlag,
                             const ZAVO_GlobalUnitValues* someGlobalValues)
  : myNameHash(aNameHash), myWeight(0), myFurtherValue(0), mySounds(4, 8, true), myCollisionObject(nullptr),
    myTeam(0), myMaterial(0), myRadius(0.0f), myRadius2(0.0f), mySelectionRadius(0.0f), myWaterTrailWidth(0.0f),
    myHealth(0), myMaintenance(1), myPresence(0), myCost(0), myScore(0), myUnitFeedbackType(0),
    myDeathEffects(nullptr), myDropshipOccupation(0), myRoleType(ROLE_COMBAT), myType(TYPE_AIR),
    myUnitCategory(CATEGORY_COPTERS), myCombinedType(COMBINED_HEAVYARMOR), myDisableWhenKilledFlag(false),
    myRepNode(nullptr), myParasites(nullptr), myImmuneVsDamageFlag(false), mySelectableFlag(true),
    myRoleBlackList(5, 1, true), myRoleCosts(5, 1, true), myOwnerValue(anOwnerValue), myGlobalValues(someGlobalValues),
    myNumExperienceLevels(0), myIndex(-1), myIconWorldPrefab(nullptr), myIconMenuPrefab(nullptr),
    myIconToolTipBitmap(nullptr), myDefaultState(nullptr), myDataFlag(aDataFlag), mySourceNode(nullptr),
    myNumLimitedPurcasableLeft(0), myPathType(PATH_NONE)
{
  for (int i = 0; i < NUM_FACES; ++i)
  {
    mySlope[i] = 0.0f;
    myArmor[i] = 0;
  }
  for (int i = 0; i < NUM_ORDER_SLOTS; ++i)
  {
    myOrderSlots[i] = EMPTY_ORDER_SLOT;
    myOrderSlotValues[i] = 0;
  }
  // These are the neutral values: experience limit 0 and each multiplier 1, so a level that is
  // never read changes nothing when it is multiplied in.
  for (ExperienceLevel& locLevel : myExperienceLevels)
    locLevel = ExperienceLevel{0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  // The member is registered by address and size before LoadMembers runs, and it already holds 0
  // from the initializer list at that point.
  AddMemoryMember("myNumLimitedPurcasableLeft", &myNumLimitedPurcasableLeft, sizeof(myNumLimitedPurcasableLeft));
  LoadMembers();
}

SYCO_UnitType::~SYCO_UnitType()
{
  ReleaseSpawnSplines();
  if (myCollisionObject)
    myCollisionObject->Release();
}

// Each entry in the array holds one reference to its path, so the references are given back before
// the array is emptied. Reload comes through here as well as the destructor, which is why the
// array has to be left empty.
void SYCO_UnitType::ReleaseSpawnSplines()
{
  for (ZAVO_SplinePath* locPath : mySpawnSplines)
  {
    if (locPath)
      locPath->Release();
  }
  mySpawnSplines.RemoveAll();
}

// ---- Enumerations ---------------------------------------------------------------

int SYCO_UnitType::GetRoleTypeFromName(const char* aText)
{
  static const char* const locNames[] = {"COMBAT", "FLANKER", "SCOUT", "SUPPORT", "CARRIER", "SPECIAL", "STATIONARY"};
  // For example "SUPPORT" is at position 3 and gives 3. The count passed here is the table's
  // length and must grow with it.
  return locMatch(aText, locNames, 7, ROLE_COMBAT);
}

int SYCO_UnitType::GetTypeFromName(const char* aText)
{
  static const char* const locNames[] = {"AIR", "GROUND", "INFANTRY", "HEAVYARMOR"};
  return locMatch(aText, locNames, 4, TYPE_AIR);
}

int SYCO_UnitType::GetUnitCategoryFromName(const char* aText)
{
  static const char* const locNames[] = {"INFANTRY", "VEHICLES", "TANKS", "COPTERS",
                                         "MISC", "DEEP_WATER", "NONTARGETABLE"};
  return locMatch(aText, locNames, 7, CATEGORY_COPTERS);
}

int SYCO_UnitType::GetCombinedTypeFromName(const char* aText)
{
  static const char* const locNames[] = {"HEAVYARMOR", "MEDIUMARMOR", "ARTILLERY", "HELI",
                                         "ATTACKHELI", "INFANTRY",    "ANTIAIR",   "ENGINEER"};
  return locMatch(aText, locNames, 8, COMBINED_HEAVYARMOR);
}

int SYCO_UnitType::GetPriceTypeFromName(const char* aText)
{
  static const char* const locNames[] = {"REBATE_UNIQUE", "REBATE_REBATED", "REBATE_NORMAL", "REBATE_PREMIUM",
                                         "REBATE_LIMITED"};
  // An unknown or missing price type counts as REBATE_NORMAL, the same answer GetPriceTypeForRole
  // gives for a role without an entry.
  return locMatch(aText, locNames, 5, REBATE_NORMAL);
}

bool SYCO_UnitType::IsValidParasiteType(uint32_t aTypeHash)
{
  // The static table is hashed on the first call only, so later checks compare plain integers.
  static const HashTable ourTable(locParasiteTypes, locNumParasiteTypes);
  return ourTable.Find(aTypeHash) >= 0;
}

// ---- Reading -----------------------------------------------------------------------

bool SYCO_UnitType::Init(const Zek* aNode, int anIndex)
{
  // The array has to be set up before Reload, because ReadSpawnModel adds the spline paths to it.
  mySpawnSplines.Reinit(4, 4, true);
  if (!Reload(aNode, anIndex))
    return false;
  // Order slots and sounds are derived here and not in Reload, so a later Reload on its own leaves
  // both as they were.
  if (!InitOrderSlots(aNode))
    return false;
  mySounds.RemoveAll();
  CollectSounds(aNode, 0);
  return true;
}

// Reads everything that can be refreshed from the node. A failure returns at once and keeps what
// was read up to then, so after false the object is a mix of new and earlier values and should not
// be used as a finished type.
bool SYCO_UnitType::Reload(const Zek* aNode, int anIndex)
{
  KC_ASSERT(aNode);
  if (!aNode)
    return false;
  mySourceNode = aNode;
  // This comes first because the default state further down depends on myType.
  ReadNumbers(aNode);
  if (!ReadRoleData(aNode))
    return false;

  myDisableWhenKilledFlag = aNode->GetMemberValueInt("myDisableWhenKilledFlag", 2) != 0;
  myWeight = aNode->GetMemberValueInt("myWeight", 2);
  const char* locSelectable = aNode->GetMemberValue("myIsSelectableFlag", 2);
  // Only the exact text "TRUE" makes the unit selectable. A missing member makes it unselectable,
  // although the constructor starts with true; the flag members around it are read as integers
  // instead.
  mySelectableFlag = locSelectable && strcmp(locSelectable, "TRUE") == 0;
  myMaterial = locHashOf(aNode, "myMaterial");
  myDeathEffects = aNode->GetMember("myDeathEffects", 2);
  myDropshipOccupation = aNode->GetMemberValueInt("myDropshipOccupation", 2);
  const KC_LocChar* locUIName = aNode->GetMemberValueLocString("myUIName", 2);
  myUIName = locUIName ? locUIName : u"";
  const KC_LocChar* locToolTip = aNode->GetMemberValueLocString("myToolTipInfo", 2);
  myToolTipInfo = locToolTip ? locToolTip : u"";
  myIconWorldPrefab = aNode->GetMemberValue("myIconWorldPrefab", 2);
  myIconMenuPrefab = aNode->GetMemberValue("myIconMenuPrefab", 2);
  myIconToolTipBitmap = aNode->GetMemberValue("myIconToolTipBitmap", 2);
  myDefaultState = aNode->GetMemberValue("myDefaultState", 2);
  // Without a state in the data the default follows the unit's type: infantry gets
  // "InfantryNormal", the rest "UnitNormal".
  if (!myDefaultState || !myDefaultState[0])
    myDefaultState = myType == TYPE_INFANTRY ? "InfantryNormal" : "UnitNormal";

  if (!ReadExperienceLevels(aNode))
    return false;

  myRepNode = aNode->GetMember("myRep", 2);
  myParasites = aNode->GetMember("myParasites", 2);
  if (!myRepNode)
  {
    KC_ERROR("SYCO_UnitType::Reload(): unit type %u has no myRep", myNameHash);
    return false;
  }
  // ReadParasitePass uses myParasites without a null test, so the list has to be checked before
  // that call.
  if (!myParasites || !ValidateParasiteTypes())
  {
    KC_ERROR("SYCO_UnitType::Reload(): unit type %u has no myParasites", myNameHash);
    return false;
  }
  ReadParasitePass();

  const char* locPhysFile = myRepNode->GetMemberValue("myPhysFile", 2);
  // The collision object is made once and kept over later reloads, so a changed myPhysFile has no
  // effect on an object that already has one. A missing or unreadable file leaves it null and does
  // not fail the load.
  if (!myCollisionObject && locPhysFile && locPhysFile[0])
  {
    Zek* locPhysics = Zek::Create(locPhysFile, false);
    if (locPhysics)
    {
      myCollisionObject = ZAVO_CollisionObject_Hierarchy::Create(locPhysics);
      // This is the reference that the destructor releases.
      if (myCollisionObject)
        myCollisionObject->AddRef();
      // The physics tree is needed only while the collision object is being created.
      delete locPhysics;
    }
  }

  myIndex = anIndex;
  return ReadSpawnModel(aNode);
}

void SYCO_UnitType::ReadNumbers(const Zek* aNode)
{
  // The team is read before the health, which depends on it.
  myTeam = ZAVO_Teams::GetFactionId(aNode->GetMemberValue("myTeam", 2));
  myType = GetTypeFromName(aNode->GetMemberValue("myType", 2));
  myRoleType = GetRoleTypeFromName(aNode->GetMemberValue("myRoleType", 2));
  myUnitCategory = GetUnitCategoryFromName(aNode->GetMemberValue("myUnitCategory", 2));
  myCombinedType = GetCombinedTypeFromName(aNode->GetMemberValue("myCombinedType", 2));
  myRadius = aNode->GetMemberValueFloat("myRadius", 2);
  // The square is kept beside the radius and must be updated with it: radius 4 gives 16.
  myRadius2 = myRadius * myRadius;
  mySelectionRadius = aNode->GetMemberValueFloat("mySelectionRadius", 2);
  // A missing, zero or negative selection radius falls back to the unit's own radius.
  if (mySelectionRadius <= 0.0f)
    mySelectionRadius = myRadius;
  // The dotted path reaches into myRep from the root node, because myRepNode is not set until
  // later in Reload.
  myWaterTrailWidth = aNode->GetMemberValueFloat("myRep.myWaterTrailWidth", 2);

  float locMultiplier = myGlobalValues ? myGlobalValues->GetUnitHealthMultiplier() : 1.0f;
  // The USSR modifier comes on top of the global multiplier. With health 100, a global multiplier
  // of 1.5 and a modifier of 0.5 the result is 75; the cast drops any fraction.
  if (myTeam == ZAVO_Teams::GetFactionId("USSR"))
  {
    const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    if (locZavData)
      locMultiplier *= locZavData->GetMemberValueFloat("mySPHealthModifier");
  }
  myHealth = (int)(aNode->GetMemberValueFloat("myHealth", 2) * locMultiplier);

  myMaintenance = aNode->GetMemberValueInt("myMaintenance", 2);
  myPresence = aNode->GetMemberValueInt("myPresence", 2);
  myCost = aNode->GetMemberValueInt("myCost", 2);
  myScore = aNode->GetMemberValueInt("myScore", 2);
  // A unit without a score of its own is worth its cost.
  if (myScore == 0)
    myScore = myCost;
  myUnitFeedbackType = locHashOf(aNode, "myUnitFeedbackType");
}

// Both role lists must be present, even if they are empty; a missing one fails the load. Each list
// is emptied just before it is refilled, so a reload replaces entries, including those changed by
// SetRoleCost.
bool SYCO_UnitType::ReadRoleData(const Zek* aNode)
{
  const Zek* locCosts = aNode->GetMember("myRoleCosts", 2);
  if (!locCosts)
  {
    KC_ERROR("SYCO_UnitType::Reload(): unit type %u has no myRoleCosts", myNameHash);
    return false;
  }
  myRoleCosts.RemoveAll();
  for (int i = 0; i < locCosts->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locCosts->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    RoleCost locCost;
    locCost.myRole = locHashOf(locEntry, "myRole");
    locCost.myPrice = locEntry->GetMemberValueInt("myPrice", 2);
    locCost.myPriceType = GetPriceTypeFromName(locEntry->GetMemberValue("myPriceType", 2));
    myRoleCosts.Add(locCost);
  }
  const Zek* locBlackList = aNode->GetMember("myRoleBlackList", 2);
  if (!locBlackList)
  {
    KC_ERROR("SYCO_UnitType::Reload(): unit type %u has no myRoleBlackList", myNameHash);
    return false;
  }
  myRoleBlackList.RemoveAll();
  for (int i = 0; i < locBlackList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locBlackList->GetMember((unsigned)i);
    const char* locRole = locEntry ? locEntry->GetValue() : nullptr;
    myRoleBlackList.Add(KC_Adler32Hash(locRole ? locRole : ""));
  }
  return true;
}

bool SYCO_UnitType::ReadExperienceLevels(const Zek* aNode)
{
  const Zek* locLevels = aNode->GetMember("myExperienceLevels", 2);
  if (!locLevels)
  {
    KC_ERROR("SYCO_UnitType::Reload(): unit type %u has no myExperienceLevels", myNameHash);
    return false;
  }
  const int locCount = locLevels->GetNumMembers();
  // Levels beyond the array's size are ignored, and the count is cut to match, so the getters
  // never index past the array.
  myNumExperienceLevels = locCount < MAX_EXPERIENCE_LEVELS ? locCount : (int)MAX_EXPERIENCE_LEVELS;
  for (int i = 0; i < myNumExperienceLevels; ++i)
  {
    const Zek* locLevel = locLevels->GetMember((unsigned)i);
    ExperienceLevel& locOut = myExperienceLevels[i];
    // A null entry becomes a neutral level instead of being skipped, which keeps the later levels
    // at their own indices.
    if (!locLevel)
    {
      locOut = ExperienceLevel{0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
      continue;
    }
    locOut.myExperienceLimit = locLevel->GetMemberValueInt("myExperienceLimit", 2);
    locOut.myLeadPercentageMultiplier = locLevel->GetMemberValueFloat("myLeadPercentageMultiplier", 2);
    locOut.myDevianceMultiplier = locLevel->GetMemberValueFloat("myDevianceMultiplier", 2);
    locOut.myMovementPenaltyMultiplier = locLevel->GetMemberValueFloat("myMovementPenaltyMultiplier", 2);
    locOut.myReloadTimeMultiplier = locLevel->GetMemberValueFloat("myReloadTimeMultiplier", 2);
    locOut.myViewRangeMultiplier = locLevel->GetMemberValueFloat("myViewRangeMultiplier", 2);
    locOut.myMaxSpeedMultiplier = locLevel->GetMemberValueFloat("myMaxSpeedMultiplier", 2);
    locOut.myRepairTimeIntervalMultiplier = locLevel->GetMemberValueFloat("myRepairTimeIntervalMultiplier", 2);
  }
  return true;
}

// One walk over the parasites collects damage immunity, armor and path type. The flag and the path
// type are reset first, so a reload drops them when the parasite that set them is gone.
void SYCO_UnitType::ReadParasitePass()
{
  myImmuneVsDamageFlag = false;
  myPathType = PATH_NONE;
  const uint32_t locImmune = KC_Adler32Hash("ImmuneVsDamage");
  const uint32_t locArmor = KC_Adler32Hash("Armor");
  for (int i = 0; i < myParasites->GetNumMembers(); ++i)
  {
    const Zek* locParasite = myParasites->GetMember((unsigned)i);
    if (!locParasite)
      continue;
    const uint32_t locType = locParasite->GetTypeHash();
    if (locType == locImmune)
      myImmuneVsDamageFlag = true;
    else if (locType == locArmor)
    {
      const int locFront = locParasite->GetMemberValueInt("myFrontArmor", 2);
      const int locSide = locParasite->GetMemberValueInt("mySideArmor", 2);
      const int locBack = locParasite->GetMemberValueInt("myBackArmor", 2);
      const int locTopBottom = locParasite->GetMemberValueInt("myTopBottomArmor", 2);
      // Four data values are spread over six faces: front 10, side 6, back 4 and top/bottom 2
      // become {10, 6, 6, 4, 2, 2}. The slopes below use the same order, so one face index fits
      // both arrays.
      const int locArmors[NUM_FACES] = {locFront, locSide, locSide, locBack, locTopBottom, locTopBottom};
      const float locFrontSlope = locParasite->GetMemberValueFloat("myFrontSlope", 2);
      const float locSideSlope = locParasite->GetMemberValueFloat("mySideSlope", 2);
      const float locBackSlope = locParasite->GetMemberValueFloat("myBackSlope", 2);
      const float locTopBottomSlope = locParasite->GetMemberValueFloat("myTopBottomSlope", 2);
      const float locSlopes[NUM_FACES] = {locFrontSlope, locSideSlope,      locSideSlope,
                                          locBackSlope,  locTopBottomSlope, locTopBottomSlope};
      for (int f = 0; f < NUM_FACES; ++f)
      {
        myArmor[f] = locArmors[f];
        mySlope[f] = locSlopes[f];
      }
    }
    // The first mover that yields a path type wins; later ones are passed over. The test stands
    // after the immunity and armor branches so that those are still read once the path type is
    // known.
    if (myPathType != PATH_NONE)
      continue;
    if (locType == KC_Adler32Hash("VehicleMover") || locType == KC_Adler32Hash("TankMover"))
      myPathType = PATH_VEHICLES;
    else if (locType == KC_Adler32Hash("AmphibiousTankMover"))
      myPathType = PATH_AMPHIBIANS;
    else if (locType == KC_Adler32Hash("InfantryMover"))
      myPathType = PATH_INFANTRY;
    else if (locType == KC_Adler32Hash("CopterMover"))
      myPathType = PATH_HELICOPTERS;
    else if (locType == KC_Adler32Hash("SteeringMover"))
      myPathType = PATH_STEERING_VEHICLES;
    else if (locType == KC_Adler32Hash("PythonMover"))
    {
      // This mover names its path type in the data. The position in the table is stored as the
      // enum value, so "HELICOPTERS" gives 3; an unknown text leaves PATH_NONE and lets a later
      // mover decide.
      const char* locText = locParasite->GetMemberValue("myPathType", 2);
      static const char* const locNames[] = {"INFANTRY", "VEHICLES", "AMPHIBIANS", "HELICOPTERS",
                                             "STEERING_VEHICLES"};
      for (int k = 0; locText && k < 5; ++k)
      {
        if (strcmp(locText, locNames[k]) == 0)
          myPathType = k;
      }
    }
  }
}

bool SYCO_UnitType::ReadSpawnModel(const Zek* aNode)
{
  // The old paths, name and sound go first, so a reload without a spawn model leaves none behind.
  ReleaseSpawnSplines();
  mySpawnModelName.MakeEmpty();
  mySpawnSound.Clear();
  const Zek* locSpawn = aNode->GetMember("mySpawnModel", 2);
  if (!locSpawn)
    return true;
  const Zek* locFiles = locSpawn->GetMember("mySplineObjectFiles", 2);
  const char* locModel = locSpawn->GetMemberValue("myModel", 2);
  // An incomplete spawn model counts as having none and is not an error, whereas a listed path
  // that cannot be loaded fails the whole read.
  if (!locFiles || !locModel || !locModel[0])
    return true;
  mySpawnModelName = locModel;
  mySpawnSound.Read(locSpawn->GetMember("mySoundFile", 2));
  for (int i = 0; i < locFiles->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locFiles->GetMember((unsigned)i);
    const char* locFile = locEntry ? locEntry->GetValue() : nullptr;
    ZAVO_SplinePath* locPath = locFile ? ZAVO_SplinePath::GetSplinePath(locFile) : nullptr;
    if (!locPath)
    {
      KC_ERROR("Failed to create spline path '%s' for spawn model for unit type", locFile ? locFile : "");
      return false;
    }
    // GetSplinePath hands over a reference that the array takes on. When Add fails nobody else
    // holds it, so it is released here. Paths added earlier stay in the array until
    // ReleaseSpawnSplines runs.
    if (!mySpawnSplines.Add(locPath))
    {
      locPath->Release();
      return false;
    }
  }
  return true;
}

// Only a missing list makes this false. An unknown type is reported but tolerated, so one bad
// parasite does not stop the unit from loading.
bool SYCO_UnitType::ValidateParasiteTypes() const
{
  if (!myParasites)
    return false;
  for (int i = 0; i < myParasites->GetNumMembers(); ++i)
  {
    const Zek* locParasite = myParasites->GetMember((unsigned)i);
    if (locParasite && !IsValidParasiteType(locParasite->GetTypeHash()))
      KC_ERROR("SYCO_UnitType::ValidateParasiteTypes(): invalid parasite type encountered %d",
               (int)locParasite->GetTypeHash());
  }
  return true;
}

namespace
{
  // The order slots as they are filled: the next slot, whether order 0 is
  // in, and whether there were more orders than slots.
  struct OrderSlotWriter
  {
    int* mySlots;
    int myCount;
    int myNext = 0;
    bool myHasZero = false;
    bool myOverflow = false;

    void Put(int anId)
    {
      // Filling the last slot is fine; the overflow is flagged only when one more order is put
      // after it, and that order is dropped.
      if (myNext >= myCount)
      {
        myOverflow = true;
        return;
      }
      if (anId == 0)
        myHasZero = true;
      mySlots[myNext++] = anId;
    }
    // An empty slot is kept empty.
    void Skip()
    {
      if (myNext >= myCount)
        myOverflow = true;
      else
        ++myNext;
    }
  };

  // The shooter's orders when its primary (or else secondary) shooter can
  // attack the ground; true when they were put.
  bool locPutShooterOrders(OrderSlotWriter& aWriter, const Zek& aParasite)
  {
    // The secondary shooter is looked at only when no entry of the primary one can attack the
    // ground.
    const Zek* locPrimary = aParasite.GetMember("myPrimaryShooter", 2);
    bool locCanAttackGround = locAnyCanAttackGround(locPrimary);
    if (!locCanAttackGround)
      locCanAttackGround = locAnyCanAttackGround(aParasite.GetMember("mySecondaryShooter", 2));
    if (!locCanAttackGround)
      return false;
    aWriter.Put(1);
    // A mover may have put order 0 already, and it must not take a second slot. A shooter listed
    // before its mover gives 1, 0 here, and the mover then skips its own 0.
    if (!aWriter.myHasZero)
      aWriter.Put(0);
    return true;
  }

  // The orders of the parasites that are neither movers nor shooters.
  void locPutOtherOrders(OrderSlotWriter& aWriter, uint32_t aType)
  {
    if (aType == KC_Adler32Hash("CPC_Containable"))
    {
      aWriter.Put(9);
      aWriter.Put(10);
    }
    else if (aType == KC_Adler32Hash("Container") || aType == KC_Adler32Hash("ControlPointContainer"))
      aWriter.Put(5);
    else if (aType == KC_Adler32Hash("Blower"))
      aWriter.Put(11);
    else if (aType == KC_Adler32Hash("Repairer"))
      aWriter.Put(6);
    else if (aType == KC_Adler32Hash("BridgeLayer"))
      aWriter.Put(12);
    else if (aType == KC_Adler32Hash("EMPTY_ORDER_SLOT"))
      aWriter.Skip();
  }
}

// Derives the order slots from the parasites in their listed order, so the order of the data
// decides the order of the slots. Having more orders than slots makes the unit type fail to load
// through Init.
bool SYCO_UnitType::InitOrderSlots(const Zek* aNode)
{
  // The slots are emptied first because the writer fills from the front and leaves the remaining
  // ones untouched.
  for (int i = 0; i < NUM_ORDER_SLOTS; ++i)
    myOrderSlots[i] = EMPTY_ORDER_SLOT;
  const Zek* locParasites = aNode ? aNode->GetMember("myParasites", 2) : nullptr;
  if (!locParasites)
    return false;
  OrderSlotWriter locWriter{myOrderSlots, NUM_ORDER_SLOTS};
  bool locShooterHandled = false;
  const uint32_t locInfantryMover = KC_Adler32Hash("InfantryMover");
  for (int i = 0; i < locParasites->GetNumMembers() && !locWriter.myOverflow; ++i)
  {
    const Zek* locParasite = locParasites->GetMember((unsigned)i);
    if (!locParasite)
      continue;
    const uint32_t locType = locParasite->GetTypeHash();
    // The counts 10 and 5 in these two tests are the lengths of the tables and must follow them
    // when a name is added.
    if (locIsOneOf(locType, locOrderMovers, 10))
    {
      if (!locWriter.myHasZero)
        locWriter.Put(0);
      // A TankMover at the head of the list thus gives 0, 3, 8, 7, 2, 4, while an InfantryMover
      // gives 0, 3, 8, 7, 2 without the 4.
      for (int locId : {3, 8, 7, 2})
        locWriter.Put(locId);
      if (locType != locInfantryMover)
        locWriter.Put(4);
    }
    else if (locIsOneOf(locType, locOrderShooters, 5))
    {
      // Attack orders are put once per unit. A shooter that cannot attack the ground does not use
      // up that chance, so a later one may still supply them.
      if (!locShooterHandled && locPutShooterOrders(locWriter, *locParasite))
        locShooterHandled = true;
    }
    else
      locPutOtherOrders(locWriter, locType);
  }
  if (locWriter.myOverflow)
  {
    KC_ERROR("SYCO_UnitType::InitOrderSlots(): unit had too many orders for the gui (more than %d)",
             (int)NUM_ORDER_SLOTS);
    return false;
  }
  return true;
}

void SYCO_UnitType::AddSound(const Zek* aNode, const char* aMember)
{
  // Missing and empty names are left out. Duplicates are not filtered, so a sound used twice
  // appears twice in the list.
  const char* locText = aNode->GetMemberValue(aMember, 2);
  if (locText && locText[0])
    mySounds.Add(KC_Adler32Hash(locText));
}

// Walks the tree below the node depth first and picks the sound names of the member types it
// knows. The type of the starting node itself is not tested, only those of its members.
void SYCO_UnitType::CollectSounds(const Zek* aNode, int aDepth)
{
  // References are not followed, so the walk stays within the unit's own data, and the depth limit
  // bounds the recursion.
  if (!aNode || aDepth > Zek::ZEK_MAX_DEPTH || aNode->IsReference())
    return;
  static const uint32_t locSoundSource = KC_Adler32Hash("SoundSource");
  static const uint32_t locEngine = KC_Adler32Hash("EngineSoundSource");
  static const uint32_t locAimer = KC_Adler32Hash("AimerSoundSource");
  static const char* const locShooters[] = {"StraightShooter", "BallisticShooter", "HomingShooter", "PythonShooter"};
  const int locCount = aNode->GetNumMembers(false);
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = aNode->GetMember((unsigned)i);
    if (!locMember || locMember->IsReference())
      continue;
    const uint32_t locType = locMember->GetTypeHash();
    if (locType == locSoundSource)
      AddSound(locMember, "mySound");
    else if (locType == locEngine || locType == locAimer)
    {
      AddSound(locMember, "myStartMovingSound");
      AddSound(locMember, "myStopMovingSound");
    }
    else if (locIsOneOf(locType, locShooters, 4))
    {
      // The three members are myFireSound1 to myFireSound3, and a shooter may leave out any of
      // them.
      for (int k = 1; k <= 3; ++k)
      {
        char locName[32];
        KC_SFormat(locName, sizeof(locName), "myFireSound%d", k);
        AddSound(locMember, locName);
      }
    }
    // Each member is descended into even after it gave a sound, since further sound sources can be
    // nested inside it.
    CollectSounds(locMember, aDepth + 1);
  }
}

// ---- Queries ---------------------------------------------------------------------------

bool SYCO_UnitType::IsNamed(const char* aName) const
{
  return myNameHash == KC_Adler32Hash(aName ? aName : "");
}

// Gives the first parasite of that type. The node belongs to the data tree, so the caller must not
// delete it.
const Zek* SYCO_UnitType::GetParasite(const char* aTypeName) const
{
  if (!myParasites || !aTypeName)
    return nullptr;
  const uint32_t locHash = KC_Adler32Hash(aTypeName);
  for (int i = 0; i < myParasites->GetNumMembers(); ++i)
  {
    const Zek* locParasite = myParasites->GetMember((unsigned)i);
    if (locParasite && locParasite->GetTypeHash() == locHash)
      return locParasite;
  }
  return nullptr;
}

int SYCO_UnitType::GetOrderSlot(int anIndex) const
{
  // Only the low byte of the index counts, and being unsigned it needs no test for negative
  // values.
  const unsigned locIndex = (unsigned char)anIndex;
  return locIndex < NUM_ORDER_SLOTS ? myOrderSlots[locIndex] : (int)EMPTY_ORDER_SLOT;
}

int SYCO_UnitType::GetOrderSlotValue(int anIndex) const
{
  const unsigned locIndex = (unsigned char)anIndex;
  return locIndex < NUM_ORDER_SLOTS ? myOrderSlotValues[locIndex] : 0;
}

int SYCO_UnitType::GetExperienceLimit(int aLevel) const
{
  // A level outside the ones read gives 0 here, while the multiplier getters below give 1.
  return aLevel >= 0 && aLevel < myNumExperienceLevels ? myExperienceLevels[aLevel].myExperienceLimit : 0;
}

// Generates one getter per multiplier, so the range test is written once. The neutral 1.0 for an
// unknown level lets callers multiply without checking the level first.
#define SYCO_LEVEL_MULTIPLIER(aName, aField)                                                 \
  float SYCO_UnitType::aName(int aLevel) const                                               \
  {                                                                                          \
    return aLevel >= 0 && aLevel < myNumExperienceLevels ? myExperienceLevels[aLevel].aField : 1.0f; \
  }
SYCO_LEVEL_MULTIPLIER(GetLeadPercentageMultiplier, myLeadPercentageMultiplier)
SYCO_LEVEL_MULTIPLIER(GetDevianceMultiplier, myDevianceMultiplier)
SYCO_LEVEL_MULTIPLIER(GetMovementPenaltyMultiplier, myMovementPenaltyMultiplier)
SYCO_LEVEL_MULTIPLIER(GetReloadTimeMultiplier, myReloadTimeMultiplier)
SYCO_LEVEL_MULTIPLIER(GetViewRangeMultiplier, myViewRangeMultiplier)
SYCO_LEVEL_MULTIPLIER(GetMaxSpeedMultiplier, myMaxSpeedMultiplier)
SYCO_LEVEL_MULTIPLIER(GetRepairTimeIntervalMultiplier, myRepairTimeIntervalMultiplier)
#undef SYCO_LEVEL_MULTIPLIER

int SYCO_UnitType::GetCostForRole(uint32_t aRole) const
{
  // The unit's general cost stands unless the role has an entry of its own. The price alone does
  // not tell whether the role may buy the unit; IsAllowedForRole answers that.
  int locCost = myCost;
  for (const RoleCost& locEntry : myRoleCosts)
  {
    if (locEntry.myRole == aRole)
      locCost = locEntry.myPrice;
  }
  return locCost;
}

int SYCO_UnitType::GetPriceTypeForRole(uint32_t aRole) const
{
  for (const RoleCost& locEntry : myRoleCosts)
  {
    if (locEntry.myRole == aRole)
      return locEntry.myPriceType;
  }
  return REBATE_NORMAL;
}

bool SYCO_UnitType::IsAllowedForRole(uint32_t aRole) const
{
  return myRoleBlackList.Find(aRole) < 0;
}

// Changes the blacklist and the cost entry together. A negative price bans the role and is stored
// as 0; a price of 0 or more lifts a ban. So -1 followed by 250 ends with the role allowed at 250.
void SYCO_UnitType::SetRoleCost(uint32_t aRole, int aPrice, int aPriceType)
{
  if (aPrice < 0)
  {
    // The test keeps a repeated ban from adding the role twice.
    if (myRoleBlackList.Find(aRole) < 0)
      myRoleBlackList.Add(aRole);
    aPrice = 0;
  }
  else
  {
    // Duplicates can come from the data, so the loop removes all of them. Going backwards keeps
    // the indices still to be visited valid after a removal.
    for (int i = myRoleBlackList.Count() - 1; i >= 0; --i)
    {
      if (myRoleBlackList[i] == aRole)
        myRoleBlackList.RemoveAtIndex(i);
    }
  }
  for (RoleCost& locEntry : myRoleCosts)
  {
    if (locEntry.myRole == aRole)
    {
      locEntry.myPrice = aPrice;
      locEntry.myPriceType = aPriceType;
      return;
    }
  }
  // The loop above found no entry for this role, so it gets a new one.
  myRoleCosts.Add(RoleCost{aRole, aPrice, aPriceType});
}

bool SYCO_UnitType::SetSinglePlayerRoleCost(int aPrice, int aPriceType)
{
  SetRoleCost(KC_Adler32Hash("SINGLEPLAYER_ROLE"), aPrice, aPriceType);
  return true;
}

bool SYCO_UnitType::SetFpmRoleCost(int aPrice, int aPriceType)
{
  SetRoleCost(KC_Adler32Hash("FPM_ROLE"), aPrice, aPriceType);
  return true;
}

// Takes as many as are left and returns the number really taken: with 5 left, taking 3 returns 3
// and leaves 2; taking 3 again returns 2 and leaves 0.
int SYCO_UnitType::TakeLimitedPurchases(int aCount)
{
  const int locOld = myNumLimitedPurcasableLeft;
  const int locNew = locOld - aCount;
  myNumLimitedPurcasableLeft = locNew > 0 ? locNew : 0;
  return locOld - myNumLimitedPurcasableLeft;
}

void SYCO_UnitType::AddLimitedPurchases(int aCount)
{
  const int locNew = myNumLimitedPurcasableLeft + aCount;
  // A negative count is accepted and lowers the number, but never below 0.
  myNumLimitedPurcasableLeft = locNew > 0 ? locNew : 0;
}
