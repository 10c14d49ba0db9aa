/*
 * Writes motion and scene texts to a temporary directory, loads them through the real readers, and
 * compares the resulting splines, movie objects and logged errors with expected values. The movie
 * tests share a fixture that creates a dummy renderer, fixes the game clock at 100 s and prepares
 * a scene whose model path points into the temporary directory. A loaded movie is then saved in
 * the binary format, loaded again and compared field by field. Segmented files get their keys from
 * a stream, so a test must drain it before it looks at them. Rejected input is recognised by the
 * text that a log capture collects.
 */
#include "km_movie.h"

#include "kc_bytereader.h"
#include "kf_file.h"
#include "ki_time.h"
#include "km_lwmotion.h"
#include "km_moviefile.h"
#include "km_moviestream.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_renderdummy.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
  // Falls back to the relative directory "tests" when the variable is not set, so the working
  // directory matters in that case. The result ends in a slash, and callers append a bare file
  // name.
  std::string locSourceDir(const std::string& aSub)
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/" + aSub + "/";
  }

  void locWrite(const std::string& aPath, const std::string& aText)
  {
    // Binary mode keeps the bytes exactly as given. The damaged movies depend on this, and so does
    // locWriteText, which puts in its own CR characters.
    std::ofstream locOut(aPath, std::ios::binary);
    locOut << aText;
  }

  // The system's text files end their lines with CR LF.
  void locWriteText(const std::string& aPath, const std::string& aText)
  {
    std::string locText;
    for (char locChar : aText)
    {
      // A CR goes in before each LF without a look at what precedes it, so callers pass plain LF
      // text. Text that already had CR LF would end up with CR CR LF.
      if (locChar == '\n')
        locText += '\r';
      locText += locChar;
    }
    locWrite(aPath, locText);
  }

  std::string locReadText(const std::string& aPath)
  {
    // A file that cannot be opened gives an empty string and no error. In SetUp the search for the
    // model name would then find nothing, and replace would throw std::out_of_range.
    std::ifstream locIn(aPath, std::ios::binary);
    std::stringstream locText;
    locText << locIn.rdbuf();
    return locText.str();
  }

  // An envelope of (value, time) keys of span type aType.
  std::string locEnvelope(const std::vector<std::pair<float, float>>& someKeys, int aType = 3, int aPost = 1)
  {
    // Each pair is written value first, then time: {4, 2} with the default type becomes "Key 4 2 3
    // 0 0 0 0 0", which is value 4 at 2 s. The count line comes from the list itself, so a test
    // for a wrong count has to spell out its text by hand.
    std::ostringstream locOut;
    locOut << "{ Envelope\n  " << someKeys.size() << "\n";
    for (const auto& locKey : someKeys)
      locOut << "  Key " << locKey.first << " " << locKey.second << " " << aType << " 0 0 0 0 0\n";
    locOut << "  Behaviors 1 " << aPost << "\n}\n";
    return locOut.str();
  }

  std::string locMotion(const std::vector<std::vector<std::pair<float, float>>>& someChannels, int aPost = 1)
  {
    // Channels are numbered from 0 in list order, as the loader demands; a first channel numbered
    // 1 is one of the rejected texts below. aPost goes into every channel's envelope.
    std::ostringstream locOut;
    locOut << "NumChannels " << someChannels.size() << "\n";
    for (size_t c = 0; c < someChannels.size(); ++c)
      locOut << "Channel " << c << "\n" << locEnvelope(someChannels[c], 3, aPost);
    return locOut.str();
  }

  // Loads aText as a motion file body; the length or -1.
  float locLoadMotion(const ZavTempDir& aDir, const std::string& aText, KR_SplinePath& aSpline)
  {
    // Every call overwrites the same file, so the cases of one test can share a directory. The two
    // header lines are added here, and callers pass what follows them, from NumChannels on.
    const std::string locPath = aDir.File("motion.mot");
    locWriteText(locPath, "LWMO\n3\n" + aText);
    return LoadMotionFile(aSpline, locPath.c_str());
  }

  std::vector<float> locAt(const KR_SplinePath& aSpline, float aSeconds)
  {
    // Evaluate gets a buffer for the largest possible number of channels, whatever the spline
    // holds. Cutting it to the real number afterwards lets a test compare the size as well as the
    // values.
    std::vector<float> locValues(KR_SplinePath::MAX_CHANNELS, 0.0f);
    aSpline.Evaluate(aSeconds, locValues.data());
    locValues.resize(size_t(aSpline.GetNumChannels()));
    return locValues;
  }

  typedef std::vector<std::pair<float, float>> Keys;
  const Keys locZero = {{0.0f, 0.0f}};
}

