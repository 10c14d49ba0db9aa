/*
 * Builds one placed deployable from its type: a game object with a collision shape, health and an
 * optional model. Create is the way in; it rejects a null type, constructs the object and then
 * gives it a visual, which the deployable owns and deletes.
 */
#include "zavp_deployable.h"

#include "kc_matrix33.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "zavo_collisionobject.h"
#include "zavo_deployabletype.h"

SY3D_Rep* (*ZAVP_Deployable::ourCreateVisual)(const char* aModelFile, const KC_Vector3f& aPosition,
                                              const KC_Matrix33& anOrientation) = nullptr;

ZAVP_Deployable::ZAVP_Deployable(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                 float aHeading, int aHealth, const SYCO_PlayerInfo* aPlayer)
  // The instance holds a reference of the type's shape; the shape itself is
  // never changed through it.
  : ZAVP_GameObject_Meshed(const_cast<ZAVO_CollisionObject_Sphere*>(aType->GetCollisionObject())),
    myType(aType),
    myName(aName),
    myHealth(aHealth),
    myVisual(nullptr),
    myPlayer(aPlayer),
    myHeading(aHeading)
{
  // The game object and its collision object are placed separately, so both need the position.
  // Create reads the orientation set here for the model.
  SetPosition(aPosition);
  myCollisionObject.SetPosition(aPosition);
  myCollisionObject.SetOrientation(SY3D_Rep::MatrixFromAngles(aHeading, 0.0f, 0.0f));
}

ZAVP_Deployable::~ZAVP_Deployable()
{
  delete myVisual;
}

ZAVP_Deployable* ZAVP_Deployable::Create(uint32_t aName, const ZAVO_DeployableType* aType,
                                         const KC_Vector3f& aPosition, float aHeading, int aHealth,
                                         const SYCO_PlayerInfo* aPlayer)
{
  if (!aType)
    return nullptr;
  ZAVP_Deployable* locDeployable = new ZAVP_Deployable(aName, aType, aPosition, aHeading, aHealth, aPlayer);
  const KC_Matrix33& locOrientation = locDeployable->myCollisionObject.GetOrientation();
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // The hook takes precedence over the world. With neither, the deployable is still made, only
  // without a visual.
  if (ourCreateVisual || locWorld)
  {
    locDeployable->myVisual = ourCreateVisual
                                ? ourCreateVisual(aType->GetModelFile(), aPosition, locOrientation)
                                : locWorld->CreateGenericModel(aType->GetModelFile(), aPosition, locOrientation, -1.0f);
    // A model that was asked for but not made fails the whole creation, so the caller gets null
    // and has nothing to clean up.
    if (!locDeployable->myVisual)
    {
      delete locDeployable;
      return nullptr;
    }
  }
  return locDeployable;
}

bool ZAVP_Deployable::TakeDamage(int anAmount)
{
  // True means it still stands. From 100, a hit of 40 leaves 60 and returns true; a further 60
  // leaves exactly 0 and returns false.
  myHealth -= anAmount;
  return myHealth > 0;
}

KR_MainObject* ZAVP_Deployable::GetMainObject() const
{
  // Null for a deployable made without a visual, so callers must check.
  return myVisual ? myVisual->myMainObject : nullptr;
}
