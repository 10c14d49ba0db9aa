/*
 * Keeps one record per fortification point and turns game events into models, position effects and
 * build bars. Events find a record by id and change it; hover and build reports also queue the
 * zone in myPending. Update() later turns due entries into models listed in myEffects, and Draw()
 * reads the same records for the bars. Models belong to the effect container, so a stored model
 * pointer is checked with that container before it is used. Init() has to run first, because the
 * delays and effect names it reads steer the later steps.
 */
#include "zavp_cnmh_container.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syco_zekreaders.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"
#include "syp_uihandler.h"
#include "syp_unitworldicons.h"
#include "zavo_fortificationtypes.h"
#include "zavp_commandpoint.h"
#include "zavp_perimeterpoint.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>

ZAVP_CNMH_Container::Services ZAVP_CNMH_Container::ourServices;

namespace
{
  // Indexed by level minus one: level 1 reads entry 0, level 3 entry 2.
  const char* const locPositionEffectMembers[ZAVP_CNMH_Container::NUM_LEVELS] = {
      "myFortificationPositionEffect1", "myFortificationPositionEffect2", "myFortificationPositionEffect3"};
  const KC_Vector3f locNoDirection(0.0f, 0.0f, 0.0f);
}

ZAVP_CNMH_Container::ZAVP_CNMH_Container(SYP_EffectContainer* anEffects)
  : myZones(4, 1)
  , myPending(4, 1)
  , myEffects(3, 3)
  , myHoveredPerimeterPoints(10, 1)
  , myEffectContainer(anEffects)
{
}

ZAVP_CNMH_Container::~ZAVP_CNMH_Container()
{
  // These three lists only point at zones, models and perimeter points, so they are just emptied.
  // The zones were made with new in this class and are deleted last, after myPending no longer
  // refers to them.
  myPending.RemoveAll();
  myEffects.RemoveAll();
  myHoveredPerimeterPoints.RemoveAll();
  myZones.DeleteAll();
}

bool ZAVP_CNMH_Container::Init(const Zek* aGameData)
{
  // Only the pointer is kept, so the game data must outlive the container. It is stored before the
  // check below, and AbortZone() and CreateStateModel() read their list through it later.
  myGameData = aGameData;
  const Zek* locInfo = aGameData ? aGameData->GetMember("myPlayState.myFortificationInfo", 0) : nullptr;
  if (!locInfo)
  {
    KC_ERROR("ZAVP_CNMH_Container::Init(): the game data has no myPlayState.myFortificationInfo");
    return false;
  }
  myTextPixelOffset = KG_GuiDrawer::ToRelativeY((float)locInfo->GetMemberValueInt("myFortificationTextPixelOffset", 0));
  myPositionEffectDelay = locInfo->GetMemberValueFloat("myFortificationPositionEffectDelay", 0);
  myStartStopDelay = locInfo->GetMemberValueFloat("myFortificationPositionStartStopDelay", 0);
  myTimeBeforeUnfortified = locInfo->GetMemberValueFloat("myTimeBeforeConsiderUnfortified", 0);
  SY3D_World* locWorld = SY3D_World::GetInstance();
  for (int i = 0; i < NUM_LEVELS; ++i)
  {
    const char* locFile = locInfo->GetMemberValue(locPositionEffectMembers[i], 0);
    // A missing name becomes an empty string, which the test below rejects before locFile could
    // reach the precache call as null.
    myPositionEffects[i] = locFile ? locFile : "";
    // Without a 3D world (tools, tests) nothing can be precached; the names
    // must still be there.
    if (myPositionEffects[i].IsEmpty() || (locWorld && !locWorld->PrecacheKRB(locFile, false, false)))
    {
      // The first failure ends the loop, so the names of higher levels are not read. If level 2
      // fails, level 3 has not been looked at.
      KC_ERROR("Failed to precache fortification point zod from file: %.512s", myPositionEffects[i].GetString());
      return false;
    }
  }
  return true;
}

