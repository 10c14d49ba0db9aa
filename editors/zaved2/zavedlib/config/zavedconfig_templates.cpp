// The template system of the configuration: listing templates from folders
// and archives, saving a template with copies of its files and a thumbnail,
// packing it into its archive, and compiling or importing it again.
#include "zavedconfig.h"

#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "velmcompiler.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include "kf_diskpath.h"
#include "os_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace
{
  // SaveTemplate adds this as an include of the namespace it writes out, ahead of the template
  // instance itself.
  const char* const locTemplateTypeFile = "editordata/zaved/velmtype/zavedtemplates.velmtype";
  // The text that stands for "no value" in a template member. IsEmptyValue treats null, an empty
  // text and this marker alike, and SetFromSource writes it where the source lacks a member.
  const char* const locEmpty = "<empty>";

  // The system's reason why aFolder could not be made: asked again of the
  // system, which names the part of the path it refuses.
  KC_String locFolderRefusal(const char* aFolder)
  {
    // std::filesystem works on native paths, so the engine path is resolved first. The path as the
    // caller gave it is kept for the message.
    KC_String locNative;
    KF_DiskPath::Resolve(aFolder, locNative);
    std::error_code locError;
    std::string locPath(locNative.GetString());
    // SaveTemplate passes its folder with a slash at the end. Left on, a plain file at that path
    // would not be found by the exists test below, and the "not a directory" reason would be lost.
    // The length test keeps a lone "/" whole.
    while (locPath.size() > 1 && locPath.back() == '/')
      locPath.pop_back();
    // A file where the folder belongs: that part of the path is no folder.
    if (std::filesystem::exists(locPath, locError) && !std::filesystem::is_directory(locPath, locError))
      locError = std::make_error_code(std::errc::not_a_directory);
    else
      std::filesystem::create_directories(locPath, locError);
    // The user sees the given path and not the resolved one: "base/oak/" is shown as "base/oak".
    KC_String locShown(aFolder);
    while (locShown.GetLength() > 1 && locShown[locShown.GetLength() - 1] == '/')
      locShown = locShown.Left(locShown.GetLength() - 1);
    KC_String locText;
    // If the second attempt reports no error, because it made the folder or found it there, the
    // last error text of the system is used instead. The temporary string of message() lives until
    // the end of this statement, so its c_str() is valid during Format.
    locText.Format("Could not create the folder %s: %s", locShown.GetString(),
                   locError ? locError.message().c_str() : OS_FileLastErrorText());
    return locText;
  }

  // Reads the system's last error at the moment of the call, so call it right after the failed
  // write, before another file operation can replace that error.
  KC_String locWriteRefusal(const char* aFile)
  {
    KC_String locText;
    locText.Format("Could not write %s: %s", aFile, OS_FileLastErrorText());
    return locText;
  }

  // "Template system", "Failed to copy file", "Verify that file exists.";
  // "Script configuration" with "Failed to Mount SDF." or "Failed to compile
  // velm file".
  enum
  {
    OPERATION_SCRIPT_CONFIGURATION = 17,
    OPERATION_TEMPLATE_SYSTEM = 66,
    REASON_CONSEQUENCE = 1,
    REASON_MOUNT = 3,
    REASON_COMPILE = 7,
    REASON_COPY = 44,
    SOLUTION_BUG = 1,
    SOLUTION_FILE_EXISTS = 5,
  };

  bool IsEmptyValue(const char* aValue)
  {
    return !aValue || !aValue[0] || KC_String(aValue) == locEmpty;
  }

  // The length test comes first, because without it the pointer could land before the start of
  // aText. "oak.sdf" with ".sdf" compares from offset 7 - 4 = 3; "a.b" is shorter than ".sdf" and
  // fails at once.
  bool EndsWith(const char* aText, const char* anEnd)
  {
    const int locLength = KC_StrDetail::Length(aText);
    const int locEndLength = KC_StrDetail::Length(anEnd);
    return locLength >= locEndLength && KC_String(aText + locLength - locEndLength) == anEnd;
  }

  // Attaches the messages the Velm compiler left with the handler to a new error or warning.
  // Without a handler the problem is dropped silently. The messages are held in a local list,
  // whose address is valid only until this function returns.
  void AddWithVelmMessages(int aGroup, bool anErrorFlag, int anOperation, int aReason, int aSolution, const char* aText)
  {
    ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    if (!locHandler)
      return;
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetVelmMessages();
    if (anErrorFlag)
      locHandler->AddError(aGroup, anOperation, aReason, aSolution, &locMessages, aText);
    else
      locHandler->AddWarning(aGroup, anOperation, aReason, aSolution, &locMessages, aText);
  }

  // Keeps the order of first addition, so a file that is reported twice still enters the archive
  // list once.
  void AddOnce(KC_GrowingArray<KC_String>& aList, const KC_String& aPath)
  {
    for (const KC_String& locPath : aList)
      if (locPath == aPath)
        return;
    aList.Add(aPath);
  }

  // Letter case is ignored here, unlike in AddOnce, which compares with ==: "base/Oak.tga" counts
  // as present if the list holds "base/oak.tga".
  bool Contains(const KC_GrowingArray<KC_String>& aList, const char* aPath)
  {
    for (const KC_String& locPath : aList)
      if (KC_StrCmpNoCase(locPath, aPath) == 0)
        return true;
    return false;
  }

  // Copies the member of that name of aSource over the member of aTarget.
  void CopyMember(VelmType* aTarget, const char* aTargetName, VelmType* aSource, const char* aSourceName)
  {
    // Either tree may be null. That, like a missing member, ends in a logged error with the target
    // left as it was; the caller is not told.
    VelmType* locTo = aTarget ? aTarget->FindMember(aTargetName) : nullptr;
    VelmType* locFrom = aSource ? aSource->FindMember(aSourceName) : nullptr;
    if (!locTo || !locFrom)
    {
      KC_ERROR("Template member %s cannot be copied from %s", aTargetName, aSourceName);
      return;
    }
    locTo->CopyFrom(locFrom);
  }

  void CopyMember(VelmType* aTarget, VelmType* aSource, const char* aName) { CopyMember(aTarget, aName, aSource, aName); }

  // aTarget may be null, so callers can pass on the result of a FindMember without testing it, as
  // locFillEnvironmentTemplate does with its water and environment members. The failure is then
  // only logged.
  void SetMember(VelmType* aTarget, const char* aName, const char* aValue)
  {
    VelmType* locMember = aTarget ? aTarget->FindMember(aName) : nullptr;
    if (!locMember || !locMember->Assign(aValue))
      KC_ERROR("Template member %s cannot be set to %s", aName, aValue);
  }

  // Carries over the text value alone, which suits single values; whole structures and lists go
  // through CopyMember. A member missing from the source is no error here: the target becomes
  // "<empty>" instead of keeping its old value.
  void SetFromSource(VelmType* aTarget, VelmType* aSource, const char* aName)
  {
    VelmType* locFrom = aSource ? aSource->FindMember(aName) : nullptr;
    SetMember(aTarget, aName, locFrom ? locFrom->GetValue() : locEmpty);
  }
}

