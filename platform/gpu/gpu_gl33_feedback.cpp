/*
 * Compiles a vertex shader, links it so that the requested outputs are captured, draws the
 * vertices as points and copies the captured floats back to the caller. The entry point at the end
 * makes its own context per call and drives the helpers in a fixed order: compile, link, bind
 * framebuffer, inputs and constants, then capture. The helpers pass the GL object names through
 * one shared struct, which is released at a single place. Errors travel back as a bool plus a
 * message string.
 */
#include "gpu_gl33_feedback.h"

#include "gpu_device.h"
#include "gpu_gl33context.h"

#include <cfenv>
#include <cstring>

#include <epoxy/gl.h>

namespace
{
// Puts the floating-point environment (rounding mode, exception masks, status flags) at its
// defaults for the length of a scope, then restores exactly what the caller had. This works on the
// calling thread only.
struct locDefaultFpuScope
{
  fenv_t mySaved;
  locDefaultFpuScope()
  {
    fegetenv(&mySaved);
    fesetenv(FE_DFL_ENV);
  }
  ~locDefaultFpuScope() { fesetenv(&mySaved); }
};

// Floats per element for the float types. Any other type yields 0 and so adds nothing to the
// layout computed in locCaptureOutputs.
uint32_t locComponents(GLenum aType)
{
  switch (aType)
  {
  case GL_FLOAT: return 1;
  case GL_FLOAT_VEC2: return 2;
  case GL_FLOAT_VEC3: return 3;
  case GL_FLOAT_VEC4: return 4;
  default: return 0;
  }
}

bool locIsIntegerType(GLenum aType)
{
  return aType == GL_INT || aType == GL_INT_VEC2 || aType == GL_INT_VEC3 || aType == GL_INT_VEC4 ||
         aType == GL_UNSIGNED_INT || aType == GL_UNSIGNED_INT_VEC2 || aType == GL_UNSIGNED_INT_VEC3 ||
         aType == GL_UNSIGNED_INT_VEC4;
}

// The GL objects of one run, freed together whichever step stopped it.
struct locFeedbackObjects
{
  GLuint myVao = 0, myUbo = 0, myFeedback = 0, myFramebuffer = 0, myColor = 0;
  std::vector<GLuint> myBuffers;

