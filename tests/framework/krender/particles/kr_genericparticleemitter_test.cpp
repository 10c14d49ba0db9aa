// Generic and compound emitters on the test renderer with a fixed clock: no
// view, so the camera sits at the origin looking down +z, and every update
// sets the game time and the renderer's frame number itself.
#include "kr_compoundparticleemitter.h"
#include "kr_genericparticleemitter.h"
#include "kr_sharedgenericparticledata.h"

#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string locWriterPath()
  {
    // With the variable set, the script is looked up below the given test root. Without it, the
    // script is expected beside this source file.
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    if (locSource)
      return std::string(locSource) + "/framework/krender/particles/pe_writer.py";
    return std::filesystem::path(ZAV_SOURCE_FILE).parent_path().string() + "/pe_writer.py";
  }

  // Each test starts with freshly written definitions, an empty vertex pool and its own clock. The
  // clock, the frame number and the pool are static and shared by the whole program, so TearDown
  // has to put them back.
  class KR_GenericParticleEmittorTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path().string();
      const std::string locWriter = locWriterPath();
      // Emitters are asked for by bare names such as "fire", which are resolved against the
      // working directory. For that reason the process moves into the temporary directory.
      std::filesystem::current_path(myDir.Path());
      int locStatus = 0;
      ZavRunCommand("/usr/bin/python3 '" + locWriter + "' '" + myDir.Path() + "'", &locStatus);
      ASSERT_EQ(locStatus, 0);
      // An opaque white 16 x 16 texture, written next to the definitions.
      std::vector<uint32_t> locSmall(16 * 16, 0xFFFFFFFFu);
      ASSERT_TRUE(KR_WriteTga(myDir.File("smoke.tga"), 16, 16, 32, locSmall));
      ASSERT_TRUE(KC_ImageFactory::Create());
      mySavedTime = KI_Time::ourCurrentTime;
      mySavedFrame = KR_Render::ourFrameCount;
      KR_ParticleEmittor::ResetVertexData();
    }
    void TearDown() override
    {
      KR_ParticleEmittor::ResetVertexData();
      KI_Time::ourCurrentTime = mySavedTime;
      KR_Render::ourFrameCount = mySavedFrame;
      KC_ImageFactory::Destroy();
      // Leaves the temporary directory before myDir is destroyed, which happens after TearDown
      // returns; otherwise the process would be left in a removed directory.
      std::filesystem::current_path(myOldFolder);
    }

    // Made (and started) at aTime.
    KR_GenericParticleEmittor* Make(const char* aName, const KC_Vector3f& aPosition, float aTime)
    {
      // The clock is set before Create, because an enabled emitter starts while it is being
      // created and takes this as its start time.
      KI_Time::ourCurrentTime = aTime;
      KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData(aName);
      // ASSERT macros need a function that returns void, so the failure is recorded with EXPECT
      // and null is returned. Callers check for null themselves.
      EXPECT_NE(locData, nullptr) << aName;
      if (!locData)
        return nullptr;
      KR_ParticleEmittor* locEmitter = KR_ParticleEmittor::Create(locData);
      // Gives up the reference from GetSharedData; the emitter holds its own, so the definition
      // lives until the emitter is deleted.
      locData->Release();
      Place(locEmitter, aPosition);
      // The cast is not checked, so the name must belong to a plain definition. Compound ones are
      // created directly in their own test.
      return static_cast<KR_GenericParticleEmittor*>(locEmitter);
    }
    // Row 3 of the emitter's matrix holds its position; the rotation rows stay as they are.
    static void Place(KR_ParticleEmittor* anEmitter, const KC_Vector3f& aPosition)
    {
      (*anEmitter)(3, 0) = aPosition.x;
      (*anEmitter)(3, 1) = aPosition.y;
      (*anEmitter)(3, 2) = aPosition.z;
    }
    // One frame at aTime: the owner's update, then its render pass.
    static void Frame(KR_ParticleEmittor* anEmitter, float aTime, int aFrame, bool aRender = true)
    {
      // The elapsed time is the distance from the previous clock value, so it has to be worked out
      // before that value is overwritten. Make sets the clock too, so a first Frame at the same
      // time has an elapsed time of 0.
      KI_Time::ourElapsedTime = aTime - KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = aTime;
      KR_Render::ourFrameCount = aFrame;
      anEmitter->Update(nullptr, false);
      // Without the render pass the particles are still born and aged, but no vertices are
      // written. Tests that look only at particles pass false.
      if (aRender)
        anEmitter->Update(nullptr, true);
    }
    // Copies the vertices of the last render pass out of the shared pool. aVertexSize has to match
    // the emitter's layout: 24 bytes for plain emitters, 32 for lit ones.
    static std::vector<uint8_t> Vertices(const KR_GenericParticleEmittor* anEmitter, int aVertexSize)
    {
      const uint8_t* locStart = KR_ParticleEmittor::GetVertexData(anEmitter->myVertexOffset);
      if (!locStart || anEmitter->myNumVertices == 0)
        return {};
      return std::vector<uint8_t>(locStart, locStart + (size_t)anEmitter->myNumVertices * aVertexSize);
    }
    // For the 24-byte layout only. The index is not checked, so callers first make sure that the
    // emitter wrote enough vertices.
    static KR_ParticleVertex Vertex(const KR_GenericParticleEmittor* anEmitter, int anIndex)
    {
      KR_ParticleVertex locVertex;
      memcpy(&locVertex, KR_ParticleEmittor::GetVertexData(anEmitter->myVertexOffset) + anIndex * 24, 24);
      return locVertex;
    }
    static const KR_Particle& Newest(const KR_GenericParticleEmittor* anEmitter, int anAge)
    {
      const int locMax = (int)anEmitter->myData->myMaxParticles;
      // myLastParticle is the slot after the newest particle, and age 0 means the newest. Adding
      // twice the ring size keeps the left side of % positive: with 21 slots, last 0 and age 20
      // the sum is 0 - 1 - 20 + 42 = 21, which is slot 0.
      return anEmitter->myParticles[(anEmitter->myLastParticle - 1 - anAge + 2 * locMax) % locMax];
    }

    const KC_Vector3f locAt{0.0f, 0.0f, 10.0f};
    KR_TestEnvironment myEnvironment;
    ZavTempDir myDir;
    std::string myOldFolder;
    float mySavedTime = 0.0f;
    int mySavedFrame = 0;
  };
}

