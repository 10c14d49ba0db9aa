// The particle renderer the renderer owns: what every particle emitter shares
// on the graphics card (one vertex buffer the frame's emitters are copied
// into, the quad and ribbon index buffers, the lit particle programs), the
// per-frame emission budget and detail animation, and the drawing of the
// runs of particle records of a view's transparent list, merging emitters of
// one definition into one draw.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class KR_Bitmap;
class KR_Console;
class KR_CustomShader;
class KR_GenericParticleEmittor;
class KR_IndexBuffer;
class KR_ParticleEmittor;
class KR_Render;
class KR_SurfaceInstance;
class KR_Texture;
class KR_VertexBuffer;
class KR_View;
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
  // What a lit emitter gives those programs, both in aView's camera space:
  // its position (its owner's cluster-lighting bone when it has an owner and
  // the bone is the owner's) and the negated light direction.
  static void GetLitInputs(const KR_GenericParticleEmittor& anEmitter, const KR_View* aView, float aPositionOut[3],
                           float aSunOut[3]);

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
  // The detail texture is then redrawn from the four noise layers; its
  // resources are made the first time (a missing surface or noise texture
  // leaves particles without detail for good).
  void UpdateFrame(float anElapsedTime);
  // Shows the detail texture at the top left, 512 x 512, while
  // myDetailDebug is set.
  void DrawDetailDebug();
  float GetEmitRate() const { return myEmitRate; }
  float GetTargetCount() const { return myTargetCount; }
  void SetTargetCount(float aCount) { myTargetCount = aCount; }
  bool IsDetailDisabled() const { return myDetailDisabled; }
  const float* GetDetailBlends() const { return myDetailBlend; }
  const bool* GetDetailDirections() const { return myDetailDirection; }
  // Layer i's offsets A (x, y) and B (x, y).
  const float* GetDetailOffsets(int aLayer) const { return myDetailOffsets[aLayer]; }
  KR_Texture* GetDetailTexture() const { return myDetailTexture; }
  KR_Texture* GetNoiseTexture(int anIndex) const { return myNoiseTextures[anIndex]; }
  KR_SurfaceInstance* GetDetailSurface() const { return myDetailSurface; }
  // Each value is ((rand() >> 7) AND 255) / 256.
  static float RandomOffset();

  // Direct3D 10 only: the shadow casters simulated for a view along the
  // light (3000 units back from aCentre) and drawn into aTarget with the
  // shadow programs; false when the target, the programs or
  // "surfaces/game/particle_shadows.sur" are missing (nothing is drawn).
  bool RenderShadowCasters(KR_Texture* aTarget, const float aLightDirection[3], const float aCentre[3]);
  // Emitters whose definition casts shadows add themselves when they are
  // initialised and remove themselves when they go.
  void AddShadowCaster(KR_GenericParticleEmittor* anEmitter);
  void RemoveShadowCaster(KR_GenericParticleEmittor* anEmitter);
  const KC_GrowingArray<KR_GenericParticleEmittor*>& GetShadowCasters() const { return myShadowCasters; }
  // The shadow program bound last in the shadow pass (null before it).
  KR_CustomShader* GetActiveShadowShader() const { return myActiveShadowShader; }
  KR_CustomShader* GetShadowShader(bool aTwoUVFlag) const
  {
    return aTwoUVFlag ? myShadow2UVParticleVertexShader : myShadow1UVParticleVertexShader;
  }
  KR_SurfaceInstance* GetShadowSurface() const { return myShadowSurface; }

  // The console the particle variables ("ParticleEmitRate" ... 
  // "ZFeather.AdditiveFadeScale") live in: they are bound to the particle
  // half of the renderer there is now, to each new one when it is made, and
  // removed when it goes. Null unbinds; a console that goes calls
  // ForgetConsole.
  static void BindConsoleVariables(KR_Console* aConsole);
  static void ForgetConsole(KR_Console* aConsole);
  // The particles the last frame built (what UpdateFrame read).
  int GetParticlesActive() const { return myParticlesActive; }

  // Runs and records drawn since the last UpdateFrame.
  int GetDrawnRunCount() const { return myDrawnRunCount; }
  int GetDrawnEntryCount() const { return myNumPEs; }

  KR_VertexBuffer* GetVertexBuffer() const { return myVertexBuffer; }
  KR_IndexBuffer* GetCamFacingIndexBuffer() const { return myCamFacingIndexBuffer; }
  KR_IndexBuffer* GetStretchStreakIndexBuffer() const { return myStretchStreakIndexBuffer; }
  KR_IndexBuffer* GetStreakIndexBuffer() const { return myStreakIndexBuffer; }
  KR_Render& GetRender() const { return myRender; }

  // ---- Settings and counters (console variables of the 3D layer) -----------------------
  float myDetailAnimSpeed;
  bool myDetailDebug;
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
  bool CreateDetailResources();
  void ReleaseDetailResources();
  void CreateNoiseLayer(KR_Texture* aTexture, int aSize);
  void AnimateDetail(float anElapsedTime);
  void DrawDetailTexture();
  void DrawDetailQuad();
  void AddConsoleVariables(KR_Console& aConsole);
  static void RemoveConsoleVariables(KR_Console& aConsole);
  bool CreateShadowResources();
  void ReleaseShadowResources();
  void DrawShadowCasters();

  KR_Render& myRender;
  KR_VertexShaderVariant* myVariant;
  bool myZFeatherPassFlag;
  float myZFeatherFactor;
  int myDrawnRunCount;
  float myEmitRate;
  float myTargetCount;
  bool myDetailDisabled;
  float myDetailBlend[4];
  bool myDetailDirection[4];
  float myDetailOffsets[4][4];
  bool myDetailMade;
  KR_Texture* myNoiseTextures[4];
  KR_Texture* myDetailTexture;
  KR_VertexShaderVariant* myDetailVertexShader;
  KR_SurfaceInstance* myDetailSurface;
  KR_View* myDetailView;
  KR_Bitmap* myDetailDebugBitmap;
  KR_SurfaceInstance* myDetailDebugInstance;

  KR_VertexBuffer* myVertexBuffer;
  KR_IndexBuffer* myCamFacingIndexBuffer;
  KR_IndexBuffer* myStretchStreakIndexBuffer;
  KR_IndexBuffer* myStreakIndexBuffer;
  bool myBufferFailureLogged;
  KR_CustomShader* myNormalMappedParticleVertexShader;
  KR_CustomShader* mySixPointLightParticleVertexShader;
  bool myLitShaderFailed[2];
  KC_GrowingArray<KR_GenericParticleEmittor*> myShadowCasters;
  KR_CustomShader* myShadow1UVParticleVertexShader;
  KR_CustomShader* myShadow2UVParticleVertexShader;
  KR_SurfaceInstance* myShadowSurface;
  KR_CustomShader* myActiveShadowShader;
  bool myShadowFailed;
  int myParticlesActive;
  static KR_Console* ourConsole;
  KC_GrowingArray<KR_ParticleEmittor*> myMergeList;
};
