/*
 * Reads the boxes and spheres marked for collisions out of a physics model's member tree. Create
 * hands out an object only when Init succeeds. Init walks the rigid bodies and passes their
 * elements to ReadElement, which fills the two arrays and widens a bounds array that lives only as
 * long as Init runs.
 */
#include "coverhull.h"

#include "kc_debug.h"
#include "zavo_pathinghull.h"
#include "zek.h"

#include <cmath>

namespace
{
  // Lookups of optional members report nothing.
  const int SILENT = 2;

  bool IsUsedForCollisions(const Zek* anElement)
  {
    // A missing flag counts as unmarked, and so does a value other than exactly 1.
    const Zek* locFlag = anElement->GetMember("myUseForCollisions", SILENT);
    return locFlag && locFlag->GetValueInt() == 1;
  }
}  // namespace

CoverHull* CoverHull::Create(const Zek* aPhysicsModel)
{
  CoverHull* locHull = new CoverHull();
  // The caller owns the returned object. After a failed Init the arrays may hold part of the
  // model, so the object is deleted here.
  if (!locHull->Init(aPhysicsModel))
  {
    delete locHull;
    return nullptr;
  }
  return locHull;
}

CoverHull::CoverHull()
{
  mySpheres.Init(1, 3, true);
  myBoxes.Init(1, 3, true);
}

CoverHull::~CoverHull()
{
}

// A box (type 0) widens the bounds whether or not it is marked; a sphere
// (type 1) does not. Marked elements join the hull; other types are ignored.
void CoverHull::ReadElement(const Zek* e, const KC_Vector3f& aRoot, float someBounds[3])
{
  const ZAVO_PathingHull::Element locElement = ZAVO_PathingHull::ReadElementOf(e, aRoot);
  if (locElement.myType == 0)
  {
    ZAVO_PathingHull::GrowByBox(locElement, someBounds);
    if (IsUsedForCollisions(e))
    {
      CoverHullBox locBox;
      locBox.myRotation = locElement.myRotation;
      locBox.myPosition = locElement.myPosition;
      locBox.myHalfExtents = locElement.myExtents;
      myBoxes.Add(locBox);
    }
  }
  else if (locElement.myType == 1 && IsUsedForCollisions(e))
  {
    CoverHullSphere locSphere;
    locSphere.myPosition = locElement.myPosition;
    locSphere.myRadius = locElement.myExtents.x;
    mySpheres.Add(locSphere);
  }
}

bool CoverHull::Init(const Zek* aPhysicsModel)
{
  mySpheres.RemoveAll();
  myBoxes.RemoveAll();
  if (!aPhysicsModel)
    return false;
  const Zek* locBodies = aPhysicsModel->GetMember("myRigidBodies", SILENT);
  const int locBodyCount = locBodies ? locBodies->GetNumMembers() : 0;
  float locBounds[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < locBodyCount; ++i)
  {
    const Zek* locBody = locBodies->GetMember((unsigned)i);
    if (!locBody)
      continue;
    const KC_Vector3f locRoot = ZAVO_PathingHull::ReadVectorOf(locBody, "myRootPosition");
    const Zek* locElements = locBody->GetMember("myElements", SILENT);
    const int locElementCount = locElements ? locElements->GetNumMembers() : 0;
    for (int k = 0; k < locElementCount; ++k)
    {
      const Zek* e = locElements->GetMember((unsigned)k);
      if (e)
        ReadElement(e, locRoot, locBounds);
    }
    // The bounds are not reset between bodies. If the first body holds only spheres the sum is
    // still 0 and the model is refused, but the same body after one whose box widened the bounds
    // passes. Skipped null bodies never reach this test.
    if (locBounds[0] + locBounds[1] + locBounds[2] == 0.0f)
    {
      const char* locName = aPhysicsModel->GetFileName();
      KC_DEBUG("CoverHull: rigid body %d of '%s' has no extent; no cover is read", i, locName ? locName : "");
      return false;
    }
  }
  return myBoxes.Count() > 0 || mySpheres.Count() > 0;
}