// SPAWNTIME 0.1 at rate 1 and 0.35 s between two updates: three particles
// born at now - 0.2, now - 0.1 and now along the emitter's path.
TEST_F(KR_GenericParticleEmittorTest, BirthsAreSpacedByTheSpawnTimeAlongThePath)
{
  KR_GenericParticleEmittor* locEmitter = Make("fire", KC_Vector3f(0.0f, 0.0f, 10.0f), 20.0f);
  ASSERT_NE(locEmitter, nullptr);
  EXPECT_TRUE(locEmitter->IsRunning());  // ENABLED starts in Init
  // The first update comes at the start time itself and gives birth to one particle, so the second
  // update adds three to reach four.
  Frame(locEmitter, 20.0f, 1, false);
  ASSERT_EQ(locEmitter->myNumParticles, 1);
  Place(locEmitter, KC_Vector3f(3.0f, 0.0f, 10.0f));
  Frame(locEmitter, 20.35f, 2, false);
  ASSERT_EQ(locEmitter->myNumParticles, 4);
  const float locBirths[3] = {20.35f, 20.25f, 20.15f};
  // The move of 3 units is divided evenly among the three births, giving 1, 2 and 3. It is not
  // taken from the birth times: 20.15 is 0.15 s into the 0.35 s step, which would give about 1.29.
  const float locX[3] = {3.0f, 2.0f, 1.0f};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(Newest(locEmitter, i).myBirthTime, locBirths[i], 1e-4f) << i;
    EXPECT_NEAR(Newest(locEmitter, i).myPhaseStartPosition.x, locX[i], 1e-4f) << i;
  }
  delete locEmitter;
}

