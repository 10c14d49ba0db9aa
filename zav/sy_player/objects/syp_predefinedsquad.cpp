/*
 * Keeps a squad as a list of unit ids and answers questions about it or passes orders on to its
 * members. Ids are looked up again on each use, so a query has to cope with an entry that no
 * longer resolves to a unit. Most orders go through the game object in ZAVP_Root, one call per
 * member, and do nothing while there is no game. Formation moves take two steps: SetOrderPositions
 * pairs members with positions by index, then MoveToOrderPositions sends them. The path functions
 * read the same positions to draw the leader's way ahead.
 */
#include "syp_predefinedsquad.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_console.h"
#include "syco_igame.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_container.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zavp_root.h"
#include "zavp_abstractability.h"
#include "zavp_specialability.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

SYCO_DEFINE_PERSISTENT(SYP_PredefinedSquad)

namespace
{
  // Fetched anew for each order rather than kept, since the pointer can be null; callers test it
  // before sending.
  SYCO_IGame* locGame()
  {
    return ZAVP_Root::ourGame;
  }

  // Ownership is decided by comparing record pointers, not their contents. With no local player,
  // or one without a record, the answer is false for every unit.
  bool locOwnedLocally(const SYP_Unit& aUnit)
  {
    const SYCO_PlayerInfo* locLocal = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
    return locLocal && aUnit.GetOwnerRecord() == locLocal;
  }
}

bool SYP_SquadUnitHasBlower(const SYP_Unit& aUnit)
{
  return aUnit.GetBlower() != nullptr;
}

bool SYP_SquadUnitHasBridgeLayer(const SYP_Unit& aUnit)
{
  return aUnit.GetBridgeLayer() != nullptr;
}

bool SYP_SquadUnitIsRepairer(const SYP_Unit& aUnit)
{
  return aUnit.IsRepairer();
}

// The persistence key is the squad id plus one, so squad 0 is stored under key 1.
SYP_PredefinedSquad::SYP_PredefinedSquad(int aSquadId)
  : SYCO_Persistent<SYP_PredefinedSquad>((uint32_t)(aSquadId + 1)),
    myHasSnappedFlag(false),
    mySquadId(aSquadId),
    myUnitType(nullptr),
    myPathMarkerHeight(1.0f),
    myMaxHealth(0.0f),
    myInitialMemberCount(0),
    mySquadName(0),
    myLeaderKnownFlag(false),
    myIsResupplying(false)
{
  // Storage for the full member limit is set up here; AddUnit refuses to go beyond it.
  myUnits.Init(MAX_MEMBERS, 1, true);
  myOrderPositions.Init(10, 10);
  // Instances must start out null, because ReleaseFeedback destroys whatever non-null pointer it
  // finds, both from InitFeedback and from the destructor.
  for (FeedbackSetting& locSetting : myFeedback)
    locSetting = FeedbackSetting{0, 0, false, false, nullptr};
  // Each member is registered by address and byte size, so a change of type here has to change the
  // size as well. The registrations and the defaults both come before LoadMembers, so nothing the
  // constructor sets can overwrite what loading puts in.
  AddMemoryMember("myMaxHealth", &myMaxHealth, 4);
  AddMemoryMember("myInitialMemberCount", &myInitialMemberCount, 4);
  AddMemoryMember("mySquadName", &mySquadName, 4);
  AddMemoryMember("myIsResupplying", &myIsResupplying, 1);
  LoadMembers();
}

SYP_PredefinedSquad::~SYP_PredefinedSquad()
{
  ReleaseFeedback();
}

// Destroys the sound instances this squad created and nulls the pointers, so a second call is
// harmless. Sound ids, frequency and flags stay as they were until InitFeedback writes them again.
void SYP_PredefinedSquad::ReleaseFeedback()
{
  for (FeedbackSetting& locSetting : myFeedback)
  {
    if (locSetting.myInstance)
      KS2_Sound::Destroy(locSetting.myInstance);
    locSetting.myInstance = nullptr;
  }
}

