// The ground layers' outside definitions kept in step with the map: the
// autoprop set and its types, the kor grass types, the layers' material ids,
// and the environment and water rebuilt on request.
#include "zavedworld.h"

#include "autoprop.h"
#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kc_list.h"
#include "syco_missioninfo.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmap.h"
#include "zavedworld_internal.h"
#include "za3d_utilities.h"
#include "zavp_gameobject_ground.h"
#include "zek.h"

#include <cmath>
#include <cstring>

using namespace ZavedWorldCodes;
using namespace ZavedWorldUtil;

namespace
{
  // Null when there is no metadata, no velm in it or no "myLayers". The loops in this file test
  // the pointer before they ask for the member count, so a map without layers is passed over
  // instead of failing.
  VelmType* locLayers(ZavedMapMetaData* aMetaData)
  {
    VelmType* locMeta = aMetaData ? aMetaData->GetMetadataVelm() : nullptr;
    return locMeta ? locMeta->FindMember("myLayers") : nullptr;
  }

  // A configuration prototype by name among the prototype groups.
  VelmType* locPrototype(const char* aName)
  {
    // The metadata prototypes are searched before the instance prototypes, so a name present in
    // both groups yields the metadata one. The result still belongs to the configuration: callers
    // clone it and must not add it to a list or delete it.
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    if (!locConfig)
      return nullptr;
    VelmType* locGroups[] = {locConfig->GetMetaDataPrototypes(), locConfig->GetInstancePrototypes()};
    for (VelmType* locGroup : locGroups)
      if (VelmType* locFound = locGroup ? locGroup->FindMember(aName) : nullptr)
        return locFound;
    return nullptr;
  }

  // A clone of the prototype, named and with its "myTypeName", appended to
  // the list; false when it cannot be made.
  bool locAddTypeClone(VelmType* aList, const char* aPrototype, const char* aName, const char* aTypeName)
  {
    // A missing prototype and a failed clone end the same way: an error in the log, false, and a
    // list left as it was.
    VelmType* locSource = locPrototype(aPrototype);
    VelmType* locClone = locSource ? locSource->Clone() : nullptr;
    if (!locClone)
    {
      KC_ERROR("No prototype '%s' to add '%s' from", aPrototype, aName);
      return false;
    }
    // The name has to be set before the clone joins the list. The syncs find existing entries with
    // FindMember by name, and that lookup is what keeps a second sync from adding the same type
    // twice.
    locClone->SetName(aName);
    if (aTypeName)
      Set(locClone, "myTypeName", aTypeName);
    // The list takes the clone over when AddMember succeeds; when it refuses, the clone still
    // belongs to this function and is deleted here.
    if (!aList->AddMember(locClone))
    {
      delete locClone;
      return false;
    }
    return true;
  }

  // The outcome of one search through an autoprop definition file. Both pointers lead into the
  // loaded Zek, so they may be used only until that Zek is deleted; the fallback's name is held as
  // a string of its own. A null myFallback means the file has no usable set at all, a null
  // myChosen that the wanted name was not found.
  struct AutoPropSet
  {
    const Zek* myChosen = nullptr;
    const Zek* myFallback = nullptr;
    KC_String myFallbackName;
  };

  // Compares names exactly, case included. A null set or one without a type list has no types, so
  // the answer is false.
  bool locSetHasType(const Zek* aSet, const char* aType)
  {
    const Zek* locTypes = aSet ? aSet->GetMember("myAutoPropTypes", 2) : nullptr;
    for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
    {
      const Zek* locType = locTypes->GetMember((unsigned)i);
      if (locType && strcmp(locType->GetMemberValue("myName", 2), aType) == 0)
        return true;
    }
    return false;
  }
}

namespace
{
  // A map file member as the ground takes it: "<empty>" and no member name
  // no file.
  KC_String locGroundFile(const char* aValue) { return IsEmptyValue(aValue) ? KC_String() : KC_String(aValue); }
}

