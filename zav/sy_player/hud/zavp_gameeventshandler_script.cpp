// The script events of the game-events layer: the notices' records and
// slots, their roll-in, life and fade, the POL lines they leave for open
// primary objectives, the clicks, and their restoring from a save.
#include "zavp_gameeventshandler.h"

#include "kc_debug.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_utility.h"
#include "syco_directory.h"
#include "syco_gameoptions.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
  const KC_LocChar locEmpty[1] = {0};
  // Notices never start closer together than this.
  const float locMinimumSpacing = 0.8f;
  // A request line posted for a notice shown as a system message.
  const uint32_t locRequestMessageType = 7;
  const float locSystemMessageSeconds = 10.0f;
  const float locFlashSeconds = 3.5f;
  const uint32_t locFlashColour = 0xFFFF0000u;
  const float locFlashPeriod = 0.5f;

  // The default objective lookup: a linear search of the list that ourObjectives points to. It
  // gives null both when no list is set and when no id matches, and otherwise a pointer into the
  // list itself.
  const SYP_Objectives::Objective* locObjectiveFromList(uint32_t anId)
  {
    const SYP_Objectives* o = ZAVP_GameEventsHandler::ourObjectives;
    if (!o)
      return nullptr;
    for (int i = 0; i < o->GetNumObjectives(); ++i)
      if (o->GetObjective(i)->myId == anId)
        return o->GetObjective(i);
    return nullptr;
  }

  // Accepts null, so callers can hand over the result of a lookup without testing it first.
  bool locIsPrimary(const SYP_Objectives::Objective* anObjective)
  {
    return anObjective && anObjective->myType == SYP_Objectives::TYPE_PRIMARY;
  }

  // Button and label of a slot change together. In this code a slot gets status 0 when its notice
  // or line is to be seen and 2 while it is empty or waiting.
  void locSetStatus(const ZAVP_ScriptEventSlot& aSlot, int aStatus)
  {
    aSlot.myButton->SetStatus(aStatus);
    aSlot.myLabel->SetStatus(aStatus);
  }
  void locSetAlpha(const ZAVP_ScriptEventSlot& aSlot, float anAlpha)
  {
    aSlot.myButton->SetAlpha(anAlpha);
    aSlot.myLabel->SetAlpha(anAlpha);
  }
  // The end positions are the ones SetUpScriptEventSlots read from the layout.
  void locToEnd(const ZAVP_ScriptEventSlot& aSlot)
  {
    aSlot.myButton->SetPositionV(aSlot.myButtonEnd);
    aSlot.myLabel->SetPositionV(aSlot.myLabelEnd);
  }
  // Eases from the start positions (s = 1) to the end positions (s = 0).
  void locInterpolate(const ZAVP_ScriptEventSlot& aSlot, float s)
  {
    // With s = 0.25 a widget stands at a quarter of the start plus three quarters of the end, so
    // three quarters of the way are done.
    aSlot.myButton->SetPositionV(aSlot.myButtonStart * s + aSlot.myButtonEnd * (1.0f - s));
    aSlot.myLabel->SetPositionV(aSlot.myLabelStart * s + aSlot.myLabelEnd * (1.0f - s));
  }
  // Returns a copy, so a stored start or end position stays as it was when the widget moves later.
  KC_Vector2f locPosition(KG_Widget* aWidget) { return *aWidget->GetPositionVector(); }

  // Slots are reused, so an empty icon name must clear the bitmap; otherwise the icon of the
  // slot's previous user would stay.
  void locSetIcon(KG_Button* aButton, const char* anIcon)
  {
    if (anIcon[0])
      aButton->SetBitmap(anIcon);
    else
      aButton->ClearBitmap();
  }
}

