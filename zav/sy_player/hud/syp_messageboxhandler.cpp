/*
 * Queues messages and shows them one at a time in a text box, with optional voice, portrait video
 * and a blinking marker in the world. AddMessage appends to the queue; a later Update that finds
 * no current message calls ShowNewMessage, and the Updates after it watch for the message's end
 * and call Close, which makes room for the next. A message is owned either by the waiting list or
 * by myCurrent, and Close deletes it. The queue saves and restores its messages through the
 * persistence classes, and the static calls at the end reach the last constructed handler through
 * ourInstance.
 */
#include "syp_messageboxhandler.h"

#include "kc_debug.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_textlabel.h"
#include "kg_video.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_igame.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>

template <>
SYCO_PersistentInstanceManager<SYP_MessageBoxHandler>
  SYCO_PersistentInstanceManager<SYP_MessageBoxHandler>::ourInstance("SYP_MessageBoxHandler");
template <>
SYCO_PersistentInstanceManager<SYP_MessageBoxHandler::MessageQueue>
  SYCO_PersistentInstanceManager<SYP_MessageBoxHandler::MessageQueue>::ourInstance(
    "SYP_MessageBoxHandler::MessageQueue");
template <>
SYCO_PersistentInstanceManager<SYP_MessageBoxHandler::Message>
  SYCO_PersistentInstanceManager<SYP_MessageBoxHandler::Message>::ourInstance("SYP_MessageBoxHandler::Message");

SYP_MessageBoxHandler::Services SYP_MessageBoxHandler::ourServices;
SYP_MessageBoxHandler* SYP_MessageBoxHandler::ourInstance = nullptr;

namespace
{
  // Saving, looking up and checking queue entries all use this name, so it has to stay spelled
  // like the Message manager's name above.
  const char* const locMessageType = "SYP_MessageBoxHandler::Message";
  const KC_LocChar locNoText[1] = {0};

  // The sound categories the box lowers: effects and ambience, unit feedback.
  enum
  {
    CATEGORY_SOUNDEFFECT = 0,
    CATEGORY_AMBIENT = 1,
    CATEGORY_VOICE = 3,
    CATEGORY_UNITFEEDBACK = 4,
  };
}

// ---- Message -------------------------------------------------------------------------------------

SYP_MessageBoxHandler::Message::Message(uint32_t aKey) : SYCO_Persistent<Message>(aKey)
{
  // The members have to be registered first, as LoadMembers works on the registered ones. Its
  // result is not kept here; CreateDynamicMember checks the lump beforehand and the values
  // afterwards.
  RegisterMembers();
  LoadMembers();
}

SYP_MessageBoxHandler::Message::Message(const KC_LocChar* aText, const char* anAudioFile, float aLength, int aType,
                                        int aName, const char* aPortraitFile, const KC_LocChar* aPortraitText,
                                        int aUnitId, const KC_Vector3f& aPosition, bool aBlinkFlag)
  : SYCO_Persistent<Message>(0)
{
  myString = aText ? aText : locNoText;
  myAudioFile = anAudioFile ? anAudioFile : "";
  myLength = aLength;
  myType = aType;
  myName = aName;
  myPortraitFileName = aPortraitFile ? aPortraitFile : "";
  myPortraitText = aPortraitText ? aPortraitText : locNoText;
  myUnitId = aUnitId;
  myWorldPosition = aPosition;
  myBlinkFlag = aBlinkFlag ? 1 : 0;
  RegisterMembers();
}

// Shared by both constructors, so a message is saved and loaded under the same names. The
// non-string members go in as raw bytes, which is why IsValid looks at their values after a load.
void SYP_MessageBoxHandler::Message::RegisterMembers()
{
  AddStringMember("myPortraitFileName", myPortraitFileName);
  AddLocStringMember("myPortraitText", myPortraitText);
  AddLocStringMember("myString", myString);
  AddStringMember("myAudioFile", myAudioFile);
  AddMemoryMember("myLength", &myLength, sizeof(myLength));
  AddMemoryMember("myType", &myType, sizeof(myType));
  AddMemoryMember("myName", &myName, sizeof(myName));
  AddMemoryMember("myUnitId", &myUnitId, sizeof(myUnitId));
  AddMemoryMember("myWorldPosition", &myWorldPosition, sizeof(myWorldPosition));
  AddMemoryMember("myBlinkFlag", &myBlinkFlag, sizeof(myBlinkFlag));
}

