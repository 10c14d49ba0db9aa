/*
 * Wraps a Bullet world behind plain structs and float arrays. Shapes are reference counted and
 * shared, and bodies hold one reference. Each body keeps a fixed transform between the caller's
 * frame and Bullet's, applied on the way in and undone on the way out. PHY_Step clears the old
 * events, moves keyframed bodies, runs Bullet once, and then compares contacts and volume overlaps
 * with those of the previous step to report new ones. Which layers meet is decided by a mask table
 * that Bullet consults through a filter callback.
 */
#include "phy_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
  // Stored in Bullet's second user index. It tells which struct the user pointer refers to, and
  // has to be checked before that pointer is cast.
  enum
  {
    OWNER_BODY = 1,
    OWNER_VOLUME = 2,
  };

  btTransform locToBullet(const float someM[16])
  {
    // Row i of ours is the image of axis i, which is column i of Bullet's basis.
    const btMatrix3x3 locBasis(someM[0], someM[4], someM[8], someM[1], someM[5], someM[9], someM[2], someM[6],
                               someM[10]);
    return btTransform(locBasis, btVector3(someM[12], someM[13], someM[14]));
  }

  // The inverse of locToBullet: the indices of the basis are swapped back, and the last column is
  // set to 0, 0, 0, 1.
  void locFromBullet(const btTransform& aTransform, float anOut[16])
  {
    const btMatrix3x3& b = aTransform.getBasis();
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
        anOut[i * 4 + j] = b[j][i];
      anOut[i * 4 + 3] = 0.0f;
    }
    anOut[12] = aTransform.getOrigin().x();
    anOut[13] = aTransform.getOrigin().y();
    anOut[14] = aTransform.getOrigin().z();
    anOut[15] = 1.0f;
  }

  btVector3 locVec(const float someV[3]) { return btVector3(someV[0], someV[1], someV[2]); }

  // The valid layers are 1 to PHY_NUM_LAYERS - 1. Each also serves as a bit number in a 32-bit
  // mask, so there can be no more than 32 layers.
  bool locValidLayer(int aLayer) { return aLayer > 0 && aLayer < PHY_NUM_LAYERS; }
}

struct PHY_Shape
{
  btCollisionShape* myShape = nullptr;
  // Where the shape's own origin sits in the frame the caller places it by
  // (a height field is centred on its bounds in Bullet).
  btVector3 myOffset = btVector3(0, 0, 0);
  // Each entry holds one reference, which PHY_ReleaseShape gives back.
  std::vector<PHY_Shape*> myChildren;
  // Bullet's height field reads these heights through a pointer and keeps no copy, so the vector
  // must not be resized or freed while the shape lives.
  std::vector<float> mySamples;
  // Bullet's mesh shape refers to this without owning it, so it is kept here and deleted after the
  // shape.
  btTriangleMesh* myMesh = nullptr;
  // Starts at 1 for the creator, who still has to release it after giving the shape to bodies or
  // compounds.
  int myRefCount = 1;
};

struct PHY_Body
{
  btRigidBody* myBody = nullptr;
  PHY_Shape* myShape = nullptr;
  // A compound that moves the shape so that the centre of mass is Bullet's
  // origin; null when none is needed.
  btCompoundShape* myMassShape = nullptr;
  // Bullet's frame relative to the caller's.
  btTransform myLocal;
  // Null while the body is in no world. PHY_AddBody and PHY_RemoveBody use it to ignore repeated
  // or mismatched calls.
  PHY_World* myWorld = nullptr;
  int myLayer = 0;
  int myMotionKind = PHY_MOTION_FIXED;
  void* myUser = nullptr;
  // The velocity before the current step. The solver has already changed the real one by the time
  // contacts are collected.
  btVector3 myVelocityBefore = btVector3(0, 0, 0);
  bool myKeyframing = false;
  // Already in Bullet's frame, with myLocal applied; meaningful only while myKeyframing is set.
  btTransform myKeyTarget;
  float myKeyTimeLeft = 0.0f;
};

struct PHY_Volume
{
  btGhostObject* myGhost = nullptr;
  btBoxShape* myBox = nullptr;
  void* myUser = nullptr;
  // The bodies found in the volume after the last step. A body missing here that overlaps now is
  // an entry.
  std::set<PHY_Body*> myInside;
};

struct PHY_Joint
{
  btTypedConstraint* myConstraint = nullptr;
  PHY_Body* myBodies[2] = {nullptr, nullptr};
  PHY_World* myWorld = nullptr;
};

namespace
{
  // Only pairs of enabled layers reach the narrow phase; layer 0 meets none.
  class LayerFilter : public btOverlapFilterCallback
  {
  public:
    explicit LayerFilter(const uint32_t* someMasks) : myMasks(someMasks) {}
    bool needBroadphaseCollision(btBroadphaseProxy* aFirst, btBroadphaseProxy* aSecond) const override
    {
      const btCollisionObject* a = static_cast<const btCollisionObject*>(aFirst->m_clientObject);
      const btCollisionObject* b = static_cast<const btCollisionObject*>(aSecond->m_clientObject);
      const int la = a->getUserIndex();
      const int lb = b->getUserIndex();
      if (!locValidLayer(la) || !locValidLayer(lb))
        return false;
      // PHY_SetLayerPair sets both directions, so the order in which Bullet passes the two objects
      // does not matter.
      return (myMasks[la] >> lb) & 1u;
    }

  private:
    const uint32_t* myMasks;
  };
}

