// Two small vertex shaders over the standard one: "DEPTH_SORT" draws a mesh
// with one plain draw of its level (the dynamic buffers for meshes without a
// group), "CAMERA_FACING" turns a mesh about the vertical to face the camera
// before the standard shader's constants are made. Both share the standard
// shader's configurations.
#pragma once

#include "kr_vertexshader.h"

class KR_D3DVS_NormalMesh;

// The shared part: the standard shader held with a reference, and the
// operations passed on to it.
class KR_ForwardingVShader : public KR_VertexShader
{
public:
  ~KR_ForwardingVShader() override;

  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override { return false; }
  bool AddMesh(KR_Mesh* aMesh) override;

  KR_D3DVS_NormalMesh* GetNormalMesh() const { return myNormalMesh; }

protected:
  KR_ForwardingVShader(const char* aName, int aKind);

  KR_D3DVS_NormalMesh* myNormalMesh;
};

class KR_DepthSortVShader : public KR_ForwardingVShader
{
public:
  // Made unless it exists; always true.
  static bool Create();
  static void Destroy();
  static KR_DepthSortVShader* GetInstance() { return ourInstance; }

  ~KR_DepthSortVShader() override;
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;

private:
  KR_DepthSortVShader();
  static KR_DepthSortVShader* ourInstance;
};

class KR_CameraFacingVShader : public KR_ForwardingVShader
{
public:
  static bool Create();
  static void Destroy();
  static KR_CameraFacingVShader* GetInstance() { return ourInstance; }

  ~KR_CameraFacingVShader() override;
  // The billboard matrix replaces the object matrix, then the standard
  // shader's constants are made without material data.
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;

  // The object matrix of the last draw (it stays current after the draw).
  static const KC_Matrix44& GetBillboardMatrix() { return ourBillboard; }

private:
  KR_CameraFacingVShader();
  static KR_CameraFacingVShader* ourInstance;
  static KC_Matrix44 ourBillboard;
};
