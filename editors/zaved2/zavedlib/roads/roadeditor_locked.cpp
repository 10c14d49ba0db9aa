// The meshes locked roads were baked into: found through the map data's
// road entries at load, written with the road's current textures as
// "Roads/shaded_<file>" at every save.
#include "roadeditor.h"

#include "importedmesh.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "kr_templateobject.h"
#include "krbwriter.h"
#include "road.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"

#include <cstring>

namespace
{
  // Put before the file name at save and taken off again by locUnshadedFileName, so "shaded_a.krb"
  // in the map data and "a.krb" in a road compare as the same file.
  const char* const locShaded = "shaded_";

  // Gives "" for a null instance, an absent member or a null value, so callers compare the result
  // without checks of their own.
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return KC_String(locMember && locMember->GetValue() ? locMember->GetValue() : "");
  }

  // The file name without a leading "shaded_".
  KC_String locUnshadedFileName(const char* aPath)
  {
    const KC_String locFile = KF_File::GetFileName(aPath);
    const size_t n = strlen(locShaded);
    // One prefix is taken off at most: "shaded_shaded_a.krb" gives "shaded_a.krb". The comparison
    // is case-sensitive.
    return strncmp(locFile, locShaded, n) == 0 ? KC_String(locFile.GetString() + n) : locFile;
  }

  bool locIsRoadEntry(VelmType* anEntry)
  {
    return anEntry && locValue(anEntry, "myType") == "ZAV_ROAD";
  }

  void locWarn(const KC_String& aText)
  {
    KC_ERROR("%s", aText.GetString());
    ZavedAddWarning(0, 43, 46, 4, aText);
  }
}

// The list owns its meshes, so they are deleted here and the list is emptied to leave no dangling
// pointer in it.
void RoadEditor::ClearLockedRoadMeshes()
{
  for (ImportedMesh* locMesh : myLockedRoadMeshes)
    delete locMesh;
  myLockedRoadMeshes.RemoveAll();
}

void RoadEditor::LoadLockedRoadMeshes()
{
  // A repeated load starts from an empty list, so the meshes of the load before are freed and do
  // not stay beside the new ones.
  ClearLockedRoadMeshes();
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (!locIsRoadEntry(locEntry))
      continue;
    // Without a shade image the stored (shaded) model is shown; with one the
    // unshaded file beside it, to be shaded again.
    const KC_String locStored = locValue(locEntry, "myModel");
    const KC_String locName = locUnshadedFileName(locStored);
    const KC_String locFolder = KF_File::GetPath(locStored);
    // With a shade image "Roads/shaded_a.krb" becomes "Roads/a.krb". The slash is put in where the
    // folder has none at its end, and an empty folder leaves the bare name.
    KC_String locModel = locStored;
    if (myShadeImage)
      locModel.Format("%s%s%s", locFolder.GetString(),
                      locFolder.IsEmpty() || locFolder.GetString()[locFolder.GetLength() - 1] == '/' ? "" : "/",
                      locName.GetString());
    // The search does not stop at a match: if several locked roads name the same file, the last
    // one in myRoads becomes the owner.
    Road* locOwner = nullptr;
    for (Road* locRoad : myRoads)
      if (locRoad->IsLocked() && KF_File::GetFileName(locValue(locRoad->GetVelm(), "myLockedRoad")) == locName)
        locOwner = locRoad;
    // An entry that no locked road claims gets no mesh and no warning; it stays in the map data.
    if (!locOwner)
      continue;
    const KC_Vector3f locDirection(locEntry->GetMemberValueFloat("myDirection.x"), 0.0f,
                                   locEntry->GetMemberValueFloat("myDirection.z"));
    ImportedMesh* locMesh = AddImportedRoad(locModel, locDirection, locEntry->GetMemberValueInt("mySpecData"),
                                            nullptr, &myLockedRoadMeshes);
    // A model that fails to load costs a warning and its own mesh; the loop goes on with the next
    // entry.
    if (!locMesh)
    {
      KC_String locText;
      locText.Format("Failed to load imported road: %s", locModel.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, 43, 60, 1, locText);
      continue;
    }
    // The name is kept without folder and prefix because the save adds both again. The owner
    // supplies the textures at save and lets HasRoadMesh find the mesh of a locked road.
    locMesh->myName = locName;
    locMesh->myOwnerRoad = locOwner;
  }
}

