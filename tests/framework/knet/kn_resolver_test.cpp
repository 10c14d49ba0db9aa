// The resolver thread: dotted addresses at once, names through the lookup
// (replaced here, so that no query leaves the machine), one entry per name,
// and the retries of transient failures.
#include "kn_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "kn_winsocknet.h"
#include "os_thread.h"

namespace
{
// Atomic because the lookup runs on the resolver's thread while the test reads the counts.
std::atomic<int> locLookups{0};
std::atomic<int> locTryAgainLookups{0};

// Knows two spellings of one name with different addresses, one name that fails for the moment
// each time, and treats the rest as unknown. The counters show how often the resolver really
// asked.
int FakeLookup(const char* aName, uint32_t* anAddressOut)
{
  ++locLookups;
  if (strcmp(aName, "voice.test") == 0 || strcmp(aName, "Voice.test") == 0)
  {
    NET_ParseDottedAddress(strcmp(aName, "voice.test") == 0 ? "10.1.2.3" : "10.9.9.9", anAddressOut);
    return 0;
  }
  if (strcmp(aName, "flaky.test") == 0)
  {
    ++locTryAgainLookups;
    return NET_WSATRY_AGAIN;
  }
  return NET_WSAHOST_NOT_FOUND;
}

// Polls until the entry leaves the pending state (a state, not a time).
int WaitResolved(const char* aName, uint32_t aPort, NET_Address* anAddressOut)
{
  // Resolve is both the request and the poll: the first call enters the name, later ones read its
  // state. 4000 turns of 5 ms allow at least 20 seconds, after which the pending state is returned
  // and the caller's check fails.
  for (int i = 0; i < 4000; ++i)
  {
    int locStatus = KN_Resolver::Resolve(aName, aPort, anAddressOut);
    if (locStatus != KN_Resolver::RESOLVING)
      return locStatus;
    OS_Sleep(5);
  }
  return KN_Resolver::RESOLVING;
}

// The names the system shows for this process's threads.
std::vector<std::string> ThreadNames()
{
  // On Linux each thread has a folder under /proc/self/task whose comm file holds its name, cut to
  // 15 characters; "KN_Resolver" has 11 and fits.
  std::vector<std::string> locNames;
  DIR* locDir = opendir("/proc/self/task");
  if (!locDir)
    return locNames;
  while (const dirent* locEntry = readdir(locDir))
  {
    if (locEntry->d_name[0] == '.')
      continue;
    std::ifstream locComm(std::string("/proc/self/task/") + locEntry->d_name + "/comm");
    std::string locName;
    // A thread may end between the listing and the read; its file then gives no line and it is
    // left out.
    if (std::getline(locComm, locName))
      locNames.push_back(locName);
  }
  closedir(locDir);
  return locNames;
}

class KN_ResolverTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    locLookups = 0;
    locTryAgainLookups = 0;
    // Replaced before the first Resolve, so that the thread never sees the system's lookup. The
    // short pause keeps the five tries of a transient failure quick.
    NET_SetLookupFunction(FakeLookup);
    KN_Resolver::SetRetryPauseUnit(10);
  }
  void TearDown() override
  {
    // The thread is shut down before the lookup and the pause are put back, so that it cannot use
    // them half changed; entries of one test should not answer the next.
    KN_Resolver::Shutdown();
    NET_SetLookupFunction(nullptr);
    KN_Resolver::SetRetryPauseUnit(1000);
  }
};

std::string Dotted(const NET_Address& anAddress)
{
  uint8_t locBytes[4];
  NET_GetAddressBytes(anAddress, locBytes);
  return std::to_string(locBytes[0]) + "." + std::to_string(locBytes[1]) + "." + std::to_string(locBytes[2]) + "." +
         std::to_string(locBytes[3]);
}
}

TEST_F(KN_ResolverTest, DottedAddressResolvesWithoutTheThread)
{
  NET_Address locAddress;
  EXPECT_EQ(KN_Resolver::RESOLVED, KN_Resolver::Resolve("127.0.0.1", 4000, &locAddress));
  EXPECT_EQ("127.0.0.1", Dotted(locAddress));
  EXPECT_EQ(4000, NET_GetPort(locAddress));
  EXPECT_EQ(NET_AF_INET, locAddress.myFamily);
  // A dotted address is parsed on the spot: no thread is started and the lookup count stays at 0.
  EXPECT_FALSE(KN_Resolver::IsRunning());
  EXPECT_EQ(0, locLookups.load());
}

TEST_F(KN_ResolverTest, OneEntryPerNameEachAnswerWithItsOwnPort)
{
  NET_Address locAddress;
  EXPECT_EQ(KN_Resolver::RESOLVING, KN_Resolver::Resolve("voice.test", 1000, &locAddress));
  EXPECT_TRUE(KN_Resolver::IsRunning());
  // Asks with port 2000 although the entry was made with 1000: the port belongs to the call, not
  // to the entry, and is put into each answer.
  ASSERT_EQ(KN_Resolver::RESOLVED, WaitResolved("voice.test", 2000, &locAddress));
  EXPECT_EQ("10.1.2.3", Dotted(locAddress));
  EXPECT_EQ(2000, NET_GetPort(locAddress));
  EXPECT_EQ(KN_Resolver::RESOLVED, KN_Resolver::Resolve("voice.test", 3000, &locAddress));
  // A name went through the thread, which the system lists under its name.
  ASSERT_TRUE(KN_Resolver::IsRunning());
  std::vector<std::string> locNames = ThreadNames();
  EXPECT_EQ(1, std::count(locNames.begin(), locNames.end(), "KN_Resolver"));
  EXPECT_EQ(3000, NET_GetPort(locAddress));
  // Three or more calls with three different ports cost one lookup, as they share the entry of the
  // name.
  EXPECT_EQ(1, locLookups.load());
  // Letter case makes another name.
  ASSERT_EQ(KN_Resolver::RESOLVED, WaitResolved("Voice.test", 1000, &locAddress));
  EXPECT_EQ("10.9.9.9", Dotted(locAddress));
  EXPECT_EQ(2, locLookups.load());
}

TEST_F(KN_ResolverTest, UnknownFailsAfterOneLookupTryAgainAfterFive)
{
  NET_Address locAddress;
  // "Host not found" is final and is not tried again; only the "try again" answer below leads to
  // five lookups.
  EXPECT_EQ(KN_Resolver::FAILED, WaitResolved("nowhere.test", 80, &locAddress));
  EXPECT_EQ(1, locLookups.load());
  EXPECT_EQ(0u, locAddress.myAddressNetworkOrder);
  EXPECT_EQ(KN_Resolver::FAILED, WaitResolved("flaky.test", 80, &locAddress));
  EXPECT_EQ(5, locTryAgainLookups.load());
  // A failed name stays failed.
  EXPECT_EQ(KN_Resolver::FAILED, KN_Resolver::Resolve("flaky.test", 80, &locAddress));
  // The count has not moved, so the failure was answered from the kept entry.
  EXPECT_EQ(5, locTryAgainLookups.load());
}

TEST_F(KN_ResolverTest, LocalhostThroughTheSystemLookup)
{
  // The system's resolver answers "localhost" from the hosts file.
  NET_SetLookupFunction(nullptr);
  // With the replacement taken out again, this name goes through the real lookup on the resolver's
  // thread.
  NET_Address locAddress;
  ASSERT_EQ(KN_Resolver::RESOLVED, WaitResolved("localhost", 5000, &locAddress));
  EXPECT_EQ("127.0.0.1", Dotted(locAddress));
  EXPECT_EQ(5000, NET_GetPort(locAddress));
}
