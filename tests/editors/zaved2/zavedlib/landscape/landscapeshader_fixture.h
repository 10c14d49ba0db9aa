// What the landscape shader's tests share: a temporary working folder the
// test runs in (the shader writes some outputs relative to it), the image
// factory, configuration files, small images and height meshes.
#pragma once

#include "heightmapmesh.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "landscapeshader.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

class LandscapeShaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myFolder.Path());
    myFactoryFlag = KC_ImageFactory::Create();
  }
  void TearDown() override
  {
    if (myFactoryFlag)
      KC_ImageFactory::Destroy();
    std::filesystem::current_path(myOldFolder);
  }

  static void WriteText(const std::string& aName, const std::string& aText)
  {
    std::ofstream locFile(aName, std::ios::binary);
    locFile << aText;
  }

  // An image of the given depth whose pixel bytes come from aByteAt(x, y, byte).
  static bool SaveImage(const std::string& aName, int aDepth, int aWidth, int aHeight,
                        const std::function<int(int, int, int)>& aByteAt)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(aDepth, unsigned(aWidth), unsigned(aHeight)));
    for (int y = 0; y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x)
        for (int c = 0; c < locImage->GetChannels(); ++c)
          locImage->GetPixel(unsigned(x), unsigned(y))[c] = (unsigned char)aByteAt(x, y, c);
    return locImage->Save(aName.c_str());
  }

  struct MeshDeleter
  {
    void operator()(HeightmapMesh* aMesh) const { delete aMesh; }
  };
  using MeshPtr = std::unique_ptr<HeightmapMesh, MeshDeleter>;

  // A mesh of 3 world units per sample and heights stored as h x 512, with
  // the top-down direction and those given.
  static MeshPtr MakeMesh(int aWidth, int aHeight, const std::function<unsigned(int, int)>& aHeightAt,
                          std::initializer_list<SplattingDirection> someSides = {})
  {
    KC_Image* locImage = KC_Image::CreateImage(16, unsigned(aWidth), unsigned(aHeight));
    for (int y = 0; y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x)
      {
        const unsigned locValue = aHeightAt(x, y);
        locImage->GetData()[2 * (x + y * aWidth)] = (unsigned char)(locValue & 0xFF);
        locImage->GetData()[2 * (x + y * aWidth) + 1] = (unsigned char)(locValue >> 8);
      }
    KC_GrowingArray<SplattingDirection> locDirections(4, 2, false);
    locDirections.Add(SplattingDirection{-999, 0});
    for (const SplattingDirection& locSide : someSides)
      locDirections.Add(locSide);
    MeshPtr locMesh(HeightmapMesh::Create(3.0f, 1.0f / 512.0f));
    EXPECT_TRUE(locMesh->Build(locImage, locDirections));
    return locMesh;
  }

  // Runs a cross-checking script of this folder with its arguments; what it
  // printed, with the exit status in *aStatus.
  static std::string RunModel(const std::string& aScript, const std::string& someArguments, int* aStatus)
  {
    const std::string locPath =
      std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/landscape/" + aScript;
    return ZavRunCommand("/usr/bin/python3 '" + locPath + "' " + someArguments + " 2>&1", aStatus);
  }

  ZavTempDir myFolder;
  std::filesystem::path myOldFolder;
  bool myFactoryFlag = false;
};
