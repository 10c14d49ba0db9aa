// Bloom setups, their files and envelopes, the manager's fades, the saved
// file (checked by xmllint and Python's XML reader), and the ramp textures
// against a numpy model.
#include "za3d_bloom.h"

#include "ki_time.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
  // Two setups "a" and "b", a twin "a" that must never load, a bare phase,
  // and one of every kind of attribute.
  const char* const locSetupsFile =
    "<?xml version=\"1.0\"?>\n"
    "<!-- test setups -->\n"
    "<bloom myVersion=\"1\">\n"
    "  <setup name=\"a\"><phase myColor=\"0.5 0.5\" myBloomType=\"hires\" mySourceBlend=\"srcalpha\""
    " myDestBlend=\"nonsense\"/></setup>\n"
    "  <setup name=\"A\"><phase/><phase/></setup>\n"
    "  <other name=\"b\"/>\n"
    "  <setup name=\"b\"><phase/></setup>\n"
    "  <setup name=\"c\"><phase myEnable=\"0\" myBloomType=\"HIRES\" myNumBlurPasses=\"3\""
    " myBlurExtraPunch=\"0.25\" myBlurMode=\"BLEED_DARK\" myBlurMasking=\"1\" myBlurMaskFactor=\"0.75\""
    " myColorMode=\"RGB\" myDestBlend=\"INVSRCALPHA\" myColor=\"0.1 0.2 0.3 0.4\">"
    "<colorramp myCenter=\"0.25\" myInvertFlag=\"1 0 1\" myExponent=\"2 2 2\"/><colorramp myCenter=\"9 9 9\"/>"
    "</phase></setup>\n"
    "</bloom>\n";

  class BloomTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The values here are printed and parsed to three decimals.
      mySavedRounding = fegetround();
      fesetround(FE_TONEAREST);
      mySavedFrame = KI_Time::ourFrameCounter;
      mySavedElapsed = KI_Time::ourElapsedTime;
      myFile = myDir.File("setups.ini");
      std::ofstream(myFile, std::ios::binary) << locSetupsFile;
      myManager.SetDefaultFile(myFile.c_str());
    }
    void TearDown() override
    {
      KI_Time::ourFrameCounter = mySavedFrame;
      KI_Time::ourElapsedTime = mySavedElapsed;
      fesetround(mySavedRounding);
    }
    // One frame of dt seconds.
    static void Step(float dt)
    {
      ++KI_Time::ourFrameCounter;
      KI_Time::ourElapsedTime = dt;
    }
    // Advances every active setup by one frame, as the manager's render does.
    void Frame(float dt)
    {
      Step(dt);
      myManager.Render();
    }
    float Weight(const char* aName) const
    {
      for (int i = 0; i < myManager.GetNumSetups(); ++i)
        if (myManager.GetSetup(i)->myName == aName)
          return myManager.GetSetup(i)->myWeight;
      return -1.0f;
    }

    ZavTempDir myDir;
    std::string myFile;
    ZA3D_BloomManager myManager{nullptr};
    uint32_t mySavedFrame = 0;
    float mySavedElapsed = 0.0f;
    int mySavedRounding = FE_TONEAREST;
  };
}

