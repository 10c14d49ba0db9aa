// The HUD drawing of a frame: objective indicators with their letter reveal
// and highlight fade, the domination bar and the game-paused text.
#include "syp_uihandler.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_renderlock.h"
#include "syp_objectives.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"

#include <cmath>
#include <cstdio>

namespace
{
  const float locPi = 3.14159265358979f;

  // DrawObjectiveMarkers reads the projection result as one of these, and rewrites the code when a
  // projected point has to move to an edge of the view.
  enum
  {
    CODE_ON_SCREEN = 0,
    CODE_NOT_PROJECTED = -1,
    CODE_LEFT = -2,
    CODE_RIGHT = -3,
    CODE_BELOW = -4,
    CODE_ABOVE = -5,
    CODE_BEHIND = -6,
  };

  float locClamp(float aValue, float aLow, float aHigh) { return aValue < aLow ? aLow : aValue > aHigh ? aHigh : aValue; }

  // A null text counts as zero letters, so MeasureTextBox can pass on what it was given without a
  // test of its own.
  int locLength(const KC_LocChar* aText)
  {
    int n = 0;
    while (aText && aText[n])
      ++n;
    return n;
  }
}

// The HUD font of the settings is one the drawer has (a skin without it
// draws the markers without their texts).
bool SYP_UIHandler::HasIndicatorFont() const
{
  // A true result also tells the caller that myDrawer is set; DrawPausedText and MeasureTextBox
  // use the drawer on the strength of it.
  return myDrawer && myTargetIndicatorFont >= 0 && myTargetIndicatorFont < myDrawer->GetFontCount();
}

// The service wins over the player even when it returns null, so callers test the result before
// using it.
SYP_Objectives* SYP_UIHandler::GetObjectives() const
{
  if (ourServices.myObjectives)
    return ourServices.myObjectives();
  return myPlayer ? &myPlayer->GetObjectives() : nullptr;
}

void SYP_UIHandler::Render()
{
  // Held by scope until Render returns, so the early exits release it too.
  KR_RenderLock locLock;
  myDrawnIndicators.RemoveAll();
  // Assume that no indicator is highlighted in this frame. RevealText clears the flag, and the
  // test near the end of Render reads it.
  myIndicatorNotDrawn = true;
  if (!GetHudDrawingFlag())
  {
    if (myTangibleUI)
      myTangibleUI->Draw();
    // A drop zone request lasts for one frame: each exit of Render sets the slot back to -1, so it
    // has to be set again before the next frame to stay visible.
    myDropZoneInfoSlot = -1;
    return;
  }
  // A cutscene leaves out the tangible UI as well, unlike the exit above. Both exits also skip the
  // reveal reset at the end, so the letter count stays as it was.
  if (myCutsceneModeFlag)
  {
    myDropZoneInfoSlot = -1;
    return;
  }
  if (!IsMegaMapOpen())
  {
    if (myUnitWorldIcons)
      myUnitWorldIcons->Draw();
    if (myUnitBar)
      myUnitBar->Draw();
  }
  if (SYP_Objectives* locObjectives = GetObjectives())
    for (int i = 0; i < locObjectives->GetNumObjectives(); ++i)
    {
      const int locState = locObjectives->GetObjective(i)->myState;
      if (locState != SYP_Objectives::STATE_NEW && locState != SYP_Objectives::STATE_UPDATED)
        continue;
      // Two passes over the same objective: markers that follow units first, then those at fixed
      // positions.
      DrawObjectiveMarkers(i, true);
      DrawObjectiveMarkers(i, false);
    }
  DrawDropZoneInfo();
  if (myTangibleUI)
    myTangibleUI->Draw();
  if (mySupportMarkers && ourServices.myDrawSupportMarkers)
    ourServices.myDrawSupportMarkers(mySupportMarkers, myDrawer);
  if (ourServices.myDrawTeamRequests)
    ourServices.myDrawTeamRequests();
  if (ourServices.myDrawUnitGroups)
    ourServices.myDrawUnitGroups();
  if (IsGuiActive("Combat") && myShowClock && !IsInGameMenuOpen())
    DrawDominationBar();
  if (ourServices.myUnitsHudStep)
    ourServices.myUnitsHudStep();
  DrawPausedText();
  // No text was revealed, so the next highlight begins with no letters. The start time moves along
  // too, otherwise the idle time would count as elapsed and show many letters at once.
  if (myIndicatorNotDrawn)
  {
    myRevealedLetters = 0;
    myRevealStartTime = KI_Time::ourCurrentTime;
  }
  myDropZoneInfoSlot = -1;
}

