// The presentation player's console commands and variables.
#include "za3d_kmovieplayer.h"

#include "km_movie.h"
#include "sy3d_console.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // The console's readable and writable flags.
  const int locReadWrite = 3;

  // UnregisterConsole removes entries by the names in these two lists, so each name added in
  // RegisterConsole must also stand here, spelled the same. One left out would stay in the
  // console, still tied to this player.
  const char* const locVariables[] = {"MovieFovTweaker", "MovieWorldPos.x", "MovieWorldPos.y", "MovieWorldPos.z",
                                      "MovieWorldRot", "MovTime", "MovRealTime", "SoundTime", "SoundBufferDelay",
                                      "MovieCompensateTime", "SoundDiff"};
  const char* const locCommands[] = {"PlayKMovie", "MovieControlCam", "MovieReleaseCam", "MovieSetGetY",
                                     "MovieSaveBinary", "MoviePreload", "MovieUnload", "DelayMovie"};

  ZA3D_KMoviePlayer* locPlayer(void* aUserData)
  {
    return static_cast<ZA3D_KMoviePlayer*>(aUserData);
  }
}

bool ZA3D_KMoviePlayer::Init()
{
  // A missing console does not fail Init. The shadow switch is read through GetHost, so a client's
  // host has to be installed before this call for its value to be the one saved.
  RegisterConsole();
  mySavedShadowFlag = GetHost().GetShadows();
  return true;
}

void ZA3D_KMoviePlayer::RegisterConsole()
{
  // Returning before the flag is set makes the later UnregisterConsole do nothing for this player.
  if (!SY3D_Console::Exists())
    return;
  myConsoleFlag = true;
  SY3D_Console::AddCommandWithUserData("PlayKMovie", &PlayCommand, this, 0, "Plays a presentation");
  SY3D_Console::AddCommandWithUserData("MovieControlCam", &ControlCamCommand, this, 0, "Movie takes the camera");
  SY3D_Console::AddCommandWithUserData("MovieReleaseCam", &ReleaseCamCommand, this, 0, "Movie releases the camera");
  SY3D_Console::AddCommandWithUserData("MovieSetGetY", &SetGetYCommand, this, 0, "Puts a movie object on the ground");
  SY3D_Console::AddCommandWithUserData("MovieSaveBinary", &SaveBinaryCommand, this, 0, "Saves the movie binary");
  // Variables are handed over by address, so the player must outlive their registration. The Add
  // call must match the field's type: myMovieRealTime and mySoundTime are doubles, the others
  // floats, and myCompensateTimeFlag is a bool.
  SY3D_Console::AddFloatVariable("MovieFovTweaker", &myFovTweaker, locReadWrite);
  SY3D_Console::AddCommandWithUserData("MoviePreload", &PreloadCommand, this, 0, "Preloads a movie");
  SY3D_Console::AddCommandWithUserData("MovieUnload", &UnloadCommand, this, 0, "Unloads the presentation");
  SY3D_Console::AddFloatVariable("MovieWorldPos.x", &myWorldPosition.x, locReadWrite);
  SY3D_Console::AddFloatVariable("MovieWorldPos.y", &myWorldPosition.y, locReadWrite);
  SY3D_Console::AddFloatVariable("MovieWorldPos.z", &myWorldPosition.z, locReadWrite);
  SY3D_Console::AddFloatVariable("MovieWorldRot", &myWorldRotation, locReadWrite);
  SY3D_Console::AddFloatVariable("MovTime", &myMovieTime, locReadWrite);
  SY3D_Console::AddDoubleVariable("MovRealTime", &myMovieRealTime, locReadWrite);
  SY3D_Console::AddDoubleVariable("SoundTime", &mySoundTime, locReadWrite);
  SY3D_Console::AddFloatVariable("SoundBufferDelay", &mySoundBufferDelay, locReadWrite);
  SY3D_Console::AddBoolVariable("MovieCompensateTime", &myCompensateTimeFlag, locReadWrite);
  SY3D_Console::AddFloatVariable("SoundDiff", &mySoundDiff, locReadWrite);
  SY3D_Console::AddCommandWithUserData("DelayMovie", &DelayCommand, this, 0, "Busy work for testing");
}

