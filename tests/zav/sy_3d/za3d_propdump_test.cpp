// The prop statistics dump on the device-less test renderer: instances of a
// model on and off the map and under a name that differs only in case share
// one record, the report has its exact line format, database entries and
// physics blocks (written by the independent Python writer) are counted, and
// the view's screenshot is the back buffer (read back by Pillow).
#include "za3d_propdump.h"

#include "kc_imagefactory.h"
#include "kr_framestats.h"
#include "kr_mainobject.h"
#include "kr_compoundparticleemitter.h"
#include "kr_genericparticleemitter.h"
#include "kr_mesh.h"
#include "kr_sharedparticledata.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "sy3d_mapfixture.h"
#include "sy3d_rep.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const char* const locDumpTypes = R"(CLASS PropType
{
	TEXT myVisualModel
	TEXT myGetYModel
	TEXT mySlotFile
	TEXT myWireFile
	TEXT myPhysModel
}
SCRIPTCLASS PropTypeList
{
	PropType
}
CLASS UnitRep
{
	TEXT myModelName
}
CLASS UnitType
{
	UnitRep myRep
	TEXT myPhysFile
}
SCRIPTCLASS UnitTypeList
{
	UnitType
}
CLASS Element
{
	NUMBER myUseForCollisions 0
	NUMBER myPathingHullFlag 0
	NUMBER myNoPhysicsFlag 0
}
SCRIPTCLASS ElementList
{
	Element
}
CLASS Body
{
	ElementList myElements
}
SCRIPTCLASS BodyList
{
	Body
}
)";

  // Two types show the crate (one under another case); a slot of
  // "<empty>" names nothing.
  const char* const locPropsDatabase = R"(INCLUDE dumptypes.velmtype

PropTypeList myPropTypes
{
	PropType PropType(0)
	{
		myVisualModel "props/Crate.krb"
		myGetYModel "props/crate_gety.krb"
		mySlotFile "<empty>"
		myPhysModel "physics/crate.zek"
	}
	PropType PropType(1)
	{
		myVisualModel "PROPS/CRATE.KRB"
		myWireFile "wires/crate.zek"
		myPhysModel "physics/other.zek"
	}
	PropType PropType(2)
	{
		myVisualModel "props/barrel.krb"
	}
}
)";

  const char* const locUnitsDatabase = R"(INCLUDE dumptypes.velmtype

UnitTypeList UnitTypes
{
	UnitType UnitType(0)
	{
		myRep
		{
			myModelName "units/tank.krb"
		}
		myPhysFile "<empty>"
	}
}
)";

  // Three elements: collisions and pathing on the first, none on the
  // second, the third outside physics.
  const char* const locCratePhysics = R"(INCLUDE dumptypes.velmtype

