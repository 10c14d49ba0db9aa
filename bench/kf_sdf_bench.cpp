// Reading every entry of an archive of about 200 MB (zlib and LZMA entries)
// through KF_File, against unpacking the same stored blocks with the zlib
// and LZMA decoders of the platform layer directly. The goal is an archive
// layer that adds no more than 10% to the unpacking itself. Also the writer:
// an archive of 3,000 small files in nested folders, in the order of an
// access log, stored, zlib-packed and zlib-packed with obfuscation.
#include "kc_compression.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "os_compress.h"
#include "os_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
  // Together 100 entries of 2 MiB, or 200 MiB unpacked. An archive left by an earlier run is used
  // again as it is, so a change to these constants or to locEntryData takes effect only once that
  // file is deleted or its folder name below is changed.
  const int locZlibEntries = 80;
  const int locLzmaEntries = 20;
  const uint32_t locEntrySize = 2 * 1024 * 1024;

  // Text-like bytes that pack about four to one.
  std::vector<uint8_t> locEntryData(uint32_t aSeed, uint32_t aSize = locEntrySize)
  {
    // The draw below picks with % 10, so the number of words and that divisor have to change
    // together.
    static const char* locWords[] = { "terrain ", "texture ", "unit_type ", "0.125 ", "{\r\n", "}\r\n",
                                      "position ", "rotation ", "mission ", "vegetation " };
    std::mt19937 locGen(aSeed);
    std::vector<uint8_t> locData;
    // The loop can overshoot by at most ten bytes, when the longest word, "vegetation " with 11,
    // is added at one byte short of the size. The 16 spare bytes cover that, so the vector never
    // reallocates.
    locData.reserve(aSize + 16);
    while (locData.size() < aSize)
    {
      // About one draw in eight writes a number instead of a word. The largest, "99999 ", has six
      // characters and fits the buffer easily.
      if (locGen() % 8 == 0)
      {
        char locNumber[16];
        int locLength = snprintf(locNumber, sizeof(locNumber), "%u ", (unsigned)(locGen() % 100000));
        locData.insert(locData.end(), locNumber, locNumber + locLength);
        continue;
      }
      const char* locWord = locWords[locGen() % 10];
      while (*locWord)
        locData.push_back((uint8_t)*locWord++);
    }
    // Cuts the overshoot, which may split the last word, so that the result has exactly aSize
    // bytes.
    locData.resize(aSize);
    return locData;
  }

  // The three vectors run in parallel: index i is the same entry in each, in the order of the
  // archive's records. myOk turns true only after all of them are filled, so callers test it
  // before using the rest.
  struct BenchArchive
  {
    std::string myPath;
    std::vector<std::string> myEntries;
    std::vector<std::vector<uint8_t>> myStored;
    std::vector<uint32_t> myPacking;
    uint64_t myUnpackedBytes = 0;
    bool myOk = false;
  };

  // Builds the archive once per run (kept in the temporary folder between
  // runs) and mounts it.
  BenchArchive& locArchive()
  {
    // The lambda runs on the first call only, and its result is kept for all the benchmarks. Each
    // early return leaves myOk false, which makes every later caller skip its run.
    static BenchArchive ourArchive = [] {
      BenchArchive locResult;
      const std::filesystem::path locFolder = std::filesystem::temp_directory_path() / "kf_sdf_bench_v1";
      locResult.myPath = (locFolder / "bench.sdf").string();
      std::vector<std::string> locNames;
      // The extension carries the choice of packing: i = 0 gives "data/z0.zz" and i = 80 gives
      // "data/l80.lz".
      for (int i = 0; i < locZlibEntries + locLzmaEntries; ++i)
        locNames.push_back(std::string(i < locZlibEntries ? "data/z" : "data/l") + std::to_string(i) +
                           (i < locZlibEntries ? ".zz" : ".lz"));
      if (!std::filesystem::exists(locResult.myPath))
      {
        std::filesystem::create_directories(locFolder / "src" / "data");
        for (size_t i = 0; i < locNames.size(); ++i)
        {
          // The index is the seed, so each entry has its own contents and a rebuilt archive gets
          // the same data.
          std::vector<uint8_t> locData = locEntryData((uint32_t)i);
          FILE* locOut = fopen((locFolder / "src" / locNames[i]).string().c_str(), "wb");
          if (!locOut)
            return locResult;
          fwrite(locData.data(), 1, locData.size(), locOut);
          fclose(locOut);
        }
        const std::filesystem::path locOld = std::filesystem::current_path();
        // AddFile is given names such as "data/z0.zz", relative to the source folder, so that
        // folder has to be the current one until Write has returned.
        std::filesystem::current_path(locFolder / "src");
        KF_SDFEdit locEdit;
        locEdit.SetDefaultPacking(KF_SDF::PACKING_ZLIB);
        // Files with the extension "lz" go to LZMA; the others keep the zlib default set above.
        locEdit.AddPackingRule("lz", KF_SDF::PACKING_LZMA);
        for (const std::string& locName : locNames)
          locEdit.AddFile(locName.c_str());
        // Seen from the source folder, this is the same file as myPath.
        const bool locWritten = locEdit.Write("../bench.sdf");
        // The old folder is restored first, so the process is not standing in the folder that the
        // next line deletes.
        std::filesystem::current_path(locOld);
        std::filesystem::remove_all(locFolder / "src");
        if (!locWritten)
        {
          // A partly written archive must not stay behind: the next run's existence test would
          // take it for a finished one.
          std::filesystem::remove(locResult.myPath);
          return locResult;
        }
      }
      // The archive paths are relative to the archive's folder.
      std::filesystem::current_path(locFolder);
      // The archive stays mounted after this function. Opening entries by name through KF_File and
      // the call of GetFirst in the direct benchmark both depend on that.
      KF_SDF* locSdf = KF_SDF::Mount("bench.sdf", 1);
      if (!locSdf)
        return locResult;
      KC_String locFull;
      for (int i = 0; i < locSdf->GetNumFiles(); ++i)
      {
        const KF_SDFFileRecord& locRecord = locSdf->GetFileRecord(i);
        locSdf->GetFullPath(locRecord, locFull);
        locResult.myEntries.push_back(locFull.GetString());
        std::vector<uint8_t> locStored(locRecord.GetStoredSize());
        // Keeps the bytes as they lie in the archive, still packed, for the benchmark that unpacks
        // from memory.
        locSdf->ReadStored(locRecord, locStored.data());
        locResult.myStored.push_back(std::move(locStored));
        locResult.myPacking.push_back(locRecord.GetPacking());
        locResult.myUnpackedBytes += locRecord.mySize;
      }
      locResult.myOk = true;
      return locResult;
    }();
    return ourArchive;
  }

  // The unpacked bytes of the entries of one packing (0: all of them).
  uint64_t locBytes(const BenchArchive& anArchive, uint32_t aPacking)
  {
    // Multiplies by locEntrySize instead of asking the records, which holds because each entry is
    // made with that size. Over all entries the sum is 100 * 2 MiB = 209715200 bytes; for zlib
    // alone it is 160 MiB and for LZMA 40 MiB.
    uint64_t locTotal = 0;
    for (size_t i = 0; i < anArchive.myPacking.size(); ++i)
    {
      if (!aPacking || anArchive.myPacking[i] == aPacking)
        locTotal += locEntrySize;
    }
    return locTotal;
  }

  // Every entry through the file layer: lookup, read and unpack.
  void BM_ArchiveReadEveryEntry(benchmark::State& aState)
  {
    // The first call may build the archive, which takes long, so it stands before the timed loop.
    BenchArchive& locBench = locArchive();
    if (!locBench.myOk)
    {
      aState.SkipWithError("the archive could not be made");
      return;
    }
    // The argument is compared directly with the records' packing values, and 0 turns the filter
    // off.
    const uint32_t locOnly = (uint32_t)aState.range(0);
    uint64_t locChecksum = 0;
    for (auto locIteration : aState)
    {
      for (size_t i = 0; i < locBench.myEntries.size(); ++i)
      {
        if (locOnly && locBench.myPacking[i] != locOnly)
          continue;
        // The file object lives for one entry, so opening, unpacking and releasing the buffer are
        // all measured.
        KF_File locFile(locBench.myEntries[i].c_str(), KF_File::OPEN_READ);
        // Reading one byte from the middle makes the result depend on the unpacked data. An empty
        // file adds 0, so its buffer is never indexed.
        locChecksum += locFile.GetSize() ? locFile.GetBuffer()[locFile.GetSize() / 2] : 0;
      }
    }
    benchmark::DoNotOptimize(locChecksum);
    aState.SetBytesProcessed((int64_t)(aState.iterations() * locBytes(locBench, locOnly)));
  }

  // The same stored blocks read from the archive file and unpacked by the
  // decoders straight into a buffer of the entry's size.
  void BM_DirectReadAndUnpack(benchmark::State& aState)
  {
    BenchArchive& locBench = locArchive();
    if (!locBench.myOk)
    {
      aState.SkipWithError("the archive could not be made");
      return;
    }
    // GetFirst has to return the archive that locArchive mounted, because the offsets in its
    // records are applied to the file opened on the next line.
    KF_SDF* locSdf = KF_SDF::GetFirst();
    OS_FileHandle locHandle = OS_FileOpen(locBench.myPath.c_str(), OS_FILE_OPEN_READ);
    const uint32_t locOnly = (uint32_t)aState.range(0);
    uint64_t locChecksum = 0;
    for (auto locIteration : aState)
    {
      for (int i = 0; i < locSdf->GetNumFiles(); ++i)
      {
        const KF_SDFFileRecord& locRecord = locSdf->GetFileRecord(i);
        if (locOnly && locRecord.GetPacking() != locOnly)
          continue;
        // Both buffers are allocated and freed for each entry within the timed loop, so this arm
        // includes the allocation cost as well as the read and the decoding.
        uint8_t* locStored = (uint8_t*)malloc(locRecord.GetStoredSize());
        size_t locRead = 0;
        OS_FileReadAt(locHandle, locRecord.myDataOffset, locStored, locRecord.GetStoredSize(), &locRead);
        uint8_t* locOut = (uint8_t*)malloc(locRecord.mySize);
        // Two packings occur in this archive, so whatever is not zlib is LZMA. A third packing in
        // the set-up would need a branch here and in the benchmark below.
        if (locRecord.GetPacking() == KF_SDF::PACKING_ZLIB)
          OS_ZlibInflate(locStored, locRecord.GetStoredSize(), locOut, locRecord.mySize, nullptr, nullptr);
        else
          OS_LzmaDecode(locStored, locRecord.GetStoredSize(), locOut, locRecord.mySize);
        locChecksum += locOut[locRecord.mySize / 2];
        free(locOut);
        free(locStored);
      }
    }
    OS_FileClose(locHandle);
    benchmark::DoNotOptimize(locChecksum);
    aState.SetBytesProcessed((int64_t)(aState.iterations() * locBytes(locBench, locOnly)));
  }

  // Only the decoders, from stored blocks already in memory.
  void BM_DirectUnpackFromMemory(benchmark::State& aState)
  {
    BenchArchive& locBench = locArchive();
    if (!locBench.myOk)
    {
      aState.SkipWithError("the archive could not be made");
      return;
    }
    const uint32_t locOnly = (uint32_t)aState.range(0);
    // One output buffer serves all entries, since each unpacks to exactly locEntrySize. With no
    // file reads and no allocation here, the gap to the direct benchmark above shows what those
    // two cost.
    std::vector<uint8_t> locOut(locEntrySize);
    uint64_t locChecksum = 0;
    for (auto locIteration : aState)
    {
      for (size_t i = 0; i < locBench.myStored.size(); ++i)
      {
        if (locOnly && locBench.myPacking[i] != locOnly)
          continue;
        const std::vector<uint8_t>& locStored = locBench.myStored[i];
        if (locBench.myPacking[i] == KF_SDF::PACKING_ZLIB)
          OS_ZlibInflate(locStored.data(), (uint32_t)locStored.size(), locOut.data(), locEntrySize, nullptr, nullptr);
        else
          OS_LzmaDecode(locStored.data(), (uint32_t)locStored.size(), locOut.data(), locEntrySize);
        // The same middle byte as in the other two benchmarks, at offset 1048576.
        locChecksum += locOut[locEntrySize / 2];
      }
    }
    benchmark::DoNotOptimize(locChecksum);
    aState.SetBytesProcessed((int64_t)(aState.iterations() * locBytes(locBench, locOnly)));
  }

  // The files the writer benchmark packs (about 4 KB each, in 60 folders of
  // three levels) and an access log of them in a shuffled order; made once
  // per run under the temporary folder.
  struct WriteSource
  {
    std::filesystem::path myFolder;
    std::vector<std::string> myNames;
    bool myOk = false;
  };

  // Made by a lambda that runs once, as in locArchive. myOk is set last, so a file that cannot be
  // opened leaves it false and the benchmark is skipped.
  WriteSource& locWriteSource()
  {
    static WriteSource ourSource = [] {
      WriteSource locResult;
      locResult.myFolder = std::filesystem::temp_directory_path() / "kf_sdf_bench_write_v1";
      // Unlike the read archive, these files are made afresh in each run, so nothing from an
      // earlier run can mix with them.
      std::filesystem::remove_all(locResult.myFolder);
      for (int i = 0; i < 3000; ++i)
      {
        // Spreads the files evenly, 50 to each of the 60 folders. For i = 125 the folder is 5, and
        // the name becomes "data/part0/unit5/file125.txt"; every third file ends in ".dds"
        // instead.
        const int locFolder = i % 60;
        locResult.myNames.push_back("data/part" + std::to_string(locFolder / 10) + "/unit" +
                                    std::to_string(locFolder) + "/file" + std::to_string(i) +
                                    (i % 3 == 0 ? ".dds" : ".txt"));
      }
      for (size_t i = 0; i < locResult.myNames.size(); ++i)
      {
        const std::filesystem::path locPath = locResult.myFolder / "src" / locResult.myNames[i];
        std::filesystem::create_directories(locPath.parent_path());
        // Sizes run from 4000 to 4199 bytes, for example 4050 for i = 250. Seeds start at 1000,
        // apart from the 0 to 99 that the read archive uses.
        std::vector<uint8_t> locData = locEntryData((uint32_t)i + 1000, 4000 + (uint32_t)(i % 200));
        FILE* locOut = fopen(locPath.string().c_str(), "wb");
        if (!locOut)
          return locResult;
        fwrite(locData.data(), 1, locData.size(), locOut);
        fclose(locOut);
      }
      std::vector<std::string> locLogged = locResult.myNames;
      // The log gets an order different from myNames, the order in which the files are added, so
      // following the log means rearranging them.
      std::shuffle(locLogged.begin(), locLogged.end(), std::mt19937(3));
      std::string locLog;
      for (const std::string& locName : locLogged)
        locLog += std::string(81, 'x') + "millis - " + locName + "\r\n";
      FILE* locOut = fopen((locResult.myFolder / "order.log").string().c_str(), "wb");
      if (!locOut)
        return locResult;
      fwrite(locLog.data(), 1, locLog.size(), locOut);
      fclose(locOut);
      locResult.myOk = true;
      return locResult;
    }();
    return ourSource;
  }

  // Argument: 0 stored, 1 zlib, 2 zlib with obfuscation.
  void BM_ArchiveWrite(benchmark::State& aState)
  {
    WriteSource& locSource = locWriteSource();
    if (!locSource.myOk)
    {
      aState.SkipWithError("the source files could not be made");
      return;
    }
    const std::filesystem::path locOld = std::filesystem::current_path();
    // The names passed to AddFile are relative to the source folder. The log and the target are
    // named through myFolder instead, so they do not depend on this change.
    std::filesystem::current_path(locSource.myFolder / "src");
    const std::string locOrder = (locSource.myFolder / "order.log").string();
    const std::string locTarget = (locSource.myFolder / "out.sdf").string();
    bool locOk = true;
    for (auto locIteration : aState)
    {
      // Each pass starts with a new editor, so collecting the 3000 names is timed along with the
      // writing.
      KF_SDFEdit locEdit;
      locEdit.SetDefaultPacking(aState.range(0) == 0 ? KF_SDF::PACKING_STORED : KF_SDF::PACKING_ZLIB);
      if (aState.range(0) == 2)
        locEdit.SetObfuscation(true, 0x5A);
      for (const std::string& locName : locSource.myNames)
        locEdit.AddFile(locName.c_str());
      // After a failure the && skips every further Write; the loop still runs to its end and the
      // error is reported behind it, once the current folder is restored.
      locOk = locOk && locEdit.Write(locTarget.c_str(), locOrder.c_str());
      aState.PauseTiming();
      // Deleted with the clock stopped, so each pass creates its target anew and the removal is
      // not measured.
      std::filesystem::remove(locTarget);
      aState.ResumeTiming();
    }
    // The current folder belongs to the whole process, so it is put back before the function ends,
    // on the failing path too.
    std::filesystem::current_path(locOld);
    if (!locOk)
      aState.SkipWithError("the archive could not be written");
    aState.SetItemsProcessed((int64_t)(aState.iterations() * locSource.myNames.size()));
  }
}

// Argument: the packing of the entries read (0 all, 1 zlib, 2 LZMA).
BENCHMARK(BM_ArchiveReadEveryEntry)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
// The iteration count is fixed at five for all three read benchmarks, so each does the same amount
// of work: with argument 0 that is 5 * 200 MiB, or 1000 MiB unpacked.
BENCHMARK(BM_DirectReadAndUnpack)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectUnpackFromMemory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
// Argument: 0 stored, 1 zlib, 2 zlib with obfuscation.
BENCHMARK(BM_ArchiveWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);
