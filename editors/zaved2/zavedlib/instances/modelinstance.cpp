/*
 * Ties the stored data of a placed object to the model or tree that shows it in the world. Init
 * reads position, direction and angles from the data, settles the heading, then builds the rep
 * and, for some models, a status arrow above it. Angles are radians in myHPB and degrees in the
 * stored member, and the setters change the rep and the data together. SubDraw later compares
 * visibility, position and angles with what the rep last got and passes on the differences. The
 * object owns both reps and gives them up through DestroyReps.
 */
#include "modelinstance.h"

#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "km_angleutils.h"
#include "km_intersection.h"
#include "kr_math.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

using namespace InstanceSupport;

// Shared by all model instances: each refresh takes the next number, which spreads their position
// reads over different draws.
int ModelInstance::ourPositionRefreshCounter = 0;

namespace
{
  // Problem codes of a model instance that cannot be made.
  const int locOperationCreateInstance = 31;
  const int locReasonModel = 71;
  const int locSolutionModelData = 11;
  const int locSolutionRep = 15;
  const int locSolutionVisibleList = 1;

  // Written as a negated equality so that a NaN coordinate counts as a difference, even from
  // itself.
  bool locDiffers(const KC_Vector3f& a, const KC_Vector3f& b) { return !(a.x == b.x && a.y == b.y && a.z == b.z); }

  // The ends run y, x, z and the colours follow that order: red for y, green for x, blue for z. A
  // reference component of exactly 1 turns its axis cyan.
  void locAxisGizmo(ZavedRender* aView, const KC_Vector3f& aPosition, float aRadius, const KC_Vector3f& aReference)
  {
    const uint32_t locCyan = 0xff00ffffu;
    const KC_Vector3f locEnds[3] = {KC_Vector3f(0, aRadius, 0), KC_Vector3f(aRadius, 0, 0), KC_Vector3f(0, 0, aRadius)};
    const uint32_t locColors[3] = {aReference.y == 1.0f ? locCyan : 0xffff0000u,
                                   aReference.x == 1.0f ? locCyan : 0xff00ff00u,
                                   aReference.z == 1.0f ? locCyan : 0xff0000ffu};
    for (int i = 0; i < 3; ++i)
    {
      const KC_Vector3f locEnd(aPosition.x + locEnds[i].x, aPosition.y + locEnds[i].y, aPosition.z + locEnds[i].z);
      aView->DrawLine(aPosition, locEnd, locColors[i], 0.2f);
      aView->DrawSphere(locEnd.x, locEnd.y, locEnd.z, 0.8f, locColors[i], false);
    }
  }
}

// No rep exists until Init has succeeded, and GetRadius and GetRep assert on one, so Init comes
// first.
ModelInstance::ModelInstance(ZavedWorld* aWorld, VelmType* aData)
  : Instance(aWorld, aData)
  , myModelData(nullptr)
  , myRep(nullptr)
  , myStatusArrowRep(nullptr)
  , mySpeedTreeFlag(false)
  , myDontDrawBlockBoxFlag(false)
  , myLastRepPosition(0, 0, 0)
  , myTrunkBaseVertexIndices(500, 100, true)
  , myTrunkBaseFoundFlag(false)
  , myPositionRefreshCountdown(0)
{
  for (float& locAngle : myLastRepHPB)
    locAngle = 0.0f;
}

// Removing the reps calls into the world, so the world has to outlive the instance.
ModelInstance::~ModelInstance() { DestroyReps(); }

void ModelInstance::DestroyReps()
{
  InstanceSupport::DestroyRep(myWorld, myRep);
  InstanceSupport::DestroyRep(myWorld, myStatusArrowRep);
}

void ModelInstance::WriteHPB()
{
  SetMemberVector3("myHPB", KC_Vector3f(myHPB[0] * RADIANS_TO_DEGREES, myHPB[1] * RADIANS_TO_DEGREES,
                                        myHPB[2] * RADIANS_TO_DEGREES));
}

