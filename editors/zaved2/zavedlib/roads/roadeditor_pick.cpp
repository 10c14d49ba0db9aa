// The road system under the pointer ray, and its editing overlays.
#include "roadeditor.h"

#include "importedmesh.h"
#include "road.h"
#include "roadintersection.h"
#include "zavedrender.h"

namespace
{
  // The pick ray reaches ten times as far as the picked point.
  constexpr float locRayScale = 10.0f;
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
  if (!myShowRoadsFlag)
    return;
  const KC_Vector3f locEnd = aCameraPosition + (aPoint - aCameraPosition) * locRayScale;
  for (Road* locRoad : myRoads)
    if (HasRoadMesh(locRoad))
      locRoad->PickTest(aCameraPosition, locEnd, aHits);
}

void RoadEditor::DrawRoads()
{
  if (!myShowRoadsFlag)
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
