// Joins the map's ground textures to the surround mesh: evens out the edges
// between tiles (towards the lower level of detail of a neighbour, and half
// and half across every seam), fades the outer ring of tiles into the
// surround's centre texture under the configured fade mask, fades the
// detail weight maps near the edge towards the surround's even mix, writes
// the results into the temporary content folder and points the map data at
// them. It always starts from the unfaded copies the ground texture
// generation leaves in the map folder, so it can run again.
#pragma once

#include "zavedcommands.h"

#include <cstdint>

class EDC_IProgress;
class KC_Image;
class VelmType;

class SurroundFadeCommand : public ZavedPlainCommand
{
public:
  enum
  {
    TILES_PER_ROW = 8,
    SUB_TILE_SIZE = 1024,
    SPLIT_TILE_SIZE = 2 * SUB_TILE_SIZE,
    NUM_DETAIL_TEXTURES = 5,
    LOWEND_DETAIL_SIZE = 513,
    HIGHEND_DETAIL_SIZE = 1024,
  };

  using ZavedPlainCommand::ZavedPlainCommand;
  // Always false: nothing of it can be undone or claimed as done.
  bool Execute() override;

  // Per pixel of aDest: m from the mask and s from aSource, both sampled
  // bilinearly at the pixel's fraction of their size; where m > 0 every
  // channel becomes (s m + d (255 - m)) / 255, and with aWriteMaskFlag
  // channel 0 then takes m.
  static void BlendWithMask(KC_Image& aDest, const KC_Image& aSource, const KC_Image& aMask, bool aWriteMaskFlag);
  // aDest = max(aDest, aSource) per pixel; 8-bit images of one size.
  static void MaxOfMasks(KC_Image& aDest, const KC_Image& aSource);
  // The first aSize x aSize pixels faded towards aColour (bytes in channel
  // order) by the fade mask sampled at their fraction of aSize.
  static void FadeToColour(KC_Image& anImage, int aSize, const uint8_t (&aColour)[4], const KC_Image& aFadeMask,
                           EDC_IProgress* aProgress);
  // The weight of each detail texture in the surround's mix: 255 / count for
  // those used in the surround mesh that have an image, else 0.
  static void GetDetailWeights(VelmType* aBaseDetailTextures, int (&aWeights)[NUM_DETAIL_TEXTURES]);
  // "myMaxResolution" of tile x + 8 y when 512, 1024 or 2048; else 1024.
  static int GetTileMaxResolution(VelmType* aMapTiles, int anX, int aY);

  // The unfaded image of a tile (a split tile's four pieces on one 2048
  // canvas); null when a whole tile's image is missing.
  KC_Image* LoadTileImage(int anX, int aY);
  // Writes the tile (or its four pieces) as DDS files into the temporary
  // content folder and points the tile's texture members at them.
  bool SaveTileImage(const KC_Image& anImage, int anX, int aY);

private:
  struct BorderMasks;
  static bool LoadBorderMasks(BorderMasks& someMasks);
  // Every tile evened out, faded and saved (the resolution edges only with
  // someMasks); false when a tile was missing or of the wrong resolution.
  bool BlendTiles(const BorderMasks* someMasks, const KC_Image* aFadeMask, const KC_Image* aCentre,
                  EDC_IProgress* aProgress);
  VelmType* Tile(int anX, int aY);
  void BlendResolutionEdges(KC_Image& aTile, int anX, int aY, const BorderMasks& someMasks);
  void BlendSeams(KC_Image& aTile, int anX, int aY);
  static void BlendSurround(KC_Image& aTile, int anX, int aY, const KC_Image& aFadeMask, const KC_Image& aCentre);
  // False when a replacement mask could not be made.
  bool FadeDetailMaps(VelmType* aMetadata, const KC_Image* aFadeMask, EDC_IProgress* aProgress);

  VelmType* myMapTiles = nullptr;
};