BodyList myRigidBodies
{
	Body Body(0)
	{
		myElements
		{
			Element Element(0)
			{
				myUseForCollisions 1
				myPathingHullFlag 1
			}
			Element Element(1)
			{
			}
			Element Element(2)
			{
				myNoPhysicsFlag 1
			}
		}
	}
}
)";

  void WriteText(const std::string& aPath, const char* aText)
  {
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    std::ofstream(aPath) << aText;
  }

  // A template of one bone whose mesh has aLods levels of 100, 50, 25, ...
  // vertices (half as many indices as vertices); the cache name is unique,
  // the template name as given.
  KR_TemplateObject* MakeModel(const char* aCacheName, const char* aName, int aLods, uint32_t aMeshFlags)
  {
    KR_TemplateObject* t = KR_TemplateObject::CreateInMemory(aCacheName);
    if (!t)
      return nullptr;
    t->myName = aName;
    t->myRadius = 4.0f;
    KR_Mesh* m = KR_Mesh::Create((std::string(aCacheName) + "_MESH").c_str());
    KR_MeshLod* locLods = new KR_MeshLod[aLods]();
    int locVerts = 0, locIndices = 0;
    for (int l = 0; l < aLods; ++l)
    {
      locLods[l].myFirstVert = uint32_t(locVerts);
      locLods[l].myNumVerts = uint32_t(100 >> l);
      locLods[l].myFirstIndex = uint32_t(locIndices);
      locLods[l].myNumIndices = uint32_t(3 * (50 >> l));
      locVerts += 100 >> l;
      locIndices += 3 * (50 >> l);
    }
    m->SetGeometry(new uint8_t[size_t(locVerts) * 32](), locVerts, new uint16_t[size_t(locIndices)](), locIndices,
                   locLods, uint32_t(aLods));
    m->myVertexSize = 32;
    m->myFlags = aMeshFlags;
    KR_TemplateBone* b = new KR_TemplateBone();
    b->myMatrix = KC_Matrix44::Identity();
    b->myMesh = m;
    b->myBoneGroupId = -1;
    b->myMaxDistanceSquared = 1e15f;
    t->myBones.Add(b);
    return t;
  }

  std::unique_ptr<SY3D_Rep> MakeRep(float anX, float aZ)
  {
    std::unique_ptr<SY3D_Rep> r(new SY3D_Rep(SY3D_Rep::KIND_PROP));
    r->myPosition = KC_Vector3f(anX, 0.0f, aZ);
    return r;
  }

  // The report's lines, CR LF ends taken off.
  std::vector<std::string> ReportLines(const std::string& aPath)
  {
    std::vector<std::string> locLines;
    std::istringstream locText(ZavReadFile(aPath));
    std::string locLine;
    while (std::getline(locText, locLine))
    {
      EXPECT_TRUE(!locLine.empty() && locLine.back() == '\r') << "line without CR LF: " << locLine;
      if (!locLine.empty() && locLine.back() == '\r')
        locLine.pop_back();
      locLines.push_back(locLine);
    }
    return locLines;
  }

  class PropDumpTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      WriteText(myDir.File("dumptypes.velmtype"), locDumpTypes);
      WriteText(myDir.File("maps/propsdatabase2.velm"), locPropsDatabase);
      WriteText(myDir.File("units/unittypes_zav.velm"), locUnitsDatabase);
      WriteText(myDir.File("physics/crate.velm"), locCratePhysics);
      // Compiled once from their Velm text; the dump loads the Zek files.
      for (const char* locName : {"maps/propsdatabase2.zek", "units/unittypes_zav.zek", "physics/crate.zek"})
      {
        Zek* locCompiled = Zek::Create(locName, true);
        ASSERT_NE(locCompiled, nullptr) << locName;
        delete locCompiled;
      }
    }
    void TearDown() override
    {
      for (KR_TemplateObject* t : myTemplates)
        t->Release();
      std::filesystem::current_path(myOld);
    }
    KR_TemplateObject* Model(const char* aName, int aLods = 1, uint32_t aMeshFlags = 0,
                             std::string* aCacheName = nullptr)
    {
      // Names stay unique over the whole program: the cache may keep a name
      // after its template is released.
      static int ourSerial = 0;
      const std::string locCache = "PROPDUMPTEST" + std::to_string(ourSerial++);
      if (aCacheName)
        *aCacheName = locCache;
      KR_TemplateObject* t = MakeModel(locCache.c_str(), aName, aLods, aMeshFlags);
      EXPECT_NE(t, nullptr);
      myTemplates.push_back(t);
      return t;
    }

    KR_TestEnvironment myRenderer;
    ZavTempDir myDir;
    std::filesystem::path myOld;
    std::vector<KR_TemplateObject*> myTemplates;
  };
}

