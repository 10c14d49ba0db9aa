/*
 * Runs the device life cycle that the Direct3D back ends share, and keeps the list of live device
 * objects. Update and Resize, like a repeated Init, take the same path: Clean releases, SetupDX
 * makes the device and ReloadSequence brings the resources back. RequestDeviceRestore just sets
 * flags; the next BeginDraw acts on them by going through Resize. The state flags are static, so
 * they belong to the process and not to one renderer. Public calls hold the render lock while they
 * call each other, as BeginDraw does with Resize, so the lock must allow nesting on one thread.
 */
#include "kr_renderd3d.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kt_threadingtools.h"

#include <chrono>
#include <cmath>
#include <cstring>

void* KR_RenderD3D::ourRenderWindow = nullptr;
bool KR_RenderD3D::ourExternalWindowFlag = false;
bool KR_RenderD3D::ourDeviceReadyFlag = false;
bool KR_RenderD3D::ourRestoreNeededFlag = false;
bool KR_RenderD3D::ourRestoreSuspendedFlag = false;
int KR_RenderD3D::ourRestoreTries = 0;
bool KR_RenderD3D::ourDestroyingFlag = false;
int KR_RenderD3D::ourRestoreRetryDelayMs = 500;
void (*KR_RenderD3D::ourQuitFunction)(int anExitCode) = nullptr;

namespace
{
  // Kept outside the class instance, so that the list can still be read while the renderer is
  // being destroyed.
  KC_GrowingArray<KR_D3DResourceRecord> locResources(0, 64, false);

  // The window handle of a renderer that made its own window: there is no
  // window system here, so the handle only marks that Init ran.
  char locOwnWindowToken;

  // Indexed by ReloadStepId, so the order must follow that enum.
  const char* locStepFailures[KR_RenderD3D::NUM_RELOAD_STEPS] = {
    "ReloadAllOcclusionQueries failed", "KR_VertexShader::ReloadAll failed", "ReloadAllVertexBuffers failed",
    "KR_Texture::ReloadAll failed",     "KR_Surface::ReloadAll failed",      "KR_Mesh::ReloadAll failed",
    "myResourceCallbacks failed",
  };
}

KR_RenderD3D::KR_RenderD3D()
  : myOwnWindowFlag(false), myInitDoneFlag(false), myNullTexture(nullptr), myNullSurfaceInstance(nullptr),
    myDepthTexture(nullptr), myHeightmapTexture(nullptr)
{
  // These are static and would otherwise carry the state of an earlier renderer into this one.
  ourDestroyingFlag = false;
  ourDeviceReadyFlag = false;
  ourRestoreNeededFlag = false;
  ourRestoreSuspendedFlag = false;
  ourRestoreTries = 0;
}

KR_RenderD3D::~KR_RenderD3D()
{
  // Set first, so that a Resize from here on returns without touching the device.
  ourDestroyingFlag = true;
  LogTrackedResources("after destroying KR_RenderD3D");
  ourRenderWindow = nullptr;
  ourExternalWindowFlag = false;
}

// ---- Resource tracking ---------------------------------------------------------------------------

void KR_RenderD3D::TrackResource(const void* anObject, const char* aDescription, const char* aFile, int aLine)
{
  KR_D3DResourceRecord locRecord;
  locRecord.myObject = anObject;
  locRecord.myFile = aFile ? aFile : "";
  locRecord.myLine = aLine;
  const char* locText = aDescription ? aDescription : "";
  strncpy(locRecord.myDescription, locText, KR_D3DResourceRecord::DESCRIPTION_SIZE - 1);
  // strncpy writes no terminator when the text fills the whole length.
  locRecord.myDescription[KR_D3DResourceRecord::DESCRIPTION_SIZE - 1] = 0;
  KR_RenderLock locLock;
  locResources.Add(locRecord);
}

void KR_RenderD3D::UntrackResource(const void* anObject)
{
  KR_RenderLock locLock;
  // Searches from the end and removes one record per call, so an object tracked twice has to be
  // untracked twice. An unknown object changes nothing.
  for (int i = locResources.Count() - 1; i >= 0; --i)
    if (locResources[i].myObject == anObject)
    {
      locResources.RemoveItemAtIndex(i);
      return;
    }
}