// Matches by unshaded file name, so the entry is found whether it holds the shaded or the plain
// model. An unlocked road or a map without the list changes nothing.
void RoadEditor::RemoveLockedRoadSpecMesh(Road* aRoad)
{
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  if (!aRoad || !aRoad->IsLocked() || !locList)
    return;
  const KC_String locFile = KF_File::GetFileName(locValue(aRoad->GetVelm(), "myLockedRoad"));
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (locIsRoadEntry(locEntry) && locUnshadedFileName(locValue(locEntry, "myModel")) == locFile)
    {
      locList->DeleteMember(locEntry);
      // Stops at the first match, since the deletion has just changed the list this loop is
      // indexing.
      return;
    }
  }
}

// A mesh that fails makes the result false, but the remaining ones are still saved. Meshes without
// a model, bones or an owner road are passed over and do not count as failures.
bool RoadEditor::SaveLockedRoadMeshes()
{
  // Both tables are indexed by texture slot. A null member means the slot takes its fixed texture
  // whatever the road says, as slot 3 does with the flat normal map.
  static const char* const locMembers[] = {"myTextureFile", "myVariationFile", "myNormalMapFile", nullptr,
                                           "mySpecMapFile", nullptr};
  static const char* const locFixed[] = {"surfaces/dummy", "surfaces/dummy", "surfaces/dummy",
                                         "surfaces/dummy_normalmap_flat", "surfaces/dummy", "surfaces/dummy"};
  bool locOk = true;
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  for (ImportedMesh* locMesh : myLockedRoadMeshes)
  {
    KR_TemplateObject* locModel = locMesh->GetModel();
    if (!locModel || locModel->GetNumBones() == 0 || !locMesh->myOwnerRoad)
      continue;
    KC_String locText;
    // The name is joined into a path below, so one with folder parts would end up outside the
    // "Roads" folder's own level.
    if (!KF_IsBareFileName(locMesh->myName))
    {
      locText.Format("Failed to save locked road krb: the name \"%s\" is not a file name.", locMesh->myName.GetString());
      locWarn(locText);
      locOk = false;
      continue;
    }
    KR_TemplateBone& locBone = *locModel->myBones[0];
    // Filled up to six lists first, because the loop below indexes slots 0 to 5 directly.
    while (locBone.myDefaultTextures.Count() < 6)
    {
      KR_TextureList locNew;
      locNew.myKind = 0;
      locNew.myAnimationScale = 1.0f;
      locBone.myDefaultTextures.Add(locNew);
    }
    for (int t = 0; t < 6; ++t)
    {
      KC_String locTexture(locMembers[t] ? locValue(locMesh->myOwnerRoad->GetVelm(), locMembers[t]) : "");
      if (locTexture.IsEmpty() || locTexture == "<empty>")
        locTexture = locFixed[t];
      // Emptied before adding, so each slot holds one name and repeated saves do not pile names
      // up.
      locBone.myDefaultTextures[t].myNames.RemoveAll();
      locBone.myDefaultTextures[t].myNames.Add(locTexture);
    }
    const KC_String locPath = GetMapDir() + "/Roads/" + locShaded + locMesh->myName;
    KF_File::CreateDirectoryForFile(locPath);
    if (!SaveTemplateObjectKRB(locModel, locPath, 0))
    {
      locText.Format("Failed to save locked road krb: %s.", locPath.GetString());
      locWarn(locText);
      locOk = false;
      continue;
    }
    locMesh->myModelFile = locPath;
    // Runs after the file is written, so a failed write keeps the old entry. It must come before
    // the new entry is added: both have the same unshaded name, and the removal takes the first
    // match.
    RemoveLockedRoadSpecMesh(locMesh->myOwnerRoad);
    locMesh->AddToSpecMeshes(locList, GetSpecMeshPrototype(), locPath);
  }
  return locOk;
}
