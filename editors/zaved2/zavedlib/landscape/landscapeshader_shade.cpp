// Shade mode of the landscape shader: the shade map in bands of rows on the
// job supervisor, its darkening by the shadow map, the soft shadows and the
// final lit texture.
#include "landscapeshader.h"

#include "edc_iprogress.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kt_job.h"
#include "os_time.h"
#include "roadeditor.h"
#include "shadingmath.h"
#include "velmtype.h"
#include "zavedpersistor.h"

#include <cmath>
#include <cstring>
#include <new>

// The data of one shading task: rows [myFirstRow, myEndRow) of the shade map.
struct LandscapeShaderRows
{
  LandscapeShader* myShader;
  int myFirstRow;
  int myEndRow;

  // The entry point handed to the job, which takes a plain function and untyped data. The cast
  // relies on ShadeAllRows passing a LandscapeShaderRows.
  static void Run(void* someData)
  {
    const LandscapeShaderRows* locRows = static_cast<const LandscapeShaderRows*>(someData);
    locRows->myShader->ShadeRows(locRows->myFirstRow, locRows->myEndRow);
  }
};

// Expects r between 0 and 1, as ShadeTexel clamps it. Plain powers stay in that range; the
// variants with a factor can exceed 1 and are clamped again. For r = 0.5, SHADE_EXP2 gives 0.25,
// SHADE_EXP2X2 0.5, SHADE_X2 1 and SHADE_EXP4 0.0625.
float LandscapeShader::ApplyShadeFunction(float r) const
{
  switch (myShadeFunction)
  {
  case SHADE_EXP2:
    return r * r;
  case SHADE_EXP2X1_1:
    return ClampFloat(1.1f * r * r, 0.0f, 1.0f);
  case SHADE_EXP2X1_25:
    return ClampFloat(1.25f * r * r, 0.0f, 1.0f);
  case SHADE_EXP2X1_5:
    return ClampFloat(1.5f * r * r, 0.0f, 1.0f);
  case SHADE_EXP2X2:
    return ClampFloat(2.0f * r * r, 0.0f, 1.0f);
  case SHADE_X2:
    return ClampFloat(2.0f * r, 0.0f, 1.0f);
  case SHADE_EXP4:
    return r * r * r * r;
  // SHADE_LINEAR arrives here, as does any value without a case.
  default:
    return r;
  }
}

// Returns the map's normal at one shade map texel in the top-down frame, whichever direction the
// map is splatted from, so that ShadeTexel can add up normals of different maps.
KC_Vector3f LandscapeShader::ShadeNormalMap(const LandscapeShaderMap& aMap, int anX, int aY,
                                            const HeightmapMeshSample& aSample, const KC_Matrix33& aTopDown) const
{
  const KC_Image& locImage = *aMap.myImage;
  float locU;
  float locV;
  if (aMap.myTiledFlag)
  {
    KC_Vector2f locCoord;
    myHeightmapMesh->GetTexCoord(locCoord, aSample, aMap.mySplattingDirIndex);
    // The mesh coordinate is scaled by the full map's width in pixels over the tile's width: 8
    // splits of 1024 pixels and a tile of 512 give 16 repeats per unit, before the map's own
    // scale.
    locU = locCoord.x * (float(8 * mySplitPixelWidth) / float(locImage.GetWidth())) * aMap.myScaleX;
    locV = locCoord.y * (float(8 * mySplitPixelHeight) / float(locImage.GetHeight())) * aMap.myScaleY;
  }
  else
  {
    // Loading has fitted such a map to the shade map's size, so the texel's own position can be
    // used directly.
    locU = float(anX) / float(locImage.GetWidth());
    locV = float(aY) / float(locImage.GetHeight());
  }
  KC_ImageColor locColor = {0, 0, 0, 0};
  locImage.GetPixelAtUV(locU, locV, locColor, true);
  // Red goes into the lowest byte, then green, then blue; DecodeNormalColor receives the three as
  // one number.
  KC_Vector3f locNormal = DecodeNormalColor(uint32_t(locColor.r) | (uint32_t(locColor.g) << 8) |
                                            (uint32_t(locColor.b) << 16));
  if (aMap.mySplattingDirection.myHeading != SplattingDirection::TOP_DOWN)
  {
    // From the splatting frame to the world, then into the top-down frame.
    KC_Matrix33 locSide;
    myHeightmapMesh->GetTangentFrame(locSide, aSample, aMap.mySplattingDirIndex);
    locNormal = aTopDown.InverseRotate(locNormal * locSide);
  }
  return locNormal;
}

