// An intersection's properties as its page sets them, and the terrain lock
// that bakes its ground affect into the heights.
#include "roadintersection.h"

#include "guidispatcher.h"
#include "kc_image.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedfacade.h"

#include <cstring>

namespace
{
  // Does nothing when there is no facade or it has no dispatcher, so the setters also work without
  // a running editor around them.
  void locMarkModified()
  {
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
      ZavedFacade::GetInstance()->GetDispatcher()->SetModifiedFlag(true);
  }

  // Never null, so the result can go straight to strcmp: a missing instance, member or value reads
  // as "". Quotes and the "<empty>" marker are left in for the caller to handle.
  const char* locValue(VelmType* anInstance, const char* aName)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    return locMember && locMember->GetValue() ? locMember->GetValue() : "";
  }
}

bool RoadIntersection::WriteMember(const char* aName, const char* aValue)
{
  VelmType* locMember = myIntersectionVelm ? myIntersectionVelm->FindMember(aName) : nullptr;
  if (!locMember)
    return false;
  // Null and "" are both stored as the marker "<empty>", which the surface and mask code reads
  // back as no file.
  const KC_String locValue = aValue && aValue[0] ? KC_String(aValue) : KC_String("<empty>");
  return locMember->Assign(locValue);
}

void RoadIntersection::SetTextureMember(const char* aName, const char* aFile, bool aSkipSurfaceFlag)
{
  // The write has to come first: UpdateSurface reads the file names back from the members, and
  // fills one left empty from the texture lists of the model's first bone.
  WriteMember(aName, aFile);
  if (!aSkipSurfaceFlag)
    UpdateSurface();
  locMarkModified();
}

void RoadIntersection::SetTextureFile(const char* aFile, bool aSkipSurfaceFlag)
{
  SetTextureMember("myTextureFile", aFile, aSkipSurfaceFlag);
}

void RoadIntersection::SetVariationFile(const char* aFile, bool aSkipSurfaceFlag)
{
  // A variation file present when the surface is made selects its USELAYER2 variant.
  SetTextureMember("myVariationFile", aFile, aSkipSurfaceFlag);
}

void RoadIntersection::SetNormalMapFile(const char* aFile, bool aSkipSurfaceFlag)
{
  SetTextureMember("myNormalMapFile", aFile, aSkipSurfaceFlag);
}

void RoadIntersection::SetSpecMapFile(const char* aFile, bool aSkipSurfaceFlag)
{
  SetTextureMember("mySpecMapFile", aFile, aSkipSurfaceFlag);
}

void RoadIntersection::SetRadius(const char* aName, float aRadius)
{
  VelmType* locMember = myIntersectionVelm ? myIntersectionVelm->FindMember(aName) : nullptr;
  // The comparison is exact, so setting 12.5 over 12.5 leaves the map unmodified, while the
  // smallest difference is written.
  if (!locMember || locMember->GetValueFloat() == aRadius)
    return;
  locMember->SetValueFloat(aRadius);
  locMarkModified();
}

void RoadIntersection::SetInnerGroundAffectRadius(float aRadius)
{
  SetRadius("myInnerGroundAffectRadius", aRadius);
}

void RoadIntersection::SetOuterGroundAffectRadius(float aRadius)
{
  SetRadius("myOuterGroundAffectRadius", aRadius);
}

// aLoaded is the intersection's own pointer to the loaded mask, passed by reference so that it can
// be dropped here.
void RoadIntersection::SetMask(const char* aName, const char* aFile, KC_Image*& aLoaded)
{
  const char* locOld = locValue(myIntersectionVelm, aName);
  const char* locNew = aFile && aFile[0] ? aFile : "<empty>";
  // With a.tga stored in quotes, setting a.tga again stops here, as does null or "" over
  // "<empty>"; the loaded image is then kept.
  if (strcmp(VelmType::StripQuotes(locOld), locNew) == 0)
    return;
  WriteMember(aName, aFile);
  delete aLoaded;
  // UpdateShading loads a mask only while its pointer is null, so without this reset it would
  // sample the deleted image.
  aLoaded = nullptr;
  UpdateShading();
  locMarkModified();
}

void RoadIntersection::SetOpacityMask(const char* aFile)
{
  SetMask("myGlobalOpacityMask", aFile, myOpacityMask);
}

void RoadIntersection::SetBrightnessMask(const char* aFile)
{
  SetMask("myGlobalBrightnessMask", aFile, myBrightnessMask);
}

void RoadIntersection::SetFlag(const char* aName, bool aValue)
{
  WriteMember(aName, aValue ? "TRUE" : "FALSE");
  locMarkModified();
}

void RoadIntersection::SetRemoveAutopropsFlag(bool aValue)
{
  SetFlag("myRemoveAutopropsFlag", aValue);
}

void RoadIntersection::SetRenderToGroundFlag(bool aValue)
{
  SetFlag("myRenderToGroundFlag", aValue);
}

void RoadIntersection::SetGroundDetailTextureId(int anId)
{
  if (VelmType* locMember = myIntersectionVelm ? myIntersectionVelm->FindMember("myGroundDetailTextureID") : nullptr)
    locMember->SetValueInt(anId);
}

void RoadIntersection::SetLocked(bool aLockedFlag)
{
  SetFlag("myIsLockedFlag", aLockedFlag);
}

// The ground affect goes into the heights the save would write (the
// deformation taken out and put back around it), so that it stays when the
// intersection no longer shapes the ground itself.
void RoadIntersection::Lock()
{
  // A second call must not blend the ground affect into the heights again.
  if (IsLocked())
    return;
  RoadEditor* locEditor = RoadEditor::GetInstance();
  if (locEditor)
  {
    locEditor->PrepareSave(true);
    ApplyGroundAffect(locEditor->GetMapHeights());
    locEditor->NotifyHeightsChanged();
  }
  // Set before the deformation is put back, so that this happens with the intersection already
  // locked. Without a road editor the flag is all that changes.
  SetLocked(true);
  if (locEditor)
    locEditor->PrepareSave(false);
}

void RoadIntersection::Unlock()
{
  // The baked heights stay as they are. An intersection that is not locked does not mark the map
  // modified.
  if (IsLocked())
    SetLocked(false);
}
