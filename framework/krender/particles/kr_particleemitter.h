// The base of the particle emitters: a transform (the emitter is a 4 x 4
// matrix), a process-wide list, the factory that makes the emitter of a
// particle definition's kind, the reload of all definitions, and the vertex
// block that all emitters fill in parallel each frame.
#pragma once

#include "kc_matrix44.h"

#include <atomic>
#include <cstdint>

class KR_SharedParticleData;
class KR_View;

class KR_ParticleEmittor : public KC_Matrix44
{
public:
  // Makes the emitter of a definition kind (0 generic, 1 compound).
  typedef KR_ParticleEmittor* (*CreateFunction)();

  // Identity transforms; linked at the head of the emitter list.
  KR_ParticleEmittor();
  virtual ~KR_ParticleEmittor();

  KR_ParticleEmittor(const KR_ParticleEmittor&) = delete;
  KR_ParticleEmittor& operator=(const KR_ParticleEmittor&) = delete;

  virtual bool Init(KR_SharedParticleData* aData) = 0;
  virtual KR_SharedParticleData* GetSharedData() = 0;
  virtual void Update() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Restart() = 0;
  virtual void SetEmitRateScale(float aScale) = 0;
  virtual void SetVelocity(const KC_Vector3f& aVelocity) = 0;
  virtual int GetNumParticles() = 0;
  virtual void AddToView(KR_View& aView) = 0;
  virtual void SetOwner(void* anOwner);
  virtual bool IsLooping();
  virtual bool IsFinished();
  virtual bool IsPaused();
  virtual bool IsVisible();
  virtual void OnMoved();
  virtual float GetBoundingRadius() = 0;
  virtual int GetLodLevel();

  // Null for a kind without an emitter, or when Init fails.
  static KR_ParticleEmittor* CreateEmitter(KR_SharedParticleData* aData);
  // The particle code registers the generic (0) and compound (1) emitters.
  static bool SetCreateFunction(int aKind, CreateFunction aFunction);
  // Empties every enabled emitter, reloads all definitions and gives each
  // emitter the new definition of its old name.
  static void ReloadAll();

  // ---- The shared vertex block ----------------------------------------------------------
  // A 64-byte-aligned slice of at least aBytes; the caller writes at
  // GetVertexData(offset) and then calls UnlockVertexData.
  static int AllocVertexData(int aBytes);
  static void UnlockVertexData();
  static uint8_t* GetVertexData(int anOffset);
  // Once per frame after the transparent pass; returns the bytes used.
  static int ResetVertexData();
  static int GetVertexDataCapacity();
  // Frees the block (at shut-down).
  static void FreeVertexData();

  bool IsDisabled() const { return myDisabledFlag; }
  void SetDisabled(bool anOnFlag) { myDisabledFlag = anOnFlag; }
  void* GetOwner() const { return myOwner; }
  KR_ParticleEmittor* GetNext() const { return myNext; }
  static KR_ParticleEmittor* GetFirst();

  int myValue0;
  bool myDisabledFlag;
  KC_Matrix44 mySecondMatrix;
  float myScale;
  int myValue1;
  int myValue2;
  int myValue3;
  int myValue4;

private:
  KR_ParticleEmittor* myNext;
  KR_ParticleEmittor* myPrev;
  void* myOwner;
};
