// The overlay pieces the painting tools hand to the terrain renderer: one
// image per megatexture tile, or its four quarters for a tile with
// sub-tiles. The pieces stay owned here so that the next refresh of a tile
// can drop them; without a terrain renderer they are only kept.
#pragma once

class KC_Image;

class MaskOverlayTiles
{
public:
  enum
  {
    NUM_TILES = 64,
    NUM_SUB_TILES = 4,
  };

  MaskOverlayTiles();
  ~MaskOverlayTiles();
  MaskOverlayTiles(const MaskOverlayTiles&) = delete;
  MaskOverlayTiles& operator=(const MaskOverlayTiles&) = delete;

  // Takes aPiece (tile orientation) for tile aTile: cut into quarters when
  // the tile has sub-tiles, then handed to the renderer.
  void SetTile(int aTile, KC_Image* aPiece);
  // Deletes every piece and clears every overlay of the terrain.
  void ClearAll();
  const KC_Image* GetPiece(int aTile, int aSubTile) const;

private:
  void ReleaseTile(int aTile);

  KC_Image* myTiles[NUM_TILES][NUM_SUB_TILES];
};

// The megatexture tile index a mask block (bx, by) of the 8 x 8 blocks is shown on.
inline int MaskBlockTile(int aBlockX, int aBlockY)
{
  return 8 * aBlockY + (7 - aBlockX);
}
