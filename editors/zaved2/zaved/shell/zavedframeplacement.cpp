#include "zavedframeplacement.h"

#include "ui_dialogs.h"
#include "zavedshellbox.h"

bool ZavedFramePlacement::Restore(bool aShownFlag)
{
  // The frame made but not shown: maximised unless stored otherwise. Shown:
  // the stored position and size again (the window manager places a frame
  // itself when it first maps it), with nothing stored nothing changes.
  EDC_GuiPersister locPersister(KEY_PATH);
  if (locPersister.IsOpen() && locPersister.Restore(*this, -1, -1, -1, -1, !aShownFlag, !aShownFlag, false))
    return true;
  ZavedShellBox("Failed to restore MainFrm", "Warning!", UI_BOX_OK | UI_BOX_WARNING);
  return false;
}

bool ZavedFramePlacement::Persist()
{
  EDC_GuiPersister locPersister(KEY_PATH);
  if (locPersister.IsOpen() && locPersister.Persist(*this))
    return true;
  ZavedShellBox("Failed to persist MainFrm", "Warning!", UI_BOX_OK | UI_BOX_WARNING);
  return false;
}

bool ZavedFramePlacement::GetSize(int& aWidth, int& aHeight)
{
  if (!myFrame || UI_IsFrameMinimized(myFrame))
    return false;
  int x = 0, y = 0;
  UI_GetWindowRect(myFrame, &x, &y, &aWidth, &aHeight);
  return true;
}

bool ZavedFramePlacement::GetPosition(int& aLeft, int& aTop)
{
  if (!myFrame || UI_IsFrameMinimized(myFrame))
    return false;
  int w = 0, h = 0;
  UI_GetWindowRect(myFrame, &aLeft, &aTop, &w, &h);
  return true;
}

bool ZavedFramePlacement::SetSize(int aWidth, int aHeight)
{
  if (!myFrame)
    return false;
  UI_SetWindowRect(myFrame, -1, -1, aWidth, aHeight);
  return true;
}

bool ZavedFramePlacement::SetPosition(int aLeft, int aTop)
{
  if (!myFrame)
    return false;
  UI_SetWindowRect(myFrame, aLeft, aTop, -1, -1);
  return true;
}

bool ZavedFramePlacement::SetMaximized(bool aMaximizedFlag)
{
  if (!myFrame)
    return false;
  // Not maximised: the frame stays as it is.
  if (aMaximizedFlag)
    UI_MaximizeFrame(myFrame, true);
  return true;
}

bool ZavedFramePlacement::IsMaximized()
{
  return myFrame && UI_IsFrameMaximized(myFrame);
}
