/*
 * Plays scripted presentations page by page, each page being a movie with its own sounds, events
 * and place in or out of the map. Play loads the presentation and enters page 0 through ChangePage
 * and LoadKMovie; from then on Update, called once a frame, starts the sounds, fires events, turns
 * pages and finally calls Unload. In-map pages are drawn by SubmitToView, RenderObjects and
 * RenderShadows, the others by a briefing room in RenderOutOfMap. The next page can be loaded
 * ahead on a pool thread, with a semaphore marking the end of that work. Engine settings are
 * reached through a replaceable host, and a clock hook keeps game time in step with the page
 * sound.
 */
#include "za3d_kmovieplayer.h"

#include "za3d_shadow.h"
#include "sy3d_render.h"
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "km_movie.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_renderlock.h"
#include "kr_splinepath.h"
#include "kr_view.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "kt_threadpool.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldlight.h"
#include "za3d_briefingroom.h"
#include "za3d_shadow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The player built last owns the clock hook. With no owner the hook hands the elapsed time back
// unchanged.
ZA3D_KMoviePlayer* ZA3D_KMoviePlayer::ourFilterOwner = nullptr;

namespace
{
  // Stands in whenever no host has been set, so GetHost can return a reference without a null
  // case.
  ZA3D_KMoviePlayerHost locBaseHost;
  ZA3D_KMoviePlayerHost* locHost = nullptr;

  const float locDegreesToRadians = 0.017453292f;
}

void ZA3D_KMoviePlayerHost::PostScreenMessage(const char* aText, int aType, float aSeconds)
{
  KC_DEBUG("screen message (%d, %.0f s): %s", aType, (double)aSeconds, aText);
}

// The world's flag wins while a world exists; the host's own copy answers only without one.
// SetShadows writes both, so a value set before the world is there can still be read back.
bool ZA3D_KMoviePlayerHost::GetShadows()
{
  const SY3D_World* locWorld = SY3D_World::GetInstance();
  return locWorld ? locWorld->myShadowsEnable : myShadowFlag;
}

void ZA3D_KMoviePlayerHost::SetShadows(bool anOnFlag)
{
  myShadowFlag = anOnFlag;
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locWorld->myShadowsEnable = anOnFlag;
}

bool ZA3D_KMoviePlayerHost::AreStencilShadowsEnabled() { return ZA3D_ShadowManager::ourTemplateMode == 1; }

void ZA3D_KMoviePlayerHost::SetShadowElevationClamp(bool anOnFlag)
{
  ZA3D_ShadowManager::ourLightElevationLimit = anOnFlag;
}

void ZA3D_KMoviePlayerHost::RestoreLodFudge()
{
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    locFront->SetLodFudgeOverride(0.0f);
}

float ZA3D_KMoviePlayerHost::GetNearPlane() { return SY3D_WorldLight::GetNearPlane(); }

// Near and far are set together, so the current far plane is read and passed back to leave it as
// it was.
void ZA3D_KMoviePlayerHost::SetNearPlane(float aValue)
{
  SY3D_WorldLight::SetNearFar(aValue, SY3D_WorldLight::GetFarPlane());
}

void ZA3D_KMoviePlayerHost::RunPendingPropDump()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (locWorld && locWorld->myPropDumpRequested)
    SY3D_WorldCommands::DoPropDump(*locWorld);
}

void ZA3D_KMoviePlayerHost::SetWorldHidden(bool anOnFlag)
{
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    locFront->SetPresentationWorldHidden(anOnFlag);
}

void ZA3D_KMoviePlayerHost::SetInMapPresentation(bool anOnFlag)
{
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    locFront->SetInMapPresentation(anOnFlag);
}

KR_View* ZA3D_KMoviePlayerHost::GetMainView()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  return locWorld ? locWorld->GetView() : nullptr;
}

// The handle is untyped for callers, but the destroy and draw methods cast it back to
// ZA3D_ShadowInstance, so only handles from this host may be given to them. Null comes back when
// there is no shadow manager.
void* ZA3D_KMoviePlayerHost::LoadStencilShadow(const char* aShadowFile, KR_MainObject* aModel)
{
  ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance();
  return locShadows ? locShadows->CreateInstance(aModel, aShadowFile, 1) : nullptr;
}

void ZA3D_KMoviePlayerHost::DestroyStencilShadow(void* aShadow)
{
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locShadows->ReleaseInstance(static_cast<ZA3D_ShadowInstance*>(aShadow));
}

void ZA3D_KMoviePlayerHost::DrawStencilShadow(void* aShadow, bool)
{
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locShadows->AddForRendering(static_cast<ZA3D_ShadowInstance*>(aShadow), -1);
}

void ZA3D_KMoviePlayerHost::RenderStencilShadows(const KR_Light& aLight)
{
  ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance();
  if (!locShadows)
    return;
  ZA3D_ShadowLight locLight;
  locLight.myPosition = aLight.myPosition;
  locLight.myDirection = aLight.myDirection;
  locLight.myPointLightFlag = aLight.myType == KR_LIGHTTYPE_POINT ? 1 : 0;
  // Half-dark shadows, as the soft-shadow fill leaves them.
  locShadows->RenderStencil(locLight, 0x80000000u, false);
}

// The host is borrowed, not owned, and must outlive its use here. Null goes back to the base host.
// The constructor already reads the near plane and shadow flag through it, so set it before
// building a player.
void ZA3D_KMoviePlayer::SetHost(ZA3D_KMoviePlayerHost* aHost)
{
  locHost = aHost;
}

ZA3D_KMoviePlayerHost& ZA3D_KMoviePlayer::GetHost()
{
  return locHost ? *locHost : locBaseHost;
}

