/*
 * Turns the icon settings of the game data into drawer commands for one unit icon. SYP_IconParts
 * holds a name, offset, prefab index and size for each part: Read and SetPrefab store names and
 * drop the earlier lookup, Resolve turns names into indices, and the drawing methods use those
 * indices without resolving, so Resolve has to run first. SYP_UnitWorldIcons fills its parts in
 * ReadSettings; ComposeIcon resolves them, lays the icon out in pixels and queues it in screen
 * fractions. Scale, attack fade, squad position, request marks and hover text are worked out
 * separately and draw nothing.
 */
#include "syp_unitworldicons.h"

#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "zek.h"

#include <cstdio>
#include <new>

namespace
{
  // The settings member of each part's prefab and offset.
  const char* const locPartNames[SYP_IconParts::RANK_0][2] = {
    {"myBackgroundPrefab", "myBackgroundOffset"},
    {"myBackgroundSelectedPrefab", "myBackgroundOffset"},
    {"myTransportingPrefab", "myTransportingOffset"},
    {"myTransportingSelectedPrefab", "myTransportingOffset"},
    {"myInBuildingPrefab", "myInBuildingOffset"},
    {"myInForestPrefab", "myInForestOffset"},
    {"myInTransportPrefab", "myInTransportOffset"},
    {"myHealthPrefab", "myHealthOffset"},
    {"myHoldFirePrefab", "myHoldFireOffset"},
    {"myInfantryDotPrefab", "myInfantryDotOffset"},
    {"myReloadPrefab", "myReloadOffset"},
  };

  // Reads a ground-plane style pair: x is the horizontal offset and z the vertical one. Each half
  // is looked up alone, so a missing one becomes 0 and the other still counts.
  void locReadOffset(const Zek* someSettings, const char* aName, float (&anOut)[2])
  {
    char locPath[96];
    snprintf(locPath, sizeof(locPath), "%s.x", aName);
    anOut[0] = someSettings->GetMember(locPath, 2) ? someSettings->GetMemberValueFloat(locPath, 2) : 0.0f;
    snprintf(locPath, sizeof(locPath), "%s.z", aName);
    anOut[1] = someSettings->GetMember(locPath, 2) ? someSettings->GetMemberValueFloat(locPath, 2) : 0.0f;
  }

  // The world icons' own parts, drawn without an offset.
  const char* const locWorldPartNames[SYP_IconParts::NUM_PARTS - SYP_IconParts::FRIENDLY_DOT] = {
    "myBackgroundFriendlyDotPrefab", "myBackgroundEnemyDotPrefab", "myBackgroundEmptyPrefab", "mySingleHealthPrefab",
    "mySingleHealthBGPrefab",        "mySingleProgressPrefab",     "mySingleProgressBGPrefab",
  };

  // Replaces the top byte and keeps the rest: 0xFFFF7F00 with alpha 128 gives 0x80FF7F00.
  uint32_t locWithAlpha(uint32_t aColour, uint8_t anAlpha) { return (aColour & 0x00FFFFFFu) | (uint32_t(anAlpha) << 24); }

