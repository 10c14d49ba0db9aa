// The player's own camera moves (the start view of the local team, smooth
// flights to points the HUD or the match names, the tour of the unit
// groups) and two world events: an explosion spread over the world and the
// search for a free spot where a dropped unit can land.
#include "syp_player.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "syp_demorecorder.h"
#include "syp_physics.h"
#include "syp_playereffects.h"
#include "syp_unit.h"
#include "syp_unitgroupmanager.h"
#include "syp_zavcamera.h"
#include "za3d_warfilter.h"
#include "zavo_navmeshmanager.h"
#include "zavp_propcontainer.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The middle of the play area in world x and z.
  constexpr float locPlayAreaCentre = 768.0f;
  // Flight times scale with the squared distance: 1536 units away take half
  // the given time, nothing takes less than a quarter.
  constexpr float locFlightTimePerSquaredUnit = 2.1192763e-7f;
  constexpr float locMinFlightTimeFactor = 0.25f;

  // (heading, pitch) of a view along aDirection; pitch grows looking down.
  void locAnglesOf(const KC_Vector3f& aDirection, float& aHeading, float& aPitch)
  {
    const float locFlat = std::sqrt(aDirection.x * aDirection.x + aDirection.z * aDirection.z);
    aHeading = std::atan2(aDirection.x, aDirection.z);
    aPitch = -std::atan2(aDirection.y, locFlat);
  }

  // The flat unit vector from aFrom toward aTo; +z when they meet.
  KC_Vector3f locFlatDirection(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
  {
    const float dx = aTo.x - aFrom.x, dz = aTo.z - aFrom.z;
    const float locLength = std::sqrt(dx * dx + dz * dz);
    if (locLength <= 0.0f)
      return KC_Vector3f(0.0f, 0.0f, 1.0f);
    return KC_Vector3f(dx / locLength, 0.0f, dz / locLength);
  }
}

KC_Vector3f SYP_Player::GetCameraPosition() const
{
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  if (myCamera && myCamera->HasCurrentCamera())
    myCamera->GetCurrentCameraPosition(locPosition);
  return locPosition;
}

void SYP_Player::GetCameraOrientation(float anOut[2]) const
{
  anOut[0] = anOut[1] = 0.0f;
  if (!myCamera || !myCamera->HasCurrentCamera())
    return;
  const float* locAngles = myCamera->GetCurrentCamera()->GetOrientation();
  anOut[0] = locAngles[1];
  anOut[1] = locAngles[0];
}

// The replay's camera stream: where the viewer stood and looked, every frame.
void SYP_Player::RecordCamera()
{
  if (myIsReplayFlag || !myCamera || !myCamera->HasCurrentCamera())
    return;
  SYP_DemoRecorder* locRecorder = GetDemoRecorder();
  if (!locRecorder)
    return;
  float locOrientation[2];
  GetCameraOrientation(locOrientation);
  locRecorder->CameraPosition(GetCameraPosition());
  locRecorder->CameraOrientation(KC_Vector2f(locOrientation[1], locOrientation[0]));
}

// ---- The flight record ----------------------------------------------------------------------------

namespace
{
  // A flight of no time lasts this long: it lands on its end at the next step.
  constexpr float locInstantFlight = 0.001f;
}

void SYP_Player::CameraGlide::Reset()
{
  *this = CameraGlide();
}

void SYP_Player::CameraGlide::SetFlight(const KC_Vector3f& aStartPosition, float aStartHeading, float aStartPitch,
                                        const KC_Vector3f& anEndPosition, float anEndHeading, float anEndPitch,
                                        float aTime, bool aCameraFlag)
{
  myIdleFlag = false;
  myLookAtFlag = false;
  myLookAt = KC_Vector3f(-1.0f, -1.0f, -1.0f);
  // The start stays also for a flight of no time: the step sees the way to
  // go and lands on the end.
  myStartPosition = aStartPosition;
  myStartHeading = aStartHeading;
  myStartPitch = aStartPitch;
  myEndPosition = anEndPosition;
  myEndHeading = anEndHeading;
  myEndPitch = anEndPitch;
  const bool locTimedFlag = aTime > 0.0f;
  myDuration = locTimedFlag ? aTime : locInstantFlight;
  myElapsed = locTimedFlag ? 0.0f : locInstantFlight;
  myCameraFlag = aCameraFlag;
}

void SYP_Player::CameraGlide::SetLookAtFlight(const KC_Vector3f& aStartPosition, const KC_Vector3f& anEndPosition,
                                              const KC_Vector3f& aLookAt, float aTime, bool aCameraFlag)
{
  myIdleFlag = false;
  myLookAtFlag = true;
  myStartHeading = myStartPitch = myEndHeading = myEndPitch = -1.0f;
  myStartPosition = aStartPosition;
  myEndPosition = anEndPosition;
  const bool locTimedFlag = aTime > 0.0f;
  myDuration = locTimedFlag ? aTime : locInstantFlight;
  myElapsed = locTimedFlag ? 0.0f : locInstantFlight;
  myLookAt = aLookAt;
  myCameraFlag = aCameraFlag;
}