// Lights one texel. The normals of the maps are layered in the top-down frame, where the light is
// brought once, and their weighted sum is compared with it. A call uses up the texel's entry in
// myNormalizingFactorMap, so a texel must be shaded once per fill of that map.
float LandscapeShader::ShadeTexel(int anX, int aY)
{
  float u;
  float v;
  TexelToMap(anX, aY, u, v);
  HeightmapMeshSample locSample;
  myHeightmapMesh->GetSample(locSample, u, v);
  KC_Matrix33 locTopDown;
  myHeightmapMesh->GetTangentFrame(locTopDown, locSample, 0);
  const KC_Vector3f locLight = locTopDown.InverseRotate(myLightVector);
  // The undisturbed surface normal in its own frame. Without normal maps the shade is simply the
  // light's z component there, clamped and passed through the shade function.
  KC_Vector3f locSum(0.0f, 0.0f, 1.0f);
  float locWeightU;
  float locWeightV;
  // The weight maps are sampled with these coordinates, not with the u and v used for the mesh.
  TexelToSplits(anX, aY, myShadeMapWidth, myShadeMapHeight, locWeightU, locWeightV);
  for (int i = myNormalMaps.Count() - 1; i >= 0; --i)
  {
    const LandscapeShaderMap& locMap = *myNormalMaps.GetBuffer()[i];
    KC_ImageColorF locWeight = {0.0f, 0.0f, 0.0f, 0.0f};
    locMap.myWeightMap->SampleAtUV(locWeightU, locWeightV, locWeight, true);
    // Maps appended later take their weight first; earlier ones get the rest.
    float locShare = 1.0f;
    if (myNormalizingFactorMap)
    {
      // A reference, because the remainder is written back for the next map. The entry belongs to
      // this texel alone, so tasks on different bands do not touch the same byte.
      unsigned char& locFactor = myNormalizingFactorMap[anX + aY * myShadeMapWidth];
      locShare = float(locFactor) / 255.0f;
      // From a fresh 255, a weight of 0.25 leaves 0.75 * 255, stored as 191. An earlier map with
      // weight 1 then gets 191 / 255, about 0.75, and nothing remains for those before it.
      locFactor = (unsigned char)int((1.0f - locWeight.r) * locShare * 255.0f);
    }
    const float w = locShare * locWeight.r;
    // Skips the costly sampling, and comes after the remainder has been written back.
    if (w == 0.0f)
      continue;
    const KC_Vector3f n = ShadeNormalMap(locMap, anX, aY, locSample, locTopDown);
    // The new normal is turned by the heading and pitch of the sum so far, so its relief lies on
    // top of the relief already gathered. With both angles at 0 the formulas below return n
    // unchanged.
    const float h = GetHeadingAngle(locSum.x, locSum.z);
    const float p = GetPitchAngle(locSum.x, locSum.y, locSum.z);
    const float locSinP = std::sin(p);
    const float locCosP = std::cos(p);
    const float locSinH = std::sin(h);
    const float locCosH = std::cos(h);
    const float locTilted = locSinP * n.y + locCosP * n.z;
    const KC_Vector3f locTurned(locCosH * n.x + locSinH * locTilted, locCosP * n.y - locSinP * n.z,
                                -locSinH * n.x + locCosH * locTilted);
    locSum += locTurned * w;
  }
  // Opposite normals can cancel out; a zero sum is left as it is, and its dot product gives 0.
  if (locSum.Length() > 0.0f)
    locSum /= locSum.Length();
  // A surface turned away from the light has a negative dot product and becomes 0.
  return ApplyShadeFunction(ClampFloat(locSum.Dot(locLight), 0.0f, 1.0f));
}

