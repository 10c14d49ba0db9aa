// What the game does to the trees: timed wind sources and shockwaves,
// push-overs, explosions that explode, push over, burn or flatten trees,
// placed trees from the pool of parked instances, effect reps and restored
// tree states.
#include "za3d_speedtreeforest.h"

#include "kc_assert.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "kt_mutex.h"
#include "sy3d_console.h"
#include "syco_map.h"
#include "zavo_speedtree.h"

#include <cmath>

namespace
{
  // Duration factors of the push-over kinds.
  const float locPushOverFactors[SPEEDTREE_PUSHOVER_NUM_TYPES] = {2.5f, 3.0f, 0.667f};

  // Thresholds per explosion kind as fractions of the radius: explode,
  // push over, burn, flatten.
  const float locExplosionThresholds[ZAVO_SpeedTree::SPEEDTREE_EXPLOSION_NUM_TYPES][4] = {
      {0.333f, 0.667f, 1.0f, 0.0f},
      {1.0f, 0.0f, 0.0f, 3.0f},
      {0.0f, 0.0f, 1.0f, 0.0f},
  };

  // Seconds per unit of distance before a blast reaches a tree (1 / 55).
  constexpr float locBlastDelayPerUnit = 0.018181818f;
  // Both caps count within one Explode call. Trees past a cap still change state, only without an
  // effect of their own.
  constexpr int locMaxExplodeEffects = 5;
  constexpr int locMaxBurnEffects = 40;
  // Instances made at once when a type has no parked tree left: one is placed immediately and the
  // other 49 wait parked.
  constexpr int locPoolGrowth = 50;
  // Tree flag of the types a blast can flatten (tall enough to push).
  constexpr uint32_t locFlattenable = 0x200;

  float locLength(const KC_Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

  KC_Vector3f locTreePosition(const ZA3D_SpeedTreeObject& aTree)
  {
    KC_Vector3f p;
    aTree.GetPosition(p, false);
    return p;
  }

  float locTreePhase(const ZA3D_SpeedTreeObject& aTree) { return aTree.myRandom; }

  bool locFlag(const ZA3D_SpeedTreeObject& aTree, uint32_t aBit) { return (aTree.myFlags & aBit) != 0; }
}

// ---- Wind sources ------------------------------------------------------------------------

KC_Vector3f ZA3D_SpeedTreeWindSource::GetWindForce(ZA3D_SpeedTreeObject& aTree)
{
  // Points from the source to the tree, so the force pushes trees away from the source.
  const KC_Vector3f d = locTreePosition(aTree) - myPosition;
  const float locDistance = locLength(d);
  const KC_Vector3f locZero(0.0f, 0.0f, 0.0f);
  // For a shockwave myRadius is the current front, which UpdateWindSources moves outwards, so
  // trees ahead of the front feel nothing yet.
  if (locDistance > myRadius)
    return locZero;
  // The vertical part counts a quarter, which keeps the push mostly sideways. An offset of (3, 4,
  // 0) becomes (3, 1, 0) and, at unit length, about (0.95, 0.32, 0).
  KC_Vector3f u(d.x, d.y * 0.25f, d.z);
  const float locUnit = locLength(u);
  // A tree exactly at the source keeps a zero direction and so gets no force, instead of a
  // division by zero.
  if (locUnit > 0.0f)
    u = KC_Vector3f(u.x / locUnit, u.y / locUnit, u.z / locUnit);
  const float locNow = KI_Time::ourCurrentTime;
  if (myKind == KIND_STEADY)
  {
    // Linear falloff: full strength at the centre, half of it at half the radius, none at the
    // edge. The tree's myRandom shifts the sine, so trees around one source do not sway in step.
    float f = myRadius > 0.0f ? locDistance / myRadius : 0.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    const float locForce =
        (myStrength + myStrength * std::sin(myOscillationFrequency * locNow + locTreePhase(aTree)) *
                          myOscillationAmount) *
        (1.0f - f);
    return KC_Vector3f(u.x * locForce, u.y * locForce, u.z * locForce);
  }
  if (myKind == KIND_SHOCKWAVE)
  {
    // The front needs myExpandTime * e to reach the tree. With 2 seconds of expansion and a tree
    // at half the full radius, t starts at 0 one second after the source did.
    const float e = myFullRadius > 0.0f ? locDistance / myFullRadius : 0.0f;
    float w = myFullRadius > 0.0f ? e : 0.0f;
    w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    const float t = locNow - (myStartTime + myExpandTime * e);
    // Length of the pulse at this tree, at most 0.2 seconds. With an expand time of 0.1 and a
    // phase of 0 it is 0.15; with an expand time of 1 the cap applies.
    float D = (locTreePhase(aTree) * 0.2f + 1.5f) * myExpandTime;
    D = D < 0.2f ? D : 0.2f;
    if (t < 0.0f || t >= D)
      return locZero;
    // Each call inside the pulse restarts the tree's hit impulse at the current time, so the
    // impulse runs on from the last call that fell inside the pulse.
    ZA3D_SpeedTreeObject::HitImpulse& locHit = aTree.GetHitImpulse();
    locHit.myActiveFlag = false;
    locHit.myStartTime = locNow;
    // One and a half times the lifetime left after the pulse. A lifetime of 5, an arrival at 0.5
    // and a pulse of 0.2 give 6.45 seconds. An endless source (-1) comes out negative and takes 1
    // second.
    float F = 1.5f * (myLifetime - (myExpandTime * e + D));
    if (F <= 0.0f)
      F = 1.0f;
    // The duration only grows here, so a weaker wave does not cut short a longer impulse already
    // set.
    locHit.myDuration = locHit.myDuration > F ? locHit.myDuration : F;
    // The force climbs from 0 to nearly full over the pulse and then drops to zero. Distance
    // weakens it by the square: at half the full radius 0.75 of the strength is left.
    const float locForce = (t / D) * (1.0f - w * w) * myStrength;
    return KC_Vector3f(u.x * locForce, u.y * locForce, u.z * locForce);
  }
  KC_ASSERT_TEXT(false, "0");
  return locZero;
}

float ZA3D_SpeedTreeWindSource::GetSquash(const ZA3D_SpeedTreeObject& aTree)
{
  // 1 means no squash, the answer for shockwaves and for sources without a radius. The second test
  // also protects the division below.
  if (myKind != KIND_STEADY || myRadius <= 0.0f)
    return 1.0f;
  float locDistance = locLength(locTreePosition(aTree) - myPosition);
  if (locDistance < 0.0f)
    locDistance = 0.0f;
  // The eighth power keeps the effect close to the centre: 0 at the source, about 0.004 at half
  // the radius, 0.43 at nine tenths and 1 at the edge. The result is not clamped.
  const float r = locDistance / myRadius, r2 = r * r, r4 = r2 * r2;
  return r4 * r4;
}

bool ZA3D_SpeedTreeWindSource::TryPushOver(ZA3D_SpeedTreeObject& aTree)
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  // A tree that already has a fall rotation is left alone, so a source that stays in place does
  // not restart the fall on each call.
  if (!locTrees || aTree.myFallRotation || myKind != KIND_STEADY)
    return false;
  if (!(myRadius > locLength(locTreePosition(aTree) - myPosition)))
    return false;
  aTree.FadeOutEffectReps(~0);
  // The times must be set before PushOver, because ComputePushOver starts the fall from
  // myPushStartTime and myPushTotalTime.
  ZA3D_SpeedTree::SetPushOverTime(&aTree, SPEEDTREE_PUSHOVER_BY_SOURCE, 0.0f, 0.0f);
  locTrees->PushOver(&aTree, myPosition, false);
  return true;
}

