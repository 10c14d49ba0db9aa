// The cinematic camera: campath files read back and read by Python's
// html.parser, the three splines against numpy and scipy models written from
// the path's rules (cinematic_check.py), the key editor's keyframes and
// messages, and numbered series that chain files and restart the recorders.
#include "za3d_cinematiccamera.h"

#include "cinematic_testhost.h"
#include "kf_file.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "za3d_audiorecorder.h"
#include "za3d_avirecorder.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Runs cinematic_check.py with Python and gives back its output. The 2>&1 puts a traceback into
// the same string, so a script that fails shows up in the caller's comparison or message and not
// as an empty result. The arguments go to the shell unquoted, so the paths in them must have no
// spaces.
std::string locCheck(const std::string& anArguments)
{
  // The script is looked for beside this source file: everything from the last slash on is cut, so
  // "a/b/c.cpp" leaves "a/b" and the script is "a/b/cinematic_check.py".
  const std::string locScript = ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/cinematic_check.py";
  return ZavRunCommand("/usr/bin/python3 " + locScript + " " + anArguments + " 2>&1");
}

// The stream is closed when the function returns, so the text is completely on disk before the
// caller's Load opens the file.
void locWrite(const std::string& aPath, const std::string& aText)
{
  std::ofstream locOut(aPath, std::ios::binary);
  locOut << aText;
}

// Keys at 0, 1.234 (written as 1.23), 3.5; explosions and war-filter bursts
// that are not saved; a second campos without a wait that is dropped.
const char* const locPathText =
  "<campath>\n"
  "<splinetype value=1 />\n"
  "<loopreplay value=1 />\n"
  "<starttime time=12.500000 />\n"
  "<demooffset time=3.250000 />\n"
  "<campos x=1 y=2 z=3 />\n"
  "<campos x=9 y=9 z=9 />\n"
  "<lookat x=10 y=0 z=0 />\n"
  "<upvector x=0 y=1 z=0 />\n"
  "<setfov fov=60 />\n"
  "<explosion x=1 y=2 z=3 radius=4 strength=5 explosionforce=6 forestdestroyradius=7 />\n"
  "<warfilter strength=2 duration=1 />\n"
  "<wait time=1.234 />\n"
  "<camorbitunit distance=20 pitch=30 orbittime=8 id=17 />\n"
  "<lookatunit id=17 />\n"
  "<shakepos x=1 y=0.5 z=0 hz=4 duration=2 fade=1 />\n"
  "<setmood mood=0.250000 />\n"
  "<wait time=2.266 />\n"
  "<campos x=-4.567 y=5 z=6 />\n"
  "<lookforward />\n"
  "<shakerot heading=3 pitch=2 bank=1 hz=0.5 duration=1.5 fade=0 />\n"
  "<shakerandom strength=2 duration=0.75 />\n"
  "</campath>\n";
}

