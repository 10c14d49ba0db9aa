// The render front end's main viewport with its letterbox, the extra screen,
// the screen fades and the movie backdrops.
#include "sy3d_render.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_view.h"
#include "sy3d_customshaders.h"
#include "sy3d_decalmanager.h"
#include "za3d_fowmanager.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_pausemode.h"
#include "sy3d_world.h"
#include "sy3d_binkmoviebackdrop.h"
#include "sy3d_kmoviebackdrop.h"

#include <cmath>
#include <cstring>

namespace
{
  // A pre-transformed coloured vertex of the screen-space setup.
  struct ScreenVertex
  {
    float x, y, z, w;
    uint32_t myColor;
  };
  // DrawFade passes this size as the vertex stride, so padding or a new field must stop the build:
  // four floats take 16 bytes and the colour 4.
  static_assert(sizeof(ScreenVertex) == 20, "screen vertices are 20 bytes");
}

void SY3D_Render::UpdateViewport(float aHeightFraction, bool aMarkForExtraViewFlag)
{
  KR_RenderLock locLock;
  // The range test below is a negated "inside" test, so a NaN fraction also ends without a
  // letterbox.
  bool locLetterbox = myLetterboxFlag && !myWorldFrameSuspendedFlag;
  // A bar fraction outside 0 to 0.5 would give a negative or inverted
  // viewport (the default 1.7777778 is an aspect ratio, not a fraction).
  if (locLetterbox && !(myLetterboxBarFraction >= 0.0f && myLetterboxBarFraction <= 0.5f))
    locLetterbox = false;
  if (locLetterbox)
    aHeightFraction = 1.0f;
  if (KR_Render::GetInstance())
  {
    const int locW = myScreenWidth;
    const int locH = myScreenHeight;
    if (locLetterbox)
    {
      // Two bars of the same whole height, so that float rounding of
      // H (1 - 2b) cannot lose a line (0.1 on 720 lines: 72, 576, 72).
      const int locBar = int(float(locH) * myLetterboxBarFraction);
      myMainCamera.SetViewport(0, locBar, locW, locH - 2 * locBar, -1.0f);
    }
    else
      myMainCamera.SetViewport(0, 0, locW, int(float(locH) * aHeightFraction), -1.0f);
    // Comes after the normal viewport, so that the pause mode can replace it, and before the world
    // receives the camera.
    if (myPauseMode && myPauseMode->IsActive())
      myPauseMode->ApplyViewport(myMainCamera);
  }
  if (myWorld)
  {
    myWorld->myLetterboxFlag = locLetterbox;
    myWorld->UpdateFrame(myMainCamera);
  }
  if (ZA3D_FOWManager::GetInstance())
    ZA3D_FOWManager::GetInstance()->Update(myOptions && myOptions->myVeryLowQualityFlag);
  if (SY3D_GetY_VShader::GetInstance())
    SY3D_GetY_VShader::Update();
  // Only raised here: a call with false leaves an earlier mark standing until BeginExtraView
  // consumes it.
  if (aMarkForExtraViewFlag)
    myViewportChangedFlag = true;
}

namespace
{
  // Only the Direct3D 10 back end has screens beside the main one.
  bool locSelectScreen(KR_Render* aRender, int aScreen)
  {
    if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
      return static_cast<KR_RenderD3D10*>(aRender)->SelectScreen(aScreen);
    // For other back ends the main screen counts as selected; a further screen fails, which sends
    // BeginExtraView into its failure path.
    return aScreen == 0;
  }

  // The extra screen's fixed overview: a steep view down on the map's middle.
  const float locExtraHeading = 3.14159265f;
  // About 85.5 degrees. With the heading of 180 degrees the forward axis is roughly (0, -0.997,
  // -0.078): nearly straight down, leaning slightly towards negative z.
  const float locExtraPitch = 1.4922565f;
  const float locExtraFov = 1.4835299f;
  const KC_Vector3f locExtraPosition(768.0f, 1200.0f, 883.2f);
}

