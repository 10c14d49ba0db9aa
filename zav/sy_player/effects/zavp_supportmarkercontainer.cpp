/*
 * Keeps the markers of support weapons in the world and on screen: one preview that follows the
 * player's aim, and a list of placed markers that run out at their end time. PreviewMarker has to
 * be called again between two calls of Update, because Update clears the active flag and releases
 * a preview that was not renewed. Models come from the effect container, which also deletes them;
 * this code fades them and drops its pointers. Draw projects each marker through the hooks in
 * ourView, and that projection also decides the hover state that the highlight, countdown and
 * owner text read.
 */
#include "zavp_supportmarkercontainer.h"

#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "sy3d_rep.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <memory>

// Shared by all containers. Its hooks may be unset: each is tested before the call, and an unset
// one drops the part that needs it or falls back to a default.
ZAVP_SupportMarkerContainer::View ZAVP_SupportMarkerContainer::ourView;

// SetMegaMapFlag puts the flag both in the marker's own flags and in the visual's, so the two
// constants must keep one value.
static_assert((uint32_t)ZAVP_SupportMarkerContainer::RENDER_FLAG_MEGAMAP == (uint32_t)SY3D_Rep::FLAG_MEGAMAP,
              "the markers' render flag is the visual's strategic-map flag");

namespace
{
  constexpr float locPreviewSwitchFade = 0.1f;
  constexpr float locExpiryFade = 0.25f;
  constexpr float locAirTargetFade = 0.2f;
  constexpr float locHoverFade = 0.25f;
  // The point ahead of a placing preview that the wanted direction aims from.
  constexpr float locPlacingLookAhead = 20.0f;
  // The preview's countdown shows a little more than the weapon's marker time.
  constexpr float locPreviewCountdownExtra = 0.1f;
  // The typewriter's characters per second of the owner text.
  constexpr float locTypewriterRate = 100.0f;
  constexpr float locOwnerTextSpacing = 0.0075f;
  constexpr int locCountdownAlignment = 3;
  constexpr int locOwnerTextAlignment = 0;
  // Combined types of the aircraft that get warning models.
  constexpr int locCombinedHeli = 3;
  constexpr int locCombinedAttackHeli = 4;
  constexpr float locApproachStep = 0.2f;

