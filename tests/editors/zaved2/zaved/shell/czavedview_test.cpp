// The render size the view asks for: the client size clamped to the
// renderer's smallest and largest render-target side and its largest aspect
// ratio, or to 8..4096 without a renderer.
#include "czavedview.h"

#include "kr_rendersettings.h"

#include <gtest/gtest.h>

TEST(ViewRenderSize, TheClientSizeIsClampedToWhatTheRendererTakes)
{
  KR_RenderCaps locCaps;
  locCaps.myMinTextureSize = 16;
  locCaps.myMaxTextureSize = 2048;
  locCaps.myMaxTextureAspectRatio = 8;
  struct Row
  {
    bool myCaps;
    int myIn[2], myOut[2];
  };
  const Row locRows[] = {
    {true, {1000, 600}, {1000, 600}},  {true, {5000, 600}, {2048, 600}}, {true, {3000, 10}, {2048, 256}},
    {true, {10, 900}, {112, 900}},     {true, {4, 4}, {16, 16}},         {false, {5, 5000}, {8, 4096}},
    {false, {100000, 3}, {4096, 8}},   {false, {700, 500}, {700, 500}},
  };
  for (const Row& r : locRows)
  {
    int w = r.myIn[0], h = r.myIn[1];
    CZAVEdView::ClampRenderSize(w, h, r.myCaps ? &locCaps : nullptr);
    EXPECT_EQ(w, r.myOut[0]) << r.myIn[0] << " x " << r.myIn[1] << " caps " << r.myCaps;
    EXPECT_EQ(h, r.myOut[1]) << r.myIn[0] << " x " << r.myIn[1] << " caps " << r.myCaps;
  }
}
