// The mask generation of the mask maker: the rules of a ground layer
// evaluated per pixel over the terrain information maps, and the entry
// points that pick the mask size for a split rectangle or the surround.
#include "edc_iprogress.h"
#include "fractalnoise.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
  // The reason and the solution are separate arguments of ZavedAddError, so they may share the
  // value 2.
  enum
  {
    OPERATION_SPLATTING_MASKS = 46,
    REASON_OUT_OF_MEMORY = 2,
    SOLUTION_FREE_MEMORY = 2
  };
  // Has to match the height scale of the information maps, because the minimum-altitude rule
  // stretches its fade up to this value.
  const float locMaxAltitude = 65535.0f / 512.0f;
  // Even the largest mask, 32768 x 32768 = 2^30 pixels, has a pixel count that fits an int.
  const int locMaxMaskSide = 32768;

  // Tells both the log and the problem handler; the caller still has to return null itself.
  void ReportOutOfMemory(const char* aWhat)
  {
    KC_ERROR("Generating splatting masks: no room for %s", aWhat);
    ZavedAddError(0, OPERATION_SPLATTING_MASKS, REASON_OUT_OF_MEMORY, SOLUTION_FREE_MEMORY, nullptr);
  }

  // Only the exact text "TRUE" switches a rule on; a missing member, an empty value or another
  // spelling leaves it off.
  bool IsOn(VelmType* aMask, const char* aName)
  {
    VelmType* locMember = aMask->FindMember(aName);
    return locMember && locMember->GetValue() && std::strcmp(locMember->GetValue(), "TRUE") == 0;
  }

  float ReadFloat(VelmType* aMask, const char* aName, float aDefault)
  {
    VelmType* locMember = aMask->FindMember(aName);
    return locMember ? locMember->GetValueFloat() : aDefault;
  }

  // The opposite default of IsOn: a layer counts as enabled unless the flag reads exactly "FALSE",
  // so layers without the flag still take part. aLayer must not be null.
  bool IsEnabled(VelmType* aLayer, const char* aFlag)
  {
    const char* locValue = aLayer->GetMemberValue(aFlag, true);
    return !locValue || std::strcmp(locValue, "FALSE") != 0;
  }

  // The rules of a layer's "myMask" member.
  struct LayerRules
  {
    bool useMaxAltitude, useMinAltitude, useMaxSlope, useMinSlope, useDirection, useNoise;
    float maxAltitude, minAltitude, maxAltitudeSharpness, minAltitudeSharpness;
    float maxSlope, minSlope, maxSlopeSharpness, minSlopeSharpness;
    float direction, directionCutoff, directionSharpness;
    float noiseCoverage, noiseContrast, noiseRoughness;
    int noiseSeed;
    float opacity;
    // Opacity is not counted as a rule. GenerateMask tests it separately when it decides whether
    // the per-pixel pass can be skipped.
    bool AnyOn() const
    {
      return useMaxAltitude || useMinAltitude || useMaxSlope || useMinSlope || useDirection || useNoise;
    }
  };

  // Missing values read 0, a missing opacity 1.
  LayerRules ReadRules(VelmType* aMask)
  {
    LayerRules r;
    r.useMaxAltitude = IsOn(aMask, "myUseMaxAltitude");
    r.useMinAltitude = IsOn(aMask, "myUseMinAltitude");
    r.useMaxSlope = IsOn(aMask, "myUseMaxSlope");
    r.useMinSlope = IsOn(aMask, "myUseMinSlope");
    r.useDirection = IsOn(aMask, "myUseDirection");
    r.useNoise = IsOn(aMask, "myUseFractalNoise");
    r.maxAltitude = ReadFloat(aMask, "myMaxAltitude", 0.0f);
    r.minAltitude = ReadFloat(aMask, "myMinAltitude", 0.0f);
    r.maxAltitudeSharpness = ReadFloat(aMask, "myMaxAltitudeSharpness", 0.0f);
    r.minAltitudeSharpness = ReadFloat(aMask, "myMinAltitudeSharpness", 0.0f);
    r.maxSlope = ReadFloat(aMask, "myMaxSlope", 0.0f);
    r.minSlope = ReadFloat(aMask, "myMinSlope", 0.0f);
    r.maxSlopeSharpness = ReadFloat(aMask, "myMaxSlopeSharpness", 0.0f);
    r.minSlopeSharpness = ReadFloat(aMask, "myMinSlopeSharpness", 0.0f);
    r.direction = ReadFloat(aMask, "myDirection", 0.0f);
    r.directionCutoff = ReadFloat(aMask, "myDirectionCutoff", 0.0f);
    r.directionSharpness = ReadFloat(aMask, "myDirectionSharpness", 0.0f);
    r.noiseCoverage = ReadFloat(aMask, "myFractalNoiseCoverage", 0.0f);
    r.noiseContrast = ReadFloat(aMask, "myFractalNoiseContrast", 0.0f);
    r.noiseRoughness = ReadFloat(aMask, "myFractalNoiseRoughness", 0.0f);
    VelmType* locSeed = aMask->FindMember("myFractalNoiseSeed");
    r.noiseSeed = locSeed ? locSeed->GetValueInt() : 0;
    // A default of 0, as the other values have, would blank the mask of a layer that states no
    // opacity.
    r.opacity = ReadFloat(aMask, "myOpacity", 1.0f);
    return r;
  }

  // Truncates, so 0.5 becomes 127. Values below 0, and NaN, which fails both comparisons, become
  // 0.
  uint8_t ToByte(float aValue)
  {
    const float v = aValue * 255.0f;
    return v >= 255.0f ? 255 : (v > 0.0f ? (uint8_t)v : 0);
  }

  // Splits count upwards from the bottom, so top is the larger number, while image and map rows
  // start at the top. Hence the 8 - top in the code that turns a rectangle into rows.
  bool CheckRect(const SplitRect& r, const char* anOperation)
  {
    if (r.left >= 0 && r.bottom >= 0 && r.right <= 8 && r.top <= 8 && r.left <= r.right && r.bottom <= r.top)
      return true;
    KC_ERROR("%s: the split rectangle {%d, %d, %d, %d} lies outside 0..8 or is inverted", anOperation, r.left,
             r.top, r.right, r.bottom);
    return false;
  }

  bool CheckSize(int aWidth, int aHeight, const char* anOperation)
  {
    if (aWidth > 0 && aHeight > 0 && aWidth <= locMaxMaskSide && aHeight <= locMaxMaskSide)
      return true;
    KC_ERROR("%s: a mask of %d x %d pixels cannot be made", anOperation, aWidth, aHeight);
    return false;
  }

  // Where a rectangle of splits lies in an area of aWidth x aHeight cells or
  // pixels covering the whole map: its first cell and its extent.
  struct Window
  {
    // Points at MaskInfo records or at mask bytes, depending on the window. The stride counts
    // elements of that type across the full row, while width and height cover only the rectangle.
    const void* first = nullptr;
    int stride = 0;
    int width = 0, height = 0;
    // Cells advanced per output pixel: 512 cells under 1024 pixels give 0.5.
    float stepX = 0.0f, stepY = 0.0f;
  };

  // Per-pixel state of one generation.
  struct Pass
  {
    LayerRules rules;
    // Borrowed from the maker and shared by its masks, so it must stay unchanged while the rows
    // are being made.
    const FractalNoise* noise;
    Window info;
    Window mask;  // first is null without a masking image
    bool interpolate;
    int width, height;
    float originX, originY, extentX, extentY;
    float octaves;
    float dirX, dirZ;
  };

  MaskInfo SampleCell(const Pass& p, int x, int y)
  {
    const MaskInfo* locFirst = static_cast<const MaskInfo*>(p.info.first);
    // The sampler gets the window's own size, so at the rectangle's edge it repeats the last cell
    // instead of blending in the neighbouring split.
    if (p.interpolate)
      return ZavedMaskMaker::SampleInfoBilinear(x * p.info.stepX, y * p.info.stepY, locFirst, p.info.stride,
                                                p.info.width, p.info.height);
    // Without interpolation the cell under the pixel's upper left corner is taken: at a step of
    // 0.5, pixels 0 and 1 both read cell 0. The clamps below catch a product rounded up to the
    // window's width or height.
    int cx = (int)(x * p.info.stepX), cy = (int)(y * p.info.stepY);
    cx = cx < p.info.width - 1 ? cx : p.info.width - 1;
    cy = cy < p.info.height - 1 ? cy : p.info.height - 1;
    return locFirst[cy * p.info.stride + cx];
  }

  // The pixel's value before the rules, 0..1: the painted mask's byte over 255, or 1 without a
  // masking image. The rules multiply this value, so a pixel painted 0 stays 0 whatever they say.
  float SampleStart(const Pass& p, int x, int y)
  {
    if (!p.mask.first)
      return 1.0f;
    const uint8_t* locFirst = static_cast<const uint8_t*>(p.mask.first);
    if (p.interpolate)
      return ZavedMaskMaker::SampleMaskBilinear(x * p.mask.stepX, y * p.mask.stepY, locFirst, p.mask.stride,
                                                p.mask.width, p.mask.height) *
             0.003921569f;
    int mx = (int)(x * p.mask.stepX), my = (int)(y * p.mask.stepY);
    mx = mx < p.mask.width - 1 ? mx : p.mask.width - 1;
    my = my < p.mask.height - 1 ? my : p.mask.height - 1;
    return locFirst[my * p.mask.stride + mx] * 0.003921569f;
  }

  // A band's upper edge: full below t, fading to 0 at aMax, 0 above. False
  // when the pixel is cut.
  bool UpperEdge(float aValue, float aMax, float aSharpness, float& v)
  {
    // With aMax = 100 and sharpness 0.8 the fade starts at 80, and a value of 90 keeps 1 - 10 / 20
    // = 0.5. At sharpness 1 the fade has no width: the two tests settle the value before the
    // division by aMax - t could meet 0.
    const float t = aSharpness * aMax;
    if (aValue <= t)
      return true;
    if (aValue > aMax)
      return false;
    v *= 1.0f - (aValue - t) / (aMax - t);
    return true;
  }

  // The mirror of UpperEdge: nothing below aMin, a rise up to t, full from there. The fade is
  // measured towards aRangeTop: a minimum slope of 30 with top 90 and sharpness 0.5 gives t = 60,
  // and a slope of 45 keeps 15 / 30 = 0.5. Sharpness 1 puts t on aMin, a hard edge.
  bool LowerEdge(float aValue, float aMin, float aSharpness, float aRangeTop, float& v)
  {
    const float t = (1.0f - aSharpness) * (aRangeTop - aMin) + aMin;
    if (aValue >= t)
      return true;
    if (aValue < aMin)
      return false;
    v *= (aValue - aMin) / (t - aMin);
    return true;
  }

  bool ApplyDirection(const Pass& p, const MaskInfo& aCell, float& v)
  {
    // Only the horizontal part of the normal counts, so q grows with steepness as well as with
    // facing: a 30 degree slope facing exactly the right way reaches 0.5.
    float q = aCell.normalX * p.dirX + aCell.normalZ * p.dirZ;
    float c = 2.0f * p.rules.directionCutoff;
    // The lower bound keeps the division by c away from 0. The upper bound keeps the threshold 1 -
    // c at 0.01 or more, so flat ground, whose q is 0, is cut at any cutoff.
    c = c < 0.01f ? 0.01f : (c > 0.99f ? 0.99f : c);
    if (q < 1.0f - c)
      return false;
    q = q < 1.0f ? q : 1.0f;
    // A cutoff of 0.25 gives c = 0.5 and a threshold of 0.5. Then q = 0.75 gives u = 0.5, which
    // halves v at sharpness 0 and leaves it whole at sharpness 1.
    const float u = (q - (1.0f - c)) / c;
    v *= 1.0f - (1.0f - u) * (1.0f - p.rules.directionSharpness);
    return true;
  }

  // The noise space's point of pixel (x, y): its two coordinates.
  float NoiseX(const Pass& p, int x) { return (float)x / (float)p.width * p.extentX + p.originX; }
  // Coordinates are fractions of the map, not of the mask, so masks of neighbouring rectangles
  // continue the same noise. For the bottom half at 256 rows, row 128 lies at 0.5 x 0.5 + 0.5 =
  // 0.75.
  float NoiseY(const Pass& p, int y) { return (float)y / (float)p.height * p.extentY + p.originY; }

  // The noise rule on v with the pixel's fractal noise n.
  void ApplyNoise(const Pass& p, float n, float& v)
  {
    // Coverage shifts the noise: 0.5 leaves it alone, 0.75 adds 0.5.
    const float f = std::fabs(n) + (p.rules.noiseCoverage - 0.5f) * 2.0f;
    // Contrast 0.5 gives k = 0, and v is multiplied by f itself. Contrast 0 gives k = 1 and a flat
    // factor of 0.5; contrast 1 gives k = -1 and 2f - 0.5, twice the spread around 0.5.
    const float k = ((1.0f - p.rules.noiseContrast) - 0.5f) * 2.0f;
    v *= k * (0.5f - f) + f;
    // The factor can leave 0..1: at coverage 0, weak noise makes f, and with it v, negative.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  }

  // One pixel through the rules before the noise, in their fixed order:
  // false when the pixel is cut (0), else its value in v.
  bool EvaluateBeforeNoise(const Pass& p, int x, int y, float& v)
  {
    v = SampleStart(p, x, y);
    // A pixel painted out is settled before its terrain cell is sampled.
    if (v == 0.0f)
      return false;
    const LayerRules& r = p.rules;
    const MaskInfo c = SampleCell(p, x, y);
    if (r.useMaxAltitude && !UpperEdge(c.altitude, r.maxAltitude, r.maxAltitudeSharpness, v))
      return false;
    // A minimum has no natural end for its fade, so the highest possible altitude serves, as 90
    // degrees does for the minimum slope below.
    if (r.useMinAltitude && !LowerEdge(c.altitude, r.minAltitude, r.minAltitudeSharpness, locMaxAltitude, v))
      return false;
    if (r.useMaxSlope && !UpperEdge(c.slope, r.maxSlope, r.maxSlopeSharpness, v))
      return false;
    if (r.useMinSlope && !LowerEdge(c.slope, r.minSlope, r.minSlopeSharpness, 90.0f, v))
      return false;
    if (r.useDirection && !ApplyDirection(p, c, v))
      return false;
    return true;
  }

  // A row of pixels through the rules. The noise, last of them, is taken
  // for the row's pixels that reach it at once (FBm2Line, the row's lattice
  // work done once per octave), each pixel getting the value its own FBm
  // would give.
  struct RowScratch
  {
    std::vector<float> values;  // 0 for a pixel a rule cut
    // The columns that need noise; entry k of xs and of noise belongs to pixel noisy[k].
    std::vector<int> noisy;
    std::vector<float> xs;
    std::vector<float> noise;
  };
  void EvaluateRow(const Pass& p, int y, uint8_t* aRow, RowScratch& s)
  {
    const LayerRules& r = p.rules;
    // The scratch is shared by all rows of a mask, so the lists of the row before must be emptied
    // while their memory is used again.
    s.values.resize((size_t)p.width);
    s.noisy.clear();
    s.xs.clear();
    for (int x = 0; x < p.width; ++x)
    {
      float& v = s.values[(size_t)x];
      // A cut may come after earlier rules have already faded v, so the leftover is overwritten.
      if (!EvaluateBeforeNoise(p, x, y, v))
        v = 0.0f;
      // The noise only multiplies, so a pixel already at 0 needs no sample.
      if (r.useNoise && v > 0.0f)
      {
        s.noisy.push_back(x);
        s.xs.push_back(NoiseX(p, x));
      }
    }
    if (!s.noisy.empty())
    {
      s.noise.resize(s.noisy.size());
      p.noise->FBm2Line(s.xs.data(), (int)s.xs.size(), NoiseY(p, y), p.octaves, s.noise.data());
      // The results come back packed, so each is carried back to its own column through noisy.
      for (size_t k = 0; k < s.noisy.size(); ++k)
        ApplyNoise(p, s.noise[k], s.values[(size_t)s.noisy[k]]);
    }
    for (int x = 0; x < p.width; ++x)
      aRow[x] = ToByte(s.values[(size_t)x] * r.opacity);  // a cut pixel's 0 gives 0 at any opacity
  }

  // Rows until done or cancelled, with progress in up to 100 steps.
  void GenerateRows(const Pass& p, KC_Image& anImage)
  {
    EDC_IProgress* locProgress = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr;
    if (locProgress)
    {
      locProgress->SetSubTaskRange(100);
      locProgress->SetSubTaskPos(0);
    }
    // A height of 250 gives a step every 2 rows, which would make 125 steps; the limit of 100
    // below ends them at row 198. Fewer than 200 rows report on each row up to that limit.
    const int locEvery = p.height / 100 > 1 ? p.height / 100 : 1;
    int locSteps = 0;
    uint8_t* locData = anImage.GetData();
    RowScratch locScratch;
    for (int y = 0; y < p.height; ++y)
    {
      // Looked at once per row, so a cancel ends after a whole row. The rows not reached are not
      // written, and GenerateMask still returns the image.
      if (locProgress && locProgress->myCancelFlag)
        return;
      if (locProgress && y % locEvery == 0 && locSteps < 100)
      {
        locProgress->SetSubTaskPos(locSteps++);
        locProgress->Update(5);
      }
      EvaluateRow(p, y, locData + (size_t)y * (size_t)p.width, locScratch);
    }
  }

  // The part of the masking image under the rectangle, resized unfiltered.
  KC_Image* CutMaskingImage(const KC_Image& anImage, const SplitRect& r, const MaskSize& aSize)
  {
    const unsigned w8 = anImage.GetWidth() / 8, h8 = anImage.GetHeight() / 8;
    const unsigned w = w8 * unsigned(r.right - r.left), h = h8 * unsigned(r.top - r.bottom);
    // With a 1024 x 1024 image a split is 128 pixels, so left 2, right 4, top 8 starts at column
    // 256, row 0, and is 256 wide. The pointer frees the part if resizing fails; on success the
    // caller takes it over.
    std::unique_ptr<KC_Image> locPart(
      w && h ? anImage.CreateSubImage(w8 * unsigned(r.left), h8 * unsigned(8 - r.top), w, h) : nullptr);
    if (!locPart || !locPart->Resize((unsigned)aSize.width, (unsigned)aSize.height, false, false))
    {
      ReportOutOfMemory("the masking image's part");
      return nullptr;
    }
    return locPart.release();
  }
}

