// The save of the open map: the height map, the generated files copied under
// their fixed names into the map folder (every member then names its copy),
// the metadata, the placeholder navigation files and the three documents
// with their compiled forms. Every file of one save waits beside its target
// in a batch of writes until all of them are complete; only then do they
// replace the old files together. A save that fails anywhere drops the batch:
// the folder keeps the previous save whole and the map data its old values.
#include "zavedworld.h"

#include "kc_debug.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "kf_writebatch.h"
#include "kc_stringutils.h"
#include "mapeditor.h"
#include "missionstats.h"
#include "surroundeditor.h"
#include "roadeditor.h"
#include "moodeditor.h"
#include "velmnames.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedpersistor.h"
#include "zavedproblemhandler.h"
#include "zavedsaverollback.h"
#include "zavedworldlink.h"
#include "zavedworld_internal.h"

#include <cstring>
#include <deque>

using namespace ZavedWorldCodes;
using namespace ZavedWorldUtil;

namespace
{
  KC_String locWithBlanksReplaced(const KC_String& aPath)
  {
    KC_String locPath(aPath);
    locPath.Replace(' ', '_');
    return locPath;
  }

  // An empty prefix matches nothing here, unlike a plain strncmp with length 0.
  // SaveLayerPendingFiles depends on it: without a configuration its temporary folder is "", and
  // no mask may then count as lying in it.
  bool locStartsWith(const char* aText, const char* aPrefix)
  {
    return aText && aPrefix && aPrefix[0] && strncmp(aText, aPrefix, strlen(aPrefix)) == 0;
  }

  // A database document's compiled form: its path with forward slashes,
  // without its extension, with ".zek"; empty for no document.
  KC_String locCompiledName(const KC_String& aPath)
  {
    if (aPath.IsEmpty())
      return KC_String();
    KC_String locPath(aPath);
    locPath.Replace('\\', '/');
    const int locDot = locPath.ReverseFind('.');
    const int locSlash = locPath.ReverseFind('/');
    if (locDot > locSlash)
      locPath = locPath.Left(locDot);
    return locPath + ".zek";
  }
}

// ---- One copy -------------------------------------------------------------------------------

bool ZavedWorld::CopyPendingFile(const char* aSource, const char* aTarget, VelmType* aMember, bool aReportFlag)
{
  // The common case of one member to rename; the five-argument form does the work.
  return CopyPendingFile(aSource, aTarget, aMember, nullptr, aReportFlag);
}

// Copies one file and then lets up to two members name the copy. True also covers the cases with
// nothing to do, so callers can pass empty members without a test. The members change only after
// the copy has succeeded, and false means they still name the source.
bool ZavedWorld::CopyPendingFile(const char* aSource, const char* aTarget, VelmType* aMember, VelmType* aSecondMember,
                                 bool aReportFlag)
{
  // A file that is already at its target must not be copied onto itself, which is the usual case
  // from the second save on. The comparison without case also catches the same path in another
  // spelling; the members are then left as they are.
  if (IsEmptyValue(aSource) || !aTarget || KF_File::CompareFileNames(aSource, aTarget) ||
      KC_StrCmpNoCase(aSource, aTarget) == 0)
    return true;
  const KC_String locSource(aSource);
  const KC_String locTarget(aTarget);
  // During a save the copy waits beside its target in the save's batch.
  if (KF_File::Copy(locSource, locTarget))
  {
    NameMember(aMember, aSecondMember, locTarget);
    return true;
  }
  // By hand: the file layer reads archives too; the write goes beside the
  // old target and replaces it only when complete.
  bool locCopied = false;
  KF_File locIn;
  if (locIn.Open(locSource, KF_File::OPEN_READ))
  {
    KF_File::CreateDirectoryForFile(locTarget);
    KF_File locOut;
    if (locOut.Open(locTarget, KF_File::OPEN_WRITE))
    {
      // An empty source is a valid file: for size 0 no buffer is needed and nothing is written,
      // but the target is still created. The result of Close counts as well, since the write is
      // complete only then.
      const uint32_t locSize = locIn.GetSize();
      const uint8_t* locData = locIn.GetBuffer();
      locCopied = (locSize == 0 || (locData && locOut.Write(locData, locSize))) && locOut.Close();
    }
  }
  if (!locCopied)
  {
    // The member keeps naming the file that exists.
    ReportFailedCopy(locSource, locTarget, aReportFlag);
    return false;
  }
  NameMember(aMember, aSecondMember, locTarget);
  return true;
}

// aReportFlag decides who hears of it: a warning in the problem list, or just a line in the debug
// log for files whose absence is no concern of the user.
void ZavedWorld::ReportFailedCopy(const char* aSource, const char* aTarget, bool aReportFlag)
{
  KC_String locText;
  locText.Format("Failed to copy pending file %s to %s", aSource, aTarget);
  if (aReportFlag)
    Warning(0, OP_COPY_PENDING, R_COPY, S_CHECK_FILE, locText);
  else
    KC_DEBUG("%s", locText.GetString());
}

// Copies a member's file under a fixed name and keeps its extension. "temp/a17.tga" with the name
// "DetailMap" goes to "DetailMap.tga" in the folder. A missing or empty member counts as success,
// because most of these files are optional.
bool ZavedWorld::CopyMemberFile(VelmType* anOwner, const char* aMember, const char* aFolder, const char* aName,
                                bool aReportFlag)
{
  VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
  if (!locMember || IsEmptyValue(locMember->GetValue()))
    return true;
  const KC_String locSource(locMember->GetValue());
  KC_String locTarget;
  locTarget.Format("%s/%s.%s", aFolder, aName, KF_File::GetExtension(locSource).GetString());
  return CopyPendingFile(locSource, locTarget, locMember, aReportFlag);
}

// Like CopyMemberFile, but the target takes the source's own file name, made plain by
// MakePlainFileName. It serves members whose file name tells them apart where no fixed name is
// given.
bool ZavedWorld::CopyMemberFileKeepName(VelmType* anOwner, const char* aMember, const char* aFolder,
                                        bool aReportFlag)
{
  VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
  if (!locMember || IsEmptyValue(locMember->GetValue()))
    return true;
  const KC_String locSource(locMember->GetValue());
  const KC_String locTarget = KC_String(aFolder) + "/" + MakePlainFileName(KF_File::GetFileName(locSource));
  return CopyPendingFile(locSource, locTarget, locMember, aReportFlag);
}

// Names a file without copying it, for files that another part of the save writes. A member that
// does not exist is passed over.
void ZavedWorld::NameMember(VelmType* anOwner, const char* aMember, const char* aPath)
{
  if (VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr)
    locMember->Assign(aPath);
}

void ZavedWorld::NameMember(VelmType* aMember, VelmType* aSecondMember, const char* aPath)
{
  if (aMember)
    aMember->Assign(aPath);
  if (aSecondMember)
    aSecondMember->Assign(aPath);
}

