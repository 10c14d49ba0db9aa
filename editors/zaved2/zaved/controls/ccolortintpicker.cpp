/*
 * Holds three signed channel offsets and keeps a slider and an edit for each in step with them.
 * DoDataExchange binds the sink; after that, edit and slider events change one channel and call
 * UpdateControls, which refreshes all the controls and tells the listener. Events that leave the
 * tint as it was do not reach the listener.
 */
#include "ccolortintpicker.h"

#include "zavedcontrolsink.h"
#include "zavednumbertext.h"

CColorTintPicker::RunFunction CColorTintPicker::ourRunFunction = nullptr;

namespace
{
  // Both id tables follow the order of myTint, so one index ties slider, edit and channel
  // together.
  const int locSliders[3] = {CColorTintPicker::SLIDER_RED, CColorTintPicker::SLIDER_GREEN,
                             CColorTintPicker::SLIDER_BLUE};
  const int locEdits[3] = {CColorTintPicker::EDIT_RED, CColorTintPicker::EDIT_GREEN, CColorTintPicker::EDIT_BLUE};
}

// The listener may be null; it is not owned, so it has to outlive the picker's last update.
CColorTintPicker::CColorTintPicker(int8_t aRed, int8_t aGreen, int8_t aBlue, Listener* aListener)
  : myTint{aRed, aGreen, aBlue}, myListener(aListener)
{
}

void CColorTintPicker::DoDataExchange(ZavedControlSink* aSink)
{
  mySink = aSink;
  if (mySink)
    for (int i = 0; i < 3; ++i)
    {
      mySink->SetSliderRange(locSliders[i], -128, 127);
      mySink->SetSliderPos(locSliders[i], myTint[i]);
    }
  // Fills in the edit texts and also gives the listener the starting tint, even when the sink is
  // null.
  UpdateControls();
}

void CColorTintPicker::UpdateControls()
{
  if (mySink)
    for (int i = 0; i < 3; ++i)
    {
      mySink->SetSliderPos(locSliders[i], myTint[i]);
      mySink->SetText(locEdits[i], ZavedNumberText::FormatInt(myTint[i]));
    }
  if (myListener)
    myListener->OnTint(myTint[0], myTint[1], myTint[2]);
}

void CColorTintPicker::OnEditChange(int anEditId, const char* aText)
{
  for (int i = 0; i < 3; ++i)
  {
    if (locEdits[i] != anEditId)
      continue;
    int locValue = 0;
    if (!ZavedNumberText::ParseInt(aText, locValue))
      return;
    // Limiting happens in int, before the narrowing below: 200 becomes 127, where a direct cast to
    // int8_t would give -56.
    locValue = locValue < -128 ? -128 : (locValue > 127 ? 127 : locValue);
    if (locValue != myTint[i])
    {
      myTint[i] = int8_t(locValue);
      UpdateControls();
    }
    else if (mySink)
      mySink->SetText(locEdits[i], ZavedNumberText::FormatInt(myTint[i]));
    return;
  }
}

void CColorTintPicker::OnHScroll(int aSliderId, int aPosition)
{
  for (int i = 0; i < 3; ++i)
    if (locSliders[i] == aSliderId && aPosition >= -128 && aPosition <= 127 && aPosition != myTint[i])
    {
      myTint[i] = int8_t(aPosition);
      UpdateControls();
    }
}

void CColorTintPicker::GetTint(int8_t& aRed, int8_t& aGreen, int8_t& aBlue) const
{
  aRed = myTint[0];
  aGreen = myTint[1];
  aBlue = myTint[2];
}

bool CColorTintPicker::DoModal()
{
  // Without a run function no dialog is shown and the tint stays as constructed.
  return ourRunFunction ? ourRunFunction(*this) : false;
}
