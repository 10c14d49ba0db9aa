// The player profile and its manager over the test's own documents folder,
// with a secret store of the test in place of the desktop's.
#include "syco_profilemanager.h"

#include "kc_systempaths.h"
#include "os_secretstore.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zavo_savegamemanager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
  // Keeps secrets in a plain map that the tests read directly, so they can check what a profile
  // stored or removed without asking the profile.
  class TestSecretStore : public OS_SecretStore
  {
  public:
    bool Store(const char* anAccount, const std::string& aSecret) override
    {
      mySecrets[anAccount] = aSecret;
      return true;
    }
    // On an unknown account anOut stays as the caller passed it; the return value alone tells a
    // miss from an empty secret.
    bool Lookup(const char* anAccount, std::string& anOut) override
    {
      auto it = mySecrets.find(anAccount);
      if (it == mySecrets.end())
        return false;
      anOut = it->second;
      return true;
    }
    // Removing an account that was never stored also succeeds, since erase by key accepts an
    // absent key.
    bool Remove(const char* anAccount) override
    {
      mySecrets.erase(anAccount);
      return true;
    }
    std::map<std::string, std::string> mySecrets;
  };

  // Each test gets a fresh store and a fresh save manager, so no secret or current campaign
  // carries over. The documents folder is not emptied here.
  class SycoProfileTest : public ::testing::Test
  {
  protected:
    // The store is handed over by address and stays a member of the fixture. TearDown must unset
    // it, or the global pointer would outlive the object.
    void SetUp() override { OS_SecretStore::SetStore(&myStore); }
    void TearDown() override { OS_SecretStore::SetStore(nullptr); }
    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    static std::string Documents(const char* aName)
    {
      KC_String locPath;
      EXPECT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, aName));
      return locPath.GetString();
    }
    // Reads one key through a Python script instead of SYCO_Profile, so an error made alike in
    // saving and loading cannot hide. A key without a line gives an empty string. The path is
    // quoted because the file name holds a space.
    static std::string ProfileValue(const char* aKey)
    {
      std::string locOut;
      EXPECT_TRUE(SycoRunPython("player/profile_check.py", "'" + Documents("Player Profile.txt") + "' " + aKey, &locOut));
      return locOut;
    }
    TestSecretStore myStore;
    ZAVO_SaveGameManager mySaves;
  };

  const char16_t* const locName = u"J\u00fcrgen \u6771\u4eac \U0001F600";
  const char* const locNameUtf8 = "J\xc3\xbcrgen \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80";
}

TEST_F(SycoProfileTest, FirstRunWritesAllThreeFiles)
{
  // Must exist before Init, as the messages counted below are logged during it.
  sycotest::LogCapture locLog;
  SYCO_ProfileManager p("campaigns.zek", u"Player", u"Game", &mySaves);
  ASSERT_TRUE(p.Init());
  EXPECT_TRUE(p.myProfileUsableFlag);
  EXPECT_EQ(locLog.CountDebug("Failed to load current profile, initializing with default settings..."), 1);
  EXPECT_EQ(locLog.CountDebug("Failed to read graphics options."), 1);
  EXPECT_EQ(locLog.CountDebug("Failed loading controller options"), 1);
  for (const char* locFile : {"Game Options.txt", "Controller Options.txt", "Player Profile.txt"})
    EXPECT_FALSE(sycotest::ReadFile(Documents(locFile)).empty()) << locFile;
  EXPECT_TRUE(p.myPlayerName == u"Player");
  EXPECT_TRUE(p.myLANPlayerName == u"Player");
  EXPECT_EQ(p.myLastSelectedDifficulty, 1);
  EXPECT_EQ(ProfileValue("myPlayerName"), "Player");
  EXPECT_EQ(ProfileValue("myLastSelectedDifficulty"), "1");
  // Empty names write no line.
  EXPECT_EQ(ProfileValue("myCampaignName"), "");
  // The second run reads what the first wrote.
  SYCO_ProfileManager locAgain("campaigns.zek", u"Other", u"Game", &mySaves);
  // The manager was built with the default name Other, yet Player comes back: a default from the
  // constructor counts only while no profile file can be read.
  ASSERT_TRUE(locAgain.Init());
  EXPECT_TRUE(locAgain.myPlayerName == u"Player");
}

