/*
 * Runs a unit's weapons as one group. Init() builds them from the record into one array, primaries
 * first, then secondaries, then special-ability weapons, and the three counts are the borders
 * between the parts. One primary at a time is current and takes the orders, while secondaries look
 * for targets by themselves. ParasiteUpdate() serves the special weapons first, then the
 * secondaries, then the primaries, and rebuilds the group's attack state from the current primary.
 * Orders and scans over several targets meet in SelectBestTargetAndShooter(), which may change the
 * current primary, so a pointer fetched before that call has to be fetched again.
 */
#include "zar_multipleshooter.h"

#include "syco_sectionprofiler.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_agentcontainer.h"
#include "zavg_pythonshooter.h"
#include "zar_shootermath.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_MultipleShooter)

namespace
{
  // The order here is the order of the weapons in myShooters and the list number given to
  // ShooterKey().
  const char* const locLists[3] = {"myPrimaryShooter", "mySecondaryShooter", "mySpecialAbilityShooter"};
}

using namespace ZAR_ShooterMath;

// The range limits start inverted, so the first weapon in Init() sets both. The scan phases spread
// the searches of many units over time: host id 50 gets 25 * 0.1 = 2.5 s for the secondaries, and
// id 51 shares it.
ZAR_MultipleShooter::ZAR_MultipleShooter(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_MultipleShooter>(aKey),
    myContainer(aContainer),
    myShooters(1, 1),
    myNumPrimaries(0),
    myNumSecondaries(0),
    myNumSpecials(0),
    myCurrentPrimary(0),
    mySecondaryMinRange(99999.9f),
    mySecondaryMaxRange(0.0f),
    mySecondaryScanPhase((float)(aHost->GetId() >> 1) * 0.1f),
    myPrimaryMinRange(99999.9f),
    myPrimaryMaxRange(0.0f),
    myPendingOrders(1, 4),
    myCandidates(1, 16),
    myPrimaryScanPhase((float)(aHost->GetId() >> 1) * 0.5f),
    myOrderGivenFlag(false),
    myGroundOrderFlag(false),
    myAttackAlliesFlag(false),
    myLastSecondaryScanTime(KI_Time::ourCurrentTime),
    myLastSecondaryScanPhase(0.0f),
    mySecondaryPhaseWrapped(false),
    myLastPrimaryScanTime(KI_Time::ourCurrentTime),
    myLastPrimaryScanPhase(0.0f),
    myPrimaryPhaseWrapped(false),
    myLastScore(0.0f),
    myAttackingFlag(false),
    myTargetInRangeFlag(false),
    myOrientations(1, 2),
    myInfantryHostFlag(false),
    mySecondaryStart(0)
{
  LoadMembers();
}

// The weapons hold pointers to the orientation records and are deleted before them; the group owns
// both.
ZAR_MultipleShooter::~ZAR_MultipleShooter()
{
  for (int i = myShooters.Count() - 1; i >= 0; --i)
    delete myShooters[i];
  myShooters.RemoveAll();
  for (int i = 0; i < myOrientations.Count(); ++i)
    delete myOrientations[i];
  myOrientations.RemoveAll();
}

ZAR_MultipleShooter* ZAR_MultipleShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                                 const Zek* aRecord)
{
  if (!aHost || !aRecord)
  {
    KC_ERROR("ZAR_MultipleShooter::Create(): no unit or no weapon group record");
    return nullptr;
  }
  ZAR_MultipleShooter* locGroup = new ZAR_MultipleShooter(aHost, aKey, aContainer);
  // Init() runs outside the constructor so that its result can be checked and a failed group
  // deleted.
  if (!locGroup->Init(aRecord))
  {
    delete locGroup;
    return nullptr;
  }
  return locGroup;
}

// A host owns 24 keys, 8 for each list. Host key 2 has 49 to 72: list 1, index 3 gives 48 + 1 + 8
// + 3 = 60, and host key 3 starts at 73. Index 9 does not fit the block and gives 0x80000209, with
// the host key above the low 8 bits and the index in them.
uint32_t ZAR_MultipleShooter::ShooterKey(uint32_t aHostKey, int aList, int anIndex)
{
  if (anIndex >= 0 && anIndex < 8 && aList >= 0 && aList < 3)
    return 24u * aHostKey + 1u + 8u * (uint32_t)aList + (uint32_t)anIndex;
  // Past the block: the host key and the weapon's place, above every key
  // of the blocks.
  return 0x80000000u | ((aHostKey & 0x7FFFFFu) << 8) | (uint32_t)(anIndex & 0xFF);
}