// Runs on a job's thread or the caller's. It writes only the rows from aFirstRow up to, not
// including, anEndRow, so separate bands need no lock.
void LandscapeShader::ShadeRows(int aFirstRow, int anEndRow)
{
  unsigned char* locPixels = myShadeMap->GetData();
  for (int y = aFirstRow; y < anEndRow; ++y)
    for (int x = 0; x < myShadeMapWidth; ++x)
      locPixels[x + y * myShadeMapWidth] = (unsigned char)int(ShadeTexel(x, y) * 255.0f);
}

void LandscapeShader::ShadeAllRows()
{
  if (myProgress)
  {
    myProgress->SetSubTaskRange(myShadeMapHeight < 128 ? myShadeMapHeight : 128);
    myProgress->SetSubTaskText("Shading textures");
  }
  KC_DEBUG("LandscapeShader::Render() - Shading textures");
  // Without a supervisor the whole map is shaded on the calling thread, with the same result.
  if (!mySupervisor)
  {
    ShadeRows(0, myShadeMapHeight);
    return;
  }
  KT_Job locJob(mySupervisor);
  for (int locFirst = 0; locFirst < myShadeMapHeight; locFirst += ROWS_PER_TASK)
  {
    // The last band may be shorter: 100 rows in bands of 32 would end with rows 96 to 99.
    const int locEnd = locFirst + ROWS_PER_TASK < myShadeMapHeight ? locFirst + ROWS_PER_TASK : myShadeMapHeight;
    const LandscapeShaderRows locRows = {this, locFirst, locEnd};
    if (!locJob.AddTask(&LandscapeShaderRows::Run, &locRows, sizeof(locRows)))
    {
      // A band that could not be posted is shaded here.
      KC_ERROR("LandscapeShader::Render: could not post the shading of rows %d to %d; shading them here", locFirst,
               locEnd);
      ShadeRows(locFirst, locEnd);
    }
  }
  // The tasks write into myShadeMap and use this object, and the callers read the map right after
  // the return, so all bands must be finished here.
  locJob.WaitForCompletion();
}

// Darkens the shade map in place. On cancelling it stops between rows and returns false, which
// leaves a partly darkened map that RenderShades discards.
bool LandscapeShader::CombineShadows()
{
  SetCancelable(true);
  const int locSteps = myShadeMapHeight < 100 ? myShadeMapHeight : 100;
  if (myProgress)
  {
    myProgress->SetSubTaskRange(locSteps);
    myProgress->SetSubTaskText("Combining shading and shadows");
  }
  KC_DEBUG("LandscapeShader::Render() - Combining shading and shadows");
  // 4096 rows give a step of 40, and 103 rows are multiples of 40; the test on locCount below
  // holds the reports to 100. Fewer than 200 rows give a step of 1.
  const int locRowsPerStep = myShadeMapHeight / 100 > 1 ? myShadeMapHeight / 100 : 1;
  int locCount = 0;
  unsigned char* locPixels = myShadeMap->GetData();
  for (int y = 0; y < myShadeMapHeight && !IsCancelled(); ++y)
  {
    if (myProgress && y % locRowsPerStep == 0 && locCount < 100)
    {
      myProgress->SetSubTaskPos(locCount);
      myProgress->Update(0);
      ++locCount;
    }
    for (int x = 0; x < myShadeMapWidth; ++x)
    {
      float u;
      float v;
      TexelToMap(x, y, u, v);
      KC_ImageColorF locShadow = {0.0f, 0.0f, 0.0f, 0.0f};
      myShadowMap->SampleAtUV(u, v, locShadow, true);
      unsigned char& locPixel = locPixels[x + y * myShadeMapWidth];
      const float s = float(locPixel) / 255.0f;
      const float q = s * s;
      // A shadow sample of 1 leaves s as it is, and 0 leaves s cubed: 0.5 falls to 0.125. The
      // brighter the shade, the less a shadow takes away, and at s = 1 it takes nothing.
      locPixel = (unsigned char)int(((1.0f - q) * locShadow.r * s + q * s) * 255.0f);
    }
  }
  return !IsCancelled();
}

