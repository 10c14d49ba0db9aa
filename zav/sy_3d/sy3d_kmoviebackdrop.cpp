#include "sy3d_kmoviebackdrop.h"

#include "km_movie.h"
#include "za3d_briefingroom.h"

SY3D_Backdrop* SY3D_Backdrop::ourCurrent = nullptr;

SY3D_Backdrop::~SY3D_Backdrop()
{
  if (ourCurrent == this)
    ourCurrent = nullptr;
}

SY3D_KMovieBackdrop* SY3D_KMovieBackdrop::Create(const char* aMovieFile, const char* aBloomConfigFile,
                                                 const char* aBloomSetup, const char* anEnvMap)
{
  SY3D_KMovieBackdrop* locBackdrop = new SY3D_KMovieBackdrop();
  locBackdrop->myRoom = new ZA3D_BriefingRoom();
  if (!locBackdrop->myRoom->Init(aBloomConfigFile, aBloomSetup, anEnvMap) ||
      !locBackdrop->myRoom->LoadKMovie(aMovieFile))
  {
    delete locBackdrop;
    return nullptr;
  }
  return locBackdrop;
}

SY3D_KMovieBackdrop::~SY3D_KMovieBackdrop()
{
  delete myRoom;
}

void SY3D_KMovieBackdrop::SetupView()
{
  if (KM_Movie* locMovie = myRoom ? myRoom->GetMovie() : nullptr)
    if (locMovie->GetView())
      locMovie->SetFullScreenViewport();
}

void SY3D_KMovieBackdrop::Render()
{
  if (myRoom)
    myRoom->Render();
}
