// One edit-and-slider pair of the brush floaters: whole numbers 0..top in the
// edit and on the slider, handed to the editor scaled (opacity and falloff
// as fractions, size as it stands). Only a complete whole number typed into
// the edit counts; anything else leaves the value, the slider and the editor
// as they were.
#pragma once

class ZavedControlSink;

class BrushValuePair
{
public:
  // Gives the editor its new value.
  typedef void (*SetFunction)(float aValue);

  BrushValuePair(int anEditId, int aSliderId, int aTop, float aScale, SetFunction aSet, bool aClampFlag = true);

  void Bind(ZavedControlSink* aSink);
  // The slider's range 0..top.
  void InitControls();
  // The slider moved: its position goes into the edit, and from there on.
  void OnSlider(int aPosition);
  // The edit's text changed (typed, or written by the floater itself).
  void OnEditChange(const char* aText);
  void Enable(bool anEnableFlag);

  int GetEditId() const { return myEditId; }
  int GetSliderId() const { return mySliderId; }
  int GetValue() const { return myValue; }

private:
  int myEditId;
  int mySliderId;
  int myTop;
  float myScale;
  SetFunction mySet;
  bool myClampFlag;
  int myValue = 0;
  ZavedControlSink* mySink = nullptr;
};