void SYP_UIHandler::DrawDropZoneInfo()
{
  if (myDropZoneInfoSlot < 0 || IsMegaMapOpen() || !ourServices.myDropZoneSlot || !ourServices.myProject)
    return;
  DropZoneSlot locSlot;
  if (!ourServices.myDropZoneSlot(myDropZoneInfoSlot, locSlot))
    return;
  // The label hangs 20 units above the ground height of the slot; the height in myPosition is not
  // used.
  const KC_Vector3f locPoint(locSlot.myPosition.x, locSlot.myGroundHeight + 20.0f, locSlot.myPosition.z);
  float s[2] = {0.0f, 0.0f};
  if (ourServices.myProject(locPoint, false, s) != CODE_ON_SCREEN)
    return;
  if (!locSlot.myMarkerFile || !locSlot.myMarkerFile[0])
    return;
  // A slot other than the last one drawn restarts both the fade and the letters. The last slot is
  // stored only after the tests above have passed, so a request that could not be projected does
  // not count as drawn.
  const bool locRestart = myDropZoneInfoSlot != myLastDropZoneInfoSlot;
  myLastDropZoneInfoSlot = myDropZoneInfoSlot;
  const KC_Str<KC_LocChar> locText = BuildDropZoneText(locSlot);
  // The highlight is forced, so the text appears without the cursor. Kind 0 is passed because
  // DrawTargetIndicator needs a valid kind whose bitmaps load, although an on-screen indicator
  // does not draw that second bitmap.
  DrawTargetIndicator(s, locSlot.myMarkerFile, locSlot.myMarkerFile, locText.GetString(), 0.0f, 0, locRestart, 0.0f,
                      true, 0, true, locRestart);
}

KC_Str<KC_LocChar> SYP_UIHandler::BuildDropZoneText(const DropZoneSlot& aSlot) const
{
  static const KC_LocChar locEmpty[1] = {0};
  // Missing names become empty texts, because FormatDataText copies a "%s" through literally when
  // its entry is null.
  const KC_LocChar* const locNames[2] = {aSlot.myPlayerName ? aSlot.myPlayerName : locEmpty,
                                         aSlot.myRoleName ? aSlot.myRoleName : locEmpty};
  KC_Str<KC_LocChar> locText;
  FormatDataText(locText, myPlayerDropZoneText.GetString(), locNames, 2, nullptr, 0);
  const float now = KI_Time::ourCurrentTime;
  // Once the drop time is reached, the countdown and the unit list vanish and just the player line
  // remains.
  if (aSlot.myDropTime > now)
  {
    // Rounded up, so 2.3 seconds left reads 3 and 0.2 reads 1; the countdown does not show 0 while
    // the drop is still ahead.
    const int locSeconds = int(std::ceil(aSlot.myDropTime - now));
    KC_Str<KC_LocChar> locTime;
    FormatDataText(locTime, myPlayerDropTimeText.GetString(), nullptr, 0, &locSeconds, 1);
    locText += u"\n";
    locText += locTime;
    // Limits the index into myUnitNames to 0 to 15 whatever count the service reports. A null name
    // still takes up a line.
    const int locCount = aSlot.myUnitCount < 0 ? 0 : aSlot.myUnitCount > 16 ? 16 : aSlot.myUnitCount;
    for (int i = 0; i < locCount; ++i)
    {
      locText += u"\n";
      locText += aSlot.myUnitNames[i] ? aSlot.myUnitNames[i] : locEmpty;
    }
  }
  return locText;
}

