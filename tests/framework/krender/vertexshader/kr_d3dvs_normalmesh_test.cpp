// The standard generated vertex shader on the back ends' recording devices:
// SetupDX makes it (with "DEPTH_SORT" and "CAMERA_FACING") in place of the
// stand-in, equal set-ups share a handle, variants are compiled per light
// configuration, the per-draw constants reach the device's registers, and a
// device loss drops and rebuilds every device shader.
#include "gpu_device.h"
#include "gpu9_device.h"
#include "kr_customshader.h"
#include "kr_d3d10vs_customshader.h"
#include "kr_d3d10vs_normalmesh.h"
#include "kr_d3d9vs_customshader.h"
#include "kr_d3d9vs_normalmesh.h"
#include "kr_d3dvs_extrashaders.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_light.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
  // Gives the D3D10 tests a renderer they install themselves. Make clears the external window flag
  // and the window pointer, puts a fresh object into the ourInstance singleton and creates the
  // variable table. The device does not exist yet at that point, so CreateD3D and Init have to
  // follow in that order, and KR_Render::Destroy ends its use.
  class Render10 : public KR_RenderD3D10
  {
  public:
    static Render10* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render10* locRender = new Render10();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The D3D9 counterpart of Render10, with the same steps on the other back end. The two share the
  // static singleton, so one test has to destroy its renderer before another installs one.
  class Render9 : public KR_RenderD3D9
  {
  public:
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

  // The unequal sides matter to the D3D10 constant check: 64 by 32 turns up in c0 as 1/64 and
  // -1/32, so swapped sides would show.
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

  // Starts from Reset so that the fields not named here hold the same values in each set-up. Tests
  // then change single fields of a copy, and whether two set-ups count as equal depends on just
  // those changes.
  KR_VertexShaderSetupData locRigidSetup(uint32_t aFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1)
  {
    KR_VertexShaderSetupData s;
    s.Reset();
    s.myXYZW = 0;
    s.myVertexFormat = aFormat;
    s.myNumTextureStages = 1;
    s.myTextureStageGen[0] = 0;
    return s;
  }

  // The variant's render-specific data is the configuration handle, and the compiled shaders hang
  // off that handle. Both casts are unchecked, so pass a non-null variant made by the standard
  // shader or by a companion that forwards to it.
  KR_D3DVS_CompiledVertexShaderData* locData(KR_VertexShaderVariant* aVariant)
  {
    return static_cast<KR_D3DVS_CompiledVertexShaderData*>(
      static_cast<KR_D3DVS_ConfigList::Handle*>(aVariant->myRenderSpecificData)->myDeviceData);
  }

  // Reads the count in the shared handle. Creating an equal set-up raises it, and ReleaseVariant
  // lowers it.
  int locRefCount(KR_VertexShaderVariant* aVariant)
  {
    return static_cast<KR_D3DVS_ConfigList::Handle*>(aVariant->myRenderSpecificData)->myRefCount;
  }

  // The translation (3, -4, 10) sits in row 3, and the lone 0.5 at (1, 2) has no mirror at (2, 1).
  // A matrix sent without being transposed would therefore give different registers: the right c7
  // is (2, 0, 0, 3) and the right c9 is (0, 0.5, 1, 10).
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

  // Brings up a whole D3D10 renderer on the recording device for each test and takes it down
  // again, so handles, configurations and device state start afresh. The settings it changes are
  // static and outlive the renderer, which is why TearDown puts them back.
  class D3D10NormalMesh : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The device kind has to be chosen before CreateD3D makes the device.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_Error::ResetForTest();
      myRender = Render10::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings()));
      // The standard shader is a product of the renderer's set-up, so the instance is fetched
      // after Init and not created by the test.
      myShader = KR_D3D10VS_NormalMesh::GetInstance();
      ASSERT_TRUE(myShader);
    }
    void TearDown() override
    {
      // These statics may still point at locals of the test body, which are gone by now. They are
      // cleared before Destroy so that nothing run during the shutdown can follow them.
      KR_VertexShader::ourCurrentTransform = nullptr;
      KR_VertexShader::ourCurrentLightSetup = nullptr;
      KR_VertexShader::ourNumBones = 0;
      KR_View::ourCurrentView = nullptr;
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      // The shader belongs to the renderer's lifetime, so destroying the renderer must also clear
      // the singleton.
      EXPECT_EQ(nullptr, KR_D3D10VS_NormalMesh::GetInstance());
    }

    // Not deleted by the fixture; KR_Render::Destroy ends the renderer through the singleton.
    Render10* myRender = nullptr;
    KR_D3D10VS_NormalMesh* myShader = nullptr;
  };
}