TEST_F(BloomTest, SetupsLoadTheirPhasesAndBadFilesAreRefusedWithTheirReason)
{
  // The first setup of a name wins, in any letter case; attributes read as
  // the format says.
  ZA3D_BloomSetup* a = ZA3D_BloomSetup::Create(myFile.c_str(), "A");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(KC_String("a"), a->myName);
  ASSERT_EQ(1, a->GetNumPhases());
  const ZA3D_BloomPhase& p = *a->GetPhase(0);
  EXPECT_EQ(ZA3D_BloomPhase::BLOOMTYPE_BLURRED, p.myBloomType);  // only "HIRES" is the high-res type
  EXPECT_EQ(5, p.mySourceBlend);                                 // blend names in any case
  EXPECT_EQ(1, p.myDestBlend);                                   // unknown: ZERO
  const float locColor[4] = {0.5f, 0.5f, -1.0f, -1.0f};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(locColor[i], p.myColor[i]) << i;
  delete a;

  // A bare phase is the default phase.
  ZA3D_BloomSetup* b = ZA3D_BloomSetup::Create(myFile.c_str(), "b");
  ASSERT_NE(nullptr, b);
  const ZA3D_BloomPhase& d = *b->GetPhase(0);
  EXPECT_TRUE(d.myEnable);
  EXPECT_EQ(1, d.myBloomType);
  EXPECT_EQ(1, d.myNumBlurPasses);
  EXPECT_EQ(0, d.myBlurMode);
  EXPECT_FALSE(d.myBlurMasking);
  EXPECT_EQ(1, d.myColorMode);
  EXPECT_EQ(5, d.mySourceBlend);
  EXPECT_EQ(2, d.myDestBlend);
  EXPECT_FALSE(d.myColorRampFlag);
  for (float c : d.myColor)
    EXPECT_FLOAT_EQ(1.0f, c);
  delete b;

  // Every attribute, and the first ramp only.
  ZA3D_BloomSetup* c = ZA3D_BloomSetup::Create(myFile.c_str(), "c");
  ASSERT_NE(nullptr, c);
  const ZA3D_BloomPhase& f = *c->GetPhase(0);
  EXPECT_FALSE(f.myEnable);
  EXPECT_EQ(0, f.myBloomType);
  EXPECT_EQ(3, f.myNumBlurPasses);
  EXPECT_FLOAT_EQ(0.25f, f.myBlurExtraPunch);
  EXPECT_EQ(2, f.myBlurMode);
  EXPECT_TRUE(f.myBlurMasking);
  EXPECT_FLOAT_EQ(0.75f, f.myBlurMaskFactor);
  EXPECT_EQ(0, f.myColorMode);
  EXPECT_EQ(6, f.myDestBlend);
  ASSERT_TRUE(f.myColorRampFlag);
  EXPECT_FLOAT_EQ(0.25f, f.myColorRamp.myCenter[0]);
  EXPECT_FLOAT_EQ(-1.0f, f.myColorRamp.myCenter[1]);  // missing numbers read as -1
  EXPECT_EQ(1, f.myColorRamp.myInvertFlag[2]);
  EXPECT_FLOAT_EQ(1.0f, f.myColorRamp.myScale[1]);    // not given: the default
  delete c;

  struct Row
  {
    const char* myText;  // null: no file at all
    const char* mySetup;
    const char* myMessage;
  };
  const Row locRows[] = {
    {nullptr, "a", "Bloom: Failed opening or reading"},
    {"", "a", "Bloom: Failed opening or reading"},
    {"<blum myVersion=\"1\"><setup name=\"a\"/></blum>", "a", "Bloom: missing root <bloom> element"},
    {"<bloom myVersion=\"2\"><setup name=\"a\"/></bloom>", "a", "Bloom: incompatible file version"},
    {"<bloom><setup name=\"a\"/></bloom>", "a", "Bloom: incompatible file version"},
    {locSetupsFile, "missing", "Bloom: could not find setup 'missing'"},
  };
  for (const Row& r : locRows)
  {
    const std::string locPath = myDir.File("bad.ini");
    std::remove(locPath.c_str());
    if (r.myText)
      std::ofstream(locPath, std::ios::binary) << r.myText;
    ZavDebugCapture locCapture;
    EXPECT_EQ(nullptr, ZA3D_BloomSetup::Create(locPath.c_str(), r.mySetup)) << r.myMessage;
    EXPECT_EQ(1, locCapture.CountDebug(r.myMessage)) << r.myMessage;
  }
}

