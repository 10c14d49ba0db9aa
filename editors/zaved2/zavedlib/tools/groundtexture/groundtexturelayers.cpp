/*
 * Reads layer settings out of the map's records and blends ground layers front to back into an
 * image with a coverage plane. The record helpers rest on Find and Text, which turn a missing
 * world, record or member into null, empty text or a default, so a chain of reads needs no check
 * at each step. In the blend, BlendOnJobs splits the image into bands, BlendRows takes a band row
 * by row, and locBlendRow does the pixels from the integer positions and weights that locStartRow
 * prepares. Coverage is what is still free for later layers, so layers have to be blended one
 * after another, the topmost first.
 */
#include "groundtexturelayers.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace GroundTextureLayers
{
  VelmType* Metadata()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMetadataVelm() : nullptr;
  }

  VelmType* MapData()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMapData() : nullptr;
  }

  VelmType* Layers()
  {
    VelmType* locMeta = Metadata();
    return locMeta ? locMeta->FindMember("myLayers") : nullptr;
  }

  KC_String TempFolder()
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    const char* locFolder = locConfig ? locConfig->GetTempContentCreationDir() : nullptr;
    return KC_String(locFolder && *locFolder ? locFolder : ".");
  }

  KC_String TempPath(const char* aName)
  {
    KC_String locPath;
    // The string returned by TempFolder is a temporary that lives until the end of this statement,
    // so its text stays valid while Format reads it.
    locPath.Format("%s/%s", TempFolder().GetString(), aName);
    return locPath;
  }

  // Takes the path one dotted part at a time: "myTextureColorTint.myR" looks up myTextureColorTint
  // and then myR below it. The walk stops at the first missing part; a null record gives null and
  // an empty path gives the record itself.
  VelmType* Find(VelmType* aRecord, const char* aPath)
  {
    VelmType* locRecord = aRecord;
    const char* locPart = aPath;
    while (locRecord && *locPart)
    {
      const char* locDot = strchr(locPart, '.');
      const KC_String locName = locDot ? KC_String(locPart).Left((int)(locDot - locPart)) : KC_String(locPart);
      locRecord = locRecord->FindMember(locName.GetString());
      locPart = locDot ? locDot + 1 : locPart + strlen(locPart);
    }
    return locRecord;
  }

  // A missing record, member or value reads as the empty text, so the result can go straight into
  // a string comparison.
  const char* Text(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = Find(aRecord, aMember);
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return locValue ? locValue : "";
  }

  // The default stands in for a missing member only; a member that exists gives whatever
  // GetValueInt makes of its value.
  int Int(VelmType* aRecord, const char* aPath, int aDefault)
  {
    VelmType* locMember = Find(aRecord, aPath);
    return locMember ? locMember->GetValueInt() : aDefault;
  }

  float Float(VelmType* aRecord, const char* aPath, float aDefault)
  {
    VelmType* locMember = Find(aRecord, aPath);
    return locMember ? locMember->GetValueFloat() : aDefault;
  }

  // The case of the text does not matter, and a missing member counts as false.
  bool IsTrue(VelmType* aRecord, const char* aMember)
  {
    return KC_StrCmpNoCase(Text(aRecord, aMember), "TRUE") == 0;
  }

  bool IsSet(VelmType* aRecord, const char* aMember)
  {
    const char* locValue = Text(aRecord, aMember);
    return *locValue && KC_StrCmpNoCase(locValue, "<empty>") != 0;
  }

  bool Set(VelmType* aRecord, const char* aMember, const char* aValue)
  {
    VelmType* locMember = Find(aRecord, aMember);
    if (!locMember || !locMember->Assign(aValue))
    {
      KC_ERROR("Could not set the member %s to '%s'", aMember, aValue);
      return false;
    }
    return true;
  }

  // A null layer takes no part, since its flags read as empty text. The surface needs both its
  // texture flag and a texture name; whether that file exists is not checked here, unlike in
  // CountLayers.
  bool TakesPart(VelmType* aLayer, bool aPlayAreaFlag)
  {
    VelmType* locSurface = aLayer ? aLayer->FindMember("mySurface") : nullptr;
    return IsTrue(aLayer, "myEnabledFlag") && IsTrue(locSurface, "myUseTextureFlag") &&
           IsSet(locSurface, "myTexture") &&
           IsTrue(aLayer, aPlayAreaFlag ? "myEnabledInPlayAreaFlag" : "myEnabledInSurroundFlag");
  }

  // A layer adds at most one to the count, even when it is enabled in both requested areas.
  // Without an open world the count is 0.
  int CountLayers(bool aPlayAreaFlag, bool aSurroundFlag, int aKind)
  {
    VelmType* locLayers = Layers();
    const int n = locLayers ? locLayers->GetNumMembers() : 0;
    int locCount = 0;
    for (int i = 0; i < n; ++i)
    {
      VelmType* l = locLayers->GetMember(i);
      const bool locPlay = aPlayAreaFlag && IsTrue(l, "myEnabledInPlayAreaFlag");
      const bool locSurround = aSurroundFlag && IsTrue(l, "myEnabledInSurroundFlag");
      if (!IsTrue(l, "myEnabledFlag") || (!locPlay && !locSurround))
        continue;
      if (aKind == 1)
        locCount += (locPlay && IsTrue(l, "myGeneratedMaskDirtyFlag")) ||
                    (!locPlay && IsTrue(l, "myGeneratedSurroundMaskDirtyFlag"));
      else
      {
        VelmType* s = l->FindMember("mySurface");
        // The file check comes last, so the disk is asked only about layers that use a texture and
        // name one.
        locCount += IsTrue(s, "myUseTextureFlag") && IsSet(s, "myTexture") && KF_File::FileExists(Text(s, "myTexture"));
      }
    }
    return locCount;
  }

  int GetSideSplattingDir(int aLayerIndex)
  {
    VelmType* locLayers = Layers();
    KC_ASSERT(locLayers && aLayerIndex < (int)locLayers->GetNumMembers());
    if (!locLayers || aLayerIndex < 0 || aLayerIndex >= locLayers->GetNumMembers())
      return NO_SIDE_SPLATTING;
    VelmType* s = locLayers->GetMember(aLayerIndex)->FindMember("mySurface");
    // Only the exact text "FALSE" lets side splatting through. A missing surface or member reads
    // as empty text and so gives NO_SIDE_SPLATTING.
    if (strcmp(Text(s, "myDontUseSideSplattingFlag"), "FALSE") != 0)
      return NO_SIDE_SPLATTING;
    return Int(s, "mySideSplattingDir", NO_SIDE_SPLATTING);
  }

  void GetColorOffset(VelmType* aLayer, int anOffset[3])
  {
    VelmType* s = aLayer ? aLayer->FindMember("mySurface") : nullptr;
    // The cast cuts towards zero: a brightness of 0.5 gives 127 and -0.5 gives -127. With a tint
    // of 200 the first sums to 327, which is clamped to 255 below.
    const int locBrightness = (int)(Float(s, "myBrightnessModifier") * 255.0f);
    const char* locTints[3] = {"myTextureColorTint.myR", "myTextureColorTint.myG", "myTextureColorTint.myB"};
    for (int c = 0; c < 3; ++c)
    {
      const int v = Int(s, locTints[c]) + locBrightness;
      anOffset[c] = v < -255 ? -255 : v > 255 ? 255 : v;
    }
  }

  void AddError(int anOperation, int aReason, int aSolution, const char* aText)
  {
    ZavedAddError(0, anOperation, aReason, aSolution, aText);
  }

  void AddSubMessage(int anOperation, int aReason, int aSolution, const char* aText)
  {
    ZavedAddError(1, anOperation, aReason, aSolution, aText);
  }

  void AddWarning(int anOperation, int aReason, int aSolution, const char* aText)
  {
    ZavedAddWarning(0, anOperation, aReason, aSolution, aText);
  }

  // The clock's starting point is unspecified, so only the difference between two calls means
  // anything.
  double Seconds()
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  // Returns false in every case, so that a failing stage can log, record and leave in one return
  // statement.
  bool Fail(int anOperation, int aReason, int aSolution, const char* aText)
  {
    KC_ERROR("%s", aText);
    AddError(anOperation, aReason, aSolution, aText);
    return false;
  }
}

