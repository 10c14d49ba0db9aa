/*
 * Creates the Direct3D 9 device and manages what depends on it: formats, capability figures, start
 * states, standard vertex shaders, default surfaces and the sync ring. Register offers the back
 * end to the factory and Create makes the single renderer. SetupDX then goes from capabilities to
 * formats, device, states, shaders and surfaces, and several failures after the device exists
 * unwind through Clean. Clean releases the dependants before the device and also serves Shutdown
 * and the destructor. The device, its formats and the texture pool are static, and a null device
 * means that none exists at the moment.
 */
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_mesh.h"
#include "kr_d3d9vs_normalmap.h"
#include "kr_d3d9vs_normalmesh.h"
#include "kr_d3dvs_extrashaders.h"
#include "kr_renderdummy.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstdio>
#include <cstring>
#include <utility>

Gpu9Device* KR_RenderD3D9::ourDevice = nullptr;
// Lives from the renderer's constructor to its destructor, so it outlasts each device; Clean
// empties it but keeps the object.
KR_TexturePool* KR_RenderD3D9::ourTexturePool = nullptr;
// Both formats are written only once a device has been created, and they keep their last values
// after Clean.
int KR_RenderD3D9::ourBackBufferFormat = 0;
int KR_RenderD3D9::ourDepthFormat = 0;
int64_t KR_RenderD3D9::ourIndexBufferBytes = 0;
int64_t KR_RenderD3D9::ourVertexBufferBytes = 0;
int64_t KR_RenderD3D9::ourTextureMemory = 0;

namespace
{
  KC_String locCapsFileName;

  // Stencil operations every kept adapter and a stencil buffer need: KEEP,
  // ZERO, REPLACE, INCRSAT, INVERT and DECR.
  const uint32_t locFullStencilCaps = 0xAF;

  // The factory's entry point: it turns the yes or no of Create into the instance pointer, null on
  // failure.
  KR_Render* locCreateD3D9(const KR_RenderCreateOptions& someOptions, void* aWindowHandle)
  {
    if (!KR_RenderD3D9::Create(&someOptions, aWindowHandle))
      return nullptr;
    return KR_Render::GetInstance();
  }

  // The pool's device calls.
  void* locPoolCreate(void* aContext, const KR_TexturePoolParams& someParams)
  {
    Gpu9Texture* locTexture = nullptr;
    Gpu9Device* locDevice = KR_RenderD3D9::Get() ? KR_RenderD3D9::Get()->GetDevice() : nullptr;
    // The six values go to the device in the order they are stored, so whoever fills
    // KR_TexturePoolParams must keep to the argument order of Gpu9_CreateTexture.
    const uint32_t* v = someParams.myValues;
    Gpu9Result locResult =
      Gpu9_CreateTexture(locDevice, int(v[0]), int(v[1]), int(v[2]), v[3], int(v[4]), int(v[5]), &locTexture);
    // Running out of video memory is tried once more with the same arguments; the second result
    // stands. Other errors are not retried.
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
      locResult = Gpu9_CreateTexture(locDevice, int(v[0]), int(v[1]), int(v[2]), v[3], int(v[4]), int(v[5]),
                                     &locTexture);
    if (locResult != GPU9_OK)
    {
      KC_ERROR("CreateTexture failed with error: %d", int(locResult));
      return nullptr;
    }
    return locTexture;
  }
  void locPoolRelease(void* aContext, void* aTexture)
  {
    Gpu9_ReleaseTexture(static_cast<Gpu9Texture*>(aTexture));
  }
  bool locPoolHasDevice(void* aContext)
  {
    // Both tests matter: Get gives null for another render type, and the renderer outlives its
    // device between a Clean and the next set-up.
    return KR_RenderD3D9::Get() && KR_RenderD3D9::Get()->GetDevice();
  }

  // Returns false in every case, so a failing step can record its error code, log the text and
  // leave in one statement.
  bool locFail(int aCode, const char* aText)
  {
    KR_Error::SetKRenderError2(aCode, "kr_renderd3d9", __LINE__);
    KC_ERROR("TECHTEAM: %s", aText);
    return false;
  }
}

// ---- Creation ------------------------------------------------------------------------------------

void KR_RenderD3D9::Register()
{
  KR_RenderFactory::RegisterBackEnd(RENDERTYPE_D3D9, &locCreateD3D9);
}

void KR_RenderD3D9::SetCapsFileName(const char* aFileName)
{
  // A null name is stored as empty, which SetupDX passes on as no file. The name is read during
  // SetupDX, so it has to be set before that.
  locCapsFileName = aFileName ? aFileName : "";
}

bool KR_RenderD3D9::Create(const KR_RenderCreateOptions* someOptions, void* aWindow)
{
  // Held across both the check and the creation, so that two threads cannot each find themselves
  // to be the first renderer.
  KR_RenderLock locLock;
  if (!IsFirstRenderer("Direct3D 9"))
    return false;
  return (new KR_RenderD3D9())->BecomeInstance(someOptions, aWindow);
}

KR_RenderD3D9* KR_RenderD3D9::Get()
{
  // The type test is what makes the downcast valid. The result can still be null after the test
  // passes, since the constructor sets the type before the object need be the instance.
  return ourRenderType == RENDERTYPE_D3D9 ? static_cast<KR_RenderD3D9*>(ourInstance) : nullptr;
}

