// What the GUI library reads of the program's input device (the game's mouse
// cursor implements it) and the rich tooltip record a device may offer. The
// library never owns a device; it only forgets a captured widget that goes.
#pragma once

#include "kc_string.h"

class KG_Widget;

class KG_Device
{
public:
  KG_Device();
  virtual ~KG_Device();
  KG_Device(const KG_Device&) = delete;
  KG_Device& operator=(const KG_Device&) = delete;

  // Draws the cursor, then its tooltip.
  virtual void Draw() = 0;
  virtual unsigned GetNumButtons() const = 0;
  virtual bool IsButtonDown(unsigned anIndex) const = 0;
  virtual bool WasButtonPressed(unsigned anIndex) const = 0;
  virtual bool WasButtonReleased(unsigned anIndex) const = 0;
  // -1, 0 or +1 this frame; +1 scrolls lists towards later rows.
  virtual int GetWheel() const = 0;
  // Cursor position in fractions of the screen.
  virtual float GetX() const = 0;
  virtual float GetY() const = 0;
  virtual void ShowToolTip(const KC_LocChar* aText) = 0;
  virtual void HideToolTip() = 0;
  virtual class KG_InfoTip* GetInfoTip() = 0;
  // Reads the mouse once a frame and updates the tooltip.
  virtual void Update() = 0;

  // Every live device lets go of a widget that is being deleted, so that no
  // device keeps pointing at it.
  static void ForgetWidget(const KG_Widget* aWidget);

  // Set by a widget that drags with the mouse.
  KG_Widget* myCapturedWidget;

private:
  KG_Device* myNextDevice;
  KG_Device* myPreviousDevice;
  static KG_Device* ourFirstDevice;
};

// The rich tooltip of the widget under the cursor, as the device's owner
// (the game's information box) reads it.
class KG_InfoTip
{
public:
  struct Record
  {
    KC_Str<KC_LocChar> myHeadline;
    KC_Str<KC_LocChar> myDescription;
    KC_String myKind;
    KC_Str<KC_LocChar> myExtraText;
    KC_String myNames[3];
    KC_Str<KC_LocChar> myTexts[3];
  };

  static KG_InfoTip* Create(KG_Device* aDevice);
  explicit KG_InfoTip(KG_Device* aDevice);

  void SetReference(const char* aName);
  void SetText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind);
  void SetText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind,
               const KC_LocChar* anExtraText);
  void SetExtendedText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind,
                       const KC_LocChar* anExtraText, const KC_LocChar* aText1, const KC_LocChar* aText2,
                       const char* aName);
  // Takes the record and deletes it.
  void SetFromRecord(Record* aRecord);
  void Update() {}

  KG_Device* myDevice;
  bool myIsReferenceFlag;
  bool myIsTextFlag;
  KC_String myReference;
  KC_Str<KC_LocChar> myHeadline;
  KC_String myKind;
  KC_Str<KC_LocChar> myDescription;
  KC_Str<KC_LocChar> myExtraText;
  bool myIsExtendedFlag;
  KC_Str<KC_LocChar> myExtendedText1;
  KC_Str<KC_LocChar> myExtendedText2;
  KC_String myExtendedName;
  KC_String myPairNames[3];
  KC_Str<KC_LocChar> myPairTexts[3];
};
