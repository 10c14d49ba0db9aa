/*
 * Keeps an edit and a slider on one whole number. Slider moves become text and join typed input in
 * OnEditChange, which stores the number, passes it on scaled and moves the slider. InitControls
 * sets a range only after Bind has supplied a sink.
 */
#include "brushvaluepair.h"

#include "zavedcontrolsink.h"
#include "zavednumbertext.h"

BrushValuePair::BrushValuePair(int anEditId, int aSliderId, int aTop, float aScale, SetFunction aSet, bool aClampFlag)
  : myEditId(anEditId), mySliderId(aSliderId), myTop(aTop), myScale(aScale), mySet(aSet), myClampFlag(aClampFlag)
{
}

void BrushValuePair::Bind(ZavedControlSink* aSink)
{
  mySink = aSink;
}

void BrushValuePair::InitControls()
{
  if (mySink)
    mySink->SetSliderRange(mySliderId, 0, myTop);
}

void BrushValuePair::OnSlider(int aPosition)
{
  const KC_String locText = ZavedNumberText::FormatInt(aPosition);
  if (mySink)
    mySink->SetText(myEditId, locText);
  OnEditChange(locText);
}

void BrushValuePair::OnEditChange(const char* aText)
{
  int locValue = 0;
  if (!ZavedNumberText::ParseInt(aText, locValue))
    return;
  // With a top of 100, a typed 150 counts as 100, though the edit still shows 150.
  if (myClampFlag)
  {
    if (locValue < 0)
      locValue = 0;
    if (locValue > myTop)
      locValue = myTop;
  }
  myValue = locValue;
  if (mySet)
    mySet(float(locValue) * myScale);
  // Without clamping, myValue may lie outside 0..top, so the slider position is limited
  // separately.
  if (mySink)
    mySink->SetSliderPos(mySliderId, locValue < 0 ? 0 : (locValue > myTop ? myTop : locValue));
}

void BrushValuePair::Enable(bool anEnableFlag)
{
  if (!mySink)
    return;
  mySink->Enable(myEditId, anEnableFlag);
  mySink->Enable(mySliderId, anEnableFlag);
}