void ZA3D_SpeedTree::AddWindSource(const ZA3D_SpeedTreeWindSource& aSource)
{
  // The manager keeps its own heap copy, which UpdateWindSources deletes on expiry. The caller's
  // start time is overwritten, so a source begins when it is added.
  ZA3D_SpeedTreeWindSource* locSource = new ZA3D_SpeedTreeWindSource(aSource);
  locSource->myStartTime = KI_Time::ourCurrentTime;
  if (locSource->myKind == ZA3D_SpeedTreeWindSource::KIND_SHOCKWAVE)
  {
    // The caller gives a shockwave's final size in myRadius. It moves to myFullRadius, and
    // myRadius becomes the growing front, starting at 0.
    locSource->myFullRadius = locSource->myRadius;
    locSource->myRadius = 0.0f;
    // Keeps the expansion from being instant; GetWindForce scales its pulse length by this time,
    // and a zero would leave no pulse.
    if (locSource->myExpandTime < 0.1f)
      locSource->myExpandTime = 0.1f;
  }
  myWindSources.Add(locSource);
}

void ZA3D_SpeedTree::UpdateWindSources()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Runs from the end so that removing entry i does not disturb the lower indices still to be
  // visited.
  for (int i = myWindSources.Count() - 1; i >= 0; --i)
  {
    ZA3D_SpeedTreeWindSource* s = myWindSources[i];
    const float locElapsed = locNow - s->myStartTime;
    // A lifetime of exactly -1 marks a source that never expires.
    if (s->myLifetime != -1.0f && s->myLifetime < locElapsed)
    {
      delete s;
      myWindSources.RemoveCyclicAtIndex(i);
      continue;
    }
    if (s->myKind == ZA3D_SpeedTreeWindSource::KIND_SHOCKWAVE)
    {
      // The front grows evenly and stops at the full size: 0.5 seconds into a 2 second expansion
      // it stands at a quarter of myFullRadius.
      const float locPart = s->myExpandTime > 0.0f ? locElapsed / s->myExpandTime : 1.0f;
      s->myRadius = s->myFullRadius * (locPart < 1.0f ? locPart : 1.0f);
    }
    RegisterWindSource(s);
  }
}