// Reads up to four sound settings from the data node and creates one sound instance for each that
// names a known sound. A failure in one slot leaves its instance null and goes on with the next,
// so users of myFeedback must test the instance.
void SYP_PredefinedSquad::InitFeedback(const Zek& aParasiteData)
{
  static const char* const locMembers[NUM_FEEDBACKS] = {
    "mySquadLeaderStartMovingFeedback", "mySquadLeaderStopMovingFeedback", "myGetOutOfHereFeedback",
    "myAllAboardFeedback"};
  static const char* const locAsserts[NUM_FEEDBACKS] = {"sq->GetStartMovingSound()", "sq->GetStopMovingSound()",
                                                         "sq->GetGetOutOfHereSound()", "sq->GetAllAboardSound()"};
  // Old instances go first; otherwise a second call would overwrite the pointers below and leave
  // the earlier sounds without an owner.
  ReleaseFeedback();
  for (int i = 0; i < NUM_FEEDBACKS; ++i)
  {
    // The first two are always read (reported when missing), the others
    // only when present.
    const Zek* locNode = aParasiteData.GetMember(locMembers[i], i < FEEDBACK_GET_OUT_OF_HERE ? 2 : 0);
    // A slot without data is skipped, with its instance already null from the release above.
    if (!locNode)
      continue;
    FeedbackSetting& locSetting = myFeedback[i];
    const char* locName = locNode->GetMemberValue("mySound", 0);
    locSetting.mySoundId = locName ? KC_Adler32Hash(locName) : 0;
    locSetting.myBaseFrequency = locNode->GetMemberValueInt("myBaseFrequency", 0);
    locSetting.mySpeedShiftFlag = locNode->GetMemberValueInt("mySpeedShiftFlag", 0) != 0;
    locSetting.myDopplerShiftFlag = locNode->GetMemberValueInt("myDopplerShiftFlag", 0) != 0;
    // The empty name hashes to 1, which names no sound either.
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine || locSetting.mySoundId == 0 || locSetting.mySoundId == 1)
      continue;
    // The hash doubles as the lookup key for the managed sound, whose template is what a new
    // instance is made from.
    KS2_Sound* locManaged = KS2_Utility::GetSound((int)locSetting.mySoundId);
    if (!locManaged || !locManaged->myTemplate)
    {
      KC_ERROR("Assertion failed: s (squad %d: no sound %s for %s)", mySquadId, locName, locMembers[i]);
      continue;
    }
    locSetting.myInstance = locEngine->CreateSound(locManaged->myTemplate);
    if (!locSetting.myInstance)
    {
      KC_ERROR("Assertion failed: %s", locAsserts[i]);
      continue;
    }
    // Rate and shift flags belong to the instance, so they can be applied only once it exists.
    locSetting.myInstance->SetRate(locSetting.myBaseFrequency);
    locSetting.myInstance->myPitchBySpeedFlag = locSetting.mySpeedShiftFlag;
    locSetting.myInstance->myDopplerFlag = locSetting.myDopplerShiftFlag;
  }
}

// ---- Membership and leader ----------------------------------------------------------------------

bool SYP_PredefinedSquad::AddUnit(SYP_Unit& aUnit)
{
  if (myUnits.Count() >= MAX_MEMBERS)
  {
    KC_ERROR("Squad %d already has %d members; unit %u not added (myUnits.Count() < MAX_MEMBERS)", mySquadId,
             MAX_MEMBERS, (unsigned)aUnit.GetUnitId());
    return false;
  }
  myUnits.Add((int)aUnit.GetUnitId());
  // Until a leader has been added, the squad's type follows the newest unit. If A joins without
  // the leader flag, then B with it, then C, the type goes from A's to B's and C leaves it alone.
  if (!myLeaderKnownFlag)
  {
    myUnitType = aUnit.GetUnitType();
    myLeaderKnownFlag = aUnit.IsSquadLeader();
  }
  // myInitialMemberCount is the highest strength reached, and maximum health grows only when that
  // rises. A squad of four that loses one and gets a replacement goes 4, 3, 4: the last add is not
  // above 4, so the replacement's health is not counted a second time.
  if (myUnits.Count() > myInitialMemberCount)
  {
    if (aUnit.GetUnitType())
      myMaxHealth += (float)aUnit.GetUnitType()->GetHealth();
    myInitialMemberCount = myUnits.Count();
  }
  // Every member of a squad must carry abilities of the same kinds as the
  // new one; a mismatch is a data fault, reported, and the unit stays.
  if (const ZAVP_SpecialAbility* locOwn = aUnit.GetSpecialAbilityParasite())
  {
    static const char* const locMismatch[2] = {"MISMATCHED OFFENSIVE SPECIAL ABILITY PARASITE IN SQUAD!!!",
                                               "MISMATCHED DEFENSIVE SPECIAL ABILITY PARASITE IN SQUAD!!!"};
    // The constant k also indexes locMismatch, so the offensive and defensive kinds must stay 0
    // and 1.
    for (int k = ABILITY_OFFENSIVE; k <= ABILITY_DEFENSIVE; ++k)
    {
      const ZAVP_AbstractAbility* locNew = locOwn->FindAbilityByKind(k == ABILITY_DEFENSIVE);
      if (!locNew)
        continue;
      for (int i = 0; i < myUnits.Count(); ++i)
      {
        const SYP_Unit* u = GetUnit(i);
        // The new unit is already in the list at this point and must not be compared with itself.
        if (!u || u == &aUnit)
          continue;
        const ZAVP_SpecialAbility* p = u->GetSpecialAbilityParasite();
        const ZAVP_AbstractAbility* a = p ? p->FindAbilityByKind(k == ABILITY_DEFENSIVE) : nullptr;
        // The dynamic class of the two abilities is compared. A member that has no ability of this
        // kind gives null and is passed over, not reported.
        if (a && typeid(*a) != typeid(*locNew))
          KC_ERROR("%s (squad %d, unit %u)", locMismatch[k], mySquadId, (unsigned)u->GetUnitId());
      }
    }
  }
  return true;
}

// Returns the first ability of the asked kind in list order, so it may belong to a member other
// than the leader. Any index besides the two kinds gives null.
ZAVP_AbstractAbility* SYP_PredefinedSquad::FindAbility(int anIndex) const
{
  if (anIndex != ABILITY_OFFENSIVE && anIndex != ABILITY_DEFENSIVE)
    return nullptr;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    const SYP_Unit* u = GetUnit(i);
    const ZAVP_SpecialAbility* p = u ? u->GetSpecialAbilityParasite() : nullptr;
    if (ZAVP_AbstractAbility* a = p ? p->FindAbilityByKind(anIndex == ABILITY_DEFENSIVE) : nullptr)
      return a;
  }
  return nullptr;
}

