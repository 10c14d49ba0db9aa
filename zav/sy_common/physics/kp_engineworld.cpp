/*
 * Runs the physics interface on the PHY_ engine. Adding a phantom or constraint creates its engine
 * counterpart, while a body's is made on its first add and then kept. Each added handle is listed
 * and referenced until it is removed. Step applies the waiting explosions, advances the engine and
 * then passes the engine's events to the listeners of the bodies involved. The handle's address is
 * given to the engine as a user pointer, which is how events and active bodies lead back to
 * handles.
 */
#include "kp_engineworld.h"

#include "kp_aabbphantom.h"
#include "kp_constraint.h"
#include "kp_explosion.h"
#include "kp_listener.h"
#include "kp_rigidbody.h"
#include "phy_world.h"

#include <cstdio>
#include <vector>

namespace
{
  // Used both to create the engine world and to answer GetGravity, so the two agree.
  const float locGravityY = -9.81f;

  void locToArray(const KC_Vector3f& aVector, float anOut[3])
  {
    anOut[0] = aVector.x;
    anOut[1] = aVector.y;
    anOut[2] = aVector.z;
  }

  // When the engine makes no shape the result is null, not a wrapper around nothing, so callers
  // have a single failure to test for.
  KP_Object* locWrap(int aKind, PHY_Shape* aShape)
  {
    return aShape ? new KP_EngineShape(aKind, aShape) : nullptr;
  }

  PHY_Shape* locEngineShape(KP_Object* anObject)
  {
    if (!anObject || anObject->GetType() != KP_Object::TYPE_SHAPE)
      return nullptr;
    // The type value only says that the object is a shape. The dynamic_cast also checks that it is
    // this back end's class, the one that carries an engine shape.
    const KP_EngineShape* locShape = dynamic_cast<const KP_EngineShape*>(anObject);
    return locShape ? locShape->GetEngineShape() : nullptr;
  }

  // Compares addresses and gives -1 for an item that is not listed, which the add and remove
  // methods use as their membership test.
  template <typename T>
  int locFind(const KC_GrowingArray<T*>& someItems, const T* anItem)
  {
    for (int i = 0; i < someItems.Count(); ++i)
      if (someItems[i] == anItem)
        return i;
    return -1;
  }

  void locTell(KP_RigidBody* aBody, const KP_Event& anEvent)
  {
    for (int i = 0; i < aBody->GetNumListeners(); ++i)
      aBody->GetListener(i)->OnPhysicsEvent(anEvent);
  }
}

KP_EngineShape::~KP_EngineShape()
{
  PHY_ReleaseShape(myShape);
}

float KP_EngineShape::GetSizeValue() const
{
  return PHY_GetShapeBoundingVolume(myShape);
}

void KP_EngineShape::Draw(const KC_Matrix44& aFrame, KP_ShapeDrawer& aDrawer) const
{
  float locMin[3];
  float locMax[3];
  if (!PHY_GetShapeBounds(myShape, locMin, locMax))
    return;
  if (GetKind() == KIND_SPHERE)
  {
    // The bounds of a sphere are equally wide on each axis, so half the x width is the radius: -2
    // to 2 gives 2. Other kinds are drawn as their bounding box.
    aDrawer.DrawSphere(aFrame, (locMax[0] - locMin[0]) * 0.5f);
    return;
  }
  KC_Vector3f locCorners[8];
  // Bits 0, 1 and 2 of the index choose the maximum on x, y and z. Corner 5, binary 101, is
  // maximum x, minimum y, maximum z. The frame is applied to each corner, so the box turns with
  // the body.
  for (int i = 0; i < 8; ++i)
    locCorners[i] = aFrame.TransformPoint(KC_Vector3f((i & 1) ? locMax[0] : locMin[0], (i & 2) ? locMax[1] : locMin[1],
                                                      (i & 4) ? locMax[2] : locMin[2]));
  // The twelve edges: corners that differ in one axis bit.
  for (int i = 0; i < 8; ++i)
    for (int locBit = 1; locBit < 8; locBit <<= 1)
      if (!(i & locBit))
        aDrawer.DrawSegment(locCorners[i], locCorners[i | locBit]);
}

