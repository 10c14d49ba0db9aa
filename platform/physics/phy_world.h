// Rigid-body simulation over Debian's Bullet 3: a world of bodies on numbered
// collision layers (0 to 31) whose pairs interact only when the caller has
// enabled them, shapes (boxes, spheres, capsules, hulls from points,
// compounds, height fields), fixed, dynamic and keyframed bodies, box trigger
// volumes that report what enters them, and ball and hinge joints that break
// above a threshold. Plain calls over opaque handles and float arrays; what
// the bodies mean is the caller's (every body and volume carries a user
// pointer that comes back in the events).
//
// Transforms are 16 floats in row-vector order: rows 0 to 2 are the images of
// the x, y and z axes, row 3 holds the translation (element 12, 13, 14).
#pragma once

#include <cstdint>

struct PHY_World;
struct PHY_Shape;
struct PHY_Body;
struct PHY_Volume;
struct PHY_Joint;

enum
{
  PHY_NUM_LAYERS = 32,
};

enum PHY_MotionKind
{
  PHY_MOTION_FIXED = 0,
  PHY_MOTION_DYNAMIC = 1,
  PHY_MOTION_KEYFRAMED = 2,
};

enum PHY_EventKind
{
  PHY_EVENT_CONTACT = 3,   // two bodies started touching
  PHY_EVENT_VOLUME = 4,    // a body entered a trigger volume
};

// What the world reports after a step. For a contact, point and normal are
// in world space (the normal points from the second body towards the first)
// and the speed is the bodies' approach speed along the normal in the step
// before they touched. For a volume entry, the second user pointer is the
// volume's and the normal is the body's direction of motion.
struct PHY_Event
{
  int myKind;
  void* myFirstUser;
  void* mySecondUser;
  float myPoint[3];
  float myNormal[3];
  float mySpeed;
  float myImpulse;
};

struct PHY_BodyDesc
{
  float myTransform[16];
  float myCenterOfMass[3];
  PHY_Shape* myShape;      // the body keeps its own reference
  float myMass;            // only dynamic bodies use it (above 0)
  float myFriction;
  float myRestitution;
  int myLayer;
  int myMotionKind;        // PHY_MotionKind
  void* myUser;
};

// Fills a description with the defaults: identity, friction and restitution
// 0.5, mass 0, layer 0, fixed.
void PHY_DefaultBodyDesc(PHY_BodyDesc& aDesc);

// A world with gravity (0, aGravityY, 0) and no interacting layer pair.
PHY_World* PHY_CreateWorld(float aGravityY);
// Takes every body, volume and joint out of the world first; the handles stay
// the caller's to destroy.
void PHY_DestroyWorld(PHY_World* aWorld);

// A pair covers both orders; layer 0 and layers outside 0 to 31 never
// interact whatever is asked.
void PHY_SetLayerPair(PHY_World* aWorld, int aFirst, int aSecond, bool anOnFlag);
bool PHY_LayersInteract(const PHY_World* aWorld, int aFirst, int aSecond);

// Shapes start with one reference for the caller. Null for unusable input
// (no points, extents not above 0).
PHY_Shape* PHY_CreateBoxShape(const float someHalfExtents[3]);
PHY_Shape* PHY_CreateSphereShape(float aRadius);
// A capsule around the segment between the two points.
PHY_Shape* PHY_CreateCapsuleShape(const float aFirst[3], const float aSecond[3], float aRadius);
// The convex hull of the points.
PHY_Shape* PHY_CreateHullShape(const float* somePoints, int aNumPoints);
// A triangle mesh (three indices a triangle, the points copied); it collides
// only as a fixed body, whatever the body asks.
PHY_Shape* PHY_CreateMeshShape(const float* somePoints, int aNumPoints, const int* someIndices, int aNumIndices);
// Children placed by their transforms; each child gains a reference.
PHY_Shape* PHY_CreateCompoundShape(PHY_Shape* const* someChildren, const float* const* someTransforms,
                                   int aNumChildren);
// A grid of aWidth x aDepth samples (x fastest) over [0, aScale[0]] x
// [0, aScale[2]]; a sample's height is its value times aScale[1]. The samples
// are copied.
PHY_Shape* PHY_CreateHeightFieldShape(const float* someSamples, int aWidth, int aDepth, const float aScale[3]);
void PHY_RetainShape(PHY_Shape* aShape);
void PHY_ReleaseShape(PHY_Shape* aShape);
// The volume of the shape's bounding box, a size measure of the shape.
float PHY_GetShapeBoundingVolume(const PHY_Shape* aShape);
// The shape's bounding box in the frame the caller places it by; false
// without a shape.
bool PHY_GetShapeBounds(const PHY_Shape* aShape, float anOutMin[3], float anOutMax[3]);

