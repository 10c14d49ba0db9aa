/*
 * Loads the editor's configuration once and hands out named instances from it. Create builds the
 * single object and publishes it only after Init has compiled the main document, the companion
 * documents whose paths it names, and the ground materials. The path table found in the main
 * document drives everything after it, so that document has to come first. Later calls are lookups
 * in the loaded namespaces, and most of them assert when a name is missing but still return the
 * null. The kor grass definitions can also be read again while the editor runs, and the instance
 * brushes can be written back to their file.
 */
#include "zavedconfig.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"

#include <new>

// Set by Create after a successful Init and reset by Destroy; null at any other time.
ZavedConfig* ZavedConfig::ourInstance = nullptr;
ZavedConfig::ScreenImageSource ZavedConfig::ourScreenImageSource = nullptr;

namespace
{
  // "Script configuration", "Failed to compile velm file", "Make sure you have
  // the latest version of ZavEd installed."; the template folder warning
  // "Failed to create path" with "Check so your hard drive is not full ...".
  enum
  {
    OPERATION_SCRIPT_CONFIGURATION = 17,
    OPERATION_KORGRASS = 55,
    REASON_COMPILE = 7,
    REASON_CREATE_PATH = 45,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_DISK = 4,
  };

  // Files one problem together with the Velm messages the handler has gathered so far, as an error
  // or a warning by anErrorFlag. Without a handler it does nothing, so callers also log through
  // KC_ERROR.
  void AddProblemWithVelmMessages(bool anErrorFlag, int anOperation, int aReason, int aSolution)
  {
    ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    if (!locHandler)
      return;
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetVelmMessages();
    if (anErrorFlag)
      locHandler->AddError(0, anOperation, aReason, aSolution, &locMessages, nullptr);
    else
      locHandler->AddWarning(0, anOperation, aReason, aSolution, &locMessages, nullptr);
  }
}

ZavedConfig::ZavedConfig()
  : myTemplateFileList(30, 10, true)
  , myPaths(nullptr)
  , myTemplateTypes(3, 3, true)
{
}

ZavedConfig::~ZavedConfig()
{
  myTemplateNamespace.Clear();
  myConfigNamespace.Clear();
  myPrototypes.Clear();
  mySpeedTreeSets.Clear();
  myInstanceBrushes.Clear();
  // The array holds raw pointers made in Init, so the entries must be deleted before the array is
  // emptied.
  for (ZavedTemplateTypeData* locType : myTemplateTypes)
    delete locType;
  myTemplateTypes.RemoveAll();
}

bool ZavedConfig::Create(const char* aConfigFile)
{
  // A second Create is refused and leaves the existing configuration in place; Destroy has to run
  // first.
  KC_ASSERT(!ourInstance);
  if (ourInstance)
    return false;
  ZavedConfig* locConfig = new (std::nothrow) ZavedConfig();
  if (!locConfig)
    return false;
  // ourInstance is still null while Init runs, so code reached from there must use the object
  // itself: GetZavedPath would return "" at this point.
  if (!locConfig->Init(aConfigFile))
  {
    // The destructor also frees whatever template types a half-finished Init had already added.
    delete locConfig;
    return false;
  }
  ourInstance = locConfig;
  return true;
}

// Harmless without an instance, since deleting null does nothing. Resetting the pointer is what
// lets Create succeed again.
void ZavedConfig::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// Reads through myPaths rather than ourInstance, so it already works during Init. It returns null
// for a missing table or member, where GetZavedPath returns "".
const char* ZavedConfig::PathMember(const char* aName)
{
  if (!myPaths)
    return nullptr;
  VelmType* locMember = myPaths->FindMember(aName);
  return locMember ? locMember->GetValue() : nullptr;
}

// Compiles the document whose path stands in the path table under aMember. A missing or empty path
// counts as a failure just like a compile error. Either way the failure is logged with aFailure
// and the path, and filed as an error.
bool ZavedConfig::CompileCompanion(VelmNameSpace& aNameSpace, const char* aMember, const char* aFailure)
{
  const char* locPath = PathMember(aMember);
  EverythingIgnorer locIgnorer;
  if (locPath && locPath[0] && VelmCompiler::Compile(aNameSpace, locPath, nullptr, &locIgnorer))
    return true;
  KC_ERROR("%s%s", aFailure, locPath ? locPath : "");
  AddProblemWithVelmMessages(true, OPERATION_SCRIPT_CONFIGURATION, REASON_COMPILE, SOLUTION_LATEST_VERSION);
  return false;
}

