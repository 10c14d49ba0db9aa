/*
 * Plays movies on screen by pulling frames from a decoder at the pace of a clock. Init opens the
 * file, sound and subtitles and starts the clock. Each Render then asks TimeToNextFrame whether a
 * frame is due, decodes it, feeds the mixer, copies the picture into a texture and draws the quad
 * with the current subtitle on top. Objects link themselves into a static list so that one call
 * can pause them together, and they share one view, one clock and one texture counter. Init has to
 * succeed before frames can come, while the surface can be dropped and made again at any point
 * between renders.
 */
#include "kg_binkmovie.h"

#include "kc_assert.h"
#include "kc_bag.h"
#include "zekbag.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kg_fontcache.h"
#include "kg_guidrawer.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "ks2_milesengine.h"
#include "snd_mixer.h"
#include "os_thread.h"
#include "os_time.h"
#include "vid_movie.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Head of the doubly linked list of live movies. The constructor puts each movie in front and the
// destructor unlinks it, so PauseAll can reach them without owning them.
KG_BinkMovie* KG_BinkMovie::ourFirst = nullptr;
int KG_BinkMovie::ourLiveCount = 0;
bool KG_BinkMovie::ourPauseAllFlag = false;
KR_View* KG_BinkMovie::ourView = nullptr;
uint32_t KG_BinkMovie::ourTextureSerial = 0;
KG_BinkMovie::ClockFunc KG_BinkMovie::ourClock = nullptr;
KG_BinkMovie::SleepFunc KG_BinkMovie::ourSleep = nullptr;
bool KG_BinkMovie::ourDebugFlag = false;

namespace
{
  // Memory texture flags: from memory, no mipmaps, kept; at the movie's own
  // size first, then at the fitted size.
  const uint32_t locExactTextureFlags = 0xC0E;
  const uint32_t locFittedTextureFlags = 0x80E;
  const uint32_t locMovieVertexColor = 0xFFFFFFFF;

  // Read callback for the decoder: returns the bytes read, 0 at the end of the file and -1 when
  // the read fails, so the end and an error stay distinct.
  int locReadMovie(void* aUserData, uint8_t* aBuffer, int aCount)
  {
    KF_File* f = static_cast<KF_File*>(aUserData);
    if (aCount <= 0 || f->GetPos() >= f->GetSize())
      return 0;
    // The count goes in as the room in the buffer and comes back as what was read, so a short read
    // near the end is reported with its true length.
    uint32_t locCount = uint32_t(aCount);
    return f->ReadUpTo(aBuffer, &locCount) ? int(locCount) : -1;
  }

  // An offset equal to the file size is accepted: it is the end position, and the next read there
  // returns 0.
  bool locSeekMovie(void* aUserData, int64_t anOffset)
  {
    KF_File* f = static_cast<KF_File*>(aUserData);
    return anOffset >= 0 && anOffset <= int64_t(f->GetSize()) && f->Seek(int(anOffset), 0);
  }

  // Seconds from the performance counter, or from the millisecond timer when the counter has no
  // frequency or cannot be read. Only differences between two readings matter to the movie clock.
  double locSystemClock()
  {
    uint64_t locCount = 0;
    const uint64_t locFrequency = OS_QueryPerformanceFrequency();
    if (locFrequency == 0 || !OS_QueryPerformanceCounter(&locCount))
      return double(OS_GetMilliseconds()) * 0.001;
    return double(locCount) / double(locFrequency);
  }

  void locSystemSleep(double aSeconds)
  {
    // Whole milliseconds, rounded up so that the frame is due on waking.
    OS_Sleep(int(std::ceil(aSeconds * 1000.0)));
  }

  // Without a renderer the size is 1, not 0, so the aspect calculation in SetRect still works with
  // positive sizes.
  int locBackBufferWidth()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r ? r->GetSettings().myWidth : 1;
  }
  int locBackBufferHeight()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r ? r->GetSettings().myHeight : 1;
  }
}

// Only sets up an idle object and links it in; no file is touched before Init. The volume starts
// full, 1.0 and 32768 being the same level in the two scales.
KG_BinkMovie::KG_BinkMovie(int aSoundTrack)
  : myRect{0.0f, 0.0f, 0.0f, 0.0f}, mySubtitles(0, 16), myNext(ourFirst), myPrevious(nullptr), myMovie(nullptr),
    mySurface(nullptr), myFontIndex(-1), myFrameCount(0), myCurrentSubtitle(0), mySoundTrack(aSoundTrack),
    myVolume(1.0f), myTrackVolume(32768), myKeepAspectFlag(true), myPausedFlag(false), myRedrawFlag(false),
    myRecopyFlag(false), myEndedFlag(false), myClockPausedFlag(false), myBaseTime(0.0), myBaseFrame(0), myPauseStart(0.0),
    myTextureWidth(0), myTextureHeight(0), mySoundSample(nullptr), mySoundChannels(0), mySoundBufferFrames(0)
{
  if (ourFirst)
    ourFirst->myPrevious = this;
  ourFirst = this;
  ++ourLiveCount;
}