int KR_RenderD3D::GetTrackedResourceCount()
{
  return locResources.Count();
}

// The reference points into the list, so use it before the next resource is tracked or untracked.
// The index must lie below the count.
const KR_D3DResourceRecord& KR_RenderD3D::GetTrackedResource(int anIndex)
{
  return locResources[anIndex];
}

void KR_RenderD3D::LogTrackedResources(const char* aWhen)
{
  if (locResources.Count() == 0)
    return;
  KC_DEBUG("We still have %d DX resources %s...", locResources.Count(), aWhen);
  for (int i = 0; i < locResources.Count(); ++i)
  {
    const KR_D3DResourceRecord& locRecord = locResources[i];
    KC_DEBUG("  0x%08llx, %s(%d) - %s", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(locRecord.myObject)),
             locRecord.myFile, locRecord.myLine, locRecord.myDescription);
  }
}

// ---- Life cycle ----------------------------------------------------------------------------------

bool KR_RenderD3D::Init(const KR_RenderSettings& aSettings)
{
  KR_RenderLock locLock;
  // Only a renderer with its own window is refused; one in the creator's window may run Init again
  // to replace its device.
  if (myOwnWindowFlag && !ourExternalWindowFlag)
  {
    KR_SETERROR(KR_Error::WINDOW_FAILED);
    KC_ERROR("TECHTEAM: The renderer was initialised already");
    return false;
  }
  // Kept so that a failed SetupDX leaves the earlier settings in force.
  const KR_RenderSettings locPrevious = myRenderSettings;
  myRenderSettings = aSettings;
  if (!ourExternalWindowFlag)
  {
    // No window system: a given handle is adopted as it is, otherwise the
    // renderer marks that it owns its (invisible) window.
    ourRenderWindow = myRenderSettings.myWindowHandle ? myRenderSettings.myWindowHandle : &locOwnWindowToken;
    myOwnWindowFlag = true;
  }
  // Outside the branch, so that with an external window too the settings name the window really
  // used, not the one the caller passed.
  myRenderSettings.myWindowHandle = ourRenderWindow;
  // A second Init (into the creator's window) replaces the device.
  const bool locAgain = myInitDoneFlag;
  if (locAgain)
    Clean(false);
  if (!SetupDX())
  {
    myRenderSettings = locPrevious;
    return false;
  }
  if (locAgain && !ReloadSequence("KR_RenderD3D::Init"))
    return false;
  if (!ReserveDynamicIndexBuffer(65536) || !ReserveDynamicVertexBuffer(524288))
    return false;
  CreateNullTexture();
  myInitDoneFlag = true;
  if (!KR_Render::Init(myRenderSettings))
    return false;
  ourDeviceReadyFlag = true;
  return true;
}

bool KR_RenderD3D::UpdateSettings(const KR_RenderSettings& someSettings)
{
  KR_RenderLock locLock;
  // Releases under the old settings, before they are overwritten. Update then cleans once more, so
  // every override of Clean must cope with a device that is already released.
  Clean(false);
  myRenderSettings = someSettings;
  myRenderSettings.myWindowHandle = ourRenderWindow;
  return Update(0);
}

bool KR_RenderD3D::Update(int aFlags)
{
  KR_RenderLock locLock;
  Clean(false);
  if (!SetupDX())
  {
    KC_DEBUG("SetupDX failed");
    return false;
  }
  DrawWindowMessage(GetReloadMessage(), false);
  return ReloadSequence("KR_RenderD3D::Update");
}

bool KR_RenderD3D::Resize(int aWidth, int aHeight, int anX, int aY)
{
  KR_RenderLock locLock;
  // Reported as success, since there is no device work left to do after a fatal error or during
  // destruction.
  if (KC_ourFatalErrorFlag || ourDestroyingFlag)
    return true;
  if (aWidth == myRenderSettings.myWidth && aHeight == myRenderSettings.myHeight)
  {
    myRenderSettings.myWindowX = anX;
    myRenderSettings.myWindowY = aY;
    return true;
  }
  Clean(false);
  myRenderSettings.myWindowX = anX;
  myRenderSettings.myWindowY = aY;
  // Stored before SetupDX, which takes no size of its own; after a failure the settings keep the
  // new size.
  myRenderSettings.myWidth = aWidth;
  myRenderSettings.myHeight = aHeight;
  if (!SetupDX())
  {
    KC_DEBUG("SetupDX failed");
    return false;
  }
  DrawWindowMessage(GetReloadMessage(), false);
  return ReloadSequence("KR_RenderD3D::Resize");
}

