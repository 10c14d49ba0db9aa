// The frame's walk over the client's units: squads gathered at their
// leaders, each unit projected and drawn as a full icon or a flag dot, the
// highlighted ones kept and drawn last on top, then the team requests on
// units; and the single bars, flag dots and empty icons the world asks for.
#include "syp_unitworldicons.h"

#include "kc_stringutils.h"
#include "kg_guidrawer.h"

#include <algorithm>

namespace
{
  // Replaces the top byte and keeps the low 24 bits: 0xFF336699 with an alpha of 128 becomes
  // 0x80336699.
  uint32_t locWithAlpha(uint32_t aColour, uint8_t anAlpha) { return (aColour & 0x00FFFFFFu) | (uint32_t(anAlpha) << 24); }

  // Clamps before the cast, because converting a float outside a byte's range is undefined. The
  // cast cuts off instead of rounding, so 0.5 gives 127.
  uint8_t locAlphaByte(float anAlpha)
  {
    if (anAlpha <= 0.0f)
      return 0;
    if (anAlpha >= 1.0f)
      return 255;
    return uint8_t(anAlpha * 255.0f);
  }

  // A prefab of the drawer by name; -1 when the skin has none.
  int locFindPrefab(const KG_GuiDrawer* aDrawer, const char* aName)
  {
    if (!aDrawer || !aName || !aName[0])
      return -1;
    // Prefabs are matched by the hash of their name and the first match wins. The scan runs again
    // on each call, since nothing is remembered here.
    const uint32_t locHash = KC_Adler32Hash(aName);
    for (int i = 0; i < aDrawer->GetPrefabCount(); ++i)
      if (aDrawer->GetPrefab(i).myNameHash == locHash)
        return i;
    return -1;
  }

  // Marks an icon rectangle as not drawn: with equal corners it has no width, which makes
  // DrawRequestIcon fall back on the projected point.
  void locClearRect(float* aRect)
  {
    if (aRect)
      aRect[0] = aRect[1] = aRect[2] = aRect[3] = -1.0f;
  }

  void locStoreRect(float* aRect, const float (&aSource)[4])
  {
    if (aRect)
      for (int i = 0; i < 4; ++i)
        aRect[i] = aSource[i];
  }

}

// Empties the frame that is kept between calls, lets the collect service fill it and hands it to
// DrawFrame. The cursor position and the time are not reset here, so they keep their last values
// unless the collector writes them.
int SYP_UnitWorldIcons::DrawAll()
{
  myFrame.myUnits.clear();
  myFrame.myRequests.clear();
  myFrame.myOpenRequestTypes.clear();
  // A slot of -1 highlights nobody, because DrawFrame compares owner slots with it only when they
  // are 0 or more.
  myFrame.myDropZoneInfoSlot = -1;
  myFrame.myShowAllHealthMarkers = false;
  myFrame.myLeftPressFlag = false;
  myFrame.myReplayFlag = false;
  if (!ourServices.myCollect || !ourServices.myCollect(myFrame))
  {
    // DrawFrame counts the draws it is called for, so this path, which returns before it, has to
    // count its own.
    ++myDrawCount;
    return 0;
  }
  return DrawFrame(myFrame);
}

