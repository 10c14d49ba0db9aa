// Model loading and instance updating: reading a large .krb file (many bones
// with meshes and keyed states) into a template, and bringing 10,000 animated
// instances up to date per frame on the device-less renderer.
#include "ki_time.h"
#include "kr_error.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "kr_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Builds .krb model files in memory, saves them under /tmp and times the engine on them, without
  // a graphics device. The writer appends raw values in exactly the order the loader is to read
  // them, so a change of order or width in one helper shifts what follows it. One benchmark loads
  // and releases a big template repeatedly; the other two create many instances through a shared
  // helper, then advance the clock and frame number before updating them. Each benchmark declares
  // its renderer guard first, so the guard is destroyed after the objects that were made under it.
  struct Writer
  {
    std::vector<uint8_t> myBytes;
    void U32(uint32_t aValue) { myBytes.insert(myBytes.end(), (uint8_t*)&aValue, (uint8_t*)&aValue + 4); }
    void F32(float aValue) { myBytes.insert(myBytes.end(), (uint8_t*)&aValue, (uint8_t*)&aValue + 4); }
    void U16(uint16_t aValue) { myBytes.insert(myBytes.end(), (uint8_t*)&aValue, (uint8_t*)&aValue + 2); }
    // The terminating zero is written too, so "bone0" takes 6 bytes and an empty string takes 1.
    void Str(const std::string& aText) { myBytes.insert(myBytes.end(), aText.c_str(), aText.c_str() + aText.size() + 1); }
    // Exactly four bytes are copied, without a terminator, so aTag must point to at least four.
    void Tag(const char* aTag) { myBytes.insert(myBytes.end(), aTag, aTag + 4); }

    // A looping spline of aKeys linear keys on position x and heading.
    void Spline(int aKeys)
    {
      // These 24 bytes, 16 bytes for each key and the 16 closing bytes make 552 bytes for 32 keys
      // and 4,136 for 256.
      F32(0.5f), U32(1), U32(6), U32(0x9), U32(0), U32(uint32_t(aKeys));
      for (int k = 0; k < aKeys; ++k)
      {
        // The last key is put at exactly 1, which also avoids dividing by zero when there is a
        // single key. With 32 keys, key 1 lies at 1/31.
        F32(k == aKeys - 1 ? 1.0f : float(k) / float(aKeys - 1));
        U32(3);
        F32(float(k % 7) * 0.1f);
        F32(float(k % 5) * 0.05f);
      }
      for (int c = 0; c < 4; ++c)
        F32(0.0f);
    }

    void Mesh(int aVertices)
    {
      // The record goes into a writer of its own because its byte length has to stand in front of
      // it, and that is known only once the record is complete.
      Writer locRecord;
      locRecord.Str(""), locRecord.Str("NORMAL_MESH");
      for (int i = 0; i < 5; ++i)
        locRecord.U32(0);
      locRecord.U32(0);   // no texture stages
      locRecord.U32(0);   // fog
      locRecord.U32(0);   // set-up flags
      locRecord.F32(0.25f), locRecord.F32(0.25f), locRecord.U32(0xFFFFFFFF);
      locRecord.U32(0);   // mesh flags
      locRecord.F32(10.0f), locRecord.U32(0x49), locRecord.U32(uint32_t(aVertices));
      // Eight floats make 32 bytes a vertex, so 8,000 vertices take 256,000 bytes.
      for (int v = 0; v < aVertices; ++v)
        for (int f = 0; f < 8; ++f)
          locRecord.F32(float(v + f) * 0.01f);
      // Each triangle uses three consecutive vertices, so 24 vertices give 22 triangles and 66
      // indices. At least 2 vertices are needed, or the count turns negative and wraps when
      // written. The 16-bit indices reach aVertices - 1, which limits a mesh to 65,536 vertices.
      const int locTriangles = aVertices - 2;
      locRecord.U32(0), locRecord.U32(uint32_t(locTriangles * 3));
      for (int t = 0; t < locTriangles; ++t)
        locRecord.U16(uint16_t(t)), locRecord.U16(uint16_t(t + 1)), locRecord.U16(uint16_t(t + 2));
      // A single entry follows, spanning the whole vertex range and the whole index range.
      locRecord.U32(1);
      locRecord.U32(0), locRecord.U32(uint32_t(aVertices)), locRecord.U32(0), locRecord.U32(uint32_t(locTriangles * 3)),
        locRecord.U32(0),
        locRecord.F32(1000.0f);
      U32(uint32_t(locRecord.myBytes.size()));
      myBytes.insert(myBytes.end(), locRecord.myBytes.begin(), locRecord.myBytes.end());
    }

    // A chain of bones, each parented to the one before in its one state.
    void Model(int aBones, int aMeshVertices, int aKeys, const std::string& aMeshPrefix)
    {
      Tag("KRB\x11");
      F32(5.0f), F32(0), F32(0), F32(0), U32(uint32_t(aBones));
      for (int b = 0; b < aBones; ++b)
      {
        Str("bone" + std::to_string(b));
        F32(1e15f);
        // Elements 0, 5, 10 and 15 are 1 and the others 0, which is a 4 x 4 identity matrix.
        for (int i = 0; i < 16; ++i)
          F32(i % 5 == 0 ? 1.0f : 0.0f);
        U32(0xFFFFFFFF);  // no group
        U32(0), F32(0), F32(0), F32(0);
        U32(1);
        // For bone 0, b - 1 wraps to 0xFFFFFFFF, so the first bone names no parent; bone 5 names
        // bone 4.
        Tag("STND"), U32(uint32_t(b - 1)), U32(1), U32(1), F32(0.2f), F32(-1.0f), U32(0xFFFFFFFF), U32(0);
        F32(1.0f), F32(1.0f), U32(0);
        Spline(aKeys);
        if (aMeshVertices > 0)
        {
          // The bone number makes each mesh name in the file distinct, such as VIEWMESH0 and
          // VIEWMESH1. With no vertices the prefix is not used at all.
          U32(1), Str(aMeshPrefix + std::to_string(b));
          Mesh(aMeshVertices);
        }
        else
          U32(0);
        U32(0), U32(0);
      }
      U32(0), U32(0), U32(0);  // particles, expressions, lights
      U32(0), U32(0);          // compound and delayed states
      U32(4), U32(0), U32(0);  // data blocks, template flags
    }

    bool Save(const std::string& aPath) const
    {
      FILE* locFile = fopen(aPath.c_str(), "wb");
      if (!locFile)
        return false;
      const bool locOk = fwrite(myBytes.data(), 1, myBytes.size(), locFile) == myBytes.size();
      // fclose comes first so that the file is closed even after a short write. It also flushes
      // buffered bytes, so a full disk may show up only here.
      return fclose(locFile) == 0 && locOk;
    }
  };

  std::string locTempPath(const char* aName)
  {
    // The process id keeps the files of two runs at the same time apart.
    return "/tmp/kr_model_bench_" + std::to_string(getpid()) + "_" + aName;
  }

  struct DummyRenderer
  {
    DummyRenderer()
    {
      KR_RenderSettings locSettings;
      KR_RenderDummy::Create(locSettings);
    }
    ~DummyRenderer() { KR_Render::Destroy(); }
  };

  // Writes a model (Writer::Model's arguments) to aPath and fills someObjects
  // with aState.range(0) instances of it, each placed by aPlace(object, index);
  // the clock starts at 0 with 60 frames a second. False, with the benchmark
  // told why, when the file or an instance cannot be made.
  template <typename Place>
  bool locMakeObjects(benchmark::State& aState, const std::string& aPath, int aBones, int aMeshVertices, int aKeys,
                      const std::string& aMeshPrefix, std::vector<std::unique_ptr<KR_MainObject>>& someObjects,
                      Place aPlace)
  {
    Writer locWriter;
    locWriter.Model(aBones, aMeshVertices, aKeys, aMeshPrefix);
    if (!locWriter.Save(aPath))
    {
      aState.SkipWithError("cannot write the model file");
      return false;
    }
    const int locCount = int(aState.range(0));
    KI_Time::ourCurrentTime = 0.0f;
    KI_Time::ourElapsedTime = 1.0f / 60.0f;
    for (int i = 0; i < locCount; ++i)
    {
      // The vector owns the object at once, so instances made before a failure are freed when the
      // caller's vector goes out of scope.
      someObjects.emplace_back(KR_MainObject::Create(aPath.c_str()));
      if (!someObjects.back())
      {
        aState.SkipWithError("the model did not load");
        return false;
      }
      aPlace(*someObjects.back(), i);
    }
    return true;
  }
}

