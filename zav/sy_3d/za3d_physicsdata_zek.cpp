// The Zek form of the physics data: the same content as the IFF block under
// member names, for models that carry no "physics" block.
#include "za3d_physicsdata.h"

#include "kc_debug.h"
#include "zek.h"

#include <cstring>

namespace
{
  // Members the form always has are reported when missing; optional ones
  // are looked up silently.
  enum { locReported = 1, locSilent = 2 };

  // myX, myY and myZ of a vector member, each 0 when absent.
  KC_Vector3f locVector(const Zek* aNode, const char* aName, int aReportMode)
  {
    // The report mode covers the vector member alone. Its components are looked up silently, so a
    // vector with only myY = 2 gives (0, 2, 0) without a message.
    const Zek* locMember = aNode->GetMember(aName, aReportMode);
    if (!locMember)
      return KC_Vector3f(0.0f, 0.0f, 0.0f);
    return KC_Vector3f(locMember->GetMemberValueFloat("myX", locSilent), locMember->GetMemberValueFloat("myY", locSilent),
                       locMember->GetMemberValueFloat("myZ", locSilent));
  }

  const char* locText(const Zek* aNode, const char* aName, int aReportMode)
  {
    // A missing value never leaves here as null, because locReadJoints passes the result to
    // strcmp, which needs a real string.
    const char* locValue = aNode->GetMemberValue(aName, aReportMode);
    return locValue ? locValue : "";
  }

  int locCount(const Zek* aList)
  {
    // A missing list counts as empty, so the loops over optional lists need no null check before
    // they index into them.
    return aList ? aList->GetNumMembers() : 0;
  }

  // Bit 0 when the element takes part in physics, then the flag members.
  uint32_t locElementFlags(const Zek* e)
  {
    uint32_t locFlags = 0;
    // The bit needs the member to be present and 0. An element without the member does not take
    // part in physics, which also keeps it out of the body's mass and averages.
    const Zek* locNoPhysics = e->GetMember("myNoPhysicsFlag", locSilent);
    if (locNoPhysics && locNoPhysics->GetValueInt() == 0)
      locFlags |= ZA3D_PHYSELEM_PHYSICS;
    struct Flag
    {
      const char* myName;
      uint32_t myBit;
    };
    // A further plain flag needs only a row here. The physics bit is handled apart because its
    // member has the opposite sense.
    static const Flag locFlagMembers[] = {
      {"myPathingHullFlag", ZA3D_PHYSELEM_PATHING_HULL}, {"myUseForCollisions", ZA3D_PHYSELEM_USE_FOR_COLLISIONS},
      {"myIsFence", ZA3D_PHYSELEM_FENCE},                {"myIsCutting", ZA3D_PHYSELEM_CUTTING},
      {"myIsAimTarget", ZA3D_PHYSELEM_AIM_TARGET},
    };
    for (const Flag& f : locFlagMembers)
      if (e->GetMemberValueInt(f.myName, locSilent) != 0)
        locFlags |= f.myBit;
    return locFlags;
  }

  // All bits but those of the entries that are 0 (entry i is bit i mod 32),
  // for pathing-hull elements only.
  uint32_t locBlockingMask(const Zek* e, uint32_t someFlags)
  {
    // Depends on the finished flags, so the caller must work those out first.
    if ((someFlags & ZA3D_PHYSELEM_PATHING_HULL) == 0)
      return 0;
    // Starts with every bit set, and entries can only clear bits. The list 1, 0, 1 clears bit 1
    // and gives 0xFFFFFFFD; a missing or empty list leaves 0xFFFFFFFF. Entry 32 falls on bit 0
    // again, and a 1 there does not restore a bit that entry 0 cleared.
    uint32_t locMask = 0xFFFFFFFFu;
    const Zek* locList = e->GetMember("myIsBlocking", locSilent);
    for (int i = 0; i < locCount(locList); ++i)
      if (locList->GetMember(unsigned(i))->GetValueInt() == 0)
        locMask &= ~(1u << (i % 32));
    return locMask;
  }

