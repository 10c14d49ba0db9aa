// Writing the surround meshes into the map folder and the map's records at
// a save, and their LWO export.
#include "surroundeditor.h"

#include "edc_modelexporters.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "krbwriter.h"
#include "surroundeditor_parts.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  // Problem codes of the save.
  enum
  {
    OP_SURROUND_EDITOR = 38,
    R_SAVE_FAILED = 34,
    S_CHECK_DATA = 1,
  };

  void locWarn(const KC_String& aText)
  {
    KC_ERROR("%s", aText.GetString());
    ZavedAddWarning(0, OP_SURROUND_EDITOR, R_SAVE_FAILED, S_CHECK_DATA, aText);
  }

  void locSetFloat(VelmType* anOwner, const char* aMember, float aValue)
  {
    KC_String locText;
    // Nine significant digits are enough to read the same float back: 0.1f is written as
    // 0.100000001.
    locText.Format("%.9g", double(aValue));
    SurroundSetMember(anOwner, aMember, locText);
  }

  void locSetInt(VelmType* anOwner, const char* aMember, int aValue)
  {
    KC_String locText;
    locText.Format("%d", aValue);
    SurroundSetMember(anOwner, aMember, locText);
  }

  VelmType* locPrototype(const char* aName)
  {
    // The configuration may not have been created, as in a tool run; the lookup then gives null
    // and locAddElement logs it.
    VelmType* locPrototypes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
    return locPrototypes ? locPrototypes->FindMember(aName) : nullptr;
  }

  // A new element of aList cloned from the prototype aPrototype; null (logged) when either is missing.
  VelmType* locAddElement(VelmType* aList, const char* aPrototype, int aSlot)
  {
    KC_String locName;
    locName.Format("mySurroundMesh%u", unsigned(aSlot));
    VelmType* locSource = locPrototype(aPrototype);
    VelmType* locElement = locSource && aList ? locSource->Instantiate(locName) : nullptr;
    // A missing prototype or list leaves locElement null, so aList is used only when it exists. A
    // clone the list did not take still belongs to this function and is deleted below.
    if (!locElement || !aList->AddMember(locElement))
    {
      KC_ERROR("Cannot add the surround mesh record %s: %s", locName.GetString(),
               !locSource ? "the configuration has no prototype" : "the map has no list for it");
      delete locElement;
      return nullptr;
    }
    return locElement;
  }

  // The element of a list of texts, or null.
  VelmType* locListEntry(VelmType* anOwner, const char* aList, int anIndex)
  {
    VelmType* locList = anOwner ? anOwner->FindMember(aList) : nullptr;
    // Only the upper end is checked, so anIndex must not be negative. Lists shorter than the
    // number of slots are allowed and give null.
    return locList && anIndex < locList->GetNumMembers() ? locList->GetMember(anIndex) : nullptr;
  }

  // The saved texture's map-folder name without its extension, as the
  // model's texture list names it; empty when nothing is saved.
  KC_String locSavedTextureName(const KC_String& aMapFolder, VelmType* anEntry)
  {
    // Only the file name of the saved text counts; its folder is replaced by the map's own.
    // "old/SurroundMeshes/rock.dds" becomes "<map folder>/SurroundMeshes/rock".
    const KC_String locSaved = anEntry && anEntry->GetValue() ? VelmType::StripQuotes(anEntry->GetValue()) : KC_String();
    if (SurroundIsUnset(locSaved))
      return KC_String();
    return KF_File::RemoveExtension(SurroundFileInFolder(aMapFolder + "/SurroundMeshes", locSaved, false));
  }
}

