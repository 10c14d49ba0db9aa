// The road system's files: the roads' model files and spec-mesh entries in
// the map data, the locked roads' and the road textures' copies in the map
// folder, and the LightWave export of the road geometry. Every name that
// comes from map data and becomes part of a path is checked to be a bare
// file name, so no write leaves the map folder.
#include "roadeditor.h"

#include "kc_debug.h"
#include "importedmesh.h"
#include "kc_matrix33.h"
#include "kc_stringutils.h"
#include "km_angleutils.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "edc_modelexporters.h"
#include "guidispatcher.h"
#include "krbwriter.h"
#include "road.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
  // Problem codes of the road files (operation, reason, solution).
  enum
  {
    // The three prefixes are separate number ranges for the operation, reason and solution
    // arguments of ZavedAddWarning and ZavedAddError, so a value has its meaning only in its own
    // position.
    OP_COPY = 15,
    OP_SAVE = 43,
    R_COPY = 44,
    R_WRITE = 46,
    R_BAD_DATA = 60,
    S_CHECK_FILE = 4,
    S_CHECK_COPY = 5,
    S_CHECK_DATA = 1,
  };

  // Type tag by which the road system knows its own spec-mesh entries. It is written by
  // AddSpecMeshEntry and compared exactly when entries are removed, copied and loaded, so changing
  // it would cut off the entries of maps already saved.
  const char* const locRoadType = "ZAV_ROAD";

  // Null, the empty string and the marker <empty>, with or without its quotes, all count as "no
  // value set". Map data can hold the marker as literal text, so a plain check for an empty string
  // is not enough.
  bool locIsUnset(const char* aValue)
  {
    return !aValue || !aValue[0] || strcmp(aValue, "<empty>") == 0 || strcmp(aValue, "\"<empty>\"") == 0;
  }

  // A null owner, an unknown member and a null value all come back as "", so callers can compare
  // the result without checks of their own. A missing flag therefore reads as not "TRUE".
  KC_String locMemberValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return KC_String(locMember && locMember->GetValue() ? locMember->GetValue() : "");
  }

  // A member the entry does not have is only logged: the caller gets no result, and the entry
  // simply stays without that value.
  void locSetMember(VelmType* anOwner, const char* aMember, const char* aValue)
  {
    if (VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr)
      locMember->Assign(aValue);
    else
      KC_DEBUG("The road entry %s has no member %s", anOwner ? anOwner->GetName() : "", aMember);
  }

  void locSetFloat(VelmType* anOwner, const char* aMember, float aValue)
  {
    // Nine significant digits are enough for a 32-bit float to come back from its text unchanged,
    // so repeated saving and loading does not shift a position.
    KC_String locText;
    locText.Format("%.9g", double(aValue));
    locSetMember(anOwner, aMember, locText);
  }

  // Puts the same text into the log and into the problem list as a warning. ImportRoadMesh does
  // not use it for its own failures, because those are reported as errors.
  void locWarn(int anOperation, int aReason, int aSolution, const KC_String& aText)
  {
    KC_ERROR("%s", aText.GetString());
    ZavedAddWarning(0, anOperation, aReason, aSolution, aText);
  }

  bool locReadWhole(const char* aPath, std::string& anOut)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return false;
    anOut.resize(locFile.GetSize());
    // An empty file counts as read, without a call to Read.
    const bool locOk = anOut.empty() || locFile.Read(&anOut[0], unsigned(anOut.size()));
    locFile.Close();
    return locOk;
  }

  // Compares byte for byte. If either file cannot be read the answer is false, so ImportRoadMesh
  // treats an unreadable file as a different one and refuses the import.
  bool locSameFileContents(const char* anA, const char* aB)
  {
    std::string a, b;
    return locReadWhole(anA, a) && locReadWhole(aB, b) && a == b;
  }

  bool locStartsWith(const char* aText, const char* aPrefix)
  {
    return strncmp(aText, aPrefix, strlen(aPrefix)) == 0;
  }
}


// Sets where the getters below look first; a null or empty argument makes them fall back to the
// world or the configuration. The three VelmType pointers are stored as given and not owned here,
// so they must stay valid as long as the editor uses them, while the map folder and the directory
// list are copied.
void RoadEditor::SetFileContext(VelmType* aMapData, const char* aMapDir, VelmType* aSpecMeshPrototype,
                                const KC_GrowingArray<KC_String>* someTemplateDirs,
                                VelmType* anImportedRoadPrototype)
{
  myFileImportedPrototype = anImportedRoadPrototype;
  myFileMapData = aMapData;
  myFileMapDir = aMapDir ? aMapDir : "";
  myFileSpecMeshPrototype = aSpecMeshPrototype;
  // Tells an empty list that was passed in from no list at all: the first means that there are no
  // template directories, the second lets GetTemplateDirs ask the configuration.
  myHasFileTemplateDirsFlag = someTemplateDirs != nullptr;
  myFileTemplateDirs.RemoveAll();
  if (someTemplateDirs)
    myFileTemplateDirs = *someTemplateDirs;
}

// The prototype from SetFileContext wins over the configuration's. The result is null when neither
// has one, which AddSpecMeshEntry handles.
VelmType* RoadEditor::GetSpecMeshPrototype() const
{
  if (myFileSpecMeshPrototype)
    return myFileSpecMeshPrototype;
  VelmType* locPrototypes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
  return locPrototypes ? locPrototypes->FindMember("mySpecMeshPrototype") : nullptr;
}

KC_GrowingArray<KC_String> RoadEditor::GetTemplateDirs() const
{
  if (myHasFileTemplateDirsFlag || !ZavedConfig::IsCreated())
    return myFileTemplateDirs;
  return ZavedConfig::GetInstance()->GetTemplateDirs();
}

