/*
 * Runs the strategic map: its display filters and their options file, opening and closing it, and
 * what is drawn on it in each frame. Update rebuilds the squad icon lists and squad marks from the
 * link and recognises the double click that jumps the camera; Draw then uses those lists together
 * with the cursor position Update stored. World data comes through the link, while the UI handler
 * and the drawer may be null and are tested before use. Drop-zone mode is a state on top of the
 * open map that blocks normal toggling until CloseDropZoneMode ends it. Texts shown on hovering
 * share one typewriter state, which Draw settles at its end.
 */
#include "zavp_megamap.h"

#include "kc_debug.h"
#include "kc_systempaths.h"
#include "kg_guidrawer.h"
#include "os_paths.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "zavp_firsttimetipshandler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
  // One filter's name in the options file and its value when neither the file nor the link gives
  // one.
  struct FilterInfo
  {
    const char* myName;
    int myDefault;
  };
  // The position in this table is the filter's index in myFilters, so the rows must stay in the
  // order of the FILTER_ constants. The names are also the keys in saved options files; a renamed
  // filter no longer finds its old value.
  const FilterInfo locFilters[ZAVP_MegaMap::NUM_FILTERS] = {
    {"FILTER_SHOW_DEST_ARROWS", 1}, {"FILTER_SHOW_GRID", 1},      {"FILTER_NUM_GRID_ELEMENTS", 4},
    {"FILTER_SHOW_ENEMIES", 1},     {"FILTER_SHOW_ALLIES", 1},    {"FILTER_SHOW_PLAYER_NAMES", 0},
    {"FILTER_SHOW_DZ", 1},          {"FILTER_SHOW_ALLY_DZ", 1},   {"FILTER_SHOW_DZ_INFO", 1},
    {"FILTER_SHOW_TAS", 1},         {"FILTER_SHOW_TA_INFO", 0},   {"FILTER_SHOW_CPS", 1},
    {"FILTER_SHOW_CP_NAMES", 1},    {"FILTER_SHOW_REQUESTS", 1},  {"FILTER_SHOW_REQUEST_NAMES", 0},
  };
  const char* const locOptionsFile = "Megamap Options.txt";
  // The world height shared by grid lines, labels, request frames and the camera outline.
  const float locGridHeight = 20.0f;
  const float locLabelInset = 30.0f;
  // 1 / (0.75 x 1536^2): the arrow's alpha grows with the squared distance.
  const float locArrowAlphaScale = 5.6514034e-7f;
  // The square of 200 world units; shorter moves get no arrow.
  const float locArrowMinDistance2 = 40000.0f;
  const int locMaxLineLength = 512;
  // Colours carry their alpha in the top byte, so 0x70 here makes the grid partly transparent.
  const uint32_t locGridColor = 0x70A0A0A0;
  const uint32_t locShadowColor = 0xBF202020;
  const uint32_t locLabelColor = 0xA0A0A0A0;
  const float locLineWidth = 1.5f;
  const float locTextBoxMargin = 0.0075f;

  bool locIsBlank(char c) { return c == ' ' || c == '\t'; }

  // One options line as "%s %d" reads it: a word, blanks, a whole number.
  bool locParseLine(const std::string& aLine, std::string& aName, int& aValue)
  {
    std::string locLine = aLine.substr(0, std::min<size_t>(aLine.size(), locMaxLineLength));
    const size_t locComment = locLine.find("//");
    if (locComment != std::string::npos)
      locLine.resize(locComment);
    size_t p = 0;
    // The file is read in binary mode, so the carriage return of a line end is still in the line
    // and has to count as blank.
    while (p < locLine.size() && (locIsBlank(locLine[p]) || locLine[p] == '\r'))
      ++p;
    const size_t locNameStart = p;
    while (p < locLine.size() && !locIsBlank(locLine[p]) && locLine[p] != '\r' && locLine[p] != '\n')
      ++p;
    if (p == locNameStart)
      return false;
    aName = locLine.substr(locNameStart, p - locNameStart);
    while (p < locLine.size() && (locIsBlank(locLine[p]) || locLine[p] == '\r'))
      ++p;
    // from_chars does not accept a leading plus sign, while "%d" does, so it is skipped by hand.
    if (p < locLine.size() && locLine[p] == '+')
      ++p;
    const char* locBegin = locLine.data() + p;
    const char* locEnd = locLine.data() + locLine.size();
    const std::from_chars_result r = std::from_chars(locBegin, locEnd, aValue);
    return r.ec == std::errc() && r.ptr != locBegin;
  }
}

// An index out of range gives an empty name rather than null, so the result can be used as a
// string at once.
const char* ZAVP_MegaMap::GetFilterName(int anIndex)
{
  return anIndex >= 0 && anIndex < NUM_FILTERS ? locFilters[anIndex].myName : "";
}

int ZAVP_MegaMap::GetBuiltInDefault(int anIndex)
{
  return anIndex >= 0 && anIndex < NUM_FILTERS ? locFilters[anIndex].myDefault : 0;
}

// Fills in the built-in filter values so that the map is usable before options are loaded. The
// link is only stored; Init is what refuses a null one.
ZAVP_MegaMap::ZAVP_MegaMap(Link* aLink, SYP_UIHandler* aUIHandler) : myLink(aLink), myUIHandler(aUIHandler)
{
  for (int i = 0; i < NUM_FILTERS; ++i)
    myFilters[i] = locFilters[i].myDefault;
}

ZAVP_MegaMap::~ZAVP_MegaMap() {}

// The caller owns the map returned. When Init fails the half-built object is deleted here and the
// result is null.
ZAVP_MegaMap* ZAVP_MegaMap::Create(Link* aLink, SYP_UIHandler* aUIHandler)
{
  ZAVP_MegaMap* locMap = new ZAVP_MegaMap(aLink, aUIHandler);
  if (!locMap->Init())
  {
    delete locMap;
    return nullptr;
  }
  return locMap;
}

bool ZAVP_MegaMap::Init()
{
  // Most other methods use the link without a test, so a map must not be used unless this check
  // has passed.
  if (!myLink)
  {
    KC_ERROR("ZAVP_MegaMap::Init(): no link to the client");
    return false;
  }
  for (KC_GrowingArray<IconEntry>& l : myIconLists)
    if (!l.Init(16, 8))
    {
      KC_ERROR("ZAVP_MegaMap::Init(): could not create the icon lists");
      return false;
    }
  // Gives the typewriter a starting time, so that its first step does not count from zero.
  myTypeLastStep = myLink->GetNow();
  return true;
}

// ---- Filters and options --------------------------------------------------------------------