KP_Object* KP_EngineShapeFactory::CreateBox(const KC_Vector3f& someHalfExtents)
{
  float h[3];
  locToArray(someHalfExtents, h);
  return locWrap(KP_Shape::KIND_BOX, PHY_CreateBoxShape(h));
}

KP_Object* KP_EngineShapeFactory::CreateSphere(float aRadius)
{
  return locWrap(KP_Shape::KIND_SPHERE, PHY_CreateSphereShape(aRadius));
}

KP_Object* KP_EngineShapeFactory::CreateCapsule(const KC_Vector3f& aFirst, const KC_Vector3f& aSecond, float aRadius)
{
  float a[3];
  float b[3];
  locToArray(aFirst, a);
  locToArray(aSecond, b);
  return locWrap(KP_Shape::KIND_CAPSULE, PHY_CreateCapsuleShape(a, b, aRadius));
}

KP_Object* KP_EngineShapeFactory::CreateConvexHull(const KC_Vector3f* somePoints, int aNumPoints)
{
  if (!somePoints || aNumPoints < 1)
    return nullptr;
  // The engine takes plain x, y, z triples, so point i starts at element 3i. The count is widened
  // before the multiplication to keep it from overflowing int.
  std::vector<float> locPoints((size_t)aNumPoints * 3);
  for (int i = 0; i < aNumPoints; ++i)
    locToArray(somePoints[i], &locPoints[(size_t)i * 3]);
  return locWrap(KP_Shape::KIND_HULL, PHY_CreateHullShape(locPoints.data(), aNumPoints));
}

KP_Object* KP_EngineShapeFactory::CreateMesh(const KC_Vector3f* somePoints, int aNumPoints, const int* someIndices,
                                             int aNumIndices)
{
  // Fewer than three indices cannot form a triangle, so the points alone are used as a hull.
  if (!someIndices || aNumIndices < 3)
    return CreateConvexHull(somePoints, aNumPoints);
  if (!somePoints || aNumPoints < 1)
    return nullptr;
  std::vector<float> locPoints((size_t)aNumPoints * 3);
  for (int i = 0; i < aNumPoints; ++i)
    locToArray(somePoints[i], &locPoints[(size_t)i * 3]);
  return locWrap(KP_Shape::KIND_MESH, PHY_CreateMeshShape(locPoints.data(), aNumPoints, someIndices, aNumIndices));
}

KP_Object* KP_EngineShapeFactory::CreateCompound(KP_Object* const* someChildren, const KC_Matrix44* someTransforms,
                                                 int aNumChildren)
{
  std::vector<PHY_Shape*> locChildren;
  std::vector<const float*> locTransforms;
  for (int i = 0; i < aNumChildren; ++i)
  {
    PHY_Shape* locChild = locEngineShape(someChildren[i]);
    // A child without an engine shape is left out together with its transform, so both lists keep
    // matching. Of three children with the second unusable, transforms 0 and 2 are passed.
    if (!locChild)
      continue;
    locChildren.push_back(locChild);
    locTransforms.push_back(someTransforms[i].GetData());
  }
  if (locChildren.empty())
    return nullptr;
  return locWrap(KP_Shape::KIND_COMPOUND,
                 PHY_CreateCompoundShape(locChildren.data(), locTransforms.data(), (int)locChildren.size()));
}

KP_Object* KP_EngineShapeFactory::CreateHeightField(const float* someSamples, int aWidth, int aDepth,
                                                    const KC_Vector3f& aScale, bool)
{
  // The engine's height field is exact at every sample; there is no coarser
  // kind to fall back to.
  float s[3];
  locToArray(aScale, s);
  return locWrap(KP_Shape::KIND_HEIGHT_FIELD, PHY_CreateHeightFieldShape(someSamples, aWidth, aDepth, s));
}

void KP_EngineWorld::Install()
{
  KP_World::SetBackEnd(&KP_EngineWorld::CreateWorld);
}