KR_RenderD3D9::KR_RenderD3D9()
  : myAdapter(0),
    mySamples(0),
    myVertexShaderVersion(0),
    myPixelShaderVersion(0),
    myCapsOverrides{},
    myDefaultRenderTarget(nullptr),
    myDefaultDepthStencil(nullptr),
    myOcclusionQueries(0, 4, false),
    mySyncQueries{},
    mySyncSurfaces{},
    mySyncIndex(0),
    myWireframe(false),
    myNumStreams(0)
{
  ourRenderType = RENDERTYPE_D3D9;
  // The context pointer is null because the three callbacks find the device through Get and ignore
  // their context.
  ourTexturePool = new KR_TexturePool(KR_TexturePoolDevice{&locPoolCreate, &locPoolRelease, &locPoolHasDevice,
                                                           nullptr});
}

KR_RenderD3D9::~KR_RenderD3D9()
{
  // Raised before the first release, so that code run by the steps below can already see that the
  // renderer is going away.
  ourDestroyingFlag = true;
  ReleaseNullTexture();
  ReleaseAllOcclusionQueries();
  ReleaseInternalResources();
  Clean(true);
  DestroyIndexBuffer(myDynamicIndexBuffer);
  myDynamicIndexBuffer = nullptr;
  DestroyVertexBuffer(myDynamicVertexBuffer);
  myDynamicVertexBuffer = nullptr;
  // Both loops end only because destroying a buffer takes it off the head of its list; a destroy
  // function that left the head in place would loop forever.
  while (myFirstIndexBuffer)
    DestroyIndexBuffer(myFirstIndexBuffer);
  while (myFirstVertexBuffer)
    DestroyVertexBuffer(myFirstVertexBuffer);
  KR_CameraFacingVShader::Destroy();
  KR_DepthSortVShader::Destroy();
  KR_D3D9VS_Normalmap::Destroy();
  KR_D3D9VS_NormalMesh::Destroy();
  // Deleted only after Clean, which still calls into the pool.
  delete ourTexturePool;
  ourTexturePool = nullptr;
  KR_ExpVariableTable::Destroy();
}

// With null options this merely tests that an adapter exists and leaves the adapter list as it
// was. With options the list is rebuilt from nothing.
bool KR_RenderD3D9::CreateD3D(const KR_RenderCreateOptions* someOptions)
{
  if (Gpu9_GetAdapterCount() <= 0)
    return locFail(KR_Error::API_NOT_CREATED, "No Direct3D 9 adapter is available");
  if (!someOptions)
    return true;
  // The adapters that can render (with full stencil operations when the
  // first option asks for them) and show X8R8G8B8 modes, each with its
  // distinct modes.
  myAdapterList.RemoveAll();
  for (int a = 0; a < Gpu9_GetAdapterCount(); ++a)
  {
    Gpu9Caps locCaps;
    if (!Gpu9_GetAdapterCaps(a, &locCaps))
      return locFail(KR_Error::ADAPTER_IDENTIFIER, "An adapter's identifier cannot be read");
    // All bits of the mask must be present: capabilities of 0xFF pass, while 0x7F lacks bit 0x80
    // and fails. The result is stored with the adapter even when the option does not demand it.
    const bool locFullStencil = (locCaps.myStencilCaps & locFullStencilCaps) == locFullStencilCaps;
    if ((someOptions->myOptions[0] && !locFullStencil) || Gpu9_GetAdapterModeCount(a, GPU9_FMT_X8R8G8B8) == 0)
      continue;
    KR_AdapterInfo locAdapter;
    locAdapter.myOrdinal = a;
    locAdapter.myFullStencilFlag = locFullStencil;
    locAdapter.myDescription = locCaps.myDescription;
    KR_DisplayDevice locDevice;
    // Display names count from 1 and ordinals from 0, so adapter 0 is paired with DISPLAY1.
    locDevice.myName.Format("\\\\.\\DISPLAY%d", a + 1);
    Gpu9DisplayMode locMode;
    for (int m = 0; Gpu9_EnumAdapterModes(a, 0, m, &locMode); ++m)
    {
      // Formats outside these five count as 0 bits; their modes are still listed.
      const int locBits = locMode.myFormat == GPU9_FMT_A8R8G8B8 || locMode.myFormat == GPU9_FMT_X8R8G8B8 ? 32
                          : locMode.myFormat == GPU9_FMT_R5G6B5 || locMode.myFormat == GPU9_FMT_X1R5G5B5 ||
                              locMode.myFormat == GPU9_FMT_A1R5G5B5
                            ? 16
                            : 0;
      // Modes are compared by width, height and bits only, so 1024x768 in 32 bits at 60 Hz and at
      // 75 Hz become one entry.
      bool locKnown = false;
      for (int k = 0; k < locDevice.myModes.Count() && !locKnown; ++k)
        locKnown = locDevice.myModes[k].myWidth == locMode.myWidth && locDevice.myModes[k].myHeight == locMode.myHeight &&
                   locDevice.myModes[k].myBitsPerPixel == locBits;
      if (!locKnown)
        locDevice.myModes.Add(KR_DisplayMode{locMode.myWidth, locMode.myHeight, locBits});
    }
    locAdapter.myDisplayDevices.Add(locDevice);
    myAdapterList.Add(locAdapter);
  }
  return true;
}