// Null for a record of a type not in the table, without a message, and for a weapon whose Create()
// fails, with one. Init() logs and skips both. A new weapon type needs an entry here.
ZAR_Shooter* ZAR_MultipleShooter::CreateShooter(const Zek* aRecord, uint32_t aKey, int anIndex)
{
  struct Variant
  {
    const char* myType;
    ZAR_Shooter* (*myCreate)(ZAR_Unit*, uint32_t, ZAR_ProjectileContainer*, const Zek*, int);
    const char* myFailure;
  };
  static const Variant locVariants[] = {
    {"StraightShooter", &ZAR_StraightShooter::Create, "STRAIGHTSHOOTER"},
    {"HomingShooter", &ZAR_HomingShooter::Create, "HOMINGSHOOTER"},
    {"BallisticShooter", &ZAR_BallisticShooter::Create, "BALLISTICSHOOTER"},
    {"RandomShooter", &ZAR_RandomShooter::Create, "RANDOMSHOOTER"},
    {"PythonShooter", &ZAVG_PythonShooter::Create, "PYTHONSHOOTER"},
  };
  for (const Variant& v : locVariants)
  {
    // The first entry whose type matches decides; later ones are not tried even if its creation
    // fails.
    if (!aRecord->IsType(v.myType))
      continue;
    ZAR_Shooter* locShooter = v.myCreate ? v.myCreate(myHost, aKey, myContainer, aRecord, anIndex) : nullptr;
    if (!locShooter)
      KC_ERROR("ZAR_Unit::Mode::Infest(): failed to create %s", v.myFailure);
    return locShooter;
  }
  return nullptr;
}

// Hands out one record per name hash, so weapons that name the same child share a single
// orientation and turn together. The record stays owned by the group.
ZAR_Shooter::Orientation* ZAR_MultipleShooter::OrientationFor(uint32_t aHash)
{
  for (int i = 0; i < myOrientations.Count(); ++i)
    if (myOrientations[i]->myNameHash == aHash)
      return myOrientations[i];
  ZAR_Shooter::Orientation* locRecord = new ZAR_Shooter::Orientation();
  locRecord->myNameHash = aHash;
  myOrientations.Add(locRecord);
  return locRecord;
}

// Returns true even when no weapon could be built; the group then has no primary and the methods
// that need one fall back. Two numbers run along: i is the place in the record's list, n the index
// among the weapons built.
bool ZAR_MultipleShooter::Init(const Zek* aRecord)
{
  int n = 0;
  int* const locCounts[3] = {&myNumPrimaries, &myNumSecondaries, &myNumSpecials};
  for (int l = 0; l < 3; ++l)
  {
    const Zek* locList = aRecord->GetMember(locLists[l], 0);
    for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    {
      ZAR_Shooter* locShooter =
        CreateShooter(locList->GetMember((unsigned)i), ShooterKey(myHost->GetKey(), l, n), n);
      if (!locShooter)
      {
        KC_ERROR(l == 0 ? "ZAR_MultipleShooter::Init: Failed to init primary shooter %d. ignoring"
                        : "ZAR_MultipleShooter::Init: Failed to init secondary shooter %d. ignoring",
                 i);
        // n is not raised for a weapon that failed, so the array has no holes. If the second of
        // three primaries fails, the other two get indexes 0 and 1 and the count is 2.
        continue;
      }
      locShooter->SetOrientations(OrientationFor(locShooter->GetHeadingChildHash()),
                                  OrientationFor(locShooter->GetPitchChildHash()));
      myShooters.Add(locShooter);
      ++*locCounts[l];
      ++n;
    }
  }
  // The group's range covers all primaries: weapons with 10 to 60 and 0 to 40 give 0 to 60. It
  // only bounds the search for units, so a single weapon still has to check its own limits.
  for (int i = 0; i < myNumPrimaries; ++i)
  {
    myPrimaryMinRange = std::min(myPrimaryMinRange, myShooters[i]->GetMinRange());
    myPrimaryMaxRange = std::max(myPrimaryMaxRange, myShooters[i]->GetMaxRange());
  }
  for (int i = myNumPrimaries; i < myNumPrimaries + myNumSecondaries; ++i)
  {
    mySecondaryMinRange = std::min(mySecondaryMinRange, myShooters[i]->GetMinRange());
    mySecondaryMaxRange = std::max(mySecondaryMaxRange, myShooters[i]->GetMaxRange());
  }
  const SYCO_UnitType* locType = myHost->GetType();
  myInfantryHostFlag = locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY;
  return true;
}