  // Needs the context that made the objects to be current still. It is not a destructor, so the
  // owner has to call it. A zero name means that step never ran. The names are not reset
  // afterwards, so call it once.
  void Release()
  {
    if (myFeedback)
      glDeleteBuffers(1, &myFeedback);
    if (myUbo)
      glDeleteBuffers(1, &myUbo);
    if (!myBuffers.empty())
      glDeleteBuffers(GLsizei(myBuffers.size()), myBuffers.data());
    if (myVao)
      glDeleteVertexArrays(1, &myVao);
    if (myFramebuffer)
      glDeleteFramebuffers(1, &myFramebuffer);
    if (myColor)
      glDeleteRenderbuffers(1, &myColor);
  }
};

// The compiled vertex shader, or 0 with the compiler's log.
GLuint locCompileVertexShader(const char* aGlsl, std::string* anErrorOut)
{
  const GLuint locShader = glCreateShader(GL_VERTEX_SHADER);
  // The null length array means the source must be null-terminated.
  glShaderSource(locShader, 1, &aGlsl, nullptr);
  glCompileShader(locShader);
  GLint locOk = GL_FALSE;
  glGetShaderiv(locShader, GL_COMPILE_STATUS, &locOk);
  if (locOk)
    return locShader;
  char locLog[4096] = "";
  // The log has to be read before the shader is deleted. Text beyond the buffer is cut off.
  glGetShaderInfoLog(locShader, sizeof(locLog), nullptr, locLog);
  *anErrorOut = std::string("the vertex shader did not compile: ") + locLog;
  glDeleteShader(locShader);
  return 0;
}

// Links aProgram capturing the outputs (varyings under their translated
// names); false when it did not link.
bool locLinkWithFeedback(GLuint aProgram, const char* const* someOutputs, uint32_t aNumOutputs)
{
  std::vector<std::string> locNames;
  for (uint32_t i = 0; i < aNumOutputs; ++i)
    locNames.push_back(strcmp(someOutputs[i], "gl_Position") == 0 ? std::string("gl_Position")
                                                                  : std::string("zav_v_") + someOutputs[i]);
  // The pointers are taken only once locNames is complete, because a growing vector may move its
  // strings and leave earlier pointers dangling.
  std::vector<const char*> locNamePointers;
  for (const std::string& locName : locNames)
    locNamePointers.push_back(locName.c_str());
  // Varyings take effect at the next link, so this must come before glLinkProgram. Interleaved
  // mode writes all outputs of one vertex side by side into a single buffer, in the order of
  // someOutputs.
  glTransformFeedbackVaryings(aProgram, GLsizei(aNumOutputs), locNamePointers.data(), GL_INTERLEAVED_ATTRIBS);
  glLinkProgram(aProgram);
  GLint locOk = GL_FALSE;
  glGetProgramiv(aProgram, GL_LINK_STATUS, &locOk);
  return locOk != GL_FALSE;
}

// A surfaceless context has no complete default framebuffer, and draws
// need one even with rasterization discarded.
void locBindFramebuffer(locFeedbackObjects& someObjects)
{
  glGenRenderbuffers(1, &someObjects.myColor);
  glBindRenderbuffer(GL_RENDERBUFFER, someObjects.myColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
  glGenFramebuffers(1, &someObjects.myFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, someObjects.myFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, someObjects.myColor);
}

// The GLSL type of the active attribute aName (a float vector if none).
GLenum locAttributeType(GLuint aProgram, const std::string& aName)
{
  GLint locCount = 0;
  glGetProgramiv(aProgram, GL_ACTIVE_ATTRIBUTES, &locCount);
  GLenum locType = GL_FLOAT_VEC4;
  for (GLint a = 0; a < locCount; ++a)
  {
    char locActive[128] = "";
    GLint locSize = 0;
    GLenum locActiveType = 0;
    glGetActiveAttrib(aProgram, GLuint(a), sizeof(locActive), nullptr, &locSize, &locActiveType, locActive);
    if (aName == locActive)
      locType = locActiveType;
  }
  return locType;
}

// One buffer per input the program reads, integer inputs converted.
void locBindInputs(GLuint aProgram, const GPU_FeedbackInput* someInputs, uint32_t aNumInputs, uint32_t aNumVertices,
                   locFeedbackObjects& someObjects)
{
  glGenVertexArrays(1, &someObjects.myVao);
  glBindVertexArray(someObjects.myVao);
  for (uint32_t i = 0; i < aNumInputs; ++i)
  {
    const std::string locName = std::string("zav_in_") + someInputs[i].mySemantic;
    // The location is -1 when the linked program has no such active attribute, and the input is
    // then skipped without an error.
    const GLint locLocation = glGetAttribLocation(aProgram, locName.c_str());
    if (locLocation < 0)
      continue;
    const GLenum locType = locAttributeType(aProgram, locName);
    GLuint locBuffer = 0;
    glGenBuffers(1, &locBuffer);
    // Recorded at once so that Release covers the buffer whatever follows.
    someObjects.myBuffers.push_back(locBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, locBuffer);
    glEnableVertexAttribArray(GLuint(locLocation));
    if (locIsIntegerType(locType))
    {
      std::vector<int32_t> locInts(size_t(aNumVertices) * 4);
      for (size_t k = 0; k < locInts.size(); ++k)
        locInts[k] = int32_t(someInputs[i].myValues[k]);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(locInts.size() * 4), locInts.data(), GL_STATIC_DRAW);
      glVertexAttribIPointer(GLuint(locLocation), 4, GL_INT, 16, nullptr);
    }
    else
    {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(aNumVertices) * 16), someInputs[i].myValues, GL_STATIC_DRAW);
      // Stride 16 is four 4-byte floats, so myValues must hold 4 * aNumVertices floats. A vec2
      // attribute takes the first two of each four. The call also ties the attribute to the buffer
      // bound at this moment.
      glVertexAttribPointer(GLuint(locLocation), 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    }
  }
}

// The constant registers into the program's block, when it has one.
void locBindConstants(GLuint aProgram, const float* someConstants, uint32_t aNumRegisters,
                      locFeedbackObjects& someObjects)
{
  const GLuint locBlock = glGetUniformBlockIndex(aProgram, "zav_vs_cb0");
  if (locBlock == GL_INVALID_INDEX)
    return;
  GLint locBlockSize = 0;
  glGetActiveUniformBlockiv(aProgram, locBlock, GL_UNIFORM_BLOCK_DATA_SIZE, &locBlockSize);
  // Sized from the block and zero-filled, so registers the caller does not supply read as zero.
  // For a 64-byte block this is 20 floats, or 80 bytes: two registers copy 32 bytes, while eight
  // (128 bytes) are clipped to 80.
  std::vector<float> locData(size_t(locBlockSize) / 4 + 4, 0.0f);
  memcpy(locData.data(), someConstants,
         (size_t(aNumRegisters) * 16 < locData.size() * 4 ? size_t(aNumRegisters) * 16 : locData.size() * 4));
  glGenBuffers(1, &someObjects.myUbo);
  glBindBuffer(GL_UNIFORM_BUFFER, someObjects.myUbo);
  glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(locData.size() * 4), locData.data(), GL_STATIC_DRAW);
  // The block and the buffer meet at binding point 0; both calls must use the same index.
  glUniformBlockBinding(aProgram, locBlock, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, someObjects.myUbo);
}

