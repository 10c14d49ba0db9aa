// The mask maker's road mask: the roads that remove automatic props, drawn
// by the road editor into a blank mask of the rectangle.
#include "kc_debug.h"
#include "kc_image.h"
#include "roadeditor.h"
#include "zavedmaskmaker.h"

#include <memory>

KC_Image* ZavedMaskMaker::GenerateRoadMask(const SplitRect& aRect, int aDetail)
{
  if (aDetail < 0 || aDetail > 4 || !ZavedPropertyMapsMaker::CheckSplitRect(aRect, "Generating a road mask"))
  {
    KC_ERROR("Generating a road mask: detail level %d is not one of 0..4, or the rectangle is bad", aDetail);
    return nullptr;
  }
  // One step coarser than the play-area masks of the same detail level.
  std::unique_ptr<KC_Image> locMask(CreateBlankMask((aRect.right - aRect.left) * 512 / (1 << (4 - aDetail)),
                                                    (aRect.top - aRect.bottom) * 512 / (1 << (4 - aDetail))));
  // Where the roads cannot be drawn (no road editor, no pixels) the mask
  // stays blank; the road editor says why.
  if (locMask && RoadEditor::GetInstance())
    RoadEditor::GetInstance()->RenderRoadsToImage(aRect, true, locMask.get(), 1, 0);
  return locMask.release();
}