// Expands %s, %d and %% by hand, taking texts and numbers from two separate lists in order of
// appearance. With the text "Ann" and the number 5, "%s: %d%%" becomes "Ann: 5%". A placeholder
// with no argument left is copied as it stands, so a format from the data cannot read past either
// list.
void SYP_UIHandler::FormatDataText(KC_Str<KC_LocChar>& anOut, const KC_LocChar* aFormat,
                                   const KC_LocChar* const* someTexts, int aTextCount, const int* someNumbers,
                                   int aNumberCount)
{
  // Emptied before the format is read, so a null format yields an empty text and neither the
  // format nor the texts may point into anOut.
  anOut = u"";
  if (!aFormat)
    return;
  int locText = 0, locNumber = 0;
  for (const KC_LocChar* p = aFormat; *p; ++p)
  {
    if (p[0] == KC_LocChar('%') && p[1] == KC_LocChar('%'))
    {
      anOut += u"%";
      ++p;
    }
    else if (p[0] == KC_LocChar('%') && p[1] == KC_LocChar('s') && locText < aTextCount && someTexts[locText])
    {
      anOut += someTexts[locText++];
      ++p;
    }
    else if (p[0] == KC_LocChar('%') && p[1] == KC_LocChar('d') && locNumber < aNumberCount)
    {
      // Sixteen characters hold the longest 32-bit number, eleven characters with its sign, and
      // the terminator.
      char locDigits[16];
      snprintf(locDigits, sizeof(locDigits), "%d", someNumbers[locNumber++]);
      KC_Str<KC_LocChar> locWide;
      locWide = locDigits;
      anOut += locWide;
      ++p;
    }
    else
    {
      const KC_LocChar locOne[2] = {p[0], 0};
      anOut += locOne;
    }
  }
}

// The ratio is multiplied by four and capped at 1, so a mean of 0.25 already counts as full.
// Thresholds are tried from the highest down and must be exceeded, not just met: with 0.2, 0.5 and
// 0.8, a ratio of 0.15 gives 0.6 and so level 2.
int SYP_UIHandler::GetDestructionLevel(float aMeanRatio) const
{
  float d = aMeanRatio * 4.0f;
  if (d > 1.0f)
    d = 1.0f;
  if (d > myDestructionLevels[2])
    return 3;
  if (d > myDestructionLevels[1])
    return 2;
  if (d > myDestructionLevels[0])
    return 1;
  return 0;
}

const char* SYP_UIHandler::GetDominationAnimation(int aLevel)
{
  static const char* const locNames[4] = {"STND", "WALK", "BACK", "READ"};
  return aLevel >= 0 && aLevel < 4 ? locNames[aLevel] : "STND";
}

int SYP_UIHandler::UpdateDominationLevel(float aMeanRatio)
{
  const int locLevel = GetDestructionLevel(aMeanRatio);
  // The animation is sent on a change of level only, not again in each frame of a steady ratio.
  // Entries below zero in myDominationModels stand for models that are not there.
  if (locLevel != myDominationLevel)
  {
    myDominationLevel = locLevel;
    const char* locName = GetDominationAnimation(locLevel);
    if (myDrawer)
      for (int m : myDominationModels)
        if (m >= 0)
          myDrawer->PlayModelAnimation(uint32_t(m), KC_Adler32Hash(locName), -1.0f);
  }
  return locLevel;
}