namespace
{
  // Brings v into 0 <= v < aSize, negatives included: with a size of 256, -1 becomes 255. A tiny
  // negative v can round up to aSize itself after the addition, which the last line turns into 0.
  inline float locWrap(float v, float aSize)
  {
    v -= std::floor(v / aSize) * aSize;
    return v >= aSize ? 0.0f : v;
  }

  // Two rows and a weight of a bilinear lookup, wrapping or clamped.
  struct locRows
  {
    int myFirst, mySecond;
    float myWeight;
  };

  // The neighbour of the last row is row 0, so a tile joins up with itself: y = 255.25 of 256 rows
  // gives rows 255 and 0 with a weight of 0.25.
  inline locRows locWrappedRows(float y, int aSize)
  {
    y = locWrap(y, (float)aSize);
    const int y0 = (int)y < aSize ? (int)y : aSize - 1;
    return locRows{y0, y0 + 1 < aSize ? y0 + 1 : 0, y - (float)y0};
  }

  // At the far edge both rows are the last one and the weight is 0, so no row past the image is
  // read: y = 300 of 256 rows gives 255, 255 and 0.
  inline locRows locClampedRows(float y, int aSize)
  {
    y = y < 0.0f ? 0.0f : y > (float)(aSize - 1) ? (float)(aSize - 1) : y;
    const int y0 = (int)y;
    return locRows{y0, y0 + 1 < aSize ? y0 + 1 : y0, y - (float)y0};
  }