KP_World* KP_EngineWorld::CreateWorld()
{
  return new KP_EngineWorld();
}

KP_EngineWorld::KP_EngineWorld()
  : myWorld(PHY_CreateWorld(locGravityY)), myBodies(0, 64, true), myPhantoms(0, 4, true),
    myConstraints(0, 16, true), myExplosions(0, 8, true), myActiveScratch(0, 128, true), mySimulationTime(0.0f),
    myNextHandle(1)
{
}

KP_EngineWorld::~KP_EngineWorld()
{
  // Removal calls into the engine world, so it has to finish before that world is destroyed.
  RemoveAll();
  PHY_DestroyWorld(myWorld);
}

void KP_EngineWorld::EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag)
{
  PHY_SetLayerPair(myWorld, aFirstLayer, aSecondLayer, anOnFlag);
}

bool KP_EngineWorld::AreLayersInteracting(int aFirstLayer, int aSecondLayer) const
{
  return PHY_LayersInteract(myWorld, aFirstLayer, aSecondLayer);
}

void KP_EngineWorld::AddBody(KP_RigidBody* aBody)
{
  // A body is in at most one world. Adding it again, here or elsewhere, does nothing until it has
  // been removed.
  if (!aBody || aBody->GetWorld())
    return;
  // The engine body is made on the first add and stays with the handle after RemoveBody, so a
  // later add uses it again. A body without an engine shape gets none: it is listed and referenced
  // but not simulated.
  if (!aBody->GetEngineBody())
  {
    PHY_Shape* locShape = locEngineShape(aBody->GetShape());
    if (locShape)
    {
      const KP_RigidBodyCreationInfo& locInfo = aBody->GetCreationInfo();
      PHY_BodyDesc locDesc;
      PHY_DefaultBodyDesc(locDesc);
      const float* locM = aBody->GetTransform().GetData();
      for (int i = 0; i < 16; ++i)
        locDesc.myTransform[i] = locM[i];
      locToArray(locInfo.myCenterOfMass, locDesc.myCenterOfMass);
      locDesc.myShape = locShape;
      locDesc.myMass = locInfo.myMass;
      locDesc.myFriction = locInfo.myFriction;
      locDesc.myRestitution = locInfo.myRestitution;
      locDesc.myLayer = locInfo.myLayer;
      locDesc.myMotionKind = locInfo.myMotionKind;
      // Comes back as a void pointer in events and in the active body list, where it is cast to
      // KP_RigidBody, so this must stay a pointer of that type.
      locDesc.myUser = aBody;
      aBody->SetEngineBody(PHY_CreateBody(locDesc));
    }
  }
  if (aBody->GetEngineBody())
  {
    // The handle may have been moved while out of the world.
    PHY_SetTransform(aBody->GetEngineBody(), aBody->GetTransform().GetData());
    PHY_AddBody(myWorld, aBody->GetEngineBody());
  }
  // The list and the engine both keep the bare address, so this reference must last as long as the
  // body is in the world.
  aBody->AddRef();
  aBody->SetWorld(this);
  myBodies.Add(aBody);
}

void KP_EngineWorld::RemoveBody(KP_RigidBody* aBody)
{
  if (!aBody || aBody->GetWorld() != this)
    return;
  // Joints on the body go before the body itself. The loop runs downwards because RemoveConstraint
  // takes the entry out of the list; counting up would skip the one that moves into its place.
  for (int i = myConstraints.Count() - 1; i >= 0; --i)
    if (myConstraints[i]->HoldsBody(aBody))
      RemoveConstraint(myConstraints[i]);
  if (aBody->GetEngineBody())
    PHY_RemoveBody(myWorld, aBody->GetEngineBody());
  aBody->SetWorld(nullptr);
  // AddBody sets the world and the list entry together, so a body that passed the check above is
  // found here.
  myBodies.RemoveAtIndex(locFind(myBodies, aBody));
  // Comes last because it may destroy the body.
  aBody->Release();
}