// Lights one pixel of three bytes in place: shade times light colour, plus ambient, then the soft
// shadow. A negative aSoftShadow means that there is none.
void LandscapeShader::CombinePixel(unsigned char* somePixel, float aShade, float aSoftShadow) const
{
  float t = 0.0f;
  if (myGroundCombineBxfFlag)
  {
    // Taken before the loop below overwrites the channels, so all three share one brightness.
    const float locBrightness = (float(somePixel[0]) + float(somePixel[1]) + float(somePixel[2])) / 3.0f / 255.0f;
    // Dark pixels in the light are raised most. Shade 0.5, brightness 0.25 and factor 0.5 give 0.5
    // * 0.75 * 2 * 1 = 0.75; with a cap of 1 the limit is 2, so t becomes 0.75 + 0.5 = 1.25.
    const float locBoost = aShade * (1.0f - locBrightness) * 2.0f * (2.0f * myGroundCombineFactor);
    t = (locBoost < 2.0f * myGroundCombineFactorCap ? locBoost : 2.0f * myGroundCombineFactorCap) + aShade;
  }
  for (int i = 0; i < 3; ++i)
  {
    const float c = float(somePixel[i]);
    int k;
    if (myGroundCombineBxfFlag)
      k = int(ClampFloat(c / 255.0f * t * myLightColor[i], -1.0f, 1.0f) * 255.0f);
    else
      k = int(aShade * c / 255.0f * myLightColor[i] * 255.0f);
    // Ambient light is scaled by the texture's own channel and added after the shade, so a pixel
    // with shade 0 still shows some of its colour.
    const int a = (unsigned char)int(myAmbientColor[i] * c);
    k = k + a > 255 ? 255 : k + a;
    // Applied after the ambient part has been added, so the soft shadow darkens that part too.
    if (aSoftShadow >= 0.0f)
      k = int(float(k) * aSoftShadow);
    somePixel[i] = (unsigned char)k;
  }
}

// Lights the ground texture with the finished shade map and saves it. An empty texture name is a
// success with nothing to write.
bool LandscapeShader::CombineFinalTexture()
{
  if (myGroundTextureFilename.IsEmpty())
    return true;
  KC_Image* locTexture = KC_Image::Load(myGroundTextureFilename);
  // CombinePixel changes three bytes per pixel, hence the demand for 24 bits. The image may be
  // null here, and deleting null does nothing.
  if (!locTexture || locTexture->GetBitDepth() != 24)
  {
    KC_ERROR("LandscapeShader::Render: the ground texture %s could not be loaded as a 24-bit image; no final "
             "texture is written",
             myGroundTextureFilename.c_str());
    delete locTexture;
    FreeResources(true);
    return false;
  }
  // The texture is fitted to the shade map, since the loop below uses one x and y for both.
  if ((int(locTexture->GetWidth()) != myShadeMapWidth || int(locTexture->GetHeight()) != myShadeMapHeight) &&
      !locTexture->Resize(unsigned(myShadeMapWidth), unsigned(myShadeMapHeight), false, false))
  {
    delete locTexture;
    return Fail("Out of memory resizing texture map");
  }
  const unsigned char* locShades = myShadeMap->GetData();
  for (int y = 0; y < myShadeMapHeight; ++y)
  {
    for (int x = 0; x < myShadeMapWidth; ++x)
    {
      // Stays negative without a soft shadows map, which tells CombinePixel to leave that step
      // out.
      float locSoftShadow = -1.0f;
      if (mySoftShadowsMap)
      {
        float u;
        float v;
        TexelToSplits(x, y, myShadeMapWidth, myShadeMapHeight, u, v);
        KC_ImageColorF locSample = {0.0f, 0.0f, 0.0f, 0.0f};
        mySoftShadowsMap->SampleAtUV(u, v, locSample, true);
        locSoftShadow = locSample.r;
      }
      CombinePixel(locTexture->GetPixel(unsigned(x), unsigned(y)), float(locShades[x + y * myShadeMapWidth]) / 255.0f,
                   locSoftShadow);
    }
  }
  // An empty output name skips the save and is treated as a failed one.
  const bool locSavedFlag = !myOutputFilename.IsEmpty() && locTexture->Save(myOutputFilename);
  delete locTexture;
  if (!locSavedFlag)
    return Fail("Failed to save final texture map");
  return true;
}

