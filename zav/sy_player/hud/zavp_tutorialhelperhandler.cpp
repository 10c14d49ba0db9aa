/*
 * Runs the tutorial's overlay page of movement and camera plates, a message box and four lesson
 * buttons. The first successful activation looks up the widgets and hides them; showing an element
 * or setting the message text before that has no effect. Clicks on restart, skip and next go to
 * the game as player events, while finish leaves the game directly.
 */
#include "zavp_tutorialhelperhandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syco_igame.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <new>

ZAVP_TutorialHelperHandler::Services ZAVP_TutorialHelperHandler::ourServices;
ZAVP_TutorialHelperHandler* ZAVP_TutorialHelperHandler::ourInstance = nullptr;

namespace
{
  // In element order; the message plate's text is the widget after it.
  const char* const locWidgetNames[ZAVP_TutorialHelperHandler::NUM_WIDGETS] = {
    "myPlate_MoveForward", "myPlate_MoveBackward", "myPlate_MoveLeft", "myPlate_MoveRight", "myPlate_PanUp",
    "myPlate_PanDown",     "myPlate_PanLeft",      "myPlate_PanRight", "myPlate_Message",   "myText_Message",
    "myButton_Restart",    "myButton_Skip",        "myButton_Next",    "myButton_Finish",
  };
  enum
  {
    WIDGET_MESSAGE_TEXT = 9,
    FLAG_CLICK = 0x20000,
  };
  // The first widget of an element.
  int locWidgetOf(int anElement) { return anElement <= 8 ? anElement : anElement + 1; }
}

ZAVP_TutorialHelperHandler* ZAVP_TutorialHelperHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                               const Zek* someClientData, SYP_Cursor* aCursor)
{
  // Gives null when memory runs out, so the result needs a check.
  return new (std::nothrow) ZAVP_TutorialHelperHandler(aManager, aPageName, someClientData, aCursor);
}

ZAVP_TutorialHelperHandler::ZAVP_TutorialHelperHandler(KG_Manager* aManager, const char* aPageName,
                                                       const Zek* someClientData, SYP_Cursor* aCursor)
  : KG_Handler(aManager, aPageName), myClientData(someClientData), myCursor(aCursor)
{
  ourInstance = this;
}

ZAVP_TutorialHelperHandler::~ZAVP_TutorialHelperHandler()
{
  // A newer handler may already have replaced this one as the instance; destroying the older one
  // must not clear it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool ZAVP_TutorialHelperHandler::Activate()
{
  // Later activations keep the elements as they were, shown or hidden.
  if (myWidgetsFound)
    return true;
  if (!myGui)
    return false;
  // Collected locally first, so a failed lookup leaves the members untouched and the next
  // activation tries again from the start.
  KG_Widget* locFound[NUM_WIDGETS] = {};
  for (int i = 0; i < NUM_WIDGETS; ++i)
  {
    KG_Widget* w = myGui->GetBaseWidget(locWidgetNames[i], false);
    // The message text is a label and the last four are buttons.
    if (w && i == WIDGET_MESSAGE_TEXT && !dynamic_cast<KG_TextLabel*>(w))
      w = nullptr;
    if (w && i > WIDGET_MESSAGE_TEXT && !dynamic_cast<KG_Button*>(w))
      w = nullptr;
    if (!w)
      return false;
    locFound[i] = w;
  }
  for (int i = 0; i < NUM_WIDGETS; ++i)
    myWidgets[i] = locFound[i];
  HideAll();
  myWidgetsFound = true;
  return true;
}

void ZAVP_TutorialHelperHandler::HideAll()
{
  for (KG_Widget* w : myWidgets)
    if (w)
      w->SetStatus(2);
}

void ZAVP_TutorialHelperHandler::ShowElement(int aNumber)
{
  if (aNumber < 0 || aNumber >= NUM_ELEMENTS)
    return;
  const int i = locWidgetOf(aNumber);
  if (myWidgets[i])
    myWidgets[i]->SetStatus(0);
  if (aNumber == ELEMENT_MESSAGE && myWidgets[WIDGET_MESSAGE_TEXT])
    myWidgets[WIDGET_MESSAGE_TEXT]->SetStatus(0);
}

void ZAVP_TutorialHelperHandler::SetMessageText(const KC_LocChar* aText)
{
  // The unchecked cast relies on Activate having stored only a label at this index.
  if (KG_TextLabel* locText = static_cast<KG_TextLabel*>(myWidgets[WIDGET_MESSAGE_TEXT]))
    locText->SetText(aText);
}

void ZAVP_TutorialHelperHandler::SetMessage(const char* aName)
{
  // The texts come from the mission's stats; without the service, the stats or their string table
  // the old message stays.
  const Zek* locStats = ourServices.myMissionStats ? ourServices.myMissionStats() : nullptr;
  const Zek* locStrings = locStats ? locStats->GetMember("myLocStrings", 2) : nullptr;
  if (!locStrings || !aName)
    return;
  SetMessageText(locStrings->GetMemberValueLocString(aName, 2));
}

bool ZAVP_TutorialHelperHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  // Done for every event that gets this far, even a null one or one that is no click.
  if (locHud)
    locHud->SetHudHasMouse();
  if (!anEvent || !(anEvent->myFlags & FLAG_CLICK) || !myWidgetsFound)
    return true;
  auto locIs = [this, anEvent](int anElement) {
    return myWidgets[locWidgetOf(anElement)] && anEvent->myWidgetId == myWidgets[locWidgetOf(anElement)]->GetId();
  };
  int locAction = -1;
  if (locIs(ELEMENT_RESTART))
    locAction = ACTION_RESTART_LESSON;
  else if (locIs(ELEMENT_SKIP))
    locAction = ACTION_SKIP_LESSON;
  else if (locIs(ELEMENT_NEXT))
    locAction = ACTION_NEXT_LESSON;
  else if (locIs(ELEMENT_FINISH))
  {
    // Finish sends no player event: the pages close, the player is made inactive and leaves, and
    // the optional exit step runs last, even without a game.
    if (myManager)
      myManager->DeactivateAllGuis();
    if (ZAVP_Root::ourGame)
    {
      ZAVP_Root::ourGame->SetPlayerActive(ZAVP_Root::ourPlayer, false);
      ZAVP_Root::ourGame->LeaveGame(ZAVP_Root::ourPlayer);
    }
    if (ourServices.myExitStep)
      ourServices.myExitStep();
    return true;
  }
  if (locAction >= 0 && ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, locAction);
  return true;
}