// Only the objective lookup is preset. The other hooks start as null and are tested before each
// call. An unset hook means that its action does not happen, except myMayCallServer, where unset
// means that the server may be called.
ZAVP_GameEventsHandler::ScriptLink ZAVP_GameEventsHandler::ourScriptLink = {
  &locObjectiveFromList, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const SYP_Objectives* ZAVP_GameEventsHandler::ourObjectives = nullptr;

// ---- The record ---------------------------------------------------------------------------------

void ZAVP_ScriptEvent::Init()
{
  // Clearing the bytes works only while the record is plain data; RestoreScriptEvents also copies
  // it with memcpy. A member with a constructor or a pointer of its own would break both.
  memset(this, 0, sizeof(*this));
  myState = STATE_ROLLING_IN;
}

// Checks a record read from a save before anything uses its strings or its state. The first fault
// found is reported.
bool ZAVP_ScriptEvent::IsValid(const char** aWhy) const
{
  // The search stops at NAME_SIZE, so a field without a terminator is not read past its end.
  auto locEnds = [](const char* aField) { return memchr(aField, 0, NAME_SIZE) != nullptr; };
  auto locEndsWide = [](const KC_LocChar* aField, size_t aSize) {
    for (size_t i = 0; i < aSize; ++i)
      if (aField[i] == 0)
        return true;
    return false;
  };
  const char* locWhy = nullptr;
  if (!locEnds(myClientFunction))
    locWhy = "a client function name without its end";
  else if (!locEnds(myServerFunction))
    locWhy = "a server function name without its end";
  else if (!locEndsWide(myText, TEXT_SIZE))
    locWhy = "a text without its end";
  else if (!locEnds(myIcon))
    locWhy = "an icon name without its end";
  else if (!locEnds(mySound))
    locWhy = "a sound name without its end";
  else if (!locEnds(myWidgetToFlash))
    locWhy = "a widget name without its end";
  else if (!locEndsWide(myShortText, SHORT_TEXT_SIZE))
    locWhy = "a short text without its end";
  else if (myState >= NUM_STATES)
    locWhy = "an unknown state";
  else if (myKind >= ZAVP_SCRIPTEVENT_NUM_KINDS)
    locWhy = "an unknown kind";
  else if (!std::isfinite(myStartTime) || !std::isfinite(myEndTime))
    locWhy = "a time that is no number";
  // On success the reason is set to null too. CheckLoadedScriptEvents relies on that, as its loops
  // run on for as long as the reason is null.
  if (aWhy)
    *aWhy = locWhy;
  return locWhy == nullptr;
}

// The field needs room for aMaxLength characters and the terminator, which is why callers pass
// NAME_SIZE - 1. A longer name is cut, and null gives an empty one.
void ZAVP_ScriptEvent::CopyName(char* aField, const char* aText, size_t aMaxLength)
{
  size_t n = aText ? strnlen(aText, aMaxLength) : 0;
  if (n)
    memcpy(aField, aText, n);
  aField[n] = 0;
}

void ZAVP_ScriptEvent::CopyText(KC_LocChar* aField, const KC_LocChar* aText, size_t aMaxLength)
{
  size_t n = 0;
  // Counts to at most one past the limit, which is enough to tell "too long" from "just fits".
  // With a limit of 10, a text of 10 is copied whole; one of 11 or more stops the count at 11, is
  // cut to 7 and gets three dots, with the terminator at index 10.
  while (aText && aText[n] && n <= aMaxLength)
    ++n;
  if (n > aMaxLength)
  {
    // Cut: the last three places say so.
    n = aMaxLength - 3;
    memcpy(aField, aText, n * sizeof(KC_LocChar));
    for (int i = 0; i < 3; ++i)
      aField[n++] = '.';
  }
  else if (n)
    memcpy(aField, aText, n * sizeof(KC_LocChar));
  aField[n] = 0;
}

// ---- Set-up, persistence -----------------------------------------------------------------------

void ZAVP_GameEventsHandler::ReadScriptEventTimes()
{
  // A missing table, or a missing value in it, leaves the times as they were, so they need usable
  // values before this call.
  const Zek* locInfo = GlobalData() ? GlobalData()->GetMember("myObjectiveGuiInfo", 2) : nullptr;
  if (!locInfo)
    return;
  auto locRead = [locInfo](const char* aName, float& aField) {
    const Zek* locValue = locInfo->GetMember(aName, 2);
    // A time of zero or less would divide the slide and the fade by it.
    if (locValue && locValue->GetValueFloat() > 0.0f)
      aField = locValue->GetValueFloat();
  };
  locRead("myScriptEventRollInStopTime", myRollInTime);
  locRead("myScriptEventTimeToLive", myTimeToLive);
  locRead("myScriptEventFadeOutTime", myFadeOutTime);
}

// One bad count or record refuses all the saved notices and lines together, not just the bad one.
// Returns false in that case, with both counts at zero and every record fresh.
bool ZAVP_GameEventsHandler::CheckLoadedScriptEvents()
{
  // The counts first: nothing is indexed by a count that was not checked.
  const char* locWhy = nullptr;
  // Stays empty when a count is at fault, as no single record is to blame then.
  char locWhere[64] = "";
  if (myNumScriptEvents < 0 || myNumScriptEvents > MAX_SCRIPT_EVENTS)
    locWhy = "a script event count out of range";
  else if (myNumPOLs < 0 || myNumPOLs > MAX_POLS)
    locWhy = "a POL line count out of range";
  // The test of locWhy comes first, so after a bad count neither loop touches a record.
  for (int i = 0; !locWhy && i < myNumScriptEvents; ++i)
    if (!myScriptEvents[i].IsValid(&locWhy))
      snprintf(locWhere, sizeof(locWhere), " in script event %d", i);
  for (int i = 0; !locWhy && i < myNumPOLs; ++i)
    if (!myPOLs[i].IsValid(&locWhy))
      snprintf(locWhere, sizeof(locWhere), " in POL line %d", i);
  if (locWhy)
  {
    // Logged before the counts are reset, so that the message shows the values that were read.
    KC_ERROR("ZAVP_GameEventsHandler: the saved script events are refused (%s%s, counts %d and %d)", locWhy, locWhere,
             (int)myNumScriptEvents, (int)myNumPOLs);
    myNumScriptEvents = 0;
    myNumPOLs = 0;
  }
  // The records past the counts are never read; they start fresh.
  for (int i = locWhy ? 0 : myNumScriptEvents; i < MAX_SCRIPT_EVENTS; ++i)
    myScriptEvents[i].Init();
  // After a refusal this starts at 0 and clears all the lines; otherwise the accepted lines below
  // the count are kept.
  for (int i = locWhy ? 0 : myNumPOLs; i < MAX_POLS; ++i)
    myPOLs[i].Init();
  return locWhy == nullptr;
}

// Binds each slot to its widgets by name. It fails at the first widget that is missing or of
// another type, with the earlier slots already filled, so the slots can be used only after it
// returned true.
bool ZAVP_GameEventsHandler::SetUpScriptEventSlots()
{
  char locName[64];
  KG_Widget* locButtonStart = myGui->GetBaseWidget("myPlate_ScriptEventButtonStartPos", true);
  KG_Widget* locLabelStart = myGui->GetBaseWidget("myPlate_ScriptEventLabelStartPos", true);
  if (!locButtonStart || !locLabelStart)
    return false;
  for (unsigned i = 0; i < MAX_SCRIPT_EVENTS; ++i)
  {
    ZAVP_ScriptEventSlot& s = myScriptEventSlots[i];
    snprintf(locName, sizeof(locName), "myButton_ScriptEvent%u", i);
    s.myButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    snprintf(locName, sizeof(locName), "myText_ScriptEvent%u", i);
    s.myLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(locName, true));
    if (!s.myButton || !s.myLabel)
      return false;
    // The layout position is taken as the end of the slide. It has to be read before anything
    // moves the widgets, or a position halfway through a slide would become the end.
    s.myButtonEnd = locPosition(s.myButton);
    s.myLabelEnd = locPosition(s.myLabel);
    // All notices slide in from the same two start plates, each to its own end.
    s.myButtonStart = locPosition(locButtonStart);
    s.myLabelStart = locPosition(locLabelStart);
    locSetStatus(s, 2);
  }
  for (unsigned i = 0; i < MAX_POLS; ++i)
  {
    // Line 0, the newest, sits at the widgets numbered 2.
    ZAVP_ScriptEventSlot& s = myPOLSlots[i];
    snprintf(locName, sizeof(locName), "myButton_POL%u", MAX_POLS - 1 - i);
    s.myButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    snprintf(locName, sizeof(locName), "myText_POL%u", MAX_POLS - 1 - i);
    s.myLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(locName, true));
    if (!s.myButton || !s.myLabel)
      return false;
    s.myButtonEnd = locPosition(s.myButton);
    s.myLabelEnd = locPosition(s.myLabel);
    // Only a placeholder: AddPOLFrom sets the start of a line each time it puts one into the slot.
    s.myButtonStart = KC_Vector2f(0.0f, 0.0f);
    s.myLabelStart = KC_Vector2f(0.0f, 0.0f);
    s.myLabel->SetText(locEmpty);
    locSetStatus(s, 2);
  }
  return true;
}

