/*
 * Runs three menu pages: one that names and saves a match recording, one that steers replay
 * playback, and one that leaves the free camera after a match. Each page looks up its widgets on
 * the first successful Activate and sets myWidgetsFound, and until then its HandleEvent does
 * nothing. Clicks are matched by widget id. Leaving a page has effects of its own: Deactivate
 * saves a pending recording, restores normal time or opens the voice channels, depending on flags
 * set while the page was up. The playback and camera pages first ask the HUD whether its own
 * interface is busy and drop the event if so.
 */
#include "zavp_replayhandlers.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syp_demorecorder.h"
#include "syp_gameendguihandler.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include <cmath>

namespace
{
  enum
  {
    FLAG_PRESS = 0x40,
    FLAG_CLICK = 0x20000,
    FLAG_PAGE_KEY_98 = 0x200000,
    // The replay's first page holds its trailer.
    REPLAY_START_BYTES = 500,
    // A screen message of the events output, shown for a while.
    MESSAGE_TYPE = 8,
  };
  const float locMessageSeconds = 10.0f;
  const float locTimeScales[4] = {0.0f, 1.0f, 2.0f, 6.0f};
  const char* const locControlButtons[4] = {"myButton_Stop", "myButton_Play", "myButton_FF", "myButton_FFF"};

  // More than a query: when the HUD is not busy, this also tells it that it has the mouse. Callers
  // test it first in their conditions, so that call is made even for events they then ignore.
  // Without a HUD it reports not busy.
  bool locHudBusy()
  {
    SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
    if (locHud && locHud->IsTangibleUiBusy())
      return true;
    if (locHud)
      locHud->SetHudHasMouse();
    return false;
  }
}

// ---- Saving the replay ----------------------------------------------------------------------

ZAVP_SaveReplayHandler::ZAVP_SaveReplayHandler(KG_Manager* aManager, const char* aPageName,
                                               SYP_DemoRecorder* aRecorder, const KC_LocChar* aPlayerName)
  : KG_Handler(aManager, aPageName), myDemoRecorder(aRecorder), myPlayerName(aPlayerName ? aPlayerName : u"")
{
}

// The call resolves to this class's own Deactivate. mySavedFlag starts out true, so a page that
// was never activated saves nothing here.
ZAVP_SaveReplayHandler::~ZAVP_SaveReplayHandler()
{
  // A page that goes away while open keeps its recording.
  Deactivate();
}

bool ZAVP_SaveReplayHandler::Activate()
{
  if (!myWidgetsFound)
  {
    if (!myGui)
      return false;
    // The cast gives null for a widget of another type as well, so a wrong kind of text box is
    // reported just like a missing one.
    myReplayName = dynamic_cast<KG_TextInput*>(myGui->GetBaseWidget("myTextInput_ReplayName", false));
    mySaveButton = myGui->GetBaseWidget("myButton_SaveReplay", false);
    myCancelButton = myGui->GetBaseWidget("myButton_Cancel", false);
    if (!myReplayName || !mySaveButton || !myCancelButton)
    {
      KC_ERROR("ZAVP_SaveReplayHandler::Activate(): Could not find all GUI widgets");
      return false;
    }
    myWidgetsFound = true;
  }
  if (!myDemoRecorder || !myDemoRecorder->IsActive())
  {
    KC_ERROR("ZAVP_SaveReplayHandler::Activate(): no replay is being recorded");
    return false;
  }
  // The default name: the next free replay file's name.
  KC_String locFile;
  // Stays empty when no free file name can be made; the name box is then cleared instead of
  // keeping the text of an earlier visit.
  KC_Str<KC_LocChar> locName;
  if (SYP_DemoRecorder::MakeFileName(locFile))
  {
    const KC_String locBase = KF_File::RemoveExtension(KF_File::GetFileName(locFile.GetString()).GetString());
    locName.Format(u"%S", locBase.GetString());
  }
  myReplayName->SetText(locName.GetString());
  // From here on a recording is pending: Deactivate will save it unless HandleEvent sets the flag
  // first. The refusals above return before this, so a failed activation leaves nothing pending.
  mySavedFlag = false;
  return true;
}

