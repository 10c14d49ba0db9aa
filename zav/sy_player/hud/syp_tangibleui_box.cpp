// The end of a selection box or click: the candidates under the box (the
// mega map's icons while it is open, else the 3D view), the selection rules
// by modifier and role, boxes of enemies attacked, other players' squads
// viewed, and the buildings under the box when no squad was taken.
#include "syp_tangibleui.h"

#include "syco_controlleroptions.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include "kc_assert.h"
#include "ki_time.h"

namespace
{
const float locQuickBoxTime = 0.1f;
// Passed to IssueAttackOrder together with the enemies that a box has gathered.
const float locBoxAttackRadius = 5.0f;
} // namespace

// One table shared by every instance. Each entry is tested before it is called, so an unset one
// falls back to a neutral answer such as a count of 0 or no unit.
SYP_TangibleUI::BoxServices SYP_TangibleUI::ourBoxServices;

// The rectangle starts with no size, so a release without mouse movement still leaves a valid one
// to test. Both flags set here stay up until EndBox lowers them.
void SYP_TangibleUI::StartSelectionBox(float anX, float aY)
{
  myBoxStart[0] = myBoxCurrent[0] = anX;
  myBoxStart[1] = myBoxCurrent[1] = aY;
  myBoxRect[0] = myBoxRect[2] = anX;
  myBoxRect[1] = myBoxRect[3] = aY;
  myBusyFlag = true;
  myBoxRunningFlag = true;
}

// Keeps the rectangle ordered, low corner in 0 and 1 and high corner in 2 and 3, whichever way the
// mouse is dragged. A start at (300, 200) with the mouse at (100, 250) gives 100, 200, 300, 250.
void SYP_TangibleUI::SetBoxCorner(float anX, float aY)
{
  myBoxCurrent[0] = anX;
  myBoxCurrent[1] = aY;
  myBoxRect[0] = myBoxStart[0] < anX ? myBoxStart[0] : anX;
  myBoxRect[2] = myBoxStart[0] < anX ? anX : myBoxStart[0];
  myBoxRect[1] = myBoxStart[1] < aY ? myBoxStart[1] : aY;
  myBoxRect[3] = myBoxStart[1] < aY ? aY : myBoxStart[1];
}

void SYP_TangibleUI::UpdateBoxStep()
{
  float locX = 0.0f, locY = 0.0f;
  GetMousePosition(locX, locY);
  // The corner moves first, so UpdateSelectionBox works with this step's rectangle.
  SetBoxCorner(locX, locY);
  UpdateSelectionBox();
}

// Reads all input once into a BoxInput, so RunFinishSelectionBox decides from that snapshot alone.
// Without a cursor both button flags are false, which counts as a finished box and not as waiting.
void SYP_TangibleUI::FinishSelectionBox()
{
  BoxInput locInput;
  locInput.myLeftHeldFlag = myCursor && myCursor->IsButtonDown(0);
  locInput.myLeftReleasedFlag = myCursor && myCursor->WasButtonReleased(0);
  GetMousePosition(locInput.myCursor[0], locInput.myCursor[1]);
  locInput.myAddFlag = IsActionHeld("STACK_MODIFIER");
  locInput.mySameTypeFlag = IsActionHeld("SELECT_TYPE_MODIFIER");
  locInput.myHoldTime = (float)myLeftHeldTime;
  locInput.myNow = KI_Time::ourCurrentTime;
  RunFinishSelectionBox(locInput);
}

// With aReplaceFlag the selection is emptied and its observers told as well. The aborted ends use
// this: a click that finds no unit drops the selection unless the add modifier was held.
void SYP_TangibleUI::EndBox(bool aReplaceFlag)
{
  myBoxRunningFlag = false;
  myBusyFlag = false;
  if (!aReplaceFlag)
    return;
  if (ourServices.myClearUnitSelection)
    ourServices.myClearUnitSelection();
  if (ourServices.myTellSelectionObservers)
    ourServices.myTellSelectionObservers();
}

// Ownership is not tested here, so enemy and allied units pass too and have to be sorted out by
// the caller.
bool SYP_TangibleUI::PassesBoxFilter(const BoxUnit& aUnit) const
{
  return aUnit.myVisibleFlag && !aUnit.myHiddenByTerrainFlag && aUnit.mySelectableFlag;
}