KC_Image* ZavedMaskMaker::CreateBlankMask(int aWidth, int aHeight)
{
  if (!CheckSize(aWidth, aHeight, "Generating splatting masks"))
    return nullptr;
  KC_Image* locImage = KC_Image::CreateImage(8, (unsigned)aWidth, (unsigned)aHeight);
  if (!locImage)
  {
    ReportOutOfMemory("a blank mask");
    return nullptr;
  }
  // 0 means no coverage, which is what a layer switched off for an area has to give.
  locImage->Fill(0);
  return locImage;
}

namespace
{
  // Where the rectangle lies in the information map and the masking image,
  // the noise space and the facing vector.
  void SetUpPass(Pass& p, VelmType* aLayer, const SplitRect& r, const MaskSize& aSize, const KC_Image* aMaskingImage,
                 const MaskInfo* anInfoMap, int anInfoWidth)
  {
    // p.rules must be filled before this call, since the facing vector is computed from it.
    p.width = aSize.width;
    p.height = aSize.height;
    const int c = anInfoWidth / 8;
    p.info.stride = anInfoWidth;
    // The map's row 0 lies at split 8, its top edge. In a map 512 wide a split is 64 cells, so
    // left 2, top 6 starts at row 128, column 128.
    p.info.first = anInfoMap + (size_t)((8 - r.top) * c) * (size_t)anInfoWidth + (size_t)(r.left * c);
    p.info.width = (r.right - r.left) * anInfoWidth / 8;
    p.info.height = (r.top - r.bottom) * anInfoWidth / 8;
    p.info.stepX = float(c * (r.right - r.left)) / (float)p.width;
    p.info.stepY = float(c * (r.top - r.bottom)) / (float)p.height;
    p.mask.first = nullptr;
    if (aMaskingImage)
    {
      // Whole pixels per split: an image 100 wide gives 12, so its last 4 columns are not read.
      // CheckRequest's minimum of 8 pixels keeps this above 0.
      const int w8 = (int)aMaskingImage->GetWidth() / 8, h8 = (int)aMaskingImage->GetHeight() / 8;
      p.mask.stride = (int)aMaskingImage->GetWidth();
      p.mask.first = aMaskingImage->GetData() + (size_t)((8 - r.top) * h8) * (size_t)p.mask.stride + r.left * w8;
      p.mask.width = w8 * (r.right - r.left);
      p.mask.height = h8 * (r.top - r.bottom);
      p.mask.stepX = float(w8 * (r.right - r.left)) / (float)p.width;
      p.mask.stepY = float(h8 * (r.top - r.bottom)) / (float)p.height;
    }
    // The layer's flag decides, not the map passed in. A layer enabled in the play area gets the
    // rectangle's fractions of 0..1; otherwise the noise spans -1 to about 1.67 whatever the
    // rectangle.
    if (IsEnabled(aLayer, "myEnabledInPlayAreaFlag"))
    {
      p.originX = r.left / 8.0f;
      p.originY = (8 - r.top) / 8.0f;
      p.extentX = (r.right - r.left) / 8.0f;
      p.extentY = (r.top - r.bottom) / 8.0f;
    }
    else
    {
      p.originX = p.originY = -1.0f;
      p.extentX = p.extentY = 2.6666667f;
    }
    // The direction is in degrees: 0 looks along negative z, 90 along negative x.
    const float a = p.rules.direction * 0.017453292f;
    p.dirX = -std::sin(a);
    p.dirZ = -std::cos(a);
    // Larger masks get finer noise: 512 x 512 pixels give 18 - 2 = 16 octaves, and doubling both
    // sides adds two.
    p.octaves = std::log2((float)p.width * (float)p.height) - 2.0f;
  }

