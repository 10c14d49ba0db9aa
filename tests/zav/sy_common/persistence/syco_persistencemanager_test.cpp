// Persistence: keys, members, dynamic members, pointers linked whatever the
// creation order, times relative to the game clock, and damaged streams.
#include "syco_persistencemanager.h"

#include "kf_file.h"
#include "ki_time.h"
#include "kc_stringutils.h"
#include "syco_persistencestream.h"
#include "syco_persistent.h"
#include "syco_persistentmember.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Units and squads hold pointers to each other, so one of the two classes has to be declared ahead
// of its definition.
class TestSquad;

// The main test subject, with a member of each record kind: raw memory, text, wide text, pointer
// and time. Two pointer members of different classes let the tests link units to each other and to
// a squad.
class TestUnit : public SYCO_Persistent<TestUnit>
{
public:
  // Key 0 asks for a new key, one above the largest in use; any other value is taken as the
  // object's key, which is how a load matches a new object to its saved lump. The values set here
  // are what stays when the load has no record for a member, so the tests compare with 100, null
  // and empty text.
  explicit TestUnit(uint32_t aKey = 0)
    : SYCO_Persistent<TestUnit>(aKey), myHealth(100), myTarget(nullptr), mySquad(nullptr), myTimer(-1.0f)
  {
    // The record carries this size, and a load takes it only if the sizes agree. An 8-byte
    // "myHealth" in a save leaves these 4 bytes at 100.
    AddMemoryMember("myHealth", &myHealth, sizeof(myHealth));
    AddStringMember("myName", myName);
    AddLocStringMember("myTitle", myTitle);
    AddPointerMember("myTarget", myTarget);
    AddPointerMember("mySquad", mySquad);
    // A time is saved as its distance from the game clock. Saved as 110 at clock 100 it is stored
    // as 10, and loaded at clock 500 it becomes 510.
    AddTimeMember("myTimer", myTimer);
    // This comes after the members are added, because it fills the members registered so far.
    // While a load is open, constructing the object is what restores it. Pointers have their final
    // value only after FinishLoad, since a target may be constructed later.
    LoadMembers();
  }
  int32_t myHealth;
  KC_String myName;
  KC_Str<KC_LocChar, 0> myTitle;
  // Neither pointer owns its target; the tests delete units and squads separately.
  TestUnit* myTarget;
  TestSquad* mySquad;
  float myTimer;
};
// The order of these definitions shows in the stream: the layout test expects the TestUnit
// database ahead of TestSquad, whatever order the objects were created in.
SYCO_DEFINE_PERSISTENT(TestUnit)

// A squad describes its orders as dynamic members.
class TestSquad : public SYCO_Persistent<TestSquad>
{
public:
  explicit TestSquad(uint32_t aKey = 0) : SYCO_Persistent<TestSquad>(aKey), myLeader(nullptr)
  {
    AddPointerMember("myLeader", myLeader);
    LoadMembers();
  }
  // Called while saving to describe what the fixed members cannot, here a list of any length. Each
  // order becomes one dynamic member, and CreateDynamicMember turns each of them back into entries
  // of the parallel vectors on load.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override
  {
    for (size_t i = 0; i < myOrders.size(); ++i)
    {
      // Type name and key together must be unique within the lump. Counting from i + 1 gives the
      // orders keys 1, 2 and so on; a repeated pair would return null and end the save of this
      // object with false.
      SYCO_PersistentDynamicMember* dm = aLump.PersistDynamicMember("TestSquad::order", (uint32_t)i + 1);
      if (!dm)
        return false;
      dm->AddParameter("text", myOrders[i].c_str());
      // The parameters cover the int, float, text and wide text forms. "off" is an int 0 so that
      // reading it as a bool has a false case beside the true one from "weight".
      dm->AddParameter("index", (int)i);
      dm->AddParameter("weight", 1.5f);
      dm->AddParameter("off", 0);
      dm->AddLocStringParameter("label", u"Ordre \u00e9");
    }
    return true;
  }
  // Called once for each saved dynamic member. It appends to all vectors together, so that one
  // index describes one order throughout. Returning false tells the caller that the type is not
  // known to this class.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override
  {
    if (aMember.myTypeName != "TestSquad::order")
      return false;
    myOrders.push_back(aMember.GetParameterValueString("text"));
    myWeights.push_back(aMember.GetParameterValueFloat("weight"));
    // "weight" is read back as float, text and bool to test the conversions of one stored value:
    // 1.5 comes back as 1.5f, as "1.500000" and as true.
    myWeightTexts.push_back(aMember.GetParameterValueString("weight"));
    myIndices.push_back(aMember.GetParameterValueInt("index"));
    myFlags.push_back(aMember.GetParameterValueBool("weight"));
    myOffFlags.push_back(aMember.GetParameterValueBool("off"));
    // Only the outcome of the comparison is kept, so the wide text is not needed after this call.
    myLabels.push_back(KC_StrCmpW(aMember.GetParameterValueLocString("label"), u"Ordre \u00e9") == 0);
    return true;
  }
  TestUnit* myLeader;
  std::vector<std::string> myOrders, myWeightTexts;
  std::vector<float> myWeights;
  std::vector<int> myIndices;
  std::vector<bool> myFlags, myOffFlags, myLabels;
};
SYCO_DEFINE_PERSISTENT(TestSquad)

// A class that is never saved in these tests.
class TestOther : public SYCO_Persistent<TestOther>
{
public:
  explicit TestOther(uint32_t aKey = 0) : SYCO_Persistent<TestOther>(aKey), myValue(5)
  {
    AddMemoryMember("myValue", &myValue, sizeof(myValue));
    // The result is kept because a constructor cannot return it. The tests check that it is true
    // both with no load open and when the save holds no database for this class.
    myLoadResult = LoadMembers();
  }
  int myValue;
  bool myLoadResult;
};
SYCO_DEFINE_PERSISTENT(TestOther)

namespace
{
  // Wraps the save and load calls with files in a temporary folder, and puts the shared manager
  // state back after each test. The manager, the instance lists and the clock are static, so
  // anything left in them would reach the next test.
  class SycoPersistenceTest : public ::testing::Test
  {
  protected:
    // A failed ASSERT leaves the test at once, perhaps with a load open and objects made with
    // plain new still alive. The load is ended first, while those objects exist, and then they are
    // deleted. Later tests count on this: with no instance left, the next unit gets key 1 again.
    void TearDown() override
    {
      if (SYCO_PersistenceManager::IsLoading())
        SYCO_PersistenceManager::FinishLoad();
      SYCO_PersistentInstanceManager<TestUnit>::ourInstance.DeleteAllInstances();
      SYCO_PersistentInstanceManager<TestSquad>::ourInstance.DeleteAllInstances();
      SYCO_PersistentInstanceManager<TestOther>::ourInstance.DeleteAllInstances();
      KI_Time::ourCurrentTime = 0.0f;
    }
    bool Save(const std::string& aName)
    {
      KF_File locFile;
      if (!locFile.Open(myDir.File(aName).c_str(), KF_File::OPEN_WRITE))
        return false;
      const bool locResult = SYCO_PersistenceManager::Save(aName.c_str(), locFile);
      // Close stands first so that it runs even when the save failed; with the operands swapped, a
      // false result would skip it. A failed close also counts as a failed save.
      return locFile.Close() && locResult;
    }
    bool StartLoad(const std::string& aName)
    {
      KF_File locFile;
      if (!locFile.Open(myDir.File(aName).c_str(), KF_File::OPEN_READ))
        return false;
      // The file object ends with this function, before any test object is constructed. What the
      // constructors and FinishLoad need must therefore have been read by the time this returns.
      return SYCO_PersistenceManager::StartLoad(aName.c_str(), locFile);
    }
    ZavTempDir myDir;
  };