int ZAVP_MegaMap::GetGridElements() const
{
  // The drawing and the cell names divide by this count, so a value from the options file is used
  // only inside 1..MAX_GRID_ELEMENTS. A 0 falls back to the default silently, other bad values
  // with one error. The flag keeps that error from repeating in every frame until options are
  // loaded again.
  const int n = myFilters[FILTER_NUM_GRID_ELEMENTS];
  if (n >= 1 && n <= MAX_GRID_ELEMENTS)
    return n;
  if (n != 0 && !myGridWarningFlag)
  {
    myGridWarningFlag = true;
    KC_ERROR("ZAVP_MegaMap: FILTER_NUM_GRID_ELEMENTS %d is outside 1..%d; %d cells drawn", n, int(MAX_GRID_ELEMENTS),
             int(DEFAULT_GRID_ELEMENTS));
  }
  return DEFAULT_GRID_ELEMENTS;
}

// The link's default goes before the built-in one. It is read into a copy, so a value left behind
// by a refused lookup is not taken over.
void ZAVP_MegaMap::ResetFilters()
{
  for (int i = 0; i < NUM_FILTERS; ++i)
  {
    int v = locFilters[i].myDefault;
    if (myLink && myLink->GetFilterDefault(locFilters[i].myName, v))
      myFilters[i] = v;
    else
      myFilters[i] = locFilters[i].myDefault;
  }
}

// An empty path stands for "no documents folder"; LoadOptions and SaveOptions test its length.
KC_String ZAVP_MegaMap::GetOptionsPath()
{
  KC_String locPath;
  if (!KC_SystemPaths::GetUserDocumentsPath(locPath, locOptionsFile))
    return KC_String();
  return locPath;
}

// The reset here matters when there is no path, because then LoadOptionsFrom, which resets by
// itself, is not reached.
void ZAVP_MegaMap::LoadOptions()
{
  const KC_String locPath = GetOptionsPath();
  ResetFilters();
  if (locPath.GetLength() > 0)
    LoadOptionsFrom(locPath.GetString());
}

// Starts from the defaults, so a filter the file does not mention does not keep its earlier value.
// False means the file could not be opened, with the defaults in place. When a name occurs twice
// the later line wins. Values are stored as read; the grid count is checked where it is used.
bool ZAVP_MegaMap::LoadOptionsFrom(const char* aPath)
{
  ResetFilters();
  std::ifstream locFile(aPath, std::ios::binary);
  if (!locFile)
    return false;
  std::string locLine, locName;
  while (std::getline(locFile, locLine))
  {
    int locValue = 0;
    if (!locParseLine(locLine, locName, locValue))
      continue;
    for (int i = 0; i < NUM_FILTERS; ++i)
      if (locName == locFilters[i].myName)
      {
        myFilters[i] = locValue;
        break;
      }
  }
  // A new value gets its own warning.
  myGridWarningFlag = false;
  return true;
}

bool ZAVP_MegaMap::SaveOptions() const
{
  const KC_String locPath = GetOptionsPath();
  if (locPath.GetLength() == 0)
  {
    KC_ERROR("ZAVP_MegaMap::SaveOptions(): no documents folder for \"%s\"", locOptionsFile);
    return false;
  }
  return SaveOptionsTo(locPath.GetString());
}

// The new text goes to a temporary file first, so a failed write does not leave a half-written
// options file at aPath.
bool ZAVP_MegaMap::SaveOptionsTo(const char* aPath) const
{
  std::string locText;
  // The longest name has 25 characters; with a blank, up to 11 characters of number and the line
  // end that is 39, well inside the buffer.
  char locLine[128];
  for (int i = 0; i < NUM_FILTERS; ++i)
  {
    // Whole numbers: no locale changes how %d prints.
    snprintf(locLine, sizeof(locLine), "%s %d\r\n", locFilters[i].myName, myFilters[i]);
    locText += locLine;
  }
  locText += "\r\n";
  // Written beside the old file, then put in its place.
  const std::string locTemp = std::string(aPath) + ".tmp";
  OS_CreateFoldersForFile(aPath);
  // Binary mode, because the text already holds "\r\n"; text mode on Windows would add a second
  // carriage return.
  FILE* f = fopen(locTemp.c_str(), "wb");
  bool locOk = f != nullptr;
  if (f)
  {
    locOk = fwrite(locText.data(), 1, locText.size(), f) == locText.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only at that point.
    locOk = fclose(f) == 0 && locOk;
  }
  if (locOk)
    locOk = std::rename(locTemp.c_str(), aPath) == 0;
  if (!locOk)
  {
    // Also reached when the file could not be opened; the removal then just fails without effect.
    std::remove(locTemp.c_str());
    KC_ERROR("ZAVP_MegaMap::SaveOptions(): could not write \"%s\"", aPath);
  }
  return locOk;
}

// ---- Opening and closing -------------------------------------------------------------------

bool ZAVP_MegaMap::SetEnabled(bool anOnFlag, float aSeconds, bool aForceFlag)
{
  // The summary page is the one case that returns false. True does not prove a change: it also
  // comes back when the map is already in the wanted state, in drop-zone mode, or when the camera
  // is moving and the call is not forced.
  if (myUIHandler && myUIHandler->IsGuiActiveByName("Summary"))
    return false;
  // Drop-zone mode holds the map in place. OpenForDropZone therefore calls this before it sets the
  // mode flag, and CloseDropZoneMode after it has cleared the flag.
  if (myEnabledFlag == anOnFlag || myDropZoneModeFlag)
    return true;
  if (!aForceFlag && myLink->IsCameraInTransition())
    return true;
  myEnabledFlag = anOnFlag;
  // Assumes the user asked for the change; OpenForDropZone puts the earlier value back after its
  // own call.
  myUserOpenedFlag = anOnFlag;
  if (anOnFlag)
  {
    // An order being given is dropped on opening, except in support weapon mode and in order modes
    // 14 and 16.
    if (myUIHandler && !myUIHandler->IsSupportWeaponMode() && myUIHandler->GetOrderMode() != 14 &&
        myUIHandler->GetOrderMode() != 16)
      myUIHandler->CancelOrderMode(false);
    myLink->SetWorldMegaMapMode(true);
    // The call stands outside the assertion, so the camera switches whatever KC_ASSERT expands to.
    const bool b = myLink->SetStrategicView(true, aSeconds);
    KC_ASSERT(b);
    if (myUIHandler)
    {
      myUIHandler->SetMegaMapOpen(true, false);
      myUIHandler->DeactivateGuiByName("MiniMap");
      myUIHandler->DeactivateGuiByName("OrderPalette");
    }
    myLink->NotifyPlayerAction(ACTION_MEGAMAP_OPENED);
    return true;
  }
  myLink->SetWorldMegaMapMode(false);
  // A selection the link reports as mixed is not carried over from the map into the normal view.
  if (myLink->IsSelectionMixed())
    myLink->ClearSelection();
  const bool b = myLink->SetStrategicView(false, aSeconds);
  KC_ASSERT(b);
  if (myUIHandler)
  {
    myUIHandler->SetMegaMapOpen(false, false);
    // The mirror of opening: the map page goes, and the two pages switched off on opening come
    // back.
    myUIHandler->DeactivateGuiByName("MegaMap");
    myUIHandler->ActivateGuiByName("MiniMap");
    myUIHandler->ActivateGuiByName("OrderPalette");
  }
  myLink->NotifyPlayerAction(ACTION_MEGAMAP_CLOSED);
  return true;
}