// Weapons are reloaded in place and matched by position, hence the demand that each list has as
// many entries as the unit has weapons of that kind.
bool ZAR_MultipleShooter::ReloadFromType()
{
  const Zek* locRecord = myHost->GetType() ? myHost->GetType()->GetParasite("MultipleShooter") : nullptr;
  if (!locRecord)
    return false;
  const int locCounts[3] = {myNumPrimaries, myNumSecondaries, myNumSpecials};
  int n = 0;
  for (int l = 0; l < 3; ++l)
  {
    const Zek* locList = locRecord->GetMember(locLists[l], 0);
    const int locInList = locList ? locList->GetNumMembers() : 0;
    if (locInList != locCounts[l])
    {
      KC_ERROR("ZAR_MultipleShooter::ReloadFromType(): the unit type now lists %d weapons where the unit has %d",
               locInList, locCounts[l]);
      return false;
    }
    // n runs on across the lists and walks myShooters in the order in which Init() filled it.
    for (int i = 0; i < locInList; ++i, ++n)
      if (!myShooters[n]->Reload(locList->GetMember((unsigned)i)))
        return false;
  }
  return true;
}

// Null for a group without primaries, which callers have to expect.
ZAR_Shooter* ZAR_MultipleShooter::GetPrimaryShooter() const
{
  return myNumPrimaries > 0 && myCurrentPrimary < myNumPrimaries ? myShooters[myCurrentPrimary] : nullptr;
}

// An index outside the primaries or the current one changes nothing. The weapon left behind is not
// stopped here; both callers stop the others first.
void ZAR_MultipleShooter::UseAsPrimary(int anIndex)
{
  if (anIndex == myCurrentPrimary || anIndex < 0 || anIndex >= myNumPrimaries)
    return;
  ZAR_Shooter* locOld = GetPrimaryShooter();
  ZAR_Shooter* locNew = myShooters[anIndex];
  // Direct fire mode belongs to the unit's behaviour rather than to one weapon, so the new primary
  // takes it over from the old one.
  if (locOld && locOld->IsDirectFireModeOn() != locNew->IsDirectFireModeOn())
    locNew->SetDirectFireMode(locOld->IsDirectFireModeOn());
  myCurrentPrimary = anIndex;
  myHost->SwitchShooter(anIndex);
}

// Without a target the fields keep their old values, so a caller that wants the attack flag
// cleared must do it beforehand, as ParasiteUpdate() does.
void ZAR_MultipleShooter::TakeTargetOf(ZAR_Shooter* aShooter)
{
  if (!aShooter->HaveTarget())
    return;
  myAttackingFlag = true;
  myTargetPosition = aShooter->GetCurrentTarget()->GetPosition();
  myTargetInRangeFlag = aShooter->IsInRange(myTargetPosition);
}

// Gives the agent to the current primary without comparing weapons. The two order flags are set
// even if the weapon refuses. While myOrderGivenFlag is set, ParasiteUpdate() does not drop a
// target for being out of range.
bool ZAR_MultipleShooter::SetTarget(uint16_t anAgentId, bool aFollowFlag, bool aTurnToTargetFlag,
                                    bool aPartialReloadFlag, ZAR_Shooter* aLinkedShooter)
{
  myOrderGivenFlag = true;
  myGroundOrderFlag = false;
  ZAR_Shooter* locPrimary = GetPrimaryShooter();
  if (!locPrimary)
    return false;
  const bool locResult = locPrimary->SetTarget(anAgentId, aFollowFlag, aTurnToTargetFlag, aPartialReloadFlag,
                                               aLinkedShooter);
  // A weapon that cannot fire on the move needs the unit to stand, but only once it has accepted
  // the target.
  if (locResult && !locPrimary->CanMoveAndFire())
    myHost->StopMover();
  TakeTargetOf(locPrimary);
  return locResult;
}

