// The framework's in-memory raster image: one block of packed pixels of 8, 16,
// 24 or 32 bits, top row first, with no palette and no row padding. Loaders and
// savers fill and read its buffer; the editor paints, filters and composes with
// its pixel operations. File formats live with the image factory.
#pragma once

#include <cstddef>

class KC_ImageBitmap;

// One colour as four bytes; the mapping onto a pixel depends on the depth.
struct KC_ImageColor
{
  unsigned char r;
  unsigned char g;
  unsigned char b;
  unsigned char a;
};

// One colour as four floats, each nominally 0 to 1.
struct KC_ImageColorF
{
  float r;
  float g;
  float b;
  float a;
};

// Pixel layouts (bytes in memory):
//   8 bits:  grey (also masks and the palette indices of colour-mapped files)
//   16 bits: A1R5G5B5 high byte first: [A<<7 | R5<<2 | G5>>3, (G5&7)<<5 | B5]
//   24 bits: red, green, blue
//   32 bits: alpha, red, green, blue
class KC_Image
{
public:
  // The most pixels one image holds (8192 x 8192).
  static const unsigned MAX_PIXELS = 0x4000000;

  // Blur modes: plain average, lighten only, darken only.
  enum BlurMode
  {
    BLUR_AVERAGE = 0,
    BLUR_LIGHTEN = 1,
    BLUR_DARKEN = 2
  };

  // Creation. Each returns a new image owned by the caller, or NULL.
  // The first form returns NULL for an unsupported depth without asserting;
  // its pixels are not cleared.
  static KC_Image* CreateImage(int aBitDepth, unsigned aWidth, unsigned aHeight);
  static KC_Image* CreateImage(const KC_Image& anImage);
  static KC_Image* CreateImage(int aBitDepth, unsigned aWidth, unsigned aHeight, const void* someData);
  // From a UI bitmap in blue-green-red order (rows taken as packed).
  static KC_Image* CreateImage(const KC_ImageBitmap& aBitmap);
  KC_Image* CreateSubImage(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight) const;
  KC_Image* CreateResizedImage(unsigned aWidth, unsigned aHeight, bool aFilterFlag, bool aMultiSampleFlag) const;
  KC_Image* CreateConvertedImage(int aBitDepth) const;

  // Through the image factory, which must exist. -1 means "as the file is".
  static KC_Image* Load(const char* aPath, int aBitDepth = -1, int aWidth = -1, int aHeight = -1,
                        bool aFilterFlag = false, bool aMultiSampleFlag = false);
  bool Save(const char* aPath, int aBitDepth = -1, int aWidth = -1, int aHeight = -1,
            const char** someOptions = NULL, bool aFilterFlag = false, bool aMultiSampleFlag = false) const;

  KC_Image();
  ~KC_Image();
  KC_Image(const KC_Image&) = delete;
  KC_Image& operator=(const KC_Image&) = delete;

  // Asserts the depth; false when the pixel count passes the limit or the
  // buffer cannot be had. The pixels are not cleared.
  bool Init(int aBitDepth, unsigned aWidth, unsigned aHeight);

  unsigned GetWidth() const { return myWidth; }
  unsigned GetHeight() const { return myHeight; }
  unsigned GetBitDepth() const { return myBitDepth; }
  int GetChannels() const { return myChannels; }
  int GetDataSize() const { return myDataSize; }
  unsigned char* GetData() { return myData; }
  const unsigned char* GetData() const { return myData; }

  // Whole-image transforms, in place. A failed transform leaves the image as
  // it was.
  bool ConvertBitDepth(int aBitDepth);
  bool Crop(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight);
  bool ResizeCanvas(unsigned aWidth, unsigned aHeight);
  bool Resize(unsigned aWidth, unsigned aHeight, bool aFilterFlag, bool aMultiSampleFlag);
  bool Rotate(float aDegrees);
  bool FlipVertical();
  bool FlipHorizontal();
  void ReverseChannelOrder();
  void AlphaFirstToLast();
  void AlphaLastToFirst();
  void SwapFirstAndLastByte();
  void ConvertToGrayscale();
  void SetAlpha(unsigned char aValue);
  void InvertGreen();
  void Fill(unsigned char aValue);
  void SetData(const void* someData);
  void Threshold(unsigned char aThreshold);

  // Filters over a rectangle (clipped to the image) or the whole image.
  bool CloseMask(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight, int aPassCount);
  bool CloseMask(int aPassCount);
  bool Blur(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight, int aPassCount, int aMode = BLUR_AVERAGE);
  bool Blur(int aPassCount, int aMode = BLUR_AVERAGE);
  // Fill mode (aFillFlag): key pixels take the average of their non-key
  // neighbours. Spread mode: pixels next to a key pixel become the key.
  // -1 for the rectangle means the whole image.
  bool GrowColorKey(bool aFillFlag, const void* aKeyPixel, int anX, int anY, int aWidth, int aHeight,
                    int aPassCount, bool anEightNeighboursFlag);

