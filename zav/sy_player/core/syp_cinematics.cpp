/*
 * Connects the cinematic camera and the presentation player to the running client. Both ask their
 * questions through host objects, which look up the client's camera, units, cursor, script camera
 * or music at the moment of each call and do nothing, or report failure, when that object is
 * absent. Create installs the two hosts before it initialises the presentation player, and the
 * destructor ends a running presentation before it takes them out again. Script calls go through a
 * pair of static function pointers that stay null until something sets them.
 */
#include "syp_cinematics.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "syp_cameramanager.h"
#include "syp_cursor.h"
#include "syp_demostream.h"
#include "syp_player.h"
#include "syp_soundtrack.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syp_zavcamera.h"
#include "za3d_cinematiccamera.h"
#include "za3d_warfilter.h"
#include "zavp_root.h"
#include "zavp_scriptcamera.h"

// Set by Create and cleared by the destructor, so it is non-null just while the one instance
// lives.
SYP_Cinematics* SYP_Cinematics::ourInstance = nullptr;
SYP_MoviePlayerHost::ScriptCalls SYP_MoviePlayerHost::ourScriptCalls = {nullptr, nullptr};

// ---- The cinematic camera's host ---------------------------------------------------------------

void SYP_CinematicHost::PostScreenMessage(const char* aText) { myPlayer.PostScreenText(aText, 8, 10.0f); }

// Fills all three outputs or none. A current client camera is required even when the values then
// come from the renderer camera. In the matrix, row 3 is the position and row 2 the forward
// direction.
bool SYP_CinematicHost::GetCamera(KC_Vector3f* aPositionOut, KC_Vector3f* aForwardOut, float* aFovOut)
{
  SYP_CameraManager* locManager = myPlayer.GetCamera();
  const SYP_ZavCamera* locCamera = locManager ? locManager->GetCurrentCamera() : nullptr;
  if (!locCamera)
    return false;
  // The renderer camera holds what was drawn (a playing path included).
  if (const KR_Camera* locRenderCamera = SYP_ZavCamera::GetRenderCamera())
  {
    *aPositionOut = KC_Vector3f(locRenderCamera->myMatrix(3, 0), locRenderCamera->myMatrix(3, 1),
                                locRenderCamera->myMatrix(3, 2));
    *aForwardOut = KC_Vector3f(locRenderCamera->myMatrix(2, 0), locRenderCamera->myMatrix(2, 1),
                               locRenderCamera->myMatrix(2, 2));
    *aFovOut = locRenderCamera->myFov;
    return true;
  }
  *aPositionOut = *locCamera->GetPosition();
  // Index 0 is the pitch and index 1 the heading, in radians. Both at zero look along +z; a
  // heading of pi/2 gives (1, 0, 0), and a positive pitch tilts the view down because y is the
  // negated sine.
  const float* locAngles = locCamera->GetCurrentAngles();
  *aForwardOut = KC_Vector3f(sinf(locAngles[1]) * cosf(locAngles[0]), -sinf(locAngles[0]),
                             cosf(locAngles[1]) * cosf(locAngles[0]));
  *aFovOut = locCamera->GetFov();
  return true;
}

void SYP_CinematicHost::SetCamera(const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation, float aHeading,
                                  float aPitch, float aFov)
{
  SYP_CameraManager* locManager = myPlayer.GetCamera();
  SYP_ZavCamera* locCamera = locManager ? locManager->GetCurrentCamera() : nullptr;
  if (!locCamera)
    return;
  locCamera->SetPosition(aPosition, false, false, false);
  // Pitch comes first, the same order GetCamera reads back from the current angles.
  const float locAngles[2] = {aPitch, aHeading};
  locCamera->SetOrientation(locAngles);
  // The path's own placement goes to the renderer as it stands: the client
  // camera's limits (ground clearance, pitch range) do not bend it.
  KR_Camera* locRenderCamera = SYP_ZavCamera::GetRenderCamera();
  if (!locRenderCamera)
    return;
  // The rotation fills the upper 3x3 and the position goes into row 3, the layout GetCamera reads.
  // Column 3 is written too, as 0, 0, 0, 1, so nothing of the previous frame's matrix survives.
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
      locRenderCamera->myMatrix(r, c) = anOrientation(r, c);
    locRenderCamera->myMatrix(r, 3) = 0.0f;
  }
  locRenderCamera->myMatrix(3, 0) = aPosition.x;
  locRenderCamera->myMatrix(3, 1) = aPosition.y;
  locRenderCamera->myMatrix(3, 2) = aPosition.z;
  locRenderCamera->myMatrix(3, 3) = 1.0f;
  locRenderCamera->myFov = aFov;
}

