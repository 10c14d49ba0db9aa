/*
 * Paints override masks for the ground's detail layers and blends them into the three detail maps
 * the renderer shows. A stroke paints into one mask channel, Recompute scales the other channels
 * down to make room and combines the result, and UpdateSplits passes the maps to the renderer and
 * remakes the touched tiles. These steps share the dirty rectangle: it must be grown before
 * Recompute, which works only inside it, and UpdateSplits empties it at the end. Images are loaded
 * when the tool is selected and saved when it is deselected.
 */
#include "detailtextureedittool.h"

#include "griddedbrush.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "map_renderer.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
  // The side of the map in world units. Over 1024 pixels that is 1.5 units a pixel, the same ratio
  // as the factor 0.6666667 in UpdateBrushPosition.
  const float locWorldSize = 1536.0f;

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  VelmType* locMetadata()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMetadataVelm() : nullptr;
  }

  VelmType* locMapData()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMapData() : nullptr;
  }

  // aPrefix, the number and aSuffix.
  KC_String locNumbered(const char* aPrefix, int n, const char* aSuffix)
  {
    KC_String locText;
    locText.Format("%s%d%s", aPrefix, n, aSuffix);
    return locText;
  }

  // The file a member names, loaded as it is; null when it names none.
  KC_Image* locLoadMember(VelmType* aRecord, const char* aMemberPrefix, int n)
  {
    const KC_String locMember = locNumbered(aMemberPrefix, n, "");
    VelmType* locSlot = aRecord ? aRecord->FindMember(locMember.GetString()) : nullptr;
    const char* locPath = locSlot ? locSlot->GetValue() : nullptr;
    // A null value has to be ruled out before strcmp. The text "<empty>" counts as no name, just
    // like an empty value.
    if (!locPath || !*locPath || !strcmp(locPath, "<empty>"))
      return nullptr;
    return KC_Image::Load(locPath);
  }

  KC_Image* locZeros(int aBitDepth)
  {
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, DetailTextureEditTool::SIZE, DetailTextureEditTool::SIZE);
    if (locImage)
      locImage->Fill(0);
    return locImage;
  }

  // In place: 32 bits, byte order reversed, 1024 x 1024.
  bool locToWorking(KC_Image* anImage)
  {
    // A null image gives false here, so LoadImages can pass on a failed allocation without testing
    // for it.
    if (!anImage || !anImage->ConvertBitDepth(32))
      return false;
    anImage->ReverseChannelOrder();
    return anImage->Resize(DetailTextureEditTool::SIZE, DetailTextureEditTool::SIZE, false, false);
  }

  // A working image turned back into the file's form (aBitDepth) and saved as
  // the content-creation folder's file; the member of aRecord names it.
  bool locSaveWorking(const KC_Image* aWorking, int aBitDepth, const char* aFileSuffix, VelmType* aRecord,
                      const char* aMemberPrefix, int n, KC_String& anOutPath)
  {
    // The work is done on a copy, so the tool can go on using its image after saving.
    KC_Image* locCopy = aWorking ? KC_Image::CreateImage(*aWorking) : nullptr;
    bool locOk = locCopy != nullptr;
    if (locOk)
    {
      // These steps undo locToWorking in the opposite order: the bytes are turned back while the
      // image still has 32 bits, and only then is the depth changed.
      locCopy->ReverseChannelOrder();
      locOk = locCopy->ConvertBitDepth(aBitDepth);
    }
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    const KC_String locName = locNumbered("DetailMap", n, aFileSuffix);
    // The path is filled in even when the copy or conversion has failed, because SaveDetailMaps
    // puts it in its error text. Number 1 with the suffix "_HighEnd.tga" gives the file name
    // "DetailMap1_HighEnd.tga".
    anOutPath.Format("%s/%s", locConfig ? locConfig->GetTempContentCreationDir() : ".", locName.GetString());
    const KC_String locMember = locNumbered(aMemberPrefix, n, "");
    VelmType* locSlot = aRecord ? aRecord->FindMember(locMember.GetString()) : nullptr;
    if (locOk && !locSlot)
      KC_ERROR("The map has no member %s to name '%s'", locMember.GetString(), anOutPath.GetString());
    locOk = locOk && locSlot && locCopy->Save(anOutPath.GetString());
    delete locCopy;
    // The member is changed only after the file was written, so a failed save leaves the old name
    // in the record.
    if (locOk)
      locSlot->Assign(anOutPath.GetString());
    return locOk;
  }
}