// Works in passes that build on each other: sum up the squads, build the walked list, draw the
// plain units, draw the kept ones over them, then the requests. Later drawing covers earlier
// drawing, and the requests need the icon rectangles written by the passes before. Returns the sum
// of what the drawing methods report.
int SYP_UnitWorldIcons::DrawFrame(Frame& aFrame)
{
  ++myDrawCount;
  if (!myDrawer)
    return 0;
  myParts.Resolve(myDrawer);
  bool locMarks[NUM_COMBINED_TYPES];
  GetRequestMarks(aFrame.myOpenRequestTypes.data(), int(aFrame.myOpenRequestTypes.size()), locMarks);

  // The squads' visible members, gathered at their leading live units: the
  // squad members by squad (in their order within each), one sum a squad,
  // kept between frames so that a frame allocates nothing once warm.
  const int n = int(aFrame.myUnits.size());
  mySquadMembers.clear();
  for (int i = 0; i < n; ++i)
  {
    UnitView& u = aFrame.myUnits[size_t(i)];
    // The rectangle belongs to the caller and still holds the last frame's values. Clearing it
    // first means a unit that is not drawn now shows no old icon position.
    locClearRect(u.myIconRect);
    if (u.mySquad >= 0)
      mySquadMembers.push_back({u.mySquad, i});
  }
  // Sorting turns each squad into one unbroken run, so a change of squad number starts a new sum.
  // Units 0, 1 and 2 in squads 3, 7 and 3 become (3,0), (3,2), (7,1): sum 0 is squad 3 and sum 1
  // is squad 7. The unit index as second key makes the order definite.
  std::sort(mySquadMembers.begin(), mySquadMembers.end(),
            [](const SquadMember& a, const SquadMember& b) {
              return a.mySquad != b.mySquad ? a.mySquad < b.mySquad : a.myUnit < b.myUnit;
            });
  mySquadSums.clear();
  // Maps a unit's index to its entry in mySquadSums; -1 stays for units without a squad.
  mySquadOf.assign(size_t(n), -1);
  for (size_t m = 0; m < mySquadMembers.size(); ++m)
  {
    if (m == 0 || mySquadMembers[m].mySquad != mySquadMembers[m - 1].mySquad)
      mySquadSums.push_back(SquadSum());
    const int i = mySquadMembers[m].myUnit;
    mySquadOf[size_t(i)] = int(mySquadSums.size()) - 1;
    const UnitView& u = aFrame.myUnits[size_t(i)];
    SquadSum& q = mySquadSums.back();
    // Leader and health are taken before the visibility test below. A hidden leader can therefore
    // still stand for visible members, and the health bar covers hidden members too. With several
    // leaders flagged, the first in unit order counts.
    if (u.mySquadLeaderFlag && q.myLeader < 0)
      q.myLeader = i;
    q.myHealth += u.myHealth;
    q.myMaxHealth += u.myMaxHealth;
    if (!u.myVisibleFlag || !u.myDrawableFlag)
      continue;
    ++q.myVisible;
    q.myPositionSum = q.myPositionSum + u.myPosition;
    q.mySelectedFlag = q.mySelectedFlag || u.mySelectedFlag;
    q.myUnderCursorFlag = q.myUnderCursorFlag || u.myUnderCursorFlag;
    q.myGarrisonHoverFlag = q.myGarrisonHoverFlag || u.myGarrisonHoverFlag;
    if (u.myShotAtLocalTime > q.myShotTime)
      q.myShotTime = u.myShotAtLocalTime;
    if (q.myBlinkPulse < 0.0f && u.myBlinkPulse >= 0.0f)
      q.myBlinkPulse = u.myBlinkPulse;
  }

  // The walked units: every visible drawable unit, and one per squad with a
  // visible member, standing at the members' average.
  myWalked.clear();
  // Maps a unit's index to its entry in myWalked, -1 meaning not walked. The requests further down
  // use it to get from their target to the view that was drawn.
  myWalkedOf.assign(size_t(n), -1);
  for (int i = 0; i < n; ++i)
  {
    const UnitView& u = aFrame.myUnits[size_t(i)];
    if (u.mySquad < 0)
    {
      if (!u.myVisibleFlag || !u.myDrawableFlag)
        continue;
      myWalkedOf[size_t(i)] = int(myWalked.size());
      myWalked.push_back(u);
      continue;
    }
    const SquadSum& q = mySquadSums[size_t(mySquadOf[size_t(i)])];
    // Only the leader adds an entry, so a squad gets one icon. A squad without a flagged leader
    // gets none, and the test for zero visible members also protects the division below.
    if (q.myLeader != i || q.myVisible == 0)
      continue;
    // A copy, so that the collected view stays as it was. What is not overwritten below remains
    // the leader's, including the pointer to the icon rectangle, so the squad's icon position
    // lands in the leader's view.
    UnitView w = u;
    // With three members of which two are visible at x = 10 and x = 20, the sum is 30 and the icon
    // stands at 15.
    w.myPosition = q.myPositionSum * (1.0f / float(q.myVisible));
    w.mySelectedFlag = q.mySelectedFlag;
    w.myUnderCursorFlag = q.myUnderCursorFlag;
    w.myGarrisonHoverFlag = q.myGarrisonHoverFlag;
    w.myShotAtLocalTime = q.myShotTime;
    w.myHealth = q.myHealth;
    w.myMaxHealth = q.myMaxHealth;
    w.myBlinkPulse = q.myBlinkPulse;
    myWalkedOf[size_t(i)] = int(myWalked.size());
    myWalked.push_back(w);
  }
  // The members of a walked squad find their leader's icon.
  for (int i = 0; i < n; ++i)
  {
    // Needs a pass of its own, because a leader may come later in the list than its members. If
    // the squad was not walked, the leader's entry is -1 and the members keep -1 as well.
    const UnitView& u = aFrame.myUnits[size_t(i)];
    if (u.mySquad >= 0 && myWalkedOf[size_t(i)] < 0)
    {
      const SquadSum& q = mySquadSums[size_t(mySquadOf[size_t(i)])];
      if (q.myLeader >= 0)
        myWalkedOf[size_t(i)] = myWalkedOf[size_t(q.myLeader)];
    }
  }

  int locCommands = 0;
  int locOtherKept = 0;
  myKept.clear();
  for (int k = 0; k < int(myWalked.size()); ++k)
  {
    UnitView& u = myWalked[size_t(k)];
    // A negative value means that no attack is being shown; 0 or more is the opacity of the attack
    // icon.
    const float locAttack =
      u.myShotAtLocalTime >= 0.0f ? GetAttackAlpha(u.myShotAtLocalTime, aFrame.myNow) : -1.0f;
    const bool locAttacked = locAttack >= 0.0f;
    // The type indexes a fixed array, so it is checked against both ends first.
    const bool locMarked = u.myCombinedType >= 0 && u.myCombinedType < NUM_COMBINED_TYPES && locMarks[u.myCombinedType];
    const bool locHighlighted = u.myUnderCursorFlag || (u.myOwnFlag && u.myGarrisonHoverFlag) || u.myTalkingFlag ||
                                (u.myLocalTeamFlag && !u.myOwnFlag && locMarked) ||
                                (u.myOwnerSlot >= 0 && u.myOwnerSlot == aFrame.myDropZoneInfoSlot);
    bool locFrameHighlight = false;
    // The mark is used up by reading it: it highlights the unit for this walk and has to be set
    // again for the next.
    if (u.myFrameHighlight)
    {
      locFrameHighlight = *u.myFrameHighlight != 0;
      *u.myFrameHighlight = 0;
    }
    if (locHighlighted || locFrameHighlight)
    {
      // Stored as an index and drawn after the loop, so that the highlighted icons lie over the
      // plain ones.
      myKept.push_back(k);
      if (!u.myOwnFlag)
        ++locOtherKept;
      continue;
    }
    if (u.myGarrisonedFlag)
    {
      locCommands += DrawUnitIcon(u, u.mySelectedFlag || locAttacked, &u.myGarrisonPosition, -1.0f);
      continue;
    }
    if (u.myOwnFlag)
      locCommands += DrawUnitIcon(u, u.mySelectedFlag || locAttacked, nullptr, -1.0f);
    else if (u.mySelectedFlag || aFrame.myShowAllHealthMarkers)
      locCommands += DrawUnitIcon(u, true, nullptr, -1.0f);
    else
    {
      // Units of other players normally show just a dot. While one is under attack, its full icon
      // is laid over the dot at the attack's opacity, and the icon's rectangle then replaces the
      // dot's.
      locCommands += DrawFlagDot(u, nullptr);
      if (locAttacked)
        locCommands += DrawUnitIcon(u, false, nullptr, locAttack);
    }
  }
  // Several kept units of other players: the enemies among them only get
  // their dots, so that a crowd under the cursor does not hide the own.
  const bool locCrowd = locOtherKept > 1;
  if (locCrowd)
    for (int k : myKept)
    {
      const UnitView& u = myWalked[size_t(k)];
      if (!u.myOwnFlag && !u.myLocalTeamFlag)
        locCommands += DrawFlagDot(u, nullptr);
    }
  for (int k : myKept)
  {
    const UnitView& u = myWalked[size_t(k)];
    // The enemies already have their dots from the loop above. Own units pass this test by their
    // local team flag, so they must carry it besides the own flag.
    if (locCrowd && !u.myLocalTeamFlag)
      continue;
    locCommands += DrawUnitIcon(u, true, u.myGarrisonedFlag ? &u.myGarrisonPosition : nullptr, -1.0f);
  }

  // The local team's requests on units, over the units' icons.
  myRequestInsideFlag = false;
  for (const RequestView& r : aFrame.myRequests)
  {
    if (r.myTargetUnit < 0 || r.myTargetUnit >= n)
      continue;
    // The target is an index into the collected units. For a squad member this leads to the
    // leader's entry, so the request stands over the squad's icon.
    const int w = myWalkedOf[size_t(r.myTargetUnit)];
    if (w < 0)
      continue;
    const UnitView& u = myWalked[size_t(w)];
    locCommands += DrawRequestIcon(u, r, u.myPosition, aFrame);
  }
  // DrawRequestIcon sets the flag when the cursor is inside an icon. Reporting the end of the
  // hover once, after the loop, keeps one icon from cancelling the hover of another.
  if (!myRequestInsideFlag)
    UpdateRequestHover(false, aFrame.myNow);
  return locCommands;
}