bool ZAVP_MegaMap::OpenForDropZone(bool anInitialFlag)
{
  if (myLink->IsObserver())
    return false;
  // Done before the test for an open mode on purpose: a later request that is not the initial one
  // turns a running initial placement into an ordinary one, so that closing it gives no automatic
  // deploy order.
  if (!anInitialFlag)
    myInitialDropFlag = false;
  if (myDropZoneModeFlag)
    return false;
  // In single player the mode has to wait until the combat HUD is up and no cutscene is running.
  if (myUIHandler && myLink->IsSinglePlayer() && (myLink->IsCombatHudPending() || myUIHandler->IsInCutsceneMode()))
    return false;
  if (myUIHandler && myUIHandler->IsGuiActiveByName("Summary"))
    return false;
  if (myUIHandler)
  {
    // The side menus are remembered before the pages are switched off below; afterwards their
    // state would be gone.
    myUIHandler->RememberSideMenus();
    myUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_NONE);
  }
  myLink->ClearPendingCameraAction();
  myLink->DeactivateAllPages();
  if (myUIHandler)
  {
    // DeactivateAllPages has just closed these two as well, but they are still wanted while
    // placing.
    myUIHandler->ActivateGuiByName("HelpBox");
    myUIHandler->ActivateGuiByName("MessageBox");
  }
  // SetEnabled marks the map as opened by the user. Keeping the old value lets CloseDropZoneMode
  // tell whether the map was open before and should stay open.
  const bool locUserOpened = myUserOpenedFlag;
  SetEnabled(true, 0.5f, true);
  myUserOpenedFlag = locUserOpened;
  if (myUIHandler)
    myUIHandler->EnterDropZoneMode();
  // The old cloud fade is kept for CloseDropZoneMode, which restores it.
  mySavedCloudFade = myLink->GetCloudFade();
  myLink->SetCloudFade(0.1f);
  // Set only after SetEnabled, which would otherwise return at once and leave the map closed.
  myDropZoneModeFlag = true;
  myInitialDropFlag = anInitialFlag;
  return true;
}

// Ends the mode and does nothing when it is not active. aDropZoneSetFlag tells that a zone was
// placed; aKeepFlag holds back the deploy order that otherwise follows an initial placement.
void ZAVP_MegaMap::CloseDropZoneMode(bool aDropZoneSetFlag, bool aKeepFlag)
{
  if (!myDropZoneModeFlag)
    return;
  if (myUIHandler)
    myUIHandler->CancelOrderMode(false);
  myLink->HideDeploymentMask();
  // The deploy and order tips count from here.
  ZAVP_FirstTimeTipsHandler::StartTimersOnCurrent(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY);
  myLink->SetCloudFade(mySavedCloudFade);
  // Read before the flag is set below, because it decides the camera time at the end: 4.5 for the
  // first drop zone, 1.5 for a later one.
  const bool locHadDropZone = myUIHandler && myUIHandler->GetHasSetDZFlag();
  if (aDropZoneSetFlag && myUIHandler)
    myUIHandler->SetHasSetDZFlag(true);
  // After the initial placement the units are ordered at once, provided the drop zone lies in the
  // deployment zone.
  if (myInitialDropFlag && !aKeepFlag && myUIHandler)
  {
    KC_ASSERT(myUIHandler->GetHasSetDZFlag() && "ZAVP_Root::ourUIHandler->myHasSetDZFlag");
    if (myLink->IsDropZoneInDeploymentZone())
    {
      myUIHandler->DeployOrder();
      myUIHandler->UpdateGuiSwitch();
    }
  }
  myInitialDropFlag = false;
  // Must be cleared before the SetEnabled calls below, which ignore requests while the mode is on.
  myDropZoneModeFlag = false;
  if (myUIHandler)
    myUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_COMBAT);
  // The map was already open before placing started, so it stays open and the camera does not
  // jump.
  if (myUserOpenedFlag)
    return;
  if (aDropZoneSetFlag)
  {
    SetEnabled(false, -1.0f, true);
    myLink->JumpToDropZone(locHadDropZone ? 1.5f : 4.5f);
  }
  else if (myUIHandler && myUIHandler->IsGuiActiveByName("ObjectiveBrowser"))
  {
    SetEnabled(false, 0.0f, true);
    myUIHandler->ActivateGuiByName("ObjectiveBrowser");
    // Replaces the switch to the combat page requested above, so that the objective browser stays
    // in front.
    myUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_NONE);
  }
  else
    SetEnabled(false, 0.5f, true);
}

// ---- Per frame -----------------------------------------------------------------------------

const KC_GrowingArray<ZAVP_MegaMap::IconEntry>& ZAVP_MegaMap::GetIconList(int aPlayerSlot) const
{
  // Slot 255 stands for the observer. Other values are clamped into the array: -3 gives list 0,
  // and a number beyond the last list gives the observer's.
  if (aPlayerSlot == 255)
    return myIconLists[OBSERVER_LIST];
  return myIconLists[std::min(std::max(aPlayerSlot, 0), int(OBSERVER_LIST))];
}

// Looks a bitmap up on first use and remembers the result, failures included, so a missing picture
// is not asked for in every frame. False means there is nothing to draw, and the size is then 0.
bool ZAVP_MegaMap::LookUpBitmap(ClassBitmap& aBitmap)
{
  if (!aBitmap.myLookedUpFlag)
  {
    aBitmap.myLookedUpFlag = true;
    ++myBitmapLookups;
    aBitmap.myBitmap = aBitmap.myPath.empty() ? -1 : myLink->AddBitmap(aBitmap.myPath.c_str());
    if (aBitmap.myBitmap < 0 || !myLink->GetBitmapSize(aBitmap.myBitmap, aBitmap.myWidth, aBitmap.myHeight))
    {
      aBitmap.myBitmap = -1;
      aBitmap.myWidth = aBitmap.myHeight = 0.0f;
    }
  }
  return aBitmap.myBitmap >= 0;
}

void ZAVP_MegaMap::SetArrowIcons(const char* aBodyPath, const char* aHeadPath, float aScale)
{
  // Fresh entries also clear the looked-up flag, so the new paths are resolved at the next draw.
  myArrowBody = ClassBitmap();
  myArrowHead = ClassBitmap();
  myArrowBody.myPath = aBodyPath ? aBodyPath : "";
  myArrowHead.myPath = aHeadPath ? aHeadPath : "";
  myArrowIconScale = aScale;
}

