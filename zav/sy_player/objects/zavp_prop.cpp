/*
 * Runs one prop from creation to removal: it builds the visual, wires, physics and collision
 * placement, then changes them as the prop is damaged, knocked over, lowered with the ground or
 * faded out. Creating the visual, setting its state, playing sounds and measuring the ground go
 * through replaceable function pointers, which fall back to the game's own services when null.
 * Falling over and following the ground do nothing without a visual. Wires and physics refer to
 * the visual's model, so the paths that drop the visual take them down first. Lines pass through a
 * prop once its damage state is destroyed.
 */
#include "zavp_prop.h"

#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "syp_hitservices.h"
#include "syp_physrep.h"
#include "syp_unitservices.h"
#include "zavo_collisionobject.h"
#include "zavo_proptype.h"
#include "zavp_deatheffect.h"
#include "zek.h"

#include <cctype>
#include <cmath>
#include <cstring>

SY3D_Rep* (*ZAVP_PropServices::ourCreateVisual)(const SY3D_ModelParamList&, const KC_Vector3f&, const KC_Matrix33&,
                                                const Zek*) = nullptr;
void (*ZAVP_PropServices::ourSetState)(SY3D_Rep&, const char*, float, bool) = nullptr;
void (*ZAVP_PropServices::ourCreateDeathEffect)(const SY3D_CreateInstanceData&) = nullptr;
void (*ZAVP_PropServices::ourPlaySound)(uint32_t, const KC_Vector3f&) = nullptr;
bool (*ZAVP_PropServices::ourGetDeformationDepth)(const SYCO_WreckMap*, const KC_Vector3f&, float,
                                                  const ZAVO_CollisionObject_Instance*, float&) = nullptr;
SY3D_CableContainer* (*ZAVP_PropServices::ourGetWireContainer)() = nullptr;
bool ZAVP_PropServices::ourForcePhysics = false;
int ZAVP_PropServices::ourStaticShadowRefreshFrames = 0;

// Restores the defaults that the definitions above give. A service added there must be cleared
// here too, or it stays set for the next user. Props keep the wire container they fetched in
// InitWires, so this does not change it for them.
void ZAVP_PropServices::Reset()
{
  ourCreateVisual = nullptr;
  ourSetState = nullptr;
  ourCreateDeathEffect = nullptr;
  ourPlaySound = nullptr;
  ourGetDeformationDepth = nullptr;
  ourGetWireContainer = nullptr;
  ourForcePhysics = false;
  ourStaticShadowRefreshFrames = 0;
}

namespace
{
  // Indexed by the damage state; the second four entries repeat the first, so states 1 and 5 both
  // show HUR1.
  const char* const locStateNames[ZAVP_Prop::NUM_STATE_NAMES] = {"STND", "HUR1", "HUR2", "HUR3",
                                                                  "STND", "HUR1", "HUR2", "HUR3"};
  const char* const locFallOverNames[8] = {"DIR1", "DIR2", "DIR3", "DIR4", "DIR5", "DIR6", "DIR7", "DIR8"};

  SY3D_Rep* locCreateVisual(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                            const KC_Matrix33& anOrientation, const Zek* anInstance)
  {
    if (ZAVP_PropServices::ourCreateVisual)
      return ZAVP_PropServices::ourCreateVisual(someParams, aPosition, anOrientation, anInstance);
    SY3D_World* locWorld = SY3D_World::GetInstance();
    return locWorld ? locWorld->CreateProp(someParams, aPosition, anOrientation, nullptr) : nullptr;
  }

  void locSetState(SY3D_Rep& aVisual, const char* aName, float aBlendTime, bool anEffectFlag)
  {
    if (ZAVP_PropServices::ourSetState)
      ZAVP_PropServices::ourSetState(aVisual, aName, aBlendTime, anEffectFlag);
    else
      aVisual.SetState(aName, aBlendTime, anEffectFlag);
  }

  void locPlaySound(uint32_t aSoundId, const KC_Vector3f& aPosition)
  {
    if (ZAVP_PropServices::ourPlaySound)
      ZAVP_PropServices::ourPlaySound(aSoundId, aPosition);
    else if (SYP_HitServices::ourSound)
      SYP_HitServices::ourSound->Play(aSoundId, aPosition);
  }

