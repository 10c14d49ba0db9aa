/*
 * Keeps the pointer to the current scene, which a dying scene resets only if it is still the
 * installed one.
 */
#include "zavedenvironmentscene.h"

ZavedEnvironmentScene* ZavedEnvironmentScene::ourCurrent = nullptr;

ZavedEnvironmentScene::~ZavedEnvironmentScene()
{
  if (ourCurrent == this)
    ourCurrent = nullptr;
}