// An attack opacity of 0 or more overrides the highlight; callers pass -1 when there is none. If
// the point cannot be projected, nothing is drawn and the unit's rectangle stays cleared.
int SYP_UnitWorldIcons::DrawUnitIcon(const UnitView& aUnit, bool aHighlightedFlag, const KC_Vector3f* aPosition,
                                     float anAttackAlpha)
{
  if (!myDrawer || !ourServices.myProject)
    return 0;
  const KC_Vector3f p = (aPosition ? *aPosition : aUnit.myPosition) + KC_Vector3f(0.0f, myIconOffset, 0.0f);
  float s[2] = {-1.0f, -1.0f};
  float locDistance = 0.0f;
  if (!ourServices.myProject(p, s, locDistance))
    return 0;
  IconRecord r;
  r.myCombinedType = aUnit.myCombinedType;
  r.myX = s[0];
  r.myY = s[1];
  r.myScale = GetScale(locDistance, SCALE_UNIT_ICON);
  const float locAlpha = anAttackAlpha >= 0.0f ? anAttackAlpha : aHighlightedFlag ? 1.0f : myUnselectedOpacity;
  // The unit's own opacity multiplies the chosen one: a highlighted unit at opacity 0.5 gets 1.0 *
  // 0.5, which is byte 127.
  r.myAlpha = locAlphaByte(locAlpha * aUnit.myOpacity);
  r.myColour = aUnit.myTalkingFlag ? myVoiceColour : aUnit.myColour;
  // A unit without a maximum health shows an empty bar instead of dividing by zero.
  r.myHealthFraction = aUnit.myMaxHealth > 0.0f ? aUnit.myHealth / aUnit.myMaxHealth : 0.0f;
  r.myBlinkPulse = aUnit.myBlinkPulse;
  r.myHoldFireFlag = aUnit.myHoldFireFlag;
  r.myRank = aUnit.myRank;
  r.myTransportingFlag = aUnit.myTransportingFlag;
  r.myLocation = aUnit.myLocation;
  r.myCount = 1;
  r.mySelectedFlag = aUnit.mySelectedFlag;
  r.myIconBitmap = aUnit.myIconBitmap;
  const int locCommands = ComposeIcon(r);
  locStoreRect(aUnit.myIconRect, r.myOutRect);
  return locCommands;
}

