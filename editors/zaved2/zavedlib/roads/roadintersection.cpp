/*
 * Keeps an intersection's position, yaw, scale, connectors and map entry in step with the roads
 * attached to it. Changes of placement, scale or model end in UpdateTransform, which renews or
 * shifts the connectors and then has the road editor connect the roads again. With a model the
 * connectors are built from its named bones; without one the existing connectors are moved and
 * scaled directly. Roads refer to connectors, so these are detached through the road editor before
 * they are deleted. The map entry may be null, and methods that read it fall back to defaults.
 * ApplyGroundAffect stands apart and shapes a height map around the centre.
 */
#include "roadintersection.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "roadconnector.h"
#include "roadeditor.h"
#include "roadflatten.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
  // An absent instance or member reads as 0, which the callers then raise to MIN_SCALE if it is
  // below that.
  float locMemberFloat(VelmType* anInstance, const char* aName)
  {
    return anInstance && anInstance->FindMember(aName) ? anInstance->GetMemberValueFloat(aName) : 0.0f;
  }

  // Half away from zero.
  int locRound(double aValue)
  {
    return (int)(aValue < 0.0 ? std::ceil(aValue - 0.5) : std::floor(aValue + 0.5));
  }

  // A marker's number, or -1 when the name is not L or R and digits.
  int locMarkerNumber(const char* aName, bool& aLeftFlag)
  {
    // The second character is read only after the first proved to be L or R, so an empty name is
    // not read past its end. "L12" gives 12 with the flag set; for a refused name the flag keeps
    // its old value.
    if (!aName || (aName[0] != 'L' && aName[0] != 'R') || aName[1] < '0' || aName[1] > '9')
      return -1;
    aLeftFlag = aName[0] == 'L';
    return atoi(aName + 1);
  }

  const char* const locEmpty = "<empty>";

  // "" for an unset file member.
  KC_String locMemberFile(VelmType* anInstance, const char* aName)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    // The "<empty>" mark is compared with the raw value, before the quotes are stripped.
    return locValue && strcmp(locValue, locEmpty) != 0 ? KC_String(VelmType::StripQuotes(locValue)) : KC_String();
  }

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  VelmType* locIntersectionList(ZavedWorld* aWorld)
  {
    // The road editor's metadata comes first and the world's is the fallback. The result is null
    // if neither is there or the list is absent.
    VelmType* locMetadata = RoadEditor::GetInstance() ? RoadEditor::GetInstance()->GetMetadata() : nullptr;
    if (!locMetadata && aWorld)
      locMetadata = aWorld->GetMetadataVelm();
    return locMetadata ? locMetadata->FindMember("myRoadIntersections") : nullptr;
  }

  // The facade's unique name for a new intersection, counted on past the
  // names the list already holds (the facade counts only with a map open).
  KC_String locUniqueName(VelmType* aList)
  {
    KC_String locName = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetUniqueInstanceName("myIntersection")
                                                   : KC_String("myIntersection__0");
    // A name from the facade that the list already holds is dropped, and myIntersection__1, __2
    // and so on are tried until one is free.
    for (int i = 1; aList->FindMember(locName); ++i)
      locName.Format("myIntersection__%d", i);
    return locName;
  }

  // Gathers the two ends of a connector by number, because the L and R bones may come in any order
  // with others between them.
  struct locPendingConnector
  {
    int myNumber;
    KC_Vector3f myPoints[2];  // L, R
    bool myHas[2];
  };
}

// Stores the placement and scale without loading a model or making connectors.
RoadIntersection::RoadIntersection(VelmType* anIntersectionVelm, const KC_Vector3f& aPosition, ZavedWorld* aWorld)
  : myConnectors(1, 1, false)
  , myPosition(aPosition)
  , myYaw(0.0f)
  , myRotateStartYaw(0.0f)
  , myIntersectionVelm(anIntersectionVelm)
  , myScaleFactor(1.0f)
  , myModel(nullptr)
  , myRep(nullptr)
  , mySpecMeshModel(nullptr)
  , myWorld(aWorld)
  , myOpacityMask(nullptr)
  , myBrightnessMask(nullptr)
  , myIsSelected(false)
{
  const float locScale = locMemberFloat(anIntersectionVelm, "myScaleFactor");
  // The lower bound is kept here and in SetScale, which divides by the old factor.
  myScaleFactor = locScale < MIN_SCALE ? MIN_SCALE : locScale;
}