// aClass indexes the cache directly, so it must be a valid class. Without an icon path the sizes
// are not written; BuildIconLists sets them to 0 beforehand for that reason.
int ZAVP_MegaMap::GetClassBitmap(int aClass, float& aWidth, float& aHeight)
{
  const char* locPath = myLink->GetClassIconPath(aClass);
  if (!locPath)
    return -1;
  ClassBitmap& c = myClassBitmaps[aClass];
  // The path can change for the same class, so the cached bitmap is used only while the path is
  // still the one it was made for.
  if (!c.myLookedUpFlag || c.myPath != locPath)
  {
    c.myPath = locPath;
    c.myLookedUpFlag = true;
    ++myBitmapLookups;
    c.myBitmap = myLink->AddBitmap(locPath);
    if (c.myBitmap < 0 || !myLink->GetBitmapSize(c.myBitmap, c.myWidth, c.myHeight))
      c.myWidth = c.myHeight = 0.0f;
  }
  aWidth = c.myWidth * myUnitIconScale;
  aHeight = c.myHeight * myUnitIconScale;
  return c.myBitmap;
}

// Rebuilds everything the squad drawing needs for this frame. A squad gets one icon for each unit
// class it contains, side by side and centred on its ground position, and one mark that covers the
// whole row. Draw uses the marks for arrows and names and the lists for the icons.
void ZAVP_MegaMap::BuildIconLists()
{
  for (int s = 0; s < NUM_ICON_LISTS; ++s)
  {
    KC_GrowingArray<IconEntry>& locList = myIconLists[s];
    locList.RemoveAll();
    // The marks of all slots share one list, so it is cleared once at the first slot and not for
    // each slot.
    if (s == 0)
      mySquadMarks.clear();
    if (!myLink->IsPlayerSlot(s))
      continue;
    const int locSquads = myLink->GetNumSquads(s);
    for (int q = 0; q < locSquads; ++q)
    {
      Squad locSquad;
      if (!myLink->GetSquad(s, q, locSquad))
        continue;
      int locCounts[NUM_UNIT_CLASSES] = {};
      int8_t locClasses[MAX_ICON_UNITS];
      // Units beyond MAX_ICON_UNITS are left out, which keeps the fixed arrays here and in the
      // icon entries within bounds.
      const int locUnits = std::min(locSquad.myNumUnits, int(MAX_ICON_UNITS));
      for (int u = 0; u < locUnits; ++u)
      {
        const int c = myLink->GetUnitClass(locSquad.myUnits[u]);
        // Units of an unknown class get -1: they count for no icon and match none in the loop
        // below.
        locClasses[u] = int8_t(c >= 0 && c < NUM_UNIT_CLASSES ? c : -1);
        if (locClasses[u] >= 0)
          ++locCounts[locClasses[u]];
      }
      float sx, sy;
      const KC_Vector3f locGround(locSquad.myX, myLink->GetTerrainHeight(locSquad.myX, locSquad.myZ), locSquad.myZ);
      if (!myLink->WorldToScreen(locGround, sx, sy))
        continue;
      // The number of classes present has to be known before the first icon is placed, because the
      // row is centred.
      int m = 0;
      for (int c = 0; c < NUM_UNIT_CLASSES; ++c)
        m += locCounts[c] > 0 ? 1 : 0;
      SquadMark locMark = {s,
                           q,
                           locSquad.myX,
                           locSquad.myZ,
                           locSquad.myDestX,
                           locSquad.myDestZ,
                           locSquad.myHasDestFlag,
                           {sx, sy, sx, sy}};
      // Counts the icons placed so far, whereas c also runs over absent classes; using c would
      // leave gaps in the row.
      int j = 0;
      for (int c = 0; c < NUM_UNIT_CLASSES; ++c)
      {
        if (!locCounts[c])
          continue;
        float w = 0.0f, h = 0.0f;
        GetClassBitmap(c, w, h);
        // With two classes, sx 0.5 and both widths 0.04, the centres come out at 0.48 and 0.52, so
        // the icons touch and the row is centred on 0.5.
        const float x = sx + (float(j) + 0.5f) * w - float(m) * w * 0.5f;
        ++j;
        IconEntry e;
        e.myRect[0] = x - w * 0.5f;
        e.myRect[1] = sy - h * 0.5f;
        e.myRect[2] = x + w * 0.5f;
        e.myRect[3] = sy + h * 0.5f;
        e.myClass = c;
        e.myNumUnits = 0;
        for (int u = 0; u < locUnits; ++u)
          if (locClasses[u] == c)
            e.myUnits[e.myNumUnits++] = locSquad.myUnits[u];
        locList.Add(e);
        // The row rectangle began as the bare squad point and grows around each icon;
        // DrawOwnerName uses it for hovering and for placing the text.
        float* r = locMark.myRowRect;
        r[0] = std::min(r[0], e.myRect[0]);
        r[1] = std::min(r[1], e.myRect[1]);
        r[2] = std::max(r[2], e.myRect[2]);
        r[3] = std::max(r[3], e.myRect[3]);
      }
      // Added even when no class was recognised, so such a squad can still have an arrow and a
      // name; its row is then a single point.
      mySquadMarks.push_back(locMark);
    }
  }
}

// To be called before Draw, which relies on the lists and the cursor stored here. The result is
// true only when a double click has moved the camera.
bool ZAVP_MegaMap::Update(bool aLeftReleasedFlag, float aCursorX, float aCursorY)
{
  myCursorX = aCursorX;
  myCursorY = aCursorY;
  if (!IsEnabled())
  {
    // Emptied while the map is closed, so that no rectangles of an earlier frame remain for
    // GetIconList.
    for (KC_GrowingArray<IconEntry>& l : myIconLists)
      l.RemoveAll();
    mySquadMarks.clear();
    return false;
  }
  BuildIconLists();
  if (!aLeftReleasedFlag)
    return false;
  const float locNow = myLink->GetNow();
  bool locJumped = false;
  const bool locBlocked = myDropZoneModeFlag || (myUIHandler && myUIHandler->IsTangibleUiBusy());
  // A negative time means there was no release yet. While a drop zone is being placed or the
  // in-world UI is busy, two quick clicks must not close the map.
  if (!locBlocked && myLastReleaseTime >= 0.0f && locNow - myLastReleaseTime < DOUBLE_CLICK_TIME)
  {
    const float dx = aCursorX - myLastReleaseX, dy = aCursorY - myLastReleaseY;
    KC_Vector3f locGround;
    // The distance is compared squared, which saves the root; the second release also has to be
    // over ground.
    if (dx * dx + dy * dy <= DOUBLE_CLICK_DISTANCE2 && myLink->GetGroundUnderCursor(locGround))
    {
      const float locHeading = myLink->GetCameraHeading();
      // Moves the target along the camera's heading by the jump offset. Heading 0 points to +z, so
      // there the offset goes to z alone.
      KC_Vector3f p(locGround.x + myCameraJumpOffset * std::sin(locHeading), 0.0f,
                    locGround.z + myCameraJumpOffset * std::cos(locHeading));
      // The height is asked for the shifted point, so x and z have to be final first.
      p.y = myLink->GetCameraY(p.x, p.z) + myLink->GetCameraHeightOffset();
      // Comes before closing, because the camera link stores the point as the position to return
      // to from the map.
      myLink->MoveCamera(p);
      SetEnabled(false, 0.5f, false);
      locJumped = true;
    }
  }
  // Noted for every release that gets here, also while double clicks are blocked.
  myLastReleaseTime = locNow;
  myLastReleaseX = aCursorX;
  myLastReleaseY = aCursorY;
  return locJumped;
}