ZA3D_KMoviePlayer::ZA3D_KMoviePlayer()
  : myEventSounds(10, 10),
    myNoPageSoundFlag(true),
    myNoMusicSoundFlag(true),
    myMovie(nullptr),
    myInMapObjects(8, 8),
    myInMapFlag(false),
    myCameraControlFlag(true),
    myUpdatesSincePageChange(0),
    mySavedNearPlane(GetHost().GetNearPlane()),
    mySavedShadowFlag(GetHost().GetShadows()),
    myFovTweaker(1.0f),
    myCurrentPage(0),
    myPageStartTime(0.0f),
    myLastEventTime(0.0f),
    myMusicPreStartedFlag(false),
    myTextLines(2, 2),
    myLightStates(8, 8),
    myBriefingRoom(nullptr),
    myPreload(nullptr),
    myWorldRotation(0.0f),
    myConsoleFlag(false),
    mySoundFromPreloadFlag(false),
    myMovieTime(0.0f),
    myMovieRealTime(0.0),
    mySoundTime(0.0),
    mySoundBufferDelay(0.1f),
    myCompensateTimeFlag(true),
    mySoundDiff(0.0f),
    myPageMovieRealStart(0.0),
    myPageMovieGameStart(0.0f)
{
  myWorldMatrix = KC_Matrix44::Identity();
  // A second player takes the hook over from the first. The destructor therefore detaches only
  // what still belongs to its own object.
  ourFilterOwner = this;
  KI_Time::ourElapsedTimeCallback = &ourFrameTimeFilter;
}

ZA3D_KMoviePlayer::~ZA3D_KMoviePlayer()
{
  if (ourFilterOwner == this)
  {
    ourFilterOwner = nullptr;
    if (KI_Time::ourElapsedTimeCallback == &ourFrameTimeFilter)
      KI_Time::ourElapsedTimeCallback = nullptr;
  }
  // A pool thread may still be writing into the preload, so it has to finish before anything it
  // uses is freed.
  WaitForPreload();
  if (myMovie)
    Unload(false);
  // A page sound still playing plays out: the engine frees it when it
  // stops, or when the engine goes first.
  if (myPageSound.mySound && myPageSound.mySound->IsPlaying())
  {
    myPageSound.mySound->myDestroyWhenStoppedFlag = true;
    myPageSound.mySound->myReleaseAtFadeEndFlag = true;
    // Emptying the slot passes the sound to the engine; otherwise the DestroySound below would cut
    // it off.
    myPageSound.mySound = nullptr;
  }
  DestroySound(myPageSound);
  DestroySound(myMusicSound);
  DestroySound(myPreviousPageSound);
  for (int i = 0; i < myEventSounds.Count(); ++i)
    DestroySound(myEventSounds[i]);
  UnregisterConsole();
}

// An empty slot is accepted, and the pointer is cleared, so destroying the same slot twice does
// nothing the second time.
void ZA3D_KMoviePlayer::DestroySound(KMovieSoundSlot& aSlot)
{
  if (aSlot.mySound)
    KS2_Sound::Destroy(aSlot.mySound);
  aSlot.mySound = nullptr;
}

// ---- Playing ------------------------------------------------------------------------------------

bool ZA3D_KMoviePlayer::Play(const char* aDocument, const char* anInstance)
{
  // The running presentation is ended first, so that its saved settings and music are put back
  // before the new one saves its own.
  if (myMovie)
    Unload(true);
  if (!LoadPresentation(aDocument, anInstance))
    return false;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  // After PreStartMusic the outgoing track is already saved and the new one is playing. Saving
  // again here would record the presentation's own music as the track to return to.
  if (!myMusicPreStartedFlag)
  {
    mySavedMusicTrack = locHost.GetMusicTrack();
    if (myMovie->myMusic.IsEmpty())
      locHost.StopMusicTrack(1.0f);
    else
      locHost.PlayMusicTrack(myMovie->myMusic, 3.0f);
  }
  myMusicPreStartedFlag = false;
  if (locHost.HasScriptCamera())
  {
    locHost.TakeScriptCamera();
    locHost.SetScriptCameraWidescreen(1.0f);
    // A ratio of 0 means the presentation has none, and the camera's aspect stays untouched.
    // Unload makes the same test before putting 16:9 back.
    if (myMovie->myAspectRatio != 0.0f)
      locHost.SetScriptCameraAspect(myMovie->myAspectRatio);
  }
  mySavedShadowFlag = locHost.GetShadows();
  ChangePage(0);
  locHost.SetMovieMode(true);
  return true;
}

// LoadPresentation delivers its result in myMovie, so the running presentation is parked in a
// local during the call and put back whether or not the load worked. The data read is needed only
// for its music name and is deleted at the end; Play loads the document again.
bool ZA3D_KMoviePlayer::PreStartMusic(const char* aDocument, const char* anInstance, float aFadeTime)
{
  if (myMusicPreStartedFlag)
    return true;
  KMovieData* locRunning = myMovie;
  myMovie = nullptr;
  const bool locLoaded = LoadPresentation(aDocument, anInstance);
  KMovieData* locRead = myMovie;
  myMovie = locRunning;
  if (!locLoaded)
    return false;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  mySavedMusicTrack = locHost.GetMusicTrack();
  if (locRead->myMusic.IsEmpty())
    locHost.StopMusicTrack(aFadeTime);
  else
    locHost.PlayMusicTrack(locRead->myMusic, aFadeTime);
  delete locRead;
  myMusicPreStartedFlag = true;
  return true;
}