  // Mixes a to b and c to d by fx, then the two results by fy. Adding 0.5 before the cast rounds
  // to nearest, which holds because the inputs are byte values and so not negative.
  inline int locLerp2(float a, float b, float c, float d, float fx, float fy)
  {
    const float top = a + (b - a) * fx;
    const float bottom = c + (d - c) * fx;
    return (int)(top + (bottom - top) * fy + 0.5f);
  }

  // One row's fixed parts of a layer's blend.
  struct locRowSetup
  {
    const unsigned char* myMask0;
    const unsigned char* myMask1;
    float myMaskWeight;
    const unsigned char* myTex0;
    const unsigned char* myTex1;
    float myTexWeight;
  };

  // Bilinear colour of a tiled texture at texel column x of the row pair.
  inline void locTexel(const locRowSetup& r, float x, int aWidth, int n, int aColor[4])
  {
    const locRows c = locWrappedRows(x, aWidth);
    const unsigned char* a = r.myTex0 + c.myFirst * n;
    const unsigned char* b = r.myTex0 + c.mySecond * n;
    const unsigned char* d = r.myTex1 + c.myFirst * n;
    const unsigned char* e = r.myTex1 + c.mySecond * n;
    for (int k = 0; k < n; ++k)
      aColor[k] = locLerp2(a[k], b[k], d[k], e[k], c.myWeight, r.myTexWeight);
  }

  // One task's share of the image: rows myFirst to myEnd - 1. The pointers are borrowed, so the
  // layer and both images must outlive the task; BlendOnJobs waits for its tasks before it
  // returns.
  struct locBand
  {
    const GroundBlendLayer* myLayer;
    KC_Image* myImage;
    KC_Image* myCoverage;
    int myFirst;
    int myEnd;
    static void Run(void* someData)
    {
      const locBand* b = static_cast<const locBand*>(someData);
      GroundBlend::BlendRows(*b->myLayer, *b->myImage, *b->myCoverage, b->myFirst, b->myEnd);
    }
  };
}