// First removes the surround records of the last save, then writes the meshes and adds new
// records, in imported or template mode. Without the removal each save would add the slots a
// second time.
bool SurroundEditor::Save()
{
  VelmType* locMapData = SurroundMapData(myWorld);
  VelmType* locSpecMeshes = locMapData ? locMapData->FindMember("mySpecMeshes") : nullptr;
  // Runs from the last member to the first, so that deleting one does not move those still to be
  // looked at. Records of other types stay.
  for (int i = locSpecMeshes ? locSpecMeshes->GetNumMembers() - 1 : -1; i >= 0; --i)
  {
    VelmType* locEntry = locSpecMeshes->GetMember(i);
    if (locEntry && SurroundMemberText(locEntry, "myType") == SURROUND_MESH_TYPE)
      locSpecMeshes->DeleteMember(locEntry);
  }
  bool locOk = true;
  if (myImportedFlag)
  {
    VelmType* locMetadata = SurroundMetadata(myWorld);
    VelmType* locRecords = locMetadata ? locMetadata->FindMember("myImportedSurroundMeshes") : nullptr;
    // Emptied before the loop, as SaveImportedSlot adds one record for each slot it saves.
    if (locRecords)
      locRecords->ClearMembers();
    // A slot that fails makes the result false but does not keep the other slots from being saved.
    for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
      if (myImportedSlots[locSlot].myMesh && !SaveImportedSlot(locSlot, locSpecMeshes, locRecords))
        locOk = false;
  }
  else if (!SurroundIsUnset(SurroundMemberText(SurroundMetadata(myWorld), "mySurrMeshFile")))
    SaveTemplateSlots(locSpecMeshes);
  // Cleared only after the loop, because SaveImportedSlot reads it for each slot.
  mySaveAllFlag = false;
  // In template mode a failed slot shows only as a warning from SaveTemplateSlots, not in the
  // result.
  return myImportedFlag ? locOk : true;
}

// Saves the textures and the mesh, then the height map, and adds the two records last, so that
// they name only files that were saved or needed no saving. The caller makes sure that the slot
// has a mesh.
bool SurroundEditor::SaveImportedSlot(int aSlot, VelmType* aSpecMeshes, VelmType* someImportedRecords)
{
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  const KC_String locMapFolder = SurroundMapFolder(myWorld);
  // A mesh that needs no saving is recorded with the path it already has.
  KC_String locTarget = locSlot.myMeshPath;
  bool locOk = true;
  if (locSlot.myMustSaveFlag || mySaveAllFlag)
  {
    locTarget = SurroundFileInFolder(SurroundContentFolder(), locSlot.myMeshPath, false);
    // The name is checked before anything is copied or written, so a bad one leaves the slot and
    // its marks untouched.
    if (!KF_IsBareFileName(KF_File::GetFileName(locSlot.myMeshPath)))
    {
      KC_String locText;
      locText.Format("Failed to save imported surround mesh %d to path: %s", aSlot, locTarget.GetString());
      locWarn(locText);
      return false;
    }
    // SaveMeshKRB puts the saved texture names into an imported model only where these marks are
    // set. Both are set for this write, and the earlier values are kept in case it fails.
    const bool locTexture = locSlot.myTextureChangedFlag, locDetail = locSlot.myDetailChangedFlag;
    locSlot.myTextureChangedFlag = locSlot.myDetailChangedFlag = true;
    // Must come before SaveMeshKRB: it stores the copies' paths in the metadata, and SaveMeshKRB
    // reads the model's new texture names from there. The mesh is written even when a texture
    // could not be copied.
    locOk = CopyImportedTextures(aSlot, locMapFolder);
    if (!SaveMeshKRB(aSlot, locTarget))
    {
      KC_String locText;
      locText.Format("Failed to save imported surround mesh %d to path: %s", aSlot, locTarget.GetString());
      locWarn(locText);
      locOk = false;
    }
    // The marks are cleared and the path is moved only when both textures and mesh were saved.
    if (locOk)
    {
      locSlot.myMustSaveFlag = locSlot.myTextureChangedFlag = locSlot.myDetailChangedFlag = false;
      locSlot.myMeshPath = locTarget;
    }
    else
    {
      // Kept for the next save to try again.
      locSlot.myTextureChangedFlag = locTexture;
      locSlot.myDetailChangedFlag = locDetail;
    }
  }
  const KC_String locHeightMap = SurroundFileInFolder(locMapFolder + "/SurroundMeshes", locSlot.myHeightMapPath, false);
  if (locSlot.myHeightMapMustBeCopiedFlag || mySaveAllFlag)
  {
    // A height map that already lies at its target is not copied onto itself; the paths are
    // compared without case. This step also runs after a failed mesh, so a good height map is
    // still brought over.
    if (!KF_IsBareFileName(KF_File::GetFileName(locSlot.myHeightMapPath)) ||
        (KC_StrCmpNoCase(locHeightMap, locSlot.myHeightMapPath) != 0 &&
         !KF_File::Copy(locSlot.myHeightMapPath, locHeightMap)))
    {
      KC_String locText;
      locText.Format("Failed to save generated surround mesh height map for surround mesh %d to path: %s", aSlot,
                     locHeightMap.GetString());
      locWarn(locText);
      return false;
    }
    // From now on the slot points at the copy, so the next save needs no file outside the map
    // folder.
    locSlot.myHeightMapPath = locHeightMap;
    locSlot.myHeightMapMustBeCopiedFlag = false;
  }
  if (!locOk)
    return false;
  return AddSpecMeshRecord(aSpecMeshes, aSlot, locTarget) && AddImportedRecord(someImportedRecords, aSlot, locHeightMap);
}