VelmType* RoadEditor::GetMapData() const
{
  return myFileMapData ? myFileMapData : (myWorld ? myWorld->GetMapData() : nullptr);
}

KC_String RoadEditor::GetMapDir() const
{
  if (!myFileMapDir.IsEmpty() || !myWorld)
    return myFileMapDir;
  return myWorld->GetMapDir();
}

// With a world and no map data set through SetFileContext, the copy is left to the world.
// Otherwise it is made here at once, and aMember, when given, is pointed at the target after a
// successful copy.
bool RoadEditor::CopyFile(const char* aSource, const char* aTarget, VelmType* aMember)
{
  if (myWorld && !myFileMapData)
    return myWorld->CopyPendingFile(aSource, aTarget, aMember, true);
  // An unset source, or one that already is the target, counts as success and leaves aMember as it
  // was. Copying a file onto itself must not be tried.
  if (locIsUnset(aSource) || KF_File::CompareFileNames(aSource, aTarget) || KC_StrCmpNoCase(aSource, aTarget) == 0)
    return true;
  KF_File::CreateDirectoryForFile(aTarget);
  if (!KF_File::Copy(aSource, aTarget))
  {
    KC_String locText;
    locText.Format("Failed to copy pending file %s to %s", aSource, aTarget);
    locWarn(OP_COPY, R_COPY, S_CHECK_COPY, locText);
    return false;
  }
  if (aMember)
    aMember->Assign(aTarget);
  return true;
}

// ---- Spec-mesh entries ---------------------------------------------------------------------

VelmType* RoadEditor::AddSpecMeshEntry(const char* aModel, const char* aName, float anAngle,
                                       const KC_Vector3f& aPosition)
{
  // A configuration without the prototype is bad data, not a broken
  // invariant: logged, and the save reports it.
  VelmType* locPrototype = GetSpecMeshPrototype();
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  VelmType* locEntry = locPrototype && locList ? locPrototype->Instantiate(aName) : nullptr;
  // The list owns the entry once AddMember has accepted it. Until then it belongs to this method,
  // which has to delete it on failure.
  if (!locEntry || !locList->AddMember(locEntry))
  {
    KC_ERROR("Cannot add the spec mesh entry %s: %s", aName,
             !locPrototype ? "there is no spec mesh prototype" : "the map data has no spec mesh list");
    delete locEntry;
    return nullptr;
  }
  locSetMember(locEntry, "myType", locRoadType);
  locSetMember(locEntry, "myModel", aModel);
  locSetFloat(locEntry, "myPosition.myX", aPosition.x);
  locSetFloat(locEntry, "myPosition.myY", aPosition.y);
  locSetFloat(locEntry, "myPosition.myZ", aPosition.z);
  // The angle is stored as a direction in the x-z plane, with x the sine and z the cosine: 0 gives
  // (0, 1) and a quarter turn gives (1, 0). LoadIntersections gets the angle back with atan2(x,
  // z), so both places must keep the same convention.
  locSetFloat(locEntry, "myDirection.x", std::sin(anAngle));
  locSetFloat(locEntry, "myDirection.z", std::cos(anAngle));
  locSetMember(locEntry, "mySpecData", "2");
  return locEntry;
}

// Entries of the road type this save writes again: the unlocked roads'
// (their model named "unlocked_...") or the one named aName. Entries of
// locked roads, intersections and imported models that this editor did not
// load are kept as they are.
void RoadEditor::RemoveSpecMeshEntries(bool anUnlockedFlag, const char* aName)
{
  // Walks from the end because DeleteMember shortens the list; going forward would skip the entry
  // after each deleted one.
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  for (int i = locList ? locList->GetNumMembers() - 1 : -1; i >= 0; --i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (!locEntry || locMemberValue(locEntry, "myType") != locRoadType)
      continue;
    const KC_String locFile = KF_File::GetFileName(locMemberValue(locEntry, "myModel"));
    // The prefix is tested on the file name without its folder, so ".../Roads/unlocked_R1.krb"
    // matches and ".../unlocked_old/R1.krb" does not.
    const bool locUnlocked = anUnlockedFlag && locStartsWith(locFile, "unlocked_");
    if (locUnlocked || (aName && strcmp(locEntry->GetName(), aName) == 0))
      locList->DeleteMember(locEntry);
  }
}

bool RoadEditor::SaveRoadMesh(Road* aRoad, const char* aPath, const char* aName, bool anOwnNamesFlag)
{
  // The entry is added before the model is written, and both results go into the return value:
  // true means that the entry and the file are both there.
  const bool locEntered = AddSpecMeshEntry(aPath, aName, 0.0f, KC_Vector3f(0.0f, 0.0f, 0.0f)) != nullptr;
  if (!myRenderObject)
  {
    KC_ERROR("Cannot save the road model %s: the roads have no meshes", aPath);
    return false;
  }
  // With anOwnNamesFlag the slot is saved under aName, otherwise as it stands. The slot is looked
  // up from the road on each call, so it is right even after roads were removed.
  if (aRoad && anOwnNamesFlag)
    return myRenderObject->SaveSlotAs(GetRoadSlot(aRoad), aPath, aName) && locEntered;
  if (aRoad)
    return myRenderObject->SaveSlot(GetRoadSlot(aRoad), aPath) && locEntered;
  // The save call stands to the left of &&, so it runs even after an earlier failure. The loops
  // over roads, imported models and exports use the same order; swapping the operands would skip
  // everything after the first failure.
  bool locOk = locEntered;
  for (int i = 0; i < myRenderObject->GetNumObjects(); ++i)
    locOk = SaveTemplateObjectKRB(myRenderObject->GetObject(i), aPath, -1) && locOk;
  return locOk;
}

// ---- Roads ---------------------------------------------------------------------------------

