// Pairs of an edit and a slider in a dialog, each tied to a float member of
// a Velm instance: moving the slider or typing a number changes the member,
// shows the value in the other control and can apply the change to the
// running map through the environment function invoker. Sliders run 0..1000
// over the item's range. A text that is no complete number leaves the value,
// the member and the slider as they were.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class VelmType;
class ZavedControlSink;

struct EditAndSliderItem
{
  static constexpr int SLIDER_STEPS = 1000;

  int myEditId = -1;
  int mySliderId = -1;
  int16_t myGroupId = -1;
  float myMin = 0.0f;
  float myMax = 1.0f;
  float myValue = 0.0f;
  float* myBoundValue = nullptr;
  KC_String myMemberName;
  int myFunctionId = -1;
};

class EditAndSliderCollection
{
public:
  // Applies environment function anId with aValue to the running map.
  typedef bool (*ApplyFunction)(unsigned int anId, float aValue);

  EditAndSliderCollection();
  ~EditAndSliderCollection();
  EditAndSliderCollection(const EditAndSliderCollection&) = delete;
  EditAndSliderCollection& operator=(const EditAndSliderCollection&) = delete;

  bool AddItem(int anEditId, int aSliderId, const char* aMemberName, float aMin, float aMax, float* aBoundValue,
               int aFunctionId, int16_t aGroupId);
  int16_t AllocateGroupId() { return ++myLastGroupId; }
  void BindValue(int anEditId, float* aBoundValue);
  // Binds the controls; a collection without items is a caller error.
  void DoDataExchange(ZavedControlSink* aSink);
  void OnInitDialog();
  void UpdateFromData(VelmType* anInstance, bool anApplyFlag, VelmType* aSecondInstance);
  // aPosition is where the slider with that id now stands.
  void OnHScroll(VelmType* anInstance, int aSliderId, int aPosition);
  void OnEditChange(VelmType* anInstance, int anEditId, const char* aText);
  void EnableAll(bool anEnableFlag);
  void EnableGroup(int16_t aGroupId, bool anEnableFlag);
  void ClearAll();

  int GetNumItems() const { return myItems.Count(); }
  const EditAndSliderItem& GetItem(int anIndex) const { return *myItems[anIndex]; }
  // Tests put their own in place of the environment function invoker.
  static void SetApplyFunction(ApplyFunction aFunction);

  // Where a value stands on a slider of 0..1000 over aMin..aMax.
  static int SliderPosition(float aValue, float aMin, float aMax);
  // The text a slider move writes: one, two or three decimals by magnitude.
  static KC_String SliderText(float aValue);

private:
  // Limits the value to the range; when it changed, shows it.
  void Clamp(EditAndSliderItem& anItem);
  void UpdateSlider(EditAndSliderItem& anItem);
  void SetValue(EditAndSliderItem& anItem, float aValue);
  void Apply(const EditAndSliderItem& anItem);

  KC_GrowingArray<EditAndSliderItem*> myItems;
  ZavedControlSink* mySink = nullptr;
  bool myDoDataDoneFlag = false;
  int16_t myLastGroupId = -1;
  static ApplyFunction ourApplyFunction;
};