// Takes out every entry for the unit, where RemoveFirstEntry takes out just one and tells whether
// it found it.
void SYP_PredefinedSquad::RemoveUnit(const SYP_Unit& aUnit)
{
  for (int i = 0; i < myUnits.Count();)
  {
    // After a removal the next entry slides into slot i, so i advances only when nothing was
    // removed; otherwise that entry would be skipped.
    if ((myUnits[i] & UNIT_INDEX_MASK) == aUnit.GetUnitId())
      myUnits.RemoveAtIndex(i);
    else
      ++i;
  }
}

bool SYP_PredefinedSquad::RemoveFirstEntry(const SYP_Unit& aUnit)
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if ((myUnits[i] & UNIT_INDEX_MASK) == aUnit.GetUnitId())
    {
      myUnits.RemoveAtIndex(i);
      return true;
    }
  }
  return false;
}

// Strips the bits outside UNIT_INDEX_MASK from the stored entry, giving the number used for
// lookups and game orders. An index outside the list gives -1, which GetUnit turns into null, so
// GetUnit(0) is allowed on an empty squad.
int SYP_PredefinedSquad::GetUnitIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < myUnits.Count() ? (myUnits[anIndex] & UNIT_INDEX_MASK) : -1;
}

SYP_Unit* SYP_PredefinedSquad::GetUnit(int anIndex) const
{
  const int locIndex = GetUnitIndex(anIndex);
  return locIndex >= 0 ? SYP_UnitContainer::LookupUnit(locIndex) : nullptr;
}

// Prefers the first member flagged as leader and otherwise falls back to the first entry. A result
// therefore doesn't prove that a flag is set; HasLeaderFlag answers that. It can be null, for an
// empty squad or when the first entry doesn't resolve.
SYP_Unit* SYP_PredefinedSquad::GetLeader() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (locUnit && locUnit->IsSquadLeader())
      return locUnit;
  }
  return GetUnit(0);
}

// Flags the first member that resolves, passing over stale entries. It doesn't clear the flag on
// anyone else, so it is meant for a squad that has no leader left.
void SYP_PredefinedSquad::ElectNewLeader()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i))
    {
      locUnit->SetSquadLeader(true);
      return;
    }
  }
}

// ---- Queries -------------------------------------------------------------------------------------

KC_Vector3f SYP_PredefinedSquad::GetCenter() const
{
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  int locCount = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i))
    {
      locSum += *locUnit->GetPosition();
      ++locCount;
    }
  }
  return locCount ? locSum * (1.0f / (float)locCount) : locSum;
}

// Estimates the radius from the leader's type and the highest strength reached, so losses don't
// shrink it.
float SYP_PredefinedSquad::GetFootprintRadius() const
{
  SYP_Unit* locLeader = myUnits.Count() ? GetLeader() : nullptr;
  if (!locLeader || !locLeader->GetUnitType())
    return 0.0f;
  const SYCO_UnitType& locType = *locLeader->GetUnitType();
  // Infantry counts half its strength, rounded up: five men of radius 0.5 give 0.5 * 3 + 2 = 3.5.
  // Other types count each member with a margin of one: four of radius 3 give (3 + 1) * 4 = 16.
  if (locType.GetType() == SYCO_UnitType::TYPE_INFANTRY)
    return locType.GetRadius() * (float)((myInitialMemberCount + 1) / 2) + 2.0f;
  return (locType.GetRadius() + 1.0f) * (float)myInitialMemberCount;
}

float SYP_PredefinedSquad::GetMinSpeed() const
{
  float locMin = 0.0f;
  bool locAny = false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (!locUnit)
      continue;
    const float locSpeed = locUnit->GetSpeed();
    // locAny makes the first resolved speed the starting minimum; without it the initial 0 would
    // win over every positive speed. A squad with no resolved member returns 0.
    if (!locAny || locSpeed < locMin)
      locMin = locSpeed;
    locAny = true;
  }
  return locMin;
}

// Prices the missing members by dividing the type's cost for the role by the highest strength
// reached. With a cost of 400, an initial count of 4 and 3 present, it is 400 / 4 * 1 = 100. At
// full strength it is 0.
int SYP_PredefinedSquad::GetReinforceCost(uint32_t aRole) const
{
  if (!myUnitType || myInitialMemberCount <= 0)
    return 0;
  // The early return above keeps this division from a zero count.
  return (myUnitType->GetCostForRole(aRole) / myInitialMemberCount) * (myInitialMemberCount - myUnits.Count());
}

bool SYP_PredefinedSquad::HasMover() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetMover())
      return true;
  return false;
}

// An empty squad and an entry that doesn't resolve both count as no, here and in AllResident.
// LoadInto relies on this to refuse an order the whole squad couldn't carry out.
bool SYP_PredefinedSquad::AllHaveMovers() const
{
  if (myUnits.Count() == 0)
    return false;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); !locUnit || !locUnit->GetMover())
      return false;
  return true;
}

bool SYP_PredefinedSquad::AllResident() const
{
  if (myUnits.Count() == 0)
    return false;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); !locUnit || !locUnit->IsResident())
      return false;
  return true;
}

bool SYP_PredefinedSquad::HasLeaderFlag() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->IsSquadLeader())
      return true;
  return false;
}