// On success the settings are overwritten with the chosen mode, and the caller gets its format. On
// failure the settings stay untouched.
bool KR_RenderD3D9::ChooseFullscreenMode(int& aDisplayFormatOut)
{
  // The mode nearest the settings' width, then height, then refresh rate,
  // among those of the colour depth (32 bits, else 16).
  for (int locDepth : {32, 16})
  {
    // A setting of 16 skips the 32-bit pass; a setting of 32 tries 32 bits first and falls back to
    // 16 only if no 32-bit mode was found.
    if (locDepth > myRenderSettings.myColorDepth)
      continue;
    const auto locFits = [locDepth](int aFormat) {
      return locDepth == 32 ? aFormat == GPU9_FMT_X8R8G8B8 || aFormat == GPU9_FMT_A8R8G8B8
                            : aFormat == GPU9_FMT_R5G6B5 || aFormat == GPU9_FMT_X1R5G5B5 ||
                                aFormat == GPU9_FMT_A1R5G5B5;
    };
    bool locFound = false;
    Gpu9DisplayMode locBest{};
    Gpu9DisplayMode locMode;
    for (int m = 0; Gpu9_EnumAdapterModes(myAdapter, 0, m, &locMode); ++m)
    {
      if (!locFits(locMode.myFormat))
        continue;
      // The first fitting mode is taken without comparison, since there is nothing yet to measure
      // it against.
      if (!locFound)
      {
        locBest = locMode;
        locFound = true;
        continue;
      }
      const int dw = abs(locMode.myWidth - myRenderSettings.myWidth), bw = abs(locBest.myWidth - myRenderSettings.myWidth);
      const int dh = abs(locMode.myHeight - myRenderSettings.myHeight),
                bh = abs(locBest.myHeight - myRenderSettings.myHeight);
      const int dr = abs(locMode.myRefreshRate - myRenderSettings.myRefreshRate),
                br = abs(locBest.myRefreshRate - myRenderSettings.myRefreshRate);
      // Width outranks height, and height outranks refresh rate. For a wanted 1280x1024, 1280x720
      // beats 1024x1024 because its width difference is 0 against 256, and 1280x960 then beats
      // 1280x720 by 64 against 304. The rate counts only when one was asked for, and there a later
      // mode wins a tie.
      if (dw < bw || (dw == bw && (dh < bh || (dh == bh && myRenderSettings.myRefreshRate != 0 && dr <= br))))
        locBest = locMode;
    }
    if (!locFound)
      continue;
    myRenderSettings.myColorDepth = locDepth;
    myRenderSettings.myWidth = locBest.myWidth;
    myRenderSettings.myHeight = locBest.myHeight;
    // A rate of 0 means that none was asked for, and it stays 0 up to device creation.
    if (myRenderSettings.myRefreshRate != 0)
      myRenderSettings.myRefreshRate = locBest.myRefreshRate;
    aDisplayFormatOut = locBest.myFormat;
    return true;
  }
  return locFail(KR_Error::DEVICE_UNSUITABLE, "No full-screen display mode fits");
}

void KR_RenderD3D9::Shutdown()
{
  // Releases the device and its dependants but keeps the renderer object and its texture pool.
  Clean(true);
}

bool KR_RenderD3D9::NeedsReset()
{
  // A device that is still lost does not count: Direct3D 9 allows a reset only once the
  // cooperative level has moved on to "not reset".
  return !ourDevice || Gpu9_TestCooperativeLevel(ourDevice) == GPU9_DEVICENOTRESET;
}

void KR_RenderD3D9::EnableTexturePooling(bool anOnFlag)
{
  ourTexturePool->SetPoolingDisabled(!anOnFlag);
}

// ---- Device set-up -------------------------------------------------------------------------------

