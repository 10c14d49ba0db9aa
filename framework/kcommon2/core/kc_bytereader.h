// The one bounded cursor over a binary format's bytes, in either byte order:
// every read checks what is left first, so a count, size or offset taken from
// a file can never make a reader step outside the bytes it has. Also the
// builder of four-character tags as a reader of either order sees them.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>
#include <cstring>

enum class KC_ByteOrder
{
  LITTLE,
  BIG,
};

// The value a four-byte read in anOrder gives for the characters of aTag:
// KC_MakeTag("FORM") is the id of an IFF "FORM" chunk.
constexpr uint32_t KC_MakeTag(const char (&aTag)[5], KC_ByteOrder anOrder = KC_ByteOrder::BIG)
{
  const uint32_t a = uint8_t(aTag[0]), b = uint8_t(aTag[1]), c = uint8_t(aTag[2]), d = uint8_t(aTag[3]);
  return anOrder == KC_ByteOrder::BIG ? (a << 24 | b << 16 | c << 8 | d) : (a | b << 8 | c << 16 | d << 24);
}

class KC_ByteReader
{
public:
  KC_ByteReader() : myData(nullptr), mySize(0), myPos(0), mySourceName(""), myOrder(KC_ByteOrder::LITTLE) {}
  KC_ByteReader(const void* someData, uint32_t aSize, const char* aSourceName = "",
                KC_ByteOrder anOrder = KC_ByteOrder::LITTLE)
    : myData(static_cast<const uint8_t*>(someData)), mySize(someData ? aSize : 0), myPos(0),
      mySourceName(aSourceName ? aSourceName : ""), myOrder(anOrder)
  {
  }

  // Sequential reads: false, with the position unchanged, when too few bytes
  // are left.
  bool ReadU8(uint8_t& aValue)
  {
    if (GetLeft() < 1)
      return false;
    aValue = myData[myPos++];
    return true;
  }
  bool ReadU16(uint16_t& aValue)
  {
    if (GetLeft() < 2)
      return false;
    aValue = Decode16(myData + myPos);
    myPos += 2;
    return true;
  }
  bool ReadU32(uint32_t& aValue)
  {
    if (GetLeft() < 4)
      return false;
    aValue = Decode32(myData + myPos);
    myPos += 4;
    return true;
  }
  bool ReadI16(int16_t& aValue);
  bool ReadI32(int32_t& aValue);
  bool ReadF32(float& aValue);
  bool ReadBytes(void* aBuffer, uint32_t aCount);
  // A zero-terminated string of at most aMaxLength characters, in place: the
  // position moves past the terminator. False when it is longer or has no
  // terminator before the end.
  bool ReadString(const char*& aText, uint32_t& aLength, uint32_t aMaxLength);
  bool ReadString(KC_String& anOut, uint32_t aMaxLength);
  // The same into any string with assign(text, length).
  template <class String>
  bool ReadString(String& anOut, uint32_t aMaxLength)
  {
    const char* locText;
    uint32_t locLength;
    if (!ReadString(locText, locLength, aMaxLength))
    {
      anOut.clear();
      return false;
    }
    anOut.assign(locText, locLength);
    return true;
  }
  bool Skip(uint32_t aCount);
  bool Seek(uint32_t aPos);

  // Reads at an offset, for layouts addressed by offsets; the position stays.
  // 0 when the value does not lie wholly inside the bytes, so a caller that
  // checked the layout first reads plainly and one that did not reads nothing
  // from beyond the end.
  uint16_t U16At(uint64_t aPos) const { return aPos + 2 <= mySize ? Decode16(myData + aPos) : 0; }
  uint32_t U32At(uint64_t aPos) const { return aPos + 4 <= mySize ? Decode32(myData + aPos) : 0; }
  uint8_t U8At(uint64_t aPos) const { return aPos < mySize ? myData[aPos] : 0; }
  float F32At(uint64_t aPos) const
  {
    const uint32_t locBits = U32At(aPos);
    float locValue;
    memcpy(&locValue, &locBits, 4);
    return locValue;
  }
  // Eight bytes: the low word first in little-endian order, last in big.
  double F64At(uint64_t aPos) const
  {
    const uint64_t locFirst = U32At(aPos), locSecond = U32At(aPos + 4);
    const uint64_t locBits = myOrder == KC_ByteOrder::LITTLE ? (locFirst | locSecond << 32) : (locFirst << 32 | locSecond);
    double locValue;
    memcpy(&locValue, &locBits, 8);
    return locValue;
  }

  uint32_t GetPos() const { return myPos; }
  uint32_t GetSize() const { return mySize; }
  uint32_t GetLeft() const { return mySize - myPos; }
  // True when aCount items of anItemSize bytes each can still be read.
  bool HasRoomFor(uint64_t aCount, uint64_t anItemSize) const { return aCount * anItemSize <= GetLeft(); }
  const char* GetSourceName() const { return mySourceName; }
  KC_ByteOrder GetOrder() const { return myOrder; }
  const uint8_t* GetData() const { return myData; }
  const uint8_t* GetCurrent() const { return myData + myPos; }

private:
  uint16_t Decode16(const uint8_t* p) const
  {
    return myOrder == KC_ByteOrder::LITTLE ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
  }
  uint32_t Decode32(const uint8_t* p) const
  {
    return myOrder == KC_ByteOrder::LITTLE
               ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
               : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  }

  const uint8_t* myData;
  uint32_t mySize;
  uint32_t myPos;
  const char* mySourceName;
  KC_ByteOrder myOrder;
};
