/*
 * Writes a video-only AVI movie frame by frame, either as raw 32-bit images or, when built with
 * libav, as FFV1. VID_AviCreate writes the header block with zeros where totals are not yet known.
 * Each frame then goes through locWriteChunk, which notes its place in the current AviSegment and
 * starts a further RIFF when the limit would be passed. VID_AviClose flushes the encoder, writes
 * the last index and patches the totals back into the headers, so the movie is complete only after
 * it has succeeded. The stream position stays at the end of the file between calls, since frame
 * offsets are read from it.
 */
#include "vid_aviwriter.h"

#include "vid_libav.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The file's layout: the fixed header chunks in the order written, each
// offset derived from the one before it.
constexpr uint32_t AVI_MAIN_HEADER_BYTES = 56;
constexpr uint32_t AVI_STREAM_HEADER_BYTES = 56;
constexpr uint32_t AVI_ODML_HEADER_BYTES = 248;
constexpr uint32_t AVI_SUPER_INDEX_ENTRY_BYTES = 16;
// Room for VID_AVI_MAX_RIFFS entries is set aside in the header from the start, because nothing
// can be inserted there later; this is what caps the number of RIFFs.
constexpr uint32_t AVI_SUPER_INDEX_BYTES = 24 + AVI_SUPER_INDEX_ENTRY_BYTES * VID_AVI_MAX_RIFFS;
constexpr uint32_t AVI_STD_INDEX_HEADER_BYTES = 24;
constexpr uint32_t AVI_STD_INDEX_ENTRY_BYTES = 8;
constexpr uint32_t AVI_IDX1_ENTRY_BYTES = 16;
constexpr uint32_t AVI_CHUNK_HEADER_BYTES = 8;
constexpr uint32_t AVI_LIST_HEADER_BYTES = 12;

// 12 bytes of "RIFF", size and "AVI ", 12 of "LIST", size and "hdrl", then the 8-byte "avih" chunk
// header: 32. The later offsets go on from there, to 88, 108 and 172. VID_AviClose patches by
// these offsets, so they must change together with the order of writes in locWriteHeaders.
constexpr uint64_t AVI_OFFSET_MAIN_HEADER = AVI_LIST_HEADER_BYTES + AVI_LIST_HEADER_BYTES + AVI_CHUNK_HEADER_BYTES;
constexpr uint64_t AVI_OFFSET_STREAM_LIST = AVI_OFFSET_MAIN_HEADER + AVI_MAIN_HEADER_BYTES;
constexpr uint64_t AVI_OFFSET_STREAM_HEADER = AVI_OFFSET_STREAM_LIST + AVI_LIST_HEADER_BYTES + AVI_CHUNK_HEADER_BYTES;
constexpr uint64_t AVI_OFFSET_FORMAT = AVI_OFFSET_STREAM_HEADER + AVI_STREAM_HEADER_BYTES + AVI_CHUNK_HEADER_BYTES;

// Fields inside the headers.
constexpr uint64_t AVI_MAIN_TOTAL_FRAMES = 16;
constexpr uint64_t AVI_MAIN_SUGGESTED_BUFFER = 28;
constexpr uint64_t AVI_MAIN_MAX_BYTES_PER_SEC = 4;
constexpr uint64_t AVI_STREAM_LENGTH = 32;
constexpr uint64_t AVI_STREAM_SUGGESTED_BUFFER = 36;

constexpr uint32_t AVIF_HASINDEX = 0x10;
// The classic index marks the key frames, while the standard index marks the frames that are not
// key frames, with AVI_DELTA_FRAME_BIT.
constexpr uint32_t AVIIF_KEYFRAME = 0x10;
constexpr uint32_t AVI_INDEX_OF_INDEXES = 0;
constexpr uint32_t AVI_INDEX_OF_CHUNKS = 1;
// Shares its 32-bit field with the chunk's size, which leaves 31 bits for the size: a 1000-byte
// delta frame is stored as 0x800003E8.
constexpr uint32_t AVI_DELTA_FRAME_BIT = 0x80000000u;

// Packs the first character into the lowest byte, so that U32 writes the text in reading order:
// "RIFF" gives 0x46464952. aText must have at least four characters.
uint32_t locFourCC(const char* aText)
{
  // The inner cast to uint8_t keeps a character above 127 from being sign-extended over the other
  // bytes.
  return (uint32_t)(uint8_t)aText[0] | (uint32_t)(uint8_t)aText[1] << 8 | (uint32_t)(uint8_t)aText[2] << 16 |
         (uint32_t)(uint8_t)aText[3] << 24;
}

