/*
 * Turns the first static rigid body marked for pathing in a physics model into a list of boxes and
 * spheres. Create hands out a hull only when Init succeeds; Init finds the body and sends its
 * elements through ReadElement, which carries a running extent along in someMax. Flagged boxes and
 * spheres are copied into the hull, while unflagged ones still widen the extent. At the end that
 * extent decides whether the body counts at all, and it sizes the one box used when nothing was
 * flagged.
 */
#include "zavo_pathinghull.h"

#include "kc_debug.h"
#include "zek.h"

#include <cmath>

namespace
{
// Lookups of optional members report nothing.
const int SILENT = 2;


// The blocking list is shifted by one: its member i lands in someOutConcerns[i + 1], so entry 0
// keeps its default of 1. Entries beyond a short list keep 1 too: the list 0, 1 gives 1, 0, 1, 1,
// 1, 1.
void ReadFlags(const Zek* anElement, uint8_t& anOutCutting, uint8_t someOutConcerns[6])
{
  anOutCutting = 0;
  for (int k = 0; k < 6; ++k)
    someOutConcerns[k] = 1;
  const Zek* locCutting = anElement->GetMember("myIsCutting", SILENT);
  if (locCutting)
    anOutCutting = locCutting->GetValueInt() == 1 ? 1 : 0;
  const Zek* locBlocking = anElement->GetMember("myIsBlocking", SILENT);
  if (locBlocking)
  {
    const int n = locBlocking->GetNumMembers();
    // The bound of 5 keeps i + 1 inside the six entries when the list is longer.
    for (int i = 0; i < n && i < 5; ++i)
    {
      const Zek* locValue = locBlocking->GetMember((unsigned)i);
      someOutConcerns[i + 1] = locValue && locValue->GetValueInt() != 0 ? 1 : 0;
    }
  }
}

}  // namespace

ZAVO_PathingHull* ZAVO_PathingHull::Create(const Zek* aPhysicsModel)
{
  ZAVO_PathingHull* locHull = new ZAVO_PathingHull();
  // Init can fail after elements were already added, so the partly filled hull is freed here; on
  // success the caller owns it.
  if (!locHull->Init(aPhysicsModel))
  {
    delete locHull;
    return nullptr;
  }
  return locHull;
}

ZAVO_PathingHull::ZAVO_PathingHull()
{
  mySpheres.Init(1, 3, true);
  myBoxes.Init(1, 3, true);
}

ZAVO_PathingHull::~ZAVO_PathingHull()
{
}

// All angles zero give the identity. A heading of 90 degrees alone (ch = 0, sh = 1) gives the rows
// (0, 0, -1), (0, 1, 0), (1, 0, 0).
KC_Matrix33 ZAVO_PathingHull::RotationFromHPB(float h, float p, float b)
{
  const float ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p), cb = std::cos(b),
              sb = std::sin(b);
  return KC_Matrix33(KC_Vector3f(cb * ch + sp * sh * sb, cp * sb, sp * ch * sb - cb * sh),
                     KC_Vector3f(sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb),
                     KC_Vector3f(cp * sh, -sp, cp * ch));
}

KC_Vector3f ZAVO_PathingHull::ReadVectorOf(const Zek* aNode, const char* aName)
{
  const Zek* locVector = aNode ? aNode->GetMember(aName, SILENT) : nullptr;
  if (!locVector)
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  return KC_Vector3f(locVector->GetMemberValueFloat("myX", SILENT), locVector->GetMemberValueFloat("myY", SILENT),
                     locVector->GetMemberValueFloat("myZ", SILENT));
}

ZAVO_PathingHull::Element ZAVO_PathingHull::ReadElementOf(const Zek* e, const KC_Vector3f& aRoot)
{
  Element locElement;
  locElement.myType = e->GetMemberValueInt("myType", SILENT);
  locElement.myPosition = ReadVectorOf(e, "myPos") + aRoot;
  locElement.myExtents = ReadVectorOf(e, "myExtents");
  locElement.myRotation = KC_Matrix33::Identity();
  // Only a box reads its angles, in the order heading, pitch, bank; every other type keeps the
  // identity, so myRotation is set in any case.
  if (locElement.myType == 0)
  {
    const KC_Vector3f locHPB = ReadVectorOf(e, "myRotHPB");
    locElement.myRotation = RotationFromHPB(locHPB.x, locHPB.y, locHPB.z);
  }
  return locElement;
}

