// Writes that are killed, fail or meet a full disk: an archive or a saved
// file is either the old one or the new one, and once the next write of the
// same target has run nothing else is left beside it.
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "kf_testhelp.h"
#include "zav_testutil.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
  // The files every archive here holds, below "src".
  const std::vector<std::string> locSources = { "a.txt", "maps/b.bin", "maps/c.txt", "d.bin" };

  // The files take the seeds aSeed to aSeed + 3, so two calls share no content when their seeds
  // are at least four apart: 1 uses 1 to 4 and 5 uses 5 to 8. The tests rely on that to tell old
  // archive contents from new ones. Together the files hold 425000 bytes.
  void locMakeSources(uint32_t aSeed)
  {
    std::filesystem::create_directories("src/maps");
    kftest::WriteAll("src/a.txt", kftest::TextBytes(20000, aSeed));
    kftest::WriteAll("src/maps/b.bin", kftest::RandomBytes(300000, aSeed + 1));
    kftest::WriteAll("src/maps/c.txt", kftest::TextBytes(5000, aSeed + 2));
    kftest::WriteAll("src/d.bin", kftest::RandomBytes(100000, aSeed + 3));
  }

  // Where the child kills itself: at the progress message, or at the entry
  // of that index (a negative index: at the message).
  struct KillPoint
  {
    // Printed by SCOPED_TRACE when a check fails; it takes no part in the matching.
    const char* myName;
    // Compared only when myEntry is negative; an empty text then matches a step that reports an
    // empty message.
    const char* myMessage;
    int myEntry;
  };
  // A global because the progress callback is handed nothing but the progress. A test has to set
  // it before it starts the child.
  KillPoint ourKillPoint;

  // Runs inside the child on every progress report. A step flag of 0 marks an entry and any other
  // value marks a step message, so the flag is tested first and a step message is not taken for
  // the entry of the same index.
  bool locKillAtPoint(const KF_SDFEdit::Progress& aProgress)
  {
    const bool locHere = ourKillPoint.myEntry >= 0
                           ? aProgress.myStepFlag == 0.0f && (int)aProgress.myIndex == ourKillPoint.myEntry
                           : aProgress.myStepFlag != 0.0f && strcmp(aProgress.myMessage, ourKillPoint.myMessage) == 0;
    // SIGKILL can't be caught: no destructor, exit handler or buffer flush runs, and the disk
    // keeps just what had been written by then.
    if (locHere)
      kill(getpid(), SIGKILL);
    // True lets the write go on; a false result cancels it, as AFailedWriteLeavesNoPartialArchive
    // uses.
    return true;
  }

  // In the order the writer reaches them. The entry indexes must stay below the size of locSources
  // (0 to 3 for four files), or the child would finish its write without being killed.
  const KillPoint locKillPoints[] = {
    { "before the file is created", "file structure", -1 },
    { "after the header", "file sorting, step 1", -1 },
    { "at the first entry", "", 0 },
    { "in the middle of the entries", "", 2 },
    { "at the last entry", "", 3 },
    { "before the directory", "", -1 },
  };

  // aMode 0 writes a new archive, 1 updates it, 2 replaces it with a new one.
  bool locWriteArchive(const char* anArchive, int aMode, KF_SDFEdit::ProgressCallback aCallback)
  {
    // Returns the writer's own result, so the caller can read GetLastError and GetLastErrorText
    // after a false.
    KF_SDFEdit locEdit;
    locEdit.SetDefaultPacking(0);
    if (aCallback)
      locEdit.SetProgressCallback(aCallback);
    // The paths in locSources are relative to "src" and serve both to find the files and to name
    // the entries, so the files have to be added from inside that folder.
    std::filesystem::current_path("src");
    for (const std::string& locPath : locSources)
      locEdit.AddFile(locPath.c_str());
    // The target is named from the caller's folder, one level up from here; an absolute path would
    // not survive this prefix.
    const std::string locTarget = std::string("../") + anArchive;
    // Callers that pass false or true get mode 0 or 1, that is Write or Update.
    const bool locOk = aMode == 1   ? locEdit.Update(locTarget.c_str())
                       : aMode == 2 ? locEdit.Replace(locTarget.c_str())
                                    : locEdit.Write(locTarget.c_str());
    // Reached on success and on failure, since the checks that follow use names relative to the
    // caller's folder.
    std::filesystem::current_path("..");
    return locOk;
  }

  // The mode travels as the pointer's value: nullptr is 0 (new), (void*)1 updates, (void*)2
  // replaces. The result is dropped because the child should die before the write returns.
  void locChildWrite(void* aMode)
  {
    locWriteArchive("out.sdf", (int)(intptr_t)aMode, &locKillAtPoint);
  }

  // Every entry of the archive holds what "src" holds now.
  void locExpectArchiveHoldsSources(const char* anArchive)
  {
    // The files lie below "src" on disk, so opening plain "maps/b.bin" can only be answered by the
    // mounted archive.
    KF_SDF* locSdf = KF_SDF::Mount(anArchive, 1);
    ASSERT_NE(locSdf, nullptr);
    // Catches surplus entries, which the loop over the expected paths would not notice.
    EXPECT_EQ(locSdf->GetNumFiles(), (int)locSources.size());
    for (const std::string& locPath : locSources)
    {
      KF_File locFile;
      ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ)) << locPath;
      std::vector<uint8_t> locData(locFile.GetSize());
      ASSERT_TRUE(locFile.Read(locData.data(), (uint32_t)locData.size()));
      EXPECT_EQ(locData, kftest::ReadAll("src/" + locPath)) << locPath;
    }
    KF_SDF::Unmount(anArchive);
  }

  // The process id of a process that has ended (and was reaped).
  long locDeadPid()
  {
    // Gives the tests a process id that belongs to no running process, for use in the names of
    // leftover files.
    const pid_t locChild = fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (locChild == 0)
      _exit(0);
    int locStatus = 0;
    // Without the wait the child would stay a zombie, and its id would still count as an existing
    // process.
    waitpid(locChild, &locStatus, 0);
    return (long)locChild;
  }
}

