// The editor's configuration: the main document "editordata/zaved/zaved.velm"
// and the companion documents it names, compiled once at start-up, from which
// every part of the editor takes its configuration instances, prototypes and
// paths. It also holds the template system (zavedconfig_templates.cpp): per
// type a base folder, the known template names and their documents.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_list.h"
#include "kc_string.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"

class KC_Image;
class KF_SDF;
class VelmType;

enum ZavedTemplateType
{
  TEMPLATE_ENVIRONMENT = 0,
  TEMPLATE_GROUND = 1,
  TEMPLATE_TERRAIN_GENERATION_PRESET = 2,
  TEMPLATE_ROAD_PRESET = 3,
  TEMPLATE_SUN_FLARE = 4,
  TEMPLATE_CLOUDS = 5,
  TEMPLATE_WATER = 6,
  TEMPLATE_ROAD_INTERSECTION_PRESET = 7,
  NUM_TEMPLATE_TYPES = 8,
};

struct ZavedTemplateTypeData
{
  ZavedTemplateTypeData() : myTemplateFiles(7), myTemplateNames(10, 10, true) {}
  // Lower-case name -> path of its document.
  KC_HashMap<const char*, KC_String> myTemplateFiles;
  KC_GrowingArray<KC_String> myTemplateNames;
  KC_String myBaseDir;
};

class ZavedConfig
{
public:
  enum
  {
    THUMBNAIL_WIDTH = 150,
    THUMBNAIL_HEIGHT = 32,
  };
  // What SaveTemplate did: the template written, the overwrite declined by
  // the user (the old template kept), or nothing written for a fault.
  enum TemplateSaveResult
  {
    TEMPLATE_SAVED,
    TEMPLATE_DECLINED,
    TEMPLATE_FAILED,
  };
  // Where a saved template's thumbnail comes from: a new image of the current
  // screen owned by the caller, or null. The view renderer installs it.
  typedef KC_Image* (*ScreenImageSource)();

  static bool Create(const char* aConfigFile);
  static void Destroy();
  static ZavedConfig* GetInstance() { return ourInstance; }
  static bool IsCreated() { return ourInstance != nullptr; }

  // ---- Instances of the main document ----------------------------------------
  VelmType* GetZavedPaths();
  // One member of the editor paths as written; "" without a configuration
  // or without the member.
  static const char* GetZavedPath(const char* aMember);
  // The same member without the quotes a folder with spaces is written in.
  static KC_String GetZavedPathText(const char* aMember);
  VelmType* GetRendererConfig();
  VelmType* GetDefaultOptions();
  VelmType* GetToolsAndCommands();
  VelmType* GetMissionStatsConfig();
  VelmType* GetMapEditorConfig();
  VelmType* GetInstanceContainerConfig();
  VelmType* GetFortificationSets();
  VelmType* GetPerimeterPointSizeDataList();
  VelmType* GetBrushData();
  VelmType* GetAreaTypes();
  VelmType* GetWireData();
  VelmType* GetAllowedModelFolders();
  VelmType* GetDummyModelFolders();
  VelmType* GetSubmitAreas();

  // ---- Prototypes ---------------------------------------------------------------
  VelmType* GetMetaDataPrototypes();
  VelmType* GetMetaDataPrototype();
  VelmType* GetInstancePrototypes();
  VelmType* GetMapPrototype();
  VelmType* GetSinglePlayerDataPrototype();
  VelmType* GetCinematicsDataPrototype();
  VelmType* GetLodsDataPrototype();
  VelmType* GetRoadPresetPrototype();
  VelmType* GetIntersectionPresetPrototype();
  VelmType* GetCloudSystemPrototype();
  VelmType* GetSunFlareSetupPrototype();
  VelmType* GetTerrainGenerationPassPrototype();
  VelmType* GetTerrainGenerationStackPrototype();
  VelmType* GetTerrainGenerationPresetPrototype();
  VelmType* GetObjectivePrototype();
  VelmType* GetFeedbackPrototype();
  VelmType* GetBloomConfigPrototype();
  VelmType* GetBloomSetupPrototype();
  // A bug report at a camera position (the map's camera-position list).
  VelmType* GetCamPosDebugInfoPrototype();
  VelmType* GetEnvironmentTemplatePrototype();
  VelmType* GetGroundTemplatePrototype();
  VelmType* GetSunFlarePresetPrototype();
  VelmType* GetCloudPresetPrototype();
  VelmType* GetWaterPresetPrototype();