bool ZAR_MultipleShooter::SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag, bool aTurnToTargetFlag,
                                    bool aPartialReloadFlag, ZAR_Shooter* aLinkedShooter)
{
  // As a ground order this also keeps ParasiteUpdate() from working through the pending orders
  // until an agent is ordered again.
  myOrderGivenFlag = true;
  myGroundOrderFlag = true;
  if (myNumPrimaries == 0)
    return false;
  const bool locForceFire = KC_CommandLine::IsPresent("forcefire");
  int locBest = -1;
  for (int i = 0; i < myNumPrimaries; ++i)
  {
    ZAR_Shooter* s = myShooters[i];
    if (!locForceFire && !s->CanAttackGround() && !s->IsDirectFireModeOn())
      continue;
    // The longest reach among the suitable weapons wins, and a tie keeps the earlier one. With
    // ranges 40, 60 and 50, where the second cannot attack ground, index 2 is chosen; with
    // "forcefire" it is index 1.
    if (locBest < 0 || s->GetMaxRange() > myShooters[locBest]->GetMaxRange())
      locBest = i;
  }
  if (locBest < 0)
    return false;
  for (int i = 0; i < myNumPrimaries; ++i)
    if (i != locBest)
      myShooters[i]->StopAttack(true);
  UseAsPrimary(locBest);
  ZAR_Shooter* locPrimary = GetPrimaryShooter();
  const bool locResult = locPrimary->SetTarget(aPoint, aFollowFlag, aTurnToTargetFlag, aPartialReloadFlag,
                                               aLinkedShooter);
  if (locResult && !locPrimary->CanMoveAndFire())
    myHost->StopMover();
  TakeTargetOf(locPrimary);
  return locResult;
}

// Affects primaries only; secondaries and special-ability weapons keep their targets. Pending
// orders are dropped too, otherwise the next tick would start the attack again from them.
void ZAR_MultipleShooter::StopAttack()
{
  for (int i = 0; i < myNumPrimaries; ++i)
    myShooters[i]->StopAttack(true);
  myPendingOrders.RemoveAll();
  myAttackingFlag = false;
}

void ZAR_MultipleShooter::StopPursuit()
{
  // From now on the group counts as acting on its own, so a valid target that leaves the range is
  // given up in the next tick.
  myOrderGivenFlag = false;
  for (int i = 0; i < myNumPrimaries; ++i)
    myShooters[i]->StopPursuit(myInfantryHostFlag);
}

bool ZAR_MultipleShooter::CanTargetTypeIndex(int aTypeIndex) const
{
  if (aTypeIndex < 0 || aTypeIndex > 3)
    return false;
  // A probe of the type: the weapons decide by their flags or the state's.
  if (myNumPrimaries == 0)
    return false;
  // An overriding state decides alone and the weapons' own flags are not asked. The index stands
  // for air, ground, infantry and heavy armor, in that order.
  const ZAVO_State* locState = myHost->GetCurrentState();
  if (locState && locState->HasTargetingOverride())
  {
    const bool locFlags[4] = {locState->CanTargetAir(), locState->CanTargetGround(), locState->CanTargetInfantry(),
                              locState->CanTargetHeavyArmor()};
    return locFlags[aTypeIndex];
  }
  for (int i = 0; i < myNumPrimaries; ++i)
    if (myShooters[i]->CanTargetTypeIndex(aTypeIndex))
      return true;
  return false;
}

// Searches all three lists, primaries first, and returns the first match; null if there is none.
ZAR_Shooter* ZAR_MultipleShooter::FindShooterByDefinition(uint32_t aHash) const
{
  for (int i = 0; i < myShooters.Count(); ++i)
    if (myShooters[i]->GetDefinitionHash() == aHash)
      return myShooters[i];
  return nullptr;
}

// Unlike the search by definition this looks at primaries only.
ZAR_Shooter* ZAR_MultipleShooter::FindPrimaryBySlot(int aSlot) const
{
  for (int i = 0; i < myNumPrimaries; ++i)
    if (myShooters[i]->GetCPCSlotID() == aSlot)
      return myShooters[i];
  return nullptr;
}

// Without a primary the cosine is 1, an angle limit of zero.
float ZAR_MultipleShooter::GetAngleLimitCosine() const
{
  const ZAR_Shooter* locPrimary = GetPrimaryShooter();
  return locPrimary ? locPrimary->GetAngleLimitCos() : 1.0f;
}

float ZAR_MultipleShooter::GetFireRate(int anIndex) const
{
  const ZAR_Shooter* s = GetShooter(anIndex);
  return s ? s->GetFireRate() : 0.0f;
}

float ZAR_MultipleShooter::GetMaxRange(int anIndex) const
{
  const ZAR_Shooter* s = GetShooter(anIndex);
  return s ? s->GetMaxRange() : 0.0f;
}

