// The ground property maps in the order the generation asks the property
// maps maker for them, where each is written and which members name it, and
// the border fade of the material maps.
#include "groundtexturegenerationtool.h"

#include "edc_iprogress.h"
#include "groundtexturelayers.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedpropertymapsmaker.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace GroundTextureLayers;
namespace PM = ZavedPropertyMapsMaker;

namespace
{
  // The maps maker hands out raw image pointers that the caller has to delete; holding them in
  // this type frees them on each early return below.
  typedef std::unique_ptr<KC_Image> ImagePtr;

  // The rectangle counts in splits, eight to a side, with top above bottom. Left 0, right 8,
  // bottom 0, top 8 is whole; left 2, right 4 is not. Whole rectangles take the Make functions of
  // the maps maker, smaller ones the Update functions.
  bool locIsWhole(const SplitRect& r)
  {
    return r.right - r.left == 8 && r.top - r.bottom == 8;
  }

  // Does nothing without a progress box. A negative position changes the text and leaves the bar
  // where it stands.
  void locDetail(EDC_IProgress* p, const char* aText, int aPosition)
  {
    if (!p)
      return;
    p->SetSubTaskText(aText);
    if (aPosition >= 0)
      p->SetSubTaskPos(aPosition);
  }

  // Answers false in every case, so that a failing step can record its reason and leave in one
  // return statement.
  bool locMakerFailed(int aReason)
  {
    AddSubMessage(OP_PROPERTY_MAPS, aReason, SOLUTION_EARLIER, nullptr);
    return false;
  }