// A little-endian byte builder for header blocks.
class ByteBlock
{
public:
  void U8(uint8_t aValue) { myData.push_back(aValue); }
  // The wider writers split their value by shifts, low half first, so the bytes do not depend on
  // the host's order: U32(0x11223344) appends 44 33 22 11.
  void U16(uint16_t aValue)
  {
    U8((uint8_t)aValue);
    U8((uint8_t)(aValue >> 8));
  }
  void U32(uint32_t aValue)
  {
    U16((uint16_t)aValue);
    U16((uint16_t)(aValue >> 16));
  }
  void U64(uint64_t aValue)
  {
    U32((uint32_t)aValue);
    U32((uint32_t)(aValue >> 32));
  }
  void FourCC(const char* aText) { U32(locFourCC(aText)); }
  void Zeros(size_t aCount) { myData.insert(myData.end(), aCount, 0); }
  std::vector<uint8_t> myData;
};

// One written chunk, kept in memory until its RIFF is closed, since both kinds of index are built
// from these entries.
struct FrameEntry
{
  uint64_t myDataOffset;  // of the frame's bytes, after its chunk header
  // Without the pad byte that follows a chunk of odd size.
  uint32_t mySize;
  bool myKeyFlag;
};

// One RIFF of the file. The offsets count from the start of the file; the last segment in the
// writer's list is the one being written.
struct AviSegment
{
  uint64_t myRiffStart;
  uint64_t myMoviStart;   // the movie list's "LIST"
  uint64_t myIndexOffset; // its standard index chunk, once written
  // Counts the index's own 8-byte chunk header too, as the super index wants it: 8 + 24 + 8 = 40
  // for a single frame.
  uint32_t myIndexBytes;
  std::vector<FrameEntry> myFrames;
};
}

// A movie being written. It owns the file, the encoder objects and the frame lists, and locFree
// releases them together.
struct VID_AviWriter
{
  FILE* myFile = nullptr;
  std::string myPath;
  int myWidth = 0;
  int myHeight = 0;
  int myRate = 0;
  int myCodec = VID_AVI_CODEC_DIB;
  uint32_t myChunkId = 0;
  // Checked before each chunk is written; VID_AviSetRiffLimit can change it between frames.
  uint64_t myRiffLimit = VID_AVI_RIFF_LIMIT;
  uint64_t mySuperIndexOffset = 0;
  uint64_t myOdmlOffset = 0;
  std::vector<AviSegment> mySegments;
  // Frames over all RIFFs, counted once their chunk is in the file.
  uint32_t myFrameCount = 0;
  uint32_t myLargestChunk = 0;
  // Set by the first failed write or seek and never cleared. From then on locWrite and locSeek do
  // nothing and return false, so a chain of calls needs just one check at its end.
  bool myFailedFlag = false;
#ifdef ZAV_HAVE_LIBAV
  AVCodecContext* myEncoder = nullptr;
  AVFrame* myEncoderFrame = nullptr;
  AVPacket* myPacket = nullptr;
#endif
};

