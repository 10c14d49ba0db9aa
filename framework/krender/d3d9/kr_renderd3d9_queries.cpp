// Direct3D 9 occlusion queries (handles are indices that survive a device
// reset), read-back of the rendered picture and screenshots.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kf_file.h"
#include "gpu_device.h"
#include "kr_renderlock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

// Gives out the handle, an index into myOcclusionQueries, or -1 when there is no device or it
// refuses the query. An index must keep its meaning for as long as a caller holds it, so the array
// is never compacted.
int KR_RenderD3D9::CreateOcclusionQuery()
{
  KR_RenderLock locLock;
  Gpu9Query* locQuery = nullptr;
  if (!ourDevice || Gpu9_CreateQuery(ourDevice, GPU9_QUERY_OCCLUSION, &locQuery) != GPU9_OK)
    return -1;
  TrackResource(locQuery, "Occlusion query", __FILE__, __LINE__);
  // The first empty slot is used before the array grows. With slots 0 to 2 made and slot 1
  // destroyed, the next call returns 1; with all three in use it returns 3.
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (!myOcclusionQueries[i])
    {
      myOcclusionQueries[i] = locQuery;
      return i;
    }
  myOcclusionQueries.Add(locQuery);
  return myOcclusionQueries.Count() - 1;
}

// Empties the slot but leaves it in the array, because removing it would shift the queries behind
// it and change the handles of other callers.
void KR_RenderD3D9::DestroyOcclusionQuery(int anIndex)
{
  KR_RenderLock locLock;
  KC_ASSERT_TEXT(anIndex >= 0, "destroying occlusion query with index < 0");
  KC_ASSERT_TEXT(anIndex < myOcclusionQueries.Count(), "destroying occlusion query with index >= count");
  // Repeats the asserted range as a plain test, so that a bad handle, such as the -1 of a failed
  // create, is ignored wherever execution goes on after the assertion.
  if (anIndex < 0 || anIndex >= myOcclusionQueries.Count())
    return;
  KC_ASSERT_TEXT(myOcclusionQueries[anIndex], "destroying occlusion query NULL pointer");
  if (!myOcclusionQueries[anIndex])
    return;
  // Tracking ends while the pointer still names a live query. The slot is set to null last, which
  // marks it as free for CreateOcclusionQuery.
  UntrackResource(myOcclusionQueries[anIndex]);
  Gpu9_ReleaseQuery(myOcclusionQueries[anIndex]);
  myOcclusionQueries[anIndex] = nullptr;
}

// Starts the count of visible pixels; what is drawn up to EndOcclusionQuery with the same handle
// goes into it.
void KR_RenderD3D9::BeginOcclusionQuery(int anIndex)
{
  KC_ASSERT_TEXT(anIndex >= 0, "beginning occlusion query with index < 0");
  KC_ASSERT_TEXT(anIndex < myOcclusionQueries.Count(), "beginning occlusion query with index >= count");
  if (anIndex < 0 || anIndex >= myOcclusionQueries.Count())
    return;
  KC_ASSERT_TEXT(myOcclusionQueries[anIndex], "beginning occlusion query NULL pointer");
  if (myOcclusionQueries[anIndex])
    Gpu9_IssueQuery(myOcclusionQueries[anIndex], GPU9_ISSUE_BEGIN);
}

// Closes the count. The GPU works behind the CPU, so the number is usually not there yet when this
// returns; GetOcclusionQueryResult waits for it.
void KR_RenderD3D9::EndOcclusionQuery(int anIndex)
{
  KC_ASSERT_TEXT(anIndex >= 0, "ending occlusion query with index < 0");
  KC_ASSERT_TEXT(anIndex < myOcclusionQueries.Count(), "ending occlusion query with index >= count");
  if (anIndex < 0 || anIndex >= myOcclusionQueries.Count())
    return;
  KC_ASSERT_TEXT(myOcclusionQueries[anIndex], "ending occlusion query NULL pointer");
  if (myOcclusionQueries[anIndex])
    Gpu9_IssueQuery(myOcclusionQueries[anIndex], GPU9_ISSUE_END);
}