void RoadEditor::RemoveShortRoads()
{
  // Runs backwards because RemoveRoad takes the road out of myRoads.
  for (int i = myRoads.Count() - 1; i >= 0; --i)
  {
    Road* locRoad = myRoads[i];
    if (locRoad->GetNumWayPoints() >= 2)
      continue;
    KC_String locText;
    // The text is built before RemoveRoad, while the road and its name can still be used.
    locText.Format("Road %s has fewer than two waypoints and is removed", locRoad->GetName());
    KC_DEBUG("%s", locText.GetString());
    ZavedAddWarning(0, OP_SAVE, R_BAD_DATA, S_CHECK_DATA, locText);
    RemoveRoad(locRoad);
  }
}

// aSlot is an index into myRoads. A road whose name is not a bare file name is reported and
// skipped before a path is built from it, and no spec-mesh entry is added for it.
bool RoadEditor::SaveUnlockedRoad(int aSlot)
{
  Road* locRoad = myRoads[aSlot];
  const char* locName = locRoad->GetVelm() ? locRoad->GetVelm()->GetName() : "";
  KC_String locText;
  if (!KF_IsBareFileName(locName))
  {
    locText.Format("Failed to save road krb: the road name \"%s\" is not a file name.", locName);
    locWarn(OP_SAVE, R_WRITE, S_CHECK_DATA, locText);
    return false;
  }
  KC_String locPath;
  // RemoveSpecMeshEntries finds the entries of unlocked roads by this "unlocked_" prefix, so the
  // two must change together; otherwise the entries of earlier saves would stay and pile up. The
  // entry itself is named after the road, without the prefix.
  locPath.Format("%s/Roads/unlocked_%s.krb", GetMapDir().GetString(), locName);
  if (SaveRoadMesh(locRoad, locPath, locName))
    return true;
  locText.Format("Failed to save road krb: %s.", locPath.GetString());
  locWarn(OP_SAVE, R_WRITE, S_CHECK_FILE, locText);
  return false;
}

// Brings the model of a locked road into the map folder and points "myLockedRoad" at it. Nothing
// is generated anew, so the road keeps the mesh it was locked with.
void RoadEditor::CopyLockedRoad(Road* aRoad)
{
  VelmType* locMember = aRoad->GetVelm() ? aRoad->GetVelm()->FindMember("myLockedRoad") : nullptr;
  if (!locMember)
    return;
  const KC_String locSource(locMember->GetValue());
  const KC_String locFile = KF_File::GetFileName(locSource);
  if (!KF_IsBareFileName(locFile))
  {
    KC_String locText;
    locText.Format("The locked road file \"%s\" of road %s has no file name; it is left as it is",
                   locSource.GetString(), aRoad->GetName());
    locWarn(OP_SAVE, R_BAD_DATA, S_CHECK_DATA, locText);
    return;
  }
  const KC_String locTarget = GetMapDir() + "/Roads/" + locFile;
  // CopyFile sets the member itself. If the source is not on disk the member is still set to the
  // place in the map folder: "D:/old/a.krb" becomes "<map>/Roads/a.krb" without a copy.
  if (KF_File::FileExists(locSource))
    CopyFile(locSource, locTarget, locMember);
  else
    locMember->Assign(locTarget);
}

// The order matters. Short roads go first so that no model is written for them, the old unlocked
// entries go before new ones are added so that none appears twice, and the texture members get
// their map-folder paths before the surfaces are updated.
bool RoadEditor::SaveRoads(bool aCopyAllFlag)
{
  RemoveShortRoads();
  RemoveSpecMeshEntries(true, nullptr);
  CopyRoadTextures(aCopyAllFlag);
  UpdateRoadSurfaces(nullptr);
  bool locOk = true;
  for (int i = 0; i < myRoads.Count(); ++i)
  {
    Road* locRoad = myRoads[i];
    // A locked road only has its file copied. An unlocked one is written if its mesh flag is set;
    // with the flag off it ends up without a spec-mesh entry, since its old one has just been
    // removed.
    if (locRoad->IsLocked())
      CopyLockedRoad(locRoad);
    else if (locRoad->GetFlag("myGenerateMeshFlag") && locRoad->GetNumWayPoints() > 1)
      locOk = SaveUnlockedRoad(i) && locOk;
  }
  // Called before locOk is looked at, so the locked road meshes are saved even if an unlocked road
  // failed.
  return SaveLockedRoadMeshes() && locOk;
}

// ---- Textures ------------------------------------------------------------------------------

bool RoadEditor::CopyTextureToMap(bool aCopyAllFlag, const KC_GrowingArray<KC_String>& someTemplateDirs,
                                  KC_String& aPath)
{
  // aPath is both input and output: it comes back as the path in the map folder when the texture
  // belongs there, and unchanged when it is unset, has no usable file name or needs no copy.
  if (locIsUnset(aPath))
    return true;
  bool locCopy = aCopyAllFlag;
  // Without aCopyAllFlag only textures from a template directory are copied. The directory may
  // occur anywhere in the path: with "templates/roads" in the list,
  // "C:/work/templates/roads/a.dds" is copied. Empty directories are passed over, as an empty text
  // could match every path.
  for (int i = 0; !locCopy && i < someTemplateDirs.Count(); ++i)
    locCopy = !someTemplateDirs[i].IsEmpty() && aPath.Find(someTemplateDirs[i]) >= 0;
  if (!locCopy)
    return true;
  const KC_String locFile = KF_File::GetFileName(aPath);
  KC_String locText;
  if (!KF_IsBareFileName(locFile))
  {
    locText.Format("Failed to copy pending file %s: it has no file name", aPath.GetString());
    locWarn(OP_COPY, R_COPY, S_CHECK_FILE, locText);
    return false;
  }
  const KC_String locTarget = GetMapDir() + "/Roads/textures/" + locFile;
  bool locOk = true;
  // A texture that already lies at its target, compared without regard to case, must not be copied
  // onto itself.
  if (KC_StrCmpNoCase(aPath, locTarget) != 0)
  {
    KF_File::CreateDirectoryForFile(locTarget);
    if (!KF_File::Copy(aPath, locTarget))
    {
      locText.Format("Failed to copy pending file %s to %s", aPath.GetString(), locTarget.GetString());
      locWarn(OP_COPY, R_COPY, S_CHECK_FILE, locText);
      locOk = false;
    }
  }
  aPath = locTarget;
  return locOk;
}

