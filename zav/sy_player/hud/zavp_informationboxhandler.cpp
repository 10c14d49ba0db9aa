/*
 * Turns one frame's request into a tool tip whose height follows its content. Activate takes the
 * measures from layout widgets; after that, Update hides the last frame's box and, if the request
 * has a flag set, lets FillTexts pick the texts and Layout stack the widgets downwards and shift
 * the stack to the fixed bottom edge. The flags are cleared at the end, so a box that is to stay
 * must be asked for again each frame.
 */
#include "zavp_informationboxhandler.h"

#include "kc_debug.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "zavp_menulink.h"
#include "zek.h"

#include <cstdio>

namespace
{
  // The order must match the widget indices of the class, because Activate stores each widget
  // under its position here. The static_assert in the constructor compares only the count, not the
  // order.
  const char* const locWidgetNames[] = {
    "myPlate_Background", "myTextLabel_Headline",    "myTextLabel_Shortcut",  "myTextLabel_Description",
    "myTextLabel_Instruction", "myPlate_Fact1",      "myPlate_Fact2",         "myPlate_Fact3",
    "myTextLabel_Fact1",  "myTextLabel_Fact2",       "myTextLabel_Fact3",     "myTextLabel_UnitState",
    "myPlate_UnitImage",
  };
  enum
  {
    DUMMY_BACKGROUND = 0,
    DUMMY_HEADLINE,
    DUMMY_DESCRIPTION,
    DUMMY_FACT1,
    DUMMY_FACT2,
    DUMMY_UNITSTATE,
    DUMMY_UNITIMAGE,
    NUM_DUMMIES,
  };
  const char* const locDummyNames[NUM_DUMMIES] = {"myDummy_Background", "myDummy_Headline", "myDummy_Description",
                                                  "myDummy_Fact1",      "myDummy_Fact2",    "myDummy_UnitState",
                                                  "myDummy_UnitImage"};

  bool locIsSet(const KC_Str<KC_LocChar>& aText) { return aText.GetLength() > 0; }

  bool locIsUnknownKey(const KC_Str<KC_LocChar>& aText)
  {
    const KC_LocChar* t = aText.GetString();
    return aText.GetLength() == 3 && t[0] == '?' && t[1] == '?' && t[2] == '?';
  }

  // The text's height as drawn, else the label's own.
  float locTextHeight(KG_TextLabel* aLabel)
  {
    float locHeight = 0.0f;
    aLabel->GetNumLines(&locHeight);
    return locHeight > 0.0f ? locHeight : aLabel->GetHeight();
  }
}

ZAVP_InformationBoxHandler::ZAVP_InformationBoxHandler(KG_Manager* aManager, const char* aPageName,
                                                       const Zek* someGlobalData)
  : KG_Handler(aManager, aPageName), myGlobalData(someGlobalData)
{
  static_assert(sizeof(locWidgetNames) / sizeof(locWidgetNames[0]) == NUM_WIDGETS, "one name per widget");
}

ZAVP_InformationBoxHandler::~ZAVP_InformationBoxHandler() {}

KG_TextLabel* ZAVP_InformationBoxHandler::Label(int anIndex) const
{
  // The cast is unchecked and holds only for the eight label slots, which Activate has tested with
  // dynamic_cast.
  return static_cast<KG_TextLabel*>(myWidgets[anIndex]);
}