void SYP_UIHandler::DrawDominationBar()
{
  UpdateDominationLevel(ourServices.myDestructionRatio ? ourServices.myDestructionRatio() : 0.0f);
  const float* r = myDominationBarRect;
  const float locPosition =
    locClamp(ourServices.myDominationPosition ? ourServices.myDominationPosition() : 0.5f, 0.0f, 1.0f);
  // The split lies inside the bar because the position was clamped: a bar from 0.4 to 0.6 with
  // position 0.25 splits at 0.45.
  const float locSplit = r[0] + (r[2] - r[0]) * locPosition;
  // One pixel as a fraction of the screen width, with 1024 assumed when there is no drawer or its
  // width is not positive.
  const float locPixel = myDrawer ? 1.0f / (myDrawer->GetScreenWidthF() > 0 ? myDrawer->GetScreenWidthF() : 1024.0f)
                                  : 1.0f / 1024.0f;
  // The first model belongs to the first side. The local team's model goes on the left whichever
  // side it plays, and without the service the team counts as the first.
  const bool locFirst = !ourServices.myLocalTeamIsFirstSide || ourServices.myLocalTeamIsFirstSide();
  const int locOwn = myDominationModels[locFirst ? 0 : 1];
  const int locOther = myDominationModels[locFirst ? 1 : 0];
  const float locWidth = r[2] - r[0];
  if (myDrawer && locOwn >= 0)
  {
    // The rectangle keeps the full width of the bar and only the clip follows the split, so the
    // model is uncovered rather than squeezed as the position changes.
    const float locRect[4] = {r[0], r[1], r[2], r[3]};
    const float locClip[4] = {r[0], r[1], locSplit + locPixel, r[3]};
    myDrawer->DrawModel(uint32_t(locOwn), locRect, myDominationModelPosition, myDominationModelHeading,
                        myDominationCameraPitch, myDominationCameraFov, 0xFF7F7F7Fu, 0xFF7F7F7Fu, locClip);
  }
  if (myDrawer && locOther >= 0)
  {
    // This model slides with the split at its full width. It starts one pixel before the split and
    // the other ends one pixel after it, so the two overlap and leave no gap.
    const float locLeft = locSplit - locPixel;
    const float locRect[4] = {locLeft, r[1], locLeft + locWidth, r[3]};
    const float locClip[4] = {locLeft, r[1], locLeft + locWidth, r[3]};
    myDrawer->DrawModel(uint32_t(locOther), locRect, myDominationModelPosition, myDominationModelHeading,
                        myDominationCameraPitch, myDominationCameraFov, 0xFF7F7F7Fu, 0xFF7F7F7Fu, locClip);
  }
  if (ourServices.myMoveDominationPointer)
    ourServices.myMoveDominationPointer(locSplit - locPixel);
}

void SYP_UIHandler::DrawPausedText()
{
  const bool locPaused = ourServices.myIsPaused ? ourServices.myIsPaused() : myPlayer && myPlayer->IsPaused();
  // The font test has to come before the measuring below, which uses myDrawer directly.
  if (!locPaused || IsHudShutDown() || !HasIndicatorFont())
    return;
  // In a multiplayer game the text needs the "multipause" switch on the command line.
  const bool locMultiplayer = IsMultiplayerGame();
  if (locMultiplayer && !KC_CommandLine::IsPresent("multipause"))
    return;
  if (ourServices.myIsPauseStillShown && ourServices.myIsPauseStillShown())
    return;
  const float w = myDrawer->GetTextWidth(uint32_t(myTargetIndicatorFont), myGamePausedText.GetString(),
                                         myGamePausedText.GetLength());
  const float h = myDrawer->GetFontHeight(uint32_t(myTargetIndicatorFont));
  // Centred across the screen with its top at 0.4: a text 0.2 wide runs from 0.4 to 0.6.
  const float locRect[4] = {0.5f - w / 2.0f, 0.4f, 0.5f + w / 2.0f, 0.4f + h};
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  myDrawer->DrawText(myTargetIndicatorFont, locRect, myGamePausedText.GetString(), locClip, 0xFFFFFFFFu, 1.0f, false,
                     false);
}

