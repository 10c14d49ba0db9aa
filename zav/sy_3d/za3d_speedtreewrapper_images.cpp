// Offline images of a tree type: the shadow image under the sun (fitted
// camera, blurred and cropped) and the billboard images (side views from
// eight directions and a top view, colour and normal map), their
// post-processing, the eight-view strip and the DDS copies.
#include "za3d_speedtreewrapper.h"

#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // The image kinds' clear colours: the flat normal for normal maps.
  const uint32_t locFlatNormal = 0x8080FF;

  bool locIsNormalKind(int aKind) { return aKind == ZA3D_SpeedTreeImageView::KIND_SIDE_NORMALS || aKind == ZA3D_SpeedTreeImageView::KIND_TOP_NORMALS; }
  bool locIsTopKind(int aKind) { return aKind == ZA3D_SpeedTreeImageView::KIND_TOP || aKind == ZA3D_SpeedTreeImageView::KIND_TOP_NORMALS; }

  // aFile without its last four characters (the extension) plus aSuffix.
  KC_String locReplaceExtension(const char* aFile, const char* aSuffix)
  {
    // Four characters are cut whatever they are, so the name must end in a dot and three letters:
    // "oak.tga" has 7, keeps 3 and becomes "oak" plus the suffix. A name of four characters or
    // fewer is given a length of 0.
    const int locLength = (int)strlen(aFile);
    KC_String locName(aFile, locLength > 4 ? locLength - 4 : 0);
    locName += aSuffix;
    return locName;
  }

  // True when a sphere at camera-space (x, y, z) lies inside a square
  // perspective frustum of half-angle tangent aTan between the planes.
  bool locSphereInside(float x, float y, float z, float aRadius, float aTan, float aNear, float aFar)
  {
    // Depth is tested against the whole sphere, so neither plane may cut into it.
    if (z - aRadius < aNear || z + aRadius > aFar)
      return false;
    // A side plane is slanted, so the sphere needs more room sideways than its radius. The
    // distance from the centre to the plane is (z * aTan - |x|) / sqrt(1 + aTan * aTan), and
    // multiplying by the root avoids the division. With aTan 1, z 10 and radius 1, |x| may reach
    // 10 - 1.414 = 8.586.
    const float locPlaneScale = std::sqrt(1.0f + aTan * aTan);
    return std::fabs(x) + aRadius * locPlaneScale <= z * aTan && std::fabs(y) + aRadius * locPlaneScale <= z * aTan;
  }
}

KC_Vector3f ZA3D_SpeedTreeTemplateData::GetSideViewDirection(int aDirectionIndex)
{
  // A turn of 45 degrees per index about the vertical axis, from (0, 0, 1).
  const float locAngle = (float)aDirectionIndex * 0.125f * 6.2831855f;
  // The result is the direction in which the camera looks, not the side it stands on. Index 0
  // looks along +z, index 1 along (0.707, 0, 0.707) and index 2 along +x. The vector has length 1
  // and stays horizontal.
  return KC_Vector3f(std::sin(locAngle), 0.0f, std::cos(locAngle));
}

