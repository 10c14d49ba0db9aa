/*
 * Blends the tile textures and detail maps of the open map into the surround mesh, writes the
 * results to the temporary content folder and points the map data at them. Execute loads the masks
 * and the centre texture, BlendTiles takes each tile through load, resolution edges, seams,
 * surround and save, and FadeDetailMaps then fades the five detail maps. The tile functions share
 * myMapTiles, which Execute must set first. Tile sources are read from the map's own unfaded
 * images, never from saved results, so neither the tile order nor a repeated run adds one blend to
 * another. Missing masks or textures skip their step, and the tile and centre texture problems are
 * reported at the end.
 */
#include "surroundfadecommand.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <memory>

namespace
{
  // "Tile blending"; "Some tiles had the wrong resolution.", "Missing mid
  // surround mesh tile."; "Regenerate all ground textures with full
  // quality.", "Regenerate surround mesh textures or add a surround mesh mid
  // tile at ...".
  enum
  {
    OPERATION_TILE_BLENDING = 70,
    REASON_WRONG_RESOLUTION = 110,
    REASON_MISSING_MID_TILE = 111,
    SOLUTION_REGENERATE_TEXTURES = 23,
    SOLUTION_REGENERATE_SURROUND = 24,
  };

  // Three maps are enough, since BorderMasks makes the other five by flipping them.
  // LoadBorderMasks demands that all three have the same width and height.
  const char* const FADE_MAP_TOP = "editordata\\zaved\\fademaps\\fademapbordertop.tga";
  const char* const FADE_MAP_LEFT = "editordata\\zaved\\fademaps\\fademapborderleft.tga";
  const char* const FADE_MAP_TOP_LEFT = "editordata\\zaved\\fademaps\\fademapbordertopleft.tga";
  const char* const EMPTY_FILE = "<empty>";

  // The functions here that return a bare KC_Image* hand over ownership, so callers wrap the
  // result in an ImagePtr at once.
  typedef std::unique_ptr<KC_Image> ImagePtr;

  KC_Image* Copy(const KC_Image& anImage) { return KC_Image::CreateImage(anImage); }

  // Flips a copy, so the source stays usable for the next mask. Null when the copy fails, which
  // BorderMasks::Make checks for all eight at once.
  KC_Image* Flipped(const KC_Image& anImage, bool aVerticalFlag, bool aHorizontalFlag)
  {
    KC_Image* locImage = Copy(anImage);
    if (locImage && aVerticalFlag)
      locImage->FlipVertical();
    if (locImage && aHorizontalFlag)
      locImage->FlipHorizontal();
    return locImage;
  }

  // A square cut from a copy, because Crop changes the image it is called on. Null when the copy
  // or the crop fails; the caller owns the result.
  KC_Image* Piece(const KC_Image& anImage, unsigned anX, unsigned aY, unsigned aSide)
  {
    KC_Image* locPiece = Copy(anImage);
    if (locPiece && !locPiece->Crop(anX, aY, aSide, aSide))
    {
      delete locPiece;
      return nullptr;
    }
    return locPiece;
  }

  // The file part of a path, its extension replaced.
  KC_String FileWithExtension(const char* aPath, const char* anExtension)
  {
    KC_String locFile(aPath);
    locFile.Replace('\\', '/');
    const int locSlash = locFile.ReverseFind('/');
    // The folder goes before the dot is looked for, so a dot in a folder name cannot cut the path
    // short. For example "a.b\ground.dds" with "tga" becomes "ground.dds", then "ground", then
    // "ground.tga".
    if (locSlash >= 0)
      locFile = locFile.Mid(locSlash + 1);
    const int locDot = locFile.ReverseFind('.');
    if (locDot >= 0)
      locFile = locFile.Left(locDot);
    locFile += ".";
    locFile += anExtension;
    return locFile;
  }

  // An empty string stands for both a null instance and a missing member, so callers can pass on
  // the result of a lookup without checking it.
  KC_String Value(VelmType* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // A null instance, an unknown member and a refused assignment all end in the same logged error
  // and false.
  bool SetValue(VelmType* anInstance, const char* aMember, const char* aValue)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    if (locMember && locMember->Assign(aValue))
      return true;
    KC_ERROR("The surround fade could not set %s to %s", aMember, aValue);
    return false;
  }

