#include "ui_boxowner.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
  // The program's modal windows, oldest first. Only the UI thread changes
  // it; the lock keeps a box asked for from a worker's invoke safe as well.
  std::mutex ourMutex;
  std::vector<wxWindow*> ourModals;

  void locEnter(wxWindow* aWindow)
  {
    // A window shown again moves to the top, once.
    std::lock_guard<std::mutex> locLock(ourMutex);
    ourModals.erase(std::remove(ourModals.begin(), ourModals.end(), aWindow), ourModals.end());
    ourModals.push_back(aWindow);
  }

  void locLeave(wxWindow* aWindow)
  {
    std::lock_guard<std::mutex> locLock(ourMutex);
    auto locAt = std::find(ourModals.rbegin(), ourModals.rend(), aWindow);
    if (locAt != ourModals.rend())
      ourModals.erase(std::next(locAt).base());
  }

  // Sees every dialog's modal run (message boxes included).
  class locModalHook : public wxModalDialogHook
  {
  public:
    locModalHook() { Register(); }
    ~locModalHook() override { Unregister(); }

  protected:
    int Enter(wxDialog* aDialog) override
    {
      locEnter(aDialog);
      return wxID_NONE;
    }
    void Exit(wxDialog* aDialog) override { locLeave(aDialog); }
  };

  locModalHook ourHook;
}

wxWindow* UI_BoxOwner(wxWindow* aParent)
{
  std::lock_guard<std::mutex> locLock(ourMutex);
  for (auto locAt = ourModals.rbegin(); locAt != ourModals.rend(); ++locAt)
    if ((*locAt)->IsShown())
      return *locAt;
  return aParent;
}

void UI_EnterModal(wxWindow* aWindow)
{
  if (aWindow)
    locEnter(aWindow);
}

void UI_LeaveModal(wxWindow* aWindow)
{
  if (aWindow)
    locLeave(aWindow);
}