// Rebuilds the widgets from the records, for a loaded save as well as for notices that were added
// before the page was up. It sets the records aside, empties the lists and fills them again, so
// the slots must be set up before.
void ZAVP_GameEventsHandler::RestoreScriptEvents()
{
  const float locNow = KI_Time::ourCurrentTime;
  ZAVP_ScriptEvent locEvents[MAX_SCRIPT_EVENTS];
  ZAVP_ScriptEvent locPOLs[MAX_POLS];
  // Kept aside because the counts are set to zero below, while the loops still need the old ones.
  const int locNumEvents = myNumScriptEvents, locNumPOLs = myNumPOLs;
  memcpy(locEvents, myScriptEvents, sizeof(locEvents));
  memcpy(locPOLs, myPOLs, sizeof(locPOLs));
  myNumScriptEvents = 0;
  myNumPOLs = 0;

  // The POL lines, oldest first, each through a notice of its own.
  for (int i = locNumPOLs - 1; i >= 0; --i)
  {
    ZAVP_ScriptEvent& e = myScriptEvents[0];
    e = locPOLs[i];
    ShowScriptEventSlot(myScriptEventSlots[0], e);
    myNumScriptEvents = 1;
    AddPOLFrom(e, myScriptEventSlots[0]);
    myNumScriptEvents = 0;
    ZAVP_ScriptEvent& l = myPOLs[0];
    const ZAVP_ScriptEventSlot& s = myPOLSlots[0];
    l.myKind = locPOLs[i].myKind;
    // AddPOLFrom leaves each new line waiting, so a line that was fading must be put back into
    // that state here. Its fade starts again at full length.
    if (locPOLs[i].myState == ZAVP_ScriptEvent::STATE_FADING)
    {
      l.myState = ZAVP_ScriptEvent::STATE_FADING;
      l.myStartTime = locNow;
      l.myEndTime = locNow + myFadeOutTime;
      locToEnd(s);
    }
    // AddPOLFrom hides the button, and the fading step of UpdatePOLs changes only the alpha.
    // Without this a restored fading line would not be seen.
    s.myButton->SetStatus(0);
  }
  locSetStatus(myScriptEventSlots[0], 2);

  for (int i = 0; i < locNumEvents; ++i)
  {
    ZAVP_ScriptEvent& e = myScriptEvents[i];
    const ZAVP_ScriptEventSlot& s = myScriptEventSlots[i];
    e = locEvents[i];
    // Puts the slot back to hidden, opaque and at the start. The steps below then correct that
    // according to the saved state.
    ShowScriptEventSlot(myScriptEventSlots[i], e);
    ++myNumScriptEvents;
    // Saved times belong to the saved game's clock; notices added before
    // the page was first up keep theirs.
    if (myLoadedFromSaveFlag)
    {
      // Keeps the distance between the two times and moves it to the present clock: a record saved
      // with 100 and 104 and restored at 20 runs from 20 to 24.
      const float locLength = e.myEndTime - e.myStartTime;
      e.myStartTime = locNow;
      e.myEndTime = locLength > 0.0f ? locNow + locLength : 0.0f;
    }
    // A waiting notice stays hidden until its roll-in step shows it.
    if (e.myState == ZAVP_ScriptEvent::STATE_ROLLING_IN || e.myState == ZAVP_ScriptEvent::STATE_SHOWN)
      locSetStatus(s, 0);
    // UpdateScriptEvents moves a notice only while it rolls in, so one that is past that stage has
    // to be put at its end here.
    if (e.myState == ZAVP_ScriptEvent::STATE_SHOWN || e.myState == ZAVP_ScriptEvent::STATE_FADING)
      locToEnd(s);
  }
}

// ---- Adding and removing -----------------------------------------------------------------------

void ZAVP_GameEventsHandler::ShowScriptEventSlot(ZAVP_ScriptEventSlot& aSlot, const ZAVP_ScriptEvent& anEvent)
{
  // Copies what the record shows into the widgets. Later changes to the record do not reach them
  // by themselves.
  locSetIcon(aSlot.myButton, anEvent.myIcon);
  aSlot.myButton->SetToolTip(anEvent.myShortText);
  aSlot.myLabel->SetText(anEvent.myText);
  aSlot.myButton->SetPositionV(aSlot.myButtonStart);
  aSlot.myLabel->SetPositionV(aSlot.myLabelStart);
  // The slot may have been faded out by its last user, so the alpha must be set back.
  locSetAlpha(aSlot, 1.0f);
  // Hidden at first, since the notice may still have to wait for its start time.
  locSetStatus(aSlot, 2);
}

// Closes the gap at anIndex by moving the later entries down one place. Widgets stay with their
// slots; only what they show moves. With four entries and index 1, entries 2 and 3 become 1 and 2,
// and slot 3 is hidden. References into the list then mean another entry, so callers must not use
// them afterwards.
void ZAVP_GameEventsHandler::RemoveEntry(ZAVP_ScriptEvent* someEvents, ZAVP_ScriptEventSlot* someSlots, int& aCount,
                                         int anIndex, bool aMovePositionsFlag)
{
  for (int j = anIndex; j + 1 < aCount; ++j)
  {
    // The record goes first, because the icon and the tool tip below are taken from its new place.
    someEvents[j] = someEvents[j + 1];
    // Before the page was first up the slots have no widgets yet.
    if (!myActivatedFlag)
      continue;
    const ZAVP_ScriptEventSlot& f = someSlots[j + 1];
    ZAVP_ScriptEventSlot& t = someSlots[j];
    locSetIcon(t.myButton, someEvents[j].myIcon);
    // Notices show their short text as the tool tip, POL lines none.
    t.myButton->SetToolTip(someEvents == myPOLs ? locEmpty : someEvents[j].myShortText);
    // Taken from the label and not from the record: the text of a POL line is built by
    // UpdatePOLText and stands only in the label.
    t.myLabel->SetText(f.myLabel->GetRowText(0));
    t.myButton->SetAlpha(f.myButton->GetAlpha());
    t.myLabel->SetAlpha(f.myLabel->GetAlpha());
    t.myButton->SetStatus(f.myButton->GetStatus());
    t.myLabel->SetStatus(f.myLabel->GetStatus());
    // Used for POL lines. A moved line first keeps its place on the screen; UpdatePOLs then puts a
    // shown one at its new end, while a fading one fades out where it was.
    if (aMovePositionsFlag)
    {
      t.myButton->SetPositionV(locPosition(f.myButton));
      t.myLabel->SetPositionV(locPosition(f.myLabel));
    }
  }
  // The last place is now a duplicate or the removed entry itself, so its slot is hidden and its
  // record cleared.
  if (aCount > 0)
  {
    if (myActivatedFlag)
      locSetStatus(someSlots[aCount - 1], 2);
    someEvents[aCount - 1].Init();
    --aCount;
  }
}

