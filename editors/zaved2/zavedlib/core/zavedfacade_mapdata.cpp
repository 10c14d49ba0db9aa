// The facade's entries to the open map's data for the shell's dialogs:
// drop-zone lists and map extents, imports and the height-map export, the
// selected props' values, ground snapping and the overview map picture.
#include "zavedfacade.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "missionstats.h"
#include "propinstance.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedinstancehost.h"
#include "zavedmaskmaker.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // A prop of the selection that the prop page edits: no speed tree.
  PropInstance* locEditableProp(Instance* anInstance)
  {
    // The cast yields null for a null pointer or another kind of instance, so the callers can pass
    // each list entry unchecked.
    PropInstance* locProp = dynamic_cast<PropInstance*>(anInstance);
    return locProp && !locProp->IsSpeedTree() ? locProp : nullptr;
  }

  // The member's value is held as text and parsed on each call; the path may reach into nested
  // members with dots, as in myEnvironment.myWaterLevel.
  float locMemberFloat(VelmType* anInstance, const char* aPath)
  {
    return float(KC_AtoF(anInstance->GetMemberValue(aPath, true)));
  }

  // The height field's sample under pixel (row, column from the left) of a
  // picture of aWidth x aHeight, mirrored in x like the picture.
  float locOverviewHeight(const uint16_t* someSamples, int aSize, int aRow, int aColumn, int aWidth, int aHeight)
  {
    // Scales the picture row to a sample row, rounding down: with 513 samples and a height of 256,
    // row 128 reads sample row 256 and the last row, 255, reads 510. A row below aHeight therefore
    // stays inside the field.
    const int locRow = int(double(aSize) / aHeight * aRow);
    // The mirroring happens before the scaling: at a width of 256, column 0 reads sample column
    // 510 and column 255 reads column 0.
    const int locColumn = int(double(aSize) / aWidth * (aWidth - 1 - aColumn));
    // The factor is 1/512, so a stored sample of 5120 is a height of 10.
    return float(someSamples[locRow * aSize + locColumn]) * 0.001953125f;
  }
}

// Both lists are rebuilt from nothing, so a second call leaves no duplicates. With no open map, or
// a host of another type, they end up empty.
void ZavedFacade::BuildDropZoneLists()
{
  if (myProgress)
    myProgress->SetSubTaskText("Constructing drop zone lists...");
  myTeam1DropZones.RemoveAll();
  myTeam2DropZones.RemoveAll();
  // Only the editor's own container holds collections that can be read;
  // another host (a test's) lists handles.
  ZavedWorld* locWorld = GetOpenWorld();
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  InstanceCollectionList* locZones =
    locContainer ? locContainer->GetInstanceCollectionsOfType(INSTANCE_TYPE_DROPZONE, INSTANCE_DIVISION_ALL) : nullptr;
  for (int i = 0; locZones && i < locZones->Count(); ++i)
  {
    InstanceCollection* locZone = (*locZones)[i];
    VelmType* locData = locZone->GetVelmInstance();
    // The member's text may carry quotes, which must go before the comparison. A zone whose team
    // is neither of the two enters no list.
    const KC_String locTeam = VelmType::StripQuotes(locData ? locData->GetMemberValue("myTeam", true) : "");
    if (locTeam == "TEAM_1")
      myTeam1DropZones.Add(locZone);
    else if (locTeam == "TEAM_2")
      myTeam2DropZones.Add(locZone);
  }
  UpdateMapExtents();
}

// Without an open map the earlier sizes and extents stay as they were; without mission statistics
// only the two zone sizes do.
void ZavedFacade::UpdateMapExtents()
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
    return;
  if (MissionStats* locStats = locWorld->GetMissionStats())
  {
    // Scales the stored size down by a hundred: 15000 becomes 150.
    myTeam1ZoneSize = locStats->GetDeploymentZoneStartingSize(1) * 0.01f;
    myTeam2ZoneSize = locStats->GetDeploymentZoneStartingSize(2) * 0.01f;
  }
  locWorld->GetPlayableArea(myMapExtentMin, myMapExtentMax);
  // The extent is the playable area's size on each axis: from 100 to 1400 gives 1300.
  myMapExtent[0] = myMapExtentMax[0] - myMapExtentMin[0];
  myMapExtent[1] = myMapExtentMax[1] - myMapExtentMin[1];
}

bool ZavedFacade::ImportHeightmap(const char* aPath)
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
    return false;
  myDispatcher->StartProgress();
  // The result waits in a local so that the progress display is closed after a failed import too.
  const bool locResult = locWorld->ImportHeightmap(aPath);
  myDispatcher->StopProgress();
  return locResult;
}

