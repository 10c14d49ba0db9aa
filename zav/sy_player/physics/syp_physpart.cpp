/*
 * Ties one bone of a model to one rigid body of the physics world. Init turns a physics record
 * into a shape, a body, events, an optional wreck and force actions. The body reports back through
 * OnPhysicsEvent, which only queues; outside the world step ProcessEvents works the queue off into
 * sounds, model states, explosion areas and wreck damage. UpdateVisualRep carries body transforms
 * back to the bones, and StepFades counts parts down to their disappearance. The queues are static
 * and shared by all parts, so the destructor has to take its part out of each.
 */
#include "syp_physpart.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kp_aabbphantom.h"
#include "kp_action.h"
#include "kp_constraint.h"
#include "kp_rigidbody.h"
#include "kp_shape.h"
#include "kp_world.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "ks2_utility.h"
#include "ks2_engine.h"
#include "kr_templateobject.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "za3d_physicsdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Filled by OnPhysicsEvent and emptied by ProcessEvents. A record holds plain body pointers and a
// kind; kind 0 marks a record that is done or dropped and must be skipped.
KC_GrowingArray<SYP_PhysPart::QueuedEvent> SYP_PhysPart::ourEventQueue(0, 64, true);
// Parts whose fade timer runs, that is, stands at 0 or more. A part enters once and leaves when
// FadeStep answers true or the part is deleted.
KC_GrowingArray<SYP_PhysPart*> SYP_PhysPart::ourFading(0, 32, true);
// Parts that LetLoose handles at the start of the next ProcessEvents, each entered at most once.
KC_GrowingArray<SYP_PhysPart*> SYP_PhysPart::ourUpdateQueue(0, 8, true);
bool SYP_PhysPart::ourConsoleVariablesFlag = false;
int SYP_PhysPart::ourNumRigidBodies = 0;
int SYP_PhysPart::ourNumBoxes = 0;
int SYP_PhysPart::ourNumCapsules = 0;
float SYP_PhysPart::ourWreckPushFactor = 0.25f;

// Guards the calls that change bodies or work the static queues: none may run while the world
// steps. OnPhysicsEvent goes without it because it does nothing but queue.
#define SYP_PHYSICS_SYNC_CHECK() KC_ASSERT(!SYP_Physics::ourIsUpdatingFlag && "Physics sync problem detected")
// Checks that game data can fail are reports: logged as errors, and the
// operation goes on as it would after an ignored assertion.
#define SYP_PHYSICS_REPORT(anExpression, aText)                                                          \
  do                                                                                                      \
  {                                                                                                       \
    if (!(anExpression))                                                                                  \
      KC_ERROR("Assertion failed: %s", aText);                                                            \
  } while (0)

namespace
{
  // Stands for a time that is not reached. As a touch of death time it keeps a part from fading,
  // negated as a fade timer it keeps StartFade from starting the countdown, and negated as an
  // event's last firing it lets the first trigger pass the delay check.
  const float locNever = 1000000.0f;

  float locTargetFrameDelay = 0.1f;
  float locTeleportTime = 0.2f;
  float locMoveToDist = 10.0f;

  // The id of a four-character state as the model's states carry it.
  uint32_t locStateCode(const char* aText)
  {
    // Unsigned, so that a character above 127 does not spill sign bits into the higher bytes. The
    // first character lands in the lowest byte: "ABCD" gives 0x44434241. Four bytes are read
    // without a check, so callers test the length first.
    const unsigned char* s = (const unsigned char*)aText;
    return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
  }

  // Angles are in radians: x heading, y pitch, z bank. The rows of the result are the turned axes.
  // With a heading of a quarter turn and no pitch or bank, row 0 is (0, 0, -1) and row 2 is (1, 0,
  // 0), so the z axis then points along x.
  KC_Matrix33 locRotationHPB(const KC_Vector3f& someAngles)
  {
    // Heading about y, then pitch about x, then bank about z.
    const float ch = std::cos(someAngles.x), sh = std::sin(someAngles.x);
    const float cp = std::cos(someAngles.y), sp = std::sin(someAngles.y);
    const float cb = std::cos(someAngles.z), sb = std::sin(someAngles.z);
    KC_Matrix33 r;
    r(0, 0) = ch * cb + sh * sp * sb;
    r(0, 1) = cp * sb;
    r(0, 2) = -sh * cb + ch * sp * sb;
    r(1, 0) = -ch * sb + sh * sp * cb;
    r(1, 1) = cp * cb;
    r(1, 2) = sh * sb + ch * sp * cb;
    r(2, 0) = sh * cp;
    r(2, 1) = -sp;
    r(2, 2) = ch * cp;
    return r;
  }

  KC_Vector3f locCross(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return KC_Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }

  KC_Vector3f locNormalised(const KC_Vector3f& v)
  {
    // A zero vector comes back unchanged, so there is no division by zero; callers can get a
    // result of length 0.
    const float l = v.Length();
    return l > 0.0f ? v / l : v;
  }

  // A bone's parent as its first state places it; -1 for the object.
  int locParentOf(const KR_TemplateObject& aTemplate, int aBone)
  {
    const KR_TemplateBone& locBone = aTemplate.GetBone(aBone);
    // A bone without states also answers -1, which ends the walk up the parents in
    // locBoneOrChildHasMesh.
    return locBone.myStates.Count() > 0 ? locBone.myStates[0]->myParentBone : -1;
  }

  // Looks at the bone's own mesh first, then climbs from every other bone that has a mesh towards
  // the root and answers true when the climb passes aBone. FadeStep uses the answer to tell
  // visible parts from those that only carry a body.
  bool locBoneOrChildHasMesh(const KR_MainObject& aModel, int aBone)
  {
    if (aModel.GetChildMesh(aBone))
      return true;
    const KR_TemplateObject* locTemplate = aModel.GetTemplate();
    if (!locTemplate)
      return false;
    // The index is used on both the model and its template, so it stays below the smaller of the
    // two bone counts.
    for (int i = 0; i < locTemplate->GetNumBones() && i < aModel.GetNumBones(); ++i)
    {
      if (i == aBone || !aModel.GetChildMesh(i))
        continue;
      // Caps the climb at 256 steps, so parent links that form a ring cannot hang the loop.
      int locDepth = 0;
      for (int p = locParentOf(*locTemplate, i); p >= 0 && p < locTemplate->GetNumBones() && locDepth < 256;
           p = locParentOf(*locTemplate, p), ++locDepth)
        if (p == aBone)
          return true;
    }
    return false;
  }
}

SYP_PhysPart* SYP_PhysPart::Create(SYP_PhysRep* aRep, const ZA3D_PhysicsRigidBody& aRecord, bool aRootFlag,
                                   int aBodyIndex)
{
  // Construction and Init are split because Init can fail. The destructor then runs on a
  // half-built part, which works since the body is still null and the failing paths leave the box
  // and capsule counts at 0.
  SYP_PhysPart* locPart = new SYP_PhysPart(aRep, aRootFlag);
  if (!locPart->Init(aRecord, aBodyIndex))
  {
    delete locPart;
    return nullptr;
  }
  return locPart;
}