// Backs the eye away from the tree against the sun direction until the tree fits the frustum, and
// takes the first distance that does. The caller's field of view and planes are inputs; position,
// direction and up are written on success, so a failed fit leaves aView as it was. aDistance may
// be null.
bool ZA3D_SpeedTreeTemplateData::FitShadowCamera(const KC_Vector3f& aSunDirection, const KC_Vector3f& aCentre,
                                                 const KC_Vector3f& aFoot, float aHeight, float aRadius,
                                                 ZA3D_SpeedTreeImageView& aView, float* aDistance)
{
  KC_Vector3f locSun = aSunDirection;
  // A zero vector has no direction to normalize, so it is refused first.
  if (locSun.Length() <= 0.0f)
    return false;
  locSun.Normalize();
  // This is horizontal and perpendicular to the sun: the dot product is z * x - x * z = 0. It
  // vanishes when the sun is exactly vertical, and the x axis then takes its place so that the
  // camera still has a valid basis.
  KC_Vector3f locRight(locSun.z, 0.0f, -locSun.x);
  if (locRight.Length() <= 0.0f)
    locRight.Set(1.0f, 0.0f, 0.0f);
  locRight.Normalize();
  KC_Vector3f locUp = locSun.Cross(locRight);
  locUp.NormalizeSafe();
  // The field of view is the full angle, while the frustum test wants the tangent of half of it.
  // The same tangent serves both axes, so the fit assumes a square image.
  const float locTan = std::tan(aView.myFieldOfView * 0.5f);
  KC_Vector3f locTop = aFoot;
  locTop.y += aHeight;
  // Distances run from 2 to 800 in steps of 2. Going upward makes the first hit the closest one,
  // which lets the tree cover as much of the image as this step size allows.
  for (int locTry = 1; locTry <= 400; ++locTry)
  {
    const float d = 2.0f * (float)locTry;
    const KC_Vector3f locEye = aCentre - locSun * d;
    bool locInside = true;
    // The tree is taken as two spheres of aRadius, one at the foot and one at the top. A frustum
    // is convex, so when both spheres are inside, everything between them is inside too.
    for (const KC_Vector3f& locPoint : {aFoot, locTop})
    {
      // The three dot products below turn this offset into camera space: right, up and depth along
      // the sun.
      const KC_Vector3f locRelative = locPoint - locEye;
      locInside = locInside && locSphereInside(locRelative.Dot(locRight), locRelative.Dot(locUp), locRelative.Dot(locSun),
                                               aRadius, locTan, aView.myNearPlane, aView.myFarPlane);
    }
    if (locInside)
    {
      aView.myPosition = locEye;
      aView.myDirection = locSun;
      aView.myUp = locUp;
      if (aDistance)
        *aDistance = d;
      return true;
    }
  }
  return false;
}

// Shrinks the third component of the stored normals and renormalizes, which gives the first two
// more weight. The image is changed in place and a second call would shrink it again, so it
// belongs once in the processing of an image.
bool ZA3D_SpeedTreeTemplateData::FlattenNormals(KC_Image& anImage)
{
  if (anImage.GetChannels() != 3)
  {
    KC_ERROR("Billboard normals can be flattened in 3-channel images only (this one has %d)", anImage.GetChannels());
    return false;
  }
  unsigned char* locData = anImage.GetData();
  const size_t locPixels = (size_t)anImage.GetWidth() * anImage.GetHeight();
  for (size_t i = 0; i < locPixels; ++i)
  {
    unsigned char* locPixel = locData + i * 3;
    float n[3];
    for (int c = 0; c < 3; ++c)
      n[c] = (float)locPixel[c] / 255.0f * 2.0f - 1.0f;
    const float locLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Bytes near 127 in all three channels decode to almost zero. Such a pixel holds no usable
    // direction and is left alone, which also keeps the division below away from zero.
    if (locLength < 0.1f)
      continue;
    // As an example, (0.6, 0, 0.8) becomes (0.6, 0, 0.266) with length 0.656, and is stored as
    // (0.914, 0, 0.406).
    n[2] *= 0.333f;
    const float locNew = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 3; ++c)
      locPixel[c] = (unsigned char)((n[c] / locNew + 1.0f) * 0.5f * 255.0f);
  }
  return true;
}

bool ZA3D_SpeedTreeTemplateData::ReduceToQuarter(const KC_Image& anImage, KC_Image& aResult)
{
  // Width and height are both quartered, so a 256 x 256 image ends as 64 x 64. Neither side drops
  // below 16: a side of 40 would give 10 and becomes 16, which can change the proportions.
  const unsigned locWidth = anImage.GetWidth() / 4 < 16 ? 16 : anImage.GetWidth() / 4;
  const unsigned locHeight = anImage.GetHeight() / 4 < 16 ? 16 : anImage.GetHeight() / 4;
  KC_Image* locCopy = anImage.CreateResizedImage(locWidth, locHeight, true, true);
  if (!locCopy)
    return false;
  bool locOk = aResult.Init((int)locCopy->GetBitDepth(), locWidth, locHeight);
  if (locOk)
    aResult.SetData(locCopy->GetData());
  delete locCopy;
  return locOk;
}