// Starts from a copy of the main camera, so whatever is not set below carries over. BeginExtraView
// calls this only for a new screen, so later changes to the main camera do not reach the overview.
void SY3D_Render::PlaceExtraCamera(int aWidth, int aHeight)
{
  myExtraCamera = myMainCamera;
  // Rows: right, up, forward, position; the forward axis pitched down.
  const float sh = sinf(locExtraHeading);
  const float ch = cosf(locExtraHeading);
  const float sp = sinf(locExtraPitch);
  const float cp = cosf(locExtraPitch);
  const KC_Vector3f locRight(ch, 0.0f, -sh);
  const KC_Vector3f locForward(sh * cp, -sp, ch * cp);
  // Forward and right are perpendicular unit vectors, so the product needs no normalising.
  // Swapping the two would flip the up axis.
  const KC_Vector3f locUp = locForward.Cross(locRight);
  const KC_Vector3f* locRows[4] = {&locRight, &locUp, &locForward, &locExtraPosition};
  for (int r = 0; r < 4; ++r)
  {
    myExtraCamera.myMatrix.myM[r][0] = locRows[r]->x;
    myExtraCamera.myMatrix.myM[r][1] = locRows[r]->y;
    myExtraCamera.myMatrix.myM[r][2] = locRows[r]->z;
  }
  myExtraCamera.myFov = locExtraFov;
  myExtraCamera.SetViewport(0, 0, aWidth, aHeight, -1.0f);
}

// Opens a frame on the extra screen. True means that the screen is selected and its scene is open,
// so EndExtraView must follow. If a condition is missing, a fresh mark from UpdateViewport
// included, an active screen is released instead and the result is false.
bool SY3D_Render::BeginExtraView(bool aWorldWasRenderedFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender && myExtraViewPortFlag && aWorldWasRenderedFlag && myViewportChangedFlag)
  {
    myViewportChangedFlag = false;
    if (!myExtraViewWasActiveFlag)
    {
      // Zero stands for the main screen's size, for each dimension on its own: 0 by 600 beside a
      // 1280 by 720 screen gives 1280 by 600.
      const int locW = myExtraViewPortWidth ? myExtraViewPortWidth : myScreenWidth;
      const int locH = myExtraViewPortHeight ? myExtraViewPortHeight : myScreenHeight;
      myGuiDrawerMovedFlag = locW != myScreenWidth || locH != myScreenHeight;
      myExtraScreen = locRender->CreateExtraScreen(locW, locH);
      if (myExtraScreen < 0)
      {
        // The UI layer shows this as a message box where a display exists.
        KC_ERROR("Creating extra screen failed");
        // Switched off so that the following frames neither try again nor repeat the error.
        myExtraViewPortFlag = false;
        return false;
      }
      PlaceExtraCamera(locW, locH);
      myExtraViewMegamapMode = 1;
      myExtraViewWasActiveFlag = true;
    }
    if (!locSelectScreen(locRender, myExtraScreen) || !locRender->BeginScene())
    {
      // Back to the main screen, or later drawing could still go to the extra one.
      locSelectScreen(locRender, 0);
      myExtraViewWasActiveFlag = false;
      return false;
    }
    myInExtraViewFlag = true;
    myInMiniViewFlag = true;
    return true;
  }
  if (myExtraViewWasActiveFlag && locRender)
  {
    locRender->ReleaseScreen(myExtraScreen);
    myExtraViewWasActiveFlag = false;
  }
  return false;
}

// Draws the world and the GUI from the extra camera. The options and the world are shared with the
// main view, so the flags changed here are saved first and put back at the end. When suppressed it
// draws nothing, yet EndExtraView is still due because the scene is open.
void SY3D_Render::RenderExtraView()
{
  KC_ASSERT(myExtraViewWasActiveFlag);
  KC_ASSERT(myInExtraViewFlag);
  if (myExtraViewSuppressedFlag || !myExtraViewWasActiveFlag || !myInExtraViewFlag)
    return;
  // No post effects and no shadows on the overview.
  const bool locPostFX = myOptions ? myOptions->myPostFXFlag : false;
  if (myOptions)
    myOptions->myPostFXFlag = false;
  const bool locShadows = myWorld ? myWorld->myShadowsEnable : false;
  const bool locMegamap = myWorld ? myWorld->myMegamapMode : false;
  if (myWorld)
  {
    myWorld->myShadowsEnable = false;
    myWorld->SetCamera(myExtraCamera);
    myWorld->myMegamapMode = myExtraViewMegamapMode != 0;
  }
  if (myGuiDrawerMovedFlag && myGuiDrawer)
    myGuiDrawer->Resize(true);
  if (myWorld)
    myWorld->Render();
  if (myGuiDrawer)
  {
    SY3D_FrameMarker locMarker("Render gui drawer");
    myGuiDrawer->Render();
  }
  if (myOptions)
    myOptions->myPostFXFlag = locPostFX;
  if (myWorld)
  {
    myWorld->myShadowsEnable = locShadows;
    myWorld->myMegamapMode = locMegamap;
    myWorld->SetCamera(myMainCamera);
  }
}