// Builds a turn about the y axis plus a move, for row vectors, with the translation in row 3. At
// 90 degrees the cosine is 0 and the sine 1, so row 2 becomes (1, 0, 0) and a local step along +z
// becomes a world step along +x.
void ZA3D_KMoviePlayer::BuildWorldMatrix()
{
  const float locAngle = myWorldRotation * locDegreesToRadians;
  const float locCos = std::cos(locAngle), locSin = std::sin(locAngle);
  myWorldMatrix = KC_Matrix44::Identity();
  myWorldMatrix(0, 0) = locCos;
  myWorldMatrix(0, 2) = -locSin;
  myWorldMatrix(2, 0) = locSin;
  myWorldMatrix(2, 2) = locCos;
  myWorldMatrix(3, 0) = myWorldPosition.x;
  myWorldMatrix(3, 1) = myWorldPosition.y;
  myWorldMatrix(3, 2) = myWorldPosition.z;
}

// Enters a page: sounds are handed over, the page clock is reset, the movie is loaded and the next
// page's preload is scheduled. An index out of range leaves the current page as it is.
void ZA3D_KMoviePlayer::ChangePage(int aPage)
{
  KC_ASSERT_TEXT(myMovie && aPage >= 0 && aPage < myMovie->myPresentation.Count(),
                 "(signed)aPageNumber < myMovie->myPresentation.Count()");
  if (!myMovie || aPage < 0 || aPage >= myMovie->myPresentation.Count())
    return;
  myCurrentPage = aPage;
  KMoviePage& locPage = myMovie->myPresentation[aPage];
  // The outgoing sound is moved, not stopped, so it can run on under a page without a sound of its
  // own. Only one earlier sound is kept; the one before it is destroyed. Clearing the pointer
  // leaves the sound with a single owner.
  if (myPageSound.mySound)
  {
    DestroySound(myPreviousPageSound);
    myPreviousPageSound = myPageSound;
    myPageSound.mySound = nullptr;
    myPageSound.myFile.Clear();
  }
  // Page music plays on across pages until a page names music of its own.
  if (myMusicSound.mySound && !locPage.myMusicSoundFile.IsEmpty())
    DestroySound(myMusicSound);
  myPageStartTime = KI_Time::ourCurrentTime;
  myLastEventTime = 0.0f;
  myInMapFlag = locPage.myInMap;
  // Zero makes Update treat the page as new: it starts the sounds and holds the movie at its first
  // frame.
  myUpdatesSincePageChange = 0;
  myWorldPosition = locPage.myPosition;
  myWorldRotation = locPage.myRotation;
  // Has to come before LoadKMovie, which copies this matrix into an in-map movie and poses it at
  // once.
  BuildWorldMatrix();

  // The page's own copy is handed over: the events may grow the page's list.
  const KC_String locMovieFile = locPage.myMovieFile;
  // A failed load is reported but does not stop the presentation. The page still runs for its
  // time, with the sounds LoadKMovie has prepared.
  if (!LoadKMovie(locMovieFile, locPage))
  {
    KC_ERROR("ARTTEAM/CINEMATICS: Could not load KMovie file: %s", locMovieFile.GetString());
    char locText[512];
    snprintf(locText, sizeof(locText), "Error: Could not load KMovie file: %s", locMovieFile.GetString());
    GetHost().PostScreenMessage(locText, 0, 10.0f);
    SY3D_Console::Printf("%s", locText);
  }

  const int locNext = aPage + 1;
  if (locNext < myMovie->myPresentation.Count())
  {
    const KMoviePage& locNextPage = myMovie->myPresentation[locNext];
    // A preload never forces shadows on. An out-of-map page that needs them forced while stencil
    // shadows are off is left to load at the page turn, where LoadMovieFile gets the page's flag.
    if (locNextPage.myInMap || !locNextPage.myForceShadows || GetHost().AreStencilShadowsEnabled())
    {
      const float locEnd = locPage.myTimeInSeconds;
      // The preload is due 10 seconds before the page ends, but not before second 1, and is
      // dropped if that leaves half a second or less. A 30 second page preloads at 20, an 8 second
      // page at 1, and a 1.2 second page not at all, since 1 is not below 0.7.
      const float locTime = locEnd - 10.0f > 1.0f ? locEnd - 10.0f : 1.0f;
      if (locTime < locEnd - 0.5f)
      {
        KMovieEvent locEvent;
        locEvent.myType = "Preload";
        locEvent.myIndex = 0;
        locEvent.myTimeOffset = locTime;
        locEvent.myParams = locNextPage.mySoundFile;
        locEvent.myFile = locNextPage.myMovieFile;
        locPage.myEvents.Add(locEvent);
      }
    }
  }
}

// Tries the binary form first and then the other loader; null means both failed or the name was
// empty. It runs on the caller's thread or on a pool thread, and holds the render lock throughout.
// The caller owns the result and should release it with FreeMovie, unless a briefing room takes
// it.
KM_Movie* ZA3D_KMoviePlayer::LoadMovieFile(const char* aFile, bool aForceShadowsFlag)
{
  if (!aFile || !aFile[0])
    return nullptr;
  // Loading builds the movie's models and lights: the renderer's lists.
  KR_RenderLock locLock;
  // A page that forces shadows gets its meshes' stencil shadows even when
  // the options switched them off; the mode comes back afterwards.
  const int locSavedMode = ZA3D_ShadowManager::ourTemplateMode;
  if (aForceShadowsFlag)
    ZA3D_ShadowManager::ourTemplateMode = 1;
  KM_Movie* locMovie = new KM_Movie();
  if (!locMovie->LoadBinary(aFile) && !locMovie->Load(aFile, true, false, false))
  {
    delete locMovie;
    locMovie = nullptr;
  }
  else
  {
    // The meshes' stencil shadows from the ".sdw" files beside their models.
    ZA3D_BriefingRoom::LoadShadows(*locMovie);
  }
  // The mode is shared by the whole program, so it is put back after a failed load too, while the
  // lock is still held.
  ZA3D_ShadowManager::ourTemplateMode = locSavedMode;
  return locMovie;
}