// Accepts relative paths without a ".." part. It judges the text alone and does not look at the
// disk. ExtractTemplateArchive calls it for each entry before writing anything.
bool ZavedConfig::IsSafeArchivePath(const char* aPath)
{
  if (!aPath || !aPath[0])
    return false;
  if (aPath[0] == '/' || aPath[0] == '\\')
    return false;
  // Refuses drive paths, including "C:x" without a slash. The cast matters because isalpha is
  // undefined for negative char values. Reading aPath[1] is in range, as aPath[0] is known not to
  // be the terminator.
  if (isalpha((unsigned char)aPath[0]) && aPath[1] == ':')
    return false;
  // No part may be "..".
  const char* locPart = aPath;
  // The terminating zero ends a part just as a separator does, so the last part is tested too:
  // "a/.." is refused. Whole parts are compared, so "a/..b" passes, its last part being three
  // characters long.
  for (const char* p = aPath;; ++p)
  {
    if (*p == '/' || *p == '\\' || *p == 0)
    {
      if (p - locPart == 2 && locPart[0] == '.' && locPart[1] == '.')
        return false;
      if (*p == 0)
        break;
      locPart = p + 1;
    }
  }
  return true;
}

// Without aRescanFlag the remembered list is returned and the two other flags have no effect. The
// reference is to the type's own list, which a later rescan or SaveTemplate changes. Names are
// stored in lower case, and a template present both as folder and as archive is listed once, under
// whichever entry the directory listing reaches first.
const KC_GrowingArray<KC_String>& ZavedConfig::GetAllNamesForTemplateType(int aType, bool anArchivesFlag,
                                                                          bool aFoldersFlag, bool aRescanFlag)
{
  KC_ASSERT(aType >= 0 && aType < myTemplateTypes.Count());
  ZavedTemplateTypeData& locType = *myTemplateTypes[aType];
  if (!aRescanFlag)
    return locType.myTemplateNames;
  // Names and files are emptied together, since the file map both filters duplicates below and
  // gives CompileAndGetTemplate its document path.
  locType.myTemplateNames.RemoveAll();
  locType.myTemplateFiles.RemoveAll();
  KF_File::DirList locList;
  if (!KF_File::GetDir(locType.myBaseDir, locList))
  {
    // A base folder that could not be made was reported as a warning at
    // start-up; the type then lists nothing.
    KC_ERROR("The template folder %s cannot be listed", locType.myBaseDir.GetString());
    return locType.myTemplateNames;
  }
  for (KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    KC_String locName = locEntry->myName;
    if (locEntry->myIsDirectory)
    {
      if (!aFoldersFlag)
        continue;
      // The name is lowered before the path is built, the same form SaveTemplate writes: a folder
      // "Oak" is looked for as base/oak/oak.velm.
      locName.MakeLower();
      KC_String locDocument;
      locDocument.Format("%s/%s/%s.velm", locType.myBaseDir.GetString(), locName.GetString(), locName.GetString());
      // A folder counts as a template only if it holds a document of its own name; other folders
      // are passed over without a message.
      if (KF_File::GetFileInfo(locDocument) && !locType.myTemplateFiles.Find(locName))
      {
        locType.myTemplateFiles[locName] = locDocument;
        locType.myTemplateNames.Add(locName);
      }
      continue;
    }
    if (!anArchivesFlag)
      continue;
    KC_String locArchive;
    locArchive.Format("%s/%s", locType.myBaseDir.GetString(), locName.GetString());
    if (!EndsWith(locArchive, ".sdf") || !KF_File::GetFileInfo(locArchive))
      continue;
    // Cuts the four characters of ".sdf", so "oak.sdf" becomes "oak".
    locName = locName.Left(locName.GetLength() - 4);
    locName.MakeLower();
    // Tested before the mount, so that an archive whose name is already listed is not mounted here
    // as well.
    if (locType.myTemplateFiles.Find(locName))
      continue;
    // Stays mounted, after the disk, so that its document is found.
    if (!KF_SDF::Mount(locArchive, 0))
    {
      KC_ERROR("Could not mount the template archive %s", locArchive.GetString());
      continue;
    }
    // The path has the same form as for a folder, so CompileAndGetTemplate can open both kinds in
    // the same way.
    KC_String locDocument;
    locDocument.Format("%s/%s/%s.velm", locType.myBaseDir.GetString(), locName.GetString(), locName.GetString());
    locType.myTemplateFiles[locName] = locDocument;
    locType.myTemplateNames.Add(locName);
  }
  return locType.myTemplateNames;
}