// Walks the whole tree below a template instance with a queue instead of recursive calls, and
// copies the files its "FILE" leaves name into the given subfolder of the map.
void ZavedWorld::RecursiveSavePendingTemplateFiles(VelmType* anInstance, const char* aSubfolder)
{
  if (!anInstance)
    return;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  KC_GrowingArray<KC_String> locTemplateDirs;
  if (locConfig)
    locTemplateDirs = locConfig->GetTemplateDirs();
  const KC_String locFolder = GetMapDir() + "/" + aSubfolder;
  std::deque<VelmType*> locQueue;
  locQueue.push_back(anInstance);
  while (!locQueue.empty())
  {
    VelmType* locInstance = locQueue.front();
    locQueue.pop_front();
    // A member that has members of its own is only a way to its leaves; its own value is not
    // looked at.
    if (locInstance->GetNumMembers() > 0)
    {
      for (int i = 0; i < locInstance->GetNumMembers(); ++i)
        if (VelmType* locMember = locInstance->GetMember(i))
          locQueue.push_back(locMember);
      continue;
    }
    if (strcmp(locInstance->GetTypeName(), "FILE") != 0 || IsEmptyValue(locInstance->GetValue()))
      continue;
    const KC_String locSource(locInstance->GetValue());
    // After a rename each named file is copied, so that the new map folder does not lean on the
    // old one. Otherwise only files whose path contains a template folder are taken; files from
    // elsewhere stay where they are. Empty template folders are skipped, as an empty text could be
    // found in any path.
    bool locCopy = myIsRenamedFlag;
    for (int i = 0; !locCopy && i < locTemplateDirs.Count(); ++i)
      locCopy = !locTemplateDirs[i].IsEmpty() && locSource.Find(locTemplateDirs[i]) >= 0;
    if (!locCopy)
      continue;
    const KC_String locTarget = locFolder + "/" + MakePlainFileName(KF_File::GetFileName(locSource));
    KF_File::CreateDirectoryForFile(locTarget);
    // A failed copy of the environment map gives no warning in the problem list, though the error
    // log below still receives it.
    const bool locReport = strcmp(locInstance->GetName(), "myMapEnvmap") != 0;
    if (!CopyPendingFile(locSource, locTarget, locInstance, locReport))
      KC_ERROR("Failed to copy template file '%s' to '%s' (member %s)", locSource.GetString(), locTarget.GetString(),
               locInstance->GetName());
  }
}

// ---- The pending files ------------------------------------------------------------------------

void ZavedWorld::SaveTilePendingFiles(const KC_String& aMapDir)
{
  VelmType* locTiles = myMapData->FindMember("myMapTiles");
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  VelmType* locLowRes = locMeta ? locMeta->FindMember("myLowResReferenceMapTiles") : nullptr;
  // The list is capped at TEXTURESPLITS squared, the number of tiles of the ground; surplus
  // entries keep their files as they are.
  const int locCount = locTiles ? std::min(locTiles->GetNumMembers(), TEXTURESPLITS * TEXTURESPLITS) : 0;
  KC_String locName, locMember, locDds;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locTile = locTiles->GetMember(i);
    if (!locTile)
      continue;
    // The flag chooses between two forms of a tile: below 1 it has one texture, "myTexture0",
    // otherwise four, "myTexture0" to "myTexture3", in the "Hires" folder.
    if (locTile->GetMemberValueInt("myIsTileWithSubTilesFlag") < 1)
    {
      // Row 1: one whole tile; a TGA replaces an older DDS of it.
      const KC_String locSource(Value(locTile, "myTexture0"));
      locName.Format("ProcTex%d", i);
      if (!IsEmptyValue(locSource) && KF_File::GetExtension(locSource).MakeLower() == "tga")
      {
        locDds.Format("%s/ProcTex%d.dds", aMapDir.GetString(), i);
        KF_File::Delete(locDds);
      }
      CopyMemberFile(locTile, "myTexture0", aMapDir, locName, true);
      continue;
    }
    // Rows 2 and 3: the four sub-tiles and their low-resolution references.
    VelmType* locRef = locLowRes && i < locLowRes->GetNumMembers() ? locLowRes->GetMember(i) : nullptr;
    for (int j = 0; j < 4; ++j)
    {
      locMember.Format("myTexture%d", j);
      const KC_String locSource(Value(locTile, locMember));
      if (!IsEmptyValue(locSource) && KF_File::GetExtension(locSource).MakeLower() == "tga")
      {
        locDds.Format("%s/Hires/ProcTex%d_%d.dds", aMapDir.GetString(), i, j);
        KF_File::Delete(locDds);
      }
      // The tile's index and the sub-tile's index make the name, so tile 5 with sub-tile 2 goes to
      // "Hires/ProcTex5_2" with the source's extension. The order of the tile list is therefore
      // part of the file names.
      locName.Format("ProcTex%d_%d", i, j);
      CopyMemberFile(locTile, locMember, aMapDir + "/Hires", locName, true);
      if (locRef)
      {
        const KC_String locRefSource(Value(locRef, locMember));
        if (!IsEmptyValue(locRefSource) && KF_File::GetExtension(locRefSource).MakeLower() == "tga")
        {
          locDds.Format("%s/Hires/LowresRef/ProcTex%d_%d.dds", aMapDir.GetString(), i, j);
          KF_File::Delete(locDds);
        }
        locName.Format("ProcTex%d_%d_lowres", i, j);
        CopyMemberFile(locRef, locMember, aMapDir + "/Hires/LowresRef", locName, true);
      }
    }
  }
}

// Copies the editor's own working files into the metadata folder. These members belong to the
// metadata and not to the map data, so the copies must be made before WriteMapFiles saves the
// metadata, or it would be written with the temporary names.
void ZavedWorld::SaveLayerPendingFiles(const KC_String& aMetaDir)
{
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  if (!locMeta)
    return;
  const char* locTemp = ZavedConfig::GetInstance() ? ZavedConfig::GetInstance()->GetTempContentCreationDir() : "";
  VelmType* locLayers = locMeta->FindMember("myLayers");
  const int locCount = locLayers ? locLayers->GetNumMembers() : 0;
  // Rows 4 and 6: the masks of each layer, named after the layer.
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locLayer = locLayers->GetMember(i);
    if (!locLayer)
      continue;
    const KC_String locName = MakePlainFileName(Value(locLayer, "myName"));
    const KC_String locMask(Value(locLayer, "myMaskOverride"));
    if (!IsEmptyValue(locMask))
    {
      KC_String locTarget;
      locTarget.Format("%s/MaskOverride_%s.%s", aMetaDir.GetString(), locName.GetString(),
                       KF_File::GetExtension(locMask).GetString());
      CopyPendingFile(locMask, locWithBlanksReplaced(locTarget), locLayer->FindMember("myMaskOverride"), true);
    }
  }
  // Row 5.
  CopyMemberFile(locMeta, "myTerrainCutoutAlphaMask", aMetaDir, "terrain_cutout_alpha_mask", true);
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locLayer = locLayers->GetMember(i);
    const KC_String locOriginal(locLayer ? Value(locLayer, "myMaskOverrideOriginal") : KC_String());
    // An original mask is copied only while it still lies in the temporary folder, since an
    // imported one elsewhere is the user's own file. The comparison is a plain one of the path's
    // beginning, case included.
    if (!locLayer || IsEmptyValue(locOriginal) || !locStartsWith(locOriginal, locTemp))
      continue;
    KC_String locTarget;
    locTarget.Format("%s/MaskOverrideOriginal_%s.%s", aMetaDir.GetString(),
                     MakePlainFileName(Value(locLayer, "myName")).GetString(),
                     KF_File::GetExtension(locOriginal).GetString());
    CopyPendingFile(locOriginal, locWithBlanksReplaced(locTarget), locLayer->FindMember("myMaskOverrideOriginal"),
                    true);
  }
  // Rows 7 and 8.
  VelmType* locBlendMaps = locMeta->FindMember("myZavedTileBlendmaps");
  for (int i = 0; locBlendMaps && i < locBlendMaps->GetNumMembers(); ++i)
    CopyMemberFileKeepName(locBlendMaps->GetMember(i), "myBlendMapFile", aMetaDir, true);
  CopyMemberFile(locMeta, "mySurrMeshFile", aMetaDir, "SurrMesh", true);
}

