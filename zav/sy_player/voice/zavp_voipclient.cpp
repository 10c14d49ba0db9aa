/*
 * Runs the game's voice chat: it sets up a Miles audio device, a Speex codec and a KVoip_Client,
 * and decides for each player slot whether that voice is open or closed. CreateAudioDevice must
 * succeed before Start, and the device, shared by all objects of the class, has to remain until
 * Stop has ended the client that was given it. Slots, records and voice ids come through
 * ourSlotSource; slots without a voice id are skipped. Team, spectator state and the mute list go
 * into VoiceFor, and SetVoice passes its answer to the client as flags. Without a client most
 * calls do nothing or answer false.
 */
#include "zavp_voipclient.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ks2_milesengine.h"
#include "kvoip_audiocodecspeex.h"
#include "kvoip_audiodevicemiles.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "zavp_root.h"

namespace
{
// The range is tested before the cast, which would otherwise wrap a large slot number onto another
// player.
const SYCO_PlayerInfo* RootPlayerInfo(int aSlot)
{
  return ZAVP_Root::ourMission && aSlot >= 0 && aSlot < ZAVP_VoipClient::NUM_SLOTS
           ? ZAVP_Root::ourMission->GetPlayerInfo((uint8_t)aSlot)
           : nullptr;
}

// Gives -1 until mission, player and record all exist; UpdatePlayer then works without a local
// record.
int RootLocalSlot()
{
  if (!ZAVP_Root::ourMission || !ZAVP_Root::ourPlayer || !ZAVP_Root::ourPlayer->GetPlayerInfo())
    return -1;
  return ZAVP_Root::ourMission->GetSlotForPlayerInfo(ZAVP_Root::ourPlayer->GetPlayerInfo());
}

// The mission's records do not carry the voice id yet: until the player
// installs its own look-up no slot has a voice.
int RootVoiceId(int) { return 0; }
}

ZAVP_VoipClient::SlotSource ZAVP_VoipClient::ourSlotSource = {&RootPlayerInfo, &RootLocalSlot, &RootVoiceId};
KVoip_AudioDeviceMiles* ZAVP_VoipClient::ourClientAudioDevice = nullptr;

// myAllOpen starts true, so remote players who are updated before the local one are open unless
// muted.
ZAVP_VoipClient::ZAVP_VoipClient()
  : myCodec(nullptr), myClient(nullptr), myMuteListReady(false), myMicrophoneState(false), myAllOpen(true)
{
}

ZAVP_VoipClient::~ZAVP_VoipClient()
{
  // Stop only empties the mute list; its storage is dealt with afterwards.
  Stop();
  myMutedPlayers.Realloc(0);
}

bool ZAVP_VoipClient::CreateAudioDevice()
{
  KC_ASSERT_TEXT(!ourClientAudioDevice, "!ourClientAudioDevice");
  // A second call leaves the existing device alone and reports false, so false does not mean that
  // there is no device.
  if (ourClientAudioDevice)
    return false;
  KS2_MilesEngine* locEngine = KS2_MilesEngine::GetInstance();
  if (!locEngine)
  {
    KC_ERROR(": no sound engine, voice chat is off");
    return false;
  }
  ourClientAudioDevice = new KVoip_AudioDeviceMiles();
  if (!ourClientAudioDevice->Setup("", locEngine->GetDigitalDriver()))
  {
    KC_ERROR(": the voice audio device could not be set up (no capture device?), voice chat is off");
    // Resets the static pointer too. Start takes a non-null pointer as a working device, so a
    // half-built one must not stay.
    DestroyAudioDevice();
    return false;
  }
  return true;
}

void ZAVP_VoipClient::DestroyAudioDevice()
{
  delete ourClientAudioDevice;
  ourClientAudioDevice = nullptr;
}

float ZAVP_VoipClient::GetInputLevel() { return ourClientAudioDevice ? ourClientAudioDevice->GetInputLevel() : 0.0f; }

int ZAVP_VoipClient::PlaybackBufferBytes(float aBufferSeconds)
{
  const float locBytes = aBufferSeconds * (float)PLAYBACK_BYTES_PER_SECOND;
  // Negative, huge or not-a-number times from the settings end at the limits.
  if (!(locBytes > (float)MIN_PLAYBACK_BUFFER_BYTES))
    return MIN_PLAYBACK_BUFFER_BYTES;
  // Caps the buffer at 64 seconds of sound, so 100 seconds gives the same size as 64. The limit
  // also keeps the value within int, since converting a larger float is undefined.
  if (locBytes >= (float)(PLAYBACK_BYTES_PER_SECOND * 64))
    return PLAYBACK_BYTES_PER_SECOND * 64;
  return (int)locBytes;
}

