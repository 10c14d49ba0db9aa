/*
 * Shares compiled configurations between meshes by counting references. A lookup with Find comes
 * first; Add appends without looking for an equal entry, and Release takes the handle out once its
 * count falls to zero. Serials come from one counter for all lists, while ids are chosen per list
 * and reused.
 */
#include "kr_d3dvs_configlist.h"

#include "kc_assert.h"

#include <atomic>
#include <cstring>

namespace
{
  std::atomic<uint32_t> locNextSerial{0};
}

KR_D3DVS_ConfigList::~KR_D3DVS_ConfigList()
{
  // Only the handle records go; myDeviceData is not freed.
  for (int i = myHandles.Count() - 1; i >= 0; --i)
    delete myHandles[i];
}

bool KR_D3DVS_ConfigList::Matches(const KR_D3DVSConfigData& c, const KR_D3DVSConfigData& s)
{
  if (c.myNumStreams != s.myNumStreams || c.myXYZW != s.myXYZW || c.myDiffuseRGB != s.myDiffuseRGB ||
      c.myDiffuseAlpha != s.myDiffuseAlpha || c.mySpecularRGB != s.mySpecularRGB ||
      c.mySpecularAlpha != s.mySpecularAlpha || memcmp(c.myOutputs, s.myOutputs, sizeof(c.myOutputs)) != 0 ||
      c.myNumTextureStages != s.myNumTextureStages || c.myFogFlag != s.myFogFlag || c.myFlags != s.myFlags)
    return false;
  // Words past the stage count are not compared, so leftovers there do not split equal set-ups.
  for (int i = 0; i < c.myNumTextureStages && i < KR_VS_MAX_STAGES; ++i)
    if (c.myTextureStageGen[i] != s.myTextureStageGen[i])
      return false;
  for (int i = 0; i < c.myNumStreams && i < KR_VS_MAX_STREAMS; ++i)
    if (c.myVertexFormatList[i] != s.myVertexFormatList[i])
      return false;
  return true;
}

KR_D3DVS_ConfigList::Handle* KR_D3DVS_ConfigList::Find(const KR_D3DVSConfigData& aSetup)
{
  for (int i = 0; i < myHandles.Count(); ++i)
  {
    if (Matches(myHandles[i]->myConfig, aSetup))
    {
      ++myHandles[i]->myRefCount;
      return myHandles[i];
    }
  }
  return nullptr;
}

KR_D3DVS_ConfigList::Handle* KR_D3DVS_ConfigList::Add(const KR_D3DVSConfigData& aConfig, void* aDeviceData)
{
  Handle* locHandle = new Handle{1, locNextSerial.fetch_add(1) + 1, 0, aConfig, aDeviceData};
  int j = 0;
  // With ids 0, 1 and 3 taken, j moves to 1, then 2, finds no match in a full pass and stays 2.
  for (int i = 0; i < myHandles.Count(); ++i)
  {
    if (myHandles[i]->myId == j)
    {
      ++j;
      i = -1;   // scan again for the new candidate
    }
  }
  // n handles can block at most n ids, so a free one lies in 0 to n.
  KC_ASSERT(j <= myHandles.Count());
  locHandle->myId = j;
  myHandles.Add(locHandle);
  return locHandle;
}

bool KR_D3DVS_ConfigList::Release(Handle* aHandle, void** aDeviceDataOut)
{
  *aDeviceDataOut = nullptr;
  if (!aHandle || --aHandle->myRefCount > 0)
    return false;
  for (int i = 0; i < myHandles.Count(); ++i)
  {
    if (myHandles[i] == aHandle)
    {
      myHandles.RemoveAtIndex(i);
      break;
    }
  }
  *aDeviceDataOut = aHandle->myDeviceData;
  delete aHandle;
  return true;
}