void ZavedWorld::SaveGroundPendingFiles(const KC_String& aMapDir)
{
  // Row 9: copied into the DDS member, then the other member names it.
  VelmType* locSpec = myMapData->FindMember("myGroundSpecWeightMap");
  VelmType* locSpecDds = myMapData->FindMember("myGroundSpecWeightMapDDS");
  if (locSpec && locSpecDds && !IsEmptyValue(locSpec->GetValue()))
  {
    const KC_String locSource(locSpec->GetValue());
    const KC_String locTarget = aMapDir + "/GroundSpecWeightMapDDS." + KF_File::GetExtension(locSource);
    // Both members are handed over together, so they change together: after a failed copy neither
    // names the new file.
    CopyPendingFile(locSource, locTarget, locSpecDds, locSpec, true);
  }
  // Rows 10 and 11.
  CopyMemberFile(myMapData, "myHitEffectsSpawnFile", aMapDir, "HitEffectSpawnMap", true);
  if (VelmType* locTint = myMapData->FindMember("myHitEffectsColorTintFile"))
  {
    const char* locValue = locTint->GetValue();
    // No copy is made here. The tint member is given the name "GroundColorMap", under which
    // SaveDetailPendingFiles later stores the file of "myAutoPropColorMapFile". The extension
    // comes from the old value, or is "dds" when there was none.
    const KC_String locExtension = IsEmptyValue(locValue) ? KC_String("dds") : KF_File::GetExtension(locValue);
    locTint->Assign(aMapDir + "/GroundColorMap." + locExtension);
  }
}

void ZavedWorld::SaveDetailPendingFiles(const KC_String& aMapDir)
{
  struct Row
  {
    const char* myMember;
    const char* myName;
  };
  // Pairs of member and file name. A further detail texture needs just a row here, but its name
  // must differ from the others, as they share the map folder.
  static const Row locRows[] = {
    {"myDetailTextureFile", "DetailTexture"},       {"myDetailTextureFile2", "DetailTexture2"},
    {"myDetailTextureFile3", "DetailTexture3_HighEnd"}, {"myDetailMapFile", "DetailMap"},
    {"myDetailMapFile2", "DetailMap2"},             {"myHighendDetailMapFile1", "DetailMap1_HighEnd"},
    {"myHighendDetailMapFile2", "DetailMap2_HighEnd"}, {"myHighendDetailMapFile3", "DetailMap3_HighEnd"},
  };
  for (const Row& locRow : locRows)
    CopyMemberFile(myMapData, locRow.myMember, aMapDir, locRow.myName, true);
  static const char* const locKeepName[] = {
    "myNonOverriddenHighendDetailMask1", "myNonOverriddenHighendDetailMask2", "myNonOverriddenHighendDetailMask3",
    "myNonOverriddenDetailMask1",        "myNonOverriddenDetailMask2",        "myOverrideHighendDetailMask1",
    "myOverrideHighendDetailMask2",      "myOverrideHighendDetailMask3",
  };
  for (const char* locMember : locKeepName)
    CopyMemberFileKeepName(myMapData, locMember, aMapDir, true);
  // Row 16: the first 32 autoprop weight maps.
  VelmType* locTypes = myMapData->FindMember("myAutoPropTypeList");
  KC_String locName;
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    // Numbered by the position in the list, counting types without a weight map too: with maps on
    // types 0 and 2 the files are 0 and 2, and there is no 1. This numbering differs from the
    // entry index in BuildAutoPropCreationData.
    locName.Format("AutopropWeightMap%d", i);
    CopyMemberFile(locTypes->GetMember(i), "myWeightMap", aMapDir, locName, true);
  }
  // Rows 17 to 19.
  CopyMemberFile(myMapData, "myAutoPropColorMapFile", aMapDir, "GroundColorMap", true);
  CopyMemberFile(myMapData, "myGroundColorMapDDS", aMapDir, "GroundTextureLowRes", true);
  CopyMemberFile(myMapData, "myGroundLowResTextureFile", aMapDir, "GroundTextureLowRes", true);
  VelmType* locGrassTypes = myMapData->FindMember("myGrassData.myTypes");
  for (int i = 0; locGrassTypes && i < locGrassTypes->GetNumMembers(); ++i)
  {
    VelmType* locType = locGrassTypes->GetMember(i);
    VelmType* locLayers = locType ? locType->FindMember("myLayers") : nullptr;
    // These are the per-map files RebuildKorGrassTypes carries over from one list to the next, so
    // a rebuild after a save finds the names in the map folder.
    for (int j = 0; locLayers && j < locLayers->GetNumMembers(); ++j)
    {
      VelmType* locLayer = locLayers->GetMember(j);
      CopyMemberFileKeepName(locLayer, "myPerMapWeightmap", aMapDir, true);
      CopyMemberFileKeepName(locLayer, "myPerMapGroundColormap", aMapDir, true);
      CopyMemberFileKeepName(locLayer, "myPerMapGroundSpecWeightMap", aMapDir, true);
    }
  }
}