  // A resolved part's rectangle in screen fractions (aPart in range) at its
  // offset, its width cut to the fraction; anInvWidth and anInvHeight are 1
  // over the screen's size (above 0). False when it has no prefab or no
  // area.
  inline bool locPartRect(const SYP_IconParts& someParts, int aPart, float aLeft, float aTop, float aScale,
                          float anIconWidth, float anIconHeight, float aWidthFraction, float anInvWidth,
                          float anInvHeight, float (&anOutRect)[4])
  {
    // Covers both a name the drawer does not have and parts that were not resolved yet, since the
    // constructor also sets -1.
    if (someParts.myPrefabs[aPart] < 0)
      return false;
    // Both sizes must be above 0 to be used; if either is not, width and height both fall back to
    // the icon size, so the two sources are never mixed.
    float w = someParts.mySizes[aPart][0], h = someParts.mySizes[aPart][1];
    if (!(w > 0.0f && h > 0.0f))
    {
      w = anIconWidth;
      h = anIconHeight;
    }
    const float locLeft = aLeft + someParts.myOffsets[aPart][0] * aScale;
    const float locTop = aTop + someParts.myOffsets[aPart][1] * aScale;
    // Only the right edge moves with the fraction; the left edge and the height stay. With left
    // 100, offset 4, scale 0.5, width 48 and fraction 0.5 the part runs from 102 to 114 pixels.
    float locFraction = aWidthFraction < 0.0f ? 0.0f : (aWidthFraction > 1.0f ? 1.0f : aWidthFraction);
    const float locRight = locLeft + w * aScale * locFraction;
    // A fraction of 0 ends here, so an empty health bar stages nothing. The output rectangle is
    // untouched on every false return.
    if (locRight <= locLeft || h * aScale <= 0.0f)
      return false;
    anOutRect[0] = locLeft * anInvWidth;
    anOutRect[1] = locTop * anInvHeight;
    anOutRect[2] = locRight * anInvWidth;
    anOutRect[3] = (locTop + h * aScale) * anInvHeight;
    return true;
  }

  // The part queued; false when it has no prefab or no area.
  inline bool locDrawPart(const SYP_IconParts& someParts, KG_GuiDrawer* aDrawer, int aPart, float aLeft, float aTop,
                          float aScale, float anIconWidth, float anIconHeight, uint32_t aColour, float aWidthFraction,
                          float anInvWidth, float anInvHeight)
  {
    float r[4];
    if (!locPartRect(someParts, aPart, aLeft, aTop, aScale, anIconWidth, anIconHeight, aWidthFraction, anInvWidth,
                     anInvHeight, r))
      return false;
    // Width and height are above 0 here, so the drawer queues it.
    aDrawer->DrawPrefab(uint32_t(someParts.myPrefabs[aPart]), r, aColour, false);
    return true;
  }
}

SYP_IconParts::SYP_IconParts()
{
  for (int& p : myPrefabs)
    p = -1;
}

// Takes effect at the next Resolve; until then the index of the previous name stays in use. Null
// clears the name, and a part out of range is ignored.
void SYP_IconParts::SetPrefab(int aPart, const char* aName)
{
  if (aPart < 0 || aPart >= NUM_PARTS)
    return;
  myNames[aPart] = aName ? aName : "";
  myResolvedFor = nullptr;
}

// Replaces every name and offset instead of merging: a member missing from the settings empties a
// name set earlier. Null settings change nothing.
void SYP_IconParts::Read(const Zek* someSettings)
{
  if (!someSettings)
    return;
  char locName[64];
  for (int p = 0; p < NUM_PARTS; ++p)
  {
    const char* locPrefab = nullptr;
    const char* locOffset = nullptr;
    // The ranges follow the order of the Part enum, which the two name tables share by index, so a
    // part inserted in the enum needs its entry at the same place. Part RANK_0 + 3, for instance,
    // reads "myRankPrefab_3", and all ranks share one offset.
    if (p < RANK_0)
    {
      locPrefab = locPartNames[p][0];
      locOffset = locPartNames[p][1];
    }
    else if (p < COMBINED_TYPE_0)
    {
      snprintf(locName, sizeof(locName), "myRankPrefab_%d", p - RANK_0);
      locPrefab = locName;
      locOffset = "myRankOffset";
    }
    else if (p < FRIENDLY_DOT)
    {
      snprintf(locName, sizeof(locName), "myCombinedType_%d", p - COMBINED_TYPE_0);
      locPrefab = locName;
      locOffset = "myUnitTypeOffset";
    }
    else
      locPrefab = locWorldPartNames[p - FRIENDLY_DOT];
    const char* v = someSettings->GetMember(locPrefab, 2) ? someSettings->GetMemberValue(locPrefab, 2) : nullptr;
    myNames[p] = v ? v : "";
    if (locOffset)
      locReadOffset(someSettings, locOffset, myOffsets[p]);
    else
      myOffsets[p][0] = myOffsets[p][1] = 0.0f;
  }
  // Kept a second time outside the part offsets because ComposeIcon also places the unit type's
  // bitmap with it, and a bitmap has no part of its own.
  locReadOffset(someSettings, "myUnitTypeOffset", myUnitTypeOffset);
  myResolvedFor = nullptr;
}

