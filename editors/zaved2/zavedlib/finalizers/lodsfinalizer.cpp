#include "lodsfinalizer.h"

LodsFinalizer::LodsFinalizer() : IFinalizer(nullptr, "LODS")
{
}

bool LodsFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String LodsFinalizer::GetName() const
{
  return "Heightmap LODS Finalizer";
}

KC_String LodsFinalizer::GetDescription() const
{
  return "This finalizer generates different LOD:s for the terrain mesh.";
}

KC_String LodsFinalizer::GetSkipWarning() const
{
  return "Warning: Heightmap rendering might not be as efficient as it could be!";
}