void ZavedWorld::SaveMiscPendingFiles(const KC_String& aMapDir, const KC_String& aMetaDir)
{
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  // Row 20: the overview images are the view renderer's; the members name them.
  if (myInstanceContainer)
    myInstanceContainer->SetDontDrawPropsHidden(true);
  NameMember(myMapData, "myOverViewMapFile", aMapDir + "/OverviewMap.dds");
  NameMember(myMapData, "myOverViewMapExtendedFile", aMapDir + "/OverviewExtendedMap.dds");
  if (myInstanceContainer)
    myInstanceContainer->SetDontDrawPropsHidden(false);
  // Rows 21 and 22.
  CopyMemberFile(locMeta, "mySavedSurrMeshDetailTexture", aMapDir + "/SurroundMeshes", "SurrMeshDetailTexture", true);
  VelmType* locSurrTextures = locMeta ? locMeta->FindMember("mySavedSurrMeshTextures") : nullptr;
  KC_String locName;
  // At most eight surround textures are stored. Here the list's entries themselves hold the paths,
  // so there is no member to look up by name and CopyPendingFile is called directly.
  for (int i = 0; locSurrTextures && i < 8 && i < locSurrTextures->GetNumMembers(); ++i)
  {
    locName.Format("SurrMeshTexture%d", i);
    VelmType* locEntry = locSurrTextures->GetMember(i);
    if (locEntry && !IsEmptyValue(locEntry->GetValue()))
    {
      const KC_String locSource(locEntry->GetValue());
      CopyPendingFile(locSource, aMapDir + "/SurroundMeshes/" + locName + "." + KF_File::GetExtension(locSource),
                      locEntry, true);
    }
  }
  // Rows 23 and 24.
  CopyMemberFile(myMapData, "myEnvironment.myCloudMap", aMapDir, "CloudMap", true);
  CopyMemberFile(myMapData, "myEnvironment.mySkyModel", aMapDir, "SkyModel", true);
  struct Template
  {
    const char* myMember;
    const char* myFolder;
  };
  static const Template locTemplates[] = {
    {"myEnvironment", "environment"}, {"myWaterData", "water"}, {"mySunData", "sun"},
    {"myCloudsData", "clouds"},       {"myCameraEffectObject", "precipitation"},
  };
  // Each block gets a subfolder of its own, so equal file names in two templates, say in the water
  // and the sun, do not overwrite each other. A block the map lacks is null and returns at once.
  for (const Template& locTemplate : locTemplates)
    RecursiveSavePendingTemplateFiles(myMapData->FindMember(locTemplate.myMember), locTemplate.myFolder);
  // Row 25: the bloom setups.
  const KC_String locBloom = aMapDir + "/BloomConfig.ini";
  if (ourBloomWriter && !ourBloomWriter(locBloom))
    KC_ERROR("Failed to save the bloom setups to '%s'", locBloom.GetString());
  NameMember(myMapData, "myBloomConfigFile", locBloom);
  // Rows 26 to 28.
  // The map editor has just written the heights from memory; the file the
  // member names (the last import's copy, or the default heights of a new
  // map) predates every edit since and must not be copied over them.
  if (myMapEditor)
    NameMember(myMapData, "myHeightMapFile", aMapDir + "/HeightMap.raw");
  else
    CopyMemberFile(myMapData, "myHeightMapFile", aMapDir, "HeightMap", true);
  CopyMemberFile(myMapData, "myHeightmapLodsFile", aMapDir, "HeightMapLods", true);
  CopyMemberFile(myMapData, "myLodsDataFile", aMapDir, myMapName + "_LodsData", true);
  CopyMemberFile(myMapData, "myHighendWreckTextureFile", aMapDir, "wrecktexture", true);
  CopyMemberFile(locMeta, "myCachedTextureMap512", aMetaDir, "TextureMap", true);
  CopyMemberFile(myMapData, "myInvisibleHeightmapFile", aMapDir, "ExtraHeightMap", true);
  // Rows 29 and 30.
  static const char* const locRoadMasks[] = {"myOverlayRoadsAlphaMask", "myOverlayRoadsBrightnessMask",
                                             "myUnderlayRoadsAlphaMask", "myUnderlayRoadsBrightnessMask"};
  for (const char* locMember : locRoadMasks)
    CopyMemberFile(locMeta, locMember, aMetaDir, locMember, true);
  VelmType* locImported = locMeta ? locMeta->FindMember("myImportedRoadModels") : nullptr;
  for (int i = 0; locImported && i < locImported->GetNumMembers(); ++i)
  {
    VelmType* locModel = locImported->GetMember(i);
    if (!locModel)
      continue;
    KC_String locModelName(Value(locModel, "myImportedModel"));
    // Cuts the model's name at its first dot so that the mask gets an extension of its own:
    // "bridge.mrb" leads to "bridge_ImportedAlphaMask" and "bridge_ImportedBrightnessMask".
    const int locDot = locModelName.FindChar('.');
    if (locDot >= 0)
      locModelName = locModelName.Left(locDot);
    locModelName = MakePlainFileName(locModelName);
    CopyMemberFile(locModel, "myAlphaMask", aMetaDir, locModelName + "_ImportedAlphaMask", true);
    CopyMemberFile(locModel, "myBrightnessMask", aMetaDir, locModelName + "_ImportedBrightnessMask", true);
  }
  // Rows 31 to 33.
  CopyMemberFile(myMapData, "myWaterData.myWaterMeshFile", aMapDir, "WaterMesh", true);
  CopyMemberFile(locMeta, "myGeneratedShadowMap", aMetaDir, "ShadowMap", true);
  CopyMemberFile(locMeta, "myGeneratedShadowSurroundMap", aMetaDir, "ShadowSurroundMap", true);
  CopyMemberFile(myMapData, "myRigidGroundFile", aMapDir, "rigidgroundmap", true);
}

void ZavedWorld::SaveGameplayPendingFiles(const KC_String& aMapDir)
{
  // Row 34: the starting deployment masks.
  const KC_String locMasks = aMapDir + "/deploymentareamasks";
  KF_File::CreatePath(locMasks + "/");
  static const char* const locTeamMasks[] = {"myMissionStats.myStartingDeploymentAreaMaskTeam1",
                                             "myMissionStats.myStartingDeploymentAreaMaskTeam2"};
  // The array counts from 0 and the file names from 1, hence t + 1: the first member goes to
  // "team1_starting_deployment_area_mask.tga".
  for (int t = 0; t < 2; ++t)
  {
    VelmType* locMember = myMapData->FindMember(locTeamMasks[t]);
    if (locMember && !IsEmptyValue(locMember->GetValue()))
    {
      KC_String locTarget;
      locTarget.Format("%s/team%d_starting_deployment_area_mask.tga", locMasks.GetString(), t + 1);
      CopyPendingFile(KC_String(locMember->GetValue()), locTarget, locMember, true);
    }
  }
  SaveCommandPointMasks(locMasks);
  // Rows 36 to 39.
  CopyMemberFile(myMapData, "myPathFile", aMapDir, myMapName, false);
  KC_String locMember, locName;
  // For a map "Hill" and n = 1 both files get the base name "Hill_path1", and just their
  // extensions keep them apart. The loop has to run before SaveEmptyPathmaps, which checks the
  // files under the names the members hold by then.
  for (int n = 1; n <= 4; ++n)
  {
    locName.Format("%s_path%d", myMapName.GetString(), n);
    locMember.Format("myPathFile%d", n);
    CopyMemberFile(myMapData, locMember, aMapDir, locName, true);
    locMember.Format("myPathBlockFile%d", n);
    CopyMemberFile(myMapData, locMember, aMapDir, locName, true);
  }
  CopyMemberFile(myMapData, "myCoverFile", aMapDir, "coverfile", true);
  CopyMemberFile(myMapData, "myForestMapFile", aMapDir, "forestmap", false);
  CopyMemberFile(myMapData, "myTerrainAnalysisFile", aMapDir, "analysis", false);
  CopyMemberFile(myMapData, "myStrengthHintsFile", aMapDir, "strengthhintmap", false);
  // Row 40.
  CopyMemberFile(myMapData, "myPythonServerScript", aMapDir + "/python", "server", true);
  CopyMemberFile(myMapData, "myPythonClientScript", aMapDir + "/python", "client", true);
  CopyMemberFile(myMapData, "myPythonServerAutogenScript", aMapDir + "/python", "server_autogen", true);
}

