// Big-endian IFF chunk data ("FORM" files such as LightWave objects and the
// physics data files): a cursor over the bytes of one chunk from which
// sub-chunks and values are read in order, and a writer for assembled chunks.
// The bytes are held once, shared by every chunk cut from them.
#pragma once

#include "kc_bytereader.h"
#include "kc_vector3f.h"

class KF_File;

// The bytes behind a set of chunks, reference counted (not atomically: the
// chunks of one data block stay on one thread). From memory the bytes are the
// caller's and must outlive every chunk; from a file they are owned here.
class KC_IffData
{
public:
  KC_IffData(const unsigned char* someData, unsigned int aSize);
  // Reads the whole file; the size is 0 when it cannot be read.
  explicit KC_IffData(const char* aPath);
  ~KC_IffData();

  KC_IffData(const KC_IffData&) = delete;
  KC_IffData& operator=(const KC_IffData&) = delete;

  void AddRef() { ++myRefCount; }
  // Drops one reference; the last one deletes the data block.
  void Release();

  const unsigned char* myData;
  unsigned int mySize;
  KF_File* myFile;  // owns the data when they were read from a file
  unsigned int myRefCount;
};

// A cursor over one chunk's content. An empty chunk (no data) stands for a
// failure or for the end of the sub-chunks.
class KC_IffChunk
{
public:
  KC_IffChunk();
  KC_IffChunk(KC_IffData* aData, unsigned int anId, unsigned int aBegin, unsigned int anEnd);
  KC_IffChunk(const KC_IffChunk& anOther);
  KC_IffChunk& operator=(const KC_IffChunk& anOther);
  ~KC_IffChunk();

  bool IsEmpty() const { return myData == nullptr; }
  unsigned int GetId() const { return myId; }
  unsigned int RemainingBytes() const { return myEnd - myBegin; }
  // The bytes at the read position (RemainingBytes() of them), or null.
  const unsigned char* GetPosition() const;

  // Each read asserts that enough bytes remain; after an ignored assertion it
  // returns 0 and leaves the position where it was.
  unsigned char ReadU8();
  unsigned short ReadU16();
  unsigned int ReadU32();
  float ReadFloat();
  // Three floats x, y, z.
  KC_Vector3f ReadVector3();
  // The zero-terminated string at the position, in place (no copy); the
  // position moves past the terminator and the pad byte of an odd total. A
  // string whose terminator does not lie inside the chunk is refused: null is
  // returned and the position stays.
  const char* ReadString();
  // A variable-length index: 2 bytes, or 4 when the first byte is 0xFF (the
  // 24-bit value of the last three).
  unsigned int ReadVX();
  // Moves the position forward by up to aCount bytes, never past the end.
  void Skip(unsigned int aCount);

  // The next sub-chunk with a 32-bit length (8-byte header), or an empty
  // chunk when fewer than 8 bytes remain. A sub-chunk whose length runs past
  // this chunk's end is refused with an error, and this chunk is then read to
  // its end, so that nothing beyond the data is ever handed out.
  KC_IffChunk NextChunk();
  // The same with a 16-bit length and a 6-byte header.
  KC_IffChunk NextSubChunk();

private:
  KC_IffChunk NextChunkWithHeader(unsigned int aHeaderSize);
  bool HasBytes(unsigned int aCount) const { return myData && myEnd - myBegin >= aCount; }

  KC_IffData* myData;
  unsigned int myId;
  unsigned int myBegin;  // read position, an offset into the data
  unsigned int myEnd;    // end of this chunk's content
};

// Opens IFF data whose first chunk must be a "FORM"; the result is that
// chunk, positioned at its form type, or an empty chunk after a logged error.
KC_IffChunk OpenIffFromFile(const char* aPath);
KC_IffChunk OpenIffFromMemory(const void* someData, unsigned int aSize);
// Takes over one reference to aData (dropped on failure).
KC_IffChunk OpenIffCommon(KC_IffData* aData);

// A chunk assembled in memory, written out with its header and pad byte.
class KC_IffWriteChunk
{
public:
  explicit KC_IffWriteChunk(unsigned int anId);
  ~KC_IffWriteChunk();

  KC_IffWriteChunk(const KC_IffWriteChunk&) = delete;
  KC_IffWriteChunk& operator=(const KC_IffWriteChunk&) = delete;

  // Content, appended in order; values are written big-endian.
  bool Append(const void* someData, unsigned int aSize);
  bool AppendU8(unsigned char aValue);
  bool AppendU16(unsigned short aValue);
  bool AppendU32(unsigned int aValue);
  bool AppendFloat(float aValue);
  // A nested chunk, with its own header and pad byte.
  bool AppendChunk(const KC_IffWriteChunk& aChunk);
  // Marks the chunk complete; only complete chunks are written out.
  void Finish() { myChunkFlag = true; }

  unsigned int GetId() const { return myId; }
  unsigned int GetLength() const { return myLength; }
  const unsigned char* GetData() const { return myDataPtr; }
  // Header, content and pad byte.
  unsigned int GetTotalSize() const { return 8 + myLength + (myLength & 1); }

  // Bytes written; 0 when the file is not open.
  unsigned int WriteToFile(KF_File& aFile) const;
  // Bytes written; 0 (after an assertion) when the buffer is too small.
  unsigned int WriteToBuffer(void* aBuffer, unsigned int aBufferSize) const;

  unsigned int myId;
  unsigned int myLength;
  unsigned int myCapacity;
  unsigned char* myDataPtr;  // myInPlaceData or a heap block
  unsigned char myInPlaceData[64];
  bool myChunkFlag;
};