  // Two units and a squad that point at each other.
  struct Scene
  {
    // Plain pointers without ownership: the test that calls MakeScene deletes the three objects,
    // in most tests right after saving so that their keys are free for the load.
    TestSquad* mySquad;
    TestUnit* myFirst;
    TestUnit* mySecond;
  };

  // Builds a ring of references, so that no creation order has every target ready before it is
  // needed. With no older instances the keys are squad 1, first unit 1 and second unit 2, and the
  // tests use these numbers directly. The second unit's squad stays null to cover the saving of a
  // null pointer.
  Scene MakeScene()
  {
    Scene s;
    s.mySquad = new TestSquad();
    // The first unit has to be constructed before the second, as that order decides which gets key
    // 1 and which gets key 2.
    s.myFirst = new TestUnit();
    s.mySecond = new TestUnit();
    s.myFirst->myHealth = 73;
    s.myFirst->myName = "first";
    s.myFirst->myTitle = u"Sergent \u00e0 pied";
    s.myFirst->myTarget = s.mySecond;
    s.myFirst->mySquad = s.mySquad;
    s.mySecond->myTarget = s.myFirst;
    s.mySecond->myHealth = -4;
    s.mySquad->myLeader = s.myFirst;
    s.mySquad->myOrders = {"hold", "advance"};
    return s;
  }
}

// Follows the key counter through requested, automatic and released keys, then looks objects up by
// class name and key and by address.
TEST_F(SycoPersistenceTest, KeysAreOneMoreThanTheLargest)
{
  std::unique_ptr<TestUnit> a(new TestUnit());
  EXPECT_EQ(a->GetKey(), 1u);
  std::unique_ptr<TestUnit> b(new TestUnit(5));
  std::unique_ptr<TestUnit> c(new TestUnit(3));
  std::unique_ptr<TestUnit> d(new TestUnit());
  // The keys in use are 1, 5 and 3. The new key is 5 + 1 = 6; the gaps at 2 and 4 are not filled.
  EXPECT_EQ(d->GetKey(), 6u);
  d.reset();
  std::unique_ptr<TestUnit> e(new TestUnit());
  // Destroying the last holder of key 6 lowers the largest key to 5, so 6 is given out again. A
  // key therefore identifies an object only while that object lives.
  EXPECT_EQ(e->GetKey(), 6u);
  // The count covers a, b, c and e; the destroyed d has left the list.
  EXPECT_EQ(SYCO_PersistentInstanceManager<TestUnit>::ourInstance.GetInstanceCount(), 4);
  // Keys are counted per class.
  std::unique_ptr<TestSquad> s(new TestSquad());
  EXPECT_EQ(s->GetKey(), 1u);
  // A requested key in use is reported; both objects keep it.
  ZavAssertCatcher locCatcher;
  std::unique_ptr<TestUnit> f(new TestUnit(5));
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(f->GetKey(), 5u);
  EXPECT_EQ(SYCO_PersistenceManager::FindInstance("TestUnit", 3), c.get());
  EXPECT_EQ(SYCO_PersistenceManager::FindInstance("TestSquad", 3), nullptr);
  // Class names are matched with their case, and a key is looked up only within the named class.
  EXPECT_EQ(SYCO_PersistenceManager::FindInstance("testunit", 3), nullptr);
  const char* locType = nullptr;
  uint32_t locKey = 0;
  // The way back from an address to a class name and key, handed out through the two reference
  // arguments.
  EXPECT_TRUE(SYCO_PersistenceManager::FindObjectForCurrentPointer(s.get(), locType, locKey));
  EXPECT_STREQ(locType, "TestSquad");
  EXPECT_EQ(locKey, 1u);
  EXPECT_STREQ(s->GetTypeName(), "TestSquad");
}

TEST_F(SycoPersistenceTest, ObjectsComeBackWithKeysValuesAndPointersInAnyOrder)
{
  KI_Time::ourCurrentTime = 100.0f;
  Scene s = MakeScene();
  // With the clock at 100, the two timers are stored as 10 and -5.
  s.myFirst->myTimer = 110.0f;  // 10 s in the future
  s.mySecond->myTimer = 95.0f;  // 5 s in the past
  ASSERT_TRUE(Save("scene.sav"));
  delete s.mySquad;
  delete s.myFirst;
  delete s.mySecond;

  // Three creation orders; each object is re-created with its saved key.
  for (int locOrder = 0; locOrder < 3; ++locOrder)
  {
    // The clock differs from the 100 at saving, so a timer restored as an absolute time would not
    // pass as a relative one.
    KI_Time::ourCurrentTime = 500.0f;
    ASSERT_TRUE(StartLoad("scene.sav"));
    EXPECT_TRUE(SYCO_PersistenceManager::IsLoading());
    TestSquad* locSquad = nullptr;
    TestUnit* locFirst = nullptr;
    TestUnit* locSecond = nullptr;
    if (locOrder == 0)
    {
      locSquad = new TestSquad(1);
      locFirst = new TestUnit(1);
      locSecond = new TestUnit(2);
    }
    else if (locOrder == 1)
    {
      locSecond = new TestUnit(2);
      locFirst = new TestUnit(1);
      locSquad = new TestSquad(1);
    }
    else
    {
      locFirst = new TestUnit(1);
      locSquad = new TestSquad(1);
      locSecond = new TestUnit(2);
    }
    // All objects must exist before this call, because it links the pointers by class and key. The
    // checks below would be too early ahead of it.
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    EXPECT_FALSE(SYCO_PersistenceManager::IsLoading());
    EXPECT_EQ(locFirst->myTarget, locSecond) << locOrder;
    EXPECT_EQ(locSecond->myTarget, locFirst) << locOrder;
    EXPECT_EQ(locFirst->mySquad, locSquad) << locOrder;
    EXPECT_EQ(locSecond->mySquad, nullptr) << locOrder;
    EXPECT_EQ(locSquad->myLeader, locFirst) << locOrder;
    EXPECT_EQ(locFirst->myHealth, 73);
    EXPECT_EQ(locSecond->myHealth, -4);
    EXPECT_STREQ(locFirst->myName, "first");
    EXPECT_EQ(KC_StrCmpW(locFirst->myTitle, u"Sergent \u00e0 pied"), 0);
    EXPECT_FLOAT_EQ(locFirst->myTimer, 510.0f);
    // A time that had already passed is not moved to the new clock: the stored -5 comes back as
    // -5, not as 495.
    EXPECT_FLOAT_EQ(locSecond->myTimer, -5.0f);
    ASSERT_EQ(locSquad->myOrders.size(), 2u);
    EXPECT_EQ(locSquad->myOrders[1], "advance");
    EXPECT_EQ(locSquad->myIndices[1], 1);
    EXPECT_EQ(locSquad->myWeightTexts[0], "1.500000");
    EXPECT_FLOAT_EQ(locSquad->myWeights[0], 1.5f);
    EXPECT_TRUE(locSquad->myFlags[0]);
    EXPECT_FALSE(locSquad->myOffFlags[0]);
    EXPECT_TRUE(locSquad->myLabels[1]);
    // The next pass constructs objects with the same keys, so these have to go first or the
    // requested keys would be in use.
    delete locSquad;
    delete locFirst;
    delete locSecond;
  }
}