bool ZavedConfig::AskOverwrite(const char* aName)
{
  // The question goes to the user interface like every other message box; a
  // run without one (or without permission to ask) overwrites nothing.
  if (!ZavedFacade::HasInstance())
    return false;
  GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher();
  KC_String locText;
  locText.Format("Template with name: %s already exists. Do you want to delete the template and overwrite with new data?",
                 aName);
  // The result is set to Cancel before the box is shown, so a box that closes without setting a
  // result counts as a refusal and not as the answer to an earlier question.
  locDispatcher->SetMessageBoxResult(GuiDispatcher::MESSAGE_BOX_CANCEL);
  if (!locDispatcher->ShowMessageBox(locText, GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL))
    return false;
  return locDispatcher->GetMessageBoxResult() == GuiDispatcher::MESSAGE_BOX_OK;
}

namespace
{
  // An environment template: the map's lighting, water, sun, clouds, bloom,
  // moods and post effects, with the map's own files cleared.
  void locFillEnvironmentTemplate(VelmType* aClone, const KC_String& aName, VelmType* aFirstSource,
                                  VelmType* aSecondSource)
  {
    // The first source supplies the members that ImportTemplate writes back to aMapData, the
    // second those that go to aMetaData. A member moved from one to the other has to move in both
    // places.
    SetMember(aClone, "myTemplateName", aName);
    CopyMember(aClone, aFirstSource, "myEnvironment");
    CopyMember(aClone, aFirstSource, "myWaterData");
    // Looked up to be edited after the copies above. If the edits came first, CopyMember would
    // bring the map's own files back. Both pointers may be null, which SetMember tolerates.
    VelmType* locWater = aClone->FindMember("myWaterData");
    VelmType* locEnvironment = aClone->FindMember("myEnvironment");
    // These three masks get stock files in place of the map's own, where the members below are
    // emptied.
    SetMember(locWater, "myWaterSurface_NormalMask", "surfaces/dummy.dds");
    SetMember(locWater, "myWaterSurface_FoamMask", "surfaces/textures/black.tga");
    SetMember(locWater, "myWaterSurface_WaveFoamScrollingMask", "surfaces/textures/black.tga");
    // Members set to "<empty>" are passed over by CopyTemplateFiles, so the map's own files are
    // not copied into the template folder.
    static const char* const locClearedWater[] = {"myWaterMeshFile", "myCrestMask", "myCrest_Foam1", "myCrest_Foam2"};
    for (const char* locName : locClearedWater)
      SetMember(locWater, locName, locEmpty);
    static const char* const locClearedEnvironment[] = {"myMapEnvmap",      "myWaterTexture0",          "myWaterTexture1",
                                                        "myWaterEdgeTexture", "myWaterReflectionTexture", "mySkyDomeTexture",
                                                        "myCloudMap"};
    for (const char* locName : locClearedEnvironment)
      SetMember(locEnvironment, locName, locEmpty);
    // A texture the map has chosen is kept; the stock one only fills a gap.
    VelmType* locNormal = locWater ? locWater->FindMember("myWaterSurface_NormalAndHeight") : nullptr;
    if (locNormal && IsEmptyValue(locNormal->GetValue()))
      locNormal->Assign("effects/water/Water_Normal_And_Height.tga");
    if (VelmType* locOverride = locWater ? locWater->FindMember("myLowEndValuesOverride") : nullptr)
      locOverride->SetValueFloat(0.0f);
    CopyMember(aClone, aFirstSource, "mySunData");
    CopyMember(aClone, aFirstSource, "myCloudsData");
    SetFromSource(aClone, aFirstSource, "myBloomConfigFile");
    SetFromSource(aClone, aFirstSource, "myBloomSetup");
    CopyMember(aClone, aFirstSource, "myMoodSetupFiles");
    CopyMember(aClone, aSecondSource, "mySunSettings");
    SetFromSource(aClone, aSecondSource, "mySunFlareTemplate");
    SetFromSource(aClone, aSecondSource, "myWaterTemplate");
    SetFromSource(aClone, aSecondSource, "myCloudsTemplate");
    SetFromSource(aClone, aFirstSource, "myCameraEffectObject");
    CopyMember(aClone, aFirstSource, "myHighendPostEffectData");
    CopyMember(aClone, aFirstSource, "myLowendPostEffectData");
  }

  // A ground template: the layers without their masks (the flag tells that
  // one was dropped), detail textures, autoprops, terrain generation and
  // kor grass.
  void locFillGroundTemplate(VelmType* aClone, const KC_String& aName, VelmType* aFirstSource,
                             VelmType* aSecondSource, bool* aDroppedMasksFlag)
  {
    // As for the environment, the first source matches aMapData of ImportTemplate and the second
    // aMetaData.
    SetMember(aClone, "myTemplateName", aName);
    CopyMember(aClone, aSecondSource, "myLayers");
    if (VelmType* locLayers = aClone->FindMember("myLayers"))
    {
      for (int i = 0; i < locLayers->GetNumMembers(); ++i)
      {
        VelmType* locLayer = locLayers->GetMember(i);
        VelmType* locMask = locLayer ? locLayer->FindMember("myMaskOverride") : nullptr;
        // For example, a layer with the mask "masks/a.tga" ends with both mask members "<empty>"
        // and is switched off. A layer whose mask is already "<empty>" keeps its enabled state.
        if (locMask && KC_String(locMask->GetValue()) != locEmpty)
        {
          SetMember(locLayer, "myMaskOverrideOriginal", locEmpty);
          locMask->Assign(locEmpty);
          SetMember(locLayer, "myEnabledFlag", "FALSE");
          // The flag is raised here but never cleared, so the caller has to start it at false.
          if (aDroppedMasksFlag)
            *aDroppedMasksFlag = true;
        }
        // Done for every layer, masked or not. ImportTemplate sets the matching dirty flags, so
        // that a map taking over the layers does not rely on these emptied members.
        SetMember(locLayer, "myGeneratedMask", locEmpty);
        SetMember(locLayer, "myGeneratedSurroundMask", locEmpty);
      }
    }
    CopyMember(aClone, aSecondSource, "myBaseDetailTextures");
    // ImportTemplate reads the same names in its ground case. A name added here alone would be
    // saved but never brought back.
    static const char* const locFactors[] = {
      "myDetailTexture1TileFactor",  "myDetailTexture2TileFactor",  "myDetailTexture3TileFactorX",
      "myDetailTexture3TileFactorY", "myDetailTexture3TileFactorZ", "myDetailTexture3TileFactorW",
      "myHighendDetail3MappingX",    "myHighendDetail3MappingY",    "myHighendDetail3MappingZ",
      "myHighendDetail3MappingW",    "myAutoPropSetName"};
    for (const char* locName : locFactors)
      SetFromSource(aClone, aFirstSource, locName);
    CopyMember(aClone, aFirstSource, "myAutoPropTypeList");
    // The stack has another name in a template than in the map's data, hence the form with two
    // names. ImportTemplate turns the names round again.
    CopyMember(aClone, "myZavedTerrainGenerationStack", aSecondSource, "myTerrainGenerationStack");
    CopyMember(aClone, aSecondSource, "myKorGrassTypes");
  }
}