TEST_F(KR_GenericParticleEmittorTest, AFullRingOverwritesItsOldestRecord)
{
  KR_GenericParticleEmittor* locEmitter = Make("total2", locAt, 30.0f);
  ASSERT_NE(locEmitter, nullptr);
  ASSERT_EQ(locEmitter->myData->myMaxParticles, 21u);
  // Long-lived particles over a long effect, so that none dies meanwhile.
  locEmitter->myData->myTotalTime = 100.0f;
  // Written into the shared definition, before the first update, so that the births below already
  // get the long life.
  locEmitter->myData->myPhaseData.myPhases[0].myLengthMin = 100.0f;
  locEmitter->myData->myPhaseData.myPhases[0].myLengthMax = 100.0f;
  Frame(locEmitter, 30.0f, 1, false);
  for (int i = 1; i <= 4; ++i)
  {
    Frame(locEmitter, 30.0f + (float)i, i + 1, false);
    EXPECT_LE(locEmitter->myNumParticles, 21);
  }
  // Births are 0.1 s apart, so 4 s bring far more than 21 of them and the ring has wrapped.
  EXPECT_EQ(locEmitter->myNumParticles, 21);
  // First and last are equal both when the ring is empty and when it is full, so myNumParticles
  // has to tell the two apart.
  EXPECT_EQ(locEmitter->myFirstParticle, locEmitter->myLastParticle);
  EXPECT_NEAR(Newest(locEmitter, 0).myBirthTime, 34.0f, 1e-4f);
  // The oldest survivor is 20 births before the newest: 34 - 20 x 0.1 = 32.
  EXPECT_NEAR(Newest(locEmitter, 20).myBirthTime, 32.0f, 1e-4f);
  delete locEmitter;
}

// ParticleAlphaLimit 8: alpha 7 is drawn as 4 x 7 - 24 = 4; alpha 6 is skipped.
TEST_F(KR_GenericParticleEmittorTest, AlphaLimitRaisesOrSkipsFaintParticles)
{
  struct Case
  {
    const char* myName;
    int myVertices;
    int myAlpha;
  } locCases[] = {{"alpha7", 4, 4}, {"alpha6", 0, 0}, {"still", 4, 255}};
  for (const Case& locCase : locCases)
  {
    KR_GenericParticleEmittor* locEmitter = Make(locCase.myName, locAt, 40.0f);
    ASSERT_NE(locEmitter, nullptr);
    Frame(locEmitter, 40.05f, 1);
    // The faint particle of "alpha6" is still alive and counted; it just gets no vertices. At that
    // alpha the formula gives 4 x 6 - 24 = 0.
    EXPECT_EQ(locEmitter->myNumParticles, 1) << locCase.myName;
    EXPECT_EQ(locEmitter->myNumVertices, locCase.myVertices) << locCase.myName;
    if (locCase.myVertices)
    {
      // Alpha is the top byte of the packed colour. The check is skipped when no vertices were
      // written, since there would be nothing to read.
      EXPECT_EQ((int)(Vertex(locEmitter, 0).myColour >> 24), locCase.myAlpha) << locCase.myName;
    }
    KR_ParticleEmittor::ResetVertexData();
    delete locEmitter;
  }
}