TEST_F(SycoPersistenceTest, TheStreamLayoutAndRegistrationOrder)
{
  Scene s = MakeScene();
  ASSERT_TRUE(Save("layout.sav"));
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(myDir.File("layout.sav").c_str(), KF_File::OPEN_READ));
  // Reads the stream straight into its directory of databases, lumps and records, without the
  // manager and without creating objects. The caller owns the result.
  std::unique_ptr<SYCO_PersistenceDirectoryRead> locRead(SYCO_PersistenceDirectoryRead::Create(locFile));
  ASSERT_TRUE(locRead);
  // TestOther has no instance and writes no database block.
  ASSERT_EQ(locRead->myDatabases.Count(), 2);
  EXPECT_STREQ(locRead->myDatabases[0]->myName, "TestUnit");
  EXPECT_STREQ(locRead->myDatabases[1]->myName, "TestSquad");
  const SYCO_PersistenceDatabaseReadLump* l = locRead->FindDatabase("TestUnit")->FindLump(1);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->GetPointerMembers().Count(), 2);
  const SYCO_PersistenceDatabaseReadLump::PointerMember* p = l->FindPointerMember("myTarget");
  ASSERT_TRUE(p);
  EXPECT_STREQ(p->myClassName, "TestUnit");
  // The target is stored as a class name and a key. Key 2 is the second unit, which MakeScene
  // constructed after the first.
  EXPECT_EQ(p->myKey, 2u);
  const SYCO_PersistenceDatabaseReadLump::MemoryMember* m = l->FindMemoryMember("myHealth");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->mySize, 4u);
  // A null pointer saves an empty class name and key 0.
  const SYCO_PersistenceDatabaseReadLump* l2 = locRead->FindDatabase("TestUnit")->FindLump(2);
  EXPECT_TRUE(l2->FindPointerMember("mySquad")->myClassName.IsEmpty());
  EXPECT_EQ(l2->FindPointerMember("mySquad")->myKey, 0u);
  EXPECT_EQ(locRead->FindDatabase("TestSquad")->FindLump(1)->myDynamicMembers.Count(), 2);
  // Reading has used up the file to its last byte, so writer and reader agree on the length of
  // every field.
  EXPECT_EQ(locFile.GetPos(), locFile.GetSize());
  delete s.mySquad;
  delete s.myFirst;
  delete s.mySecond;
}

TEST_F(SycoPersistenceTest, MissingLumpsDatabasesAndSizesKeepConstructedValues)
{
  Scene s = MakeScene();
  ASSERT_TRUE(Save("partial.sav"));
  delete s.mySquad;
  delete s.myFirst;
  delete s.mySecond;
  // Not loading: nothing changes.
  std::unique_ptr<TestOther> locIdle(new TestOther());
  EXPECT_TRUE(locIdle->myLoadResult);
  locIdle.reset();

  ASSERT_TRUE(StartLoad("partial.sav"));
  // Key 9 has no lump in the save, which is no error: the unit keeps its constructed values, and
  // the load can still finish with true.
  std::unique_ptr<TestUnit> locNew(new TestUnit(9));
  EXPECT_EQ(locNew->myHealth, 100);
  EXPECT_TRUE(locNew->myName.IsEmpty());
  {
    // A class the save does not hold, with members: an assertion.
    ZavAssertCatcher locCatcher;
    // Here the whole class is absent from the save. That raises one assertion, yet LoadMembers
    // returns true and myValue stays 5.
    std::unique_ptr<TestOther> locOther(new TestOther());
    EXPECT_TRUE(locOther->myLoadResult);
    EXPECT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locOther->myValue, 5);
  }
  EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // FinishLoad without a load.
  EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
}

TEST_F(SycoPersistenceTest, AMemoryRecordOfAnotherSizeIsIgnored)
{
  // Written by hand: TestUnit 1 with an 8-byte "myHealth".
  {
    int64_t locWide = 0x1122334455667788LL;
    SYCO_PersistentMemoryMember locMember("myHealth", &locWide, sizeof(locWide));
    SYCO_PersistenceDirectoryWrite locWrite;
    SYCO_PersistenceDatabaseWrite* locDatabase = locWrite.CreateDatabase("TestUnit");
    ASSERT_TRUE(locDatabase);
    // A class name can be entered only once in a directory; the second request gets null rather
    // than the existing database.
    EXPECT_EQ(locWrite.CreateDatabase("TestUnit"), nullptr);
    ASSERT_TRUE(locDatabase->GetLump(1)->AddMember(&locMember));
    KF_File locFile(myDir.File("wide.sav").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locWrite.Persist(locFile));
    ASSERT_TRUE(locFile.Close());
  }
  ASSERT_TRUE(StartLoad("wide.sav"));
  std::unique_ptr<TestUnit> u(new TestUnit(1));
  // The record is found by name, but its 8 bytes do not match the 4 of the member, so nothing is
  // copied and 100 remains.
  EXPECT_EQ(u->myHealth, 100);
  EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
}

// A lump of many records: far more than a first block holds, one far
// larger than any block, empty ones and a name used twice, all of one lump.
TEST_F(SycoPersistenceTest, ALumpOfManyAndLargeRecordsReadsBackWhole)
{
  // The nine sizes repeat over the 60 records. Record 59 gets size 0, as 59 % 9 = 5, and is named
  // "m0" again, so the two records of that name differ: the first has 4 bytes, the last none.
  const std::vector<uint32_t> locSizes = {4, 0, 100000, 4, 7, 0, 70000, 1, 300};
  std::vector<std::vector<uint8_t>> locBytes;
  std::vector<std::unique_ptr<SYCO_PersistentMemoryMember>> locMembers;
  std::vector<std::string> locNames;
  KC_String locText = "text";
  SYCO_PersistentStringMember locString("myText", locText);
  for (int k = 0; k < 60; ++k)
  {
    const uint32_t n = locSizes[(size_t)k % locSizes.size()];
    std::vector<uint8_t> b(n);
    // The pattern depends on both the record and the position. As 31 is odd, the first bytes of
    // the 60 records all differ modulo 256, so a record read from the wrong place does not match.
    for (uint32_t i = 0; i < n; ++i)
      b[i] = (uint8_t)(k * 31 + i * 7);
    locBytes.push_back(std::move(b));
    locNames.push_back(k == 59 ? "m0" : "m" + std::to_string(k));
  }
  SYCO_PersistenceDirectoryWrite locWrite;
  SYCO_PersistenceDatabaseWriteLump* locLump = locWrite.CreateDatabase("TestUnit")->GetLump(1);
  for (int k = 0; k < 60; ++k)
  {
    // Names and bytes are complete before this loop starts. If locNames still grew here, short
    // strings could move and the pointers already taken from c_str() would no longer be valid.
    locMembers.emplace_back(new SYCO_PersistentMemoryMember(locNames[(size_t)k].c_str(), locBytes[(size_t)k].data(),
                                                            (uint32_t)locBytes[(size_t)k].size()));
    ASSERT_TRUE(locLump->AddMember(locMembers.back().get()));
    // A text record in the middle of the memory records checks that the reader sorts the kinds
    // into separate lists: the memory list still has 60 entries, in saved order.
    if (k == 30)
    {
      ASSERT_TRUE(locLump->AddMember(&locString));
    }
  }
  {
    KF_File locFile(myDir.File("many.sav").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locWrite.Persist(locFile));
    ASSERT_TRUE(locFile.Close());
  }
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(myDir.File("many.sav").c_str(), KF_File::OPEN_READ));
  std::unique_ptr<SYCO_PersistenceDirectoryRead> locRead(SYCO_PersistenceDirectoryRead::Create(locFile));
  ASSERT_TRUE(locRead);
  const SYCO_PersistenceDatabaseReadLump* l = locRead->FindDatabase("TestUnit")->FindLump(1);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->GetMemoryMembers().Count(), 60);
  for (int k = 0; k < 60; ++k)
  {
    const SYCO_PersistenceDatabaseReadLump::MemoryMember* m = l->GetMemoryMembers()[k];
    EXPECT_STREQ(m->myName, locNames[(size_t)k].c_str()) << k;
    ASSERT_EQ(m->mySize, (uint32_t)locBytes[(size_t)k].size()) << k;
    // The size is tested first because an empty record may have a null data pointer, which memcmp
    // must not be given even for a length of 0.
    EXPECT_TRUE(m->mySize == 0 || memcmp(m->myData, locBytes[(size_t)k].data(), m->mySize) == 0) << k;
  }
  // The first record of a name wins.
  EXPECT_EQ(l->FindMemoryMember("m0"), l->GetMemoryMembers()[0]);
  ASSERT_TRUE(l->FindStringMember("myText"));
  EXPECT_STREQ(l->FindStringMember("myText")->myValue, "text");
  EXPECT_EQ(locFile.GetPos(), locFile.GetSize());
}

