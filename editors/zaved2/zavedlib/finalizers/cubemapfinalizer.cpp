#include "cubemapfinalizer.h"

CubeMapFinalizer::CubeMapFinalizer() : IFinalizer(nullptr, "CUBE_MAP")
{
}

bool CubeMapFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String CubeMapFinalizer::GetName() const
{
  return "CubeMap Finalizer";
}

KC_String CubeMapFinalizer::GetDescription() const
{
  return "This finalizer generates the cubemap which are used for reflection of the environment in different surfaces.";
}

KC_String CubeMapFinalizer::GetSkipWarning() const
{
  return "Warning: CubeMap will not be generated!";
}
