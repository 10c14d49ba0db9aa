/*
 * Draws a loaded movie frame by frame as its own lit scene. Init sets up the environment map and
 * bloom, LoadKMovie or SetKMovie hands over the movie, and ClearMovie gives up both the movie and
 * the bloom setup, so a room that is filled again needs Init for its bloom. Render moves the
 * camera, updates the movie and then runs an ambient pass, a pass per accepted light and a final
 * pass, all through DrawObjects, before the fade and post effects. The members for pass index,
 * draw flags, light mask and current light describe the pass being drawn, and myPasses records
 * each one when it is done.
 */
#include "za3d_briefingroom.h"

#include "kr_renderstates.h"
#include "kr_scriptcamera.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_guidrawer.h"
#include "km_movie.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_scriptcamera.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_customshaders.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldpasses.h"
#include "sy3d_worldvariables.h"
#include "za3d_bloom.h"
#include "za3d_kmovieplayer.h"
#include "za3d_postfx.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  const float locDegreesToRadians = 0.017453292f;

  // Rotation about the vertical axis: x' = x cos a + z sin a, z' = z cos a - x sin a.
  KC_Vector3f locRotateY(const KC_Vector3f& aVector, float anAngle)
  {
    // The angle is in radians and the height is left alone. A positive angle turns +z towards +x:
    // (0, 0, 1) turned by 90 degrees gives (1, 0, 0).
    const float c = std::cos(anAngle), s = std::sin(anAngle);
    return KC_Vector3f(aVector.x * c + aVector.z * s, aVector.y, aVector.z * c - aVector.x * s);
  }
}

