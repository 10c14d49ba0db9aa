/*
 * Reads little-endian values and strings in sequence from a memory block that it doesn't copy. The
 * typed reads go through ReadBytes, which checks the bytes left before it moves the position, so a
 * failed call leaves the position where it was.
 */
#include "kr_bytereader.h"

#include <cstring>

// Null data counts as size 0, so reading even one byte fails.
KR_ByteReader::KR_ByteReader(const uint8_t* someData, uint32_t aSize, const char* aSourceName)
  : myData(someData), mySize(someData ? aSize : 0), myPos(0), mySourceName(aSourceName ? aSourceName : "")
{
}

bool KR_ByteReader::ReadBytes(void* aBuffer, uint32_t aCount)
{
  if (aCount > GetLeft())
    return false;
  if (aCount > 0)
    memcpy(aBuffer, myData + myPos, aCount);
  myPos += aCount;
  return true;
}

bool KR_ByteReader::ReadU32(uint32_t& aValue)
{
  uint8_t locBytes[4];
  if (!ReadBytes(locBytes, 4))
    return false;
  // Built by shifts, so the host's byte order doesn't matter: bytes 1, 2, 0, 0 give 513.
  aValue = uint32_t(locBytes[0]) | uint32_t(locBytes[1]) << 8 | uint32_t(locBytes[2]) << 16 | uint32_t(locBytes[3]) << 24;
  return true;
}

bool KR_ByteReader::ReadI32(int32_t& aValue)
{
  uint32_t locValue;
  if (!ReadU32(locValue))
    return false;
  aValue = int32_t(locValue);
  return true;
}

bool KR_ByteReader::ReadU16(uint16_t& aValue)
{
  uint8_t locBytes[2];
  if (!ReadBytes(locBytes, 2))
    return false;
  aValue = uint16_t(locBytes[0] | locBytes[1] << 8);
  return true;
}

bool KR_ByteReader::ReadU8(uint8_t& aValue)
{
  return ReadBytes(&aValue, 1);
}

bool KR_ByteReader::ReadF32(float& aValue)
{
  uint32_t locValue;
  if (!ReadU32(locValue))
    return false;
  memcpy(&aValue, &locValue, 4);
  return true;
}

// The limit excludes the terminator: "abc" passes with a limit of 3 and moves the position by 4.
// On failure anOut is left empty.
bool KR_ByteReader::ReadString(std::string& anOut, uint32_t aMaxLength)
{
  anOut.clear();
  const uint8_t* locStart = myData + myPos;
  const void* locEnd = memchr(locStart, 0, GetLeft());
  if (!locEnd)
    return false;
  const uint32_t locLength = uint32_t(static_cast<const uint8_t*>(locEnd) - locStart);
  if (locLength > aMaxLength)
    return false;
  anOut.assign(reinterpret_cast<const char*>(locStart), locLength);
  myPos += locLength + 1;
  return true;
}

bool KR_ByteReader::Skip(uint32_t aCount)
{
  if (aCount > GetLeft())
    return false;
  myPos += aCount;
  return true;
}

bool KR_ByteReader::Seek(uint32_t aPos)
{
  // The end itself is allowed and leaves nothing to read.
  if (aPos > mySize)
    return false;
  myPos = aPos;
  return true;
}