// Member order matters. The parts Bullet's world points to are declared before it and so outlive
// it. The filter and the ghost callback come later and are destroyed first, which is why
// PHY_DestroyWorld empties the world before deleting it.
struct PHY_World
{
  btDefaultCollisionConfiguration myConfiguration;
  btCollisionDispatcher myDispatcher;
  btDbvtBroadphase myBroadphase;
  btSequentialImpulseConstraintSolver mySolver;
  btDiscreteDynamicsWorld myWorld;
  btGhostPairCallback myGhostCallback;
  uint32_t myMasks[PHY_NUM_LAYERS];
  LayerFilter myFilter;
  std::vector<PHY_Body*> myBodies;
  std::vector<PHY_Volume*> myVolumes;
  std::vector<PHY_Joint*> myJoints;
  std::vector<PHY_Event> myEvents;
  // The body pairs in contact after the last step, each stored with the lower address first.
  std::set<std::pair<const PHY_Body*, const PHY_Body*>> myTouching;
  // Negative means not set; bodies then keep Bullet's own thresholds.
  float mySleepThreshold = -1.0f;

  // The masks start at zero, so no two layers meet until PHY_SetLayerPair is called.
  explicit PHY_World(float aGravityY)
    : myDispatcher(&myConfiguration), myWorld(&myDispatcher, &myBroadphase, &mySolver, &myConfiguration),
      myMasks(), myFilter(myMasks)
  {
    myWorld.setGravity(btVector3(0, aGravityY, 0));
    myWorld.getPairCache()->setOverlapFilterCallback(&myFilter);
    // Bullet fills a ghost object's overlap list only when this callback is installed; without it
    // the volumes would stay empty.
    myWorld.getPairCache()->setInternalGhostPairCallback(&myGhostCallback);
  }
};

void PHY_DefaultBodyDesc(PHY_BodyDesc& aDesc)
{
  // Leaves the shape null, which PHY_CreateBody refuses, so the caller has to set one.
  memset(&aDesc, 0, sizeof(aDesc));
  aDesc.myTransform[0] = aDesc.myTransform[5] = aDesc.myTransform[10] = aDesc.myTransform[15] = 1.0f;
  aDesc.myFriction = 0.5f;
  aDesc.myRestitution = 0.5f;
  aDesc.myMotionKind = PHY_MOTION_FIXED;
}

PHY_World* PHY_CreateWorld(float aGravityY)
{
  return new PHY_World(aGravityY);
}

void PHY_DestroyWorld(PHY_World* aWorld)
{
  if (!aWorld)
    return;
  // Joints go first, while both of their bodies are still there. They are detached and not freed;
  // with myWorld null, PHY_DestroyJoint later skips the removal.
  while (!aWorld->myJoints.empty())
  {
    PHY_Joint* locJoint = aWorld->myJoints.back();
    aWorld->myWorld.removeConstraint(locJoint->myConstraint);
    locJoint->myWorld = nullptr;
    aWorld->myJoints.pop_back();
  }
  // PHY_RemoveBody shortens the list, so the loop takes the last entry until none is left. The
  // bodies stay allocated for their owners.
  while (!aWorld->myBodies.empty())
    PHY_RemoveBody(aWorld, aWorld->myBodies.back());
  for (PHY_Volume* locVolume : aWorld->myVolumes)
    aWorld->myWorld.removeCollisionObject(locVolume->myGhost);
  aWorld->myVolumes.clear();
  delete aWorld;
}

void PHY_SetLayerPair(PHY_World* aWorld, int aFirst, int aSecond, bool anOnFlag)
{
  if (!locValidLayer(aFirst) || !locValidLayer(aSecond))
    return;
  if (anOnFlag)
  {
    // For layers 1 and 3, mask 1 gets bit 3 (value 8) and mask 3 gets bit 1 (value 2). Bullet asks
    // the filter when a pair forms, so the change decides pairs formed from now on.
    aWorld->myMasks[aFirst] |= 1u << aSecond;
    aWorld->myMasks[aSecond] |= 1u << aFirst;
  }
  else
  {
    aWorld->myMasks[aFirst] &= ~(1u << aSecond);
    aWorld->myMasks[aSecond] &= ~(1u << aFirst);
  }
}

bool PHY_LayersInteract(const PHY_World* aWorld, int aFirst, int aSecond)
{
  if (!locValidLayer(aFirst) || !locValidLayer(aSecond))
    return false;
  return (aWorld->myMasks[aFirst] >> aSecond) & 1u;
}

PHY_Shape* PHY_CreateBoxShape(const float someHalfExtents[3])
{
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(someHalfExtents[0] > 0 && someHalfExtents[1] > 0 && someHalfExtents[2] > 0))
    return nullptr;
  PHY_Shape* locShape = new PHY_Shape();
  locShape->myShape = new btBoxShape(locVec(someHalfExtents));
  // The margin shrinks with small boxes: a smallest half extent of 0.1 gives 0.02, while 0.2 and
  // above get the full 0.04.
  locShape->myShape->setMargin(std::min(0.04f, 0.2f * std::min({someHalfExtents[0], someHalfExtents[1],
                                                                   someHalfExtents[2]})));
  return locShape;
}

PHY_Shape* PHY_CreateSphereShape(float aRadius)
{
  if (!(aRadius > 0))
    return nullptr;
  PHY_Shape* locShape = new PHY_Shape();
  locShape->myShape = new btSphereShape(aRadius);
  return locShape;
}

