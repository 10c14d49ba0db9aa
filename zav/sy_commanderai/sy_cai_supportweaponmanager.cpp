/*
 * Decides when and where the commander AI fires its support weapons, with three managers built on
 * one shared frame. GetFitness picks a target, arms it through SetTarget and rates it; Act then
 * fires if the budget allows, and UseWeapon starts the recharge wait that Update ends. The
 * offensive manager rates requests by expected damage, with StripChooser placing the strips; the
 * radar searches from an enemy zone's position, and the drop pod takes the zone with the lowest
 * score. Value and target pass from GetFitness to Act in members, so the rating has to come first.
 */
#include "sy_cai_supportweaponmanager.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_supportweapon.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_map.h"
#include "syco_random.h"
#include "zek.h"

#include <cmath>
#include <cstring>

typedef CAI_GrowingArray<SY_CAI_GameUnit*> UnitList;

namespace
{
float locDistance(float anX, float aZ, float aSecondX, float aSecondZ)
{
  const float dx = anX - aSecondX;
  const float dz = aZ - aSecondZ;
  return std::sqrt(dx * dx + dz * dz);
}

// A unit without an analyzer agent counts with strength 1, so it still weighs in centres and
// damage sums.
float locStrength(const SY_CAI_GameUnit* aUnit)
{
  const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = aUnit->GetAgent();
  return locAgent ? locAgent->GetStrength() : 1.0f;
}

// Where the unit will be after aDelay seconds along its heading, as (x, z).
KC_Vector2f locPredicted(const SY_CAI_GameUnit* aUnit, float aDelay)
{
  // Heading 0 runs along +z: at speed 10 and a delay of 3, a unit at z = 50 is expected at z = 80.
  // The y of the returned vector holds the world z, as in the other flat vectors here.
  const float h = aUnit->GetHeading();
  const float s = aUnit->GetMeasuredSpeed() * aDelay;
  return KC_Vector2f(aUnit->GetPosition().x + std::sin(h) * s, aUnit->GetPosition().z + std::cos(h) * s);
}

KC_Vector2f locHeadingDirection(const SY_CAI_GameUnit* aUnit)
{
  return KC_Vector2f(std::sin(aUnit->GetHeading()), std::cos(aUnit->GetHeading()));
}

// The strength-weighted centre of the units (timed: their predicted
// positions); (-1, -1) for none.
KC_Vector2f locWeightedCentre(const UnitList& someUnits, float aDelay)
{
  // Strength 1 at x = 10 and strength 3 at x = 30 give (10 + 90) / 4 = 25.
  float x = 0, z = 0, w = 0;
  for (const SY_CAI_GameUnit* u : someUnits)
  {
    const KC_Vector2f p = aDelay > 0 ? locPredicted(u, aDelay) : KC_Vector2f(u->GetPosition().x, u->GetPosition().z);
    const float s = locStrength(u);
    x += p.x * s;
    z += p.y * s;
    w += s;
  }
  // An empty list has to leave here, as the fallback below would divide by a count of 0. Callers
  // recognise the result by its negative x.
  if (someUnits.Count() == 0)
    return KC_Vector2f(-1, -1);
  if (!(w > 0))
  {
    // Units without strength count alike.
    x = z = 0;
    for (const SY_CAI_GameUnit* u : someUnits)
    {
      const KC_Vector2f p =
        aDelay > 0 ? locPredicted(u, aDelay) : KC_Vector2f(u->GetPosition().x, u->GetPosition().z);
      x += p.x;
      z += p.y;
    }
    w = (float)someUnits.Count();
  }
  return KC_Vector2f(x / w, z / w);
}

float locGroundHeight(float anX, float aZ, float aDefault)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ) : aDefault;
}

// Tells payloads apart by radius alone: one with a radius counts as blast, which takes in clouds,
// and one without counts as direct. The first match is returned, or null when the weapon has none
// of that sort.
const SY_CAI_SupportWeapon::Payload* locFirstPayload(const SY_CAI_SupportWeapon& aWeapon, bool aBlastFlag)
{
  for (const SY_CAI_SupportWeapon::Payload& p : aWeapon.myPayloads)
    if ((p.myRadius > 0) == aBlastFlag)
      return &p;
  return nullptr;
}
}

// ---- Shared frame ------------------------------------------------------------------------------

SY_CAI_SupportWeaponManagerBase::SY_CAI_SupportWeaponManagerBase(SY_CAI_CommanderAI_Data* aData,
                                                                 SY_CAI_GameWrapper* aGameWrapper)
  : SY_CAI_Manager(aData),
    mySpent(0),
    myCost(0),
    myRearmTime(0),
    myWaitingFlag(true),
    myReadyFlag(false),
    myFirstUpdateFlag(true),
    myWaitStartTime(0),
    myTargetPosition(0, 0, 0),
    myHasTargetFlag(false),
    myBestValue(-10),
    myGameWrapper(aGameWrapper),
    myKeepsTacticalAidTimeFlag(false)
{
  myTypeName[0] = 0;
}

// Common first step of the managers' set-up. Once it has returned true, a record of this name is
// in the list, which is why the Init methods use FindWeapon's result without a null test.
bool SY_CAI_SupportWeaponManagerBase::InitFrame(const Zek* aMember)
{
  const char* locName = aMember ? aMember->GetMemberValue("myManagedAgentType") : nullptr;
  if (!myData || !myGameWrapper || !locName)
  {
    KC_ERROR("A support-weapon manager needs the data record, the game wrapper and myManagedAgentType");
    return false;
  }
  std::strncpy(myTypeName, locName, sizeof(myTypeName) - 1);
  myTypeName[sizeof(myTypeName) - 1] = 0;
  // Adding comes before the lookup, since FindWeapon searches just the data record's list; a name
  // that yields no record there fails the set-up.
  myData->AddSupportWeapon(myTypeName);
  const SY_CAI_SupportWeapon* locWeapon = FindWeapon();
  if (!locWeapon)
  {
    KC_ERROR("No support weapon '%s' for the AI's role", myTypeName);
    return false;
  }
  // The cost is cut to a whole number, so 12.7 counts as 12. Cost and recharge time are copied
  // once, and later changes to the record do not reach these members.
  myCost = (int)locWeapon->myCost;
  myRearmTime = locWeapon->myRechargeTime;
  return true;
}

SY_CAI_SupportWeapon* SY_CAI_SupportWeaponManagerBase::FindWeapon() const
{
  for (SY_CAI_SupportWeapon* w : myData->GetSupportWeapons())
    if (w->myName == myTypeName)
      return w;
  return nullptr;
}

// FindWeapon stops at the first record of the name; here a later record with the same name can
// still make the weapon available.
bool SY_CAI_SupportWeaponManagerBase::HasAvailableWeapon() const
{
  for (const SY_CAI_SupportWeapon* w : myData->GetSupportWeapons())
    if (w->myName == myTypeName && w->myIsAvailable)
      return true;
  return false;
}

