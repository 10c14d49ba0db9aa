// The particle renderer the renderer owns: what every particle emitter shares
// on the graphics card (one vertex buffer the frame's emitters are copied
// into, the quad and ribbon index buffers, the lit particle programs), the
// per-frame emission budget and detail animation, and the drawing of the
// runs of particle records of a view's transparent list, merging emitters of
// one definition into one draw.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class KR_CustomShader;
class KR_GenericParticleEmittor;
class KR_IndexBuffer;
class KR_ParticleEmittor;
class KR_Render;
class KR_VertexBuffer;
struct KR_TransparentEntry;
struct KR_VertexShaderVariant;

class KR_ParticleRender
{
public:
  explicit KR_ParticleRender(KR_Render& aRender);
  ~KR_ParticleRender();

  KR_ParticleRender(const KR_ParticleRender&) = delete;
  KR_ParticleRender& operator=(const KR_ParticleRender&) = delete;

  // Creates the default particle program's variant on the default vertex
  // shader and takes the budget and fade scales for the renderer; false when
  // there is no default shader or the variant cannot be made. The buffers
  // and the lit programs are made at the first draw that needs them, so a
  // renderer that never draws particles makes none.
  bool Setup();
  void ReleaseResources();
  // Requires the render lock: the variant on the default shader, default
  // states with cull mode 0, depth write off and filter method 3.
  void BeginScreenDraw();
  void ActivateParticleShader() { BeginScreenDraw(); }
  // The lit programs with their 14 registers (projection, fog, the sun
  // vector and emitter position in camera space, cluster switch, world to
  // camera, inverse map size); false when the program cannot be made.
  bool ActivateNormalMappedShader(const float aPosition[3], const float aSunVector[3], bool aClusterLitFlag);
  bool ActivateSixPointLightShader(const float aPosition[3], const float aSunVector[3], bool aClusterLitFlag);

  // Draws someEntries[aFirst] to someEntries[aFirst + aCount - 1], all of
  // them particle records; aListCount is the length of the whole sorted list,
  // whose later records are copied into the shared buffer as far as they fit.
  bool DrawEmittorRun(KR_TransparentEntry* const* someEntries, int aListCount, int aFirst, int aCount);
  // Copies the emitters of the records from aFrom on into the shared vertex
  // buffer until one does not fit; false when a buffer cannot be locked (the
  // records then keep first vertex -1 and draw through the chunked path).
  bool FillVertexBuffer(KR_TransparentEntry* const* someEntries, int aListCount, int aFrom);

  // The halos use their "ZFeatherPass" when asked for it.
  bool WantsZFeatherPass() const { return myZFeatherPassFlag || myZFeatherForceOn; }
  void SetWantsZFeatherPass(bool anOnFlag) { myZFeatherPassFlag = anOnFlag; }
  float GetZFeatherFactor() const { return myZFeatherFactor; }
  void SetZFeatherFactor(float aFactor) { myZFeatherFactor = aFactor; }

  // Once per frame before the world is drawn: the emission rate of this
  // frame from the particles the last one built (against the budget of the
  // particle setting), the frame counters cleared, the detail layers moved
  // on by the game frame time.
  void UpdateFrame(float anElapsedTime);
  float GetEmitRate() const { return myEmitRate; }
  float GetTargetCount() const { return myTargetCount; }
  void SetTargetCount(float aCount) { myTargetCount = aCount; }
  bool IsDetailDisabled() const { return myDetailDisabled; }
  const float* GetDetailBlends() const { return myDetailBlend; }

  // Runs and records drawn since the last UpdateFrame.
  int GetDrawnRunCount() const { return myDrawnRunCount; }
  int GetDrawnEntryCount() const { return myNumPEs; }

  KR_VertexBuffer* GetVertexBuffer() const { return myVertexBuffer; }
  KR_IndexBuffer* GetCamFacingIndexBuffer() const { return myCamFacingIndexBuffer; }
  KR_IndexBuffer* GetStretchStreakIndexBuffer() const { return myStretchStreakIndexBuffer; }
  KR_IndexBuffer* GetStreakIndexBuffer() const { return myStreakIndexBuffer; }
  KR_Render& GetRender() const { return myRender; }

  // ---- Settings and counters (console variables of the 3D layer) -----------------------
  float myDetailRepeatCount;
  float myDetailStrength;
  bool myEnableMerging;
  int myNumMergedPEs;
  int myNumPEs;
  float myRelSun[3];
  float myRelAmb[3];
  bool myZFeatherForceOn;
  float myZFeatherFadeScale;
  float myZFeatherHaloFadeScale;
  float myZFeatherAdditiveFadeScale;

private:
  bool CreateBuffers();
  void DestroyBuffers();
  static bool FillCamFacingIndexBuffer(KR_IndexBuffer* aBuffer, void* aUserData);
  static bool FillStretchStreakIndexBuffer(KR_IndexBuffer* aBuffer, void* aUserData);
  bool FillQuadIndexBuffer(KR_IndexBuffer* aBuffer, bool aStretchFlag);
  KR_CustomShader* GetLitShader(bool aSixPointFlag);
  bool ActivateLitShader(KR_CustomShader* aShader, const float aPosition[3], const float aSunVector[3],
                         bool aClusterLitFlag);
  void ActivateDefaultForRun();

  KR_Render& myRender;
  KR_VertexShaderVariant* myVariant;
  bool myZFeatherPassFlag;
  float myZFeatherFactor;
  int myDrawnRunCount;
  float myEmitRate;
  float myTargetCount;
  float myDetailAnimSpeed;
  bool myDetailDisabled;
  float myDetailBlend[4];
  bool myDetailDirection[4];
  float myDetailOffsets[4][4];

  KR_VertexBuffer* myVertexBuffer;
  KR_IndexBuffer* myCamFacingIndexBuffer;
  KR_IndexBuffer* myStretchStreakIndexBuffer;
  KR_IndexBuffer* myStreakIndexBuffer;
  bool myBufferFailureLogged;
  KR_CustomShader* myNormalMappedParticleVertexShader;
  KR_CustomShader* mySixPointLightParticleVertexShader;
  bool myLitShaderFailed[2];
  KC_GrowingArray<KR_ParticleEmittor*> myMergeList;
};