// Works in floats, unlike the pixel loop of the blend, so the two can differ by a rounding step.
// The mask must have one channel, as the row offsets are counted in pixels of one byte.
int GroundBlend::SampleMask(const KC_Image& aMask, float anX, float aY)
{
  const int w = (int)aMask.GetWidth();
  const locRows r = locClampedRows(aY, (int)aMask.GetHeight());
  const locRows c = locClampedRows(anX, w);
  const unsigned char* d = aMask.GetData();
  const unsigned char* r0 = d + (size_t)r.myFirst * w;
  const unsigned char* r1 = d + (size_t)r.mySecond * w;
  return locLerp2(r0[c.myFirst], r0[c.mySecond], r1[c.myFirst], r1[c.mySecond], c.myWeight, r.myWeight);
}

namespace
{
  locRowSetup locSetUpRow(const GroundBlendLayer& aLayer, int Y)
  {
    const KC_Image& m = *aLayer.myMask;
    const KC_Image& t = *aLayer.myTexture;
    const locRows mr = locClampedRows(aLayer.myMaskY + (float)Y * aLayer.myMaskStepY, (int)m.GetHeight());
    const size_t locTexRow = (size_t)t.GetWidth() * t.GetChannels();
    // An untiled texture is read pixel for pixel, so both rows are row Y at weight 0 and the
    // texture must cover at least the image's rows and columns.
    const locRows tr = aLayer.myTiledFlag ? locWrappedRows(aLayer.myTexY + (float)Y * aLayer.myTexStepY, (int)t.GetHeight())
                                          : locRows{Y, Y, 0.0f};
    return locRowSetup{m.GetData() + (size_t)mr.myFirst * m.GetWidth(), m.GetData() + (size_t)mr.mySecond * m.GetWidth(),
                       mr.myWeight, t.GetData() + tr.myFirst * locTexRow, t.GetData() + tr.mySecond * locTexRow,
                       tr.myWeight};
  }
}

namespace
{
  // Positions in 16.16 fixed point: the integer pixel and an 8-bit weight,
  // so that whole-pixel positions read their pixel exactly.
  const int locOne = 1 << 16;

  // Rounds to the nearest 1/65536, so 1.5 becomes 98304. The value must stay below 32768 in size
  // to fit an int, which limits the positions and widths the blend can handle.
  inline int locFixed(float v)
  {
    return (int)std::floor(v * (float)locOne + 0.5f);
  }

  inline int locClampByte(int v)
  {
    return v < 0 ? 0 : v > 255 ? 255 : v;
  }

  // The result carries a factor of 256 that the caller has to shift out: a = 100, b = 200 and f =
  // 64 give 32000, which is 125 * 256.
  inline int locMix(int a, int b, int f)
  {
    return a * (256 - f) + b * f;
  }

  // The pixel loop of one row: the mask clamped, a tiled texture wrapping.
  struct locRowWalk
  {
    const GroundBlendLayer* myLayer;
    locRowSetup myRow;
    int myMaskX, myMaskStep, myMaskLast;
    int myTexX, myTexStep, myTexEnd;
    int myChannels, myTexWidth, myMaskRowWeight, myTexRowWeight;

    // Worked out from X directly instead of by adding steps, so any column can be asked for by
    // itself; locMaskColumns does so for the two ends of a row. Clamping happens in fixed point,
    // so at the last column the fraction is 0.
    inline int MaskPosition(int X) const
    {
      const int x = myMaskX + X * myMaskStep;
      return x < 0 ? 0 : x > myMaskLast ? myMaskLast : x;
    }

    // The bilinear mask value from the row's column mixes (see
    // locMaskColumns): (a (256 - f) + b f) (256 - g) + (c (256 - f) + d f) g
    // regrouped as (256 - f) (a (256 - g) + c g) + f (b (256 - g) + d g).
    // The last column has no right neighbour, but there f is 0.
    inline int Mask(int X, const int* aColumns, int aFirstColumn) const
    {
      const int x = MaskPosition(X);
      const int i = (x >> 16) - aFirstColumn, f = (x >> 8) & 255;
      // The column mix and f each bring a factor of 256, so the sum is the value times 65536 and
      // 32768 is the half that rounds it. Index i + 1 is valid at the mask's edge because
      // locMaskColumns keeps a spare entry.
      return ((256 - f) * aColumns[i] + f * aColumns[i + 1] + 32768) >> 16;
    }

