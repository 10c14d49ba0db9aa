// Queueing the drawer's non-text commands: each Draw operation fills a
// zeroed command and appends it; nothing reaches the renderer here.
#include "kg_guidrawer.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cmath>
#include <cstring>

namespace
{
  // Turns draw requests into KG_CacheData records at the end of myQueue, where they wait for the
  // flush; the order of the calls is the order of drawing. Indices of prefabs, bitmaps, models and
  // videos are checked against their arrays, and a request out of range is asserted on and
  // dropped. A model takes two records, a placement in myModelPlacements and a command with its
  // index. What myRect holds depends on the kind: corners for most, position and size for
  // unclipped bitmaps and custom commands, a centre for arcs. Model orientations travel as packed
  // quaternions, written and read by the pair of functions here.
  KG_CacheData locCommand(int aType, uint32_t aColor)
  {
    KG_CacheData c;
    // Fields that a Draw method does not set must read as zero: RenderBitmap and RenderModel take
    // an all-zero clip as no clip.
    memset(&c, 0, sizeof(c));
    c.myType = aType;
    c.myColor = aColor;
    return c;
  }

  bool locTooShort(const float (&e)[4]) { return fabsf(e[0] - e[2]) < 0.005f && fabsf(e[1] - e[3]) < 0.005f; }

  // A prefab's rectangle as queued: a crossed edge is widened past the other
  // by a quarter of the crossing; false when nothing of it is left to draw.
  inline bool locPrefabRect(const float (&aRect)[4], float (&anOut)[4])
  {
    // With x0 = 0.5 and x1 = 0.4 the new x1 is 0.4 + 1.25 * 0.1 = 0.525, a strip 0.025 wide. Equal
    // edges stay equal and fail the test below, as does a NaN.
    float x0 = aRect[0], y0 = aRect[1], x1 = aRect[2], y1 = aRect[3];
    if (x0 >= x1)
      x1 = x1 + 1.25f * (x0 - x1);
    if (y0 >= y1)
      y1 = y1 + 1.25f * (y0 - y1);
    if (!(x0 < x1 && y0 < y1))
      return false;
    anOut[0] = x0;
    anOut[1] = y0;
    anOut[2] = x1;
    anOut[3] = y1;
    return true;
  }
}

void KG_GuiDrawer::DrawPrefab(uint32_t aPrefabId, const float (&aRect)[4], uint32_t aColor, bool aFlag)
{
  KC_ASSERT_TEXT(int(aPrefabId) < myPrefabs.Count(), "int(aPrefabId) < myPrefabs.Count()");
  // The unsigned comparison also drops ids too large for an int, which the assertion would see as
  // negative.
  if (aPrefabId >= uint32_t(myPrefabs.Count()))
    return;
  float locRect[4];
  if (!locPrefabRect(aRect, locRect))
    return;
  // Built in its place at the end of the queue: prefabs come by the thousand.
  const int locIndex = myQueue.Count();
  if (locIndex >= myQueue.GetCapacity())
    myQueue.Reserve(myQueue.GetCapacity() + myQueue.GetIncreaseSize());
  myQueue.SetCount(locIndex + 1);
  // If the queue could not grow, the count has not moved and the prefab is dropped before anything
  // is written past the end.
  if (myQueue.Count() != locIndex + 1)
    return;
  KG_CacheData& c = myQueue.GetBuffer()[locIndex];
  // The slot may still hold an older command, so it is cleared before the fields are set.
  memset(&c, 0, sizeof(c));
  c.myType = KG_CacheData::PREFAB;
  c.myColor = aColor;
  c.myPrefabId = int(aPrefabId);
  memcpy(c.myRect, locRect, sizeof(locRect));
  c.myPrefabFlag = aFlag ? 1 : 0;
}

