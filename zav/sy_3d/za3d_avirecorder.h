// Records every rendered frame of a cinematic into an AVI movie (our own
// writer in the video layer: uncompressed, or lossless FFV1 when a
// compressor is asked for) or into numbered TGA images, while the game clock
// steps exactly one frame of the recording rate per rendered frame. Driven
// by the console, the camera's keys and the camera's series recording.
#pragma once

#include "kc_string.h"

#include <cstdint>

struct VID_AviWriter;

class ZA3D_AVIRecorder
{
public:
  // The highest number a recording's name may take.
  enum { MAX_FILE_NUMBER = 10000 };

  ZA3D_AVIRecorder();
  ~ZA3D_AVIRecorder();
  ZA3D_AVIRecorder(const ZA3D_AVIRecorder&) = delete;
  ZA3D_AVIRecorder& operator=(const ZA3D_AVIRecorder&) = delete;

  // Stops a running recording and starts one under the first free numbered
  // name of aFileName (its extension cut); false (with a screen message)
  // when it cannot start.
  bool Start(const char* aFileName);
  // Nothing while not recording.
  void Stop();
  // Records one frame; does nothing and succeeds while not recording.
  bool RecordInternal();
  bool IsRecording() const { return myRecordingFlag; }
  bool IsOnlyWorld() const { return myOnlyWorldFlag; }
  const KC_String& GetFileName() const { return myFileName; }

  // The first name "%s_%04d" + anEnding (".avi") made of aFileName without
  // its extension and a number from 1 that names no file; false when every
  // number up to MAX_FILE_NUMBER is taken.
  static bool ChooseFileName(const char* aFileName, const char* anEnding, KC_String& aNameOut);

  bool myRecordingFlag;
  bool myOnlyWorldFlag;        // "VideoRecordOnlyWorld"
  bool myChooseCompressorFlag; // "VideoRecordChooseCompressor"
  bool myTgaFlag;              // "VideoRecordToTGA"
  int myFrameRate;             // "VideoRecordingFps"
  float mySavedLodFudge;
  uint32_t myFrameIndex;
  int myWidth;
  int myHeight;
  int myTgaCounter;
  KC_String myFileName;

private:
  bool StartMovie();
  bool RecordTga(const uint32_t* somePixels);

  static bool StartCommand(char* aBuffer, void* aRecorder);
  static bool StopCommand(char* aBuffer, void* aRecorder);

  VID_AviWriter* myAvi;
  uint32_t* myPixels;
};