bool ZavedFacade::ImportRoadMesh(const char* aPath)
{
  ZavedWorld* locWorld = GetOpenWorld();
  // HasRoadEditor is asked first, so GetRoadEditor is called only when there is an editor to get.
  RoadEditor* locRoads = locWorld && locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr;
  if (!locRoads || !locRoads->ImportRoadMesh(aPath))
    return false;
  const int locCount = locRoads->GetNumImportedRoads();
  // The last road in the list is the one reported: with three imported roads, index 2. An import
  // that leaves the list empty is still notified, with null.
  myDispatcher->NotifyRoadMeshImported(locCount > 0 ? locRoads->GetImportedRoad(locCount - 1) : nullptr);
  return true;
}

bool ZavedFacade::ImportTerrainExtension(const char* aPath)
{
  ZavedWorld* locWorld = GetOpenWorld();
  // ImportRoadMesh makes the same test but fails silently; testing here first lets the user see
  // why nothing was imported.
  if (!locWorld || !locWorld->HasRoadEditor())
  {
    KC_String locText;
    // A null path becomes an empty text, since %s must not be given a null pointer.
    locText.Format("Cannot import the terrain extension %s: no map is open.", aPath ? aPath : "");
    KC_ERROR("%s", locText.GetString());
    // Coded as the road editor codes a model it cannot copy.
    ZavedAddError(0, 43, 44, 4, locText);
    return false;
  }
  return ImportRoadMesh(aPath);
}

// The index counts in the name list fetched below with exactly these arguments, so a caller must
// number its choices by the same list.
bool ZavedFacade::ImportEnvironmentTemplate(int anIndex)
{
  ZavedWorld* locWorld = GetOpenWorld();
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locWorld || !locConfig)
    return false;
  myDispatcher->StartProgress();
  if (myProgress)
  {
    myProgress->SetSubTaskRange(100);
    myProgress->SetSubTaskText("Importing environment template...");
  }
  const KC_GrowingArray<KC_String>& locNames = locConfig->GetAllNamesForTemplateType(TEMPLATE_ENVIRONMENT, true, true,
                                                                                    false);
  bool locResult = false;
  // A bad index is only logged and does not return, so the progress display started above is still
  // stopped.
  if (anIndex >= 0 && anIndex < locNames.Count())
    locResult = locConfig->ImportTemplate(locNames[anIndex], TEMPLATE_ENVIRONMENT, locWorld->GetMapData(),
                                          locWorld->GetMetadataVelm(), false);
  else
    KC_ERROR("ZavedFacade::ImportEnvironmentTemplate: there is no environment template %d", anIndex);
  if (myProgress)
    myProgress->SetSubTaskPos(100);
  myDispatcher->StopProgress();
  return locResult;
}

bool ZavedFacade::ExportHeightmapToLWO(const char* aPath)
{
  ZavedWaitCursor locWait("Exporting heightmap to LWO");
  ZavedWorld* locWorld = GetOpenWorld();
  // No open map and a failed export end alike, in the same warning and false.
  if (locWorld && locWorld->ExportHeightmapToLwo(aPath))
    return true;
  ZavedAddWarning(0, 34, 74, 15, "Failed to export heightmap to LWO.", true);
  return false;
}

VelmType* ZavedFacade::GetMapData() const
{
  return GetOpenWorld() ? GetOpenWorld()->GetMapData() : nullptr;
}

VelmType* ZavedFacade::GetMetadataVelm() const
{
  return GetOpenWorld() ? GetOpenWorld()->GetMetadataVelm() : nullptr;
}

VelmType* ZavedFacade::GetCamPosDebugInfoList() const
{
  return GetOpenWorld() ? GetOpenWorld()->GetCamPosDebugInfoList() : nullptr;
}

VelmType* ZavedFacade::GetInstanceGroups() const
{
  ZavedWorld* locWorld = GetOpenWorld();
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  return locContainer ? locContainer->GetInstanceGroups() : nullptr;
}

void ZavedFacade::ResetMaskMaker()
{
  if (ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance())
    locMaker->Reset();
}

// False is also returned without a map or a name, so it does not prove that the name is free.
bool ZavedFacade::IsMapNameUsed(const char* aName)
{
  ZavedWorld* locWorld = GetOpenWorld();
  return locWorld && aName && !locWorld->HasUniqueInstanceName(aName);
}