// The clone stays the caller's, also on false. For the environment, ground and terrain generation
// types a missing member is merely logged and the result is still true; the other types return
// false when the source or the member to fill is missing.
bool ZavedConfig::FillTemplate(VelmType* aClone, int aType, const KC_String& aName, VelmType* aFirstSource,
                               VelmType* aSecondSource, bool* aDroppedMasksFlag)
{
  switch (aType)
  {
  case TEMPLATE_ENVIRONMENT:
    locFillEnvironmentTemplate(aClone, aName, aFirstSource, aSecondSource);
    return true;
  case TEMPLATE_GROUND:
    locFillGroundTemplate(aClone, aName, aFirstSource, aSecondSource, aDroppedMasksFlag);
    return true;
  case TEMPLATE_TERRAIN_GENERATION_PRESET:
    CopyMember(aClone, "myZavedTerrainGenerationStack", aSecondSource, "myTerrainGenerationStack");
    return true;
  case TEMPLATE_ROAD_PRESET:
  {
    VelmType* locSpline = aClone->FindMember("myZavedSpline");
    if (!locSpline || !aFirstSource)
      return false;
    // The road's settings are wanted, but not its course. The whole spline is copied first, way
    // points included, and then the points are replaced by the prototype's. In the other order the
    // copy would bring the road's own points back. If the prototype has no points, the copied ones
    // stay.
    VelmType* locPrototypePoints = nullptr;
    if (VelmType* locPrototype = GetRoadPresetPrototype())
      if (VelmType* locPrototypeSpline = locPrototype->FindMember("myZavedSpline"))
        locPrototypePoints = locPrototypeSpline->FindMember("myWayPoints");
    locSpline->CopyFrom(aFirstSource);
    VelmType* locPoints = locSpline->FindMember("myWayPoints");
    if (locPoints && locPrototypePoints)
      locPoints->CopyFrom(locPrototypePoints);
    return true;
  }
  case TEMPLATE_SUN_FLARE:
  case TEMPLATE_CLOUDS:
  case TEMPLATE_WATER:
  case TEMPLATE_ROAD_INTERSECTION_PRESET:
  {
    // Indexed by the distance from TEMPLATE_SUN_FLARE, so the four type values must follow one
    // another in the order of this table: the sun flare takes entry 0, clouds 1, water 2 and the
    // road intersection 3.
    static const char* const locMembers[] = {"mySunData", "myCloudsData", "myWaterData", "myZavedRoadIntersection"};
    VelmType* locTarget = aClone->FindMember(locMembers[aType - TEMPLATE_SUN_FLARE]);
    if (!locTarget || !aFirstSource)
    {
      KC_ERROR("The template of type %d has no member %s to fill", aType, locMembers[aType - TEMPLATE_SUN_FLARE]);
      return false;
    }
    return locTarget->CopyFrom(aFirstSource);
  }
  default:
    KC_ASSERT_TEXT(false, "0 && \"Trying to save invalid template type\"");
    return false;
  }
}

// Returns null for an unknown type, which SaveTemplate reports as a missing prototype. A new
// template type needs a case here and in FillTemplate.
VelmType* ZavedConfig::TemplatePrototype(int aType)
{
  switch (aType)
  {
  case TEMPLATE_ENVIRONMENT: return GetEnvironmentTemplatePrototype();
  case TEMPLATE_GROUND: return GetGroundTemplatePrototype();
  case TEMPLATE_TERRAIN_GENERATION_PRESET: return GetTerrainGenerationPresetPrototype();
  case TEMPLATE_ROAD_PRESET: return GetRoadPresetPrototype();
  case TEMPLATE_SUN_FLARE: return GetSunFlarePresetPrototype();
  case TEMPLATE_CLOUDS: return GetCloudPresetPrototype();
  case TEMPLATE_WATER: return GetWaterPresetPrototype();
  case TEMPLATE_ROAD_INTERSECTION_PRESET: return GetIntersectionPresetPrototype();
  default: return nullptr;
  }
}

