/*
 * Draws a height map as a relief under an 8 by 8 tile grid and turns mouse input into tile
 * selections, locks or resolution changes. Loading converts the 16-bit samples once into a relief
 * picture; a redraw scales it to the client size, lays tints, grid and markers over it and passes
 * it to Present. Selection and resolutions are read from the editor facade at each redraw, while
 * the sub-tile and lock flags are kept here between refreshes. Drawing needs loaded heights and a
 * client size of at least one pixel each way.
 */
#include "cmapviewer.h"

#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <algorithm>
#include <cstring>

namespace
{
  // The editor, when one runs: the viewers also draw without it.
  ZavedFacade* locEditorFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // The float just above 1/128: heights 0..128 to 0..255.
  const float HEIGHT_TO_BYTE = 0.007812619f;

  // A pixel is a zero byte followed by red, green and blue. The casts keep the low eight bits, so
  // the parts should be within 0..255.
  void locPixel(unsigned char (&aPixel)[4], int aRed, int aGreen, int aBlue)
  {
    aPixel[0] = 0;
    aPixel[1] = (unsigned char)aRed;
    aPixel[2] = (unsigned char)aGreen;
    aPixel[3] = (unsigned char)aBlue;
  }

  // Missing metadata, a missing colour or a missing member all give aDefault, so a map without a
  // water colour still loads.
  int locMetaInt(VelmType* aMeta, const char* aMember, int aDefault)
  {
    VelmType* locColor = aMeta ? aMeta->FindMember("myOverviewMapWaterColor") : nullptr;
    VelmType* locValue = locColor ? locColor->FindMember(aMember) : nullptr;
    return locValue ? locValue->GetValueInt() : aDefault;
  }
}

CMapViewer::CMapViewer(int aViewMode) : myRelief(KC_Image::CreateImage(32, SAMPLES, SAMPLES)), myViewMode(aViewMode)
{
  // The default box has no parent window; the member can be replaced to catch the texts.
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
  if (myRelief)
    myRelief->Fill(0);
}

void CMapViewer::SetClientSize(int aWidth, int aHeight)
{
  myWidth = std::max(aWidth, 0);
  myHeight = std::max(aHeight, 0);
}

bool CMapViewer::LoadHeightMap()
{
  // The old heights are dropped first. After a failed load Redraw returns early, and the picture
  // last presented stays.
  myHeights.reset();
  myLoadedFlag = false;
  ZavedFacade* locFacade = locEditorFacade();
  ZavedWorld* locWorld = locFacade ? locFacade->GetOpenWorld() : nullptr;
  ZavedMap* locMap = locWorld ? locWorld->GetLogicalMap() : nullptr;
  const uint16_t* locSamples = locMap ? locMap->GetExportHeightmap() : nullptr;
  if (!locSamples)
  {
    myShowMessage("Could not load height map to 2D map viewer", "Error");
    return false;
  }
  VelmType* locData = locWorld->GetMapData();
  VelmType* locEnvironment = locData ? locData->FindMember("myEnvironment") : nullptr;
  VelmType* locLevel = locEnvironment ? locEnvironment->FindMember("myWaterLevel") : nullptr;
  VelmType* locMeta = locWorld->GetMetadataVelm();
  // A map without a water level gets 0, which puts no sample under water; the colour falls back to
  // pure blue part by part.
  return SetHeights(locSamples, locLevel ? locLevel->GetValueFloat() : 0.0f, locMetaInt(locMeta, "myR", 0),
                    locMetaInt(locMeta, "myG", 0), locMetaInt(locMeta, "myB", 255));
}

bool CMapViewer::SetHeights(const uint16_t* someSamples, float aWaterLevel, int aRed, int aGreen, int aBlue)
{
  myHeights.reset(KC_Image::CreateImage(16, SAMPLES, SAMPLES, someSamples));
  if (!myHeights || !myRelief)
    return false;
  myWaterLevel = aWaterLevel;
  myWaterColor[0] = aRed, myWaterColor[1] = aGreen, myWaterColor[2] = aBlue;
  // StartPicture refuses to draw until this flag is set, so it comes before Redraw. The relief and
  // both sets of tile flags are also brought up to date first, because Redraw uses them.
  myLoadedFlag = true;
  BuildReliefPicture();
  RefreshSubTileFlags();
  RefreshLockedTiles();
  Redraw();
  return true;
}

