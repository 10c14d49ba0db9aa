/*
 * Keeps one message with an optional icon and writes it into the page's widgets on each update.
 * The newest instance registers itself in a static pointer, through which the static calls reach
 * it. Show and Hide switch the widgets' status at once, while bitmap, text and horizontal places
 * wait for Update, which needs a successful Activate first.
 */
#include "zavp_helpboxhandler.h"

#include "kc_debug.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"

ZAVP_HelpBoxHandler* ZAVP_HelpBoxHandler::ourCurrent = nullptr;

ZAVP_HelpBoxHandler::ZAVP_HelpBoxHandler(KG_Manager* aManager, const char* aPageName) : KG_Handler(aManager, aPageName)
{
  ourCurrent = this;
}

ZAVP_HelpBoxHandler::~ZAVP_HelpBoxHandler()
{
  // A newer box may have taken the pointer by now, and clearing it regardless would cut that one
  // off.
  if (ourCurrent == this)
    ourCurrent = nullptr;
}

void ZAVP_HelpBoxHandler::ShowOnCurrent(const char* anIconPath, const KC_LocChar* aMessage)
{
  if (ourCurrent)
    ourCurrent->Show(anIconPath, aMessage);
}

void ZAVP_HelpBoxHandler::HideOnCurrent()
{
  if (ourCurrent)
    ourCurrent->Hide();
}

bool ZAVP_HelpBoxHandler::Activate()
{
  if (myActivated)
    return true;
  if (!myGui)
    return false;
  KG_Widget* locBackground = myGui->GetBaseWidget("myPlate_Background", false);
  KG_Widget* locIcon = myGui->GetBaseWidget("myPlate_Icon", false);
  KG_TextLabel* locMessage = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_Message", false));
  if (!locBackground || !locIcon || !locMessage)
  {
    KC_ERROR("ZAVP_HelpBoxHandler::Activate(): the page lacks one of its three widgets");
    return false;
  }
  // The members are set only when all three widgets are found, so a failed call leaves them null
  // and can be repeated.
  myBackground = locBackground;
  myIcon = locIcon;
  myMessageLabel = locMessage;
  myIconX = myIcon->GetX();
  myMessageX = myMessageLabel->GetX();
  Hide();
  myActivated = true;
  return true;
}

void ZAVP_HelpBoxHandler::SetStatus(int aStatus)
{
  KG_Widget* locWidgets[] = {myBackground, myIcon, myMessageLabel};
  for (KG_Widget* w : locWidgets)
    if (w)
      w->SetStatus(aStatus);
}

void ZAVP_HelpBoxHandler::Show(const char* anIconPath, const KC_LocChar* aMessage)
{
  myIconPath = anIconPath ? anIconPath : "";
  myMessage = aMessage ? aMessage : u"";
  myShown = true;
  SetStatus(0);
}

void ZAVP_HelpBoxHandler::Hide()
{
  myIconPath = "";
  myMessage = u"";
  myShown = false;
  SetStatus(2);
}

bool ZAVP_HelpBoxHandler::Update()
{
  if (!myShown || !myActivated)
    return true;
  if (myIconPath.GetLength() > 0)
  {
    myIcon->SetStatus(0);
    myIcon->SetBitmap(myIconPath.GetString());
    myMessageLabel->SetX(myMessageX);
  }
  else
  {
    // Show turns on all three widgets, so the icon is hidden again here. The message moves to the
    // icon's place: with the icon at X 20 and the message at 60, it is drawn at 20.
    myIcon->SetStatus(2);
    myMessageLabel->SetX(myIconX);
  }
  myMessageLabel->SetText(myMessage.GetString());
  return true;
}
