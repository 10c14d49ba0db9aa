// The voice chat wire format: a stream of packets, each a type byte between
// two copies of the type's three-letter magic, little-endian bodies whose
// size the type fixes (plus a leading 32-bit length for three types). The
// reader validates one packet at the front of a received range; the writer
// collects a batch of outgoing packets for one send.
#pragma once

#include <cstdint>

enum { KVOIP_MAX_CLIENTS_PER_SERVER = 16 };

class KVoip_PacketTypes
{
public:
  enum Type
  {
    C2S_AUTH = 1,
    C2S_CLOSE = 2,
    C2S_FLAG1_MASK = 3,
    C2S_FLAG2_MASK = 4,
    C2S_FLAG3_MASK = 5,
    C2S_OWN_MUTE = 6,
    C2S_STOPPED_TALKING = 7,
    C2S_AUDIO_ACK = 8,
    C2S_TEXT = 9,
    S2C_WELCOME = 10,
    S2C_CLIENT_JOINED = 11,
    S2C_CLIENT_LEFT = 12,
    S2C_SERVER_FLAGS = 13,
    S2C_CLOSE = 14,
    S2C_PLAYBACK_IDLE = 15,
    S2C_NOTHING = 16,
    S2C_TEXT = 17,
    S2C_DATA = 18,
    AUDIO_FIRST = 128,
    AUDIO_LAST = 255
  };
  enum { HEADER_SIZE = 7, MAGIC_SIZE = 3, TYPE_OFFSET = 3, SECOND_MAGIC_OFFSET = 4, BODY_OFFSET = 7 };
  // The leading value of the variable types is known once this many bytes are in.
  enum { LEADING_VALUE_END = BODY_OFFSET + 4 };
  enum { MAX_AUDIO_BYTES = 128, MAX_TEXT_BYTES = 1024, MAX_DATA_BYTES = 1024 };

  // The whole size of a packet of the type (without the leading value); 0 for an invalid type.
  static uint32_t GetPacketSize(int aType);
  static const char* GetMagicNumberString(int aType);
  // The uint32 at the start of the body for types 9, 17 and 18, -1 for others.
  static int64_t GetLeadingValue(int aType, const uint8_t* aBody);
  static bool IsAudio(int aType) { return aType >= AUDIO_FIRST && aType <= AUDIO_LAST; }
};

class KVoip_PacketReader
{
public:
  KVoip_PacketReader();
  // False for a bad packet (its reason logged); true otherwise, complete or not.
  bool Init(const uint8_t* someData, int aLength);
  bool MagicNumberOK();
  // Copies aCount bytes from the read position when the packet holds them.
  bool Read(void* aDestination, int aCount);
  bool ReadU32(uint32_t* aValueOut);
  bool ReadU8(uint8_t* aValueOut);

  int GetType() const { return myType; }
  // The whole size, with a variable type's body once its leading value is in.
  uint32_t GetPacketSize() const { return myPacketSize; }
  bool IsComplete() const { return myCompleteFlag; }
  bool HasMore() const { return myMoreFlag; }
  int GetReadPosition() const { return myReadPosition; }
  // The last Init's failure text (empty after a good one).
  const char* GetError() const { return myError; }

private:
  const uint8_t* myData;
  int myLength;
  int myType;
  uint32_t myPacketSize;
  int myReadPosition;
  bool myCompleteFlag;
  bool myMoreFlag;
  char myError[96];
};

class KVoip_PacketWriter
{
public:
  enum { BUFFER_SIZE = 4096 };
  KVoip_PacketWriter() : myUsed(0) {}
  // Appends when it fits; false (and nothing written) otherwise.
  bool Write(const void* aSource, int aCount);
  bool WriteU32(uint32_t aValue);
  bool WriteU8(uint8_t aValue);
  // Magic, type, magic.
  bool WriteHeader(int aType);
  // A packet without a body.
  bool WriteBarePacket(int aType) { return WriteHeader(aType); }
  int GetFree() const { return BUFFER_SIZE - myUsed; }
  int GetUsed() const { return myUsed; }
  const uint8_t* GetData() const { return myBuffer; }
  void Clear() { myUsed = 0; }

private:
  uint8_t myBuffer[BUFFER_SIZE];
  int myUsed;
};
