#include "cdlgobjectsettings.h"

const int CDlgObjectSettings::BUTTON_IDS[BUTTON_COUNT] = {2039, 2058, 2075, 2087, 2095};
const char* const CDlgObjectSettings::PERSIST_NAME = "ObjectSettingsDlg";
const char* const CDlgObjectSettings::CAPTION = "Object Editor";

const CDlgObjectSettings::Category CDlgObjectSettings::CATEGORIES[CATEGORY_COUNT] = {
  {1100, 1127, 1233, 0, "Props"},
  {1102, 1131, 1160, 2, "Forest"},
  {1101, 1128, 1177, 8, "Roads"},
  {1107, 1125, 1156, 11, "Command Points"},
  {1103, 1132, 1161, 7, "Wires"},
  {1229, 1126, 1157, 6, "Prop AddOns"},
  {1097, 1120, 1152, 4, "Agents"},
  {1099, 1122, 1154, 5, "Areas"},
  {1098, 1121, 1153, 3, "Ambient Sounds"},
  {1123, 1124, 1155, 12, "Block Boxes"},
  {1129, 1130, 1159, 13, "Terrain Extensions"},
};

CDlgObjectSettings::CDlgObjectSettings(CAvailableObjectsPage* anAvailablePage) : myAvailablePage(anAvailablePage)
{
  ScrollCategories(0);
}

void CDlgObjectSettings::ScrollCategories(int anOffset)
{
  // Compared unsigned, so a step left of 0 lands on the last offset.
  const unsigned locOffset = (unsigned)anOffset < (unsigned)MAX_SCROLL_OFFSET ? (unsigned)anOffset : MAX_SCROLL_OFFSET;
  myScrollOffset = (int)locOffset;
  myScrollLeftShown = myScrollOffset > 0;
  myScrollRightShown = myScrollOffset != MAX_SCROLL_OFFSET;
}

void CDlgObjectSettings::OnCategoryButton(int anIndex)
{
  if (anIndex < 0 || anIndex >= BUTTON_COUNT || !myAvailablePage)
    return;
  myAvailablePage->ShowCategory(GetButtonCategory(anIndex).myCategory);
}
