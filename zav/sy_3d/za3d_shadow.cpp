#include "za3d_shadow.h"

#include "kc_commandline.h"
#include "kr_camera.h"
#include "kr_view.h"
#include "sy3d_worldvariables.h"

#include <algorithm>
#include <cmath>

ZA3D_ShadowManager* ZA3D_ShadowManager::ourInstance = nullptr;
int ZA3D_ShadowManager::ourTemplateMode = 0;
float (*ZA3D_ShadowManager::ourGroundHeightQuery)(const KC_Vector3f&, int) = nullptr;
bool (*ZA3D_ShadowManager::ourStencilShadowHook)(const KR_MainObject*) = nullptr;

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
  aStartOut = aStopOut = 0.0f;
  const KR_View* locView = KR_View::ourCurrentView;
  if (!SY3D_WorldVariables::ourShadowsScreenFadeEnable || !locView || KC_CommandLine::IsPresent("superscreenshot"))
    return;
  // The camera's third orientation row is its viewing direction.
  const KC_Matrix44& m = locView->myCamera.myMatrix;
  const double x = std::clamp(double(m(2, 1)), -1.0, 1.0);
  const double f = std::clamp((1.5 * std::sin(-std::asin(x)) + 1.0) * 0.5, 0.0, 1.0);
  double c = 1.0 - f;
  if (ourGroundHeightQuery)
  {
    const KC_Vector3f locCamera(m(3, 0), m(3, 1), m(3, 2));
    const double g = std::clamp((double(locCamera.y) - ourGroundHeightQuery(locCamera, 0)) / 40.0, 0.0, 1.0);
    c -= (1.0 - g) * 0.15;
  }
  c = std::clamp(2.0 * c, 0.0, 1.0);
  aStartOut = float(SY3D_WorldVariables::ourShadowsScreenFadeStart * c);
  aStopOut = float(SY3D_WorldVariables::ourShadowsScreenFadeStop * c);
}
