// The map's special meshes beside its props: road meshes and the surround
// meshes that continue the terrain outside the play area. The container makes
// their visuals in the 3D world from the mission's special-mesh list and owns
// them.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector3f.h"

struct SY3D_ModelParamList;
class SY3D_Rep;
class SY3D_World;
class SYCO_MissionInfo;
class Zek;

class ZAVP_SpecMeshContainer
{
public:
  // Makes the container and its visuals from the current mission; null when
  // a visual cannot be made.
  static ZAVP_SpecMeshContainer* Create();
  static ZAVP_SpecMeshContainer* Create(const SYCO_MissionInfo* aMission, SY3D_World* aWorld);

  ZAVP_SpecMeshContainer(const SYCO_MissionInfo* aMission, SY3D_World* aWorld);
  // Deletes every visual, the last first.
  virtual ~ZAVP_SpecMeshContainer();
  ZAVP_SpecMeshContainer(const ZAVP_SpecMeshContainer&) = delete;
  ZAVP_SpecMeshContainer& operator=(const ZAVP_SpecMeshContainer&) = delete;

  // Drops the visuals and makes one per entry of the list, in order: a road
  // for the type "ZAV_ROAD", else a surround mesh. False (logged) at the
  // first entry whose visual cannot be made; the visuals before it stay.
  bool ReloadSpecMeshes();
  bool Reload() { return ReloadSpecMeshes(); }
  // The same over a list of entries of one's own.
  bool ReloadSpecMeshes(const Zek* someEntries);

  int GetNumVisuals() const { return myVisuals.Count(); }
  SY3D_Rep* GetVisual(int anIndex) const { return myVisuals[anIndex]; }
  // The other pieces of the roads the world cut over its cells (the visual
  // of a road is its last piece); owned and deleted with the visuals, so a
  // reload can cut the same road models again.
  int GetNumRoadPieces() const { return myRoadPieces.Count(); }
  // Every road mesh the roads are drawn with, in the world's order: the
  // pieces of each road, its visual among them.
  int GetNumRoadMeshes() const { return myRoadMeshes.Count(); }
  SY3D_Rep* GetRoadMesh(int anIndex) const { return myRoadMeshes[anIndex]; }

  // The orientation of a heading with no pitch or bank.
  static KC_Matrix33 HeadingOrientation(float aHeading);

protected:
  // The world's factories; null when the visual cannot be made.
  virtual SY3D_Rep* CreateRoad(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                               const KC_Matrix33& anOrientation);
  virtual SY3D_Rep* CreateSurroundMesh(const char* aModel, const KC_Vector3f& aPosition,
                                       const KC_Matrix33& anOrientation);

private:
  void DeleteVisuals();

  KC_GrowingArray<SY3D_Rep*> myVisuals;
  KC_GrowingArray<SY3D_Rep*> myRoadPieces;
  // Not owned: the visuals and pieces above.
  KC_GrowingArray<SY3D_Rep*> myRoadMeshes;
  const SYCO_MissionInfo* myMission;
  SY3D_World* myWorld;
};
