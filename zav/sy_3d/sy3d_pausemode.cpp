/*
 * Runs the pause as a state machine whose changes take effect at the end of a frame. Activate and
 * Deactivate set pending flags; PostRender carries them out, stopping or resuming the time scale
 * and capturing the back buffer. While the pause is active, PreRender advances three transitions,
 * blurs the capture if allowed and draws a full-screen overlay, which PostRender draws again while
 * the interface fades. Four graphics switches are saved in PreRender and restored in PostRender,
 * so the two belong in pairs. A device reset ends the pause and leaves a record from which
 * PreRender restarts it.
 */
#include "sy3d_pausemode.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "za3d_screenpass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

SY3D_PauseMode* SY3D_PauseMode::ourInstance = nullptr;
bool SY3D_PauseMode::ourBlurEnabled = false;

namespace
{
  const char* const TEXTURE_NAME = "Pause_Mode_Texture";
  const char* const BLUR_NAMES[2] = {"Pause_Mode_Texture_Blur", "Pause_Mode_Texture_Blur2"};
  const char* const DEFAULT_BLUR_SURFACE = "surfaces/game/pausemode_blur.sur";
  constexpr uint32_t CAPTURE_FLAGS = 0x200586;
  // Side of the square capture used when there is no blur; with blur the capture has the size of
  // the screen.
  constexpr int SMALL_CAPTURE = 256;
  constexpr uint32_t OVERLAY_FORMAT = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  // Five sets of four floats hold the nine sample positions of a blur pass, two positions to a set
  // with the last set half used. Together with the position that makes 16 + 80 = 96 bytes.
  constexpr uint32_t BLUR_FORMAT = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_UV5 | KR_VERTEXFLAG_4D_UVS;
  static_assert(OVERLAY_FORMAT == 0x450 && BLUR_FORMAT == 0x4540, "the pause mode's vertex formats");

  // The layout must match OVERLAY_FORMAT member by member: 16 bytes of position, 4 of colour, 8 of
  // texture coordinates.
  struct OverlayVertex
  {
    float myPosition[4];
    uint32_t myColor;
    float myUV[2];
  };
  static_assert(sizeof(OverlayVertex) == 28, "an overlay vertex is 28 bytes");
  struct BlurVertex
  {
    float myPosition[4];
    float mySets[5][4];
  };
  static_assert(sizeof(BlurVertex) == 96, "a blur vertex is 96 bytes");

  // ---- Console commands ----------------------------------------------------------------------
  bool locActivateCommand(char* aBuffer)
  {
    if (SY3D_PauseMode* p = SY3D_PauseMode::GetInstance())
      p->Activate(1.0f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f);
    aBuffer[0] = 0;
    return true;
  }
  bool locDeactivateCommand(char* aBuffer)
  {
    if (SY3D_PauseMode* p = SY3D_PauseMode::GetInstance())
    {
      // Blur and interface back to nothing over a second, then off.
      p->SetTarget(SY3D_PauseMode::TRANSITION_BLUR, 0.0f, 1.0f);
      p->SetTarget(SY3D_PauseMode::TRANSITION_FADE, 1.0f, 1.0f);
      p->SetTarget(SY3D_PauseMode::TRANSITION_GUIFADE, 0.0f, 1.0f);
      // This mode keeps the pause running until the three times set above have run down to 0;
      // PostRender checks that.
      p->Deactivate(SY3D_PauseMode::DEACTIVATE_AFTER_TRANSITIONS);
    }
    aBuffer[0] = 0;
    return true;
  }
  bool locShowWorldCommand(char* aBuffer)
  {
    if (SY3D_PauseMode* p = SY3D_PauseMode::GetInstance())
      p->ShowWorld(300, 100, 800, 600);
    aBuffer[0] = 0;
    return true;
  }
  bool locHideWorldCommand(char* aBuffer)
  {
    if (SY3D_PauseMode* p = SY3D_PauseMode::GetInstance())
      p->HideWorld();
    aBuffer[0] = 0;
    return true;
  }
  // A new blur target and time, when both parse.
  bool locBlurCommand(char* aBuffer)
  {
    float locTarget = 0.0f, locTime = 0.0f;
    SY3D_PauseMode* p = SY3D_PauseMode::GetInstance();
    if (p && sscanf(aBuffer, "%f %f", &locTarget, &locTime) == 2)
      p->SetTarget(SY3D_PauseMode::TRANSITION_BLUR, locTarget, locTime);
    aBuffer[0] = 0;
    return true;
  }
}