const char* ZAVP_CNMH_Container::GetPositionEffect(int aLevel) const
{
  // Levels count from 1. Level 0 (an offensive point) or 4 gives an empty string, which
  // StepPending() takes as "no model to make".
  return aLevel >= 1 && aLevel <= NUM_LEVELS ? myPositionEffects[aLevel - 1].GetString() : "";
}

// ---- Zones ------------------------------------------------------------------------------------------

int ZAVP_CNMH_Container::AddZone(ZAVP_PerimeterPoint* aPerimeterPoint, int aZoneId, int aLevel)
{
  // The mission is asked only when the service is unset. A service that returns null is final and
  // leads to the error below.
  const Zek* locInstance = nullptr;
  if (ourServices.myFindInstance)
    locInstance = ourServices.myFindInstance((uint32_t)aZoneId);
  else if (ZAVP_Root::ourMission)
    locInstance = ZAVP_Root::ourMission->FindInstance((uint32_t)aZoneId, SYCO_MissionInfo::INSTANCE_ANY);
  if (!locInstance)
  {
    KC_ERROR("REZUVID: Failed to init FortificationPoint instance %u", (unsigned)aZoneId);
    return 0;
  }
  ZAVP_CNMH_Zone* z = new ZAVP_CNMH_Zone();
  z->myId = aZoneId;
  z->myPerimeterPoint = aPerimeterPoint;
  z->myPosition = SYCO_ReadVector3(locInstance->GetMember("myPosition", 0));
  z->myLevel = aLevel;
  const char* locType = locInstance->GetMemberValue("mySpawnedAgentType", 0);
  const ZAVO_FortificationTypes::FortificationType* t =
      locType && locType[0] ? ZAVO_FortificationTypes::GetInstance().GetFortificationType(KC_Adler32Hash(locType))
                            : nullptr;
  // An unknown or missing type does not stop the zone from being added. Its model files stay empty
  // and its unit hashes zero, so CreateStateModel() finds no file to show for it.
  if (t)
  {
    z->myTimerModelFile = t->myTimerModelFile;
    z->myTimerModelTimeToLive = t->myTimerTimeToLive;
    z->myDropperModelFile = t->myDropperModelFile;
    z->myDropperModelTimeToLive = t->myDropperTimeToLive;
    for (int i = 0; i < ZAVP_CNMH_Zone::NUM_TEAMS; ++i)
      z->mySpawnedAgentTypes[i] = t->mySpawnedAgentType[i];
  }
  // The list owns a zone only once Add() succeeds; until then it has to be freed here.
  if (!myZones.Add(z))
  {
    delete z;
    KC_ERROR("ZAVP_CNMH_Container::AddZone(): no room for fortification point %d", aZoneId);
    return 0;
  }
  return aZoneId;
}

bool ZAVP_CNMH_Container::AddOffensiveZone(const KC_Vector3f& aPosition, int anId, int anOffensiveId)
{
  // Perimeter point, level and unit types keep their defaults. Hover events therefore pass the
  // zone by, and DrawZone() returns early for it.
  ZAVP_CNMH_Zone* z = new ZAVP_CNMH_Zone();
  z->myId = anId;
  z->myIsOffensive = true;
  z->myOffensiveId = anOffensiveId;
  z->myPosition = aPosition;
  if (!myZones.Add(z))
  {
    delete z;
    return false;
  }
  return true;
}

ZAVP_CNMH_Zone* ZAVP_CNMH_Container::GetZone(int anId) const
{
  for (ZAVP_CNMH_Zone* z : myZones)
    if (z->myId == anId)
      return z;
  return nullptr;
}

ZAVP_PerimeterPoint* ZAVP_CNMH_Container::GetZonePerimeterPoint(int anId) const
{
  const ZAVP_CNMH_Zone* z = GetZone(anId);
  return z ? z->myPerimeterPoint : nullptr;
}

void ZAVP_CNMH_Container::SetZoneOwner(int anId, int aPlayer)
{
  if (ZAVP_CNMH_Zone* z = GetZone(anId))
    z->myOwnerPlayer = aPlayer;
}

// ---- Helpers ----------------------------------------------------------------------------------------

int ZAVP_CNMH_Container::GameMode()
{
  return ourServices.myGameMode ? ourServices.myGameMode() : ZAVP_CommandPoint::ourMatch.myGameMode;
}

