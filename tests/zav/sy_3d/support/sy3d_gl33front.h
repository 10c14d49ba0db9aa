// The 3D front end started on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL), in a scratch folder holding a copy of the
// 3D layer's data, for the checks that draw through it and let numpy and
// Pillow look at the picture. Stopping (or the destructor) deletes the front
// end and puts the device choice and the working folder back.
#pragma once

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class KR_Texture;
class SY3D_Render;

class Sy3dGl33Front
{
public:
  Sy3dGl33Front() = default;
  ~Sy3dGl33Front() { Stop(); }
  Sy3dGl33Front(const Sy3dGl33Front&) = delete;
  Sy3dGl33Front& operator=(const Sy3dGl33Front&) = delete;

  // "" once started at aWidth x aHeight; otherwise why not, and Skipped()
  // tells a machine without the device (or, with aNeedMeshShaders, without
  // the generated vertex shaders) from a start that failed.
  std::string Start(int aWidth, int aHeight, bool aNeedMeshShaders = true);
  bool Skipped() const { return mySkippedFlag; }
  void Stop();

  // A memory texture of 32-bit pixels under aName, released again before the
  // front end goes, so that no later check in the process finds it; null
  // when it cannot be made.
  KR_Texture* Texture(const char* aName, uint32_t* somePixels, int aWidth, int aHeight);

  SY3D_Render* Front() const { return myFront; }
  const ZavTempDir& Dir() const { return myDir; }
  // The working folder before the start.
  const std::filesystem::path& OldFolder() const { return myOldFolder; }

private:
  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  SY3D_Render* myFront = nullptr;
  std::vector<KR_Texture*> myTextures;
  bool myStartedFlag = false;
  bool mySkippedFlag = false;
};

// Starts aFront or ends the test: skipped where the machine cannot draw
// this way, failed where the start went wrong.
#define SY3D_START_GL33(aFront, aWidth, aHeight, aNeedMeshShaders)          \
  do                                                                        \
  {                                                                         \
    const std::string locWhyNot = (aFront).Start(aWidth, aHeight, aNeedMeshShaders); \
    if (!locWhyNot.empty())                                                 \
    {                                                                       \
      if ((aFront).Skipped())                                               \
        GTEST_SKIP() << locWhyNot;                                          \
      FAIL() << locWhyNot;                                                  \
    }                                                                       \
  } while (0)
