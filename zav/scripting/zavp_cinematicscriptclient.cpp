/*
 * Passes the scripts' cinematic, tutorial, command-point and war-filter requests on to the engine
 * objects that carry them out. Each method looks its target up again at the time of the call and
 * keeps no pointer, since the camera, the player or the tutorial handler may be absent; a request
 * without its target then does nothing or answers false. Install and Uninstall work as a pair on
 * one shared instance: the first offers it as script client and gives the presentation player two
 * functions for calling back into the client script, the second removes just what is still its
 * own.
 */
#include "zavp_cinematicscriptclient.h"

#include "syp_cinematics.h"
#include "kg_gui.h"
#include "syp_player.h"
#include "za3d_cinematiccamera.h"
#include "za3d_kmovieplayer.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_python.h"
#include "zavp_root.h"
#include "zavp_tutorialhelperhandler.h"

#include <string>

namespace
{
  // The one instance Install lends out. Its address also serves as the mark by which Uninstall
  // knows its own client.
  ZAVP_CinematicScriptClient locClient;

  ZA3D_KMoviePlayer* locMoviePlayer()
  {
    SYP_Cinematics* locCinematics = SYP_Cinematics::GetInstance();
    return locCinematics ? &locCinematics->GetMoviePlayer() : nullptr;
  }

  // The cast gives null both when there is no player and when the player is of another class, so
  // callers need only one test.
  ZAVP_CommandPointContainer* locCommandPoints()
  {
    SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
    return locPlayer ? &locPlayer->GetCommandPointContainer() : nullptr;
  }

  bool locIsScriptRunning() { return ZAVP_Python::GetClient() != nullptr; }

  bool locCallScript(const char* aFunction)
  {
    ZAVP_Python* locBinding = ZAVP_Python::GetClient();
    return locBinding && locBinding->CallScriptedEvent(aFunction);
  }
}

void ZAVP_CinematicScriptClient::Install()
{
  // A client set earlier stays in place, but the script calls below are replaced in either case.
  if (!ZAVP_ScriptClient::GetInstance())
    ZAVP_ScriptClient::SetInstance(&locClient);
  SYP_MoviePlayerHost::ourScriptCalls = {&locIsScriptRunning, &locCallScript};
}

void ZAVP_CinematicScriptClient::Uninstall()
{
  // Another client may have been set since Install, and it must not be removed here.
  if (ZAVP_ScriptClient::GetInstance() == &locClient)
    ZAVP_ScriptClient::SetInstance(nullptr);
  // The two pointers are set together, so comparing myCall is enough to tell whose pair it is.
  if (SYP_MoviePlayerHost::ourScriptCalls.myCall == &locCallScript)
    SYP_MoviePlayerHost::ourScriptCalls = {nullptr, nullptr};
}

void ZAVP_CinematicScriptClient::ShowTipText(uint32_t aNameHash)
{
  if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
    p->ShowTipText(aNameHash);
}

void ZAVP_CinematicScriptClient::AddWarFilterArea(const KC_Vector3f& aPosition, const char* aName)
{
  if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
    p->AddWarFilterArea(aPosition, aName);
}

void ZAVP_CinematicScriptClient::EnableWarFilter(bool anOnFlag)
{
  if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
    p->SetWarFilterMode(anOnFlag ? 1 : 0);
}

// The shake goes through the player's war filter, not through the cinematic camera.
void ZAVP_CinematicScriptClient::ShakeCamera(float anIntensity, float aTime)
{
  if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
    p->SetWarFilterShake(anIntensity, aTime);
}

bool ZAVP_CinematicScriptClient::HasTutorialHelper() const
{
  return ZAVP_TutorialHelperHandler::GetInstance() != nullptr;
}

void ZAVP_CinematicScriptClient::ShowTutorialHelper(int anIndex)
{
  if (ZAVP_TutorialHelperHandler* h = ZAVP_TutorialHelperHandler::GetInstance())
    h->ShowElement(anIndex);
}

void ZAVP_CinematicScriptClient::HideAllTutorialHelpers()
{
  if (ZAVP_TutorialHelperHandler* h = ZAVP_TutorialHelperHandler::GetInstance())
    h->HideAll();
}

bool ZAVP_CinematicScriptClient::IsTutorialPageActive() const
{
  const ZAVP_TutorialHelperHandler* h = ZAVP_TutorialHelperHandler::GetInstance();
  // The handler can exist before it has a page, so the page is tested before it is asked whether
  // it is active.
  return h && h->GetGui() && h->GetGui()->IsActive();
}

