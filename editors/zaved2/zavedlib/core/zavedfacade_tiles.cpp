// The ground texture's 8 by 8 tiles of the open map: their lock and sub-tile
// flags, their maximum texture resolution under the editor's texture memory
// limit, and the detail textures generated for the ground and the surround
// meshes, saved as DDS files into the temporary content folder for the map
// data to name.
#include "zavedfacade.h"

#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "mapeditor.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedpropertymapsmaker.h"
#include "edc_iprogress.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  // Reads and writes tile settings as named members of the map data, and turns generated images
  // into DDS files whose paths are stored in the map data or metadata. The helpers tolerate a
  // missing world, tile or member, so the facade's methods mostly pass lookups straight through
  // and test the end result. Detail textures follow a fixed order: generate, save and name the
  // file, free the image, then have the 3D view reload. The reload comes last because it must find
  // the new files on disk.
  enum
  {
    TILE_SPLITS = 8,
    OPERATION_SAVE_DETAIL_TEXTURE = 58,
    OPERATION_SAVE_SURROUND_DETAIL_TEXTURE = 59,
    REASON_SAVE_IMAGE = 85,
    SOLUTION_CHECK_DISK = 4,
  };

  VelmType* locTile(ZavedWorld* aWorld, int anIndex)
  {
    VelmType* locMapData = aWorld ? aWorld->GetMapData() : nullptr;
    VelmType* locTiles = locMapData ? locMapData->FindMember("myMapTiles") : nullptr;
    // Null stands for no world, no tile list or an index outside the list, so callers need a
    // single test.
    return locTiles && anIndex >= 0 && anIndex < locTiles->GetNumMembers() ? locTiles->GetMember(anIndex) : nullptr;
  }

  int locMemberInt(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    // A missing owner or member reads as 0, which the flag getters turn into false and
    // locResolution into its default of 1024.
    return locMember ? locMember->GetValueInt() : 0;
  }

  // Only the three resolutions the texture generator makes count.
  int locResolution(VelmType* aTile)
  {
    const int locValue = locMemberInt(aTile, "myMaxResolution");
    // A stored 512 is kept, while 0, 700 or 4096 all read as 1024. The stored member itself is not
    // corrected.
    return locValue == 512 || locValue == 1024 || locValue == 2048 ? locValue : 1024;
  }

  bool locSetMemberInt(VelmType* anOwner, const char* aMember, int aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    // A missing member and a rejected value fail alike, with one logged error.
    if (!locMember || !locMember->SetValueInt(aValue))
    {
      KC_ERROR("Failed to set the tile member '%s' to %d", aMember, aValue);
      return false;
    }
    return true;
  }

  // Saves the image as a DDS of that depth and layout and names the file
  // in aMember; a failed save records the error and changes no member.
  bool locSaveDetail(const KC_Image* anImage, const KC_String& aPath, int aBitDepth, const char* anOptions,
                     VelmType* anOwner, const char* aMember, int anOperation, const char* aFailure, bool aQuotedFlag)
  {
    // The options are passed as a list ended by a null pointer, here with a single entry.
    const char* locOptions[] = {anOptions, nullptr};
    KF_File::CreateDirectoryForFile(aPath);
    // A null image takes the same path as a failed save, so callers can hand over the result of a
    // failed conversion without testing it first.
    if (!anImage || !anImage->Save(aPath, aBitDepth, -1, -1, locOptions))
    {
      // The quoted flag only shapes the message: "Failed to save detail texture 1:
      // 'dir/DetailTexture.dds'" with it, and the bare path after the colon without it.
      const KC_String locText = KC_String(aFailure) + (aQuotedFlag ? ": '" : ": ") + aPath + (aQuotedFlag ? "'" : "");
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, anOperation, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText);
      return false;
    }
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    // The file is already written at this point, so a missing or refusing member is only noted in
    // the debug log and the save still counts as a success.
    if (!locMember || !locMember->Assign(aPath))
      KC_DEBUG("No member '%s' names the saved detail texture '%s'", aMember, aPath.GetString());
    return true;
  }
}