  // Bad requests are refused with an error; nothing is made.
  bool CheckRequest(VelmType* aLayer, const SplitRect& aRect, const MaskSize& aSize, const KC_Image* aMaskingImage,
                    const MaskInfo* anInfoMap, int anInfoWidth)
  {
    const char* locOperation = "Generating splatting masks";
    if (!CheckRect(aRect, locOperation) || !CheckSize(aSize.width, aSize.height, locOperation))
      return false;
    if (!aLayer || !aLayer->FindMember("myMask"))
    {
      KC_ERROR("%s: %s", locOperation, aLayer ? "the layer has no \"myMask\" member" : "no layer given");
      return false;
    }
    // SetUpPass divides the width by 8 to get the cells per split; a remainder would shift the
    // windows against the map.
    if (!anInfoMap || anInfoWidth < 8 || anInfoWidth % 8 != 0)
    {
      KC_ERROR("%s: no terrain information map of a width dividing into 8 splits", locOperation);
      return false;
    }
    // The samplers read the image as one byte per pixel, so another format would be misread.
    if (aMaskingImage && (aMaskingImage->GetChannels() != 1 || aMaskingImage->GetBitDepth() != 8 ||
                          aMaskingImage->GetWidth() < 8 || aMaskingImage->GetHeight() < 8))
    {
      KC_ERROR("%s: the masking image must be 8-bit grey and at least 8 x 8 pixels", locOperation);
      return false;
    }
    if (!IsEnabled(aLayer, "myEnabledInPlayAreaFlag") && !IsEnabled(aLayer, "myEnabledInSurroundFlag"))
    {
      KC_ERROR("%s: the layer is enabled neither in the play area nor in the surround", locOperation);
      return false;
    }
    return true;
  }
}