TEST_F(D3D10NormalMesh, SetupMakesTheStandardShaderAndItsTwoCompanions)
{
  EXPECT_EQ(KR_VertexShader::GetDefaultShader(), myShader);
  // Written in lower case here and in capitals elsewhere, which shows that the lookup ignores
  // case. A successful GetShader is paired with a Release.
  KR_VertexShader* locDepthSort = KR_VertexShader::GetShader("depth_sort");
  KR_VertexShader* locFacing = KR_VertexShader::GetShader("CAMERA_FACING");
  ASSERT_TRUE(locDepthSort && locFacing);
  EXPECT_EQ(1, locDepthSort->GetKind());
  EXPECT_EQ(2, locFacing->GetKind());
  EXPECT_EQ(myShader, static_cast<KR_ForwardingVShader*>(locDepthSort)->GetNormalMesh());
  locDepthSort->Release();
  locFacing->Release();
  // The renderer's own screen-space and debug instances are configurations.
  EXPECT_GE(myShader->GetNumConfigs(), 3);
}

TEST_F(D3D10NormalMesh, EqualSetupsShareAHandleAndIdsReuseTheSmallestFreeNumber)
{
  // The renderer holds configurations of its own, so the counts below are measured from this base
  // and not from zero.
  const int locBase = myShader->GetNumConfigs();
  KR_VertexShaderSetupData a = locRigidSetup();
  a.myTextureStageGen[0] = 1;
  KR_VertexShaderSetupData b = a;
  KR_VertexShaderSetupData c = a;
  c.myTextureStageGen[0] = 0x10000;   // one stage word apart
  KR_VertexShaderVariant* va = myShader->CreateVariant(a);
  KR_VertexShaderVariant* vb = myShader->CreateVariant(b);
  KR_VertexShaderVariant* vc = myShader->CreateVariant(c);
  ASSERT_TRUE(va && vb && vc);
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
  EXPECT_EQ(2, locRefCount(va));
  // Three variants add two configurations: a and b share one, and c has its own.
  EXPECT_EQ(locBase + 2, myShader->GetNumConfigs());
  // Meshes naming the companions share the standard shader's handles.
  KR_VertexShader* locDepthSort = KR_VertexShader::GetShader("DEPTH_SORT");
  // The companion forwards to the standard shader, so the result is the same pointer and the
  // shared count goes from 2 to 3. Releasing it through the companion brings the count back to 2.
  KR_VertexShaderVariant* vd = locDepthSort->CreateVariant(a);
  EXPECT_EQ(va, vd);
  EXPECT_EQ(3, locRefCount(va));
  locDepthSort->ReleaseVariant(vd);
  locDepthSort->Release();

  // The number has to be read now, because the two releases that follow drop the last references
  // to this handle.
  const int locIdA = static_cast<KR_D3DVS_ConfigList::Handle*>(va->myRenderSpecificData)->myId;
  myShader->ReleaseVariant(va);
  myShader->ReleaseVariant(vb);
  // The count for a reaches 0 and its configuration goes away, while c still holds its own: base +
  // 2 becomes base + 1.
  EXPECT_EQ(locBase + 1, myShader->GetNumConfigs());
  KR_VertexShaderSetupData d = a;
  // Differs from both a (1) and c (0x10000), so a new configuration is needed. It must take the
  // number that a gave up and not one past c's.
  d.myTextureStageGen[0] = 0x10001;
  KR_VertexShaderVariant* vd2 = myShader->CreateVariant(d);
  ASSERT_TRUE(vd2);
  EXPECT_EQ(locIdA, static_cast<KR_D3DVS_ConfigList::Handle*>(vd2->myRenderSpecificData)->myId);
  myShader->ReleaseVariant(vd2);
  myShader->ReleaseVariant(vc);
  EXPECT_EQ(locBase, myShader->GetNumConfigs());
}

