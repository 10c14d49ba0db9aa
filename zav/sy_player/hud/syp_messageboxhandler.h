// The single-player mission's message boxes on the page "MessageBox": one
// message at a time from a queue, in a framed plate with an optional talking
// portrait and its caption, usually spoken by a sound file and sometimes
// pointing at a place or unit with a blinking talking marker. While a box is
// open the game's other sounds are lowered. A message ends with its sound
// (automatic), after its length (timed) or only when skipped or hidden
// (button); the game is then told the message's name value. The queue with
// the current message goes into save games.
#pragma once

#include "kc_list.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kg_handler.h"
#include "syco_persistent.h"

#include <cstdint>

class KG_TextLabel;
class KG_Video;
class KG_Widget;
class KS2_Sound;
class SYCO_ControllerOptions;
class SYCO_GameOptions;
class Zek;

class SYP_MessageBoxHandler : public KG_Handler, public SYCO_Persistent<SYP_MessageBoxHandler>
{
public:
  enum Type
  {
    TYPE_AUTOMATIC = 0,
    TYPE_TIMED = 1,
    TYPE_BUTTON = 2,
  };
  enum
  {
    // More queued messages than this in a save are damaged data.
    MAX_SAVED_MESSAGES = 256,
  };

  class Message : public SYCO_Persistent<Message>
  {
  public:
    // A saved message under aKey: empty texts and a world position of all
    // ones until its members load.
    explicit Message(uint32_t aKey);
    Message(const KC_LocChar* aText, const char* anAudioFile, float aLength, int aType, int aName,
            const char* aPortraitFile, const KC_LocChar* aPortraitText, int aUnitId, const KC_Vector3f& aPosition,
            bool aBlinkFlag);
    ~Message() override {}

    // The loaded values are ones this handler can show.
    bool IsValid() const;

    KC_Str<KC_LocChar, 0> myString;
    KC_String myAudioFile;
    float myLength = 0.0f;
    int myType = TYPE_BUTTON;
    int myName = 0;
    KC_String myPortraitFileName;
    KC_Str<KC_LocChar, 0> myPortraitText;
    int myUnitId = 0;
    KC_Vector3f myWorldPosition = KC_Vector3f(1.0f, 1.0f, 1.0f);
    uint8_t myBlinkFlag = 0;

  private:
    void RegisterMembers();
  };

  class MessageQueue : public SYCO_Persistent<MessageQueue>
  {
  public:
    MessageQueue();
    ~MessageQueue() override;

    bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
    bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

    // The queued messages (owned) and the current one (owned, or null).
    KC_List<Message*> myMessages;
    Message* myCurrent = nullptr;
  };

  // What the handler tells and asks of the game around it; each may be null.
  struct Services
  {
    // The 3D layer's pause mode (a blurred still of the paused world) is on.
    bool (*myIsPauseModeActive)() = nullptr;
  };
  static Services ourServices;

  static SYP_MessageBoxHandler* Create(KG_Manager* aManager, const char* aPageName, SYCO_GameOptions* someOptions);
  SYP_MessageBoxHandler(KG_Manager* aManager, const char* aPageName, SYCO_GameOptions* someOptions);
  ~SYP_MessageBoxHandler() override;

  // The game data with "myMessageBoxTalkingMarkerFile"; the controller
  // options whose "SKIP_MESSAGEBOX" ends a message.
  void SetGlobalData(const Zek* aData) { myGlobalData = aData; }
  void SetControllerOptions(SYCO_ControllerOptions* someOptions) { myControllerOptions = someOptions; }

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // A message from a "myMessageBoxList" entry, appended to the queue.
  bool AddMessage(const Zek* anEntry, int aName, int aUnitId, const KC_Vector3f& aPosition, bool aBlinkFlag);
  // The current message ends aSeconds from now, its sound fading out.
  void CloseAfter(float aSeconds);
  // Closes without telling the game and forgets every queued message.
  void Purge();
  bool ShowNewMessage();
  void Close(bool aPurgingFlag);
  void SetShown(bool aFlag);

  static int ParseType(const char* aText);
  static uint32_t ReadColor(const Zek* aNode);

  // The handler the client player's message-box calls reach (the last made).
  static SYP_MessageBoxHandler* GetInstance() { return ourInstance; }
  static bool ShowFromData(const Zek* aBox, int aName, int aUnitId, const KC_Vector3f& aPosition, bool aBlinkFlag);
  static void HideAfter(float aSeconds);
  static void PurgeQueue();

  const MessageQueue& GetQueue() const { return myQueue; }
  const Message* GetCurrent() const { return myQueue.myCurrent; }
  int GetQueuedCount() const { return myQueue.myMessages.Count(); }
  float GetEndTime() const { return myEndTime; }
  KS2_Sound* GetSound() const { return mySound; }
  bool IsOpen() const { return myOpenFlag != 0; }
  bool IsShown() const { return myShownFlag != 0; }
  // The talking marker was drawn this frame (and where, screen fractions).
  bool IsMarkerDrawn() const { return myMarkerDrawnFlag; }
  const float* GetMarkerPoint() const { return myMarkerPoint; }
  // The point the talking marker follows for the current message.
  bool GetMarkerWorldPoint(KC_Vector3f& anOut) const;

private:
  void SetCategoryVolumes(float aFactor0, float aFade0, float aFactor4, float aFade4);
  void DestroySound();
  void SetPortraitStatus(int aStatus);
  void UpdateTalkingMarker();
  bool SkipPressed() const;

  MessageQueue myQueue;
  KS2_Sound* mySound = nullptr;
  float myEndTime = 0.0f;
  SYCO_GameOptions* myOptions;
  const Zek* myGlobalData = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  KG_TextLabel* myText = nullptr;
  KG_Widget* myPlate = nullptr;
  KG_Video* myPortrait = nullptr;
  KG_TextLabel* myPortraitText = nullptr;
  KG_Widget* myPlate01 = nullptr;
  KG_Widget* myPlate02 = nullptr;
  float myBlinkClock = 0.0f;
  uint8_t myShownFlag = 0;
  uint8_t myOpenFlag = 0;
  // The current message's portrait movie could be played.
  bool myPortraitShownFlag = false;
  bool myMarkerDrawnFlag = false;
  float myMarkerPoint[2] = {0.0f, 0.0f};

  static SYP_MessageBoxHandler* ourInstance;
};