// Obtains the soft shadows map from the source callback. A size of 0 or less, or a missing source,
// is no error: the run goes on and the final texture has no soft shadows.
bool LandscapeShader::CalculateSoftShadows()
{
  if (mySoftShadowmapWidth <= 0 || mySoftShadowmapHeight <= 0)
    return true;
  if (!mySoftShadowsSource)
  {
    KC_DEBUG("LandscapeShader: no soft shadows source is set; the final texture has no soft shadows");
    return true;
  }
  SetProgressText("Calculating soft shadows map");
  KC_ASSERT_TEXT(!mySoftShadowsMap, "!mySoftShadowsMap");
  delete mySoftShadowsMap;
  // The shader keeps the returned image as its own and deletes it before asking for another.
  mySoftShadowsMap = mySoftShadowsSource(mySoftShadowsContext, mySoftShadowmapWidth, mySoftShadowmapHeight);
  if (!mySoftShadowsMap)
    return Fail("Out of memory while generating soft shadows map. Try lowering shadow detail in environment settings");
  // The callback's result is checked against the request before it is saved, handed to the roads
  // or sampled.
  if (mySoftShadowsMap->GetBitDepth() != 8 || int(mySoftShadowsMap->GetWidth()) != mySoftShadowmapWidth ||
      int(mySoftShadowsMap->GetHeight()) != mySoftShadowmapHeight)
  {
    KC_ERROR("LandscapeShader: the soft shadows map is %u x %u at %u bits, not the %d x %d at 8 bits asked for",
             mySoftShadowsMap->GetWidth(), mySoftShadowsMap->GetHeight(), mySoftShadowsMap->GetBitDepth(),
             mySoftShadowmapWidth, mySoftShadowmapHeight);
    FreeResources(true);
    return false;
  }
  if (!mySoftShadowsFolder.IsEmpty())
  {
    KC_String locPath;
    locPath.Format("%s/%s", mySoftShadowsFolder.c_str(), "__SoftShadowsMap.tga");
    // This copy on disk is extra output, so a failed save is logged and the run continues.
    if (!mySoftShadowsMap->Save(locPath))
      KC_ERROR("LandscapeShader: could not save the soft shadows map to %s", locPath.c_str());
  }
  // Needs the new map, and has to run while myShadowMap is still loaded, because the ray-traced
  // case asks for it.
  ShadeRoads();
  return true;
}

// The map's roads take the soft shadows as their shade image when the sun's
// settings give the roads a shadow factor (or a ray-traced one, with the
// shadow map there).
void LandscapeShader::ShadeRoads() const
{
  RoadEditor* locRoads = RoadEditor::GetInstance();
  VelmType* locMetadata = locRoads ? locRoads->GetMetadata() : nullptr;
  if (!locMetadata || !mySoftShadowsMap)
    return;
  // A member without a value counts as factor 0, which means no shading of the roads from it.
  auto locFactor = [locMetadata](const char* aMember) {
    const char* locValue = locMetadata->GetMemberValue(aMember, true);
    return locValue ? float(KC_AtoF(locValue)) : 0.0f;
  };
  const float locOnRoads = locFactor("mySunSettings.mySoftShadowsSettings.myOnRoadsFactor");
  const float locRaytraced = locFactor("mySunSettings.myOnRoadsFactorRaytrace");
  if (locOnRoads > 0.0f || (locRaytraced > 0.0f && myShadowMap))
    locRoads->SetShadeImage(mySoftShadowsMap);
}