bool ZavedConfig::Init(const char* aConfigFile)
{
  // Messages left from earlier compiles would otherwise be attached to a problem reported by this
  // load.
  if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
    locHandler->ClearVelmMessages();
  if (!aConfigFile || !VelmCompiler::Compile(myConfigNamespace, aConfigFile, nullptr, nullptr))
  {
    KC_ERROR("Failed to compile zaved main config file: %s", aConfigFile ? aConfigFile : "");
    AddProblemWithVelmMessages(true, OPERATION_SCRIPT_CONFIGURATION, REASON_COMPILE, SOLUTION_LATEST_VERSION);
    return false;
  }
  // Must come before the companions, because CompileCompanion finds their paths through myPaths.
  // If the instance is missing, the first companion fails and Init ends there.
  myPaths = myConfigNamespace.FindInstance("myZavedPaths", false);

  // The chain stops at the first failure, so one start-up reports one broken companion even if
  // several are damaged.
  if (!CompileCompanion(mySpeedTreeSets, "mySpeedTreeSetsVelm", "Failed to compile speed tree set database file: ") ||
      !CompileCompanion(myKorGrassTypes, "myKorGrassDefinitionVelm", "Failed to compile kor grass definition file: ") ||
      !CompileCompanion(myPrototypes, "myPrototypeVelm", "Failed to compile velm prototype config file: ") ||
      !CompileCompanion(myInstanceBrushes, "myInstanceBrushesVelm", "Failed to compile tree brushes config file: ") ||
      !CompileCompanion(myMoodSetups, "myMoodSetupFile", "Failed to compile mood setup file: "))
    return false;
  // The materials go into a type manager instead of a namespace, so they cannot use
  // CompileCompanion and repeat its checks and reporting here.
  const char* locMaterials = PathMember("myMaterialsListVelmtype");
  if (!locMaterials || !locMaterials[0] || !myGroundMaterialTypes.Compile(locMaterials))
  {
    KC_ERROR("Failed to compile ground materials config file: %s", locMaterials ? locMaterials : "");
    AddProblemWithVelmMessages(true, OPERATION_SCRIPT_CONFIGURATION, REASON_COMPILE, SOLUTION_LATEST_VERSION);
    return false;
  }

  // The legal values of the type named "MaterialID".
  myMaterialIds.RemoveAll();
  // A document without this type is no failure; the material list just stays empty.
  if (VelmType* locType = myGroundMaterialTypes.FindType("MaterialID"))
  {
    VelmTextList locValues;
    locType->GetLegalValues(locValues);
    KC_ListIterator<KC_String> locValue(locValues);
    for (locValue.First(); !locValue.IsDone(); locValue.Next())
      myMaterialIds.Add(locValue.CurrentItem());
  }

  VelmType* locDirs = myPaths ? myPaths->FindMember("myTemplateDirs") : nullptr;
  // The position in myTemplateTypes is the ZavedTemplateType value, so exactly one entry has to be
  // added per pass, in order.
  for (int i = 0; i < NUM_TEMPLATE_TYPES; ++i)
  {
    ZavedTemplateTypeData* locType = new (std::nothrow) ZavedTemplateTypeData();
    if (!locType)
      return false;
    // Folders are matched by position, not by name: member 4 is the folder for TEMPLATE_SUN_FLARE.
    // With only six members, types 6 and 7 get an empty base folder.
    VelmType* locDir = locDirs && i < locDirs->GetNumMembers() ? locDirs->GetMember(i) : nullptr;
    locType->myBaseDir = locDir ? locDir->GetValue() : "";
    // The added slash makes the base folder itself the directory part of the path, not just its
    // parent.
    if (!KF_File::CreateDirectoryForFile(locType->myBaseDir + "/"))
    {
      KC_ERROR("Failed create template base path: %s", locType->myBaseDir.GetString());
      // Only a warning: the loop goes on and the type keeps its folder name, so an uncreatable
      // folder does not stop the editor from starting.
      AddProblemWithVelmMessages(false, OPERATION_SCRIPT_CONFIGURATION, REASON_CREATE_PATH, SOLUTION_DISK);
    }
    // Until Add succeeds the entry belongs to this loop, so it is deleted here on failure;
    // afterwards the destructor owns it.
    if (!myTemplateTypes.Add(locType))
    {
      delete locType;
      return false;
    }
  }
  // Runs as a second loop so that all types exist before the first scan. The returned lists are
  // ignored here.
  for (int i = 0; i < NUM_TEMPLATE_TYPES; ++i)
    GetAllNamesForTemplateType(i, true, true, true);
  return true;
}