void ZA3D_SpeedTree::RegisterWindSource(ZA3D_SpeedTreeWindSource* aSource)
{
  // Sources go into the world's cells; every tree refers to the manager's
  // own cell instead, so no tree is reached this way.
  (void)aSource;
}

void ZA3D_SpeedTree::RegisterPushSource(ZA3D_SpeedTreeWindSource* aSource)
{
  (void)aSource;
}

// ---- Push-over ---------------------------------------------------------------------------

void ZA3D_SpeedTree::SetPushOverTime(ZA3D_SpeedTreeObject* aTree, int aType, float aDelay, float anElapsed)
{
  KC_ASSERT(aTree);
  if (!aTree)
    return;
  // The shortest fall, kept as it is when the type is out of range, so that myPushTotalTime is
  // above zero in either case.
  float locTotal = 0.2f;
  if (aType >= 0 && aType < SPEEDTREE_PUSHOVER_NUM_TYPES)
  {
    // Taller trees fall more slowly. At height 20 the factor 2.5 gives 1.2 * 2.5 = 3 seconds; at
    // height 100 it gives 5, the upper limit.
    locTotal = (aTree->GetHeight(true) * 0.01f + 1.0f) * locPushOverFactors[aType];
    locTotal = locTotal < 0.2f ? 0.2f : (locTotal > 5.0f ? 5.0f : locTotal);
  }
  else
    KC_ASSERT_TEXT(false, "aType < SpeedTreePushOverType::SPEEDTREE_PUSHOVER_NUM_TYPES");
  aTree->myPushTotalTime = locTotal;
  // A delay puts the start into the future, and an elapsed fraction puts it into the past. A 3
  // second fall with 0.99 elapsed began 2.97 seconds ago.
  aTree->myPushStartTime = KI_Time::ourCurrentTime - locTotal * anElapsed + aDelay;
}

bool ZA3D_SpeedTree::PushOver(ZA3D_SpeedTreeObject* aTree, const KC_Vector3f& aFrom, bool aFollowGroundFlag)
{
  KC_ASSERT(aTree);
  if (!aTree)
    return false;
  const KC_Vector3f p = locTreePosition(*aTree);
  // Only the horizontal offset counts, so the tree falls away from aFrom whatever the height
  // difference. If aFrom is straight above or below, the tree falls towards +z.
  KC_Vector3f d(p.x - aFrom.x, 0.0f, p.z - aFrom.z);
  const float l = locLength(d);
  d = l > 0.0f ? KC_Vector3f(d.x / l, 0.0f, d.z / l) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  const float locHeading = KM_AngleUtils::VectorToAngle(d);
  return ComputePushOver(aTree, locHeading, aFollowGroundFlag);
}

bool ZA3D_SpeedTree::ComputePushOver(ZA3D_SpeedTreeObject* aTree, float aHeading, bool aFollowGroundFlag)
{
  KC_ASSERT(aTree);
  if (!aTree)
    return false;
  // SetPushOverTime has to run first: it supplies both the duration checked here and the start
  // time used at the end.
  KC_ASSERT_TEXT(aTree->myPushTotalTime > 0.0f, "aTree->myPushTotalTime > 0.0f");
  // The fall direction: +z turned by the heading.
  KC_Vector3f f(std::sin(aHeading), 0.0f, std::cos(aHeading));
  const KC_Vector3f p = locTreePosition(*aTree);
  if (aFollowGroundFlag && SYCO_Map::GetInstance())
  {
    // The ground is sampled half a tree height out along the fall, so that the tree comes to rest
    // along the slope instead of level.
    const float h = aTree->GetHeight(true) * 0.5f;
    const KC_Vector3f locLanding(p.x + f.x * h, SYCO_Map::GetInstance()->GetY(p.x + f.x * h, p.z + f.z * h),
                                 p.z + f.z * h);
    const KC_Vector3f d = locLanding - p;
    const float l = locLength(d);
    f = l > 0.0f ? KC_Vector3f(d.x / l, d.y / l, d.z / l) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  }
  // The tree's up axis turns onto f: about the axis up x f.
  KC_Vector3f locAxis(f.z, 0.0f, -f.x);
  // The axis has no length when f points straight up or down; any horizontal axis will do then,
  // and x is taken.
  const float locAxisLength = locLength(locAxis);
  locAxis = locAxisLength > 0.0f ? KC_Vector3f(locAxis.x / locAxisLength, 0.0f, locAxis.z / locAxisLength)
                                 : KC_Vector3f(1.0f, 0.0f, 0.0f);
  // The tree ends lying along f: turned by the angle between up and f.
  const float locCos = f.y < -1.0f ? -1.0f : (f.y > 1.0f ? 1.0f : f.y);
  aTree->StartFall(locAxis, std::acos(locCos), aTree->myPushStartTime, aTree->myPushTotalTime);
  return true;
}

