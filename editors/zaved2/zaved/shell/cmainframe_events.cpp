// Editor events as window actions, always on the UI thread.
#include "cmainframe.h"

#include "cdlgfinalizer.h"
#include "cdlgsubmitwindow.h"

#include "czavedapp.h"
#include "czavedview.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedshellbox.h"

namespace
{
  int locBoxStyle(intptr_t aKind)
  {
    // The dispatcher's kinds: 0 information, 1 warning, 2 error, 3 question.
    switch (aKind)
    {
      case 1: return UI_BOX_OK | UI_BOX_WARNING;
      case 2: return UI_BOX_OK | UI_BOX_ERROR;
      case 3: return UI_BOX_YES_NO | UI_BOX_QUESTION;
      default: return UI_BOX_OK | UI_BOX_INFORMATION;
    }
  }
}

void CMainFrame::HandleEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  GuiDispatcher* d = f->GetDispatcher();
  CZAVEdApp* locApp = CZAVEdApp::GetInstance();
  ToolWindowEvent(anEvent, anArgument);
  switch (anEvent)
  {
    case ZE_SET_CURSOR_TYPE: if (myView) UI_SetWindowCursor(myView->GetWindow(), UI_CURSOR_CROSS); break;
    case ZE_FILE_OPEN_CANCELLED: CloseSplash(); break;
    case ZE_SHOW_DIALOG: ShowDialog(int(anArgument), true); break;
    case ZE_HIDE_DIALOG: ShowDialog(int(anArgument), false); break;
    case ZE_SET_STATUS_TEXT: UI_FrameSetStatusText(myWindow, 0, d->GetStatusText()); break;
    case ZE_CLEAR_STATUS_TEXT: UI_FrameSetStatusText(myWindow, 0, ""); break;
    case ZE_INSTANCE_DIVISION_CHANGED:
      UI_FrameSetStatusText(myWindow, 2, anArgument == 0 ? "Multiplayer" : "Singleplayer");
      break;
    case ZE_MAP_MODIFIED: locApp->GetDocument().SetModifiedFlag(true); break;
    case ZE_MAP_SAVED: locApp->GetDocument().SetModifiedFlag(false); break;
    case ZE_SAVE_MAP: locApp->GetDocument().OnFileSave(); break;
    case ZE_SHOW_MESSAGE_BOX:
      d->SetMessageBoxResult(ZavedShellBox(d->GetMessageBoxText(), "ZAVEd", locBoxStyle(anArgument)) == UI_ANSWER_YES);
      break;
    case ZE_SHOW_FINALIZER_DIALOG:
    {
      CDlgFinalizer locDialog(locApp->GetDocument().GetPathName(), myWindow);
      locDialog.DoModal();
      break;
    }
    case ZE_SHOW_SUBMIT_DIALOG:
    {
      CDlgSubmitWindow locDialog(locApp->GetDocument().GetPathName(), myWindow);
      locDialog.DoModal();
      break;
    }
    case ZE_DOCUMENT_OPENED:
    case ZE_NEW_MAP_WORLD_CREATED:
      if (myView)
        myView->OnUpdate();
      break;
    default:
      KC_DEBUG("editor event %d (%d) has no window action yet", int(anEvent), int(anArgument));
      break;
  }
}
