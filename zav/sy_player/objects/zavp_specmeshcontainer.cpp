#include "zavp_specmeshcontainer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_missioninfo.h"
#include "syco_zekreaders.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstring>

namespace
{
  enum
  {
    VISUALS_SIZE = 20,
    VISUALS_STEP = 5,
  };
}

ZAVP_SpecMeshContainer* ZAVP_SpecMeshContainer::Create()
{
  return Create(ZAVP_Root::ourMission, SY3D_World::GetInstance());
}

ZAVP_SpecMeshContainer* ZAVP_SpecMeshContainer::Create(const SYCO_MissionInfo* aMission, SY3D_World* aWorld)
{
  ZAVP_SpecMeshContainer* locContainer = new ZAVP_SpecMeshContainer(aMission, aWorld);
  if (!locContainer->ReloadSpecMeshes())
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

ZAVP_SpecMeshContainer::ZAVP_SpecMeshContainer(const SYCO_MissionInfo* aMission, SY3D_World* aWorld)
  : myVisuals(VISUALS_SIZE, VISUALS_STEP, true), myRoadPieces(0, 16, true), myRoadMeshes(0, 16, true), myMission(aMission), myWorld(aWorld)
{
}

ZAVP_SpecMeshContainer::~ZAVP_SpecMeshContainer()
{
  DeleteVisuals();
}

void ZAVP_SpecMeshContainer::DeleteVisuals()
{
  myRoadMeshes.RemoveAll();
  for (int i = myVisuals.Count() - 1; i >= 0; --i)
    delete myVisuals[i];
  myVisuals.RemoveAll();
  // Each piece leaves the world's road lists as it goes, and with the last
  // of them the cut models' templates.
  for (int i = myRoadPieces.Count() - 1; i >= 0; --i)
    delete myRoadPieces[i];
  myRoadPieces.RemoveAll();
}

KC_Matrix33 ZAVP_SpecMeshContainer::HeadingOrientation(float aHeading)
{
  const float locSin = sinf(aHeading);
  const float locCos = cosf(aHeading);
  return KC_Matrix33(KC_Vector3f(locCos, 0.0f, -locSin), KC_Vector3f(0.0f, 1.0f, 0.0f),
                     KC_Vector3f(locSin, 0.0f, locCos));
}

bool ZAVP_SpecMeshContainer::ReloadSpecMeshes()
{
  // A mission without the list is a broken map document; the mission's
  // reader asserts on it.
  return ReloadSpecMeshes(myMission ? myMission->GetSpecMeshes() : nullptr);
}

bool ZAVP_SpecMeshContainer::ReloadSpecMeshes(const Zek* someEntries)
{
  DeleteVisuals();
  SY3D_ModelParamList locParams;
  locParams.Reset();
  const int locCount = someEntries ? someEntries->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locEntry = someEntries->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
    float locHeading = 0.0f;
    SYCO_ReadPositionAndHeading(locEntry, locPosition, locHeading);
    const KC_Matrix33 locOrientation = HeadingOrientation(locHeading);
    const char* locModel = locEntry->GetMemberValue("myModel", 0);
    const char* locType = locEntry->GetMemberValue("myType", 0);
    SY3D_Rep* locVisual = nullptr;
    if (locType && strcmp(locType, "ZAV_ROAD") == 0)
    {
      locParams.myModelName = locModel;
      locParams.myZAVSpecialMeshVariable1 = locEntry->GetMemberValueInt("mySpecData", 0);
      locVisual = CreateRoad(locParams, locPosition, locOrientation);
    }
    else
      locVisual = CreateSurroundMesh(locModel, locPosition, locOrientation);
    // A road made without the world's cut is one mesh of its own.
    if (locVisual && locVisual->myKind == SY3D_Rep::KIND_ROAD && myRoadMeshes.Find(locVisual) < 0)
      myRoadMeshes.Add(locVisual);
    if (!locVisual)
    {
      KC_DEBUG("ZAVP_SpecMeshContainer::ReloadSpecMeshes() : Failed to create rep for '%s'",
               locModel ? locModel : "");
      return false;
    }
    myVisuals.Add(locVisual);
  }
  return true;
}

SY3D_Rep* ZAVP_SpecMeshContainer::CreateRoad(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                                             const KC_Matrix33& anOrientation)
{
  if (!myWorld || !someParams.myModelName)
    return nullptr;
  // The world answers with the road's last piece and keeps the others in its
  // road lists only; they are taken over here (also those a failed cut left
  // behind), or a reload would meet their models' names again and fail.
  const int locBefore = myWorld->myRoadEntries.Count();
  SY3D_Rep* locRoad = myWorld->CreateRoad(someParams, aPosition, anOrientation, false);
  for (int i = locBefore; i < myWorld->myRoadEntries.Count(); ++i)
  {
    SY3D_Rep* locPiece = myWorld->myRoadEntries[i]->myRep;
    if (locPiece && locPiece != locRoad)
      myRoadPieces.Add(locPiece);
    if (locPiece)
      myRoadMeshes.Add(locPiece);
  }
  return locRoad;
}

SY3D_Rep* ZAVP_SpecMeshContainer::CreateSurroundMesh(const char* aModel, const KC_Vector3f& aPosition,
                                                     const KC_Matrix33& anOrientation)
{
  return myWorld && aModel ? myWorld->CreateSurroundMesh(aModel, aPosition, anOrientation) : nullptr;
}
