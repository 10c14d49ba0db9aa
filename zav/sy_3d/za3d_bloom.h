// The bloom post effect of the 3D view: the active bloom setups with their
// fades, the demo and test modes, saving the setups, and the drawing side
// (render targets, the pass surfaces of "surfaces/game/bloom.sur" and the
// colour-ramp textures). Setups and their files live in za3d_bloomsetup.h;
// the passes are in za3d_bloom_passes.cpp.
#pragma once

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kr_renderstates.h"
#include "za3d_bloomsetup.h"

#include <cstdint>

class KR_Console;
class KR_SurfaceInstance;
class KR_Texture;
class KR_View;
struct KR_VertexShaderVariant;

// The lookup key of a pass surface; the target is kept but never compared.
struct ZA3D_BloomPassKey
{
  int myPassType;
  int mySource;
  KR_Texture* myTarget;
  bool myRampFlag;
  ZA3D_BloomColorRamp myRamp;
};

class ZA3D_BloomManager
{
public:
  enum
  {
    SOURCE_3DVIEW = 0,
    SOURCE_BLOOM0 = 1,
    SOURCE_BLOOM1 = 2,
    SOURCE_MEDRES = 3,
  };
  enum
  {
    PASS_COLOR = 0,         // +1 desaturated, +2 ramped
    PASS_BLUR = 4,          // +1 bleed light, +2 bleed dark
    PASS_SIMPLECOPY = 7,
    PASS_MASKEDCOPY = 8,
    PASS_COUNT = 9,
  };
  enum { KERNEL_3X3 = 0, KERNEL_HORIZONTAL = 1, KERNEL_VERTICAL = 2 };
  enum { BLUR_WIDTH = 400, BLUR_HEIGHT = 300, RAMP_WIDTH = 256, RAMP_HEIGHT = 4 };

  struct PassSurface
  {
    ZA3D_BloomPassKey myKey;
    KR_SurfaceInstance* mySurface;
    int myPassIndex;
  };
  struct RampEntry
  {
    ZA3D_BloomColorRamp myRamp;
    KR_Texture* myTexture;
  };

  explicit ZA3D_BloomManager(KR_Console* aConsole);
  ~ZA3D_BloomManager();
  ZA3D_BloomManager(const ZA3D_BloomManager&) = delete;
  ZA3D_BloomManager& operator=(const ZA3D_BloomManager&) = delete;

  bool Init();
  void Release();
  bool IsEnabled() const { return myEnabledFlag; }
  void SetEnabled(bool anOnFlag) { myEnabledFlag = anOnFlag; }
  void SetDefaultFile(const char* aFileName);
  const char* GetDefaultFile() const { return myDefaultFile.GetString(); }

  // ---- Setups ----------------------------------------------------------------------------
  bool FadeTo(const char* aFileName, const char* aSetupName, float aTime);
  void SwitchTo(const char* aFileName, const char* aSetupName, float aFadeOutTime, float anExtraDelay,
                float aFadeInTime);
  bool AddTimedSetup(const char* aFileName, const char* aSetupName, float aDelay, float aFadeIn, float aHold,
                     float aFadeOut);
  ZA3D_BloomSetup* SetSetup(const char* aFileName, const char* aSetupName);
  void RemoveSetup(const char* aSetupName);
  int GetNumSetups() const { return mySetups.Count(); }
  ZA3D_BloomSetup* GetSetup(int anIndex) const { return mySetups[anIndex]; }

  void EnableDemo(const char* aFileName);
  void DisableDemo();
  bool IsDemoMode() const { return myDemoFlag; }
  int GetNumDemoSetups() const { return ourDemoList.Count(); }
  void EnableTest(const char* aFileName, const char* aSetupName);
  void DisableTest() { myTestFlag = false; }
  void ReloadTest(bool aNowFlag);
  bool IsTestMode() const { return myTestFlag; }
  const char* GetTestFile() const { return ourTestFile; }
  const char* GetTestSetupName() const { return ourTestSetup; }

  // Writes every active setup; false (with an error) when a name cannot be
  // written as an attribute or the file cannot be written.
  bool Save(const char* aFileName) const;
  // The text Save writes, or false when a setup's name cannot be written.
  bool BuildSaveText(KC_String& anOut) const;

  // ---- Drawing ---------------------------------------------------------------------------
  void Render();
  void RenderPhase(const ZA3D_BloomPhase& aPhase, float aWeight);

  bool CreateBlurTargets();
  bool CreateMediumTarget();
  void ReleaseBlurTargets();
  void ClearTargets(bool aRestoreMainFlag);

