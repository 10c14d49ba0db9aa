/*
 * Keeps a grid in which each cell holds the index of a unit that sees it, a mark for a
 * line-of-sight area, or fog. Update evaluates blocks under a cost limit while AdvanceBlock steps
 * through the grid; at each new row of blocks PrepareRowBand gathers the units that can reach it,
 * and BuildBlockCandidates narrows these down for one block. After a full sweep the units'
 * movement is measured and the grid uploaded, so that the next sweep can skip tests for units that
 * stood still. Entries of myUnits must keep their index while cells refer to them.
 */
#include "za3d_fowmanager.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "syco_losarea.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZA3D_FOWManager* ZA3D_FOWManager::ourInstance = nullptr;
bool ZA3D_FOWManager::ourMatchFlag = false;

namespace
{
  const int locConsoleFlags = 3;
  const float locFarAway = 10000.0f;
  // A unit that moved more than 2 units since the last sweep is re-tested.
  const float locMoveDistance2 = 4.0f;
  // Units closer than 4 units stand for each other in a row band.
  const float locCloseDistance2 = 16.0f;
  const float locMinizoneGrace = 5.0f;
  // The costs are relative weights, not times. With an empty unit list a block costs 64, so at the
  // default limit of 5000 a full-quality frame ends after 79 blocks: 78 of them cost 4992, the
  // 79th brings 5056.
  const int locCostPerBlock = 64;
  const int locCostPerTest = 1;
  const int locCostPerHit = 100;
  const int locCostPerCandidate = 3;
  // The default playfield without mission or map: 512 samples of 3 units.
  const float locDefaultExtent = 1536.0f;
}

// ---- Life cycle ---------------------------------------------------------------------------

ZA3D_FOWManager::ZA3D_FOWManager()
  : myUnits(0, 64), myGrid(GRID_SIZE * GRID_SIZE, GRID_SIZE), myBlockModes(NUM_BLOCKS, 16), myBlockCandidateCounts(NUM_BLOCKS, 16),
    myRowBand(128, 128), myCandidates(128, 128), myMinizones(4, 4)
{
  myGrid.Add((short)CELL_FOG, GRID_SIZE * GRID_SIZE);
  // Starting at mode 2 makes the first full-quality sweep see no mode change; units are still
  // tested in it because of the move counter they are added with.
  myBlockModes.Add(2, NUM_BLOCKS);
  myBlockCandidateCounts.Add((short)0, NUM_BLOCKS);
  memset(myBinCounts, 0, sizeof(myBinCounts));
  memset(myStaging, 0, sizeof(myStaging));
}

ZA3D_FOWManager::~ZA3D_FOWManager()
{
  // The areas are owned by the manager; the units are not and are left alone.
  for (int i = 0; i < myMinizones.Count(); ++i)
    delete myMinizones[i];
  myMinizones.RemoveAll();
}

bool ZA3D_FOWManager::Create(const SYCO_MissionInfo* aMission)
{
  KC_ASSERT_TEXT(ourInstance == 0, "ourInstance == 0");
  // A second call keeps the first instance as it is, so the mission passed with it is not applied.
  if (ourInstance)
    return true;
  ourInstance = new ZA3D_FOWManager();
  ourInstance->SetPlayfield(aMission);
  ourInstance->CreateRenderResources();
  ourInstance->RegisterConsole();
  return true;
}

void ZA3D_FOWManager::Destroy()
{
  if (!ourInstance)
    return;
  // The console was given the addresses of members, so its variables must go before the object is
  // deleted.
  ourInstance->UnregisterConsole();
  ourInstance->ReleaseRenderResources();
  delete ourInstance;
  ourInstance = nullptr;
}