void CMapViewer::RefreshSubTileFlags()
{
  // With no editor or no open map the flags stay as they were.
  if (ZavedFacade* locFacade = locEditorFacade())
    if (locFacade->GetOpenWorld())
      locFacade->GetTilesWithSubTiles(mySubTiles);
}

void CMapViewer::RefreshLockedTiles()
{
  if (ZavedFacade* locFacade = locEditorFacade())
    if (locFacade->GetOpenWorld())
      locFacade->GetLockedTiles(myLockedTiles);
}

void CMapViewer::BuildReliefPicture()
{
  KC_ASSERT(myViewMode == VIEW_RELIEF_WITH_WATER || myViewMode == VIEW_GREY_RELIEF);
  const uint16_t* locSamples = reinterpret_cast<const uint16_t*>(myHeights->GetData());
  for (int y = 0; y < SAMPLES; ++y)
    for (int x = 0; x < SAMPLES; ++x)
    {
      // Samples are heights in steps of 1/512, so 65535 is just under 128. In single precision
      // HEIGHT_TO_BYTE brings that top sample to 255, where exactly 1/128 would give 254.996 and
      // be cut to 254.
      const float h = float(locSamples[y * SAMPLES + x]) / 512.0f;
      unsigned char locPixelBytes[4];
      const int g = int(h * HEIGHT_TO_BYTE * 255.0f);
      if (myViewMode == VIEW_GREY_RELIEF)
        locPixel(locPixelBytes, g, g, g);
      else if (myWaterLevel > h)
      {
        // Water darkens with depth but keeps at least 0.3 of its colour. At level 20 a height of
        // 10 gives 0.5 + 0.3 = 0.8, so a blue of 255 becomes 204; from 0.7 of the level upwards
        // the colour is full. The height is not negative, so a level above it cannot be zero in
        // the division.
        const float f = std::min(h / myWaterLevel + 0.3f, 1.0f);
        locPixel(locPixelBytes, int(myWaterColor[0] * f), int(myWaterColor[1] * f), int(myWaterColor[2] * f));
      }
      else
        locPixel(locPixelBytes, 0, std::min(255, g + 80), 0);
      std::memcpy(myRelief->GetPixel(unsigned(x), unsigned(y)), locPixelBytes, 4);
    }
}

bool CMapViewer::StartPicture(KC_Image& aPicture)
{
  // Redraw may be called before loading or sizing; false tells it to leave the shown picture
  // alone.
  if (!myLoadedFlag || myWidth < 1 || myHeight < 1)
    return false;
  std::unique_ptr<KC_Image> locScaled(myRelief->CreateResizedImage(unsigned(myWidth), unsigned(myHeight), false, false));
  if (!locScaled || !aPicture.Init(32, unsigned(myWidth), unsigned(myHeight)))
    return false;
  aPicture.SetData(locScaled->GetData());
  return true;
}

void CMapViewer::DrawGrid(KC_Image& aPicture) const
{
  unsigned char locWhite[4];
  locPixel(locWhite, 255, 255, 255);
  for (int k = 1; k < GRID_CELLS; ++k)
  {
    // Counting from 1 to 7 draws the inner lines and leaves the outer border without one.
    aPicture.DrawHorizontalLine(0, k * CellHeight(), myWidth, locWhite, 1.0f);
    aPicture.DrawVerticalLine(k * CellWidth(), 0, myHeight, locWhite, 1.0f);
  }
}