// ---- Explosions --------------------------------------------------------------------------

void ZA3D_SpeedTree::Explode(const KC_Vector3f& aCentre, float aRadius)
{
  // The world's cells list no trees while every tree refers to the
  // manager's cell: an explosion reaches the trees it is handed only.
  KC_GrowingArray<ZA3D_SpeedTreeObject*> locNone(1, 1);
  Explode(aCentre, aRadius, locNone);
}

void ZA3D_SpeedTree::Explode(const KC_Vector3f& aCentre, float aRadius,
                             const KC_GrowingArray<ZA3D_SpeedTreeObject*>& someTrees)
{
  // Drops tiny blasts and also keeps the division by aRadius below well defined.
  if (aRadius < 1.0f)
    return;
  const int locType = ZAVO_SpeedTree::GetExplosionType(aRadius);
  if (locType < 0 || locType >= ZAVO_SpeedTree::SPEEDTREE_EXPLOSION_NUM_TYPES)
  {
    KC_ASSERT_TEXT(false, "type >= 0 && type < ZAVO_SpeedTree::SPEEDTREE_EXPLOSION_NUM_TYPES");
    return;
  }
  const float* t = locExplosionThresholds[locType];
  // The largest of the four thresholds bounds the blast. For the second kind that is 3, so trees
  // up to three radii away are still handled.
  float locReach = t[0];
  for (int k = 1; k < 4; ++k)
    locReach = t[k] > locReach ? t[k] : locReach;
  int locExplodeEffects = 0, locBurnEffects = 0;
  for (int i = 0; i < someTrees.Count(); ++i)
  {
    ZA3D_SpeedTreeObject* locTree = someTrees[i];
    // Trees with neither of these two flags are passed over entirely, before any of the outcomes
    // is considered.
    if (!locTree || !(locTree->myFlags & (ZA3D_TREEFLAG_EFFECT_KIND2 | ZA3D_TREEFLAG_EFFECT_KIND0)))
      continue;
    ZA3D_SpeedTreeForest* locForest = FindForest(locTree);
    if (!locForest)
      continue;
    const float locDistance = locLength(locTreePosition(*locTree) - aCentre);
    // Distance as a fraction of the radius, to match the threshold table. A tree 15 away from a
    // blast of radius 10 has 1.5: under the second kind that is too far to explode but near enough
    // to flatten.
    const float w = locDistance / aRadius;
    if (w >= locReach)
      continue;
    ExplodeTree(*locTree, *locForest, locTree->myForestIndex, locType, w, locDistance, aCentre, locExplodeEffects,
                locBurnEffects);
  }
}

