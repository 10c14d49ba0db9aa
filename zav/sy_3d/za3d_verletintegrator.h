// Hanging wires (power lines, cables, ropes) simulated as chains of point
// masses joined by distance constraints: position Verlet at a fixed sub-step,
// iterative relaxation, ground contact, sleep, breaks and bone attachments.
// The integrator draws nothing itself; each wire names the renderer that does.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_Camera;
class KR_Console;
class KR_MainObject;
class ZA3D_VerletIntegrator;
struct ZA3D_VerletWire;

// Where a wire end hangs: a bone of a prop. The loaders put the prop name's
// hash in myBone until the prop reports; afterwards it is the bone index.
struct ZA3D_VerletAttachment
{
  KR_MainObject* myObject = nullptr;
  int myBone = -1;
  KC_Str<char, 0> myPropName;
  KC_Str<char, 0> myBoneName;
  KC_Vector3f myLastBonePosition{0.0f, 0.0f, 0.0f};

  // The bone's world position (the object's position for a bone it lacks).
  KC_Vector3f GetBonePosition() const;
  // The top byte of the object's colour.
  unsigned GetObjectAlpha() const;
};

struct ZA3D_VerletParticle
{
  KC_Vector3f myPosition;
  KC_Vector3f myPrevPosition;
  KC_Vector3f myForce;
  float myMass;
  float myInvMass;                    // 0: pinned
  ZA3D_VerletAttachment* myAttachment; // owned, null: free
};

struct ZA3D_VerletConstraint
{
  int myA;
  int myB;
  float myRestLength;
  float myElasticLimit;
};

struct ZA3D_VerletForcePoint
{
  KC_Vector3f myCenter;
  float myRadius;
  float myInvRadius;
  float myStrength;
};

class ZA3D_VerletRenderer
{
public:
  virtual ~ZA3D_VerletRenderer() {}
  virtual void BeginRender() = 0;
  virtual void EndRender() = 0;
  virtual void RenderWire(ZA3D_VerletWire* aWire) = 0;
  virtual void OnWireBroken(ZA3D_VerletWire* aWire, int aParticleIndex) = 0;
  virtual void OnGroundContact(ZA3D_VerletWire* aWire, int aParticleIndex) = 0;
  // Negative: culled; otherwise a level of detail 0-3.
  virtual int8_t UpdateVisibility(ZA3D_VerletWire* aWire) = 0;
};

// Draws wires as debug lines; the integrator's own renderer.
class DebugLineRenderer : public ZA3D_VerletRenderer
{
public:
  void BeginRender() override {}
  void EndRender() override {}
  void RenderWire(ZA3D_VerletWire* aWire) override;
  void OnWireBroken(ZA3D_VerletWire*, int) override {}
  void OnGroundContact(ZA3D_VerletWire*, int) override {}
  int8_t UpdateVisibility(ZA3D_VerletWire*) override { return 0; }

  // The colour (ARGB) of a wire's lines, and of a segment at an attached end.
  static uint32_t GetWireColor(const ZA3D_VerletWire& aWire);
  static constexpr uint32_t ATTACHED_COLOR = 0xFFFF00FF;
};

struct ZA3D_VerletWire
{
  ZA3D_VerletWire(ZA3D_VerletIntegrator* anIntegrator, ZA3D_VerletRenderer* aRenderer);
  ~ZA3D_VerletWire();
  ZA3D_VerletWire(const ZA3D_VerletWire&) = delete;
  ZA3D_VerletWire& operator=(const ZA3D_VerletWire&) = delete;

  // Destroys the attachments and empties both lists; the next Update deletes the wire.
  void Clear();
  // Frees every end hanging on anObject (it becomes a loose mass of 5).
  void DetachFromObject(const KR_MainObject* anObject);

  KC_GrowingArray<ZA3D_VerletParticle> myParticles{0, 8, true};
  KC_GrowingArray<ZA3D_VerletConstraint> myConstraints{0, 8, true};
  ZA3D_VerletIntegrator* myIntegrator;
  ZA3D_VerletRenderer* myRenderer;     // not owned; null: the debug renderer draws it
  KC_Vector3f myCenter{0.0f, 0.0f, 0.0f};
  float myRadius = 1.0f;
  int myStrainCount = 0;
  int myWireId = 0;
  float mySparkEnergy = 0.0f;
  uintptr_t myOwnerTag = 0;
  uint16_t myRestCount = 0;
  uint16_t myMaterial = 0;
  uint8_t myFadeAlpha = 255;
  int8_t myVisibility = 0;
  bool myHasFreeEnd = false;
  bool myIsAwake = true;
  bool myCanSpark = false;
  bool myIsEnabled = true;
  bool myIsDirty = false;
  bool myIsHighlighted = false;
};

// What callers fill for InsertWire. The arrays and every attachment still in
// the attachment array are freed with the descriptor.
struct ZA3D_VerletWireDesc
{
  ZA3D_VerletWireDesc() = default;
  ~ZA3D_VerletWireDesc();
  ZA3D_VerletWireDesc(const ZA3D_VerletWireDesc&) = delete;
  ZA3D_VerletWireDesc& operator=(const ZA3D_VerletWireDesc&) = delete;