TEST_F(BloomTest, TheEnvelopeRisesHoldsAndFallsOncePerFrame)
{
  ZA3D_BloomSetup* s = ZA3D_BloomSetup::Create(myFile.c_str(), "b");
  ASSERT_NE(nullptr, s);
  s->myDelay = 1.0f;
  s->myFadeInTime = 2.0f;
  s->myHoldTime = 0.5f;
  s->myFadeOutTime = 1.0f;
  // Elapsed time after each 0.25 s frame, and the weight then.
  struct Row
  {
    float myTime;
    float myWeight;
    bool myAlive;
  };
  const Row locRows[] = {{0.25f, 0.0f, true},  {1.0f, 0.0f, true},   {2.0f, 0.5f, true},  {3.0f, 1.0f, true},
                         {3.5f, 1.0f, true},   {4.0f, 0.5f, true},   {4.25f, 0.25f, true}, {4.5f, 0.0f, false},
                         {4.75f, 0.0f, false}};
  float locTime = 0.0f;
  for (const Row& r : locRows)
  {
    bool locAlive = true;
    while (locTime < r.myTime - 1e-4f)
    {
      Step(0.25f);
      locAlive = s->UpdateWeight();
      locTime += 0.25f;
    }
    EXPECT_NEAR(r.myWeight, s->myWeight, 1e-4f) << r.myTime;
    EXPECT_EQ(r.myAlive, locAlive) << r.myTime;
  }
  // A second call in the same frame changes nothing.
  ZA3D_BloomSetup* t = ZA3D_BloomSetup::Create(myFile.c_str(), "b");
  t->myFadeInTime = 1.0f;
  Step(0.5f);
  EXPECT_TRUE(t->UpdateWeight());
  EXPECT_TRUE(t->UpdateWeight());
  EXPECT_FLOAT_EQ(0.5f, t->myWeight);
  EXPECT_FLOAT_EQ(0.5f, t->myElapsed);
  // A forced fade-out of 0 ends the setup at its next update.
  t->myFadeOutDuration = 0.0f;
  Step(0.01f);
  EXPECT_FALSE(t->UpdateWeight());
  EXPECT_FLOAT_EQ(0.0f, t->myWeight);
  delete s;
  delete t;
}

TEST_F(BloomTest, FadesSwitchesAndFlashesMoveTheActiveSetups)
{
  // "a" fades into "b" over one second.
  ASSERT_NE(nullptr, myManager.SetSetup(nullptr, "a"));
  Frame(0.1f);
  EXPECT_FLOAT_EQ(1.0f, Weight("a"));
  ASSERT_TRUE(myManager.FadeTo(nullptr, "b", 1.0f));
  Frame(0.25f);
  EXPECT_NEAR(0.75f, Weight("a"), 1e-4f);
  EXPECT_NEAR(0.25f, Weight("b"), 1e-4f);
  Frame(0.5f);
  EXPECT_NEAR(0.25f, Weight("a"), 1e-4f);
  EXPECT_NEAR(0.75f, Weight("b"), 1e-4f);
  Frame(0.5f);
  EXPECT_EQ(1, myManager.GetNumSetups());
  EXPECT_FLOAT_EQ(1.0f, Weight("b"));

  // A name the file lacks: "b" still fades out, and nothing replaces it.
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myManager.FadeTo(nullptr, "missing", 0.5f));
  }
  Frame(0.25f);
  EXPECT_NEAR(0.5f, Weight("b"), 1e-4f);
  Frame(0.25f);
  EXPECT_EQ(0, myManager.GetNumSetups());

  // Time 0: the old one goes at the next frame, the new one shows at once.
  myManager.SetSetup(nullptr, "a");
  ASSERT_TRUE(myManager.FadeTo(nullptr, "b", 0.0f));
  Frame(0.1f);
  ASSERT_EQ(1, myManager.GetNumSetups());
  EXPECT_FLOAT_EQ(1.0f, Weight("b"));

  // Switching to the front setup's name changes nothing, even while others
  // fade; another name goes in front after the fade-out and its delay.
  myManager.FadeTo(nullptr, "c", 2.0f);
  myManager.SwitchTo(nullptr, "b", 1.0f, 0.5f, 1.0f);
  EXPECT_EQ(2, myManager.GetNumSetups());
  EXPECT_FALSE(myManager.GetSetup(0)->HasForcedFadeOut() && myManager.GetSetup(0)->myFadeOutDuration == 1.0f);
  myManager.SetSetup(nullptr, "b");
  myManager.SwitchTo(nullptr, "a", 1.0f, 0.5f, 2.0f);
  ASSERT_EQ(2, myManager.GetNumSetups());
  EXPECT_EQ(KC_String("a"), myManager.GetSetup(0)->myName);
  EXPECT_FLOAT_EQ(1.5f, myManager.GetSetup(0)->myDelay);
  EXPECT_FLOAT_EQ(1.0f, myManager.GetSetup(1)->myFadeOutDuration);
  // An empty name only fades the front one out.
  myManager.SetSetup(nullptr, "b");
  myManager.SwitchTo(nullptr, "", 3.0f, 0.0f, 1.0f);
  ASSERT_EQ(1, myManager.GetNumSetups());
  EXPECT_FLOAT_EQ(3.0f, myManager.GetSetup(0)->myFadeOutDuration);

  // A flash of 1 second (the console's "-1"): up over 0.2 s, down over 1 s, gone.
  myManager.SetSetup(nullptr, "missing-on-purpose");
  ASSERT_TRUE(myManager.AddTimedSetup(nullptr, "c", 0.0f, 0.2f, 0.0f, 1.0f));
  Frame(0.1f);
  EXPECT_NEAR(0.5f, Weight("c"), 1e-4f);
  Frame(0.1f);
  Frame(0.5f);
  EXPECT_NEAR(0.5f, Weight("c"), 1e-4f);
  Frame(0.5f);
  EXPECT_EQ(0, myManager.GetNumSetups());

  // Disabled, the envelopes stand still.
  myManager.SetSetup(nullptr, "b");
  myManager.FadeTo(nullptr, "a", 1.0f);
  myManager.SetEnabled(false);
  Frame(5.0f);
  EXPECT_EQ(2, myManager.GetNumSetups());
  myManager.SetEnabled(true);
  myManager.RemoveSetup("A");  // exact names only
  EXPECT_EQ(2, myManager.GetNumSetups());
  myManager.RemoveSetup("a");
  EXPECT_EQ(1, myManager.GetNumSetups());
}