bool KR_RenderD3D9::SetupPresentation(int& aBackBufferFormat, int& aDepthFormat)
{
  Gpu9Caps locCaps;
  if (!Gpu9_GetAdapterCaps(myAdapter, &locCaps))
    return locFail(KR_Error::DEVICE_FAILED, "The adapter's capabilities cannot be read");
  int locDisplay = locCaps.myDisplayFormat;
  // A window has to live with the desktop's format, so the requested colour depth is replaced by
  // the desktop's. In full screen the depth is a wish that ChooseFullscreenMode answers.
  if (!myRenderSettings.myFullscreen)
  {
    if (locDisplay == GPU9_FMT_R5G6B5 || locDisplay == GPU9_FMT_A1R5G5B5 || locDisplay == GPU9_FMT_X1R5G5B5)
      myRenderSettings.myColorDepth = 16;
    else if (locDisplay == GPU9_FMT_A8R8G8B8 || locDisplay == GPU9_FMT_X8R8G8B8)
      myRenderSettings.myColorDepth = 32;
    else
      return locFail(KR_Error::DISPLAY_FORMAT, "The desktop's format cannot be rendered to");
  }
  // Done before the depth formats are tried, so an adapter without the full set of operations goes
  // straight to the plain lists.
  if ((locCaps.myStencilCaps & locFullStencilCaps) != locFullStencilCaps)
    myRenderSettings.myStencilBuffer = false;
  if (myRenderSettings.myFullscreen)
  {
    if (myRenderSettings.myColorDepth != 16)
      myRenderSettings.myColorDepth = 32;
    // Replaces the desktop format with that of the chosen mode, which the back buffer below is
    // built on. The call may also lower the colour depth to 16.
    if (!ChooseFullscreenMode(locDisplay))
      return false;
  }
  // Asking for alpha fixes the format by depth alone: a 16-bit R5G6B5 display gets an A1R5G5B5
  // back buffer. Without alpha the back buffer takes the display's format.
  if (myRenderSettings.myColorDepth == 32)
    aBackBufferFormat = myRenderSettings.myAlphaBuffer ? GPU9_FMT_A8R8G8B8 : locDisplay;
  else
    aBackBufferFormat = myRenderSettings.myAlphaBuffer ? GPU9_FMT_A1R5G5B5 : locDisplay;
  // The first depth-stencil format the adapter takes: from the stencil list
  // (the stencil is given up when none fits), else from the list of the
  // colour depth.
  static const int locStencil[] = {GPU9_FMT_D24S8, GPU9_FMT_D24X4S4, GPU9_FMT_D15S1, 0};
  // The lists are in order of preference and end with 0, which the loops below use as their stop
  // mark.
  static const int locPlain32[] = {GPU9_FMT_D32, GPU9_FMT_D24X8, GPU9_FMT_D24S8, GPU9_FMT_D16, 0};
  static const int locPlain16[] = {GPU9_FMT_D16, GPU9_FMT_D32, GPU9_FMT_D24X8, GPU9_FMT_D15S1, GPU9_FMT_D24S8, 0};
  aDepthFormat = 0;
  if (myRenderSettings.myStencilBuffer)
  {
    for (const int* f = locStencil; *f && !aDepthFormat; ++f)
      if (Gpu9_CheckDepthStencilFormat(myAdapter, *f, aBackBufferFormat))
        aDepthFormat = *f;
    // Only the setting is given up here. The plain lists may still pick a format that has stencil
    // bits, such as D24S8, and the stencil then stays unused.
    if (!aDepthFormat)
      myRenderSettings.myStencilBuffer = false;
  }
  // Skipped when a stencil format was found, because the loop runs only while aDepthFormat is 0.
  for (const int* f = myRenderSettings.myColorDepth == 32 ? locPlain32 : locPlain16; *f && !aDepthFormat; ++f)
    if (Gpu9_CheckDepthStencilFormat(myAdapter, *f, aBackBufferFormat))
      aDepthFormat = *f;
  if (!aDepthFormat)
    return locFail(KR_Error::DEVICE_FAILED, "The adapter takes no depth-stencil format");
  return true;
}

bool KR_RenderD3D9::CreateDevice(int aBackBufferFormat, int aDepthFormat)
{
  Gpu9Caps locCaps;
  Gpu9_GetAdapterCaps(myAdapter, &locCaps);
  int locSamples = myRenderSettings.myFSAA;
  // Counts the adapter refuses come down one at a time; 2 becomes none.
  int locLevels = 0;
  // A request for 6 is tried as 6, 5, 4, 3 and 2 until the adapter accepts one; if 2 is refused
  // too, the count becomes 0.
  while (locSamples > 1 && !Gpu9_CheckMultiSample(myAdapter, locSamples, &locLevels))
    locSamples = locSamples >= 3 ? locSamples - 1 : 0;
  // Asked once more for the final count, because the loop may have ended at 0 or never called the
  // check, and the quality depends on the levels of that count.
  Gpu9_CheckMultiSample(myAdapter, locSamples, &locLevels);
  const int locQuality = ChooseSampleQuality(locSamples, locLevels);
  // Immediate presentation unless vertical sync is asked for; else one
  // refresh per frame; else immediate after all.
  const auto locOffered = [&locCaps](int anInterval) {
    return (locCaps.myRefusedPresentIntervals & uint32_t(anInterval)) == 0;
  };
  // With vertical sync on and both intervals offered, the first test fails and one refresh per
  // frame is chosen. With it off and immediate refused, the same interval serves as a substitute.
  // Zero remains only when both are refused.
  const int locInterval = locOffered(GPU9_PRESENT_IMMEDIATE) && !myRenderSettings.myVSync ? GPU9_PRESENT_IMMEDIATE
                          : locOffered(GPU9_PRESENT_ONE)                                  ? GPU9_PRESENT_ONE
                          : locOffered(GPU9_PRESENT_IMMEDIATE)                            ? GPU9_PRESENT_IMMEDIATE
                                                                                          : 0;
  if (locInterval == 0)
    return locFail(KR_Error::DEVICE_UNSUITABLE, "The adapter offers no presentation interval");
  // Repeats only for lack of video memory, with fewer samples each time: 8 is followed by 2, then
  // 0, and a failure at 0 is final. Other errors end the attempt at once.
  for (;;)
  {
    // The quality is passed only with at least 2 samples and the refresh rate only in full screen;
    // Direct3D 9 requires a rate of 0 for a window.
    Gpu9PresentParams locParams{myRenderSettings.myWidth, myRenderSettings.myHeight, aBackBufferFormat, aDepthFormat,
                                locSamples, !myRenderSettings.myFullscreen, locSamples >= 2 ? locQuality : 0,
                                myRenderSettings.myFullscreen ? myRenderSettings.myRefreshRate : 0, locInterval};
    const Gpu9Result locResult = Gpu9_CreateDevice(myAdapter, locParams, &ourDevice);
    if (locResult == GPU9_OK)
      break;
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
    {
      if (locSamples == 0)
        return locFail(KR_Error::DEVICE_OUT_OF_MEMORY, "No device can be created, not even without multisampling");
      locSamples = locSamples >= 3 ? 2 : 0;
      continue;
    }
    if (locResult == GPU9_DEVICELOST)
      LogTrackedResources("when trying to recreate the device");
    KC_ERROR("TECHTEAM: CreateDevice failed with %s", locResult == GPU9_DEVICELOST ? "D3DERR_DEVICELOST"
                                                     : locResult == GPU9_INVALIDCALL ? "D3DERR_INVALIDCALL"
                                                                                      : "D3DERR_NOTAVAILABLE");
    return locFail(KR_Error::DEVICE_FAILED, "The Direct3D 9 device cannot be created");
  }
  // Records the count the device was really made with, which can be lower than the setting.
  mySamples = locSamples;
  TrackResource(ourDevice, "The D3D Device", __FILE__, __LINE__);
  ourBackBufferFormat = aBackBufferFormat;
  ourDepthFormat = aDepthFormat;
  return true;
}