// Two still particles of a sorted emitter: 0.7 apart the far one is drawn
// first; brought to 0.3 apart the other way round they keep last frame's order.
TEST_F(KR_GenericParticleEmittorTest, SortKeepsOrderWithinHalfAUnit)
{
  KR_GenericParticleEmittor* locEmitter = Make("sorted", locAt, 50.0f);
  ASSERT_NE(locEmitter, nullptr);
  Frame(locEmitter, 50.05f, 1, false);
  Frame(locEmitter, 50.2f, 2, false);
  ASSERT_EQ(locEmitter->myNumParticles, 2);
  // No more births, so slots and count stay put and the two references below keep meaning the same
  // particles in all later frames.
  locEmitter->StopSpawning();
  KR_Particle& locNewest = const_cast<KR_Particle&>(Newest(locEmitter, 0));
  KR_Particle& locOldest = const_cast<KR_Particle&>(Newest(locEmitter, 1));
  locNewest.myPhaseStartPosition = KC_Vector3f(0.0f, 0.0f, 10.0f);
  locOldest.myPhaseStartPosition = KC_Vector3f(0.0f, 0.0f, 10.7f);
  KR_ParticleEmittor::ResetVertexData();
  Frame(locEmitter, 50.2f, 3);
  // Four vertices for each of the two particles, so vertex 0 belongs to the one drawn first and
  // vertex 4 to the second.
  ASSERT_EQ(locEmitter->myNumVertices, 8);
  EXPECT_NEAR(Vertex(locEmitter, 0).z, 10.7f, 1e-4f);
  EXPECT_NEAR(Vertex(locEmitter, 4).z, 10.0f, 1e-4f);

  locNewest.myPhaseStartPosition = KC_Vector3f(0.0f, 0.0f, 10.3f);
  locOldest.myPhaseStartPosition = KC_Vector3f(0.0f, 0.0f, 10.0f);
  KR_ParticleEmittor::ResetVertexData();
  // The newest particle is now 0.3 behind the oldest, yet it stays second, as in the frame before.
  // Frames must follow each other here, because the last order is part of the input.
  Frame(locEmitter, 50.3f, 4);
  EXPECT_NEAR(Vertex(locEmitter, 0).z, 10.0f, 1e-4f);
  EXPECT_NEAR(Vertex(locEmitter, 4).z, 10.3f, 1e-4f);

  // Further apart than the hysteresis, the far one comes first again.
  locNewest.myPhaseStartPosition = KC_Vector3f(0.0f, 0.0f, 10.7f);
  KR_ParticleEmittor::ResetVertexData();
  Frame(locEmitter, 50.4f, 5);
  EXPECT_NEAR(Vertex(locEmitter, 0).z, 10.7f, 1e-4f);
  delete locEmitter;
}

// With single-valued ranges nothing random changes a particle, so emitters
// simulated twelve to a task on worker threads write the bytes of the
// inline simulation.
TEST_F(KR_GenericParticleEmittorTest, JobsWriteTheInlineBytes)
{
  const int locCount = 30;
  // Runs the same steps with or without a job and returns each emitter's bytes. The births happen
  // in a first pass before the job is set, so both runs begin from the same particles.
  auto locRun = [&](KT_Job* aJob) {
    std::vector<KR_GenericParticleEmittor*> locEmitters;
    for (int i = 0; i < locCount; ++i)
      locEmitters.push_back(Make("onephase", KC_Vector3f((float)i, 0.0f, 10.0f), 60.0f));
    for (KR_GenericParticleEmittor* locEmitter : locEmitters)
      Frame(locEmitter, 60.0f, 1, false);
    // From here on just the render pass is run, with the clock set by hand, as this is the part
    // that may be handed to the workers. Thirty emitters at twelve to a task make two full tasks
    // and one of six.
    KR_GenericParticleEmittor::ourParticleJob = aJob;
    KI_Time::ourElapsedTime = 0.5f;
    KI_Time::ourCurrentTime = 60.5f;
    KR_Render::ourFrameCount = 2;
    for (KR_GenericParticleEmittor* locEmitter : locEmitters)
      locEmitter->Update(nullptr, true);
    // Has to come before the vertices are read: the last, partly filled task would otherwise still
    // be outstanding.
    KR_GenericParticleEmittor::FlushSimulations();
    // The pointer is static while the job is a local of this test, so it must not stay set after
    // the run.
    KR_GenericParticleEmittor::ourParticleJob = nullptr;
    std::vector<std::vector<uint8_t>> locBytes;
    for (KR_GenericParticleEmittor* locEmitter : locEmitters)
    {
      locBytes.push_back(Vertices(locEmitter, 24));
      delete locEmitter;
    }
    // Empties the pool, so the second run begins from the same state as the first.
    KR_ParticleEmittor::ResetVertexData();
    return locBytes;
  };
  const std::vector<std::vector<uint8_t>> locInline = locRun(nullptr);
  // Declared before the job that uses it, and therefore destroyed after it.
  KT_Supervisor locSupervisor("ParticleTest", 4);
  KT_Job locJob(&locSupervisor);
  const std::vector<std::vector<uint8_t>> locJobs = locRun(&locJob);
  ASSERT_EQ(locInline.size(), locJobs.size());
  for (int i = 0; i < locCount; ++i)
  {
    // One quad of 4 x 24 bytes. Without this check two runs that wrote nothing would also compare
    // as equal.
    EXPECT_EQ(locInline[i].size(), 96u) << i;
    EXPECT_EQ(locInline[i], locJobs[i]) << i;
  }
}