// Raw saved bytes can hold any bit pattern. A NaN length, for example, would make the end time
// NaN, and "now > myEndTime" would then stay false, so a timed box would not run out.
bool SYP_MessageBoxHandler::Message::IsValid() const
{
  return myType >= TYPE_AUTOMATIC && myType <= TYPE_BUTTON && std::isfinite(myLength) &&
         std::isfinite(myWorldPosition.x) && std::isfinite(myWorldPosition.y) && std::isfinite(myWorldPosition.z) &&
         myBlinkFlag <= 1;
}

// ---- MessageQueue --------------------------------------------------------------------------------

SYP_MessageBoxHandler::MessageQueue::MessageQueue() : SYCO_Persistent<MessageQueue>(0)
{
  // A damaged saved queue is dropped whole: no part of it is shown.
  if (!LoadMembers())
  {
    KC_ERROR("SYP_MessageBoxHandler::MessageQueue::MessageQueue(): the saved message queue is damaged, dropped");
    myMessages.DeleteAll();
  }
}

SYP_MessageBoxHandler::MessageQueue::~MessageQueue()
{
  // ShowNewMessage takes the current message out of the list, so these two deletes do not meet the
  // same object.
  delete myCurrent;
  myMessages.DeleteAll();
}

bool SYP_MessageBoxHandler::MessageQueue::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  auto locWrite = [&aLump](Message* aMessage) -> bool {
    KC_ASSERT(aMessage);
    return aMessage && aLump.PersistDynamicMember(locMessageType, aMessage->GetKey()) != nullptr;
  };
  // The message on screen is written ahead of the waiting ones. Loading puts every entry into
  // myMessages and leaves myCurrent alone, so this message comes back as a waiting one and is
  // shown anew.
  if (myCurrent && !locWrite(myCurrent))
    return false;
  KC_ListIterator<Message*> it(&myMessages);
  for (it.First(); !it.IsDone(); it.Next())
    if (!locWrite(it.CurrentItem()))
      return false;
  return true;
}

bool SYP_MessageBoxHandler::MessageQueue::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != locMessageType)
    return false;
  // The saved queue is outside data: its length, each message's key and the
  // message's values are checked before a message joins the queue.
  if (myMessages.Count() >= MAX_SAVED_MESSAGES)
  {
    KC_ERROR("SYP_MessageBoxHandler::MessageQueue::CreateDynamicMember(): more than %d saved messages",
             (int)MAX_SAVED_MESSAGES);
    return false;
  }
  const SYCO_PersistenceDatabaseRead* locSaved = SYCO_PersistenceManager::GetDatabaseRead(locMessageType);
  if (aMember.myKey == 0 || !locSaved || !locSaved->FindLump(aMember.myKey))
  {
    KC_ERROR("SYP_MessageBoxHandler::MessageQueue::CreateDynamicMember(): saved message %u is missing",
             aMember.myKey);
    return false;
  }
  // This has to come before the construction below, or the lookup could find the new message
  // itself.
  if (SYCO_PersistenceManager::FindInstance(locMessageType, aMember.myKey))
  {
    KC_ERROR("SYP_MessageBoxHandler::MessageQueue::CreateDynamicMember(): saved message %u is queued twice",
             aMember.myKey);
    return false;
  }
  Message* locMessage = new (std::nothrow) Message(aMember.myKey);
  if (!locMessage)
    return false;
  if (!locMessage->IsValid())
  {
    KC_ERROR("SYP_MessageBoxHandler::MessageQueue::CreateDynamicMember(): saved message %u has type %d, length %g",
             aMember.myKey, locMessage->myType, (double)locMessage->myLength);
    delete locMessage;
    return false;
  }
  // The list owns the message only once Add has succeeded; until then it must be deleted here.
  if (!myMessages.Add(locMessage))
  {
    delete locMessage;
    return false;
  }
  return true;
}

// ---- Handler -------------------------------------------------------------------------------------

SYP_MessageBoxHandler* SYP_MessageBoxHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                     SYCO_GameOptions* someOptions)
{
  return new (std::nothrow) SYP_MessageBoxHandler(aManager, aPageName, someOptions);
}

