// Cutting the generated ground image into the 64 split tiles (or four
// sub-tiles of a 2048 split at full quality) and the surround textures,
// their uncompressed copies for the surround fader, the kept cut-out alpha
// of tiles already built, and the DDS compression. Compression always runs
// in-process through the image library's block encoder: the compressor
// profiles name its layouts, and no outside program is started.
#include "groundtexturegenerationtool.h"

#include "edc_iprogress.h"
#include "groundtexturelayers.h"
#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kf_file.h"
#include "surroundeditor.h"
#include "guidispatcher.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>
#include <memory>

using namespace GroundTextureLayers;

namespace
{
  // Images that the loaders and cutters hand out as raw pointers are wrapped in this at once, so
  // each early return in this code frees them. Functions that pass an image to their caller do so
  // with release().
  typedef std::unique_ptr<KC_Image> ImagePtr;

  // Reads a boolean editor option. The default stands when there is no facade instance, so the
  // tool can also run without the editor around it.
  bool locOption(const char* aKey, bool aDefault)
  {
    bool locValue = aDefault;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(aKey, locValue);
    return locValue;
  }

  // The cutters build their output paths with this extension, and SaveAndReloadSurroundTextures
  // rebuilds the same paths from it later. The option must therefore keep its value between
  // cutting and reloading.
  const char* locTileExtension()
  {
    return locOption("myCheckCompressToDDSFlag", true) ? "dds" : "tga";
  }

  // The encoder layout a compressor profile stands for. The tiles' profile
  // is opaque DXT1; with alpha, DXT5 keeps the cut-out; the hardware
  // compressor's "-bc1" is DXT1 as well.
  const char* locLayoutOf(const char* aProfile, const KC_Image* anImage)
  {
    // Both conditions are needed for DXT5: an alpha profile with a three-channel image still ends
    // up as DXT1, and so does a four-channel image under plain "groundtextures". A null profile or
    // image also falls through to DXT1.
    if (aProfile && strstr(aProfile, "groundtexturesalpha") && anImage && anImage->GetChannels() == 4)
      return "-32 dxt5";
    return "-24 dxt1c";
  }

  bool locEndsWithNoCase(const char* aText, const char* anEnd)
  {
    const size_t n = strlen(aText), m = strlen(anEnd);
    // The length test has to come first. With a text shorter than the ending, n - m would wrap
    // around and the pointer would leave the string.
    return n >= m && KC_StrCmpNoCase(aText + n - m, anEnd) == 0;
  }

  // Saves through the image factory: a DDS path with the profile's layout.
  bool locSaveImage(const KC_Image& anImage, const char* aPath, const char* aProfile)
  {
    // The option list ends with a null pointer and is handed over only for DDS paths; for a TGA
    // path the profile has no effect on the saved file.
    const char* locOptions[2] = {locLayoutOf(aProfile, &anImage), nullptr};
    KF_File::CreateDirectoryForFile(aPath);
    return anImage.Save(aPath, -1, -1, -1, locEndsWithNoCase(aPath, "dds") ? locOptions : nullptr);
  }

  // Returns null when the map has no tile list or the list is too short for the index. The cutters
  // accept that: they still write the image files, but check no lock and update no record.
  VelmType* locTileRecord(unsigned aTile)
  {
    VelmType* locTiles = Find(MapData(), "myMapTiles");
    return locTiles && (int)aTile < locTiles->GetNumMembers() ? locTiles->GetMember((int)aTile) : nullptr;
  }

  KC_String locMapFolder()
  {
    KC_String locFolder;
    if (ZavedFacade::HasInstance())
      locFolder.Format("%s/%s", ZavedFacade::GetInstance()->GetMapsFolder().GetString(),
                       ZavedFacade::GetInstance()->GetMapName().GetString());
    else
      locFolder = ".";
    return locFolder;
  }
}

