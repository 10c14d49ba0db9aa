// Model physics data: blocks written by an independent Python writer
// (physics_rb20.py, struct and chunk) parse to the counts it expects, damaged
// blocks are refused without changing the record, every cut and flipped byte
// of a good block is read safely, and the Zek form follows its member rules.
#include "za3d_physicsdata.h"

#include "kc_iffchunk.h"
#include "sy3d_mapfixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The -1 defaults mean "none": a body without a hull reports -1 hull vertices and one without
  // collision code -1 bytes, so a missing part stays apart from one that is there but empty.
  // ExpectBody relies on this.
  struct ExpectedBody
  {
    std::string myName;
    unsigned myFlags = 0;
    int myElements = 0, myEvents = 0, myStates = 0;
    int myHullVertices = -1, myHullTriangles = 0, myHullPlanes = 0;
    int myMoppBytes = -1, myPfans = 0;
  };

  // myRepd starts at 1 because that is what a record holds before anything is read into it; the
  // later tests compare untouched records with Counts{0, 0, 0, 0, 1}.
  struct ExpectedCase
  {
    bool myAccepted = false;
    int myBodies = 0, myJoints = 0, myExplosions = 0, myRagdolls = 0;
    unsigned myRepd = 1;
    std::vector<ExpectedBody> myBodyList;
  };

  // Runs the writer into aFolder and reads the cases it reports.
  std::map<std::string, ExpectedCase> WriteFixtures(const ZavTempDir& aFolder)
  {
    std::string locOut;
    // A fatal ASSERT needs a function returning void, so a failed run only marks the test here.
    // The caller's check for an empty map is what stops it.
    EXPECT_TRUE(Sy3dRunPython("physics_rb20.py", "'" + aFolder.Path() + "'", &locOut)) << locOut;
    std::map<std::string, ExpectedCase> locCases;
    std::istringstream locLines(locOut);
    std::string locKind, locName;
    // The report is read as words split at white space, and line ends mean nothing. A name that is
    // empty or holds a blank would shift every field after it.
    while (locLines >> locKind >> locName)
    {
      // The first mention of a name creates its entry and later lines find it again, so the "body"
      // lines add to the same case as its "case" line.
      ExpectedCase& c = locCases[locName];
      if (locKind == "case")
      {
        // Read as a number first: extracting straight into a bool fails the stream on anything but
        // 0 and 1, which would end the loop early.
        int locAccepted = 0;
        locLines >> locAccepted >> c.myBodies >> c.myJoints >> c.myExplosions >> c.myRagdolls >> c.myRepd;
        c.myAccepted = locAccepted != 0;
        continue;
      }
      ExpectedBody b;
      // The index is only stepped over. Bodies are stored in the order of their lines, and
      // ExpectBody is later given pairs by position, so the writer must report them in block
      // order.
      int locIndex = 0;
      locLines >> locIndex >> b.myName >> b.myFlags >> b.myElements >> b.myEvents >> b.myStates >> b.myHullVertices >>
        b.myHullTriangles >> b.myHullPlanes >> b.myMoppBytes >> b.myPfans;
      c.myBodyList.push_back(b);
    }
    return locCases;
  }

  // The file's bytes in a block of exactly their size, so that a read past
  // the end meets the address sanitizer.
  std::vector<unsigned char> ReadBytes(const std::string& aPath)
  {
    const std::string locText = ZavReadFile(aPath);
    return std::vector<unsigned char>(locText.begin(), locText.end());
  }

  // Returns what the reader returns. The copy is freed on return, so a record that kept pointers
  // into the block, rather than data of its own, would be caught by the sanitizer when a test
  // looks at its fields.
  bool ReadBlock(ZA3D_PhysicsData& aData, const std::vector<unsigned char>& someBytes)
  {
    // A vector may own more room than its size, which would hide a short overrun; hence the
    // separate array. An empty input still gets one byte to point at, while the length passed
    // stays 0.
    std::unique_ptr<unsigned char[]> locExact(new unsigned char[someBytes.size() ? someBytes.size() : 1]);
    std::copy(someBytes.begin(), someBytes.end(), locExact.get());
    return aData.ReadFromMemory(locExact.get(), uint32_t(someBytes.size()));
  }

  // Uses EXPECT throughout, so one wrong count does not hide the others; the trace names the case
  // and body in each failure.
  void ExpectBody(const ZA3D_PhysicsRigidBody& b, const ExpectedBody& e, const std::string& aCase)
  {
    SCOPED_TRACE(aCase + " body " + e.myName);
    EXPECT_STREQ(b.myName.GetString(), e.myName.c_str());
    EXPECT_EQ(b.myFlags, e.myFlags);
    EXPECT_EQ(b.myElements.Count(), e.myElements);
    EXPECT_EQ(b.myEvents.Count(), e.myEvents);
    EXPECT_EQ(b.myStates.Count(), e.myStates);
    EXPECT_EQ(b.myPfans.Count(), e.myPfans);
    EXPECT_EQ(b.myHull != nullptr, e.myHullVertices >= 0);
    // The check above does not stop the function when it fails, so both sides are tested again
    // before the hull is dereferenced.
    if (b.myHull && e.myHullVertices >= 0)
    {
      EXPECT_EQ(b.myHull->myVertices.Count(), e.myHullVertices);
      EXPECT_EQ(b.myHull->myTriangles.Count(), e.myHullTriangles);
      EXPECT_EQ(b.myHull->myPlanes.Count(), e.myHullPlanes);
    }
    // A null code becomes -1 to match the expected marker. A code of zero bytes would give 0 and
    // so differ from having none.
    EXPECT_EQ(b.myMoppCode ? b.myMoppCode->Count() : -1, e.myMoppBytes);
  }

  // A record that already holds one read block, to show that a refused one
  // adds nothing to it.
  struct Counts
  {
    int myBodies, myJoints, myExplosions, myRagdolls;
    unsigned myRepd;
    // The defaulted comparison covers each member, so a count added to the struct is compared
    // without further work.
    bool operator==(const Counts&) const = default;
  };
  // The braces fill Counts by position. Two ints swapped here or in the struct would still
  // compile, so keep both in the same order.
  Counts CountsOf(const ZA3D_PhysicsData& d)
  {
    return {d.myRigidBodies.Count(), d.myJoints.Count(), d.myExplosions.Count(), d.myRagDolls.Count(), d.myRepdValue};
  }

  // Googletest builds a new fixture for each test, so the writer runs again into a new folder
  // every time and no test sees files changed by another.
  class PhysicsDataFixtures : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myCases = WriteFixtures(myDir);
      // A fatal failure in SetUp keeps the test body from running, so no test goes on to ask for
      // blocks that were never written.
      ASSERT_FALSE(myCases.empty());
    }
    std::vector<unsigned char> Bytes(const std::string& aCase) { return ReadBytes(myDir.File(aCase + ".rb20")); }

    ZavTempDir myDir;
    std::map<std::string, ExpectedCase> myCases;
  };
}