// Each kill point gets a fresh folder, so leftovers of one round can't hide or cause a failure in
// the next.
TEST(KF_SDFEdit, AKilledNewArchiveLeavesNothingOnceTheNextWriteHasRun)
{
  for (const KillPoint& locPoint : locKillPoints)
  {
    SCOPED_TRACE(locPoint.myName);
    kftest::InTempFolder locDir;
    locMakeSources(1);
    ourKillPoint = locPoint;
    ASSERT_TRUE(ZavRunChildUntilKilled(&locChildWrite, nullptr));
    // Only the target's name is checked here, because a leftover of the killed write may still lie
    // beside it until the next write.
    EXPECT_FALSE(std::filesystem::exists("out.sdf"));

    ASSERT_TRUE(locWriteArchive("out.sdf", false, nullptr)) << KF_SDFEdit::GetLastErrorText();
    EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "out.sdf", "src" }));
    locExpectArchiveHoldsSources("out.sdf");
  }
}

// The old archive is compared byte for byte, so even a changed header or an appended entry would
// show.
TEST(KF_SDFEdit, AKilledUpdateLeavesTheOldArchiveAndNothingOnceTheNextWriteHasRun)
{
  for (const KillPoint& locPoint : locKillPoints)
  {
    SCOPED_TRACE(locPoint.myName);
    kftest::InTempFolder locDir;
    locMakeSources(1);
    ASSERT_TRUE(locWriteArchive("out.sdf", false, nullptr));
    const std::vector<uint8_t> locOld = kftest::ReadAll("out.sdf");
    // New contents under the same names: an update that got through in part would make the archive
    // differ from locOld.
    locMakeSources(7);
    ourKillPoint = locPoint;
    ASSERT_TRUE(ZavRunChildUntilKilled(&locChildWrite, (void*)1));
    EXPECT_EQ(kftest::ReadAll("out.sdf"), locOld);
    // Opening the archive also clears what the killed write left.
    ASSERT_NE(KF_SDF::Mount("out.sdf", 1), nullptr);
    KF_SDF::Unmount("out.sdf");
    EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "out.sdf", "src" }));

    ASSERT_TRUE(locWriteArchive("out.sdf", true, nullptr)) << KF_SDFEdit::GetLastErrorText();
    EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "out.sdf", "src" }));
    locExpectArchiveHoldsSources("out.sdf");
  }
}

