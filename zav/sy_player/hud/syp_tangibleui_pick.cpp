// Picking and hovering: what lies under the cursor each frame, and the
// cursor shape, feedback and forest edges shown for it while no order mode runs.
#include "syp_tangibleui.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "syp_cursor.h"
#include "zek.h"

#include <cmath>

namespace
{
  // A null node gives null again, so a lookup can be chained or fail without a check by the
  // caller. ShowUnitTooltip relies on this when its data has no such member.
  const Zek* locMember(const Zek* aNode, const char* aName) { return aNode ? aNode->GetMember(aName, 0) : nullptr; }
}

// Turns the distance dragged on screen into the factor by which a move order spreads, kept within
// 1 and 5. A distance of 0.2 gives 0.2 * 7.5 + 0.3 = 1.8, up to about 0.093 the result stays 1,
// and from about 0.627 it stays 5.
float SYP_TangibleUI::GetSpreadFactor(float aScreenDistance)
{
  const float locFactor = aScreenDistance * 7.5f + 0.3f;
  // The negated comparison also catches a distance that is not a number, which would pass a plain
  // "less than 1" test and reach the orders.
  if (!(locFactor >= 1.0f))
    return 1.0f;
  return locFactor > 5.0f ? 5.0f : locFactor;
}

// Maps a hit chance to an image of the attack cursor, with the best chance on frame 0. With 8
// frames a chance of 0.25 gives 0.75 * 8 = 6. The result is -1 when there is no chance or no
// image, the same value that callers pass to SetCursor when they choose no frame.
int SYP_TangibleUI::GetAttackCursorFrame(float aHitChance, int aFrameCount)
{
  // Written as a negation so that a chance that is not a number also ends here and is never cast
  // to int.
  if (!(aHitChance > 0.0f) || aFrameCount <= 0)
    return -1;
  const float locChance = aHitChance > 1.0f ? 1.0f : aHitChance;
  int locFrame = (int)((1.0f - locChance) * (float)aFrameCount);
  // A tiny chance can round 1 - chance up to exactly 1, which would give the frame count itself,
  // one past the last frame.
  if (locFrame > aFrameCount - 1)
    locFrame = aFrameCount - 1;
  return locFrame < 0 ? -1 : locFrame;
}

bool SYP_TangibleUI::IsHiddenByTerrain(bool anIconDrawnFlag, bool aGroundHitFlag, float aGroundDistanceSquared,
                                       float aUnitDistanceSquared)
{
  // Both distances are squared, so the 100 is a margin between squares and not a length. For a
  // unit 50 away the ground must be nearer than the root of 2400, about 49, and a unit within 10
  // is never hidden. The margin keeps ground right at the unit's feet from hiding it, and a unit
  // with a drawn icon is exempt.
  return !anIconDrawnFlag && aGroundHitFlag && aGroundDistanceSquared < aUnitDistanceSquared - 100.0f;
}

int SYP_TangibleUI::GetNoGroundCursor(bool aDownwardFlag, bool aSquadsSelectedFlag, bool& aFeedbackFlag)
{
  // The flag is written on every call, so the caller need not preset it. It is set exactly when
  // the refusing cursor is returned.
  aFeedbackFlag = aDownwardFlag && aSquadsSelectedFlag;
  return aFeedbackFlag ? SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED : SYP_Cursor::SHAPE_STANDARD;
}