TEST_F(SycoPersistenceTest, PointersWithoutTargets)
{
  // A pointer to no persistent object fails the validation; the save goes
  // on, and the record that never had a target asserts when written.
  int locNotPersistent = 0;
  std::unique_ptr<TestUnit> u(new TestUnit());
  // The address of a local int belongs to no registered instance, so the save cannot turn it into
  // a class name and key.
  u->myTarget = reinterpret_cast<TestUnit*>(&locNotPersistent);
  {
    ZavAssertCatcher locCatcher;
    EXPECT_TRUE(Save("dangling.sav"));
    ASSERT_EQ(locCatcher.Count(), 1);
    // This compares the source text of the asserted expression, so rewording that assertion, or
    // renaming a variable in it, needs the same change here.
    EXPECT_EQ(locCatcher.Expressions()[0], "myPointedAtTypeName[0] && myPointedAtInstance");
  }
  u->myTarget = nullptr;
  // Frees key 1, so that the first unit of the scene below gets it and can be re-created under
  // that number.
  u.reset();

  // A saved pointer whose target is never re-created fails FinishLoad and
  // leaves the pointer as it was.
  Scene s = MakeScene();
  ASSERT_TRUE(Save("orphan.sav"));
  delete s.mySquad;
  delete s.myFirst;
  delete s.mySecond;
  ASSERT_TRUE(StartLoad("orphan.sav"));
  std::unique_ptr<TestUnit> locFirst(new TestUnit(1));
  // Unit 1 refers to unit 2 and squad 1, and neither was constructed during this load. A missing
  // target gives false but does not stop the load from ending.
  EXPECT_FALSE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(locFirst->myTarget, nullptr);
}

TEST_F(SycoPersistenceTest, DuplicateDynamicMembersAndUnknownParameters)
{
  SYCO_PersistenceDatabaseWriteLump locLump(1);
  ASSERT_TRUE(locLump.PersistDynamicMember("X", 1));
  ZavAssertCatcher locCatcher;
  // The pair of type "X" and key 1 is taken: the call asserts, returns null and leaves the list at
  // one entry. Key 2 of the same type is accepted.
  EXPECT_EQ(locLump.PersistDynamicMember("X", 1), nullptr);
  EXPECT_EQ(locLump.myDynamicMembers.Count(), 1);
  EXPECT_TRUE(locLump.PersistDynamicMember("X", 2));
  SYCO_PersistentDynamicMember dm("Y", 1);
  dm.AddParameter("a", 1.5f);
  EXPECT_EQ(dm.GetParameterValueString("missing"), nullptr);
  EXPECT_EQ(dm.GetParameterValueInt("missing"), 0);
  EXPECT_EQ(dm.GetParameterValueLocString("missing"), nullptr);
  // Reading the float 1.5 as an int drops the fraction and gives 1.
  EXPECT_EQ(dm.GetParameterValueInt("a"), 1);
  EXPECT_EQ(dm.GetPointer("none"), nullptr);
  // Five calls above ask for something duplicate or absent. The test asks for at least four
  // assertions and does not fix the exact number.
  EXPECT_GE(locCatcher.Count(), 4);
}

TEST_F(SycoPersistenceTest, LongStringsAreCutToTheirCountsLimit)
{
  KC_Str<KC_LocChar, 0> locLong(70000, u'w');
  {
    ZavDebugCapture locLog;
    KF_File locFile(myDir.File("wide.bin").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(SYCO_WriteLocString(locFile, locLong, "myTitle"));
    ASSERT_TRUE(SYCO_WriteShortString(locFile, std::string(70000, 'n').c_str(), "myMission"));
    ASSERT_TRUE(SYCO_WriteSizedString(locFile, "sized"));
    ASSERT_TRUE(locFile.Close());
    EXPECT_EQ(locLog.CountErrors("'myTitle' holds 70000 characters, only the first 65535"), 1);
    EXPECT_EQ(locLog.CountErrors("'myMission' holds 70000 bytes, only the first 65535"), 1);
  }
  KF_File locFile(myDir.File("wide.bin").c_str(), KF_File::OPEN_READ);
  // The wide text takes a 2-byte count and 65535 units of 2 bytes, the short string a 2-byte count
  // and 65535 bytes, the sized string a 4-byte count and 5 bytes: 196618 bytes in all. 65535 is
  // the largest value a 2-byte count can hold.
  ASSERT_EQ(locFile.GetSize(), 2u + 2u * 65535u + 2u + 65535u + 4u + 5u);
  KC_Str<KC_LocChar, 0> locBack;
  ASSERT_TRUE(SYCO_ReadLocString(locFile, locBack));
  EXPECT_EQ(locBack.GetLength(), 65535);
  KC_String locShort, locSized;
  // The strings have no markers between them, so they must be read in the order and with the
  // formats they were written in.
  ASSERT_TRUE(SYCO_ReadShortString(locFile, locShort));
  EXPECT_EQ(locShort.GetLength(), 65535);
  ASSERT_TRUE(SYCO_ReadSizedString(locFile, locSized));
  EXPECT_STREQ(locSized, "sized");
  // The position is at the end of the file, so there is no count left to read and the call reports
  // failure.
  EXPECT_FALSE(SYCO_ReadSizedString(locFile, locSized));
}

TEST_F(SycoPersistenceTest, DamagedStreamsAreRejected)
{
  Scene s = MakeScene();
  ASSERT_TRUE(Save("good.sav"));
  delete s.mySquad;
  delete s.myFirst;
  delete s.mySecond;
  const std::vector<unsigned char> locGood = SycoReadBinaryFile(myDir.File("good.sav"));
  ASSERT_GT(locGood.size(), 100u);
  // Every truncation fails the load; the manager stays idle.
  for (size_t n = 0; n < locGood.size(); ++n)
  {
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("cut.sav"),
                                    std::vector<unsigned char>(locGood.begin(), locGood.begin() + (long)n)));
    EXPECT_FALSE(StartLoad("cut.sav")) << n;
    ASSERT_FALSE(SYCO_PersistenceManager::IsLoading());
  }
  // A member kind of 5 fails the whole load.
  std::vector<unsigned char> locKind = locGood;
  // directory count, name length + "TestUnit", lump count, key, member count
  const size_t locFirstKind = 4 + 4 + 8 + 4 + 4 + 4;
  // The offset adds up to 28. The kind is a little-endian 4-byte number, so this byte is its
  // lowest and setting it to 5 changes the whole kind to 5. The check guards the offset against a
  // change of layout.
  ASSERT_EQ(locKind[locFirstKind], 1);  // the first member is a memory record
  locKind[locFirstKind] = 5;
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("kind.sav"), locKind));
  EXPECT_FALSE(StartLoad("kind.sav"));
  // Counts far beyond the stream.
  std::vector<unsigned char> locCount = locGood;
  // The count of 2 becomes 0x7F0000FF, a little over two thousand million and still positive as a
  // signed int, so a test for negative counts alone would not catch it.
  locCount[0] = 0xFF;
  locCount[3] = 0x7F;
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("count.sav"), locCount));
  EXPECT_FALSE(StartLoad("count.sav"));
  // Any single flipped byte loads or is refused, never more.
  for (size_t i = 0; i < locGood.size(); ++i)
  {
    std::vector<unsigned char> locFlipped = locGood;
    // Inverts four of the eight bits, so the byte always changes, whatever its value was.
    locFlipped[i] ^= 0xA5;
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("flip.sav"), locFlipped));
    // Both outcomes are accepted, as some flips only alter a value or a letter of a name. An
    // accepted stream must be finished, though, so that the manager is idle before the next round.
    // The result of FinishLoad is not checked.
    if (StartLoad("flip.sav"))
      SYCO_PersistenceManager::FinishLoad();
  }
  EXPECT_FALSE(SYCO_PersistenceManager::IsLoading());
}

