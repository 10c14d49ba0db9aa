/*
 * Lets the user lay roads with the mouse: the last waypoint of the current road follows the
 * cursor, and a click fixes a point while the last one keeps moving. StartNewRoad provides the
 * road, and clicks count only after the next mouse move. A double click or Escape drops the moving
 * point, finishes the road and starts another. The finished road stays with the road editor, and
 * the tool listens for the removal of the one it is working on.
 */
#include "roadtool.h"

#include "commandmanager.h"
#include "kc_debug.h"
#include "road.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <new>

Tool* RoadTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                       EDC_ShortcutConfig* aShortcutConfig)
{
  RoadTool* locTool = new (std::nothrow) RoadTool(aRenderer, aWorld, aShortcutConfig);
  if (!locTool)
    return nullptr;
  // Subscribed before Init, which is fine because the destructor undoes it: when Init fails,
  // deleting the tool ends the subscription too. The flag records whether there is one to end.
  if (ZavedFacade::HasInstance())
    locTool->mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZE_ROAD_REMOVED, locTool);
  if (!locTool->Init(aToolConfig))
  {
    KC_ERROR("Could not initialise the road tool from its configuration");
    delete locTool;
    return nullptr;
  }
  return locTool;
}

RoadTool::RoadTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myState(STATE_IDLE)
  , myCurrentRoad(nullptr)
  , mySubscribedFlag(false)
{
}

RoadTool::~RoadTool()
{
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

bool RoadTool::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // The argument is only compared as an address, not followed. Forgetting the road here keeps
  // later mouse events from using a removed one.
  if (anEvent == ZE_ROAD_REMOVED && myCurrentRoad && anArgument == (intptr_t)myCurrentRoad)
  {
    myCurrentRoad = nullptr;
    myState = STATE_IDLE;
  }
  return true;
}

bool RoadTool::FindGroundPoint(const KC_Vector2f& aPosition, KC_Vector3f& anOut)
{
  return ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, anOut) == ZavedGroundPick::HIT_MAP;
}

VelmType* RoadTool::GetRoadPrototype()
{
  if (!ZavedConfig::IsCreated())
    return nullptr;
  VelmType* locPrototypes = ZavedConfig::GetInstance()->GetMetaDataPrototypes();
  return locPrototypes ? locPrototypes->FindMember("mySplinePrototype") : nullptr;
}

RoadEditor* RoadTool::GetRoadEditor()
{
  return RoadEditor::GetInstance();
}

bool RoadTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool, bool, bool)
{
  // In STATE_STARTED the click is swallowed, since the moving waypoint has not been brought under
  // the cursor yet.
  if (myState != STATE_LAYING)
    return true;
  myState = STATE_BUTTON_HELD;
  KC_Vector3f locGround;
  // With 3 waypoints the new one goes in at index 2, and the mouse then moves index 3. A click
  // that misses the ground adds nothing, though the state still changes.
  if (myCurrentRoad && FindGroundPoint(aPosition, locGround))
    myCurrentRoad->InsertWayPoint((int)myCurrentRoad->GetNumWayPoints() - 1, locGround);
  return true;
}

bool RoadTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  if (myState == STATE_BUTTON_HELD)
    myState = STATE_LAYING;
  return true;
}

bool RoadTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // The first move makes clicks count, even if it misses the ground.
  if (myState == STATE_STARTED)
    myState = STATE_LAYING;
  KC_Vector3f locGround;
  if (myState != STATE_IDLE && myCurrentRoad && FindGroundPoint(aPosition, locGround))
  {
    const int locCount = (int)myCurrentRoad->GetNumWayPoints();
    if (locCount > 0)
      myCurrentRoad->MoveWayPoint(locCount - 1, locGround);
    return true;
  }
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool RoadTool::OnMouseDoubleClick(const KC_Vector2f&, bool, bool, bool)
{
  // A double click is ignored while the button counts as held, so the release has to arrive first.
  if (myState != STATE_LAYING)
    return false;
  FinishRoad();
  StartNewRoad();
  return true;
}

bool RoadTool::OnKeyDown(int aKeyCode)
{
  if (myState == STATE_LAYING && aKeyCode == KEY_ESCAPE)
  {
    FinishRoad();
    StartNewRoad();
  }
  return true;
}