RoadIntersection::RoadIntersection(const char* aTemplateName, const KC_Vector3f& aPosition, ZavedWorld* aWorld)
  : RoadIntersection(nullptr, aPosition)
{
  // Set before InitFromTemplate, which may need the world to find the intersection list. If that
  // call fails, the object remains without a map entry and GetName returns "".
  myWorld = aWorld;
  if (!InitFromTemplate(aTemplateName))
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

bool RoadIntersection::InitFromTemplate(const char* aTemplateName)
{
  // The name picks a folder of the template folder: a path is refused.
  if (!KF_IsBareFileName(aTemplateName))
  {
    KC_String locText;
    locText.Format("The intersection template name '%s' is not a plain name.", aTemplateName ? aTemplateName : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, 0, 0, 0, locText);
    return false;
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locTemplate =
    locConfig ? locConfig->CompileAndGetTemplate(aTemplateName, TEMPLATE_ROAD_INTERSECTION_PRESET, false) : nullptr;
  VelmType* locSource = locTemplate ? locTemplate->FindMember("myZavedRoadIntersection") : nullptr;
  VelmType* locList = locIntersectionList(myWorld);
  // Both are checked before anything is created, so a failure here leaves the map unchanged.
  if (!locSource || !locList)
  {
    KC_String locText;
    locText.Format(!locSource ? "The intersection template %s cannot be read." : "The map has no intersection list.",
                   aTemplateName);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, 0, 0, 0, locText);
    return false;
  }
  VelmType* locVelm = locSource->Instantiate(locUniqueName(locList));
  // Until AddMember succeeds the new instance belongs to this method, which deletes it on failure;
  // afterwards it belongs to the list.
  if (!locVelm || !locList->AddMember(locVelm))
  {
    KC_ERROR("The intersection of the template %s cannot be added to the map", aTemplateName);
    delete locVelm;
    return false;
  }
  myIntersectionVelm = locVelm;
  // Set before SetScale, which creates the mesh if a model file is named, so the model is not
  // loaded separately here.
  myModelFile = locMemberFile(locVelm, "myIntersectionKRB");
  myYaw = 0.0f;
  SetScale(locMemberFloat(locVelm, "myScaleFactor"));
  return true;
}

const char* RoadIntersection::GetName() const
{
  return myIntersectionVelm ? myIntersectionVelm->GetName() : "";
}

// Contains guards against an entry the list no longer has. The pointer is cleared in every case,
// since the entry may just have been deleted.
void RoadIntersection::RemoveFromMetadata()
{
  VelmType* locList = myIntersectionVelm ? locIntersectionList(myWorld) : nullptr;
  if (locList && locList->Contains(myIntersectionVelm))
    locList->DeleteMember(myIntersectionVelm);
  myIntersectionVelm = nullptr;
}

bool RoadIntersection::SaveAsTemplate(const char* aTemplateName)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!myIntersectionVelm || !locConfig || !KF_IsBareFileName(aTemplateName))
  {
    KC_ERROR("The intersection cannot be saved as the template '%s'", aTemplateName ? aTemplateName : "");
    return false;
  }
  KC_String locName = aTemplateName;
  RoadEditor* locEditor = RoadEditor::GetInstance();
  VelmType* locMetadata = locEditor ? locEditor->GetMetadata() : nullptr;
  if (!locConfig->SaveTemplate(locName, TEMPLATE_ROAD_INTERSECTION_PRESET, myIntersectionVelm, locMetadata, false,
                               nullptr))
    return false;
  // The dispatcher hears of the change after a successful save; a failed one has already returned.
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyRoadTemplatesChanged();
  return true;
}

RoadIntersection::~RoadIntersection()
{
  // Goes first, while the roads can still be detached from connectors that exist. The render lock
  // is then held to the end of the body, over the release of the models and masks. The map entry
  // is left alone; RemoveFromMetadata deletes it.
  ClearConnectors();
  KR_RenderLock locLock;
  DropModel();
  if (mySpecMeshModel)
    mySpecMeshModel->Release();
  delete myOpacityMask;
  delete myBrightnessMask;
}

