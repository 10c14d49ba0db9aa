// Writing movies: our own RIFF AVI writer for the cinematics recorder. One
// video stream of 32-bit frames, either uncompressed ('DIB ', bottom-up rows
// as a BITMAPINFOHEADER describes them) or lossless FFV1 over libavcodec. The
// first RIFF holds the classic 'idx1' index; from VID_AVI_RIFF_LIMIT on the
// file goes on in OpenDML "AVIX" RIFFs, each movie list with its own
// standard index, found through the stream's super index. Frame timing and
// what the frames show belong to the caller.
#pragma once

#include <cstdint>
#include <string>

struct VID_AviWriter;

enum
{
  VID_AVI_CODEC_DIB = 0,   // uncompressed, fourcc 'DIB '
  VID_AVI_CODEC_FFV1 = 1,  // lossless, fourcc 'FFV1' (needs libavcodec)
};

// A RIFF is closed before it would grow past this many bytes; readers expect
// the first one under 1 GB.
constexpr uint64_t VID_AVI_RIFF_LIMIT = 1ull << 30;
// The super index holds this many movie lists (RIFFs) at most.
constexpr int VID_AVI_MAX_RIFFS = 1024;
constexpr int VID_AVI_MAX_SIDE = 16384;
constexpr int VID_AVI_HEADER_SIZE = 40;  // the BITMAPINFOHEADER

// Whether aCodec can be written by this build.
bool VID_AviHasCodec(int aCodec);

// Creates aPath (replacing it) and writes the headers for aWidth x aHeight
// frames at aRate frames a second. Null with the reason in *anError (the
// file is then removed).
VID_AviWriter* VID_AviCreate(const char* aPath, int aWidth, int aHeight, int aRate, int aCodec, std::string* anError);
// Writes one frame of aWidth x aHeight 32-bit pixels, bottom row first (the
// layout of an uncompressed DIB). False with the reason; the file stays
// readable up to the frame before.
bool VID_AviWriteFrame(VID_AviWriter* aWriter, const uint8_t* somePixels, std::string* anError);
// Completes the indexes and sizes and closes the file; false when the file
// could not be completed. Frees the writer either way (null is ignored).
bool VID_AviClose(VID_AviWriter* aWriter, std::string* anError);

uint32_t VID_AviGetFrameCount(const VID_AviWriter* aWriter);
// The number of RIFFs begun so far (1 until the first "AVIX").
int VID_AviGetRiffCount(const VID_AviWriter* aWriter);
// Tests: a smaller RIFF limit, to see the continuation without writing a gigabyte.
void VID_AviSetRiffLimit(VID_AviWriter* aWriter, uint64_t aBytes);
