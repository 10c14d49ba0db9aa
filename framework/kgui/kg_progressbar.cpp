/*
 * Keeps an integer with its range and step, and draws it in one of two ways chosen by a flag. The
 * setters only change numbers; Draw works out the filled part anew from the value and the range
 * each time. It relies on the range never being empty, which SetRange ensures.
 */
#include "kg_progressbar.h"

#include "kc_debug.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"

#include <climits>

KG_ProgressBar::KG_ProgressBar(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myIsPieChartFlag(false), myPieStartColor(0xFF0000FFu), myPieEndColor(0xFFFF0000u),
    myPieGradientFlag(false), myValue(0), myStep(10), myMin(0), myMax(100), myBarPrefab(-1)
{
}

KG_ProgressBar::~KG_ProgressBar() = default;

KG_ProgressBar* KG_ProgressBar::Create(const KG_WidgetDescription& aDescription)
{
  KG_ProgressBar* locBar = new KG_ProgressBar(aDescription.myParent, aDescription.myId);
  if (!locBar->Init(aDescription))
  {
    delete locBar;
    return nullptr;
  }
  return locBar;
}

// Reads only the look from the description. The range, step and value keep the constructor's 0 to
// 100, 10 and 0 until they are set by the other methods.
bool KG_ProgressBar::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_DEBUG("KG_ProgressBar::Init(): Failed to init baseclass KG_Widget");
    return false;
  }
  myBarPrefab = PrefabNameToIndex(d.myBarPrefab.GetString());
  myIsPieChartFlag = d.myIsPieChartFlag;
  myPieStartColor = uint32_t(d.myPieStartColor);
  myPieEndColor = uint32_t(d.myPieEndColor);
  myPieGradientFlag = d.myPieGradientFlag;
  myPieSliceImage = d.myPieSliceImage;
  return true;
}

// A value outside the range is ignored, not limited: with 0 to 100, SetValue(120) changes nothing,
// whereas Add stops at the maximum, so 95 plus 10 gives 100.
int KG_ProgressBar::SetValue(int aValue)
{
  const int locOld = myValue;
  if (aValue >= myMin && aValue <= myMax)
    myValue = aValue;
  return locOld;
}

int KG_ProgressBar::Add(int anAmount)
{
  const int locOld = myValue;
  // Counted wide: a large amount neither wraps past the top nor below the
  // smallest int.
  long long locValue = (long long)myValue + anAmount;
  if (locValue > myMax)
    locValue = myMax;
  if (locValue < INT_MIN)
    locValue = INT_MIN;
  myValue = int(locValue);
  return locOld;
}

int KG_ProgressBar::Step()
{
  return Add(myStep);
}

int KG_ProgressBar::SetStep(int aStep)
{
  const int locOld = myStep;
  myStep = aStep;
  return locOld;
}

// An empty or reversed range is refused, so myMin stays below myMax and Draw never divides by
// zero.
void KG_ProgressBar::SetRange(int aLow, int aHigh)
{
  if (aLow >= aHigh)
    return;
  myMin = aLow;
  myMax = aHigh;
}

void KG_ProgressBar::GetRange(int& aLow, int& aHigh) const
{
  aLow = myMin;
  aHigh = myMax;
}

void KG_ProgressBar::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  // Wide, so that a range spanning all ints neither wraps nor divides by a
  // negative span.
  const float locSpan = float((long long)myMax - myMin);
  if (!myIsPieChartFlag)
  {
    KG_Widget::Draw();
    // The bar is inset by 1% of the widget on each side. At value 25 of 0 to 100 and a width of
    // 0.4, the inner width is 0.392 and the bar is 0.098 wide.
    const float mx = myWidth * 0.01f;
    const float my = myHeight * 0.01f;
    const float x0 = myX + mx;
    const float y0 = myY + my;
    const float x1 = myValue <= 0 ? x0 : x0 + (myWidth - 2.0f * mx) * float((long long)myValue - myMin) / locSpan;
    const float locBar[4] = {x0, y0, x1, y0 + myHeight - 2.0f * my};
    if (myBarPrefab >= 0)
      locDrawer->DrawPrefab(uint32_t(myBarPrefab), locBar, 0xFFFFFFFFu, false);
    return;
  }
  const float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
  if (myPrefab >= 0)
    locDrawer->DrawPrefab(uint32_t(myPrefab), locRect, ApplyAlpha(myColor), false);
  if (myPieSliceImage.IsEmpty())
    return;
  const int locSlice = locDrawer->AddBitmap(myPieSliceImage.GetString());
  if (locSlice == -1)
    return;
  // Draws one slice per unit above the minimum, each turned by a further share of a full circle
  // (6.2831855 radians). Value 25 of 0 to 100 gives 25 slices, 3.6 degrees apart.
  for (int m = 0; myMin + m < myValue; ++m)
  {
    // With the gradient each slice has its own mix by its position; without it all slices share
    // one mix, set by how full the pie is.
    const float t = myPieGradientFlag ? float(m) / locSpan : float((long long)myValue - myMin) / locSpan;
    uint32_t locColor = 0;
    // Mixes each 8-bit channel by itself. Halfway to nothing is lost to carries this way: at t =
    // 0.25 the default colours 0xFF0000FF and 0xFFFF0000 give 0xFF3F00BF.
    for (int c = 0; c < 32; c += 8)
    {
      const float s = float((myPieStartColor >> c) & 0xFFu);
      const float e = float((myPieEndColor >> c) & 0xFFu);
      locColor |= (uint32_t(int(s * (1.0f - t) + e * t)) & 0xFFu) << c;
    }
    locDrawer->DrawBitmap(uint32_t(locSlice), locRect, ApplyAlpha(locColor), false, -(6.2831855f / locSpan) * float(m));
  }
}