float ZAR_MultipleShooter::GetMinRange(int anIndex) const
{
  const ZAR_Shooter* s = GetShooter(anIndex);
  return s ? s->GetMinRange() : 0.0f;
}

// ---- Target selection ----------------------------------------------------------------------

float ZAR_MultipleShooter::Score(ZAR_Shooter* aShooter, const ZAVG_Agent* anAgent, bool aForcedFlag) const
{
  // Special-ability weapons stay out of target selection.
  if (aShooter->IsSpecialAbilityWeapon())
    return SCORE_REFUSED;
  // Measured from the weapon's firing position, not from the unit's centre.
  const float d = (anAgent->GetPosition() - aShooter->GetFiringPosition()).Length();
  const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(anAgent);
  const bool locKind = locUnit ? aShooter->CanTargetType(locUnit) : aShooter->CanTargetAgent(anAgent, true);
  // A forced call waives both range limits, but not the type test. With limits of 10 and 60, a
  // target at 80 is refused in a scan and scored for an order.
  if (locKind && (d >= aShooter->GetMinRange() || aForcedFlag) && (d <= aShooter->GetMaxRange() || aForcedFlag))
  {
    if (locUnit && !locUnit->IsTargetable())
      return SCORE_REFUSED;
    // Agents that are no units, such as buildings, share one fixed score; for units the weapon's
    // maximum damage counts.
    if (!locUnit || locUnit->GetId() >= ZAR_Unit::NO_UNIT)
      return SCORE_NON_UNIT;
    return aShooter->GetMaxDamage();
  }
  return SCORE_REFUSED;
}

// Picks a candidate and a primary for it, makes that weapon current and fills aFinalList with the
// targets to hand over, the chosen one first. someCandidates is changed as well: entries that are
// unusable, or that no primary can attack, are removed from it. Without primaries the result is
// false and the list empty.
bool ZAR_MultipleShooter::SelectBestTargetAndShooter(IdList& someCandidates, bool aForcedFlag, IdList& aFinalList)
{
  aFinalList.RemoveAll();
  if (myNumPrimaries == 0)
    return false;
  float locBest = SCORE_NONE;
  // Starting from the current primary means that a search without success does not switch weapons.
  int locBestShooter = myCurrentPrimary;
  bool locFound = false;
  ZAR_Shooter* locProbe = myShooters[0];
  // The search ends with the first pair that scores above SCORE_NONE, so the order of the
  // candidates matters and those after the chosen one are not looked at.
  for (int c = 0; c < someCandidates.Count() && !locFound;)
  {
    ZAVG_Agent* locAgent = locProbe->FindAgent(someCandidates[c]);
    const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(locAgent);
    bool locRemove = !locAgent || locAgent == myHost;
    if (!locRemove && locUnit)
    {
      // Team 0 on either side counts as allied, so such units are attacked only when attacks on
      // allies are switched on. This also holds for forced calls.
      const bool locAllied = locUnit->GetTeam() == myHost->GetTeam() || locUnit->GetTeam() == 0 ||
                             myHost->GetTeam() == 0;
      locRemove = (locAllied && !myAttackAlliesFlag) || locUnit->IsLosDisabled();
    }
    bool locAnyone = false;
    if (!locRemove)
      for (int j = 0; j < myNumPrimaries && !locFound; ++j)
      {
        ZAR_Shooter* s = myShooters[j];
        const bool locCan = locUnit ? s->CanTarget(locUnit, aForcedFlag) : s->CanTargetAgent(locAgent, aForcedFlag);
        if (!locCan)
          continue;
        locAnyone = true;
        const float x = Score(s, locAgent, aForcedFlag);
        myLastScore = x;
        if (x > locBest)
        {
          locBest = x;
          locBestShooter = j;
          locFound = true;
          // The winner goes to the front, before candidates that were added earlier with a lower
          // score.
          aFinalList.InsertItemAtIndex(0, someCandidates[c]);
        }
        else
          aFinalList.Add(someCandidates[c]);
      }
    // After a removal the next candidate moves to index c, so c must not advance.
    if (locRemove || !locAnyone)
      someCandidates.RemoveAtIndex(c);
    else
      ++c;
  }
  // At most one primary keeps its attack, and this also runs when no target was found.
  for (int i = 0; i < myNumPrimaries; ++i)
    if (i != locBestShooter)
      myShooters[i]->StopAttack(true);
  if (locBestShooter != myCurrentPrimary)
  {
    UseAsPrimary(locBestShooter);
    KC_DEBUG("unit(%d) switch primary shooter to(%d)", (int)myHost->GetId(), locBestShooter);
  }
  // The chosen target stays in front (the weapon attacks the first entry);
  // the rest follow, fewest homing shots first (stable: an insertion sort).
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  auto locKey = [&](uint16_t anId) {
    const ZAR_Unit* u = locUnits && anId < ZAR_Unit::NO_UNIT ? locUnits->GetUnit(anId) : nullptr;
    // Targets that are not units have no missile count and get a huge key, which puts them at the
    // end.
    return u ? u->GetLaunchedMissiles() : 1e30f;
  };
  // With a chosen target in front, index 0 is fixed and sorting starts at index 2 against index 1.
  // Missile counts of 5, 3, 1 and 2 become 5, 1, 2 and 3.
  for (int i = (locFound ? 2 : 1); i < aFinalList.Count(); ++i)
  {
    const uint16_t locId = aFinalList[i];
    int j = i;
    while (j > (locFound ? 1 : 0) && locKey(aFinalList[j - 1]) > locKey(locId))
    {
      aFinalList[j] = aFinalList[j - 1];
      --j;
    }
    aFinalList[j] = locId;
  }
  return locBest > SCORE_NONE;
}