// A number from the command line wins over everything and is returned unchanged. Otherwise only 4
// samples can get a quality above 0.
int KR_RenderD3D9::ChooseSampleQuality(int aSamples, int aQualityLevels) const
{
  int locForced = 0;
  if (KC_CommandLine::GetIntValue("multisamplequality", &locForced))
  {
    KC_DEBUG("AntiAlias MultiSampleQuality forced to %d (quality levels was returned as %d)", locForced,
             aQualityLevels);
    return locForced;
  }
  int locQuality = 0;
  if (aSamples == 4 && aQualityLevels > 1)
  {
    // A quality must lie below the number of levels: a CSAA setting of 16 needs at least 5 levels
    // to get quality 4, and with 4 levels it stays at 0. A setting of 8 needs 3 levels for quality
    // 2.
    if (myRenderSettings.myCSAALevel == 8 && aQualityLevels > 2)
      locQuality = 2;
    else if (myRenderSettings.myCSAALevel == 16 && aQualityLevels > 4)
      locQuality = 4;
    KC_DEBUG("AntiAlias MultiSampleQuality set to %d (quality levels was returned as %d)", locQuality, aQualityLevels);
  }
  return locQuality;
}

// SetupDX runs this twice, before and after the device is created, so it must give the same result
// when repeated. It rewrites the override fields it covers, which is why the caps file is read
// again after each call.
void KR_RenderD3D9::FillCaps(const Gpu9Caps& someCaps)
{
  myCaps.myMaxTextureSize = someCaps.myMaxTextureWidth > someCaps.myMaxTextureHeight ? someCaps.myMaxTextureWidth
                                                                                      : someCaps.myMaxTextureHeight;
  // An adapter that reports 0 for the aspect ratio is taken to allow 2048.
  myCaps.myMaxTextureAspectRatio = someCaps.myMaxTextureAspectRatio ? someCaps.myMaxTextureAspectRatio : 2048;
  myCaps.mySupportTwoSidedStencilFlag = someCaps.myTwoSidedStencil;
  myCaps.mySupportDDSFlag = true;
  const int locVs = int(someCaps.myVertexShaderVersion);
  const int locPs = int(someCaps.myPixelShaderVersion);
  // Versions hold the major number above the low byte. 0x200 and 0x101 are kept, while 0x100 has
  // minor number 0 and becomes 0, meaning no shader support.
  myVertexShaderVersion = (locVs >> 8) >= 2 || ((locVs >> 8) == 1 && (locVs & 0xFF)) ? locVs : 0;
  myPixelShaderVersion = (locPs >> 8) >= 2 || ((locPs >> 8) == 1 && (locPs & 0xFF)) ? locPs : 0;
  // A cap of 0 means no limit. A cap only lowers the version: 0x200 turns 0x300 into 0x200 but
  // leaves 0x101 alone.
  if (myRenderSettings.myVertexShaderVersionCap > 0 && myVertexShaderVersion > myRenderSettings.myVertexShaderVersionCap)
    myVertexShaderVersion = myRenderSettings.myVertexShaderVersionCap;
  if (myRenderSettings.myPixelShaderVersionCap > 0 && myPixelShaderVersion > myRenderSettings.myPixelShaderVersionCap)
    myPixelShaderVersion = myRenderSettings.myPixelShaderVersionCap;
  myCapsOverrides.myMaxVertexShaderVersion = myVertexShaderVersion;
  myCapsOverrides.myMaxPixelShaderVersion = myPixelShaderVersion;
  myCapsOverrides.mySupportNonPow2Textures = someCaps.myNonPow2Conditional;
  myCapsOverrides.mySupportDestAlpha = someCaps.myDestinationAlpha;
  myCapsOverrides.myDisableSpecular = false;
  myCapsOverrides.mySoftwareTransforms = false;
  myCapsOverrides.mySupportSubRectDXT1 = false;
  // A texture unit needs both a sampler and a blend stage, so the smaller number counts: 8
  // textures with 4 stages give 4 units.
  myTextureUnits = someCaps.mySimultaneousTextures < someCaps.myTextureBlendStages ? someCaps.mySimultaneousTextures
                                                                                  : someCaps.myTextureBlendStages;
  // Anisotropy as far as the device goes; from 2 on the anisotropic filter.
  if (myRenderSettings.myAnisoFilteringValue > someCaps.myMaxAnisotropy)
    myRenderSettings.myAnisoFilteringValue = someCaps.myMaxAnisotropy;
  if (myRenderSettings.myAnisoFilteringValue >= 2)
    myRenderSettings.myTextureFilterMethod = 6;
  SetTextureFormats(someCaps.myNoX8R8G8B8Textures ? GPU9_FMT_A8R8G8B8 : GPU9_FMT_X8R8G8B8, GPU9_FMT_A8R8G8B8);
  myTransparencyAACaps[0] = someCaps.myAtocFormat;
  myTransparencyAACaps[1] = someCaps.mySsaaFormat;
}