void ZA3D_SpeedTree::ExplodeTree(ZA3D_SpeedTreeObject& aTree, ZA3D_SpeedTreeForest& aForest, int anIndex, int aType,
                                 float aWeight, float aDistance, const KC_Vector3f& aCentre,
                                 int& someExplodeEffects, int& someBurnEffects)
{
  // The outcomes are tried in the order explode, push over, burn, flatten, and the first that fits
  // ends the call. A threshold of 0 switches its outcome off, since a distance is never below 0.
  // Under the first kind a pushable tree at 0.5 is pushed over, while one that cannot be pushed
  // may burn instead.
  const float* t = locExplosionThresholds[aType];
  ZA3D_SpeedTreeTemplateData* locData = aTree.GetTemplateData();
  const KC_Vector3f p = locTreePosition(aTree);
  const KC_Vector3f locUp(0.0f, 0.0f, 1.0f);
  // A squashable tree explodes at any distance within the blast's reach, whatever the threshold
  // says.
  if ((aWeight < t[0] && locFlag(aTree, ZA3D_TREEFLAG_EFFECT_KIND2)) || locFlag(aTree, ZA3D_TREEFLAG_SQUASHABLE))
  {
    // The tree itself vanishes at once. RemoveEffectRep later looks for this zero to stop
    // rendering the tree when its last effect is gone.
    aTree.myFade = 0.0f;
    if (aType == 0 && locData && !locData->myExplodeModel.IsEmpty() && someExplodeEffects < locMaxExplodeEffects)
    {
      ++someExplodeEffects;
      if (SY3D_Rep* locRep = CreateEffect(locData->myExplodeModel, p, locUp))
      {
        FadeOutRep(locRep, 3.0f, true);
        if (!aTree.myEffectReps)
          aTree.myEffectReps = new ZA3D_SpeedTreeEffectReps();
        aTree.myEffectReps->myReps[2] = locRep;
        // Listing the tree is what lets RemoveEffectRep find it and clear the slot when the rep
        // goes away.
        AddTreeWithEffectReps(&aTree);
      }
    }
    // Spares ZA3D_TREEREP_KIND2, while the push-over and flatten branches below pass ~0 and fade
    // every kind.
    aTree.FadeOutEffectReps(~ZA3D_TREEREP_KIND2);
    ApplyTreeEvent(aTree, ZAVO_SpeedTree::EVENT_EXPLODED);
    return;
  }
  if (aWeight < t[1] && locFlag(aTree, ZA3D_TREEFLAG_PUSHABLE) &&
      !locFlag(aTree, ZA3D_TREEFLAG_FADE_AFTER_FALL | ZA3D_TREEFLAG_TOO_TALL_TO_PUSH))
  {
    // The fall waits for the blast to arrive: a tree 55 units away starts one second later, one at
    // 110 after two.
    SetPushOverTime(&aTree, SPEEDTREE_PUSHOVER_BY_BLAST, aDistance * locBlastDelayPerUnit, 0.0f);
    PushOver(&aTree, aCentre, false);
    aTree.FadeOutEffectReps(~0);
    ApplyTreeEvent(aTree, ZAVO_SpeedTree::EVENT_PUSHED_OVER);
    return;
  }
  if (aWeight < t[2] && locFlag(aTree, ZA3D_TREEFLAG_EFFECT_KIND0) && !locFlag(aTree, ZA3D_TREEFLAG_FADE_AFTER_FALL))
  {
    if (locData && !locData->myBurnModel.IsEmpty() && someBurnEffects < locMaxBurnEffects)
    {
      ++someBurnEffects;
      // The fire sits at three quarters of the tree's height above its position.
      const KC_Vector3f locFire(p.x, p.y + aTree.GetHeight(true) * 0.75f, p.z);
      if (SY3D_Rep* locRep = CreateEffect(locData->myBurnModel, locFire, locUp))
      {
        FadeOutRep(locRep, 5.0f, true);
        if (!aTree.myEffectReps)
          aTree.myEffectReps = new ZA3D_SpeedTreeEffectReps();
        // Slot 0 is the one UpdateBurnDarkness reads to blacken the tree as this effect fades.
        aTree.myEffectReps->myReps[0] = locRep;
        AddTreeWithEffectReps(&aTree);
      }
    }
    // Reached with or without an effect, so the cap and a missing model change only what is seen,
    // not the tree's state.
    ApplyTreeEvent(aTree, ZAVO_SpeedTree::EVENT_BURNT);
    return;
  }
  if (aWeight < t[3] && locFlag(aTree, locFlattenable))
  {
    SetPushOverTime(&aTree, SPEEDTREE_PUSHOVER_FLATTENED, aDistance * locBlastDelayPerUnit, 0.0f);
    // Unlike the push-over above, this fall follows the ground, so flattened trees lie along the
    // slope.
    PushOver(&aTree, aCentre, true);
    ApplyTreeEvent(aTree, ZAVO_SpeedTree::EVENT_FLATTENED);
    aTree.FadeOutEffectReps(~0);
    // myTreeFlags runs parallel to myTrees, so the tree's index in its forest selects its entry.
    if (anIndex >= 0 && anIndex < aForest.myTreeFlags.Count())
      aForest.myTreeFlags[anIndex] |= ZA3D_TREEFRAME_FLATTENED;
  }
}

// ---- Placed trees ------------------------------------------------------------------------

ZA3D_SpeedTreeForest* ZA3D_SpeedTree::FindForest(const ZA3D_SpeedTreeObject* aTree) const
{
  if (!aTree)
    return nullptr;
  for (int f = 0; f < myForests.Count(); ++f)
  {
    const ZA3D_SpeedTreeForest& locForest = *myForests[f];
    const int i = aTree->myForestIndex;
    // An index alone can be valid in several forests, so the pointer decides. This finds a tree
    // only while myForestIndex equals its position in myTrees, which is why AddTree renumbers
    // after inserting.
    if (i >= 0 && i < locForest.myTrees.Count() && locForest.myTrees[i] == aTree)
      return myForests[f];
  }
  return nullptr;
}

bool ZA3D_SpeedTree::MoveTree(ZA3D_SpeedTreeObject* aTree, float anX, float aY, float aZ, float aHeading)
{
  if (!FindForest(aTree))
    return false;
  // A heading of 10000 keeps the tree's own; anything from 100 on does too.
  const float locHeading = aHeading;
  aTree->SetPosition(anX, aY, aZ, locHeading < 100.0f ? &locHeading : nullptr);
  return true;
}

bool ZA3D_SpeedTree::RemoveTree(ZA3D_SpeedTreeObject* aTree)
{
  KC_ASSERT(aTree);
  // Nothing is freed: the tree is moved to the parking position and stays in its forest, where
  // AddTree can hand it out again.
  if (aTree && FindForest(aTree))
    aTree->SetPosition(ZA3D_SPEEDTREE_PARK_POSITION, 0.0f, ZA3D_SPEEDTREE_PARK_POSITION, nullptr);
  return true;
}

