// The full-screen passes the world runs after its scene: the screen-space
// soft shadows (the shadow term downsampled into two small textures, blurred
// and laid back over the view, with the cloud shadows when there are any),
// their two debug views, the alpha rectangle, and the light shafts. All
// passes are in "surfaces/game/postfx_softshadows.sur".
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_SurfaceInstance;
class KR_Texture;
class KR_View;
struct KR_VertexShaderVariant;

// What the passes take from the world's frame besides the textures: the
// main view (camera, viewport, fade) and what the environment and the sun
// give it. The world fills it every frame (SY3D_World::SetPostFXScene); the
// sun's direction comes from the world's sun light.
struct ZA3D_PostFXScene
{
  const KR_View* myMainView = nullptr;
  // The direction the sunlight travels (towards the ground), unit length.
  KC_Vector3f myLightDirection = KC_Vector3f(0.0f, -1.0f, 0.0f);
  float myFogStart = 0.0f;
  float myFogEnd = 1.0f;
  uint32_t myFogColor = 0;  // 0xAARRGGBB
};

class ZA3D_PostFX
{
public:
  enum { BLUR_WIDTH = 464 };
  enum { KERNEL_3X3 = 0, KERNEL_HORIZONTAL = 1, KERNEL_VERTICAL = 2 };
  enum { VIEW_SHADOWS = 0, VIEW_BLURRED = 1, VIEW_PENUMBRA = 2 };

  // The 100-byte vertex of the passes: position in pixels, colour, five
  // four-float coordinate sets.
  struct Vertex
  {
    float myPosition[4];
    uint32_t myColor;
    float mySets[5][4];
  };

  ZA3D_PostFX();
  ~ZA3D_PostFX();
  ZA3D_PostFX(const ZA3D_PostFX&) = delete;
  ZA3D_PostFX& operator=(const ZA3D_PostFX&) = delete;

  // The blur textures, the surface, its passes and the shader; true also
  // when weak hardware skips everything. The 3D view texture is found by
  // name by the surface.
  bool Init(KR_Texture* a3DViewTexture = nullptr);
  void Release();
  bool IsInitialised() const { return myInitialisedFlag; }

  void SetScreenTarget(KR_Texture* aTarget) { myScreenTarget = aTarget; }
  KR_Texture* GetScreenTarget() const { return myScreenTarget; }
  void SetViewMode(int aMode);
  int GetActiveScreenPass() const { return myShadowActiveScreenPassIndex; }
  int GetPassIndex(const char* aName) const;
  void SetTarget(KR_Texture* aTexture, int aFlag);

  void ClearBlurTexture(int anIndex, bool aRestoreFlag);
  void ClearFirstBlurTexture() { ClearBlurTexture(0, true); }
  KR_Texture* GetBlurTexture(int anIndex) const { return myBlurTextures[anIndex]; }

  // The world's per-frame hand-over; Clear forgets the two textures.
  void SetScene(const ZA3D_PostFXScene& aScene) { myScene = aScene; }
  void SetCloudShadows(KR_Texture* aTexture, float aStrength, const KC_Vector3f& aCentre, const KC_Vector3f& anAxis1,
                       const KC_Vector3f& anAxis2);
  void SetShadowResolveTexture(KR_Texture* aTexture) { myShadowResolveTexture = aTexture; }
  void ClearFrameTextures();

  void BlurSoftShadows(float r, float g, float b, float a, bool aBlurOnlyFlag);
  void FillAlphaRect(float anX, float aY, float aWidth, float aHeight);
  void RenderLightShafts(KR_Texture* aTexture, float aStrength, float aHeight, float anExponent, float aValue);

  // Not normalised: R2 + R0 2 tan(fov/2) (sx - 0.5) + R1 2 tan(fov h / 2w) (sy - 0.5).
  static KC_Vector3f GetScreenRay(const KR_View& aView, float anSX, float anSY);
  // Normalises the ray it is given.
  static float GetLightShaftIntensity(const KC_Vector3f& aRay, const KC_Vector3f& aLightDirection, float anExponent);
  // The blur textures' size for a back buffer (464 wide, the screen's aspect).
  static void ComputeBlurSize(int aBackWidth, int aBackHeight, int& aWidthOut, int& aHeightOut);
  // Eight vertices and eighteen indices in three bands: rows 0, fade start,
  // fade end and 1 from the top.
  static void BuildShadowQuad(float aLeft, float aTop, float aRight, float aBottom, float aULeft, float aVTop,
                              float aURight, float aVBottom, float aFadeEnd, float aFadeStart, Vertex* someVertices,
                              uint16_t* someIndices, int aBase, const KR_View& aView, bool aFullFlag);
  // Nine taps of the kernel (0: 3 x 3 at the blur pixel offset; 1, 2: along one axis).
  static void ComputeKernelTaps(int aKernel, float du, float dv, float someTaps[9][2]);
  void DrawShadowKernel(KR_Texture* aTarget, float du, float dv, int aKernel, float aStartRow);

  int GetSoftShadowBytes() const { return int(myMemory); }
  // The blur pass sequence of the last BlurSoftShadows: the texture the
  // result lies in (0 or 1).
  int GetLastResultTexture() const { return myLastResult; }
  // The source stage the last pass read (1: blur texture 0, 2: blur texture 1).
  int GetSourceStage() const { return mySourceStage; }

private:
  void ApplyPass(int aPassIndex);
  void DrawQuad(const Vertex* someVertices, int aCount, const uint16_t* someIndices, int anIndexCount);
  void SetConstant(int anIndex, float x, float y, float z, float w);
  void SelectShader();
  void MainViewRect(float someFractions[4], float somePixels[4]) const;
  void SetSourceStage(int aBlurTexture);

  bool myInitialisedFlag;
  KR_View* myView;
  KR_Texture* myBlurTextures[2];
  KR_SurfaceInstance* myShadowBlurSurface;
  KR_VertexShaderVariant* myBlurShader;
  KR_Texture* myScreenTarget;
  int myShadowDownsamplePassIndex;
  int myCloudToBlurPassIndex;
  int myShadowBlurPassIndex;
  int myShadowShadowToScreenPassIndex;
  int myCloudToScreenPassIndex;
  int myLightShaftPassIndex;
  int myShadowViewPenumbraPassIndex;
  int myShadowViewBlurShadowPassIndex;
  int myShadowActiveScreenPassIndex;
  float myPixelOffset;
  int64_t myMemory;
  KR_Texture* myShadowResolveTexture;
  KR_Texture* myCloudShadowTexture;
  float myCloudShadowStrength;
  KC_Vector3f myCloudShadowCentre;
  KC_Vector3f myCloudShadowAxis1;
  KC_Vector3f myCloudShadowAxis2;
  ZA3D_PostFXScene myScene;
  int myLastResult;
  int mySourceStage;
};