TEST_F(D3D10NormalMesh, UnlitSetupsHaveOneVariantAndLitOnesSix)
{
  KR_VertexShaderVariant* locUnlit = myShader->CreateVariant(locRigidSetup());
  KR_VertexShaderSetupData locLitSetup = locRigidSetup(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1);
  // A normal in the vertex format together with this field makes the set-up lit. The unlit one has
  // neither.
  locLitSetup.myDiffuseRGB = 1;
  KR_VertexShaderVariant* locLit = myShader->CreateVariant(locLitSetup);
  ASSERT_TRUE(locUnlit && locLit);
  EXPECT_EQ(1, locData(locUnlit)->GetNumVariants());
  EXPECT_EQ(6, locData(locLit)->GetNumVariants());
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(nullptr, locData(locLit)->GetVariants()[i].myShaderObject) << i;
  // The input layout is stored once in the compiled data, beside the six variants and not inside
  // them.
  EXPECT_NE(0u, static_cast<KR_D3D10VS_CompiledVertexShaderData*>(locData(locLit))->myInputLayout);
  myShader->ReleaseVariant(locUnlit);
  myShader->ReleaseVariant(locLit);
}

// Draws twice with the same variant and checks that the second upload is the shorter one, then
// reads the constants back from the recording device. Shader register cN lies at slot 18 + N of
// the shared buffer, so c7 is slot 25.
TEST_F(D3D10NormalMesh, ASecondDrawUploadsFromC7AndC0HoldsTheClipProjection)
{
  KR_VertexShaderVariant* v = myShader->CreateVariant(locRigidSetup());
  ASSERT_TRUE(v);
  const KC_Matrix44 locObject = locObjectMatrix();
  KC_Matrix44 locProjection = KC_Matrix44::Identity();
  locProjection(2, 2) = 1.5f;
  locProjection(1, 1) = 1.25f;
  // Prepare takes the matrices through these static pointers, so the locals must stay alive until
  // the last draw below.
  KR_VertexShader::ourCurrentTransform = &locObject;
  KR_VertexShader::ourCurrentProjection = &locProjection;
  KR_RenderLock locLock;
  myShader->SelectVariant(v);
  EXPECT_EQ(KR_VertexShader::ourActiveShader, myShader);
  ASSERT_TRUE(myShader->Prepare(nullptr));
  // The first Prepare after activation sends registers from c1 on. The second finds the shader
  // still active and starts at c7, where the object matrix begins; its range of 7 to 10 covers the
  // three matrix registers c7 to c9.
  EXPECT_EQ(1, myShader->GetLastUploadFirst());
  ASSERT_TRUE(myShader->Prepare(nullptr));
  EXPECT_EQ(7, myShader->GetLastUploadFirst());
  EXPECT_EQ(10, myShader->GetLastUploadEnd());
  const KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  // The object matrix, transposed, from c7 (c25 of the shared buffer).
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(locObject(i, j), s.myConstants[18 + 7 + j][i]) << j << "," << i;
  // The projection's columns from c3.
  EXPECT_EQ(1.5f, s.myConstants[18 + 5][2]);
  // c0 comes from the render size: 1/64 for the width, and -1/32 for the height with its sign
  // turned.
  EXPECT_FLOAT_EQ(1.0f / 64.0f, s.myConstants[18][0]);
  EXPECT_FLOAT_EQ(-1.0f / 32.0f, s.myConstants[18][1]);
  // The device state keeps the shader as an integer handle and the variant keeps it as a pointer,
  // hence the conversion before comparing. An unlit set-up has just variant 0.
  EXPECT_EQ(locData(v)->GetVariants()[0].myShaderObject, reinterpret_cast<void*>(uintptr_t(s.myVertexShader)));
  EXPECT_EQ(static_cast<KR_D3D10VS_CompiledVertexShaderData*>(locData(v))->myInputLayout, s.myInputLayout);
  // Another shader in between makes the next activation start over.
  KR_VertexShader::ourActiveShader = nullptr;
  // With the active shader cleared, the registers can no longer be taken as still holding this
  // shader's values, so the upload has to start at c1 again.
  myShader->SelectVariant(v);
  ASSERT_TRUE(myShader->Prepare(nullptr));
  EXPECT_EQ(1, myShader->GetLastUploadFirst());
  // Selecting null deactivates the shader, which also clears ourActiveShader.
  myShader->SelectVariant(nullptr);
  EXPECT_EQ(nullptr, KR_VertexShader::ourActiveShader);
  // TearDown does not clear this pointer, so the test that sets it does so while the matrix is
  // still alive.
  KR_VertexShader::ourCurrentProjection = nullptr;
  myShader->ReleaseVariant(v);
}