KC_String ZAVP_MegaMap::GetGridCellName(float anX, float aZ) const
{
  const int n = GetGridElements();
  const float s = MAP_SIZE / float(n);
  // Positions off the map fall into the border cells.
  const int c = std::min(std::max(int(std::max(anX, 0.0f) / s), 0), n - 1);
  const int r = std::min(std::max(int(std::max(aZ, 0.0f) / s), 0), n - 1);
  // Letters and numbers run against the world axes. With 4 cells a side, the cell at the origin
  // has c = 0 and r = 0 and is called "D4"; the opposite corner, c = 3 and r = 3, is "A1".
  // GetGridGeometry labels its edges by the same count, so the two must change together.
  const char locLetter = char('A' + (n - r) - 1);
  const unsigned locNumber = unsigned(n - c);
  KC_String locText;
  const char* locName = myLink ? myLink->GetPointNameNear(anX, aZ) : nullptr;
  if (locName)
    locText.Format("%c%u - %s", locLetter, locNumber, locName);
  else
    locText.Format("%c%u", locLetter, locNumber);
  return locText;
}

// Returns the part of the text that has appeared by now. The state holds a single text, so asking
// for a different one starts again from no letters.
KC_Str<KC_LocChar> ZAVP_MegaMap::TypeText(const KC_LocChar* aText)
{
  // Tells EndTypewriterFrame that a text was being typed in this frame.
  myTypeDrawnFlag = true;
  const float locNow = myLink->GetNow();
  if (!(myTypeText == aText))
  {
    myTypeText = aText;
    myTypeLetters = 0;
    myTypeLastStep = locNow;
    myTypeRemainder = 0.0f;
  }
  const int locLength = myTypeText.GetLength();
  if (myTypeLetters < locLength)
  {
    if (myTypeDelay > 0.0f)
    {
      const float t = locNow - myTypeLastStep + myTypeRemainder;
      const int k = int(t / myTypeDelay);
      // The time that did not fill a whole letter is carried over, so the speed does not depend on
      // the frame rate. With a delay of 0.05 and 0.12 seconds gone, two letters appear and 0.02
      // remains.
      myTypeRemainder = t - float(k) * myTypeDelay;
      myTypeLetters = std::min(locLength, myTypeLetters + k);
    }
    else
      myTypeLetters = locLength;
  }
  myTypeLastStep = locNow;
  KC_Str<KC_LocChar> locShown;
  locShown.Append(myTypeText.GetString(), myTypeLetters);
  return locShown;
}

// When no text was typed in this frame the letters go back to none. Otherwise pointing at the same
// item again would show its text at full length at once, because the text itself is still
// remembered.
void ZAVP_MegaMap::EndTypewriterFrame()
{
  if (!myTypeDrawnFlag)
  {
    myTypeLetters = 0;
    myTypeLastStep = myLink->GetNow();
  }
  myTypeDrawnFlag = false;
}

// ---- Drawing -------------------------------------------------------------------------------

void ZAVP_MegaMap::GetGridGeometry(std::vector<WorldLine>& someLines, std::vector<WorldLabel>& someLabels) const
{
  someLines.clear();
  someLabels.clear();
  const int n = GetGridElements();
  const float s = MAP_SIZE / float(n);
  // n cells need n + 1 lines in each direction but only n labels, so the last round stops after
  // its lines. Four cells give 10 lines and 8 labels.
  for (int q = 0; q <= n; ++q)
  {
    const float v = float(q) * s;
    someLines.push_back({KC_Vector3f(v, locGridHeight, 0.0f), KC_Vector3f(v, locGridHeight, MAP_SIZE)});
    someLines.push_back({KC_Vector3f(0.0f, locGridHeight, v), KC_Vector3f(MAP_SIZE, locGridHeight, v)});
    if (q == n)
      break;
    char locText[16];
    snprintf(locText, sizeof(locText), "%d", n - q);
    someLabels.push_back({KC_Vector3f(v + s * 0.5f, locGridHeight, MAP_SIZE - locLabelInset), locText});
    snprintf(locText, sizeof(locText), "%c", char('A' + (n - q) - 1));
    someLabels.push_back({KC_Vector3f(MAP_SIZE - locLabelInset, locGridHeight, v + s * 0.5f), locText});
  }
}

float ZAVP_MegaMap::GetArrowAlpha(float aDistance2)
{
  if (aDistance2 < locArrowMinDistance2)
    return -1.0f;
  return std::min(std::max(aDistance2 * 2.0f * locArrowAlphaScale, 0.5f), 0.7f);
}

void ZAVP_MegaMap::GetCameraViewCorners(const KC_Vector3f& aPosition, float aHeading, float aFov,
                                        KC_Vector3f someCorners[4])
{
  // A field of view of 90 degrees gives 1. The outline is then 100 units wide at the camera and
  // 500 wide at 250 units ahead, and other angles scale both widths.
  const float r = aFov / (0.5f * 3.14159265f);
  const float fx = std::sin(aHeading), fz = std::cos(aHeading);
  // Lateral: the heading turned a right angle on the ground.
  const float ux = fz, uz = -fx;
  const float px = aPosition.x, pz = aPosition.z;
  const float ax = px + 250.0f * fx, az = pz + 250.0f * fz;
  someCorners[0] = KC_Vector3f(px + 50.0f * r * ux, locGridHeight, pz + 50.0f * r * uz);
  someCorners[1] = KC_Vector3f(px - 50.0f * r * ux, locGridHeight, pz - 50.0f * r * uz);
  // The far corners take the opposite side first, so that joining 0, 1, 2, 3 and back to 0 runs
  // round the outline without crossing.
  someCorners[2] = KC_Vector3f(ax - 250.0f * r * ux, locGridHeight, az - 250.0f * r * uz);
  someCorners[3] = KC_Vector3f(ax + 250.0f * r * ux, locGridHeight, az + 250.0f * r * uz);
}

void ZAVP_MegaMap::SetDrawer(KG_GuiDrawer* aDrawer, int aFont, int aScreenWidth, int aScreenHeight)
{
  myDrawer = aDrawer;
  myFont = aFont;
  // At least 1, because DrawWorldLine and the arrows divide by these sizes.
  myScreenWidth = std::max(aScreenWidth, 1);
  myScreenHeight = std::max(aScreenHeight, 1);
}

