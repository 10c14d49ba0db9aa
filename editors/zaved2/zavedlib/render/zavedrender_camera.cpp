// The editor camera: angles kept in range, moves over the open map's terrain
// with the height kept between the configured limits, and the 3D layer's
// camera placed from position, heading and pitch.
#include "zavedrender.h"

#include "kc_matrix33.h"

#include "kc_assert.h"
#include "ki_input.h"
#include "kr_camera.h"
#include "sy3d_console.h"

#include <cmath>

namespace
{
  // Only subnormal values become zero; normal numbers, zeros, infinities and NaN come back
  // unchanged.
  float FlushDenormal(float aValue) { return std::fpclassify(aValue) == FP_SUBNORMAL ? 0.0f : aValue; }
}

// Both angles are changed in place, and differently: the pitch stops at straight up or straight
// down, while the heading goes round.
void ZavedRender::NormaliseAngles(float& aPitch, float& aHeading)
{
  aPitch = FlushDenormal(aPitch);
  aHeading = FlushDenormal(aHeading);
  if (aPitch < -PI_HALF)
    aPitch = -PI_HALF;
  else if (aPitch > PI_HALF)
    aPitch = PI_HALF;
  // Stepwise, as the angle grows by small steps; a far-off value takes many.
  if (std::isfinite(aHeading))
  {
    // Both tests are strict, so a heading of exactly TWO_PI stays as it is. A heading of 7.0
    // becomes about 0.717, and -0.5 about 5.783. An infinite heading would never leave these
    // loops, hence the finite test before them.
    while (aHeading < 0.0f)
      aHeading += TWO_PI;
    while (aHeading > TWO_PI)
      aHeading -= TWO_PI;
  }
  else
    aHeading = 0.0f;
  aPitch = FlushDenormal(aPitch);
  aHeading = FlushDenormal(aHeading);
}

// Writes only the translation in row 3, so position and orientation can be applied in either
// order.
void ZavedRender::ApplyCameraPosition()
{
  KR_Camera& locCamera = GetMainCamera();
  locCamera.myMatrix(3, 0) = myCameraPosition.x;
  locCamera.myMatrix(3, 1) = myCameraPosition.y;
  locCamera.myMatrix(3, 2) = myCameraPosition.z;
}

void ZavedRender::ApplyCameraOrientation()
{
  // Rows: right, up and forward; a positive pitch looks down.
  const float sh = std::sin(myCameraHeading), ch = std::cos(myCameraHeading);
  // With heading and pitch both 0 the rows are the world axes and the camera looks along +z. A
  // heading of a quarter turn makes forward +x and right -z.
  const float sp = std::sin(myCameraPitch), cp = std::cos(myCameraPitch);
  KR_Camera& locCamera = GetMainCamera();
  const float locRows[3][3] = {{ch, 0.0f, -sh}, {sh * sp, cp, ch * sp}, {sh * cp, -sp, ch * cp}};
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
      locCamera.myMatrix(r, c) = locRows[r][c];
    // Column 3 stays 0, 0, 0, 1 so that the matrix remains a plain rotation and translation; the
    // position in row 3 is not touched.
    locCamera.myMatrix(r, 3) = 0.0f;
  }
  locCamera.myMatrix(3, 3) = 1.0f;
}

void ZavedRender::GetCameraOrientation(KC_Matrix33& anOut) const
{
  // The cast is only there to reach the accessor from a const method; the camera is read, not
  // changed. The axes are those last applied to its matrix, not worked out again from the angles.
  const KR_Camera& locCamera = const_cast<ZavedRender*>(this)->GetMainCamera();
  KC_Vector3f* locRows[3] = {&anOut.myXAxis, &anOut.myYAxis, &anOut.myZAxis};
  for (int r = 0; r < 3; ++r)
    *locRows[r] = KC_Vector3f(locCamera.myMatrix(r, 0), locCamera.myMatrix(r, 1), locCamera.myMatrix(r, 2));
}

void ZavedRender::SetCameraSpeed(int aSpeed)
{
  KC_ASSERT_TEXT(aSpeed <= 2, "aSpeed <= 2");
  // Speeds 0 to 2 are stored as factors 1 to 3, which multiply the key step, so
  // GetCameraSpeedFactor returns one more than the speed set here.
  myCameraSpeed = (aSpeed > 2 ? 2 : (aSpeed < 0 ? 0 : aSpeed)) + 1;
}