PHY_Shape* PHY_CreateCapsuleShape(const float aFirst[3], const float aSecond[3], float aRadius)
{
  if (!(aRadius > 0))
    return nullptr;
  const btVector3 a = locVec(aFirst);
  const btVector3 b = locVec(aSecond);
  const btVector3 locAxis = b - a;
  const float locLength = locAxis.length();
  // Bullet's height is the distance between the two end centres and does not include the caps,
  // which matches the segment's length.
  btCapsuleShape* locCapsule = new btCapsuleShape(aRadius, locLength);
  // Bullet's capsule lies along y around its origin: turn y onto the segment.
  btQuaternion locTurn(0, 0, 0, 1);
  // A segment of almost no length has no direction; the turn stays the identity and the capsule is
  // practically a sphere.
  if (locLength > 1e-6f)
  {
    const btVector3 locDir = locAxis / locLength;
    const btVector3 locUp(0, 1, 0);
    const btVector3 locCross = locUp.cross(locDir);
    const float locDot = locUp.dot(locDir);
    // From (0,0,0) to (2,0,0) the cross product is (0,0,-1) and the angle a quarter turn, which
    // takes y to x. The dot product is clamped because rounding could push it outside the range of
    // acos. A segment pointing straight down has no cross product, so it gets a half turn about x.
    if (locCross.length2() > 1e-12f)
      locTurn = btQuaternion(locCross.normalized(), std::acos(std::max(-1.0f, std::min(1.0f, locDot))));
    else if (locDot < 0)
      locTurn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  }
  btCompoundShape* locCompound = new btCompoundShape(false, 1);
  locCompound->addChildShape(btTransform(locTurn, (a + b) * 0.5f), locCapsule);
  PHY_Shape* locShape = new PHY_Shape();
  locShape->myShape = locCompound;
  // The compound does not own its child, so the capsule gets a record of its own, and releasing
  // the outer shape deletes it.
  PHY_Shape* locChild = new PHY_Shape();
  locChild->myShape = locCapsule;
  locShape->myChildren.push_back(locChild);
  return locShape;
}

PHY_Shape* PHY_CreateHullShape(const float* somePoints, int aNumPoints)
{
  if (!somePoints || aNumPoints < 1)
    return nullptr;
  btConvexHullShape* locHull = new btConvexHullShape(somePoints, aNumPoints, 3 * sizeof(float));
  // Drops the points that do not contribute to the hull, which makes later queries cheaper.
  locHull->optimizeConvexHull();
  PHY_Shape* locShape = new PHY_Shape();
  locShape->myShape = locHull;
  return locShape;
}

PHY_Shape* PHY_CreateMeshShape(const float* somePoints, int aNumPoints, const int* someIndices, int aNumIndices)
{
  if (!somePoints || !someIndices || aNumPoints < 3 || aNumIndices < 3)
    return nullptr;
  btTriangleMesh* locMesh = new btTriangleMesh(true, false);
  // One or two indices left over at the end are ignored: 7 indices make two triangles.
  for (int i = 0; i + 2 < aNumIndices; i += 3)
  {
    const int a = someIndices[i];
    const int b = someIndices[i + 1];
    const int c = someIndices[i + 2];
    // A triangle with an index outside the points is skipped and the rest of the mesh is kept.
    if (a < 0 || b < 0 || c < 0 || a >= aNumPoints || b >= aNumPoints || c >= aNumPoints)
      continue;
    locMesh->addTriangle(locVec(&somePoints[a * 3]), locVec(&somePoints[b * 3]), locVec(&somePoints[c * 3]));
  }
  // With no triangle left there is nothing to build a tree over, so creation fails and the mesh is
  // freed.
  if (locMesh->getNumTriangles() == 0)
  {
    delete locMesh;
    return nullptr;
  }
  PHY_Shape* locShape = new PHY_Shape();
  locShape->myMesh = locMesh;
  locShape->myShape = new btBvhTriangleMeshShape(locMesh, true);
  return locShape;
}

PHY_Shape* PHY_CreateCompoundShape(PHY_Shape* const* someChildren, const float* const* someTransforms,
                                   int aNumChildren)
{
  if (aNumChildren < 1)
    return nullptr;
  btCompoundShape* locCompound = new btCompoundShape(true, aNumChildren);
  PHY_Shape* locShape = new PHY_Shape();
  for (int i = 0; i < aNumChildren; ++i)
  {
    PHY_Shape* locChild = someChildren[i];
    if (!locChild)
      continue;
    btTransform locPlace = locToBullet(someTransforms[i]);
    // The child's own offset is given in its frame, so it is rotated by the placement before it is
    // added.
    locPlace.setOrigin(locPlace.getOrigin() + locPlace.getBasis() * locChild->myOffset);
    locCompound->addChildShape(locPlace, locChild->myShape);
    // The compound takes its own reference; the caller keeps his and releases it separately.
    PHY_RetainShape(locChild);
    locShape->myChildren.push_back(locChild);
  }
  locShape->myShape = locCompound;
  // All children were null. myShape is already set, so the release frees the empty compound
  // together with the record.
  if (locShape->myChildren.empty())
  {
    PHY_ReleaseShape(locShape);
    return nullptr;
  }
  return locShape;
}

PHY_Shape* PHY_CreateHeightFieldShape(const float* someSamples, int aWidth, int aDepth, const float aScale[3])
{
  if (!someSamples || aWidth < 2 || aDepth < 2)
    return nullptr;
  PHY_Shape* locShape = new PHY_Shape();
  locShape->mySamples.resize((size_t)aWidth * aDepth);
  float locMin = 1e30f;
  float locMax = -1e30f;
  for (size_t i = 0; i < locShape->mySamples.size(); ++i)
  {
    // The vertical scale is built into the stored heights, so the local scaling further down uses
    // 1 for y.
    const float h = someSamples[i] * aScale[1];
    locShape->mySamples[i] = h;
    locMin = std::min(locMin, h);
    locMax = std::max(locMax, h);
  }
  // A flat field would have bounds without thickness, so the top is lifted by a millesimal unit.
  if (locMax - locMin < 1e-3f)
    locMax = locMin + 1e-3f;
  btHeightfieldTerrainShape* locField =
    new btHeightfieldTerrainShape(aWidth, aDepth, locShape->mySamples.data(), locMin, locMax, 1, false);
  // aWidth samples span aWidth - 1 cells: 65 samples over a scale of 128 are 2 units apart.
  locField->setLocalScaling(btVector3(aScale[0] / (aWidth - 1), 1.0f, aScale[2] / (aDepth - 1)));
  locShape->myShape = locField;
  // Bullet centres the field on its bounds while the caller places it by its corner. With a
  // horizontal scale of 128 and heights from 0 to 10, the centre lies at 64 across and 5 up.
  locShape->myOffset = btVector3(aScale[0] * 0.5f, (locMin + locMax) * 0.5f, aScale[2] * 0.5f);
  return locShape;
}