// Works in a fixed order: model data, heading, tree seed, rep, then what depends on the rep.
// Missing model data returns false before the reps are touched, so a rebuild that kept its old rep
// still has it.
bool ModelInstance::Init(ZavedDatabase* aDatabase, bool aUseFacadeHeadingFlag)
{
  KC_Vector2f locDirection(Float(myVelmInstance, "myDirection.x"), Float(myVelmInstance, "myDirection.z"));
  KC_Vector3f locDegrees(Float(myVelmInstance, "myHPB.myX"), Float(myVelmInstance, "myHPB.myY"),
                         Float(myVelmInstance, "myHPB.myZ"));
  const KC_Vector3f locPosition = GetPosition();

  KC_String locLight, locShadow, locAlternative;
  if (!GetModelData(aDatabase, myModelName, locLight, locShadow, locAlternative))
  {
    KC_String locText;
    locText.Format("Failed to find model data for model type '%s'", Text(myVelmInstance, "myType").GetString());
    ZavedAddWarning(0, locOperationCreateInstance, locReasonModel, locSolutionModelData, locText);
    return false;
  }

  SY3D_ModelParamList locParams;
  mySpeedTreeFlag = IsSpeedTreeModel(myModelName);
  // The match is case-sensitive and expects forward slashes in the model name.
  myDontDrawBlockBoxFlag = strstr(myModelName.GetString(), "/blockboxes/dontdraw/") != nullptr;
  myShadowFile = locShadow;

  // The heading follows the stored direction unless a tree.
  if (aUseFacadeHeadingFlag)
    locDegrees.x = 0.0f;
  else if (!mySpeedTreeFlag)
  {
    // SetHeading stores the direction as sine and cosine, so a heading of 90 degrees is (1, 0).
    // The direction wins over a stored heading that disagrees, and the data is then corrected to
    // match.
    const float locAngle = KM_AngleUtils::VectorToAngle(locDirection);
    if (locDegrees.x * DEGREES_TO_RADIANS != locAngle)
    {
      locDegrees.x = locAngle * RADIANS_TO_DEGREES;
      SetMemberVector3("myHPB", locDegrees);
    }
  }
  myHPB[0] = locDegrees.x * DEGREES_TO_RADIANS;
  myHPB[1] = locDegrees.y * DEGREES_TO_RADIANS;
  myHPB[2] = locDegrees.z * DEGREES_TO_RADIANS;

  // A tree's seed rides in the direction's x.
  KC_Vector3f locAngles(myHPB[0], myHPB[1], myHPB[2]);
  if (mySpeedTreeFlag)
  {
    const bool locLoading = ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetProgress();
    // A unit direction has an x of at most 1, so a larger value is taken as a seed. It is kept
    // only while the facade reports progress; otherwise a tree gets a new seed each time Init
    // runs. The negated compare also replaces a NaN.
    if (!locLoading || !(locDirection.x > 1.0f))
    {
      locDirection.x = (float)KC_Rand() + 2.0f;
      SetMemberVector2("myDirection", locDirection);
    }
    // The seed travels in the bank slot of the angles given to the rep; myHPB[2] keeps the real
    // bank.
    locAngles.z = locDirection.x;
    locParams.myObjectType = SY3D_Rep::OBJECTTYPE_SPEEDTREE_UNIT;
  }

  if (!CreateVisibleRep(locParams, locAlternative, locPosition, locAngles))
    return false;
  // Both this and the arrow need the new rep, one for the tree's extent and the other for the
  // radius.
  StoreTreeExtent();
  CreateStatusArrow(myModelName);
  myTrunkBaseFoundFlag = false;
  return true;
}

bool ModelInstance::CreateVisibleRep(SY3D_ModelParamList& someParams, const KC_String& anAlternative,
                                     const KC_Vector3f& aPosition, const KC_Vector3f& someAngles)
{
  // A rebuild that keeps its reps (ReInit without recreating them) replaces
  // the old rep once the new one exists, and keeps it when none could be made.
  SY3D_Rep* locNew = CreateRep(myWorld, someParams, myModelName, myShadowFile, anAlternative, myTextureSuffix,
                               aPosition, someAngles);
  if (locNew)
  {
    InstanceSupport::DestroyRep(myWorld, myRep);
    myRep = locNew;
  }
  else
  {
    KC_ERROR("Failed to create rep '%s'", myModelName.GetString());
    KC_String locText;
    locText.Format("Failed to create rep '%s'", myModelName.GetString());
    ZavedAddWarning(0, locOperationCreateInstance, locReasonModel, locSolutionRep, locText);
    return false;
  }
  // Tree units are not put on the visible list, so AddUnit is skipped for them. A model that
  // cannot be added loses both reps, whereas a failed creation above leaves the old ones in place.
  if (!myRep->IsTreeUnit() && !myWorld->AddUnit(myRep))
  {
    KC_ERROR("Failed to add '%s' to visible list", myModelName.GetString());
    KC_String locText;
    locText.Format("Failed to add '%s' to visible list", myModelName.GetString());
    ZavedAddWarning(0, locOperationCreateInstance, locReasonModel, locSolutionVisibleList, locText);
    DestroyReps();
    return false;
  }
  return true;
}

