// The emitter of one generic particle definition: a fixed ring of particle
// records, the spawning along the emitter's path with the definition's
// origin shape, ranges and variation modes, the sub-effects that ride on its
// particles, and the simulation that moves the particles through their
// phases and writes their vertices into the shared pool (inline, or twelve
// emitters to a job task). Drawing the vertices is the particle renderer's.
#pragma once

#include "kr_particleemitter.h"

#include "kc_string.h"
#include "kc_vector3f.h"

#include <atomic>
#include <cstdint>

class KR_MainObject;
class KR_SharedGenericParticleData;
struct KR_ParticlePhase;
class KT_Job;

struct KR_Particle
{
  float myBirthTime;
  float myPhaseStartTime;
  float myPhaseDuration;
  KC_Vector3f myPhaseStartPosition;
  KC_Vector3f myPosition;
  KC_Vector3f myWindVelocity;
  KC_Vector3f myStartVelocity;
  KC_Vector3f myVelocityChange;
  float myStartSize;
  float mySizeChange;
  float myStartRotationSpeed;
  float myRotationSpeedChange;
  float myStartAlpha;
  float myAlphaTarget;
  uint32_t myStartColour;
  uint32_t myColourTarget;
  float myRotationAngle;
  float myDirectionAngle;
  uint32_t myTint;
  float myAnimationTime;
  float myAnimationSpeed;
  float myStartAddAlpha;
  float myAddAlphaTarget;
  float myStreakLength;
  float mySpawnOrientation[9];
  int16_t myStartFrame;
  uint16_t myCurPhase;
  int16_t mySortTie;
  uint16_t myFlags;

  enum { FLAG_FLIPPED = 0x1, FLAG_LANDED = 0x2 };
};
static_assert(sizeof(KR_Particle) == 180, "a particle record is 180 bytes");

// The 24-byte vertex: position, colour (blue, green, red, alpha), u, v.
struct KR_ParticleVertex
{
  float x, y, z;
  uint32_t myColour;
  float u, v;
};
static_assert(sizeof(KR_ParticleVertex) == 24, "the plain particle vertex is 24 bytes");

// The 32-byte vertex of normal-mapped and six-point-lit emitters.
struct KR_ParticleVertexExtended
{
  float x, y, z;
  uint32_t myColour;
  int16_t myCorner[4];
  int16_t mySin;
  int16_t myCos;
  int16_t myAddAlpha;
  int16_t myFourth;
};
static_assert(sizeof(KR_ParticleVertexExtended) == 32, "the extended particle vertex is 32 bytes");

struct KR_PostEffectVertex
{
  float x, y, z;
  uint32_t myColour;
  uint8_t myUV[8];
  float myAddAlpha;
  float myZero;
};
static_assert(sizeof(KR_PostEffectVertex) == 32, "a post-effect vertex is 32 bytes");

struct KR_ParticleSortItem
{
  uint8_t* myVertices;
  KR_Particle* myParticle;
  uint16_t myTie;
  float myDistance;
};

class KR_GenericParticleEmittor : public KR_ParticleEmittor
{
public:
  enum { BATCH_SIZE = 12, PARTICLE_BYTES = 180 };

  KR_GenericParticleEmittor();
  ~KR_GenericParticleEmittor() override;

  bool Init(KR_SharedParticleData* aData) override;
  KR_SharedParticleData* GetData() override;
  void Update(const KC_Matrix44* aParent, bool aSimulate) override;
  void Start() override;
  void Stop() override;
  bool IsRunning() override { return myIsRunning; }
  void StopSpawning() override { myIsSpawning = false; }
  bool StartAt(float aTime) override;
  // The owner is a main object; a cluster-lit definition that names a
  // cluster-lighting bone also picks myClusterBone from the owner's bones.
  void SetOwner(void* anObject, int aBone) override;
  // "self", "parent", "child", "prev" or "next" relative to aBone (any
  // case), else the first bone of exactly that name; aCurrent when none.
  static int ChooseClusterBone(const KR_MainObject& anOwner, int aBone, const char* aName, int aCurrent);
  bool IsNormalMapped() override;
  bool IsSixPointLight() override;
  bool IsClusterLit() override;
  bool UsesFog() override;
  float GetRadius() override;
  int GetPostEffect() override;
  virtual bool IsSixPointLightAdditive();
  // Itself while it runs or particles remain, and the effects riding on its
  // particles; the particles are its own.
  int GetNumActiveSystems() override;
  int GetNumActiveParticles() override { return myNumParticles; }

  // ---- Drawing ---------------------------------------------------------------------------
  // Copies the emitter's vertices into the particle renderer's shared buffer
  // at *aByteOffset (rounded up to a quad of its own vertex size) and a
  // streak's ribbon indices at *anIndexCount; the record's first vertex and
  // index say where. False when they do not fit; records with nothing to
  // draw get first vertex -2.
  bool CopyVertices(KR_TransparentEntry* anEntry, uint8_t* someVertices, uint16_t* someIndices, int* aByteOffset,
                    int* anIndexCount) override;
  // Draws this emitter and the merged ones: from the shared buffer when
  // aFirstVertex >= 0, else in chunks of at most 4,000 vertices through the
  // renderer's dynamic buffers. Outside the shadow pass the surface is
  // prepared first (z-feather, detail, lighting constants, selection).
  void Render(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aFirstVertex, int aFirstIndex) override;

  float GetLodBaseDistance() override;
  void SetLodDistance(float aDistance) override { SetRemoveDistance(aDistance); }
  float GetRemoveDistance() const;
  // Writes into the shared definition (d <= 0: no limit).
  void SetRemoveDistance(float aDistance);
  float GetTotalTime() const;
  float GetSpawnTime() const;
  float GetPhaseLengthSum() const;