// Returns how many props accepted the value. A null key or value stops the loop before its first
// pass and gives 0.
int ZavedFacade::ApplyToSelectedProps(const char* aKey, const char* aValue)
{
  const KC_GrowingArray<Instance*>& locInstances = GetSelectedInstances();
  int locChanged = 0;
  for (int i = 0; aKey && aValue && i < locInstances.Count(); ++i)
  {
    PropInstance* locProp = locEditableProp(locInstances[i]);
    // A prop without data or without a member of that name is passed over, so the count can be
    // smaller than the selection.
    VelmType* locMember = locProp && locProp->GetVelmInstance() ? locProp->GetVelmInstance()->FindMember(aKey) : nullptr;
    if (locMember && locMember->Assign(aValue))
      ++locChanged;
  }
  return locChanged;
}

// Counts the props that report the tint as set; other instances and speed trees in the selection
// are skipped.
int ZavedFacade::SetSelectedPropsValue(const unsigned char aColor[3], unsigned char aFlags)
{
  const KC_GrowingArray<Instance*>& locInstances = GetSelectedInstances();
  int locChanged = 0;
  for (int i = 0; i < locInstances.Count(); ++i)
    if (PropInstance* locProp = locEditableProp(locInstances[i]))
      locChanged += locProp->SetAmbientColorTint(aColor, aFlags) ? 1 : 0;
  return locChanged;
}

int ZavedFacade::SetPlacementCollectionValue(const unsigned char aColor[3], unsigned char aFlags)
{
  int locChanged = 0;
  // Does for the placement collection what SetSelectedPropsValue does for the selection; with no
  // collection the result is 0.
  for (int i = 0; myPlacementCollection && i < myPlacementCollection->GetInstances().Count(); ++i)
    if (PropInstance* locProp = locEditableProp(myPlacementCollection->GetInstances()[i]))
      locChanged += locProp->SetAmbientColorTint(aColor, aFlags) ? 1 : 0;
  return locChanged;
}

// The masks tell which parts of the tint the selected props share: 1 for a common colour channel,
// a set bit for a common flag. When no prop yields a tint the result is false, aColor and aFlags
// are left unwritten and the masks still say all common, so test the result first.
bool ZavedFacade::GetSelectedPropsCommonState(unsigned char aColor[3], unsigned char aColorMask[3],
                                              unsigned char& aFlags, unsigned char& aFlagsMask)
{
  const KC_GrowingArray<Instance*>& locInstances = GetSelectedInstances();
  bool locFirst = true;
  aColorMask[0] = aColorMask[1] = aColorMask[2] = 1;
  aFlagsMask = 255;
  for (int i = 0; i < locInstances.Count(); ++i)
  {
    PropInstance* locProp = locEditableProp(locInstances[i]);
    unsigned char locColor[3] = {0, 0, 0};
    unsigned char locFlags = 0;
    if (!locProp || !locProp->GetAmbientColorTint(locColor, locFlags))
      continue;
    // The first prop that yields a tint sets the reference the later ones are compared with.
    if (locFirst)
    {
      std::memcpy(aColor, locColor, 3);
      aFlags = locFlags;
      locFirst = false;
      continue;
    }
    // A cleared channel stays cleared: colours 10, 20, 30 and 10, 25, 30 give the mask 1, 0, 1,
    // whatever follows.
    for (int c = 0; c < 3; ++c)
      aColorMask[c] = locColor[c] == aColor[c] ? aColorMask[c] : 0;
    // The exclusive or marks the differing bits and the complement drops them: flags 5 and 4
    // differ in bit 0, so 255 becomes 254.
    aFlagsMask &= (unsigned char)~(locFlags ^ aFlags);
  }
  return !locFirst;
}

float ZavedFacade::GetGroundHeightAt(Instance* anInstance, const KC_Vector3f& aPosition, float anOffset,
                                     bool aWaterFlag) const
{
  const ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld)
    return 0.0f;
  // The negated test also sends a NaN offset to the plain height under the point.
  if (!anInstance || !(anOffset > 0.0f))
    return locWorld->GetHeight(aPosition.x, aPosition.z, aWaterFlag);
  // The offset is a percentage of the instance's radius: radius 8 and offset 50 search within 4.
  return locWorld->GetLowestHeightInRadius(aPosition, anInstance->GetRadius() * anOffset * 0.01f, aWaterFlag);
}

bool ZavedFacade::SnapAllToGround()
{
  ZavedWorld* locWorld = GetOpenWorld();
  ZavedInstanceHost* locHost = locWorld ? locWorld->GetInstanceContainer() : nullptr;
  ZavedMap* locMap = locWorld ? locWorld->GetLogicalMap() : nullptr;
  if (!locHost || !locMap)
    return false;
  const SYCO_Map::SizeI locSize = locMap->GetHeightMapSize();
  // The box runs from the origin to 3 units per height sample, so a map of 513 by 513 samples is
  // covered up to 1539 on both axes.
  locHost->PutInstancesOnGround(KC_Vector3f(0.0f, 0.0f, 0.0f),
                                KC_Vector3f(3.0f * float(locSize.z), 0.0f, 3.0f * float(locSize.x)));
  return true;
}

