/*
 * Lets the user paint black or white into one 8-bit mask, which the tool owns while it is open.
 * Registered sources supply the mask names, which are flattened into one entry list; choosing an
 * entry closes the open mask and asks its source to edit the new one. Strokes and brush moves only
 * change the image or grow a dirty rectangle, and the next Draw rebuilds the touched pieces of an
 * 8 x 8 grid. The callback learns whether the mask was saved, and the modified flag decides
 * between saving and reporting it as not saved.
 */
#include "maskedittool.h"

#include "griddedbrush.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "map_renderer.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // The world length that a mask spans along both x and z, whatever its pixel size.
  const float locWorldSize = 1536.0f;
  const int locOperationSaveMask = 51;
  const int locReasonSaveImage = 85;
  const int locSolutionCheckDisk = 4;

  // Null while there is no facade, so the callers test the result before they use it.
  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  // round(a / b) with halves away from zero, for a, b >= 0.
  int locRoundedRatio(int a, int b)
  {
    return (int)std::lround((double)a / (double)b);
  }

  const char* locFileNamePart(const char* aPath)
  {
    // Both kinds of slash count, so "a/b\c.tga" gives "c.tga". The result points into aPath and
    // lives only as long as it does.
    const char* locName = aPath;
    for (const char* p = aPath; *p; ++p)
      if (*p == '/' || *p == '\\')
        locName = p + 1;
    return locName;
  }
}

