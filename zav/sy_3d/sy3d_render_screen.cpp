// What the render front end puts on the screen around the world: the GUI
// drawer it attaches and draws, the render targets the post effects and the
// terrain read ("sy_3dview", "sy_heightmap"), the mini view, bitmaps and
// texts over the frame, the debug texture, the memory-state picture, and the
// skinning check of models.
#include "sy3d_render.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_systempaths.h"
#include "kg_guidrawer.h"
#include "ki_input.h"
#include "ki_time.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_rendersettings.h"
#include "kr_screenbitmap.h"
#include "kr_surfacehooks.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_world.h"
#include "za3d_postfx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Builds, draws and releases what lies over the 3D frame, and the named textures that other parts
// look up. A texture becomes drawable through locMakeBitmap, which wraps it in a surface instance
// that the caller then owns beside the bitmap. Screen bitmaps collect in a list that is drawn and
// emptied in one go, while the debug texture stays until it is replaced. Texts are handed to the
// shared GUI drawer and need its Render() to appear, which the mini view and the memory picture
// call themselves. The mini view borrows the world's switches, camera and detail setting and puts
// them back at its end.
SY3D_Render::CursorSource SY3D_Render::ourCursorSource = nullptr;

namespace
{
  // The render target flags of the 3D view (exact size, no pixels, made anew).
  const uint32_t locViewTargetFlags = 0x200700;
  // Side of the square memory picture in pixels; at 4 bytes each, 1024 x 1024 takes 4 MB.
  const int locMemoryStateSize = 1024;

  // Doubles from 1 until the value is reached, but stops at 4096: 1080 gives 2048, while 5000
  // gives 4096, so the result can be smaller than the value. Zero and negative values give 1.
  int locNextPowerOfTwo(int aValue)
  {
    int locPower = 1;
    while (locPower < aValue && locPower < 4096)
      locPower *= 2;
    return locPower;
  }

  // A bitmap over an instance of aSurface with a memory texture of the
  // pixels; the caller owns the instance. Null (nothing made) on failure.
  KR_Bitmap* locMakeBitmap(const char* aTextureName, const char* aSurface, KR_Texture* aTexture,
                           KR_SurfaceInstance** anInstanceOut)
  {
    *anInstanceOut = nullptr;
    // A null texture is accepted, so callers can pass on the result of a failed load without a
    // test of their own.
    if (!aTexture)
      return nullptr;
    // The surface functions are hooks that may be unset; without them this ends in the same error
    // path as a surface that could not be made.
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    KR_SurfaceInstance* locInstance =
      locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(aSurface, aTexture) : nullptr;
    // The caller's texture reference is used up here whether or not an instance was made, so
    // callers must neither release nor use the texture after this call.
    aTexture->Release();
    if (!locInstance)
    {
      KC_ERROR("No \"%s\" surface could be made for the texture \"%s\"", aSurface, aTextureName);
      return nullptr;
    }
    KR_Bitmap* locBitmap = KR_Bitmap::CreateFromSurfaceInstance(locInstance);
    if (!locBitmap)
    {
      // No one owns the instance yet and the output pointer is still null, so it has to be
      // destroyed here.
      if (locHooks.myDestroyInstance)
        locHooks.myDestroyInstance(locInstance);
      return nullptr;
    }
    *anInstanceOut = locInstance;
    return locBitmap;
  }

  void locQueueText(float anX, float aY, uint32_t aColor, const char* aText)
  {
    // Without a drawer, or with an empty string, the text is dropped silently.
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
    if (!locDrawer || !aText[0])
      return;
    const float locRect[4] = {anX, aY, 1.0f, 1.0f};
    locDrawer->DrawNarrowText(0, locRect, aText, aColor, false);
  }
}

// ---- The GUI drawer -----------------------------------------------------------------------