bool ZAVP_CNMH_Container::IsHudDrawing() { return ZAVP_CommandPoint::ourMatch.myHudDrawingFlag; }

float ZAVP_CNMH_Container::InvisibleY(float anX, float aZ)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ, true, true) : 0.0f;
}

KC_Vector3f ZAVP_CNMH_Container::FacingDirection(const KC_Vector3f& aPosition)
{
  // The vector runs from the position to (FACING_X, 0, FACING_Z) and is scaled to length 1. From
  // (468, 0, 368) it is (300, 0, 400) with length 500, giving (0.6, 0, 0.8). Exactly at the target
  // the length is 0, and the zero vector is returned without dividing.
  KC_Vector3f d(FACING_X - aPosition.x, -aPosition.y, FACING_Z - aPosition.z);
  const float locLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (locLength > 0.0f)
    d = d * (1.0f / locLength);
  return d;
}

bool ZAVP_CNMH_Container::IsModelActive(const SYP_GenericModel* aModel) const
{
  // Guards each StopModel() call in this class, since the effect container may have ended a model
  // while its pointer is still in myEffects.
  return aModel && myEffectContainer && myEffectContainer->IsGenericModelActive(aModel);
}

void ZAVP_CNMH_Container::StopModel(SYP_GenericModel* aModel, float aFadeSeconds)
{
  // The entry in myEffects is left alone. A later Update() removes it once the container reports
  // the model inactive, which lets callers stop models while they walk the list.
  aModel->FadeOut(aFadeSeconds, true);
  aModel->Stop();
}

bool ZAVP_CNMH_Container::IsUnfortified(const ZAVP_CNMH_Zone& aZone, float aNow) const
{
  // The limit itself does not count yet: with a last report at 10 s and a limit of 5 s, the zone
  // is unfortified after 15 s, not at 15 s. Without a perimeter point the answer is false.
  return aZone.myPerimeterPoint && aNow > aZone.myPerimeterPoint->GetContributionTime() + myTimeBeforeUnfortified;
}

bool ZAVP_CNMH_Container::IsHovered(const ZAVP_PerimeterPoint* aPerimeterPoint) const
{
  for (const Hover& h : myHoveredPerimeterPoints)
    if (h.myPerimeterPoint == aPerimeterPoint)
      return h.myHoveredFlag;
  return false;
}

bool ZAVP_CNMH_Container::HasEffect(int aZoneId) const
{
  // StepPending() asks this before making a model, which keeps a zone id to one effect at a time.
  for (const Effect& e : myEffects)
    if (e.myZoneId == aZoneId)
      return true;
  return false;
}

void ZAVP_CNMH_Container::RemovePending(const ZAVP_CNMH_Zone* aZone, bool aFromBuildFlag)
{
  // A zone can be queued several times, so the whole list is searched. The flag keeps the two
  // reasons apart: the end of a hover must not cancel an entry from a build report. Going
  // backwards, a removal cannot make the loop skip an entry.
  for (int i = myPending.Count() - 1; i >= 0; --i)
    if (myPending[i].myZone == aZone && myPending[i].myFromBuildFlag == aFromBuildFlag)
      myPending.RemoveCyclicAtIndex(i);
}

// ---- Delivery states --------------------------------------------------------------------------------

void ZAVP_CNMH_Container::ReplaceModel(ZAVP_CNMH_Zone& aZone, const char* aFile, float aTimeToLive, float aHeight,
                                       bool aListFlag)
{
  if (aZone.myModel)
  {
    // A timed model the effect container already let go is not touched.
    if (myEffectContainer && myEffectContainer->IsAlive(aZone.myModel))
      aZone.myModel->Stop();
    aZone.myModel = nullptr;
  }
  // The old model is already gone at this point, so a call without a list or a file simply clears
  // what was shown.
  if (!aListFlag || !myEffectContainer || !aFile || !aFile[0])
    return;
  const KC_Vector3f locPosition(aZone.myPosition.x, InvisibleY(aZone.myPosition.x, aZone.myPosition.z) + aHeight,
                                aZone.myPosition.z);
  // The direction is taken from the final position, including aHeight, so a raised model is tilted
  // towards the target point.
  aZone.myModel = myEffectContainer->CreateGenericModel(aFile, locPosition, aTimeToLive, FacingDirection(locPosition),
                                                        nullptr, nullptr, -1);
}

