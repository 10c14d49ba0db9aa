// 500 skinned meshes a frame through the standard generated vertex shader on
// the Direct3D 10 renderer over OpenGL 3.3 (activation, per-draw constants
// with two bones, one indexed draw from the packed buffer group), beside a
// hand-written GL loop drawing the same packed vertices, indices and
// translated shaders with one constant upload and one draw per mesh. Both
// frames end with glFinish.
#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kc_systempaths.h"
#include "kr_d3d10vs_normalmesh.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_expvariabletable.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

namespace
{
// locBones lays the meshes out in 25 columns, so 500 of them fill 20 rows.
const int ourMeshesPerFrame = 500;
const int ourGrid = 16;   // vertices per side of each mesh's sheet
const uint32_t ourFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES |
                           KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
const char* ourPixelShader = "float4 main() : SV_Target { return float4(1,0,1,1); }";

void locInitCache()
{
  // The benchmark function can be called several times in one process, and this guard keeps the
  // setup to the first call.
  static bool ourDone = false;
  if (ourDone)
    return;
  ourDone = true;
  // The last argument, 0, leaves a value that is already in the environment untouched.
  setenv("XDG_DOCUMENTS_DIR", "/tmp/zav_gpu_bench_documents", 0);
  KC_SystemPaths::Init("Zavrona Tools", nullptr);
  KR_Render::SetShaderCacheEnabled(true);
}

KR_VertexShaderSetupData locSetup()
{
  // Reset comes first, so fields not named below hold its defaults and not stray memory.
  KR_VertexShaderSetupData s;
  s.Reset();
  s.myXYZW = 1;
  s.myVertexFormat = ourFormat;
  s.myFlags = 0x20 | 0x10000;   // packed, small scale
  s.myNumTextureStages = 1;
  return s;
}

// A sheet of ourGrid x ourGrid vertices, the left half on bone 0 and the
// right half on bone 1.
KR_Mesh* locMakeMesh(KR_D3DVS_NormalMesh& aShader)
{
  KR_Mesh* m = new KR_Mesh();
  m->myVertexFormat = ourFormat;
  m->myVertexSize = KR_Vertex::CalcVertexSize(ourFormat);
  m->myNumTotalVerts = ourGrid * ourGrid;
  m->myVerts = new uint8_t[size_t(m->myNumTotalVerts) * size_t(m->myVertexSize)];
  // Offsets are asked for by member, so the writes below follow the format if ourFormat changes,
  // as long as the member sizes stay the same.
  const int locWeight = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, ourFormat);
  const int locBones = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, ourFormat);
  const int locNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, ourFormat);
  const int locUV = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, ourFormat);
  for (int y = 0; y < ourGrid; ++y)
    for (int x = 0; x < ourGrid; ++x)
    {
      uint8_t* v = m->myVerts + size_t(y * ourGrid + x) * size_t(m->myVertexSize);
      // Positions run from -0.5 to 0.4375, since x / 16 stops at 15/16. The sheet is flat at z 0,
      // and its normal points to -z.
      const float p[3] = {float(x) / ourGrid - 0.5f, float(y) / ourGrid - 0.5f, 0.0f};
      memcpy(v, p, 12);
      const float w = 1.0f;
      memcpy(v + locWeight, &w, 4);
      // Columns 0 to 7 follow bone 0 and columns 8 to 15 bone 1. Both leading indices name the
      // same bone, so the split of weight between them makes no difference to the position. The
      // quads between columns 7 and 8 are stretched across the two bones.
      const uint8_t b = x < ourGrid / 2 ? 0 : 1;
      const uint8_t locIndices[4] = {b, b, 0, 0};
      memcpy(v + locBones, locIndices, 4);
      const float n[3] = {0, 0, -1};
      memcpy(v + locNormal, n, 12);
      const float uv[2] = {float(x) / ourGrid, float(y) / ourGrid};
      memcpy(v + locUV, uv, 8);
    }
  // 15 x 15 quads of two triangles give 1,350 indices. The highest vertex number is 255, which
  // fits 16 bits easily.
  m->myNumTotalIndices = (ourGrid - 1) * (ourGrid - 1) * 6;
  m->myIndices = new uint16_t[size_t(m->myNumTotalIndices)];
  int k = 0;
  for (int y = 0; y + 1 < ourGrid; ++y)
    for (int x = 0; x + 1 < ourGrid; ++x)
    {
      const uint16_t a = uint16_t(y * ourGrid + x);
      // Two triangles share the diagonal from a to a + 17. For a = 0 the indices are 0, 1, 17 and
      // 0, 17, 16.
      const uint16_t locQuad[6] = {a, uint16_t(a + 1), uint16_t(a + ourGrid + 1), a, uint16_t(a + ourGrid + 1),
                                   uint16_t(a + ourGrid)};
      for (uint16_t i : locQuad)
        m->myIndices[k++] = i;
    }
  m->myNumLods = 1;
  // The braces zero the entry, so fields not set below start at 0. The one level covers all
  // vertices and indices of the mesh.
  m->myLods = new KR_MeshLod[1]{};
  m->myLods[0].myLodDistance = 1000.0f;
  m->myLods[0].myNumVerts = uint32_t(m->myNumTotalVerts);
  m->myLods[0].myNumIndices = uint32_t(m->myNumTotalIndices);
  m->myLods[0].myCacheMisses = m->myNumTotalVerts;
  m->myMeshIndexType = 0;
  // The reference is taken before the mesh stores the pointer, so the shader stays alive as long
  // as the mesh points to it.
  aShader.AddRef();
  m->myVertexShader = &aShader;
  m->myCompiledVertexShader = aShader.CreateVariant(locSetup());
  // Done last, when the vertices, indices, level and shader variant of the mesh are in place.
  aShader.AddMesh(m);
  return m;
}

