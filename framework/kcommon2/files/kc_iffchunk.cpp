#include "kc_iffchunk.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"

#include <cstdlib>
#include <cstring>

namespace
{
  const unsigned int locFormId = KC_MakeTag("FORM");

  // The bytes of a block up to anEnd, read big-endian.
  KC_ByteReader locBytes(const KC_IffData* aData, unsigned int anEnd)
  {
    return KC_ByteReader(aData->myData, anEnd, "", KC_ByteOrder::BIG);
  }

  void locWriteBigU32(unsigned char* someBytes, unsigned int aValue)
  {
    someBytes[0] = (unsigned char)(aValue >> 24);
    someBytes[1] = (unsigned char)(aValue >> 16);
    someBytes[2] = (unsigned char)(aValue >> 8);
    someBytes[3] = (unsigned char)aValue;
  }
}

// ---------------------------------------------------------------------------
// KC_IffData

KC_IffData::KC_IffData(const unsigned char* someData, unsigned int aSize)
  : myData(someData), mySize(someData ? aSize : 0), myFile(nullptr), myRefCount(1)
{
}

KC_IffData::KC_IffData(const char* aPath)
  : myData(nullptr), mySize(0), myFile(new KF_File()), myRefCount(1)
{
  if (myFile->Open(aPath, KF_File::OPEN_READ) && myFile->GetBuffer())
  {
    myData = myFile->GetBuffer();
    mySize = myFile->GetSize();
  }
}

KC_IffData::~KC_IffData()
{
  delete myFile;
}

void KC_IffData::Release()
{
  KC_ASSERT(myRefCount > 0);
  if (--myRefCount == 0)
    delete this;
}

// ---------------------------------------------------------------------------
// KC_IffChunk

KC_IffChunk::KC_IffChunk()
  : myData(nullptr), myId(0), myBegin(0), myEnd(0)
{
}

KC_IffChunk::KC_IffChunk(KC_IffData* aData, unsigned int anId, unsigned int aBegin, unsigned int anEnd)
  : myData(aData), myId(anId), myBegin(aBegin), myEnd(anEnd)
{
  if (myData)
    myData->AddRef();
}

KC_IffChunk::KC_IffChunk(const KC_IffChunk& anOther)
  : myData(anOther.myData), myId(anOther.myId), myBegin(anOther.myBegin), myEnd(anOther.myEnd)
{
  if (myData)
    myData->AddRef();
}

KC_IffChunk& KC_IffChunk::operator=(const KC_IffChunk& anOther)
{
  if (anOther.myData)
    anOther.myData->AddRef();
  if (myData)
    myData->Release();
  myData = anOther.myData;
  myId = anOther.myId;
  myBegin = anOther.myBegin;
  myEnd = anOther.myEnd;
  return *this;
}

KC_IffChunk::~KC_IffChunk()
{
  if (myData)
    myData->Release();
}

const unsigned char* KC_IffChunk::GetPosition() const
{
  return myData ? myData->myData + myBegin : nullptr;
}

unsigned char KC_IffChunk::ReadU8()
{
  KC_ASSERT(RemainingBytes() >= 1);
  if (!HasBytes(1))
    return 0;
  return myData->myData[myBegin++];
}

unsigned short KC_IffChunk::ReadU16()
{
  KC_ASSERT(RemainingBytes() >= 2);
  if (!HasBytes(2))
    return 0;
  unsigned short locValue = locBytes(myData, myEnd).U16At(myBegin);
  myBegin += 2;
  return locValue;
}

unsigned int KC_IffChunk::ReadU32()
{
  KC_ASSERT(RemainingBytes() >= 4);
  if (!HasBytes(4))
    return 0;
  unsigned int locValue = locBytes(myData, myEnd).U32At(myBegin);
  myBegin += 4;
  return locValue;
}

float KC_IffChunk::ReadFloat()
{
  KC_ASSERT(RemainingBytes() >= 4);
  if (!HasBytes(4))
    return 0.0f;
  const float locValue = locBytes(myData, myEnd).F32At(myBegin);
  myBegin += 4;
  return locValue;
}

KC_Vector3f KC_IffChunk::ReadVector3()
{
  KC_ASSERT(RemainingBytes() >= 12);
  if (!HasBytes(12))
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locX = ReadFloat();
  const float locY = ReadFloat();
  return KC_Vector3f(locX, locY, ReadFloat());
}