static void BM_LoadLargeKrb(benchmark::State& aState)
{
  DummyRenderer locRenderer;
  Writer locWriter;
  // 200 bones, each with its own mesh of 8,000 vertices and 256 keys, come to a file of about 62
  // MB.
  locWriter.Model(200, 8000, 256, "BENCHMESH");
  const std::string locPath = locTempPath("large.krb");
  if (!locWriter.Save(locPath))
  {
    aState.SkipWithError("cannot write the model file");
    return;
  }
  for (auto locIteration : aState)
  {
    KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
    if (!locTemplate)
    {
      char locInfo[256];
      // The string is static so that the text outlives this block and the function; locInfo lives
      // on the stack and is copied into it.
      static std::string ourText;
      ourText = "the model did not load: error " + std::to_string(KR_Error::GetLastError()) + " " +
                KR_Error::GetInfo(locInfo, sizeof(locInfo));
      aState.SkipWithError(ourText.c_str());
      break;
    }
    benchmark::DoNotOptimize(locTemplate->GetNumBones());
    // The reference is given back within the pass, so this loop holds none when it asks for the
    // template again.
    locTemplate->Release();
  }
  aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(locWriter.myBytes.size()));
  aState.counters["file_MB"] = double(locWriter.myBytes.size()) / 1e6;
  std::remove(locPath.c_str());
}
BENCHMARK(BM_LoadLargeKrb)->Unit(benchmark::kMillisecond);