TEST_F(PropDumpTest, InstancesOffTheMapAndCaseTwinsJoinTheFirstRecord)
{
  ZA3D_PropDump d;
  KR_FrameStats::Reset();
  ASSERT_TRUE(d.Setup(false, false, false, false));
  ASSERT_TRUE(d.Init("_mpd/demo_stamp.txt"));
  KR_TemplateObject* locCrate = Model("props/Crate.krb", 5, 0x80);
  KR_TemplateObject* locTwin = Model("PROPS/crate.KRB", 1, 0x100);
  std::unique_ptr<SY3D_Rep> a = MakeRep(100.0f, 100.0f), b = MakeRep(1600.0f, 100.0f), c = MakeRep(10.0f, 10.0f);
  d.AddModel(a.get(), nullptr, locCrate, ZA3D_PropDump::KIND_PROP, nullptr);
  d.AddModel(b.get(), nullptr, locCrate, ZA3D_PropDump::KIND_PROP, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 1);
  EXPECT_EQ(d.GetModels()[0].myNumOnMap, 2);
  EXPECT_EQ(d.GetModels()[0].myNumOffMap, 1);
  // The twin joins: it only counts, its own mesh is not looked at.
  d.AddModel(c.get(), nullptr, locTwin, ZA3D_PropDump::KIND_PROP, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 1);
  const ZA3D_PropDump::ModelStats& s = d.GetModels()[0];
  EXPECT_EQ(s.myNumOnMap, 3);
  EXPECT_EQ(s.myNumOffMap, 1);
  EXPECT_TRUE(s.myHasDetailLayer);
  EXPECT_FALSE(s.myHasWindow);
  // Five levels: only the first four count.
  EXPECT_EQ(s.myNumLods, 5);
  const int locLodVertices[4] = {100, 50, 25, 12};
  for (int l = 0; l < 4; ++l)
    EXPECT_EQ(s.myNumLodVertices[l], locLodVertices[l]) << "level " << l;
  EXPECT_EQ(s.myNumVertices, 100);
  EXPECT_EQ(s.myNumTriangles, 50);
  // (32 bytes x 193 vertices) / 2 + 288 indices x 2.
  EXPECT_EQ(s.myMeshMemory, 32 * 193 / 2 + 288 * 2);
  EXPECT_EQ(s.myDrawCallsEstimate, 1);
  // Both database types show the crate: "<empty>" is no slot, the first
  // physics model is the one counted.
  EXPECT_EQ(s.myNumDatabaseTypes, 2);
  EXPECT_TRUE(s.myHasGetY);
  EXPECT_FALSE(s.myHasSlot);
  EXPECT_TRUE(s.myHasWires);
  EXPECT_TRUE(s.myHasPhysics);
  EXPECT_FALSE(s.myHasHavokPhysics);
  EXPECT_EQ(s.myNumPhysicsLos, 1);
  EXPECT_EQ(s.myNumPhysicsAi, 1);
  EXPECT_EQ(s.myNumPhysics, 2);

  ASSERT_TRUE(d.WriteHeader("demo"));
  ASSERT_TRUE(d.OutputDump());
  const std::vector<std::string> locLines = ReportLines(myDir.File("_mpd/demo_stamp.txt"));
  const std::vector<std::string> locExpected = {
    "KorvanePropDumpFile", "version 1", "Mapname demo", "<date>", "Options noUnits=false noProps=false",
    "numtotaldrawcalls 0", "numtotaltriangles 0", "", "wholemap", "\tkrbname props/Crate.krb",
    "\t\tnumdatabasetypes 2", "\t\tnumonmap 3", "\t\tnumoffmap 1", "\t\tnumlods 5", "\t\tnumpes 0",
    "\t\tnumtotalpes 0", "\t\thashur3 false", "\t\thasshadow false", "\t\thasshadow2 false",
    "\t\tnumshadowtriangles 0", "\t\thasautolod true", "\t\thasdetaillayer true", "\t\thaswindow false",
    "\t\thaslastlodtex false", "\t\thasdontuselastlodtex false", "\t\tnumvertices 100", "\t\tnumlod0vertices 100",
    "\t\tnumlod1vertices 50", "\t\tnumlod2vertices 25", "\t\tnumlod3vertices 12", "\t\tnumtriangles 50",
    "\t\tmeshmemory 3664", "\t\tdrawcallsestimate 1", "\t\tradius 4.0000", "\t\tnumwreckfx 0",
    "\t\tnumaddonprops 0", "\t\tnumslotreps 0", "\t\thasgety true", "\t\thasslot false", "\t\thaswires true",
    "\t\thasphysics true", "\t\thashavokphysics false", "\t\tnumphysiclos 1", "\t\tnumphysicsai 1",
    "\t\tnumphysics 2", "\t\tnumphysicsjoints 0", "\t\tnumphysicsbodies 0", "\t\tnumphysicsdynamic 0",
    "\t\tnumphysicsexplosions 0", "\t\tnumphysicsactionsets 0", "\t\tnumphysicshulls 0",
    "\t\tnumphysicsmoppcodes 0", "\t\tnumphysicsfences 0", "\t\thasphysicselemnoneset false", "", "viewport"};
  ASSERT_EQ(locLines.size(), locExpected.size());
  for (size_t i = 0; i < locLines.size(); ++i)
  {
    if (locExpected[i] == "<date>")
      EXPECT_EQ(locLines[i].rfind("Date ", 0), 0u) << locLines[i];
    else
      EXPECT_EQ(locLines[i], locExpected[i]) << "line " << i + 1;
  }
  // Written once: a second body has no report to go to.
  EXPECT_FALSE(d.OutputDump());
  EXPECT_FALSE(d.WriteHeader("demo"));
}