TEST(SycoPersistenceDatabases, DuplicateAndUnknownDatabases)
{
  SYCO_PersistenceManager::Database locDatabase("TestLocal");
  // Taken as a base value because the persistent classes of the program have databases here too;
  // only differences from it are meaningful.
  const int locBefore = SYCO_PersistenceManager::GetInstance()->GetNumDatabases();
  SYCO_PersistenceManager::AddDatabase(&locDatabase);
  ZavAssertCatcher locCatcher;
  SYCO_PersistenceManager::AddDatabase(&locDatabase);
  EXPECT_EQ(locCatcher.Count(), 1);
  // The second registration asserts but still takes effect, so the same database is listed twice.
  EXPECT_EQ(SYCO_PersistenceManager::GetInstance()->GetNumDatabases(), locBefore + 2);
  SYCO_PersistenceManager::RemoveDatabase(&locDatabase);
  SYCO_PersistenceManager::RemoveDatabase(&locDatabase);
  EXPECT_EQ(SYCO_PersistenceManager::GetInstance()->GetNumDatabases(), locBefore);
  // Each removal takes out one entry. Two have restored the old count, so this third finds nothing
  // and raises the second assertion.
  SYCO_PersistenceManager::RemoveDatabase(&locDatabase);
  EXPECT_EQ(locCatcher.Count(), 2);
}

namespace
{
  // A stream written byte by byte as its layout says (little-endian counts,
  // u32-sized names), independent of the writers; At() marks where the next
  // field starts, for the byte positions the load's errors name.
  struct StreamBytes
  {
    std::vector<unsigned char> myBytes;
    size_t At() const { return myBytes.size(); }
    // Appends the lowest byte first, whatever the byte order of the machine: 0x41200000 becomes 00
    // 00 20 41. Like the other writers it returns the object, so that calls can be chained and end
    // in At().
    StreamBytes& U32(uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        myBytes.push_back((unsigned char)(aValue >> (8 * i)));
      return *this;
    }
    // Appends without a count or a terminator. Text with a zero inside must come as a std::string
    // built with an explicit length, since a plain literal would end at the zero.
    StreamBytes& Bytes(const std::string& someBytes)
    {
      myBytes.insert(myBytes.end(), someBytes.begin(), someBytes.end());
      return *this;
    }
    StreamBytes& Sized(const std::string& aText) { return U32((uint32_t)aText.size()).Bytes(aText); }
    // A memory record is kind 1, the sized name, the size 4 and the value. For a name of one
    // letter that is 4 + 5 + 4 + 4 = 17 bytes.
    StreamBytes& Memory(const std::string& aName, int32_t aValue)
    {
      return U32(1).Sized(aName).U32(4).U32((uint32_t)aValue);
    }
  };

  // Two int members of one class, for the order in which records are found.
  class TestPair : public SYCO_Persistent<TestPair>
  {
  public:
    // -1 marks a member that no record has reached; the saved values in the tests are positive, so
    // the two cannot be confused.
    explicit TestPair(uint32_t aKey = 0) : SYCO_Persistent<TestPair>(aKey), myA(-1), myB(-1), myC(-1)
    {
      AddMemoryMember("a", &myA, sizeof(myA));
      AddMemoryMember("b", &myB, sizeof(myB));
      AddMemoryMember("c", &myC, sizeof(myC));
      LoadMembers();
    }
    int32_t myA, myB, myC;
  };
}
SYCO_DEFINE_PERSISTENT(TestPair)

// Records are found by name whatever order they were saved in; of two
// records of a name the first wins; a record of another kind is not taken.
TEST_F(SycoPersistenceTest, RecordsAreFoundByNameInAnySavedOrder)
{
  struct Case
  {
    const char* myWhat;
    std::vector<std::pair<std::string, int32_t>> myRecords;
    // The expected members without the offset of the lump; -1 says that the case saves no record
    // of that name.
    int32_t myA, myB, myC;
  };
  const std::vector<Case> locCases = {
    {"registering order", {{"a", 1}, {"b", 2}, {"c", 3}}, 1, 2, 3},
    {"reversed", {{"c", 3}, {"b", 2}, {"a", 1}}, 1, 2, 3},
    {"shuffled, one missing", {{"c", 3}, {"a", 1}}, 1, -1, 3},
    {"a name twice", {{"a", 1}, {"b", 2}, {"a", 7}, {"c", 3}}, 1, 2, 3},
    {"a name twice, the other first", {{"b", 2}, {"a", 1}, {"c", 3}, {"b", 8}}, 1, 2, 3},
    {"unknown names between", {{"x", 9}, {"a", 1}, {"y", 9}, {"b", 2}, {"c", 3}, {"z", 9}}, 1, 2, 3},
  };
  for (const Case& c : locCases)
  {
    StreamBytes b;
    b.U32(1).Sized("TestPair").U32(2);
    for (uint32_t locKey = 1; locKey <= 2; ++locKey)
    {
      // One is added to the count for the time record that follows the listed ones. A wrong count
      // would make the reader take the next fields for something else.
      b.U32(locKey).U32((uint32_t)c.myRecords.size() + 1);
      for (const auto& r : c.myRecords)
        b.Memory(r.first, r.second + (int32_t)locKey * 100);
      // A time record named like a memory member is of another kind.
      b.U32(4).Sized("a").U32(0);
      b.U32(0);
    }
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("order.sav"), b.myBytes));
    ASSERT_TRUE(StartLoad("order.sav")) << c.myWhat;
    // Restored out of key order.
    std::unique_ptr<TestPair> locSecond(new TestPair(2));
    std::unique_ptr<TestPair> locFirst(new TestPair(1));
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    const TestPair* locPairs[2] = {locFirst.get(), locSecond.get()};
    for (int k = 0; k < 2; ++k)
    {
      const int32_t locOffset = (k + 1) * 100;
      // Saved values are raised by 100 times the key, so that a value from the other lump shows
      // up. "a" saved as 1 is expected as 101 in lump 1 and 201 in lump 2, while -1 was never
      // saved and stays as it is.
      auto locExpected = [&](int32_t aValue) { return aValue < 0 ? aValue : aValue + locOffset; };
      EXPECT_EQ(locPairs[k]->myA, locExpected(c.myA)) << c.myWhat << " " << k;
      EXPECT_EQ(locPairs[k]->myB, locExpected(c.myB)) << c.myWhat << " " << k;
      EXPECT_EQ(locPairs[k]->myC, locExpected(c.myC)) << c.myWhat << " " << k;
    }
  }
}

