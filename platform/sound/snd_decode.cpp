/*
 * Decodes whole WAV and MP3 images held in memory into one record of interleaved 16-bit samples.
 * SND_DecodeByName chooses the decoder by the name's ending. The WAV path walks the chunks with a
 * bounded cursor, notes the format and the first data chunk, and converts the samples only after
 * the walk. The MP3 path hands libmpg123 the whole image and collects its output block by block,
 * adding to the record it is given, so that record must come in empty.
 */
#include "snd_decode.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>
#include <strings.h>

namespace
{
  // A bounded little-endian cursor over the image: every read checks that the
  // bytes are there.
  class locCursor
  {
  public:
    locCursor(const uint8_t* someData, uint32_t aSize) : myData(someData), mySize(aSize), myPos(0) {}
    // myPos never passes mySize, as each step forward is checked first, so this subtraction cannot
    // wrap.
    uint32_t Remaining() const { return mySize - myPos; }
    uint32_t Pos() const { return myPos; }
    bool Skip(uint32_t aCount)
    {
      // Compared with what remains instead of adding to the position, since a huge count from the
      // file could overflow the sum. On false the cursor has not moved.
      if (aCount > Remaining())
        return false;
      myPos += aCount;
      return true;
    }
    bool U16(uint16_t& aValue)
    {
      if (Remaining() < 2)
        return false;
      // Low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
      aValue = (uint16_t)(myData[myPos] | myData[myPos + 1] << 8);
      myPos += 2;
      return true;
    }
    bool U32(uint32_t& aValue)
    {
      if (Remaining() < 4)
        return false;
      // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
      // overflow when shifted by 24.
      aValue = (uint32_t)myData[myPos] | (uint32_t)myData[myPos + 1] << 8 | (uint32_t)myData[myPos + 2] << 16 |
               (uint32_t)myData[myPos + 3] << 24;
      myPos += 4;
      return true;
    }
    // Adds a terminating zero so that the tag can be compared with strcmp. On false aTagOut is
    // left as it was.
    bool Tag(char aTagOut[5])
    {
      if (Remaining() < 4)
        return false;
      memcpy(aTagOut, myData + myPos, 4);
      aTagOut[4] = 0;
      myPos += 4;
      return true;
    }
    // Unchecked, and at the end of the image it points just past the last byte, so read through it
    // only as far as Remaining allows.
    const uint8_t* Here() const { return myData + myPos; }

  private:
    const uint8_t* myData;
    uint32_t mySize;
    uint32_t myPos;
  };

  // Returns false in every case, so a caller can set the reason and leave in one statement.
  // anError may be null.
  bool locFail(std::string* anError, const char* aText)
  {
    if (anError)
      *anError = aText;
    return false;
  }

  // The fmt chunk's fields as read; for an extensible file myTag ends up holding the sub-format's
  // tag.
  struct locWavFormat
  {
    uint16_t myTag = 0;
    uint16_t myChannels = 0;
    uint32_t myRate = 0;
    uint16_t myBlockAlign = 0;
    uint16_t myBits = 0;
  };

  // The cursor is a copy, so reading here does not move the caller's. It must span exactly aLength
  // bytes: the length check then covers the first six reads (2+2+4+4+2+2 = 16), whose results are
  // not looked at.
  bool locReadFormat(locCursor aChunk, uint32_t aLength, locWavFormat& aFormat, std::string* anError)
  {
    if (aLength < SND_WavLayout::FMT_MIN_SIZE)
      return locFail(anError, "the fmt chunk is shorter than 16 bytes");
    uint32_t locByteRate = 0;
    aChunk.U16(aFormat.myTag);
    aChunk.U16(aFormat.myChannels);
    aChunk.U32(aFormat.myRate);
    aChunk.U32(locByteRate);
    aChunk.U16(aFormat.myBlockAlign);
    aChunk.U16(aFormat.myBits);
    if (aFormat.myTag == SND_WavLayout::FORMAT_EXTENSIBLE)
    {
      // cbSize, valid bits, channel mask, then the sub-format GUID whose
      // first two bytes are the real format tag.
      uint16_t locExtra = 0, locValid = 0, locSubTag = 0;
      uint32_t locMask = 0;
      // 26 is the 16 basic bytes plus 2+2+4 for the fields before the GUID and 2 for its first two
      // bytes.
      if (aLength < 26 || !aChunk.U16(locExtra) || !aChunk.U16(locValid) || !aChunk.U32(locMask) ||
          !aChunk.U16(locSubTag))
        return locFail(anError, "the extensible fmt chunk is too short");
      aFormat.myTag = locSubTag;
    }
    if (aFormat.myTag != SND_WavLayout::FORMAT_PCM)
      return locFail(anError, "only PCM WAV files are supported");
    if (aFormat.myChannels < 1 || aFormat.myChannels > 2)
      return locFail(anError, "a WAV file has 1 or 2 channels");
    if (aFormat.myBits != 8 && aFormat.myBits != 16)
      return locFail(anError, "a WAV file has 8 or 16 bits per sample");
    if (aFormat.myRate < (uint32_t)SND_WavLayout::MIN_RATE || aFormat.myRate > (uint32_t)SND_WavLayout::MAX_RATE)
      return locFail(anError, "the WAV sample rate is out of range");
    // 16-bit stereo needs 2 * 16 / 8 = 4. As channels and bits are already checked, this also
    // keeps the alignment from being 0, and SND_DecodeWav divides by it.
    if (aFormat.myBlockAlign != aFormat.myChannels * aFormat.myBits / 8)
      return locFail(anError, "the WAV block alignment does not match its channels and bits");
    return true;
  }
}

