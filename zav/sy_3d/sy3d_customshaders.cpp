#include "sy3d_customshaders.h"

namespace
{
  bool locExist = false;
  const bool* locHeatHazeFlag = nullptr;
}

bool SY3D_CustomShaders::Create()
{
  locExist = true;
  return true;
}

void SY3D_CustomShaders::Destroy()
{
  locExist = false;
  locHeatHazeFlag = nullptr;
}

bool SY3D_CustomShaders::Exist()
{
  return locExist;
}

void SY3D_CustomShaders::SetHeatHazeFlagAddress(const bool* aFlag)
{
  locHeatHazeFlag = aFlag;
}