void SYP_Player::CameraGlide::ScaleTimes(float aFactor)
{
  myDuration *= aFactor;
  myElapsed *= aFactor;
}

void SYP_Player::ScaleCameraGlideTimes(float aFactor)
{
  // A factor that is not a positive number would leave the flight without
  // an end.
  if (!(aFactor > 0.0f) || !std::isfinite(aFactor))
    return;
  myCameraGlide.ScaleTimes(aFactor);
}

void SYP_Player::EndCameraGlide(float aSeconds)
{
  const CameraGlide& g = myCameraGlide;
  const float locLeft = g.myDuration - g.myElapsed;
  if (g.myIdleFlag || !(locLeft > aSeconds) || !(aSeconds > 0.0f))
    return;
  ScaleCameraGlideTimes(aSeconds / locLeft);
}

int SYP_Player::UpdateCameraGlide()
{
  CameraGlide& g = myCameraGlide;
  if (g.myIdleFlag || !myCamera || !myCamera->HasCurrentCamera())
    return 0;
  SYP_ZavCamera* locCamera = myCamera->GetCurrentCamera();
  g.myElapsed += float(KI_Time::ourRealElapsedTime);
  if (g.myElapsed >= g.myDuration)
  {
    g.myIdleFlag = true;
    g.myElapsed = g.myDuration;
  }
  // A flight of no length is over at once: it lands on its end.
  const float d = g.myDuration > 0.0f ? g.myElapsed / g.myDuration : 1.0f;
  int locResult = 0;
  if (std::fabs(g.myEndPosition.x - g.myStartPosition.x) > 0.01f ||
      std::fabs(g.myEndPosition.z - g.myStartPosition.z) > 0.01f)
  {
    const KC_Vector3f locPosition(g.myStartPosition.x + (g.myEndPosition.x - g.myStartPosition.x) * d,
                                  g.myStartPosition.y + (g.myEndPosition.y - g.myStartPosition.y) * d,
                                  g.myStartPosition.z + (g.myEndPosition.z - g.myStartPosition.z) * d);
    if (g.myLookAtFlag)
    {
      float locHeading, locPitch;
      locAnglesOf(g.myLookAt - locPosition, locHeading, locPitch);
      const float locAngles[2] = {locPitch, locHeading};
      locCamera->SetOrientation(locAngles);
    }
    locCamera->SetPosition(locPosition, false, false, g.myCameraFlag);
    locResult = 1;
  }
  if (g.myLookAtFlag)
    return locResult;
  if (std::fabs(g.myEndHeading - g.myStartHeading) > 0.01f || std::fabs(g.myEndPitch - g.myStartPitch) > 0.01f)
  {
    const float locAngles[2] = {g.myStartPitch + (g.myEndPitch - g.myStartPitch) * d,
                                g.myStartHeading + (g.myEndHeading - g.myStartHeading) * d};
    locCamera->SetOrientation(locAngles);
  }
  return locResult;
}

void SYP_Player::FlyCameraTo(const KC_Vector3f& aTarget, float aTime, bool aScaleByDistanceFlag)
{
  if (!myCamera || !myCamera->HasCurrentCamera())
    return;
  SYP_ZavCamera* locCamera = myCamera->GetCurrentCamera();
  const KC_Vector3f locFrom = *locCamera->GetPosition();
  float locOrientation[2];
  GetCameraOrientation(locOrientation);
  const float h = locOrientation[0];
  const float z = locCamera->GetHeightAboveGround();

  KC_Vector3f locTo(aTarget.x - 1.9f * z * std::sin(h), 0.0f, aTarget.z - 1.9f * z * std::cos(h));
  locTo.y = locCamera->GetGroundY(locTo.x, locTo.z, locFrom.y) + z;

  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locAim(aTarget.x, locMap ? locMap->GetY(aTarget.x, aTarget.z) : 0.0f, aTarget.z);
  locAim.y += 0.33f * (locAim - locTo).Length();
  float locHeading, locPitch;
  locAnglesOf(locAim - locTo, locHeading, locPitch);

  float locTime = aTime;
  if (aScaleByDistanceFlag)
  {
    const float dx = aTarget.x - locFrom.x, dz = aTarget.z - locFrom.z;
    locTime = aTime * std::max(locMinFlightTimeFactor, (dx * dx + dz * dz) * locFlightTimePerSquaredUnit);
  }

  myCameraGlide.SetFlight(locFrom, locOrientation[0], locOrientation[1], locTo, h, locPitch, locTime, false);
}

