/*
 * Runs the Python voice server as a child process and stands in for the sound hardware. The
 * server's standard output comes back through a pipe; NextLine cuts it into lines, and both the
 * constructor, which reads the port from the first line, and WaitFor build on it. The audio device
 * hands out samples as time passes while capturing is on, and appends what it is given to play.
 * One mutex guards its sample positions and played data, while the capture flag and idle count are
 * atomic.
 */
#include "kvoip_testserver.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "os_time.h"
#include "zav_testutil.h"

KVoipTestServer::KVoipTestServer(const std::string& someArguments) : myPid(-1), myFd(-1), myPort(0)
{
  std::string locScript = ZAV_SOURCE_FILE;
  locScript = locScript.substr(0, locScript.rfind('/'));
  locScript = locScript.substr(0, locScript.rfind('/')) + "/voip_server.py";
  // With exec the shell is replaced by Python, so myPid is the server itself and SIGTERM reaches
  // it. -u stops Python from holding lines back in its output buffer.
  std::string locCommand = "exec /usr/bin/python3 -u '" + locScript + "' " + someArguments;
  int locPipe[2];
  if (pipe(locPipe) != 0)
    return;
  myPid = fork();
  if (myPid == 0)
  {
    dup2(locPipe[1], 1);
    close(locPipe[0]);
    close(locPipe[1]);
    execl("/bin/sh", "sh", "-c", locCommand.c_str(), (char*)nullptr);
    _exit(127);
  }
  // The parent must drop its write end, or read would never report the end after the child exits.
  // If fork failed, this also makes NextLine return at once and the port stays 0.
  close(locPipe[1]);
  myFd = locPipe[0];
  std::string locLine;
  if (NextLine(&locLine) && locLine.rfind("PORT ", 0) == 0)
    myPort = (uint16_t)std::stoi(locLine.substr(5));
}

KVoipTestServer::~KVoipTestServer()
{
  // The guard matters: kill with a pid of -1 would signal every process it may reach.
  if (myPid > 0)
  {
    kill(myPid, SIGTERM);
    waitpid(myPid, nullptr, 0);
  }
  if (myFd >= 0)
    close(myFd);
}

bool KVoipTestServer::NextLine(std::string* aLineOut, int aMilliseconds)
{
  uint32_t locStart = OS_GetMilliseconds();
  for (;;)
  {
    // Buffered lines come first, since one read can bring several. A last line without a newline
    // is never returned.
    size_t locEnd = myBuffer.find('\n');
    if (locEnd != std::string::npos)
    {
      *aLineOut = myBuffer.substr(0, locEnd);
      myBuffer.erase(0, locEnd + 1);
      return true;
    }
    int locLeft = aMilliseconds - (int)(OS_GetMilliseconds() - locStart);
    if (locLeft <= 0 || myFd < 0)
      return false;
    pollfd locPoll = {myFd, POLLIN, 0};
    if (poll(&locPoll, 1, locLeft) <= 0)
      return false;
    char locChunk[4096];
    ssize_t locRead = read(myFd, locChunk, sizeof(locChunk));
    if (locRead <= 0)
      return false;
    myBuffer.append(locChunk, (size_t)locRead);
  }
}

// The timeout applies to each line, so a server that keeps printing can hold this longer than
// aMilliseconds.
bool KVoipTestServer::WaitFor(const std::string& aPrefix, std::vector<std::string>* aLinesOut, int aMilliseconds)
{
  std::string locLine;
  while (NextLine(&locLine, aMilliseconds))
  {
    if (aLinesOut)
      aLinesOut->push_back(locLine);
    if (locLine.rfind(aPrefix, 0) == 0)
      return true;
  }
  return false;
}

KVoipTestAudioDevice::KVoipTestAudioDevice(const std::vector<int16_t>& aMicrophone, bool aLoopFlag)
  : myMicrophone(aMicrophone), myLoopFlag(aLoopFlag), myFetched(0), myStart(0), myIdleMarks(0), myCapturing(false)
{
}

bool KVoipTestAudioDevice::Update() { return true; }

bool KVoipTestAudioDevice::Write(KVoip_PlaybackChunk* aChunk)
{
  if (!aChunk)
  {
    ++myIdleMarks;
    return true;
  }
  std::lock_guard<std::mutex> locLock(myMutex);
  const int16_t* locSamples = (const int16_t*)aChunk->myData;
  // myLength counts bytes, two per sample.
  myPlayed.insert(myPlayed.end(), locSamples, locSamples + aChunk->myLength / 2);
  aChunk->myWritten = aChunk->myLength;
  return true;
}

bool KVoipTestAudioDevice::FetchRecordedData(KVoip_RecordRequest* aRequest)
{
  std::lock_guard<std::mutex> locLock(myMutex);
  aRequest->myFetched = 0;
  if (!myCapturing.load() || myMicrophone.empty())
    return true;
  if (myStart == 0)
    myStart = OS_GetMilliseconds() | 1;
  size_t locDue = (size_t)(OS_GetMilliseconds() - myStart) * 16;
  if (!myLoopFlag && locDue > myMicrophone.size())
    locDue = myMicrophone.size();
  size_t locCount = locDue > myFetched ? locDue - myFetched : 0;
  // Samples that do not fit stay due for the next call.
  if (locCount > (size_t)aRequest->myCapacity / 2)
    locCount = (size_t)aRequest->myCapacity / 2;
  int16_t* locOut = (int16_t*)aRequest->myDestination;
  for (size_t i = 0; i < locCount; ++i)
    locOut[i] = myMicrophone[(myFetched + i) % myMicrophone.size()];
  myFetched += locCount;
  aRequest->myFetched = (int)(locCount * 2);
  return true;
}

bool KVoipTestAudioDevice::SetCapturing(bool anOnFlag)
{
  myCapturing = anOnFlag;
  return true;
}

bool KVoipTestAudioDevice::Drained()
{
  std::lock_guard<std::mutex> locLock(myMutex);
  // A looping device never drains; an empty signal without looping is drained at once.
  return !myLoopFlag && myFetched >= myMicrophone.size();
}

std::vector<int16_t> KVoipTestAudioDevice::Played()
{
  std::lock_guard<std::mutex> locLock(myMutex);
  return myPlayed;
}