// The recharge wait blocks even a rich budget. A budget equal to the cost is enough.
bool SY_CAI_SupportWeaponManagerBase::CanAct(int aBudget)
{
  return !myWaitingFlag && aBudget >= myCost;
}

void SY_CAI_SupportWeaponManagerBase::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  // The wait begins with the first update and not at construction, so a new manager has to sit out
  // one full recharge before CanAct lets it fire.
  if (myFirstUpdateFlag)
  {
    myWaitStartTime = locNow;
    myFirstUpdateFlag = false;
  }
  if (myWaitingFlag && locNow - myWaitStartTime > myRearmTime)
  {
    // The ready flag lets the next rating go ahead outside its usual rhythm, because a weapon has
    // just finished recharging.
    myReadyFlag = true;
    myWaitingFlag = false;
  }
}

void SY_CAI_SupportWeaponManagerBase::SetTarget(const KC_Vector3f& aPosition)
{
  myTargetPosition = aPosition;
  myHasTargetFlag = true;
}

bool SY_CAI_SupportWeaponManagerBase::Fire(const KC_Vector2f& aDirection)
{
  const KC_Vector3f& t = myTargetPosition;
  // A target counts only after SetTarget has armed it. The exact origin and a negative x or z
  // stand for no place, such as the (-1, -1) that comes from an empty list of units.
  if (!myHasTargetFlag || (t.x == 0 && t.y == 0 && t.z == 0) || t.x < 0 || t.z < 0)
  {
    KC_ERROR("%s has no target (%f, %f, %f): not fired", myTypeName, t.x, t.y, t.z);
    return false;
  }
  if (myData->myHonors < (float)myCost)
  {
    KC_ERROR("%s costs %i honors, the AI has %f: not fired", myTypeName, myCost, myData->myHonors);
    return false;
  }
  // Disarmed before the call, so one SetTarget serves one attempt at most, whatever the wrapper
  // answers. The flat direction's y is handed over as the world z, with a height of 0 between.
  myHasTargetFlag = false;
  return myGameWrapper->FireSupportWeapon(myTypeName, t, aDirection.x, 0, aDirection.y);
}

void SY_CAI_SupportWeaponManagerBase::UseWeapon()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (SY_CAI_SupportWeapon* w : myData->GetSupportWeapons())
  {
    if (!(w->myName == myTypeName))
      continue;
    // A record marked ready covers this shot: its flag is used up, three quarters of the cost are
    // booked (30 for a cost of 40) and the loop ends before a wait is started for it.
    if (w->myIsReady)
    {
      w->myIsReady = false;
      mySpent += 0.75f * (float)myCost;
      return;
    }
    myWaitingFlag = true;
    myWaitStartTime = locNow;
    // This time lies in the shared data record, so a shot by one offensive manager holds back the
    // ratings of the others too; see the 20 seconds in GetFitness.
    if (myKeepsTacticalAidTimeFlag)
      myData->myLastTacticalAidTime = locNow;
  }
}

int SY_CAI_SupportWeaponManagerBase::CountKnownEnemies() const
{
  return myData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count() + myData->myEnemyHistory.Count();
}

// ---- Offensive manager -----------------------------------------------------------------------

SY_CAI_SupportWeaponManager::SY_CAI_SupportWeaponManager(SY_CAI_CommanderAI_Data* aData,
                                                         SY_CAI_GameWrapper* aGameWrapper)
  : SY_CAI_SupportWeaponManagerBase(aData, aGameWrapper), myDeploymentDirection(-1, -1), myBridgeRepairWeapon(false)
{
  myKeepsTacticalAidTimeFlag = true;
}

SY_CAI_SupportWeaponManager* SY_CAI_SupportWeaponManager::Create(SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
                                                                 SY_CAI_GameWrapper* aGameWrapper)
{
  // The constructor cannot report a failure, so Init does the part that may fail and a manager
  // that did not pass is deleted here. Callers get a working manager or null.
  SY_CAI_SupportWeaponManager* locManager = new SY_CAI_SupportWeaponManager(aData, aGameWrapper);
  if (!locManager->Init(aMember))
  {
    delete locManager;
    return nullptr;
  }
  return locManager;
}

bool SY_CAI_SupportWeaponManager::Init(const Zek* aMember)
{
  if (!InitFrame(aMember))
    return false;
  myBridgeRepairWeapon = FindWeapon()->myIsBridgeRepairer;
  if (myBridgeRepairWeapon)
    myData->myHasBridgeRepairer = true;
  return true;
}

// Falling from height 600 at speed 200 takes 3 seconds. A weapon without speed is taken to strike
// at once, which also avoids dividing by 0.
float SY_CAI_SupportWeaponManager::GetImpactDelay(const SY_CAI_SupportWeapon& aWeapon)
{
  return aWeapon.mySpeed > 0 ? aWeapon.myStartHeight / aWeapon.mySpeed : 0.0f;
}

// Sums the strength the weapon is expected to take from the units. A unit whose health is used up
// counts with its full strength, a damaged one with 0.8 of the lost share: health 100, strength 2
// and 40 damage give 40 x 2 x 0.8 / 100 = 0.64. The random number comes from the caller, so equal
// input gives an equal result.
float SY_CAI_SupportWeaponManager::GetExpectedDamage(const SY_CAI_SupportWeapon& aWeapon,
                                                     const SY_CAI_GameUnit* const* someUnits, int aCount,
                                                     float aRandom)
{
  const SY_CAI_SupportWeapon::Payload* locBlast = locFirstPayload(aWeapon, true);
  const SY_CAI_SupportWeapon::Payload* locDirect = locFirstPayload(aWeapon, false);
  float locSum = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const SY_CAI_GameUnit* u = someUnits[i];
    const float s = locStrength(u);
    const float h = (float)u->GetHealth();
    const SY_CAI_TypeEntry* e = u->GetTypeEntry();
    const float locArmor = e && e->GetAIType() ? e->GetAIType()->GetAverageArmor() : 0.0f;
    // Piercing against armour: no armour is pierced fully.
    auto locEffect = [&](const SY_CAI_SupportWeapon::Payload& p) {
      // Piercing 8 against armour 10 is a ratio of 0.8 and an effect of 0.5; a ratio of 0.3 or
      // less does nothing, and from 1.3 on the effect is 1. Units without armour are given 1.3 and
      // so take the full damage.
      const float r = locArmor > 0 ? p.myArmorPiercing / locArmor : 1.3f;
      return r > 0.3f ? std::fmin(r - 0.3f, 1.0f) : 0.0f;
    };
    float locRemaining = h;
    if (locBlast)
      locRemaining -= (float)locBlast->myDamage * aWeapon.myBlastEffect * locEffect(*locBlast);
    // Direct fire is all or nothing, with myDirectEffect as the chance of a hit: at 0.25 a random
    // number of 0.2 hits and 0.6 misses. A unit already destroyed by the blast is left out.
    if (locDirect && locRemaining > 0 && aRandom < aWeapon.myDirectEffect)
      locRemaining -= (float)locDirect->myDamage * locEffect(*locDirect);
    if (locRemaining <= 0)
      locSum += s;
    else if (h > 0)
      locSum += (h - locRemaining) * s * 0.8f / h;
  }
  return locSum;
}

