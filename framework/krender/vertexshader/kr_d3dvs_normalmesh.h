// The standard generated vertex shader "NORMAL_MESH" as the renderer's meshes
// see it: configurations behind counted handles, their light variants made
// into device shaders by the back end, activation, the per-draw constants,
// the shared mesh buffer groups with packed vertices, and the release and
// rebuild around a device loss. The Direct3D 9 and Direct3D 10 forms fill in
// the device objects.
#pragma once

#include "kr_d3dvs_config.h"
#include "kr_d3dvs_configlist.h"
#include "kr_d3dvs_constants.h"
#include "kr_meshbuffergroupset.h"
#include "kr_vertexshader.h"

#include "kc_growingarray.h"

#include <cstdint>

class KR_D3DVS_NormalMesh;
class KR_Mesh;
class KR_MeshBufferGroup;

// One configuration: the set-up it was made from, the register bases of its
// variants and their device shaders (the back end's), and the layout.
class KR_D3DVS_CompiledVertexShaderData
{
public:
  explicit KR_D3DVS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner);
  virtual ~KR_D3DVS_CompiledVertexShaderData();
  KR_D3DVS_CompiledVertexShaderData(const KR_D3DVS_CompiledVertexShaderData&) = delete;
  KR_D3DVS_CompiledVertexShaderData& operator=(const KR_D3DVS_CompiledVertexShaderData&) = delete;

  // One variant's device shader; aLightConfig 0-5, -1 or -2.
  virtual bool CreateVertexShader(KR_D3DVS_ShaderVariant& aVariant, int aLightConfig) = 0;
  // Drops every device shader and the layout the configuration owns.
  virtual void ReleaseVertexShaders() = 0;
  // Lays the variants out and makes each; false at the first failure.
  bool CreateVertexShaders();

  const KR_D3DVS_ShaderVariant* GetVariants() const { return myVariants; }
  int GetNumVariants() const { return myNumVariants; }

  KR_D3DVS_NormalMesh& myOwner;
  KR_D3DVSConfigData myConfig;
  KR_D3DVS_ShaderVariant myVariants[KR_MAXLIGHTCONFIGS];
  int myNumVariants;
  KR_D3DVS_ShaderVariant* myVertexColorVariant;
  KR_D3DVS_ShaderVariant* myWorldSpaceVariant;
  // What meshes keep; myRenderSpecificData names the handle.
  KR_VertexShaderVariant myVariantObject;

protected:
  // Called before the variants are made (the layout choice).
  virtual bool PrepareLayout() { return true; }
  // Releases the device shaders of the variants through ReleaseShaderObject.
  void ReleaseVariantShaders();
  virtual void ReleaseShaderObject(void* aShader) = 0;
};

class KR_D3DVS_NormalMesh : public KR_VertexShader, private KR_MeshBufferGroupSet::Converter
{
public:
  enum { GROUP_BYTE_LIMIT = 1048000 };

  ~KR_D3DVS_NormalMesh() override;