// The path goes text, camera, file, camera, file. The first load shows how tags become keys, the
// second what survives a save, and the last save that a path which has been rounded once does not
// change again.
TEST(ZA3D_CinematicCamera, CampathReadsBackWithWaitsToTwoDecimals)
{
  ZavTempDir locFolder;
  ZA3D_CinematicCamera locCamera;
  const std::string locSource = locFolder.File("source.campath");
  locWrite(locSource, locPathText);
  ASSERT_TRUE(locCamera.Load(locSource.c_str()));
  // A wait tag starts a new slot, so the two waits make three slots out of the tags between them.
  EXPECT_EQ(3, locCamera.mySlots.Count());
  EXPECT_EQ(3, locCamera.myPositions.Count());  // no second campos at 0
  ASSERT_EQ(1, locCamera.myExplosions.Count());
  // Four, though the text has three shake tags: the warfilter burst is counted here as well. It is
  // not written by SaveAs, which is why the same count is 3 after the second load.
  EXPECT_EQ(4, locCamera.myShakes.Count());
  EXPECT_NEAR(3.5f, locCamera.myTotalTime, 1e-5);
  // Angles are degrees in the file and radians in the keys: 60 becomes about 1.0472. A field of
  // view key keeps its value in myX.
  EXPECT_NEAR(60.0f * 3.1415927f / 180.0f, locCamera.myFovs[0]->myX, 1e-6);
  // The second position key is the camorbitunit tag. It shares the position list with the campos
  // keys and holds its pitch in myY, 30 degrees as about 0.5236.
  EXPECT_NEAR(30.0f * 0.017453292f, locCamera.myPositions[1]->myY, 1e-6);

  const std::string locSaved = locFolder.File("saved.campath");
  ASSERT_TRUE(locCamera.SaveAs(locSaved.c_str()));
  // Kept for the comparison at the end, since the file of the second save has to have exactly this
  // text.
  const std::string locFirstText = ZavReadFile(locSaved);
  // Read again: the same text, and what was not saved is gone.
  ASSERT_TRUE(locCamera.Load(locSaved.c_str()));
  EXPECT_EQ(0, locCamera.myExplosions.Count());
  EXPECT_EQ(3, locCamera.myShakes.Count());
  EXPECT_EQ(3, locCamera.mySlots.Count());
  EXPECT_NEAR(0.0f, locCamera.mySlots[0]->myTime, 1e-6);
  // The waits come back as 1.23 and 2.27, so the middle slot moves by 0.004 s while the last one
  // still falls on 3.5.
  EXPECT_NEAR(1.23f, locCamera.mySlots[1]->myTime, 1e-5);
  EXPECT_NEAR(3.5f, locCamera.mySlots[2]->myTime, 1e-5);
  // Coordinates are rounded to two decimals like the waits, -4.567 to -4.57.
  EXPECT_NEAR(-4.57f, locCamera.mySlots[2]->myPosition->myX, 1e-5);
  EXPECT_EQ(1, locCamera.mySplineType);
  EXPECT_TRUE(locCamera.myLoopFlag);
  EXPECT_NEAR(12.5f, locCamera.myStartTime, 1e-6);
  EXPECT_NEAR(3.25f, locCamera.myDemoOffset, 1e-6);
  const std::string locSecond = locFolder.File("second.campath");
  ASSERT_TRUE(locCamera.SaveAs(locSecond.c_str()));
  // All values read from the first save are already rounded, so a second save has nothing left to
  // round and the texts must be equal byte for byte.
  EXPECT_EQ(locFirstText, ZavReadFile(locSecond));

  // Python's html.parser reads the file as we wrote it, tag by tag.
  const std::string locTags = locCheck("parse " + locSaved);
  // The tags of a slot stand before the wait that leads to the next slot. Start time, demo offset
  // and mood have six decimals, the other fractions two, and ids and flags none. The second
  // campos, the explosion and the warfilter are missing because they were dropped or not saved.
  const char* const locExpected =
    "campath\n"
    "splinetype value=1\n"
    "loopreplay value=1\n"
    "starttime time=12.500000\n"
    "demooffset time=3.250000\n"
    "campos x=1.00 y=2.00 z=3.00\n"
    "lookat x=10.00 y=0.00 z=0.00\n"
    "upvector x=0.00 y=1.00 z=0.00\n"
    "setfov fov=60.00\n"
    "wait time=1.23\n"
    "camorbitunit distance=20.00 pitch=30.00 orbittime=8.00 id=17\n"
    "lookatunit id=17\n"
    "shakepos x=1.00 y=0.50 z=0.00 hz=4.00 duration=2.00 fade=1\n"
    "setmood mood=0.250000\n"
    "wait time=2.27\n"
    "campos x=-4.57 y=5.00 z=6.00\n"
    "lookforward\n"
    "shakerot heading=3.00 pitch=2.00 bank=1.00 hz=0.50 duration=1.50 fade=0\n"
    "shakerandom strength=2.00 duration=0.75\n";
  EXPECT_EQ(locExpected, locTags);
}