  // The position in anImage of pixel (c, r) of an image of aWidth x aHeight:
  // the same fraction of each size.
  float Scaled(unsigned aPixel, unsigned aSize, unsigned aTargetSize)
  {
    // Corners map onto corners: pixel 1023 of 1024 lands on 1023 * 255 / 1023 = 255 in an image
    // 256 wide. The size check keeps a one pixel image from dividing by zero.
    return aSize > 1 ? float(aPixel) * float(aTargetSize - 1) / float(aSize - 1) : 0.0f;
  }

  // Lets masks and sources of any size be laid over a tile without resizing them first. The four
  // bytes of anOut leave room for up to four channels.
  void SampleAt(const KC_Image& anImage, unsigned c, unsigned r, unsigned aWidth, unsigned aHeight,
                unsigned char (&anOut)[4])
  {
    anImage.GetBilinearPixel(anOut, Scaled(c, aWidth, anImage.GetWidth()), Scaled(r, aHeight, anImage.GetHeight()));
  }
}

// The eight border masks from the three fade maps.
struct SurroundFadeCommand::BorderMasks
{
  ImagePtr myTop, myBottom, myLeft, myRight, myTopLeft, myTopRight, myBottomLeft, myBottomRight;
  bool Make(const KC_Image& aTop, const KC_Image& aLeft, const KC_Image& aTopLeft)
  {
    // Vertical flips turn top into bottom and horizontal flips turn left into right; the bottom
    // right corner needs both. The corner masks are separate maps because a diagonal neighbour
    // touches the tile only at its corner.
    myTop.reset(Copy(aTop));
    myBottom.reset(Flipped(aTop, true, false));
    myLeft.reset(Copy(aLeft));
    myRight.reset(Flipped(aLeft, false, true));
    myTopLeft.reset(Copy(aTopLeft));
    myTopRight.reset(Flipped(aTopLeft, false, true));
    myBottomLeft.reset(Flipped(aTopLeft, true, false));
    myBottomRight.reset(Flipped(aTopLeft, true, true));
    return myTop && myBottom && myLeft && myRight && myTopLeft && myTopRight && myBottomLeft && myBottomRight;
  }
};

// ---- Image operations -----------------------------------------------------------------

void SurroundFadeCommand::BlendWithMask(KC_Image& aDest, const KC_Image& aSource, const KC_Image& aMask,
                                        bool aWriteMaskFlag)
{
  // Source and destination must agree in channels because the loop below mixes them channel by
  // channel. Their sizes may differ, as may the mask's, since both are sampled at the
  // destination's scale.
  KC_ASSERT(aDest.GetChannels() == aSource.GetChannels());
  KC_ASSERT(aMask.GetChannels() == 1);
  const unsigned locWidth = aDest.GetWidth();
  const unsigned locHeight = aDest.GetHeight();
  const int locChannels = aDest.GetChannels();
  for (unsigned r = 0; r < locHeight; ++r)
  {
    for (unsigned c = 0; c < locWidth; ++c)
    {
      unsigned char locMask[4] = {0, 0, 0, 0};
      SampleAt(aMask, c, r, locWidth, locHeight, locMask);
      const int m = locMask[0];
      if (m <= 0)
        continue;
      unsigned char locSource[4] = {0, 0, 0, 0};
      SampleAt(aSource, c, r, locWidth, locHeight, locSource);
      unsigned char* d = aDest.GetPixel(c, r);
      // The mask is the source's share out of 255. With mask 128, source 200 and destination 100
      // the result is (200 * 128 + 100 * 127) / 255 = 150; 255 gives the source alone, and 0 was
      // skipped above.
      for (int k = 0; k < locChannels; ++k)
        d[k] = uint8_t((int(locSource[k]) * m + int(d[k]) * (255 - m)) / 255);
      if (aWriteMaskFlag)
        d[0] = uint8_t(m);
    }
  }
}

// Takes the larger value rather than the sum, so overlapping side and corner masks cannot overflow
// a byte: 200 and 90 give 200. Both masks must have the same size and one byte per pixel, as the
// loop runs over the raw data.
void SurroundFadeCommand::MaxOfMasks(KC_Image& aDest, const KC_Image& aSource)
{
  KC_ASSERT(aDest.GetWidth() == aSource.GetWidth() && aDest.GetHeight() == aSource.GetHeight());
  KC_ASSERT(aDest.GetChannels() == 1 && aSource.GetChannels() == 1);
  unsigned char* d = aDest.GetData();
  const unsigned char* s = aSource.GetData();
  const size_t locCount = size_t(aDest.GetWidth()) * aDest.GetHeight();
  for (size_t i = 0; i < locCount; ++i)
    d[i] = s[i] > d[i] ? s[i] : d[i];
}