void CMapViewer::Present(std::unique_ptr<KC_Image> aPicture)
{
  // The display bitmap keeps the size of the first draw.
  if (myBitmapWidth == 0)
  {
    myBitmapWidth = int(aPicture->GetWidth());
    myBitmapHeight = int(aPicture->GetHeight());
  }
  // After a change of client size the picture is drawn at the new size and then brought back to
  // the bitmap's fixed size.
  if (int(aPicture->GetWidth()) != myBitmapWidth || int(aPicture->GetHeight()) != myBitmapHeight)
    aPicture->Resize(unsigned(myBitmapWidth), unsigned(myBitmapHeight), false, false);
  myPicture = std::move(aPicture);
  ++myRedrawCount;
}

// Layers are painted from the bottom up: selection, drag area, grid, drag outline, then the
// sub-tile and lock markers. The tints go under the grid so that its lines stay white.
void CMapViewer::Redraw()
{
  std::unique_ptr<KC_Image> locPicture(new KC_Image);
  if (!StartPicture(*locPicture))
    return;
  const int w8 = CellWidth(), h8 = CellHeight();
  unsigned char locColor[4];
  // The selected tiles, entry column * 8 + row from the bottom.
  if (ZavedFacade* locFacade = locEditorFacade())
  {
    bool locSelected[ZavedFacade::NUM_TILES] = {};
    locFacade->GetTileFlags(locSelected);
    locPixel(locColor, 255, 100, 100);
    for (int c = 0; c < GRID_CELLS; ++c)
      for (int r = 0; r < GRID_CELLS; ++r)
        if (locSelected[c * GRID_CELLS + r])
          locPicture->FillRectangle(c * w8, (7 - r) * h8, w8, h8, locColor, 0.5f);
  }
  if (myDraggingFlag)
  {
    locPixel(locColor, 100, 100, 255);
    // myDrag holds left column, top row, right column, bottom row, both ends included, with rows
    // counted from the bottom. For {2, 5, 4, 3} the area starts at column 2 and picture row 7 - 5
    // = 2 and is 3 cells wide and 3 high.
    locPicture->FillRectangle(myDrag[0] * w8, (7 - myDrag[1]) * h8, (myDrag[2] - myDrag[0] + 1) * w8,
                              (myDrag[1] - myDrag[3] + 1) * h8, locColor, 0.65f);
  }
  DrawGrid(*locPicture);
  if (myDraggingFlag)
  {
    locPixel(locColor, 0, 0, 0);
    locPicture->DrawRectangle(myDrag[0] * w8, (7 - myDrag[1]) * h8, (myDrag[2] - myDrag[0] + 1) * w8,
                              (myDrag[1] - myDrag[3] + 1) * h8, locColor, 1.0f);
  }
  for (int i = 0; i < 64; ++i)
  {
    // These flags use another order than the selection: rows from the top, and columns from the
    // right within a row. Entry 0 is the top right cell, and entry 10 is 10 % 8 = 2 cells left of
    // the right edge in the second row.
    const int x = (7 - i % 8) * w8, y = (i / 8) * h8;
    if (mySubTiles[i])
    {
      locPixel(locColor, 255, 255, 0);
      locPicture->FillRectangle(x, y, w8, h8, locColor, 0.6f);
    }
    if (myLockedTiles[i])
    {
      locPixel(locColor, 255, 0, 0);
      locPicture->FillRectangle(x + w8 / 8, y + w8 / 8, w8 / 8, h8 / 8, locColor, 1.0f);
    }
  }
  Present(std::move(locPicture));
}

void CMapViewer::OnLeftButtonDown(int anX, int aY)
{
  if (!IsInside(anX, aY) || CellWidth() < 1 || CellHeight() < 1)
    return;
  // With cells of 32 pixels, a press at (70, 40) gives column 2 and row 7 - 1 = 6. The anchor
  // keeps this tile while the drag area grows around it, so a click without a move selects the one
  // tile on release.
  const int locCol = anX / CellWidth(), locRow = 7 - aY / CellHeight();
  myDraggingFlag = true;
  myAnchor[0] = locCol, myAnchor[1] = locRow;
  myDrag[0] = myDrag[2] = locCol;
  myDrag[1] = myDrag[3] = locRow;
}