// Builds the parts in order and gives up at the first that fails. Once the codec exists, each
// failure goes through Stop, which removes what was built and also empties the mute list.
bool ZAVP_VoipClient::Start(const char* anAddress, int aClientId, int aPort, float aPlaybackGain, float aSendGain,
                            float aBufferSeconds)
{
  if (myClient)
  {
    KC_ERROR(": the voice client runs already");
    return false;
  }
  if (!KS2_Engine::GetInstance())
  {
    KC_ERROR(": no sound engine, voice chat is off");
    return false;
  }
  // The list is set up once per object, here or in SetMuted, whichever comes first. The flag
  // prevents a second Init, so mutes made before Start are still there afterwards.
  if (!myMuteListReady)
  {
    if (!myMutedPlayers.Init(16, 8, true))
    {
      KC_ERROR(": the mute list could not be set up");
      return false;
    }
    myMuteListReady = true;
  }
  delete myCodec;
  myCodec = new KVoip_AudioCodecSpeex();
  if (!myCodec->Setup(true, 1))
  {
    KC_ERROR(": the Speex codec could not be set up, voice chat is off");
    Stop();
    return false;
  }
  if (!ourClientAudioDevice)
  {
    KC_ERROR(": no voice audio device, voice chat is off");
    Stop();
    return false;
  }
  // Tested while the port is still signed; after the cast below, -1 would be a huge positive
  // number.
  if (!anAddress || aPort <= 0 || aPort > 65535)
  {
    KC_ERROR(": bad voice server address %s:%d", anAddress ? anAddress : "(none)", aPort);
    Stop();
    return false;
  }
  myClient = new KVoip_Client(anAddress, (uint32_t)aPort, (uint32_t)aClientId, ourClientAudioDevice, myCodec,
                              aPlaybackGain, aSendGain);
  myClient->SetPlaybackBufferSize(PlaybackBufferBytes(aBufferSeconds));
  // Start can report success although the client has already ended, so the state is checked as
  // well. Failures that come later are not noticed here.
  if (!myClient->Start() || myClient->GetState() == KVoip_ClientState::ENDED)
  {
    KC_ERROR(": the voice client failed at once (%s:%d)", anAddress, aPort);
    Stop();
    return false;
  }
  // The capture layer stands in for the sound card's microphone query: the
  // device exists only when its capture input opened.
  myMicrophoneState = ourClientAudioDevice != nullptr;
  return true;
}

// The client goes first, because it was given the codec that is deleted next. Calling this again
// is harmless. Mutes are lost, so they have to be set anew for the next session; the shared audio
// device stays.
void ZAVP_VoipClient::Stop()
{
  if (myClient)
  {
    myClient->StopAndDelete();
    myClient = nullptr;
  }
  delete myCodec;
  myCodec = nullptr;
  myMutedPlayers.RemoveAll();
}

// Before the list exists (no start, no mute yet) nobody is muted.
bool ZAVP_VoipClient::IsMuted(int aVoiceId) const
{
  return myMuteListReady && myMutedPlayers.Find(aVoiceId) >= 0;
}

// Changes the list alone. The flags in the client follow at the next UpdatePlayer for that player
// or for the local one. The look-up before adding keeps each id in the list once, so a single
// removal is enough to unmute.
void ZAVP_VoipClient::SetMuted(int aVoiceId, bool aMutedFlag)
{
  if (!myMuteListReady)
  {
    myMutedPlayers.Init(16, 8, true);
    myMuteListReady = true;
  }
  const int locIndex = myMutedPlayers.Find(aVoiceId);
  if (aMutedFlag && locIndex < 0)
    myMutedPlayers.Add(aVoiceId);
  else if (!aMutedFlag && locIndex >= 0)
    myMutedPlayers.RemoveAtIndex(locIndex);
}

bool ZAVP_VoipClient::ValidSlot(int aSlot, const char* aCaller)
{
  if (aSlot >= 0 && aSlot < NUM_SLOTS)
    return true;
  KC_ERROR(": %s refused slot %d (0 to %d)", aCaller, aSlot, NUM_SLOTS - 1);
  return false;
}

