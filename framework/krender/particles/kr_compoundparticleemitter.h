// The emitter of a compound definition: one sub-emitter per sub-effect name,
// every operation forwarded to them, so that an effect made of several
// generic definitions behaves like one emitter for its owner. The compound
// builds no vertices of its own.
#pragma once

#include "kr_particleemitter.h"

class KR_SharedCompoundParticleData;

class KR_CompoundParticleEmittor : public KR_ParticleEmittor
{
public:
  KR_CompoundParticleEmittor();
  ~KR_CompoundParticleEmittor() override;

  bool Init(KR_SharedParticleData* aData) override;
  KR_SharedParticleData* GetData() override;
  void Update(const KC_Matrix44* aParent, bool aSimulate) override;
  bool CopyVertices(KR_TransparentEntry* anEntry, uint8_t* someVertices, uint16_t* someIndices, int* aByteOffset,
                    int* anIndexCount) override;
  void Render(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aFirstVertex, int aFirstIndex) override;
  void Start() override;
  void Stop() override;
  bool IsRunning() override;
  void StopSpawning() override;
  bool StartAt(float aTime) override;
  void SetOwner(void* anObject, int aBone) override;
  // Sub-emitter i sorts at this emitter's offset + 0.01 i.
  void BeginScene() override;
  float GetRadius() override;
  float GetLodBaseDistance() override;
  int GetPostEffect() override;
  // The sums over the sub-emitters.
  int GetNumActiveSystems() override;
  int GetNumActiveParticles() override;
  int GetNumChildren() override { return mySubEmittors.Count(); }
  KR_ParticleEmittor* GetChild(int anIndex) override
  {
    return anIndex >= 0 && anIndex < mySubEmittors.Count() ? mySubEmittors[anIndex] : nullptr;
  }

  KR_SharedCompoundParticleData* myData;
  bool myIsRunning;
  KC_GrowingArray<KR_ParticleEmittor*> mySubEmittors;

private:
  void DeleteSubEmittors();
};
