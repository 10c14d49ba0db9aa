/*
 * Moves each fence through three holders: the standing grid, the falling list and the fallen grid.
 * AddProp reads a prop's cached physics data and fills the standing grid, a unit's touch or an
 * explosion moves fences to the falling list, and Update passes them to the fallen grid when their
 * animation ends. A fence belongs in one holder at a time, because Clear deletes the contents of
 * all three. The queries share myScratch, which holds borrowed pointers and is emptied before each
 * use.
 */
#include "zavp_fencecontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_mainobject.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syco_unittype.h"
#include "syp_physpart.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "za3d_physicsdata.h"
#include "zavo_proptype.h"
#include "zavp_carwreck.h"
#include "zavp_prop.h"

void (*ZAVP_FenceContainer::ourDrawLine)(const KC_Vector3f&, const KC_Vector3f&, float, uint32_t,
                                         uint32_t) = nullptr;

namespace
{
  // The element kinds that make a fence: boxes (0) and capsules (2).
  bool locIsFenceKind(int aKind) { return aKind == 0 || aKind == 2; }
}

ZAVP_FenceContainer::ZAVP_FenceContainer() {}

ZAVP_FenceContainer::ZAVP_FenceContainer(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum,
                                         int aNrOfSubdivisions)
  : myStandingFences(aMinimum, aMaximum, aNrOfSubdivisions), myFallenFences(aMinimum, aMaximum, aNrOfSubdivisions)
{
}

ZAVP_FenceContainer::~ZAVP_FenceContainer()
{
  Clear();
}

void ZAVP_FenceContainer::Clear()
{
  myStandingFences.DeleteAll();
  myFallenFences.DeleteAll();
  myFallingFences.DeleteAll();
  // Only emptied, since its pointers belong to the holders deleted above.
  myScratch.RemoveAll();
  myCarWrecks.DeleteAll();
}

// ---- Building ------------------------------------------------------------------------------------

void ZAVP_FenceContainer::AddProp(ZAVP_Prop* aProp)
{
  const ZAVO_PropType* locType = aProp ? aProp->GetType() : nullptr;
  const char* locPhysModel = locType ? locType->GetPhysModel() : nullptr;
  if (!locPhysModel || !*locPhysModel)
    return;
  const KR_MainObject* locModel = aProp->GetMainObject();
  SYP_PhysRep::CacheEntry* locEntry =
    SYP_PhysRep::FindOrCreateCacheEntry(locPhysModel, locModel ? locModel->GetTemplate() : nullptr);
  if (!locEntry || locEntry->myEmptyFlag)
    return;
  // A wreck's fences hang on the wreck instead of the prop, so Parse gets just one of the two.
  if (!locType->IsWreckable())
  {
    Parse(locEntry->myData, aProp, nullptr);
    return;
  }
  ZAVP_CarWreck* locWreck = ZAVP_CarWreck::Create(aProp);
  if (!locWreck)
    return;
  Parse(locEntry->myData, nullptr, locWreck);
  myCarWrecks.Add(locWreck);
}

void ZAVP_FenceContainer::Parse(const ZA3D_PhysicsData& someData, ZAVP_Prop* aProp, ZAVP_CarWreck* aWreck)
{
  for (int b = 0; b < someData.myRigidBodies.Count(); ++b)
  {
    const ZA3D_PhysicsRigidBody& locBody = someData.myRigidBodies[b];
    for (int e = 0; e < locBody.myElements.Count(); ++e)
    {
      const ZA3D_PhysicsElement& locElement = locBody.myElements[e];
      if (!(locElement.myFlags & ZA3D_PHYSELEM_FENCE))
        continue;
      // An unsupported kind does not use up the body: the loop goes on to the next element, and
      // only a supported one reaches the break below.
      if (!locIsFenceKind(locElement.myType))
      {
        KC_DEBUG("Unknown element type %d, no collision object generated", locElement.myType);
        continue;
      }
      // The length of the extents as a vector: (3, 4, 0) gives a size of 5.
      const float locSize = locElement.myExtents.Length();
      const KC_Matrix33 locOrientation = ZAVP_PropContainer::OrientationFromAngles(locElement.myRotHPB);
      if (aWreck)
      {
        if (ZAVP_CarWreckPart* locPart = ZAVP_CarWreckPart::Create(
              locSize, locOrientation, aWreck, locBody.myName.GetString(), locBody.myMeshBone.GetString()))
        {
          // The grid and the wreck both refer to the part, so removing a wreck has to clear the
          // grid as well.
          myStandingFences.Add(locPart);
          aWreck->AddPart(locPart);
        }
      }
      else if (ZAVP_Fence* locFence = ZAVP_Fence::Create(locSize, locOrientation, aProp, locBody.myName.GetString(),
                                                         locBody.myMeshBone.GetString()))
        myStandingFences.Add(locFence);
      break;
    }
  }
}

// ---- Knocks --------------------------------------------------------------------------------------

void ZAVP_FenceContainer::KnockStanding(ZAVP_Fence* aFence, const KC_Vector3f& anOrigin)
{
  aFence->Knock(anOrigin.x, anOrigin.y, anOrigin.z, 1.0f, 0.0f);
  myStandingFences.Remove(aFence);
  myFallingFences.Add(aFence);
}