VelmType* ZavedFacade::GetGroundLayers() const
{
  VelmType* locMeta = GetOpenWorld() ? GetOpenWorld()->GetMetadataVelm() : nullptr;
  VelmType* locLayers = locMeta ? locMeta->FindMember("myLayers") : nullptr;
  // Missing layers trip the assertion, and null is what the caller gets if execution continues
  // past it.
  KC_ASSERT_TEXT(locLayers, "metadata.GetMember(\"myLayers\")");
  return locLayers;
}

void ZavedFacade::GetTilesWithSubTiles(bool (&anOut)[NUM_TILES]) const
{
  // Each entry of the output is written, and tiles the map data lacks come out as false.
  for (int i = 0; i < NUM_TILES; ++i)
    anOut[i] = locMemberInt(locTile(GetOpenWorld(), i), "myIsTileWithSubTilesFlag") > 0;
}

void ZavedFacade::GetLockedTiles(bool (&anOut)[NUM_TILES]) const
{
  for (int i = 0; i < NUM_TILES; ++i)
    anOut[i] = locMemberInt(locTile(GetOpenWorld(), i), "myIsLockedTile") > 0;
}

void ZavedFacade::SetTileLocked(bool aLockFlag, int aTileIndex)
{
  KC_ASSERT_TEXT(aTileIndex >= 0 && aTileIndex < TILE_SPLITS * TILE_SPLITS,
                 "aTileIndex >= 0 && aTileIndex < TEXTURESPLITS*TEXTURESPLITS");
  // The map is marked as modified only when the flag was really stored; an unknown tile or member
  // leaves it unmarked.
  if (!locSetMemberInt(locTile(GetOpenWorld(), aTileIndex), "myIsLockedTile", aLockFlag ? 1 : 0))
    return;
  myDispatcher->SetModifiedFlag(true);
}

int ZavedFacade::GetTileMaxResolution(int aColumn, int aRow) const
{
  // Positions off the grid get the same default as a tile without a usable resolution.
  if (aColumn < 0 || aColumn >= TILE_SPLITS || aRow < 0 || aRow >= TILE_SPLITS)
    return 1024;
  // Tiles are stored row by row, so column 3 of row 2 is index 3 + 8 * 2 = 19.
  return locResolution(locTile(GetOpenWorld(), aColumn + TILE_SPLITS * aRow));
}

int64_t ZavedFacade::GetTextureMemoryEstimate() const
{
  int64_t locBytes = 0;
  for (int i = 0; i < NUM_TILES; ++i)
  {
    // The 64-bit type keeps the product and the sum from overflowing an int. A 1024 tile counts
    // 1024 * 1024 * 3 = 3145728 bytes and a 2048 tile four times that; missing tiles count as
    // 1024.
    const int64_t locResolutionValue = locResolution(locTile(GetOpenWorld(), i));
    locBytes += locResolutionValue * locResolutionValue * 3;
  }
  return locBytes;
}

bool ZavedFacade::SetTileMaxResolution(int aColumn, int aRow, int aResolution)
{
  // A position off the grid changes nothing and is not reported as a refusal.
  if (aColumn < 0 || aColumn >= TILE_SPLITS || aRow < 0 || aRow >= TILE_SPLITS)
    return true;
  VelmType* locTileData = locTile(GetOpenWorld(), aColumn + TILE_SPLITS * aRow);
  VelmType* locMember = locTileData ? locTileData->FindMember("myMaxResolution") : nullptr;
  if (!locMember)
  {
    KC_ERROR("Failed to set the resolution of tile (%d, %d): the map data has no such tile", aColumn, aRow);
    return false;
  }
  const int locOld = locMember->GetValueInt();
  // The new value is written first because the estimate reads the members, so the test below sees
  // the total as it would be after the change.
  locMember->SetValueInt(aResolution);
  bool locAccepted = true;
  // Only an increase can be refused: a map already over the limit can still have its tiles lowered
  // one at a time. Going from 1024 to 2048 adds 9437184 bytes, and if that passes the limit the
  // old value is put back.
  if (GetTextureMemoryEstimate() > TEXTURE_MEMORY_LIMIT && aResolution > locOld)
  {
    locMember->SetValueInt(locOld);
    locAccepted = false;
  }
  // Refreshed after a refusal too, when the member holds its old value again.
  myDispatcher->RefreshSplattingSurfacePage();
  return locAccepted;
}

