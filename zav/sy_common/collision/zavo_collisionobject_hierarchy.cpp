/*
 * Groups boxes under one position and answers queries for the group: a bounding sphere rejects
 * distant segments, then the segment is moved into the group's space and handed to the children.
 * Intersect calls look at all children and keep the nearest hit with that child's material, while
 * Test calls stop at the first contact. Create builds the boxes from a description tree and passes
 * them to the constructor, which takes them over and derives the bounds. From then on the group
 * owns its children and deletes them with itself.
 */
#include "zavo_collisionobject_hierarchy.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zek.h"

#include <cmath>
#include <cstring>

namespace
{
  // Returns the largest distance from the origin on each axis, not half the size, because the
  // bounding sphere sits on the group's position and not on the middle of the boxes. An unrotated
  // child at (2,0,0) with half extents (1,1,1) spans 1 to 3 on x, giving extents (3,1,1) and
  // centre (2,0,0). With no children the start values cancel out, and both results are zero.
  KC_Vector3f locChildBounds(const ZAVO_CollisionObject_Hierarchy::ChildList& someChildren, KC_Vector3f& anOutCentre)
  {
    KC_Vector3f locExtents(0.0f, 0.0f, 0.0f);
    KC_Vector3f locMax(-100000.0f, -100000.0f, -100000.0f);
    KC_Vector3f locMin(100000.0f, 100000.0f, 100000.0f);
    for (const ZAVO_CollisionObject* locChild : someChildren)
    {
      const KC_Vector3f& locP = *locChild->GetPosition();
      const KC_Matrix33& locM = *locChild->GetOrientation();
      const KC_Vector3f& locE = *locChild->GetExtents();
      const KC_Vector3f locSpan = locM.myXAxis * locE.x + locM.myYAxis * locE.y + locM.myZAxis * locE.z;
      const KC_Vector3f locPlus = locP + locSpan;
      const KC_Vector3f locMinus = locP - locSpan;
      for (int i = 0; i < 3; ++i)
      {
        locExtents[i] = std::max(locExtents[i], std::max(std::fabs(locPlus[i]), std::fabs(locMinus[i])));
        locMax[i] = std::max(locMax[i], locPlus[i]);
        locMin[i] = std::min(locMin[i], locMinus[i]);
      }
    }
    anOutCentre = (locMax + locMin) * 0.5f;
    return locExtents;
  }

  // A missing node reads as zero, so a description may leave out a position, rotation or offset
  // that is not needed.
  KC_Vector3f locReadXYZ(const Zek* aNode, const char* aPath)
  {
    const Zek* locNode = aNode->GetMember(aPath, 2);
    if (!locNode)
      return KC_Vector3f(0.0f, 0.0f, 0.0f);
    return KC_Vector3f(locNode->GetMemberValueFloat("myX", 2), locNode->GetMemberValueFloat("myY", 2),
                       locNode->GetMemberValueFloat("myZ", 2));
  }
}

ZAVO_CollisionObject_Hierarchy::ZAVO_CollisionObject_Hierarchy(const KC_Vector3f& aPosition,
                                                               const KC_Matrix33& anOrientation, uint32_t aMaterial,
                                                               ChildList& someChildren, const KC_Vector3f* anAimPoint)
  : ZAVO_CollisionObject_BB(aPosition, 0.0f, 0.0f, 0.0f, anOrientation, aMaterial), myChildren(0, 1, true),
    myCenterOffset(0.0f, 0.0f, 0.0f)
{
  AssertIdentity(anOrientation);
  for (ZAVO_CollisionObject* locChild : someChildren)
    myChildren.Add(locChild);
  // Emptying the caller's list leaves each child with one owner, as the destructor deletes them.
  someChildren.RemoveAll();
  KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
  // Replaces the zero size given to the box base, and must come after the children are in the
  // list. The radius follows from the extents: (3,1,1) gives about 3.32.
  myExtents = locChildBounds(myChildren, locCentre);
  myRadius = myExtents.Length();
  // The aim point only changes what GetCenter reports; the bounds and the queries do not use it.
  // It is copied, so the caller's vector may go away afterwards.
  myCenterOffset = anAimPoint ? *anAimPoint : locCentre;
}

