// The game mode, the deployment orientation and zones, the capture orders,
// the tug-of-war line and the Assault deploy points of the open map, read
// from and written to its mission settings, map data and metadata.
#include "gameplaytool.h"

#include "gameplaytool_internal.h"
#include "instance.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "missionstats.h"
#include "velmtype.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

using namespace GameplayToolUtil;

namespace
{
  // Rows are indexed by game mode number: GameModeFromName returns the index of the matching row,
  // and the other lookups go straight to the row of a mode. The rows must therefore stay in the
  // order of the mode constants.
  struct locGameModeRow
  {
    // The exact text kept in the mission settings. SetGameMode writes it and GameModeFromName
    // compares it case-sensitively, so after a change here, maps saved with the old text would be
    // read as Domination.
    const char* myName;
    const char* myFeedbackWord;
    // Null for a mode without a stored order; ReadCaptureOrder then answers 0 instead of looking
    // for a member.
    const char* myCaptureOrderMember;
  };
  const locGameModeRow locGameModes[GameplayTool::NUM_GAME_MODES] = {
    {"Domination", "Domination", nullptr},
    {"Assault", "Assault", "myAssaultCaptureOrder"},
    {"TugOfWar", "TOW", "myToWCaptureOrder"},
  };
  const float locTwoPi = 2.0f * (float)M_PI;

  // Adds or subtracts whole turns until the angle lies in 0 to 2π, both ends included: -π/2
  // becomes 3π/2 and 5π/2 becomes π/2, while exactly 2π stays as it is.
  float locWrapAngle(float anAngle)
  {
    while (anAngle < 0.0f)
      anAngle += locTwoPi;
    while (anAngle > locTwoPi)
      anAngle -= locTwoPi;
    return anAngle;
  }

  ::MissionStats* locStats(ZavedWorld* aWorld) { return aWorld ? aWorld->GetMissionStats() : nullptr; }
}

// ---- Readers -------------------------------------------------------------------------------

int GameplayTool::GameModeFromName(const char* aName)
{
  for (int i = 0; i < NUM_GAME_MODES; ++i)
    if (aName && strcmp(aName, locGameModes[i].myName) == 0)
      return i;
  KC_ERROR("The map's game mode '%s' is unknown; the map is read as Domination", aName ? aName : "");
  return GAME_MODE_DOMINATION;
}

// Null for an index outside the table, which SetGameMode uses as its test for a valid mode.
const char* GameplayTool::GameModeName(int aGameMode)
{
  return aGameMode >= 0 && aGameMode < NUM_GAME_MODES ? locGameModes[aGameMode].myName : nullptr;
}

const char* GameplayTool::GameModeFeedbackWord(int aGameMode)
{
  return aGameMode >= 0 && aGameMode < NUM_GAME_MODES ? locGameModes[aGameMode].myFeedbackWord : "";
}

// Only the exact text "Horizontal" gives horizontal. Null, an empty text or any other spelling
// falls back to vertical without a log entry.
int GameplayTool::OrientationFromName(const char* aName)
{
  return aName && strcmp(aName, "Horizontal") == 0 ? ORIENTATION_HORIZONTAL : ORIENTATION_VERTICAL;
}

// Takes the mode as an argument because each mode keeps its order in a member of its own, so one
// command point can hold an Assault order and a tug-of-war order side by side.
int GameplayTool::ReadCaptureOrder(VelmType* aCommandPointData, int aGameMode)
{
  const char* locMember =
    aGameMode >= 0 && aGameMode < NUM_GAME_MODES ? locGameModes[aGameMode].myCaptureOrderMember : nullptr;
  return locMember ? InstanceSupport::Int(aCommandPointData, locMember) : 0;
}

// ---- Game mode and orientation -----------------------------------------------------------------

int GameplayTool::GetGameMode()
{
  ::MissionStats* locMission = locStats(myWorld);
  return locMission ? GameModeFromName(locMission->GetGameMode()) : GAME_MODE_DOMINATION;
}

void GameplayTool::SetGameMode(int aGameMode)
{
  if (aGameMode == GetGameMode())
    return;
  ::MissionStats* locMission = locStats(myWorld);
  if (!GameModeName(aGameMode) || !locMission)
  {
    KC_ERROR("Cannot set game mode %d: %s", aGameMode, locMission ? "no such mode" : "no map is open");
    MarkModified();
    return;
  }
  if (aGameMode == GAME_MODE_TUG_OF_WAR)
  {
    // Sizes are percentages of the playable area, so tug of war starts each team with a strip of a
    // tenth of its extent. This overwrites the sizes the map had before, and going back to another
    // mode does not restore them.
    locMission->SetDeploymentZoneStartingSize(1, 10.0f);
    locMission->SetDeploymentZoneStartingSize(2, 10.0f);
    ResetFrontlineNames();
  }
  locMission->SetGameMode(GameModeName(aGameMode));
  Post(GameplayTool::EVENT_GAME_MODE_CHANGED);
  MarkModified();
}