// Blocks the caller until the count is there. A bad handle, a device error and a timeout also give
// 0, so a caller cannot tell them from an object that is really hidden.
int KR_RenderD3D9::GetOcclusionQueryResult(int anIndex)
{
  const bool locValid = anIndex >= 0 && anIndex < myOcclusionQueries.Count() && myOcclusionQueries[anIndex];
  KC_ASSERT_TEXT(locValid, "0");
  if (!locValid)
    return 0;
  // Poll until the count arrives; a result that does not come within 200 ms
  // counts as nothing visible.
  const auto locStart = std::chrono::steady_clock::now();
  for (;;)
  {
    uint32_t locPixels = 0;
    const Gpu9Result locResult = Gpu9_GetQueryData(myOcclusionQueries[anIndex], &locPixels);
    if (locResult == GPU9_OK)
      return int(locPixels);
    // Only the still-drawing status keeps the loop going; any other failure ends it at once. The
    // clock is read only while the result is pending.
    if (locResult != GPU9_STILLDRAWING ||
        std::chrono::steady_clock::now() - locStart > std::chrono::milliseconds(200))
      return 0;
    std::this_thread::yield();
  }
}

// Releases the queries but keeps the length of the array, so that ReloadAllOcclusionQueries can
// put new ones under the same indices after the device reset.
void KR_RenderD3D9::ReleaseAllOcclusionQueries()
{
  KR_RenderLock locLock;
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (myOcclusionQueries[i])
    {
      UntrackResource(myOcclusionQueries[i]);
      Gpu9_ReleaseQuery(myOcclusionQueries[i]);
      myOcclusionQueries[i] = nullptr;
    }
}

// Refills empty slots in place and stops at the first failure. Slots filled before it keep their
// queries, and a later call passes over them.
bool KR_RenderD3D9::ReloadAllOcclusionQueries()
{
  KR_RenderLock locLock;
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (!myOcclusionQueries[i])
    {
      if (!ourDevice || Gpu9_CreateQuery(ourDevice, GPU9_QUERY_OCCLUSION, &myOcclusionQueries[i]) != GPU9_OK)
        return false;
      TrackResource(myOcclusionQueries[i], "Occlusion query", __FILE__, __LINE__);
    }
  return true;
}

// ---- Read-back -----------------------------------------------------------------------------------