bool RoadIntersection::SetModelFile(const char* aFileName)
{
  // Kept because RecreateMesh takes no argument and needs the new name in the member. On failure
  // the old name is put back.
  const KC_String locOld = myModelFile;
  myModelFile = aFileName ? aFileName : "";
  if (myModelFile.IsEmpty() || !RecreateMesh())
  {
    KC_ERROR("Cannot load the intersection model '%s'", aFileName ? aFileName : "");
    myModelFile = locOld;
    return false;
  }
  UpdateTransform(true, KC_Vector3f(0.0f, 0.0f, 0.0f));
  return true;
}

void RoadIntersection::SetYaw(float aYaw)
{
  // A locked intersection ignores the call. Otherwise the centre stays in place, so the shift
  // passed on is zero.
  if (IsLocked())
    return;
  myYaw = aYaw;
  UpdateTransform(false, KC_Vector3f(0.0f, 0.0f, 0.0f));
}

// aShift matters only to connectors that were given directly; those built from bones take the new
// position from myPosition.
void RoadIntersection::UpdateTransform(bool aNoRebuildFlag, const KC_Vector3f& aShift)
{
  PlaceRep();
  UpdateShading();
  RoadEditor* locEditor = RoadEditor::GetInstance();
  // Connectors placed from the model's bones are placed again; connectors
  // given directly move with the centre. Either way the roads let go of
  // them first and are attached again below.
  if (UpdateConnectorsFromModel() < 0)
    for (RoadConnector* locConnector : myConnectors)
    {
      if (locEditor)
        locEditor->DetachConnectorFromRoads(locConnector);
      locConnector->SetPoints(locConnector->GetLeft() + aShift, locConnector->GetRight() + aShift);
    }
  // Comes last, because the connectors the roads were attached to have by now been deleted or
  // detached.
  if (locEditor)
    locEditor->UpdateRoadConnections(aNoRebuildFlag);
}

// The bones' rest positions in the model, turned by the yaw (rows
// (cos y, 0, -sin y), (0, 1, 0), (sin y, 0, cos y)) and placed.
int RoadIntersection::UpdateConnectorsFromModel()
{
  // Minus one tells UpdateTransform that there are no bones to go by; with a model the result is a
  // count of 0 or more.
  if (!myModel)
    return -1;
  const float c = std::cos(myYaw);
  const float s = std::sin(myYaw);
  KC_GrowingArray<RoadIntersectionBone> locBones(8, 8, false);
  for (int i = 0; i < myModel->GetNumBones(); ++i)
  {
    const KR_TemplateBone& locBone = myModel->GetBone(i);
    const KC_Vector3f p = locBone.myMatrix.GetTranslation();
    // Turned but not yet scaled, as BuildConnectors applies the scale. At a yaw of 90 degrees a
    // bone at (2, 0, 0) lands at (0, 0, -2) from the centre. The name is a pointer into the model,
    // which outlives this call.
    locBones.Add(RoadIntersectionBone{locBone.myName.GetString(),
                                      myPosition + KC_Vector3f(p.x * c + p.z * s, p.y, -p.x * s + p.z * c)});
  }
  return BuildConnectors(locBones.Count() > 0 ? locBones.GetBuffer() : nullptr, locBones.Count());
}

void RoadIntersection::ClearConnectors()
{
  RoadEditor* locEditor = RoadEditor::GetInstance();
  for (RoadConnector* locConnector : myConnectors)
  {
    // Detached before the delete, or a road would be left holding a pointer to a freed connector.
    if (locEditor)
      locEditor->DetachConnectorFromRoads(locConnector);
    delete locConnector;
  }
  myConnectors.RemoveAll();
}

