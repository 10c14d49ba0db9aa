// The desktop pointer layer under an X server of the test's own: without a
// window nothing is reported or moved; over a window of the GPU layer a warp
// moves the X pointer by what was asked (xdotool reads it back) and the
// layer reads the same point.
#include "os_cursor.h"

#include "gpu_device.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
  // The pointer's desktop position as xdotool reports it; false when it
  // cannot be read.
  bool locPointer(int* anX, int* aY)
  {
    int locStatus = -1;
    const std::string locText = ZavRunCommand("xdotool getmouselocation 2>&1", &locStatus);
    return locStatus == 0 && sscanf(locText.c_str(), "x:%d y:%d", anX, aY) == 2;
  }
}

TEST(OS_Cursor, WithoutAWindowNothingIsReadOrMoved)
{
  int x = -5, y = -5, b = -5;
  EXPECT_FALSE(OS_GetCursorState(&x, &y, &b));
  EXPECT_EQ(x, -5);
  EXPECT_FALSE(OS_WarpCursor(10, 10));
}

TEST(OS_Cursor, AWarpMovesTheXPointerWithinTheGameWindow)
{
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  if (system("command -v xdotool > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xdotool is not installed";
  setenv("DISPLAY", locServer.Display().c_str(), 1);
  {
    GPU_DeviceDesc locDesc = {};
    locDesc.mySurface = GPU_SURFACE_WINDOW;
    locDesc.myWidth = 200;
    locDesc.myHeight = 150;
    locDesc.myTitle = "cursor test";
    std::string locError;
    std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("gl33", locDesc, &locError));
    if (!locDevice)
    {
      unsetenv("DISPLAY");
      GTEST_SKIP() << "No OpenGL 3.3 window: " << locError;
    }
    struct Point
    {
      int x, y;
    };
    const Point locPoints[] = {{37, 41}, {150, 20}, {5, 120}};
    Point locDesktop[3] = {};
    for (int i = 0; i < 3; ++i)
    {
      ASSERT_TRUE(OS_WarpCursor(locPoints[i].x, locPoints[i].y));
      // The X server moves the pointer when it has read the request.
      bool locRead = false;
      for (int t = 0; t < 50 && !locRead; ++t)
      {
        locRead = locPointer(&locDesktop[i].x, &locDesktop[i].y) &&
                  (i == 0 || locDesktop[i].x != locDesktop[i - 1].x || locDesktop[i].y != locDesktop[i - 1].y);
        if (!locRead)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ASSERT_TRUE(locRead) << i;
      int x = -1, y = -1, b = -1;
      ASSERT_TRUE(OS_GetCursorState(&x, &y, &b));
      EXPECT_EQ(x, locPoints[i].x) << i;
      EXPECT_EQ(y, locPoints[i].y) << i;
      EXPECT_EQ(b, 0);
    }
    // Wherever the window stands, the pointer moved by what was asked.
    for (int i = 1; i < 3; ++i)
    {
      EXPECT_EQ(locDesktop[i].x - locDesktop[0].x, locPoints[i].x - locPoints[0].x) << i;
      EXPECT_EQ(locDesktop[i].y - locDesktop[0].y, locPoints[i].y - locPoints[0].y) << i;
    }
  }
  unsetenv("DISPLAY");
}
