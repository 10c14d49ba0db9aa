// Direct3D 10 occlusion queries: a handle is an index into the query list,
// whose empty entries are free handles; handles survive device resets (the
// queries are released at Clean and made again in the restore).
#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_renderlock.h"

#include <chrono>
#include <thread>

// Counts the samples that pass the depth test between a Begin and an End. A caller creates a
// query, begins and ends it around its draws, then asks for the result, which is polled for about
// ourQueryTimeoutMs milliseconds at most. All of this works on the shared list myOcclusionQueries.
// Creating, destroying, beginning, ending, releasing and reloading take the render lock
// themselves, while the result call asserts that its caller already holds it.
int KR_RenderD3D10::ourQueryTimeoutMs = 200;

namespace
{
  void* locAsPointer(GPU_Handle aHandle)
  {
    return reinterpret_cast<void*>(uintptr_t(aHandle));
  }
}

// The guard of destroy, begin and end: false (after its assertion) for a
// handle that names no query.
bool KR_RenderD3D10::IsQueryHandleValid(int anIndex, const char* aNegative, const char* aPastEnd,
                                        const char* aNull) const
{
  // Each assertion is followed by a plain test, so the false answer does not depend on what the
  // assertion does. The range tests come first because the last one indexes the list.
  KC_ASSERT_TEXT(anIndex >= 0, aNegative);
  if (anIndex < 0)
    return false;
  KC_ASSERT_TEXT(anIndex < myOcclusionQueries.Count(), aPastEnd);
  if (anIndex >= myOcclusionQueries.Count())
    return false;
  KC_ASSERT_TEXT(myOcclusionQueries[anIndex], aNull);
  return myOcclusionQueries[anIndex] != 0;
}

int KR_RenderD3D10::CreateOcclusionQuery()
{
  KR_RenderLock locLock;
  const GPU_Handle locQuery = ourDevice ? ourDevice->CreateQuery(GPU_QUERY_OCCLUSION) : 0;
  if (!locQuery)
    return -1;
  TrackResource(locAsPointer(locQuery), "Occlusion query", __FILE__, __LINE__);
  // The first empty entry is reused before the list grows: with entries {5, 0, 7} the new handle
  // is 1, with {5, 6, 7} it is 3. Entries are never shifted, since that would change the handles
  // callers hold.
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (!myOcclusionQueries[i])
    {
      myOcclusionQueries[i] = locQuery;
      return i;
    }
  myOcclusionQueries.Add(locQuery);
  return myOcclusionQueries.Count() - 1;
}

void KR_RenderD3D10::DestroyOcclusionQuery(int anIndex)
{
  KR_RenderLock locLock;
  if (!IsQueryHandleValid(anIndex, "destroying occlusion query with index < 0",
                          "destroying occlusion query with index >= count", "destroying occlusion query NULL pointer"))
    return;
  ReleaseObject(myOcclusionQueries[anIndex]);
}

void KR_RenderD3D10::BeginOcclusionQuery(int anIndex)
{
  KR_RenderLock locLock;
  if (IsQueryHandleValid(anIndex, "beginning occlusion query with index < 0",
                         "beginning occlusion query with index >= count", "beginning occlusion query NULL pointer") &&
      ourDevice)
    ourDevice->Begin(myOcclusionQueries[anIndex]);
}

void KR_RenderD3D10::EndOcclusionQuery(int anIndex)
{
  KR_RenderLock locLock;
  if (IsQueryHandleValid(anIndex, "ending occlusion query with index < 0", "ending occlusion query with index >= count",
                         "ending occlusion query NULL pointer") &&
      ourDevice)
    ourDevice->End(myOcclusionQueries[anIndex]);
}

int KR_RenderD3D10::GetOcclusionQueryResult(int anIndex)
{
  // A bad handle, a missing device, a failed read and a timeout all give 0, so the caller cannot
  // tell them from a true count of zero.
  KR_Render::AssertRenderLockOwned();
  if (!ourDevice || anIndex < 0 || anIndex >= myOcclusionQueries.Count() || !myOcclusionQueries[anIndex])
    return 0;
  // Poll until the count arrives; one that does not come within 200 ms
  // counts as nothing visible.
  const auto locStart = std::chrono::steady_clock::now();
  for (;;)
  {
    uint64_t locSamples = 0;
    const GPU_QueryResult locResult = ourDevice->GetData(myOcclusionQueries[anIndex], &locSamples, sizeof(locSamples));
    if (locResult == GPU_QUERY_READY)
      return int(uint32_t(locSamples));
    if (locResult != GPU_QUERY_NOT_READY ||
        std::chrono::steady_clock::now() - locStart > std::chrono::milliseconds(ourQueryTimeoutMs))
      return 0;
    // The render lock stays held during the wait, so yielding gives up the time slice but does not
    // let in a thread that needs the lock.
    std::this_thread::yield();
  }
}

void KR_RenderD3D10::ReleaseAllOcclusionQueries()
{
  KR_RenderLock locLock;
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    ReleaseObject(myOcclusionQueries[i]);
}

bool KR_RenderD3D10::ReloadAllOcclusionQueries()
{
  KR_RenderLock locLock;
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (!myOcclusionQueries[i])
    {
      myOcclusionQueries[i] = ourDevice ? ourDevice->CreateQuery(GPU_QUERY_OCCLUSION) : 0;
      // Stops at the first failure. Queries already made stay in their entries, and a later call
      // goes on with the empty ones.
      if (!myOcclusionQueries[i])
        return false;
      TrackResource(locAsPointer(myOcclusionQueries[i]), "", __FILE__, __LINE__);
    }
  return true;
}