  // ---- Other documents ----------------------------------------------------------
  VelmType* GetInstanceBrushes();
  VelmType* GetMoodSetups();
  VelmType* GetKorGrassTypes();
  // The kor grass types, or null when there are none (no assertion).
  VelmType* FindKorGrassTypes();
  const char* GetTempContentCreationDir();
  // Appends every brush whose "myBelongsToSpeeTreeSetName" is one of the
  // names, once per matching name.
  void GetInstanceBrushesForSpeedTreeSets(const KC_GrowingArray<KC_String>& someSetNames,
                                          KC_GrowingArray<VelmType*>& anOut);
  KC_ListIterator<KC_String> GetMaterialIds();
  bool SaveInstanceBrushes();
  // Reads the kor grass definitions again; false (with a warning naming the
  // file) when the file is missing or damaged, which keeps those read before.
  bool ReInitKorGrassTypes();

  // ---- Templates (zavedconfig_templates.cpp) ----------------------------------------
  const KC_GrowingArray<KC_String>& GetAllNamesForTemplateType(int aType, bool anArchivesFlag, bool aFoldersFlag,
                                                               bool aRescanFlag);
  // aName is lower-cased in place. Asks through the dispatcher before an
  // existing template is overwritten; true without saving when not allowed.
  // A name that is no single plain path part (separators, "..", control
  // characters) is refused with a logged error. aResultOut, when given, tells
  // a declined overwrite apart from a save.
  bool SaveTemplate(KC_String& aName, int aType, VelmType* aFirstSource, VelmType* aSecondSource, bool aPackFlag,
                    bool* aDroppedMasksFlag, TemplateSaveResult* aResultOut = nullptr);
  // Why the last SaveTemplate wrote nothing, in words for the map maker (the
  // system's own reason where a folder or file was refused); empty after a
  // save or a declined overwrite.
  const KC_String& GetTemplateSaveError() const { return myTemplateSaveError; }
  // True when aName can name a template folder: not empty, no separator, no
  // ".." and no control character.
  static bool IsValidTemplateName(const char* aName);
  // The template's "myTemplate", valid until the next template operation.
  VelmType* CompileAndGetTemplate(const char* aName, int aType, bool aFromArchiveFlag);
  bool ImportTemplate(const char* aName, int aType, VelmType* aMapData, VelmType* aMetaData, bool aFromArchiveFlag);
  KC_Image* GetTemplateThumbnail(const char* aName, int aType, bool aLoadFlag);
  KC_String GetTemplateThumbnailPath(int aType, const char* aName) const;
  KC_GrowingArray<KC_String> GetTemplateDirs() const;

  static void SetScreenImageSource(ScreenImageSource aSource) { ourScreenImageSource = aSource; }
  static ScreenImageSource GetScreenImageSource() { return ourScreenImageSource; }
  // True when an archive entry's path may be written below the working folder:
  // relative, without ".." parts and without a drive letter.
  static bool IsSafeArchivePath(const char* aPath);

private:
  ZavedConfig();
  ~ZavedConfig();
  ZavedConfig(const ZavedConfig&) = delete;
  ZavedConfig& operator=(const ZavedConfig&) = delete;

  bool Init(const char* aConfigFile);
  bool CompileCompanion(VelmNameSpace& aNameSpace, const char* aMember, const char* aFailure);
  VelmType* MainInstance(const char* aName);
  VelmType* Prototype(const char* aName);
  VelmType* MetaDataMember(const char* aName);
  const char* PathMember(const char* aName);

  bool CopyTemplateFiles(VelmType* anInstance, const char* aPrefix, KC_GrowingArray<KC_String>& aFileList,
                         bool aUniqueFlag);
  bool FillTemplate(VelmType* aClone, int aType, const KC_String& aName, VelmType* aFirstSource,
                    VelmType* aSecondSource, bool* aDroppedMasksFlag);
  void CollectArchiveFiles(const KF_SDF& anArchive);
  bool ExtractTemplateArchive(const char* anArchivePath);
  bool PackTemplateToSDF(const char* anArchivePath, const KC_GrowingArray<KC_String>& someFiles);
  bool AskOverwrite(const char* aName);
  // The prototype a template of that type is cloned from.
  VelmType* TemplatePrototype(int aType);
  // The screen's thumbnail of a template that is shown as a picture.
  void SaveTemplateThumbnail(int aType, const KC_String& aName, VelmType* aClone, KC_GrowingArray<KC_String>& someFiles);
  KC_String MakeUniqueCopyName(const char* aPrefix, const char* aSource);

  static ZavedConfig* ourInstance;
  static ScreenImageSource ourScreenImageSource;

  KC_GrowingArray<KC_String> myTemplateFileList;
  VelmNameSpace myConfigNamespace;
  VelmNameSpace myPrototypes;
  VelmNameSpace mySpeedTreeSets;
  VelmNameSpace myKorGrassTypes;
  VelmNameSpace myInstanceBrushes;
  VelmNameSpace myMoodSetups;
  VelmType* myPaths;
  VelmTypeManager myGroundMaterialTypes;
  KC_List<KC_String> myMaterialIds;
  KC_GrowingArray<ZavedTemplateTypeData*> myTemplateTypes;
  VelmNameSpace myTemplateNamespace;
  KC_String myTemplateSaveError;
};