TEST_F(BloomTest, TheDemoWalksTheFileAndTheTestReloadsEverySixthFrame)
{
  const std::string locFile = myDir.File("demo.ini");
  std::ofstream(locFile, std::ios::binary) << "<bloom myVersion=\"1\"><setup name=\"a\"><phase/></setup>"
                                              "<setup name=\"b\"><phase/></setup><setup name=\"c\"><phase/></setup></bloom>";
  myManager.SetDefaultFile(locFile.c_str());
  myManager.EnableDemo(nullptr);
  ASSERT_TRUE(myManager.IsDemoMode());
  EXPECT_EQ(3, myManager.GetNumDemoSetups());
  EXPECT_EQ(0, myManager.GetNumSetups());
  // Switches after 2.5 s each: to b, c, then a, each a fade of 0.5 s.
  const char* const locExpected[3] = {"b", "c", "a"};
  for (const char* locName : locExpected)
  {
    for (int i = 0; i < 5; ++i)
      Frame(0.5f);
    Frame(0.01f);
    const ZA3D_BloomSetup* locLast = myManager.GetSetup(myManager.GetNumSetups() - 1);
    EXPECT_EQ(KC_String(locName), locLast->myName);
    EXPECT_FLOAT_EQ(0.5f, locLast->myFadeInTime);
  }
  myManager.DisableDemo();
  EXPECT_FALSE(myManager.IsDemoMode());
  EXPECT_EQ(0, myManager.GetNumSetups());

  // The test mode: the setup again at every sixth frame.
  myManager.EnableTest(nullptr, "b");
  EXPECT_TRUE(myManager.IsTestMode());
  EXPECT_STREQ("b", myManager.GetTestSetupName());
  EXPECT_EQ(locFile, myManager.GetTestFile());
  for (int i = 0; i < 5; ++i)
    Frame(0.1f);
  EXPECT_EQ(0, myManager.GetNumSetups());
  Frame(0.1f);
  ASSERT_EQ(1, myManager.GetNumSetups());
  myManager.EnableTest(nullptr, nullptr);
  EXPECT_STREQ("test", myManager.GetTestSetupName());
}