// Finds the smallest rectangle around the pixels that are not zero and crops the image to it in
// place.
bool ZA3D_SpeedTreeTemplateData::CropToContent(KC_Image& anImage)
{
  if (anImage.GetChannels() < 3)
  {
    KC_ERROR("A tree shadow image needs at least 3 channels to be cropped (this one has %d)", anImage.GetChannels());
    return false;
  }
  const int locChannels = anImage.GetChannels();
  // The bounds start inverted, minimum at the far edge and maximum at 0, so the first pixel with
  // content sets all four.
  unsigned locMinX = anImage.GetWidth(), locMinY = anImage.GetHeight(), locMaxX = 0, locMaxY = 0;
  bool locAny = false;
  for (unsigned y = 0; y < anImage.GetHeight(); ++y)
    for (unsigned x = 0; x < anImage.GetWidth(); ++x)
    {
      const unsigned char* locPixel = anImage.GetPixel(x, y);
      // The sum runs over all channels, so in a 4-channel image a black pixel with a non-zero
      // fourth channel counts as content.
      int locSum = 0;
      for (int c = 0; c < locChannels; ++c)
        locSum += locPixel[c];
      if (locSum <= 0)
        continue;
      locAny = true;
      locMinX = x < locMinX ? x : locMinX;
      locMinY = y < locMinY ? y : locMinY;
      locMaxX = x > locMaxX ? x : locMaxX;
      locMaxY = y > locMaxY ? y : locMaxY;
    }
  // An image with nothing above black keeps its size: an empty image is
  // no image file at all.
  if (!locAny)
    return true;
  // Both bounds are inclusive, hence the + 1: content in columns 10 to 19 is 10 wide, and a single
  // pixel gives a 1 x 1 image.
  return anImage.Crop(locMinX, locMinY, locMaxX - locMinX + 1, locMaxY - locMinY + 1);
}

namespace
{
  // The normal map's layout for block compression: x in alpha, y in green
  // (the two channels the blocks keep best), red full and blue empty; the
  // reader rebuilds z as sqrt(1 - x*x - y*y). Null when the image cannot be
  // read.
  KC_Image* locSwizzledNormals(const char* aTgaFile)
  {
    // The swizzle happens in memory and the TGA on disk keeps its layout. The caller owns the
    // returned image and must delete it.
    KC_Image* locSource = KC_Image::Load(aTgaFile, 32);
    if (!locSource)
      return nullptr;
    // 32-bit pixels hold alpha, red, green and blue in that order.
    for (unsigned y = 0; y < locSource->GetHeight(); ++y)
      for (unsigned x = 0; x < locSource->GetWidth(); ++x)
      {
        unsigned char* p = locSource->GetPixel(x, y);
        // Red has to be copied to alpha before it is overwritten. Green, p[2], stays where it is:
        // (alpha 255, red 200, green 90, blue 250) becomes (200, 255, 90, 0).
        p[0] = p[1];
        p[1] = 255;
        p[3] = 0;
      }
    return locSource;
  }
}

// Writes the DDS beside the TGA under the same base name. Colour is converted straight from the
// file, normals go through the swizzled copy. A normal map that cannot be loaded skips both
// branches and ends in the same error as a failed write.
bool ZA3D_SpeedTreeTemplateData::ConvertBillboardToDDS(const char* aTgaFile, bool aNormalMapFlag)
{
  const KC_String locDds = locReplaceExtension(aTgaFile, ".dds");
  // Colour keeps its alpha in block compression; normal maps are blocks of
  // the swizzled layout above.
  bool locOk = false;
  if (!aNormalMapFlag)
  {
    const char* locOptions = "-32 dxt5";
    locOk = KC_DDSSaver::Convert(aTgaFile, locDds, &locOptions);
  }
  else if (KC_Image* locNormals = locSwizzledNormals(aTgaFile))
  {
    const char* locOptions = "-32 dxt5";
    KC_DDSSaver locSaver;
    locOk = locSaver.Save(locDds, *locNormals, &locOptions);
    delete locNormals;
  }
  if (!locOk)
    KC_ERROR("The billboard \"%s\" could not be written as \"%s\"", aTgaFile, (const char*)locDds);
  return locOk;
}

