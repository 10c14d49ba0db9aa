/*
 * Runs the page on which the player reads and steps through the objectives. Activate finds the
 * widgets, fills the two lists and lowers the sound, and Deactivate puts the volumes back. A list
 * row carries the index of its objective, so a click or a step is turned into an objective, made
 * current by SelectRow and then shown by ShowObjectiveInfo. BuildLists ends in ShowObjectiveInfo
 * as well, which selects the current objective's row again after a rebuild. Outside callers reach
 * the last handler made through static methods.
 */
#include "syp_objectivebrowserhandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ks2_engine.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <string>

// Callbacks into the game around the page. Each may be null and is tested before it is called, so
// a new use needs the same test.
SYP_ObjectiveBrowserHandler::Services SYP_ObjectiveBrowserHandler::ourServices;
SYP_ObjectiveBrowserHandler* SYP_ObjectiveBrowserHandler::ourInstance = nullptr;

namespace
{
  enum
  {
    FLAG_SELECTION_CHANGED = 0x10000,
    FLAG_CLICK = 0x20000,
    ACTION_BROWSER_ACTIVATED = 11,
    ACTION_BROWSER_DEACTIVATED = 12,
  };
  const uint32_t locDetailsColor = 0xFF000000u;

  // Packs a colour node as alpha, red, green, blue from the top byte down: 255, 128, 0, 0 gives
  // 0xFF800000. The default stands in only for a missing node, not for single members. Each part
  // is cut to its low byte, so 300 becomes 44 instead of spilling into its neighbour.
  uint32_t locReadArgb(const Zek* aNode, uint32_t aDefault)
  {
    if (!aNode)
      return aDefault;
    const uint32_t a = uint32_t(aNode->GetMemberValueInt("myA", 2)) & 0xFFu;
    const uint32_t r = uint32_t(aNode->GetMemberValueInt("myR", 2)) & 0xFFu;
    const uint32_t g = uint32_t(aNode->GetMemberValueInt("myG", 2)) & 0xFFu;
    const uint32_t b = uint32_t(aNode->GetMemberValueInt("myB", 2)) & 0xFFu;
    return a << 24 | r << 16 | g << 8 | b;
  }

  // A null text appends nothing, like an empty one.
  void locAppend(std::u16string& anOut, const KC_LocChar* aText)
  {
    for (const KC_LocChar* p = aText; p && *p; ++p)
      anOut += char16_t(*p);
  }
  void locAppend(std::u16string& anOut, const char* aText)
  {
    // The cast through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* p = aText; p && *p; ++p)
      anOut += char16_t((unsigned char)*p);
  }

  // The counter format from data with the description in place of its first
  // "%s" or "%S" and the counter and total in place of its first two "%d";
  // "%%" is a percent sign and nothing else in it is read as a format.
  std::u16string locFormatCounter(const KC_LocChar* aFormat, const KC_LocChar* aDescription, int aCounter,
                                  int aTotal)
  {
    // With the format "%s (%d/%d)", the description "Destroy tanks", counter 2 and total 5 the
    // result is "Destroy tanks (2/5)". The description is appended without being scanned, so a
    // percent sign in it stays as it is. A third "%d", or a lone percent sign at the end, is
    // copied literally.
    std::u16string locOut;
    bool locText = false;
    int locNumbers = 0;
    for (const KC_LocChar* p = aFormat; p && *p; ++p)
    {
      if (p[0] == '%' && p[1] == '%')
      {
        locOut += u'%';
        ++p;
      }
      else if (!locText && p[0] == '%' && (p[1] == 's' || p[1] == 'S'))
      {
        locAppend(locOut, aDescription);
        locText = true;
        ++p;
      }
      else if (locNumbers < 2 && p[0] == '%' && p[1] == 'd')
      {
        // The post-increment picks the counter for the first "%d" and the total for the second,
        // and makes the branch stop matching after two.
        locAppend(locOut, std::to_string(locNumbers++ == 0 ? aCounter : aTotal).c_str());
        ++p;
      }
      else
        locOut += char16_t(*p);
    }
    return locOut;
  }

  // The objective's text for a log line (other characters as '?').
  std::string locNarrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? char(*p) : '?';
    return locOut;
  }

  // Turns a null string into an empty one, so callers can test the first character or append it
  // without a null check.
  const char* locName(const KC_String& aText) { return aText.GetString() ? aText.GetString() : ""; }
}