Tool* DetailTextureEditTool::Make(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                  EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<DetailTextureEditTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

// No image is made here; until ToolSelected loads them the pointers are null, and the methods that
// use the images test for that.
DetailTextureEditTool::DetailTextureEditTool(ZavedRender* aRenderer, ZavedWorld* aWorld,
                                             EDC_ShortcutConfig* aShortcutConfig)
  : MaskPaintTool(aRenderer, aWorld, aShortcutConfig)
  , myOverrideMasks{}
  , myDetailMaps{}
  , myNonOverriddenMaps{}
  , mySumImage(nullptr)
  , myLayerImage(nullptr)
  , mySelectedLayer(0)
  , myDisplayMode(0)
{
}

DetailTextureEditTool::~DetailTextureEditTool()
{
  DeleteImages();
}

// Setting the pointers back to null lets this run repeatedly: after a failed load, on each
// selection and from the destructor.
void DetailTextureEditTool::DeleteImages()
{
  for (int i = 0; i < 3; ++i)
  {
    delete myOverrideMasks[i];
    delete myDetailMaps[i];
    delete myNonOverriddenMaps[i];
    myOverrideMasks[i] = myDetailMaps[i] = myNonOverriddenMaps[i] = nullptr;
  }
  delete mySumImage;
  delete myLayerImage;
  mySumImage = myLayerImage = nullptr;
}

// Maps a layer to its mask image and the byte within a pixel; layer 4, for example, is byte 1 of
// image 1. A layer out of range is moved to the nearest valid one, so -1 gives the entry of layer
// 0.
void DetailTextureEditTool::GetLayerChannel(int aLayer, int& anOutImage, int& anOutChannel)
{
  static const int locTable[NUM_LAYERS][2] = {{0, 2}, {0, 1}, {0, 0}, {1, 2}, {1, 1}, {2, 3}, {2, 2}, {2, 1}, {2, 0}};
  const int l = aLayer < 0 ? 0 : (aLayer >= NUM_LAYERS ? NUM_LAYERS - 1 : aLayer);
  anOutImage = locTable[l][0];
  anOutChannel = locTable[l][1];
}

// The image pointers are overwritten without being freed, so DeleteImages must have run before. On
// failure everything is deleted again and the tool is left without images.
bool DetailTextureEditTool::LoadImages()
{
  VelmType* locData = locMapData();
  VelmType* locMeta = locMetadata();
  bool locMissing = false;
  for (int i = 0; i < 3; ++i)
  {
    myDetailMaps[i] = locLoadMember(locData, "myHighendDetailMapFile", i + 1);
    if (!myDetailMaps[i])
      myDetailMaps[i] = locZeros(32);
    myNonOverriddenMaps[i] = locLoadMember(locMeta, "myNonOverriddenHighendDetailMask", i + 1);
    // Without a stored non-overridden map, the current detail map serves as the starting state. It
    // is copied before any painting can change it.
    if (!myNonOverriddenMaps[i] && myDetailMaps[i])
    {
      myNonOverriddenMaps[i] = KC_Image::CreateImage(*myDetailMaps[i]);
      locMissing = true;
    }
    myOverrideMasks[i] = locLoadMember(locMeta, "myOverrideHighendDetailMask", i + 1);
    if (!myOverrideMasks[i])
      myOverrideMasks[i] = locZeros(32);
  }
  // This has to come before locToWorking, which changes the images in place; here they still have
  // the form they were loaded in.
  if (locMissing && myNonOverriddenMaps[0] && myNonOverriddenMaps[1] && myNonOverriddenMaps[2])
    SaveNonOverriddenHighendMaps(myNonOverriddenMaps);
  bool locOk = true;
  for (int i = 0; i < 3; ++i)
    locOk = locOk && locToWorking(myDetailMaps[i]) && locToWorking(myNonOverriddenMaps[i]) &&
            locToWorking(myOverrideMasks[i]);
  mySumImage = KC_Image::CreateImage(8, SIZE, SIZE);
  myLayerImage = KC_Image::CreateImage(8, SIZE, SIZE);
  if (!locOk || !mySumImage || !myLayerImage)
  {
    KC_ERROR("Could not make the detail override images of %d x %d", SIZE, SIZE);
    DeleteImages();
    return false;
  }
  mySumImage->Fill(0);
  myLayerImage->Fill(0);
  return true;
}

// Limits the ten mask channels of each dirty pixel to a total of 255. The channel of aLayer keeps
// its value and the others give way; with -1 no channel is favoured and all are scaled alike.
void DetailTextureEditTool::Recompute(int aLayer)
{
  if (!myOverrideMasks[0] || !mySumImage)
    return;
  int locImage = -1, locChannel = -1;
  if (aLayer >= 0)
    GetLayerChannel(aLayer, locImage, locChannel);
  int locShownImage, locShownChannel;
  GetLayerChannel(mySelectedLayer, locShownImage, locShownChannel);
  // The byte 0 of image 1 belongs to no layer in GetLayerChannel, yet it counts towards the total
  // and is scaled with the rest.
  static const int locTen[10][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
  // The rectangle can reach past the image, so it is clipped before any pixel is read. Its right
  // and lower ends are exclusive.
  const int x0 = std::max(0, myDirtyRect.myX0), y0 = std::max(0, myDirtyRect.myY0);
  const int x1 = std::min(SIZE, myDirtyRect.myX1), y1 = std::min(SIZE, myDirtyRect.myY1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
    {
      unsigned char* p[3] = {myOverrideMasks[0]->GetPixel(x, y), myOverrideMasks[1]->GetPixel(x, y),
                             myOverrideMasks[2]->GetPixel(x, y)};
      const int a = aLayer >= 0 ? 255 - p[locImage][locChannel] : 255;
      myLayerImage->GetPixel(x, y)[0] = p[locShownImage][locShownChannel];
      // With -1 for image and channel no entry matches, so the sum takes in all ten channels.
      auto locOthers = [&]() {
        int h = 0;
        for (const auto& c : locTen)
          if (c[0] != locImage || c[1] != locChannel)
            h += p[c[0]][c[1]];
        return h;
      };
      // If the painted channel is 200, a is 55. Others of 100 and 10 sum to 110, so m is 0.5 and
      // they become 50 and 5, which fits exactly. The limit of eight passes makes sure the loop
      // ends.
      for (int h = locOthers(), locPass = 0; h > a && locPass < 8; h = locOthers(), ++locPass)
      {
        // No division by zero can happen: h is greater than a, and a is at least 0.
        const float m = (float)a / (float)h;
        for (const auto& c : locTen)
          if (c[0] != locImage || c[1] != locChannel)
            p[c[0]][c[1]] = (unsigned char)(int)((float)p[c[0]][c[1]] * m);
      }
      int s = 0;
      for (const auto& c : locTen)
        s += p[c[0]][c[1]];
      mySumImage->GetPixel(x, y)[0] = (unsigned char)std::min(255, s);
    }
  // Combining waits until all masks in the rectangle are balanced, and covers just that rectangle.
  CombineHighend(myNonOverriddenMaps, myOverrideMasks, myDetailMaps, x0, y0, x1, y1);
}

void DetailTextureEditTool::ApplyStroke(const KC_Vector3f& aPoint, bool anEraseFlag)
{
  GriddedBrush* locBrush = GetBrush();
  if (!myOverrideMasks[0] || !locBrush)
    return;
  // World position to mask pixel: at a width of 1024, x 768 gives 1024 * 768 / 1536 = 512.
  const int x = (int)floorf((float)myOverrideMasks[0]->GetWidth() * aPoint.x / locWorldSize);
  const int y = (int)floorf((float)myOverrideMasks[0]->GetHeight() * aPoint.z / locWorldSize);
  // Must come before Recompute, which would otherwise leave the newly painted pixels out.
  GrowDirtyRect(x, y, true);
  if (anEraseFlag)
  {
    const KC_ImageColor locZero = {0, 0, 0, 0};
    // Erasing clears every layer under the brush, not just the selected one, so Recompute gets -1
    // afterwards.
    for (KC_Image* locMask : myOverrideMasks)
      locBrush->Paint(x, y, locZero, locMask, -1, nullptr);
    Recompute(-1);
    return;
  }
  int locImage, locChannel;
  GetLayerChannel(mySelectedLayer, locImage, locChannel);
  const KC_ImageColor locFull = {255, 255, 255, 255};
  locBrush->Paint(x, y, locFull, myOverrideMasks[locImage], locChannel, nullptr);
  Recompute(mySelectedLayer);
}

void DetailTextureEditTool::UpdateBrushPosition(const KC_Vector3f& aPoint)
{
  // Both the old and the new position are marked, so the outline disappears from the tiles it
  // leaves and appears on those it enters.
  GrowDirtyRect(myBrushX, myBrushY, true);
  // The x axis is mirrored here: x 300 is pixel 200 from one side and 1024 - 1 - 200 = 823 from
  // the other. MakeTilePiece draws the outline in this mirrored form.
  myBrushX = SIZE - 1 - (int)floorf(aPoint.x * 0.6666667f);
  myBrushY = (int)floorf(aPoint.z * 0.6666667f);
  GrowDirtyRect(myBrushX, myBrushY, true);
}

void DetailTextureEditTool::SelectLayer(int aLayer)
{
  if (aLayer < 0 || aLayer >= NUM_LAYERS)
  {
    KC_ERROR("There is no detail layer %d (layers 0 to %d)", aLayer, NUM_LAYERS - 1);
    return;
  }
  mySelectedLayer = aLayer;
  // The layer image is refreshed only inside the dirty rectangle, so another layer needs the whole
  // image marked. UpdateSplits comes last because it empties the rectangle.
  myDirtyRect = MaskDirtyRect{0, 0, SIZE, SIZE};
  Recompute(aLayer);
  UpdatePreview();
  UpdateSplits();
}

void DetailTextureEditTool::SetDisplayMode(int aMode)
{
  // Mode 1 shows the selected layer, mode 2 the sum of the channels, and 0 neither; other values
  // become 0. Going through SelectLayer remakes all tiles for the new mode.
  myDisplayMode = aMode < 0 || aMode > 2 ? 0 : aMode;
  SelectLayer(mySelectedLayer);
}

void DetailTextureEditTool::UpdatePreview()
{
  GuiDispatcher* locGui = locDispatcher();
  if (!locGui)
    return;
  const KC_Image* locShown = myDisplayMode == 1 ? myLayerImage : (myDisplayMode == 2 ? mySumImage : nullptr);
  // The copy is flipped instead of the tool's own image, which later strokes still need. In mode 0
  // the dispatcher is given null.
  KC_Image* locCopy = locShown ? KC_Image::CreateImage(*locShown) : nullptr;
  if (locCopy)
    locCopy->FlipHorizontal();
  locGui->SetImageToEdit(locCopy);
  delete locCopy;
}

// Returns a new image, or null if it cannot be created. The cut-out is flipped to match the
// brush's mirrored x, the outline is drawn over it, and the whole piece is flipped back.
KC_Image* DetailTextureEditTool::MakeTilePiece(int aColumn, int aRow) const
{
  const int locBlock = SIZE / 8;
  KC_Image* locPiece = KC_Image::CreateImage(24, locBlock, locBlock);
  if (!locPiece)
  {
    KC_DEBUG("failed to load split image");
    return nullptr;
  }
  locPiece->Fill(0);
  const KC_Image* locShown = myDisplayMode == 1 ? myLayerImage : (myDisplayMode == 2 ? mySumImage : nullptr);
  KC_Image* locCut = locShown ? locShown->CreateSubImage(locBlock * aColumn, locBlock * aRow, locBlock, locBlock)
                              : nullptr;
  // If a conversion fails, the piece stays black but can still get the outline.
  if (locCut && locCut->ConvertBitDepth(24) && locCut->FlipHorizontal())
    locPiece->Blit(0, 0, *locCut);
  delete locCut;
  const GriddedBrush* locBrush = GetBrush();
  // The outline is left out while painting.
  if (!myPaintingFlag && locBrush)
  {
    const unsigned char locOutline[3] = {255, 0, 0};
    locBrush->DrawPreview(myBrushX, myBrushY, locOutline, locPiece, SIZE - 1 - locBlock * (aColumn + 1),
                          locBlock * aRow);
  }
  locPiece->FlipHorizontal();
  return locPiece;
}

void DetailTextureEditTool::UpdateSplits()
{
  // Draw calls this every time, so an empty rectangle must cost next to nothing.
  if (myDirtyRect.IsEmpty())
    return;
  if (!myDetailMaps[0])
  {
    myDirtyRect.Reset();
    return;
  }
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    locRenderer->LoadDetailMapOverride(myDetailMaps[0], myDetailMaps[1], myDetailMaps[2]);
  // Pixels become tile numbers on an 8 by 8 grid. The end is exclusive, hence the -1: rows 100 to
  // 256 give tiles 0 to 8 * 255 / 1024 = 1, and tile 2 is left alone.
  const int bx0 = std::max(0, 8 * myDirtyRect.myX0 / SIZE), bx1 = std::min(7, 8 * (myDirtyRect.myX1 - 1) / SIZE);
  const int by0 = std::max(0, 8 * myDirtyRect.myY0 / SIZE), by1 = std::min(7, 8 * (myDirtyRect.myY1 - 1) / SIZE);
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx)
    {
      const int i = 7 - bx;
      if (KC_Image* locPiece = MakeTilePiece(i, by))
        myTiles.SetTile(8 * by + i, locPiece);
    }
  myDirtyRect.Reset();
}

void DetailTextureEditTool::Draw()
{
  Tool::Draw();
  UpdateSplits();
}

bool DetailTextureEditTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool aCtrlFlag, bool)
{
  myPaintingFlag = false;
  // Ctrl moves on to the next layer and wraps from the last one back to 0.
  if (aCtrlFlag)
    mySelectedLayer = (mySelectedLayer + 1) % NUM_LAYERS;
  if (myLayerImage)
    UpdatePreview();
  return true;
}

bool DetailTextureEditTool::ToolSelected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->ShowDialog(3);
    locGui->ShowDialog(25);
  }
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    locRenderer->Editors_SetOverlayMode(1);
  DeleteImages();
  if (!IsHighEndMode())
    ShowWarning("Please note that this tool does not work in low end mode, change to high end mode in the "
                "Preferences dialog. The override mask will however have affect on low end detail masks as well "
                "when rendering ground materials in the ground renderer.");
  // The result needs no test: after a failure the images are null and Recompute returns at once.
  LoadImages();
  myWidth = myHeight = SIZE;
  mySelectedLayer = 0;
  myDirtyRect = MaskDirtyRect{0, 0, SIZE, SIZE};
  // Fills the sum and layer images for the whole map. The rectangle stays marked, so the next Draw
  // makes all 64 tiles.
  Recompute(-1);
  UpdatePreview();
  KC_DEBUG("mask editor selected");
  return Tool::ToolSelected();
}

