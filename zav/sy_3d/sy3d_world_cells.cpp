// The world's cells and lists: the frame camera, the cell culling with its
// staggered bounds refresh, the far-object test, and the registration and
// removal of reps by kind.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_vector4f.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "sy3d_tracks.h"
#include "sy3d_worldhooks.h"
#include "sy3d_worldutil.h"
#include "sy3d_worldvariables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  // Searches from the end, so with duplicates the highest index comes back: for A, B, A a search
  // for A gives 2. An absent item or an empty list gives -1. RemoveFromCells uses it to drop one
  // entry per cell.
  int locFindLast(const KC_GrowingArray<void*>& aList, void* anItem)
  {
    for (int locIndex = aList.Count() - 1; locIndex >= 0; --locIndex)
      if (aList[locIndex] == anItem)
        return locIndex;
    return -1;
  }

  // Whether the sphere around a cell's whole box (its bounds and height
  // range) lies inside every plane of a perspective frustum: the clip x and
  // y of the centre stay at least r * sqrt(P^2 + 1) inside w, and the depth w
  // keeps r from the near and far planes. A sphere the camera's own test
  // keeps is then kept for any rep inside the box, so the reps of such a cell
  // need no test of their own.
  bool locIsBoxInside(const KR_View& aView, const SY3D_WorldCell& aCell)
  {
    const KR_Camera& locCamera = *aView.GetCullingCamera();
    // The margins below rest on a perspective w, so with an orthographic camera no cell counts as
    // fully inside, and BuildVisiblePropList then tests the reps one by one.
    if (locCamera.myOrthographic)
      return false;
    const SY3D_WorldCell::Bounds& locB = aCell.myBounds;
    const float locHalfX = (locB.myMaxX - locB.myMinX) * 0.5f;
    const float locHalfY = (aCell.myMaxY - aCell.myMinY) * 0.5f;
    const float locHalfZ = (locB.myMaxZ - locB.myMinZ) * 0.5f;
    // Half the diagonal of the box: half extents of 30, 40 and 0 give a radius of 50.
    const float locRadius = std::sqrt(locHalfX * locHalfX + locHalfY * locHalfY + locHalfZ * locHalfZ);
    const KC_Vector4f locClip = aView.myCullingViewProjection.Transform(
      KC_Vector4f(locB.myMinX + locHalfX, aCell.myMinY + locHalfY, locB.myMinZ + locHalfZ, 1.0f));
    const KC_Matrix44& locP = locCamera.myCullingProjection;
    // The margin grows with the projection scale: a scale of 1 asks for about 1.41 radii, a scale
    // of 2 for about 2.24.
    const float locMarginX = locRadius * std::sqrt(locP(0, 0) * locP(0, 0) + 1.0f);
    const float locMarginY = locRadius * std::sqrt(locP(1, 1) * locP(1, 1) + 1.0f);
    // The test leans towards no. A wrong no costs only some extra tests per rep, while a wrong yes
    // would let reps outside the view into the visible list untested.
    return locClip.w - std::fabs(locClip.x) >= locMarginX && locClip.w - std::fabs(locClip.y) >= locMarginY &&
           locClip.w - locRadius >= locCamera.myNear && locClip.w + locRadius <= locCamera.myFar;
  }

  // The view matrix is the inverse of the camera's orthonormal world matrix
  // (rows right, up, forward, position); the culling matrix follows unless
  // culling is locked.
  void locBuildViewMatrices(KR_View& aView)
  {
    const KC_Matrix44& locWorld = aView.myCamera.myMatrix;
    KC_Matrix44 locView = KC_Matrix44::Identity();
    for (int locAxis = 0; locAxis < 3; ++locAxis)
    {
      // The inverse of a rotation is its transpose, so the rows of the world matrix become columns
      // here. This holds only while the axes have unit length and stand at right angles.
      for (int locComponent = 0; locComponent < 3; ++locComponent)
        locView(locComponent, locAxis) = locWorld(locAxis, locComponent);
      // Moves the camera to the origin: with unrotated axes and a camera at (10, 0, 0), the
      // translation row becomes (-10, 0, 0).
      locView(3, locAxis) = -(locWorld(3, 0) * locWorld(locAxis, 0) + locWorld(3, 1) * locWorld(locAxis, 1) +
                              locWorld(3, 2) * locWorld(locAxis, 2));
    }
    aView.myViewMatrix = locView;
    // Points are row vectors with the translation in row 3, so the view matrix stands to the left
    // of the projection.
    aView.myViewProjection = locView * aView.myCamera.myCullingProjection;
    if (!KR_Camera::ourCullingLocked)
      aView.myCullingViewProjection = aView.myViewProjection;
  }
}

