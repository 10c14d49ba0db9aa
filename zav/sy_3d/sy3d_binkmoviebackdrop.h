// A video backdrop: the GUI library's movie player drawn over the whole
// screen until its last frame.
#pragma once

#include "sy3d_kmoviebackdrop.h"

class KG_BinkMovie;

class SY3D_BinkMovieBackdrop : public SY3D_Backdrop
{
public:
  // The movie plays on the sound track the game data names
  // ("myBinkSoundtrackId"); null when it does not open.
  static SY3D_BinkMovieBackdrop* Create(const char* aVideoFile, const char* aSubtitleFile, float aVolume);
  ~SY3D_BinkMovieBackdrop() override;
  SY3D_BinkMovieBackdrop(const SY3D_BinkMovieBackdrop&) = delete;
  SY3D_BinkMovieBackdrop& operator=(const SY3D_BinkMovieBackdrop&) = delete;

  void Render() override;
  // Once the current frame has reached the movie's frame count.
  bool IsFinished() override;

  KG_BinkMovie* GetMovie() const { return myMovie; }

private:
  SY3D_BinkMovieBackdrop() : myMovie(nullptr) {}

  KG_BinkMovie* myMovie;
};
