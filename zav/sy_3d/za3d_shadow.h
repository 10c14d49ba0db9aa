// The shadow container of the 3D layer: templates, instances and the
// per-frame stencil and blob shadow passes. The front end creates it at its
// first setup; the shadow passes themselves come with the world's frame, so
// for now creation succeeds and drawing does nothing.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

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
  // screen height: "Shadows.ScreenFadeStart" and "Shadows.ScreenFadeStop"
  // scaled by how level the current view's camera looks and, with the
  // ground-height query, how close above the ground it is. Both 0 with
  // "Shadows.ScreenFadeEnable" off, under "superscreenshot" or without a
  // current view.
  static void GetScreenFade(float& aStartOut, float& aStopOut);

  // The distance shadows are drawn to (world units).
  void SetShadowDistance(float aDistance) { myShadowDistance = aDistance; }
  float GetShadowDistance() const { return myShadowDistance; }

  // What the application gives the shadow drawing (null: none). The ground
  // height under a position (the query flags of the main objects' GetY);
  // the screen fade lowers the band near the ground with it.
  static float (*ourGroundHeightQuery)(const KC_Vector3f& aPosition, int aQueryFlags);
  // Asked before an object's stencil shadow is drawn: true when the
  // application draws that shadow itself.
  static bool (*ourStencilShadowHook)(const KR_MainObject* anObject);

  // The templates' mode switch (1 after the front end's setup).
  static int ourTemplateMode;

private:
  ZA3D_ShadowManager() = default;
  ~ZA3D_ShadowManager();
  KC_GrowingArray<ZA3D_ShadowInstance*> myInstances{16, 16};
  float myShadowDistance = 0.0f;
  static ZA3D_ShadowManager* ourInstance;
};