void SY3D_World_BuildViewMatrices(KR_View& aView)
{
  locBuildViewMatrices(aView);
}

// ---- The frame camera -----------------------------------------------------------------------

void SY3D_World::SetCamera(const KR_Camera& aCamera)
{
  // Both views must exist; with either one absent the call changes nothing, and the hooks are not
  // called.
  if (!myView || !mySkyView)
    return;
  // Each view takes its own copy of the camera, because the two get different depth ranges further
  // down.
  myView->myCamera = aCamera;
  mySkyView->myCamera = aCamera;
  if (myHooks)
  {
    myView->myAmbientColor = myHooks->GetPackedAmbientColor();
    myHooks->UpdateEnvironment(aCamera);
  }
  // The depth range is set before the matrices are built, as the builder reads the projection out
  // of this same camera.
  myView->myCamera.SetNearFar(SY3D_WorldVariables::ourNearPlane, SY3D_WorldVariables::ourFarPlane);
  locBuildViewMatrices(*myView);
  if (myHooks)
  {
    // The sky reaches twice its radius, and its near plane is a thousandth of that, capped at 100.
    // A radius of 5000 gives far 10000 and near 10.
    const float locFar = 2.0f * myHooks->GetSkyRadius();
    mySkyView->myCamera.SetNearFar(std::min(0.001f * locFar, 100.0f), locFar);
  }
}

// ---- Cells ----------------------------------------------------------------------------------

int SY3D_World::GetCellIndex(const KC_Vector3f& aPosition) const
{
  // Negative positions must be turned away before the conversion: truncation would put -0.5 cells
  // into cell 0, and larger negatives do not fit an unsigned at all.
  if (!myCells || aPosition.x < 0.0f || aPosition.z < 0.0f)
    return -1;
  const unsigned locX = unsigned(aPosition.x * myInvCellSizeX);
  const unsigned locZ = unsigned(aPosition.z * myInvCellSizeZ);
  if (locX >= myCellsX || locZ >= myCellsZ)
    return -1;
  // Cells are stored row by row along z. With an inverse cell size of 0.02 and 10 cells across, x
  // = 120 and z = 60 give column 2, row 1 and so index 12.
  return int(locZ * myCellsX + locX);
}

// Takes cell coordinates, not world positions. The signs are checked before the unsigned
// comparison, and a cell off the grid gives null.
SY3D_WorldCell* SY3D_World::GetCell(int anX, int aZ) const
{
  if (!myCells || anX < 0 || aZ < 0 || unsigned(anX) >= myCellsX || unsigned(aZ) >= myCellsZ)
    return nullptr;
  return &myCells[unsigned(aZ) * myCellsX + unsigned(anX)];
}

// Null comes back only when the world has no cells. The position is turned into an index by
// SY3D_CellGrid and not by GetCellIndex, so callers here get no -1 case for a point off the grid.
SY3D_WorldCell* SY3D_World::GetCellAt(const KC_Vector3f& aPosition) const
{
  if (!myCells)
    return nullptr;
  const SY3D_CellGrid locGrid = {myInvCellSizeX, myInvCellSizeZ, int(myCellsX), int(myCellsZ)};
  return &myCells[locGrid.GetCellIndex(aPosition)];
}