int SYP_UnitWorldIcons::DrawFlagDot(const UnitView& aUnit, const KC_Vector3f* aPosition)
{
  if (!myDrawer || !ourServices.myProject)
    return 0;
  myParts.Resolve(myDrawer);
  const int locPrefab =
    myParts.myPrefabs[aUnit.myLocalTeamFlag ? SYP_IconParts::FRIENDLY_DOT : SYP_IconParts::ENEMY_DOT];
  const KC_Vector3f p = (aPosition ? *aPosition : aUnit.myPosition) + KC_Vector3f(0.0f, myIconOffset, 0.0f);
  float s[2] = {-1.0f, -1.0f};
  float locDistance = 0.0f;
  if (locPrefab < 0 || !ourServices.myProject(p, s, locDistance))
    return 0;
  const float sw = myDrawer->GetScreenWidthF(), sh = myDrawer->GetScreenHeightF();
  if (sw <= 0.0f || sh <= 0.0f)
    return 0;
  const float locScale = GetScale(locDistance, SCALE_UNIT_ICON);
  const float w = myIconWidth * locScale, h = myIconHeight * locScale;
  const float x = s[0] * sw - w * 0.5f, y = s[1] * sh - h * 0.5f;
  // The same rectangle in two units: pixels for the unit's view, screen fractions for the drawer.
  // On a screen 1000 wide, a dot 40 wide at 0.5 spans pixels 480 to 520 and fractions 0.48 to
  // 0.52.
  const float locPixels[4] = {x, y, x + w, y + h};
  const float r[4] = {x / sw, y / sh, (x + w) / sw, (y + h) / sh};
  myDrawer->DrawPrefab(uint32_t(locPrefab), r, locWithAlpha(aUnit.myColour, locAlphaByte(aUnit.myOpacity)), false);
  locStoreRect(aUnit.myIconRect, locPixels);
  return 1;
}