void ZAVP_VoipClient::SetVoice(int aVoiceId, int aValue)
{
  if (!myClient)
    return;
  // Flags 1 and 3 mean closed when true: VOICE_OPEN sends false for both, anything else true. Flag
  // 2 is cleared either way, which undoes an earlier SETTING_TALK_TARGET.
  myClient->SetClientFlag3((uint32_t)aVoiceId, aValue != VOICE_OPEN);
  myClient->SetClientFlag1((uint32_t)aVoiceId, aValue != VOICE_OPEN);
  myClient->SetClientFlag2((uint32_t)aVoiceId, false);
}

int ZAVP_VoipClient::VoiceFor(int aSlot, int aTeam, const SYCO_PlayerInfo* aRecord, int aLocalTeam,
                              bool aLocalSpectator, bool anAllOpenFlag) const
{
  const bool locSpectator = aRecord && aRecord->IsSpectator();
  // Team mates hear each other while neither is a spectator, spectators hear spectators, and the
  // all-open state admits everyone. A player on the local team who spectates is therefore closed
  // to a playing local player. A missing record counts as not spectating.
  const bool locOpen = (aTeam == aLocalTeam && !aLocalSpectator && !locSpectator) ||
                       (aLocalSpectator && locSpectator) || anAllOpenFlag;
  // The mute is tested last and beats each of the reasons above, all-open included.
  return locOpen && !IsMuted(ourSlotSource.myVoiceId(aSlot)) ? VOICE_OPEN : VOICE_CLOSED;
}

// For a remote slot this closes that one voice. For the local slot it ends the all-open state and
// closes all the others.
void ZAVP_VoipClient::ResetPlayer(int aSlot)
{
  if (!ValidSlot(aSlot, "ResetPlayer"))
    return;
  if (!IsVoiceId(ourSlotSource.myVoiceId(aSlot)))
    return;
  if (aSlot != ourSlotSource.myLocalSlot())
  {
    SetVoice(ourSlotSource.myVoiceId(aSlot), VOICE_CLOSED);
    return;
  }
  myAllOpen = false;
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    const int locVoiceId = ourSlotSource.myVoiceId(i);
    if (i != aSlot && IsVoiceId(locVoiceId))
      SetVoice(locVoiceId, VOICE_CLOSED);
  }
}

// aTeam replaces the team in the slot's own record, while the other side of the comparison is read
// from its record. A change of the local player affects how everyone relates to him, so that case
// works through all slots; a remote change touches one voice.
void ZAVP_VoipClient::UpdatePlayer(int aSlot, int aTeam)
{
  if (!ValidSlot(aSlot, "UpdatePlayer"))
    return;
  if (!IsVoiceId(ourSlotSource.myVoiceId(aSlot)))
    return;
  const int locLocalSlot = ourSlotSource.myLocalSlot();
  const SYCO_PlayerInfo* locLocal = locLocalSlot >= 0 ? ourSlotSource.myPlayerInfo(locLocalSlot) : nullptr;
  const bool locLocalSpectator = locLocal && locLocal->IsSpectator();
  if (aSlot == locLocalSlot)
  {
    // An update of the local player ends the all-open state for good, until OpenAll is called
    // again; remote updates below keep respecting it.
    myAllOpen = false;
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
      const int locVoiceId = ourSlotSource.myVoiceId(i);
      if (i == aSlot || !IsVoiceId(locVoiceId))
        continue;
      const SYCO_PlayerInfo* locRecord = ourSlotSource.myPlayerInfo(i);
      const int locTeam = locRecord ? locRecord->GetTeam() : -1;
      SetVoice(locVoiceId, VoiceFor(i, locTeam, locRecord, aTeam, locLocalSpectator, false));
    }
    return;
  }
  const int locLocalTeam = locLocal ? locLocal->GetTeam() : -1;
  SetVoice(ourSlotSource.myVoiceId(aSlot),
           VoiceFor(aSlot, aTeam, ourSlotSource.myPlayerInfo(aSlot), locLocalTeam, locLocalSpectator, myAllOpen));
}

void ZAVP_VoipClient::OpenAll()
{
  // Remembered even without a client, so that players updated later are opened as well.
  myAllOpen = true;
  const int locLocalSlot = ourSlotSource.myLocalSlot();
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    const int locVoiceId = ourSlotSource.myVoiceId(i);
    // Muted players are passed over rather than closed, so their flags stay as they were.
    if (i != locLocalSlot && IsVoiceId(locVoiceId) && !IsMuted(locVoiceId) && myClient)
    {
      myClient->SetClientFlag3((uint32_t)locVoiceId, false);
      myClient->SetClientFlag1((uint32_t)locVoiceId, false);
    }
  }
}