// Finds the borders between forest and open cells around a point and writes them as line segments,
// returning how many were written. A cell is compared only with its left and upper neighbours, so
// a border shared by two cells is found once. Edges beyond aMaximum are dropped silently.
int SYP_TangibleUI::CollectForestEdges(const uint8_t* aGrid, const float (&aPoint)[3], float aWidth,
                                       GroundEdge* anOut, int aMaximum)
{
  if (!aGrid || !anOut || aMaximum <= 0)
    return 0;
  const int locCellX = (int)std::floor(aPoint[0] / FOREST_CELL_SIZE);
  const int locCellZ = (int)std::floor(aPoint[2] / FOREST_CELL_SIZE);
  // The lower limit is 1, not 0, because the loop reads the cells at i - 1 and j - 1. For a point
  // far off the grid both ends clamp to the same value, so the loop still visits a border row or
  // column and never reads outside the grid.
  auto locClamp = [](int aValue) { return aValue < 1 ? 1 : aValue > FOREST_GRID_SIZE - 1 ? FOREST_GRID_SIZE - 1 : aValue; };
  const int locX0 = locClamp(locCellX - FOREST_BORDER_RANGE), locX1 = locClamp(locCellX + FOREST_BORDER_RANGE);
  const int locZ0 = locClamp(locCellZ - FOREST_BORDER_RANGE), locZ1 = locClamp(locCellZ + FOREST_BORDER_RANGE);
  const float locHalf = FOREST_CELL_SIZE * 0.5f;
  // Half the line width moves the line off the border, so that its whole width lies on the open
  // side.
  const float locShift = aWidth * 0.5f;
  int locCount = 0;
  for (int j = locZ0; j <= locZ1; ++j)
    for (int i = locX0; i <= locX1; ++i)
    {
      const bool locForest = IsForestCell(aGrid[j * FOREST_GRID_SIZE + i]);
      const bool locLeft = IsForestCell(aGrid[j * FOREST_GRID_SIZE + i - 1]);
      const bool locUp = IsForestCell(aGrid[(j - 1) * FOREST_GRID_SIZE + i]);
      // Cell i is centred on i * FOREST_CELL_SIZE, so its borders lie half a cell to either side
      // of that.
      const float locDx = aPoint[0] - FOREST_CELL_SIZE * (float)i;
      const float locDz = aPoint[2] - FOREST_CELL_SIZE * (float)j;
      float locDistance = std::sqrt(locDx * locDx + locDz * locDz);
      // Capping the distance keeps the alpha from going below 0, which would spoil the colour when
      // it is shifted into the top byte.
      if (locDistance > FOREST_FADE_DISTANCE)
        locDistance = FOREST_FADE_DISTANCE;
      // Opaque at the point and gone at the fade distance: halfway there, (int)127.5 is 127 and
      // the alpha is 128. The distance is that of the cell centre, so both edges of one cell share
      // an alpha. Fully faded edges are still written and take up room.
      const int locAlpha = 255 - (int)(locDistance / FOREST_FADE_DISTANCE * 255.0f);
      const float locCentreX = FOREST_CELL_SIZE * (float)i, locCentreZ = FOREST_CELL_SIZE * (float)j;
      if (locForest != locLeft && locCount < aMaximum)
      {
        // The open side is the left one when this cell is forest.
        const float x = locCentreX - locHalf + (locForest ? -locShift : locShift);
        anOut[locCount++] = {x, locCentreZ - locHalf, x, locCentreZ + locHalf, locAlpha};
      }
      if (locForest != locUp && locCount < aMaximum)
      {
        const float z = locCentreZ - locHalf + (locForest ? -locShift : locShift);
        anOut[locCount++] = {locCentreX - locHalf, z, locCentreX + locHalf, z, locAlpha};
      }
    }
  return locCount;
}

void SYP_TangibleUI::DrawForestBorders(const float (&aPoint)[3])
{
  if (!ourServices.myGetForestGrid || !ourServices.myDrawLineOnGround)
    return;
  // Room for the worst case: every cell in range gives a left and an upper edge. A range of 2
  // would need 5 * 5 * 2 = 50 entries. If CollectForestEdges comes to write more edges per cell,
  // this must grow with it.
  const int locRoom = (2 * FOREST_BORDER_RANGE + 1) * (2 * FOREST_BORDER_RANGE + 1) * 2;
  GroundEdge locEdges[locRoom];
  const int locCount =
    CollectForestEdges(ourServices.myGetForestGrid(), aPoint, myForestBorder.myWidth, locEdges, locRoom);
  for (int e = 0; e < locCount; ++e)
  {
    const float locFrom[3] = {locEdges[e].myX0, 0.0f, locEdges[e].myZ0};
    const float locTo[3] = {locEdges[e].myX1, 0.0f, locEdges[e].myZ1};
    // The alpha of the edge replaces the one in the configured colour, so only the lower three
    // bytes of myColor have an effect here.
    const uint32_t locColor = (myForestBorder.myColor & 0x00FFFFFFu) | (uint32_t)locEdges[e].myAlpha << 24;
    ourServices.myDrawLineOnGround(locFrom, locTo, locColor, myForestBorder.myWidth, myForestBorder.myTexture);
  }
}

bool SYP_TangibleUI::IsTargetInPlayfield() const
{
  // The area is read as lowest x, lowest z, highest x, highest z. A target exactly on the limit
  // counts as outside, and so does every target when no area is available.
  float locArea[4];
  if (!ourServices.myGetPlayableArea || !ourServices.myGetPlayableArea(locArea))
    return false;
  return myGroundTarget[0] > locArea[0] && myGroundTarget[0] < locArea[2] && myGroundTarget[2] > locArea[1] &&
         myGroundTarget[2] < locArea[3];
}

