// The object commands run through the command manager's history on a small
// world of placed objects: lock and unlock undo back to each object's own
// state, unlock all, snap to the ground, deletion with its parents and
// divisions, replace, and what happens without a world.
#include "objectcommands.h"

#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"

#include <gtest/gtest.h>

namespace
{
  const char* const locTypes = R"(CLASS ZavedPropInstance
{
	NUMBER myLockedFlag 0
	DECIMAL myY 0
	TEXT myType ""
	TEXT myVisualModel ""
}

CLASS ZavedDropZoneInstance
{
	NUMBER myLockedFlag 0
}

CLASS ZavedCommandpointInstance
{
	NUMBER myLockedFlag 0
}

CLASS ZavedPerimeterpointInstance
{
	NUMBER myLockedFlag 0
	TEXT myParent ""
}

CLASS ZavedDefensiveFortificationInstance
{
	NUMBER myLockedFlag 0
	TEXT myParent ""
	TEXT myGrandParent ""
}
)";

  const char* const locDocument = R"(ZavedPropInstance propA
{
	myY 2.5
}

ZavedPropInstance propB
{
	myLockedFlag 1
	myY 7
}

ZavedPropInstance propC
{
	myLockedFlag 1
}

ZavedPropInstance propD
{
	myLockedFlag 1
}

ZavedDropZoneInstance zone
{
}

ZavedCommandpointInstance cp
{
}

ZavedPerimeterpointInstance pp
{
	myParent cp
}

ZavedDefensiveFortificationInstance fort
{
	myParent pp
	myGrandParent cp
}
)";

  class ObjectCommandsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myDriver.Start());
      ASSERT_TRUE(myDriver.Compile("objects", locTypes, locDocument));
      for (const char* locName : {"propA", "propB", "propC", "propD", "zone", "cp", "pp", "fort"})
        myWorld.Add(myDriver.Find(locName), 0);
      for (const char* locName : {"pp", "fort"})
        myWorld.Link(myWorld.ByName(locName));
    }
    void TearDown() override { ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL); }

    bool Locked(const char* aName) { return myWorld.ByName(aName)->myLockedFlag; }
    unsigned Entries() const { return myDriver.Manager()->GetNrOfEntries(); }

    ZavedCommandDriver myDriver;
    ZavedFakeWorld myWorld;
  };
}

TEST_F(ObjectCommandsTest, LockAndUnlockUndoToEachCollectionsOwnState)
{
  struct Row
  {
    const char* myCase;
    int myNumber;  // 8 lock, 9 unlock
  };
  const Row locRows[] = {
    {"Lock: A unlocked, B locked; undo keeps B locked", 8},
    {"Unlock: A unlocked, B locked; undo keeps A unlocked", 9},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    myDriver.Manager()->Clear();
    myWorld.SetCollectionLocked(myWorld.ByName("propA"), false);
    myWorld.SetCollectionLocked(myWorld.ByName("propB"), true);
    myWorld.Select(myWorld.ByName("propA"));
    myWorld.Select(myWorld.ByName("propB"));
    EXPECT_TRUE(myDriver.Run(r.myNumber));
    EXPECT_EQ(Locked("propA"), r.myNumber == 8);
    EXPECT_EQ(Locked("propB"), r.myNumber == 8);
    EXPECT_EQ(Entries(), 1u);
    EXPECT_TRUE(myDriver.Manager()->Undo());
    EXPECT_FALSE(Locked("propA"));
    EXPECT_TRUE(Locked("propB"));
    ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL);
  }
}

TEST_F(ObjectCommandsTest, ALockThatChangesNothingLeavesNoEntry)
{
  myWorld.Select(myWorld.ByName("propB"));
  myWorld.Select(myWorld.ByName("propC"));
  const int locCalls = myWorld.myLockCalls;
  EXPECT_FALSE(myDriver.Run(8));
  EXPECT_EQ(Entries(), 0u);
  EXPECT_EQ(myWorld.myLockCalls, locCalls);
  // A second lock right after a first.
  ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL);
  myWorld.Select(myWorld.ByName("propA"));
  EXPECT_TRUE(myDriver.Run(8));
  EXPECT_FALSE(myDriver.Run(8));
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ObjectCommandsTest, UnlockAllUndoLocksExactlyThoseItUnlocked)
{
  ASSERT_FALSE(Locked("propA"));
  EXPECT_TRUE(myDriver.Run(10));
  for (const char* locName : {"propB", "propC", "propD"})
    EXPECT_FALSE(Locked(locName)) << locName;
  EXPECT_TRUE(myDriver.Manager()->Undo());
  for (const char* locName : {"propB", "propC", "propD"})
    EXPECT_TRUE(Locked(locName)) << locName;
  for (const char* locName : {"propA", "zone", "cp", "pp", "fort"})
    EXPECT_FALSE(Locked(locName)) << locName;
  // With nothing locked it does nothing.
  EXPECT_TRUE(myDriver.Run(10));
  EXPECT_FALSE(myDriver.Run(10));
}

TEST_F(ObjectCommandsTest, SnapToGroundAndItsUndo)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  // The single-player division holds nothing: no move, no entry.
  f->SetActiveInstanceDivision(1);
  EXPECT_FALSE(myDriver.Run(6));
  EXPECT_EQ(Entries(), 0u);
  f->SetActiveInstanceDivision(0);
  EXPECT_TRUE(myDriver.Run(6));
  EXPECT_FLOAT_EQ(myWorld.ByName("propA")->myVelm->GetMemberValueFloat("myY"), 0.0f);
  EXPECT_FLOAT_EQ(myWorld.ByName("propB")->myVelm->GetMemberValueFloat("myY"), 0.0f);
  EXPECT_TRUE(myDriver.Manager()->Undo());
  EXPECT_FLOAT_EQ(myWorld.ByName("propA")->myVelm->GetMemberValueFloat("myY"), 2.5f);
  EXPECT_FLOAT_EQ(myWorld.ByName("propB")->myVelm->GetMemberValueFloat("myY"), 7.0f);
}

