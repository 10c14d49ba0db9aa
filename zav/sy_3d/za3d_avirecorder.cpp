/*
 * Records the back buffer frame by frame, either into one AVI file or as a numbered series of TGA
 * images. Start checks its input, picks a free name, opens the output and only then changes
 * process-wide state: the frame rate limits, the host's capture flag and the renderer's LOD fudge.
 * RecordInternal then reads one frame per call into myPixels and sends it down one of the two
 * paths. Stop closes the movie and resets what Start changed, so the two have to stay matched.
 */
#include "za3d_avirecorder.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_render.h"
#include "sy3d_console.h"
#include "vid_aviwriter.h"
#include "za3d_cinematiccamerahost.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
void locShow(const char* aText) { ZA3D_CinematicHost::Get().PostScreenMessage(aText); }

const char* locArgument(char* aBuffer)
{
  while (*aBuffer == ' ' || *aBuffer == '\t')
    ++aBuffer;
  size_t locLength = strlen(aBuffer);
  while (locLength > 0 && (aBuffer[locLength - 1] == ' ' || aBuffer[locLength - 1] == '\t' ||
                           aBuffer[locLength - 1] == '\n' || aBuffer[locLength - 1] == '\r'))
    aBuffer[--locLength] = 0;
  return aBuffer;
}

// Points into the renderer's stored settings, or is null without a renderer. It is fetched anew
// for each use rather than kept, and both callers skip their step on null.
float* locLodFudge()
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender ? &locRender->GetStoredSettings().myGlobalLodFudgeValue : nullptr;
}
}

ZA3D_AVIRecorder::ZA3D_AVIRecorder()
  : myRecordingFlag(false), myOnlyWorldFlag(false), myChooseCompressorFlag(KC_CommandLine::IsPresent("compressavi")),
    myTgaFlag(false), myFrameRate(30), mySavedLodFudge(1.0f), myFrameIndex(0), myWidth(0), myHeight(0),
    myTgaCounter(0), myAvi(nullptr), myPixels(nullptr)
{
  // The console gets the addresses of these members, so the names have to be removed before the
  // object goes.
  SY3D_Console::AddBoolVariable("VideoRecordOnlyWorld", &myOnlyWorldFlag, 3);
  SY3D_Console::AddBoolVariable("VideoRecordChooseCompressor", &myChooseCompressorFlag, 3);
  SY3D_Console::AddBoolVariable("VideoRecordToTGA", &myTgaFlag, 3);
  SY3D_Console::AddIntVariable("VideoRecordingFps", &myFrameRate, 3);
  SY3D_Console::AddCommandWithUserData("VideoRecordingStart", &StartCommand, this, 0, "Records video to a file");
  SY3D_Console::AddCommandWithUserData("VideoRecordingStop", &StopCommand, this, 0, "Stops the video recording");
}

ZA3D_AVIRecorder::~ZA3D_AVIRecorder()
{
  static const char* const locNames[] = {"VideoRecordOnlyWorld", "VideoRecordChooseCompressor", "VideoRecordToTGA",
                                         "VideoRecordingFps", "VideoRecordingStart", "VideoRecordingStop"};
  for (const char* locName : locNames)
    SY3D_Console::Remove(locName);
  Stop();
  delete[] myPixels;
}

// Cuts the text from the last dot and takes the first free number: "run.mov" with ending ".avi"
// gives "run_0001.avi", or "run_0002.avi" if that exists. Gaps are filled, so 1 and 3 taken gives
// 2. On failure the output name is empty.
bool ZA3D_AVIRecorder::ChooseFileName(const char* aFileName, const char* anEnding, KC_String& aNameOut)
{
  KC_String locBase(aFileName ? aFileName : "");
  const char* locDot = strrchr(locBase.GetString(), '.');
  if (locDot)
    locBase = KC_String(locBase.GetString(), (int)(locDot - locBase.GetString()));
  for (int n = 1; n <= MAX_FILE_NUMBER; ++n)
  {
    aNameOut.Format("%s_%04d%s", locBase.GetString(), n, anEnding);
    if (!KF_File::FileExists(aNameOut.GetString()))
      return true;
  }
  aNameOut.MakeEmpty();
  return false;
}

