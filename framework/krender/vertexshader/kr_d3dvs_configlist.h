// The configurations a generated shader has made, each behind a counted
// handle that meshes keep: equal set-ups share one, a handle's id is the
// smallest number no other handle of the shader uses. The caller holds the
// load lock around every call.
#pragma once

#include "kr_d3dvs_config.h"

#include "kc_growingarray.h"

#include <cstdint>

class KR_D3DVS_ConfigList
{
public:
  struct Handle
  {
    int myRefCount;
    uint32_t mySerial;
    int myId;
    KR_D3DVSConfigData myConfig;
    void* myDeviceData;     // the back end's compiled variants
  };

  ~KR_D3DVS_ConfigList();

  // Equality as configurations are shared: streams, transform, colour
  // sources, output codes, the stage words in use, fog, flags and formats.
  static bool Matches(const KR_D3DVSConfigData& aConfig, const KR_D3DVSConfigData& aSetup);

  // The handle of an equal configuration with one reference added, or null.
  Handle* Find(const KR_D3DVSConfigData& aSetup);
  // A new handle (one reference) for a configuration made outside the lock.
  Handle* Add(const KR_D3DVSConfigData& aConfig, void* aDeviceData);
  // Drops one reference; true when it was the last (the handle is removed and
  // deleted; its device data is the caller's to free, returned in
  // *aDeviceDataOut).
  bool Release(Handle* aHandle, void** aDeviceDataOut);

  int Count() const { return myHandles.Count(); }
  Handle* Get(int anIndex) const { return myHandles[anIndex]; }

private:
  KC_GrowingArray<Handle*> myHandles{16, 16};
};