void PHY_RetainShape(PHY_Shape* aShape)
{
  if (aShape)
    ++aShape->myRefCount;
}

// Drops one reference and frees the shape with the last one. The children lose only the reference
// this shape held, so those used elsewhere live on.
void PHY_ReleaseShape(PHY_Shape* aShape)
{
  if (!aShape || --aShape->myRefCount > 0)
    return;
  for (PHY_Shape* locChild : aShape->myChildren)
    PHY_ReleaseShape(locChild);
  // A capsule's own child is held only here and goes with it.
  delete aShape->myShape;
  delete aShape->myMesh;
  delete aShape;
}

// The volume of the axis-aligned box around the shape, not of the shape itself. myOffset is left
// out because moving a box does not change its size.
float PHY_GetShapeBoundingVolume(const PHY_Shape* aShape)
{
  if (!aShape)
    return 0.0f;
  btVector3 locMin;
  btVector3 locMax;
  aShape->myShape->getAabb(btTransform::getIdentity(), locMin, locMax);
  const btVector3 locSize = locMax - locMin;
  return locSize.x() * locSize.y() * locSize.z();
}

bool PHY_GetShapeBounds(const PHY_Shape* aShape, float anOutMin[3], float anOutMax[3])
{
  if (!aShape || !aShape->myShape)
    return false;
  btVector3 locMin;
  btVector3 locMax;
  aShape->myShape->getAabb(btTransform::getIdentity(), locMin, locMax);
  for (int i = 0; i < 3; ++i)
  {
    // Adding the offset gives the bounds in the caller's frame; a height field then starts near 0
    // in x and z instead of around its centre.
    anOutMin[i] = locMin[i] + aShape->myOffset[i];
    anOutMax[i] = locMax[i] + aShape->myOffset[i];
  }
  return true;
}

