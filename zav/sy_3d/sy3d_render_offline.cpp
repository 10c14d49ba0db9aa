// The front end's offline renders: the six faces of a cube map, the map's
// top-down minimap background and screenshots larger than the screen made
// from tiles. Each changes the camera, the screen size or the quality
// switches for its duration and puts every one of them back, also when a
// step fails.
#include "sy3d_render.h"

#include "kc_debug.h"
#include "kc_ddssaver.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kr_camera.h"
#include "kr_math.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_world.h"
#include "sy3d_worldparse.h"
#include "sy3d_worldpasses.h"
#include "za3d_fowmanager.h"
#include "za3d_sun.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <chrono>

namespace
{
  // One viewing direction of the cube: the two letters that end its file name and the angles, in
  // radians, that locOrient turns into the camera's rows.
  struct CubeFace
  {
    const char* myName;
    float myHeading, myPitch, myBank;
  };
  const float locPi = 3.14159265358979f;
  // Rendering and the DDS conversion both walk this table, which keeps the names of a face's TGA
  // and DDS files in step. The first four faces go round by quarter turns of heading at level
  // pitch; PY and NY keep heading 0 and pitch a quarter turn either way.
  const CubeFace locCubeFaces[6] = {
    {"PZ", 0.0f, 0.0f, 0.0f},          {"PX", locPi / 2.0f, 0.0f, 0.0f}, {"NZ", locPi, 0.0f, 0.0f},
    {"NX", 3.0f * locPi / 2.0f, 0.0f, 0.0f}, {"PY", 0.0f, -locPi / 2.0f, 0.0f}, {"NY", 0.0f, locPi / 2.0f, 0.0f},
  };

  // The camera's rows right, up and forward from heading, pitch and bank.
  void locOrient(KR_Camera& aCamera, float aHeading, float aPitch, float aBank)
  {
    float e[9];
    // e holds the rotation row by row, so row 1, column 2 is e[5]. The matrix's row 3 and column 3
    // are left as they were; locPlace fills those in, so a camera needs both calls before its
    // matrix is complete.
    KR_MathUtil::GetRotationFromAngles(KC_Vector3f(aHeading, aPitch, aBank), e);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        aCamera.myMatrix(r, c) = e[r * 3 + c];
  }

  // Writes the position into row 3 and sets column 3 to 0, 0, 0, 1. The 3 x 3 rotation is not
  // touched, so the order of locOrient and locPlace does not matter.
  void locPlace(KR_Camera& aCamera, const KC_Vector3f& aPosition)
  {
    aCamera.myMatrix(3, 0) = aPosition.x;
    aCamera.myMatrix(3, 1) = aPosition.y;
    aCamera.myMatrix(3, 2) = aPosition.z;
    aCamera.myMatrix(0, 3) = aCamera.myMatrix(1, 3) = aCamera.myMatrix(2, 3) = 0.0f;
    aCamera.myMatrix(3, 3) = 1.0f;
  }

  // A file counts as present when it can be opened for reading; its size and content are not
  // looked at.
  bool locFileExists(const char* aPath)
  {
    FILE* f = fopen(aPath, "rb");
    if (f)
      fclose(f);
    return f != nullptr;
  }

  // The renderer writes its own picture format under any other name than
  // ".dds": the picture goes through an uncompressed DDS copy read back and
  // is written in the format its name asks for (true TGA files for the cube
  // faces and the minimap), which the image loader and the DDS conversion
  // can read.
  bool locWriteFace(KR_Render* aRender, KR_Texture* aTarget, const char* aTgaPath)
  {
    // Without an image factory there is nothing to convert with, so the renderer writes directly
    // under the wanted name and in whatever format it picks for it.
    KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
    if (!locFactory)
      return aRender->SaveTexture(aTarget, aTgaPath, 0, 0);
    // Larger than the 512 characters the cube faces use for their paths, so the added ".face.dds"
    // is not cut off for them.
    char locCopy[600];
    snprintf(locCopy, sizeof(locCopy), "%s.face.dds", aTgaPath);
    KC_Image* locImage = aRender->SaveTexture(aTarget, locCopy, 0, 0) ? KC_Image::Load(locCopy) : nullptr;
    // The copy is removed only after Load has read it, and also when saving or loading failed, so
    // no temporary file stays beside the picture. locImage is null in those cases, which makes the
    // result false and the delete below harmless.
    remove(locCopy);
    const bool locOk = locImage && locFactory->Save(aTgaPath, *locImage, 24);
    delete locImage;
    return locOk;
  }
}

