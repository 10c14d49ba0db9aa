/*
 * Shows the progress of an action in a box of one to three bars, either around a call of DoAction
 * or in a hidden box from CreateModeless that Begin shows and End hides. DoAction attaches the
 * object to the facade for the length of the action, so progress calls made through the facade
 * arrive here. GetShownRow turns a bar number into a row of the box; a bar without a row still
 * keeps its range and position but draws nothing.
 */
#include "cdlggeneralprogress.h"

#include "kc_assert.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"

CDlgGeneralProgress::CDlgGeneralProgress() = default;

CDlgGeneralProgress::~CDlgGeneralProgress()
{
  UI_DestroyProgressBox(myBox);
}

void CDlgGeneralProgress::Update(unsigned int)
{
  UI_ProgressPump(myBox);
}

void CDlgGeneralProgress::Begin(int aMainMax, int aTaskMax, int aSubTaskMax)
{
  EDC_IProgress::Begin(aMainMax, aTaskMax, aSubTaskMax);
  const int locMax[3] = {aMainMax, aTaskMax, aSubTaskMax};
  for (int b = 0; b < 3; ++b)
  {
    // A maximum of 0 or less becomes 100 and one above 65535 is cut, so 70000 gives 65535.
    SetRange(b, locMax[b] > 0 ? (locMax[b] < 0xFFFF ? locMax[b] : 0xFFFF) : 100);
    // Must follow SetRange, which puts the position back to 0.
    SetPos(b, 1);
  }
  if (myModelessFlag)
    UI_ProgressShowModeless(myBox, true);
}

void CDlgGeneralProgress::End()
{
  EDC_IProgress::End();
  if (myModelessFlag)
    UI_ProgressShowModeless(myBox, false);
}

bool CDlgGeneralProgress::CreateModeless(UI_Window aParent)
{
  // No second box is made: the answer is true for a modeless box and false for one that DoAction
  // made.
  if (myBox)
    return myModelessFlag;
  myBox = UI_CreateProgressBox(aParent, "Operation Progress", myBarCount);
  myModelessFlag = myBox != nullptr;
  return myModelessFlag;
}

bool CDlgGeneralProgress::IsShown() const
{
  return UI_ProgressIsShown(myBox);
}

void CDlgGeneralProgress::SetRange(int aBar, int aMax)
{
  myRange[aBar] = aMax < 1 ? 1 : aMax;
  myPos[aBar] = 0;
  if (GetShownRow(aBar) >= 0)
    UI_ProgressSetRange(myBox, GetShownRow(aBar), myRange[aBar]);
  UI_ProgressPump(myBox);
}

void CDlgGeneralProgress::Step(int aBar)
{
  SetPos(aBar, myPos[aBar] + 1);
}

void CDlgGeneralProgress::SetPos(int aBar, int aPos)
{
  myPos[aBar] = aPos;
  if (GetShownRow(aBar) >= 0)
    UI_ProgressSetPos(myBox, GetShownRow(aBar), aPos);
  UI_ProgressPump(myBox);
}

void CDlgGeneralProgress::SetText(int aBar, const char* aText)
{
  if (GetShownRow(aBar) >= 0)
    UI_ProgressSetText(myBox, GetShownRow(aBar), aText);
  UI_ProgressPump(myBox);
}

bool CDlgGeneralProgress::DoAction(const std::function<bool()>& anAction, bool* aCloseAskedOut)
{
  KC_ASSERT(!myModelessFlag);
  if (!myBox)
    myBox = UI_CreateProgressBox(nullptr, "Operation Progress", myBarCount);
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  // The display attached before is kept and put back afterwards, so a DoAction inside another
  // hands the facade back to the outer one.
  EDC_IProgress* locOld = locFacade ? locFacade->GetProgress() : nullptr;
  if (locFacade)
    locFacade->SetProgress(this);
  bool locResult = false;
  // Map operations build the world's textures and buffers through the view's
  // OpenGL context, which is current on this thread only: they run here,
  // with the box taking input between steps.
  if (myBox)
    UI_ProgressRunHere(myBox, [&]() { locResult = anAction(); }, aCloseAskedOut);
  else
    locResult = anAction();
  if (locFacade)
    locFacade->SetProgress(locOld);
  return locResult;
}
