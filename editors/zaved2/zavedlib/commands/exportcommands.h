// The export commands that do their work themselves: the pathfinding map
// (where units can go: the path map, the props' and buildings' top-down
// coverage and the forests, inverted into one 512 x 512 image) and the
// environment cube map of the map. The two exports that open a dialog are in
// zavedcommands.h.
#pragma once

#include "zavedcommands.h"

#include <cstdint>

class KC_Image;
class ZavedCommandWorld;

class ExportPathfindingMapsCommand : public ZavedPlainCommand
{
public:
  enum
  {
    GRID_SIZE = 512,
    GRID_CELLS = GRID_SIZE * GRID_SIZE,
    MAP_SIZE = 513,
    EROSION_PASSES = 3,
  };
  // A tree that makes forest: its position and its cone radius.
  struct ForestTree
  {
    float myX;
    float myZ;
    float myRadius;
  };
  static constexpr float CONE_STRENGTH = 0.47f;
  static constexpr float FOREST_THRESHOLD = 1.2f;
  static constexpr float CELL_SIZE = 3.0f;

  explicit ExportPathfindingMapsCommand(EDC_ShortcutConfig* aShortcutConfig);
  ~ExportPathfindingMapsCommand() override;

  // "completepathmap_deployzone.tga" in the temporary content folder.
  bool Execute() override;
  bool GeneratePathfindingMap(const char* anOutputPath);

  // The forest mask of these trees into myForestMask (255 forest, 0 not):
  // the summed cones, the threshold, then three erosions. False when the
  // work buffers could not be had.
  bool ComputeForestMask(const ForestTree* someTrees, int aCount);
  const uint8_t* GetForestMask() const { return myForestMask; }
  const float* GetForestDensity() const { return myDensity; }

private:
  bool HasBuffers() const { return myDensity && myForestMask; }
  // The forest trees among the props of every division: a tree model
  // ("...spt") whose type makes forest, radius "mySpeedTreeRadius" x 3 + 5.
  static void CollectForestTrees(KC_GrowingArray<ForestTree>& anOut);
  const unsigned char* MakeSourceMaps(ZavedCommandWorld* aWorld, const char* aPropsPath, const char* aBuildingsPath);
  bool AddForestAndSave(KC_Image& aCombined, const char* anOutputPath);
  void AddCone(const ForestTree& aTree);
  void Erode();
  bool Fail(const char* aReason);

  // The command's own work buffers, allocated once with the command.
  float* myDensity;       // 512 x 512, row = z / 3, column = x / 3
  uint8_t* myForestMask;  // 512 x 512, then its scratch copy of the same size
};

// Renders the six faces of the map's environment cube map from the map's
// centre, 25 units above the ground, without the status arrows, and points
// "myEnvironment.myMapEnvmap" at it.
class ExportCubemapCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};