// Channels keyed at their own times merge onto one list of points.
TEST(LwMotionTest, EdgeCases)
{
  ZavTempDir locDir;
  struct Case
  {
    const char* myWhat;
    std::vector<Keys> myChannels;
    int myPost;
    float myLength;
    int myKeys;      // -1: not checked
    int myChannelsOut;
    bool myLooping;
    float myAt;      // seconds
    std::vector<float> myValues;
  };
  // Scale 1 at both 0 s and 2 s. It has a second key, unlike locZero, so the loader must look at
  // the values and not just the number of keys to find the scale unused.
  const Keys locScaleOne = {{1.0f, 0.0f}, {1.0f, 2.0f}};
  // In "inserted point" channel 0 runs from 0 to 4 over 2 s and channel 1 has an extra key at 1 s.
  // The merged list holds the times 0, 1 and 2, hence three keys, and at 1 s channel 0 is halfway
  // at 2 while channel 1 is at 6.
  const Case locCases[] = {
    // Nine channels at the same times: one key per time, scale channels at 1 dropped.
    {"same times", {{{0, 0}, {2, 2}}, {{0, 0}, {4, 2}}, locZero, locZero, locZero, locZero, locScaleOne, locScaleOne,
                    locScaleOne}, 1, 2.0f, 2, 6, false, 1.0f, {1, 2, 0, 0, 0, 0}},
    // A key between two keys of channel 0 inserts a point there.
    {"inserted point", {{{0, 0}, {4, 2}}, {{0, 0}, {6, 1}, {0, 2}}}, 1, 2.0f, 3, 2, false, 1.0f, {2, 6}},
    // A lone key after multi-key channels holds over every point.
    {"single key holds", {{{0, 0}, {4, 2}}, {{7, 0}}}, 1, 2.0f, 2, 2, false, 2.0f, {4, 7}},
    // Three keys after a one-key first channel take over the times.
    {"takes over times", {{{5, 0}}, {{0, 0}, {1, 1}, {4, 3}}}, 1, 3.0f, 3, 2, false, 1.0f, {5, 1}},
    // An x-scale of 1.02 at a later key keeps nine channels.
    {"scale used", {{{0, 0}, {2, 2}}, locZero, locZero, locZero, locZero, locZero, {{1, 0}, {1.02f, 2}}, locScaleOne,
                    locScaleOne}, 1, 2.0f, 2, 9, false, 2.0f, {2, 0, 0, 0, 0, 0, 1.02f, 1, 1}},
    {"post behaviour 2 loops", {{{0, 0}, {2, 2}}}, 2, 2.0f, 2, 1, true, 1.0f, {1}},
    {"post behaviour 1 does not", {{{0, 0}, {2, 2}}}, 1, 2.0f, 2, 1, false, 1.0f, {1}},
    {"one point never loops", {{{3, 0}}}, 2, 0.0f, -1, 1, false, 0.0f, {3}},
    // Times below 0 are read as 0.
    {"negative time", {{{1, -1}, {3, 2}}}, 1, 2.0f, 2, 1, false, 0.0f, {1}},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myWhat);
    KR_SplinePath locSpline;
    KR_TestLogCapture locLog;
    // A failed load returns -1 and so fails this check, which then prints the captured errors.
    // Being an ASSERT, it leaves the whole test, and the remaining cases do not run.
    ASSERT_FLOAT_EQ(locLoadMotion(locDir, locMotion(locCase.myChannels, locCase.myPost), locSpline),
                    locCase.myLength) << ::testing::PrintToString(locLog.Errors());
    if (locCase.myKeys >= 0)
    {
      EXPECT_EQ(locSpline.GetNumKeys(), locCase.myKeys);
    }
    EXPECT_EQ(locSpline.GetNumChannels(), locCase.myChannelsOut);
    EXPECT_EQ(locSpline.IsLooping(), locCase.myLooping);
    const std::vector<float> locValues = locAt(locSpline, locCase.myAt);
    // The sizes must agree before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(locValues.size(), locCase.myValues.size());
    for (size_t i = 0; i < locValues.size(); ++i)
      EXPECT_NEAR(locValues[i], locCase.myValues[i], 1e-4) << "channel " << i;
  }
}