void KP_EngineWorld::AddPhantom(KP_AabbPhantom* aPhantom)
{
  // A phantom does not record its world, so the list itself is searched to ignore a second add.
  if (!aPhantom || locFind(myPhantoms, aPhantom) >= 0)
    return;
  float c[3];
  float h[3];
  locToArray(aPhantom->GetCentre(), c);
  locToArray(aPhantom->GetHalfExtents(), h);
  // The last argument is the user pointer that DispatchEvents casts back to KP_AabbPhantom.
  aPhantom->SetEngineVolume(PHY_CreateVolume(myWorld, c, h, aPhantom->GetLayer(), aPhantom));
  aPhantom->AddRef();
  myPhantoms.Add(aPhantom);
}

void KP_EngineWorld::RemovePhantom(KP_AabbPhantom* aPhantom)
{
  const int locIndex = locFind(myPhantoms, aPhantom);
  if (locIndex < 0)
    return;
  PHY_DestroyVolume(myWorld, aPhantom->GetEngineVolume());
  aPhantom->SetEngineVolume(nullptr);
  myPhantoms.RemoveAtIndex(locIndex);
  aPhantom->Release();
}

void KP_EngineWorld::SetPhantomBox(KP_AabbPhantom* aPhantom, const KC_Vector3f& aMin, const KC_Vector3f& aMax)
{
  if (!aPhantom)
    return;
  // Turns two corners into centre and half extents: on one axis, 1 and 5 give centre 3 and half
  // extent 2.
  aPhantom->SetBox((aMin + aMax) * 0.5f, (aMax - aMin) * 0.5f);
  // Outside a world only the handle's box changes; AddPhantom hands that box to the engine later.
  if (aPhantom->GetEngineVolume())
  {
    float c[3];
    float h[3];
    locToArray(aPhantom->GetCentre(), c);
    locToArray(aPhantom->GetHalfExtents(), h);
    PHY_SetVolumeBox(aPhantom->GetEngineVolume(), c, h);
  }
}

void KP_EngineWorld::AddConstraint(KP_Constraint* aConstraint)
{
  // A kind other than KIND_NONE means Init succeeded, which guarantees the two non-null bodies
  // used below.
  if (!aConstraint || aConstraint->GetKind() == KP_Constraint::KIND_NONE || locFind(myConstraints, aConstraint) >= 0)
    return;
  const KP_ConstraintInfo& locInfo = aConstraint->GetInfo();
  // Both bodies must already have engine bodies, so they are added before the constraint.
  // Otherwise the constraint is left out without a reference, and the caller gets no report.
  if (!locInfo.myBodies[0]->GetEngineBody() || !locInfo.myBodies[1]->GetEngineBody())
    return;
  float p[3];
  float a[3];
  locToArray(locInfo.myPivot, p);
  locToArray(locInfo.myAxis, a);
  const int locKind = aConstraint->GetKind() == KP_Constraint::KIND_BALL ? PHY_JOINT_BALL : PHY_JOINT_HINGE;
  PHY_Joint* locJoint = PHY_CreateJoint(myWorld, locKind, locInfo.myBodies[0]->GetEngineBody(),
                                        locInfo.myBodies[1]->GetEngineBody(), p, a, locInfo.myBreakThreshold,
                                        locInfo.myBreakableFlag);
  // Nothing has been changed yet, so a joint the engine refuses leaves the handle and the list as
  // they were.
  if (!locJoint)
    return;
  aConstraint->SetEngineJoint(locJoint);
  aConstraint->AddRef();
  myConstraints.Add(aConstraint);
}

void KP_EngineWorld::RemoveConstraint(KP_Constraint* aConstraint)
{
  const int locIndex = locFind(myConstraints, aConstraint);
  if (locIndex < 0)
    return;
  PHY_DestroyJoint(myWorld, aConstraint->GetEngineJoint());
  // With the joint cleared, IsConstraintBroken answers false for a removed constraint, and the
  // handle can be added again.
  aConstraint->SetEngineJoint(nullptr);
  myConstraints.RemoveAtIndex(locIndex);
  aConstraint->Release();
}

