/*
 * Runs a voice connection on its own thread: connect, send the client id, wait for the welcome,
 * then loop roughly every 10 ms. Each pass of that loop drains the packets that have arrived,
 * updates the audio device and sends one batch holding changed flags, queued texts and encoded
 * microphone audio. Game-side setters don't touch the socket; they change a slot or a list under
 * myMutex and mark it dirty, and the next batch carries it. The welcome must come first, because
 * it gives the slot index that the own-mute calls need and switches capturing on. A false or
 * negative result from a step climbs up to Run, which closes the connection and leaves the state
 * at ENDED.
 */
#include "kvoip_client.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "kn_tcpconnection.h"
#include "kvoip_audio.h"
#include "kt_threadingtools.h"
#include "os_thread.h"

namespace
{
// Counted in captured bytes, not in time: at 16 kHz mono with 16-bit samples, 64000 bytes are two
// seconds of sound below the activation level. It is also the length of the fade-out in
// WriteAudio.
const uint32_t locQuietLimit = 64000;
// Bytes of the capture buffer kept while nobody talks.
const int locIdleKeepBytes = 2048;

// Puts the value together byte by byte, lowest first, so it works at an unaligned address and on a
// host of either byte order: 01 02 00 00 gives 513.
uint32_t ReadU32(const uint8_t* aData)
{
  return (uint32_t)aData[0] | (uint32_t)aData[1] << 8 | (uint32_t)aData[2] << 16 | (uint32_t)aData[3] << 24;
}
}

// The audio device and the codec are borrowed: the destructor doesn't delete them, so their owner
// must keep them alive longer than this object.
KVoip_Client::KVoip_Client(const char* aHost, uint32_t aPort, uint32_t aClientId, KVoip_AudioDevice* anAudioDevice,
                           KVoip_AudioCodec* aCodec, float aPlaybackGain, float aSendGain)
  : myPort(aPort), myState(KVoip_ClientState::CREATED), myServerIndex(-1), myClientId(aClientId),
    myActivationLevel(2500), myQuietCount(0), myConnection(nullptr),
    myConnectionFactory(new KN_TcpClientConnectionFactory), myAudioDevice(anAudioDevice), myCodec(aCodec),
    myCaptureBuffer(new uint8_t[CAPTURE_BUFFER_SIZE]), myCaptureFill(0), myPlaybackFill(0), myIdleFlag(true),
    myFlag1Dirty(false), myFlag2Dirty(false), myFlag3Dirty(false), myOwnMuteDirty(false), myTextsDirty(false),
    myOutgoingTexts(8, 2), myReceivedTexts(16, 4), myReceivedData(16, 8), myPushToTalkKey(0), myTalkMode(0),
    mySendGain(aSendGain), myPlaybackGain(aPlaybackGain)
{
  myHost = aHost ? aHost : "";
  memset(myCaptureBuffer, 0, CAPTURE_BUFFER_SIZE);
  memset(myPlaybackInput, 0, sizeof(myPlaybackInput));
  for (int i = 0; i < KVOIP_MAX_CLIENTS_PER_SERVER; ++i)
    ResetSlot(i, 0);
  // With no connection yet, this sends nothing; it only sets the starting state and makes sure the
  // device isn't capturing.
  CloseAndClear(KVoip_ClientState::CREATED);
}

// CloseAndClear still calls the audio device, so the device has to outlive the client. The
// received data records are raw owning pointers that CloseAndClear leaves alone, which is why they
// are deleted here.
KVoip_Client::~KVoip_Client()
{
  CloseAndClear(KVoip_ClientState::ENDED);
  delete myConnectionFactory;
  delete[] myCaptureBuffer;
  for (ReceivedData* locData : myReceivedData)
    delete locData;
}

// Gives the slot its default flags along with the id, so a new occupant doesn't inherit the
// settings made for the previous one. Id 0 marks the slot free. The dirty flags stay as they are,
// so a reset alone sends nothing.
void KVoip_Client::ResetSlot(int aSlot, uint32_t anId)
{
  Slot& locSlot = mySlots[aSlot];
  locSlot.myId = anId;
  locSlot.myUnused = 0;
  locSlot.myFlag1 = true;
  locSlot.myFlag2 = false;
  locSlot.myOwnMute = false;
  locSlot.myFlag3 = true;
  locSlot.myServerFlag1 = false;
  locSlot.myServerFlag2 = true;
}

// The caller must hold myMutex for as long as it uses the pointer, since the client thread
// rewrites the slots when clients join or leave.
KVoip_Client::Slot* KVoip_Client::FindSlot(uint32_t aClientId)
{
  // Free slots have id 0, so without this test a lookup of 0 would return the first free slot and
  // let a setter change it.
  if (aClientId == 0)
    return nullptr;
  for (Slot& locSlot : mySlots)
    if (locSlot.myId == aClientId)
      return &locSlot;
  return nullptr;
}