// A load that fails must leave the camera as it was, with its slots and its file name, and each
// save must report its result through the host's messages.
TEST(ZA3D_CinematicCamera, UnreadableFilesKeepThePathAndSavesReport)
{
  ZavTempDir locFolder;
  // Declared before the camera, so it is also destroyed after it. The messages that the camera
  // shows are collected in it.
  cintest::Host locHost;
  ZA3D_CinematicCamera locCamera;
  const std::string locGood = locFolder.File("good.campath");
  locWrite(locGood, locPathText);
  ASSERT_TRUE(locCamera.Load(locGood.c_str()));
  const std::string locBad = locFolder.File("bad.campath");
  locWrite(locBad, "no tags at all");
  EXPECT_FALSE(locCamera.Load(locBad.c_str()));
  EXPECT_FALSE(locCamera.Load(locFolder.File("missing.campath").c_str()));
  // Still the three slots of the good file after two failed loads, one of a file without tags and
  // one of a file that does not exist.
  EXPECT_EQ(3, locCamera.mySlots.Count());
  EXPECT_EQ(locGood, locCamera.myFileName.GetString());
  // A save that cannot open its file says so and leaves no file behind.
  locCamera.myFileName = (locGood + "/x.campath").c_str();  // below a file
  EXPECT_FALSE(locCamera.Save());
  // The list must have an entry before back() is called on it, so this stops the test where an
  // EXPECT would go on.
  ASSERT_FALSE(locHost.myMessages.empty());
  EXPECT_EQ("Failed to open file for writing", locHost.myMessages.back());
  // SaveAs works although the save just before failed, so the bad name left in myFileName does no
  // lasting harm.
  EXPECT_TRUE(locCamera.SaveAs(locGood.c_str()));
  EXPECT_EQ("Cam path saved", locHost.myMessages.back());
  // An empty name is refused.
  EXPECT_FALSE(locCamera.SaveAs(""));
}

// Each of the three spline types runs with and without looping. The camera's positions at 200
// times go to the Python model, which gets the same campath file and answers with the worst
// difference.
TEST(ZA3D_CinematicCamera, SplinesMatchTheNumpyAndScipyModels)
{
  ZavTempDir locFolder;
  ZA3D_CinematicCamera locCamera;
  // Six keys at uneven times and a trailing wait for the loop's last span.
  const char* const locKeys =
    "<campos x=0 y=0 z=0 />\n<wait time=0.7 />\n<campos x=10 y=4 z=-3 />\n<wait time=1.9 />\n"
    "<campos x=12 y=-6 z=8 />\n<wait time=0.4 />\n<campos x=-5 y=2 z=20 />\n<wait time=2.5 />\n"
    "<campos x=30 y=15 z=1 />\n<wait time=1.1 />\n<campos x=25 y=-9 z=-14 />\n<wait time=1.6 />\n";
  for (int locType = 0; locType < 3; ++locType)
  {
    for (int locLoop = 0; locLoop < 2; ++locLoop)
    {
      SCOPED_TRACE("spline type " + std::to_string(locType) + (locLoop ? ", looping" : ""));
      const std::string locPath = locFolder.File("s" + std::to_string(locType) + std::to_string(locLoop) + ".campath");
      // The type and loop tags are put before the same keys in each round, so the six files differ
      // only in these two values.
      locWrite(locPath, "<campath>\n<splinetype value=" + std::to_string(locType) + " />\n<loopreplay value=" +
                          std::to_string(locLoop) + " />\n" + locKeys + "</campath>\n");
      ASSERT_TRUE(locCamera.Load(locPath.c_str()));
      const std::string locSamples = locPath + ".txt";
      FILE* locOut = fopen(locSamples.c_str(), "w");
      ASSERT_NE(locOut, nullptr);
      for (int i = 0; i < 200; ++i)
      {
        // The samples lie in the middle of 200 equal steps and so never on the two ends. With T =
        // 8.2 s, the sum of the waits, the first is at 0.0205 and the last at 8.1795.
        const float t = (i + 0.5f) * locCamera.myTotalTime / 200.0f;
        const KC_Vector3f p = locCamera.GetPosition(t);
        // Nine significant digits bring a float back exactly, so the text adds no error of its own
        // to the comparison.
        fprintf(locOut, "%.9g %.9g %.9g %.9g\n", t, p.x, p.y, p.z);
      }
      // The file must be closed before the script starts, or the last samples could still be in
      // the stream's buffer.
      fclose(locOut);
      const std::string locWorst = locCheck("spline " + locPath + " " + locSamples);
      // The script's output has to begin with a number. std::stod throws on a traceback, which
      // fails the test too.
      EXPECT_LT(std::stod(locWorst), 1e-4) << locWorst;
    }
  }
}

