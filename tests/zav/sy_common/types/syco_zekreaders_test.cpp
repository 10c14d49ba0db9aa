// The common Zek readers over a document compiled from Velm text.
#include "syco_zekreaders.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  // The defaults matter as much as the members: whatever an instance leaves out reads as zero.
  // Empty has no members at all, which gives the readers a node that exists but holds nothing they
  // look for.
  const char* const locTypes = R"(CLASS Vec3
{
DECIMAL myX 0.0
DECIMAL myY 0.0
DECIMAL myZ 0.0
}
CLASS Vec2
{
DECIMAL x 0.0
DECIMAL z 0.0
}
CLASS Color
{
NUMBER myA 0
NUMBER myR 0
NUMBER myG 0
NUMBER myB 0
}
CLASS Placed
{
Vec3 myPosition
Vec2 myDirection
Vec2 myRotation
Vec3 myHPB
}
CLASS Tinted
{
Vec3 myAmbientColorTintRGB
NUMBER myRepBitfield 0
}
CLASS Empty
{
}
)";

  class SycoZekReadersTest : public ::testing::Test
  {
  protected:
    // The type file has to be on disk before the text is compiled, because the text includes it by
    // path. Compiling yields the path of the Zek file, empty on failure, and that file is then
    // loaded.
    void SetUp() override
    {
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("readers.velmtype"), locTypes));
      // The raw string starts with a line break, which ends the INCLUDE line after the path.
      const std::string locText = "INCLUDE " + myDir.File("readers.velmtype") + R"(
Color argb
{
	myA 128
	myR 255
	myB 64
}
Empty nothing
{
}
Placed east
{
	myPosition
	{
		myX 10.5
		myY 2
		myZ -3
	}
	myDirection
	{
		x 1
	}
	myRotation
	{
		x 0.5
		z 0.25
	}
	myHPB
	{
		myX 1
		myY 2
		myZ 3
	}
}
Placed north
{
	myDirection
	{
		z 1
	}
}
Tinted tinted
{
	myAmbientColorTintRGB
	{
		myX 0.5
		myY 0.25
		myZ 1
	}
	myRepBitfield 513
}
)";
      const std::string locZek = SycoMakeZek(myDir.Path(), "readers", locText);
      ASSERT_FALSE(locZek.empty());
      myZek.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myZek);
    }
    const Zek* Get(const char* aName) { return myZek->GetMember(aName); }
    ZavTempDir myDir;
    std::unique_ptr<Zek> myZek;
  };
}

TEST_F(SycoZekReadersTest, Colours)
{
  // Alpha 128 is 0x80, red 255 is 0xFF, green is left out and reads 0, blue 64 is 0x40. The RGB
  // reader ignores the alpha member and puts 0xFF there.
  EXPECT_EQ(SYCO_ReadColorARGB(Get("argb")), 0x80FF0040u);
  EXPECT_EQ(SYCO_ReadColorRGB(Get("argb")), 0xFFFF0040u);
  // A node without colour members gives opaque black, while a null node gives 0, so the two can be
  // told apart by alpha.
  EXPECT_EQ(SYCO_ReadColorRGB(Get("nothing")), 0xFF000000u);
  EXPECT_EQ(SYCO_ReadColorARGB(nullptr), 0u);
  EXPECT_EQ(SYCO_ReadColorRGB(nullptr), 0u);
  EXPECT_EQ(SYCO_ReadColorXYZ(nullptr), 0u);
}

TEST_F(SycoZekReadersTest, PositionsAndHeadings)
{
  KC_Vector3f locPosition;
  float locHeading = -1.0f;
  SYCO_ReadPositionAndHeading(Get("east"), locPosition, locHeading);
  EXPECT_FLOAT_EQ(locPosition.x, 10.5f);
  EXPECT_FLOAT_EQ(locPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(locPosition.z, -3.0f);
  // The heading is measured from the z axis towards x: direction (1, 0) gives pi / 2, and (0, 1)
  // gives 0.
  EXPECT_FLOAT_EQ(locHeading, 1.5707964f);
  SYCO_ReadPositionAndHeading(Get("north"), locPosition, locHeading);
  EXPECT_FLOAT_EQ(locHeading, 0.0f);

  KC_Vector2f locRotation;
  EXPECT_TRUE(SYCO_ReadPositionAndRotation(Get("east"), locPosition, locRotation));
  EXPECT_FLOAT_EQ(locRotation.x, 0.5f);
  // The z member of the document's two-part rotation ends up in y of the vector.
  EXPECT_FLOAT_EQ(locRotation.y, 0.25f);
  EXPECT_FALSE(SYCO_ReadPositionAndRotation(nullptr, locPosition, locRotation));

  KC_Vector3f locHPB;
  SYCO_ReadPositionAndHPB(Get("east"), locPosition, locHPB);
  EXPECT_FLOAT_EQ(locHPB.z, 3.0f);

  // This must be a reference; a copy would not show the overwriting checked below.
  const KC_Vector3f& locFirst = SYCO_ReadVector3(Get("east")->GetMember("myPosition"));
  EXPECT_FLOAT_EQ(locFirst.x, 10.5f);
  // One static vector, overwritten by the next call.
  SYCO_ReadVector3(Get("east")->GetMember("myHPB"));
  EXPECT_FLOAT_EQ(locFirst.x, 1.0f);
}

TEST_F(SycoZekReadersTest, AmbientTint)
{
  KC_Vector3f locTint;
  // The start value 7 differs from both expected results, so a reader that left the argument
  // untouched would fail.
  uint8_t locBits = 7;
  SYCO_ReadAmbientColorTint(Get("tinted"), locTint, locBits);
  EXPECT_FLOAT_EQ(locTint.y, 0.25f);
  // The document holds 513, which is 0x201; the result is its low byte, 1.
  EXPECT_EQ(locBits, 1);
  // Missing members reset both outputs to zero, so nothing from the tinted node is carried over.
  SYCO_ReadAmbientColorTint(Get("nothing"), locTint, locBits);
  EXPECT_FLOAT_EQ(locTint.x, 0.0f);
  EXPECT_EQ(locBits, 0);
}