namespace
{
// Draws a new random number for each unit, so rating the same place twice can give two different
// values when the weapon has a direct payload.
float locDamage(const SY_CAI_SupportWeapon& aWeapon, const UnitList& someUnits)
{
  float locSum = 0;
  for (const SY_CAI_GameUnit* u : someUnits)
    locSum += SY_CAI_SupportWeaponManager::GetExpectedDamage(aWeapon, &u, 1, SYCO_Random::GetFloat());
  return locSum;
}

// The floor of 2 lets a weapon with neither a blast nor a deviation radius still find units close
// to its aim point.
float locCircleRadius(const SY_CAI_SupportWeapon& aWeapon)
{
  return std::fmax(std::fmax(aWeapon.myGreatestBlastRadius, (float)aWeapon.myDeviationRadius), 2.0f);
}

// Both sides of the target area have to be set. With one of them 0 the weapon is handled as a
// circle weapon and never reaches StripChooser, whose Choose asserts both.
bool locIsStrip(const SY_CAI_SupportWeapon& aWeapon)
{
  return aWeapon.myTargetAreaLength > 0 && aWeapon.myTargetAreaWidth > 0;
}

// The strip choice of a strip weapon: where the strip starts, which way it
// runs and what it is worth.
struct Strip
{
  KC_Vector2f myPosition;
  KC_Vector2f myDirection;
  float myValue;
};

// Finds the best strip for one weapon. Choose is the entry point: it fills myEnemies and myAllied,
// which the ratings below read, so Value means nothing before it. Data and weapon are held by
// reference and have to outlive the chooser.
class StripChooser
{
public:
  StripChooser(const SY_CAI_CommanderAI_Data& aData, const SY_CAI_SupportWeapon& aWeapon)
    : myData(aData), myWeapon(aWeapon), myLength(aWeapon.myTargetAreaLength), myWidth(aWeapon.myTargetAreaWidth),
      myDelay(SY_CAI_SupportWeaponManager::GetImpactDelay(aWeapon)), myEnemies(16, 16), myAllied(8, 8)
  {
  }

  bool Inside(const KC_Vector2f& aPoint, const KC_Vector2f& aCentre, const KC_Vector2f& aDirection) const
  {
    // Splits the offset from the centre into a part along the strip and a part across it, which
    // needs a direction of length 1. With length 100, width 20 and direction (0, 1), a point 40
    // ahead and 12 to the side is outside, because 12 exceeds 10.
    const float dx = aPoint.x - aCentre.x;
    const float dz = aPoint.y - aCentre.y;
    const float locAlong = dx * aDirection.x + dz * aDirection.y;
    const float locAcross = dx * aDirection.y - dz * aDirection.x;
    return std::fabs(locAlong) <= myLength * 0.5f && std::fabs(locAcross) <= myWidth * 0.5f;
  }

  // The damage to the allied fortifications inside the untimed strip, twice,
  // taken from aEnemyDamage, at least 0.
  float Value(float anEnemyDamage, const KC_Vector2f& aCentre, const KC_Vector2f& aDirection) const
  {
    UnitList locInside(4, 4);
    for (SY_CAI_GameUnit* u : myAllied)
      if (Inside(KC_Vector2f(u->GetPosition().x, u->GetPosition().z), aCentre, aDirection))
        locInside.Add(u);
    // Enemy damage 3 against allied damage 1 leaves 1; against allied damage 2 it would be -1 and
    // is lifted to 0.
    return std::fmax(0.0f, anEnemyDamage - 2.0f * locDamage(myWeapon, locInside));
  }

  float EnemyDamageInside(const UnitList& someUnits, const KC_Vector2f& aCentre, const KC_Vector2f& aDirection,
                          bool aTimedFlag) const
  {
    UnitList locInside(8, 8);
    for (SY_CAI_GameUnit* u : someUnits)
    {
      // In a timed rating a unit counts by its expected place at impact, so one that drives out of
      // the strip is dropped and one that drives in is taken.
      const KC_Vector2f p =
        aTimedFlag ? locPredicted(u, myDelay) : KC_Vector2f(u->GetPosition().x, u->GetPosition().z);
      if (Inside(p, aCentre, aDirection))
        locInside.Add(u);
    }
    return locDamage(myWeapon, locInside);
  }

  Strip Make(const KC_Vector2f& aCentre, const KC_Vector2f& aDirection, float aValue) const
  {
    Strip s;
    // The ratings work with the strip's centre, while the weapon is aimed at its start, half a
    // length back: centre (100, 100), direction (1, 0) and length 60 start at (70, 100).
    s.myPosition = KC_Vector2f(aCentre.x - aDirection.x * myLength * 0.5f, aCentre.y - aDirection.y * myLength * 0.5f);
    s.myDirection = aDirection;
    s.myValue = aValue;
    return s;
  }

  // The strongest unit of the list not yet used, -1 for none.
  static int Strongest(const UnitList& someUnits, const CAI_GrowingArray<bool>& someUsed)
  {
    int locBest = -1;
    float locStrengthBest = -1;
    for (int i = 0; i < someUnits.Count(); ++i)
    {
      if (someUsed[i])
        continue;
      const float s = locStrength(someUnits[i]);
      // With equal strengths the earlier unit wins. someUsed needs one entry for each unit, in the
      // same order as the list.
      if (s > locStrengthBest)
      {
        locStrengthBest = s;
        locBest = i;
      }
    }
    return locBest;
  }

  Strip Choose(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond, const KC_Vector2f& aPredicted,
               bool aUsePredictedFlag)
  {
    CAI_ASSERT_TEXT(myLength > 0 && myWidth > 0,
                    "aSupportWeapon->myTargetAreaLength>0 && aSupportWeapon->myTargetAreaWidth>0");
    // Both lists reach 0.9 of the strip's length around aFirst. What lies beyond is unknown to the
    // ratings, both as a target and as an allied fortification to spare.
    myData.GetEnemiesNear(aFirst.x, aFirst.y, myEnemies, 0.9f * myLength);
    myData.GetAlliedFortificationsNear(aFirst.x, aFirst.y, myAllied, 0.9f * myLength);
    if (myEnemies.Count() == 0)
      return Strip{aFirst, KC_Vector2f(1, 0), 0};
    // The predicted mode comes first and ignores aSecond. Otherwise a negative x in aSecond means
    // that there is no second point.
    if (aUsePredictedFlag)
      return ChoosePredicted(aPredicted);
    if (aSecond.x < 0)
      return ChooseFromFirst(aFirst);
    return ChooseBetween(aFirst, aSecond);
  }

private:
  // Lays the strip along the unit's heading, so the unit stays on it even if it is a little ahead
  // of or behind the expected place. Its damage is counted without testing whether it lies inside.
  Strip Single(SY_CAI_GameUnit* aUnit, const KC_Vector2f& aCentre) const
  {
    const KC_Vector2f d = locHeadingDirection(aUnit);
    UnitList locOne(1, 1);
    locOne.Add(aUnit);
    return Make(aCentre, d, Value(locDamage(myWeapon, locOne), aCentre, d));
  }

