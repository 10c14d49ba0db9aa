// The movie player of the GUI and of the 3D layer's movie backdrops: one movie
// file read through KF_File and decoded by the platform's movie layer, timed
// at the file's frame rate, each due frame copied into a 32-bit memory
// texture and drawn as a screen rectangle (letterboxed when asked), with
// optional subtitles from a Zek subtitle file. Without a decoder every Init
// fails, so the caches hold no movie and video widgets show their faces.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kf_file.h"

#include <cstdint>

class KR_SurfaceInstance;
class KR_View;
struct SND_Sample;
struct VID_Movie;

class KG_BinkMovie
{
public:
  struct Subtitle
  {
    float myStart;
    float myVisibleTime;
    KC_Str<KC_LocChar> myText;
  };
  enum
  {
    MAX_TEXTURE_SIDE = 4096,
    // Subtitle files beyond this many entries are refused.
    MAX_SUBTITLES = 4096,
  };
  // Behind by more than this, the movie's clock starts again from now.
  static constexpr double LATE_RESTART_SECONDS = 0.25;
  // The sound goes to the mixer in buffers of this part of a second.
  static constexpr int SOUND_BUFFERS_PER_SECOND = 10;

  explicit KG_BinkMovie(int aSoundTrack);
  ~KG_BinkMovie();
  KG_BinkMovie(const KG_BinkMovie&) = delete;
  KG_BinkMovie& operator=(const KG_BinkMovie&) = delete;

  // aSubtitleFile: null or empty for none.
  bool Init(const char* aFileName, const char* aSubtitleFile);
  // Decodes the frame when it is due and draws; with aWaitFlag it first
  // sleeps until the next frame is due. False only when a frame could not
  // be copied into the texture.
  bool Render(bool aWaitFlag);
  void SetRect(const float (&aRect)[4], bool aKeepAspectFlag);
  void SetFullScreen();
  void SetPaused(bool aPausedFlag);
  static void PauseAll(bool aPausedFlag);
  void SetVolume(float aVolume);
  // Decodes one frame when it is due, without drawing: 0 when it did,
  // otherwise non-zero (not due yet, or the movie ended).
  int StepFrame();
  void Seek(uint32_t aFrame);
  bool IsFinished() const;
  void CreateSurface();
  void ReleaseSurface();
  static void ResetViewport();
  static void FitTextureSize(int& aWidth, int& aHeight, int aMaxWidth, int aMaxHeight);

  // ---- State ------------------------------------------------------------------------------
  int GetWidth() const;
  int GetHeight() const;
  uint32_t GetNumFrames() const;
  // Frames per second.
  double GetFrameRate() const;
  // The number of the frame shown (decoded) last; 0 before the first.
  uint32_t GetFrameCount() const { return myFrameCount; }
  const float* GetRect() const { return myRect; }
  float GetVolume() const { return myVolume; }
  // The volume the sound track is played at: myVolume x 32768, untouched
  // under "nosound".
  int GetTrackVolume() const { return myTrackVolume; }
  bool IsPaused() const { return myPausedFlag; }
  // Whether the movie's clock stands (its own pause or the global one).
  bool IsClockPaused() const { return myClockPausedFlag; }
  int GetSubtitleCount() const { return mySubtitles.Count(); }
  const Subtitle& GetSubtitle(int anIndex) const { return mySubtitles[anIndex]; }
  uint32_t GetCurrentSubtitle() const { return myCurrentSubtitle; }
  KR_SurfaceInstance* GetSurface() const { return mySurface; }
  int GetTextureWidth() const { return myTextureWidth; }
  int GetTextureHeight() const { return myTextureHeight; }
  const char* GetTextureName() const { return myTextureName; }
  static int GetLiveCount() { return ourLiveCount; }
  // The view all movies draw through; null while none lives.
  static const KR_View* GetSharedView() { return ourView; }
  // The sample the sound track plays on; null when the movie plays silently
  // (no sound engine, or no such track).
  SND_Sample* GetSoundSample() const { return mySoundSample; }

  // The clock the frames are timed by, in seconds, and the sleep of the
  // waiting render; tests give their own. Null restores the system's.
  typedef double (*ClockFunc)();
  typedef void (*SleepFunc)(double aSeconds);
  static void SetClock(ClockFunc aClock, SleepFunc aSleep);

  // The 3D layer's console variable "DebugBink": every frame copied into a
  // movie texture is averaged per channel, in the texture's byte order
  // (blue, green, red, alpha, 0 to 255), and logged.
  static bool ourDebugFlag;

private:
  bool LoadSubtitles(const char* aSubtitleFile);
  // Seconds until the next frame is due; 0 or less when it is due.
  double TimeToNextFrame() const;
  // Decodes the next frame (from the start again after the last one);
  // false when the movie cannot be decoded on, which ends it.
  bool DecodeFrame();
  bool CopyFrame();
  // The "DebugBink" line over the aWidth x aRows pixels copied at aPixels.
  static void LogAverageColor(const uint8_t* aPixels, int aPitch, int aWidth, int aRows);
  void DrawQuad();
  void DrawSubtitles();
  void ApplyPause();
  static double Now();
  // Opens the sound track on the sound engine's mixer; false: silent.
  bool StartSound();
  // Hands the sound decoded so far to the sample's free buffers.
  void FeedSound();

  KF_File myFile;
  float myRect[4];
  KC_GrowingArray<Subtitle> mySubtitles;
  KG_BinkMovie* myNext;
  KG_BinkMovie* myPrevious;
  VID_Movie* myMovie;
  KR_SurfaceInstance* mySurface;
  int myFontIndex;
  uint32_t myFrameCount;
  uint32_t myCurrentSubtitle;
  int mySoundTrack;
  float myVolume;
  int myTrackVolume;
  bool myKeepAspectFlag;
  bool myPausedFlag;
  // Set by a seek: the next render shows the frame sought even before it is due.
  bool myRedrawFlag;
  // Set by a new texture: the frame shown is copied into it at the next render.
  bool myRecopyFlag;
  bool myEndedFlag;
  bool myClockPausedFlag;
  // The clock: the next frame is due at myBaseTime + myBaseFrame / rate,
  // myBaseFrame counting the frames decoded since the clock was set.
  double myBaseTime;
  uint32_t myBaseFrame;
  double myPauseStart;
  int myTextureWidth;
  int myTextureHeight;
  KC_String myTextureName;
  KC_String myFileName;
  SND_Sample* mySoundSample;
  int mySoundChannels;
  int mySoundBufferFrames;

  static KG_BinkMovie* ourFirst;
  static int ourLiveCount;
  static bool ourPauseAllFlag;
  static KR_View* ourView;
  static uint32_t ourTextureSerial;
  static ClockFunc ourClock;
  static SleepFunc ourSleep;
};