// Shadow handles go back to the host before the movie is deleted. Handles already moved to an
// in-map rep are null here and so are not destroyed twice. A null movie is accepted.
void ZA3D_KMoviePlayer::FreeMovie(KM_Movie* aMovie)
{
  if (!aMovie)
    return;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  for (int i = 0; i < aMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = aMovie->GetObject(i);
    if (locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT && locObject->myShadow)
      locHost.DestroyStencilShadow(locObject->myShadow);
    locObject->myShadow = nullptr;
  }
  delete aMovie;
}

void ZA3D_KMoviePlayer::ClearLoadedMovie()
{
  // Without a movie the world flags were not changed by a loaded page, so only a leftover briefing
  // room is removed.
  if (!myMovie || !myMovie->myMovie)
  {
    if (myBriefingRoom)
    {
      delete myBriefingRoom;
      myBriefingRoom = nullptr;
    }
    return;
  }
  for (int i = 0; i < myInMapObjects.Count(); ++i)
  {
    SY3D_Rep* locRep = myInMapObjects[i];
    // The model belongs to the movie, so the rep lets go of it before it is deleted.
    locRep->myMainObject = nullptr;
    delete locRep;
  }
  myInMapObjects.RemoveAll();
  // The states point at lights inside the movie, so the list is emptied before the movie goes.
  myLightStates.RemoveAll();
  // A briefing room that accepted the movie has taken it over, so deleting the room takes the
  // place of FreeMovie. Calling both would free the movie twice.
  if (myBriefingRoom)
  {
    delete myBriefingRoom;
    myBriefingRoom = nullptr;
  }
  else
  {
    FreeMovie(myMovie->myMovie);
  }
  myMovie->myMovie = nullptr;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  locHost.SetWorldHidden(false);
  locHost.SetInMapPresentation(false);
  locHost.RestoreLodFudge();
}

// The loader needs the render lock inside LoadMovieFile. Waiting for it while this thread held the
// lock would leave each waiting for the other, so all holds are dropped for the wait and restored
// after it. RunPreload signals once for each preload, so wait once and then delete the preload.
void ZA3D_KMoviePlayer::WaitReleasingRenderLock(KMoviePreload& aPreload)
{
  // Take the lock once so that the count read is this thread's own, then
  // let go of every hold; afterwards one fewer is taken back.
  const KR_RenderLock* locOnce = new KR_RenderLock();
  const int locCount = KR_RenderLock::ReleaseAllHolds();
  aPreload.mySemaphore.Wait();
  KR_RenderLock::RestoreHolds(locCount);
  delete locOnce;
}

// Discards a preload that no page picked up. The movie and sound belong to the preload until
// LoadKMovie takes them, so both are released here.
void ZA3D_KMoviePlayer::WaitForPreload()
{
  if (!myPreload)
    return;
  WaitReleasingRenderLock(*myPreload);
  if (myPreload->mySound)
    KS2_Sound::Destroy(myPreload->mySound);
  FreeMovie(myPreload->myMovie);
  delete myPreload;
  myPreload = nullptr;
}