// The defaults keep a part inert until Init has read its record: the fade timer is out of reach,
// and the fixed value of -1 keeps LetLoose from replacing the body. The last visual frame starts
// at the highest number so that frame 0 does not pass for already updated.
SYP_PhysPart::SYP_PhysPart(SYP_PhysRep* aRep, bool aRootFlag)
  : myOtherEvents(2, 1, true), myTypeZeroEvents(2, 1, true), myStates(0, 4), myActions(0, 4), myRep(aRep),
    myBody(nullptr), myWreck(nullptr), myLastUnitContact(0.0f), myTouchOfDeathTime(locNever),
    myFadeTimer(-locNever), myFixedValue(-1.0f), myLastVisualFrame(0xFFFFFFFFu), myBoneIndex(-1), myLayer(1), myWaterDepthClass(2),
    myUnitContactCount(0), myUnitContactLimit(10), myNumBoxes(0), myNumCapsules(0), myRootFlag(aRootFlag),
    myBoneHasMeshFlag(false), myDynamicFlag(false), myFirstUpdateDoneFlag(false), myVisualUpdateFlag(true)
{
  // Counted here and not in Init, so that the destructor's decrement balances even when Init
  // fails.
  ++ourNumRigidBodies;
}

SYP_PhysPart::~SYP_PhysPart()
{
  SYP_PHYSICS_SYNC_CHECK();
  delete myWreck;
  for (int i = 0; i < myActions.Count(); ++i)
  {
    // The world may already be gone when the part is deleted. An action leaves the world before
    // this part gives up its reference to it.
    if (SYP_Physics::GetInstance() && SYP_Physics::GetInstance()->GetWorld())
      SYP_Physics::GetInstance()->GetWorld()->RemoveObject(myActions[i]);
    myActions[i]->Release();
  }
  if (myBody)
  {
    // Clearing the owner makes PartOf answer null for this body. The loop over the event queue
    // below relies on that to recognise the records of this part, so the order matters.
    myBody->SetOwner(nullptr);
    myBody->RemoveListener(this);
    // DeferRemoval takes over the part's reference, so there is no Release here; the body itself
    // lives on until the deferred removals run.
    SYP_Physics::DeferRemoval(myBody);
    myBody = nullptr;
  }
  // Queued events of this part name its body, which stays until the
  // deferred removal; drop them so nothing reaches a deleted part.
  for (int i = 0; i < ourEventQueue.Count(); ++i)
    if (ourEventQueue[i].myKind != 0 && PartOf(ourEventQueue[i].myObjects[0]) == nullptr)
      ourEventQueue[i].myKind = 0;
  LeaveFading();
  const int locQueued = ourUpdateQueue.Find(this);
  if (locQueued >= 0)
    ourUpdateQueue.RemoveAtIndex(locQueued);
  ourNumBoxes -= myNumBoxes;
  ourNumCapsules -= myNumCapsules;
  --ourNumRigidBodies;
}

void SYP_PhysPart::RegisterConsoleVariables()
{
  // The variables are static, so one registration serves all parts; later parts return here.
  if (ourConsoleVariablesFlag)
    return;
  ourConsoleVariablesFlag = true;
  KR_Console* locConsole = SYP_Physics::GetConsole();
  if (!locConsole)
    return;
  locConsole->AddFloatVariable("PhysTargetFrameDelay", &locTargetFrameDelay, 0);
  locConsole->AddFloatVariable("PhysTeleportTime", &locTeleportTime, 0);
  locConsole->AddFloatVariable("PhysTeleportDistance", &SYP_PhysRep::ourTeleportDistance, 0);
  locConsole->AddIntVariable("PhysNumReps", &SYP_PhysRep::ourNumReps, 0);
  locConsole->AddIntVariable("PhysNumRagdolls", &SYP_PhysRep::ourNumRagdolls, 0);
  locConsole->AddIntVariable("PhysNumDeathEffects", &SYP_PhysRep::ourNumDeathEffects, 0);
  locConsole->AddFloatVariable("PhysWreckPushFactor", &ourWreckPushFactor, 0);
  locConsole->AddIntVariable("PhysDrawDebug", &SYP_PhysRep::ourDrawDebug, 0);
  locConsole->AddFloatVariable("PhysMoveToDist", &locMoveToDist, 0);
  locConsole->AddIntVariable("PhysKeyframeBehaviour", &SYP_PhysRep::ourKeyframeBehaviour, 0);
}

