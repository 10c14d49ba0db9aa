// The client's side of team voice chat: starts the voice chat thread with
// the audio device and the Speex codec, and decides for each of the 16
// mission slots whether the local player hears and is heard by its player
// (team mates who both play, spectators among themselves, everyone after
// the match, never a muted player). The HUD reads the per-player voice
// state through the forwarding calls; the voice client takes its own lock.
#pragma once

#include <cstdint>

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kvoip_client.h"

class KVoip_AudioCodecSpeex;
class KVoip_AudioDeviceMiles;
class SYCO_PlayerInfo;

class ZAVP_VoipClient
{
public:
  enum
  {
    NUM_SLOTS = 16,
    NUM_SETTINGS = 6,
    VOICE_OPEN = 0,
    VOICE_CLOSED = 1,
    // Received voice kept before playback: 32 KB per second, never below 500 bytes.
    PLAYBACK_BYTES_PER_SECOND = 32768,
    MIN_PLAYBACK_BUFFER_BYTES = 500,
    // Longer outgoing chat texts are cut to this many characters.
    MAX_TEXT_CHARACTERS = 511,
  };

  // The per-player voice settings the voice client keeps. The local player's
  // own setting is SETTING_OWN_MUTE; SETTING_TALKING and SETTING_SILENT come
  // from the server.
  enum Setting
  {
    SETTING_LISTEN = 0,
    SETTING_TALK_TARGET = 1,
    SETTING_OWN_MUTE = 2,
    SETTING_SEND = 3,
    SETTING_TALKING = 4,
    SETTING_SILENT = 5,
  };

  // Where the glue reads the mission's slots (the default reads the client's
  // mission and player through ZAVP_Root). A voice id of 0 or -1 is no voice.
  struct SlotSource
  {
    const SYCO_PlayerInfo* (*myPlayerInfo)(int aSlot);
    int (*myLocalSlot)();
    int (*myVoiceId)(int aSlot);
  };
  static SlotSource ourSlotSource;

  ZAVP_VoipClient();
  ~ZAVP_VoipClient();
  ZAVP_VoipClient(const ZAVP_VoipClient&) = delete;
  ZAVP_VoipClient& operator=(const ZAVP_VoipClient&) = delete;

  // The one audio device of the client: the microphone and the voice output
  // on the sound engine's mixer. False without an engine or a capture device.
  static bool CreateAudioDevice();
  static void DestroyAudioDevice();
  static KVoip_AudioDeviceMiles* GetAudioDevice() { return ourClientAudioDevice; }
  // 0 without a device.
  static float GetInputLevel();
  // The playback buffer in bytes for a buffer time in seconds.
  static int PlaybackBufferBytes(float aBufferSeconds);

  // aClientId, aPlaybackGain and aSendGain go to the voice client as they are.
  bool Start(const char* anAddress, int aClientId, int aPort, float aPlaybackGain, float aSendGain,
             float aBufferSeconds);
  void Stop();
  bool IsRunning() const { return myClient != nullptr; }
  KVoip_Client* GetClient() const { return myClient; }
  bool GetMicrophoneState() const { return myMicrophoneState; }
  bool IsAllOpen() const { return myAllOpen; }

  bool IsMuted(int aVoiceId) const;
  // Only the list: the voice settings change with the next UpdatePlayer.
  void SetMuted(int aVoiceId, bool aMutedFlag);

  // A slot outside 0..15 is refused (logged); a slot without a voice id is left alone.
  void ResetPlayer(int aSlot);
  void UpdatePlayer(int aSlot, int aTeam);
  // The match has ended: everyone not muted is heard.
  void OpenAll();

  // Another player's settings by voice id: 0, 1 and 3 may be set; 0, 1, 3, 4
  // and 5 read. Any other setting is refused (logged); false without a client.
  bool SetPlayerSetting(int aVoiceId, int aSetting, bool aValue);
  bool GetPlayerSetting(int aVoiceId, int aSetting);
  // Whether the player's voice reaches the local player now (the server says
  // it talks and does not hold it back).
  bool IsTalking(int aVoiceId);
  // The local player's setting 2 (needs a connected client).
  bool SetLocalOwnMute(bool aValue);
  bool GetLocalOwnMute();
  // True while no voice data goes out.
  bool IsSilent();
  void SetPushToTalk(bool aPressedFlag);
  // 0 voice activation, 1 push-to-talk, anything else open microphone.
  void SetTalkMode(int aMode);
  void GetReceivedTexts(KC_GrowingArray<KVoip_Client::ReceivedText>& aListOut, bool aClearFlag);
  void ClearReceivedTexts();
  void QueueText(const KC_LocChar* aText);

private:
  static bool IsVoiceId(int aVoiceId) { return aVoiceId != 0 && aVoiceId != -1; }
  static bool ValidSlot(int aSlot, const char* aCaller);
  void SetVoice(int aVoiceId, int aValue);
  // The open value for slot aSlot of team aTeam, as the local player on aLocalTeam sees it.
  int VoiceFor(int aSlot, int aTeam, const SYCO_PlayerInfo* aRecord, int aLocalTeam, bool aLocalSpectator,
               bool anAllOpenFlag) const;

  static KVoip_AudioDeviceMiles* ourClientAudioDevice;

  KVoip_AudioCodecSpeex* myCodec;
  KC_GrowingArray<int> myMutedPlayers;
  KVoip_Client* myClient;
  bool myMuteListReady;
  bool myMicrophoneState;
  bool myAllOpen;
};