// Copies the views side by side, view 0 leftmost, into a new image that the caller must delete.
// The pointers are used unchecked, so all aCount of them must be valid images.
KC_Image* ZA3D_SpeedTreeTemplateData::MakeMultiImage(KC_Image* const* someImages, int aCount)
{
  KC_ASSERT(aCount > 0);
  const KC_Image& locFirst = *someImages[0];
  // Size and bit depth must match view 0, because its row length is used for copying from all the
  // views.
  for (int i = 1; i < aCount; ++i)
    if (someImages[i]->GetWidth() != locFirst.GetWidth() || someImages[i]->GetHeight() != locFirst.GetHeight() ||
        someImages[i]->GetBitDepth() != locFirst.GetBitDepth())
    {
      KC_ERROR("Billboard view %d is %ux%u, view 0 %ux%u: the views cannot be put side by side", i,
               someImages[i]->GetWidth(), someImages[i]->GetHeight(), locFirst.GetWidth(), locFirst.GetHeight());
      return nullptr;
    }
  KC_Image* locStrip = KC_Image::CreateImage((int)locFirst.GetBitDepth(), locFirst.GetWidth() * (unsigned)aCount,
                                             locFirst.GetHeight());
  if (!locStrip)
    return nullptr;
  // Row length in bytes, at one byte per channel.
  const size_t locRow = (size_t)locFirst.GetWidth() * (size_t)locFirst.GetChannels();
  // View i starts at column i * width, so with views 256 wide, view 3 fills columns 768 to 1023.
  for (unsigned y = 0; y < locFirst.GetHeight(); ++y)
    for (int i = 0; i < aCount; ++i)
      memcpy(locStrip->GetPixel(locFirst.GetWidth() * (unsigned)i, y), someImages[i]->GetPixel(0, y), locRow);
  return locStrip;
}

// The forest's object at myFirstObjectIndex takes precedence; myMaster is the fallback without a
// forest or when that object is null. The result can be null, and callers here check for it.
ZA3D_SpeedTreeObject* ZA3D_SpeedTreeTemplateData::GetMaster() const
{
  if (myParentForest)
  {
    ZA3D_SpeedTreeObject* locObject = myParentForest->GetObject(myFirstObjectIndex);
    if (locObject)
      return locObject;
  }
  return myMaster;
}

// Brings the tree into a fully visible state before the host renders it. It must run after a
// change of heading, since the transform is updated here.
void ZA3D_SpeedTreeTemplateData::PrepareMasterForImage(ZA3D_SpeedTreeObject& aMaster)
{
  aMaster.myFade = 1.0f;
  uint32_t* locFlags = myParentForest ? myParentForest->GetTreeFrameFlags(aMaster.myForestIndex) : nullptr;
  uint32_t locFrame = ZA3D_TREEFRAME_DRAW_3D | ZA3D_TREEFRAME_DRAW_BILLBOARD;
  // In a forest the near and faded-out flags are cleared, both draw flags are set and the other
  // bits survive. The transform update then receives the merged value; without a forest it gets
  // just the two draw flags.
  if (locFlags)
  {
    *locFlags = (*locFlags & ~(uint32_t)(ZA3D_TREEFRAME_NEAR | ZA3D_TREEFRAME_FADED_OUT)) | locFrame;
    locFrame = *locFlags;
  }
  aMaster.MarkVisible();
  aMaster.UpdateLod();
  aMaster.UpdateTransform(locFrame);
  aMaster.UpdateWind();
}

