// The toolkit's key codes become the editor's virtual-key numbers, which its
// shortcut records and tools compare against (84 is T, 220 the console key).
#include "ui_keys.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

TEST(UiKeys, ToolkitCodesBecomeVirtualKeys)
{
  struct
  {
    int myToolkit;
    int myVirtual;
  } const locCases[] = {
    {'t', 84}, {'T', 84}, {'a', UI_VK_A}, {'z', UI_VK_Z}, {'0', 48}, {'9', 57},
    {'\\', 220}, {'|', 220}, {';', 186}, {'=', 187}, {',', 188}, {'-', 189}, {'.', 190}, {'/', 191},
    {'`', 192}, {'[', 219}, {']', 221}, {'\'', 222},
    {WXK_F1, 112}, {WXK_F12, 123}, {WXK_NUMPAD0, 96}, {WXK_NUMPAD9, 105},
    {WXK_SHIFT, UI_VK_SHIFT}, {WXK_CONTROL, UI_VK_CONTROL}, {WXK_ALT, UI_VK_MENU},
    {WXK_RETURN, 13}, {WXK_NUMPAD_ENTER, 13}, {WXK_ESCAPE, 27}, {WXK_SPACE, 32}, {WXK_DELETE, 46},
    {WXK_LEFT, 37}, {WXK_UP, 38}, {WXK_RIGHT, 39}, {WXK_DOWN, 40}, {WXK_PAGEUP, 33}, {WXK_PAGEDOWN, 34},
    {WXK_NUMPAD_ADD, 107}, {WXK_NUMPAD_SUBTRACT, 109},
    // Keys the editor has no number for.
    {WXK_NONE, 0}, {WXK_F24, 0}, {0xE9, 0},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(UI_VirtualKeyFromToolkit(c.myToolkit), c.myVirtual) << c.myToolkit;
}