void KVoip_Client::Run()
{
  KT_ThreadingTools::SetThreadName("KVoip Client");
  // Voice must not wait behind the game's threads. Without the right to lower
  // its nice value the thread stays where it was, and says so.
  bool locRaised = false;
  int locPriority = OS_SetCurrentThreadPriorityHighest(&locRaised);
  if (!locRaised)
    KC_DEBUG(": VOIP thread priority not raised (not allowed here), staying at %d", locPriority);
  myState = KVoip_ClientState::CONNECTING;
  if (!Connect(myHost.GetString(), myPort))
  {
    KC_DEBUG(": CLIENT CONNECT ERROR!!!!!!!!!!!");
    CloseAndClear(KVoip_ClientState::ENDED);
    return;
  }
  bool locConnected = false;
  while (!IsStopping() && !locConnected)
  {
    KT_MutexLock locLock(myMutex);
    KC_ASSERT_TEXT(!myConnection, "!myConnection");
    // No attempt is running and no connection came of it. Leaving with myConnection still null
    // skips the update loop and goes straight to the final CloseAndClear.
    if (!myConnectionFactory->IsAttemptingConnection())
    {
      KC_DEBUG(": Connect failed");
      break;
    }
    KN_Connection* locConnection = nullptr;
    if (myConnectionFactory->AwaitConnection(&locConnection))
    {
      KC_DEBUG(": Connected OK!");
      myConnection = locConnection;
      KC_ASSERT_TEXT(myConnection, "myConnection");
      myState = KVoip_ClientState::WAITING_FOR_WELCOME;
      KVoip_PacketWriter locWriter;
      locWriter.WriteHeader(KVoip_PacketTypes::C2S_AUTH);
      locWriter.WriteU32(1);
      locWriter.WriteU32(myClientId);
      // The client id goes out by itself, ahead of any batch, because batches are built only in
      // the CONNECTED state, after the server has answered with its welcome.
      if (!SendDataToServer(locWriter.GetData(), locWriter.GetUsed()))
      {
        KC_DEBUG(": Send auth request failed");
        CloseAndClear(KVoip_ClientState::ENDED);
        return;
      }
      locConnected = true;
    }
    else
      OS_Sleep(10);
  }
  while (!IsStopping() && myConnection)
  {
    if (!UpdateClient())
      break;
    // The sleep is outside the mutex, which UpdateClient has released by now, so game-side calls
    // get their turn between updates.
    OS_Sleep(10);
  }
  // CloseAndClear takes no lock itself, and game threads may still be reading slots and lists.
  KT_MutexLock locLock(myMutex);
  CloseAndClear(KVoip_ClientState::ENDED);
}

// Only starts the attempt; Run then polls the factory until it yields a connection or gives up.
bool KVoip_Client::Connect(const char* aHost, uint32_t aPort)
{
  KC_ASSERT_TEXT(!myConnectionFactory->IsAttemptingConnection(), "!myConnectionFactory->IsAttemptingConnection()");
  KC_DEBUG(": VOIP trying to connect to port %d", (int)aPort);
  return myConnectionFactory->CreateConnection(aHost, aPort);
}

// One pass of the client's work. False means the connection is finished, and Run then leaves its
// loop and closes.
bool KVoip_Client::UpdateClient()
{
  KT_MutexLock locLock(myMutex);
  if (!myConnection)
    return false;
  int locResult;
  uint32_t locPacketsBefore = myPacketsReceived.load();
  // A positive result means a packet was handled and more bytes are waiting. Without the loop,
  // packets that arrived together would be handled one per pass, each about 10 ms after the last.
  while ((locResult = ReceiveFromServer()) > 0)
  {
  }
  if (myPacketsReceived.load() != locPacketsBefore)
    ++myReceivingUpdates;
  if (locResult < 0)
  {
    KC_DEBUG("ReceiveFromServer failed");
    return false;
  }
  // Before the welcome only receiving is done. Flags changed in that time stay dirty and go out
  // with the first batch.
  if (myState == KVoip_ClientState::CONNECTED)
  {
    if (!myAudioDevice->Update())
    {
      KC_DEBUG("AudioDevice update failed");
      return false;
    }
    if (!BuildAndSendBatch())
    {
      KC_DEBUG("Send to server failed");
      return false;
    }
  }
  return true;
}