TEST_F(BloomTest, SavedSetupsAreValidXmlThatReadsBackAndMatchesTheGoldenText)
{
  ASSERT_NE(nullptr, myManager.SetSetup(nullptr, "c"));
  ASSERT_TRUE(myManager.AddTimedSetup(nullptr, "b", 0, 1, 1, 1));
  myManager.GetSetup(1)->GetPhase(0)->mySourceBlend = 42;  // written as "ONE"
  const std::string locOut = myDir.File("saved.ini");
  ASSERT_TRUE(myManager.Save(locOut.c_str()));
  const std::string locGolden =
    "<bloom myVersion=\"1\">\n"
    "\t<setup name=\"c\">\n"
    "\t\t<phase\n"
    "\t\t\tmyEnable         = \"0\"\n"
    "\t\t\tmyBloomType      = \"HIRES\"\n"
    "\t\t\tmyNumBlurPasses  = \"3\"\n"
    "\t\t\tmyBlurExtraPunch = \"0.250\"\n"
    "\t\t\tmyBlurMode       = \"BLEED_DARK\"\n"
    "\t\t\tmyBlurMasking    = \"1\"\n"
    "\t\t\tmyBlurMaskFactor = \"0.750\"\n"
    "\t\t\tmyColorMode      = \"RGB\"\n"
    "\t\t\tmySourceBlend    = \"SRCALPHA\"\n"
    "\t\t\tmyDestBlend      = \"INVSRCALPHA\"\n"
    "\t\t\tmyColor          = \"0.100 0.200 0.300 0.400\"\n"
    "\t\t>\n"
    "\t\t\t<colorramp\n"
    "\t\t\t\tmyCenter        = \"0.250 -1.000 -1.000\"\n"
    "\t\t\t\tmyScale         = \"1.000 1.000 1.000\"\n"
    "\t\t\t\tmyInvertFlag    = \"1 0 1\"\n"
    "\t\t\t\tmyExponent      = \"2.000 2.000 2.000\"\n"
    "\t\t\t\tmyMinClampAt    = \"0.000 0.000 0.000\"\n"
    "\t\t\t\tmyMinClampValue = \"0.000 0.000 0.000\"\n"
    "\t\t\t\tmyMaxClampAt    = \"1.000 1.000 1.000\"\n"
    "\t\t\t\tmyMaxClampValue = \"1.000 1.000 1.000\"\n"
    "\t\t\t/>\n"
    "\t\t</phase>\n"
    "\t</setup>\n"
    "\t<setup name=\"b\">\n"
    "\t\t<phase\n"
    "\t\t\tmyEnable         = \"1\"\n"
    "\t\t\tmyBloomType      = \"ZA3D_BLOOMTYPE_BLURRED\"\n"
    "\t\t\tmyNumBlurPasses  = \"1\"\n"
    "\t\t\tmyBlurExtraPunch = \"0.000\"\n"
    "\t\t\tmyBlurMode       = \"NORMAL_BLUR\"\n"
    "\t\t\tmyBlurMasking    = \"0\"\n"
    "\t\t\tmyBlurMaskFactor = \"1.000\"\n"
    "\t\t\tmyColorMode      = \"DESATURATED\"\n"
    "\t\t\tmySourceBlend    = \"ONE\"\n"
    "\t\t\tmyDestBlend      = \"ONE\"\n"
    "\t\t\tmyColor          = \"1.000 1.000 1.000 1.000\"\n"
    "\t\t>\n"
    "\t\t</phase>\n"
    "\t</setup>\n"
    "</bloom>\n";
  EXPECT_EQ(locGolden, ZavReadFile(locOut));
  int locStatus = -1;
  const std::string locLint = ZavRunCommand("xmllint --noout '" + locOut + "' 2>&1", &locStatus);
  EXPECT_EQ(0, locStatus) << locLint;
  // Python's own XML reader sees the same values.
  const std::string locPython = KR_RunPython(
    "import xml.etree.ElementTree as E\n"
    "r = E.parse('" + locOut + "').getroot()\n"
    "p = r.findall('setup')[0].find('phase')\n"
    "print(r.get('myVersion'), p.get('myNumBlurPasses'), p.get('myBlurExtraPunch'), p.get('myColor'),"
    " p.find('colorramp').get('myCenter'), len(r.findall('setup')))\n");
  EXPECT_EQ(KR_ParseNumbers("1 3 0.25 0.1 0.2 0.3 0.4 0.25 -1 -1 2"), KR_ParseNumbers(locPython)) << locPython;
  // It reads back as it was.
  ZA3D_BloomSetup* locBack = ZA3D_BloomSetup::Create(locOut.c_str(), "c");
  ASSERT_NE(nullptr, locBack);
  EXPECT_FLOAT_EQ(0.4f, locBack->GetPhase(0)->myColor[3]);
  EXPECT_EQ(1, locBack->GetPhase(0)->myColorRamp.myInvertFlag[0]);
  delete locBack;

  // Names the reader could not read back are refused, and so is a file that
  // cannot be written; the old file stays as it was.
  for (const char* locName : {"a\"b", "a<b", "a&b", "a\tb"})
  {
    myManager.GetSetup(0)->myName = locName;
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myManager.Save(locOut.c_str())) << locName;
    EXPECT_EQ(1u, locCapture.Errors().size()) << locName;
  }
  EXPECT_EQ(locGolden, ZavReadFile(locOut));
  myManager.GetSetup(0)->myName = "c";
  ZavDebugCapture locCapture;
  std::filesystem::create_directory(myDir.File("taken.ini"));
  EXPECT_FALSE(myManager.Save(myDir.File("taken.ini").c_str()));
  EXPECT_EQ(1, locCapture.CountErrors("bloom setups file"));
}