  float locDistanceXZ(const KC_Vector3f& anA, const KC_Vector3f& aB)
  {
    const float dx = anA.x - aB.x, dz = anA.z - aB.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  // Heading 0 points along +z and pi/2 along +x, hence x before z in atan2. Height is ignored.
  // locAlongHeading is the inverse and returns a level vector of length 1.
  float locHeading(const KC_Vector3f& aDirection) { return std::atan2(aDirection.x, aDirection.z); }
  KC_Vector3f locAlongHeading(float aHeading) { return KC_Vector3f(std::sin(aHeading), 0.0f, std::cos(aHeading)); }

  // The GUI drawer's bitmap of a file, loaded once per name; a name from
  // the data too long for the drawer is no bitmap.
  int locBitmap(KG_GuiDrawer* aDrawer, const char* aPath)
  {
    if (!aDrawer || !aPath || !aPath[0] || std::strlen(aPath) >= (size_t)KG_GuiDrawer::BITMAP_PATH_SIZE)
      return -1;
    return aDrawer->AddBitmap(aPath);
  }
}

// Negative times mean unset. With myFixedCountdown below 0 the countdown runs towards myEndTime; a
// hover start below 0 means not hovered, and a hover end below 0 means that no fade-out is
// running.
ZAVP_SupportMarkerContainer::Marker::Marker()
  : myAirTargetMarkers(4, 2),
    myEndTime(0.0f),
    myOwner(0),
    myWeapon(nullptr),
    myFixedCountdown(-1.0f),
    myHoverStartTime(-1.0f),
    myHoverEndTime(-1.0f)
{
}

// Init can fail where a constructor could not report it, so the container is made in two steps; on
// failure it is deleted here and the caller gets null.
ZAVP_SupportMarkerContainer* ZAVP_SupportMarkerContainer::Create(SYP_EffectContainer* someEffects)
{
  ZAVP_SupportMarkerContainer* locContainer = new ZAVP_SupportMarkerContainer(someEffects);
  if (!locContainer->Init())
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

// These values stay in force when Init finds no placement data: turn factor 12, no dead zone, and
// an allied distance of 0, with which a marker is hovered only under the cursor or when the view
// looks exactly at it.
ZAVP_SupportMarkerContainer::ZAVP_SupportMarkerContainer(SYP_EffectContainer* someEffects)
  : myEffects(someEffects),
    myPreviewActiveFlag(false),
    myMarkersVisibleFlag(true),
    myPreviewDirection(0.0f, 0.0f, 1.0f),
    myPreviewLerpFactor(12.0f),
    myDeadZoneSlowDistance(0.0f),
    myDeadZoneStopDistance(0.0f),
    myAlliedMarkerDistance2(0.0f),
    myScratchUnits(4, 4),
    myPendingIndex(-1),
    myPreviewMode(PREVIEW_PLACING),
    myMarkers(16, 2)
{
}

// A fade time of 0 makes ReleaseModel mark the models finished too. It asks myEffects about each
// model, so the effect container must still exist here.
ZAVP_SupportMarkerContainer::~ZAVP_SupportMarkerContainer()
{
  ReleaseModels(myPreview, 0.0f);
  for (Marker& locMarker : myMarkers)
    ReleaseModels(locMarker, 0.0f);
  myMarkers.RemoveAll();
}

bool ZAVP_SupportMarkerContainer::Init()
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locPlacement =
    locData ? locData->GetMember("myPlayState.myPlayer.myTangibleUI.mySupportThingPlacement", 0) : nullptr;
  // Missing placement data is no error: the constructor's defaults stay and the weapon database is
  // not read.
  if (!locPlacement)
    return true;
  myPreviewLerpFactor = locPlacement->GetMemberValueFloat("myPreviewLerpFactor");
  myDeadZoneSlowDistance = locPlacement->GetMemberValueFloat("myPreviewDeadZoneSlowDistance");
  myDeadZoneStopDistance = locPlacement->GetMemberValueFloat("myPreviewDeadZoneStopDistance");
  // Keeps the slow distance at or above the stop distance, the order that the dead zone in
  // PreviewMarker is built on. Equal values leave no slow zone: turning then jumps from none to
  // the full rate.
  if (myDeadZoneSlowDistance < myDeadZoneStopDistance)
    myDeadZoneSlowDistance = myDeadZoneStopDistance;

  const char* locPath = locData->GetMemberValue("mySupportWeaponDatabase");
  std::unique_ptr<Zek> locDatabase(locPath && locPath[0] ? Zek::Create(locPath, false) : nullptr);
  if (!locDatabase)
  {
    KC_ERROR("ZAVP_SupportMarkerContainer::Init(): could not load the support-weapon database '%s'",
             locPath ? locPath : "<null>");
    return false;
  }
  const float locDistance = locDatabase->GetMemberValueFloat("SupportWeaponDatabase.myShowAlliedSupportWeaponDistance");
  // Stored squared because ComputeAirMarkerRect compares it with a squared distance: 50 in the
  // data becomes 2500.
  myAlliedMarkerDistance2 = locDistance * locDistance;
  return true;
}

// Without a local player the slot is 255, which is no player's, so every placed marker then counts
// as someone else's.
uint8_t ZAVP_SupportMarkerContainer::LocalSlot()
{
  return ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetSlot() : (uint8_t)255;
}

// -1 when there is no player or no player info. UpdateAirTargetMarkers then treats units of any
// real team as foreign, and FindFreeApproachDirection takes the side that is not team 1.
int ZAVP_SupportMarkerContainer::LocalTeam()
{
  const SYCO_PlayerInfo* locInfo = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  return locInfo ? locInfo->GetTeam() : -1;
}

// ---- Models ---------------------------------------------------------------------------------

SYP_GenericModel* ZAVP_SupportMarkerContainer::CreateModel(const char* aFileName, const KC_Vector3f& aPosition,
                                                           const KC_Vector3f& aDirection)
{
  if (!myEffects || !aFileName || !aFileName[0])
    return nullptr;
  return myEffects->CreateGenericModel(aFileName, aPosition, aDirection, 1.0f, this, -1);
}

void ZAVP_SupportMarkerContainer::SetColor(MarkerModel& aModel, uint32_t aColor)
{
  aModel.myColor = aColor;
  if (aModel.myModel)
    aModel.myModel->SetColor(aColor);
}

// A model without a visual gets the flag only in the marker's copy.
void ZAVP_SupportMarkerContainer::SetMegaMapFlag(MarkerModel& aModel, bool anOnFlag)
{
  if (anOnFlag)
    aModel.myRenderFlags |= RENDER_FLAG_MEGAMAP;
  else
    aModel.myRenderFlags &= ~(uint32_t)RENDER_FLAG_MEGAMAP;
  if (SY3D_Rep* locVisual = aModel.myModel ? aModel.myModel->GetVisual() : nullptr)
  {
    if (anOnFlag)
      locVisual->myFlags |= SY3D_Rep::FLAG_MEGAMAP;
    else
      locVisual->myFlags &= ~(uint32_t)SY3D_Rep::FLAG_MEGAMAP;
  }
}

// The effect container may have deleted the model already, so IsAlive must come before any call on
// the pointer. Clearing the entry at the end makes a second release do nothing.
void ZAVP_SupportMarkerContainer::ReleaseModel(MarkerModel& aModel, float aTime)
{
  // The visual fades with removal; a model gone at once is also finished,
  // so that the container deletes it at its next update.
  if (aModel.myModel && myEffects && myEffects->IsAlive(aModel.myModel))
  {
    aModel.myModel->FadeOut(aTime > 0.0f ? aTime : 0.0f, true);
    if (aTime <= 0.0f)
      aModel.myModel->MarkFinished();
  }
  aModel = MarkerModel();
}

// Lets go of the models only: the marker's weapon, owner, end time and hover times stay as they
// are.
void ZAVP_SupportMarkerContainer::ReleaseModels(Marker& aMarker, float aTime)
{
  for (MarkerModel& locModel : aMarker.myAirTargetMarkers)
    ReleaseModel(locModel, aTime);
  aMarker.myAirTargetMarkers.RemoveAll();
  ReleaseModel(aMarker.myModel, aTime);
}

// ---- Preview and placed markers ---------------------------------------------------------------

bool ZAVP_SupportMarkerContainer::PreviewMarker(const SYCO_SupportThing* aWeapon, bool anAimingFlag, bool anArmedFlag,
                                                const KC_Vector3f& aTarget, KC_Vector3f& aDirectionOut,
                                                bool aHasFirstPointFlag, const KC_Vector3f& aFirstPoint)
{
  // Each call makes the model if there is none, turns it one step towards the wanted direction and
  // writes the result to aDirectionOut as a level unit vector. Failing calls write +z there, so
  // the caller gets a direction either way.
  if (!aWeapon)
  {
    KC_ERROR("ZAVP_SupportMarkerContainer::PreviewMarker(): no support weapon to preview");
    aDirectionOut = KC_Vector3f(0.0f, 0.0f, 1.0f);
    return false;
  }
  const uint8_t locMode = anAimingFlag ? PREVIEW_AIMING : PREVIEW_PLACING;
  if (locMode != myPreviewMode && myPreview.myModel.myModel)
  {
    // The aiming model replaces the placing one (or back) facing the same way.
    myPreviewDirection = myPreview.myModel.myModel->GetDirection();
    ReleaseModel(myPreview.myModel, locPreviewSwitchFade);
  }
  myPreviewMode = locMode;

  if (myPreviewActiveFlag && myPreview.myWeapon && myPreview.myWeapon->GetId() != aWeapon->GetId())
  {
    ReleaseModels(myPreview, locPreviewSwitchFade);
    myPreviewActiveFlag = false;
  }

  const SYCO_SupportThing::Marker& locData = aWeapon->myMarker;
  if (!myPreview.myModel.myModel)
  {
    // The separate preview model serves only while placing, and only if the weapon names one;
    // aiming uses the ordinary ground marker.
    const char* locFile = anAimingFlag || locData.myGroundPreviewMarker.IsEmpty()
                            ? locData.myGroundMarker.GetString()
                            : locData.myGroundPreviewMarker.GetString();
    SYP_GenericModel* locModel = CreateModel(locFile, aTarget, myPreviewDirection);
    if (!locModel)
    {
      KC_ERROR("ARTTEAM: Could not create TA preview marker - '%s'!", locFile && locFile[0] ? locFile : "<null>");
      aDirectionOut = KC_Vector3f(0.0f, 0.0f, 1.0f);
      return false;
    }
    locModel->SetScale(locData.myGroundMarkerScale);
    myPreview.myModel.myModel = locModel;
    SetColor(myPreview.myModel, locData.myGroundMarkerColor);
    SetMegaMapFlag(myPreview.myModel, true);
    myPreview.myWeapon = aWeapon;
    myPreview.myOwner = LocalSlot();
  }
  SYP_GenericModel* locModel = myPreview.myModel.myModel;
  if (aHasFirstPointFlag)
    locModel->SetPosition(aFirstPoint);

  // The turn starts from the model's present direction, so the model itself carries the heading
  // from call to call. f is the turn factor, scaled by the frame time below and reduced inside the
  // dead zone.
  float locYaw = locHeading(locModel->GetDirection());
  float f = myPreviewLerpFactor;
  KC_Vector3f locWanted;
  if (!anAimingFlag)
  {
    // While placing, the model swings like something dragged by the cursor. At the origin with
    // heading 0 the point ahead is (0, 0, 20); a target at (5, 0, 0) gives the wanted vector (-5,
    // 0, 20), a heading of about -0.24, so moving right turns it slightly left.
    const KC_Vector3f locAhead = locModel->GetPosition() + locAlongHeading(locYaw) * locPlacingLookAhead;
    locWanted = locAhead - aTarget;
  }
  else
  {
    locWanted = aTarget - locModel->GetPosition();
    const float d = locWanted.Length();
    // Close to the model a small cursor move is a large change of heading, so turning slows down
    // and then stops. With stop 2, slow 6 and factor 12, a target 3 away gives 12 * 1 / 4 = 3, one
    // 2 away gives 0, and one 6 away gives the full 12.
    if (d <= myDeadZoneStopDistance)
      f = 0.0f;
    else if (d < myDeadZoneSlowDistance)
      f = f * (d - myDeadZoneStopDistance) / (myDeadZoneSlowDistance - myDeadZoneStopDistance);
  }
  // A vector with no horizontal part has no heading, so the old one is kept.
  if (locWanted.x != 0.0f || locWanted.z != 0.0f)
  {
    if (f > 0.0f)
      KM_AngleUtils::MoveToAngle(locYaw, locHeading(locWanted), KI_Time::ourElapsedTime * f);
  }
  // The move must follow the computation of the direction. If the model already stood on the
  // target, the placing vector would be its own heading times 20 and it would never turn, and the
  // aiming vector would be zero.
  if (anArmedFlag)
    locModel->SetPosition(aTarget);
  aDirectionOut = locAlongHeading(locYaw);
  locModel->SetDirection(aDirectionOut);

  // Marks the preview as renewed, which is what makes the next Update keep its models.
  myPreviewActiveFlag = true;
  UpdateAirTargetMarkers(myPreview, locModel->GetPosition());
  if (!myMarkersVisibleFlag)
    locModel->Show(false);
  else if (!locModel->IsShown())
    locModel->Show(true);
  return true;
}

// True does not always mean that a marker was added: a weapon without a marker model is accepted
// and leaves the list unchanged. Callers that need the new entry must compare the count, as
// PlacePendingMarker does.
bool ZAVP_SupportMarkerContainer::AddNewMarker(const SYCO_SupportThing* aWeapon, int anOwnerSlot,
                                               const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                               float aDelay, float aFixedCountdown)
{
  if (!aWeapon)
  {
    KC_ERROR("ZAVP_SupportMarkerContainer::AddNewMarker(): no support weapon");
    return false;
  }
  // The owner comes with the host's announcement: a slot that is no
  // player's is refused, not trusted.
  if (anOwnerSlot < 0 || anOwnerSlot >= NUM_PLAYER_SLOTS)
  {
    KC_ERROR("ZAVP_SupportMarkerContainer::AddNewMarker(): owner slot %d of support weapon %u is no player slot",
             anOwnerSlot, (unsigned)aWeapon->GetId());
    return false;
  }
  if (aWeapon->myMarkerModel.IsEmpty())
    return true;

  KC_Vector3f locDirection = aDirection;
  const float locLength = locDirection.Length();
  locDirection = locLength > 0.0f ? locDirection * (1.0f / locLength) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  // The model stands at the far end of the target area and looks back. With the position at the
  // origin, direction (0, 0, 2) and an area length of 60, it is placed at (0, 0, 60) facing (0, 0,
  // -1).
  SYP_GenericModel* locModel = CreateModel(aWeapon->myMarkerModel.GetString(),
                                           aPosition + locDirection * aWeapon->myTargetAreaLength, -locDirection);
  if (!locModel)
  {
    KC_ERROR("Could not initialize create generic model!");
    return false;
  }
  const SYCO_SupportThing::Marker& locData = aWeapon->myMarker;
  locModel->SetScale(locData.myGroundMarkerScale);
  // Markers of other players start hidden; ComputeAirMarkerRect shows them when their hover
  // begins.
  if (anOwnerSlot != LocalSlot() || !myMarkersVisibleFlag)
    locModel->Show(false);

  Marker locMarker;
  locMarker.myModel.myModel = locModel;
  SetColor(locMarker.myModel, locData.myGroundMarkerColor);
  SetMegaMapFlag(locMarker.myModel, true);
  // The marker lives for aDelay seconds whatever aFixedCountdown says: a fixed countdown of 0 or
  // more only freezes the number that is shown.
  locMarker.myEndTime = KI_Time::ourCurrentTime + aDelay;
  locMarker.myOwner = (uint8_t)anOwnerSlot;
  locMarker.myWeapon = aWeapon;
  locMarker.myFixedCountdown = aFixedCountdown;
  myMarkers.Add(locMarker);
  return true;
}

// At most one marker is pending, so the old one goes first. The weapon's marker time serves both
// as lifetime and as fixed countdown: the number stands still, yet the marker expires in Update if
// nobody removes it. A new entry is the last in the list, hence the index.
void ZAVP_SupportMarkerContainer::PlacePendingMarker(const SYCO_SupportThing* aWeapon, int anOwnerSlot,
                                                     const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  RemovePendingMarker();
  if (!aWeapon)
    return;
  const int locBefore = myMarkers.Count();
  if (AddNewMarker(aWeapon, anOwnerSlot, aPosition, aDirection, aWeapon->myMarkerTimeToLive,
                   aWeapon->myMarkerTimeToLive) &&
      myMarkers.Count() > locBefore)
    myPendingIndex = myMarkers.Count() - 1;
}

// The last entry fills the gap, so the order of the markers is not kept. The index is reset even
// when there was nothing to remove.
void ZAVP_SupportMarkerContainer::RemovePendingMarker()
{
  if (myPendingIndex >= 0 && myPendingIndex < myMarkers.Count())
  {
    ReleaseModels(myMarkers[myPendingIndex], 0.0f);
    myMarkers.RemoveCyclicAtIndex(myPendingIndex);
  }
  myPendingIndex = -1;
}

void ZAVP_SupportMarkerContainer::Update()
{
  // Has to run before the flag is cleared at the end: here it still tells whether PreviewMarker
  // was called since the last Update.
  if (!myPreviewActiveFlag && myPreview.myModel.myModel)
    ReleaseModels(myPreview, locExpiryFade);

  for (int i = 0; i < myMarkers.Count(); ++i)
  {
    Marker& locMarker = myMarkers[i];
    if (locMarker.myModel.myModel)
      UpdateAirTargetMarkers(locMarker, locMarker.myModel.myModel->GetPosition());
    if (KI_Time::ourCurrentTime > locMarker.myEndTime)
    {
      ReleaseModels(locMarker, locExpiryFade);
      // The last entry moves into the gap: the pending index follows it.
      const int locLast = myMarkers.Count() - 1;
      // With five markers, pending index 4 and entry 1 expiring, entry 4 moves to 1 and the
      // pending index becomes 1. The test for i comes first, because an expiring pending marker
      // may itself be the last entry.
      if (myPendingIndex == i)
        myPendingIndex = -1;
      else if (myPendingIndex == locLast)
        myPendingIndex = i;
      myMarkers.RemoveCyclicAtIndex(i);
    }
  }
  myPreviewActiveFlag = false;
}

// Draw tests the same flag, so the icons and texts go as well. Hover times change only while
// drawing and therefore stand still until ShowMarkers, which reads them.
void ZAVP_SupportMarkerContainer::HideMarkers()
{
  myMarkersVisibleFlag = false;
  for (Marker& locMarker : myMarkers)
    if (locMarker.myModel.myModel)
      locMarker.myModel.myModel->Show(false);
  if (myPreviewActiveFlag && myPreview.myModel.myModel)
    myPreview.myModel.myModel->Show(false);
}

void ZAVP_SupportMarkerContainer::ShowMarkers()
{
  myMarkersVisibleFlag = true;
  // Markers of other players stay as their hover leaves them.
  const uint8_t locLocal = LocalSlot();
  for (Marker& locMarker : myMarkers)
    if (locMarker.myModel.myModel && (locMarker.myOwner == locLocal || locMarker.myHoverStartTime >= 0.0f))
      locMarker.myModel.myModel->Show(true);
  if (myPreviewActiveFlag && myPreview.myModel.myModel)
    myPreview.myModel.myModel->Show(true);
}

// Models are not tied to units: the n-th unit that qualifies takes the n-th model, which is moved
// and recoloured on each call. Models are added when there are too few, and those left over fade
// out at the end. With no unit query set, the list of units is empty and all warnings fade.
void ZAVP_SupportMarkerContainer::UpdateAirTargetMarkers(Marker& aMarker, const KC_Vector3f& aPosition)
{
  if (!aMarker.myWeapon)
    return;
  const SYCO_SupportThing::AirTargetMarker& locData = aMarker.myWeapon->myMarker.myAirTargetMarker;
  if (locData.myMarker.IsEmpty())
    return;
  myScratchUnits.RemoveAll();
  if (SYP_UnitServices::ourGetUnitsInRadius)
    SYP_UnitServices::ourGetUnitsInRadius(aPosition.x, aPosition.z, locData.myWarningRadius, myScratchUnits);

  const int locTeam = LocalTeam();
  const float locDeviation = (float)aMarker.myWeapon->myDeviationRadius;
  int n = 0;
  for (SYP_Unit* locUnit : myScratchUnits)
  {
    const SYCO_UnitType* locType = locUnit ? locUnit->GetUnitType() : nullptr;
    if (!locType)
      continue;
    const int locCombined = locType->GetCombinedType();
    // A warning on an unseen aircraft would give its position away, so being of another team is
    // not enough.
    if ((locCombined != locCombinedAttackHeli && locCombined != locCombinedHeli) || locUnit->GetTeam() == locTeam ||
        !locUnit->IsVisible())
      continue;
    // n never exceeds the count, so adding one entry is enough to make index n valid.
    if (n >= aMarker.myAirTargetMarkers.Count())
    {
      SYP_GenericModel* locModel = CreateModel(locData.myMarker.GetString(), aPosition, KC_Vector3f(0.0f, 0.0f, 1.0f));
      if (!locModel)
      {
        KC_ERROR("ARTTEAM: Could not create TA preview marker - '%s'!", locData.myMarker.GetString());
        break;
      }
      locModel->SetScale(locData.myMarkerScale);
      MarkerModel locEntry;
      locEntry.myModel = locModel;
      SetMegaMapFlag(locEntry, false);
      aMarker.myAirTargetMarkers.Add(locEntry);
    }
    MarkerModel& locEntry = aMarker.myAirTargetMarkers[n];
    const KC_Vector3f locUnitPosition = locUnit->GetPositionCopy();
    locEntry.myModel->SetPosition(locUnitPosition);
    // Measured on the ground plane, so an aircraft's height does not matter. With a deviation
    // radius of 40, one 30 away gets the lethal colour and one exactly 40 away the warning colour.
    SetColor(locEntry,
             locDistanceXZ(locUnitPosition, aPosition) < locDeviation ? locData.myLethalColor : locData.myWarningColor);
    ++n;
  }
  // Runs backwards so that a removal does not shift entries still to be visited: with 5 models and
  // n = 3, entry 4 goes first, then 3.
  for (int i = aMarker.myAirTargetMarkers.Count() - 1; i >= n; --i)
  {
    ReleaseModel(aMarker.myAirTargetMarkers[i], locAirTargetFade);
    aMarker.myAirTargetMarkers.RemoveAtIndex(i);
  }
}

// Looks for a line through aPosition, reaching aLength to both sides, that no nearby building
// blocks, starting with the team's default heading e. False means that all headings tried were
// blocked; aDirectionOut then holds the default, so it is set in every case.
bool ZAVP_SupportMarkerContainer::FindFreeApproachDirection(const KC_Vector3f& aPosition, float aLength,
                                                            KC_Vector3f& aDirectionOut) const
{
  const int locDeployment = ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetTeam1DeploymentDirection() : 0;
  const bool locTeam1 = LocalTeam() == 1;
  const float pi = KM_AngleUtils::PIf;
  float e;
  // Team 1 and the other side get opposite headings: for direction 0, team 1 gets pi (towards -z)
  // and the other 0 (towards +z). Without a mission the direction counts as 0.
  switch (locDeployment)
  {
    case 0: e = locTeam1 ? pi : 0.0f; break;
    case 2: e = locTeam1 ? 0.0f : pi; break;
    case 1: e = locTeam1 ? -pi / 2.0f : pi / 2.0f; break;
    default: e = locTeam1 ? pi / 2.0f : -pi / 2.0f; break;
  }

  KC_GrowingArray<SYP_Building*> locBuildings(8, 8);
  if (SYP_BuildingContainer::ourBuildingContainer)
    SYP_BuildingContainer::ourBuildingContainer->GetBuildingsInRadius(aPosition.x, aPosition.z, aLength, locBuildings);
  if (locBuildings.Count() == 0)
  {
    aDirectionOut = locAlongHeading(e);
    return true;
  }
  // Half a turn is enough because each pass tests both ends of the line, so a heading and its
  // opposite are blocked alike. Steps of 0.2 radians give 16 headings, from e to e + 3.0.
  for (float locTheta = e; locTheta < e + pi; locTheta += locApproachStep)
  {
    const KC_Vector3f locReach = locAlongHeading(locTheta) * aLength;
    bool locBlocked = false;
    for (const SYP_Building* locBuilding : locBuildings)
    {
      const ZAVO_CollisionObject_Instance& locShape = locBuilding->GetCollisionObject();
      if (locShape.TestLine(aPosition, aPosition + locReach) || locShape.TestLine(aPosition, aPosition - locReach))
      {
        locBlocked = true;
        break;
      }
    }
    if (!locBlocked)
    {
      aDirectionOut = locAlongHeading(locTheta);
      return true;
    }
  }
  aDirectionOut = locAlongHeading(e);
  return false;
}

// ---- Hover, countdown and owner text ------------------------------------------------------------

float ZAVP_SupportMarkerContainer::GetHighlightFactor(Marker& aMarker) const
{
  // Runs from 0 to 1 after the hover begins and back to 0 after it ends. The factor 4 is 1 /
  // locHoverFade, so the two must change together: 0.1 s into a hover gives 0.4, and 0.1 s after
  // its end gives 0.6.
  const float locNow = KI_Time::ourCurrentTime;
  if (aMarker.myHoverStartTime >= 0.0f)
  {
    if (locNow >= aMarker.myHoverStartTime + locHoverFade)
      return 1.0f;
    const float f = (locNow - aMarker.myHoverStartTime) * 4.0f;
    return f < 1.0f ? f : 1.0f;
  }
  if (aMarker.myHoverEndTime >= 0.0f)
  {
    if (locNow >= aMarker.myHoverEndTime + locHoverFade)
    {
      // The finished fade-out is cleared here, which is why the marker is not const although the
      // method is.
      aMarker.myHoverEndTime = -1.0f;
      return 0.0f;
    }
    const float f = 1.0f - (locNow - aMarker.myHoverEndTime) * 4.0f;
    return f > 0.0f ? f : 0.0f;
  }
  return 0.0f;
}

// Blends each 8-bit channel on its own, from anA at 0 to aB at 1; aT must lie in that range. The
// signed int matters because a - b may be negative, and the cut-off fraction leaves the result
// nearer to anA: 0 to 255 at 0.5 gives 127.
uint32_t ZAVP_SupportMarkerContainer::LerpColor(uint32_t anA, uint32_t aB, float aT)
{
  uint32_t locResult = 0;
  for (int locShift = 0; locShift < 32; locShift += 8)
  {
    const int a = int((anA >> locShift) & 0xFFu);
    const int b = int((aB >> locShift) & 0xFFu);
    const int c = a - int(float(a - b) * aT);
    locResult |= (uint32_t(c) & 0xFFu) << locShift;
  }
  return locResult;
}

int ZAVP_SupportMarkerContainer::GetCountdownSeconds(const Marker& aMarker)
{
  const float locSeconds =
    aMarker.myFixedCountdown >= 0.0f ? aMarker.myFixedCountdown : aMarker.myEndTime - KI_Time::ourCurrentTime;
  // Fractions are cut off and only the seconds within the minute remain: 9.8 gives 9, and 75.5
  // gives 15.
  return int(locSeconds) % 60;
}

// An owner slot out of range, or one without player info, leaves the name out and the text begins
// with the dash.
void ZAVP_SupportMarkerContainer::GetOwnerText(const Marker& aMarker, KC_Str<KC_LocChar>& aTextOut)
{
  aTextOut = KC_Str<KC_LocChar>();
  const SYCO_PlayerInfo* locOwner =
    ZAVP_Root::ourMission && aMarker.myOwner < NUM_PLAYER_SLOTS ? ZAVP_Root::ourMission->GetPlayerInfo(aMarker.myOwner)
                                                                 : nullptr;
  KC_Str<KC_LocChar> locFull;
  if (locOwner)
    locFull += locOwner->myName.GetString();
  locFull += " - ";
  if (aMarker.myWeapon)
    locFull += aMarker.myWeapon->myGuiName.GetString();
  // The typewriter: a hundred characters a second from the hover's start
  // (rounded to the millisecond, so that 0.3 s show 30 whatever the float).
  const double locElapsed = double(KI_Time::ourCurrentTime) - double(aMarker.myHoverStartTime);
  // Not only hovered markers come here: on the strategic map the hover start may be -1, which
  // makes the elapsed time at least one second, so 100 characters or more are due from the first
  // frame.
  const double locShown = std::floor(locElapsed * locTypewriterRate + 0.1);
  const int locLength = locFull.GetLength();
  // The limits are applied while the value is still a double, since a very large one would not fit
  // the int.
  const int locCount = locShown <= 0.0 ? 0 : (locShown >= double(locLength) ? locLength : int(locShown));
  aTextOut.Append(locFull.GetString(), locCount);
}

// ---- Drawing -----------------------------------------------------------------------------------

bool ZAVP_SupportMarkerContainer::ComputeAirMarkerRect(Marker& aMarker, float (&aRectOut)[4])
{
  // Besides the rectangle this updates the marker's hover state, so it has to run before anything
  // that reads the highlight factor. When it returns false the hover state is left as it was.
  const SYP_GenericModel* locModel = aMarker.myModel.myModel;
  if (!locModel || !aMarker.myWeapon || !ourView.myProject)
    return false;
  const SYCO_SupportThing::Marker& locData = aMarker.myWeapon->myMarker;
  // The icon hangs over the middle of the target area. A placed model stands at the far end
  // looking back, so half the area length along its direction leads there: from (0, 0, 60) facing
  // -z with length 60 to (0, 0, 30).
  const KC_Vector3f locPoint = locModel->GetPosition() + KC_Vector3f(0.0f, locData.myAirMarkerHeightOffset, 0.0f) +
                               locAlongHeading(locHeading(locModel->GetDirection())) *
                                 (aMarker.myWeapon->myTargetAreaLength * 0.5f);
  float x = 0.0f, y = 0.0f, locDepth = 0.0f;
  if (!ourView.myProject(locPoint, &x, &y, &locDepth))
    return false;
  const bool locMegaMapOpen = ourView.myIsMegaMapOpen && ourView.myIsMegaMapOpen();
  // The visibility distance counts only in the normal view; with the strategic map open far
  // markers keep their icons.
  if (!locMegaMapOpen && locDepth > locData.myVisibleDistance)
    return false;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const int locBitmapId = locBitmap(locDrawer, locData.myAirMarker.GetString());
  float locSize[2] = {0.0f, 0.0f};
  // locBitmap returns -1 for a null drawer, so the first test also keeps GetBitmapSize from being
  // called on null.
  if (locBitmapId < 0 || !locDrawer->GetBitmapSize(locBitmapId, locSize))
    return false;
  // The scaled size is applied to each side of the point, so the icon is twice as wide and high:
  // 0.04 at a scale of 0.5 spans x - 0.02 to x + 0.02.
  aRectOut[0] = x - locSize[0] * locData.myAirMarkerSize;
  aRectOut[1] = y - locSize[1] * locData.myAirMarkerSize;
  aRectOut[2] = x + locSize[0] * locData.myAirMarkerSize;
  aRectOut[3] = y + locSize[1] * locData.myAirMarkerSize;

  // Without a look-at hook the distance becomes 0, so the marker counts as looked at.
  const KC_Vector3f locLookAt = ourView.myLookAtPoint ? ourView.myLookAtPoint() : locModel->GetPosition();
  const float locFar = locDistanceXZ(locModel->GetPosition(), locLookAt);
  float cx = -1.0f, cy = -1.0f;
  if (ourView.myCursor)
    ourView.myCursor(&cx, &cy);
  const bool locUnderCursor = cx >= aRectOut[0] && cx <= aRectOut[2] && cy >= aRectOut[1] && cy <= aRectOut[3];
  const bool locOther = aMarker.myOwner != LocalSlot();
  const float locNow = KI_Time::ourCurrentTime;
  // A marker is hovered when the view looks at a point near it or the cursor is on its icon. With
  // a stored 2500, a look-at point 40 away is enough, while at 60 the cursor is needed. Only a
  // change of state writes new times or shows and fades the model; the local player's own model is
  // not touched.
  if (locFar * locFar > myAlliedMarkerDistance2 && !locUnderCursor)
  {
    if (aMarker.myHoverStartTime >= 0.0f)
    {
      aMarker.myHoverEndTime = locNow;
      if (locOther && aMarker.myModel.myModel)
        aMarker.myModel.myModel->FadeOut(locHoverFade, false);
    }
    aMarker.myHoverStartTime = -1.0f;
  }
  else if (aMarker.myHoverStartTime < 0.0f)
  {
    // Set once, when the hover begins, and not again while it lasts: the highlight and the
    // typewriter both count from this moment.
    aMarker.myHoverStartTime = locNow;
    aMarker.myHoverEndTime = -1.0f;
    if (locOther && aMarker.myModel.myModel)
      aMarker.myModel.myModel->Show(true);
  }
  return true;
}

// This method and the two below use myWeapon without a test; Draw checks it before calling them.
void ZAVP_SupportMarkerContainer::DrawAirMarkerIcon(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4])
{
  const SYCO_SupportThing::Marker& locData = aMarker.myWeapon->myMarker;
  const int locBitmapId = locBitmap(aDrawer, locData.myAirMarker.GetString());
  if (locBitmapId < 0)
    return;
  aDrawer->DrawBitmap((uint32_t)locBitmapId, aRect,
                      LerpColor(locData.myAirMarkerDiscreteColor, locData.myAirMarkerHighlightColor,
                                GetHighlightFactor(aMarker)),
                      false, 0.0f);
}