// Works out what the cursor is over, stores it in the hover members and returns the matching PICK_
// flags for HandleHover. The building and prop lists are rebuilt here, but myHoverUnits is only
// added to, so entries it holds on entry still take part and entry 0 is the one that counts.
int SYP_TangibleUI::Pick(bool anIncludeAllFlag, int aTypeFilter)
{
  const Services& locServices = ourServices;
  float locX = 0.0f, locY = 0.0f;
  GetMousePosition(locX, locY);
  // The selection box shrinks to the cursor position, so the mega map pick below gets a rectangle
  // without extent.
  myBoxStart[0] = myBoxCurrent[0] = locX;
  myBoxStart[1] = myBoxCurrent[1] = locY;
  myBoxRect[0] = myBoxRect[2] = locX;
  myBoxRect[1] = myBoxRect[3] = locY;

  // The unit: an icon of the mega map while it is open, else the ray.
  const bool locSquads = locServices.myHasSelectedSquads && locServices.myHasSelectedSquads();
  const bool locBuildingsSelected =
    HasSelectedBuildings() || (locServices.myHasSelectedBuildings && locServices.myHasSelectedBuildings());
  int locUnit = -1;
  if (IsMegaMapOpen())
  {
    if (locServices.myPickMegaMapIcon)
      locUnit = locServices.myPickMegaMapIcon(myBoxRect);
  }
  else if (locServices.myPickUnit)
    locUnit = locServices.myPickUnit(locX, locY, anIncludeAllFlag, aTypeFilter, !locSquads && !locBuildingsSelected);
  // The range check comes before the cast to 16 bits, so that neither a negative "nothing found"
  // nor NO_UNIT can enter the list as a unit.
  if (locUnit >= 0 && locUnit < NO_UNIT && !myHoverUnits.Contains((uint16_t)locUnit))
    myHoverUnits.Add((uint16_t)locUnit);

  // The building, nearer than the unit or without one.
  myHoverBuildings.RemoveAll();
  bool locBuildingNearer = false, locBuildingOwnTeam = false;
  uint32_t locBuilding = 0;
  float locBuildingDistance = 0.0f, locHealth = 0.0f;
  // A building without health left is treated as not hit, so a unit or the ground behind it can be
  // the target.
  if (locServices.myPickBuilding &&
      locServices.myPickBuilding(locX, locY, locBuilding, locBuildingDistance, locHealth, locBuildingOwnTeam) &&
      locHealth > 0.0f)
  {
    myHoverBuildings.Add(locBuilding);
    myHoverBuildingLocalTeamFlag = locBuildingOwnTeam;
    const bool locHasUnit = myHoverUnits.Count() > 0;
    // The value from myPickBuilding is compared directly with a squared distance, so it has to be
    // squared too. When a unit is hovered and its distance cannot be had, the unit wins.
    locBuildingNearer = !locHasUnit || (locServices.myUnitDistanceSquared &&
                                        locServices.myUnitDistanceSquared(myHoverUnits[0]) > locBuildingDistance);
  }

  // A destroyable prop; a bridge becomes the hovered one and shows its repair bar.
  myHoverProps.RemoveAll();
  uint32_t locProp = 0;
  int locKind = 0;
  if (locServices.myPickProp && locServices.myPickProp(locX, locY, locProp, locKind))
  {
    myHoverProps.Add(locProp);
    if (locKind == PROP_KIND_BRIDGE && locServices.mySetHoveredBridge)
      locServices.mySetHoveredBridge(locProp);
  }

  int locFlags = 0;
  float locHit[3];
  bool locDownward = false;
  const bool locGround = locServices.myCastGround && locServices.myCastGround(locX, locY, locHit, locDownward);
  // The target and the last hit differ only on a miss: the target then falls back to zero, while
  // myLastGroundHit and the anchor keep their old values. While the right button is held the
  // anchor stays where it was, and its distance from the current hit measures the drag.
  if (locGround)
  {
    for (int k = 0; k < 3; ++k)
    {
      myGroundTarget[k] = locHit[k];
      myLastGroundHit[k] = locHit[k];
    }
    // The anchor follows while the right button is up.
    if (!myCursor || !myCursor->IsButtonDown(1))
      for (int k = 0; k < 3; ++k)
        myDragAnchor[k] = locHit[k];
  }
  else
    myGroundTarget[0] = myGroundTarget[1] = myGroundTarget[2] = 0.0f;

  // With the right button up the anchor equals the hit, so the distance is 0 and the factor stays
  // 1. It also stays 1 when there is no ground or either point cannot be projected.
  myOrderSpreadFactor = 1.0f;
  float locAx, locAy, locBx, locBy;
  if (locGround && locServices.myProjectToScreen && locServices.myProjectToScreen(myDragAnchor, locAx, locAy) &&
      locServices.myProjectToScreen(myLastGroundHit, locBx, locBy))
    myOrderSpreadFactor = GetSpreadFactor(std::hypot(locAx - locBx, locAy - locBy));
  // Kept only for a miss: HandleHover uses it to tell a downward ray that found no ground from one
  // that did not point down.
  myPickDownwardFlag = !locGround && locDownward;

  // A building of the own team is no target unless it is attacked or every
  // selected squad may go in; then the unit behind it counts.
  bool locBuildingTarget = locBuildingNearer && myHoverBuildings.Count() > 0;
  if (locBuildingTarget && locBuildingOwnTeam)
  {
    const int locMode = myOrderMode ? *myOrderMode : MODE_NONE;
    const bool locCanEnter = locServices.mySelectionCanEnterBuildings && locServices.mySelectionCanEnterBuildings();
    if (locMode != MODE_FORCE_ATTACK && locMode != MODE_SPECIAL_ABILITY_1 && !locCanEnter)
    {
      // The list is emptied as well as the flag, so that later code reading the list does not see
      // this building. A building that merely lies behind a unit does stay in it.
      myHoverBuildings.RemoveAll();
      locBuildingTarget = false;
    }
  }
  // Building and unit exclude each other in the flags, and the nearer one is reported.
  if (locBuildingTarget)
    locFlags |= PICK_BUILDING;
  else if (myHoverUnits.Count() > 0)
    locFlags |= PICK_UNIT;

  // The command point and the perimeter point at the ground target.
  myHoverCommandPoint = -1;
  if (locGround && locServices.myGetCommandPointAt)
  {
    myHoverCommandPoint = locServices.myGetCommandPointAt(myGroundTarget);
    if (myHoverCommandPoint >= 0)
    {
      if (locServices.mySetCommandPointHovered)
        locServices.mySetCommandPointHovered(myHoverCommandPoint);
      locFlags |= PICK_COMMAND_POINT;
    }
  }
  if (locGround && locServices.myGetPerimeterPointAt)
  {
    const int locPerimeter = locServices.myGetPerimeterPointAt(myGroundTarget);
    if (locPerimeter >= 0 && locServices.mySetHoveredPerimeterPoint)
      locServices.mySetHoveredPerimeterPoint(locPerimeter);
  }

  if (locGround)
  {
    // Set in addition to a unit or building flag, so HandleHover has to test those two first.
    // Otherwise a unit standing on the ground would be handled as plain ground.
    locFlags |= PICK_GROUND;
    if (locServices.myGetTerrainHeight && locServices.myGetWaterLevel &&
        locServices.myGetTerrainHeight(myGroundTarget[0], myGroundTarget[2]) <= locServices.myGetWaterLevel())
      locFlags |= PICK_WATER;
  }

  // The aim point of the direct-fire unit along the cursor ray.
  float locWeapon[3], locRange = 0.0f, locDirection[3];
  // Done only where the cursor is over nothing at all or over a command point, as any other hit
  // already gives the unit something to aim at.
  if ((locFlags == 0 || (locFlags & PICK_COMMAND_POINT)) && myDirectFireUnit != NO_UNIT &&
      locServices.myGetUnitWeapon && locServices.myGetUnitWeapon(myDirectFireUnit, locWeapon, locRange) &&
      locServices.myGetCursorDirection && locServices.myGetCursorDirection(locX, locY, locDirection))
  {
    // Starts at the weapon, not at the camera, and goes along the cursor direction for the length
    // of the range. A weapon at (10, 5, 0) with direction (0, 0, 1) and range 200 aims at (10, 5,
    // 200).
    for (int k = 0; k < 3; ++k)
      myAimPoint[k] = locWeapon[k] + locDirection[k] * locRange;
    locFlags |= PICK_AIM_POINT;
  }
  return locFlags;
}