void ZA3D_FOWManager::SetPlayfield(const SYCO_MissionInfo* aMission)
{
  myMin = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myMax = KC_Vector3f(locDefaultExtent, 0.0f, locDefaultExtent);
  if (aMission)
  {
    const SYCO_MissionInfo::Playfield& locField = aMission->GetPlayfield();
    myMin = KC_Vector3f(locField.myWorldMinX, 0.0f, locField.myWorldMinZ);
    myMax = KC_Vector3f(locField.myWorldMaxX, 0.0f, locField.myWorldMaxZ);
  }
  else if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
  {
    // The map's rectangle is in samples of 3 units: x1 = 512 gives a maximum x of 1536.
    const SYCO_Map::Rect& locField = locMap->GetPlayfield();
    myMin = KC_Vector3f((float)locField.x0 * 3.0f, 0.0f, (float)locField.z0 * 3.0f);
    myMax = KC_Vector3f((float)locField.x1 * 3.0f, 0.0f, (float)locField.z1 * 3.0f);
  }
}

void ZA3D_FOWManager::RegisterConsole()
{
  SY3D_Console::AddBoolVariable("FOW.Enable", &myEnableFlag, locConsoleFlags);
  SY3D_Console::AddIntVariable("FOW.MaxAllowedCostPerUpdate", &myMaxAllowedCostPerUpdate, locConsoleFlags);
  SY3D_Console::AddIntVariable("FOW.DiscardedUnits1", &myDiscardedUnits1, locConsoleFlags);
  SY3D_Console::AddIntVariable("FOW.DiscardedUnits2", &myDiscardedUnits2, locConsoleFlags);
  SY3D_Console::AddBoolVariable("FOW.TestRender", &myTestRenderFlag, locConsoleFlags);
  SY3D_Console::AddFloatVariable("FOW.Constant0", &myConstants[0], locConsoleFlags);
  SY3D_Console::AddFloatVariable("FOW.Constant1", &myConstants[1], locConsoleFlags);
  SY3D_Console::AddFloatVariable("FOW.Constant2", &myConstants[2], locConsoleFlags);
  SY3D_Console::AddFloatVariable("FOW.Constant3", &myConstants[3], locConsoleFlags);
  static const char* const locChannels[4] = {"r", "g", "b", "a"};
  char locName[64];
  for (int i = 0; i < 4; ++i)
  {
    snprintf(locName, sizeof(locName), "FOW.OverlayColor1.%s", locChannels[i]);
    SY3D_Console::AddFloatVariable(locName, &myOverlayColor1[i], locConsoleFlags);
    snprintf(locName, sizeof(locName), "FOW.OverlayColor2.%s", locChannels[i]);
    SY3D_Console::AddFloatVariable(locName, &myOverlayColor2[i], locConsoleFlags);
  }
  SY3D_Console::AddFloatVariable("FOW.Repeat.x", &myRepeat[0], locConsoleFlags);
  SY3D_Console::AddFloatVariable("FOW.Repeat.y", &myRepeat[1], locConsoleFlags);
}

void ZA3D_FOWManager::UnregisterConsole()
{
  // Must name every variable that RegisterConsole adds; a name left out would leave the console
  // with an address inside the deleted manager.
  static const char* const locNames[] = {
    "FOW.Enable", "FOW.MaxAllowedCostPerUpdate", "FOW.DiscardedUnits1", "FOW.DiscardedUnits2", "FOW.TestRender",
    "FOW.Constant0", "FOW.Constant1", "FOW.Constant2", "FOW.Constant3", "FOW.OverlayColor1.r", "FOW.OverlayColor1.g",
    "FOW.OverlayColor1.b", "FOW.OverlayColor1.a", "FOW.OverlayColor2.r", "FOW.OverlayColor2.g", "FOW.OverlayColor2.b",
    "FOW.OverlayColor2.a", "FOW.Repeat.x", "FOW.Repeat.y"};
  for (const char* locName : locNames)
    SY3D_Console::Remove(locName);
}

// ---- Units, areas and modes ------------------------------------------------------------