// The current value is left alone, so a transition changed halfway goes on from where it is. A
// selector other than fade or blur means the interface's fade.
void SY3D_PauseMode::SetTarget(int aTransition, float aTarget, float aTime)
{
  Transition& t = aTransition == TRANSITION_FADE ? myFade : (aTransition == TRANSITION_BLUR ? myBlur : myGuiFade);
  t.myTarget = aTarget;
  t.myTime = aTime;
}

void SY3D_PauseMode::Transition::Step(float dt)
{
  if (myTime <= 0.0f)
    myCurrent = myTarget;
  else if (dt >= myTime)
  {
    myCurrent = myTarget;
    myTime = 0.0f;
  }
  else
  {
    myCurrent += (myTarget - myCurrent) * dt / myTime;
    myTime -= dt;
  }
}

SY3D_PauseMode::SY3D_PauseMode()
  : myActiveFlag(false), myActivationPendingFlag(false), myDeactivationPendingFlag(false), myHideWorldFlag(false),
    myDeactivationMode(DEACTIVATE_NOW), myAppliedBlurLevel(0.0f), mySavedTimeScale(1.0f), myRect{0, 0, 100, 100},
    myResetRecord(nullptr), mySavedPostFX(false), mySavedPostFXOption(false), mySavedSun(false),
    mySavedSoftShadows(false), myBlurUsedFlag(false), myOverlayShader(nullptr), myBlurShader(nullptr),
    myOverlaySurface(nullptr), myBlurSurface(nullptr), myTexture(nullptr), myBlurTextures{nullptr, nullptr},
    mySavedTarget(nullptr), myBlurSurfaceName(DEFAULT_BLUR_SURFACE)
{
  ourInstance = this;
}

SY3D_PauseMode::~SY3D_PauseMode()
{
  // A pause mode created later may have taken over the instance pointer, so it is cleared only if
  // it still points here.
  if (ourInstance == this)
    ourInstance = nullptr;
  delete myOverlaySurface;
  delete myBlurSurface;
  myOverlaySurface = myBlurSurface = nullptr;
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    if (myOverlayShader)
      locShader->ReleaseVariant(myOverlayShader);
    if (myBlurShader)
      locShader->ReleaseVariant(myBlurShader);
  }
  for (KR_Texture* t : {myTexture, myBlurTextures[0], myBlurTextures[1]})
    if (t)
      t->Release();
  // An object destroyed in the middle of a pause must give back the switches and the time scale,
  // or the game would stay frozen.
  if (myActiveFlag && SY3D_World::GetInstance())
    RestoreSwitches();
  if (myActiveFlag)
    KI_Time::SetTimeScale(mySavedTimeScale);
  // The callback holds a raw pointer to this object and must not outlive it.
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->RemoveResourceCallback(&SY3D_PauseMode::OnDeviceReset, this);
  delete myResetRecord;
}

bool SY3D_PauseMode::Setup()
{
  // Blurring needs the D3D10 renderer. With another one, Capture takes the small picture and
  // PreRender skips the blur.
  ourBlurEnabled = KR_Render::GetInstance() && KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10;
  // Setup may run again: shaders that already exist are kept.
  if (!myOverlayShader)
    myOverlayShader = ZA3D_MakeScreenShader(OVERLAY_FORMAT, 1);
  if (!myBlurShader)
    myBlurShader = ZA3D_MakeScreenShader(BLUR_FORMAT, 5);
  if (KR_Console* c = SY3D_Console::GetConsole())
  {
    c->AddCommand("PauseModeActivate", &locActivateCommand);
    c->AddCommand("PauseModeDeactivate", &locDeactivateCommand);
    c->AddCommand("PauseModeShowWorld", &locShowWorldCommand);
    c->AddCommand("PauseModeHideWorld", &locHideWorldCommand);
    c->AddCommand("PauseModeBlur", &locBlurCommand);
  }
  return true;
}