// Returns false without a world or model, an element with physics, a usable bone, a shape or a
// positive mass. All these checks come before step 10, so a failed Init has put nothing into the
// world. The box and capsule totals are raised only at the very end, which is why the failing
// paths set the part's own counts back to 0: the destructor subtracts them.
bool SYP_PhysPart::Init(const ZA3D_PhysicsRigidBody& aRecord, int aBodyIndex)
{
  SYP_PHYSICS_SYNC_CHECK();
  SYP_Physics* locPhysics = SYP_Physics::GetInstance();
  KR_MainObject* locModel = myRep->GetModel();
  if (!locPhysics || !locPhysics->GetWorld() || !locModel)
    return false;
  KP_World& locWorld = *locPhysics->GetWorld();

  // 1. Dynamic unless on the unit layer; at least one element with physics.
  int locElementCount = 0;
  // Elements without the physics flag are ignored here and in the shape loop. A record with a
  // prebuilt hull needs a flagged element too.
  for (int i = 0; i < aRecord.myElements.Count(); ++i)
    if (aRecord.myElements[i].myFlags & ZA3D_PHYSELEM_PHYSICS)
      ++locElementCount;
  if (locElementCount == 0)
    return false;

  // 2. Bone, layer and the unit-contact limit.
  myBoneName = aRecord.myName;
  myBoneIndex = locModel->FindChild(myBoneName);
  // A record that gives layer 0 gets the default layer 1.
  myLayer = aRecord.myInteractionLayer == 0 ? 1 : aRecord.myInteractionLayer;
  // Bodies on the unit layer are not simulated; step 9 makes them keyframed.
  myDynamicFlag = aRecord.IsDynamic() && myLayer != LAYER_UNIT;
  myUnitContactLimit = aRecord.myMaxVsUnitCollisions;
  // Limits outside 1 to 10 become 10: a record's 3 stays 3, while 0 and 25 both turn into 10.
  if (myUnitContactLimit <= 0 || myUnitContactLimit > 10)
    myUnitContactLimit = 10;

  // 3. A missing bone is -1, which counts as 256 or more.
  if (myBoneIndex < 0 || myBoneIndex >= 256)
  {
    const char* locModelName = locModel->GetTemplate() ? locModel->GetTemplate()->myName.GetString() : "";
    KC_ERROR("ARTTEAM: Physics: No bone named '%s' in KRB %s!", myBoneName.GetString(), locModelName);
    return false;
  }

  // 4. States, touch of death, mesh.
  for (int i = 0; i < aRecord.myStates.Count(); ++i)
    if (strlen(aRecord.myStates[i]) == 4)
      myStates.Add(locStateCode(aRecord.myStates[i]));
  myTouchOfDeathTime = aRecord.myTouchOfDeathTime;
  // At -1 a single StartFade brings the timer to 0 and starts the countdown. A touch of death time
  // below 0.001 means the part is not to fade, so both values then move out of reach.
  myFadeTimer = -1.0f;
  if (myTouchOfDeathTime < 0.001f)
  {
    myTouchOfDeathTime = locNever;
    myFadeTimer = -locNever;
  }
  myBoneHasMeshFlag = locBoneOrChildHasMesh(*locModel, myBoneIndex);

  // 5. Wreck.
  if (!aRecord.myWreckState.IsEmpty() && !aRecord.myMeshBone.IsEmpty())
  {
    SYP_PHYSICS_REPORT(aRecord.myWreckState.GetLength() == 4, "st.GetLength() == 4");
    const int locMeshBone = locModel->FindChild(aRecord.myMeshBone);
    if (aRecord.myWreckState.GetLength() != 4)
    {
      // A state that is no four-character code names no state: no wreck.
    }
    else if (locMeshBone < 0)
    {
      KC_ERROR("%s: Could not setup wreck due to bad myMeshBone value in ZEK.", aRecord.myMeshBone.GetString());
    }
    else
    {
      // The size of 3 and the zero position only fill the fields; step 9 replaces both once the
      // elements and the bone's transform are known.
      myWreck = new Wreck{locStateCode(aRecord.myWreckState), 0.0f, locMeshBone, 3.0f, KC_Vector3f(0, 0, 0)};
      // The wreck layer replaces the record's layer, but myDynamicFlag keeps the answer found in
      // step 2. A record on the unit layer with a wreck therefore ends up with a fixed body, not a
      // keyframed one.
      myLayer = LAYER_WRECK;
    }
  }

  // 6. The shape: cached, a placeholder, or built from the elements.
  const bool locVeryLow = SY3D_Render::GetInstance() && SY3D_Render::IsVeryLowQuality();
  // From here on locShape counts as a reference of this method, whether cached or new: the mass
  // check or the end of step 10 releases it.
  KP_Object* locShape = myRep->GetCachedShape(aBodyIndex);
  if (!locShape && locVeryLow && myRep->IsDeathEffect())
  {
    // At very low quality a death effect gets no real collision; step 9 fixes its body on layer 0.
    // A tiny box is enough, and saves building the record's shape.
    locShape = locWorld.GetShapeFactory()->CreateBox(KC_Vector3f(0.1f, 0.1f, 0.1f));
    if (locShape)
      myRep->SetCachedShape(aBodyIndex, locShape);
  }
  float locSize = 0.0f;
  // A cached shape also comes through here, but then the loop only gathers locSize and builds
  // nothing, so the part's box and capsule counts stay 0.
  if (locShape || !aRecord.myHull)
  {
    const bool locBuild = locShape == nullptr;
    KC_GrowingArray<KP_Object*> locShapes(0, 4);
    KC_GrowingArray<KC_Matrix44> locPlaces(0, 4, true);
    for (int i = 0; i < aRecord.myElements.Count(); ++i)
    {
      const ZA3D_PhysicsElement& e = aRecord.myElements[i];
      if (!(e.myFlags & ZA3D_PHYSELEM_PHYSICS))
        continue;
      // The full height of the tallest element: y extents of 1.5 and 2 give 4. It becomes the size
      // that AddWreckDamage sinks a wreck by.
      locSize = std::max(locSize, 2.0f * e.myExtents.y);
      if (!locBuild)
        continue;
      // The element's place relative to the bone: rows 0 to 2 are its axes, row 3 its position.
      // The axes are normalised so that rounding in the sines and cosines adds no scale.
      KC_Matrix44 locPlace = KC_Matrix44::Identity();
      const KC_Matrix33 r = locRotationHPB(e.myRotHPB);
      for (int a = 0; a < 3; ++a)
      {
        const KC_Vector3f locAxis = locNormalised(KC_Vector3f(r(a, 0), r(a, 1), r(a, 2)));
        locPlace(a, 0) = locAxis.x;
        locPlace(a, 1) = locAxis.y;
        locPlace(a, 2) = locAxis.z;
      }
      locPlace(3, 0) = e.myPos.x;
      locPlace(3, 1) = e.myPos.y;
      locPlace(3, 2) = e.myPos.z;
      KP_Object* locElement = nullptr;
      switch (e.myType)
      {
      case 0:
        locElement = locWorld.GetShapeFactory()->CreateBox(e.myExtents);
        if (locElement)
          ++myNumBoxes;
        break;
      case 2:
        // Extents: x the radius, y the half length of the segment along y.
        locElement = locWorld.GetShapeFactory()->CreateCapsule(KC_Vector3f(0, -e.myExtents.y, 0),
                                                               KC_Vector3f(0, e.myExtents.y, 0), e.myExtents.x);
        if (locElement)
          ++myNumCapsules;
        break;
      case ZA3D_PHYSELEM_TYPE_CONVEX_MESH:
      {
        KC_GrowingArray<KC_Vector3f> locPoints(e.myVertices.Count() + 1, 4, true);
        for (int v = 0; v < e.myVertices.Count(); ++v)
          locPoints.Add(KC_Vector3f(e.myVertices[v].myX, e.myVertices[v].myY, e.myVertices[v].myZ));
        // An element without vertices makes no hull and is left out.
        if (locPoints.Count() > 0)
          locElement = locWorld.GetShapeFactory()->CreateConvexHull(&locPoints[0], locPoints.Count());
        break;
      }
      case 1:
        // A sphere of the largest extent.
        locElement = locWorld.GetShapeFactory()->CreateSphere(
          std::max(e.myExtents.x, std::max(e.myExtents.y, e.myExtents.z)));
        break;
      case 4:
        // A cylinder, approximated by its capsule.
        locElement = locWorld.GetShapeFactory()->CreateCapsule(KC_Vector3f(0, -e.myExtents.y, 0),
                                                               KC_Vector3f(0, e.myExtents.y, 0), e.myExtents.x);
        break;
      default:
        // An unknown type is logged and skipped; the other elements still make up the shape.
        SYP_PHYSICS_REPORT(false, "!\"Unknown physics shape type\"");
        break;
      }
      // Shapes and places are added together, so that index i means the same element in both
      // lists. Init fails only when no element at all yields a shape.
      if (locElement)
      {
        locShapes.Add(locElement);
        locPlaces.Add(locPlace);
      }
    }
    if (locBuild)
    {
      if (locShapes.Count() == 0)
      {
        myNumBoxes = 0;
        myNumCapsules = 0;
        return false;
      }
      locShape = locWorld.GetShapeFactory()->CreateCompound(&locShapes[0], &locPlaces[0], locShapes.Count());
      // The compound has been made or has failed by now, so the element references go before the
      // null check; otherwise a failure would leak them.
      for (int i = 0; i < locShapes.Count(); ++i)
        locShapes[i]->Release();
      if (!locShape)
      {
        myNumBoxes = 0;
        myNumCapsules = 0;
        return false;
      }
      // Later parts made from the same body index can take the shape from the cache and skip the
      // building.
      myRep->SetCachedShape(aBodyIndex, locShape);
    }
  }
  else
  {
    // The prebuilt hull with its placement; its collision code is the
    // engine's business and is not needed here.
    const ZA3D_PhysicsHull& h = *aRecord.myHull;
    if (h.myVertices.Count() > 0)
    {
      KP_Object* locHull = locWorld.GetShapeFactory()->CreateConvexHull(&h.myVertices[0], h.myVertices.Count());
      if (locHull)
      {
        KC_Matrix44 locPlace = h.myTransform;
        // The last column is forced to 0, 0, 0, 1, so only the upper 3 by 3 part and the
        // translation row of the stored matrix count.
        for (int a = 0; a < 3; ++a)
          locPlace(a, 3) = 0.0f;
        locPlace(3, 3) = 1.0f;
        locShape = locWorld.GetShapeFactory()->CreateCompound(&locHull, &locPlace, 1);
        locHull->Release();
      }
    }
    if (!locShape)
    {
      myNumBoxes = 0;
      myNumCapsules = 0;
      return false;
    }
    myRep->SetCachedShape(aBodyIndex, locShape);
  }

  // 7. Shape and mass.
  SYP_PHYSICS_REPORT(locShape != nullptr, "shape != 0");
  SYP_PHYSICS_REPORT(aRecord.myMass > 0, "aBodyData->myMass > 0");
  // The report above only logs, so the refusal has to happen here. The shape's reference is given
  // back because no body will take it.
  if (!(aRecord.myMass > 0))
  {
    locShape->Release();
    myNumBoxes = 0;
    myNumCapsules = 0;
    return false;
  }

  // 8. Events.
  for (int i = 0; i < aRecord.myEvents.Count(); ++i)
  {
    // Type 0 events fire when a faster part hits this one; the others fire when this part is not
    // the slower one, or when it hits something that is no part. HandleContact makes the choice.
    const ZA3D_PhysicsEvent& r = aRecord.myEvents[i];
    Event e;
    e.myState = (r.myTriggerState == "NONE") ? "" : r.myTriggerState.GetString();
    e.mySound = r.mySoundFilename;
    // A blast needs both a radius and a strength above 0.001; when one is missing both are stored
    // as 0.
    const bool locBlast = r.myRadius > 0.001f && r.myStrength > 0.001f;
    e.myRadius = locBlast ? r.myRadius : 0.0f;
    e.myStrength = locBlast ? r.myStrength : 0.0f;
    // Zeros in the record stand for defaults: with count 0 and delay 0 the event fires at most
    // twice, at least 2 seconds apart.
    e.myCountLimit = r.myCount == 0 ? 2 : r.myCount;
    e.myDelay = r.myDelay < 0.00001f ? 2.0f : r.myDelay;
    e.myJointFlags = r.myExtra;
    e.myTimesFired = 0;
    e.myLastFired = -locNever;
    e.myDisabledFlag = false;
    // An event with no state, sound, blast or joints to break would do nothing, so it is not kept.
    if (e.myState.IsEmpty() && e.mySound.IsEmpty() && !locBlast && e.myJointFlags == 0)
      continue;
    (r.myType == 0 ? myTypeZeroEvents : myOtherEvents).Add(e);
  }

  // 9. The body's description.
  KP_RigidBodyCreationInfo locInfo;
  locModel->GetChildMatrix(myBoneIndex, &locInfo.myTransform);
  locInfo.myShape = locShape;
  locInfo.myMass = aRecord.myMass;
  locInfo.myLayer = myLayer;
  locInfo.myCenterOfMass = aRecord.myCenterOfMass;
  locInfo.myFriction = aRecord.myRestFriction;
  locInfo.myRestitution = aRecord.myElasticity;
  // Classes above 3 count as 3.
  myWaterDepthClass = std::min(aRecord.myWaterDepth, 3);
  locInfo.myWaterDepthClass = myWaterDepthClass;
  if (myLayer == LAYER_UNIT)
  {
    locInfo.myMotionKind = KP_RigidBodyCreationInfo::MOTION_KEYFRAMED;
    locInfo.myUnitFlag = true;
  }
  else
  {
    locInfo.myMotionKind = myDynamicFlag ? KP_RigidBodyCreationInfo::MOTION_DYNAMIC
                                         : KP_RigidBodyCreationInfo::MOTION_FIXED;
  }
  // Comes after the motion is chosen so that it overrides it. Layer 0 collides with nothing, and
  // myLayer is changed along with the body's layer to keep the two equal.
  if (locVeryLow && myRep->IsDeathEffect())
  {
    locInfo.myMotionKind = KP_RigidBodyCreationInfo::MOTION_FIXED;
    locInfo.myLayer = 0;
    myLayer = 0;
  }
  if (myWreck)
  {
    myWreck->mySize = locSize;
    // The undamaged place of the wreck; AddWreckDamage measures its sinking from this height.
    myWreck->myRestPosition = locInfo.myTransform.GetTranslation();
  }

  // 10. The body in the world.
  myBody = new KP_RigidBody();
  myBody->Init(locInfo);
  // The owner is the way back from a body to its part; PartOf depends on it.
  myBody->SetOwner(this);
  if (locInfo.myMotionKind != KP_RigidBodyCreationInfo::MOTION_FIXED)
  {
    // Registered twice: the engine tells a listener once a registration.
    myBody->AddListener(this);
    myBody->AddListener(this);
  }
  // Loose parts and wrecks start asleep, so they stay in place until something activates them.
  // Death effects are meant to move from the start and stay awake.
  if (myDynamicFlag && (myLayer == LAYER_DEFAULT || myLayer == LAYER_WRECK) && !myRep->IsDeathEffect())
    myBody->Deactivate();
  myBody->SetName(myBoneName);
  locWorld.AddBody(myBody);
  locShape->Release();

  // 11. Force actions of the representation's variant. A record holds the
  // variant and the flags (bit 1: a decaying force) in its two words, the
  // force and the segment of its point in its three vectors, and the ranges
  // of the timer and of the two values in its six numbers.
  for (int i = 0; i < aRecord.myPfans.Count(); ++i)
  {
    const ZA3D_PhysicsPfan& p = aRecord.myPfans[i];
    if ((int)p.myWords[0] != myRep->GetVariant())
      continue;
    const float* r = p.myFloats;
    KP_Action* locAction;
    // The decaying force takes only the length of the force vector; the positional one takes the
    // vector itself and the two ends of the segment.
    if (p.myWords[1] & FORCE_DECAY)
      locAction = KP_DecayForceAction::CreateRandom(myBody, r[0], r[1], r[2], r[3], r[4], r[5],
                                                    p.myVectors[0].Length());
    else
      locAction = KP_PositionalForceAction::CreateRandom(myBody, p.myVectors[0], p.myVectors[1], p.myVectors[2], r[0],
                                                         r[1], r[2], r[3], r[4], r[5], (int)p.myWords[1]);
    // An action that cannot be listed must not enter the world either, since the destructor
    // removes only listed ones. It is released at once.
    if (!myActions.Add(locAction))
    {
      locAction->Release();
      continue;
    }
    locWorld.AddObject(locAction);
  }

  // 12.
  RegisterConsoleVariables();
  // Added only on success, with the same numbers the destructor later subtracts.
  ourNumBoxes += myNumBoxes;
  ourNumCapsules += myNumCapsules;
  return true;
}