TEST_F(SycoProfileTest, NamesRoundTripInUtf8)
{
  SYCO_Profile p(&mySaves);
  p.myPlayerName = locName;
  p.myLANPlayerName = u"lan // after the comment";
  p.myLastSelectedDifficulty = 2;
  p.SetCampaignName(u"Campaign \u00e9");
  // One flag near the start and one far along the array, so a line that is cut short or shifted by
  // one shows up.
  p.myDebugViewFlags[1] = 1;
  p.myDebugViewFlags[56] = 1;
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(ProfileValue("myPlayerName"), locNameUtf8);
  // Six characters are the first three tokens with their spaces: flag 0 clear, flag 1 set, flag 2
  // clear.
  EXPECT_EQ(ProfileValue("myDebugViewFlags").substr(0, 6), "0 1 0 ");
  SYCO_Profile q(&mySaves);
  ASSERT_TRUE(q.Load());
  EXPECT_TRUE(q.myPlayerName == locName);
  // "//" starts a comment: the rest of the name is lost.
  EXPECT_TRUE(q.myLANPlayerName == u"lan");
  EXPECT_EQ(q.myLastSelectedDifficulty, 2);
  EXPECT_TRUE(q.myCampaignName == u"Campaign \u00e9");
  // The campaign name belongs to the save manager as well as to the profile, and both profiles
  // here share one manager.
  EXPECT_TRUE(mySaves.GetCurrentCampaign() == u"Campaign \u00e9");
  EXPECT_TRUE(q.myDebugViewFlagsLoadedFlag);
  EXPECT_EQ(q.myDebugViewFlags[1], 1);
  EXPECT_EQ(q.myDebugViewFlags[56], 1);
  EXPECT_EQ(q.myDebugViewFlags[0], 0);
}

TEST_F(SycoProfileTest, PasswordOnlyInTheSecretStore)
{
  SYCO_Profile p(&mySaves);
  p.myLoginSettings.myEmail = u"player@example.org";
  p.myLoginSettings.myPassword = u"s3cr\u00e9t-pass";
  ASSERT_TRUE(p.Save());
  // The e-mail address is the account name under which the password is filed.
  ASSERT_EQ(myStore.mySecrets.count("player@example.org"), 1u);
  EXPECT_EQ(myStore.mySecrets["player@example.org"], "s3cr\xc3\xa9t-pass");
  for (const char* locFile : {"Game Options.txt", "Controller Options.txt", "Player Profile.txt"})
  {
    const std::string locText = sycotest::ReadFile(Documents(locFile));
    // Searches for the plain ASCII start of the password, which reads the same whether the
    // accented letter after it is written in Latin-1 or UTF-8.
    EXPECT_EQ(locText.find("s3cr"), std::string::npos) << locFile;
    EXPECT_EQ(locText.find("myPassword"), std::string::npos) << locFile;
  }
  EXPECT_EQ(ProfileValue("myEmail"), "player@example.org");
  SYCO_Profile q(&mySaves);
  ASSERT_TRUE(q.Load());
  // The file holds no password, so Load must have fetched it from the store by the e-mail it read.
  EXPECT_TRUE(q.myLoginSettings.myPassword == u"s3cr\u00e9t-pass");
  // Not to be remembered: the e-mail goes from the file, the password from the store.
  q.myLoginSettings.mySaveSettingsFlag = 0;
  ASSERT_TRUE(q.Save());
  EXPECT_EQ(myStore.mySecrets.count("player@example.org"), 0u);
  EXPECT_EQ(ProfileValue("myEmail"), "");
  // The flag itself is still written, as 0, even though the e-mail beside it is gone.
  EXPECT_EQ(ProfileValue("KorplaySaveSettings"), "0");
}

TEST_F(SycoProfileTest, ProfileFileRules)
{
  struct Case
  {
    const char* myWhat;
    std::string myText;
    bool myLoads;
    const char16_t* myEmail;
    int myFlags;  // flags set among the first three
  };
  const std::string locBom = "\xef\xbb\xbf";
  // Lines take effect in file order. In the second case the flag ends up as 1, but it was 0 when
  // the e-mail line was read, so the e-mail stays empty.
  const Case locCases[] = {
    {"no byte-order mark: rejected whole", "myPlayerName Someone\r\n", false, u"", 0},
    {"e-mail before the flag is set is ignored",
     locBom + "KorplaySaveSettings 0\r\nmyEmail early@example.org\r\nKorplaySaveSettings 1\r\n", true, u"", 0},
    {"e-mail after the flag", locBom + "KorplaySaveSettings 1\r\nmyEmail late@example.org\r\n", true,
     u"late@example.org", 0},
    {"three debug tokens set three flags", locBom + "myDebugViewFlags 1 1 1\r\n", true, u"", 3},
    {"an old password line is not read", locBom + "KorplaySaveSettings 1\r\nmyPassword ABCD\r\n", true, u"", 0},
  };
  for (const Case& c : locCases)
  {
    ASSERT_TRUE(SycoWriteTextFile(Documents("Player Profile.txt"), c.myText));
    // A new profile for each case, so nothing read from the previous text remains.
    SYCO_Profile p(&mySaves);
    EXPECT_EQ(p.Load(), c.myLoads) << c.myWhat;
    EXPECT_TRUE(p.myLoginSettings.myEmail == c.myEmail) << c.myWhat;
    EXPECT_TRUE(p.myLoginSettings.myPassword.IsEmpty()) << c.myWhat;
    // Summing the flags counts the set ones. The line with three tokens is accepted although the
    // array reaches at least index 56.
    EXPECT_EQ(p.myDebugViewFlags[0] + p.myDebugViewFlags[1] + p.myDebugViewFlags[2], c.myFlags) << c.myWhat;
  }
}
