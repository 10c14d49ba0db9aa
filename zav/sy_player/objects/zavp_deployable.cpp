/*
 * Builds a placed object from its type, giving it a collision shape and a visual that share one
 * position and orientation. Create is the way in: it returns either a complete object or null, and
 * the object then owns its visual until destruction.
 */
#include "zavp_deployable.h"

#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "zavo_collisionobject.h"
#include "zavo_deployabletype.h"
#include "zavp_propcontainer.h"

// When set, Create calls this instead of asking the 3D world for a model.
SY3D_Rep* (*ZAVP_Deployable::ourCreateVisual)(const char*, const KC_Vector3f&, const KC_Matrix33&, float) = nullptr;

ZAVP_Deployable* ZAVP_Deployable::Create(int anId, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                         float aHeading, int aHealth, uint32_t anOwnerValue)
{
  if (!aType)
    return nullptr;
  ZAVP_Deployable* locDeployable = new ZAVP_Deployable(aType, anId, aHealth, anOwnerValue);
  ZAVO_CollisionObject* locShape =
    const_cast<ZAVO_CollisionObject*>(static_cast<const ZAVO_CollisionObject*>(aType->GetCollisionObject()));
  // A type without a shape is allowed; position and orientation are still set below.
  if (locShape)
    locDeployable->SetCollisionObject(locShape, aPosition);
  locDeployable->myPosition = aPosition;
  locDeployable->myCollisionObject.SetPosition(aPosition);
  locDeployable->myCollisionObject.SetOrientation(
    ZAVP_PropContainer::OrientationFromAngles(KC_Vector3f(aHeading, 0.0f, 0.0f)));
  // Read back from the collision object so that the model faces exactly as the shape does.
  const KC_Matrix33& locOrientation = locDeployable->myCollisionObject.GetOrientation();
  if (ourCreateVisual)
    locDeployable->myVisual = ourCreateVisual(aType->GetModelFile(), aPosition, locOrientation, -1.0f);
  else if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locDeployable->myVisual = locWorld->CreateGenericModel(aType->GetModelFile(), aPosition, locOrientation, -1.0f);
  if (!locDeployable->myVisual)
  {
    // Neither source gave a model; the destructor copes with the null visual.
    delete locDeployable;
    return nullptr;
  }
  return locDeployable;
}

ZAVP_Deployable::ZAVP_Deployable(const ZAVO_DeployableType* aType, int anId, int aHealth, uint32_t anOwnerValue)
  : ZAVP_GameObject_Meshed(nullptr), myType(aType), myId(anId), myHealth(aHealth), myVisual(nullptr),
    myOwnerValue(anOwnerValue)
{
}

ZAVP_Deployable::~ZAVP_Deployable()
{
  delete myVisual;
}

KR_MainObject* ZAVP_Deployable::GetMainObject() const
{
  return myVisual ? myVisual->myMainObject : nullptr;
}
