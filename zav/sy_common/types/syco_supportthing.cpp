/*
 * Turns one Zek entry into a support weapon description and answers questions about its price, its
 * roles and its spline. Create makes the object and runs Init, which checks the projectile and
 * category, reads the plain values, loads the spline, then reads the role lists and the optional
 * sub-records. A failure in a required part makes Create return null, while most absent values
 * fall back to defaults. Roles are held as Adler-32 hashes of their names, and the queries compare
 * against those. Several fields point straight into the Zek tree, so the tree must outlive their
 * use.
 */
#include "syco_supportthing.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_unittype.h"
#include "syco_zekreaders.h"
#include "zavo_splinepath.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // Optional values: missing members read silently as their defaults.
  float Float(const Zek* aNode, const char* aName, float aDefault = 0.0f)
  {
    // A null node counts as a missing member, so callers can pass on the result of a failed lookup
    // and still get the default.
    const Zek* locMember = aNode ? aNode->GetMember(aName, 2) : nullptr;
    return locMember ? locMember->GetValueFloat() : aDefault;
  }
  int Int(const Zek* aNode, const char* aName, int aDefault = 0)
  {
    const Zek* locMember = aNode ? aNode->GetMember(aName, 2) : nullptr;
    return locMember ? locMember->GetValueInt() : aDefault;
  }
  bool Flag(const Zek* aNode, const char* aName)
  {
    // An absent flag reads as false, and a nonzero number of either sign as true.
    return Int(aNode, aName) != 0;
  }
  const char* Text(const Zek* aNode, const char* aName)
  {
    return aNode ? aNode->GetMemberValue(aName, 2) : nullptr;
  }
  const KC_LocChar* LocText(const Zek* aNode, const char* aName)
  {
    return aNode ? aNode->GetMemberValueLocString(aName, 2) : nullptr;
  }
  uint32_t Color(const Zek* aNode, const char* aName, uint32_t aDefault)
  {
    const Zek* locMember = aNode ? aNode->GetMember(aName, 2) : nullptr;
    return locMember ? SYCO_ReadColorARGB(locMember) : aDefault;
  }
  const char* locSafe(const char* aText)
  {
    return aText ? aText : "";
  }
  // Returns the index of the exact, case-sensitive match in someNames, or -1. Callers store the
  // index itself as the type, so the order of their tables is part of the data's meaning.
  int Enumerator(const char* aText, const char* const* someNames, int aCount)
  {
    char locBuffer[64];
    locBuffer[0] = 0;
    if (aText)
    {
      // Copies at most 63 characters. strncpy writes no terminator when the text fills that space,
      // which is why the last byte is set by hand. Null text leaves the buffer empty and matches
      // none of the names in the tables used here.
      strncpy(locBuffer, aText, sizeof(locBuffer) - 1);
      locBuffer[sizeof(locBuffer) - 1] = 0;
    }
    for (int i = 0; i < aCount; ++i)
      if (strcmp(locBuffer, someNames[i]) == 0)
        return i;
    return -1;
  }
}

// Hands the caller a fully read object or null, never a half-read one. The caller owns the result
// and must delete it.
SYCO_SupportThing* SYCO_SupportThing::Create(const Zek* anEntry)
{
  if (!anEntry)
    return nullptr;
  // The nothrow form gives null when memory runs out, which the next test relies on. The id is the
  // hash of the entry's own name and is what IsNamed compares with.
  SYCO_SupportThing* locThing = new (std::nothrow) SYCO_SupportThing(anEntry->GetNameHash());
  if (!locThing)
    return nullptr;
  if (!locThing->Init(anEntry))
  {
    // The destructor also releases a spline path that Init had loaded before a later step failed.
    delete locThing;
    return nullptr;
  }
  return locThing;
}