// Every rejected text names its fault and leaves the spline as it was.
TEST(LwMotionTest, ErrorTexts)
{
  ZavTempDir locDir;
  // Two rising keys that are valid by themselves, so the cases that use them can fail only at the
  // keyword or number in front.
  const std::string locGood = locEnvelope({{0, 0}, {1, 1}});
  struct Case
  {
    const char* myText;
    std::string myBody;
  };
  // Each text is broken at one place and is sound up to there. Several stop right after the fault,
  // since the loader is expected to give up at that point.
  const Case locCases[] = {
    {"Missing NumChannels keyword in spline", "Channels 1\n"},
    {"Missing channel keyword in spline", "NumChannels 1\nChan 0\n" + locGood},
    {"Channel numbering inconsistant in spline", "NumChannels 1\nChannel 1\n" + locGood},
    {"Missing envelope keyword in spline", "NumChannels 1\nChannel 0\n{ Envelopes\n"},
    {"No keys in first spline channels", "NumChannels 1\nChannel 0\n{ Envelope\n 0\n Behaviors 1 1\n}\n"},
    {"Missing key keyword in spline", "NumChannels 1\nChannel 0\n{ Envelope\n 1\n Kez 0 0 3 0 0 0 0 0\n"},
    {"Unknown spline type in spline", "NumChannels 1\nChannel 0\n" + locEnvelope({{0, 0}, {1, 1}}, 6)},
    {"Spline with non zero continous value",
     "NumChannels 1\nChannel 0\n{ Envelope\n 2\n Key 0 0 0 0 1 0 0 0\n Key 1 1 0 0 0 0 0 0\n"},
    {"Non rising time values in spline", "NumChannels 1\nChannel 0\n" + locEnvelope({{0, 2}, {1, 1}})},
    {"Missing Behaviors tag in spline", "NumChannels 1\nChannel 0\n{ Envelope\n 1\n Key 0 0 3 0 0 0 0 0\n}\n"},
    {"Missing } tag in spline",
     "NumChannels 1\nChannel 0\n{ Envelope\n 1\n Key 0 0 3 0 0 0 0 0\n Behaviors 1 1\nKey\n"},
    // More channels than a point holds.
    {"Spline with 10 channels", "NumChannels 10\n"},
    {"Spline with 0 channels", "NumChannels 0\n"},
    // A length whose time scale would vanish.
    {"Key time 1e+09 in spline is beyond", "NumChannels 1\nChannel 0\n" + locEnvelope({{0, 0}, {1, 1e9f}})},
    // A key count the file cannot hold.
    {"claims 2000000000 keys", "NumChannels 1\nChannel 0\n{ Envelope\n 2000000000\n"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myText);
    KR_SplinePath locSpline;
    // Gives the spline a known content before the load. Its length is compared afterwards, which
    // would show a loader that had begun to fill the spline before it met the fault.
    locSpline.SetConstant(5.0f);
    const float locLength = locSpline.GetLength();
    KR_TestLogCapture locLog;
    EXPECT_EQ(locLoadMotion(locDir, locCase.myBody, locSpline), -1.0f);
    // The count is exactly one: a loader that reported the same fault twice on its way out would
    // fail here. The capture is made inside the loop, so each case has its own.
    EXPECT_EQ(locLog.CountErrors(locCase.myText), 1) << ::testing::PrintToString(locLog.Errors());
    EXPECT_FLOAT_EQ(locSpline.GetLength(), locLength);
  }
}