void ZA3D_FOWManager::AddUnit(ZA3D_FOWUnit* aUnit)
{
  // A new unit is tested for the rest of the running sweep (counter 2). At its end the far-away
  // last position counts as movement, which sets the counter to 1 for one full sweep more; if the
  // unit then stands still it drops to 0.
  FOWUnit locEntry{aUnit, KC_Vector3f(locFarAway, locFarAway, locFarAway), 0.0f, 0, 2};
  for (int i = 0; i < myUnits.Count(); ++i)
    if (!myUnits[i].myUnit)
    {
      // Cells may still hold the index of the slot's former unit. They now name the new one, and
      // its nonzero counter makes them be tested again before they are believed.
      locEntry.myIndex = i;
      myUnits[i] = locEntry;
      return;
    }
  KC_ASSERT_TEXT(myUnits.Count() <= 0x0fff, "myUnits.Count() <= 0x0fff");
  // Indices stay within 0..0x0FFF, so a cell value below MAX_UNITS is a unit and cannot be
  // mistaken for CELL_MINIZONE. A unit beyond that is not added.
  if (myUnits.Count() >= MAX_UNITS)
    return;
  locEntry.myIndex = myUnits.Count();
  myUnits.Add(locEntry);
}

void ZA3D_FOWManager::RemoveUnit(ZA3D_FOWUnit* aUnit)
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (myUnits[i].myUnit == aUnit)
    {
      // The slot is emptied rather than removed, because removal would shift the indices that
      // cells and the row band hold. Cells naming it turn to fog, or to another unit, when they
      // are next evaluated.
      myUnits[i].myUnit = nullptr;
      return;
    }
}

bool ZA3D_FOWManager::HasUnit(const ZA3D_FOWUnit* aUnit) const
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (aUnit && myUnits[i].myUnit == aUnit)
      return true;
  return false;
}

void ZA3D_FOWManager::ResetUnit(ZA3D_FOWUnit* aUnit)
{
  for (int i = 0; i < myUnits.Count(); ++i)
    if (myUnits[i].myUnit == aUnit)
    {
      // From 2 the counter falls to 1 at the end of the running sweep and to 0 after the next, so
      // even a unit that stands still gets one whole sweep of tests. Changes that are not
      // movement, such as a new team or view range, need this to reach the cells.
      myUnits[i].myMoveCounter = 2;
      myUnits[i].mySortKey = 0.0f;
      return;
    }
}

void ZA3D_FOWManager::ResetAllUnits()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    myUnits[i].myMoveCounter = 2;
    myUnits[i].mySortKey = 0.0f;
  }
}

void ZA3D_FOWManager::AddMinizone(SYCO_LOSArea* anArea)
{
  if (anArea)
    myMinizones.Add(anArea);
}

void ZA3D_FOWManager::SetMinizoneExpiry(int anId, float aTime)
{
  for (int i = 0; i < myMinizones.Count(); ++i)
    if (myMinizones[i]->myId == anId)
    {
      myMinizones[i]->myExpiryTime = aTime;
      return;
    }
}

void ZA3D_FOWManager::SetMegamapMode(bool anOnFlag)
{
  // Worked out before myMegamapFlag changes, since it asks for a clear just on the switch from off
  // to on. In very low quality that switch also takes Update from mode 1 to mode 2.
  myClearRequestFlag = anOnFlag && !myMegamapFlag && myVeryLowQualityFlag;
  myMegamapFlag = anOnFlag;
}

void ZA3D_FOWManager::ClearBorder()
{
  for (int i = 0; i < GRID_SIZE; ++i)
  {
    // A cell set to fog here is filled again by a unit whose move counter is not 0, by an area, or
    // after a change of the block's mode; units standing still are not asked.
    myGrid[i] = (short)CELL_FOG;
    myGrid[(GRID_SIZE - 1) * GRID_SIZE + i] = (short)CELL_FOG;
    myGrid[i * GRID_SIZE] = (short)CELL_FOG;
    myGrid[i * GRID_SIZE + GRID_SIZE - 1] = (short)CELL_FOG;
  }
}