bool SYP_PhysPart::HasState(uint32_t aCode) const
{
  for (int i = 0; i < myStates.Count(); ++i)
    if (myStates[i] == aCode)
      return true;
  return false;
}

// Called by the engine, possibly in the middle of a world step, so it copies the event into the
// queue and touches neither model nor bodies. ProcessEvents acts on the copy later.
void SYP_PhysPart::OnPhysicsEvent(const KP_Event& anEvent)
{
  // Because Init registers the listener twice, one contact arrives as two records. The time checks
  // in TriggerEvent and UnitContact drop the second; wreck damage counts both.
  QueuedEvent locEvent = {0, {nullptr, nullptr}, anEvent.myPoint, anEvent.myNormal, anEvent.mySpeed,
                          anEvent.myImpulse};
  switch (anEvent.myKind)
  {
  case KP_Event::KIND_ACTIVATED:
    locEvent.myKind = 3;
    // The first object is always this part's own body, which is how the handlers find the part the
    // record belongs to.
    locEvent.myObjects[0] = myBody;
    break;
  case KP_Event::KIND_CONTACT:
    locEvent.myKind = 2;
    locEvent.myObjects[0] = myBody;
    locEvent.myObjects[1] = anEvent.myObjects[1];
    break;
  case KP_Event::KIND_PHANTOM:
    locEvent.myKind = 4;
    // Both objects come from the event here: HandleWaterEntry expects the body first and the
    // volume second.
    locEvent.myObjects[0] = anEvent.myObjects[0];
    locEvent.myObjects[1] = anEvent.myObjects[1];
    break;
  default:
    return;
  }
  ourEventQueue.Add(locEvent);
}