// Every texture of the slot's model into the map's "SurroundMeshes" folder;
// the height-map bone's two become the map's saved surround textures.
bool SurroundEditor::CopyImportedTextures(int aSlot, const KC_String& aMapFolder)
{
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  // Without a template the loop below does not run and the function succeeds with nothing copied.
  KR_TemplateObject* locTemplate = locSlot.myMesh->myMainObject ? locSlot.myMesh->myMainObject->GetTemplate() : nullptr;
  VelmType* locMetadata = SurroundMetadata(myWorld);
  bool locOk = true;
  for (int b = 0; locTemplate && b < locTemplate->GetNumBones(); ++b)
  {
    const KR_TemplateBone& locBone = locTemplate->GetBone(b);
    for (int t = 0; t < locBone.myDefaultTextures.Count(); ++t)
    {
      if (locBone.myDefaultTextures[t].myNames.Count() == 0)
        continue;
      // The texture's own folder is kept as it is; only the file names of
      // the copies in the map folder are lower case.
      const KC_String locSource = locBone.myDefaultTextures[t].myNames[0] + ".dds";
      // "Textures/Rock" gives the source "Textures/Rock.dds" and the target "<map
      // folder>/SurroundMeshes/rock.dds".
      const KC_String locTarget = SurroundFileInFolder(aMapFolder + "/SurroundMeshes", locSource, true);
      const bool locBare = KF_IsBareFileName(KF_File::GetFileName(locSource));
      if (!locBare || (KC_StrCmpNoCase(locSource, locTarget) != 0 && !KF_File::Copy(locSource, locTarget)))
      {
        KC_String locText;
        locText.Format("Failed to save texture for imported surround mesh %i (bone: %d) to path: %s", aSlot, b,
                       locTarget.GetString());
        locWarn(locText);
        locOk = false;
        // A failed texture leaves its metadata entry as it was; the remaining textures are still
        // tried.
        continue;
      }
      VelmType* locSaved = locListEntry(locMetadata, "mySavedSurrMeshTextures", aSlot);
      // List 0 is the colour texture, kept for each slot. List 1 is the detail texture, of which
      // the map has a single entry, so the last slot with one sets it.
      if (b == locSlot.myHeightMapBone && t == 0 && locSaved)
        locSaved->Assign(locTarget);
      else if (b == locSlot.myHeightMapBone && t == 1)
        SurroundSetMember(locMetadata, "mySavedSurrMeshDetailTexture", locTarget);
    }
  }
  return locOk;
}

bool SurroundEditor::SaveTemplateSlots(VelmType* aSpecMeshes)
{
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    KC_String locPath;
    locPath.Format("%s/SurroundMesh%u.krb", SurroundContentFolder().GetString(), unsigned(locSlot));
    // A slot without a mesh fails here too, and is warned about and given no record. Slot 3 goes
    // to "SurroundMesh3.krb" in the content folder.
    if (!SaveMeshKRB(locSlot, locPath))
    {
      KC_String locText;
      locText.Format("Failed to save surround mesh %d to path: %s", locSlot, locPath.GetString());
      locWarn(locText);
      continue;
    }
    AddSpecMeshRecord(aSpecMeshes, locSlot, locPath);
  }
  return true;
}