void KG_GuiDrawer::DrawBitmap(uint32_t aBitmapId, const float (&aRect)[4], uint32_t aColor, bool aFlag,
                              float aRotation)
{
  KC_ASSERT_TEXT(aBitmapId < (unsigned)myBitmaps.Count(), "aBitmapId < (unsigned)myBitmaps.Count()");
  if (aBitmapId >= (unsigned)myBitmaps.Count())
    return;
  KG_CacheData c = locCommand(KG_CacheData::BITMAP, aColor);
  c.myBitmapId = int(aBitmapId);
  c.myRect[0] = aRect[0];
  c.myRect[1] = aRect[1];
  // Without a clip RenderBitmap expects width and height. A right edge left of the left edge gives
  // a negative width, which it takes as a request for the bitmap's own size.
  c.myRect[2] = aRect[2] - aRect[0];
  c.myRect[3] = aRect[3] - aRect[1];
  c.myRotation = aRotation;
  c.myBitmapFlag = aFlag ? 1 : 0;
  myQueue.Add(c);
}

// Queues a mixed run of bitmaps and prefabs with a single growth of the queue. Returns how many
// were queued, which is less than aCount when parts are rejected.
int KG_GuiDrawer::DrawParts(const QueuedPart* someParts, int aCount)
{
  if (!someParts || aCount <= 0)
    return 0;
  const int locFirst = myQueue.Count();
  if (aCount > myQueue.GetCapacity() - locFirst)
  {
    const int locGrown = myQueue.GetCapacity() + myQueue.GetIncreaseSize();
    // Takes the larger of the usual step and the real need. With capacity 1000, a step of 500 and
    // 900 queued, 300 more parts reserve 1500 and 800 more reserve 1700.
    myQueue.Reserve(locGrown > locFirst + aCount ? locGrown : locFirst + aCount);
  }
  if (aCount > myQueue.GetCapacity() - locFirst)
  {
    // No room for the run at once: one by one, as far as they go.
    for (int i = 0; i < aCount; ++i)
    {
      const QueuedPart& p = someParts[i];
      if (p.myBitmap >= 0)
        DrawBitmap(uint32_t(p.myBitmap), p.myRect, p.myColor, false, 0.0f);
      else
        DrawPrefab(uint32_t(p.myPrefab), p.myRect, p.myColor, false);
    }
    return myQueue.Count() - locFirst;
  }
  // The count is raised for the whole run first and cut back at the end to what was really filled.
  myQueue.SetCount(locFirst + aCount);
  // Must be taken after Reserve, since growing may move the buffer.
  KG_CacheData* locOut = myQueue.GetBuffer() + locFirst;
  const uint32_t locPrefabs = uint32_t(myPrefabs.Count()), locBitmaps = uint32_t(myBitmaps.Count());
  int n = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const QueuedPart& p = someParts[i];
    // Built in its place, as DrawPrefab builds its command.
    KG_CacheData& c = locOut[n];
    // A rejected part does not advance n, so the next one reuses its slot; clearing removes what
    // the rejected part left there.
    memset(&c, 0, sizeof(c));
    c.myColor = p.myColor;
    // A bitmap index of 0 or more wins; otherwise the part is a prefab.
    if (p.myBitmap >= 0)
    {
      KC_ASSERT_TEXT(uint32_t(p.myBitmap) < locBitmaps, "aBitmapId < (unsigned)myBitmaps.Count()");
      if (uint32_t(p.myBitmap) >= locBitmaps)
        continue;
      c.myType = KG_CacheData::BITMAP;
      c.myBitmapId = p.myBitmap;
      c.myRect[0] = p.myRect[0];
      c.myRect[1] = p.myRect[1];
      c.myRect[2] = p.myRect[2] - p.myRect[0];
      c.myRect[3] = p.myRect[3] - p.myRect[1];
      c.myRotation = 0.0f;
    }
    else
    {
      KC_ASSERT_TEXT(p.myPrefab < int(locPrefabs), "int(aPrefabId) < myPrefabs.Count()");
      // A negative prefab index becomes a huge unsigned number and is rejected here as well.
      if (uint32_t(p.myPrefab) >= locPrefabs)
        continue;
      if (!locPrefabRect(p.myRect, c.myRect))
        continue;
      c.myType = KG_CacheData::PREFAB;
      c.myPrefabId = p.myPrefab;
    }
    ++n;
  }
  // Removes the unfilled slots at the end: of 5 parts with one rejected, 4 commands stay, without
  // a hole between them.
  myQueue.SetCount(locFirst + n);
  return n;
}

