// Command point creation, the default layouts of the three game modes, the
// tug-of-war frontline kept centred on its perimeter points, and the
// quarter turn of the whole layout about the map centre.
#include "gameplaytool.h"

#include "commandmanager.h"
#include "gameplaytool_internal.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "perimeterpointinstance.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdlib>

using namespace GameplayToolUtil;

namespace
{
  // Only the base of the collection's name; GetUniqueInstanceName derives the final one. The label
  // given through SetCommandPointName is set separately and may be the same for several points.
  const char* const locCommandPointBaseName = "CP_CommandPoint";
  // The default layouts' five stations run from 200 to 1336 along an axis.
  const float locLayoutStart = 200.0f;
  const float locLayoutEnd = 1336.0f;
  const float locPerimeterOffset = 100.0f;

  // Linear blend between the two ends for i from 0 to 4, giving 200, 484, 768, 1052 and 1336.
  // Station 2 is the middle of the 1536-unit world.
  float locStation(int i) { return ((4 - i) * locLayoutStart + i * locLayoutEnd) / 4.0f; }

  // A new collection of the command point prototype in the division.
  InstanceCollection* locNewCommandPointCollection(ZavedWorld* aWorld, int aDivision)
  {
    // The prototype comes from the facade, so without a facade instance nothing can be created,
    // and the error below names the prototype as the cause.
    VelmType* locPrototype =
      ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetCommandpointInstancePrototype() : nullptr;
    if (!aWorld || !locPrototype)
    {
      KC_ERROR("Cannot create a command point: %s", aWorld ? "no command point prototype" : "no map is open");
      return nullptr;
    }
    ZavedInstanceRequest locRequest;
    locRequest.myDefinition = locPrototype;
    locRequest.myCloneFlag = true;
    locRequest.myDivision = aDivision;
    // The instance's own division as well as its collection's.
    locRequest.myPlacementB = aDivision;
    InstanceCollection* locCollection = aWorld->CreateInstanceGroup(locRequest);
    // CreateCommandPoint relies on the collection holding a single command point. A collection
    // with anything else in it is deleted again, so that a failed creation leaves nothing behind
    // in the map.
    if (locCollection && !dynamic_cast<CommandpointInstance*>(locCollection->GetSingleInstance()))
    {
      KC_ERROR("The command point prototype did not make a command point");
      aWorld->DeleteInstanceCollection(locCollection);
      return nullptr;
    }
    if (!locCollection)
      KC_ERROR("Cannot create a command point: the map refused its collection");
    return locCollection;
  }

  // A command point's perimeter points of every division.
  void locPerimeterPoints(ZavedWorld* aWorld, Instance* aCommandPoint, InstanceList& anOut)
  {
    InstanceList* locPoints = Points(aWorld, INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL);
    for (int i = 0; locPoints && i < locPoints->Count(); ++i)
      if ((*locPoints)[i]->GetParent() == aCommandPoint)
        anOut.Add((*locPoints)[i]);
  }
}

// Returns null when no collection could be made, which the layout methods check before adding
// perimeter points. Name and position are set before the added event goes out, so listeners find
// the collection already named and in place.
Instance* GameplayTool::CreateCommandPoint(const KC_Vector3f& aPosition, int aDivision)
{
  InstanceCollection* locCollection = locNewCommandPointCollection(myWorld, aDivision);
  if (!locCollection)
    return nullptr;
  Instance* locPoint = locCollection->GetSingleInstance();
  locCollection->SetName(myWorld->GetUniqueInstanceName(locCommandPointBaseName));
  locCollection->SetMidPosition(aPosition, true);
  // Shown at once: the overview map draws only the points shown, and the
  // main view may draw no frame before it.
  if (CommandpointInstance* c = dynamic_cast<CommandpointInstance*>(locPoint))
    c->UpdateVisibility();
  Post(EVENT_COLLECTION_ADDED, locCollection);
  if (ZavedFacade::HasInstance() && !InstanceSupport::Option("myDontSelectFlag"))
  {
    ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL);
    ZavedFacade::GetInstance()->SelectObject(locCollection, OBJECT_INSTANCE_COLLECTION);
  }
  // The renumbering sorts by position and therefore has to follow SetMidPosition. It covers the
  // whole common list, so each new point can shift the orders of the points already there.
  if (GetGameMode() == GAME_MODE_TUG_OF_WAR)
  {
    SetCommandPointName(locPoint, "Frontline");
    AssignTugOfWarCaptureOrders();
  }
  else
    SetCommandPointName(locPoint, "Command Point");
  // Set even when the option above suppresses the editor selection: the tool's own selected
  // command point always follows the newest one.
  mySelectedCommandPoint = locPoint;
  Post(EVENT_COMMAND_POINT_SELECTED, locCollection);
  ResetCommandPointFeedbackSounds(locPoint);
  MarkModified();
  return locPoint;
}

