// The soft-shadows map of the landscape shader: a closed and blurred
// coverage render of the props and buildings and a render of the trees'
// discs, both multiplied into a map that starts fully lit (255).
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"

#include <cmath>
#include <memory>

namespace
{
  // The error is logged in every case, but the message box appears only when a facade with a
  // dispatcher exists.
  void ReportNoRoom()
  {
    KC_ERROR("GenerateSoftShadowsMap: no room for the soft-shadows map");
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
      ZavedFacade::GetInstance()->GetDispatcher()->ShowMessageBox(
        "Out of memory while generating soft shadows map. Try lowering shadow detail in environment settings", 1);
  }

  // Guards the Apply methods, which walk raw pixel data using the map's size alone. A render of
  // another size would be read out of step or past its end, and one of another depth would break
  // the expected bytes per pixel.
  bool SameShape(const KC_Image& aRender, const KC_Image& aMap, unsigned aBitDepth)
  {
    if (aRender.GetBitDepth() == aBitDepth && aRender.GetWidth() == aMap.GetWidth() &&
        aRender.GetHeight() == aMap.GetHeight())
      return true;
    KC_ERROR("GenerateSoftShadowsMap: the render is %u-bit %u x %u where %u-bit %u x %u was asked for",
             aRender.GetBitDepth(), aRender.GetWidth(), aRender.GetHeight(), aBitDepth, aMap.GetWidth(),
             aMap.GetHeight());
    return false;
  }