// Handles each marker entry in turn: finds its point, projects it, moves it to the edge of the
// view if needed and picks either the marker of its kind or an arrow. DrawTargetIndicator then
// draws it.
void SYP_UIHandler::DrawObjectiveMarkers(int anObjective, bool anOnUnitsFlag)
{
  SYP_Objectives* locObjectives = GetObjectives();
  if (!locObjectives || anObjective < 0 || anObjective >= locObjectives->GetNumObjectives() || IsHudShutDown())
    return;
  const SYP_Objectives::Objective& o = *locObjectives->GetObjective(anObjective);
  if ((o.myState != SYP_Objectives::STATE_NEW && o.myState != SYP_Objectives::STATE_UPDATED) || o.myHasNoPos)
    return;
  // The type is an index into myKindMarkers below, so other values have to stop here.
  if (o.myType < 0 || o.myType > 3)
    return;
  const bool locInBrowser = IsGuiActive("ObjectiveBrowser");
  const bool locMegaMap = IsMegaMapOpen();
  // The pages do not change while the markers are drawn: asked once.
  const bool locMiniMap = !locMegaMap && ourServices.myDrawMinimapMarker && IsGuiActive("MiniMap");
  for (int e = 0; e < SYP_Objectives::MAX_MARKERS; ++e)
  {
    KC_Vector3f locPoint;
    if (anOnUnitsFlag)
    {
      const int locUnit = o.GetMarkerUnit(e);
      // An entry without a unit is skipped, not taken as the end of the list.
      if (locUnit == -1)
        continue;
      if (!ourServices.myUnitPosition || !ourServices.myUnitPosition(locUnit, locPoint))
        break;
    }
    else
    {
      locPoint = o.GetMarkerPosition(e);
      // All three coordinates at exactly -1 mark an unused entry; a point that shares only one or
      // two of them is drawn.
      if (locPoint.x == -1.0f && locPoint.y == -1.0f && locPoint.z == -1.0f)
        continue;
    }
    // Done before the projection, so the minimap also shows points that are off the screen or
    // behind the camera.
    if (locMiniMap)
      ourServices.myDrawMinimapMarker(myKindMarkers[o.myType].myMinimap.GetString(), locPoint.x, locPoint.z, 120.0f);
    if (!ourServices.myProject)
      return;
    float s[2] = {0.0f, 0.0f};
    int locCode;
    // Secondary objectives are dropped as soon as they leave the screen. The other kinds carry on
    // with an edge code and end up as arrows.
    if (o.myType == SYP_Objectives::TYPE_SECONDARY)
    {
      locCode = ourServices.myProject(locPoint, false, s);
      if (locCode != CODE_ON_SCREEN)
        continue;
    }
    else
    {
      locCode = ourServices.myProject(locPoint, true, s);
      if (locCode == CODE_NOT_PROJECTED)
        continue;
    }
    // Left, top, right and bottom of the view, the whole screen by default. The mega map keeps
    // that default unless the browser is active.
    float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (locInBrowser)
    {
      if (ourServices.myBrowserViewRect)
        ourServices.myBrowserViewRect(v);
    }
    else if (!locMegaMap && ourServices.myCombatViewRect)
      ourServices.myCombatViewRect(v);
    if (o.myType != SYP_Objectives::TYPE_SECONDARY || locInBrowser)
    {
      if (locCode == CODE_ON_SCREEN)
      {
        // Left and right are tested before above and below, so a point beyond a corner gets a
        // sideways arrow: in a view from 0.1 to 0.9, the point 0.05, 0.02 counts as left.
        if (s[0] < v[0])
          locCode = CODE_LEFT;
        else if (s[0] > v[2])
          locCode = CODE_RIGHT;
        else if (s[1] < v[1])
          locCode = CODE_ABOVE;
        else if (s[1] > v[3])
          locCode = CODE_BELOW;
      }
      else if (locCode == CODE_BEHIND)
      {
        // Behind the camera: on the bottom edge, on the side the point lies
        // from the camera's forward direction.
        const KC_Vector3f f = ourServices.myCameraForward ? ourServices.myCameraForward() : KC_Vector3f(0, 0, 1);
        const KC_Vector3f c = ourServices.myCameraPosition ? ourServices.myCameraPosition() : KC_Vector3f(0, 0, 0);
        const float dx = locPoint.x - c.x;
        const float dz = locPoint.z - c.z;
        // The sign of the cross product on the ground plane tells the side. Looking along +z, a
        // point 5 units towards +x gives 1 * 5 - 0 = 5 and goes right; a point straight behind
        // gives 0 and also goes right.
        locCode = f.z * dx - f.x * dz >= 0.0f ? CODE_RIGHT : CODE_LEFT;
        s[1] = v[3];
      }
      // Clamped for each code, so arrows sit on the border of the view even when the projection
      // returned a point far outside it.
      s[0] = locClamp(s[0], v[0], v[2]);
      s[1] = locClamp(s[1], v[1], v[3]);
    }
    const bool locOnScreen = locCode == CODE_ON_SCREEN;
    // Command point kinds are shown at the edge as well, primary ones at the edge only outside the
    // browser, and the remaining kind only when on screen.
    bool locShow;
    if (o.myType == SYP_Objectives::TYPE_ATTACK_CP || o.myType == SYP_Objectives::TYPE_DEFEND_CP)
      locShow = true;
    else if (o.myType == SYP_Objectives::TYPE_PRIMARY)
      locShow = !locInBrowser || locOnScreen;
    else
      locShow = locOnScreen;
    if (!locShow)
      continue;
    const char* locMarker;
    const char* locMouseOver;
    float locRotation = 0.0f;
    int locSide = 0;
    switch (locCode)
    {
    case CODE_ON_SCREEN:
      locMarker = myKindMarkers[o.myType].myMarker.GetString();
      locMouseOver = myKindMarkers[o.myType].myMouseOver.GetString();
      break;
    case CODE_ABOVE:
    case CODE_BELOW:
    case CODE_RIGHT:
    case CODE_LEFT:
      locMarker = myArrowMarkerFile.GetString();
      locMouseOver = myArrowMarkerMouseOverFile.GetString();
      // The angle grows from above through left and below to right, a quarter turn each time.
      locRotation = locCode == CODE_ABOVE   ? 0.0f
                    : locCode == CODE_BELOW ? locPi
                    : locCode == CODE_RIGHT ? 3.0f * locPi / 2.0f
                                            : locPi / 2.0f;
      // The side points back into the view: an arrow at the left edge gets side 0, which puts the
      // icon and text to its right, and one at the top gets side 2, which puts them underneath.
      locSide = locCode == CODE_ABOVE ? 2 : locCode == CODE_BELOW ? 3 : locCode == CODE_RIGHT ? 1 : 0;
      break;
    default:
      KC_ASSERT_TEXT(false, "false");
      continue;
    }
    // Has to be set before the call, since DrawTargetIndicator uses this pair to tell which marker
    // owns the running fade.
    myIndicatorObjective = anObjective;
    myIndicatorEntry = e;
    const KC_Vector3f c = ourServices.myCameraPosition ? ourServices.myCameraPosition() : KC_Vector3f(0, 0, 0);
    const float dx = locPoint.x - c.x, dy = locPoint.y - c.y, dz = locPoint.z - c.z;
    const float locDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    DrawTargetIndicator(s, locMarker, locMouseOver, o.myVisualisationText.GetString(), locDistance, locSide, false,
                        locRotation, false, o.myType, locOnScreen, true);
  }
}

