/*
 * Keeps one colour as a packed 24-bit value, red in the low byte, and moves it between a button
 * face, the three channel members of an instance and two dialogs. Loading from data, the colour
 * dialog and the tint picker all pass through SetColor, which shows the colour, then writes it,
 * then applies it. Setup names the member and says whether its channels are floats or integers, so
 * it comes before any read or write of data. Without a bound sink the colour is still kept and
 * written, just not shown. The dialog and apply functions are static, shared by all buttons.
 */
#include "ccolorbutton.h"

#include "ccolortintpicker.h"
#include "edc_settingsmanager.h"
#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"

#include <cstdio>

// While this is null, ChooseColor returns false and changes nothing.
CColorButton::ColorDialogFunction CColorButton::ourColorDialog = nullptr;
CColorButton::ApplyFunction CColorButton::ourApplyFunction = &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;

namespace
{
  // The order matters: index i is also the byte position in the packed colour, so WriteToData can
  // shift by 8 * i.
  const char* const locChannels[3] = {"myR", "myG", "myB"};

  // Masking keeps a channel from spilling into its neighbour: 0x20, 0x40, 0x80 give 0x804020.
  uint32_t locPack(uint32_t aRed, uint32_t aGreen, uint32_t aBlue)
  {
    return (aRed & 0xFF) | ((aGreen & 0xFF) << 8) | ((aBlue & 0xFF) << 16);
  }
}

void CColorButton::SetApplyFunction(ApplyFunction aFunction)
{
  ourApplyFunction = aFunction ? aFunction : &ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction;
}

void CColorButton::Bind(ZavedControlSink* aSink, int aControlId)
{
  mySink = aSink;
  myControlId = aControlId;
}

void CColorButton::Setup(const char* aMemberName, int aFunctionId, bool aFloatFlag, const char* aCaption)
{
  myMemberName = aMemberName ? aMemberName : "";
  myFunctionId = aFunctionId;
  myFloatFlag = aFloatFlag;
  myCaption = aCaption ? aCaption : "";
  myColor = 0;
}