void SYP_TangibleUI::UpdateIdle()
{
  // A left press belongs to the selection box, so in that frame there is no pick, no hover and no
  // drag step.
  if (myCursor && myCursor->WasButtonPressed(0))
  {
    float locX, locY;
    GetMousePosition(locX, locY);
    StartSelectionBox(locX, locY);
    return;
  }
  HandleHover(Pick(false, -1), true, false);
}

// Sums up the attackers as one code: 3 when none counts as armed, 4 when none may attack
// buildings, 1 when in range and 0 when out of range.
int SYP_TangibleUI::DecideBuildingAttackPreview(const BuildingAttacker* someAttackers, int aCount,
                                                bool aBuildingFlag)
{
  bool locArmed = false, locPossible = false, locInRange = false;
  for (int i = 0; i < aCount; ++i)
  {
    const BuildingAttacker& a = someAttackers[i];
    // Squad leaders without a weapon are passed over, so a group of them ends in 3. A building is
    // not passed over: without a weapon it counts here but cannot attack, which ends in 4.
    if (!aBuildingFlag && !a.myHasWeaponFlag)
      continue;
    locArmed = true;
    locPossible = locPossible || (a.myHasWeaponFlag && a.myMayAttackBuildingsFlag);
    // The last armed leader decides the range.
    locInRange = a.myHasWeaponFlag && a.myReach >= a.myDistance;
  }
  if (!locArmed)
    return 3;
  if (!locPossible)
    return 4;
  return locInRange ? 1 : 0;
}