  bool locHasSound() { return ZAVP_PropServices::ourPlaySound || SYP_HitServices::ourSound; }

  SY3D_CableContainer* locWireContainer()
  {
    // A replacement may return null, which leaves the prop without wires; the world's container is
    // not tried after it.
    if (ZAVP_PropServices::ourGetWireContainer)
      return ZAVP_PropServices::ourGetWireContainer();
    SY3D_World* locWorld = SY3D_World::GetInstance();
    return locWorld ? locWorld->myCables : nullptr;
  }

  bool locDeformationDepth(const SYCO_WreckMap* aMap, const KC_Vector3f& aPosition, float aRadius,
                           const ZAVO_CollisionObject_Instance* aFootprint, float& anOutDepth)
  {
    if (ZAVP_PropServices::ourGetDeformationDepth)
      return ZAVP_PropServices::ourGetDeformationDepth(aMap, aPosition, aRadius, aFootprint, anOutDepth);
    // The game map measures the deepest sample in the radius; it needs no footprint.
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap && locMap->GetWreckDepth(aMap, aPosition, aRadius, anOutDepth);
  }

  bool locHasExtents(const KC_Vector3f& someHalfExtents)
  {
    return someHalfExtents.x != 0.0f || someHalfExtents.y != 0.0f || someHalfExtents.z != 0.0f;
  }
}

// ---- Creation ----------------------------------------------------------------------------------

ZAVP_Prop* ZAVP_Prop::Create(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                             const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint, uint8_t aRepBits,
                             int anId, const char* aName)
{
  // Construction only stores the identity; Init does what can fail. A prop whose Init fails is
  // deleted here and the caller gets null, so a returned prop starts with a visual.
  ZAVP_Prop* locProp = new ZAVP_Prop(aType, anId, aName, aPosition);
  if (!locProp->Init(aTypeRecord, aPosition, anOrientation, aColorTint, aRepBits, nullptr))
  {
    delete locProp;
    return nullptr;
  }
  return locProp;
}

ZAVP_Prop::ZAVP_Prop(ZAVO_PropType* aType, int anId, const char* aName, const KC_Vector3f& aPosition)
  : SYCO_Named<int>(anId), ZAVP_GameObject_Meshed(nullptr), myType(aType), myVisual(nullptr), myFallenFlag(false),
    myHasExternalAttachPointsFlag(false), myHasInternalWiresFlag(false), myFallOverRadius(0.0f), myPhysRep(nullptr),
    myDeathEffect(nullptr), myGroundDepth(0.0f), myDestructionSound(0), myDamageState(STATE_STANDING),
    myName(aName ? aName : ""), myWires(nullptr), myInitialHeight(0.0f)
{
  myPosition = aPosition;
}

ZAVP_Prop::~ZAVP_Prop()
{
  // Detaching the wires needs the visual's main object, so this has to precede the deletes.
  RemoveWires();
  // The physics follows the visual's model: it goes first.
  delete myPhysRep;
  delete myVisual;
  delete myDeathEffect;
}

