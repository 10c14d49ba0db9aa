/*
 * Create makes the popup, its one bitmap button and the snap window that ties it to the view; the
 * other methods touch that window only when it exists. The warning count is not stored here: it is
 * read from the problem handler when the tooltip is refreshed and again after a click. A click
 * goes from OnControl to OnWarningSignClicked, which shows the report and may hide the sign, while
 * window moves are passed on to the snap window.
 */
#include "cdlgwarningsign.h"

#include "kc_debug.h"
#include "toolbarbitmaps.h"
#include "ui_bitmapbutton.h"
#include "zavedproblemhandler.h"

#include <cmath>

namespace
{
  // No handler counts as no warnings, so a click without one just hides the sign.
  int locWarningCount()
  {
    const ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
    return locHandler ? locHandler->GetProblems(ZavedProblems::ZAVED_WARNING).Count() : 0;
  }
}

CDlgWarningSign::CDlgWarningSign()
  : CZavedModelessDialog("WarningSignDialog", DIALOG_ID, 0, false, false)
{
}

CDlgWarningSign::~CDlgWarningSign()
{
  // The snap window was made from myWindow, so it goes before that window is destroyed.
  mySnapWindow.reset();
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

bool CDlgWarningSign::Create(UI_Window aParent, SnapperParent* aView)
{
  KC_ASSERT(!myWindow);
  myWindow = UI_CreateToolWindow(aParent, "", BITMAP_WIDTH + 2, BITMAP_HEIGHT + 2, UI_TOOL_POPUP, this);
  if (!myWindow)
    return false;
  if (!UI_AddBitmapButton(myWindow, UI_BITMAP_PUSH, BUTTON_ID, 1, 1, BITMAP_WIDTH, BITMAP_HEIGHT))
  {
    // Back to null, so that the other methods see a sign without a window and Create may be tried
    // again.
    UI_DestroyWindow(myWindow);
    myWindow = nullptr;
    return false;
  }
  mySnapWindow = std::make_unique<ZavedSnapWindow>(myWindow, aView);
  InitControls();
  return true;
}

void CDlgWarningSign::InitControls()
{
  // For the 22 x 19 picture this gives 24 x 21, the size Create made the window; the button at 1,
  // 1 leaves a one pixel border.
  OnInitialised(BITMAP_WIDTH + 2, BITMAP_HEIGHT + 2);
  if (!myWindow)
    return;
  const std::vector<uint32_t> locPicture = MakeBitmap();
  // A flat button: the same picture whether the pointer is over it or not.
  UI_SetButtonBitmaps(myWindow, BUTTON_ID, locPicture.data(), locPicture.data(), locPicture.data(), BITMAP_WIDTH,
                      BITMAP_HEIGHT);
}

KC_String CDlgWarningSign::FormatTooltip(int aWarningCount)
{
  KC_String locText;
  locText.Format("You have %d warnings to take care of. Click here to display them.", aWarningCount);
  return locText;
}

std::vector<uint32_t> CDlgWarningSign::MakeBitmap()
{
  std::vector<uint32_t> locFile = ToolbarBitmaps::Load(BITMAP_ID, BITMAP_WIDTH, BITMAP_HEIGHT);
  if (!locFile.empty())
    return locFile;
  enum : uint32_t { MAGENTA = 0xFF00FF, YELLOW = 0xFFD800, EDGE = 0x000000, MARK = 0x000000 };
  std::vector<uint32_t> locPixels(BITMAP_WIDTH * BITMAP_HEIGHT, MAGENTA);
  const float locCentre = (BITMAP_WIDTH - 1) * 0.5f;
  for (int y = 0; y < BITMAP_HEIGHT; ++y)
  {
    // The triangle widens from its apex in row 0 to the full base row.
    const float locHalf = locCentre * float(y + 1) / float(BITMAP_HEIGHT);
    for (int x = 0; x < BITMAP_WIDTH; ++x)
    {
      // Row 9 has a half width of about 5.5, so columns 5 to 16 are painted and the outermost one
      // on each side becomes the edge.
      const float locOff = std::fabs(float(x) - locCentre);
      if (locOff > locHalf + 0.5f)
        continue;
      const bool locEdge = locOff > locHalf - 1.0f || y == BITMAP_HEIGHT - 1;
      locPixels[y * BITMAP_WIDTH + x] = locEdge ? EDGE : YELLOW;
    }
  }
  // The exclamation mark: a bar and a dot on the middle columns.
  const int locLeft = BITMAP_WIDTH / 2 - 1;
  for (int y = 6; y < BITMAP_HEIGHT - 1; ++y)
  {
    // With a height of 19 this leaves out row 14: rows 6 to 13 make the bar, rows 15 to 17 the
    // dot.
    if (y == BITMAP_HEIGHT - 5)
      continue;
    for (int x = locLeft; x < locLeft + 2; ++x)
      locPixels[y * BITMAP_WIDTH + x] = MARK;
  }
  return locPixels;
}

void CDlgWarningSign::UpdateWarningCount()
{
  myTooltip = FormatTooltip(locWarningCount());
  if (myWindow)
  {
    // The toolkit has one delay for every tooltip; the palette's is the same.
    UI_SetTooltipDelay(TOOLTIP_DELAY_MS);
    UI_SetControlTooltip(myWindow, BUTTON_ID, myTooltip);
  }
}

void CDlgWarningSign::Show(bool aShowFlag)
{
  SetVisible(aShowFlag);
  if (!myWindow)
    return;
  UI_ShowWindow(myWindow, aShowFlag);
  // Docked on each show, so that the place is worked out from the view's present rectangle.
  if (aShowFlag && mySnapWindow && mySnapWindow->GetSnapParent())
    mySnapWindow->DockToCorner(1);
}

void CDlgWarningSign::EnableButton(bool anEnableFlag)
{
  myButtonEnabledFlag = anEnableFlag;
  if (myWindow)
    UI_EnableControl(myWindow, BUTTON_ID, anEnableFlag);
}

void CDlgWarningSign::OnWarningSignClicked()
{
  // The button is off while the report is open, so a second click arriving meanwhile ends here.
  // The flag does this even when there is no window.
  if (!myButtonEnabledFlag)
    return;
  EnableButton(false);
  if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
    locHandler->ShowProblems(ZavedProblems::ZAVED_WARNING);
  EnableButton(true);
  if (locWarningCount() == 0)
    Show(false);
}

void CDlgWarningSign::OnControl(int aControlId, int aNote)
{
  if (aControlId == BUTTON_ID && aNote == UI_NOTE_CLICKED)
    OnWarningSignClicked();
}

void CDlgWarningSign::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
