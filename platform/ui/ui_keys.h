// The editor's virtual-key numbers (the numbers its shortcut records, tools
// and the console key use) and their translation from the toolkit's key
// codes. Letters and digits are their upper-case characters; 0 is a key the
// editor has no number for.
#pragma once

enum UI_VirtualKey
{
  UI_VK_BACK = 8,
  UI_VK_TAB = 9,
  UI_VK_RETURN = 13,
  UI_VK_SHIFT = 16,
  UI_VK_CONTROL = 17,
  UI_VK_MENU = 18, // Alt
  UI_VK_PAUSE = 19,
  UI_VK_CAPITAL = 20,
  UI_VK_ESCAPE = 27,
  UI_VK_SPACE = 32,
  UI_VK_PRIOR = 33,
  UI_VK_NEXT = 34,
  UI_VK_END = 35,
  UI_VK_HOME = 36,
  UI_VK_LEFT = 37,
  UI_VK_UP = 38,
  UI_VK_RIGHT = 39,
  UI_VK_DOWN = 40,
  UI_VK_SNAPSHOT = 44,
  UI_VK_INSERT = 45,
  UI_VK_DELETE = 46,
  UI_VK_0 = 48,
  UI_VK_9 = 57,
  UI_VK_A = 65,
  UI_VK_Z = 90,
  UI_VK_NUMPAD0 = 96,
  UI_VK_MULTIPLY = 106,
  UI_VK_ADD = 107,
  UI_VK_SUBTRACT = 109,
  UI_VK_DECIMAL = 110,
  UI_VK_DIVIDE = 111,
  UI_VK_F1 = 112,
  UI_VK_F12 = 123,
  UI_VK_NUMLOCK = 144,
  UI_VK_SCROLL = 145,
  UI_VK_OEM_1 = 186,      // ;:
  UI_VK_OEM_PLUS = 187,   // =+
  UI_VK_OEM_COMMA = 188,  // ,<
  UI_VK_OEM_MINUS = 189,  // -_
  UI_VK_OEM_PERIOD = 190, // .>
  UI_VK_OEM_2 = 191,      // /?
  UI_VK_OEM_3 = 192,      // `~
  UI_VK_OEM_4 = 219,      // [{
  UI_VK_OEM_5 = 220,      // \| (the console key)
  UI_VK_OEM_6 = 221,      // ]}
  UI_VK_OEM_7 = 222,      // '"
};

// The virtual key of a toolkit key code (wxKeyCode); 0 when there is none.
int UI_VirtualKeyFromToolkit(int aToolkitKeyCode);
// Whether the key (UI_VK_SHIFT, UI_VK_CONTROL or UI_VK_MENU) is held now.
bool UI_IsModifierDown(int aVirtualKey);