  // Allocates the three arrays for aCount points: points at the origin, mass
  // factors 0, attachments null. False for a negative count.
  bool SetNumPoints(int aCount);

  uintptr_t myOwnerTag = 0;
  int myWireId = 0;
  int myNumPoints = 0;
  KC_Vector3f* myPoints = nullptr;
  float* myMassFactors = nullptr;
  ZA3D_VerletAttachment** myAttachments = nullptr; // may be null
  float myStiffness = 1.0f;
  float myResolution = 1.0f;
  float myDefaultMass = 1.0f;
  float myElasticLimit = 1.0f;
  uint16_t myMaterial = 0;
  uint8_t myNoSparks = 0;
  ZA3D_VerletRenderer* myRenderer = nullptr;
};

// The tunables, shown on the renderer console as "Verlet.*".
struct ZA3D_VerletSettings
{
  int myConstraintIterations = 4;
  float myGravity = -9.82f;
  float myTimeStep = 0.02f;
  float myMass = 1.0f;
  float myStiffness = 1.0f;
  float myBreakModifier = 1.0f;
  bool myDebugRender = false;
  float myFriction = 0.9f;
  float myActivationForce = 0.01f;
  float myDeactivationThreshold = 0.000001f;
  int myDeactivationPasses = 4;
  float myMaxForce = 200.0f;
  float myCullDistance = 300.0f;
  float myInvDamp = 0.99f;
  float mySpringConstant = 1.0f;
};

// Ground height at (x, z); aUserData is what was given with the function.
typedef float (*ZA3D_VerletGroundFunction)(float anX, float aZ, void* aUserData);

class ZA3D_VerletIntegrator
{
public:
  ZA3D_VerletIntegrator();
  ~ZA3D_VerletIntegrator();
  ZA3D_VerletIntegrator(const ZA3D_VerletIntegrator&) = delete;
  ZA3D_VerletIntegrator& operator=(const ZA3D_VerletIntegrator&) = delete;

  // Registers the console variables; never fails (a null console registers nothing).
  bool Init(KR_Console* aConsole);
  void SetCollisionGroundFunction(ZA3D_VerletGroundFunction aFunction, void* aUserData = nullptr);
  void SetPlacementGroundFunction(ZA3D_VerletGroundFunction aFunction, void* aUserData = nullptr);
  // Only the world position of the camera is read; reset at the end of Update.
  void SetCamera(const KR_Camera* aCamera) { myCamera = aCamera; }

  // Builds a wire; its index in myWires, or -1 for fewer than 2 points or
  // unusable numbers (then nothing is created).
  int InsertWire(ZA3D_VerletWireDesc& aDesc);
  void AddForcePoint(const ZA3D_VerletForcePoint& aPoint);
  void RemoveWires(uintptr_t anOwnerTag);

  // Once per frame with the frame's game time (KI_Time).
  void Update();
  void UpdateWithTime(float anElapsedTime);
  void Render();

  ZA3D_VerletSettings mySettings;
  KC_GrowingArray<ZA3D_VerletWire*> myWires{64, 64, true};
  KC_GrowingArray<ZA3D_VerletForcePoint> myForcePoints{0, 16, true};
  KC_Vector3f myGravity{0.0f, -9.82f, 0.0f};
  float myTimeStep = 0.02f;
  float myTimeAccumulator = 0.0f;
  // Set by other game code; while odd, every stepped wire is forced awake.
  static int ourWakeUpCounter;

private:
  friend struct ZA3D_VerletWire;

  int AllocateWire(ZA3D_VerletRenderer* aRenderer);
  int AddParticle(ZA3D_VerletWire* aWire, const KC_Vector3f& aPosition, float aFactor);
  bool AddSaggedSegment(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc, int aSegment);
  void AddTaperedConstraints(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc);
  void FinishWire(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc);
  void LogDip(const ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc) const;
  bool IsCulled(ZA3D_VerletWire* aWire) const;
  void StepWire(int anIndex, ZA3D_VerletWire* aWire, int aNumSteps);
  bool AccumulateForces(ZA3D_VerletWire* aWire);
  void Integrate(ZA3D_VerletWire* aWire);
  void SatisfyConstraints(int anIndex, ZA3D_VerletWire* aWire);
  void CollideWithGround(ZA3D_VerletWire* aWire);
  bool Relax(ZA3D_VerletWire* aWire);
  bool RelaxEnd(ZA3D_VerletWire* aWire, int aConstraint, ZA3D_VerletParticle& aParticle,
                const KC_Vector3f& aCorrection);
  bool CheckStrain(ZA3D_VerletWire* aWire, bool* aRestingOut);
  void BreakAt(ZA3D_VerletWire* aWire, int aConstraint);
  void DeleteEmptyWires();
  void RenderWires();

  const KR_Camera* myCamera = nullptr;
  DebugLineRenderer* myDefaultRenderer;
  ZA3D_VerletGroundFunction myCollisionGroundHeight = nullptr;
  void* myCollisionGroundData = nullptr;
  ZA3D_VerletGroundFunction myPlacementGroundHeight = nullptr;
  void* myPlacementGroundData = nullptr;
};