// Copies the deployment mask of each command point, or clears the member in game modes that do not
// use masks.
void ZavedWorld::SaveCommandPointMasks(const KC_String& aMasksFolder)
{
  // Row 35: the mask of every command point, named after the point, in the
  // modes with a front line; the others have none.
  const KC_String locMode = myMissionStats ? myMissionStats->GetGameMode() : KC_String();
  // Without mission stats the mode is an empty text, which matches neither name and so counts as a
  // mode without masks.
  const bool locWithMasks = locMode == "Assault" || locMode == "TugOfWar";
  KC_GrowingArray<void*> locPoints(16, 16, false);
  if (myLink)
    myLink->GetCommandPoints(locPoints);
  for (void* locPoint : locPoints)
  {
    // myLink needs no test inside the loop: without a link the list of points stays empty and the
    // body is not entered.
    VelmType* locVelm = myLink->GetInstanceVelm(locPoint);
    VelmType* locMember = locVelm ? locVelm->FindMember("myDeploymentAreaMask") : nullptr;
    if (!locMember)
      continue;
    if (!locWithMasks)
    {
      locMember->Assign("<empty>");
      continue;
    }
    const char* locFault = KF_GetFileNameFault(locVelm->GetName());
    if (locFault)
    {
      // Reported when the map was opened; no file is named after it.
      KC_DEBUG("The command point '%s' keeps its deployment mask where it is: its name %s", locVelm->GetName(),
               locFault);
      continue;
    }
    KC_String locTarget;
    locTarget.Format("%s/%s_deployment_area_mask.tga", aMasksFolder.GetString(), locVelm->GetName());
    // A point without a mask has an empty value, for which CopyPendingFile does nothing and
    // returns true.
    CopyPendingFile(KC_String(locMember->GetValue()), locTarget, locMember, true);
  }
}

// Copies the session's generated files into the map and metadata folders, group by group. The
// folders are made first because the copies go into them.
bool ZavedWorld::SavePendingFiles()
{
  const KC_String locMapDir = GetMapDir();
  const KC_String locMetaDir = GetMetaDataDir();
  // A path made ends in its separator: the part after the last one would be
  // taken for a file name and not made.
  static const char* const locFolders[] = {"python/", "Roads/", "SurroundMeshes/", "Hires/", "Hires/LowresRef/"};
  for (const char* locFolder : locFolders)
    KF_File::CreatePath(locMapDir + "/" + locFolder);
  KF_File::CreatePath(locMetaDir + "/");
  SaveTilePendingFiles(locMapDir);
  SaveLayerPendingFiles(locMetaDir);
  SaveGroundPendingFiles(locMapDir);
  SaveDetailPendingFiles(locMapDir);
  SaveMiscPendingFiles(locMapDir, locMetaDir);
  SaveGameplayPendingFiles(locMapDir);
  // Read after the copies, so the three cached script paths name the files in the map folder and
  // not the ones they were copied from.
  myPythonServerScript = Value(myMapData, "myPythonServerScript");
  myPythonClientScript = Value(myMapData, "myPythonClientScript");
  myPythonServerAutogenScript = Value(myMapData, "myPythonServerAutogenScript");
  // A single failed copy does not stop the group functions: it is reported where it happens and
  // its member keeps the old path. Whether the save as a whole stands is decided in EndSave, which
  // also asks the batch for failures.
  return true;
}

// ---- Placeholder navigation files ----------------------------------------------------------

bool ZavedWorld::WriteBlockPlaceholder(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    Error(0, OP_SAVE_WORLD, R_CREATE_FILE, S_CHECK_DATA, aPath);
    return false;
  }
  const uint8_t locZeros[16] = {};
  if (!locFile.Write(locZeros, sizeof(locZeros)) || !locFile.Close())
  {
    Error(0, OP_SAVE_WORLD, R_WRITE_FILE, S_CHECK_DATA, aPath);
    return false;
  }
  return true;
}

// Writes the smallest navigation mesh with an area: a single square, so that the map has a file at
// the place its member names.
bool ZavedWorld::WritePathPlaceholder(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    Error(0, OP_SAVE_WORLD, R_CREATE_FILE, S_CHECK_DATA, aPath);
    return false;
  }
  // One square of 4000 x 4000 units: 4 edges (start, end, end - start) and
  // one polygon of those 4 edges.
  static const float locEdges[4][6] = {
    {0, 0, 4000, 0, 4000, 0},
    {4000, 0, 4000, 4000, 0, 4000},
    {4000, 4000, 0, 4000, -4000, 0},
    {0, 4000, 0, 0, 0, -4000},
  };
  // The order in the file is fixed: edge count, polygon count, the 24 edge values, the polygon's
  // edge count and its edge indices. The types matter as much as the order, since the polygon's
  // count is 16 bits wide and the other integers 32.
  uint32_t locEdgeCount = 4, locPolygonCount = 1;
  uint16_t locPolygonEdges = 4;
  bool locOk = locFile.WriteTyped(locEdgeCount) && locFile.WriteTyped(locPolygonCount);
  for (int e = 0; locOk && e < 4; ++e)
    for (int v = 0; locOk && v < 6; ++v)
    {
      // In each row the last pair is end minus start: the second edge runs from (4000, 0) to
      // (4000, 4000) and stores (0, 4000). Anyone who changes a corner must correct that pair and
      // the neighbouring edge, whose start is this one's end.
      float locValue = locEdges[e][v];
      locOk = locFile.WriteTyped(locValue);
    }
  locOk = locOk && locFile.WriteTyped(locPolygonEdges);
  for (uint32_t i = 0; locOk && i < 4; ++i)
  {
    // The polygon uses the edges 0, 1, 2, 3 in the order they were written, which closes the
    // square: the last edge ends at (0, 0), where the first begins.
    uint32_t locIndex = i;
    locOk = locFile.WriteTyped(locIndex);
  }
  if (!locOk || !locFile.Close())
  {
    KC_ERROR("ZavedWorld::SaveEmptyPathmaps(): Failed to write '%s'", aPath);
    return false;
  }
  return true;
}