bool KR_RenderD3D9::SetInitialStates(bool aRangeFogFlag, bool aLodBiasFlag)
{
  // A new device starts with its own defaults, so cached values from an earlier one must not be
  // taken for its state.
  ResetStateCaches();
  // Device render-state numbers and values as in Direct3D 9.
  enum
  {
    RS_SHADEMODE = 9, RS_SPECULARENABLE = 29, RS_FOGTABLEMODE = 35, RS_RANGEFOGENABLE = 48,
    RS_FOGVERTEXMODE = 140, RS_COLORVERTEX = 141, RS_LOCALVIEWER = 142, RS_NORMALIZENORMALS = 143,
    RS_SPECULARMATERIALSOURCE = 146, RS_AMBIENTMATERIALSOURCE = 147,
    SHADE_GOURAUD = 2, CMP_ALWAYS = 8, MCS_COLOR1 = 1,
    TSS_COLORARG1 = 2, TSS_COLORARG2 = 3, TSS_ALPHAARG1 = 5, TSS_ALPHAARG2 = 6,
    TOP_DISABLE = 1, TA_CURRENT = 1, TA_TEXTURE = 2,
  };
  SetRenderState(RS_NORMALIZENORMALS, 1);
  SetRenderState(RS_SHADEMODE, SHADE_GOURAUD);
  SetRenderState(RS_ALPHAFUNC, CMP_ALWAYS);
  SetRenderState(RS_FOGTABLEMODE, 0);
  SetRenderState(RS_FOGVERTEXMODE, 0);
  // Range-based fog is switched on only when the caller reports that the adapter has it.
  SetRenderState(RS_RANGEFOGENABLE, aRangeFogFlag ? 1 : 0);
  SetRenderState(RS_COLORVERTEX, 1);
  SetRenderState(RS_SPECULARENABLE, 0);
  SetRenderState(RS_LOCALVIEWER, 0);
  SetRenderState(RS_AMBIENTMATERIALSOURCE, MCS_COLOR1);
  SetRenderState(RS_SPECULARMATERIALSOURCE, MCS_COLOR1);
  KR_RenderStates locStates;
  ApplyRenderStates(locStates, KR_RenderStates::GROUP_SAMPLERS);
  for (int s = 0; s < GPU9_NUM_SAMPLERS; ++s)
  {
    SetSamplerState(s, SAMP_MAGFILTER, 2);
    // Direct3D 9 counts anisotropy from 1, so settings of 0 and 1 both become 1, while 8 is passed
    // as it is.
    SetSamplerState(s, SAMP_MAXANISOTROPY,
                    uint32_t(myRenderSettings.myAnisoFilteringValue > 1 ? myRenderSettings.myAnisoFilteringValue : 1));
    if (aLodBiasFlag)
    {
      uint32_t locBias;
      // The sampler state takes a 32-bit integer that holds the bits of a float, so the bytes are
      // copied rather than converted: a bias of -0.5 is sent as 0xBF000000.
      memcpy(&locBias, &myRenderSettings.myMipBias, 4);
      SetSamplerState(s, SAMP_MIPMAPLODBIAS, locBias);
    }
  }
  // Every stage starts disabled for colour and alpha, with its arguments already set to texture
  // and current, so code that enables a stage finds them in place.
  for (int t = 0; t < GPU9_NUM_STAGES; ++t)
  {
    SetTextureStageState(t, TSS_COLORARG1, TA_TEXTURE);
    SetTextureStageState(t, TSS_COLOROP, TOP_DISABLE);
    SetTextureStageState(t, TSS_COLORARG2, TA_CURRENT);
    SetTextureStageState(t, TSS_ALPHAARG1, TA_TEXTURE);
    SetTextureStageState(t, TSS_ALPHAOP, TOP_DISABLE);
    SetTextureStageState(t, TSS_ALPHAARG2, TA_CURRENT);
  }
  return true;
}

// The ring is made either of four event queries or, if even one of those fails, of four small
// surfaces, never of a mixture.
bool KR_RenderD3D9::CreateSyncRing()
{
  mySyncIndex = 0;
  int locCreated = 0;
  for (int i = 0; i < 4; ++i)
    if (Gpu9_CreateQuery(ourDevice, GPU9_QUERY_EVENT, &mySyncQueries[i]) == GPU9_OK)
    {
      TrackResource(mySyncQueries[i], "Sync query", __FILE__, __LINE__);
      ++locCreated;
    }
  if (locCreated == 4)
    return true;
  // With three of four queries made, the three are released again, because HasEventSyncRing looks
  // at the first slot only and takes it to speak for the whole ring.
  for (int i = 0; i < 4; ++i)
    if (mySyncQueries[i])
    {
      UntrackResource(mySyncQueries[i]);
      Gpu9_ReleaseQuery(mySyncQueries[i]);
      mySyncQueries[i] = nullptr;
    }
  for (int i = 0; i < 4; ++i)
  {
    // Surfaces made before a failure stay in their slots; SetupDX then calls Clean, which frees
    // them through ReleaseSyncRing.
    if (Gpu9_CreateSurface(ourDevice, 16, 16, GPU9_FMT_A8R8G8B8, &mySyncSurfaces[i]) != GPU9_OK)
      return locFail(KR_Error::DEVICE_FAILED, "The surfaces of the GPU sync ring cannot be created");
    TrackResource(mySyncSurfaces[i], "Sync surface", __FILE__, __LINE__);
  }
  return true;
}