// Goes through the same steps as the update test, but with mode 2, and adds that a refused Write
// does no harm to the archive in its place.
TEST(KF_SDFEdit, AKilledReplaceLeavesTheOldArchiveWholeAndAFinishedOneReplacesIt)
{
  for (const KillPoint& locPoint : locKillPoints)
  {
    SCOPED_TRACE(locPoint.myName);
    kftest::InTempFolder locDir;
    locMakeSources(1);
    ASSERT_TRUE(locWriteArchive("out.sdf", 0, nullptr));
    const std::vector<uint8_t> locOld = kftest::ReadAll("out.sdf");
    locMakeSources(5);
    ourKillPoint = locPoint;
    ASSERT_TRUE(ZavRunChildUntilKilled(&locChildWrite, (void*)2));
    EXPECT_EQ(kftest::ReadAll("out.sdf"), locOld);
    // Write refuses a file in its place; Replace does not.
    EXPECT_FALSE(locWriteArchive("out.sdf", 0, nullptr));
    ASSERT_TRUE(locWriteArchive("out.sdf", 2, nullptr)) << KF_SDFEdit::GetLastErrorText();
    EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "out.sdf", "src" }));
    locExpectArchiveHoldsSources("out.sdf");
  }
}

TEST(KF_SDFEdit, AFailedWriteLeavesNoPartialArchive)
{
  kftest::InTempFolder locDir;
  locMakeSources(1);
  // Lets step messages and entry 0 pass and stops at entry 1, so the writer already has one entry
  // behind it when it is cancelled.
  auto locCancelAtSecondEntry = [](const KF_SDFEdit::Progress& aProgress) {
    return aProgress.myStepFlag != 0.0f || aProgress.myIndex < 1;
  };
  kftest::ErrorCapture locErrors;
  EXPECT_FALSE(locWriteArchive("out.sdf", false, locCancelAtSecondEntry));
  EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_CANCELLED);
  EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "src" }));
  // The failed update keeps the old archive as it was.
  ASSERT_TRUE(locWriteArchive("out.sdf", false, nullptr)) << KF_SDFEdit::GetLastErrorText();
  const std::vector<uint8_t> locOld = kftest::ReadAll("out.sdf");
  locMakeSources(9);
  EXPECT_FALSE(locWriteArchive("out.sdf", true, locCancelAtSecondEntry));
  EXPECT_EQ(kftest::ReadAll("out.sdf"), locOld);
  EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "out.sdf", "src" }));
}

// The child dies after Write and before Close, the point at which the new content exists but has
// not taken the place of the old.
TEST(KF_File, AKilledSaveLeavesNoTemporaryOnceRetried)
{
  kftest::InTempFolder locDir;
  kftest::WriteText("doc.velm", "old content\r\n");
  // Static, so that the lambda can use it without a capture.
  static const std::vector<uint8_t> ourBig = kftest::TextBytes(2000000, 3);
  auto locKilledSave = [](void*) {
    KF_File locFile;
    if (locFile.Open("doc.velm", KF_File::OPEN_WRITE) && locFile.Write(ourBig.data(), (uint32_t)ourBig.size()))
      kill(getpid(), SIGKILL);
  };
  // Three kills in a row would leave three temporaries if a save did not clear those before it.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(ZavRunChildUntilKilled(locKilledSave, nullptr));
  // "old content" is 11 characters and the line end 2 more, so 13 bytes mean the old file.
  EXPECT_EQ(kftest::ReadAll("doc.velm").size(), 13u);
  // Each save removes the temporary the save killed before it left.
  EXPECT_EQ(ZavListFolder(".").size(), 2u);

  KF_File locFile;
  ASSERT_TRUE(locFile.Open("doc.velm", KF_File::OPEN_WRITE));
  ASSERT_TRUE(locFile.Write(ourBig.data(), (uint32_t)ourBig.size()));
  EXPECT_TRUE(locFile.Close());
  EXPECT_EQ(ZavListFolder("."), std::vector<std::string>({ "doc.velm" }));
  EXPECT_EQ(kftest::ReadAll("doc.velm"), ourBig);
}