// An own infantry unit of a squad brings its squad into the friendly
// targets; any other unit is a candidate itself.
void SYP_TangibleUI::AddBoxCandidate(int aUnit, const BoxUnit& aUnitInfo)
{
  // One soldier stands for the whole squad. Members already listed are skipped, so a second
  // soldier of the same squad adds nothing.
  if (aUnitInfo.myLocalPlayerFlag && aUnitInfo.myInfantryFlag && aUnitInfo.mySquad >= 0 &&
      ourBoxServices.myGetSquadUnits)
  {
    uint16_t locUnits[LIST_CAPACITY];
    const int locCount = ourBoxServices.myGetSquadUnits(aUnitInfo.mySquad, locUnits, LIST_CAPACITY);
    // The second bound keeps the loop inside the array even if the service reports more units than
    // it had room for.
    for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
      if (!myFriendlyTargets.Contains(locUnits[i]))
        myFriendlyTargets.Add(locUnits[i]);
    return;
  }
  // Lists hold 16 bit ids, so the caller must pass an id that fits; the click path checks against
  // NO_UNIT before coming here.
  if (!myHoverUnits.Contains((uint16_t)aUnit))
    myHoverUnits.Add((uint16_t)aUnit);
}

// The friendly targets' squads, in the order they first appear, taken into
// the selection by the mode; only squads the local player leads.
void SYP_TangibleUI::SelectFriendlySquads(int aMode, bool aStationaryFlag)
{
  const BoxServices& b = ourBoxServices;
  int locSquads[LIST_CAPACITY];
  bool locStationary[LIST_CAPACITY];
  int locCount = 0;
  for (int i = 0; i < myFriendlyTargets.Count(); ++i)
  {
    BoxUnit u;
    if (!b.myGetBoxUnit || !b.myGetBoxUnit(myFriendlyTargets[i], u) || u.mySquad < 0 || !u.mySquadLocalFlag)
      continue;
    // Squads are kept once each: units of squads 4, 4, 7, 4 give 4, 7. The first unit met also
    // decides whether its squad counts as stationary.
    bool locSeen = false;
    for (int k = 0; k < locCount && !locSeen; ++k)
      locSeen = locSquads[k] == u.mySquad;
    if (locSeen)
      continue;
    locSquads[locCount] = u.mySquad;
    locStationary[locCount] = u.myStationaryFlag;
    ++locCount;
  }
  const auto locSelected = [&b]() { return b.myGetSelectedSquadCount ? b.myGetSelectedSquadCount() : 0; };
  const auto locClear = []() {
    if (ourServices.myClearUnitSelection)
      ourServices.myClearUnitSelection();
  };
  const auto locAdd = [&b](int aSquad) {
    if (b.myAddSquad)
      b.myAddSquad(aSquad);
  };
  bool locEmptiedFlag = false;
  for (int k = 0; k < locCount; ++k)
  {
    switch (aMode)
    {
    case SELECT_REPLACE:
      // Emptied only before the first squad, otherwise each squad would throw out the one taken
      // before it. As this sits inside the loop, a replace with no eligible squad leaves the
      // selection alone.
      if (!locEmptiedFlag)
        locClear();
      locEmptiedFlag = true;
      locAdd(locSquads[k]);
      break;
    case SELECT_REMOVE:
      if (b.myRemoveSquad)
        b.myRemoveSquad(locSquads[k]);
      break;
    default:
      // Add, and add without replacing: an empty selection takes the squad;
      // else a selection holding another player's squad is emptied first,
      // and only squads of the selection's class (stationary or not) join.
      if (locSelected() == 0)
      {
        // The count is asked again for each squad, so only a squad that meets an empty selection
        // skips the class test below.
        locAdd(locSquads[k]);
        break;
      }
      if (ourServices.myHasForeignSquadSelected && ourServices.myHasForeignSquadSelected())
        locClear();
      if (locStationary[k] == aStationaryFlag)
        locAdd(locSquads[k]);
      break;
    }
  }
  if (b.myMatchStoredSelections)
    b.myMatchStoredSelections();
}