SYP_ObjectiveBrowserHandler::SYP_ObjectiveBrowserHandler(KG_Manager* aManager, const char* aPageName,
                                                         const Zek* someClientData, SYP_Cursor* aCursor)
  : KG_Handler(aManager, aPageName), myClientData(someClientData), myCursor(aCursor)
{
  // Without a directory the settings are read from null, which leaves the built-in colours, no
  // icons and undimmed sound.
  ReadSettings(SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr);
  ourInstance = this;
}

SYP_ObjectiveBrowserHandler::~SYP_ObjectiveBrowserHandler()
{
  // Only the registered handler clears the pointer; if a newer one has replaced it, that one stays
  // reachable.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// For use when the objectives have changed while the page is open: the rows hold indices into the
// objectives, so they must be rebuilt to match. A closed page is skipped because Activate builds
// the lists anyway. A refresh also runs the current objective's hooks again, through
// ShowObjectiveInfo.
void SYP_ObjectiveBrowserHandler::RefreshActive()
{
  if (ourInstance && ourInstance->myIsActive)
    ourInstance->BuildLists();
}

void SYP_ObjectiveBrowserHandler::GetActiveRenderingRect(float (&aRectOut)[4])
{
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  if (ourInstance)
  {
    ourInstance->GetRenderingAreaPosition(x, y);
    ourInstance->GetRenderingAreaSize(w, h);
  }
  // Given as left, top, right, bottom; all zero when there is no handler or its area widget has
  // not been found.
  aRectOut[0] = x;
  aRectOut[1] = y;
  aRectOut[2] = x + w;
  aRectOut[3] = y + h;
}

void SYP_ObjectiveBrowserHandler::ReadSettings(const Zek* aRoot)
{
  // Kept even when the section below is missing, since Deactivate looks up the closing hook in it.
  myGlobalData = aRoot;
  const Zek* locInfo = aRoot ? aRoot->GetMember("myObjectiveGuiInfo", 2) : nullptr;
  // Every setting gets its default before anything is read, so an early return leaves a complete
  // set and a second call keeps nothing from the first.
  myNewColor = 0xFFFFFFFFu;
  myCompletedColor = 0xFF00FF00u;
  myFailedColor = 0xFFFF0000u;
  myCanceledColor = 0xFF808080u;
  myNewIcon = "";
  myCompletedIcon = "";
  myFailedIcon = "";
  myCanceledIcon = "";
  myCounterFormat = u"";
  myDimFactor = 1.0f;
  if (!locInfo)
    return;
  myNewColor = locReadArgb(locInfo->GetMember("myNewObjectiveColor", 2), myNewColor);
  myCompletedColor = locReadArgb(locInfo->GetMember("myCompletedObjectiveColor", 2), myCompletedColor);
  myFailedColor = locReadArgb(locInfo->GetMember("myFailedObjectiveColor", 2), myFailedColor);
  myCanceledColor = locReadArgb(locInfo->GetMember("myCanceledObjectiveColor", 2), myCanceledColor);
  myNewIcon = locInfo->GetMemberValue("myNewObjectiveIcon", 2);
  myCompletedIcon = locInfo->GetMemberValue("myCompletedObjectiveIcon", 2);
  myFailedIcon = locInfo->GetMemberValue("myFailedObjectiveIcon", 2);
  myCanceledIcon = locInfo->GetMemberValue("myCanceledObjectiveIcon", 2);
  const KC_LocChar* locFormat = locInfo->GetMemberValueLocString("myCounterStringFormatting", 2);
  myCounterFormat = locFormat ? locFormat : u"";
  // The data gives the percentage to take away: 70 leaves a factor of 0.3, and 0 leaves the
  // volumes as they are.
  myDimFactor = (100.0f - float(locInfo->GetMemberValueInt("myDimmedVolumePercentage", 2))) * 0.01f;
}

// An objectives object set on this handler goes before the one supplied by the HUD's service. The
// result can be null, so callers check it.
SYP_Objectives* SYP_ObjectiveBrowserHandler::GetObjectives() const
{
  if (myObjectives)
    return myObjectives;
  return SYP_UIHandler::ourServices.myObjectives ? SYP_UIHandler::ourServices.myObjectives() : nullptr;
}

bool SYP_ObjectiveBrowserHandler::Activate()
{
  if (!myGui)
    return false;
  // The casts give null both for a missing widget and for one of another type, and either makes
  // Activate fail.
  myPrimaryList = dynamic_cast<KG_MultiColumnTextList*>(myGui->GetBaseWidget("myMultiColumn_PrimaryObjectives", false));
  mySecondaryList =
    dynamic_cast<KG_MultiColumnTextList*>(myGui->GetBaseWidget("myMultiColumn_SecondaryObjectives", false));
  myDetailsList = dynamic_cast<KG_TextList*>(myGui->GetBaseWidget("myTextList_ObjectiveDetails", false));
  myPreviousButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_PreviousObjective", false));
  myNextButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_NextObjective", false));
  myMegaMapButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_ViewMegaMap", false));
  myRenderingArea = myGui->GetBaseWidget("myPlate_RenderingArea", false);
  if (!myPrimaryList || !mySecondaryList || !myDetailsList || !myPreviousButton || !myNextButton ||
      !myMegaMapButton || !myRenderingArea)
  {
    // All the pointers are cleared together, so they are either all set or all null. Later methods
    // rely on this when they test one list and then use the other widgets.
    myPrimaryList = mySecondaryList = nullptr;
    myDetailsList = nullptr;
    myPreviousButton = myNextButton = myMegaMapButton = nullptr;
    myRenderingArea = nullptr;
    return false;
  }
  for (KG_MultiColumnTextList* l : {myPrimaryList, mySecondaryList})
  {
    l->RemoveAllColumns();
    l->AddColumn(u"", 10.0f, KG_MultiColumnTextList::COLUMN_BITMAP, 1, nullptr);
    l->AddColumn(u"", 90.0f, KG_MultiColumnTextList::COLUMN_TEXT, 0, nullptr);
    // The same character AddGroup puts between icon and text; changing one without the other would
    // break the split into the two columns.
    l->SetSeparator(u'\\');
  }
  myPreviousButton->SetStatus(1);
  myNextButton->SetStatus(1);
  if (myCursor)
    myCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
  // Needs the columns and the separator set above. It also replaces the button states just given
  // with those for the actual number of objectives.
  BuildLists();
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
    for (int c = 0; c < 2; ++c)
    {
      // Saved before dimming, because Deactivate restores exactly these values. The dimming scales
      // the player's own setting: 0.8 with a factor of 0.3 becomes 0.24.
      mySavedVolumes[c] = KS2_Engine::GetApplicationVolume(c);
      locEngine->SetApplicationVolume(c, mySavedVolumes[c] * myDimFactor, 2.0f, true);
    }
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, ACTION_BROWSER_ACTIVATED);
  if (ourServices.mySetMegaMapEnabled)
    ourServices.mySetMegaMapEnabled(false);
  // From here on RefreshActive rebuilds the lists and Deactivate has something to undo; an
  // Activate that failed above never gets this far.
  myIsActive = true;
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->CancelOrderMode(true);
  if (ourServices.myHideHelpBox)
    ourServices.myHideHelpBox();
  return true;
}