void ZAVP_CNMH_Container::CreateStateModel(ZAVP_CNMH_Zone& aZone)
{
  // Offensive points name no state models.
  if (aZone.myIsOffensive)
    return;
  const KC_String* locFile = nullptr;
  float locTimeToLive = 0.0f;
  // Timer and delivery share one model; only arrival uses the dropper. A delivery that follows a
  // timer still stops the running model and makes a new one.
  if (aZone.myDeliveryState == ZAVP_CNMH_Zone::STATE_TIMER || aZone.myDeliveryState == ZAVP_CNMH_Zone::STATE_DELIVERY)
  {
    locFile = &aZone.myTimerModelFile;
    locTimeToLive = aZone.myTimerModelTimeToLive;
  }
  else if (aZone.myDeliveryState == ZAVP_CNMH_Zone::STATE_ARRIVAL)
  {
    locFile = &aZone.myDropperModelFile;
    locTimeToLive = aZone.myDropperModelTimeToLive;
  }
  // Returning here skips ReplaceModel(), so a state without a file leaves the earlier model in
  // place.
  if (!locFile || locFile->IsEmpty())
    return;
  // Only the presence of the list counts here; the file and time come from the zone itself.
  // Without the list, ReplaceModel() just takes the old model away.
  const bool locList = myGameData && myGameData->GetMember("myCNMH_Fortifications", 0);
  ReplaceModel(aZone, locFile->GetString(), locTimeToLive, 0.0f, locList);
}

void ZAVP_CNMH_Container::SetDeliveryState(int anId, int aState)
{
  ZAVP_CNMH_Zone* z = GetZone(anId);
  if (!z)
    return;
  // Stored first because CreateStateModel() picks the file by this state.
  z->myDeliveryState = aState;
  // Only the timer state goes with a build under way. Once myBuilding is false, the build checks
  // in Update() and StepEffects() pass the zone by, and the end of a hover fades its effect even
  // if the perimeter point still reports a contribution.
  if (aState != ZAVP_CNMH_Zone::STATE_TIMER)
    z->myBuilding = false;
  CreateStateModel(*z);
}

// The drop index is ignored in these three calls, since the zone already holds its model files.
// AbortZone() does use it, to find the abort model.
void ZAVP_CNMH_Container::StartTimer(int anId, int) { SetDeliveryState(anId, ZAVP_CNMH_Zone::STATE_TIMER); }

void ZAVP_CNMH_Container::StartArrival(int anId, int) { SetDeliveryState(anId, ZAVP_CNMH_Zone::STATE_ARRIVAL); }

void ZAVP_CNMH_Container::StartDelivery(int anId, int) { SetDeliveryState(anId, ZAVP_CNMH_Zone::STATE_DELIVERY); }

void ZAVP_CNMH_Container::AbortZone(int anId, int aDropIndex)
{
  ZAVP_CNMH_Zone* z = GetZone(anId);
  if (!z)
    return;
  const Zek* locList = nullptr;
  int locIndex = aDropIndex;
  // The two kinds of points look in different lists. An offensive one ignores aDropIndex and uses
  // the index stored in AddOffensiveZone(); a defensive one uses aDropIndex in the game data's
  // list.
  if (z->myIsOffensive)
  {
    const Zek* locStats = ourServices.myMissionStats ? ourServices.myMissionStats()
                          : ZAVP_Root::ourMission    ? ZAVP_Root::ourMission->GetMissionStats()
                                                     : nullptr;
    locList = locStats ? locStats->GetMember("myOffensiveFortifications", 0) : nullptr;
    locIndex = z->myOffensiveId;
  }
  else
    locList = myGameData ? myGameData->GetMember("myCNMH_Fortifications", 0) : nullptr;
  // In a list of 3 entries, indices 0 to 2 are valid; -1 or 3 gives null. That is logged below
  // only if the list exists.
  const Zek* locEntry =
      locList && locIndex >= 0 && locIndex < locList->GetNumMembers() ? locList->GetMember((unsigned)locIndex) : nullptr;
  if (locList && !locEntry)
    KC_ERROR("ZAVP_CNMH_Container::AbortZone(): fortification point %d names no fortification %d", anId, locIndex);
  const char* locFile = locEntry ? locEntry->GetMemberValue("myAbortModel.myModelFile", 0) : nullptr;
  const float locTimeToLive = locEntry ? locEntry->GetMemberValueFloat("myAbortModel.myTimeToLive", 0) : 0.0f;
  // Called even without an entry: the file is then null, and the call only removes the state
  // model. The delivery state is not changed by an abort.
  ReplaceModel(*z, locFile, locTimeToLive, ABORT_MODEL_HEIGHT, locList != nullptr);
}

