// Screen projection and picking rays: the clipping codes and screen points
// of both projections against an independent numpy projection
// (projection_reference.py), the ray through clamped screen points, the
// ray's agreement with the projection, and the screen radius.
#include "sy3d_projection.h"

#include "kr_camera.h"
#include "kr_scene.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const float locFov = 1.2f;
  const float locNear = 1.5f;
  const float locFar = 2500.0f;
  const int locWidth = 640;
  const int locHeight = 480;
  const float locYaw = 0.3f;
  const KC_Vector3f locPosition(10.0f, 20.0f, 30.0f);

  // The main view as the world's camera set-up leaves it: camera rows, the
  // projection, the view matrix and view-projection.
  struct ProjectionView
  {
    ProjectionView() : myView(&myScene)
    {
      KR_Camera& c = myView.myCamera;
      c.myMatrix = KC_Matrix44(std::cos(locYaw), 0.0f, -std::sin(locYaw), 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, std::sin(locYaw),
                               0.0f, std::cos(locYaw), 0.0f, locPosition.x, locPosition.y, locPosition.z, 1.0f);
      c.myFov = locFov;
      c.SetViewport(0, 0, locWidth, locHeight, -1.0f);
      c.SetNearFar(locNear, locFar);
      KC_Matrix44 locView = KC_Matrix44::Identity();
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          locView(r, k) = c.myMatrix(k, r);
      for (int k = 0; k < 3; ++k)
        locView(3, k) = -(locPosition.x * c.myMatrix(k, 0) + locPosition.y * c.myMatrix(k, 1) +
                          locPosition.z * c.myMatrix(k, 2));
      myView.myViewMatrix = locView;
      myView.myViewProjection = locView * c.myRenderProjection;
    }
    KR_Scene myScene;
    KR_View myView;
  };

  struct Reference
  {
    KC_Vector3f myPoint;
    int myCode;
    int myUnclippedCode;
    bool myWritten;
    float myOut[3];
    bool myUnclippedWritten;
    float myUnclippedOut[3];
  };

  std::vector<Reference> locReadReference()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    char locArguments[256];
    snprintf(locArguments, sizeof(locArguments), " %g %g %g %d %d %g %g %g %g", (double)locFov, (double)locNear,
             (double)locFar, locWidth, locHeight, (double)locYaw, (double)locPosition.x, (double)locPosition.y,
             (double)locPosition.z);
    int locStatus = -1;
    const std::string locText = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : ".") +
                                                "/zav/sy_3d/projection_reference.py'" + locArguments,
                                              &locStatus);
    EXPECT_EQ(0, locStatus) << locText;
    std::vector<Reference> locRows;
    std::istringstream locLines(locText);
    std::string locLine;
    while (std::getline(locLines, locLine))
    {
      std::istringstream w(locLine);
      Reference r;
      std::string locValues[6];
      w >> r.myPoint.x >> r.myPoint.y >> r.myPoint.z >> r.myCode >> r.myUnclippedCode;
      for (std::string& v : locValues)
        w >> v;
      r.myWritten = locValues[0] != "-";
      r.myUnclippedWritten = locValues[3] != "-";
      for (int i = 0; i < 3; ++i)
      {
        r.myOut[i] = r.myWritten ? std::stof(locValues[i]) : 0.0f;
        r.myUnclippedOut[i] = r.myUnclippedWritten ? std::stof(locValues[3 + i]) : 0.0f;
      }
      locRows.push_back(r);
    }
    return locRows;
  }

  void locExpectNear(const KC_Vector3f& a, const KC_Vector3f& b, float aTolerance)
  {
    EXPECT_NEAR(a.x, b.x, aTolerance);
    EXPECT_NEAR(a.y, b.y, aTolerance);
    EXPECT_NEAR(a.z, b.z, aTolerance);
  }
}