void CMapViewer::OnMouseMove(int anX, int aY)
{
  if (!myDraggingFlag)
    return;
  if (!IsInside(anX, aY))
  {
    // Leaving the viewer cancels the drag, and a later button release then changes no selection.
    myDraggingFlag = false;
    std::fill(std::begin(myDrag), std::end(myDrag), 0);
    myAnchor[0] = myAnchor[1] = 0;
    Redraw();
    return;
  }
  const int locCol = anX / CellWidth(), locRow = 7 - aY / CellHeight();
  // Taking the smaller and larger of anchor and present tile keeps the rectangle ordered whichever
  // way the user drags. From anchor (4, 3) to (2, 5) it is {2, 5, 4, 3}.
  const int locRect[4] = {std::min(myAnchor[0], locCol), std::max(myAnchor[1], locRow), std::max(myAnchor[0], locCol),
                          std::min(myAnchor[1], locRow)};
  // Moves within the same tile stop here and cost no redraw.
  if (std::equal(std::begin(locRect), std::end(locRect), std::begin(myDrag)))
    return;
  std::copy(std::begin(locRect), std::end(locRect), std::begin(myDrag));
  Redraw();
}

void CMapViewer::OnLeftButtonUp(bool aCtrlFlag, bool aShiftFlag)
{
  if (!myDraggingFlag)
    return;
  // Columns left..right and rows bottom..top, end exclusive: Ctrl inverts
  // the tiles, Shift adds them, a plain drag makes them the selection.
  ZavedFacade* locFacade = locEditorFacade();
  if (locFacade)
  {
    // The drag's included ends become exclusive ones and the bottom row comes before the top: {2,
    // 5, 4, 3} is passed as {2, 3, 5, 6}.
    const ZavedTileRect locTiles = {myDrag[0], myDrag[3], myDrag[2] + 1, myDrag[1] + 1};
    if (aCtrlFlag)
      locFacade->ToggleTiles(locTiles);
    else if (aShiftFlag)
      locFacade->MarkTiles(locTiles);
    else
      locFacade->MarkOnlyTiles(locTiles);
  }
  // The flag is cleared before the redraw so that the drag area disappears and the new selection
  // shows.
  myDraggingFlag = false;
  Redraw();
  if (locFacade)
  {
    // The two pages are refreshed after the facade has the new selection.
    locFacade->GetDispatcher()->RefreshSplattingMaskPage();
    locFacade->GetDispatcher()->RefreshSplattingLayersPage();
  }
}

void CMapViewer::OnMiddleButtonDown(int anX, int aY)
{
  if (!IsInside(anX, aY) || CellWidth() < 1 || CellHeight() < 1)
    return;
  const int locCol = anX / CellWidth(), locRow = aY / CellHeight();
  // This is the flag order Redraw draws by: rows from the top, columns from the right. Row 1,
  // column 5 gives 8 + 2 = 10.
  const int i = locRow * 8 + (7 - locCol);
  myLockedTiles[i] = !myLockedTiles[i];
  if (ZavedFacade* locFacade = locEditorFacade())
    if (locFacade->GetOpenWorld())
      locFacade->SetTileLocked(myLockedTiles[i], i);
  Redraw();
}

// ---- The resolution viewer ---------------------------------------------------------------------

const char* const CResolutionMapViewer::REFUSED_TEXT =
  "Not enough texture memory to make this tile higher in resolution, please lower the resolution of other tiles "
  "first.";

CResolutionMapViewer::CResolutionMapViewer() : CMapViewer(VIEW_GREY_RELIEF) {}

