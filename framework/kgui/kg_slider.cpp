/*
 * Links an integer value to the place of a thumb button on a track between two end buttons. The
 * link works both ways: setting or stepping the value moves the thumb through UpdateThumbPosition,
 * and dragging the thumb sets the value through UpdateValueFromThumb. A drag starts with a press
 * on the thumb, which makes it the device's captured widget, and goes on for as long as that
 * capture lasts. Both directions depend on the step size and the positive step value that Init
 * works out.
 */
#include "kg_slider.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_button.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"

#include <climits>
#include <cmath>

KG_Slider::KG_Slider(KG_Gui* aGui, int anId)
  : KG_Widget(aGui, anId), myLeftButton(nullptr), myRightButton(nullptr), myThumb(nullptr), myMinValue(0),
    myMaxValue(0), myStepValue(0), myValue(0), myStepSize(0.0f), myButtonWidthRatio(18.0f / 17.0f),
    myDragOffset(0.0f)
{
  myCaptureFlag = true;
}

// The pointers start as null, so this also cleans up after an Init that failed with only some of
// the buttons made.
KG_Slider::~KG_Slider()
{
  delete myLeftButton;
  delete myRightButton;
  delete myThumb;
}

KG_Slider* KG_Slider::Create(const KG_WidgetDescription& aDescription)
{
  KG_Slider* locSlider = new KG_Slider(aDescription.myParent, aDescription.myId);
  if (!locSlider->Init(aDescription))
  {
    delete locSlider;
    return nullptr;
  }
  return locSlider;
}

