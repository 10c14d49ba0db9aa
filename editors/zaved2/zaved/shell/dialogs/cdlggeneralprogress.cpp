#include "cdlggeneralprogress.h"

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
  UI_ProgressPump(myBox);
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
  UI_ProgressPump(myBox);
}

void CDlgGeneralProgress::SetText(int aBar, const char* aText)
{
  if (Shown(aBar) >= 0)
    UI_ProgressSetText(myBox, aBar, aText);
  UI_ProgressPump(myBox);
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