TEST(Projection, CodesAndScreenPointsMatchTheNumpyProjection)
{
  ProjectionView v;
  const SY3D_Projection p(v.myView, locWidth, locHeight);
  const std::vector<Reference> locRows = locReadReference();
  ASSERT_EQ(11u, locRows.size());
  bool locSawFar = false;
  bool locSawBehind = false;
  for (const Reference& r : locRows)
  {
    float locOut[2] = {-7.0f, -7.0f};
    float locDepth = -7.0f;
    EXPECT_EQ(r.myCode, p.WorldToScreen(r.myPoint, locOut, locDepth)) << r.myPoint.x << " " << r.myPoint.z;
    if (r.myWritten)
    {
      EXPECT_NEAR(r.myOut[0], locOut[0], 1e-4);
      EXPECT_NEAR(r.myOut[1], locOut[1], 1e-4);
      EXPECT_NEAR(r.myOut[2], locDepth, 2e-3 * std::fabs(r.myOut[2]) + 1e-3);
    }
    else
      EXPECT_EQ(-7.0f, locOut[0]);
    float locUnclipped[2] = {-7.0f, -7.0f};
    EXPECT_EQ(r.myUnclippedCode, p.WorldToScreenUnclipped(r.myPoint, locUnclipped, locDepth));
    if (r.myUnclippedWritten)
    {
      EXPECT_NEAR(r.myUnclippedOut[0], locUnclipped[0], 1e-4);
      EXPECT_NEAR(r.myUnclippedOut[1], locUnclipped[1], 1e-4);
    }
    locSawFar = locSawFar || (r.myCode == -6 && r.myWritten);
    locSawBehind = locSawBehind || (r.myCode == -1 && r.myUnclippedCode == -6);
  }
  // Beyond the far plane: -6 with the outputs written; behind the camera and
  // to the left: -1, and -6 without clipping (the near test wins).
  EXPECT_TRUE(locSawFar);
  EXPECT_TRUE(locSawBehind);
}

TEST(Projection, RaysThroughScreenPoints)
{
  ProjectionView v;
  const SY3D_Projection p(v.myView, locWidth, locHeight);
  KC_Vector3f locClamped, locCorner, locCentre;
  p.ScreenToWorldDirection(-3.0f, 7.0f, locClamped);
  p.ScreenToWorldDirection(0.0f, 1.0f, locCorner);
  EXPECT_EQ(locCorner, locClamped);
  p.ScreenToWorldDirection(0.5f, 0.5f, locCentre);
  locExpectNear(KC_Vector3f(std::sin(locYaw), 0.0f, std::cos(locYaw)), locCentre, 1e-6f);
  EXPECT_NEAR(1.0f, locCorner.Length(), 1e-6);
  // With the whole surface as viewport the ray is the inverse of the
  // projection: through a projected point it heads for the point.
  const KC_Vector3f locPoints[] = {KC_Vector3f(40.0f, 15.0f, 100.0f), KC_Vector3f(20.0f, 28.0f, 80.0f),
                                   KC_Vector3f(300.0f, -40.0f, 900.0f)};
  for (const KC_Vector3f& q : locPoints)
  {
    float locOut[2];
    float locDepth;
    ASSERT_EQ(0, p.WorldToScreen(q, locOut, locDepth));
    KC_Vector3f locRay;
    p.ScreenToWorldDirection(locOut[0], locOut[1], locRay);
    locExpectNear((q - locPosition).GetNormalized(), locRay, 1e-4f);
  }
}

TEST(Projection, ScreenRadius)
{
  ProjectionView v;
  const SY3D_Projection p(v.myView, locWidth, locHeight);
  const KC_Vector3f locAhead = locPosition + KC_Vector3f(std::sin(locYaw), 0.0f, std::cos(locYaw)) * 100.0f;
  EXPECT_NEAR(0.0f, p.GetScreenRadius(locAhead, 0.0f), 1e-6);
  // A radius r at distance d covers r / d x P00 / 2 of the width.
  const float locExpected = 10.0f / 100.0f * v.myView.myCamera.myRenderProjection(0, 0) * 0.5f;
  EXPECT_NEAR(locExpected, p.GetScreenRadius(locAhead, 10.0f), 1e-4);
  // A sphere so large its test point leaves the screen: 0.
  EXPECT_EQ(0.0f, p.GetScreenRadius(locAhead, 1000.0f));
}