void SYP_Player::FocusOnStartView(float aTime, bool aFlyFlag)
{
  if (!myCamera || !myCamera->HasCurrentCamera())
    return;
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  const KC_Vector3f locStart = SYP_ClientLayer::GetStartingPosition(locInfo ? locInfo->GetTeam() : 0, GetSlot());
  if (aFlyFlag)
  {
    FlyCameraTo(locStart, aTime, true);
    return;
  }
  // The game mode's home command point, where there is one, is not known to
  // this client yet: the view looks at the middle of the play area.
  const KC_Vector3f locTarget(locPlayAreaCentre, 0.0f, locPlayAreaCentre);
  const KC_Vector3f v = locFlatDirection(locStart, locTarget);
  SYP_ZavCamera* locCamera = myCamera->GetCurrentCamera();
  KC_Vector3f locTo(locStart.x - 75.0f * v.x, 0.0f, locStart.z - 75.0f * v.z);
  locTo.y = locCamera->GetGroundY(locTo.x, locTo.z, locCamera->GetPositionY()) + 15.0f;
  const float dx = locTarget.x - locStart.x, dz = locTarget.z - locStart.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);

  myCameraGlide.SetLookAtFlight(*locCamera->GetPosition(), locTo,
                                KC_Vector3f(locStart.x + v.x * locDistance, 0.0f, locStart.z + v.z * locDistance),
                                aTime, true);
}

void SYP_Player::SetStartCameraView()
{
  if (!myCamera || !myCamera->HasCurrentCamera())
    return;
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  // Any team but the second side (the neutral one among them) takes the
  // mission's first side's start.
  const KC_Vector3f s = SYP_ClientLayer::GetStartingPosition(locInfo ? locInfo->GetTeam() : 0, GetSlot());
  const KC_Vector3f v = locFlatDirection(s, KC_Vector3f(locPlayAreaCentre, 0.0f, locPlayAreaCentre));
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locPosition(s.x - 250.0f * v.x, 0.0f, s.z - 250.0f * v.z);
  locPosition.y = (locMap ? locMap->GetY(locPosition.x, locPosition.z) : 0.0f) + 200.0f;
  const KC_Vector3f locLookAt(s.x, locMap ? locMap->GetY(s.x, s.z) : 0.0f, s.z);
  float locHeading, locPitch;
  locAnglesOf(locLookAt - locPosition, locHeading, locPitch);
  const float locAngles[2] = {locPitch, locHeading};
  SYP_ZavCamera* locCamera = myCamera->GetCurrentCamera();
  locCamera->SetPositionAndAngles(locPosition, locAngles);
  locCamera->SetPosition(locPosition, false, false, false);
  // The replay's camera stream starts at this view: position, then (pitch, heading).
  if (!myIsReplayFlag)
    if (SYP_DemoRecorder* locRecorder = Record("CameraView %.2f %.2f %.2f %.4f %.4f", locPosition.x, locPosition.y,
                                              locPosition.z, locHeading, locPitch))
    {
      locRecorder->CameraPosition(locPosition);
      locRecorder->CameraOrientation(KC_Vector2f(locPitch, locHeading));
    }
}

void SYP_Player::JumpToNextUnitGroup()
{
  const SYP_UnitGroup* locNext = nullptr;
  if (myUnitGroupManager)
  {
    const int locSlot = GetSlot() < MAX_PLAYERS ? GetSlot() : int(SYP_UnitGroupManager::OBSERVER_INDEX);
    const KC_GrowingArray<SYP_UnitGroup>& locGroups = myUnitGroupManager->GetGroups(locSlot);
    int locLast = -1;
    if (myHasLastUnitGroupFlag)
      for (int i = 0; i < locGroups.Count() && locLast < 0; ++i)
        if (locGroups[i].myCenterX == myLastUnitGroup[0] && locGroups[i].myCenterZ == myLastUnitGroup[1])
          locLast = i;
    if (locGroups.Count() > 0)
      locNext = &locGroups[locLast < 0 || locLast + 1 >= locGroups.Count() ? 0 : locLast + 1];
  }
  myHasLastUnitGroupFlag = locNext != nullptr;
  if (locNext)
  {
    myLastUnitGroup[0] = locNext->myCenterX;
    myLastUnitGroup[1] = locNext->myCenterZ;
    FlyCameraTo(KC_Vector3f(locNext->myCenterX, 0.0f, locNext->myCenterZ), 1.5f, true);
  }
  else if (myIsReplayFlag)
    FocusOnStartView(1.5f, true);
}

