/*
 * Reads key and mouse button states at the moment of the call, and runs a repeating callback
 * through a wx timer. UI_RepeatingTimer keeps that timer behind Impl and creates it at the first
 * Start. Before then Stop does nothing and IsRunning answers false.
 */
#include "ui_keypoll.h"

#include "ui_keys.h"

#include <wx/timer.h>
#include <wx/utils.h>

bool UI_IsKeyDown(int aVirtualKey)
{
  // Letters and digits are asked of wx directly. Other codes count only as modifiers, so an arrow
  // key answers false.
  if ((aVirtualKey >= UI_VK_A && aVirtualKey <= UI_VK_Z) || (aVirtualKey >= '0' && aVirtualKey <= '9'))
    return wxGetKeyState(wxKeyCode(aVirtualKey));
  return UI_IsModifierDown(aVirtualKey);
}

bool UI_IsLeftButtonDown()
{
  return wxGetMouseState().LeftIsDown();
}

bool UI_IsMiddleButtonDown()
{
  return wxGetMouseState().MiddleIsDown();
}

namespace
{
  struct locTimer : public wxTimer
  {
    std::function<void()> myWork;
    void Notify() override
    {
      if (myWork)
        myWork();
    }
  };
}

// Made at the first start: the toolkit's timer needs the running program.
struct UI_RepeatingTimer::Impl
{
  std::unique_ptr<locTimer> myTimer;
};

UI_RepeatingTimer::UI_RepeatingTimer() : myImpl(std::make_unique<Impl>()) {}

UI_RepeatingTimer::~UI_RepeatingTimer()
{
  Stop();
}

void UI_RepeatingTimer::Start(int aMilliseconds, std::function<void()> aWork)
{
  if (!myImpl->myTimer)
    myImpl->myTimer = std::make_unique<locTimer>();
  // A further Start reuses the timer and replaces both work and interval.
  myImpl->myTimer->myWork = std::move(aWork);
  myImpl->myTimer->Start(aMilliseconds, wxTIMER_CONTINUOUS);
}

void UI_RepeatingTimer::Stop()
{
  if (myImpl->myTimer)
    myImpl->myTimer->Stop();
}

bool UI_RepeatingTimer::IsRunning() const
{
  return myImpl->myTimer && myImpl->myTimer->IsRunning();
}
