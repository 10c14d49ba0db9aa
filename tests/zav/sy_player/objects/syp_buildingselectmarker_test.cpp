// The building selection marker on the 3D layer's test world: four copies of
// one model facing the four sides, hidden together, gone with the marker,
// and nothing left in the world when the model does not load.
#include "syp_buildingselectmarker.h"

#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_building.h"
#include "syp_tangibleui.h"
#include "sycotest.h"
#include "zek.h"
#include "za3d_verletintegrator.h"
#include "zav_debugcapture.h"
#include "zavo_buildingtype.h"
#include "zav_testutil.h"
#include "zavp_world3dtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  class SYP_BuildingSelectMarkerTest : public syptest::World3dTest
  {
  };
}

TEST_F(SYP_BuildingSelectMarkerTest, FourCopiesFaceTheFourSides)
{
  const int locBefore = myWorld->myProjectiles.Count();
  std::unique_ptr<SYP_BuildingSelectMarker> locMarker(SYP_BuildingSelectMarker::Create(Model("unit.krb").c_str()));
  ASSERT_NE(locMarker, nullptr);
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore + 4);
  // Headings 0, 3 pi / 2, pi and pi / 2, compared on the circle.
  const double locPi = 3.14159265358979;
  const double locHeadings[4] = {0.0, 1.5 * locPi, locPi, 0.5 * locPi};
  for (int i = 0; i < 4; ++i)
  {
    SY3D_Rep* locRep = locMarker->GetRep(i);
    ASSERT_NE(locRep, nullptr);
    EXPECT_GE(myWorld->myProjectiles.Find(locRep), 0);
    EXPECT_NEAR(std::sin(locRep->GetHeading()), std::sin(locHeadings[i]), 1e-5) << i;
    EXPECT_NEAR(std::cos(locRep->GetHeading()), std::cos(locHeadings[i]), 1e-5) << i;
    EXPECT_NEAR(locRep->GetPitch(), 0.0f, 1e-5f) << i;
    EXPECT_TRUE(locRep->IsShown()) << i;
  }
  // With a building the tangible interface places them; without one they hide.
  locMarker->Update(nullptr);
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(locMarker->GetRep(i)->IsShown()) << i;
  locMarker.reset();
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
}

TEST_F(SYP_BuildingSelectMarkerTest, ShownCopiesAreDrawnAndHiddenOnesAreNot)
{
  // A camera 30 above the origin looking along +z, 30 degrees down.
  KR_Camera locCamera;
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  locCamera.myMatrix = KC_Matrix44::Identity();
  locCamera.myMatrix(1, 1) = c;
  locCamera.myMatrix(1, 2) = s;
  locCamera.myMatrix(2, 1) = -s;
  locCamera.myMatrix(2, 2) = c;
  locCamera.myMatrix(3, 1) = 30.0f;
  locCamera.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
  myWorld->SetCamera(locCamera);
  myWorld->Render();
  const size_t locEmptyFrame = myEnv->myShader->myDrawn.size();

  std::unique_ptr<SYP_BuildingSelectMarker> locMarker(SYP_BuildingSelectMarker::Create(Model("unit.krb").c_str()));
  ASSERT_NE(locMarker, nullptr);
  // The tangible interface places the copies around the building in view.
  for (int i = 0; i < 4; ++i)
    locMarker->GetRep(i)->SetPosition(KC_Vector3f(-6.0f + 4.0f * i, 5.0f, 45.0f));
  myEnv->myShader->myDrawn.clear();
  myWorld->Render();
  const size_t locShownFrame = myEnv->myShader->myDrawn.size();
  EXPECT_EQ(locShownFrame, locEmptyFrame + 4);
  locMarker->Hide();
  myEnv->myShader->myDrawn.clear();
  myWorld->Render();
  EXPECT_EQ(myEnv->myShader->myDrawn.size(), locEmptyFrame);
}

TEST_F(SYP_BuildingSelectMarkerTest, UnloadableModelLeavesNothingBehind)
{
  const int locBefore = myWorld->myProjectiles.Count();
  ZavDebugCapture locLog;
  for (const std::string& locFile : {Model("missing.krb"), std::string()})
  {
    EXPECT_EQ(SYP_BuildingSelectMarker::Create(locFile.c_str()), nullptr) << locFile;
    EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore) << locFile;
  }
  EXPECT_GE(locLog.CountErrors("could not be created"), 2);
}

TEST_F(SYP_BuildingSelectMarkerTest, DataWithoutAModelNameGivesNoMarkerAndTellsTheDesigners)
{
  const int locBefore = myWorld->myProjectiles.Count();
  {
    ZavDebugCapture locLog;
    for (const char* locName : {static_cast<const char*>(nullptr), ""})
    {
      EXPECT_EQ(SYP_BuildingSelectMarker::CreateFromData(locName), nullptr);
      EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
    }
    EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: No filename set for building select marker model, can't load"), 2);
    // A name that does not load is the model's fault, not the data's.
    EXPECT_EQ(SYP_BuildingSelectMarker::CreateFromData(Model("missing.krb").c_str()), nullptr);
    EXPECT_EQ(locLog.CountErrors("DESIGNTEAM"), 2);
  }
  std::unique_ptr<SYP_BuildingSelectMarker> locMarker(
    SYP_BuildingSelectMarker::CreateFromData(Model("unit.krb").c_str()));
  ASSERT_NE(locMarker, nullptr);
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore + SYP_BuildingSelectMarker::NUM_REPS);
}