bool ZAVP_InformationBoxHandler::Activate()
{
  if (myActivated)
    return true;
  if (!myGui)
    return false;
  // Widgets are gathered locally and stored only when all of them and all layout widgets are
  // there, so a failed call changes no member.
  KG_Widget* locFound[NUM_WIDGETS] = {};
  for (int i = 0; i < NUM_WIDGETS; ++i)
  {
    locFound[i] = myGui->GetBaseWidget(locWidgetNames[i], false);
    const bool locIsLabel = i == HEADLINE || i == SHORTCUT || i == DESCRIPTION || i == INSTRUCTION ||
                            i == FACT_TEXT1 || i == FACT_TEXT2 || i == FACT_TEXT3 || i == UNIT_STATE;
    if (!locFound[i] || (locIsLabel && !dynamic_cast<KG_TextLabel*>(locFound[i])))
    {
      KC_ERROR("ZAVP_InformationBoxHandler::Activate(): the page lacks the widget \"%s\"", locWidgetNames[i]);
      return false;
    }
  }
  KG_Widget* d[NUM_DUMMIES] = {};
  for (int i = 0; i < NUM_DUMMIES; ++i)
    if (!(d[i] = myGui->GetBaseWidget(locDummyNames[i], false)))
    {
      KC_ERROR("ZAVP_InformationBoxHandler::Activate(): the page lacks the layout widget \"%s\"", locDummyNames[i]);
      return false;
    }
  for (int i = 0; i < NUM_WIDGETS; ++i)
    myWidgets[i] = locFound[i];
  // Example: a background at Y 500 with height 200 gives the bottom 700; a description ending at
  // 560 and a first fact at 570 give a gap of 10; a second fact at 600 gives a step of 30.
  myBottom = d[DUMMY_BACKGROUND]->GetY() + d[DUMMY_BACKGROUND]->GetHeight();
  myGap = d[DUMMY_FACT1]->GetY() - (d[DUMMY_DESCRIPTION]->GetY() + d[DUMMY_DESCRIPTION]->GetHeight());
  myHeadlineHeight = d[DUMMY_HEADLINE]->GetHeight();
  myFactStep = d[DUMMY_FACT2]->GetY() - d[DUMMY_FACT1]->GetY();
  HideAll();
  myActivated = true;
  return true;
}

void ZAVP_InformationBoxHandler::HideAll()
{
  for (KG_Widget* w : myWidgets)
    if (w)
      w->SetStatus(2);
}

void ZAVP_InformationBoxHandler::FillTexts()
{
  const ZAVP_InformationRequest& r = *myRequest;
  myHeadline = u"";
  myDescription = u"";
  myInstruction = u"";
  myUnitState = u"";
  myUnitImage = "";
  const char* locAction = nullptr;
  // Custom content and unit information outrank a named box: with either flag set, the box name is
  // not looked at.
  if (r.myCustomFlag || r.myUnitInfoFlag)
  {
    myHeadline = r.myHeadline;
    myDescription = r.myDescription;
    myInstruction = r.myInstruction;
    myUnitImage = r.myUnitImage;
    // Custom content takes the unit texts too when it brings them.
    locAction = r.myShortcutAction.GetString();
    const bool a = locIsSet(r.myUnitState[0]), b = locIsSet(r.myUnitState[1]);
    if (a && b)
    {
      myUnitState = r.myUnitState[0];
      myUnitState += u" ";
      myUnitState += r.myUnitState[1];
    }
    else if (a || b)
      myUnitState = a ? r.myUnitState[0] : r.myUnitState[1];
  }
  else if (r.myNamedBoxFlag)
  {
    char locPath[320];
    snprintf(locPath, sizeof(locPath), "myInformationBoxes.%s", r.myBoxName.GetString());
    const Zek* locBox = myGlobalData ? myGlobalData->GetMember(locPath, 0) : nullptr;
    if (!locBox)
      KC_ERROR("ZAVP_InformationBoxHandler::Update(): no information box \"%s\"", r.myBoxName.GetString());
    else
    {
      const KC_LocChar* h = locBox->GetMemberValueLocString("myHeadline", 0);
      const KC_LocChar* t = locBox->GetMemberValueLocString("myDescription", 0);
      myHeadline = h ? h : u"";
      myDescription = t ? t : u"";
      locAction = locBox->GetMemberValue("myShortcutKey", 0);
    }
  }
  // Assigned in every case, since the shortcut is not emptied at the top with the other texts and
  // would otherwise keep the last frame's key.
  myShortcut = locAction && *locAction ? ZAVP_MenuLink::Get().GetKeyText(locAction) : KC_Str<KC_LocChar>();
}