// Builds a notice and queues it. A system message goes out as a screen message instead and takes
// no slot. When the list is full the oldest notice is dropped at once, without a fade and without
// the ScriptEventEnded call that a faded one gets.
bool ZAVP_GameEventsHandler::AddScriptEvent(const KC_LocChar* aText, const char* anIcon, uint32_t anId,
                                            const char* aSound, const char* aWidgetToFlash,
                                            const char* aClientFunction, const char* aServerFunction,
                                            bool asSystemMessage, uint32_t aKind, uint32_t aKey,
                                            const KC_LocChar* aShortText)
{
  const float locNow = KI_Time::ourCurrentTime;
  if (asSystemMessage)
    PostScreenMessage(aText, locRequestMessageType, locSystemMessageSeconds);
  else if (myNumScriptEvents >= MAX_SCRIPT_EVENTS)
    RemoveEntry(myScriptEvents, myScriptEventSlots, myNumScriptEvents, 0, false);

  ZAVP_ScriptEvent e;
  e.Init();
  e.myId = anId;
  ZAVP_ScriptEvent::CopyText(e.myText, aText, ZAVP_ScriptEvent::MAX_TEXT_LENGTH);
  // Without a short text the full text is used, cut to the shorter limit.
  ZAVP_ScriptEvent::CopyText(e.myShortText, aShortText ? aShortText : aText, ZAVP_ScriptEvent::MAX_SHORT_TEXT_LENGTH);
  ZAVP_ScriptEvent::CopyName(e.myClientFunction, aClientFunction, ZAVP_ScriptEvent::MAX_NAME_LENGTH);
  ZAVP_ScriptEvent::CopyName(e.myServerFunction, aServerFunction, ZAVP_ScriptEvent::MAX_NAME_LENGTH);
  ZAVP_ScriptEvent::CopyName(e.myIcon, anIcon, ZAVP_ScriptEvent::NAME_SIZE - 1);
  ZAVP_ScriptEvent::CopyName(e.mySound, aSound, ZAVP_ScriptEvent::NAME_SIZE - 1);
  ZAVP_ScriptEvent::CopyName(e.myWidgetToFlash, aWidgetToFlash, ZAVP_ScriptEvent::NAME_SIZE - 1);
  e.myKind = aKind;
  e.myKey = aKey;
  e.myState = ZAVP_ScriptEvent::STATE_WAITING;
  e.myStartTime = locNow;
  if (myNumScriptEvents > 0)
  {
    // The last record has the latest start, so comparing with it is enough. At time 10.0 with the
    // newest starting at 9.6, this one starts at 10.4, and another added in the same frame at
    // 11.2. If the newest started at 9.0, this one starts at 10.0.
    const float locNewest = myScriptEvents[myNumScriptEvents - 1].myStartTime;
    if (locNewest > locNow - locMinimumSpacing)
      e.myStartTime = locNewest + locMinimumSpacing;
  }
  // Counted from the start time and not from now, so a notice that has to wait still gets its full
  // slide.
  e.myEndTime = e.myStartTime + myRollInTime;

  // A system message does not pass through StartScriptEvent, where the sound of a notice is
  // played, so its sound is played here.
  if (!asSystemMessage)
  {
    // The slots exist once the page was up; before that the record waits.
    if (myActivatedFlag)
      ShowScriptEventSlot(myScriptEventSlots[myNumScriptEvents], e);
    // The removal above left a free place, so the index is in range. The slot is filled before
    // this line raises the count, as both use the same index.
    myScriptEvents[myNumScriptEvents++] = e;
  }
  else if (e.mySound[0])
    PlaySound(e, true);
  return true;
}

// Searches the mission's definitions first and the global ones second, so a mission can replace a
// global event with the same hash. Returns null when neither has it.
const Zek* ZAVP_GameEventsHandler::FindScriptEventDefinition(uint32_t aHash) const
{
  const Zek* locMission = myMissionScriptEvents;
  if (!locMission && ZAVP_Root::ourMission && ZAVP_Root::ourMission->GetSinglePlayerMissionStats())
    locMission = ZAVP_Root::ourMission->GetSinglePlayerMissionStats()->GetMember("myScriptEvents", 2);
  if (locMission)
    if (const Zek* d = locMission->GetMemberHashed(aHash))
      return d;
  // Three sources in order: the table set on this object, the directory's, and last a document
  // read from the file that the global data names.
  const Zek* locGlobal = myGlobalScriptEvents;
  if (!locGlobal && SYCO_Directory::Exists())
    locGlobal = SYCO_Directory::GetGlobalScriptEvents();
  if (!locGlobal && !myGlobalScriptEventsReadFlag)
  {
    ZAVP_GameEventsHandler* locThis = const_cast<ZAVP_GameEventsHandler*>(this);
    // Set before the attempt, so a missing or unreadable file is tried once and not at every
    // lookup.
    locThis->myGlobalScriptEventsReadFlag = true;
    const char* locFile = GlobalData() ? GlobalData()->GetMemberValue("myPlayState.myGlobalScriptEventsFile", 2) : nullptr;
    if (locFile && locFile[0])
      locThis->myGlobalScriptEventsDocument = Zek::Create(locFile, false);
  }
  if (!locGlobal && myGlobalScriptEventsDocument)
  {
    // The table may sit under its name in the document, or the document may itself be the table.
    locGlobal = myGlobalScriptEventsDocument->GetMember("myGlobalScriptEvents", 2);
    if (!locGlobal)
      locGlobal = myGlobalScriptEventsDocument;
  }
  return locGlobal ? locGlobal->GetMemberHashed(aHash) : nullptr;
}

bool ZAVP_GameEventsHandler::AddScriptEventToLocalPlayer(const char* aName, int anInstance)
{
  (void)anInstance;
  if (!ourLocalHandler || !aName)
    return false;
  const uint32_t locHash = KC_Adler32Hash(aName);
  // The hash of the name serves both as definition and as id, so the notice can be taken away
  // again by passing the same hash to RemoveScriptEvent.
  return ourLocalHandler->AddScriptEvent(locHash, locHash, nullptr, ZAVP_SCRIPTEVENT_NONE, 0, nullptr);
}

