// The map's cables: loads the cable definitions of the map (Zek for the game,
// Velm for the editor), keeps each cable pending until every prop it hangs on
// has reported its visual, then hands it to the Verlet integrator. As the
// wires' renderer it draws camera-facing ribbons with distance fade and level
// of detail, and starts sparks when a wire breaks and its loose ends hit the
// ground. The simulation itself is the integrator's.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "za3d_verletintegrator.h"

#include <cstdint>

class KR_Camera;
class KR_Light;
class KR_SurfaceInstance;
class KR_VertexShaderSetupData;
class KR_View;
struct KR_LightSetup;
struct KR_VertexShaderVariant;
class VelmType;
class Zek;
struct SY3D_CreateInstanceData;
struct SY3D_DeathEffectInfo;

// The tunables, shown on the 3D console as "Verlet.Cable.*".
struct SY3D_CableSettings
{
  float myThickness = 0.05f;
  float myFadeFarDistance = 350.0f;
  float myFadeLength = 0.2f;
  float myTrackCamDist = 0.0f;
  int myTrackAlpha = 0;
  float myTextureTiling = 0.55f;
  int myDebugColors = 0;
};

// One vertex of a wire's ribbon (36 bytes).
struct SY3D_CableVertex
{
  float myPosition[3];
  float myNormal[3];
  uint32_t myColor;
  float myU;
  float myV;
};
static_assert(sizeof(SY3D_CableVertex) == 36, "the ribbon's vertex format is 36 bytes");

class SY3D_CableContainer : public ZA3D_VerletRenderer
{
public:
  // What sparks are made from: a death effect of the client's, built from
  // the "SparkEffect" member of the configured spark file.
  class SparkEffect
  {
  public:
    virtual ~SparkEffect() {}
    // One of the effect's variants at random (the core's generator), or null.
    virtual const SY3D_DeathEffectInfo* PickVariant() = 0;
  };
  // The client layer installs how an effect is built from its Zek node;
  // without it (or without the file) sparks stay off.
  typedef SparkEffect* (*SparkEffectFactory)(const Zek* aNode);
  static void SetSparkEffectFactory(SparkEffectFactory aFactory) { ourSparkEffectFactory = aFactory; }

  // A piece of a wire drawn as one ribbon: particles myFirst to myLast.
  struct Piece
  {
    int myFirst;
    int myLast;
  };

  // The spark effect comes from the render-file settings of the 3D layer,
  // or from the given node.
  SY3D_CableContainer();
  explicit SY3D_CableContainer(const Zek* aRenderFiles);
  ~SY3D_CableContainer() override;
  SY3D_CableContainer(const SY3D_CableContainer&) = delete;
  SY3D_CableContainer& operator=(const SY3D_CableContainer&) = delete;

  // Registers the console variables, loads the cables and the materials.
  // Never fails; a null integrator is a caller error.
  bool Init(const Zek* aCableData, ZA3D_VerletIntegrator* anIntegrator);
  // Removes the map's wires (owner tag 0) and the pending cables, and queues
  // one pending cable per usable entry; a damaged entry is logged and
  // skipped, the others load.
  bool LoadCables(const Zek* aCableData);
  bool LoadCables(VelmType* aCableData);
  // The editor's reload: the Velm cables and the Velm materials afresh.
  bool ReloadCables(VelmType* aCableData);

  // A prop's internal wire, drawn by this container.
  int InsertWire(ZA3D_VerletWireDesc& aDesc);
  // A prop reports its visual: the pending points that hang on it resolve,
  // and every cable whose last point resolved goes to the integrator.
  void UpdateAttachments(uint32_t aNameHash, const char* aName, KR_MainObject* anObject);
  void ClearWiresOf(uintptr_t anOwnerTag);
  void DetachFromObject(const KR_MainObject* anObject);
  void SetWireRenderer(int aWireId, ZA3D_VerletRenderer* aRenderer);
  void SetWireHighlight(int aWireId, bool aFlag);

  // ZA3D_VerletRenderer.
  void BeginRender() override;
  void EndRender() override;
  void RenderWire(ZA3D_VerletWire* aWire) override;
  void OnWireBroken(ZA3D_VerletWire* aWire, int aParticleIndex) override;
  void OnGroundContact(ZA3D_VerletWire* aWire, int aParticleIndex) override;
  int8_t UpdateVisibility(ZA3D_VerletWire* aWire) override;

  // The distance at which wires are fully faded.
  void SetLodScale(float aDistance) { mySettings.myFadeFarDistance = aDistance; }

