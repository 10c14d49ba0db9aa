// The plain records the renderer is configured with: the settings the 3D layer
// fills before Init, the device capability record the back end fills when it
// sets the device up, and the creation options handed to the factory.
#pragma once

class KR_RenderSettings
{
public:
  KR_RenderSettings();

  int myFirstField;                 // filled by the 3D layer, consumed by the back end
  void* myWindowHandle;             // null: the back end takes the focus window
  int myWindowX;
  int myWindowY;
  int myWidth;
  int myHeight;
  int myColorDepth;
  bool myFullscreen;
  int myReserved;
  int myVertexShaderVersionCap;
  int myPixelShaderVersionCap;
  bool myVSync;
  int myForceSyncFrame;
  int myRefreshRate;                // 0: the default rate
  float myDisplayAdjustments[3];
  bool myStencilBuffer;
  bool myAlphaBuffer;
  bool myZFeather;
  int myFSAA;
  int myCSAALevel;
  int myAnisoFilteringValue;
  int myTextureQuality;             // how often every quality-reduced texture is halved
  float myMipBias;
  int myTextureFilterMethod;        // 0 to 6, see KR_RenderStates
  int myMeshPerfSetting;
  int mySurfacePerfSetting;         // selects the PERF_* surface defines
  bool myRenderWindows;
  bool myRenderDetails;
  float myGlobalLodFudgeValue;
  float myGlobalParticleEmitRate;
  int myParticlesPerfSetting;
};

class KR_RenderCaps
{
public:
  KR_RenderCaps();

  int myMinTextureSize;
  int myMaxTextureSize;
  int myMaxTextureAspectRatio;
  int myCapsValues[3];
  int myCapsValues2[2];
  int myCapsValue3;
  // DDS files may be handed to LoadSpecialTexture whole.
  bool mySupportDDSFlag;
  bool mySupportTwoSidedStencilFlag;
  bool myFeatureFlags[18];
  bool myFinalFlag;
};

struct KR_RenderCreateOptions
{
  KR_RenderCreateOptions() : myOptions{false, false, false} {}
  bool myOptions[3];
};