void RoadTool::SetPreset(const char* aName)
{
  // A null name clears the preset for later roads; the current road keeps the settings it has.
  myPresetName = aName ? aName : "";
  if (myCurrentRoad && myPresetName.GetLength() > 0)
    myCurrentRoad->ApplyPreset(myPresetName);
}

void RoadTool::FinishRoad()
{
  if (!myCurrentRoad)
    return;
  Road* locRoad = myCurrentRoad;
  // Cleared before RemoveRoad, so that a removal event for this road finds no match in Receive.
  myCurrentRoad = nullptr;
  myState = STATE_IDLE;
  // Drops the waypoint that followed the cursor. After one click 2 waypoints become 1 and the road
  // is removed; after two clicks 3 become 2 and it stays.
  locRoad->RemoveWayPoint((int)locRoad->GetNumWayPoints() - 1);
  locRoad->SetSelected(false);
  RoadEditor* locEditor = GetRoadEditor();
  if (locRoad->GetNumWayPoints() <= 1 && locEditor)
    locEditor->RemoveRoad(locRoad);
}

void RoadTool::StartNewRoad()
{
  // A road with no more than its moving waypoint is reused, so repeated calls do not pile up empty
  // roads.
  if (myCurrentRoad && myCurrentRoad->GetNumWayPoints() > 1)
    FinishRoad();
  if (!myCurrentRoad)
    myCurrentRoad = CreateRoad();
  if (!myCurrentRoad)
    return;
  myCurrentRoad->SetSelected(true);
  myState = STATE_STARTED;
}

Road* RoadTool::CreateRoad()
{
  RoadEditor* locEditor = GetRoadEditor();
  VelmType* locPrototype = GetRoadPrototype();
  VelmType* locSplines = locEditor && locEditor->GetMetadata() ? locEditor->GetMetadata()->FindMember("mySplines")
                                                                 : nullptr;
  // All three are checked before anything is created, so a refusal leaves the metadata unchanged.
  if (!locEditor || !locPrototype || !locSplines)
  {
    KC_ERROR("Cannot create a road: %s", !locEditor     ? "no map is open"
                                         : !locPrototype ? "the configuration has no road prototype"
                                                         : "the map's metadata has no road list");
    return nullptr;
  }
  ZavedWorld* locWorld = locEditor->GetWorld();
  KC_String locName;
  if (locWorld)
    locName = locWorld->GetUniqueInstanceName("myRoadSpline");
  else
    locName.Format("myRoadSpline%d", locSplines->GetNumMembers());
  VelmType* locRoadVelm = locPrototype->Instantiate(locName);
  if (!locRoadVelm || !locSplines->AddMember(locRoadVelm))
  {
    KC_ERROR("Cannot create a road: the road list refused '%s'", locName.GetString());
    // The list did not take the new entry, so it is deleted here; if Instantiate failed, the
    // pointer is null and the delete does nothing.
    delete locRoadVelm;
    return nullptr;
  }
  if (VelmType* locMember = locRoadVelm->FindMember("myName"))
    locMember->Assign("Unnamed Road");
  // A prototype that carries waypoints starts the road with its first one.
  VelmType* locWayPoints = locRoadVelm->FindMember("myWayPoints");
  // Deletes from the back, so with 4 waypoints the last three go and the first stays.
  while (locWayPoints && locWayPoints->GetNumMembers() > 1)
    locWayPoints->DeleteMember(locWayPoints->GetMember(locWayPoints->GetNumMembers() - 1));
  Road* locRoad = new Road(locRoadVelm, nullptr);
  // A preset that cannot be applied is reported; the road keeps the prototype's settings.
  if (myPresetName.GetLength() > 0)
    locRoad->ApplyPreset(myPresetName);
  locEditor->AddRoad(locRoad);
  const KC_Vector3f locOrigin(0.0f, 0.0f, 0.0f);
  // Either branch puts the first waypoint at the origin; OnMouseMove then drags it to the cursor,
  // and FinishRoad removes the last one again.
  if (locRoad->GetNumWayPoints() == 0)
    locRoad->InsertWayPoint(0, locOrigin);
  else
    locRoad->MoveWayPoint(0, locOrigin);
  return locRoad;
}

RoadTool* ZavedFacade::GetRoadTool() const
{
  // Made only by the road tool's row of the tool table.
  return static_cast<RoadTool*>(GetToolSlot(RoadTool::TOOL_ID));
}