// Scales x and y by 0.05 and puts the translation in row 3. Mesh 0 goes to (-1, -1) and mesh 499
// to (0.92, 0.9), column 24 and row 19, which keeps the centres inside clip space. Bone 1 sits
// 0.02 further right than bone 0, so the halves of a sheet really need both matrices. Both loops
// call this and so place their meshes alike.
void locBones(int aMesh, KC_Matrix44* someBonesOut)
{
  for (int b = 0; b < 2; ++b)
  {
    someBonesOut[b] = KC_Matrix44::Identity();
    someBonesOut[b](0, 0) = someBonesOut[b](1, 1) = 0.05f;
    someBonesOut[b](3, 0) = float(aMesh % 25) / 12.5f - 1.0f + 0.02f * b;
    someBonesOut[b](3, 1) = float(aMesh / 25) / 10.0f - 1.0f;
    someBonesOut[b](3, 2) = 0.5f;
  }
}

// What the hand-written loop needs of the engine's mesh: the packed bytes,
// the indices, the translated text and the register count of one draw.
struct HandData
{
  std::vector<uint8_t> myVertices;
  std::vector<uint16_t> myIndices;
  std::string myVertexGlsl;
  // The end of the engine's last constant upload, counted in registers of four floats; it bounds
  // what the hand-written loop uploads per mesh.
  int myRegisters = 0;
  // The register of the first bone matrix, before the 18 registers that the translated block has
  // in front.
  int myBoneBase = 0;
  int myVertexSize = 0;
};
// The engine benchmark fills this and the hand-written one reads it, so the engine's must be
// registered and run first. The contents are copies and outlive the renderer.
HandData ourHand;