// Paths with too few keys for a span between two of them: without keys there are fixed default
// vectors, and with a single key the position is that key at every time.
TEST(ZA3D_CinematicCamera, OneKeyAndNoKeyPathsGiveTheirPoints)
{
  ZA3D_CinematicCamera locCamera;
  EXPECT_EQ(KC_Vector3f(100, 100, 100), locCamera.GetPosition(1.0f));
  EXPECT_EQ(KC_Vector3f(1, 0, 0), locCamera.GetLookDirection(1.0f));
  EXPECT_EQ(KC_Vector3f(0, 1, 0), locCamera.GetUpVector(1.0f));
  // An array and not a pointer, so that sizeof gives the length of the text. The - 1 leaves the
  // terminating zero out of the count given to Parse.
  char locText[] = "<campath><campos x=4 y=5 z=6 /><wait time=3 /></campath>";
  for (int locType = 0; locType < 2; ++locType)
  {
    ASSERT_TRUE(locCamera.Parse(locText, (int)sizeof(locText) - 1, "one key"));
    // Set after Parse, since the text has no splinetype tag and the value must be the one that the
    // samples below use.
    locCamera.mySplineType = locType;
    // The times include both ends of the 3 s wait, where the lookup of a next key would find none.
    for (float t : {0.0f, 0.5f, 2.9f, 3.0f})
      EXPECT_EQ(KC_Vector3f(4, 5, 6), locCamera.GetPosition(t)) << t;
  }
}

