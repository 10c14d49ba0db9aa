/*
 * Keeps a list of items, each joining an edit, a slider, a named member and optionally a bound
 * float and an environment function. Items are added first, then DoDataExchange supplies the sink
 * and OnInitDialog sets the slider ranges. After that a slider move, a typed number or a load from
 * data sets the item's value, updates the controls and can end in Apply. A control id of -1 means
 * the item lacks that control, and without a sink the values and members still change.
 */
#include "editandslidercollection.h"

#include "instancesupport.h"
#include "kc_assert.h"
#include "velmtype.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavednumbertext.h"

#include <cmath>

EditAndSliderCollection::ApplyFunction EditAndSliderCollection::ourApplyFunction =
  &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;

EditAndSliderCollection::EditAndSliderCollection() : myItems(8, 8) {}

// The collection owns its items; they are freed only here.
EditAndSliderCollection::~EditAndSliderCollection()
{
  for (int i = 0; i < myItems.Count(); ++i)
    delete myItems[i];
}

void EditAndSliderCollection::SetApplyFunction(ApplyFunction aFunction)
{
  ourApplyFunction = aFunction ? aFunction : &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;
}

// The bound float is not owned. It is written on every value change, so it has to live as long as
// the item points to it. Returns false, with the new item freed, when the list cannot take it.
bool EditAndSliderCollection::AddItem(int anEditId, int aSliderId, const char* aMemberName, float aMin, float aMax,
                                      float* aBoundValue, int aFunctionId, int16_t aGroupId)
{
  EditAndSliderItem* locItem = new EditAndSliderItem;
  locItem->myEditId = anEditId;
  locItem->mySliderId = aSliderId;
  locItem->myMemberName = aMemberName ? aMemberName : "";
  locItem->myMin = aMin;
  locItem->myMax = aMax;
  locItem->myBoundValue = aBoundValue;
  locItem->myFunctionId = aFunctionId;
  locItem->myGroupId = aGroupId;
  if (!myItems.Add(locItem))
  {
    delete locItem;
    return false;
  }
  return true;
}

// Redirects every item with this edit id. The current value is not copied to the new target; that
// happens at the next change.
void EditAndSliderCollection::BindValue(int anEditId, float* aBoundValue)
{
  if (anEditId == 0)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
    if (myItems[i]->myEditId == anEditId)
      myItems[i]->myBoundValue = aBoundValue;
}

void EditAndSliderCollection::DoDataExchange(ZavedControlSink* aSink)
{
  KC_ASSERT_TEXT(myItems.Count() > 0, "myItems.Count() > 0");
  mySink = aSink;
  myDoDataDoneFlag = true;
}

void EditAndSliderCollection::OnInitDialog()
{
  // The ranges go through the sink, so DoDataExchange has to come first.
  KC_ASSERT_TEXT(myDoDataDoneFlag, "myDoDataDoneFlag");
  if (!mySink)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
    if (myItems[i]->mySliderId != -1)
      mySink->SetSliderRange(myItems[i]->mySliderId, 0, EditAndSliderItem::SLIDER_STEPS);
}

// Maps a value to whole steps, rounding down: 2.5 in 0 to 10 gives 250. Values outside the range
// stop at 0 or 1000.
int EditAndSliderCollection::SliderPosition(float aValue, float aMin, float aMax)
{
  // An empty range would divide by zero.
  if (!(aMax != aMin))
    return 0;
  const double locPosition = double(aValue - aMin) / double(aMax - aMin) * EditAndSliderItem::SLIDER_STEPS;
  // Written as a negated test so that a NaN also ends at 0 and never reaches the int conversion.
  if (!(locPosition > 0.0))
    return 0;
  if (locPosition >= EditAndSliderItem::SLIDER_STEPS)
    return EditAndSliderItem::SLIDER_STEPS;
  return int(locPosition);
}

KC_String EditAndSliderCollection::SliderText(float aValue)
{
  const float locMagnitude = std::fabs(aValue);
  // The limits themselves take the finer format: 100 gets two decimals and 10 gets three, while
  // 123.46 gets one.
  return ZavedNumberText::FormatFloat(aValue, locMagnitude > 100.0f ? 1 : (locMagnitude > 10.0f ? 2 : 3));
}

void EditAndSliderCollection::Clamp(EditAndSliderItem& anItem)
{
  float locValue = anItem.myValue;
  if (locValue > anItem.myMax)
    locValue = anItem.myMax;
  if (locValue < anItem.myMin)
    locValue = anItem.myMin;
  if (locValue == anItem.myValue)
    return;
  // Going through SetValue keeps the bound float equal to the limited value. The slider is not
  // moved here; that is left to the callers.
  SetValue(anItem, locValue);
  if (mySink && anItem.myEditId != -1)
    mySink->SetText(anItem.myEditId, ZavedNumberText::FormatFloat(locValue, 6));
}

void EditAndSliderCollection::UpdateSlider(EditAndSliderItem& anItem)
{
  if (mySink && anItem.mySliderId != -1)
    mySink->SetSliderPos(anItem.mySliderId, SliderPosition(anItem.myValue, anItem.myMin, anItem.myMax));
}