SYP_PhysPart* SYP_PhysPart::PartOf(KP_Object* anObject)
{
  // Answers null for a null object, for an object that is no rigid body and for a body whose owner
  // is cleared or is no part. Callers use this to tell parts from ground and volumes.
  KP_RigidBody* locBody = dynamic_cast<KP_RigidBody*>(anObject);
  return locBody ? dynamic_cast<SYP_PhysPart*>(locBody->GetOwner()) : nullptr;
}

void SYP_PhysPart::SetFixedValue(float aValue)
{
  // Remembered as well as passed on: LetLoose needs it to be 1 or more before it replaces the
  // body, and hands it to the new one.
  myFixedValue = aValue;
  if (myBody)
    myBody->SetValue(aValue);
}

void SYP_PhysPart::QueueForUpdate()
{
  if (ourUpdateQueue.Find(this) < 0)
    ourUpdateQueue.Add(this);
}

bool SYP_PhysPart::IsQueuedForUpdate() const
{
  return ourUpdateQueue.Find(const_cast<SYP_PhysPart*>(this)) >= 0;
}

// Starts the countdown whatever negative value the timer holds, unlike StartFade, which adds only
// 1. A part whose touch of death time is out of reach then counts, but does not get there.
void SYP_PhysPart::RaiseFadeTimer()
{
  if (myFadeTimer >= 0.0f)
    return;
  myFadeTimer = 0.0f;
  if (ourFading.Find(this) < 0)
    ourFading.Add(this);
}

// Wakes the body. A fixed or keyframed body with a fixed value of 1 or more is first swapped for a
// dynamic one; with a smaller value it keeps its motion and is only activated. Without a world
// nothing happens.
void SYP_PhysPart::LetLoose()
{
  KP_World* locWorld = myBody ? myBody->GetWorld() : nullptr;
  if (!locWorld)
    return;
  if (myBody->GetMotionKind() != KP_RigidBodyCreationInfo::MOTION_DYNAMIC && myFixedValue >= 1.0f)
  {
    // The engine keeps a body's motion for its life, so a body that followed
    // the model or stood fixed is replaced by a dynamic one where it is now.
    KP_RigidBodyCreationInfo locInfo = myBody->GetCreationInfo();
    // The creation info describes the body as it was made, so the present transform and shape are
    // put in before the copy is built.
    locInfo.myTransform = myBody->GetTransform();
    locInfo.myShape = myBody->GetShape();
    locInfo.myMotionKind = KP_RigidBodyCreationInfo::MOTION_DYNAMIC;
    locInfo.myUnitFlag = false;
    // A dynamic body needs a shape and a mass; lacking either, the old body stays as it is and is
    // not woken.
    if (!locInfo.myShape || locInfo.myMass <= 0.0f)
      return;
    KP_RigidBody* locLoose = new KP_RigidBody();
    locLoose->Init(locInfo);
    locLoose->SetOwner(this);
    locLoose->SetName(myBoneName);
    locLoose->SetValue(myFixedValue);
    locLoose->AddListener(this);
    locLoose->AddListener(this);

    KP_RigidBody* locOld = myBody;
    // The old body is cut off from the part before it leaves the world, so it can no longer report
    // to it or lead back to it.
    locOld->SetOwner(nullptr);
    locOld->RemoveListener(this);
    // Out of the world at once, so the two never meet; freed with the
    // deferred removals.
    locWorld->RemoveObject(locOld);
    SYP_Physics::DeferRemoval(locOld);
    // Events already queued for the old body are pointed at the new one. Without this PartOf would
    // find no owner, and the contact that led here would be lost.
    for (int i = 0; i < ourEventQueue.Count(); ++i)
      for (KP_Object*& o : ourEventQueue[i].myObjects)
        if (o == locOld)
          o = locLoose;

    myBody = locLoose;
    myDynamicFlag = true;
    locWorld->AddBody(myBody);
  }
  myBody->Activate();
}

void SYP_PhysPart::ProcessUpdateQueue()
{
  SYP_PHYSICS_SYNC_CHECK();
  // Handling a part adds none, but take the list first so a part deleted on
  // the way cannot be reached.
  while (ourUpdateQueue.Count() > 0)
  {
    SYP_PhysPart* locPart = ourUpdateQueue[0];
    ourUpdateQueue.RemoveAtIndex(0);
    locPart->LetLoose();
  }
}

void SYP_PhysPart::ProcessEvents()
{
  SYP_PHYSICS_SYNC_CHECK();
  // Runs first, so that the events below already meet the replaced bodies.
  ProcessUpdateQueue();
  // Handling may queue nothing new (it runs outside the step), but a part
  // deleted on the way clears its records.
  for (int i = 0; i < ourEventQueue.Count(); ++i)
  {
    // A reference into the queue, valid only while nothing is added during the loop. The kind is
    // read anew after each handler, since deleting a part sets it to 0.
    QueuedEvent& e = ourEventQueue[i];
    if (e.myKind == 2)
      HandleContact(e);
    else if (e.myKind == 4)
      HandleWaterEntry(e);
    // A contact or an activation is passed on to the representation's observers; entering water is
    // not. For an activation this is the whole handling.
    if (e.myKind == 2 || e.myKind == 3)
    {
      SYP_PhysPart* locPart = PartOf(e.myObjects[0]);
      if (locPart && locPart->myRep)
        locPart->myRep->NotifyObservers();
    }
    e.myKind = 0;
  }
  ourEventQueue.RemoveAll();
}