// Each member must name aTransport as its related transport. One without relations, or an empty
// squad, makes the answer false.
bool SYP_PredefinedSquad::AllInTransport(const SYP_Unit* aTransport) const
{
  if (myUnits.Count() == 0)
    return false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    SYP_UnitRelation* locRelations = locUnit ? locUnit->GetUnitRelations() : nullptr;
    if (!locRelations || locRelations->GetRelated(SYP_UnitRelation::TYPE_TRANSPORT, nullptr, locUnit) != aTransport)
      return false;
  }
  return true;
}

bool SYP_PredefinedSquad::AnyDirectFireMode() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && SYP_Unit::HasDirectFireMode(locUnit))
      return true;
  return false;
}

namespace
{
  // The unit's current primary weapon when it is a ballistic one.
  SYP_Shooter* locBallisticWeapon(const SYP_Unit& aUnit)
  {
    // The hash is worked out once, on the first call, and then compared with the shooter type of
    // each weapon.
    static const uint32_t ourBallistic = KC_Adler32Hash("BallisticShooter");
    SYP_MultipleShooter* locShooters = aUnit.GetShooter();
    if (!locShooters || !locShooters->HasPrimaryShooter())
      return nullptr;
    SYP_Shooter* locWeapon = locShooters->GetCurrentPrimaryShooter();
    return locWeapon && locWeapon->GetShooterType() == ourBallistic ? locWeapon : nullptr;
  }
}

bool SYP_PredefinedSquad::HasBallisticShooter() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locBallisticWeapon(*locUnit))
      return true;
  return false;
}

// True as soon as one member's current ballistic weapon reaches the point. Range is measured over
// the ground, on x and z, so a difference in height doesn't count.
bool SYP_PredefinedSquad::CanBallisticFireAt(const KC_Vector3f& aPosition) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    SYP_Shooter* locWeapon = locUnit ? locBallisticWeapon(*locUnit) : nullptr;
    if (!locWeapon)
      continue;
    const KC_Vector3f& locFrom = *locUnit->GetPosition();
    const float dx = aPosition.x - locFrom.x, dz = aPosition.z - locFrom.z;
    if (locWeapon->IsInRange(sqrtf(dx * dx + dz * dz)))
      return true;
  }
  return false;
}

// Looks through every primary shooter of each member, not just the current one as the ballistic
// checks do. The same weapon has to be able to target the unit and have it in range.
bool SYP_PredefinedSquad::CanAttack(const SYP_Unit& aTarget) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    SYP_MultipleShooter* locShooters = locUnit ? locUnit->GetShooter() : nullptr;
    for (int k = 0; locShooters && k < locShooters->GetNumPrimaryShooters(); ++k)
    {
      SYP_Shooter* locWeapon = locShooters->GetShooterAt(k);
      if (locWeapon && locWeapon->CanTargetUnit(&aTarget) && locWeapon->IsInRange(*aTarget.GetPosition()))
        return true;
    }
  }
  return false;
}

// Finds the member whose current weapon has the smallest deviation and reports that angle with the
// member's own distance to the target. When it returns false the two outputs are left untouched,
// so callers must not read them.
bool SYP_PredefinedSquad::GetSmallestDeviation(const KC_Vector3f& aTarget, SYCO_DamageModel* anAccuracyModel,
                                               float& anOutAngle, float& anOutDistance) const
{
  bool locFoundFlag = false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    SYP_MultipleShooter* locShooters = locUnit ? locUnit->GetShooter() : nullptr;
    if (!locShooters || locShooters->GetNumPrimaryShooters() == 0)
      continue;
    const float locAngle = locShooters->GetCurrentPrimaryShooter()->GetHitDeviation(aTarget, anAccuracyModel);
    // The flag is tested first, so anOutAngle is never read before it has been set here. Equal
    // angles keep the earlier member.
    if (locFoundFlag && !(locAngle < anOutAngle))
      continue;
    locFoundFlag = true;
    anOutAngle = locAngle;
    anOutDistance = (aTarget - *locUnit->GetPosition()).Length();
  }
  return locFoundFlag;
}

// Unresolved entries are ignored, so an empty squad counts as being of the team, unlike the mover
// and transport checks, which reject an empty squad.
bool SYP_PredefinedSquad::AllOfTeam(const SYCO_PlayerInfo& aPlayerInfo) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && !aPlayerInfo.IsTeam(locUnit->GetTeam()))
      return false;
  return true;
}

int SYP_PredefinedSquad::GetMaxQueuedOrders() const
{
  int locMax = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetQueuedOrders()->Count() > locMax)
      locMax = locUnit->GetQueuedOrders()->Count();
  return locMax;
}

// Writes the owner straight into the units, whereas SetOwnerAll asks the game to change it.
void SYP_PredefinedSquad::SetMembersOwnerField(SYCO_PlayerInfo* aPlayerInfo)
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i))
      locUnit->SetOwner(aPlayerInfo);
}

// n counts from zero and is lowered only when the tests before it pass, so it counts matching
// members, not list entries. With blowers in slots 1 and 3, n = 1 returns slot 3. The other GetNth
// functions work the same way, and all return null when there are too few matches.
SYP_Unit* SYP_PredefinedSquad::GetNthBlower(int n) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && SYP_SquadUnitHasBlower(*locUnit) && n-- == 0)
      return locUnit;
  return nullptr;
}

