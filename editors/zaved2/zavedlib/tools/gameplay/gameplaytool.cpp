/*
 * Carries out the gameplay edits on the open map: its command and perimeter points, the playable
 * area, the camera playfield and the team factions. The free helpers at the top reach the facade's
 * dispatcher and the world's data, and answer null or do nothing when these are absent. A typical
 * edit changes the world first, then posts an editor event, updates the frontline where the layout
 * matters and marks the map modified. Points are moved and deleted through the collection that
 * holds them. The state this class adds is the selected command point, which deletion has to
 * clear.
 */
#include "gameplaytool.h"

#include "defensivefortificationinstance.h"
#include "gameplaytool_internal.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "missionstats.h"
#include "perimeterpointinstance.h"
#include "syco_random.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmapmetadata.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace GameplayToolUtil;

// ---- Shared helpers ------------------------------------------------------------------------

GuiDispatcher* GameplayToolUtil::Gui()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
}

// The argument travels as an integer, so an event about a collection carries the collection's
// address and an event without one carries 0. Without a facade the event is dropped.
void GameplayToolUtil::Post(int anEvent, const void* anArgument)
{
  if (GuiDispatcher* locGui = Gui())
    locGui->Post(ZavedEventType(anEvent), reinterpret_cast<intptr_t>(anArgument));
}

void GameplayToolUtil::MarkModified()
{
  if (GuiDispatcher* locGui = Gui())
    locGui->SetModifiedFlag(true);
}

// The leading :: picks the global class; the plain name would find this function instead. Both the
// world and its stats may be missing, and either gives null.
VelmType* GameplayToolUtil::MissionStats(ZavedWorld* aWorld)
{
  ::MissionStats* locStats = aWorld ? aWorld->GetMissionStats() : nullptr;
  return locStats ? locStats->GetVelmInstance() : nullptr;
}

VelmType* GameplayToolUtil::MapData(ZavedWorld* aWorld) { return aWorld ? aWorld->GetMapData() : nullptr; }

VelmType* GameplayToolUtil::Metadata(ZavedWorld* aWorld)
{
  return aWorld && aWorld->GetMetaData() ? aWorld->GetMetadataVelm() : nullptr;
}

InstanceContainer* GameplayToolUtil::Container(ZavedWorld* aWorld) { return InstanceSupport::Container(aWorld); }

InstanceList* GameplayToolUtil::Points(ZavedWorld* aWorld, int anInstanceType, int aDivision)
{
  InstanceContainer* locContainer = Container(aWorld);
  return locContainer ? locContainer->GetInstancesOfType(anInstanceType, aDivision) : nullptr;
}

int GameplayToolUtil::ActiveDivision()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetActiveInstanceDivisionType()
                                    : INSTANCE_DIVISION_COMMON;
}

KC_String GameplayToolUtil::RawText(VelmType* anOwner, const char* aDottedName)
{
  VelmType* locMember = InstanceSupport::Member(anOwner, aDottedName);
  return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
}

// ---- The tool ------------------------------------------------------------------------------

Tool* GameplayTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                           EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<GameplayTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

GameplayTool::GameplayTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig), mySelectedCommandPoint(nullptr)
{
}

GameplayTool::~GameplayTool() {}

bool GameplayTool::ToolSelected()
{
  if (GuiDispatcher* locGui = Gui())
  {
    locGui->ShowDialog(GAMEPLAY_SHEET_DIALOG);
    locGui->ShowDialog(GAMEPLAY_MAP_DIALOG);
  }
  return Tool::ToolSelected();
}

// ToolSelected does not open the advanced settings, but they are hidden here as well so that they
// cannot stay on screen after the tool is left.
bool GameplayTool::ToolDeselected()
{
  if (GuiDispatcher* locGui = Gui())
  {
    locGui->HideDialog(GAMEPLAY_SHEET_DIALOG);
    locGui->HideDialog(GAMEPLAY_MAP_DIALOG);
    locGui->HideDialog(ADVANCED_GAMEPLAY_DIALOG);
  }
  return Tool::ToolDeselected();
}

// ---- Points ----------------------------------------------------------------------------------

bool GameplayTool::MovePoint(Instance* aPoint, const KC_Vector3f& aPosition)
{
  // The collection is what gets moved, so a point outside any collection is refused before
  // anything changes. The frontline is left as it was; callers for whom it matters use
  // MovePointAndUpdateFrontline.
  InstanceCollection* locCollection = aPoint ? aPoint->GetCollection() : nullptr;
  if (!locCollection)
    return false;
  locCollection->SetMidPosition(aPosition, true);
  Post(GameplayTool::EVENT_COLLECTION_MOVED, locCollection);
  MarkModified();
  return true;
}

