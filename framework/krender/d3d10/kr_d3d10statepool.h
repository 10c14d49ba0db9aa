// State objects of the Direct3D 10 back end are immutable and costly to
// make, while the device-state cache asks for one whenever a description
// changes. The pool makes one object per description key and keeps it until
// the device is cleaned, so a description seen once is never made again.
#pragma once

#include "gpu_device.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"

#include <cstdint>

class KR_D3D10StatePool
{
public:
  KR_D3D10StatePool();
  ~KR_D3D10StatePool();

  // The device new objects are made on; null makes none. ReleaseAll first
  // when the device changes.
  void SetDevice(GPU_Device* aDevice) { myDevice = aDevice; }

  // The object for the description, made on first request. Descriptions are
  // not compared: two with the same key share one object. A failed creation
  // is remembered as 0 (no object) for that key until ReleaseAll.
  GPU_Handle GetBlendState(const GPU_BlendDesc& aDesc);
  GPU_Handle GetRasterizerState(const GPU_RasterizerDesc& aDesc);
  GPU_Handle GetDepthStencilState(const GPU_DepthStencilDesc& aDesc);

  // Releases every object made and forgets every key.
  void ReleaseAll();

  int GetBlendStateCount() const { return myBlendList.Count(); }
  int GetRasterizerStateCount() const { return myRasterizerList.Count(); }
  int GetDepthStencilStateCount() const { return myDepthStencilList.Count(); }

  // The keys: alpha-to-coverage, target 0's enable and write mask and the
  // four factors; fill, cull, scissor, multisample, line antialiasing and
  // both biases; every field of the depth-stencil description.
  static uint32_t BlendKey(const GPU_BlendDesc& aDesc);
  static uint32_t RasterizerKey(const GPU_RasterizerDesc& aDesc);
  static uint32_t DepthStencilKey(const GPU_DepthStencilDesc& aDesc);

private:
  typedef KC_HashMap<uint32_t, GPU_Handle> StateMap;
  GPU_Handle Remember(StateMap& aMap, KC_GrowingArray<GPU_Handle>& aList, uint32_t aKey, GPU_Handle anObject);
  void ReleaseKind(StateMap& aMap, KC_GrowingArray<GPU_Handle>& aList);

  StateMap myBlendMap;
  KC_GrowingArray<GPU_Handle> myBlendList;
  StateMap myRasterizerMap;
  KC_GrowingArray<GPU_Handle> myRasterizerList;
  StateMap myDepthStencilMap;
  KC_GrowingArray<GPU_Handle> myDepthStencilList;
  GPU_Device* myDevice;
};