namespace
{
  // Two int members with names longer than 8 bytes, alike up to their last.
  class TestLongNames : public SYCO_Persistent<TestLongNames>
  {
  public:
    explicit TestLongNames(uint32_t aKey = 0) : SYCO_Persistent<TestLongNames>(aKey), myX(-1), myY(-1)
    {
      // "position" fills exactly the first 8 bytes of both names, so they differ only behind
      // those, in the last of 10 letters.
      AddMemoryMember("position_x", &myX, sizeof(myX));
      AddMemoryMember("position_y", &myY, sizeof(myY));
      LoadMembers();
    }
    int32_t myX, myY;
  };
}
SYCO_DEFINE_PERSISTENT(TestLongNames)

// A lump that follows one of as many records, alike but for one kind or one
// byte of one name (among its first 8 or after them), still gives the first
// record of a name twice: lump 1 has distinct names, lump 2 the near copy
// with a name twice, lump 3 the same bytes as lump 2.
TEST_F(SycoPersistenceTest, NeighbourLumpsAlikeButForOneByteKeepTheFirstRecordOfAName)
{
  struct Record
  {
    // Uses kind 1 for memory and kind 4 for time, the only two in the cases below. The writing
    // loop depends on this, as it adds a size for kind 1 alone.
    uint32_t myKind;
    std::string myName;
    int32_t myValue;
  };
  struct Case
  {
    const char* myWhat;
    const char* myClass;
    // myFirst is written as lump 1, mySecond as lumps 2 and 3. Both lists of a case have the same
    // number of records.
    std::vector<Record> myFirst, mySecond;
    // The first value is for "a" or "position_x", the second for "b" or "position_y", before the
    // offset of the lump is added.
    int32_t myExpected[2];
  };
  const std::vector<Case> locCases = {
    {"short names, one byte", "TestPair", {{1, "b", 5}, {1, "a", 6}, {1, "c", 7}}, {{1, "b", 5}, {1, "a", 6}, {1, "b", 7}},
     {6, 5}},
    {"short names, one kind", "TestPair", {{1, "b", 5}, {1, "a", 6}, {4, "b", 0}}, {{1, "b", 5}, {1, "a", 6}, {1, "b", 7}},
     {6, 5}},
    {"long names, the last byte", "TestLongNames",
     {{1, "position_y", 5}, {1, "position_x", 6}, {1, "position_z", 7}},
     {{1, "position_y", 5}, {1, "position_x", 6}, {1, "position_y", 7}},
     {6, 5}},
    {"long names, the first byte", "TestLongNames",
     {{1, "position_y", 5}, {1, "position_x", 6}, {1, "Position_y", 7}},
     {{1, "position_y", 5}, {1, "position_x", 6}, {1, "position_y", 7}},
     {6, 5}},
  };
  for (const Case& c : locCases)
  {
    StreamBytes b;
    b.U32(1).Sized(c.myClass).U32(3);
    for (uint32_t locKey = 1; locKey <= 3; ++locKey)
    {
      const std::vector<Record>& locRecords = locKey == 1 ? c.myFirst : c.mySecond;
      b.U32(locKey).U32((uint32_t)locRecords.size());
      for (const Record& r : locRecords)
      {
        // A time record holds its 4 bytes without a size.
        b.U32(r.myKind).Sized(r.myName);
        if (r.myKind == 1)
          b.U32(4);
        b.U32((uint32_t)(r.myValue + (int32_t)locKey * 100));
      }
      b.U32(0);
    }
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("near.sav"), b.myBytes));
    ASSERT_TRUE(StartLoad("near.sav")) << c.myWhat;
    int32_t locValues[3][2];
    // The two classes share no common member names, so each has its own branch. Both copy into
    // locValues, because the objects end with their branch, which also frees keys 1 to 3 for the
    // next case.
    if (std::string(c.myClass) == "TestPair")
    {
      std::vector<std::unique_ptr<TestPair>> locObjects;
      for (uint32_t locKey = 1; locKey <= 3; ++locKey)
        locObjects.emplace_back(new TestPair(locKey));
      ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
      for (int k = 0; k < 3; ++k)
      {
        locValues[k][0] = locObjects[(size_t)k]->myA;
        locValues[k][1] = locObjects[(size_t)k]->myB;
      }
    }
    else
    {
      std::vector<std::unique_ptr<TestLongNames>> locObjects;
      for (uint32_t locKey = 1; locKey <= 3; ++locKey)
        locObjects.emplace_back(new TestLongNames(locKey));
      ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
      for (int k = 0; k < 3; ++k)
      {
        locValues[k][0] = locObjects[(size_t)k]->myX;
        locValues[k][1] = locObjects[(size_t)k]->myY;
      }
    }
    // Lump 1: a (or x) 6, b (or y) 5 as saved; lumps 2 and 3 the first of
    // the name twice.
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_EQ(locValues[k][0], c.myExpected[0] + (k + 1) * 100) << c.myWhat << " lump " << k + 1;
      // In lump 2 "b" is saved as 205 and again as 207, and 205 is expected. In lump 1 the third
      // record has another name or kind, so a result carried over between the lumps would show.
      EXPECT_EQ(locValues[k][1], c.myExpected[1] + (k + 1) * 100) << c.myWhat << " lump " << k + 1;
    }
  }
}