void SYP_UnitWorldIcons::GetEmptyIconSize(float& anOutWidth, float& anOutHeight) const
{
  anOutWidth = myIconWidth;
  anOutHeight = myIconHeight;
  const int p = SYP_IconParts::EMPTY;
  // The prefab's size counts only if the parts were resolved for the current drawer; otherwise the
  // general icon size is returned. Nothing is resolved here, which is why DrawEmptyIcon calls
  // Resolve first.
  if (myParts.myResolvedFor == myDrawer && myParts.myPrefabs[p] >= 0 && myParts.mySizes[p][0] > 0.0f &&
      myParts.mySizes[p][1] > 0.0f)
  {
    anOutWidth = myParts.mySizes[p][0];
    anOutHeight = myParts.mySizes[p][1];
  }
}

// The caller has already projected the point: it comes in screen fractions, and the distance
// serves only for the scale.
int SYP_UnitWorldIcons::DrawEmptyIcon(const float (&aScreenPoint)[2], float aDistance)
{
  if (!myDrawer)
    return 0;
  myParts.Resolve(myDrawer);
  const int locPrefab = myParts.myPrefabs[SYP_IconParts::EMPTY];
  const float sw = myDrawer->GetScreenWidthF(), sh = myDrawer->GetScreenHeightF();
  if (locPrefab < 0 || sw <= 0.0f || sh <= 0.0f)
    return 0;
  float w, h;
  GetEmptyIconSize(w, h);
  const float locScale = GetScale(aDistance, SCALE_UNIT_ICON);
  w *= locScale;
  h *= locScale;
  const float x = aScreenPoint[0] * sw - w * 0.5f, y = aScreenPoint[1] * sh - h * 0.5f;
  const float r[4] = {x / sw, y / sh, (x + w) / sw, (y + h) / sh};
  myDrawer->DrawPrefab(uint32_t(locPrefab), r, 0xFFFFFFFFu, false);
  return 1;
}

