/*
 * Keeps one mask image, an overlay of the same size and a list of earlier mask copies. A stroke
 * saves a copy first, then stamps the brush into the mask at each pointer position until it ends;
 * with no stroke on, the same call draws the brush's outline into the overlay. SetImage has to
 * succeed before strokes, previews or undo do anything, and ReleaseImage has to come before
 * another image is accepted.
 */
#include "deploymaskeditor.h"

#include "deploymaskbrush.h"
#include "kc_image.h"

#include <cmath>

DeployMaskEditor::DeployMaskEditor() : myOverlay(KC_Image::CreateImage(32, MASK_SIDE, MASK_SIDE))
{
  if (myOverlay)
    myOverlay->Fill(0);
}

DeployMaskEditor::~DeployMaskEditor() = default;

bool DeployMaskEditor::SetImage(KC_Image* anImage)
{
  if (!anImage || myImage)
    return false;
  mySnapshots.clear();
  if (!anImage->ConvertBitDepth(32) || !anImage->Resize(MASK_SIDE, MASK_SIDE, true, false))
    return false;
  myImage = anImage;
  ++myRedraws;
  return true;
}

void DeployMaskEditor::ReleaseImage()
{
  myImage = nullptr;
  myPaintingFlag = myErasingFlag = false;
}

void DeployMaskEditor::SetBrush(DeployMaskBrush* aBrush)
{
  myBrush.reset(aBrush);
}

void DeployMaskEditor::WorldToPixel(float anX, float aZ, int aWidth, int aHeight, int& aColumn, int& aRow)
{
  // x runs against the columns: at a width of 256, x 1536 gives column 0, x 0 gives column 255,
  // and x 768 gives 127.5, rounded to 128.
  aColumn = int(std::lround((1.0 - double(anX) / WORLD_SIZE) * (aWidth - 1)));
  aRow = int(std::lround(double(aZ) / WORLD_SIZE * (aHeight - 1)));
}

void DeployMaskEditor::TakeSnapshot()
{
  std::unique_ptr<KC_Image> locCopy(KC_Image::CreateImage(*myImage));
  if (!locCopy)
    return;
  mySnapshots.insert(mySnapshots.begin(), std::move(locCopy));
  if (int(mySnapshots.size()) > MAX_UNDO)
    mySnapshots.pop_back();
}

void DeployMaskEditor::BeginStroke(float anX, float aZ, bool anEraseFlag)
{
  if (!myImage)
    return;
  // The copy has to come before the first stamp, or undo would bring back a mask already painted.
  TakeSnapshot();
  (anEraseFlag ? myErasingFlag : myPaintingFlag) = true;
  Stroke(anX, aZ);
}

void DeployMaskEditor::EndStroke(bool anEraseFlag)
{
  (anEraseFlag ? myErasingFlag : myPaintingFlag) = false;
}

void DeployMaskEditor::Stroke(float anX, float aZ)
{
  if (!myImage)
    return;
  int locColumn, locRow;
  WorldToPixel(anX, aZ, int(myImage->GetWidth()), int(myImage->GetHeight()), locColumn, locRow);
  static const unsigned char locWhite[4] = {255, 255, 255, 255};
  static const unsigned char locClear[4] = {0, 0, 0, 0};
  if (myBrush && (myPaintingFlag || myErasingFlag))
  {
    // When both flags are set, painting wins over erasing.
    myBrush->Paint(locColumn, locRow, myPaintingFlag ? locWhite : locClear, *myImage);
    myPreviewShownFlag = false;
  }
  else if (myOverlay)
  {
    myOverlay->Fill(0);
    if (myBrush)
      myBrush->Preview(locColumn, locRow, locWhite, *myOverlay);
    myPreviewShownFlag = true;
  }
  ++myRedraws;
  myLastX = anX;
  myLastZ = aZ;
}

bool DeployMaskEditor::Undo()
{
  bool locUndone = false;
  if (!mySnapshots.empty() && myImage)
  {
    myImage->SetData(mySnapshots.front()->GetData());
    mySnapshots.erase(mySnapshots.begin());
    locUndone = true;
  }
  ++myRedraws;
  return locUndone;
}
