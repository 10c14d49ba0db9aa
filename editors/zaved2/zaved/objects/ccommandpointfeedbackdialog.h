// "Command Point Feedback": the nine feedback texts and sounds of a command
// point (text feedback, team 1 and team 2 audio feedback, each for a point
// lost, captured by us and captured by the enemy), filled from the point's
// Velm instance when it opens; "OK" writes all nine back, "Cancel" nothing.
// Its window is CCommandPointFeedbackWindow.
#pragma once

#include "kc_string.h"

class VelmType;

class CCommandPointFeedbackDialog
{
public:
  static constexpr int DIALOG_ID = 1079;
  static constexpr int ROW_COUNT = 9;
  struct Row
  {
    const char* myGroup; // the group's title on its first row, else null
    const char* myLabel;
    int myEdit;
    const char* myMember;
  };
  static const Row ROWS[ROW_COUNT];
  static const char* const CAPTION;

  // The texts from aCommandPoint (null: all empty, OK writes nothing).
  explicit CCommandPointFeedbackDialog(VelmType* aCommandPoint);
  const KC_String& GetText(int aRow) const { return myTexts[aRow]; }
  void SetText(int aRow, const char* aText) { myTexts[aRow] = aText ? aText : ""; }
  // "OK": the nine texts written to their members.
  void OnOk();

private:
  VelmType* myCommandPoint;
  KC_String myTexts[ROW_COUNT];
};
