// One sound file known to the sound engine, shared by every template that
// plays it through a process-wide cache keyed by its normalised name (lower
// case, '/' separators). Small files are held whole in memory; files at or
// above their type's limit are streamed by the mixer.
#pragma once

#include "kc_string.h"

#include <cstdint>

class KS2_File
{
public:
  enum { TYPE_WAV = 0, TYPE_MP3 = 2 };
  enum { DEFAULT_WAV_LIMIT = 512000, DEFAULT_MP3_LIMIT = 32768 };

  // One reference taken, or null. With aBuffer and aSize the buffer (made
  // with new uint8_t[]) is the file's contents and the cache owns it from
  // this call on, whatever the outcome.
  static KS2_File* Get(const char* aFileName, uint8_t* aBuffer, uint32_t aSize);
  void Release();
  // Reads the whole file into memory; false when it cannot be read (a
  // later play tries again).
  bool Load();

  static bool SoundStats(KC_String& anOut);
  static void DebugDumpFiles();
  static void SetMemoryLimits(uint32_t aWavLimit, uint32_t anMp3Limit);
  static uint32_t GetWavLimit();
  static uint32_t GetMp3Limit();
  // Bytes of file data the cache loaded into memory (callers' buffers aside).
  static uint32_t GetBytesInMemory();
  static int GetNumCached();

  const KC_String& GetName() const { return myName; }
  int GetType() const { return myType; }
  uint32_t GetSize() const { return mySize; }
  float GetLength() const { return myLength; }
  const uint8_t* GetData() const { return myFileData; }
  bool IsStreamed() const { return myStreamedFlag; }
  bool HasExternalData() const { return myExternalDataFlag; }
  int GetRefCount() const { return myRefCount; }
  // ".wav" or ".mp3", as the mixer names the type.
  const char* GetTypeName() const { return myType == TYPE_MP3 ? ".mp3" : ".wav"; }

  // Lower case with '/' separators, cut to 1023 characters.
  static KC_String NormaliseName(const char* aFileName);

private:
  KS2_File();
  ~KS2_File();
  KS2_File(const KS2_File&) = delete;
  KS2_File& operator=(const KS2_File&) = delete;
  bool Setup(uint8_t* aBuffer, uint32_t aSize);

  int myRefCount;
  float myLength;
  uint8_t* myFileData;
  uint32_t mySize;
  bool myStreamedFlag;
  bool myExternalDataFlag;
  // Set when myFileData was loaded by the cache and counts in the total.
  bool myCountedFlag;
  KC_String myName;
  int myType;
};