// Runs the two halves of a device loss by hand. The variant and its configuration survive, so v
// stays usable throughout; what goes and comes back is the device shaders and the input layout
// inside them.
TEST_F(D3D10NormalMesh, DeviceLossDropsAndRebuildsEveryVariant)
{
  KR_VertexShaderSetupData locLitSetup = locRigidSetup(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1);
  locLitSetup.myDiffuseRGB = 1;
  KR_VertexShaderVariant* v = myShader->CreateVariant(locLitSetup);
  ASSERT_TRUE(v);
  // Taken after the variant exists, so its device objects are included. Coming back to exactly
  // this number shows that the rebuild tracks nothing twice and leaves nothing out.
  const int locTracked = KR_RenderD3D::GetTrackedResourceCount();
  KR_VertexShader::ReleaseAll();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(nullptr, locData(v)->GetVariants()[i].myShaderObject) << i;
  EXPECT_EQ(0u, static_cast<KR_D3D10VS_CompiledVertexShaderData*>(locData(v))->myInputLayout);
  EXPECT_LT(KR_RenderD3D::GetTrackedResourceCount(), locTracked);
  ASSERT_TRUE(KR_VertexShader::RecreateAll());
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(nullptr, locData(v)->GetVariants()[i].myShaderObject) << i;
  EXPECT_EQ(locTracked, KR_RenderD3D::GetTrackedResourceCount());
  myShader->ReleaseVariant(v);
}

// Draws through the companion shader with a light set but no material data, then compares the
// matrix it built with the view's rotation.
TEST_F(D3D10NormalMesh, LitCameraFacingDrawsTakeConfigurationZeroAndFaceTheCamera)
{
  KR_VertexShaderSetupData locLitSetup = locRigidSetup(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1);
  locLitSetup.myDiffuseRGB = 1;
  KR_VertexShader* locFacing = KR_VertexShader::GetShader("CAMERA_FACING");
  ASSERT_TRUE(locFacing);
  KR_VertexShaderVariant* v = locFacing->CreateVariant(locLitSetup);
  ASSERT_TRUE(v);
  KR_View locView(nullptr);
  locView.myViewMatrix = KC_Matrix44::Identity();
  // A quarter turn about the y axis. It differs from both the identity and the object matrix, so
  // the billboard check below cannot pass by taking the wrong one.
  locView.myViewMatrix(0, 0) = 0.0f;
  locView.myViewMatrix(0, 2) = 1.0f;
  locView.myViewMatrix(2, 0) = -1.0f;
  locView.myViewMatrix(2, 2) = 0.0f;
  locView.myCamera.myMatrix = KC_Matrix44::Identity();   // heading 0
  KR_View::ourCurrentView = &locView;
  KR_Light locLight;
  locLight.myType = 0;
  KR_LightSetup locLights = {0x404040, 1, {&locLight, nullptr}, {{1, 1, 1}, {0, 0, 0}}, 1, -1};
  // The light set-up, the view and the transform are locals reached through statics. They have to
  // last through Prepare, and TearDown clears the pointers afterwards.
  KR_VertexShader::ourCurrentLightSetup = &locLights;
  const KC_Matrix44 locObject = locObjectMatrix();
  KR_VertexShader::ourCurrentTransform = &locObject;
  KR_RenderLock locLock;
  locFacing->SelectVariant(v);
  // The active shader is the companion itself, even though the variant lives in the standard
  // shader's configurations.
  EXPECT_EQ(KR_VertexShader::ourActiveShader, locFacing);
  ASSERT_TRUE(locFacing->Prepare(nullptr));
  // Without material data the draw takes light configuration 0.
  const KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  EXPECT_EQ(locData(v)->GetVariants()[0].myShaderObject, reinterpret_cast<void*>(uintptr_t(s.myVertexShader)));
  // Heading 0: the mesh turns with the view's rotation, at the object's place.
  const KC_Matrix44& B = KR_CameraFacingVShader::GetBillboardMatrix();
  // The 3x3 part comes from the view alone: B(0, 0) is 0, where the object matrix has 2, so the
  // object's own scale and slant are not carried over.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(locView.myViewMatrix(r, c), B(r, c)) << r << "," << c;
  // The place does come from the object matrix, whose row 3 has 10 as its third value.
  EXPECT_FLOAT_EQ(10.0f, B(3, 2));
  locFacing->ReleaseVariant(v);
  locFacing->Release();
}