TEST_F(PropDumpTest, PhysicsBlocksAndUnitTypesAreCounted)
{
  ZavTempDir locBlocks;
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("physics_rb20.py", "'" + locBlocks.Path() + "'", &locOut)) << locOut;
  const std::string locBlock = ZavReadFile(locBlocks.File("full.rb20"));
  ASSERT_FALSE(locBlock.empty());

  ZA3D_PropDump d;
  ASSERT_TRUE(d.Setup(true, true, true, true));
  ASSERT_TRUE(d.Init("units.txt"));
  KR_TemplateObject* locTank = Model("Units/Tank.krb");
  locTank->SetDataBlock("physics", locBlock.data(), uint32_t(locBlock.size()));
  KR_TemplateObject* locBroken = Model("props/broken.krb");
  locBroken->SetDataBlock("physics", locBlock.data(), uint32_t(locBlock.size() / 2));
  d.AddModel(nullptr, nullptr, locTank, ZA3D_PropDump::KIND_UNIT, nullptr);
  d.AddModel(nullptr, nullptr, locBroken, ZA3D_PropDump::KIND_OTHER, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 2);
  const ZA3D_PropDump::ModelStats& t = d.GetModels()[0];
  EXPECT_EQ(t.myNumDatabaseTypes, 1);
  EXPECT_FALSE(t.myHasPhysics);  // its physics file is "<empty>"
  EXPECT_TRUE(t.myHasHavokPhysics);
  // The writer's block: two bodies (one dynamic, one with a hull), the
  // first with three elements (no collision tree needed), two joints, one
  // explosion; the elements' flags 0x5, 0xA, 0x1 and 0x20.
  EXPECT_EQ(t.myNumPhysicsBodies, 2);
  EXPECT_EQ(t.myNumPhysicsDynamic, 1);
  EXPECT_EQ(t.myNumPhysicsHulls, 1);
  EXPECT_EQ(t.myNumPhysicsJoints, 2);
  EXPECT_EQ(t.myNumPhysicsExplosions, 1);
  EXPECT_EQ(t.myNumPhysicsMoppCodes, 1);
  EXPECT_EQ(t.myNumPhysics, 2);
  EXPECT_EQ(t.myNumPhysicsAi, 1);
  EXPECT_EQ(t.myNumPhysicsLos, 1);
  EXPECT_EQ(t.myNumPhysicsFences, 1);
  EXPECT_TRUE(t.myHasPhysicsElemNoneSet);
  // A cut block is reported and adds nothing; no database for kind 2.
  const ZA3D_PropDump::ModelStats& b = d.GetModels()[1];
  EXPECT_TRUE(b.myHasHavokPhysics);
  EXPECT_EQ(b.myNumPhysicsBodies, 0);
  EXPECT_EQ(b.myNumDatabaseTypes, 0);

  ASSERT_TRUE(d.WriteHeader("demo"));
  ASSERT_TRUE(d.OutputDump());
  const std::vector<std::string> locLines = ReportLines(myDir.File("units.txt"));
  ASSERT_GT(locLines.size(), 5u);
  EXPECT_EQ(locLines[2], "Mapname demo (cutscene)");
  EXPECT_EQ(locLines[4], "Options noUnits=true noProps=true");
}