// ---- Accessors ----------------------------------------------------------------------

VelmType* ZavedConfig::MainInstance(const char* aName)
{
  // Looks up an instance of the main document by name; a dotted name such as
  // "myCommandPointsConfig.myFortificationSets" reaches an instance inside another. After the
  // assertion a null still goes back to the caller.
  VelmType* locInstance = myConfigNamespace.FindInstance(aName, false);
  KC_ASSERT_TEXT(locInstance, "myConfigNamespace.GetInstanceForName(aName)");
  return locInstance;
}

// The counterpart of MainInstance for the prototype document, with the same assertion and the same
// possible null.
VelmType* ZavedConfig::Prototype(const char* aName)
{
  VelmType* locInstance = myPrototypes.FindInstance(aName, false);
  KC_ASSERT_TEXT(locInstance, "myPrototypes.GetInstanceForName(aName)");
  return locInstance;
}

// Finds a direct member of "myMetaDataPrototypes" instead of using a dotted instance name. If that
// parent is missing, both Prototype's assertion and the one here report it.
VelmType* ZavedConfig::MetaDataMember(const char* aName)
{
  VelmType* locPrototypes = GetMetaDataPrototypes();
  VelmType* locMember = locPrototypes ? locPrototypes->FindMember(aName) : nullptr;
  KC_ASSERT_TEXT(locMember, "GetMetaDataPrototypes().GetMember(aName)");
  return locMember;
}

VelmType* ZavedConfig::GetZavedPaths() { return MainInstance("myZavedPaths"); }

// Static and usable before Create or after Destroy, when it returns "". A configuration that lacks
// "myZavedPaths" altogether triggers MainInstance's assertion first.
const char* ZavedConfig::GetZavedPath(const char* aMember)
{
  VelmType* locPaths = ourInstance ? ourInstance->GetZavedPaths() : nullptr;
  VelmType* locMember = locPaths ? locPaths->FindMember(aMember) : nullptr;
  return locMember ? locMember->GetValue() : "";
}

KC_String ZavedConfig::GetZavedPathText(const char* aMember) { return VelmType::StripQuotes(GetZavedPath(aMember)); }

VelmType* ZavedConfig::GetRendererConfig() { return MainInstance("myRendererConfig"); }
VelmType* ZavedConfig::GetDefaultOptions() { return MainInstance("myDefaultOptions"); }
VelmType* ZavedConfig::GetToolsAndCommands() { return MainInstance("myToolsAndCommands"); }
VelmType* ZavedConfig::GetMissionStatsConfig() { return MainInstance("myZavedMissionStatsConfig"); }
VelmType* ZavedConfig::GetMapEditorConfig() { return MainInstance("myMapEditorConfig"); }
VelmType* ZavedConfig::GetInstanceContainerConfig() { return MainInstance("myInstanceContainerConfig"); }
VelmType* ZavedConfig::GetFortificationSets() { return MainInstance("myCommandPointsConfig.myFortificationSets"); }
VelmType* ZavedConfig::GetPerimeterPointSizeDataList()
{
  return MainInstance("myCommandPointsConfig.myPerimeterPointSizeDataList");
}
VelmType* ZavedConfig::GetBrushData() { return MainInstance("myZavedBrushData"); }
VelmType* ZavedConfig::GetAreaTypes() { return MainInstance("myZavedAreaTypes"); }
VelmType* ZavedConfig::GetWireData() { return MainInstance("myZavedWireData"); }
VelmType* ZavedConfig::GetAllowedModelFolders() { return MainInstance("myAllowedModelFolders"); }
VelmType* ZavedConfig::GetDummyModelFolders() { return MainInstance("myDummyModelFolders"); }
VelmType* ZavedConfig::GetSubmitAreas() { return MainInstance("mySubmitAreas"); }

