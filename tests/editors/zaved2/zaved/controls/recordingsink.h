// A dialog's controls as the shared controls' logic sees them, recorded:
// texts, slider ranges and positions, enabled, shown and checked states,
// faces.
#pragma once

#include "zavedcontrolsink.h"

#include <map>
#include <string>

class RecordingSink : public ZavedControlSink
{
public:
  void SetText(int anId, const char* aText) override { myTexts[anId] = aText ? aText : ""; }
  void SetSliderRange(int anId, int aMin, int aMax) override { myRanges[anId] = {aMin, aMax}; }
  void SetSliderPos(int anId, int aPosition) override { myPositions[anId] = aPosition; }
  void Enable(int anId, bool anEnableFlag) override { myEnabled[anId] = anEnableFlag; }
  void Show(int anId, bool aShowFlag) override { myShown[anId] = aShowFlag; }
  void SetChecked(int anId, bool aCheckFlag) override { myChecked[anId] = aCheckFlag; }
  void SetFaceColour(int anId, uint32_t aColour) override { myFaces[anId] = aColour; }
  void ClearFace(int anId) override { myFaces.erase(anId); }

  std::map<int, std::string> myTexts;
  std::map<int, std::pair<int, int>> myRanges;
  std::map<int, int> myPositions;
  std::map<int, bool> myEnabled;
  std::map<int, bool> myShown;
  std::map<int, bool> myChecked;
  std::map<int, uint32_t> myFaces;
};