// Without a drawer the line goes to the link in world space and the colour is not used. With one,
// both ends must project to the screen; a line with one end that does not is left out and gives
// false.
bool ZAVP_MegaMap::DrawWorldLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor, bool aShadowFlag)
{
  if (!myDrawer)
  {
    myLink->DrawWorldLine(aFrom, aTo);
    return true;
  }
  float x0, y0, x1, y1;
  if (!myLink->WorldToScreen(aFrom, x0, y0) || !myLink->WorldToScreen(aTo, x1, y1))
    return false;
  // Screen coordinates run from 0 to 1, so this is one pixel in each direction. The shadow is
  // moved by it and drawn first, to lie under the line.
  const float dx = 1.0f / float(myScreenWidth), dy = 1.0f / float(myScreenHeight);
  const float locShadow[4] = {x0 + dx, y0 + dy, x1 + dx, y1 + dy};
  if (aShadowFlag)
    myDrawer->DrawLine(locShadow, locLineWidth, locShadowColor);
  const float locLine[4] = {x0, y0, x1, y1};
  myDrawer->DrawLine(locLine, locLineWidth, aColor);
  return true;
}

bool ZAVP_MegaMap::DrawWorldText(const KC_Vector3f& anAt, const char* aText, uint32_t aColor)
{
  if (!myDrawer)
  {
    myLink->DrawWorldText(anAt, aText);
    return true;
  }
  float x, y;
  if (!myLink->WorldToScreen(anAt, x, y))
    return false;
  KC_Str<KC_LocChar> locText;
  locText = aText;
  const float w = myDrawer->GetTextWidth(uint32_t(myFont), locText.GetString(), locText.GetLength());
  const float h = myDrawer->GetFontHeight(uint32_t(myFont));
  // The text is centred on the projected point, with a little extra room to the right and below.
  const float locRect[4] = {x - w * 0.5f, y - h * 0.5f, x + w * 0.5f + 0.01f, y + h * 0.5f + 0.01f};
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  myDrawer->DrawText(myFont, locRect, locText.GetString(), locClip, aColor, -1.0f, false, false);
  return true;
}

// The order of the calls is the layering, and some steps also depend on earlier ones, as noted
// below.
void ZAVP_MegaMap::Draw()
{
  if (!IsEnabled())
    return;
  myDrawnThisFrameFlag = true;
  if (myFilters[FILTER_SHOW_GRID])
  {
    std::vector<WorldLine> locLines;
    std::vector<WorldLabel> locLabels;
    GetGridGeometry(locLines, locLabels);
    for (const WorldLine& l : locLines)
      DrawWorldLine(l.myFrom, l.myTo, locGridColor);
    for (const WorldLabel& l : locLabels)
      DrawWorldText(l.myAt, l.myText.c_str(), locLabelColor);
    // Sits inside the grid branch, so requests blink their cells only while the grid is shown.
    DrawRequestBlinks();
  }
  KC_Vector3f locCamera;
  float locHeading = 0.0f, locFov = 0.0f;
  if (myDrawer && myLink->GetCameraView(locCamera, locHeading, locFov))
  {
    KC_Vector3f c[4];
    GetCameraViewCorners(locCamera, locHeading, locFov, c);
    for (int i = 0; i < 4; ++i)
      DrawWorldLine(c[i], c[(i + 1) % 4], locGridColor, false);
  }
  DrawCommandPointNames();
  // Must run before the squads are coloured, because it finds the drop zone under the cursor that
  // locColour compares with.
  DrawDropZones();
  // Per squad: its arrow under the icons, its owner's name beside them; in
  // the highlight shade while selected or hovered, or while the cursor is
  // on its player's drop zone.
  auto locColour = [this](const SquadMark& m) {
    const bool locHighlight =
        m.mySlot == myHoveredDropZoneSlot || myLink->IsSquadHighlighted(m.mySlot, m.mySquad);
    return myLink->GetSquadColour(m.mySlot, m.mySquad, locHighlight);
  };
  // Separate passes put all arrows below all icons and all names above them, also where squads
  // overlap.
  for (const SquadMark& m : mySquadMarks)
    DrawDestinationArrow(m, locColour(m));
  DrawSquadIcons();
  for (const SquadMark& m : mySquadMarks)
    DrawOwnerName(m, locColour(m));
  DrawRequests();
  // Has to follow all drawing that may call TypeText, or a text still on show would be taken for
  // gone.
  EndTypewriterFrame();
}

int ZAVP_MegaMap::DrawDropZones()
{
  // No slot has the number -1, so without a hovered zone no squad is highlighted on its account.
  myHoveredDropZoneSlot = -1;
  if (!myDrawer)
    return 0;
  const bool locPlacing = myLink->IsPlacingDropZone();
  int locDrawn = 0;
  for (int locSlot = 0; locSlot < 16; ++locSlot)
  {
    const bool locOwn = myLink->GetSlotRelation(locSlot) == SLOT_OWN;
    // The player's own zone stays hidden until he has placed it.
    if (locOwn && !myLink->HasSetDropZone())
      continue;
    // While a zone is being placed, all zones are shown whatever the filters say.
    if (!locPlacing && !(locOwn ? myFilters[FILTER_SHOW_DZ] : myFilters[FILTER_SHOW_ALLY_DZ]))
      continue;
    DropZoneMark m;
    if (!myLink->GetDropZone(locSlot, m) || !m.myIconPath || !m.myIconPath[0])
      continue;
    float x, y;
    if (!myLink->WorldToScreen(m.myPosition, x, y))
      continue;
    auto locAt = std::find_if(myDropZoneBitmaps.begin(), myDropZoneBitmaps.end(),
                              [&m](const ClassBitmap& b) { return b.myPath == m.myIconPath; });
    if (locAt == myDropZoneBitmaps.end())
    {
      ClassBitmap b;
      b.myPath = m.myIconPath;
      myDropZoneBitmaps.push_back(b);
      // Adding to the vector may move its elements, so the iterator is taken anew.
      locAt = myDropZoneBitmaps.end() - 1;
    }
    if (!LookUpBitmap(*locAt))
      continue;
    const float w = locAt->myWidth * myDropZoneIconScale, h = locAt->myHeight * myDropZoneIconScale;
    const float locRect[4] = {x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f};
    myDrawer->DrawBitmap(uint32_t(locAt->myBitmap), locRect, m.myColour, false, 0.0f);
    ++locDrawn;
    const bool locHovered = IsInRect(myCursorX, myCursorY, locRect);
    if (m.myText.GetLength() > 0 && (myFilters[FILTER_SHOW_DZ_INFO] || locHovered))
    {
      // With the info filter on, all texts stand there in full; with it off, only the hovered one
      // appears, letter by letter.
      KC_Str<KC_LocChar> locText = m.myText;
      if (!myFilters[FILTER_SHOW_DZ_INFO])
        locText = TypeText(m.myText.GetString());
      // The box height follows the lines in the text shown so far, so it grows while a text with
      // line breaks is being typed.
      int locLines = 1;
      for (int k = 0; k < locText.GetLength(); ++k)
        if (locText.GetString()[k] == KC_LocChar('\n'))
          ++locLines;
      const float tw = myDrawer->GetTextWidth(uint32_t(myFont), locText.GetString(), locText.GetLength());
      const float th = myDrawer->GetFontHeight(uint32_t(myFont)) * float(locLines);
      float locBox[4];
      SYP_UIHandler::LayoutTextBox(locRect, tw, th, 0, locTextBoxMargin, locBox);
      const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
      myDrawer->DrawText(myFont, locBox, locText.GetString(), locClip, myLink->GetDropZoneTextColour(), -1.0f, false,
                         false);
    }
    if (locHovered)
    {
      // Where zones overlap, the one with the highest slot wins, because it is tested last.
      myHoveredDropZoneSlot = locSlot;
      if (!locOwn && myRightPressedFlag)
        myLink->PickPlayerColour(locSlot);
    }
  }
  return locDrawn;
}

