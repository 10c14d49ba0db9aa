// The voice client tests' two outside parts: the Python voice server run as
// a child process whose output lines are waited for, and an audio device that
// plays a prepared microphone signal at the real rate and keeps what it is
// given to play.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kvoip_audio.h"

class KVoipTestServer
{
public:
  // Starts voip_server.py with the arguments; Port() is 0 when it did not start.
  explicit KVoipTestServer(const std::string& someArguments);
  ~KVoipTestServer();
  uint16_t Port() const { return myPort; }
  // The next line, waiting up to aMilliseconds; false at the end or on a timeout.
  bool NextLine(std::string* aLineOut, int aMilliseconds = 20000);
  // Reads lines until one starts with aPrefix (kept in *aLinesOut, the match last).
  bool WaitFor(const std::string& aPrefix, std::vector<std::string>* aLinesOut = nullptr, int aMilliseconds = 20000);

private:
  int myPid;
  int myFd;
  std::string myBuffer;
  uint16_t myPort;
};

class KVoipTestAudioDevice : public KVoip_AudioDevice
{
public:
  // aMicrophone is handed out at 16 kHz real time from the first capture on;
  // with aLoopFlag it repeats.
  explicit KVoipTestAudioDevice(const std::vector<int16_t>& aMicrophone, bool aLoopFlag = false);
  bool Update() override;
  bool Write(KVoip_PlaybackChunk* aChunk) override;
  bool FetchRecordedData(KVoip_RecordRequest* aRequest) override;
  bool SetCapturing(bool anOnFlag) override;

  // The whole microphone signal has been fetched.
  bool Drained();
  std::vector<int16_t> Played();
  int IdleMarks() const { return myIdleMarks.load(); }
  bool Capturing() const { return myCapturing.load(); }

private:
  std::mutex myMutex;
  std::vector<int16_t> myMicrophone;
  bool myLoopFlag;
  size_t myFetched;
  uint32_t myStart;
  std::vector<int16_t> myPlayed;
  std::atomic<int> myIdleMarks;
  std::atomic<bool> myCapturing;
};
