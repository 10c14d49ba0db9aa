#include "extraheightmapfinalizer.h"

ExtraHeightmapFinalizer::ExtraHeightmapFinalizer() : IFinalizer(nullptr, "EXTRA_HEIGHTMAP")
{
}

bool ExtraHeightmapFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String ExtraHeightmapFinalizer::GetName() const
{
  return "Extra Heightmap and Rigidmap Finalizer";
}

KC_String ExtraHeightmapFinalizer::GetDescription() const
{
  return "This finalizer generates the physical heightmap uses for unit y-values. It also generates the rigidmap which is used for terrain deformations in multiplayer.";
}

KC_String ExtraHeightmapFinalizer::GetSkipWarning() const
{
  return "Warning: Units will sink down in roads mesh and it will look ugly!";
}