// Each damage names the byte where reading stopped and what was wrong there,
// and the load keeps nothing.
// A key's lump is the first of that key in saved order, whatever the order
// of the finds: keys that rise, fall, repeat (at the start or after a rise)
// or restart lower in the next class. Each lump holds its place in its class
// as "v"; -1 is no lump.
TEST_F(SycoPersistenceTest, LumpsAreTheFirstOfTheirKeyInAnyOrderOfFinds)
{
  struct Case
  {
    const char* myWhat;
    std::vector<uint32_t> myKeys;
    // Keys to look up, in this order, with one entry of myExpected for each. The order matters
    // because the finds of a case all use the same database object.
    std::vector<uint32_t> myFinds;
    std::vector<int32_t> myExpected;
  };
  const std::vector<Case> locCases = {
    {"rising, in order then back", {1, 2, 3, 4}, {1, 2, 3, 4, 2, 1, 4, 5}, {0, 1, 2, 3, 1, 0, 3, -1}},
    {"rising, skipping ahead", {1, 2, 3, 4}, {3, 4, 1, 2, 2}, {2, 3, 0, 1, 1}},
    {"a key again after a rise", {1, 2, 5, 3, 5}, {1, 2, 5, 3, 5, 3, 5}, {0, 1, 2, 3, 2, 3, 2}},
    {"a key twice at the start", {2, 2, 3}, {2, 2, 3, 2}, {0, 0, 2, 0}},
    {"falling", {4, 3, 2, 1}, {4, 3, 2, 1, 3}, {0, 1, 2, 3, 1}},
    {"missing between", {10, 20, 30}, {10, 15, 20, 30, 31}, {0, -1, 1, 2, -1}},
  };
  for (const Case& c : locCases)
  {
    // The case's class after one whose keys end higher.
    StreamBytes b;
    b.U32(2).Sized("Before").U32(2);
    for (uint32_t locKey : {40u, 50u})
      b.U32(locKey).U32(1).Memory("v", (int32_t)locKey).U32(0);
    b.Sized("Keys").U32((uint32_t)c.myKeys.size());
    // Each lump stores its index in myKeys as its value, which tells lumps of equal key apart. For
    // the keys 1, 2, 5, 3, 5 a find of 5 must give 2, not 4.
    for (size_t i = 0; i < c.myKeys.size(); ++i)
      b.U32(c.myKeys[i]).U32(1).Memory("v", (int32_t)i).U32(0);
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("keys.sav"), b.myBytes));
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(myDir.File("keys.sav").c_str(), KF_File::OPEN_READ));
    // The directory is read directly, so "Before" and "Keys" need no persistent class behind them.
    std::unique_ptr<SYCO_PersistenceDirectoryRead> locRead(SYCO_PersistenceDirectoryRead::Create(locFile));
    ASSERT_TRUE(locRead) << c.myWhat;
    const SYCO_PersistenceDatabaseRead* locBefore = locRead->FindDatabase("Before");
    const SYCO_PersistenceDatabaseRead* locKeys = locRead->FindDatabase("Keys");
    ASSERT_TRUE(locBefore && locKeys);
    ASSERT_TRUE(locBefore->FindStoredLump(40) && locBefore->FindStoredLump(50));
    for (size_t i = 0; i < c.myFinds.size(); ++i)
    {
      // Every other find fills the record lists as well.
      const SYCO_PersistenceDatabaseReadLump* l =
        i % 2 ? locKeys->FindLump(c.myFinds[i]) : locKeys->FindStoredLump(c.myFinds[i]);
      int32_t locPlace = -1;
      if (l)
      {
        const uint8_t* v = l->FindStoredValue(1, "v");
        ASSERT_TRUE(v) << c.myWhat << " find " << i;
        // The returned pointer starts at the record's 4-byte size, so the value lies 4 bytes on.
        // It is copied with memcpy because the bytes in the stream need not be aligned for an int.
        memcpy(&locPlace, v + 4, 4);
      }
      EXPECT_EQ(locPlace, c.myExpected[i]) << c.myWhat << " find " << i << " of key " << c.myFinds[i];
    }
    // The finds in "Keys" have not disturbed the class before it: key 50 still gives its second
    // lump.
    EXPECT_EQ(locBefore->FindStoredLump(50), locBefore->myLumps[1]) << c.myWhat;
  }
}