// Collects everything into one writer and sends it with a single write. The dirty flags are
// cleared before the send; a failed send ends the connection, so there is no retry to keep them
// for.
bool KVoip_Client::BuildAndSendBatch()
{
  KVoip_PacketWriter locWriter;
  struct MaskPacket
  {
    bool* myDirty;
    int myType;
    bool Slot::*myFlag;
  };
  // Ties each dirty flag to its packet type and, through a member pointer, to the slot field it
  // covers, so one loop builds all three masks.
  const MaskPacket locMasks[3] = {{&myFlag1Dirty, KVoip_PacketTypes::C2S_FLAG1_MASK, &Slot::myFlag1},
                                  {&myFlag2Dirty, KVoip_PacketTypes::C2S_FLAG2_MASK, &Slot::myFlag2},
                                  {&myFlag3Dirty, KVoip_PacketTypes::C2S_FLAG3_MASK, &Slot::myFlag3}};
  for (const MaskPacket& locMask : locMasks)
  {
    if (!*locMask.myDirty)
      continue;
    // Bit i stands for slot i: with the flag set in slots 0 and 3 the mask is 9. The whole mask is
    // sent, so several changes between two batches become one packet. Free slots count too, with
    // their default values.
    uint32_t locBits = 0;
    for (int i = 0; i < KVOIP_MAX_CLIENTS_PER_SERVER; ++i)
      if (mySlots[i].*locMask.myFlag)
        locBits |= 1u << i;
    locWriter.WriteHeader(locMask.myType);
    locWriter.WriteU32(locBits);
    *locMask.myDirty = false;
  }
  if (myOwnMuteDirty && myServerIndex >= 0)
  {
    locWriter.WriteHeader(KVoip_PacketTypes::C2S_OWN_MUTE);
    locWriter.WriteU8(mySlots[myServerIndex].myOwnMute ? 1 : 0);
    myOwnMuteDirty = false;
  }
  if (myTextsDirty)
  {
    int locSent = 0;
    for (; locSent < myOutgoingTexts.Count(); ++locSent)
    {
      const KC_Str<KC_LocChar, 0>& locText = myOutgoingTexts[locSent];
      int locCharacters = locText.GetLength();
      // Two bytes a character plus a two-byte terminator: a text of three characters takes 8
      // bytes.
      uint32_t locBytes = (uint32_t)(2 * locCharacters + 2);
      // A text is never split. The loop stops at the first one that doesn't fit with its header
      // and length value, which also keeps the texts in the order they were queued.
      if (locWriter.GetFree() < KVoip_PacketTypes::LEADING_VALUE_END + (int)locBytes)
        break;
      locWriter.WriteHeader(KVoip_PacketTypes::C2S_TEXT);
      locWriter.WriteU32(locBytes);
      // Runs up to and including the length, so the terminating zero is written as well, matching
      // the extra 2 in locBytes.
      for (int c = 0; c <= locCharacters; ++c)
      {
        uint16_t locChar = (uint16_t)locText.GetString()[c];
        uint8_t locPair[2] = {(uint8_t)locChar, (uint8_t)(locChar >> 8)};
        locWriter.Write(locPair, 2);
      }
    }
    // What did not fit in this batch goes in the next one.
    for (int i = 0; i < locSent; ++i)
      myOutgoingTexts.RemoveAtIndex(0);
    myTextsDirty = myOutgoingTexts.Count() > 0;
  }
  if (!WriteAudio(locWriter))
    return false;
  // Nothing changed and nobody is talking, so this pass sends no bytes.
  if (locWriter.GetUsed() == 0)
    return true;
  return SendDataToServer(locWriter.GetData(), locWriter.GetUsed());
}

// STATUS_NOTHING counts as a failure for a write, while ReceiveFromServer accepts it as simply no
// new data.
bool KVoip_Client::SendDataToServer(const void* someData, int aLength)
{
  int locStatus = myConnection->Write(someData, aLength);
  if (locStatus == KN_Connection::STATUS_NOTHING || locStatus == KN_Connection::STATUS_FAILED)
  {
    KC_DEBUG(": CLIENT SEND FAILED");
    return false;
  }
  KC_ASSERT_TEXT(locStatus == KN_Connection::STATUS_OK, "0");
  return locStatus == KN_Connection::STATUS_OK;
}

