// The landscape shader's life cycle and its two runs: shadow mode and shade
// mode with the combination into the final texture.
#include "landscapeshader.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kt_supervisor.h"
#include "os_time.h"
#include "shadingmath.h"

#include <cmath>
#include <cstdio>

namespace
{
float SecondsSince(uint32_t aStart)
{
  return float(OS_GetMilliseconds() - aStart) / 1000.0f;
}
}

LandscapeShaderMap::LandscapeShaderMap()
  : myChannel(0), myImage(nullptr), myWeightMap(nullptr), myScaleX(1.0f), myScaleY(1.0f),
    mySplattingDirection{SplattingDirection::TOP_DOWN, 0}, mySplattingDirIndex(0), myColor{0, 0, 0},
    myColorValue(0.0f), mySourceBlend(0), myDestinationBlend(0), myTiledFlag(true), myPlayAreaFlag(true)
{
}

LandscapeShaderMap::~LandscapeShaderMap()
{
  delete myImage;
  delete myWeightMap;
}

// The defaults agree with each other: all 8 x 8 splits are selected, and 128 pixels per split make
// up the 1024 pixel shade map.
LandscapeShader::LandscapeShader(KT_Supervisor* aSupervisor)
  : myBlendModeFlag(false), myShadeMapWidth(1024), myShadeMapHeight(1024), myShadowMapWidth(512),
    myShadowMapHeight(512), mySoftShadowmapWidth(1024), mySoftShadowmapHeight(1024), myNormalMaps(4, 4, false),
    myDetailHeightMaps(4, 4, false), myColorMaps(4, 4, false), myLightVector(0.0f, 1.0f, 0.0f),
    myShadowLightVector(0.0f, 1.0f, 0.0f), myShadowsMultiplyLightY(1.0f), myPenumbraFactor(0.333f),
    myShadeFunction(SHADE_LINEAR), myLightColor{1.0f, 1.0f, 1.0f}, myAmbientColor{0.0f, 0.0f, 0.0f},
    myGroundCombineBxfFlag(false), myGroundCombineFactor(1.0f), myGroundCombineFactorCap(1.0f),
    mySelectedSplits{0, 8, 0, 8}, mySplitPixelWidth(1024 / 8), mySplitPixelHeight(1024 / 8), myShadeMap(nullptr),
    myShadowMap(nullptr), mySoftShadowsMap(nullptr), myNormalizingFactorMap(nullptr), myOutputShadeMap(false),
    myOutputShadowMap(false), myDirections(4, 2, false),
    mySupervisor(aSupervisor ? aSupervisor : KT_Supervisor::GetDefaultInstance()), myHeightmapMesh(nullptr),
    myProgress(nullptr), myDispatcher(nullptr), mySoftShadowsSource(nullptr), mySoftShadowsContext(nullptr)
{
  // Keeps entry 0 the top-down direction, which the index 0 of a new LandscapeShaderMap refers to.
  const SplattingDirection locTopDown = {SplattingDirection::TOP_DOWN, 0};
  myDirections.Add(locTopDown);
}

LandscapeShader::~LandscapeShader()
{
  FreeResources(true);
}

// The folder name is kept in a string of the shader, but the context only as a bare pointer, so
// the caller must keep it alive as long as the source may be called.
void LandscapeShader::SetSoftShadowsSource(LandscapeSoftShadowsSource aSource, void* aContext,
                                           const char* aTempFolder)
{
  mySoftShadowsSource = aSource;
  mySoftShadowsContext = aContext;
  mySoftShadowsFolder = aTempFolder ? aTempFolder : "";
}

// With false, the shade map, the soft shadows map and the file names survive, so a run can drop
// its inputs and still work on its results. Deleted images are set to null, which makes repeated
// calls harmless. The scalar settings and the mode flags are kept in both cases.
void LandscapeShader::FreeResources(bool anAllFlag)
{
  SetProgressText("Freeing landscape shader resources");
  SetCancelable(false);
  myNormalMaps.DeleteAll();
  myDetailHeightMaps.DeleteAll();
  myColorMaps.DeleteAll();
  delete myShadowMap;
  myShadowMap = nullptr;
  delete[] myNormalizingFactorMap;
  myNormalizingFactorMap = nullptr;
  if (!anAllFlag)
    return;
  myOutputFilename = "";
  myOutputShadowMapFilename = "";
  myInputShadowMapFilename = "";
  myGroundTextureFilename = "";
  delete myShadeMap;
  myShadeMap = nullptr;
  delete mySoftShadowsMap;
  mySoftShadowsMap = nullptr;
}

