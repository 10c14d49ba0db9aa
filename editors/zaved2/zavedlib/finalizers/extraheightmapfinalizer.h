// The compile step "EXTRA_HEIGHTMAP": the physical height map (the terrain
// raised to the top of the road meshes, so units drive on roads and bridges)
// and the rigid ground map (where multiplayer must not deform the ground),
// both written into the map folder and recorded in the map data.
#pragma once

#include "ifinalizer.h"

#include <cstdint>

class ExtraHeightRoadSet;
class KC_Image;
class KR_MainObject;
class ZA3D_MaskRenderer;
class ZA3D_MaskRendererGpu;

class ExtraHeightmapFinalizer : public IFinalizer
{
public:
  ExtraHeightmapFinalizer();
  ~ExtraHeightmapFinalizer() override;
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // Builds the invisible height map from the visible one, raises it to the
  // roads and saves it as "ExtraHeightMap.raw", then makes the rigid map.
  bool GenerateExtraHeightMap(const char* aMapName, EDC_IProgress* aProgress);
  // Raises every sample of the aWidth x aHeight grid (1/512 world unit per
  // step, sample (c, r) at world (3c, 3r)) to the lowest road surface above
  // it plus 5/512, clamped at 65535; samples no road lies above keep their
  // value. The roads are the road editor's; without one nothing changes.
  void RaiseHeightsToRoads(uint16_t* someHeights, int aWidth, int aHeight, EDC_IProgress* aProgress);
  // Renders, composes and saves "rigidgroundmap.tga"; false (logged) when no
  // picture of the props could be made or the file was not written.
  bool CreateRigidMap(const char* aMapName, const uint16_t* someHeights, EDC_IProgress* aProgress);
  // The objects that keep the ground rigid: props with a slot file, bridges
  // and props marked for it (none under a "/dontdraw/" folder), and the
  // static road models.
  void GetPropsForRigidMap(KC_GrowingArray<KR_MainObject*>& aList);
  void AddRigidPropsGpu(ZA3D_MaskRendererGpu& aRenderer);
  void AddRigidPropsCpu(ZA3D_MaskRenderer& aRenderer);
  // The mask renderers' progress callback: steps the detail bar of the
  // progress the rigid map runs with.
  static void StepProgress();

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 29;
  // Added to a road's height at a raised sample, in 1/512 world units.
  static constexpr int ourRoadLift = 5;
  // Tests switch the graphics-card pass off to check the ray trace alone.
  bool myTryGpuFlag;

private:
  void AddRigidProps(KC_GrowingArray<KR_MainObject*>& aList);
  void AddStaticRoads(KC_GrowingArray<KR_MainObject*>& aList);
  void ReleaseRigidRoads();
  KC_Image* RenderRigidObjects(ZA3D_MaskRenderer& aTrace, int n, int m, EDC_IProgress* aProgress);
  void AddRigidLayers(KC_Image& S, ZA3D_MaskRenderer& aTrace, int n, int m, EDC_IProgress* aProgress);
  KC_Image* RenderTerrainLayer(int n, int m);
  bool SaveRigidMap(const char* aMapName, const KC_Image& S, const KC_Image* F);

  // The road models listed for the rigid map, kept until it is made.
  ExtraHeightRoadSet* myRigidRoads;
  static EDC_IProgress* ourRigidProgress;
};