// ---- Builds, units and hovering ---------------------------------------------------------------------

void ZAVP_CNMH_Container::UpdateBuildPercentage(int anId, int aPercentage, bool aContributingFlag)
{
  ZAVP_CNMH_Zone* z = GetZone(anId);
  if (!z)
    return;
  // Clamped before the cast so that it cannot wrap: -5 becomes 0 and 300 becomes 255. DrawZone()
  // shows only 1 to 99, so both ends hide the bar.
  z->myPercentage = (uint8_t)(aPercentage < 0 ? 0 : aPercentage > 255 ? 255 : aPercentage);
  z->myContributing = aContributingFlag;
  // An offensive point has no perimeter point: its report is only stored.
  ZAVP_PerimeterPoint* p = z->myPerimeterPoint;
  if (!p)
    return;
  p->SetContributing(aContributingFlag);
  // Each report restarts the time that IsUnfortified() measures, whether or not the flag is set.
  p->SetContributionTime(KI_Time::ourCurrentTime);
  // A report for one zone concerns the whole perimeter point: all its zones are marked and queued,
  // while the percentage is stored only in the reported one. Repeated reports queue a zone again;
  // StepPending() drops the extra entries once the zone has an effect.
  for (int i = 0; i < p->GetNumZones(); ++i)
  {
    ZAVP_CNMH_Zone* locZone = p->GetZone(i);
    locZone->myBuilding = true;
    myPending.Add({locZone, true});
  }
}

void ZAVP_CNMH_Container::SetZoneUnit(int anId, int aUnitIndex)
{
  ZAVP_CNMH_Zone* z = GetZone(anId);
  if (!z)
    return;
  z->myUnitIndex = aUnitIndex;
  for (int i = myEffects.Count() - 1; i >= 0; --i)
  {
    const Effect& e = myEffects[i];
    // A change of unit ends the running effect at once. HasEffect() allows one effect per zone id,
    // so the search can stop at the first active one.
    if (e.myZoneId == anId && IsModelActive(e.myModel))
    {
      StopModel(e.myModel, 0.0f);
      return;
    }
  }
  if (z->myPerimeterPoint && IsHovered(z->myPerimeterPoint))
  {
    // Due immediately, without the delay by level that a new hover uses. StepPending() can still
    // hold the entry back while the unit keeps effects waiting.
    z->myEffectTime = KI_Time::ourCurrentTime;
    myPending.Add({z, false});
  }
}