bool ZAVP_Prop::Init(const Zek* aTypeRecord, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
                     const KC_Vector3f& aColorTint, uint8_t aRepBits, const Zek* anInstance)
{
  SY3D_ModelParamList locParams;
  if (aTypeRecord)
    locParams.FillFromVisualModel(*aTypeRecord);

  myPhysModel = myType && myType->GetPhysModel() ? myType->GetPhysModel() : "";
  myPhysRep = nullptr;
  myFallenFlag = myHasExternalAttachPointsFlag = myHasInternalWiresFlag = false;
  myFallOverRadius = myType ? myType->GetFallOverRadius() : 0.0f;
  myDestructionSound = myType ? myType->GetDestructionSound() : 0;

  myVisual = locCreateVisual(locParams, aPosition, anOrientation, anInstance);
  if (myType && myType->GetDeathEffects())
    myDeathEffect = ZAVP_DeathEffect::Create(myType->GetDeathEffects(), 0, true);

  if (!myVisual)
  {
    KC_ERROR("ZAVP_Prop: Failed to create visual rep for prop %d of type %d (Model name: %s) at (%.1f, %.1f, %.1f)",
             myId, myType ? (int)myType->GetNameHash() : 0, locParams.myModelName ? locParams.myModelName : "",
             aPosition.x, aPosition.y, aPosition.z);
    return false;
  }

  // Each component is cut to a whole number and then to one byte, so 127.9 becomes 127; whole
  // values from 0 to 255 come through unchanged.
  const unsigned char locTint[3] = {(unsigned char)(int)aColorTint.x, (unsigned char)(int)aColorTint.y,
                                    (unsigned char)(int)aColorTint.z};
  myVisual->SetTagColor(locTint, aRepBits);
  InitWires();

  InitPhysRep();

  ZAVO_CollisionObject* locShape = myType ? const_cast<ZAVO_CollisionObject*>(myType->GetCollisionObject()) : nullptr;
  if (!locShape)
  {
    // The type keeps the box for the following props of that type.
    locShape = new ZAVO_CollisionObject_AABB(KC_Vector3f(0.0f, 0.0f, 0.0f),
                                             myType ? myType->GetHalfExtents() : KC_Vector3f(0.0f, 0.0f, 0.0f),
                                             myType ? myType->GetMaterial() : 0);
    if (myType)
      myType->SetCollisionObject(locShape);
  }
  SetCollisionObject(locShape, aPosition);
  myCollisionObject.SetOrientation(anOrientation);
  // Fixed reference for ApplyGroundDeformation, which measures from here rather than from the
  // current height.
  myInitialHeight = aPosition.y;
  return true;
}

// Builds the physics at most once: it leaves early when one exists, when the type names no physics
// model or when the visual has no main object. The template must carry a non-empty "physics"
// block, unless ourForcePhysics overrides that.
void ZAVP_Prop::InitPhysRep()
{
  myPhysModel = myType && myType->GetPhysModel() ? myType->GetPhysModel() : "";
  if (myPhysRep || myPhysModel.IsEmpty() || !myVisual || !myVisual->myMainObject)
    return;
  myVisual->myMainObject->Update(0);
  const KR_TemplateObject* locTemplate = myVisual->myMainObject->GetTemplate();
  const KR_DataBlock* locBlock = locTemplate ? locTemplate->FindDataBlock("physics") : nullptr;
  const bool locHasPhysics = locBlock && locBlock->myData.Count() > 0;
  if (locHasPhysics || ZAVP_PropServices::ourForcePhysics)
    myPhysRep = SYP_PhysRep::Create(myPhysModel.GetString(), myVisual);
}

// ---- Wires -------------------------------------------------------------------------------------

void ZAVP_Prop::InitWires()
{
  // The pointer is kept for RemoveWires, which the destructor calls, so the container must outlive
  // the prop.
  myWires = locWireContainer();
  if (!myWires)
    return;
  const Zek* locDocument = myType ? myType->GetWireTree() : nullptr;
  if (locDocument)
  {
    const Zek* locExports = locDocument->GetMember("myExports", 2);
    KC_ASSERT(locExports);
    const Zek* locAttachPoints = locExports ? locExports->GetMember("myAttachPoints", 2) : nullptr;
    const int locNumAttachPoints = locAttachPoints ? locAttachPoints->GetNumMembers() : 0;
    for (int i = 0; i < locNumAttachPoints; ++i)
    {
      const Zek* locPoint = locAttachPoints->GetMember((unsigned)i);
      if (locPoint && locPoint->GetMemberValueInt("myExternalFlag", 2) != 0)
        myHasExternalAttachPointsFlag = true;
    }
    const Zek* locWireList = locExports ? locExports->GetMember("myInternalWires", 2) : nullptr;
    const int locNumWires = locWireList ? locWireList->GetNumMembers() : 0;
    if (locNumWires > 0)
    {
      // Set before the first wire is built, so that RemoveWires also clears a set that BuildWire
      // broke off halfway.
      myHasInternalWiresFlag = true;
      // A new model has not placed its bones yet; the wires start at them.
      if (KR_MainObject* locModel = GetMainObject())
        locModel->Update(0);
    }
    for (int i = 0; i < locNumWires; ++i)
      if (!BuildWire(locWireList->GetMember((unsigned)i)))
        return;  // BuildWire has re-attached the container's wires
  }
  myWires->UpdateAttachments((uint32_t)myId, myName.GetString(), GetMainObject());
}