  Strip ChoosePredicted(const KC_Vector2f& aPredicted)
  {
    CAI_ASSERT_TEXT(aPredicted.x >= 0, "anOptionalPredictedPos.x>=0");
    if (myEnemies.Count() == 1)
      return Single(myEnemies[0], locPredicted(myEnemies[0], myDelay));
    // Enemies expected too far from the predicted centre are dropped for good, so the passes below
    // neither aim at them nor count them. Walking from the end down keeps the indices still to be
    // visited valid after a removal.
    for (int i = myEnemies.Count() - 1; i >= 0; --i)
    {
      const KC_Vector2f p = locPredicted(myEnemies[i], myDelay);
      if (!(locDistance(p.x, p.y, aPredicted.x, aPredicted.y) < 0.95f * myLength))
        myEnemies.RemoveCyclicAtIndex(i);
    }
    if (myEnemies.Count() == 0)
      return Strip{aPredicted, KC_Vector2f(-1, 0), 0};
    if (myEnemies.Count() == 1)
      return Single(myEnemies[0], locPredicted(myEnemies[0], myDelay));
    CAI_GrowingArray<bool> locUsed(myEnemies.Count(), 4);
    for (int i = 0; i < myEnemies.Count(); ++i)
      locUsed.Add(false);
    // Value returns at least 0, so a start value of -1 makes the first pass set a strip even when
    // it is worth nothing.
    Strip locBest{aPredicted, KC_Vector2f(-1, 0), -1};
    for (int locPass = 0; locPass < 3; ++locPass)
    {
      // Each pass tries a strip centred on the strongest enemy left, along that enemy's heading.
      // Three tries bound the cost however long the list is.
      const int c = Strongest(myEnemies, locUsed);
      if (c < 0)
        break;
      const KC_Vector2f q = locPredicted(myEnemies[c], myDelay);
      const KC_Vector2f d = locHeadingDirection(myEnemies[c]);
      const float v = Value(EnemyDamageInside(myEnemies, q, d, true), q, d);
      if (v > locBest.myValue)
        locBest = Make(q, d, v);
      locUsed[c] = true;
    }
    CAI_ASSERT_TEXT(locBest.myValue > -1, "maxTAValue>-1");
    locBest.myValue = std::fmax(locBest.myValue, 0.0f);
    return locBest;
  }

  Strip ChooseFromFirst(const KC_Vector2f& aFirst)
  {
    if (myEnemies.Count() == 1)
      return Single(myEnemies[0], aFirst);
    CAI_GrowingArray<bool> locUsed(myEnemies.Count(), 4);
    bool locSetAside = false;
    for (SY_CAI_GameUnit* u : myEnemies)
    {
      // The first enemy found within 2 of aFirst is marked as used, since a line from aFirst to a
      // unit standing there would give no useful direction. It still counts in the damage of the
      // strips.
      const bool locNear = !locSetAside && locDistance(u->GetPosition().x, u->GetPosition().z, aFirst.x, aFirst.y) < 2;
      locSetAside = locSetAside || locNear;
      locUsed.Add(locNear);
    }
    Strip locBest{KC_Vector2f(-1, -1), KC_Vector2f(1, 0), -1};
    for (int locPass = 0; locPass < 3; ++locPass)
    {
      const int c = Strongest(myEnemies, locUsed);
      if (c < 0)
        break;
      locUsed[c] = true;
      const KC_Vector3f& p = myEnemies[c]->GetPosition();
      const float locLength = locDistance(p.x, p.z, aFirst.x, aFirst.y);
      // An enemy exactly on aFirst gives no direction and would divide by 0. It has used up one of
      // the three passes all the same.
      if (!(locLength > 0))
        continue;
      // The strip runs from aFirst towards the enemy, centred halfway: aFirst (100, 100) and an
      // enemy at (130, 140) are 50 apart, which gives direction (0.6, 0.8) and centre (115, 120).
      const KC_Vector2f d((p.x - aFirst.x) / locLength, (p.z - aFirst.y) / locLength);
      const KC_Vector2f q((p.x + aFirst.x) * 0.5f, (p.z + aFirst.y) * 0.5f);
      const float v = Value(EnemyDamageInside(myEnemies, q, d, false), q, d);
      if (v > locBest.myValue)
        locBest = Make(q, d, v);
    }
    // When no pass yields a strip, x is still -1. The strip then lies across aFirst in a random
    // direction, and its value ends up as 0.
    if (locBest.myPosition.x < 0)
    {
      const float a = SYCO_Random::GetFloat() * 6.2831855f;
      locBest.myDirection = KC_Vector2f(std::sin(a), std::cos(a));
      locBest.myPosition = KC_Vector2f(aFirst.x - locBest.myDirection.x * myLength * 0.5f,
                                       aFirst.y - locBest.myDirection.y * myLength * 0.5f);
    }
    locBest.myValue = std::fmax(locBest.myValue, 0.0f);
    return locBest;
  }

  Strip ChooseBetween(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond)
  {
    CAI_ASSERT_TEXT(aFirst.x >= 0 && aFirst.y >= 0, "aFirstPos.x>=0 && aFirstPos.y>=0");
    CAI_ASSERT_TEXT(aSecond.x >= 0 && aSecond.y >= 0, "aSecondPos.x>=0 && aSecondPos.y>=0");
    const float locLength = locDistance(aFirst.x, aFirst.y, aSecond.x, aSecond.y);
    // Two equal points have no direction between them, so a fixed one stands in for the division
    // by 0.
    const KC_Vector2f d = locLength > 0 ? KC_Vector2f((aSecond.x - aFirst.x) / locLength,
                                                      (aSecond.y - aFirst.y) / locLength)
                                        : KC_Vector2f(1, 0);
    const KC_Vector2f q((aFirst.x + aSecond.x) * 0.5f, (aFirst.y + aSecond.y) * 0.5f);
    Strip locBest = Make(q, d, Value(EnemyDamageInside(myEnemies, q, d, false), q, d));
    // Points this far apart nearly fill the strip, so shifting it would gain little and soon lose
    // one of them. Closer points leave spare length, which the two tries below use differently.
    if (locLength > 0.8f * myLength)
      return locBest;
    const float h = myLength * 0.5f;
    const KC_Vector2f locBack(-d.x, -d.y);
    // The first try starts at aSecond and runs back over aFirst, the second starts at aFirst and
    // runs on over aSecond. With length 100 and points at x = 0 and x = 60, the centred strip
    // covers -20 to 80, the first try -40 to 60 and the second 0 to 100. On equal values the
    // earlier strip stays.
    const KC_Vector2f locFromSecond(aSecond.x + locBack.x * h, aSecond.y + locBack.y * h);
    const float v1 = Value(EnemyDamageInside(myEnemies, locFromSecond, locBack, false), locFromSecond, locBack);
    if (v1 > locBest.myValue)
      locBest = Make(locFromSecond, locBack, v1);
    const KC_Vector2f locFromFirst(aFirst.x + d.x * h, aFirst.y + d.y * h);
    const float v2 = Value(EnemyDamageInside(myEnemies, locFromFirst, d, false), locFromFirst, d);
    if (v2 > locBest.myValue)
      locBest = Make(locFromFirst, d, v2);
    return locBest;
  }

