/*
 * Measures the straight distance between two ground points while the left button is held. A press
 * that hits the ground sets both points and the measuring flag, mouse moves carry the end point
 * along, and the release clears the flag. The handlers only change this state; Draw reads it and
 * projects both points to the screen.
 */
#include "rulertool.h"

#include "kc_string.h"
#include "kg_guidrawer.h"
#include "zavedgroundpick.h"

RulerTool::RulerTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myRulerStart(0.0f, 0.0f, 0.0f)
  , myRulerEnd(0.0f, 0.0f, 0.0f)
  , myMeasuringFlag(false)
{
}

Tool* RulerTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                        EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<RulerTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

float RulerTool::GetDistance() const
{
  return (myRulerEnd - myRulerStart).Length();
}

bool RulerTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool, bool, bool)
{
  // The view repeats the press before every move of a drag: only the first
  // one starts the measurement.
  if (myMeasuringFlag)
    return false;
  KC_Vector3f locGround;
  // A press that misses the ground leaves the flag clear, so a repeated press later in the same
  // drag can still start the measurement.
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround) == ZavedGroundPick::HIT_NONE)
    return false;
  myRulerStart = locGround;
  myRulerEnd = locGround;
  myMeasuringFlag = true;
  return false;
}

// The flag is not checked here, so the end point also follows the pointer between measurements.
// The next press on the ground sets both points again, so nothing carries over.
bool RulerTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // Off the ground the end stays where the ground was last seen.
  KC_Vector3f locGround;
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround) != ZavedGroundPick::HIT_NONE)
    myRulerEnd = locGround;
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool RulerTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  myMeasuringFlag = false;
  return false;
}

void RulerTool::Draw()
{
  Tool::Draw();
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!myMeasuringFlag || !locDrawer)
    return;
  float locStart[4];
  float locEnd[4];
  // Both ends must project; otherwise neither the line nor the text is drawn.
  if (!ProjectToScreen(myRulerStart, locStart) || !ProjectToScreen(myRulerEnd, locEnd))
    return;
  // The drawer leaves out a line shorter than 0.005 both ways.
  const float locLine[4] = {locStart[0], locStart[1], locEnd[0], locEnd[1]};
  locDrawer->DrawDashedLine(locLine, LINE_WIDTH, DASH_LENGTH, LINE_COLOR);
  KC_String locText;
  locText.Format("Distance: %.1f", GetDistance());
  const float locTextRect[4] = {locEnd[0], locEnd[1], locEnd[2], locEnd[3]};
  locDrawer->DrawNarrowText(0, locTextRect, locText, 0xFFFFFFFFu, false);
}