bool ZavedWorld::RegenerateGroundColorMap(const char* aPath)
{
  // The ground colour map is the cached ground texture at the height map's
  // resolution, as the ground texture generation makes it.
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  const KC_String locCached(locMeta ? Value(locMeta, "myCachedTextureMap512") : KC_String());
  // An empty or missing member leaves the image null without a load. The deletion below covers
  // that case too, since deleting a null pointer does nothing.
  KC_Image* locImage = IsEmptyValue(locCached) ? nullptr : KC_Image::Load(locCached, 24, 513, 513, true, true);
  const bool locMade = locImage && locImage->Save(aPath);
  delete locImage;
  if (locMade)
    KC_DEBUG("The ground colour map '%s' was made again from '%s'", aPath, locCached.GetString());
  return locMade;
}

// True when the map names no colour map or when one is loaded at the end. False means the named
// file could be neither loaded nor made again, and then the ground object is not given the new
// files.
bool ZavedWorld::InitGroundColorMaps()
{
  const KC_String locColorMap = locGroundFile(Value(myMapData, "myAutoPropColorMapFile"));
  ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance();
  if (locColorMap.IsEmpty())
  {
    // No colour map: the ground is white again, so that no earlier map's
    // colours stay under this one's automatic props.
    if (locGround && !locGround->Init("", "", ""))
      KC_ERROR("Could not reset the ground object's colour maps");
    return true;
  }
  // A generated file that is missing or damaged is made again from what it
  // is generated from; failing that, the map opens without it.
  if (!KF_File::FileExists(locColorMap) || !LoadGroundColorMap(locColorMap))
  {
    // The new file is loaded straight after it is written, because a save that reports success
    // does not yet fill the colour map in memory. Without a cached ground texture the first half
    // is false and no second load is tried.
    const bool locRegenerated = RegenerateGroundColorMap(locColorMap) && LoadGroundColorMap(locColorMap);
    KC_String locText;
    locText.Format(locRegenerated ? "The ground colour map %s was missing or damaged; it was made again from the "
                                    "cached ground texture"
                                  : "The ground colour map %s is missing or damaged and cannot be made again here: "
                                    "the automatic props and hit effects take no ground colour until the ground "
                                    "textures are generated again",
                   locColorMap.GetString());
    KC_ERROR("%s", locText.GetString());
    Warning(0, OP_WORLD, R_LOAD_IMAGE, S_CHECK_DATA, locText);
    if (!locRegenerated)
      return false;
  }
  // The client's ground object takes the colour map (the automatic props'
  // colours) and the hit-effect maps; the world draws with the colour map.
  if (locGround)
  {
    const KC_String locSpawnMap = locGroundFile(Value(myMapData, "myHitEffectsSpawnFile"));
    const KC_String locTintMap = locGroundFile(Value(myMapData, "myHitEffectsColorTintFile"));
    // While the map is as it was compiled, its mission names the same files
    // and the ground reads them from there, as the game's does.
    const SYCO_MissionInfo* locMission = GetMissionInfo();
    // Both sides go through locGroundFile, so "<empty>" in the map data and an empty name in the
    // mission count as equal. One differing file among the three is enough to hand the map's own
    // names to the ground instead.
    const bool locAsCompiled = locMission && locGroundFile(locMission->GetAutoPropColorMapFile()) == locColorMap &&
                               locGroundFile(locMission->GetHitEffectsSpawnFile()) == locSpawnMap &&
                               locGroundFile(locMission->GetHitEffectsColorTintFile()) == locTintMap;
    const bool locOk = locAsCompiled ? locGround->InitFromMission(*locMission)
                                     : locGround->Init(locColorMap, locSpawnMap, locTintMap);
    if (!locOk)
      KC_ERROR("Could not give the ground object the colour map '%s'", locColorMap.GetString());
  }
  // The load above normally leaves myGroundColorMap set; it is loaded again only if the pointer is
  // null by now.
  return myGroundColorMap != nullptr || LoadGroundColorMap(locColorMap);
}