void ZAVP_CNMH_Container::OnPerimeterPointHovered(ZAVP_PerimeterPoint* aPerimeterPoint, bool aHoveredFlag)
{
  if (!aPerimeterPoint)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  for (ZAVP_CNMH_Zone* z : myZones)
  {
    // Zones are matched by the perimeter point's id, while the hover list below compares pointers.
    if (!z->myPerimeterPoint || z->myPerimeterPoint->GetId() != aPerimeterPoint->GetId())
      continue;
    z->myZoneHovered = aHoveredFlag;
    if (aHoveredFlag)
    {
      // Level by level, the levels already built not counted.
      int locBuilt = 0;
      for (int i = 0; i < aPerimeterPoint->GetNumZones(); ++i)
      {
        const ZAVP_CNMH_Zone* o = aPerimeterPoint->GetZone(i);
        if (o->myUnitIndex != -1 && o->myLevel < z->myLevel)
          ++locBuilt;
      }
      // The effects appear one after another, starting with the lowest level not yet built. With a
      // delay of 0.5 s and nothing built, levels 1, 2 and 3 start after 0, 0.5 and 1 s. With level
      // 1 built, level 2 starts at once and level 3 after 0.5 s.
      z->myEffectTime = locNow + (float)(z->myLevel - locBuilt - 1) * myPositionEffectDelay;
      myPending.Add({z, false});
      continue;
    }
    RemovePending(z, false);
    // While the side is still building, the effect outlives the hover; StepEffects() ends it when
    // the contribution stops or grows too old.
    if (z->myBuilding && aPerimeterPoint->IsContributing())
      continue;
    for (const Effect& e : myEffects)
      if (e.myZoneId == z->myId && IsModelActive(e.myModel))
        StopModel(e.myModel, myStartStopDelay);
  }
  for (Hover& h : myHoveredPerimeterPoints)
    if (h.myPerimeterPoint == aPerimeterPoint)
    {
      // The record is updated rather than removed when the hover ends, so each perimeter point has
      // one entry and IsHovered() can trust the first match.
      h.myHoveredFlag = aHoveredFlag;
      return;
    }
  myHoveredPerimeterPoints.Add({aPerimeterPoint, aHoveredFlag});
}

void ZAVP_CNMH_Container::OnPerimeterPointDestroyed(const ZAVP_PerimeterPoint* aPerimeterPoint)
{
  for (ZAVP_CNMH_Zone* z : myZones)
  {
    if (z->myPerimeterPoint != aPerimeterPoint)
      continue;
    // The argument is only compared in this method, never read through. Clearing the pointer
    // matters because the zones live on and Update() and DrawZone() would otherwise follow it.
    z->myPerimeterPoint = nullptr;
    z->myZoneHovered = false;
    z->myContributing = false;
    // Both kinds of entries go. With the hover flag cleared and no perimeter point, neither could
    // become due again and they would stay queued.
    RemovePending(z, false);
    RemovePending(z, true);
    for (const Effect& e : myEffects)
      if (e.myZoneId == z->myId && IsModelActive(e.myModel))
        StopModel(e.myModel, 0.0f);
  }
  // Entries are found by address, so a leftover one could make a later perimeter point at the same
  // address look hovered.
  for (int i = myHoveredPerimeterPoints.Count() - 1; i >= 0; --i)
    if (myHoveredPerimeterPoints[i].myPerimeterPoint == aPerimeterPoint)
      myHoveredPerimeterPoints.RemoveCyclicAtIndex(i);
}

// ---- Per frame --------------------------------------------------------------------------------------

void ZAVP_CNMH_Container::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Runs even with the HUD off. It clears only the zone's own flag, which hides its bar in Draw();
  // the flag of the perimeter point stays as it is.
  for (ZAVP_CNMH_Zone* z : myZones)
    if (z->myBuilding && !z->myZoneHovered && IsUnfortified(*z, locNow))
      z->myContributing = false;
  if (!IsHudDrawing())
  {
    // Active effects are stopped in one frame and their entries dropped in a later one, when the
    // container no longer reports them active. Pending entries are kept and can start when the HUD
    // is drawn again.
    for (int i = myEffects.Count() - 1; i >= 0; --i)
    {
      if (!IsModelActive(myEffects[i].myModel))
        myEffects.RemoveCyclicAtIndex(i);
      else
        StopModel(myEffects[i].myModel, 0.0f);
    }
    return;
  }
  // Must come before StepPending(): an ended effect still listed would make HasEffect() true, and
  // the zone's waiting entry would be thrown away.
  StepEffects(locNow);
  if (GameMode() == ZAVP_CommandPoint::MODE_ASSAULT)
  {
    // In this mode no new position effect starts, and entries queued by events do not pile up.
    // Running effects were still stepped above.
    myPending.RemoveAll();
    return;
  }
  StepPending(locNow);
}