// Only prepares the pause. The capture has to wait for a completely drawn frame, so PostRender
// does the rest. A second call before that replaces the targets; a call during an active pause
// changes nothing and returns false.
bool SY3D_PauseMode::Activate(float aTargetFade, float aFadeTime, float aTargetBlur, float aBlurTime,
                              float aTargetGuiFade, float aGuiFadeTime)
{
  if (myActiveFlag)
    return false;
  myGuiFade = {0.0f, aTargetGuiFade, aGuiFadeTime};
  myBlur = {0.0f, aTargetBlur, aBlurTime};
  // The fade is a brightness that starts at full, while blur and interface start from nothing.
  myFade = {1.0f, aTargetFade, aFadeTime};
  myActivationPendingFlag = true;
  myDeactivationPendingFlag = false;
  myHideWorldFlag = true;
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    // Removing first keeps a single registration when Activate is called twice before the pause
    // begins.
    locRender->RemoveResourceCallback(&SY3D_PauseMode::OnDeviceReset, this);
    locRender->AddResourceCallback(&SY3D_PauseMode::OnDeviceReset, this);
  }
  return true;
}

bool SY3D_PauseMode::Deactivate(int aMode)
{
  // A pause that is still pending is cancelled here, although the result is false because nothing
  // was active yet.
  myActivationPendingFlag = false;
  if (!myActiveFlag)
    return false;
  myDeactivationPendingFlag = true;
  myDeactivationMode = aMode;
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->RemoveResourceCallback(&SY3D_PauseMode::OnDeviceReset, this);
  return true;
}

// Takes the edges of the rectangle, not its size; ApplyViewport makes the size from them. The
// console command's 300, 100, 800, 600 gives a viewport of 500 by 500 with aspect 1.
bool SY3D_PauseMode::ShowWorld(int aLeft, int aTop, int aRight, int aBottom)
{
  // Called between Activate and the end of that frame, this stops PostRender from suspending the
  // world when the pause begins.
  myHideWorldFlag = false;
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    locFront->SetWorldFrameSuspended(false);
  myRect[0] = aLeft;
  myRect[1] = aTop;
  myRect[2] = aRight;
  myRect[3] = aBottom;
  return true;
}

bool SY3D_PauseMode::HideWorld()
{
  if (myActiveFlag)
    if (SY3D_Render* locFront = SY3D_Render::GetInstance())
      locFront->SetWorldFrameSuspended(true);
  return true;
}

// Outside a pause the camera keeps its own viewport. A rectangle without height gets aspect 1,
// which avoids dividing by zero.
void SY3D_PauseMode::ApplyViewport(KR_Camera& aCamera) const
{
  if (myActiveFlag)
    aCamera.SetViewport(myRect[0], myRect[1], myRect[2] - myRect[0], myRect[3] - myRect[1],
                        myRect[3] > myRect[1] ? float(myRect[2] - myRect[0]) / float(myRect[3] - myRect[1]) : 1.0f);
}

// ---- The four switches -------------------------------------------------------------------------

void SY3D_PauseMode::SaveSwitches()
{
  SY3D_World* w = SY3D_World::GetInstance();
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (!w)
    return;
  mySavedPostFX = w->myPostFXEnabled;
  mySavedPostFXOption = locFront && locFront->GetOptions() && locFront->GetOptions()->myPostFXFlag;
  mySavedSun = w->myRenderSun;
  mySavedSoftShadows = SY3D_WorldVariables::ourShadowsSoftEnabled;
}