// Handles two things: the texture members of each road, and the model files of the road and
// surround-mesh entries in the map data. Only the textures depend on aCopyAllFlag; the models go
// to CopyFile in either case.
void RoadEditor::CopyRoadTextures(bool aCopyAllFlag)
{
  static const char* const locMembers[] = {"myTextureFile", "myVariationFile", "mySpecMapFile", "myNormalMapFile"};
  const KC_GrowingArray<KC_String> locTemplateDirs = GetTemplateDirs();
  for (Road* locRoad : myRoads)
    for (const char* locName : locMembers)
    {
      VelmType* locMember = locRoad->GetVelm() ? locRoad->GetVelm()->FindMember(locName) : nullptr;
      if (!locMember)
        continue;
      KC_String locPath(locMember->GetValue() ? locMember->GetValue() : "");
      CopyTextureToMap(aCopyAllFlag, locTemplateDirs, locPath);
      // CopyTextureToMap changes only the local string, so the path has to be written back into
      // the road's data here.
      locMember->Assign(locPath);
    }
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    VelmType* locModel = locEntry ? locEntry->FindMember("myModel") : nullptr;
    const KC_String locType = locMemberValue(locEntry, "myType");
    // The entry's type picks the subfolder, and entries of any other type get none and are left
    // alone. Since locMemberValue accepts a null owner, the type can be read before the entry is
    // checked.
    const char* locFolder = locType == locRoadType ? "Roads" : locType == "ZAV_SURRMESH" ? "SurroundMeshes" : nullptr;
    // Models under TerrainExts stay where they are: that folder belongs to the imported roads,
    // which SaveImportedRoad writes itself.
    if (!locModel || !locFolder || locIsUnset(locModel->GetValue()) || strstr(locModel->GetValue(), "/TerrainExts/"))
      continue;
    const KC_String locFile = KF_File::GetFileName(locModel->GetValue());
    if (!KF_IsBareFileName(locFile))
      continue;
    CopyFile(locModel->GetValue(), GetMapDir() + "/" + locFolder + "/" + locFile, locModel);
  }
}

// ---- Intersections and imported models -----------------------------------------------------

bool RoadEditor::SaveIntersections(bool aCopyAllFlag)
{
  (void)aCopyAllFlag;
  bool locOk = true;
  for (RoadIntersection* locIntersection : myIntersections)
  {
    KR_TemplateObject* locModel = locIntersection->GetModel();
    const char* locName = locIntersection->GetVelm() ? locIntersection->GetVelm()->GetName() : "";
    // An intersection without a model has nothing to write. It is passed over without counting as
    // a failure, and its old entry stays.
    if (!locModel)
      continue;
    KC_String locText;
    if (!KF_IsBareFileName(locName))
    {
      locText.Format("Failed to save intersection krb: the name \"%s\" is not a file name.", locName);
      locWarn(OP_SAVE, R_WRITE, S_CHECK_DATA, locText);
      locOk = false;
      continue;
    }
    KC_String locPath;
    locPath.Format("%s/Roads/shaded_%s.krb", GetMapDir().GetString(), locName);
    KF_File::CreateDirectoryForFile(locPath);
    // The last argument limits the file to the first bone, while imported roads pass -1. The file
    // is therefore no substitute for the full model, which LoadIntersections takes from
    // "myIntersectionKRB".
    if (!SaveTemplateObjectKRB(locModel, locPath, 0))
    {
      locText.Format("Failed to save intersection krb: %s.", locPath.GetString());
      locWarn(OP_SAVE, R_WRITE, S_CHECK_FILE, locText);
      locOk = false;
      continue;
    }
    // The old entry is replaced only after the model has been written, so a failed write leaves
    // the previous entry in the map data.
    RemoveSpecMeshEntries(false, locName);
    AddSpecMeshEntry(locPath, locName, locIntersection->GetYaw(), locIntersection->GetPosition());
  }
  return locOk;
}

// Copies the model's textures to the TerrainExts folder and renames them inside the loaded model.
// It has to run before the model is saved, or the saved file would still refer to the old places.
void RoadEditor::CopyImportedTextures(ImportedMesh& aMesh)
{
  KR_TemplateObject* locModel = aMesh.GetModel();
  for (int b = 0; locModel && b < locModel->GetNumBones(); ++b)
    for (KR_TextureList& locList : locModel->myBones[b]->myDefaultTextures)
      for (KC_String& locTexture : locList.myNames)
      {
        // The model keeps texture names in upper case and without extension, while the file on
        // disk is looked up in lower case with ".dds": "ROADS/DIRT" is read from "roads/dirt.dds".
        KC_String locSource(locTexture);
        locSource.MakeLower();
        locSource += ".dds";
        const KC_String locFile = KF_File::GetFileName(locSource);
        if (!KF_IsBareFileName(locFile))
          continue;
        const KC_String locTarget = GetMapDir() + "/TerrainExts/" + locFile;
        KF_File::CreateDirectoryForFile(locTarget);
        if (KC_StrCmpNoCase(locSource, locTarget) != 0 && !KF_File::Copy(locSource, locTarget))
        {
          KC_String locText;
          locText.Format("Failed to copy texture for imported road mesh from %s to %s", locSource.GetString(),
                         locTarget.GetString());
          locWarn(OP_COPY, R_COPY, S_CHECK_FILE, locText);
        }
        // Takes off the four characters of ".dds" and returns to upper case, the form the name had
        // before. The reference into the model's list makes this change the model itself.
        locTexture = locTarget.Left(locTarget.GetLength() - 4);
        locTexture.MakeUpper();
      }
}