// The name becomes part of a folder, a document and an archive path, so separators are refused.
// The test for ".." is stricter than the one in IsSafeArchivePath: it refuses the two dots
// anywhere, so "a..b" fails too.
bool ZavedConfig::IsValidTemplateName(const char* aName)
{
  if (!aName || !*aName || strstr(aName, ".."))
    return false;
  // The cast keeps names with non-ASCII letters valid. Where char is signed, the UTF-8 bytes 0xC3
  // 0xA9 would be negative, thus below 0x20, and would be refused as control characters.
  for (const char* c = aName; *c; ++c)
    if (*c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
      return false;
  return true;
}

// Returns true also when the user declines to overwrite, although nothing is written then;
// aResultOut tells the two apart. aName is changed to lower case in place. The order of the steps
// matters: copying the files and saving the thumbnail both change members of the clone, so the
// document is written after them, and the archive comes last because it contains the document.
bool ZavedConfig::SaveTemplate(KC_String& aName, int aType, VelmType* aFirstSource, VelmType* aSecondSource,
                               bool aPackFlag, bool* aDroppedMasksFlag, TemplateSaveResult* aResultOut)
{
  TemplateSaveResult locDummy;
  TemplateSaveResult& locResult = aResultOut ? *aResultOut : locDummy;
  // Set to failure first, so each early return of false already carries the right result.
  locResult = TEMPLATE_FAILED;
  myTemplateSaveError = "";
  if (aName.IsEmpty())
  {
    myTemplateSaveError = "The name is empty.";
    return false;
  }
  if (!IsValidTemplateName(aName))
  {
    myTemplateSaveError = "A template name may hold no path separator, \"..\" or control character.";
    KC_ERROR("The template name %s is refused: a name may hold no path separator, \"..\" or control character",
             aName.GetString());
    return false;
  }
  if (aType < 0 || aType >= myTemplateTypes.Count())
  {
    myTemplateSaveError.Format("There is no template type %d.", aType);
    KC_ASSERT_TEXT(false, "0 && \"Trying to save invalid template type\"");
    return false;
  }
  // Lowered before any path or lookup, to match the names the listing stores.
  aName.MakeLower();
  ZavedTemplateTypeData& locType = *myTemplateTypes[aType];
  KC_String locFolder;
  // The slash at the end is needed: CopyTemplateFiles joins this prefix and a file name without
  // adding a separator, as in "base/oak/" and "bark.dds".
  locFolder.Format("%s/%s/", locType.myBaseDir.GetString(), aName.GetString());
  bool locOverwriteFlag = false;
  if (Contains(locType.myTemplateNames, aName))
  {
    if (!AskOverwrite(aName))
    {
      locResult = TEMPLATE_DECLINED;
      return true;
    }
    locOverwriteFlag = true;
  }
  KC_String locDocument;
  locDocument.Format("%s/%s/%s.velm", locType.myBaseDir.GetString(), aName.GetString(), aName.GetString());
  // The namespace is shared with CompileAndGetTemplate, so what an earlier load or save left in it
  // must go before this template is added.
  myTemplateNamespace.Clear();

  // The clone must be named "myTemplate", because CompileAndGetTemplate finds the instance by that
  // name when the document is loaded.
  VelmType* locPrototype = TemplatePrototype(aType);
  VelmType* locClone = locPrototype ? locPrototype->Instantiate("myTemplate") : nullptr;
  if (!locClone)
  {
    myTemplateSaveError = "The editor's configuration has no prototype for this kind of template.";
    KC_ERROR("Could not make the template %s from its prototype", aName.GetString());
    return false;
  }
  if (!FillTemplate(locClone, aType, aName, aFirstSource, aSecondSource, aDroppedMasksFlag))
  {
    myTemplateSaveError = "The open map lacks values the template needs; see the error log.";
    // Until AddInstance succeeds the clone belongs to this method and is deleted on failure.
    // Afterwards the namespace holds it, so the later returns must not delete it.
    delete locClone;
    return false;
  }
  myTemplateNamespace.AddInclude(locTemplateTypeFile);
  if (!myTemplateNamespace.AddInstance(locClone))
  {
    myTemplateSaveError = "The template could not be made; see the error log.";
    delete locClone;
    return false;
  }
  if (!KF_File::CreateDirectoryForFile(locFolder))
  {
    myTemplateSaveError = locFolderRefusal(locFolder);
    KC_ERROR("%s", myTemplateSaveError.GetString());
    return false;
  }

  KC_GrowingArray<KC_String> locFiles(20, 10, true);
  // Rewrites the file members of the clone to the copies and gathers their paths for the archive.
  // The result is not tested: a file that cannot be copied does not stop the save, and its member
  // keeps the old path. When overwriting, each copied file gets a numbered name.
  CopyTemplateFiles(locClone, locFolder, locFiles, locOverwriteFlag);
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);

  SaveTemplateThumbnail(aType, aName, locClone, locFiles);

  if (!myTemplateNamespace.Save(locDocument))
  {
    myTemplateSaveError = locWriteRefusal(locDocument);
    KC_ERROR("Could not write the template document %s", locDocument.GetString());
    return false;
  }
  // Listed only once its document is written.
  locType.myTemplateFiles[aName] = locDocument;
  // An overwritten template is already in the list; adding it again would show it twice.
  if (!locOverwriteFlag)
    locType.myTemplateNames.Add(aName);
  if (aPackFlag)
  {
    // The document has to be in the archive, since an import from the archive extracts the files
    // and then compiles that document.
    AddOnce(locFiles, locDocument);
    KC_String locArchive;
    locArchive.Format("%s/%s.sdf", locType.myBaseDir.GetString(), aName.GetString());
    // By now the document is written and listed. A failed pack therefore leaves the folder and the
    // list entry in place, although the result is a failure.
    if (!PackTemplateToSDF(locArchive, locFiles))
    {
      myTemplateSaveError = locWriteRefusal(locArchive);
      return false;
    }
  }
  locResult = TEMPLATE_SAVED;
  return true;
}

