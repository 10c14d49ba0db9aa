// The deployment zone: its image is loaded at 32 bits, mirrored back in x,
// and a zone without a usable image is refused with a logged error.
#include "zavo_deploymentzone.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
  // Registers itself with KC_Debug for exactly as long as it lives, so myText holds the errors of
  // the scope that declares it. The destructor has to unregister it, since the listener is a local
  // object whose address is dead after the scope.
  class Errors : public KC_DebugListener
  {
  public:
    Errors() { KC_Debug::AddErrorListener(this); }
    ~Errors() override { KC_Debug::RemoveErrorListener(this); }
    // A null text becomes an empty line, because a std::string must not be built from a null
    // pointer. The newline keeps successive messages apart.
    void Print(const char* aText) override { myText += std::string(aText ? aText : "") + "\n"; }
    std::string myText;
  };

  // The image factory has to exist before a test body makes or loads an image. TearDown runs after
  // the body has returned, so the body's locals are already gone when the factory is destroyed.
  class ZavoDeploymentZone : public testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(KC_ImageFactory::Create()); }
    void TearDown() override { KC_ImageFactory::Destroy(); }
    ZavTempDir myDir;
  };
}

TEST_F(ZavoDeploymentZone, ImageIsMirroredBackInX)
{
  // A 3 x 2 grey image: row 0 is 10 20 30, row 1 is 40 50 60.
  const unsigned char locGrey[6] = {10, 20, 30, 40, 50, 60};
  // The image is wider than it is high, so exchanged sizes or a wrong row length would show up in
  // the pixel checks.
  KC_Image* locSource = KC_Image::CreateImage(8, 3, 2, locGrey);
  ASSERT_NE(locSource, nullptr);
  const std::string locPath = myDir.File("zone.tga");
  ASSERT_TRUE(locSource->Save(locPath.c_str()));
  delete locSource;

  ZAVO_DeploymentZone* locZone = ZAVO_DeploymentZone::Create(locPath.c_str());
  ASSERT_NE(locZone, nullptr);
  EXPECT_EQ(locZone->GetFileName(), locPath);
  const KC_Image* locImage = locZone->GetImage();
  ASSERT_NE(locImage, nullptr);
  ASSERT_EQ(locImage->GetBitDepth(), 32u);
  ASSERT_EQ(locImage->GetWidth(), 3u);
  ASSERT_EQ(locImage->GetHeight(), 2u);
  // 32-bit pixels are alpha, red, green, blue; each row is reversed.
  const unsigned char locExpected[2][3] = {{30, 20, 10}, {60, 50, 40}};
  for (unsigned y = 0; y < 2; ++y)
  {
    for (unsigned x = 0; x < 3; ++x)
    {
      // Three pixels of four bytes make a row: x = 2, y = 1 starts at byte (1 * 3 + 2) * 4 = 20.
      const unsigned char* locPixel = locImage->GetData() + (y * 3 + x) * 4;
      EXPECT_EQ(locPixel[1], locExpected[y][x]) << x << "," << y;
      EXPECT_EQ(locPixel[3], locExpected[y][x]) << x << "," << y;
    }
  }
  delete locZone;
}

TEST_F(ZavoDeploymentZone, BadImagesAreRefusedWithAnError)
{
  // This file exists but holds no image, while the missing one cannot even be opened; both must
  // end in the same message.
  const std::string locGarbage = myDir.File("garbage.tga");
  FILE* locFile = fopen(locGarbage.c_str(), "wb");
  ASSERT_NE(locFile, nullptr);
  fputs("not an image at all", locFile);
  fclose(locFile);
  const std::string locMissing = myDir.File("missing.tga");

  const struct
  {
    const char* myName;
    const char* myMessage;
  } locCases[] = {
    {nullptr, "REZUVID: No filename set for deployment zone image"},
    {"", "REZUVID: No filename set for deployment zone image"},
    {locMissing.c_str(), "REZUVID: Could not load deployment zone image: '"},
    {locGarbage.c_str(), "REZUVID: Could not load deployment zone image: '"},
  };
  for (const auto& locCase : locCases)
  {
    // A new listener for each case keeps an earlier case's message from satisfying the search.
    Errors locErrors;
    EXPECT_EQ(ZAVO_DeploymentZone::Create(locCase.myName), nullptr) << (locCase.myName ? locCase.myName : "null");
    EXPECT_NE(locErrors.myText.find(locCase.myMessage), std::string::npos) << locErrors.myText;
  }

  // Called directly, a refused Init leaves the object with neither an image nor a file name.
  ZAVO_DeploymentZone locZone;
  EXPECT_FALSE(locZone.Init(""));
  EXPECT_EQ(locZone.GetImage(), nullptr);
  EXPECT_TRUE(locZone.GetFileName().empty());
}