// Draws a marker, beside it the icon of its kind if the point is off screen, and the text if
// highlighted. The fade and the letter reveal live in members shared by all indicators. If a
// bitmap cannot be had, the indicator is left out entirely and not recorded.
void SYP_UIHandler::DrawTargetIndicator(const float (&aPoint)[2], const char* aMarker, const char* aMouseOver,
                                        const KC_LocChar* aText, float, int aSide, bool aRestartFade,
                                        float aRotation, bool aForceHighlight, int aKind, bool anOnScreen,
                                        bool aRestartReveal)
{
  if (!myDrawer || aKind < 0 || aKind > 3)
    return;
  float locAlpha = myTargetIndicatorStartAlpha;
  int locMarker = myDrawer->AddBitmap(aMarker);
  if (locMarker < 0)
    return;
  float locSize[2] = {0.0f, 0.0f};
  myDrawer->GetBitmapSize(locMarker, locSize);
  const float hw = myTargetIndicatorScale * locSize[0] / 2.0f;
  const float hh = myTargetIndicatorScale * locSize[1] / 2.0f;
  const float locBox[4] = {aPoint[0] - hw, aPoint[1] - hh, aPoint[0] + hw, aPoint[1] + hh};
  int locSecond = myDrawer->AddBitmap(myKindMarkers[aKind].myMarker.GetString());
  if (locSecond < 0)
    return;
  float locSecondRect[4];
  // The icon box has the size of the marker box, and the negative gap lets them overlap: for side
  // 0, a marker ending at 0.1 has its icon start at 0.0925.
  LayoutTextBox(locBox, locBox[2] - locBox[0], locBox[3] - locBox[1], aSide, -0.0075f, locSecondRect);
  // Without a cursor service the position stays at -1, outside the screen.
  float cx = -1.0f, cy = -1.0f;
  if (ourServices.myCursor)
    ourServices.myCursor(&cx, &cy);
  auto locInside = [cx, cy](const float (&r)[4]) { return cx >= r[0] && cx <= r[2] && cy >= r[1] && cy <= r[3]; };
  const bool locHighlighted = aForceHighlight || locInside(locBox) || locInside(locSecondRect);
  const float now = KI_Time::ourCurrentTime;
  if (locHighlighted)
  {
    // The boxes are not measured again, so the mouse-over bitmaps are drawn at the size of the
    // normal marker.
    locMarker = myDrawer->AddBitmap(aMouseOver);
    locSecond = myDrawer->AddBitmap(myKindMarkers[aKind].myMouseOver.GetString());
    if (locMarker < 0 || locSecond < 0)
      return;
    // A start time of 0 means that no fade is running.
    if (aRestartFade || myFadeStartTime == 0.0f)
      myFadeStartTime = now;
    // Alpha climbs from the start value to 1: with a start of 0.4 and a fade time of 0.5, it is
    // 0.7 after 0.25 seconds. A fade time of zero goes straight to full, which also avoids the
    // division.
    float f = myTargetIndicatorAlphaFadeTime > 0.0f ? (now - myFadeStartTime) / myTargetIndicatorAlphaFadeTime : 1.0f;
    if (f > 1.0f)
      f = 1.0f;
    locAlpha = (1.0f - f) * myTargetIndicatorStartAlpha + f;
    float locTextRect[4];
    // Measured with the whole text rather than the revealed part, so the box stays put while
    // letters appear. Off screen the text is placed past the icon, not past the arrow.
    MeasureTextBox(aText, aSide, anOnScreen ? locBox : locSecondRect, 0.0075f, locTextRect);
    KC_Str<KC_LocChar> locRevealed;
    RevealText(locRevealed, aText, aRestartReveal);
    const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (HasIndicatorFont())
      myDrawer->DrawText(myTargetIndicatorFont, locTextRect, locRevealed.GetString(), locClip, 0xFFFFFFFFu, 1.0f,
                         false, false);
    myHighlightedObjective = myIndicatorObjective;
    myHighlightedEntry = myIndicatorEntry;
  }
  else if (myIndicatorObjective < 0 ||
           (myIndicatorObjective == myHighlightedObjective && myIndicatorEntry == myHighlightedEntry))
    myFadeStartTime = 0.0f;
  // Alpha goes in the top byte over white: 0.5 becomes 127. The clamp keeps a start alpha outside
  // 0 to 1 from spoiling the byte.
  const uint32_t locColor = (uint32_t(locClamp(locAlpha, 0.0f, 1.0f) * 255.0f) << 24) | 0x00FFFFFFu;
  myDrawer->DrawBitmap(uint32_t(locMarker), locBox, locColor, false, aRotation);
  if (!anOnScreen)
    myDrawer->DrawBitmap(uint32_t(locSecond), locSecondRect, locColor, false, 0.0f);
  DrawnIndicator locDrawn;
  locDrawn.myMarker = locMarker;
  locDrawn.mySecond = anOnScreen ? -1 : locSecond;
  locDrawn.myPoint[0] = aPoint[0];
  locDrawn.myPoint[1] = aPoint[1];
  locDrawn.myRotation = aRotation;
  locDrawn.mySide = aSide;
  locDrawn.myOnScreen = anOnScreen;
  locDrawn.myHighlighted = locHighlighted;
  myDrawnIndicators.Add(locDrawn);
}