const char* KC_IffChunk::ReadString()
{
  KC_ASSERT(RemainingBytes() >= 2);
  if (!HasBytes(1))
    return nullptr;
  const unsigned char* locStart = myData->myData + myBegin;
  const void* locTerminator = memchr(locStart, 0, RemainingBytes());
  if (!locTerminator)
  {
    KC_ERROR("IFF string in chunk %08X runs past the end of its chunk", myId);
    return nullptr;
  }
  unsigned int locLength = (unsigned int)((const unsigned char*)locTerminator - locStart) + 1;
  locLength += locLength & 1;
  // The pad byte of a string that ends the chunk may lie beyond it.
  myBegin = locLength > RemainingBytes() ? myEnd : myBegin + locLength;
  KC_ASSERT(myBegin <= myEnd);
  return (const char*)locStart;
}

unsigned int KC_IffChunk::ReadVX()
{
  KC_ASSERT(RemainingBytes() >= 2);
  if (!HasBytes(2))
    return 0;
  const KC_ByteReader locChunk = locBytes(myData, myEnd);
  const unsigned int locAt = myBegin;
  if (locChunk.U8At(locAt) != 0xFF)
  {
    myBegin += 2;
    return locChunk.U16At(locAt);
  }
  KC_ASSERT(RemainingBytes() >= 4);
  if (!HasBytes(4))
    return 0;
  myBegin += 4;
  return locChunk.U32At(locAt) & 0x00FFFFFFu;
}

void KC_IffChunk::Skip(unsigned int aCount)
{
  myBegin = aCount > RemainingBytes() ? myEnd : myBegin + aCount;
}

KC_IffChunk KC_IffChunk::NextChunk()
{
  return NextChunkWithHeader(8);
}

KC_IffChunk KC_IffChunk::NextSubChunk()
{
  return NextChunkWithHeader(6);
}

KC_IffChunk KC_IffChunk::NextChunkWithHeader(unsigned int aHeaderSize)
{
  if (!HasBytes(aHeaderSize))
    return KC_IffChunk();
  const KC_ByteReader locHeader = locBytes(myData, myEnd);
  unsigned int locId = locHeader.U32At(myBegin);
  unsigned int locLength = aHeaderSize == 8 ? locHeader.U32At(myBegin + 4) : locHeader.U16At(myBegin + 4);
  unsigned int locBegin = myBegin + aHeaderSize;
  if (locLength > myEnd - locBegin)
  {
    KC_ERROR("IFF chunk %08X of %u bytes runs past the end of its parent %08X (%u bytes left)",
             locId, locLength, myId, myEnd - locBegin);
    myBegin = myEnd;
    return KC_IffChunk();
  }
  KC_IffChunk locChunk(myData, locId, locBegin, locBegin + locLength);
  myBegin = locBegin + locLength;
  // The pad byte after an odd length; the last chunk may lack it.
  if ((locLength & 1) && myBegin < myEnd)
    ++myBegin;
  return locChunk;
}

// ---------------------------------------------------------------------------
// Opening

KC_IffChunk OpenIffCommon(KC_IffData* aData)
{
  if (!aData)
    return KC_IffChunk();
  if (aData->mySize == 0)
  {
    aData->Release();
    return KC_IffChunk();
  }
  const KC_ByteReader locHeader = locBytes(aData, aData->mySize);
  if (aData->mySize < 4 || locHeader.U32At(0) != locFormId)
  {
    KC_DEBUG("First chunk in IFF data not FORM!");
    aData->Release();
    return KC_IffChunk();
  }
  unsigned int locLength = locHeader.U32At(4);
  if (aData->mySize < 8 || aData->mySize - 8 < locLength)
  {
    KC_DEBUG("Failed to read broken IFF data!");
    aData->Release();
    return KC_IffChunk();
  }
  KC_IffChunk locForm(aData, locFormId, 8, 8 + locLength);
  aData->Release();
  return locForm;
}

KC_IffChunk OpenIffFromFile(const char* aPath)
{
  KC_IffChunk locForm = OpenIffCommon(new KC_IffData(aPath));
  if (locForm.IsEmpty())
    KC_ERROR("Error while reading %s, see earlier debug message!", aPath ? aPath : "");
  return locForm;
}

KC_IffChunk OpenIffFromMemory(const void* someData, unsigned int aSize)
{
  KC_IffChunk locForm = OpenIffCommon(new KC_IffData((const unsigned char*)someData, aSize));
  if (locForm.IsEmpty())
    KC_ERROR("Error while reading IFF data, see earlier debug message!");
  return locForm;
}

