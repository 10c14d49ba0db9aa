/*
 * Opens a movie as a full-screen backdrop, draws it from Render and reports when its frames have
 * run out; the backdrop owns the player from before Init, so deleting the backdrop is enough to
 * free both when opening fails.
 */
#include "sy3d_binkmoviebackdrop.h"

#include "kg_binkmovie.h"
#include "syco_directory.h"
#include "zek.h"

SY3D_BinkMovieBackdrop* SY3D_BinkMovieBackdrop::Create(const char* aVideoFile, const char* aSubtitleFile,
                                                       float aVolume)
{
  // Without the game data (the editor's front end) the movie plays on track 0.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const int locTrack = locData && locData->GetMember("myBinkSoundtrackId", 2)
                         ? locData->GetMemberValueInt("myBinkSoundtrackId", 2)
                         : 0;
  SY3D_BinkMovieBackdrop* locBackdrop = new SY3D_BinkMovieBackdrop();
  locBackdrop->myMovie = new KG_BinkMovie(locTrack);
  if (!locBackdrop->myMovie->Init(aVideoFile, aSubtitleFile))
  {
    delete locBackdrop;
    return nullptr;
  }
  locBackdrop->myMovie->SetVolume(aVolume);
  return locBackdrop;
}

SY3D_BinkMovieBackdrop::~SY3D_BinkMovieBackdrop()
{
  delete myMovie;
}

void SY3D_BinkMovieBackdrop::Render()
{
  if (!myMovie)
    return;
  myMovie->SetFullScreen();
  myMovie->Render(false);
}

bool SY3D_BinkMovieBackdrop::IsFinished()
{
  // A backdrop without a movie counts as finished, so a caller polling for the end does not wait
  // on nothing.
  return !myMovie || myMovie->GetFrameCount() >= myMovie->GetNumFrames();
}