bool ZavedFacade::SaveDetailTextures(const KC_Image* const (&someImages)[3])
{
  // One row ties together the file name, its DDS depth and layout, the map data member that names
  // it and the error text. The row order matches the order of someImages.
  struct DetailFile
  {
    const char* myName;
    int myBitDepth;
    const char* myOptions;
    const char* myMember;
    const char* myFailure;
  };
  static const DetailFile locFiles[3] = {
    {"DetailTexture.dds", 24, "-24 u888", "myDetailTextureFile", "Failed to save detail texture 1"},
    {"DetailTexture2.dds", 24, "-24 u888", "myDetailTextureFile2", "Failed to save detail texture 2"},
    {"DetailTexture3_highend.dds", 32, "-32 u8888", "myDetailTextureFile3",
     "Failed to save detail texture highend"},
  };
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  const KC_String locFolder = locConfig ? locConfig->GetTempContentCreationDir() : "";
  VelmType* locMapData = GetOpenWorld() ? GetOpenWorld()->GetMapData() : nullptr;
  for (int i = 0; i < 3; ++i)
  {
    // Stops at the first failure. Files saved before it stay on disk and their members keep the
    // new paths. The images remain the caller's to free.
    const KC_String locPath = locFolder + "/" + locFiles[i].myName;
    if (!locSaveDetail(someImages[i], locPath, locFiles[i].myBitDepth, locFiles[i].myOptions, locMapData,
                       locFiles[i].myMember, OPERATION_SAVE_DETAIL_TEXTURE, locFiles[i].myFailure, true))
      return false;
  }
  return true;
}

namespace
{
  // The detail textures' progress on the sub-task bar (there may be none).
  void locDetailStep(EDC_IProgress* aProgress, const char* aText, int aPosition)
  {
    if (!aProgress)
      return;
    if (aText)
      aProgress->SetSubTaskText(aText);
    aProgress->SetSubTaskPos(aPosition);
  }

  // The map textures read again by the 3D view after their files changed.
  void locReloadMapTextures(ZavedWorld* aWorld)
  {
    // The map editor is asked for only when a world is open; otherwise the reload is silently
    // skipped.
    if (MapEditor* locMapEditor = aWorld ? MapEditor::GetInstance() : nullptr)
      locMapEditor->ReloadMapTextures();
  }
}

bool ZavedFacade::GenerateDetailTextures()
{
  if (myProgress)
    myProgress->SetSubTaskRange(100);
  locDetailStep(myProgress, "Generating new detail textures.", 0);
  KC_Image* locImages[3] = {nullptr, nullptr, nullptr};
  if (!ZavedPropertyMapsMaker::MakeDetailTextures(&locImages[0], &locImages[1], &locImages[2]))
    return false;
  locDetailStep(myProgress, "Saving new detail textures.", 30);
  // Only the pointers are copied, to get the const array the parameter takes; the images still
  // belong to this method.
  const KC_Image* const locSaved[3] = {locImages[0], locImages[1], locImages[2]};
  const bool locOk = SaveDetailTextures(locSaved);
  // Freed before the result is tested, so a failed save releases them as well.
  for (KC_Image* locImage : locImages)
    delete locImage;
  if (!locOk)
    return false;
  locDetailStep(myProgress, "Refreshing detail textures in 3D view", 70);
  locReloadMapTextures(GetOpenWorld());
  locDetailStep(myProgress, nullptr, 100);
  return true;
}

