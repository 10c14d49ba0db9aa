/*
 * Puts the quick-start logic of myDialog into a real window. DoModal sets the logic up, creates
 * the window in the resulting size, adds the controls and runs it modally. Clicks come back
 * through the hooks, which pass them to myDialog and end the modal run once it reports a choice.
 * The result is read from myDialog, not from the modal call.
 */
#include "cdlgquickstartwindow.h"

#include "quickstartbitmaps.h"
#include "ui_bitmapbutton.h"
#include "zavedfacade.h"
#include "zavedpicturepixels.h"

#include <memory>

// C2 B4 is the UTF-8 form of an acute accent. The second escape ends by itself before the t, which
// is not a hex digit; a letter from a to f there would be taken into it.
const char* const CDlgQuickstartWindow::DONT_SHOW_TEXT = "Don\xC2\xB4t show this dialog on startup";

namespace
{
  const char* const OPTION = "myQuickStartActiveFlag";
}

CDlgQuickstartWindow::CDlgQuickstartWindow(UI_Window aParent) : myParent(aParent)
{
  myGetActive = []() {
    // The value used without a facade: the dialog counts as wanted and its box starts unchecked.
    bool locActive = true;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(OPTION, locActive);
    return locActive;
  };
  mySetActive = [](bool anActiveFlag) {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->SetOption(OPTION, anActiveFlag);
  };
}

CDlgQuickstartWindow::~CDlgQuickstartWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

int CDlgQuickstartWindow::DoModal()
{
  using Q = CDlgQuickstart;
  myDialog.SetUp(DEFAULT_WIDTH, DEFAULT_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT, myGetActive());
  const int w = myDialog.GetClientWidth(), h = myDialog.GetClientHeight();
  myWindow = UI_CreateToolWindow(myParent, "ZAVEd", w, h, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return Q::CHOICE_NOTHING;
  // The picture is optional: if the image cannot be created, painted or converted, the window
  // keeps its plain client area and the dialog goes on.
  if (myDialog.GetBackground())
  {
    std::unique_ptr<KC_Image> locClient(KC_Image::CreateImage(32, unsigned(w), unsigned(h)));
    if (locClient && myDialog.OnEraseBackground(*locClient))
    {
      const std::vector<uint32_t> locPixels = ZavedPicturePixels(locClient.get());
      if (!locPixels.empty())
        UI_SetToolWindowBackground(myWindow, locPixels.data(), w, h);
    }
  }
  const int locIds[3] = {Q::IDC_NEW_MAP, Q::IDC_OPEN_MAP, Q::IDC_TUTORIAL};
  const char* const locTexts[3] = {"New Map", "Open Map", "Tutorial"};
  for (int i = 0; i < 3; ++i)
  {
    // Flat picture buttons: bitmaps 1114 and 1115, 1116 and 1117, 1118 and
    // 1119, at rest and under the mouse, with the label drawn over them.
    const Q::Rect& r = myDialog.GetButton(i);
    // An early return leaves the window to the destructor, which destroys whatever was created.
    if (!UI_AddBitmapButton(myWindow, UI_BITMAP_PUSH, locIds[i], r.myX, r.myY, r.myWidth, r.myHeight))
      return Q::CHOICE_NOTHING;
    const std::vector<uint32_t> locNormal = QuickstartBitmaps::Make(QuickstartBitmaps::FIRST + 2 * i);
    const std::vector<uint32_t> locHot = QuickstartBitmaps::Make(QuickstartBitmaps::FIRST + 2 * i + 1);
    // The resting picture is passed twice, as the first and the third state; only the second
    // differs.
    UI_SetButtonBitmaps(myWindow, locIds[i], locNormal.data(), locHot.data(), locNormal.data(), r.myWidth,
                        r.myHeight);
    UI_SetControlText(myWindow, locIds[i], locTexts[i]);
    UI_SetControlTooltip(myWindow, locIds[i], Q::TOOLTIPS[i]);
  }
  if (!UI_AddControl(myWindow, UI_CONTROL_CHECK, Q::IDC_DONT_SHOW, 10, h - 28, 280, 22, DONT_SHOW_TEXT))
    return Q::CHOICE_NOTHING;
  UI_SetControlChecked(myWindow, Q::IDC_DONT_SHOW, myDialog.IsDontShowChecked());
  UI_RunToolWindowModal(myWindow);
  return myDialog.GetChoice();
}

void CDlgQuickstartWindow::EndIfChosen()
{
  // A click that chose nothing leaves the flag unset, so the window stays open.
  if (myDialog.HasEnded())
    UI_EndToolWindowModal(myWindow, myDialog.GetChoice());
}

void CDlgQuickstartWindow::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == CDlgQuickstart::IDC_DONT_SHOW)
  {
    // The option is written at each click on the box, so closing the window without a choice does
    // not undo it.
    mySetActive(myDialog.OnDontShow(UI_IsControlChecked(myWindow, aControlId)));
    return;
  }
  myDialog.OnButton(aControlId);
  EndIfChosen();
}

void CDlgQuickstartWindow::OnClientLeftUp(int anX, int aY)
{
  myDialog.OnLeftButtonUp(anX, aY);
  EndIfChosen();
}

void CDlgQuickstartWindow::OnCloseBox()
{
  // Both ways of making a choice end the dialog themselves, so the close box normally finds
  // CHOICE_NOTHING here.
  UI_EndToolWindowModal(myWindow, myDialog.GetChoice());
}
