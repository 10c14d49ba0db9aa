/*
 * Keeps a table of overlay images, a row of four slots per tile, and passes changes on to the
 * terrain renderer when one exists. SetTile and ClearAll both go through ReleaseTile, so a slot is
 * either null or holds an image owned here. An undivided tile uses slot 0 and leaves the others
 * null.
 */
#include "maskoverlaytiles.h"

#include "kc_image.h"
#include "map_renderer.h"
#include "mapeditor.h"

MaskOverlayTiles::MaskOverlayTiles()
{
  for (auto& locTile : myTiles)
    for (KC_Image*& locPiece : locTile)
      locPiece = nullptr;
}

MaskOverlayTiles::~MaskOverlayTiles()
{
  for (int t = 0; t < NUM_TILES; ++t)
    ReleaseTile(t);
}

void MaskOverlayTiles::ReleaseTile(int aTile)
{
  for (KC_Image*& locPiece : myTiles[aTile])
  {
    delete locPiece;
    locPiece = nullptr;
  }
}

void MaskOverlayTiles::SetTile(int aTile, KC_Image* aPiece)
{
  if (aTile < 0 || aTile >= NUM_TILES)
  {
    // The call has already taken ownership, so a rejected piece is deleted here.
    delete aPiece;
    return;
  }
  ReleaseTile(aTile);
  MapEditor* locEditor = MapEditor::GetInstance();
  const bool locSubTiles = aPiece && locEditor && locEditor->IsTileWithSubTiles(aTile % 8, aTile / 8);
  if (locSubTiles)
  {
    const unsigned w = aPiece->GetWidth() / 2;
    const unsigned h = aPiece->GetHeight() / 2;
    // Slots run row by row: for a 256 x 256 piece, slot 1 starts at (128, 0) and slot 2 at (0,
    // 128).
    const unsigned locOrigins[NUM_SUB_TILES][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int s = 0; s < NUM_SUB_TILES; ++s)
      myTiles[aTile][s] = aPiece->CreateSubImage(locOrigins[s][0], locOrigins[s][1], w, h);
    delete aPiece;
  }
  else
    myTiles[aTile][0] = aPiece;
  // The four slots are sent even for an undivided tile, whose slots 1 to 3 go over as null.
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    for (int s = 0; s < NUM_SUB_TILES; ++s)
      locRenderer->LoadOverlayTextureTileFromImage(myTiles[aTile][s], aTile, s);
}

void MaskOverlayTiles::ClearAll()
{
  MapRenderer* locRenderer = MapRenderer::GetInstance();
  for (int t = 0; t < NUM_TILES; ++t)
  {
    ReleaseTile(t);
    if (locRenderer)
      for (int s = 0; s < NUM_SUB_TILES; ++s)
        locRenderer->LoadOverlayTextureTileFromImage(nullptr, t, s);
  }
}

const KC_Image* MaskOverlayTiles::GetPiece(int aTile, int aSubTile) const
{
  if (aTile < 0 || aTile >= NUM_TILES || aSubTile < 0 || aSubTile >= NUM_SUB_TILES)
    return nullptr;
  return myTiles[aTile][aSubTile];
}
