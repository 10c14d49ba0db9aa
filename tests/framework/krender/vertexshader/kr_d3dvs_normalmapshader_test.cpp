// The normal-map vertex shader on the back ends' recording devices: SetupDX
// makes "NORMAL_MAP", equal set-ups share a handle, every light variant gets
// its device shader (Direct3D 10: compiled HLSL with one input layout per
// configuration; Direct3D 9: the assembly text), the per-draw registers reach
// the device (a second draw from c7), packed configurations share the fixed
// declarations, and a device loss drops and rebuilds every device shader.
#include "gpu9_device.h"
#include "kr_d3d10vs_normalmap.h"
#include "kr_d3d9vs_normalmap.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // Derives from the Direct3D 10 renderer so that Make can set the renderer's static members from
  // inside the class. It adds no behaviour of its own.
  class Render10 : public KR_RenderD3D10
  {
  public:
    // Registers the new renderer in ourInstance before the variable table is created and returns a
    // plain pointer that callers don't delete; KR_Render::Destroy ends its life. No device exists
    // yet: CreateD3D and then Init must follow.
    static Render10* Make()
    {
      // These statics outlive a single test, so they are set each time instead of relying on what
      // an earlier renderer left.
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render10* locRender = new Render10();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  class Render9 : public KR_RenderD3D9
  {
  public:
    // The Direct3D 9 counterpart of Render10::Make, with the same order and the same ownership
    // through ourInstance.
    static Render9* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render9* locRender = new Render9();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  KR_RenderSettings locSettings()
  {
    KR_RenderSettings s;
    s.myWidth = 64;
    s.myHeight = 32;
    s.myColorDepth = 32;
    s.myFullscreen = false;
    s.myStencilBuffer = true;
    return s;
  }

  constexpr uint32_t locTangentFormat =
    KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  // The rigid format plus one weight and bone indices. The tests pair it with transform 1 and the
  // rigid format with transform 0.
  constexpr uint32_t locSkinnedFormat = locTangentFormat | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES;

  // Reset runs before the fields are set, so whatever is not named here has the same value on
  // every call. Two calls with equal arguments therefore describe equal set-ups, which the
  // handle-sharing test depends on.
  KR_VertexShaderSetupData locSetup(uint32_t aFormat, int aTransform)
  {
    KR_VertexShaderSetupData s;
    s.Reset();
    s.myXYZW = aTransform;
    s.myVertexFormat = aFormat;
    s.myFlags = KR_VSFLAG_PACKED;
    return s;
  }

  // The cast is unchecked: pass only a non-null variant made by a normal-map shader. The reference
  // is good only while the handle is still held.
  KR_D3DVS_NMConfiguration& locConfiguration(KR_VertexShaderVariant* aVariant)
  {
    return *static_cast<KR_D3DVS_NMHandle*>(aVariant->myRenderSpecificData)->myConfiguration;
  }

  // Reads the count from the handle itself, so at least one reference must remain when this is
  // called.
  int locRefCount(KR_VertexShaderVariant* aVariant)
  {
    return static_cast<KR_D3DVS_NMHandle*>(aVariant->myRenderSpecificData)->myRefCount;
  }

  // The values sit in asymmetric places, so a transposed or shifted upload shows up. Translation
  // is in row 3, and the upload is by column: the three bone registers should read (2, 0, 0, 3),
  // (0, 1, 0, -4) and (0, 0.5, 1, 10).
  KC_Matrix44 locObjectMatrix()
  {
    KC_Matrix44 m = KC_Matrix44::Identity();
    m(0, 0) = 2.0f;
    m(1, 2) = 0.5f;
    m(3, 0) = 3.0f;
    m(3, 1) = -4.0f;
    m(3, 2) = 10.0f;
    return m;
  }

  class D3D10Normalmap : public ::testing::Test
  {
  protected:
    // The device kind has to be chosen before CreateD3D, and the shader instance is fetched only
    // after Init. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_Error::ResetForTest();
      myRender = Render10::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings()));
      myShader = KR_D3D10VS_Normalmap::GetInstance();
      ASSERT_TRUE(myShader);
    }
    void TearDown() override
    {
      // The tests point these statics at matrices on their own stack, which are gone by now, so
      // they are cleared before the renderer is destroyed.
      KR_VertexShader::ourCurrentTransform = nullptr;
      KR_VertexShader::ourCurrentProjection = nullptr;
      KR_VertexShader::ourNumBones = 0;
      KR_View::ourCurrentView = nullptr;
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      // Puts back the delay that SetUp set to 0, since the static is shared with other tests in
      // the process.
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      // Destroying the renderer must also take the shader instance with it, so that the next test
      // starts with a new one.
      EXPECT_EQ(nullptr, KR_D3D10VS_Normalmap::GetInstance());
    }

    Render10* myRender = nullptr;
    KR_D3D10VS_Normalmap* myShader = nullptr;
  };
}