// One internal wire handed to the container; false when a point names a bone
// the visual lacks, which ends the prop's wire set-up.
bool ZAVP_Prop::BuildWire(const Zek* aWire)
{
  const char* locModel = myType && myType->GetVisualModel() ? myType->GetVisualModel() : "";
  const Zek* locPoints = aWire ? aWire->GetMember("myPoints", 2) : nullptr;
  // Missing data or an empty point list skips just this wire: returning true lets the caller go on
  // with the next.
  if (!aWire || !locPoints)
  {
    KC_ERROR("!wireData || !wirePoints: %s", locModel);
    return true;
  }
  const int locCount = locPoints->GetNumMembers();
  if (locCount <= 0)
  {
    KC_ERROR("Wires, myNumPoints <= 0: %s", locModel);
    return true;
  }
  ZA3D_VerletWireDesc locDesc;
  if (!locDesc.SetNumPoints(locCount))
    return true;
  locDesc.myOwnerTag = (uintptr_t)this;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locPoint = locPoints->GetMember((unsigned)i);
    // A missing point or one without a value counts as an unknown bone. One such point drops this
    // wire and ends the set-up, though wires inserted earlier stay.
    const int locBone = locPoint && locPoint->GetValue() ? myVisual->FindBone(locPoint->GetValue()) : -1;
    if (locBone < 0)
    {
      KC_ERROR("Wires not ok: %s", locModel);
      myWires->UpdateAttachments((uint32_t)myId, myName.GetString(), GetMainObject());
      return false;
    }
    locDesc.myPoints[i] = myVisual->GetBonePosition(locBone);
    locDesc.myMassFactors[i] = 0.0f;
    ZA3D_VerletAttachment* locAttachment = new ZA3D_VerletAttachment;
    locAttachment->myObject = GetMainObject();
    locAttachment->myBone = locBone;
    locDesc.myAttachments[i] = locAttachment;
  }
  // The straight distance between the first and last point, whatever lies between. A 12 unit span
  // with myDivisions 4 gives a resolution of 3; zero or negative divisions give the whole span and
  // avoid a division by zero.
  const float locLength = (locDesc.myPoints[locCount - 1] - locDesc.myPoints[0]).Length();
  const float locDivisions = aWire->GetMemberValueFloat("myDivisions", 2);
  locDesc.myResolution = locDivisions > 0.0f ? locLength / locDivisions : locLength;
  locDesc.myStiffness = aWire->GetMemberValueFloat("myStiffness", 2);
  locDesc.myElasticLimit = aWire->GetMemberValueFloat("myElasticLimit", 2);
  locDesc.myDefaultMass = aWire->GetMemberValueFloat("myMass", 2);
  locDesc.myMaterial = (uint16_t)aWire->GetMemberValueInt("myMaterial", 2);
  myWires->InsertWire(locDesc);
  return true;
}

// The flags are left as they are, so a later call repeats the clearing. After Vanish the main
// object is gone, and just the wires under this prop's owner tag are addressed.
void ZAVP_Prop::RemoveWires()
{
  if (!myWires)
    return;
  if (myHasInternalWiresFlag)
    myWires->ClearWiresOf((uintptr_t)this);
  if (myHasExternalAttachPointsFlag && GetMainObject())
    myWires->DetachFromObject(GetMainObject());
}

// ---- Damage ------------------------------------------------------------------------------------

const char* ZAVP_Prop::GetStateName(int aState)
{
  return locStateNames[aState & (NUM_STATE_NAMES - 1)];
}

// Switches the visual to the state's name and, on destruction, takes the wires off and spawns the
// death effect if anEffectFlag is set. Without a visual only the number is stored, which is enough
// to make the line tests ignore a destroyed prop. The destruction sound is left to the caller.
void ZAVP_Prop::SetDamageState(int aState, bool anEffectFlag)
{
  if (myVisual)
  {
    locSetState(*myVisual, GetStateName(aState), -1.0f, anEffectFlag);
    if (aState == STATE_DESTROYED)
    {
      RemoveWires();
      if (anEffectFlag)
        SpawnDeathEffect(myVisual, myDeathEffect);
    }
  }
  myDamageState = aState;
}