// Translates the map's autoprop list into the creation data that InitAutoProps passes to the base
// class. Types without a weight map take no slot, so an entry's index here can be lower than its
// index in the map's list: with maps on types 0 and 2 only, type 2 lands in entry 1.
bool ZavedWorld::BuildAutoPropCreationData(AutoPropCreateData& anOut)
{
  anOut = AutoPropCreateData();
  for (AutoPropEntry& locEntry : anOut.myEntries)
  {
    locEntry.myUseGroundColorFlag = 0;
    locEntry.myTintRed = locEntry.myTintGreen = locEntry.myTintBlue = 0;
  }
  VelmType* locTypes = myMapData ? myMapData->FindMember("myAutoPropTypeList") : nullptr;
  int locSkipped = 0;
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    VelmType* locType = locTypes->GetMember(i);
    if (!locType || IsEmptyValue(Value(locType, "myWeightMap")))
      continue;
    // The limit counts types with weight maps, not list entries. Three such types beyond MAX_TYPES
    // give locSkipped 3; the loop runs on so that the warning can state the full number.
    if (anOut.myNumAutoPropTypes >= (uint32_t)AutoPropCreateData::MAX_TYPES)
    {
      ++locSkipped;
      continue;
    }
    AutoPropEntry& locEntry = anOut.myEntries[anOut.myNumAutoPropTypes++];
    locEntry.myWeightMapFile = Value(locType, "myWeightMap");
    locEntry.myTypeName = IsEmptyValue(locType->GetName()) ? "" : locType->GetName();
    locEntry.myTintRed = locType->GetMemberValueInt("myColorTint.myR");
    locEntry.myTintGreen = locType->GetMemberValueInt("myColorTint.myG");
    locEntry.myTintBlue = locType->GetMemberValueInt("myColorTint.myB");
    // The flag is on unless the member holds a value that IsFalse accepts, whereas the entries
    // beyond the filled ones keep the 0 set at the start.
    locEntry.myUseGroundColorFlag = IsFalse(Value(locType, "myUseGroundColorFlag")) ? 0 : 1;
  }
  const KC_String locSet(Value(myMapData, "myAutoPropSetName"));
  const KC_String locFile(Value(myMapData, "myAutoPropFile"));
  anOut.mySetName = IsEmptyValue(locSet) ? "" : locSet;
  anOut.mySetFile = IsEmptyValue(locFile) ? "" : locFile;
  // Written on each build, so the flag is cleared again once enough types have lost their weight
  // maps.
  myAutoPropsTruncatedFlag = locSkipped > 0;
  if (locSkipped > 0)
  {
    KC_String locText;
    locText.Format("%d autoprop types beyond the first %d with weight maps are not used", locSkipped,
                   (int)AutoPropCreateData::MAX_TYPES);
    KC_DEBUG("%s", locText.GetString());
    Warning(0, OP_WORLD, R_GENERIC, S_CHECK_SETTINGS, locText);
  }
  return locSkipped == 0;
}

// The build's result is not needed for the start: a truncated list still gives usable data for the
// types that fit. A map without a definition file passes null instead of a structure with an empty
// file name.
bool ZavedWorld::InitAutoProps()
{
  AutoPropCreateData locData;
  BuildAutoPropCreationData(locData);
  return SY3D_World::InitAutoProps(locData.mySetFile.IsEmpty() ? nullptr : &locData);
}

namespace
{
  // The set named aSetName and, as the fallback, the first set of the
  // autoprop definition file.
  AutoPropSet locFindAutoPropSets(const Zek* aZek, const KC_String& aSetName)
  {
    // Members of other types in the file are ignored. The fallback is the first set met, the
    // chosen one the last whose name matches, and with a single matching set at the front both
    // point to the same member.
    AutoPropSet locSets;
    for (int i = 0; aZek && i < aZek->GetNumMembers(); ++i)
    {
      const Zek* locMember = aZek->GetMember((unsigned)i);
      if (!locMember || !locMember->IsType("ZAVAutoProp"))
        continue;
      const char* locName = locMember->GetMemberValue("myName", 2);
      if (!locSets.myFallback)
      {
        locSets.myFallback = locMember;
        locSets.myFallbackName = locName;
      }
      if (!IsEmptyValue(aSetName) && aSetName == locName)
        locSets.myChosen = locMember;
    }
    return locSets;
  }

  // Used when the layers' type names can no longer be trusted to exist, that is when the file has
  // no set or another set takes over.
  void locClearLayerAutoProps(VelmType* aLayers)
  {
    for (int i = 0; aLayers && i < aLayers->GetNumMembers(); ++i)
      Set(aLayers->GetMember(i), "mySurface.myAutopropName", VelmType::ourEmptyValueText);
  }