ZA3D_BriefingRoom::ZA3D_BriefingRoom()
  : myCamera(nullptr),
    myOwnCameraFlag(false),
    myForceShadowsFlag(false),
    myKMovie(nullptr),
    myPostEffectsFlag(false),
    myEnvMap(nullptr),
    myFade{0.0f, 0.0f, 0.0f, 0.0f},
    myDrawFlags(0),
    myLightMask(0),
    myCurrentLight(nullptr),
    myPassIndex(0),
    mySideLight{1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
    myPasses(8, 8)
{
  // The host's camera is borrowed. Only when it has none does the room make and initialise its
  // own, and myOwnCameraFlag remembers which of the two the destructor may delete.
  myCamera = ZA3D_KMoviePlayer::GetHost().GetScriptCamera();
  if (!myCamera)
  {
    myCamera = new KR_ScriptCamera();
    myCamera->Init();
    myOwnCameraFlag = true;
  }
  for (KC_Vector4f& locParam : mySideLightParams)
    locParam = KC_Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

ZA3D_BriefingRoom::~ZA3D_BriefingRoom()
{
  // Goes first because it still needs the host and the bloom manager to give back the shadows and
  // the setup.
  ClearMovie();
  if (myEnvMap)
    myEnvMap->Release();
  myEnvMap = nullptr;
  if (myOwnCameraFlag)
    delete myCamera;
  myCamera = nullptr;
}

// The extension is matched without regard to case: "units/tank.KRB" gives "units/tank.sdw".
// Another extension is kept, so "tank.abc" gives "tank.abc.sdw", and a null name gives just
// ".sdw".
KC_String ZA3D_BriefingRoom::ShadowFileName(const char* aModelFile)
{
  KC_String locName(aModelFile ? aModelFile : "");
  const int locLength = locName.GetLength();
  if (locLength >= 4 && KC_StrCmpNoCase(locName.GetString() + locLength - 4, ".krb") == 0)
    locName = KC_String(locName.GetString(), locLength - 4);
  locName += ".sdw";
  return locName;
}

// An empty map name skips the cube map and an empty bloom name or file skips the bloom. A bloom
// setup that does not load is no failure here: the result stays true and the post effects stay
// off.
bool ZA3D_BriefingRoom::Init(const char* aBloomConfigFile, const char* aBloomSetup, const char* anEnvMap)
{
  if (anEnvMap && anEnvMap[0])
  {
    char locName[256];
    snprintf(locName, sizeof(locName), "%s", anEnvMap);
    const size_t locLength = strlen(locName);
    // The length test keeps the pointer inside the buffer for names shorter than the five
    // characters of the extension.
    if (locLength >= 5 && KC_StrCmpNoCase(locName + locLength - 5, ".cube") == 0)
      locName[locLength - 5] = 0;
    myEnvMap = KR_Texture::GetTextureWithSuffixes(locName, "$MAPENVMAP", KR_Texture::KIND_DEFAULT, 0x4001, nullptr, -1);
    if (!myEnvMap)
      myEnvMap = KR_Texture::GetTextureWithSuffixes("surfaces/textures/defaultcubemap", "$MAPENVMAP",
                                                    KR_Texture::KIND_DEFAULT, 0x4001, nullptr, -1);
    if (!myEnvMap)
    {
      KC_ERROR("WARNING: SY3D_World::LoadMapEnvmap(): Couldn't load map cubemap (file: %s)", locName);
      return false;
    }
  }
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  ZA3D_BloomManager* locBloom = locRender ? locRender->GetBloomManager() : nullptr;
  if (aBloomConfigFile && aBloomConfigFile[0] && aBloomSetup && aBloomSetup[0] && locBloom)
  {
    locBloom->SetEnabled(true);
    if (locBloom->SetSetup(aBloomConfigFile, aBloomSetup))
    {
      // This flag switches on the whole post-effect block at the end of Render. The name is kept
      // so that ClearMovie can remove the setup from the shared manager.
      myPostEffectsFlag = true;
      myBloomSetup = aBloomSetup;
    }
  }
  return true;
}

// Tries the binary loader first and the other one only if that fails. The member is set last, so a
// failed load leaves the room empty. A room that already holds a movie refuses a second one; call
// ClearMovie before.
bool ZA3D_BriefingRoom::LoadKMovie(const char* aMovieFile)
{
  KC_ASSERT_TEXT(!myKMovie, "!myKMovie");
  if (myKMovie || !aMovieFile)
    return false;
  KM_Movie* locMovie = new KM_Movie();
  if (!locMovie->LoadBinary(aMovieFile) && !locMovie->Load(aMovieFile, true, false, false))
  {
    delete locMovie;
    return false;
  }
  LoadShadows(*locMovie);
  myKMovie = locMovie;
  return true;
}

// Objects that already have a shadow are passed over, so a repeated call loads just the missing
// ones and counts only those. A model without a shadow file is normal and is skipped silently.
int ZA3D_BriefingRoom::LoadShadows(KM_Movie& aMovie)
{
  ZA3D_KMoviePlayerHost& locHost = ZA3D_KMoviePlayer::GetHost();
  int locLoaded = 0;
  for (int i = 0; i < aMovie.GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = aMovie.GetObject(i);
    KR_MainObject* locModel = locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT ? locObject->GetModel() : nullptr;
    if (!locModel || !locModel->GetTemplate() || locObject->myShadow)
      continue;
    const KC_String locShadow = ShadowFileName(locModel->GetTemplate()->myName);
    if (!KF_File::FileExists(locShadow))
      continue;
    locObject->myShadow = locHost.LoadStencilShadow(locShadow, locModel);
    if (!locObject->myShadow)
      KC_ERROR("couldn't load (%s)", locShadow.GetString());
    else
      ++locLoaded;
  }
  return locLoaded;
}

// The room takes ownership: ClearMovie deletes the movie, so it must come from new and the caller
// must not delete it. Shadows are not loaded here; the caller runs LoadShadows if it wants them.
bool ZA3D_BriefingRoom::SetKMovie(KM_Movie* aMovie)
{
  KC_ASSERT_TEXT(!myKMovie, "!myKMovie");
  myKMovie = aMovie;
  return true;
}

// The movie's objects hold the only pointers to their shadows used here, so the shadows go back to
// the host before the movie is deleted. A second call finds no movie and no setup name and does
// nothing.
void ZA3D_BriefingRoom::ClearMovie()
{
  if (myKMovie)
  {
    ZA3D_KMoviePlayerHost& locHost = ZA3D_KMoviePlayer::GetHost();
    for (int i = 0; i < myKMovie->GetNumObjects(); ++i)
    {
      KM_MovieObject* locObject = myKMovie->GetObject(i);
      if (locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT && locObject->myShadow)
        locHost.DestroyStencilShadow(locObject->myShadow);
      locObject->myShadow = nullptr;
    }
  }
  if (!myBloomSetup.IsEmpty())
  {
    SY3D_Render* locRender = SY3D_Render::GetInstance();
    if (ZA3D_BloomManager* locBloom = locRender ? locRender->GetBloomManager() : nullptr)
      locBloom->RemoveSetup(myBloomSetup);
    myBloomSetup.Clear();
  }
  delete myKMovie;
  myKMovie = nullptr;
}

void ZA3D_BriefingRoom::SetSideLight(const char* someParams)
{
  float locValues[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  if (someParams && someParams[0])
    sscanf(someParams, "%f %f %f %f %f", &locValues[0], &locValues[1], &locValues[2], &locValues[3], &locValues[4]);
  // Each colour channel is tested by itself, and power and angle are not scaled. "255 128 0"
  // becomes about 1.0, 0.502 and 0, while "1 0.5 0" stays as it is.
  for (int i = 0; i < 3; ++i)
    if (locValues[i] > 1.0f)
      locValues[i] *= 0.003921569f;
  memcpy(mySideLight, locValues, sizeof(mySideLight));
}

// Values are stored as given; DrawFade clamps them when it packs the colour.
void ZA3D_BriefingRoom::SetFade(float aRed, float aGreen, float aBlue, float anAlpha)
{
  myFade[0] = aRed;
  myFade[1] = aGreen;
  myFade[2] = aBlue;
  myFade[3] = anAlpha;
}

// Turns the view direction round to point back at the viewer, rotates it by the side light's angle
// and spreads it by half the field of view to either side. Looking along (0, 0, 1) with angle 0
// and a field of view of 1.57 radians gives (0.707, 0, -0.707) and (-0.707, 0, -0.707). Needs a
// movie, which Render has checked. Without any view the previous values stay.
void ZA3D_BriefingRoom::ComputeSideLight()
{
  // The main view's camera; a room without a world looks through its movie's.
  KR_View* locView = ZA3D_KMoviePlayer::GetHost().GetMainView();
  if (!locView)
    locView = myKMovie->GetView();
  if (!locView)
    return;
  const KC_Matrix44& locCamera = locView->myCamera.myMatrix;
  // Row 2 of the camera matrix is used as its forward axis.
  const KC_Vector3f locForward(locCamera(2, 0), locCamera(2, 1), locCamera(2, 2));
  const KC_Vector3f locBase = locRotateY(KC_Vector3f(-locForward.x, -locForward.y, -locForward.z),
                                         mySideLight[4] * locDegreesToRadians);
  const float locHalfFov = locView->myCamera.myFov / 2.0f;
  const KC_Vector3f locLeft = locRotateY(locBase, -locHalfFov);
  const KC_Vector3f locRight = locRotateY(locBase, locHalfFov);
  mySideLightParams[0] = KC_Vector4f(locLeft.x, locLeft.y, locLeft.z, 1.0f);
  mySideLightParams[1] = KC_Vector4f(locRight.x, locRight.y, locRight.z, 1.0f);
  mySideLightParams[2] = KC_Vector4f(mySideLight[0], mySideLight[1], mySideLight[2], mySideLight[3] * 16.0f);
}

// The force flag overrides every other condition. Otherwise the global switch, an initialised
// post-effect object and the user's option must all agree, and a missing renderer or option set
// counts as no.
bool ZA3D_BriefingRoom::CanCastShadows() const
{
  if (myForceShadowsFlag)
    return true;
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!SY3D_WorldVariables::ourShadowsSoftEnabled || !locRender || !locRender->GetPostFX() ||
      !locRender->GetPostFX()->IsInitialised() || !locRender->GetOptions())
    return false;
  return bool(locRender->GetOptions()->myPostFXSoftShadowsFlag);
}

// Two different masks meet here. The movie object's mask names the lights that leave it out: with
// a skip mask of 6, an object with mask 2 is skipped and one with mask 1 is drawn. A skip mask of
// 0 skips nothing. The model's own mask is set to the room's bit just for the draw and to all bits
// afterwards, not back to its earlier value.
void ZA3D_BriefingRoom::DrawObjects(int aDrawFlags, uint32_t aSkipMask)
{
  for (int i = 0; i < myKMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = myKMovie->GetObject(i);
    KR_MainObject* locModel = locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT ? locObject->GetModel() : nullptr;
    if (!locModel || (locObject->myLightMask & aSkipMask) != 0)
      continue;
    locModel->myLightMask = (int)ROOM_RENDER_MASK;
    locModel->Render(aDrawFlags);
    locModel->myLightMask = -1;
  }
}

void ZA3D_BriefingRoom::DrawFade()
{
  if (myFade[3] <= 0.0f)
    return;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const auto locChannel = [](float aValue) {
    // Without the clamp a value above 1 would spill into the neighbouring byte of the packed
    // colour. Alpha sits in the top byte: red 1, green 0.5, blue 0 and alpha 0.25 pack to
    // 0x3FFF7F00.
    const float locClamped = aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
    return (uint32_t)(locClamped * 255.0f);
  };
  const uint32_t locColor = locChannel(myFade[3]) << 24 | locChannel(myFade[0]) << 16 | locChannel(myFade[1]) << 8 |
                            locChannel(myFade[2]);
  // A screen quad over the whole picture, its corners on the pixel corners,
  // blended by its alpha in the renderer's plain coloured pass.
  struct FadeVertex
  {
    float x, y, z, w;
    uint32_t myColor;
  };
  const int locWidth = locRender->GetSettings().myWidth;
  const int locHeight = locRender->GetSettings().myHeight;
  locRender->SetViewport(0, 0, locWidth, locHeight, 0.0f, 1.0f);
  locRender->BeginInternalDraw(false);
  locRender->SetSurface(nullptr, locColor, -1.0f, -1);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locStates.myBlending = true;
  locStates.mySourceBlend = 5;       // source alpha
  locStates.myDestinationBlend = 6;  // inverse source alpha
  locRender->ApplyRenderStates(locStates, uint32_t(~KR_RenderStates::GROUP_STENCIL));
  const float locW = float(locWidth) - 0.5f;
  const float locH = float(locHeight) - 0.5f;
  const FadeVertex locQuad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, locColor},
                                 {locW, -0.5f, 0.5f, 1.0f, locColor},
                                 {-0.5f, locH, 0.5f, 1.0f, locColor},
                                 {locW, locH, 0.5f, 1.0f, locColor}};
  int locStart = 0;
  // The quad is drawn only if its vertices were stored, but the default states are put back below
  // in either case. Both state calls leave the stencil group out, so stencil settings pass through
  // unchanged.
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(FadeVertex)), &locStart))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  locRender->ApplyRenderStates(KR_RenderStates(), uint32_t(~KR_RenderStates::GROUP_STENCIL));
}

