// The layout of the editor's height files ("HeightMap.raw" and the invisible
// height map): 513 rows of 513 unsigned 16-bit little-endian samples, no
// header, every row stored mirrored in x (file column c holds grid column
// 512 - c). One writer for both files, so that they stay byte-identical for
// the same heights; the reader is the game-common map's.
#pragma once

#include <cstdint>

namespace ZavedHeightmapLayout
{
  constexpr int SIDE = 513;
  constexpr int SAMPLE_BYTES = 2;
  constexpr int ROW_BYTES = SIDE * SAMPLE_BYTES;
  constexpr int FILE_BYTES = SIDE * ROW_BYTES;
  static_assert(FILE_BYTES == 526338, "a height file is 513 rows of 1026 bytes");

  // The file column of grid column aColumn, and back (the mirror is its own
  // inverse).
  constexpr int FileColumn(int aColumn) { return SIDE - 1 - aColumn; }
  constexpr int ByteOffset(int aRow, int aFileColumn) { return aRow * ROW_BYTES + aFileColumn * SAMPLE_BYTES; }
}

class ZavedHeightmapFile
{
public:
  enum Result
  {
    SAVED,
    OPEN_FAILED,
    ALLOCATION_FAILED,
    WRITE_FAILED,
  };

  // Writes a 513 x 513 grid (row after row, column 0 at world x = 0) in the
  // file layout. The old file stays whole until the new one is complete.
  static Result Save(const char* aPath, const uint16_t* someHeights);
  // The grid in file order (every row mirrored), into 513 x 513 samples.
  static void ToFileOrder(const uint16_t* someHeights, uint16_t* anOut);
};