// The order matters: the decoder reads through a pointer to myFile, so the movie is closed before
// the file. The shared view goes with the last live movie, after this movie's surface has been
// released.
KG_BinkMovie::~KG_BinkMovie()
{
  mySubtitles.RemoveAll();
  if (mySoundSample)
    SND_ReleaseSample(mySoundSample);
  mySoundSample = nullptr;
  if (myMovie)
    VID_Close(myMovie);
  myMovie = nullptr;
  ReleaseSurface();
  if (--ourLiveCount == 0)
  {
    delete ourView;
    ourView = nullptr;
  }
  if (myPrevious)
    myPrevious->myNext = myNext;
  else
    ourFirst = myNext;
  if (myNext)
    myNext->myPrevious = myPrevious;
  myFile.Close();
}

// Shared by all movies. Base times already taken come from the previous clock, so a change while a
// movie plays shifts when its frames are due.
void KG_BinkMovie::SetClock(ClockFunc aClock, SleepFunc aSleep)
{
  ourClock = aClock;
  ourSleep = aSleep;
}

double KG_BinkMovie::Now() { return ourClock ? ourClock() : locSystemClock(); }

// ---- Opening ---------------------------------------------------------------------------------------

bool KG_BinkMovie::Init(const char* aFileName, const char* aSubtitleFile)
{
  // The first movie to be initialised creates the view for all. If the allocation fails the
  // pointer stays null and DrawQuad draws nothing, but Init goes on.
  if (!ourView)
  {
    ourView = new (std::nothrow) KR_View(nullptr);
    if (ourView)
      ourView->myCamera.SetViewport(0, 0, locBackBufferWidth(), locBackBufferHeight(), 0.0f);
  }
  myFrameCount = 0;
  myFileName = aFileName ? aFileName : "";
  if (!VID_HasDecoder())
  {
    KC_ERROR("KG_BinkMovie::Init(): no movie decoder to play '%s'", myFileName.GetString());
    return false;
  }
  if (!aFileName || !*aFileName || !myFile.Open(aFileName, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    KC_ERROR("KG_BinkMovie::Init(): cannot open '%s'", myFileName.GetString());
    return false;
  }
  // The decoder is handed the address of myFile, so the file must stay open and this object must
  // stay in place for as long as myMovie lives.
  const VID_Source locSource = {&myFile, &locReadMovie, &locSeekMovie, int64_t(myFile.GetSize())};
  std::string locError;
  myMovie = VID_Open(locSource, &locError);
  if (!myMovie)
  {
    KC_ERROR("KG_BinkMovie::Init(): '%s' is not a playable movie: %s", aFileName, locError.c_str());
    return false;
  }
  const VID_Info& i = VID_GetInfo(myMovie);
  // The same limit caps the rounding in FitTextureSize, so a movie accepted here never needs a
  // side rounded above 4096.
  if (i.myWidth > MAX_TEXTURE_SIDE || i.myHeight > MAX_TEXTURE_SIDE)
  {
    KC_ERROR("KG_BinkMovie::Init(): '%s' is %d x %d, larger than the %d texture side", aFileName, i.myWidth,
             i.myHeight, int(MAX_TEXTURE_SIDE));
    VID_Close(myMovie);
    myMovie = nullptr;
    return false;
  }
  // Missing sound is not a failure: mySoundSample stays null and the sound code elsewhere tests
  // for that.
  if (!StartSound())
    KC_DEBUG("KG_BinkMovie::Init(): '%s' plays without sound", aFileName);
  // With zero frames counted from now, the first frame is due at once on the first Render or
  // StepFrame.
  myBaseTime = Now();
  myBaseFrame = 0;
  SetFullScreen();
  // A refused subtitle file fails Init although the movie is already open; the destructor closes
  // it.
  if (aSubtitleFile && *aSubtitleFile && !LoadSubtitles(aSubtitleFile))
    return false;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  myFontIndex = locDrawer ? locDrawer->GetFontIndex("SubtitleFont") : 0;
  // A negative index means the font was not found, and font 0 takes its place.
  if (myFontIndex < 0)
    myFontIndex = 0;
  return true;
}

// Fills in missing durations and accepts the list only as a whole. DrawSubtitles walks forward
// through it, so the entries must be in time order and must not overlap.
bool KG_BinkMovie::LoadSubtitles(const char* aSubtitleFile)
{
  KC_Bag locBag = ZekBag::Load(aSubtitleFile);
  // A file that cannot be loaded is not an error: the movie plays without subtitles. A file that
  // loads but lacks the list is refused.
  if (!locBag.IsValid())
    return true;
  KC_Bag locList = locBag.GetMember("mySubtitles", 0);
  if (!locList.IsValid())
  {
    KC_ERROR("KG_BinkMovie::Init No subtitles in subtitle file '%s'.", aSubtitleFile);
    return false;
  }
  const int n = locList.GetNumMembers();
  if (n > int(MAX_SUBTITLES))
  {
    KC_ERROR("KG_BinkMovie::Init(): '%s' holds %d subtitles, more than %d", aSubtitleFile, n, int(MAX_SUBTITLES));
    return false;
  }
  // Entries are collected in a local array first, so a file refused halfway leaves mySubtitles as
  // it was.
  KC_GrowingArray<Subtitle> locSubtitles(n > 0 ? n : 1, 16);
  for (int k = 0; k < n; ++k)
  {
    KC_Bag m = locList.GetMember(k);
    Subtitle s;
    KC_Bag locText = m.GetMember("myText", 0);
    const KC_LocChar* locChars = locText.IsValid() ? locText.GetLocString(0, nullptr) : nullptr;
    if (locChars)
      s.myText = locChars;
    s.myStart = m.GetMemberValueFloat("myStartTime", 0, 0.0f);
    s.myVisibleTime = m.GetMemberValueFloat("myVisibleTime", 0, 0.0f);
    // NaN has to be caught here, because every ordered comparison with it is false and it would
    // pass the order check below.
    if (!std::isfinite(s.myStart) || !std::isfinite(s.myVisibleTime))
    {
      KC_ERROR("KG_BinkMovie::Init(): subtitle %d of '%s' has no finite time", k, aSubtitleFile);
      return false;
    }
    if (k > 0)
    {
      Subtitle& p = locSubtitles[k - 1];
      // An entry may start exactly when the one before ends: after a start of 2 with a visible
      // time of 3, the next is accepted from 5 on.
      if (s.myStart < p.myStart + p.myVisibleTime)
      {
        KC_ERROR("KG_BinkMovie::Init subtitles not in order in '%s'.", aSubtitleFile);
        return false;
      }
      // An entry without a duration lasts until the next one starts: a start of 4 followed by a
      // start of 9 gives 5 seconds. This comes after the order check, which needs the value from
      // the file.
      if (p.myVisibleTime <= 0.0f)
        p.myVisibleTime = s.myStart - p.myStart;
    }
    locSubtitles.Add(s);
  }
  // The last entry has no successor to end it, so it gets a fixed 100 seconds.
  if (locSubtitles.Count() > 0 && locSubtitles.GetLast().myVisibleTime <= 0.0f)
    locSubtitles.GetLast().myVisibleTime = 100.0f;
  for (const Subtitle& s : locSubtitles)
    mySubtitles.Add(s);
  myCurrentSubtitle = 0;
  return true;
}

// ---- Sound -----------------------------------------------------------------------------------------

bool KG_BinkMovie::StartSound()
{
  KS2_MilesEngine* locEngine = KS2_MilesEngine::GetInstance();
  SND_Driver* locDriver = locEngine ? locEngine->GetDigitalDriver() : nullptr;
  std::string locError;
  if (!locDriver || VID_GetInfo(myMovie).myAudioTrackCount == 0 ||
      !VID_SelectSoundTrack(myMovie, mySoundTrack, &locError))
    return false;
  int locRate = 0;
  VID_GetSoundFormat(myMovie, &locRate, &mySoundChannels);
  mySoundSample = SND_AllocateSample(locDriver);
  if (!mySoundSample || locRate <= 0 || mySoundChannels <= 0)
  {
    VID_SelectSoundTrack(myMovie, -1, nullptr);
    if (mySoundSample)
      SND_ReleaseSample(mySoundSample);
    mySoundSample = nullptr;
    return false;
  }
  SND_InitSampleDoubleBuffer(mySoundSample, locRate, mySoundChannels);
  // Applies a volume that was set before Init, when there was no sample yet to receive it.
  SND_SetSampleVolumePan(mySoundSample, float(myTrackVolume) / 32768.0f, 0.5f);
  // One buffer holds a tenth of a second: at 48000 Hz that is 4800 sample frames, whatever the
  // channel count.
  mySoundBufferFrames = locRate / SOUND_BUFFERS_PER_SECOND;
  return true;
}

// Runs after each decoded frame and moves decoded sound into the mixer until no buffer is free or
// no sound is left. While the clock stands nothing is queued.
void KG_BinkMovie::FeedSound()
{
  if (!mySoundSample || myClockPausedFlag)
    return;
  std::vector<int16_t> locPiece(size_t(mySoundBufferFrames) * size_t(mySoundChannels));
  // A negative index means that no buffer is free.
  for (int i = SND_SampleBufferReady(mySoundSample); i >= 0; i = SND_SampleBufferReady(mySoundSample))
  {
    const uint32_t n = VID_ReadSound(myMovie, locPiece.data(), uint32_t(mySoundBufferFrames));
    // The size is in bytes, two for each 16-bit value: 4800 stereo frames make 4800 x 2 x 2 =
    // 19200. A short piece is loaded with its own length.
    if (n == 0 || !SND_LoadSampleBuffer(mySoundSample, i, locPiece.data(), n * uint32_t(mySoundChannels) * 2))
      break;
  }
}

// ---- State -----------------------------------------------------------------------------------------

int KG_BinkMovie::GetWidth() const { return myMovie ? VID_GetInfo(myMovie).myWidth : 0; }
int KG_BinkMovie::GetHeight() const { return myMovie ? VID_GetInfo(myMovie).myHeight : 0; }
uint32_t KG_BinkMovie::GetNumFrames() const { return myMovie ? VID_GetInfo(myMovie).myFrameCount : 0; }
double KG_BinkMovie::GetFrameRate() const
{
  if (!myMovie)
    return 0.0;
  const VID_Info& i = VID_GetInfo(myMovie);
  return double(i.myRateNumerator) / double(i.myRateDenominator);
}

// The count rises when a frame is decoded, so this turns true with the last frame. It stays true
// when playback wraps, since the count is not reset there, and it is also true without an open
// movie.
bool KG_BinkMovie::IsFinished() const { return myEndedFlag || myFrameCount >= GetNumFrames(); }

// The rectangle is in fractions of the screen, as left, top, right, bottom. With the aspect kept
// it is shrunk around its centre on one axis, using the movie's size and the back buffer's size at
// this moment.
void KG_BinkMovie::SetRect(const float (&aRect)[4], bool aKeepAspectFlag)
{
  memcpy(myRect, aRect, sizeof(myRect));
  myKeepAspectFlag = aKeepAspectFlag;
  if (!aKeepAspectFlag || !myMovie)
    return;
  const float w = (myRect[2] - myRect[0]) * float(locBackBufferWidth());
  const float h = (myRect[3] - myRect[1]) * float(locBackBufferHeight());
  // Written as negated comparisons so that NaN is turned away along with empty and reversed
  // rectangles, before the divisions below.
  if (!(w > 0.0f) || !(h > 0.0f))
    return;
  const float sx = float(GetWidth()) / w;
  const float sy = float(GetHeight()) / h;
  // The movie is wider in shape than the rectangle, so the height shrinks. A 1920 x 800 movie on a
  // full 1920 x 1080 screen has sx 1 and sy 0.741: the height becomes 0.741 and the edges move to
  // about 0.130 and 0.870.
  if (sx > sy)
  {
    const float locHeight = (myRect[3] - myRect[1]) * sy / sx;
    const float locMove = ((myRect[3] - myRect[1]) - locHeight) * 0.5f;
    myRect[1] += locMove;
    myRect[3] -= locMove;
  }
  else
  {
    const float locWidth = (myRect[2] - myRect[0]) * sx / sy;
    const float locMove = ((myRect[2] - myRect[0]) - locWidth) * 0.5f;
    myRect[0] += locMove;
    myRect[2] -= locMove;
  }
}

void KG_BinkMovie::SetFullScreen()
{
  const float locFull[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  SetRect(locFull, true);
}

void KG_BinkMovie::SetVolume(float aVolume)
{
  myVolume = aVolume < 0.0f ? 0.0f : (aVolume > 1.0f ? 1.0f : aVolume);
  // NaN passes both range comparisons and is the only value unequal to itself; it becomes silence.
  if (!(myVolume == myVolume))
    myVolume = 0.0f;
  if (KC_CommandLine::IsPresent("nosound"))
    return;
  // Full volume is 32768, so 0.5 gives 16384.
  myTrackVolume = int(myVolume * 32768.0f);
  if (mySoundSample)
    SND_SetSampleVolumePan(mySoundSample, float(myTrackVolume) / 32768.0f, 0.5f);
}

// ---- Pausing and timing ----------------------------------------------------------------------------

void KG_BinkMovie::ApplyPause()
{
  const bool locStand = ourPauseAllFlag || myPausedFlag;
  // Acting only on a change keeps a second pause from overwriting myPauseStart, which would lose
  // the time already paused.
  if (locStand == myClockPausedFlag)
    return;
  if (locStand)
    myPauseStart = Now();
  else
    myBaseTime += Now() - myPauseStart;
  myClockPausedFlag = locStand;
  if (mySoundSample && locStand)
    SND_StopSample(mySoundSample);
  else if (mySoundSample)
    SND_ResumeSample(mySoundSample);
}

void KG_BinkMovie::SetPaused(bool aPausedFlag)
{
  if (aPausedFlag == myPausedFlag)
    return;
  myPausedFlag = aPausedFlag;
  ApplyPause();
}

void KG_BinkMovie::PauseAll(bool aPausedFlag)
{
  ourPauseAllFlag = aPausedFlag;
  for (KG_BinkMovie* m = ourFirst; m; m = m->myNext)
    m->ApplyPause();
}

double KG_BinkMovie::TimeToNextFrame() const
{
  // Any positive value means not due. A fixed second keeps Render and StepFrame from decoding
  // while the clock stands or the movie has ended.
  if (!myMovie || myEndedFlag || myClockPausedFlag)
    return 1.0;
  const VID_Info& i = VID_GetInfo(myMovie);
  // Computed from the base each time rather than summed per frame, so rounding does not build up.
  // At 30 frames a second, with 3 frames decoded, the next is due 0.1 seconds after the base.
  const double locDue = myBaseTime + double(myBaseFrame) * double(i.myRateDenominator) / double(i.myRateNumerator);
  return locDue - Now();
}

// ---- Decoding --------------------------------------------------------------------------------------

bool KG_BinkMovie::DecodeFrame()
{
  std::string locError;
  // The decoder returns 1 for a frame and 0 past the end; any other value is a failure.
  int r = VID_DecodeNext(myMovie, &locError);
  if (r == 0)
  {
    // Past the last frame the movie plays from its start again.
    r = VID_Seek(myMovie, 1, &locError) ? VID_DecodeNext(myMovie, &locError) : -1;
    myCurrentSubtitle = 0;
  }
  // A failed restart also ends up here, so a movie that cannot go back to its start ends instead
  // of trying again at every render.
  if (r != 1)
  {
    KC_ERROR("KG_BinkMovie::Render(): '%s' ends at frame %u: %s", myFileName.GetString(), myFrameCount,
             locError.empty() ? "no frame" : locError.c_str());
    myEndedFlag = true;
    return false;
  }
  ++myBaseFrame;
  FeedSound();
  return true;
}

int KG_BinkMovie::StepFrame()
{
  const double locWait = TimeToNextFrame();
  if (locWait > 0.0)
    return 1;
  // Counted before decoding, as in Render, so the error message in DecodeFrame gives the number of
  // the frame that failed.
  ++myFrameCount;
  return DecodeFrame() ? 0 : 1;
}

// Goes to a key frame chosen by the decoder for the requested frame, so the picture shown may be
// another than the one asked for. It also revives a movie that had ended.
void KG_BinkMovie::Seek(uint32_t aFrame)
{
  const uint32_t locCount = GetNumFrames();
  if (locCount == 0)
    return;
  // Frames are numbered from 1, so 0 is taken as the first.
  if (aFrame == 0)
    aFrame = 1;
  const float locVolume = myVolume;
  SetVolume(0.0f);
  // Requests past the end are cut first: 500 in a movie of 300 frames looks up the key frame for
  // 299.
  const uint32_t locKey = VID_GetKeyFrame(myMovie, aFrame < locCount ? aFrame : locCount - 1);
  std::string locError;
  if (!VID_Seek(myMovie, locKey, &locError))
  {
    KC_ERROR("KG_BinkMovie::Seek(): '%s' cannot go to frame %u: %s", myFileName.GetString(), locKey,
             locError.c_str());
    myEndedFlag = true;
  }
  else
    myEndedFlag = false;
  if (mySoundSample)
  {
    // The sound queued on the mixer is from before the seek: dropped, so
    // that the sound from the new place comes with its frames.
    int locRate = 0, locChannels = 0;
    VID_GetSoundFormat(myMovie, &locRate, &locChannels);
    SND_InitSampleDoubleBuffer(mySoundSample, locRate, locChannels);
  }
  myFrameCount = locKey;
  // Comes after the sample has been set up anew, so that the sample receives the caller's volume
  // again.
  SetVolume(locVolume);
  myRedrawFlag = true;
  // The frame sought is shown at once; the ones after it at the movie's rate.
  myBaseTime = Now();
  myBaseFrame = 0;
  // A paused movie starts its pause anew from the new base; otherwise resuming would add time from
  // before the seek and delay the next frame.
  if (myClockPausedFlag)
    myPauseStart = myBaseTime;
  // DrawSubtitles only moves forward, so it must search from the first entry again after a jump
  // back.
  myCurrentSubtitle = 0;
}

// ---- Texture ---------------------------------------------------------------------------------------

void KG_BinkMovie::FitTextureSize(int& aWidth, int& aHeight, int aMaxWidth, int aMaxHeight)
{
  auto locFit = [](int aValue, int aMax) {
    int p = 1;
    while (p < aValue && p < int(MAX_TEXTURE_SIDE))
      p *= 2;
    return p > aMax ? aMax : p;
  };
  aWidth = locFit(aWidth, aMaxWidth);
  aHeight = locFit(aHeight, aMaxHeight);
}

// Does nothing when a surface exists, so it may be called early or left to Render. On failure
// mySurface stays null and the next Render tries again.
void KG_BinkMovie::CreateSurface()
{
  if (mySurface || !myMovie)
    return;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Render* r = KR_Render::GetInstance();
  if (!r || !locHooks.myGetInstanceWithTexture)
    return;
  // A counter, not the movie's address: names of movies that follow one
  // another at the same address must not meet an old texture.
  myTextureName.Format("BinkMovie_%u", ++ourTextureSerial);
  int w = GetWidth(), h = GetHeight();
  std::vector<uint32_t> locZero(size_t(w) * size_t(h), 0u);
  KR_TexturePixelData locPixels = {w, h, 32, locZero.data(), 10000};
  // The movie's own size is tried first, and only if that texture is refused are the sides fitted
  // to powers of two within the renderer's limit.
  KR_Texture* locTexture = KR_Texture::GetTexture(myTextureName, 0, locExactTextureFlags, &locPixels);
  if (!locTexture)
  {
    const int locMax = r->GetCaps().myMaxTextureSize;
    FitTextureSize(w, h, locMax, locMax);
    locZero.assign(size_t(w) * size_t(h), 0u);
    locPixels = {w, h, 32, locZero.data(), 10000};
    locTexture = KR_Texture::GetTexture(myTextureName, 0, locFittedTextureFlags, &locPixels);
  }
  if (!locTexture)
  {
    KC_ERROR("KG_BinkMovie::CreateSurface(): no %d x %d texture for '%s'", w, h, myFileName.GetString());
    return;
  }
  mySurface = locHooks.myGetInstanceWithTexture("INTERNAL_SOLID", locTexture);
  // The texture may have been allocated at another size than asked for. The real size is kept,
  // because CopyFrame limits its copy by it and DrawQuad divides by it.
  myTextureWidth = locTexture->GetAllocatedWidth() > 0 ? locTexture->GetAllocatedWidth() : w;
  myTextureHeight = locTexture->GetAllocatedHeight() > 0 ? locTexture->GetAllocatedHeight() : h;
  locTexture->Release();
  // A new texture holds no frame: the one shown now is copied at the next render.
  myRecopyFlag = true;
}

// Leaves the decoder, clock and sound alone. A later Render builds a new surface and copies the
// current frame into it, so playback goes on where it was.
void KG_BinkMovie::ReleaseSurface()
{
  if (!mySurface)
    return;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myDestroyInstance)
    locHooks.myDestroyInstance(mySurface);
  mySurface = nullptr;
  myTextureWidth = myTextureHeight = 0;
}

bool KG_BinkMovie::CopyFrame()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* t = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(mySurface) : nullptr;
  KR_Render* r = KR_Render::GetInstance();
  void* locPixels = nullptr;
  int locPitch = 0;
  if (!t || !r || !r->LockTexture(t, &locPixels, &locPitch, 0))
  {
    KC_ERROR("Bink failed to lock texture");
    return false;
  }
  // Frames are 32-bit: a texture of another depth would be overrun.
  if (t->GetBitDepth() != 0 && t->GetBitDepth() != 32)
  {
    KC_ERROR("KG_BinkMovie::Render(): the movie texture of '%s' has %d bits a pixel, not 32",
             myFileName.GetString(), t->GetBitDepth());
    r->UnlockTexture(t);
    return false;
  }
  // The copy is limited to the smaller of texture and frame on each axis, so it cannot write past
  // the locked texture.
  const int locWidth = myTextureWidth < GetWidth() ? myTextureWidth : GetWidth();
  const int locRows = myTextureHeight < GetHeight() ? myTextureHeight : GetHeight();
  const bool locCopied = VID_CopyFrame(myMovie, static_cast<uint8_t*>(locPixels), locPitch, locWidth, locRows);
  // Reads the locked pixels, so it has to run before the unlock.
  if (locCopied && ourDebugFlag)
    LogAverageColor(static_cast<const uint8_t*>(locPixels), locPitch, locWidth, locRows);
  r->UnlockTexture(t);
  if (!locCopied)
    KC_ERROR("KG_BinkMovie::Render(): frame %u of '%s' could not be copied (pitch %d)",
             VID_GetFrameNumber(myMovie), myFileName.GetString(), locPitch);
  return locCopied;
}