void SYP_IconParts::Resolve(const KG_GuiDrawer* aDrawer)
{
  // The lookup is remembered per drawer, so calling this for every icon is cheap. A prefab the
  // same drawer gains later is found only after Read or SetPrefab has cleared the memory.
  if (myResolvedFor == aDrawer)
    return;
  myResolvedFor = aDrawer;
  for (int p = 0; p < NUM_PARTS; ++p)
  {
    myPrefabs[p] = -1;
    // Zero is the mark for "use the icon size" in locPartRect and GetSize, and it also clears
    // sizes left from another drawer.
    mySizes[p][0] = mySizes[p][1] = 0.0f;
    if (myNames[p].empty() || !aDrawer)
      continue;
    // Not GetPrefabIndex: a missing part must draw nothing, not prefab 0.
    const uint32_t locHash = KC_Adler32Hash(myNames[p].c_str());
    for (int i = 0; i < aDrawer->GetPrefabCount(); ++i)
      if (aDrawer->GetPrefab(i).myNameHash == locHash)
      {
        myPrefabs[p] = i;
        aDrawer->GetPrefabPartSize(uint32_t(i), 8, mySizes[p][0], mySizes[p][1]);
        break;
      }
  }
}

void SYP_IconParts::GetSize(const KG_GuiDrawer* aDrawer, int aPart, float anIconWidth, float anIconHeight,
                            float& anOutWidth, float& anOutHeight) const
{
  // Set first so that every early return already leaves the icon size as the answer.
  anOutWidth = anIconWidth;
  anOutHeight = anIconHeight;
  if (aPart < 0 || aPart >= NUM_PARTS || myPrefabs[aPart] < 0 || !aDrawer)
    return;
  const float w = mySizes[aPart][0], h = mySizes[aPart][1];
  if (w > 0.0f && h > 0.0f)
  {
    anOutWidth = w;
    anOutHeight = h;
  }
}

bool SYP_IconParts::Draw(KG_GuiDrawer* aDrawer, int aPart, float aLeft, float aTop, float aScale, float anIconWidth,
                         float anIconHeight, uint32_t aColour, float aWidthFraction) const
{
  if (!aDrawer || aPart < 0 || aPart >= NUM_PARTS)
    return false;
  // The size is checked before the divisions below, as a screen of no size would give infinite
  // factors.
  const float sw = aDrawer->GetScreenWidthF(), sh = aDrawer->GetScreenHeightF();
  if (sw <= 0.0f || sh <= 0.0f)
    return false;
  return locDrawPart(*this, aDrawer, aPart, aLeft, aTop, aScale, anIconWidth, anIconHeight, aColour, aWidthFraction,
                     1.0f / sw, 1.0f / sh);
}

bool SYP_IconParts::DrawScaled(KG_GuiDrawer* aDrawer, int aPart, float aLeft, float aTop, float aScale,
                               float anIconWidth, float anIconHeight, uint32_t aColour, float aWidthFraction,
                               float anInvWidth, float anInvHeight) const
{
  // The inverse sizes are taken as given, without the screen check that Draw makes.
  if (!aDrawer || aPart < 0 || aPart >= NUM_PARTS)
    return false;
  return locDrawPart(*this, aDrawer, aPart, aLeft, aTop, aScale, anIconWidth, anIconHeight, aColour, aWidthFraction,
                     anInvWidth, anInvHeight);
}