// Renders to aFilename, reads that file back, blurs and crops it, and saves it over the raw
// render. The host must therefore have written the file by the time RenderTreeImage returns.
bool ZA3D_SpeedTreeTemplateData::RenderLoadTimeShadow(const KC_Vector3f& aSunDirection, const char* aFilename)
{
  ZA3D_SpeedTreeObject* locMaster = GetMaster();
  ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
  if (!locMaster || !locHost || !aFilename || !aFilename[0])
  {
    KC_ERROR("The shadow image \"%s\" of tree \"%s\" cannot be rendered: no master tree, renderer or file name",
             aFilename ? aFilename : "", (const char*)myFilename);
    return false;
  }
  PrepareMasterForImage(*locMaster);
  ZA3D_SpeedTreeImageView locView;
  locView.myKind = ZA3D_SpeedTreeImageView::KIND_SHADOW;
  KC_Vector3f locCentre, locFoot;
  locMaster->GetPosition(locCentre, true);
  locMaster->GetPosition(locFoot, false);
  // The field of view and planes used for the fit are the defaults of a fresh view. Half the
  // tree's width serves as the sphere radius.
  if (!FitShadowCamera(aSunDirection, locCentre, locFoot, locMaster->GetHeight(true), locMaster->GetWidth(true) * 0.5f,
                       locView, nullptr))
  {
    KC_ERROR("The shadow camera of tree \"%s\" found no distance that holds the tree", (const char*)myFilename);
    return false;
  }
  if (locHost->RenderTreeImage(*locMaster, locView, aFilename) != ZA3D_TREEIMAGE_OK)
  {
    KC_ERROR("The shadow image \"%s\" of tree \"%s\" could not be rendered", aFilename, (const char*)myFilename);
    return false;
  }
  KC_Image* locImage = KC_Image::Load(aFilename);
  if (!locImage)
  {
    KC_ERROR("The shadow image \"%s\" of tree \"%s\" could not be read back", aFilename, (const char*)myFilename);
    return false;
  }
  // The blur comes first because it spreads the shadow outward; cropping before it would leave no
  // room for the soft edge. A failing step skips the rest, so the save happens only after both
  // succeeded.
  bool locOk = locImage->Blur(2, 0) && CropToContent(*locImage) && locImage->Save(aFilename);
  if (!locOk)
    KC_ERROR("The shadow image \"%s\" of tree \"%s\" could not be finished and saved", aFilename, (const char*)myFilename);
  delete locImage;
  return locOk;
}

// The side and top cameras: the tree fills the orthographic window.
static void locSetBillboardCamera(ZA3D_SpeedTreeObject& aMaster, int aKind, int aDirectionIndex,
                                  ZA3D_SpeedTreeImageView& aView)
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  aView.myKind = aKind;
  aView.myWidth = locShared.myEditorTargetWidth;
  aView.myHeight = locShared.myEditorTargetHeight;
  aView.myOrthographicFlag = true;
  aView.myFieldOfView = 1.5707964f;
  aView.myNearPlane = 0.1f;
  aView.myFarPlane = 100.0f;
  // Background pixels of a normal map get the flat normal so that they decode to a valid
  // direction. Colour images start from zero and carry alpha instead.
  aView.myClearColour = locIsNormalKind(aKind) ? locFlatNormal : 0;
  aView.myAlphaFlag = !locIsNormalKind(aKind);
  const float locHeight = aMaster.GetHeight(false);
  const float locWidth = aMaster.GetWidth(false);
  KC_Vector3f locFoot;
  aMaster.GetPosition(locFoot, false);
  aView.myOrthoWidth = locWidth;
  if (locIsTopKind(aKind))
  {
    // The camera looks straight down, so the vertical cannot serve as up and z takes its place.
    // The window is as high as it is wide, since the tree's height does not show from above.
    aView.myDirection.Set(0.0f, -1.0f, 0.0f);
    aView.myUp.Set(0.0f, 0.0f, 1.0f);
    aView.myPosition = locFoot + KC_Vector3f(0.0f, locHeight, 0.0f);
    aView.myOrthoHeight = locWidth;
  }
  else
  {
    aView.myDirection = ZA3D_SpeedTreeTemplateData::GetSideViewDirection(aDirectionIndex);
    aView.myUp.Set(0.0f, 1.0f, 0.0f);
    // The eye sits at half height so that the window spans foot to top: a tree 12 high puts it 6
    // above the foot, with 6 covered either way.
    aView.myPosition = locFoot + KC_Vector3f(0.0f, locHeight * 0.5f, 0.0f);
    aView.myOrthoHeight = locHeight;
  }
}