// Tests each slot by itself, so it copes with either kind of ring, a partly built one or none, and
// can be called repeatedly.
void KR_RenderD3D9::ReleaseSyncRing()
{
  for (int i = 0; i < 4; ++i)
  {
    if (mySyncQueries[i])
    {
      UntrackResource(mySyncQueries[i]);
      Gpu9_ReleaseQuery(mySyncQueries[i]);
      mySyncQueries[i] = nullptr;
    }
    if (mySyncSurfaces[i])
    {
      UntrackResource(mySyncSurfaces[i]);
      Gpu9_ReleaseSurface(mySyncSurfaces[i]);
      mySyncSurfaces[i] = nullptr;
    }
  }
}

bool KR_RenderD3D9::HasEventSyncRing() const
{
  return mySyncQueries[0] != nullptr;
}

int KR_RenderD3D9::GetSyncSurfaceCount() const
{
  int locCount = 0;
  for (Gpu9Surface* locSurface : mySyncSurfaces)
    locCount += locSurface ? 1 : 0;
  return locCount;
}

void KR_RenderD3D9::SetDeviceDefines(int aTextureUnits)
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  // Both hooks must be installed; with one missing, no define is changed.
  if (!locHooks.myAddGlobalDefine || !locHooks.myRemoveGlobalDefine)
    return;
  locHooks.myRemoveGlobalDefine("DISABLE");
  if (myCapsOverrides.mySupportDestAlpha)
    locHooks.myAddGlobalDefine("DESTALPHA");
  else
    locHooks.myRemoveGlobalDefine("DESTALPHA");
  // Each name is either added or removed, so nothing lingers from an earlier device: 4 units add
  // 2TMU to 4TMU and remove 5TMU to 8TMU, and 1 unit adds none.
  for (int u = 2; u <= 8; ++u)
  {
    char locName[8];
    snprintf(locName, sizeof(locName), "%dTMU", u);
    if (u <= aTextureUnits)
      locHooks.myAddGlobalDefine(locName);
    else
      locHooks.myRemoveGlobalDefine(locName);
  }
  locHooks.myAddGlobalDefine("PS1.1");
  locHooks.myRemoveGlobalDefine("PS4.0");
  // Levels are cumulative: version 0x300 adds both names, 0x200 adds PS2.0 and removes PS3.0. The
  // version must be final by now, which is why SetupDX copies the overrides back before calling
  // this.
  for (const auto& locLevel : {std::pair<const char*, int>{"PS2.0", 0x200}, {"PS3.0", 0x300}})
    if (myPixelShaderVersion >= locLevel.second)
      locHooks.myAddGlobalDefine(locLevel.first);
    else
      locHooks.myRemoveGlobalDefine(locLevel.first);
}

