// One script event of the game-events layer (a notice that slides in beside
// the match screen) or one POL line (the persistent line of a primary
// objective). A save game holds the records as their raw bytes, so the
// layout below is a file format: little-endian, strings zero-terminated
// inside their fields, 2,072 bytes a record.
#pragma once

#include "kc_stringutils.h"
#include "kc_vector2f.h"

#include <cstddef>
#include <cstdint>

class KG_Button;
class KG_TextLabel;

// What a click on the notice does (any other value: nothing).
enum ZAVP_ScriptEventKind : uint32_t
{
  ZAVP_SCRIPTEVENT_NONE = 0,
  ZAVP_SCRIPTEVENT_REQUEST = 1,
  ZAVP_SCRIPTEVENT_OBJECTIVE = 2,
  ZAVP_SCRIPTEVENT_COMMAND_POINT = 3,
  ZAVP_SCRIPTEVENT_DISMISS = 4,
  ZAVP_SCRIPTEVENT_NUM_KINDS = 5,
};

struct ZAVP_ScriptEvent
{
  enum State : uint32_t
  {
    STATE_WAITING = 0,
    STATE_ROLLING_IN = 1,
    STATE_SHOWN = 2,
    STATE_FADING = 3,
    NUM_STATES = 4,
  };
  enum
  {
    NAME_SIZE = 256,
    TEXT_SIZE = 256,
    SHORT_TEXT_SIZE = 128,
    // The longest function name and text kept (the rest is cut).
    MAX_NAME_LENGTH = 254,
    MAX_TEXT_LENGTH = 254,
    MAX_SHORT_TEXT_LENGTH = 127,
  };

  uint32_t myId;
  char myClientFunction[NAME_SIZE];
  char myServerFunction[NAME_SIZE];
  KC_LocChar myText[TEXT_SIZE];
  char myIcon[NAME_SIZE];
  char mySound[NAME_SIZE];
  // A GUI handler name, a dot and a widget name, or a widget name alone.
  char myWidgetToFlash[NAME_SIZE];
  KC_LocChar myShortText[SHORT_TEXT_SIZE];
  uint32_t myState;
  float myStartTime;
  float myEndTime;
  uint32_t myKind;
  // The request, objective or command point the notice is about.
  uint32_t myKey;

  // Id 0, empty strings, rolling in, end time 0, kind 0, key 0.
  void Init();
  // Whether a record read from a save may be used: every string ends inside
  // its field, the state and the kind are known, the times are numbers.
  // False names the first fault in *aWhy.
  bool IsValid(const char** aWhy) const;

  static void CopyName(char* aField, const char* aText, size_t aMaxLength);
  // Cut texts end in "..." (the short text's 127 characters included).
  static void CopyText(KC_LocChar* aField, const KC_LocChar* aText, size_t aMaxLength);
};

static_assert(sizeof(KC_LocChar) == 2, "the texts are saved as 16-bit units");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are saved as they lie in memory");
static_assert(offsetof(ZAVP_ScriptEvent, myId) == 0, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myClientFunction) == 4, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myServerFunction) == 260, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myText) == 516, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myIcon) == 1028, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, mySound) == 1284, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myWidgetToFlash) == 1540, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myShortText) == 1796, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myState) == 2052, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myStartTime) == 2056, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myEndTime) == 2060, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myKind) == 2064, "record layout");
static_assert(offsetof(ZAVP_ScriptEvent, myKey) == 2068, "record layout");
static_assert(sizeof(ZAVP_ScriptEvent) == 2072, "record layout");

// The on-screen place of one record: its button and label, where they end
// and where they start rolling in from.
struct ZAVP_ScriptEventSlot
{
  KG_Button* myButton = nullptr;
  KG_TextLabel* myLabel = nullptr;
  KC_Vector2f myButtonEnd{0.0f, 0.0f};
  KC_Vector2f myLabelEnd{0.0f, 0.0f};
  KC_Vector2f myButtonStart{0.0f, 0.0f};
  KC_Vector2f myLabelStart{0.0f, 0.0f};
};
