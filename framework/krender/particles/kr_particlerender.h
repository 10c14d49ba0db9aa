// The particle renderer the renderer owns: it draws runs of particle entries
// of a view's transparent list in one batch and sets the screen-drawing states
// of the halos. The particle code fills in the batching and the buffers; this
// class holds the parts the views and the renderer core call.
#pragma once

class KR_Render;
struct KR_TransparentEntry;
struct KR_VertexShaderVariant;

class KR_ParticleRender
{
public:
  explicit KR_ParticleRender(KR_Render& aRender);
  ~KR_ParticleRender();

  KR_ParticleRender(const KR_ParticleRender&) = delete;
  KR_ParticleRender& operator=(const KR_ParticleRender&) = delete;

  // Creates its shader variant on the default vertex shader; false when
  // there is no default shader or the variant cannot be made.
  bool Setup();
  void ReleaseResources();
  // Requires the render lock: the variant on the default shader, default
  // states with cull mode 0, depth write off and filter method 3.
  void BeginScreenDraw();
  // Draws someEntries[aFirst] to someEntries[aFirst + aCount - 1], all of
  // them particle entries.
  void DrawTransparentRun(KR_TransparentEntry* const* someEntries, int aFirst, int aCount);

  // The halos use their "ZFeatherPass" when asked for it.
  bool WantsZFeatherPass() const { return myZFeatherPassFlag; }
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

  // Runs and entries drawn so far.
  int GetDrawnRunCount() const { return myDrawnRunCount; }
  int GetDrawnEntryCount() const { return myDrawnEntryCount; }

private:
  KR_Render& myRender;
  KR_VertexShaderVariant* myVariant;
  bool myZFeatherPassFlag;
  float myZFeatherFactor;
  int myDrawnRunCount;
  int myDrawnEntryCount;
  float myEmitRate;
  float myTargetCount;
  float myDetailAnimSpeed;
  bool myDetailDisabled;
  float myDetailBlend[4];
  bool myDetailDirection[4];
  float myDetailOffsets[4][4];
};