bool SY3D_Render::AttachGuiDrawer(const char* aFontFile, int aSize)
{
  // Tries three sources in turn: a drawer that already exists, a new one with the given font, and
  // last a bare one without text. The font arguments count only for the second.
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  if (!myGuiDrawer)
  {
    // The editor's drawer: its font, and font 1 an 8-pixel white one.
    myGuiDrawer = KG_GuiDrawer::CreateSkinless(aFontFile ? aFontFile : "", aSize, 255, 255, 255);
    if (myGuiDrawer)
      myGuiDrawer->AddFont(1, 8, 255, 255, 255, false);
  }
  if (!myGuiDrawer)
  {
    KC_ERROR("SY3D_Render: no font for the GUI drawer; it draws without text");
    myGuiDrawer = KG_GuiDrawer::CreateBare();
    if (myGuiDrawer && !myGuiDrawer->SetUp())
    {
      // The bare drawer was created but not set up, so the shared instance is destroyed and the
      // member cleared; the test below then reports the failure instead of using a dead pointer.
      KG_GuiDrawer::Destroy();
      myGuiDrawer = nullptr;
    }
  }
  if (!myGuiDrawer)
  {
    KC_ERROR("SY3D_Render: the GUI drawer could not be made");
    return false;
  }
  // Reached for a reused drawer as well as a new one, so both are fitted to the present screen.
  myGuiDrawer->Resize(true);
  return true;
}

// ---- Render targets -----------------------------------------------------------------------

void SY3D_Render::ReleasePostEffectTargets()
{
  // The post effects go first because Init() gave them the 3D view texture, which is released
  // next.
  if (myPostFX)
    myPostFX->Release();
  if (my3DViewTexture)
  {
    KR_RenderLock locLock;
    my3DViewTexture->Release();
  }
  // Texture and size are cleared together, so a second call finds no texture to release and no
  // stale size remains.
  my3DViewTexture = nullptr;
  my3DViewWidth = 0;
  my3DViewHeight = 0;
}

// Returns true on every path, even when no target is wanted or none could be made; my3DViewTexture
// being null is what tells that there is no target.
bool SY3D_Render::Create3DViewTexture()
{
  // The old target goes before the options are looked at, so calling this after post effects were
  // switched off also frees it.
  ReleasePostEffectTargets();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myOptions || !myOptions->myPostFXFlag || myScreenWidth <= 0 || myScreenHeight <= 0)
    return true;
  int locWidth = myScreenWidth;
  int locHeight = myScreenHeight;
  KR_TexturePixelData locRecord = {locWidth, locHeight, 32, nullptr, 0};
  KR_Texture* locTexture = KR_Texture::GetTexture("sy_3dview", 0, locViewTargetFlags, &locRecord);
  if (!locTexture)
  {
    // Some devices only make power-of-two targets.
    const int locLargest = locRender->GetCaps().myMaxTextureSize > 0 ? locRender->GetCaps().myMaxTextureSize
                                                                          : 4096;
    // The rounded size is cut to the device's limit: 1920 x 1080 becomes 2048 x 2048, or 1024 x
    // 1024 where the limit is 1024.
    locWidth = locNextPowerOfTwo(locWidth);
    locHeight = locNextPowerOfTwo(locHeight);
    locWidth = locWidth > locLargest ? locLargest : locWidth;
    locHeight = locHeight > locLargest ? locLargest : locHeight;
    locRecord = {locWidth, locHeight, 32, nullptr, 0};
    locTexture = KR_Texture::GetTexture("sy_3dview", 0, locViewTargetFlags, &locRecord);
  }
  KC_ASSERT_TEXT(locTexture, "my3DViewTexture");
  if (!locTexture)
  {
    KC_ERROR("SY3D_Render: the 3D view target \"sy_3dview\" (%dx%d) could not be made", locWidth, locHeight);
    return true;
  }
  my3DViewTexture = locTexture;
  // The target's own size is kept, because after the second attempt it can differ from the
  // screen's.
  my3DViewWidth = locWidth;
  my3DViewHeight = locHeight;
  if (myPostFX)
    myPostFX->Init(my3DViewTexture);
  return true;
}

