/*
 * Keeps all live input devices in a doubly linked list and holds the tooltip content a device may
 * offer. Devices link themselves in on construction and out on destruction, so ForgetWidget can
 * reach each of them without a separate registry. The tooltip setters build on the three-argument
 * SetText, which first wipes the optional parts; extra text and pairs must therefore be filled in
 * after it.
 */
#include "kg_device.h"

KG_Device* KG_Device::ourFirstDevice = nullptr;

KG_Device::KG_Device() : myCapturedWidget(nullptr), myNextDevice(ourFirstDevice), myPreviousDevice(nullptr)
{
  if (ourFirstDevice)
    ourFirstDevice->myPreviousDevice = this;
  ourFirstDevice = this;
}

KG_Device::~KG_Device()
{
  // No previous device means this one is the head, so the list start moves on instead.
  if (myPreviousDevice)
    myPreviousDevice->myNextDevice = myNextDevice;
  else
    ourFirstDevice = myNextDevice;
  if (myNextDevice)
    myNextDevice->myPreviousDevice = myPreviousDevice;
}

// Compares addresses only and does not read the widget, so it can be called while the widget is
// being destroyed. The walk does not stop at a match, as several devices may have captured the
// same widget.
void KG_Device::ForgetWidget(const KG_Widget* aWidget)
{
  for (KG_Device* locDevice = ourFirstDevice; locDevice; locDevice = locDevice->myNextDevice)
  {
    if (locDevice->myCapturedWidget == aWidget)
      locDevice->myCapturedWidget = nullptr;
  }
}

KG_InfoTip* KG_InfoTip::Create(KG_Device* aDevice)
{
  return new KG_InfoTip(aDevice);
}

KG_InfoTip::KG_InfoTip(KG_Device* aDevice)
  : myDevice(aDevice), myIsReferenceFlag(false), myIsTextFlag(false), myIsExtendedFlag(false)
{
}

void KG_InfoTip::SetReference(const char* aName)
{
  myReference = aName ? aName : "";
  myIsReferenceFlag = true;
  myIsTextFlag = false;
}

void KG_InfoTip::SetText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind)
{
  myIsReferenceFlag = false;
  myIsTextFlag = true;
  myHeadline = aHeadline;
  myDescription = aDescription;
  myKind = aKind;
  // Clearing these keeps the extra text and pairs of an earlier tooltip from showing up with the
  // new one.
  myExtraText.Clear();
  myIsExtendedFlag = false;
  for (int i = 0; i < 3; ++i)
  {
    myPairNames[i].Clear();
    myPairTexts[i].Clear();
  }
}

void KG_InfoTip::SetText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind,
                         const KC_LocChar* anExtraText)
{
  SetText(aHeadline, aDescription, aKind);
  myExtraText = anExtraText;
}

void KG_InfoTip::SetExtendedText(const KC_LocChar* aHeadline, const KC_LocChar* aDescription, const char* aKind,
                                 const KC_LocChar* anExtraText, const KC_LocChar* aText1, const KC_LocChar* aText2,
                                 const char* aName)
{
  SetText(aHeadline, aDescription, aKind);
  myIsExtendedFlag = true;
  // SetText has just set this flag; an extended tip is marked by myIsExtendedFlag instead.
  myIsTextFlag = false;
  myExtraText = anExtraText;
  myExtendedText1 = aText1;
  myExtendedText2 = aText2;
  myExtendedName = aName;
}

// Takes ownership of a record allocated with new; the caller must not use it afterwards. Null
// leaves the current tip as it is.
void KG_InfoTip::SetFromRecord(Record* aRecord)
{
  if (!aRecord)
    return;
  SetText(aRecord->myHeadline.GetString(), aRecord->myDescription.GetString(), aRecord->myKind.GetString(),
          aRecord->myExtraText.GetString());
  // Copied after SetText, which clears all three pairs.
  for (int i = 0; i < 3; ++i)
  {
    myPairNames[i] = aRecord->myNames[i];
    myPairTexts[i] = aRecord->myTexts[i];
  }
  delete aRecord;
}