// Resets each cell, collects the visible ones from the range the ground rectangle covers, then
// refreshes a quarter of the bounds. As the refresh comes last, this frame's culling works with
// the bounds left by earlier calls.
void SY3D_World::CullCells()
{
  // Emptied ahead of the early return, so without cells or a view no pointers from the previous
  // call stay in the list.
  myVisibleCells.RemoveAll();
  if (!myCells || !myView)
    return;
  const KC_Vector3f locCamera(myView->myCamera.myMatrix(3, 0), myView->myCamera.myMatrix(3, 1),
                              myView->myCamera.myMatrix(3, 2));
  const unsigned locCount = myCellsX * myCellsZ;
  for (unsigned locIndex = 0; locIndex < locCount; ++locIndex)
  {
    SY3D_WorldCell& locCell = myCells[locIndex];
    // The reset covers the whole grid, since the loop further down visits only cells near the
    // visible ground and would leave old flags on the others.
    locCell.myVisible = 0;
    locCell.myFullyInside = 0;
    locCell.myWindSources.RemoveAll();
    locCell.myWindObjects.RemoveAll();
    const float locDX = locCamera.x - (locCell.myOwnSquare.myMinX + locCell.myOwnSquare.myMaxX) * 0.5f;
    const float locDZ = locCamera.z - (locCell.myOwnSquare.myMinZ + locCell.myOwnSquare.myMaxZ) * 0.5f;
    // Measured to the middle of the cell's own square at height 0, so the camera's y counts in
    // full: 30 units to the side and 40 up give 50.
    locCell.myCameraDistance = std::sqrt(locDX * locDX + locCamera.y * locCamera.y + locDZ * locDZ);
  }

  // The cell range of the visible ground, widened by the overhangs.
  const SY3D_MapRenderer::GroundRect locRect =
    myMap ? myMap->GetVisibleGroundRect() : SY3D_MapRenderer::GroundRect{0, 0, 0, 0};
  // A cell's reps may reach beyond its square, so the rectangle is widened before it is turned
  // into cell numbers. Without a map it is a single point at the origin, and only cells within an
  // overhang of it come up.
  const float locFirstX = (locRect.myMinX - ourMaxOverhangX) * myInvCellSizeX;
  const float locLastX = (locRect.myMaxX + ourMaxOverhangX) * myInvCellSizeX;
  const float locFirstZ = (locRect.myMinZ - ourMaxOverhangZ) * myInvCellSizeZ;
  const float locLastZ = (locRect.myMaxZ + ourMaxOverhangZ) * myInvCellSizeZ;
  // A range wholly outside the grid is empty; the ends are clamped otherwise.
  if (locLastX >= 0.0f && locLastZ >= 0.0f && locFirstX < float(myCellsX) && locFirstZ < float(myCellsZ))
  {
    // The clamp keeps the indices inside the array: on 10 columns a range from -0.6 to 3.7 becomes
    // columns 0 to 3.
    const int locX0 = std::max(0, int(locFirstX));
    const int locX1 = std::min(int(myCellsX) - 1, int(locLastX));
    const int locZ0 = std::max(0, int(locFirstZ));
    const int locZ1 = std::min(int(myCellsZ) - 1, int(locLastZ));
    for (int locZ = locZ0; locZ <= locZ1; ++locZ)
      for (int locX = locX0; locX <= locX1; ++locX)
      {
        SY3D_WorldCell& locCell = myCells[locZ * int(myCellsX) + locX];
        // The switch skips the two tests for a cell but not the range above, so cells beyond the
        // widened ground rectangle stay hidden even then.
        if (!ourAllCellsVisible)
        {
          // The ground overlap, then the culling sphere.
          const SY3D_WorldCell::Bounds& locB = locCell.myBounds;
          // The range was widened by the largest overhang; this compares the real bounds of the
          // cell. Bounds that just touch the rectangle still count as overlapping.
          if (!(locRect.myMaxX >= locB.myMinX && locB.myMaxX >= locRect.myMinX && locRect.myMaxZ >= locB.myMinZ &&
                locB.myMaxZ >= locRect.myMinZ))
            continue;
          const KC_Vector4f locClip = myView->myCullingViewProjection.Transform(
            KC_Vector4f(locCell.myCentre.x, locCell.myCentre.y, locCell.myCentre.z, 1.0f));
          if (myView->GetCullingCamera()->IsSphereOutside(locClip, myCellCullScale * locCell.myRadius))
            continue;
        }
        locCell.myVisible = 1;
        locCell.myFullyInside = locIsBoxInside(*myView, locCell) ? 1 : 0;
        myVisibleCells.Add(&locCell);
      }
  }

  // Each cell's bounds are refreshed once in four frames.
  for (unsigned locIndex = 0; locIndex < locCount; ++locIndex)
    if (((ourFrameNumber - locIndex) & 3u) == 0)
      myCells[locIndex].RecomputeBounds();
}