void ZAVP_FenceContainer::UnitTouches(const SYP_Unit& aUnit)
{
  const SYCO_UnitType* locType = aUnit.GetUnitType();
  const float locRadius = locType ? locType->GetRadius() : 0.0f;
  const KC_Vector3f locPosition = aUnit.GetPositionCopy();
  myScratch.RemoveAll();
  // The hits are gathered in the scratch list first, because each knock removes a fence from the
  // grid being searched.
  myStandingFences.Query(0.0f, 2.0f * locRadius, locPosition, myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_Fence* locFence = myScratch[i];
    if (!locFence->TestUnit(aUnit))
      continue;
    // The origin is put far behind the moving unit, so that the fence falls the way the unit
    // moves: from (0, 0, 0) at velocity (0, 0, 5) it is (0, 0, -500). A unit at rest knocks from
    // its own position.
    KnockStanding(locFence, locPosition - aUnit.GetMoverVelocity() * 100.0f);
  }
}

void ZAVP_FenceContainer::Explosion(const KC_Vector3f& aPosition, float aRadius)
{
  Explosion(aPosition.x, aPosition.y, aPosition.z, aRadius);
}

void ZAVP_FenceContainer::Explosion(float anX, float aY, float aZ, float aRadius)
{
  const KC_Vector3f locCentre(anX, aY, aZ);
  myScratch.RemoveAll();
  myStandingFences.Query(0.0f, aRadius, locCentre, myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_Fence* locFence = myScratch[i];
    const KC_Vector3f d = locFence->GetPivot() - locCentre;
    // The delay grows with the distance along the ground: a fence 15 units away starts after about
    // 0.5 seconds. It leaves the standing grid at once, so a second explosion in the meantime does
    // not restart it.
    locFence->Explode(anX, aY, aZ, 1.0f, d.Length2D() * EXPLOSION_WAVE_DELAY);
    myStandingFences.Remove(locFence);
    myFallingFences.Add(locFence);
  }
}

void ZAVP_FenceContainer::ApplyGroundDeformation(const KC_Vector3f& aCentre, float aRadius, const SYCO_WreckMap*)
{
  myScratch.RemoveAll();
  myStandingFences.Query(0.0f, aRadius, aCentre, myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
    myScratch[i]->ApplyGroundDeformation();
  // Falling fences are in no grid, so all of them are re-grounded whatever their distance.
  for (int i = 0; i < myFallingFences.Count(); ++i)
    myFallingFences[i]->ApplyGroundDeformation();
  myScratch.RemoveAll();
  myFallenFences.Query(0.0f, aRadius, aCentre, myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
    myScratch[i]->ApplyGroundDeformation();
}

// ---- Frames --------------------------------------------------------------------------------------

void ZAVP_FenceContainer::Update()
{
  UpdateFallingFences();
  UpdateCarWrecks();
}

void ZAVP_FenceContainer::UpdateFallingFences()
{
  // Runs backwards so that taking out entry i disturbs only entries already visited.
  for (int i = myFallingFences.Count() - 1; i >= 0; --i)
  {
    ZAVP_Fence* locFence = myFallingFences[i];
    if (locFence->Update())
      continue;
    myFallingFences.RemoveCyclicAtIndex(i);
    myFallenFences.Add(locFence);
  }
}

void ZAVP_FenceContainer::UpdateCarWrecks()
{
  for (int i = myCarWrecks.Count() - 1; i >= 0; --i)
  {
    ZAVP_CarWreck* locWreck = myCarWrecks[i];
    if (locWreck->Update())
      continue;
    // The part pointers are copied because the wreck they are read from is deleted before the
    // parts. The capacity is at least 1, even for a wreck without parts.
    KC_GrowingArray<ZAVP_CarWreckPart*> locParts(locWreck->GetNumParts() > 0 ? locWreck->GetNumParts() : 1, 2);
    for (int k = 0; k < locWreck->GetNumParts(); ++k)
      locParts.Add(locWreck->GetPart(k));
    // Without this the grid would keep pointers to deleted parts.
    for (int k = 0; k < locParts.Count(); ++k)
      myStandingFences.Remove(locParts[k]);
    delete locWreck;
    myCarWrecks.RemoveCyclicAtIndex(i);
    locParts.DeleteAll();
  }
}

void ZAVP_FenceContainer::DrawDebugInfo()
{
  myScratch.RemoveAll();
  // The radius covers the whole default grid, whose farthest corner is about 2550 units from the
  // origin.
  myStandingFences.Query(0.0f, 10000.0f, KC_Vector3f(0.0f, 0.0f, 0.0f), myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    const ZAVP_Fence* f = myScratch[i];
    // The renderer's line is given a single colour, so the second one reaches the hook alone.
    if (ourDrawLine)
      ourDrawLine(f->GetEndA(), f->GetEndB(), DEBUG_LINE_WIDTH, DEBUG_COLOUR_A, DEBUG_COLOUR_B);
    else
      SY3D_Render::DrawLine(f->GetEndA(), f->GetEndB(), DEBUG_COLOUR_A, DEBUG_LINE_WIDTH);
  }
}