// Replaces the page's movie and prepares its sounds without starting them. False means there is no
// movie to show, but the sounds may be ready all the same.
bool ZA3D_KMoviePlayer::LoadKMovie(const char* aMovieFile, const KMoviePage& aPage)
{
  if (!myMovie)
    return false;
  ClearLoadedMovie();
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  mySoundFromPreloadFlag = false;
  KM_Movie* locMovie = nullptr;
  // A preload of the file under another spelling of its name is the same file.
  if (myPreload && aMovieFile && KC_StrCmpNoCase(myPreload->myMovieFile, aMovieFile) == 0)
  {
    // The preload may still be running. Waiting for the rest of it costs less than loading the
    // same file again, and the result may still be null if that load failed.
    WaitReleasingRenderLock(*myPreload);
    locMovie = myPreload->myMovie;
    // If the preload brought no sound, the flag stays false and the page's sound is created below
    // in the normal way.
    if (myPreload->mySound)
    {
      DestroySound(myPageSound);
      myPageSound.myFile = myPreload->mySoundFile;
      myPageSound.mySound = myPreload->mySound;
      myNoPageSoundFlag = false;
      mySoundFromPreloadFlag = true;
    }
    delete myPreload;
    myPreload = nullptr;
  }
  else
  {
    locMovie = LoadMovieFile(aMovieFile, aPage.myForceShadows);
  }

  if (!mySoundFromPreloadFlag)
  {
    if (aPage.mySoundFile.IsEmpty())
      myNoPageSoundFlag = true;
    else
    {
      // The final true creates the sound without starting it; Update starts it on the page's first
      // update, together with the movie. PlaySound also reports success when there is no sound
      // engine, hence the separate check of the pointer before seeking.
      if (!PlaySound(aPage.mySoundFile, &myPageSound, 3, 0.0f, aPage.mySoundVolume, true))
        KC_ERROR("KMovie PlaySound: Could not play presentation sound: %s", aPage.mySoundFile.GetString());
      else if (myPageSound.mySound && aPage.mySoundStartTimeOffset != 0.0f)
        myPageSound.mySound->SetPlayPosition(aPage.mySoundStartTimeOffset, false);
      myNoPageSoundFlag = false;
    }
  }
  if (aPage.myMusicSoundFile.IsEmpty())
    myNoMusicSoundFlag = true;
  else
  {
    if (!PlaySound(aPage.myMusicSoundFile, &myMusicSound, 2, 0.0f, aPage.myMusicSoundVolume, true))
      KC_ERROR("KMovie PlaySound: Could not play presentation music sound: %s", aPage.myMusicSoundFile.GetString());
    myNoMusicSoundFlag = false;
  }
  // This test comes after the sounds so that a page without a movie can still be heard.
  if (!locMovie)
    return false;

  locMovie->myTimeOffset += aPage.myStartTimeOffset;
  locMovie->SetTime(0.0f);
  // 0 leaves the movie's own ratio: a zero ratio would give a zero field of view.
  if (myMovie->myAspectRatio != 0.0f)
    locMovie->myAspectRatio = myMovie->myAspectRatio;
  myInMapObjects.Reinit(8, 8);
  myMovie->myMovie = locMovie;

  if (!aPage.myInMap)
  {
    myBriefingRoom = new ZA3D_BriefingRoom();
    // If the room refuses, the movie has not been taken over and is freed here. The pointer is
    // cleared as well, so that a later ClearLoadedMovie does not touch it again.
    if (!myBriefingRoom->Init(aPage.myBloomConfigFile, aPage.myBloomSetup, aPage.myEnvMap) ||
        !myBriefingRoom->SetKMovie(locMovie))
    {
      delete myBriefingRoom;
      myBriefingRoom = nullptr;
      FreeMovie(locMovie);
      myMovie->myMovie = nullptr;
      return false;
    }
    for (int i = 0; i < 3; ++i)
      locMovie->myClearColor[i] = aPage.myBackgroundColor[i];
    locMovie->myFogStart = aPage.myFogStart;
    locMovie->myFogEnd = aPage.myFogEnd;
    locMovie->myFogValueC = (uint32_t)aPage.myFogThreshold;
    locMovie->myFogValueD = (uint32_t)aPage.myFogExponent;
    // Zero keeps the near plane that came with the movie.
    if (aPage.myOutOfMapNearPlane != 0.0f)
      locMovie->myNearPlane = aPage.myOutOfMapNearPlane;
    myBriefingRoom->SetForceShadows(aPage.myForceShadows);
    myBriefingRoom->SetSideLight(aPage.mySideSpecLightParams);
    if (aPage.myForceShadows)
      locHost.SetShadowElevationClamp(false);
    locHost.SetWorldHidden(true);
  }
  else
  {
    // Each in-map object with both a shadow and a model gets a rep, which RenderShadows draws
    // from. The shadow moves to the rep and is cleared on the object, so FreeMovie does not
    // destroy it as well.
    for (int i = 0; i < locMovie->GetNumObjects(); ++i)
    {
      KM_MovieObject* locObject = locMovie->GetObject(i);
      if (locObject->myType != KM_MOVIEOBJECTTYPE_OBJECT || !locObject->myShadow || !locObject->GetModel())
        continue;
      SY3D_Rep* locRep = new SY3D_Rep();
      locRep->myMainObject = locObject->GetModel();
      locRep->myShadow = locObject->myShadow;
      locObject->myShadow = nullptr;
      myInMapObjects.Add(locRep);
    }
    // Set before the Update below, so that the first pose is already at the page's place in the
    // world.
    locMovie->myTransform = myWorldMatrix;
    locHost.SetShadowElevationClamp(true);
    locHost.SetWorldHidden(false);
    locHost.SetInMapPresentation(true);
    locMovie->Update(nullptr);
  }

  for (int i = 0; i < locMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = locMovie->GetObject(i);
    if (locObject->myType != KM_MOVIEOBJECTTYPE_LIGHT || !locObject->GetLight())
      continue;
    // Keeps each light's factor and colour from the start of the page. The light pointer is
    // borrowed from the movie.
    KMovieLightState locState;
    locState.myLight = locObject->GetLight();
    locState.myIntensity = locState.myLight->myFactor;
    locState.myColor = locState.myLight->myColor;
    myLightStates.Add(locState);
  }
  return true;
}

bool ZA3D_KMoviePlayer::PlaySound(const char* aFile, KMovieSoundSlot* aSlot, int aKind, float aFadeIn, float aVolume,
                                  bool aDoNotStartFlag)
{
  // No engine or no file counts as success, so callers do not report an error on a machine without
  // sound.
  if (!KS2_Engine::GetInstance() || !aFile || !aFile[0])
    return true;
  // A volume of 0 is read as not set and becomes full volume, so silence cannot be asked for with
  // 0.
  if (aVolume == 0.0f)
    aVolume = 1.0f;
  // Without a slot the sound is an event sound. It gets a slot of its own, which Update removes
  // once the sound has stopped or if it could not be created.
  if (!aSlot)
  {
    myEventSounds.Add(KMovieSoundSlot());
    aSlot = &myEventSounds.GetLast();
  }
  DestroySound(*aSlot);
  aSlot->myFile = aFile;
  aSlot->mySound = KS2_Engine::CreateSoundFromFile(aFile, aKind, nullptr, 0);
  if (!aSlot->mySound)
    return false;
  aSlot->mySound->myVolume = aVolume;
  if (!aDoNotStartFlag)
    aSlot->mySound->Play(false, aFadeIn, 0);
  return true;
}