// Appends to myVisibleProps without emptying it, so ClearFrameLists has to run between two builds
// or the props are listed twice.
void SY3D_World::BuildVisiblePropList()
{
  // The culling and the reps' own view tests run with myView as the current view. The former one
  // is put back at the end, so the caller's view is not disturbed.
  KR_View* locPrevious = KR_View::ourCurrentView;
  KR_View::ourCurrentView = myView;
  CullCells();
  for (int locCellIndex = 0; locCellIndex < myVisibleCells.Count(); ++locCellIndex)
  {
    SY3D_WorldCell* locCell = myVisibleCells[locCellIndex];
    for (int locIndex = 0; locIndex < locCell->myReps.Count(); ++locIndex)
    {
      SY3D_Rep* locRep = locCell->myReps[locIndex];
      // IsShown is asked even in a cell that lies fully inside, because that flag replaces only
      // the view test and hidden reps must still be left out.
      if (locRep->IsShown() && (locCell->myFullyInside || locRep->IsInView()))
        myVisibleProps.Add(locRep);
    }
  }
  KR_View::ourCurrentView = locPrevious;
}

void SY3D_World::UpdateOcclusionFlags()
{
  if (!myView)
    return;
  const KC_Vector3f locCamera(myView->myCamera.myMatrix(3, 0), myView->myCamera.myMatrix(3, 1),
                              myView->myCamera.myMatrix(3, 2));
  KC_GrowingArray<SY3D_Rep*>* const locLists[] = {&myVisibleProps, &myVisibleUnits};
  for (KC_GrowingArray<SY3D_Rep*>* locList : locLists)
    for (int locIndex = 0; locIndex < locList->Count(); ++locIndex)
    {
      SY3D_Rep* locRep = (*locList)[locIndex];
      // Cleared before the early exits below, so a rep that has come closer or lost its model does
      // not keep last time's mark.
      locRep->myTagFlags &= ~uint32_t(SY3D_Rep::TAG_FAR_OBJECT);
      // Only objects with a model take dynamic lights; a far one that no
      // light but the sun reaches is drawn in the sunlight pass only.
      if (!locRep->myMainObject)
        continue;
      const KC_Vector3f locDelta = locRep->GetPosition() - locCamera;
      const float locDistance = std::sqrt(locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z);
      // Measured from the near side of the rep and scaled by the view: distance 620, radius 20 and
      // scale 1 give 600, which goes on to the light test, while scale 0.5 gives 300 and stops
      // here.
      if ((locDistance - locRep->GetRadius()) * myView->myLodScale <= 500.0f)
        continue;
      const KC_Vector3f locPosition = locRep->GetPosition();
      const KR_LightSetup* locSetup =
        myView->CreateLightSetup(locPosition.x, locPosition.y, locPosition.z, locRep->GetRadius(), uint32_t(-5), false);
      // No setup at all is treated like a setup without lights.
      if (!locSetup || locSetup->myNumLights == 0)
        locRep->myTagFlags |= SY3D_Rep::TAG_FAR_OBJECT;
    }
}

// ---- Registration ---------------------------------------------------------------------------

bool SY3D_World::AddUnit(SY3D_Rep* aRep)
{
  return aRep && myUnits.Add(aRep);
}

// Puts a prop either into exactly one cell or into the large and loose lists. myCellIndex records
// which: 0 or more names the cell, -1 means no cell holds it, and the move and removal code
// depends on that.
bool SY3D_World::AddProp(SY3D_Rep* aRep)
{
  if (!aRep)
    return false;
  const int locCell = GetCellIndex(aRep->GetPosition());
  // GetCellIndex also gives -1 when there are no cells, so this branch keeps the array access
  // below from running without an array.
  if (aRep->GetRadius() > myLargePropRadius || locCell < 0)
  {
    aRep->myCellIndex = -1;
    return myLargeProps.Add(aRep) && myLooseReps.Add(aRep);
  }
  if (!myCells[locCell].myReps.Add(aRep))
    return false;
  // Set only once the cell has taken the rep, so the index never names a cell that refused it.
  aRep->myCellIndex = locCell;
  myCells[locCell].GrowBounds(aRep->GetPosition(), aRep->GetRadius());
  return true;
}

void SY3D_World::MovePropInCells(SY3D_Rep* aRep, const KC_Vector3f& anOldPosition, const KC_Vector3f& aNewPosition)
{
  // Large props (and reps no cell holds) never enter a cell.
  const int locOld = aRep->myCellIndex;
  // The rep's own index decides which cell it leaves, not the old position, so the caller need not
  // pass one that matches.
  if (locOld < 0 || !myCells)
    return;
  const int locNew = GetCellIndex(aNewPosition);
  if (locNew == locOld)
    return;
  (void)anOldPosition;
  myCells[locOld].myReps.RemoveCyclic(aRep);
  // Reset before the rep is added elsewhere: if no list takes it, it must not go on naming the
  // cell it has left.
  aRep->myCellIndex = -1;
  // The old cell may shrink now that the rep is gone.
  myCells[locOld].RecomputeBounds();
  if (locNew >= 0 && myCells[locNew].myReps.Add(aRep))
    aRep->myCellIndex = locNew;
  else if (myLargeProps.Add(aRep))
    myLooseReps.Add(aRep);  // off the grid: drawn with the large props
}