// Runs only while the type entry lacks a positive height or radius, so once both are filled in
// later trees of that type leave them alone. Both values are written even if just one was missing.
void ModelInstance::StoreTreeExtent()
{
  // The tree's real size goes back into its type entry.
  if (mySpeedTreeFlag && myModelData &&
      (Float(myModelData, "mySpeedTreeHeight") <= 0.0f || Float(myModelData, "mySpeedTreeRadius") <= 0.0f))
  {
    float locRadius = 0.0f, locHeight = 0.0f, locExtra = 0.0f;
    if (myRep->GetTreeExtent(locRadius, locHeight, locExtra))
    {
      SetFloat(myModelData, "mySpeedTreeHeight", locHeight);
      SetFloat(myModelData, "mySpeedTreeRadius", locRadius);
    }
  }
}

// The arrow is optional: failures are logged and Init still succeeds. The class of the model path
// picks the arrow model, and null means that class has none.
void ModelInstance::CreateStatusArrow(const KC_String& aModel)
{
  if (!ZavedFacade::HasInstance())
    return;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  const char* locArrow = GetStatusArrowModel(locFacade->ClassifyModelPath(aModel));
  if (!locArrow)
    return;
  // A rebuild's arrow replaces the old one.
  InstanceSupport::DestroyRep(myWorld, myStatusArrowRep);
  const KC_Vector3f locPosition = GetPosition();
  SY3D_ModelParamList locParams;
  KC_String locSuffix;
  // The arrow floats two radii above the position: at height 10 with a radius of 3 it sits at 16.
  // It takes the real bank, not a tree's seed.
  myStatusArrowRep = CreateRep(myWorld, locParams, KC_String(locArrow), KC_String(), KC_String(), locSuffix,
                               KC_Vector3f(locPosition.x, locPosition.y + 2.0f * GetRadius(), locPosition.z),
                               KC_Vector3f(myHPB[0], myHPB[1], myHPB[2]));
  if (!myStatusArrowRep)
  {
    KC_ERROR("ModelInstance::Init(): failed to create myStatusArrowRep");
    return;
  }
  if (!myWorld->AddUnit(myStatusArrowRep))
    KC_ERROR("ModelInstance::Init(): failed to add myStatusArrowRep to visible list");
}

void ModelInstance::MoveStatusArrow(const KC_Vector3f& aPosition, float aLift)
{
  if (myStatusArrowRep)
    myStatusArrowRep->SetPosition(KC_Vector3f(aPosition.x, aPosition.y + aLift, aPosition.z));
}

void ModelInstance::SetStatusArrowVisible(bool aVisibleFlag)
{
  if (!myStatusArrowRep)
    return;
  if (aVisibleFlag)
    myStatusArrowRep->Show(false);
  else
    myStatusArrowRep->Hide();
}

void ModelInstance::SubDraw(ZavedRender* aView)
{
  // Compared on each draw, so a visibility change that bypassed SetVisible still reaches the rep.
  // This has to come before the return below, or the rep of a hidden instance would stay shown.
  if (myRep && myRep->IsShown() != IsVisible())
  {
    if (IsVisible())
      myRep->Show(false);
    else
      myRep->Hide();
  }
  if (!IsVisible())
    return;
  KC_Vector3f locPosition = myLastRepPosition;
  // The stored position is read only when the countdown has run out; in between the last applied
  // one stands in. The waits run from 1 to 16 draws: counter 5 gives six draws without a read,
  // counter 16 gives one.
  if (myPositionRefreshCountdown < 1)
  {
    locPosition = GetPosition();
    myPositionRefreshCountdown = (ourPositionRefreshCounter % 16) + 1;
    ++ourPositionRefreshCounter;
  }
  else
    --myPositionRefreshCountdown;
  if (GetInfoFlag() && aView)
    locAxisGizmo(aView, locPosition, GetRadius(), GetReferencePoint());
  if (locDiffers(locPosition, myLastRepPosition))
  {
    if (myRep)
      myRep->SetPosition(locPosition);
    MoveStatusArrow(locPosition, 2.0f * GetRadius());
    myLastRepPosition = locPosition;
  }
  // Catches changes to myHPB that did not go through the setters, which update the rep themselves.
  if (myHPB[0] != myLastRepHPB[0] || myHPB[1] != myLastRepHPB[1] || myHPB[2] != myLastRepHPB[2])
  {
    if (myRep)
      myRep->SetOrientationFromAngles(myHPB[0], myHPB[1], myHPB[2]);
    for (int i = 0; i < 3; ++i)
      myLastRepHPB[i] = myHPB[i];
  }
}