void ZAVP_CinematicScriptClient::SetTutorialMessage(const KC_LocChar* aName)
{
  ZAVP_TutorialHelperHandler* h = ZAVP_TutorialHelperHandler::GetInstance();
  if (!h || !aName)
    return;
  // The script names a text of the mission ("myLocStrings"); names are
  // plain ASCII, anything else names no text.
  std::string locName;
  for (const KC_LocChar* p = aName; *p; ++p)
  {
    // One character of 128 or more drops the whole request: the message shown before stays, and no
    // shortened name is looked up.
    if (*p >= 128)
      return;
    // Values here are below 128, so narrowing to char loses nothing.
    locName += char(*p);
  }
  h->SetMessage(locName.c_str());
}

bool ZAVP_CinematicScriptClient::HasCinematicCamera() const { return ZA3D_CinematicCamera::GetInstance() != nullptr; }

bool ZAVP_CinematicScriptClient::LoadCinematicCameraFile(const char* aFileName)
{
  ZA3D_CinematicCamera* locCamera = ZA3D_CinematicCamera::GetInstance();
  // False covers both a missing camera and a file that did not load; HasCinematicCamera tells the
  // two apart.
  return locCamera && locCamera->Load(aFileName);
}

void ZAVP_CinematicScriptClient::StartCinematicCamera()
{
  if (ZA3D_CinematicCamera* locCamera = ZA3D_CinematicCamera::GetInstance())
    locCamera->StartScripted();
}

void ZAVP_CinematicScriptClient::StopCinematicCamera()
{
  if (ZA3D_CinematicCamera* locCamera = ZA3D_CinematicCamera::GetInstance())
    locCamera->StopScripted();
}

bool ZAVP_CinematicScriptClient::HasMoviePlayer() const { return locMoviePlayer() != nullptr; }

bool ZAVP_CinematicScriptClient::LoadKMovie(const char* aFileName, const char* aName)
{
  ZA3D_KMoviePlayer* locPlayer = locMoviePlayer();
  // A missing player and a failed Play both answer false; HasMoviePlayer tells them apart.
  return locPlayer && locPlayer->Play(aFileName, aName);
}

void ZAVP_CinematicScriptClient::UnloadKMovie()
{
  if (ZA3D_KMoviePlayer* locPlayer = locMoviePlayer())
    locPlayer->Unload(true);
}

void ZAVP_CinematicScriptClient::PreloadKMovie(const char* aFileName)
{
  if (ZA3D_KMoviePlayer* locPlayer = locMoviePlayer())
    locPlayer->Preload(aFileName, "", true);
}

bool ZAVP_CinematicScriptClient::PreStartMovieMusic(const char* aFileName, const char* aName, float aTime)
{
  ZA3D_KMoviePlayer* locPlayer = locMoviePlayer();
  return locPlayer && locPlayer->PreStartMusic(aFileName, aName, aTime);
}

void ZAVP_CinematicScriptClient::ControlScriptCam(const char* aName)
{
  if (ZA3D_KMoviePlayer* locPlayer = locMoviePlayer())
    locPlayer->ControlScriptCam(aName);
}

void ZAVP_CinematicScriptClient::ReleaseScriptCam()
{
  if (ZA3D_KMoviePlayer* locPlayer = locMoviePlayer())
    locPlayer->ReleaseScriptCam();
}

void ZAVP_CinematicScriptClient::SetGetY(const char* aName, bool anOnFlag)
{
  if (ZA3D_KMoviePlayer* locPlayer = locMoviePlayer())
    locPlayer->SetGetY(aName, anOnFlag);
}

void ZAVP_CinematicScriptClient::EnableCommandPointSounds(bool anOnFlag)
{
  if (ZAVP_CommandPointContainer* locPoints = locCommandPoints())
    locPoints->SetSoundsEnabled(anOnFlag);
}

bool ZAVP_CinematicScriptClient::SetCommandPointVisible(const char* aName, bool aVisibleFlag)
{
  ZAVP_CommandPointContainer* locPoints = locCommandPoints();
  // Unlike the sound switch above, this tells the script about failure: without a client player
  // the answer is false.
  return locPoints && locPoints->SetPerimeterPointsVisible(aName, aVisibleFlag);
}