// Widens whichever cell the rep's index names, using its present position, so after a move it
// belongs behind MovePropInCells. Reps with index -1 are passed over.
void SY3D_World::GrowCellAroundProp(SY3D_Rep* aRep)
{
  if (aRep->myCellIndex >= 0 && myCells)
    myCells[aRep->myCellIndex].GrowBounds(aRep->GetPosition(), aRep->GetRadius());
}

// The rep goes into its own list and the loose list; RemoveRep has to take it out of both.
bool SY3D_World::AddSurroundMesh(SY3D_Rep* aRep)
{
  return aRep && mySurroundMeshes.Add(aRep) && myLooseReps.Add(aRep);
}

bool SY3D_World::AddScriptModel(SY3D_Rep* aRep)
{
  return aRep && myScriptModels.Add(aRep) && myLooseReps.Add(aRep);
}

SY3D_Rep* SY3D_World::QueueModel(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  // Names of up to 511 characters pass. A null name takes this path too and is reported with the
  // same message.
  if (!aName || strlen(aName) >= 512)
  {
    KC_ERROR("Queueing a model failed: the model name is longer than 511 characters");
    return nullptr;
  }
  QueuedModel* locEntry = new QueuedModel();
  locEntry->myPosition = aPosition;
  locEntry->myDirection = aDirection;
  locEntry->myRep = new SY3D_Rep(SY3D_Rep::KIND_SPEEDTREE);
  locEntry->myName = aName;
  // If the queue cannot take the entry, nothing else points to the entry or its rep, so both are
  // freed here and the caller gets null.
  if (!myQueuedModels.Add(locEntry))
  {
    delete locEntry->myRep;
    delete locEntry;
    return nullptr;
  }
  return locEntry->myRep;
}

void SY3D_World::AddVisibleUnit(SY3D_Rep* aRep)
{
  if (aRep->myFlags & SY3D_Rep::FLAG_VOID)
    myVisibleVoidUnits.Add(aRep);
  else
    myVisibleUnits.Add(aRep);
}

// Sets the shown flag until ClearFrameLists takes it away. That also hides a rep that was shown
// before this call.
void SY3D_World::ShowRepForOneFrame(SY3D_Rep* aRep)
{
  myOneFrameReps.Add(aRep);
  aRep->myFlags |= SY3D_Rep::FLAG_SHOWN;
}

void SY3D_World::RemoveFromCells(void* aWindSource, void* aWindObject)
{
  if (!myCells)
    return;
  for (unsigned locIndex = 0; locIndex < myCellsX * myCellsZ; ++locIndex)
  {
    SY3D_WorldCell& locCell = myCells[locIndex];
    // Cleared in every cell, even when both arguments are null; myVisibleCells itself is left as
    // it is.
    locCell.myVisible = 0;
    if (aWindSource)
    {
      const int locAt = locFindLast(locCell.myWindSources, aWindSource);
      if (locAt >= 0)
        locCell.myWindSources.RemoveCyclicAtIndex(locAt);
    }
    if (aWindObject)
    {
      const int locAt = locFindLast(locCell.myWindObjects, aWindObject);
      if (locAt >= 0)
        locCell.myWindObjects.RemoveCyclicAtIndex(locAt);
    }
  }
}