void ZAVP_CNMH_Container::StepEffects(float aNow)
{
  for (int i = myEffects.Count() - 1; i >= 0; --i)
  {
    const Effect& e = myEffects[i];
    if (!IsModelActive(e.myModel))
    {
      myEffects.RemoveCyclicAtIndex(i);
      continue;
    }
    const ZAVP_CNMH_Zone* z = GetZone(e.myZoneId);
    const ZAVP_PerimeterPoint* p = z ? z->myPerimeterPoint : nullptr;
    const bool locHidden = p && !p->IsVisible();
    // Applies to effects kept alive by a build. A hovered zone is exempt, as the hover alone is
    // reason enough to show its effect.
    const bool locBuildOver =
        z && p && z->myBuilding && !z->myZoneHovered && (IsUnfortified(*z, aNow) || !p->IsContributing());
    if (locHidden || locBuildOver)
      StopModel(e.myModel, 0.0f);
  }
}

void ZAVP_CNMH_Container::StepPending(float aNow)
{
  for (int i = myPending.Count() - 1; i >= 0; --i)
  {
    // A copy, because removing the entry changes what is stored at this index.
    const Pending locEntry = myPending[i];
    ZAVP_CNMH_Zone& z = *locEntry.myZone;
    // A hover entry waits for its time and needs the hover to last; a build entry is due at once.
    const bool locDue = (z.myZoneHovered && aNow >= z.myEffectTime) || locEntry.myFromBuildFlag;
    if (!locDue)
      continue;
    // The entry stays queued and is tried again each frame, so the effect can appear after the
    // unit is gone.
    if (z.myUnitIndex != -1 && ourServices.myUnitHoldsEffect && ourServices.myUnitHoldsEffect(z.myUnitIndex))
      continue;
    if (HasEffect(z.myId))
    {
      myPending.RemoveCyclicAtIndex(i);
      continue;
    }
    // Also kept, not dropped: the entry waits until the perimeter point reports a contribution
    // again.
    if (locEntry.myFromBuildFlag && !(z.myPerimeterPoint && z.myPerimeterPoint->IsContributing()))
      continue;
    const char* locFile = GetPositionEffect(z.myLevel);
    if (locFile[0] && myEffectContainer)
    {
      const SYCO_Map* locMap = SYCO_Map::GetInstance();
      const float y = locMap ? locMap->GetY(z.myPosition.x, z.myPosition.z, false, true) : 0.0f;
      SYP_GenericModel* locModel = myEffectContainer->CreateGenericModel(
          locFile, KC_Vector3f(z.myPosition.x, y, z.myPosition.z), 0.0f, locNoDirection, nullptr, nullptr, -1);
      if (locModel)
        myEffects.Add({z.myId, locModel});
    }
    // Removed whether or not a model was made, so a level without a file or a failed creation is
    // not retried each frame.
    myPending.RemoveCyclicAtIndex(i);
  }
}

// ---- HUD --------------------------------------------------------------------------------------------

void ZAVP_CNMH_Container::Draw()
{
  if (!IsHudDrawing())
    return;
  for (const ZAVP_CNMH_Zone* z : myZones)
    if (z->myZoneHovered || z->myContributing)
      DrawZone(*z);
}