void ZAVP_GameEventsHandler::UpdateObjectiveKeyOfLocalPlayer(uint32_t anOldObjective, uint32_t aNewObjective)
{
  if (ourLocalHandler)
    ourLocalHandler->UpdateObjectiveKey(anOldObjective, aNewObjective);
}

// Adds a notice from its definition. Text, kind and key come from the caller, the rest from the
// data; an unknown definition is logged and adds nothing.
bool ZAVP_GameEventsHandler::AddScriptEvent(uint32_t aDefinitionHash, uint32_t anId, const KC_LocChar* aText,
                                            uint32_t aKind, uint32_t aKey, const KC_LocChar* aShortText)
{
  const Zek* d = FindScriptEventDefinition(aDefinitionHash);
  if (!d)
  {
    KC_ERROR("Invalid script event %u", aDefinitionHash);
    return false;
  }
  auto locValue = [d](const char* aName) {
    const char* v = d->GetMemberValue(aName, 2);
    return v ? v : "";
  };
  // A text from the caller takes precedence over the one in the definition.
  const KC_LocChar* locText = aText ? aText : d->GetMemberValueLocString("myString", 2);
  // The flag is "TRUE" or a number.
  const Zek* locFlag = d->GetMember("myShowAsSysMessageFlag", 2);
  const bool locSystem = locFlag && (locFlag->GetValueBool() || locFlag->GetValueInt() != 0);
  return AddScriptEvent(locText ? locText : locEmpty, locValue("myIcon"), anId, locValue("mySound"),
                        locValue("myGuiElementToFlash"), locValue("myOnClickPythonClientFunction"),
                        locValue("myOnClickPythonServerFunction"), locSystem, aKind, aKey, aShortText);
}

// Only starts the fade; UpdateScriptEvents and UpdatePOLs drop the entries when it is over. No
// index shifts here, so callers may go on looping over the lists. The result is true even when
// nothing matched.
bool ZAVP_GameEventsHandler::RemoveScriptEvent(uint32_t anId)
{
  const float locNow = KI_Time::ourCurrentTime;
  auto locRemove = [this, locNow](ZAVP_ScriptEvent& e) {
    // An entry that is already fading keeps its end time, so repeated calls do not prolong it.
    if (e.myState != ZAVP_ScriptEvent::STATE_FADING)
    {
      e.myState = ZAVP_ScriptEvent::STATE_FADING;
      e.myEndTime = locNow + myFadeOutTime;
    }
    // Without kind and function names a click on the fading entry does nothing. The notice leaves
    // no POL line either, as that is made only on the way from shown to fading.
    e.myKind = ZAVP_SCRIPTEVENT_NONE;
    e.myClientFunction[0] = 0;
    e.myServerFunction[0] = 0;
  };
  for (int i = 0; i < myNumScriptEvents; ++i)
    if (myScriptEvents[i].myId == anId)
    {
      locRemove(myScriptEvents[i]);
      break;
    }
  // For POL lines the id is compared with the objective key, so this finds a line only when the id
  // passed is that of the objective.
  for (int i = 0; i < myNumPOLs; ++i)
    if (myPOLs[i].myKind == ZAVP_SCRIPTEVENT_OBJECTIVE && myPOLs[i].myKey == anId)
    {
      locRemove(myPOLs[i]);
      break;
    }
  return true;
}

// Moves a notice over to the new objective, so that the POL line it may leave later belongs to
// that one, and fades out the line of the old objective.
void ZAVP_GameEventsHandler::UpdateObjectiveKey(uint32_t anOldObjective, uint32_t aNewObjective)
{
  for (int i = 0; i < myNumScriptEvents; ++i)
    if (myScriptEvents[i].myKind == ZAVP_SCRIPTEVENT_OBJECTIVE && myScriptEvents[i].myKey == anOldObjective)
    {
      myScriptEvents[i].myKey = aNewObjective;
      break;
    }
  FadeOutPOL(anOldObjective);
}

// ---- Sound, flash, objectives ------------------------------------------------------------------

void ZAVP_GameEventsHandler::PlaySound(const ZAVP_ScriptEvent& anEvent, bool aSystemMessageFlag)
{
  // The hash of the file name is the id under which the sound is registered and then played. Zero
  // counts as no id.
  const int locId = (int)KC_Adler32Hash(anEvent.mySound);
  if (!locId)
    return;
  if (!KS2_Utility::AddManagedSoundFile(locId, anEvent.mySound, 0))
  {
    if (aSystemMessageFlag)
      KC_ERROR("Invalid sound filename %s in system message script event %u", anEvent.mySound, anEvent.myId);
    else
      KC_ERROR("Invalid sound filename %s in script event %u", anEvent.mySound, anEvent.myId);
    return;
  }
  KS2_Utility::Play(locId);
}

// The name is "page.widget", split at the first dot: "Map.myFrame" gives page "Map" and widget
// "myFrame". Without a dot the page is "Combat".
void ZAVP_GameEventsHandler::FlashWidget(const ZAVP_ScriptEvent& anEvent)
{
  const char* locDot = strchr(anEvent.myWidgetToFlash, '.');
  std::string locPage = locDot ? std::string(anEvent.myWidgetToFlash, locDot) : std::string("Combat");
  const char* locWidget = locDot ? locDot + 1 : anEvent.myWidgetToFlash;
  // An unset hook is reported in the same way as a widget that was not found.
  if (!ourScriptLink.myFlashWidget ||
      !ourScriptLink.myFlashWidget(locWidget, locPage.c_str(), locFlashSeconds, locFlashColour, locFlashPeriod))
    KC_ERROR("Invalid widget name %s in script event %u", anEvent.myWidgetToFlash, anEvent.myId);
}

const SYP_Objectives::Objective* ZAVP_GameEventsHandler::FindObjective(uint32_t anId)
{
  // Goes through the link and not straight to the list, so whoever fills the link can supply
  // another lookup.
  return ourScriptLink.myFindObjective ? ourScriptLink.myFindObjective(anId) : nullptr;
}

bool ZAVP_GameEventsHandler::AlwaysShowObjectiveText() const
{
  return myGameOptions && myGameOptions->myAlwaysShowObjectiveTextFlag;
}