SYP_MessageBoxHandler::SYP_MessageBoxHandler(KG_Manager* aManager, const char* aPageName,
                                             SYCO_GameOptions* someOptions)
  : KG_Handler(aManager, aPageName), SYCO_Persistent<SYP_MessageBoxHandler>(0), myOptions(someOptions)
{
  LoadMembers();
  // The newest handler takes over the static calls. The destructor clears the pointer only if it
  // still names itself, so an older handler that dies later does not cut off a newer one.
  ourInstance = this;
}

SYP_MessageBoxHandler::~SYP_MessageBoxHandler()
{
  DestroySound();
  if (ourInstance == this)
    ourInstance = nullptr;
}

void SYP_MessageBoxHandler::DestroySound()
{
  if (mySound)
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(mySound);
  // Cleared even when there is no engine, so later tests of mySound do not see an old pointer.
  mySound = nullptr;
}

int SYP_MessageBoxHandler::ParseType(const char* aText)
{
  if (aText && strcmp(aText, "MB_AUTOMATIC") == 0)
    return TYPE_AUTOMATIC;
  if (aText && strcmp(aText, "MB_TIMED") == 0)
    return TYPE_TIMED;
  // Null and unknown texts become a button message, which has no end test of its own in Update: it
  // stays until it is skipped, given an end by CloseAfter, or purged.
  return TYPE_BUTTON;
}

uint32_t SYP_MessageBoxHandler::ReadColor(const Zek* aNode)
{
  if (!aNode)
    return 0;
  // Only the low eight bits count, so 256 becomes 0 and -1 becomes 255. Red 255, green 128 and
  // blue 0 pack to 0xFF8000, with the top byte left at zero.
  const uint32_t r = uint32_t(aNode->GetMemberValueInt("myR", 2)) & 0xFFu;
  const uint32_t g = uint32_t(aNode->GetMemberValueInt("myG", 2)) & 0xFFu;
  const uint32_t b = uint32_t(aNode->GetMemberValueInt("myB", 2)) & 0xFFu;
  return r << 16 | g << 8 | b;
}

bool SYP_MessageBoxHandler::Activate()
{
  if (!myGui)
    return false;
  // Each lookup runs only if the one before it succeeded, so a non-null myPlate02 proves that all
  // six widgets were found. A widget of the wrong class counts as missing because the cast gives
  // null.
  myText = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("Text", false));
  myPlate = myText ? myGui->GetBaseWidget("Plate", false) : nullptr;
  myPortrait = myPlate ? dynamic_cast<KG_Video*>(myGui->GetBaseWidget("myVideo_Portrait", false)) : nullptr;
  myPortraitText =
    myPortrait ? dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_PortraitText", false)) : nullptr;
  myPlate01 = myPortraitText ? myGui->GetBaseWidget("Plate01", false) : nullptr;
  myPlate02 = myPlate01 ? myGui->GetBaseWidget("Plate02", false) : nullptr;
  if (!myPlate02)
  {
    myText = nullptr;
    myPlate = nullptr;
    myPortrait = nullptr;
    myPortraitText = nullptr;
    myPlate01 = nullptr;
    return false;
  }
  // Hides the widgets at the start. With no current message Close has no ending to report to the
  // game.
  if (!myQueue.myCurrent)
    Close(false);
  return true;
}

bool SYP_MessageBoxHandler::HandleEvent(KG_Event*)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (locHud && !locHud->IsTangibleUiBusy())
    locHud->SetHudHasMouse();
  return true;
}

bool SYP_MessageBoxHandler::SkipPressed() const
{
  if (!myControllerOptions)
    return false;
  SYCO_ControllerOptions::NameMapping* locMapping = myControllerOptions->FindNameMapping("SKIP_MESSAGEBOX");
  const int locId = locMapping ? locMapping->myActionId : -1;
  // The id indexes the two flag arrays below, so an unmapped or out-of-range action counts as not
  // pressed.
  if (locId < 0 || locId >= SYCO_ControllerOptions::NUM_ACTIONS)
    return false;
  // Either flag is enough. While one stays set, the waiting messages are run through, each taking
  // one Update to show and another to close.
  return myControllerOptions->myPressedFlags[locId] != 0 || myControllerOptions->myDownFlags[locId] != 0;
}