// Does without a fixture and so undoes its static settings at the end. It makes one variant for
// vs_1_1 and one for vs_2_0, and checks the assembly text that is kept with the variant as well as
// the registers a draw sends.
TEST(D3D9NormalMesh, VariantsKeepTheirAssemblyAndDrawsSendTheRegisters)
{
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_Error::ResetForTest();
  Gpu9_SetAdapterTable(nullptr, 0);
  ZavTempDir locDir;
  // Sends the capabilities file into the temporary directory. This has to come before CreateD3D
  // and Init so that they work with that name.
  KR_RenderD3D9::SetCapsFileName(locDir.File("krendercaps.txt").c_str());
  Render9* locRender = Render9::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings()));
  KR_D3D9VS_NormalMesh* locShader = KR_D3D9VS_NormalMesh::GetInstance();
  ASSERT_TRUE(locShader);
  EXPECT_EQ(KR_VertexShader::GetDefaultShader(), locShader);
  // The version is a static setting that decides which code CreateVariant generates, so it is set
  // before a variant is made and put back at the end.
  const int locVersion = KR_VertexShader::GetShaderVersion();
  KR_VertexShader::SetShaderVersion(0x101);
  {
    KR_VertexShaderVariant* v = locShader->CreateVariant(locRigidSetup());
    ASSERT_TRUE(v);
    const KC_String* locText = KR_D3D9VS_CompiledVertexShaderData::GetShaderText(locData(v)->GetVariants()[0]);
    ASSERT_TRUE(locText);
    const std::string t = static_cast<const char*>(*locText);
    // A find result of 0 means that the text begins with this string. The line ends are part of
    // the match: the header lines end in CR LF, while the m4x4 line below ends in LF.
    EXPECT_EQ(0u, t.find("vs_1_1\ndcl_position v0\r\n")) << t;
    // m4x4 reads four registers in a row, so the projection takes c3 to c6 and the object matrix
    // can follow at c7.
    EXPECT_NE(std::string::npos, t.find("m4x4 oPos, r9, c3\n")) << t;
    const KC_Matrix44 locObject = locObjectMatrix();
    KR_VertexShader::ourCurrentTransform = &locObject;
    {
      // The lock lasts for the draw and is given up before the results are read.
      KR_RenderLock locLock;
      locShader->SelectVariant(v);
      ASSERT_TRUE(locShader->Prepare(nullptr));
    }
    // Compares pointers and not text: the shader bound by the draw must be the very string kept
    // with the variant.
    EXPECT_EQ(locText, locShader->GetBoundShader());
    const float* c7 = Gpu9_GetVertexShaderConstant(locRender->GetDevice(), 7);
    ASSERT_TRUE(c7);
    // c7 is the first column of the object matrix, (2, 0, 0, 3), so the x translation arrives in
    // the fourth component.
    EXPECT_EQ(2.0f, c7[0]);
    EXPECT_EQ(3.0f, c7[3]);
    const float* c0 = Gpu9_GetVertexShaderConstant(locRender->GetDevice(), 0);
    // c0 depends on the back end: here it starts with 0.5 and 2, while the D3D10 test finds 1/64
    // and -1/32 in the same register.
    EXPECT_EQ(0.5f, c0[0]);
    EXPECT_EQ(2.0f, c0[1]);
    // The matrix ends with this block, so the pointer is cleared inside it.
    KR_VertexShader::ourCurrentTransform = nullptr;
    locShader->ReleaseVariant(v);
  }
  // Skinned records on vs_2_0 load the address register with "mova".
  KR_VertexShader::SetShaderVersion(0x200);
  {
    // Weights and bone indices make this a skinned vertex, in contrast to the rigid set-up above,
    // whose myXYZW is 0.
    KR_VertexShaderSetupData s = locRigidSetup(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES |
                                               KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1);
    s.myXYZW = 1;
    s.myFlags = 0x20;
    KR_VertexShaderVariant* v = locShader->CreateVariant(s);
    ASSERT_TRUE(v);
    const std::string t =
      static_cast<const char*>(*KR_D3D9VS_CompiledVertexShaderData::GetShaderText(locData(v)->GetVariants()[0]));
    EXPECT_EQ(0u, t.find("vs_2_0")) << t;
    EXPECT_NE(std::string::npos, t.find("mova a0.x")) << t;
    locShader->ReleaseVariant(v);
  }
  KR_VertexShader::SetShaderVersion(locVersion);
  KR_Render::Destroy();
  EXPECT_EQ(nullptr, KR_D3D9VS_NormalMesh::GetInstance());
  KR_RenderD3D9::SetCapsFileName(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}

