// A bounded little-endian cursor over a file's bytes, for the model readers:
// every read checks what is left first, so a count or size taken from a file
// can never make a reader step outside the bytes it has.
#pragma once

#include <cstdint>
#include <string>

class KR_ByteReader
{
public:
  KR_ByteReader(const uint8_t* someData, uint32_t aSize, const char* aSourceName);

  bool ReadU32(uint32_t& aValue);
  bool ReadI32(int32_t& aValue);
  bool ReadU16(uint16_t& aValue);
  bool ReadU8(uint8_t& aValue);
  bool ReadF32(float& aValue);
  bool ReadBytes(void* aBuffer, uint32_t aCount);
  // A zero-terminated string of at most aMaxLength characters; false when it
  // is longer or has no terminator before the end.
  bool ReadString(std::string& anOut, uint32_t aMaxLength);
  bool Skip(uint32_t aCount);
  bool Seek(uint32_t aPos);

  uint32_t GetPos() const { return myPos; }
  uint32_t GetSize() const { return mySize; }
  uint32_t GetLeft() const { return mySize - myPos; }
  // True when aCount items of anItemSize bytes each can still be read.
  bool HasRoomFor(uint64_t aCount, uint64_t anItemSize) const { return aCount * anItemSize <= GetLeft(); }
  const char* GetSourceName() const { return mySourceName; }
  const uint8_t* GetCurrent() const { return myData + myPos; }

private:
  const uint8_t* myData;
  uint32_t mySize;
  uint32_t myPos;
  const char* mySourceName;
};