void CResolutionMapViewer::Redraw()
{
  std::unique_ptr<KC_Image> locPicture(new KC_Image);
  if (!StartPicture(*locPicture))
    return;
  DrawGrid(*locPicture);
  ZavedFacade* locFacade = locEditorFacade();
  const int w8 = CellWidth(), h8 = CellHeight();
  unsigned char locColor[4];
  // Without an editor the loop ends at once and the plain relief with its grid remains. Here x
  // counts from the right and y from the top, as in the lock flags.
  for (int y = 0; locFacade && y < 8; ++y)
    for (int x = 0; x < 8; ++x)
    {
      const int locResolution = locFacade->GetTileMaxResolution(x, y);
      if (locResolution != 2048 && locResolution != 512)
        continue;
      // 2048 is tinted red and 512 blue; tiles of other sizes show the bare relief.
      locPixel(locColor, locResolution == 2048 ? 255 : 0, 0, locResolution == 2048 ? 0 : 255);
      locPicture->FillRectangle((7 - x) * w8, y * h8, w8, h8, locColor, 0.4f);
    }
  if (myHoverX >= 0)
  {
    locPixel(locColor, 255, 255, 255);
    locPicture->FillRectangle((7 - myHoverX) * w8, myHoverY * h8, w8, h8, locColor, 0.2f);
  }
  Present(std::move(locPicture));
}

void CResolutionMapViewer::OnMouseMove(int anX, int aY)
{
  int locX = -1, locY = -1;
  // A place outside the viewer leaves both at -1, which Redraw and UpdateOverlayText take as no
  // tile hovered.
  if (IsInside(anX, aY) && CellWidth() > 0 && CellHeight() > 0)
    locX = 7 - anX / CellWidth(), locY = aY / CellHeight();
  if (!IsInside(anX, aY))
    myOverlayText.Clear();
  // The text and picture are renewed when the hovered tile changes, not at each mouse move.
  if (locX == myHoverX && locY == myHoverY)
    return;
  myHoverX = locX, myHoverY = locY;
  UpdateOverlayText(CellWidth(), CellHeight());
  Redraw();
}

void CResolutionMapViewer::UpdateOverlayText(int aCellWidth, int aCellHeight)
{
  ZavedFacade* locFacade = locEditorFacade();
  if (myHoverX < 0 || !locFacade)
  {
    myOverlayText.Clear();
    return;
  }
  // The text's anchor is the middle of the cell's bottom pixel line. For tile (0, 0) with cells of
  // 32 by 32 that is x = 7 * 32 + 16 = 240 and y = 31.
  myOverlayX = (7 - myHoverX) * aCellWidth + aCellWidth / 2;
  myOverlayY = aCellHeight * (myHoverY + 1) - 1;
  myOverlayText.Format("%d", locFacade->GetTileMaxResolution(myHoverX, myHoverY));
  KC_DEBUG("%d %d", myHoverX, myHoverY);
}

void CResolutionMapViewer::OnLeftButtonDown(int anX, int aY)
{
  ChangeResolution(anX, aY, true);
}

void CResolutionMapViewer::OnRightButtonDown(int anX, int aY)
{
  ChangeResolution(anX, aY, false);
}

void CResolutionMapViewer::ChangeResolution(int anX, int aY, bool aRaiseFlag)
{
  ZavedFacade* locFacade = locEditorFacade();
  if (!IsInside(anX, aY) || CellWidth() < 1 || CellHeight() < 1 || !locFacade)
    return;
  const int x = 7 - anX / CellWidth(), y = aY / CellHeight();
  const int r = locFacade->GetTileMaxResolution(x, y);
  // One click moves one step along 512, 1024, 2048. Raising at 2048 and lowering at 512 ask for
  // the same size again, and any other size goes to 2048 or 512 directly.
  const int locNew = aRaiseFlag ? (r == 512 ? 1024 : 2048) : (r == 2048 ? 1024 : 512);
  const bool locSet = locFacade->SetTileMaxResolution(x, y, locNew);
  // The text is read back from the editor, so after a refusal it shows the size the tile really
  // has.
  UpdateOverlayText(CellWidth(), CellHeight());
  // The box is shown for a refused raise; a refused lowering passes without one.
  if (!locSet && aRaiseFlag)
    myShowMessage(REFUSED_TEXT, "ZAVEd");
  Redraw();
}