void LandscapeShader::ShowWarning(const char* aMessage, int aKind)
{
  if (myDispatcher)
    myDispatcher->ShowMessageBox(aMessage, aKind);
}

// Returns false so that callers can leave with "return Fail(...)". The images and file names are
// gone afterwards and must not be used again.
bool LandscapeShader::Fail(const char* aMessage)
{
  KC_ERROR("LandscapeShader::Render: %s", aMessage);
  ShowWarning(aMessage, GuiDispatcher::MESSAGE_BOX_WARNING);
  FreeResources(true);
  return false;
}

void LandscapeShader::SetProgressText(const char* aText)
{
  if (myProgress)
    myProgress->SetSubTaskText(aText);
}

void LandscapeShader::SetCancelable(bool anOnFlag)
{
  if (myProgress)
    myProgress->SetCancelable(anOnFlag);
}

// Without a progress display a run cannot be cancelled.
bool LandscapeShader::IsCancelled() const
{
  return myProgress && myProgress->myCancelFlag;
}

// Maps a texel to map fractions at the fixed density of the split pixel size. With 128 pixels per
// split and left split 2, column 64 gives 64 / 1024 + 2 / 8 = 0.3125. Rows count down from the top
// split, so top 8 starts at v = 0 and top 6 at v = 0.25.
void LandscapeShader::TexelToMap(int anX, int aY, float& u, float& v) const
{
  u = float(anX) / float(8 * mySplitPixelWidth) + float(mySelectedSplits[SPLIT_LEFT]) / 8.0f;
  v = float(aY) / float(8 * mySplitPixelHeight) + float(8 - mySelectedSplits[SPLIT_TOP]) / 8.0f;
}

// Unlike TexelToMap, this stretches an image of any size over the selected splits. For splits 2 to
// 6 and a width of 512, column 256 gives 0.5 * 4 / 8 + 2 / 8 = 0.5. The width and height must not
// be zero.
void LandscapeShader::TexelToSplits(int anX, int aY, int aWidth, int aHeight, float& u, float& v) const
{
  const int locLeft = mySelectedSplits[SPLIT_LEFT];
  const int locTop = mySelectedSplits[SPLIT_TOP];
  u = (float(anX) / float(aWidth)) * float(mySelectedSplits[SPLIT_RIGHT] - locLeft) / 8.0f + float(locLeft) / 8.0f;
  v = (float(aY) / float(aHeight)) * float(locTop - mySelectedSplits[SPLIT_BOTTOM]) / 8.0f +
      float(8 - locTop) / 8.0f;
}

bool LandscapeShader::CheckRenderInput(HeightmapMesh* aHMMesh) const
{
  KC_ASSERT_TEXT(aHMMesh, "A heightmap mesh needs to be provided!");
  KC_ASSERT_TEXT(!(myOutputShadowMap && !myInputShadowMapFilename.IsEmpty()), "Cannot generate shadow map + load it!");
  KC_ASSERT_TEXT(!(myOutputShadowMap && myOutputShadeMap), "Cannot generate both shadow and shade maps");
  if (!aHMMesh || !aHMMesh->HasTriangles())
  {
    KC_ERROR("LandscapeShader::Render: the height-map mesh is missing or has no triangles");
    return false;
  }
  if (myOutputShadowMap && (myShadowMapWidth <= 0 || myShadowMapHeight <= 0))
  {
    KC_ERROR("LandscapeShader::Render: a shadow map of %d x %d pixels cannot be made", myShadowMapWidth,
             myShadowMapHeight);
    return false;
  }
  return true;
}

bool LandscapeShader::Render(HeightmapMesh* aHMMesh)
{
  // A refused input returns before anything is freed, so the loaded configuration stays usable.
  if (!CheckRenderInput(aHMMesh))
    return false;
  KC_DEBUG("LandscapeShader::Render() - Start");
  SetCancelable(false);
  // The mesh is borrowed for the length of the run; the pointer is cleared below and the mesh is
  // never deleted here.
  myHeightmapMesh = aHMMesh;
  // Images left from a run that ended early are not this run's.
  delete myShadeMap;
  myShadeMap = nullptr;
  delete myShadowMap;
  myShadowMap = nullptr;
  delete mySoftShadowsMap;
  mySoftShadowsMap = nullptr;
  const bool locResult = myOutputShadowMap ? RenderShadows() : RenderShades();
  myHeightmapMesh = nullptr;
  return locResult;
}