bool SYP_MessageBoxHandler::Update()
{
  // Reset on every call, so the flag tells whether this very Update drew the marker.
  myMarkerDrawnFlag = false;
  // Pause mode hides the box but keeps the message: the end and skip tests below are not reached.
  if (ourServices.myIsPauseModeActive && ourServices.myIsPauseModeActive())
  {
    SetShown(false);
    return true;
  }
  if (myPortrait && myPortrait->GetVideo() >= 0)
    myPortrait->SetPaused(KI_Time::IsPaused());
  Message* m = myQueue.myCurrent;
  if (!m)
  {
    // A new message gets its first end test in the next Update, not in this one.
    if (myQueue.myMessages.Count() > 0)
      ShowNewMessage();
    return true;
  }
  // Brings back what pause mode may have hidden.
  SetShown(true);
  const float now = KI_Time::ourCurrentTime;
  bool locEnded = false;
  // An automatic message lasts as long as its sound, and a missing sound counts as finished.
  // ShowNewMessage therefore turns automatic messages without audio into timed ones.
  if (m->myType == TYPE_AUTOMATIC)
    locEnded = !mySound || !mySound->IsPlaying();
  else if (m->myType == TYPE_TIMED)
    locEnded = now > myEndTime;
  if (locEnded)
  {
    // Close deletes m, so nothing after it may use the message; the skip test below comes last for
    // the same reason.
    Close(false);
    return true;
  }
  if (m->myBlinkFlag)
    UpdateTalkingMarker();
  if (SkipPressed())
    Close(false);
  return true;
}

bool SYP_MessageBoxHandler::GetMarkerWorldPoint(KC_Vector3f& anOut) const
{
  const Message* m = myQueue.myCurrent;
  if (!m)
    return false;
  // The stored position is the fallback. A unit's position replaces it only if the service finds
  // the unit, and the separate variable keeps a failed call from spoiling the result.
  anOut = m->myWorldPosition;
  KC_Vector3f locUnit;
  if (m->myUnitId > 0 && SYP_UIHandler::ourServices.myUnitPosition &&
      SYP_UIHandler::ourServices.myUnitPosition(m->myUnitId, locUnit))
    anOut = locUnit;
  return true;
}

void SYP_MessageBoxHandler::UpdateTalkingMarker()
{
  myBlinkClock += KI_Time::ourElapsedTime;
  while (myBlinkClock >= 2.0f)
    myBlinkClock -= 2.0f;
  // Half a second on, half a second off: a clock of 3.2 wraps to 1.2 and shows the marker, while
  // 1.7 hides it.
  const bool locShown = (myBlinkClock >= 0.0f && myBlinkClock < 0.5f) || (myBlinkClock >= 1.0f && myBlinkClock < 1.5f);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locShown || !locDrawer || !SYP_UIHandler::ourServices.myProject)
    return;
  KC_Vector3f locPoint;
  if (!GetMarkerWorldPoint(locPoint))
    return;
  locPoint.y += 3.0f;
  float locScreen[2] = {0.0f, 0.0f};
  // Zero is the one result that lets the marker be drawn.
  if (SYP_UIHandler::ourServices.myProject(locPoint, false, locScreen) != 0)
    return;
  const char* locFile = myGlobalData ? myGlobalData->GetMemberValue("myMessageBoxTalkingMarkerFile", 2) : nullptr;
  const int locBitmap = locFile && *locFile ? locDrawer->AddBitmap(locFile) : -1;
  float locSize[2] = {0.0f, 0.0f};
  if (locBitmap < 0 || !locDrawer->GetBitmapSize(locBitmap, locSize) || locSize[0] < 1e-6f || locSize[1] < 1e-7f)
    return;
  const float locRect[4] = {locScreen[0] - locSize[0] * 0.5f, locScreen[1] - locSize[1] * 0.5f,
                            locScreen[0] + locSize[0] * 0.5f, locScreen[1] + locSize[1] * 0.5f};
  // A tiny size can vanish in rounding when added to a large screen coordinate, which leaves a
  // rectangle without area.
  if (locRect[2] <= locRect[0] || locRect[3] <= locRect[1])
    return;
  locDrawer->DrawBitmap(uint32_t(locBitmap), locRect, 0xFFFFFFFFu, false, 0.0f);
  // Set only after drawing, so myMarkerPoint belongs to the current frame only while this flag is
  // true.
  myMarkerDrawnFlag = true;
  myMarkerPoint[0] = locScreen[0];
  myMarkerPoint[1] = locScreen[1];
}