// numpy decodes the pool's 24-byte vertices of a one-phase particle and a
// Python model of the phase (velocity (0, 1, 0) to (2, 0, 0) and size 0.5
// to 1 over 2 s) gives the same corners at 0.5 s and 1 s.
TEST_F(KR_GenericParticleEmittorTest, OnePhaseMatchesAPythonModel)
{
  KR_GenericParticleEmittor* locEmitter = Make("onephase", locAt, 70.0f);
  ASSERT_NE(locEmitter, nullptr);
  Frame(locEmitter, 70.0f, 1, false);
  ASSERT_EQ(locEmitter->myNumParticles, 1);
  const float locTimes[2] = {0.5f, 1.0f};
  for (int c = 0; c < 2; ++c)
  {
    KR_ParticleEmittor::ResetVertexData();
    Frame(locEmitter, 70.0f + locTimes[c], 2 + c);
    const std::vector<uint8_t> locBytes = Vertices(locEmitter, 24);
    ASSERT_EQ(locBytes.size(), 96u);
    const std::string locPool = myDir.File("pool.bin");
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before Python opens it.
    std::ofstream(locPool, std::ios::binary).write(reinterpret_cast<const char*>(locBytes.data()), (std::streamsize)locBytes.size());
    std::ostringstream locScript;
    // For tau = 0.5, t is 0.25 and the centre is (0, 0.5, 10) + (2, -1, 0) x 0.0625 = (0.125,
    // 0.4375, 10). The size is 0.625, so the first corner lies at (-0.5, 1.0625, 10). The script
    // prints the largest position error, the largest texture coordinate error and 1 if every
    // colour is opaque white.
    locScript << "import numpy as np\n"
                 "tau = " << locTimes[c] << "\n"
                 "v = np.fromfile('" << locPool << "', dtype=[('p', '<f4', 3), ('c', '<u4'), ('uv', '<f4', 2)])\n"
                 "v0 = np.array([0, 1, 0]); dv = np.array([2, 0, 0]) - v0\n"
                 "t = tau / 2.0\n"
                 "pos = np.array([0, 0, 10]) + v0 * tau + dv * (t * tau / 2)\n"
                 "size = 0.5 + 0.5 * t\n"
                 "xy = [(-1, 1), (1, 1), (1, -1), (-1, -1)]\n"
                 "want = np.array([pos + size * np.array([x, y, 0]) for x, y in xy])\n"
                 "uv = np.array([(0, 0), (1, 0), (1, 1), (0, 1)])\n"
                 "print(np.abs(v['p'] - want).max(), np.abs(v['uv'] - uv).max(), int(all(v['c'] == 0xFFFFFFFF)))\n";
    const std::vector<double> locResult = KR_ParseNumbers(KR_RunPython(locScript.str()));
    // A script that failed does not print three numbers, so this stops before the results are
    // indexed.
    ASSERT_EQ(locResult.size(), 3u);
    EXPECT_LT(locResult[0], 1e-4) << locTimes[c];
    EXPECT_LT(locResult[1], 1e-6) << locTimes[c];
    EXPECT_EQ(locResult[2], 1.0) << locTimes[c];
  }
  delete locEmitter;
}