TEST_F(PhysicsDataFixtures, BlocksParseToTheWritersCountsAndDamagedOnesAreRefused)
{
  // Why each damaged case of the writer is refused.
  const std::map<std::string, std::string> locRefusals = {
    {"wrong_type", "of type RB21, not RB20"},
    {"form_longer_than_data", "no IFF FORM"},
    {"chunk_past_form", "a chunk runs past the end of the block"},
    {"trailing_bytes", "3 bytes at its end are no whole chunk"},
    {"short_repd", "REPD is shorter than its value"},
    {"short_body", "BODY is shorter than its body"},
    {"elem_name_without_end", "ELEM is shorter than its element"},
    {"short_event", "EVNT is shorter than its event"},
    {"short_hull", "HULL is shorter than its transform"},
    {"hull_index_past_vertices", "HULL names a vertex the hull does not have"},
    {"hull_vertices_not_whole", "no whole number of entries"},
    {"hull_without_planes", "HULL lacks one of its vertex, triangle and plane lists"},
    {"hull_list_past_hull", "HULL holds a list longer than the hull"},
    {"second_hull", "a second hull of one body"},
    {"second_mopp", "a second collision code of one body"},
    {"mopp_count_past_chunk", "MOPP is shorter than its collision code"},
    {"short_pfan", "PFAN is shorter than its record"},
    {"stat_name_without_end", "STAT holds a state name without its end"},
    {"short_wreck", "WRCK is shorter than its two names"},
    {"short_joint", "JNT_ is shorter than its joint"},
    {"short_explosion", "EXPL is shorter than its explosion"},
  };
  int locGood = 0, locBad = 0;
  for (const auto& [locName, e] : myCases)
  {
    SCOPED_TRACE(locName);
    if (e.myAccepted)
    {
      ++locGood;
      ZA3D_PhysicsData d;
      ASSERT_TRUE(ReadBlock(d, Bytes(locName)));
      EXPECT_EQ(CountsOf(d), (Counts{e.myBodies, e.myJoints, e.myExplosions, e.myRagdolls, e.myRepd}));
      // Must be fatal, because the loop below indexes the record's bodies by the expected count.
      ASSERT_EQ(d.myRigidBodies.Count(), int(e.myBodyList.size()));
      for (size_t i = 0; i < e.myBodyList.size(); ++i)
        ExpectBody(d.myRigidBodies[int(i)], e.myBodyList[i], locName);
      continue;
    }
    ++locBad;
    // The record is filled first so that its counts are not those of a new one. A reader that
    // cleared the record on refusal would pass unnoticed if it started empty.
    ZA3D_PhysicsData d;
    ASSERT_TRUE(ReadBlock(d, Bytes("full")));
    const Counts locBefore = CountsOf(d);
    // Capturing starts after the good read, so only messages from the damaged block are counted.
    ZavDebugCapture locLog;
    EXPECT_FALSE(ReadBlock(d, Bytes(locName)));
    EXPECT_EQ(CountsOf(d), locBefore);
    // Has to come before at(), which throws on a missing key. A new damaged case in the writer
    // therefore needs its reason in the table above.
    ASSERT_TRUE(locRefusals.count(locName)) << "no expected reason for this case";
    // Exactly one error: the right reason is given, and given once rather than again at each level
    // of chunks.
    EXPECT_EQ(locLog.CountErrors(locRefusals.at(locName)), 1);
  }
  EXPECT_EQ(locGood, 4);
  // Catches the opposite mismatch, a reason in the table for a case the writer does not produce.
  EXPECT_EQ(locBad, int(locRefusals.size()));
}