int SYP_TangibleUI::GetBuildingAttackPreview(uint32_t aBuilding) const
{
  if (!ourServices.myGetBuildingAttackers)
    return 3;
  BuildingAttacker locAttackers[64];
  bool locBuildingFlag = false;
  int locCount = ourServices.myGetBuildingAttackers(aBuilding, locAttackers, 64, locBuildingFlag);
  // The service may report more attackers than the array holds, and reading on past 64 would leave
  // the array.
  if (locCount > 64)
    locCount = 64;
  // When the attacker is a building only the first entry is judged, however many were returned.
  return DecideBuildingAttackPreview(locAttackers, locBuildingFlag && locCount > 1 ? 1 : locCount, locBuildingFlag);
}

// Shows the cursor and feedback for the picked target and gives the default orders on a right
// press. Unit comes first, then building, then ground, then nothing. An early return also skips
// the playfield feedback, the drag steps and the forest edges further down.
void SYP_TangibleUI::HandleHover(int somePickFlags, bool anEnterAllowedFlag, bool aMapPointFlag)
{
  const Services& locServices = ourServices;
  // Set when the point comes from a map and not from the view. Branches that test it leave the
  // cursor shape alone, though some orders are still given.
  const bool locQuiet = aMapPointFlag || IsMegaMapOpen();
  const bool locReplay = IsReplayPlaying();
  // The right press that gives the default orders; none during a replay.
  const bool locRightPress = !locReplay && myCursor && myCursor->WasButtonPressed(1);
  const bool locQueue = myQueueOrders && *myQueueOrders;
  const float locNow = KI_Time::ourCurrentTime;
  const bool locSquads = locServices.myHasSelectedSquads && locServices.myHasSelectedSquads();
  // Cleared before any return, so that a frame that ends early leaves no targets from the frame
  // before.
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  myHighlightSquad = -1;
  myEnterBuilding = nullptr;
  if (locSquads && !locReplay && locServices.myIsFirstSquadResupplying && locServices.myIsFirstSquadResupplying())
  {
    SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
    return;
  }
  // Pick does not set this flag itself; it is for callers whose target has already been dealt
  // with.
  if (somePickFlags & PICK_HANDLED)
    return;

  bool locStartedFlag = false;
  if ((somePickFlags & PICK_UNIT) && myHoverUnits.Count() > 0)
  {
    const int locUnit = myHoverUnits[0];
    HoverUnit u;
    const bool locKnown = locServices.myGetHoverUnit && locServices.myGetHoverUnit(locUnit, u);
    float locGround = 0.0f, locDistance = 0.0f;
    const bool locGroundHit =
      locServices.myGetGroundBeforeUnit && locServices.myGetGroundBeforeUnit(locUnit, locGround, locDistance);
    // A unit that cannot be hovered ends the whole method. The ground below it is not used
    // instead, so a right press there gives no move order.
    if (!locKnown || !u.myVisibleFlag || IsHiddenByTerrain(u.myIconDrawnFlag, locGroundHit, locGround, locDistance) ||
        !u.mySelectableFlag)
    {
      if (!locQuiet)
        SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
      return;
    }
    if (u.myCombinedType == COMBINED_TYPE_INFANTRY)
      myHighlightSquad = u.mySquad;
    if (!locQuiet && !u.mySpecialFlag)
      ShowUnitTooltip(u);
    const bool locForeignSelected = locSquads && locServices.myHasForeignSquadSelected &&
                                    locServices.myHasForeignSquadSelected();
    // During a drag the unit that happens to pass under the cursor must not change the targets or
    // the cursor.
    if (myDraggedFlag)
      ;
    else if (!locSquads && mySelectedBuildings.Count() > 0)
      RunSelectedBuildingsOnUnit(u, locUnit, locRightPress && !locQuiet);
    else if (locForeignSelected)
      CameraFocusClick(locUnit);
    else if (!u.myOwnedFlag || !u.myTargetableFlag)
      HandleOwnUnitTarget(somePickFlags);
    else
    {
      if (u.myLocalTeamFlag)
      {
        myFriendlyTargets.Add((uint16_t)locUnit);
        HandleOwnUnitTarget(somePickFlags);
      }
      else
      {
        myEnemyTargets.Add((uint16_t)locUnit);
        if (locServices.mySetAttackTarget)
          locServices.mySetAttackTarget(locUnit);
        if (locSquads && !locQuiet)
        {
          // Without the service the preview is 0. A preview that is no attack type and not 0 means
          // refusal; with 0, myCanAttackUnit decides between out of range and refusal.
          const int locPreview = locServices.myGetAttackPreview ? locServices.myGetAttackPreview(locUnit) : 0;
          if (IsAttackType(locPreview))
          {
            if (locServices.myBallisticReaches && locServices.myBallisticReaches(u.myPosition))
              SetCursor(SYP_Cursor::SHAPE_SUPPORT_WEAPON, true, -1);
            else
            {
              // This shape remains when ShowAttackCursor finds no hit chance and returns without
              // setting one, so it must be set first.
              SetCursor(SYP_Cursor::SHAPE_ATTACK, true, -1);
              ShowAttackCursor(locPreview, u.myPosition, u.myRadius);
            }
          }
          else if (locPreview != 0)
            SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
          else
            SetCursor(locServices.myCanAttackUnit && locServices.myCanAttackUnit(locUnit)
                        ? SYP_Cursor::SHAPE_ATTACK_OOR
                        : SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED,
                      true, -1);
        }
        // Tests only the open mega map and not locQuiet, so a right press at a map point can begin
        // the attack as well.
        if (locSquads && locRightPress && !IsMegaMapOpen())
          BeginOrderDrag(nullptr, locQueue);
      }
    }
  }
  else if ((somePickFlags & PICK_BUILDING) && myHoverBuildings.Count() > 0)
  {
    // An enemy building: the attack preview of the squads decides the cursor.
    if (!locQuiet && locSquads && !myHoverBuildingLocalTeamFlag)
    {
      const int locPreview = GetBuildingAttackPreview(myHoverBuildings[0]);
      if (locPreview == 1)
        SetCursor(SYP_Cursor::SHAPE_ATTACK, true, -1);
      else if (locPreview == 0)
        SetCursor(SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
      else if (locPreview == 4)
        SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
      // Only 4 blocks the order. With 3 the cursor stays as it was, but a right press still begins
      // the drag.
      if (locPreview != 4 && locRightPress)
      {
        const SYP_Building* locBuilding =
          locServices.myFindBuilding ? locServices.myFindBuilding(myHoverBuildings[0]) : nullptr;
        BeginOrderDrag(locBuilding, locQueue);
      }
    }
    else if (!locSquads && mySelectedBuildings.Count() == 0)
      HandleOwnUnitTarget(somePickFlags);
    else if (!locQuiet && !locSquads)
      RunSelectedBuildingsOnBuilding(myHoverBuildings[0], locRightPress);
    else if (!locQuiet && locSquads)
    {
      // A building of the own team: entered when it may be, else walked to.
      const bool locEntering = anEnterAllowedFlag && IssueEnterOrder();
      if (!locEntering && locRightPress)
      {
        if (locServices.mySelectionReaches && !locServices.mySelectionReaches(myGroundTarget))
          SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
        else
          IssueMoveOrder(myOrderSpreadFactor, locQueue);
      }
    }
  }
  else if (somePickFlags & PICK_GROUND)
  {
    if (locSquads && !locQuiet && !myDraggedFlag)
    {
      const bool locInside = IsTargetInPlayfield();
      // The playfield is tested first, because only a target outside it starts the border
      // feedback. One that is inside but out of reach merely gets the refusing cursor.
      if (!locInside || (locServices.mySelectionReaches && !locServices.mySelectionReaches(myGroundTarget)))
      {
        if (!locInside)
        {
          StartPlayfieldFeedback(locNow);
          locStartedFlag = true;
        }
        SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
      }
      else
        SetCursor(SYP_Cursor::SHAPE_MOVE_ALLOWED, true, -1);
    }
    // Not held back by locQuiet, so squads can be sent by a right press on a map. Ordering squads
    // out of buildings is held back.
    if (locSquads && locRightPress)
      IssueMoveOrder(myOrderSpreadFactor, locQueue);
    else if (!locSquads && mySelectedBuildings.Count() > 0 && locRightPress && !locQuiet)
      OrderSquadsOutOfSelectedBuildings(locQueue);
    // Infantry near a forest is shown the cover position it would take.
    const bool locClick = myCursor && myCursor->WasButtonPressed(1);
    if (locSquads && !locClick && !myMoveDragFlag && !myAttackDragFlag && AreAllSelectedInfantry() &&
        locServices.myGetForestDistance)
    {
      const float d = locServices.myGetForestDistance(myGroundTarget);
      // Two limits keep the state from flickering at the edge. With a radius of 10 and a delay of
      // 3, cover starts below 10 and holds until the distance reaches 13.
      if ((myCoverTargetFlag && d < myCoverForestRadius + myCoverForestDelay) || d < myCoverForestRadius)
      {
        if (!locQuiet)
          SetCursor(SYP_Cursor::SHAPE_COVER_POSITION, true, -1);
        // The preview is left out during a replay, while the cover cursor above is still shown.
        if (locServices.myPreviewCoverMove && !locReplay)
          locServices.myPreviewCoverMove(myGroundTarget, myOrderSpreadFactor, GetCoverDistance());
        myCoverTargetFlag = true;
      }
      else
        myCoverTargetFlag = false;
    }
  }
  else
  {
    bool locFeedback = false;
    const int locShape = GetNoGroundCursor(myPickDownwardFlag, locSquads, locFeedback);
    if (!locQuiet)
      SetCursor(locShape, locShape != SYP_Cursor::SHAPE_STANDARD, -1);
    if (locFeedback)
    {
      StartPlayfieldFeedback(locNow);
      locStartedFlag = true;
    }
  }

  // The feedback fades out once the cursor leaves the outside.
  if (myPlayfieldFeedbackFlag)
  {
    // Moved forward on every frame while the feedback runs. In the first frame in which nothing
    // started it again, the end is set once more and the flag falls: at time 12 with a fade of 0.5
    // it stays at 12.5.
    myPlayfieldFeedbackEnd = locNow + myPlayfieldBorder.myFadeTime;
    if (!locStartedFlag)
      myPlayfieldFeedbackFlag = false;
  }
  if (myHoverCommandPoint >= 0 && locServices.mySetCommandPointHovered)
    locServices.mySetCommandPointHovered(myHoverCommandPoint);

  // Placed after the target branches so that it replaces whatever shape they chose.
  if (myMoveBackwardsFlag && !locReplay)
    SetCursor(SYP_Cursor::SHAPE_BACKWARDS, true, -1);

  if (!locReplay)
  {
    DragInput locDrag;
    locDrag.myRightHeldFlag = myCursor && myCursor->IsButtonDown(1);
    locDrag.myRightReleasedFlag = myCursor && myCursor->WasButtonReleased(1);
    locDrag.myNow = locNow;
    // Runs after the branches above, so a drag begun by BeginOrderDrag is already known to the
    // steps in the same frame.
    RunDragSteps(locDrag);
  }

  // Infantry sees the forest edges near its move target.
  if ((somePickFlags & PICK_GROUND) && AreAllSelectedInfantry())
  {
    const float* locPoint = myDraggedFlag ? myDragStart : myGroundTarget;
    // Choosing between the two members yields a bare pointer, while the calls below take an array
    // of three, hence the copy.
    const float locAt[3] = {locPoint[0], locPoint[1], locPoint[2]};
    if (locServices.myGetForestDistance && locServices.myGetForestDistance(locAt) < myCoverForestRadius)
      DrawForestBorders(locAt);
  }
}

// Swaps the selection from buildings to the squads inside them and sends those to the ground
// target. The squads must be added before the move order, and the building list may be emptied
// only after the loop has read it.
void SYP_TangibleUI::OrderSquadsOutOfSelectedBuildings(bool aQueueFlag)
{
  SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
  if (ourServices.myClearUnitSelection)
    ourServices.myClearUnitSelection();
  const OwnTargetServices& o = ourOwnTargetServices;
  int locSquads[LIST_CAPACITY];
  for (int i = 0; i < mySelectedBuildings.Count() && o.myGetExitSquads; ++i)
  {
    int locCount = o.myGetExitSquads(mySelectedBuildings[i], locSquads, LIST_CAPACITY);
    // The reported count may exceed what fits in locSquads, so it is cut to the entries that
    // exist.
    if (locCount > LIST_CAPACITY)
      locCount = LIST_CAPACITY;
    for (int j = 0; j < locCount; ++j)
      if (ourBoxServices.myAddSquad)
        ourBoxServices.myAddSquad(locSquads[j]);
  }
  IssueMoveOrder(1.0f, aQueueFlag);
  mySelectedBuildings.RemoveAll();
}

bool SYP_TangibleUI::AreAllSelectedInfantry() const
{
  // Without this test an empty selection would depend on how the service answers for no squads;
  // here it always gives false.
  const bool locSquads = ourServices.myHasSelectedSquads && ourServices.myHasSelectedSquads();
  return locSquads && ourServices.myAreAllSelectedInfantry && ourServices.myAreAllSelectedInfantry();
}

void SYP_TangibleUI::ShowUnitTooltip(const HoverUnit& aUnit)
{
  if (!ourServices.myShowTooltip)
    return;
  const Zek* locTips = locMember(myData, "myToolTips");
  const Zek* locTexts = locMember(myData, "myTUIText");
  // Stands in for any missing text, so neither the "%s" below nor a tooltip line gets a null
  // pointer. It is static, so the pointer stays valid.
  static const KC_LocChar locEmpty[] = {0};
  auto locText = [](const Zek* aNode, const char* aName) {
    const KC_LocChar* t = aNode ? aNode->GetMemberValueLocString(aName, 0) : nullptr;
    return t ? t : locEmpty;
  };
  KC_LocChar locHealth[128];
  // Gives the label and then, for example, "80/100". The buffer lives on the stack, so the pointer
  // to it in locLines is valid only until this method ends.
  KC_SFormatWide(locHealth, 128, u"%s %d/%d", locText(locTexts, "myHealth"), aUnit.myHealth, aUnit.myMaxHealth);
  const KC_LocChar* locLines[4] = {
    aUnit.myOwnedFlag ? (aUnit.myOwnerName ? aUnit.myOwnerName : locEmpty) : locText(locTips, "myNeutralUnit"),
    aUnit.mySquadName ? aUnit.mySquadName : locEmpty, locHealth, locText(locTexts, "myInForest")};
  // The forest line has to stay last, because it is hidden by passing a count of 3.
  ourServices.myShowTooltip(locLines, aUnit.myInForestFlag ? 4 : 3);
}

// The counterpart of Pick for a point on a map: it fills the hovered unit and the ground target
// from coordinates and not from a cursor ray, then hands over to HandleHover. Both must be set
// before that call, which reads them.
void SYP_TangibleUI::HandleMapPoint(float anX, float aZ)
{
  myMapPoint[0] = anX;
  myMapPoint[1] = aZ;
  myHoverUnits.RemoveAll();
  const int locUnit = ourServices.myGetUnitAtPoint ? ourServices.myGetUnitAtPoint(anX, aZ) : -1;
  if (locUnit >= 0 && locUnit < NO_UNIT)
    myHoverUnits.Add((uint16_t)locUnit);
  myGroundTarget[0] = anX;
  myGroundTarget[1] = ourServices.myGetTerrainHeight ? ourServices.myGetTerrainHeight(anX, aZ) : 0.0f;
  myGroundTarget[2] = aZ;
  // Gives either the unit or the ground, never both as Pick may, so no forest edges are drawn when
  // a unit is at the point.
  HandleHover(myHoverUnits.Count() > 0 ? PICK_UNIT : PICK_GROUND, false, true);
}

// Refines the attack cursor that HandleHover has already set. Without a hit chance it changes
// nothing, so that shape stays.
void SYP_TangibleUI::ShowAttackCursor(int aPreview, const float (&aPosition)[3], float aRadius)
{
  const float locChance = ourServices.myGetHitChance ? ourServices.myGetHitChance(aPosition, aRadius) : 0.0f;
  if (!(locChance > 0.0f))
    return;
  if (aPreview == 1)
  {
    // Without a cursor the count is 0, which GetAttackCursorFrame answers with -1.
    const int locCount = myCursor ? myCursor->GetImageCount(SYP_Cursor::SHAPE_ATTACK) : 0;
    SetCursor(SYP_Cursor::SHAPE_ATTACK, true, GetAttackCursorFrame(locChance, locCount));
  }
  else if (aPreview == 0)
    SetCursor(SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
  else
    SetCursor(SYP_Cursor::SHAPE_ATTACK_OOLOF, true, -1);
}