// Writes the model to TerrainExts, renews its spec-mesh entry and adds its metadata entry to
// aList. A failed file write is reported but the entries are still made; a bad name, a missing
// model or a failed metadata entry gives false at once.
bool RoadEditor::SaveImportedRoad(ImportedMesh& aMesh, bool aCopyAllFlag, VelmType* aList)
{
  bool locZWrite = false, locStatic = false;
  aMesh.GetZWriteAndStatic(locZWrite, locStatic);
  KC_String locText;
  // The saved name is derived from the mesh's name and the z-write and static settings. From here
  // on the mesh carries it, so files, spec-mesh entry and metadata entry all agree.
  const KC_String locName = ImportedMeshSaveName(aMesh.myName, locZWrite, locStatic);
  if (!KF_IsBareFileName(aMesh.myName) || !aMesh.GetModel())
  {
    locText.Format("Failed to save imported road krb: the name \"%s\" is not a file name.", aMesh.myName.GetString());
    locWarn(OP_SAVE, R_WRITE, S_CHECK_DATA, locText);
    return false;
  }
  aMesh.myName = locName;
  const KC_String locShaded = GetMapDir() + "/TerrainExts/shaded_" + locName;
  const KC_String locUnshaded = GetMapDir() + "/TerrainExts/" + locName;
  KF_File::CreateDirectoryForFile(locUnshaded);
  if (aCopyAllFlag)
    CopyImportedTextures(aMesh);
  bool locOk = true;
  // Pass 0 writes the shaded model and runs only if masks are applied; pass 1 writes the unshaded
  // one. The shaded file must come first, because RestoreVertices takes the shading out of the
  // vertices that both passes share.
  for (int locPass = aMesh.myMasksApplied ? 0 : 1; locPass < 2; ++locPass)
  {
    if (locPass == 1)
      aMesh.RestoreVertices();
    const KC_String& locPath = locPass == 0 ? locShaded : locUnshaded;
    if (!SaveTemplateObjectKRB(aMesh.GetModel(), locPath, -1))
    {
      locText.Format("Failed to save imported road krb: %s.", locPath.GetString());
      locWarn(OP_SAVE, R_WRITE, S_CHECK_FILE, locText);
      locOk = false;
    }
  }
  // Pass 1 left the mesh with its restored vertices, so the masks are applied again for the editor
  // to go on showing the shaded road.
  aMesh.ApplyRoadMasksOnImported();
  RemoveSpecMeshEntries(false, locName);
  VelmType* locSpecMeshes = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  // The map data refers to the shaded file when masks are applied and to the unshaded one
  // otherwise. LoadImportedRoads accepts both names.
  aMesh.AddToSpecMeshes(locSpecMeshes, GetSpecMeshPrototype(), aMesh.myMasksApplied ? locShaded : locUnshaded);
  VelmType* locPrototypes = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance()->GetMetaDataPrototypes() : nullptr;
  VelmType* locPrototype = myFileImportedPrototype ? myFileImportedPrototype
                           : locPrototypes         ? locPrototypes->FindMember("myImportedRoadPrototype")
                                                   : nullptr;
  VelmType* locEntry = locPrototype && aList ? locPrototype->Instantiate(locName) : nullptr;
  // As with the spec-mesh entries, the new entry belongs to this method until the list has
  // accepted it.
  if (!locEntry || !aList->AddMember(locEntry))
  {
    KC_ERROR("Cannot add the imported road entry %s", locName.GetString());
    delete locEntry;
    return false;
  }
  // The metadata names the unshaded file even if the map shows the shaded one. Loading starts from
  // it, so masks are not applied on top of shading that is already in the vertices.
  locSetMember(locEntry, "myImportedModel", locUnshaded);
  locSetMember(locEntry, "myAlphaMask", aMesh.GetAlphaMaskFile());
  locSetMember(locEntry, "myBrightnessMask", aMesh.GetBrightnessMaskFile());
  locSetMember(locEntry, "myRenderToGroundFlag", aMesh.GetRenderToGround() ? "TRUE" : "FALSE");
  locSetMember(locEntry, "myAffectedByMasksFlag", aMesh.myAffectedByMasks ? "TRUE" : "FALSE");
  return locOk;
}

// Only the models this editor loaded are written again; without any, the
// lists are left as they are.
bool RoadEditor::SaveImportedRoads(bool aCopyAllFlag)
{
  VelmType* locList = myMetadata ? myMetadata->FindMember("myImportedRoadModels") : nullptr;
  if (myImportedRoads.Count() == 0 || !locList)
    return true;
  // SaveImportedRoad adds a new entry for each model, so the old ones must go first or each save
  // would double the list.
  locList->ClearMembers();
  bool locOk = true;
  for (ImportedMesh* locMesh : myImportedRoads)
    locOk = SaveImportedRoad(*locMesh, aCopyAllFlag, locList) && locOk;
  return locOk;
}

// Compares file names without their folders and returns the first match, so an entry is still
// found after the map folder has moved. Two entries with the same file name in different folders
// cannot be told apart.
VelmType* RoadEditor::FindImportedRoadEntry(const char* aFileName) const
{
  VelmType* locList = myMetadata ? myMetadata->FindMember("myImportedRoadModels") : nullptr;
  for (int i = 0; locList && aFileName && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (locEntry && KF_File::GetFileName(locMemberValue(locEntry, "myImportedModel")) == aFileName)
      return locEntry;
  }
  return nullptr;
}