int GameplayTool::GetDeploymentOrientation()
{
  ::MissionStats* locMission = locStats(myWorld);
  return locMission ? OrientationFromName(locMission->GetDeploymentZoneOrientation()) : ORIENTATION_VERTICAL;
}

void GameplayTool::SetDeploymentOrientation(int anOrientation)
{
  // Any index but horizontal is vertical, as the stored texts are read.
  const bool locVertical = anOrientation != ORIENTATION_HORIZONTAL;
  const int locIndex = locVertical ? ORIENTATION_VERTICAL : ORIENTATION_HORIZONTAL;
  // Must run before the new orientation is stored, because the test compares the wanted index with
  // the stored one. A change to horizontal turns the layout the positive way and a change to
  // vertical turns it back. In the other modes the points stay where they are.
  if (GetGameMode() == GAME_MODE_TUG_OF_WAR && locIndex != GetDeploymentOrientation())
    RotateGameplayLayout(!locVertical);
  if (::MissionStats* locMission = locStats(myWorld))
  {
    locMission->SetTeam1DeploymentDirection(locVertical ? "West" : "North");
    locMission->SetDeploymentZoneOrientation(locVertical ? "Vertical" : "Horizontal");
  }
  Post(GameplayTool::EVENT_DEPLOYMENT_ORIENTATION_CHANGED);
  // Comes after the orientation is stored, since UpdateFrontline picks its sorting axis by the
  // orientation. Outside tug of war it returns at once.
  UpdateFrontline();
  MarkModified();
}

// ---- Capture orders ----------------------------------------------------------------------------

int GameplayTool::GetCaptureOrder(Instance* aCommandPoint)
{
  return aCommandPoint ? ReadCaptureOrder(aCommandPoint->GetVelmInstance(), GetGameMode()) : 0;
}

// Writes the member that belongs to the current mode. An unchanged order returns early, so
// renumbering a list that is already in order posts no events.
void GameplayTool::SetCaptureOrder(Instance* aCommandPoint, int anOrder)
{
  if (!aCommandPoint || GetCaptureOrder(aCommandPoint) == anOrder)
    return;
  const int locMode = GetGameMode();
  if (locMode == GAME_MODE_TUG_OF_WAR)
  {
    InstanceSupport::SetInt(aCommandPoint->GetVelmInstance(), "myToWCaptureOrder", anOrder);
    return;
  }
  if (locMode == GAME_MODE_ASSAULT)
    InstanceSupport::SetInt(aCommandPoint->GetVelmInstance(), "myAssaultCaptureOrder", anOrder);
  Post(GameplayTool::EVENT_CAPTURE_ORDER_CHANGED);
  MarkModified();
}

// Closes gaps and resolves duplicates while keeping the relative order: points with orders 3, 1, 3
// are sorted to 1, 3, 3 and then numbered 1, 2, 3, the two equal ones staying in list order.
void GameplayTool::SortCaptureOrders()
{
  InstanceList* locList = GetCommonCommandPoints();
  if (!locList)
    return;
  // A reference, not a copy: the sort rearranges the very list that GetCommonCommandPoints
  // returned.
  InstanceList& l = *locList;
  if (l.Count() >= 2)
  {
    // Insertion sort: stable, ascending by capture order.
    for (int i = 1; i < l.Count(); ++i)
    {
      Instance* locPoint = l[i];
      const int locOrder = GetCaptureOrder(locPoint);
      int j = i;
      for (; j > 0 && GetCaptureOrder(l[j - 1]) > locOrder; --j)
        l[j] = l[j - 1];
      l[j] = locPoint;
    }
  }
  // Numbering waits until the sort is finished, because the sort reads the same orders that this
  // loop overwrites.
  for (int i = 0; i < l.Count(); ++i)
    SetCaptureOrder(l[i], i + 1);
}

// Numbers the common command points by position alone, ignoring their earlier orders: ascending x
// when vertical, descending z when horizontal. The sorting goes into a separate list, so the
// source list keeps its order. The two directions agree with the quarter turn of
// RotateGameplayLayout, which carries the lowest x to the highest z, so a turned layout keeps its
// numbering.
void GameplayTool::AssignTugOfWarCaptureOrders()
{
  InstanceList* locList = GetCommonCommandPoints();
  if (!locList)
    return;
  const bool locVertical = IsDeploymentVertical();
  InstanceList locSorted(locList->Count() + 1, 4);
  for (Instance* locPoint : *locList)
  {
    const KC_Vector3f locAt = locPoint->GetPosition();
    int locIndex = 0;
    for (; locIndex < locSorted.Count(); ++locIndex)
    {
      // The comparison is strict, so a point level with one already placed goes behind it and ties
      // keep list order.
      const KC_Vector3f& locOther = locSorted[locIndex]->GetPosition();
      if (locVertical ? locOther.x > locAt.x : locOther.z < locAt.z)
        break;
    }
    locSorted.InsertItemAtIndex(locIndex, locPoint);
  }
  const int n = locSorted.Count();
  // Centres the numbers on 0 with integer division: five points get -2 to 2, while four points get
  // -1, 0, 1, 2, the extra one falling on the positive side.
  for (int i = 0; i < n; ++i)
    SetCaptureOrder(locSorted[i], i - (n - 1) / 2);
}

