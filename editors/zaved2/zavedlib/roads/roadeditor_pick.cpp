// The road system under the pointer ray, and its editing overlays.
#include "roadeditor.h"

#include "importedmesh.h"
#include "km_angleutils.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "road.h"
#include "roadintersection.h"
#include "zavedfacade.h"
#include "zavedrender.h"

#include <cmath>

namespace
{
  // The pick ray reaches ten times as far as the picked point.
  constexpr float locRayScale = 10.0f;

  // Where a model is drawn: its vertices scaled, turned about the vertical
  // axis (rows (cos y, 0, -sin y), (0, 1, 0), (sin y, 0, cos y)) and moved.
  struct locPlacement
  {
    KC_Vector3f myPosition;
    float myYaw;
    float myScale;
  };

  bool locMeshHit(KR_Mesh& aMesh, const locPlacement& aPlace, const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
  {
    if (aMesh.myNumTotalVerts < 3 || !aMesh.myIndices || aMesh.myNumTotalIndices < 3)
      return false;
    const float c = std::cos(aPlace.myYaw);
    const float s = std::sin(aPlace.myYaw);
    KC_GrowingArray<KC_Vector3f> locPositions(aMesh.myNumTotalVerts, 16, false);
    for (int i = 0; i < aMesh.myNumTotalVerts; ++i)
    {
      KC_Vector3f p;
      aMesh.GetVertexPosition(i, p);
      p = p * aPlace.myScale;
      locPositions.Add(aPlace.myPosition + KC_Vector3f(p.x * c + p.z * s, p.y, -p.x * s + p.z * c));
    }
    return RoadSegmentHitsTriangles(aStart, anEnd, locPositions.GetBuffer(), locPositions.Count(), aMesh.myIndices,
                                    aMesh.myNumTotalIndices);
  }

  // Whether the segment meets a triangle of any mesh of the placed model.
  bool locModelHit(const KR_TemplateObject* aModel, const locPlacement& aPlace, const KC_Vector3f& aStart,
                   const KC_Vector3f& anEnd)
  {
    for (int i = 0; aModel && i < aModel->GetNumBones(); ++i)
      if (KR_Mesh* locMesh = aModel->GetBone(i).myMesh)
        if (locMeshHit(*locMesh, aPlace, aStart, anEnd))
          return true;
    return false;
  }

  void locAddHit(void* anObject, int aKind, RoadPickHitList& aHits)
  {
    RoadPickHit locHit;
    locHit.myObject = anObject;
    locHit.myKind = aKind;
    aHits.Add(locHit);
  }
}

// A locked road is drawn by its locked-road mesh only; an unlocked road by
// its slot.
bool RoadEditor::HasRoadMesh(const Road* aRoad) const
{
  if (!aRoad->IsLocked())
    return GetRoadSlot(aRoad) >= 0;
  for (const ImportedMesh* locMesh : myLockedRoadMeshes)
    if (locMesh && locMesh->myOwnerRoad == aRoad)
      return true;
  return false;
}

void RoadEditor::PickObjects(const KC_Vector3f& aCameraPosition, const KC_Vector3f& aPoint, RoadPickHitList& aHits)
{
  if (!GetShowRoads())
    return;
  const KC_Vector3f locEnd = aCameraPosition + (aPoint - aCameraPosition) * locRayScale;
  for (Road* locRoad : myRoads)
    if (HasRoadMesh(locRoad))
      locRoad->PickTest(aCameraPosition, locEnd, aHits);
  for (ImportedMesh* locMesh : myImportedRoads)
  {
    const locPlacement locPlace{KC_Vector3f(0.0f, 0.0f, 0.0f), KM_AngleUtils::VectorToAngle(locMesh->myDirection),
                                1.0f};
    if (locModelHit(locMesh->GetModel(), locPlace, aCameraPosition, locEnd))
      locAddHit(locMesh, OBJECT_TERRAIN_EXTENSION, aHits);
  }
  for (RoadIntersection* locIntersection : myIntersections)
  {
    // The intersection's own model is scaled already.
    const locPlacement locPlace{locIntersection->GetPosition(), locIntersection->GetYaw(), 1.0f};
    if (locModelHit(locIntersection->GetModel(), locPlace, aCameraPosition, locEnd))
      locAddHit(locIntersection, OBJECT_ROAD_INTERSECTION, aHits);
  }
}

void RoadEditor::PickRoads(const KC_Vector3f& aPoint, const KC_Vector3f& aDirection, float aRadius)
{
  if (!GetShowRoads())
    return;
  for (Road* locRoad : myRoads)
    if (HasRoadMesh(locRoad))
      locRoad->HoverHighlight(aPoint, aDirection, aRadius);
}

void RoadEditor::DrawRoads()
{
  if (!GetShowRoads())
    return;
  for (Road* locRoad : myRoads)
    locRoad->Draw();
  for (RoadIntersection* locIntersection : myIntersections)
    locIntersection->DrawConnectors();
}

void RoadEditor::OnRenderOverlays(uintptr_t anEditor)
{
  reinterpret_cast<RoadEditor*>(anEditor)->DrawRoads();
}

void RoadEditor::AddToView()
{
  ZavedRender* locView = ZavedRender::GetZavedInstance();
  if (locView && locView->AddRenderCallback(ZavedRenderCallback{&RoadEditor::OnRenderOverlays, (uintptr_t)this}))
    myOverlayView = locView;
}

// Only from the view it was added to, and only while that view is there.
void RoadEditor::RemoveFromView()
{
  if (myOverlayView && myOverlayView == ZavedRender::GetZavedInstance())
    myOverlayView->RemoveRenderCallback(ZavedRenderCallback{&RoadEditor::OnRenderOverlays, (uintptr_t)this});
  myOverlayView = nullptr;
}
