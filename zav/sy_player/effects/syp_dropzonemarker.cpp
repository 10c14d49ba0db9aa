/*
 * Places a model on a player slot's drop zone and turns it towards the map centre. Create() yields
 * a marker only if Init() got a valid slot and a model. From then on Update() recomputes the
 * placement each frame, and Contains() tests a point against the model's radius and switches its
 * state.
 */
#include "syp_dropzonemarker.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_clientlayer.h"
#include "zavp_root.h"

#include <cmath>

SYP_DropZoneMarker* SYP_DropZoneMarker::Create(int aSlot, const char* aModelFile)
{
  SYP_DropZoneMarker* locMarker = new SYP_DropZoneMarker;
  if (!locMarker->Init(aSlot, aModelFile))
  {
    delete locMarker;
    return nullptr;
  }
  return locMarker;
}

SYP_DropZoneMarker::SYP_DropZoneMarker() : myModel(nullptr), mySlot(0), myTeam(0), myInsideFlag(false) {}

SYP_DropZoneMarker::~SYP_DropZoneMarker()
{
  // The marker owns its model and deletes it, although the 3D world made it.
  delete myModel;
  myModel = nullptr;
}

KC_Vector3f SYP_DropZoneMarker::GetPlacement(int aSlot, int aTeam, float& anOutHeading)
{
  KC_Vector3f locPosition = SYP_ClientLayer::GetStartingPosition(aTeam, aSlot);
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    locPosition.y = locMap->GetInvisibleY(locPosition.x, locPosition.z, true, true);
  // A drop zone on the centre has no direction: it is left as it is.
  KC_Vector3f locToCentre(MAP_CENTRE - locPosition.x, 0.0f, MAP_CENTRE - locPosition.z);
  // Only x and z count, so the heading is level. From (768, 168) the vector to the centre is (0,
  // 600), which becomes (0, 1). A zero length skips the division.
  const float locLength = locToCentre.Length();
  if (locLength > 0.0f)
    locToCentre = locToCentre * (1.0f / locLength);
  anOutHeading = KM_AngleUtils::VectorToAngle(locToCentre);
  return locPosition;
}

bool SYP_DropZoneMarker::Init(int aSlot, const char* aModelFile)
{
  // The slot comes with the host's events: refused when it is no slot.
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
  {
    KC_ERROR("SYP_DropZoneMarker: no drop zone marker for player slot %d (slots are 0 to %d)", aSlot, NUM_SLOTS - 1);
    return false;
  }
  mySlot = aSlot;
  const SYCO_PlayerInfo* locInfo =
    ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetPlayerInfo((uint8_t)aSlot) : nullptr;
  // The team is read once here. Place() reuses it, so a later change of team does not move the
  // marker. Without a mission or player info it is 0.
  myTeam = locInfo ? locInfo->GetTeam() : 0;
  float locHeading = 0.0f;
  const KC_Vector3f locPosition = GetPlacement(mySlot, myTeam, locHeading);
  if (!aModelFile || !aModelFile[0])
  {
    KC_ERROR("ARTTEAM: No filename set for drop zone marker model, can't load");
    return false;
  }
  SY3D_World* locWorld = SY3D_World::GetInstance();
  myModel = locWorld ? locWorld->CreateProjectile(aModelFile, locPosition) : nullptr;
  if (!myModel)
  {
    KC_ERROR("ARTTEAM: Failed to create model for dropzone marker '%s'", aModelFile);
    return false;
  }
  myModel->SetPosition(locPosition);
  myModel->SetOrientationFromAngles(locHeading, 0.0f, 0.0f);
  return true;
}

void SYP_DropZoneMarker::Place()
{
  float locHeading = 0.0f;
  const KC_Vector3f locPosition = GetPlacement(mySlot, myTeam, locHeading);
  myModel->SetPosition(locPosition);
  myModel->SetOrientationFromAngles(locHeading, 0.0f, 0.0f);
}

void SYP_DropZoneMarker::SetEnabled(bool anOnFlag)
{
  if (!myModel)
    return;
  if (anOnFlag)
    myModel->Show(false);
  else
    myModel->Hide();
}

bool SYP_DropZoneMarker::Contains(const KC_Vector3f& aPosition)
{
  if (!myModel)
    return false;
  const KC_Vector3f locCentre = myModel->GetPosition();
  const float dx = locCentre.x - aPosition.x;
  const float dz = locCentre.z - aPosition.z;
  const float r = myModel->GetRadius();
  // Squared lengths avoid a root, and the edge counts as outside: with radius 10 and an offset of
  // (6, 8), 100 > 100 is false.
  const bool locInside = r * r > dx * dx + dz * dz;
  // The state is set only on a change, so polling every frame does not restart it.
  if (locInside != myInsideFlag)
  {
    myInsideFlag = locInside;
    myModel->SetState(locInside ? "FIR1" : "WALK", -1.0f, true);
  }
  return locInside;
}

bool SYP_DropZoneMarker::Update()
{
  if (ZAVP_Root::ourPlayer && ZAVP_Root::ourPlayer->IsSpectator())
    return true;
  if (myModel && SYCO_Map::GetInstance())
    Place();
  return true;
}