SYP_Unit* SYP_PredefinedSquad::GetNthContainer(int n) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetContainer() && n-- == 0)
      return locUnit;
  return nullptr;
}

SYP_Unit* SYP_PredefinedSquad::GetNthRepairer(int n) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && SYP_SquadUnitIsRepairer(*locUnit) && n-- == 0)
      return locUnit;
  return nullptr;
}

SYP_Unit* SYP_PredefinedSquad::GetNthBridgeLayer(int n) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && SYP_SquadUnitHasBridgeLayer(*locUnit) && n-- == 0)
      return locUnit;
  return nullptr;
}

SYP_Unit* SYP_PredefinedSquad::GetNthLoadable(int n) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->CanBeTransported() && n-- == 0)
      return locUnit;
  return nullptr;
}

bool SYP_PredefinedSquad::HasLoadedContainer() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetContainer() &&
                                        locUnit->GetContainer()->GetOccupants().Count() > 0)
      return true;
  return false;
}

bool SYP_PredefinedSquad::IsMostlyInForest() const
{
  int locInForest = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->IsInfantryInForest())
      ++locInForest;
  // Needs more than half of the list: two of four gives 4 > 4, which is false, and three of four
  // is true. Entries that don't resolve still count in the total, and an empty squad gives false.
  return 2 * locInForest > myUnits.Count();
}

// One member inside a building is enough, while the forest part needs a majority.
bool SYP_PredefinedSquad::IsInBuildingOrMostlyInForest() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetBuilding())
      return true;
  return IsMostlyInForest();
}

float SYP_PredefinedSquad::GetAverageLevelProgress() const
{
  float locSum = 0.0f;
  int locCount = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i))
    {
      locSum += locUnit->GetExperienceProgress();
      ++locCount;
    }
  }
  return locCount ? locSum / (float)locCount : 0.0f;
}

int SYP_PredefinedSquad::GetTotalHealth() const
{
  int locSum = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i))
      locSum += locUnit->GetHealth();
  return locSum;
}

// A value of -1 means no blink, both from a unit and as the result here, so the first member with
// another value decides.
float SYP_PredefinedSquad::GetFirstBlinkValue() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (!locUnit)
      continue;
    const float locBlink = locUnit->GetDamageBlink();
    if (locBlink != -1.0f)
      return locBlink;
  }
  return -1.0f;
}

float SYP_PredefinedSquad::GetAverageExperience() const
{
  float locSum = 0.0f;
  int locCount = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i))
    {
      locSum += locUnit->GetExperience();
      ++locCount;
    }
  }
  return locCount ? locSum / (float)locCount : 0.0f;
}

float SYP_PredefinedSquad::GetAverageLevel() const
{
  int locSum = 0;
  int locCount = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i))
    {
      locSum += locUnit->GetExperienceLevel();
      ++locCount;
    }
  }
  // The division is done on integers before the cast, so the average is cut down to a whole level:
  // levels 1, 2 and 2 give 5 / 3 = 1, returned as 1.0.
  return locCount ? (float)(locSum / locCount) : 0.0f;
}

// True when any pair of members from the two squads is close enough on the ground, with height
// ignored.
bool SYP_PredefinedSquad::IsNear(const SYP_PredefinedSquad& anOther, float aLimit) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* a = GetUnit(i);
    if (!a)
      continue;
    for (int j = 0; j < anOther.Count(); ++j)
    {
      SYP_Unit* b = anOther.GetUnit(j);
      if (!b)
        continue;
      const float dx = a->GetPosition()->x - b->GetPosition()->x;
      const float dz = a->GetPosition()->z - b->GetPosition()->z;
      // aLimit is compared with the squared distance, so callers pass the square: for 20 units,
      // pass 400. A pair exactly at the limit isn't near.
      if (dx * dx + dz * dz < aLimit)
        return true;
    }
  }
  return false;
}

bool SYP_PredefinedSquad::HasFireBehaviour2() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetFireBehaviour() == 2)
      return true;
  return false;
}

// Takes the path type of the first member that resolves, or -1 for none; GetPathTypeMask covers
// squads of mixed types.
int SYP_PredefinedSquad::GetPathType() const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i))
      return locUnit->GetPathType();
  return -1;
}

// Sets one bit per path type in use: members of types 0 and 2 give 1 | 4 = 5. Negative types are
// left out, because a shift by a negative count is undefined.
int SYP_PredefinedSquad::GetPathTypeMask() const
{
  int locMask = 0;
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetPathType() >= 0)
      locMask |= 1 << locUnit->GetPathType();
  return locMask;
}

// ---- Orders --------------------------------------------------------------------------------------

void SYP_PredefinedSquad::SetTeamAll(int aTeam)
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      g->SetUnitTeam(GetUnitIndex(i), aTeam);
}

void SYP_PredefinedSquad::SetOwnerAll(SYCO_IPlayer* aPlayer)
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      g->SetUnitOwner(GetUnitIndex(i), aPlayer);
}

void SYP_PredefinedSquad::KillAll()
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      g->KillUnit(GetUnitIndex(i));
}