void ZAVP_Prop::SpawnDeathEffect(SY3D_Rep* aVisual, const ZAVP_DeathEffect* aDeathEffect)
{
  if (!aVisual || !aDeathEffect)
    return;
  SY3D_CreateInstanceData locRequest;
  if (aVisual->myMainObject)
    locRequest.myMatrix = aVisual->myMainObject->myMatrix;
  else
  {
    // A visual without a model: the prop's own placement.
    const KC_Matrix33& o = myCollisionObject.GetOrientation();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        locRequest.myMatrix(r, c) = o(r, c);
    locRequest.myMatrix(3, 0) = myPosition.x;
    locRequest.myMatrix(3, 1) = myPosition.y;
    locRequest.myMatrix(3, 2) = myPosition.z;
  }
  locRequest.myDeathInfo = aDeathEffect->GetRandomInfo();
  if (ZAVP_PropServices::ourCreateDeathEffect)
    ZAVP_PropServices::ourCreateDeathEffect(locRequest);
  else if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locWorld->CreateDeathEffect(locRequest);
  // Asked first so that no sound is picked when nothing could play it; a picked id of 0 means
  // silence.
  if (locHasSound())
    if (const uint32_t locSound = aDeathEffect->GetRandomSound())
      locPlaySound(locSound, myPosition);
}

void ZAVP_Prop::PlayDestructionSound()
{
  locPlaySound(myDestructionSound, myPosition);
}

// Removes the prop's visible parts while the prop object itself lives on. Wires and physics go
// before the visual because both use its model. Clearing myVisual afterwards keeps the destructor
// from deleting it again and turns later FallOver and ApplyGroundDeformation calls into no-ops.
void ZAVP_Prop::Vanish()
{
  RemoveWires();
  DetachPostEffects();
  delete myPhysRep;
  myPhysRep = nullptr;
  if (myVisual)
  {
    // The world deletes it once faded; without a world nobody would.
    if (SY3D_World::GetInstance())
      myVisual->FadeOut(1.0f, true);
    else
      delete myVisual;
    myVisual = nullptr;
  }
}

// ---- Falling over and following the ground -------------------------------------------------------

const char* ZAVP_Prop::GetFallOverStateName(float aLocalX, float aLocalZ)
{
  // Expects a unit direction in the prop's frame. aLocalZ picks one of four bands from front to
  // back, and aLocalX mirrors the index for the other side: (1, 0) gives band 2 and DIR3, (-1, 0)
  // gives 7 - 2 = 5 and DIR6. An x of exactly 0 counts to the mirrored side.
  int k;
  if (aLocalZ > FALL_SECTOR_SIN)
    k = 0;
  else if (aLocalZ > 0.0f)
    k = 1;
  else if (aLocalZ >= -FALL_SECTOR_SIN)
    k = 2;
  else
    k = 3;
  if (aLocalX <= 0.0f)
    k = 7 - k;
  return locFallOverNames[k];
}

// Angle about the y axis in radians, read from the third matrix row; an unrotated model gives
// atan2(0, 1) = 0. The model's matrix is preferred to the collision orientation.
float ZAVP_Prop::GetVisualHeading() const
{
  if (myVisual && myVisual->myMainObject)
  {
    const KC_Matrix44& m = myVisual->myMainObject->myMatrix;
    return std::atan2(m(2, 0), m(2, 2));
  }
  const KC_Matrix33& o = myCollisionObject.GetOrientation();
  return std::atan2(o(2, 0), o(2, 2));
}

// Tips the prop over once, away from the point given; height is ignored. The damage state is not
// changed, so falling alone does not make lines pass through the prop.
void ZAVP_Prop::FallOver(float anX, float /*aY*/, float aZ)
{
  if (!myVisual || myFallenFlag)
    return;
  // The offset from the push point to the prop, then turned by the negative heading into the
  // prop's frame. With a heading of 90 degrees and a push from 2 units on the lower x side, (2, 0)
  // becomes (0, 2), straight along the model's own z axis.
  const float dx = myPosition.x - anX;
  const float dz = myPosition.z - aZ;
  const float t = -GetVisualHeading();
  float lx = dx * std::cos(t) + dz * std::sin(t);
  float lz = dz * std::cos(t) - dx * std::sin(t);
  const float locLength = std::sqrt(lx * lx + lz * lz);
  // The sector test needs a unit vector. A push from the prop's own position stays (0, 0) and ends
  // up as DIR6.
  if (locLength > 0.0f)
  {
    lx /= locLength;
    lz /= locLength;
  }
  locSetState(*myVisual, GetFallOverStateName(lx, lz), -1.0f, true);
  PlayDestructionSound();
  DetachPostEffects();
  RemoveWires();
  myFallenFlag = true;
}