// Replaces all connectors by one for each number that has both an L and an R marker, in the order
// the numbers first appear. Returns how many numbers lacked one of the two.
int RoadIntersection::BuildConnectors(const RoadIntersectionBone* someBones, int aCount)
{
  ClearConnectors();
  KC_GrowingArray<locPendingConnector> locPending(4, 4, false);
  // Starts at 1, so the first bone is never taken as a marker.
  for (int i = 1; i < aCount; ++i)
  {
    bool locLeft = false;
    const int locNumber = locMarkerNumber(someBones[i].myName, locLeft);
    if (locNumber < 0)
      continue;
    int locSlot = 0;
    while (locSlot < locPending.Count() && locPending[locSlot].myNumber != locNumber)
      ++locSlot;
    if (locSlot == locPending.Count())
      locPending.Add(locPendingConnector{locNumber, {}, {false, false}});
    // The reference is taken after the Add above, which may move the array's elements.
    locPendingConnector& locEntry = locPending[locSlot];
    const int locSide = locLeft ? 0 : 1;
    // Scaled about the centre: with the centre at x = 100, a marker at 104 and a factor of 1.5 the
    // point is at 106. A repeated marker replaces the earlier one.
    locEntry.myPoints[locSide] = myPosition + (someBones[i].myPosition - myPosition) * myScaleFactor;
    locEntry.myHas[locSide] = true;
  }
  int locIncomplete = 0;
  for (const locPendingConnector& locEntry : locPending)
  {
    if (locEntry.myHas[0] && locEntry.myHas[1])
    {
      myConnectors.Add(new RoadConnector(locEntry.myPoints[0], locEntry.myPoints[1]));
      continue;
    }
    // Half a pair makes no connector but a warning, and the other numbers are still built.
    ++locIncomplete;
    KC_ERROR("The intersection model contains bad connector data.");
    ZavedAddWarning(0, 0, 69, 0, "The intersection model contains bad connector data.");
  }
  return locIncomplete;
}

bool RoadIntersection::IsLocked() const
{
  VelmType* locMember = myIntersectionVelm ? myIntersectionVelm->FindMember("myIsLockedFlag") : nullptr;
  const char* locValue = locMember ? locMember->GetValue() : nullptr;
  // Exactly "TRUE" locks; a null entry, an absent member or other spelling counts as unlocked.
  return locValue && !strcmp(locValue, "TRUE");
}

void RoadIntersection::SetPosition(const KC_Vector3f& aPosition)
{
  if (IsLocked())
    return;
  // Taken before myPosition changes; connectors without a model are moved by this difference.
  const KC_Vector3f locShift = aPosition - myPosition;
  myPosition = aPosition;
  // Placed where it was put, then down on the ground there; the full
  // rebuild below attaches the roads again.
  UpdateTransform(true, locShift);
  // Passes true as the call above does, leaving the full rebuild to the single Rebuild call that
  // follows.
  SnapToGround(true);
  if (RoadEditor* locEditor = RoadEditor::GetInstance())
    locEditor->Rebuild(nullptr, this, true);
}

void RoadIntersection::Move(const KC_Vector3f& anOffset)
{
  // Goes through SetPosition, so the lock holds here too, and where ground is found the height
  // comes from it and not from the offset.
  SetPosition(myPosition + anOffset);
}

bool RoadIntersection::SnapToGround(bool aNoRebuildFlag)
{
  RoadEditor* locEditor = RoadEditor::GetInstance();
  float locGround = 0.0f;
  if (IsLocked() || !locEditor || !locEditor->GetGroundHeight(myPosition.x, myPosition.z, locGround))
    return false;
  const float locY = locGround + GROUND_LIFT;
  // An exact comparison is enough, since a height set here earlier came from the same sum. A
  // second call on unchanged ground returns false and updates nothing.
  if (locY == myPosition.y)
    return false;
  const KC_Vector3f locLift(0.0f, locY - myPosition.y, 0.0f);
  myPosition.y = locY;
  UpdateTransform(aNoRebuildFlag, locLift);
  return true;
}

void RoadIntersection::SetScale(float aScale)
{
  // Kept for the ratio below, which needs the factor from before the change.
  const float locOld = myScaleFactor;
  myScaleFactor = aScale < MIN_SCALE ? MIN_SCALE : aScale;
  if (VelmType* locMember = myIntersectionVelm ? myIntersectionVelm->FindMember("myScaleFactor") : nullptr)
    locMember->SetValueFloat(myScaleFactor);
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->SetModifiedFlag(true);
  if (!myModelFile.IsEmpty())
    RecreateMesh();
  // Connectors given directly are scaled about the centre.
  const float locRatio = myScaleFactor / locOld;
  // Going from 1 to 2 moves a point 3 units from the centre out to 6. With a model this is left
  // out, as UpdateTransform builds the connectors anew with the new factor.
  if (!myModel)
    for (RoadConnector* locConnector : myConnectors)
      locConnector->SetPoints(myPosition + (locConnector->GetLeft() - myPosition) * locRatio,
                              myPosition + (locConnector->GetRight() - myPosition) * locRatio);
  UpdateTransform(false, KC_Vector3f(0.0f, 0.0f, 0.0f));
  if (RoadEditor* locEditor = RoadEditor::GetInstance())
    locEditor->Rebuild(nullptr, this, true);
}

