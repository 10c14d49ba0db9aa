// What a model file name says about a model instance: a tree, and whether it
// lies inside the folders a map may use.
#include "modelinstance.h"

#include "kc_assert.h"
#include "kc_stringutils.h"

#include <cstring>

// The test is case-sensitive, so "oak.spt" is a tree and "oak.SPT" is not. Null counts as length
// 0, and the length check keeps the pointer from starting before the text.
bool ModelInstance::IsSpeedTreeModel(const char* aModel)
{
  const size_t locLength = aModel ? strlen(aModel) : 0;
  return locLength >= 3 && strcmp(aModel + locLength - 3, "spt") == 0;
}

// Allowed folders are tried first, so a model matching both lists gives 0. Empty entries are
// skipped because a zero-length prefix would match every model; with no usable entries the answer
// is 2.
int ModelInstance::GetModelAllowance(const char* aModel, const KC_GrowingArray<KC_String>& someAllowed,
                                     const KC_GrowingArray<KC_String>& someDummies)
{
  const char* locModel = aModel ? aModel : "";
  for (int i = 0; i < someAllowed.Count(); ++i)
    if (!someAllowed[i].IsEmpty() && KC_StrnCmpNoCase(locModel, someAllowed[i], someAllowed[i].GetLength()) == 0)
      return 0;
  for (int i = 0; i < someDummies.Count(); ++i)
    if (!someDummies[i].IsEmpty() && KC_StrnCmpNoCase(locModel, someDummies[i], someDummies[i].GetLength()) == 0)
      return 1;
  return 2;
}

const char* ModelInstance::GetStatusArrowModel(int anAllowance)
{
  switch (anAllowance)
  {
  case 0:
    return nullptr;
  case 1:
    return DUMMY_ARROW_MODEL;
  case 2:
    return OUTSIDE_ARROW_MODEL;
  default:
    KC_ASSERT_TEXT(false, "Model allowence could not be recognised.");
    return nullptr;
  }
}
