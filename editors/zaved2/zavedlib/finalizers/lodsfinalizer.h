// The compile step "LODS": the terrain's levels of detail, stored as
// "heightmaplods.dat" in the map folder so that the game does not rebuild
// them, and the water mesh made again.
#pragma once

#include "ifinalizer.h"

class Map;
class MapRenderer;
class VelmType;

class LodsFinalizer : public IFinalizer
{
public:
  LodsFinalizer();
  // Splits each tile as its "myMapTiles" entry says, writes the LOD file
  // and records it in "myHeightmapLodsFile"; then the map editor's terrain
  // renderer is made anew from the map data. Without a terrain renderer
  // (the headless editor) one is built from the map's heights for the
  // export and released afterwards.
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 23;

private:
  // The terrain renderer of the map. When there is none one is built and
  // made the current map (aBuiltOut set), and aSavedMapOut is the map it
  // stands in for, to be put back; null, with the error added, when it
  // cannot be built.
  MapRenderer* AcquireRenderer(VelmType* aMapData, bool& aBuiltOut, Map*& aSavedMapOut);
  // Steps the tiles' sub-tiling to the map data's flags.
  bool ApplySubTiling(MapRenderer& aRenderer, VelmType* aTiles, EDC_IProgress* aProgress);
};
