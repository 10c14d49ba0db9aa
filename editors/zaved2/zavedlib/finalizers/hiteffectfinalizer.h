// The compile step "HIT_EFFECT": the ground texturing tools make the map's
// hit-effect spawn map (513 x 513 material ids) without knowing of water, so
// this step marks every point of open water with the material "WATER",
// except where a placed prop (a bridge, a jetty) covers it. Props are filed
// into a coarse 16 x 16 grid so each point's ray meets only nearby ones.
#pragma once

#include "ifinalizer.h"

#include <cstdint>

class KC_Image;
class KR_MainObject;
class SYCO_Map;
struct ZA3D_MaskGridCell;

class HitEffectFinalizer : public IFinalizer
{
public:
  HitEffectFinalizer();
  ~HitEffectFinalizer() override;
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // Reads the map data's spawn map (it must lie inside the map folder of
  // aMapName), marks the open water and saves it in place; false, with the
  // problem recorded and the file untouched, when any of that fails.
  bool UpdateHitEffectMap(const char* aMapName, EDC_IProgress* aProgress);
  // Files the object into the cell of its position and grows that cell's
  // bounds by its circle. The object stays its owner's.
  void AddObjectToGrid(KR_MainObject* aMainObject);
  // Empties every cell's object list.
  void ClearGrid();
  // Sets every open-water pixel of a spawn map to the material "WATER":
  // where the ground, water and objects taken into account, is exactly at
  // aMap's water level and no filed object is met above the water on the
  // way down. The number of pixels set.
  int MarkOpenWater(KC_Image& aSpawnMap, const SYCO_Map& aMap, EDC_IProgress* aProgress) const;

  // Whether a model of that file name is filed: models under
  // "props/dummy/dontdraw/" (in any case, either slash) are never drawn and
  // cover nothing.
  static bool IsCoveringModel(const char* aModelFile);
  // Whether aPath names a file inside aFolder ("<maps>/<map>/"): below it,
  // no part "..", after both are read with either slash.
  static bool IsInsideFolder(const char* aPath, const char* aFolder);
  // The 32-bit id a spawn-map pixel holds: the word of its alpha, red,
  // green and blue bytes, alpha highest (as the game reads it).
  static uint32_t GetPixelId(const KC_Image& anImage, unsigned anX, unsigned aY);
  static void SetPixelId(KC_Image& anImage, unsigned anX, unsigned aY, uint32_t anId);

  // Column and row 0..15.
  const ZA3D_MaskGridCell& GetCell(int aColumn, int aRow) const;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 30;
  // Objects larger than this are tested from every water point.
  static constexpr float ourBigObjectRadius = 100.0f;
  // The rays start this high and end at the water level.
  static constexpr float ourRayHeight = 300.0f;

private:
  int GetCellIndex(float anX, float aZ) const;
  bool IsCovered(const KC_GrowingArray<KR_MainObject*>& someBigObjects, float anX, float aZ,
                 float aWaterLevel) const;
  void FileProps();

  int myWorldWidth;
  int myWorldDepth;
  ZA3D_MaskGridCell* myCells;
  int myColumns;
  int myRows;
  float myInvCellWidth;
  float myInvCellDepth;
};