// The checks that can fail come before the process-wide changes, so the early returns have nothing
// to restore.
bool ZA3D_AVIRecorder::Start(const char* aFileName)
{
  Stop();
  if (!aFileName || !*aFileName)
  {
    locShow("Video recording needs a file name.");
    return false;
  }
  // The numbers end at MAX_FILE_NUMBER: the start fails rather than write
  // over the last recording.
  if (!ChooseFileName(aFileName, myTgaFlag ? "_00000.tga" : ".avi", myFileName))
  {
    KC_String locText;
    locText.Format("Video recording failed: every name of %s up to number %d is taken.", aFileName,
                   (int)MAX_FILE_NUMBER);
    KC_ERROR("ZA3D_AVIRecorder::Start(): %s", locText.GetString());
    locShow(locText.GetString());
    return false;
  }
  // The rate is a console variable and can hold any integer, so it is checked at each start.
  if (myFrameRate <= 0)
  {
    locShow("Video recording failed: VideoRecordingFps must be above 0.");
    return false;
  }
  if (!ZA3D_CinematicHost::Get().GetBackBufferSize(&myWidth, &myHeight))
  {
    locShow("AVI Stream creation failed. Check Bitmap info.");
    return false;
  }
  if (myTgaFlag)
    myTgaCounter = 0;
  else if (!StartMovie())
    return false;
  delete[] myPixels;
  // One 32-bit value per pixel: 1920 x 1080 takes 2073600 values, or 8294400 bytes. The size is
  // fixed here for the whole recording.
  myPixels = new uint32_t[(size_t)myWidth * (size_t)myHeight];
  if (myOnlyWorldFlag)
  {
    KC_String locText;
    locText.Format("Recording video to %s", myFileName.GetString());
    locShow(locText.GetString());
  }
  // Both limits get the same rate, which pins the frame rate for the recording; Stop sets both to
  // 0.
  KI_Time::SetMinFrameRate((float)myFrameRate);
  KI_Time::SetMaxFrameRate((float)myFrameRate);
  myRecordingFlag = true;
  ZA3D_CinematicHost::Get().SetCaptureFlag(true);
  if (float* locFudge = locLodFudge())
  {
    // Has to be saved before it is overwritten, because Stop puts this value back.
    mySavedLodFudge = *locFudge;
    *locFudge = 3.0f;
  }
  return true;
}

// Opens the movie with the FFV1 codec if a compressor was asked for, else with uncompressed
// frames. On failure myAvi stays null and the caller gives up.
bool ZA3D_AVIRecorder::StartMovie()
{
  const int locCodec = myChooseCompressorFlag ? VID_AVI_CODEC_FFV1 : VID_AVI_CODEC_DIB;
  std::string locError;
  myAvi = VID_AviCreate(myFileName.GetString(), myWidth, myHeight, myFrameRate, locCodec, &locError);
  if (!myAvi)
  {
    KC_ERROR("ZA3D_AVIRecorder::Start(): %s: %s", myFileName.GetString(), locError.c_str());
    // The writer's error text selects the message: only an FFV1 failure that mentions "encoder" is
    // shown as a missing compressor.
    if (locCodec == VID_AVI_CODEC_FFV1 && locError.find("encoder") != std::string::npos)
      locShow("AVI Compressed Stream creation failed. A suitable compressor cannot be found.");
    else
      locShow("AVI Engine failed to initialize. Check filename. A disk error occurred while opening the file.");
    return false;
  }
  myFrameIndex = 0;
  return true;
}

// Does nothing unless a recording runs, which lets Start and the destructor call it freely. A TGA
// recording has no movie, so myAvi is null then.
void ZA3D_AVIRecorder::Stop()
{
  if (!myRecordingFlag)
    return;
  if (myAvi)
  {
    std::string locError;
    if (!VID_AviClose(myAvi, &locError))
      KC_ERROR("ZA3D_AVIRecorder::Stop(): %s: %s", myFileName.GetString(), locError.c_str());
    myAvi = nullptr;
  }
  myRecordingFlag = false;
  ZA3D_CinematicHost::Get().SetCaptureFlag(false);
  if (float* locFudge = locLodFudge())
    *locFudge = mySavedLodFudge;
  KI_Time::SetMinFrameRate(0.0f);
  KI_Time::SetMaxFrameRate(0.0f);
  delete[] myPixels;
  // Nulled because the destructor deletes the buffer again, which does nothing on null.
  myPixels = nullptr;
  locShow("Stopping video recording");
}

