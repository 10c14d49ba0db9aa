// The shown state of a property page's controls, by control id: the text of
// an edit or label, the check of a check box, whether a control is enabled.
// A page sets them as it follows its object; a window shows them as they
// are. An id never set reads as empty, unchecked and disabled.
#pragma once

#include "kc_string.h"

#include <map>

class ObjectPageState
{
public:
  const KC_String& GetText(int aControlId) const
  {
    static const KC_String ourEmpty;
    const auto it = myTexts.find(aControlId);
    return it == myTexts.end() ? ourEmpty : it->second;
  }
  bool IsChecked(int aControlId) const { return Read(myChecks, aControlId); }
  bool IsEnabled(int aControlId) const { return Read(myEnabled, aControlId); }

protected:
  void SetText(int aControlId, const char* aText) { myTexts[aControlId] = aText ? aText : ""; }
  void SetChecked(int aControlId, bool aFlag) { myChecks[aControlId] = aFlag; }
  void SetEnabled(int aControlId, bool aFlag) { myEnabled[aControlId] = aFlag; }

private:
  static bool Read(const std::map<int, bool>& aMap, int aControlId)
  {
    const auto it = aMap.find(aControlId);
    return it != aMap.end() && it->second;
  }

  std::map<int, KC_String> myTexts;
  std::map<int, bool> myChecks;
  std::map<int, bool> myEnabled;
};