// The table shows the form a temporary's name has: a dot, the target's name, the process id and
// six characters. A name is removed only if all of it fits and its process has ended.
TEST(KF_File, OnlyTheTemporariesOfEndedProcessesAreRemoved)
{
  kftest::InTempFolder locDir;
  const std::string locDead = std::to_string(locDeadPid());
  const struct
  {
    std::string myName;
    bool myKept;
  } locCases[] = {
    { ".doc.velm." + locDead + ".a1B2c3", false },  // a killed save of this file
    { ".doc.velm.1.a1B2c3", true },                 // a process that runs
    { ".doc.velm." + std::to_string((long)getpid()) + ".Zz9yY8", true },  // this process's own
    { ".other.velm." + locDead + ".a1B2c3", true }, // another file's
    { ".doc.velm." + locDead + ".abc", true },      // not a temporary's name
    { ".doc.velm.bak", true },
    { "doc.velm." + locDead + ".a1B2c3", true },    // not hidden
  };
  for (const auto& locCase : locCases)
    kftest::WriteText(locCase.myName, "x");
  KF_File locFile;
  ASSERT_TRUE(locFile.Open("doc.velm", KF_File::OPEN_WRITE));
  ASSERT_TRUE(locFile.Write("new", 3));
  // A second save of the same file while the first is under way keeps the
  // first one's temporary.
  KF_File locSecond;
  // Both saves belong to this process, so its own id must protect the first temporary.
  ASSERT_TRUE(locSecond.Open("doc.velm", KF_File::OPEN_WRITE));
  EXPECT_TRUE(locFile.Close());
  EXPECT_TRUE(locSecond.Close());
  for (const auto& locCase : locCases)
    EXPECT_EQ(std::filesystem::exists(locCase.myName), locCase.myKept) << locCase.myName;
  // Six of the seven prepared files are kept and doc.velm is new; the temporaries of both saves
  // are gone.
  EXPECT_EQ(ZavListFolder(".").size(), 7u);
}

TEST(KF_FullDisk, FailuresNameWhatWasAttemptedAndTheSystemsReason)
{
  kftest::InTempFolder locDir;
  // 65536 bytes, far less than the 425000 bytes of sources, which stay outside the small disk.
  ZavSmallDisk locDisk(locDir.File("disk"), 64 * 1024);
  if (!locDisk.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  locMakeSources(1);
  kftest::WriteText("disk/doc.velm", "old content\r\n");

  {
    SCOPED_TRACE("archive");
    kftest::ErrorCapture locErrors;
    EXPECT_FALSE(locWriteArchive("disk/out.sdf", false, nullptr));
    EXPECT_EQ(KF_SDFEdit::GetLastError(), KF_SDFEdit::ERROR_WRITE);
    EXPECT_NE(strstr(KF_SDFEdit::GetLastErrorText(), "No space left on device"), nullptr)
      << KF_SDFEdit::GetLastErrorText();
    EXPECT_NE(strstr(KF_SDFEdit::GetLastErrorText(), "writing"), nullptr) << KF_SDFEdit::GetLastErrorText();
    EXPECT_NE(locErrors.All().find("SDF writer error 15 (writing to the archive failed): writing"), std::string::npos)
      << locErrors.All();
  }
  {
    SCOPED_TRACE("document");
    kftest::ErrorCapture locErrors;
    const std::vector<uint8_t> locBig = kftest::RandomBytes(200000, 5);
    KF_File locFile;
    ASSERT_TRUE(locFile.Open("disk/doc.velm", KF_File::OPEN_WRITE));
    // Write succeeds although the disk can't hold the 200000 bytes. The failure shows at Close, so
    // a caller that ignores the result of Close would miss it.
    ASSERT_TRUE(locFile.Write(locBig.data(), (uint32_t)locBig.size()));
    EXPECT_FALSE(locFile.Close());
    EXPECT_NE(locErrors.All().find("doc.velm (200000 bytes): No space left on device"), std::string::npos)
      << locErrors.All();
  }
  EXPECT_EQ(kftest::ReadAll("disk/doc.velm").size(), 13u);
  // A failed save or archive takes its temporary away at once, without waiting for a next write.
  EXPECT_EQ(ZavListFolder("disk"), std::vector<std::string>({ "doc.velm" }));
}