void ZAVP_CNMH_Container::DrawZone(const ZAVP_CNMH_Zone& aZone)
{
  // Offensive points have no perimeter point and no bar.
  const ZAVP_PerimeterPoint* p = aZone.myPerimeterPoint;
  const ZAVP_CommandPoint* c = p ? p->GetCommandPoint() : nullptr;
  if (!c)
    return;
  const int locOwner = c->GetOwner();
  const bool locLocal = ourServices.myIsLocalTeam ? ourServices.myIsLocalTeam(locOwner)
                                                  : ZAVP_CommandPoint::ourMatch.myLocalTeam == locOwner;
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (!locLocal || !c->IsVisible() || aZone.myPercentage < 1 || aZone.myPercentage > 99 ||
      (locHud && (locHud->IsInCutsceneMode() || locHud->IsMegaMapOpen())) ||
      ZAVP_PerimeterPoint::ourView.myMegaMapOpenFlag)
    return;
  // The owner indexes mySpawnedAgentTypes below, so it must lie in 0 to 8.
  if (locOwner < 0 || locOwner >= ZAVP_CNMH_Zone::NUM_TEAMS)
  {
    KC_ERROR("ZAVP_CNMH_Container::DrawZone(): no unit type for team %d", locOwner);
    return;
  }
  SYCO_UnitTypeSet* locTypes = ourServices.myUnitTypes;
  const SYCO_UnitType* locType = locTypes ? locTypes->GetUnitTypeByHash(aZone.mySpawnedAgentTypes[locOwner]) : nullptr;
  if (!locType)
    return;
  KC_Vector3f locBar;
  // The bar takes a fraction, so 40 percent is passed as 0.4. It also returns its screen position
  // in locBar, from which the icon and name are placed; if it is not drawn, neither are they.
  if (!SYP_UnitWorldIcons::DrawSingleBar(aZone.myPosition, false, aZone.myPercentage * 0.01f, BAR_COLOR, &locBar))
    return;
  const float locCentre[2] = {locBar.x, locBar.y + myTextPixelOffset};
  // Starts as a single point, the area tested against the cursor when there is no icon. With an
  // icon it becomes the icon's rectangle.
  float locRect[4] = {locCentre[0], locCentre[1], locCentre[0], locCentre[1]};
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const char* locPrefabName = locType->GetIconWorldPrefab();
  const int locPrefab = locDrawer && locPrefabName && locPrefabName[0] ? locDrawer->GetPrefabIndex(locPrefabName) : -1;
  if (locPrefab >= 0)
  {
    float w = 0.0f;
    float h = 0.0f;
    locDrawer->GetPrefabPartSize((uint32_t)locPrefab, ICON_PREFAB_PART, w, h);
    // Half sizes, to be laid out on both sides of the centre: a relative width of 0.04 around 0.5
    // gives 0.48 to 0.52.
    w = KG_GuiDrawer::ToRelativeX(w) * 0.5f;
    h = KG_GuiDrawer::ToRelativeY(h) * 0.5f;
    const float locIcon[4] = {locCentre[0] - w, locCentre[1] - h, locCentre[0] + w, locCentre[1] + h};
    locDrawer->DrawPrefab((uint32_t)locPrefab, locIcon, 0xFFFFFFFFu, false);
    for (int i = 0; i < 4; ++i)
      locRect[i] = locIcon[i];
  }
  float locCursor[2] = {-1.0f, -1.0f};
  if (!ourServices.myCursor || !ourServices.myCursor(locCursor))
    return;
  // The name shows only while the cursor is on the icon; the edges count as inside.
  if (locCursor[0] < locRect[0] || locCursor[0] > locRect[2] || locCursor[1] < locRect[1] || locCursor[1] > locRect[3])
    return;
  const KC_LocChar* locText = locType->GetUIName();
  const int locFont = ourServices.myFontIndex;
  // The drawer is checked only here because a null one gives prefab index -1 above, which skips
  // the icon code. The font index is checked before any text is measured.
  if (!locDrawer || !locText || !locText[0] || locFont < 0 || locFont >= locDrawer->GetFontCount())
    return;
  // The name stands right of the icon, centred on it.
  int n = 0;
  while (locText[n])
    ++n;
  const float w = locDrawer->GetTextWidth((uint32_t)locFont, locText, n);
  const float h = locDrawer->GetFontHeight((uint32_t)locFont);
  const float cy = (locRect[1] + locRect[3]) * 0.5f;
  const float locBox[4] = {locRect[2], cy - h * 0.5f, locRect[2] + w, cy + h * 0.5f};
  const float* v = ourServices.myViewport;
  const bool locEmpty = locBox[2] <= locBox[0] || locBox[3] <= locBox[1];
  // A name that would cross the viewport's edge is left out entirely instead of being cut off.
  if (locEmpty || locBox[0] < v[0] || locBox[1] < v[1] || locBox[2] > v[2] || locBox[3] > v[3])
    return;
  const float locNoClip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  locDrawer->DrawText(locFont, locBox, locText, locNoClip, 0xFFFFFFFFu, 1.0f, false, false);
}