// Children are deleted outright, whatever their reference counts say, so nobody else may keep one
// beyond the life of the group.
ZAVO_CollisionObject_Hierarchy::~ZAVO_CollisionObject_Hierarchy()
{
  myChildren.DeleteAll();
}

// The comparison is exact, so even a tiny rotation trips it. Turning a group is left to whoever
// places it in the world.
void ZAVO_CollisionObject_Hierarchy::AssertIdentity(const KC_Matrix33& anOrientation)
{
  const KC_Matrix33 locIdentity = KC_Matrix33::Identity();
  KC_ASSERT_TEXT(anOrientation.myXAxis == locIdentity.myXAxis, "aOrientation.myXAxis==KC_Matrix33::Identity().myXAxis");
  KC_ASSERT_TEXT(anOrientation.myYAxis == locIdentity.myYAxis, "aOrientation.myYAxis==KC_Matrix33::Identity().myYAxis");
  KC_ASSERT_TEXT(anOrientation.myZAxis == locIdentity.myZAxis, "aOrientation.myZAxis==KC_Matrix33::Identity().myZAxis");
}

// Goes through the box version so that the stored transpose follows.
void ZAVO_CollisionObject_Hierarchy::SetOrientation(const KC_Matrix33& anOrientation)
{
  AssertIdentity(anOrientation);
  ZAVO_CollisionObject_BB::SetOrientation(anOrientation);
}

// Adds the offset without rotating it, which fits the identity orientation demanded above.
void ZAVO_CollisionObject_Hierarchy::GetCenter(KC_Vector3f& anOut) const
{
  anOut = myPosition + myCenterOffset;
}

void ZAVO_CollisionObject_Hierarchy::GetCenterOffset(KC_Vector3f& anOut) const
{
  anOut = myCenterOffset;
}

// A negative aRadius marks a line query and makes the children run IntersectLine; zero or more
// runs the sweep. Outputs are written only when some child was hit.
bool ZAVO_CollisionObject_Hierarchy::IntersectChildren(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                       float aRadius, KC_Vector3f& anOutPoint,
                                                       KC_Vector3f& anOutNormal, uint32_t& anOutMaterial)
{
  const float locSweep = aRadius < 0.0f ? 0.0f : aRadius;
  if (!SegmentTouchesSphere(aFrom, aTo, myPosition, myRadius + locSweep))
    return false;
  // Child positions are relative to the group, so the segment is converted once here and used for
  // all of them.
  const KC_Vector3f locFrom = ToLocal(aFrom, myPosition, myOrientation);
  const KC_Vector3f locTo = ToLocal(aTo, myPosition, myOrientation);
  float locBest = 1e30f;
  bool locFound = false;
  KC_Vector3f locBestPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locBestNormal(0.0f, 0.0f, 0.0f);
  uint32_t locBestMaterial = 0;
  for (ZAVO_CollisionObject* locChild : myChildren)
  {
    KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
    KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
    uint32_t locMaterial = 0;
    const bool locHit = aRadius < 0.0f
                          ? locChild->IntersectLine(locFrom, locTo, locPoint, locNormal, locMaterial)
                          : locChild->IntersectSweptSphere(locFrom, locTo, aRadius, locPoint, locNormal, locMaterial);
    if (!locHit)
      continue;
    // Squared distance is enough for ranking: hits 3 and 5 away compare as 9 and 25. Points and
    // start are both in group space. On a tie the earlier child stays, because the comparison is
    // strict.
    const float locDistance = (locPoint - locFrom).Length2();
    if (locDistance < locBest)
    {
      locBest = locDistance;
      locBestPoint = locPoint;
      locBestNormal = locNormal;
      locBestMaterial = locMaterial;
      locFound = true;
    }
  }
  if (!locFound)
    return false;
  anOutPoint = ToWorldPoint(locBestPoint, myPosition, myOrientation);
  anOutNormal = ToWorldDirection(locBestNormal, myOrientation);
  anOutMaterial = locBestMaterial;
  return true;
}

bool ZAVO_CollisionObject_Hierarchy::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                          float aRadius, KC_Vector3f& anOutPoint,
                                                          KC_Vector3f& anOutNormal, uint32_t& anOutMaterial)
{
  // The clamp keeps a negative radius from being taken for the line query marker.
  return IntersectChildren(aFrom, aTo, aRadius < 0.0f ? 0.0f : aRadius, anOutPoint, anOutNormal, anOutMaterial);
}