bool KR_RenderD3D9::DumpScreenTemp(uint32_t* somePixels, bool aFromBackBufferFlag)
{
  // somePixels must have room for myWidth * myHeight pixels of 32 bits, packed without gaps
  // between rows.
  KR_RenderLock locLock;
  if (!somePixels || !ourDevice || !myDefaultRenderTarget)
    return false;
  const int locDestWidth = myRenderSettings.myWidth;
  const int locDestHeight = myRenderSettings.myHeight;
  if (locDestWidth <= 0 || locDestHeight <= 0)
    return false;
  int locWidth = 0, locHeight = 0;
  Gpu9_GetSurfaceSize(myDefaultRenderTarget, &locWidth, &locHeight);
  // The copy: the back buffer, or the front buffer as the desktop shows it
  // (a window's picture at the window's place on a desktop-sized surface).
  const bool locFrontInWindow = !aFromBackBufferFlag && !myRenderSettings.myFullscreen;
  // Direct3D 9 hands out the front buffer of a windowed device as the whole desktop, so the copy
  // has to be of desktop size.
  if (locFrontInWindow)
    Gpu9_GetDesktopSize(&locWidth, &locHeight);
  Gpu9Surface* locCopy = nullptr;
  if (Gpu9_CreateSurface(ourDevice, locWidth, locHeight, GPU9_FMT_A8R8G8B8, &locCopy) != GPU9_OK)
    return false;
  const int locX = locFrontInWindow ? myRenderSettings.myWindowX : 0;
  const int locY = locFrontInWindow ? myRenderSettings.myWindowY : 0;
  bool locResult = aFromBackBufferFlag ? Gpu9_StretchRect(ourDevice, myDefaultRenderTarget, locCopy) == GPU9_OK
                                       : Gpu9_GetFrontBufferData(ourDevice, locCopy, locX, locY) == GPU9_OK;
  void* locPixels = nullptr;
  int locPitch = 0;
  if (locResult && Gpu9_LockSurface(locCopy, &locPixels, &locPitch) == GPU9_OK)
  {
    // Only the part of the window on the copy is read; the rest stays 0.
    const int locLeft = locX > 0 ? locX : 0;
    const int locTop = locY > 0 ? locY : 0;
    // Clips the window to the copy. A window 800 wide at x = -100 gives locLeft 0 and locRight
    // 700: each row gets 700 pixels from column 100 on, and its first 100 columns stay 0.
    const int locRight = std::min(locX + locDestWidth, locWidth);
    const int locBottom = std::min(locY + locDestHeight, locHeight);
    memset(somePixels, 0, size_t(locDestWidth) * size_t(locDestHeight) * 4);
    // The test of locRight against locLeft matters for a window wholly off one side: the negative
    // width would turn into a huge size_t in memcpy.
    for (int y = locTop; y < locBottom && locRight > locLeft; ++y)
      memcpy(somePixels + size_t(y - locY) * size_t(locDestWidth) + size_t(locLeft - locX),
             static_cast<const uint8_t*>(locPixels) + size_t(y) * size_t(locPitch) + size_t(locLeft) * 4,
             size_t(locRight - locLeft) * 4);
    Gpu9_UnlockSurface(locCopy);
  }
  else
    locResult = false;
  Gpu9_ReleaseSurface(locCopy);
  return locResult;
}

bool KR_RenderD3D9::SaveScreenshot(const char* aFileName, bool aUseDeviceFlag, bool aFromBackBufferFlag)
{
  if (!aUseDeviceFlag)
    return KR_Render::SaveScreenshot(aFileName, false, aFromBackBufferFlag);
  // Through the device: the picture as a JPEG file whatever the name's
  // extension, its folders made first.
  KR_RenderLock locLock;
  // DumpScreenTemp takes the render lock again on this thread, so the lock has to nest.
  const int locWidth = myRenderSettings.myWidth, locHeight = myRenderSettings.myHeight;
  if (!aFileName || locWidth <= 0 || locHeight <= 0)
    return false;
  KC_GrowingArray<uint32_t> locPixels;
  locPixels.SetCount(locWidth * locHeight);
  if (!DumpScreenTemp(locPixels.GetBuffer(), aFromBackBufferFlag))
    return false;
  KC_GrowingArray<uint8_t> locRgb;
  locRgb.SetCount(locPixels.Count() * 3);
  // Turns each 32-bit pixel into three bytes, red first, and drops the alpha: 0xFF336699 becomes
  // 0x33, 0x66, 0x99.
  for (int i = 0; i < locPixels.Count(); ++i)
  {
    locRgb[i * 3 + 0] = uint8_t(locPixels[i] >> 16);
    locRgb[i * 3 + 1] = uint8_t(locPixels[i] >> 8);
    locRgb[i * 3 + 2] = uint8_t(locPixels[i]);
  }
  std::string locError;
  // When the folder cannot be made the JPEG writer is not called, locError stays empty and the
  // message names the folder as the reason.
  if (!KF_File::CreatePath(aFileName) ||
      !GPU_WriteJpegFile(aFileName, locRgb.GetBuffer(), uint32_t(locWidth), uint32_t(locHeight), 90, &locError))
  {
    KC_ERROR("Failed to save screenshot %s. Reason: %s", aFileName,
             locError.empty() ? "its folder cannot be made" : locError.c_str());
    return false;
  }
  return true;
}