// Frames the grid cell of each request that still has blinks left, for the first half of every
// second. Returns the number of cells framed, which is 0 in the dark half.
int ZAVP_MegaMap::DrawRequestBlinks()
{
  if (!myFilters[FILTER_SHOW_REQUESTS])
    return 0;
  const int locCount = myLink->GetNumRequests();
  const float locNow = myLink->GetNow();
  if (locCount <= 0)
  {
    // Forgetting the start makes the next request begin with a lit phase instead of joining the
    // old cycle midway.
    myBlinkStartTime = -1.0f;
    myBlinkOnFlag = false;
    return 0;
  }
  // A clock set back (a loaded game) starts the cycle again.
  if (myBlinkStartTime < 0.0f || locNow < myBlinkStartTime)
    myBlinkStartTime = locNow;
  const bool locOn = std::fmod(locNow - myBlinkStartTime, 1.0f) < 0.5f;
  int locDrawn = 0;
  if (locOn)
  {
    const int n = GetGridElements();
    const float s = MAP_SIZE / float(n);
    for (int i = 0; i < locCount; ++i)
    {
      RequestMark m;
      if (!myLink->GetRequest(i, m) || !m.myHasPositionFlag || m.myBlinkCount <= 0)
        continue;
      // Rounded down and clamped, so a request on or beyond the map's edge blinks in the border
      // cell.
      const int c = std::clamp(int(std::floor(m.myPosition.x / s)), 0, n - 1);
      const int r = std::clamp(int(std::floor(m.myPosition.z / s)), 0, n - 1);
      const float x0 = float(c) * s, x1 = x0 + s, z0 = float(r) * s, z1 = z0 + s;
      const KC_Vector3f a(x0, locGridHeight, z0), b(x1, locGridHeight, z0), d(x1, locGridHeight, z1),
          e(x0, locGridHeight, z1);
      DrawWorldLine(a, b, m.myColour);
      DrawWorldLine(b, d, m.myColour);
      DrawWorldLine(d, e, m.myColour);
      DrawWorldLine(e, a, m.myColour);
      ++locDrawn;
    }
  }
  else if (myBlinkOnFlag)
    myLink->DecreaseRequestBlinkCounts();
  // Remembering the last phase is what lowers the blink counts once when the lit half ends, and
  // not in each dark frame.
  myBlinkOnFlag = locOn;
  return locDrawn;
}

bool ZAVP_MegaMap::DrawDestinationArrow(const SquadMark& aSquad, uint32_t aColour)
{
  if (!myDrawer || !aSquad.myHasDestFlag)
    return false;
  const int locRelation = myLink->GetSlotRelation(aSquad.mySlot);
  // Movement targets are shown for the player's own and his team mates' squads; other relations
  // get no arrow.
  if (locRelation != SLOT_OWN && locRelation != SLOT_TEAM_MATE)
    return false;
  // With the filter off, a highlighted squad still shows its arrow.
  if (!myFilters[FILTER_SHOW_DEST_ARROWS] && !myLink->IsSquadHighlighted(aSquad.mySlot, aSquad.mySquad))
    return false;
  const float gx = aSquad.myDestX - aSquad.myX, gz = aSquad.myDestZ - aSquad.myZ;
  const float a = GetArrowAlpha(gx * gx + gz * gz);
  if (a < 0.0f)
    return false;
  const KC_Vector3f locFrom(aSquad.myX, myLink->GetTerrainHeight(aSquad.myX, aSquad.myZ), aSquad.myZ);
  const KC_Vector3f locTo(aSquad.myDestX, myLink->GetTerrainHeight(aSquad.myDestX, aSquad.myDestZ), aSquad.myDestZ);
  float x0, y0, x1, y1;
  if (!myLink->WorldToScreen(locFrom, x0, y0) || !myLink->WorldToScreen(locTo, x1, y1))
    return false;
  if (!LookUpBitmap(myArrowBody) || !LookUpBitmap(myArrowHead))
    return false;
  const float bw = myArrowBody.myWidth * myArrowIconScale;
  const float hw = myArrowHead.myWidth * myArrowIconScale, hh = myArrowHead.myHeight * myArrowIconScale;
  // Screen coordinates run from 0 to 1 on both axes, so y is brought to the scale of x first. On a
  // 1600 by 800 screen a vertical 0.2 counts as 0.1; without this, angle and length would be wrong
  // on a screen that is not square.
  const float vx = x1 - x0, vy = (y1 - y0) * float(myScreenHeight) / float(myScreenWidth);
  const float l = std::sqrt(vx * vx + vy * vy);
  // An arrow no longer than its head would leave no length for the body.
  if (l <= hw)
    return false;
  // Adds three quarters of a turn. An arrow pointing straight down the screen then has a whole
  // turn, so the pictures are expected to point down when not rotated.
  const float locRotation = std::atan2(vy, vx) + 4.712389f;
  // Keeps the colour and replaces its alpha: 0.5 becomes 127 in the top byte.
  const uint32_t c = (aColour & 0x00FFFFFFu) | (uint32_t(a * 255.0f) << 24);
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, bl = l - hw;
  const float locBody[4] = {cx - bw * 0.5f, cy - bl * 0.5f, cx + bw * 0.5f, cy + bl * 0.5f};
  myDrawer->DrawBitmap(uint32_t(myArrowBody.myBitmap), locBody, c, false, locRotation);
  const float locHead[4] = {x1 - hw * 0.5f, y1 - hh * 0.5f, x1 + hw * 0.5f, y1 + hh * 0.5f};
  myDrawer->DrawBitmap(uint32_t(myArrowHead.myBitmap), locHead, c, false, locRotation);
  return true;
}