// Handles at most one packet. Returns 1 when more data follows it, 0 when there is nothing
// complete to handle or nothing after it, and -1 when the connection must end.
int KVoip_Client::ReceiveFromServer()
{
  int locStatus = myConnection->Receive();
  if (locStatus == KN_Connection::STATUS_FAILED)
  {
    KC_DEBUG(": Connection broken");
    return -1;
  }
  // STATUS_NOTHING isn't an error here: bytes taken in by an earlier call may still hold a packet
  // that hasn't been handled.
  if (locStatus != KN_Connection::STATUS_OK && locStatus != KN_Connection::STATUS_NOTHING)
  {
    KC_DEBUG("Received unknown error from connection (%d)", locStatus);
    return -1;
  }
  KVoip_PacketReader locReader;
  if (!locReader.Init(myConnection->GetData(), myConnection->GetDataLength()))
  {
    KC_DEBUG("KVoip_PacketReader.Init() failed, shutting down");
    return -1;
  }
  // A text or data record's length is checked as soon as it is in, not once
  // the whole (possibly huge) packet has arrived.
  int locType = locReader.GetType();
  if ((locType == KVoip_PacketTypes::S2C_TEXT || locType == KVoip_PacketTypes::S2C_DATA) &&
      myConnection->GetDataLength() >= KVoip_PacketTypes::LEADING_VALUE_END &&
      myState == KVoip_ClientState::CONNECTED)
  {
    uint32_t locLength = ReadU32(myConnection->GetData() + KVoip_PacketTypes::BODY_OFFSET);
    if (locType == KVoip_PacketTypes::S2C_TEXT && locLength > KVoip_PacketTypes::MAX_TEXT_BYTES)
    {
      KC_DEBUG("(%d) invalid stringSize (%d)", 411, (int)locLength);
      return -1;
    }
    if (locType == KVoip_PacketTypes::S2C_DATA && locLength > KVoip_PacketTypes::MAX_DATA_BYTES)
    {
      KC_DEBUG("(%d) pair.mySecond to large (%d)", 436, (int)locLength);
      return -1;
    }
  }
  // Nothing has been consumed, so the partial packet stays in the connection's buffer and is
  // looked at again on the next update.
  if (!locReader.IsComplete())
    return 0;
  bool locAcknowledge = false;
  if (myState == KVoip_ClientState::WAITING_FOR_WELCOME)
  {
    if (locType != KVoip_PacketTypes::S2C_WELCOME)
    {
      KC_DEBUG(": Got other packet than welcome, when waiting for welcome...");
      return -1;
    }
    uint32_t locIndex = 0;
    locReader.ReadU32(&locIndex);
    // The cast turns values from 2^31 up into negative numbers: 0xFFFFFFFF becomes -1 and is
    // refused by the next test.
    myServerIndex = (int)locIndex;
    if (myServerIndex < 0)
    {
      KC_DEBUG("myServerIndex < 0, shutting down (%d)", myServerIndex);
      return -1;
    }
    if (myServerIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)
    {
      // The own slot must be one of the 16.
      KC_DEBUG("(%d): (serverIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)", myServerIndex);
      // The index is used directly on mySlots elsewhere, so a refused value must not stay behind.
      myServerIndex = -1;
      return -1;
    }
    // With the own id in its slot, the calls that take a client id work for this client too.
    mySlots[myServerIndex].myId = myClientId;
    mySlots[myServerIndex].myFlag1 = true;
    myState = KVoip_ClientState::CONNECTED;
    // The microphone is switched on only now, once there is a server to send to; CloseAndClear
    // switches it off again.
    myAudioDevice->SetCapturing(true);
  }
  else if (myState == KVoip_ClientState::CONNECTED)
  {
    int locResult = HandleConnectedPacket(locReader, &locAcknowledge);
    if (locResult < 0)
      return -1;
  }
  // Done after the handler has finished reading, and by the whole packet size, so the next call
  // starts at a header even when the handler left part of the body unread.
  myConnection->ConsumeData((int)locReader.GetPacketSize());
  ++myPacketsReceived;
  // Written straight to the connection instead of waiting for the batch, one for each audio packet
  // accepted, including one whose bytes were dropped in a buffer flush.
  if (locAcknowledge)
  {
    KVoip_PacketWriter locWriter;
    locWriter.WriteBarePacket(KVoip_PacketTypes::C2S_AUDIO_ACK);
    int locAckStatus = myConnection->Write(locWriter.GetData(), locWriter.GetUsed());
    if (locAckStatus == KN_Connection::STATUS_NOTHING || locAckStatus == KN_Connection::STATUS_FAILED)
      return -1;
  }
  return locReader.HasMore() ? 1 : 0;
}