// Every test gets a new fixture object, and with it a directory, a renderer and a scene copy of
// its own. Movies are locals of the test bodies, so they are gone before TearDown counts the
// cached templates.
class MovieTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KR_RenderSettings locSettings;
    ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
    // A fixed start time makes movie time predictable: a movie loaded now is at 2 s when the clock
    // is set to 102.
    KI_Time::ourCurrentTime = 100.0f;
    // The script is run with exec inside another Python program, so sys.argv is filled in by hand
    // to look like a command line: the output path first, then the name 'anim'.
    KR_RunPython("import sys\nsys.argv = ['w', '" + myDir.File("anim.krb") + "', 'anim']\nexec(open('" +
                 locSourceDir("model") + "krb_writer.py').read())\n");
    std::string locScene = locReadText(locSourceDir("movie") + "scene.lws");
    const std::string locModel = "anim.lwo";
    // Replaces the first mention of the model with a full path, so that the scene finds the model
    // written above whatever the working directory is.
    locScene.replace(locScene.find(locModel), locModel.size(), myDir.File(locModel));
    myScene = myDir.File("scene.lws");
    locWrite(myScene, locScene);
  }
  void TearDown() override
  {
    // Checks that the movies released their models. It has to come before Destroy, while the count
    // still reflects what the test left behind.
    EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
    KR_Render::Destroy();
  }

  std::string Python(const std::string& aCommand, const std::string& aPath)
  {
    // Runs kmb_tool.py with a command and a path as its arguments and returns what it prints. Both
    // are placed in single-quoted Python strings, so neither may contain a quote or a backslash
    // sequence.
    return KR_RunPython("import sys\nsys.argv = ['t', '" + aCommand + "', '" + aPath + "']\nexec(open('" +
                        locSourceDir("movie") + "kmb_tool.py').read())\n");
  }

  // Lets the stream read every segment.
  static void DrainStream(KM_Movie& aMovie)
  {
    // An ASSERT in a helper leaves just the helper, so a movie without a stream is reported here
    // and the calling test goes on.
    KM_MovieStream* locStream = aMovie.GetStream();
    ASSERT_NE(locStream, nullptr);
    // A time far beyond the end of the movie asks for all segments at once, with no need to play
    // it through.
    locStream->myRequestedTime.store(1e9f);
    // Polls about once a millisecond until the loaded time reaches the movie's length or the
    // stream reports a failure. The limit of 20000 rounds, at least 20 s, turns a stalled stream
    // into a failed check below and not into an endless wait.
    for (int i = 0; i < 20000 && locStream->myLoadedTime.load() < aMovie.myLength && !locStream->myFailed.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(locStream->myFailed.load());
    EXPECT_GE(locStream->myLoadedTime.load(), aMovie.myLength);
  }

  ZavTempDir myDir;
  std::string myScene;
};