// ---- Names ----------------------------------------------------------------------------------------

void SY3D_Render::BuildMinimapPath(const char* aMissionName, KC_String& aPathOut)
{
  // One path component of plain characters, never "." or "..".
  bool locSafe = aMissionName && *aMissionName && strcmp(aMissionName, ".") != 0 && strcmp(aMissionName, "..") != 0 &&
                 strlen(aMissionName) < 200;
  // locSafe is tested before *p, so a null name is never read. One separator, wildcard or control
  // character is enough to refuse the whole name; it is not repaired.
  for (const char* p = aMissionName; locSafe && *p; ++p)
  {
    const unsigned char c = (unsigned char)*p;
    if (c < 32 || c == 127 || strchr("/\\:*?\"<>|", c))
      locSafe = false;
  }
  // A null or empty name takes the same fallback path silently; the error is for names that were
  // given but refused.
  if (aMissionName && *aMissionName && !locSafe)
    KC_ERROR("The mission name \"%s\" is not one file name: the minimap is written to the working folder",
             aMissionName);
  // Names are held under 200 characters, so the longest path is 5 + 199 + 24 = 228 characters and
  // fits without being cut.
  char locPath[260];
  if (locSafe)
    snprintf(locPath, sizeof(locPath), "maps/%s/OverviewExtendedMap.tga", aMissionName);
  else
    snprintf(locPath, sizeof(locPath), "OverviewExtendedMap.tga");
  aPathOut = locPath;
}

// Puts the scale into the name, so the tiled picture does not overwrite the plain screenshot:
// "shot.tga" at scale 4 gives "shot_X4.tga", and "shot" gives the same. The extension is matched
// in any case; a null name gives "_X4.tga".
void SY3D_Render::BuildTiledScreenshotName(const char* aFileName, int aScale, KC_String& aNameOut)
{
  char locBase[256];
  snprintf(locBase, sizeof(locBase), "%s", aFileName ? aFileName : "");
  const size_t n = strlen(locBase);
  if (n >= 4 && KC_EndsWithNoCase(locBase, ".tga"))
    locBase[n - 4] = 0;
  char locName[300];
  snprintf(locName, sizeof(locName), "%s_X%d.tga", locBase, aScale);
  aNameOut = locName;
}

// ---- Cube maps ------------------------------------------------------------------------------------

namespace
{
  // The six faces' DDS files, written in process: each face's image blurred
  // by 2, saved again and encoded; false (and the error logged) at the first
  // that was not written.
  bool locConvertFacesToDDS(const char* aName)
  {
    // Needs the TGA files that RenderCubeFaces has written. Each is overwritten with its blurred
    // picture because the converter reads from a file and not from memory, so a second run over
    // the same files would blur them again.
    for (int f = 0; f < 6; ++f)
    {
      char locTga[512], locDds[512];
      snprintf(locTga, sizeof(locTga), "%s_%s.tga", aName, locCubeFaces[f].myName);
      snprintf(locDds, sizeof(locDds), "%s_%s.dds", aName, locCubeFaces[f].myName);
      KC_Image* locImage = KC_Image::Load(locTga);
      KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
      const char* locOptions[] = {"-24 dxt1c", nullptr};
      // The chain stops at the first step that fails, so Blur is not called on a null image and
      // Convert does not run on a TGA that could not be saved again. The image is deleted
      // afterwards in either case.
      const bool locWritten = locImage && locImage->Blur(2) && locFactory &&
                              locFactory->Save(locTga, *locImage, 24) &&
                              KC_DDSSaver::Convert(locTga, locDds, locOptions) && locFileExists(locDds);
      delete locImage;
      if (!locWritten)
      {
        KC_ERROR("RenderCubemap: the DDS face %s was not written", locDds);
        return false;
      }
    }
    return true;
  }
}

