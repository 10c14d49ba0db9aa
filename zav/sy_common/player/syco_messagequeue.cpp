/*
 * Keeps heap-allocated messages in posting order and walks them with a single index, where -1
 * means that none is current.
 */
#include "syco_messagequeue.h"

SYCO_MessageQueue* SYCO_MessageQueue::ourInstance = nullptr;

SYCO_MessageQueue* SYCO_MessageQueue::Create()
{
  if (ourInstance)
    return ourInstance;
  SYCO_MessageQueue* locQueue = new SYCO_MessageQueue();
  if (!locQueue->Init())
  {
    delete locQueue;
    return nullptr;
  }
  ourInstance = locQueue;
  return ourInstance;
}

void SYCO_MessageQueue::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

SYCO_MessageQueue::SYCO_MessageQueue() : myCurrentIndex(-1)
{
}

SYCO_MessageQueue::~SYCO_MessageQueue()
{
  for (int i = myMessages.Count() - 1; i >= 0; --i)
    delete myMessages[i];
}

bool SYCO_MessageQueue::Init()
{
  return myMessages.Init(4, 4, false);
}

void SYCO_MessageQueue::Post(const KC_LocChar* aText, int aCode, const char* aNarrowText)
{
  Message* locMessage = new Message{aCode, KC_Str<KC_LocChar, 0>(), KC_Str<char, 0>(), true};
  if (aText)
    locMessage->myText = aText;
  if (aNarrowText)
    locMessage->myNarrowText = aNarrowText;
  if (!myMessages.Add(locMessage))
  {
    delete locMessage;
    return;
  }
  // A message posted while another is current just waits its turn. Walking past three messages
  // sets the index to -1, and the next Post makes it 3, so the new message is current and the
  // older three are not returned again.
  if (myCurrentIndex < 0)
    myCurrentIndex = myMessages.Count() - 1;
}

SYCO_MessageQueue::Message* SYCO_MessageQueue::Current()
{
  if (myCurrentIndex < 0 || myCurrentIndex >= myMessages.Count())
    return nullptr;
  return myMessages[myCurrentIndex];
}

SYCO_MessageQueue::Message* SYCO_MessageQueue::Next()
{
  // With nothing current Next does not start over; only Post can set an index again.
  if (myMessages.Count() == 0 || myCurrentIndex < 0)
    return nullptr;
  ++myCurrentIndex;
  if (myCurrentIndex >= myMessages.Count())
  {
    myCurrentIndex = -1;
    return nullptr;
  }
  return myMessages[myCurrentIndex];
}