TEST_F(PhysicsDataFixtures, ChunkContentsLandInTheirFields)
{
  ZA3D_PhysicsData d;
  {
    // The writer's unknown chunk is reported and stepped over.
    ZavDebugCapture locLog;
    ASSERT_TRUE(ReadBlock(d, Bytes("full")));
    EXPECT_EQ(locLog.CountDebug("Unknown chunk (ID_ZZZZ) in IFF data."), 1);
  }
  ASSERT_EQ(d.myRigidBodies.Count(), 2);
  const ZA3D_PhysicsRigidBody& b = d.myRigidBodies[0];
  EXPECT_FLOAT_EQ(b.myMass, 120.5f);
  EXPECT_EQ(b.myCenterOfMass, KC_Vector3f(0.5f, 1.5f, -2.0f));
  EXPECT_EQ(b.myInteractionLayer, 2);
  EXPECT_EQ(b.myWaterDepth, 3);
  EXPECT_EQ(b.myMaxVsUnitCollisions, 9);
  EXPECT_FLOAT_EQ(b.myTouchOfDeathTime, 4.5f);
  EXPECT_EQ(b.myRootPosition, KC_Vector3f(10, 20, 30));
  // Elements: type, flags, vectors, mask, material.
  EXPECT_EQ(b.myElements[0].myType, 1);
  EXPECT_EQ(b.myElements[0].myFlags, 0x5u);
  EXPECT_EQ(b.myElements[0].myExtents, KC_Vector3f(4, 5, 6));
  EXPECT_EQ(b.myElements[0].myBlockingMask, 0xF0F0F0F0u);
  EXPECT_STREQ(b.myElements[1].myMaterial.GetString(), "none");
  // An event with its extra word and one without it.
  EXPECT_EQ(b.myEvents[0].myExtra, 0xABCDu);
  EXPECT_EQ(b.myEvents[1].myExtra, 0u);
  EXPECT_EQ(b.myEvents[1].myCount, 3);
  EXPECT_EQ(b.myEvents[1].myType, 4);
  EXPECT_STREQ(b.myEvents[1].mySoundFilename.GetString(), "boom.wav");
  EXPECT_STREQ(b.myEvents[1].myTriggerState.GetString(), "HUR1");
  // A four-character state as it is, a six-character one cut to four.
  EXPECT_STREQ(b.myStates[0].GetString(), "HUR3");
  EXPECT_STREQ(b.myStates[1].GetString(), "STND");
  EXPECT_STREQ(b.myWreckState.GetString(), "HUR3");
  EXPECT_STREQ(b.myMeshBone.GetString(), "wreckbone");
  // The hull: 36 bytes of vertices are 3, 12 bytes of triangles are 2.
  ASSERT_NE(b.myHull, nullptr);
  EXPECT_EQ(b.myHull->myValue, 77u);
  // Two triangles in 12 bytes are 6 bytes each, so an index takes 2 bytes and this one starts at
  // byte 6 of the list. Reading it shows the step from one triangle to the next.
  EXPECT_EQ(b.myHull->myTriangles[1].myIndices[0], 2);
  EXPECT_EQ(b.myHull->myTransform.GetTranslation(), KC_Vector3f(7, 8, 9));
  EXPECT_FLOAT_EQ(b.myHull->myTransform(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(b.myHull->myPlanes[0].myDistance, 0.5f);
  ASSERT_NE(b.myMoppCode, nullptr);
  EXPECT_EQ((*b.myMoppCode)[4], 5);
  EXPECT_EQ(b.myPfans[0].myWords[1], 6u);
  // Joints with and without their two extra values.
  EXPECT_EQ(d.myJoints[0].myType, 1);
  EXPECT_STREQ(d.myJoints[0].myRB2.GetString(), "door");
  EXPECT_FLOAT_EQ(d.myJoints[0].myExtra[1], 0.25f);
  EXPECT_FLOAT_EQ(d.myJoints[1].myExtra[0], 0.0f);
  EXPECT_EQ(d.myJoints[1].myVector1, KC_Vector3f(0, 1, 0));
  EXPECT_FLOAT_EQ(d.myExplosions[0].myProbability, 0.9f);
  EXPECT_STREQ(d.myExplosions[0].mySoundFile.GetString(), "blast.wav");

  // Reading twice appends; dropping the collision data keeps the rest.
  ASSERT_TRUE(ReadBlock(d, Bytes("full")));
  EXPECT_EQ(d.myRigidBodies.Count(), 4);
  // Index 2 is the first body of the second block. Its hull shows that appended bodies bring their
  // collision data with them.
  EXPECT_NE(d.myRigidBodies[2].myHull, nullptr);
  d.FreeCollisionData();
  for (int i = 0; i < d.myRigidBodies.Count(); ++i)
  {
    EXPECT_EQ(d.myRigidBodies[i].myHull, nullptr);
    EXPECT_EQ(d.myRigidBodies[i].myMoppCode, nullptr);
  }
  EXPECT_EQ(d.myRigidBodies[0].myElements.Count(), 3);
}

TEST_F(PhysicsDataFixtures, EveryCutAndEveryFlippedByteIsReadSafely)
{
  const std::vector<unsigned char> locFull = Bytes("full");
  ASSERT_GT(locFull.size(), 100u);
  int locRefused = 0;
  // Cuts with the FORM size patched to the cut, so the chunk walk itself
  // meets the short data.
  for (size_t n = 8; n < locFull.size(); ++n)
  {
    std::vector<unsigned char> locCut(locFull.begin(), locFull.begin() + long(n));
    // The FORM size counts what follows the tag and the size field, 8 bytes in all. The shortest
    // cut, n = 8, is thus a FORM of size 0.
    const uint32_t locSize = uint32_t(n - 8);
    // IFF sizes are stored with the highest byte first. A cut at 308 gives 300, written as 0, 0,
    // 1, 44 into bytes 4 to 7.
    for (int i = 0; i < 4; ++i)
      locCut[4 + i] = (unsigned char)(locSize >> (24 - 8 * i));
    ZA3D_PhysicsData d;
    // Acceptance is no failure here: a cut may fall between two chunks and leave a shorter block
    // that is still well formed.
    if (!ReadBlock(d, locCut))
    {
      ++locRefused;
      // The counts are those of a new record, so bodies read before the short chunk was met must
      // not stay behind.
      EXPECT_EQ(CountsOf(d), (Counts{0, 0, 0, 0, 1}));
    }
  }
  // Guards the loop itself: a reader that accepted nearly everything would otherwise skip the
  // check above and pass.
  EXPECT_GT(locRefused, int(locFull.size()) / 2);
  // The masks change the lowest bit, the highest bit and all bits. A length byte of 0x04 becomes
  // 0x05, 0x84 and 0xFB, so lengths come out both slightly and wildly wrong.
  for (size_t i = 0; i < locFull.size(); ++i)
    for (unsigned char locMask : {0x01, 0x80, 0xFF})
    {
      std::vector<unsigned char> locFlipped = locFull;
      locFlipped[i] ^= locMask;
      ZA3D_PhysicsData d;
      // The result is ignored, since a flipped byte inside a plain value can leave a valid block.
      // What is tested is that no read leaves the exact allocation.
      ReadBlock(d, locFlipped);
    }
}

TEST(PhysicsData, WrongChunksAreRefusedBeforeAnythingIsRead)
{
  ZA3D_PhysicsData d;
  // An empty chunk and a chunk that is no FORM.
  KC_IffChunk locEmpty;
  EXPECT_FALSE(d.Read(locEmpty));
  // A well-formed chunk with the value 9. Had it been taken, myRepdValue would be 9 and the last
  // check of this test would fail.
  const unsigned char locRepd[] = {'R', 'E', 'P', 'D', 0, 0, 0, 4, 0, 0, 0, 9};
  KC_IffData* locData = new KC_IffData(locRepd, sizeof(locRepd));
  KC_IffChunk locNotForm(locData, KC_MakeTag("REPD"), 8, sizeof(locRepd));
  // The test gives up its own reference here although the chunk is read afterwards, so the chunk
  // has to hold one itself.
  locData->Release();
  EXPECT_FALSE(d.Read(locNotForm));
  // A FORM too short for its type, and nothing at all.
  const unsigned char locShortForm[] = {'F', 'O', 'R', 'M', 0, 0, 0, 2, 'R', 'B'};
  // The size field is right for the two bytes present; only the four-character type is incomplete.
  EXPECT_FALSE(d.ReadFromMemory(locShortForm, sizeof(locShortForm)));
  EXPECT_FALSE(d.ReadFromMemory(nullptr, 0));
  // All four refusals used the same record, so this one check covers them together.
  EXPECT_EQ(CountsOf(d), (Counts{0, 0, 0, 0, 1}));
}

// ---- The Zek form --------------------------------------------------------------------------------

namespace
{
  // PhysElement repeats Element and adds myNoPhysicsFlag; DynBody repeats Body and adds
  // myIsDynamic and myCenterOfMass. The pairs let the model hold objects with and without a
  // member, since some rules depend on its presence and not only on its value.
  const char* const locPhysicsTypes = R"(CLASS Vector3
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
SCRIPTCLASS NumberList
{
	NUMBER
}
SCRIPTCLASS TextList
{
	TEXT
}
SCRIPTCLASS VectorList
{
	Vector3
}
CLASS Element
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	TEXT myMaterial "none"
	DECIMAL myMass 0
	DECIMAL myRestFriction 0
	DECIMAL myElasticity 0
	NUMBER myPathingHullFlag 0
	NUMBER myUseForCollisions 0
	NumberList myIsBlocking
	VectorList myVerts
}
CLASS PhysElement
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	TEXT myMaterial "none"
	DECIMAL myMass 0
	DECIMAL myRestFriction 0
	DECIMAL myElasticity 0
	NUMBER myPathingHullFlag 0
	NUMBER myUseForCollisions 0
	NumberList myIsBlocking
	VectorList myVerts
	NUMBER myNoPhysicsFlag 0
}
SCRIPTCLASS ElementList
{
	Element
	PhysElement
}
CLASS Event
{
	NUMBER myType 0
	NUMBER myCount 0
	DECIMAL myDelay 0
	DECIMAL myRadius 0
	DECIMAL myStrength 0
	TEXT mySoundFilename ""
	TEXT myTriggerState ""
}
SCRIPTCLASS EventList
{
	Event
}
CLASS Body
{
	TEXT myName
	NUMBER myObjectIsCg 0
	TEXT myMeshBone ""
	NUMBER myIsWreck 0
	TEXT myWreckState ""
	TextList myStates
	ElementList myElements
	EventList myEvents
}
CLASS DynBody
{
	TEXT myName
	NUMBER myObjectIsCg 0
	TEXT myMeshBone ""
	NUMBER myIsWreck 0
	TEXT myWreckState ""
	TextList myStates
	ElementList myElements
	EventList myEvents
	NUMBER myIsDynamic 0
	Vector3 myCenterOfMass
}
SCRIPTCLASS BodyList
{
	Body
	DynBody
}
CLASS Joint
{
	TEXT myType "BALL_JOINT"
	TEXT myRB1 ""
	TEXT myRB2 ""
	Vector3 myPos
	Vector3 myVector1
}
SCRIPTCLASS JointList
{
	Joint
}
CLASS Explosion
{
	DECIMAL myDelay 0
	DECIMAL myDelayRndHi 0
	DECIMAL myDelayRndLo 0
	TEXT myBone ""
	TEXT myState ""
	DECIMAL myRadius 0
	DECIMAL myStrength 0
	TEXT mySoundFile ""
}
SCRIPTCLASS ExplosionList
{
	Explosion
}
)";

  // The INCLUDE must name the file SetUp writes the types to. Values are chosen so that a broken
  // rule shows: the mass of 1000 on the plain Element would turn the body's 40 into 1040.
  const char* const locPhysicsModel = R"(INCLUDE physics.velmtype