void ZA3D_BriefingRoom::Render()
{
  // Emptied before the movie test, so a room without a movie reports no passes.
  myPasses.RemoveAll();
  if (!myKMovie)
    return;
  KR_View* locView = myKMovie->GetView();
  // A running camera steps and places the movie's view.
  if (myCamera && myCamera->myActive)
  {
    myCamera->Update();
    if (locView)
      myCamera->ApplyToCamera(&locView->myCamera);
  }
  myKMovie->Update(locView);
  // Comes after the camera and the movie have moved, because it may read the movie's own view.
  ComputeSideLight();
  ZA3D_KMoviePlayerHost& locHost = ZA3D_KMoviePlayer::GetHost();
  SY3D_Render* locRender = SY3D_Render::GetInstance();

  // Ambient.
  myPassIndex = PASS_AMBIENT;
  myDrawFlags = 9;
  myLightMask = 0;
  myCurrentLight = nullptr;
  DrawObjects(myDrawFlags, 0);
  if (locView)
    locView->SortAndDrawCacheObjects(0, true);
  myPasses.Add(Pass{myPassIndex, myDrawFlags, myLightMask, nullptr, false});

  // One pass per light; spot lights and kind 2 get none.
  myPassIndex = PASS_LIGHT;
  myDrawFlags = 1;
  const int locLights = locView ? locView->GetVisibleLightCount() : 0;
  for (int i = 0; i < locLights; ++i)
  {
    KR_Light* locLight = locView->GetVisibleLight(i);
    if (!locLight || locLight->myType == 3 || locLight->myType == 2)
      continue;
    const KM_MovieObject* locOwner = myKMovie->FindLightObject(locLight);
    // A light that belongs to no movie object gets mask 0, which leaves no object out.
    myLightMask = locOwner ? locOwner->myLightMask : 0;
    myCurrentLight = locLight;
    // The light carries the room's bit, the same one DrawObjects gives the models, for the length
    // of its pass. Its own mask is put back before the next light.
    const uint32_t locOwnMask = locLight->myLightMask;
    locLight->myLightMask = ROOM_RENDER_MASK;
    bool locShadows = false;
    if (CanCastShadows() && (locLight->myType == 0 || locLight->myType == 4 || locLight->myType == 1) &&
        (locLight->myLightFlags & 1) != 0)
    {
      locHost.SetShadowElevationClamp(false);
      for (int k = 0; k < myKMovie->GetNumObjects(); ++k)
      {
        // The same exclusion as in DrawObjects: an object this light leaves out casts no shadow
        // from it either.
        KM_MovieObject* locObject = myKMovie->GetObject(k);
        if (locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT && locObject->myShadow &&
            (locObject->myLightMask & myLightMask) == 0)
          locHost.DrawStencilShadow(locObject->myShadow, true);
      }
      locHost.RenderStencilShadows(*locLight);
      // Turned back on right after the room's shadows, so the host's other shadow drawing does not
      // run with the clamp off.
      locHost.SetShadowElevationClamp(true);
      // Soft shadows: the shadow target takes a half-alpha fill over the view.
      ZA3D_PostFX* locPostFX = locRender ? locRender->GetPostFX() : nullptr;
      if (!myForceShadowsFlag && locPostFX && locPostFX->IsInitialised() && locView)
        locPostFX->FillAlphaRect((float)locView->myCamera.myViewportX, (float)locView->myCamera.myViewportY,
                                 (float)locView->myCamera.myViewportWidth, (float)locView->myCamera.myViewportHeight);
      locShadows = true;
    }
    if (KR_Render* locDevice = KR_Render::GetInstance())
    {
      // Written for every light, shadowed or not, so that a light without shadows does not inherit
      // the value of the one before.
      const float locMask = locShadows ? 1.0f : 0.0f;
      locDevice->SetPixelShaderParam(14, locMask, locMask, locMask, locMask);
      locDevice->SetPixelShaderParam(15, locMask, locMask, locMask, locMask);
    }
    DrawObjects(myDrawFlags, myLightMask);
    if (locView)
      locView->SortAndDrawCacheObjects(ROOM_RENDER_MASK, true);
    locLight->myLightMask = locOwnMask;
    myPasses.Add(Pass{myPassIndex, myDrawFlags, myLightMask, locLight, locShadows});
  }

  // Final.
  myPassIndex = PASS_FINAL;
  myDrawFlags = 6;
  // Goes into the record only. DrawObjects gets 0 instead, since a mask of all bits would skip
  // each object that has any mask bit set.
  myLightMask = 0xFFFFFFFFu;
  myCurrentLight = nullptr;
  DrawObjects(myDrawFlags, 0);
  if (locView)
    locView->DrawSortedLists(true);
  if (KR_Render* locDevice = KR_Render::GetInstance())
    locDevice->RenderDebugPrimitives(nullptr);
  locHost.DrawWidescreenBars(myCamera);
  myPasses.Add(Pass{myPassIndex, myDrawFlags, myLightMask, nullptr, false});

  // The fade is part of the picture that the heat haze, war filter and bloom then work on.
  DrawFade();
  if (myPostEffectsFlag && locRender)
  {
    RenderHeatHaze();
    locRender->RenderWarFilter();
    locRender->RenderBloom();
  }
}

int ZA3D_BriefingRoom::RenderHeatHaze()
{
  // The movie's meshes carry no heat particles of their own: what distorts
  // is what the frame queued, drawn over a copy of the room's picture.
  const SY3D_GfxOptions* locOptions = SY3D_World::GetGfxOptions();
  const bool locOn = SY3D_WorldPasses::ourHeatHazeEnabled && locOptions && bool(locOptions->myPostFXHeatHazeFlag);
  if (!locOn)
  {
    // The queue is emptied even though nothing is drawn; otherwise this frame's meshes would wait
    // for a later frame that has heat haze on.
    SY3D_Distort_VShader::ourDistortPolygons.RemoveAll();
    return 0;
  }
  return SY3D_WorldPasses::RenderQueuedDistortions(KR_Texture::FindCached("sy_3dview"));
}
