// The thin bars that set the mask brush of the mask and detail texture edit
// tools: opacity (0..100 %), size (0..128) and falloff (0..100 %) as edit
// and slider pairs, and for the splatting masks the mask type. The values go
// straight to the editor's mask brush; nothing is kept here.
#pragma once

#include "brushvaluepair.h"

class ZavedControlSink;

// What the floaters change in the editor; the facade's by default.
struct MaskBrushHooks
{
  void (*mySetOpacity)(float aFraction) = nullptr;
  void (*mySetSize)(float aSize) = nullptr;
  void (*mySetFalloff)(float aFraction) = nullptr;
  // Tells the mask overview panel of a new type (editor event 26).
  void (*myNotifyMaskTypeChanged)(int aType) = nullptr;
};

class CDlgMaskBrushOptionsFloater
{
public:
  enum
  {
    EDIT_OPACITY = 1650, SLIDER_OPACITY = 1592,
    EDIT_SIZE = 1651, SLIDER_SIZE = 1593,
    EDIT_FALLOFF = 1652, SLIDER_FALLOFF = 1594,
    TYPE_COMBO = 2398, TYPE_LABEL = 2399, CUTOUT_NOTE = 2400,
    MASK_DIALOG = 1250, DETAIL_DIALOG = 1258, MASK_HELP = 704, DETAIL_HELP = 705,
  };

  // aTypeFlag: the splatting mask floater with its type choice; clear for
  // the detail mask floater.
  explicit CDlgMaskBrushOptionsFloater(bool aTypeFlag);

  void Bind(ZavedControlSink* aSink);
  void InitControls();
  void LoadData();
  // The floater is shown: the edits take the editor's values.
  void OnShow(float anOpacity, int aSize, float aFalloff);
  void OnTypeChosen(int aType);
  void OnEditChange(int anEditId, const char* aText);
  void OnSlider(int aSliderId, int aPosition);

  int GetType() const { return myType; }
  static void SetHooks(const MaskBrushHooks& someHooks);
  static const char* const ourTypeTexts[2];
  static const char* const ourCutoutNote;

private:
  BrushValuePair* Pair(int aControlId);
  void WriteEdit(BrushValuePair& aPair, int aValue);

  bool myTypeFlag;
  int myType = 0;
  BrushValuePair myOpacity;
  BrushValuePair mySize;
  BrushValuePair myFalloff;
  ZavedControlSink* mySink = nullptr;
};