void ZAVP_Prop::ApplyGroundDeformation(const SYCO_WreckMap* aMap)
{
  if ((myType && myType->DontMoveDown()) || !myVisual)
    return;
  const float locRadius = myVisual->GetRadius();
  const bool locFootprint = myType && locHasExtents(myType->GetHalfExtents());
  float locDepth = 0.0f;
  if (!locDeformationDepth(aMap, myPosition, locRadius, locFootprint ? &myCollisionObject : nullptr, locDepth))
    return;
  // Depth is taken from the initial height, so repeated calls do not add up: from 20, a depth of
  // 1.5 gives 18.5 and a later depth of 2 gives 18.
  const float locNewY = myInitialHeight - locDepth;
  // Compared with the current height, so small sinkings are put off until they add up to
  // MIN_GROUND_MOVE.
  if (std::fabs(locNewY - myPosition.y) >= MIN_GROUND_MOVE)
  {
    myGroundDepth = locDepth;
    KC_Vector3f locPosition = myPosition;
    locPosition.y = locNewY;
    myVisual->SetPosition(locPosition);
    myVisual->MarkMainObject();
    myPosition = locPosition;
    myCollisionObject.SetPosition(locPosition);
    if (myPhysRep)
      myPhysRep->SinkParts(locDepth);
  }
  // Runs whenever a depth was measured, even if the move was too small to apply.
  ZAVP_PropServices::ourStaticShadowRefreshFrames = SHADOW_REFRESH_FRAMES;
}

// ---- Debug drawing -------------------------------------------------------------------------------

void ZAVP_Prop::DrawDebugInfo()
{
  if (myPhysRep)
    myPhysRep->DrawDebug();
  const KR_MainObject* locModel = GetMainObject();
  const KR_TemplateObject* locTemplate = locModel ? locModel->GetTemplate() : nullptr;
  if (!locTemplate || locTemplate->myName.IsEmpty() || !SYP_UnitServices::ourDebugDrawer)
    return;
  char locName[512];
  // strncpy adds no terminator when the name fills the buffer, so the last byte is set by hand.
  std::strncpy(locName, locTemplate->myName.GetString(), sizeof(locName) - 1);
  locName[sizeof(locName) - 1] = 0;
  // tolower is undefined for negative values other than EOF, hence the unsigned cast. Lower case
  // lets the two searches below match whatever case the name uses.
  for (char* c = locName; *c; ++c)
    *c = (char)std::tolower((unsigned char)*c);
  const bool locDummy = std::strstr(locName, "props/dummy") || std::strstr(locName, "_dummy_objects");
  SYP_UnitServices::ourDebugDrawer->DrawText(myPosition, locName, locDummy ? 0xffffffu : 0xff7f00u);
}

// ---- The meshed object's part ----------------------------------------------------------------------

KR_MainObject* ZAVP_Prop::GetMainObject() const
{
  return myVisual ? myVisual->myMainObject : nullptr;
}

bool ZAVP_Prop::GetDecalOption() const
{
  // The visual keeps no decal option of its own yet: decals follow the model's.
  return false;
}

bool ZAVP_Prop::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                              KC_Vector3f& anOutNormal)
{
  if (myDamageState == STATE_DESTROYED)
    return false;
  return ZAVP_GameObject_Meshed::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

// This longer form is the one the container's closest-hit search calls; for a destroyed prop it
// returns before writing any output.
bool ZAVP_Prop::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                              KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved)
{
  if (myDamageState == STATE_DESTROYED)
    return false;
  return ZAVP_GameObject_Meshed::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, anOutMaterial, aCategory,
                                               aReserved);
}

// Keeps the same rule as both IntersectLine forms; otherwise a blocked-segment query would
// disagree with a closest-hit query about a destroyed prop.
bool ZAVP_Prop::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved)
{
  if (myDamageState == STATE_DESTROYED)
    return false;
  return ZAVP_GameObject_Meshed::TestLine(aFrom, aTo, aCategory, aReserved);
}