TEST_F(D3D10Normalmap, SetupMakesTheNormalMapShader)
{
  // The lookup has to return the very instance the fixture holds, not a second shader. Release
  // below pairs with this GetShader.
  KR_VertexShader* locFound = KR_VertexShader::GetShader("normal_map");
  EXPECT_EQ(myShader, locFound);
  EXPECT_EQ(4, myShader->GetKind());
  locFound->Release();
  // The standard shader stays the default.
  EXPECT_NE(KR_VertexShader::GetDefaultShader(), myShader);
}

TEST_F(D3D10Normalmap, EqualSetupsShareAHandleAndEveryLightVariantIsCompiled)
{
  KR_VertexShaderVariant* a = myShader->CreateVariant(locSetup(locTangentFormat, 0));
  KR_VertexShaderVariant* b = myShader->CreateVariant(locSetup(locTangentFormat, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(2, locRefCount(a));
  KR_VertexShaderVariant* c = myShader->CreateVariant(locSetup(locSkinnedFormat, 1));
  ASSERT_TRUE(c);
  EXPECT_NE(a, c);
  // Three CreateVariant calls but two different set-ups, so the shader object lists two
  // configurations.
  EXPECT_EQ(2, myShader->GetShaderObject().Count());
  for (KR_VertexShaderVariant* v : {a, c})
  {
    const KR_D3DVS_NMConfiguration& locConfig = locConfiguration(v);
    for (int i = 0; i < KR_NM_NUM_LIGHT_VARIANTS; ++i)
      EXPECT_NE(nullptr, locConfig.myVariants.myVariants[i].myShaderObject) << i;
    EXPECT_NE(0u, KR_D3D10VS_Normalmap::GetInputLayout(locConfig));
  }
  // a and b are the same pointer, so this only lowers the shared count from 2 to 1 and a can still
  // be used.
  myShader->ReleaseVariant(b);
  EXPECT_EQ(1, locRefCount(a));
  myShader->ReleaseVariant(a);
  myShader->ReleaseVariant(c);
  EXPECT_EQ(0, myShader->GetShaderObject().Count());
}

TEST_F(D3D10Normalmap, ASecondDrawUploadsFromC7AndTheObjectMatrixReachesTheBoneRegisters)
{
  KR_VertexShaderVariant* v = myShader->CreateVariant(locSetup(locTangentFormat, 0));
  ASSERT_TRUE(v);
  const KC_Matrix44 locObject = locObjectMatrix();
  KC_Matrix44 locProjection = KC_Matrix44::Identity();
  locProjection(2, 2) = 1.5f;
  // The shader reads the matrices through these pointers, so both locals must stay alive through
  // every Prepare that uses them.
  KR_VertexShader::ourCurrentTransform = &locObject;
  KR_VertexShader::ourCurrentProjection = &locProjection;
  KR_RenderLock locLock;
  // With no active shader recorded, SelectVariant has to activate from the start, which sends c0
  // and makes the next Prepare send from c1.
  KR_VertexShader::ourActiveShader = nullptr;
  myShader->SelectVariant(v);
  EXPECT_EQ(KR_VertexShader::ourActiveShader, myShader);
  EXPECT_EQ(&locConfiguration(v), myShader->GetActiveConfiguration());
  ASSERT_TRUE(myShader->Prepare(nullptr));
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  // c0 = (0, 2, 1, 0.5) and c1 = (0.005, 1/1024, fog off: 0, 1), from c18 of the shared buffer.
  EXPECT_EQ(0.0f, s.myConstants[18][0]);
  EXPECT_EQ(2.0f, s.myConstants[18][1]);
  EXPECT_EQ(1.0f, s.myConstants[18][2]);
  EXPECT_EQ(0.5f, s.myConstants[18][3]);
  EXPECT_FLOAT_EQ(0.005f, s.myConstants[19][0]);
  EXPECT_EQ(1.0f, s.myConstants[19][3]);
  // The projection's (2, 2) element lands in c5, which is entry 23 of the shared buffer.
  EXPECT_EQ(1.5f, s.myConstants[18 + 5][2]);
  // No lights are set, so the draw uses variant 0, and the bone registers are looked up in that
  // variant.
  const int B = locConfiguration(v).myVariants.myVariants[0].myBoneFirstConstant;
  // Register j holds column j of the matrix. For j = 0 that is (2, 0, 0, 3), which puts the x
  // translation in the fourth component.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(locObject(i, j), s.myConstants[18 + B + j][i]) << j << "," << i;
  // The variant stores its device shader as a pointer while the device state keeps a number, so
  // the number is widened through uintptr_t before the two are compared.
  EXPECT_EQ(locConfiguration(v).myVariants.myVariants[0].myShaderObject,
            reinterpret_cast<void*>(uintptr_t(s.myVertexShader)));
  EXPECT_EQ(KR_D3D10VS_Normalmap::GetInputLayout(locConfiguration(v)), s.myInputLayout);
  // The block is declared to the end of the register file.
  EXPECT_EQ(KR_VertexShader::GetMaxConstants(), s.myConstantsSize);
  // Unchanged fog and projection: c1-c6 are not sent again.
  s.myConstants[19][0] = 77.0f;
  KC_Matrix44 locMoved = locObject;
  locMoved(3, 0) = 5.0f;
  KR_VertexShader::ourCurrentTransform = &locMoved;
  ASSERT_TRUE(myShader->Prepare(nullptr));
  EXPECT_EQ(77.0f, s.myConstants[19][0]);
  // The new x translation did arrive, so the second Prepare skipped only the unchanged registers
  // and not the whole upload.
  EXPECT_EQ(5.0f, s.myConstants[18 + B][3]);
  // Another shader in between: the next activation sends c0 and c1 again.
  KR_VertexShader::ourActiveShader = nullptr;
  myShader->SelectVariant(v);
  ASSERT_TRUE(myShader->Prepare(nullptr));
  EXPECT_FLOAT_EQ(0.005f, s.myConstants[19][0]);
  // Deselects the variant before its last reference is released, so nothing active still refers to
  // it.
  myShader->SelectVariant(nullptr);
  EXPECT_EQ(nullptr, KR_VertexShader::ourActiveShader);
  myShader->ReleaseVariant(v);
}

TEST_F(D3D10Normalmap, DeviceLossDropsAndRebuildsEveryVariant)
{
  KR_VertexShaderVariant* v = myShader->CreateVariant(locSetup(locSkinnedFormat, 1));
  ASSERT_TRUE(v);
  // Counted after the variant is made, so the baseline includes its device objects. The equality
  // after the rebuild then catches both a leaked and a missing resource.
  const int locTracked = KR_RenderD3D::GetTrackedResourceCount();
  KR_VertexShader::ReleaseAll();
  // v and its configuration survive ReleaseAll; just the device objects inside are dropped. That
  // is why the same pointer can be checked again after RecreateAll.
  for (int i = 0; i < KR_NM_NUM_LIGHT_VARIANTS; ++i)
    EXPECT_EQ(nullptr, locConfiguration(v).myVariants.myVariants[i].myShaderObject) << i;
  EXPECT_EQ(0u, KR_D3D10VS_Normalmap::GetInputLayout(locConfiguration(v)));
  EXPECT_LT(KR_RenderD3D::GetTrackedResourceCount(), locTracked);
  ASSERT_TRUE(KR_VertexShader::RecreateAll());
  for (int i = 0; i < KR_NM_NUM_LIGHT_VARIANTS; ++i)
    EXPECT_NE(nullptr, locConfiguration(v).myVariants.myVariants[i].myShaderObject) << i;
  EXPECT_EQ(locTracked, KR_RenderD3D::GetTrackedResourceCount());
  myShader->ReleaseVariant(v);
}

TEST_F(D3D10Normalmap, AFormatWithoutCoordinatesIsRefusedWhenPlaced)
{
  // Packed layouts carry coordinate set 0: a mesh without one cannot be
  // converted, and AddMesh says so instead of reading past the vertex.
  KR_VertexShaderVariant* v = myShader->CreateVariant(locSetup(locTangentFormat, 0));
  ASSERT_TRUE(v);
  KR_Mesh* locMesh = new KR_Mesh();
  locMesh->myName = "bare";
  // The mesh's own format lacks what the variant's packed layout needs: the variant was made for
  // locTangentFormat, while this mesh has position and normal only.
  locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL;
  locMesh->myVertexSize = KR_Vertex::CalcVertexSize(locMesh->myVertexFormat);
  locMesh->myNumTotalVerts = 3;
  locMesh->myCompiledVertexShader = v;
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myShader->AddMesh(locMesh));
    EXPECT_EQ(1, locCapture.CountErrors("bare"));
  }
  // A refused mesh must not leave an empty group behind.
  EXPECT_EQ(0, myShader->GetNumGroups());
  // The mesh was given v without taking a reference, so it is detached before deletion and the
  // single reference goes back through ReleaseVariant.
  locMesh->myCompiledVertexShader = nullptr;
  delete locMesh;
  myShader->ReleaseVariant(v);
}