// False means only that the image is missing or not 24 or 32 bits deep. Without a usable cached
// picture the result is still true, with the water drawn on a cleared image.
bool ZavedFacade::RenderOverviewMap(KC_Image* anImage)
{
  if (!anImage || (anImage->GetBitDepth() != 24 && anImage->GetBitDepth() != 32))
    return false;
  ZavedWorld* locWorld = GetOpenWorld();
  VelmType* locMetadata = locWorld ? locWorld->GetMetadataVelm() : nullptr;
  const char* locCached = locMetadata ? locMetadata->GetMemberValue("myCachedTextureMap512", true) : nullptr;
  KC_Image* locPicture = nullptr;
  // The picture is loaded at the target's own size, so the copy to 0, 0 covers the whole image.
  if (locCached && locCached[0] && std::strcmp(locCached, "<empty>") != 0)
    locPicture = KC_Image::Load(locCached, 24, int(anImage->GetWidth()), int(anImage->GetHeight()));
  // The flip gives the picture the same mirrored x that locOverviewHeight uses; without it the
  // water would lie on the wrong side.
  const bool locCopied = locPicture && locPicture->FlipHorizontal() && anImage->Blit(0, 0, *locPicture);
  if (!locCopied)
    anImage->Fill(0);
  // The loaded picture belongs to this function, and deleting null is harmless when none was
  // loaded.
  delete locPicture;
  TintOverviewWater(anImage);
  return true;
}

void ZavedFacade::TintOverviewWater(KC_Image* anImage)
{
  const int locSize = 513;
  ZavedWorld* locWorld = GetOpenWorld();
  ZavedMap* locMap = locWorld ? locWorld->GetLogicalMap() : nullptr;
  const uint16_t* locSamples = locMap ? locMap->GetHeightMap() : nullptr;
  // The sampling takes the field as a square of locSize samples a side, so any other size is left
  // untinted rather than read with the wrong stride.
  if (!locSamples || locMap->GetHeightMapSize().x != locSize || locMap->GetHeightMapSize().z != locSize)
    return;
  VelmType* locMetadata = locWorld->GetMetadataVelm();
  VelmType* locMapData = locWorld->GetMapData();
  if (!locMetadata || !locMapData)
    return;
  const float locWater[3] = {locMemberFloat(locMetadata, "myOverviewMapWaterColor.myR"),
                             locMemberFloat(locMetadata, "myOverviewMapWaterColor.myG"),
                             locMemberFloat(locMetadata, "myOverviewMapWaterColor.myB")};
  // The colour and the level are parsed from text once, before the loop over the pixels.
  const float locLevel = locMemberFloat(locMapData, "myEnvironment.myWaterLevel");
  const int locWidth = int(anImage->GetWidth());
  const int locHeight = int(anImage->GetHeight());
  const int locBytes = int(anImage->GetBitDepth() / 8);
  for (int y = 0; y < locHeight; ++y)
    for (int k = 0; k < locWidth; ++k)
    {
      const float locHeightHere = locOverviewHeight(locSamples, locSize, y, k, locWidth, locHeight);
      // Ground at or above the water level keeps its pixel. Heights come from unsigned samples and
      // are never negative, so whatever passes has a level above zero and the division below is
      // defined.
      if (!(locHeightHere < locLevel))
        continue;
      // Deeper water is darker: at level 40, height 20 gives 0.5 + 0.3 = 0.8, while height 30
      // would give 1.05 and is held at 1. The cap also keeps the colour from being scaled above
      // its stored value.
      float t = locHeightHere / locLevel + 0.3f;
      t = t > 1.0f ? 1.0f : t;
      // Rows are taken as packed without padding: at a width of 300 and 3 bytes a pixel, row 2,
      // column 5 starts at byte 605 * 3 = 1815.
      unsigned char* locPixel = anImage->GetData() + (size_t(y) * locWidth + k) * locBytes;
      // In a 32-bit pixel the first byte is cleared and stepped over, so the three colour bytes
      // that follow are written by the same loop as in a 24-bit one.
      if (locBytes == 4)
        *locPixel++ = 0;
      for (int c = 0; c < 3; ++c)
        locPixel[c] = (unsigned char)(locWater[c] * t);
    }
}
