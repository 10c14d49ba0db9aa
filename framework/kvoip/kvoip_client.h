// The voice chat client: a thread that connects to a voice server over TCP,
// authenticates with the client id, keeps the server's 16 client slots,
// sends the microphone's voice (voice activation, push-to-talk or open
// microphone), plays what the server forwards and exchanges short texts and
// data records. Game-side calls take the client's mutex.
#pragma once

#include <atomic>
#include <cstdint>

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kt_mutex.h"
#include "kt_thread.h"
#include "kvoip_packets.h"

class KN_Connection;
class KN_TcpClientConnectionFactory;
class KVoip_AudioDevice;
class KVoip_AudioCodec;
class KVoip_PacketReader;
class KVoip_PacketWriter;

namespace KVoip_ClientState
{
enum { ENDED = 0, CREATED = 1, CONNECTING = 2, WAITING_FOR_WELCOME = 3, CONNECTED = 4 };
}

class KVoip_Client : public KT_Thread
{
public:
  enum { CAPTURE_BUFFER_SIZE = 16384, PLAYBACK_INPUT_SIZE = 1024, MAX_TEXT_CHARACTERS = 511 };
  // What the received lists keep at most; the oldest entry goes first.
  enum { MAX_RECEIVED_TEXTS = 256, MAX_RECEIVED_DATA = 256 };

  struct ReceivedText
  {
    uint32_t myId;
    KC_Str<KC_LocChar, 0> myText;
  };
  struct ReceivedData
  {
    uint8_t myData[KVoip_PacketTypes::MAX_DATA_BYTES];
    uint32_t myLength;
  };

  KVoip_Client(const char* aHost, uint32_t aPort, uint32_t aClientId, KVoip_AudioDevice* anAudioDevice,
               KVoip_AudioCodec* aCodec, float aPlaybackGain, float aSendGain);
  ~KVoip_Client() override;

  void Run() override;
  bool Connect(const char* aHost, uint32_t aPort);
  bool UpdateClient();
  int ReceiveFromServer();
  bool ProcessAudioFromServer(KVoip_PacketReader& aReader);
  bool WriteAudio(KVoip_PacketWriter& aPacketWriter);
  bool SendDataToServer(const void* someData, int aLength);
  bool CloseAndClear(int aState);

  void SetClientFlag1(uint32_t aClientId, bool aValue);
  void SetClientFlag2(uint32_t aClientId, bool aValue);
  void SetClientFlag3(uint32_t aClientId, bool aValue);
  void SetOwnMute(bool aValue);
  bool GetClientFlag1(uint32_t aClientId);
  bool GetClientFlag2(uint32_t aClientId);
  bool GetClientFlag3(uint32_t aClientId);
  bool GetServerFlag1(uint32_t aClientId);
  bool GetServerFlag2(uint32_t aClientId);
  bool GetOwnMute();
  void QueueTextMessage(const KC_LocChar* aText);
  void GetReceivedTexts(KC_GrowingArray<ReceivedText>& aListOut, bool aClearFlag);
  void ClearReceivedTexts();
  // Appends the received data records; clears them when asked.
  void GetReceivedData(KC_GrowingArray<ReceivedData>& aListOut, bool aClearFlag);
  void SetPushToTalk(bool aPressedFlag);
  void SetActivationLevel(float aLevel);
  // 0 voice activation, 1 push-to-talk, anything else open microphone.
  void SetTalkMode(int aMode);
  bool IsTransmitting();
  // The bytes of received voice the game wants held before playback.
  void SetPlaybackBufferSize(int aBytes);
  int GetPlaybackBufferSize();

  int GetState() const { return myState; }
  int GetServerIndex();
  int GetActivationLevel() const { return myActivationLevel; }
  // The id in a slot, 0 for a free one.
  uint32_t GetSlotId(int aSlot);
  // Packets taken from the server so far, and the updates that took in at
  // least one (the packets of one segment are all handled in one update).
  uint32_t GetPacketsReceived() const { return myPacketsReceived.load(); }
  uint32_t GetReceivingUpdates() const { return myReceivingUpdates.load(); }

private:
  struct Slot
  {
    uint32_t myId;
    uint32_t myUnused;
    bool myFlag1;
    bool myFlag2;
    bool myOwnMute;
    bool myFlag3;
    bool myServerFlag1;
    bool myServerFlag2;
  };

  void ResetSlot(int aSlot, uint32_t anId);
  Slot* FindSlot(uint32_t aClientId);
  bool BuildAndSendBatch();
  int HandleConnectedPacket(KVoip_PacketReader& aReader, bool* anAcknowledgeOut);
  void AppendStopTalking(KVoip_PacketWriter& aPacketWriter, bool* aStoppedOut);

  KC_StaticString<256> myHost;
  uint32_t myPort;
  std::atomic<int> myState;
  int myServerIndex;
  uint32_t myClientId;
  int myActivationLevel;
  uint32_t myQuietCount;
  KN_Connection* myConnection;
  KN_TcpClientConnectionFactory* myConnectionFactory;
  Slot mySlots[KVOIP_MAX_CLIENTS_PER_SERVER];
  KT_Mutex myMutex;
  KVoip_AudioDevice* myAudioDevice;
  KVoip_AudioCodec* myCodec;
  uint8_t* myCaptureBuffer;
  int myCaptureFill;
  uint8_t myPlaybackInput[PLAYBACK_INPUT_SIZE];
  int myPlaybackFill;
  bool myIdleFlag;
  bool myFlag1Dirty;
  bool myFlag2Dirty;
  bool myFlag3Dirty;
  bool myOwnMuteDirty;
  bool myTextsDirty;
  KC_GrowingArray<KC_Str<KC_LocChar, 0>> myOutgoingTexts;
  KC_GrowingArray<ReceivedText> myReceivedTexts;
  KC_GrowingArray<ReceivedData*> myReceivedData;
  int myPushToTalkKey;
  int myTalkMode;
  float mySendGain;
  float myPlaybackGain;
  int myPlaybackBufferSize = 0;
  std::atomic<uint32_t> myPacketsReceived{0};
  std::atomic<uint32_t> myReceivingUpdates{0};
};