  // The set's types the list does not hold yet, from the type prototype.
  void locAddSetTypes(VelmType* aList, const Zek* aSet)
  {
    const Zek* locTypes = aSet->GetMember("myAutoPropTypes", 2);
    for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
    {
      const Zek* locType = locTypes->GetMember((unsigned)i);
      const char* locName = locType ? locType->GetMemberValue("myName", 2) : "";
      // An unnamed or null type yields an empty text and is passed over, and so is a name the list
      // already has. Existing entries therefore keep the map's weight maps and tints.
      if (locName[0] && !aList->FindMember(locName))
        locAddTypeClone(aList, "myAutoPropTypePrototype", locName, locType->GetMemberValue("myTypeName", 2));
    }
  }

  // Layers naming a type the chosen set lacks are reset (and reported unless
  // reloading); list entries the set lacks go and its new types come. True
  // when the list changed.
  bool locApplyChosenSet(const Zek* aSet, VelmType* aList, VelmType* aLayers, bool aReloadFlag)
  {
    for (int i = 0; aLayers && i < aLayers->GetNumMembers(); ++i)
    {
      VelmType* locLayer = aLayers->GetMember(i);
      const KC_String locType(Value(locLayer, "mySurface.myAutopropName"));
      if (IsEmptyValue(locType) || locSetHasType(aSet, locType))
        continue;
      if (!aReloadFlag)
      {
        KC_String locText;
        locText.Format("Invalid autoprop type %s specified in layer %s, resetting to none", locType.GetString(),
                       Value(locLayer, "myName").GetString());
        MessageBox(locText, 1);
      }
      Set(locLayer, "mySurface.myAutopropName", VelmType::ourEmptyValueText);
    }
    bool locChanged = false;
    // Runs from the end to the start because a deletion moves the later members down; going
    // forward would skip the entry after each deleted one.
    for (int i = aList->GetNumMembers() - 1; i >= 0; --i)
    {
      VelmType* locEntry = aList->GetMember(i);
      if (locEntry && !locSetHasType(aSet, locEntry->GetName()))
      {
        aList->DeleteMember(locEntry);
        locChanged = true;
      }
    }
    // Counted after the deletions so that additions show up by themselves. With the list {fern,
    // reed} and the set {fern, moss}, reed goes, locBefore is 1 and the count afterwards is 2.
    const int locBefore = aList->GetNumMembers();
    locAddSetTypes(aList, aSet);
    return locChanged || aList->GetNumMembers() != locBefore;
  }
}

// Brings the map's type list and the layers' choices in line with the definition file. A map
// without a list has nothing to sync and succeeds; a file without a usable set empties the list
// and the layers and fails. With aReloadFlag the world's autoprops are built again after a change.
bool ZavedWorld::SyncAutoPropTypes(bool aReloadFlag)
{
  VelmType* locList = myMapData ? myMapData->FindMember("myAutoPropTypeList") : nullptr;
  VelmType* locLayerList = locLayers(myZavedMapMetaData);
  if (!locList)
    return true;
  const KC_String locFile(Value(myMapData, "myAutoPropFile"));
  // The Zek is owned here, and locSets points into it. Each way out below deletes it, and none may
  // do so before the chosen or fallback set has been used for the last time.
  Zek* locZek = IsEmptyValue(locFile) ? nullptr : Zek::Create(locFile, false);
  const KC_String locSetName(Value(myMapData, "myAutoPropSetName"));
  const AutoPropSet locSets = locFindAutoPropSets(locZek, locSetName);
  if (!locSets.myFallback)
  {
    MessageBox("Invalid autoprop definition file. Autoprops won't be functional", 1);
    Set(myMapData, "myAutoPropSetName", VelmType::ourEmptyValueText);
    locClearLayerAutoProps(locLayerList);
    locList->ClearMembers();
    delete locZek;
    return false;
  }
  if (locSets.myChosen)
  {
    // An unchanged type list ends the sync here, before the autoprops are built again.
    if (!locApplyChosenSet(locSets.myChosen, locList, locLayerList, aReloadFlag))
    {
      delete locZek;
      return true;
    }
  }
  else
  {
    if (!IsEmptyValue(locSetName))
      MessageBox("Invalid autoprop set specified, resetting to first valid set in autoprop definition file", 1);
    Set(myMapData, "myAutoPropSetName", locSets.myFallbackName);
    locClearLayerAutoProps(locLayerList);
    // The old set's entries go completely, weight maps and tints included, before the fallback's
    // types are added from the prototype.
    locList->ClearMembers();
    locAddSetTypes(locList, locSets.myFallback);
  }
  delete locZek;
  if (aReloadFlag && !InitAutoProps())
  {
    MessageBox("Failed to reload autoprops", 3);
    return false;
  }
  return true;
}