// Loads the colour from anInstance and hands it to SetColor with aSecondInstance as the write
// target; a null second instance means nothing is written. If the member is missing, the old
// colour and face stay.
void CColorButton::UpdateFromData(VelmType* anInstance, bool anApplyFlag, VelmType* aSecondInstance)
{
  VelmType* locColour = anInstance ? InstanceSupport::Member(anInstance, myMemberName) : nullptr;
  if (!locColour)
  {
    KC_ERROR("CColorButton::UpdateFromData(): no colour member '%s'", myMemberName.GetString());
    return;
  }
  uint32_t locBytes[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
  {
    // A missing channel is skipped and counts as 0.
    VelmType* locChannel = locColour->FindMember(locChannels[i]);
    if (!locChannel)
      continue;
    // The product is truncated, so 0.5 gives 127.5 and then 127.
    locBytes[i] = myFloatFlag ? uint32_t(int(locChannel->GetValueFloat() * 255.0f)) : uint32_t(locChannel->GetValueInt());
  }
  myColor = locPack(locBytes[0], locBytes[1], locBytes[2]);
  SetColor(myColor, anApplyFlag, aSecondInstance);
}

void CColorButton::SetColor(uint32_t aColour, bool anApplyFlag, VelmType* anInstance)
{
  myColor = aColour & 0xFFFFFF;
  if (mySink)
    mySink->SetFaceColour(myControlId, myColor);
  // The data is written before the apply function runs, because that call gets only the function
  // id and -1.0f, not the colour.
  if (anInstance)
    WriteToData(anInstance);
  if (anApplyFlag && myFunctionId >= 0 && ourApplyFunction)
    ourApplyFunction((unsigned int)myFunctionId, -1.0f);
}

void CColorButton::ClearImage()
{
  if (mySink)
    mySink->ClearFace(myControlId);
}

void CColorButton::SetColorFromBytes(uint8_t aRed, uint8_t aGreen, uint8_t aBlue)
{
  SetColor(locPack(aRed, aGreen, aBlue), false, nullptr);
}

void CColorButton::GetColorBytes(uint8_t& aRed, uint8_t& aGreen, uint8_t& aBlue) const
{
  aRed = uint8_t(myColor & 0xFF);
  aGreen = uint8_t((myColor >> 8) & 0xFF);
  aBlue = uint8_t((myColor >> 16) & 0xFF);
}

// Changes only channels that exist; a null instance or a missing member is passed over silently.
// In float mode a byte of 51 is written as 0.2.
void CColorButton::WriteToData(VelmType* anInstance) const
{
  VelmType* locColour = anInstance ? InstanceSupport::Member(anInstance, myMemberName) : nullptr;
  if (!locColour)
    return;
  const float locDivisor = myFloatFlag ? 255.0f : 1.0f;
  for (int i = 0; i < 3; ++i)
  {
    VelmType* locChannel = locColour->FindMember(locChannels[i]);
    // Integer components stay integers ("40", not "40.000000").
    if (locChannel && myFloatFlag)
      locChannel->SetValueFloat(float((myColor >> (8 * i)) & 0xFF) / locDivisor);
    else if (locChannel)
      locChannel->SetValueInt(int((myColor >> (8 * i)) & 0xFF));
  }
}

bool CColorButton::ChooseColor(VelmType* anInstance, bool anApplyFlag)
{
  uint32_t locCustom[NUM_CUSTOM_COLORS] = {0};
  // Asking HasInstance first lets the dialog work without a settings manager: the custom colours
  // then start at zero and are not stored.
  EDC_SettingsManager* locSettings = EDC_SettingsManager::HasInstance() ? EDC_SettingsManager::GetInstance() : nullptr;
  if (locSettings)
  {
    KC_GrowingArray<int> locStored(NUM_CUSTOM_COLORS, 4);
    locSettings->GetCustomColors(locStored);
    KC_ASSERT_TEXT(locStored.Count() <= NUM_CUSTOM_COLORS, "customColorsList.Count() <= 16");
    for (int i = 0; i < locStored.Count() && i < NUM_CUSTOM_COLORS; ++i)
      locCustom[i] = uint32_t(locStored[i]);
  }
  uint32_t locColour = myColor;
  if (!ourColorDialog || !ourColorDialog(locColour, locCustom))
    return false;
  SetColor(locColour, anApplyFlag, anInstance);
  // Reached only after OK, so a cancelled dialog leaves the stored custom colours alone. The old
  // list is cleared first because all 16 slots are added again, unused ones as 0.
  if (locSettings)
  {
    locSettings->ClearCustomColors();
    for (int i = 0; i < NUM_CUSTOM_COLORS; ++i)
    {
      char locName[16];
      snprintf(locName, sizeof(locName), "Custom%d", i);
      locSettings->AddCustomColor(locName, locCustom[i]);
    }
  }
  return true;
}

bool CColorButton::ChooseTint(VelmType* anInstance)
{
  uint8_t locBytes[3];
  GetColorBytes(locBytes[0], locBytes[1], locBytes[2]);
  // Adding 128 and wrapping to a byte equals subtracting 128 once read as signed: 200 becomes 328,
  // wraps to 72, and 72 + 128 gives 200 again below. Byte 0 becomes -128 and byte 128 becomes 0.
  CColorTintPicker locPicker(int8_t(uint8_t(locBytes[0] + 128)), int8_t(uint8_t(locBytes[1] + 128)),
                             int8_t(uint8_t(locBytes[2] + 128)), nullptr);
  locPicker.DoModal();
  int8_t locTint[3];
  locPicker.GetTint(locTint[0], locTint[1], locTint[2]);
  SetColorFromBytes(uint8_t(locTint[0] + 128), uint8_t(locTint[1] + 128), uint8_t(locTint[2] + 128));
  // SetColorFromBytes passes no instance and no apply flag, so the member is written here and the
  // apply function does not run.
  WriteToData(anInstance);
  return true;
}