// ---- Tick -------------------------------------------------------------------------------------

bool ZAR_MultipleShooter::HoldsFire() const
{
  // Under either value the tick leaves out the secondaries and the automatic search of the
  // primaries; a primary that already has a target is still updated.
  return myHost->GetFireBehaviour() == 1 || myHost->GetFireBehaviour() == 2;
}

// True about once per cycle, at the unit's own phase, so that units do not all search in the same
// tick. The last three arguments are the memory of one scan, and each kind of scan needs its own
// set. aCycle must be at least 1/512 s, as the remainder is taken by its whole number of ticks.
bool ZAR_MultipleShooter::IsScanDue(float aCycle, float aOwnPhase, float& aLastTime, float& aLastPhase,
                                    bool& aWrappedFlag)
{
  const float locNow = KI_Time::ourCurrentTime;
  const long long locTicks = (long long)(locNow * 512.0f);
  // Counts in 1/512 s to take the remainder on integers. At 7.25 s with a cycle of 2 s, 3712 %
  // 1024 = 640, which is a phase of 1.25 s.
  const float locPhase = (float)(locTicks % (long long)(aCycle * 512.0f)) / 512.0f;
  // A phase smaller than the last one means that a new cycle began, for example 1.9 followed by
  // 0.1.
  if (locPhase < aLastPhase)
    aWrappedFlag = true;
  // Past its own phase the scan still needs a wrap since the last one, or it would be due in each
  // tick for the rest of the cycle. The elapsed time steps in when the phase is not met, as with
  // an own phase of 12.5 s in a 2 s cycle.
  const bool locDue = (aOwnPhase < locPhase && aWrappedFlag) || locNow - aLastTime > aCycle;
  if (locDue)
  {
    aLastTime = locNow;
    aLastPhase = locPhase;
    aWrappedFlag = false;
  }
  else
    aLastPhase = locPhase;
  return locDue;
}