// The six faces rendered from aPosition into aTarget, each written as
// "<name>_<face>.tga"; false (and the error logged) at the first that fails.
bool SY3D_Render::RenderCubeFaces(KR_Render* aRender, KR_Texture* aTarget, const char* aName,
                                  const KC_Vector3f& aPosition, int aWidth, int aHeight, int aPauseMs)
{
  SY3D_World& w = *myWorld;
  bool locOk = true;
  for (int f = 0; f < 6 && locOk; ++f)
  {
    const CubeFace& c = locCubeFaces[f];
    locOrient(myMainCamera, c.myHeading, c.myPitch, c.myBank);
    locPlace(myMainCamera, aPosition);
    // The explicit viewport is set after UpdateViewport, so the world's camera gets the face's own
    // rectangle. The world is handed the camera anew for each face, since only myMainCamera has
    // been turned so far.
    UpdateViewport(1.0f, false);
    myMainCamera.SetViewport(0, 0, aWidth, aHeight, 1.0f);
    w.SetCamera(myMainCamera);
    if (!aRender->BeginDraw(true))
    {
      KC_ERROR("RenderCubemap: the renderer could not begin face %s", c.myName);
      locOk = false;
      break;
    }
    // The sun's flares draw in full and the clouds do not cover it.
    ZA3D_Sun::ourCubeMapCaptureFlag = true;
    // The capture flag is static and shared, so it is raised just around this call. The early exit
    // for a failed BeginDraw lies before it and cannot leave it set.
    w.Render();
    ZA3D_Sun::ourCubeMapCaptureFlag = false;
    aRender->EndDraw();
    char locFile[512];
    snprintf(locFile, sizeof(locFile), "%s_%s.tga", aName, c.myName);
    // The target is written once the frame has ended and before the next face draws over the same
    // texture. The file is then looked for on disk as well, so success does not rest on the return
    // value alone.
    if (!locWriteFace(aRender, aTarget, locFile) || !locFileExists(locFile))
    {
      KC_ERROR("RenderCubemap: face %s was not written", locFile);
      locOk = false;
    }
    if (aPauseMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(aPauseMs));
  }
  return locOk;
}

bool SY3D_Render::RenderCubemap(const char* aName, const KC_Vector3f& aPosition, int aWidth, int aHeight,
                                bool aSkipConversionFlag, int aPauseMs)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // These checks come before anything is changed, so this return has nothing to restore. The same
  // holds for a missing render target below.
  if (!locRender || locRender->GetSettings().myFullscreen || !myWorld || !aName || aWidth <= 0 || aHeight <= 0)
  {
    KC_ERROR("RenderCubemap: needs a windowed renderer, a world and a face size (%s)", aName ? aName : "");
    return false;
  }
  KR_RenderLock locLock;
  SY3D_World& w = *myWorld;
  KR_TexturePixelData locPixels = {aWidth, aHeight, 32, nullptr, 768};
  KR_Texture* locTarget =
    KR_Texture::GetTexture("_cube_render_target_", KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  if (!locTarget)
  {
    KC_ERROR("RenderCubemap: no render target of %d x %d", aWidth, aHeight);
    return false;
  }

  // What the render changes, to be given back on every way out.
  const bool locSavedSuppress = myConsoleUpdateSuppressedFlag;
  KR_Texture* locSavedScene = SY3D_WorldPasses::ourSceneTarget;
  const KR_Camera locSavedCamera = myMainCamera;
  const int locSavedW = myScreenWidth, locSavedH = myScreenHeight;
  const bool locSavedEffects = w.myPostFXEnabled, locSavedClouds = w.myRenderClouds;
  const bool locSavedPostFX = myOptions ? bool(myOptions->myPostFXFlag) : false;
  const bool locSavedBloom = myOptions ? bool(myOptions->myPostFXBloomFlag) : false;

  myConsoleUpdateSuppressedFlag = true;
  w.SetSceneTarget(locTarget);
  SetScreenSize(aWidth, aHeight);
  w.myPostFXEnabled = true;
  w.myRenderClouds = false;
  if (myOptions)
  {
    myOptions->myPostFXFlag = true;
    myOptions->myPostFXBloomFlag = true;
  }
  // A quarter circle: six views of 90 degrees along the axes meet at their edges when the faces
  // are square. Width and height are not forced to be equal here.
  myMainCamera.SetFovClamped(locPi / 2.0f);

  // Failures are carried in locOk instead of returning, so a face or a conversion that failed
  // still passes through the restoring code below.
  bool locOk = RenderCubeFaces(locRender, locTarget, aName, aPosition, aWidth, aHeight, aPauseMs);
  if (locOk && !aSkipConversionFlag)
    locOk = locConvertFacesToDDS(aName);

  // Everything back.
  w.SetSceneTarget(locSavedScene);
  // World and renderer both go back to the old scene target before the cube target is released, so
  // neither is left pointing at a texture that has been given up.
  locRender->SetRenderTarget(locSavedScene, true, 0);
  locTarget->Release();
  myMainCamera = locSavedCamera;
  SetScreenSize(locSavedW, locSavedH);
  w.myPostFXEnabled = locSavedEffects;
  w.myRenderClouds = locSavedClouds;
  if (myOptions)
  {
    myOptions->myPostFXFlag = locSavedPostFX;
    myOptions->myPostFXBloomFlag = locSavedBloom;
  }
  // The world was last given the camera of a cube face, so restoring myMainCamera alone would not
  // be enough.
  w.SetCamera(myMainCamera);
  myConsoleUpdateSuppressedFlag = locSavedSuppress;
  return locOk;
}

