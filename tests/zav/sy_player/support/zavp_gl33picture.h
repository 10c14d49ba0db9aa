// For the client's debug drawers drawn on the OpenGL 3.3 device and checked
// by a Python script: the camera looking straight down, the matrices the
// renderer used as JSON, the picture as a PPM file and the script's run.
#pragma once

#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "kr_camera.h"
#include "zav_testutil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Row-major, as the renderer multiplies row vectors.
inline std::string ZavpMatrixJson(const KC_Matrix44& m)
{
  std::string s = "[";
  char locNumber[32];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      snprintf(locNumber, sizeof(locNumber), "%s%.9g", (r || c) ? ", " : "", double(m(r, c)));
      s += locNumber;
    }
  return s + "]";
}

// Looking straight down from aHeight above (x, z), +z up the screen: rows
// right (1, 0, 0), up (0, 0, 1), forward (0, -1, 0).
inline void ZavpLookDown(KR_Camera& aCamera, float anX, float aHeight, float aZ, int aWidth, int aScreenHeight)
{
  KC_Matrix44& m = aCamera.myMatrix;
  m = KC_Matrix44::Identity();
  m(1, 1) = 0.0f, m(1, 2) = 1.0f;
  m(2, 1) = -1.0f, m(2, 2) = 0.0f;
  m.SetTranslation(KC_Vector3f(anX, aHeight, aZ));
  aCamera.SetNearFar(1.0f, 1000.0f);
  aCamera.myFov = 1.0f;
  aCamera.SetViewport(0, 0, aWidth, aScreenHeight, -1.0f);
}

// 0xAARRGGBB pixels, top row first.
inline void ZavpWritePpm(const std::string& aPath, const std::vector<uint32_t>& somePixels, int aWidth, int aHeight)
{
  std::ofstream o(aPath, std::ios::binary);
  o << "P6\n" << aWidth << " " << aHeight << "\n255\n";
  for (uint32_t p : somePixels)
  {
    const char locRgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
    o.write(locRgb, 3);
  }
}

// Runs tests/zav/sy_player/<aScript> with the arguments (each quoted); the
// exit status, the output in anOutput.
inline int ZavpRunPictureCheck(const std::string& aScript, const std::vector<std::string>& someArguments,
                               std::string* anOutput)
{
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  std::string locCommand = "/usr/bin/python3 '" + std::string(locSource ? locSource : ".") + "/zav/sy_player/" + aScript + "'";
  for (const std::string& a : someArguments)
    locCommand += " '" + a + "'";
  int locStatus = -1;
  *anOutput = ZavRunCommand(locCommand + " 2>&1", &locStatus);
  return locStatus;
}