bool SurroundEditor::AddSpecMeshRecord(VelmType* aSpecMeshes, int aSlot, const char* aModel)
{
  VelmType* locEntry = locAddElement(aSpecMeshes, "mySpecMeshPrototype", aSlot);
  if (!locEntry)
    return false;
  // The place comes from the slot number and the mesh height, not from the mesh itself.
  const KC_Vector3f locPosition = GetSlotPosition(aSlot, myMeshHeight);
  // The type is what Save looks for when it removes old records. Only the model and the type
  // decide the result; a failure in the members below is just logged.
  bool locOk = SurroundSetMember(locEntry, "myModel", aModel) && SurroundSetMember(locEntry, "myType", SURROUND_MESH_TYPE);
  locSetFloat(locEntry, "myPosition.myX", locPosition.x);
  locSetFloat(locEntry, "myPosition.myY", locPosition.y);
  locSetFloat(locEntry, "myPosition.myZ", locPosition.z);
  locSetFloat(locEntry, "myDirection.x", 0.0f);
  locSetFloat(locEntry, "myDirection.z", 0.0f);
  locSetInt(locEntry, "mySpecData", 0);
  return locOk;
}

bool SurroundEditor::AddImportedRecord(VelmType* someImportedRecords, int aSlot, const char* aHeightMap)
{
  VelmType* locEntry = locAddElement(someImportedRecords, "myImportedSurroundMeshPrototype", aSlot);
  if (!locEntry)
    return false;
  locSetInt(locEntry, "myNumber", aSlot);
  // The bone is kept with the record when the record has room for it, so
  // that the next open reads the height map from the bone it came from.
  if (locEntry->FindMember("myBoneNbrContainingHeightMapData"))
    locSetInt(locEntry, "myBoneNbrContainingHeightMapData", myImportedSlots[aSlot].myHeightMapBone);
  // The height map alone decides the result; a number that cannot be set is only logged.
  return SurroundSetMember(locEntry, "myHeightMap", aHeightMap);
}

// Puts the saved texture names into the slot's template and then writes it to aPath. The names are
// changed in the loaded model itself, so they stay after the save.
bool SurroundEditor::SaveMeshKRB(int aSlot, const char* aPath)
{
  int locBoneIndex = 0;
  SY3D_Rep* locMesh = GetSlotMesh(aSlot, &locBoneIndex);
  KR_TemplateObject* locTemplate = locMesh && locMesh->myMainObject ? locMesh->myMainObject->GetTemplate() : nullptr;
  if (!locTemplate || !aPath)
    return false;
  // Template meshes take the saved names each time, imported ones only where a texture is marked
  // as changed.
  const bool locTexture = !myImportedFlag || myImportedSlots[aSlot].myTextureChangedFlag;
  const bool locDetail = !myImportedFlag || myImportedSlots[aSlot].myDetailChangedFlag;
  if (KR_TemplateBone* locBone = SurroundGetBone(locMesh, locBoneIndex))
  {
    const KC_String locMapFolder = SurroundMapFolder(myWorld);
    VelmType* locMetadata = SurroundMetadata(myWorld);
    const KC_String locColour = locSavedTextureName(locMapFolder, locListEntry(locMetadata, "mySavedSurrMeshTextures", aSlot));
    const KC_String locDetailName = locSavedTextureName(locMapFolder, locMetadata ? locMetadata->FindMember("mySavedSurrMeshDetailTexture") : nullptr);
    KC_GrowingArray<KR_TextureList>& locLists = locBone->myDefaultTextures;
    // Only an existing name is replaced. A bone with fewer lists, or a metadata entry that is
    // unset, keeps what the model has.
    if (locTexture && !locColour.IsEmpty() && locLists.Count() >= 1 && locLists[0].myNames.Count() > 0)
      locLists[0].myNames[0] = locColour;
    if (locDetail && !locDetailName.IsEmpty() && locLists.Count() >= 2 && locLists[1].myNames.Count() > 0)
      locLists[1].myNames[0] = locDetailName;
  }
  // The folder has to exist before the model is written into it.
  KF_File::CreateDirectoryForFile(aPath);
  return SaveTemplateObjectKRB(locTemplate, aPath, -1);
}

bool SurroundEditor::ExportMeshToLWO(const char* aPath, int aSlot)
{
  SY3D_Rep* locMesh = GetSlotMesh(aSlot);
  // An empty slot is normal for an imported surround and counts as success; in template mode it is
  // a failure.
  if (!locMesh)
    return myImportedFlag;
  KR_TemplateObject* locTemplate = locMesh->myMainObject ? locMesh->myMainObject->GetTemplate() : nullptr;
  return locTemplate && aPath &&
         EDC_ModelExporters::ExportTemplateObjectLWO(aPath, locTemplate, nullptr, 0, nullptr, nullptr, false);
}