void SYP_PredefinedSquad::RemoveAll()
{
  SYCO_IGame* g = locGame();
  if (!g)
    return;
  // The game may take members out while the orders go.
  const KC_GrowingArray<int> locCopy(myUnits);
  // The copy holds the raw list entries, so the mask that GetUnitIndex normally applies has to be
  // applied here.
  for (int i = 0; i < locCopy.Count(); ++i)
    g->RemoveUnit(locCopy[i] & UNIT_INDEX_MASK);
}

void SYP_PredefinedSquad::RequestAll()
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      g->UnitRequest(ZAVP_Root::ourPlayer, GetUnitIndex(i));
}

void SYP_PredefinedSquad::RequestOwned()
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i))
      locUnit->RequestUnitUpdate();
}

// Brings the reload progress of copter members up to date. The three attack orders call it before
// they send anything to the game.
void SYP_PredefinedSquad::BeforeAttack()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (locUnit && locUnit->GetUnitType() &&
        locUnit->GetUnitType()->GetUnitCategory() == SYCO_UnitType::CATEGORY_COPTERS)
      locUnit->UpdateReloadProgress();
  }
}

void SYP_PredefinedSquad::AttackPosition(const KC_Vector3f& aPosition, int aValue)
{
  SYCO_IGame* g = locGame();
  if (!g)
    return;
  BeforeAttack();
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetShooter())
      g->AttackPosition(ZAVP_Root::ourPlayer, GetUnitIndex(i), aPosition, aValue);
}

// Orders every armed member to attack the same target list. The result is true if at least one
// order was sent, and says nothing about whether the game carried it out.
bool SYP_PredefinedSquad::AttackUnits(const KC_GrowingArray<int>& someTargets, int aValue, int aSecondValue)
{
  SYCO_IGame* g = locGame();
  // An empty list must stop here, since the address of its first element is taken below.
  if (!g || someTargets.Count() == 0)
    return false;
  BeforeAttack();
  bool locSent = false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetShooter())
    {
      g->AttackUnit(ZAVP_Root::ourPlayer, GetUnitIndex(i), &someTargets[0], someTargets.Count(), aValue,
                    aSecondValue);
      locSent = true;
    }
  }
  return locSent;
}

void SYP_PredefinedSquad::DirectAttack(const KC_GrowingArray<int>& someTargets, int aValue, int aSecondValue)
{
  SYCO_IGame* g = locGame();
  if (!g || someTargets.Count() == 0)
    return;
  BeforeAttack();
  for (int i = 0; i < myUnits.Count(); ++i)
    if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetShooter())
      g->DirectAttack(ZAVP_Root::ourPlayer, GetUnitIndex(i), &someTargets[0], someTargets.Count(), aValue,
                      aSecondValue);
}

bool SYP_PredefinedSquad::LoadInto(const SYP_Unit& aTarget, int aValue)
{
  return LoadInto(aTarget.GetUnitId(), aValue);
}

// Loads the whole squad or nobody: one member that can't move or isn't resident stops the order
// before anything is sent. An empty squad is refused by AllHaveMovers.
bool SYP_PredefinedSquad::LoadInto(int aTargetId, int aValue)
{
  SYCO_IGame* g = locGame();
  if (!g || !AllHaveMovers() || !AllResident())
    return false;
  for (int i = 0; i < myUnits.Count(); ++i)
    g->ContainerLoad(ZAVP_Root::ourPlayer, GetUnitIndex(i), aTargetId, aValue, 0);
  return myUnits.Count() > 0;
}

// Returns true only if a stop order was sent. One member is stopped by its own index, several by a
// single squad order.
bool SYP_PredefinedSquad::Stop()
{
  SYCO_IGame* g = locGame();
  if (!g || myUnits.Count() == 0)
    return false;
  if (myUnits.Count() == 1)
  {
    SYP_Unit* locUnit = GetUnit(0);
    if (!locUnit || !locOwnedLocally(*locUnit))
      return false;
    g->StopUnit(ZAVP_Root::ourPlayer, GetUnitIndex(0));
    return true;
  }
  // The squad order covers everyone, so each member must resolve and belong to the local player
  // before it goes out. This loop also guarantees that GetUnit(0) below isn't null.
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (!locUnit || !locOwnedLocally(*locUnit))
      return false;
  }
  g->StopSquad(ZAVP_Root::ourPlayer, GetUnit(0)->GetSquadId());
  return true;
}

bool SYP_PredefinedSquad::SetFireBehaviour(int aMode)
{
  SYCO_IGame* g = locGame();
  if (!g)
    return false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    // Members of other owners are passed over, not treated as failures. The first refusal by the
    // game ends the loop, and members handled before it keep the new mode.
    if (locUnit && locOwnedLocally(*locUnit) && !g->SetUnitFireBehaviour(ZAVP_Root::ourPlayer, GetUnitIndex(i), aMode))
      return false;
  }
  return true;
}

void SYP_PredefinedSquad::SetDirectFireMode(int aValue)
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      if (SYP_Unit* locUnit = GetUnit(i); locUnit && SYP_Unit::HasDirectFireMode(locUnit))
        g->SetUnitMode(ZAVP_Root::ourPlayer, GetUnitIndex(i), aValue);
}

void SYP_PredefinedSquad::UnloadAll(int aValue)
{
  if (SYCO_IGame* g = locGame())
    for (int i = 0; i < myUnits.Count(); ++i)
      if (SYP_Unit* locUnit = GetUnit(i); locUnit && locUnit->GetContainer())
        g->ContainerUnloadAll(ZAVP_Root::ourPlayer, GetUnitIndex(i), aValue);
}