// Returns 0 to carry on and -1 to end the connection. Types it doesn't know are ignored, and the
// caller still consumes them.
int KVoip_Client::HandleConnectedPacket(KVoip_PacketReader& aReader, bool* anAcknowledgeOut)
{
  int locType = aReader.GetType();
  switch (locType)
  {
  case KVoip_PacketTypes::S2C_CLIENT_JOINED:
  case KVoip_PacketTypes::S2C_CLIENT_LEFT:
  {
    uint32_t locId = 0;
    uint8_t locIndex = 0;
    aReader.ReadU32(&locId);
    aReader.ReadU8(&locIndex);
    // The index comes from the network and is about to address mySlots, so it must be below the
    // slot count.
    if (locIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)
    {
      KC_DEBUG("(%d): (serverIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)", locType == KVoip_PacketTypes::S2C_CLIENT_JOINED ? 360 : 376);
      return -1;
    }
    // Both packets have the same layout; a leaving client's slot is reset with id 0, which frees
    // it.
    ResetSlot(locIndex, locType == KVoip_PacketTypes::S2C_CLIENT_JOINED ? locId : 0);
    return 0;
  }
  case KVoip_PacketTypes::S2C_SERVER_FLAGS:
  {
    uint32_t locMaskA = 0;
    uint32_t locMaskB = 0;
    aReader.ReadU32(&locMaskA);
    aReader.ReadU32(&locMaskB);
    // Bit i belongs to slot i, so a first mask of 5 sets myServerFlag1 in slots 0 and 2 and clears
    // it in the others.
    for (int i = 0; i < KVOIP_MAX_CLIENTS_PER_SERVER; ++i)
    {
      mySlots[i].myServerFlag1 = (locMaskA >> i) & 1;
      mySlots[i].myServerFlag2 = (locMaskB >> i) & 1;
    }
    return 0;
  }
  case KVoip_PacketTypes::S2C_CLOSE:
    KC_DEBUG("(%d): Got KVoip_PacketTypes::S2C_CLOSE", 348);
    return -1;
  case KVoip_PacketTypes::S2C_PLAYBACK_IDLE:
    myAudioDevice->Write(nullptr);
    return 0;
  case KVoip_PacketTypes::S2C_TEXT:
  {
    uint32_t locLength = 0;
    uint32_t locId = 0;
    aReader.ReadU32(&locLength);
    aReader.ReadU32(&locId);
    // locBytes has a fixed size, so this limit must hold before the read below.
    if (locLength > KVoip_PacketTypes::MAX_TEXT_BYTES)
    {
      KC_DEBUG("(%d) invalid stringSize (%d)", 411, (int)locLength);
      return -1;
    }
    uint8_t locBytes[KVoip_PacketTypes::MAX_TEXT_BYTES];
    aReader.Read(locBytes, (int)locLength);
    KC_LocChar locText[KVoip_PacketTypes::MAX_TEXT_BYTES / 2 + 1];
    int locCount = 0;
    // An odd last byte is ignored: a length of 7 gives at most three characters. The text ends at
    // the first zero, and locText has one element more than the longest text for the terminator.
    for (; locCount < (int)locLength / 2; ++locCount)
    {
      KC_LocChar locChar = (KC_LocChar)(locBytes[2 * locCount] | locBytes[2 * locCount + 1] << 8);
      if (locChar == 0)
        break;
      locText[locCount] = locChar;
    }
    locText[locCount] = 0;
    KT_MutexLock locLock(myMutex);
    if (myReceivedTexts.Count() >= MAX_RECEIVED_TEXTS)
    {
      KC_DEBUG("KVoip_Client: %d received texts are waiting, the oldest is dropped", myReceivedTexts.Count());
      myReceivedTexts.RemoveAtIndex(0);
    }
    ReceivedText locEntry;
    locEntry.myId = locId;
    locEntry.myText = locText;
    myReceivedTexts.Add(locEntry);
    return 0;
  }
  case KVoip_PacketTypes::S2C_DATA:
  {
    uint32_t locLength = 0;
    aReader.ReadU32(&locLength);
    if (locLength > KVoip_PacketTypes::MAX_DATA_BYTES)
    {
      KC_DEBUG("(%d) pair.mySecond to large (%d)", 436, (int)locLength);
      return -1;
    }
    ReceivedData* locData = new ReceivedData;
    // GetReceivedData copies the whole record, so the part beyond myLength is zeroed rather than
    // left uninitialised.
    memset(locData->myData, 0, sizeof(locData->myData));
    locData->myLength = locLength;
    aReader.Read(locData->myData, (int)locLength);
    if (myReceivedData.Count() >= MAX_RECEIVED_DATA)
    {
      KC_DEBUG("KVoip_Client: %d received data records are waiting, the oldest is dropped", myReceivedData.Count());
      // The list holds plain pointers, so removing the entry wouldn't free the record.
      delete myReceivedData[0];
      myReceivedData.RemoveAtIndex(0);
    }
    myReceivedData.Add(locData);
    return 0;
  }
  default:
    if (KVoip_PacketTypes::IsAudio(locType))
    {
      if (!ProcessAudioFromServer(aReader))
      {
        KC_DEBUG("(%d): ProcessAudioFromServer() ERROR", 446);
        return -1;
      }
      *anAcknowledgeOut = true;
    }
    return 0;
  }
}

// Adds the packet's bytes to whatever was left undecoded, then decodes and plays until the codec
// yields nothing more. False ends the connection; lost sound alone doesn't.
bool KVoip_Client::ProcessAudioFromServer(KVoip_PacketReader& aReader)
{
  // An audio packet has no length field: the low seven bits of its type hold the length minus one,
  // so 0 means 1 byte and 127 means 128 bytes.
  int locCount = (aReader.GetType() & 127) + 1;
  // With 1000 bytes held, a 40-byte packet would make 1040, over the 1024 limit. The held bytes
  // and the new packet are both dropped, and the connection goes on.
  if (myPlaybackFill + locCount > PLAYBACK_INPUT_SIZE)
  {
    myPlaybackFill = 0;
    KC_DEBUG(": BUFFER FULL - FLUSH!");
    return true;
  }
  aReader.Read(myPlaybackInput + myPlaybackFill, locCount);
  myPlaybackFill += locCount;
  // Static storage keeps this 16 KB buffer off the thread's stack, and thread_local gives each
  // thread its own.
  static thread_local uint8_t locOutput[CAPTURE_BUFFER_SIZE];
  while (myPlaybackFill > 0)
  {
    KVoip_CodecData locData;
    memset(&locData, 0, sizeof(locData));
    locData.mySource = myPlaybackInput;
    locData.mySourceSize = myPlaybackFill;
    locData.myDestination = locOutput;
    locData.myDestinationSize = CAPTURE_BUFFER_SIZE;
    locData.myGain = myPlaybackGain;
    if (!myCodec->Decode(&locData))
    {
      KC_DEBUG(": CODEC DECODE ERROR!");
      return false;
    }
    memmove(myPlaybackInput, myPlaybackInput + locData.myConsumed, (size_t)(myPlaybackFill - locData.myConsumed));
    myPlaybackFill -= locData.myConsumed;
    // The codec made no sound from what it had; the remaining bytes wait for the next packet to
    // complete them.
    if (locData.myProduced == 0)
      break;
    KVoip_PlaybackChunk locChunk = {locOutput, locData.myProduced, 0};
    if (!myAudioDevice->Write(&locChunk))
    {
      KC_DEBUG(": Audio playback ERROR!");
      return false;
    }
    // The device took nothing. The chunk isn't offered again, so a full device costs a gap in the
    // sound and not the connection.
    if (locChunk.myWritten == 0)
      KC_DEBUG(": We pushed too much data to the playback device. %d bytes lost.", locData.myProduced);
  }
  return true;
}

