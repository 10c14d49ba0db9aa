/*
 * Turns editor requests into numbered events for the publisher, storing any text first so that a
 * subscriber can read it back while it handles the event.
 */
#include "guidispatcher.h"

#include "kc_assert.h"
#include "zavedfacade.h"

GuiDispatcher::GuiDispatcher(ZavedEventPublisher* aPublisher, const bool* aMessageBoxesAllowed)
  : myPublisher(aPublisher)
  , myMessageBoxesAllowed(aMessageBoxesAllowed)
  , myMessageBoxResult(MESSAGE_BOX_CANCEL)
  , myVelmEditorResult(0)
{
  KC_ASSERT(myPublisher);
}

GuiDispatcher::~GuiDispatcher()
{
}

bool GuiDispatcher::Post(ZavedEventType anEvent, intptr_t anArgument)
{
  return myPublisher ? myPublisher->Post(anEvent, anArgument) : false;
}

bool GuiDispatcher::SetStatusText(const char* aText)
{
  myStatusText = aText ? aText : "";
  return Post(ZE_SET_STATUS_TEXT, 0);
}

bool GuiDispatcher::ShowMessageBox(const char* aText, int aKind)
{
  if (myMessageBoxesAllowed && !*myMessageBoxesAllowed)
    return false;
  myMessageBoxText = aText ? aText : "";
  // The kind travels as the event's argument, so kind 2 arrives as 2.
  return Post(ZE_SHOW_MESSAGE_BOX, aKind);
}

ZavedWaitCursor::ZavedWaitCursor(const char* aText)
{
  ZavedFacade::GetInstance()->GetDispatcher()->SetStatusText(aText);
}

ZavedWaitCursor::~ZavedWaitCursor()
{
  // Only the clear event is posted; myStatusText keeps its text until the next SetStatusText.
  ZavedFacade::GetInstance()->GetDispatcher()->ClearStatusText();
}