void SYP_PredefinedSquad::TriggerBlowers()
{
  SYCO_IGame* g = locGame();
  if (!g)
    return;
  // The blown members leave with later destroy events, so the orders go to
  // a copy of the member list and nothing waits for them.
  const KC_GrowingArray<int> locCopy(myUnits);
  for (int i = 0; i < locCopy.Count(); ++i)
  {
    const int locIndex = locCopy[i] & UNIT_INDEX_MASK;
    // Looked up afresh for each entry, so a unit that disappears while the orders go out is
    // skipped.
    SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locIndex);
    if (locUnit && SYP_SquadUnitHasBlower(*locUnit))
      g->BlowerBlow(ZAVP_Root::ourPlayer, locIndex);
  }
}

void SYP_PredefinedSquad::Follow(const SYP_Unit& aTarget)
{
  SYCO_IGame* g = locGame();
  if (!g)
    return;
  // Every follower gets the slowest member's speed, so the squad stays together.
  const float locSpeed = GetMinSpeed();
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    // The target may itself be a member, and must not be told to follow itself.
    if (locUnit && locUnit != &aTarget && locUnit->GetMover())
      g->MoverFollow(ZAVP_Root::ourPlayer, GetUnitIndex(i), aTarget.GetUnitId(), locSpeed);
  }
}

// someWaypoints points to aCount lists, and list i belongs to member i. A member that can't move
// is skipped without shifting the lists of those after it.
void SYP_PredefinedSquad::MoveAlongWaypoints(SYCO_IPlayer* aPlayer, const KC_GrowingArray<KC_Vector3f>* someWaypoints,
                                             int aCount, int aValue, int aKeepQueueFlag, int aThirdValue,
                                             int aFourthValue)
{
  SYCO_IGame* g = locGame();
  if (!g || !someWaypoints || aCount <= 0)
    return;
  if (myUnits.Count() > aCount)
    KC_ERROR("Assertion failed: myUnits.Count() <= someSquadWaypoints.Count() (squad %d: %d members, %d lists)",
             mySquadId, myUnits.Count(), aCount);
  // With fewer lists than members, the mismatch is reported above and the members beyond aCount
  // get no order.
  for (int i = 0; i < myUnits.Count() && i < aCount; ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (!locUnit || !locUnit->GetMover())
      continue;
    if (!aKeepQueueFlag)
      locUnit->ClearQueuedOrders();
    const KC_GrowingArray<KC_Vector3f> locPoints(someWaypoints[i]);
    // An empty list has no first element to point at, so null is passed along with a count of 0.
    g->MoveAlongWaypoints(aPlayer, GetUnitIndex(i), locPoints.Count() ? &locPoints[0] : nullptr, locPoints.Count(),
                          aValue, aFourthValue, aKeepQueueFlag, aThirdValue);
  }
}

// Asks for one new unit per member type, all at the same position. A refusal by the game returns
// false at once, leaving the copies already requested in place. Commands for the local player
// aren't checked and count as success.
bool SYP_PredefinedSquad::CreateCopies(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition)
{
  SYCO_IGame* g = locGame();
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = GetUnit(i);
    if (!locUnit || !locUnit->GetUnitType())
      continue;
    if (aPlayer && aPlayer == ZAVP_Root::ourPlayer)
    {
      // The local player's copies come from its own console command.
      char locCommand[360];
      // Even three of the largest floats, at up to 47 characters each, plus the name and the index
      // stay below 170 characters, so the command fits the buffer.
      std::snprintf(locCommand, sizeof(locCommand), "CreateUnit %f %f %f %d", aPosition.x, aPosition.y, aPosition.z,
                    locUnit->GetUnitType()->GetIndex());
      SY3D_Console::ExecCommand(locCommand, false);
    }
    else if (!g || !g->CreateUnit(aPlayer, locUnit->GetUnitType(), aPosition, 0))
    {
      return false;
    }
  }
  return true;
}

// ---- Order positions --------------------------------------------------------------------------------