// Draws the vertices as points with rasterization off and reads back what
// the outputs captured.
bool locCaptureOutputs(GLuint aProgram, uint32_t aNumOutputs, uint32_t aNumVertices, locFeedbackObjects& someObjects,
                       std::vector<float>* anOut, std::vector<uint32_t>* aComponentsOut, std::string* anErrorOut)
{
  aComponentsOut->clear();
  uint32_t locTotal = 0;
  for (uint32_t i = 0; i < aNumOutputs; ++i)
  {
    char locName[128] = "";
    GLsizei locSize = 0;
    GLenum locType = 0;
    glGetTransformFeedbackVarying(aProgram, i, sizeof(locName), nullptr, &locSize, &locType, locName);
    // locSize is the array length, 1 for a plain variable: a vec4 counts 4, a vec2[3] counts 6.
    const uint32_t locCount = locComponents(locType) * uint32_t(locSize);
    aComponentsOut->push_back(locCount);
    locTotal += locCount;
  }
  glGenBuffers(1, &someObjects.myFeedback);
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, someObjects.myFeedback);
  // With a vec4 and a vec2 output, locTotal is 6; three vertices then need 18 floats, or 72 bytes,
  // and the second vertex's vec2 starts at float 6 + 4 = 10.
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(size_t(locTotal) * aNumVertices * 4), nullptr, GL_STATIC_READ);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, someObjects.myFeedback);
  glEnable(GL_RASTERIZER_DISCARD);
  // The mode must match the draw call. Points give one record per vertex, in vertex order, with no
  // vertex repeated or dropped as strips or incomplete triangles would cause.
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, GLsizei(aNumVertices));
  glEndTransformFeedback();
  glDisable(GL_RASTERIZER_DISCARD);
  glFinish();
  anOut->assign(size_t(locTotal) * aNumVertices, 0.0f);
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(anOut->size() * 4), anOut->data());
  // GL errors stay flagged until read, so this check also catches failures from the binding
  // helpers. By now both output vectors are filled, so their contents mean something only when
  // true is returned.
  const GLenum locError = glGetError();
  if (locError != GL_NO_ERROR)
  {
    *anErrorOut = "a GL call failed with error " + std::to_string(locError);
    return false;
  }
  return true;
}
}

bool GPU_Gl33RunVertexShader(const char* aGlsl, const float* someConstants, uint32_t aNumRegisters,
                             const GPU_FeedbackInput* someInputs, uint32_t aNumInputs, uint32_t aNumVertices,
                             const char* const* someOutputs, uint32_t aNumOutputs, std::vector<float>* anOut,
                             std::vector<uint32_t>* aComponentsOut, std::string* anErrorOut)
{
  // Declared before the context so that it is destroyed after it; context creation and teardown
  // both run under the default environment.
  locDefaultFpuScope locFpu;
  GPU_Gl33Context locContext;
  GPU_DeviceDesc locDesc = {};
  locDesc.mySurface = GPU_SURFACE_OFFSCREEN;
  locDesc.myWidth = 16;
  locDesc.myHeight = 16;
  locDesc.myTitle = "feedback";
  if (!locContext.Create(locDesc, anErrorOut))
    return false;

  const GLuint locShader = locCompileVertexShader(aGlsl, anErrorOut);
  if (!locShader)
    return false;
  const GLuint locProgram = glCreateProgram();
  glAttachShader(locProgram, locShader);
  const bool locLinked = locLinkWithFeedback(locProgram, someOutputs, aNumOutputs);
  bool locResult = false;
  locFeedbackObjects locObjects;
  // On this path the output vectors are left untouched and no feedback objects exist, so the
  // Release below does nothing.
  if (!locLinked)
  {
    char locLog[4096] = "";
    glGetProgramInfoLog(locProgram, sizeof(locLog), nullptr, locLog);
    *anErrorOut = std::string("the program did not link: ") + locLog;
  }
  else
  {
    glUseProgram(locProgram);
    locBindFramebuffer(locObjects);
    locBindInputs(locProgram, someInputs, aNumInputs, aNumVertices, locObjects);
    locBindConstants(locProgram, someConstants, aNumRegisters, locObjects);
    locResult = locCaptureOutputs(locProgram, aNumOutputs, aNumVertices, locObjects, anOut, aComponentsOut, anErrorOut);
  }
  // Cleanup is shared by success and failure, and happens while locContext is still alive.
  locObjects.Release();
  glDeleteProgram(locProgram);
  glDeleteShader(locShader);
  return locResult;
}