    // aTex is the running wrapped position.
    template <int N>
    inline void Texel(int aTex, int t[4]) const
    {
      // Splits the position into a texel and the top 8 bits of its fraction: 98304 is texel 1 with
      // f = 128. The right neighbour of the last texel is texel 0.
      const int i = aTex >> 16, f = (aTex >> 8) & 255, j = i + 1 < myTexWidth ? i + 1 : 0;
      const unsigned char* a = myRow.myTex0 + i * N;
      if (f == 0 && myTexRowWeight == 0)
      {
        // On a texel: the bilinear weights are (1, 0).
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k)
          t[k] = a[k];
        return;
      }
      const unsigned char* b = myRow.myTex0 + j * N;
      const unsigned char* c = myRow.myTex1 + i * N;
      const unsigned char* d = myRow.myTex1 + j * N;
#pragma GCC unroll 4
      for (int k = 0; k < N; ++k)
        t[k] = (locMix(a[k], b[k], f) * (256 - myTexRowWeight) + locMix(c[k], d[k], f) * myTexRowWeight + 32768) >> 16;
    }
  };

  // Turns the layer's float positions into the integers the pixel loop uses. The mask and texture
  // rows depend on Y, while the column positions and steps come out the same for every row.
  locRowWalk locStartRow(const GroundBlendLayer& aLayer, int Y)
  {
    locRowWalk r;
    r.myLayer = &aLayer;
    r.myRow = locSetUpRow(aLayer, Y);
    r.myMaskX = locFixed(aLayer.myMaskX);
    r.myMaskStep = locFixed(aLayer.myMaskStepX);
    r.myMaskLast = ((int)aLayer.myMask->GetWidth() - 1) << 16;
    r.myTexWidth = (int)aLayer.myTexture->GetWidth();
    // Wrapped before the conversion, so that even a far-off start position fits the fixed-point
    // range.
    r.myTexX = locFixed(locWrap(aLayer.myTexX, (float)r.myTexWidth));
    r.myTexStep = locFixed(aLayer.myTexStepX);
    r.myTexEnd = r.myTexWidth << 16;
    // Rounding to fixed point can lift a position just below the width onto the width itself; it
    // then stands for texel 0.
    if (r.myTexX >= r.myTexEnd)
      r.myTexX -= r.myTexEnd;
    r.myChannels = aLayer.myTexture->GetChannels();
    r.myMaskRowWeight = (int)(r.myRow.myMaskWeight * 256.0f + 0.5f);
    r.myTexRowWeight = (int)(r.myRow.myTexWeight * 256.0f + 0.5f);
    // A row weight of 0.999 rounds to 256, which means the second row alone. That row becomes the
    // first one at weight 0, which keeps the weights within 0..255.
    if (r.myMaskRowWeight > 255)
    {
      r.myRow.myMask0 = r.myRow.myMask1;
      r.myMaskRowWeight = 0;
    }
    // The same for the texture rows; weight 0 also lets Texel copy a texel directly when the
    // column fraction is 0.
    if (r.myTexRowWeight > 255)
    {
      r.myRow.myTex0 = r.myRow.myTex1;
      r.myTexRowWeight = 0;
    }
    return r;
  }

  // The mask columns a band's rows read, each row's pair of mask rows mixed
  // once per column: column q holds m0 (256 - g) + m1 g of mask column
  // myFirst + q, with one more (0 past the mask's last column) for the
  // right neighbour.
  struct locMaskColumns
  {
    int myFirst, myCount;
    std::vector<int> myMix;

    // Sizes the buffer for the columns the row touches plus one neighbour, all zero. The row r
    // serves only for its column positions, so any row of the band will do.
    locMaskColumns(const locRowWalk& r, int W, int aMaskWidth)
    {
      // The clamped position is monotonic in X: the ends bound it.
      const int a = r.MaskPosition(0) >> 16, b = r.MaskPosition(W > 0 ? W - 1 : 0) >> 16;
      // Either end can be the smaller one, as a negative mask step walks the mask from right to
      // left.
      myFirst = a < b ? a : b;
      const int locLast = a < b ? b : a;
      // The neighbour is mixed only if the mask has it. Reading columns 0 to 511 of a 512 wide
      // mask gives a count of 512 but 513 entries, the last of which stays 0.
      myCount = locLast - myFirst + 1 < aMaskWidth - myFirst ? locLast - myFirst + 2 : aMaskWidth - myFirst;
      myMix.assign((size_t)(locLast - myFirst + 2), 0);
    }

    // Overwrites the one buffer, so the returned pointer holds the given row's values only until
    // the next call. Each BlendRows call has its own buffer, which keeps bands on different
    // workers apart.
    const int* Mix(const locRowWalk& r)
    {
      const unsigned char* m0 = r.myRow.myMask0 + myFirst;
      const unsigned char* m1 = r.myRow.myMask1 + myFirst;
      const int g = r.myMaskRowWeight, h = 256 - g;
      int* c = myMix.data();
      for (int q = 0; q < myCount; ++q)
        c[q] = m0[q] * h + m1[q] * g;
      return c;
    }
  };
}

