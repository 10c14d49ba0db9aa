// The base of the particle emitters: the emitter is its own local matrix,
// lives in a process-wide list, and is made by Create from a definition of
// its kind (generic or compound). Beside it the shared particle vertex pool
// that every emitter's simulation fills in parallel each frame.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"

#include <atomic>
#include <cstdint>

class KR_SharedParticleData;
struct KR_TransparentEntry;
class KR_View;

class KR_ParticleEmittor : public KC_Matrix44
{
public:
  // Identity transforms; linked at the head of the emitter list.
  KR_ParticleEmittor();
  virtual ~KR_ParticleEmittor();

  KR_ParticleEmittor(const KR_ParticleEmittor&) = delete;
  KR_ParticleEmittor& operator=(const KR_ParticleEmittor&) = delete;

  virtual bool Init(KR_SharedParticleData* aData) = 0;
  virtual KR_SharedParticleData* GetData() = 0;
  // Once per frame from the owner's update (aSimulate false) and once more
  // from its render pass (aSimulate true); aParent is the owner's matrix.
  virtual void Update(const KC_Matrix44* aParent, bool aSimulate) = 0;
  // The drawing of the vertices (the particle renderer's part); the base
  // copies nothing.
  virtual bool CopyVertices(KR_TransparentEntry* anEntry, uint8_t* someVertices, uint16_t* someIndices,
                            int* aByteOffset, int* anIndexCount);
  virtual void Render(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aFirstVertex, int aFirstIndex);
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() = 0;
  virtual void StopSpawning() = 0;
  // Starts as if aTime seconds of the effect had passed; false when nothing
  // would be emitted any more.
  virtual bool StartAt(float aTime) = 0;
  virtual void SetOwner(void* anObject, int aBone);
  virtual bool IsNormalMapped();
  virtual bool IsSixPointLight();
  virtual bool IsClusterLit();
  virtual bool UsesFog();
  // Gives sub-emitters their sort offsets (compound emitters).
  virtual void BeginScene();
  virtual float GetRadius() = 0;
  virtual int GetPostEffect() = 0;
  // The distance the 3D layer scales into the emitter's LOD distance: a
  // generic emitter's remove distance as its file gives it (1 without a
  // definition), a compound emitter's largest of its children (at least
  // 0.1). SetLodDistance makes d the remove distance (d <= 0: no limit);
  // only a generic emitter has one.
  virtual float GetLodBaseDistance() { return 1.0f; }
  virtual void SetLodDistance(float aDistance) {}
  // What the emitter has going, for statistics: its systems that are alive
  // (the base: itself while it runs) and its live particles (the base has
  // none). A compound emitter answers through its children.
  virtual int GetNumActiveSystems();
  virtual int GetNumActiveParticles();
  virtual int GetNumChildren() { return 0; }
  virtual KR_ParticleEmittor* GetChild(int anIndex) { return nullptr; }

  // Null for a null definition, a kind without an emitter, or when Init fails.
  static KR_ParticleEmittor* Create(KR_SharedParticleData* aData);
  // Detaches every top-level emitter from its definition, reads all
  // definitions again and attaches each emitter to its definition anew.
  static void ReloadAll();

  // ---- The shared vertex pool ------------------------------------------------------------
  // A 64-byte-aligned block of at least aBytes; the caller writes at
  // GetVertexData(offset) and then calls UnlockVertexData.
  static int AllocVertexData(int aBytes);
  static void UnlockVertexData();
  static uint8_t* GetVertexData(int anOffset);
  // Once per frame (no block may be locked); returns the bytes used.
  static int ResetVertexData();
  static void NewFrame() { ResetVertexData(); }
  static int GetVertexDataCapacity();
  static void FreeVertexData();

  void* GetOwner() const { return myOwner; }
  KR_ParticleEmittor* GetNext() const { return myNext; }
  static KR_ParticleEmittor* GetFirst();

  int myUpdateSlot;
  KR_ParticleEmittor* myParentEmittor;
  KC_Matrix44 myWorldMatrix;
  float myAlpha;
  float mySortOffset;
  int myDrawCount;
  bool myIsCameraEffect;
  int myClusterBone;

protected:
  void* myOwner;

private:
  KR_ParticleEmittor* myNext;
  KR_ParticleEmittor* myPrev;
};