void SY3D_PauseMode::RestoreSwitches()
{
  SY3D_World* w = SY3D_World::GetInstance();
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (!w)
    return;
  w->myPostFXEnabled = mySavedPostFX;
  if (locFront && locFront->GetOptionsForChange())
    locFront->GetOptionsForChange()->myPostFXFlag = mySavedPostFXOption;
  w->myRenderSun = mySavedSun;
  SY3D_WorldVariables::ourShadowsSoftEnabled = mySavedSoftShadows;
}

// ---- The frame ---------------------------------------------------------------------------------

void SY3D_PauseMode::PreRender()
{
  // OnDeviceReset leaves the state at -1, which this test ignores. PostRender sets it to 1 once
  // the old pause has ended, and the next PreRender counts it down to 0 and activates again. The
  // six values are in the order of Activate's parameters.
  if (myResetRecord && myResetRecord->myState > 0 && --myResetRecord->myState == 0)
  {
    float v[6];
    memcpy(v, myResetRecord->myValues, sizeof(v));
    delete myResetRecord;
    myResetRecord = nullptr;
    Activate(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  if (!myActiveFlag)
    return;
  // Real time, because the time scale is 0 during the pause and scaled time would never move the
  // transitions.
  const float dt = float(KI_Time::ourRealElapsedTime);
  myFade.Step(dt);
  myBlur.Step(dt);
  myGuiFade.Step(dt);
  SY3D_World* w = SY3D_World::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  if (w && w->myPostFXEnabled && ourBlurEnabled && locRender)
  {
    // The blur passes select their own targets and viewports, so the frame's target is put back
    // afterwards and the current view applied to it again.
    mySavedTarget = locRender->GetRenderTarget();
    Blur(myBlur.myCurrent);
    locRender->SetRenderTarget(mySavedTarget, true, 0);
    if (KR_View::ourCurrentView)
      KR_View::ourCurrentView->MakeCurrent();
  }
  // Full alpha covers whatever the target held; the fade sets only the brightness.
  DrawOverlay(1.0f, myFade.myCurrent);
  if (w)
    SaveSwitches();
}

void SY3D_PauseMode::PostRender()
{
  SY3D_World* w = SY3D_World::GetInstance();
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (myActiveFlag)
  {
    // Covers what was drawn since PreRender by the part of the fade still missing: at 0.25 the
    // overlay has alpha 0.75, at 1 it is left out.
    if (myGuiFade.myCurrent < 1.0f)
      DrawOverlay(1.0f - myGuiFade.myCurrent, myFade.myCurrent);
    if (w)
      RestoreSwitches();
  }
  // Handled after the drawing above, so that the back buffer holds the finished frame without an
  // overlay of this pause. The time scale is stored before it is set to 0, since Deactivate's path
  // returns to the stored one.
  if (myActivationPendingFlag)
  {
    myActivationPendingFlag = false;
    if (myHideWorldFlag && locFront)
      locFront->SetWorldFrameSuspended(true);
    myActiveFlag = true;
    mySavedTimeScale = KI_Time::GetTimeScale();
    KI_Time::SetTimeScale(0.0f);
    SaveSwitches();
    Capture();
  }
  // Falls through to the test below, so the pause ends in the same call in which the last
  // transition is found finished.
  if (myDeactivationPendingFlag && myDeactivationMode == DEACTIVATE_AFTER_TRANSITIONS && myFade.myTime <= 0.0f &&
      myBlur.myTime <= 0.0f && myGuiFade.myTime <= 0.0f)
    myDeactivationMode = DEACTIVATE_NOW;
  if (myDeactivationPendingFlag && myDeactivationMode == DEACTIVATE_NOW)
  {
    myDeactivationPendingFlag = false;
    if (locFront)
      locFront->SetWorldFrameSuspended(false);
    myActiveFlag = false;
    KI_Time::SetTimeScale(mySavedTimeScale);
    if (myBlurUsedFlag)
      ReleaseBlurResources();
    if (w)
      RestoreSwitches();
    // Only now may the pause be started again after a device reset, as Activate refuses while the
    // old one is active.
    if (myResetRecord)
      myResetRecord->myState = 1;
  }
}

// With blur, the back buffer goes to the first blur texture and myTexture is left for Blur to
// fill. Without it, the back buffer goes straight to myTexture at 256 by 256.
void SY3D_PauseMode::Capture()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  SY3D_World* w = SY3D_World::GetInstance();
  const bool locBlur = ourBlurEnabled && w && w->myPostFXEnabled;
  const int W = locBlur ? locRender->GetSettings().myWidth : SMALL_CAPTURE;
  const int H = locBlur ? locRender->GetSettings().myHeight : SMALL_CAPTURE;
  auto locMake = [&](const char* aName) -> KR_Texture* {
    KR_TexturePixelData locRecord = {W, H, 32, nullptr, 0};
    return KR_Texture::GetTexture(aName, 0, CAPTURE_FLAGS, &locRecord);
  };
  if (locBlur)
    for (int i = 0; i < 2; ++i)
      if (!myBlurTextures[i])
        myBlurTextures[i] = locMake(BLUR_NAMES[i]);
  // myTexture survives from one pause to the next, so its size may belong to the other mode or to
  // an earlier resolution.
  if (myTexture && (myTexture->GetAllocatedWidth() != W || myTexture->GetAllocatedHeight() != H))
  {
    myTexture->Release();
    myTexture = nullptr;
  }
  if (!myTexture)
    myTexture = locMake(TEXTURE_NAME);
  if (locBlur)
  {
    if (myBlurTextures[0])
      locRender->BackbufferToTexture(myBlurTextures[0], nullptr, nullptr);
    LoadBlurSurface();
    myBlurUsedFlag = true;
    myAppliedBlurLevel = -1.0f;  // the first blurred frame draws the picture
  }
  else if (myTexture)
    locRender->BackbufferToTexture(myTexture, nullptr, nullptr);
}

// A missing surface is not fatal: it is logged, and BlurPass then returns without drawing.
bool SY3D_PauseMode::LoadBlurSurface()
{
  delete myBlurSurface;
  myBlurSurface = nullptr;
  if (myBlurSurfaceName.GetLength() > 0)
    myBlurSurface = KR_Surface::GetInstanceByName(myBlurSurfaceName.GetString(), 0, nullptr);
  if (!myBlurSurface)
    KC_DEBUG("The pause blur surface \"%s\" is missing; the paused picture is not blurred",
             myBlurSurfaceName.GetString());
  return myBlurSurface != nullptr;
}

void SY3D_PauseMode::ReleaseBlurResources()
{
  // Taken by reference, so the members themselves become null and the next Capture makes new
  // textures.
  for (KR_Texture*& t : myBlurTextures)
  {
    if (t)
      t->Release();
    t = nullptr;
  }
  delete myBlurSurface;
  myBlurSurface = nullptr;
  myBlurUsedFlag = false;
}

// ---- Drawing -----------------------------------------------------------------------------------

uint32_t SY3D_PauseMode::GetOverlayColor(float anAlpha, float aGrey)
{
  const uint32_t a = uint32_t(int(anAlpha * 255.0f)) & 0xFF;
  const uint32_t g = uint32_t(int(aGrey * 255.0f)) & 0xFF;
  return a << 24 | g << 16 | g << 8 | g;
}

void SY3D_PauseMode::DrawOverlay(float anAlpha, float aGrey)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // Selecting the screen shader replaces these shared pointers; they are put back at the end so
  // that later drawing keeps its transformation.
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  const KC_Matrix44* locSavedProjection = KR_VertexShader::ourCurrentProjection;
  ZA3D_SelectScreenShader(myOverlayShader, true);
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myDepthWrite = false;
  s.myDepthFunction = 7;  // always
  s.myCullMode = KR_RenderStates::CULL_NONE;
  s.myFilterMethod = KR_RenderStates::FILTER_LINEAR;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
  const uint32_t locColor = GetOverlayColor(anAlpha, aGrey);
  locRender->SetSurface(myOverlaySurface, locColor, -1.0f, -1);
  const float W = float(locRender->GetSettings().myWidth), H = float(locRender->GetSettings().myHeight);
  // Corners in strip order: top left, top right, bottom left, bottom right. The shift by half a
  // pixel lines texel centres up with pixel centres for pretransformed vertices under the Direct3D
  // 9 rules.
  const OverlayVertex locQuad[4] = {{{-0.5f, -0.5f, 0.5f, 1.0f}, locColor, {0.0f, 0.0f}},
                                    {{W - 0.5f, -0.5f, 0.5f, 1.0f}, locColor, {1.0f, 0.0f}},
                                    {{-0.5f, H - 0.5f, 0.5f, 1.0f}, locColor, {0.0f, 1.0f}},
                                    {{W - 0.5f, H - 0.5f, 0.5f, 1.0f}, locColor, {1.0f, 1.0f}}};
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(OverlayVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
  KR_VertexShader::ourCurrentProjection = locSavedProjection;
}

// Splits a level into rounds of strength 1 and a last one with the rest: 2.5 gives 1, 1, 0.5, and
// 4 gives four rounds of 1. Level 0 still gives one round of strength 0, which copies the picture.
// Rounds beyond aMax are dropped.
int SY3D_PauseMode::GetBlurRounds(float aLevel, float* someStrengths, int aMax)
{
  int n = 0;
  if (aMax <= 0)
    return 0;
  someStrengths[n++] = aLevel < 1.0f ? aLevel : 1.0f;
  for (int b = 1; aLevel > float(b) && n < aMax; ++b)
  {
    const float s = aLevel - float(b);
    someStrengths[n++] = s < 1.0f ? s : 1.0f;
  }
  return n;
}

// A bell curve around the fifth tap with a deviation of twice the strength. For strength 1 the raw
// weights fall from 1 in the centre to about 0.135 at the ends; their sum is about 4.9, so the
// centre ends up near 0.204. Strength 0 would divide by zero and gets the centre tap alone.
void SY3D_PauseMode::ComputeBlurWeights(float aStrength, float someWeights[NUM_TAPS])
{
  float locSum = 0.0f;
  for (int i = 1; i <= NUM_TAPS; ++i)
  {
    float w;
    if (aStrength != 0.0f)
    {
      const float q = float(i - 5) / (2.0f * aStrength);
      w = powf(2.718f, -0.5f * q * q);
    }
    else
      w = i == 5 ? 1.0f : 0.0f;
    someWeights[i - 1] = w;
    locSum += w;
  }
  // Weights that add up to 1 keep the brightness unchanged through any number of rounds.
  for (int i = 0; i < NUM_TAPS; ++i)
    someWeights[i] /= locSum;
}

void SY3D_PauseMode::Blur(float aLevel)
{
  // The result stays in myTexture, so a settled blur costs no further passes.
  if (aLevel == myAppliedBlurLevel)
    return;
  myAppliedBlurLevel = aLevel;
  float locStrengths[64];
  const int n = GetBlurRounds(aLevel, locStrengths, 64);
  for (int r = 0; r < n; ++r)
  {
    // The first round starts from the untouched capture, so a new level does not add to the blur
    // of earlier frames. Later rounds continue from myTexture, with the second blur texture
    // holding the horizontal result in between.
    KR_Texture* locFrom = r == 0 ? myBlurTextures[0] : myTexture;
    BlurPass(myBlurTextures[1], locFrom, true, locStrengths[r]);
    BlurPass(myTexture, myBlurTextures[1], false, locStrengths[r]);
  }
}

// One direction of a separable blur: a horizontal and a vertical pass of nine samples do the work
// of a 9 by 9 filter.
void SY3D_PauseMode::BlurPass(KR_Texture* aDestination, KR_Texture* aSource, bool aHorizontalFlag, float aStrength)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aDestination || !aSource || !myBlurSurface)
    return;
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myDepthWrite = false;
  s.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
  locRender->SetRenderTarget(aDestination, false, 0);
  ZA3D_SelectScreenShader(myBlurShader, true);
  KR_View* locSaved = KR_View::ourCurrentView;
  // A temporary view whose viewport matches the destination, which need not have the size of the
  // screen.
  KR_View locView(nullptr);
  const int Wv = aDestination->GetAllocatedWidth(), Hv = aDestination->GetAllocatedHeight();
  locView.myCamera.SetViewport(0, 0, Wv, Hv, -1.0f);
  locView.MakeCurrent();
  if (myBlurSurface->GetNumLists() > 0)
    myBlurSurface->SetTexture(0, aSource);
  float locWeights[NUM_TAPS];
  ComputeBlurWeights(aStrength, locWeights);
  locRender->SetSurface(myBlurSurface, 0xFFFFFFFFu, -1.0f, -1);
  // The weight is repeated in all four components, so it scales a whole colour. Constant i belongs
  // to the tap at offset i - 4.
  for (int i = 0; i < NUM_TAPS; ++i)
    locRender->SetPixelShaderConstant(i, locWeights[i], locWeights[i], locWeights[i], locWeights[i]);
  const float W = float(aSource->GetAllocatedWidth() > 0 ? aSource->GetAllocatedWidth() : 1);
  const float H = float(aSource->GetAllocatedHeight() > 0 ? aSource->GetAllocatedHeight() : 1);
  const float locCorners[4][4] = {{-0.5f, -0.5f, 0, 0},
                                  {float(Wv) - 0.5f, -0.5f, 1, 0},
                                  {-0.5f, float(Hv) - 0.5f, 0, 1},
                                  {float(Wv) - 0.5f, float(Hv) - 0.5f, 1, 1}};
  BlurVertex locQuad[4] = {};
  for (int c = 0; c < 4; ++c)
  {
    BlurVertex& v = locQuad[c];
    v.myPosition[0] = locCorners[c][0];
    v.myPosition[1] = locCorners[c][1];
    v.myPosition[2] = 0.5f;
    v.myPosition[3] = 1.0f;
    float T[NUM_TAPS][2];
    // Steps of one source texel along the pass's direction: at a width of 1920 the outer
    // horizontal taps lie 4/1920 to either side.
    for (int k = -4; k <= 4; ++k)
    {
      T[k + 4][0] = locCorners[c][2] + (aHorizontalFlag ? float(k) / W : 0.0f);
      T[k + 4][1] = locCorners[c][3] + (aHorizontalFlag ? 0.0f : float(k) / H);
    }
    // Two taps share a set, the second with its coordinates swapped: u, v, then v, u. The pixel
    // shader must read them in that order. The ninth tap has the last set to itself, whose other
    // two floats stay 0.
    for (int p = 0; p < 4; ++p)
    {
      v.mySets[p][0] = T[2 * p][0];
      v.mySets[p][1] = T[2 * p][1];
      v.mySets[p][2] = T[2 * p + 1][1];
      v.mySets[p][3] = T[2 * p + 1][0];
    }
    v.mySets[4][0] = T[8][0];
    v.mySets[4][1] = T[8][1];
  }
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(BlurVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  // The local view is about to go out of scope, so the current view must not be left pointing at
  // it.
  if (locSaved)
    locSaved->MakeCurrent();
  else
    KR_View::ourCurrentView = nullptr;
}

bool SY3D_PauseMode::OnDeviceReset(bool aReloadFlag, void* aUserData)
{
  (void)aReloadFlag;
  SY3D_PauseMode* p = static_cast<SY3D_PauseMode*>(aUserData);
  if (!p)
    return true;
  if (!p->myResetRecord)
    p->myResetRecord = new ResetRecord();
  // The times are what remains, not what was first asked for. A transition already finished has
  // time 0 and so jumps to its target on the first step after the restart.
  const float locValues[6] = {p->myFade.myTarget, p->myFade.myTime,     p->myBlur.myTarget,
                              p->myBlur.myTime,   p->myGuiFade.myTarget, p->myGuiFade.myTime};
  memcpy(p->myResetRecord->myValues, locValues, sizeof(locValues));
  p->myResetRecord->myState = -1;
  // This only marks the pause for ending; PostRender completes it and releases the blur textures.
  p->Deactivate(DEACTIVATE_NOW);
  return true;
}