namespace
{
bool locWrite(VID_AviWriter* aWriter, const void* someData, size_t aSize)
{
  if (aWriter->myFailedFlag)
    return false;
  // An empty block skips fwrite and counts as written, so someData is not looked at when aSize is
  // 0.
  if (aSize && fwrite(someData, 1, aSize, aWriter->myFile) != aSize)
    aWriter->myFailedFlag = true;
  return !aWriter->myFailedFlag;
}

bool locWriteBytes(VID_AviWriter* aWriter, const ByteBlock& someBytes)
{
  return locWrite(aWriter, someBytes.myData.data(), someBytes.myData.size());
}

uint64_t locTell(VID_AviWriter* aWriter) { return (uint64_t)ftello(aWriter->myFile); }

bool locSeek(VID_AviWriter* aWriter, uint64_t anOffset)
{
  if (!aWriter->myFailedFlag && fseeko(aWriter->myFile, (off_t)anOffset, SEEK_SET) != 0)
    aWriter->myFailedFlag = true;
  return !aWriter->myFailedFlag;
}

// Writes a 32-bit value at anOffset and comes back to the end.
bool locPatch32(VID_AviWriter* aWriter, uint64_t anOffset, uint32_t aValue)
{
  const uint64_t locEnd = locTell(aWriter);
  ByteBlock locValue;
  locValue.U32(aValue);
  return locSeek(aWriter, anOffset) && locWriteBytes(aWriter, locValue) && locSeek(aWriter, locEnd);
}

// A chunk's or list's size field: everything after it up to the end.
bool locPatchSize(VID_AviWriter* aWriter, uint64_t aChunkStart)
{
  // The position must be at the end of the chunk when this is called. A list that starts at 100
  // and ends at 1100 gets the size 992, stored at 104.
  const uint64_t locSize = locTell(aWriter) - aChunkStart - AVI_CHUNK_HEADER_BYTES;
  return locPatch32(aWriter, aChunkStart + 4, (uint32_t)locSize);
}

// Appends the 40-byte bitmap header that opens the "strf" data. Its first field counts the codec's
// extra bytes as well, and the caller appends those right after it.
void locBitmapHeader(ByteBlock& someBytes, const VID_AviWriter* aWriter, uint32_t anExtraBytes)
{
  someBytes.U32(VID_AVI_HEADER_SIZE + anExtraBytes);
  someBytes.U32((uint32_t)aWriter->myWidth);
  someBytes.U32((uint32_t)aWriter->myHeight);  // positive: bottom-up rows
  someBytes.U16(1);                              // planes
  someBytes.U16(32);                             // bits per pixel
  someBytes.U32(aWriter->myCodec == VID_AVI_CODEC_FFV1 ? locFourCC("FFV1") : 0);  // BI_RGB
  someBytes.U32((uint32_t)aWriter->myWidth * (uint32_t)aWriter->myHeight * 4);
  someBytes.Zeros(16);  // resolution and palette counts
}

// Builds the whole header in memory and writes it at once as the start of the file, so positions
// in the block are also file offsets. It also opens the first segment, which the other methods
// rely on when they take mySegments.back().
bool locWriteHeaders(VID_AviWriter* aWriter, const uint8_t* someExtraData, uint32_t anExtraBytes)
{
  const uint32_t locImageBytes = (uint32_t)aWriter->myWidth * (uint32_t)aWriter->myHeight * 4;
  const uint32_t locFormatBytes = VID_AVI_HEADER_SIZE + anExtraBytes;
  const uint32_t locFormatChunk = AVI_CHUNK_HEADER_BYTES + locFormatBytes + (locFormatBytes & 1);
  ByteBlock b;
  b.FourCC("RIFF");
  b.U32(0);
  b.FourCC("AVI ");
  b.FourCC("LIST");
  b.U32(0);
  b.FourCC("hdrl");
  b.FourCC("avih");
  b.U32(AVI_MAIN_HEADER_BYTES);
  // Microseconds per frame, rounded down: 30 frames a second give 33333. The stream header below
  // holds the exact rate as rate over scale, 30 over 1.
  b.U32((uint32_t)(1000000 / aWriter->myRate));
  b.U32(locImageBytes * (uint32_t)aWriter->myRate);
  b.U32(0);                 // padding granularity
  b.U32(AVIF_HASINDEX);
  b.U32(0);                 // total frames of the first RIFF, patched
  b.U32(0);                 // initial frames
  b.U32(1);                 // streams
  b.U32(locImageBytes);     // suggested buffer size, patched
  b.U32((uint32_t)aWriter->myWidth);
  b.U32((uint32_t)aWriter->myHeight);
  b.Zeros(16);
  b.FourCC("LIST");
  b.U32(4 + AVI_CHUNK_HEADER_BYTES + AVI_STREAM_HEADER_BYTES + locFormatChunk + AVI_CHUNK_HEADER_BYTES +
        AVI_SUPER_INDEX_BYTES);
  b.FourCC("strl");
  b.FourCC("strh");
  b.U32(AVI_STREAM_HEADER_BYTES);
  b.FourCC("vids");
  b.U32(aWriter->myCodec == VID_AVI_CODEC_FFV1 ? locFourCC("FFV1") : locFourCC("DIB "));
  b.U32(0);                 // flags
  b.U16(0);                 // priority
  b.U16(0);                 // language
  b.U32(0);                 // initial frames
  b.U32(1);                 // scale
  b.U32((uint32_t)aWriter->myRate);
  b.U32(0);                 // start
  b.U32(0);                 // length in frames, patched
  b.U32(locImageBytes);     // suggested buffer size
  b.U32(0xFFFFFFFFu);       // quality: the default
  b.U32(0);                 // sample size: frames vary
  b.U16(0);
  b.U16(0);
  b.U16((uint16_t)aWriter->myWidth);
  b.U16((uint16_t)aWriter->myHeight);
  b.FourCC("strf");
  b.U32(locFormatBytes);
  locBitmapHeader(b, aWriter, anExtraBytes);
  // Without extra data the pointer is null and the count 0, and nothing is inserted.
  b.myData.insert(b.myData.end(), someExtraData, someExtraData + anExtraBytes);
  // Chunks start at even offsets. The pad byte is counted in the enclosing list's size, through
  // locFormatChunk, but not in the chunk's own size.
  if (locFormatBytes & 1)
    b.U8(0);
  aWriter->mySuperIndexOffset = b.myData.size();
  b.FourCC("indx");
  b.U32(AVI_SUPER_INDEX_BYTES);
  // Four 32-bit values, so 16 bytes: a 64-bit offset, a size and a duration, as VID_AviClose
  // writes them.
  b.U16(4);                 // longs per entry
  b.U8(0);                  // sub type
  b.U8(AVI_INDEX_OF_INDEXES);
  b.U32(0);                 // entries in use, patched
  b.U32(aWriter->myChunkId);
  b.Zeros(12);
  // Unused entries stay zero; the count patched in above tells a reader how many are valid.
  b.Zeros(AVI_SUPER_INDEX_ENTRY_BYTES * VID_AVI_MAX_RIFFS);
  b.FourCC("LIST");
  b.U32(4 + AVI_CHUNK_HEADER_BYTES + AVI_ODML_HEADER_BYTES);
  b.FourCC("odml");
  b.FourCC("dmlh");
  b.U32(AVI_ODML_HEADER_BYTES);
  // This field gets the frames of the whole movie, while the one in the main header counts those
  // of the first RIFF alone.
  aWriter->myOdmlOffset = b.myData.size();
  b.Zeros(AVI_ODML_HEADER_BYTES);  // total frames first, patched
  // The header list's size, now that it is known.
  const uint32_t locHeaderListBytes = (uint32_t)(b.myData.size() - AVI_LIST_HEADER_BYTES - AVI_CHUNK_HEADER_BYTES);
  // The list starts at 12, so its size field is at 16. The size leaves out the 12 bytes before the
  // list and the list's own 8-byte header.
  memcpy(&b.myData[AVI_LIST_HEADER_BYTES + 4], &locHeaderListBytes, 4);
  static_assert(AVI_OFFSET_FORMAT == 172, "strf's data follows the 56-byte stream header");
  AviSegment locFirst;
  locFirst.myRiffStart = 0;
  locFirst.myMoviStart = b.myData.size();
  locFirst.myIndexOffset = 0;
  locFirst.myIndexBytes = 0;
  b.FourCC("LIST");
  b.U32(0);
  b.FourCC("movi");
  aWriter->mySegments.push_back(locFirst);
  return locWriteBytes(aWriter, b);
}

// Ends the current RIFF: its movie list's standard index, for the first
// RIFF the classic index after the list, and the sizes.
bool locCloseSegment(VID_AviWriter* aWriter)
{
  // The order matters here: the standard index belongs to the movie list, so it is written before
  // that list's size is taken. The classic index lies outside the list but inside the RIFF, so the
  // RIFF's size is patched last.
  AviSegment& locSegment = aWriter->mySegments.back();
  locSegment.myIndexOffset = locTell(aWriter);
  ByteBlock b;
  b.FourCC("ix00");
  b.U32(AVI_STD_INDEX_HEADER_BYTES + AVI_STD_INDEX_ENTRY_BYTES * (uint32_t)locSegment.myFrames.size());
  b.U16(2);
  b.U8(0);
  b.U8(AVI_INDEX_OF_CHUNKS);
  b.U32((uint32_t)locSegment.myFrames.size());
  b.U32(aWriter->myChunkId);
  // The base that the 32-bit offsets below are added to. It is 64 bits wide, so later RIFFs may
  // lie beyond 4 GiB in the file.
  b.U64(locSegment.myMoviStart);
  b.U32(0);
  for (const FrameEntry& locFrame : locSegment.myFrames)
  {
    // Points at the frame's data, not at its chunk header. The first frame of a list gets 20: 12
    // bytes of list header and 8 of chunk header.
    b.U32((uint32_t)(locFrame.myDataOffset - locSegment.myMoviStart));
    b.U32(locFrame.mySize | (locFrame.myKeyFlag ? 0 : AVI_DELTA_FRAME_BIT));
  }
  locSegment.myIndexBytes = (uint32_t)b.myData.size();
  if (!locWriteBytes(aWriter, b) || !locPatchSize(aWriter, locSegment.myMoviStart))
    return false;
  if (aWriter->mySegments.size() == 1)
  {
    // The classic index: offsets from the movie list's "movi".
    ByteBlock locIdx;
    locIdx.FourCC("idx1");
    locIdx.U32(AVI_IDX1_ENTRY_BYTES * (uint32_t)locSegment.myFrames.size());
    for (const FrameEntry& locFrame : locSegment.myFrames)
    {
      locIdx.U32(aWriter->myChunkId);
      locIdx.U32(locFrame.myKeyFlag ? AVIIF_KEYFRAME : 0);
      // Points at the chunk header, counted from the "movi" text 8 bytes into the list. The first
      // frame gets 20 - 8 - 8 = 4.
      locIdx.U32((uint32_t)(locFrame.myDataOffset - AVI_CHUNK_HEADER_BYTES - (locSegment.myMoviStart + 8)));
      locIdx.U32(locFrame.mySize);
    }
    if (!locWriteBytes(aWriter, locIdx) ||
        !locPatch32(aWriter, AVI_OFFSET_MAIN_HEADER + AVI_MAIN_TOTAL_FRAMES, (uint32_t)locSegment.myFrames.size()))
      return false;
  }
  return locPatchSize(aWriter, locSegment.myRiffStart);
}

// Starts a further RIFF at the end of the file. The one before must have been closed, as its sizes
// and index are not touched again. Both sizes are 0 until locCloseSegment fills them in.
bool locBeginContinuation(VID_AviWriter* aWriter)
{
  AviSegment locNext;
  locNext.myRiffStart = locTell(aWriter);
  locNext.myMoviStart = locNext.myRiffStart + AVI_LIST_HEADER_BYTES;
  locNext.myIndexOffset = 0;
  locNext.myIndexBytes = 0;
  ByteBlock b;
  b.FourCC("RIFF");
  b.U32(0);
  b.FourCC("AVIX");
  b.FourCC("LIST");
  b.U32(0);
  b.FourCC("movi");
  aWriter->mySegments.push_back(locNext);
  return locWriteBytes(aWriter, b);
}

// What the current RIFF would hold with one more chunk of aChunkBytes and its indexes.
uint64_t locRiffBytesWith(const VID_AviWriter* aWriter, uint64_t aPosition, uint32_t aChunkBytes)
{
  const AviSegment& locSegment = aWriter->mySegments.back();
  // The indexes grow with the frame as well: by 8 bytes in the standard index and, in the first
  // RIFF, by 16 more in the classic one.
  const uint64_t locFrames = locSegment.myFrames.size() + 1;
  uint64_t locTotal = aPosition - locSegment.myRiffStart + aChunkBytes + AVI_CHUNK_HEADER_BYTES +
                      AVI_STD_INDEX_HEADER_BYTES + AVI_STD_INDEX_ENTRY_BYTES * locFrames;
  if (aWriter->mySegments.size() == 1)
    locTotal += AVI_CHUNK_HEADER_BYTES + AVI_IDX1_ENTRY_BYTES * locFrames;
  return locTotal;
}

// Both codecs end here: one call appends one frame as a chunk, padded to an even length. aSize is
// the length without the pad byte.
bool locWriteChunk(VID_AviWriter* aWriter, const uint8_t* someData, uint32_t aSize, bool aKeyFlag,
                   std::string* anError)
{
  const uint32_t locChunkBytes = aSize + (aSize & 1);
  // The RIFF is changed before the chunk is written, so a frame is never split. A frame too large
  // for the limit still goes into an empty RIFF, as a new one would hold it no better.
  if (locRiffBytesWith(aWriter, locTell(aWriter), locChunkBytes) > aWriter->myRiffLimit &&
      !aWriter->mySegments.back().myFrames.empty())
  {
    // This refusal leaves myFailedFlag clear, since nothing has been written and the file is still
    // consistent.
    if ((int)aWriter->mySegments.size() >= VID_AVI_MAX_RIFFS)
    {
      *anError = "the movie has as many parts as its index can hold";
      return false;
    }
    if (!locCloseSegment(aWriter) || !locBeginContinuation(aWriter))
    {
      *anError = std::string("the movie's index could not be written: ") + strerror(errno);
      return false;
    }
  }
  ByteBlock b;
  b.U32(aWriter->myChunkId);
  b.U32(aSize);
  FrameEntry locEntry;
  // Read after a possible change of RIFF and before the chunk header is written, hence the 8 bytes
  // added.
  locEntry.myDataOffset = locTell(aWriter) + AVI_CHUNK_HEADER_BYTES;
  locEntry.mySize = aSize;
  locEntry.myKeyFlag = aKeyFlag;
  const uint8_t locPad = 0;
  if (!locWriteBytes(aWriter, b) || !locWrite(aWriter, someData, aSize) ||
      ((aSize & 1) && !locWrite(aWriter, &locPad, 1)))
  {
    *anError = std::string("the frame could not be written: ") + strerror(errno);
    return false;
  }
  // Listed only after the data and the pad byte are written, so the indexes never name a frame
  // that was cut short.
  aWriter->mySegments.back().myFrames.push_back(locEntry);
  ++aWriter->myFrameCount;
  if (aSize > aWriter->myLargestChunk)
    aWriter->myLargestChunk = aSize;
  return true;
}

#ifdef ZAV_HAVE_LIBAV
// Sets up the encoder, its input frame and its packet. A failure leaves whatever was already made
// in aWriter, and the caller releases it with locFree.
bool locOpenEncoder(VID_AviWriter* aWriter, std::string* anError)
{
  if (!VID_GetLibav(anError))
    return false;
  const AVCodec* locCodec = VID_Libav().avcodec_find_encoder(AV_CODEC_ID_FFV1);
  if (!locCodec)
  {
    *anError = "libavcodec has no FFV1 encoder";
    return false;
  }
  aWriter->myEncoder = VID_Libav().avcodec_alloc_context3(locCodec);
  aWriter->myEncoderFrame = VID_Libav().av_frame_alloc();
  aWriter->myPacket = VID_Libav().av_packet_alloc();
  if (!aWriter->myEncoder || !aWriter->myEncoderFrame || !aWriter->myPacket)
  {
    *anError = "out of memory for the FFV1 encoder";
    return false;
  }
  AVCodecContext* c = aWriter->myEncoder;
  c->width = aWriter->myWidth;
  c->height = aWriter->myHeight;
  c->pix_fmt = AV_PIX_FMT_BGRA;
  // One tick is one frame, so the frame number can serve as the time stamp in locEncodeFrame.
  c->time_base = AVRational{1, aWriter->myRate};
  c->framerate = AVRational{aWriter->myRate, 1};
  c->gop_size = 1;  // every frame stands alone
  const int locResult = VID_Libav().avcodec_open2(c, locCodec, nullptr);
  if (locResult < 0)
  {
    char locText[128];
    VID_Libav().av_strerror(locResult, locText, sizeof(locText));
    *anError = std::string("the FFV1 encoder could not be opened: ") + locText;
    return false;
  }
  AVFrame* f = aWriter->myEncoderFrame;
  f->format = AV_PIX_FMT_BGRA;
  f->width = c->width;
  f->height = c->height;
  if (VID_Libav().av_frame_get_buffer(f, 0) < 0)
  {
    *anError = "out of memory for the FFV1 encoder's frame";
    return false;
  }
  return true;
}

// Writes every packet the encoder has ready.
bool locDrainEncoder(VID_AviWriter* aWriter, std::string* anError)
{
  for (;;)
  {
    const int locResult = VID_Libav().avcodec_receive_packet(aWriter->myEncoder, aWriter->myPacket);
    // Neither is an error: EAGAIN means the encoder wants another frame first, and EOF that a
    // flush has given up its last packet.
    if (locResult == AVERROR(EAGAIN) || locResult == AVERROR_EOF)
      return true;
    if (locResult < 0)
    {
      *anError = "the FFV1 encoder failed";
      return false;
    }
    const bool locOk = locWriteChunk(aWriter, aWriter->myPacket->data, (uint32_t)aWriter->myPacket->size,
                                     (aWriter->myPacket->flags & AV_PKT_FLAG_KEY) != 0, anError);
    // Released before the result is checked, so that a failed write does not keep the packet's
    // data.
    VID_Libav().av_packet_unref(aWriter->myPacket);
    if (!locOk)
      return false;
  }
}

// Takes bottom-up rows of four bytes a pixel, the same layout the uncompressed codec stores, and
// turns them over for the encoder.
bool locEncodeFrame(VID_AviWriter* aWriter, const uint8_t* somePixels, std::string* anError)
{
  AVFrame* f = aWriter->myEncoderFrame;
  // The encoder may still hold a reference to the buffer of the frame before; in that case this
  // gives f a buffer of its own to overwrite.
  if (VID_Libav().av_frame_make_writable(f) < 0)
  {
    *anError = "the FFV1 encoder's frame is busy";
    return false;
  }
  // The encoder takes top-down rows.
  const size_t locRowBytes = (size_t)aWriter->myWidth * 4;
  // With 480 rows, row 0 of the encoder's frame comes from source row 479. Rows are copied one by
  // one because linesize may be larger than the pixels of a row.
  for (int y = 0; y < aWriter->myHeight; ++y)
    memcpy(f->data[0] + (size_t)y * f->linesize[0], somePixels + (size_t)(aWriter->myHeight - 1 - y) * locRowBytes,
           locRowBytes);
  f->pts = aWriter->myFrameCount;
  if (VID_Libav().avcodec_send_frame(aWriter->myEncoder, f) < 0)
  {
    *anError = "the FFV1 encoder refused the frame";
    return false;
  }
  return locDrainEncoder(aWriter, anError);
}

// Also works on a half-made encoder: the libav free calls accept a null object and clear the
// pointer they are given.
void locFreeEncoder(VID_AviWriter* aWriter)
{
  // An uncompressed writer never loads the libraries.
  if (!aWriter->myPacket && !aWriter->myEncoderFrame && !aWriter->myEncoder)
    return;
  VID_Libav().av_packet_free(&aWriter->myPacket);
  VID_Libav().av_frame_free(&aWriter->myEncoderFrame);
  VID_Libav().avcodec_free_context(&aWriter->myEncoder);
}
#endif

// Releases the writer in any state, including one that VID_AviCreate gives up halfway. It does not
// finish the movie; that is VID_AviClose's work.
void locFree(VID_AviWriter* aWriter)
{
#ifdef ZAV_HAVE_LIBAV
  locFreeEncoder(aWriter);
#endif
  if (aWriter->myFile)
    fclose(aWriter->myFile);
  delete aWriter;
}
}

