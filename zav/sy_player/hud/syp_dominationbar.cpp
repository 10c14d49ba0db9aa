/*
 * Draws the two sides' models as one bar split at the current domination position, or one side's
 * model alone, and changes their animation as destruction grows. Setup has to succeed before Draw
 * can show both models, because it loads them through the GUI drawer and reads the camera and
 * thresholds. ReadBarRect caches the rectangle on Init, on Setup and with each layout description,
 * and Draw works from that copy. Each completed Draw uses up the highlight and leaves the split
 * and the right edge to be read afterwards.
 */
#include "syp_dominationbar.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "km_angleutils.h"
#include "sy3d_render.h"
#include "zavp_matchbars.h"
#include "zek.h"

#include <new>

SYP_DominationBar::SYP_DominationBar(KG_Gui* aGui, int anId) : KG_Widget(aGui, anId) {}

SYP_DominationBar::~SYP_DominationBar() {}

SYP_DominationBar* SYP_DominationBar::Create(const KG_WidgetDescription& aDescription)
{
  SYP_DominationBar* locBar = new (std::nothrow) SYP_DominationBar(aDescription.myParent, aDescription.myId);
  if (!locBar)
    return nullptr;
  if (!locBar->Init(aDescription))
  {
    delete locBar;
    return nullptr;
  }
  return locBar;
}

void SYP_DominationBar::Register(KG_Factory& aFactory)
{
  aFactory.RegisterWidgetType("SYP_DominationBar", new KG_Factory::FactoryT<SYP_DominationBar>);
}