// Works in numbered stages: gather candidates into myHoverUnits and myFriendlyTargets, deal with
// other players' units, sort the rest into friends and enemies, then attack or select, and last
// try buildings. The stages share these member lists, so their order matters. The result tells
// which way the box ended.
SYP_TangibleUI::BoxResult SYP_TangibleUI::RunFinishSelectionBox(const BoxInput& anInput)
{
  // Nothing has been changed yet at this point, so the call can be repeated while the button is
  // down. A button reported both held and released in the same frame finishes the box.
  if (anInput.myLeftHeldFlag && !anInput.myLeftReleasedFlag)
    return BOX_WAITING;
  const BoxServices& b = ourBoxServices;
  const bool locMegaMap = IsMegaMapOpen();

  // 1. The box as it ends.
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  myDragTargets.RemoveAll();
  myHoverUnits.RemoveAll();
  // The release position must be in the rectangle before IsBoxClick and the unit queries read it.
  SetBoxCorner(anInput.myCursor[0], anInput.myCursor[1]);
  myBusyFlag = true;

  // 2. The modifiers, and the class of what is selected.
  int locMode = anInput.myAddFlag ? SELECT_ADD : SELECT_REPLACE;
  const bool locSameType = anInput.mySameTypeFlag;
  // Counted before anything is changed; later stages use it to tell whether the selection already
  // had a class of its own.
  const int locSelectedSquads = b.myGetSelectedSquadCount ? b.myGetSelectedSquadCount() : 0;
  bool locStationary = false;
  if (locSelectedSquads > 0)
  {
    // The first selected leader speaks for the class of the whole selection. With nothing selected
    // the class stays not stationary.
    const int locLeader = b.myGetFirstSelectedLeader ? b.myGetFirstSelectedLeader() : -1;
    KC_ASSERT(locLeader >= 0 && "gameUnit");
    BoxUnit u;
    if (locLeader >= 0 && b.myGetBoxUnit && b.myGetBoxUnit(locLeader, u))
      locStationary = u.myStationaryFlag;
  }
  // Fixed now because locMode may still become SELECT_ADD_KEEP; EndBox needs to know only whether
  // the add modifier was up.
  const bool locReplace = locMode == SELECT_REPLACE;

  // 3. The candidates.
  const bool locClick = IsBoxClick(myBoxRect);
  BoxUnit locInfo;
  if (locMegaMap)
  {
    uint16_t locUnits[LIST_CAPACITY];
    const int locCount = b.myGetMegaMapUnitsInBox ? b.myGetMegaMapUnitsInBox(myBoxRect, locUnits, LIST_CAPACITY) : 0;
    for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
    {
      BoxUnit u;
      // A single unit that is unknown or not visible ends the whole box, whereas one in a closed
      // container is merely passed over.
      if (!b.myGetBoxUnit || !b.myGetBoxUnit(locUnits[i], u) || !u.myVisibleFlag)
      {
        EndBox(locReplace);
        return BOX_ABORTED;
      }
      if (u.myInClosedContainerFlag)
        continue;
      AddBoxCandidate(locUnits[i], u);
    }
    if (locMode == SELECT_ADD)
      locMode = SELECT_ADD_KEEP;
  }
  else if (locClick)
  {
    const int locUnit =
      ourServices.myPickUnit ? ourServices.myPickUnit(anInput.myCursor[0], anInput.myCursor[1], false, -1, true) : -1;
    if (locUnit < 0 || locUnit >= NO_UNIT || !b.myGetBoxUnit || !b.myGetBoxUnit(locUnit, locInfo) ||
        !locInfo.myVisibleFlag)
    {
      EndBox(locReplace);
      return BOX_ABORTED;
    }
    bool locWindowUsed = false;
    // The type modifier is tested first, so IsDoubleClick is not asked while it is held. Another
    // player's unit double-clicked ends up in no list, since only the local player's units are
    // handled inside.
    if (locSameType || IsDoubleClick(locUnit, anInput.myNow))
    {
      locWindowUsed = true;
      if (locInfo.myLocalPlayerFlag)
      {
        SelectSameTypeAround(locUnit);
        // Closed only after a real double click, so that a third click starts a new count instead
        // of pairing with the second.
        if (!locSameType)
          CloseClickWindow();
        // An empty selection has no class, so the clicked unit supplies it. Otherwise, in the add
        // modes, further stationary squads would fail the class test in SelectFriendlySquads.
        if (locSelectedSquads == 0 && locInfo.myStationaryFlag)
          locStationary = true;
      }
    }
    else if (!locInfo.myInClosedContainerFlag)
    {
      if (locInfo.myLocalPlayerFlag)
        OpenClickWindow(locUnit, anInput.myNow);
      AddBoxCandidate(locUnit, locInfo);
    }
    // Plain add clicks use the keep mode; a double click or the type modifier stays with
    // SELECT_ADD.
    if (locMode == SELECT_ADD && !locWindowUsed && !locSameType)
      locMode = SELECT_ADD_KEEP;
  }
  else
  {
    uint16_t locUnits[LIST_CAPACITY];
    const int locCount = b.myGetOwnUnitsInBox ? b.myGetOwnUnitsInBox(myBoxRect, locUnits, LIST_CAPACITY) : 0;
    // Units go straight into the list here without squad expansion. SelectFriendlySquads later
    // works by squad, so one boxed member is enough to bring in its squad.
    for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
      if (!myHoverUnits.Contains(locUnits[i]))
        myHoverUnits.Add(locUnits[i]);
    // A short or empty drag may also take the unit under the cursor, as judged by TakesRayUnit
    // from the hold time and the number of units found.
    if (TakesRayUnit(anInput.myHoldTime, locCount) && ourServices.myPickUnit)
    {
      const int locUnit = ourServices.myPickUnit(anInput.myCursor[0], anInput.myCursor[1], false, -1, true);
      BoxUnit u;
      if (locUnit >= 0 && locUnit < NO_UNIT && b.myGetBoxUnit && b.myGetBoxUnit(locUnit, u) && u.mySelectableFlag &&
          !myHoverUnits.Contains((uint16_t)locUnit))
        myHoverUnits.Add((uint16_t)locUnit);
    }
    // A box holding exactly one unit follows the click's rules for the add mode and the type
    // modifier.
    if (myHoverUnits.Count() == 1)
    {
      if (locMode == SELECT_ADD && !locSameType)
        locMode = SELECT_ADD_KEEP;
      BoxUnit u;
      if (locSameType && b.myGetBoxUnit && b.myGetBoxUnit(myHoverUnits[0], u) && u.myLocalPlayerFlag)
      {
        SelectSameTypeAround(myHoverUnits[0]);
        if (locSelectedSquads == 0 && u.myStationaryFlag)
          locStationary = true;
      }
    }
  }

  // 4. No building stays selected.
  mySelectedBuildings.RemoveAll();

  // 5 to 7. Other players' units.
  bool locForeign = false, locOwn = false;
  // Units that fail the filter count for neither side, so a hidden enemy cannot turn the box into
  // a viewing one.
  for (int i = 0; i < myHoverUnits.Count(); ++i)
  {
    BoxUnit u;
    if (b.myGetBoxUnit && b.myGetBoxUnit(myHoverUnits[i], u) && PassesBoxFilter(u))
    {
      locForeign = locForeign || !u.myLocalPlayerFlag;
      locOwn = locOwn || u.myLocalPlayerFlag;
    }
  }
  // Other players' squads are only viewed. The box ends whether or not the
  // observers saw a change: a box left running would finish again every
  // frame with the button up.
  const auto locViewForeignSquads = [this, &b]() {
    // Emptied first, so the viewed squads replace the player's own selection instead of joining
    // it.
    if (ourServices.myClearUnitSelection)
      ourServices.myClearUnitSelection();
    for (int i = 0; i < myHoverUnits.Count(); ++i)
    {
      BoxUnit u;
      if (b.myGetBoxUnit && b.myGetBoxUnit(myHoverUnits[i], u) && PassesBoxFilter(u) && !u.myLocalPlayerFlag &&
          u.mySquad >= 0 && b.mySelectSquadForViewing)
        b.mySelectSquadForViewing(u.mySquad);
    }
    if (b.myOpenTeamView)
      b.myOpenTeamView();
    if (b.myTellObserversChanged)
      b.myTellObserversChanged();
    EndBox(false);
  };
  if (locMegaMap && !locClick && locForeign)
  {
    // Own units win a box; a box of others' units only takes nothing.
    FixedList<uint16_t> locKept;
    for (int i = 0; i < myHoverUnits.Count(); ++i)
    {
      BoxUnit u;
      const bool locKnown = b.myGetBoxUnit && b.myGetBoxUnit(myHoverUnits[i], u);
      // With own unit 12 and enemy 30 in the box only 12 stays; with 30 alone locOwn is false and
      // the list ends up empty. Own units failing the filter are kept here but dropped in stage 8.
      if (locOwn && locKnown && (!PassesBoxFilter(u) || u.myLocalPlayerFlag))
        locKept.Add(myHoverUnits[i]);
    }
    myHoverUnits.RemoveAll();
    for (int i = 0; i < locKept.Count(); ++i)
      myHoverUnits.Add(locKept[i]);
  }
  else if (locMegaMap && locClick && locForeign)
  {
    locViewForeignSquads();
    return BOX_VIEWED;
  }
  else if (!locMegaMap && locClick && myHoverUnits.Count() == 1 && locForeign)
  {
    uint32_t locBuilding = 0;
    // A building picked along with the foreign unit gets the first try; the unit's squad is viewed
    // only when no building was picked.
    if (b.myGetLastPickedBuilding && b.myGetLastPickedBuilding(locBuilding))
    {
      myHoverBuildings.RemoveAll();
      myHoverBuildings.Add(locBuilding);
      if (ourServices.myClearUnitSelection)
        ourServices.myClearUnitSelection();
      const int locNow = b.myGetSelectedSquadCount ? b.myGetSelectedSquadCount() : 0;
      if (locNow == 0 && RunSelectionBoxStep(false, true))
      {
        myHoverUnits.RemoveAll();
        EndBox(false);
        if (ourServices.myTellSelectionObservers)
          ourServices.myTellSelectionObservers();
        return BOX_BUILDINGS;
      }
      return BOX_VIEWED;
    }
    locViewForeignSquads();
    return BOX_VIEWED;
  }

  // 8. Enemies, stationary units and the rest.
  FixedList<uint16_t> locStationaryUnits;
  // Allied units land among the friendly targets, but SelectFriendlySquads passes over squads the
  // local player does not lead.
  for (int i = 0; i < myHoverUnits.Count(); ++i)
  {
    BoxUnit u;
    if (!b.myGetBoxUnit || !b.myGetBoxUnit(myHoverUnits[i], u) || !PassesBoxFilter(u))
      continue;
    if (!u.myLocalPlayerFlag && !u.myLocalTeamFlag)
      myEnemyTargets.Add(myHoverUnits[i]);
    else if (u.myStationaryFlag)
      locStationaryUnits.Add(myHoverUnits[i]);
    else if (!myFriendlyTargets.Contains(myHoverUnits[i]))
      myFriendlyTargets.Add(myHoverUnits[i]);
  }
  // Stationary units count only when nothing mobile was found: three tanks and a turret in one box
  // give the three tanks.
  if (myFriendlyTargets.Count() == 0)
    for (int i = 0; i < locStationaryUnits.Count(); ++i)
      myFriendlyTargets.Add(locStationaryUnits[i]);

  // 9 and 10. Attack the enemies, or take the friendly squads.
  const bool locForeignSelected = ourServices.myHasForeignSquadSelected && ourServices.myHasForeignSquadSelected();
  const BoxOutcome locOutcome =
    DecideBoxOutcome(myFriendlyTargets.Count(), myEnemyTargets.Count(), locForeignSelected, locMegaMap, locMode);
  if (locOutcome == BOX_ATTACK)
    IssueAttackOrder(&myEnemyTargets, nullptr, false, 0, locBoxAttackRadius);
  else if (locOutcome == BOX_EMPTY && ourServices.myClearUnitSelection)
    ourServices.myClearUnitSelection();
  else if (locOutcome == BOX_SELECT)
    SelectFriendlySquads(locMode, locStationary);

  // 11. The observers; when nothing changed the box ends here.
  const bool locChanged = b.myTellObserversChanged ? b.myTellObserversChanged() : true;
  // The box ends before the early return, so both ways out leave it stopped. An unset observer
  // service counts as a change and lets the building stage run.
  EndBox(false);
  if (!locChanged)
    return BOX_UNCHANGED;

  // 12. The buildings under the box when no squad was taken.
  if (!locMegaMap)
  {
    myHoverBuildings.RemoveAll();
    uint32_t locBuilding = 0;
    // A picked building empties the unit selection and so can win even over squads just taken.
    // Buildings merely inside the box do not, so they are used only if no squad is selected.
    if (b.myGetLastPickedBuilding && b.myGetLastPickedBuilding(locBuilding))
    {
      myHoverBuildings.Add(locBuilding);
      if (ourServices.myClearUnitSelection)
        ourServices.myClearUnitSelection();
    }
    else if (b.myGetOwnBuildingsInBox)
    {
      uint32_t locIds[LIST_CAPACITY];
      const int locCount = b.myGetOwnBuildingsInBox(myBoxRect, locIds, LIST_CAPACITY);
      for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
        myHoverBuildings.Add(locIds[i]);
    }
    const int locNow = b.myGetSelectedSquadCount ? b.myGetSelectedSquadCount() : 0;
    if (locNow == 0 && myHoverBuildings.Count() > 0 && RunSelectionBoxStep(false, true))
    {
      if (ourServices.myClearUnitSelection)
        ourServices.myClearUnitSelection();
      myHoverUnits.RemoveAll();
      if (ourServices.myTellSelectionObservers)
        ourServices.myTellSelectionObservers();
      return BOX_BUILDINGS;
    }
  }

  // 13. The game hears of the selection.
  if (locOutcome == BOX_SELECT && b.myNotifyPlayerAction)
  {
    // Counted after the selection was made, so nothing is sent if every squad was turned down. One
    // squad reports 0, two or more report 1.
    const int locNow = b.myGetSelectedSquadCount ? b.myGetSelectedSquadCount() : 0;
    if (locNow > 0)
      b.myNotifyPlayerAction(locNow == 1 ? 0 : 1);
  }
  return BOX_DONE;
}