void ZA3D_FOWManager::ReleaseWorldData()
{
  // The units belong to the world that goes; cells that name them would
  // point at reused entries.
  myUnits.RemoveAll();
  myRowBand.RemoveAll();
  // The candidates are pointers into myUnits and cannot outlive its entries.
  myCandidates.RemoveAll();
  for (int i = 0; i < myGrid.Count(); ++i)
    myGrid[i] = (short)CELL_FOG;
}

KC_Vector3f ZA3D_FOWManager::GetCellPosition(int anX, int aZ) const
{
  // On the default field a cell is 1536 / 128 = 12 units wide, so cell 64 starts at 768.
  return KC_Vector3f(myMin.x + (myMax.x - myMin.x) * (float)anX / (float)GRID_SIZE, 0.0f,
                     myMin.z + (myMax.z - myMin.z) * (float)aZ / (float)GRID_SIZE);
}

float ZA3D_FOWManager::GroundHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetY(anX, aZ, true, true) : 0.0f;
}

// ---- The seeing test -----------------------------------------------------------------------

bool ZA3D_FOWManager::IsSeenByUnit(const FOWUnit& anEntry, const KC_Vector3f& aPoint)
{
  // The entry must have a unit; EvaluateSample and BuildBlockCandidates both leave out empty
  // slots.
  const ZA3D_FOWUnit* locUnit = anEntry.myUnit;
  const int locTeam = locUnit->GetFOWTeam();
  if (locTeam == 0)
    return false;
  // A spectator sees nothing with SPECTATE_NONE, skips the team test with SPECTATE_ALL, and is
  // held to the team test in other modes. Without a local player record the team test fails for
  // every unit.
  bool locTeamTest = true;
  if (myLocalPlayerInfo && myLocalPlayerInfo->IsSpectator())
  {
    const int locMode = myLocalPlayerInfo->GetSpectatorViewMode();
    if (locMode == SYCO_PlayerInfo::SPECTATE_NONE)
      return false;
    locTeamTest = locMode != SYCO_PlayerInfo::SPECTATE_ALL;
  }
  if (locTeamTest && !(myLocalPlayerInfo && myLocalPlayerInfo->IsTeam(locTeam)))
    return false;
  myCost += locCostPerTest;
  const float locRange = locUnit->GetViewRange();
  const KC_Vector3f locDelta = locUnit->GetFOWPosition() - aPoint;
  // The distance is taken in three dimensions, so height uses up range: with a range of 50, a
  // point 40 across and 30 below is exactly 50 away, and the strict comparison leaves it unseen.
  if (!(locRange * locRange > locDelta.Length2()))
    return false;
  myCost += locCostPerHit;
  return true;
}

// ---- The frame -----------------------------------------------------------------------------

void ZA3D_FOWManager::Update(bool aVeryLowQualityFlag)
{
  myVeryLowQualityFlag = aVeryLowQualityFlag;
  Update();
}

void ZA3D_FOWManager::Update()
{
  // A sweep is 256 blocks. At 80 blocks a frame it takes at least 4 frames, at 26 at least 10, and
  // it may end in the middle of a frame.
  myCost = 0;
  myBandUnitsCurrentFlag = myAllUnitsCurrentFlag = false;
  myInUpdateFlag = true;
  const bool locReduced = myVeryLowQualityFlag && !myMegamapFlag;
  const int locBudget = locReduced ? BLOCKS_PER_FRAME_VERY_LOW : BLOCKS_PER_FRAME;
  const int locMode = locReduced ? 1 : 2;
  myBlocksLastFrame = 0;
  while (myBlocksLastFrame < locBudget)
  {
    EvaluateBlock(locMode);
    AdvanceBlock();
    ++myBlocksLastFrame;
    // Checked after the block, so at least one block is done a frame however low the limit is set,
    // and the sweep keeps going.
    if (myCost > myMaxAllowedCostPerUpdate)
      break;
  }
  myInUpdateFlag = false;
  myBandUnitsCurrentFlag = myAllUnitsCurrentFlag = false;
  ExpireMinizones();
}

