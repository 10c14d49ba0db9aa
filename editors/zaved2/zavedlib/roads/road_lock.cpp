// Locking a road into the terrain and a fixed mesh, unlocking it, its
// presets and its leaving the metadata.
#include "road.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>

namespace
{
  // Null when there is no facade, for example when the editing code runs without the application;
  // callers then leave out their notifications.
  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  const char* const locEmpty = "<empty>";

  // Names are compared exactly, and the instance itself is skipped by address. A null list holds
  // no other names, so any name counts as unique then.
  bool locHasOtherNamed(VelmType* aList, const VelmType* anInstance, const char* aName)
  {
    for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
    {
      const VelmType* locOther = aList->GetMember(i);
      if (locOther && locOther != anInstance && strcmp(locOther->GetName(), aName) == 0)
        return true;
    }
    return false;
  }
}

VelmType* Road::SplineList() const
{
  VelmType* locMetadata = myRoadEditor ? myRoadEditor->GetMetadata() : nullptr;
  return locMetadata ? locMetadata->FindMember("mySplines") : nullptr;
}

// A name nobody else uses is kept, so calling this again changes nothing. The returned text
// belongs to the instance and follows its later renames.
const char* Road::MakeInstanceNameUnique()
{
  if (!myRoadVelm)
    return "";
  VelmType* locList = SplineList();
  if (!locHasOtherNamed(locList, myRoadVelm, myRoadVelm->GetName()))
    return myRoadVelm->GetName();
  KC_String locName;
  if (ZavedFacade::HasInstance())
    locName = ZavedFacade::GetInstance()->GetUniqueInstanceName("myRoadSpline");
  // The facade's proposal is tested too, because it may be empty or already taken in this list.
  // The numbered names are then tried from 0: with "myRoadSpline0" taken, the road becomes
  // "myRoadSpline1".
  for (int n = 0; locName.IsEmpty() || locHasOtherNamed(locList, myRoadVelm, locName); ++n)
    locName.Format("myRoadSpline%d", n);
  myRoadVelm->SetName(locName);
  return myRoadVelm->GetName();
}

KC_String Road::GetLockedRoadFile() const
{
  VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myLockedRoad") : nullptr;
  return KC_String(locMember && locMember->GetValue() ? locMember->GetValue() : locEmpty);
}

void Road::SetLockedRoadFile(const char* aValue)
{
  if (VelmType* locMember = myRoadVelm ? myRoadVelm->FindMember("myLockedRoad") : nullptr)
    locMember->Assign(aValue);
}

// The terrain is pressed with the deformation taken out, the strip is
// written as a model file of the temporary content folder and becomes the
// road's fixed mesh. A name that is no file name locks nothing.
bool Road::Lock()
{
  if (IsLocked() || !myRoadEditor || !myRoadVelm)
    return false;
  const bool locMesh = GetFlag("myGenerateMeshFlag");
  // Only a road that writes a mesh file needs a unique name, since the file is named after the
  // instance. Without a mesh the name stays empty and the file name test below is skipped.
  const KC_String locName = locMesh ? KC_String(MakeInstanceNameUnique()) : KC_String();
  const KC_String locFolder = myRoadEditor->GetTempContentDir();
  if (locMesh && (!KF_IsBareFileName(locName) || locFolder.IsEmpty()))
  {
    KC_String locText;
    locText.Format("Road %s cannot be locked: \"%s\" is not a file name of the temporary content folder.",
                   GetName(), locName.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, 0, 0, 0, locText);
    return false;
  }
  // With the preview deformation out, FlattenHeightMap writes into the undeformed heights, so the
  // pressed road becomes part of the terrain itself.
  myRoadEditor->PrepareSave(true);
  if (GetFlag("myFlattenHeightMapFlag"))
    FlattenHeightMap(false);
  // This is the final value for a road without a mesh; with one, the file path replaces it below.
  SetLockedRoadFile("IsLocked");
  if (locMesh)
  {
    const KC_String locFile = locFolder + "/" + locName + ".krb";
    KF_File::Delete(locFile);
    SetLockedRoadFile(locFile);
    if (!myRoadEditor->SaveRoadMesh(this, locFile, locName, true))
      KC_ERROR("The mesh of locked road %s was not written to %s", GetName(), locFile.GetString());
  }
  ReloadCurve();
  myRoadEditor->LoadLockedRoadMeshes();
  // The deformation comes back only now that the road is marked as locked. Switching it on copies
  // the current heights, including the road just pressed, as the new undeformed ground, and
  // Flattens leaves locked roads out, so the road is not pressed twice.
  myRoadEditor->PrepareSave(false);
  myRoadEditor->Rebuild(this, nullptr, true);
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyRoadChanged(this);
  return true;
}