TEST_F(PropDumpTest, FrameTotalsAndAttachedChildObjectsAreCounted)
{
  // The totals are the frame's counts when the dump is set up.
  KR_FrameStats::Reset();
  KR_FrameStats::ourDrawCalls = 7;
  KR_FrameStats::ourPrimitives = 300;
  ZA3D_PropDump d;
  ASSERT_TRUE(d.Setup(false, false, false, false));
  KR_FrameStats::Reset();
  ASSERT_TRUE(d.Init("children.txt"));
  // A post with one emitter carries a lamp with two, which carries a bulb
  // with one: the post's total is 4, its own 1.
  std::string locPostName, locLampName, locBulbName;
  KR_TemplateObject* locPost = Model("props/post.krb", 1, 0, &locPostName);
  KR_TemplateObject* locLamp = Model("props/lamp.krb", 1, 0, &locLampName);
  KR_TemplateObject* locBulb = Model("props/bulb.krb", 1, 0, &locBulbName);
  KR_ParticleRef locRef{};
  locPost->myParticleRefs.Add(locRef);
  locLamp->myParticleRefs.Add(locRef);
  locLamp->myParticleRefs.Add(locRef);
  locBulb->myParticleRefs.Add(locRef);
  std::unique_ptr<SY3D_Rep> r = MakeRep(100.0f, 100.0f);
  r->myMainObject = KR_MainObject::Create(locPostName.c_str());
  ASSERT_NE(r->myMainObject, nullptr);
  KR_MainObject::ChildObjectSetup locSetup;
  locSetup.myName = "lamp";
  ASSERT_TRUE(r->myMainObject->ChildObject_Add(locLampName.c_str(), locSetup, 0));
  KR_MainObject* locLampObject = r->myMainObject->ChildObject_Get("lamp")->myObject;
  ASSERT_NE(locLampObject, nullptr);
  locSetup.myName = "bulb";
  ASSERT_TRUE(locLampObject->ChildObject_Add(locBulbName.c_str(), locSetup, 0));
  d.AddModel(r.get(), r->myMainObject, locPost, ZA3D_PropDump::KIND_PROP, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 1);
  EXPECT_EQ(d.GetModels()[0].myNumPes, 1);
  EXPECT_EQ(d.GetModels()[0].myNumTotalPes, 4);
  // In view, each of the three objects draws its one bone.
  const KC_Vector3f locCamera(100.0f, 10.0f, 80.0f);
  EXPECT_EQ(ZA3D_PropDump::CountDrawCallsInView(*r->myMainObject, &locCamera), 3);
  EXPECT_EQ(ZA3D_PropDump::CountDrawCallsInView(*locLampObject, &locCamera), 2);
  ASSERT_TRUE(d.WriteHeader("demo"));
  ASSERT_TRUE(d.OutputDump());
  const std::vector<std::string> locLines = ReportLines(myDir.File("children.txt"));
  ASSERT_GT(locLines.size(), 7u);
  EXPECT_EQ(locLines[5], "numtotaldrawcalls 7");
  EXPECT_EQ(locLines[6], "numtotaltriangles 300");
  delete r->myMainObject;
  r->myMainObject = nullptr;
}