// Reads the map's grass types and hands them to the world. A missing "myGrassData" is an error,
// but a block without types is a valid map: nothing is loaded and the result is true.
bool ZavedWorld::LoadKorgrassData()
{
  if (!myMapData || !myMapData->FindMember("myGrassData"))
  {
    KC_ERROR("Failed to load kor grass.");
    Error(0, OP_WORLD, R_INSTANCE_MISSING, S_CHECK_DATA, "myGrassData", false, true);
    return false;
  }
  KC_GrowingArray<ZA3D_GrassCreateData> locLayers(2, 4);
  ZA3D_ReadGrassTypes(nullptr, myMapData->FindMember("myGrassData"), locLayers);
  if (locLayers.Count() > 0)
    LoadGrassLayers(locLayers);
  return true;
}

// Gives the per-map settings an entry for each configured grass type, then rebuilds the map's own
// type list. False means that there are no definitions at all, in which case the layers' choices,
// the map's types and the per-map settings are emptied.
bool ZavedWorld::SyncKorGrassTypes()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  VelmType* locPerMap = locMeta ? locMeta->FindMember("myKorGrassTypes") : nullptr;
  // A definition file that cannot be read now keeps the definitions read
  // before (with a warning); only without any are the map's grass types gone.
  if (locConfig)
    locConfig->ReInitKorGrassTypes();
  VelmType* locConfigured = locConfig ? locConfig->FindKorGrassTypes() : nullptr;
  bool locResult = false;
  if (locConfigured)
  {
    for (int i = 0; locConfigured && locPerMap && i < locConfigured->GetNumMembers(); ++i)
    {
      VelmType* locType = locConfigured->GetMember(i);
      // Only missing types are added, so the tints already set for this map survive a reread of
      // the definitions.
      if (locType && !locPerMap->FindMember(locType->GetName()))
        locAddTypeClone(locPerMap, "myKorGrassTypePrototype", locType->GetName(), nullptr);
    }
    locResult = true;
  }
  else
  {
    VelmType* locLayerList = locLayers(myZavedMapMetaData);
    // The layers are emptied before the rebuild below, which would otherwise show one message for
    // each layer that names a type without a definition.
    for (int i = 0; locLayerList && i < locLayerList->GetNumMembers(); ++i)
      Set(locLayerList->GetMember(i), "mySurface.myKorGrassType", VelmType::ourEmptyValueText);
    if (VelmType* locTypes = myMapData ? myMapData->FindMember("myGrassData.myTypes") : nullptr)
      locTypes->ClearMembers();
    if (locPerMap)
      locPerMap->ClearMembers();
  }
  RebuildKorGrassTypes();
  return locResult;
}