  int GetNumPendingCables() const { return myPendingCables.Count(); }
  // The ids of the map's cable records (owner tag 0): the pending ones,
  // then those the integrator simulates.
  void GetMapCableIds(KC_GrowingArray<int>& anOut) const;
  const ZA3D_VerletWireDesc* GetPendingCable(int anIndex) const { return myPendingCables[anIndex]; }
  int GetNumMaterials() const { return myMaterials.Count(); }
  bool HasSparkEffect() const { return mySparkEffect != nullptr; }

  // The graphics option WiresQuality applied to a resolved cable: mass and
  // resolution scaled, stiffness by t and the elastic limit by t squared.
  static void ScaleForQuality(ZA3D_VerletWireDesc& aDesc, int aQuality);
  // The fade alpha at a camera distance; keeps the settings' fade length in
  // [0, 1] and the far distance beyond the fade start, as drawing does.
  static uint8_t ComputeFadeAlpha(float aDistance, SY3D_CableSettings& someSettings);
  // The level of detail (0-3) at a camera distance: one per 150 units.
  static int8_t GetDetailLevel(float aDistance);
  // The pieces of a (possibly broken) wire that are drawn; their count (0-2).
  static int FindPieces(const ZA3D_VerletWire& aWire, Piece (&somePiecesOut)[2]);
  // The ribbon of one piece into someVerticesOut (room for
  // GetPieceVertexCount); the number of vertices written.
  static int GetPieceVertexCount(const Piece& aPiece, int aStep);
  static int BuildPieceVertices(const ZA3D_VerletWire& aWire, const Piece& aPiece, const KC_Vector3f& aCameraPosition,
                                const SY3D_CableSettings& someSettings, uint32_t aColor,
                                SY3D_CableVertex* someVerticesOut);
  // The debug colour (ARGB) of a detail level.
  static uint32_t GetDebugColor(int aLevel);
  // What the ribbon asks of the vertex shader: the 36-byte vertex (format
  // 89: position, normal, colour, one coordinate set), lit diffuse colour
  // with the vertex alpha, one texture stage and fog.
  static void FillRibbonSetup(KR_VertexShaderSetupData& aSetupOut);
  // The lights the ribbon is drawn with: the view's ambient colour and the
  // sun (none without one).
  static void FillRibbonLighting(const KR_View* aView, const KR_Light* aSun, KR_LightSetup& aLightingOut);
  const KR_VertexShaderVariant* GetVertexShader() const { return myVertexShader; }
  const KR_LightSetup& GetLighting() const { return *myLighting; }

  SY3D_CableSettings mySettings;
  // The camera visibility and drawing use; the current view's when null.
  const KR_View* myViewOverride = nullptr;

protected:
  // Starts one spark effect; the world's death effects by default.
  virtual bool CreateSpark(const SY3D_CreateInstanceData& aRequest);

private:
  struct CableRecord;

  void RegisterConsole();
  void UnregisterConsole();
  void ReadSparkEffect(const Zek* aRenderFiles);
  void RemoveMapWires();
  void ReadZekCable(const Zek* anEntry);
  void ReadVelmCable(VelmType* anEntry);
  void AddPendingCable(const CableRecord& aRecord);
  bool ResolvePoints(ZA3D_VerletWireDesc& aDesc, uint32_t aNameHash, const char* aName, KR_MainObject* anObject);
  void LoadMaterials(const char* const* someTextures, int aCount);
  void LoadZekMaterials(const Zek* aCableData);
  void LoadVelmMaterials(VelmType* aCableData);
  void ReleaseMaterials();
  void StartSpark(const KC_Vector3f& aPosition);
  void DrawPiece(const ZA3D_VerletWire& aWire, const Piece& aPiece, uint32_t aColor);
  const KR_View* GetView() const;
  void InsertTestCables();
  void CreateVertexShader();
  void ReleaseVertexShader();

  ZA3D_VerletIntegrator* myIntegrator;
  KC_GrowingArray<KR_SurfaceInstance*> myMaterials;
  KR_VertexShaderVariant* myVertexShader;
  // Set when the shader refused the ribbon's set-up (logged once).
  bool myVertexShaderFailedFlag;
  int myCurrentMaterial;
  // Handed to the vertex shader between BeginRender and EndRender; the light
  // set-up current before BeginRender goes back at EndRender.
  KR_LightSetup* myLighting;
  const KR_LightSetup* myPreviousLighting;
  KC_GrowingArray<ZA3D_VerletWireDesc*> myPendingCables;
  SparkEffect* mySparkEffect;
  bool myConsoleRegistered;

  static SparkEffectFactory ourSparkEffectFactory;
};