bool GameplayTool::MovePointAndUpdateFrontline(Instance* aPoint, const KC_Vector3f& aPosition)
{
  InstanceCollection* locCollection = aPoint ? aPoint->GetCollection() : nullptr;
  if (!locCollection)
    return false;
  locCollection->SetMidPosition(aPosition, true);
  Post(GameplayTool::EVENT_COLLECTION_MOVED, locCollection);
  UpdateFrontline();
  MarkModified();
  return true;
}

void GameplayTool::SetSelectedCommandPoint(Instance* aPoint)
{
  mySelectedCommandPoint = aPoint;
  if (aPoint)
    Post(GameplayTool::EVENT_COMMAND_POINT_SELECTED, aPoint->GetCollection());
}

bool GameplayTool::DeletePoint(Instance* aPoint)
{
  if (!aPoint)
    return false;
  // The tool holds a bare pointer, so it has to be let go before the point is destroyed; otherwise
  // GetSelectedCommandPoint would hand out a dangling one.
  if (mySelectedCommandPoint == aPoint)
    mySelectedCommandPoint = nullptr;
  InstanceCollection* locCollection = aPoint->GetCollection();
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (!locCollection || !locFacade)
  {
    KC_ERROR("The gameplay point %s cannot be deleted without its collection and the editor",
             aPoint->GetName());
    return false;
  }
  // Posted ahead of the deletion because the event carries the collection's address, and the
  // collection still exists at this moment.
  Post(GameplayTool::EVENT_COLLECTION_REMOVED, locCollection);
  // The facade takes the point's perimeter points and fortifications along.
  return locFacade->DeleteObject(locCollection, OBJECT_INSTANCE_COLLECTION);
}

bool GameplayTool::DeletePointAndUpdateFrontline(Instance* aPoint)
{
  const bool locDeleted = DeletePoint(aPoint);
  UpdateFrontline();
  return locDeleted;
}

bool GameplayTool::AddPerimeterPoint(Instance* aCommandPoint, const KC_Vector3f& aPosition)
{
  // The cast turns away null as well as instances of another type, so both end in false with
  // nothing added.
  CommandpointInstance* locPoint = dynamic_cast<CommandpointInstance*>(aCommandPoint);
  if (!locPoint)
    return false;
  InstanceCollection* locCollection = locPoint->AddPerimeterPoint(aPosition);
  if (!locCollection)
    return false;
  // Shown at once, as a new command point.
  if (PerimeterpointInstance* p = dynamic_cast<PerimeterpointInstance*>(locCollection->GetSingleInstance()))
    p->UpdateVisibility();
  Post(GameplayTool::EVENT_COLLECTION_ADDED, locCollection);
  MarkModified();
  return true;
}

bool GameplayTool::AddPerimeterPointAtRandom(Instance* aCommandPoint)
{
  if (!aCommandPoint)
    return false;
  // A random direction on a circle around the command point: sine and cosine share one angle, so
  // the offset is RANDOM_PERIMETER_DISTANCE long whatever the angle. With the centre at (500, 20,
  // 500), a quarter turn gives about (600, 20, 500) and no turn gives (500, 20, 600). The height
  // is taken over from the centre.
  const float locTurn = 2.0f * (float)M_PI * SYCO_Random::GetFloat();
  const KC_Vector3f& locCentre = aCommandPoint->GetPosition();
  const KC_Vector3f locPosition(locCentre.x + sinf(locTurn) * RANDOM_PERIMETER_DISTANCE, locCentre.y,
                                locCentre.z + cosf(locTurn) * RANDOM_PERIMETER_DISTANCE);
  const bool locAdded = AddPerimeterPoint(aCommandPoint, locPosition);
  UpdateFrontline();
  return locAdded;
}

KC_String GameplayTool::GetPerimeterPointSize(Instance* aPerimeterPoint)
{
  return aPerimeterPoint ? RawText(aPerimeterPoint->GetVelmInstance(), "myPerimeterPointSize") : KC_String();
}

void GameplayTool::SetPerimeterPointSize(Instance* aPerimeterPoint, const KC_String& aSizeName)
{
  if (PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(aPerimeterPoint))
    locPoint->SetSize(aSizeName);
}