TEST_F(BloomTest, RampTexturesMatchTheModelAndAreSharedByTheirBytes)
{
  struct Row
  {
    int myInvert;
    float myExponent, myScale, myCenter, myMinAt, myMinValue, myMaxAt, myMaxValue;
  };
  const Row locRows[] = {
    {0, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f},   // the default: 0 up to 255
    {1, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f},   // inverted: 255 down to 0
    {0, 1.0f, 1.0f, 0.5f, 0.25f, 0.0f, 1.0f, 1.0f},  // the first 64 entries clamped to 0
    {0, 2.2f, 1.7f, 0.4f, 0.1f, 0.3f, 0.8f, 0.9f},   // everything at once
    {0, 0.5f, 3.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f},   // values beyond the byte range
  };
  for (const Row& r : locRows)
  {
    ZA3D_BloomColorRamp c;
    for (int k = 0; k < 3; ++k)
    {
      c.myInvertFlag[k] = k == 1 ? 0 : r.myInvert;
      c.myExponent[k] = r.myExponent;
      c.myScale[k] = r.myScale;
      c.myCenter[k] = r.myCenter;
      c.myMinClampAt[k] = r.myMinAt;
      c.myMinClampValue[k] = r.myMinValue;
      c.myMaxClampAt[k] = r.myMaxAt;
      c.myMaxClampValue[k] = r.myMaxValue;
    }
    std::vector<uint32_t> locPixels(256 * 4);
    ZA3D_BloomManager::ComputeRampPixels(c, locPixels.data());
    // The model: float32 arithmetic as the records hold it, and the hash's
    // two lanes over the 96 bytes (byte k to lane k mod 2, sign-extended).
    char locScript[2048];
    snprintf(locScript, sizeof(locScript),
             "import numpy as np, struct\n"
             "inv=[%d,0,%d]; e=np.float32(%.9g); s=np.float32(%.9g); ce=np.float32(%.9g)\n"
             "mi=np.float32(%.9g); mv=np.float32(%.9g); ma=np.float32(%.9g); mx=np.float32(%.9g)\n"
             "out=[]\n"
             "for i in range(256):\n"
             "  x=np.float32(i)*np.float32(1.0/255.0)\n"
             "  b=[]\n"
             "  for k in range(3):\n"
             "    t=np.float32(1)-x if inv[k] else x\n"
             "    p=np.float32(np.float64(t)**np.float64(e))\n"
             "    v=mv if mi>x else np.float32((p-np.float32(0.5))*s+ce)\n"
             "    if x>ma: v=mx\n"
             "    q=np.float32(v*np.float32(256))\n"
             "    b.append(0 if not q>0 else min(255,int(q)))\n"
             "  out.append((i<<24)|(b[0]<<16)|(b[1]<<8)|b[2])\n"
             "rec=struct.pack('<3f3f3i3f3f3f3f3f',*([ce]*3+[s]*3+inv+[e]*3+[mi]*3+[mv]*3+[ma]*3+[mx]*3))\n"
             "h=[0,0]\n"
             "for k,c in enumerate(rec):\n"
             "  sc=c-256 if c>127 else c\n"
             "  h[k%%2]=(((h[k%%2]^(sc&0xffffffff))*214013)+2531011)&0xffffffff\n"
             "print(' '.join(str(v) for v in out))\n"
             "print('BloomRamp%%08x%%08x'%%(h[0],h[1]))\n",
             r.myInvert, r.myInvert, double(r.myExponent), double(r.myScale), double(r.myCenter), double(r.myMinAt),
             double(r.myMinValue), double(r.myMaxAt), double(r.myMaxValue));
    const std::string locOut = KR_RunPython(locScript);
    const std::vector<double> locModel = KR_ParseNumbers(locOut.substr(0, locOut.find("BloomRamp")));
    ASSERT_EQ(256u, locModel.size()) << locOut;
    for (int i = 0; i < 256; ++i)
    {
      ASSERT_EQ(uint32_t(locModel[size_t(i)]), locPixels[size_t(i)]) << "entry " << i;
      for (int row = 1; row < 4; ++row)
        ASSERT_EQ(locPixels[size_t(i)], locPixels[size_t(row * 256 + i)]);
    }
    const size_t locAt = locOut.find("BloomRamp");
    EXPECT_EQ(locOut.substr(locAt, 25), ZA3D_BloomManager::GetRampName(c).GetString());
    if (r.myInvert)
    {
      EXPECT_EQ(0xFFu, (locPixels[0] >> 16) & 0xFF);
      EXPECT_EQ(0x00u, (locPixels[255] >> 16) & 0xFF);
    }
    if (r.myMinAt == 0.25f)
    {
      for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0u, (locPixels[size_t(i)] >> 16) & 0xFF) << i;
    }
  }

  // Byte-equal ramps share one texture; one component apart, two.
  KR_TestEnvironment locEnvironment;
  ZA3D_BloomManager locManager(nullptr);
  ZA3D_BloomColorRamp r1, r2, r3;
  r3.myScale[2] = 1.5f;
  ZA3D_BloomManager::RampEntry* e1 = locManager.GetRampTexture(r1);
  ZA3D_BloomManager::RampEntry* e2 = locManager.GetRampTexture(r2);
  ZA3D_BloomManager::RampEntry* e3 = locManager.GetRampTexture(r3);
  EXPECT_EQ(e1, e2);
  EXPECT_NE(e1, e3);
  EXPECT_EQ(2, locManager.GetNumRamps());
  ASSERT_NE(nullptr, e1->myTexture);
  // (The texture cache keeps its names in capitals.)
  EXPECT_STRCASEEQ(ZA3D_BloomManager::GetRampName(r1).GetString(), e1->myTexture->GetName());
}

