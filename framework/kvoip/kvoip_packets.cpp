/*
 * Maps packet types to sizes and magics, checks the packet at the front of a received range and
 * builds outgoing ones. Init finds the type byte, looks up the size, compares both magics and adds
 * the leading value; the Read calls then walk the body from myReadPosition. The reader keeps a
 * pointer into the caller's bytes, so these have to stay alive while it is used. WriteHeader takes
 * its magic from the same table.
 */
#include "kvoip_packets.h"

#include <cstdio>
#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"

namespace
{
struct TypeInfo
{
  // Bytes of the smallest whole packet: a bare type has just the 7-byte header, and type 9's 11
  // adds its 4-byte length but not the text it counts.
  uint32_t mySize;
  const char* myMagic;
};

// Indexed by type, 1 to 18; the three variable types grow by their leading value.
const TypeInfo locTypes[19] = {
  {0, nullptr},  {15, "DEF"}, {7, "GHI"},  {11, "JKL"}, {11, "MNO"}, {11, "PQR"}, {8, "STU"},
  {7, "VWX"},    {7, "YZW"},  {11, "WXY"}, {11, "abc"}, {12, "def"}, {12, "ghi"}, {15, "jkl"},
  {7, "mno"},    {7, "pqr"},  {7, "stu"},  {15, "vwx"}, {11, "yzw"},
};
const char* const locAudioMagic = "ABC";
}

uint32_t KVoip_PacketTypes::GetPacketSize(int aType)
{
  // The low seven bits hold the audio length less one, on top of the 7-byte header: type 200 gives
  // 72 + 8 = 80 bytes, 73 of them audio.
  if (IsAudio(aType))
    return (uint32_t)(aType & 127) + 8;
  if (aType >= 1 && aType <= 18)
    return locTypes[aType].mySize;
  KC_DEBUG("Unknown KVoip_PacketTypes");
  return 0;
}

const char* KVoip_PacketTypes::GetMagicNumberString(int aType)
{
  if (IsAudio(aType))
    return locAudioMagic;
  if (aType >= 1 && aType <= 18)
    return locTypes[aType].myMagic;
  KC_DEBUG("Unknown KVoip_PacketTypes");
  return nullptr;
}

int64_t KVoip_PacketTypes::GetLeadingValue(int aType, const uint8_t* aBody)
{
  if (aType != C2S_TEXT && aType != S2C_TEXT && aType != S2C_DATA)
    return -1;
  // The cast before each shift keeps a high top byte out of the sign bit, and the 64-bit result
  // keeps 0xFFFFFFFF apart from the -1 of the other types.
  return (int64_t)((uint32_t)aBody[0] | (uint32_t)aBody[1] << 8 | (uint32_t)aBody[2] << 16 | (uint32_t)aBody[3] << 24);
}

KVoip_PacketReader::KVoip_PacketReader()
  : myData(nullptr), myLength(0), myType(0), myPacketSize(0), myReadPosition(0), myCompleteFlag(false),
    myMoreFlag(false)
{
  myError[0] = 0;
}

bool KVoip_PacketReader::Init(const uint8_t* someData, int aLength)
{
  myData = someData;
  myLength = aLength;
  myType = 0;
  myPacketSize = 0;
  myReadPosition = 0;
  myCompleteFlag = false;
  myMoreFlag = false;
  myError[0] = 0;
  // Too few bytes for a header is no error: the type stays 0 and the packet incomplete, so the
  // caller can try again with more data.
  if (aLength < KVoip_PacketTypes::HEADER_SIZE)
    return true;
  myType = someData[KVoip_PacketTypes::TYPE_OFFSET];
  myPacketSize = KVoip_PacketTypes::GetPacketSize(myType);
  if (myPacketSize == 0)
  {
    snprintf(myError, sizeof(myError), "myPacketSize == %d", (int)myPacketSize);
    KC_DEBUG("%s", myError);
    return false;
  }
  if (!MagicNumberOK())
    return false;
  myReadPosition = KVoip_PacketTypes::SECOND_MAGIC_OFFSET;
  if (!MagicNumberOK())
    return false;
  myReadPosition = KVoip_PacketTypes::BODY_OFFSET;
  if (aLength >= KVoip_PacketTypes::LEADING_VALUE_END)
  {
    int64_t locLeading = KVoip_PacketTypes::GetLeadingValue(myType, someData + KVoip_PacketTypes::BODY_OFFSET);
    if (locLeading >= 0)
    {
      // Keeps the total within a signed 32-bit int, the type of the lengths and read positions.
      if (locLeading > 0x7FFFFFFF - (int64_t)myPacketSize)
      {
        snprintf(myError, sizeof(myError), "myPacketSize == %d", -1);
        KC_DEBUG("%s", myError);
        return false;
      }
      myPacketSize += (uint32_t)locLeading;
    }
  }
  // A variable type's size is only known once its leading value is in.
  bool locSizeKnown = KVoip_PacketTypes::GetLeadingValue(myType, someData) < 0 ||
                      aLength >= KVoip_PacketTypes::LEADING_VALUE_END;
  // Type 9 with a leading value of 20 totals 31 bytes: 10 received bytes leave both flags off, 31
  // set myCompleteFlag and 40 set both.
  myCompleteFlag = locSizeKnown && (uint32_t)aLength >= myPacketSize;
  myMoreFlag = locSizeKnown && (uint32_t)aLength > myPacketSize;
  return true;
}

