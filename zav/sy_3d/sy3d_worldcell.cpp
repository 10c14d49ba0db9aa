// A cell's bounds: its own square grown by the radii of what it holds.
#include "sy3d_worldcell.h"

#include "sy3d_rep.h"
#include "sy3d_world.h"

#include <algorithm>
#include <cmath>

// Everything starts at zero, so Setup has to give the cell its square before the bounds mean
// anything.
SY3D_WorldCell::SY3D_WorldCell()
  : myReps(0, 16), myWindSources(0, 4), myWindObjects(0, 8), myTrees(0, 128), myBounds{0, 0, 0, 0},
    myOwnSquare{0, 0, 0, 0}, myStaticBounds{0, 0, 0, 0}, myCentre(0, 0, 0), myMinY(0), myMaxY(0), myCameraDistance(0),
    myRadius(0), myVisible(0), myBoundsWithReps(0), myFullyInside(0), myRefreshCount(0)
{
}

// The radius is half the diagonal of the square, measured in the XZ plane: a 64 by 64 square gives
// sqrt(32 * 32 + 32 * 32), about 45.3. The height range starts as the single value aCentreY and
// widens from there.
void SY3D_WorldCell::Setup(const Bounds& aSquare, float aCentreY)
{
  myOwnSquare = myBounds = myStaticBounds = aSquare;
  myCentre = KC_Vector3f((aSquare.myMinX + aSquare.myMaxX) * 0.5f, aCentreY, (aSquare.myMinZ + aSquare.myMaxZ) * 0.5f);
  myMinY = myMaxY = aCentreY;
  const float locHalfX = (aSquare.myMaxX - aSquare.myMinX) * 0.5f;
  const float locHalfZ = (aSquare.myMaxZ - aSquare.myMinZ) * 0.5f;
  myRadius = std::sqrt(locHalfX * locHalfX + locHalfZ * locHalfZ);
}

// Only ever widens the bounds. For an own square ending at x = 64, a prop at x = 60 with radius 10
// moves the maximum to 70 and raises the world's X overhang to at least 6. The overhangs are
// shared by all cells and are measured from the own square, not from the bounds as they stood
// before the call.
void SY3D_WorldCell::GrowBounds(const KC_Vector3f& aPosition, float aRadius)
{
  // The heights are updated before the early return below, so a tall prop that stays inside the
  // square still counts.
  myMinY = std::min(myMinY, aPosition.y - aRadius);
  myMaxY = std::max(myMaxY, aPosition.y + aRadius);
  bool locMoved = false;
  if (aPosition.x - aRadius < myBounds.myMinX)
  {
    myBounds.myMinX = aPosition.x - aRadius;
    SY3D_World::ourMaxOverhangX = std::max(SY3D_World::ourMaxOverhangX, myOwnSquare.myMinX - myBounds.myMinX);
    locMoved = true;
  }
  if (aPosition.x + aRadius > myBounds.myMaxX)
  {
    myBounds.myMaxX = aPosition.x + aRadius;
    SY3D_World::ourMaxOverhangX = std::max(SY3D_World::ourMaxOverhangX, myBounds.myMaxX - myOwnSquare.myMaxX);
    locMoved = true;
  }
  if (aPosition.z - aRadius < myBounds.myMinZ)
  {
    myBounds.myMinZ = aPosition.z - aRadius;
    SY3D_World::ourMaxOverhangZ = std::max(SY3D_World::ourMaxOverhangZ, myOwnSquare.myMinZ - myBounds.myMinZ);
    locMoved = true;
  }
  if (aPosition.z + aRadius > myBounds.myMaxZ)
  {
    myBounds.myMaxZ = aPosition.z + aRadius;
    SY3D_World::ourMaxOverhangZ = std::max(SY3D_World::ourMaxOverhangZ, myBounds.myMaxZ - myOwnSquare.myMaxZ);
    locMoved = true;
  }
  if (!locMoved)
    return;
  const float locAX = myCentre.x - myBounds.myMinX, locAZ = myCentre.z - myBounds.myMinZ;
  const float locBX = myBounds.myMaxX - myCentre.x, locBZ = myBounds.myMaxZ - myCentre.z;
  myRadius = std::max(std::sqrt(locAX * locAX + locAZ * locAZ), std::sqrt(locBX * locBX + locBZ * locBZ));
}

// Starts over from the own square, so props that left or shrank no longer hold the box or the
// height range open. The world's overhangs are not lowered here, as other cells may need them.
void SY3D_WorldCell::RecomputeBounds()
{
  ++myRefreshCount;
  myBounds = myOwnSquare;
  myMinY = myMaxY = myCentre.y;
  myBoundsWithReps = 0;
  // Trees come with the forest; a cell holds none until then.
  myStaticBounds = myBounds;
  myBoundsWithReps = 1;
  if (myReps.Count() == 0)
  {
    // An empty cell returns before the GrowBounds calls, so it sets its half diagonal here.
    const float locHalfX = (myOwnSquare.myMaxX - myOwnSquare.myMinX) * 0.5f;
    const float locHalfZ = (myOwnSquare.myMaxZ - myOwnSquare.myMinZ) * 0.5f;
    myRadius = std::sqrt(locHalfX * locHalfX + locHalfZ * locHalfZ);
    return;
  }
  // One pass for the extremes, then the overhangs and the radius once: the
  // same result as growing by each rep in turn.
  Bounds locBox = myBounds;
  float locMinY = myMinY, locMaxY = myMaxY;
  for (int locIndex = 0; locIndex < myReps.Count(); ++locIndex)
  {
    const KC_Vector3f locPosition = myReps[locIndex]->GetPosition();
    const float locRadius = myReps[locIndex]->GetRadius();
    locBox.myMinX = std::min(locBox.myMinX, locPosition.x - locRadius);
    locBox.myMaxX = std::max(locBox.myMaxX, locPosition.x + locRadius);
    locBox.myMinZ = std::min(locBox.myMinZ, locPosition.z - locRadius);
    locBox.myMaxZ = std::max(locBox.myMaxZ, locPosition.z + locRadius);
    locMinY = std::min(locMinY, locPosition.y - locRadius);
    locMaxY = std::max(locMaxY, locPosition.y + locRadius);
  }
  // The heights are stored directly. The two calls below pass the centre's height with radius 0,
  // which already lies in the range, so they affect only the X and Z sides.
  myMinY = locMinY;
  myMaxY = locMaxY;
  // One call per corner is enough: the first can push out the two minimum sides, the second the
  // two maximum sides, and the overhangs follow from the finished box.
  GrowBounds(KC_Vector3f(locBox.myMinX, myCentre.y, locBox.myMinZ), 0.0f);
  GrowBounds(KC_Vector3f(locBox.myMaxX, myCentre.y, locBox.myMaxZ), 0.0f);
}