TEST_F(SycoPersistenceTest, DamagedStreamsNameTheBytePosition)
{
  struct Case
  {
    const char* myWhat;
    std::vector<unsigned char> myBytes;
    // The byte the error must name. 0 means that the message is compared without a position.
    size_t myAt;
    const char* myError;
  };
  std::vector<Case> locCases;
  // Adds a case from a copy of the stream, so the caller can go on changing its own. aCut is the
  // number of bytes to keep; 0 keeps all.
  auto locAdd = [&](const char* aWhat, const StreamBytes& aStream, size_t anAt, const char* anError,
                    size_t aCut = 0) {
    std::vector<unsigned char> locBytes = aStream.myBytes;
    if (aCut)
      locBytes.resize(aCut);
    locCases.push_back({aWhat, locBytes, anAt, anError});
  };
  {
    // One database, one lump, one memory record; every field's start kept.
    StreamBytes b;
    // In this block each offset is the end of the field it is named after, and so the start of the
    // next one. locCount is 4, where the database name begins, and locName is 16, where the lump
    // count begins.
    const size_t locCount = b.U32(1).At();
    const size_t locName = b.Sized("TestUnit").At();
    const size_t locLumps = b.U32(1).At();
    const size_t locKey = b.U32(1).At();
    const size_t locMembers = b.U32(1).At();
    const size_t locKind = b.U32(1).At();
    const size_t locMemberName = b.Sized("myHealth").At();
    const size_t locSize = b.U32(4).At();
    const size_t locDynamic = b.U32(55).At();
    b.U32(0);
    locAdd("database count cut", b, 0, "database count past the end", 2);
    // The length at byte 4 is whole and only 4 of the 8 letters remain, so the error names byte 8,
    // where the letters start.
    locAdd("database name cut", b, locCount + 4, "database name past the end", locCount + 8);
    locAdd("lump count cut", b, locName, "lump count past the end", locName + 3);
    locAdd("member name cut", b, locMemberName - 8, "member name past the end", locMemberName - 1);
    locAdd("memory size cut", b, locMemberName, "memory record past the end", locMemberName + 2);
    locAdd("memory bytes cut", b, locSize, "memory record past the end", locSize + 3);
    locAdd("dynamic count cut", b, locDynamic, "dynamic member count past the end", locDynamic + 1);
    StreamBytes c = b;
    c.myBytes[0] = 100;
    // A count that can be read but is too large is reported at the byte behind it, here 4, whereas
    // a count that is cut off is reported at its own start.
    locAdd("database count too large", c, locCount, "database count past the end");
    c = b;
    c.myBytes[locName] = 0;
    locAdd("no lumps", c, locLumps, "a database without lumps");
    c = b;
    c.myBytes[locLumps] = 0;
    locAdd("key 0", c, locKey, "a lump with key 0");
    c = b;
    c.myBytes[locKey] = 200;
    locAdd("member count too large", c, locMembers, "member count past the end");
    c = b;
    // Only 8 bytes follow the size field, 4 of the value and 4 of the dynamic count, so a size of
    // 9 is the smallest that does not fit.
    c.myBytes[locMemberName] = 9;
    locAdd("memory size too large", c, locSize, "memory record past the end");
    c = b;
    c.myBytes[locDynamic] = 9;
    locAdd("dynamic count too large", c, locDynamic + 4, "dynamic member count past the end");
    c = b;
    c.myBytes[locMembers] = 7;
    locCases.push_back({"member kind 7", c.myBytes, 0, "invalid member type encountered (7)"});
    (void)locKind;
  }
  {
    StreamBytes b;
    b.U32(1).Sized("TestUnit").U32(1).U32(1).U32(0);
    const size_t locEnd = b.U32(0).At();
    // Both counts have to be read before the lump is known to be empty, so the position is behind
    // the second one.
    locAdd("empty lump", b, locEnd, "a lump with neither members nor dynamic members");
  }
  {
    // Records of the other kinds, each cut inside its value.
    struct Kind
    {
      uint32_t myKind;
      std::string myValue;
      size_t myFieldAt;  // where the failing field starts, within the value
      size_t myCut;      // bytes of the value kept
    };
    const std::vector<Kind> locKinds = {
      {0, std::string("\x03\x00", 2) + "a\0b\0", 2, 5},  // 3 wide units, 2 bytes short
      {0, std::string("\x03", 1), 0, 1},                   // the count itself cut
      {2, std::string("\x08\0\0\0", 4) + "TestUnit" + std::string("\x01\0\0\0", 4), 12, 14},
      {2, std::string("\x08\0\0\0", 4) + "Test", 4, 8},
      {3, std::string("\x05\0\0\0", 4) + "text", 4, 8},
      {4, std::string("\0\0\x80\x3f", 4), 0, 3},
    };
    for (const Kind& k : locKinds)
    {
      StreamBytes b;
      b.U32(1).Sized("TestUnit").U32(1).U32(1).U32(1).U32(k.myKind).Sized("myField");
      // The value starts at byte 43. For the pointer record cut inside its key, the error is
      // expected at 43 + 12 = 55 in a stream of 57 bytes.
      const size_t locValue = b.At();
      b.Bytes(k.myValue).U32(0).U32(0).U32(0).U32(0);
      // Bytes behind the cut would still pass the bounds: cut the stream.
      locAdd("record value cut", b, locValue + k.myFieldAt, "member record past the end", locValue + k.myCut);
    }
  }
  {
    // A dynamic member: type, key, parameters, wide parameters, pointers.
    StreamBytes b;
    b.U32(1).Sized("TestSquad").U32(1).U32(1).U32(0).U32(1);
    // Here, unlike in the block for the memory record, each offset is the start of the field it is
    // named after: locType is where the type's count begins and locParameters where the parameter
    // count begins.
    const size_t locType = b.At();
    b.Sized("order");
    const size_t locParameters = b.U32(1).At();
    const size_t locParameterName = b.U32(1).At();
    const size_t locParameterValue = b.Sized("text").At();
    const size_t locWide = b.Sized("hold").At();
    const size_t locWideName = b.U32(1).At();
    const size_t locWideValue = b.Sized("label").At();
    const size_t locPointers = b.Bytes(std::string("\x02\0h\0i\0", 6)).At();
    const size_t locPointerName = b.U32(1).At();
    const size_t locPointerClass = b.Sized("leader").At();
    const size_t locPointerKey = b.Sized("TestUnit").At();
    b.U32(1);
    // Counts of texts past the end (a cut would end the counts' bounds first).
    const std::vector<std::pair<size_t, const char*>> locTexts = {
      {locType, "truncated dynamic member"},  {locParameterName, "truncated parameter"},
      {locParameterValue, "truncated parameter"}, {locPointerClass, "truncated pointer"}};
    for (const auto& t : locTexts)
    {
      StreamBytes c = b;
      // Raises the lowest byte of a text's 4-byte count to 200, more than the whole stream holds.
      // The count itself is readable, so the error is expected 4 bytes on, where the text starts.
      c.myBytes[t.first] = 200;
      locAdd(t.second, c, t.first + 4, t.second);
    }
    StreamBytes c = b;
    c.myBytes[locWideValue] = 200;
    // A wide text has a 2-byte count, so its characters start 2 bytes on and not 4.
    locAdd("wide value past the end", c, locWideValue + 2, "truncated wide parameter");
    locAdd("pointer key cut", b, locPointerKey, "truncated pointer", locPointerKey + 3);
    c = b;
    c.myBytes[locParameters] = 200;
    locAdd("parameter count too large", c, locParameterName, "parameter count past the end");
    c = b;
    c.myBytes[locWide] = 200;
    locAdd("wide count too large", c, locWideName, "wide parameter count past the end");
    c = b;
    c.myBytes[locPointers] = 200;
    locAdd("pointer count too large", c, locPointerName, "pointer count past the end");
    // The whole stream loads.
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("dynamic.sav"), b.myBytes));
    // Shows that the cases above fail through their damage and not through the base stream. No
    // squad is constructed, so the pointer inside the dynamic member is never asked for and
    // FinishLoad still returns true.
    ASSERT_TRUE(StartLoad("dynamic.sav"));
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  for (const Case& c : locCases)
  {
    ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("damaged.sav"), c.myBytes));
    ZavDebugCapture locLog;
    EXPECT_FALSE(StartLoad("damaged.sav")) << c.myWhat;
    EXPECT_FALSE(SYCO_PersistenceManager::IsLoading()) << c.myWhat;
    const std::string locExpected =
      c.myAt ? "at byte " + std::to_string(c.myAt) + ": " + c.myError : std::string(c.myError);
    EXPECT_EQ(locLog.CountErrors(locExpected), 1) << c.myWhat << ": " << locExpected;
    // Together with the check above this allows exactly one error for each stream: reading stops
    // at the first damage and reports nothing further.
    EXPECT_EQ((int)locLog.Errors().size(), 1) << c.myWhat;
  }
}

// Texts come back up to their first zero; wide texts whole; the bytes of a
// memory record exactly.
TEST_F(SycoPersistenceTest, RecordValuesComeBackAsStored)
{
  StreamBytes b;
  b.U32(1).Sized("TestUnit").U32(1).U32(1).U32(5);
  b.U32(3).Sized("myName").Sized(std::string("ab\0cd", 5));
  // Three units: U+00E9 and the two halves of a surrogate pair, D83D and DE00. The count is in
  // 16-bit units and not in characters, so the length read back is 3.
  b.U32(0).Sized("myTitle").Bytes(std::string("\x03\x00\xe9\x00\x3d\xd8\x00\xde", 8));
  // The name is 10 bytes long with a zero after "myHealth". The value 0xfffffff6 is -10 as a
  // signed 32-bit int.
  b.U32(1).Sized(std::string("myHealth\0x", 10)).U32(4).U32(0xfffffff6u);
  b.U32(2).Sized("myTarget").Sized("TestUnit").U32(2);
  b.U32(4).Sized("myTimer").U32(0x41200000u);  // 10.0f
  b.U32(0);
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("values.sav"), b.myBytes));
  // The stored 10 is added to this clock, which gives the 30 expected at the end.
  KI_Time::ourCurrentTime = 20.0f;
  ASSERT_TRUE(StartLoad("values.sav"));
  // The target is constructed with the key named in the pointer record. Without it FinishLoad
  // would return false and myTarget would stay null.
  std::unique_ptr<TestUnit> locTarget(new TestUnit(2));
  std::unique_ptr<TestUnit> u(new TestUnit(1));
  EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_STREQ(u->myName, "ab");
  ASSERT_EQ(u->myTitle.GetLength(), 3);
  EXPECT_EQ(u->myTitle[0], (KC_LocChar)0x00E9);
  EXPECT_EQ(u->myTitle[1], (KC_LocChar)0xD83D);
  EXPECT_EQ(u->myTitle[2], (KC_LocChar)0xDE00);
  // The name with a zero inside reads as "myHealth".
  EXPECT_EQ(u->myHealth, -10);
  EXPECT_EQ(u->myTarget, locTarget.get());
  EXPECT_FLOAT_EQ(u->myTimer, 30.0f);
}