// Light, camera and a model with two parented bones.
TEST_F(MovieTest, SceneLoads)
{
  KM_Movie locMovie;
  ASSERT_TRUE(locMovie.Load(myScene.c_str(), true, false, true));
  EXPECT_FALSE(locMovie.myHasErrors);
  ASSERT_EQ(locMovie.GetNumObjects(), 5);
  struct Expected
  {
    uint32_t myType;
    const char* myName;
    const char* myParent;
  };
  const Expected locExpected[] = {
    {KM_MOVIEOBJECTTYPE_OBJECT, "anim.krb", nullptr},
    {KM_MOVIEOBJECTTYPE_LIGHT, "Sun", nullptr},
    {KM_MOVIEOBJECTTYPE_CAMERA, "Cam", nullptr},
    {KM_MOVIEOBJECTTYPE_BONE, "body", "anim.krb"},
    {KM_MOVIEOBJECTTYPE_BONE, "head", "body"},
  };
  for (const Expected& locItem : locExpected)
  {
    SCOPED_TRACE(locItem.myName);
    const KM_MovieObject* locFound = nullptr;
    // Matches part of a name, since the model's name may carry its directory. There is no break,
    // so the last match wins and the expected names must not occur in one another's full names.
    for (int i = 0; i < locMovie.GetNumObjects(); ++i)
      if (std::string(locMovie.GetObject(i)->myName).find(locItem.myName) != std::string::npos)
        locFound = locMovie.GetObject(i);
    ASSERT_NE(locFound, nullptr);
    EXPECT_EQ(locFound->myType, locItem.myType);
    if (!locItem.myParent)
      EXPECT_EQ(locFound->myParentIndex, -1);
    else
    {
      ASSERT_GE(locFound->myParentIndex, 0);
      EXPECT_NE(std::string(locMovie.GetObject(locFound->myParentIndex)->myName).find(locItem.myParent),
                std::string::npos);
    }
  }
  // Parents stand before their children, so one pass in index order can work on parents first.
  // Roots have parent -1 and pass for every i.
  for (int i = 0; i < locMovie.GetNumObjects(); ++i)
    EXPECT_LT(locMovie.GetObject(i)->myParentIndex, i);
  // Index 4 is the last of the five objects. As a child of "body" the head must follow it, and its
  // bone index 1 counts within the model's skeleton, not within the movie.
  const KM_MovieObject* locHead = locMovie.GetObject(4);
  EXPECT_EQ(locHead->myBoneIndex, 1);
  EXPECT_NE(locHead->myTypePtr, nullptr);
  // The scene calls the light "Sun", so this lookup also checks that case is ignored.
  KR_Light* locSun = locMovie.FindLight("sun");
  ASSERT_NE(locSun, nullptr);
  // Intensity 1.5: colour 1, factor 0.5; range 0 becomes 100.
  EXPECT_FLOAT_EQ(locSun->myColor.x, 1.0f);
  EXPECT_FLOAT_EQ(locSun->myFactor, 0.5f);
  EXPECT_FLOAT_EQ(locSun->myRange, 100.0f);
  EXPECT_EQ(locSun->myType, KR_LIGHTTYPE_POINT);
  EXPECT_EQ(locSun->myLightFlags & KR_Light::LIGHTFLAG_SHADOW, 1u);
  EXPECT_EQ(locMovie.GetObject(0)->myLightMask, 1u);
  EXPECT_FLOAT_EQ(locMovie.myLength, 3.5f);
  EXPECT_FLOAT_EQ(locMovie.GetCamera(0)->myZoomFactor, 3.2f);
  // Ambient (1, 0.5, 0.25) x 0.5.
  EXPECT_EQ(locMovie.GetView()->myAmbientColor, 0x7F3F1Fu);
  EXPECT_NE(locMovie.FindModelObject(locMovie.GetObject(0)->GetModel()->GetTemplate()->myName.c_str()), nullptr);

  // The camera drives the view: at 2 s it stands at (4, 5, -10) plus the movie's placement.
  KI_Time::ourCurrentTime = 102.0f;
  // The clock was moved to 102 just before, 2 s after the start. The expected position contains a
  // placement of (400, 50, 400): 4 + 400 = 404, 5 + 50 = 55 and -10 + 400 = 390.
  locMovie.Update(locMovie.GetView());
  const KC_Matrix44& locView = locMovie.GetView()->myCamera.myMatrix;
  EXPECT_NEAR(locView(3, 0), 404.0f, 1e-3);
  EXPECT_NEAR(locView(3, 1), 55.0f, 1e-3);
  EXPECT_NEAR(locView(3, 2), 390.0f, 1e-3);
  // The field of view follows from the zoom factor and a 16:9 aspect: 1.7778 / 3.2 = 0.5556, whose
  // arc tangent is about 0.507, and twice that is about 1.014 radians.
  EXPECT_NEAR(locMovie.GetView()->myCamera.myFov, 2.0f * atanf(1.7777778f / 3.2f), 1e-5);
  // The end of the movie is still a valid time; anything past it makes SetTime return false.
  EXPECT_TRUE(locMovie.SetTime(3.5f));
  EXPECT_FALSE(locMovie.SetTime(3.51f));
}

TEST_F(MovieTest, AssimpShowsItemsAndHierarchy)
{
  // Has an independent reader of the scene format look at the original scene file, not the
  // fixture's copy. The assimp command line tool must be on the path.
  const std::string locOut = KR_RunPython(
    "import subprocess\nprint(subprocess.run(['assimp', 'info', '" + locSourceDir("movie") +
    "scene.lws'], capture_output=True, text=True).stdout)\n");
  const size_t locRoot = locOut.find("<LWSRoot>");
  ASSERT_NE(locRoot, std::string::npos) << locOut;
  for (const char* locItem : {"anim_(10000000)", "Sun_(20000000)", "Cam_(30000000)"})
    EXPECT_GT(locOut.find(locItem, locRoot), locRoot) << locItem;
}