ImportedMesh* RoadEditor::AddImportedRoad(const char* aPath, const KC_Vector3f& aDirection, int aSpecData,
                                          VelmType* anEntry, KC_GrowingArray<ImportedMesh*>* aList)
{
  // With a world the model is shown there as a road; without one it is
  // held alone.
  SY3D_Rep* locRep = CreateImportedRep(aPath, aDirection, aSpecData);
  KR_TemplateObject* locModel = locRep ? locRep->myMainObject->GetTemplate() : nullptr;
  // The mesh needs a reference of its own besides the one held by the shown object. Without a
  // world there is no such object, and GetTemplate supplies the template directly.
  if (locModel)
    locModel->AddRef();
  else if (!myWorld && aPath && aPath[0])
    locModel = KR_TemplateObject::GetTemplate(aPath);
  KC_String locText;
  if (!locModel || locModel->GetNumBones() == 0)
  {
    // A model without bones counts as failed as well. The reference goes back first, then the
    // object is taken out of the world, and only then deleted, so the world is not left with a
    // pointer to freed memory.
    if (locModel)
      locModel->Release();
    if (locRep)
      myWorld->RemoveRoad(locRep);
    delete locRep;
    locText.Format("Failed to add imported road: %s", aPath ? aPath : "");
    locWarn(OP_SAVE, R_BAD_DATA, S_CHECK_DATA, locText);
    return nullptr;
  }
  // Its vertices are shaded again later: each mesh is kept editable.
  ImportedMesh* locMesh = new ImportedMesh(locModel, aPath, aDirection, aSpecData);
  locMesh->RelayOut();
  locMesh->SetRep(locRep, myWorld);
  if (locRep && !GetShowRoads())
    locRep->Hide();
  // A fresh import passes no entry and keeps the defaults of ImportedMesh. The mask settings are
  // only stored here; ImportRoadMesh and LoadImportedRoads call ApplyRoadMasksOnImported once the
  // mesh has been added.
  if (anEntry)
  {
    locMesh->myAffectedByMasks = locMemberValue(anEntry, "myAffectedByMasksFlag") == "TRUE";
    locMesh->SetAlphaMaskFile(locMemberValue(anEntry, "myAlphaMask"), false);
    locMesh->SetBrightnessMaskFile(locMemberValue(anEntry, "myBrightnessMask"), false);
    locMesh->SetRenderToGround(locMemberValue(anEntry, "myRenderToGroundFlag") == "TRUE");
  }
  (aList ? *aList : myImportedRoads).Add(locMesh);
  return locMesh;
}

SY3D_Rep* RoadEditor::CreateImportedRep(const char* aPath, const KC_Vector3f& aDirection, int aSpecData)
{
  // Without a world or a path there is nothing to show. Null is then a normal result, and
  // AddImportedRoad can still load the model by itself.
  if (!myWorld || !aPath || !aPath[0])
    return nullptr;
  KR_RenderLock locLock;
  SY3D_ModelParamList locParams;
  locParams.myModelName = aPath;
  locParams.myZAVSpecialMeshVariable1 = aSpecData;
  const float locAngle = KM_AngleUtils::VectorToAngle(aDirection);
  const float c = std::cos(locAngle);
  const float s = std::sin(locAngle);
  // Rotation about the vertical axis, written row by row: angle 0 gives the identity, and a
  // quarter turn gives (0,0,-1), (0,1,0), (1,0,0). ExportLwo builds the same matrix for
  // intersections.
  const KC_Matrix33 locTurn(KC_Vector3f(c, 0.0f, -s), KC_Vector3f(0.0f, 1.0f, 0.0f), KC_Vector3f(s, 0.0f, c));
  SY3D_Rep* locRep = myWorld->CreateRoad(locParams, KC_Vector3f(0.0f, 0.0f, 0.0f), locTurn, true);
  // An object without a template is discarded here, so callers may follow myMainObject to its
  // template on any non-null result, as AddImportedRoad does.
  if (locRep && (!locRep->myMainObject || !locRep->myMainObject->GetTemplate()))
  {
    myWorld->RemoveRoad(locRep);
    delete locRep;
    locRep = nullptr;
  }
  return locRep;
}

// Makes the shown objects anew from the path, direction and spec data kept in each mesh; the
// meshes stay in the list. Without a world each mesh ends up with no shown object, and no error is
// logged.
void RoadEditor::ReloadImportedRoads()
{
  for (ImportedMesh* locMesh : myImportedRoads)
  {
    locMesh->SetRep(nullptr, nullptr);
    SY3D_Rep* locRep = CreateImportedRep(locMesh->myModelFile, locMesh->myDirection, locMesh->mySpecData);
    if (!locRep && myWorld)
      KC_ERROR("The imported road %s cannot be shown again", locMesh->myModelFile.GetString());
    locMesh->SetRep(locRep, myWorld);
    if (locRep && !GetShowRoads())
      locRep->Hide();
  }
}

KC_String RoadEditor::GetTempContentDir() const
{
  return !myFileTempDir.IsEmpty() || !ZavedConfig::IsCreated()
           ? myFileTempDir
           : KC_String(ZavedConfig::GetInstance()->GetTempContentCreationDir());
}

