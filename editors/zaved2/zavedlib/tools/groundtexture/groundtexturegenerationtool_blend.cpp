// Blending of the ground layers: the play area front to back with remaining
// coverage (bands of rows on the job workers), the surround painted layer
// over layer, side-splatted layers projected on the height-map mesh, and the
// light-bake-only rebuild from the blended maps kept per split.
#include "groundtexturegenerationtool.h"

#include "edc_iprogress.h"
#include "groundbrush.h"
#include "groundtexturelayers.h"
#include "guidispatcher.h"
#include "heightmapmesh.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kt_supervisor.h"
#include "landscapeshader.h"
#include "roadeditor.h"
#include "surroundeditor.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cstring>
#include <memory>

using namespace GroundTextureLayers;

namespace
{
  // Images here are held by ImagePtr, so the many early returns free them; a finished blend leaves
  // through release(), which makes the caller its owner.
  typedef std::unique_ptr<KC_Image> ImagePtr;

  // The common set-up of both blends.
  struct BlendSetup
  {
    // For the surround this is the whole map, whatever rectangle was asked for.
    SplitRect myRect;
    int myScale;       // 2^(4 - quality)
    int mySplitPixels; // trunc(R / s)
    int myWidth, myHeight;
    // Pixel position of the blend image inside the whole map at this scale, so masks and tiled
    // textures line up between rectangles blended in separate runs.
    int myX0, myY0;
    // The same placement as fractions of the whole map, 0 to 1; untiled textures and the
    // height-map mesh are addressed with these.
    float myUStart, myVStart, myUSpan, myVSpan;
    int myResolution;
  };

  // Works out sizes and placement for one blend. The quality must lie in 0..4, since it sets the
  // shift count. Example: resolution 1024 and quality 2 give scale 4 and 256 pixels a split; a
  // rectangle with left 2, right 4, bottom 6, top 8 becomes 512 x 512 pixels with myX0 512, myY0
  // 0, myUStart 0.25 and myUSpan 0.25.
  BlendSetup locSetup(const SplitRect& aRect, bool aPlayAreaFlag, int aQuality, int aResolution)
  {
    BlendSetup s;
    s.myScale = 1 << (4 - aQuality);
    s.myResolution = aResolution;
    s.mySplitPixels = aResolution / s.myScale;
    if (!aPlayAreaFlag)
    {
      s.myRect = ZavedPropertyMapsMaker::WHOLE_MAP;
      // The surround's size depends on the quality alone, not on the resolution: 192 pixels a side
      // at quality 0, 3072 at quality 4.
      s.myWidth = s.myHeight = 3072 / s.myScale;
      s.myX0 = s.myY0 = 0;
      s.myUStart = s.myVStart = 0.0f;
      s.myUSpan = s.myVSpan = 1.0f;
      return s;
    }
    s.myRect = aRect;
    // The product is taken before the division while mySplitPixels is truncated first, so the
    // width is an exact number of splits when the resolution is a multiple of the scale.
    s.myWidth = (aRect.right - aRect.left) * aResolution / s.myScale;
    s.myHeight = (aRect.top - aRect.bottom) * aResolution / s.myScale;
    s.myX0 = s.mySplitPixels * aRect.left;
    // Image rows count down from the map's top edge, so a rectangle whose top is 8 starts at row
    // 0.
    s.myY0 = s.mySplitPixels * (8 - aRect.top);
    s.myUStart = (float)aRect.left / 8.0f;
    s.myVStart = (float)(8 - aRect.top) / 8.0f;
    s.myUSpan = (float)s.myWidth / (8.0f * (float)s.mySplitPixels);
    s.myVSpan = (float)s.myHeight / (8.0f * (float)s.mySplitPixels);
    return s;
  }

  // Tiling steps: blend pixels per texel.
  void locTilingSteps(VelmType* aSurface, const BlendSetup& s, bool aPlayAreaFlag, float& aStepX, float& aStepY)
  {
    // With resolution 1024, a scale factor of 1 and myScale 4 the step is 0.25: each blend pixel
    // moves on four texels. A larger scale factor stretches the texture.
    aStepX = ((float)s.myResolution * Float(aSurface, "myTextureXScaleFactor", 1.0f) / 1024.0f) / (float)s.myScale;
    aStepY = ((float)s.myResolution * Float(aSurface, "myTextureYScaleFactor", 1.0f) / 1024.0f) / (float)s.myScale;
    if (!aPlayAreaFlag)
    {
      // A surround pixel moves over eight times as many texels as a play-area pixel with the same
      // settings.
      aStepX /= 8.0f;
      aStepY /= 8.0f;
    }
  }

