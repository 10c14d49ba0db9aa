// One large TGA picture cut into the map's 8 x 8 ground texture splits: the
// picture is read a split at a time, never whole. Column i of the picture
// runs from the left, row j from the bottom (row 0 is the picture's lowest
// band); the last W mod 8 columns and H mod 8 rows of pixels are not used.
#pragma once

#include <functional>

class EDC_IProgress;
class KC_Image;

namespace GroundTextureImport
{
  enum { SPLITS = 8 };
  // Takes one cut split with its column and row; the image is the caller's
  // for the duration of the call only.
  typedef std::function<void(const KC_Image&, int, int)> SplitSink;

  // The number of splits that aSelection (64 flags, column * 8 + row; null
  // for all) names.
  int CountSplits(const unsigned char* aSelection);

  // Cuts the picture at aPath and hands every split of aSelection (null for
  // all 64) to aSink, column by column and within a column row by row. With
  // a progress, each split first sets the sub-task position (1, 2, ...) and
  // the text "Cropping and assigning tile nr %d of %d". False when the
  // picture cannot be opened or is smaller than 8 x 8 pixels (the error line
  // "Failed to import gorund texture", no split handed on); a split that
  // cannot be read writes "failed to load split image" and is left out.
  bool Cut(const char* aPath, const unsigned char* aSelection, EDC_IProgress* aProgress, const SplitSink& aSink);
}
