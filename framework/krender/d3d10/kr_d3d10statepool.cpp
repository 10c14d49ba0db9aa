/*
 * Turns a blend, rasterizer or depth-stencil description into a 32-bit key and returns the handle
 * stored under it, creating the object through the device on a miss. Each kind has its own map for
 * lookups and its own list for release. Remember fills both and ReleaseKind empties both, so they
 * stay in step. Handles are released through whichever device is set at that moment, so the pool
 * must be emptied before that device is replaced or destroyed.
 */
#include "kr_d3d10statepool.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"

#include <cstring>

KR_D3D10StatePool::KR_D3D10StatePool()
  : myBlendMap(7),
    myBlendList(32, 32, true),
    myRasterizerMap(7),
    myRasterizerList(32, 32, true),
    myDepthStencilMap(7),
    myDepthStencilList(32, 32, true),
    myDevice(nullptr)
{
}

KR_D3D10StatePool::~KR_D3D10StatePool()
{
  ReleaseAll();
}

uint32_t KR_D3D10StatePool::BlendKey(const GPU_BlendDesc& aDesc)
{
  // The fields do not overlap while the write mask stays below 16 and each factor below 32. Enable
  // 1, mask 15, destination 1 and source 2 add 2 + 60 + 64 + 4096 = 4222, before the alpha
  // factors.
  return uint32_t(aDesc.myAlphaToCoverage) + 2u * uint32_t(aDesc.myBlendEnable[0]) +
         4u * uint32_t(aDesc.myWriteMask[0]) + 64u * aDesc.myDestBlend + 2048u * aDesc.mySrcBlend +
         65536u * aDesc.myDestBlendAlpha + 2097152u * aDesc.mySrcBlendAlpha;
}

uint32_t KR_D3D10StatePool::RasterizerKey(const GPU_RasterizerDesc& aDesc)
{
  uint32_t locSlopeBits;
  memcpy(&locSlopeBits, &aDesc.mySlopeScaledDepthBias, sizeof(locSlopeBits));
  const uint32_t locFlags = aDesc.myFillMode + 4u * aDesc.myCullMode + 16u * uint32_t(aDesc.myScissorEnable) +
                            32u * uint32_t(aDesc.myMultisampleEnable) + 64u * uint32_t(aDesc.myAntialiasedLineEnable);
  // The flags fill bits 0 to 6 and the shift keeps the biases above them. Flags of 31 with a depth
  // bias of 1 and a slope of 0 give 31 ^ 128 = 159.
  return locFlags ^ ((locSlopeBits ^ uint32_t(aDesc.myDepthBias)) << 7);
}

uint32_t KR_D3D10StatePool::DepthStencilKey(const GPU_DepthStencilDesc& aDesc)
{
  // The 52 bytes of the description in Direct3D 10's layout (the masks
  // share one word), so padding never reaches the hash.
  uint32_t locWords[13] = {uint32_t(aDesc.myDepthEnable),
                           uint32_t(aDesc.myDepthWrite),
                           aDesc.myDepthFunc,
                           uint32_t(aDesc.myStencilEnable),
                           uint32_t(aDesc.myStencilReadMask) | (uint32_t(aDesc.myStencilWriteMask) << 8),
                           aDesc.myFront.myFailOp,
                           aDesc.myFront.myDepthFailOp,
                           aDesc.myFront.myPassOp,
                           aDesc.myFront.myFunc,
                           aDesc.myBack.myFailOp,
                           aDesc.myBack.myDepthFailOp,
                           aDesc.myBack.myPassOp,
                           aDesc.myBack.myFunc};
  // Read mask 0xFF and write mask 0x0F reach the hash as the single word 0x0FFF.
  return KC_HashBuffer(locWords, int(sizeof(locWords)), 0);
}

GPU_Handle KR_D3D10StatePool::Remember(StateMap& aMap, KC_GrowingArray<GPU_Handle>& aList, uint32_t aKey,
                                       GPU_Handle anObject)
{
  KC_ASSERT_TEXT(anObject != 0, "SUCCEEDED(hr)");
  if (!anObject)
    KC_ERROR("TECHTEAM: A state object could not be created: %s",
             myDevice ? myDevice->GetLastError().c_str() : "no device");
  // A 0 is stored too, so later requests for the key hit the map and do not retry the creation. It
  // also enters the list, and therefore the state counts.
  aMap[aKey] = anObject;
  aList.Add(anObject);
  return anObject;
}

GPU_Handle KR_D3D10StatePool::GetBlendState(const GPU_BlendDesc& aDesc)
{
  const uint32_t locKey = BlendKey(aDesc);
  GPU_Handle locObject = 0;
  if (myBlendMap.Find(locKey, locObject))
    return locObject;
  return Remember(myBlendMap, myBlendList, locKey, myDevice ? myDevice->CreateBlendState(aDesc) : 0);
}

GPU_Handle KR_D3D10StatePool::GetRasterizerState(const GPU_RasterizerDesc& aDesc)
{
  const uint32_t locKey = RasterizerKey(aDesc);
  GPU_Handle locObject = 0;
  if (myRasterizerMap.Find(locKey, locObject))
    return locObject;
  return Remember(myRasterizerMap, myRasterizerList, locKey, myDevice ? myDevice->CreateRasterizerState(aDesc) : 0);
}

GPU_Handle KR_D3D10StatePool::GetDepthStencilState(const GPU_DepthStencilDesc& aDesc)
{
  const uint32_t locKey = DepthStencilKey(aDesc);
  GPU_Handle locObject = 0;
  if (myDepthStencilMap.Find(locKey, locObject))
    return locObject;
  return Remember(myDepthStencilMap, myDepthStencilList, locKey,
                  myDevice ? myDevice->CreateDepthStencilState(aDesc) : 0);
}

void KR_D3D10StatePool::ReleaseKind(StateMap& aMap, KC_GrowingArray<GPU_Handle>& aList)
{
  // Zeros from failed creations are skipped. With no device set, the handles are forgotten without
  // a release.
  for (int i = 0; i < aList.Count(); ++i)
    if (aList[i] && myDevice)
      myDevice->Release(aList[i]);
  // Map and list go together, since a surviving map entry would hand out a released handle.
  aMap.RemoveAll(true);
  aList.RemoveAll();
}

void KR_D3D10StatePool::ReleaseAll()
{
  ReleaseKind(myBlendMap, myBlendList);
  ReleaseKind(myRasterizerMap, myRasterizerList);
  ReleaseKind(myDepthStencilMap, myDepthStencilList);
}