// Perimeter points of all divisions are scanned and matched by parent, so the command point's own
// division does not matter. A null command point or a missing list skips the loop and leaves the
// rectangle at zeros.
GameplayRect GameplayTool::GetPerimeterPointBounds(Instance* aCommandPoint)
{
  GameplayRect locBounds;
  bool locFirst = true;
  InstanceList* locPoints = Points(myWorld, INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL);
  for (int i = 0; aCommandPoint && locPoints && i < locPoints->Count(); ++i)
  {
    Instance* locPoint = (*locPoints)[i];
    if (locPoint->GetParent() != aCommandPoint)
      continue;
    const KC_Vector3f& p = locPoint->GetPosition();
    // The first match sets all four edges. Starting from the zeros instead would drag the box out
    // to the origin: points at (300, 400) and (350, 380) give 300..350 by 380..400, not 0..350 by
    // 0..400.
    locBounds.myMinX = locFirst ? p.x : fminf(locBounds.myMinX, p.x);
    locBounds.myMinZ = locFirst ? p.z : fminf(locBounds.myMinZ, p.z);
    locBounds.myMaxX = locFirst ? p.x : fmaxf(locBounds.myMaxX, p.x);
    locBounds.myMaxZ = locFirst ? p.z : fmaxf(locBounds.myMaxZ, p.z);
    locFirst = false;
  }
  return locBounds;
}

InstanceList* GameplayTool::GetCommonCommandPoints()
{
  return Points(myWorld, INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_COMMON);
}

InstanceList* GameplayTool::GetActiveCommandPoints()
{
  return Points(myWorld, INSTANCE_TYPE_COMMANDPOINT, ActiveDivision());
}

InstanceList* GameplayTool::GetActivePerimeterPoints()
{
  return Points(myWorld, INSTANCE_TYPE_PERIMETERPOINT, ActiveDivision());
}

void GameplayTool::RemoveAllMultiplayerCommandPoints()
{
  // The selection is cleared first so that it holds none of the points about to be deleted.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL);
  InstanceList* locList = GetCommonCommandPoints();
  if (!locList)
    return;
  // Deleting takes the point off the list, so the copy is walked.
  InstanceList locPoints(locList->Count() + 1, 4);
  for (Instance* locPoint : *locList)
    locPoints.Add(locPoint);
  for (Instance* locPoint : locPoints)
  {
    // The list only promises Instance pointers, so the real class is checked; an entry of another
    // class is logged and left in place, and the loop goes on.
    if (!dynamic_cast<CommandpointInstance*>(locPoint))
    {
      KC_ERROR("Wrong type of instance in command point instance array");
      continue;
    }
    DeletePoint(locPoint);
  }
}

// Sets each collection's middle to where its point already stands. The coordinates stay the same,
// but going through SetMidPosition places the collection anew and the event announces it;
// SetPlayableArea relies on this after changing the area. Only the active division is covered.
void GameplayTool::RefreshPointPositions()
{
  const int locDivision = ActiveDivision();
  for (int locType : {(int)INSTANCE_TYPE_COMMANDPOINT, (int)INSTANCE_TYPE_PERIMETERPOINT})
  {
    InstanceList* locList = Points(myWorld, locType, locDivision);
    for (int i = 0; locList && i < locList->Count(); ++i)
    {
      Instance* locPoint = (*locList)[i];
      if (InstanceCollection* locCollection = locPoint->GetCollection())
      {
        const KC_Vector3f locPosition = locPoint->GetPosition();
        locCollection->SetMidPosition(locPosition, true);
        Post(GameplayTool::EVENT_COLLECTION_MOVED, locCollection);
      }
    }
  }
}

// ---- Playable area, camera playfield, factions ------------------------------------------------

namespace
{
  // The map data's two camera playfield corners; false (logged) when the
  // map data lacks either, which only damaged map data can.
  bool locCameraPlayfieldMembers(ZavedWorld* aWorld, VelmType*& aMinOut, VelmType*& aMaxOut)
  {
    // Both corners are fetched before the test, and callers go on only when both exist, so the
    // playfield is not read or written by halves.
    VelmType* locMap = MapData(aWorld);
    aMinOut = InstanceSupport::Member(locMap, "myCameraPlayfieldMinCoord");
    aMaxOut = InstanceSupport::Member(locMap, "myCameraPlayfieldMaxCoord");
    if (aMinOut && aMaxOut)
      return true;
    KC_ERROR("The map data has no camera playfield (myCameraPlayfieldMinCoord and myCameraPlayfieldMaxCoord)");
    return false;
  }
}