void KG_BinkMovie::LogAverageColor(const uint8_t* aPixels, int aPitch, int aWidth, int aRows)
{
  uint64_t locSums[4] = {0, 0, 0, 0};
  for (int y = 0; y < aRows; ++y)
  {
    // Rows are stepped by the pitch, which can be larger than four bytes times the width.
    const uint8_t* p = aPixels + size_t(y) * size_t(aPitch);
    for (int x = 0; x < aWidth; ++x, p += 4)
      for (int c = 0; c < 4; ++c)
        locSums[c] += p[c];
  }
  const double n = aWidth > 0 && aRows > 0 ? double(aWidth) * double(aRows) : 1.0;
  KC_DEBUG("Average bink colors %f %f %f %f", double(locSums[0]) / n, double(locSums[1]) / n,
           double(locSums[2]) / n, double(locSums[3]) / n);
}

// ---- Drawing ---------------------------------------------------------------------------------------

bool KG_BinkMovie::Render(bool aWaitFlag)
{
  if (!mySurface)
    CreateSurface();
  if (!mySurface)
  {
    KC_ERROR("Bink have no moviesurface");
    return true;
  }
  // The wait sleeps until the frame is due; a paused or ended movie has no
  // frame coming and is not waited for.
  for (double w = TimeToNextFrame(); aWaitFlag && w > 0.0 && !myClockPausedFlag && !myEndedFlag;
       w = TimeToNextFrame())
    ourSleep ? ourSleep(w) : locSystemSleep(w);

  if (myRedrawFlag && !myEndedFlag)
  {
    // The frame sought is shown at once, due or not, and not counted again.
    myRedrawFlag = false;
    // The new frame fills the texture, so a pending copy of the old one is no longer needed.
    myRecopyFlag = false;
    if (DecodeFrame() && !CopyFrame())
      return false;
  }
  else if (TimeToNextFrame() <= 0.0)
  {
    ++myFrameCount;
    if (DecodeFrame())
    {
      myRecopyFlag = false;
      if (!CopyFrame())
        return false;
      // Far behind (a long frame of the program): the movie goes on from
      // here instead of racing through the frames it missed.
      if (TimeToNextFrame() < -LATE_RESTART_SECONDS)
      {
        // With the count back at 0 the next frame is due right away, and the ones after it follow
        // at the normal rate from this moment.
        myBaseTime = Now();
        myBaseFrame = 0;
      }
    }
  }
  else if (myRecopyFlag && VID_GetFrameNumber(myMovie) > 0)
  {
    myRecopyFlag = false;
    if (!CopyFrame())
      return false;
  }
  DrawQuad();
  DrawSubtitles();
  return true;
}