TEST_F(PropDumpTest, ViewParticlesAndLastLevelTextures)
{
  ZA3D_PropDump d;
  ASSERT_TRUE(d.Setup(false, false, false, false));
  ASSERT_TRUE(d.Init("particles.txt"));
  // A fire with a generic and a compound emitter carries a child object
  // with one more generic emitter.
  std::string locFireName, locEmberName;
  KR_TemplateObject* locFire = Model("props/fire.krb", 1, 0, &locFireName);
  KR_TemplateObject* locEmber = Model("props/ember.krb", 1, 0, &locEmberName);
  KR_ParticleRef locRef{};
  locRef.myData = KR_SharedParticleData::CreateNew("propdump/flame", KR_PARTICLEEMITTORTYPE_GENERIC);
  locFire->myParticleRefs.Add(locRef);
  locRef.myData = KR_SharedParticleData::CreateNew("propdump/smoke", KR_PARTICLEEMITTORTYPE_COMPOUND);
  locFire->myParticleRefs.Add(locRef);
  locRef.myData = KR_SharedParticleData::CreateNew("propdump/spark", KR_PARTICLEEMITTORTYPE_GENERIC);
  locEmber->myParticleRefs.Add(locRef);
  std::unique_ptr<SY3D_Rep> r = MakeRep(100.0f, 100.0f);
  r->myMainObject = KR_MainObject::Create(locFireName.c_str());
  ASSERT_NE(r->myMainObject, nullptr);
  KR_MainObject::ChildObjectSetup locSetup;
  locSetup.myName = "ember";
  ASSERT_TRUE(r->myMainObject->ChildObject_Add(locEmberName.c_str(), locSetup, 0));
  KR_MainObject* locChild = r->myMainObject->ChildObject_Get("ember")->myObject;
  ASSERT_EQ(r->myMainObject->GetNumEmitters(), 2);
  ASSERT_EQ(locChild->GetNumEmitters(), 1);
  auto* locFlame = static_cast<KR_GenericParticleEmittor*>(r->myMainObject->GetEmitter(0));
  auto* locSmoke = static_cast<KR_CompoundParticleEmittor*>(r->myMainObject->GetEmitter(1));
  auto* locSpark = static_cast<KR_GenericParticleEmittor*>(locChild->GetEmitter(0));
  ASSERT_TRUE(locFlame && locSmoke && locSpark);
  // The flame runs with 7 particles and one stopped sub-effect whose 3
  // particles still live (a system, not the flame's particles); the smoke
  // has a running child of 4 and a spent one; the spark runs with 2.
  auto locSet = [](KR_GenericParticleEmittor* e, bool aRunning, int aParticles) {
    e->myIsRunning = aRunning;
    e->myNumParticles = aParticles;
  };
  locSet(locFlame, true, 7);
  auto* locSub = static_cast<KR_GenericParticleEmittor*>(KR_ParticleEmittor::Create(locFire->myParticleRefs[0].myData));
  locSet(locSub, false, 3);
  locFlame->myActiveSubPEs.Add(new KR_GenericParticleEmittor::ActiveSubPE{locSub, nullptr});
  for (int k = 0; k < 2; ++k)
  {
    auto* e = static_cast<KR_GenericParticleEmittor*>(KR_ParticleEmittor::Create(locFire->myParticleRefs[0].myData));
    locSet(e, k == 0, k == 0 ? 4 : 0);
    locSmoke->mySubEmittors.Add(e);
  }
  locSet(locSpark, true, 2);
  EXPECT_EQ(locFlame->GetNumActiveSystems(), 2);
  EXPECT_EQ(locSmoke->GetNumActiveSystems(), 1);
  EXPECT_EQ(locSmoke->GetNumActiveParticles(), 4);
  // Seen twice: every count doubles.
  d.AddViewObject(r.get());
  d.AddViewObject(r.get());
  ASSERT_EQ(d.GetViewModels().Count(), 1);
  const ZA3D_PropDump::ViewStats& v = d.GetViewModels()[0];
  EXPECT_EQ(v.myNumInView, 2);
  EXPECT_EQ(v.myNumActiveParticleSystems, 2 * 4);
  EXPECT_EQ(v.myNumActiveParticles, 2 * 13);
  EXPECT_EQ(v.myNumPeDrawCalls, 2 * 4);

  // A bone surface holding a last-level texture marks its model.
  ASSERT_GT(r->myMainObject->GetNumBones(), 0);
  KR_SurfaceInstance* locLowRes = new KR_SurfaceInstance(nullptr, 0);
  locLowRes->myFlags = KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY;
  ASSERT_TRUE(r->myMainObject->SetChildSurface(0, locLowRes));
  d.AddModel(r.get(), r->myMainObject, locFire, ZA3D_PropDump::KIND_PROP, nullptr);
  d.AddModel(nullptr, locChild, locEmber, ZA3D_PropDump::KIND_PROP, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 2);
  EXPECT_TRUE(d.GetModels()[0].myHasLastLodTex);
  EXPECT_FALSE(d.GetModels()[1].myHasLastLodTex);

  ASSERT_TRUE(d.WriteHeader("demo"));
  ASSERT_TRUE(d.OutputDump());
  const std::vector<std::string> locLines = ReportLines(myDir.File("particles.txt"));
  const std::vector<std::string> locTail = {"viewport", "\tkrbname props/fire.krb", "\t\tnuminview 2",
                                            "\t\tnumdrawcalls 0", "\t\tnumshadowdrawcalls 0",
                                            "\t\tnumactiveparticles 26", "\t\tnumactiveparticlesystems 8",
                                            "\t\tnumpedrawcalls 8"};
  ASSERT_GE(locLines.size(), locTail.size());
  EXPECT_EQ(std::vector<std::string>(locLines.end() - locTail.size(), locLines.end()), locTail);
  EXPECT_NE(std::find(locLines.begin(), locLines.end(), "\t\thaslastlodtex true"), locLines.end());
  delete r->myMainObject;
  r->myMainObject = nullptr;
}

