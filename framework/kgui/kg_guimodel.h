// The process-wide cache of the models GUI widgets show: one entry per model
// file, shared by name (case ignored) and counted; the drawer holds its models
// through it. An entry owns its model object.
#pragma once

#include "kc_string.h"

#include <cstdint>

class KR_MainObject;

struct KG_GuiModel
{
  // The entry of aName with one more reference, loading the model when no
  // entry has it; null (logged) when it cannot be loaded.
  static KG_GuiModel* GetModel(const char* aName);
  // One reference less; the entry and its object go at the last one.
  void Release();
  // Starts the state aStateCode on the whole model; with aTime > 0 as if it
  // had run that many seconds already.
  void PlayAnimation(uint32_t aStateCode, float aTime);
  static KG_GuiModel* GetFirst() { return ourFirst; }

  KC_String myName;
  int myRefCount;
  KG_GuiModel* myNext;
  KG_GuiModel* myPrevious;
  int myId;
  KR_MainObject* myObject;

private:
  KG_GuiModel(const char* aName, KR_MainObject* anObject);
  ~KG_GuiModel();
  static KG_GuiModel* ourFirst;
};
