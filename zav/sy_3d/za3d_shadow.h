// The shadow container of the 3D layer: templates, instances and the
// per-frame stencil and blob shadow passes. The front end creates it at its
// first setup; the shadow passes themselves come with the world's frame, so
// for now creation succeeds and drawing does nothing.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KR_MainObject;

// One object's shadow as the manager keeps it: the object, the shadow file
// it casts by and the flags it was asked for with.
struct ZA3D_ShadowInstance
{
  KR_MainObject* myObject;
  KC_String myFile;
  int myFlags;
};

class ZA3D_ShadowManager
{
public:
  // Surfaces named by the render files; false when the container exists.
  static bool Create(const char* aStencilSurface, const char* aDefaultBlobTexture, const char* aBlobSurface);
  static void Destroy();
  static ZA3D_ShadowManager* GetInstance() { return ourInstance; }

  void Render() {}
  // Bytes of the two shadow buffers (for the memory summary).
  int GetBufferBytes() const { return 0; }

  // A shadow of the object by the shadow file; the manager owns it. Null
  // without an object or a file.
  ZA3D_ShadowInstance* CreateInstance(KR_MainObject* anObject, const char* aShadowFile, int aFlags);
  // Frees an instance this manager made (any other pointer is left alone).
  void ReleaseInstance(ZA3D_ShadowInstance* anInstance);
  int GetNumInstances() const { return myInstances.Count(); }
  // The band of the screen in which shadows fade out, as fractions of the
  // screen height ("Shadows.ScreenFadeStart" and "Shadows.ScreenFadeStop").
  static void GetScreenFade(float& aStartOut, float& aStopOut);

  // The templates' mode switch (1 after the front end's setup).
  static int ourTemplateMode;

private:
  ZA3D_ShadowManager() = default;
  ~ZA3D_ShadowManager();
  KC_GrowingArray<ZA3D_ShadowInstance*> myInstances{16, 16};
  static ZA3D_ShadowManager* ourInstance;
};