  const SY_CAI_CommanderAI_Data& myData;
  const SY_CAI_SupportWeapon& myWeapon;
  float myLength;
  float myWidth;
  float myDelay;
  UnitList myEnemies;
  UnitList myAllied;
};
}

// Counts enemies by the position given and takes nothing off for allied fortifications, unlike
// GetValueAtPredictedCentre.
float SY_CAI_SupportWeaponManager::GetValueAtPlace(const SY_CAI_SupportWeapon& aWeapon, const KC_Vector3f& aPosition)
{
  UnitList locUnits(16, 16);
  myData->GetEnemiesNear(aPosition.x, aPosition.z, locUnits, locCircleRadius(aWeapon));
  return locDamage(aWeapon, locUnits);
}

float SY_CAI_SupportWeaponManager::GetValueAtPredictedCentre(const SY_CAI_SupportWeapon& aWeapon,
                                                             const KC_Vector3f& aPosition, KC_Vector3f& anOutCentre)
{
  const float r = locCircleRadius(aWeapon);
  const float locDelay = GetImpactDelay(aWeapon);
  UnitList locEnemies(16, 16);
  myData->GetEnemiesNear(aPosition.x, aPosition.z, locEnemies, r);
  const KC_Vector2f c = locWeightedCentre(locEnemies, locDelay);
  // Written before the early returns, so the caller can rely on it after a value of 0 as well. Its
  // x is -1 when no enemy was near, which the caller has to test before it aims there.
  anOutCentre = KC_Vector3f(c.x, aPosition.y, c.y);
  if (locEnemies.Count() == 0)
    return 0;
  UnitList locAllied(8, 8);
  myData->GetAlliedFortificationsNear(c.x, c.y, locAllied, r);
  bool locAnyStays = false;
  for (const SY_CAI_GameUnit* u : locEnemies)
  {
    const KC_Vector2f p = locPredicted(u, locDelay);
    // One enemy expected within the radius at impact is enough to keep the shot. If all of them
    // have scattered from their common centre by then, it is worth nothing.
    locAnyStays = locAnyStays || locDistance(p.x, p.y, c.x, c.y) < r;
  }
  if (!locAnyStays)
    return 0;
  return std::fmax(0.0f, locDamage(aWeapon, locEnemies) - 2.0f * locDamage(aWeapon, locAllied));
}

float SY_CAI_SupportWeaponManager::RateBridgeRepair(const SY_CAI_SupportWeapon& aWeapon,
                                                    const SY_CAI_TacticalAidRequest& aRequest)
{
  if (!aWeapon.myIsBridgeRepairer)
    return 0;
  const SY_AIPlayerContainer* locContainer = SY_AIPlayerContainer::GetInstance();
  const SY_AIPlayerContainer::Bridge* b = locContainer ? locContainer->FindBridge(aRequest.myBridgeId) : nullptr;
  // This refusal and the next leave no target armed, and GetFitness then rates the weapon 0.
  if (!b || b->myState != 1)
  {
    KC_ERROR("Bridge %d is not blown: no repair", aRequest.myBridgeId);
    return 0;
  }
  if (!b->myHasRepairPosition)
  {
    KC_ERROR("Bridge %d has no repair position: no repair", aRequest.myBridgeId);
    return 0;
  }
  // The barrage goes where the match repairs the bridge from.
  SetTarget(b->myRepairPosition);
  // A repair has no damage to weigh, so direction and value are fixed: any possible repair rates
  // 1.
  myDeploymentDirection = KC_Vector2f(0, 1);
  return 1;
}

float SY_CAI_SupportWeaponManager::RateEnemyGroups(const SY_CAI_SupportWeapon& aWeapon,
                                                   const SY_CAI_TacticalAidRequest& aRequest)
{
  const bool locStrip = locIsStrip(aWeapon);
  // The strip radius matches the one StripChooser searches with, so groups are picked at the reach
  // a strip can use.
  const float r = locStrip ? 0.9f * aWeapon.myTargetAreaLength : (float)aWeapon.myDeviationRadius;
  const KC_Vector3f& locPosition = aRequest.myTargetPosition;
  UnitList locUnits(16, 16);
  for (SY_CAI_EnemyGroup* g : myData->myEnemyGroups)
  {
    float x = 0, z = 0;
    g->GetCentre(x, z);
    // The group's centre decides for the whole group: its members join the list even if some stand
    // outside the radius, and those of a group centred outside stay out even if they are near.
    if (locDistance(x, z, locPosition.x, locPosition.z) < r)
      for (SY_CAI_GameUnit* u : g->myGroupMembers)
        locUnits.Add(u);
  }
  if (locUnits.Count() == 0)
    return 0;
  const KC_Vector2f c = locWeightedCentre(locUnits, 0);
  if (locStrip)
  {
    // The present centre c sets where the chooser looks for units, and the expected centre p
    // decides which of them still count at impact.
    const KC_Vector2f p = locWeightedCentre(locUnits, GetImpactDelay(aWeapon));
    StripChooser locChooser(*myData, aWeapon);
    const Strip s = locChooser.Choose(c, KC_Vector2f(-1, -1), p, true);
    SetTarget(KC_Vector3f(s.myPosition.x, locGroundHeight(s.myPosition.x, s.myPosition.y, locPosition.y),
                          s.myPosition.y));
    myDeploymentDirection = s.myDirection;
    return s.myValue;
  }
  KC_Vector3f locCentre;
  const float v = GetValueAtPredictedCentre(aWeapon, KC_Vector3f(c.x, locPosition.y, c.y), locCentre);
  // With no enemy around the centre there is no place to aim at. The target then stays unarmed and
  // the rating becomes 0 in GetFitness.
  if (locCentre.x >= 0)
    SetTarget(KC_Vector3f(locCentre.x, locGroundHeight(locCentre.x, locCentre.z, locCentre.y), locCentre.z));
  myDeploymentDirection = KC_Vector2f(-1, -1);
  return v;
}