// Runs one frame in a fixed order: page start, times, events, page turn, sound clean-up, text,
// then the in-map movie and camera. Events and page turns can end the presentation, so myMovie is
// tested again after each of them.
void ZA3D_KMoviePlayer::Update()
{
  if (!myMovie)
    return;
  const KMoviePage& locPageRef = myMovie->myPresentation[myCurrentPage];
  const float locNow = KI_Time::ourCurrentTime;
  // The first two updates both hold the movie at 0 and move its start time forward, so a long
  // frame spent loading does not skip the opening. Sounds start on the first of them. The movie
  // time therefore begins to run after the second update.
  if (myUpdatesSincePageChange < 2 && myMovie->myMovie)
  {
    myPageMovieRealStart = KI_Time::ourRealCurrentTime;
    myPageMovieGameStart = locNow;
    ++myUpdatesSincePageChange;
    myMovie->myMovie->SetTime(0.0f);
    if (myUpdatesSincePageChange == 1)
    {
      // If the page has no sound of its own but gives a start offset, the previous page's sound is
      // moved to that position and plays on.
      if (!myNoPageSoundFlag && myPageSound.mySound)
        myPageSound.mySound->Play(false, 0.0f, 0);
      else if (myPreviousPageSound.mySound && myPreviousPageSound.mySound->IsPlaying() &&
               locPageRef.mySoundStartTimeOffset > 0.0f)
        myPreviousPageSound.mySound->SetPlayPosition(locPageRef.mySoundStartTimeOffset, false);
      if (!myNoMusicSoundFlag && myMusicSound.mySound)
        myMusicSound.mySound->Play(false, 0.0f, 0);
    }
  }
  else if (myUpdatesSincePageChange < 2 && !myMovie->myMovie)
  {
    // A page without a movie still starts its sounds on its first update.
    if (myUpdatesSincePageChange == 0)
    {
      myPageMovieRealStart = KI_Time::ourRealCurrentTime;
      myPageMovieGameStart = locNow;
      if (!myNoPageSoundFlag && myPageSound.mySound)
        myPageSound.mySound->Play(false, 0.0f, 0);
      else if (myPreviousPageSound.mySound && myPreviousPageSound.mySound->IsPlaying() &&
               locPageRef.mySoundStartTimeOffset > 0.0f)
        myPreviousPageSound.mySound->SetPlayPosition(locPageRef.mySoundStartTimeOffset, false);
      if (!myNoMusicSoundFlag && myMusicSound.mySound)
        myMusicSound.mySound->Play(false, 0.0f, 0);
    }
    ++myUpdatesSincePageChange;
  }

  myMovieTime = locNow - myPageMovieGameStart;
  myMovieRealTime = KI_Time::ourRealCurrentTime - myPageMovieRealStart;
  mySoundTime = 0.0;
  // The offset is taken off so that the sound time counts from the page's start: position 12.5
  // with an offset of 10 gives 2.5. It stays 0 when nothing plays, which tells FilterFrameTime to
  // leave the clock alone.
  if (myPageSound.mySound && myPageSound.mySound->IsPlaying())
    mySoundTime = (double)myPageSound.mySound->GetPlayPosition() - locPageRef.mySoundStartTimeOffset;

  const float locElapsed = locNow - myPageStartTime;
  CheckEvents(myCurrentPage, myLastEventTime, locElapsed);
  // An event may have unloaded the presentation. The page is fetched again below instead of using
  // the reference taken before the events ran.
  if (!myMovie)
    return;
  myLastEventTime = locElapsed;
  BuildWorldMatrix();

  const KMoviePage& locPage = myMovie->myPresentation[myCurrentPage];
  const bool locSoundDone = !myPageSound.mySound || !myPageSound.mySound->IsPlaying();
  // A page with a time turns once that time has passed, even if its sound still plays. A page with
  // time 0 waits for its sound: with a 30 second sound it turns when the sound stops, and with
  // none it turns at once.
  if (locNow > myPageStartTime + locPage.myTimeInSeconds &&
      (locPage.myTimeInSeconds > 0.0f || myNoPageSoundFlag || locSoundDone))
  {
    ZA3D_KMoviePlayerHost& locHost = GetHost();
    if (!locPage.myEndPagePythonCall.IsEmpty())
    {
      if (!locHost.IsScriptRunning())
        KC_DEBUG("KMovie: no client script runs for the page end call '%s'", locPage.myEndPagePythonCall.GetString());
      else if (!locHost.CallScript(locPage.myEndPagePythonCall))
        KC_ERROR("KMovie: the page end call '%s' failed", locPage.myEndPagePythonCall.GetString());
    }
    // Unload deletes myMovie, which the rest of this method needs, so the last page returns here.
    if (myCurrentPage + 1 >= myMovie->myPresentation.Count())
    {
      Unload(true);
      return;
    }
    // Events timed after the turn would be lost with the page, so the next 100 seconds are run
    // through now. They can unload the presentation as well.
    CheckEvents(myCurrentPage, locElapsed, locElapsed + 100.0f);
    if (!myMovie)
      return;
    ChangePage(myCurrentPage + 1);
  }

  for (int i = 0; i < myEventSounds.Count();)
  {
    KMovieSoundSlot& locSlot = myEventSounds[i];
    // The index stays put after a removal, because another slot then sits at that place and has
    // not been checked.
    if (!locSlot.mySound || !locSlot.mySound->IsPlaying())
    {
      DestroySound(locSlot);
      myEventSounds.RemoveAtIndex(i);
    }
    else
      ++i;
  }
  UpdateTextLines();

  KM_Movie* locMovie = myMovie->myMovie;
  if (myInMapFlag && locMovie)
  {
    const KMoviePage& locCurrent = myMovie->myPresentation[myCurrentPage];
    locMovie->myTransform = myWorldMatrix;
    ZA3D_KMoviePlayerHost& locHost = GetHost();
    if (locHost.GetNearPlane() != locCurrent.myInMapNearPlane)
    {
      mySavedNearPlane = locHost.GetNearPlane();
      locHost.SetNearPlane(locCurrent.myInMapNearPlane);
    }
    locMovie->Update(nullptr);
    KM_MovieObject* locCamera = locMovie->myCurrentCamera;
    // After ReleaseScriptCam the movie keeps playing, but it no longer moves the camera.
    if (locCamera && myCameraControlFlag)
    {
      float locZoom = locCamera->myZoomFactor;
      if (KR_SplinePath* locSpline = locCamera->GetZoomSpline())
      {
        // Sized for the largest number of channels a spline can have; only channel 0 is read, as
        // the zoom.
        float locValues[KR_SplinePath::MAX_CHANNELS];
        locSpline->Evaluate(myMovieTime, locValues);
        locZoom = myFovTweaker * locValues[0];
      }
      // A zoom of 0 gives a fixed view of 1 radian, about 57.3 degrees, without asking the movie.
      // The host is given degrees, hence the factor further down.
      const float locFov = locZoom != 0.0f ? locMovie->GetFov(locZoom) : 1.0f;
      const KC_Matrix44& locMatrix = locCamera->myMatrix;
      const KC_Vector3f locPosition(locMatrix(3, 0), locMatrix(3, 1), locMatrix(3, 2));
      const KC_Vector3f locForward(locMatrix(2, 0), locMatrix(2, 1), locMatrix(2, 2));
      // Roll is taken from the height parts of the right and up axes. A level camera has 0 and 1,
      // giving 0; with 0.5 and 0.866 the bank is about -0.52 radians, or -30 degrees.
      const float locBank = -std::atan2(locMatrix(0, 1), locMatrix(1, 1));
      locHost.SetScriptCameraView(locFov * 57.295776f, locPosition, locPosition + locForward * 5.0f, locBank);
    }
  }
}