KC_Image* ZavedMaskMaker::GenerateMask(VelmType* aLayer, const SplitRect& aRect, const MaskSize& aSize,
                                       bool anInterpolateFlag, const KC_Image* aMaskingImage,
                                       const MaskInfo* anInfoMap, int anInfoWidth)
{
  if (!CheckRequest(aLayer, aRect, aSize, aMaskingImage, anInfoMap, anInfoWidth))
    return nullptr;
  Pass p;
  // The member is known to exist, because CheckRequest has refused layers without it.
  p.rules = ReadRules(aLayer->FindMember("myMask"));
  // Counted once the request is accepted, before any image is made.
  ++myGenerationCount;
  // With no rule on and full opacity the result is the painted mask itself, so it is cut and
  // resized without the per-pixel pass, and anInterpolateFlag has no effect here.
  if (!p.rules.AnyOn() && aMaskingImage && p.rules.opacity == 1.0f)
    return CutMaskingImage(*aMaskingImage, aRect, aSize);
  KC_Image* locResult = KC_Image::CreateImage(8, (unsigned)aSize.width, (unsigned)aSize.height);
  if (!locResult)
  {
    ReportOutOfMemory("a mask");
    return nullptr;
  }
  // With neither rules nor a painted mask each pixel would come out the same, so the opacity is
  // filled in directly: 0.5 gives 127 throughout.
  if (!p.rules.AnyOn() && !aMaskingImage)
  {
    locResult->Fill(ToByte(p.rules.opacity));
    return locResult;
  }
  const float locH = 1.0f - p.rules.noiseRoughness;
  // The tables are rebuilt only when the seed or H differs from the last mask's. The one generator
  // serves all masks of this maker, so two generations must not overlap in time.
  if (myNoise->mySeed != p.rules.noiseSeed || myNoise->myH != locH)
    InitMaskNoise(*myNoise, 2, p.rules.noiseSeed, locH, 2.0f);
  p.noise = myNoise;
  p.interpolate = anInterpolateFlag;
  SetUpPass(p, aLayer, aRect, aSize, aMaskingImage, anInfoMap, anInfoWidth);
  GenerateRows(p, *locResult);
  return locResult;
}