float SY_CAI_SupportWeaponManager::RateVictoryLocation(const SY_CAI_SupportWeapon& aWeapon,
                                                       const SY_CAI_TacticalAidRequest& aRequest)
{
  const bool locStrip = locIsStrip(aWeapon);
  // The radius within which the targets pass as one cluster further down. For a strip it is half
  // the width, so a cluster fits under the strip whichever way it runs.
  const float r = locStrip ? aWeapon.myTargetAreaWidth * 0.5f : locCircleRadius(aWeapon);
  const KC_Vector3f& locPosition = aRequest.myTargetPosition;
  const SY_CAI_Zone* locZone = myData->GetVictoryLocationClosestToPosition(locPosition.x, locPosition.z);
  CAI_ASSERT_TEXT(locZone, "zone");
  if (!locZone)
    return 0;
  const SY_CAI_MiniZone* locPoint = nullptr;
  float locClosest = 0;
  for (const SY_CAI_MiniZone* m : locZone->myMiniZones)
  {
    const float d = locDistance(m->myPosition.x, m->myPosition.z, locPosition.x, locPosition.z);
    if (!locPoint || d < locClosest)
    {
      locPoint = m;
      locClosest = d;
    }
  }
  CAI_ASSERT_TEXT(locPoint, "closestIndex!=-1");
  if (!locPoint)
    return 0;
  if (locClosest >= 30)
    KC_DEBUG("Closest distance: %f, game mode: %i", locClosest, (int)myData->myGameMode);

  UnitList locTargets(16, 16);
  myData->GetFortificationsOfPoint(*locPoint, locTargets);
  const int locFortifications = locTargets.Count();
  // A single fortification, or none, is a thin target, so other enemies around the point are
  // added. Fortifications are skipped here because the list may hold them already. The added units
  // come after the fortifications, and the index limits below depend on that order.
  if (locFortifications < 2)
  {
    UnitList locNear(16, 16);
    myData->GetEnemiesNear(locPoint->myPosition.x, locPoint->myPosition.z, locNear, locPoint->myRadius + 20);
    for (SY_CAI_GameUnit* u : locNear)
      if (!u->IsFortification())
        locTargets.Add(u);
  }
  if (locTargets.Count() == 0)
    return 0;
  const int n = aRequest.myAIRole == 1 ? 2 : 1;
  // While there is a fortification, the aim is chosen among the fortifications alone, which fill
  // the first places of the list. The added units still count in the centre and the spread.
  const int locCandidates = locFortifications > 0 ? locFortifications : locTargets.Count();
  int locAim = -1;
  float locBestStrength = -1;
  for (int i = 0; i < locCandidates; ++i)
  {
    const SY_CAI_GameUnit* u = locTargets[i];
    if (!u->CanTarget(n))
      continue;
    const float s = locStrength(u);
    if (s > locBestStrength)
    {
      locBestStrength = s;
      locAim = i;
    }
  }
  if (locAim < 0)
  {
    // When no candidate can be targeted, a fortification is aimed at anyway; loose units are not
    // worth that, and the point rates 0.
    if (locFortifications == 0)
      return 0;
    locAim = 0;
  }
  KC_Vector2f locSecond(-1, -1);
  if (locFortifications >= 2)
  {
    // The second point has to differ from the first: entry 0 serves, or entry 1 when the aim is
    // entry 0 itself.
    const SY_CAI_GameUnit* u = locTargets[locAim == 0 ? 1 : 0];
    locSecond = KC_Vector2f(u->GetPosition().x, u->GetPosition().z);
  }
  float mx = 0, mz = 0;
  for (const SY_CAI_GameUnit* u : locTargets)
  {
    mx += u->GetPosition().x;
    mz += u->GetPosition().z;
  }
  mx /= (float)locTargets.Count();
  mz /= (float)locTargets.Count();
  // The spread is the distance from the plain mean to the farthest target, so a single outlier is
  // enough to make the targets count as scattered.
  float locSpread = 0;
  for (const SY_CAI_GameUnit* u : locTargets)
    locSpread = std::fmax(locSpread, locDistance(u->GetPosition().x, u->GetPosition().z, mx, mz));
  CAI_ASSERT_TEXT(locSpread >= 0.0f, "radius>=0.0f");

  float locValue = 0;
  KC_Vector3f locTarget(mx, locPosition.y, mz);
  const KC_Vector3f& locAimPosition = locTargets[locAim]->GetPosition();
  if (locStrip)
  {
    StripChooser locChooser(*myData, aWeapon);
    Strip s;
    // A cluster needs no aim at a single unit: the strip is laid from the point itself and, if a
    // neighbouring point is near enough, towards that one, so one strip may serve two points. A
    // point that takes up most of the strip's length looks for no neighbour.
    if (locSpread < r)
    {
      const SY_CAI_MiniZone* locOther = nullptr;
      float locOtherDistance = 100000;
      if (locPoint->myRadius < 0.9f * aWeapon.myTargetAreaLength)
        for (const SY_CAI_MiniZone* m : locZone->myMiniZones)
        {
          if (m == locPoint)
            continue;
          const float d = locDistance(m->myPosition.x, m->myPosition.z, locPoint->myPosition.x,
                                      locPoint->myPosition.z);
          if (d < locOtherDistance)
          {
            locOtherDistance = d;
            locOther = m;
          }
        }
      const KC_Vector2f locFirst(locPoint->myPosition.x, locPoint->myPosition.z);
      // The second point must lie within the strip's length.
      if (locOther && locOtherDistance < aWeapon.myTargetAreaLength)
        s = locChooser.Choose(locFirst, KC_Vector2f(locOther->myPosition.x, locOther->myPosition.z),
                              KC_Vector2f(-1, -1), false);
      else
        s = locChooser.Choose(locFirst, KC_Vector2f(-1, -1), KC_Vector2f(-1, -1), false);
    }
    else
    {
      CAI_ASSERT_TEXT(locAimPosition.x >= 0, "targetPosition.x>=0");
      // Scattered targets are served by a strip from the strongest one to a second fortification.
      // Without a second, x is -1 and the chooser tries directions towards other enemies.
      s = locChooser.Choose(KC_Vector2f(locAimPosition.x, locAimPosition.z), locSecond, KC_Vector2f(-1, -1), false);
    }
    myDeploymentDirection = s.myDirection;
    locValue = s.myValue;
    locTarget = KC_Vector3f(s.myPosition.x, locPosition.y, s.myPosition.y);
  }
  else if (locSpread < r)
    locValue = GetValueAtPlace(aWeapon, locTarget);
  else
  {
    locTarget = locAimPosition;
    locValue = GetValueAtPlace(aWeapon, locTarget);
  }
  // A mean or a strip start is a computed place whose height has to be looked up. A unit's own
  // position already has its height and is kept.
  if (locStrip || locSpread < r)
    locTarget.y = locGroundHeight(locTarget.x, locTarget.z, locTarget.y);
  CAI_ASSERT_TEXT(locValue >= 0, "targetFitnessValue>=0");
  SetTarget(locTarget);
  // Slow and expensive weapons are marked down: value 6 with a delay of 3, a delay factor of 1 and
  // a cost of 20 gives 6 / 3 / 20 = 0.1. The floors of 1 keep a quick or cheap weapon from being
  // raised above its plain value.
  const float locDelay = GetImpactDelay(aWeapon) * aRequest.myDelayFactor;
  return locValue / std::fmax(1.0f, locDelay) / std::fmax(1.0f, aWeapon.myCost);
}

