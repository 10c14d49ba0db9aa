// The few surface services that the renderer core, the views and the screen
// bitmaps call, as a table the surface code fills when it starts. The surface
// classes sit above this layer of the front end; until the table is filled,
// each entry is null and the callers do without (no defines, no instances).
#pragma once

class KR_SurfaceInstance;
class KR_Texture;

struct KR_SurfaceHooks
{
  // The global define list of the surface preprocessor.
  bool (*myAddGlobalDefine)(const char* aName);
  bool (*myRemoveGlobalDefine)(const char* aName);
  // Forgets the instance the back end applied last.
  void (*myResetCurrentInstance)();
  // Releases the device data of every surface.
  void (*myReleaseAllRenderData)();
  // PrepareSurface and the surface's own reload for every surface; false at
  // the first failure.
  bool (*myReloadAll)();
  // A new instance of the named surface holding aTexture (which it
  // references); null when the surface or the instance cannot be made.
  KR_SurfaceInstance* (*myGetInstanceWithTexture)(const char* aSurfaceName, KR_Texture* aTexture);
  void (*myDestroyInstance)(KR_SurfaceInstance* anInstance);
  // The first texture of the instance's first texture list, or null.
  KR_Texture* (*myGetFirstTexture)(const KR_SurfaceInstance* anInstance);
  // The index of the instance's custom pass of that name, or -1.
  int (*myFindPass)(const KR_SurfaceInstance* anInstance, const char* aPassName);

  static KR_SurfaceHooks& Get();
};