bool ZAVP_GameEventsHandler::IsCursorInside(const ZAVP_ScriptEventSlot& aSlot) const
{
  float x = 0.0f, y = 0.0f;
  if (!ourScriptLink.myGetCursor || !ourScriptLink.myGetCursor(x, y))
    return false;
  // The area starts at the button's corner but has the size of the label, edges included.
  const KC_Vector2f p = locPosition(aSlot.myButton);
  return x >= p.x && y >= p.y && x <= p.x + aSlot.myLabel->GetWidth() && y <= p.y + aSlot.myLabel->GetHeight();
}

// ---- The frame ---------------------------------------------------------------------------------

void ZAVP_GameEventsHandler::StartScriptEvent(ZAVP_ScriptEvent& anEvent)
{
  if (anEvent.myKind == ZAVP_SCRIPTEVENT_OBJECTIVE)
  {
    const SYP_Objectives::Objective* o = FindObjective(anEvent.myKey);
    // The text of an existing line is renewed when the update notice starts, not when it was
    // queued. With no line for the key this does nothing.
    if (locIsPrimary(o) && o->myState == SYP_Objectives::STATE_UPDATED)
      UpdatePOLText(anEvent.myKey);
  }
  anEvent.myState = ZAVP_ScriptEvent::STATE_ROLLING_IN;
  if (anEvent.myWidgetToFlash[0])
    FlashWidget(anEvent);
  if (anEvent.mySound[0])
    PlaySound(anEvent, false);
}

// Moves each notice through waiting, rolling in, shown and fading, at most one state per frame,
// and then the POL lines. The loop has no step of its own, because a removal brings the next
// notice to the same index.
void ZAVP_GameEventsHandler::UpdateScriptEvents()
{
  if (!myActivatedFlag || !myGui)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < myNumScriptEvents;)
  {
    ZAVP_ScriptEvent& e = myScriptEvents[i];
    const ZAVP_ScriptEventSlot& s = myScriptEventSlots[i];
    if (e.myState == ZAVP_ScriptEvent::STATE_WAITING)
    {
      if (e.myStartTime <= locNow)
        StartScriptEvent(e);
    }
    else if (e.myState == ZAVP_ScriptEvent::STATE_ROLLING_IN)
    {
      if (e.myEndTime > locNow)
      {
        // t runs from 1 to 0 and is squared, so the slide starts fast and ends softly: at half the
        // time t is 0.5 and s is 0.25, with three quarters of the way done.
        const float t = (e.myEndTime - locNow) / myRollInTime;
        locInterpolate(s, t * t);
        locSetStatus(s, 0);
      }
      else
      {
        e.myState = ZAVP_ScriptEvent::STATE_SHOWN;
        // From here the end time means the end of the notice's life, no longer that of the slide.
        e.myEndTime = locNow + myTimeToLive;
        locToEnd(s);
      }
    }
    else if (e.myState == ZAVP_ScriptEvent::STATE_SHOWN)
    {
      if (e.myEndTime <= locNow)
      {
        if (e.myKind == ZAVP_SCRIPTEVENT_OBJECTIVE)
        {
          // Looked up now and not when the notice was added, since the objective may have been
          // completed in the meantime. A removed objective gives null and leaves no line.
          const SYP_Objectives::Objective* o = FindObjective(e.myKey);
          if (o && !o->myDontShowInPOL && locIsPrimary(o))
          {
            bool locHasLine = false;
            // Both key and kind must match, as the key of another kind may have the same number.
            for (int j = 0; j < myNumPOLs; ++j)
              locHasLine |= myPOLs[j].myKey == e.myKey && myPOLs[j].myKind == ZAVP_SCRIPTEVENT_OBJECTIVE;
            switch (o->myState)
            {
            case SYP_Objectives::STATE_COMPLETED:
            case SYP_Objectives::STATE_CANCELED:
            case SYP_Objectives::STATE_FAILED:
            case SYP_Objectives::STATE_REMOVE:
              FadeOutPOL(e.myKey);
              break;
            case SYP_Objectives::STATE_NEW:
            case SYP_Objectives::STATE_UPDATED:
              // AddPOL searches for the notice and starts the line at its position, so it must run
              // while the notice is still in the list and in its place.
              if (!locHasLine)
                AddPOL(e.myKey);
              break;
            default:
              // The objectives keep their states in range.
              KC_ASSERT(false);
              break;
            }
          }
        }
        e.myState = ZAVP_ScriptEvent::STATE_FADING;
        e.myEndTime = locNow + myFadeOutTime;
      }
    }
    else if (e.myState == ZAVP_ScriptEvent::STATE_FADING)
    {
      if (e.myEndTime > locNow)
        locSetAlpha(s, (e.myEndTime - locNow) / myFadeOutTime);
      else
      {
        // Reported before the removal, because afterwards e refers to the next notice or to a
        // cleared record.
        if (ZAVP_Root::ourGame)
          ZAVP_Root::ourGame->ScriptEventEnded(ZAVP_Root::ourPlayer, e.myId);
        RemoveEntry(myScriptEvents, myScriptEventSlots, myNumScriptEvents, i, false);
        // The next notice now has this index, so it must not be skipped.
        continue;
      }
    }
    else
    {
      // A loaded state is checked; a live one is set here only.
      KC_ASSERT(false);
    }
    ++i;
  }
  // Runs after the notices, so a line added in this frame leaves its waiting state in the same
  // frame.
  UpdatePOLs();
}