namespace
{
  // The bloom's passes drawn on the recording renderer with the surfaces of
  // the starter data (copied into a folder of its own).
  class BloomDrawTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      ASSERT_NE(nullptr, locSource);
      std::filesystem::copy(std::filesystem::path(locSource) / ".." / "zav" / "sy_3d" / "data", myDir.Path(),
                            std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDir.Path());
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1280;
      locSettings.myHeight = 1024;
      myEnvironment = new KR_TestEnvironment(&locSettings);
      myManager = new ZA3D_BloomManager(nullptr);
      ASSERT_TRUE(myManager->Init());
    }
    void TearDown() override
    {
      delete myManager;
      delete myEnvironment;
      std::filesystem::current_path(myOldFolder);
    }
    KR_TestRender* Render() const { return myEnvironment->Render(); }
    size_t Draws(const ZA3D_BloomPhase& aPhase, float aWeight)
    {
      Render()->myDraws.clear();
      myManager->RenderPhase(aPhase, aWeight);
      return Render()->myDraws.size();
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    KR_TestEnvironment* myEnvironment = nullptr;
    ZA3D_BloomManager* myManager = nullptr;
  };
}

TEST_F(BloomDrawTest, PhasesDrawTheirPassesIntoTheirTargets)
{
  ZA3D_BloomPhase p;
  // Below the weight threshold nothing is drawn; at it the blurred phase
  // draws a colour pass, one blur pair and the composite.
  EXPECT_EQ(0u, Draws(p, 0.000005f));
  EXPECT_EQ(4u, Draws(p, 0.00001f));
  ASSERT_NE(nullptr, myManager->GetBlurTarget(0));
  EXPECT_EQ(400, myManager->GetBlurTarget(0)->GetAllocatedWidth());
  EXPECT_EQ(300, myManager->GetBlurTarget(1)->GetAllocatedHeight());
  // The blur quads carry nine taps (96 bytes), the composite one pair (24).
  EXPECT_EQ(96, Render()->myDraws[1].myVertexSize);
  EXPECT_EQ(24, Render()->myDraws[3].myVertexSize);
  // Three blur pairs; a disabled phase; the high-resolution type draws once;
  // an unknown blur mode leaves the blur out but keeps the other passes.
  p.myNumBlurPasses = 3;
  EXPECT_EQ(8u, Draws(p, 1.0f));
  p.myEnable = false;
  EXPECT_EQ(0u, Draws(p, 1.0f));
  p.myEnable = true;
  p.myNumBlurPasses = 1;
  p.myBlurMode = 3;
  EXPECT_EQ(2u, Draws(p, 1.0f));
  p.myBlurMode = 0;
  p.myBloomType = ZA3D_BloomPhase::BLOOMTYPE_HIRES;
  EXPECT_EQ(1u, Draws(p, 1.0f));

  // With masking: the half-resolution target, following the back buffer.
  p.myBloomType = ZA3D_BloomPhase::BLOOMTYPE_BLURRED;
  p.myBlurMasking = true;
  EXPECT_EQ(5u, Draws(p, 1.0f));
  ASSERT_NE(nullptr, myManager->GetMediumTarget());
  EXPECT_EQ(640, myManager->GetMediumTarget()->GetAllocatedWidth());
  EXPECT_EQ(512, myManager->GetMediumTarget()->GetAllocatedHeight());
  Render()->Settings().myWidth = 1024;
  Render()->Settings().myHeight = 768;
  EXPECT_EQ(5u, Draws(p, 1.0f));
  EXPECT_EQ(512, myManager->GetMediumTarget()->GetAllocatedWidth());
  EXPECT_EQ(384, myManager->GetMediumTarget()->GetAllocatedHeight());

  // The composite's colour carries the weight in its alpha (constant 1).
  p.myBlurMasking = false;
  p.myColor[3] = 0.5f;
  Render()->myPixelConstants.clear();
  Draws(p, 0.5f);
  ASSERT_FALSE(Render()->myPixelConstants.empty());
  const KR_TestRender::PixelConstant& c = Render()->myPixelConstants.back();
  EXPECT_EQ(1, c.myIndex);
  EXPECT_FLOAT_EQ(0.25f, c.myValues[3]);
}