// Saved plain and segmented, the movie loads back equal.
TEST_F(MovieTest, BinaryRoundTrip)
{
  KM_Movie locMovie;
  ASSERT_TRUE(locMovie.Load(myScene.c_str(), true, false, true));
  for (bool locSegmented : {false, true})
  {
    SCOPED_TRACE(locSegmented ? "segmented" : "plain");
    const std::string locPath = myDir.File(locSegmented ? "seg.kmb" : "plain.kmb");
    ASSERT_TRUE(locMovie.SaveBinary(locPath.c_str(), locSegmented));
    KM_Movie locBack;
    ASSERT_TRUE(locBack.LoadBinary(locPath.c_str()));
    // A segmented file delivers its keys through the stream, so the comparison below would
    // otherwise race with the loading.
    if (locSegmented)
      DrainStream(locBack);
    EXPECT_FLOAT_EQ(locBack.myLength, locMovie.myLength);
    // The packed colour is compared as a whole. Its channels are cut off, not rounded, when
    // packed: 0.5 x 255 = 127.5 is stored as 0x7F, which is why the scene test expects 0x7F3F1F.
    EXPECT_EQ(locBack.GetView()->myAmbientColor, locMovie.GetView()->myAmbientColor);
    ASSERT_EQ(locBack.GetNumObjects(), locMovie.GetNumObjects());
    for (int i = 0; i < locMovie.GetNumObjects(); ++i)
    {
      const KM_MovieObject& locA = *locMovie.GetObject(i);
      const KM_MovieObject& locB = *locBack.GetObject(i);
      SCOPED_TRACE(locA.myName);
      EXPECT_STREQ(locA.myName, locB.myName);
      EXPECT_EQ(locA.myType, locB.myType);
      EXPECT_EQ(locA.myParentIndex, locB.myParentIndex);
      EXPECT_EQ(locA.myBoneIndex, locB.myBoneIndex);
      EXPECT_EQ(locA.myLightMask, locB.myLightMask);
      // Floats are compared exactly here and below, because saving and loading should carry them
      // over unchanged, with no conversion in between.
      EXPECT_EQ(locA.myZoomFactor, locB.myZoomFactor);
      // The two movies own different instances, so the pointers differ; what must agree is whether
      // there is one.
      EXPECT_EQ(locA.myTypePtr != nullptr, locB.myTypePtr != nullptr);
      const KR_SplinePath& locSa = locA.mySpline;
      const KR_SplinePath& locSb = locB.mySpline;
      EXPECT_EQ(locSa.myNumKeys, locSb.myNumKeys);
      EXPECT_EQ(locSa.myAnimatedChannels, locSb.myAnimatedChannels);
      EXPECT_EQ(locSa.myTimeScaleValue, locSb.myTimeScaleValue);
      // Both pointers must be set or both null before memcmp may touch the blocks. The block's
      // size is keys x floats per key x 4 bytes.
      ASSERT_EQ(locSa.myKeys != nullptr, locSb.myKeys != nullptr);
      if (locSa.myKeys)
      {
        EXPECT_EQ(0, memcmp(locSa.myKeys, locSb.myKeys, size_t(locSa.myNumKeys) * locSa.myKeySizeInFloats * 4));
      }
      // Evaluating the splines also covers what the raw key comparison does not, such as the
      // length and time scale used to find a key. The times include both ends of the movie.
      for (float locTime : {0.0f, 0.7f, 2.2f, 3.5f})
        EXPECT_EQ(locAt(locSa, locTime), locAt(locSb, locTime)) << locTime;
      if (const KR_Light* locLight = locA.GetLight())
      {
        const KR_Light* locOther = locB.GetLight();
        ASSERT_NE(locOther, nullptr);
        EXPECT_EQ(locLight->myColor.x, locOther->myColor.x);
        EXPECT_EQ(locLight->myFactor, locOther->myFactor);
        EXPECT_EQ(locLight->myType, locOther->myType);
        EXPECT_EQ(locLight->myRange, locOther->myRange);
        EXPECT_EQ(locLight->myLightFlags, locOther->myLightFlags);
      }
    }
  }
  // The format's own reader: 3.5 s hold segments 1 to 4 after the objects.
  const std::string locSegmented = Python("read", myDir.File("seg.kmb"));
  EXPECT_NE(locSegmented.find("movie version 6 length 3.5 objects 5 segmented 1"), std::string::npos) << locSegmented;
  // The space after the number keeps "segment 1 " from also matching a segment 10 or above.
  for (const char* locLine : {"segment 1 ", "segment 2 ", "segment 3 ", "segment 4 "})
    EXPECT_NE(locSegmented.find(locLine), std::string::npos) << locLine;
  EXPECT_EQ(locSegmented.find("segment 5 "), std::string::npos);
  const std::string locPlain = Python("read", myDir.File("plain.kmb"));
  EXPECT_NE(locPlain.find("object 1 type 1 parent -1 name Sun keys"), std::string::npos) << locPlain;
  EXPECT_NE(locPlain.find("color 1.000 1.000 1.000 factor 0.500"), std::string::npos) << locPlain;
  for (const std::string& locOut : {locSegmented, locPlain})
  {
    // The tool ends its output with a line of two numbers that must be equal. If the tool failed
    // before that line, find returns npos and substr throws, which gtest reports as a failure.
    const std::vector<double> locEnd = KR_ParseNumbers(locOut.substr(locOut.find("end ")));
    ASSERT_EQ(locEnd.size(), 2u);
    EXPECT_EQ(locEnd[0], locEnd[1]);
  }
}