void ZA3D_KMoviePlayer::UnregisterConsole()
{
  // Names are removed without regard to who added them. The flag keeps a player that never
  // registered from removing another's entries, and makes a second call harmless.
  if (!myConsoleFlag || !SY3D_Console::Exists())
    return;
  for (const char* locName : locVariables)
    SY3D_Console::Remove(locName);
  for (const char* locName : locCommands)
    SY3D_Console::Remove(locName);
  myConsoleFlag = false;
}

bool ZA3D_KMoviePlayer::PlayCommand(char* aBuffer, void* aUserData)
{
  char locFile[512] = {0}, locClass[512] = {0};
  // The width 511 leaves room for the terminator in the 512-byte arrays. Names end at white space:
  // "a.zek Intro" gives 2 fields and plays, while "a.zek" gives 1 and ends in the usage text.
  if (sscanf(aBuffer, "%511s %511s", locFile, locClass) != 2)
  {
    // The buffer carries the arguments in and the message out, and must hold at least 4096 bytes.
    snprintf(aBuffer, 4096, "Usage: PlayKMovie filename.zek classname");
    return false;
  }
  return locPlayer(aUserData)->Play(locFile, locClass);
}

bool ZA3D_KMoviePlayer::ControlCamCommand(char*, void* aUserData)
{
  locPlayer(aUserData)->ControlScriptCam("");
  return true;
}

bool ZA3D_KMoviePlayer::ReleaseCamCommand(char*, void* aUserData)
{
  locPlayer(aUserData)->ReleaseScriptCam();
  return true;
}

bool ZA3D_KMoviePlayer::SetGetYCommand(char* aBuffer, void* aUserData)
{
  char locName[512] = {0};
  // An empty line makes sscanf return EOF, not 0, so the test is for exactly 1.
  if (sscanf(aBuffer, "%511s", locName) != 1)
    return false;
  locPlayer(aUserData)->SetGetY(locName, true);
  return true;
}

bool ZA3D_KMoviePlayer::SaveBinaryCommand(char* aBuffer, void* aUserData)
{
  char locName[512] = {0};
  ZA3D_KMoviePlayer* locSelf = locPlayer(aUserData);
  // The first myMovie is the presentation record, the second the KM_Movie inside it. Either can be
  // null, so both are tested in that order before the save.
  if (sscanf(aBuffer, "%511s", locName) != 1 || !locSelf->myMovie || !locSelf->myMovie->myMovie)
    return false;
  return locSelf->myMovie->myMovie->SaveBinary(locName, false);
}

bool ZA3D_KMoviePlayer::PreloadCommand(char* aBuffer, void* aUserData)
{
  char locName[512] = {0};
  if (sscanf(aBuffer, "%511s", locName) != 1)
    return false;
  // Preload returns nothing, so the command reports true whatever becomes of the load.
  locPlayer(aUserData)->Preload(locName, "", true);
  return true;
}

bool ZA3D_KMoviePlayer::UnloadCommand(char*, void* aUserData)
{
  locPlayer(aUserData)->Unload(true);
  return true;
}

bool ZA3D_KMoviePlayer::DelayCommand(char* aBuffer, void*)
{
  int locCount = 100;
  // Without a number sscanf leaves the 100 in place; zero or a negative count skips the loop.
  sscanf(aBuffer, "%d", &locCount);
  for (int i = 0; i < locCount; ++i)
  {
    const double locCos = std::cos((double)i), locSin = std::sin((double)i);
    SY3D_Console::Printf("c = %f", std::pow(locCos * locCos, locSin * locSin));
  }
  aBuffer[0] = 0;
  return true;
}