static void BM_UpdateAnimatedInstances(benchmark::State& aState)
{
  DummyRenderer locRenderer;
  const std::string locPath = locTempPath("anim.krb");
  const int locCount = int(aState.range(0));
  std::vector<std::unique_ptr<KR_MainObject>> locObjects;
  if (!locMakeObjects(aState, locPath, 8, 0, 32, "UNUSED", locObjects,
                      [](KR_MainObject& anObject, int anIndex) { anObject.myMatrix(3, 0) = float(anIndex); }))
    return;
  int locFrame = 0;
  for (auto locIteration : aState)
  {
    // Time is derived from the frame number instead of being summed up, so rounding errors do not
    // build up over a long run.
    KI_Time::ourCurrentTime = float(++locFrame) / 60.0f;
    ++KR_Render::ourFrameCount;
    for (auto& locObject : locObjects)
      locObject->Update(0);
    benchmark::ClobberMemory();
  }
  // The 8 is the bone count given to locMakeObjects above and must follow it. With 10,000
  // instances a pass counts 80,000 bones, and kIsRate divides the total by the elapsed time.
  aState.counters["bones_per_s"] =
    benchmark::Counter(double(aState.iterations()) * locCount * 8, benchmark::Counter::kIsRate);
  // The objects go before the renderer guard destroys the renderer at the end of the function.
  locObjects.clear();
  std::remove(locPath.c_str());
}
BENCHMARK(BM_UpdateAnimatedInstances)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same objects on a 100 x 100 grid 10 units apart, seen from a camera
// above the middle: the update level of detail spreads distant objects over
// frames, and every object submits its meshes to the view.
static void BM_UpdateAndRenderInView(benchmark::State& aState)
{
  DummyRenderer locRenderer;
  const std::string locPath = locTempPath("view.krb");
  std::vector<std::unique_ptr<KR_MainObject>> locObjects;
  if (!locMakeObjects(aState, locPath, 8, 24, 32, "VIEWMESH", locObjects, [](KR_MainObject& anObject, int anIndex) {
        // Index 250 lands at x = 500, z = 20: the remainder picks the column and the quotient the
        // row.
        anObject.myMatrix.SetTranslation(KC_Vector3f(float(anIndex % 100) * 10.0f, 0.0f, float(anIndex / 100) * 10.0f));
      }))
    return;
  KR_View locView(nullptr);
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(500.0f, 50.0f, 500.0f));
  locView.MakeCurrent();
  int locFrame = 0;
  // The counter is a static that this function never resets, and the library may call the function
  // several times, so only the difference belongs to this run.
  const int locSkippedBefore = KR_MainObject::ourSkippedUpdates;
  int64_t locSubmitted = 0;
  for (auto locIteration : aState)
  {
    KI_Time::ourCurrentTime = float(++locFrame) / 60.0f;
    ++KR_Render::ourFrameCount;
    locView.BeginFrame(true, 0);
    for (auto& locObject : locObjects)
    {
      locObject->Update(0);
      locSubmitted += locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT);
    }
    // Ending the frame and clearing the lists happen inside the timed loop, so their cost is part
    // of the result.
    locView.EndFrame(false);
    locView.ClearLists(true, true);
    benchmark::ClobberMemory();
  }
  // locView is a local, so the static pointer must not keep its address after the function
  // returns.
  KR_View::ourCurrentView = nullptr;
  const double locFrames = double(aState.iterations());
  aState.counters["skipped_per_frame"] = double(KR_MainObject::ourSkippedUpdates - locSkippedBefore) / locFrames;
  aState.counters["meshes_per_frame"] = double(locSubmitted) / locFrames;
  locObjects.clear();
  std::remove(locPath.c_str());
}
BENCHMARK(BM_UpdateAndRenderInView)->Arg(10000)->Unit(benchmark::kMillisecond);
