#include "syp_unitworldicons.h"

#include "zek.h"

#include <new>

SYP_UnitWorldIcons::BarDrawer SYP_UnitWorldIcons::ourBarDrawer = nullptr;

SYP_UnitWorldIcons* SYP_UnitWorldIcons::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*)
{
  if (!aDrawer)
    return nullptr;
  return new (std::nothrow) SYP_UnitWorldIcons();
}

SYP_UnitWorldIcons::~SYP_UnitWorldIcons() = default;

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
  for (int k = 0; k < NUM_SCALE_KINDS; ++k)
  {
    myScales[k].myMin = locIcons->GetMemberValueFloat(locKinds[k][0]);
    myScales[k].myMax = locIcons->GetMemberValueFloat(locKinds[k][1]);
    myScales[k].myMegaMap = locIcons->GetMemberValueFloat(locKinds[k][2]);
  }
  myIconWidth = locIcons->GetMemberValueFloat("myUnitIconSourceSize.x");
  myIconHeight = locIcons->GetMemberValueFloat("myUnitIconSourceSize.z");
  myUnselectedOpacity = locIcons->GetMemberValueFloat("myUnitIconUnselectedOpacity");
  myAttackLitTime = locIcons->GetMemberValueFloat("myUnitAttackedLitTime");
  myAttackFadeTime = locIcons->GetMemberValueFloat("myUnitAttackedFadeTime");
  return true;
}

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
  const float locT = (1000.0f - locDistance) * 0.001f;
  const float locScale = locMin + (locMax - locMin) * locT;
  return float(int(locScale * 32.0f)) / 32.0f;
}

float SYP_UnitWorldIcons::GetAttackAlpha(float aShotTime, float aNow) const
{
  const float locSince = aNow - aShotTime;
  if (locSince < 0.0f || locSince > myAttackLitTime + myAttackFadeTime)
    return -1.0f;
  if (locSince <= myAttackLitTime)
    return 1.0f;
  const float locAlpha = 1.0f - (locSince - myAttackLitTime) / (myAttackFadeTime + myAttackLitTime);
  return locAlpha < 0.0f ? 0.0f : locAlpha;
}

bool SYP_UnitWorldIcons::GetSquadIconPosition(const KC_Vector3f* somePositions, const bool* someVisibleFlags,
                                              int aCount, KC_Vector3f& anOutPosition)
{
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
    if (!IsRequestHovered())
      myRequestHoverStart = aNow;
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
  return locLetters >= float(aTextLength) ? aTextLength : int(locLetters);
}

bool SYP_UnitWorldIcons::DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction,
                                       uint32_t aColour, KC_Vector3f* anOutScreenPoint)
{
  if (anOutScreenPoint)
    *anOutScreenPoint = aWorldPoint;
  return ourBarDrawer && ourBarDrawer(aWorldPoint, aHealthFlag, aFraction, aColour);
}