// Only the mesh entry is undone: the heights that Lock pressed into the terrain stay as they are.
bool Road::Unlock()
{
  if (!IsLocked() || !myRoadEditor)
    return false;
  // Called before the member is reset, while it still holds the locked value.
  myRoadEditor->RemoveLockedRoadSpecMesh(this);
  SetLockedRoadFile(locEmpty);
  ReloadCurve();
  myRoadEditor->LoadLockedRoadMeshes();
  myRoadEditor->Rebuild(this, nullptr, true);
  if (GuiDispatcher* locDispatch = locDispatcher())
    locDispatch->NotifyRoadChanged(this);
  return true;
}

void Road::RemoveFromMetadata()
{
  VelmType* locList = SplineList();
  KC_ASSERT(locList && "allsplines");
  if (locList && myRoadVelm && locList->Contains(myRoadVelm))
    locList->DeleteMember(myRoadVelm);
  // The pointer is dropped even when the list did not contain the instance. The Road object lives
  // on without one, which the null tests of myRoadVelm in this code allow for.
  myRoadVelm = nullptr;
  if (myRoadEditor)
    myRoadEditor->LoadLockedRoadMeshes();
}

// Every member but the waypoints comes from the preset's road.
bool Road::ApplyPreset(const char* aPresetName)
{
  ZavedConfig* locConfig = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance() : nullptr;
  VelmType* locTemplate = locConfig && KF_IsBareFileName(aPresetName)
                            ? locConfig->CompileAndGetTemplate(aPresetName, TEMPLATE_ROAD_PRESET, false)
                            : nullptr;
  VelmType* locSource = locTemplate && strcmp(locTemplate->GetTypeName(), "ZavedRoadPreset") == 0
                          ? locTemplate->FindMember("myZavedSpline")
                          : nullptr;
  VelmType* locWayPoints = WayPointList();
  // The member-wise copy needs two instances of the same shape, so the type name and the number of
  // members must both match before anything is changed.
  if (!locSource || !myRoadVelm || !locWayPoints || strcmp(locSource->GetTypeName(), myRoadVelm->GetTypeName()) != 0 ||
      locSource->GetNumMembers() != myRoadVelm->GetNumMembers())
  {
    KC_String locText;
    locText.Format("The road preset '%s' cannot be applied: it is missing or not a road preset.",
                   aPresetName ? aPresetName : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, 0, 0, 0, locText);
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  // CopyFrom overwrites the waypoints and may change the name as well, so both are set aside first
  // and put back afterwards.
  VelmType* locKept = locWayPoints->Clone();
  const KC_String locInstanceName(myRoadVelm->GetName());
  const bool locOk = locKept && myRoadVelm->CopyFrom(locSource) && WayPointList() && WayPointList()->CopyFrom(locKept);
  delete locKept;
  myRoadVelm->SetName(locInstanceName);
  // Runs whatever the copies returned, so that the curve and the strip follow what the instance
  // now holds.
  Reload(false);
  if (GuiDispatcher* locDispatch = locDispatcher())
  {
    // The notification carries a pointer, so the data lives in a member of the road rather than on
    // the stack.
    myAppliedPreset.myRoad = this;
    myAppliedPreset.myPresetName = aPresetName;
    locDispatch->NotifyRoadSegmentsChanged(&myAppliedPreset);
  }
  return locOk;
}

bool Road::SaveAsPreset(const char* aPresetName)
{
  ZavedConfig* locConfig = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance() : nullptr;
  if (!myRoadVelm || !locConfig || !KF_IsBareFileName(aPresetName))
  {
    KC_ERROR("The road cannot be saved as the preset '%s'", aPresetName ? aPresetName : "");
    return false;
  }
  KC_String locName = aPresetName;
  return locConfig->SaveTemplate(locName, TEMPLATE_ROAD_PRESET, myRoadVelm,
                                 myRoadEditor ? myRoadEditor->GetMetadata() : nullptr, false, nullptr);
}