void ZA3D_FOWManager::ExpireMinizones()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Runs from the end so that removing entry i cannot disturb the entries still to be visited.
  for (int i = myMinizones.Count() - 1; i >= 0; --i)
  {
    SYCO_LOSArea* locArea = myMinizones[i];
    // An expiry of 0 means the area stays. One that expires at 100 is deleted when the time has
    // passed 105.
    if (locArea->myExpiryTime != 0.0f && locArea->myExpiryTime < locNow - locMinizoneGrace)
    {
      delete locArea;
      myMinizones.RemoveCyclicAtIndex(i);
    }
  }
}

void ZA3D_FOWManager::AdvanceBlock()
{
  myBlockX += BLOCK_SIZE;
  // The 16 blocks of a row share one row band, so nothing more is done until the row is complete.
  if (myBlockX < GRID_SIZE)
    return;
  myBlockX = 0;
  myBlockZ += BLOCK_SIZE;
  if (myBlockZ >= GRID_SIZE)
  {
    myBlockZ = 0;
    ++myNumSweeps;
    // Measured between sweeps, so a counter keeps its value for a whole sweep and each block
    // judges a unit by the same movement.
    UpdateMovement();
    if (myEnableFlag)
      UploadGrid();
  }
  PrepareRowBand(myBlockZ);
}

void ZA3D_FOWManager::UpdateMovement()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    FOWUnit& locEntry = myUnits[i];
    if (!locEntry.myUnit)
      continue;
    const KC_Vector3f locPosition = locEntry.myUnit->GetFOWPosition();
    // The last position is renewed just when this threshold is passed, so slow drift adds up: at
    // 0.5 units a sweep the unit counts as moved in the fifth, when 2.5 squared exceeds 4.
    if ((locPosition - locEntry.myLastPosition).Length2() > locMoveDistance2)
    {
      locEntry.myLastPosition = locPosition;
      locEntry.myMoveCounter = 1;
    }
    else if (locEntry.myMoveCounter > 0)
      --locEntry.myMoveCounter;
  }
}

// ---- Row bands and candidates ----------------------------------------------------------------

void ZA3D_FOWManager::PrepareRowBand(int aRowCell)
{
  myDiscardedUnits1 = 0;
  myDiscardedUnits2 = 0;
  myRowBand.RemoveAll();
  myCost += myUnits.Count();
  const float locDepth = myMax.z - myMin.z;
  const float locCentreZ = myMin.z + (float)(aRowCell + BLOCK_SIZE / 2) * locDepth / (float)GRID_SIZE;
  const float locHalf = (float)(BLOCK_SIZE / 2) * locDepth / (float)GRID_SIZE;
  const float locWidth = myMax.x - myMin.x;
  memset(myBinCounts, 0, sizeof(myBinCounts));
  // The positions and ranges of this preparation, read once a unit and
  // frame.
  const bool locRead = !myAllUnitsCurrentFlag || myBandUnits.Count() != myUnits.Count();
  myBandUnits.SetCount(myUnits.Count());
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    const FOWUnit& locEntry = myUnits[i];
    if (!locEntry.myUnit)
      continue;
    BandUnit& locBand = myBandUnits[i];
    if (locRead)
    {
      locBand.myPosition = locEntry.myUnit->GetFOWPosition();
      locBand.myRange = locEntry.myUnit->GetViewRange();
    }
    // On the default field row cell 16 has its centre at z = 240 and a half depth of 48. A unit of
    // range 100 at z = 380 is kept, since 148 > 140; at z = 390 it is discarded.
    if (!(locBand.myRange + locHalf > fabsf(locBand.myPosition.z - locCentreZ)))
    {
      ++myDiscardedUnits1;
      continue;
    }
    // Units are binned by x, one bin a grid column: x = 100 on the default field falls in bin 8.
    // Positions outside the field go to the first or last column.
    int locBin = (int)((locBand.myPosition.x - myMin.x) / locWidth * (float)GRID_SIZE);
    locBin = locBin < 0 ? 0 : (locBin > GRID_SIZE - 1 ? GRID_SIZE - 1 : locBin);
    // A full bin spills to the right, where the bins past column 127 give extra room. A unit that
    // finds none is left out of this band.
    while (locBin < NUM_BINS && myBinCounts[locBin] >= BIN_CAPACITY)
      ++locBin;
    if (locBin < NUM_BINS)
      myBins[locBin][myBinCounts[locBin]++] = i;
  }
  myBandUnitsCurrentFlag = myAllUnitsCurrentFlag = myInUpdateFlag;
  // Ends one bin early because ThinBin also works on the bin to the right.
  for (int b = 0; b < NUM_BINS - 1; ++b)
    ThinBin(b);
  for (int b = 0; b < NUM_BINS; ++b)
    for (int s = 0; s < myBinCounts[b]; ++s)
      myRowBand.Add(myBins[b][s]);
}

