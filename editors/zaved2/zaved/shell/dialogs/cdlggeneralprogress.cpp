#include "cdlggeneralprogress.h"

#include "ui_dialogs.h"
#include "zavedfacade.h"

CDlgGeneralProgress::CDlgGeneralProgress() = default;

CDlgGeneralProgress::~CDlgGeneralProgress()
{
  UI_DestroyProgressBox(myBox);
}

void CDlgGeneralProgress::Begin(int aMainMax, int aTaskMax, int aSubTaskMax)
{
  EDC_IProgress::Begin(aMainMax, aTaskMax, aSubTaskMax);
  SetRange(0, aMainMax);
  SetRange(1, aTaskMax);
  SetRange(2, aSubTaskMax);
}

void CDlgGeneralProgress::SetRange(int aBar, int aMax)
{
  myRange[aBar] = aMax < 1 ? 1 : aMax;
  myPos[aBar] = 0;
  if (Shown(aBar) >= 0)
    UI_ProgressSetRange(myBox, aBar, myRange[aBar]);
}

void CDlgGeneralProgress::Step(int aBar)
{
  SetPos(aBar, myPos[aBar] + 1);
}

void CDlgGeneralProgress::SetPos(int aBar, int aPos)
{
  myPos[aBar] = aPos;
  if (Shown(aBar) >= 0)
    UI_ProgressSetPos(myBox, aBar, aPos);
}

void CDlgGeneralProgress::SetText(int aBar, const char* aText)
{
  if (Shown(aBar) >= 0)
    UI_ProgressSetText(myBox, aBar, aText);
}

bool CDlgGeneralProgress::DoAction(const std::function<bool()>& anAction, bool* aCloseAskedOut)
{
  if (!myBox)
    myBox = UI_CreateProgressBox(nullptr, "Operation Progress", myBarCount);
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  EDC_IProgress* locOld = locFacade ? locFacade->GetProgress() : nullptr;
  if (locFacade)
    locFacade->SetProgress(this);
  bool locResult = false;
  if (myBox)
    UI_ProgressRun(myBox, [&]() { locResult = anAction(); }, nullptr, aCloseAskedOut);
  else
    locResult = anAction();
  if (locFacade)
    locFacade->SetProgress(locOld);
  return locResult;
}