// Loads an image file and writes it again in the block layout of the profile. The source file is
// left in place, and the result is false if either loading or saving fails.
bool GroundTextureGenerationTool::DDS_Convert(const char* aSourcePath, const char* aDestinationPath,
                                              const char* aProfile)
{
  const double locStart = Seconds();
  ImagePtr locImage(KC_Image::Load(aSourcePath));
  bool locOk = false;
  if (!locImage)
    KC_ERROR("DDS_Convert: could not load \"%s\"", aSourcePath);
  else
  {
    // A 32-bit source under the tiles' profile keeps its alpha; the
    // hardware compressor's profiles, like every other, are encoded here.
    const bool locAlpha = aProfile && !strstr(aProfile, "alpha") && strstr(aProfile, "groundtextures") &&
                          locImage->GetBitDepth() == 32 && locImage->GetChannels() == 4;
    // Example: a 32-bit TGA with four channels under "groundtextures" is switched to
    // "groundtexturesalpha" and so becomes DXT5, while a 24-bit one keeps its profile and becomes
    // DXT1. Without the switch the cut-out alpha would be lost when a tile is compressed after
    // cutting.
    locOk = locSaveImage(*locImage, aDestinationPath, locAlpha ? "groundtexturesalpha" : aProfile);
  }
  KC_DEBUG("DDS_Convert: \"%s\" --> \"%s\" - %.2fs", aSourcePath, aDestinationPath, Seconds() - locStart);
  return locOk;
}

// Tries three ways in turn: the image merged with the alpha of the tile built earlier, a detour
// over a temporary TGA and DDS_Convert when the acceleration option is on and the target is a DDS,
// and otherwise a direct save.
bool GroundTextureGenerationTool::DDS_Save(const KC_Image& anImage, const char* aPath, const char* aProfile,
                                           bool aKeepAlphaFlag)
{
  const double locStart = Seconds();
  bool locOk;
  // Alpha is looked up only for the exact profile "groundtextures". A null result from
  // KeepTileAlpha is no error; it means there is nothing to keep, and the image is saved without
  // the merge.
  ImagePtr locKept(aKeepAlphaFlag && aProfile && !strcmp(aProfile, "groundtextures") ? KeepTileAlpha(anImage, aPath)
                                                                                      : nullptr);
  if (locKept)
    locOk = locSaveImage(*locKept, aPath, "groundtexturesalpha");
  else if (locOption("myCheckCompressToDDSAccelerationFlag", false) && locEndsWithNoCase(aPath, "dds"))
  {
    KC_String locTemp;
    if (!KF_File::GetTempFileName(locTemp, "tga") || !anImage.Save(locTemp.GetString()))
    {
      KC_ERROR("DDS_Save: could not write a temporary copy of \"%s\"", aPath);
      return false;
    }
    locOk = DDS_Convert(locTemp.GetString(), aPath, aProfile);
    // The temporary copy goes away whether or not the conversion worked; locOk already holds the
    // result.
    KF_File::Delete(locTemp.GetString());
  }
  else
    locOk = locSaveImage(anImage, aPath, "groundtexturesalpha");
  KC_DEBUG("DDS_Save: \"%s\" - %.2fs", aPath, Seconds() - locStart);
  return locOk;
}

// ---- Kept alpha --------------------------------------------------------------------------