void ZAVO_PathingHull::GrowByBox(const Element& aBox, float someMax[3])
{
  // The reach is measured from the origin, not from the box's centre, because Init centres its
  // substitute box on the origin. Unrotated, a position of 2 and a half extent of 1 on x give |2 -
  // 1| = 1 and |2 + 1| = 3, so someMax[0] becomes at least 3.
  const KC_Vector3f r = aBox.myExtents * aBox.myRotation;
  for (int a = 0; a < 3; ++a)
  {
    someMax[a] = std::fmax(someMax[a], std::fabs(aBox.myPosition[a] - r[a]));
    someMax[a] = std::fmax(someMax[a], std::fabs(aBox.myPosition[a] + r[a]));
  }
}

namespace
{
// The first static rigid body with a pathing hull; dynamic ones with a hull
// are reported and passed over.
const Zek* FindPathingBody(const Zek* aPhysicsModel)
{
  const Zek* locBodies = aPhysicsModel->GetMember("myRigidBodies", SILENT);
  const int locBodyCount = locBodies ? locBodies->GetNumMembers() : 0;
  for (int i = 0; i < locBodyCount; ++i)
  {
    const Zek* locCandidate = locBodies->GetMember((unsigned)i);
    if (!locCandidate)
      continue;
    const Zek* locHasPathing = locCandidate->GetMember("myHasPathing", SILENT);
    if (!locHasPathing || locHasPathing->GetValueInt() != 1)
      continue;
    if (locCandidate->GetMemberValueInt("myIsDynamic", SILENT) == 0)
      return locCandidate;
    const char* locName = locCandidate->GetMemberValue("myName", SILENT);
    KC_ERROR("ARTTEAM: Physics prop '%s' has AI Path hull! Removed from AI path.", locName ? locName : "");
  }
  return nullptr;
}
}  // namespace

// One element of the body (type 0 a box, type 1 a sphere): it widens the
// extent in someMax, and a flagged one joins the hull.
void ZAVO_PathingHull::ReadElement(const Zek* e, const KC_Vector3f& aRoot, float someMax[3])
{
  // An element of another type passes both branches below: it neither widens the extent nor joins
  // the hull, even when flagged.
  const Element locElement = ReadElementOf(e, aRoot);
  const bool locFlagged = e->GetMemberValueInt("myPathingHullFlag", SILENT) == 1;
  if (locElement.myType == 0)
  {
    GrowByBox(locElement, someMax);
    if (locFlagged)
    {
      Box locBox;
      locBox.myPosition = locElement.myPosition;
      locBox.myHalfExtents = locElement.myExtents;
      locBox.myRotation = locElement.myRotation;
      ReadFlags(e, locBox.myCutting, locBox.myConcerns);
      myBoxes.Add(locBox);
    }
  }
  else if (locElement.myType == 1)
  {
    const float locRadius = locElement.myExtents.x;
    for (int a = 0; a < 3; ++a)
      someMax[a] = std::fmax(someMax[a], locRadius);
    if (locFlagged)
    {
      Sphere locSphere;
      locSphere.myRotation = KC_Matrix33::Identity();
      locSphere.myPosition = locElement.myPosition;
      locSphere.myRadius = locRadius;
      ReadFlags(e, locSphere.myCutting, locSphere.myConcerns);
      mySpheres.Add(locSphere);
    }
  }
}

// Appends to the lists without emptying them first, so it expects a freshly constructed hull.
bool ZAVO_PathingHull::Init(const Zek* aPhysicsModel)
{
  if (!aPhysicsModel)
    return false;
  const Zek* locBody = FindPathingBody(aPhysicsModel);
  if (!locBody)
    return false;
  const KC_Vector3f locRoot = ReadVectorOf(locBody, "myRootPosition");
  float locMax[3] = {0.0f, 0.0f, 0.0f};
  const Zek* locElements = locBody->GetMember("myElements", SILENT);
  const int locElementCount = locElements ? locElements->GetNumMembers() : 0;
  for (int i = 0; i < locElementCount; ++i)
  {
    const Zek* e = locElements->GetMember((unsigned)i);
    if (e)
      ReadElement(e, locRoot, locMax);
  }
  // The three values start at 0 and can only grow, so the sum is 0 only when each of them is. A
  // body without elements ends here as well.
  if (locMax[0] + locMax[1] + locMax[2] == 0.0f)
    return false;
  // No flagged element: one box over the whole extent stands for the body.
  if (myBoxes.Count() == 0 && mySpheres.Count() == 0)
  {
    // The box is symmetric about the origin: a body reaching from -1 to 3 on x gets a half extent
    // of 3 and is covered from -3 to 3.
    Box locBox;
    locBox.myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    locBox.myHalfExtents = KC_Vector3f(locMax[0], locMax[1], locMax[2]);
    locBox.myRotation = KC_Matrix33::Identity();
    locBox.myCutting = 0;
    for (int k = 0; k < 6; ++k)
      locBox.myConcerns[k] = 1;
    myBoxes.Add(locBox);
  }
  return true;
}