// Tells the server only on the change from talking to idle. WriteAudio may call it for many frames
// in one pass, and myIdleFlag together with aStoppedOut keeps that to one message.
void KVoip_Client::AppendStopTalking(KVoip_PacketWriter& aPacketWriter, bool* aStoppedOut)
{
  if (!myIdleFlag && !*aStoppedOut)
  {
    if (aPacketWriter.GetFree() >= KVoip_PacketTypes::HEADER_SIZE)
      aPacketWriter.WriteBarePacket(KVoip_PacketTypes::C2S_STOPPED_TALKING);
    *aStoppedOut = true;
  }
  myIdleFlag = true;
}

// Takes in new microphone data, decides while idle whether talking has begun, then encodes frame
// by frame. Each frame is either sent or dropped according to mute, talk mode and level, and bytes
// that don't make a full frame wait for the next pass.
bool KVoip_Client::WriteAudio(KVoip_PacketWriter& aPacketWriter)
{
  KC_ASSERT_TEXT(GetState() == KVoip_ClientState::CONNECTED, "GetState() == KVoip_ClientState::CONNECTED");
  KVoip_RecordRequest locRequest = {myCaptureBuffer + myCaptureFill, CAPTURE_BUFFER_SIZE - myCaptureFill, 0};
  if (locRequest.myCapacity > 0 && myAudioDevice->FetchRecordedData(&locRequest) && locRequest.myFetched > 0)
    myCaptureFill += locRequest.myFetched;
  if (myIdleFlag && myCaptureFill > 0)
  {
    bool locStart = false;
    if (myTalkMode == 0)
    {
      // Starting takes 10 percent more than going on: at level 2500 a sample must exceed 2750 to
      // start, while a peak of 2500 keeps it going. The gap stops sound near the level from
      // switching back and forth.
      int locThreshold = myActivationLevel * 11 / 10;
      for (int i = 0; i + 1 < myCaptureFill && !locStart; i += 2)
      {
        int16_t locSample;
        memcpy(&locSample, myCaptureBuffer + i, 2);
        // Negated as an int, because -32768 has no positive counterpart in 16 bits.
        int locAbs = locSample < 0 ? -(int)locSample : locSample;
        locStart = locAbs > locThreshold;
      }
    }
    else if (myTalkMode == 1)
      locStart = myPushToTalkKey != 0;
    else
      // An open microphone sends whatever it hears.
      locStart = true;
    if (!locStart)
    {
      // Keeps the newest 2048 bytes, 1024 samples or 64 ms at 16 kHz, so the sound just before the
      // trigger is sent too and the start of a word isn't cut off.
      if (myCaptureFill > locIdleKeepBytes)
      {
        memmove(myCaptureBuffer, myCaptureBuffer + myCaptureFill - locIdleKeepBytes, locIdleKeepBytes);
        myCaptureFill = locIdleKeepBytes;
      }
      return true;
    }
  }
  bool locStopped = false;
  uint8_t locEncoded[KVoip_PacketTypes::MAX_AUDIO_BYTES];
  while (myCaptureFill > 0)
  {
    KVoip_CodecData locData;
    memset(&locData, 0, sizeof(locData));
    locData.mySource = myCaptureBuffer;
    locData.mySourceSize = myCaptureFill;
    locData.myDestination = locEncoded;
    locData.myDestinationSize = KVoip_PacketTypes::MAX_AUDIO_BYTES;
    // myQuietCount can run past the limit, and the unsigned subtraction below would then wrap
    // round, so it is capped first.
    uint32_t locQuiet = myQuietCount < locQuietLimit ? myQuietCount : locQuietLimit;
    // Fades the sound out as the quiet lasts: after 32000 quiet bytes the gain is half of
    // mySendGain, and at 64000 it is zero.
    locData.myGain = (float)(locQuietLimit - locQuiet) / (float)locQuietLimit * mySendGain;
    if (!myCodec->Encode(&locData))
    {
      KC_DEBUG(": CODEC ERROR!");
      return false;
    }
    // Too little captured sound for the codec to produce a packet; it stays in the buffer for the
    // next pass.
    if (locData.myProduced == 0)
      break;
    bool locSend = false;
    bool locOwnMute = myServerIndex >= 0 && mySlots[myServerIndex].myOwnMute;
    // Mute is tested before the talk mode and so overrides it. The frame is still taken out of the
    // buffer below, so sound recorded while muted isn't sent later.
    if (locOwnMute)
    {
      myQuietCount = locQuietLimit;
      AppendStopTalking(aPacketWriter, &locStopped);
    }
    else if (myTalkMode == 1)
    {
      if (!myPushToTalkKey)
      {
        myQuietCount = locQuietLimit;
        AppendStopTalking(aPacketWriter, &locStopped);
      }
      else
      {
        myQuietCount = 0;
        locSend = true;
      }
    }
    else if (myTalkMode == 0)
    {
      int locLevel = myIdleFlag ? myActivationLevel * 11 / 10 : myActivationLevel;
      if (locData.myPeak < locLevel)
      {
        // A quiet frame is still sent until 64000 quiet bytes have added up, which carries short
        // pauses between words. One frame at or above the level sets the count back to zero.
        myQuietCount += (uint32_t)locData.myConsumed;
        if (myQuietCount > locQuietLimit - 1)
          AppendStopTalking(aPacketWriter, &locStopped);
        else
          locSend = true;
      }
      else
      {
        myQuietCount = 0;
        locSend = true;
      }
    }
    else
    {
      if (myQuietCount > locQuietLimit - 1)
        AppendStopTalking(aPacketWriter, &locStopped);
      else
        locSend = true;
    }
    if (locSend)
    {
      int locPacketSize = locData.myProduced + KVoip_PacketTypes::HEADER_SIZE;
      // Leaves before the frame is removed from the capture buffer, so its sound is encoded again
      // for the next batch.
      if (aPacketWriter.GetFree() < locPacketSize)
      {
        KC_DEBUG(": aPacketWriter is full, can't write bytes to send!");
        break;
      }
      myIdleFlag = false;
      // The length travels in the type, as ProcessAudioFromServer expects: 38 bytes are sent as
      // AUDIO_FIRST + 37.
      aPacketWriter.WriteHeader(KVoip_PacketTypes::AUDIO_FIRST + locData.myProduced - 1);
      aPacketWriter.Write(locEncoded, locData.myProduced);
    }
    // The loop ends only because the fill shrinks; a codec that produced output without consuming
    // input would keep it running.
    KC_ASSERT_TEXT(locData.myConsumed, "codecData.myConsumedSize");
    memmove(myCaptureBuffer, myCaptureBuffer + locData.myConsumed, (size_t)(myCaptureFill - locData.myConsumed));
    myCaptureFill -= locData.myConsumed;
  }
  return true;
}