int SYP_UnitWorldIcons::DrawRequestIcon(const UnitView& aUnit, const RequestView& aRequest,
                                        const KC_Vector3f& aPosition, const Frame& aFrame)
{
  KG_GuiDrawer* d = myDrawer;
  const int locPrefab = locFindPrefab(d, aRequest.myIconPrefab);
  if (locPrefab < 0 || !ourServices.myProject)
    return 0;
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  if (sw <= 0.0f || sh <= 0.0f)
    return 0;
  float s[2] = {-1.0f, -1.0f};
  float locDistance = 0.0f;
  // Projected even when the unit has a rectangle, because the scale needs the distance. A failure
  // ends the drawing only if there is no rectangle either.
  const bool locOnScreen = ourServices.myProject(aPosition + KC_Vector3f(0.0f, myIconOffset, 0.0f), s, locDistance);
  // Above the unit's icon when it has one this frame, else above its point.
  const float* ir = aUnit.myIconRect;
  float cx, locBottom;
  if (ir && ir[2] > ir[0] && ir[3] > ir[1])
  {
    cx = (ir[0] + ir[2]) * 0.5f;
    locBottom = ir[1];
  }
  else if (locOnScreen)
  {
    cx = s[0] * sw;
    locBottom = s[1] * sh;
  }
  else
    return 0;
  float w = 0.0f, h = 0.0f;
  d->GetPrefabPartSize(uint32_t(locPrefab), 8, w, h);
  if (w <= 0.0f || h <= 0.0f)
  {
    w = myIconWidth;
    h = myIconHeight;
  }
  const float locScale = GetScale(locDistance, SCALE_REQUEST_ICON);
  w *= locScale;
  h *= locScale;
  // The bottom edge stays on the icon's top, so a larger scale makes the request grow upwards and
  // not over the unit's icon.
  const float r[4] = {(cx - w * 0.5f) / sw, (locBottom - h) / sh, (cx + w * 0.5f) / sw, locBottom / sh};
  d->DrawPrefab(uint32_t(locPrefab), r, 0xFFFFFFFFu, false);
  int locCommands = 1;

  const bool locInside = aFrame.myCursorX >= r[0] && aFrame.myCursorX <= r[2] && aFrame.myCursorY >= r[1] &&
                         aFrame.myCursorY <= r[3];
  if (!locInside)
    return locCommands;
  myRequestInsideFlag = true;
  UpdateRequestHover(true, aFrame.myNow);
  const KC_LocChar* locText = aRequest.myText.GetString();
  const int locLength = aRequest.myText.GetLength();
  // The text appears letter by letter, but its box is measured from the whole text, so it does not
  // move while letters are added.
  const int locShown = GetRevealedLetters(locLength, aFrame.myNow);
  const int locFont = ourServices.myFont;
  if (locShown > 0 && locFont >= 0 && locFont < d->GetFontCount())
  {
    const KC_Str<KC_LocChar> locRevealed(locText, locShown);
    float t[4];
    if (ourServices.myMeasureText)
      ourServices.myMeasureText(locText, r, t);
    else
    {
      // Right of the icon, centred on it, as wide as the whole text.
      const float tw = d->GetTextWidth(uint32_t(locFont), locText, locLength) / sw;
      const float th = d->GetFontHeight(uint32_t(locFont)) / sh;
      const float cy = (r[1] + r[3]) * 0.5f;
      t[0] = r[2] + 0.0075f;
      t[1] = cy - th * 0.5f;
      t[2] = t[0] + tw;
      t[3] = cy + th * 0.5f;
    }
    const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    locCommands +=
      d->DrawText(locFont, t, locRevealed.GetString(), locClip, myRequestTextColour, 1.0f, false, false);
  }
  // In a replay the icon and its text still show, but the mouse is not claimed and no request can
  // be accepted.
  if (aFrame.myReplayFlag)
    return locCommands;
  if (ourServices.mySetHudHasMouse)
    ourServices.mySetHudHasMouse();
  if (aFrame.myLeftPressFlag && aRequest.myOtherPlayerFlag && !aRequest.myAcceptedFlag)
  {
    if (ourServices.myAcceptRequest)
      ourServices.myAcceptRequest(aRequest.myId);
    if (aRequest.myType == 12 && ourServices.myOpenTacticalAids)
      ourServices.myOpenTacticalAids(aRequest.mySupportWeapon);
  }
  return locCommands;
}