TEST_F(ObjectCommandsTest, DeleteUndoLinksParentsAndKeepsDivisions)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  // The command point lives in the single-player division.
  myWorld.ByName("cp")->myDivision = 1;
  for (const char* locName : {"cp", "pp", "fort"})
    myWorld.Select(myWorld.ByName(locName));
  EXPECT_TRUE(myDriver.Run(1));
  EXPECT_EQ(myWorld.ByName("cp"), nullptr);
  EXPECT_EQ(myWorld.ByName("pp"), nullptr);
  EXPECT_EQ(myWorld.ByName("fort"), nullptr);
  EXPECT_EQ(Entries(), 1u);

  // Undo while the multiplayer division is active.
  f->SetActiveInstanceDivision(0);
  myDriver.myEvents.myEvents.clear();
  EXPECT_TRUE(myDriver.Manager()->Undo());
  ZavedFakeWorld::Collection* locCp = myWorld.ByName("cp");
  ZavedFakeWorld::Collection* locPp = myWorld.ByName("pp");
  ZavedFakeWorld::Collection* locFort = myWorld.ByName("fort");
  ASSERT_NE(locCp, nullptr);
  ASSERT_NE(locPp, nullptr);
  ASSERT_NE(locFort, nullptr);
  // Each back in the division it was deleted from.
  EXPECT_EQ(locCp->myDivision, 1);
  EXPECT_EQ(locPp->myDivision, 0);
  // The parents are linked again; the fortification hangs on its point.
  EXPECT_EQ(locPp->myInstance.myParent, &locCp->myInstance);
  EXPECT_EQ(locFort->myInstance.myParent, &locPp->myInstance);
  EXPECT_EQ(locFort->myInstance.myGrandParent, &locCp->myInstance);
  ASSERT_EQ(locPp->myInstance.myFortifications.size(), 1u);
  EXPECT_EQ(locPp->myInstance.myFortifications[0], locFort);
  // One object-tree event per collection, and exactly three came back.
  EXPECT_EQ(myDriver.myEvents.Count(ZE_INSTANCE_COLLECTION_ADDED), 3);
  EXPECT_EQ(myWorld.myCollections.size(), 8u);
}

TEST_F(ObjectCommandsTest, WhatStaysIsNotCopiedBack)
{
  struct Row
  {
    const char* myCase;
    std::vector<const char*> mySelection;
    bool myResult;
    size_t myCountAfterUndo;
  };
  const Row locRows[] = {
    // A locked collection and a drop zone are never deleted.
    {"locked and drop zone only", {"propB", "zone"}, false, 8},
    // A with locked B: only A goes, and undo brings back only A.
    {"unlocked with locked", {"propA", "propB"}, true, 8},
    // An attached fortification stays; its point and its command point go.
    {"attached fortification alone", {"fort"}, false, 8},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    myDriver.Manager()->Clear();
    for (const char* locName : r.mySelection)
      myWorld.Select(myWorld.ByName(locName));
    EXPECT_EQ(myDriver.Run(1), r.myResult);
    EXPECT_EQ(Entries(), r.myResult ? 1u : 0u);
    if (r.myResult)
    {
      EXPECT_TRUE(myDriver.Manager()->Undo());
    }
    EXPECT_EQ(myWorld.myCollections.size(), r.myCountAfterUndo);
    ZavedFacade::GetInstance()->ClearSelection(OBJECT_ALL);
  }
  // A fortification attached to nothing goes, and comes back on undo.
  ZavedFakeWorld::Collection* locFort = myWorld.ByName("fort");
  myWorld.ByName("pp")->myInstance.myFortifications.clear();
  locFort->myInstance.myParent = nullptr;
  VelmType* locParent = locFort->myVelm->FindMember("myParent");
  ASSERT_NE(locParent, nullptr);
  locParent->Assign("");
  myWorld.Select(locFort);
  EXPECT_TRUE(myDriver.Run(1));
  EXPECT_EQ(myWorld.ByName("fort"), nullptr);
  EXPECT_TRUE(myDriver.Manager()->Undo());
  EXPECT_NE(myWorld.ByName("fort"), nullptr);
}

TEST_F(ObjectCommandsTest, ReplaceOnlyOpensItsDialog)
{
  myWorld.Select(myWorld.ByName("propA"));
  EXPECT_FALSE(myDriver.Run(7));
  EXPECT_EQ(myDriver.myEvents.Count(ZE_SHOW_DIALOG, 6), 1);
  EXPECT_EQ(Entries(), 0u);
}

TEST(ObjectCommandsWithoutWorld, ReportTheMissingWorldAndRecordNothing)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ASSERT_EQ(ZavedCommandWorld::GetCurrent(), nullptr);
  for (int locNumber : {1, 6, 7, 8, 9, 10})
  {
    SCOPED_TRACE(locNumber);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(d.Run(locNumber));
    EXPECT_TRUE(d.HasProblem(6, 38));
    EXPECT_EQ(d.Manager()->GetNrOfEntries(), 0u);
  }
}