  // ---- Simulation ----------------------------------------------------------------------
  void ScheduleSimulation();
  int Simulate();
  static void QueueSimulation(KR_GenericParticleEmittor* anEmitter);
  // Simulates what is queued on this thread and waits for the job's tasks.
  static void FlushSimulations();

  // ---- Fields ----------------------------------------------------------------------------
  KR_SharedGenericParticleData* myData;
  KR_Particle* myParticles;
  uint32_t myLastUpdateFrame;
  uint32_t myLastSimulatedFrame;
  int32_t myLastParticle;
  int32_t myFirstParticle;
  int32_t myNumParticles;
  bool myIsSpawning;
  float myStartTime;
  float myLastSpawnTime;
  float myWindSeenTime;
  float mySpreadOffset;
  float mySpreadWidth;
  KC_Vector3f myPreviousPosition;
  float myDistanceFade;
  bool myIsRunning;
  const KC_Vector3f* myAppVector;
  const float* myAppSize;
  const float* myAppRotation;
  const float* myAppAlpha;
  int32_t myVertexOffset;
  int32_t myNumVertices;
  KC_Vector3f myLastSpawnPosition;
  KR_View* myView;
  int32_t myOwnerBone;
  struct ActiveSubPE
  {
    KR_ParticleEmittor* mySubPE;
    KR_Particle* myParticle;
  };
  KC_GrowingArray<ActiveSubPE*> myActiveSubPEs;
  float myFastStartTime;
  float myFastStartStep;

  // ---- Statics -----------------------------------------------------------------------
  static uint32_t ourLargestMemUse;
  static KC_String ourLargestMemUseName;
  static std::atomic<int64_t> ourParticleMemory;
  static uint32_t ourEmittorCounter;
  static bool ourLimitLoddedUpdates;
  // Updates that limit skipped since the 3D layer last cleared it (emitters
  // may update on worker threads).
  static std::atomic<int> ourSkippedLoddedUpdates;
  static bool ourEnableTintColor;
  static bool ourParticlesEnabled;
  static int32_t ourAlphaLimit;
  static bool ourDisableSorting;
  static bool ourPostEffectsEnabled;
  static bool ourShadowPass;
  // The shade hardness of the last surface selection of a particle draw.
  static float ourLastShadeHardness;
  // Particles drawn through the chunked path this frame.
  static int ourNumRenderedParticles;
  static float ourDetailDistanceRatio;
  // The particle renderer's emit rate (1 at start).
  static float ourEmitRate;
  // Particles written this frame ("ParticlesActive").
  static std::atomic<int> ourParticlesActive;
  static KT_Job* ourParticleJob;
  static KC_Vector3f ourDefaultAppVector;

  // The application's callbacks (null until the 3D world installs its own).
  static uint32_t (*ourSpawnQueryCallback)(const KC_Vector3f& aPosition, uint32_t* aTintInOut);
  static void (*ourWindVelocityCallback)(KC_Vector3f* aVelocityOut, const KC_Vector3f& aPosition);
  static bool (*ourWindQueryCallback)(const KC_Vector3f& aPosition);
  static bool (*ourCollisionCallback)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f* aPointOut,
                                      KC_Vector3f* aNormalOut);
  static void (*ourSimulationDoneCallback)();

private:
  float GetNow() const;
  bool IsCulled(const KC_Vector3f& aPosition, float aRadius) const;
  void AllocateParticles();
  void CountSpawns(float aNow, float anElapsed, const KC_Vector3f& aPosition, int* aCountOut, float* aStepOut,
                   bool* aReuseOut);
  void Spawn(int aCount, float aStep, bool aReuse, float aNow, float anElapsed, const KC_Vector3f& aDelta);
  // The spawning half of a frame's update of a running emitter; false when
  // the update ends here (culled, skipped as far and undrawn, or no room
  // for particles).
  bool SpawnThisFrame(float aNow, float anElapsed, const KC_Vector3f& aPosition, int aDrawn, uint32_t aFrame,
                      bool aSimulate);
  KC_Vector3f GetOriginOffset();
  void SetUpParticle(KR_Particle& aParticle, float aNow, float anElapsed, int aRemaining, float aStep, uint32_t aTint,
                     const KC_Vector3f& aSpawnPoint);
  // The steps of SetUpParticle, in the order they draw random numbers.
  void SetUpAnimation(KR_Particle& aParticle, uint32_t aTint);
  void SetUpPlacement(KR_Particle& aParticle, const KC_Vector3f& aSpawnPoint);
  void StartSubEffects(KR_Particle& aParticle);
  KC_Vector3f GetStartVelocity(float aFall, float aRise);
  void SetUpStartSizes(KR_Particle& aParticle, float aFall, float aRise);
  void SetUpTargetsAndFlip(KR_Particle& aParticle, const KR_ParticlePhase* aPhase0);
  void SetPhaseTargets(KR_Particle& aParticle, const KR_ParticlePhase& aPhase);
  void UpdateSubEffects(bool aSimulate);
  void FastStart(const KC_Matrix44* aParent);
  float Windowed() { return mySpreadOffset + KR_ParticleRandom_Step() * mySpreadWidth; }
  float WindowedLerp(float aLow, float aHigh) { return aLow + Windowed() * (aHigh - aLow); }
  static float KR_ParticleRandom_Step();
  static void RunBatch(void* someData);
  void PrepareSurface();
  void RenderChunked(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aVertexSize, int aTotal);

  friend struct KR_ParticleSimulation;
};