bool SND_DecodeWav(const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut, std::string* anError)
{
  if (!someData || aSize < SND_WavLayout::RIFF_HEADER_SIZE)
    return locFail(anError, "the file is too short for a RIFF header");
  locCursor locFile(someData, aSize);
  char locTag[5];
  uint32_t locRiffSize = 0;
  locFile.Tag(locTag);
  locFile.U32(locRiffSize);
  if (strcmp(locTag, "RIFF") != 0)
    return locFail(anError, "the file does not start with RIFF");
  locFile.Tag(locTag);
  if (strcmp(locTag, "WAVE") != 0)
    return locFail(anError, "the RIFF form is not WAVE");
  // The RIFF size may claim less than the image holds (padding after it);
  // chunks are read only within both.
  uint32_t locEnd = aSize;
  // The RIFF size does not count its own first 8 bytes. In an image of 1000 bytes, a claim of 900
  // ends the chunks at 908, while a claim of 2000 leaves the end at 1000. The sum is made in 64
  // bits because a claim near the 32-bit limit would wrap to a small end. A claim below 4 cannot
  // even hold "WAVE" and is ignored.
  if (locRiffSize >= 4 && (uint64_t)locRiffSize + 8 < locEnd)
    locEnd = locRiffSize + 8;
  locCursor locChunks(someData, locEnd);
  locChunks.Skip(SND_WavLayout::RIFF_HEADER_SIZE);

  locWavFormat locFormat;
  bool locHaveFormat = false;
  const uint8_t* locData = nullptr;
  uint32_t locDataLength = 0;
  while (locChunks.Remaining() >= SND_WavLayout::CHUNK_HEADER_SIZE)
  {
    uint32_t locLength = 0;
    locChunks.Tag(locTag);
    locChunks.U32(locLength);
    // Keeps the data pointer and length noted below within the image; the conversion loops rely on
    // it and check nothing themselves.
    if (locLength > locChunks.Remaining())
      return locFail(anError, "a chunk runs past the end of the file");
    const locCursor locChunk(locChunks.Here(), locLength);
    if (strcmp(locTag, "fmt ") == 0)
    {
      if (locHaveFormat)
        return locFail(anError, "the file has two fmt chunks");
      if (!locReadFormat(locChunk, locLength, locFormat, anError))
        return false;
      locHaveFormat = true;
    }
    else if (strcmp(locTag, "data") == 0 && !locData)
    {
      // Only noted, not converted, because the fmt chunk may still follow. Later data chunks are
      // passed over like unknown ones.
      locData = locChunks.Here();
      locDataLength = locLength;
    }
    locChunks.Skip(locLength);
    // Chunks are padded to even lengths; a missing pad byte at the end is tolerated.
    if ((locLength & 1) && locChunks.Remaining() > 0)
      locChunks.Skip(1);
  }
  if (!locHaveFormat)
    return locFail(anError, "the file has no fmt chunk");
  if (!locData)
    return locFail(anError, "the file has no data chunk");
  // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
  const uint32_t locFrames = locDataLength / locFormat.myBlockAlign;
  if (locFrames == 0)
    return locFail(anError, "the data chunk holds no frames");
  if (locFrames > SND_MAX_DECODED_FRAMES)
    return locFail(anError, "the data chunk is too long");
  // The record is first touched here, after the last check, so a refused WAV leaves it unchanged.
  aPcmOut.myRate = (int)locFormat.myRate;
  aPcmOut.myChannels = locFormat.myChannels;
  const size_t locValues = (size_t)locFrames * locFormat.myChannels;
  aPcmOut.myFrames.resize(locValues);
  if (locFormat.myBits == 16)
  {
    // Joined as unsigned and then reinterpreted as signed: 0x00 0x80 gives 0x8000, which is
    // -32768.
    for (size_t i = 0; i < locValues; ++i)
      aPcmOut.myFrames[i] = (int16_t)(uint16_t)(locData[2 * i] | locData[2 * i + 1] << 8);
  }
  else
  {
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < locValues; ++i)
      aPcmOut.myFrames[i] = (int16_t)(((int)locData[i] - 128) << 8);
  }
  return true;
}