// Copies the chosen file into the tool's cache and loads it from there. Whatever the cache held
// under that name is set aside first, and comes back if the new file cannot be copied or loaded.
bool RoadEditor::ImportRoadMesh(const char* aPath)
{
  GuiDispatcher* locDispatch = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  if (locDispatch)
    locDispatch->StartProgress();
  const KC_String locFile = KF_File::GetFileName(aPath ? aPath : "");
  const KC_String locFolder = GetTempContentDir();
  const KC_String locTarget = locFolder + "/" + locFile;
  bool locCopied = KF_IsBareFileName(locFile) && !locFolder.IsEmpty() && KF_File::FileExists(aPath);
  // False if the chosen file already is the cache file. Then nothing is copied, moved or deleted,
  // which keeps a failed import from deleting the user's own source.
  const bool locReplacesFlag = locCopied && !KF_File::CompareFileNames(aPath, locTarget);
  // The copy another model of the map was made from is never written over
  // by a different file of the same name.
  bool locClashFlag = false;
  // Importing the same file again is allowed: there is a clash only if a loaded model uses this
  // cache path and the contents differ.
  for (int i = 0; locReplacesFlag && i < myImportedRoads.Count() && !locClashFlag; ++i)
    locClashFlag = KF_File::CompareFileNames(myImportedRoads[i]->myModelFile, locTarget) &&
                   !locSameFileContents(aPath, locTarget);
  if (locClashFlag)
  {
    KC_String locText;
    locText.Format("The map already has an imported road from another file named %s: %s is not imported.",
                   locFile.GetString(), aPath);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OP_SAVE, R_COPY, S_CHECK_FILE, locText);
    // StartProgress was called at the top, so this early return needs its own StopProgress.
    if (locDispatch)
      locDispatch->StopProgress();
    return false;
  }
  // What the cache held under that name comes back when the new file
  // cannot be used.
  const KC_String locKept = locTarget + ".kept";
  const bool locHadTargetFlag = locReplacesFlag && KF_File::FileExists(locTarget);
  const bool locKeptFlag = locHadTargetFlag && KF_File::Move(locTarget, locKept);
  // If the old cache file could not be moved aside the import is given up, because copying would
  // overwrite the only version of it.
  if (locHadTargetFlag && !locKeptFlag)
    locCopied = false;
  if (locCopied && locReplacesFlag)
  {
    KF_File::CreateDirectoryForFile(locTarget);
    locCopied = KF_File::Copy(aPath, locTarget);
  }
  ImportedMesh* locMesh = nullptr;
  if (!locCopied)
  {
    KC_String locText;
    locText.Format("Failed to copy road krb: %s to tool cache.", aPath ? aPath : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OP_SAVE, R_COPY, S_CHECK_FILE, locText);
  }
  else
  {
    locMesh = AddImportedRoad(locTarget, KC_Vector3f(0.0f, 0.0f, 0.0f), 0, nullptr);
    if (!locMesh)
    {
      KC_String locText;
      locText.Format("Failed to add imported road: %s", aPath ? aPath : "");
      ZavedAddError(0, OP_SAVE, R_BAD_DATA, S_CHECK_DATA, locText);
    }
  }
  // Removes what a failed import left behind. The last condition covers an old file that could not
  // be moved aside: what lies at the target is then still that file and must not be deleted.
  if (!locMesh && locReplacesFlag && (!locHadTargetFlag || locKeptFlag))
    KF_File::Delete(locTarget);
  // Example: the cache holds a.krb and another a.krb fails to load. The old one became a.krb.kept,
  // the new copy has just been deleted, and the old one now moves back. After a successful import
  // the kept file is deleted instead.
  if (locKeptFlag)
  {
    if (locMesh)
      KF_File::Delete(locKept);
    else
      KF_File::Move(locKept, locTarget);
  }
  if (locMesh)
    locMesh->ApplyRoadMasksOnImported();
  if (locDispatch)
  {
    locDispatch->StopProgress();
    if (locMesh)
      locDispatch->SetModifiedFlag(true);
  }
  return locMesh != nullptr;
}

void RoadEditor::LoadImportedRoads()
{
  // The list owns its meshes, so they are deleted before it is emptied and filled again from the
  // map data.
  for (ImportedMesh* locMesh : myImportedRoads)
    delete locMesh;
  myImportedRoads.RemoveAll();
  // Goes through the spec-mesh entries and not the metadata, because direction and spec data stand
  // only there; the metadata adds the masks and the unshaded path. Road entries without a metadata
  // partner, such as unlocked roads, are passed over.
  VelmType* locList = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (!locEntry || locMemberValue(locEntry, "myType") != locRoadType)
      continue;
    const KC_String locModel = locMemberValue(locEntry, "myModel");
    KC_String locFile = KF_File::GetFileName(locModel);
    VelmType* locImported = FindImportedRoadEntry(locFile);
    // The metadata names the unshaded file, so "shaded_hill.krb" is looked up again as "hill.krb".
    // The full name is tried first, so a model whose own name starts with "shaded_" is found too.
    if (!locImported && locStartsWith(locFile, "shaded_"))
      locImported = FindImportedRoadEntry(locFile.GetString() + strlen("shaded_"));
    if (!locImported)
      continue;
    const KC_Vector3f locDirection(locEntry->GetMemberValueFloat("myDirection.x"), 0.0f,
                                   locEntry->GetMemberValueFloat("myDirection.z"));
    // The unshaded model is the one kept as imported.
    const KC_String locPath = locMemberValue(locImported, "myImportedModel");
    // A model that fails to load is reported and the others still load. On success the new mesh is
    // the last in myImportedRoads, since no other list was passed, and that is how the masks below
    // reach it.
    if (!AddImportedRoad(locPath, locDirection, locEntry->GetMemberValueInt("mySpecData"), locImported))
    {
      KC_String locText;
      locText.Format("Failed to load imported road: %s", locPath.GetString());
      locWarn(OP_SAVE, R_BAD_DATA, S_CHECK_DATA, locText);
    }
    else
      myImportedRoads[myImportedRoads.Count() - 1]->ApplyRoadMasksOnImported();
  }
}

// Here the chain does stop at the first failure: if the roads fail, intersections and imported
// roads are not written. Within each step the remaining items are still tried.
bool RoadEditor::SaveRoadSystem(bool aCopyAllFlag)
{
  return SaveRoads(aCopyAllFlag) && SaveIntersections(aCopyAllFlag) && SaveImportedRoads(aCopyAllFlag);
}

