// Tagged files and save-game loading against their plain floor.
// - Saving and opening a tagged file of about 50 MB beside zlib's own level-9
//   compress2 and uncompress of the same 16 KB pages: the goal is within
//   1.1 times.
// - Loading the in-game state of 10,000 and 20,000 objects of 10 members
//   (read the stream, restore every object, finish) beside reading the same
//   stream into flat arrays: the goal is within 1.5 times, and 20,000 within
//   2.2 times the time of 10,000. BM_RestoreObjects is that load, with the
//   objects made before the timer runs, since the flat arrays make no
//   objects either; BM_LoadObjects adds the objects' making in the middle of
//   the load, as a game does it, and BM_CreateObjects shows that making
//   alone.
#include "interleaved_main.h"
#include "kf_file.h"
#include "syco_bintagfile.h"
#include "syco_persistencemanager.h"
#include "syco_persistent.h"

#include <zlib.h>

#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

class BenchUnit : public SYCO_Persistent<BenchUnit>
{
public:
  explicit BenchUnit(uint32_t aKey = 0) : SYCO_Persistent<BenchUnit>(aKey)
  {
    static const char* const locNames[10] = {"myHealth", "myArmor",  "myAmmo", "mySpeed", "myHeading",
                                             "myX",      "myZ",      "myTeam", "myRank",  "myOrders"};
    for (int i = 0; i < 10; ++i)
    {
      myValues[i] = (int32_t)(aKey * 10 + i);
      AddMemoryMember(locNames[i], &myValues[i], sizeof(myValues[i]));
    }
    LoadMembers();
  }
  int32_t myValues[10];
};
SYCO_DEFINE_PERSISTENT(BenchUnit)

namespace
{
  std::string TempPath(const char* aName)
  {
    return std::string("/tmp/syco_bintag_bench_") + std::to_string(getpid()) + "_" + aName;
  }

  // About 50 MB of replay-like values: counters, positions and short texts.
  SYCO_BinTagFile* MakeBook()
  {
    SYCO_BinTagFile* f = SYCO_BinTagFile::Create(TempPath("book.bin").c_str());
    uint32_t locSeed = 1;
    while (f->GetTotalSize() < 50u * 1024 * 1024)
    {
      locSeed = locSeed * 1103515245u + 12345u;
      f->AddUInt("tick", locSeed >> 20);
      f->AddFloat("x", (float)(locSeed % 4096) * 0.25f);
      f->AddFloat("z", (float)((locSeed >> 12) % 4096) * 0.25f);
      f->AddInt("unit", (int)(locSeed % 300));
      f->AddString("order", (locSeed & 4) ? "move" : "attack");
    }
    return f;
  }

  SYCO_BinTagFile& Book()
  {
    static SYCO_BinTagFile* locBook = MakeBook();
    return *locBook;
  }

  // The book's pages as the file holds them.
  std::vector<std::vector<uint8_t>> Pages()
  {
    const SYCO_BinTagFile& f = Book();
    std::vector<std::vector<uint8_t>> locPages;
    const uint32_t locTotal = f.GetTotalSize();
    for (int i = 0; i < f.GetNumPages(); ++i)
    {
      const uint32_t n = i + 1 < f.GetNumPages() ? 16384u : locTotal % 16384u;
      std::vector<uint8_t> locPage(n);
      f.ReadRaw(locPage.data(), (uint32_t)i * 16384u, n);
      locPages.push_back(std::move(locPage));
    }
    return locPages;
  }

  void BM_BinTagSave(benchmark::State& aState)
  {
    SYCO_BinTagFile& f = Book();
    for (auto _ : aState)
      if (!f.Save(-1))
        aState.SkipWithError("save failed");
  }
  BENCHMARK(BM_BinTagSave)->Unit(benchmark::kMillisecond)->Iterations(3);