void ZAVP_GameEventsHandler::UpdatePOLs()
{
  const float locNow = KI_Time::ourCurrentTime;
  const bool locAlways = AlwaysShowObjectiveText();
  for (int i = 0; i < myNumPOLs;)
  {
    ZAVP_ScriptEvent& l = myPOLs[i];
    const ZAVP_ScriptEventSlot& s = myPOLSlots[i];
    // The text of a line shows while the option is on or the cursor is over it; otherwise just the
    // button is left.
    if (l.myState != ZAVP_ScriptEvent::STATE_WAITING)
      s.myLabel->SetStatus(locAlways || IsCursorInside(s) ? 0 : 2);
    if (l.myState == ZAVP_ScriptEvent::STATE_WAITING)
    {
      if (l.myStartTime <= locNow)
        l.myState = ZAVP_ScriptEvent::STATE_ROLLING_IN;
    }
    else if (l.myState == ZAVP_ScriptEvent::STATE_ROLLING_IN)
    {
      if (l.myEndTime <= locNow)
      {
        l.myState = ZAVP_ScriptEvent::STATE_SHOWN;
        // A shown line has no time limit. It stays until its objective is closed or replaced, it
        // is removed, or newer lines push it out.
        l.myEndTime = 0.0f;
        locToEnd(s);
        // A frame longer than the roll-in skips it: the line still shows.
        s.myButton->SetStatus(0);
      }
      else
      {
        const float t = (l.myEndTime - locNow) / myRollInTime;
        locInterpolate(s, t * t);
        s.myButton->SetStatus(0);
        if (locAlways)
          s.myLabel->SetStatus(0);
      }
    }
    else if (l.myState == ZAVP_ScriptEvent::STATE_SHOWN)
      locToEnd(s);
    else if (l.myState == ZAVP_ScriptEvent::STATE_FADING)
    {
      if (l.myEndTime > locNow)
        locSetAlpha(s, (l.myEndTime - locNow) / myFadeOutTime);
      else
      {
        // The positions move along here, so the lines below do not jump before their own step
        // places them. l and s are not valid for this line afterwards.
        RemoveEntry(myPOLs, myPOLSlots, myNumPOLs, i, true);
        continue;
      }
    }
    ++i;
  }
}

// ---- POL lines ---------------------------------------------------------------------------------

void ZAVP_GameEventsHandler::AddPOL(uint32_t aKey)
{
  // A line is made from the notice of the same objective, so without such a notice nothing is
  // added.
  for (int i = 0; i < myNumScriptEvents; ++i)
    if (myScriptEvents[i].myKind == ZAVP_SCRIPTEVENT_OBJECTIVE && myScriptEvents[i].myKey == aKey)
    {
      AddPOLFrom(myScriptEvents[i], myScriptEventSlots[i]);
      return;
    }
}

// Puts a new line on top, starting at the place of the given notice. The record is copied whole,
// so a click on the line calls the same functions as the notice did.
void ZAVP_GameEventsHandler::AddPOLFrom(const ZAVP_ScriptEvent& anEvent, const ZAVP_ScriptEventSlot& aFromSlot)
{
  const float locNow = KI_Time::ourCurrentTime;
  // The older lines move one place down; the oldest of three goes.
  for (int j = (myNumPOLs < MAX_POLS ? myNumPOLs : MAX_POLS - 1); j > 0; --j)
  {
    // Runs from the bottom up, so each line is read before it is overwritten. With lines A and B,
    // B goes to place 2, then A to place 1, and place 0 is free for the new one.
    ZAVP_ScriptEvent& t = myPOLs[j];
    ZAVP_ScriptEventSlot& ts = myPOLSlots[j];
    const ZAVP_ScriptEventSlot& fs = myPOLSlots[j - 1];
    t = myPOLs[j - 1];
    locSetIcon(ts.myButton, t.myIcon);
    ts.myButton->SetToolTip(locEmpty);
    ts.myLabel->SetText(fs.myLabel->GetRowText(0));
    ts.myButton->SetStatus(fs.myButton->GetStatus());
    ts.myLabel->SetStatus(fs.myLabel->GetStatus());
    ts.myButton->SetAlpha(fs.myButton->GetAlpha());
    ts.myLabel->SetAlpha(fs.myLabel->GetAlpha());
    // It slides from where it was to its new place.
    ts.myButtonStart = locPosition(fs.myButton);
    ts.myLabelStart = locPosition(fs.myLabel);
    ts.myButton->SetPositionV(ts.myButtonStart);
    ts.myLabel->SetPositionV(ts.myLabelStart);
    // A fading line keeps its times and is not slid; it fades out at its old position.
    if (t.myState != ZAVP_ScriptEvent::STATE_FADING)
    {
      t.myState = ZAVP_ScriptEvent::STATE_ROLLING_IN;
      t.myStartTime = locNow;
      t.myEndTime = locNow + myRollInTime;
    }
  }
  ZAVP_ScriptEvent& l = myPOLs[0];
  l = anEvent;
  l.myState = ZAVP_ScriptEvent::STATE_WAITING;
  l.myStartTime = locNow;
  l.myEndTime = locNow + myRollInTime;
  // StartPOLRollIn: from where the notice is now.
  ZAVP_ScriptEventSlot& s = myPOLSlots[0];
  s.myButtonStart = locPosition(aFromSlot.myButton);
  s.myLabelStart = locPosition(aFromSlot.myLabel);
  s.myButton->SetPositionV(s.myButtonStart);
  s.myLabel->SetPositionV(s.myLabelStart);
  locSetIcon(s.myButton, l.myIcon);
  s.myButton->SetToolTip(locEmpty);
  // The notice's own text is not taken over. UpdatePOLText fills in the description of the
  // objective below.
  s.myLabel->SetText(locEmpty);
  locSetAlpha(s, 1.0f);
  locSetStatus(s, 2);
  if (myNumPOLs < MAX_POLS)
    ++myNumPOLs;
  // Must come after the count was raised, as it searches only the lines below the count and would
  // miss a first line.
  UpdatePOLText(l.myKey);
}