// Makes the map's grass list anew from the types the layers use. The definition comes from the
// configuration, the file names from the old entry of the same name and the tint from the per-map
// settings.
void ZavedWorld::RebuildKorGrassTypes()
{
  VelmType* locTypes = myMapData ? myMapData->FindMember("myGrassData.myTypes") : nullptr;
  if (!locTypes)
    return;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locConfigured = locConfig ? locConfig->FindKorGrassTypes() : nullptr;
  VelmType* locMeta = myZavedMapMetaData ? myZavedMapMetaData->GetMetadataVelm() : nullptr;
  VelmType* locPerMap = locMeta ? locMeta->FindMember("myKorGrassTypes") : nullptr;
  // The new list is an emptied clone of the old one, kept apart until it is finished, because the
  // old entries are still read below for their per-map files.
  VelmType* locNew = locTypes->Clone();
  if (!locNew)
    return;
  locNew->ClearMembers();
  VelmType* locLayerList = locLayers(myZavedMapMetaData);
  for (int i = 0; locLayerList && i < locLayerList->GetNumMembers(); ++i)
  {
    VelmType* locLayer = locLayerList->GetMember(i);
    const KC_String locType(Value(locLayer, "mySurface.myKorGrassType"));
    if (IsEmptyValue(locType))
      continue;
    // This check comes before the one of the use flag, so a layer with grass switched off also
    // loses an unknown type.
    VelmType* locDefinition = locConfigured ? locConfigured->FindMember(locType) : nullptr;
    if (!locDefinition)
    {
      KC_String locText;
      locText.Format("Invalid kor grass type %s specified in layer %s, resetting to none", locType.GetString(),
                     Value(locLayer, "myName").GetString());
      MessageBox(locText, 1);
      Set(locLayer, "mySurface.myKorGrassType", VelmType::ourEmptyValueText);
      continue;
    }
    // Two layers with the same grass type share one entry: the first adds it and the second finds
    // it in locNew.
    if (IsFalse(Value(locLayer, "mySurface.myUseKorGrassFlag")) || locNew->FindMember(locType))
      continue;
    VelmType* locClone = locDefinition->Clone();
    if (!locClone)
      continue;
    // The per-map files of the layers of the same name stay.
    VelmType* locOld = locTypes->FindMember(locType);
    VelmType* locNewLayers = locClone->FindMember("myLayers");
    VelmType* locOldLayers = locOld ? locOld->FindMember("myLayers") : nullptr;
    for (int j = 0; locOldLayers && locNewLayers && j < locNewLayers->GetNumMembers(); ++j)
    {
      VelmType* locNewLayer = locNewLayers->GetMember(j);
      // Grass layers are matched by name, not by position, so a definition whose layers were
      // reordered keeps the right files. A layer new to the definition has no old partner and
      // keeps the definition's values.
      VelmType* locOldLayer = locNewLayer ? locOldLayers->FindMember(locNewLayer->GetName()) : nullptr;
      static const char* const locFiles[] = {"myPerMapWeightmap", "myPerMapGroundColormap",
                                             "myPerMapGroundSpecWeightMap"};
      for (const char* locFile : locFiles)
        if (locOldLayer)
          Set(locNewLayer, locFile, Value(locOldLayer, locFile));
    }
    VelmType* locSettings = locPerMap ? locPerMap->FindMember(locType) : nullptr;
    // Without per-map settings for the type, the clone keeps the tint of its definition.
    if (locSettings)
    {
      Set(locClone, "myColorTintR", Value(locSettings, "myColorTint.myR"));
      Set(locClone, "myColorTintG", Value(locSettings, "myColorTint.myG"));
      Set(locClone, "myColorTintB", Value(locSettings, "myColorTint.myB"));
    }
    if (!locNew->AddMember(locClone))
      delete locClone;
  }
  locTypes->ClearMembers();
  // Moves the finished entries over. A member must be detached before it is added elsewhere, or
  // two lists would own it; as detaching shortens the list, index 0 is the next one each time.
  while (locNew->GetNumMembers() > 0)
  {
    VelmType* locMember = locNew->GetMember(0);
    locNew->DetachMember(locMember);
    if (!locTypes->AddMember(locMember))
      delete locMember;
  }
  delete locNew;
}

// Replaces layer material ids the configuration does not know with its first id. False is returned
// only when a real value was replaced; filling an empty id is silent, though it marks the map as
// modified too.
bool ZavedWorld::ValidateLayerMaterialIds()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locLayerList = locLayers(myZavedMapMetaData);
  if (!locConfig || !locLayerList)
    return true;
  KC_ListIterator<KC_String> locIds = locConfig->GetMaterialIds();
  // Stays "<empty>" when the configuration lists no ids, and the layers are then set to that.
  KC_String locFirst(VelmType::ourEmptyValueText);
  locIds.First();
  if (!locIds.IsDone())
    locFirst = locIds.CurrentItem();
  bool locCorrected = false;
  for (int i = 0; i < locLayerList->GetNumMembers(); ++i)
  {
    VelmType* locLayer = locLayerList->GetMember(i);
    const KC_String locId(Value(locLayer, "mySurface.myMaterialID"));
    bool locKnown = false;
    // The search starts over for each layer and stops at the first match, hence the call of First
    // in the loop head.
    for (locIds.First(); !locIds.IsDone() && !locKnown; locIds.Next())
      locKnown = locIds.CurrentItem() == locId;
    if (locKnown)
      continue;
    Set(locLayer, "mySurface.myMaterialID", locFirst);
    SetModified();
    if (!IsEmptyValue(locId))
      locCorrected = true;
  }
  if (locCorrected)
    Warning(0, OP_WORLD, R_GENERIC, S_CHECK_SETTINGS,
            "Corrected hit effects (material) IDs in layers, please re-check them");
  return !locCorrected;
}

