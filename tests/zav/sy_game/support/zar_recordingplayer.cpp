#include "zar_recordingplayer.h"

int ZAR_RecordingPlayer::Count(const std::string& anEvent) const
{
  int locCount = 0;
  for (const std::string& locEvent : myEvents)
    locCount += locEvent == anEvent;
  return locCount;
}

bool ZAR_RecordingPlayer::Record(const char* aName)
{
  myEvents.push_back(aName);
  if (myLog)
    myLog->push_back(std::make_pair((int)GetSlot(), std::string(aName)));
  return myFailing.count(aName) == 0;
}