// Keys are pressed on the test host and handled by the next Update, so each step is a Press, one
// Update and then a look at the message and the slots.
TEST(ZA3D_CinematicCamera, KeysAddKeyframesWithTheirMessages)
{
  cintest::Host locHost;
  ZA3D_CinematicCamera locCamera;
  ZavTempDir locFolder;
  ASSERT_TRUE(locCamera.New(locFolder.File("keys_1.campath").c_str()));
  // The three keys added below therefore stand at 0, 2 and 4 s.
  locCamera.myWaitModeFlag = false;  // 2 s between added keys
  locHost.myCameraPosition = KC_Vector3f(1, 2, 3);
  locHost.myCameraForward = KC_Vector3f(0, 0, 1);
  locHost.Press(ZA3D_CinematicCamera::KEY_U);
  locCamera.Update();
  EXPECT_EQ("Added camera facing keyframe", locHost.myMessages.back());
  // The same key now makes another kind of look key: with a unit selected, U follows the unit and
  // does not look at a fixed point.
  locHost.mySelectedUnits = 1;
  locHost.myCameraPosition = KC_Vector3f(11, 2, 3);
  locHost.Press(ZA3D_CinematicCamera::KEY_U);
  locCamera.Update();
  EXPECT_EQ("Added unit viewing keyframe", locHost.myMessages.back());
  locHost.myCameraPosition = KC_Vector3f(21, 2, 3);
  locHost.Press(ZA3D_CinematicCamera::KEY_O);
  locCamera.Update();
  EXPECT_EQ("Added forward looking keyframe", locHost.myMessages.back());
  ASSERT_EQ(3, locCamera.mySlots.Count());
  EXPECT_FLOAT_EQ(4.0f, locCamera.myTotalTime);
  // Each added key becomes the selected one, so the next key is added after it.
  EXPECT_EQ(2u, locCamera.mySelectedSlot);
  const ZA3D_CinematicCamera::TimeSlot* s0 = locCamera.mySlots[0];
  EXPECT_EQ(ZA3D_CinematicCamera::KIND_LOOKAT, s0->myLook->myKind);
  // The point looked at lies 100 units along the camera's forward vector: (1, 2, 3) + 100 * (0, 0,
  // 1) = (1, 2, 103).
  EXPECT_EQ(KC_Vector3f(1, 2, 103), KC_Vector3f(s0->myLook->myX, s0->myLook->myY, s0->myLook->myZ));
  EXPECT_EQ(ZA3D_CinematicCamera::KIND_LOOKATUNIT, locCamera.mySlots[1]->myLook->myKind);
  EXPECT_EQ(cintest::Host::UNIT_ID, locCamera.mySlots[1]->myLook->myUnitId);
  EXPECT_EQ(ZA3D_CinematicCamera::KIND_LOOKFORWARD, locCamera.mySlots[2]->myLook->myKind);
  EXPECT_NE(nullptr, locCamera.mySlots[2]->myUp);

  // With the first slot selected a new key goes halfway to the next one, on the path.
  locCamera.mySelectedSlot = 0;
  // Taken before the key is pressed, because the new key changes the spline. Halfway between the
  // slots at 0 and 2 s is 1 s.
  const KC_Vector3f locMiddle = locCamera.GetPosition(1.0f);
  locHost.Press(ZA3D_CinematicCamera::KEY_I);
  locCamera.Update();
  ASSERT_EQ(4, locCamera.mySlots.Count());
  EXPECT_FLOAT_EQ(1.0f, locCamera.mySlots[1]->myTime);
  const ZA3D_CinematicCamera::SplineKey* p = locCamera.mySlots[1]->myPosition;
  // Equal without a tolerance, since the key must be placed at just the point the path had at that
  // time.
  EXPECT_EQ(locMiddle, KC_Vector3f(p->myX, p->myY, p->myZ));
  EXPECT_EQ(1u, locCamera.mySelectedSlot);
  // A key put between two others does not lengthen the path.
  EXPECT_FLOAT_EQ(4.0f, locCamera.myTotalTime);

  // F5 plays; the camera follows the path.
  EXPECT_FALSE(locCamera.myPlayingFlag);
  locHost.Press(ZA3D_CinematicCamera::KEY_F5);
  // The Update that handles F5 also moves the time on, so after this one call the path is already
  // at 0.5 s.
  KI_Time::ourElapsedTime = 0.5f;
  locCamera.Update();
  EXPECT_TRUE(locCamera.myPlayingFlag);
  EXPECT_FLOAT_EQ(0.5f, locCamera.myCurrentTime);
  EXPECT_EQ(locCamera.GetPosition(0.5f), locHost.mySetPosition);
  // The same key stops the path again.
  locHost.Press(ZA3D_CinematicCamera::KEY_F5);
  locCamera.Update();
  EXPECT_FALSE(locCamera.myPlayingFlag);
}