namespace
{
  // One row of the blend for a texture of N channels (3 or 4; with 4 the
  // first is the texture's own weight), tiled or drawn pixel for pixel.
  template <int N, bool Tiled>
  void locBlendRow(const GroundBlendLayer& aLayer, const locRowWalk& r, const int* aMaskColumns, int aFirstColumn,
                   unsigned char* aPixel, unsigned char* aCover, int W, int anImageChannels)
  {
    const int locColorStart = N == 4 ? 1 : 0;
    const int o0 = aLayer.myOffset[0], o1 = aLayer.myOffset[1], o2 = aLayer.myOffset[2];
    int locTex = r.myTexX;
    for (int X = 0; X < W; ++X, aPixel += anImageChannels, ++aCover)
    {
      // The position is taken and then stepped before the tests below, because their continue
      // would otherwise leave the texture behind on skipped pixels.
      const int locThisTex = locTex;
      if (Tiled)
      {
        locTex += r.myTexStep;
        // A loop, since one step may be longer than the texture is wide. Only the upper end is
        // folded back, so the step must not be negative.
        while (locTex >= r.myTexEnd)
          locTex -= r.myTexEnd;
      }
      // Coverage 0 means the layers in front have filled the pixel, so nothing behind them can
      // show.
      const int k = *aCover;
      if (k == 0)
        continue;
      int w = r.Mask(X, aMaskColumns, aFirstColumn);
      if (w == 0)
        continue;
      int t[4];
      if (Tiled)
        r.template Texel<N>(locThisTex, t);
      else
      {
#pragma GCC unroll 4
        for (int c = 0; c < N; ++c)
          t[c] = r.myRow.myTex0[X * N + c];
      }
      if (N == 4)
      {
        // The texture's own weight scales the mask: a mask of 128 and a texture weight of 128 give
        // 16384 / 255 = 64.
        w = (int)((unsigned)(w * t[0]) / 255u);
        if (w == 0)
          continue;
      }
      // Unsigned: the divisions by constants become multiplications.
      const unsigned wk = (unsigned)(w * k);
      // Skips the weight channel of a four-channel texture, so the offsets meet the three colours
      // in either case.
      const int* tc = t + locColorStart;
      const unsigned r0 = (unsigned)locClampByte(tc[0] + o0);
      const unsigned r1 = (unsigned)locClampByte(tc[1] + o1);
      const unsigned r2 = (unsigned)locClampByte(tc[2] + o2);
      // With w = 128, k = 255 and a colour of 200 this adds 100, and the coverage falls to 127.
      // Both divisions round down, so colour plus coverage cannot grow: if they start at no more
      // than 255 together, as with black and 255, the byte cannot overflow.
      aPixel[0] = (unsigned char)(aPixel[0] + wk * r0 / 65025u);
      aPixel[1] = (unsigned char)(aPixel[1] + wk * r1 / 65025u);
      aPixel[2] = (unsigned char)(aPixel[2] + wk * r2 / 65025u);
      *aCover = (unsigned char)((unsigned)((255 - w) * k) / 255u);
    }
  }
}