void SYP_MessageBoxHandler::SetCategoryVolumes(float aFactor0, float aFade0, float aFactor4, float aFade4)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return;
  // Unit feedback is scaled by the effects volume too. With an option of 10, opening the box gives
  // 0.65 for effects and ambience and 0.4 for unit feedback; closing gives 1.0 for all three. The
  // voice category is left alone, so the message itself is not lowered.
  const float locEffects = myOptions ? float(myOptions->mySoundEffectsVolume) : 10.0f;
  locEngine->SetApplicationVolume(CATEGORY_SOUNDEFFECT, locEffects * aFactor0, aFade0, true);
  locEngine->SetApplicationVolume(CATEGORY_AMBIENT, locEffects * aFactor0, aFade0, true);
  locEngine->SetApplicationVolume(CATEGORY_UNITFEEDBACK, locEffects * aFactor4, aFade4, true);
}

void SYP_MessageBoxHandler::SetPortraitStatus(int aStatus)
{
  KG_Widget* locWidgets[] = {myPortrait, myPortraitText, myPlate01, myPlate02};
  for (KG_Widget* w : locWidgets)
    if (w)
      w->SetStatus(aStatus);
}

bool SYP_MessageBoxHandler::ShowNewMessage()
{
  // Tested before the flag is set, so the volumes are lowered when the box opens and not again
  // while it is open.
  if (KS2_Engine::GetInstance() && !myOpenFlag)
    SetCategoryVolumes(0.065f, 2.0f, 0.04f, 0.5f);
  myOpenFlag = 1;
  delete myQueue.myCurrent;
  myQueue.myCurrent = nullptr;
  if (myQueue.myMessages.Count() == 0)
    return false;
  Message* m = myQueue.myMessages.GetFirst();
  // Takes the message out of the list without deleting it; from the next line on myCurrent owns
  // it.
  myQueue.myMessages.RemoveFirst();
  myQueue.myCurrent = m;
  const float now = KI_Time::ourCurrentTime;
  // Set for every type, but Update reads it only for timed messages. The fallbacks below overwrite
  // it.
  myEndTime = now + m->myLength;
  DestroySound();
  if (!m->myAudioFile.IsEmpty())
  {
    if (KS2_Engine::GetInstance())
    {
      mySound = KS2_Engine::CreateSoundFromFile(m->myAudioFile.GetString(), CATEGORY_VOICE, nullptr, 0);
      if (!mySound)
      {
        KC_ERROR("SYP_MessageBoxHandler::ShowNewMessage(): failed to load audio file '%s'",
                 m->myAudioFile.GetString());
        // Whatever its type was, a message whose sound can't be loaded is shown for 10 seconds,
        // long enough to read instead of ending at once.
        m->myType = TYPE_TIMED;
        myEndTime = now + 10.0f;
      }
      else if (!mySound->Play(false, 0.0f, 1))
      {
        // A refused sound is gone with its template's channels.
        mySound = nullptr;
        return false;
      }
    }
    else
    {
      m->myType = TYPE_TIMED;
      myEndTime = now + 10.0f;
    }
  }
  else if (m->myType == TYPE_AUTOMATIC)
  {
    // Without this the next Update would find no sound and close the box. Timed and button
    // messages without audio keep their type and length.
    m->myType = TYPE_TIMED;
    myEndTime = now + 2.0f;
    KC_DEBUG("SYP_MessageBoxHandler::ShowNewMessage(): warning, automatic message had empty audio, converting to "
             "TIMED (2 seconds)");
  }
  if (myText)
  {
    myText->SetText(m->myString.GetString());
    if (myPlate)
    {
      float locTextHeight = 0.0f;
      myText->GetNumLines(&locTextHeight);
      // The gap above the text is repeated below it: with the text at 110, the plate at 100 and 40
      // of text height, the plate becomes 2 * 10 + 40 = 60 high.
      myPlate->SetHeight(2.0f * (myText->GetY() - myPlate->GetY()) + locTextHeight);
    }
  }
  // Without a movie decoder (or with a missing movie) the box goes on
  // without its portrait.
  myPortraitShownFlag = false;
  if (!m->myPortraitFileName.IsEmpty() && myPortrait)
    myPortraitShownFlag = myPortrait->SetVideo(m->myPortraitFileName.GetString());
  if (myPortraitShownFlag)
  {
    if (myPortraitText)
      myPortraitText->SetText(m->myPortraitText.GetString());
    SetPortraitStatus(0);
  }
  else
    SetPortraitStatus(2);
  // Restarts the blink cycle in its visible half second.
  if (m->myBlinkFlag)
    myBlinkClock = 0.0f;
  if (myText)
    myText->SetStatus(0);
  if (myPlate)
    myPlate->SetStatus(0);
  myShownFlag = 1;
  return true;
}