// Rigid meshes convert to 32-byte vertices: a group holding 1,568,000 bytes
// takes 124 more vertices (1,571,968 bytes) but not 125 (1,572,000 is not
// below the limit); every group gets the next 8-bit id, 256 wrapping to 0.
TEST_F(D3D10Normalmap, GroupsCloseBelow1572000BytesAndTheirIdsWrap)
{
  KR_VertexShaderVariant* v = myShader->CreateVariant(locSetup(locTangentFormat, 0));
  ASSERT_TRUE(v);
  std::vector<KR_Mesh*> locMeshes;
  // The mesh enters the list before AddMesh is tried, so the cleanup loop deletes it even when it
  // is refused.
  auto locAdd = [&](int aNumVerts) {
    KR_Mesh* m = new KR_Mesh();
    m->myName = "piece";
    m->myVertexFormat = locTangentFormat;
    m->myVertexSize = KR_Vertex::CalcVertexSize(locTangentFormat);
    m->myNumTotalVerts = aNumVerts;
    m->myCompiledVertexShader = v;
    locMeshes.push_back(m);
    return myShader->AddMesh(m);
  };
  ASSERT_TRUE(locAdd(49000));
  ASSERT_TRUE(locAdd(124));
  EXPECT_EQ(1, myShader->GetNumGroups());
  // The size after conversion, which is what counts towards the group limit, not the source size
  // in myVertexSize.
  EXPECT_EQ(32, locMeshes[1]->myVertexBufferVertexSize);
  EXPECT_EQ(1568000 + 124 * 32, myShader->GetGroup(0)->myTotalVertexBufferSize);
  ASSERT_TRUE(locAdd(2));   // 1,572,032 bytes: a new group
  EXPECT_EQ(2, myShader->GetNumGroups());
  EXPECT_EQ(myShader->GetGroup(1), locMeshes[2]->myMeshBuffer);
  // A mesh of 49,100 vertices takes 1,571,200 bytes. The first still fits beside the 64 bytes in
  // group 1 (1,571,264 in total); after that two never fit together, so each further mesh opens a
  // group.
  while (myShader->GetNumGroups() < 257)
    ASSERT_TRUE(locAdd(49100));
  EXPECT_EQ(1, myShader->GetGroupId(1));
  EXPECT_EQ(255, myShader->GetGroupId(255));
  EXPECT_EQ(0, myShader->GetGroupId(256));
  for (KR_Mesh* m : locMeshes)
  {
    m->myCompiledVertexShader = nullptr;
    delete m;
  }
  myShader->ReleaseVariant(v);
}