void BM_EngineSkinnedMeshes(benchmark::State& aState)
{
  locInitCache();
  // Chosen before the renderer is made and its device created; the end of the function sets it
  // back to null.
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 256;
  locSettings.myHeight = 256;
  locSettings.myColorDepth = 32;
  BenchRender* locRender = BenchRender::Make();
  if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
  {
    KR_Render::Destroy();
    aState.SkipWithError("no gl33 renderer");
    return;
  }
  KR_D3D10VS_NormalMesh* locShader = KR_D3D10VS_NormalMesh::GetInstance();
  KR_Mesh* locMesh = locMakeMesh(*locShader);
  const GPU_Handle locPixel = locRender->MakePixelShader();
  KC_Matrix44 locProjection = KC_Matrix44::Identity();
  // The static now points to a local variable, so it has to be cleared before this function
  // returns.
  KR_VertexShader::ourCurrentProjection = &locProjection;
  locRender->BeginDraw(true);
  for (auto locIgnored : aState)
  {
    KR_RenderLock locLock;
    KR_RenderD3D10::GetDeviceState().myPixelShader = locPixel;
    // The shader is written straight into the device state, so the dirty flag is set by hand to
    // have the change picked up at the next draw.
    KR_RenderD3D10::GetDeviceState().myPixelShaderDirty = true;
    for (int i = 0; i < ourMeshesPerFrame; ++i)
    {
      // The order matters: the variant is selected and the bone palette and its count are filled
      // in before Prepare and DrawMesh, which work from this shared state.
      locShader->SelectVariant(locMesh->myCompiledVertexShader);
      locBones(i, KR_VertexShader::ourBoneMatrices);
      KR_VertexShader::ourNumBones = 2;
      locShader->Prepare(nullptr);
      locShader->DrawMesh(locMesh, 0, 0.0f);
    }
    // GL only queues the draws. Waiting here puts the rendering itself into the measured time and
    // keeps one frame's work from spilling into the next.
    glFinish();
  }
  locRender->EndDraw();
  // The hand-written loop's copy of the same data.
  const KR_D3DVS_CompiledVertexShaderData* locConfig =
    static_cast<KR_D3DVS_CompiledVertexShaderData*>(
      static_cast<KR_D3DVS_ConfigList::Handle*>(locMesh->myCompiledVertexShader->myRenderSpecificData)->myDeviceData);
  ourHand.myVertexSize = locMesh->myVertexBufferVertexSize;
  ourHand.myVertices.assign(locMesh->myVertexBufferVerts,
                            locMesh->myVertexBufferVerts + size_t(locMesh->myNumTotalVerts) * ourHand.myVertexSize);
  ourHand.myIndices.assign(locMesh->myIndices, locMesh->myIndices + locMesh->myNumTotalIndices);
  // Read after the loop, because it reports the last upload and needs a draw to have taken place.
  ourHand.myRegisters = locShader->GetLastUploadEnd();
  ourHand.myBoneBase = locConfig->GetVariants()[0].myBoneAndAddressRegistryFirstConstant;
  std::vector<char> locText(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  // The text is generated again from the mesh's own configuration and the same device facts, so
  // the hand-written loop runs the same shader and differs only in how it is driven.
  KR_D3DVS_NormalMeshGen locGenerator(locConfig->myConfig, locShader->GetDeviceFacts());
  locGenerator.GenerateHLSL(0, locConfig->GetVariants()[0], locText.data());
  KC_String locHlsl = locText.data();
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  KR_VertexDeclarations::BuildD3D10FromEntries(KR_VertexDeclarations::ourPacked2, locElements, &locCount);
  // The inputs are rewritten to match the packed vertex elements, which has to happen before the
  // text is translated.
  KR_VertexDeclarations::RewriteHLSL(locHlsl, locElements, locCount);
  std::string locError;
  GPU_TranslateHlsl(static_cast<const char*>(locHlsl), "main", "vs_4_0", &ourHand.myVertexGlsl, &locError);
  aState.counters["meshes_per_frame"] = ourMeshesPerFrame;
  // The handle is an integer while the tracker is keyed by pointer, hence the casts. It is taken
  // off the tracker before the device releases it.
  KR_RenderD3D::UntrackResource(reinterpret_cast<void*>(uintptr_t(locPixel)));
  locRender->GetDevice()->Release(locPixel);
  // The mesh refers to the shader and to buffers of the renderer, so it goes before Destroy.
  delete locMesh;
  KR_VertexShader::ourCurrentProjection = nullptr;
  KR_VertexShader::ourNumBones = 0;
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
}
BENCHMARK(BM_EngineSkinnedMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// GL copies the source during glShaderSource, so aText need only live through this call. The null
// length array makes GL read up to the terminating zero.
GLuint locCompile(GLenum aKind, const std::string& aText)
{
  const char* locSource = aText.c_str();
  GLuint locShader = glCreateShader(aKind);
  glShaderSource(locShader, 1, &locSource, nullptr);
  glCompileShader(locShader);
  return locShader;
}

void BM_HandWrittenSkinnedMeshes(benchmark::State& aState)
{
  // The text is empty if the engine benchmark was filtered out or found no renderer, and then
  // there is nothing to compare with.
  if (ourHand.myVertexGlsl.empty())
  {
    aState.SkipWithError("the engine benchmark gave no data");
    return;
  }
  EGLDisplay locDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (locDisplay == EGL_NO_DISPLAY || !eglInitialize(locDisplay, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
  {
    aState.SkipWithError("no EGL");
    return;
  }
  const EGLint locAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext locContext = eglCreateContext(locDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, locAttributes);
  // The context is made current without any surface, so there is no default framebuffer and the
  // drawing goes to the texture attached below.
  if (locContext == EGL_NO_CONTEXT || !eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, locContext))
  {
    aState.SkipWithError("no GL 3.3 context");
    return;
  }
  std::string locPixelGlsl, locError;
  GPU_TranslateHlsl(ourPixelShader, "main", "ps_4_0", &locPixelGlsl, &locError);
  const GLuint locVs = locCompile(GL_VERTEX_SHADER, ourHand.myVertexGlsl);
  const GLuint locPs = locCompile(GL_FRAGMENT_SHADER, locPixelGlsl);
  const GLuint locProgram = glCreateProgram();
  glAttachShader(locProgram, locVs);
  glAttachShader(locProgram, locPs);
  glLinkProgram(locProgram);
  glUseProgram(locProgram);
  GLuint locTexture = 0, locFramebuffer = 0, locArray = 0, locVertexBuffer = 0, locIndexBuffer = 0, locUbo = 0;
  glGenTextures(1, &locTexture);
  glBindTexture(GL_TEXTURE_2D, locTexture);
  // The same 256 x 256 size as the engine's renderer, so both loops fill a like number of pixels.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists; limiting the range to it makes the texture complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenFramebuffers(1, &locFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, locFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, locTexture, 0);
  // The shaders come from HLSL, so clip space is set to the Direct3D convention: depth from 0 to 1
  // and the origin at the upper left.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glViewport(0, 0, 256, 256);
  glGenVertexArrays(1, &locArray);
  // A core profile needs a vertex array for drawing. It is bound before the index buffer and the
  // attributes because it is what records both.
  glBindVertexArray(locArray);
  glGenBuffers(1, &locVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, locVertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ourHand.myVertices.size()), ourHand.myVertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &locIndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, locIndexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ourHand.myIndices.size() * 2), ourHand.myIndices.data(),
               GL_STATIC_DRAW);
  // The packed layout's elements: offset, components, GL type, normalised.
  struct Element
  {
    const char* myName;
    int myOffset, myComponents;
    GLenum myType;
    bool myNormalised;
  };
  // The offsets leave no gaps: 8 bytes of position, 8 of weights, 4 of bone indices, 4 of normal
  // and twice 4 of texture coordinates, 32 in all. They must agree with the layout of the bytes
  // copied from the engine's mesh.
  const Element locElements[] = {{"zav_in_POSITION0", 0, 4, GL_SHORT, false},
                                 {"zav_in_BLENDWEIGHT0", 8, 2, GL_FLOAT, false},
                                 {"zav_in_BLENDINDICES0", 16, 2, GL_SHORT, false},
                                 {"zav_in_NORMAL0", 20, 4, GL_UNSIGNED_BYTE, true},
                                 {"zav_in_TEXCOORD0", 24, 2, GL_SHORT, false},
                                 {"zav_in_TEXCOORD1", 28, 2, GL_SHORT, false}};
  for (const Element& e : locElements)
  {
    const GLint locLocation = glGetAttribLocation(locProgram, e.myName);
    // The linker drops inputs that do not affect the result, and these have no location; setting
    // one up would be a GL error.
    if (locLocation < 0)
      continue;
    GLint locCount = 0;
    glGetProgramiv(locProgram, GL_ACTIVE_ATTRIBUTES, &locCount);
    GLenum locType = GL_FLOAT_VEC4;
    // GL reports the type by index into the active attributes and not by location, so the list is
    // searched by name.
    for (GLint a = 0; a < locCount; ++a)
    {
      char locActive[128] = "";
      GLint locSize = 0;
      GLenum locActiveType = 0;
      glGetActiveAttrib(locProgram, GLuint(a), sizeof(locActive), nullptr, &locSize, &locActiveType, locActive);
      if (strcmp(locActive, e.myName) == 0)
        locType = locActiveType;
    }
    // Integer inputs need glVertexAttribIPointer. The other call converts the data to float, and a
    // shader input declared as an integer would then read undefined values.
    const bool locInteger = locType == GL_INT || locType == GL_INT_VEC2 || locType == GL_INT_VEC3 ||
                            locType == GL_INT_VEC4 || locType == GL_UNSIGNED_INT_VEC4;
    glEnableVertexAttribArray(GLuint(locLocation));
    const void* locOffset = reinterpret_cast<const void*>(uintptr_t(e.myOffset));
    if (locInteger)
      glVertexAttribIPointer(GLuint(locLocation), e.myComponents, e.myType, ourHand.myVertexSize, locOffset);
    else
      glVertexAttribPointer(GLuint(locLocation), e.myComponents, e.myType, e.myNormalised ? GL_TRUE : GL_FALSE,
                            ourHand.myVertexSize, locOffset);
  }
  // The block has 18 registers ahead of the shader's own, so a shader register n is at 18 + n. A
  // register is 16 bytes, and the buffer has room for 18 + 256 of them, 4,384 bytes.
  const int locRegisters = 18 + ourHand.myRegisters;
  std::vector<float> locConstants(size_t(18 + 256) * 4, 0.0f);
  glGenBuffers(1, &locUbo);
  glBindBuffer(GL_UNIFORM_BUFFER, locUbo);
  glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(locConstants.size() * 4), locConstants.data(), GL_DYNAMIC_DRAW);
  // The lookup gives GL_INVALID_INDEX if the linked program has no such active block, and then
  // there is nothing to bind.
  const GLuint locBlock = glGetUniformBlockIndex(locProgram, "zav_vs_cb0");
  if (locBlock != GL_INVALID_INDEX)
    glUniformBlockBinding(locProgram, locBlock, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, locUbo);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  KC_Matrix44 locBoneMatrices[2];
  for (auto locIgnored : aState)
  {
    for (int i = 0; i < ourMeshesPerFrame; ++i)
    {
      locBones(i, locBoneMatrices);
      // A bone takes three registers, and register j holds column j of the matrix, so the
      // translation in row 3 ends up in the fourth component. For mesh 0, bone 1 and j = 0 the
      // target is register 18 + myBoneBase + 3, whose last float becomes -0.98.
      for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 3; ++j)
          for (int r = 0; r < 4; ++r)
            locConstants[size_t(18 + ourHand.myBoneBase + b * 3 + j) * 4 + r] = locBoneMatrices[b](r, j);
      // Only the registers in use are sent, not the whole buffer, to match the engine's one upload
      // per draw.
      glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(locRegisters) * 16, locConstants.data());
      // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
      glDrawElements(GL_TRIANGLES, GLsizei(ourHand.myIndices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
    // Ends the frame as the engine's loop does, so both times include the finished rendering.
    glFinish();
  }
  aState.counters["meshes_per_frame"] = ourMeshesPerFrame;
  glDeleteBuffers(1, &locUbo);
  glDeleteBuffers(1, &locIndexBuffer);
  glDeleteBuffers(1, &locVertexBuffer);
  glDeleteVertexArrays(1, &locArray);
  glDeleteFramebuffers(1, &locFramebuffer);
  glDeleteTextures(1, &locTexture);
  glDeleteProgram(locProgram);
  glDeleteShader(locVs);
  glDeleteShader(locPs);
  // The GL deletes above need the context current. It is released only now, since EGL puts off
  // destroying a context while it is current.
  eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(locDisplay, locContext);
}
BENCHMARK(BM_HandWrittenSkinnedMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
