// The main frame's warning sign, docked to the view's bottom-left corner and
// shown when the problem handler recorded warnings, and the help hint shown
// after a map was made or opened.
#include "cmainframe.h"

#include "cdlghelpinfo.h"
#include "cdlgwarningsign.h"
#include "kc_debug.h"
#include "zavedfacade.h"

void CMainFrame::CreateWarningSign()
{
  KC_ASSERT(!myWarningSign);
  myWarningSign = new CDlgWarningSign;
  if (!myWarningSign->Create(myWindow, this))
  {
    KC_ERROR("CMainFrame::CreateWarningSign(): the warning sign could not be made");
    delete myWarningSign;
    myWarningSign = nullptr;
  }
}

void CMainFrame::DestroyWarningSign()
{
  delete myWarningSign;
  myWarningSign = nullptr;
}

void CMainFrame::OnWarningRecorded()
{
  if (myDestroyedFlag || !myWarningSign)
    return;
  myWarningSign->UpdateWarningCount();
  myWarningSign->Show(true);
}

void CMainFrame::ShowHelpInfo()
{
  if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->GetHelpButtonHelpActiveFlag())
    return;
  CDlgHelpInfo locDialog(myWindow);
  locDialog.DoModal();
}