// ---- Tug-of-war line, deployment zones, Assault deploy points ------------------------------------

float GameplayTool::GetToWLineAngle()
{
  // Wrapped on reading because SetToWLineAngle stores whatever it is given, and
  // RotateGameplayLayout can hand it a value below 0 or above 2π.
  return locWrapAngle(InstanceSupport::Float(MapData(myWorld), "myToWLineAngleRad"));
}

void GameplayTool::SetToWLineAngle(float anAngle)
{
  InstanceSupport::SetFloat(MapData(myWorld), "myToWLineAngleRad", anAngle);
  Post(GameplayTool::EVENT_TOW_LINE_ANGLE_CHANGED);
}

namespace
{
  // A team's starting strip of the playable area; aTeam 1 or 2.
  GameplayRect locDeploymentZone(GameplayRect anArea, float aSize, bool aVerticalFlag, int aTeam)
  {
    // Percent to fraction. With x from 0 to 1000 and a size of 10, the vertical strip of team 1
    // runs from 900 to 1000 and that of team 2 from 0 to 100.
    const float f = aSize * 0.01f;
    const float locWidth = anArea.myMaxX - anArea.myMinX;
    const float locDepth = anArea.myMaxZ - anArea.myMinZ;
    // Team 1 holds the high x side when vertical and the low z side when horizontal, which is
    // where a positive quarter turn takes it. Only one edge of the area moves; the other three
    // stay on the playable area's border.
    if (aVerticalFlag && aTeam == 1)
      anArea.myMinX = anArea.myMaxX - f * locWidth;
    else if (aVerticalFlag)
      anArea.myMaxX = anArea.myMinX + f * locWidth;
    else if (aTeam == 1)
      anArea.myMaxZ = anArea.myMinZ + f * locDepth;
    else
      anArea.myMinZ = anArea.myMaxZ - f * locDepth;
    return anArea;
  }
}

GameplayRect GameplayTool::GetTeam1DeploymentZone()
{
  ::MissionStats* locMission = locStats(myWorld);
  // Without an open map the size is 0, which collapses the strip to a line on the team's edge.
  const float locSize = locMission ? locMission->GetDeploymentZoneStartingSize(1) : 0.0f;
  return locDeploymentZone(GetPlayableArea(), locSize, IsDeploymentVertical(), 1);
}

GameplayRect GameplayTool::GetTeam2DeploymentZone()
{
  ::MissionStats* locMission = locStats(myWorld);
  const float locSize = locMission ? locMission->GetDeploymentZoneStartingSize(2) : 0.0f;
  return locDeploymentZone(GetPlayableArea(), locSize, IsDeploymentVertical(), 2);
}

namespace
{
  KC_Vector2f locDeployPoint(ZavedWorld* aWorld, const char* aMember)
  {
    VelmType* locPoint = InstanceSupport::Member(Metadata(aWorld), aMember);
    return KC_Vector2f(InstanceSupport::Float(locPoint, "x"), InstanceSupport::Float(locPoint, "z"));
  }

  void locSetDeployPoint(ZavedWorld* aWorld, const char* aMember, float anX, float aZ)
  {
    VelmType* locPoint = InstanceSupport::Member(Metadata(aWorld), aMember);
    if (!locPoint)
      KC_ERROR("The map's metadata has no '%s' to write", aMember);
    else
    {
      InstanceSupport::SetFloat(locPoint, "x", anX);
      InstanceSupport::SetFloat(locPoint, "z", aZ);
    }
    Post(GameplayTool::EVENT_ASSAULT_DEPLOY_POINT_CHANGED);
    MarkModified();
  }
}

KC_Vector2f GameplayTool::GetTeam1AssaultDeployPoint() { return locDeployPoint(myWorld, "myTeam1AssaultDeployPoint"); }

void GameplayTool::SetTeam1AssaultDeployPoint(float anX, float aZ)
{
  locSetDeployPoint(myWorld, "myTeam1AssaultDeployPoint", anX, aZ);
}

KC_Vector2f GameplayTool::GetTeam2AssaultDeployPoint() { return locDeployPoint(myWorld, "myTeam2AssaultDeployPoint"); }

void GameplayTool::SetTeam2AssaultDeployPoint(float anX, float aZ)
{
  locSetDeployPoint(myWorld, "myTeam2AssaultDeployPoint", anX, aZ);
}