// The first path ends after 1 s, so two updates of 0.6 s pass its end and must bring in cam_2 with
// new recordings. Then the series runs out and the playing stops.
TEST(ZA3D_CinematicCamera, SeriesChainsToTheNextFileAndRestartsTheRecorders)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  cintest::SoundEngine locSound;
  ZA3D_CinematicCamera locCamera;
  const std::string locFirst = locFolder.File("cam_1.campath");
  const std::string locSecond = locFolder.File("cam_2.campath");
  locWrite(locFirst, "<campath><campos x=0 y=0 z=0 /><wait time=1 /><campos x=1 y=0 z=0 /></campath>");
  locWrite(locSecond, "<campath><campos x=5 y=0 z=0 /><wait time=2 /><campos x=6 y=0 z=0 /></campath>");
  ASSERT_TRUE(locCamera.Load(locFirst.c_str()));
  ASSERT_TRUE(locCamera.GetVideoRecorder()->Start(locFirst.c_str()));
  ASSERT_TRUE(locCamera.GetAudioRecorder()->Start(locFirst.c_str()));
  // A recording takes its name from the campath file, with a four-digit number of its own added:
  // cam_1.campath gives cam_1_0001.avi.
  EXPECT_EQ(locFolder.File("cam_1_0001.avi"), locCamera.GetVideoRecorder()->GetFileName().GetString());
  locCamera.Play(false);
  KI_Time::ourElapsedTime = 0.6f;
  locCamera.Update();
  locCamera.AfterFrameDrawn();
  EXPECT_EQ(locFirst, locCamera.myFileName.GetString());
  locCamera.Update();  // 1.2 >= 1: the next file of the series
  EXPECT_EQ(locSecond, locCamera.myFileName.GetString());
  EXPECT_TRUE(locCamera.myPlayingFlag);
  // The next path begins at 0.001 s. The 0.2 s by which the first one was passed is not carried
  // over.
  EXPECT_FLOAT_EQ(0.001f, locCamera.myCurrentTime);
  EXPECT_EQ(locFolder.File("cam_2_0001.avi"), locCamera.GetVideoRecorder()->GetFileName().GetString());
  EXPECT_EQ(locFolder.File("cam_2_0001.wav"), locCamera.GetAudioRecorder()->GetFileName().GetString());
  EXPECT_TRUE(locCamera.GetVideoRecorder()->IsRecording());
  EXPECT_TRUE(locCamera.GetAudioRecorder()->IsRecording());
  // The change of files ends the first recording but leaves its file in place.
  EXPECT_TRUE(KF_File::FileExists(locFolder.File("cam_1_0001.avi").c_str()));
  // Paused, the time holds and the series waits.
  locCamera.myPausedFlag = true;
  // Five seconds would run past the end of the 2 s path, so a pause that did not hold the time
  // would show here.
  KI_Time::ourElapsedTime = 5.0f;
  locCamera.Update();
  EXPECT_FLOAT_EQ(0.001f, locCamera.myCurrentTime);
  locCamera.myPausedFlag = false;
  // No cam_3: playing stops; recorders started by hand go on.
  locCamera.Update();
  EXPECT_FALSE(locCamera.myPlayingFlag);
  // Both recorders were started by the test and not by the path, so the end of the path does not
  // stop them.
  EXPECT_TRUE(locCamera.GetVideoRecorder()->IsRecording());
  locCamera.GetVideoRecorder()->Stop();
  locCamera.GetAudioRecorder()->Stop();

  KC_String locNext;
  // Only the number after the last underscore counts up, and it may gain a digit: 9 becomes 10,
  // while the earlier underscore in b_c stays part of the name.
  ASSERT_TRUE(ZA3D_CinematicCamera::GetNextSeriesName("a/b_c_9.campath", locNext));
  EXPECT_STREQ("a/b_c_10.campath", locNext.GetString());
  // A name that does not end in a number belongs to no series.
  EXPECT_FALSE(ZA3D_CinematicCamera::GetNextSeriesName("intro.campath", locNext));
}

