// The horizontal integer slider of the GUI pages: a left button, a track with
// a draggable thumb and a right button, three buttons the slider owns, places,
// draws and feeds with input. The buttons step the value; dragging the thumb
// snaps it to the nearest step.
#pragma once

#include "kg_widget.h"

class KG_Button;

class KG_Slider : public KG_Widget
{
public:
  KG_Slider(KG_Gui* aGui, int anId);
  ~KG_Slider() override;

  static KG_Slider* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;

  void SetValue(int aValue);
  void SetFraction(float aFraction);
  int GetValue() const { return myValue; }
  float GetFraction() const;
  void StepDown();
  void StepUp();
  float GetTrackLength() const;
  void UpdateThumbPosition();
  void UpdateValueFromThumb();
  void BeginDrag(KG_Device* aDevice);
  bool DragThumb(KG_Device* aDevice);

  KG_Button* GetLeftButton() const { return myLeftButton; }
  KG_Button* GetRightButton() const { return myRightButton; }
  KG_Button* GetThumb() const { return myThumb; }
  int GetStepValue() const { return myStepValue; }
  float GetStepSize() const { return myStepSize; }

protected:
  KG_Button* myLeftButton;
  KG_Button* myRightButton;
  KG_Button* myThumb;
  int myMinValue;
  int myMaxValue;
  int myStepValue;
  int myValue;
  float myStepSize;
  float myButtonWidthRatio;
  float myDragOffset;
};