bool ZA3D_FOWManager::Loses(int anIndex, int anOther) const
{
  const BandUnit& a = myBandUnits[anIndex];
  const BandUnit& b = myBandUnits[anOther];
  // The longer view range wins, then the higher position. With both equal neither loses, and
  // ThinBin then drops the other entry.
  if (a.myRange != b.myRange)
    return a.myRange < b.myRange;
  return a.myPosition.y < b.myPosition.y;
}

void ZA3D_FOWManager::ThinBin(int aBin)
{
  int* locBin = myBins[aBin];
  int& locCount = myBinCounts[aBin];
  int* locNext = myBins[aBin + 1];
  int& locNextCount = myBinCounts[aBin + 1];
  // Each removal moves the last entry into the gap. As all loops run downwards, the entry that
  // moves has already had its turn, so none is skipped or read past the count.
  for (int i = locCount - 1; i >= 0; --i)
  {
    const KC_Vector3f locP = myBandUnits[locBin[i]].myPosition;
    bool locDropped = false;
    for (int j = locCount - 1; j > i && !locDropped; --j)
    {
      if ((myBandUnits[locBin[j]].myPosition - locP).Length2() >= locCloseDistance2)
        continue;
      ++myDiscardedUnits2;
      const bool locULoses = Loses(locBin[i], locBin[j]);
      const int locSlot = locULoses ? i : j;
      locBin[locSlot] = locBin[--locCount];
      locDropped = locULoses;
    }
    for (int j = locNextCount - 1; j >= 0 && !locDropped; --j)
    {
      if ((myBandUnits[locNext[j]].myPosition - locP).Length2() >= locCloseDistance2)
        continue;
      ++myDiscardedUnits2;
      if (Loses(locBin[i], locNext[j]))
      {
        locBin[i] = locBin[--locCount];
        locDropped = true;
      }
      else
        locNext[j] = locNext[--locNextCount];
    }
  }
}