BodyList myRigidBodies
{
	Body Body(0)
	{
		myName "static"
		myObjectIsCg 1
		myMeshBone "root"
		myWreckState "HUR3"
		myStates
		{
			TEXT TEXT(0) "HUR3"
			TEXT TEXT(1) "STNDX"
			TEXT TEXT(2) "ab"
		}
		myElements
		{
			PhysElement PhysElement(0)
			{
				myMass 10
				myRestFriction 0.5
				myElasticity 0.25
				myUseForCollisions 1
			}
			PhysElement PhysElement(1)
			{
				myMass 30
				myRestFriction 0.25
				myElasticity 0.75
				myNoPhysicsFlag 0
				myPathingHullFlag 1
				myIsBlocking
				{
					NUMBER NUMBER(0) 1
					NUMBER NUMBER(1) 0
					NUMBER NUMBER(2) 1
					NUMBER NUMBER(3) 0
				}
			}
			Element Element(2)
			{
				myType 3
				myMass 1000
				myMaterial "rock"
				myVerts
				{
					Vector3 Vector3(0)
					{
						myX 1
						myY 2
						myZ 3
					}
					Vector3 Vector3(1)
					{
						myZ 4
					}
				}
			}
		}
		myEvents
		{
			Event Event(0)
			{
				myType 2
				myCount 5
				mySoundFilename "crash.wav"
			}
		}
	}
	DynBody DynBody(1)
	{
		myName "lid"
		myIsDynamic 0
		myIsWreck 1
		myWreckState "HUR2"
		myCenterOfMass
		{
			myY 1.5
		}
	}
}
JointList myJoints
{
	Joint Joint(0)
	{
		myType "HINGE_JOINT"
		myRB1 "static"
		myRB2 "lid"
	}
	Joint Joint(1)
	{
		myType "SPRING_JOINT"
	}
	Joint Joint(2)
	{
		myType "BALL_JOINT"
		myVector1
		{
			myY 1
		}
	}
}
TextList myRagDolls
{
	TEXT TEXT(0) "pelvis"
	TEXT TEXT(1) "head"
}
ExplosionList myExplosions
{
	Explosion Explosion(0)
	{
		myRadius 12
		myBone "tank"
	}
}
)";

  class PhysicsDataZek : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Saved before the change of folder, for TearDown. The INCLUDE and the name given to Create
      // are relative, so the temporary folder has to be the current one.
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      // The unnamed streams end with their statements, which flushes and closes both files before
      // Create reads them.
      std::ofstream(myDir.File("physics.velmtype")) << locPhysicsTypes;
      std::ofstream(myDir.File("model.velm")) << locPhysicsModel;
      // Only model.velm is on disk, so Create has to reach the text form from the .zek name.
      myDocument.reset(Zek::Create("model.zek", true));
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time myDir goes.
    void TearDown() override { std::filesystem::current_path(myOld); }

    // Members are destroyed in reverse order, so the document goes before the folder its files are
    // in. Keep myDir declared first.
    ZavTempDir myDir;
    std::filesystem::path myOld;
    std::unique_ptr<Zek> myDocument;
  };
}