bool SYP_ObjectiveBrowserHandler::Deactivate()
{
  // Makes a second call, or one after a failed Activate, do nothing, so the volumes are not
  // overwritten with values that were never saved.
  if (!myIsActive)
    return true;
  myIsActive = false;
  // The view is left on while the "FullscreenTipText" page is active; that page is looked up by
  // the hash of its name.
  if (ourServices.myObjectiveView && !(myManager && myManager->IsGuiActive(int(KC_Adler32Hash("FullscreenTipText")))))
    ourServices.myObjectiveView(false, nullptr);
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
    for (int c = 0; c < 2; ++c)
      locEngine->SetApplicationVolume(c, mySavedVolumes[c], 2.0f, true);
  const char* locClosed =
    myGlobalData ? myGlobalData->GetMemberValue("myObjectiveGuiInfo.myObjectiveBrowserClosedPythonClientFunction", 2)
                 : nullptr;
  // A missing or empty name means no hook. With a name, both an absent callback and one that
  // returns false are logged.
  if (locClosed && *locClosed && (!ourServices.myCallClientFunction || !ourServices.myCallClientFunction(locClosed)))
    KC_ERROR("Invalid on objective browser close python client function name %s", locClosed);
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, ACTION_BROWSER_DEACTIVATED);
  return true;
}

