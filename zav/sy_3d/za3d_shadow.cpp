#include "za3d_shadow.h"

#include "sy3d_worldvariables.h"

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

ZA3D_ShadowManager::~ZA3D_ShadowManager()
{
  for (int i = myInstances.Count() - 1; i >= 0; --i)
    delete myInstances[i];
  myInstances.RemoveAll();
}

ZA3D_ShadowInstance* ZA3D_ShadowManager::CreateInstance(KR_MainObject* anObject, const char* aShadowFile, int aFlags)
{
  if (!anObject || !aShadowFile || !aShadowFile[0])
    return nullptr;
  ZA3D_ShadowInstance* locInstance = new ZA3D_ShadowInstance{anObject, KC_String(aShadowFile), aFlags};
  myInstances.Add(locInstance);
  return locInstance;
}

void ZA3D_ShadowManager::ReleaseInstance(ZA3D_ShadowInstance* anInstance)
{
  for (int i = 0; i < myInstances.Count(); ++i)
    if (myInstances[i] == anInstance)
    {
      myInstances.RemoveCyclicAtIndex(i);
      delete anInstance;
      return;
    }
}

void ZA3D_ShadowManager::GetScreenFade(float& aStartOut, float& aStopOut)
{
  aStartOut = SY3D_WorldVariables::ourShadowsScreenFadeStart;
  aStopOut = SY3D_WorldVariables::ourShadowsScreenFadeStop;
}