Instance* GameplayTool::CreateCommandPointInActiveDivision(const KC_Vector3f& aPosition)
{
  return CreateCommandPoint(aPosition, ActiveDivision());
}

void GameplayTool::LayOutDomination()
{
  Instance* locPoint = CreateCommandPoint(KC_Vector3f(MAP_CENTRE, 0.0f, MAP_CENTRE), INSTANCE_DIVISION_COMMON);
  if (!locPoint)
    return;
  // Read back from the created point, so that the perimeter points are offset from where it really
  // stands and share its height.
  const KC_Vector3f p = locPoint->GetPosition();
  AddPerimeterPoint(locPoint, KC_Vector3f(p.x - locPerimeterOffset, p.y, p.z));
  AddPerimeterPoint(locPoint, KC_Vector3f(p.x + locPerimeterOffset, p.y, p.z));
}

// Lays everything along the diagonal x = z: the outer stations become the deploy points, team 2 at
// 200 and team 1 at 1336, and the three between them become command points with orders 1 to 3,
// counted from team 2's end.
void GameplayTool::LayOutAssault()
{
  for (int i = 0; i <= 4; ++i)
  {
    const float t = locStation(i);
    if (i == 0)
      SetTeam2AssaultDeployPoint(t, t);
    else if (i == 4)
      SetTeam1AssaultDeployPoint(t, t);
    else if (Instance* locPoint = CreateCommandPoint(KC_Vector3f(t, 0.0f, t), INSTANCE_DIVISION_COMMON))
    {
      SetCaptureOrder(locPoint, i);
      const KC_Vector3f p = locPoint->GetPosition();
      // The offsets (-100, +100) and (+100, -100) are perpendicular to the diagonal, so each pair
      // of perimeter points lies across the line of advance.
      AddPerimeterPoint(locPoint, KC_Vector3f(p.x - locPerimeterOffset, p.y, p.z + locPerimeterOffset));
      AddPerimeterPoint(locPoint, KC_Vector3f(p.x + locPerimeterOffset, p.y, p.z - locPerimeterOffset));
    }
  }
}

void GameplayTool::LayOutTugOfWar()
{
  for (int i = 0; i <= 4; ++i)
  {
    Instance* locPoint = CreateCommandPoint(KC_Vector3f(locStation(i), 0.0f, MAP_CENTRE), INSTANCE_DIVISION_COMMON);
    if (!locPoint)
      continue;
    SetCaptureOrder(locPoint, i + 1);
    // Gives 2, 3, 4, 3 and 2 perimeter points for the five lines, most in the middle.
    const int locCount = 4 - abs(i - 2);
    const KC_Vector3f p = locPoint->GetPosition();
    // Spaces the points 200 apart in z, centred on the command point: three stand at -200, 0 and
    // +200, four at -300, -100, +100 and +300.
    for (int j = 0; j < locCount; ++j)
      AddPerimeterPoint(locPoint, KC_Vector3f(p.x, p.y, p.z - (locCount - 1) * 100.0f + j * 200.0f));
  }
}

// The old command points go first, then the layout for the current mode is built as for a vertical
// map, and its command and perimeter points are turned if the map is horizontal. The mask command
// runs last because it needs the final positions.
void GameplayTool::ResetToDefaultLayout()
{
  RemoveAllMultiplayerCommandPoints();
  switch (GetGameMode())
  {
  case GAME_MODE_ASSAULT: LayOutAssault(); break;
  case GAME_MODE_TUG_OF_WAR: LayOutTugOfWar(); break;
  default: LayOutDomination(); break;
  }
  ResetAllCommandPointFeedbackSounds();
  if (!IsDeploymentVertical())
    RotateGameplayLayout(true);
  UpdateFrontline();
  if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetCommandManager())
    ZavedFacade::GetInstance()->GetCommandManager()->ExecuteCommand(DEPLOYMENT_MASKS_COMMAND);
}