  void locReadVertices(const Zek* e, ZA3D_PhysicsElement& anElement)
  {
    // Reported when missing, since this is called only for convex meshes, whose shape is given by
    // these vertices.
    const Zek* locList = e->GetMember("myVerts", locReported);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const Zek* v = locList->GetMember(unsigned(i));
      const ZA3D_PhysicsVertex4 locVertex = {v->GetMemberValueFloat("myX", locSilent),
                                             v->GetMemberValueFloat("myY", locSilent),
                                             v->GetMemberValueFloat("myZ", locSilent), 0.0f};
      anElement.myVertices.Add(locVertex);
    }
  }

  // Sums of the physics elements' mass, friction and elasticity.
  struct locSums
  {
    float myMass = 0.0f, myFriction = 0.0f, myElasticity = 0.0f;
    // Counts just the elements that went into the sums. It divides friction and elasticity; the
    // mass stays a total.
    int myCount = 0;
  };

  void locReadElements(const Zek* aBody, ZA3D_PhysicsRigidBody& aBodyOut, locSums& someSums)
  {
    const Zek* locList = aBody->GetMember("myElements", locReported);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const Zek* e = locList->GetMember(unsigned(i));
      ZA3D_PhysicsElement locElement;
      // Must come before the blocking mask, which reads the pathing-hull bit from it.
      locElement.myFlags = locElementFlags(e);
      locElement.myBlockingMask = locBlockingMask(e, locElement.myFlags);
      locElement.myExtents = locVector(e, "myExtents", locReported);
      locElement.myRotHPB = locVector(e, "myRotHPB", locReported);
      locElement.myPos = locVector(e, "myPos", locReported);
      locElement.myType = e->GetMemberValueInt("myType", locSilent);
      locElement.myMaterial = locText(e, "myMaterial", locReported);
      // Other elements are still stored below, but their mass, friction and elasticity are not
      // even looked up, so nothing is reported when they lack them.
      if (locElement.myFlags & ZA3D_PHYSELEM_PHYSICS)
      {
        someSums.myMass += e->GetMemberValueFloat("myMass", locReported);
        someSums.myFriction += e->GetMemberValueFloat("myRestFriction", locReported);
        someSums.myElasticity += e->GetMemberValueFloat("myElasticity", locReported);
        ++someSums.myCount;
      }
      if (locElement.myType == ZA3D_PHYSELEM_TYPE_CONVEX_MESH)
        locReadVertices(e, locElement);
      // Added last, because the list gets the element as it stands at this point, vertices
      // included.
      aBodyOut.myElements.Add(locElement);
    }
  }

  void locReadEvents(const Zek* aBody, ZA3D_PhysicsRigidBody& aBodyOut)
  {
    const Zek* locList = aBody->GetMember("myEvents", locReported);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const Zek* e = locList->GetMember(unsigned(i));
      // This form has no member for myExtra, so it keeps its default of 0.
      ZA3D_PhysicsEvent locEvent;
      locEvent.myType = e->GetMemberValueInt("myType", locReported);
      locEvent.myCount = e->GetMemberValueInt("myCount", locReported);
      locEvent.myDelay = e->GetMemberValueFloat("myDelay", locReported);
      locEvent.myRadius = e->GetMemberValueFloat("myRadius", locReported);
      locEvent.myStrength = e->GetMemberValueFloat("myStrength", locReported);
      locEvent.mySoundFilename = locText(e, "mySoundFilename", locReported);
      locEvent.myTriggerState = locText(e, "myTriggerState", locReported);
      aBodyOut.myEvents.Add(locEvent);
    }
  }

  void locReadStates(const Zek* aBody, ZA3D_PhysicsRigidBody& aBodyOut)
  {
    const Zek* locList = aBody->GetMember("myStates", locSilent);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const char* locName = locList->GetMember(unsigned(i))->GetValue();
      // Only names of exactly four characters are kept: "DEAD" is added, while "OK" and "DEAD1"
      // are passed over without a message.
      if (locName && strlen(locName) == ZA3D_PhysicsLayout::STATE_CODE_LENGTH)
        aBodyOut.myStates.Add(KC_StaticString<5>(locName));
    }
  }

  ZA3D_PhysicsRigidBody locReadBody(const Zek* b)
  {
    // This form supplies neither hull nor collision code, so both pointers stay null and users of
    // the body have to work from its elements.
    ZA3D_PhysicsRigidBody locBody;
    const Zek* locDynamic = b->GetMember("myIsDynamic", locSilent);
    // A body is dynamic unless the member is there and says 0. Fetching the member itself, and not
    // its integer value, is what keeps "absent" apart from "0".
    if (!locDynamic || locDynamic->GetValueInt() != 0)
      locBody.myFlags |= ZA3D_PHYSBODY_DYNAMIC;
    if (b->GetMemberValueInt("myObjectIsCg", locReported) != 0)
      locBody.myFlags |= ZA3D_PHYSBODY_OBJECT_IS_CG;
    locBody.myName = locText(b, "myName", locReported);
    locBody.myInteractionLayer = b->GetMemberValueInt("myInteractionLayer", locSilent);
    locBody.myMaxVsUnitCollisions = b->GetMemberValueInt("myMaxVsUnitCollisions", locSilent);
    locReadStates(b, locBody);
    locBody.myTouchOfDeathTime = b->GetMemberValueFloat("myTouchOfDeathTime", locSilent);
    locBody.myMeshBone = locText(b, "myMeshBone", locReported);
    // The state is taken over only for wrecks. On other bodies myWreckState stays empty even when
    // the document has the member.
    if (b->GetMemberValueInt("myIsWreck", locReported) != 0)
      locBody.myWreckState = locText(b, "myWreckState", locReported);
    // Fresh for each body, so that one body's elements do not add to the mass of the next.
    locSums locTotals;
    locReadElements(b, locBody, locTotals);
    locReadEvents(b, locBody);
    locBody.myMass = locTotals.myMass;
    // Friction and elasticity are averaged over the physics elements. Two of them with masses 10
    // and 30 and frictions 0.2 and 0.6 give a mass of 40 and a friction of 0.8 / 2 = 0.4. Without
    // such elements the divisor is 1, so the results are 0 and not the NaN of 0 / 0.
    const float locDivisor = locTotals.myCount > 0 ? float(locTotals.myCount) : 1.0f;
    locBody.myRestFriction = locTotals.myFriction / locDivisor;
    locBody.myElasticity = locTotals.myElasticity / locDivisor;
    locBody.myRootPosition = locVector(b, "myRootPosition", locSilent);
    locBody.myCenterOfMass = locVector(b, "myCenterOfMass", locSilent);
    locBody.myWaterDepth = b->GetMemberValueInt("myWaterDepth", locSilent);
    return locBody;
  }

  void locReadJoints(const Zek* aRoot, ZA3D_PhysicsData& aData)
  {
    const Zek* locList = aRoot->GetMember("myJoints", locSilent);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const Zek* j = locList->GetMember(unsigned(i));
      const char* locType = locText(j, "myType", locReported);
      ZA3D_PhysicsJoint locJoint;
      // The type is text here and a number in the IFF form. A joint with any other text, or with
      // none, is left out and the loop goes on with the next.
      if (strcmp(locType, "BALL_JOINT") == 0)
        locJoint.myType = ZA3D_PHYSJOINT_BALL;
      else if (strcmp(locType, "HINGE_JOINT") == 0)
        locJoint.myType = ZA3D_PHYSJOINT_HINGE;
      else
        continue;
      locJoint.myBreakThreshold = j->GetMemberValueFloat("myBreakThreshold", locSilent);
      locJoint.myRB1 = locText(j, "myRB1", locReported);
      locJoint.myRB2 = locText(j, "myRB2", locReported);
      locJoint.myPos = locVector(j, "myPos", locReported);
      locJoint.myVector1 = locVector(j, "myVector1", locReported);
      // A zero axis has no direction, so the x axis takes its place. This also covers a missing
      // member, for which locVector returns zeros.
      if (locJoint.myVector1 == KC_Vector3f(0.0f, 0.0f, 0.0f))
        locJoint.myVector1 = KC_Vector3f(1.0f, 0.0f, 0.0f);
      aData.myJoints.Add(locJoint);
    }
  }

  void locReadExplosions(const Zek* aRoot, ZA3D_PhysicsData& aData)
  {
    const Zek* locList = aRoot->GetMember("myExplosions", locSilent);
    for (int i = 0; i < locCount(locList); ++i)
    {
      const Zek* e = locList->GetMember(unsigned(i));
      ZA3D_PhysicsExplosion x;
      x.myDelay = e->GetMemberValueFloat("myDelay", locReported);
      x.myDelayRndHi = e->GetMemberValueFloat("myDelayRndHi", locReported);
      x.myDelayRndLo = e->GetMemberValueFloat("myDelayRndLo", locReported);
      x.myBone = locText(e, "myBone", locReported);
      x.myState = locText(e, "myState", locReported);
      x.myRadius = e->GetMemberValueFloat("myRadius", locReported);
      x.myStrength = e->GetMemberValueFloat("myStrength", locReported);
      x.mySoundFile = locText(e, "mySoundFile", locReported);
      // The one explosion member looked up silently; when it is missing, no message points to it.
      x.myProbability = e->GetMemberValueFloat("myProbability", locSilent);
      aData.myExplosions.Add(x);
    }
  }
}

bool ZA3D_PhysicsData::ReadFromZek(const Zek* aRoot)
{
  // A null root is the only cause for false. Missing members and lists merely leave defaults or
  // add nothing.
  if (!aRoot)
  {
    KC_ERROR("No physics document to read");
    return false;
  }
  const Zek* locBodies = aRoot->GetMember("myRigidBodies", locReported);
  // Bodies go straight into this record, without the scratch record that Read uses, and are added
  // behind those already present.
  for (int i = 0; i < locCount(locBodies); ++i)
    myRigidBodies.Add(locReadBody(locBodies->GetMember(unsigned(i))));
  // Joints refer to bodies by name, and the names are not matched against the bodies read above.
  locReadJoints(aRoot, *this);
  // Adds a single entry however long the list is: five markers in the document still give one
  // here, whereas the IFF form adds one per RAGD chunk.
  if (locCount(aRoot->GetMember("myRagDolls", locSilent)) > 0)
    myRagDolls.Add(0);
  locReadExplosions(aRoot, *this);
  return true;
}