// Fills gaps only: a member with an empty path is skipped and an existing file is left alone, so
// real navigation data is not replaced by a placeholder. The first file that cannot be written
// ends the function with false, and the save with it.
bool ZavedWorld::SaveEmptyPathmaps()
{
  KC_String locMember;
  for (int n = 1; n <= 4; ++n)
  {
    locMember.Format("myPathBlockFile%d", n);
    const KC_String locPath(Value(myMapData, locMember));
    if (!IsEmptyValue(locPath) && !KF_File::FileExists(locPath) && !WriteBlockPlaceholder(locPath))
      return false;
  }
  for (int n = 1; n <= 4; ++n)
  {
    locMember.Format("myPathFile%d", n);
    const KC_String locPath(Value(myMapData, locMember));
    if (!IsEmptyValue(locPath) && !KF_File::FileExists(locPath) && !WritePathPlaceholder(locPath))
      return false;
  }
  return true;
}

// ---- Documents ---------------------------------------------------------------------------------

bool ZavedWorld::PersistMapData(const char* aMapName)
{
  // An empty companion has nothing to convert, and a map whose save fails
  // there cannot be saved at all: it is made anew from its defaults.
  if (!mySinglePlayerNamespace.FindInstance("mySinglePlayerData", false) &&
      !RebuildCompanion(mySinglePlayerNamespace, "The map's single-player document is empty"))
    return false;
  if (!myCinematicsNamespace.FindInstance("myCinematicsData", false) &&
      !RebuildCompanion(myCinematicsNamespace, "The map's cinematics document is empty"))
    return false;
  // The two companion documents are written before the map's own. Each one's compiled name is then
  // set in the map data, and the map document must be written after both, or its files would still
  // carry the old names.
  const KC_String locMaps = GetMapsFolder();
  KC_String locVelm, locZek;
  locVelm.Format("%s/%s/%s_SinglePlayerData.velm", locMaps.GetString(), aMapName, aMapName);
  locZek.Format("%s/%s/%s_SinglePlayerData.zek", locMaps.GetString(), aMapName, aMapName);
  KC_String locText;
  // Each document is saved as text first and then converted from the same namespace in memory.
  // Both forms are needed, so a failure of either ends the save with an error that names the path.
  if (!mySinglePlayerNamespace.Save(locVelm))
  {
    locText.Format("Failed to persist single player map velm to path: %s", locVelm.GetString());
    Error(0, OP_SAVE_WORLD, R_PERSIST, S_CHECK_DISK, locText);
    return false;
  }
  if (!VelmToZek::GetInstance().ConvertVelmToZek(mySinglePlayerNamespace, locZek))
  {
    locText.Format("Failed to convert singleplayer map velm to zek: %s", locZek.GetString());
    Error(0, OP_SAVE_WORLD, R_CONVERT_FAILED, S_CHECK_DISK, locText);
    return false;
  }
  Set(myMapData, "mySinglePlayerDataFile", locZek);
  const char* locCin = ZavedConfig::GetZavedPath("myCinematicsMapsDir");
  KC_String locCinDir;
  locCinDir.Format("%s/%s", locCin, aMapName);
  // The cinematics live outside the map folder, in a tree of their own, so SavePendingFiles has
  // not made this directory. The closing slash makes CreatePath create the last part too.
  if (!KF_File::IsDirectory(locCinDir) && !KF_File::CreatePath(locCinDir + "/"))
  {
    locText.Format("Could not create map cinematics directory: %s", locCinDir.GetString());
    Error(0, OP_SAVE_WORLD, R_CINEMATICS_DIR, S_CHECK_DATA, locText);
    return false;
  }
  locVelm.Format("%s/%s/%s_CinematicsData.velm", locCin, aMapName, aMapName);
  locZek.Format("%s/%s/%s_CinematicsData.zek", locCin, aMapName, aMapName);
  if (!myCinematicsNamespace.Save(locVelm))
  {
    locText.Format("Failed to persist cinematic map velm to path: %s", locVelm.GetString());
    Error(0, OP_SAVE_WORLD, R_PERSIST, S_CHECK_DISK, locText);
    return false;
  }
  if (!VelmToZek::GetInstance().ConvertVelmToZek(myCinematicsNamespace, locZek))
  {
    locText.Format("Failed to convert cinematic map velm to zek: %s", locZek.GetString());
    Error(0, OP_SAVE_WORLD, R_CONVERT_FAILED, S_CHECK_DISK, locText);
    return false;
  }
  Set(myMapData, "myCinematicsDataFile", locZek);
  locVelm.Format("%s/%s/%s.velm", locMaps.GetString(), aMapName, aMapName);
  locZek.Format("%s/%s/%s.zek", locMaps.GetString(), aMapName, aMapName);
  // From here on the map data must not change: a value set after this line would be missing from
  // both forms of the map document.
  if (!myMapNamespace.Save(locVelm))
  {
    locText.Format("Failed to persist mapvelm to path: %s", locVelm.GetString());
    Error(0, OP_SAVE_WORLD, R_PERSIST, S_CHECK_DISK, locText);
    return false;
  }
  if (!VelmToZek::GetInstance().ConvertVelmToZek(myMapNamespace, locZek))
  {
    locText.Format("Failed to convert map velm to zek: %s", locZek.GetString());
    Error(0, OP_SAVE_WORLD, R_CONVERT_FAILED, S_CHECK_DATA, locText);
    return false;
  }
  return true;
}

// ---- The save ----------------------------------------------------------------------------------

void ZavedWorld::UpdateMapDataForSave()
{
  // A.
  if (myZavedMapMetaData)
    Set(myMapData, "myZavedMetaData", myZavedMapMetaData->GetPath());
  KC_String locValue;
  // The order of these values has to match the member names below: minimum X and Z, then maximum X
  // and Z. The two arrays are joined by index alone.
  const float locValues[4] = {myPlayableMinX, myPlayableMinZ, myPlayableMaxX, myPlayableMaxZ};
  static const char* const locMembers[4] = {"myPlayfieldMinCoord.x", "myPlayfieldMinCoord.z", "myPlayfieldMaxCoord.x",
                                            "myPlayfieldMaxCoord.z"};
  for (int i = 0; i < 4; ++i)
    if (VelmType* locMember = myMapData->FindMember(locMembers[i]))
      locMember->SetValueFloat(locValues[i]);
  // B and c.
  if (myMissionStats && myInstanceContainer)
  {
    const KC_String locMode = myMissionStats->GetGameMode();
    if (locMode == "TugOfWar")
      myInstanceContainer->DropFortifications(-1);
    else if (locMode == "Assault")
      myInstanceContainer->DropFortifications(3);
  }
  // D.
  Set(myMapData, "myNodesWreckFile", "velm/nodes_wreckfx.zek");
  Set(myMapData, "mySlotRepFile", "velm/nodes_slots.zek");
  Set(myMapData, "myScriptModelFile", "velm/scriptmodels.zek");
  Set(myMapData, "mySpeedTreeForest", GetMapDir() + "/speedtreeforest.zek");
  // The game's unit tables: the agent databases the hub names, in their
  // compiled form.
  if (myDatabase)
  {
    // The database works with editable documents while the map has to name their compiled forms,
    // so "x/agents.velm" is entered as "x/agents.zek". An unnamed document gives an empty value.
    Set(myMapData, "myAgentTypesFile", locCompiledName(myDatabase->GetAgentTypesFile()));
    Set(myMapData, "myAgentTypesSinglePlayerFile", locCompiledName(myDatabase->GetAgentTypesSinglePlayer()));
  }
  // The map can name one tree set, so the first loaded one is taken. Without a loaded set the map
  // keeps the set it named before; SaveForests chooses in the same order.
  if (myDatabase && myDatabase->GetLoadedSpeedTreeSets().Count() > 0)
    Set(myMapData, "mySpeedTreeSet", myDatabase->GetLoadedSpeedTreeSets()[0]);
}