// Moves each common command point to the median of its own perimeter points, taken along the
// front: z when vertical, x when horizontal. Does nothing outside tug of war.
void GameplayTool::UpdateFrontline()
{
  if (GetGameMode() != GAME_MODE_TUG_OF_WAR)
    return;
  const bool locVertical = IsDeploymentVertical();
  InstanceList* locCommandPoints = GetCommonCommandPoints();
  for (int c = 0; locCommandPoints && c < locCommandPoints->Count(); ++c)
  {
    Instance* locCommandPoint = (*locCommandPoints)[c];
    InstanceList locFound(8, 8);
    locPerimeterPoints(myWorld, locCommandPoint, locFound);
    // Insertion by descending z (vertical) or x (horizontal); ties keep list order.
    InstanceList locSorted(locFound.Count() + 1, 4);
    for (Instance* locPoint : locFound)
    {
      const KC_Vector3f& p = locPoint->GetPosition();
      const float locKey = locVertical ? p.z : p.x;
      int k = 0;
      for (; k < locSorted.Count(); ++k)
      {
        const KC_Vector3f& q = locSorted[k]->GetPosition();
        if ((locVertical ? q.z : q.x) < locKey)
          break;
      }
      locSorted.InsertItemAtIndex(k, locPoint);
    }
    const int n = locSorted.Count();
    InstanceCollection* locCollection = locCommandPoint->GetCollection();
    // A command point without perimeter points has no median and stays where it is.
    if (n == 0 || !locCollection)
      continue;
    // For an odd count this is the middle point itself: z values 300, 100 and -100 give the one at
    // 100. For an even count it is replaced below by the midpoint of the two middle ones, so 300,
    // 100, -100 and -300 give 0.
    KC_Vector3f locTarget = locSorted[(n - 1) / 2]->GetPosition();
    if (n % 2 == 0)
    {
      const KC_Vector3f& a = locSorted[n / 2 - 1]->GetPosition();
      const KC_Vector3f& b = locSorted[n / 2]->GetPosition();
      locTarget = KC_Vector3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    }
    locCollection->SetMidPosition(locTarget, true);
    Post(EVENT_COLLECTION_MOVED, locCollection);
    MarkModified();
  }
}

// Turns the command and perimeter points of all divisions about the map centre, keeping their
// heights, and adjusts the line angle to match. It neither reads nor stores the orientation;
// callers keep the two in step.
void GameplayTool::RotateGameplayLayout(bool aPositiveFlag)
{
  const float locTheta = aPositiveFlag ? (float)M_PI_2 : -(float)M_PI_2;
  // For the positive turn s is 1 and c nearly 0, so an offset (dx, dz) becomes (dz, -dx): a point
  // 100 towards high x ends up 100 towards low z. As c is not exactly 0 in floats, turning there
  // and back restores positions only to within rounding.
  const float s = sinf(locTheta), c = cosf(locTheta);
  InstanceContainer* locContainer = Container(myWorld);
  for (int locType : {(int)INSTANCE_TYPE_COMMANDPOINT, (int)INSTANCE_TYPE_PERIMETERPOINT})
  {
    InstanceCollectionList* locList =
      locContainer ? locContainer->GetInstanceCollectionsOfType(locType, INSTANCE_DIVISION_ALL) : nullptr;
    for (int i = 0; locList && i < locList->Count(); ++i)
    {
      InstanceCollection* locCollection = (*locList)[i];
      const KC_Vector3f p = locCollection->GetMidPosition();
      const float dx = p.x - MAP_CENTRE, dz = p.z - MAP_CENTRE;
      locCollection->SetMidPosition(KC_Vector3f(dz * s + dx * c + MAP_CENTRE, p.y, dz * c - dx * s + MAP_CENTRE), true);
    }
  }
  float locAngle = InstanceSupport::Float(MapData(myWorld), "myToWLineAngleRad");
  while (locAngle < 0.0f)
    locAngle += 2.0f * (float)M_PI;
  while (locAngle > 2.0f * (float)M_PI)
    locAngle -= 2.0f * (float)M_PI;
  // Subtracting after the wrap can leave the range again: an angle of 0 turned the positive way is
  // stored as -π/2, which GetToWLineAngle reports as 3π/2.
  SetToWLineAngle(locAngle - locTheta);
}
