// Writes PCM sound to a RIFF WAVE file as it arrives: the header goes first
// with the sizes left at zero, samples are appended, and Close patches the
// two sizes. Used by the cinematics recorder.
#pragma once

#include <cstdint>

class KF_File;

// The six fields of a wave format record, as the sound layer fills them.
struct KC_WaveFormat
{
  uint16_t myFormatTag;
  uint16_t myChannels;
  uint32_t mySamplesPerSec;
  uint32_t myAvgBytesPerSec;
  uint16_t myBlockAlign;
  uint16_t myBitsPerSample;
};

class KC_WaveSaver
{
public:
  KC_WaveSaver();
  // Closes a file that is still open; its sizes stay unpatched.
  ~KC_WaveSaver();
  KC_WaveSaver(const KC_WaveSaver&) = delete;
  KC_WaveSaver& operator=(const KC_WaveSaver&) = delete;

  // Abandons any previous file, creates aPath and writes the headers.
  bool Open(const char* aPath, const KC_WaveFormat& aFormat);
  // Appends sample bytes; false when no file is open or the write fails.
  bool Write(const void* someData, uint32_t aByteCount);
  // Patches the RIFF and data sizes and closes the file; false when no file
  // is open or the file could not be written.
  bool Close();

  uint32_t GetDataBytes() const { return myDataBytes; }

private:
  unsigned char myHeader[36];
  uint32_t myDataBytes;
  KF_File* myFile;
};
