#include "sy3d_decalmanager.h"

SY3D_DecalManager* SY3D_DecalManager::ourInstance = nullptr;
SY3D_FogOfWarManager* SY3D_FogOfWarManager::ourInstance = nullptr;

bool SY3D_DecalManager::Create()
{
  if (!ourInstance)
    ourInstance = new SY3D_DecalManager();
  return true;
}

void SY3D_DecalManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool SY3D_FogOfWarManager::Create()
{
  if (!ourInstance)
    ourInstance = new SY3D_FogOfWarManager();
  return true;
}

void SY3D_FogOfWarManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}
