/*
 * Holds the fixed key rules as small lookups over tables of key codes, and the record of one
 * action's binding. The key functions depend on their arguments alone, while UsesMouse also asks
 * the input manager which device is the mouse.
 */
#include "syco_actionmapping.h"

#include "ki_input.h"
#include "ki_inputdevice.h"

namespace
{
  const int locSharedKeys[] = {1, 41, 258, 29, 157, 256, 42, 54, 257, 56, 184, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const uint32_t locModifierKeys[] = {29, 157, 42, 54, 56, 184};
  const uint32_t locDigitOrder[] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

  bool locIsModifier(uint32_t aCode)
  {
    for (uint32_t locKey : locModifierKeys)
    {
      if (locKey == aCode)
        return true;
    }
    return false;
  }

  // "LCTRL" and "RCTRL" with each digit key.
  bool locIsPair(uint32_t aFirst, uint32_t aSecond)
  {
    for (uint32_t locCtrl : {29u, 157u})
    {
      for (uint32_t locDigit : locDigitOrder)
      {
        if ((locCtrl == aFirst && locDigit == aSecond) || (locCtrl == aSecond && locDigit == aFirst))
          return true;
      }
    }
    return false;
  }
}

bool IsSharedKey(int aCode)
{
  for (int locKey : locSharedKeys)
  {
    if (locKey == aCode)
      return true;
  }
  return false;
}

bool IsSpecialKeyPair(uint32_t aFirst, uint32_t aSecond)
{
  if (locIsPair(aFirst, aSecond))
    return true;
  if (locIsModifier(aFirst) && locIsModifier(aSecond))
    return true;
  // One comparison checks both ends of the digit range, codes 2 to 11. The subtraction is
  // unsigned, so code 11 gives 9 and passes, while code 1 wraps to a huge value and fails.
  return aFirst - 2u <= 9u && aSecond - 2u <= 9u;
}

SYCO_ActionMapping::SYCO_ActionMapping()
  : myAction(0), myNumInputs(0), myPressTime(-1.0f), myRepeatTime(-1.0f), myEnabledFlag(true),
    myFromDataDefaultFlag(false)
{
}

bool SYCO_ActionMapping::UsesMouse() const
{
  const KI_Input* locInput = KI_Input::GetInstance();
  if (!locInput)
    return false;
  // Only the first mouse in the device list counts; an input on a second one does not make the
  // result true.
  int locMouse = -1;
  for (uint32_t i = 0; i < locInput->GetNumDevices(); ++i)
  {
    const KI_InputDevice* locDevice = locInput->GetDeviceAt(i);
    if (locDevice && locDevice->myType == KI_InputDevice::TYPE_MOUSE)
    {
      locMouse = (int)i;
      break;
    }
  }
  if (locMouse < 0)
    return false;
  for (uint32_t i = 0; i < myNumInputs && i < MAX_INPUTS; ++i)
  {
    if (myInputs[i].myDeviceIndex == locMouse)
      return true;
  }
  return false;
}