void ZAVP_InformationBoxHandler::Layout()
{
  const ZAVP_InformationRequest& r = *myRequest;
  // Only custom content brings facts.
  const bool locFactsFromRequest = r.myCustomFlag;
  // Each widget's place from the box's top; moved below with the box.
  float locTop[NUM_WIDGETS] = {};
  bool locShown[NUM_WIDGETS] = {};
  float y = myGap;
  // The shortcut shares the headline's first line and adds no height, so y stays where it is.
  if (locIsSet(myShortcut) && !locIsUnknownKey(myShortcut))
  {
    Label(SHORTCUT)->SetText(myShortcut.GetString());
    locShown[SHORTCUT] = true;
    locTop[SHORTCUT] = y;
  }
  const bool locHeadline = locIsSet(myHeadline);
  if (locHeadline)
  {
    Label(HEADLINE)->SetText(myHeadline.GetString());
    locShown[HEADLINE] = true;
    locTop[HEADLINE] = y;
    // Moves y to the top of the last headline line: three lines of height 20 add 40 here, and the
    // height of the last one is added further down.
    const int n = Label(HEADLINE)->GetNumLines();
    if (n > 1)
      y += float(n - 1) * myHeadlineHeight;
  }
  const bool locState = locIsSet(myUnitState);
  if (locState)
  {
    // This step is taken without a headline too, so the state always stands one row below the
    // shortcut.
    y += myHeadlineHeight + myGap;
    Label(UNIT_STATE)->SetText(myUnitState.GetString());
    locShown[UNIT_STATE] = true;
    locTop[UNIT_STATE] = y;
  }
  // The picture adds no height either; it starts at the row y has reached, which is the state's if
  // there is one.
  if (myUnitImage.GetLength() > 0)
  {
    myWidgets[UNIT_IMAGE]->SetBitmap(myUnitImage.GetString());
    locShown[UNIT_IMAGE] = true;
    locTop[UNIT_IMAGE] = y;
  }
  if (locHeadline || locState)
    y += myHeadlineHeight + myGap;
  if (locIsSet(myDescription))
  {
    Label(DESCRIPTION)->SetText(myDescription.GetString());
    locShown[DESCRIPTION] = true;
    locTop[DESCRIPTION] = y;
    y += locTextHeight(Label(DESCRIPTION)) + myGap;
  }
  bool locAnyFact = false;
  for (int i = 0; locFactsFromRequest && i < ZAVP_InformationRequest::NUM_FACTS; ++i)
  {
    // A later fact only follows an earlier one.
    if (!locIsSet(r.myFactTexts[i]))
      break;
    // Icon and text are found by adding i to the first index, so the three plates and the three
    // texts must each stay consecutive in the enum.
    myWidgets[FACT_PLATE1 + i]->SetBitmap(r.myFactIcons[i].GetString());
    Label(FACT_TEXT1 + i)->SetText(r.myFactTexts[i].GetString());
    locShown[FACT_PLATE1 + i] = locShown[FACT_TEXT1 + i] = true;
    locTop[FACT_PLATE1 + i] = locTop[FACT_TEXT1 + i] = y;
    y += myFactStep;
    locAnyFact = true;
  }
  if (locAnyFact)
    y += myGap;
  if (locIsSet(myInstruction))
  {
    Label(INSTRUCTION)->SetText(myInstruction.GetString());
    locShown[INSTRUCTION] = true;
    locTop[INSTRUCTION] = y;
    y += locTextHeight(Label(INSTRUCTION)) + myGap;
  }
  // The box grows upwards from its bottom; every widget moves with it.
  const float locOffset = myBottom - y;
  KG_Widget* locBackground = myWidgets[BACKGROUND];
  // By now y is the whole height of the box. With the bottom at 700 and y at 150 the box starts at
  // 550, and a widget placed at 40 lands at 590.
  locBackground->SetY(locOffset);
  locBackground->SetHeight(y);
  locBackground->SetStatus(0);
  // Index 0 is the background, which has just been set. The others get a status either way, so a
  // widget without content is hidden.
  for (int i = 1; i < NUM_WIDGETS; ++i)
  {
    myWidgets[i]->SetStatus(locShown[i] ? 0 : 2);
    if (locShown[i])
      myWidgets[i]->SetY(locOffset + locTop[i]);
  }
}

bool ZAVP_InformationBoxHandler::Update()
{
  if (!myActivated)
    return true;
  if (!myRequest)
    return true;
  // Hiding comes before the check for a request, so the box vanishes in the first frame that does
  // not ask for it.
  if (myShownLastFrame)
  {
    HideAll();
    myShownLastFrame = false;
  }
  if (!myRequest->IsRequested())
    return true;
  FillTexts();
  Layout();
  myShownLastFrame = true;
  myRequest->ClearFlags();
  return true;
}