void SurroundFadeCommand::FadeToColour(KC_Image& anImage, int aSize, const uint8_t (&aColour)[4],
                                       const KC_Image& aFadeMask, EDC_IProgress* aProgress)
{
  // Only the top left square of aSize is faded, with the mask stretched over it. FadeDetailMaps
  // brings each image to exactly that size first, so there the whole image is covered.
  KC_ASSERT(anImage.GetWidth() >= unsigned(aSize) && anImage.GetHeight() >= unsigned(aSize));
  // One step for each row and one after the loop, which is why the range is aSize + 1.
  if (aProgress)
    aProgress->SetSubTaskRange(aSize + 1);
  const int locChannels = anImage.GetChannels();
  for (int r = 0; r < aSize; ++r)
  {
    for (int c = 0; c < aSize; ++c)
    {
      unsigned char locMask[4] = {0, 0, 0, 0};
      SampleAt(aFadeMask, unsigned(c), unsigned(r), unsigned(aSize), unsigned(aSize), locMask);
      const int m = locMask[0];
      if (m <= 0)
        continue;
      unsigned char* p = anImage.GetPixel(unsigned(c), unsigned(r));
      for (int k = 0; k < locChannels; ++k)
        p[k] = uint8_t((int(aColour[k]) * m + int(p[k]) * (255 - m)) / 255);
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  if (aProgress)
    aProgress->StepSubTask();
}

// Shares 255 evenly among the detail textures in use, giving the colour that FadeDetailMaps fades
// towards. Three counted textures give 85 each; two give 127, as the division drops the remainder.
void SurroundFadeCommand::GetDetailWeights(VelmType* aBaseDetailTextures, int (&aWeights)[NUM_DETAIL_TEXTURES])
{
  bool locUsed[NUM_DETAIL_TEXTURES] = {};
  int locCount = 0;
  for (int i = 0; i < NUM_DETAIL_TEXTURES; ++i)
  {
    VelmType* locTexture = aBaseDetailTextures ? aBaseDetailTextures->GetMember(i) : nullptr;
    if (!locTexture)
      continue;
    // Anything but the exact text "FALSE" counts as in use, including an empty value from a
    // missing member.
    locUsed[i] = strcmp(Value(locTexture, "myUseInSurrMeshFlag"), "FALSE") != 0;
    if (locUsed[i] && KC_StrCmpNoCase(Value(locTexture, "myImageFile"), EMPTY_FILE) != 0)
      ++locCount;
  }
  // With no texture counted all weights are 0, which also avoids the division by zero.
  for (int i = 0; i < NUM_DETAIL_TEXTURES; ++i)
    aWeights[i] = (locCount > 0 && locUsed[i]) ? 255 / locCount : 0;
}

int SurroundFadeCommand::GetTileMaxResolution(VelmType* aMapTiles, int anX, int aY)
{
  // Tiles are numbered row by row. Null tiles, negative positions and indices above 63 get 1024,
  // the same fallback as a missing member or a value other than 512, 1024 or 2048.
  const int locIndex = anX + TILES_PER_ROW * aY;
  if (!aMapTiles || anX < 0 || aY < 0 || locIndex > 63)
    return 1024;
  KC_String locName;
  locName.Format("myTile%d.myMaxResolution", locIndex);
  VelmType* locMember = aMapTiles->FindMember(locName);
  const int locResolution = locMember ? locMember->GetValueInt() : 0;
  return (locResolution == 512 || locResolution == 1024 || locResolution == 2048) ? locResolution : 1024;
}

// ---- Tiles ----------------------------------------------------------------------------

VelmType* SurroundFadeCommand::Tile(int anX, int aY)
{
  KC_String locName;
  locName.Format("myTile%d", anX + TILES_PER_ROW * aY);
  VelmType* locTile = myMapTiles ? myMapTiles->FindMember(locName) : nullptr;
  // The assert reports a missing tile, but null is still returned, and both LoadTileImage and
  // SaveTileImage test for it.
  KC_ASSERT(locTile && "These members should ALWAYS be available");
  return locTile;
}

// Reads the unfaded image of a tile; null when it cannot be had, otherwise owned by the caller. A
// split tile is put together from its four pieces into one image.
KC_Image* SurroundFadeCommand::LoadTileImage(int anX, int aY)
{
  VelmType* locTile = Tile(anX, aY);
  if (!locTile)
    return nullptr;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // Only the file name of the texture member is used, with the extension set to tga and the map's
  // own folder in front. After SaveTileImage has pointed the member at "x.dds" in the temporary
  // folder, this still finds the unfaded "x.tga", so neighbours already processed are read
  // unblended.
  auto locUnfaded = [&](int aPiece) {
    KC_String locMember;
    locMember.Format("myTexture%d", aPiece);
    KC_String locPath;
    locPath.Format("%s/%s/metadata/SurroundFader/%s", locFacade->GetMapsFolder().GetString(),
                   locFacade->GetMapName().GetString(),
                   FileWithExtension(Value(locTile, locMember), "tga").GetString());
    return KC_Image::Load(locPath);
  };
  if (Value(locTile, "myIsTileWithSubTilesFlag") != "1")
    return locUnfaded(0);
  KC_Image* locCanvas = KC_Image::CreateImage(24, SPLIT_TILE_SIZE, SPLIT_TILE_SIZE);
  if (!locCanvas)
    return nullptr;
  // Cleared first because a piece that fails to load is skipped and leaves its quarter black
  // instead of failing the whole tile.
  locCanvas->Fill(0);
  for (int j = 0; j < 4; ++j)
  {
    ImagePtr locPiece(locUnfaded(j));
    if (!locPiece)
      continue;
    // The canvas takes on the piece's bit depth before the copy. It starts at 24 bits, and
    // quarters already placed are converted with it.
    if (int(locPiece->GetBitDepth()) != int(locCanvas->GetBitDepth()))
      locCanvas->ConvertBitDepth(locPiece->GetBitDepth());
    // Pieces run left to right, then down: piece 1 is top right, piece 2 bottom left and piece 3
    // goes to (SUB_TILE_SIZE, SUB_TILE_SIZE). SaveTileImage cuts them by the same formula, and the
    // two must stay in step.
    locCanvas->Blit((j % 2) * SUB_TILE_SIZE, (j / 2) * SUB_TILE_SIZE, *locPiece);
  }
  return locCanvas;
}

bool SurroundFadeCommand::SaveTileImage(const KC_Image& anImage, int anX, int aY)
{
  VelmType* locTile = Tile(anX, aY);
  if (!locTile)
    return false;
  const char* locTemp = ZavedConfig::GetInstance()->GetTempContentCreationDir();
  auto locSave = [&](const KC_Image& aPiece, int aPieceIndex) {
    KC_String locMember;
    locMember.Format("myTexture%d", aPieceIndex);
    KC_String locPath;
    locPath.Format("%s/%s", locTemp, FileWithExtension(Value(locTile, locMember), "dds").GetString());
    // The member is changed only after the file has been written, so a failed save leaves the tile
    // on its former texture.
    if (!aPiece.Save(locPath))
    {
      KC_ERROR("The faded tile %d, %d could not be saved as %s", anX, aY, locPath.GetString());
      return false;
    }
    return SetValue(locTile, locMember, locPath);
  };
  if (Value(locTile, "myIsTileWithSubTilesFlag") != "1")
    return locSave(anImage, 0);
  bool locResult = true;
  for (int j = 0; j < 4; ++j)
  {
    ImagePtr locPiece(Piece(anImage, (j % 2) * SUB_TILE_SIZE, (j / 2) * SUB_TILE_SIZE, SUB_TILE_SIZE));
    // The earlier result comes last in the condition, so a failed piece does not stop the
    // remaining ones from being saved.
    locResult = locPiece && locSave(*locPiece, j) && locResult;
  }
  return locResult;
}

void SurroundFadeCommand::BlendResolutionEdges(KC_Image& aTile, int anX, int aY, const BorderMasks& someMasks)
{
  struct Neighbour
  {
    int myDx, myDy;
    const ImagePtr BorderMasks::*myMask;
  };
  static const Neighbour locNeighbours[] = {
    {-1, 0, &BorderMasks::myLeft},     {1, 0, &BorderMasks::myRight},     {0, -1, &BorderMasks::myTop},
    {0, 1, &BorderMasks::myBottom},    {-1, -1, &BorderMasks::myTopLeft}, {-1, 1, &BorderMasks::myBottomLeft},
    {1, -1, &BorderMasks::myTopRight}, {1, 1, &BorderMasks::myBottomRight},
  };
  // Fades a tile towards a coarser copy of itself along the sides where a neighbour has that lower
  // resolution. A 2048 tile with a 1024 tile to its left and a 512 tile above gets the left mask
  // in the first pass and the top mask in the second. A 512 tile is passed over in both.
  for (const unsigned locSize : {1024u, 512u})
  {
    if (aTile.GetWidth() <= locSize)
      continue;
    ImagePtr locCopy(aTile.CreateResizedImage(locSize, locSize, false, false));
    // Copied only to get an image of the masks' size and format; it is cleared before the
    // neighbours' masks are gathered in it.
    ImagePtr locMask(Copy(*someMasks.myTopLeft));
    if (!locCopy || !locMask)
    {
      KC_ERROR("Tile %d, %d: its %u copy for the resolution edges could not be made", anX, aY, locSize);
      continue;
    }
    locMask->Fill(0);
    for (const Neighbour& n : locNeighbours)
    {
      const int x = anX + n.myDx;
      const int y = aY + n.myDy;
      // Positions off the map must be skipped here: GetTileMaxResolution answers 1024 for a
      // negative one, and an x past the row's end would name a tile of the next row.
      if (x < 0 || y < 0 || x >= TILES_PER_ROW || y >= TILES_PER_ROW)
        continue;
      if (GetTileMaxResolution(myMapTiles, x, y) == int(locSize))
        MaxOfMasks(*locMask, *(someMasks.*n.myMask));
    }
    // With no neighbour of this size the mask is all zero and the tile stays unchanged. The 512
    // pass works on the result of the 1024 pass.
    BlendWithMask(aTile, *locCopy, *locMask, false);
  }
}

void SurroundFadeCommand::BlendSeams(KC_Image& aTile, int anX, int aY)
{
  const unsigned w = aTile.GetWidth();
  const unsigned h = aTile.GetHeight();
  const int locChannels = aTile.GetChannels();
  // The neighbour comes back resized to this tile's width and height and in its bit depth, so that
  // locHalf can pair pixels and channels one to one. Null, off the map or on any failure, leaves
  // that side alone.
  auto locNeighbour = [&](int x, int y) -> KC_Image* {
    if (x < 0 || y < 0 || x >= TILES_PER_ROW || y >= TILES_PER_ROW)
      return nullptr;
    ImagePtr locImage(LoadTileImage(x, y));
    if (!locImage)
      return nullptr;
    if (locImage->GetBitDepth() != aTile.GetBitDepth() && !locImage->ConvertBitDepth(aTile.GetBitDepth()))
      return nullptr;
    return locImage->CreateResizedImage(w, h, true, false);
  };
  // Averages one edge pixel with the facing pixel of the neighbour: 100 here and 120 there give
  // 110. The neighbour's own turn does the same from its side, which brings the two edges
  // together.
  auto locHalf = [&](unsigned aC, unsigned aR, const KC_Image& anOther, unsigned anOtherC, unsigned anOtherR) {
    unsigned char* d = aTile.GetPixel(aC, aR);
    const unsigned char* s = anOther.GetPixel(anOtherC, anOtherR);
    for (int k = 0; k < locChannels; ++k)
      d[k] = uint8_t((int(d[k]) + int(s[k])) / 2);
  };
  ImagePtr locAbove(locNeighbour(anX, aY - 1));
  ImagePtr locBelow(locNeighbour(anX, aY + 1));
  ImagePtr locLeft(locNeighbour(anX - 1, aY));
  ImagePtr locRight(locNeighbour(anX + 1, aY));
  for (unsigned c = 0; c < w; ++c)
  {
    if (locAbove)
      locHalf(c, 0, *locAbove, c, h - 1);
    if (locBelow)
      locHalf(c, h - 1, *locBelow, c, 0);
  }
  // The corner pixels were already averaged in the loop above and are averaged again here. A
  // corner of 100 with 120 above and 50 to the left becomes 110, then 80.
  for (unsigned r = 0; r < h; ++r)
  {
    if (locLeft)
      locHalf(0, r, *locLeft, w - 1, r);
    if (locRight)
      locHalf(w - 1, r, *locRight, 0, r);
  }
}

void SurroundFadeCommand::BlendSurround(KC_Image& aTile, int anX, int aY, const KC_Image& aFadeMask,
                                        const KC_Image& aCentre)
{
  // The mask and the centre texture each span the whole map, so the tile's share is the same
  // fraction of both, whatever their sizes. BlendWithMask scales the pieces to the tile.
  const unsigned locMaskSide = aFadeMask.GetWidth() / TILES_PER_ROW;
  const unsigned locTextureSide = aCentre.GetWidth() / TILES_PER_ROW;
  ImagePtr locMask(Piece(aFadeMask, anX * aFadeMask.GetWidth() / TILES_PER_ROW,
                         aY * aFadeMask.GetHeight() / TILES_PER_ROW, locMaskSide));
  ImagePtr locTexture(Piece(aCentre, anX * aCentre.GetWidth() / TILES_PER_ROW, aY * aCentre.GetHeight() / TILES_PER_ROW,
                            locTextureSide));
  if (!locMask || !locTexture || locMaskSide == 0 || locTextureSide == 0)
  {
    KC_ERROR("Tile %d, %d: the surround pieces could not be cut", anX, aY);
    return;
  }
  // BlendWithMask needs equal channel counts. If the conversion fails, the tile is left without
  // the surround blend.
  if (locTexture->GetBitDepth() != aTile.GetBitDepth() && !locTexture->ConvertBitDepth(aTile.GetBitDepth()))
    return;
  BlendWithMask(aTile, *locTexture, *locMask, false);
}

// ---- Detail maps ----------------------------------------------------------------------

bool SurroundFadeCommand::FadeDetailMaps(VelmType* aMetadata, const KC_Image* aFadeMask, EDC_IProgress* aProgress)
{
  struct Map
  {
    const char* myMember;
    int myBitDepth;
    int mySize;
    const char* myText;
    const char* myFile;
    const char* myMapDataMember;
  };
  // The order matters: locColours below is indexed in parallel, and the progress steps count on
  // the two lowend maps coming first.
  static const Map locMaps[] = {
    {"myNonOverriddenDetailMask1", 32, LOWEND_DETAIL_SIZE, "Fading lowend detailmap 1", "/DetailMap.tga",
     "myDetailMapFile"},
    {"myNonOverriddenDetailMask2", 8, LOWEND_DETAIL_SIZE, "Fading lowend detailmap 2", "/DetailMap2.tga",
     "myDetailMapFile2"},
    {"myNonOverriddenHighendDetailMask1", 24, HIGHEND_DETAIL_SIZE, "Fading highend detailmap 1",
     "/DetailMap1_HighEnd.tga", "myHighendDetailMapFile1"},
    {"myNonOverriddenHighendDetailMask2", 32, HIGHEND_DETAIL_SIZE, "Fading highend detailmap 2",
     "/DetailMap2_HighEnd.tga", "myHighendDetailMapFile2"},
    {"myNonOverriddenHighendDetailMask3", 32, HIGHEND_DETAIL_SIZE, "Fading highend detailmap 3",
     "/DetailMap3_HighEnd.tga", "myHighendDetailMapFile3"},
  };
  int w[NUM_DETAIL_TEXTURES];
  // A missing aMetadata or member gives null here, which makes all weights 0.
  GetDetailWeights(aMetadata ? aMetadata->FindMember("myBaseDetailTextures") : nullptr, w);
  auto b = [](int aValue) { return uint8_t(aValue); };
  // One row per map, one value per channel, so each of the five textures has a channel in the
  // lowend pair and another in the highend three. With all five counted, each weight is 51. The
  // last highend map is faded to 0.
  const uint8_t locColours[5][4] = {
    {b(w[3]), b(w[0]), b(w[1]), b(w[2])}, {b(w[4]), 0, 0, 0}, {b(w[0]), b(w[1]), b(w[2]), 0},
    {0, b(w[3]), b(w[4]), 0},             {0, 0, 0, 0},
  };
  ImagePtr locImages[5];
  // All five images are made ready before the first is saved, so running out of an image here
  // returns false with no detail map written.
  for (int i = 0; i < 5; ++i)
  {
    const Map& m = locMaps[i];
    locImages[i].reset(KC_Image::Load(Value(aMetadata, m.myMember), m.myBitDepth));
    // A mask of another size is scaled to the size the fade walks.
    if (locImages[i] && (int(locImages[i]->GetWidth()) != m.mySize || int(locImages[i]->GetHeight()) != m.mySize) &&
        !locImages[i]->Resize(m.mySize, m.mySize, true, false))
      locImages[i].reset();
    // A mask that cannot be loaded or resized is replaced by an empty one, so that the fade still
    // writes a complete set of maps.
    if (!locImages[i])
    {
      locImages[i].reset(KC_Image::CreateImage(m.myBitDepth, m.mySize, m.mySize));
      if (!locImages[i])
      {
        KC_ERROR("The surround fade could not make a %d x %d replacement for %s", m.mySize, m.mySize, m.myMember);
        return false;
      }
      locImages[i]->Fill(0);
    }
  }
  // Relies on Execute having checked that there is a current world with map data.
  VelmType* locMapData = ZavedCommandWorld::GetCurrent()->GetMapData();
  const char* locTemp = ZavedConfig::GetInstance()->GetTempContentCreationDir();
  for (int i = 0; i < 5; ++i)
  {
    const Map& m = locMaps[i];
    if (aProgress)
      aProgress->SetSubTaskText(m.myText);
    // Without the fade mask the maps are written as they are.
    if (aFadeMask)
      FadeToColour(*locImages[i], m.mySize, locColours[i], *aFadeMask, aProgress);
    KC_String locPath;
    locPath.Format("%s%s", locTemp, m.myFile);
    if (locImages[i]->Save(locPath))
      SetValue(locMapData, m.myMapDataMember, locPath);
    else
      KC_ERROR("The faded detail map %s could not be saved", locPath.GetString());
    // One task step after the lowend pair and one after the three highend maps.
    if (aProgress && (i == 1 || i == 4))
      aProgress->StepTask();
  }
  return true;
}

// ---- The command ------------------------------------------------------------------------

namespace
{
  // The surround's centre texture of the open map, upside down as the tiles
  // are; null when the map has none.
  KC_Image* LoadCentreTexture(ZavedFacade* aFacade)
  {
    KC_String locCentrePath;
    locCentrePath.Format("%s/%s/metadata/surroundfader/SurrMeshTextureMid.tga", aFacade->GetMapsFolder().GetString(),
                         aFacade->GetMapName().GetString());
    KC_Image* locCentre = KC_Image::Load(locCentrePath);
    // The tiles are stored upside down, so BlendSurround can cut by tile row and column only after
    // this flip.
    if (locCentre)
      locCentre->FlipVertical();
    return locCentre;
  }

  void ReportFadeProblems(bool aResolutionFlag, bool aCentreFlag)
  {
    // The flags are true when all went well, so a warning is added for a false one. The problems
    // are shown in either case.
    if (!aResolutionFlag)
      ZavedAddWarning(0, OPERATION_TILE_BLENDING, REASON_WRONG_RESOLUTION, SOLUTION_REGENERATE_TEXTURES, nullptr);
    if (!aCentreFlag)
      ZavedAddWarning(0, OPERATION_TILE_BLENDING, REASON_MISSING_MID_TILE, SOLUTION_REGENERATE_SURROUND, nullptr);
    ZavedShowProblems(1);
  }
}

// The eight border masks from the editor data's three fade maps; false (and
// the error logged) when the resolution edges cannot be blended, for want of
// all three maps of one size.
bool SurroundFadeCommand::LoadBorderMasks(BorderMasks& someMasks)
{
  ImagePtr locTop(KC_Image::Load(FADE_MAP_TOP, 8));
  ImagePtr locLeft(KC_Image::Load(FADE_MAP_LEFT, 8));
  ImagePtr locTopLeft(KC_Image::Load(FADE_MAP_TOP_LEFT, 8));
  // The order of the tests matters: the pointers are checked before their sizes are read, and Make
  // runs only on maps of one size, which MaxOfMasks requires.
  const bool locEdgesFlag = locTop && locLeft && locTopLeft && locTop->GetWidth() == locTopLeft->GetWidth() &&
                            locLeft->GetWidth() == locTopLeft->GetWidth() &&
                            locTop->GetHeight() == locTopLeft->GetHeight() &&
                            locLeft->GetHeight() == locTopLeft->GetHeight() &&
                            someMasks.Make(*locTop, *locLeft, *locTopLeft);
  if (!locEdgesFlag)
    KC_ERROR("The fade maps of the editor data are missing or of different sizes: tile resolution edges are not "
             "blended");
  return locEdgesFlag;
}

bool SurroundFadeCommand::BlendTiles(const BorderMasks* someMasks, const KC_Image* aFadeMask, const KC_Image* aCentre,
                                     EDC_IProgress* aProgress)
{
  bool locResolutionFlag = true;
  for (int x = 0; x < TILES_PER_ROW; ++x)
  {
    for (int y = 0; y < TILES_PER_ROW; ++y)
    {
      ImagePtr locTile(LoadTileImage(x, y));
      // A tile that does not load, or whose width differs from its maximum resolution, is neither
      // blended nor saved. The loop goes on, and the result leads to the wrong resolution warning.
      if (!locTile || int(locTile->GetWidth()) != GetTileMaxResolution(myMapTiles, x, y))
      {
        locResolutionFlag = false;
      }
      else
      {
        if (someMasks)
          BlendResolutionEdges(*locTile, x, y, *someMasks);
        // Seams come before the surround: they mix in the neighbours' unfaded pixels, which would
        // show again in the rim if the surround had been blended first.
        BlendSeams(*locTile, x, y);
        // Only the outer ring of tiles borders on the surround mesh; inner tiles are not touched
        // by the fade mask.
        const bool locRingFlag = x == 0 || y == 0 || x == TILES_PER_ROW - 1 || y == TILES_PER_ROW - 1;
        if (locRingFlag && aFadeMask && aCentre)
          BlendSurround(*locTile, x, y, *aFadeMask, *aCentre);
        SaveTileImage(*locTile, x, y);
      }
      if (aProgress)
        aProgress->StepTask();
    }
  }
  return locResolutionFlag;
}

bool SurroundFadeCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  GuiDispatcher* locDispatcher = locFacade->GetDispatcher();
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  // Set before any tile work, since Tile and the resolution lookups read it. Without it the
  // command stops before progress is started, so there is nothing to close.
  myMapTiles = locWorld && locWorld->GetMapData() ? locWorld->GetMapData()->FindMember("myMapTiles") : nullptr;
  if (!myMapTiles)
  {
    ZavedReportMissingWorld("SurroundFadeCommand");
    return false;
  }
  locDispatcher->StartProgress();
  EDC_IProgress* locProgress = locFacade->GetProgress();

  // Loaded as 8 bits because BlendWithMask asserts a mask of one channel. If it fails to load,
  // tiles and detail maps are still written, just without the surround fade.
  ImagePtr locFadeMask(KC_Image::Load(Value(ZavedConfig::GetInstance()->GetZavedPaths(), "mySurroundFadeMaskImage"), 8));
  ImagePtr locCentre(LoadCentreTexture(locFacade));
  if (locProgress)
  {
    locProgress->SetTaskRange(64);
    locProgress->SetTaskText("Minimizing tile border differences.");
  }
  BorderMasks locMasks;
  const bool locEdgesFlag = LoadBorderMasks(locMasks);
  // A null mask set turns off the resolution edges only; seams and surround are still blended.
  const bool locResolutionFlag =
    BlendTiles(locEdgesFlag ? &locMasks : nullptr, locFadeMask.get(), locCentre.get(), locProgress);

  if (!FadeDetailMaps(locWorld->GetMetadataVelm(), locFadeMask.get(), locProgress))
  {
    // Progress was started above, so this early return has to stop it as the normal end does.
    locDispatcher->StopProgress();
    return false;
  }
  if (locProgress)
  {
    locProgress->StepTask();
    locProgress->SetSubTaskText("Reloading Textures");
  }
  // The map data now names the newly written files, so the tiles and map textures are loaded again
  // only after all saving is done.
  locWorld->ReloadTiles(0, 0, TILES_PER_ROW, TILES_PER_ROW);
  locWorld->ReloadMapTextures();
  if (locProgress)
    locProgress->StepTask();
  locDispatcher->StopProgress();
  ReportFadeProblems(locResolutionFlag, locCentre != nullptr);
  // False even after a complete run, the same answer ReplaceCommand gives to keep its memento from
  // being recorded.
  return false;
}
