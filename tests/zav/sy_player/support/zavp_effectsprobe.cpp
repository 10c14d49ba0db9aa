/*
 * Turns text commands into calls on a client effect container and answers each with text. The
 * state object owns the unit kit, the 3D world, the maps, the container and the recorders; Run
 * parses a line and acts on them. Units must be made first, because the first "map" command runs
 * Start, which builds the sound engine, world, support database, hit document and container, and
 * "unit" is refused from then on. Shots and explosions enter the container, "frame" moves the
 * shared clock and updates it, and Dump prints its contents with what the recorders gathered since
 * the dump before. Several of these objects are reached through static pointers, so setup and
 * teardown order matter.
 */
#include "zavp_effectsprobe.h"

#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "snd_mixer.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_missionfixture.h"
#include "syco_supportthing.h"
#include "syco_testsupport.h"
#include "syp_effectcontainer.h"
#include "syp_effecthooks.h"
#include "syp_effecttype.h"
#include "syp_explosion.h"
#include "syp_hitservices.h"
#include "syp_multipleshooter.h"
#include "syp_projectile.h"
#include "syp_projectileeffect.h"
#include "syp_shooter.h"
#include "syp_shooterhooks.h"
#include "syp_unit.h"
#include "zav_testutil.h"
#include "zavo_supportmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_gameobject_ground.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{
  // Each class stands before the first class that uses it. ShooterDefinitionList takes a
  // BallisticShooter but no RandomShooter, so a RandomShooter has to sit directly among a unit's
  // parasites, as the rifle's does.
  const char* const locShooterClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS ProjectileRecord
{
	TEXT myModelFile
	TEXT myHitEffect
	DECIMAL myPostHitTimeToLive 0
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
SCRIPTCLASS BoneNameList
{
	TEXT
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myCanTargetGroundFlag FALSE
	TEXT myCanTargetHeavyArmorFlag FALSE
	TEXT myHeadingAimingChild
	TEXT myPitchAimingChild
	DECIMAL myPitchOffset 0
	TEXT myUseMovementSpecificFireAnimationFlag FALSE
	TEXT myUseSmoothAimingFlag FALSE
	BoneNameList myPitchAimingBones
	BoneNameList myHeadingAimingBones
}
CLASS RandomShooter
{
	AmmoTypeList myAmmoTypes
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
)";

  // The schema for locHitRecords: a document holds named sets, a set holds one EffectType per
  // ground material, and that holds the explosions, sounds and scorch marks. Start writes it to a
  // file of its own, which the document includes.
  const char* const locHitClasses = R"(CLASS ModelEffect
{
	DECIMAL myTimeToLive 1
	TEXT myImpactOrientation WORLD_ALIGNED
	TEXT myFile
}
SCRIPTCLASS ModelEffectList
{
	ModelEffect
}
SCRIPTCLASS TextList
{
	TEXT
}
CLASS EffectType
{
	TEXT myMaterial
	NUMBER myPostEffectsSpawningPercentage 0
	ModelEffectList myExplosions
	ModelEffectList myPostEffects
	TextList myHitSounds
	TextList myScorchMarkImages
	DECIMAL myScorchMarkMinRadius 0
	DECIMAL myScorchMarkMaxRadius 0
}
SCRIPTCLASS EffectTypeList
{
	EffectType
}
CLASS HitEffectSet
{
	TEXT myName
	EffectTypeList myHitEffects
}
SCRIPTCLASS HitEffectSetList
{
	HitEffectSet
}
CLASS HitEffectDocument
{
	HitEffectSetList myHitEffects
}
)";

  // Three names here must agree with other code: "shell" with myHitEffect in the ammunition and
  // support weapons, GROUND_DEFAULT with the material ProbeMap::Load registers, and "sounds/thud"
  // with the sound Start adds. Changing one side alone breaks the match.
  const char* const locHitRecords = R"(HitEffectDocument hits
{
	myHitEffects
	{
		HitEffectSet shells
		{
			myName shell
			myHitEffects
			{
				EffectType earth
				{
					myMaterial GROUND_DEFAULT
					myExplosions
					{
						ModelEffect boom
						{
							myTimeToLive 2
							myFile wreck.krb
						}
					}
					myPostEffects
					{
					}
					myHitSounds
					{
						TEXT S(0) "sounds/thud"
					}
					myScorchMarkImages
					{
						TEXT I(0) "scorch.tga"
					}
					myScorchMarkMinRadius 2
					myScorchMarkMaxRadius 5
				}
			}
		}
	}
}
)";

  // Only the record name and the model differ between ammunitions. The model file is also what
  // tells shots apart later: Dump prints it and the "rifle" command searches by it.
  std::string locAmmo(const char* aName, const char* aModel)
  {
    return std::string("\t\t\t\t\t\t\tAmmoType ") + aName + "\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 500\n" +
           "\t\t\t\t\t\t\t\tmyProjectile\n\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tmyModelFile " + aModel +
           "\n\t\t\t\t\t\t\t\t\tmyHitEffect shell\n\t\t\t\t\t\t\t\t\tmyPostHitTimeToLive 2\n"
           "\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t}\n";
  }

  // someParasites is pasted between the braces of myParasites unchanged, so it must be whole
  // records ending in a newline; the closing brace follows at once.
  std::string locType(const char* aName, const std::string& someParasites)
  {
    return std::string("\tUnitType ") + aName +
           "\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n\t\tmyRadius 2\n"
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" +
           someParasites + "\t\t}\n\t}\n";
  }

  // The two class names in myParasiteNames are what lets a unit type list these shooters as
  // parasites; a new shooter kind needs its class in locShooterClasses and its name here.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locShooterClasses;
    e.myParasiteNames = "\tMultipleShooter\n\tRandomShooter\n";
    // The gun is nested as the primary shooter of a MultipleShooter, which is where the "fire"
    // command looks for it with GetShooterAt(0).
    e.myTypes = locType("gunner", "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                                  "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n"
                                  "\t\t\t\t\t\t{\n" +
                                    locAmmo("shell", "shell.krb") +
                                    "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n");
    // The carbine is a parasite by itself, outside any MultipleShooter, so "rifle" cannot reach it
    // as "fire" reaches the gun and builds its projectile directly.
    e.myTypes += locType("rifle", "\t\t\tRandomShooter carbine\n\t\t\t{\n\t\t\t\tmyAmmoTypes\n\t\t\t\t{\n" +
                                    locAmmo("bullet", "bullet.krb") + "\t\t\t\t}\n\t\t\t}\n");
    return e;
  }

  // A map of 513 x 513 samples 3 apart with one ground material: flat at 0,
  // or a round hill of 100 at the centre (heights are sample / 512).
  class ProbeMap : public SYCO_Map
  {
  public:
    // Writes the heights as a raw file and reads them back through LoadHeightMap, so the map goes
    // through the normal loading path. The file has two bytes a sample, 513 * 513 * 2 = 526338 in
    // all.
    bool Load(const std::string& aFile, bool aHillFlag)
    {
      std::vector<uint8_t> locBytes(513 * 513 * 2, 0);
      // With aHillFlag false the loop ends before its first row and the zeroed bytes stay, which
      // is the flat map.
      for (int z = 0; aHillFlag && z < 513; ++z)
        for (int x = 0; x < 513; ++x)
        {
          // Sample 256 is the middle of 0 to 512, so the offsets run from -768 to 768 and the top
          // lies exactly on a sample.
          const float dx = (x - 256) * 3.0f;
          const float dz = (z - 256) * 3.0f;
          // A bell curve with a spread of 200: the height is 100 at the centre, about 60.7 at 200
          // away and about 13.5 at 400 away.
          const float h = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
          // The top gives 100 * 512 = 51200, which fits in 16 bits; a hill of 128 or more would
          // overflow the sample.
          const uint16_t v = (uint16_t)std::lround(h * 512.0f);
          // Low byte first: 51200 is 0xC800 and is stored as 00 C8.
          locBytes[(z * 513 + x) * 2] = (uint8_t)(v & 0xFF);
          locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before LoadHeightMap opens the file.
      std::ofstream(aFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
      if (!LoadHeightMap(aFile.c_str()))
        return false;
      // Both maps have their lowest ground at 0, so water at -50 never covers it.
      SetWaterLevel(-50.0f);
      myMaterials.RemoveAll();
      myMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
      // The new array is zeroed by the trailing parentheses, so each sample has material index 0,
      // the one entry just added. The map frees the old array first because it is replacing it.
      delete[] myMaterialMap;
      myMaterialMap = new uint8_t[513 * 513]();
      return true;
    }
    // The current map is a static pointer without ownership, so the probe switches ground by
    // moving it between its two maps.
    void MakeCurrent() { ourInstance = this; }
    ~ProbeMap() override
    {
      // Two maps exist at once, and destroying the one that is not current must leave the pointer
      // to the other alone.
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  // Declared apart from its definition because GCC does not accept the attribute on a definition;
  // with it the compiler checks the arguments against the format.
  std::string locFormat(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  std::string locFormat(const char* aFormat, ...)
  {
    // vsnprintf never writes past the buffer: a longer result is cut to 511 characters. Text of
    // unknown length, such as a script's output, is joined as std::string instead.
    char locLine[512];
    va_list locArgs;
    va_start(locArgs, aFormat);
    std::vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
    va_end(locArgs);
    return locLine;
  }

  // Stands in for the ground decals: nothing is drawn, and each call becomes a line that Dump
  // prints. The last argument of CreateGroundDecal is left out of the line.
  struct ProbeDecals : SYP_IDecalService
  {
    void CreateGroundDecal(uint32_t aDecalId, float aSize, const KC_Vector3f& p, float) override
    {
      myLines.push_back(locFormat("decal %u size %.3f at %.2f %.2f %.2f\n", aDecalId, aSize, p.x, p.y, p.z));
    }
    void RemoveOwnedDecals(uint32_t anOwner) override { myLines.push_back(locFormat("decals of %u gone\n", anOwner)); }
    std::vector<std::string> myLines;
  };

  // The hit sounds, played on the silent mixer.
  struct ProbeSounds : SYP_ISoundService
  {
    // Plays first and then asks for the sound's state, so the line tells three cases apart: no
    // sound under that id, one that is now playing, and one that exists but did not start, for
    // instance because the listener is too far away.
    void Play(uint32_t aSoundId, const KC_Vector3f& p) override
    {
      KS2_Utility::Play((int)aSoundId, p);
      const KS2_Sound* locSound = KS2_Utility::GetSound((int)aSoundId);
      myLines.push_back(locFormat("sound %u at %.2f %.2f %.2f %s\n", aSoundId, p.x, p.y, p.z,
                                  !locSound ? "unknown" : locSound->IsPlaying() ? "playing" : "not heard"));
    }
    std::vector<std::string> myLines;
  };
}

// Owns what the commands work on. myKit is declared first and so destroyed last, after the members
// that use its types, units and temporary folder. Until Start runs, the kit and the empty maps are
// all there is, and a null myWorld marks that stage for Run.
class ZAVP_EffectsProbeState
{
public:
  std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
  std::unique_ptr<ks2test::Engine> mySound;
  std::unique_ptr<Sy3dWorldEnvironment> myEnv;
  ProbeMap myFlat, myHill;
  Sy3dFakeHooks myHooks;
  std::unique_ptr<SY3D_World> myWorld;
  std::unique_ptr<Zek> myHits;
  std::unique_ptr<ZAVP_GameObject_Ground> myGround;
  std::unique_ptr<SYP_EffectContainer> myEffects;
  ProbeDecals myDecals;
  ProbeSounds mySounds;
  // The path of the kit's own game data, kept so that the destructor can load it again after
  // MakeSupport has swapped the directory.
  std::string myKitGameData;
  bool myDirectorySwappedFlag = false;
  // The mixer's count of started samples at the last dump. The mixer's count keeps growing, so
  // Dump subtracts this to report only the new ones.
  int myMixerStarts = 0;

  // Takes things down from the users to what they use: hooks before the container they lead to,
  // effects and units before the world, and the world before its environment. It must also cope
  // with a Start that never ran or stopped halfway, hence the null checks and the flag.
  ~ZAVP_EffectsProbeState()
  {
    SYP_EffectHooks::Remove();
    if (myEffects)
      myEffects->Clear();
    myEffects.reset();
    // These statics point at members of this object, so they are cleared before the members die.
    SYP_HitServices::ourDecals = nullptr;
    SYP_HitServices::ourSound = nullptr;
    if (myKit && myKit->myUnits)
      myKit->myUnits->DeleteAllUnits();
    myGround.reset();
    myWorld.reset();
    KG_GuiDrawer::Destroy();
    ZAVO_SupportManager::Destroy();
    // The kit is destroyed after this body, so its own game data is put back first and it finds
    // the directory it was set up with.
    if (myDirectorySwappedFlag)
    {
      SYCO_Directory::Destroy();
      SYCO_Directory::Create(myKitGameData.c_str());
    }
    myEnv.reset();
    mySound.reset();
  }

  SYP_Unit* Unit(int anId) const { return myKit->myUnits->GetUnit(anId); }

  // The mission fixture's game data in place of the kit's, its support
  // database holding the probe's two weapons.
  std::string MakeSupport()
  {
    // Returns an empty string on success and the reason otherwise, as Start does. It builds the
    // mission data, widens its support types, compiles a database with two weapons and makes that
    // the loaded one.
    const std::string locFolder = myKit->myDir.File("mission");
    SycoMissionFixture locMission;
    if (!locMission.Build(locFolder))
      return "the mission fixture could not be built";
    std::ifstream locIn(locFolder + "/data/support.velmtype");
    std::string locTypes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
    const std::string locProjectile = "CLASS Projectile\n{\nTEXT myHitEffect\n";
    // The text searched for ends just after the class's first member, so the two new members land
    // inside the braces. Without this match the weapon records would use members that their class
    // does not have, so it stops here.
    const size_t locAt = locTypes.find(locProjectile);
    if (locAt == std::string::npos)
      return "the support types have no projectile class";
    locTypes.insert(locAt + locProjectile.size(), "TEXT myModelFile\nDECIMAL myPostHitTimeToLive 0\n");
    const std::string locTypesFile = locFolder + "/data/support_fx.velmtype";
    SycoWriteTextFile(locTypesFile, locTypes);
    // Both weapons share the team, the hit set "shell" and the time to live; the kind decides
    // which way "support" fires them.
    auto locWeapon = [](const char* aName, const char* aKind, const char* aModel) {
      return std::string("\t\tSupport ") + aName + "\n\t\t{\n\t\t\tmyTeam US\n\t\t\tmyProjectileType " + aKind +
             "\n\t\t\tmyProjectile\n\t\t\t{\n\t\t\t\tmyHitEffect shell\n\t\t\t\tmyModelFile " + aModel +
             "\n\t\t\t\tmyPostHitTimeToLive 1\n\t\t\t}\n\t\t}\n";
    };
    const std::string locZek =
      SycoMakeZek(locFolder + "/data", "support_fx",
                  "INCLUDE " + locTypesFile + "\nSupportDatabase SupportWeaponDatabase\n{\n\tSupportGroup fire\n\t{\n" +
                    locWeapon("barrage", "STRAIGHT", "rocket.krb") + locWeapon("strike", "BALLISTIC", "bomb.krb") +
                    "\t}\n}\n");
    if (locZek.empty())
      return "the support database does not compile";
    // Taken before the swap, while the kit's data is still the loaded one.
    myKitGameData = myKit->myDir.File("gamedata.zek");
    SYCO_Directory::Destroy();
    // Set before Create is tried, so the destructor restores the kit's data even if the mission's
    // fails to load.
    myDirectorySwappedFlag = true;
    if (!SYCO_Directory::Create(locMission.myGameData.c_str()))
      return "the mission's game data does not load";
    // The compiled database is copied over the file that the game data names, so the game data
    // itself needs no change.
    const char* locDatabase = SYCO_Directory::GetZavData()->GetMemberValue("mySupportWeaponDatabase");
    std::error_code locError;
    // If the name is missing, the empty target makes the copy fail, and the error code reports it
    // without an exception. The check below then returns before the manager is created.
    std::filesystem::copy_file(locZek, locDatabase ? locDatabase : "", std::filesystem::copy_options::overwrite_existing,
                               locError);
    if (locError || !ZAVO_SupportManager::Create())
      return "the support database does not load";
    return "";
  }

  // The world, the maps, the hit document and the container's Init.
  std::string Start()
  {
    mySound = std::make_unique<ks2test::Engine>();
    if (!mySound->IsUp())
      return "the silent sound engine does not start";
    // The id is the hash of the same text that the hit document names, so a hit on the ground
    // finds this file.
    const std::string locWav = myKit->myDir.File("thud.wav");
    if (!ks2test::WriteWav(locWav, 22050, 1, 0.5) ||
        !KS2_Utility::AddManagedSoundFile((int)KC_Adler32Hash("sounds/thud"), locWav.c_str(), 0))
      return "the hit sound cannot be made";
    // A plain file has no distance curve: it is heard within 1000.
    if (KS2_Sound* locThud = KS2_Utility::GetSound((int)KC_Adler32Hash("sounds/thud")))
      locThud->myTemplate->myMaxDistance = 1000.0f;
    KI_Time::ourCurrentTime = 100.0f;
    KI_Time::ourElapsedTime = 0.02f;
    myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
    // The script's folder comes from the environment, or is "tests" under the working directory.
    // Error output is merged into locOut, so a failure message shows what the script said.
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_3d/rep_fixtures.py' '" + myKit->myDir.Path() + "' 2>&1",
                                             &locStatus);
    if (locStatus != 0)
      return "the model fixtures failed: " + locOut;
    // Every shot uses the same model under a file name of its own, which keeps the four projectile
    // effects distinguishable in a dump.
    for (const char* locName : {"shell.krb", "bullet.krb", "rocket.krb", "bomb.krb"})
    {
      std::error_code locError;
      std::filesystem::copy_file(myKit->myDir.File("unit.krb"), myKit->myDir.File(locName),
                                 std::filesystem::copy_options::overwrite_existing, locError);
    }
    // Both maps are loaded now, so a later "map" command only has to switch between them.
    if (!myFlat.Load(myKit->myDir.File("flat.raw"), false) || !myHill.Load(myKit->myDir.File("hill.raw"), true))
      return "the maps do not load";
    myFlat.MakeCurrent();
    const std::string locError = MakeSupport();
    if (!locError.empty())
      return locError;
    const std::string locTypes = myKit->myDir.File("hits.velmtype");
    SycoWriteTextFile(locTypes, locHitClasses);
    const std::string locZek = SycoMakeZek(myKit->myDir.Path(), "hits", "INCLUDE " + locTypes + "\n" + locHitRecords);
    // A failed compile gives an empty path and leaves myHits null, so both kinds of failure meet
    // in the one check below.
    myHits.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
    if (!myHits)
      return "the hit-effect document does not compile";
    myWorld = std::make_unique<SY3D_World>();
    // The map and the hooks are handed over before Init, so the world has them from its start.
    myWorld->SetGameMap(&myFlat);
    myWorld->SetHooks(&myHooks);
    const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
    if (!myWorld->Init(locParams))
      return "the 3D world does not start";
    KG_GuiDrawer::CreateBare();
    myGround = std::make_unique<ZAVP_GameObject_Ground>(nullptr);
    SYP_HitServices::ourDecals = &myDecals;
    SYP_HitServices::ourSound = &mySounds;
    myEffects = std::make_unique<SYP_EffectContainer>();
    if (!myEffects->Init("gui.zek", nullptr, myKit->myTypes, nullptr, myHits->GetMember("hits", 0)))
      return "the effect container's Init failed";
    // Installed last, when Init has succeeded, so the hooks never lead to a container that is not
    // set up.
    SYP_EffectHooks::Install(*myEffects);
    return "";
  }

  // Reads and also drains: the decal lines, sound lines and game calls are cleared once printed,
  // so two dumps in a row show them only in the first. Projectiles and effects are listed as they
  // stand now.
  std::string Dump()
  {
    std::string o = locFormat("projectiles %d\n", myEffects->GetNumProjectiles());
    for (int i = 0; i < myEffects->GetNumProjectiles(); ++i)
    {
      const SYP_Projectile* p = myEffects->GetProjectile(i);
      const KC_Vector3f& q = p->GetPosition();
      o += locFormat("  shot %u state %d shooter %d effect %s at %.2f %.2f %.2f\n", (unsigned)p->GetId(), p->GetState(),
                     (int)p->GetShooterId(),
                     p->GetProjectileEffect() ? p->GetProjectileEffect()->GetModelFile() : "none", q.x, q.y, q.z);
    }
    o += locFormat("effects %d\n", myEffects->GetNumEffects());
    for (int i = 0; i < myEffects->GetNumEffects(); ++i)
    {
      const SYP_Explosion* e = dynamic_cast<const SYP_Explosion*>(myEffects->GetEffect(i));
      // An effect that is no explosion, or an explosion without a model, has no position to print
      // and gets a bare line, so the number of lines still matches the count.
      if (!e || !e->GetModel())
      {
        o += "  effect\n";
        continue;
      }
      const KC_Vector3f q = e->GetModel()->GetPosition();
      o += locFormat("  explosion at %.2f %.2f %.2f ends %.2f alpha %d\n", q.x, q.y, q.z, e->GetEndTime(),
                     (int)e->GetModel()->GetAlpha());
    }
    o += locFormat("world projectiles %d explosions %d fading %d\n", myWorld->myProjectiles.Count(),
                   myWorld->myExplosions.Count(), myWorld->myUpdateRepsList.Count());
    for (const std::string& l : myDecals.myLines)
      o += l;
    for (const std::string& l : mySounds.myLines)
      o += l;
    myDecals.myLines.clear();
    mySounds.myLines.clear();
    const int locStarts = SND_SilentCallCount("StartSample");
    o += locFormat("mixer samples started %d\n", locStarts - myMixerStarts);
    myMixerStarts = locStarts;
    const std::vector<std::string>& locCalls = myKit->myGame.Calls();
    o += locFormat("game calls %d\n", (int)locCalls.size());
    for (const std::string& c : locCalls)
      o += "  " + c + "\n";
    myKit->myGame.ClearCalls();
    return o;
  }
};

// The clock starts at a fixed 100 so that the times in a dump are the same on each run.
ZAVP_EffectsProbe::ZAVP_EffectsProbe() : myState(std::make_unique<ZAVP_EffectsProbeState>())
{
  KI_Time::ourCurrentTime = 100.0f;
  KI_Time::ourElapsedTime = 0.02f;
  myState->myKit = std::make_unique<ZAVP_ClientUnitFixture>(locExtras());
  if (!myState->myKit->IsReady())
    myError = "the client kit could not be set up";
}

// Defined here, where the state class is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
ZAVP_EffectsProbe::~ZAVP_EffectsProbe() = default;

// Turns false later too: a failed Start stores its reason in myError.
bool ZAVP_EffectsProbe::IsReady() const
{
  return myError.empty();
}

// The first word picks the command and the rest of the line is read as its arguments. Each answer
// ends in a newline, so RunScript can join them as they are.
std::string ZAVP_EffectsProbe::Run(const std::string& aLine)
{
  ZAVP_EffectsProbeState& s = *myState;
  std::istringstream in(aLine);
  std::string c;
  in >> c;
  if (c == "unit")
  {
    int locId = 0;
    std::string locType;
    // Missing coordinates keep these zeros, so "unit 5 gunner" puts the unit at 0, 0.
    float x = 0.0f, z = 0.0f;
    in >> locId >> locType >> x >> z;
    if (s.myWorld)
      return "unit: units come before the world\n";
    return s.myKit->Make(locId, locType.c_str(), x, z) ? locFormat("unit %d %s\n", locId, locType.c_str())
                                                     : locFormat("unit %d refused\n", locId);
  }
  if (c == "map")
  {
    std::string locName;
    in >> locName;
    // The first "map" starts the whole world, whichever ground it names; later ones skip this and
    // just switch.
    if (!s.myWorld)
    {
      const std::string locError = s.Start();
      if (!locError.empty())
      {
        myError = locError;
        return "map: " + locError + "\n";
      }
    }
    // Any name other than "hill" means the flat map. Both the static pointer and the world must be
    // given the map, or shots and world would stand on different ground.
    ProbeMap& m = locName == "hill" ? s.myHill : s.myFlat;
    m.MakeCurrent();
    s.myWorld->SetGameMap(&m);
    return locFormat("map %s, %d projectile effects, %d support weapons\n", locName == "hill" ? "hill" : "flat",
                     s.myEffects->GetNumProjectileEffects(), SYP_EffectContainer::CountSupportWeapons());
  }
  // Everything below uses the container and the world. An unknown command also gets this answer
  // while there is no world.
  if (!s.myWorld)
    return c + ": no world yet (map first)\n";
  if (c == "fire" || c == "rifle")
  {
    int locUnit = 0;
    unsigned locShot = 0;
    std::string locKind = "straight";
    KC_Vector3f v;
    in >> locUnit >> locShot;
    // Only "fire" has a kind word before the velocity; reading one for "rifle" would swallow its
    // first number.
    if (c == "fire")
      in >> locKind;
    in >> v.x >> v.y >> v.z;
    SYP_Unit* u = s.Unit(locUnit);
    // Null for a unit without a multiple shooter, such as the rifle. "fire" is then refused, while
    // "rifle" does not need the gun.
    SYP_Shooter* locGun = u && u->GetShooter() ? u->GetShooter()->GetShooterAt(0) : nullptr;
    if (!u)
      return locFormat("%s: no unit %d\n", c.c_str(), locUnit);
    const KC_Vector3f locFrom = *u->GetPosition() + KC_Vector3f(0.0f, 2.0f, 0.0f);
    bool locMade = false;
    // Goes through the installed shooter table, as a shooter's own shot does. Any kind other than
    // "ballistic" flies straight.
    if (c == "fire" && locGun)
      locMade = locKind == "ballistic"
                  ? SYP_ShooterEffects::ourInstalled->CreateBallisticProjectile(s.myEffects.get(), locShot, *locGun,
                                                                               locFrom, v)
                  : SYP_ShooterEffects::ourInstalled->CreateStraightProjectile(s.myEffects.get(), locShot, *locGun,
                                                                              locFrom, v);
    else if (c == "rifle")
    {
      // The rifle's straight shooter has its own effect: the fifth of the
      // table (after the gunner's shell and before the support weapons).
      const SYP_ProjectileEffect* locEffect = nullptr;
      // Searches by model file, so the result does not depend on the effect's place in the table.
      for (int i = 0; i < s.myEffects->GetNumProjectileEffects(); ++i)
        if (const SYP_ProjectileEffect* e = s.myEffects->GetProjectileEffectAt(i))
          if (std::string(e->GetModelFile()) == "bullet.krb")
            locEffect = e;
      SYP_Projectile* p = SYP_Projectile::CreateStraight(locShot, s.myEffects.get(), nullptr, (uint16_t)locUnit,
                                                         locEffect, 0.0f, 0.0f, nullptr, &s.myKit->myMission, locFrom, v);
      locMade = p && s.myEffects->AddProjectile(p);
    }
    return locFormat("%s %u %s\n", c.c_str(), locShot, locMade ? "made" : "refused");
  }
  if (c == "support")
  {
    std::string locName;
    unsigned locShot = 0;
    KC_Vector3f p, v;
    in >> locName >> locShot >> p.x >> p.y >> p.z >> v.x >> v.y >> v.z;
    const ZAVO_SupportManager* m = ZAVO_SupportManager::GetInstance();
    // Weapons are found by the hash of their name, for example "barrage" or "strike"; a missing
    // manager and an unknown name end in the same answer.
    const SYCO_SupportThing* w = m ? m->GetSupportThingForId(KC_Adler32Hash(locName.c_str())) : nullptr;
    if (!w)
      return "support: no weapon " + locName + "\n";
    const bool locMade = w->myProjectileType == SYCO_SupportThing::PROJECTILE_BALLISTIC
                           ? s.myEffects->CreateBallisticSupportProjectile(locShot, *w, p, v)
                           : s.myEffects->CreateStraightSupportProjectile(locShot, *w, p, v);
    return locFormat("support %u %s\n", locShot, locMade ? "made" : "refused");
  }
  if (c == "explosion")
  {
    KC_Vector3f p;
    std::string locFade;
    in >> p.x >> p.y >> p.z >> locFade;
    // Takes the first projectile effect's first hit effect and its first explosion. A gap anywhere
    // along that chain gives null and the answer "explosion refused".
    const SYP_ProjectileEffect* e = s.myEffects->GetProjectileEffectAt(0);
    const SYP_EffectType* t = e ? e->GetHitEffectAt(0) : nullptr;
    SYP_Explosion* x = t && t->GetNumExplosionEffects() > 0
                         ? s.myEffects->CreateExplosion(p, KC_Vector3f(0, -1, 0), KC_Vector3f(0, 1, 0),
                                                        t->myExplosionEffects[0], locFade == "fade")
                         : nullptr;
    return x && s.myEffects->AddEffect(x) ? "explosion made\n" : "explosion refused\n";
  }
  if (c == "listener")
  {
    KC_Vector3f p;
    in >> p.x >> p.y >> p.z;
    if (KS2_Engine* e = KS2_Engine::GetInstance())
      e->SetListener(p, 0.0f);
    return locFormat("listener at %.1f %.1f %.1f\n", p.x, p.y, p.z);
  }
  if (c == "intercept")
  {
    unsigned locShot = 0;
    in >> locShot;
    // The answer is the same whether or not the shot existed; a dump shows what is left.
    s.myEffects->RemoveProjectile(locShot);
    return locFormat("intercept %u\n", locShot);
  }
  if (c == "freeze")
  {
    // Called through the match hooks and not on the container, so it also shows that the hook is
    // connected.
    SYP_Player::ourMatchHooks.myFreezeWorld(true);
    return "freeze\n";
  }
  if (c == "frame")
  {
    int n = 0;
    float dt = 0.0f;
    in >> n >> dt;
    for (int i = 0; i < n; ++i)
    {
      // Both clock values change before Update, so the container sees the new frame's time. "frame
      // 50 0.02" makes 50 updates and moves the clock from 100 to 101.
      KI_Time::ourElapsedTime = dt;
      KI_Time::ourCurrentTime += dt;
      s.myEffects->Update();
      // The silent mixer's clock moves with the frames.
      SND_SilentAdvance((uint32_t)std::lround(dt * 1000.0f));
      // Runs after the mixer's clock has advanced, so the engine sees sounds that ended within
      // this frame.
      if (KS2_Engine* e = KS2_Engine::GetInstance())
        e->Update();
    }
    return locFormat("frame %d %.3f, now %.2f\n", n, dt, KI_Time::ourCurrentTime);
  }
  if (c == "dump")
    return s.Dump();
  return "unknown command: " + c + "\n";
}

// A refused or unknown command adds its message and the script goes on, so the output covers every
// command line in order.
std::string ZAVP_EffectsProbe::RunScript(const std::string& aScript)
{
  std::istringstream in(aScript);
  std::string o, l;
  while (std::getline(in, l))
  {
    if (l.empty() || l[0] == '#')
      continue;
    o += Run(l);
  }
  return o;
}
