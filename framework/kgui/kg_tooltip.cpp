/*
 * Keeps a small multi-line text box near the cursor of one device. Setting text stores the rows,
 * starts the timing, then measures and places the box. Update turns a pending tip into a visible
 * one once its show time has passed, and moves or drops it when the cursor moves or a button is
 * used. Draw fades the box in and paints it, so both need to run regularly. Text set through Show
 * is also marked as the device's own, and Hide removes only that.
 */
#include "kg_tooltip.h"

#include "kc_assert.h"
#include "kg_device.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "zek.h"

#include <cmath>
#include <new>

namespace
{
  float locClamp01(float aValue)
  {
    return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
  }

  // A null text counts as length 0.
  int locLength(const KC_LocChar* aText)
  {
    int n = 0;
    while (aText && aText[n])
      ++n;
    return n;
  }
}

// A font or prefab of -1 means that no look has been set; drawing then falls back to index 0.
KG_ToolTip::KG_ToolTip(KG_Device* aDevice)
  : myDevice(aDevice), myPendingFlag(false), myShowTime(0.0), myRect{0.0f, 0.0f, 0.1f, 0.05f}, myLastCursorX(0.0f),
    myLastCursorY(0.0f), myFont(-1), myPrefab(-1), myVisibleFlag(false), myWidth(0.1f), myHeight(0.05f),
    myLineHeight(0.0f), myRowCount(0), myRows(nullptr), myFollowFlag(false), myHideTime(0.0), myFade(0.0f),
    myShownByDeviceFlag(false)
{
}

KG_ToolTip::~KG_ToolTip()
{
  FreeRows();
}

// The caller owns the returned tip. Null comes back when there is no configuration, no drawer or
// no font name.
KG_ToolTip* KG_ToolTip::Create(KG_Device* aDevice, const Zek* aConfiguration)
{
  KG_ToolTip* locTip = new KG_ToolTip(aDevice);
  if (!locTip->Init(aConfiguration))
  {
    delete locTip;
    return nullptr;
  }
  return locTip;
}

bool KG_ToolTip::Init(const Zek* aConfiguration)
{
  if (!aConfiguration)
    return false;
  return SetLook(aConfiguration->GetMemberValue("myToolTipPrefab", 1),
                 aConfiguration->GetMemberValue("myToolTipFont", 1));
}

bool KG_ToolTip::SetLook(const char* aPrefabName, const char* aFontName)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  KC_ASSERT(KG_GuiDrawer::GetInstance());
  if (!locDrawer)
    return false;
  const int locPrefab = locDrawer->GetPrefabIndex(aPrefabName);
  // An unknown prefab or font name falls back to index 0 instead of failing.
  myPrefab = locPrefab < 0 ? 0 : locPrefab;
  if (!aFontName)
    return false;
  myFont = locDrawer->GetFontIndex(aFontName);
  if (myFont < 0)
    myFont = 0;
  myLineHeight = locDrawer->GetFontHeight(uint32_t(myFont));
  return true;
}

bool KG_ToolTip::Show(const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag)
{
  if (!SetText(aText, aDelayedFlag, aFollowFlag))
    return false;
  // Has to follow SetText, because SetRow clears this flag for each row it is given.
  myShownByDeviceFlag = true;
  return true;
}

void KG_ToolTip::Hide()
{
  if (myShownByDeviceFlag)
    FreeRows();
}

void KG_ToolTip::Clear()
{
  FreeRows();
}

// Leaves the pending and visible flags alone; a row count of zero is enough to stop Draw from
// painting.
void KG_ToolTip::FreeRows()
{
  delete[] myRows;
  myRows = nullptr;
  myRowCount = 0;
}

bool KG_ToolTip::SetRowCount(unsigned aCount)
{
  if (aCount != myRowCount)
  {
    FreeRows();
    if (aCount > 0)
    {
      myRows = new (std::nothrow) KC_Str<KC_LocChar>[aCount];
      // FreeRows has already set the count to 0, so array and count still agree after a failed
      // allocation.
      if (!myRows)
        return false;
    }
    myRowCount = aCount;
  }
  for (unsigned i = 0; i < myRowCount; ++i)
    myRows[i].Clear();
  return true;
}

bool KG_ToolTip::SetText(const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag)
{
  const int n = locLength(aText);
  // Rows are the newlines (code 10) plus one: "ab" gives one row, "ab" with a trailing newline
  // gives two, the second empty.
  unsigned locRows = 1;
  for (int i = 0; i < n; ++i)
    locRows += aText[i] == 10 ? 1u : 0u;
  // The first row's old text survives the resize, so that setting the same
  // first line again does not restart the timing.
  KC_Str<KC_LocChar> locFirst;
  if (myRowCount > 0)
    locFirst = myRows[0];
  if (!SetRowCount(locRows))
    return false;
  // SetRowCount has blanked every row, and SetRow can only recognise an unchanged first line if
  // the old text is back in place.
  myRows[0] = locFirst;
  unsigned locRow = 0;
  int locStart = 0;
  // Runs one step past the last character so that the final row, which has no newline after it, is
  // stored too.
  for (int i = 0; i <= n; ++i)
  {
    if (i < n && aText[i] != 10)
      continue;
    const KC_Str<KC_LocChar> locPiece(aText + locStart, i - locStart);
    if (!SetRow(locRow, locPiece.GetString(), aDelayedFlag, aFollowFlag))
      return false;
    ++locRow;
    locStart = i + 1;
  }
  return true;
}