// Finds the objective behind a list row, or null for a bad row or for row data that is not a valid
// objective index. Callers use the null to recognise separator rows.
SYP_Objectives::Objective* SYP_ObjectiveBrowserHandler::RowObjective(KG_TextList* aList, int aRow) const
{
  SYP_Objectives* o = GetObjectives();
  if (!o || !aList || aRow < 0 || aRow >= aList->GetNumRows())
    return nullptr;
  const int i = aList->GetRowData(aRow);
  return i >= 0 && i < o->GetNumObjectives() ? o->GetObjective(i) : nullptr;
}

void SYP_ObjectiveBrowserHandler::AddGroup(KG_TextList* aList, int aType, int aFirstState, int aSecondState,
                                           const char* anIcon, uint32_t aColor, bool aCounterFlag,
                                           bool aSeparatorFlag)
{
  // Used without a null check: BuildLists calls this only when there are objectives.
  SYP_Objectives* o = GetObjectives();
  bool locAdded = false;
  // Runs from the highest index down, so within a group the objective stored last is listed first.
  for (int i = o->GetNumObjectives() - 1; i >= 0; --i)
  {
    const SYP_Objectives::Objective* x = o->GetObjective(i);
    // A group of a single state passes -1 as its second state.
    if (x->myType != aType || (x->myState != aFirstState && x->myState != aSecondState))
      continue;
    std::u16string locRow;
    locAppend(locRow, anIcon);
    locRow += u'\\';
    // A counter at 0 of 5 is still shown, since one of the two is not zero; 0 of 0 means no
    // counter and gives the plain description.
    if (aCounterFlag && (x->myCounter != 0 || x->myTotalCount != 0))
      locRow += locFormatCounter(myCounterFormat.GetString(), x->myDescription.GetString(), x->myCounter,
                                 x->myTotalCount);
    else
      locAppend(locRow, x->myDescription.GetString());
    // The index travels as the row's data and is what RowObjective reads back.
    aList->AddRow(locRow.c_str(), i, aColor);
    locAdded = true;
  }
  // An empty group adds no separator, so blank rows never follow each other and a list that has
  // rows starts with an objective. Step relies on that when it falls back to row 0.
  if (aSeparatorFlag && locAdded)
    aList->AddRow(u"", int(SEPARATOR_ROW), aColor);
}

void SYP_ObjectiveBrowserHandler::BuildLists()
{
  if (!myPrimaryList || !mySecondaryList)
    return;
  myPrimaryList->Clear();
  mySecondaryList->Clear();
  SYP_Objectives* o = GetObjectives();
  if (o)
    for (int t = SYP_Objectives::TYPE_PRIMARY; t <= SYP_Objectives::TYPE_SECONDARY; ++t)
    {
      KG_TextList* l = t == SYP_Objectives::TYPE_PRIMARY ? myPrimaryList : mySecondaryList;
      // The order of these calls is the order on screen: open objectives first, then completed,
      // failed and canceled ones. Only open ones show a counter. The canceled group comes last and
      // needs no separator, but a list without canceled objectives ends in one.
      AddGroup(l, t, SYP_Objectives::STATE_NEW, SYP_Objectives::STATE_UPDATED, locName(myNewIcon), myNewColor, true,
               true);
      AddGroup(l, t, SYP_Objectives::STATE_COMPLETED, -1, locName(myCompletedIcon), myCompletedColor, false, true);
      AddGroup(l, t, SYP_Objectives::STATE_FAILED, -1, locName(myFailedIcon), myFailedColor, false, true);
      AddGroup(l, t, SYP_Objectives::STATE_CANCELED, -1, locName(myCanceledIcon), myCanceledColor, false, false);
    }
  // With fewer than two objectives there is nothing to step to, so both buttons get the state they
  // had before the lists were filled.
  const int locStatus = !o || o->GetNumObjectives() < 2 ? 1 : 0;
  myPreviousButton->SetStatus(locStatus);
  myNextButton->SetStatus(locStatus);
  ShowObjectiveInfo();
}