bool KP_EngineWorld::IsConstraintBroken(const KP_Constraint* aConstraint) const
{
  return aConstraint && aConstraint->GetEngineJoint() && PHY_IsJointBroken(aConstraint->GetEngineJoint());
}

void KP_EngineWorld::AddExplosion(KP_Explosion* anExplosion)
{
  if (!anExplosion)
    return;
  // Held until the next Step applies it once and lets it go. There is no test for duplicates, so
  // adding the same explosion twice applies it twice.
  anExplosion->AddRef();
  myExplosions.Add(anExplosion);
}

void KP_EngineWorld::Step(float aDeltaTime)
{
  // Explosions come before PHY_Step so that their effect is part of this step's motion.
  for (int i = 0; i < myExplosions.Count(); ++i)
  {
    float c[3];
    locToArray(myExplosions[i]->GetCentre(), c);
    PHY_ApplyExplosion(myWorld, c, myExplosions[i]->GetRadius(), myExplosions[i]->GetStrength());
    myExplosions[i]->Release();
  }
  myExplosions.RemoveAll();
  PHY_Step(myWorld, aDeltaTime);
  // The engine is called for any step, but the clock only moves forward.
  if (aDeltaTime > 0)
    mySimulationTime += aDeltaTime;
  // Follows PHY_Step because it reads the events held by the engine. The listeners therefore run
  // inside Step, before the statistics text is renewed.
  DispatchEvents();
  char locText[160];
  snprintf(locText, sizeof(locText), "bodies %d, active %d, islands %d, simulated %.3f s", myBodies.Count(),
           GetNumActiveBodies(), GetNumActiveIslands(), mySimulationTime);
  myStatistics = locText;
}

void KP_EngineWorld::Step(float aDeltaTime, const KC_Vector3f&, float, float, float)
{
  // Every body is simulated alike, wherever the camera looks.
  Step(aDeltaTime);
}

void KP_EngineWorld::DispatchEvents()
{
  for (int i = 0; i < PHY_GetNumEvents(myWorld); ++i)
  {
    const PHY_Event* e = PHY_GetEvent(myWorld, i);
    KP_Event locEvent;
    locEvent.myPoint = KC_Vector3f(e->myPoint[0], e->myPoint[1], e->myPoint[2]);
    locEvent.myNormal = KC_Vector3f(e->myNormal[0], e->myNormal[1], e->myNormal[2]);
    locEvent.mySpeed = e->mySpeed;
    locEvent.myImpulse = e->myImpulse;
    KP_RigidBody* locFirst = static_cast<KP_RigidBody*>(e->myFirstUser);
    if (e->myKind == PHY_EVENT_CONTACT)
    {
      KP_RigidBody* locSecond = static_cast<KP_RigidBody*>(e->mySecondUser);
      locEvent.myKind = KP_Event::KIND_CONTACT;
      locEvent.myObjects[0] = locFirst;
      locEvent.myObjects[1] = locSecond;
      locTell(locFirst, locEvent);
      // Each body is told the contact from its own side, with itself first. The normal is turned
      // round for the second: (0, 1, 0) becomes (0, -1, 0).
      locEvent.myObjects[0] = locSecond;
      locEvent.myObjects[1] = locFirst;
      locEvent.myNormal = -locEvent.myNormal;
      locTell(locSecond, locEvent);
    }
    else if (e->myKind == PHY_EVENT_VOLUME)
    {
      locEvent.myKind = KP_Event::KIND_PHANTOM;
      locEvent.myObjects[0] = locFirst;
      // The void pointer is first cast to the exact type AddPhantom passed, and only then used as
      // an object. Only the body's listeners are told.
      locEvent.myObjects[1] = static_cast<KP_AabbPhantom*>(e->mySecondUser);
      locTell(locFirst, locEvent);
    }
  }
}