void ZAVP_SupportMarkerContainer::DrawCountdown(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4])
{
  if (!ourView.myMeasureTextBox)
    return;
  KC_String locNumber;
  locNumber.Format("%d", GetCountdownSeconds(aMarker));
  KC_Str<KC_LocChar> locText;
  locText += locNumber.GetString();
  float locBox[4];
  if (!ourView.myMeasureTextBox(locText.GetString(), aRect, locCountdownAlignment, 0.0f, locBox))
    return;
  const SYCO_SupportThing::Marker& locData = aMarker.myWeapon->myMarker;
  const float a = locData.myVisualCounterDiscreteAlpha;
  // The highlight closes the gap between the resting alpha and 1: a resting alpha of 0.4 at half
  // highlight gives 0.4 + 0.5 * 0.6 = 0.7.
  const float locAlpha = a + GetHighlightFactor(aMarker) * (1.0f - a);
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  aDrawer->DrawText(ourView.myHudFont, locBox, locText.GetString(), locClip, locData.myVisualCounterColor, locAlpha,
                    false, false);
}

void ZAVP_SupportMarkerContainer::DrawOwnerText(KG_GuiDrawer* aDrawer, Marker& aMarker, const float (&aRect)[4])
{
  // The text needs a hover or the strategic map with its info filter on. An unset filter hook
  // counts as off.
  const bool locMegaMapInfo = ourView.myIsMegaMapOpen && ourView.myIsMegaMapOpen() && ourView.myIsMegaMapFilterOn &&
                              ourView.myIsMegaMapFilterOn("FILTER_SHOW_TA_INFO");
  if ((aMarker.myHoverStartTime < 0.0f && !locMegaMapInfo) || !ourView.myMeasureTextBox)
    return;
  KC_Str<KC_LocChar> locText;
  GetOwnerText(aMarker, locText);
  float locBox[4];
  if (!ourView.myMeasureTextBox(locText.GetString(), aRect, locOwnerTextAlignment, locOwnerTextSpacing, locBox))
    return;
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  aDrawer->DrawText(ourView.myHudFont, locBox, locText.GetString(), locClip,
                    aMarker.myWeapon->myMarker.myVisualCounterColor, 1.0f, false, false);
}