// Splits a wind vector into its speed and a direction of length one. For X 3 and Z 4 the square is
// 25, the speed 5 and the direction 0.6 and 0.8.
void ZavedWorld::WindFromDirection(float anX, float aZ, float& aSpeed, float& aDirX, float& aDirZ)
{
  const float locSquare = anX * anX + aZ * aZ;
  aSpeed = std::sqrt(locSquare);
  // The limit keeps the division away from zero and applies to the squared length. X 0.001 with Z
  // 0 has the square 0.000001: the speed is still 0.001, but the direction is zero.
  if (locSquare > 0.00001f)
  {
    aDirX = anX / aSpeed;
    aDirZ = aZ / aSpeed;
  }
  else
    aDirX = aDirZ = 0.0f;
}

void ZavedWorld::ReloadEnvironment()
{
  VelmType* locWind = myMapData ? myMapData->FindMember("myMissionStats.myWindDirection") : nullptr;
  KC_ASSERT(locWind && "wind");
  float locSpeed = 0.0f, locDirX = 0.0f, locDirZ = 0.0f;
  if (locWind)
    WindFromDirection(locWind->GetMemberValueFloat("myX"), locWind->GetMemberValueFloat("myZ"), locSpeed, locDirX,
                      locDirZ);
  if (myLogicalMap && myMapData)
    myLogicalMap->SetEnvironmentData(myMapData->FindMember("myEnvironment"));
}

bool ZavedWorld::RegenerateWaterMesh(EDC_IProgress* aProgress)
{
  ZA3D_Water* locWater = ZA3D_Water::GetInstance();
  if (!locWater || !myMapData)
    return false;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  // The mesh goes to the temporary folder first; the next save copies it into the map folder as
  // "WaterMesh.txt" through SaveMiscPendingFiles. Without a configuration the current directory is
  // used.
  const KC_String locTarget = KC_String(locConfig ? locConfig->GetTempContentCreationDir() : ".") + "/WaterMesh.txt";
  if (aProgress)
  {
    aProgress->SetTaskRange(100);
    aProgress->SetTaskPos(0);
    aProgress->SetTaskText("Generating water mesh...");
  }
  if (!locWater->ReCreateWaterMesh())
  {
    KC_ERROR("The water mesh was not rebuilt (cancelled or no water over the grid)");
    return false;
  }
  if (!locWater->SaveWaterMesh(locTarget.GetString()))
  {
    KC_ERROR("The water mesh could not be written to %s", locTarget.GetString());
    Error(0, OP_WORLD, R_COPY, S_CHECK_DISK, locTarget);
    return false;
  }
  // Reached only when the mesh was both built and written, so after a cancel or a failed write the
  // map still names its earlier file.
  Set(myMapData, "myWaterData.myWaterMeshFile", locTarget);
  SetModified();
  return true;
}

// Passes the state of a running water calculation to the progress display and the user's cancel
// back into myCancelFlag.
void ZavedWorld::WaterProgressCallback()
{
  ZavedFacade* locFacade = Facade();
  EDC_IProgress* locProgress = locFacade ? locFacade->GetProgress() : nullptr;
  if (!locProgress)
    return;
  locProgress->Update(0);
  // Cancelling is switched off once the request is taken.
  if (locProgress->myCancelFlag)
  {
    locProgress->SetCancelable(false);
    myCancelFlag = true;
  }
  // myProgress is a fraction, and the range set in RegenerateWaterMesh is 100: 0.256 gives
  // position 25, as the conversion to int cuts the rest.
  locProgress->SetTaskPos(int(myProgress * 100.0f));
}