// ---------------------------------------------------------------------------
// KC_IffWriteChunk

KC_IffWriteChunk::KC_IffWriteChunk(unsigned int anId)
  : myId(anId), myLength(0), myCapacity(sizeof(myInPlaceData)), myDataPtr(myInPlaceData), myChunkFlag(false)
{
}

KC_IffWriteChunk::~KC_IffWriteChunk()
{
  if (myDataPtr != myInPlaceData)
    free(myDataPtr);
}

bool KC_IffWriteChunk::Append(const void* someData, unsigned int aSize)
{
  if (aSize == 0)
    return true;
  KC_ASSERT(someData);
  if (!someData || aSize > 0x7FFFFFFFu - myLength)
    return false;
  if (myLength + aSize > myCapacity)
  {
    unsigned int locCapacity = myCapacity;
    while (locCapacity < myLength + aSize)
      locCapacity = locCapacity > 0x3FFFFFFFu ? 0x7FFFFFFFu : locCapacity * 2;
    unsigned char* locBlock = (unsigned char*)malloc(locCapacity);
    if (!locBlock)
    {
      KC_ERROR("Out of memory growing IFF chunk %08X to %u bytes", myId, locCapacity);
      return false;
    }
    memcpy(locBlock, myDataPtr, myLength);
    if (myDataPtr != myInPlaceData)
      free(myDataPtr);
    myDataPtr = locBlock;
    myCapacity = locCapacity;
  }
  memcpy(myDataPtr + myLength, someData, aSize);
  myLength += aSize;
  return true;
}

bool KC_IffWriteChunk::AppendU8(unsigned char aValue)
{
  return Append(&aValue, 1);
}

bool KC_IffWriteChunk::AppendU16(unsigned short aValue)
{
  unsigned char locBytes[2] = {(unsigned char)(aValue >> 8), (unsigned char)aValue};
  return Append(locBytes, 2);
}

bool KC_IffWriteChunk::AppendU32(unsigned int aValue)
{
  unsigned char locBytes[4];
  locWriteBigU32(locBytes, aValue);
  return Append(locBytes, 4);
}

bool KC_IffWriteChunk::AppendFloat(float aValue)
{
  unsigned int locBits;
  memcpy(&locBits, &aValue, sizeof(locBits));
  return AppendU32(locBits);
}

bool KC_IffWriteChunk::AppendChunk(const KC_IffWriteChunk& aChunk)
{
  unsigned char locHeader[8];
  locWriteBigU32(locHeader, aChunk.myId);
  locWriteBigU32(locHeader + 4, aChunk.myLength);
  const unsigned char locPad = 0;
  return Append(locHeader, 8) && Append(aChunk.myDataPtr, aChunk.myLength) &&
         ((aChunk.myLength & 1) == 0 || Append(&locPad, 1));
}

unsigned int KC_IffWriteChunk::WriteToFile(KF_File& aFile) const
{
  const KC_IffWriteChunk* chunk = this;
  KC_ASSERT(chunk->myChunkFlag == true);
  if (!aFile.IsOpen())
    return 0;
  unsigned char locHeader[8];
  locWriteBigU32(locHeader, myId);
  locWriteBigU32(locHeader + 4, myLength);
  const unsigned char locPad = 0;
  if (!aFile.Write(locHeader, 8) || !aFile.Write(myDataPtr, myLength) ||
      ((myLength & 1) && !aFile.Write(&locPad, 1)))
  {
    KC_ERROR("Failed to write IFF chunk %08X to %s", myId, aFile.GetFileName().GetString());
    return 0;
  }
  return GetTotalSize();
}

unsigned int KC_IffWriteChunk::WriteToBuffer(void* aBuffer, unsigned int aBufferSize) const
{
  const KC_IffWriteChunk* chunk = this;
  KC_ASSERT(chunk->myChunkFlag == true);
  unsigned int written = GetTotalSize();
  KC_ASSERT(aBufferSize >= written);
  if (!aBuffer || aBufferSize < written)
    return 0;
  unsigned char* locOut = (unsigned char*)aBuffer;
  locWriteBigU32(locOut, myId);
  locWriteBigU32(locOut + 4, myLength);
  memcpy(locOut + 8, myDataPtr, myLength);
  if (myLength & 1)
    locOut[8 + myLength] = 0;
  return written;
}