// Returns false and leaves the output untouched when no unit has this id.
bool SYP_CinematicHost::GetUnitPosition(int aUnitId, KC_Vector3f* aPositionOut)
{
  const SYP_Unit* locUnit = myPlayer.GetUnits().GetUnit(aUnitId);
  if (!locUnit)
    return false;
  *aPositionOut = *locUnit->GetPosition();
  return true;
}

// Reports 0 whenever there is no first selected unit, so the count agrees with
// GetFirstSelectedUnitId, which returns 0 in the same case.
int SYP_CinematicHost::GetSelectedUnitCount()
{
  const SYP_UnitSelection* locSelection = myPlayer.GetUnitSelection();
  if (!locSelection || !locSelection->GetFirstSelectedUnit())
    return 0;
  return locSelection->GetSelection().Count();
}

int SYP_CinematicHost::GetFirstSelectedUnitId()
{
  const SYP_UnitSelection* locSelection = myPlayer.GetUnitSelection();
  const SYP_Unit* locUnit = locSelection ? locSelection->GetFirstSelectedUnit() : nullptr;
  return locUnit ? locUnit->GetUnitId() : 0;
}

float SYP_CinematicHost::GetPlayerClock() { return KI_Time::ourCurrentTime; }

// The first three values are the position; the other four are handed on in their order.
void SYP_CinematicHost::Explode(const float someValues[7])
{
  myPlayer.SpawnExplosion(KC_Vector3f(someValues[0], someValues[1], someValues[2]), someValues[3], someValues[4],
                          someValues[5], someValues[6]);
}

void SYP_CinematicHost::StartWarFilter(float aStrength, float aDuration)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (ZA3D_WarFilter* locFilter = locRender ? locRender->GetWarFilter() : nullptr)
    locFilter->Shake(aStrength, aDuration);
}

bool SYP_CinematicHost::IsConsoleOpen()
{
  const KR_Console* locConsole = SY3D_Console::GetConsole();
  // States below 2 count as closed, as does a missing console.
  return locConsole && locConsole->GetState() >= 2;
}

bool SYP_CinematicHost::IsReplayPlaying(float* aStartOut)
{
  const SYP_DemoStream* locStream = SYP_DemoStream::GetPlayingStream();
  if (!locStream)
    return false;
  // The caller may pass null when it only wants to know whether a replay plays; the output is not
  // written when none does.
  if (aStartOut)
    *aStartOut = locStream->GetTimeBase();
  return true;
}

bool SYP_CinematicHost::GetMouseRay(float aLength, KC_Vector3f* aStartOut, KC_Vector3f* anEndOut,
                                    bool* aLeftPressedOut)
{
  const KG_Device* locCursor = myPointer ? myPointer : SYP_Cursor::GetInstance();
  const SYP_CameraManager* locManager = myPlayer.GetCamera();
  KC_Vector3f locPosition, locForward;
  float locFov = 0.0f;
  // GetCamera supplies the start of the ray. Its forward and field of view are fetched only
  // because the call demands them; the direction comes from the pointer's screen position.
  if (!locCursor || !locManager || !GetCamera(&locPosition, &locForward, &locFov))
    return false;
  const float locScreen[2] = {locCursor->GetX(), locCursor->GetY()};
  KC_Vector3f locDirection;
  locManager->ScreenToWorldDirection(locDirection, locScreen);
  // A zero direction would put both ends of the ray on the same point, so it is reported as no ray
  // and the outputs stay unwritten.
  if (locDirection.x == 0.0f && locDirection.y == 0.0f && locDirection.z == 0.0f)
    return false;
  *aStartOut = locPosition;
  *anEndOut = locPosition + locDirection * aLength;
  *aLeftPressedOut = locCursor->WasButtonPressed(0);
  return true;
}