// Draws the request icons and lets a click accept one. The icons go through the link and so appear
// without a drawer too; the texts need the drawer.
int ZAVP_MegaMap::DrawRequests()
{
  if (!myFilters[FILTER_SHOW_REQUESTS])
    return 0;
  int locDrawn = 0;
  const int n = myLink->GetNumRequests();
  for (int i = 0; i < n; ++i)
  {
    RequestMark m;
    if (!myLink->GetRequest(i, m) || !m.myHasPositionFlag)
      continue;
    float x, y;
    if (!myLink->WorldToScreen(m.myPosition, x, y))
      continue;
    const float locRect[4] = {x - m.myWidth * 0.5f, y - m.myHeight * 0.5f, x + m.myWidth * 0.5f, y + m.myHeight * 0.5f};
    myLink->DrawRequestIcon(i, locRect, m.myColour);
    ++locDrawn;
    const bool locHovered = IsInRect(myCursorX, myCursorY, locRect);
    if (myDrawer && m.myText.GetLength() > 0 && (myFilters[FILTER_SHOW_REQUEST_NAMES] || locHovered))
    {
      KC_Str<KC_LocChar> locText = m.myText;
      if (!myFilters[FILTER_SHOW_REQUEST_NAMES])
        locText = TypeText(m.myText.GetString());
      int locLines = 1;
      for (int k = 0; k < locText.GetLength(); ++k)
        if (locText.GetString()[k] == KC_LocChar('\n'))
          ++locLines;
      const float w = myDrawer->GetTextWidth(uint32_t(myFont), locText.GetString(), locText.GetLength());
      const float h = myDrawer->GetFontHeight(uint32_t(myFont)) * float(locLines);
      float locBox[4];
      SYP_UIHandler::LayoutTextBox(locRect, w, h, 0, locTextBoxMargin, locBox);
      const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
      myDrawer->DrawText(myFont, locBox, locText.GetString(), locClip, myLink->GetRequestTextColour(), -1.0f, false,
                         false);
    }
    // The player's own requests and those already accepted do not react to the click.
    if (locHovered && myLeftPressedFlag && !m.myOwnFlag && !m.myAcceptedFlag)
      myLink->AcceptRequest(m.myId);
  }
  return locDrawn;
}

int ZAVP_MegaMap::DrawCommandPointNames()
{
  if (!myDrawer)
    return 0;
  int locDrawn = 0;
  const int n = myLink->GetNumCommandPoints();
  for (int i = 0; i < n; ++i)
  {
    CommandPointMark m;
    if (!myLink->GetCommandPoint(i, m) || !m.myVisibleFlag || !m.myName || !*m.myName)
      continue;
    const bool locAll = myFilters[FILTER_SHOW_CP_NAMES] != 0;
    // With the names filter off, a name appears only near the cursor and is then typed out.
    if (!locAll && !m.myCursorNearFlag)
      continue;
    float x, y;
    // Names whose point lies off the screen are skipped, so they do not use up the typewriter
    // either.
    if (!myLink->WorldToScreen(m.myPosition, x, y) || x < 0.0f || y < 0.0f || x > 1.0f || y > 1.0f)
      continue;
    KC_Str<KC_LocChar> locText;
    locText = m.myName;
    if (!locAll)
      locText = TypeText(locText.GetString());
    const float w = myDrawer->GetTextWidth(uint32_t(myFont), locText.GetString(), locText.GetLength());
    const float h = myDrawer->GetFontHeight(uint32_t(myFont));
    const float locRect[4] = {x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f};
    const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    myDrawer->DrawText(myFont, locRect, locText.GetString(), locClip, m.myColour, -1.0f, false, false);
    ++locDrawn;
  }
  return locDrawn;
}

bool ZAVP_MegaMap::DrawOwnerName(const SquadMark& aSquad, uint32_t aColour)
{
  // The player's own squads carry no name.
  if (!myDrawer || myLink->GetSlotRelation(aSquad.mySlot) == SLOT_OWN)
    return false;
  // The whole icon row reacts to the cursor, not just the squad's centre.
  const bool locHovered = IsInRect(myCursorX, myCursorY, aSquad.myRowRect);
  if (!myFilters[FILTER_SHOW_PLAYER_NAMES] && !locHovered)
    return false;
  const KC_LocChar* locName = myLink->GetPlayerName(aSquad.mySlot);
  if (!locName || !*locName)
    return false;
  KC_Str<KC_LocChar> locText;
  locText = locName;
  if (!myFilters[FILTER_SHOW_PLAYER_NAMES])
    locText = TypeText(locText.GetString());
  int locLines = 1;
  for (int i = 0; i < locText.GetLength(); ++i)
    if (locText.GetString()[i] == KC_LocChar('\n'))
      ++locLines;
  const float w = myDrawer->GetTextWidth(uint32_t(myFont), locText.GetString(), locText.GetLength());
  const float h = myDrawer->GetFontHeight(uint32_t(myFont)) * float(locLines);
  float locBox[4];
  SYP_UIHandler::LayoutTextBox(aSquad.myRowRect, w, h, 0, locTextBoxMargin, locBox);
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  myDrawer->DrawText(myFont, locBox, locText.GetString(), locClip, aColour, -1.0f, false, false);
  return true;
}

int ZAVP_MegaMap::DrawSquadIcons()
{
  int locDrawn = 0;
  for (int s = 0; s < NUM_ICON_LISTS; ++s)
  {
    const KC_GrowingArray<IconEntry>& locList = myIconLists[s];
    if (locList.Count() == 0)
      continue;
    const int locRelation = myLink->GetSlotRelation(s);
    // The filters cover team mates and others; the player's own icons are drawn regardless.
    if ((locRelation == SLOT_TEAM_MATE && !myFilters[FILTER_SHOW_ALLIES]) ||
        (locRelation == SLOT_OTHER && !myFilters[FILTER_SHOW_ENEMIES]))
      continue;
    for (int i = 0; i < locList.Count(); ++i)
    {
      const IconEntry& e = locList[i];
      // The link gets the middle of the icon's rectangle along with the entry.
      myLink->DrawSquadIcon(s, e, (e.myRect[0] + e.myRect[2]) * 0.5f, (e.myRect[1] + e.myRect[3]) * 0.5f);
      ++locDrawn;
    }
  }
  return locDrawn;
}

// ---- The RTS camera ------------------------------------------------------------------------

bool ZAVP_MegaMapCameraLink::IsCameraInTransition() const { return myCamera && !myCamera->IsMoveFinished(); }

// Without a camera this gives false, and SetEnabled asserts on the result.
bool ZAVP_MegaMapCameraLink::SetStrategicView(bool anOnFlag, float aSeconds)
{
  return myCamera && myCamera->SetMegaMapMode(anOnFlag, aSeconds);
}

float ZAVP_MegaMapCameraLink::GetCameraHeading() const { return myCamera ? myCamera->GetCurrentAngles()[0] : 0.0f; }

// Does not move the camera at once but sets the point it goes to when the map is left.
void ZAVP_MegaMapCameraLink::MoveCamera(const KC_Vector3f& aPoint)
{
  if (myCamera)
    myCamera->SetMegaMapReturnPosition(aPoint);
}