bool KR_RenderD3D::ReloadStep(int aStep, const char* aFunctionName)
{
  switch (aStep)
  {
    case RELOAD_OCCLUSION_QUERIES: return ReloadAllOcclusionQueries();
    case RELOAD_VERTEX_SHADERS: return KR_VertexShader::RecreateAll();
    case RELOAD_BUFFERS: return ReloadAllVertexBuffers();
    case RELOAD_TEXTURES: return KR_Texture::ReloadAll();
    case RELOAD_SURFACES:
    {
      KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
      // A missing hook counts as success, so the sequence goes on without a surface system.
      return !locHooks.myReloadAll || locHooks.myReloadAll();
    }
    case RELOAD_MESHES: return KR_Mesh::ReloadAll();
    case RELOAD_CALLBACKS: return CallResourceCallbacks(true);
    default: return false;
  }
}

// Stops at the first failing step and then leaves ourDeviceReadyFlag as it was; the steps before
// it are not undone.
bool KR_RenderD3D::ReloadSequence(const char* aFunctionName)
{
  for (int locStep = 0; locStep < NUM_RELOAD_STEPS; ++locStep)
    if (!ReloadStep(locStep, aFunctionName))
    {
      // The callbacks name the failing entry themselves.
      if (locStep != RELOAD_CALLBACKS)
        KC_DEBUG("%s: %s", aFunctionName, locStepFailures[locStep]);
      return false;
    }
  ourDeviceReadyFlag = true;
  return true;
}

bool KR_RenderD3D::BeginDraw(bool aBeginSceneFlag)
{
  KR_RenderLock locLock;
  // While restoring is suspended the device stays as it is, and each frame just repeats the wait
  // text.
  if (ourRestoreSuspendedFlag && ourRestoreNeededFlag && NeedsReset())
    DrawWindowMessage(GetReloadMessage(), true);
  if (!ourRestoreSuspendedFlag && ourRestoreNeededFlag && NeedsReset())
  {
    KC_DEBUG("Restoring device after load");
    // One pixel narrower in the settings, so that Resize sees a new size.
    const int locWidth = myRenderSettings.myWidth;
    // With a width of 1024 the settings briefly say 1023 while Resize gets 1024. Without that,
    // Resize would see an unchanged size and only move the window. It stores 1024 again before
    // SetupDX, so failed tries do not narrow the picture step by step.
    myRenderSettings.myWidth = locWidth - 1;
    if (GetInstance()->Resize(locWidth, myRenderSettings.myHeight, myRenderSettings.myWindowX,
                              myRenderSettings.myWindowY))
      ourRestoreTries = 0;
    else
    {
      KC_DEBUG("Failed to restore device on try: %d", ourRestoreTries);
      ourRestoreNeededFlag = true;
      ++ourRestoreTries;
      // The log counts from 0 and the counter goes up after it, so the fifth failure in a row,
      // logged as try 4, makes it 5 and asks to quit. One success sets it back to 0.
      if (ourRestoreTries > 4)
      {
        KC_ERROR("TECHTEAM: Failed %d times, giving up!", ourRestoreTries);
        KC_ASSERT_TEXT(false, "Failed to restore d3d device");
        if (ourQuitFunction)
          ourQuitFunction(0);
      }
      if (ourRestoreRetryDelayMs > 0)
        KT_ThreadingTools::Sleep(ourRestoreRetryDelayMs);
    }
  }
  if (aBeginSceneFlag && !BeginScene())
    return false;
  SetViewport(0, 0, myRenderSettings.myWidth, myRenderSettings.myHeight, 0.0f, 1.0f);
  // A frame starts writing colour without destination alpha.
  KR_RenderStates locStates;
  locStates.myColorWriteMask = 7;
  // Only the colour-write group is named, as the other members of locStates hold mere defaults.
  ApplyRenderStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  return true;
}