TEST_F(PhysicsDataZek, MembersFollowTheirRules)
{
  ASSERT_NE(myDocument, nullptr);
  ZA3D_PhysicsData d;
  ASSERT_TRUE(d.ReadFromZek(myDocument.get()));
  ASSERT_EQ(d.myRigidBodies.Count(), 2);
  const ZA3D_PhysicsRigidBody& s = d.myRigidBodies[0];
  // No myIsDynamic: dynamic; myObjectIsCg is bit 1.
  EXPECT_EQ(s.myFlags, unsigned(ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG));
  // Only texts of exactly four characters become states.
  ASSERT_EQ(s.myStates.Count(), 1);
  EXPECT_STREQ(s.myStates[0].GetString(), "HUR3");
  // The wreck state counts only for a wreck.
  EXPECT_TRUE(s.myWreckState.IsEmpty());
  // Unlike the wreck state, the mesh bone is kept for a body that is no wreck.
  EXPECT_STREQ(s.myMeshBone.GetString(), "root");
  // Both elements with myNoPhysicsFlag 0 take part: mass summed, the rest
  // averaged; the one without the member does not (its mass is not read).
  ASSERT_EQ(s.myElements.Count(), 3);
  // 10 + 30 from the two PhysElements.
  EXPECT_FLOAT_EQ(s.myMass, 40.0f);
  // (0.5 + 0.25) / 2. Counting the third element as well would divide by 3 and give 0.25.
  EXPECT_FLOAT_EQ(s.myRestFriction, 0.375f);
  EXPECT_FLOAT_EQ(s.myElasticity, 0.5f);
  // The model leaves out myNoPhysicsFlag for this element, but its type declares it with the
  // default 0, and that is enough to take part.
  EXPECT_EQ(s.myElements[0].myFlags, unsigned(ZA3D_PHYSELEM_PHYSICS | ZA3D_PHYSELEM_USE_FOR_COLLISIONS));
  EXPECT_EQ(s.myElements[0].myBlockingMask, 0u);  // not a pathing-hull element
  EXPECT_EQ(s.myElements[1].myFlags, unsigned(ZA3D_PHYSELEM_PHYSICS | ZA3D_PHYSELEM_PATHING_HULL));
  // The mask starts with all bits set and each 0 in myIsBlocking clears the bit of its index. The
  // entries 1, 0, 1, 0 clear bits 1 and 3, giving 0xFFFFFFF5; bits past the end of the list stay
  // set.
  EXPECT_EQ(s.myElements[1].myBlockingMask, ~((1u << 1) | (1u << 3)));
  EXPECT_EQ(s.myElements[2].myFlags, 0u);
  EXPECT_STREQ(s.myElements[2].myMaterial.GetString(), "rock");
  // A convex mesh keeps its vertices as (x, y, z, 0).
  ASSERT_EQ(s.myElements[2].myVertices.Count(), 2);
  EXPECT_FLOAT_EQ(s.myElements[2].myVertices[0].myY, 2.0f);
  EXPECT_FLOAT_EQ(s.myElements[2].myVertices[1].myZ, 4.0f);
  EXPECT_FLOAT_EQ(s.myElements[2].myVertices[1].myW, 0.0f);
  EXPECT_EQ(s.myElements[0].myVertices.Count(), 0);
  ASSERT_EQ(s.myEvents.Count(), 1);
  EXPECT_EQ(s.myEvents[0].myCount, 5);
  EXPECT_STREQ(s.myEvents[0].mySoundFilename.GetString(), "crash.wav");

  const ZA3D_PhysicsRigidBody& l = d.myRigidBodies[1];
  // Here myIsDynamic is present and 0, which clears the bit that the first body got by lacking the
  // member.
  EXPECT_EQ(l.myFlags, 0u);
  EXPECT_STREQ(l.myWreckState.GetString(), "HUR2");
  EXPECT_EQ(l.myCenterOfMass, KC_Vector3f(0, 1.5f, 0));
  // No physics elements: the averages divide by 1.
  EXPECT_FLOAT_EQ(l.myRestFriction, 0.0f);

  // Unknown joint types are skipped; a zero axis becomes (1, 0, 0).
  ASSERT_EQ(d.myJoints.Count(), 2);
  // SPRING_JOINT stood between the two known joints. The list closes up over it, so the model's
  // third joint is found at index 1.
  EXPECT_EQ(d.myJoints[0].myType, int(ZA3D_PHYSJOINT_HINGE));
  EXPECT_STREQ(d.myJoints[0].myRB2.GetString(), "lid");
  EXPECT_EQ(d.myJoints[0].myVector1, KC_Vector3f(1, 0, 0));
  EXPECT_EQ(d.myJoints[1].myType, int(ZA3D_PHYSJOINT_BALL));
  // An axis the model does give is kept; only the zero one is replaced.
  EXPECT_EQ(d.myJoints[1].myVector1, KC_Vector3f(0, 1, 0));
  // Any ragdoll entries make one marker.
  EXPECT_EQ(d.myRagDolls.Count(), 1);
  ASSERT_EQ(d.myExplosions.Count(), 1);
  EXPECT_FLOAT_EQ(d.myExplosions[0].myRadius, 12.0f);
  // The Explosion type has no probability member, so the field stays 0; only the binary form fills
  // it.
  EXPECT_FLOAT_EQ(d.myExplosions[0].myProbability, 0.0f);
  EXPECT_STREQ(d.myExplosions[0].myBone.GetString(), "tank");

  // A null document is refused, and the bodies read earlier must still be there afterwards.
  EXPECT_FALSE(d.ReadFromZek(nullptr));
  EXPECT_EQ(d.myRigidBodies.Count(), 2);
}
