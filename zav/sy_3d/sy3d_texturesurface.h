// A surface instance made to show one texture (a screen bitmap, the debug
// texture view), with whether this holder owns it: an owned instance goes
// with the holder, a borrowed one stays with its maker.
#pragma once

class KR_SurfaceInstance;

class SY3D_TextureSurface
{
public:
  SY3D_TextureSurface() = default;
  SY3D_TextureSurface(KR_SurfaceInstance* anInstance, bool anOwnedFlag)
    : myOwnedFlag(anOwnedFlag), myInstance(anInstance)
  {
  }
  ~SY3D_TextureSurface() { Reset(nullptr, false); }
  SY3D_TextureSurface(const SY3D_TextureSurface&) = delete;
  SY3D_TextureSurface& operator=(const SY3D_TextureSurface&) = delete;

  // Lets the instance held until now go (deleted only when owned) and holds
  // the new one.
  void Reset(KR_SurfaceInstance* anInstance, bool anOwnedFlag);
  KR_SurfaceInstance* Get() const { return myInstance; }
  bool IsOwned() const { return myOwnedFlag; }

private:
  bool myOwnedFlag = false;
  KR_SurfaceInstance* myInstance = nullptr;
};