// Returns true when idle, so it can be called every frame. A false result means this frame was not
// stored; the recording stays on until Stop is called.
bool ZA3D_AVIRecorder::RecordInternal()
{
  if (!myRecordingFlag)
    return true;
  if (!ZA3D_CinematicHost::Get().ReadBackBuffer(myPixels))
  {
    locShow("Failed to dump screen data");
    KC_ERROR("TECH: Failed to dump screen data");
    return false;
  }
  // Branches off before the flip below, which changes myPixels in place; images keep the row order
  // that was read.
  if (myTgaFlag)
    return RecordTga(myPixels);
  // The movie's rows go bottom up.
  const size_t locRow = (size_t)myWidth;
  // Swaps rows from the outside in. With 1080 rows, 0 changes with 1079 and lastly 539 with 540;
  // the middle row of an odd height stays put.
  for (int y = 0; y < myHeight / 2; ++y)
  {
    uint32_t* locTop = myPixels + (size_t)y * locRow;
    uint32_t* locBottom = myPixels + (size_t)(myHeight - 1 - y) * locRow;
    for (size_t x = 0; x < locRow; ++x)
    {
      const uint32_t locSwap = locTop[x];
      locTop[x] = locBottom[x];
      locBottom[x] = locSwap;
    }
  }
  std::string locError;
  if (!VID_AviWriteFrame(myAvi, reinterpret_cast<const uint8_t*>(myPixels), &locError))
  {
    KC_ERROR("ZA3D_AVIRecorder::RecordInternal(): frame %u of %s: %s", myFrameIndex, myFileName.GetString(),
             locError.c_str());
    return false;
  }
  ++myFrameIndex;
  return true;
}

bool ZA3D_AVIRecorder::RecordTga(const uint32_t* somePixels)
{
  KC_Image* locImage = KC_Image::CreateImage(24, (unsigned)myWidth, (unsigned)myHeight);
  if (!locImage)
    return false;
  const uint8_t* locSource = reinterpret_cast<const uint8_t*>(somePixels);
  uint8_t* locTarget = locImage->GetData();
  for (size_t i = 0; i < (size_t)myWidth * (size_t)myHeight; ++i)
  {
    // Four source bytes become three, with the first and third exchanged and the fourth dropped:
    // 10, 20, 30, 40 is stored as 30, 20, 10.
    locTarget[i * 3 + 0] = locSource[i * 4 + 2];
    locTarget[i * 3 + 1] = locSource[i * 4 + 1];
    locTarget[i * 3 + 2] = locSource[i * 4 + 0];
  }
  // Keeps the name up to its last underscore and appends the counter: "run_0001_00000.tga" gives
  // "run_0001_", and frame 7 becomes "run_0001_00007.tga".
  const char* locUnderscore = strrchr(myFileName.GetString(), '_');
  KC_String locPrefix(myFileName.GetString(),
                      locUnderscore ? (int)(locUnderscore + 1 - myFileName.GetString()) : myFileName.GetLength());
  KC_String locName;
  locName.Format("%s%05d.tga", locPrefix.GetString(), myTgaCounter);
  const bool locSaved = locImage->Save(locName.GetString());
  // Freed before the result is tested, so both outcomes release it.
  delete locImage;
  if (!locSaved)
  {
    KC_ERROR("ZA3D_AVIRecorder::RecordInternal(): %s could not be saved", locName.GetString());
    return false;
  }
  // Advances only after a successful save, so the numbers on disk have no gaps.
  ++myTgaCounter;
  return true;
}

bool ZA3D_AVIRecorder::StartCommand(char* aBuffer, void* aRecorder)
{
  return static_cast<ZA3D_AVIRecorder*>(aRecorder)->Start(locArgument(aBuffer));
}

// Reports success even if nothing was being recorded.
bool ZA3D_AVIRecorder::StopCommand(char*, void* aRecorder)
{
  static_cast<ZA3D_AVIRecorder*>(aRecorder)->Stop();
  return true;
}