bool DetailTextureEditTool::ToolDeselected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->HideDialog(3);
    locGui->HideDialog(25);
  }
  myTiles.ClearAll();
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    locRenderer->Editors_SetOverlayMode(0);
  // Without images there is nothing to save. The images themselves are kept until the next
  // selection or the destructor.
  if (myDetailMaps[0])
    SaveDetailMaps();
  return Tool::ToolDeselected();
}

// Writes the maps first and then the masks, and stops at the first failure; files and members
// written before that stay as they are. The first image of each set is saved with 24 bits, the
// other two with 32.
bool DetailTextureEditTool::SaveDetailMaps()
{
  if (!myDetailMaps[0] || !myOverrideMasks[0])
    return false;
  KC_String locPath;
  for (int n = 1; n <= 3; ++n)
    if (!locSaveWorking(myDetailMaps[n - 1], n == 1 ? 24 : 32, "_HighEnd.tga", locMapData(),
                        "myHighendDetailMapFile", n, locPath))
    {
      KC_String locText;
      locText.Format("Failed to cache highend detail map %d: %s", n, locPath.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, 51, 85, 4, locText.GetString());
      return false;
    }
  // The masks are named in the metadata record, not in the map data that names the combined maps,
  // and LoadImages looks for them there.
  for (int n = 1; n <= 3; ++n)
    if (!locSaveWorking(myOverrideMasks[n - 1], n == 1 ? 24 : 32, "_highend_override.tga", locMetadata(),
                        "myOverrideHighendDetailMask", n, locPath))
    {
      KC_String locText;
      locText.Format("Failed to save highend detail override mask %d: %s", n, locPath.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, 51, 85, 4, locText.GetString());
      return false;
    }
  return true;
}