// The label is passed as an argument to "%s", so a percent sign in it is drawn as text and not
// read as a format. Null is replaced before it gets there.
void SYP_CinematicHost::DrawLabel(const KC_Vector3f& aPoint, const char* aText)
{
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
    locRender->DrawWorldText(0xFFFFFFFFu, aPoint, "%s", aText ? aText : "");
}

// ---- The presentation player's host -------------------------------------------------------------

bool SYP_MoviePlayerHost::HasScriptCamera() { return ZAVP_ScriptCamera::GetInstance() != nullptr; }

void SYP_MoviePlayerHost::TakeScriptCamera()
{
  if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
    locCamera->Grab(true, true, false, true);
}

void SYP_MoviePlayerHost::ReleaseScriptCamera()
{
  if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
    locCamera->Release();
}

// Only whether aScale is above zero matters: 0.3 and 1.0 both switch the borders on.
void SYP_MoviePlayerHost::SetScriptCameraWidescreen(float aScale)
{
  // The letterbox bars grow towards a scale above 0 and shrink at 0.
  if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
    locCamera->SetBordersOn(aScale > 0.0f);
}

void SYP_MoviePlayerHost::SetScriptCameraAspect(float anAspect)
{
  if (ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance())
    locCamera->myAspectRatio = anAspect;
}

void SYP_MoviePlayerHost::SetScriptCameraView(float aFovDegrees, const KC_Vector3f& aPosition,
                                              const KC_Vector3f& aLookAt, float aBank)
{
  ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
  if (!locCamera)
    return;
  // The caller gives degrees and the script camera takes radians, so 90 becomes about 1.571.
  locCamera->FovNow(aFovDegrees * ZAVP_ScriptCamera::DEGREES_TO_RADIANS);
  locCamera->SetPosition(aPosition.x, aPosition.y, aPosition.z);
  locCamera->LookatNow(aLookAt.x, aLookAt.y, aLookAt.z);
  // The qualified name calls the base class's BankNow directly, bypassing any override in
  // ZAVP_ScriptCamera.
  locCamera->KR_ScriptCamera::BankNow(aBank);
}

// A track that is set but not playing gives an empty string, just like a missing track.
KC_String SYP_MoviePlayerHost::GetMusicTrack()
{
  const SYP_SoundTrack* locTrack = myPlayer.GetMusicTrack();
  return locTrack && locTrack->IsPlaying() ? locTrack->GetCurrentTrack().myDefinition.myFileName : KC_String();
}

void SYP_MoviePlayerHost::PlayMusicTrack(const char* aName, float aFadeTime)
{
  if (SYP_SoundTrack* locTrack = myPlayer.GetMusicTrack())
  {
    // Only the file name and fade time are filled in; the other fields of the definition keep what
    // its construction gives them.
    SoundTrackDefinition locDefinition;
    locDefinition.myFileName = aName ? aName : "";
    locDefinition.myFadeTime = aFadeTime;
    locTrack->SetTrack(locDefinition);
  }
}

void SYP_MoviePlayerHost::StopMusicTrack(float aFadeTime)
{
  if (SYP_SoundTrack* locTrack = myPlayer.GetMusicTrack())
    locTrack->Stop(aFadeTime);
}

KR_ScriptCamera* SYP_MoviePlayerHost::GetScriptCamera() { return ZAVP_ScriptCamera::GetInstance(); }

void SYP_MoviePlayerHost::DrawWidescreenBars(KR_ScriptCamera* aCamera)
{
  // Only the client's script camera has bars.
  ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
  // The null test comes first, since a null aCamera would otherwise match a missing script camera.
  if (locCamera && aCamera == locCamera)
    locCamera->DrawBorders();
}