// What went wrong with a billboard image.
enum
{
  BILLBOARD_OK,
  BILLBOARD_NO_POST_EFFECTS,
  BILLBOARD_CAPTURE_FAILED,
  BILLBOARD_LOAD_FAILED,
  BILLBOARD_SAVE_FAILED
};

// Post-processing of a saved billboard image: flattened normals, the top
// views reduced to a quarter.
static int locFinishBillboard(int aKind, const char* aFile)
{
  // Top normals pass through both blocks: flattened at full size and saved, then loaded again and
  // reduced. The loaded image must have 3 channels, otherwise FlattenNormals refuses it and the
  // result is BILLBOARD_SAVE_FAILED, which covers processing as well as saving.
  if (locIsNormalKind(aKind))
  {
    KC_Image* locImage = KC_Image::Load(aFile);
    if (!locImage)
      return BILLBOARD_LOAD_FAILED;
    bool locOk = ZA3D_SpeedTreeTemplateData::FlattenNormals(*locImage) && locImage->Save(aFile);
    delete locImage;
    if (!locOk)
      return BILLBOARD_SAVE_FAILED;
  }
  if (locIsTopKind(aKind))
  {
    KC_Image* locImage = KC_Image::Load(aFile);
    if (!locImage)
      return BILLBOARD_LOAD_FAILED;
    KC_Image locQuarter;
    bool locOk = ZA3D_SpeedTreeTemplateData::ReduceToQuarter(*locImage, locQuarter) && locQuarter.Save(aFile);
    delete locImage;
    if (!locOk)
      return BILLBOARD_SAVE_FAILED;
  }
  return BILLBOARD_OK;
}

bool ZA3D_SpeedTreeTemplateData::Editors_RenderBillboard_Internal(int aKind, const char* aFilename, int aDirectionIndex)
{
  ZA3D_SpeedTreeObject* locMaster = GetMaster();
  ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
  if (!locMaster || !locHost || aKind < 0 || aKind > 3 || aDirectionIndex < 0 || aDirectionIndex > 7 || !aFilename)
  {
    KC_ERROR("Billboard %d (view %d) of tree \"%s\" cannot be rendered: no master tree or renderer, or a bad kind",
             aKind, aDirectionIndex, (const char*)myFilename);
    return false;
  }
  if (myParentForest && !myParentForest->GetEditorCompositeSurface())
  {
    KC_ERROR("Billboard \"%s\" of tree \"%s\" cannot be rendered: the forest has no composite surface", aFilename,
             (const char*)myFilename);
    return false;
  }
  // The heading is set to zero for the render so that the eight directions are relative to the
  // tree's own axes and not to how this one was planted. The checks above return before this
  // point, and nothing below returns until the heading is back.
  const float locHeading = locMaster->myHeading;
  const float locZero = 0.0f;
  locMaster->SetPosition(locMaster->myPosition.x, locMaster->myPosition.y, locMaster->myPosition.z, &locZero);
  PrepareMasterForImage(*locMaster);
  ZA3D_SpeedTreeImageView locView;
  locSetBillboardCamera(*locMaster, aKind, aDirectionIndex, locView);

  int locError = BILLBOARD_OK;
  const int locResult = locHost->RenderTreeImage(*locMaster, locView, aFilename);
  if (locResult == ZA3D_TREEIMAGE_NO_POST_EFFECTS)
    locError = BILLBOARD_NO_POST_EFFECTS;
  else if (locResult != ZA3D_TREEIMAGE_OK)
    locError = BILLBOARD_CAPTURE_FAILED;
  else
    locError = locFinishBillboard(aKind, aFilename);

  // Restored before the result is looked at, so success and failure both leave the tree with its
  // old heading.
  locMaster->SetPosition(locMaster->myPosition.x, locMaster->myPosition.y, locMaster->myPosition.z, &locHeading);
  if (locError == BILLBOARD_OK)
    return true;
  char locText[600];
  const char* locTree = myFilename;
  if (locError == BILLBOARD_NO_POST_EFFECTS)
    snprintf(locText, sizeof(locText), "Need PS2.0, and post fx enabled!");
  else if (locError == BILLBOARD_CAPTURE_FAILED)
    snprintf(locText, sizeof(locText), "Couldn't capture render target, talk to techteam! (file: \"%s\" for tree \"%s\"",
             aFilename, locTree);
  else if (locError == BILLBOARD_LOAD_FAILED)
    snprintf(locText, sizeof(locText), "Couldn't load billboard tga \"%s\" for tree \"%s\"", aFilename, locTree);
  else
    snprintf(locText, sizeof(locText), "Couldn't save billboard tga \"%s\" for tree \"%s\"", aFilename, locTree);
  KC_ERROR("ZA3D_SpeedTreeTemplateData::Editors_RenderBillboard_Internal: %s", locText);
  locHost->PrintConsole(locText);
  return false;
}