// Ends the presentation and puts back the near plane, shadows, camera and music. The movie is
// cleared before myMovie is deleted, since it is reached through it.
void ZA3D_KMoviePlayer::Unload(bool aForceFlag)
{
  WaitForPreload();
  ClearLoadedMovie();
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  locHost.SetNearPlane(mySavedNearPlane);
  locHost.SetShadows(mySavedShadowFlag);
  locHost.ReleaseScriptCamera();
  if (myMovie && myMovie->myAspectRatio != 0.0f)
    locHost.SetScriptCameraAspect(1.7777778f);
  if (!mySavedMusicTrack.IsEmpty())
  {
    locHost.PlayMusicTrack(mySavedMusicTrack, 3.0f);
    // Cleared so that a second Unload does not start the old track again.
    mySavedMusicTrack.Clear();
  }
  for (int i = 0; i < myEventSounds.Count(); ++i)
    DestroySound(myEventSounds[i]);
  myEventSounds.RemoveAll();
  myEventSounds.Reinit(10, 10);
  // Without force, a page sound that is still playing is left in its slot. The destructor relies
  // on this to let it play out.
  if (myPageSound.mySound && (aForceFlag || !myPageSound.mySound->IsPlaying()))
    DestroySound(myPageSound);
  DestroySound(myMusicSound);
  DestroySound(myPreviousPageSound);
  locHost.SetShadowElevationClamp(true);
  delete myMovie;
  myMovie = nullptr;
  myTextLines.RemoveAll();
  locHost.SetMovieMode(false);
}

// Fills only the preload and touches no member of a player, so it can run on a pool thread or
// directly on the caller's.
void ZA3D_KMoviePlayer::RunPreload(KMoviePreload* aPreload)
{
  aPreload->myMovie = LoadMovieFile(aPreload->myMovieFile, false);
  if (!aPreload->mySoundFile.IsEmpty() && KS2_Engine::GetInstance())
    aPreload->mySound = KS2_Engine::CreateSoundFromFile(aPreload->mySoundFile, 3, nullptr, 0);
  // Must stay the last step: once it is signalled, the waiting thread may delete the preload.
  aPreload->mySemaphore.Release();
}

void ZA3D_KMoviePlayer::PreloadJob(KT_PooledThread* aThread, void* someData)
{
  (void)aThread;
  RunPreload(static_cast<KMoviePreload*>(someData));
}

void ZA3D_KMoviePlayer::Preload(const char* aMovieFile, const char* aSoundFile, bool anAsyncFlag)
{
  if (!aMovieFile)
    return;
  // The same file, whatever the case of its name, keeps the preload already under way. Any other
  // one is waited for and thrown away, as there is room for one only.
  if (myPreload && KC_StrCmpNoCase(myPreload->myMovieFile, aMovieFile) == 0)
    return;
  WaitForPreload();
  myPreload = new KMoviePreload();
  myPreload->myMovieFile = aMovieFile;
  myPreload->mySoundFile = aSoundFile ? aSoundFile : "";
  myPreload->myAsyncFlag = anAsyncFlag;
  KT_ThreadPool* locPool = KT_ThreadPool::GetDefaultInstance();
  // If the pool is absent or refuses the job, the load runs here before returning. The semaphore
  // is then already signalled, so the later wait passes at once.
  if (anAsyncFlag && locPool && locPool->Run(&PreloadJob, myPreload))
    return;
  RunPreload(myPreload);
}

void ZA3D_KMoviePlayer::ControlScriptCam(const char* aName)
{
  myCameraControlFlag = true;
  myCameraControlName = aName ? aName : "";
}