// ---- The minimap background -----------------------------------------------------------------------

bool SY3D_Render::RenderMinimapBackground(const char* aFileName, float aMargin)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myWorld || !aFileName)
    return false;
  KR_RenderLock locLock;
  SY3D_World& w = *myWorld;
  // The size 256 x 256 is repeated in the viewport and the clear rectangle below; all three have
  // to change together.
  KR_TexturePixelData locPixels = {256, 256, 32, nullptr, 8964};
  KR_Texture* locTarget = KR_Texture::GetTexture("sy_minimap_background_rt", KR_Texture::KIND_32BIT,
                                                 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  if (!locTarget)
  {
    KC_ERROR("RenderMinimapBackground: no 256 x 256 render target");
    return false;
  }
  KR_Texture* locSavedScene = SY3D_WorldPasses::ourSceneTarget;
  const bool locSavedPostFX = myOptions ? bool(myOptions->myPostFXFlag) : false;
  const bool locSavedShadows = w.myShadowsEnable, locSavedMegamap = w.myMegamapMode, locSavedClouds = w.myRenderClouds;
  w.SetSceneTarget(locTarget);
  if (myOptions)
    myOptions->myPostFXFlag = false;
  w.myShadowsEnable = false;
  w.myMegamapMode = true;
  w.myRenderClouds = false;

  // Works on a copy, so myMainCamera stays valid and is simply handed back to the world at the
  // end.
  KR_Camera locCamera = myMainCamera;
  locOrient(locCamera, locPi, locPi / 2.0f, 0.0f);
  // The tangent is of half the 1.4835299 field of view set below, about 42.5 degrees. At that
  // height the view reaches aMargin + 768 to each side of (768, 768) on ground at height 0: with
  // margin 0 the camera stands about 838 up and sees 0 to 1536 both ways. Field of view and
  // tangent must be changed as a pair.
  locPlace(locCamera, KC_Vector3f(768.0f, (aMargin + 768.0f) / float(std::tan(0.7417649527390798)), 768.0f));
  locCamera.SetViewport(0, 0, 256, 256, 1.0f);
  locCamera.SetFovClamped(1.4835299f);
  locCamera.UpdateProjection(1.0f);
  w.SetCamera(locCamera);
  bool locOk = locRender->BeginDraw(true);
  if (locOk)
  {
    const KR_Rect locRect = {0, 0, 256, 256};
    locRender->SetRenderTarget(locTarget, true, 0);
    locRender->Clear(&locRect, 1, 0, 1.0f, 0);
    ZA3D_FOWManager::ourMinimapBackgroundFlag = true;
    w.Render();
    ZA3D_FOWManager::ourMinimapBackgroundFlag = false;
    locRender->EndDraw();
  }
  else
    KC_ERROR("RenderMinimapBackground: the renderer could not begin the frame");

  w.myShadowsEnable = locSavedShadows;
  w.myMegamapMode = locSavedMegamap;
  w.myRenderClouds = locSavedClouds;
  if (myOptions)
    myOptions->myPostFXFlag = locSavedPostFX;
  w.SetCamera(myMainCamera);
  w.SetSceneTarget(locSavedScene);
  locRender->SetRenderTarget(locSavedScene, true, 0);
  // Written after the world and the renderer have left the target, but before Release, while the
  // texture is still held. Nothing is written when the frame could not begin.
  if (locOk && !locWriteFace(locRender, locTarget, aFileName))
  {
    KC_ERROR("RenderMinimapBackground: %s was not written", aFileName);
    locOk = false;
  }
  locTarget->Release();
  return locOk;
}

// ---- Screenshots --------------------------------------------------------------------------------------

bool SY3D_Render::RequestScreenshot(const char* aFileName)
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && aFileName && locRender->SaveScreenshot(aFileName, false, true);
}