// While a replay runs, the path starts by itself at the replay's start plus the path's demo
// offset, and the two auto flags make the recorders start and stop with it.
TEST(ZA3D_CinematicCamera, AReplayStartsThePathAndItsAutomaticRecordings)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  cintest::SoundEngine locSound;
  ZA3D_CinematicCamera locCamera;
  const std::string locPath = locFolder.File("replay_1.campath");
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before Load reads it.
  std::ofstream(locPath) << "<campath><demooffset time=2 /><campos x=0 y=0 z=0 /><wait time=1 />"
                            "<campos x=1 y=0 z=0 /></campath>";
  ASSERT_TRUE(locCamera.Load(locPath.c_str()));
  locCamera.myAutoRecordVideoFlag = true;
  locCamera.myAutoRecordAudioFlag = true;
  locHost.myReplayFlag = true;
  locHost.myReplayStart = 10.0f;
  KI_Time::ourElapsedTime = 0.25f;
  // The moment (replay start + demo offset = 12) comes between two updates.
  for (float locGameTime : {11.5f, 11.9f})
  {
    KI_Time::ourCurrentTime = locGameTime;
    locCamera.Update();
    EXPECT_FALSE(locCamera.myPlayingFlag) << locGameTime;
  }
  // The updates come at 11.9 and 12.05 and never at 12 itself, so the start has to be found as a
  // moment passed and not by an equal time.
  KI_Time::ourCurrentTime = 12.05f;
  locCamera.Update();
  EXPECT_TRUE(locCamera.myPlayingFlag);
  EXPECT_TRUE(locCamera.GetVideoRecorder()->IsRecording());
  EXPECT_TRUE(locCamera.GetAudioRecorder()->IsRecording());
  EXPECT_EQ(locFolder.File("replay_1_0001.avi"), locCamera.GetVideoRecorder()->GetFileName().GetString());
  // At the end without a next file, the automatic recordings stop with the path.
  for (int i = 0; i < 8 && locCamera.myPlayingFlag; ++i)
    locCamera.Update();
  // Four updates of 0.25 s cover the 1 s path. The limit of eight only ends the loop if the
  // playing does not stop.
  EXPECT_FALSE(locCamera.myPlayingFlag);
  EXPECT_FALSE(locCamera.GetVideoRecorder()->IsRecording());
  EXPECT_FALSE(locCamera.GetAudioRecorder()->IsRecording());
  // The clock is static and outlives this test, so it is put back for the tests that run after it.
  KI_Time::ourCurrentTime = 0.0f;
}