namespace
{
  // The map's previously built tile of that name, assembled or cropped as the
  // newer of the whole tile and its sub-tiles says; null when none loads.
  KC_Image* locLoadOldTile(const KC_String& aName, int aSubTile, unsigned aWidth, unsigned aHeight)
  {
    // Whole tiles lie directly in the map folder and sub-tiles in its Hires folder, for example
    // ProcTex12.dds and Hires/ProcTex12_3.dds.
    const KC_String locFolder = locMapFolder();
    KC_String locWhole, locSub[4];
    locWhole.Format("%s/%s.dds", locFolder.GetString(), aName.GetString());
    uint32_t locWholeTime = 0, locSubTime[4] = {0, 0, 0, 0};
    const bool locHasWhole = KF_File::GetFileInfo(locWhole.GetString(), &locWholeTime);
    // These two flags are not opposites. locSubNewer needs one sub-tile that is strictly newer
    // than the whole tile, or a missing whole tile; locWholeNewest needs the whole tile to be
    // strictly newer than each existing sub-tile. With equal times both are false, and the form
    // the caller asked for is loaded directly.
    bool locSubNewer = false, locWholeNewest = locHasWhole;
    for (int k = 0; k < 4; ++k)
    {
      locSub[k].Format("%s/Hires/%s_%d.dds", locFolder.GetString(), aName.GetString(), k);
      const bool locHas = KF_File::GetFileInfo(locSub[k].GetString(), &locSubTime[k]);
      locSubNewer = locSubNewer || (locHas && (!locHasWhole || locSubTime[k] > locWholeTime));
      locWholeNewest = locWholeNewest && (!locHas || locWholeTime > locSubTime[k]);
    }
    if (aSubTile >= 0)
    {
      if (!locWholeNewest)
        return KC_Image::Load(locSub[aSubTile].GetString());
      ImagePtr locOld(KC_Image::Load(locWhole.GetString()));
      const unsigned w = locOld ? locOld->GetWidth() / 2 : 0, h = locOld ? locOld->GetHeight() / 2 : 0;
      // Bit 0 of the sub-tile index picks the column and bit 1 the row. For a 1024 x 1024 tile,
      // sub-tile 1 is cropped at (512, 0) and sub-tile 2 at (0, 512). If loading or cropping
      // fails, null is returned and locOld frees what it holds.
      return locOld && locOld->Crop(aSubTile & 1 ? w : 0, aSubTile & 2 ? h : 0, w, h) ? locOld.release() : nullptr;
    }
    if (!locSubNewer)
      return KC_Image::Load(locWhole.GetString());
    // Rounding down to even sizes lets four equal quarters cover the image without a gap: 1025
    // becomes 1024, with quarters of 512. KeepTileAlpha resizes the result if it then differs from
    // the new image.
    const unsigned w = aWidth & ~1u, h = aHeight & ~1u;
    ImagePtr locOld(KC_Image::CreateImage(32, w, h));
    if (!locOld)
      return nullptr;
    // Filling with 255 makes the alpha opaque in advance, so a quarter whose sub-tile does not
    // load counts as having no cut-out.
    locOld->Fill(255);
    for (int k = 0; k < 4; ++k)
    {
      ImagePtr locPart(KC_Image::Load(locSub[k].GetString(), 32, (int)w / 2, (int)h / 2, true));
      if (locPart)
        locOld->Blit(k & 1 ? (int)w / 2 : 0, k & 2 ? (int)h / 2 : 0, *locPart);
    }
    return locOld.release();
  }
}

// Returns a 32-bit copy of the new image carrying the old tile's alpha, owned by the caller, or
// null when there is no alpha to carry over. Only the file name of the destination is used; the
// old tile is searched for in the map folder, not in the destination's folder.
KC_Image* GroundTextureGenerationTool::KeepTileAlpha(const KC_Image& anImage, const char* aDestinationPath)
{
  KC_String locName = KF_File::RemoveExtension(KF_File::GetFileName(aDestinationPath).GetString());
  int locSubTile = -1;
  const int n = locName.GetLength();
  // A name ending in an underscore and a digit from 0 to 3 means a sub-tile: "ProcTex12_3" gives
  // tile name "ProcTex12" and sub-tile 3. "ProcTex12" and "SurrMeshTexture3" have no underscore
  // there and are treated as whole images.
  if (n > 2 && locName.GetString()[n - 2] == '_' && locName.GetString()[n - 1] >= '0' && locName.GetString()[n - 1] <= '3')
  {
    locSubTile = locName.GetString()[n - 1] - '0';
    locName = locName.Left(n - 2);
  }
  ImagePtr locOld(locLoadOldTile(locName, locSubTile, anImage.GetWidth(), anImage.GetHeight()));
  if (!locOld || locOld->GetChannels() != 4)
    return nullptr;
  // The copy loop below reads both images at the same coordinates, so their sizes must match
  // before it starts.
  if ((locOld->GetWidth() != anImage.GetWidth() || locOld->GetHeight() != anImage.GetHeight()) &&
      !locOld->Resize(anImage.GetWidth(), anImage.GetHeight(), true, false))
    return nullptr;
  ImagePtr locNew(anImage.CreateConvertedImage(32));
  if (!locNew)
    return nullptr;
  bool locAnyAlpha = false;
  for (unsigned y = 0; y < locNew->GetHeight(); ++y)
    for (unsigned x = 0; x < locNew->GetWidth(); ++x)
    {
      // Byte 0 of a pixel is the alpha in these 32-bit images; the colour bytes of the new image
      // stay untouched.
      const unsigned char a = locOld->GetPixel(x, y)[0];
      locNew->GetPixel(x, y)[0] = a;
      locAnyAlpha = locAnyAlpha || a < 255;
    }
  // One pixel below 255 is enough to keep the alpha. A fully opaque old tile gives null, so
  // DDS_Save does not force the alpha layout for it.
  return locAnyAlpha ? locNew.release() : nullptr;
}