// A version-4 file has no ambient, offset, ranges, masks or colour splines.
TEST_F(MovieTest, VersionFourLoads)
{
  const std::string locPath = myDir.File("v4.kmb");
  Python("write4", locPath);
  KM_Movie locMovie;
  ASSERT_TRUE(locMovie.LoadBinary(locPath.c_str()));
  ASSERT_EQ(locMovie.GetNumObjects(), 2);
  EXPECT_EQ(locMovie.myClearColor[1], 20);
  EXPECT_FLOAT_EQ(locMovie.myLength, 2.0f);
  EXPECT_STREQ(locMovie.GetCamera(0)->myName, "Camera");
  // The old format stores no mask, so the object has to come out with 0 and not with a leftover
  // value.
  EXPECT_EQ(locMovie.GetCamera(0)->myLightMask, 0u);
  const KR_Light* locSun = locMovie.FindLight("Sun");
  ASSERT_NE(locSun, nullptr);
  EXPECT_FLOAT_EQ(locSun->myColor.y, 0.5f);
  EXPECT_EQ(locSun->myColorSpline, nullptr);
  EXPECT_EQ(locMovie.GetObject(1)->myParentIndex, 0);
  EXPECT_NEAR(locAt(locMovie.GetCamera(0)->mySpline, 1.0f)[0], 4.0f, 1e-4);
}

