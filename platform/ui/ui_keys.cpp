/*
 * Translates wx key codes into the editor's virtual key codes, and reads whether a modifier is
 * held. Letters, digits, number pad digits and function keys are handled as ranges; the remaining
 * keys are looked up in a table. Nothing is stored between calls.
 */
#include "ui_keys.h"

#include <wx/defs.h>
#include <wx/utils.h>

namespace
{
  struct locKeyPair
  {
    int myToolkit;
    int myVirtual;
  };

  // Several wx codes may share one virtual key. The plain and shifted characters of a key both
  // lead to it, as ';' and ':' do to UI_VK_OEM_1, with pairs as on a US keyboard.
  const locKeyPair locKeys[] = {
    {WXK_BACK, UI_VK_BACK},         {WXK_TAB, UI_VK_TAB},
    {WXK_RETURN, UI_VK_RETURN},     {WXK_NUMPAD_ENTER, UI_VK_RETURN},
    {WXK_SHIFT, UI_VK_SHIFT},       {WXK_CONTROL, UI_VK_CONTROL},
    {WXK_RAW_CONTROL, UI_VK_CONTROL}, {WXK_ALT, UI_VK_MENU},
    {WXK_PAUSE, UI_VK_PAUSE},       {WXK_CAPITAL, UI_VK_CAPITAL},
    {WXK_ESCAPE, UI_VK_ESCAPE},     {WXK_SPACE, UI_VK_SPACE},
    {WXK_PAGEUP, UI_VK_PRIOR},      {WXK_PAGEDOWN, UI_VK_NEXT},
    {WXK_END, UI_VK_END},           {WXK_HOME, UI_VK_HOME},
    {WXK_LEFT, UI_VK_LEFT},         {WXK_UP, UI_VK_UP},
    {WXK_RIGHT, UI_VK_RIGHT},       {WXK_DOWN, UI_VK_DOWN},
    {WXK_SNAPSHOT, UI_VK_SNAPSHOT}, {WXK_INSERT, UI_VK_INSERT},
    {WXK_DELETE, UI_VK_DELETE},     {WXK_NUMPAD_MULTIPLY, UI_VK_MULTIPLY},
    {WXK_NUMPAD_ADD, UI_VK_ADD},    {WXK_NUMPAD_SUBTRACT, UI_VK_SUBTRACT},
    {WXK_NUMPAD_DECIMAL, UI_VK_DECIMAL}, {WXK_NUMPAD_DIVIDE, UI_VK_DIVIDE},
    {WXK_NUMLOCK, UI_VK_NUMLOCK},   {WXK_SCROLL, UI_VK_SCROLL},
    {';', UI_VK_OEM_1},  {':', UI_VK_OEM_1},  {'=', UI_VK_OEM_PLUS},   {'+', UI_VK_OEM_PLUS},
    {',', UI_VK_OEM_COMMA}, {'<', UI_VK_OEM_COMMA}, {'-', UI_VK_OEM_MINUS}, {'_', UI_VK_OEM_MINUS},
    {'.', UI_VK_OEM_PERIOD}, {'>', UI_VK_OEM_PERIOD}, {'/', UI_VK_OEM_2}, {'?', UI_VK_OEM_2},
    {'`', UI_VK_OEM_3},  {'~', UI_VK_OEM_3},  {'[', UI_VK_OEM_4},     {'{', UI_VK_OEM_4},
    {'\\', UI_VK_OEM_5}, {'|', UI_VK_OEM_5},  {']', UI_VK_OEM_6},     {'}', UI_VK_OEM_6},
    {'\'', UI_VK_OEM_7}, {'"', UI_VK_OEM_7},
  };
}

int UI_VirtualKeyFromToolkit(int aToolkitKeyCode)
{
  const int k = aToolkitKeyCode;
  // Lower case is folded onto the codes from UI_VK_A: 'c' lands 2 past it.
  if (k >= 'a' && k <= 'z')
    return k - 'a' + UI_VK_A;
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
    return k;
  if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9)
    return UI_VK_NUMPAD0 + (k - WXK_NUMPAD0);
  if (k >= WXK_F1 && k <= WXK_F12)
    return UI_VK_F1 + (k - WXK_F1);
  for (const locKeyPair& p : locKeys)
    if (p.myToolkit == k)
      return p.myVirtual;
  // 0 means that the key has no virtual code here; F13, past the range above and not in the table,
  // ends up so.
  return 0;
}

bool UI_IsModifierDown(int aVirtualKey)
{
  switch (aVirtualKey)
  {
    case UI_VK_SHIFT: return wxGetKeyState(WXK_SHIFT);
    case UI_VK_CONTROL: return wxGetKeyState(WXK_CONTROL);
    case UI_VK_MENU: return wxGetKeyState(WXK_ALT);
    // UI_IsKeyDown passes on every code that is not a letter or digit, so other keys must answer
    // false here.
    default: return false;
  }
}