void SY3D_Render::CreateHeightTexture()
{
  KR_Render* locRender = KR_Render::GetInstance();
  // The height map is needed only with the depth feather setting, and is not made on the D3D10
  // renderer.
  if (!locRender || !locRender->GetSettings().myZFeather || KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
    return;
  // The trailing parentheses zero the pixels, so the map starts out flat. The record only points
  // at this buffer, which must therefore live until the upload is done.
  uint32_t* locPixels = new uint32_t[256 * 256]();
  KR_TexturePixelData locRecord = {256, 256, 32, locPixels, 0};
  KR_RenderLock locLock;
  KR_Texture* locTexture = KR_Texture::GetTexture("sy_heightmap", KR_Texture::KIND_32BIT,
                                                  KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  if (locTexture && locTexture->UpdateMemoryTexture(locRecord))
  {
    // The terrain finds the texture by name; the front end's reference keeps
    // it alive (the last reference would delete it).
    if (myHeightTexture)
      myHeightTexture->Release();
    // The former reference was dropped only after the new one was taken, so if both are the same
    // texture its count never reaches zero in between.
    myHeightTexture = locTexture;
    myHeightTextureMadeFlag = true;
  }
  else
  {
    // After a failed upload only the new reference is given back; a height texture from an earlier
    // call stays in place.
    if (locTexture)
      locTexture->Release();
    KC_DEBUG("Something was wrong with the sy_heightmap texture");
  }
  delete[] locPixels;
}

// ---- The mini view ------------------------------------------------------------------------

void SY3D_Render::RenderMiniView(KR_Camera& aCamera, float aLodFactor, bool aForceFlag, MiniViewCallback aCallback,
                                 void* aData)
{
  KC_ASSERT_TEXT(!myInMiniViewFlag, "!myInMiniView");
  KR_Render* locRender = KR_Render::GetInstance();
  // A nested call, for instance out of aCallback, is refused: at its end it would clear the mini
  // view flags while the outer picture is still being drawn.
  if (!myWorld || myWorldFrameSuspendedFlag || !locRender || myInMiniViewFlag)
    return;
  KR_RenderLock locLock;
  // This preparation runs for the first mini view and again only when the caller forces it.
  if (!myMiniViewPreparedFlag || aForceFlag)
  {
    myMiniViewPreparedFlag = true;
    if (myOptions && myOptions->myShadowQuality == 1 && myOptions->myPostFXSoftShadowsFlag && myPostFX)
      myPostFX->ClearFirstBlurTexture();
    KR_Texture* locReflection = myWorld->GetWaterReflectionTexture();
    // The reflection pass is switched off for this view, so the water's target is filled with the
    // world's clear colour rather than left with whatever it held.
    if (locReflection && myOptions && myOptions->myWaterQuality > 0 && locRender->SetRenderTarget(locReflection, false, 0))
    {
      locRender->SetViewport(0, 0, locReflection->GetAllocatedWidth(), locReflection->GetAllocatedHeight(), 0.0f,
                             1.0f);
      const KR_Rect locRect = {0, 0, locReflection->GetAllocatedWidth(), locReflection->GetAllocatedHeight()};
      locRender->Clear(&locRect, 1, myWorld->GetClearColor(), 1.0f, 0);
      locRender->SetRenderTarget(nullptr, false, 0);
    }
  }
  // The costly passes stay off for the overview picture.
  myInExtraViewFlag = true;
  myInMiniViewFlag = true;
  SY3D_World& w = *myWorld;
  // Pointers to the switches let one loop save and clear them and another restore them. A new
  // switch must also raise the count of 9 in both arrays and both loops. There must be no early
  // return before the restoring loop, or the main view would lose these passes.
  bool* const locSwitches[9] = {&w.myRenderReflection, &w.myRenderAutoprops, &w.myRenderGrass,
                                &w.myRenderClouds, &w.myRenderSun, &w.myRenderTracks,
                                &w.myRenderDecals, &w.myShadowsEnable, &w.myWreckFxEnabled};
  bool locSaved[9];
  for (int i = 0; i < 9; ++i)
  {
    // Each value is saved, not assumed to be true, so a pass that was already off stays off
    // afterwards.
    locSaved[i] = *locSwitches[i];
    *locSwitches[i] = false;
  }
  KR_RenderSettings& locSettings = locRender->GetStoredSettings();
  // The old value is kept and written back instead of dividing the factor out again: 1.5 with a
  // factor of 2 draws at 3.0 and returns to exactly 1.5, and a factor of 0 does no harm.
  const float locLodFudge = locSettings.myGlobalLodFudgeValue;
  locSettings.myGlobalLodFudgeValue = locLodFudge * aLodFactor;

  w.SetCamera(aCamera);
  w.Render();
  // The callback runs while aCamera is still set and before the debug batches and the GUI drawer,
  // so what it queues there lands in this picture.
  if (aCallback)
    aCallback(aData);
  RenderDebugBatches();
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  if (myGuiDrawer)
    myGuiDrawer->Render();

  w.SetCamera(myMainCamera);
  // Gives the mini view a frame number of its own, so the picture drawn after it carries a
  // different one.
  ++KI_Time::ourFrameCounter;
  locSettings.myGlobalLodFudgeValue = locLodFudge;
  for (int i = 0; i < 9; ++i)
    *locSwitches[i] = locSaved[i];
  myInExtraViewFlag = false;
  myInMiniViewFlag = false;
}

// ---- Bitmaps and texts over the frame -----------------------------------------------------

bool SY3D_Render::AddScreenBitmap(const ScreenImage& anImage, const ScreenRect& aRect)
{
  // Each side must be 1 to 8192 pixels; anything else is turned down before a texture is touched.
  if (!anImage.myPixels || anImage.myWidth <= 0 || anImage.myHeight <= 0 || anImage.myWidth > 8192 ||
      anImage.myHeight > 8192)
  {
    KC_ERROR("SY3D_Render::AddScreenBitmap(): an image of %dx%d cannot be shown", anImage.myWidth, anImage.myHeight);
    return false;
  }
  char locName[32];
  // The list's count makes the name, so the first bitmap is SY_APPBITMAP0. The list is emptied
  // after drawing, so the same names come back with other images and sizes, which is why the
  // texture is forced to be recreated.
  snprintf(locName, sizeof(locName), "SY_APPBITMAP%d", myScreenBitmaps.Count());
  KR_TexturePixelData locRecord = {anImage.myWidth, anImage.myHeight, 32, const_cast<uint32_t*>(anImage.myPixels),
                                   0};
  KR_RenderLock locLock;
  KR_Texture* locTexture = KR_Texture::GetTexture(
    locName, KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | KR_TEXTUREFLAG_FORCERECREATE,
    &locRecord);
  if (locTexture && !locTexture->UpdateMemoryTexture(locRecord))
  {
    // The null texture carries the failure on into locMakeBitmap, which then returns null.
    locTexture->Release();
    locTexture = nullptr;
  }
  ScreenBitmap locEntry;
  KR_SurfaceInstance* locInstance = nullptr;
  locEntry.myBitmap = locMakeBitmap(locName, "INTERNAL_ALPHA", locTexture, &locInstance);
  // Nothing is left to free here, as locMakeBitmap has already given up both the texture and the
  // instance.
  if (!locEntry.myBitmap)
    return false;
  // From here the entry answers for the instance through mySurface, so the two pointers must be
  // freed together.
  locEntry.mySurface = new SY3D_TextureSurface(locInstance, true);
  const float W = float(myScreenWidth);
  const float H = float(myScreenHeight);
  // The rectangle is in fractions of the screen: on a width of 1920, 0.25 to 0.75 gives an X of
  // 480 and a width of 961, counting the last pixel.
  locEntry.myX = W * aRect.myX0;
  locEntry.myY = H * aRect.myY0;
  // A rectangle without extent on an axis shows the image's own size there.
  locEntry.myWidth = aRect.myX1 > aRect.myX0 ? W * (aRect.myX1 - aRect.myX0) + 1.0f : float(anImage.myWidth);
  locEntry.myHeight = aRect.myY1 > aRect.myY0 ? H * (aRect.myY1 - aRect.myY0) + 1.0f : float(anImage.myHeight);
  if (!myScreenBitmaps.Add(locEntry))
  {
    // The list did not take the entry, so both objects are freed here. The bitmap goes first,
    // since it was built on the surface's instance.
    delete locEntry.myBitmap;
    delete locEntry.mySurface;
    return false;
  }
  return true;
}

void SY3D_Render::DeleteScreenBitmaps()
{
  for (int i = 0; i < myScreenBitmaps.Count(); ++i)
  {
    // The same order as above: the bitmap before the surface it draws with.
    delete myScreenBitmaps[i].myBitmap;
    delete myScreenBitmaps[i].mySurface;
  }
  myScreenBitmaps.RemoveAll();
}

void SY3D_Render::RenderScreenBitmaps()
{
  for (int i = 0; i < myScreenBitmaps.Count(); ++i)
  {
    const ScreenBitmap& b = myScreenBitmaps[i];
    // The whole image is the source area, stretched to the entry's size. Drawing follows the order
    // of adding, so later bitmaps lie over earlier ones.
    b.myBitmap->Render(b.myX, b.myY, b.myWidth, b.myHeight, 0.0f, 0.0f, float(b.myBitmap->GetWidth()),
                       float(b.myBitmap->GetHeight()), false);
  }
  // An entry lasts for one drawing; a bitmap that should stay visible has to be added again for
  // the next frame.
  DeleteScreenBitmaps();
}

void SY3D_Render::DrawScreenText(uint32_t aColor, const float (&aPosition)[2], const char* aFormat, ...)
{
  char locText[4096];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // Longer texts are cut to 4095 characters and still end in a zero.
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  locQueueText(aPosition[0], aPosition[1], aColor, locText);
}

void SY3D_Render::DrawScreenTextShadowed(uint32_t aColor, uint32_t aShadowColor, const float (&aPosition)[2],
                                         const char* aFormat, ...)
{
  char locText[4096];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  // The top byte is the shadow's alpha: 0x80000000 gives 128 and draws, 0x00FFFFFF gives 0 and
  // skips the shadow. The shadow is queued first so that the text lies over it.
  if (aShadowColor >> 24)
    locQueueText(aPosition[0] + 0.002f, aPosition[1] + 0.002f, aShadowColor, locText);
  locQueueText(aPosition[0], aPosition[1], aColor, locText);
}

void SY3D_Render::DrawWorldText(uint32_t aColor, const KC_Vector3f& aPosition, const char* aFormat, ...)
{
  float x = 0.0f;
  float y = 0.0f;
  // A point that does not map to the screen shows no text, and the formatting is saved too.
  if (!myWorld || !myWorld->WorldToScreen(aPosition, &x, &y))
    return;
  char locText[4096];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  locQueueText(x, y, aColor, locText);
}

// ---- The skinning check -------------------------------------------------------------------

bool SY3D_Render::VerifyKRB(const KR_TemplateObject* aTemplate)
{
  if (!aTemplate)
    return true;
  const int locCount = aTemplate->GetNumBones();
  int i = 0;
  // Walks runs of neighbouring bones with the same group id. The ids 0, 0, 0, 1, 1, -1 make runs
  // of 3, 2 and 1, and the last is not checked because -1 means no group. Equal ids that are not
  // adjacent count as separate runs.
  while (i < locCount)
  {
    const KR_TemplateBone& locFirst = aTemplate->GetBone(i);
    const int locGroup = locFirst.myBoneGroupId;
    int locEnd = i + 1;
    while (locEnd < locCount && aTemplate->GetBone(locEnd).myBoneGroupId == locGroup)
      ++locEnd;
    if (locGroup != -1)
    {
      // The first bone's mesh and shader stand for the whole run.
      const KR_Mesh* locMesh = locFirst.myMesh;
      KC_ASSERT_TEXT(locMesh, "tbon->myMesh");
      KR_VertexShader* locShader = locMesh ? locMesh->myVertexShader : nullptr;
      // Without a mesh or a vertex shader there is no real limit to ask for, so 1000 takes its
      // place.
      const int locLimit = locShader ? locShader->GetMaxBones() : 1000;
      const int locBones = locEnd - i;
      if (locBones > locLimit)
      {
        KC_ERROR("ARTTEAM: \"%s\" HAS TOO MANY BONES (model has %d, max is %d, on mesh: %s with VS: %s)",
                 aTemplate->myName.GetString(), locBones, locLimit, locMesh ? locMesh->myName.GetString() : "",
                 locShader && locShader->GetName() ? locShader->GetName() : "");
        // Stops at the first run over its limit; later ones are not reported.
        return false;
      }
    }
    i = locEnd;
  }
  return true;
}

// ---- Debug texture ------------------------------------------------------------------------

void SY3D_Render::ClearDebugTexture()
{
  // The bitmap is deleted before the surface instance it was made from is let go.
  delete myDebugBitmap;
  myDebugBitmap = nullptr;
  myDebugSurface.Reset(nullptr, false);
}

bool SY3D_Render::SetDebugTexture(const char* aTextureName)
{
  // The old picture goes first in any case, so an empty or null name simply turns the display off
  // and counts as success.
  ClearDebugTexture();
  if (!aTextureName || !aTextureName[0])
    return true;
  KR_RenderLock locLock;
  KR_Texture* locTexture = KR_Texture::GetTexture(aTextureName, 0, KR_TEXTUREFLAG_NODEFAULT, nullptr);
  if (!locTexture)
  {
    KC_ERROR("DebugDrawTexture: there is no texture \"%s\"", aTextureName);
    return false;
  }
  KR_SurfaceInstance* locInstance = nullptr;
  myDebugBitmap = locMakeBitmap(aTextureName, "INTERNAL_SOLID", locTexture, &locInstance);
  // On failure locInstance is null, which leaves the surface empty next to the null bitmap.
  myDebugSurface.Reset(locInstance, true);
  return myDebugBitmap != nullptr;
}

void SY3D_Render::RenderDebugTexture()
{
  // Always a 512 x 512 square at the upper right, whatever the texture's size: on a 1920 wide
  // screen it starts at X 1408.
  if (myDebugBitmap)
    myDebugBitmap->Render(float(myScreenWidth - 512), 0.0f, 512.0f, 512.0f, 0.0f, 0.0f,
                          float(myDebugBitmap->GetWidth()), float(myDebugBitmap->GetHeight()), false);
}

// ---- The memory-state picture -------------------------------------------------------------

namespace
{
  // The memory picture saved as a numbered picture in the user's debug
  // folder (or the working folder); its path in aLastFile when saved.
  void locSaveMemoryPicture(uint32_t* somePixels, int N, KC_String& aLastFile)
  {
    KC_String locFolder;
    char locFile[64];
    // The number is the last update time in milliseconds, padded to nine digits. At 73512 ms the
    // file is zav_memstate_000073512.tga, as the path before it ends in the name's first half.
    snprintf(locFile, sizeof(locFile), "%09u.tga", KI_Time::ourLastUpdateMs);
    KC_String locPath;
    if (KC_SystemPaths::GetUserDocumentsPath(locFolder, "Debug/zav_memstate_"))
      locPath = locFolder;
    else
      locPath = "zav_memstate_";
    locPath += locFile;
    // The image's 32-bit order (blue, green, red, alpha) is the file's.
    KC_Image* locImage = KC_Image::CreateImage(32, unsigned(N), unsigned(N), somePixels);
    // aLastFile changes only after a successful save, so it keeps naming the last picture that was
    // really written.
    if (locImage && locImage->Save(locPath.GetString()))
      aLastFile = locPath;
    else
      KC_ERROR("The memory picture could not be saved to \"%s\"", locPath.GetString());
    delete locImage;
  }

  // A click on a "-" line break names the allocation's place in the debug log.
  void locLogClickedAllocation(const KC_String& aText)
  {
    KI_InputDevice* locMouse = KI_Input::GetInstance() ? KI_Input::GetInstance()->GetDevice(1, 0) : nullptr;
    const char* locMark = strstr(aText.GetString(), "-\n");
    if (!locMouse || !locMouse->WasPressed(0) || !locMark)
      return;
    // Skips the dash and its line break to reach the line after the mark. From
    // "Textures\n-\nfoo.cpp(10)\n" the log gets "foo.cpp(10) - Textures": that line first, then
    // the text's first line.
    const char* locStart = locMark + 2;
    const char* locEnd = strchr(locStart, '\n');
    const int locLength = locEnd ? int(locEnd - locStart) : int(strlen(locStart));
    const char* locFirstEnd = strchr(aText.GetString(), '\n');
    const int locFirstLength = locFirstEnd ? int(locFirstEnd - aText.GetString()) : int(aText.GetLength());
    KC_DEBUG("%.*s - %.*s", locLength, locStart, locFirstLength, aText.GetString());
  }
}

void SY3D_Render::RenderMemoryState()
{
  if (!myMemoryStateFill)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  // Saving and redrawing run on separate timers, each with its own switch and interval, and either
  // can be on without the other.
  const bool locSave = myMemSaveStateFlag && locNow - myLastMemorySaveTime > myMemSaveStateTime;
  if (locSave)
    myLastMemorySaveTime = locNow;
  const bool locUpdate = myMemDrawStateFlag && locNow - myLastMemoryUpdateTime > myMemUpdateStateTime;
  if (locUpdate)
    myLastMemoryUpdateTime = locNow;
  const int N = locMemoryStateSize;
  if (locSave || locUpdate)
  {
    // Made at the first need and kept for later fills.
    if (!myMemoryStatePixels)
      myMemoryStatePixels = new uint32_t[size_t(N) * N]();
    // One fill serves both purposes when the two timers are due in the same frame.
    myMemoryStateFill(myMemoryStatePixels, N, N);
    // Stays set when the fill was only for saving, so the bitmap catches up once drawing is
    // switched on.
    myMemoryStateChangedFlag = true;
  }
  if (locSave)
    locSaveMemoryPicture(myMemoryStatePixels, N, myLastMemoryStateFile);
  if (myMemDrawStateFlag && myMemoryStatePixels)
  {
    KC_Image* locImage = nullptr;
    // An image is built only for a first bitmap or changed pixels; in the frames between, the
    // existing bitmap is drawn again without an upload.
    if (!myMemoryStateBitmap || myMemoryStateChangedFlag)
      locImage = KC_Image::CreateImage(32, unsigned(N), unsigned(N), myMemoryStatePixels);
    if (locImage && !myMemoryStateBitmap)
      myMemoryStateBitmap = KR_Bitmap::CreateFromImage(*locImage, "DebugRenderMemoryStateTexture", false);
    else if (locImage)
      myMemoryStateBitmap->SetNewContent(*locImage);
    delete locImage;
    myMemoryStateChangedFlag = false;
    if (myMemoryStateBitmap)
      myMemoryStateBitmap->Render(0.0f, 0.0f, float(myMemoryStateBitmap->GetWidth()),
                                  float(myMemoryStateBitmap->GetHeight()), 0.0f, 0.0f,
                                  float(myMemoryStateBitmap->GetWidth()), float(myMemoryStateBitmap->GetHeight()),
                                  false);
  }
  // What the cursor points at, with a shadow.
  int locX = 0;
  int locY = 0;
  KC_String locText;
  // The tests run left to right, so the describe function gets a position only when the cursor
  // source supplied one. The picture lies unscaled at the screen's upper left, so the cursor
  // position serves as a picture position as it is.
  if (!myMemoryStateDescribe || !ourCursorSource || !ourCursorSource(&locX, &locY) ||
      !myMemoryStateDescribe(locX, locY, N, N, locText) || locText.IsEmpty())
    return;
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  if (myGuiDrawer)
  {
    // The drawer works in relative units, so the 2.5 pixel shift is converted first. The white
    // text is queued last, halfway between the two copies in colour 0, which leaves an edge on
    // both sides of it.
    const float locDx = KG_GuiDrawer::ToRelativeX(2.5f);
    const float locDy = KG_GuiDrawer::ToRelativeY(2.5f);
    locQueueText(0.1f, 0.1f, 0, locText.GetString());
    locQueueText(0.1f + locDx, 0.1f + locDy, 0, locText.GetString());
    locQueueText(0.1f + locDx * 0.5f, 0.1f + locDy * 0.5f, 0xFFFFFFFF, locText.GetString());
    myGuiDrawer->Render();
  }
  // Comes after the drawing and does not depend on a drawer, so clicks are logged even when no
  // text can be shown.
  locLogClickedAllocation(locText);
}
