// What the machine offers, for the hardware tests of the 3D layer: memory by
// the kernel's sysinfo, a drive's size by statvfs, the graphics cards' ids
// from /sys/class/drm, the displays and their modes through SDL2, and the GL
// renderer's strings and video memory from an off-screen OpenGL 3.3 context.
// Plain functions over neutral records; the tests' rules live above.
#pragma once

#include <cstdint>

struct OS_MemoryStatus
{
  uint64_t myPhysicalBytes;
  // Free swap, the counterpart of a free page file.
  uint64_t myAvailablePageFileBytes;
};

struct OS_GpuId
{
  uint32_t myVendorId;
  uint32_t myDeviceId;
  // The card's folder name ("card0").
  char myName[32];
};

struct OS_DisplayInfo
{
  int myX;
  int myY;
  int myWidth;
  int myHeight;
  int myBitsPerPixel;
  char myName[128];
};

struct OS_DisplayModeInfo
{
  int myWidth;
  int myHeight;
  int myBitsPerPixel;
};

struct OS_GlInfo
{
  char myVendor[128];
  char myRenderer[256];
  char myVersion[128];
  // 0 when the driver does not say.
  int64_t myVideoMemoryMB;
  int myMajorVersion;
  int myMinorVersion;
};

bool OS_GetMemoryStatus(OS_MemoryStatus* anOut);
// Total and free bytes of the file system holding the path.
bool OS_GetDiskSpace(const char* aPath, uint64_t* aTotalBytesOut, uint64_t* aFreeBytesOut);
// Up to aMax cards; the number found.
int OS_ListGpuIds(OS_GpuId* anOut, int aMax);
// The displays SDL2 sees (0 without a display server or without SDL2).
int OS_ListDisplays(OS_DisplayInfo* anOut, int aMax);
// The distinct modes of a display, largest first as SDL2 gives them.
int OS_ListDisplayModes(int aDisplay, OS_DisplayModeInfo* anOut, int aMax);
// False when no OpenGL 3.3 core context can be made.
bool OS_GetGlInfo(OS_GlInfo* anOut);