// Damaged files fail with an error and keep nothing unsafe.
TEST_F(MovieTest, DamagedBinaryFails)
{
  KM_Movie locMovie;
  ASSERT_TRUE(locMovie.Load(myScene.c_str(), true, false, true));
  const std::string locPath = myDir.File("good.kmb");
  // The segmented form is used so that the cuts further down also fall into segment data and reach
  // the stream.
  ASSERT_TRUE(locMovie.SaveBinary(locPath.c_str(), true));
  const std::string locGood = locReadText(locPath);
  // First object record: after magic, version, colour, length, ambient, offset, flag, count.
  const size_t locObject = 4 + 4 + 12 + 4 + 4 + 4 + 1 + 4;
  // Copies the good file and overwrites aBytes bytes at anAt, taken from the start of aValue in
  // memory, which on a little-endian machine is its low end. The header takes 37 bytes, so the
  // count lies at 33, the first object's type at 37, its parent at 41 and its name length at 113.
  auto locPatch = [&](size_t anAt, uint32_t aValue, int aBytes) {
    std::string locCopy = locGood;
    memcpy(&locCopy[anAt], &aValue, size_t(aBytes));
    return locCopy;
  };
  struct Case
  {
    const char* myWhat;
    std::string myBytes;
    const char* myError;
  };
  // Object 0 given parent 0 would be its own parent. A parent must have a smaller index than its
  // child, so the first object can have none.
  const Case locCases[] = {
    {"other magic", "KMBX" + locGood.substr(4), "no binary movie"},
    {"version 7", locPatch(4, 7, 4), "no binary movie"},
    {"object count beyond the file", locPatch(locObject - 4, 100000, 4), "objects"},
    {"unknown type", locPatch(locObject, 9, 4), "has type 9"},
    {"parent not below its index", locPatch(locObject + 4, 0, 4), "parents below the object"},
    {"name of 256 bytes", locPatch(locObject + 76, 256, 2), "Object name of 256 bytes"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myWhat);
    const std::string locBad = myDir.File("bad.kmb");
    locWrite(locBad, locCase.myBytes);
    KR_TestLogCapture locLog;
    KM_Movie locBack;
    EXPECT_FALSE(locBack.LoadBinary(locBad.c_str()));
    EXPECT_GE(locLog.CountErrors(locCase.myError), 1);
  }
  // Every cut of the file fails or loads, never reads past it.
  for (size_t locCut = 0; locCut < locGood.size(); locCut += 7)
  {
    const std::string locBad = myDir.File("cut.kmb");
    locWrite(locBad, locGood.substr(0, locCut));
    KR_TestLogCapture locLog;
    KM_Movie locBack;
    // A cut behind the object records may still load, and the damage then shows only when the
    // stream reads the segments. Nothing is asserted about the outcome; a read past the end would
    // show as a crash or a sanitizer report.
    if (locBack.LoadBinary(locBad.c_str()) && locBack.GetStream())
    {
      locBack.GetStream()->myRequestedTime.store(1e9f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

// A key whose span type reads more parameters than the spline stores (a TCB
// key among splines of no parameters; found by fuzzing) is refused, rather
// than evaluated past the key block.
TEST(MovieBinaryTest, KeyWithoutItsSpanParametersFails)
{
  KR_TestLogCapture locLog;
  KM_Movie locMovie;
  EXPECT_FALSE(locMovie.LoadBinary((locSourceDir("movie") + "tcb_key_without_parameters.kmb").c_str()));
  EXPECT_GE(locLog.CountErrors("span type"), 1);
}

// A segment record that reaches past the key block is refused.
TEST(MovieStreamTest, SegmentPastKeyBlock)
{
  KR_SplinePath locSpline;
  locSpline.myNumKeys = 4;
  locSpline.myKeySizeInFloats = 3;
  locSpline.myKeys = new float[12]();
  // The two words of each record add up to more than the spline's 4 keys. In the last two the sum
  // wraps in 32 bits, 0xFFFFFFFF + 1 to 0 and 2 + 0xFFFFFFFF to 1, so a check that simply added
  // them would let them through.
  const uint32_t locRecords[][2] = {{3, 2}, {1, 4}, {0xFFFFFFFF, 1}, {2, 0xFFFFFFFF}};
  for (const auto& locRecord : locRecords)
  {
    // Room for two words and 64 keys of 12 bytes. The first two records thus have plenty of data
    // behind them, and must be refused for their range, not for a short buffer.
    std::vector<uint8_t> locBytes(8 + 64 * 12, 0);
    memcpy(&locBytes[0], &locRecord[0], 4);
    memcpy(&locBytes[4], &locRecord[1], 4);
    KC_ByteReader locReader(locBytes.data(), uint32_t(locBytes.size()), "segment");
    KR_TestLogCapture locLog;
    EXPECT_FALSE(KM_MovieStream::ReadSegment(locReader, locSpline));
    EXPECT_EQ(locLog.CountErrors("does not fit"), 1);
  }
}

// Scenes beyond the loader's limits, or whose parents form a cycle, are refused.
TEST_F(MovieTest, SceneLimits)
{
  struct Case
  {
    const char* myWhat;
    std::string myText;
    const char* myError;
  };
  // One item more than the limit of 5000.
  std::string locMany = "LWSC\n3\n";
  for (int i = 0; i < 5001; ++i)
    locMany += "AddCamera\n";
  const std::string locLongName(300, 'n');
  // Item numbers are hexadecimal with the kind in the top digit: 10000400 is object 0x400 = 1024,
  // the first one past the limit, and 30000000 and 30000001 are the first two cameras. In the
  // cycle case each of these names the other as its parent.
  const Case locCases[] = {
    {"5001 items", locMany, "more than 5000 items"},
    {"bone on object 1024", "LWSC\n3\nAddBone\nParentItem 10000400\n", "objects 0 to 1023"},
    {"name of 300 bytes", "LWSC\n3\nAddCamera\nCameraName " + locLongName + "\n", "Item name of 300 bytes"},
    {"parent cycle", "LWSC\n3\nAddCamera\nParentItem 30000001\nAddCamera\nParentItem 30000000\n", "form a cycle"},
    {"version 2", "LWSC\n2\n", "no LightWave scene"},
    {"broken motion", "LWSC\n3\nAddCamera\nCameraName C\nCameraMotion\nNumChannels 12\n",
     "Error loading splinepath for camera C"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myWhat);
    const std::string locPath = myDir.File("limit.lws");
    locWriteText(locPath, locCase.myText);
    KR_TestLogCapture locLog;
    KM_Movie locMovie;
    EXPECT_FALSE(locMovie.Load(locPath.c_str(), true, false, true));
    // A refused scene must leave the movie empty, even when some items were read before the fault
    // was found.
    EXPECT_EQ(locMovie.GetNumObjects(), 0);
    EXPECT_GE(locLog.CountErrors(locCase.myError), 1);
  }
}