bool SYP_Player::ApplyExplosion(const Explosion& anExplosion)
{
  // The destruction map takes the blast; the 3D world's marks are not part
  // of this client yet; the trees and fences take it through the props, the
  // physics world as one of its explosion areas.
  if (std::isfinite(anExplosion.myBlast))
    myDestructionMap.AddDamage(anExplosion.myPosition.x, anExplosion.myPosition.y, anExplosion.myPosition.z,
                               anExplosion.myBlast);
  // The explosion is remembered for 10 s of game time.
  myExplosionMarks.Add(ExplosionMark{anExplosion.myPosition, anExplosion.myRadius, KI_Time::ourCurrentTime + 10.0f});
  if (myProps)
  {
    // The trees take the forest destroy radius, the fences the radius.
    myProps->Explosion(anExplosion.myPosition, anExplosion.myRadius, anExplosion.myValue1, anExplosion.myValue2);
    // World objects: props in reach fall away from the blast, loose
    // physics props inside it vanish.
    myProps->FallOverNear(anExplosion.myPosition);
    myProps->VanishPropsInSphere(anExplosion.myPosition, anExplosion.myRadius);
  }
  if (myPhysics)
    myPhysics->AddExplosionArea(anExplosion.myPosition, anExplosion.myRadius, anExplosion.myValue1,
                                anExplosion.myBlast, 0.01f);
  // The units near it cower.
  SYP_PlayerEffects::MakeUnitsCower(anExplosion.myPosition, anExplosion.myRadius);
  const KC_Vector3f locCamera = GetCameraPosition();
  const KC_Vector3f locOffset = locCamera - anExplosion.myPosition;
  const float d2 = locOffset.x * locOffset.x + locOffset.y * locOffset.y + locOffset.z * locOffset.z;
  const float r4 = 4.0f * anExplosion.myRadius * anExplosion.myRadius;
  if (r4 > d2)
  {
    const float k = std::min(1.0f, 2.0f * d2 / r4);
    if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
      locFilter->Blur(k, 1.0f - k);
  }
  return true;
}

bool SYP_Player::FindFreeDropPosition(const SYCO_UnitType* aUnitType, const KC_Vector3f& aCentre,
                                      KC_Vector3f& anOut) const
{
  KC_GrowingArray<SYP_Unit*> locNear(40, 40, false);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int locPathType = aUnitType ? aUnitType->GetPathType() : int(SYCO_UnitType::PATH_NONE);
  const float locReach = aUnitType ? aUnitType->GetRadius() * 2.0f + 3.0f : 3.0f;
  const ZAVO_NavMeshManager* locNavMeshes = ZAVO_NavMeshManager::GetInstance();

  float locRadius = 0.0f;
  int locCount = 1, locIndex = 0;
  KC_Vector3f locDirection(1.0f, 0.0f, 0.0f);
  float locStep = 0.0f;
  bool locFirstFlag = true;
  for (;;)
  {
    const float c = std::cos(locStep), s = std::sin(locStep);
    locDirection = KC_Vector3f(locDirection.x * c - locDirection.z * s, 0.0f, locDirection.x * s + locDirection.z * c);
    if (++locIndex >= locCount)
    {
      locRadius += 10.0f;
      locCount = std::min(locCount + 4, 24);
      locIndex = 0;
      locDirection = KC_Vector3f(1.0f, 0.0f, 0.0f);
      locStep = 6.283034f / float(locCount);
    }
    // Nothing fits anywhere near: the caller keeps the point it predicted.
    if (!locFirstFlag && locRadius > MAX_DROP_SEARCH_RADIUS)
      return false;
    KC_Vector3f p = locFirstFlag ? aCentre : aCentre + locDirection * locRadius;
    locFirstFlag = false;

    bool locFree = locPathType == SYCO_UnitType::PATH_NONE;
    if (!locFree)
    {
      locFree = true;
      if (locMap)
      {
        const SYCO_Map::Rect& r = locMap->GetPlayfield();
        if (p.x < r.x0 * 3.0f || p.x > r.x1 * 3.0f || p.z < r.z0 * 3.0f || p.z > r.z1 * 3.0f)
          locFree = false;
      }
      if (locFree)
      {
        locNear.RemoveAll();
        myUnits.GetUnitsInRadius(p.x, p.z, locReach, locNear);
        for (int i = 0; i < locNear.Count() && locFree; ++i)
        {
          const SYP_Unit* u = locNear[i];
          const float locKeep = (u->GetUnitType() ? u->GetUnitType()->GetRadius() : 0.0f) * 2.0f + 3.0f;
          const float dx = u->GetPosition()->x - p.x, dz = u->GetPosition()->z - p.z;
          if (dx * dx + dz * dz < locKeep * locKeep)
            locFree = false;
        }
      }
      if (locFree && locNavMeshes && locPathType >= 0 && locPathType < locNavMeshes->GetNumPathTypes() &&
          !locNavMeshes->IsPassable(p, locPathType))
        locFree = false;
    }
    if (locFree)
    {
      p.y = locMap ? locMap->GetY(p.x, p.z) : p.y;
      anOut = p;
      return true;
    }
  }
}