void KG_GuiDrawer::DrawBitmapClipped(uint32_t aBitmapId, const float (&aRect)[4], const float (&aClip)[4],
                                     uint32_t aColor, float aRotation)
{
  KC_ASSERT_TEXT(aBitmapId < (unsigned)myBitmaps.Count(), "aBitmapId < (unsigned)myBitmaps.Count()");
  if (aBitmapId >= (unsigned)myBitmaps.Count())
    return;
  KG_CacheData c = locCommand(KG_CacheData::BITMAP, aColor);
  c.myBitmapId = int(aBitmapId);
  // Corners are kept as they are, since RenderBitmap cuts them against the clip. This layout is
  // recognised by a clip that is not all zero, so aClip must not be four zeros.
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  memcpy(c.myClip, aClip, sizeof(c.myClip));
  c.myRotation = aRotation;
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawModel(uint32_t aModelIndex, const float (&aRect)[4], const float (&aPosition)[3],
                             float aHeading, float aPitch, float aFov, uint32_t aColor, uint32_t anAmbient,
                             const float* aClip)
{
  KC_ASSERT_TEXT(aModelIndex < (unsigned int)myModels.Count(), "aModelIndex < (unsigned int) myModels.Count()");
  if (aModelIndex >= (unsigned int)myModels.Count())
    return;
  KG_ModelPlacement p;
  memset(&p, 0, sizeof(p));
  // No orientation is given here; RenderModel goes by myOrientationFlag, zero in this placement,
  // and builds the axes from the heading.
  memset(p.myOrientation, 0xFF, sizeof(p.myOrientation));
  memcpy(p.myPosition, aPosition, sizeof(p.myPosition));
  p.myHeading = aHeading;
  p.myPitch = aPitch;
  p.myFov = aFov;
  p.myModelId = int(aModelIndex);
  p.myAmbientColor = anAmbient;
  // The placement goes first: if it cannot be stored, no command is queued that would point at a
  // missing one.
  if (!myModelPlacements.Add(p))
    return;
  KG_CacheData c = locCommand(KG_CacheData::MODEL, aColor);
  c.myPlacementIndex = myModelPlacements.Count() - 1;
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  if (aClip)
    memcpy(c.myClip, aClip, sizeof(c.myClip));
  myQueue.Add(c);
}

// The matrix must be a pure rotation, its rows the axes, without scale or mirroring. The signs
// match KG_UnpackOrientation; a change to one function needs the same change in the other.
void KG_PackOrientation(const float (&aMatrix)[3][3], uint32_t (&aPackedOut)[4])
{
  // A unit quaternion (x, y, z, w), each part as its float bits; the
  // largest part is found first so that no division comes near zero.
  const float (&m)[3][3] = aMatrix;
  float q[4];
  const float locTrace = m[0][0] + m[1][1] + m[2][2];
  if (locTrace > 0.0f)
  {
    // s is four times w. A quarter turn about y, with rows (0, 0, -1), (0, 1, 0) and (1, 0, 0),
    // has trace 1 and gives y = w = 0.7071.
    const float s = std::sqrt(locTrace + 1.0f) * 2.0f;
    q[3] = 0.25f * s;
    q[0] = (m[1][2] - m[2][1]) / s;
    q[1] = (m[2][0] - m[0][2]) / s;
    q[2] = (m[0][1] - m[1][0]) / s;
  }
  else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
  {
    // x is the largest part here. A half turn about x has the diagonal 1, -1, -1, so s is 4, x is
    // 1 and w is 0.
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
    q[3] = (m[1][2] - m[2][1]) / s;
    q[0] = 0.25f * s;
    q[1] = (m[1][0] + m[0][1]) / s;
    q[2] = (m[2][0] + m[0][2]) / s;
  }
  else if (m[1][1] > m[2][2])
  {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
    q[3] = (m[2][0] - m[0][2]) / s;
    q[0] = (m[1][0] + m[0][1]) / s;
    q[1] = 0.25f * s;
    q[2] = (m[2][1] + m[1][2]) / s;
  }
  else
  {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
    q[3] = (m[0][1] - m[1][0]) / s;
    q[0] = (m[2][0] + m[0][2]) / s;
    q[1] = (m[2][1] + m[1][2]) / s;
    q[2] = 0.25f * s;
  }
  // Copies the bits unchanged, so packing loses nothing beyond the float arithmetic above.
  memcpy(aPackedOut, q, sizeof(q));
}

// Rebuilds the rows from the quaternion. Its length is not corrected, so the four parts must come
// from a unit quaternion, as KG_PackOrientation makes for a rotation.
void KG_UnpackOrientation(const uint32_t (&aPacked)[4], float (&aMatrixOut)[3][3])
{
  float q[4];
  memcpy(q, aPacked, sizeof(q));
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  aMatrixOut[0][0] = 1.0f - 2.0f * (y * y + z * z);
  aMatrixOut[0][1] = 2.0f * (x * y + w * z);
  aMatrixOut[0][2] = 2.0f * (x * z - w * y);
  aMatrixOut[1][0] = 2.0f * (x * y - w * z);
  aMatrixOut[1][1] = 1.0f - 2.0f * (x * x + z * z);
  aMatrixOut[1][2] = 2.0f * (y * z + w * x);
  aMatrixOut[2][0] = 2.0f * (x * z + w * y);
  aMatrixOut[2][1] = 2.0f * (y * z - w * x);
  aMatrixOut[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

void KG_GuiDrawer::DrawModelOriented(uint32_t aModelIndex, const float (&aRect)[4], const float (&aPosition)[3],
                                     const float (&anOrientation)[3][3], float aPitch, float aFov, uint32_t aColor,
                                     uint32_t anAmbient, const float* aClip)
{
  KC_ASSERT_TEXT(aModelIndex < (unsigned int)myModels.Count(), "aModelIndex < (unsigned int) myModels.Count()");
  if (aModelIndex >= (unsigned int)myModels.Count())
    return;
  KG_ModelPlacement p;
  memset(&p, 0, sizeof(p));
  KG_PackOrientation(anOrientation, p.myOrientation);
  memcpy(p.myPosition, aPosition, sizeof(p.myPosition));
  p.myPitch = aPitch;
  p.myFov = aFov;
  p.myModelId = int(aModelIndex);
  p.myAmbientColor = anAmbient;
  // Makes RenderModel take the packed axes and ignore the heading, which stays zero. The pitch
  // still tilts the camera.
  p.myOrientationFlag = true;
  if (!myModelPlacements.Add(p))
    return;
  KG_CacheData c = locCommand(KG_CacheData::MODEL, aColor);
  c.myPlacementIndex = myModelPlacements.Count() - 1;
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  if (aClip)
    memcpy(c.myClip, aClip, sizeof(c.myClip));
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawVideo(uint32_t aVideoIndex, const float (&aRect)[4], float aVolume, bool aPausedFlag,
                             bool aKeepAspect)
{
  KC_ASSERT_TEXT(aVideoIndex < (unsigned int)myVideos.Count(), "aVideoIndex < (unsigned int) myVideos.Count()");
  if (aVideoIndex >= (unsigned int)myVideos.Count())
    return;
  KG_CacheData c = locCommand(KG_CacheData::VIDEO, 0xFFFFFFFF);
  c.myVideoId = int(aVideoIndex);
  // Kept as corners, because DrawRun tests them with its empty-rectangle check before drawing.
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  c.myVolume = aVolume;
  c.myVideoFlags[0] = aKeepAspect ? 1 : 0;
  c.myVideoFlags[1] = aPausedFlag ? 1 : 0;
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawCustom(const float (&aRect)[4], uint32_t aValue)
{
  KG_CacheData c = locCommand(KG_CacheData::CUSTOM, aValue);
  c.myRect[0] = aRect[0];
  c.myRect[1] = aRect[1];
  c.myRect[2] = aRect[2] - aRect[0];
  c.myRect[3] = aRect[3] - aRect[1];
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawLine(const float (&anEnds)[4], float aWidth, uint32_t aColor)
{
  // Lines that are very short or have no alpha never reach the queue.
  if (locTooShort(anEnds) || (aColor >> 24) == 0)
    return;
  KG_CacheData c = locCommand(KG_CacheData::LINE, aColor);
  memcpy(c.myRect, anEnds, sizeof(c.myRect));
  // The width is in pixels, while the ends are fractions of the screen.
  c.myWidth = aWidth;
  c.myLineStyle = KG_CacheData::LINE_SOLID;
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawDashedLine(const float (&anEnds)[4], float aWidth, float aDashLength, uint32_t aColor)
{
  if (locTooShort(anEnds) || (aColor >> 24) == 0)
    return;
  KG_CacheData c = locCommand(KG_CacheData::LINE, aColor);
  memcpy(c.myRect, anEnds, sizeof(c.myRect));
  c.myWidth = aWidth;
  // Also in pixels; the gaps get the same length as the dashes.
  c.myDashLength = aDashLength;
  c.myLineStyle = KG_CacheData::LINE_DASHED;
  myQueue.Add(c);
}

// Nothing is filtered here: RenderRect leaves out a fill or a border without alpha. The border
// width is in pixels.
void KG_GuiDrawer::DrawRect(const float (&aRect)[4], float aBorderWidth, uint32_t aBorderColor, uint32_t aFillColor)
{
  KG_CacheData c = locCommand(KG_CacheData::RECT, aFillColor);
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  c.myWidth = aBorderWidth;
  c.myBorderColor = aBorderColor;
  myQueue.Add(c);
}

void KG_GuiDrawer::DrawCircle(const float (&aCentre)[2], float aRadius, float aThickness, uint32_t aColor)
{
  // A full turn ends where it began, which closes the ring, and lies within the limit that DrawArc
  // asserts.
  DrawArc(aCentre, aRadius, aThickness, 0.0f, 6.2831855f, aColor);
}

void KG_GuiDrawer::DrawArc(const float (&aCentre)[2], float aRadius, float aThickness, float aStartRadian,
                           float anEndRadian, uint32_t aColor)
{
  KC_ASSERT_TEXT(aStartRadian >= 0, "aStartRadian >= 0");
  KC_ASSERT_TEXT(anEndRadian <= 6.2832856f, "anEndRadian <= 2.0f * KM_AngleUtils::PIf + 0.0001f");
  // An empty or reversed span is dropped, so an arc cannot run through angle 0; it takes two
  // calls.
  if (!(aStartRadian < anEndRadian))
    return;
  KG_CacheData c = locCommand(KG_CacheData::ARC, aColor);
  c.myRect[0] = aCentre[0];
  c.myRect[1] = aCentre[1];
  // The radius travels in myWidth, as a fraction of the screen width, and the centre in the first
  // two parts of myRect.
  c.myWidth = aRadius;
  c.myThickness = aThickness;
  c.myStartAngle = aStartRadian;
  c.myEndAngle = anEndRadian;
  myQueue.Add(c);
}