void EditAndSliderCollection::SetValue(EditAndSliderItem& anItem, float aValue)
{
  anItem.myValue = aValue;
  if (anItem.myBoundValue)
    *anItem.myBoundValue = aValue;
}

void EditAndSliderCollection::Apply(const EditAndSliderItem& anItem)
{
  // A negative function id means the item has nothing to apply.
  if (anItem.myFunctionId >= 0 && ourApplyFunction)
    ourApplyFunction((unsigned int)anItem.myFunctionId, anItem.myValue);
}

// Turns a slider position into a value and sends it to the edit, the member and the apply
// function. Only the first item with this slider id is served, unlike OnEditChange, which serves
// every item with the edit id.
void EditAndSliderCollection::OnHScroll(VelmType* anInstance, int aSliderId, int aPosition)
{
  for (int i = 0; i < myItems.Count(); ++i)
  {
    EditAndSliderItem& locItem = *myItems[i];
    if (locItem.mySliderId == -1 || locItem.mySliderId != aSliderId)
      continue;
    Clamp(locItem);
    // The factor 0.001 is one over SLIDER_STEPS, so the two have to change together. Position 250
    // over 2 to 10 gives 2 + 8 * 0.25 = 4.
    const float locValue = locItem.myMin + (locItem.myMax - locItem.myMin) * (float(aPosition) * 0.001f);
    SetValue(locItem, locValue);
    // The edit and the member get this rounded text, while the bound float and the apply function
    // get the full value.
    const KC_String locText = SliderText(locValue);
    if (anInstance)
      InstanceSupport::SetText(anInstance, locItem.myMemberName, locText);
    if (mySink && locItem.myEditId != -1)
      mySink->SetText(locItem.myEditId, locText);
    Apply(locItem);
    return;
  }
}

void EditAndSliderCollection::OnEditChange(VelmType* anInstance, int anEditId, const char* aText)
{
  if (anEditId == 0)
    return;
  float locValue = 0.0f;
  // Leaving here keeps half-typed input such as a lone minus sign from disturbing the item.
  if (!ZavedNumberText::ParseFloat(aText, locValue))
    return;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    EditAndSliderItem& locItem = *myItems[i];
    if (locItem.myEditId != anEditId)
      continue;
    SetValue(locItem, locValue);
    Clamp(locItem);
    // A value beyond the range stands in the member as the limit the edit now shows.
    const KC_String locText = locItem.myValue == locValue ? KC_String(aText)
                                                          : ZavedNumberText::FormatFloat(locItem.myValue, 6);
    if (anInstance)
      InstanceSupport::SetText(anInstance, locItem.myMemberName, locText);
    UpdateSlider(locItem);
    Apply(locItem);
  }
}

// Loads every item from anInstance and, if given, copies the values to aSecondInstance. An item
// whose member is missing keeps its value and its controls.
void EditAndSliderCollection::UpdateFromData(VelmType* anInstance, bool anApplyFlag, VelmType* aSecondInstance)
{
  if (!anInstance)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    EditAndSliderItem& locItem = *myItems[i];
    VelmType* locMember = InstanceSupport::Member(anInstance, locItem.myMemberName);
    if (!locMember)
      continue;
    Clamp(locItem);
    SetValue(locItem, locMember->GetValueFloat());
    if (mySink && locItem.myEditId != -1)
      mySink->SetText(locItem.myEditId, VelmType::StripQuotes(locMember->GetValue()));
    UpdateSlider(locItem);
    // The view reads the target, so the value lands there before it is applied.
    if (aSecondInstance)
      InstanceSupport::SetFloat(aSecondInstance, locItem.myMemberName, locItem.myValue);
    if (anApplyFlag)
      Apply(locItem);
  }
}

void EditAndSliderCollection::EnableAll(bool anEnableFlag)
{
  if (!mySink)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    if (myItems[i]->myEditId != -1)
      mySink->Enable(myItems[i]->myEditId, anEnableFlag);
    if (myItems[i]->mySliderId != -1)
      mySink->Enable(myItems[i]->mySliderId, anEnableFlag);
  }
}

// Items share a group by carrying the same id. AllocateGroupId starts at 0, so items added with -1
// stay outside the groups it first hands out.
void EditAndSliderCollection::EnableGroup(int16_t aGroupId, bool anEnableFlag)
{
  if (!mySink)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    const EditAndSliderItem& locItem = *myItems[i];
    if (locItem.myGroupId != aGroupId)
      continue;
    if (locItem.myEditId != -1)
      mySink->Enable(locItem.myEditId, anEnableFlag);
    if (locItem.mySliderId != -1)
      mySink->Enable(locItem.mySliderId, anEnableFlag);
  }
}

// Empties only what is shown: item values, bound floats and members stay as they are.
void EditAndSliderCollection::ClearAll()
{
  if (!mySink)
    return;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    if (myItems[i]->myEditId != -1)
      mySink->SetText(myItems[i]->myEditId, "");
    if (myItems[i]->mySliderId != -1)
      mySink->SetSliderPos(myItems[i]->mySliderId, 0);
  }
}