// Keeps one name only: a second call before the first is used replaces it. The characters are
// copied, so the caller's buffer need not outlive the call, and true means stored, not saved.
bool SY3D_Render::QueueScreenshot(const char* aFileName)
{
  // A longer name would be cut into another file's name: refused.
  if (!aFileName || !aFileName[0] || strlen(aFileName) >= sizeof(myPendingScreenshot))
    return false;
  memcpy(myPendingScreenshot, aFileName, strlen(aFileName) + 1);
  return true;
}

bool SY3D_Render::SaveLargeScreenshot(const char* aFileName, int aScale)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myWorld || aScale <= 0 || !aFileName)
    return false;
  KR_RenderLock locLock;
  SY3D_World& w = *myWorld;
  // The screen as it is.
  if (!locRender->BeginDraw(true))
    return false;
  w.Render();
  locRender->EndDraw();
  // The picture at normal size goes out under the name as given. At scale 1 that is the whole job;
  // at larger scales it stays on disk even when the tiles fail later.
  if (!RequestScreenshot(aFileName))
    return false;
  if (aScale <= 1)
    return true;

  // The tiles.
  const int W = locRender->GetSettings().myWidth, H = locRender->GetSettings().myHeight;
  if (W <= 0 || H <= 0)
    return false;
  uint32_t* locTile = new (std::nothrow) uint32_t[size_t(W) * size_t(H)];
  KC_Image* locImage = nullptr;
  // The scale is lowered until a picture can be allocated, down to 2. The file name is built from
  // s and not aScale, so a request for 4 that only fits at 3 ends in "_X3.tga".
  int s = aScale;
  while (locTile && s >= 2 && !(locImage = KC_Image::CreateImage(24, unsigned(W * s), unsigned(H * s))))
    --s;
  // locImage is null whenever this branch is taken, since the loop does not run without a tile
  // buffer; only the buffer has to be freed.
  if (!locTile || !locImage)
  {
    KC_ERROR("SaveLargeScreenshot: no room for a picture of %d x %d", W * aScale, H * aScale);
    delete[] locTile;
    return false;
  }
  const KR_Camera locSaved = myMainCamera;
  bool locOk = true;
  myMainCamera.myProjectionScaleX = myMainCamera.myProjectionScaleY = float(s);
  for (int i = 0; i < s && locOk; ++i)
    for (int j = 0; j < s && locOk; ++j)
    {
      // i counts tiles downwards and j across, as in the copy below. Each tile is rendered at full
      // screen size, so the s * s tiles give s times the screen's width and height.
      SY3D_GetTileOffset(i, j, s, myMainCamera.myProjectionOffsetX, myMainCamera.myProjectionOffsetY);
      myMainCamera.UpdateProjection(-1.0f);
      w.SetCamera(myMainCamera);
      locOk = locRender->BeginDraw(true);
      if (!locOk)
        break;
      w.Render();
      locRender->EndDraw();
      locOk = locRender->DumpScreenTemp(locTile, true);
      // 0xAARRGGBB pixels into the picture's 3-byte pixels (red, green, blue).
      uint8_t* locDest = static_cast<uint8_t*>(locImage->GetData());
      // Rows are addressed as packed, with no padding between them. With an 800 x 600 screen and s
      // = 2 the pitch is 4800 bytes, so pixel x = 5, y = 10 of tile i = 1, j = 0 lands at 610 *
      // 4800 + 15 = 2928015.
      const int locPitch = W * s * 3;
      for (int y = 0; y < H && locOk; ++y)
        for (int x = 0; x < W; ++x)
        {
          const uint32_t p = locTile[size_t(y) * W + x];
          uint8_t* d = locDest + size_t(i * H + y) * locPitch + size_t(j * W + x) * 3;
          d[0] = uint8_t(p >> 16);
          d[1] = uint8_t(p >> 8);
          d[2] = uint8_t(p);
        }
    }
  // The copy taken before the loop brings back the projection scale and offsets together with
  // everything else in the camera, also after a tile that failed.
  myMainCamera = locSaved;
  w.SetCamera(myMainCamera);
  UpdateViewport(1.0f, false);
  KC_String locName;
  BuildTiledScreenshotName(aFileName, s, locName);
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  if (locOk)
    locOk = locFactory && locFactory->Save(locName.GetString(), *locImage, 24);
  if (!locOk)
    KC_ERROR("SaveLargeScreenshot: %s was not written", locName.GetString());
  delete locImage;
  delete[] locTile;
  ++KR_Render::ourFrameCount;
  return locOk;
}
