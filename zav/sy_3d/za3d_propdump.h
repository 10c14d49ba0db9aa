// The prop statistics dump: a text report, for content budgeting, of the
// models the loaded map uses (per KRB template: instances on and off the
// map, geometry, levels of detail, emitters, physics, database entries) and
// of what the objects in the current view cost, with a screenshot of the
// view beside it. The 3D world decides when to dump and feeds the objects.
#pragma once

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KF_File;
class KR_MainObject;
class KR_TemplateObject;
class SY3D_Rep;
class Zek;
class ZA3D_PhysicsData;

class ZA3D_PropDump
{
public:
  // Where AddModel's objects come from.
  enum Kind
  {
    KIND_UNIT = 0,
    KIND_PROP = 1,
    KIND_OTHER = 2,
    KIND_CINEMATIC = 3,
  };
  // The playable map's extent in x and z (world units).
  static constexpr float MAP_SIZE = 1536.0f;

  struct ModelStats
  {
    KC_StaticString<512> myName;
    int myNumDatabaseTypes = 0;
    int myNumOnMap = 0;
    int myNumOffMap = 0;
    int myNumLods = 0;
    int myNumPes = 0;
    int myNumTotalPes = 0;
    bool myHasHur3 = false;
    bool myHasShadow = false;
    bool myHasShadow2 = false;
    int myNumShadowTriangles = 0;
    bool myHasAutoLod = false;
    bool myHasDetailLayer = false;
    bool myHasWindow = false;
    bool myHasLastLodTex = false;
    bool myHasDontUseLastLodTex = false;
    int myNumVertices = 0;
    int myNumLodVertices[4] = {0, 0, 0, 0};
    int myNumTriangles = 0;
    int myMeshMemory = 0;
    int myDrawCallsEstimate = 0;
    float myRadius = 0.0f;
    int myNumWreckFx = 0;
    int myNumAddonProps = 0;
    int myNumSlotReps = 0;
    bool myHasGetY = false;
    bool myHasWires = false;
    bool myHasSlot = false;
    bool myHasPhysics = false;
    bool myHasHavokPhysics = false;
    int myNumPhysicsLos = 0;
    int myNumPhysicsAi = 0;
    int myNumPhysics = 0;
    int myNumPhysicsJoints = 0;
    int myNumPhysicsBodies = 0;
    int myNumPhysicsDynamic = 0;
    int myNumPhysicsExplosions = 0;
    int myNumPhysicsActionSets = 0;
    int myNumPhysicsHulls = 0;
    int myNumPhysicsMoppCodes = 0;
    int myNumPhysicsFences = 0;
    bool myHasPhysicsElemNoneSet = false;
  };

  struct ViewStats
  {
    KC_String myName;
    int myNumInView = 0;
    int myNumDrawCalls = 0;
    int myNumShadowDrawCalls = 0;
    int myNumActiveParticles = 0;
    int myNumActiveParticleSystems = 0;
    int myNumPeDrawCalls = 0;
  };

  ZA3D_PropDump();
  // Closes the report and frees the databases.
  ~ZA3D_PropDump();
  ZA3D_PropDump(const ZA3D_PropDump&) = delete;
  ZA3D_PropDump& operator=(const ZA3D_PropDump&) = delete;

  // Starts a new dump: stores the options and the renderer's frame totals,
  // closes and frees what an earlier dump left open, empties both lists.
  bool Setup(bool aNoUnits, bool aNoProps, bool aUnitMode, bool aCutscene);
  // Loads the props and units databases and opens the report for writing;
  // true when all three succeeded.
  bool Init(const char* aFileName);
  // The header and the body of the report; false without an open report or
  // when a line cannot be written. OutputDump closes the report.
  bool WriteHeader(const char* aMapName);
  bool OutputDump();
  // One object of the map (aRep, anObject and aShadow may be null). The
  // first instance of a template (names compared without case) fills its
  // record; later ones only count.
  void AddModel(const SY3D_Rep* aRep, const KR_MainObject* anObject, const KR_TemplateObject* aTemplate, int aKind,
                const void* aShadow);
  // One object of the view, counted when it is a map object in view.
  void AddViewObject(const SY3D_Rep* aRep);
  // The view's picture through the renderer's screenshot call.
  static bool SaveScreenshot(const char* aFileName);

  const KC_GrowingArray<ModelStats>& GetModels() const { return myModels; }
  const KC_GrowingArray<ViewStats>& GetViewModels() const { return myViewModels; }
  bool GetNoUnits() const { return myNoUnitsFlag; }
  bool GetNoProps() const { return myNoPropsFlag; }
  bool GetUnitMode() const { return myUnitModeFlag; }

  // The databases' names below the game's data folder.
  static const char* const ourPropsDatabaseName;
  static const char* const ourUnitsDatabaseName;

  // The draw calls of an object in view at its distance from the camera
  // position (or its drawn bones without a camera), its attached child
  // objects' added.
  static int CountDrawCallsInView(const KR_MainObject& anObject, const KC_Vector3f* aCamera);
  // The running particle systems, live particles and particle draw calls
  // of a representation's emitters, with those of its wreck effects, add-on
  // props, slot representations and attached child objects.
  static void CountParticles(const SY3D_Rep& aRep, ViewStats& v);

private:
  void Close();
  int FindModel(const char* aName) const;
  static bool IsOffMap(const SY3D_Rep* aRep, const KR_MainObject* anObject);
  void FillTemplateStats(ModelStats& s, const SY3D_Rep* aRep, const KR_MainObject* anObject,
                         const KR_TemplateObject* aTemplate, const void* aShadow) const;
  static void FillMeshStats(ModelStats& s, const KR_TemplateObject& aTemplate);
  static int CountDrawCallsAt(const KR_TemplateObject& aTemplate, const KR_MainObject* anObject, float aDistance);
  static int CountTotalEmitters(const SY3D_Rep* aRep, const KR_TemplateObject& aTemplate);
  // The emitters of an object's attached child objects, theirs included.
  static int CountChildEmitters(const KR_MainObject* anObject);
  static void CountObjectParticles(const KR_MainObject& anObject, ViewStats& v);
  static void FillPhysicsStats(ModelStats& s, const ZA3D_PhysicsData& aData);
  void FillDatabaseStats(ModelStats& s, int aKind);
  void MatchUnitTypes(ModelStats& s, KC_String& aPhysFile) const;
  void MatchPropTypes(ModelStats& s, KC_String& aPhysFile) const;
  static void CountPhysicsFile(ModelStats& s, const char* aFileName);
  bool WriteModel(const ModelStats& s);
  bool WriteViewModel(const ViewStats& s);
  bool Line(const char* aFormat, ...);

  KF_File* myFile;
  Zek* myPropsDatabase;
  Zek* myUnitsDatabase;
  KC_GrowingArray<ModelStats> myModels;
  KC_GrowingArray<ViewStats> myViewModels;
  bool myNoUnitsFlag;
  bool myNoPropsFlag;
  bool myUnitModeFlag;
  bool myCutsceneFlag;
  int32_t myTotalDrawCalls;
  int32_t myTotalTriangles;
  bool myWriteFailed;
};