void RoadIntersection::ApplyGroundAffect(uint16_t* someHeights) const
{
  if (!someHeights)
    return;
  const double locScale = myScaleFactor;
  // Radii are scaled and turned into samples: 30 at a scale of 1.5 gives 30 * 1.5 / 3 = 15.
  int locOuter = locRound(
    (myIntersectionVelm ? myIntersectionVelm->GetMemberValueInt("myOuterGroundAffectRadius") : 0) * locScale / 3.0);
  const int locInner = locRound(
    (myIntersectionVelm ? myIntersectionVelm->GetMemberValueInt("myInnerGroundAffectRadius") : 0) * locScale / 3.0);
  locOuter = locOuter > 0 ? locOuter : 1;
  // The nearest sample to the centre: x = 10 gives 3.33 + 0.5, cut to 3.
  const int locCX = (int)(myPosition.x / 3.0f + 0.5f);
  const int locCZ = (int)(myPosition.z / 3.0f + 0.5f);
  // The height in the map's units, 0.1 below the centre and not under 0: at y = 20 it is 19.9 *
  // 512 = 10188.8, cut to 10188.
  const double locTarget = (double)(int)(std::fmax(0.0, (myPosition.y - 0.1) * 512.0));
  const int locLast = ROAD_HEIGHTMAP_SIZE - 1;
  // The square around the centre is cut to the map's borders, so the loops index existing samples
  // and do nothing if the square lies wholly outside.
  const int locMinX = locCX - locOuter < 0 ? 0 : locCX - locOuter;
  const int locMaxX = locCX + locOuter > locLast ? locLast : locCX + locOuter;
  const int locMinZ = locCZ - locOuter < 0 ? 0 : locCZ - locOuter;
  const int locMaxZ = locCZ + locOuter > locLast ? locLast : locCZ + locOuter;
  for (int j = locMinZ; j <= locMaxZ; ++j)
  {
    for (int i = locMinX; i <= locMaxX; ++i)
    {
      const double d = std::sqrt((double)(locCX - i) * (locCX - i) + (double)(locCZ - j) * (locCZ - j));
      double t = 0.0;
      // Full effect up to the inner radius, then a linear fall to 0 at the outer one. The division
      // is reached only for a distance above the inner and within the outer radius, so the divisor
      // is above 0.
      if (d <= locInner)
        t = 1.0;
      else if (d <= locOuter)
        t = 1.0 - (d - locInner) / (double)(locOuter - locInner);
      // Rounds the linear fall into half a cosine wave, flat at both ends, so no crease shows at
      // either radius: t = 0.25 gives about 0.15. At t = 0 the sample keeps its height.
      const double e = (1.0 - std::cos(t * 3.14159265358979323846)) / 2.0;
      uint16_t& locHeight = someHeights[j * ROAD_HEIGHTMAP_SIZE + i];
      locHeight = (uint16_t)((int)(locHeight * (1.0 - e)) + (int)(locTarget * e));
    }
  }
}

void RoadIntersection::SetSelected(bool aSelectedFlag)
{
  const bool locNewlySelected = aSelectedFlag && !myIsSelected;
  // Stored before the notification, so whoever is notified already sees the new state. Deselecting
  // or selecting again sends nothing.
  myIsSelected = aSelectedFlag;
  if (!locNewlySelected)
    return;
  if (!ZavedFacade::HasInstance())
    return;
  if (GuiDispatcher* locDispatch = ZavedFacade::GetInstance()->GetDispatcher())
    locDispatch->NotifyIntersectionSelected(this);
}

void RoadIntersection::DrawConnectors() const
{
  // RoadEditor::DrawRoads calls this for every intersection, so the test here is what limits the
  // lines to selected ones.
  if (!myIsSelected)
    return;
  for (const RoadConnector* locConnector : myConnectors)
    SY3D_Render::DrawLine(locConnector->GetLeft(), locConnector->GetRight(), 0xFFFFFFFFu, 0.5f);
}