// Starts from a fully lit map, lets CastShadow work on it texel by texel, then smooths, saves and
// frees it. CheckRenderInput has already ensured a positive size, which the unsigned casts rely
// on.
bool LandscapeShader::RenderShadows()
{
  const uint32_t locStart = OS_GetMilliseconds();
  myShadowMap = KC_Image::CreateImage(8, unsigned(myShadowMapWidth), unsigned(myShadowMapHeight));
  if (!myShadowMap)
    return Fail("Out of memory while generating shadow map. Try lowering shadow detail in environment settings");
  myShadowMap->Fill(255);
  SetCancelable(true);
  if (myProgress)
  {
    myProgress->SetSubTaskRange(myShadowMapHeight);
    myProgress->SetSubTaskText("Raytracing textures");
  }
  KC_DEBUG("LandscapeShader::Render() - Raytracing shadows");
  // When the light's y reaches 1 or the multiplier reaches 9, no rays are cast, and the white map
  // is still smoothed and saved.
  if (myShadowLightVector.y < 1.0f && myShadowsMultiplyLightY < 9.0f)
  {
    // Cancelling is polled once per row, so a row that has begun is finished. The test after the
    // loop also catches a cancel during the last row.
    for (int y = 0; y < myShadowMapHeight && !IsCancelled(); ++y)
    {
      KC_DEBUG("Castshadow progress: %i / %i (%.2f)", y, myShadowMapHeight, 100.0f * float(y) / float(myShadowMapHeight));
      if (myProgress)
        myProgress->StepSubTask();
      for (int x = 0; x < myShadowMapWidth; ++x)
        CastShadow(x, y);
    }
    // A cancelled run writes nothing and must not pass for a finished one.
    if (IsCancelled())
    {
      KC_DEBUG("LandscapeShader::Render() - shadow map cancelled, nothing saved");
      FreeResources(true);
      return false;
    }
  }
  const uint32_t locAAStart = OS_GetMilliseconds();
  // From here on the run can no longer be cancelled, so smoothing and saving go through to the
  // end.
  SetCancelable(false);
  if (!AntiAliasShadowMap(myShadowMap))
    return Fail("Out of memory while anti-aliasing shadow map. Texture quality won't be anywhere near optimal!");
  // The pointer may refer to the member string's own text, so the file must be saved before
  // FreeResources clears the name.
  const char* locTarget = myOutputShadowMapFilename.IsEmpty() ? "shadowsonly.tga" : myOutputShadowMapFilename.c_str();
  if (!myShadowMap->Save(locTarget))
    return Fail("Failed to save shadow map");
  FreeResources(true);
  SetCancelable(true);
  KC_DEBUG("  Cast shadows:          %.2f", double(float(locAAStart - locStart) / 1000.0f));
  // Measured after saving and freeing, so this time covers those steps as well as the smoothing.
  KC_DEBUG("  AA shadows:            %.2f", double(SecondsSince(locAAStart)));
  return true;
}

bool LandscapeShader::AntiAliasShadowMap(KC_Image* anImage)
{
  // The sums read from an untouched copy; working in place would feed already smoothed left and
  // upper neighbours into the next pixels.
  KC_Image* locCopy = KC_Image::CreateImage(*anImage);
  if (!locCopy)
    return false;
  const int locWidth = int(anImage->GetWidth());
  const int locHeight = int(anImage->GetHeight());
  const int locChannels = anImage->GetChannels();
  // Border pixels lack a neighbour and keep their value, so an image under 3 pixels wide or high
  // stays unchanged.
  for (int y = 1; y + 1 < locHeight; ++y)
  {
    for (int x = 1; x + 1 < locWidth; ++x)
    {
      unsigned char* locOut = anImage->GetPixel(unsigned(x), unsigned(y));
      for (int c = 0; c < locChannels; ++c)
      {
        // The weights add up to 6, so the result cannot exceed 6 * 255 / 6 = 255 and fits a byte.
        // A single black texel in white becomes 4 * 255 / 6 = 170, and each of its four direct
        // neighbours drops to 5 * 255 / 6 = 212, rounded down.
        const int locSum = 2 * locCopy->GetPixel(unsigned(x), unsigned(y))[c] +
                           locCopy->GetPixel(unsigned(x - 1), unsigned(y))[c] +
                           locCopy->GetPixel(unsigned(x + 1), unsigned(y))[c] +
                           locCopy->GetPixel(unsigned(x), unsigned(y - 1))[c] +
                           locCopy->GetPixel(unsigned(x), unsigned(y + 1))[c];
        locOut[c] = (unsigned char)(locSum / 6);
      }
    }
  }
  delete locCopy;
  return true;
}
