// The small bar of the gameplay overview map's mask edit mode: the mask being
// painted, the brush ("Circle", "Square", "Fill") and its size (1 to 20),
// and "+" and "-" for the masks of single-player maps. The masks and the
// current brush belong to the owner (the gameplay overview map), which the
// floater reaches through DeployMaskOwner.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class DeployMaskBrush;
class ZavedControlSink;

// What the floater asks of its owner.
class DeployMaskOwner
{
public:
  virtual ~DeployMaskOwner() = default;
  // The mask names in order, the current one and whether "+" and "-" apply.
  virtual void GetMaskList(KC_GrowingArray<KC_String>& someNamesOut, int& aCurrentOut, bool& anEditableOut) = 0;
  virtual void SelectMask(int anIndex) = 0;
  virtual void AddMask() = 0;
  virtual void RemoveMask() = 0;
  // The owner takes aBrush and deletes the brush it had.
  virtual void SetDeployMaskBrush(DeployMaskBrush* aBrush) = 0;
};

class CDlgDeployMaskMiniFloater
{
public:
  enum
  {
    DIALOG_ID = 1247,
    MASK_COMBO = 2377,
    BRUSH_COMBO = 2378,
    SIZE_SLIDER = 2379,
    SIZE_TEXT = 2380,
    ADD_BUTTON = 2381,
    REMOVE_BUTTON = 2055,
    MIN_SIZE = 1,
    MAX_SIZE = 20,
    START_SIZE = 10,
    NUM_BRUSHES = 3,
  };
  enum BrushKind { BRUSH_CIRCLE, BRUSH_SQUARE, BRUSH_FILL };
  static const char* const PERSIST_NAME;
  static const char* const ourBrushTexts[NUM_BRUSHES];

  explicit CDlgDeployMaskMiniFloater(DeployMaskOwner& anOwner) : myOwner(anOwner) {}
  void Bind(ZavedControlSink* aSink) { mySink = aSink; }

  // Size 10, "Circle", and the owner's brush made from them.
  void InitControls();
  // The size text and the owner's brush from the brush and size chosen.
  void UpdateBrush();
  void OnBrushSelected(int aBrush);
  void OnSizeScrolled(int aSize);
  void OnMaskSelected(int anIndex);
  void OnAdd();
  void OnRemove();
  // The owner's masks shown again (the owner calls it when they change).
  void RefreshMaskList();

  int GetBrush() const { return myBrush; }
  int GetSize() const { return mySize; }
  const KC_GrowingArray<KC_String>& GetMaskNames() const { return myMaskNames; }
  int GetMaskSelection() const { return myMaskSelection; }
  bool IsEditable() const { return myEditableFlag; }

private:
  DeployMaskOwner& myOwner;
  ZavedControlSink* mySink = nullptr;
  int myBrush = BRUSH_CIRCLE;
  int mySize = START_SIZE;
  KC_GrowingArray<KC_String> myMaskNames{8, 8};
  int myMaskSelection = -1;
  bool myEditableFlag = false;
};