// Has no fixture, so it does its own set-up and puts the process-wide settings back at the end.
TEST(D3D9Normalmap, VariantsKeepTheirAssemblyAndPackedConfigurationsShareTheFixedDeclarations)
{
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_Error::ResetForTest();
  Gpu9_SetAdapterTable(nullptr, 0);
  ZavTempDir locDir;
  // The caps file is kept in the test's own directory. The name points into locDir, so it is reset
  // before the test ends.
  KR_RenderD3D9::SetCapsFileName(locDir.File("krendercaps.txt").c_str());
  Render9* locRender = Render9::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings()));
  KR_D3D9VS_Normalmap* locShader = KR_D3D9VS_Normalmap::GetInstance();
  ASSERT_TRUE(locShader);
  const int locVersion = KR_VertexShader::GetShaderVersion();
  // The version must be set before CreateVariant, because the assembly text is made for the
  // version in force at that moment.
  KR_VertexShader::SetShaderVersion(0x101);
  {
    KR_VertexShaderVariant* v = locShader->CreateVariant(locSetup(locTangentFormat, 0));
    ASSERT_TRUE(v);
    const KR_D3DVS_NMConfiguration& locConfig = locConfiguration(v);
    const KC_String* locText = KR_D3D9VS_Normalmap::GetShaderText(locConfig.myVariants.myVariants[0]);
    ASSERT_TRUE(locText);
    const std::string t = static_cast<const char*>(*locText);
    EXPECT_EQ(0u, t.find("vs_1_1\n")) << t;
    EXPECT_NE(std::string::npos, t.find("dcl_position v0")) << t;
    // Compares addresses, not contents: the configuration must use the shared declaration itself
    // and not an equal copy.
    EXPECT_EQ(&locShader->GetFixedDeclaration(KR_D3D9VS_Normalmap::LAYOUT_RIGID),
              KR_D3D9VS_Normalmap::GetDeclaration(locConfig));
    const KC_Matrix44 locObject = locObjectMatrix();
    KR_VertexShader::ourCurrentTransform = &locObject;
    {
      KR_RenderLock locLock;
      KR_VertexShader::ourActiveShader = nullptr;
      locShader->SelectVariant(v);
      ASSERT_TRUE(locShader->Prepare(nullptr));
    }
    EXPECT_EQ(locText, locShader->GetBoundShader());
    EXPECT_EQ(KR_D3D9VS_Normalmap::GetDeclaration(locConfig), locShader->GetBoundDeclaration());
    // Here c0 is device register 0, whereas the Direct3D 10 test finds it at entry 18 of the
    // shared buffer.
    const float* c0 = Gpu9_GetVertexShaderConstant(locRender->GetDevice(), 0);
    ASSERT_TRUE(c0);
    EXPECT_EQ(0.0f, c0[0]);
    EXPECT_EQ(2.0f, c0[1]);
    EXPECT_EQ(0.5f, c0[3]);
    const int B = locConfig.myVariants.myVariants[0].myBoneFirstConstant;
    const float* locBone = Gpu9_GetVertexShaderConstant(locRender->GetDevice(), B);
    // The first bone register is the matrix's first column, so its ends are the scale 2 and the x
    // translation 3.
    EXPECT_EQ(2.0f, locBone[0]);
    EXPECT_EQ(3.0f, locBone[3]);
    // locObject ends with this block, so the static pointer is cleared first.
    KR_VertexShader::ourCurrentTransform = nullptr;
    locShader->SelectVariant(nullptr);
    locShader->ReleaseVariant(v);
  }
  KR_VertexShader::SetShaderVersion(0x200);
  {
    // Packed two bones with and without vertex colour take the two shared
    // declarations; a raw-vertex configuration owns its own.
    KR_VertexShaderSetupData locColored = locSetup(locSkinnedFormat, 1);
    // The one difference from the plain set-up; it alone moves the configuration to the
    // declaration with colour.
    locColored.myDiffuseRGB = 3;
    KR_VertexShaderVariant* locPlain = locShader->CreateVariant(locSetup(locSkinnedFormat, 1));
    KR_VertexShaderVariant* locColor = locShader->CreateVariant(locColored);
    KR_VertexShaderSetupData locRawSetup = locSetup(locTangentFormat | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES, 1);
    // Replaces the packed flag that locSetup put in, so this configuration reads the mesh's
    // vertices as they are.
    locRawSetup.myFlags = KR_VSFLAG_UNPACKED;
    KR_VertexShaderVariant* locRaw = locShader->CreateVariant(locRawSetup);
    ASSERT_TRUE(locPlain && locColor && locRaw);
    EXPECT_EQ(&locShader->GetFixedDeclaration(KR_D3D9VS_Normalmap::LAYOUT_PACKED),
              KR_D3D9VS_Normalmap::GetDeclaration(locConfiguration(locPlain)));
    EXPECT_EQ(&locShader->GetFixedDeclaration(KR_D3D9VS_Normalmap::LAYOUT_PACKEDCOLOR),
              KR_D3D9VS_Normalmap::GetDeclaration(locConfiguration(locColor)));
    EXPECT_FALSE(locShader->IsFixedDeclaration(KR_D3D9VS_Normalmap::GetDeclaration(locConfiguration(locRaw))));
    // Skinned vs_2_0 loads the address register with "mova".
    const std::string t = static_cast<const char*>(
      *KR_D3D9VS_Normalmap::GetShaderText(locConfiguration(locPlain).myVariants.myVariants[0]));
    EXPECT_EQ(0u, t.find("vs_2_0")) << t;
    EXPECT_NE(std::string::npos, t.find("mova a0.x")) << t;
    locShader->ReleaseVariant(locPlain);
    locShader->ReleaseVariant(locColor);
    locShader->ReleaseVariant(locRaw);
    // The shared declarations outlive the configurations that used them
    // (seven elements and the end marker).
    EXPECT_EQ(8, locShader->GetFixedDeclaration(KR_D3D9VS_Normalmap::LAYOUT_PACKED).myCount);
  }
  KR_VertexShader::SetShaderVersion(locVersion);
  KR_Render::Destroy();
  EXPECT_EQ(nullptr, KR_D3D9VS_Normalmap::GetInstance());
  KR_RenderD3D9::SetCapsFileName(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
