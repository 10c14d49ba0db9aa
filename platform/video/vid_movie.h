// Movie decoding over libavformat, libavcodec and libswscale: a movie read
// through the caller's read and seek functions, its frame size, count and
// rate, its key frames, and its frames decoded one after the other and copied
// as 32-bit BGRA. Timing, textures and sound belong to the caller. A build
// without the libraries has no decoder: every open fails with that reason.
#pragma once

#include <cstdint>
#include <string>

struct VID_Movie;

// Reads up to aCount bytes into aBuffer; the count read, 0 at the end, -1 on an error.
typedef int (*VID_ReadFunc)(void* aUserData, uint8_t* aBuffer, int aCount);
// Moves to anOffset from the start; false when it cannot.
typedef bool (*VID_SeekFunc)(void* aUserData, int64_t anOffset);

struct VID_Source
{
  void* myUserData;
  VID_ReadFunc myRead;
  VID_SeekFunc mySeek;
  int64_t mySize; // bytes in the movie
};

struct VID_Info
{
  int myWidth;
  int myHeight;
  uint32_t myFrameCount;
  // Frames per second as myRateNumerator / myRateDenominator.
  int myRateNumerator;
  int myRateDenominator;
  int myAudioTrackCount;
};

// Frame sides and counts beyond these are refused as damaged.
constexpr int VID_MAX_SIDE = 8192;
constexpr uint32_t VID_MAX_FRAMES = 1u << 24;

// Whether this build decodes movies at all.
bool VID_HasDecoder();

// Opens a movie: reads its headers and its packet index (frame count, key
// frames) and decodes nothing yet. Null with the reason in *anError. The
// source must stay valid until VID_Close.
VID_Movie* VID_Open(const VID_Source& aSource, std::string* anError);
void VID_Close(VID_Movie* aMovie);
const VID_Info& VID_GetInfo(const VID_Movie* aMovie);

// Decodes the next frame: 1 when there is one, 0 at the end of the movie, -1
// on a decoding failure (reason in *anError; the movie then stays at its end).
int VID_DecodeNext(VID_Movie* aMovie, std::string* anError);
// The number (1 to the frame count) of the frame last decoded; 0 before the
// first one.
uint32_t VID_GetFrameNumber(const VID_Movie* aMovie);
// Copies the top-left aWidth x aRows pixels of the frame last decoded as
// BGRA (alpha 255) to aPixels, aPitch bytes a row. False when no frame was
// decoded or the sizes do not fit the frame.
bool VID_CopyFrame(VID_Movie* aMovie, uint8_t* aPixels, int aPitch, int aWidth, int aRows);
// The key frame at or before aFrame (1 to the frame count).
uint32_t VID_GetKeyFrame(const VID_Movie* aMovie, uint32_t aFrame);
// Positions the movie so that the next VID_DecodeNext gives frame aFrame
// (1 to the frame count). False with the reason in *anError.
bool VID_Seek(VID_Movie* aMovie, uint32_t aFrame, std::string* anError);

// The sound: aTrack (0 to the audio track count - 1) is decoded from now on
// beside the frames, as 16-bit interleaved samples of one or two channels;
// -1 decodes none. False with the reason (the track stays unchanged).
bool VID_SelectSoundTrack(VID_Movie* aMovie, int aTrack, std::string* anError);
// The chosen track's rate and channels (1 or 2); 0 and 0 without one.
void VID_GetSoundFormat(const VID_Movie* aMovie, int* aRateOut, int* aChannelsOut);
// Moves up to aMaxFrames decoded sample frames (channels values each) to
// someSamples; the count moved. Samples come as the frames around them are
// decoded; a seek drops those not taken yet. At most VID_MAX_SOUND_SECONDS
// are kept: older ones are dropped first.
uint32_t VID_ReadSound(VID_Movie* aMovie, int16_t* someSamples, uint32_t aMaxFrames);
constexpr int VID_MAX_SOUND_SECONDS = 4;