// A missing thumbnail does not fail the save: with no image source, no image or a failed write,
// the member is set to "<empty>". The path is added to someFiles here because CopyTemplateFiles
// has already run and would not pick it up.
void ZavedConfig::SaveTemplateThumbnail(int aType, const KC_String& aName, VelmType* aClone,
                                        KC_GrowingArray<KC_String>& someFiles)
{
  // Templates that are seen as a picture keep a thumbnail of the screen.
  const bool locThumbnailFlag = aType == TEMPLATE_ENVIRONMENT || aType == TEMPLATE_GROUND ||
                                aType == TEMPLATE_SUN_FLARE || aType == TEMPLATE_CLOUDS || aType == TEMPLATE_WATER;
  if (!locThumbnailFlag)
    return;
  const KC_String locThumbnail = GetTemplateThumbnailPath(aType, aName);
  KC_Image* locScreen = ourScreenImageSource ? ourScreenImageSource() : nullptr;
  if (locScreen && locScreen->Save(locThumbnail, 32, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT))
  {
    SetMember(aClone, "myTemplateThumbnailImage", locThumbnail);
    AddOnce(someFiles, locThumbnail);
  }
  else
    SetMember(aClone, "myTemplateThumbnailImage", locEmpty);
  // The image from the source is owned here; deleting null is harmless when there was none.
  delete locScreen;
}

// Reads the names already taken from myTemplateFileList, so the caller has to fill that list
// first. With the prefix "base/oak/" the source "maps/a/bark.dds" gives "base/oak/bark_1.dds", or
// bark_2.dds if the first is taken.
KC_String ZavedConfig::MakeUniqueCopyName(const char* aPrefix, const char* aSource)
{
  // Name_N.ext with the first N that neither a file on disk nor a copy of
  // this save uses.
  const KC_String locBase = KF_File::RemoveExtension(KF_File::GetFileName(aSource));
  const KC_String locExtension = KF_File::GetExtension(aSource);
  for (int i = 1;; ++i)
  {
    KC_String locName;
    // Without an extension the dot is left out as well: "readme" becomes "readme_1" and not
    // "readme_1.".
    if (locExtension.IsEmpty())
      locName.Format("%s%s_%d", aPrefix, locBase.GetString(), i);
    else
      locName.Format("%s%s_%d.%s", aPrefix, locBase.GetString(), i, locExtension.GetString());
    if (!KF_File::FileExists(locName) && !Contains(myTemplateFileList, locName))
      return locName;
  }
}

// Walks the whole tree below anInstance and acts on members of the type FILE. Each one's file is
// copied beside the others under aPrefix, the member is pointed to the copy, and the copy's path
// is added to aFileList. aUniqueFlag forces a numbered name even where the plain one is free.
bool ZavedConfig::CopyTemplateFiles(VelmType* anInstance, const char* aPrefix, KC_GrowingArray<KC_String>& aFileList,
                                    bool aUniqueFlag)
{
  if (KC_String(anInstance->GetTypeName()) != "FILE")
  {
    bool r = true;
    // The recursive call stands before "&& r" on purpose. Turned round, the first failure would
    // keep the remaining members from being copied.
    for (int i = 0; i < anInstance->GetNumMembers(); ++i)
      if (VelmType* locMember = anInstance->GetMember(i))
        r = CopyTemplateFiles(locMember, aPrefix, aFileList, aUniqueFlag) && r;
    return r;
  }
  const KC_String locSource = anInstance->GetValue();
  if (IsEmptyValue(locSource))
    return true;
  // The source's folder is dropped: "maps/a/bark.dds" goes to "base/oak/bark.dds".
  KC_String locDestination = KC_String(aPrefix) + KF_File::GetFileName(locSource);
  // Two files of one name from different folders, or an overwrite of a
  // template whose old copies stay until the archive is rewritten, each get
  // a name of their own.
  const bool locTakenFlag = Contains(aFileList, locDestination) && KC_StrCmpNoCase(locSource, locDestination) != 0;
  // A file named by two members is copied twice as well. The first gives bark.dds; for the second
  // that name is in the list and differs from the source, so it becomes bark_1.dds.
  if (aUniqueFlag || locTakenFlag)
  {
    // MakeUniqueCopyName takes the list from this member, which ExtractTemplateArchive also uses
    // for its own entries. Its contents hold just for the current operation.
    myTemplateFileList = aFileList;
    locDestination = MakeUniqueCopyName(aPrefix, locSource);
  }
  // A file already in its place is not copied onto itself, but is still listed below. A failed
  // copy of a ".cube" file returns false without a log entry or a warning.
  if (KC_StrCmpNoCase(locSource, locDestination) != 0 && !KF_File::Copy(locSource, locDestination))
  {
    if (!EndsWith(locSource, ".cube"))
    {
      KC_String locText;
      locText.Format("Failed to copy file: %s to template. Check the paths of the files attached to this template type.",
                     locSource.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, OPERATION_TEMPLATE_SYSTEM, REASON_COPY, SOLUTION_FILE_EXISTS, locText);
    }
    return false;
  }
  // Reached only when the copy is in place, so a member never points to a copy that failed.
  anInstance->Assign(locDestination);
  AddOnce(aFileList, locDestination);
  return true;
}

// Replaces an existing archive with a new one. The packing depends on the extension: dds and tga
// files have rules of their own, the rest is stored as it is. A file that cannot be added is
// logged and left out, and the archive is still written; false means that the path or the archive
// itself failed.
bool ZavedConfig::PackTemplateToSDF(const char* anArchivePath, const KC_GrowingArray<KC_String>& someFiles)
{
  KF_SDFEdit locWriter;
  locWriter.SetDefaultPacking(KF_SDF::PACKING_STORED);
  locWriter.AddPackingRule("dds", KF_SDF::PACKING_CUSTOM, KF_SDF::EXTRA_KIND_SPLIT_DDS);
  locWriter.AddPackingRule("tga", KF_SDF::PACKING_ZLIB);
  if (KF_File::FileExists(anArchivePath))
  {
    // GetAllNamesForTemplateType leaves archives mounted, so the old one is unmounted before its
    // file is deleted.
    KF_SDF::Unmount(anArchivePath);
    KF_SDF::Revalidate();
    KF_File::Delete(anArchivePath);
  }
  if (!KF_File::CreatePath(KF_File::GetPath(anArchivePath)))
  {
    KC_ERROR("Could not create path for new template");
    return false;
  }
  for (const KC_String& locFile : someFiles)
    if (!locFile.IsEmpty() && !locWriter.AddFile(locFile))
      KC_ERROR("Could not add %s to the template archive %s", locFile.GetString(), anArchivePath);
  if (!locWriter.Write(anArchivePath))
  {
    KC_ERROR("Could not write the template archive %s: %s", anArchivePath, KF_SDFEdit::GetLastErrorText());
    return false;
  }
  return true;
}

