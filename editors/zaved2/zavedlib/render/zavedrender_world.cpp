// The view's world: the open map's editor world made new or loaded, adopted
// as the 3D front end's world and the camera's ground, and handed to the
// commands while it lives.
#include "zavedrender.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_renderlock.h"
#include "roadeditor.h"
#include "zavedworld.h"
#include "zavedworldlink.h"

float ZavedRender::WorldGround::GetGroundHeight(float anX, float aZ) const
{
  return myWorld ? myWorld->GetGroundY(anX, aZ) : 0.0f;
}

void ZavedRender::WorldGround::GetWorldSize(float& aWidth, float& aDepth) const
{
  aWidth = aDepth = 0.0f;
  if (myWorld)
    myWorld->GetWorldSize(aWidth, aDepth);
}

bool ZavedRender::AdoptWorld(ZavedWorld* aWorld)
{
  if (!aWorld)
    return false;
  myZavedWorld = aWorld;
  SetWorld(aWorld);
  myWorldGround.myWorld = aWorld;
  SetGroundSource(&myWorldGround);
  aWorld->GetLink().Install();
  RoadEditor::Create(aWorld);
  // The ground property maps take the roads from it while the map is open.
  RoadEditor::InstallGroundMapSources(true);
  return true;
}

bool ZavedRender::CreateNewWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig,
                                 const char* aTypeFile, const char* aMapName, const char* aDatabaseFile,
                                 const char* aSpeedTreeSet, const char* anEnvironmentTemplate,
                                 const char* aGroundTemplate)
{
  KR_RenderLock locLock;
  KC_ASSERT_TEXT(!SY3D_Render::GetWorld() && !myZavedWorld, "!myWorld && !myZavedWorld");
  if (SY3D_Render::GetWorld() || myZavedWorld)
    DropWorld();
  return AdoptWorld(ZavedWorld::CreateNew(aMapEditorConfig, anInstanceContainerConfig, aTypeFile, aMapName,
                                          aDatabaseFile, aSpeedTreeSet, anEnvironmentTemplate, aGroundTemplate));
}

bool ZavedRender::LoadWorld(VelmType* aMapEditorConfig, VelmType* anInstanceContainerConfig, const char* aMapName,
                            const char* aDatabaseFile)
{
  KR_RenderLock locLock;
  KC_ASSERT_TEXT(!SY3D_Render::GetWorld() && !myZavedWorld, "!myWorld && !myZavedWorld");
  if (SY3D_Render::GetWorld() || myZavedWorld)
    DropWorld();
  if (!AdoptWorld(ZavedWorld::CreateFromFiles(aMapEditorConfig, anInstanceContainerConfig, aMapName, aDatabaseFile)))
    return false;
  // Over the middle of the playable area's extent, 40 above the ground.
  float locMin[2], locMax[2];
  myZavedWorld->GetPlayableArea(locMin, locMax);
  const float locX = (locMax[0] - locMin[0]) * 0.5f;
  const float locZ = (locMax[1] - locMin[1]) * 0.5f;
  SetCameraPosition(KC_Vector3f(locX, myZavedWorld->GetGroundY(locX, locZ) + 40.0f, locZ));
  return true;
}

ZavedWorld* ZavedRender::GetWorld() const
{
  KC_ASSERT_TEXT(myZavedWorld, "myWorld");
  return myZavedWorld;
}

void ZavedRender::ResetCamera()
{
  LookAt(KC_Vector3f(10.0f, 300.0f, 200.0f), KC_Vector3f(1536.0f, 0.0f, 1536.0f));
}