bool VID_AviHasCodec(int aCodec)
{
  if (aCodec == VID_AVI_CODEC_DIB)
    return true;
#ifdef ZAV_HAVE_LIBAV
  // The order of the tests matters: the encoder is looked up only after VID_GetLibav has
  // succeeded.
  return aCodec == VID_AVI_CODEC_FFV1 && VID_GetLibav(nullptr) && VID_Libav().avcodec_find_encoder(AV_CODEC_ID_FFV1) != nullptr;
#else
  return false;
#endif
}

// Returns a writer that the caller must hand to VID_AviClose, or null with the reason in anError.
// anError must not be null.
VID_AviWriter* VID_AviCreate(const char* aPath, int aWidth, int aHeight, int aRate, int aCodec, std::string* anError)
{
  if (!aPath || !*aPath || aWidth <= 0 || aHeight <= 0 || aWidth > VID_AVI_MAX_SIDE || aHeight > VID_AVI_MAX_SIDE ||
      aRate <= 0 || aRate > 1000)
  {
    *anError = "no file name, or a frame size or rate out of range";
    return nullptr;
  }
  if (aCodec != VID_AVI_CODEC_DIB && aCodec != VID_AVI_CODEC_FFV1)
  {
    *anError = "unknown codec";
    return nullptr;
  }
  VID_AviWriter* locWriter = new VID_AviWriter;
  locWriter->myPath = aPath;
  locWriter->myWidth = aWidth;
  locWriter->myHeight = aHeight;
  locWriter->myRate = aRate;
  locWriter->myCodec = aCodec;
  // Stream 00, with "dc" for compressed and "db" for uncompressed images. Chunks and indexes all
  // carry this id.
  locWriter->myChunkId = locFourCC(aCodec == VID_AVI_CODEC_FFV1 ? "00dc" : "00db");
  const uint8_t* locExtra = nullptr;
  uint32_t locExtraBytes = 0;
  if (aCodec == VID_AVI_CODEC_FFV1)
  {
#ifdef ZAV_HAVE_LIBAV
    // Opened before the file for two reasons: the headers need the extra data that opening
    // produces, and a failure here leaves an existing file at aPath untouched.
    if (!locOpenEncoder(locWriter, anError))
    {
      locFree(locWriter);
      return nullptr;
    }
    // Still owned by the encoder; locWriteHeaders copies the bytes.
    locExtra = locWriter->myEncoder->extradata;
    locExtraBytes = (uint32_t)(locWriter->myEncoder->extradata ? locWriter->myEncoder->extradata_size : 0);
#else
    *anError = "this build has no FFV1 encoder";
    locFree(locWriter);
    return nullptr;
#endif
  }
  locWriter->myFile = fopen(aPath, "wb");
  if (!locWriter->myFile)
  {
    *anError = std::string("the file could not be created: ") + strerror(errno);
    locFree(locWriter);
    return nullptr;
  }
  if (!locWriteHeaders(locWriter, locExtra, locExtraBytes))
  {
    *anError = std::string("the headers could not be written: ") + strerror(errno);
    // Closes the file before it is removed. The path then comes from the caller's aPath, as the
    // writer's own copy is gone.
    locFree(locWriter);
    remove(aPath);
    return nullptr;
  }
  return locWriter;
}