  GuiDispatcher* locDispatcher()
  {
    // Null while no facade exists, so callers have to test the result before showing a message.
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  // The question whether to go on without a texture that cannot be used;
  // whatever the answer, the layer is left out.
  void locAskToGoOn(bool aConvertFlag, const char* aPath, const char* aReason)
  {
    KC_String locText;
    locText.Format("Failed to %s source texture %s, reason: %s.\nDo you want to continue texture generation "
                   "without this source texture?",
                   aConvertFlag ? "convert" : "load", aPath, aReason);
    KC_ERROR("%s", locText.GetString());
    if (locDispatcher())
      locDispatcher()->ShowMessageBox(locText.GetString(), GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL);
  }

  const char* locFactoryError()
  {
    KC_ImageFactory* f = KC_ImageFactory::GetInstance();
    return f ? KC_ImageFactory::GetErrorString(f->GetLastError()) : "no image factory";
  }

  // TEXTURE_SKIP leaves one layer out and the blend goes on; TEXTURE_FAIL ends the whole blend
  // with a null image.
  enum TextureResult { TEXTURE_OK, TEXTURE_SKIP, TEXTURE_FAIL };

  // The layer's source texture for the blend: whole when tiled, else the
  // part under the rectangle resized to the blend image.
  TextureResult locLoadTexture(VelmType* aSurface, const BlendSetup& s, ImagePtr& anOut)
  {
    const char* locPath = Text(aSurface, "myTexture");
    int w = 0, h = 0;
    // The size is asked for first, so an oversized tiled texture is turned down before its pixels
    // are requested.
    if (!GroundTextureSource::GetSize(locPath, w, h))
    {
      locAskToGoOn(false, locPath, locFactoryError());
      return TEXTURE_SKIP;
    }
    if (IsTrue(aSurface, "myTileTextureFlag"))
    {
      // The limit holds for tiled textures only, because these are loaded whole; an untiled one is
      // loaded just for the part under the rectangle.
      if (w > 8192 || h > 8192)
      {
        locAskToGoOn(false, locPath, "Image is to big to use as tiled texture");
        return TEXTURE_SKIP;
      }
      anOut.reset(GroundTextureSource::LoadRect(locPath, 0, 0, w, h));
    }
    else
    {
      // The fractions pick the part under the rectangle: for a texture 4096 wide, myUStart 0.25
      // and myUSpan 0.25 give a start of 1024 and a width of 1024. After the resize one texel
      // belongs to one blend pixel, which locFetchTexel and the job blend rely on.
      ImagePtr locPart(GroundTextureSource::LoadRect(locPath, (int)(w * s.myUStart), (int)(h * s.myVStart), (int)(w * s.myUSpan),
                                           (int)(h * s.myVSpan)));
      if (!locPart || !locPart->Resize(s.myWidth, s.myHeight, true, true))
      {
        Fail(OP_BLENDING, REASON_OUT_OF_MEMORY, SOLUTION_CHECK_DISK, "Failed to crop texture to tile(s)");
        return TEXTURE_FAIL;
      }
      anOut = std::move(locPart);
    }
    // The blends read three or four channels a texel, so shallower images are converted to 24
    // bits. Deeper ones stay as they are, which keeps a 32-bit texture's alpha for use as an extra
    // weight.
    if (!anOut || (anOut->GetBitDepth() < 24 && !anOut->ConvertBitDepth(24)))
    {
      locAskToGoOn(true, locPath, locFactoryError());
      return TEXTURE_SKIP;
    }
    return TEXTURE_OK;
  }

  ImagePtr locLoadMask(VelmType* aLayer, bool aPlayAreaFlag)
  {
    const char* locPath = Text(aLayer, aPlayAreaFlag ? "myGeneratedMask" : "myGeneratedSurroundMask");
    // The mask is requested at 8 bits, one weight per sample.
    ImagePtr locMask(KC_Image::Load(locPath, 8));
    if (!locMask)
    {
      KC_String locText;
      locText.Format(aPlayAreaFlag ? "Failed to load playfield mask: %s for layer: %s"
                                   : "Failed to load surround mask: %s for layer: %s",
                     locPath, aLayer->GetName());
      // Unlike an unusable texture, a missing mask is not skipped: locPrepareLayer turns the null
      // into TEXTURE_FAIL and the blend stops.
      Fail(OP_BLENDING, REASON_LOAD_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
    }
    return locMask;
  }

  // The progress of rows worked on the calling thread.
  struct RowProgress
  {
    EDC_IProgress* myProgress;
    // Rows between two steps of the bar; it must be at least 1 because Row divides by it.
    int myEvery;
    int myAdvances;
    void Row(int aRow)
    {
      // The counter runs on through all layers of a blend. With 3 layers of 2048 rows myEvery is
      // 61, so each layer gives 34 steps, 102 together; the test against 100 keeps the position
      // inside the sub-task range.
      if (myProgress && aRow % myEvery == 0 && myAdvances < 100)
      {
        myProgress->SetSubTaskPos(myAdvances++);
        myProgress->Update(5);
      }
    }
  };

  // Everything one layer's blend needs.
  struct LayerWork
  {
    // One of these is built per layer inside the loop and owns the mask and the texture, so a
    // layer's images are freed before the next layer is loaded.
    VelmType* myLayer;
    VelmType* mySurface;
    ImagePtr myMask;
    ImagePtr myTexture;
    int myDirection;
    // Added to the red, green and blue of each texel; the blend on this thread clamps the sum to
    // 0..255.
    int myOffset[3];
    float myStepX, myStepY;
  };

  // Reads the texel of blend pixel X, Y into t in the texture's own channel order. With three
  // channels t[3] stays unset, so callers must go by the channel count.
  void locFetchTexel(const LayerWork& l, const BlendSetup& s, int X, int Y, int t[4])
  {
    const KC_Image& locTex = *l.myTexture;
    const unsigned char* p;
    // Tiling counts from the map's corner, not the rectangle's, so the pattern runs on across
    // rectangles blended separately. Example: myX0 512, X 10 and step 0.25 give texel 2088, which
    // in a texture 1024 wide wraps to 40.
    if (IsTrue(l.mySurface, "myTileTextureFlag"))
      p = locTex.GetPixel((unsigned)((int)((float)(s.myX0 + X) / l.myStepX) % (int)locTex.GetWidth()),
                          (unsigned)((int)((float)(s.myY0 + Y) / l.myStepY) % (int)locTex.GetHeight()));
    else
      p = locTex.GetPixel((unsigned)X, (unsigned)Y);
    for (int c = 0; c < locTex.GetChannels(); ++c)
      t[c] = p[c];
  }
}

// ---- Side splatting ---------------------------------------------------------------------

namespace
{
  struct SideSplat
  {
    const HeightmapMesh* myMesh;
    // An index into the directions the mesh was built with, which is why EnsureHeightmapMesh has
    // to run before a blend.
    int myDirectionIndex;
    float myKx, myKy;
    int myQuality;
  };

  // Finds the point of the mesh under a blend pixel, asks the mesh for its texture coordinate
  // along the splatting direction and samples the layer's texture there.
  KC_ImageColor locProject(const SideSplat& ss, const LayerWork& l, const BlendSetup& s, int X, int Y, bool aFilter)
  {
    // Dividing by the width less one puts the last pixel exactly on the end of the span: with a
    // width of 512, start 0.25 and span 0.25, X 0 gives 0.25 and X 511 gives 0.5. A width of 1
    // divides by 1 instead of 0.
    const float u = s.myUStart + s.myUSpan * (float)X / (float)(s.myWidth > 1 ? s.myWidth - 1 : 1);
    const float v = s.myVStart + s.myVSpan * (float)Y / (float)(s.myHeight > 1 ? s.myHeight - 1 : 1);
    HeightmapMeshSample locSample;
    // The clamp is needed because the 3 x 3 sampling also asks for the pixels just outside the
    // image, which at the map's border would leave 0..1.
    ss.myMesh->GetSample(locSample, u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u, v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v);
    KC_Vector2f locCoord;
    ss.myMesh->GetTexCoord(locCoord, locSample, ss.myDirectionIndex);
    KC_ImageColor c = {0, 0, 0, 255};
    l.myTexture->GetPixelAtUV(locCoord.x * ss.myKx, locCoord.y * ss.myKy, c, aFilter);
    return c;
  }

  // Quality 0 takes one filtered sample. Other qualities project the pixel and its eight
  // neighbours into a small image and read its middle with filtering; quality 1 takes those nine
  // samples unfiltered. That means nine projections and a temporary image for each blend pixel, so
  // these settings cost much more time.
  void locSideSplatTexel(const SideSplat& ss, const LayerWork& l, const BlendSetup& s, int X, int Y, int t[4])
  {
    KC_ImageColor c;
    if (ss.myQuality == 0)
      c = locProject(ss, l, s, X, Y, true);
    else
    {
      ImagePtr locTemp(KC_Image::CreateImage(l.myTexture->GetBitDepth(), 3, 3));
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          locTemp->SetPixel(i, j, locProject(ss, l, s, X + i - 1, Y + j - 1, ss.myQuality != 1));
      locTemp->GetPixelAtUV(0.5f, 0.5f, c, true);
    }
    const bool locAlpha = l.myTexture->GetChannels() == 4;
    // Puts the colour in the order locFetchTexel delivers, alpha first for four channels and red
    // first for three, so the blend loop can treat both sources alike.
    t[0] = locAlpha ? c.a : c.r;
    t[locAlpha ? 1 : 0] = c.r;
    t[locAlpha ? 2 : 1] = c.g;
    t[locAlpha ? 3 : 2] = c.b;
  }
}

// ---- The blends -------------------------------------------------------------------------

namespace
{
  // Paints one layer pixel by pixel on this thread: the surround rule, or
  // the play-area rule of side-splatted layers. False when cancelled.
  bool locBlendOnThisThread(const LayerWork& l, const BlendSetup& s, KC_Image& anImage, KC_Image* aCoverage,
                            const SideSplat* aSideSplat, RowProgress& aProgress, const EDC_IProgress* aCancel)
  {
    const float locIntensity = Float(l.mySurface, "myTextureIntensity", 1.0f);
    // Mask samples per blend pixel. The divisor is the width the whole map would have at this
    // scale: 512 pixels for two splits means 2048 for eight, so a mask 512 wide gives a step of
    // 0.25.
    const float locMaskStepX = (float)l.myMask->GetWidth() / (float)(s.myWidth * 8 / (s.myRect.right - s.myRect.left));
    const float locMaskStepY =
      (float)l.myMask->GetHeight() / (float)(s.myHeight * 8 / (s.myRect.top - s.myRect.bottom));
    // With four channels the alpha sits at index 0 and the colour starts at 1.
    const int n = l.myTexture->GetChannels(), locStart = n == 4 ? 1 : 0;
    for (int Y = 0; Y < s.myHeight; ++Y)
    {
      // Cancelling is checked once a row. The image is then half painted, and both callers drop it
      // by returning null.
      if (aCancel && aCancel->myCancelFlag)
        return false;
      aProgress.Row(Y);
      for (int X = 0; X < s.myWidth; ++X)
      {
        // Coverage is the share of the pixel still open, 255 at the start and 0 once it is fully
        // hidden. A null pointer means no coverage is kept and selects the paint-over rule below.
        unsigned char* k = aCoverage ? aCoverage->GetPixel(X, Y) : nullptr;
        if (k && *k == 0)
          continue;
        const int m = GroundBlend::SampleMask(*l.myMask, (float)(s.myX0 + X) * locMaskStepX,
                                              (float)(s.myY0 + Y) * locMaskStepY);
        // This skip is only a shortcut for the coverage rule. Without coverage a weight of 0 runs
        // through the formula and leaves the pixel unchanged.
        if (k && m == 0)
          continue;
        const float locWeight = (float)m * locIntensity;
        // The layer's intensity scales the mask and the cap holds the result at 255: a mask value
        // of 200 gives 100 at intensity 0.5 and 255 at 1.5.
        int w = (int)(locWeight < 255.0f ? locWeight : 255.0f) & 0xFF;
        int t[4];
        if (aSideSplat)
          locSideSplatTexel(*aSideSplat, l, s, X, Y, t);
        else
          locFetchTexel(l, s, X, Y, t);
        // The texture's own alpha thins the layer further: weight 200 with alpha 128 leaves 100.
        if (n == 4)
          w = w * t[0] / 255;
        if (k && w == 0)
          continue;
        unsigned char* p = anImage.GetPixel(X, Y);
        for (int c = 0; c < 3; ++c)
        {
          int v = t[locStart + c] + l.myOffset[c];
          v = v < 0 ? 0 : v > 255 ? 255 : v;
          // With coverage the layer only adds its share of what is still open. On an untouched
          // pixel w 128 and v 200 add 100 and leave coverage 127; a layer below with w 255 and v
          // 100 then adds 49, giving 149. The shares cannot sum past 255, so no clamp is needed.
          // Without coverage the new colour is mixed over the old: p 50, w 128, v 200 give 125.
          p[c] = k ? (unsigned char)(p[c] + w * v * *k / 65025) : (unsigned char)(((255 - w) * p[c] + w * v) / 255);
        }
        // Must come after the three channels, which all need the coverage as it was before this
        // layer.
        if (k)
          *k = (unsigned char)((255 - w) * *k / 255);
      }
    }
    return true;
  }

  void locBlendOnJobs(const LayerWork& l, const BlendSetup& s, KC_Image& anImage, KC_Image& aCoverage)
  {
    // Hands the work to GroundBlend as start values and steps per pixel, with the same mask and
    // tiling scales as the loop above. Layers of both kinds share one image and one coverage, so
    // the two paths have to keep to the same meaning of coverage.
    GroundBlendLayer b;
    b.myMask = l.myMask.get();
    b.myTexture = l.myTexture.get();
    b.myTiledFlag = IsTrue(l.mySurface, "myTileTextureFlag");
    memcpy(b.myOffset, l.myOffset, sizeof(b.myOffset));
    b.myMaskStepX = (float)l.myMask->GetWidth() / (float)(s.myWidth * 8 / (s.myRect.right - s.myRect.left));
    b.myMaskStepY = (float)l.myMask->GetHeight() / (float)(s.myHeight * 8 / (s.myRect.top - s.myRect.bottom));
    // The start in the mask is cut to a whole sample: myX0 512 with step 0.25 gives 128, with step
    // 0.3 it gives 153.
    b.myMaskX = (float)(int)((float)s.myX0 * b.myMaskStepX);
    b.myMaskY = (float)(int)((float)s.myY0 * b.myMaskStepY);
    // Turned round from blend pixels per texel to texels per blend pixel, so 0.25 becomes 4.
    // locPrepareLayer has already refused steps near 0.
    b.myTexStepX = 1.0f / l.myStepX;
    b.myTexStepY = 1.0f / l.myStepY;
    b.myTexX = (float)s.myX0 / l.myStepX;
    b.myTexY = (float)s.myY0 / l.myStepY;
    // An untiled texture is read pixel for pixel, so it must have been resized to the image's size
    // by locLoadTexture.
    KC_ASSERT(b.myTiledFlag || (l.myTexture->GetWidth() == anImage.GetWidth() &&
                                l.myTexture->GetHeight() == anImage.GetHeight()));
    GroundBlend::BlendOnJobs(b, anImage, aCoverage, KT_Supervisor::GetDefaultInstance());
  }

  // Loads what layer i needs; TEXTURE_SKIP for a layer left out.
  TextureResult locPrepareLayer(VelmType* aLayer, int anIndex, bool aPlayAreaFlag, const BlendSetup& s,
                                LayerWork& anOut)
  {
    anOut.myLayer = aLayer;
    anOut.mySurface = aLayer->FindMember("mySurface");
    anOut.myMask = locLoadMask(aLayer, aPlayAreaFlag);
    if (!anOut.myMask)
      return TEXTURE_FAIL;
    const TextureResult r = locLoadTexture(anOut.mySurface, s, anOut.myTexture);
    if (r != TEXTURE_OK)
      return r;
    // The direction is looked up by the layer's index in the full layer list, so callers pass the
    // loop index and not the count of layers blended so far.
    anOut.myDirection = GetSideSplattingDir(anIndex);
    GetColorOffset(aLayer, anOut.myOffset);
    // The range test that follows is written as a negated "in range", so a step that is not a
    // number is refused too: each comparison with it is false.
    locTilingSteps(anOut.mySurface, s, aPlayAreaFlag, anOut.myStepX, anOut.myStepY);
    // The steps divide; a scale of 0 (or a wild one) leaves the layer out.
    if (!(anOut.myStepX >= 1.0f / 4096.0f && anOut.myStepY >= 1.0f / 4096.0f && anOut.myStepX < 1.0e6f &&
          anOut.myStepY < 1.0e6f))
    {
      KC_ERROR("The texture scale of layer %s (%g x %g blend pixels a texel) cannot be used; the layer is left out",
               aLayer->GetName(), (double)anOut.myStepX, (double)anOut.myStepY);
      return TEXTURE_SKIP;
    }
    return TEXTURE_OK;
  }

  // Reports the failure itself and returns null, so callers only need to leave.
  ImagePtr locNewImage(int aBitDepth, int aWidth, int aHeight, unsigned char aFill)
  {
    ImagePtr locImage(KC_Image::CreateImage(aBitDepth, aWidth, aHeight));
    if (!locImage)
      Fail(OP_BLENDING, REASON_OUT_OF_MEMORY, SOLUTION_FREE_RAM, "Failed to allocate the blend image");
    else
      locImage->Fill(aFill);
    return locImage;
  }
}

// Blends the play area from the top layer down and returns a new image that the caller owns. Null
// means a bad rectangle, a failure or a cancel, so the caller must look at IsCancelled before it
// reports an error.
KC_Image* GroundTextureGenerationTool::BlendNew(const SplitRect& aRect, bool aPlayAreaFlag,
                                                const GroundTextureGenerationOperations& someOperations,
                                                int aResolution)
{
  if (!ZavedPropertyMapsMaker::CheckSplitRect(aRect, "BlendNew"))
    return nullptr;
  const BlendSetup s = locSetup(aRect, aPlayAreaFlag, someOperations.myTextureQuality, aResolution);
  // Black is required as the start, because the coverage rule only adds to the image; the coverage
  // starts at 255, fully open.
  ImagePtr locImage = locNewImage(24, s.myWidth, s.myHeight, 0);
  ImagePtr locCoverage = locNewImage(8, s.myWidth, s.myHeight, 255);
  VelmType* locLayers = Layers();
  if (!locImage || !locCoverage || !locLayers)
    return nullptr;
  const int T = CountLayers(true, false, 2);
  RowProgress locRows = {Progress(), T * s.myHeight / 100 > 1 ? T * s.myHeight / 100 : 1, 0};
  if (Progress())
  {
    Progress()->SetSubTaskRange(100);
    Progress()->SetSubTaskPos(0);
  }
  int locBlended = 0;
  // The last layer in the list lies on top, so the walk goes backwards: each layer takes its share
  // of the coverage before those beneath it. Blend walks the other way.
  for (int i = locLayers->GetNumMembers() - 1; i >= 0; --i)
  {
    if (IsCancelled())
      return nullptr;
    VelmType* locLayer = locLayers->GetMember(i);
    if (!TakesPart(locLayer, true))
      continue;
    LayerWork l;
    const TextureResult r = locPrepareLayer(locLayer, i, true, s, l);
    if (r == TEXTURE_FAIL)
      return nullptr;
    if (r == TEXTURE_SKIP)
      continue;
    KC_String locText;
    locText.Format("Blending textures (Layer %u/%u)...%s", ++locBlended, T,
                   l.myDirection != NO_SIDE_SPLATTING ? " Sidesplatting layer, slow" : "");
    if (Progress())
      Progress()->SetSubTaskText(locText.GetString());
    // Without a mesh a side-splatted layer is blended flat like the others.
    if (l.myDirection == NO_SIDE_SPLATTING || !myHeightmapMesh)
      locBlendOnJobs(l, s, *locImage, *locCoverage);
    else
    {
      const double locStart = Seconds();
      // The two factors turn the mesh's texture coordinate into texture repeats. At resolution
      // 1024, a texture 512 wide with scale factor 2 gives 8192 / 512 / 2 = 8, the same repeat
      // count across the map as plain tiling. The scale factor cannot be 0 here, since
      // locPrepareLayer leaves such a layer out.
      const SideSplat ss = {myHeightmapMesh, myHeightmapMesh->GetSplattingDirectionIndex(l.myDirection, 0),
                            ((float)aResolution / 1024.0f * 8192.0f) / (float)l.myTexture->GetWidth() /
                              Float(l.mySurface, "myTextureXScaleFactor", 1.0f),
                            ((float)aResolution / 1024.0f * 8192.0f) / (float)l.myTexture->GetHeight() /
                              Float(l.mySurface, "myTextureYScaleFactor", 1.0f),
                            mySideSplatQuality};
      if (!locBlendOnThisThread(l, s, *locImage, locCoverage.get(), &ss, locRows, Progress()))
        return nullptr;
      KC_DEBUG("Blend time: %.2f", Seconds() - locStart);
    }
    if (Progress())
      Progress()->StepTask();
  }
  // Catches a cancel made during the last layer, before the roads are drawn.
  if (IsCancelled())
    return nullptr;
  BurnInRoads(s.myRect, true, *locImage);
  return locImage.release();
}

// Paints the layers from the bottom up, each over the result so far, on the calling thread. No
// coverage is kept, so hidden pixels are worked on as well. Ownership and the meaning of null are
// as in BlendNew.
KC_Image* GroundTextureGenerationTool::Blend(const SplitRect& aRect, bool aPlayAreaFlag,
                                             const GroundTextureGenerationOperations& someOperations, int aResolution)
{
  const BlendSetup s = locSetup(aRect, aPlayAreaFlag, someOperations.myTextureQuality, aResolution);
  ImagePtr locImage = locNewImage(24, s.myWidth, s.myHeight, 0);
  VelmType* locLayers = Layers();
  if (!locImage || !locLayers)
    return nullptr;
  const int T = CountLayers(aPlayAreaFlag, !aPlayAreaFlag, 2);
  RowProgress locRows = {Progress(), T * s.myHeight / 100 > 1 ? T * s.myHeight / 100 : 1, 0};
  int locBlended = 0;
  HeightmapMesh* locMesh = aPlayAreaFlag ? myHeightmapMesh : mySurroundHeightmapMesh;
  // Forward order matters here: a later layer with full weight replaces what lies under it.
  for (int i = 0; i < locLayers->GetNumMembers(); ++i)
  {
    if (IsCancelled())
      return nullptr;
    VelmType* locLayer = locLayers->GetMember(i);
    if (!TakesPart(locLayer, aPlayAreaFlag))
      continue;
    LayerWork l;
    const TextureResult r = locPrepareLayer(locLayer, i, aPlayAreaFlag, s, l);
    if (r == TEXTURE_FAIL)
      return nullptr;
    if (r == TEXTURE_SKIP)
      continue;
    KC_String locText;
    locText.Format("Blending surround mesh textures (Layer %u/%u)...%s", ++locBlended, T,
                   l.myDirection != NO_SIDE_SPLATTING ? " Sidesplatting layer, slow" : "");
    if (Progress())
      Progress()->SetSubTaskText(locText.GetString());
    // Filled in for each layer, but passed on only when locSide holds; without a mesh the index 0
    // is just a placeholder.
    const SideSplat ss = {locMesh, locMesh ? locMesh->GetSplattingDirectionIndex(l.myDirection, 0) : 0,
                          ((float)aResolution / 1024.0f * 8192.0f) / (float)l.myTexture->GetWidth() /
                            Float(l.mySurface, "myTextureXScaleFactor", 1.0f),
                          ((float)aResolution / 1024.0f * 8192.0f) / (float)l.myTexture->GetHeight() /
                            Float(l.mySurface, "myTextureYScaleFactor", 1.0f),
                          mySideSplatQuality};
    const bool locSide = l.myDirection != NO_SIDE_SPLATTING && locMesh;
    // The null coverage picks the paint-over rule.
    if (!locBlendOnThisThread(l, s, *locImage, nullptr, locSide ? &ss : nullptr, locRows, Progress()))
      return nullptr;
    if (Progress())
      Progress()->StepTask();
  }
  if (IsCancelled())
    return nullptr;
  BurnInRoads(s.myRect, aPlayAreaFlag, *locImage);
  return locImage.release();
}

void GroundTextureGenerationTool::BurnInRoads(const SplitRect& aRect, bool aPlayAreaFlag, KC_Image& anImage)
{
  RoadEditor* locRoads = RoadEditor::GetInstance();
  if (!locRoads)
    return;
  if (aPlayAreaFlag && Progress())
    Progress()->SetSubTaskText("Adding road burn in");
  // The play area is drawn split by split, the surround as the whole map
  // with its border; a road layer that could not be drawn leaves the blend
  // as it is (the road editor has said why).
  if (!locRoads->RenderRoadsToImage(aRect, aPlayAreaFlag, &anImage, 0, 0))
    KC_DEBUG("Warning: the roads were not burnt into the %s blend", aPlayAreaFlag ? "play area" : "surround");
}

// ---- Height-map meshes ------------------------------------------------------------------

KC_Image* GroundTextureGenerationTool::CreateSurroundHeightImage(ZavedWorld* aWorld)
{
  // The surround editor's 1539 x 1539 heights, taken at every third
  // sample; a map without a surround gives a flat one.
  if (!aWorld || !aWorld->HasSurroundEditor())
  {
    // The result belongs to the caller in both branches and may be null when no image could be
    // made.
    KC_Image* locFlat = KC_Image::CreateImage(16, 513, 513);
    if (locFlat)
      memset(locFlat->GetData(), 0, (size_t)locFlat->GetDataSize());
    return locFlat;
  }
  std::unique_ptr<KC_Image> locFull(aWorld->GetSurroundEditor()->GetHeightMapImage());
  // 1539 / 3 = 513, the side length the mesh is built with.
  return locFull ? locFull->CreateResizedImage(513, 513, false, false) : nullptr;
}

bool GroundTextureGenerationTool::HasSurroundToBlend(ZavedWorld* aWorld)
{
  // Without a surround editor the surround stage runs over the flat mesh.
  return !aWorld || !aWorld->HasSurroundEditor() || aWorld->GetSurroundEditor()->HasSurround();
}

bool GroundTextureGenerationTool::EnsureHeightmapMesh(bool aPlayAreaFlag)
{
  // References to the members, so the delete, the new mesh and the cleared flag below act on the
  // tool itself, for whichever of the two meshes is meant.
  HeightmapMesh*& locMesh = aPlayAreaFlag ? myHeightmapMesh : mySurroundHeightmapMesh;
  bool& locDirty = aPlayAreaFlag ? myHeightmapMeshDirtyFlag : mySurroundHeightmapMeshDirtyFlag;
  // Collects each direction once, over the whole layer list and without asking whether a layer
  // takes part in the blend.
  KC_GrowingArray<SplattingDirection> locDirections(0, 4, false);
  VelmType* locLayers = Layers();
  for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
  {
    const SplattingDirection d = {GetSideSplattingDir(i), 0};
    if (locDirections.Find(d) < 0)
      locDirections.Add(d);
  }
  // The present mesh is kept when it knows each wanted direction. Directions it has beyond those,
  // say from a layer since changed, do not force a rebuild.
  bool locKnown = locMesh != nullptr;
  for (int i = 0; locKnown && i < locDirections.Count(); ++i)
    locKnown = locMesh->GetSplattingDirections().Find(locDirections[i]) >= 0;
  if (locKnown && !locDirty)
    return true;
  if (Progress())
  {
    Progress()->SetSubTaskText(aPlayAreaFlag ? "Re-generating dirty heightmap mesh"
                                             : "Re-generating dirty surround heightmap mesh");
    // Cancelling is off during the rebuild; BlendPlayArea turns it on again afterwards.
    Progress()->SetCancelable(false);
  }
  delete locMesh;
  locMesh = HeightmapMesh::Create(aPlayAreaFlag ? 3.0f : 9.0f, 1.0f / 512.0f);
  KC_Image* locHeights = aPlayAreaFlag ? KC_Image::CreateImage(16, 513, 513) : CreateSurroundHeightImage(myWorld);
  if (!locMesh || !locHeights)
  {
    delete locHeights;
    delete locMesh;
    locMesh = nullptr;
    return false;
  }
  // Cleared first, so that without a world, or with a height grid smaller than 513 x 513, the
  // uncovered samples stay at height 0.
  if (aPlayAreaFlag)
    memset(locHeights->GetData(), 0, (size_t)locHeights->GetDataSize());
  int w = 0, h = 0;
  // Null for the surround, whose heights are already in the image, and without a world; the copy
  // loop then does nothing.
  const uint16_t* locSamples = aPlayAreaFlag && myWorld ? GroundBrush::GetHeights(myWorld, w, h) : nullptr;
  unsigned char* d = locHeights->GetData();
  // The heights are mirrored in x, two bytes a sample: x 0 lands in column 512, so the sample at y
  // 1, x 0 goes to byte offset (513 + 512) * 2 = 2050.
  for (int y = 0; locSamples && y < 513 && y < h; ++y)
    for (int x = 0; x < 513 && x < w; ++x)
      memcpy(d + ((size_t)y * 513 + (512 - x)) * 2, &locSamples[(size_t)y * w + x], 2);
  if (!locMesh->Build(locHeights, locDirections))
  {
    delete locMesh;
    locMesh = nullptr;
    return false;
  }
  // Cleared only after a successful build. After a failure the mesh is null, so the next call
  // builds again either way.
  locDirty = false;
  return true;
}

// ---- BlendTextures ----------------------------------------------------------------------

namespace
{
  VelmType* locTileBlendmap(VelmType* aList, int x, int y, VelmTypeManager* aTypes)
  {
    // Finds the record of a split or makes one: a copy of the list's first record if there is one,
    // otherwise a fresh one from the type manager. Null when neither works; the caller then passes
    // over that split.
    KC_String locName;
    locName.Format("Tile%dx%d", x, y);
    VelmType* locEntry = aList->FindMember(locName.GetString());
    if (locEntry)
      return locEntry;
    if (aList->GetNumMembers() > 0)
    {
      locEntry = aList->GetMember(0)->Instantiate(locName.GetString());
      if (locEntry && aList->AddMember(locEntry))
        return locEntry;
      // Reached only when the list did not take the copy, so it still has to be deleted here.
      delete locEntry;
    }
    else if (aTypes)
      return aTypes->AddScriptClassMember(aList, "ZavedTileBlendmap", locName.GetString());
    KC_ERROR("Could not add the blend map record %s", locName.GetString());
    return nullptr;
  }
}

bool GroundTextureGenerationTool::SaveBlendedPlayArea(KC_Image* anImage, const SplitRect& aRect)
{
  // Takes over the image at once, so it is freed on each way out; the caller must not use it
  // again.
  ImagePtr locImage(anImage);
  const KC_String locPath = TempPath("BlendedMap.tga");
  KC_String locText;
  if (!locImage->Save(locPath.GetString()))
  {
    locText.Format("Failed to save blendmap: %s (play area blending stage)", locPath.GetString());
    return Fail(OP_BLENDING, REASON_SAVE_IMAGE, SOLUTION_DETAILS, locText.GetString());
  }
  Set(Metadata(), "myGeneratedBlendedMap", locPath.GetString());
  KC_String locCopy;
  // BlendedMap.tga is overwritten by the next run, so the split records point to a numbered copy
  // instead. The first unused number is taken: with 0 and 1 on disk it is 2. Older copies stay
  // untouched because records of other splits may still name them.
  for (int n = 0;; ++n)
  {
    locCopy.Format("%s/BlendedMap%d.tga", TempFolder().GetString(), n);
    if (!KF_File::FileExists(locCopy.GetString()))
      break;
  }
  VelmType* locList = Find(Metadata(), "myZavedTileBlendmaps");
  if (!locList || !locImage->Save(locCopy.GetString()))
    return true;  // the light-bake-only path then blends again
  // Pixels per split: an image 512 wide over two splits gives 256.
  const int J = (int)locImage->GetWidth() / (aRect.right - aRect.left);
  for (int x = aRect.left; x < aRect.right; ++x)
    for (int y = aRect.bottom; y < aRect.top; ++y)
    {
      VelmType* e = locTileBlendmap(locList, x, y, myTypeManager);
      if (!e)
        continue;
      Set(e, "myBlendMapFile", locCopy.GetString());
      // The bounds are relative to this image, not to the map: with left 2 and 256 pixels a split,
      // split x 3 is stored as 256 to 512. RebuildFromKeptBlendMaps places its parts by the same
      // formulas, so both must change together. A record lacking one of these members just goes
      // without it.
      e->FindMember("myLeft") && e->FindMember("myLeft")->SetValueInt((x - aRect.left) * J);
      e->FindMember("myRight") && e->FindMember("myRight")->SetValueInt((x - aRect.left + 1) * J);
      e->FindMember("myTop") && e->FindMember("myTop")->SetValueInt((y - aRect.bottom) * J);
      e->FindMember("myBottom") && e->FindMember("myBottom")->SetValueInt((y - aRect.bottom + 1) * J);
    }
  return true;
}

// Puts the blended map together again from the copies named in the split records. It gives up at
// the first split that has no usable copy, and BlendTextures then blends the layers anew.
bool GroundTextureGenerationTool::RebuildFromKeptBlendMaps(const SplitRect& aRect, int aResolution,
                                                           const GroundTextureGenerationOperations& someOperations)
{
  const int J = aResolution / (1 << (4 - someOperations.myTextureQuality));
  VelmType* locList = Find(Metadata(), "myZavedTileBlendmaps");
  // The fill does not reach a saved map: each split is either covered by its part or ends the
  // function.
  ImagePtr locImage = locNewImage(24, (aRect.right - aRect.left) * J, (aRect.top - aRect.bottom) * J, 80);
  if (!locImage || !locList)
    return false;
  for (int x = aRect.left; x < aRect.right; ++x)
    for (int y = aRect.bottom; y < aRect.top; ++y)
    {
      KC_String locName;
      locName.Format("Tile%dx%d", x, y);
      VelmType* e = locList->FindMember(locName.GetString());
      const char* locFile = e ? Text(e, "myBlendMapFile") : "";
      ImagePtr locPart(*locFile && KF_File::FileExists(locFile) ? KC_Image::Load(locFile, 24) : nullptr);
      const int l = Int(e, "myLeft"), t = Int(e, "myTop");
      // A copy may come from a run at another quality. At resolution 1024, a part kept at quality
      // 2 is 256 pixels and is enlarged to 1024 for quality 4; a part that already fits is not
      // resampled.
      if (!locPart || !locPart->Crop(l, t, Int(e, "myRight") - l, Int(e, "myBottom") - t) ||
          ((locPart->GetWidth() != (unsigned)J || locPart->GetHeight() != (unsigned)J) &&
           !locPart->Resize(J, J, true, false)))
        return false;
      locImage->Blit((x - aRect.left) * J, (y - aRect.bottom) * J, *locPart);
    }
  const KC_String locPath = TempPath("BlendedMap.tga");
  if (!locImage->Save(locPath.GetString()))
  {
    KC_String locText;
    locText.Format("Failed to save blendmap: %s (play area blending stage)", locPath.GetString());
    return Fail(OP_BLENDING, REASON_SAVE_IMAGE, SOLUTION_DETAILS, locText.GetString());
  }
  return Set(Metadata(), "myGeneratedBlendedMap", locPath.GetString());
}

// Returns true after a cancel as well, so true does not mean that a new blended map was saved;
// callers have to ask IsCancelled.
bool GroundTextureGenerationTool::BlendPlayArea(const SplitRect& aRect, int aResolution,
                                                const GroundTextureGenerationOperations& someOperations)
{
  if (Progress())
    Progress()->SetCancelable(false);
  if (!EnsureHeightmapMesh(true))
    return Fail(OP_SHADER_SETUP, REASON_SHADER_SETUP, SOLUTION_CHECK_DISK,
                "Failed to generate landscape shader height map mesh");
  if (Progress())
    Progress()->SetCancelable(true);
  KC_Image* locImage = BlendNew(aRect, true, someOperations, aResolution);
  if (Progress())
    Progress()->Update(0);
  // Must be asked before the null test, because BlendNew also returns null when cancelled and that
  // is not an error to report.
  if (IsCancelled())
  {
    delete locImage;
    return true;
  }
  if (!locImage)
    return Fail(OP_BLENDING, REASON_BLEND, SOLUTION_DETAILS, "Failed to generate textures (play area blending stage)");
  // Ownership of the image passes to SaveBlendedPlayArea.
  return SaveBlendedPlayArea(locImage, aRect);
}

// Follows the same steps as BlendPlayArea, with true after a cancel too, but over the whole map
// and with a single saved file. No copies per split are kept, so the light-bake-only path rebuilds
// just the play area.
bool GroundTextureGenerationTool::BlendSurround(int aResolution,
                                                const GroundTextureGenerationOperations& someOperations)
{
  if (!EnsureHeightmapMesh(false))
    return Fail(OP_SHADER_SETUP, REASON_SHADER_SETUP, SOLUTION_CHECK_DISK,
                "Failed to generate landscape shader height map mesh");
  ImagePtr locImage(Blend(ZavedPropertyMapsMaker::WHOLE_MAP, false, someOperations, aResolution));
  if (Progress())
    Progress()->Update(0);
  if (IsCancelled())
    return true;
  if (!locImage)
    return Fail(OP_BLENDING, REASON_BLEND, SOLUTION_DETAILS, "Failed to blend textures (surround stage)");
  const KC_String locPath = TempPath("BlendedMapSurround.tga");
  if (!locImage->Save(locPath.GetString()))
  {
    KC_String locText;
    locText.Format("Failed to save suround blendmap: %s (surround stage)", locPath.GetString());
    KC_ERROR("%s", locText.GetString());
    AddSubMessage(OP_BLENDING, REASON_SAVE_IMAGE, SOLUTION_DETAILS, locText.GetString());
    return false;
  }
  return Set(Metadata(), "myGeneratedBlendedSurroundMap", locPath.GetString());
}

// With the texture flag it blends the play area, then the surround. With only the light-bake flag
// it tries the kept maps first. With neither there is nothing to blend and it succeeds.
bool GroundTextureGenerationTool::BlendTextures(const SplitRect& aRect, int aResolution,
                                                const GroundTextureGenerationOperations& someOperations)
{
  if (someOperations.myTextureFlag)
  {
    if (someOperations.myPlayfieldFlag && !BlendPlayArea(aRect, aResolution, someOperations))
      return false;
    if (IsCancelled())
      return true;
    // A surround that is asked for but does not exist is passed over without an error.
    if (someOperations.mySurroundFlag && HasSurroundToBlend(myWorld) && !BlendSurround(aResolution, someOperations))
      return false;
    if (myLandscapeShader)
      myLandscapeShader->FreeResources(false);
    return true;
  }
  if (someOperations.myLightbakeFlag)
  {
    if (RebuildFromKeptBlendMaps(aRect, aResolution, someOperations))
      return true;
    KC_DEBUG("The kept blend maps do not cover the rectangle; blending every layer again");
    // The caller's record is const, so a copy gets the texture flag. The nested call then takes
    // the first branch and cannot come back here; the playfield and surround flags still decide
    // what it blends.
    GroundTextureGenerationOperations locAll = someOperations;
    locAll.myTextureFlag = true;
    return BlendTextures(aRect, aResolution, locAll);
  }
  return true;
}