// Both the named save and the automatic one pass through here, so HasFailed() reflects the latest
// attempt of either kind. A missing recorder counts as a failure, and a null name is handed on to
// the recorder unchanged.
bool ZAVP_SaveReplayHandler::Save(const KC_LocChar* aReplayName)
{
  myFailedFlag = !myDemoRecorder || !myDemoRecorder->Save(myPlayerName.GetString(), aReplayName);
  return !myFailedFlag;
}

// A save click or the page key tries to save, cancel skips the saving, and any other event returns
// early. Both a save attempt, successful or not, and a cancel then reach the common end that
// closes the page.
bool ZAVP_SaveReplayHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myWidgetsFound)
    return true;
  const bool locSaveClick = (anEvent->myFlags & FLAG_CLICK) && anEvent->myWidgetId == mySaveButton->GetId();
  const bool locCancel = (anEvent->myFlags & FLAG_CLICK) && anEvent->myWidgetId == myCancelButton->GetId();
  if (locSaveClick || (anEvent->myFlags & FLAG_PAGE_KEY_98))
  {
    const KC_LocChar* locName = myReplayName->GetText();
    if (Save(locName))
    {
      // Saved once: the game-end page offers no second save.
      if (SYP_GameEndGuiHandler* locEnd =
            myManager ? dynamic_cast<SYP_GameEndGuiHandler*>(myManager->GetHandler(int(KC_Adler32Hash("GameEnd"))))
                      : nullptr)
        locEnd->DisableSaveReplay();
      KC_DEBUG("saving replay");
    }
    else
    {
      // The recording stays and the game-end page keeps its save button, so
      // that the player can try again; the failure is shown, not hidden.
      KC_Str<KC_LocChar> locText;
      locText.Format(u"Could not save replay: %s", locName ? locName : u"");
      KC_String locLogName;
      // The log line takes narrow characters, so each character from 128 up is written as '?'. The
      // screen message keeps the full name.
      for (const KC_LocChar* c = locName; c && *c; ++c)
        locLogName += char(*c < 128 ? *c : '?');
      KC_ERROR("Could not save replay: %s", locLogName.GetString());
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->PostScreenMessage(locText.GetString(), MESSAGE_TYPE, locMessageSeconds);
    }
  }
  else if (!locCancel)
    return true;
  // Set before the page is closed, so that Deactivate does not start a second, nameless save. This
  // holds after a cancel and after a failed attempt too: the flag means the question is settled,
  // not that a file exists.
  mySavedFlag = true;
  if (myManager)
    myManager->DeactivateGui(myId);
  return true;
}

bool ZAVP_SaveReplayHandler::Deactivate()
{
  if (mySavedFlag)
    return true;
  // Marked before the attempt, so the destructor's later call does not save the same recording
  // again, even if this attempt fails.
  mySavedFlag = true;
  if (Save(nullptr))
    KC_DEBUG("semi-auto saving replay");
  else
    KC_ERROR("ZAVP_SaveReplayHandler::Deactivate(): the replay could not be saved");
  return true;
}

// ---- Playback control -----------------------------------------------------------------------

const char* (*ZAVP_ReplayControlHandler::ourReplayFile)() = nullptr;

ZAVP_ReplayControlHandler::ZAVP_ReplayControlHandler(KG_Manager* aManager, const char* aPageName, const Zek*, int)
  : KG_Handler(aManager, aPageName)
{
}

ZAVP_ReplayControlHandler::~ZAVP_ReplayControlHandler() {}

// Later activations return at once, so the total time and the start time stay those of the first
// successful one. The found flag is set last; a missing widget makes the next activation search
// again.
bool ZAVP_ReplayControlHandler::Activate()
{
  if (myWidgetsFound)
    return true;
  if (!myGui)
    return false;
  for (int i = 0; i < 4; ++i)
    if (!(myButtons[i] = myGui->GetBaseWidget(locControlButtons[i], false)))
      return false;
  myTimeLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myTextLabel_Time", false));
  if (!myTimeLabel)
    return false;
  myTotalTime = 0;
  const char* locFile = ourReplayFile ? ourReplayFile() : nullptr;
  if (locFile && locFile[0])
  {
    SYCO_BinTagFile locReplay;
    locReplay.SetFileName(locFile);
    if (locReplay.Open(0, REPLAY_START_BYTES))
    {
      const float t = locReplay.RewindAndGetFloat("TotalTime", 0.0f);
      // Whole seconds, cut off: 754.9 becomes 754, shown as 12:34. Values that are not finite, not
      // positive or too large to convert to int become 0.
      myTotalTime = std::isfinite(t) && t > 0.0f && t < 2.0e9f ? int(t) : 0;
    }
    else
      KC_ERROR("ZAVP_ReplayControlHandler::Activate(): could not open the replay '%s'", locFile);
  }
  myStartTime = KI_Time::ourCurrentTime;
  myWidgetsFound = true;
  return true;
}

