/*
 * Holds the state and arithmetic of the quick-start dialog and leaves the window itself to its
 * user. SetUp comes first, because the button places and the close area depend on the client size
 * it settles. After that a button or a click in the close area records a choice and sets the ended
 * flag, which the owner polls.
 */
#include "cdlgquickstart.h"

#include <algorithm>
#include <cstring>

const char* const CDlgQuickstart::TOOLTIPS[3] = {"Create a new map for Zavrona", "Open an existing map for editing",
                                                 "Launch the ZavEd tutorial"};

bool CBDialog::OnEraseBackground(KC_Image& aClient) const
{
  const KC_Image* locBitmap = myBackgroundBitmap.get();
  // Pixels are copied below as four raw bytes, so both images must have 32 bits.
  if (!locBitmap || locBitmap->GetBitDepth() != 32 || aClient.GetBitDepth() != 32)
    return false;
  const int w = int(aClient.GetWidth()), h = int(aClient.GetHeight());
  const int bw = int(locBitmap->GetWidth()), bh = int(locBitmap->GetHeight());
  if (bw < 1 || bh < 1)
    return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      int sx = -1, sy = -1;
      switch (myBackgroundMode)
      {
        case BACKGROUND_TILE: sx = x % bw, sy = y % bh; break;
        case BACKGROUND_CENTRE:
        {
          // Centred where the bitmap is smaller, from the edge where it is not.
          const int ox = bw < w ? (w - bw) / 2 : 0, oy = bh < h ? (h - bh) / 2 : 0;
          // A 200 wide bitmap in a 480 wide client gives ox = 140: x = 139 maps to -1 and is left
          // unpainted, x = 140 maps to column 0.
          sx = x - ox, sy = y - oy;
          break;
        }
        case BACKGROUND_STRETCH:
          // Samples at pixel centres, in 64 bits so the products cannot overflow. With bw = 100
          // and w = 200, x = 0 gives 100 / 400 = 0 and x = 199 gives 39900 / 400 = 99, the last
          // column.
          sx = int((int64_t(x) * 2 + 1) * bw / (int64_t(w) * 2));
          sy = int((int64_t(y) * 2 + 1) * bh / (int64_t(h) * 2));
          break;
        default: return false;
      }
      if (sx >= 0 && sy >= 0 && sx < bw && sy < bh)
        memcpy(aClient.GetPixel(unsigned(x), unsigned(y)), locBitmap->GetPixel(unsigned(sx), unsigned(sy)), 4);
    }
  return true;
}

void CDlgQuickstart::SetUp(int aClientWidth, int aClientHeight, int aButtonWidth, int aButtonHeight,
                           bool aQuickStartActiveFlag)
{
  myClientWidth = aClientWidth, myClientHeight = aClientHeight;
  std::unique_ptr<KC_Image> locBitmap(myBackgroundImagePath.IsEmpty() ? nullptr
                                                                       : KC_Image::Load(myBackgroundImagePath, 32));
  if (locBitmap)
  {
    myClientWidth = int(locBitmap->GetWidth()), myClientHeight = int(locBitmap->GetHeight());
    SetBackground(std::move(locBitmap));
  }
  // Placed only now because a loaded picture may have changed the size. A 480 x 320 client puts
  // the first button at 320, 152 and the others directly below it.
  const int x = myClientWidth * 2 / 3, y = myClientHeight / 2 - 8;
  for (int i = 0; i < 3; ++i)
    myButtons[i] = {x, y + i * aButtonHeight, aButtonWidth, aButtonHeight};
  myDontShowFlag = !aQuickStartActiveFlag;
}

void CDlgQuickstart::OnButton(int anId)
{
  switch (anId)
  {
    case IDC_NEW_MAP: myChoice = CHOICE_NEW_MAP; break;
    case IDC_OPEN_MAP: myChoice = CHOICE_OPEN_MAP; break;
    case IDC_TUTORIAL: myChoice = CHOICE_TUTORIAL; break;
    default: return;
  }
  myEndedFlag = true;
}

bool CDlgQuickstart::OnLeftButtonUp(int anX, int aY)
{
  // In a 480 x 320 client this accepts x from 446 to 479 and y from 0 to 31.
  if (anX < myClientWidth - myClientWidth / 14 || anX >= myClientWidth || aY < 0 || aY >= myClientHeight / 10)
    return false;
  myChoice = CHOICE_NOTHING;
  myEndedFlag = true;
  return true;
}

bool CDlgQuickstart::OnDontShow(bool aCheckedFlag)
{
  myDontShowFlag = aCheckedFlag;
  return !aCheckedFlag;
}