ZA3D_SpeedTreeObject* ZA3D_SpeedTree::AddTree(const char* aTypeName, float anX, float aY, float aZ, float aHeading)
{
  for (int f = 0; f < myForests.Count(); ++f)
  {
    ZA3D_SpeedTreeForest& locForest = *myForests[f];
    for (int i = 0; i < locForest.myTrees.Count(); ++i)
    {
      ZA3D_SpeedTreeObject* locMaster = locForest.myTrees[i];
      // Looks for the type's master, the entry that is not an instance and whose template has this
      // name. A null name matches nothing.
      if (!locMaster || locMaster->myInstanceFlag || !locMaster->GetTemplateData() || !aTypeName ||
          locMaster->GetTemplateData()->myFilename != aTypeName)
        continue;
      ZA3D_SpeedTreeTemplateData& locData = *locMaster->GetTemplateData();
      // A type's objects form one unbroken block that begins with the master, so parked trees are
      // searched for only within it.
      const int locEnd = i + locData.myNumObjects;
      for (int k = i; k < locEnd && k < locForest.myTrees.Count(); ++k)
        if (locForest.myTrees[k] && locForest.myTrees[k]->IsParked())
        {
          const bool locMoved = MoveTree(locForest.myTrees[k], anX, aY, aZ, aHeading);
          KC_ASSERT_TEXT(locMoved, "move");
          return locForest.myTrees[k];
        }
      // None parked: the block grows by a pool of new instances.
      ZA3D_SpeedTreeObject* locFirst = nullptr;
      for (int n = 0; n < locPoolGrowth; ++n)
      {
        ZA3D_SpeedTreeObject* locNew = locMaster->MakeInstance(KC_Rand());
        KC_ASSERT_TEXT(locNew, "newInstance");
        if (!locNew)
          break;
        locNew->SetLodDistances(true, 1.0f);
        locNew->myWorldCell = &ZA3D_SpeedTreeShared::Get().myDefaultCell;
        // The new trees go in one after the other right behind the block, which keeps the types'
        // blocks unbroken.
        const int locAt = locEnd + n;
        locForest.myTrees.InsertItemAtIndex(locAt, locNew);
        // The flag and alpha arrays are indexed like myTrees, so each needs an entry at the same
        // place; leaving one out would shift the data of all later trees.
        locForest.myTreeFlags.InsertItemAtIndex(locAt, ZA3D_TREEFRAME_INSTANCE);
        locForest.myTreeAlphas.InsertItemAtIndex(locAt, 0xFFFFFFFFu);
        locForest.myReflectionAlphas.InsertItemAtIndex(locAt, 0xFFFFFFFFu);
        locForest.myPerTreeFlags.InsertItemAtIndex(locAt, uint8_t(0));
        const float locZero = 0.0f;
        // The first new instance is the tree asked for; the others go straight to the parking
        // position. A new tree has no heading worth keeping, so 100 or more means 0 here.
        if (n == 0)
        {
          locFirst = locNew;
          const float locHeading = aHeading;
          locNew->SetPosition(anX, aY, aZ, locHeading < 100.0f ? &locHeading : &locZero);
        }
        else
          locNew->SetPosition(ZA3D_SPEEDTREE_PARK_POSITION, 0.0f, ZA3D_SPEEDTREE_PARK_POSITION, &locZero);
      }
      // The following types' blocks move up.
      for (int k = locEnd; k < locForest.myTrees.Count(); ++k)
      {
        ZA3D_SpeedTreeObject* locOther = locForest.myTrees[k];
        if (locOther && !locOther->myInstanceFlag && locOther->GetTemplateData())
        {
          ZA3D_SpeedTreeTemplateData& d = *locOther->GetTemplateData();
          // A later type's master now stands at k, so its block start is taken from there. A link
          // to the type after it moves by the pool size, from 120 to 170 for example; a negative
          // link is left as it is.
          d.myFirstObjectIndex = k;
          if (d.myNextTemplateIndex >= 0)
            d.myNextTemplateIndex += locPoolGrowth;
        }
      }
      // The loop above starts behind this type's own master, so its link is moved separately.
      if (locData.myNextTemplateIndex >= 0)
        locData.myNextTemplateIndex += locPoolGrowth;
      // Comes last, once every insertion is done, because FindForest relies on the stored indices.
      locForest.RenumberTrees();
      return locFirst;
    }
  }
  return nullptr;
}

// ---- Effect reps ---------------------------------------------------------------------------

void ZA3D_SpeedTree::RemoveEffectRep(SY3D_Rep* aRep)
{
  // Clears the rep from the listed trees and stops at the first tree left without any. A tree that
  // still has other reps stays in the list.
  if (!aRep)
    return;
  for (int i = 0; i < myTreesWithEffectReps.Count(); ++i)
  {
    ZA3D_SpeedTreeObject* locTree = myTreesWithEffectReps[i];
    if (!locTree->myEffectReps)
      continue;
    locTree->myEffectReps->RemoveRep(aRep, locTree);
    if (locTree->myEffectReps->IsEmpty())
    {
      myTreesWithEffectReps.RemoveCyclicAtIndex(i);
      // An exploded tree stayed enabled only as long as it had effects; with the last one gone it
      // need not be rendered.
      if (locTree->myFade == 0.0f)
        locTree->myRenderEnabledFlag = false;
      return;
    }
  }
}