// Shows the current objective and runs its click hooks, then marks its row. It takes the objective
// from GetCurrentObjective, so a new choice must be stored before the call. With no current
// objective the details, the view and the image are all cleared.
void SYP_ObjectiveBrowserHandler::ShowObjectiveInfo()
{
  if (!myDetailsList)
    return;
  myDetailsList->Clear();
  SYP_Objectives* o = GetObjectives();
  SYP_Objectives::Objective* x = o ? o->GetCurrentObjective() : nullptr;
  if (!x)
  {
    if (ourServices.myObjectiveView)
      ourServices.myObjectiveView(false, nullptr);
    myRenderingArea->ClearBitmap();
    return;
  }
  // The area shows either the objective's own image or the objective view, never both: each branch
  // switches the other one off.
  if (!x->myOptionalImage.IsEmpty())
  {
    if (ourServices.myObjectiveView)
      ourServices.myObjectiveView(false, nullptr);
    myRenderingArea->SetBitmap(x->myOptionalImage.GetString());
  }
  else
  {
    if (ourServices.myObjectiveView)
      ourServices.myObjectiveView(true, myRenderingArea);
    myRenderingArea->ClearBitmap();
  }
  myDetailsList->AddRow(x->myDescription.GetString(), 0, locDetailsColor);
  myDetailsList->AddRow(u"", 0, locDetailsColor);
  myDetailsList->AddRow(x->myLongDescription.GetString(), 0, locDetailsColor);
  // An objective without a hook name has no hook.
  const char* locClient = locName(x->myOnClickClientFunction);
  // The client hook runs in every kind of game, the server hook further down only outside
  // multiplayer.
  if (*locClient && (!ourServices.myCallClientFunction || !ourServices.myCallClientFunction(locClient)))
  {
    const std::string locText = locNarrow(x->myDescription.GetString());
    KC_ERROR("Invalid python client function name %s in objective %s", locClient, locText.c_str());
  }
  // The service decides if there is one; otherwise the game is asked. With neither, the page
  // counts as single-player and the server hook may run.
  const bool locMultiplayer = ourServices.myIsMultiplayer ? ourServices.myIsMultiplayer()
                                                          : (ZAVP_Root::ourGame && !ZAVP_Root::ourGame->IsSinglePlayer());
  const char* locServer = locName(x->myOnClickServerFunction);
  if (!locMultiplayer && *locServer && (!ourServices.myCallServerFunction || !ourServices.myCallServerFunction(locServer)))
  {
    const std::string locText = locNarrow(x->myDescription.GetString());
    KC_ERROR("Invalid python server function name %s in objective %s", locServer, locText.c_str());
  }
  // The rows know objectives by index only, so the current objective's index is looked up by its
  // address before the rows are searched.
  const int locIndex = [&]() {
    for (int i = 0; i < o->GetNumObjectives(); ++i)
      if (o->GetObjective(i) == x)
        return i;
    return -1;
  }();
  for (KG_TextList* l : {static_cast<KG_TextList*>(myPrimaryList), static_cast<KG_TextList*>(mySecondaryList)})
  {
    KG_TextList* locOther = l == myPrimaryList ? mySecondaryList : myPrimaryList;
    for (int r = 0; r < l->GetNumRows(); ++r)
      if (l->GetRowData(r) == locIndex)
      {
        // The other list is deselected at once, so that at most one list has a selection; Step
        // reads its starting point from that.
        l->SetSelected(r);
        locOther->SetSelected(-1);
        return;
      }
  }
}

void SYP_ObjectiveBrowserHandler::SelectRow(KG_TextList* aList, int aRow)
{
  SYP_Objectives* o = GetObjectives();
  SYP_Objectives::Objective* x = RowObjective(aList, aRow);
  // A separator row has no objective and leaves the current one unchanged; HandleEvent and Step
  // move off separators themselves.
  if (!o || !x)
    return;
  KG_TextList* locOther = aList == myPrimaryList ? mySecondaryList : myPrimaryList;
  locOther->SetSelected(-1);
  // Must come before ShowObjectiveInfo, which shows whatever objective is current.
  o->SelectObjective(x);
  ShowObjectiveInfo();
}

