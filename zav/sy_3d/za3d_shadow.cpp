#include "za3d_shadow.h"

ZA3D_ShadowManager* ZA3D_ShadowManager::ourInstance = nullptr;
int ZA3D_ShadowManager::ourTemplateMode = 0;

bool ZA3D_ShadowManager::Create(const char* aStencilSurface, const char* aDefaultBlobTexture, const char* aBlobSurface)
{
  if (ourInstance)
    return false;
  ourInstance = new ZA3D_ShadowManager();
  return true;
}

void ZA3D_ShadowManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}