void KG_BinkMovie::DrawQuad()
{
  KR_Render* r = KR_Render::GetInstance();
  if (!r || !ourView || myTextureWidth <= 0 || myTextureHeight <= 0)
    return;
  // Held until the function returns, so it also covers putting the previous view back.
  KR_RenderLock locLock;
  KR_View* locPrevious = KR_View::ourCurrentView;
  ourView->BeginFrame(false, 0);
  ourView->MakeCurrent();
  r->BeginInternalDraw(true);
  KR_RenderStates locStates;
  locStates.myDepthTest = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR;
  r->ApplyRenderStates(locStates, 0xFFFFFFEB);
  r->SetSurface(mySurface, locMovieVertexColor, -1.0f, -1);
  const float W = float(locBackBufferWidth());
  const float H = float(locBackBufferHeight());
  // Only the part of the texture that holds the frame is sampled.
  const float U = float(GetWidth() < myTextureWidth ? GetWidth() : myTextureWidth) / float(myTextureWidth);
  // A 1280 x 720 frame in a 2048 x 1024 texture gives U = 0.625 and V = 0.703; a texture of the
  // movie's own size gives 1 and 1.
  const float V = float(GetHeight() < myTextureHeight ? GetHeight() : myTextureHeight) / float(myTextureHeight);
  const float x0 = W * myRect[0] - 0.5f, x1 = W * myRect[2] - 0.5f;
  const float y0 = H * myRect[1] - 0.5f, y1 = H * myRect[3] - 0.5f;
  // Triangle strip order: top left, top right, bottom left, bottom right. Swapping the last two
  // would fold the quad.
  const KG_TexturedVertex v[4] = {{x0, y0, 0.5f, 1.0f, locMovieVertexColor, 0.0f, 0.0f},
                                  {x1, y0, 0.5f, 1.0f, locMovieVertexColor, U, 0.0f},
                                  {x0, y1, 0.5f, 1.0f, locMovieVertexColor, 0.0f, V},
                                  {x1, y1, 0.5f, 1.0f, locMovieVertexColor, U, V}};
  // If the vertex buffer cannot be reserved or filled, only the draw is skipped; the view is still
  // ended and the previous one restored.
  if (r->ReserveDynamicVertexBuffer(int(sizeof(v))) &&
      r->FillDynamicVertexBuffer(v, 4, int(sizeof(KG_TexturedVertex)), nullptr))
    r->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  ourView->EndFrame(false);
  if (locPrevious)
    locPrevious->MakeCurrent();
}