void SY3D_Render::EndExtraView()
{
  KC_ASSERT(myExtraViewWasActiveFlag && myInExtraViewFlag);
  myInExtraViewFlag = false;
  myInMiniViewFlag = false;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // Closes the scene that BeginExtraView opened while the extra screen is still selected; only
  // then may the selection change.
  locRender->EndScene();
  locSelectScreen(locRender, 0);
  if (myGuiDrawerMovedFlag && myGuiDrawer)
    myGuiDrawer->Resize(true);
}

// ---- Fades ------------------------------------------------------------------------------

void SY3D_Render::FadeIn(uint32_t aColor, float aTime, uint8_t aLayer, int anId)
{
  // There is one fade per id. Starting an id that is still listed reuses its entry and keeps its
  // opacity, so a half faded-out screen turns back from there without a jump.
  for (int i = 0; i < myFades.Count(); ++i)
  {
    Fade& locFade = myFades[i];
    if (locFade.myId != anId)
      continue;
    locFade.myColor = aColor;
    locFade.myFadeInTime = aTime;
    locFade.myFadeOutTime = aTime;
    locFade.myLayer = aLayer;
    // State 0 is finished and due for removal, 1 fades in and then holds at full opacity, 2 fades
    // out.
    locFade.myState = 1;
    if (aTime <= 0.0f)
      locFade.myOpacity = 1.0f;
    return;
  }
  Fade locFade = {anId, 1, aColor, aTime <= 0.0f ? 1.0f : 0.0f, aTime, aTime, aLayer};
  myFades.Add(locFade);
}

// An unknown id is ignored. Without a time the entry is only marked finished; RenderFades removes
// it when it next handles that layer.
void SY3D_Render::FadeOut(float aTime, int anId)
{
  for (int i = 0; i < myFades.Count(); ++i)
  {
    Fade& locFade = myFades[i];
    if (locFade.myId != anId)
      continue;
    if (aTime <= 0.0f)
    {
      locFade.myState = 0;
      locFade.myOpacity = 0.0f;
    }
    else
    {
      locFade.myState = 2;
      locFade.myFadeOutTime = aTime;
    }
    return;
  }
}

// Advances and draws one layer's fades. Time moves on in here, so a layer drawn twice in a frame
// would fade twice as fast. A fade-in of 2 seconds gains 0.05 in a frame of 0.1 seconds and is
// full after 20 such frames.
void SY3D_Render::RenderFades(uint8_t aLayer)
{
  const float locFrameTime = KI_Time::ourElapsedTime;
  // Runs backwards so that removing an entry cannot make the loop skip one it has not visited yet.
  for (int i = myFades.Count() - 1; i >= 0; --i)
  {
    Fade& locFade = myFades[i];
    if (locFade.myLayer != aLayer)
      continue;
    if (locFade.myState == 1)
    {
      locFade.myOpacity = locFade.myFadeInTime <= 0.0f ? 1.0f : locFade.myOpacity + locFrameTime / locFade.myFadeInTime;
      if (locFade.myOpacity > 1.0f)
        locFade.myOpacity = 1.0f;
    }
    else if (locFade.myState == 2)
    {
      // The time is for the whole way from 1 to 0: a fade-out of 2 seconds that starts at 0.5 is
      // gone after 1 second.
      locFade.myOpacity =
        locFade.myFadeOutTime <= 0.0f ? 0.0f : locFade.myOpacity - locFrameTime / locFade.myFadeOutTime;
      if (locFade.myOpacity < 0.0f)
        locFade.myOpacity = 0.0f;
    }
    if (locFade.myOpacity <= 0.0f)
      locFade.myState = 0;
    if (locFade.myState == 0)
      myFades.RemoveCyclicAtIndex(i);
    else
      DrawFade(locFade);
  }
}