void KP_EngineWorld::RemoveAll()
{
  // Each pass removes the last entry, so the loops end when the lists are empty. Constraints go
  // first, which leaves RemoveBody no joints to look for.
  while (myConstraints.Count() > 0)
    RemoveConstraint(myConstraints[myConstraints.Count() - 1]);
  while (myBodies.Count() > 0)
    RemoveBody(myBodies[myBodies.Count() - 1]);
  while (myPhantoms.Count() > 0)
    RemovePhantom(myPhantoms[myPhantoms.Count() - 1]);
  // Explosions still waiting are dropped without being applied; only their references are given
  // back.
  for (int i = 0; i < myExplosions.Count(); ++i)
    myExplosions[i]->Release();
  myExplosions.RemoveAll();
}

KP_ShapeFactory* KP_EngineWorld::GetShapeFactory()
{
  return &myShapeFactory;
}

bool KP_EngineWorld::CastRay(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutHit)
{
  float a[3];
  float b[3];
  float h[3];
  locToArray(aFrom, a);
  locToArray(aTo, b);
  // A miss leaves anOutHit untouched, so the caller must check the result before using it.
  if (!PHY_CastRay(myWorld, a, b, h))
    return false;
  anOutHit = KC_Vector3f(h[0], h[1], h[2]);
  return true;
}

bool KP_EngineWorld::IsBodyActive(const KP_RigidBody* aBody) const
{
  return aBody && aBody->GetWorld() == this && aBody->IsActive();
}

int KP_EngineWorld::GetNumActiveBodies() const
{
  int locCount = 0;
  // Bodies without an engine body are in the list but never count as active.
  for (int i = 0; i < myBodies.Count(); ++i)
    if (myBodies[i]->GetEngineBody() && PHY_IsActive(myBodies[i]->GetEngineBody()))
      ++locCount;
  return locCount;
}

KC_Vector3f KP_EngineWorld::GetGravity() const
{
  return KC_Vector3f(0.0f, locGravityY, 0.0f);
}

void KP_EngineWorld::GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies)
{
  someBodies.RemoveAll();
  const int locMax = myBodies.Count();
  // The address of the first scratch element is taken below, which needs at least one element.
  if (locMax == 0)
    return;
  myActiveScratch.RemoveAll();
  // The engine fills the scratch array as plain memory, so it must already have one element for
  // each body; locMax tells the engine where to stop.
  for (int i = 0; i < locMax; ++i)
    myActiveScratch.Add(nullptr);
  const int locCount = PHY_GetActiveBodies(myWorld, &myActiveScratch[0], locMax);
  for (int i = 0; i < locCount; ++i)
    someBodies.Add(static_cast<KP_RigidBody*>(myActiveScratch[i]));
}

int KP_EngineWorld::GetNumActiveIslands() const
{
  return PHY_GetNumActiveIslands(myWorld);
}

void KP_EngineWorld::SetDeactivationThreshold(float aThreshold)
{
  PHY_SetDeactivationThreshold(myWorld, aThreshold);
}

const char* KP_EngineWorld::GetSnapshotText()
{
  // The text is rebuilt on each call, so the returned pointer holds only until the next call or
  // the end of the world.
  mySnapshot = "<world>\n";
  char locLine[256];
  for (int i = 0; i < myBodies.Count(); ++i)
  {
    const KP_RigidBody* b = myBodies[i];
    const KC_Vector3f p = b->GetPosition();
    snprintf(locLine, sizeof(locLine),
             "  <body name=\"%s\" layer=\"%d\" motion=\"%d\" active=\"%d\" x=\"%.3f\" y=\"%.3f\" z=\"%.3f\"/>\n",
             b->GetName(), b->GetLayer(), b->GetMotionKind(), b->IsActive() ? 1 : 0, p.x, p.y, p.z);
    mySnapshot += locLine;
  }
  mySnapshot += "</world>\n";
  return mySnapshot.c_str();
}

int32_t KP_EngineWorld::AcquireHandle()
{
  // Handles count up from 1. ReleaseHandle does not put a number back, so a released handle is not
  // given to the next caller.
  return myNextHandle++;
}

void KP_EngineWorld::ReleaseHandle(int32_t)
{
}
