/*
 * Builds a ramp from one press and one release. The press hands the start point to the ground
 * brush, the release hands over the end point and executes the tool once, and Execute lets the
 * brush shape the ground between them. While the ramp is pending, Draw shows a line from the start
 * to the brush with the ground height beside it. CreateMemento works from the ends stored in the
 * brush, so both must be set before the tool is executed.
 */
#include "ramptool.h"

#include "groundbrush.h"
#include "heighttools.h"
#include "instancecontainer.h"
#include "kg_guidrawer.h"
#include "memento.h"
#include "sy3d_render.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <cstdio>

namespace
{
  const uint32_t locRampLineColor = 0xff00ffffu;
}

RampTool::RampTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : GeneralBrushTool(aRenderer, aWorld, aShortcutConfig)
  , myRampStartPoint(0.0f, 0.0f, 0.0f)
  , myRampEndPoint(0.0f, 0.0f, 0.0f)
  , myRampStartedFlag(false)
{
}

Tool* RampTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                       EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<RampTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

void RampTool::GetRampCenter(float& anXOut, float& aZOut) const
{
  GroundBrush* locBrush = GetBrush();
  anXOut = locBrush ? (locBrush->GetRampStart().x + locBrush->GetRampEnd().x) * 0.5f : 0.0f;
  aZOut = locBrush ? (locBrush->GetRampStart().z + locBrush->GetRampEnd().z) * 0.5f : 0.0f;
}

// Both results stay 0 without a brush or height samples. The ends may lie in either order, since
// the smaller and larger corners are picked for each axis.
void RampTool::GetRampExtent(int& aWidthOut, int& aHeightOut) const
{
  aWidthOut = 0;
  aHeightOut = 0;
  GroundBrush* locBrush = GetBrush();
  int w = 0, h = 0;
  if (!locBrush || !GroundBrush::GetHeights(myWorld, w, h))
    return;
  const KC_Vector3f& s = locBrush->GetRampStart();
  const KC_Vector3f& e = locBrush->GetRampEnd();
  const int bw = locBrush->GetWidth(), bh = locBrush->GetHeight();
  // Three world units make one sample, and half the brush is taken off to get its low corner. From
  // x 300 to x 600 with a brush 10 wide, the corners are 95 and 195; with a margin of one sample
  // the span runs from 94 to 206, a width of 112.
  const int sx = (int)(s.x / 3.0f) - bw / 2, sz = (int)(s.z / 3.0f) - bh / 2;
  const int ex = (int)(e.x / 3.0f) - bw / 2, ez = (int)(e.z / 3.0f) - bh / 2;
  auto locClamp = [](int v, int aMax) { return v < 0 ? 0 : (v > aMax ? aMax : v); };
  const int x0 = locClamp((sx < ex ? sx : ex) - 1, w), z0 = locClamp((sz < ez ? sz : ez) - 1, h);
  const int x1 = locClamp((sx < ex ? ex : sx) + bw + 1, w), z1 = locClamp((sz < ez ? ez : sz) + bh + 1, h);
  aWidthOut = x1 - x0;
  aHeightOut = z1 - z0;
}

Memento* RampTool::CreateMemento()
{
  float x = 0.0f, z = 0.0f;
  int ew = 0, eh = 0;
  GetRampCenter(x, z);
  GetRampExtent(ew, eh);
  // Half the extent is added to the centre to reach the far corner: for the ramp from 300 to 600
  // that is 450 / 3 + 113 * 0.5 = 206.5.
  return MakeMemento(x / 3.0f + (float)(ew + 1) * 0.5f, z / 3.0f + (float)(eh + 1) * 0.5f, "RampTool::CreateMemento");
}

bool RampTool::Execute()
{
  GroundBrush* locBrush = GetBrush();
  if (!locBrush || !locBrush->Ramp(myWorld))
    return false;
  // The water is rebuilt only after the ramp has changed the ground.
  RebuildWater();
  return true;
}

bool RampTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myRampStartedFlag)
    return false;
  if (!GeneralBrushTool::OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag))
    return false;
  myRampStartPoint = myBrushPosition;
  GetBrush()->SetRampStart(myRampStartPoint);
  myRampStartedFlag = true;
  // Even an accepted press returns false, because nothing is applied until the release.
  return false;
}

bool RampTool::OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  GeneralBrushTool::OnLeftButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  KC_Vector3f locGround;
  // A release off the map leaves the ramp pending with its start point kept; a later release over
  // the map can still finish it.
  if (!myRampStartedFlag ||
      ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround) != ZavedGroundPick::HIT_MAP)
    return false;
  GroundBrush* locBrush = GetBrush();
  if (!locBrush)
    return false;
  myRampEndPoint = locGround;
  locBrush->SetRampEnd(myRampEndPoint);
  myRampStartedFlag = false;
  return ExecuteWithCount(1);
}

void RampTool::Draw()
{
  GeneralBrushTool::Draw();
  GroundBrush* locBrush = GetBrush();
  if (!locBrush || !myRampStartedFlag)
    return;
  SY3D_Render::DrawLine(myRampStartPoint, myBrushPosition, locRampLineColor, 0.5f);
  DrawHeightLabel();
  locBrush->Draw(myWorld);
}

void RampTool::DrawHeightLabel()
{
  // The ground height under the brush, in the placed objects' label font.
  float locRect[4];
  if (!myWorld || !ProjectToScreen(myBrushPosition, locRect))
    return;
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
  KG_GuiDrawer* locDrawer = locContainer ? locContainer->GetLabelDrawer() : nullptr;
  if (!locDrawer)
    return;
  char locText[64];
  snprintf(locText, sizeof(locText), "  Height: %.1f", myWorld->GetHeight(myBrushPosition.x, myBrushPosition.z, false));
  KC_LocChar locWide[64];
  int n = 0;
  // Stopping at 63 leaves room for the closing zero, and the unsigned cast keeps a char above 127
  // from turning into a negative value.
  for (; locText[n] && n < 63; ++n)
    locWide[n] = (KC_LocChar)(unsigned char)locText[n];
  locWide[n] = 0;
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  locDrawer->DrawText(0, locRect, locWide, locClip, 0xffffffffu, 1.0f, false, false);
}