// Places a splash model where a part enters the water. Phantoms on layers other than the water
// layer are ignored, and so is everything while no splash model is named.
void SYP_PhysPart::HandleWaterEntry(QueuedEvent& anEvent)
{
  SYP_PhysPart* locPart = PartOf(anEvent.myObjects[0]);
  if (!anEvent.myObjects[0] || !anEvent.myObjects[1] || !locPart || !locPart->myBody)
    return;
  const KP_AabbPhantom* locVolume = dynamic_cast<const KP_AabbPhantom*>(anEvent.myObjects[1]);
  if (!locVolume || locVolume->GetLayer() != SYP_Physics::WATER_LAYER)
    return;
  SYP_Physics* locPhysics = SYP_Physics::GetInstance();
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locPhysics || !locPhysics->GetWaterSplashModel()[0] || !locWorld)
    return;
  // The volume's top lies 1.2 below the water surface.
  KC_Vector3f locPosition = locPart->myBody->GetPosition();
  // Centre plus half extent is the top of the volume. With the surface at 20 the top is at 18.8,
  // and adding 1.2 puts the splash back at 20.
  locPosition.y = locVolume->GetCentre().y + locVolume->GetHalfExtents().y + 1.2f;
  // Only the horizontal direction of the contact turns the splash. A normal that points straight
  // up leaves a zero vector, which is passed on as it is.
  KC_Vector3f locForward(anEvent.myNormal.x, 0.0f, anEvent.myNormal.z);
  if (locForward.Length2() > 0.0f)
    locForward = locNormalised(locForward);
  SY3D_Rep* locSplash = locWorld->QueueModel(locPhysics->GetWaterSplashModel(), locPosition, locForward);
  if (locSplash)
    locSplash->FadeOut(4.0f, true);
}

// Handles the contact for the first part only. Against another part it counts unit contacts, fires
// events and damages wrecks; against anything else only the events that are not of type 0 can
// fire.
void SYP_PhysPart::HandleContact(QueuedEvent& anEvent)
{
  SYP_PhysPart* p = PartOf(anEvent.myObjects[0]);
  if (!p)
    return;
  SYP_PhysPart* q = PartOf(anEvent.myObjects[1]);
  // Speeds of 4 or less fire no events, whatever their sign. Unit contacts and wreck damage do not
  // depend on this.
  const bool locFast = std::fabs(anEvent.mySpeed) > 4.0f;
  if (q)
  {
    p->UnitContact(q);
    KP_RigidBody* a = p->myBody;
    KP_RigidBody* b = q->myBody;
    // The slower part counts as the one that was hit. At 2 against a body moving at 9, this part
    // fires its type 0 events; at 9 against 2, or at equal speed, the others.
    if (a && b && locFast && a->GetLinearVelocity().Length() < b->GetLinearVelocity().Length())
    {
      for (int i = 0; i < p->myTypeZeroEvents.Count(); ++i)
        if (!p->myTypeZeroEvents[i].myDisabledFlag)
          p->TriggerEvent(p->myTypeZeroEvents[i], anEvent.myPoint);
    }
    else if (locFast)
    {
      for (int i = 0; i < p->myOtherEvents.Count(); ++i)
        if (!p->myOtherEvents[i].myDisabledFlag)
          p->TriggerEvent(p->myOtherEvents[i], anEvent.myPoint);
    }
    // Wrecks take damage from parts that are no wrecks themselves, so two touching wrecks do not
    // wear each other down.
    if (p->myWreck && !q->myWreck && b)
    {
      SYP_PHYSICS_REPORT(p->myWreck->myChildID > -1, "part->myWreck->myChildID > -1");
      const KP_Shape* locShape = dynamic_cast<const KP_Shape*>(b->GetShape());
      const float locSizeValue = locShape ? locShape->GetSizeValue() : 0.0f;
      // Kept at 0.001 or more, since the square of it divides below and a frame can have no
      // elapsed time.
      const float locElapsed = std::max(KI_Time::ourElapsedTime, 0.001f);
      float locDamage = anEvent.mySpeed;
      // With speed 10, impulse 50, size 2 and a frame of 0.05, the impulse adds 50 / (2 * 0.0025)
      // * 0.001 = 10, so the damage is 20. Scaled by 0.00001 below, that is 0.0002 of a full
      // wreck.
      if (locSizeValue > 0.0f)
        locDamage += anEvent.myImpulse / (locSizeValue * locElapsed * locElapsed) * 0.001f;
      // The upper limit of 100000 scales to exactly 1, so one contact can at most complete the
      // wreck; the lower one keeps a negative speed from repairing it.
      locDamage = std::min(std::max(locDamage, 0.0f), 100000.0f);
      if (p->myWreck->myDamage < 1.0f)
        p->AddWreckDamage(locDamage * 0.00001f);
    }
    return;
  }
  if (locFast)
    for (int i = 0; i < p->myOtherEvents.Count(); ++i)
      if (!p->myOtherEvents[i].myDisabledFlag)
        p->TriggerEvent(p->myOtherEvents[i], anEvent.myPoint);
}

void SYP_PhysPart::TriggerEvent(Event& anEvent, const KC_Vector3f& aPosition)
{
  const float locNow = KI_Time::ourCurrentTime;
  // With a limit of 2 and a delay of 2, contacts at 10, 11, 12 and 15 seconds fire at 10 and 12:
  // the one at 11 is too early, and the one at 15 is over the limit.
  if (anEvent.myTimesFired >= anEvent.myCountLimit || locNow - anEvent.myLastFired < anEvent.myDelay)
    return;
  // The sound's id is the Adler-32 hash of its file name.
  if (!anEvent.mySound.IsEmpty() && KS2_Engine::GetInstance())
    KS2_Utility::Play((int)KC_Adler32Hash(anEvent.mySound), aPosition);
  KR_MainObject* locModel = myRep->GetModel();
  if (anEvent.myState.GetLength() == 4 && locModel)
    locModel->SetState(locStateCode(anEvent.myState));
  if (anEvent.myRadius > 0.001f && anEvent.myStrength > 0.001f)
  {
    // A blast also tests the parts of the same model that are on the explosion test layer, not
    // only the bodies the area reaches later.
    for (int i = 0; i < myRep->GetNumParts(); ++i)
    {
      SYP_PhysPart* locPart = myRep->GetPart(i);
      if (locPart->myLayer == LAYER_EXPLOSION_TEST && locPart->myBody)
        locPart->myBody->TestExplosion(aPosition, anEvent.myRadius);
    }
    // The match's explosion event reaches the world through the local
    // player, which hands it back to the physics world as an area.
    if (SYP_Physics::GetInstance())
      SYP_Physics::GetInstance()->AddExplosionArea(aPosition, anEvent.myRadius, anEvent.myStrength * 0.1f,
                                                   anEvent.myStrength, 0.01f);
  }
  for (int j = 0; j < myRep->GetNumJoints(); ++j)
  {
    KP_Constraint* locJoint = myRep->GetJoint(j);
    // Bit 1 breaks ball joints, bit 2 hinges, 3 both, and only joints that hold this body. The
    // joint leaves the world but stays in the representation's list.
    const bool locKind = ((anEvent.myJointFlags & 1) && locJoint->GetKind() == KP_Constraint::KIND_BALL) ||
                         ((anEvent.myJointFlags & 2) && locJoint->GetKind() == KP_Constraint::KIND_HINGE);
    if (locKind && locJoint->HoldsBody(myBody) && myRep->GetWorld())
      myRep->GetWorld()->RemoveObject(locJoint);
  }
  ++anEvent.myTimesFired;
  anEvent.myLastFired = locNow;
}

