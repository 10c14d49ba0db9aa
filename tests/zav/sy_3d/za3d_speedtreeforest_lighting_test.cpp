/*
 * Checks that ZA3D_SpeedTreeLightingOverrides::Read fills the same record from a text document and
 * from its compiled form. Documents writes one type file and one document, keeps the compiled
 * namespace for the Velm side and loads a converted file for the Zek side; Make has to succeed
 * before either lookup is used. The cases then read instances of three classes into a record,
 * often the same one twice, to show that what an earlier source set does not survive the next
 * read.
 */
#include "za3d_speedtreeforest_lighting.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "zek.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{
  // The classes differ in the members they declare. TreeEnvironment has them all,
  // FirstGenerationEnvironment ends at myGlobalShadowingMinValueAtBottom and so has neither the
  // top value nor the backlight group, and OldEnvironment has no tree lighting member at all.
  const char* const locTypes = R"(CLASS TreeColor
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}
CLASS TreeEnvironment
{
	NUMBER myTreeOverrideLighting 0
	TreeColor myTreeDirectionalColor
	TreeColor myTreeAmbientColor
	DECIMAL myTreeOverbrightFactor 0
	NUMBER myTreeOverrideShadows 0
	TreeColor myTreeShadowColor
	DECIMAL myTreeShadowFactor 0
	NUMBER myTreeOverrideStemDarkening 0
	DECIMAL myTreeStemUpperMaxDarkness 0
	DECIMAL myTreeStemRootMaxDarkness 0
	DECIMAL myTreeStemRootHeightInMeters 0
	NUMBER myOverrideGlobalShadowing 0
	DECIMAL myGlobalShadowingMinValueAtBottom 0
	DECIMAL myGlobalShadowingMinValueAtTop 0
	NUMBER myOverrideBacklight 0
	TreeColor myBackLightColor
	DECIMAL myBackLightStrength 0
}
CLASS OldEnvironment
{
	DECIMAL myFogStart 0
}
CLASS FirstGenerationEnvironment
{
	NUMBER myTreeOverrideLighting 0
	TreeColor myTreeDirectionalColor
	TreeColor myTreeAmbientColor
	DECIMAL myTreeOverbrightFactor 0
	NUMBER myTreeOverrideShadows 0
	TreeColor myTreeShadowColor
	DECIMAL myTreeShadowFactor 0
	NUMBER myTreeOverrideStemDarkening 0
	DECIMAL myTreeStemUpperMaxDarkness 0
	DECIMAL myTreeStemRootMaxDarkness 0
	DECIMAL myTreeStemRootHeightInMeters 0
	NUMBER myOverrideGlobalShadowing 0
	DECIMAL myGlobalShadowingMinValueAtBottom 0
}
)";

  // Every member set, both generations.
  const char* const locFull = R"(TreeEnvironment myFull
{
	myTreeOverrideLighting 1
	myTreeDirectionalColor
	{
		myR 255
		myG 128
		myB 0
	}
	myTreeAmbientColor
	{
		myR 51
		myG 102
		myB 204
	}
	myTreeOverbrightFactor 1.25
	myTreeOverrideShadows 1
	myTreeShadowColor
	{
		myR 10
		myG 20
		myB 30
	}
	myTreeShadowFactor 0.6
	myTreeOverrideStemDarkening 1
	myTreeStemUpperMaxDarkness 0.3
	myTreeStemRootMaxDarkness 0.4
	myTreeStemRootHeightInMeters 2.5
	myOverrideGlobalShadowing 1
	myGlobalShadowingMinValueAtBottom 0.2
	myGlobalShadowingMinValueAtTop 0.7
	myOverrideBacklight 1
	myBackLightColor
	{
		myR 255
		myG 255
		myB 0
	}
	myBackLightStrength 0.5
}
OldEnvironment myOld
{
	myFogStart 10
}
FirstGenerationEnvironment myFirst
{
	myTreeOverrideLighting 1
	myTreeOverbrightFactor 2
	myOverrideGlobalShadowing 1
	myGlobalShadowingMinValueAtBottom 0.2
}
)";

  // Holds both forms of the document for as long as a case needs them. Members are destroyed in
  // reverse order, so the Zek and the namespace go before the folder that their files were written
  // to.
  struct Documents
  {
    ZavTempDir myDir;
    VelmNameSpace myNameSpace;
    std::unique_ptr<Zek> myZek;

    // Returns false at the first step that fails. Node dereferences myZek, which stays null until
    // the last step, so callers assert on the result first.
    bool Make()
    {
      const std::string locTypeFile = myDir.File("env.velmtype"), locVelm = myDir.File("env.velm");
      // Each stream is a temporary that closes at the end of its statement, so both files are
      // complete on disk before the compiler opens them.
      std::ofstream(locTypeFile, std::ios::binary) << locTypes;
      std::ofstream(locVelm, std::ios::binary) << "INCLUDE " << locTypeFile << "\n" << locFull;
      if (!VelmCompiler::Compile(myNameSpace, locVelm.c_str(), nullptr, nullptr))
        return false;
      // The conversion gets a namespace compiled for it alone, so myNameSpace, which Velm
      // searches, is not handed to the converter.
      VelmNameSpace locSecond;
      const std::string locZek = myDir.File("env.zek");
      if (!VelmCompiler::Compile(locSecond, locVelm.c_str(), nullptr, nullptr) ||
          !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSecond, locZek.c_str()))
        return false;
      myZek.reset(Zek::Create(locZek.c_str(), false));
      return myZek != nullptr;
    }
    VelmType* Velm(const char* aName) { return myNameSpace.FindInstance(aName, true); }
    const Zek* Node(const char* aName) { return myZek->GetMember(aName); }
  };

  // Expects the values of myFull. The checks are non-fatal, so one run reports all members that
  // differ.
  void locExpectFull(const ZA3D_SpeedTreeLightingOverrides& o)
  {
    EXPECT_TRUE(o.myOverrideLighting);
    // 255 is 1.0, 128 the float nearest 128/255.
    EXPECT_FLOAT_EQ(1.0f, o.myDirectionalColor[0]);
    EXPECT_NEAR(0.50196, o.myDirectionalColor[1], 1e-5);
    EXPECT_FLOAT_EQ(0.0f, o.myDirectionalColor[2]);
    // Colour bytes are divided by 255: 51, 102 and 204 become 0.2, 0.4 and 0.8.
    EXPECT_NEAR(0.2, o.myAmbientColor[0], 1e-6);
    EXPECT_NEAR(0.4, o.myAmbientColor[1], 1e-6);
    EXPECT_NEAR(0.8, o.myAmbientColor[2], 1e-6);
    EXPECT_FLOAT_EQ(1.25f, o.myOverbrightFactor);
    EXPECT_TRUE(o.myOverrideShadows);
    EXPECT_NEAR(30.0 / 255.0, o.myShadowColor[2], 1e-6);
    EXPECT_FLOAT_EQ(0.6f, o.myShadowFactor);
    EXPECT_TRUE(o.myOverrideStemDarkening);
    EXPECT_FLOAT_EQ(0.3f, o.myStemUpperMaxDarkness);
    EXPECT_FLOAT_EQ(0.4f, o.myStemRootMaxDarkness);
    EXPECT_FLOAT_EQ(2.5f, o.myStemRootHeightInMeters);
    EXPECT_TRUE(o.myOverrideGlobalShadowing);
    EXPECT_FLOAT_EQ(0.2f, o.myGlobalShadowingMinValueAtBottom);
    EXPECT_FLOAT_EQ(0.7f, o.myGlobalShadowingMinValueAtTop);
    EXPECT_TRUE(o.myOverrideBacklight);
    EXPECT_FLOAT_EQ(1.0f, o.myBackLightColor[1]);
    EXPECT_FLOAT_EQ(0.5f, o.myBackLightStrength);
  }

  // Compares raw bytes with a record fresh from Clear, so a member added to the struct later is
  // covered without a change here.
  bool locIsZero(const ZA3D_SpeedTreeLightingOverrides& o)
  {
    ZA3D_SpeedTreeLightingOverrides locZero;
    locZero.Clear();
    return memcmp(&locZero, &o, sizeof(o)) == 0;
  }
}