// ---- Cutting ------------------------------------------------------------------------------

bool GroundTextureGenerationTool::SaveTile(const KC_Image& anImage, unsigned aTile, int aSubTile, int aNumber,
                                           const GroundTextureGenerationOperations& someOperations,
                                           VelmType* aTileVelm)
{
  // Writes one cut piece twice, as the tile texture in the temp folder and as an uncompressed TGA
  // for the surround fader, and then enters the texture path in the tile's record. The record is
  // touched only after both files were written, so a failed save leaves its old path standing.
  const char* locExt = locTileExtension();
  const KC_String f = TempFolder();
  KC_String locName, locPath, locDds, locCopy, locText;
  if (aSubTile < 0)
    locName.Format("ProcTex%u", aTile);
  else
    locName.Format("ProcTex%u_%u", aTile, (unsigned)aSubTile);
  locPath.Format("%s/%s.%s", f.GetString(), locName.GetString(), locExt);
  locDds.Format("%s/%s.dds", f.GetString(), locName.GetString());
  locCopy.Format("%s/metadata/SurroundFader/%s.tga", locMapFolder().GetString(), locName.GetString());
  // The DDS is deleted even when a TGA is about to be written. CompressTile takes an existing DDS
  // of the same name as finished, so one left from an earlier run would replace the new TGA in the
  // record. When the tile itself is a DDS, both calls name the same file.
  KF_File::Delete(locDds.GetString());
  KF_File::Delete(locPath.GetString());
  if (!DDS_Save(anImage, locPath.GetString(), "groundtextures", someOperations.myKeepTileAlphaFlag))
  {
    locText.Format(aSubTile < 0 ? "Failed to cache texture split, nbr: %d to path: %s"
                                : "Failed to cache hires texture split, nbr: %d to path: %s",
                   aNumber, locPath.GetString());
    return Fail(OP_TILES, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
  }
  KF_File::Delete(locCopy.GetString());
  KF_File::CreateDirectoryForFile(locCopy.GetString());
  if (!anImage.Save(locCopy.GetString()))
  {
    locText.Format(aSubTile < 0 ? "Failed to save uncompressed texture split, nbr: %d to path: %s"
                                : "Failed to cache hires surround fade texture split, nbr: %d to path: %s",
                   aNumber, locCopy.GetString());
    return Fail(OP_TILES, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
  }
  // Without a record the files alone count as success.
  if (!aTileVelm)
    return true;
  KC_String locMember;
  locMember.Format("myTexture%d", aSubTile < 0 ? 0 : aSubTile);
  Set(aTileVelm, locMember.GetString(), locPath.GetString());
  // A whole tile uses only slot 0, so slots 1 to 3 are reset; otherwise paths from an earlier
  // sub-tile build would stay in the record.
  if (aSubTile < 0)
    for (int k = 1; k < 4; ++k)
    {
      locMember.Format("myTexture%d", k);
      Set(aTileVelm, locMember.GetString(), "<empty>");
    }
  // CompressTile reads this flag to decide whether it goes through one slot or four, so it has to
  // agree with the slots filled above.
  VelmType* locFlag = aTileVelm->FindMember("myIsTileWithSubTilesFlag");
  if (locFlag)
    locFlag->SetValueInt(aSubTile < 0 ? 0 : 1);
  return true;
}

// Cuts the image into one block per tile of the rectangle and saves each block whole or as four
// quarters. The rectangle must span at least one tile in both directions, because both spans are
// used as divisors. The first failure ends the run; tiles saved before it are not rolled back.
bool GroundTextureGenerationTool::CutPlayAreaSplits(KC_Image& anImage, const SplitRect& aRect,
                                                    const GroundTextureGenerationOperations& someOperations,
                                                    int aResolution, bool aNoProgressFlag)
{
  const int g = aRect.right - aRect.left, n = aRect.top - aRect.bottom;
  const int PW = (int)anImage.GetWidth() / g, PH = (int)anImage.GetHeight() / n;
  // Both conditions must hold: at resolution 2048 with a lower quality, each block is still saved
  // as one whole tile.
  const bool locHires = aResolution == 2048 && someOperations.myTextureQuality == 4;
  EDC_IProgress* p = aNoProgressFlag ? nullptr : Progress();
  if (p)
  {
    p->SetSubTaskRange(locHires ? 4 * g * n : g * n);
    p->SetSubTaskPos(0);
  }
  int locRunning = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < g; ++j)
    {
      // Tile numbers fall as the rectangle's coordinates rise. With left 2, right 4, bottom 1 and
      // top 3, the step i = 0, j = 1 gives 63 - 8 - 3 = 52. The full 8 x 8 rectangle runs from 63
      // down to 0.
      const unsigned t = (unsigned)(63 - 8 * (aRect.bottom + i) - (aRect.left + j));
      VelmType* locTile = locTileRecord(t);
      // A locked tile is passed over before anything is deleted or written, so its files, fader
      // copy and record stay as they were.
      if (locTile && locTile->GetMemberValueInt("myIsLockedTile") > 0)
        continue;
      const int nbr = i * g + j + 1;
      KC_String locText;
      // Blocks are taken from the last column and row backwards, to match the falling tile
      // numbers. In the 2 x 2 example, tile 52 (i = 0, j = 1) is cut at x = 0, y = PH.
      // SaveTextureSplits has already mirrored the image horizontally, so this is column j of the
      // image as it was loaded.
      ImagePtr locBlock(anImage.CreateSubImage((unsigned)((g - 1 - j) * PW), (unsigned)((n - 1 - i) * PH),
                                               (unsigned)PW, (unsigned)PH));
      if (!locBlock)
      {
        locText.Format("Failed to split texture to smaller tile, nbr: %d", nbr);
        return Fail(OP_TILES, REASON_OUT_OF_MEMORY, SOLUTION_FREE_RAM, locText.GetString());
      }
      if (!locHires)
      {
        locText.Format("Saving texture split (%u/%u)...", ++locRunning, g * n);
        if (p)
        {
          p->SetSubTaskText(locText.GetString());
          p->StepSubTask();
        }
        if (!SaveTile(*locBlock, t, -1, nbr, someOperations, locTile))
          return false;
        continue;
      }
      for (int k = 3; k >= 0; --k)
      {
        locText.Format("Saving hi res texture split (%u/%u)...", ++locRunning, 4 * g * n);
        if (p)
        {
          p->SetSubTaskText(locText.GetString());
          p->StepSubTask();
        }
        // The bits of k choose the quarter just as in locLoadOldTile; the two must stay in step,
        // or kept alpha would land in the wrong quarter. With 2048-pixel blocks, k = 3 starts at
        // (1024, 1024).
        ImagePtr locSub(locBlock->CreateSubImage(k & 1 ? (unsigned)PW / 2 : 0, k & 2 ? (unsigned)PH / 2 : 0,
                                                 (unsigned)PW / 2, (unsigned)PH / 2));
        if (!locSub)
        {
          locText.Format("Failed to split texture to smaller hires tile, nbr: %d", nbr);
          return Fail(OP_TILES, REASON_OUT_OF_MEMORY, SOLUTION_FREE_RAM, locText.GetString());
        }
        if (!SaveTile(*locSub, t, k, nbr, someOperations, locTile))
          return false;
      }
    }
  return true;
}

// Cuts the image into a 3 x 3 grid, row by row. The eight outer blocks become numbered surround
// textures, and the middle one, which is the play area's place, goes only to the fader folder.
bool GroundTextureGenerationTool::CutSurroundSplits(KC_Image& anImage,
                                                    const GroundTextureGenerationOperations& someOperations)
{
  const unsigned w = anImage.GetWidth() / 3, h = anImage.GetHeight() / 3;
  if (Progress())
    Progress()->SetSubTaskRange(8);
  // Counts the outer blocks only, so it runs behind b once the middle is passed: block 3 is
  // texture 3, block 5 is texture 4 and block 8 is texture 7. SaveAndReloadSurroundTextures uses
  // these numbers as mesh slots.
  int locNumber = 0;
  for (int b = 0; b < 9; ++b)
  {
    ImagePtr locBlock(anImage.CreateSubImage((unsigned)(b % 3) * w, (unsigned)(b / 3) * h, w, h));
    KC_String locPath, locText;
    if (!locBlock)
    {
      locText.Format("Failed to split surround texture to smaller splits, nbr: %d", locNumber);
      return Fail(OP_TILES, REASON_OUT_OF_MEMORY, SOLUTION_FREE_RAM, locText.GetString());
    }
    // The middle block is a TGA whatever the compression option says, and it leaves before
    // locNumber is raised. Raising it here would shift the textures of all later slots by one.
    if (b == 4)
    {
      locPath.Format("%s/metadata/SurroundFader/SurrMeshTextureMid.tga", locMapFolder().GetString());
      KF_File::Delete(locPath.GetString());
      if (!DDS_Save(*locBlock, locPath.GetString(), "groundtextures", false))
        return false;
      continue;
    }
    locText.Format("Saving surround texture split (%u/%u)...", locNumber + 1, 8);
    if (Progress())
    {
      Progress()->SetSubTaskText(locText.GetString());
      Progress()->StepSubTask();
    }
    KC_String locDds;
    locDds.Format("%s/SurrMeshTexture%u.dds", TempFolder().GetString(), (unsigned)locNumber);
    locPath.Format("%s/SurrMeshTexture%u.%s", TempFolder().GetString(), (unsigned)locNumber, locTileExtension());
    KF_File::Delete(locDds.GetString());
    KF_File::Delete(locPath.GetString());
    if (!DDS_Save(*locBlock, locPath.GetString(), "groundtextures", someOperations.myKeepTileAlphaFlag))
    {
      locText.Format("Failed to cache surround texture split, nbr: %d to path: %s", locNumber, locPath.GetString());
      return Fail(OP_TILES, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
    }
    ++locNumber;
  }
  return true;
}

// Loads the generated image, turns it to the orientation the cutters expect and passes it on. The
// resolution and the progress flag matter only for the play area; the surround branch does not use
// them.
bool GroundTextureGenerationTool::SaveTextureSplits(const SplitRect& aRect, const char* anImagePath,
                                                    bool aPlayAreaFlag,
                                                    const GroundTextureGenerationOperations& someOperations,
                                                    int aResolution, bool aNoProgressFlag)
{
  ImagePtr locImage(KC_Image::Load(anImagePath));
  if (!locImage || !ZavedPropertyMapsMaker::CheckSplitRect(aRect, "SaveTextureSplits"))
  {
    KC_ERROR("Could not load the generated image '%s' to cut it into tiles", anImagePath);
    return false;
  }
  // CutPlayAreaSplits counts its columns from the far side and relies on this flip; without it,
  // tiles would get the picture from the opposite column. The surround image is flipped vertically
  // as well, which turns it by 180 degrees in total.
  locImage->FlipHorizontal();
  if (!aPlayAreaFlag)
  {
    locImage->FlipVertical();
    return CutSurroundSplits(*locImage, someOperations);
  }
  return CutPlayAreaSplits(*locImage, aRect, someOperations, aResolution, aNoProgressFlag);
}

// Cuts and reloads whatever the operations ask for, the play area first and then the surround. If
// the play area fails, the surround is not attempted. With tile saving off or nothing to cut, the
// result is true.
bool GroundTextureGenerationTool::SaveAndReloadTextures(const SplitRect& aRect,
                                                        const GroundTextureGenerationOperations& someOperations,
                                                        int aResolution)
{
  if (!someOperations.mySaveTilesFlag)
    return true;
  if (someOperations.myPlayfieldFlag && (someOperations.myTextureFlag || someOperations.myLightbakeFlag))
  {
    // The shaded image wins when light was baked; otherwise the blended one is cut. The surround
    // makes the same choice between its own two images.
    const char* locSource =
      Text(Metadata(), someOperations.myLightbakeFlag ? "myGeneratedShadedMap" : "myGeneratedBlendedMap");
    if (!SaveTextureSplits(aRect, locSource, true, someOperations, aResolution, false))
    {
      AddSubMessage(OP_TILES, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
      return false;
    }
    if (Progress())
      Progress()->SetSubTaskText("Reloading textures...");
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    // The rows are counted from the other end here, so top and bottom swap places: bottom 1 and
    // top 3 become rows 5 to 7.
    if (locWorld)
      locWorld->ReloadTiles(aRect.left, 8 - aRect.top, aRect.right, 8 - aRect.bottom);
  }
  if (someOperations.mySurroundFlag && (someOperations.myTextureFlag || someOperations.myLightbakeFlag) &&
      myWorld && myWorld->HasSurroundEditor() && myWorld->GetSurroundEditor()->HasSurround())
    return SaveAndReloadSurroundTextures(aRect, someOperations);
  return true;
}

// Uses myWorld and its surround editor without testing them, so it may be called only after the
// checks that SaveAndReloadTextures makes.
bool GroundTextureGenerationTool::SaveAndReloadSurroundTextures(const SplitRect& aRect,
                                                                const GroundTextureGenerationOperations& someOperations)
{
  if (Progress())
    Progress()->SetSubTaskText("Preparing to split texture (surround meshes)...");
  const char* locSource =
    Text(Metadata(), someOperations.myLightbakeFlag ? "myGeneratedShadedSurroundMap" : "myGeneratedBlendedSurroundMap");
  if (!locSource || !SaveTextureSplits(aRect, locSource, false, someOperations, 1024, false))
  {
    AddSubMessage(OP_TILES, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  SurroundEditor* locEditor = myWorld->GetSurroundEditor();
  VelmType* locSaved = Metadata() ? Metadata()->FindMember("mySavedSurrMeshTextures") : nullptr;
  for (int i = 0; i < SurroundEditor::NUM_SLOTS; ++i)
  {
    if (Progress())
      Progress()->SetSubTaskText("Reloading surround mesh textures...");
    // The saved entry is emptied before the mesh test, so a slot that no longer has a mesh does
    // not keep an old path. The list may be missing or shorter than the number of slots; the
    // meshes are still given their textures then.
    VelmType* locEntry = locSaved && i < locSaved->GetNumMembers() ? locSaved->GetMember(i) : nullptr;
    if (locEntry)
      locEntry->Assign("<empty>");
    if (!locEditor->HasMesh(i))
      continue;
    KC_String locPath;
    // This must be the very name CutSurroundSplits wrote, with slot i standing for split number i.
    locPath.Format("%s/SurrMeshTexture%u.%s", TempFolder().GetString(), (unsigned)i, locTileExtension());
    if (locEntry)
      locEntry->Assign(locPath);
    // A mesh that does not take its texture is reported; the others go on.
    if (!locEditor->ChangeSurroundMeshTexture(i, locPath))
      AddSubMessage(OP_TILES, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    locEditor->SetMeshFlags(i, true, true, false);
  }
  return true;
}

// ---- Later compression ------------------------------------------------------------------

bool GroundTextureGenerationTool::CompressTile(VelmType* aTile)
{
  // Makes the tile's record point to DDS files, creating those that are missing. The result is
  // true only if at least one file was newly compressed, not when a record was merely pointed to
  // an existing DDS.
  bool locAny = false;
  const int locLast = aTile->GetMemberValueInt("myIsTileWithSubTilesFlag") >= 1 ? 3 : 0;
  for (int k = 0; k <= locLast; ++k)
  {
    KC_String locMember, locText;
    locMember.Format("myTexture%d", k);
    if (!IsSet(aTile, locMember.GetString()))
      continue;
    const KC_String f = Text(aTile, locMember.GetString());
    const KC_String locExt = KF_File::GetExtension(f.GetString());
    KC_String d;
    d.Format("%s/%s.dds", KF_File::GetPath(f.GetString()).GetString(),
             KF_File::RemoveExtension(KF_File::GetFileName(f.GetString()).GetString()).GetString());
    // An existing DDS beside the recorded file is taken as it is, without comparing dates. This is
    // why SaveTile deletes it before writing a new tile.
    if (!KF_File::FileExists(d.GetString()))
    {
      if (KC_StrCmpNoCase(locExt.GetString(), "tga") != 0 && KC_StrCmpNoCase(locExt.GetString(), "dds") != 0)
      {
        ImagePtr locImage(KC_Image::Load(f.GetString()));
        locText.Format(locImage ? "Could not compress texture to %s" : "Could not load image %s",
                       locImage ? d.GetString() : f.GetString());
        if (!locImage || !DDS_Save(*locImage, d.GetString(), "groundtextures", true))
        {
          AddWarning(OP_COMPRESS, locImage ? REASON_SAVE_IMAGE : REASON_LOAD_IMAGE,
                     locImage ? SOLUTION_CHECK_DISK : SOLUTION_FILE_EXISTS, locText.GetString());
          continue;
        }
      }
      else
      {
        // A record may already name a DDS that is no longer there. The TGA of the same name is
        // then the source: for a missing ProcTex5.dds, ProcTex5.tga is converted.
        const KC_String locSource = KC_StrCmpNoCase(locExt.GetString(), "tga") == 0
                                      ? f : KF_File::ChangeExtension(f.GetString(), "tga");
        if (!DDS_Convert(locSource.GetString(), d.GetString(), "groundtextures"))
        {
          locText.Format("Could not load compress %s", locSource.GetString());
          AddWarning(OP_COMPRESS, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
          continue;
        }
      }
      locAny = true;
    }
    // Reached only when the DDS exists or was just written. After a failure the loop has already
    // moved on, and the slot keeps its old path.
    Set(aTile, locMember.GetString(), d.GetString());
  }
  return locAny;
}

// Goes through the whole tile list of the map. A tile that cannot be compressed adds a warning and
// does not stop the others, so the result is true even then. A map without a tile list gives n = 0
// and skips the loop.
bool GroundTextureGenerationTool::CompressUncompressedTextures()
{
  VelmType* locTiles = Find(MapData(), "myMapTiles");
  const int n = locTiles ? locTiles->GetNumMembers() : 0;
  const double locStart = Seconds();
  if (Progress())
  {
    Progress()->Begin(1, 2, n);
    Progress()->SetTaskRange(2);
    Progress()->SetTaskPos(0);
    Progress()->SetTaskText("Compressing uncompressed textures...");
    Progress()->SetSubTaskRange(n);
    Progress()->SetSubTaskPos(0);
  }
  for (int i = 0; i < n; ++i)
  {
    KC_String locText;
    locText.Format("Compressing ground texture tile %u/%u", (unsigned)i + 1, (unsigned)n);
    if (Progress())
    {
      Progress()->SetSubTaskText(locText.GetString());
      Progress()->StepSubTask();
    }
    CompressTile(locTiles->GetMember(i));
  }
  KC_DEBUG("Ground textures compressed in %.2f", Seconds() - locStart);
  // Called once after the loop, so the warnings collected by CompressTile are presented together
  // rather than tile by tile.
  ZavedShowProblems(1);
  if (Progress())
  {
    Progress()->StepTask();
    Progress()->SetTaskText("Reloading textures in 3D view...");
  }
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (locWorld)
    locWorld->ReloadTiles(0, 0, 8, 8);
  if (Progress())
  {
    Progress()->StepTask();
    Progress()->End();
  }
  // The tile records may now name other files than before, so the map counts as modified. This
  // happens whether or not a tile really changed, since the result of CompressTile is not used.
  if (Dispatcher())
    Dispatcher()->SetModifiedFlag(true);
  return true;
}