// Has to come before SavePendingFiles, which with a map editor present just points the map data at
// "HeightMap.raw" and expects the file to be written already.
bool ZavedWorld::SaveHeightmapAndSurround(const char* aMapName)
{
  if (!myMapEditor || !myMapEditor->SaveHeightmap(aMapName))
  {
    KC_ERROR("Failed to save the heightmap");
    Error(1, OP_SAVE_WORLD, R_HEIGHTMAP_SAVE, S_CHECK_DATA, nullptr);
    return false;
  }
  // Without a map editor the save fails above, because the heights are then not in memory; a
  // missing surround editor is no failure, as a map need not have a surround.
  if (mySurroundEditor && !mySurroundEditor->Save())
  {
    KC_ERROR("Failed to save the surround meshes");
    Error(1, OP_SAVE_WORLD, R_SURROUND_SAVE, S_SEE_DETAILS, nullptr);
    return false;
  }
  return true;
}

bool ZavedWorld::SaveMoods()
{
  // The mood editor writes the moods of this map only, and their file list
  // into the map data before the documents are written.
  if (!MoodEditor::HasInstance() || MoodEditor::GetInstance()->GetMapData() != myMapData)
    return true;
  // Reached only when the mood editor holds this very map. With no mood editor, or one open on
  // other map data, there is nothing to save and the result is true.
  if (MoodEditor::GetInstance()->Save())
    return true;
  KC_ERROR("Failed to save the moods of map %s", myMapName.GetString());
  return false;
}

// Writes the tree shadows and the forest document. A tree layer that was not started is no error:
// the function logs it and the rest of the save goes on.
bool ZavedWorld::SaveForests()
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  if (!locTrees)
  {
    KC_DEBUG("ZavedWorld::SaveForests(): the tree layer is not started, no forest document written");
    return true;
  }
  KC_String locText;
  const KC_String locMapDir = GetMapDir();
  if (!locTrees->RenderTreeShadowImages(locMapDir))
  {
    locText.Format("Failed to render speedtree shadows to path: %s", locMapDir.GetString());
    KC_ERROR("%s", locText.GetString());
    Error(1, OP_SAVE_WORLD, R_FOREST_SHADOWS, S_BUG, locText, true);
    return false;
  }
  const KC_String locForest = locMapDir + "/speedtreeforest.zek";
  Set(myMapData, "mySpeedTreeForest", locForest);
  // The forest writer receives "" and not the "<empty>" marker, which it could otherwise take for
  // a file name.
  KC_String locGround(Value(myMapData, "myGroundLowResTextureFile"));
  if (IsEmptyValue(locGround))
    locGround = "";
  const KC_GrowingArray<KC_String>* locSets = myDatabase ? &myDatabase->GetLoadedSpeedTreeSets() : nullptr;
  // The map stores one set name, so trees from further sets cannot be resolved at the next start.
  // The user is told, but the save goes on.
  if (locSets && locSets->Count() > 1)
  {
    KC_DEBUG("ZavedWorld::Save(): Secondary speed tree sets are still loaded in memory");
    MessageBox("Secondary speed tree sets are still loaded in memory.\n\rSpeed tree instances from these sets on map "
               "will be treated as dummy instances after restart.",
               1);
  }
  // The first loaded set wins; the name in the map data serves when there is no database or no set
  // is loaded.
  const KC_String locSet = locSets && locSets->Count() > 0 ? (*locSets)[0] : KC_String(Value(myMapData, "mySpeedTreeSet"));
  // A map without forests still gets its (empty) forest document, so that
  // the member names a file; that no set was written is logged, not failed.
  bool locWritten = false;
  // Left drops the four characters of ".zek", so "speedtreeforest.zek" with 19 characters becomes
  // "speedtreeforest" with 15. A false result is accepted only if the document was written and
  // there are no forests; a map with forests must succeed fully.
  if (!locTrees->Editors_SaveToForest(locForest.Left(locForest.GetLength() - 4), locSet, locGround, &locWritten) &&
      !(locWritten && locTrees->myForests.Count() == 0))
  {
    Error(1, OP_SAVE_WORLD, R_FOREST_SAVE, S_BUG, locForest, true);
    return false;
  }
  return true;
}

// The one list of what a save can change: the instances of the three documents and the metadata.
// Recording, restoring and the name check all go through it, so a further document belongs here
// and not in those three places.
void ZavedWorld::GetDocumentRoots(KC_GrowingArray<VelmType*>& anOut)
{
  VelmNameSpace* const locSpaces[] = {&myMapNamespace, &mySinglePlayerNamespace, &myCinematicsNamespace};
  for (VelmNameSpace* locSpace : locSpaces)
  {
    VelmTypeList locInstances;
    locSpace->GetInstances(locInstances, true);
    KC_ListIterator<VelmType*> i(locInstances);
    for (i.First(); !i.IsDone(); i.Next())
      anOut.Add(i.CurrentItem());
  }
  if (VelmType* locMetadata = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr)
    anOut.Add(locMetadata);
}

// Opens the batch and records the present values of all document roots. It must run before
// anything in the save changes a member, since EndSave can bring back only what was recorded here.
void ZavedWorld::BeginSave()
{
  // A second call within one save changes nothing. A new record at this point would hold values
  // already altered by the save, and the old batch would be lost.
  if (mySaveBatch)
    return;
  mySaveBatch = new KF_WriteBatch;
  mySaveRollback = new ZavedSaveRollback;
  KC_GrowingArray<VelmType*> locRoots(8, 8, false);
  GetDocumentRoots(locRoots);
  for (VelmType* locRoot : locRoots)
    mySaveRollback->Record(locRoot);
}