// Makes all three buttons from one copy of the slider's description, changing only the place,
// width, id and prefabs in between. The end buttons get ids of their own, while the thumb carries
// the slider's id.
bool KG_Slider::Init(const KG_WidgetDescription& d)
{
  if (!KG_Widget::Init(d))
  {
    KC_DEBUG("KG_Slider::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  const float e = myButtonWidthRatio * d.myHeight;
  KG_WidgetDescription b = d;
  b.myWidth = e;
  b.myId = -1;
  b.myUpPrefab = d.myLeftButtonUpPrefab;
  b.myInsidePrefab = d.myLeftButtonInsidePrefab;
  b.myDownPrefab = d.myLeftButtonDownPrefab;
  myLeftButton = KG_Button::Create(b);
  b.myXPos = d.myXPos + d.myWidth - e;
  b.myId = -2;
  b.myUpPrefab = d.myRightButtonUpPrefab;
  b.myInsidePrefab = d.myRightButtonInsidePrefab;
  b.myDownPrefab = d.myRightButtonDownPrefab;
  myRightButton = KG_Button::Create(b);
  b.myXPos = d.myXPos + e;
  // The thumb is first made as wide as the track, and a tiny positive width is used where the end
  // buttons leave no room. Its real width is set below, once the step size is known.
  b.myWidth = d.myWidth - 2.0f * e < 0.0001f ? 0.0001f : d.myWidth - 2.0f * e;
  b.myId = d.myId;
  b.myUpPrefab = d.mySliderBarUpPrefab;
  b.myInsidePrefab = d.mySliderBarInsidePrefab;
  b.myDownPrefab = d.mySliderBarDownPrefab;
  myThumb = KG_Button::Create(b);
  if (!myLeftButton || !myRightButton || !myThumb)
  {
    KC_DEBUG("KG_Slider::Init(): failed to create the slider's buttons");
    return false;
  }
  myThumb->myCaptureFlag = true;
  myMinValue = d.myMinValue;
  myMaxValue = d.myMaxValue;
  myStepValue = d.myStepValue;
  // A step of 0 (the description's default) or less would never reach the
  // maximum: the slider steps by one.
  if (myStepValue <= 0)
  {
    KC_DEBUG("KG_Slider::Init(): step %d is not positive, using 1", myStepValue);
    myStepValue = 1;
  }
  // Document values may be anything: the range is counted without overflow.
  const long long locSteps = (long long)myMaxValue - (long long)myMinValue + 1;
  // The track is shared out among all the values, both ends included. From 0 to 10 in steps of 1
  // there are 11 values, so on a track of 0.55 a step is 0.05 wide. The thumb is just as wide, so
  // at value 10 it starts at 0.5 and ends exactly at the track's end. A reversed range uses the
  // whole track.
  myStepSize = locSteps > 0 ? GetTrackLength() / float(locSteps) * float(myStepValue) : GetTrackLength();
  myThumb->SetWidth(myStepSize);
  // Comes last because placing the thumb needs the buttons, the step value and the step size.
  SetValue(d.myDefaultValue);
  return true;
}

// Stores the value as given, without limiting it to the range; the step methods and dragging do
// respect the limits.
void KG_Slider::SetValue(int aValue)
{
  myValue = aValue;
  UpdateThumbPosition();
}

// The fraction is of the maximum itself, not of the span from the minimum: with a maximum of 200,
// 0.25 gives 50. GetFraction divides by the maximum in the same way.
void KG_Slider::SetFraction(float aFraction)
{
  // Limited before the conversion: a fraction past 1 (or far below 0) on a
  // large maximum is beyond the ints.
  const double locValue = std::trunc(double(myMaxValue) * double(aFraction));
  // Written as a negated comparison so that a NaN also ends up at the maximum and is never
  // converted to int.
  if (!(locValue < double(myMaxValue)))
    myValue = myMaxValue;
  else
    myValue = locValue < double(INT_MIN) ? INT_MIN : int(locValue);
  UpdateThumbPosition();
}

float KG_Slider::GetFraction() const
{
  return myMaxValue != 0 ? float(myValue) / float(myMaxValue) : 0.0f;
}

// The last step is shortened to end at the minimum: value 3 with step 5 and minimum 0 gives 0. A
// value already at or below the minimum is left alone.
void KG_Slider::StepDown()
{
  if (myValue <= myMinValue)
    return;
  const long long locValue = (long long)myValue - myStepValue;
  myValue = locValue > myMinValue ? int(locValue) : myMinValue;
  UpdateThumbPosition();
}

void KG_Slider::StepUp()
{
  if (myValue >= myMaxValue)
    return;
  const long long locValue = (long long)myValue + myStepValue;
  myValue = locValue < myMaxValue ? int(locValue) : myMaxValue;
  UpdateThumbPosition();
}

float KG_Slider::GetTrackLength() const
{
  if (!myLeftButton || !myRightButton)
    return myWidth;
  return myWidth - (myRightButton->GetWidth() + myLeftButton->GetWidth());
}

// Puts the thumb's left edge one step size further right for each step above the minimum. The
// division relies on Init having made the step value positive.
void KG_Slider::UpdateThumbPosition()
{
  if (!myThumb || !myLeftButton)
    return;
  myThumb->SetX(myLeftButton->GetX() + myLeftButton->GetWidth() +
                float((long long)myValue - myMinValue) / float(myStepValue) * myStepSize);
}

void KG_Slider::UpdateValueFromThumb()
{
  if (!myThumb || !myLeftButton)
    return;
  const float locOffset = myThumb->GetX() - (myLeftButton->GetX() + myLeftButton->GetWidth());
  // Also catches a NaN, and keeps the division below from dividing by zero.
  if (!(myStepSize > 0.0f))
    return;
  // The k-th value ends k + 1 step sizes into the track; the first one
  // ending past the thumb's middle is the nearest. Counted directly: a
  // document's range of billions of steps takes no longer than a short one.
  const double q = (double(locOffset) + double(myStepSize) * 0.5) / double(myStepSize);
  long long k = q > 0.0 ? (long long)std::floor(q) : 0;
  // The number of whole steps that fit into the range: 0 to 10 in steps of 4 gives 2, so dragging
  // reaches 8 at most.
  const long long locSteps = ((long long)myMaxValue - myMinValue) / myStepValue;
  if (myMaxValue < myMinValue)
    return;
  // A thumb at the track's right end is at the last value even where a step
  // is below the float resolution of its place; one past the track (a value
  // set beyond the maximum) leaves the value.
  if (k > locSteps)
  {
    if (locOffset > GetTrackLength())
      return;
    k = locSteps;
  }
  myValue = int((long long)myMinValue + k * myStepValue);
}

// Remembers how far the thumb's edge is from the cursor, so that the thumb doesn't jump when it is
// grabbed. With the thumb at 0.30 and the cursor at 0.32 the offset is -0.02, and moving the
// cursor to 0.40 puts the thumb at 0.38. A drag already under way keeps its offset.
void KG_Slider::BeginDrag(KG_Device* aDevice)
{
  KC_ASSERT_TEXT(aDevice != nullptr, "aDevice != 0");
  if (!aDevice || aDevice->myCapturedWidget == myThumb)
    return;
  myDragOffset = myThumb->GetX() - aDevice->GetX();
  aDevice->myCapturedWidget = myThumb;
}

// Returns false unless this slider's thumb is the captured widget, which tells HandleInput to
// treat the event as an ordinary one. The thumb follows the cursor smoothly between the end
// buttons, while the value changes in whole steps.
bool KG_Slider::DragThumb(KG_Device* aDevice)
{
  KC_ASSERT_TEXT(aDevice != nullptr, "aDevice != 0");
  if (!aDevice || !myThumb || aDevice->myCapturedWidget != myThumb)
    return false;
  float x = aDevice->GetX() + myDragOffset;
  const float locLow = myLeftButton->GetX() + myLeftButton->GetWidth();
  const float locHigh = myRightButton->GetX() - myThumb->GetWidth();
  if (x < locLow)
    x = locLow;
  else if (x > locHigh)
    x = locHigh;
  myThumb->SetX(x);
  UpdateValueFromThumb();
  return true;
}

void KG_Slider::HandleInput(KG_Event* anEvent)
{
  KG_Widget::HandleInput(anEvent);
  KC_ASSERT_TEXT(anEvent->myDevice != nullptr, "device != 0");
  KG_Device* locDevice = anEvent->myDevice;
  if (!locDevice || !myThumb)
    return;
  const bool locClick = (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED) != 0;
  // Set for any press on the slider, even one that leaves the value as it was.
  if (locClick)
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
  if (DragThumb(locDevice))
  {
    myThumb->HandleCursor(anEvent);
    anEvent->myFlags |= KG_EVENT_VALUE_CHANGED;
  }
  else
  {
    // All three parts are told that the cursor left before the one under it gets the event, so no
    // other part stays highlighted.
    myLeftButton->CursorLeave(anEvent);
    myThumb->CursorLeave(anEvent);
    myRightButton->CursorLeave(anEvent);
    if (myThumb->HitTest(locDevice))
    {
      myThumb->HandleCursor(anEvent);
      if (locClick)
      {
        // Set after the thumb's HandleCursor, so the event names the slider as the captured
        // widget, while the device's own capture goes to the thumb.
        anEvent->myCapturedWidget = this;
        BeginDrag(locDevice);
        return;
      }
    }
    else if (myLeftButton->HitTest(locDevice))
    {
      // The end buttons' own ids are not the slider's: the page's handler
      // is told about the slider.
      myLeftButton->HandleCursor(anEvent);
      anEvent->myWidgetId = myId;
      if (locClick)
        StepDown();
    }
    else if (myRightButton->HitTest(locDevice))
    {
      myRightButton->HandleCursor(anEvent);
      anEvent->myWidgetId = myId;
      if (locClick)
        StepUp();
    }
    else if (locClick)
    {
      // A press on the bare track captures the slider but does not move the value.
      anEvent->myCapturedWidget = this;
      return;
    }
  }
  // On release the thumb moves from wherever it was dragged to the exact place of the value.
  if (anEvent->myFlags & KG_EVENT_BUTTON_RELEASED)
    UpdateThumbPosition();
}

void KG_Slider::OnCursorLeave(KG_Event* anEvent)
{
  KG_Widget::OnCursorLeave(anEvent);
  if (myLeftButton)
  {
    myLeftButton->CursorLeave(anEvent);
    myThumb->CursorLeave(anEvent);
    myRightButton->CursorLeave(anEvent);
  }
}

void KG_Slider::Draw()
{
  KG_Widget::Draw();
  if (!myLeftButton)
    return;
  if (!myAnimation.myAnimatedFlag)
  {
    myLeftButton->DrawAnimated();
    myThumb->DrawAnimated();
    myRightButton->DrawAnimated();
    return;
  }
  // During an animation the parts follow the current frame instead of their own places: the end
  // buttons keep to its left and right edges, and the thumb keeps its distance from the base
  // position. With the base at 0.2, the thumb at 0.35 and the frame at 0.5, the thumb is drawn at
  // 0.65.
  const KG_AnimationKey& c = myAnimation.myCurrent;
  const KG_AnimationKey& b = myAnimation.myBase;
  myLeftButton->DrawAt({c.myX, c.myY, myLeftButton->GetWidth(), myLeftButton->GetHeight(), c.myAlpha});
  myThumb->DrawAt({c.myX + (myThumb->GetX() - b.myX), c.myY + (myThumb->GetY() - b.myY), myThumb->GetWidth(),
                   myThumb->GetHeight(), c.myAlpha});
  myRightButton->DrawAt({c.myX + c.myWidth - myRightButton->GetWidth(), c.myY, myRightButton->GetWidth(),
                         myRightButton->GetHeight(), c.myAlpha});
}