void ZAVP_SupportMarkerContainer::Draw(KG_GuiDrawer* aDrawer)
{
  if (!myMarkersVisibleFlag || !aDrawer)
    return;
  float locRect[4];
  // The preview is drawn before the strategic map's filter is looked at, so that filter does not
  // hide it. It gets no owner text.
  if (myPreview.myModel.myModel && myPreview.myWeapon && ComputeAirMarkerRect(myPreview, locRect))
  {
    const float locNow = KI_Time::ourCurrentTime;
    // A start one full fade in the past gives full highlight at once. It is written after
    // ComputeAirMarkerRect, which sets hover times of its own.
    myPreview.myHoverStartTime = locNow - locHoverFade;
    myPreview.myHoverEndTime = -1.0f;
    myPreview.myOwner = LocalSlot();
    // Renewed on each drawing, so the preview's number stands still. The extra 0.1 guards against
    // the cut-off in GetCountdownSeconds: a marker time of 5 leaves about 5.1 and shows 5, where a
    // rounding error just below 5 would show 4.
    myPreview.myEndTime = locNow + locPreviewCountdownExtra + myPreview.myWeapon->myMarkerTimeToLive;
    DrawAirMarkerIcon(aDrawer, myPreview, locRect);
    DrawCountdown(aDrawer, myPreview, locRect);
  }
  // With the strategic map open and the filter off or unset, placed markers are skipped entirely,
  // so their hover states do not change either.
  if (ourView.myIsMegaMapOpen && ourView.myIsMegaMapOpen() &&
      !(ourView.myIsMegaMapFilterOn && ourView.myIsMegaMapFilterOn("FILTER_SHOW_TAS")))
    return;
  for (Marker& locMarker : myMarkers)
  {
    if (!locMarker.myWeapon || !ComputeAirMarkerRect(locMarker, locRect))
      continue;
    DrawAirMarkerIcon(aDrawer, locMarker, locRect);
    DrawCountdown(aDrawer, locMarker, locRect);
    DrawOwnerText(aDrawer, locMarker, locRect);
  }
}