Tool* MaskEditTool::Make(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                         EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<MaskEditTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

MaskEditTool::MaskEditTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : MaskPaintTool(aRenderer, aWorld, aShortcutConfig)
  , myCallback(nullptr)
  , myImage(nullptr)
  , myModifiedFlag(false)
  , mySources(0, 1, false)
  , myEntries(0, 1, true)
{
}

MaskEditTool::~MaskEditTool()
{
  delete myImage;
}

void MaskEditTool::AddMaskEditSource(MaskEditSource* aSource)
{
  // A source registered twice would list its masks twice.
  if (aSource && mySources.Find(aSource) < 0)
    mySources.Add(aSource);
}

void MaskEditTool::RemoveMaskEditSource(MaskEditSource* aSource)
{
  const int locIndex = mySources.Find(aSource);
  if (locIndex >= 0)
    mySources.RemoveAtIndex(locIndex);
}

void MaskEditTool::RebuildEntries()
{
  myEntries.RemoveAll();
  for (int s = 0; s < mySources.Count(); ++s)
  {
    KC_GrowingArray<KC_String> locNames(0, 1, true);
    mySources[s]->GetMaskNames(locNames);
    // An entry keeps the source and the index within that source. With sources of two and three
    // masks, entry 3 is mask 1 of the second source.
    for (int j = 0; j < locNames.Count(); ++j)
      myEntries.Add(Entry{mySources[s], j, locNames[j]});
  }
}

void MaskEditTool::GetMaskNames(KC_GrowingArray<KC_String>& anOut)
{
  // The position of a name in anOut is the entry index that SelectMask takes.
  RebuildEntries();
  anOut.RemoveAll();
  for (int e = 0; e < myEntries.Count(); ++e)
    anOut.Add(myEntries[e].myName);
}

void MaskEditTool::SetMaskToEdit(const char* aPath, MaskEditSource* aSource, int anIndex,
                                 MaskEditCallback* aCallback)
{
  // Rebuilt first, so that the posted index fits the current sources.
  RebuildEntries();
  for (int e = 0; e < myEntries.Count(); ++e)
    if (myEntries[e].mySource == aSource && myEntries[e].myIndex == anIndex && locDispatcher())
      locDispatcher()->Post(ZE_SET_MASK_OVERLAY_IMAGE, e);
  // Callback and path are set before the image, because SetGrayscaleImageToEdit uses both when
  // loading or converting fails. Close has to run before this, as in SelectMask, if unsaved
  // strokes are to be asked about.
  myCallback = aCallback;
  myMaskPath = aPath ? aPath : "";
  SetGrayscaleImageToEdit(aPath && *aPath ? KC_Image::Load(aPath) : nullptr);
}

void MaskEditTool::TellNotSaved()
{
  myModifiedFlag = false;
  if (myCallback)
    myCallback->OnMaskNotSaved();
}

void MaskEditTool::SetGrayscaleImageToEdit(KC_Image* anImage)
{
  // Takes ownership of anImage: it is deleted here when it cannot be made 8 bits deep, and the
  // image open before then stays in place.
  if (anImage && anImage->GetBitDepth() != 8 && !anImage->ConvertBitDepth(8))
  {
    KC_ERROR("The mask '%s' cannot be edited as 8 bits", myMaskPath.GetString());
    delete anImage;
    anImage = nullptr;
  }
  if (!anImage)
  {
    KC_DEBUG("No image to edit");
    TellNotSaved();
    return;
  }
  delete myImage;
  myImage = anImage;
  myWidth = (int)anImage->GetWidth();
  myHeight = (int)anImage->GetHeight();
  // The whole mask is marked dirty, so UpdateSplits below rebuilds all 64 pieces.
  myDirtyRect = MaskDirtyRect{0, 0, myWidth, myHeight};
  if (locDispatcher())
    locDispatcher()->SetImageToEdit(myImage);
  UpdateSplits();
  myModifiedFlag = false;
}

void MaskEditTool::SelectMask(int anEntryIndex)
{
  Close();
  if (anEntryIndex >= 0 && anEntryIndex < myEntries.Count())
    myEntries[anEntryIndex].mySource->EditMask(myEntries[anEntryIndex].myIndex);
}

bool MaskEditTool::Close()
{
  if (myImage)
  {
    // Declining the question counts as not saved, as does a mask without changes. If saving fails,
    // the method returns before the image is deleted, so the strokes are still there.
    if (myModifiedFlag && AskUser("Mask has been edited, save changes?", GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL))
    {
      if (!Save())
        return false;
    }
    else
      TellNotSaved();
  }
  delete myImage;
  myImage = nullptr;
  myWidth = myHeight = -1;
  myTiles.ClearAll();
  return true;
}

bool MaskEditTool::Save()
{
  if (!myImage)
    return false;
  // An unchanged mask writes no file: the callback hears "not saved", yet the result is true
  // because nothing went wrong.
  if (!myModifiedFlag)
  {
    TellNotSaved();
    return true;
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  KC_String locPath;
  // Only the file name of the mask's path is kept, so the edited copy goes to the content-creation
  // folder and not back to where it was loaded from.
  locPath.Format("%s/%s", locConfig ? locConfig->GetTempContentCreationDir() : ".",
                 locFileNamePart(myMaskPath.GetString()));
  if (!myImage->Save(locPath.GetString()))
  {
    KC_String locText;
    locText.Format("Failed to save the edited mask to '%s'", locPath.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, locOperationSaveMask, locReasonSaveImage, locSolutionCheckDisk, locText.GetString());
    // The callback is called directly and not through TellNotSaved, which would clear the modified
    // flag; so the mask still counts as changed and can be saved again.
    if (myCallback)
      myCallback->OnMaskNotSaved();
    return false;
  }
  myModifiedFlag = false;
  if (myCallback)
    myCallback->OnMaskSaved(locPath.GetString());
  return true;
}

void MaskEditTool::GetMaskPixel(const KC_Vector3f& aPoint, int& anOutX, int& anOutY) const
{
  // Mask x runs against world x. At a width of 1024, world x 0 gives pixel 1023 and 768 gives 511,
  // while z 768 at the same height gives row 512. Points outside the world give pixels outside the
  // mask.
  anOutX = myWidth - (int)floorf((float)myWidth * aPoint.x / locWorldSize) - 1;
  anOutY = (int)floorf((float)myHeight * aPoint.z / locWorldSize);
}

void MaskEditTool::ApplyStroke(const KC_Vector3f& aPoint, bool anEraseFlag)
{
  GriddedBrush* locBrush = GetBrush();
  if (!myImage || !locBrush)
    return;
  int x, y;
  GetMaskPixel(aPoint, x, y);
  const unsigned char v = anEraseFlag ? 0 : 255;
  const KC_ImageColor locColor = {v, v, v, v};
  locBrush->Paint(x, y, locColor, myImage, -1, nullptr);
  // The pieces on screen are not touched here; UpdateSplits picks the change up from the dirty
  // rectangle.
  GrowDirtyRect(x, y, true);
  myModifiedFlag = true;
}

void MaskEditTool::UpdateBrushPosition(const KC_Vector3f& aPoint)
{
  if (!myImage)
    return;
  // Marked at the old and at the new position, so that the old outline is wiped when the new one
  // is drawn.
  GrowDirtyRect(myBrushX, myBrushY, true);
  GetMaskPixel(aPoint, myBrushX, myBrushY);
  GrowDirtyRect(myBrushX, myBrushY, true);
}

KC_Image* MaskEditTool::MakeBlockPiece(int aBlockX, int aBlockY) const
{
  // Both borders use the same rounding, so neighbouring blocks meet without gap or overlap. At a
  // width of 513, block 3 covers 192 to 257 and block 4 covers 257 to 321. A mask under 8 pixels
  // wide can give empty blocks, which return null.
  const int x0 = locRoundedRatio(aBlockX * myWidth, 8);
  const int x1 = locRoundedRatio((aBlockX + 1) * myWidth, 8);
  const int y0 = locRoundedRatio(aBlockY * myHeight, 8);
  const int y1 = locRoundedRatio((aBlockY + 1) * myHeight, 8);
  KC_Image* locPiece = x1 > x0 && y1 > y0 ? KC_Image::CreateImage(32, (unsigned)(x1 - x0), (unsigned)(y1 - y0))
                                          : nullptr;
  if (!locPiece)
  {
    KC_DEBUG("failed to load split image");
    return nullptr;
  }
  locPiece->Fill(0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      locPiece->GetPixel((unsigned)(x - x0), (unsigned)(y - y0))[0] = myImage->GetPixelByte((unsigned)x, (unsigned)y);
  const GriddedBrush* locBrush = GetBrush();
  if (!myPaintingFlag && locBrush)
  {
    const unsigned char locOutline[4] = {0, 0, 255, 0};
    locBrush->DrawPreview(myBrushX, myBrushY, locOutline, locPiece, x0, y0);
  }
  // Flipped last, because the mask pixels and the outline are both placed in unflipped mask
  // coordinates.
  locPiece->FlipHorizontal();
  return locPiece;
}

void MaskEditTool::UpdateSplits()
{
  if (myDirtyRect.IsEmpty())
    return;
  if (!myImage || myWidth <= 0 || myHeight <= 0)
  {
    myDirtyRect.Reset();
    return;
  }
  // Pixel bounds become block numbers, with myX1 exclusive. At a width of 1024, dirty columns 120
  // to 140 give blocks 0 and 1. The limits 0 and 7 catch brushes that overlap the mask's border.
  const int bx0 = std::max(0, 8 * myDirtyRect.myX0 / myWidth);
  const int bx1 = std::min(7, 8 * (myDirtyRect.myX1 - 1) / myWidth);
  const int by0 = std::max(0, 8 * myDirtyRect.myY0 / myHeight);
  const int by1 = std::min(7, 8 * (myDirtyRect.myY1 - 1) / myHeight);
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx)
    {
      KC_Image* locPiece = MakeBlockPiece(bx, by);
      if (locPiece)
        myTiles.SetTile(MaskBlockTile(bx, by), locPiece);
    }
  myDirtyRect.Reset();
}

void MaskEditTool::Draw()
{
  Tool::Draw();
  // Strokes made between two draws share one rebuild of the pieces.
  UpdateSplits();
}

bool MaskEditTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  // MakeBlockPiece leaves the brush outline out while this flag is set, so the outline returns
  // with the next rebuilt pieces.
  myPaintingFlag = false;
  if (myImage && locDispatcher())
    locDispatcher()->SetImageToEdit(myImage);
  return true;
}

bool MaskEditTool::ToolSelected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->ShowDialog(2);
    locGui->ShowDialog(24);
  }
  // This only warns; the tool is selected all the same.
  if (!IsHighEndMode())
    ShowWarning("Please note that this tool does not work in low end mode, change to high end mode in the "
                "Preferences dialog. ");
  KC_DEBUG("mask editor selected");
  return Tool::ToolSelected();
}

bool MaskEditTool::ToolDeselected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->HideDialog(2);
    locGui->HideDialog(24);
  }
  // Leaving the tool asks about unsaved strokes here, while the mask is still open.
  Close();
  if (MapRenderer* locRenderer = MapRenderer::GetInstance())
    locRenderer->Editors_SetOverlayMode(0);
  KC_DEBUG("mask editor deselected");
  return Tool::ToolDeselected();
}