bool KVoip_PacketReader::MagicNumberOK()
{
  const char* locMagic = KVoip_PacketTypes::GetMagicNumberString(myType);
  if (!locMagic)
  {
    snprintf(myError, sizeof(myError), "Magic id failed, unknown packet type (%d)", myType);
    KC_DEBUG("%s", myError);
    return false;
  }
  if (myReadPosition + KVoip_PacketTypes::MAGIC_SIZE > myLength)
    return false;
  if (memcmp(myData + myReadPosition, locMagic, KVoip_PacketTypes::MAGIC_SIZE) != 0)
  {
    char locGot[4] = {};
    memcpy(locGot, myData + myReadPosition, KVoip_PacketTypes::MAGIC_SIZE);
    for (char& locChar : locGot)
      if (locChar != 0 && (locChar < 32 || locChar > 126))
        locChar = '?';
    snprintf(myError, sizeof(myError), "Magic id failed, got %s wanted %s", locGot, locMagic);
    KC_DEBUG("%s", myError);
    return false;
  }
  return true;
}

bool KVoip_PacketReader::Read(void* aDestination, int aCount)
{
  // The packet size stops a read from running into the next packet of the range, and myLength
  // stops it at the bytes received so far.
  bool locFits = aCount >= 0 && (uint32_t)(myReadPosition + aCount) <= myPacketSize && myReadPosition + aCount <= myLength;
  KC_ASSERT_TEXT(locFits, "0");
  if (!locFits)
    return false;
  memcpy(aDestination, myData + myReadPosition, (size_t)aCount);
  myReadPosition += aCount;
  return true;
}

bool KVoip_PacketReader::ReadU32(uint32_t* aValueOut)
{
  uint8_t locBytes[4];
  if (!Read(locBytes, 4))
    return false;
  *aValueOut = (uint32_t)locBytes[0] | (uint32_t)locBytes[1] << 8 | (uint32_t)locBytes[2] << 16 | (uint32_t)locBytes[3] << 24;
  return true;
}

bool KVoip_PacketReader::ReadU8(uint8_t* aValueOut) { return Read(aValueOut, 1); }

bool KVoip_PacketWriter::Write(const void* aSource, int aCount)
{
  bool locFits = aCount >= 0 && myUsed + aCount <= BUFFER_SIZE;
  KC_ASSERT_TEXT(locFits, "0");
  if (!locFits)
    return false;
  memcpy(myBuffer + myUsed, aSource, (size_t)aCount);
  myUsed += aCount;
  return true;
}

bool KVoip_PacketWriter::WriteU32(uint32_t aValue)
{
  uint8_t locBytes[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
  return Write(locBytes, 4);
}

bool KVoip_PacketWriter::WriteU8(uint8_t aValue) { return Write(&aValue, 1); }

// Room for all seven bytes is tested first, so the three writes never leave half a header. A body
// that does not fit later leaves the header behind, so the space for the whole packet has to be
// known beforehand.
bool KVoip_PacketWriter::WriteHeader(int aType)
{
  const char* locMagic = KVoip_PacketTypes::GetMagicNumberString(aType);
  if (!locMagic || GetFree() < KVoip_PacketTypes::HEADER_SIZE)
    return false;
  uint8_t locType = (uint8_t)aType;
  return Write(locMagic, 3) && Write(&locType, 1) && Write(locMagic, 3);
}