  void BM_ZlibCompressPages(benchmark::State& aState)
  {
    const std::vector<std::vector<uint8_t>> locPages = Pages();
    std::vector<uint8_t> locOut(compressBound(16384));
    for (auto _ : aState)
    {
      FILE* locFile = fopen(TempPath("zlib.bin").c_str(), "wb");
      for (const std::vector<uint8_t>& p : locPages)
      {
        uLongf locSize = (uLongf)locOut.size();
        compress2(locOut.data(), &locSize, p.data(), (uLong)p.size(), 9);
        const uint32_t locSize32 = (uint32_t)locSize;
        fwrite(&locSize32, 4, 1, locFile);
        fwrite(locOut.data(), 1, locSize, locFile);
      }
      fclose(locFile);
    }
  }
  BENCHMARK(BM_ZlibCompressPages)->Unit(benchmark::kMillisecond)->Iterations(3);

  void BM_BinTagOpen(benchmark::State& aState)
  {
    Book().Save(-1);
    SYCO_BinTagFile f;
    f.SetFileName(Book().GetFileName());
    for (auto _ : aState)
      if (!f.Open(0, -1))
        aState.SkipWithError("open failed");
  }
  BENCHMARK(BM_BinTagOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

  void BM_ZlibUncompressPages(benchmark::State& aState)
  {
    Book().Save(-1);
    std::vector<uint8_t> locPage(16384);
    for (auto _ : aState)
    {
      FILE* locFile = fopen(Book().GetFileName().GetString(), "rb");
      fseek(locFile, 15, SEEK_SET);
      std::vector<std::vector<uint8_t>> locPages;
      uint32_t locSize;
      std::vector<uint8_t> locPacked;
      while (fread(&locSize, 4, 1, locFile) == 1)
      {
        locPacked.resize(locSize);
        if (fread(locPacked.data(), 1, locSize, locFile) != locSize)
          break;
        uLongf locOut = 16384;
        uncompress(locPage.data(), &locOut, locPacked.data(), locSize);
        locPages.push_back(locPage);
      }
      fclose(locFile);
      benchmark::DoNotOptimize(locPages.data());
    }
  }
  BENCHMARK(BM_ZlibUncompressPages)->Unit(benchmark::kMillisecond)->Iterations(5);

  void DeleteUnits(std::vector<BenchUnit*>& someUnits)
  {
    for (BenchUnit* u : someUnits)
      delete u;
  }

  // A save of N objects, written once per count.
  std::string Stream(int aCount)
  {
    const std::string locPath = TempPath(("stream" + std::to_string(aCount)).c_str());
    if (access(locPath.c_str(), F_OK) == 0)
      return locPath;
    std::vector<BenchUnit*> locUnits;
    for (int i = 0; i < aCount; ++i)
      locUnits.push_back(new BenchUnit((uint32_t)i + 1));
    KF_File locFile(locPath.c_str(), KF_File::OPEN_WRITE);
    SYCO_PersistenceManager::Save(locPath.c_str(), locFile);
    locFile.Close();
    for (BenchUnit* u : locUnits)
      delete u;
    return locPath;
  }

  void BM_LoadObjects(benchmark::State& aState)
  {
    const int n = (int)aState.range(0);
    const std::string locPath = Stream(n);
    std::vector<BenchUnit*> locUnits((size_t)n);
    for (auto _ : aState)
    {
      KF_File locFile(locPath.c_str(), KF_File::OPEN_READ);
      if (!SYCO_PersistenceManager::StartLoad(locPath.c_str(), locFile))
        aState.SkipWithError("load failed");
      for (int i = 0; i < n; ++i)
        locUnits[(size_t)i] = new BenchUnit((uint32_t)i + 1);
      SYCO_PersistenceManager::FinishLoad();
      aState.PauseTiming();
      DeleteUnits(locUnits);
      aState.ResumeTiming();
    }
  }
  BENCHMARK(BM_LoadObjects)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

  // The load's own part of BM_LoadObjects, the arm the goal compares with
  // the flat arrays: the objects are made before the timer runs (as the game
  // makes them anyway), then the stream is read, every object restores its
  // members from its lump and the load finishes.
  void BM_RestoreObjects(benchmark::State& aState)
  {
    const int n = (int)aState.range(0);
    const std::string locPath = Stream(n);
    std::vector<BenchUnit*> locUnits((size_t)n);
    for (auto _ : aState)
    {
      aState.PauseTiming();
      for (int i = 0; i < n; ++i)
        locUnits[(size_t)i] = new BenchUnit((uint32_t)i + 1);
      aState.ResumeTiming();
      KF_File locFile(locPath.c_str(), KF_File::OPEN_READ);
      if (!SYCO_PersistenceManager::StartLoad(locPath.c_str(), locFile))
        aState.SkipWithError("load failed");
      for (BenchUnit* u : locUnits)
        u->LoadMembers();
      SYCO_PersistenceManager::FinishLoad();
      aState.PauseTiming();
      DeleteUnits(locUnits);
      aState.ResumeTiming();
    }
  }
  BENCHMARK(BM_RestoreObjects)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

  // Only re-creating the same objects, with no save loading: what the game
  // pays for its objects anyway, the part of BM_LoadObjects that is not
  // the load.
  void BM_CreateObjects(benchmark::State& aState)
  {
    const int n = (int)aState.range(0);
    std::vector<BenchUnit*> locUnits((size_t)n);
    for (auto _ : aState)
    {
      for (int i = 0; i < n; ++i)
        locUnits[(size_t)i] = new BenchUnit((uint32_t)i + 1);
      aState.PauseTiming();
      DeleteUnits(locUnits);
      aState.ResumeTiming();
    }
  }
  BENCHMARK(BM_CreateObjects)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

  // The same stream's keys and member values into flat arrays.
  void BM_FlatArrays(benchmark::State& aState)
  {
    const int n = (int)aState.range(0);
    const std::string locPath = Stream(n);
    for (auto _ : aState)
    {
      KF_File locFile(locPath.c_str(), KF_File::OPEN_READ);
      const uint8_t* p = locFile.GetBuffer();
      const uint8_t* locEnd = p + locFile.GetSize();
      auto u32 = [&p]() {
        uint32_t v;
        memcpy(&v, p, 4);
        p += 4;
        return v;
      };
      std::vector<uint32_t> locKeys;
      std::vector<std::string> locNames;
      std::vector<int32_t> locValues;
      const uint32_t locDatabases = u32();
      for (uint32_t d = 0; d < locDatabases && p < locEnd; ++d)
      {
        p += u32();
        const uint32_t locLumps = u32();
        for (uint32_t l = 0; l < locLumps; ++l)
        {
          locKeys.push_back(u32());
          const uint32_t locMembers = u32();
          for (uint32_t m = 0; m < locMembers; ++m)
          {
            u32();
            const uint32_t locName = u32();
            locNames.emplace_back((const char*)p, locName);
            p += locName;
            const uint32_t locSize = u32();
            int32_t v = 0;
            memcpy(&v, p, locSize < 4 ? locSize : 4);
            p += locSize;
            locValues.push_back(v);
          }
          u32();
        }
      }
      benchmark::DoNotOptimize(locValues.data());
    }
  }
  BENCHMARK(BM_FlatArrays)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  // Deleting the objects between rounds frees some 200,000 small blocks.
  // With the C library's fast lists these wait unmerged until a large
  // block is freed or taken (the file's buffer, in the timed part of the
  // next round) and are then merged all at once, which put the deleting's
  // cost into the loading's time. Without fast lists each block is merged
  // as it is freed, for every arm alike.
  mallopt(M_MXFAST, 0);
  const int r = ZavBenchRunInterleaved(argc, argv);
  for (const char* n : {"book.bin", "zlib.bin", "stream10000", "stream20000"})
    unlink(TempPath(n).c_str());
  return r;
}