GameplayRect GameplayTool::GetPlayableArea()
{
  GameplayRect locArea;
  if (!myWorld)
    return locArea;
  float locMin[2] = {0.0f, 0.0f}, locMax[2] = {0.0f, 0.0f};
  myWorld->GetPlayableArea(locMin, locMax);
  locArea.myMinX = locMin[0];
  locArea.myMinZ = locMin[1];
  locArea.myMaxX = locMax[0];
  locArea.myMaxZ = locMax[1];
  return locArea;
}

void GameplayTool::SetPlayableArea(const GameplayRect& anArea)
{
  if (!myWorld)
    return;
  // The world has to take the new area first: the point refresh, the event and the frontline
  // update come after it and would otherwise work with the old one. The camera playfield is not
  // recomputed here, so an override made earlier keeps its numbers.
  myWorld->SetPlayableArea(anArea.myMinX, anArea.myMinZ, anArea.myMaxX, anArea.myMaxZ);
  RefreshPointPositions();
  Post(GameplayTool::EVENT_PLAYABLE_AREA_CHANGED);
  UpdateFrontline();
  MarkModified();
}

GameplayRect GameplayTool::GetCameraPlayfield()
{
  VelmType* locMin = nullptr;
  VelmType* locMax = nullptr;
  GameplayRect locPlayfield;
  if (!locCameraPlayfieldMembers(myWorld, locMin, locMax))
    return locPlayfield;
  locPlayfield.myMinX = InstanceSupport::Float(locMin, "x");
  locPlayfield.myMinZ = InstanceSupport::Float(locMin, "z");
  locPlayfield.myMaxX = InstanceSupport::Float(locMax, "x");
  locPlayfield.myMaxZ = InstanceSupport::Float(locMax, "z");
  return locPlayfield;
}

void GameplayTool::SetCameraPlayfield(const GameplayRect& aPlayfield)
{
  VelmType* locMin = nullptr;
  VelmType* locMax = nullptr;
  if (!locCameraPlayfieldMembers(myWorld, locMin, locMax))
    return;
  InstanceSupport::SetFloat(locMin, "x", aPlayfield.myMinX);
  InstanceSupport::SetFloat(locMin, "z", aPlayfield.myMinZ);
  InstanceSupport::SetFloat(locMax, "x", aPlayfield.myMaxX);
  InstanceSupport::SetFloat(locMax, "z", aPlayfield.myMaxZ);
  Post(GameplayTool::EVENT_CAMERA_PLAYFIELD_CHANGED);
  MarkModified();
}

bool GameplayTool::IsCameraPlayfieldOverridden()
{
  const GameplayRect p = GetCameraPlayfield();
  // Four zeros are the stored form of no override, so a single non-zero edge is enough to count as
  // one. Missing map data members also read as zeros, and so as no override.
  return p.myMinX != 0.0f || p.myMinZ != 0.0f || p.myMaxX != 0.0f || p.myMaxZ != 0.0f;
}

void GameplayTool::SetCameraPlayfieldOverride(bool anOnFlag)
{
  // Switching on derives the playfield from the playable area: 100..1400 on an axis becomes
  // 50..1450 with the margin of 50. Switching off leaves the rectangle at its default zeros, which
  // IsCameraPlayfieldOverridden reads as off.
  GameplayRect locPlayfield;
  if (anOnFlag)
  {
    locPlayfield = GetPlayableArea();
    locPlayfield.myMinX -= CAMERA_PLAYFIELD_MARGIN;
    locPlayfield.myMinZ -= CAMERA_PLAYFIELD_MARGIN;
    locPlayfield.myMaxX += CAMERA_PLAYFIELD_MARGIN;
    locPlayfield.myMaxZ += CAMERA_PLAYFIELD_MARGIN;
  }
  SetCameraPlayfield(locPlayfield);
}

void GameplayTool::SetTeam1Faction(const char* aFaction)
{
  if (::MissionStats* locStats = myWorld ? myWorld->GetMissionStats() : nullptr)
    locStats->SetAllowedTeam1(aFaction);
  Post(GameplayTool::EVENT_FACTION_CHANGED);
  MarkModified();
}

void GameplayTool::SetTeam2Faction(const char* aFaction)
{
  if (::MissionStats* locStats = myWorld ? myWorld->GetMissionStats() : nullptr)
    locStats->SetAllowedTeam2(aFaction);
  Post(GameplayTool::EVENT_FACTION_CHANGED);
  MarkModified();
}