bool ZavedFacade::GenerateDetailTexture(int aLayerIndex, const char* anImageFile)
{
  VelmType* locMeta = GetOpenWorld() ? GetOpenWorld()->GetMetadataVelm() : nullptr;
  VelmType* locList = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
  // The index is checked against the list before use, so a negative or too large layer ends in the
  // error below with nothing generated.
  VelmType* locEntry =
    locList && aLayerIndex >= 0 && aLayerIndex < locList->GetNumMembers() ? locList->GetMember(aLayerIndex) : nullptr;
  VelmType* locFile = locEntry ? locEntry->FindMember("myImageFile") : nullptr;
  // The source image is recorded before generation, since the maker below is given only the layer
  // index. The new name stays in the metadata even if a later step fails.
  if (!locFile || !locFile->Assign(anImageFile ? anImageFile : ""))
  {
    KC_ERROR("Failed to set base detail texture %d to '%s': the map has no such detail texture", aLayerIndex,
             anImageFile ? anImageFile : "");
    return false;
  }
  if (myProgress)
    myProgress->SetSubTaskRange(100);
  locDetailStep(myProgress, "Generating needed detail texture DDS", 0);
  KC_Image* locImage = nullptr;
  KC_String locPath, locFormat, locMember;
  // The maker chooses the target: it returns the image together with its file path, the DDS
  // options and the name of the map data member to update.
  if (!ZavedPropertyMapsMaker::MakeDetailTexture(aLayerIndex, &locImage, &locPath, &locFormat, &locMember))
    return false;
  KC_String locText;
  locText.Format("Saving new detail texture '%s'", locPath.GetString());
  locDetailStep(myProgress, locText, 30);
  // The depth must agree with the options string: "-32 u8888" gives 32, and anything not starting
  // with "-32" gives 24.
  const int locBitDepth = strncmp(locFormat, "-32", 3) == 0 ? 32 : 24;
  // The world needs no null test here, because the file member found above came from its metadata.
  const bool locOk = locSaveDetail(locImage, locPath, locBitDepth, locFormat, GetOpenWorld()->GetMapData(), locMember,
                                   OPERATION_SAVE_DETAIL_TEXTURE, "Failed to save detail texture", true);
  delete locImage;
  if (!locOk)
    return false;
  locDetailStep(myProgress, "Refreshing textures in 3D view", 70);
  locReloadMapTextures(GetOpenWorld());
  locDetailStep(myProgress, nullptr, 100);
  myDispatcher->RefreshSplattingSettings();
  return true;
}

bool ZavedFacade::WriteSurroundDetailTexture(const KC_Image* anImage, KC_String& aPathOut)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  aPathOut = KC_String(locConfig ? locConfig->GetTempContentCreationDir() : "") + "/SurrMeshDetailTexture.dds";
  // The conversion yields a separate 24-bit image that is deleted below, while anImage stays with
  // the caller. A null image or a failed conversion reaches the save as null and fails there.
  KC_Image* locConverted = anImage ? anImage->CreateConvertedImage(24) : nullptr;
  VelmType* locMeta = GetOpenWorld() ? GetOpenWorld()->GetMetadataVelm() : nullptr;
  const bool locOk = locSaveDetail(locConverted, aPathOut, 24, "-24 dxt5", locMeta, "mySavedSurrMeshDetailTexture",
                                   OPERATION_SAVE_SURROUND_DETAIL_TEXTURE,
                                   "Failed to save surround detail texture", false);
  delete locConverted;
  return locOk;
}

bool ZavedFacade::SaveSurroundDetailTexture(const KC_Image* anImage)
{
  KC_String locPath;
  // The meshes are touched only after the file was written, since they are given its path.
  return WriteSurroundDetailTexture(anImage, locPath) && ApplySurroundDetailTexture(locPath);
}

namespace
{
  // The open map's map editor; null (logged) without one.
  MapEditor* locOpenMapEditor(ZavedWorld* aWorld, const char* anEdit)
  {
    // Without a world the map editor is not even asked for, so these edits fail with a log entry
    // when no map is open.
    MapEditor* locMapEditor = aWorld ? MapEditor::GetInstance() : nullptr;
    if (!locMapEditor)
      KC_ERROR("The detail texture %s cannot be applied: no map is open", anEdit);
    return locMapEditor;
  }
}

bool ZavedFacade::ApplyDetailTextureTiling()
{
  MapEditor* locMapEditor = locOpenMapEditor(GetOpenWorld(), "tiling");
  return locMapEditor && locMapEditor->SetDetailTextureTileFactors();
}

bool ZavedFacade::ApplyDetailTextureMapping()
{
  MapEditor* locMapEditor = locOpenMapEditor(GetOpenWorld(), "mapping");
  return locMapEditor && locMapEditor->SetHighendDetail3Mapping();
}