void SY3D_Render::DrawFade(const Fade& aFade)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // Layer 1 is drawn in myOwnView, so the view that was current is kept here and made current
  // again after the quad.
  KR_View* locPreviousView = KR_View::ourCurrentView;
  if (aFade.myLayer == 1 && myOwnView)
  {
    myOwnView->MakeCurrent();
    myOwnView->BeginFrame(false, 0);
  }
  locRender->SetViewport(0, 0, myScreenWidth, myScreenHeight, 0.0f, 1.0f);
  locRender->BeginInternalDraw(false);
  // The opacity becomes the top byte and replaces any alpha in the fade's colour: 0.5 gives 127,
  // so 0xFF0000 turns into 0x7FFF0000. RenderFades keeps the opacity at 1 or less, so it fits the
  // byte.
  const uint32_t locColor = (uint32_t(aFade.myOpacity * 255.0f) << 24) | (aFade.myColor & 0xFFFFFF);
  // No surface: the renderer's plain coloured pass, blended as set below.
  locRender->SetSurface(nullptr, locColor, -1.0f, -1);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locStates.myBlending = true;
  locStates.mySourceBlend = 5;       // source alpha
  locStates.myDestinationBlend = 6;  // inverse source alpha
  locRender->ApplyRenderStates(locStates, uint32_t(~KR_RenderStates::GROUP_STENCIL));
  const float locW = float(myScreenWidth);
  const float locH = float(myScreenHeight);
  // Corners in strip order: top left, top right, bottom left, bottom right. Each edge lies half a
  // pixel outside the screen, so the border pixels are covered too.
  const ScreenVertex locQuad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, locColor},
                                   {locW + 0.5f, -0.5f, 0.5f, 1.0f, locColor},
                                   {-0.5f, locH + 0.5f, 0.5f, 1.0f, locColor},
                                   {locW + 0.5f, locH + 0.5f, 0.5f, 1.0f, locColor}};
  int locStart = 0;
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(ScreenVertex)), &locStart))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  if (aFade.myLayer == 1 && myOwnView)
  {
    myOwnView->EndFrame(true);
    if (locPreviousView)
      locPreviousView->MakeCurrent();
  }
}

// Backdrops: the name's ending chooses ".bik", a video through the GUI's
// movie player, or ".movie", a camera-path movie in a briefing room.
void* SY3D_Render::StartMovie(const char* aFileName, const char* aSubtitleFileName)
{
  // A null name counts as empty, matches neither ending and gives null. The result is a
  // SY3D_Backdrop that the caller must hand to StopMovie.
  const char* locName = aFileName ? aFileName : "";
  const size_t locLength = strlen(locName);
  SY3D_Backdrop* locBackdrop = nullptr;
  if (locLength >= 5 && KC_EndsWithNoCase(locName, ".bik"))
  {
    // Subtitles unless the options say none; the movie volume's steps are tenths.
    const bool locSubtitles = !myOptions || myOptions->myShowCutsceneSubtitles != 0;
    const float locVolume = float(myOptions ? myOptions->myMovieVolume : 10) * 0.1f;
    locBackdrop = SY3D_BinkMovieBackdrop::Create(locName, locSubtitles ? aSubtitleFileName : nullptr, locVolume);
  }
  else if (locLength > 6 && KC_EndsWithNoCase(locName, ".movie"))
    locBackdrop = SY3D_KMovieBackdrop::Create(locName, "", "", "");
  else
  {
    KC_ERROR("No movie for \"%s\": the name ends neither in \".bik\" nor in \".movie\"", locName);
    return nullptr;
  }
  if (!locBackdrop)
    KC_DEBUG("No movie for \"%s\": it does not open", locName);
  return locBackdrop;
}

// Clears the caller's pointer before the delete, so it never refers to a destroyed backdrop. Null
// is allowed, since deleting null does nothing.
void SY3D_Render::StopMovie(void*& aMovie)
{
  SY3D_Backdrop* locBackdrop = static_cast<SY3D_Backdrop*>(aMovie);
  aMovie = nullptr;
  delete locBackdrop;
}

void SY3D_Render::RenderMovie(void* aMovie)
{
  SY3D_Backdrop* locBackdrop = static_cast<SY3D_Backdrop*>(aMovie);
  if (!locBackdrop)
    return;
  // The update moves the movie on by the frame's time, so a movie is rendered once per frame; the
  // view is set up from the updated state.
  locBackdrop->Update(KI_Time::ourCurrentTime, KI_Time::ourElapsedTime);
  locBackdrop->SetupView();
  locBackdrop->Render();
}

// Stops the old backdrop before the new one starts. If that fails, the member, the current
// backdrop and the result are all null. The member keeps ownership: stopping the movie through a
// copy of the returned pointer would leave the member dangling.
void* SY3D_Render::SetMovieBackdrop(const char* aFileName, const char* aSubtitleFileName)
{
  StopMovie(myMovieBackdrop);
  myMovieBackdrop = StartMovie(aFileName, aSubtitleFileName);
  SY3D_Backdrop::SetCurrent(static_cast<SY3D_Backdrop*>(myMovieBackdrop));
  return myMovieBackdrop;
}

const char* const SY3D_Render::ourTeaserMovieName = "TeaserTrailer - Master English.bik";

// The running movie is stopped in either case, so switching on twice starts the teaser again from
// a new backdrop, and switching off leaves null.
void SY3D_Render::SetTeaserMovie(bool anOnFlag)
{
  StopMovie(myFullScreenMovie);
  if (anOnFlag)
    myFullScreenMovie = StartMovie(ourTeaserMovieName, nullptr);
}
