/*
 * Holds at most one cut split in memory at a time, however large the picture is. CountSplits gives
 * the total for the progress text, and Cut walks the same 64 flags, so the running number ends at
 * that total.
 */
#include "groundtextureimport.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"
#include "streamedimage_tga.h"

#include <memory>

int GroundTextureImport::CountSplits(const unsigned char* aSelection)
{
  if (!aSelection)
    return SPLITS * SPLITS;
  int locCount = 0;
  for (int i = 0; i < SPLITS * SPLITS; ++i)
    locCount += aSelection[i] ? 1 : 0;
  return locCount;
}

bool GroundTextureImport::Cut(const char* aPath, const unsigned char* aSelection, EDC_IProgress* aProgress,
                              const SplitSink& aSink)
{
  std::unique_ptr<StreamedImage_TGA> locPicture(StreamedImage_TGA::Create(aPath));
  int w = 0, h = 0;
  if (locPicture)
    locPicture->GetSize(w, h);
  // A picture of less than a pixel a split has nothing to cut.
  if (!locPicture || w < SPLITS || h < SPLITS)
  {
    KC_ERROR("Failed to import gorund texture");
    return false;
  }
  const int locTotal = CountSplits(aSelection);
  const int w8 = w / SPLITS, h8 = h / SPLITS;
  int n = 1;
  for (int i = 0; i < SPLITS; ++i)
  {
    for (int j = 0; j < SPLITS; ++j)
    {
      if (aSelection && !aSelection[i * SPLITS + j])
        continue;
      if (aProgress)
      {
        aProgress->SetSubTaskPos(n);
        KC_String locText;
        locText.Format("Cropping and assigning tile nr %d of %d", n, locTotal);
        aProgress->SetSubTaskText(locText.GetString());
      }
      // Counted before the load, so a split that fails to load still uses up its number and the
      // rest keep matching the total.
      ++n;
      // The row is flipped because j counts from the bottom: with h = 1024, h8 is 128, so j = 0
      // reads from y = 896 and j = 7 from y = 0.
      std::unique_ptr<KC_Image> locSplit(locPicture->LoadRegion(i * w8, (SPLITS - 1 - j) * h8, w8, h8));
      if (!locSplit)
      {
        KC_ERROR("failed to load split image");
        continue;
      }
      if (aSink)
        aSink(*locSplit, i, j);
    }
  }
  return true;
}