void SYP_MoviePlayerHost::SetMovieMode(bool anOnFlag)
{
  SYP_UIHandler* locHandler = myPlayer.GetUIHandler();
  if (!locHandler)
    return;
  if (anOnFlag)
    locHandler->BeginCutscene();
  else
    locHandler->EndCutscene();
}

void SYP_MoviePlayerHost::PostScreenMessage(const char* aText, int aType, float aSeconds)
{
  myPlayer.PostScreenText(aText, aType, aSeconds);
}

bool SYP_MoviePlayerHost::IsScriptRunning() { return IsClientScriptRunning(); }

bool SYP_MoviePlayerHost::CallScript(const char* aFunction) { return CallClientScript(aFunction); }

bool SYP_MoviePlayerHost::IsClientScriptRunning()
{
  // With no function installed this is false without calling anything, so it can be asked before
  // the script layer has set its pointers.
  return ourScriptCalls.myIsRunning && ourScriptCalls.myIsRunning();
}

// False has two sources: no script runs, which is logged, or the called function itself returned
// false, which is not logged here.
bool SYP_MoviePlayerHost::CallClientScript(const char* aFunction)
{
  if (ourScriptCalls.myCall && IsClientScriptRunning())
    return ourScriptCalls.myCall(aFunction);
  KC_ERROR("KMovie: no client script runs to call \"%s\"", aFunction ? aFunction : "");
  return false;
}

// ---- The client's cinematics ----------------------------------------------------------------------

SYP_Cinematics::SYP_Cinematics(SYP_Player& aPlayer)
  : myPlayer(aPlayer), myCinematicHost(aPlayer), myMoviePlayerHost(aPlayer), myOwnCamera(nullptr)
{
}

// Past the assert, a second call returns the existing instance, which stays bound to the player
// that made it, even if aPlayer is another one.
SYP_Cinematics* SYP_Cinematics::Create(SYP_Player& aPlayer)
{
  KC_ASSERT_TEXT(!ourInstance, "!ourInstance");
  if (ourInstance)
    return ourInstance;
  ourInstance = new SYP_Cinematics(aPlayer);
  // myOwnCamera stays null when a cinematic camera already exists, so the destructor deletes only
  // a camera made here.
  if (!ZA3D_CinematicCamera::GetInstance())
    ourInstance->myOwnCamera = new ZA3D_CinematicCamera();
  ZA3D_CinematicHost::Install(&ourInstance->myCinematicHost);
  ZA3D_KMoviePlayer::SetHost(&ourInstance->myMoviePlayerHost);
  // Init runs last, when both hosts are already in place to answer it.
  ourInstance->myMoviePlayer.Init();
  return ourInstance;
}

void SYP_Cinematics::Destroy(SYP_Player& aPlayer)
{
  // Players are compared by address, so a player that did not create the instance cannot free it.
  if (ourInstance && &ourInstance->myPlayer == &aPlayer)
    delete ourInstance;
}

SYP_Cinematics::~SYP_Cinematics()
{
  // The presentation ends while the client's hosts still answer it.
  if (myMoviePlayer.IsPlaying())
    myMoviePlayer.Unload(true);
  // The camera goes after the presentation has been unloaded and before the hosts are taken out.
  delete myOwnCamera;
  myOwnCamera = nullptr;
  // Each host is removed only if it is still the installed one; a host that someone else installed
  // since then stays. The player and host members themselves are destroyed after this body, the
  // movie player first because it is declared last.
  if (&ZA3D_CinematicHost::Get() == &myCinematicHost)
    ZA3D_CinematicHost::Install(nullptr);
  if (&ZA3D_KMoviePlayer::GetHost() == &myMoviePlayerHost)
    ZA3D_KMoviePlayer::SetHost(nullptr);
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Returns the global camera, which need not be the one held in myOwnCamera.
ZA3D_CinematicCamera* SYP_Cinematics::GetCinematicCamera() const { return ZA3D_CinematicCamera::GetInstance(); }

void SYP_Cinematics::Update() { myMoviePlayer.Update(); }