void ZAR_MultipleShooter::ScanPrimaryTargets()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits)
    return;
  // Candidates already in the list are used as they are; the search around the unit is made only
  // for an empty one.
  if (myCandidates.Count() == 0)
  {
    // The ring reaches the primaries' longest range times the match's
    // range factor.
    const ZAR_Shooter* locPrimary = GetPrimaryShooter();
    const float locOuter = myPrimaryMaxRange * (locPrimary ? locPrimary->GetRangeFactor() : 1.0f);
    ZAR_UnitContainer::UnitList locFound(16, 16);
    locUnits->FindUnitsInRing(myHost->GetPosition(), myPrimaryMinRange, locOuter, locFound);
    while (locFound.Count() > 0)
    {
      ZAR_Unit* u = locFound[0];
      locFound.RemoveCyclicAtIndex(0);
      if (!u || u == myHost || u->IsPrisoner() || !u->IsTargetable() || u->IsGloballyDisabled() ||
          u->IsInvulnerable() || !u->IsEnabledAndAlive())
        continue;
      // Neutral units of team 0 are no enemies, and a host of team 0 has none.
      const bool locEnemy = u->GetTeam() != myHost->GetTeam() && u->GetTeam() != 0 && myHost->GetTeam() != 0;
      if (!locEnemy && !myAttackAlliesFlag)
        continue;
      // Only what the host's team sees.
      if (locPrimary && !locPrimary->CanSee(u))
        continue;
      myCandidates.Add(u->GetId());
    }
    // The match's other agents in the ring (buildings), without the unit
    // checks.
    const ZAR_Game* locGame = locUnits->GetGame();
    if (const ZAVG_AgentContainer* locAgents = locGame ? locGame->GetAgents() : nullptr)
    {
      ZAVG_AgentContainer::AgentList locOthers(8, 8);
      locAgents->FindAgentsInRing(myHost->GetPosition(), myPrimaryMinRange, locOuter, locOthers);
      while (locOthers.Count() > 0)
      {
        const ZAVG_Agent* a = locOthers[0];
        locOthers.RemoveCyclicAtIndex(0);
        // Ids below MAX_UNITS belong to units, which the first loop has already judged by stricter
        // rules.
        if (!a || a->GetAgentId() < ZAR_UnitContainer::MAX_UNITS || a->GetAgentId() == ZAVG_Agent::NO_AGENT ||
            !a->IsTargetable() || a->IsGloballyDisabled())
          continue;
        if (!a->IsEnemyTeam(myHost->GetTeam()) && !myAttackAlliesFlag)
          continue;
        if (myCandidates.Find(a->GetAgentId()) < 0)
          myCandidates.Add(a->GetAgentId());
      }
    }
  }
  if (myCandidates.Count() > 0)
  {
    IdList locFinal(8, 8);
    SelectBestTargetAndShooter(myCandidates, false, locFinal);
    // Fetched after the selection, which may have made another weapon the current one.
    ZAR_Shooter* locPrimary = GetPrimaryShooter();
    if (locPrimary && locFinal.Count() > 0)
      locPrimary->SetTarget(&locFinal[0], locFinal.Count(), false, myInfantryHostFlag, false, false);
  }
  // Emptied after each scan, so the next one looks at the surroundings afresh.
  myCandidates.RemoveAll();
}

// Gives targets to the secondaries that have none. The ring is searched once, when the first such
// weapon turns up, and covers the ranges of all of them; each weapon then tests its own range and
// target types.
void ZAR_MultipleShooter::ScanSecondaryTargets()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits)
    return;
  ZAR_UnitContainer::UnitList locFound(16, 16);
  bool locCollected = false;
  for (int i = myNumPrimaries; i < myNumPrimaries + myNumSecondaries; ++i)
  {
    ZAR_Shooter* s = myShooters[i];
    if (s->HaveTarget() || !s->CanAutoAcquire())
      continue;
    if (!locCollected)
    {
      locUnits->FindUnitsInRing(myHost->GetPosition(), mySecondaryMinRange, mySecondaryMaxRange, locFound);
      locCollected = true;
    }
    const int n = locFound.Count();
    // The list is new in each scan and may be shorter than the remembered start. With an empty
    // list the loop below does not run, so there is no division by zero.
    if (mySecondaryStart >= n)
      mySecondaryStart = 0;
    for (int k = 0; k < n; ++k)
    {
      // Starting behind the last target taken spreads the weapons. With three units found, a
      // weapon that takes index 0 leaves the next one to try 1, 2 and then 0.
      const int c = (mySecondaryStart + k) % n;
      ZAR_Unit* u = locFound[c];
      if (u == myHost || !s->IsInRange(u->GetPosition()) || !s->CanTargetType(u))
        continue;
      if (s->SetTarget(u->GetId(), false, myInfantryHostFlag, false, nullptr))
      {
        mySecondaryStart = c + 1;
        break;
      }
    }
  }
}