VelmType* ZavedConfig::GetMetaDataPrototypes() { return Prototype("myMetaDataPrototypes"); }
VelmType* ZavedConfig::GetMetaDataPrototype() { return Prototype("myMetaDataPrototypes.myZavedMetaDataPrototype"); }
VelmType* ZavedConfig::GetInstancePrototypes() { return Prototype("myInstancePrototypes"); }
VelmType* ZavedConfig::GetMapPrototype() { return Prototype("myZavedMap"); }
VelmType* ZavedConfig::GetSinglePlayerDataPrototype() { return Prototype("mySinglePlayerData"); }
VelmType* ZavedConfig::GetCinematicsDataPrototype() { return Prototype("myCinematicsData"); }
VelmType* ZavedConfig::GetLodsDataPrototype() { return Prototype("myLodsData"); }
VelmType* ZavedConfig::GetRoadPresetPrototype() { return Prototype("myRoadPresetPrototype"); }
VelmType* ZavedConfig::GetIntersectionPresetPrototype() { return Prototype("myIntersectionPresetPrototype"); }
VelmType* ZavedConfig::GetCloudSystemPrototype() { return Prototype("myCloudSystemPrototype"); }
VelmType* ZavedConfig::GetSunFlareSetupPrototype() { return Prototype("mySunFlareSetupPrototype"); }
VelmType* ZavedConfig::GetTerrainGenerationPassPrototype()
{
  return Prototype("myMetaDataPrototypes.myTerrainGenerationPassPrototype");
}
VelmType* ZavedConfig::GetTerrainGenerationStackPrototype()
{
  return Prototype("myMetaDataPrototypes.myTerrainGenerationStackPrototype");
}
VelmType* ZavedConfig::GetTerrainGenerationPresetPrototype()
{
  return Prototype("myMetaDataPrototypes.myZavedTerrainGenerationPresetPrototype");
}
VelmType* ZavedConfig::GetObjectivePrototype() { return Prototype("myObjectivePrototype"); }
VelmType* ZavedConfig::GetFeedbackPrototype() { return Prototype("myMetaDataPrototypes.myFeedbackPrototype"); }
VelmType* ZavedConfig::GetBloomConfigPrototype() { return Prototype("myMetaDataPrototypes.myBloomConfigPrototype"); }
VelmType* ZavedConfig::GetBloomSetupPrototype() { return Prototype("myMetaDataPrototypes.myBloomSetupPrototype"); }
VelmType* ZavedConfig::GetCamPosDebugInfoPrototype()
{
  return Prototype("myMetaDataPrototypes.myCamPosDebugInfoPrototype");
}
VelmType* ZavedConfig::GetEnvironmentTemplatePrototype() { return MetaDataMember("myEnvironmentTemplatePrototype"); }
VelmType* ZavedConfig::GetGroundTemplatePrototype() { return MetaDataMember("myGroundTemplatePrototype"); }
VelmType* ZavedConfig::GetSunFlarePresetPrototype() { return MetaDataMember("mySunFlarePresetPrototype"); }
VelmType* ZavedConfig::GetCloudPresetPrototype() { return MetaDataMember("myCloudPresetPrototype"); }
VelmType* ZavedConfig::GetWaterPresetPrototype() { return MetaDataMember("myWaterPresetPrototype"); }

VelmType* ZavedConfig::GetInstanceBrushes()
{
  VelmType* locInstance = myInstanceBrushes.FindInstance("myInstanceBrushes", false);
  KC_ASSERT_TEXT(locInstance, "myInstanceBrushes.GetInstanceForName(\"myInstanceBrushes\")");
  return locInstance;
}

VelmType* ZavedConfig::GetMoodSetups()
{
  VelmType* locInstance = myMoodSetups.FindInstance("myMoodSetups", false);
  KC_ASSERT_TEXT(locInstance, "myMoodSetups.GetInstanceForName(\"myMoodSetups\")");
  return locInstance;
}

// Init checks that the kor grass file compiles, not that it contains this list, so the assertion
// can fire even after a successful start. Use FindKorGrassTypes where having no types is
// acceptable.
VelmType* ZavedConfig::GetKorGrassTypes()
{
  VelmType* locInstance = myKorGrassTypes.FindInstance("myGrassData.myTypes", false);
  KC_ASSERT_TEXT(locInstance, "myKorGrassTypes.GetInstanceForName(\"myGrassData\").GetMember(\"myTypes\")");
  return locInstance;
}