// Appends to myTemplateFileList without emptying it; the caller does that.
void ZavedConfig::CollectArchiveFiles(const KF_SDF& anArchive)
{
  for (int i = 0; i < anArchive.GetNumFiles(); ++i)
  {
    KC_String locPath;
    anArchive.GetFullPath(anArchive.GetFileRecord(i), locPath);
    // Turns "/editordata/x" into "editordata/x". IsSafeArchivePath would refuse the entry with its
    // leading separator, and it would not be extracted.
    while (locPath.GetLength() > 0 && (locPath[0] == '/' || locPath[0] == '\\'))
      locPath = locPath.Mid(1);
    myTemplateFileList.Add(locPath);
  }
}

bool ZavedConfig::ExtractTemplateArchive(const char* anArchivePath)
{
  // No archive is no failure: the template may exist as a plain folder, which the caller then
  // compiles directly.
  if (!KF_File::FileExists(anArchivePath))
    return true;
  // Reference counted: an archive the listing mounted stays mounted.
  KF_SDF* locArchive = KF_SDF::Mount(anArchivePath, 1);
  if (!locArchive)
    return false;
  // The list may still hold names from an earlier save or extraction, which must not be looked for
  // in this archive.
  myTemplateFileList.RemoveAll();
  CollectArchiveFiles(*locArchive);
  const int locClass = locArchive->GetPriorityClass();
  for (const KC_String& locPath : myTemplateFileList)
  {
    // An entry is written only below the working folder.
    if (!IsSafeArchivePath(locPath))
    {
      KC_ERROR("The template archive %s holds the entry %s outside its folder; it is not extracted", anArchivePath,
               locPath.GetString());
      continue;
    }
    KF_File locIn;
    // Opened through KF_SDF with the archive's own priority class, as a file of the same path may
    // also lie on the disk. An entry that cannot be opened is skipped without a message.
    if (!KF_SDF::OpenFile(&locIn, locPath, locClass))
      continue;
    KF_File locOut;
    if (!KF_File::CreateDirectoryForFile(locPath) || !locOut.Open(locPath, KF_File::OPEN_WRITE))
    {
      KC_ERROR("Could not write %s from the template archive %s", locPath.GetString(), anArchivePath);
      continue;
    }
    // An entry of size zero skips the write, but its file has been opened for writing and so still
    // comes into being, empty.
    if (locIn.GetSize() > 0 && !locOut.Write(locIn.GetBuffer(), locIn.GetSize()))
      KC_ERROR("Could not write %s from the template archive %s", locPath.GetString(), anArchivePath);
    locIn.Close();
    // Closing is checked too, as buffered data may fail to reach the disk only at this point.
    if (!locOut.Close())
      KC_ERROR("Could not write %s from the template archive %s", locPath.GetString(), anArchivePath);
  }
  // Balances the mount above. Problems inside the loop use continue and not return, so this line
  // is reached whatever happens to single entries.
  KF_SDF::Unmount(anArchivePath);
  return true;
}

// The returned template lives in myTemplateNamespace, so the caller must not delete it, nor use it
// after the next load or save, which clears that namespace. aName is used as it is for the lookup
// and should be spelled as in the listing, in lower case.
VelmType* ZavedConfig::CompileAndGetTemplate(const char* aName, int aType, bool aFromArchiveFlag)
{
  KC_ASSERT(aType >= 0 && aType < myTemplateTypes.Count());
  if (aType < 0 || aType >= myTemplateTypes.Count() || !aName)
    return nullptr;
  ZavedTemplateTypeData& locType = *myTemplateTypes[aType];
  myTemplateNamespace.Clear();
  // Extraction comes before compiling, so that the document and the files it names are on the disk
  // by then.
  if (aFromArchiveFlag)
  {
    KC_String locArchive;
    locArchive.Format("%s/%s.sdf", locType.myBaseDir.GetString(), aName);
    if (!ExtractTemplateArchive(locArchive))
    {
      KC_ERROR("Failed to load template sdf file: %s", locArchive.GetString());
      AddWithVelmMessages(0, true, OPERATION_SCRIPT_CONFIGURATION, REASON_MOUNT, SOLUTION_BUG, nullptr);
      return nullptr;
    }
  }
  const KC_String locDocument = locType.myTemplateFiles[aName];
  // A name without a document, a compile error and a document without "myTemplate" all end in the
  // same report below.
  if (!locDocument.IsEmpty() && VelmCompiler::Compile(myTemplateNamespace, locDocument, nullptr, nullptr))
    if (VelmType* locTemplate = myTemplateNamespace.FindInstance("myTemplate", false))
      return locTemplate;
  KC_ERROR("Failed to compile template velm file: %s", locDocument.GetString());
  AddWithVelmMessages(0, true, OPERATION_SCRIPT_CONFIGURATION, REASON_COMPILE, SOLUTION_FILE_EXISTS,
                      "A common cause of this problem is renaming of the template file. The template system uses the "
                      "file name when opening the sdf-file and will fail if the it has been renamed.");
  return nullptr;
}