// Treats the two lists as one ring of rows, the primary list first. With 3 primary and 2 secondary
// rows, indices 0 to 2 are primary and 3 to 4 secondary; a step forward from 4 wraps to 0 and a
// step back from 0 goes to 4. Without a selection there is no starting point and nothing happens.
void SYP_ObjectiveBrowserHandler::Step(int aDirection)
{
  const int p = myPrimaryList->GetNumRows();
  const int s = mySecondaryList->GetNumRows();
  const int locTotal = p + s;
  int locIndex;
  if (myPrimaryList->GetSelectedIndex() >= 0)
    locIndex = myPrimaryList->GetSelectedIndex();
  else if (mySecondaryList->GetSelectedIndex() >= 0)
    locIndex = p + mySecondaryList->GetSelectedIndex();
  else
    return;
  locIndex += aDirection;
  if (locIndex < 0)
    locIndex = locTotal - 1;
  else if (locIndex >= locTotal)
    locIndex = 0;
  const bool locInPrimary = locIndex < p;
  KG_TextList* locList = locInPrimary ? static_cast<KG_TextList*>(myPrimaryList) : mySecondaryList;
  const int locRow = locInPrimary ? locIndex : locIndex - p;
  if (RowObjective(locList, locRow))
  {
    SelectRow(locList, locRow);
    return;
  }
  // A separator: one step more in the same direction, else the other list's
  // first row (the same list's when the other is empty).
  const int locNext = locIndex + aDirection;
  // In a primary list of objective, separator, objective, a step forward from row 0 lands on 1 and
  // goes on to 2. If the separator is the list's last row, a step forward leaves the list instead.
  if (locInPrimary && locNext >= 0 && locNext < p)
    SelectRow(myPrimaryList, locNext);
  else if (!locInPrimary && locNext >= p && locNext < locTotal)
    SelectRow(mySecondaryList, locNext - p);
  else
  {
    KG_TextList* locOther = locInPrimary ? static_cast<KG_TextList*>(mySecondaryList) : myPrimaryList;
    if (locOther->GetNumRows() == 0)
      locOther = locList;
    SelectRow(locOther, 0);
  }
}

bool SYP_ObjectiveBrowserHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  // While the HUD is busy the event is dropped before anything is changed. Every path of this
  // method returns true.
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (!anEvent || !myPrimaryList)
    return true;
  const int w = anEvent->myWidgetId;
  // The flags are tested as bits, so a selection change is recognised beside other flags, and it
  // is handled before clicks.
  if ((anEvent->myFlags & FLAG_SELECTION_CHANGED) && (w == myPrimaryList->GetId() || w == mySecondaryList->GetId()))
  {
    KG_TextList* locList = w == myPrimaryList->GetId() ? static_cast<KG_TextList*>(myPrimaryList) : mySecondaryList;
    KG_TextList* locOther = locList == myPrimaryList ? mySecondaryList : myPrimaryList;
    locOther->SetSelected(-1);
    int locRow = locList->GetSelectedIndex();
    if (locRow < 0)
      return true;
    // A click on a separator selects the row below it, or the first row when the separator is the
    // last one: in a list of one objective and a separator, clicking row 1 selects row 0.
    if (!RowObjective(locList, locRow))
      locRow = locRow + 1 < locList->GetNumRows() ? locRow + 1 : 0;
    SelectRow(locList, locRow);
    return true;
  }
  if (!(anEvent->myFlags & FLAG_CLICK))
    return true;
  // Both buttons share one path; only the direction differs, -1 for previous and 1 for next.
  if (w == myPreviousButton->GetId() || w == myNextButton->GetId())
    Step(w == myPreviousButton->GetId() ? -1 : 1);
  else if (w == myMegaMapButton->GetId() && ourServices.mySetMegaMapEnabled)
    ourServices.mySetMegaMapEnabled(true);
  return true;
}

// Zero until Activate has found the area widget, as is the size below.
void SYP_ObjectiveBrowserHandler::GetRenderingAreaPosition(float& anX, float& aY) const
{
  anX = myRenderingArea ? myRenderingArea->GetX() : 0.0f;
  aY = myRenderingArea ? myRenderingArea->GetY() : 0.0f;
}

void SYP_ObjectiveBrowserHandler::GetRenderingAreaSize(float& aWidth, float& aHeight) const
{
  aWidth = myRenderingArea ? myRenderingArea->GetWidth() : 0.0f;
  aHeight = myRenderingArea ? myRenderingArea->GetHeight() : 0.0f;
}