void SYP_PhysPart::UnitContact(SYP_PhysPart* anOther)
{
  if (myLayer != LAYER_DEFAULT || !anOther || anOther->myLayer != LAYER_UNIT)
    return;
  // Comes before the time checks, so even a contact too soon to be counted arms the fade.
  StartFade();
  const float locNow = KI_Time::ourCurrentTime;
  const float locSince = locNow - myLastUnitContact;
  // The stored time is not renewed here, so steady contact still counts about once every 0.1
  // seconds instead of never.
  if (locSince < 0.1f)
    return;
  myLastUnitContact = locNow;
  // A gap of more than 0.3 seconds starts a new series. With a limit of 3, contacts at 5.0, 5.2,
  // 5.4, 5.6 and 5.8 count 0, 1, 2, 3 and 4, and the last one moves the part to the crowded layer.
  // RestoreLayer brings it back.
  if (locSince > 0.3f)
  {
    myUnitContactCount = 0;
    return;
  }
  if (++myUnitContactCount > myUnitContactLimit)
    SetLayer(LAYER_CROWDED);
}

void SYP_PhysPart::StartFade()
{
  if (myFadeTimer >= 0.0f)
    return;
  // Each call adds 1: from -1 the timer reaches 0 and the part starts to fade, while from -1000000
  // it stays far below 0.
  myFadeTimer += 1.0f;
  if (myFadeTimer >= 0.0f)
  {
    myFadeTimer = 0.0f;
    if (ourFading.Find(this) < 0)
      ourFading.Add(this);
  }
}

void SYP_PhysPart::LeaveFading()
{
  const int locIndex = ourFading.Find(this);
  if (locIndex >= 0)
    ourFading.RemoveAtIndex(locIndex);
}

// Damage runs from 0 to 1 and sets two things: how far the model is into its wreck state and how
// deep the body has sunk.
void SYP_PhysPart::AddWreckDamage(float anAmount)
{
  if (!myWreck)
    return;
  myWreck->myDamage = std::min(std::max(myWreck->myDamage + anAmount, 0.0f), 1.0f);
  KR_MainObject* locModel = myRep->GetModel();
  if (!locModel || !myBody)
    return;
  const float locLength = locModel->GetStateLength(myWreck->myState, myWreck->myChildID);
  // With a negative length the damage is kept, but neither the model nor the body changes.
  if (locLength < 0.0f)
    return;
  locModel->SetStateAtTime(myWreck->myState, myWreck->myDamage * locLength, myWreck->myChildID);
  KC_Matrix44 locTransform = myBody->GetTransform();
  // Measured from the rest height each time, so repeated calls do not add up. Rest height 12, size
  // 4, damage 0.5 and factor 0.25 give 12 - 0.5 = 11.5.
  locTransform(3, 1) = myWreck->myRestPosition.y - myWreck->mySize * myWreck->myDamage * ourWreckPushFactor;
  myBody->SetTransform(locTransform);
}

void SYP_PhysPart::SetLayer(int aLayer)
{
  myLayer = aLayer;
  if (myBody)
    myBody->SetLayer(aLayer);
}

bool SYP_PhysPart::TestExplosion(const KC_Vector3f& aPosition, float aRadius) const
{
  return myBody && myBody->TestExplosion(aPosition, aRadius);
}

void SYP_PhysPart::RestoreLayer()
{
  // UnitContact ignores parts on the crowded layer, so the time runs from the last contact counted
  // before the move. After more than a second units can touch the part again.
  if (myLayer == LAYER_CROWDED && KI_Time::ourCurrentTime - myLastUnitContact > 1.0f)
    SetLayer(LAYER_DEFAULT);
}