  // Saves a map image (TGA, or DDS with the general_dxt1 profile) and sets
  // the members to its path; a failure records the formatted text.
  // aFailText is followed by the path unless it ends in a full stop.
  bool locSaveMap(const KC_Image* anImage, const char* aName, const char* aFailText, const char* aFirstMember,
                  const char* aSecondMember = nullptr, VelmType* aRecord = nullptr)
  {
    const KC_String locPath = TempPath(aName);
    // The extension of the name, compared without regard to case, picks the format. A null image
    // counts as a failed save and takes the same error path as a failed write.
    const bool locOk = anImage && (KC_StrCmpNoCase(KF_File::GetExtension(aName).GetString(), "dds") == 0
                                     ? GroundTextureGenerationTool::DDS_Save(*anImage, locPath.GetString(),
                                                                             "general_dxt1", false)
                                     : anImage->Save(locPath.GetString()));
    if (!locOk)
    {
      KC_String locText;
      const size_t n = strlen(aFailText);
      // With "Failed to cache detail map: " the path is appended; a text ending in a full stop is
      // recorded as it stands. Testing n first keeps an empty text from being read at index -1.
      locText.Format("%s%s", aFailText, n && aFailText[n - 1] == '.' ? "" : locPath.GetString());
      return Fail(OP_PROPERTY_MAPS, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
    }
    // Without a record the members are set on the map data; the autoprop and grass maps pass the
    // record of their own type or layer. The members change after the file is written, so a failed
    // save leaves the old paths in place.
    VelmType* locRecord = aRecord ? aRecord : MapData();
    return Set(locRecord, aFirstMember, locPath.GetString()) &&
           (!aSecondMember || Set(locRecord, aSecondMember, locPath.GetString()));
  }
}

// Makes the 512 x 512 colour map of the playfield and stores its path in the metadata. The source
// is the picture that the chosen operations end with: the shaded map with a light bake, else the
// blended map. It must therefore run after that picture has been written and registered.
bool GroundTextureGenerationTool::GenerateTextureMapLowRes(const SplitRect& aRect,
                                                           const GroundTextureGenerationOperations& someOperations)
{
  if (!someOperations.myTextureFlag || !someOperations.myPlayfieldFlag)
    return true;
  if (Progress())
  {
    Progress()->SetSubTaskRange(1);
    Progress()->SetSubTaskPos(0);
    Progress()->SetSubTaskText("Generating maps (cached texture map)...");
  }
  const char* locSource =
    Text(Metadata(), someOperations.myLightbakeFlag ? "myGeneratedShadedMap" : "myGeneratedBlendedMap");
  // A whole generation loads the complete source scaled to 512 x 512. A partial one hands the
  // source and the rectangle to the maker's cached map update instead.
  ImagePtr locMap(locIsWhole(aRect) ? PM::LoadFlippedTexture(locSource, 512, 512)
                                    : PM::UpdateCachedTextureMap(locSource, aRect));
  if (!locMap)
  {
    AddSubMessage(OP_COLOR_MAP, 97, SOLUTION_EARLIER, nullptr);
    return false;
  }
  const KC_String locPath = TempPath("TextureMap.tga");
  if (!locMap->Save(locPath.GetString()))
  {
    KC_String locText;
    locText.Format("Failed to save ground color map: %s", locPath.GetString());
    return Fail(OP_COLOR_MAP, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
  }
  if (!Set(Metadata(), "myCachedTextureMap512", locPath.GetString()))
    return false;
  if (Progress())
    Progress()->StepSubTask();
  return true;
}

// Writes four files in turn and stops at the first failure; files and members set before that
// stay. The grass layers later refer to two of these files by name, so this has to come before
// SaveAutoPropAndGrassMaps.
bool GroundTextureGenerationTool::SaveMaterialMaps(const SplitRect& aRect, bool aWholeFlag)
{
  locDetail(Progress(), "Generating maps (specularity map)...", 0);
  ImagePtr locSpec(aWholeFlag ? PM::MakeSpecularityWeightMap(aRect, 512, 512) : PM::UpdateSpecularityWeightMap(aRect));
  if (!locSpec)
    return locMakerFailed(95);
  // One DDS file serves both members.
  if (!locSaveMap(locSpec.get(), "GroundSpecWeightMapDDS.dds", "Failed to cache specularity weight map (dds variant).",
                  "myGroundSpecWeightMap", "myGroundSpecWeightMapDDS"))
    return false;
  locDetail(Progress(), "Generating maps (hit effect maps)...", 33);
  KC_Image* locSpawn = nullptr;
  KC_Image* locTint = nullptr;
  const bool locHit = aWholeFlag ? PM::MakeMaterialMaps(aRect, &locSpawn, &locTint, 513, 513)
                                 : PM::UpdateHitEffectMaps(&locSpawn, &locTint, aRect);
  // Both images are owned before the result is tested, so they are freed even if the maker fails
  // after creating one of them. The tint image is not saved and may be null without causing an
  // error.
  ImagePtr locSpawnImage(locSpawn), locTintImage(locTint);
  if (!locHit || !locSpawn)
    return locMakerFailed(96);
  if (!locSaveMap(locSpawn, "HitEffectSpawnMap.tga", "Failed to cache hit effects map: ", "myHitEffectsSpawnFile"))
    return false;
  locDetail(Progress(), "Generating maps (autoprop color map)...", -1);
  ImagePtr locColor(PM::LoadCachedTextureMap(513, 513));
  if (!locColor)
    return locMakerFailed(97);
  // The same 513 x 513 picture serves as autoprop colour map and as hit effect tint, so the tint
  // member points to the ground colours.
  if (!locSaveMap(locColor.get(), "GroundColorMap.tga", "Failed to cache ground color map: ",
                  "myAutoPropColorMapFile", "myHitEffectsColorTintFile"))
    return false;
  // Resizes the image in place, so the 513 x 513 file above has to be saved first. The 512 x 512
  // result goes into the DDS file.
  if (!locColor->Resize(512, 512, true, false))
    return locMakerFailed(97);
  return locSaveMap(locColor.get(), "GroundTextureLowRes.dds", "Failed to cache ground color map (dds): ",
                    "myGroundLowResTextureFile", "myGroundColorMapDDS");
}

bool GroundTextureGenerationTool::SaveAutoPropAndGrassMaps(const SplitRect& aRect, bool aWholeFlag)
{
  locDetail(Progress(), "Generating maps (autoprop maps)...", 50);
  // The array holds bare pointers and does not delete the images itself; the loop further down
  // does.
  KC_GrowingArray<KC_Image*> locMaps(0, 8, false);
  const bool locMade = aWholeFlag ? PM::MakeAutoPropMaps(aRect, &locMaps, 513, 513)
                                  : PM::UpdateAutoPropMaps(&locMaps, &aRect);
  bool locOk = locMade;
  VelmType* locTypes = Find(MapData(), "myAutoPropTypeList");
  // Type i takes image i. A type without an image, because the array is shorter or the entry is
  // null, gets "<empty>" in place of a path, so it does not keep the path of an earlier run. The
  // first failure ends the loop, and a failed maker skips it.
  for (int i = 0; locOk && locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    VelmType* locType = locTypes->GetMember(i);
    KC_String locName;
    locName.Format("AutopropWeightMap%u.tga", (unsigned)i);
    locOk = i < locMaps.Count() && locMaps[i]
              ? locSaveMap(locMaps[i], locName.GetString(), "Failed to cache autoprop weight map: ", "myWeightMap",
                           nullptr, locType)
              : Set(locType, "myWeightMap", "<empty>");
  }
  // Runs before either failure is returned, so that images are freed on all paths, including those
  // a failed maker had already added.
  for (int i = 0; i < locMaps.Count(); ++i)
    delete locMaps[i];
  // Reason 98 stands for a failure of the maker alone. A failed save has already recorded its own
  // error in locSaveMap, so the next test just returns.
  if (!locMade)
    return locMakerFailed(98);
  if (!locOk)
    return false;
  locDetail(Progress(), "Generating maps (kor grass maps)...", 66);
  KC_GrowingArray<GrassTypeMaps> locGrass(0, 4, true);
  // The grass images belong to the array entries and need ReleaseGrassMaps, here on failure and
  // again after the loops. A return from inside the loops would leak them, which is why they run
  // on locOk.
  if (!(aWholeFlag ? PM::MakeGrassMaps(aRect, &locGrass, 1.0f, 1.0f) : PM::UpdateGrassMaps(&locGrass, &aRect)))
  {
    PM::ReleaseGrassMaps(&locGrass);
    return locMakerFailed(99);
  }
  for (int t = 0; locOk && t < locGrass.Count(); ++t)
  {
    VelmType* locType = Find(Find(MapData(), "myGrassData.myTypes"), locGrass[t].myGrassTypeName.GetString());
    for (int l = 0; locOk && l < locGrass[t].myLayerMaps.Count(); ++l)
    {
      const GrassLayerMap& m = locGrass[t].myLayerMaps[l];
      VelmType* locLayer = Find(Find(locType, "myLayers"), m.myGrassLayerName.GetString());
      KC_String locName;
      locName.Format("%s_%s.tga", m.myGrassLayerName.GetString(), locGrass[t].myGrassTypeName.GetString());
      // A layer missing from the map data, or one without an image, is skipped and counts as
      // success. The two ground map members are optional and are set where the layer has them.
      // They get the paths of files that SaveMaterialMaps wrote. Layer "Short" of type "Meadow" is
      // saved as Short_Meadow.tga.
      locOk = !locLayer || !m.myWeightMapImage ||
              (locSaveMap(m.myWeightMapImage, locName.GetString(), "Failed to cache korgrass weight map: ",
                          "myPerMapWeightmap", nullptr, locLayer) &&
               (!locLayer->FindMember("myPerMapGroundColormap") ||
                Set(locLayer, "myPerMapGroundColormap", TempPath("GroundTextureLowRes.dds").GetString())) &&
               (!locLayer->FindMember("myPerMapGroundSpecWeightMap") ||
                Set(locLayer, "myPerMapGroundSpecWeightMap", TempPath("GroundSpecWeightMapDDS.dds").GetString())));
    }
  }
  PM::ReleaseGrassMaps(&locGrass);
  return locOk;
}

bool GroundTextureGenerationTool::SaveDetailMaps(const SplitRect& aRect, bool aWholeFlag)
{
  locDetail(Progress(), "Generating maps (detail texture maps)...", 75);
  KC_Image* a = nullptr;
  KC_Image* b = nullptr;
  const bool locLow = aWholeFlag ? PM::MakeDetailMasks(&a, &b, &aRect, 513, 513) : PM::UpdateDetailMasks(&a, &b, &aRect);
  // Takes ownership before the test, so one mask is freed when the other is missing.
  ImagePtr locA(a), locB(b);
  if (!locLow || !a || !b)
    return locMakerFailed(100);
  if (!locSaveMap(a, "DetailMap.tga", "Failed to cache detail map: ", "myDetailMapFile") ||
      !locSaveMap(b, "DetailMap2.tga", "Failed to cache detail map 2: ", "myDetailMapFile2"))
    return false;
  locDetail(Progress(), "Generating maps (highend detail texture maps)...", 85);
  KC_Image* h[3] = {nullptr, nullptr, nullptr};
  const bool locHigh = aWholeFlag ? PM::MakeHighendDetailMasks(&h[0], &h[1], &h[2], aRect, 1024, 1024)
                                  : PM::UpdateHighendDetailMasks(&h[0], &h[1], &h[2], &aRect);
  // The owners keep the images alive to the end of the method, while the loop below still reaches
  // them through h.
  ImagePtr locH0(h[0]), locH1(h[1]), locH2(h[2]);
  if (!locHigh || !h[0] || !h[1] || !h[2])
    return locMakerFailed(101);
  for (int i = 0; i < 3; ++i)
  {
    KC_String locName, locFail, locMember;
    // File names and members count from 1: index 0 gives DetailMap1_HighEnd.tga and
    // myHighendDetailMapFile1.
    locName.Format("DetailMap%d_HighEnd.tga", i + 1);
    locFail.Format("Failed to cache highend detail map %d: ", i + 1);
    locMember.Format("myHighendDetailMapFile%d", i + 1);
    if (!locSaveMap(h[i], locName.GetString(), locFail.GetString(), locMember.GetString()))
      return false;
  }
  if (Progress())
    Progress()->SetSubTaskPos(100);
  return true;
}

bool GroundTextureGenerationTool::GeneratePropertyMaps(const SplitRect& aRect,
                                                       const GroundTextureGenerationOperations& someOperations)
{
  static const char* locMembers[] = {"myGroundSpecWeightMap", "myHitEffectsSpawnFile", "myHitEffectsColorTintFile",
                                     "myAutoPropColorMapFile", "myDetailMapFile", "myDetailMapFile2",
                                     "myHighendDetailMapFile1", "myHighendDetailMapFile2", "myHighendDetailMapFile3"};
  // One missing path is enough to make all maps again, even when the materials were not asked for.
  // Without the playfield nothing is made, whatever is missing.
  bool locAllSet = true;
  for (const char* m : locMembers)
    locAllSet = locAllSet && IsSet(MapData(), m);
  if ((!someOperations.myMaterialsFlag && locAllSet) || !someOperations.myPlayfieldFlag)
    return true;
  // With a range of 100 the positions set by the three save methods (0, 33, 50, 66, 75, 85, 100)
  // read as percentages of the whole stage.
  if (Progress())
    Progress()->SetSubTaskRange(100);
  const bool locWhole = locIsWhole(aRect);
  // The order matters, since the grass layers name files of the first step; the first failure
  // keeps the later steps from running.
  return SaveMaterialMaps(aRect, locWhole) && SaveAutoPropAndGrassMaps(aRect, locWhole) &&
         SaveDetailMaps(aRect, locWhole);
}

// ---- Border fade --------------------------------------------------------------------------

void GroundTextureGenerationTool::FadeImageBorders(KC_Image& anImage, float aFraction, unsigned char aColor)
{
  // Above one half, the borders of opposite sides would overlap, so the fraction stops there.
  const float f = aFraction > 0.5f ? 0.5f : aFraction;
  const int W = (int)anImage.GetWidth(), H = (int)anImage.GetHeight(), n = anImage.GetChannels();
  const int bx = (int)((float)W * f), by = (int)((float)H * f);
  // A border that rounds down to no pixels leaves the image as it is: 16 pixels at 0.046875 give
  // 0.75, hence 0.
  if (f <= 0.0f || bx <= 0 || by <= 0)
    return;
  const float c = (float)aColor;
  // s is the share of the old pixel: 0 gives the pure border colour, 1 would keep the pixel. With
  // colour 0, a value of 200 and s = 0.5 the result is 100. All channels are blended alike, an
  // alpha channel included.
  auto locBlend = [&](int x, int y, float s)
  {
    unsigned char* p = anImage.GetPixel((unsigned)x, (unsigned)y);
    for (int k = 0; k < n; ++k)
    {
      const int v = (int)(c * (1.0f - s)) + (int)((float)p[k] * s);
      p[k] = (unsigned char)(v > 255 ? 255 : v);
    }
  };
  // The left and right strips, without the corners. With a border of 24 the outermost column has
  // share 0, the column at 12 has one half and the innermost 23/24, which runs smoothly into the
  // untouched middle.
  for (int y = bx; y < H - bx; ++y)
    for (int i = 0; i < bx; ++i)
    {
      locBlend(i, y, (float)i / (float)bx);
      locBlend(W - 1 - i, y, (float)i / (float)bx);
    }
  for (int x = by; x < W - by; ++x)
    for (int i = 0; i < by; ++i)
    {
      locBlend(x, i, (float)i / (float)by);
      locBlend(x, H - 1 - i, (float)i / (float)by);
    }
  // In the corners the fade follows the distance from the inner corner pixel of each block, so the
  // border is rounded. With bx = by = 24 the radius is 24.
  const float r = (float)(bx + by) / 2.0f;
  const int locCornerX[4] = {bx - 1, W - bx, bx - 1, W - bx}, locCornerY[4] = {by - 1, by - 1, H - by, H - by};
  const int locStartX[4] = {0, W - bx, 0, W - bx}, locStartY[4] = {0, 0, H - by, H - by};
  for (int q = 0; q < 4; ++q)
    for (int y = locStartY[q]; y < locStartY[q] + by; ++y)
      for (int x = locStartX[q]; x < locStartX[q] + bx; ++x)
      {
        const float d = std::sqrt((float)((x - locCornerX[q]) * (x - locCornerX[q]) +
                                          (y - locCornerY[q]) * (y - locCornerY[q])));
        unsigned char* p = anImage.GetPixel((unsigned)x, (unsigned)y);
        for (int k = 0; k < n; ++k)
        {
          // Here d / r is the share of the border colour, the reverse of s above. The inner corner
          // (23,23) has d = 0 and stays; (0,23) has d = 23 and takes 23/24 of the colour; (0,0)
          // lies about 32.5 away, beyond the radius, and takes it fully.
          const int v = d > r ? aColor : (int)(c * d / r + (float)p[k] * (1.0f - d / r));
          p[k] = (unsigned char)(v > 255 ? 255 : v);
        }
      }
}

bool GroundTextureGenerationTool::SmoothMaterialMapBorders(bool aMaterialsFlag)
{
  VelmType* locDetails = Find(Metadata(), "myBaseDetailTextures");
  int locCount = 0;
  // Looks at no more than the first five detail textures. What counts is whether one of them is
  // used in the surround mesh and has an image; if none is, the maps need no fade and the method
  // succeeds untouched.
  for (int i = 0; locDetails && i < 5 && i < locDetails->GetNumMembers(); ++i)
    locCount += IsTrue(locDetails->GetMember(i), "myUseInSurrMeshFlag") && IsSet(locDetails->GetMember(i), "myImageFile");
  if (locCount == 0 || !aMaterialsFlag)
    return true;
  // The path is a bare pointer to text held elsewhere, so the members it was read from must not be
  // set again before the loop below is done.
  struct Map
  {
    const char* myPath;
    int mySize;
  };
  KC_GrowingArray<Map> locMaps(0, 8, false);
  if (IsSet(MapData(), "myGroundSpecWeightMap"))
    locMaps.Add(Map{Text(MapData(), "myGroundSpecWeightMap"), 512});
  VelmType* locTypes = Find(MapData(), "myAutoPropTypeList");
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
    if (IsSet(locTypes->GetMember(i), "myWeightMap"))
      locMaps.Add(Map{Text(locTypes->GetMember(i), "myWeightMap"), 513});
  for (int i = 0; i < locMaps.Count(); ++i)
  {
    ImagePtr locImage(KC_Image::Load(locMaps[i].myPath, 8, locMaps[i].mySize, locMaps[i].mySize));
    if (!locImage)
      return false;
    // The fraction gives 24 pixels for both sizes: 512 x 0.046875 is exactly 24, and 513 x
    // 0.046875 is about 24.05, cut to 24.
    FadeImageBorders(*locImage, 0.046875f, 0);
    if (!DDS_Save(*locImage, locMaps[i].myPath, "general_dxt1", false))
      return false;
  }
  return true;
}