void KR_RenderD3D::EndDraw()
{
  KR_RenderLock locLock;
  // The same check as in BeginDraw, so that a rounding mode changed while drawing shows up in the
  // same frame.
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  SetViewport(0, 0, myRenderSettings.myWidth, myRenderSettings.myHeight, 0.0f, 1.0f);
  EndScene();
}

void KR_RenderD3D::SuspendDeviceRestore(bool aSuspendFlag)
{
  KR_RenderLock locLock;
  ourRestoreSuspendedFlag = aSuspendFlag;
}

void KR_RenderD3D::RequestDeviceRestore()
{
  // Touches no device object, it only leaves the request for BeginDraw.
  KR_RenderLock locLock;
  ourRestoreNeededFlag = true;
  ourDeviceReadyFlag = false;
}

void KR_RenderD3D::Clean(bool aFullFlag)
{
  ReleaseInternalTextures(aFullFlag);
  // An external window belongs to the creator and stays. Giving up the renderer's own one also
  // clears the flag that makes Init refuse a second call.
  if (aFullFlag && !ourExternalWindowFlag)
  {
    ourRenderWindow = nullptr;
    myOwnWindowFlag = false;
  }
}


void KR_RenderD3D::DrawWindowMessage(const KC_LocChar* aText, bool aSpinnerFlag)
{
  KC_String locText;
  // The log takes single bytes, so a character outside ASCII becomes '?'. A null text gives an
  // empty line.
  for (const KC_LocChar* p = aText; p && *p; ++p)
    locText += char(*p < 0x80 ? *p : '?');
  if (aSpinnerFlag)
  {
    static const char locSpinner[4] = {'|', '/', '-', '\\'};
    const int64_t locMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    locText += "  ";
    // The character changes every quarter of a second, whatever the frame rate: at 1300 ms, 1300 /
    // 250 = 5 and 5 % 4 = 1 pick '/'.
    locText += locSpinner[(locMs / 250) % 4];
  }
  KC_DEBUG("%s", static_cast<const char*>(locText));
}

int KR_RenderD3D::DepthBiasToDepthUnits(float aBias)
{
  const double locUnits = double(aBias) * double(1 << 24);
  // Converting a double outside the range of int is undefined, so such values are clamped first.
  // The comparison is negated so that NaN, which fails every comparison, is caught as well; it
  // gives INT32_MAX.
  if (!(std::fabs(locUnits) < 2147483647.0))
    return locUnits < 0 ? INT32_MIN + 1 : INT32_MAX;
  return int(std::trunc(locUnits));
}

bool KR_RenderD3D::NextRingFill(int& aWritePos, int& aUsedSinceFill, int aFlushValue, int aCapacity,
                                int anElementSize, int aCount, int aMaxElements)
{
  // The flush value is a marker and not a position, so nothing is added to it. It must lie too
  // high for a fill to fit, so that the end test below starts the frame at 0.
  if (aWritePos != aFlushValue)
    aWritePos += aUsedSinceFill;
  // Cleared once it is added, or the next fill would skip the same space again.
  aUsedSinceFill = 0;
  KC_ASSERT_TEXT(aWritePos == aFlushValue || aWritePos <= aCapacity,
                 "curVB->myMemIndex == KR_D3D_VBIB_FLUSH_VALUE || curVB->myMemIndex <= aVertexBuffer->mySize");
  // From position 100 with 50 used and elements of 32, the position is 150; 150 % 32 = 22, so 10
  // more lead to 160, the start of element 5.
  if (anElementSize > 1 && aWritePos % anElementSize)
    aWritePos += anElementSize - aWritePos % anElementSize;
  // Ten elements from 160 end at 160 + 320 = 480: they fit a capacity of 512, while one of 400
  // sends the fill back to 0. The sum is made in 64 bits so that a large position or count cannot
  // overflow.
  const int64_t locEnd = int64_t(aWritePos) + int64_t(aCount) * anElementSize;
  if (locEnd > aCapacity || int64_t(aWritePos / anElementSize) + aCount > aMaxElements)
  {
    aWritePos = 0;
    return true;
  }
  return false;
}
