// Translated shaders come from the shader cache on the second request: the
// translator runs once per text, a damaged entry is made again and a failed
// translation is not stored.
#include "kr_shadertranslation.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "gpu_shadertranslate.h"
#include "kc_systempaths.h"
#include "kr_render.h"
#include "kr_testrender.h"

namespace
{
// Has an entry point main and no function named other, so the first test can use the same text for
// a request that has to fail.
const char* const ourPixelShader =
  "struct VSOut { float4 myColor : COLOR0; };\n"
  "float4 main(VSOut aVSOut) : COLOR0 { return aVSOut.myColor; }\n";

class KR_ShaderTranslationTest : public testing::Test
{
protected:
  void SetUp() override
  {
    KC_SystemPaths::Init("Zavrona Tools", nullptr);
    // Both tests that share ourPixelShader need its entry gone first: a translation left from an
    // earlier run would be served from the cache, and the expected rise of one would not happen.
    KR_Render::SetShaderCacheEnabled(true);
    KR_Render::ShaderCache_DeleteEntry(ourPixelShader, "glsl_ps_4_0_main");
  }
  void TearDown() override
  {
    KR_Render::ShaderCache_DeleteEntry(ourPixelShader, "glsl_ps_4_0_main");
    KR_Render::SetShaderCacheEnabled(false);
  }
};

TEST_F(KR_ShaderTranslationTest, SecondRequestTranslatesNothing)
{
  KC_String locFirst;
  KC_String locError;
  // The counter keeps running across tests, so checks compare with a reading taken just before the
  // requests.
  const uint32_t locBefore = GPU_GetTranslationCount();
  ASSERT_TRUE(KR_ShaderTranslation::TranslateCached(ourPixelShader, "main", "ps_4_0", locFirst, locError))
    << locError.GetString();
  EXPECT_EQ(locBefore + 1, GPU_GetTranslationCount());
  KC_String locSecond;
  ASSERT_TRUE(KR_ShaderTranslation::TranslateCached(ourPixelShader, "main", "ps_4_0", locSecond, locError));
  EXPECT_EQ(locBefore + 1, GPU_GetTranslationCount());
  EXPECT_TRUE(locFirst == locSecond);
  // Twelve characters are exactly the length of "#version 330", so only the start of the text is
  // fixed.
  EXPECT_EQ(0, strncmp(locSecond.GetString(), "#version 330", 12));
  // Another entry point or profile is another entry.
  KC_String locOther;
  // A failed attempt still counts as a translation, hence two above the first reading.
  EXPECT_FALSE(KR_ShaderTranslation::TranslateCached(ourPixelShader, "other", "ps_4_0", locOther, locError));
  EXPECT_EQ(locBefore + 2, GPU_GetTranslationCount());
}

TEST_F(KR_ShaderTranslationTest, DamagedEntryIsMadeAgain)
{
  // Stores the seven letters without their terminator, under the key SetUp cleared for this text,
  // profile and entry point.
  ASSERT_TRUE(KR_Render::ShaderCache_Store(ourPixelShader, "garbage", 7, "glsl_ps_4_0_main"));
  KC_String locGlsl;
  KC_String locError;
  const uint32_t locBefore = GPU_GetTranslationCount();
  ASSERT_TRUE(KR_ShaderTranslation::TranslateCached(ourPixelShader, "main", "ps_4_0", locGlsl, locError));
  EXPECT_EQ(locBefore + 1, GPU_GetTranslationCount());
  EXPECT_EQ(0, strncmp(locGlsl.GetString(), "#version 330", 12));
  // The count staying at one more shows that the remade text replaced the damaged entry.
  ASSERT_TRUE(KR_ShaderTranslation::TranslateCached(ourPixelShader, "main", "ps_4_0", locGlsl, locError));
  EXPECT_EQ(locBefore + 1, GPU_GetTranslationCount());
}

TEST_F(KR_ShaderTranslationTest, FailuresAreLoggedAndNotStored)
{
  const char* locBroken = "float4 main() : COLOR0 { return missingName; }";
  KC_String locGlsl;
  KC_String locError;
  // Has to exist before the requests, as it collects lines only while alive.
  KR_TestLogCapture locLog;
  const uint32_t locBefore = GPU_GetTranslationCount();
  EXPECT_FALSE(KR_ShaderTranslation::TranslateCached(locBroken, "main", "ps_4_0", locGlsl, locError));
  EXPECT_FALSE(KR_ShaderTranslation::TranslateCached(locBroken, "main", "ps_4_0", locGlsl, locError));
  // Two requests give two translations; a stored failure would have left the count at one.
  EXPECT_EQ(locBefore + 2, GPU_GetTranslationCount());
  EXPECT_NE(nullptr, strstr(locError.GetString(), "missingName"));
  int locErrors = 0;
  for (const std::string& locLine : locLog.Errors())
    locErrors += locLine.find("Shader translation of main (ps_4_0) failed") != std::string::npos;
  EXPECT_EQ(2, locErrors);
}
} // namespace