bool SYP_DominationBar::Init(const KG_WidgetDescription& aDescription)
{
  if (!KG_Widget::Init(aDescription))
  {
    KC_ERROR("SYP_DominationBar::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  ReadBarRect();
  return true;
}

void SYP_DominationBar::ReadBarRect()
{
  // Draw needs edges, not sizes: x 0.3 with width 0.4 is kept as left 0.3 and right 0.7. A move
  // that bypasses SetRect is not seen until this runs again.
  myBarRect[0] = GetX();
  myBarRect[1] = GetY();
  myBarRect[2] = GetX() + GetWidth();
  myBarRect[3] = GetY() + GetHeight();
}

bool SYP_DominationBar::Setup(const Zek* aData)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  for (int s = 0; s < 2; ++s)
  {
    const char* locFile = ZAVP_MatchBars::GetModelFile(s);
    // A missing drawer, an empty file name or a failed load ends in a negative index, and Setup
    // then stops before the camera and thresholds are read.
    myModels[s] = locDrawer && locFile && locFile[0] ? locDrawer->AddModel(locFile) : -1;
    if (myModels[s] < 0)
      return false;
  }
  ReadBarRect();
  auto locFloat = [aData](const char* aPath, float aDefault) {
    // The member is looked up first so that an absent one yields the default; null data yields the
    // defaults throughout.
    const Zek* m = aData ? aData->GetMember(aPath, 0) : nullptr;
    return m ? aData->GetMemberValueFloat(aPath, 0) : aDefault;
  };
  myModelPosition[0] = locFloat("myDominationBar.myModelPosition.myX", 0.0f);
  myModelPosition[1] = locFloat("myDominationBar.myModelPosition.myY", 0.0f);
  myModelPosition[2] = locFloat("myDominationBar.myModelPosition.myZ", 8.0f);
  myModelHeading = KM_AngleUtils::DegToRad(locFloat("myDominationBar.myModelHeading", 0.0f));
  myCameraPitch = KM_AngleUtils::DegToRad(locFloat("myDominationBar.myCameraPitch", 0.0f));
  myCameraFov = KM_AngleUtils::DegToRad(locFloat("myDominationBar.myCameraFOV", 0.0f));
  myDestructionLevels[0] = locFloat("myDominationBar.myDestructionLevel2", 0.0f);
  myDestructionLevels[1] = locFloat("myDominationBar.myDestructionLevel3", 0.0f);
  myDestructionLevels[2] = locFloat("myDominationBar.myDestructionLevel4", 0.0f);
  // GetStateFor never returns -1, so the next Draw is sure to start an animation on the newly
  // loaded models.
  myAnimationState = -1;
  return true;
}

bool SYP_DominationBar::SetRect(const KG_WidgetDescription& aDescription)
{
  // The qualified call matters: ApplyDescription of this class forwards to SetRect, so an
  // unqualified call would recurse without end.
  const bool locResult = KG_Widget::ApplyDescription(aDescription);
  ReadBarRect();
  return locResult;
}

bool SYP_DominationBar::ApplyDescription(const KG_WidgetDescription& aDescription) { return SetRect(aDescription); }

int SYP_DominationBar::GetStateFor(float aMeanRatio) const
{
  // A mean ratio of 0.25 already counts as full destruction. With thresholds 0.2, 0.5 and 0.8, a
  // ratio of 0.15 gives d = 0.6 and state 2.
  float d = 4.0f * aMeanRatio;
  if (d > 1.0f)
    d = 1.0f;
  // The thresholds are tested from the highest down, so the first one passed decides. With all
  // three at their default 0, any ratio above 0 gives state 3.
  if (d > myDestructionLevels[2])
    return 3;
  if (d > myDestructionLevels[1])
    return 2;
  if (d > myDestructionLevels[0])
    return 1;
  return 0;
}

const char* SYP_DominationBar::GetAnimationName(int aState)
{
  static const char* const locNames[4] = {"STND", "WALK", "BACK", "READ"};
  return aState >= 0 && aState < 4 ? locNames[aState] : "STND";
}

void SYP_DominationBar::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!SY3D_Render::GetInstance() || !locDrawer)
    return;
  const int locState = GetStateFor(ZAVP_MatchBars::GetDestructionRatio());
  // The animation is started only on a change of state; starting it on each draw would keep it at
  // its beginning.
  if (locState != myAnimationState)
  {
    const uint32_t locName = KC_Adler32Hash(GetAnimationName(locState));
    for (int m : myModels)
      if (m >= 0 && m < locDrawer->GetModelCount())
        locDrawer->PlayModelAnimation(uint32_t(m), locName, -1.0f);
    myAnimationState = locState;
  }

  uint32_t locColour = 0xFFFFFFFFu, locSecond = 0xFF7F7F7Fu;
  if (myMode == MODE_FIRST_SIDE || myMode == MODE_SECOND_SIDE)
  {
    // In the one-sided modes the colours show the widget's state: full white when highlighted,
    // grey when merely enabled, and a first colour with lowered alpha when not enabled.
    if (GetStatus() == WIDGETSTATUS_ENABLED)
    {
      locColour = myHighlight ? 0xFFFFFFFFu : 0xFF9F9F9Fu;
      locSecond = myHighlight ? 0xFFFFFFFFu : 0x00000000u;
    }
    else
    {
      locColour = 0x7FFFFFFFu;
      locSecond = 0xFFFFFFFFu;
    }
  }
  // The highlight lasts for one draw, so whoever wants it to stay must set it again before each
  // one.
  myHighlight = 0;

  const float l = myBarRect[0], t = myBarRect[1], r = myBarRect[2], b = myBarRect[3];
  auto locDraw = [&](int aModel, const float (&aRect)[4], const float (&aPosition)[3], const float (&aClip)[4]) {
    if (aModel >= 0 && aModel < locDrawer->GetModelCount())
      locDrawer->DrawModel(uint32_t(aModel), aRect, aPosition, myModelHeading, myCameraPitch, myCameraFov, locColour,
                           locSecond, aClip);
  };
  if (myMode == MODE_SPLIT)
  {
    const int locLocalTeam = ZAVP_MatchBars::GetLocalTeam();
    const bool locLocalFirst = ZAVP_MatchBars::GetSideIndex(locLocalTeam) == 0;
    const int locOwn = myModels[locLocalFirst ? 0 : 1];
    const int locOther = myModels[locLocalFirst ? 1 : 0];
    float s;
    if (ZAVP_MatchBars::GetGameModeType() == ZAVP_MatchBars::MODE_ASSAULT)
    {
      // In assault there is no gradual split: the local side fills the bar when it is the winning
      // side, otherwise the other side does.
      const bool locWinnerFirst = ZAVP_MatchBars::GetSideIndex(ZAVP_MatchBars::GetWinningTeam()) == 0;
      s = locWinnerFirst == locLocalFirst ? 1.0f : 0.0f;
    }
    else
      s = ZAVP_MatchBars::GetDominationPosition();
    // With l = 0.2, r = 0.8 and s = 0.25 the split lies at 0.35, and the own model is visible to
    // the left of it.
    const float locSplit = l + (r - l) * s;
    const float p = KG_GuiDrawer::ToRelativeX(1.0f);
    const float locOwnRect[4] = {l, t, r, b};
    const float locOwnClip[4] = {l, t, locSplit + p, b};
    locDraw(locOwn, locOwnRect, myModelPosition, locOwnClip);
    // The other model keeps the full bar width but starts at the split, so it is moved rather than
    // squeezed; the clip cuts off what passes r. Both clips reach p beyond the split, which leaves
    // no gap between the models.
    const float locOtherRect[4] = {locSplit - p, t, locSplit - p + (r - l), b};
    const float locOtherClip[4] = {locSplit - p, t, r, b};
    locDraw(locOther, locOtherRect, myModelPosition, locOtherClip);
    mySplitX = locSplit - p;
  }
  else if (myMode == MODE_FIRST_SIDE || myMode == MODE_SECOND_SIDE)
  {
    const float locRect[4] = {l, t, r, b};
    // A model shown alone is offset from the configured position; the default z of 8 becomes 10.25
    // here.
    const float locPosition[3] = {myModelPosition[0], myModelPosition[1] + 2.5f, myModelPosition[2] + 2.25f};
    locDraw(myModels[myMode == MODE_FIRST_SIDE ? 0 : 1], locRect, locPosition, locRect);
    mySplitX = l;
  }
  else
    mySplitX = l;
  myRightEdge = r;
}