bool ZAVO_CollisionObject_Hierarchy::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                   KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                                   uint32_t& anOutMaterial)
{
  return IntersectChildren(aFrom, aTo, -1.0f, anOutPoint, anOutNormal, anOutMaterial);
}

// The material comes from the child that was hit, so the plain overload calls the material one and
// drops the result, the reverse of the base class.
bool ZAVO_CollisionObject_Hierarchy::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                          float aRadius, KC_Vector3f& anOutPoint,
                                                          KC_Vector3f& anOutNormal)
{
  uint32_t locMaterial = 0;
  return IntersectSweptSphere(aFrom, aTo, aRadius, anOutPoint, anOutNormal, locMaterial);
}

bool ZAVO_CollisionObject_Hierarchy::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                   KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  uint32_t locMaterial = 0;
  return IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, locMaterial);
}

// Any contact settles the answer, so the order of the children affects only the cost and not the
// result.
bool ZAVO_CollisionObject_Hierarchy::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  if (!SegmentTouchesSphere(aFrom, aTo, myPosition, myRadius + aRadius))
    return false;
  const KC_Vector3f locFrom = ToLocal(aFrom, myPosition, myOrientation);
  const KC_Vector3f locTo = ToLocal(aTo, myPosition, myOrientation);
  for (ZAVO_CollisionObject* locChild : myChildren)
  {
    if (locChild->TestSweptSphere(locFrom, locTo, aRadius))
      return true;
  }
  return false;
}

bool ZAVO_CollisionObject_Hierarchy::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  if (!SegmentTouchesSphere(aFrom, aTo, myPosition, myRadius))
    return false;
  const KC_Vector3f locFrom = ToLocal(aFrom, myPosition, myOrientation);
  const KC_Vector3f locTo = ToLocal(aTo, myPosition, myOrientation);
  for (ZAVO_CollisionObject* locChild : myChildren)
  {
    if (locChild->TestLine(locFrom, locTo))
      return true;
  }
  return false;
}

// Hands the children the group's combined placement, to which each adds its own position and
// rotation. The group's own bounds are not drawn.
void ZAVO_CollisionObject_Hierarchy::DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                                               const KC_Matrix33& anOrientation) const
{
  if (!aDrawer)
    return;
  const KC_Vector3f locOrigin = ToWorldPoint(myPosition, aPosition, anOrientation);
  const KC_Matrix33 locRotation = myOrientation * anOrientation;
  for (const ZAVO_CollisionObject* locChild : myChildren)
    locChild->DebugDraw(aDrawer, locOrigin, locRotation);
}

// Angles are in radians and the rows are the resulting axes: bank about z applies first, then
// pitch about x, then heading about y. All zero gives the identity. A heading of a quarter turn
// gives rows (0,0,-1), (0,1,0), (1,0,0), so local z ends up along x.
KC_Matrix33 ZAVO_CollisionObject_Hierarchy::RotationFromHPB(float aHeading, float aPitch, float aBank)
{
  const float ch = std::cos(aHeading), sh = std::sin(aHeading);
  const float cp = std::cos(aPitch), sp = std::sin(aPitch);
  const float cb = std::cos(aBank), sb = std::sin(aBank);
  return KC_Matrix33(KC_Vector3f(ch * cb + sh * sp * sb, cp * sb, ch * sp * sb - sh * cb),
                     KC_Vector3f(sh * sp * cb - ch * sb, cp * cb, ch * sp * cb + sh * sb),
                     KC_Vector3f(sh * cp, -sp, ch * cp));
}