// Shows the time since the first activation, held between 0 and the total. With 75 seconds gone of
// 754 the label reads "1:15 / 12:34"; with an unknown total of 0 it stays at "0:00 / 0:00".
bool ZAVP_ReplayControlHandler::Update()
{
  if (!myWidgetsFound)
    return true;
  int locElapsed = int(KI_Time::ourCurrentTime - myStartTime);
  if (locElapsed > myTotalTime)
    locElapsed = myTotalTime;
  if (locElapsed < 0)
    locElapsed = 0;
  KC_Str<KC_LocChar> locText;
  locText.Format(u"%d:%02d / %d:%02d", locElapsed / 60, locElapsed % 60, myTotalTime / 60, myTotalTime % 60);
  myTimeLabel->SetText(locText.GetString());
  return true;
}

bool ZAVP_ReplayControlHandler::HandleEvent(KG_Event* anEvent)
{
  if (locHudBusy() || !anEvent || !(anEvent->myFlags & FLAG_CLICK) || !myWidgetsFound)
    return true;
  // Button and time scale share an index: stop gives 0, play 1, and the two fast buttons 2 and 6.
  // The two tables must keep the same order.
  for (int i = 0; i < 4; ++i)
    if (anEvent->myWidgetId == myButtons[i]->GetId())
      KI_Time::SetTimeScale(locTimeScales[i]);
  return true;
}

// The time scale is global, so without this reset the game would stay stopped or sped up after the
// panel closes.
bool ZAVP_ReplayControlHandler::Deactivate()
{
  KI_Time::SetTimeScale(1.0f);
  return true;
}

// ---- The free camera ------------------------------------------------------------------------

ZAVP_GameEndCameraFreedomGuiHandler::ZAVP_GameEndCameraFreedomGuiHandler(KG_Manager* aManager, const char* aPageName,
                                                                         const Zek*)
  : KG_Handler(aManager, aPageName)
{
}

ZAVP_GameEndCameraFreedomGuiHandler::~ZAVP_GameEndCameraFreedomGuiHandler() {}

bool ZAVP_GameEndCameraFreedomGuiHandler::Activate()
{
  if (!myWidgetsFound)
  {
    myExitButton = myGui ? myGui->GetBaseWidget("myButton_Exit", false) : nullptr;
    if (!myExitButton)
    {
      KC_ERROR("ZAVP_GameEndCameraFreedomGuiHandler::Activate(): Could not find all GUI widgets");
      return false;
    }
    myWidgetsFound = true;
  }
  // Set again on each visit, because the exit button of an earlier visit may have cleared it.
  myOpenVoicesFlag = true;
  return true;
}

bool ZAVP_GameEndCameraFreedomGuiHandler::HandleEvent(KG_Event* anEvent)
{
  if (locHudBusy() || !anEvent || !(anEvent->myFlags & FLAG_CLICK) || !myWidgetsFound)
    return true;
  if (anEvent->myWidgetId == myExitButton->GetId())
  {
    // Cleared before the switch is requested, so that going back to the game-end page does not
    // open the voices. Leaving in any other way lets Deactivate open them.
    myOpenVoicesFlag = false;
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_GAMEEND);
  }
  return true;
}

bool ZAVP_GameEndCameraFreedomGuiHandler::Deactivate()
{
  if (myOpenVoicesFlag && SYP_GameEndGuiHandler::ourServices.myOpenAllVoices)
    SYP_GameEndGuiHandler::ourServices.myOpenAllVoices();
  return true;
}
