// The normal-map vertex shader "NORMAL_MAP" as the renderer's meshes see it:
// configurations of the shader object behind the meshes' variant handles,
// activation, the per-draw constants from the shared shader state, the shared
// mesh buffer groups with converted vertices, and the release and rebuild
// around a device loss. The Direct3D 9 and Direct3D 10 forms make the device
// shaders and layouts (KR_D3DVS_NMBackEnd).
#pragma once

#include "kr_d3dvs_normalmap.h"
#include "kr_meshbuffergroupset.h"
#include "kr_vertexshader.h"

#include "kc_growingarray.h"

#include <cstdint>

class KR_Mesh;
class KR_MeshBufferGroup;

class KR_D3DVS_NormalmapShader : public KR_VertexShader, public KR_D3DVS_NMBackEnd, private KR_MeshBufferGroupSet::Converter
{
public:
  enum { GROUP_BYTE_LIMIT = 1572000, KIND = 4 };

  ~KR_D3DVS_NormalmapShader() override;

  // ---- The renderer's vertex-shader interface -------------------------------------------
  void ReleaseResources() override;
  bool RecreateResources() override;
  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override { return false; }
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
  bool AddMesh(KR_Mesh* aMesh) override;
  int GetMaxBones() override;
  void GetVertexPosition(const KR_Mesh& aMesh, int anIndex, KC_Vector3f& aPositionOut) override;

  // ---- The shader's own operations -------------------------------------------------------
  // The configuration of a mesh's set-up record: formats without bone
  // indices transform with one matrix; skinning mode 2 is four weights,
  // another skinned mode packed two weights.
  static void FillConfig(const KR_VertexShaderSetupData& aSetup, KR_D3DVSNMConfigData& aConfigOut);
  // The draw inputs from the shared shader state and the current view.
  static void FillDrawInputs(const KR_D3DVSNMConfigData& aConfig, KR_D3DVSNMDrawInputs& anInputs);
  // Draws one level (clamped to the mesh's); false when nothing was drawn.
  bool RenderMesh(KR_Mesh* aMesh, int aLod);
  bool CreateMeshBuffers(KR_MeshBufferGroup* aGroup);

  // What the generated text depends on for this back end.
  virtual KR_D3DVSDeviceFacts GetDeviceFacts() const = 0;
  // (Re)creates the fixed layouts and forgets what is bound.
  virtual bool CreateDeclarations() = 0;

  KR_D3DVS_Normalmap& GetShaderObject() { return myShader; }
  const KR_D3DVS_NMConfiguration* GetActiveConfiguration() const { return myActive; }
  int GetNumGroups() const { return myGroupSet.Count(); }
  KR_MeshBufferGroup* GetGroup(int anIndex) const { return myGroupSet.Get(anIndex); }
  uint8_t GetGroupId(int anIndex) const { return myGroupSet.GetId(anIndex); }

protected:
  KR_D3DVS_NormalmapShader();

  // The back end's part of an activation: the configuration's layout, the
  // texture-stage and fog states (aFirstFlag after another shader).
  virtual void ActivateDevice(bool aFirstFlag, const KR_D3DVS_NMConfiguration& aConfiguration) = 0;
  // After the constants of a draw went up (the Direct3D 10 clip registers).
  virtual void AfterConstants() {}

  // Every configuration's device shaders and every group's buffers go.
  void ReleaseDeviceObjects();
  // Deletes every configuration with its device shaders; the device forms
  // call it from their destructors, while their release still runs.
  void DropConfigurations();

private:
  bool ConvertMeshVertices(const KR_Mesh& aMesh, uint8_t* aDest) override;
  KR_D3DVS_Normalmap myShader;
  const KR_D3DVS_NMConfiguration* myActive;
  KR_MeshBufferGroupSet myGroupSet;
};
