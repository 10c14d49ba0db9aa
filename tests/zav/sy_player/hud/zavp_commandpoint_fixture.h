// A command point's world for its tests: a flag model that records its
// surface, visibility and value, the sounds, screen messages and front-line
// segments that the command points send out, a fixed clock and a fresh match.
#pragma once

#include "kc_stringutils.h"
#include "ki_time.h"
#include "zavp_commandpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Puts recorders in place of the command points' shared hooks and gives each test a fresh match
// and clock, then restores the old values afterwards. The hooks are lambdas without captures, so
// what they record sits in static members that SetUp clears. A derived fixture with its own SetUp
// or TearDown must call this SetUp before it makes a point and this TearDown after its points are
// gone.
class CommandPointWorld : public ::testing::Test
{
public:
  // The command point deletes its model, and the destructor counts that, so a test can check the
  // ownership.
  struct Model : ZAVP_CommandPoint::Model
  {
    ~Model() override { ++ourDeleted; }
    void SetSurface(const char* aName) override { mySurface = aName ? aName : ""; }
    void SetVisible(bool aFlag) override { myVisible = aFlag; }
    void SetValue(int aValue) override { myValue = aValue; }
    std::string mySurface;
    bool myVisible = true;
    int myValue = -1;
    static int ourDeleted;
  };
  struct Segment
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
    uint32_t myColor;
  };
  struct Message
  {
    std::string myText;
    int myType;
    float mySeconds;
  };

  // Counts calls of the create hook, including those that ourFailCreate turns into a null model.
  static int ourCreated;
  static bool ourFailCreate;
  static std::vector<std::string> ourSounds;
  static std::vector<Message> ourMessages;
  static std::vector<Segment> ourSegments;
  // Not owned: it dangles once the command point that holds the model is deleted.
  static Model* ourLastModel;

protected:
  void SetUp() override
  {
    ourCreated = 0;
    Model::ourDeleted = 0;
    ourFailCreate = false;
    ourSounds.clear();
    ourMessages.clear();
    ourSegments.clear();
    ourLastModel = nullptr;
    // Saved before anything below overwrites them, or TearDown would restore the test's own
    // values.
    myOldHooks = ZAVP_CommandPoint::ourHooks;
    myOldMatch = ZAVP_CommandPoint::ourMatch;
    myOldTime = KI_Time::ourCurrentTime;
    myOldElapsed = KI_Time::ourElapsedTime;
    // The surfaces must follow this assignment, which replaces the whole match. Their first index
    // is the owner, 0 for neutral, and the second is 1 for the highlighted look.
    ZAVP_CommandPoint::ourMatch = ZAVP_CommandPoint::Match();
    ZAVP_CommandPoint::ourMatch.mySurfaces[0][0] = "neutral";
    ZAVP_CommandPoint::ourMatch.mySurfaces[0][1] = "neutral_hl";
    ZAVP_CommandPoint::ourMatch.mySurfaces[1][0] = "team1";
    ZAVP_CommandPoint::ourMatch.mySurfaces[1][1] = "team1_hl";
    ZAVP_CommandPoint::ourMatch.mySurfaces[2][0] = "team2";
    ZAVP_CommandPoint::ourMatch.mySurfaces[2][1] = "team2_hl";
    ZAVP_CommandPoint::ourHooks.myCreateModel = [](const Zek*, const KC_Vector3f&) -> ZAVP_CommandPoint::Model* {
      ++ourCreated;
      if (ourFailCreate)
        return nullptr;
      ourLastModel = new Model();
      return ourLastModel;
    };
    ZAVP_CommandPoint::ourHooks.myPlaySound = [](const char* aName) { ourSounds.push_back(aName); };
    // Each character is narrowed by a cast, which is enough for the ASCII texts of MakeSetup. A
    // null text is recorded as an empty string.
    ZAVP_CommandPoint::ourHooks.myPostMessage = [](const KC_LocChar* aText, int aType, float aSeconds) {
      std::string locNarrow;
      for (const KC_LocChar* c = aText; c && *c; ++c)
        locNarrow += (char)*c;
      ourMessages.push_back({locNarrow, aType, aSeconds});
    };
    ZAVP_CommandPoint::ourHooks.myDrawFrontLine = [](const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                     uint32_t aColor) { ourSegments.push_back({aFrom, aTo, aColor}); };
    // Expected values in the tests rest on these two numbers, such as a colour step of 6 x 0.1 x
    // 255 = 153.
    KI_Time::ourCurrentTime = 100.0f;
    KI_Time::ourElapsedTime = 0.1f;
  }
  void TearDown() override
  {
    ZAVP_CommandPoint::ourHooks = myOldHooks;
    ZAVP_CommandPoint::ourMatch = myOldMatch;
    KI_Time::ourCurrentTime = myOldTime;
    KI_Time::ourElapsedTime = myOldElapsed;
  }

  // A command point's set-up with its sounds named after their slot and
  // texts that say which they are.
  ZAVP_CommandPoint::Setup MakeSetup(const KC_Vector3f& aPosition, int anOwner = 0)
  {
    // The slot is 6 for the second-round set, plus 3 for side 2, plus 0 lost, 1 captured or 2
    // enemy: "r2_t1_captured" is 6 + 0 + 1 = 7. Static storage keeps the pointers valid after the
    // set-up is returned.
    static const char* const locSounds[ZAVP_CommandPoint::NUM_SOUNDS] = {
        "t1_lost", "t1_captured", "t1_enemy", "t2_lost", "t2_captured", "t2_enemy",
        "r2_t1_lost", "r2_t1_captured", "r2_t1_enemy", "r2_t2_lost", "r2_t2_captured", "r2_t2_enemy"};
    static const KC_LocChar locName[] = u"Bridge";
    static const KC_LocChar locLost[] = u"we lost";
    static const KC_LocChar locEnemy[] = u"enemy captured";
    static const KC_LocChar locCaptured[] = u"we captured";
    ZAVP_CommandPoint::Setup locSetup;
    locSetup.myPosition = aPosition;
    for (int i = 0; i < ZAVP_CommandPoint::NUM_SOUNDS; ++i)
      locSetup.mySounds[i] = locSounds[i];
    locSetup.myTexts[ZAVP_CommandPoint::TEXT_UI_NAME] = locName;
    locSetup.myTexts[ZAVP_CommandPoint::TEXT_WE_LOST] = locLost;
    locSetup.myTexts[ZAVP_CommandPoint::TEXT_ENEMY_CAPTURED] = locEnemy;
    locSetup.myTexts[ZAVP_CommandPoint::TEXT_WE_CAPTURED] = locCaptured;
    locSetup.myOwner = anOwner;
    return locSetup;
  }

private:
  ZAVP_CommandPoint::Hooks myOldHooks = {};
  ZAVP_CommandPoint::Match myOldMatch;
  float myOldTime = 0.0f;
  float myOldElapsed = 0.0f;
};