  KR_SurfaceInstance* GetPassSurface(const ZA3D_BloomPassKey& aKey);
  RampEntry* GetRampTexture(const ZA3D_BloomColorRamp& aRamp);
  KR_Texture* CreateRampTexture(const ZA3D_BloomColorRamp& aRamp);
  // The 256 x 4 pixels of a ramp (0xAARRGGBB, alpha = position) and its
  // texture name "BloomRamp%08x%08x" (low, high half of its hash).
  static void ComputeRampPixels(const ZA3D_BloomColorRamp& aRamp, uint32_t* somePixels);
  static KC_String GetRampName(const ZA3D_BloomColorRamp& aRamp);
  static const char* GetSourceName(int aSource);
  static const char* GetPassName(int aPassType);

  void RenderColorPass(KR_Texture* aTarget, int aSource, const ZA3D_BloomPhase& aPhase, bool anIntermediateFlag,
                       float aWeight, bool aViewRectTarget, bool aViewRectSource);
  void RenderBlurPass(KR_Texture* aTarget, int aSource, int aDirection, float aPunch, int aBlurMode,
                      bool aViewRectTarget, bool aViewRectSource);
  void RenderMaskDownsample(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend, const float* aColor,
                            bool aViewRectTarget, bool aViewRectSource);
  void RenderSimpleCopy(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend, const float* aColor,
                        bool aViewRectTarget, bool aViewRectSource);
  void RenderMaskedCopy(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend, const float* aColor,
                        float aMaskFactor, bool aViewRectTarget, bool aViewRectSource);
  void DrawKernelQuad(KR_Texture* aTarget, KR_SurfaceInstance* aSurface, int aKernel, const float* aColor,
                      int aSourceBlend, int aDestBlend, bool aViewRectTarget, bool aViewRectSource);
  void DrawCopyQuad(KR_Texture* aTarget, KR_SurfaceInstance* aSurface, const float* aColor, int aSourceBlend,
                    int aDestBlend, bool aViewRectTarget, bool aViewRectSource);

  int GetMemoryBytes() const { return int(myMemory); }
  // The target a null target means (the world's scene target; null: the
  // renderer's main target).
  void SetMainTarget(KR_Texture* aTarget) { myMainTarget = aTarget; }
  KR_Texture* GetMainTarget() const { return myMainTarget; }
  KR_Texture* GetBlurTarget(int anIndex) const { return myBlurTargets[anIndex]; }
  KR_Texture* GetMediumTarget() const { return myMediumTarget; }
  int GetNumPassSurfaces() const { return myPassSurfaces.Count(); }
  int GetNumRamps() const { return myRamps.Count(); }
  const RampEntry& GetRamp(int anIndex) const { return *myRamps[anIndex]; }
  const float* GetViewRect() const { return myViewRect; }

private:
  void DeleteSetups();
  void UpdateDemo();
  // Requests a target; on failure once more at power-of-two sizes.
  KR_Texture* RequestTarget(const char* aName, int aWidth, int aHeight);
  // Sets the render target: a null target is the main target.
  void SetTarget(KR_Texture* aTarget);
  void TargetSize(KR_Texture* aTarget, int& aWidthOut, int& aHeightOut) const;
  void ApplyStates(int aSourceBlend, int aDestBlend);
  // The pass parameters (constant vectors 0 to 2) go to the device with the
  // pass selection.
  void SetConstant(int anIndex, float anX, float aY, float aZ, float aW);
  void SelectPass(KR_SurfaceInstance* aSurface);

  KC_StaticString<256> myDefaultFile;
  KC_GrowingArray<ZA3D_BloomSetup*> mySetups;
  KC_GrowingArray<RampEntry*> myRamps;
  KC_GrowingArray<PassSurface*> myPassSurfaces;
  KR_VertexShaderVariant* myBlurShader;
  KR_VertexShaderVariant* mySimpleShader;
  KR_View* myView;
  KR_Texture* myBlurTargets[2];
  KR_Texture* myMediumTarget;
  int myMediumWidth;
  int myMediumHeight;
  bool myEnabledFlag;
  bool myDemoFlag;
  bool myTestFlag;
  float myViewRect[4];
  KR_Texture* myMainTarget;
  int64_t myMemory;
  KR_RenderStates myStates;
  float myConstants[3][4];
  uint32_t myConstantMask;

  static KC_GrowingArray<KC_String> ourDemoList;
  static float ourDemoTimer;
  static int ourDemoIndex;
  static KC_String ourTestFile;
  static KC_String ourTestSetup;
  static int ourTestFrames;
};