TEST_F(KR_GenericParticleEmittorTest, LitEmittersWriteTheExtendedLayout)
{
  KR_GenericParticleEmittor* locEmitter = Make("sixpointstill", locAt, 80.0f);
  ASSERT_NE(locEmitter, nullptr);
  ASSERT_TRUE(locEmitter->IsSixPointLight());
  Frame(locEmitter, 80.05f, 1);
  ASSERT_EQ(locEmitter->myNumVertices, 4);
  const std::vector<uint8_t> locBytes = Vertices(locEmitter, 32);
  // Four vertices of 32 bytes. This must hold before the copy into locVertex, which takes the size
  // of the whole array.
  ASSERT_EQ(locBytes.size(), 128u);
  KR_ParticleVertexExtended locVertex[4];
  memcpy(locVertex, locBytes.data(), sizeof(locVertex));
  // Packed single frame: corner 2 is (256, 256, 256, 256); cos 0 = 32767.
  EXPECT_EQ(locVertex[2].myCorner[0], 256);
  EXPECT_EQ(locVertex[2].myCorner[1], 256);
  EXPECT_EQ(locVertex[1].myCorner[2], 256);
  EXPECT_EQ(locVertex[0].myCos, 32767);
  EXPECT_EQ(locVertex[0].mySin, 0);
  EXPECT_EQ(locVertex[0].myFourth, 2);
  EXPECT_EQ(locVertex[0].myColour, 0xFFFFFFFFu);
  delete locEmitter;
}

// A stretch streak at one place writes nothing; moved, its segment is four
// vertices showing the whole frame: corners 0 and 1 at the newer end, 3 and
// 2 at the older.
TEST_F(KR_GenericParticleEmittorTest, StretchStreakSegmentsAreFourVertices)
{
  KR_GenericParticleEmittor* locEmitter = Make("stretch", locAt, 90.0f);
  ASSERT_NE(locEmitter, nullptr);
  Frame(locEmitter, 90.05f, 1);
  // Both ends of the segment exist already, but they lie at the same place, so it has no length
  // and nothing is drawn.
  EXPECT_EQ(locEmitter->myNumParticles, 2);
  EXPECT_EQ(locEmitter->myNumVertices, 0);
  KR_ParticleEmittor::ResetVertexData();
  Place(locEmitter, KC_Vector3f(2.0f, 0.0f, 10.0f));
  Frame(locEmitter, 90.1f, 2);
  EXPECT_EQ(locEmitter->myNumParticles, 2);
  ASSERT_EQ(locEmitter->myNumVertices, 4);
  // The vertices run across and then down: (0, 0), (1, 0), (0, 1), (1, 1). A plain particle goes
  // around its quad instead and has its last two the other way round.
  const float locU[4] = {0, 1, 0, 1};
  const float locV[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i)
  {
    const KR_ParticleVertex v = Vertex(locEmitter, i);
    EXPECT_FLOAT_EQ(v.u, locU[i]) << i;
    EXPECT_FLOAT_EQ(v.v, locV[i]) << i;
  }
  delete locEmitter;
}

