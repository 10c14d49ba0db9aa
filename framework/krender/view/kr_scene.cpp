/*
 * Keeps the scene's light pointers in an exactly sized array that is rebuilt by each successful
 * add or remove and frozen while a view has a frame open, with directional lights in front because
 * KR_View::CreateLightSetup fills its directional slots before the others.
 */
#include "kr_scene.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_light.h"

KR_Scene::KR_Scene() : myLights(nullptr), myNumLights(0), myUseCount(0)
{
}

KR_Scene::~KR_Scene()
{
  delete[] myLights;
}

bool KR_Scene::AddLight(KR_Light* aLight)
{
  if (!aLight || myUseCount != 0)
    return false;
  for (int i = 0; i < myNumLights; ++i)
    if (myLights[i] == aLight)
      return false;
  // A directional light goes to the very front, other types to the end: adding D1, P1, D2 in turn
  // gives D2, D1, P1.
  const bool locFront = aLight->myType == KR_LIGHTTYPE_DIRECTIONAL;
  if (!locFront && aLight->myType != KR_LIGHTTYPE_POINT && aLight->myType != KR_LIGHTTYPE_PROJECTED)
  {
    KC_ERROR("KR_Scene::AddLight: lights of type %d cannot be added to a scene", aLight->myType);
    return false;
  }
  KR_Light** locList = new KR_Light*[size_t(myNumLights) + 1];
  int locTo = 0;
  if (locFront)
    locList[locTo++] = aLight;
  for (int i = 0; i < myNumLights; ++i)
    locList[locTo++] = myLights[i];
  if (!locFront)
    locList[locTo++] = aLight;
  delete[] myLights;
  myLights = locList;
  myNumLights = locTo;
  return true;
}

bool KR_Scene::RemoveLight(KR_Light* aLight)
{
  if (myUseCount != 0 || myNumLights == 0)
    return false;
  int locFound = -1;
  for (int i = 0; i < myNumLights && locFound < 0; ++i)
    if (myLights[i] == aLight)
      locFound = i;
  if (locFound < 0)
    return false;
  // Removing the last light leaves a null array; the loops are bounded by myNumLights and do not
  // touch it.
  KR_Light** locList = myNumLights > 1 ? new KR_Light*[size_t(myNumLights) - 1] : nullptr;
  int locTo = 0;
  for (int i = 0; i < myNumLights; ++i)
    if (i != locFound)
      locList[locTo++] = myLights[i];
  delete[] myLights;
  myLights = locList;
  myNumLights = locTo;
  return true;
}

void KR_Scene::Update()
{
  for (int i = 0; i < myNumLights; ++i)
    myLights[i]->Update(KI_Time::ourCurrentTime);
}