bool KG_ToolTip::SetRow(unsigned anIndex, const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag)
{
  myShownByDeviceFlag = false;
  const double locNow = KI_Time::ourRealCurrentTime;
  if (anIndex < myRowCount)
  {
    // Callers may repeat the same text while the tip waits or shows without pushing its show time
    // back.
    if (myRows[anIndex] == aText && (myPendingFlag || myVisibleFlag))
      return true;
    myRows[anIndex] = aText;
    if (!myPendingFlag)
    {
      myPendingFlag = true;
      myShowTime = aDelayedFlag ? locNow + SHOW_DELAY : locNow;
      myHideTime = myShowTime + FOLLOW_TIME;
    }
    else
      myHideTime = locNow + FOLLOW_TIME;
  }
  else
  {
    // Grows the array to reach the index; rows between the old end and the new one stay empty. The
    // pending flag is not touched here.
    KC_Str<KC_LocChar>* locRows = new (std::nothrow) KC_Str<KC_LocChar>[anIndex + 1];
    if (!locRows)
      return false;
    for (unsigned i = 0; i < myRowCount; ++i)
      locRows[i] = myRows[i];
    delete[] myRows;
    myRows = locRows;
    myRowCount = anIndex + 1;
    myRows[anIndex] = aText;
    myHideTime = locNow + FOLLOW_TIME;
  }
  Measure();
  Layout();
  myFollowFlag = aFollowFlag;
  return true;
}

void KG_ToolTip::Measure()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  float locWidest = 0.0f;
  for (unsigned i = 0; i < myRowCount && locDrawer; ++i)
  {
    if (myRows[i].IsEmpty())
      continue;
    const float w = locDrawer->GetTextWidth(uint32_t(myFont < 0 ? 0 : myFont), myRows[i].GetString(),
                                            myRows[i].GetLength());
    if (w > locWidest)
      locWidest = w;
  }
  // One margin on each side of the widest row. The height has a single margin, which Draw splits
  // by starting the text half a margin down. Empty rows add height but no width.
  myWidth = locWidest + 2.0f * KG_GuiDrawer::ToRelativeX(MARGIN_PIXELS);
  myHeight = KG_GuiDrawer::ToRelativeY(MARGIN_PIXELS) + myLineHeight * float(myRowCount);
}

void KG_ToolTip::Layout()
{
  if (!myDevice)
    return;
  const float x = myDevice->GetX();
  const float y = myDevice->GetY();
  myLastCursorX = x;
  myLastCursorY = y;
  float locLeft = x + KG_GuiDrawer::ToRelativeX(CURSOR_OFFSET_PIXELS);
  float locTop = y + KG_GuiDrawer::ToRelativeY(CURSOR_OFFSET_PIXELS);
  if (locLeft + myWidth > 1.0f)
    locLeft = 1.0f - myWidth;
  // Flips above the cursor instead of sliding up, which would put the box over it: with y 0.95 and
  // height 0.1 the box spans 0.85 to 0.95.
  if (locTop + myHeight > 1.0f)
    locTop = y - myHeight;
  myRect[0] = locLeft;
  myRect[1] = locTop;
  myRect[2] = locLeft + myWidth;
  myRect[3] = locTop + myHeight;
}

void KG_ToolTip::Update()
{
  if (!myDevice)
    return;
  const double locNow = KI_Time::ourRealCurrentTime;
  bool locMoved = std::fabs(myDevice->GetX() - myLastCursorX) > MOVE_THRESHOLD ||
                  std::fabs(myDevice->GetY() - myLastCursorY) > MOVE_THRESHOLD;
  // Using either of the first two buttons counts as movement, so no tip appears while one is held.
  for (unsigned b = 0; b < 2 && b < myDevice->GetNumButtons(); ++b)
  {
    if (myDevice->WasButtonPressed(b) || myDevice->WasButtonReleased(b) || myDevice->IsButtonDown(b))
      locMoved = true;
  }
  if (locMoved)
  {
    // The hide time matters only here: a tip with a resting cursor stays up after it, and the next
    // movement then drops it.
    if (myFollowFlag && myVisibleFlag && locNow <= myHideTime)
      Layout();
    else
    {
      // With both flags down, SetRow no longer returns early for the same text, so setting it
      // again starts a new delay.
      myVisibleFlag = false;
      myPendingFlag = false;
    }
    return;
  }
  if (myVisibleFlag || !myPendingFlag)
    return;
  if (locNow > myShowTime)
  {
    Layout();
    myVisibleFlag = true;
    myPendingFlag = false;
  }
}

void KG_ToolTip::Draw()
{
  const float locStep = FADE_SPEED * float(KI_Time::ourRealElapsedTime);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!myVisibleFlag || myRowCount == 0 || !locDrawer)
  {
    // The box itself disappears at once. Only the fade level runs down, and a tip shown soon after
    // starts from what is left of it.
    myFade = locClamp01(myFade - locStep);
    return;
  }
  myFade = locClamp01(myFade + locStep);
  const uint32_t locAlpha = uint32_t(myFade * 255.0f);
  // The fade becomes the top byte over white: 0.5 gives 127, so the colour is 0x7FFFFFFF.
  locDrawer->DrawPrefab(uint32_t(myPrefab < 0 ? 0 : myPrefab), myRect, (locAlpha << 24) | 0x00FFFFFFu, false);
  const float locScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (unsigned i = 0; i < myRowCount; ++i)
  {
    if (myRows[i].IsEmpty())
      continue;
    const float locTop = myRect[1] + KG_GuiDrawer::ToRelativeY(MARGIN_PIXELS * 0.5f) + myLineHeight * float(i);
    const float locRow[4] = {myRect[0] + KG_GuiDrawer::ToRelativeX(MARGIN_PIXELS), locTop, myRect[2], myRect[3]};
    locDrawer->DrawText(myFont < 0 ? 0 : myFont, locRow, myRows[i].GetString(), locScreen, 0, myFade, false, false);
  }
}
