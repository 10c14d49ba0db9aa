// A game unit's saved members come back when the unit is made again under
// its key while a save game loads.
#include "sy_cai_gameunit.h"

#include "kf_file.h"
#include "sy_cai_unitfixture.h"
#include "syco_persistencemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  SY_CAI_GameObjectContainer::Creation Creation(SY_CAI_UnitFixture& f, int anId, uint32_t aKey)
  {
    SY_CAI_GameObjectContainer::Creation c;
    c.myKey = aKey;
    c.myUnit = f.Data(anId, f.TYPE_RIFLES, 1, 1, 0, 100);
    c.myTypeTable = &f.myTypes;
    c.myBuildingRelations = &f.myBuildingRelations;
    return c;
  }
}

TEST(SY_CAI_GameUnitSave, ReservationAndNewFlagComeBackUnderTheKey)
{
  // The directory is declared outside the block so that units.sav outlives the fixture that wrote
  // it.
  ZavTempDir locDir;
  {
    SY_CAI_UnitFixture f;
    ASSERT_TRUE(f.myTable->AgentCreated(Creation(f, 3, 5103)));
    ASSERT_TRUE(f.myTable->AgentCreated(Creation(f, 4, 5104)));
    // Only unit 3 is reserved and only unit 4 is updated, so the two units carry opposite values
    // for both members and a swapped restore would show.
    ASSERT_TRUE(f.myTable->ReserveUnit(3, 9));
    // An order other than idle clears the new flag at the next step.
    f.myTable->GetUnit(4)->Move(KC_Vector3f(500, 0, 500));
    f.myTable->GetUnit(4)->Update();
    ASSERT_FALSE(f.myTable->GetUnit(4)->IsNew());
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("units.sav").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("units.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // A second fixture starts with no units, so the reservation and the cleared flag can only come
  // from the file.
  SY_CAI_UnitFixture f;
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locDir.File("units.sav").c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("units.sav", locFile));
  // The units are made between StartLoad and FinishLoad and in the opposite order to the saving.
  // Matching by order of creation would hand unit 4 the reservation; matching by key (5104, 5103)
  // does not.
  ASSERT_TRUE(f.myTable->AgentCreated(Creation(f, 4, 5104)));
  ASSERT_TRUE(f.myTable->AgentCreated(Creation(f, 3, 5103)));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  SY_CAI_GameUnit* locReserved = f.myTable->GetUnit(3);
  SY_CAI_GameUnit* locMoved = f.myTable->GetUnit(4);
  EXPECT_TRUE(locReserved->IsReserved());
  EXPECT_EQ(locReserved->GetReservedObjective(), 9);
  EXPECT_TRUE(locReserved->IsNew());
  EXPECT_FALSE(locMoved->IsReserved());
  EXPECT_FALSE(locMoved->IsNew());
}