bool KR_RenderD3D9::SetupDX()
{
  KR_RenderLock locLock;
  myAdapter = 0;
  Gpu9Caps locCaps;
  if (!Gpu9_GetAdapterCaps(myAdapter, &locCaps))
    return locFail(KR_Error::DEVICE_FAILED, "The adapter's identifier cannot be read");
  const char* locCapsFile = locCapsFileName.GetLength() > 0 ? static_cast<const char*>(locCapsFileName) : nullptr;
  // Gives the caps file initial values to work on. A failed read alone does not stop the set-up;
  // only the CAPS_HALT error does.
  FillCaps(locCaps);
  // The caps file may veto the adapter before the device exists ...
  if (!ReadCapsOverrides(myCapsOverrides, locCaps.myVendorId, locCaps.myDeviceId, locCaps.myDriverVersionLow,
                         locCaps.myDriverVersionHigh, locCapsFile) &&
      KR_Error::GetLastError() == KR_Error::CAPS_HALT)
    return locFail(KR_Error::DEVICE_UNSUITABLE, "The capability override file refuses this adapter (HALT)");
  int locBackBufferFormat = 0;
  int locDepthFormat = 0;
  // No clean-up is needed here, since a failure of either step means that no device was created.
  if (!SetupPresentation(locBackBufferFormat, locDepthFormat) || !CreateDevice(locBackBufferFormat, locDepthFormat))
    return false;
  // Comes after device creation, because creating a Direct3D 9 device can change the
  // floating-point control word.
  KC_Misc::SetFloatRoundingTruncate();
  // Every device must draw transformed vertices, cull both ways, mask colour
  // writes and compare depth all eight ways.
  if (locCaps.myLacksRequiredCaps)
  {
    // Clean runs before locFail in these branches, so the error recorded last is the reason for
    // the failure and not something met while cleaning.
    Clean(false);
    return locFail(KR_Error::DEVICE_FAILED, "The device lacks a required capability");
  }
  // ... and has the last word after the device's own capabilities.
  FillCaps(locCaps);
  // Read a second time because the FillCaps just before has overwritten the values the first
  // reading changed.
  if (!ReadCapsOverrides(myCapsOverrides, locCaps.myVendorId, locCaps.myDeviceId, locCaps.myDriverVersionLow,
                         locCaps.myDriverVersionHigh, locCapsFile) &&
      KR_Error::GetLastError() == KR_Error::CAPS_HALT)
  {
    Clean(false);
    return locFail(KR_Error::DEVICE_UNSUITABLE, "The capability override file refuses this adapter (HALT)");
  }
  // Taken back from the overrides, so the caps file decides the shader versions that the defines
  // and the standard shaders below work with.
  myVertexShaderVersion = myCapsOverrides.myMaxVertexShaderVersion;
  myPixelShaderVersion = myCapsOverrides.myMaxPixelShaderVersion;
  if (locCaps.mySimultaneousTextures < 1 || locCaps.myTextureBlendStages < 1)
  {
    Clean(false);
    return locFail(KR_Error::DEVICE_UNSUITABLE, "The adapter has no texture units");
  }
  SetInitialStates(locCaps.myRangeFog, locCaps.myMipLodBias);
  SetDeviceDefines(locCaps.mySimultaneousTextures < locCaps.myTextureBlendStages ? locCaps.mySimultaneousTextures
                                                                                : locCaps.myTextureBlendStages);
  if (!KR_D3D9VS_NormalMesh::Create() || !KR_D3D9VS_Normalmap::Create() || !KR_DepthSortVShader::Create() ||
      !KR_CameraFacingVShader::Create())
  {
    Clean(false);
    return locFail(KR_Error::DEVICE_FAILED, "The standard vertex shader cannot be made");
  }
  Gpu9_BeginScene(ourDevice);
  // Clears the whole target once, so the first frame does not show undefined contents. The stencil
  // flag is added only with a stencil buffer, as Direct3D 9 refuses it without one.
  Gpu9_Clear(ourDevice, 0, 0, myRenderSettings.myWidth - 1, myRenderSettings.myHeight - 1,
             GPU9_CLEAR_TARGET | GPU9_CLEAR_ZBUFFER | (myRenderSettings.myStencilBuffer ? GPU9_CLEAR_STENCIL : 0),
             0, 1.0f, 0);
  Gpu9_EndScene(ourDevice);
  // Both surfaces are kept until Clean, which untracks and releases them just before it destroys
  // the device.
  myDefaultRenderTarget = Gpu9_GetBackBuffer(ourDevice);
  myDefaultDepthStencil = Gpu9_GetDepthStencil(ourDevice);
  if (!myDefaultRenderTarget || !myDefaultDepthStencil)
  {
    Clean(false);
    return locFail(KR_Error::DEVICE_FAILED, "The default render target or depth buffer cannot be taken");
  }
  TrackResource(myDefaultRenderTarget, "Default render target", __FILE__, __LINE__);
  TrackResource(myDefaultDepthStencil, "Default depth buffer", __FILE__, __LINE__);
  // Floating-point exceptions stay masked: the render thread also runs
  // library code (drivers, the window system) that does not expect traps.
  if (!CreateSyncRing())
  {
    Clean(false);
    // No further error is set, since CreateSyncRing has already recorded its own.
    return false;
  }
  return CreateInternalRenderTargets();
}

// ---- Clean-up ------------------------------------------------------------------------------------

void KR_RenderD3D9::Clean(bool aFullFlag)
{
  // Lowered first, so that code called during the release already finds the device marked as not
  // ready.
  ourDeviceReadyFlag = false;
  // Owners of device objects let them go before the device does.
  CallResourceCallbacks(false);
  DestroyCursor();
  KR_RenderD3D::Clean(aFullFlag);
  // Returns to the default target while the device and its default surfaces still exist; without a
  // device there is nothing to unbind.
  if (ourDevice)
    SetRenderTarget(nullptr, true, 0);
  myRenderTarget = nullptr;
  ResetStateCaches();
  KR_Mesh::ReleaseAll();
  KR_VertexShader::ReleaseAll();
  ReleaseSyncRing();
  ReleaseAllOcclusionQueries();
  KR_Texture::ReleaseAllDeviceData();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myReleaseAllRenderData)
    locHooks.myReleaseAllRenderData();
  ReleaseBuffers();
  // Comes after the textures and the hook, so that textures they hand back to the pool are freed
  // as well, and before the device they belong to is destroyed.
  ourTexturePool->Clean();
  ourCubeUnderConstruction = nullptr;
  // The test lets Clean run twice, as when Shutdown is followed by the destructor: the second pass
  // finds no device and skips this block.
  if (ourDevice)
  {
    if (myDefaultRenderTarget)
    {
      UntrackResource(myDefaultRenderTarget);
      Gpu9_ReleaseSurface(myDefaultRenderTarget);
    }
    if (myDefaultDepthStencil)
    {
      UntrackResource(myDefaultDepthStencil);
      Gpu9_ReleaseSurface(myDefaultDepthStencil);
    }
    myDefaultRenderTarget = myDefaultDepthStencil = nullptr;
    UntrackResource(ourDevice);
    // Last of the device calls, after its default surfaces have been released. Setting the pointer
    // to null afterwards is what makes NeedsReset report true.
    Gpu9_DestroyDevice(ourDevice);
    ourDevice = nullptr;
  }
  // Logged at the very end, so that what is still listed has outlived the whole clean-up.
  LogTrackedResources("after cleaning KR_RenderD3D");
}