TEST(ZA3D_SpeedTreeLightingOverrides, ReadFromZekAndVelmAlike)
{
  Documents d;
  ASSERT_TRUE(d.Make());
  ZA3D_SpeedTreeLightingOverrides locFromZek, locFromVelm;
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFull"), locFromZek);
  locExpectFull(locFromZek);
  // The Velm instance wins over a Zek node given with it.
  ZA3D_SpeedTreeLightingOverrides::Read(d.Velm("myFull"), d.Node("myOld"), locFromVelm);
  locExpectFull(locFromVelm);
  // The byte comparison also covers what locExpectFull leaves out, such as the red and green of
  // myShadowColor.
  EXPECT_EQ(0, memcmp(&locFromZek, &locFromVelm, sizeof(locFromZek)));
}

TEST(ZA3D_SpeedTreeLightingOverrides, GenerationsAndReplacement)
{
  Documents d;
  ASSERT_TRUE(d.Make());
  // The first generation alone: the backlight group stays off even though
  // the global-shadowing members are present.
  ZA3D_SpeedTreeLightingOverrides o;
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFirst"), o);
  EXPECT_TRUE(o.myOverrideLighting);
  EXPECT_FLOAT_EQ(2.0f, o.myOverbrightFactor);
  // myFirst does set this switch to 1 and the bottom value to 0.2, yet both have to read as off
  // and 0: the group counts as absent in a class without the top value.
  EXPECT_FALSE(o.myOverrideGlobalShadowing);
  EXPECT_FLOAT_EQ(0.0f, o.myGlobalShadowingMinValueAtBottom);
  EXPECT_FALSE(o.myOverrideBacklight);
  // A second source replaces the first whole: nothing of myFull stays.
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFull"), o);
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFirst"), o);
  // myFull switched the shadows on and myFirst does not mention them, so a true here would be left
  // over from the read before.
  EXPECT_FALSE(o.myOverrideShadows);
  EXPECT_FLOAT_EQ(0.0f, o.myBackLightStrength);
  // An older map after a newer one switches every override off.
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFull"), o);
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myOld"), o);
  EXPECT_TRUE(locIsZero(o));
  // The same replacement by way of the Velm side, which Read takes as its first argument.
  ZA3D_SpeedTreeLightingOverrides::Read(d.Velm("myFull"), nullptr, o);
  ZA3D_SpeedTreeLightingOverrides::Read(d.Velm("myOld"), nullptr, o);
  EXPECT_TRUE(locIsZero(o));
  // No source at all gives the zero record.
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, d.Node("myFull"), o);
  ZA3D_SpeedTreeLightingOverrides::Read(nullptr, nullptr, o);
  EXPECT_TRUE(locIsZero(o));
}