void ZavedRender::SetCameraHeightLimits(float aMinAboveGround, float aMax)
{
  // The camera does not move here; new limits take hold the next time ClampHeight runs.
  myMinCameraHeightAboveGround = aMinAboveGround;
  myMaxCameraHeight = aMax;
}

void ZavedRender::SetCameraPosition(const KC_Vector3f& aPosition)
{
  myCameraPosition = aPosition;
  myCameraHeight = aPosition.y;
  // Neither the map bounds nor the height limits are applied here. Without a world the camera sits
  // at y 0, but myCameraHeight keeps the requested height, and the next move over a world uses it.
  myCameraPosition.y = HasWorld() ? myCameraHeight : 0.0f;
  ApplyCameraPosition();
}

void ZavedRender::SetCameraAngles(const float (&someAngles)[2])
{
  myCameraPitch = someAngles[0];
  myCameraHeading = someAngles[1];
  NormaliseAngles(myCameraPitch, myCameraHeading);
  ApplyCameraOrientation();
}

void ZavedRender::Pitch(float aDelta)
{
  myCameraPitch += aDelta;
  NormaliseAngles(myCameraPitch, myCameraHeading);
  ApplyCameraOrientation();
}

void ZavedRender::Yaw(float aDelta)
{
  myCameraHeading += aDelta;
  NormaliseAngles(myCameraPitch, myCameraHeading);
  ApplyCameraOrientation();
}

// Needs a ground source, so callers test HasWorld first. Only myCameraHeight changes; the caller
// copies it to the position. The lower limit is tested first and wins where high ground plus the
// minimum exceeds the maximum.
void ZavedRender::ClampHeight()
{
  const float g = myGroundSource->GetGroundHeight(myCameraPosition.x, myCameraPosition.z);
  if (g + myMinCameraHeightAboveGround > myCameraHeight)
    myCameraHeight = g + myMinCameraHeightAboveGround;
  else if (myCameraHeight > myMaxCameraHeight)
    myCameraHeight = myMaxCameraHeight;
}

namespace
{
  float ClampAxis(float aValue, float aSize)
  {
    // The camera may leave the map by one map size on either side: for a size of 1536 the range is
    // -1536 to 3072.
    return aValue < -aSize ? -aSize : (aValue > 2.0f * aSize ? 2.0f * aSize : aValue);
  }
}

void ZavedRender::KeepCameraOverTheMap()
{
  float locWidth = 0.0f, locDepth = 0.0f;
  myGroundSource->GetWorldSize(locWidth, locDepth);
  myCameraPosition.x = ClampAxis(myCameraPosition.x, locWidth);
  myCameraPosition.z = ClampAxis(myCameraPosition.z, locDepth);
  myCameraPosition.y = myCameraHeight;
  ApplyCameraPosition();
}

void ZavedRender::MoveForward(float aDistance)
{
  if (!HasWorld())
    return;
  // Only the heading counts, so looking up or down neither shortens the step nor changes the
  // height.
  myCameraPosition.x += std::sin(myCameraHeading) * aDistance;
  myCameraPosition.z += std::cos(myCameraHeading) * aDistance;
  KeepCameraOverTheMap();
}

void ZavedRender::MoveSideways(float aDistance)
{
  if (!HasWorld())
    return;
  // This is the right axis of ApplyCameraOrientation, (cos, 0, -sin), so a positive distance goes
  // right.
  myCameraPosition.x += std::cos(myCameraHeading) * aDistance;
  myCameraPosition.z -= std::sin(myCameraHeading) * aDistance;
  KeepCameraOverTheMap();
}

void ZavedRender::RaiseCamera(float aDelta)
{
  if (!HasWorld())
    return;
  myCameraHeight += aDelta;
  // Sideways and forward moves keep the stored height; the limits are enforced on this path.
  ClampHeight();
  myCameraPosition.y = myCameraHeight;
  ApplyCameraPosition();
}

void ZavedRender::MoveCamera(float aSideways, float aForward)
{
  if (!HasWorld())
    return;
  // The ground and height must be read before the two moves below, which overwrite the position.
  const float g0 = myGroundSource->GetGroundHeight(myCameraPosition.x, myCameraPosition.z);
  const float locOldY = myCameraPosition.y;
  MoveSideways(aSideways);
  MoveForward(aForward);
  // Close to the ground the camera follows it fully, from 90 units up not.
  float locWeight = (70.0f - (std::fabs(locOldY - g0) - 20.0f)) * 0.02f;
  // The weight is full up to 40 units above the ground and fades to nothing at 90. At 65 units it
  // is (70 - 45) * 0.02 = 0.5, so ground rising by 10 lifts the camera by 5.
  locWeight = locWeight < 0.0f ? 0.0f : (locWeight > 1.0f ? 1.0f : locWeight);
  const float g1 = myGroundSource->GetGroundHeight(myCameraPosition.x, myCameraPosition.z);
  // Called even when the weight is 0, so the height limits are checked against the new spot after
  // each move.
  RaiseCamera((g1 - g0) * locWeight);
}