bool ZAR_MultipleShooter::ParasiteUpdate()
{
  SYCO_SectionProfiler::BeginSection(ZAR_Shooter::WEAPONS_PROFILER_SECTION);
  // Special-ability weapons first; while one is busy the rest only turn.
  bool locSpecialBusy = false;
  for (int i = myNumPrimaries + myNumSecondaries; i < myShooters.Count(); ++i)
  {
    // A special weapon with a target is updated in full, one that is still pursuing only follows,
    // and the others just turn their turrets.
    ZAR_Shooter* s = myShooters[i];
    if (s->HaveTarget())
    {
      s->ParasiteUpdateIfHostActive();
      myAttackingFlag = true;
      TakeTargetOf(s);
      locSpecialBusy = true;
    }
    else if (s->IsPursuing() && s->IsFollowIssued())
    {
      s->UpdatePursuit();
      myAttackingFlag = true;
    }
    else
      s->TurnTurret(false);
  }
  // While a special weapon has its target, secondaries and primaries do not fire and no scans or
  // pending orders are handled.
  if (locSpecialBusy)
  {
    for (int i = 0; i < myNumPrimaries; ++i)
      myShooters[i]->TurnTurret(false);
    return true;
  }
  const float locNow = KI_Time::ourCurrentTime;
  if (myNumSecondaries > 0 && !HoldsFire())
  {
    bool locRecent = false;
    // A secondary that began to reload within the last 5 s holds back the scan for all of them;
    // the weapons are still updated below.
    for (int i = myNumPrimaries; i < myNumPrimaries + myNumSecondaries; ++i)
      locRecent = locRecent || locNow - myShooters[i]->GetReloadStartTime() < 5.0f;
    if (!locRecent && IsScanDue(10.0f, mySecondaryScanPhase, myLastSecondaryScanTime, myLastSecondaryScanPhase,
                                mySecondaryPhaseWrapped))
      ScanSecondaryTargets();
    for (int i = myNumPrimaries; i < myNumPrimaries + myNumSecondaries; ++i)
      if (!myShooters[i]->ParasiteUpdateIfHostActive())
        return false;
  }
  if (ZAR_Shooter* locPrimary = GetPrimaryShooter())
  {
    // Pending orders wait until the primary is free and are skipped during a ground order. They
    // are selected as forced, so the range limits do not rule out a target.
    if (myPendingOrders.Count() > 0 && !myGroundOrderFlag && !locPrimary->HaveTarget())
    {
      IdList locFinal(8, 8);
      if (!SelectBestTargetAndShooter(myPendingOrders, true, locFinal))
        myPendingOrders.RemoveAll();
      // The selection may have switched the primary, and the targets must go to the new one.
      locPrimary = GetPrimaryShooter();
      if (locFinal.Count() > 0)
        locPrimary->SetTarget(&locFinal[0], locFinal.Count(), myOrderGivenFlag, true, false, false);
    }
    // Only a target the unit found for itself is given up when it leaves the range; an ordered one
    // is kept.
    if (locPrimary->HaveTarget() && !myOrderGivenFlag && locPrimary->GetCurrentTarget()->IsValid(true) &&
        !locPrimary->IsInRange(locPrimary->GetCurrentTarget()->GetPosition()))
      StopAttack();
    // IsScanDue() stands in the inner test because it changes its memory when called; a unit that
    // may not search leaves that memory alone.
    if (!myHost->IsTargetAcquireDisabled() && !locPrimary->HaveTarget() && locPrimary->CanAutoAcquire() &&
        !myAttackAlliesFlag && !HoldsFire() && !myHost->IsInsideBuilding())
      if (IsScanDue(2.0f, myPrimaryScanPhase, myLastPrimaryScanTime, myLastPrimaryScanPhase,
                    myPrimaryPhaseWrapped))
        ScanPrimaryTargets();
    // All primaries are updated, not just the current one.
    for (int i = 0; i < myNumPrimaries; ++i)
      myShooters[i]->ParasiteUpdateIfHostActive();
    locPrimary = GetPrimaryShooter();
    // Points the unit's look direction where the current weapon points: the turret's heading is
    // relative to the body, so the two are added and wrapped. Position, body heading and bank are
    // handed back as read.
    myHost->SetFrame(myHost->GetPosition(), myHost->GetBodyHeading(),
                     Wrapped(myHost->GetBodyHeading() + locPrimary->GetCurrentHeading()), myHost->GetLookPitch(),
                     myHost->GetBank());
  }
  // Cleared first because TakeTargetOf() can only set it.
  myAttackingFlag = false;
  if (ZAR_Shooter* locPrimary = GetPrimaryShooter())
    if (locPrimary->GetCurrentTarget())
    {
      // A target object that no longer counts as a target ends the attack, which stops the
      // primaries and clears the pending orders.
      if (locPrimary->HaveTarget())
        TakeTargetOf(locPrimary);
      else
        StopAttack();
    }
  SYCO_SectionProfiler::EndSection(ZAR_Shooter::WEAPONS_PROFILER_SECTION);
  return true;
}

// Draws primaries and secondaries; special-ability weapons are left out.
void ZAR_MultipleShooter::ParasiteDebugDraw()
{
  for (int i = 0; i < myNumPrimaries + myNumSecondaries; ++i)
    myShooters[i]->ParasiteDebugDraw();
}