void ZA3D_FOWManager::BuildBlockCandidates()
{
  const float locCellX = (myMax.x - myMin.x) / (float)GRID_SIZE;
  const float locCellZ = (myMax.z - myMin.z) / (float)GRID_SIZE;
  const float locCentreX = myMin.x + (float)(myBlockX + BLOCK_SIZE / 2) * locCellX;
  const float locCentreZ = myMin.z + (float)(myBlockZ + BLOCK_SIZE / 2) * locCellZ;
  const float locHalfX = (float)(BLOCK_SIZE / 2) * locCellX;
  const float locHalfZ = (float)(BLOCK_SIZE / 2) * locCellZ;
  // Half the diagonal is added to a unit's range so that a unit reaching just a corner of the
  // block still counts. Height is ignored here, which can admit too many units but not too few;
  // IsSeenByUnit decides.
  const float locHalfDiagonal = sqrtf(locHalfX * locHalfX + locHalfZ * locHalfZ);
  myCost += myRowBand.Count();
  myCandidates.RemoveAll();
  // The band's units as they stand this frame: read once a frame, not once
  // a block.
  if (!myBandUnitsCurrentFlag)
  {
    for (int i = 0; i < myRowBand.Count(); ++i)
      if (const ZA3D_FOWUnit* locUnit = myUnits[myRowBand[i]].myUnit)
      {
        BandUnit& locBand = myBandUnits[myRowBand[i]];
        locBand.myPosition = locUnit->GetFOWPosition();
        locBand.myRange = locUnit->GetViewRange();
      }
    myBandUnitsCurrentFlag = myInUpdateFlag;
  }
  for (int i = 0; i < myRowBand.Count(); ++i)
  {
    FOWUnit& locEntry = myUnits[myRowBand[i]];
    if (!locEntry.myUnit)
      continue;
    const BandUnit& locBand = myBandUnits[myRowBand[i]];
    const float locDx = locBand.myPosition.x - locCentreX;
    const float locDz = locBand.myPosition.z - locCentreZ;
    const float locReach = locBand.myRange + locHalfDiagonal;
    const float locDistance2 = locDx * locDx + locDz * locDz;
    // Clearly out of reach without the root (the margin is far above its
    // rounding); the others get the exact score.
    if (locReach >= 0.0f && locDistance2 > locReach * locReach * 1.01f + 1.0f)
      continue;
    // The score is how far the unit falls short of the block. With half blocks of 48 the half
    // diagonal is 67.9: range 100 at distance 150 scores -17.9 and is kept, while distance 170
    // gives 2.1.
    const float locScore = sqrtf(locDistance2) - locReach;
    if (locScore < 0.0f)
    {
      locEntry.mySortKey = locScore;
      myCandidates.Add(&locEntry);
    }
  }
  myCost += locCostPerCandidate * myCandidates.Count();
  // Smallest key first, equal keys in list order (a stable sort).
  const int locCount = myCandidates.Count();
  mySortScratch.resize((size_t)locCount);
  for (int i = 0; i < locCount; ++i)
    mySortScratch[(size_t)i] = SortedCandidate{myCandidates[i]->mySortKey, i, myCandidates[i]};
  std::sort(mySortScratch.begin(), mySortScratch.end(), [](const SortedCandidate& a, const SortedCandidate& b) {
    return a.myKey < b.myKey || (!(b.myKey < a.myKey) && a.myOrder < b.myOrder);
  });
  for (int i = 0; i < locCount; ++i)
    myCandidates[i] = mySortScratch[(size_t)i].myEntry;
  myBlockCandidateCounts[(myBlockZ / BLOCK_SIZE) * BLOCKS_PER_ROW + myBlockX / BLOCK_SIZE] =
    (short)myCandidates.Count();
  myCandidatesBuiltFlag = true;
}

// ---- Block evaluation ----------------------------------------------------------------------------

bool ZA3D_FOWManager::IsInMinizone(const KC_Vector3f& aPoint) const
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < myMinizones.Count(); ++i)
    if (myMinizones[i]->IsActiveAt(locNow) && myMinizones[i]->Contains(aPoint.x, aPoint.z))
      return true;
  return false;
}