bool SYP_IconParts::StageScaled(int aPart, float aLeft, float aTop, float aScale, float anIconWidth,
                                float anIconHeight, uint32_t aColour, float aWidthFraction, float anInvWidth,
                                float anInvHeight, int& anOutPrefab, uint32_t& anOutColour,
                                float (&anOutRect)[4]) const
{
  // On failure none of the outputs is written, so the caller must not count the slot as filled.
  if (aPart < 0 || aPart >= NUM_PARTS ||
      !locPartRect(*this, aPart, aLeft, aTop, aScale, anIconWidth, anIconHeight, aWidthFraction, anInvWidth,
                   anInvHeight, anOutRect))
    return false;
  anOutPrefab = myPrefabs[aPart];
  anOutColour = aColour;
  return true;
}

SYP_UnitWorldIcons::BarDrawer SYP_UnitWorldIcons::ourBarDrawer = nullptr;
SYP_UnitWorldIcons* SYP_UnitWorldIcons::ourActive = nullptr;
SYP_UnitWorldIcons::Services SYP_UnitWorldIcons::ourServices;

// The caller owns the result. The newest instance becomes ourActive, replacing an earlier one
// without deleting it; a failed allocation returns null and leaves ourActive alone.
SYP_UnitWorldIcons* SYP_UnitWorldIcons::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*)
{
  if (!aDrawer)
    return nullptr;
  SYP_UnitWorldIcons* locIcons = new (std::nothrow) SYP_UnitWorldIcons();
  if (locIcons)
  {
    locIcons->myDrawer = aDrawer;
    ourActive = locIcons;
  }
  return locIcons;
}

SYP_UnitWorldIcons::~SYP_UnitWorldIcons()
{
  // An older instance may be destroyed after a newer one was made; the test keeps that from
  // clearing the newer one's entry.
  if (ourActive == this)
    ourActive = nullptr;
}

bool SYP_UnitWorldIcons::ReadSettings(const Zek* aGameData)
{
  const Zek* locIcons = aGameData ? aGameData->GetMember("myPlayState.myUnitWorldIcons", 2) : nullptr;
  if (!locIcons)
    return false;
  static const char* const locKinds[NUM_SCALE_KINDS][3] = {
    {"myUnitIconScaleMin", "myUnitIconScaleMax", "myUnitIconMegaMapScale"},
    {"myRequestIconScaleMin", "myRequestIconScaleMax", "myRequestIconMegaMapScale"},
    {"mySingleProgressScaleMin", "mySingleProgressScaleMax", "mySingleProgressMegaMapScale"},
    {"mySingleHealthScaleMin", "mySingleHealthScaleMax", "mySingleHealthMegaMapScale"},
  };
  // The rows of the name table are in the order of ScaleKind, since k indexes both.
  for (int k = 0; k < NUM_SCALE_KINDS; ++k)
  {
    myScales[k].myMin = locIcons->GetMemberValueFloat(locKinds[k][0]);
    myScales[k].myMax = locIcons->GetMemberValueFloat(locKinds[k][1]);
    myScales[k].myMegaMap = locIcons->GetMemberValueFloat(locKinds[k][2]);
  }
  // A missing or zero icon size keeps the one before: a zero-sized icon
  // would hide every unit.
  const float locWidth = locIcons->GetMemberValueFloat("myUnitIconSourceSize.x", 2);
  const float locHeight = locIcons->GetMemberValueFloat("myUnitIconSourceSize.z", 2);
  if (locWidth > 0.0f && locHeight > 0.0f)
  {
    myIconWidth = locWidth;
    myIconHeight = locHeight;
  }
  myParts.Read(locIcons);
  myUnselectedOpacity = locIcons->GetMemberValueFloat("myUnitIconUnselectedOpacity");
  myAttackLitTime = locIcons->GetMemberValueFloat("myUnitAttackedLitTime");
  myAttackFadeTime = locIcons->GetMemberValueFloat("myUnitAttackedFadeTime");
  myIconOffset = locIcons->GetMemberValueFloat("myUnitIconOffset");
  mySingleHealthOffset = locIcons->GetMemberValueFloat("mySingleHealthOffset");
  mySingleProgressOffset = locIcons->GetMemberValueFloat("mySingleProgressOffset");
  return true;
}

