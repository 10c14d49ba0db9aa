// Notices for the player that must outlive the screen that raised them
// (disconnects, kicks, bans, warnings, a lost server): the client posts them
// and a menu screen later shows them one after the other. One queue per
// process; messages stay until the queue is destroyed.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYCO_MessageQueue
{
public:
  struct Message
  {
    int myCode;  // the poster's reason code
    KC_Str<KC_LocChar, 0> myText;
    KC_Str<char, 0> myNarrowText;
    bool myNewFlag;
  };

  // The queue, made on first use; null when it cannot be set up.
  static SYCO_MessageQueue* Create();
  static void Destroy();
  static SYCO_MessageQueue* GetInstance() { return ourInstance; }

  // Either text may be null (it stays empty). With no current message the new
  // one becomes current.
  void Post(const KC_LocChar* aText, int aCode, const char* aNarrowText);
  // Null when the queue is empty or it has been walked past its end.
  Message* Current();
  // The message after the current one; past the last, none is current and
  // null is returned.
  Message* Next();

private:
  SYCO_MessageQueue();
  ~SYCO_MessageQueue();
  SYCO_MessageQueue(const SYCO_MessageQueue&) = delete;
  SYCO_MessageQueue& operator=(const SYCO_MessageQueue&) = delete;
  bool Init();

  KC_GrowingArray<Message*> myMessages;
  int myCurrentIndex;
  KC_Str<char, 0> myName;

  static SYCO_MessageQueue* ourInstance;
};