void ZA3D_SpeedTree::UpdateBurnDarkness()
{
  if (!ourRepFade)
    return;
  for (int i = 0; i < myTreesWithEffectReps.Count(); ++i)
  {
    ZA3D_SpeedTreeObject* locTree = myTreesWithEffectReps[i];
    // The darkness is the reverse of the fire's remaining fade: 255 gives 0, 51 gives 0.8, and a
    // fully faded fire leaves the tree at 1.
    if (locTree->myEffectReps && locTree->myEffectReps->myReps[0])
      locTree->SetDarkness(1.0f - float(ourRepFade(locTree->myEffectReps->myReps[0])) / 255.0f);
  }
}

bool ZA3D_SpeedTree::ApplyTreeState(int aForestIndex, int aTreeIndex, int aHeadingDegrees, uint32_t someStateBits)
{
  // Only the low 16 bits count, so -1 becomes 65535 and is then held against the array sizes.
  const int locForest = aForestIndex & 0xFFFF, locIndex = aTreeIndex & 0xFFFF;
  if (locForest >= myForests.Count())
    return false;
  ZA3D_SpeedTreeForest& f = *myForests[locForest];
  if (locIndex >= f.myTrees.Count() || !f.myTrees[locIndex])
    return false;
  // With no state bit set the call succeeds and leaves the tree as it is, without a reset.
  if (!(someStateBits & ZAVO_SpeedTree::TreeFlag::STATE_MASK))
    return true;
  ZA3D_SpeedTreeObject& t = *f.myTrees[locIndex];
  // Starts from a fresh tree so that the restored state replaces the current one. The tests below
  // are independent, and several states can apply together.
  t.ResetState();
  if (someStateBits & ZAVO_SpeedTree::TreeFlag::STATE_EXPLODED)
  {
    t.myFade = 0.0f;
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_EXPLODED);
  }
  if (someStateBits & ZAVO_SpeedTree::TreeFlag::STATE_BURNT)
  {
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_BURNT);
    // Goes straight to the value a burnt tree reaches when its fire has faded out, as no fire is
    // made here.
    t.SetDarkness(1.0f);
  }
  if (someStateBits & ZAVO_SpeedTree::TreeFlag::STATE_PUSHED_OVER)
  {
    // Sending the start and the done event back to back brings the tree to the end of the change
    // without playing it.
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_PUSHED_OVER);
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_PUSHED_OVER_DONE);
  }
  if (someStateBits & ZAVO_SpeedTree::TreeFlag::STATE_FLATTENED)
  {
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_FLATTENED);
    ApplyTreeEvent(t, ZAVO_SpeedTree::EVENT_FLATTENED_DONE);
    f.myTreeFlags[locIndex] |= ZA3D_TREEFRAME_FLATTENED;
    // With 99 percent of the fall already elapsed, the tree is seen practically lying down. This
    // must come before ComputePushOver, which reads the times.
    SetPushOverTime(&t, SPEEDTREE_PUSHOVER_FLATTENED, 0.0f, 0.99f);
    // The low 16 bits are read as signed degrees, so 65446 means -90.
    ComputePushOver(&t, KM_AngleUtils::DegToRad(float(int16_t(aHeadingDegrees & 0xFFFF))), true);
  }
  return true;
}

// ---- Host ----------------------------------------------------------------------------------

void ZA3D_SpeedTree::ApplyTreeEvent(ZA3D_SpeedTreeObject& aTree, int anEvent)
{
  ZAVO_SpeedTree::ChangeTreeState(anEvent, aTree.myFlags);
}

SY3D_Rep* ZA3D_SpeedTree::CreateEffect(const char* aName, const KC_Vector3f& aPosition,
                                       const KC_Vector3f& aDirection)
{
  if (!aName || !aName[0])
    return nullptr;
  {
    // The lock covers only the check and the queue; the block ends before the spawner is called.
    KT_MutexLock locLock(myQueueMutex);
    // While the forests update (perhaps on a worker) the main thread may be
    // adding and removing reps: the effect is made after the update, the
    // same way whether the update ran as a job or not.
    if (myInForestUpdate)
    {
      QueuedEffect locEffect;
      // Remembers which tree asked, because the caller gets null here and AttachQueuedEffect has
      // to put the rep on the tree later.
      locEffect.myTree = myUpdatingTree;
      locEffect.myName = aName;
      locEffect.myPosition = aPosition;
      locEffect.myDirection = aDirection;
      myQueuedEffects.Add(locEffect);
      return nullptr;
    }
  }
  return ourEffectSpawner ? ourEffectSpawner(aName, aPosition, aDirection) : nullptr;
}