// Places a box of size w by h beside aBox: 0 right, 1 left, 2 below, 3 above, 4 centred on it and
// shifted by the gap. For the box 0.4, 0.4, 0.5, 0.5 with w 0.2, h 0.04 and gap 0.01, side 0 gives
// 0.51, 0.43, 0.71, 0.47.
void SYP_UIHandler::LayoutTextBox(const float (&aBox)[4], float w, float h, int aSide, float aGap,
                                  float (&r)[4])
{
  const float cx = (aBox[0] + aBox[2]) / 2.0f;
  const float cy = (aBox[1] + aBox[3]) / 2.0f;
  switch (aSide)
  {
  case 0:
    r[0] = aBox[2] + aGap;
    r[1] = cy - h / 2.0f;
    r[2] = r[0] + w;
    r[3] = cy + h / 2.0f;
    return;
  case 1:
    r[0] = aBox[0] - aGap - w;
    r[1] = cy - h / 2.0f;
    r[2] = r[0] + w;
    r[3] = cy + h / 2.0f;
    return;
  case 2:
    r[0] = cx - w / 2.0f;
    r[1] = aBox[3] + aGap;
    r[2] = cx + w / 2.0f;
    r[3] = r[1] + h;
    return;
  case 3:
    r[0] = cx - w / 2.0f;
    r[1] = aBox[1] - aGap - h;
    r[2] = cx + w / 2.0f;
    r[3] = r[1] + h;
    return;
  case 4:
    r[0] = cx - w / 2.0f + aGap;
    r[1] = cy - h / 2.0f + aGap;
    r[2] = cx + w / 2.0f + aGap;
    r[3] = cy + h / 2.0f + aGap;
    return;
  default:
    KC_ASSERT_TEXT(false, "false");
    r[0] = r[1] = r[2] = r[3] = -1.0f;
  }
}