void SYP_PredefinedSquad::SetOrderPositions(SYP_OrderPositionList& somePositions)
{
  const KC_Vector3f locCenter = GetCenter();
  myOrderPositions.RemoveAll();
  myHasSnappedFlag = false;
  const int n = somePositions.Count();
  // Too few positions leave the stored list empty, which makes MoveToOrderPositions send nothing.
  if (n == 0 || n < myUnits.Count())
    return;
  float locMeanX = 0.0f, locMeanZ = 0.0f;
  for (int i = 0; i < n; ++i)
  {
    locMeanX += somePositions[i].myPosition.x;
    locMeanZ += somePositions[i].myPosition.z;
  }
  // The mean covers all the positions offered, including any that no member will take.
  locMeanX /= (float)n;
  locMeanZ /= (float)n;
  KC_GrowingArray<bool> locTaken;
  locTaken.Init(n, 1);
  for (int i = 0; i < n; ++i)
    locTaken.Add(false);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  for (int m = 0; m < myUnits.Count(); ++m)
  {
    SYP_Unit* locUnit = GetUnit(m);
    // An unresolved member is treated as standing at the centre and still takes a position, which
    // keeps the indexes of later members in step.
    const KC_Vector3f locAt = locUnit ? *locUnit->GetPosition() : locCenter;
    int locBest = -1;
    float locBestValue = 0.0f;
    for (int i = 0; i < n; ++i)
    {
      if (locTaken[i])
        continue;
      // Both sides are measured from their own centre, so only the shape counts. With the squad
      // centred on (10, 10), a unit at (12, 10) is offset by (2, 0). Positions (100, 50) and (104,
      // 50) have their mean at (102, 50) and score 16 and 0, so it takes the second.
      const float dx = (somePositions[i].myPosition.x - locMeanX) - (locAt.x - locCenter.x);
      const float dz = (somePositions[i].myPosition.z - locMeanZ) - (locAt.z - locCenter.z);
      const float v = dx * dx + dz * dz;
      if (locBest < 0 || v < locBestValue)
      {
        locBest = i;
        locBestValue = v;
      }
    }
    if (locBest < 0)
      break;
    SYP_OrderPosition& p = somePositions[locBest];
    // The height is filled in before the entry is copied into the list, so the stored position has
    // it as well.
    if (locMap)
      p.myPosition.y = locMap->GetInvisibleY(p.myPosition.x, p.myPosition.z, true, true);
    if (locUnit && locUnit->GetUnitType())
      p.myRadius = locUnit->GetUnitType()->GetRadius();
    if (p.myIsSnapped)
      myHasSnappedFlag = true;
    myOrderPositions.Add(p);
    locTaken[locBest] = true;
  }
}

// Sends member i to position i, as paired by SetOrderPositions, which must have run first. It does
// nothing when there are fewer positions than members.
void SYP_PredefinedSquad::MoveToOrderPositions(bool anIndividuallyFlag, int anArg, float aSpeed, int aPathType)
{
  SYCO_IGame* g = locGame();
  SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer;
  const int n = myUnits.Count();
  if (!g || n == 0 || myOrderPositions.Count() < n)
    return;
  for (int i = 0; i < n; ++i)
    g->MoveToPosition(locPlayer, GetUnitIndex(i), myOrderPositions[i].myPosition, myOrderPositions[i].myHeading,
                      aSpeed, anIndividuallyFlag ? 1 : 0, anArg, aPathType);
  const SYP_Unit* locFirst = GetUnit(0);
  // A lone unit always reports a squad destination. A larger squad does so only if its first
  // member is infantry, and then under the leader's id, with the first position as the
  // destination.
  if (n == 1)
    g->SetSquadDestination(locPlayer, GetUnitIndex(0), myOrderPositions[0].myPosition.x,
                           myOrderPositions[0].myPosition.z);
  else if (locFirst && locFirst->GetUnitType() && locFirst->GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY)
    if (const SYP_Unit* locLeader = GetLeader())
      g->SetSquadDestination(locPlayer, locLeader->GetUnitId(), myOrderPositions[0].myPosition.x,
                             myOrderPositions[0].myPosition.z);
}

void SYP_PredefinedSquad::RemoveIndex(int anIndex)
{
  if (anIndex >= 0 && anIndex < myUnits.Count())
    myUnits.RemoveAtIndex(anIndex);
}

// ---- The way ahead -----------------------------------------------------------------------------------

SYP_PredefinedSquad::PathLine SYP_PredefinedSquad::ourPathLine = nullptr;

// Collects the leader's way in order: where it stands, where it is heading, its queued orders and
// last the position stored for the final member. Without a leader the list is empty.
void SYP_PredefinedSquad::GetPathPoints(KC_GrowingArray<KC_Vector3f>& someOutPoints) const
{
  someOutPoints.RemoveAll();
  const SYP_Unit* locLeader = GetLeader();
  if (!locLeader)
    return;
  someOutPoints.Add(*locLeader->GetPosition());
  someOutPoints.Add(locLeader->GetMoveTarget());
  const KC_GrowingArray<SYP_Unit::QueuedOrder*>& locOrders = *locLeader->GetQueuedOrders();
  for (int i = 0; i < locOrders.Count(); ++i)
    if (locOrders[i])
      someOutPoints.Add(locOrders[i]->myPosition);
  // Old positions can be fewer than the members, so the count is checked before the index is used.
  if (myUnits.Count() > 0 && myOrderPositions.Count() >= myUnits.Count())
    someOutPoints.Add(myOrderPositions[myUnits.Count() - 1].myPosition);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // Each height is replaced by the ground height plus the marker height, so the incoming y values
  // have no effect. Without a map the ground counts as 0.
  for (KC_Vector3f& p : someOutPoints)
    p.y = (locMap ? locMap->GetY(p.x, p.z) : 0.0f) + myPathMarkerHeight;
}

// Draws a segment between neighbouring points, so n points give n - 1 lines. When ourPathLine is
// set it replaces the renderer entirely; with neither available nothing is drawn.
void SYP_PredefinedSquad::DrawPath(uint32_t aColor) const
{
  KC_GrowingArray<KC_Vector3f> locPoints(8, 8);
  GetPathPoints(locPoints);
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  for (int i = 0; i + 1 < locPoints.Count(); ++i)
    if (ourPathLine)
      ourPathLine(locPoints[i], locPoints[i + 1], 1.0f, aColor);
    else if (locRender)
      locRender->DrawLineOnGround(locPoints[i], locPoints[i + 1], 1.0f, aColor, false, nullptr, false);
}