void ZA3D_SpeedTree::FadeOutRep(SY3D_Rep* aRep, float aTime, bool aDeleteFlag)
{
  if (!aRep)
    return;
  // Held to the end of the method, so the fader below runs under the lock.
  KT_MutexLock locLock(myQueueMutex);
  // While the forests update (perhaps on a worker) the main thread may be
  // removing reps: the fade waits until the update is over.
  if (myInForestUpdate)
  {
    QueuedFade locFade = {aRep, aTime, aDeleteFlag};
    myQueuedFades.Add(locFade);
    return;
  }
  if (ourRepFader)
    ourRepFader(aRep, aTime, aDeleteFlag);
}

void ZA3D_SpeedTree::ApplyQueuedEffects()
{
  // The queues are copied and emptied under the lock and worked through after it is released,
  // since AttachQueuedEffect takes the same mutex through FadeOutRep and AddTreeWithEffectReps.
  // Call this once the update is over; during it FadeOutRep would only queue again.
  KC_GrowingArray<QueuedFade> locFades(8, 32);
  KC_GrowingArray<QueuedEffect> locEffects(8, 32);
  {
    KT_MutexLock locLock(myQueueMutex);
    for (int i = 0; i < myQueuedFades.Count(); ++i)
      locFades.Add(myQueuedFades[i]);
    myQueuedFades.RemoveAll();
    for (int i = 0; i < myQueuedEffects.Count(); ++i)
      locEffects.Add(myQueuedEffects[i]);
    myQueuedEffects.RemoveAll();
  }
  for (int i = 0; i < locFades.Count(); ++i)
    if (ourRepFader)
      ourRepFader(locFades[i].myRep, locFades[i].myTime, locFades[i].myDeleteFlag);
  for (int i = 0; i < locEffects.Count(); ++i)
    AttachQueuedEffect(locEffects[i]);
}

void ZA3D_SpeedTree::AttachQueuedEffect(const QueuedEffect& anEffect)
{
  ZA3D_SpeedTreeObject* t = anEffect.myTree;
  ZA3D_SpeedTreeTemplateData* d = t ? t->GetTemplateData() : nullptr;
  if (!d || !FindForest(t))
    return;
  // The effects a tree makes while it updates: its fall and its birds.
  int locSlot;
  float locFadeTime;
  const bool locBirds = d->myBirdFilename == anEffect.myName;
  // The effect's name, compared with the tree's template, tells which slot and fade time it gets.
  // A name that is neither of the two is dropped.
  if (d->myPushOverModel == anEffect.myName)
  {
    locSlot = ZA3D_SpeedTreeEffectReps::GetSlot(ZA3D_TREEREP_FALL);
    locFadeTime = 3.0f;
  }
  else if (locBirds)
  {
    locSlot = ZA3D_SpeedTreeEffectReps::GetSlot(ZA3D_TREEREP_BIRD);
    locFadeTime = d->myBirdFadeTime;
  }
  else
    return;
  // One rep per slot: while the earlier one is still there, a repeated request makes nothing.
  if (t->myEffectReps && t->myEffectReps->myReps[locSlot])
    return;
  SY3D_Rep* locRep = ourEffectSpawner
                         ? ourEffectSpawner(anEffect.myName, anEffect.myPosition, anEffect.myDirection)
                         : nullptr;
  if (!locRep)
    return;
  if (!t->myEffectReps)
    t->myEffectReps = new ZA3D_SpeedTreeEffectReps();
  FadeOutRep(locRep, locFadeTime, true);
  AddTreeWithEffectReps(t);
  t->myEffectReps->myReps[locSlot] = locRep;
  if (locBirds)
  {
    // The birds count as gone only once their effect really exists; a failed spawn returns earlier
    // and changes neither the tree's state nor the shared time.
    ApplyTreeEvent(*t, ZAVO_SpeedTree::EVENT_BIRDS_GONE);
    ZA3D_SpeedTreeShared::Get().myLastBirdTime = KI_Time::ourCurrentTime;
  }
}

void ZA3D_SpeedTree::AddTreeWithEffectReps(ZA3D_SpeedTreeObject* aTree)
{
  if (!aTree)
    return;
  KT_MutexLock locLock(myQueueMutex);
  // A tree is listed once however many reps it has, so RemoveEffectRep can drop it with a single
  // removal.
  myTreesWithEffectReps.AddUnique(aTree);
}

void ZA3D_SpeedTree::CountDraw(int aKind)
{
  if (aKind >= 0 && aKind < 8)
    ++myDrawCallStats[aKind];
}

void ZA3D_SpeedTree::PrintConsole(const char* aText)
{
  // The text is passed as an argument, not as the format, so percent signs in it print as they
  // are.
  if (aText)
    SY3D_Console::Printf("%s", aText);
}