// Returns the index of a unit that sees the sample, else the area mark, else fog. The unit stored
// by the last sweep is tried first, and directly from myUnits, so it may hold a cell even when
// thinning dropped it from the band.
short ZA3D_FOWManager::EvaluateSample(int aCellX, int aCellZ, bool aModeChangedFlag)
{
  KC_Vector3f locPoint = GetCellPosition(aCellX, aCellZ);
  // The ground under the sample is asked for once, before its first test; a
  // sample that keeps its witness untested never needs it.
  bool locHaveGround = false;
  auto locSees = [&](const FOWUnit& anEntry) {
    if (!locHaveGround)
    {
      locPoint.y = GroundHeight(locPoint.x, locPoint.z);
      locHaveGround = true;
    }
    return IsSeenByUnit(anEntry, locPoint);
  };
  short locValue = myGrid[aCellZ * GRID_SIZE + aCellX];
  bool locWasSeen = false;
  if (locValue >= 0 && locValue < MAX_UNITS)
  {
    locWasSeen = true;
    if (locValue >= myUnits.Count() || !myUnits[locValue].myUnit)
      locValue = (short)CELL_FOG;
    else if ((myUnits[locValue].myMoveCounter != 0 || aModeChangedFlag) && !locSees(myUnits[locValue]))
      locValue = (short)CELL_FOG;
  }
  if (locValue == (short)CELL_FOG || locValue == (short)CELL_MINIZONE)
  {
    // Built on first need; a block whose samples all keep their unit does not pay for the list.
    if (!myCandidatesBuiltFlag)
      BuildBlockCandidates();
    bool locFound = false;
    for (int c = 0; c < myCandidates.Count(); ++c)
    {
      FOWUnit* locCandidate = myCandidates[c];
      // A sample that was already fog can be revealed just by a unit that moved. One that has lost
      // its unit in this call must ask all candidates, because a unit standing still may have been
      // seeing it too.
      if (!(locWasSeen || aModeChangedFlag || locCandidate->myMoveCounter != 0))
        continue;
      if (!locSees(*locCandidate))
        continue;
      locValue = (short)locCandidate->myIndex;
      // Moves the unit to the front, as the next samples of the block are probably seen by it as
      // well. The loop ends here, so the shift does not upset it.
      for (int k = c; k > 0; --k)
        myCandidates[k] = myCandidates[k - 1];
      myCandidates[0] = locCandidate;
      locFound = true;
      break;
    }
    if (!locFound)
      myCost += myCandidates.Count();
  }
  if (locValue == (short)CELL_FOG || locValue == (short)CELL_MINIZONE)
    locValue = IsInMinizone(locPoint) ? (short)CELL_MINIZONE : (short)CELL_FOG;
  return locValue;
}

void ZA3D_FOWManager::EvaluateBlock(int aMode)
{
  myCandidatesBuiltFlag = false;
  const int locEndX = myBlockX + BLOCK_SIZE < GRID_SIZE ? myBlockX + BLOCK_SIZE : GRID_SIZE;
  const int locEndZ = myBlockZ + BLOCK_SIZE < GRID_SIZE ? myBlockZ + BLOCK_SIZE : GRID_SIZE;
  myCost += locCostPerBlock;
  const int locStep = aMode == 0 ? 4 : (aMode == 1 ? 2 : 1);
  int& locStoredMode = myBlockModes[(myBlockZ / BLOCK_SIZE) * BLOCKS_PER_ROW + myBlockX / BLOCK_SIZE];
  // In mode 1 cell (9, 8) is a copy of sample (8, 8) and was not tested itself. When the mode
  // changes, stored units are therefore tested again, even those that stood still.
  const bool locModeChanged = locStoredMode != aMode;
  locStoredMode = aMode;
  for (int z = myBlockZ; z < locEndZ; z += locStep)
    for (int x = myBlockX; x < locEndX; x += locStep)
    {
      const short locValue = EvaluateSample(x, z, locModeChanged);
      for (int dz = 0; dz < locStep && z + dz < locEndZ; ++dz)
        for (int dx = 0; dx < locStep && x + dx < locEndX; ++dx)
          myGrid[(z + dz) * GRID_SIZE + x + dx] = locValue;
    }
}