// Hands the value on as it is, without asking the mute list or the team rule. The next SetVoice
// for the same id overwrites it.
bool ZAVP_VoipClient::SetPlayerSetting(int aVoiceId, int aSetting, bool aValue)
{
  if (aSetting != SETTING_LISTEN && aSetting != SETTING_TALK_TARGET && aSetting != SETTING_SEND)
  {
    KC_ERROR(": setting %d of a player cannot be set (0, 1 or 3)", aSetting);
    return false;
  }
  if (!myClient || !IsVoiceId(aVoiceId))
    return false;
  if (aSetting == SETTING_LISTEN)
    myClient->SetClientFlag1((uint32_t)aVoiceId, aValue);
  else if (aSetting == SETTING_TALK_TARGET)
    myClient->SetClientFlag2((uint32_t)aVoiceId, aValue);
  else
    myClient->SetClientFlag3((uint32_t)aVoiceId, aValue);
  return true;
}

// False can mean the setting is off, the request was refused, or there is no client; the caller
// cannot tell these apart.
bool ZAVP_VoipClient::GetPlayerSetting(int aVoiceId, int aSetting)
{
  if (aSetting < 0 || aSetting >= NUM_SETTINGS || aSetting == SETTING_OWN_MUTE)
  {
    KC_ERROR(": setting %d of a player cannot be read (0, 1, 3, 4 or 5)", aSetting);
    return false;
  }
  if (!myClient || !IsVoiceId(aVoiceId))
    return false;
  switch (aSetting)
  {
  case SETTING_LISTEN:
    return myClient->GetClientFlag1((uint32_t)aVoiceId);
  case SETTING_TALK_TARGET:
    return myClient->GetClientFlag2((uint32_t)aVoiceId);
  case SETTING_SEND:
    return myClient->GetClientFlag3((uint32_t)aVoiceId);
  case SETTING_TALKING:
    return myClient->GetServerFlag1((uint32_t)aVoiceId);
  // The tests at the top leave SETTING_SILENT for this branch.
  default:
    return myClient->GetServerFlag2((uint32_t)aVoiceId);
  }
}

bool ZAVP_VoipClient::IsTalking(int aVoiceId)
{
  return GetPlayerSetting(aVoiceId, SETTING_TALKING) && !GetPlayerSetting(aVoiceId, SETTING_SILENT);
}

bool ZAVP_VoipClient::SetLocalOwnMute(bool aValue)
{
  // The voice client asserts before its welcome named the local slot.
  if (!myClient || myClient->GetServerIndex() < 0)
    return false;
  myClient->SetOwnMute(aValue);
  return true;
}

bool ZAVP_VoipClient::GetLocalOwnMute() { return myClient && myClient->GetServerIndex() >= 0 && myClient->GetOwnMute(); }

// Without a client nothing is sent, which counts as silent.
bool ZAVP_VoipClient::IsSilent() { return !myClient || !myClient->IsTransmitting(); }

// A key press without a client is dropped, not stored for the next Start. The same goes for
// SetTalkMode.
void ZAVP_VoipClient::SetPushToTalk(bool aPressedFlag)
{
  if (myClient)
    myClient->SetPushToTalk(aPressedFlag);
}

void ZAVP_VoipClient::SetTalkMode(int aMode)
{
  if (myClient)
    myClient->SetTalkMode(aMode);
}

// Without a client aListOut is left as it is, so a list the caller reuses keeps its old texts.
void ZAVP_VoipClient::GetReceivedTexts(KC_GrowingArray<KVoip_Client::ReceivedText>& aListOut, bool aClearFlag)
{
  if (myClient)
    myClient->GetReceivedTexts(aListOut, aClearFlag);
}

void ZAVP_VoipClient::ClearReceivedTexts()
{
  if (myClient)
    myClient->ClearReceivedTexts();
}

// A text of exactly MAX_TEXT_CHARACTERS goes out whole. A longer one loses its tail; the extra
// element of locCut holds the terminator.
void ZAVP_VoipClient::QueueText(const KC_LocChar* aText)
{
  if (!myClient || !aText)
    return;
  int locLength = 0;
  while (aText[locLength])
    ++locLength;
  if (locLength <= MAX_TEXT_CHARACTERS)
  {
    myClient->QueueTextMessage(aText);
    return;
  }
  KC_LocChar locCut[MAX_TEXT_CHARACTERS + 1];
  for (int i = 0; i < MAX_TEXT_CHARACTERS; ++i)
    locCut[i] = aText[i];
  locCut[MAX_TEXT_CHARACTERS] = 0;
  myClient->QueueTextMessage(locCut);
}