// Writes one LWO file for each locked road mesh, imported road and intersection that has a model,
// and a single one for all unlocked roads. A failed file makes the result false but does not stop
// the others.
bool RoadEditor::ExportLwo(const char* aFolder)
{
  if (!aFolder || !myRenderObject)
  {
    KC_ERROR("Cannot export the roads: %s", aFolder ? "the roads have no meshes" : "no folder given");
    return false;
  }
  KC_String locPath;
  bool locOk = true;
  for (int i = 0; i < myLockedRoadMeshes.Count(); ++i)
  {
    locPath.Format("%s/lockedroad_%d.lwo", aFolder, i);
    locOk = EDC_ModelExporters::ExportTemplateObjectLWO(locPath, myLockedRoadMeshes[i]->GetModel(), nullptr, 0,
                                                        nullptr, nullptr, true) &&
            locOk;
  }
  for (int i = 0; i < myImportedRoads.Count(); ++i)
  {
    locPath.Format("%s/terrextensions_%d.lwo", aFolder, i);
    locOk = EDC_ModelExporters::ExportTemplateObjectLWO(locPath, myImportedRoads[i]->GetModel(), nullptr, 0, nullptr,
                                                        nullptr, false) &&
            locOk;
  }
  for (int i = 0; i < myIntersections.Count(); ++i)
  {
    RoadIntersection* locIntersection = myIntersections[i];
    // The file number is the index in the list, so a skipped intersection leaves a gap: if the
    // second of three has no model, the files are intersections_0 and intersections_2.
    if (!locIntersection->GetModel())
      continue;
    const float c = std::cos(locIntersection->GetYaw());
    const float s = std::sin(locIntersection->GetYaw());
    const KC_Matrix33 locTurn(KC_Vector3f(c, 0.0f, -s), KC_Vector3f(0.0f, 1.0f, 0.0f), KC_Vector3f(s, 0.0f, c));
    const KC_Vector3f locPosition = locIntersection->GetPosition();
    locPath.Format("%s/intersections_%d.lwo", aFolder, i);
    // Intersection models are exported with their position and turn, since their vertices do not
    // contain them. Locked and imported roads pass null for both and keep the coordinates of their
    // own vertices.
    locOk = EDC_ModelExporters::ExportTemplateObjectLWO(locPath, locIntersection->GetModel(), nullptr, 0,
                                                        &locPosition, &locTurn, false) &&
            locOk;
  }
  locPath.Format("%s/unlockedroads.lwo", aFolder);
  return myRenderObject->ExportLwo(locPath) && locOk;
}

// Intersections of the metadata list "myRoadIntersections" placed by the
// spec-mesh entry of the same name; an entry without one is dropped.
// (The shaded model written by the save holds only the first bone.)
void RoadEditor::LoadIntersections()
{
  VelmType* locList = myMetadata ? myMetadata->FindMember("myRoadIntersections") : nullptr;
  // The loop below runs backwards because it deletes from locList. If the spec-mesh list is
  // missing it does not run at all; otherwise each intersection would look unplaced and be dropped
  // from the metadata.
  VelmType* locSpecMeshes = GetMapData() ? GetMapData()->FindMember("mySpecMeshes") : nullptr;
  // Without map data nothing is known of the intersections' places.
  for (int i = locList && locSpecMeshes ? locList->GetNumMembers() - 1 : -1; i >= 0; --i)
  {
    VelmType* locVelm = locList->GetMember(i);
    VelmType* locEntry = nullptr;
    for (int j = 0; locVelm && locSpecMeshes && !locEntry && j < locSpecMeshes->GetNumMembers(); ++j)
      if (VelmType* locCandidate = locSpecMeshes->GetMember(j))
        locEntry = strcmp(locCandidate->GetName(), locVelm->GetName()) == 0 ? locCandidate : nullptr;
    // An entry with the right name but another type does not count, and the intersection is
    // dropped as if there were none.
    if (!locEntry || locMemberValue(locEntry, "myType") != locRoadType)
    {
      KC_DEBUG("The intersection %s has no road entry in the map data and is dropped",
               locVelm ? locVelm->GetName() : "");
      locList->DeleteMember(locVelm);
      continue;
    }
    const KC_Vector3f locPosition(locEntry->GetMemberValueFloat("myPosition.myX"),
                                  locEntry->GetMemberValueFloat("myPosition.myY"),
                                  locEntry->GetMemberValueFloat("myPosition.myZ"));
    RoadIntersection* locIntersection = new RoadIntersection(locVelm, locPosition, myWorld);
    // Reverses the sine and cosine stored by AddSpecMeshEntry: (0, 1) gives 0 and (1, 0) gives a
    // quarter turn.
    locIntersection->SetYaw(std::atan2(locEntry->GetMemberValueFloat("myDirection.x"),
                                       locEntry->GetMemberValueFloat("myDirection.z")));
    // The connectors come from the full model; the entry's model is the
    // shaded mesh that the game shows.
    const KC_String locModel = locMemberValue(locVelm, "myIntersectionKRB");
    if (!locIsUnset(locModel))
      locIntersection->SetSpecMeshModel(locMemberValue(locEntry, "myModel"));
    // Without a full model of its own the intersection falls back to the model of its spec-mesh
    // entry. In that case no separate spec-mesh model is set.
    locIntersection->SetModelFile(locIsUnset(locModel) ? locMemberValue(locEntry, "myModel") : locModel);
    // Inserting at the front makes up for the backward walk: C, B, A are visited in turn and the
    // list ends up as A, B, C, in the order of the metadata.
    myIntersections.InsertItemAtIndex(0, locIntersection);
  }
}