void KG_BinkMovie::DrawSubtitles()
{
  if (mySubtitles.Count() == 0 || myCurrentSubtitle >= uint32_t(mySubtitles.Count()) || !myMovie)
    return;
  // The time comes from the decoded frame's number, not from the clock, so subtitles stay with the
  // picture through pauses and late restarts. Frame 150 at 30 frames a second is 5 seconds.
  const double t = double(VID_GetFrameNumber(myMovie)) / GetFrameRate();
  // Passes over every entry that has already ended, several at once after a seek.
  while (myCurrentSubtitle < uint32_t(mySubtitles.Count()) &&
         t >= double(mySubtitles[int(myCurrentSubtitle)].myStart) + mySubtitles[int(myCurrentSubtitle)].myVisibleTime)
    ++myCurrentSubtitle;
  if (myCurrentSubtitle >= uint32_t(mySubtitles.Count()))
    return;
  const Subtitle& s = mySubtitles[int(myCurrentSubtitle)];
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  // The current entry has not started yet; it keeps its place and is tested again at the next
  // render.
  if (double(s.myStart) > t || !d || myFontIndex >= d->GetFontCount())
    return;
  KG_Font* f = d->GetFont(uint32_t(myFontIndex));
  if (!f)
    return;
  KG_TextLines locLines;
  f->WrapText(s.myText.GetString(), 0.9f, locLines, 0);
  const float lh = d->GetFontHeight(uint32_t(myFontIndex));
  // The block stands on the lower edge of the movie: two lines of 0.04 under a bottom of 0.87
  // start at 0.87 - 0.08 - 0.01 = 0.78.
  float y = myRect[3] - float(locLines.Count()) * lh - 0.01f;
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int l = 0; l < locLines.Count(); ++l, y += lh)
  {
    const KC_Str<KC_LocChar>& locLine = locLines[l];
    const float w = d->GetTextWidth(uint32_t(myFontIndex), locLine.GetString(), locLine.GetLength());
    // Each line is centred by its own width: 0.4 wide in a full-width rectangle starts at 0.3.
    const float locAt[4] = {myRect[0] + ((myRect[2] - myRect[0]) - w) * 0.5f, y, myRect[2], myRect[3]};
    d->DrawText(myFontIndex, locAt, locLine.GetString(), locClip, 0xFFFFFFFF, -1.0f, true, false);
  }
}

// One call serves every movie, since they share the view. Rectangles fitted by SetRect keep the
// shape worked out for the former screen size until SetRect is called again.
void KG_BinkMovie::ResetViewport()
{
  if (ourLiveCount > 0 && ourView)
    ourView->myCamera.SetViewport(0, 0, locBackBufferWidth(), locBackBufferHeight(), 0.0f);
}