void ZAVP_GameEventsHandler::UpdatePOLText(uint32_t aKey)
{
  for (int i = 0; i < myNumPOLs; ++i)
  {
    if (myPOLs[i].myKind != ZAVP_SCRIPTEVENT_OBJECTIVE || myPOLs[i].myKey != aKey)
      continue;
    // If the objective is gone, the label keeps the text it has.
    const SYP_Objectives::Objective* o = FindObjective(aKey);
    if (!o)
      return;
    KC_Str<KC_LocChar> locText;
    locText = o->myDescription.GetString() ? o->myDescription.GetString() : locEmpty;
    // Both counts at zero mean an objective without a counter, which shows its description alone,
    // as does a missing format.
    if (o->myCounter != 0 || o->myTotalCount != 0)
    {
      // "myCounterStringFormatting": the description, then the counts.
      const Zek* locInfo = GlobalData() ? GlobalData()->GetMember("myObjectiveGuiInfo", 2) : nullptr;
      const char* locFormat = locInfo ? locInfo->GetMemberValue("myCounterStringFormatting", 2) : nullptr;
      if (locFormat)
      {
        // "%s" is the description, the first and second number the counts.
        KC_Str<KC_LocChar> locOut;
        locOut = locEmpty;
        int locNumber = 0;
        // The format comes from data, so it is read by hand and not given to printf. "%s (%d/%d)"
        // with "Hold the bridges", 2 and 5 gives "Hold the bridges (2/5)". Any other sign is
        // copied as it stands.
        for (const char* p = locFormat; *p; ++p)
        {
          KC_Str<KC_LocChar> locPart;
          if (p[0] == '%' && p[1] == 's')
          {
            locOut += locText.GetString() ? locText.GetString() : locEmpty;
            ++p;
            continue;
          }
          if (p[0] == '%' && (p[1] == 'd' || p[1] == 'i' || p[1] == 'u'))
          {
            char locDigits[16];
            // The first number is the counter; the second and any further one is the total.
            snprintf(locDigits, sizeof(locDigits), "%d", locNumber++ == 0 ? o->myCounter : o->myTotalCount);
            locPart = locDigits;
            ++p;
          }
          else
          {
            // "%%" gives one percent sign, and the extra step of p skips the second one.
            const char locOne[2] = {p[0] == '%' && p[1] == '%' ? (++p, '%') : p[0], 0};
            locPart = locOne;
          }
          locOut += locPart.GetString();
        }
        locText = locOut.GetString() ? locOut.GetString() : locEmpty;
      }
    }
    const ZAVP_ScriptEventSlot& s = myPOLSlots[i];
    s.myButton->SetToolTip(locEmpty);
    s.myLabel->SetText(locText.GetString() ? locText.GetString() : locEmpty);
    // UpdatePOLs shows the label again when the cursor is over the line.
    if (!AlwaysShowObjectiveText())
      s.myLabel->SetStatus(2);
    return;
  }
}

// Fades the line but leaves its kind and functions, so it still answers clicks until it is gone. A
// line that RemoveScriptEvent cleared no longer matches.
void ZAVP_GameEventsHandler::FadeOutPOL(uint32_t aKey)
{
  for (int i = 0; i < myNumPOLs; ++i)
    if (myPOLs[i].myKind == ZAVP_SCRIPTEVENT_OBJECTIVE && myPOLs[i].myKey == aKey)
    {
      myPOLs[i].myState = ZAVP_ScriptEvent::STATE_FADING;
      myPOLs[i].myEndTime = KI_Time::ourCurrentTime + myFadeOutTime;
      return;
    }
}

// ---- Clicks ------------------------------------------------------------------------------------

bool ZAVP_GameEventsHandler::HandleEvent(KG_Event* anEvent)
{
  // Every path returns true, also for events that hit no entry. While the tangible UI is busy,
  // clicks are dropped before anything else happens.
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (!anEvent || !(anEvent->myFlags & KG_EVENT_VALUE_CHANGED) || !myActivatedFlag)
    return true;
  // Slot i shows record i, so the id of the clicked button leads straight to the record.
  for (int i = 0; i < myNumScriptEvents; ++i)
  {
    if (myScriptEventSlots[i].myButton->GetId() != anEvent->myWidgetId)
      continue;
    // Copies: removing below may move the records.
    const ZAVP_ScriptEvent e = myScriptEvents[i];
    if (e.myKind == ZAVP_SCRIPTEVENT_REQUEST && ourScriptLink.myFocusRequest)
      ourScriptLink.myFocusRequest(e.myKey);
    else if (e.myKind == ZAVP_SCRIPTEVENT_COMMAND_POINT && ourScriptLink.myFocusCommandPoint)
      ourScriptLink.myFocusCommandPoint(e.myKey);
    else if (e.myKind == ZAVP_SCRIPTEVENT_DISMISS)
    {
      // This clears the function names and the kind in the record, and the call below still needs
      // them, which is why it works with the copy.
      RemoveScriptEvent(e.myId);
      // All other notices with the same key are dismissed too, whatever their kind.
      // RemoveScriptEvent only starts their fade, so the indices stay valid in this loop.
      for (int j = myNumScriptEvents - 1; j >= 0; --j)
        if (j != i && myScriptEvents[j].myKey == e.myKey)
          RemoveScriptEvent(myScriptEvents[j].myId);
    }
    CallPythonScriptedEvent(e.myClientFunction, e.myServerFunction, e.myKind, e.myKey);
    return true;
  }
  for (int i = 0; i < myNumPOLs; ++i)
  {
    if (myPOLSlots[i].myButton->GetId() != anEvent->myWidgetId)
      continue;
    const ZAVP_ScriptEvent l = myPOLs[i];
    if (l.myKind == ZAVP_SCRIPTEVENT_REQUEST && ourScriptLink.myFocusRequest)
      ourScriptLink.myFocusRequest(l.myKey);
    else if (l.myKind == ZAVP_SCRIPTEVENT_COMMAND_POINT && ourScriptLink.myFocusCommandPoint)
      ourScriptLink.myFocusCommandPoint(l.myKey);
    // Comes after the focus call and not instead of it, so a line can do both. Lines have no
    // dismiss case.
    CallPythonScriptedEvent(l.myClientFunction, l.myServerFunction, l.myKind, l.myKey);
    return true;
  }
  return true;
}

void ZAVP_GameEventsHandler::CallPythonScriptedEvent(const char* aClientFunction, const char* aServerFunction,
                                                     uint32_t aKind, uint32_t aKey)
{
  // During a replay a click calls no script, neither on the client nor on the server.
  if (ourScriptLink.myIsReplayPlayback && ourScriptLink.myIsReplayPlayback())
    return;
  // Only objective events hand over their key as an argument; for the others the client hook is
  // told that there is none.
  const bool locWithKey = aKind == ZAVP_SCRIPTEVENT_OBJECTIVE;
  if (aClientFunction && aClientFunction[0])
    if (!ourScriptLink.myCallClientFunction ||
        !ourScriptLink.myCallClientFunction(aClientFunction, locWithKey, (int)aKey))
      KC_ERROR("Invalid python client function with the name %s", aClientFunction);
  // The name comes from the event's data; the server must hold its own list
  // of the functions a client may call.
  if (aServerFunction && aServerFunction[0] && (!ourScriptLink.myMayCallServer || ourScriptLink.myMayCallServer()))
  {
    SYCO_IGame* locGame = ZAVP_Root::ourGame;
    // A missing game counts as a failed call and is logged like an unknown name.
    const bool locCalled =
      locGame && (locWithKey ? locGame->CallServerScriptFunctionWithArgument(aServerFunction, int(aKey))
                             : locGame->CallServerScriptFunction(aServerFunction));
    if (!locCalled)
      KC_ERROR("Invalid python server function with the name %s", aServerFunction);
  }
}