TEST_F(BloomDrawTest, PassSurfacesAndRampsAreBuiltOncePerKey)
{
  ZA3D_BloomPhase a, b;
  a.myColorRampFlag = b.myColorRampFlag = true;
  Draws(a, 1.0f);
  const int locSurfaces = myManager->GetNumPassSurfaces();
  EXPECT_EQ(4, locSurfaces);  // colour (ramped), the two blur directions (two sources), copy
  EXPECT_EQ(1, myManager->GetNumRamps());
  Draws(b, 1.0f);  // the same ramp, byte for byte
  EXPECT_EQ(locSurfaces, myManager->GetNumPassSurfaces());
  EXPECT_EQ(1, myManager->GetNumRamps());
  b.myColorRamp.myExponent[1] = 2.0f;
  Draws(b, 1.0f);
  EXPECT_EQ(locSurfaces + 1, myManager->GetNumPassSurfaces());
  EXPECT_EQ(2, myManager->GetNumRamps());
  // Targets that cannot be made (even at powers of two): the blurred phase
  // is skipped rather than drawn into the main target; the high-resolution
  // one still draws.
  myManager->Release();
  ASSERT_TRUE(myManager->Init());
  Render()->myFailPrepare = true;
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(0u, Draws(a, 1.0f));
    EXPECT_EQ(nullptr, myManager->GetBlurTarget(0));
    EXPECT_LE(1, locCapture.CountErrors("sy_bloom0"));
  }
  a.myBloomType = ZA3D_BloomPhase::BLOOMTYPE_HIRES;
  EXPECT_EQ(1u, Draws(a, 1.0f));
  Render()->myFailPrepare = false;
}
