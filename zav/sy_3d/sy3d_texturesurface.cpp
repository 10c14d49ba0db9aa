/*
 * Swaps the held surface instance; handing in the one already held destroys nothing and only
 * updates the ownership flag.
 */
#include "sy3d_texturesurface.h"

#include "kr_surfacehooks.h"

void SY3D_TextureSurface::Reset(KR_SurfaceInstance* anInstance, bool anOwnedFlag)
{
  if (myInstance && myInstance != anInstance && myOwnedFlag)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(myInstance);
  }
  myInstance = anInstance;
  myOwnedFlag = anOwnedFlag;
}
