// The physical description of one model as passive data: rigid bodies with
// their collision elements, hulls, precomputed collision code, events and
// states, the joints between bodies, ragdoll markers and explosions. Filled
// from a model's "physics" data block (IFF FORM "RB20") or from a Zek
// document with the same content; the client's physics layer makes its
// bodies from it, and the prop dump counts it. Nothing here simulates.
#pragma once

#include "kc_bytereader.h"
#include "kc_growingarray.h"
#include "kc_hybridarray.h"
#include "kc_matrix44.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_IffChunk;
class Zek;

// The tags of the physics block and its chunks.
namespace ZA3D_PhysicsLayout
{
  constexpr uint32_t ID_FORM = KC_MakeTag("FORM");
  constexpr uint32_t ID_RB20 = KC_MakeTag("RB20");
  constexpr uint32_t ID_REPD = KC_MakeTag("REPD");
  constexpr uint32_t ID_BODY = KC_MakeTag("BODY");
  constexpr uint32_t ID_ELEM = KC_MakeTag("ELEM");
  constexpr uint32_t ID_EVNT = KC_MakeTag("EVNT");
  constexpr uint32_t ID_HULL = KC_MakeTag("HULL");
  constexpr uint32_t ID_MOPP = KC_MakeTag("MOPP");
  constexpr uint32_t ID_PFAN = KC_MakeTag("PFAN");
  constexpr uint32_t ID_STAT = KC_MakeTag("STAT");
  constexpr uint32_t ID_WRCK = KC_MakeTag("WRCK");
  constexpr uint32_t ID_JNT_ = KC_MakeTag("JNT_");
  constexpr uint32_t ID_EXPL = KC_MakeTag("EXPL");
  constexpr uint32_t ID_RAGD = KC_MakeTag("RAGD");

  // Bytes per entry of the hull's three sub-chunks: a vector; three u16
  // vertex indices; a normal and a distance.
  constexpr uint32_t HULL_VERTEX_SIZE = 3 * 4;
  constexpr uint32_t HULL_TRIANGLE_SIZE = 3 * 2;
  constexpr uint32_t HULL_PLANE_SIZE = 3 * 4 + 4;
  // A state code keeps at most this many characters of its string.
  constexpr int STATE_CODE_LENGTH = 4;
}

// Bits of a rigid body's flags.
enum
{
  ZA3D_PHYSBODY_DYNAMIC = 0x1,
  ZA3D_PHYSBODY_OBJECT_IS_CG = 0x2,
};

// Bits of a collision element's flags.
enum
{
  ZA3D_PHYSELEM_PHYSICS = 0x1,         // takes part in physics (no myNoPhysicsFlag)
  ZA3D_PHYSELEM_PATHING_HULL = 0x2,
  ZA3D_PHYSELEM_USE_FOR_COLLISIONS = 0x4,
  ZA3D_PHYSELEM_FENCE = 0x8,
  ZA3D_PHYSELEM_CUTTING = 0x10,
  ZA3D_PHYSELEM_AIM_TARGET = 0x20,
};

// Element type of a convex mesh given by its vertices.
enum { ZA3D_PHYSELEM_TYPE_CONVEX_MESH = 3 };

// Joint types.
enum { ZA3D_PHYSJOINT_BALL = 0, ZA3D_PHYSJOINT_HINGE = 1 };

struct ZA3D_PhysicsVertex4
{
  float myX, myY, myZ, myW;
};

struct ZA3D_PhysicsElement
{
  int myType = 0;
  uint32_t myFlags = 0;
  KC_Vector3f myPos{0, 0, 0};
  KC_Vector3f myRotHPB{0, 0, 0};  // heading, pitch, bank
  KC_Vector3f myExtents{0, 0, 0};
  KC_String myMaterial;
  uint32_t myBlockingMask = 0;
  // (x, y, z, 0) per vertex; only the Zek form fills it, for convex meshes.
  KC_GrowingArray<ZA3D_PhysicsVertex4> myVertices{0, 16};
};

struct ZA3D_PhysicsEvent
{
  int myType = 0;
  int myCount = 0;
  float myDelay = 0.0f;
  float myRadius = 0.0f;
  float myStrength = 0.0f;
  KC_String mySoundFilename;
  KC_String myTriggerState;
  uint32_t myExtra = 0;
};

struct ZA3D_PhysicsJoint
{
  int myType = ZA3D_PHYSJOINT_BALL;
  KC_String myRB1;  // the names of the two bodies
  KC_String myRB2;
  float myBreakThreshold = 0.0f;
  KC_Vector3f myPos{0, 0, 0};
  KC_Vector3f myVector1{0, 0, 0};  // the axis
  float myExtra[2] = {0.0f, 0.0f};
};