  // A null settings object or a missing member reads as 0, which the generator treats as that
  // shadow being switched off.
  float ReadMember(VelmType* aSettings, const char* aName)
  {
    VelmType* locMember = aSettings ? aSettings->FindMember(aName) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  // Threshold, close and blur of the coverage over the rectangle's pixels.
  void SoftenCoverage(KC_Image& aCoverage, const SplitRect& r, float aMinSize, float aSoftness)
  {
    const unsigned w = aCoverage.GetWidth(), h = aCoverage.GetHeight();
    aCoverage.Threshold(128);
    // Rounded up, so any positive size closes by at least one step: a width of 2048 and a size of
    // 1 give 1.33, hence 2. A size of 0 skips the closing.
    const int n = (int)std::ceil((float)w * 0.0006510417f * aMinSize);
    // Image rows count down from the top edge while splits count up, so a top of 8 gives y = 0.
    const unsigned x = unsigned(r.left) * (w / 8), y = unsigned(8 - r.top) * (h / 8);
    const unsigned rw = (w / 8) * unsigned(r.right - r.left) + 2, rh = (h / 8) * unsigned(r.top - r.bottom);
    if (n > 0 && !aCoverage.CloseMask(x, y, rw, rh, n))
      KC_ERROR("GenerateSoftShadowsMap: the prop coverage could not be closed");
    // The fraction is dropped: a softness of 0.25 gives 2 passes, and anything below 0.1 leaves
    // the coverage unblurred.
    const int locPasses = (int)(aSoftness * 10.0f);
    if (locPasses > 0 && !aCoverage.Blur(x, y, rw, rh, locPasses))
      KC_ERROR("GenerateSoftShadowsMap: the prop coverage could not be blurred");
  }
}

// Darkens the map in place. The coverage must hold one byte per pixel and match the map's size;
// nothing is checked here, so the caller runs SameShape first.
void ZavedMaskMaker::ApplyPropShadows(KC_Image& aMap, const KC_Image& aCoverage, float aStrength)
{
  // Only the low byte is kept: 0.5 gives 127, while 1.5 wraps from 382 to 126.
  const unsigned s = (unsigned)(int)(aStrength * 255.0f) & 0xFFu;
  const unsigned n = aMap.GetWidth() * aMap.GetHeight();
  unsigned char* d = aMap.GetData();
  const unsigned char* p = aCoverage.GetData();
  for (unsigned i = 0; i < n; ++i)
    d[i] = (unsigned char)(d[i] * (255u - p[i] * s / 255u) / 255u);
}

// Multiplies into whatever the prop pass left, so overlapping shadows add up: a pixel at 128 under
// a tree value of 127 drops to 64. The cap limits the trees' share, not the combined darkness.
void ZavedMaskMaker::ApplyTreeShadows(KC_Image& aMap, const KC_Image& aTrees, float aCap)
{
  const unsigned locCap = (unsigned)(int)(aCap * 255.0f);
  const unsigned n = aMap.GetWidth() * aMap.GetHeight();
  const int locStep = aTrees.GetChannels();
  unsigned char* d = aMap.GetData();
  const unsigned char* p = aTrees.GetData();
  for (unsigned i = 0; i < n; ++i)
  {
    // Only the first channel of each pixel is read. With a cap of 0.5 (127), a value of 200 counts
    // as 127 and turns a lit 255 into 128.
    const unsigned v = p[(size_t)i * (size_t)locStep];
    d[i] = (unsigned char)(d[i] * (255u - (v < locCap ? v : locCap)) / 255u);
  }
}

// The caller owns the returned image. Bad arguments, a failed allocation or an unusable render
// return null rather than a half-shaded map, while a failed close or blur is only logged. With
// both shadow kinds switched off, the map comes back all 255 without rendering.
KC_Image* ZavedMaskMaker::GenerateSoftShadowsMap(int aWidth, int aHeight, const SplitRect& r,
                                                 const SoftShadowsSettings& s)
{
  // The bounds keep the unsigned offsets in SoftenCoverage from going negative, and the size limit
  // keeps the pixel count at 268435456 or less, which fits the loop counters of the Apply methods.
  const bool locRectOk = r.left >= 0 && r.bottom >= 0 && r.right <= 8 && r.top <= 8 && r.left <= r.right &&
                         r.bottom <= r.top;
  if (!locRectOk || aWidth <= 0 || aHeight <= 0 || aWidth > 16384 || aHeight > 16384)
  {
    KC_ERROR("GenerateSoftShadowsMap: a %d x %d map of splits {%d, %d, %d, %d} cannot be made", aWidth, aHeight,
             r.left, r.top, r.right, r.bottom);
    return nullptr;
  }
  std::unique_ptr<KC_Image> locMap(KC_Image::CreateImage(8, (unsigned)aWidth, (unsigned)aHeight));
  if (!locMap)
  {
    ReportNoRoom();
    return nullptr;
  }
  locMap->Fill(255);
  TopDownMapOptions o;
  o.width = aWidth;
  o.height = aHeight;
  // Both axes are mirrored about the eight-split map: a rectangle spanning splits 0 to 2 is
  // rendered as 6 to 8.
  o.rect = SplitRect{8 - r.right, 8 - r.bottom, 8 - r.left, 8 - r.top};
  if (s.propShadowStrength > 0.0f)
  {
    o.props = o.buildings = true;
    std::unique_ptr<KC_Image> locCoverage(RenderTopDownMap(o));
    if (!locCoverage || !SameShape(*locCoverage, *locMap, 8))
      return nullptr;
    SoftenCoverage(*locCoverage, r, s.propShadowMinSizeMeters, s.propShadowSoftness);
    ApplyPropShadows(*locMap, *locCoverage, s.propShadowStrength);
  }
  if (s.treeShadowSizeMeters > 0.0f && s.treeShadowDarknessCap > 0.0f)
  {
    // One grey level is repeated in all four bytes: a darkness of 0.5 gives 127, so the colour is
    // 0x7F7F7F7F.
    const uint32_t g = (uint32_t)(int)(s.treeShadowDarkness * 255.0f) & 0xFFu;
    // The options are reused from the prop pass, so its flags must be cleared or the models would
    // be drawn among the trees.
    o.props = o.buildings = false;
    o.speedTrees = o.textured = true;
    o.treeSizeFactor = s.treeShadowSizeMeters;
    o.treeColour = g * 0x01010101u;
    std::unique_ptr<KC_Image> locTrees(RenderTopDownMap(o));
    if (!locTrees || !SameShape(*locTrees, *locMap, 24))
      return nullptr;
    ApplyTreeShadows(*locMap, *locTrees, s.treeShadowDarknessCap);
  }
  return locMap.release();
}

SoftShadowsSettings ZavedMaskMaker::ReadSoftShadowsSettings(VelmType* aSunSettings)
{
  // Accepts either the object that contains the soft-shadows settings or those settings
  // themselves. With null, every value reads as 0 and the resulting map is fully lit.
  VelmType* locSettings = aSunSettings ? aSunSettings->FindMember("mySoftShadowsSettings") : nullptr;
  if (!locSettings)
    locSettings = aSunSettings;
  SoftShadowsSettings s;
  s.propShadowSoftness = ReadMember(locSettings, "myPropShadowSoftness");
  s.propShadowStrength = ReadMember(locSettings, "myPropShadowStrength");
  s.propShadowMinSizeMeters = ReadMember(locSettings, "myPropShadowMinSizeMeters");
  s.treeShadowDarkness = ReadMember(locSettings, "myTreeShadowDarkness");
  s.treeShadowSizeMeters = ReadMember(locSettings, "myTreeShadowSizeMeters");
  s.treeShadowDarknessCap = ReadMember(locSettings, "myTreeShadowDarknessCap");
  return s;
}

KC_Image* ZavedMaskMaker::SoftShadowsSourceForShader(void* aContext, int aWidth, int aHeight)
{
  // The cast is unchecked, so the context must be a VelmType pointer or null.
  return GenerateSoftShadowsMap(aWidth, aHeight, ZavedPropertyMapsMaker::WHOLE_MAP,
                                ReadSoftShadowsSettings(static_cast<VelmType*>(aContext)));
}