// Works through the editor keys on one path of three slots at 0, 1 and 2 s. The steps build on
// each other: the times and positions expected later come from the moves made before.
TEST(ZA3D_CinematicCamera, SlotEditorMovesRetimesAndDeletesTheSelectedSlot)
{
  cintest::Host locHost;
  ZA3D_CinematicCamera locCamera;
  char locText[] = "<campath><campos x=0 y=0 z=0 /><lookat x=0 y=0 z=10 /><wait time=1 />"
                   "<campos x=10 y=0 z=0 /><lookat x=10 y=0 z=10 /><wait time=1 />"
                   "<campos x=20 y=0 z=0 /><lookforward /></campath>";
  ASSERT_TRUE(locCamera.Parse(locText, (int)sizeof(locText) - 1, "editor"));
  // The editor's keys act on the selected slot with this flag off as well.
  locCamera.myEditFlag = false;
  // Editing goes by the real elapsed time, so each Update below counts as half a second: 2 units a
  // second give a move of 1.
  KI_Time::ourRealElapsedTime = 0.5;
  locCamera.mySelectedSlot = 1;
  // Used through all the updates that follow: moving and retiming change the slot in place, and
  // the slot deleted at the end is another one.
  ZA3D_CinematicCamera::TimeSlot* s = locCamera.mySlots[1];
  // Numpad 8 moves up by 2 units a second along the path's up axis; with
  // shift ten times as far.
  locHost.Hold({ZA3D_CinematicCamera::KEY_NUMPAD8});
  locCamera.Update();
  EXPECT_NEAR(1.0f, s->myPosition->myY, 1e-5);
  const KC_Vector3f locBefore(s->myPosition->myX, s->myPosition->myY, s->myPosition->myZ);
  locHost.Hold({ZA3D_CinematicCamera::KEY_NUMPAD8, ZA3D_CinematicCamera::KEY_SHIFT});
  locCamera.Update();
  const KC_Vector3f locAfter(s->myPosition->myX, s->myPosition->myY, s->myPosition->myZ);
  // Ten times 2 units a second for half a second is 10. The whole length is measured, and y only
  // loosely below, as the path's up axis need not be exactly the y axis.
  EXPECT_NEAR(10.0f, (locAfter - locBefore).Length(), 1e-4);
  EXPECT_GT(locAfter.y - locBefore.y, 9.9f);
  // Numpad + moves the slot later while it stays 0.1 s before the next one.
  locHost.Hold({ZA3D_CinematicCamera::KEY_NUMPADPLUS, ZA3D_CinematicCamera::KEY_CTRL});
  locCamera.Update();
  // With control the slot moves by 0.1 s a second, here 0.05 s. Without it the next press moves it
  // by 0.5 s.
  EXPECT_NEAR(1.05f, s->myTime, 1e-5);
  // The keys of a slot have times of their own, which must move together with the slot's.
  EXPECT_NEAR(1.05f, s->myLook->myTime, 1e-5);
  locHost.Hold({ZA3D_CinematicCamera::KEY_NUMPADPLUS});
  locCamera.Update();
  EXPECT_NEAR(1.55f, s->myTime, 1e-5);
  locHost.Hold({ZA3D_CinematicCamera::KEY_NUMPADPLUS});
  locCamera.Update();
  EXPECT_NEAR(1.55f, s->myTime, 1e-5);  // 2.05 would pass the next slot
  // Numpad 5 cycles a position-facing look key to forward facing; the
  // arrows then only turn position-facing keys.
  locHost.Press(ZA3D_CinematicCamera::KEY_NUMPAD5);
  locCamera.Update();
  EXPECT_EQ("Changed lookat to forward facing", locHost.myMessages.back());
  EXPECT_EQ(ZA3D_CinematicCamera::KIND_LOOKFORWARD, s->myLook->myKind);
  locHost.Hold({ZA3D_CinematicCamera::KEY_RIGHT});
  locCamera.Update();
  EXPECT_EQ("Can only change camera rotation for position facing cameras", locHost.myMessages.back());
  // Page up goes on from the last slot to the first.
  locCamera.mySelectedSlot = 2;
  locHost.Press(ZA3D_CinematicCamera::KEY_PAGEUP);
  locCamera.Update();
  // With three slots the step after index 2 goes to 0.
  EXPECT_EQ(0u, locCamera.mySelectedSlot);
  EXPECT_EQ("Switched to keyframe 0", locHost.myMessages.back());
  // Delete takes the slot's keys with it; the total ends at the last slot.
  locCamera.mySelectedSlot = 2;
  locHost.Press(ZA3D_CinematicCamera::KEY_DELETE);
  locCamera.Update();
  EXPECT_EQ(2, locCamera.mySlots.Count());
  EXPECT_EQ(2, locCamera.myPositions.Count());
  EXPECT_EQ(2, locCamera.myLookats.Count());
  // The last slot left is the one moved to 1.55 s above, and the total follows it down from 2 s.
  EXPECT_NEAR(1.55f, locCamera.myTotalTime, 1e-5);
  // The script's start plays without the keys; its stop clears the path.
  locCamera.StartScripted();
  EXPECT_TRUE(locCamera.myPlayingFlag);
  EXPECT_FALSE(locCamera.myInteractiveFlag);
  locCamera.StopScripted();
  EXPECT_FALSE(locCamera.myPlayingFlag);
  EXPECT_TRUE(locCamera.myInteractiveFlag);
  EXPECT_EQ(0, locCamera.mySlots.Count());
}

TEST(ZA3D_CinematicCamera, EditModeLabelsSlotsWithTheirTimes)
{
  cintest::Host locHost;
  ZA3D_CinematicCamera locCamera;
  char locText[] = "<campath><starttime time=5 /><campos x=0 y=0 z=0 /><wait time=61.25 />"
                   "<campos x=10 y=0 z=0 /></campath>";
  ASSERT_TRUE(locCamera.Parse(locText, (int)sizeof(locText) - 1, "labels"));
  locCamera.Update();
  // Minutes, seconds and hundredths, counted from the beginning of the path: 61.25 s is 1:01.25.
  // The start time of 5 s is not added, or the first label would be 0:05.00.
  EXPECT_EQ((std::vector<std::string>{"0:00.00", "1:01.25"}), locHost.myLabels);
  // Without a start time there are no labels.
  locHost.myLabels.clear();
  locCamera.myStartTime = 0.0f;
  locCamera.Update();
  EXPECT_TRUE(locHost.myLabels.empty());
}