// Closes the save that BeginSave opened and returns whether it stands. aWrittenFlag tells if the
// writing went through; without an open batch there is nothing to close and it is returned as it
// came.
bool ZavedWorld::EndSave(bool aWrittenFlag)
{
  if (!mySaveBatch)
    return aWrittenFlag;
  // Ownership moves to the locals and the members are cleared at once, so the world counts as
  // outside a save from here on and the next one can open a batch of its own. Both objects are
  // deleted at the end on each path.
  KF_WriteBatch* locBatch = mySaveBatch;
  ZavedSaveRollback* locRollback = mySaveRollback;
  mySaveBatch = nullptr;
  mySaveRollback = nullptr;
  // Fetched as a copy before the batch is discarded, because the message below still needs it.
  const KC_String locFailure = locBatch->GetFailure();
  bool locOk = aWrittenFlag && !locBatch->HasFailed();
  // Commit runs only when writing went well and the batch reports no failure. If it then fails,
  // this branch is taken and the restore below is not, since some files already carry the new
  // state. If it succeeds, locOk stays true and the last branch follows.
  if (locOk && !locBatch->Commit())
  {
    locOk = false;
    const char* locText = "Not every file of the save could be put in place; the map folder holds a mix of this save "
                          "and the one before";
    KC_ERROR("%s", locText);
    Error(0, OP_SAVE_WORLD, R_WRITE_FILE, S_CHECK_DISK, locText, true);
  }
  else if (!locOk)
  {
    // Nothing of this save reaches the folder, and the map data names what
    // the folder holds again. The surround writes all its files next time.
    locBatch->Discard();
    // The roots are collected again and not kept from BeginSave, so the list reflects the
    // documents as they stand now.
    KC_GrowingArray<VelmType*> locRoots(8, 8, false);
    GetDocumentRoots(locRoots);
    for (VelmType* locRoot : locRoots)
      locRollback->Restore(locRoot);
    if (mySurroundEditor)
      mySurroundEditor->SetSaveAllFlag(true);
    KC_String locText;
    locText.Format("The map %s was not saved; its folder holds the previous save unchanged%s%s", myMapName.GetString(),
                   locFailure.IsEmpty() ? "" : ": ", locFailure.GetString());
    KC_ERROR("%s", locText.GetString());
    Error(0, OP_SAVE_WORLD, R_WRITE_FILE, S_CHECK_DISK, locText, true);
  }
  else
  {
    // The flag falls only here: after a failed save a renamed map still needs its template files
    // copied, so the next attempt must find it set.
    myIsRenamedFlag = false;
    ZavedShowProblems(1);
  }
  delete locBatch;
  delete locRollback;
  return locOk;
}

bool ZavedWorld::CheckWritableNames()
{
  // A name the map's text documents cannot carry, or that their references
  // cannot name (a dot, a quote), would be written as it is and the map
  // would not open again: such a save is refused before it writes anything.
  KC_GrowingArray<VelmType*> locRoots(8, 8, false);
  // Covers the companions and the metadata as well as the map. The check stops at the first bad
  // name, so a map with several is refused again until the last one has been changed.
  GetDocumentRoots(locRoots);
  for (VelmType* locRoot : locRoots)
  {
    KC_String locPath;
    const char* locFault = nullptr;
    if (!VelmNames::FindUnwritable(locRoot, locPath, locFault, true))
      continue;
    KC_String locText;
    locText.Format("The map cannot be saved: '%s' %s, which the map's documents cannot hold; rename it",
                   locPath.GetString(), locFault);
    KC_ERROR("%s", locText.GetString());
    Error(0, OP_SAVE_WORLD, R_PERSIST, S_CHECK_SETTINGS, locText);
    return false;
  }
  return true;
}

// The steps of one save in their required order. False at any step ends it at once; the caller
// passes that result to EndSave, which then drops the files and restores the map data.
bool ZavedWorld::WriteMapFiles(const char* aMapName)
{
  ReportProgress("Saving heightmap...");
  // The name check stands first in the condition, so with a bad name the heights are not even
  // written.
  if (!CheckWritableNames() || !SaveHeightmapAndSurround(aMapName))
    return false;
  ReportProgress("Saving surround meshes...");
  ReportProgress("Saving data files generated during session...");
  SavePendingFiles();
  ReportProgress("Saving roads...");
  // A renamed map passes its flag on, so the road editor knows that the files belong to another
  // folder than before. A map without a road editor skips the step.
  if (HasRoadEditor() && !GetRoadEditor()->SaveRoadSystem(myIsRenamedFlag))
  {
    Error(1, OP_SAVE_WORLD, R_ROADS_SAVE, S_SEE_DETAILS, nullptr);
    return false;
  }
  ReportProgress("Saving ZavEd map meta data...");
  // Follows the pending files and the roads, because the metadata names the copies made in
  // SavePendingFiles. A map without metadata cannot be saved.
  if (!myZavedMapMetaData || !myZavedMapMetaData->SaveMetaData())
  {
    Error(1, OP_SAVE_WORLD, R_METADATA_SAVE, S_SEE_DETAILS, nullptr);
    return false;
  }
  ReportProgress("Saving Zav map data...");
  // Sets the remaining members of the map data from the editor's state. Like the moods and forests
  // after it, it has to precede PersistMapData, which writes those members out.
  UpdateMapDataForSave();
  if (!SaveMoods())
  {
    Error(1, OP_SAVE_WORLD, R_GENERIC, S_SEE_DETAILS, "moods");
    return false;
  }
  if (myInstanceContainer && !myInstanceContainer->Save())
  {
    Error(1, OP_SAVE_WORLD, R_GENERIC, S_SEE_DETAILS, "instances");
    return false;
  }
  ReportProgress("Generating forest shadows...");
  ReportProgress("Saving forest structure to zek...");
  if (!SaveForests())
    return false;
  ReportProgress("Saving empty path finding maps ...");
  // Comes after the pending files, when the path members already name their places in the map
  // folder, and before the documents.
  if (!SaveEmptyPathmaps())
  {
    Error(1, OP_SAVE_WORLD, R_WRITE_FILE, S_BUG, nullptr, true);
    return false;
  }
  ReportProgress("Persisting velm files to disk...");
  // The last writing step on purpose: all members have their final values by now, and the
  // documents are a picture of them.
  if (!PersistMapData(aMapName))
    return false;
  ReportProgress("Save done!");
  return true;
}

// Saves the open map under the given name. An empty name or missing map data is refused before a
// batch is opened, so there is nothing to undo.
bool ZavedWorld::Save(const char* aMapName)
{
  if (!aMapName || !aMapName[0] || !myMapData)
    return false;
  // Set before anything is written, because file names such as the path maps and the LOD data are
  // built from myMapName while the documents use aMapName; the two must agree.
  myMapName = aMapName;
  // A save the facade began (with the gameplay tool's files) ends there.
  if (mySaveBatch)
    return WriteMapFiles(aMapName);
  // A plain save opens and closes its own batch. In the case above, whoever called BeginSave must
  // also call EndSave with this function's result, or the files would stay waiting in the batch.
  BeginSave();
  return EndSave(WriteMapFiles(aMapName));
}

bool ZavedWorld::SetMapName(const char* aName)
{
  if (!aName || !aName[0])
    return false;
  // Stays set until a save succeeds. Meanwhile it makes RecursiveSavePendingTemplateFiles copy
  // each file the templates name and is passed to the road editor.
  myIsRenamedFlag = true;
  myMapName = aName;
  // The next save writes the imported surround into the new map folder.
  if (mySurroundEditor)
    mySurroundEditor->SetSaveAllFlag(true);
  // The mission's own name and its name in the map list are both set to the new map name; no file
  // is moved here, as the next save writes the new folder.
  Set(myMapData, "myMissionStats.myName", aName);
  Set(myMapData, "myMissionStats.myMapListName", aName);
  return myZavedMapMetaData && myZavedMapMetaData->RenameMap(aName);
}