namespace
{
  // The first line is a header and not HLSL: it names the profile and the entry function. The rest
  // is the shader itself, whose c0 binding lets the D3D10 test see how registers are moved.
  const char* locCustomSource =
    "HLSL(vs_2_0, mymain)\n"
    "float4 myScale : register(c0);\n"
    "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oColor : COLOR0;\n};\n"
    "VSOUT mymain(VSINPUT v)\n{\n\tVSOUT o;\n\to.oPos = float4(v.myPos, 1) * myScale;\n\to.oColor = v.myColor;\n"
    "\treturn o;\n}\n";
  // Matches VSINPUT: a three-float position and a four-byte colour, both in stream 0. The entry
  // starting with 255 ends the list, so it must stay last.
  const KR_VertexElementEntry locCustomEntries[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
    {255, 0, 0, 0}};
}

TEST_F(D3D10NormalMesh, CustomShadersCompileTheirHLSLAsVs40WithTheirEntry)
{
  // Create returns the kind that belongs to the current back end, which the dynamic_cast confirms.
  std::unique_ptr<KR_CustomShader> locShader(KR_CustomShader::Create());
  KR_D3D10VS_CustomShader* locD3D10 = dynamic_cast<KR_D3D10VS_CustomShader*>(locShader.get());
  ASSERT_TRUE(locD3D10);
  ASSERT_TRUE(locShader->Init("testcustom", locCustomSource, locCustomEntries, 112, true));
  // The entry name is taken from the header line of the source, while the profile named there
  // gives way to the one D3D10 compiles for.
  EXPECT_STREQ("mymain", locD3D10->GetEntry());
  // The constant bound at c0 in the text is bound at c18 of the shared buffer.
  EXPECT_NE(-1, locD3D10->GetProgram().Find("register(c18)")) << static_cast<const char*>(locD3D10->GetProgram());
  EXPECT_NE(0u, locD3D10->GetShader());
  EXPECT_NE(0u, locD3D10->GetInputLayout());
  {
    KR_RenderLock locLock;
    locShader->Activate();
    EXPECT_EQ(locD3D10->GetShader(), KR_RenderD3D10::GetDeviceState().myVertexShader);
    EXPECT_TRUE(KR_RenderD3D10::ourVertexShaderFogFlag);
    const float locScale[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    // Callers keep using the shader's own numbering. Register 0 lands in slot 18, in step with the
    // c18 that was written into the program text.
    locShader->SetConstants(0, 1, locScale);
    EXPECT_EQ(0.5f, KR_RenderD3D10::GetDeviceState().myConstants[18][0]);
    locShader->Deactivate();
  }
  // A device loss drops and rebuilds it through its restore callback.
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  // False drops the device objects and true rebuilds them. The shader object itself stays and must
  // be able to compile again from what it keeps.
  locRender->CallResourceCallbacks(false);
  EXPECT_EQ(0u, locD3D10->GetShader());
  EXPECT_TRUE(locRender->CallResourceCallbacks(true));
  EXPECT_NE(0u, locD3D10->GetShader());
  locShader.reset();

  // Assembly is refused.
  std::unique_ptr<KR_CustomShader> locAssembly(KR_CustomShader::Create());
  // Catches the error output, so the test can check that the refusal is reported as well as
  // returned.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locAssembly->Init("asmcustom", "vs_1_1\ndcl_position v0\nmov oPos, v0\n", locCustomEntries, 0, false));
  EXPECT_FALSE(locCapture.Errors().empty());
}

namespace
{
  // A skinned triangle (one weight, bone indices, normal, one set) of 40-byte
  // vertices, which the packed layout keeps in 32 bytes; not prepared yet.
  KR_Mesh* locSkinnedTriangle(const char* aName, const char* aSourceFile, uint32_t someFlags)
  {
    // Builds the mesh by hand up to the point where Prepare can run. The caller owns the result
    // and gives it back with Release.
    KR_Mesh* locMesh = KR_Mesh::Create(aName);
    const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1 |
                               KR_VERTEXFLAG_BONEINDICES;
    locMesh->myVertexFormat = locFormat;
    locMesh->myVertexSize = KR_Vertex::CalcVertexSize(locFormat);
    // The trailing parentheses zero the whole block, so weights, bone indices, normals and texture
    // coordinates are 0. Just the position, at the start of each vertex, is filled in below:
    // vertex 2 gets (2, 1, 2).
    uint8_t* locVerts = new uint8_t[size_t(3 * locMesh->myVertexSize)]();
    for (int v = 0; v < 3; ++v)
    {
      const float locPosition[3] = {float(v), 1.0f, 2.0f};
      memcpy(locVerts + v * locMesh->myVertexSize, locPosition, sizeof(locPosition));
    }
    uint16_t* locIndices = new uint16_t[3]{0, 1, 2};
    KR_MeshLod* locLod = new KR_MeshLod[1]();
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    // The three arrays are handed to the mesh here, and this function does not free them.
    locMesh->SetGeometry(locVerts, 3, locIndices, 3, locLod, 1);
    locMesh->mySkinningMode = 1;
    locMesh->myRadius = 1.0f;
    locMesh->myFlags = someFlags;
    // A mesh without a source file counts as made in memory and must keep its vertices, so null
    // leaves the name unset.
    if (aSourceFile)
      locMesh->mySourceFile = aSourceFile;
    locMesh->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
    return locMesh;
  }
}

// With the switch on, a mesh read from a model file gives its vertices up
// for the packed copy and the bytes saved are counted once; meshes that
// must keep them (read back, or made in memory) keep them; with the switch
// off every fill converts the source vertices and no copy is kept.
TEST_F(D3D10NormalMesh, KeptConvertedCopiesFreeTheSourceAndCountTheBytesSaved)
{
  // One case: the switch, the two mesh properties that affect it, and what is expected of the
  // source vertices and the byte counter.
  struct Row
  {
    const char* myName;
    bool myKeepConverted;
    const char* mySourceFile;
    uint32_t myFlags;
    bool mySourceKept;
    int mySaved;
  };
  // Just the second row meets every condition: switch on, source file named, no reread flag. It
  // saves 3 vertices times 8 bytes, or 24.
  const Row locRows[] = {
    {"off", false, "models/a.krb", 0, true, 0},
    {"on", true, "models/b.krb", 0, false, 3 * (40 - 32)},
    {"on, read back", true, "models/c.krb", KR_Mesh::FLAG_VERTS_REREAD, true, 0},
    {"on, made in memory", true, nullptr, 0, true, 0},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myName);
    // Set before the mesh is built and filled, since the fill decides whether the source is given
    // up.
    KR_VertexShader::ourKeepConvertedVertices = r.myKeepConverted;
    // The counter runs on from row to row, so each row is measured against its value at the start.
    const int locSavedBefore = KR_VertexShader::ourSavedVertexBytes;
    KR_Mesh* locMesh = locSkinnedTriangle(r.myName, r.mySourceFile, r.myFlags);
    ASSERT_TRUE(locMesh->Prepare());
    // Packing leaves the source size at 40 and records the buffer's size of 32 in a field of its
    // own.
    EXPECT_EQ(40, locMesh->myVertexSize);
    EXPECT_EQ(32, locMesh->myVertexBufferVertexSize);
    // Two fills, as after a device loss: the second counts nothing again.
    for (int locFill = 0; locFill < 2; ++locFill)
    {
      // Releasing and recreating forces a fill. Once the source is gone, the second pass has to
      // fill the buffer from the kept copy.
      KR_VertexShader::ReleaseAll();
      ASSERT_TRUE(KR_VertexShader::RecreateAll());
      ASSERT_NE(nullptr, locMesh->myMeshBuffer);
      EXPECT_NE(nullptr, locMesh->myMeshBuffer->myVertexBuffer);
      // The mesh holds either the source or the converted copy after a fill, and not both.
      EXPECT_EQ(r.mySourceKept, locMesh->myVerts != nullptr);
      EXPECT_EQ(!r.mySourceKept, locMesh->myVertexBufferVerts != nullptr);
      EXPECT_EQ(locSavedBefore + r.mySaved, KR_VertexShader::ourSavedVertexBytes);
    }
    if (!r.mySourceKept)
    {
      // The copy holds the positions the vertices had (packed: x times 200).
      KC_Vector3f locPosition;
      // The source is gone here, so the position has to be unpacked from the copy: x is stored as
      // 400 and comes back as 2.
      locMesh->GetVertexPosition(2, locPosition);
      EXPECT_FLOAT_EQ(2.0f, locPosition.x);
      EXPECT_FLOAT_EQ(1.0f, locPosition.y);
    }
    locMesh->Release();
  }
  KR_VertexShader::ourKeepConvertedVertices = false;
}