// Moves the body to where the model has the bone, the opposite way to UpdateVisualRep.
void SYP_PhysPart::SetBodyFromBone()
{
  KR_MainObject* locModel = myRep->GetModel();
  KC_Matrix44 m;
  if (!locModel || !myBody || !locModel->GetChildMatrix(myBoneIndex, &m))
    return;
  // The rest place moves along, so that later damage sinks the wreck from its new height.
  if (myWreck)
    myWreck->myRestPosition = m.GetTranslation();
  // A bone's matrix can carry scale or skew, which a rigid body's transform must not. The x axis
  // keeps its direction, z is set at right angles to x and the old y, and y is rebuilt from those
  // two; the position stays.
  const KC_Vector3f x = locNormalised(KC_Vector3f(m(0, 0), m(0, 1), m(0, 2)));
  const KC_Vector3f y0(m(1, 0), m(1, 1), m(1, 2));
  const KC_Vector3f z = locNormalised(locCross(x, y0));
  const KC_Vector3f y = locNormalised(locCross(z, x));
  const KC_Vector3f locAxes[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
  {
    m(a, 0) = locAxes[a].x;
    m(a, 1) = locAxes[a].y;
    m(a, 2) = locAxes[a].z;
  }
  myBody->SetTransform(m);
}

void SYP_PhysPart::UpdateVisualRep()
{
  // 1. Once a frame.
  if (myLastVisualFrame == KI_Time::ourFrameCounter)
    return;
  myLastVisualFrame = KI_Time::ourFrameCounter;
  KR_MainObject* locModel = myRep->GetModel();
  // Wrecks are left out because AddWreckDamage shows them through their model state. Parts that
  // FadeStep has dropped out of sight have the flag cleared.
  if (!myVisualUpdateFlag || myWreck || !locModel || !myBody)
    return;

  // 2. The source transform.
  const bool locUnitRoot = myLayer == LAYER_UNIT && (myRootFlag || myRep->GetNumParts() == 1);
  // The root or only part of a unit follows the representation's transform; every other part
  // follows its simulated body.
  KC_Matrix44 locSource = locUnitRoot ? myRep->GetTransform() : myBody->GetTransform();
  if (myLayer == LAYER_UNIT)
  {
    const float x = locSource(3, 0);
    const float z = locSource(3, 2);
    // The playfield spans 512 * 3 = 1536 on each side. Leaving it is only logged here; step 4 does
    // the correcting for the root.
    SYP_PHYSICS_REPORT(x >= 0, "transform.myPos.x >= 0 && \"unit outside playfield\"");
    SYP_PHYSICS_REPORT(x <= 512 * 3.0f, "transform.myPos.x <= 512 * TEXELSIZEINMETERS && \"unit outside playfield\"");
    SYP_PHYSICS_REPORT(z >= 0, "transform.myPos.z >= 0 && \"unit outside playfield\"");
    SYP_PHYSICS_REPORT(z <= 512 * 3.0f, "transform.myPos.z <= 512 * TEXELSIZEINMETERS && \"unit outside playfield\"");
  }

  // 3. The bone follows.
  KC_Matrix33 locRotation;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      locRotation(a, b) = locSource(a, b);
  locModel->SetChildOrientationOverride(locRotation, myBoneIndex, 0.0f);
  locModel->SetChildPositionOverride(locSource.GetTranslation(), myBoneIndex);

  // 4. The root of a unit moves the model.
  if (myRootFlag && myLayer == LAYER_UNIT)
  {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        locModel->myMatrix(a, b) = locSource(a, b);
    KC_Vector3f locPosition = locSource.GetTranslation();
    const float locExtent = SYP_PhysRep::GetPlayfieldExtent();
    if (locPosition.x < 0.0f || locPosition.x > locExtent || locPosition.z < 0.0f || locPosition.z > locExtent)
    {
      // Falls back to the model's last position, not the new one, and clamps that: a unit last at
      // x = 3 that would go to -2 stays at 3. Bone, body and model all get the same place, so they
      // do not drift apart.
      const KC_Vector3f locOld = locModel->GetPosition();
      const KC_Vector3f locNew(std::min(std::max(locOld.x, 0.1f), locExtent), std::max(locOld.y, 0.0f),
                               std::min(std::max(locOld.z, 0.1f), locExtent));
      KC_DEBUG("%p: Out of range, moving (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)", (void*)myRep,
               (double)locOld.x, (double)locOld.y, (double)locOld.z, (double)locNew.x, (double)locNew.y,
               (double)locNew.z);
      locModel->SetChildPositionOverride(locNew, myBoneIndex);
      KC_Matrix44 locClamped = myBody->GetTransform();
      locClamped(3, 0) = locNew.x;
      locClamped(3, 1) = locNew.y;
      locClamped(3, 2) = locNew.z;
      myBody->SetTransform(locClamped);
      locPosition = locNew;
    }
    myRep->SetModelPosition(locPosition);
  }
  else
  {
    locModel->myFlags |= KR_MainObject::FLAG_OVERRIDDEN;
  }

  // 5. The first update arms the fade of loose parts.
  if (!myFirstUpdateDoneFlag)
  {
    myFirstUpdateDoneFlag = true;
    if (myLayer == LAYER_DEFAULT || myLayer == LAYER_CROWDED)
      StartFade();
  }
}

// Returns true when the part is to leave the fading list, either because its fade is over or
// because something else has taken charge of it.
bool SYP_PhysPart::FadeStep(float anElapsedTime)
{
  // 1.
  if (myFadeTimer < 0.0f)
    return false;
  myFadeTimer += anElapsedTime;
  if (myFadeTimer < myTouchOfDeathTime)
    return false;
  SY3D_Rep* locHolder = myRep->GetHolder();
  // 2. A hidden holder never fades.
  if (locHolder && !locHolder->IsShown())
  {
    // Both values go out of reach, so no later unit contact starts the countdown again.
    myTouchOfDeathTime = locNever;
    myFadeTimer = -locNever;
    return true;
  }
  // 3. While a sibling with a mesh still stands, this one only drops away.
  KR_MainObject* locModel = myRep->GetModel();
  KC_ASSERT(locModel);
  if (myBoneHasMeshFlag)
  {
    // This part's timer stays past its touch of death time, so its siblings count it as gone. The
    // last part with a mesh finds none still standing, passes the loop and fades the whole model.
    for (int i = 0; i < myRep->GetNumParts(); ++i)
    {
      SYP_PhysPart* locOther = myRep->GetPart(i);
      if (locOther == this || !locOther->myBoneHasMeshFlag || locOther->myFadeTimer >= locOther->myTouchOfDeathTime)
        continue;
      if (locModel && myBody)
      {
        const KC_Vector3f p = myBody->GetPosition();
        // Puts the bone at a height of -30 under its present place, out of sight, while the body
        // stays where it is.
        locModel->SetChildPositionOverride(KC_Vector3f(p.x, -30.0f, p.z), myBoneIndex);
      }
      // Otherwise the next UpdateVisualRep would put the bone back on its body.
      myVisualUpdateFlag = false;
      return true;
    }
  }
  // 4.
  if (locHolder)
  {
    // The holder now fades as a whole, so this part's own countdown ends.
    locHolder->FadeOut(1.0f, false);
    myTouchOfDeathTime = locNever;
    myFadeTimer = -locNever;
    return true;
  }
  // 5.
  const float locOver = myFadeTimer - myTouchOfDeathTime;
  // Without a holder the model fades over one second: 0.25 seconds past the time, alpha is 255 *
  // 0.75, cut to 191. Past a full second it is 0 and the part leaves the list.
  if (locModel)
    locModel->SetAlpha((unsigned)(255.0f * std::max(0.0f, 1.0f - locOver)));
  return locOver > 1.0f;
}

void SYP_PhysPart::StepFades(float anElapsedTime)
{
  SYP_PHYSICS_SYNC_CHECK();
  // Runs backwards so that a removal touches only places already visited. The index is checked
  // again because a step may shorten the list.
  for (int i = ourFading.Count() - 1; i >= 0; --i)
    if (i < ourFading.Count() && ourFading[i]->FadeStep(anElapsedTime))
      ourFading.RemoveAtIndex(i);
}

// ---- Debug drawing ------------------------------------------------------------------------------

void SYP_PhysPart::PartDrawer::DrawSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  SY3D_Render::DrawLine(aFrom, aTo, COLOR, LINE_WIDTH);
}

void SYP_PhysPart::PartDrawer::DrawSphere(const KC_Matrix44& aFrame, float aRadius)
{
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
  {
    const KC_Vector3f locAt = aFrame.GetTranslation();
    locRender->DrawSphere(locAt.x, locAt.y, locAt.z, aRadius, COLOR, false);
  }
}

void SYP_PhysPart::PartDrawer::DrawVector(const KC_Vector3f& aPoint, float anA, float aB)
{
  SY3D_Render::DrawLine(aPoint, KC_Vector3f(anA, anA, aB), COLOR, LINE_WIDTH);
}

void SYP_PhysPart::PartDrawer::DrawOtherVector(const KC_Vector3f& aPoint, float anA, float aB)
{
  SY3D_Render::DrawLine(aPoint, KC_Vector3f(anA, anA, aB), COLOR, LINE_WIDTH);
}

void SYP_PhysPart::PartDrawer::DrawToBody(const KC_Vector3f& aPoint, const KP_RigidBody* aBody)
{
  // A body outside the world has no place worth drawing a line to.
  if (aBody && aBody->IsInWorld())
    SY3D_Render::DrawLine(aPoint, aBody->GetPosition(), COLOR, LINE_WIDTH);
}

void SYP_PhysPart::DrawShape() const
{
  SYP_PHYSICS_SYNC_CHECK();
  if (!myBody)
    return;
  PartDrawer locDrawer;
  // Drawn at the body's transform, not the bone's, so it shows where physics has the part even
  // when the model no longer follows.
  KP_DrawShape(myBody->GetShape(), myBody->GetTransform(), locDrawer);
}