struct ZA3D_PhysicsExplosion
{
  float myDelay = 0.0f;
  float myDelayRndHi = 0.0f;
  float myDelayRndLo = 0.0f;
  float myRadius = 0.0f;
  float myStrength = 0.0f;
  float myProbability = 0.0f;
  KC_String myBone;
  KC_String myState;
  KC_String mySoundFile;
};

struct ZA3D_PhysicsTriangle
{
  int myIndices[3];
};

struct ZA3D_PhysicsPlane
{
  KC_Vector3f myNormal;
  float myDistance;
};

struct ZA3D_PhysicsHull
{
  ZA3D_PhysicsHull();
  uint32_t myValue = 0;  // carried for its consumer, not interpreted here
  KC_GrowingArray<KC_Vector3f> myVertices{0, 128};
  KC_GrowingArray<ZA3D_PhysicsTriangle> myTriangles{0, 256};
  KC_GrowingArray<ZA3D_PhysicsPlane> myPlanes{0, 256};
  KC_Matrix44 myTransform;  // the first three columns of each row are read
};

// Carried for its consumer, not interpreted here.
struct ZA3D_PhysicsPfan
{
  KC_Vector3f myVectors[3];
  float myFloats[6];
  uint32_t myWords[2];
};

struct ZA3D_PhysicsRigidBody
{
  ZA3D_PhysicsRigidBody() = default;
  // Bodies are copied whole, hull and collision code included.
  ZA3D_PhysicsRigidBody(const ZA3D_PhysicsRigidBody& anOther);
  ZA3D_PhysicsRigidBody& operator=(const ZA3D_PhysicsRigidBody& anOther);
  ~ZA3D_PhysicsRigidBody();

  bool IsDynamic() const { return (myFlags & ZA3D_PHYSBODY_DYNAMIC) != 0; }
  // Deletes the hull and the collision code.
  void FreeCollisionData();

  uint32_t myFlags = 0;
  KC_String myName;
  float myMass = 0.0f;  // total
  KC_Vector3f myCenterOfMass{0, 0, 0};
  float myRestFriction = 0.0f;
  float myElasticity = 0.0f;
  int myInteractionLayer = 0;
  int myWaterDepth = 0;
  int myMaxVsUnitCollisions = 0;
  float myTouchOfDeathTime = 0.0f;
  KC_Vector3f myRootPosition{0, 0, 0};
  ZA3D_PhysicsHull* myHull = nullptr;            // owned, null when none
  KC_GrowingArray<uint8_t>* myMoppCode = nullptr;  // owned, null when none
  KC_String myWreckState;
  KC_String myMeshBone;
  KC_HybridArray<ZA3D_PhysicsElement, 2> myElements;
  KC_HybridArray<ZA3D_PhysicsEvent, 2> myEvents;
  KC_HybridArray<KC_StaticString<5>, 2> myStates;  // four-character codes
  KC_HybridArray<ZA3D_PhysicsPfan, 1> myPfans;
};

class ZA3D_PhysicsData
{
public:
  ZA3D_PhysicsData() = default;

  // aSource is the block's FORM chunk, positioned at its form type. The
  // bodies, joints, explosions and ragdolls read are appended. A block that
  // is not a FORM of type RB20, holds a chunk shorter than its content, a
  // hull index past its vertices or a second hull or collision code for one
  // body is refused with a logged error: false, and the record is left as
  // it was.
  bool Read(KC_IffChunk& aSource);
  // The same over the bytes of a data block (the FORM header first).
  bool ReadFromMemory(const void* someData, uint32_t aSize);
  // Fills the record from a Zek document with the same content under
  // member names; appends like Read.
  bool ReadFromZek(const Zek* aRoot);
  // Drops every body's hull and collision code (once the physics shapes
  // made from them exist).
  void FreeCollisionData();

  uint32_t myRepdValue = 1;
  KC_HybridArray<ZA3D_PhysicsRigidBody, 1> myRigidBodies;
  KC_HybridArray<ZA3D_PhysicsJoint, 1> myJoints;
  KC_HybridArray<ZA3D_PhysicsExplosion, 1> myExplosions;
  // One entry per ragdoll marker; only the count means anything.
  KC_HybridArray<unsigned char, 1> myRagDolls;

private:
  struct Parser;
  void AppendFrom(const ZA3D_PhysicsData& aRead);
};