KC_Image* ZavedMaskMaker::GeneratePlayAreaMask(VelmType* aLayer, const SplitRect& aRect, int aDetail,
                                               bool anInterpolateFlag, const KC_Image* aMaskingImage)
{
  if (aDetail < 0 || aDetail > 3 || !CheckRect(aRect, "Generating a play-area mask"))
  {
    KC_ERROR("Generating a play-area mask: detail level %d is not one of 0..3, or the rectangle is bad", aDetail);
    return nullptr;
  }
  // A masking image sets the resolution: one 2048 wide gives 256 pixels per split at detail 3,
  // where 512 would be used without it.
  const int bw = aMaskingImage ? (int)aMaskingImage->GetWidth() / 8 : 512;
  const int bh = aMaskingImage ? (int)aMaskingImage->GetHeight() / 8 : 512;
  // Multiplying before dividing keeps the remainder until the end. Without an image, 2 x 1 splits
  // at detail 1 give 256 x 128. A tiny image can bring a side to 0, which CheckSize refuses later.
  const MaskSize locSize = {bw * (aRect.right - aRect.left) / (1 << (3 - aDetail)),
                            bh * (aRect.top - aRect.bottom) / (1 << (3 - aDetail))};
  return GeneratePlayAreaMask(aLayer, aRect, locSize, anInterpolateFlag, aMaskingImage);
}

