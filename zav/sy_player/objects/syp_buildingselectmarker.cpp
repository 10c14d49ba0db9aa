/*
 * Creates four copies of one model through the 3D world, gives each its own heading and owns them
 * until destruction. Creation is all or nothing: Create hands out a marker only when Init has
 * filled every slot. An empty slot is null, which lets hiding and freeing run on a partly filled
 * marker.
 */
#include "syp_buildingselectmarker.h"

#include "kc_debug.h"
#include "kc_vector3f.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"

// Radians for 0, 270, 180 and 90 degrees, so each slot is a quarter turn back from the one before.
const float SYP_BuildingSelectMarker::ourHeadings[NUM_REPS] = {0.0f, 4.712389f, 3.1415927f, 1.5707964f};

SYP_BuildingSelectMarker* SYP_BuildingSelectMarker::Create(const char* aModelFile)
{
  SYP_BuildingSelectMarker* locMarker = new SYP_BuildingSelectMarker();
  if (!locMarker->Init(aModelFile))
  {
    delete locMarker;
    return nullptr;
  }
  return locMarker;
}

SYP_BuildingSelectMarker* SYP_BuildingSelectMarker::CreateFromData(const char* aModelFile)
{
  if (!aModelFile || !aModelFile[0])
  {
    KC_ERROR("DESIGNTEAM: No filename set for building select marker model, can't load");
    return nullptr;
  }
  return Create(aModelFile);
}

SYP_BuildingSelectMarker::SYP_BuildingSelectMarker()
{
  for (int i = 0; i < NUM_REPS; ++i)
    myReps[i] = nullptr;
}

SYP_BuildingSelectMarker::~SYP_BuildingSelectMarker()
{
  DeleteReps();
}

bool SYP_BuildingSelectMarker::Init(const char* aModelFile)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
  {
    KC_ERROR("Building select marker '%s': no 3D world to create it in", aModelFile ? aModelFile : "");
    return false;
  }
  for (int i = 0; i < NUM_REPS; ++i)
  {
    myReps[i] = locWorld->CreateProjectile(aModelFile, KC_Vector3f(0.0f, 0.0f, 0.0f));
    if (!myReps[i])
    {
      KC_ERROR("Building select marker: model '%s' could not be created", aModelFile ? aModelFile : "");
      // If the third copy fails, slots 0 and 1 are freed here, while slots 2 and 3 are null
      // already.
      DeleteReps();
      return false;
    }
  }
  for (int i = 0; i < NUM_REPS; ++i)
    myReps[i]->SetOrientationFromAngles(ourHeadings[i], 0.0f, 0.0f);
  return true;
}

void SYP_BuildingSelectMarker::Hide()
{
  for (int i = 0; i < NUM_REPS; ++i)
    if (myReps[i])
      myReps[i]->Hide();
}

void SYP_BuildingSelectMarker::Update(const SYP_Building* aBuilding)
{
  // With a building nothing changes here; hidden copies stay hidden.
  if (!aBuilding)
    Hide();
}

void SYP_BuildingSelectMarker::DeleteReps()
{
  for (int i = 0; i < NUM_REPS; ++i)
  {
    delete myReps[i];
    myReps[i] = nullptr;
  }
}