// Takes the rep out of the world's lists but does not delete it; that is left to the caller, as
// DeleteSpawnedReps does. The kind is handled first, then the lists that are cleared whatever the
// kind.
bool SY3D_World::RemoveRep(SY3D_Rep* aRep)
{
  myUpdateRepsList.RemoveCyclic(aRep);
  KC_ASSERT("Still in array, must have been added twice" && myUpdateRepsList.Find(aRep) == -1);

  switch (aRep->myKind)
  {
  case SY3D_Rep::KIND_UNIT:
    myUnits.RemoveCyclic(aRep);
    break;
  case SY3D_Rep::KIND_PROJECTILE:
    myProjectiles.RemoveCyclic(aRep);
    break;
  case SY3D_Rep::KIND_SPEEDTREE:
    // The forest keeps its trees; without a forest there is nothing to remove.
    break;
  case SY3D_Rep::KIND_SPEEDTREE_UNIT:
    // The unit's tree goes back to the forest's parked trees.
    if (aRep->myEditorSpeedTree)
      aRep->myEditorSpeedTree->LeaveForest();
    break;
  case SY3D_Rep::KIND_ROAD:
    RemoveRoad(aRep);
    break;
  case SY3D_Rep::KIND_SURROUNDMESH:
    mySurroundMeshes.RemoveCyclic(aRep);
    myLooseReps.RemoveCyclic(aRep);
    break;
  case SY3D_Rep::KIND_SCRIPTMODEL:
    myScriptModels.RemoveCyclic(aRep);
    myLooseReps.RemoveCyclic(aRep);
    break;
  case SY3D_Rep::KIND_EXPLOSION:
    myExplosions.RemoveCyclic(aRep);
    break;
  default:
    break;
  }
  // A prop leaves its cell, and whatever kind the rep has now, it leaves the
  // large and loose lists too: nothing keeps a deleted rep.
  if (aRep->myCellIndex >= 0 && myCells && unsigned(aRep->myCellIndex) < myCellsX * myCellsZ)
  {
    SY3D_WorldCell& locCell = myCells[aRep->myCellIndex];
    // The bounds are recomputed only if the cell really held the rep.
    if (locCell.myReps.RemoveCyclic(aRep))
      locCell.RecomputeBounds();
  }
  aRep->myCellIndex = -1;
  // Loops until nothing is found, so a rep that was added twice goes completely.
  while (myLargeProps.RemoveCyclic(aRep))
  {
  }
  while (myLooseReps.RemoveCyclic(aRep))
  {
  }
  // Done for each kind, which also catches a rep that was added as a unit and carries another kind
  // now.
  while (myUnits.RemoveCyclic(aRep))
  {
  }

  if (aRep->myTrack)
  {
    if (myTracks)
      myTracks->DestroyTrack(static_cast<SY3D_Track*>(aRep->myTrack));
    // Cleared even when there is no track manager, so the rep keeps no pointer to a track.
    aRep->myTrack = nullptr;
  }
  // A rep shown for one frame, or already found visible, leaves those lists too.
  myOneFrameReps.RemoveCyclic(aRep);
  KC_GrowingArray<SY3D_Rep*>* const locFrameLists[] = {&myVisibleUnits,      &myVisibleProps,      &myVisibleExplosions,
                                                        &myVisibleProjectiles, &myVisibleSurroundMeshes,
                                                        &myVisibleVoidProps,  &myVisibleVoidUnits};
  for (KC_GrowingArray<SY3D_Rep*>* locList : locFrameLists)
    while (locList->RemoveCyclic(aRep))
    {
    }
  return true;
}

// Searches the three layer lists and stops at the first entry for this rep. The entry is deleted,
// the rep is not.
void SY3D_World::RemoveRoad(SY3D_Rep* aRep)
{
  KC_GrowingArray<RoadEntry*>* const locLists[] = {&myBaseLayerRoads, &myOverlayRoads, &myTwoLayerRoads};
  for (KC_GrowingArray<RoadEntry*>* locList : locLists)
    for (int locIndex = 0; locIndex < locList->Count(); ++locIndex)
    {
      RoadEntry* locEntry = (*locList)[locIndex];
      if (locEntry->myRep != aRep)
        continue;
      locList->RemoveCyclicAtIndex(locIndex);
      // myRoadEntries holds the same pointer as the layer list, so the entry must leave both
      // before it is deleted.
      myRoadEntries.RemoveCyclic(locEntry);
      delete locEntry;
      return;
    }
}

void SY3D_World::ClearFrameLists()
{
  // Reads every rep in the list, which is why RemoveRep takes a rep out of it before the caller
  // may delete it. The flags have to be cleared before the list is emptied.
  for (int locIndex = 0; locIndex < myOneFrameReps.Count(); ++locIndex)
    myOneFrameReps[locIndex]->myFlags &= ~uint32_t(SY3D_Rep::FLAG_SHOWN);
  myOneFrameReps.RemoveAll();
  myMegamapObjects.RemoveAll();
  myVisibleUnits.RemoveAll();
  myVisibleProps.RemoveAll();
  myVisibleProjectiles.RemoveAll();
  myVisibleExplosions.RemoveAll();
  myVisibleSurroundMeshes.RemoveAll();
  myVisibleVoidProps.RemoveAll();
  myVisibleVoidUnits.RemoveAll();
}