  // ---- The renderer's vertex-shader interface -------------------------------------------
  void ReleaseResources() override;
  bool RecreateResources() override;
  // The handle of an equal configuration, or of a new one (null when its
  // variants cannot be made); one reference each call.
  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  // Makes the shader and the configuration current; null deactivates.
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  // The per-draw constants from the shared shader state, and the variant bound.
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override { return false; }
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
  bool AddMesh(KR_Mesh* aMesh) override;
  void AdjustSetupData(KR_VertexShaderSetupData& aSetup) override;
  int GetMaxBones() override;
  void GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut) override;

  // ---- The shader's own operations -------------------------------------------------------
  // The configuration of a set-up record. The record numbers the one-matrix
  // transform 1 (its reset value) for records without bone data; meshes give
  // their skinning mode (0 rigid, 1 packed two weights, 2 four weights).
  static void FillConfig(const KR_VertexShaderSetupData& aSetup, KR_D3DVSConfigData& aConfigOut);
  KR_D3DVS_ConfigList::Handle* GetCompiledShader(const KR_D3DVSConfigData& aConfig);
  void ReleaseCompiledShader(KR_D3DVS_ConfigList::Handle* aHandle);
  void Activate(KR_D3DVS_ConfigList::Handle* aHandle);
  // Without material data (aMaterialFlag false) a lit configuration takes
  // light configuration 0 and stage matrices are the identity.
  bool SetConstants(bool aMaterialFlag = true);
  // Draws one level (clamped to the mesh's) at an animation time (seconds).
  void RenderMesh(KR_Mesh* aMesh, int aLod, float anAnimationTime);
  // Also the restore of the group's buffers.
  bool CreateMeshBuffers(KR_MeshBufferGroup* aGroup);

  // What the generated text depends on for this back end.
  virtual KR_D3DVSDeviceFacts GetDeviceFacts() const = 0;
  // (Re)creates the fixed layouts and resets every cache.
  virtual bool CreateDeclarations();

  KR_D3DVS_CompiledVertexShaderData* GetCurrentConfig() const { return myCurrentConfig; }
  int GetNumConfigs() const { return myConfigs.Count(); }
  KR_D3DVS_ConfigList::Handle* GetConfigHandle(int anIndex) const { return myConfigs.Get(anIndex); }
  int GetNumGroups() const { return myGroupSet.Count(); }
  KR_MeshBufferGroup* GetGroup(int anIndex) const { return myGroupSet.Get(anIndex); }
  uint8_t GetGroupId(int anIndex) const { return myGroupSet.GetId(anIndex); }
  const KR_D3DVS_ConstantTable& GetConstantTable() const { return myConstants; }
  // The registers of the last upload: first and end.
  int GetLastUploadFirst() const { return myLastUploadFirst; }
  int GetLastUploadEnd() const { return myLastUploadEnd; }

protected:
  KR_D3DVS_NormalMesh();

  virtual KR_D3DVS_CompiledVertexShaderData* NewCompiledShader() = 0;
  // Binds the variant's device shader (and layout) for the draws.
  virtual void SetShaderObject(const KR_D3DVS_ShaderVariant& aVariant, KR_D3DVS_CompiledVertexShaderData& aConfig) = 0;
  // The back end's part of an activation: aFirstFlag when another shader was
  // active before; aPrevious the configuration current before (or null).
  virtual void ActivateDevice(bool aFirstFlag, KR_D3DVS_CompiledVertexShaderData* aConfig,
                              const KR_D3DVS_CompiledVertexShaderData* aPrevious) = 0;
  virtual void UploadConstants(int aFirst, const float* someValues, int aCount) = 0;
  // Register c0 of the Direct3D 10 form; nothing here.
  virtual void UpdateClipProjection() {}
  // Releases the fixed layouts (the forms extend it).
  virtual void ReleaseDeclarations() {}
  // The special variant the current view selects (0, -1, -2).
  static int GetViewSelector();

  KR_D3DVS_CompiledVertexShaderData* myCurrentConfig;
  uint8_t myLastFogFlag;

private:
  bool ConvertMeshVertices(const KR_Mesh& aMesh, uint8_t* aDest) override;
  void ReleaseDeviceObjects();
  bool ReloadDeviceObjects();
  void FillDrawInputs(KR_D3DVSDrawInputs& anInputs, bool aMaterialFlag) const;
  void DrawGroupRange(KR_Mesh* aMesh, int aFirstVert, int aNumVerts, int aFirstIndex, int aNumPrimitives,
                      int aCacheMisses);

  KR_D3DVS_ConfigList myConfigs;
  KR_D3DVS_ConstantTable myConstants;
  KR_MeshBufferGroupSet myGroupSet;
  int myLastUploadFirst;
  int myLastUploadEnd;
};