// Brings the object back to an unconnected state and always returns true. Texts in both directions
// are dropped, but received data records are kept, so the game can still fetch them after the
// connection ends.
bool KVoip_Client::CloseAndClear(int aState)
{
  if (myConnection)
  {
    KVoip_PacketWriter locWriter;
    locWriter.WriteBarePacket(KVoip_PacketTypes::C2S_CLOSE);
    // The result is ignored: the connection is deleted next whether or not the message got out.
    myConnection->Write(locWriter.GetData(), locWriter.GetUsed());
    delete myConnection;
    myConnection = nullptr;
  }
  myServerIndex = -1;
  myState = aState;
  myIdleFlag = true;
  myFlag1Dirty = myFlag2Dirty = myFlag3Dirty = myOwnMuteDirty = myTextsDirty = false;
  myOutgoingTexts.RemoveAll();
  myReceivedTexts.RemoveAll();
  for (int i = 0; i < KVOIP_MAX_CLIENTS_PER_SERVER; ++i)
    ResetSlot(i, 0);
  if (myAudioDevice)
    myAudioDevice->SetCapturing(false);
  return true;
}

// An id without a slot is ignored. Otherwise the value is stored and the mask marked dirty, even
// if nothing changed, and the client thread sends it with its next batch.
void KVoip_Client::SetClientFlag1(uint32_t aClientId, bool aValue)
{
  KT_MutexLock locLock(myMutex);
  if (Slot* locSlot = FindSlot(aClientId))
  {
    locSlot->myFlag1 = aValue;
    myFlag1Dirty = true;
  }
}

void KVoip_Client::SetClientFlag2(uint32_t aClientId, bool aValue)
{
  KT_MutexLock locLock(myMutex);
  if (Slot* locSlot = FindSlot(aClientId))
  {
    locSlot->myFlag2 = aValue;
    myFlag2Dirty = true;
  }
}

void KVoip_Client::SetClientFlag3(uint32_t aClientId, bool aValue)
{
  KT_MutexLock locLock(myMutex);
  if (Slot* locSlot = FindSlot(aClientId))
  {
    locSlot->myFlag3 = aValue;
    myFlag3Dirty = true;
  }
}

// Needs the index from the welcome; an earlier call changes nothing. WriteAudio reads the same
// flag, so the microphone falls silent from the next pass without waiting for the server.
void KVoip_Client::SetOwnMute(bool aValue)
{
  KT_MutexLock locLock(myMutex);
  KC_ASSERT_TEXT(myServerIndex >= 0, "myServerIndex >= 0 && \"Must be called after client is connected\"");
  if (myServerIndex < 0)
    return;
  mySlots[myServerIndex].myOwnMute = aValue;
  myOwnMuteDirty = true;
}

bool KVoip_Client::GetOwnMute()
{
  KT_MutexLock locLock(myMutex);
  KC_ASSERT_TEXT(myServerIndex >= 0, "myServerIndex >= 0 && \"Must be called after client is connected\"");
  return myServerIndex >= 0 && mySlots[myServerIndex].myOwnMute;
}