float SY_CAI_SupportWeaponManager::GetFitness(void* aRequest, float aLowestCost)
{
  (void)aLowestCost;
  if (!aRequest)
    return 0;
  // The request arrives as an untyped pointer and has to be a SY_CAI_TacticalAidRequest; nothing
  // here can check that.
  const SY_CAI_TacticalAidRequest& r = *static_cast<const SY_CAI_TacticalAidRequest*>(aRequest);
  myTargetPosition = r.myTargetPosition;
  // The request's position alone does not count as a target. The flag is cleared first, so that
  // only a SetTarget made during this rating can lead to a shot.
  myHasTargetFlag = false;
  myBestValue = 0;
  const float locNow = KI_Time::ourCurrentTime;
  // After any tactical aid there is a pause of 20 seconds, which a weapon that has just recharged
  // may skip. The other conditions have no exception.
  if ((!(locNow > myData->myLastTacticalAidTime + 20) && !myReadyFlag) || myData->myNoTacticalAidFlag ||
      myData->myHonors < (float)myCost || !HasAvailableWeapon())
    return 0;
  const SY_CAI_SupportWeapon* locWeapon = FindWeapon();
  if (!locWeapon)
    return 0;
  switch (r.myRequestKind)
  {
    case SY_CAI_TacticalAidRequest::KIND_BRIDGE_REPAIR:
      myBestValue = RateBridgeRepair(*locWeapon, r);
      break;
    case SY_CAI_TacticalAidRequest::KIND_ENEMY_GROUPS:
      myBestValue = RateEnemyGroups(*locWeapon, r);
      break;
    case SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION:
      myBestValue = RateVictoryLocation(*locWeapon, r);
      break;
    default:
      KC_ERROR("Unknown tactical-aid request kind %d", r.myRequestKind);
      myBestValue = 0;
      break;
  }
  // A rating that armed no target could not be fired, so it must not win over a weapon that can.
  if (!myHasTargetFlag)
    myBestValue = 0;
  return myBestValue;
}

void SY_CAI_SupportWeaponManager::Act(int aBudget, int aContext)
{
  (void)aContext;
  if (!(myBestValue > 0))
    return;
  if (myCost > aBudget)
  {
    KC_ERROR("%s costs %i, the walk has %i (myApCost<=someAP): not fired", myTypeName, myCost, aBudget);
    return;
  }
  // The repair target has to stay exactly where the bridge is repaired from, so it is kept out of
  // the scattering.
  if (!myBridgeRepairWeapon)
    myData->ScatterTarget(myTargetPosition);
  KC_DEBUG("**** Deploying TA (myHonors %i, cost %i): Fitness for %s was %f, pos(x,y,z),(%f,%f,%f), dir(x,y),(%f,%f)",
           aBudget, myCost, myTypeName, myBestValue, myTargetPosition.x, myTargetPosition.y, myTargetPosition.z,
           myDeploymentDirection.x, myDeploymentDirection.y);
  // A refused shot must not start the recharge wait or hold back other tactical aid, so UseWeapon
  // runs only after a success.
  if (!Fire(myDeploymentDirection))
    return;
  UseWeapon();
}

// ---- Radar manager -----------------------------------------------------------------------------

SY_CAI_RadarSearchFunction SY_CAI_RadarSupportWeaponManager::ourRadarSearch = nullptr;
// Handed to the search function unchanged. Both statics are shared by every radar manager.
void* SY_CAI_RadarSupportWeaponManager::ourRadarSearchContext = nullptr;

SY_CAI_RadarSupportWeaponManager::SY_CAI_RadarSupportWeaponManager(SY_CAI_CommanderAI_Data* aData,
                                                                   SY_CAI_GameWrapper* aGameWrapper)
  : SY_CAI_SupportWeaponManagerBase(aData, aGameWrapper)
{
}

SY_CAI_RadarSupportWeaponManager* SY_CAI_RadarSupportWeaponManager::Create(SY_CAI_CommanderAI_Data* aData,
                                                                           const Zek* aMember,
                                                                           SY_CAI_GameWrapper* aGameWrapper)
{
  SY_CAI_RadarSupportWeaponManager* locManager = new SY_CAI_RadarSupportWeaponManager(aData, aGameWrapper);
  if (!locManager->InitFrame(aMember))
  {
    delete locManager;
    return nullptr;
  }
  return locManager;
}

// Replaces the radar search for all radar managers at once; a null function brings back the search
// over the terrain data and the scout map. The context is kept as a bare pointer and has to stay
// valid as long as it is set.
void SY_CAI_RadarSupportWeaponManager::SetRadarSearch(SY_CAI_RadarSearchFunction aFunction, void* aContext)
{
  ourRadarSearch = aFunction;
  ourRadarSearchContext = aContext;
}

float SY_CAI_RadarSupportWeaponManager::GetFitness(void* aRequest, float aLowestCost)
{
  (void)aRequest;
  (void)aLowestCost;
  if (myData->myActionPoints < (float)myCost)
    return 0;
  // A new search runs only in the step where the influence counter is 0 or after a recharge. In
  // between, the last value and target are rated again.
  if ((myData->myInfluenceUpdateCounter == 0 || myReadyFlag) && !myData->myNoTacticalAidFlag && HasAvailableWeapon())
  {
    // The first enemy landing zone is preferred, then the first enemy victory location. With
    // neither, the radar has nowhere to start and rates 0.
    const SY_CAI_Zone* locZone = myData->myEnemyLandingZones.Count() > 0 ? myData->myEnemyLandingZones[0]
                                 : myData->myEnemyVictoryLocations.Count() > 0 ? myData->myEnemyVictoryLocations[0]
                                                                                : nullptr;
    if (!locZone)
      return 0;
    KC_Vector3f locFound(0, 0, 0);
    float locValue = 0;
    if (ourRadarSearch)
      locValue = ourRadarSearch(ourRadarSearchContext, locZone->myPosition, locFound);
    else if (const SY_CAI_ScoutMap* locScoutMap = myData->GetScoutMap())
      locValue = SY_CAI_TerrainData::RadarSearch(myData->GetTerrainData(), *locScoutMap, locZone->myPosition, locFound);
    // A find has to beat 10000 to arm a new target, and 10000 is also the lowest value a search
    // leaves behind.
    if (locValue > 10000)
    {
      myBestValue = locValue;
      SetTarget(locFound);
    }
    else
      myBestValue = 10000;
  }
  myReadyFlag = false;
  // Without a target the radar cannot fire: it must not take the walk from
  // a weapon that can.
  if (!myHasTargetFlag)
    return 0;
  // With 10 or fewer known enemies the cost weighs more. A value of 20000 at cost 30 gives 20000 /
  // 840 = 23.8 then, and 20000 / 810 = 24.7 with more. The 750 keeps the divisor above 0 for a
  // weapon without cost.
  const int k = CountKnownEnemies() <= 10 ? 3 : 2;
  return myBestValue / (float)(k * myCost + 750);
}