void ZavedRender::MoveCameraByKey(int aDirection, float aFrameSeconds)
{
  if (!HasWorld())
    return;
  float h = (myCameraHeight - myGroundSource->GetGroundHeight(myCameraPosition.x, myCameraPosition.z)) * 0.001f;
  h = h < 0.0f ? 0.0f : h;
  // The step grows with the height above ground: 100 units up, h is 0.1 and the speed 310 units a
  // second at factor 1, or 930 at factor 3. On the ground it is 200.
  const float locStep = aFrameSeconds * (h * 1100.0f + 200.0f) * float(myCameraSpeed);
  switch (aDirection)
  {
  // Directions are 0 forward, 1 back, 2 left and 3 right; other values do nothing.
  case 0: MoveCamera(0.0f, locStep); break;
  case 1: MoveCamera(0.0f, -locStep); break;
  case 2: MoveCamera(-locStep, 0.0f); break;
  case 3: MoveCamera(locStep, 0.0f); break;
  default: break;
  }
}

namespace
{
  // Keyboard buttons by scan code: the key left of the digit row and W, A, S, D.
  enum
  {
    KEY_CONSOLE = 41,
    KEY_W = 17,
    KEY_A = 30,
    KEY_S = 31,
    KEY_D = 32,
  };
  // The console takes typing from the half-screen state on.
  constexpr int CONSOLE_OPEN_STATE = 2;
}

void ZavedRender::UpdateKeyboardCamera(float aFrameSeconds)
{
  KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  if (!locKeys)
    return;
  // IsDown and WasPressed answer false for a blocked button.
  if (locKeys->WasPressed(KEY_CONSOLE))
  {
    if (!SY3D_Console::Exists())
      return;
    SY3D_Console::SetDisplayMode(SY3D_Console::GetDisplayMode() >= CONSOLE_OPEN_STATE ? 0 : CONSOLE_OPEN_STATE);
  }
  // The mode is read again after the toggle, so the press that opens the console already stops
  // movement in this frame. Without a console the camera keys do nothing.
  if (!SY3D_Console::Exists() || SY3D_Console::GetDisplayMode() >= CONSOLE_OPEN_STATE)
    return;
  // Set on every frame that gets here, so a speed chosen elsewhere lasts only until then.
  SetCameraSpeed(locKeys->IsDown(KI_Input::KEY_SHIFT) ? 2 : 0);
  const bool w = locKeys->IsDown(KEY_W), a = locKeys->IsDown(KEY_A);
  const bool s = locKeys->IsDown(KEY_S), d = locKeys->IsDown(KEY_D);
  // Opposite keys cancel each other. Two keys at right angles each make a full step, the second
  // measured from where the first ended.
  if (w && !s)
    MoveCameraByKey(0, aFrameSeconds);
  if (a && !d)
    MoveCameraByKey(2, aFrameSeconds);
  if (d && !a)
    MoveCameraByKey(3, aFrameSeconds);
  if (s && !w)
    MoveCameraByKey(1, aFrameSeconds);
}

void ZavedRender::LookAt(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  SetCameraPosition(aFrom);
  float dx = aTo.x - aFrom.x, dy = aTo.y - aFrom.y, dz = aTo.z - aFrom.z;
  const float locLength = std::sqrt(dx * dx + dy * dy + dz * dz);
  // When both points coincide the differences stay 0, both angles come out as 0, and the camera
  // looks along +z.
  if (locLength > 0.0f)
  {
    dx /= locLength;
    dy /= locLength;
    dz /= locLength;
  }
  // The sign is turned because a positive pitch looks down: a target 10 below and 10 ahead gives a
  // pitch of about 0.785. The clamp keeps rounding from pushing the value outside what asin
  // accepts.
  const float locAngles[2] = {-std::asin(dy < -1.0f ? -1.0f : (dy > 1.0f ? 1.0f : dy)), std::atan2(dx, dz)};
  SetCameraAngles(locAngles);
}
