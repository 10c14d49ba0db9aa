// The block codec of DXT1, DXT3 and DXT5 textures: 4 x 4 pixel blocks of two
// 565 colours with 2-bit indices, with explicit 4-bit or interpolated alpha in
// front. The DDS reader and writer and the in-memory texture builders use it.
#pragma once

#include <cstddef>

class KC_Image;

class KC_DXTCodec
{
public:
  enum Format
  {
    FORMAT_DXT1 = 0,
    FORMAT_DXT3 = 1,
    FORMAT_DXT5 = 2
  };

  // 8 bytes per block for DXT1, 16 for the others.
  static unsigned GetBlockBytes(int aFormat) { return aFormat == FORMAT_DXT1 ? 8u : 16u; }
  // Bytes of the blocks that cover a aWidth x aHeight picture (partial blocks
  // at the right and bottom edges count whole); 0 when that overflows.
  static size_t GetImageBytes(unsigned aWidth, unsigned aHeight, int aFormat);

  // Decodes one block into 16 pixels of alpha, red, green, blue (64 bytes,
  // row by row).
  static void DecodeBlock(const unsigned char* aBlock, int aFormat, unsigned char* anArgbOut);
  // Encodes 16 pixels of alpha, red, green, blue into one block.
  static void EncodeBlock(const unsigned char* someArgbPixels, int aFormat, unsigned char* aBlockOut);

  // Decodes the blocks of a picture the size of anImage (32-bit) into it, top
  // row of blocks first; partial edge blocks are clipped.
  static void DecodeImage(const unsigned char* someBlocks, int aFormat, KC_Image& anImage);
  // The same for a strip of aRows pixel rows of aWidth alpha-first pixels.
  static void DecodeRows(const unsigned char* someBlocks, int aFormat, unsigned char* aTarget, unsigned aWidth,
                         unsigned aRows);
  // Encodes a 32-bit image of any size; edge blocks repeat the last row and
  // column. anOutput holds GetImageBytes bytes.
  static void EncodeImage(const KC_Image& anImage, int aFormat, unsigned char* anOutput);
};
