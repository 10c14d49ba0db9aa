// The single-player save state's dynamic members: what it refuses and what
// it writes without scenery.
#include "za3d_singleplayer_loadsave.h"

#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

namespace
{
  std::unique_ptr<SYCO_PersistentDynamicMember> locTree(uint32_t anId, int aFlags, int aP1)
  {
    std::unique_ptr<SYCO_PersistentDynamicMember> m(new SYCO_PersistentDynamicMember("TreeLS", anId + 1));
    m->AddParameter("id", int(anId));
    m->AddParameter("fl", aFlags);
    m->AddParameter("p1", aP1);
    return m;
  }
}

TEST(SinglePlayerLoadAndSaver, MembersItRefusesAndKeys)
{
  ZA3D_SinglePlayerLoadAndSaver a;
  ZA3D_SinglePlayerLoadAndSaver b;
  // Fresh keys, one above the other.
  EXPECT_EQ(a.GetKey() + 1, b.GetKey());
  EXPECT_STREQ("ZA3D_SinglePlayerLoadAndSaver", a.GetTypeName());
  struct Row
  {
    uint32_t myId;
    bool myAccepted;
  };
  // Forest in the low half, tree in the high half; forests above 2 are
  // refused rather than asserted.
  const Row locRows[] = {{0u | (5u << 16), true}, {2u | (1u << 16), true}, {3u | (5u << 16), false}, {0xFFFFu, false}};
  for (const Row& r : locRows)
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(r.myAccepted, a.CreateDynamicMember(*locTree(r.myId, 0x01000000, 90 << 16))) << r.myId;
    EXPECT_EQ(r.myAccepted ? 0 : 1, locCapture.CountErrors("A saved tree state names forest")) << r.myId;
  }
  // Another name, or a member without its parameters.
  SYCO_PersistentDynamicMember locOther("SomethingElse", 1);
  EXPECT_FALSE(a.CreateDynamicMember(locOther));
  SYCO_PersistentDynamicMember locBare("ZA3D_GroundDarkeningSaveState", 1);
  locBare.AddParameter("pos_x", 1.0f);
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(a.CreateDynamicMember(locBare));
    EXPECT_EQ(1, locCapture.CountErrors("has no \"pos_y\""));
  }
  // Without trees or a map nothing is written.
  SYCO_PersistenceDatabaseWriteLump locLump(a.GetKey());
  EXPECT_TRUE(a.PersistDynamicMembers(locLump));
  EXPECT_EQ(0, locLump.myDynamicMembers.Count());
}
