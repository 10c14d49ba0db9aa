// The domination bar widget: the two sides' models standing side by side in
// the bar, each over the share of the bar its side holds (mode 0), or one
// side's model alone (modes 1 and 2, the team screens' bars). The models
// walk, back off and get ready as the map is destroyed. Each draw leaves
// the split and the right edge for the page's divider.
#pragma once

#include "kg_widget.h"

class KG_Factory;
class Zek;

class SYP_DominationBar : public KG_Widget
{
public:
  enum
  {
    MODE_SPLIT = 0,
    MODE_FIRST_SIDE = 1,
    MODE_SECOND_SIDE = 2,
  };

  SYP_DominationBar(KG_Gui* aGui, int anId);
  ~SYP_DominationBar() override;

  // Constructs and initialises; null (nothing kept) when Init fails.
  static SYP_DominationBar* Create(const KG_WidgetDescription& aDescription);
  // Makes the factory build the type "SYP_DominationBar".
  static void Register(KG_Factory& aFactory);
  bool Init(const KG_WidgetDescription& aDescription);
  // Loads both sides' models and reads the bar's camera and thresholds
  // from aData ("myDominationBar..."); false when a model cannot be loaded.
  bool Setup(const Zek* aData);
  // The widget's rectangle from the layout record, and the bar's with it.
  bool SetRect(const KG_WidgetDescription& aDescription);
  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  void Draw() override;

  void SetMode(int aMode) { myMode = aMode; }
  int GetMode() const { return myMode; }
  void SetHighlight(bool aFlag) { myHighlight = aFlag ? 1 : 0; }
  bool IsHighlighted() const { return myHighlight != 0; }
  float GetSplitX() const { return mySplitX; }
  float GetRightEdge() const { return myRightEdge; }
  int GetAnimationState() const { return myAnimationState; }
  int GetModel(int aSide) const { return myModels[aSide & 1]; }
  // The bar's rectangle: left, top, right, bottom.
  const float (&GetBarRect() const)[4] { return myBarRect; }

  // The state of a destruction ratio d (the grid's mean): 4d capped at 1,
  // past a threshold strictly.
  int GetStateFor(float aMeanRatio) const;
  static const char* GetAnimationName(int aState);

private:
  void ReadBarRect();

  int myMode = MODE_SPLIT;
  uint8_t myHighlight = 0;
  uint8_t mySecondByte = 0;
  float myBarRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float myModelPosition[3] = {0.0f, 0.0f, 8.0f};
  float mySplitX = 0.0f;
  float myRightEdge = 0.0f;
  float myModelHeading = 0.0f;
  float myCameraPitch = 0.0f;
  float myCameraFov = 0.0f;
  int myModels[2] = {-1, -1};
  int myAnimationState = -1;
  float myDestructionLevels[3] = {0.0f, 0.0f, 0.0f};
};