  // Pixel access. These do not clip: the coordinates must lie inside.
  unsigned GetPixelOffset(unsigned anX, unsigned anY) const
  {
    return (anX + anY * myWidth) * (unsigned)myChannels;
  }
  unsigned char* GetPixel(unsigned anX, unsigned anY) { return myData + GetPixelOffset(anX, anY); }
  const unsigned char* GetPixel(unsigned anX, unsigned anY) const { return myData + GetPixelOffset(anX, anY); }
  unsigned char GetPixelByte(unsigned anX, unsigned anY) const { return myData[GetPixelOffset(anX, anY)]; }
  void GetPixelColor(unsigned anX, unsigned anY, KC_ImageColor& aColor) const;
  void GetPixelFloat(unsigned anX, unsigned anY, KC_ImageColorF& aColor) const;
  void SetPixelFloat(unsigned anX, unsigned anY, const KC_ImageColorF& aColor);

  // These ignore coordinates outside the image.
  void SetPixel(int anX, int anY, const KC_ImageColor& aColor);
  void BlendPixel(int anX, int anY, const KC_ImageColor& aColor, float anOpacity);
  void DrawPixel(int anX, int anY, const KC_ImageColor& aColor, float anOpacity);

  // Texture-space access: u and v wrap into 0..1.
  void SetPixelAtUV(float aU, float aV, const KC_ImageColorF& aColor);
  void GetPixelAtUV(float aU, float aV, KC_ImageColor& aColor, bool aFilterFlag) const;
  void SampleAtUV(float aU, float aV, KC_ImageColorF& aColor, bool aFilterFlag) const;
  // One bilinear sample at a fractional position; one byte per channel.
  void GetBilinearPixel(unsigned char* anOut, float anX, float anY) const;
  // The average of aCountX x aCountY bilinear samples stepped from (anX, anY).
  void GetMultiSampledPixel(unsigned char* anOut, float anX, float anY, float aStepX, float aStepY,
                            int aCountX, int aCountY) const;

  // Drawing. All clip to the image; aPixel points to GetChannels() bytes in
  // the image's layout; an opacity of 1 is opaque.
  void DrawHorizontalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity = 1.0f);
  void DrawVerticalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity = 1.0f);
  void DrawRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity = 1.0f);
  void FillRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity = 1.0f);
  void FillCircle(int aCenterX, int aCenterY, int aRadius, const void* aPixel, float anOpacity = 1.0f);
  void DrawCircle(int aCenterX, int aCenterY, int aRadius, int anUnusedFlag, const KC_ImageColor& aColor,
                  float anOpacity = 1.0f);
  void DrawLine(int anX0, int anY0, int anX1, int anY1, const KC_ImageColor& aColor, float anOpacity = 1.0f);
  void FillTriangle(int anX0, int anY0, int anX1, int anY1, int anX2, int anY2, const void* aPixel,
                    float anOpacity = 1.0f);
  void FloodFill(int anX, int anY, const void* aPixel);
  // Byte k of aMask applies to byte k of every pixel; see the implementation
  // for the blend rule. False only when the depths differ.
  bool Blit(int anX, int anY, const KC_Image& aSource, unsigned aMask = 0xFFFFFFFF, bool aBlendFlag = false);

  // UI bitmaps in the plain form the UI layer converts to and from its own.
  // The copy is converted to the bitmap's depth and brought to its size
  // (scaled when aResampleFlag is set, else cut or padded), in blue-green-red order.
  bool CopyToBitmap(KC_ImageBitmap& aBitmap, bool aResampleFlag) const;
  // -1 for any argument means the image's own value; NULL on failure.
  KC_ImageBitmap* CreateBitmap(int aBitCount = -1, int aWidth = -1, int aHeight = -1) const;

private:
  void FreeData();
  void TakeData(unsigned char* someData, int aBitDepth, unsigned aWidth, unsigned aHeight);
  bool ResizeUnfiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const;
  void ResizeFiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const;
  void ResizeMultiSampled(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const;
  void FillRun(unsigned char* aTarget, int aCount, const unsigned char* aPixel, float anOpacity);

  unsigned myWidth;
  unsigned myHeight;
  unsigned myBitDepth;
  int myChannels;
  unsigned char* myData;
  int myDataSize;
};

// Reverses aCount bytes in place (big-endian fields of file headers).
void KC_ReverseBytes(void* aBuffer, int aCount);
// Test-only: with false, the filters keep to the vector width every x86-64
// processor has, so that tests reach that path on any machine.
void KC_ImageAllowWideVectors(bool anAllowFlag);
// Adds or subtracts (aHigh - aLow) until aValue lies in [aLow, aHigh].
float KC_WrapToRange(float aValue, float aLow, float aHigh);