void GroundBlend::BlendRows(const GroundBlendLayer& aLayer, KC_Image& anImage, KC_Image& aCoverage, int aFirstRow,
                            int anEndRow)
{
  const int W = (int)anImage.GetWidth();
  const int locImageChannels = anImage.GetChannels();
  const int n = aLayer.myTexture->GetChannels();
  KC_ASSERT(locImageChannels >= 3 && (n == 3 || n == 4));
  KC_ASSERT(aCoverage.GetChannels() == 1 && aLayer.myMask->GetChannels() == 1);
  // An empty band or image ends here, before any row is set up.
  if (aFirstRow >= anEndRow || W <= 0)
    return;
  // The columns the rows read are the same in every row.
  locMaskColumns locColumns(locStartRow(aLayer, aFirstRow), W, (int)aLayer.myMask->GetWidth());
  for (int Y = aFirstRow; Y < anEndRow; ++Y)
  {
    // Rows are taken to lie directly one after another without padding; the coverage must have the
    // same width and height as the image.
    unsigned char* locPixel = anImage.GetData() + (size_t)Y * W * locImageChannels;
    unsigned char* locCover = aCoverage.GetData() + (size_t)Y * W;
    // Each row is set up from Y itself and carries nothing over from the row above, so the pixels
    // do not depend on where a band starts.
    const locRowWalk r = locStartRow(aLayer, Y);
    const int* m = locColumns.Mix(r);
    const int f = locColumns.myFirst;
    // Channel count and tiling are settled once per row here, as template arguments, so the pixel
    // loop does not have to test them at run time.
    if (n == 4)
    {
      if (aLayer.myTiledFlag)
        locBlendRow<4, true>(aLayer, r, m, f, locPixel, locCover, W, locImageChannels);
      else
        locBlendRow<4, false>(aLayer, r, m, f, locPixel, locCover, W, locImageChannels);
    }
    else if (aLayer.myTiledFlag)
      locBlendRow<3, true>(aLayer, r, m, f, locPixel, locCover, W, locImageChannels);
    else
      locBlendRow<3, false>(aLayer, r, m, f, locPixel, locCover, W, locImageChannels);
  }
}

void GroundBlend::BlendOnJobs(const GroundBlendLayer& aLayer, KC_Image& anImage, KC_Image& aCoverage,
                              KT_Supervisor* aSupervisor)
{
  const int H = (int)anImage.GetHeight();
  if (!aSupervisor)
  {
    BlendRows(aLayer, anImage, aCoverage, 0, H);
    return;
  }
  KT_Job locJob(aSupervisor);
  // A height of 100 gives the bands 0-32, 32-64, 64-96 and 96-100, each without its end row. No
  // two bands share a row of the image or the coverage, so they can run at the same time without
  // locks.
  for (int locFirst = 0; locFirst < H; locFirst += 32)
  {
    const locBand b = {&aLayer, &anImage, &aCoverage, locFirst, locFirst + 32 < H ? locFirst + 32 : H};
    // A band the job does not accept is blended on this thread at once, so no rows are left out.
    if (!locJob.AddTask(&locBand::Run, &b, sizeof(b)))
      BlendRows(aLayer, anImage, aCoverage, b.myFirst, b.myEnd);
  }
  // Needed before returning: the tasks use the caller's layer and images, and the next layer must
  // find the coverage this one leaves.
  locJob.WaitForCompletion();
}