bool SND_DecodeMp3(const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut, std::string* anError)
{
  // The library is initialised once in the process, even when several threads decode their first
  // MP3 together.
  static std::once_flag locInitOnce;
  std::call_once(locInitOnce, [] { mpg123_init(); });
  if (!someData || aSize == 0)
    return locFail(anError, "the MP3 image is empty");
  int locError = MPG123_OK;
  mpg123_handle* locHandle = mpg123_new(nullptr, &locError);
  if (!locHandle)
    return locFail(anError, "the MP3 decoder cannot be created");
  // Frees the decoder on every return from here on, including the failures.
  struct locCloser
  {
    mpg123_handle* myHandle;
    ~locCloser()
    {
      mpg123_close(myHandle);
      mpg123_delete(myHandle);
    }
  } locClose{locHandle};
  mpg123_param(locHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Limits how many bytes the decoder searches for the next valid frame after losing its place.
  mpg123_param(locHandle, MPG123_RESYNC_LIMIT, 2048, 0.0);
  // Clears the accepted output formats, then allows only signed 16-bit at each rate the library
  // knows. The loop below depends on this when it takes two bytes as one sample.
  mpg123_format_none(locHandle);
  const long* locRates = nullptr;
  size_t locRateCount = 0;
  mpg123_rates(&locRates, &locRateCount);
  for (size_t i = 0; i < locRateCount; ++i)
    mpg123_format(locHandle, locRates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(locHandle) != MPG123_OK)
    return locFail(anError, "the MP3 decoder cannot be opened");
  // The whole image goes in at once, so when the decoder later asks for more, the input has simply
  // ended.
  if (mpg123_feed(locHandle, someData, aSize) != MPG123_OK)
    return locFail(anError, "the MP3 decoder refused the data");
  long locRate = 0;
  int locChannels = 0, locEncoding = 0;
  unsigned char locBuffer[16384];
  for (;;)
  {
    size_t locDone = 0;
    const int locResult = mpg123_read(locHandle, locBuffer, sizeof(locBuffer), &locDone);
    if (locResult == MPG123_NEW_FORMAT)
    {
      if (mpg123_getformat(locHandle, &locRate, &locChannels, &locEncoding) != MPG123_OK)
        return locFail(anError, "the MP3 format cannot be read");
      // The same format may be announced again, but one record has room for one rate and channel
      // count only. Zero channels means that no format has been set yet.
      if (aPcmOut.myChannels != 0 && (aPcmOut.myChannels != locChannels || aPcmOut.myRate != (int)locRate))
        return locFail(anError, "the MP3 changes its format midway");
      aPcmOut.myRate = (int)locRate;
      aPcmOut.myChannels = locChannels;
    }
    if (locDone > 0)
    {
      if (aPcmOut.myChannels == 0)
        return locFail(anError, "the MP3 delivered data before its format");
      const size_t locValues = locDone / 2;
      aPcmOut.myFrames.insert(aPcmOut.myFrames.end(), reinterpret_cast<int16_t*>(locBuffer),
                              reinterpret_cast<int16_t*>(locBuffer) + locValues);
      // Checked after each block, so the record outgrows the limit by one 16384-byte buffer at
      // most before the decoder gives up.
      if (aPcmOut.FrameCount() > SND_MAX_DECODED_FRAMES)
        return locFail(anError, "the MP3 decodes to too many frames");
    }
    if (locResult == MPG123_OK || locResult == MPG123_NEW_FORMAT)
      continue;
    if (locResult == MPG123_NEED_MORE || locResult == MPG123_DONE)
      break;
    return locFail(anError, "the MP3 data is damaged");
  }
  if (aPcmOut.myChannels < 1 || aPcmOut.myChannels > 2 || aPcmOut.FrameCount() == 0)
    return locFail(anError, "the MP3 holds no frames");
  // Cuts off an incomplete last frame: 5 stereo values count as 2 frames and are cut to 4 values.
  aPcmOut.myFrames.resize((size_t)aPcmOut.FrameCount() * aPcmOut.myChannels);
  return true;
}

bool SND_DecodeByName(const char* aName, const uint8_t* someData, uint32_t aSize, SND_Pcm& aPcmOut,
                      std::string* anError)
{
  // A null name counts as empty and ends in the refusal below. A bare ".wav" is long enough, so a
  // type name works as well as a file name.
  const size_t locLength = aName ? strlen(aName) : 0;
  if (locLength >= 4 && strcasecmp(aName + locLength - 4, ".wav") == 0)
    return SND_DecodeWav(someData, aSize, aPcmOut, anError);
  if (locLength >= 4 && strcasecmp(aName + locLength - 4, ".mp3") == 0)
    return SND_DecodeMp3(someData, aSize, aPcmOut, anError);
  return locFail(anError, "the type is neither .wav nor .mp3");
}