TEST_F(KR_GenericParticleEmittorTest, CompoundRadiusAndSortOffsets)
{
  // The definitions are written here with CR LF line ends. One of the names in "pair" has no
  // definition, which must cost that entry and not the whole compound.
  std::ofstream(myDir.File("pair.pe"), std::ios::binary) << "COMPOUND\r\nPE fire\r\nPE radius5\r\nPE missing\r\n";
  std::ofstream(myDir.File("three.pe"), std::ios::binary) << "COMPOUND\r\nPE fire\r\nPE fire\r\nPE radius5\r\n";
  std::ofstream(myDir.File("none.pe"), std::ios::binary) << "COMPOUND\r\nPE missing\r\n";

  KR_SharedParticleData* locPair = KR_SharedParticleData::GetSharedData("pair");
  ASSERT_NE(locPair, nullptr);
  KR_CompoundParticleEmittor* locCompound = static_cast<KR_CompoundParticleEmittor*>(KR_ParticleEmittor::Create(locPair));
  locPair->Release();
  ASSERT_NE(locCompound, nullptr);
  KI_Time::ourCurrentTime = 100.0f;
  EXPECT_EQ(locCompound->mySubEmittors.Count(), 2);  // the missing name is dropped
  EXPECT_FLOAT_EQ(locCompound->GetRadius(), 5.0f);
  EXPECT_EQ(locCompound->mySubEmittors[0]->myParentEmittor, locCompound);
  locCompound->Start();
  Frame(locCompound, 100.0f, 1);
  EXPECT_TRUE(locCompound->IsRunning());
  locCompound->Stop();
  EXPECT_FALSE(locCompound->IsRunning());
  delete locCompound;

  KR_SharedParticleData* locThree = KR_SharedParticleData::GetSharedData("three");
  ASSERT_NE(locThree, nullptr);
  locCompound = static_cast<KR_CompoundParticleEmittor*>(KR_ParticleEmittor::Create(locThree));
  locThree->Release();
  ASSERT_NE(locCompound, nullptr);
  // BeginScene passes the compound's offset on to its children and adds 0.01 for each place in the
  // list, giving 0.2, 0.21 and 0.22. The children thus keep their listed order when sorted.
  locCompound->mySortOffset = 0.2f;
  locCompound->BeginScene();
  ASSERT_EQ(locCompound->mySubEmittors.Count(), 3);
  EXPECT_FLOAT_EQ(locCompound->mySubEmittors[0]->mySortOffset, 0.2f);
  EXPECT_FLOAT_EQ(locCompound->mySubEmittors[1]->mySortOffset, 0.21f);
  EXPECT_FLOAT_EQ(locCompound->mySubEmittors[2]->mySortOffset, 0.22f);
  delete locCompound;

  KR_SharedParticleData* locNone = KR_SharedParticleData::GetSharedData("none");
  ASSERT_NE(locNone, nullptr);
  locCompound = static_cast<KR_CompoundParticleEmittor*>(KR_ParticleEmittor::Create(locNone));
  locNone->Release();
  ASSERT_NE(locCompound, nullptr);
  // A compound whose only entry is missing can still be created. It reports a small radius of 0.1
  // and refuses to start, as it has nothing to run.
  EXPECT_FLOAT_EQ(locCompound->GetRadius(), 0.1f);
  EXPECT_FALSE(locCompound->StartAt(0.0f));
  delete locCompound;
  // Every emitter is deleted and every reference released by now, so a remaining definition would
  // mean that a compound or one of its children kept a reference.
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
}

// A streak that stands still re-initialises its newest particle; moved
// further than 0.2 per spawn it adds particles and writes a ribbon of two
// vertices per particle after the first segment's four.
TEST_F(KR_GenericParticleEmittorTest, StreaksReuseTheirNewestParticleWhileStill)
{
  KR_GenericParticleEmittor* locEmitter = Make("streak", locAt, 95.0f);
  ASSERT_NE(locEmitter, nullptr);
  Frame(locEmitter, 95.05f, 1, false);
  // Four updates 0.15 s apart without any movement: the one particle is renewed each time and the
  // count stays at 1.
  for (int i = 2; i <= 5; ++i)
    Frame(locEmitter, 95.05f + 0.15f * (float)(i - 1), i, false);
  EXPECT_EQ(locEmitter->myNumParticles, 1);
  for (int i = 6; i <= 8; ++i)
  {
    // Moves one unit per frame, to x = 1, 2 and 3, well over the limit of 0.2. Each frame adds one
    // particle, which makes four.
    Place(locEmitter, KC_Vector3f((float)(i - 5), 0.0f, 10.0f));
    Frame(locEmitter, 95.05f + 0.15f * (float)(i - 1), i, false);
  }
  EXPECT_EQ(locEmitter->myNumParticles, 4);
  KR_ParticleEmittor::ResetVertexData();
  // Half a step after the last update, this time with the render pass.
  Frame(locEmitter, 95.05f + 0.15f * 7.5f, 9);
  // Four particles span three segments. The first writes four vertices and the other two add two
  // each, since they share an edge with the one before, which makes 8.
  EXPECT_EQ(locEmitter->myNumVertices, 4 + 2 * 2);
  delete locEmitter;
}
