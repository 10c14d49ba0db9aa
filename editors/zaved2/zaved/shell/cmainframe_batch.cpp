// The main frame's batch action.
#include "cdlgbatchwindow.h"
#include "cmainframe.h"
#include "zavedfacade.h"

// Runs the batch dialog modally over the facade's maps folder; without a facade nothing opens.
void CMainFrame::RunBatchDialog()
{
  if (!ZavedFacade::HasInstance())
    return;
  CDlgBatchWindow locDialog(ZavedFacade::GetInstance()->GetMapsFolder(), myWindow);
  locDialog.DoModal();
}