KC_Image* ZavedMaskMaker::GeneratePlayAreaMask(VelmType* aLayer, const SplitRect& aRect, const MaskSize& aSize,
                                               bool anInterpolateFlag, const KC_Image* aMaskingImage)
{
  // A null layer is passed on, so that GenerateMask reports it.
  if (aLayer && !IsEnabled(aLayer, "myEnabledInPlayAreaFlag"))
    return CreateBlankMask(aSize);
  return GenerateMask(aLayer, aRect, aSize, anInterpolateFlag, aMaskingImage, myPlayAreaInfoMap, INFO_MAP_SIDE);
}

KC_Image* ZavedMaskMaker::GenerateSurroundMask(VelmType* aLayer, int aDetail, bool anInterpolateFlag,
                                               const KC_Image* aMaskingImage)
{
  if (aDetail < 0 || aDetail > 4)
  {
    KC_ERROR("Generating a surround mask: detail level %d is not one of 0..4", aDetail);
    return nullptr;
  }
  const int w = aMaskingImage ? (int)aMaskingImage->GetWidth() : SURROUND_MASK_SIDE;
  const int h = aMaskingImage ? (int)aMaskingImage->GetHeight() : SURROUND_MASK_SIDE;
  // Each detail step below 4 halves both sides, so without an image detail 0 gives 192 x 192.
  const MaskSize locSize = {w >> (4 - aDetail), h >> (4 - aDetail)};
  if (aLayer && !IsEnabled(aLayer, "myEnabledInSurroundFlag"))
    return CreateBlankMask(locSize);
  // The surround is not cut into splits here, so the rectangle covers its whole information map.
  return GenerateMask(aLayer, ZavedPropertyMapsMaker::WHOLE_MAP, locSize, anInterpolateFlag, aMaskingImage,
                      mySurroundInfoMap, INFO_MAP_SIDE);
}

KC_Image* ZavedMaskMaker::GenerateSurroundMask(VelmType* aLayer, const MaskSize& aSize, bool anInterpolateFlag,
                                               const KC_Image* aMaskingImage)
{
  // Without surround heights UpdateInfoMaps skips the surround map, so a blank mask is returned
  // rather than one made from records that are no longer refreshed.
  if (aLayer && (!IsEnabled(aLayer, "myEnabledInSurroundFlag") || !HasSurround()))
    return CreateBlankMask(aSize);
  return GenerateMask(aLayer, ZavedPropertyMapsMaker::WHOLE_MAP, aSize, anInterpolateFlag, aMaskingImage,
                      mySurroundInfoMap, INFO_MAP_SIDE);
}