void SYP_MessageBoxHandler::SetShown(bool aFlag)
{
  const int locStatus = aFlag ? 0 : 2;
  if (myText)
    myText->SetStatus(locStatus);
  if (myPlate)
    myPlate->SetStatus(locStatus);
  // Update calls this every frame, so without the flag a message that has no running portrait
  // would get the empty portrait frame shown again.
  SetPortraitStatus(myPortraitShownFlag && myQueue.myCurrent ? locStatus : 2);
  myShownFlag = aFlag ? 1 : 0;
}

void SYP_MessageBoxHandler::Close(bool aPurgingFlag)
{
  // Restores the volumes only if a box had lowered them; Activate also calls Close with no box
  // open.
  if (KS2_Engine::GetInstance() && myOpenFlag)
    SetCategoryVolumes(0.1f, 2.0f, 0.1f, 2.0f);
  // Only stopped here. The sound object is destroyed by the next ShowNewMessage, by Purge or by
  // the destructor.
  if (mySound)
    mySound->Stop();
  myOpenFlag = 0;
  // The game learns that the message of this name value ended.
  if (myQueue.myCurrent && !aPurgingFlag && ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->MessageBoxClosed(ZAVP_Root::ourPlayer, myQueue.myCurrent->myName);
  delete myQueue.myCurrent;
  myQueue.myCurrent = nullptr;
  myPortraitShownFlag = false;
  if (myText)
    myText->SetStatus(2);
  if (myPlate)
    myPlate->SetStatus(2);
  SetPortraitStatus(2);
  myShownFlag = 0;
}

void SYP_MessageBoxHandler::CloseAfter(float aSeconds)
{
  Message* m = myQueue.myCurrent;
  if (!myOpenFlag || !m)
    return;
  // Made timed so that the new end time applies to every type, and so that an automatic message is
  // not closed at once when mySound is dropped below. Called at time 100 with 3 seconds, it closes
  // once the clock passes 103.
  m->myType = TYPE_TIMED;
  myEndTime = KI_Time::ourCurrentTime + aSeconds;
  if (mySound)
  {
    if (mySound->IsPlaying())
      mySound->FadeOut(aSeconds, true);
    else
      DestroySound();
    // The handler lets go of the fading sound, so Close can no longer stop it halfway.
    mySound = nullptr;
  }
}

void SYP_MessageBoxHandler::Purge()
{
  // Close frees the current message and stops its sound; the sound object and the waiting messages
  // need the two calls after it.
  Close(true);
  DestroySound();
  myQueue.myMessages.DeleteAll();
}

bool SYP_MessageBoxHandler::AddMessage(const Zek* anEntry, int aName, int aUnitId, const KC_Vector3f& aPosition,
                                       bool aBlinkFlag)
{
  if (!anEntry)
    return false;
  Message* m = new (std::nothrow)
    Message(anEntry->GetMemberValueLocString("myText", 2), anEntry->GetMemberValue("mySoundFile", 2),
            anEntry->GetMemberValueFloat("myTimeToShow", 2), ParseType(anEntry->GetMemberValue("myType", 2)), aName,
            anEntry->GetMemberValue("myVideoPortraitFile", 2), anEntry->GetMemberValueLocString("myPortraitText", 2),
            aUnitId, aPosition, aBlinkFlag);
  if (!m)
    return false;
  // Adding does not show anything yet: the message waits until an Update finds no current one. If
  // the add fails, it still belongs to this method.
  if (!myQueue.myMessages.Add(m))
  {
    delete m;
    return false;
  }
  return true;
}

bool SYP_MessageBoxHandler::ShowFromData(const Zek* aBox, int aName, int aUnitId, const KC_Vector3f& aPosition,
                                         bool aBlinkFlag)
{
  // False without a handler or when the message could not be queued; true means queued, not yet on
  // screen.
  return ourInstance && ourInstance->AddMessage(aBox, aName, aUnitId, aPosition, aBlinkFlag);
}

void SYP_MessageBoxHandler::HideAfter(float aSeconds)
{
  if (ourInstance)
    ourInstance->CloseAfter(aSeconds);
}

void SYP_MessageBoxHandler::PurgeQueue()
{
  if (ourInstance)
    ourInstance->Purge();
}
