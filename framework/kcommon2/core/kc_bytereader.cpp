/*
 * Holds the cursor's longer reads, built on the inline ones of the class. Each checks the bytes
 * left before it moves the position, so after a failed read the caller can try another at the same
 * place.
 */
#include "kc_bytereader.h"

#include "kc_string.h"

#include <cstring>

bool KC_ByteReader::ReadI16(int16_t& aValue)
{
  uint16_t locValue;
  if (!ReadU16(locValue))
    return false;
  aValue = int16_t(locValue);
  return true;
}

bool KC_ByteReader::ReadI32(int32_t& aValue)
{
  uint32_t locValue;
  if (!ReadU32(locValue))
    return false;
  aValue = int32_t(locValue);
  return true;
}

bool KC_ByteReader::ReadF32(float& aValue)
{
  uint32_t locValue;
  if (!ReadU32(locValue))
    return false;
  memcpy(&aValue, &locValue, 4);
  return true;
}

bool KC_ByteReader::ReadBytes(void* aBuffer, uint32_t aCount)
{
  // Comparing with what is left, instead of adding to the position, avoids a 32-bit wrap for a
  // huge count.
  if (aCount > GetLeft())
    return false;
  // memcpy must not be given null pointers even for zero bytes, and an empty reader has null data.
  if (aCount > 0)
    memcpy(aBuffer, myData + myPos, aCount);
  myPos += aCount;
  return true;
}

bool KC_ByteReader::ReadString(const char*& aText, uint32_t& aLength, uint32_t aMaxLength)
{
  aText = "";
  aLength = 0;
  if (GetLeft() == 0)
    return false;
  const uint8_t* locStart = myData + myPos;
  const void* locEnd = memchr(locStart, 0, GetLeft());
  if (!locEnd)
    return false;
  // For the bytes 'A', 'B', 0 the length is 2 and the position moves by 3.
  const uint32_t locLength = uint32_t(static_cast<const uint8_t*>(locEnd) - locStart);
  if (locLength > aMaxLength)
    return false;
  aText = reinterpret_cast<const char*>(locStart);
  aLength = locLength;
  myPos += locLength + 1;
  return true;
}

bool KC_ByteReader::ReadString(KC_String& anOut, uint32_t aMaxLength)
{
  const char* locText;
  uint32_t locLength;
  if (!ReadString(locText, locLength, aMaxLength))
  {
    anOut.Clear();
    return false;
  }
  anOut = KC_String(locText, int(locLength));
  return true;
}

bool KC_ByteReader::Skip(uint32_t aCount)
{
  if (aCount > GetLeft())
    return false;
  myPos += aCount;
  return true;
}

bool KC_ByteReader::Seek(uint32_t aPos)
{
  // Seeking to exactly mySize is allowed and leaves nothing to read.
  if (aPos > mySize)
    return false;
  myPos = aPos;
  return true;
}