void SY_CAI_RadarSupportWeaponManager::Act(int aBudget, int aContext)
{
  (void)aContext;
  if (!(myBestValue > 0) || aBudget < myCost)
    return;
  if (!Fire(KC_Vector2f(0, 0)))
    return;
  UseWeapon();
}

// ---- Drop-pod manager ------------------------------------------------------------------------

SY_CAI_DropPodSupportWeaponManager::SY_CAI_DropPodSupportWeaponManager(SY_CAI_CommanderAI_Data* aData,
                                                                       SY_CAI_GameWrapper* aGameWrapper)
  : SY_CAI_SupportWeaponManagerBase(aData, aGameWrapper), myPathType(SY_CAI_Type::SY_CAI_PATH_NONE)
{
}

SY_CAI_DropPodSupportWeaponManager* SY_CAI_DropPodSupportWeaponManager::Create(
  const SY_CAI_BaseTypeContainer* aTypeContainer, SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
  SY_CAI_GameWrapper* aGameWrapper)
{
  SY_CAI_DropPodSupportWeaponManager* locManager = new SY_CAI_DropPodSupportWeaponManager(aData, aGameWrapper);
  if (!locManager->Init(aTypeContainer, aMember))
  {
    delete locManager;
    return nullptr;
  }
  return locManager;
}

bool SY_CAI_DropPodSupportWeaponManager::Init(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember)
{
  if (!InitFrame(aMember))
    return false;
  // The pod's units move by the path type of the unit type it drops; a pod
  // without one lands anywhere in the play area.
  const SY_CAI_SupportWeapon* locWeapon = FindWeapon();
  if (aTypeContainer && locWeapon->mySpawnedUnitType.GetLength() > 0)
  {
    const SY_CAI_Type* t =
      aTypeContainer->GetType(aTypeContainer->GetTypeIdForString(locWeapon->mySpawnedUnitType.GetString()));
    if (t)
      myPathType = t->myPathType;
  }
  return true;
}

// Scores one list of zones and arms the lowest score found so far. The running total and the best
// score carry over from list to list, so the order of the calls affects the result.
float SY_CAI_DropPodSupportWeaponManager::ScoreZones(const CAI_GrowingArray<SY_CAI_Zone*>& someZones, float aFactor,
                                                     float& aRunningTotal, float& aBest)
{
  const SY_CAI_ScoutMap* locScoutMap = myData->GetScoutMap();
  float locSum = 0;
  for (const SY_CAI_Zone* z : someZones)
    locSum += z->myAPsPerSecond;
  // Summed before any scoring, so each zone of the list is measured against the same total.
  // Blocked zones add to it too, although they cannot be chosen.
  aRunningTotal += locSum;
  for (const SY_CAI_Zone* z : someZones)
  {
    if (myGameWrapper->IsBlocked(z->myPosition, myPathType))
      continue;
    const float locAverage = locScoutMap ? locScoutMap->GetAverageValue(z->myPosition, z->myRadius) : 0.0f;
    // With a total of 1 before, zones of 2 and 3 points per second raise it to 6, and the divisor
    // is 6 / 3 = 2. At a scout average of -4 they score -4 and -6, so the second wins. Without a
    // scout map the scores are 0, which GetFitness turns into a rating of 0.
    const float locScore =
      locAverage * z->myAPsPerSecond / (aRunningTotal / (float)(someZones.Count() + 1)) * aFactor;
    if (locScore < aBest)
    {
      aBest = locScore;
      SetTarget(z->myPosition);
    }
  }
  return aBest;
}

float SY_CAI_DropPodSupportWeaponManager::GetFitness(void* aRequest, float aLowestCost)
{
  (void)aRequest;
  (void)aLowestCost;
  // Outside these conditions the last search stands: its value and its armed target are rated
  // again until a shot disarms the target.
  if (myData->myActionPoints >= (float)myCost && (myData->myInfluenceUpdateCounter == 0 || myReadyFlag) &&
      !myData->myNoTacticalAidFlag)
  {
    // Starting at 1 keeps the divisor in ScoreZones above 0 when the zones yield no points. The
    // best starts far above the useful scores, which are negative, so the first open zone normally
    // takes it.
    float locTotal = 1;
    float locBest = 10000;
    myHasTargetFlag = false;
    ScoreZones(myData->myEnemyLandingZones, 1.0f, locTotal, locBest);
    ScoreZones(myData->myEnemyVictoryLocations, 1.0f, locTotal, locBest);
    // Since lower is better, 1.3 favours neutral zones with a negative score: -4 becomes -5.2 and
    // beats an enemy zone at -5.
    ScoreZones(myData->myNeutralLandingZones, 1.3f, locTotal, locBest);
    ScoreZones(myData->myNeutralVictoryLocations, 1.3f, locTotal, locBest);
    myBestValue = locBest;
    if (!myHasTargetFlag)
      myTargetPosition = KC_Vector3f(-1, -1, -1);
  }
  myReadyFlag = false;
  // The best zone is the least scouted one, the most negative score: the
  // walk rates it by its size. Without a zone the pod cannot fire and rates 0.
  if (!myHasTargetFlag || !(myBestValue < 0))
    return 0;
  // The sign is turned so that a more negative score rates higher: -4200 at cost 30 with 5 known
  // enemies gives 4200 / 840 = 5.
  const int k = CountKnownEnemies() < 11 ? 3 : 2;
  return -myBestValue / (float)(k * myCost + 750);
}

void SY_CAI_DropPodSupportWeaponManager::Act(int aBudget, int aContext)
{
  (void)aContext;
  // Here a usable value is negative, the reverse of the other two managers. The start value of -10
  // would pass as well, but Fire refuses while no target has been armed.
  if (!(myBestValue < 0) || aBudget < myCost)
    return;
  if (!Fire(KC_Vector2f(0, 0)))
    return;
  UseWeapon();
}