// False also means that the id has no slot, although a newly filled slot starts with this flag
// true.
bool KVoip_Client::GetClientFlag1(uint32_t aClientId)
{
  KT_MutexLock locLock(myMutex);
  Slot* locSlot = FindSlot(aClientId);
  return locSlot && locSlot->myFlag1;
}

bool KVoip_Client::GetClientFlag2(uint32_t aClientId)
{
  KT_MutexLock locLock(myMutex);
  Slot* locSlot = FindSlot(aClientId);
  return locSlot && locSlot->myFlag2;
}

bool KVoip_Client::GetClientFlag3(uint32_t aClientId)
{
  KT_MutexLock locLock(myMutex);
  Slot* locSlot = FindSlot(aClientId);
  return locSlot && locSlot->myFlag3;
}

bool KVoip_Client::GetServerFlag1(uint32_t aClientId)
{
  KT_MutexLock locLock(myMutex);
  Slot* locSlot = FindSlot(aClientId);
  return locSlot && locSlot->myServerFlag1;
}

bool KVoip_Client::GetServerFlag2(uint32_t aClientId)
{
  KT_MutexLock locLock(myMutex);
  Slot* locSlot = FindSlot(aClientId);
  return locSlot && locSlot->myServerFlag2;
}

int KVoip_Client::GetServerIndex()
{
  KT_MutexLock locLock(myMutex);
  return myServerIndex;
}

// An index out of range gives 0, the same answer as a free slot.
uint32_t KVoip_Client::GetSlotId(int aSlot)
{
  KT_MutexLock locLock(myMutex);
  return aSlot >= 0 && aSlot < KVOIP_MAX_CLIENTS_PER_SERVER ? mySlots[aSlot].myId : 0;
}

void KVoip_Client::QueueTextMessage(const KC_LocChar* aText)
{
  if (!aText || !aText[0])
    return;
  KC_Str<KC_LocChar, 0> locText(aText);
  // 511 characters and the terminator make 1024 bytes on the wire, so a longer text is cut rather
  // than refused.
  if (locText.GetLength() > MAX_TEXT_CHARACTERS)
  {
    KC_LocChar locCut[MAX_TEXT_CHARACTERS + 1];
    memcpy(locCut, aText, MAX_TEXT_CHARACTERS * sizeof(KC_LocChar));
    locCut[MAX_TEXT_CHARACTERS] = 0;
    locText = locCut;
  }
  KT_MutexLock locLock(myMutex);
  myOutgoingTexts.Add(locText);
  myTextsDirty = true;
}

// Appends copies to the caller's list without emptying it first. Unless aClearFlag is set, the
// next call hands out the same texts again.
void KVoip_Client::GetReceivedTexts(KC_GrowingArray<ReceivedText>& aListOut, bool aClearFlag)
{
  KT_MutexLock locLock(myMutex);
  for (const ReceivedText& locText : myReceivedTexts)
    aListOut.Add(locText);
  if (aClearFlag)
    myReceivedTexts.RemoveAll();
}

void KVoip_Client::ClearReceivedTexts()
{
  KT_MutexLock locLock(myMutex);
  myReceivedTexts.RemoveAll();
}

void KVoip_Client::GetReceivedData(KC_GrowingArray<ReceivedData>& aListOut, bool aClearFlag)
{
  KT_MutexLock locLock(myMutex);
  for (ReceivedData* locData : myReceivedData)
    aListOut.Add(*locData);
  // The caller has its own copies by now, so the records can be freed before their pointers are
  // removed.
  if (aClearFlag)
  {
    for (ReceivedData* locData : myReceivedData)
      delete locData;
    myReceivedData.RemoveAll();
  }
}

void KVoip_Client::SetPushToTalk(bool aPressedFlag)
{
  KT_MutexLock locLock(myMutex);
  myPushToTalkKey = aPressedFlag ? 1 : 0;
}

// Scales a fraction of full volume to a 16-bit sample value, with a floor of 500: 0.1 gives 3276,
// while 0.01 would give 327 and is raised to 500.
void KVoip_Client::SetActivationLevel(float aLevel)
{
  KT_MutexLock locLock(myMutex);
  int locLevel = (int)(aLevel * 32768.0f);
  myActivationLevel = locLevel > 500 ? locLevel : 500;
}

void KVoip_Client::SetTalkMode(int aMode)
{
  KT_MutexLock locLock(myMutex);
  myTalkMode = aMode;
}

void KVoip_Client::SetPlaybackBufferSize(int aBytes)
{
  KT_MutexLock locLock(myMutex);
  myPlaybackBufferSize = aBytes;
}

int KVoip_Client::GetPlaybackBufferSize()
{
  KT_MutexLock locLock(myMutex);
  return myPlaybackBufferSize;
}

// Stays true through the fade after the last loud frame, because myIdleFlag is set only once the
// quiet limit is reached.
bool KVoip_Client::IsTransmitting()
{
  KT_MutexLock locLock(myMutex);
  return !myIdleFlag;
}