void SYP_UIHandler::MeasureTextBox(const KC_LocChar* aText, int aSide, const float (&aBox)[4], float aGap,
                                   float (&aRectOut)[4])
{
  // Height is the font height times the number of lines, so one line break doubles it. Without a
  // font the box has no size.
  int locLines = 1;
  const int n = locLength(aText);
  for (int i = 0; i < n; ++i)
    if (aText[i] == KC_LocChar('\n'))
      ++locLines;
  const bool locFont = HasIndicatorFont();
  const float w = locFont ? myDrawer->GetTextWidth(uint32_t(myTargetIndicatorFont), aText, n) : 0.0f;
  const float h = locFont ? myDrawer->GetFontHeight(uint32_t(myTargetIndicatorFont)) * float(locLines) : 0.0f;
  LayoutTextBox(aBox, w, h, aSide, aGap, aRectOut);
}

void SYP_UIHandler::RevealText(KC_Str<KC_LocChar>& anOut, const KC_LocChar* aText, bool aRestartFlag)
{
  static const KC_LocChar locEmpty[1] = {0};
  if (!aText)
    aText = locEmpty;
  const float now = KI_Time::ourCurrentTime;
  // Tells Render that a text was shown, so the reveal goes on in the next frame instead of
  // starting over.
  myIndicatorNotDrawn = false;
  if (!(myRevealedText == aText))
  {
    myRevealedText = aText;
    // Without a restart a new text keeps the count of letters already shown, so a countdown that
    // changes each second does not spell itself out again.
    if (aRestartFlag)
    {
      myRevealedLetters = 0;
      myRevealStartTime = now;
    }
  }
  else if (!aRestartFlag)
    myRevealedText = aText;
  const int locLength = myRevealedText.GetLength();
  if (myRevealedLetters < locLength)
  {
    if (myTargetIndicatorLetterDelayTime > 0.0f)
    {
      // Whole steps become letters and the rest is carried over: a delay of 0.05 with 0.12 elapsed
      // gives 2.4 steps, so 2 letters and a carry of 0.02. The reveal speed thus does not depend
      // on the frame rate.
      const float locSteps = (now - myRevealStartTime + myRevealCarry) / myTargetIndicatorLetterDelayTime;
      const int n = int(std::floor(locSteps));
      myRevealCarry = (locSteps - float(n)) * myTargetIndicatorLetterDelayTime;
      myRevealedLetters += n;
      if (myRevealedLetters > locLength)
        myRevealedLetters = locLength;
    }
    else
      myRevealedLetters = locLength;
  }
  // Needed when a shorter text takes over an old count, such as 30 letters shown and a new text of
  // 20.
  if (myRevealedLetters > locLength)
    myRevealedLetters = locLength;
  // Time is measured from the previous call, not from the first letter; the unused part is already
  // in myRevealCarry.
  myRevealStartTime = now;
  anOut = KC_Str<KC_LocChar>(myRevealedText.GetString(), myRevealedLetters);
}
