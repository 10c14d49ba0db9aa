#include "syp_uihandler.h"

SYP_UIHandler::SYP_UIHandler() : myScreenMessages(0, 8, true)
{
}

void SYP_UIHandler::PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds)
{
  ScreenMessage locMessage;
  locMessage.myText = aText ? aText : u"";
  locMessage.myType = aType;
  locMessage.mySeconds = aSeconds;
  myScreenMessages.Add(locMessage);
}