TEST_F(PropDumpTest, SetupStartsAgainAndInitFailsWithoutItsFiles)
{
  ZA3D_PropDump d;
  ASSERT_TRUE(d.Init("first.txt"));
  d.AddModel(nullptr, nullptr, Model("props/barrel.krb"), ZA3D_PropDump::KIND_PROP, nullptr);
  ASSERT_EQ(d.GetModels().Count(), 1);
  // Setup closes what was open and empties the lists; Init may run again.
  ASSERT_TRUE(d.Setup(false, true, false, false));
  EXPECT_EQ(d.GetModels().Count(), 0);
  EXPECT_TRUE(d.GetNoProps());
  ASSERT_TRUE(d.Init("second.txt"));
  // A report that cannot be opened, and then no databases.
  ASSERT_TRUE(d.Setup(false, false, false, false));
  std::filesystem::create_directory(myDir.File("taken"));
  EXPECT_FALSE(d.Init("taken"));
  EXPECT_FALSE(d.WriteHeader("demo"));
  ASSERT_TRUE(d.Setup(false, false, false, false));
  std::filesystem::remove_all(myDir.File("maps"));
  EXPECT_FALSE(d.Init("third.txt"));
  // A failed Init leaves no empty report behind and holds nothing open.
  EXPECT_FALSE(std::filesystem::exists(myDir.File("third.txt")));
  EXPECT_FALSE(d.WriteHeader("demo"));
  EXPECT_FALSE(d.Init("third.txt"));
  ASSERT_TRUE(d.Setup(false, false, false, false));
  EXPECT_FALSE(std::filesystem::exists(myDir.File("third.txt")));
}

TEST_F(PropDumpTest, TheScreenshotIsTheBackBuffer)
{
  KR_TestRender* r = myRenderer.Render();
  ASSERT_NE(r, nullptr);
  // Without the image savers nothing can be written.
  EXPECT_FALSE(ZA3D_PropDump::SaveScreenshot("_mpd/demo_stamp.tga"));
  ASSERT_TRUE(KC_ImageFactory::Create());
  r->Settings().myWidth = 4;
  r->Settings().myHeight = 2;
  // ARGB words: red, green, blue, white in the top row, black below.
  r->myBackBuffer = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u,
                     0xFF000000u};
  ASSERT_TRUE(ZA3D_PropDump::SaveScreenshot("_mpd/demo_stamp.tga"));
  const std::string locCheck = myDir.File("check.py");
  std::ofstream(locCheck) << "import sys\nfrom PIL import Image\n"
                             "im = Image.open(sys.argv[1]).convert('RGB')\n"
                             "print(im.size[0], im.size[1], *[c for p in im.getdata() for c in p])\n";
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 '" + locCheck + "' '" + myDir.File("_mpd/demo_stamp.tga") + "'", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  EXPECT_EQ(locOut, "4 2 255 0 0 0 255 0 0 0 255 255 255 255 0 0 0 0 0 0 0 0 0 0 0 0\n");
  // Without pixels to read the call fails.
  r->myBackBuffer.clear();
  EXPECT_FALSE(ZA3D_PropDump::SaveScreenshot("_mpd/none.tga"));
  KC_ImageFactory::Destroy();
}