// An unknown kind is treated as the unit icon. On the mega map the distance is ignored and the
// result is not rounded.
float SYP_UnitWorldIcons::GetScale(float aDistance, int aKind) const
{
  if (aKind < 0 || aKind >= NUM_SCALE_KINDS)
    aKind = SCALE_UNIT_ICON;
  const ScaleRange& locRange = myScales[aKind];
  if (myMegaMapFlag)
    return myGuiScale * locRange.myMegaMap;
  float locDistance = aDistance < 0.1f ? 0.1f : aDistance;
  if (locDistance > 999.9f)
    locDistance = 999.9f;
  const float locMin = locRange.myMin * myGuiScale;
  const float locMax = locRange.myMax * myGuiScale;
  // The clamp keeps this between 0.0001 and 0.9999, so neither end of the range is fully reached.
  const float locT = (1000.0f - locDistance) * 0.001f;
  const float locScale = locMin + (locMax - locMin) * locT;
  // Cutting to steps of 1/32 keeps small camera moves from changing the size. With a range of 0.5
  // to 1, GUI scale 1 and distance 200 the scale is 0.9, times 32 is 28.8, cut to 28, which gives
  // 0.875.
  return float(int(locScale * 32.0f)) / 32.0f;
}

float SYP_UnitWorldIcons::GetAttackAlpha(float aShotTime, float aNow) const
{
  const float locSince = aNow - aShotTime;
  // A shot time later than now counts as no attack, as does one whose lit and fade times have both
  // passed.
  if (locSince < 0.0f || locSince > myAttackLitTime + myAttackFadeTime)
    return -1.0f;
  if (locSince <= myAttackLitTime)
    return 1.0f;
  // The divisor is the sum of both times. With 2 lit and 2 fading the alpha is 0.75 at 3 after the
  // shot and 0.5 at 4, and beyond that the method returns -1. The sum cannot be 0 here, because
  // such a case has already returned above.
  const float locAlpha = 1.0f - (locSince - myAttackLitTime) / (myAttackFadeTime + myAttackLitTime);
  return locAlpha < 0.0f ? 0.0f : locAlpha;
}

bool SYP_UnitWorldIcons::GetSquadIconPosition(const KC_Vector3f* somePositions, const bool* someVisibleFlags,
                                              int aCount, KC_Vector3f& anOutPosition)
{
  // Hidden members do not pull the icon: visible ones at x 10 and 20 with a hidden one at 90 give
  // 15. With none visible the output keeps its old value.
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  int locVisible = 0;
  for (int i = 0; i < aCount; ++i)
    if (someVisibleFlags[i])
    {
      locSum = locSum + somePositions[i];
      ++locVisible;
    }
  if (!locVisible)
    return false;
  anOutPosition = locSum * (1.0f / float(locVisible));
  return true;
}

void SYP_UnitWorldIcons::GetRequestMarks(const int* someRequestTypes, int aCount,
                                         bool someOutMarks[NUM_COMBINED_TYPES])
{
  // All marks are cleared first, so the array needs no preparation. Marks are only ever set after
  // that, so repeated request types do no harm, and types without a case are skipped.
  for (int c = 0; c < NUM_COMBINED_TYPES; ++c)
    someOutMarks[c] = false;
  for (int i = 0; i < aCount; ++i)
    switch (someRequestTypes[i])
    {
    case 7:
      someOutMarks[2] = true;
      break;
    case 8:
      someOutMarks[6] = true;
      break;
    case 9:
      someOutMarks[0] = someOutMarks[1] = true;
      break;
    case 10:
      someOutMarks[4] = true;
      break;
    case 11:
      someOutMarks[7] = someOutMarks[8] = true;
      break;
    default:
      break;
    }
}