// Runs the same HLSL source on D3D9, where the header's profile is used as written and the
// registers are not moved.
TEST(D3D9CustomShader, TheHeaderNamesProfileAndEntry)
{
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_Error::ResetForTest();
  Gpu9_SetAdapterTable(nullptr, 0);
  ZavTempDir locDir;
  KR_RenderD3D9::SetCapsFileName(locDir.File("krendercaps.txt").c_str());
  Render9* locRender = Render9::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings()));
  {
    // The block makes the shaders go away before KR_Render::Destroy takes the renderer down.
    std::unique_ptr<KR_CustomShader> locShader(KR_CustomShader::Create());
    KR_D3D9VS_CustomShader* locD3D9 = dynamic_cast<KR_D3D9VS_CustomShader*>(locShader.get());
    ASSERT_TRUE(locD3D9);
    ASSERT_TRUE(locShader->Init("testcustom", locCustomSource, locCustomEntries, 112, false));
    EXPECT_TRUE(locD3D9->IsHLSL());
    EXPECT_STREQ("vs_2_0", locD3D9->GetProfile());
    EXPECT_STREQ("mymain", locD3D9->GetEntry());
    // Position 0 shows that the header line has been cut off and the program starts at the second
    // line of the source.
    EXPECT_EQ(0, locD3D9->GetProgram().Find("float4 myScale : register(c0);"));
    // Two elements and the end entry make three.
    EXPECT_EQ(3, locD3D9->GetDeclarationCount());
    locShader->Activate();
    EXPECT_EQ(locD3D9, KR_D3D9VS_CustomShader::GetBound());
    const float locScale[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    // Register 4 is written and read back as 4, without the shift of 18 that D3D10 applies.
    locShader->SetConstants(4, 1, locScale);
    EXPECT_EQ(0.25f, Gpu9_GetVertexShaderConstant(locRender->GetDevice(), 4)[1]);
    locShader->Deactivate();
    EXPECT_EQ(nullptr, KR_D3D9VS_CustomShader::GetBound());

    std::unique_ptr<KR_CustomShader> locAssembly(KR_CustomShader::Create());
    // The same assembly text that D3D10 refuses is accepted here and marked as not HLSL.
    ASSERT_TRUE(locAssembly->Init("asmcustom", "vs_1_1\ndcl_position v0\nmov oPos, v0\n", locCustomEntries, 0, false));
    EXPECT_FALSE(static_cast<KR_D3D9VS_CustomShader*>(locAssembly.get())->IsHLSL());
  }
  KR_Render::Destroy();
  KR_RenderD3D9::SetCapsFileName(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