// These defaults stay in force for the optional sub-records an entry leaves out, such as the
// marker, the line of sight, the mute and the minimap icon, because Init skips the reader for an
// absent one.
SYCO_SupportThing::SYCO_SupportThing(uint32_t anId)
  : myId(anId),
    myProjectileType(PROJECTILE_STRAIGHT),
    myProjectile(nullptr),
    myHitEffect(nullptr),
    myCanTargetAirUnits(false),
    myCanTargetGroundUnits(false),
    myCanTargetInfantry(false),
    myHelpBox(nullptr),
    myCategory(CATEGORY_1),
    myCosts{0.0f, 0.0f, 0.0f},
    myRechargeTime(0.0f),
    myRechargeOnRoleChangeFlag(false),
    myTimeBeforeActivation(0.0f),
    myTimeVisibleForOpponents(0.0f),
    myInitialTimeDelay(0.0f),
    myMarkerTimeDelay(0.0f),
    myDeviationRadius(0),
    myRateOfFire(0.0f),
    myNumberOfProjectiles(0),
    mySupportAnimationTimeToLive(0.0f),
    myMarkerTimeToLive(0.0f),
    myParasites(nullptr),
    mySpeed(0.0f),
    myStartHeight(0.0f),
    myTeam(0),
    myGuiIconPrefab(nullptr),
    mySplinePath(nullptr),
    myTargetAreaLength(0.0f),
    myTargetAreaWidth(0.0f),
    myRectangularAreaFlag(false),
    myMarkerSoundFile(nullptr),
    mySpawnedSoundFile(nullptr),
    myIgnoreForestDamageReductionFlag(false),
    myMuteSound{0, 0.0f, 0.0f, 0.0f, 0.0f},
    myNumScoreToTriggerTaunt(0.0f),
    myRoleCosts(5, 1, true),
    myRoleBlackList(5, 1, true),
    myHasMarker(false),
    myLineOfSight{LOS_NONE, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    myChildSupportWeapons(nullptr),
    myIsBridgeRepairerFlag(false),
    myHasMiniMapIcon(false)
{
  myAnimationSound.Clear();
  myFiringSound.Clear();
  for (const Zek*& locFeedback : myFeedbacks)
    locFeedback = nullptr;
  // The marker defaults here are repeated as fallbacks in ReadMarker. Change both together, or an
  // entry with an empty marker will differ from one with no marker.
  myMarker.myGroundMarkerScale = 1.0f;
  myMarker.myGroundMarkerColor = 0xFFFFFFFFu;
  myMarker.mySnapToBuildings = myMarker.mySnapToUnits = myMarker.mySnapToBridges = false;
  myMarker.myAirMarkerSize = 1.0f;
  myMarker.myAirMarkerHeightOffset = 0.0f;
  myMarker.myAirMarkerDiscreteColor = 0xB0FFFFFFu;
  myMarker.myAirMarkerHighlightColor = 0xFFFFFFFFu;
  myMarker.myVisualCounterDiscreteAlpha = 0.7f;
  myMarker.myVisualCounterColor = 0xFFFFFFFFu;
  myMarker.myVisibleDistance = 0.0f;
  myMarker.myHasAirTargetMarker = false;
  myMarker.myAirTargetMarker.myMarkerScale = 1.0f;
  myMarker.myAirTargetMarker.myWarningRadius = 0.0f;
  myMarker.myAirTargetMarker.myWarningColor = 0xFFFFFFFFu;
  myMarker.myAirTargetMarker.myLethalColor = 0xFFFFFFFFu;
  myMiniMapIcon.myWidth = myMiniMapIcon.myLength = myMiniMapIcon.myBlinksPerSecond = myMiniMapIcon.myBlinkTime = 0.0f;
  myMiniMapIcon.myShouldBeRotatedFlag = false;
  myMiniMapIcon.myHasIconFlag = false;
}

SYCO_SupportThing::~SYCO_SupportThing()
{
  // The path came from GetSplinePath and is given back with Release, not deleted. It is null when
  // no spline was named or the load failed.
  if (mySplinePath)
    mySplinePath->Release();
  mySplinePath = nullptr;
}

// The costs per level, the timings, the firing and the target area.
void SYCO_SupportThing::ReadCostsAndFiring(const Zek* anEntry)
{
  for (int i = 0; i < NUM_LEVELS; ++i)
  {
    char locName[16];
    // Member names count from 1 and the array from 0, so i = 0 reads "myCost1" and i = 2 reads
    // "myCost3".
    KC_SFormat(locName, sizeof(locName), "myCost%d", i + 1);
    myCosts[i] = (float)Int(anEntry, locName);
  }
  myRechargeTime = Float(anEntry, "myRechargeTime");
  // The file states the opposite of the field: an absent member or 0 gives true, and a nonzero
  // value gives false.
  myRechargeOnRoleChangeFlag = Int(anEntry, "myDoNotRechargeOnRoleChangeFlag") == 0;
  myTimeBeforeActivation = Float(anEntry, "myTimeBeforeActivation");
  myTimeVisibleForOpponents = Float(anEntry, "myTimeVisibleForOpponents");
  myInitialTimeDelay = Float(anEntry, "myInitialTimeDelay");
  myMarkerTimeDelay = Float(anEntry, "myMarkerTimeDelay");
  myDeviationRadius = Int(anEntry, "myDeviationRadius");
  myRateOfFire = Float(anEntry, "myRateOfFire");
  myNumberOfProjectiles = Int(anEntry, "myNumberOfProjectiles");
  mySupportAnimation = Text(anEntry, "mySupportAnimation");
  mySupportAnimationTimeToLive = Float(anEntry, "mySupportAnimationTimeToLive");
  myMarkerModel = Text(anEntry, "myMarkerModel");
  myMarkerTimeToLive = Float(anEntry, "myMarkerTimeToLive");
  // Keeps a pointer to the node itself, to be read later by its users. It stays null when the
  // member is absent, and the destructor does not free it.
  myParasites = anEntry->GetMember("myParasites", 2);
  mySpeed = Float(anEntry, "mySpeed");
  myStartHeight = Float(anEntry, "myStartHeight");
  myTeam = ZAVO_Teams::GetFactionId(Text(anEntry, "myTeam"));
  myGuiIconPrefab = Text(anEntry, "myGuiIconPrefab");
  mySplineObjectFile = Text(anEntry, "mySplineObjectFile");
  myTargetAreaLength = Float(anEntry, "myTargetAreaLength");
  myTargetAreaWidth = Float(anEntry, "myTargetAreaWidth");
  // Sides that differ by no more than 0.1 count as equal. A 30 by 30 area gives false, 30 by 20
  // gives true, and an entry that names neither side gives false.
  myRectangularAreaFlag = fabsf(myTargetAreaLength - myTargetAreaWidth) > 0.1f;
}

// The sounds, the mute and the taunts.
void SYCO_SupportThing::ReadSoundsAndTaunts(const Zek* anEntry)
{
  myMarkerSoundFile = Text(anEntry, "myMarkerSoundFile");
  mySpawnedSoundFile = Text(anEntry, "mySpawnedSoundFile");
  myAnimationSound.Read(anEntry->GetMember("myAnimationSoundSource", 2));
  myFiringSound.Read(anEntry->GetMember("myFiringSound", 2));
  myIgnoreForestDamageReductionFlag = Flag(anEntry, "myIgnoreForestDamageReductionFlag");
  // Without this member the mute values keep the zeros from the constructor.
  if (const Zek* locMute = anEntry->GetMember("myMuteSound", 2))
  {
    myMuteSound.myMutePercent = Int(locMute, "myMutePercent");
    myMuteSound.myInitialDelay = Float(locMute, "myInitialDelay");
    myMuteSound.myFadeOutTime = Float(locMute, "myFadeOutTime");
    myMuteSound.myMutedTime = Float(locMute, "myMutedTime");
    myMuteSound.myFadeInTime = Float(locMute, "myFadeInTime");
  }
  myNumScoreToTriggerTaunt = Float(anEntry, "myNumScoreToTriggerTaunt");
  myTauntTextYouHitPlayer = LocText(anEntry, "myTauntTextYouHitPlayer");
  myTauntText = LocText(anEntry, "myTauntText");
  myTauntTextPlayerHitPlayer = LocText(anEntry, "myTauntTextPlayerHitPlayer");
}

// The marker, line of sight, feedbacks, child weapons and minimap icon;
// false when the marker or the line of sight does not read.
bool SYCO_SupportThing::ReadSubRecords(const Zek* anEntry)
{
  if (const Zek* locMarker = anEntry->GetMember("myMarker", 2))
    if (!ReadMarker(locMarker))
      return false;
  // An absent line of sight is fine and leaves LOS_NONE, but one with an unknown type fails the
  // whole support weapon.
  if (const Zek* locLineOfSight = anEntry->GetMember("myLineOfSight", 2))
    if (!ReadLineOfSight(locLineOfSight))
      return false;
  if (const Zek* locFeedback = anEntry->GetMember("myFeedback", 2))
  {
    // The position in this list is the index into myFeedbacks, so index 3 is
    // "myEnemyKilledFeedback". A feedback that is missing from the node becomes null.
    static const char* const locNames[NUM_FEEDBACKS] = {
      "myDeployedFeedback",      "myFriendlyDeployedFeedback", "myEnemyDeployedFeedback", "myEnemyKilledFeedback",
      "myFriendlyKilledFeedback", "myNothingHitFeedback",       "myGenericHitFeedback"};
    for (int i = 0; i < NUM_FEEDBACKS; ++i)
      myFeedbacks[i] = locFeedback->GetMember(locNames[i], 2);
  }
  myChildSupportWeapons = anEntry->GetMember("myChildSupportWeapons", 2);
  myIsBridgeRepairerFlag = Flag(anEntry, "myIsBridgeRepairerFlag");
  if (const Zek* locIcon = anEntry->GetMember("myMiniMapIcon", 2))
    ReadMiniMapIcon(locIcon);
  return true;
}

// Run this once per object: the role lists are appended to, not replaced, and a newly loaded
// spline overwrites the pointer without releasing an earlier one. On false the object may be
// partly filled, and Create discards it.
bool SYCO_SupportThing::Init(const Zek* anEntry)
{
  if (!anEntry)
    return false;
  // The index is stored in myProjectileType, so "HOMING" is kept as 2. This order has to agree
  // with the PROJECTILE_ constants.
  static const char* const locProjectiles[] = {"BALLISTIC", "STRAIGHT", "HOMING"};
  const int locProjectile = Enumerator(Text(anEntry, "myProjectileType"), locProjectiles, 3);
  if (locProjectile < 0)
  {
    KC_ERROR("SYCO_SupportThing::Init(): unknown projectile type '%s'", locSafe(Text(anEntry, "myProjectileType")));
    return false;
  }
  myProjectileType = locProjectile;
  // Unlike the optional members, the projectile is required, and its absence ends Init. The hit
  // effect below is read from this node and not from the entry.
  myProjectile = anEntry->GetMember("myProjectile");
  if (!myProjectile)
    return false;
  myHitEffect = Text(myProjectile, "myHitEffect");
  myCanTargetAirUnits = Flag(anEntry, "myCanTargetAirUnits");
  myCanTargetGroundUnits = Flag(anEntry, "myCanTargetGroundUnits");
  myCanTargetInfantry = Flag(anEntry, "myCanTargetInfantry");
  myGuiName = LocText(anEntry, "myGuiName");
  myGuiDescription = LocText(anEntry, "myGuiDescription");
  myHelpBox = anEntry->GetMember("myHelpBox", 2);

  static const char* const locCategories[] = {"CATEGORY_1", "CATEGORY_2", "CATEGORY_3"};
  const int locCategory = Enumerator(Text(anEntry, "myCategory"), locCategories, 3);
  if (locCategory < 0)
  {
    KC_ERROR("SYCO_SupportThing::Init(): unknown category '%s'", locSafe(Text(anEntry, "myCategory")));
    return false;
  }
  myCategory = locCategory;

  ReadCostsAndFiring(anEntry);
  ReadSoundsAndTaunts(anEntry);

  // Has to follow ReadCostsAndFiring, which fills mySplineObjectFile. A spline that fails to load
  // is logged and Init carries on, leaving mySplinePath null.
  if (!mySplineObjectFile.IsEmpty())
  {
    mySplinePath = ZAVO_SplinePath::GetSplinePath(mySplineObjectFile);
    if (!mySplinePath)
      KC_ERROR("ARTTEAM: Failed to load spline %s", mySplineObjectFile.GetString());
  }

  if (!ReadRoleCosts(anEntry))
    return false;

  return ReadSubRecords(anEntry);
}

// The per-role prices ("myRoleCosts") and the roles that may not call the
// support ("myRoleBlackList"); both lists must be present.
bool SYCO_SupportThing::ReadRoleCosts(const Zek* anEntry)
{
  const Zek* locRoleCosts = anEntry->GetMember("myRoleCosts");
  if (!locRoleCosts)
    return false;
  for (int i = 0; i < locRoleCosts->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locRoleCosts->GetMember((unsigned)i);
    RoleCost locCost;
    const char* locRole = Text(locEntry, "myRole");
    // Only the hash of the role name is kept, so callers must pass roles hashed the same way. An
    // entry without a role gets the hash of the empty string.
    locCost.myRole = KC_Adler32Hash(locRole ? locRole : "");
    for (int k = 0; k < NUM_LEVELS; ++k)
    {
      char locName[16];
      KC_SFormat(locName, sizeof(locName), "myCost%d", k + 1);
      locCost.myCosts[k] = Int(locEntry, locName);
    }
    locCost.myCostType = SYCO_UnitType::GetPriceTypeFromName(Text(locEntry, "myCostType"));
    // Entries keep their file order and repeated roles are not filtered out. The lookups stop at
    // the first match, so an earlier entry for a role hides a later one.
    if (!myRoleCosts.Add(locCost))
      return false;
  }
  // An empty list is accepted and bars no role, but a missing one fails Init.
  const Zek* locBlackList = anEntry->GetMember("myRoleBlackList");
  if (!locBlackList)
    return false;
  for (int i = 0; i < locBlackList->GetNumMembers(); ++i)
  {
    const char* locRole = locBlackList->GetMember((unsigned)i)->GetValue();
    if (!myRoleBlackList.Add(KC_Adler32Hash(locRole ? locRole : "")))
      return false;
  }
  return true;
}

void SYCO_SupportThing::ReadMiniMapIcon(const Zek* anIcon)
{
  myHasMiniMapIcon = true;
  myMiniMapIcon.myIcon = Text(anIcon, "myIcon");
  myMiniMapIcon.myWidth = Float(anIcon, "myWidth");
  myMiniMapIcon.myLength = Float(anIcon, "myLength");
  myMiniMapIcon.myBlinksPerSecond = Float(anIcon, "myBlinksPerSecond");
  myMiniMapIcon.myBlinkTime = Float(anIcon, "myBlinkTime");
  myMiniMapIcon.myShouldBeRotatedFlag = Flag(anIcon, "myShouldBeRotatedFlag");
  // The two flags differ: myHasMiniMapIcon says the entry has an icon record, while this one says
  // the record names an icon. A record with just sizes sets the first and not the second.
  myMiniMapIcon.myHasIconFlag = !myMiniMapIcon.myIcon.IsEmpty();
}

bool SYCO_SupportThing::ReadMarker(const Zek* aNode)
{
  myHasMarker = true;
  Marker& m = myMarker;
  m.myGroundMarker = Text(aNode, "myGroundMarker");
  m.myGroundPreviewMarker = Text(aNode, "myGroundPreviewMarker");
  // Without a preview marker of its own, the preview shows the ground marker, so this must come
  // after both have been read.
  if (m.myGroundPreviewMarker.IsEmpty())
    m.myGroundPreviewMarker = m.myGroundMarker;
  m.myGroundMarkerScale = Float(aNode, "myGroundMarkerScale", 1.0f);
  m.myGroundMarkerColor = Color(aNode, "myGroundMarkerColor", 0xFFFFFFFFu);
  m.mySnapToBuildings = Flag(aNode, "mySnapToBuildings");
  m.mySnapToUnits = Flag(aNode, "mySnapToUnits");
  m.mySnapToBridges = Flag(aNode, "mySnapToBridges");
  m.myAirMarker = Text(aNode, "myAirMarker");
  m.myAirMarkerSize = Float(aNode, "myAirMarkerSize", 1.0f);
  m.myAirMarkerHeightOffset = Float(aNode, "myAirMarkerHeightOffset", 0.0f);
  m.myAirMarkerDiscreteColor = Color(aNode, "myAirMarkerDiscreteColor", 0xB0FFFFFFu);
  m.myAirMarkerHighlightColor = Color(aNode, "myAirMarkerHighlightColor", 0xFFFFFFFFu);
  m.myVisualCounterDiscreteAlpha = Float(aNode, "myVisualCounterDiscreteAlpha", 0.7f);
  m.myVisualCounterColor = Color(aNode, "myVisualCounterColor", 0xFFFFFFFFu);
  m.myVisibleDistance = Float(aNode, "myVisibleDistance", 0.0f);
  if (const Zek* locAir = aNode->GetMember("myAirTargetMarker", 2))
  {
    // Set just when the nested record exists. Otherwise the air target values remain as the
    // constructor left them.
    m.myHasAirTargetMarker = true;
    m.myAirTargetMarker.myMarker = Text(locAir, "myMarker");
    m.myAirTargetMarker.myMarkerScale = Float(locAir, "myMarkerScale", 1.0f);
    m.myAirTargetMarker.myWarningRadius = Float(locAir, "myWarningRadius", 0.0f);
    m.myAirTargetMarker.myWarningColor = Color(locAir, "myWarningColor", 0xFFFFFFFFu);
    m.myAirTargetMarker.myLethalColor = Color(locAir, "myLethalColor", 0xFFFFFFFFu);
  }
  return true;
}

bool SYCO_SupportThing::ReadLineOfSight(const Zek* aNode)
{
  static const char* const locTypes[] = {"NONE", "CIRCLE", "RECTANGLE"};
  const char* locText = Text(aNode, "myType");
  // A missing type means no line of sight, whereas a type that is present but unknown is an error.
  // That is why null is sorted out before Enumerator, which would return -1 for both.
  const int locType = locText ? Enumerator(locText, locTypes, 3) : (int)LOS_NONE;
  if (locType < 0)
  {
    KC_ERROR("SYCO_SupportThing::Init(): unknown line-of-sight type '%s'", locText);
    return false;
  }
  myLineOfSight.myType = locType;
  // The sizes for both shapes are read whatever the type is, so check myType before using them.
  myLineOfSight.myCircleRadius = Float(aNode, "myCircleRadius");
  myLineOfSight.myRectWidth = Float(aNode, "myRectWidth");
  myLineOfSight.myRectHeight = Float(aNode, "myRectHeight");
  myLineOfSight.myInitialDelay = Float(aNode, "myInitialDelay");
  myLineOfSight.myTimeToDie = Float(aNode, "myTimeToDie");
  return true;
}

bool SYCO_SupportThing::IsNamed(const char* aName) const
{
  // Compares hashes, not text, which works as long as the entry's name hash is the Adler-32 of its
  // name. A null name matches nothing.
  return aName && KC_Adler32Hash(aName) == myId;
}

float SYCO_SupportThing::GetCostForRole(uint32_t aRole, int aLevel) const
{
  // Levels outside 0 to 2 are clamped to the nearest end: -1 uses the first cost and 5 uses the
  // third.
  const int locLevel = aLevel < 0 ? 0 : (aLevel > 2 ? 2 : aLevel);
  for (int i = 0; i < myRoleCosts.Count(); ++i)
    if (myRoleCosts[i].myRole == aRole)
      return (float)myRoleCosts[i].myCosts[locLevel];
  // A role without an entry of its own pays the general cost for the same level.
  return myCosts[locLevel];
}

int SYCO_SupportThing::GetCostTypeForRole(uint32_t aRole) const
{
  for (int i = 0; i < myRoleCosts.Count(); ++i)
    if (myRoleCosts[i].myRole == aRole)
      return myRoleCosts[i].myCostType;
  // Roles without their own entry get the normal price type, matching the fallback to the general
  // cost in GetCostForRole.
  return SYCO_UnitType::REBATE_NORMAL;
}

bool SYCO_SupportThing::IsAllowedForRole(uint32_t aRole) const
{
  // Roles are allowed unless listed, so an unknown role hash passes.
  return myRoleBlackList.Find(aRole) < 0;
}

KC_Vector3f SYCO_SupportThing::GetSplinePosition(float aTime) const
{
  // Without a loaded path the answer is the origin for every time, which a caller cannot tell
  // apart from a real position there.
  return mySplinePath ? mySplinePath->GetPosition(aTime) : KC_Vector3f(0.0f, 0.0f, 0.0f);
}
