/*
 * Gives the settings and capability records defined starting values, so that a field nobody fills
 * in still reads predictably.
 */
#include "kr_rendersettings.h"

// Starts as 640 by 480 at 16-bit colour, full screen with vsync. The filter method 5 lies within
// its range of 0 to 6.
KR_RenderSettings::KR_RenderSettings()
  : myFirstField(-1),
    myWindowHandle(nullptr),
    myWindowX(0),
    myWindowY(0),
    myWidth(640),
    myHeight(480),
    myColorDepth(16),
    myFullscreen(true),
    myReserved(0),
    myVertexShaderVersionCap(0xffff),
    myPixelShaderVersionCap(0xffff),
    myVSync(true),
    myForceSyncFrame(1),
    myRefreshRate(0),
    myDisplayAdjustments{0.0f, 0.0f, 0.0f},
    myStencilBuffer(false),
    myAlphaBuffer(false),
    myZFeather(false),
    myFSAA(0),
    myCSAALevel(0),
    myAnisoFilteringValue(0),
    myTextureQuality(0),
    myMipBias(0.0f),
    myTextureFilterMethod(5),
    myMeshPerfSetting(3),
    mySurfacePerfSetting(3),
    myRenderWindows(true),
    myRenderDetails(true),
    myGlobalLodFudgeValue(1.0f),
    myGlobalParticleEmitRate(1.0f),
    myParticlesPerfSetting(3)
{
}

// Until a back end reports more, textures are limited to 256. The empty braces clear all 18
// feature flags; only myFinalFlag starts true.
KR_RenderCaps::KR_RenderCaps()
  : myMinTextureSize(1),
    myMaxTextureSize(256),
    myMaxTextureAspectRatio(8),
    myCapsValues{16, 4, 1},
    myCapsValues2{1, 0},
    myCapsValue3(0),
    mySupportDDSFlag(false),
    mySupportTwoSidedStencilFlag(false),
    myFeatureFlags{},
    myFinalFlag(true)
{
}
