// A button whose face shows a colour member of a Velm instance (a record of
// "myR", "myG", "myB", floats 0..1 or integers 0..255). The owner's click
// handler opens the colour dialog (ChooseColor, with the user's 16 custom
// colours from the settings manager) or the tint picker (ChooseTint); the
// button then shows the colour, writes it back and can apply it to the map.
#pragma once

#include "kc_string.h"

#include <cstdint>

class VelmType;
class ZavedControlSink;

class CColorButton
{
public:
  enum { NUM_CUSTOM_COLORS = 16 };

  // The standard colour dialog: starts at aColour with the custom colours;
  // true on OK with the chosen colour and the dialog's custom colours.
  typedef bool (*ColorDialogFunction)(uint32_t& aColour, uint32_t (&someCustomColours)[NUM_CUSTOM_COLORS]);
  typedef bool (*ApplyFunction)(unsigned int anId, float aValue);

  CColorButton() = default;

  // The control that shows the face.
  void Bind(ZavedControlSink* aSink, int aControlId);
  void Setup(const char* aMemberName, int aFunctionId, bool aFloatFlag, const char* aCaption);
  void UpdateFromData(VelmType* anInstance, bool anApplyFlag, VelmType* aSecondInstance);
  void SetColor(uint32_t aColour, bool anApplyFlag, VelmType* anInstance);
  void SetColorFromBytes(uint8_t aRed, uint8_t aGreen, uint8_t aBlue);
  void GetColorBytes(uint8_t& aRed, uint8_t& aGreen, uint8_t& aBlue) const;
  // The button's own face again; the colour is kept.
  void ClearImage();
  void WriteToData(VelmType* anInstance) const;
  bool ChooseColor(VelmType* anInstance, bool anApplyFlag);
  bool ChooseTint(VelmType* anInstance);

  uint32_t GetColor() const { return myColor; }
  const KC_String& GetCaption() const { return myCaption; }

  static void SetColorDialogFunction(ColorDialogFunction aFunction) { ourColorDialog = aFunction; }
  static void SetApplyFunction(ApplyFunction aFunction);

private:
  uint32_t myColor = 0;
  KC_String myCaption = "Choose Color";
  KC_String myMemberName;
  int myFunctionId = -1;
  bool myFloatFlag = false;
  ZavedControlSink* mySink = nullptr;
  int myControlId = -1;
  static ColorDialogFunction ourColorDialog;
  static ApplyFunction ourApplyFunction;
};