void SYP_UnitWorldIcons::UpdateRequestHover(bool anInsideFlag, float aNow)
{
  if (anInsideFlag)
  {
    // Tested before the end is cleared. The other way round, coming back to the icon would look
    // like a hover still running and keep the old start, so the text would not type out anew.
    if (!IsRequestHovered())
      myRequestHoverStart = aNow;
    // While the cursor stays inside, the start is kept, which lets the letters go on counting
    // across frames.
    myRequestHoverEnd = -1.0f;
  }
  else if (IsRequestHovered())
    myRequestHoverEnd = aNow;
}

int SYP_UnitWorldIcons::GetRevealedLetters(int aTextLength, float aNow) const
{
  if (!IsRequestHovered() || aTextLength <= 0)
    return 0;
  // A little slack so that a whole number of letters is not lost to the
  // rounding of the frame times.
  const float locLetters = (aNow - myRequestHoverStart) * float(REQUEST_TEXT_CHARS_PER_SECOND) + 0.001f;
  if (locLetters <= 0.0f)
    return 0;
  // At 100 letters a second, 0.25 seconds show 25 letters. Comparing as floats first caps a long
  // hover at the text length before the conversion to int.
  return locLetters >= float(aTextLength) ? aTextLength : int(locLetters);
}

int SYP_UnitWorldIcons::ComposeIcon(IconRecord& aRecord)
{
  KG_GuiDrawer* d = myDrawer;
  if (!d)
    return 0;
  // Has to come before any part is staged, or the prefab indices could be stale or still -1.
  myParts.Resolve(d);
  // The unit type's icon: its bitmap, found by name in the drawer's loaded
  // bitmaps, else the combined type's prefab. Asked first, before any of
  // the icon's figures is worked out.
  const int locBitmap = aRecord.myIconBitmap ? d->AddBitmap(aRecord.myIconBitmap) : -1;
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  const float s = aRecord.myScale;
  const float w = myIconWidth * s, h = myIconHeight * s;
  // The record's point is the icon's centre: 0.5 on a screen 1024 wide with an icon 48 wide at
  // scale 0.5 gives 500 to 524.
  const float locLeft = aRecord.myX * sw - w * 0.5f;
  const float locTop = aRecord.myY * sh - h * 0.5f;
  // Written before the screen check, so the caller gets a rectangle even when nothing is queued.
  aRecord.myOutRect[0] = locLeft;
  aRecord.myOutRect[1] = locTop;
  aRecord.myOutRect[2] = locLeft + w;
  aRecord.myOutRect[3] = locTop + h;
  uint8_t locAlpha = aRecord.myAlpha;
  // Left and top edges count as inside, right and bottom do not, so icons that touch cannot both
  // take the cursor there.
  if (myMegaMapFlag && myCursorX * sw >= locLeft && myCursorX * sw < locLeft + w && myCursorY * sh >= locTop &&
      myCursorY * sh < locTop + h)
    locAlpha = 255;
  // Most parts are tinted white; the unit type icon and the health bar carry the record's colour.
  const uint32_t locWhite = locWithAlpha(0xFFFFFFFFu, locAlpha);
  const uint32_t locColour = locWithAlpha(aRecord.myColour, locAlpha);
  // None of the icon draws on a screen of no size.
  if (!(sw > 0.0f && sh > 0.0f))
    return 0;
  const float iw = myIconWidth, ih = myIconHeight;
  const float ix = 1.0f / sw, iy = 1.0f / sh;
  const SYP_IconParts& p = myParts;
  // The parts are worked out first and queued as one run.
  KG_GuiDrawer::QueuedPart locParts[8];
  // At most seven entries are filled: background, transporting, unit type, location, health, hold
  // fire and rank. A new part beyond eight needs a larger array, as the lambda makes no bounds
  // check.
  int locCount = 0;
  // The slot is claimed only when the part has an area, so skipped parts leave no gap in the run.
  const auto locPart = [&](int aPart, uint32_t aPartColour, float aFraction) {
    KG_GuiDrawer::QueuedPart& e = locParts[locCount];
    if (locPartRect(p, aPart, locLeft, locTop, s, iw, ih, aFraction, ix, iy, e.myRect))
    {
      e.myPrefab = p.myPrefabs[aPart];
      e.myBitmap = -1;
      e.myColor = aPartColour;
      ++locCount;
    }
  };
  locPart(aRecord.mySelectedFlag ? SYP_IconParts::BACKGROUND_SELECTED : SYP_IconParts::BACKGROUND, locWhite, 1.0f);
  if (aRecord.myTransportingFlag)
    locPart(aRecord.mySelectedFlag ? SYP_IconParts::TRANSPORTING_SELECTED : SYP_IconParts::TRANSPORTING, locWhite,
            1.0f);
  if (locBitmap >= 0)
  {
    // The bitmap is stretched to the full icon size, with its offset scaled like the other parts.
    // An entry names either a prefab or a bitmap and sets the other to -1.
    const float x = locLeft + p.myUnitTypeOffset[0] * s, y = locTop + p.myUnitTypeOffset[1] * s;
    KG_GuiDrawer::QueuedPart& e = locParts[locCount++];
    e.myPrefab = -1;
    e.myBitmap = locBitmap;
    e.myColor = locColour;
    e.myRect[0] = x / sw;
    e.myRect[1] = y / sh;
    e.myRect[2] = (x + w) / sw;
    e.myRect[3] = (y + h) / sh;
  }
  else if (aRecord.myCombinedType >= 0 && aRecord.myCombinedType < NUM_COMBINED_TYPES)
    locPart(SYP_IconParts::COMBINED_TYPE_0 + aRecord.myCombinedType, locColour, 1.0f);
  // Relies on IN_BUILDING, IN_FOREST and IN_TRANSPORT being consecutive in the enum: location 2
  // gives IN_FOREST.
  if (aRecord.myLocation >= 1 && aRecord.myLocation <= 3)
    locPart(SYP_IconParts::IN_BUILDING + aRecord.myLocation - 1, locWhite, 1.0f);
  // While the unit blinks, the pulse replaces the icon's alpha for the health bar alone: 0.5 gives
  // 127 and 0 makes it fully transparent. A pulse below 0 uses the icon's alpha.
  const uint8_t locHealthAlpha =
    aRecord.myBlinkPulse >= 0.0f ? uint8_t(aRecord.myBlinkPulse > 1.0f ? 255.0f : aRecord.myBlinkPulse * 255.0f)
                                 : locAlpha;
  locPart(SYP_IconParts::HEALTH, locWithAlpha(aRecord.myColour, locHealthAlpha), aRecord.myHealthFraction);
  if (aRecord.myHoldFireFlag)
    locPart(SYP_IconParts::HOLD_FIRE, locWhite, 1.0f);
  // Rank 0 asks for a prefab of its own; only values outside 0 to 4, such as the default -1, leave
  // the rank out.
  if (aRecord.myRank >= 0 && aRecord.myRank <= 4)
    locPart(SYP_IconParts::RANK_0 + aRecord.myRank, locWhite, 1.0f);
  const int q = d->DrawParts(locParts, locCount);
  int n = q;
  if (aRecord.myCount > 1)
  {
    char locText[16];
    snprintf(locText, sizeof(locText), "%u", aRecord.myCount);
    // The inset of 3 and 6 pixels is not scaled with the icon, unlike the part offsets.
    const float r[4] = {(locLeft + 3.0f) / sw, (locTop + 6.0f) / sh, (locLeft + w) / sw, (locTop + h) / sh};
    n += d->DrawNarrowText(0, r, locText, locWhite, false);
  }
  return n;
}

// Overwrites the scale in the caller's record. The fixed mega-map scale applies only while
// SetMegaMap is on; otherwise distance 0 gives the near end of the range.
int SYP_UnitWorldIcons::DrawIconAtScreen(IconRecord& aRecord)
{
  aRecord.myScale = GetScale(0.0f, SCALE_UNIT_ICON);
  return ComposeIcon(aRecord);
}