// A set bar drawer takes over completely. The out point is then the unchanged world point, whereas
// DrawBar gives screen fractions with the distance as third value.
bool SYP_UnitWorldIcons::DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction,
                                       uint32_t aColour, KC_Vector3f* anOutScreenPoint)
{
  if (ourBarDrawer)
  {
    if (anOutScreenPoint)
      *anOutScreenPoint = aWorldPoint;
    return ourBarDrawer(aWorldPoint, aHealthFlag, aFraction, aColour);
  }
  return ourActive && ourActive->DrawBar(aWorldPoint, aHealthFlag, aFraction, aColour, anOutScreenPoint);
}

bool SYP_UnitWorldIcons::DrawBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction,
                                 uint32_t aColour, KC_Vector3f* anOutScreenPoint)
{
  KG_GuiDrawer* d = myDrawer;
  if (!d || !ourServices.myProject)
    return false;
  myParts.Resolve(d);
  const int locBack = aHealthFlag ? SYP_IconParts::SINGLE_HEALTH_BG : SYP_IconParts::SINGLE_PROGRESS_BG;
  const int locBar = aHealthFlag ? SYP_IconParts::SINGLE_HEALTH : SYP_IconParts::SINGLE_PROGRESS;
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  // The bar's prefab is required, while a missing background is merely left out further down.
  if (myParts.myPrefabs[locBar] < 0 || sw <= 0.0f || sh <= 0.0f)
    return false;
  float s[2] = {-1.0f, -1.0f};
  float locDistance = 0.0f;
  if (!ourServices.myProject(aWorldPoint + KC_Vector3f(0.0f, 2.0f * myIconOffset, 0.0f), s, locDistance))
    return false;
  const float locScale = GetScale(locDistance, aHealthFlag ? SCALE_SINGLE_HEALTH : SCALE_SINGLE_PROGRESS);
  const float locOffset = (aHealthFlag ? mySingleHealthOffset : mySingleProgressOffset) * locScale;
  // Each bar centred on the point, moved down by its pixel offset.
  auto locRect = [&](int aPart, float aFractionShown, float (&r)[4]) {
    float w, h;
    myParts.GetSize(d, aPart, myIconWidth, myIconHeight, w, h);
    w *= locScale;
    h *= locScale;
    const float x = s[0] * sw - w * 0.5f, y = s[1] * sh + locOffset - h * 0.5f;
    // The left edge comes from the full width and only the right edge follows the fraction. A bar
    // 100 wide centred on pixel 500 spans 450 to 475 at 0.25; values outside 0 to 1 are clamped.
    float f = aFractionShown < 0.0f ? 0.0f : aFractionShown > 1.0f ? 1.0f : aFractionShown;
    r[0] = x / sw;
    r[1] = y / sh;
    r[2] = (x + w * f) / sw;
    r[3] = (y + h) / sh;
    return f > 0.0f && h > 0.0f;
  };
  float r[4];
  if (myParts.myPrefabs[locBack] >= 0 && locRect(locBack, 1.0f, r))
    d->DrawPrefab(uint32_t(myParts.myPrefabs[locBack]), r, 0xFFFFFFFFu, false);
  // An empty bar draws nothing over its background, yet the method still returns true because the
  // point was on screen.
  if (locRect(locBar, aFraction, r))
    d->DrawPrefab(uint32_t(myParts.myPrefabs[locBar]), r, aColour, false);
  if (anOutScreenPoint)
    *anOutScreenPoint = KC_Vector3f(s[0], s[1], locDistance);
  return true;
}