PHY_Body* PHY_CreateBody(const PHY_BodyDesc& aDesc)
{
  if (!aDesc.myShape)
    return nullptr;
  PHY_Body* locBody = new PHY_Body();
  locBody->myShape = aDesc.myShape;
  PHY_RetainShape(aDesc.myShape);
  locBody->myLayer = aDesc.myLayer;
  locBody->myMotionKind = aDesc.myMotionKind;
  locBody->myUser = aDesc.myUser;

  // Triangle meshes only stand still.
  if (aDesc.myShape->myShape->isConcave())
    locBody->myMotionKind = PHY_MOTION_FIXED;
  // A dynamic body without a positive mass gets mass 0 below, which makes it immovable in Bullet,
  // although myMotionKind still says dynamic.
  const bool locDynamic = locBody->myMotionKind == PHY_MOTION_DYNAMIC && aDesc.myMass > 0;
  const btVector3 locCom = locDynamic ? locVec(aDesc.myCenterOfMass) : btVector3(0, 0, 0);
  btCollisionShape* locUsed = aDesc.myShape->myShape;
  locBody->myLocal.setIdentity();
  locBody->myLocal.setOrigin(aDesc.myShape->myOffset);
  // Bullet takes the body's origin as its centre of mass, so the shape is shifted the other way.
  // For a centre of (0,1,0) the child sits at (0,-1,0) and the body's origin 1 above the caller's;
  // the two cancel out and the shape stays where the caller put it.
  if (!locCom.fuzzyZero())
  {
    locBody->myMassShape = new btCompoundShape(false, 1);
    btTransform locChild;
    locChild.setIdentity();
    locChild.setOrigin(aDesc.myShape->myOffset - locCom);
    locBody->myMassShape->addChildShape(locChild, locUsed);
    locUsed = locBody->myMassShape;
    locBody->myLocal.setOrigin(locCom);
  }
  btVector3 locInertia(0, 0, 0);
  const float locMass = locDynamic ? aDesc.myMass : 0.0f;
  // Computed on the shape in use, including the shifting compound, so the inertia refers to the
  // centre of mass.
  if (locDynamic)
    locUsed->calculateLocalInertia(locMass, locInertia);
  btRigidBody::btRigidBodyConstructionInfo locInfo(locMass, nullptr, locUsed, locInertia);
  locInfo.m_startWorldTransform = locToBullet(aDesc.myTransform) * locBody->myLocal;
  locInfo.m_friction = aDesc.myFriction;
  locInfo.m_restitution = aDesc.myRestitution;
  locBody->myBody = new btRigidBody(locInfo);
  // The filter reads the layer from the user index, so it has to be set before the body enters a
  // world.
  locBody->myBody->setUserIndex(aDesc.myLayer);
  locBody->myBody->setUserIndex2(OWNER_BODY);
  locBody->myBody->setUserPointer(locBody);
  // Kinematic bodies are placed from outside and are not pushed by others. Disabling deactivation
  // keeps Bullet from putting them to sleep.
  if (locBody->myMotionKind == PHY_MOTION_KEYFRAMED)
  {
    locBody->myBody->setCollisionFlags(locBody->myBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    locBody->myBody->setActivationState(DISABLE_DEACTIVATION);
  }
  return locBody;
}

// The rigid body goes before the shapes it points to, and the shared shape loses only this body's
// reference. Destroy the joints on the body beforehand, as removing a constraint touches both of
// its bodies.
void PHY_DestroyBody(PHY_Body* aBody)
{
  if (!aBody)
    return;
  if (aBody->myWorld)
    PHY_RemoveBody(aBody->myWorld, aBody);
  delete aBody->myBody;
  delete aBody->myMassShape;
  PHY_ReleaseShape(aBody->myShape);
  delete aBody;
}

void PHY_AddBody(PHY_World* aWorld, PHY_Body* aBody)
{
  if (!aWorld || !aBody || aBody->myWorld)
    return;
  aWorld->myWorld.addRigidBody(aBody->myBody);
  if (aWorld->mySleepThreshold >= 0)
    aBody->myBody->setSleepingThresholds(aWorld->mySleepThreshold, aWorld->mySleepThreshold);
  aBody->myWorld = aWorld;
  aWorld->myBodies.push_back(aBody);
}

void PHY_RemoveBody(PHY_World* aWorld, PHY_Body* aBody)
{
  // The check guarantees that the body is in myBodies, which the erase below relies on.
  if (!aWorld || !aBody || aBody->myWorld != aWorld)
    return;
  // Joints on the body cannot outlive its place in the world.
  for (PHY_Joint* locJoint : aWorld->myJoints)
    if (locJoint->myBodies[0] == aBody || locJoint->myBodies[1] == aBody)
      locJoint->myConstraint->setEnabled(false);
  // After the joint loop the constraints on this body are switched off, so PHY_IsJointBroken
  // reports them as broken. Adding the body again does not switch them back on.
  aWorld->myWorld.removeRigidBody(aBody->myBody);
  aWorld->myBodies.erase(std::find(aWorld->myBodies.begin(), aWorld->myBodies.end(), aBody));
  // The volume sets and touching pairs hold plain pointers. Dropping them avoids stale entries,
  // and a body that is added again is reported anew.
  for (PHY_Volume* locVolume : aWorld->myVolumes)
    locVolume->myInside.erase(aBody);
  for (auto it = aWorld->myTouching.begin(); it != aWorld->myTouching.end();)
    it = (it->first == aBody || it->second == aBody) ? aWorld->myTouching.erase(it) : std::next(it);
  aBody->myWorld = nullptr;
}

bool PHY_IsInWorld(const PHY_Body* aBody)
{
  return aBody && aBody->myWorld;
}

void PHY_GetTransform(const PHY_Body* aBody, float anOut[16])
{
  // Undoes myLocal, so the result is the frame the caller gave and not the centre of mass.
  locFromBullet(aBody->myBody->getWorldTransform() * aBody->myLocal.inverse(), anOut);
}

void PHY_SetTransform(PHY_Body* aBody, const float aTransform[16])
{
  const btTransform locPlace = locToBullet(aTransform) * aBody->myLocal;
  aBody->myBody->setWorldTransform(locPlace);
  // Bullet derives a kinematic body's velocity from the difference between this transform and the
  // world transform. Setting both makes the move a jump without speed.
  aBody->myBody->setInterpolationWorldTransform(locPlace);
  aBody->myKeyframing = false;
  // Brings the broad-phase bounds up to date at once, so that a ray cast before the next step
  // finds the body in its new place.
  if (aBody->myWorld)
    aBody->myWorld->myWorld.updateSingleAabb(aBody->myBody);
}

void PHY_GetLinearVelocity(const PHY_Body* aBody, float anOut[3])
{
  const btVector3& v = aBody->myBody->getLinearVelocity();
  anOut[0] = v.x();
  anOut[1] = v.y();
  anOut[2] = v.z();
}

void PHY_SetLinearVelocity(PHY_Body* aBody, const float aVelocity[3])
{
  aBody->myBody->setLinearVelocity(locVec(aVelocity));
  // Bullet does not move a sleeping body, so a new velocity has to wake it.
  if (aBody->myMotionKind == PHY_MOTION_DYNAMIC)
    aBody->myBody->activate(true);
}

void PHY_SetLayer(PHY_Body* aBody, int aLayer)
{
  if (aBody->myLayer == aLayer)
    return;
  aBody->myLayer = aLayer;
  aBody->myBody->setUserIndex(aLayer);
  // A new broad-phase entry finds the pairs of the new layer.
  PHY_World* locWorld = aBody->myWorld;
  if (locWorld)
  {
    // Adding a body can change its activation state, so the state is saved and forced back.
    // Bullet's calls are used directly because PHY_RemoveBody would also switch off joints and
    // forget contacts and volumes.
    const int locState = aBody->myBody->getActivationState();
    locWorld->myWorld.removeRigidBody(aBody->myBody);
    locWorld->myWorld.addRigidBody(aBody->myBody);
    aBody->myBody->forceActivationState(locState);
  }
}

int PHY_GetLayer(const PHY_Body* aBody)
{
  return aBody->myLayer;
}

int PHY_GetMotionKind(const PHY_Body* aBody)
{
  return aBody->myMotionKind;
}

void* PHY_GetUser(const PHY_Body* aBody)
{
  return aBody->myUser;
}

void PHY_Activate(PHY_Body* aBody)
{
  if (aBody->myMotionKind == PHY_MOTION_DYNAMIC)
    aBody->myBody->activate(true);
}

void PHY_Deactivate(PHY_Body* aBody)
{
  if (aBody->myMotionKind != PHY_MOTION_DYNAMIC)
    return;
  // Cleared so that the body does not carry on with its old motion when something wakes it.
  aBody->myBody->setLinearVelocity(btVector3(0, 0, 0));
  aBody->myBody->setAngularVelocity(btVector3(0, 0, 0));
  aBody->myBody->forceActivationState(ISLAND_SLEEPING);
}

bool PHY_IsActive(const PHY_Body* aBody)
{
  // Keyframed bodies count as active even when they stand still, since their deactivation is
  // disabled.
  return aBody->myMotionKind != PHY_MOTION_FIXED && aBody->myBody->isActive();
}

void PHY_KeyframeTo(PHY_Body* aBody, const float aTransform[16], float aTime)
{
  // Bodies of other kinds are not steered over time; they jump to the target at once.
  if (aBody->myMotionKind != PHY_MOTION_KEYFRAMED)
  {
    PHY_SetTransform(aBody, aTransform);
    return;
  }
  aBody->myKeyTarget = locToBullet(aTransform) * aBody->myLocal;
  aBody->myKeyTimeLeft = aTime;
  aBody->myKeyframing = true;
}

// Tests the body's axis-aligned bounds, so a sphere near a corner can count as touching without
// reaching the shape.
bool PHY_TouchesSphere(const PHY_Body* aBody, const float aCentre[3], float aRadius)
{
  btVector3 locMin;
  btVector3 locMax;
  aBody->myBody->getAabb(locMin, locMax);
  float locDistance2 = 0.0f;
  for (int i = 0; i < 3; ++i)
  {
    const float c = aCentre[i];
    // The distance to the box along one axis, 0 within its range. For a box from 0 to 1 and a
    // centre at (3, 0.5, 0.5) the sum is 4, so a radius of 2 just touches.
    const float d = c < locMin[i] ? locMin[i] - c : (c > locMax[i] ? c - locMax[i] : 0.0f);
    locDistance2 += d * d;
  }
  return locDistance2 <= aRadius * aRadius;
}

void PHY_SetDeactivationThreshold(PHY_World* aWorld, float aThreshold)
{
  // Remembered for bodies added later and applied to those already present; the same value serves
  // for linear and angular speed.
  aWorld->mySleepThreshold = aThreshold;
  for (PHY_Body* locBody : aWorld->myBodies)
    locBody->myBody->setSleepingThresholds(aThreshold, aThreshold);
}

PHY_Volume* PHY_CreateVolume(PHY_World* aWorld, const float aCentre[3], const float someHalfExtents[3], int aLayer,
                             void* aUser)
{
  PHY_Volume* locVolume = new PHY_Volume();
  locVolume->myUser = aUser;
  locVolume->myBox = new btBoxShape(locVec(someHalfExtents));
  locVolume->myGhost = new btGhostObject();
  locVolume->myGhost->setCollisionShape(locVolume->myBox);
  // Other objects pass through the box; it only collects overlaps.
  locVolume->myGhost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  locVolume->myGhost->setWorldTransform(btTransform(btQuaternion::getIdentity(), locVec(aCentre)));
  locVolume->myGhost->setUserIndex(aLayer);
  locVolume->myGhost->setUserIndex2(OWNER_VOLUME);
  locVolume->myGhost->setUserPointer(locVolume);
  // The layer filter set on the pair cache replaces Bullet's group and mask test, so aLayer
  // decides which bodies the volume can notice.
  aWorld->myWorld.addCollisionObject(locVolume->myGhost, btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter);
  aWorld->myVolumes.push_back(locVolume);
  return locVolume;
}

// aWorld has to be a live world here, because its list is searched first.
void PHY_DestroyVolume(PHY_World* aWorld, PHY_Volume* aVolume)
{
  if (!aVolume)
    return;
  auto it = std::find(aWorld->myVolumes.begin(), aWorld->myVolumes.end(), aVolume);
  if (it != aWorld->myVolumes.end())
  {
    aWorld->myWorld.removeCollisionObject(aVolume->myGhost);
    aWorld->myVolumes.erase(it);
  }
  delete aVolume->myGhost;
  delete aVolume->myBox;
  delete aVolume;
}

void PHY_SetVolumeBox(PHY_Volume* aVolume, const float aCentre[3], const float someHalfExtents[3])
{
  // Bullet stores the box without its margin: a half extent of 2 with a margin of 0.04 is kept as
  // 1.96. The overlap list follows when the broad phase next runs, in PHY_Step.
  aVolume->myBox->setImplicitShapeDimensions(locVec(someHalfExtents) - btVector3(1, 1, 1) *
                                             aVolume->myBox->getMargin());
  aVolume->myGhost->setWorldTransform(btTransform(btQuaternion::getIdentity(), locVec(aCentre)));
}

PHY_Joint* PHY_CreateJoint(PHY_World* aWorld, int aKind, PHY_Body* aFirst, PHY_Body* aSecond, const float aPivot[3],
                           const float anAxis[3], float aBreakThreshold, bool aBreakableFlag)
{
  if (!aWorld || !aFirst || !aSecond || aFirst == aSecond)
    return nullptr;
  if (aKind != PHY_JOINT_BALL && aKind != PHY_JOINT_HINGE)
    return nullptr;
  btRigidBody& a = *aFirst->myBody;
  btRigidBody& b = *aSecond->myBody;
  const btVector3 locPivot = locVec(aPivot);
  // The pivot is given in world space and stored in each body's Bullet frame, so both bodies have
  // to be in their final places when the joint is made.
  const btVector3 locPivotA = a.getWorldTransform().inverse() * locPivot;
  const btVector3 locPivotB = b.getWorldTransform().inverse() * locPivot;
  PHY_Joint* locJoint = new PHY_Joint();
  if (aKind == PHY_JOINT_BALL)
  {
    locJoint->myConstraint = new btPoint2PointConstraint(a, b, locPivotA, locPivotB);
  }
  else
  {
    btVector3 locAxis = locVec(anAxis);
    // A zero axis cannot be normalised, so x is used.
    if (locAxis.fuzzyZero())
      locAxis = btVector3(1, 0, 0);
    locAxis.normalize();
    // The transpose of a rotation is its inverse, which takes the world axis into the body's
    // frame.
    const btVector3 locAxisA = a.getWorldTransform().getBasis().transpose() * locAxis;
    const btVector3 locAxisB = b.getWorldTransform().getBasis().transpose() * locAxis;
    locJoint->myConstraint = new btHingeConstraint(a, b, locPivotA, locPivotB, locAxisA, locAxisB);
  }
  if (aBreakableFlag)
    locJoint->myConstraint->setBreakingImpulseThreshold(aBreakThreshold);
  locJoint->myBodies[0] = aFirst;
  locJoint->myBodies[1] = aSecond;
  locJoint->myWorld = aWorld;
  // The second argument turns off collision between the two linked bodies, which usually overlap
  // at the joint.
  aWorld->myWorld.addConstraint(locJoint->myConstraint, true);
  aWorld->myJoints.push_back(locJoint);
  return locJoint;
}

void PHY_DestroyJoint(PHY_World* aWorld, PHY_Joint* aJoint)
{
  if (!aJoint)
    return;
  // A joint whose world has gone is only freed. If the joint is in another world than aWorld,
  // nothing is detached, so pass the one it was created in.
  if (aWorld && aJoint->myWorld == aWorld)
  {
    aWorld->myWorld.removeConstraint(aJoint->myConstraint);
    aWorld->myJoints.erase(std::find(aWorld->myJoints.begin(), aWorld->myJoints.end(), aJoint));
  }
  delete aJoint->myConstraint;
  delete aJoint;
}

bool PHY_IsJointBroken(const PHY_Joint* aJoint)
{
  // Bullet disables a constraint whose impulse exceeds its threshold. PHY_RemoveBody uses the same
  // switch, so a joint that lost a body also reads as broken.
  return !aJoint->myConstraint->isEnabled();
}

bool PHY_JointHolds(const PHY_Joint* aJoint, const PHY_Body* aBody)
{
  return aJoint->myBodies[0] == aBody || aJoint->myBodies[1] == aBody;
}

namespace
{
  void locMoveKeyframed(PHY_Body* aBody, float aTime)
  {
    if (!aBody->myKeyframing)
      return;
    const btTransform locNow = aBody->myBody->getWorldTransform();
    // The share of the remaining way for this step. With 10 units and 1 s to go and steps of 0.25
    // s, it covers 1/4 of 10, then 1/3 of 7.5, and so on: 2.5 units each time. The last step, or a
    // time of 0, gives 1 and lands on the target.
    const float locFraction = aBody->myKeyTimeLeft > aTime ? aTime / aBody->myKeyTimeLeft : 1.0f;
    btTransform locNext;
    locNext.setOrigin(locNow.getOrigin().lerp(aBody->myKeyTarget.getOrigin(), locFraction));
    locNext.setRotation(locNow.getRotation().slerp(aBody->myKeyTarget.getRotation(), locFraction));
    // Only the world transform is moved. Bullet sees the difference from the interpolation
    // transform and gives the body a matching velocity, so it can push what it meets.
    aBody->myBody->setWorldTransform(locNext);
    aBody->myKeyTimeLeft -= aTime;
    if (locFraction >= 1.0f)
      aBody->myKeyframing = false;
  }

  void locCollectContacts(PHY_World* aWorld)
  {
    // Built afresh each step and swapped in at the end, so pairs that have parted drop out and are
    // reported again when they meet once more.
    std::set<std::pair<const PHY_Body*, const PHY_Body*>> locTouching;
    btDispatcher* locDispatcher = aWorld->myWorld.getDispatcher();
    for (int i = 0; i < locDispatcher->getNumManifolds(); ++i)
    {
      btPersistentManifold* locManifold = locDispatcher->getManifoldByIndexInternal(i);
      if (locManifold->getNumContacts() < 1)
        continue;
      const btCollisionObject* a = locManifold->getBody0();
      const btCollisionObject* b = locManifold->getBody1();
      // Must come before the casts below, as a volume's user pointer refers to another struct.
      if (a->getUserIndex2() != OWNER_BODY || b->getUserIndex2() != OWNER_BODY)
        continue;
      bool locTouches = false;
      float locImpulse = 0.0f;
      for (int j = 0; j < locManifold->getNumContacts(); ++j)
      {
        const btManifoldPoint& p = locManifold->getContactPoint(j);
        // Bullet keeps contact points while the surfaces are still slightly apart; a gap of up to
        // 0.02 counts as touching. The impulse is summed over all points, near or not.
        if (p.getDistance() <= 0.02f)
          locTouches = true;
        locImpulse += p.getAppliedImpulse();
      }
      if (!locTouches)
        continue;
      const PHY_Body* pa = static_cast<const PHY_Body*>(a->getUserPointer());
      const PHY_Body* pb = static_cast<const PHY_Body*>(b->getUserPointer());
      // Bullet may list the two bodies in either order, so the key is sorted by address to give
      // one entry per pair.
      const std::pair<const PHY_Body*, const PHY_Body*> locKey = pa < pb ? std::make_pair(pa, pb)
                                                                          : std::make_pair(pb, pa);
      locTouching.insert(locKey);
      // The pair touched after the previous step already, so this is a lasting contact and no
      // event.
      if (aWorld->myTouching.count(locKey))
        continue;
      const btManifoldPoint& p = locManifold->getContactPoint(0);
      PHY_Event locEvent;
      locEvent.myKind = PHY_EVENT_CONTACT;
      locEvent.myFirstUser = pa->myUser;
      locEvent.mySecondUser = pb->myUser;
      const btVector3 locPoint = p.getPositionWorldOnB();
      // Bullet's normal points from the second body towards the first.
      const btVector3 locNormal = p.m_normalWorldOnB;
      for (int k = 0; k < 3; ++k)
      {
        locEvent.myPoint[k] = locPoint[k];
        locEvent.myNormal[k] = locNormal[k];
      }
      // The closing speed along the normal from the velocities before the step: a body falling at
      // 5 onto fixed ground gives 5, although the solver has stopped it by now.
      locEvent.mySpeed = std::fabs((pa->myVelocityBefore - pb->myVelocityBefore).dot(locNormal));
      locEvent.myImpulse = locImpulse;
      aWorld->myEvents.push_back(locEvent);
    }
    aWorld->myTouching.swap(locTouching);
  }

  void locCollectVolumeEntries(PHY_World* aWorld)
  {
    for (PHY_Volume* locVolume : aWorld->myVolumes)
    {
      std::set<PHY_Body*> locInside;
      // The ghost's list comes from the broad phase, so a body counts as inside once its bounds
      // overlap those of the box.
      for (int i = 0; i < locVolume->myGhost->getNumOverlappingObjects(); ++i)
      {
        btCollisionObject* locObject = locVolume->myGhost->getOverlappingObject(i);
        if (locObject->getUserIndex2() != OWNER_BODY)
          continue;
        PHY_Body* locBody = static_cast<PHY_Body*>(locObject->getUserPointer());
        locInside.insert(locBody);
        // Still recorded in locInside above, so a body that stays does not enter again. Leaving
        // raises no event.
        if (locVolume->myInside.count(locBody))
          continue;
        PHY_Event locEvent;
        locEvent.myKind = PHY_EVENT_VOLUME;
        locEvent.myFirstUser = locBody->myUser;
        locEvent.mySecondUser = locVolume->myUser;
        const btVector3 locPoint = locObject->getWorldTransform().getOrigin();
        btVector3 locDir = locBody->myBody->getLinearVelocity();
        // For volumes the normal carries the direction of travel after the step. A body that is
        // nearly at rest keeps its tiny velocity there, as it cannot be normalised.
        if (!locDir.fuzzyZero())
          locDir.normalize();
        for (int k = 0; k < 3; ++k)
        {
          locEvent.myPoint[k] = locPoint[k];
          locEvent.myNormal[k] = locDir[k];
        }
        locEvent.mySpeed = locBody->myBody->getLinearVelocity().length();
        locEvent.myImpulse = 0.0f;
        aWorld->myEvents.push_back(locEvent);
      }
      locVolume->myInside.swap(locInside);
    }
  }
}

void PHY_Step(PHY_World* aWorld, float aTime)
{
  // Events last only until the next call, even one with no time to simulate.
  aWorld->myEvents.clear();
  if (!(aTime > 0))
    return;
  // Has to run before the simulation: the velocities are needed as they were, and Bullet must see
  // the new keyframed places in this step.
  for (PHY_Body* locBody : aWorld->myBodies)
  {
    locBody->myVelocityBefore = locBody->myBody->getLinearVelocity();
    locMoveKeyframed(locBody, aTime);
  }
  // One step of exactly the given time: no sub-steps, no interpolation.
  aWorld->myWorld.stepSimulation(aTime, 0, aTime);
  locCollectContacts(aWorld);
  locCollectVolumeEntries(aWorld);
}

int PHY_GetNumEvents(const PHY_World* aWorld)
{
  return (int)aWorld->myEvents.size();
}

const PHY_Event* PHY_GetEvent(const PHY_World* aWorld, int anIndex)
{
  if (anIndex < 0 || anIndex >= (int)aWorld->myEvents.size())
    return nullptr;
  // Points into the event list, so it is valid until the next PHY_Step.
  return &aWorld->myEvents[anIndex];
}

int PHY_GetActiveBodies(const PHY_World* aWorld, void** anOut, int aMax)
{
  int locCount = 0;
  for (const PHY_Body* locBody : aWorld->myBodies)
  {
    // Tested before writing, so with aMax 0 the output is not touched. Bodies beyond aMax are left
    // out of the count.
    if (locCount >= aMax)
      break;
    if (PHY_IsActive(locBody))
      anOut[locCount++] = locBody->myUser;
  }
  return locCount;
}

int PHY_GetNumActiveIslands(const PHY_World* aWorld)
{
  // Bodies that touch or are joined share an island tag, which Bullet assigns during a step; the
  // set counts each tag once.
  std::set<int> locIslands;
  for (const PHY_Body* locBody : aWorld->myBodies)
    if (locBody->myMotionKind == PHY_MOTION_DYNAMIC && locBody->myBody->isActive())
      locIslands.insert(locBody->myBody->getIslandTag());
  return (int)locIslands.size();
}

int PHY_GetNumBodies(const PHY_World* aWorld)
{
  return (int)aWorld->myBodies.size();
}

bool PHY_CastRay(const PHY_World* aWorld, const float aFrom[3], const float aTo[3], float anOutHit[3])
{
  // The callback's default filter applies here and not the layer table, so the layers play no
  // part. anOutHit is written only on a hit.
  btCollisionWorld::ClosestRayResultCallback locResult(locVec(aFrom), locVec(aTo));
  aWorld->myWorld.rayTest(locVec(aFrom), locVec(aTo), locResult);
  if (!locResult.hasHit())
    return false;
  for (int k = 0; k < 3; ++k)
    anOutHit[k] = locResult.m_hitPointWorld[k];
  return true;
}

void PHY_ApplyExplosion(PHY_World* aWorld, const float aCentre[3], float aRadius, float aStrength)
{
  if (!(aRadius > 0))
    return;
  const btVector3 locCentre = locVec(aCentre);
  for (PHY_Body* locBody : aWorld->myBodies)
  {
    // The mass test skips dynamic bodies that were created without a mass, which an impulse cannot
    // move.
    if (locBody->myMotionKind != PHY_MOTION_DYNAMIC || locBody->myBody->getInvMass() <= 0)
      continue;
    const btVector3 locAway = locBody->myBody->getCenterOfMassPosition() - locCentre;
    const float locDistance = locAway.length();
    if (locDistance >= aRadius)
      continue;
    // At the very centre there is no direction away from it, so the push goes straight up and the
    // division by almost 0 is avoided.
    const btVector3 locDir = locDistance > 1e-4f ? locAway / locDistance : btVector3(0, 1, 0);
    locBody->myBody->activate(true);
    // Falls off linearly: strength 100 and radius 10 give 60 at distance 4 and nothing at the rim.
    // It is an impulse, so heavier bodies gain less speed.
    locBody->myBody->applyCentralImpulse(locDir * (aStrength * (1.0f - locDistance / aRadius)));
  }
}
