/*
 * Keeps the state and geometry behind the editor's dialogs and makes no window calls itself:
 * sizes, metrics and mouse positions come in as arguments, and rectangles, ranges and flags are
 * read back. Help requests from the key and from the button both end in one replaceable function
 * shared by all dialogs. A modeless dialog must get its designed size through OnInitialised before
 * Layout has any effect.
 */
#include "czaveddialog.h"

#include "kc_debug.h"
#include "zavedguiutils.h"

std::function<bool(unsigned int)> CZavedDialog::ourShowHelp = [](unsigned int aTopic) {
  return ZavedGuiUtils::ShowHelp(aTopic);
};

CZavedDialog::CZavedDialog(int aDialogId, int aHelpTopic, bool aHelpAtBottomFlag)
  : myDialogId(aDialogId), myHelpTopic(aHelpTopic), myHasHelpFlag(aHelpTopic != 0),
    myHelpAtBottomFlag(aHelpAtBottomFlag)
{
}

bool CZavedDialog::OnHelp()
{
  // Calling an empty std::function throws, so a cleared ourShowHelp is tested for first.
  if (myHasHelpFlag && ourShowHelp)
    ourShowHelp(unsigned(myHelpTopic));
  return true;
}

SnapRect CZavedDialog::GetHelpButtonRect(int aWidth, int aHeight, const ZavedDialogStyle& aStyle,
                                         const ZavedFrameMetrics& m) const
{
  const int locFrameX = aStyle.myThickFrameFlag ? m.myFrameX : m.myDialogFrameX;
  const int locFrameY = aStyle.myThickFrameFlag ? m.myFrameY : m.myDialogFrameY;
  int w = aStyle.myToolWindowFlag ? m.mySmallSizeX - 1 : m.mySizeX;
  int h = aStyle.myToolWindowFlag ? m.mySmallSizeY - 4 : m.mySizeY;
  if (myHelpAtBottomFlag)
  {
    // Only a tool window gets a button with an area at the bottom; otherwise the rectangle shrinks
    // to a single point.
    if (!aStyle.myToolWindowFlag)
      w = h = 0;
    const int locBottom = aHeight - locFrameY - 3;
    const int locRight = aWidth - locFrameX - 3;
    return {locRight - w, locBottom - h, locRight, locBottom};
  }
  const int locTop = locFrameY + 2;
  int r = 0;
  // Moves the button left of the close button. With width 200, myFrameX 3 and mySmallSizeX 15, a
  // thick-framed tool window with a system menu gives r = 18, right = 179 and left = 165.
  if (aStyle.myToolWindowFlag)
    r = locFrameX + (aStyle.mySysMenuFlag ? m.mySmallSizeX : 0);
  const int locRight = aWidth - 3 - r;
  return {locRight - w, locTop, locRight, locTop + h};
}

void CZavedDialog::OnHelpButtonDown()
{
  if (myPressedFlag)
    return;
  myPressedFlag = true;
  KC_DEBUG("down");
}

bool CZavedDialog::OnHelpButtonUp(int anX, int aY, int aWidth, int aHeight)
{
  if (!myPressedFlag)
    return false;
  // Cleared before the bounds test, so a release outside cancels the press.
  myPressedFlag = false;
  KC_DEBUG("up");
  if (anX < 0 || aY < 0 || anX > aWidth || aY > aHeight)
    return false;
  if (ourShowHelp)
    ourShowHelp(unsigned(myHelpTopic));
  return true;
}

CZavedModelessDialog::CZavedModelessDialog(const char* aPersistName, int aDialogId, int aHelpTopic,
                                           bool aVerticalScrollFlag, bool aHorizontalScrollFlag,
                                           bool aHelpAtBottomFlag)
  : CZavedDialog(aDialogId, aHelpTopic, aHelpAtBottomFlag), myPersistName(aPersistName ? aPersistName : ""),
    myVerticalScrollFlag(aVerticalScrollFlag), myHorizontalScrollFlag(aHorizontalScrollFlag)
{
}

int CZavedModelessDialog::GetPersistFlags() const
{
  const int locBase = PERSIST_POSITION | PERSIST_VISIBILITY;
  // Either scroll flag raises the result from 5 to 15.
  return myVerticalScrollFlag || myHorizontalScrollFlag ? locBase | PERSIST_SIZE | PERSIST_MAXIMISED : locBase;
}

void CZavedModelessDialog::OnInitialised(int aDesignWidth, int aDesignHeight)
{
  myDesignWidth = aDesignWidth;
  myDesignHeight = aDesignHeight;
  myInitializedFlag = true;
}

void CZavedModelessDialog::Layout(int aClientWidth, int aClientHeight, bool aMaximisedFlag)
{
  if (!myInitializedFlag)
    return;
  // Divisions round toward zero: one horizontal unit is 8 pixels, a vertical one 4.
  myScrollRangeX = (myDesignWidth - aClientWidth) / 8;
  myScrollRangeY = (myDesignHeight - aClientHeight) / 4;
  // A strip needs more than 7 missing pixels unless maximised: design 300 and client 292 show it,
  // client 293 does not.
  myHorizontalStripFlag =
    myHorizontalScrollFlag && (aMaximisedFlag || myDesignWidth - aClientWidth > STRIP_WIDTH);
  myVerticalStripFlag = myVerticalScrollFlag && (aMaximisedFlag || myDesignHeight - aClientHeight > STRIP_WIDTH);
}

void CZavedModelessDialog::GetTrackLimits(int* aMinWidth, int* aMinHeight, int* aMaxWidth, int* aMaxHeight) const
{
  *aMinWidth = myInitializedFlag ? 50 : 0;
  *aMinHeight = myInitializedFlag ? 50 : 0;
  *aMaxWidth = myInitializedFlag ? myDesignWidth : 0;
  *aMaxHeight = myInitializedFlag ? myDesignHeight : 0;
}

void CZavedModelessDialog::OnClose()
{
  // Read before SetVisible clears it, so closing a hidden dialog doesn't call OnHidden again.
  const bool locWasVisible = myVisibleFlag;
  SetVisible(false);
  if (locWasVisible)
    OnHidden();
}