// somePixels must hold width * height * 4 bytes, rows bottom-up. anError must not be null, as each
// failure writes to it.
bool VID_AviWriteFrame(VID_AviWriter* aWriter, const uint8_t* somePixels, std::string* anError)
{
  if (!aWriter || !somePixels)
  {
    *anError = "no movie or no frame";
    return false;
  }
  if (aWriter->myFailedFlag)
  {
    *anError = "an earlier write failed";
    return false;
  }
#ifdef ZAV_HAVE_LIBAV
  if (aWriter->myCodec == VID_AVI_CODEC_FFV1)
    return locEncodeFrame(aWriter, somePixels, anError);
#endif
  const uint32_t locBytes = (uint32_t)aWriter->myWidth * (uint32_t)aWriter->myHeight * 4;
  // Every uncompressed frame stands alone, so each is a key frame.
  return locWriteChunk(aWriter, somePixels, locBytes, true, anError);
}

// Finishes the movie and frees the writer whatever the result, so aWriter must not be used
// afterwards. A null writer counts as success.
bool VID_AviClose(VID_AviWriter* aWriter, std::string* anError)
{
  if (!aWriter)
    return true;
  bool locOk = true;
#ifdef ZAV_HAVE_LIBAV
  if (aWriter->myEncoder && !aWriter->myFailedFlag)
  {
    // A null frame tells the encoder that no more will come; the drain then writes the packets it
    // still holds. This must come before the last segment is closed, or those frames would be
    // missing from its index.
    VID_Libav().avcodec_send_frame(aWriter->myEncoder, nullptr);
    locOk = locDrainEncoder(aWriter, anError);
  }
#endif
  locOk = locOk && locCloseSegment(aWriter);
  if (locOk)
  {
    // The super index: one entry per movie list.
    ByteBlock b;
    for (const AviSegment& locSegment : aWriter->mySegments)
    {
      b.U64(locSegment.myIndexOffset);
      b.U32(locSegment.myIndexBytes);
      // The duration in stream ticks, which equals the number of frames because the stream's scale
      // is 1.
      b.U32((uint32_t)locSegment.myFrames.size());
    }
    // Past the chunk header and the 24 fixed bytes of the index. The count of entries lies 4 bytes
    // into those 24, after the entry size and the two type bytes.
    const uint64_t locEntries = aWriter->mySuperIndexOffset + AVI_CHUNK_HEADER_BYTES + 24;
    locOk = locPatch32(aWriter, aWriter->mySuperIndexOffset + AVI_CHUNK_HEADER_BYTES + 4,
                       (uint32_t)aWriter->mySegments.size()) &&
            locSeek(aWriter, locEntries) && locWriteBytes(aWriter, b) &&
            locPatch32(aWriter, aWriter->myOdmlOffset, aWriter->myFrameCount) &&
            locPatch32(aWriter, AVI_OFFSET_STREAM_HEADER + AVI_STREAM_LENGTH, aWriter->myFrameCount) &&
            locPatch32(aWriter, AVI_OFFSET_STREAM_HEADER + AVI_STREAM_SUGGESTED_BUFFER, aWriter->myLargestChunk) &&
            locPatch32(aWriter, AVI_OFFSET_MAIN_HEADER + AVI_MAIN_SUGGESTED_BUFFER, aWriter->myLargestChunk) &&
            locPatch32(aWriter, AVI_OFFSET_MAIN_HEADER + AVI_MAIN_MAX_BYTES_PER_SEC,
                       aWriter->myLargestChunk * (uint32_t)aWriter->myRate);
    if (!locOk && anError->empty())
      *anError = std::string("the movie's index could not be written: ") + strerror(errno);
  }
  // Buffered data may reach the disk only now, so a full disk can first show here. An earlier
  // error keeps its own text.
  if (fclose(aWriter->myFile) != 0 && locOk)
  {
    locOk = false;
    *anError = std::string("the movie could not be closed: ") + strerror(errno);
  }
  // Keeps locFree from closing the file a second time.
  aWriter->myFile = nullptr;
  locFree(aWriter);
  return locOk;
}

// Frames the encoder still holds are not counted until their packets are written.
uint32_t VID_AviGetFrameCount(const VID_AviWriter* aWriter) { return aWriter ? aWriter->myFrameCount : 0; }

// 1 from creation on, because the headers open the first RIFF; 0 for a null writer.
int VID_AviGetRiffCount(const VID_AviWriter* aWriter) { return aWriter ? (int)aWriter->mySegments.size() : 0; }

// Takes effect with the next chunk; RIFFs already closed stay as they are. The limit must keep a
// RIFF within 4 GiB, because its sizes and index offsets are stored in 32 bits. A very small limit
// puts each frame in a RIFF of its own, until VID_AVI_MAX_RIFFS is reached.
void VID_AviSetRiffLimit(VID_AviWriter* aWriter, uint64_t aBytes)
{
  if (aWriter)
    aWriter->myRiffLimit = aBytes;
}