TEST(SYP_BuildingSelectMarkerNoWorldTest, WithoutAWorldThereIsNoMarker)
{
  ASSERT_EQ(SY3D_World::GetInstance(), nullptr);
  ZavDebugCapture locLog;
  EXPECT_EQ(SYP_BuildingSelectMarker::Create("unit.krb"), nullptr);
  EXPECT_EQ(locLog.CountErrors("no 3D world"), 1);
  // A marker that never loaded hides and goes away without reps.
  SYP_BuildingSelectMarker locEmpty;
  locEmpty.Hide();
  locEmpty.Update(nullptr);
  EXPECT_EQ(locEmpty.GetRep(0), nullptr);
}

// A building in the 3D world: the cables hanging on its model come loose
// when it falls, not before.
TEST_F(SYP_BuildingSelectMarkerTest, AFallingBuildingLetsGoOfTheCablesOnItsModel)
{
  ASSERT_NE(myWorld->myVerletIntegrator, nullptr);
  ASSERT_NE(myWorld->myCables, nullptr);
  std::unique_ptr<SY3D_Rep> locModel(myWorld->CreateProjectile(Model("unit.krb").c_str(), KC_Vector3f(0, 0, 0)));
  ASSERT_NE(locModel, nullptr);
  ASSERT_NE(locModel->myMainObject, nullptr);
  std::unique_ptr<SY3D_Rep> locPole(myWorld->CreateProjectile(Model("unit.krb").c_str(), KC_Vector3f(20, 0, 0)));
  ASSERT_NE(locPole, nullptr);

  // One cable from the building's model to a pole.
  ZA3D_VerletWireDesc locDesc;
  ASSERT_TRUE(locDesc.SetNumPoints(2));
  locDesc.myPoints[0] = KC_Vector3f(0, 5, 0);
  locDesc.myPoints[1] = KC_Vector3f(20, 5, 0);
  KR_MainObject* locEnds[2] = {locModel->myMainObject, locPole->myMainObject};
  for (int i = 0; i < 2; ++i)
  {
    locDesc.myMassFactors[i] = 1.0f;
    locDesc.myAttachments[i] = new ZA3D_VerletAttachment();
    locDesc.myAttachments[i]->myObject = locEnds[i];
  }
  locDesc.myResolution = 1.0f;
  locDesc.myDefaultMass = 1.0f;
  locDesc.myStiffness = 1.0f;
  locDesc.myElasticLimit = 4.0f;
  const int locIndex = myWorld->myVerletIntegrator->InsertWire(locDesc);
  ASSERT_GE(locIndex, 0);
  ZA3D_VerletWire* w = myWorld->myVerletIntegrator->myWires[locIndex];
  ASSERT_NE(w->myParticles[0].myAttachment, nullptr);
  ASSERT_NE(w->myParticles.GetLast().myAttachment, nullptr);

  struct Type : ZAVO_BuildingType
  {
    Type() : ZAVO_BuildingType(78) { myHealth = 100; }
  } locType;
  SYP_Building locBuilding(&locType, nullptr, 5, "barn", KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0));
  locBuilding.SetModel(locModel.get());
  locBuilding.ChangeBuildingVisualRep(SYP_Building::STATE_HURT_2, SYP_Building::KIND_QUIET);
  EXPECT_NE(w->myParticles[0].myAttachment, nullptr);
  locBuilding.ChangeBuildingVisualRep(SYP_Building::STATE_DESTROYED, SYP_Building::KIND_QUIET);
  EXPECT_EQ(w->myParticles[0].myAttachment, nullptr);
  // The pole's end is not the building's: it still hangs.
  ASSERT_NE(w->myParticles.GetLast().myAttachment, nullptr);
  EXPECT_EQ(w->myParticles.GetLast().myAttachment->myObject, locPole->myMainObject);
  // The pole goes before the world: its end lets go too.
  myWorld->myCables->DetachFromObject(locPole->myMainObject);
}

TEST_F(SYP_BuildingSelectMarkerTest, TheInWorldInterfaceMakesItsMarkerFromItsDataHidesItUnselectedAndFreesIt)
{
  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  int locMode = SYP_TangibleUI::MODE_NONE;
  const int locBefore = myWorld->myProjectiles.Count();
  const std::string locModel = Model("unit.krb");
  SYP_TangibleUI::Settings locSettings;
  locSettings.myGroupSelectMarkerFile = locModel.c_str();
  locSettings.myBuildingSelectionModelFile = locModel.c_str();
  std::unique_ptr<SYP_TangibleUI> locUI(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr,
                                                               locDocument->GetMember("myTangibleUI"), &locMode,
                                                               nullptr, nullptr, nullptr, locSettings));
  ASSERT_NE(locUI, nullptr);
  SYP_BuildingSelectMarker* locMarker = locUI->GetBuildingSelectMarker();
  ASSERT_NE(locMarker, nullptr);
  // The four copies and the group marker.
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore + SYP_BuildingSelectMarker::NUM_REPS + 1);
  for (int i = 0; i < SYP_BuildingSelectMarker::NUM_REPS; ++i)
    EXPECT_TRUE(locMarker->GetRep(i)->IsShown()) << i;
  // No building selected: the frame hides the four copies.
  locUI->Update();
  for (int i = 0; i < SYP_BuildingSelectMarker::NUM_REPS; ++i)
    EXPECT_FALSE(locMarker->GetRep(i)->IsShown()) << i;
  locUI.reset();
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
}