// Copies the template's values over the open map's data, the reverse of FillTemplate. aMapData and
// aMetaData stand where the first and second source stood in the save. False means an empty name
// or a template that could not be loaded, and the map's data is untouched then.
bool ZavedConfig::ImportTemplate(const char* aName, int aType, VelmType* aMapData, VelmType* aMetaData,
                                 bool aFromArchiveFlag)
{
  if (!aName || !aName[0])
    return false;
  VelmType* locTemplate = CompileAndGetTemplate(aName, aType, aFromArchiveFlag);
  if (!locTemplate)
  {
    // For a failed mount or compile the cause is already reported in group 0; this adds the
    // consequence in group 1 before the problems are shown.
    if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
      locHandler->AddError(1, OPERATION_TEMPLATE_SYSTEM, REASON_CONSEQUENCE, SOLUTION_FILE_EXISTS, nullptr,
                           "Failed to get template");
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  // For lists: the target's old entries are removed before the copy, so that those of the map do
  // not mix with the template's.
  auto locClearAndCopy = [&](VelmType* aTarget, const char* aTargetName, const char* aSourceName) {
    if (VelmType* locMember = aTarget ? aTarget->FindMember(aTargetName) : nullptr)
      locMember->ClearMembers();
    CopyMember(aTarget, aTargetName, locTemplate, aSourceName);
  };
  switch (aType)
  {
  case TEMPLATE_ENVIRONMENT:
    for (const char* locName : {"myEnvironment", "myWaterData", "mySunData", "myCloudsData"})
      CopyMember(aMapData, locTemplate, locName);
    CopyMember(aMetaData, locTemplate, "mySunSettings");
    CopyMember(aMapData, locTemplate, "myHighendPostEffectData");
    CopyMember(aMapData, locTemplate, "myLowendPostEffectData");
    // These go by SetFromSource, so a template without such a member sets the map's value to
    // "<empty>".
    SetFromSource(aMapData, locTemplate, "myBloomConfigFile");
    SetFromSource(aMapData, locTemplate, "myBloomSetup");
    locClearAndCopy(aMapData, "myMoodSetupFiles", "myMoodSetupFiles");
    for (const char* locName : {"mySunFlareTemplate", "myWaterTemplate", "myCloudsTemplate"})
      SetFromSource(aMetaData, locTemplate, locName);
    SetFromSource(aMapData, locTemplate, "myCameraEffectObject");
    return true;
  case TEMPLATE_GROUND:
  {
    locClearAndCopy(aMetaData, "myLayers", "myLayers");
    CopyMember(aMetaData, locTemplate, "myBaseDetailTextures");
    // The same names as in locFillGroundTemplate; the two lists have to be kept alike.
    for (const char* locName :
         {"myDetailTexture1TileFactor", "myDetailTexture2TileFactor", "myDetailTexture3TileFactorX",
          "myDetailTexture3TileFactorY", "myDetailTexture3TileFactorZ", "myDetailTexture3TileFactorW",
          "myHighendDetail3MappingX", "myHighendDetail3MappingY", "myHighendDetail3MappingZ", "myHighendDetail3MappingW",
          "myAutoPropSetName"})
      SetFromSource(aMapData, locTemplate, locName);
    locClearAndCopy(aMetaData, "myTerrainGenerationStack", "myZavedTerrainGenerationStack");
    CopyMember(aMetaData, locTemplate, "myKorGrassTypes");
    // Has to follow the copy of myLayers, since it marks the layers that came with the template.
    // Their generated masks were emptied in the save, so both kinds are flagged as dirty.
    if (VelmType* locLayers = aMetaData ? aMetaData->FindMember("myLayers") : nullptr)
      for (int i = 0; i < locLayers->GetNumMembers(); ++i)
      {
        SetMember(locLayers->GetMember(i), "myGeneratedMaskDirtyFlag", "TRUE");
        SetMember(locLayers->GetMember(i), "myGeneratedSurroundMaskDirtyFlag", "TRUE");
      }
    return true;
  }
  case TEMPLATE_TERRAIN_GENERATION_PRESET:
    locClearAndCopy(aMetaData, "myTerrainGenerationStack", "myZavedTerrainGenerationStack");
    return true;
  default:
    KC_ASSERT_TEXT(false, "0 && \"Trying to import an invalid template type\"");
    return true;
  }
}

// Returns null at once if loading is not asked for or the type is out of range.
KC_Image* ZavedConfig::GetTemplateThumbnail(const char* aName, int aType, bool aLoadFlag)
{
  if (!aLoadFlag || aType < 0 || aType >= myTemplateTypes.Count())
    return nullptr;
  KC_String locArchive;
  locArchive.Format("%s/%s.sdf", myTemplateTypes[aType]->myBaseDir.GetString(), aName);
  // Mounted just for this load, so that a thumbnail present only in the archive is found. The
  // unmount runs only after a successful mount, which keeps the reference count even and leaves an
  // archive mounted by the listing in place.
  const bool locMountedFlag = KF_SDF::Mount(locArchive, 1) != nullptr;
  KC_Image* locImage = KC_Image::Load(GetTemplateThumbnailPath(aType, aName));
  if (locMountedFlag)
    KF_SDF::Unmount(locArchive);
  return locImage;
}

// SaveTemplateThumbnail writes to this path and GetTemplateThumbnail reads from it, so both follow
// a change made here. The name "oak" gives base/oak/oak.tga; a type out of range gives an empty
// path.
KC_String ZavedConfig::GetTemplateThumbnailPath(int aType, const char* aName) const
{
  KC_String locPath;
  if (aType >= 0 && aType < myTemplateTypes.Count())
    locPath.Format("%s/%s/%s.tga", myTemplateTypes[aType]->myBaseDir.GetString(), aName, aName);
  return locPath;
}

// The folders come in the order of the types, so entry i belongs to type i. The caller gets a list
// of its own.
KC_GrowingArray<KC_String> ZavedConfig::GetTemplateDirs() const
{
  KC_GrowingArray<KC_String> locDirs(NUM_TEMPLATE_TYPES, 1, true);
  for (const ZavedTemplateTypeData* locType : myTemplateTypes)
    locDirs.Add(locType->myBaseDir);
  return locDirs;
}
