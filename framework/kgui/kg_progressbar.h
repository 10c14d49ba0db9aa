// An integer value within a range, shown as a bar (a prefab stretched over
// part of the widget) or as a pie of rotated slice bitmaps, one per unit of
// value, coloured between a start and an end colour.
#pragma once

#include "kg_widget.h"

class KG_ProgressBar : public KG_Widget
{
public:
  KG_ProgressBar(KG_Gui* aGui, int anId);
  ~KG_ProgressBar() override;

  static KG_ProgressBar* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);
  void Draw() override;

  int GetValue() const { return myValue; }
  // Each returns the old value.
  int SetValue(int aValue);
  int Add(int anAmount);
  int Step();
  // Returns the old step.
  int SetStep(int aStep);
  void SetRange(int aLow, int aHigh);
  void GetRange(int& aLow, int& aHigh) const;
  void SetPieChart(bool aFlag) { myIsPieChartFlag = aFlag; }
  void SetPieColors(uint32_t aStart, uint32_t anEnd)
  {
    myPieStartColor = aStart;
    myPieEndColor = anEnd;
  }
  void SetPieGradient(bool aFlag) { myPieGradientFlag = aFlag; }
  void SetPieSliceImage(const char* aPath) { myPieSliceImage = aPath; }

protected:
  bool myIsPieChartFlag;
  uint32_t myPieStartColor;
  uint32_t myPieEndColor;
  bool myPieGradientFlag;
  KC_String myPieSliceImage;
  int myValue;
  int myStep;
  int myMin;
  int myMax;
  int myBarPrefab;
};