// View 0 is rendered and converted under aFilename itself. With anEightViewsFlag the eight views,
// 0 included, are then rendered to files of their own, joined into a strip and converted as well.
// A failure in that second stage leaves the single image and its DDS in place.
bool ZA3D_SpeedTreeTemplateData::Editors_RenderBillboards(int aKind, const char* aFilename, bool anEightViewsFlag)
{
  if (!Editors_RenderBillboard_Internal(aKind, aFilename, 0))
    return false;
  const bool locNormals = locIsNormalKind(aKind);
  if (!ConvertBillboardToDDS(aFilename, locNormals))
    return false;
  if (!anEightViewsFlag)
    return true;
  // The null entries let the clean-up loop delete all eight even when rendering stopped early.
  KC_Image* locImages[8] = {};
  bool locOk = true;
  for (int i = 0; i < 8 && locOk; ++i)
  {
    char locSuffix[16];
    snprintf(locSuffix, sizeof(locSuffix), "_%d.tga", i);
    // For "oak.tga", view 3 goes to "oak_3.tga".
    const KC_String locView = locReplaceExtension(aFilename, locSuffix);
    locOk = Editors_RenderBillboard_Internal(aKind, locView, i);
    if (locOk)
      locImages[i] = KC_Image::Load(locView);
    if (locOk && !locImages[i])
    {
      KC_ERROR("Billboard view \"%s\" of tree \"%s\" could not be read back", (const char*)locView, (const char*)myFilename);
      locOk = false;
    }
    // The view file is temporary: its pixels are in memory by now, and it is removed after a
    // failure too.
    KF_File::Delete(locView);
  }
  KC_Image* locStrip = locOk ? MakeMultiImage(locImages, 8) : nullptr;
  for (KC_Image* locImage : locImages)
    delete locImage;
  if (!locStrip)
    return false;
  // "oak.tga" gives "oak_multi.tga", from which the conversion below makes "oak_multi.dds"; the
  // TGA strip stays on disk.
  const KC_String locMulti = locReplaceExtension(aFilename, "_multi.tga");
  locOk = locStrip->Save(locMulti);
  delete locStrip;
  if (!locOk)
  {
    KC_ERROR("Couldn't save billboard tga \"%s\" for tree \"%s\"", (const char*)locMulti, (const char*)myFilename);
    return false;
  }
  return ConvertBillboardToDDS(locMulti, locNormals);
}