// Moves the rep at once, whatever the base class answers; the result only passes on that answer.
bool ModelInstance::SetPosition(const KC_Vector3f& aPosition)
{
  const bool locMoved = Instance::SetPosition(aPosition);
  if (myRep)
    myRep->SetPosition(aPosition);
  MoveStatusArrow(aPosition, GetRadius());
  // Makes the next visible draw read the stored position instead of reusing the last applied one.
  myPositionRefreshCountdown = 0;
  return locMoved;
}

void ModelInstance::SetVisible(bool aVisibleFlag)
{
  Instance::SetVisible(aVisibleFlag);
  // The arrow has to be switched here as well, because SubDraw compares only myRep with the
  // visible state.
  for (SY3D_Rep* locRep : {myRep, myStatusArrowRep})
  {
    if (!locRep)
      continue;
    if (aVisibleFlag)
      locRep->Show(false);
    else
      locRep->Hide();
  }
}

float ModelInstance::GetRadius() const
{
  // If execution goes on past the assert, an instance without a rep has radius 0.
  KC_ASSERT_TEXT(myRep, "myRep");
  return myRep ? myRep->GetRadius() : 0.0f;
}

SY3D_Rep* ModelInstance::GetRep() const
{
  KC_ASSERT_TEXT(myRep, "myRep");
  return myRep;
}

void ModelInstance::SetHeading(float aHeading)
{
  float locHeading = aHeading;
  KM_AngleUtils::CropAngle(locHeading);
  myHPB[0] = locHeading;
  if (myRep)
    myRep->SetOrientationFromAngles(myHPB[0], myHPB[1], myHPB[2]);
  WriteHPB();
  // Init lets the direction override the stored heading, so without this write the new heading
  // would be lost at the next Init. A tree is left out because its direction's x holds the seed.
  if (!mySpeedTreeFlag)
    SetMemberVector2("myDirection", KC_Vector2f(std::sin(locHeading), std::cos(locHeading)));
}

// The direction carries no pitch, so the angles are the only stored member to update; SetBank
// works the same way.
void ModelInstance::SetPitch(float aPitch)
{
  float locPitch = aPitch;
  KM_AngleUtils::CropAngle(locPitch);
  myHPB[1] = locPitch;
  if (myRep)
    myRep->SetOrientationFromAngles(myHPB[0], myHPB[1], myHPB[2]);
  WriteHPB();
}

void ModelInstance::SetBank(float aBank)
{
  float locBank = aBank;
  KM_AngleUtils::CropAngle(locBank);
  myHPB[2] = locBank;
  if (myRep)
    myRep->SetOrientationFromAngles(myHPB[0], myHPB[1], myHPB[2]);
  WriteHPB();
}

