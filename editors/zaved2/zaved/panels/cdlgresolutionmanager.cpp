/*
 * Computes how much of a fixed texture memory budget the map's tiles use and presents it as a bar
 * and two texts. UpdateMemoryUsage asks the editor facade for the estimate and sets the bar's
 * position and texts, which the owner then fetches; the bar turns its position into a percentage
 * and a picture on request.
 */
#include "cdlgresolutionmanager.h"

#include "groundtexturegenerationtool.h"
#include "zavedfacade.h"

#include <algorithm>

namespace
{
  void locFill(KC_Image& anImage, int anX, int aY, int aWidth, int aHeight, int aRed, int aGreen, int aBlue)
  {
    const unsigned char locPixel[4] = {0, (unsigned char)aRed, (unsigned char)aGreen, (unsigned char)aBlue};
    anImage.FillRectangle(anX, aY, aWidth, aHeight, locPixel, 1.0f);
  }
}

float CoolerProgressBarFTW::GetFraction() const
{
  // An empty or reversed range gives 0 instead of a division by zero. The position is not clamped,
  // so the result can leave 0..1.
  return myUpper > myLower ? float(myPos - myLower) / float(myUpper - myLower) : 0.0f;
}

KC_String CoolerProgressBarFTW::GetText() const
{
  KC_String locText;
  // The percentage is cut, not rounded: 16383 of 32767 is 0.49998 and reads "49 %".
  locText.Format("%d %%", int(GetFraction() * 100.0f));
  return locText;
}

std::unique_ptr<KC_Image> CoolerProgressBarFTW::Paint(int aWidth, int aHeight) const
{
  std::unique_ptr<KC_Image> locImage(new KC_Image);
  if (aWidth < 1 || aHeight < 1 || !locImage->Init(32, unsigned(aWidth), unsigned(aHeight)))
    return nullptr;
  locFill(*locImage, 0, 0, aWidth, aHeight, 0x60, 0x60, 0x60);
  const int locInnerWidth = std::max(aWidth - 2, 0);
  // The red part lies inside a grey frame one pixel wide. At 256 pixels the inner width is 254, so
  // a fraction of 0.25 paints int(63.5) = 63 pixels.
  const int locRed = int(float(locInnerWidth) * std::clamp(GetFraction(), 0.0f, 1.0f));
  if (locRed > 0 && aHeight > 2)
    locFill(*locImage, 1, 1, locRed, aHeight - 2, 255, 0, 0);
  return locImage;
}

CDlgResolutionManager::CDlgResolutionManager()
{
  // UpdateMemoryUsage scales its position by the same BAR_RANGE, so the two must change together.
  myBar.SetRange(0, BAR_RANGE);
}

bool CDlgResolutionManager::OnSetActive()
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (GroundTextureGenerationTool* locTool = locFacade ? locFacade->GetGroundTextureGenerationTool() : nullptr)
    locTool->SetDisplayMode(1);
  return true;
}

void CDlgResolutionManager::UpdateMemoryUsage()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  myUsedBytes = locFacade ? locFacade->GetTextureMemoryEstimate() : 0;
  const float locFactor = 1.0f / float(BUDGET);
  // The bar stops at full when the estimate exceeds the budget, while the allocated text below
  // still tells the real amount. Half the budget gives int(0.5 * 32767) = 16383.
  const float locFraction = std::clamp(float(myUsedBytes) * locFactor, 0.0f, 1.0f);
  myBar.SetPos(int(locFraction * float(BAR_RANGE)));
  myBudgetText.Format("%d kb", int(BUDGET / 1024));
  myAllocatedText.Format("%d kb", int(myUsedBytes / 1024));
}