void ZA3D_KMoviePlayer::ReleaseScriptCam()
{
  myCameraControlFlag = false;
  if (myMovie && myMovie->myMovie)
    myMovie->myMovie->myFreeCamera = true;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  locHost.SetScriptCameraWidescreen(0.0f);
  locHost.ReleaseScriptCamera();
}

void ZA3D_KMoviePlayer::SetGetY(const char* anObjectName, bool anEnableFlag)
{
  if (!myMovie || !myMovie->myMovie || !anObjectName)
    return;
  KM_Movie* locMovie = myMovie->myMovie;
  // The loop does not stop at the first match: all objects sharing the name, in any case, get the
  // flag.
  for (int i = 0; i < locMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = locMovie->GetObject(i);
    if (KC_StrCmpNoCase(locObject->myName, anObjectName) == 0)
      locObject->myObjectFlag = anEnableFlag ? 1 : 0;
  }
}

// ---- Frame-time filter --------------------------------------------------------------------------

double ZA3D_KMoviePlayer::ourFrameTimeFilter(double anElapsed)
{
  return ourFilterOwner ? ourFilterOwner->FilterFrameTime(anElapsed) : anElapsed;
}

// Bends the frame time so that game time follows the sound, less the 0.1 second buffer delay.
// Small drifts are eased: sound at 5.25 and movie at 5.10 give a drift of 0.05, and a 0.016 frame
// becomes 0.01624. From 0.1 up, in either direction, the whole drift is added.
double ZA3D_KMoviePlayer::FilterFrameTime(double anElapsed)
{
  // Frame time passes unchanged without a playing page sound, while the clock is stopped, and
  // during the two updates that hold the movie at its start.
  if (!myCompensateTimeFlag || !KS2_Engine::GetInstance() || !myMovie || !myMovie->myMovie ||
      myUpdatesSincePageChange < 2 || KI_Time::GetTimeScale() <= 0.0f || mySoundTime <= 0.0)
    return anElapsed;
  const double locDrift =
    mySoundTime - ((double)KI_Time::ourCurrentTime - (double)myPageMovieGameStart) - (double)mySoundBufferDelay;
  mySoundDiff = (float)locDrift;
  double locOut = anElapsed;
  if (locDrift > -0.1 && locDrift < 0.1)
    locOut *= 1.0 + 0.3 * locDrift;
  else
    locOut += locDrift;
  // Time never runs backwards, and a frame never exceeds 0.1 seconds. A drift of 0.5 is thus made
  // up over several frames, while one of -0.3 halts the clock until the sound catches up.
  return locOut < 0.0 ? 0.0 : (locOut > 0.1 ? 0.1 : locOut);
}

// ---- Render hooks -------------------------------------------------------------------------------

void ZA3D_KMoviePlayer::SubmitToView(KR_View* aView)
{
  // Out-of-map pages are left out here, as the briefing room draws them.
  if (!myMovie || !myMovie->myMovie || !myInMapFlag || !aView)
    return;
  KM_Movie* locMovie = myMovie->myMovie;
  for (int i = 0; i < locMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = locMovie->GetObject(i);
    if (locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT)
    {
      if (KR_MainObject* locModel = locObject->GetModel())
        locModel->Update(0);
    }
    else if (locObject->myType == KM_MOVIEOBJECTTYPE_LIGHT)
    {
      KC_ASSERT_TEXT(locObject->myTypePtr, "obj->myTypePtr");
      KR_Light* locLight = locObject->GetLight();
      if (!locLight)
        continue;
      // The light is animated first; its position and direction are then taken from rows 3 and 2
      // of the object's matrix, so the movie's placement has the last word.
      locLight->Update(myMovieTime);
      const KC_Matrix44& locMatrix = locObject->myMatrix;
      locLight->myPosition = KC_Vector3f(locMatrix(3, 0), locMatrix(3, 1), locMatrix(3, 2));
      locLight->myDirection = KC_Vector3f(locMatrix(2, 0), locMatrix(2, 1), locMatrix(2, 2));
      aView->AddLight(locLight);
    }
  }
}

void ZA3D_KMoviePlayer::RenderObjects(int aFlags, uint32_t aRenderMask)
{
  if (!myMovie || !myMovie->myMovie || !myInMapFlag)
    return;
  KM_Movie* locMovie = myMovie->myMovie;
  for (int i = 0; i < locMovie->GetNumObjects(); ++i)
  {
    KM_MovieObject* locObject = locMovie->GetObject(i);
    KR_MainObject* locModel = locObject->myType == KM_MOVIEOBJECTTYPE_OBJECT ? locObject->GetModel() : nullptr;
    if (!locModel)
      continue;
    // Set before Render so that the model is drawn with this pass's lights.
    locModel->myLightMask = (int)aRenderMask;
    locModel->Render(aFlags);
  }
}

void ZA3D_KMoviePlayer::RenderShadows()
{
  if (!myMovie || !myMovie->myMovie || !myInMapFlag)
    return;
  for (int i = 0; i < myInMapObjects.Count(); ++i)
    GetHost().DrawStencilShadow(myInMapObjects[i]->myShadow, true);
}

void ZA3D_KMoviePlayer::RenderOutOfMap()
{
  // Nothing is drawn until the page has had its first Update, which is where the movie is set to
  // time 0.
  if (!myMovie || !myMovie->myMovie || myInMapFlag || myUpdatesSincePageChange < 1 || !myBriefingRoom)
    return;
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  KR_View* locMain = locHost.GetMainView();
  if (locMain && myMovie->myMovie->GetView())
    myMovie->myMovie->GetView()->myCamera = locMain->myCamera;
  myBriefingRoom->Render();
  locHost.RunPendingPropDump();
}