// Unlike GetZavedPath, a missing member asserts and gives null rather than "".
const char* ZavedConfig::GetTempContentCreationDir()
{
  const char* locDir = PathMember("myTempContentCreationDir");
  KC_ASSERT_TEXT(locDir, "myPaths->GetMember(\"myTempContentCreationDir\")");
  return locDir;
}

// anOut is not emptied first, so results of several calls add up. The pointers refer to brushes
// held by myInstanceBrushes, and the caller must not delete them.
void ZavedConfig::GetInstanceBrushesForSpeedTreeSets(const KC_GrowingArray<KC_String>& someSetNames,
                                                     KC_GrowingArray<VelmType*>& anOut)
{
  VelmType* locBrushes = GetInstanceBrushes();
  if (!locBrushes)
    return;
  for (int i = 0; i < locBrushes->GetNumMembers(); ++i)
  {
    VelmType* locBrush = locBrushes->GetMember(i);
    VelmType* locSet = locBrush ? locBrush->FindMember("myBelongsToSpeeTreeSetName") : nullptr;
    // A brush that names no speed tree set matches nothing and is skipped.
    if (!locSet)
      continue;
    // The loop does not stop at a match: with the names "Oak", "Pine", "Oak", a brush of the set
    // "Oak" is appended twice.
    for (const KC_String& locName : someSetNames)
      if (locName == locSet->GetValue())
        anOut.Add(locBrush);
  }
}

// The iterator is already placed on the first id, so a caller can begin with IsDone and
// CurrentItem.
KC_ListIterator<KC_String> ZavedConfig::GetMaterialIds()
{
  KC_ListIterator<KC_String> locIt(myMaterialIds);
  locIt.First();
  return locIt;
}

// Writes to the same file Init read the brushes from. A failure is logged and returned, but not
// filed with the problem handler.
bool ZavedConfig::SaveInstanceBrushes()
{
  const char* locPath = PathMember("myInstanceBrushesVelm");
  if (!locPath || !myInstanceBrushes.Save(locPath))
  {
    KC_ERROR("Could not save the instance brushes to %s", locPath ? locPath : "");
    return false;
  }
  return true;
}

bool ZavedConfig::ReInitKorGrassTypes()
{
  // Read aside: a file that is missing or damaged now keeps the definitions
  // last read, so a map opened meanwhile keeps its grass.
  const char* locPath = PathMember("myKorGrassDefinitionVelm");
  VelmNameSpace locFresh;
  EverythingIgnorer locIgnorer;
  const bool locCompiled =
    locPath && locPath[0] && VelmCompiler::Compile(locFresh, locPath, nullptr, &locIgnorer);
  // Compiling is not enough: a file without the type list would replace good definitions with
  // nothing, so the list is checked before the old ones are cleared.
  if (locCompiled && locFresh.FindInstance("myGrassData.myTypes", false))
  {
    // Clearing first keeps types that were dropped from the file from surviving the merge. Look up
    // pointers obtained from GetKorGrassTypes again after a successful reload.
    myKorGrassTypes.Clear();
    if (myKorGrassTypes.Merge(locFresh))
      return true;
  }
  // Asked at this point rather than on entry, because a failed merge arrives here with the old
  // definitions already cleared; the warning text then tells what is really left.
  const bool locKept = FindKorGrassTypes() != nullptr;
  KC_ERROR("Failed to compile kor grass definition file: %s%s", locPath ? locPath : "",
           !locCompiled ? "" : " (it has no myGrassData.myTypes)");
  KC_String locText;
  locText.Format("The kor grass definition file %s could not be read%s", locPath ? locPath : "",
                 locKept ? "; the definitions read before stay in use" : "; there are no kor grass definitions");
  ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
  if (locHandler)
  {
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetVelmMessages();
    // A warning, not an error, as the editor carries on with whatever definitions remain.
    locHandler->AddWarning(0, OPERATION_KORGRASS, REASON_COMPILE, SOLUTION_LATEST_VERSION, &locMessages, locText);
  }
  return false;
}

// The quiet form of GetKorGrassTypes: null is an ordinary answer here, which ReInitKorGrassTypes
// relies on to test whether definitions exist.
VelmType* ZavedConfig::FindKorGrassTypes()
{
  return myKorGrassTypes.FindInstance("myGrassData.myTypes", false);
}