// Goes from coarse to fine: the bounding sphere first, then the mesh of a model or the trunk line
// of a tree. A hit returns this object and its distance, a miss returns null and -1. When hidden
// or without a rep it returns null and leaves aDistance as it was.
Instance* ModelInstance::PickByRay(const KC_Vector3f& aTarget, float& aDistance)
{
  if (!IsVisible() || !myRep)
    return nullptr;
  KC_Vector3f locCamera(0, 0, 0);
  // Without a renderer the ray starts at the world's origin.
  if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetRenderer())
    locCamera = *ZavedFacade::GetInstance()->GetRenderer()->GetCameraPosition();
  const KC_Vector3f locDelta(aTarget.x - locCamera.x, aTarget.y - locCamera.y, aTarget.z - locCamera.z);
  const KC_Vector3f locPosition = GetPosition();
  KC_Vector3f locEntry;
  // A ray of zero length has no direction, so it is a miss before the sphere is tried.
  if ((locDelta.x == 0.0f && locDelta.y == 0.0f && locDelta.z == 0.0f) ||
      !KM_Intersection::LineVsSphere(locCamera, aTarget, locPosition, GetRadius(), locEntry))
  {
    aDistance = -1.0f;
    return nullptr;
  }
  if (!mySpeedTreeFlag)
  {
    KC_Vector3f locHit, locNormal;
    if (myRep->myMainObject &&
        KR_MathUtil::LineVsMainObject(*myRep->myMainObject, locCamera, locDelta, false, locHit, locNormal))
    {
      // The distance runs from the instance's position to the hit point, not from the camera, so a
      // hit close to the object's origin gives a small value.
      const KC_Vector3f d(locHit.x - locPosition.x, locHit.y - locPosition.y, locHit.z - locPosition.z);
      aDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      return this;
    }
    aDistance = -1.0f;
    return nullptr;
  }
  float locRadius = 0.0f, locHeight = 0.0f, locExtra = 0.0f;
  myRep->GetTreeExtent(locRadius, locHeight, locExtra);
  // The pick width is the tree's diameter, at most 10, and the trunk line is the height less that
  // width, at least 1. Radius 3 and height 20 give width 6 and trunk 14; radius 3 and height 4
  // give trunk 1.
  const float locWidth = std::fmin(2.0f * locRadius, 10.0f);
  const float locTrunk = std::fmax(locHeight - locWidth, 1.0f);
  const KC_Vector3f locTop(locPosition.x, locPosition.y + locTrunk, locPosition.z);
  // The test takes the segment from camera to target, while the distance returned is from the
  // tree's base to the endless line through both.
  if (KR_MathUtil::DistanceSegmentToSegment(locCamera, aTarget, locPosition, locTop) < locWidth)
  {
    aDistance = KM_Intersection::DistancePointToLine(locCamera, locDelta, locPosition);
    return this;
  }
  aDistance = -1.0f;
  return nullptr;
}

// With aRecreateRepsFlag the old reps go first, so a failing Init leaves none; without it Init
// swaps the rep once a new one exists. A true aFlag makes Init start from heading 0.
bool ModelInstance::ReInit(ZavedDatabase* aDatabase, bool aRecreateRepsFlag, bool aFlag)
{
  myPositionRefreshCountdown = 0;
  if (aRecreateRepsFlag)
    DestroyReps();
  return Init(aDatabase, aFlag);
}

float ModelInstance::GetGroundSnapHeight(const KC_Vector3f& aPosition, bool aWaterFlag)
{
  // The check keeps an instance without a rep away from the assert in GetSpeedTreeGroundHeight.
  return myRep ? GetSpeedTreeGroundHeight(aPosition, aWaterFlag) : aPosition.y;
}

bool ModelInstance::AddToSpeedTreeForest()
{
  if (!mySpeedTreeFlag || !ZA3D_SpeedTree::GetInstance())
    return false;
  // The forests were made anew, and the rep's tree went with the old ones:
  // a new tree unit takes its place. Without a forest of the type the old
  // rep stays (it shows nothing), so the instance keeps its size and place.
  const KC_Vector3f locPosition = GetPosition();
  SY3D_ModelParamList locParams;
  locParams.myObjectType = SY3D_Rep::OBJECTTYPE_SPEEDTREE_UNIT;
  KC_String locSuffix;
  // The stored seed goes into the bank slot as in Init, but no new one is drawn, so the tree keeps
  // its seed.
  SY3D_Rep* locRep = CreateRep(myWorld, locParams, myModelName, myShadowFile, KC_String(), locSuffix, locPosition,
                               KC_Vector3f(myHPB[0], myHPB[1], Float(myVelmInstance, "myDirection.x")));
  if (!locRep)
  {
    KC_DEBUG("No forest holds the tree type '%s'", myModelName.GetString());
    return false;
  }
  InstanceSupport::DestroyRep(myWorld, myRep);
  myRep = locRep;
  // Taken over only now, so a failed attempt leaves the old suffix with the old rep.
  myTextureSuffix = locSuffix;
  // The new unit knows nothing of the instance's state, so a hidden instance has to hide it here.
  if (!IsVisible())
    myRep->Hide();
  myLastRepPosition = locPosition;
  return true;
}

// The second argument has no effect here, so water does not change the height.
float ModelInstance::GetSpeedTreeGroundHeight(const KC_Vector3f& aPosition, bool)
{
  KC_ASSERT_TEXT(myRep, "myRep");
  // The tree kit gives no vertices of its trees: the position's own height.
  return aPosition.y;
}