// A body outside any world; null without a shape.
PHY_Body* PHY_CreateBody(const PHY_BodyDesc& aDesc);
// Removes it from its world first.
void PHY_DestroyBody(PHY_Body* aBody);
void PHY_AddBody(PHY_World* aWorld, PHY_Body* aBody);
void PHY_RemoveBody(PHY_World* aWorld, PHY_Body* aBody);
bool PHY_IsInWorld(const PHY_Body* aBody);

void PHY_GetTransform(const PHY_Body* aBody, float anOut[16]);
void PHY_SetTransform(PHY_Body* aBody, const float aTransform[16]);
void PHY_GetLinearVelocity(const PHY_Body* aBody, float anOut[3]);
void PHY_SetLinearVelocity(PHY_Body* aBody, const float aVelocity[3]);
void PHY_SetLayer(PHY_Body* aBody, int aLayer);
int PHY_GetLayer(const PHY_Body* aBody);
int PHY_GetMotionKind(const PHY_Body* aBody);
void* PHY_GetUser(const PHY_Body* aBody);
void PHY_Activate(PHY_Body* aBody);
void PHY_Deactivate(PHY_Body* aBody);
bool PHY_IsActive(const PHY_Body* aBody);
// A keyframed body moves to the transform over the time (at least one step),
// pushing what it meets; others are placed at once.
void PHY_KeyframeTo(PHY_Body* aBody, const float aTransform[16], float aTime);
// Whether the body's bounds come within the radius of the point.
bool PHY_TouchesSphere(const PHY_Body* aBody, const float aCentre[3], float aRadius);
// Sets the linear and angular sleeping thresholds of every body (and of those
// created later) to the value.
void PHY_SetDeactivationThreshold(PHY_World* aWorld, float aThreshold);

// A box trigger volume on a layer; it reports every body of an interacting
// layer that enters it.
PHY_Volume* PHY_CreateVolume(PHY_World* aWorld, const float aCentre[3], const float someHalfExtents[3], int aLayer,
                             void* aUser);
void PHY_DestroyVolume(PHY_World* aWorld, PHY_Volume* aVolume);
void PHY_SetVolumeBox(PHY_Volume* aVolume, const float aCentre[3], const float someHalfExtents[3]);

enum PHY_JointKind
{
  PHY_JOINT_BALL = 1,
  PHY_JOINT_HINGE = 2,
};

// A joint between two bodies at a world pivot (a hinge turns about the world
// axis). A breakable joint breaks when an impulse above the threshold acts on
// it in one step and then holds nothing. The joint is in the world at once.
PHY_Joint* PHY_CreateJoint(PHY_World* aWorld, int aKind, PHY_Body* aFirst, PHY_Body* aSecond, const float aPivot[3],
                           const float anAxis[3], float aBreakThreshold, bool aBreakableFlag);
void PHY_DestroyJoint(PHY_World* aWorld, PHY_Joint* aJoint);
bool PHY_IsJointBroken(const PHY_Joint* aJoint);
bool PHY_JointHolds(const PHY_Joint* aJoint, const PHY_Body* aBody);

// One simulation step of exactly aTime seconds; the events of the step replace
// those of the one before.
void PHY_Step(PHY_World* aWorld, float aTime);
int PHY_GetNumEvents(const PHY_World* aWorld);
const PHY_Event* PHY_GetEvent(const PHY_World* aWorld, int anIndex);

// The user pointers of the awake non-fixed bodies, at most aMax of them;
// returns their number.
int PHY_GetActiveBodies(const PHY_World* aWorld, void** anOut, int aMax);
int PHY_GetNumActiveIslands(const PHY_World* aWorld);
int PHY_GetNumBodies(const PHY_World* aWorld);

// The first hit of the segment (true) and its point.
bool PHY_CastRay(const PHY_World* aWorld, const float aFrom[3], const float aTo[3], float anOutHit[3]);

// Pushes awake or sleeping dynamic bodies within the radius away from the
// centre with an impulse that falls off linearly to 0 at the radius.
void PHY_ApplyExplosion(PHY_World* aWorld, const float aCentre[3], float aRadius, float aStrength);