// Makes a fresh shade map for the mesh, replacing an earlier one. It also returns true when the
// user cancelled during the shading, so the caller has to ask IsCancelled.
bool LandscapeShader::ComputeShadeMap(HeightmapMesh* aHMMesh)
{
  if (!aHMMesh || !aHMMesh->HasTriangles())
  {
    KC_ERROR("LandscapeShader::ComputeShadeMap: the height-map mesh is missing or has no triangles");
    return false;
  }
  // Stored before the shading starts, because ShadeTexel reads the mesh from this field.
  myHeightmapMesh = aHMMesh;
  delete myShadeMap;
  myShadeMap = KC_Image::CreateImage(8, unsigned(myShadeMapWidth), unsigned(myShadeMapHeight));
  if (!myShadeMap)
    return Fail("Out of memory while generating shading map");
  myShadeMap->Fill(0);
  delete[] myNormalizingFactorMap;
  myNormalizingFactorMap = nullptr;
  // Without normal maps ShadeTexel's loop does not run, so no factors are needed.
  if (myNormalMaps.Count() > 0)
  {
    const size_t locSize = size_t(myShadeMapWidth) * size_t(myShadeMapHeight);
    // Failure gives null instead of an exception. The run then goes on with each map at its full
    // weight, so overlapping maps add up unshared.
    myNormalizingFactorMap = new (std::nothrow) unsigned char[locSize];
    // 255 is the whole share, still untouched by any map.
    if (myNormalizingFactorMap)
      std::memset(myNormalizingFactorMap, 255, locSize);
    else
      ShowWarning("Out of memory while generating normalizing factor map. Overlapping normal maps may look funny",
                  1);
  }
  SetCancelable(true);
  ShadeAllRows();
  return true;
}

// Runs shade mode from the optional shadow map to the final texture. The shade map is computed
// first, then soft shadows are made, then shadows are combined, and the ground texture is lit
// last. The failure paths return false; a finished run frees everything and makes cancelling
// possible again.
bool LandscapeShader::RenderShades()
{
  const uint32_t locStart = OS_GetMilliseconds();
  if (!myInputShadowMapFilename.IsEmpty())
  {
    SetProgressText("Loading shadow map");
    myShadowMap = KC_Image::Load(myInputShadowMapFilename);
    if (!myShadowMap)
      return Fail("Out of memory while generating shadow map. Try lowering shadow detail in environment settings");
    // The loaded image decides the size and overrides what the configuration gave.
    myShadowMapWidth = int(myShadowMap->GetWidth());
    myShadowMapHeight = int(myShadowMap->GetHeight());
  }
  if (!ComputeShadeMap(myHeightmapMesh))
    return false;
  const uint32_t locShadedAt = OS_GetMilliseconds();
  if (!myShadeMap->Save("debug.tga"))
    KC_ERROR("LandscapeShader::Render: could not save the shade map to debug.tga");
  // A cancelled run writes nothing more and must not pass for a finished one.
  if (IsCancelled())
  {
    KC_DEBUG("LandscapeShader::Render() - shading cancelled, no final texture written");
    FreeResources(true);
    return false;
  }
  if (myOutputShadeMap && !myShadeMap->Save("shadesonly.tga"))
    return Fail("Failed to save shade map");
  // Comes before the shadows are combined and before the partial release below, since ShadeRoads
  // checks whether the shadow map is there.
  if (!CalculateSoftShadows())
    return false;
  if (myShadowMap && !CombineShadows())
  {
    KC_DEBUG("LandscapeShader::Render() - combining cancelled, no final texture written");
    FreeResources(true);
    return false;
  }
  const uint32_t locCombinedAt = OS_GetMilliseconds();
  // A partial release: the shade map and the soft shadows map must outlive it, because
  // CombineFinalTexture reads both.
  FreeResources(false);
  SetCancelable(false);
  SetProgressText("Combining intermediate images to final texture");
  KC_DEBUG("LandscapeShader::Render() - Combining intermediate");
  if (!CombineFinalTexture())
    return false;
  KC_DEBUG("LandscapeShader::Render done.");
  KC_DEBUG("  Shade Texture:         %.2f", double(locShadedAt - locStart) / 1000.0);
  KC_DEBUG("  Combine shadows/shade: %.2f", double(locCombinedAt - locShadedAt) / 1000.0);
  KC_DEBUG("  Combine intermediate:  %.2f", double(OS_GetMilliseconds() - locCombinedAt) / 1000.0);
  KC_DEBUG("  Total time taken:      %.2f", double(OS_GetMilliseconds() - locStart) / 1000.0);
  FreeResources(true);
  SetCancelable(true);
  return true;
}