// Gives null for a null description or when a box cannot be stored. A description without usable
// elements still gives a group, one with no children that never reports a hit. The result has a
// reference count of 0, so the caller should AddRef it.
ZAVO_CollisionObject_Hierarchy* ZAVO_CollisionObject_Hierarchy::Create(const Zek* aDescription)
{
  KC_ASSERT(aDescription);
  if (!aDescription)
    return nullptr;
  ChildList locChildren(1, 1, true);
  bool locHasAim = false;
  KC_Vector3f locAim(0.0f, 0.0f, 0.0f);

  const Zek* locBodies = aDescription->GetMember("myRigidBodies", 2);
  const int locNumBodies = locBodies ? locBodies->GetNumMembers() : 0;
  for (int b = 0; b < locNumBodies; ++b)
  {
    const Zek* locBody = locBodies->GetMember((unsigned)b);
    if (!locBody)
      continue;
    // Replaced by an empty text when absent, since both strcmp and the message below need a real
    // string.
    const char* locName = locBody->GetMemberValue("myName", 2);
    if (!locName)
      locName = "";
    const Zek* locElements = locBody->GetMember("myElements", 2);
    const int locNumElements = locElements ? locElements->GetNumMembers() : 0;

    // This only reports; the body's boxes are still built below. The break limits it to one
    // message per body.
    if (locBody->GetMemberValueInt("myIsDynamic", 2) != 0 && locBody->GetMemberValueInt("myInteractionLayer", 2) != 2 &&
        strcmp(locName, "Null01") != 0)
    {
      for (int e = 0; e < locNumElements; ++e)
      {
        const Zek* locElement = locElements->GetMember((unsigned)e);
        if (locElement && locElement->GetMemberValueInt("myUseForCollisions", 2) != 0)
        {
          KC_ERROR("ARTTEAM: Physics prop '%s' has LOS/LOF boxes, but can move! This is not right.", locName);
          break;
        }
      }
    }

    const KC_Vector3f locRootOffset = locReadXYZ(locBody, "myRootPosition");
    for (int e = 0; e < locNumElements; ++e)
    {
      const Zek* locElement = locElements->GetMember((unsigned)e);
      if (!locElement)
        continue;
      const Zek* locUse = locElement->GetMember("myUseForCollisions", 2);
      const Zek* locHull = locElement->GetMember("myPathingHullFlag", 2);
      // An explicit myUseForCollisions decides alone. Without it an element is used unless its
      // hull flag is 1: flag 1 is skipped, flag 0 or no flag at all is used.
      const bool locUsed = locUse ? locUse->GetValueInt() != 0 : (!locHull || locHull->GetValueInt() != 1);
      if (!locUsed)
        continue;
      const int locType = locElement->GetMemberValueInt("myType", 2);
      // One unknown element is logged and left out, and the rest of the group is still built.
      if (locType != 0 && locType != 2)
      {
        KC_ERROR("Unknown element type %d, no collision object generated", locType);
        continue;
      }
      const KC_Vector3f locHPB = locReadXYZ(locElement, "myRotHPB");
      const KC_Matrix33 locRotation = RotationFromHPB(locHPB.x, locHPB.y, locHPB.z);
      const KC_Vector3f locPosition = locReadXYZ(locElement, "myPos") + locRootOffset;
      KC_Vector3f locExtents = locReadXYZ(locElement, "myExtents");
      // Type 2 takes its y half extent from x, so (0.5, 0, 2) becomes a box of (0.5, 0.5, 2).
      if (locType == 2)
        locExtents.y = locExtents.x;
      const char* locMaterialName = locElement->GetMemberValue("myMaterial", 2);
      // A box without a named material gets 0, the same value the group itself is given.
      const uint32_t locMaterial = locMaterialName ? KC_Adler32Hash(locMaterialName) : 0;
      ZAVO_CollisionObject_BB* locBox = new ZAVO_CollisionObject_BB(locPosition, locExtents.x, locExtents.y,
                                                                    locExtents.z, locRotation, locMaterial);
      // The box that failed to go in is not in the list, so it needs its own delete before the
      // ones already stored are deleted.
      if (!locChildren.Add(locBox))
      {
        delete locBox;
        locChildren.DeleteAll();
        return nullptr;
      }
      // If several elements are marked, the last one read wins.
      if (locElement->GetMemberValueInt("myIsAimTarget", 2) == 1)
      {
        locBox->GetCenter(locAim);
        locHasAim = true;
      }
    }
  }
  // Children already carry the root offset, so the group starts at the origin with the identity
  // orientation its constructor asserts.
  return new ZAVO_CollisionObject_Hierarchy(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Matrix33::Identity(), 0, locChildren,
                                            locHasAim ? &locAim : nullptr);
}
