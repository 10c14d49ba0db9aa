// The OpenGL device's cost per draw: 10,000 draws a frame with a blend state
// change every ten, through the device and through a hand-written GL loop
// making the same GL calls on its own EGL context. Also the start-up cost of
// the shaders: translated, or taken from the shader cache (the counter
// "translations" is 0 on a second start of the program).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <memory>
#include <string>

#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kc_systempaths.h"
#include "kr_render.h"
#include "kr_shadertranslation.h"

namespace
{
// Two benchmarks draw the same frame, one through GPU_Device and one in plain GL, and two more
// time the shader translation. Both draw benchmarks take their shaders from locTranslate, which
// goes through the cache that locInitCache turns on, and set up everything but the blend state
// before the timed loop. Each iteration ends by waiting on a fence, so the time covers the
// finished work and not just its submission. The start-up benchmark reads a count kept for the
// whole program, so what ran before it shows in its counter.
const int ourDrawsPerFrame = 10000;
// Makes 1,000 blend changes a frame, alternating between opaque and alpha.
const int ourDrawsPerState = 10;

// The positions pass through unchanged, so the vertices are given in clip space. The colour's
// alpha of 0.5 makes the two blend states give different results.
const char* const ourVertexShader =
  "struct VSIn { float4 myPos : POSITION; };\n"
  "struct VSOut { float4 myPos : POSITION; float4 myColor : COLOR0; };\n"
  "VSOut main(VSIn v) { VSOut o; o.myPos = v.myPos; o.myColor = float4(1, 0.5, 0.25, 0.5); return o; }\n";
const char* const ourPixelShader =
  "struct VSOut { float4 myColor : COLOR0; };\n"
  "float4 main(VSOut aVSOut) : COLOR0 { return aVSOut.myColor; }\n";

// One triangle inside a single pixel, so that the rasteriser's share is nil.
const float ourTriangle[12] = {-1.0f, 1.0f, 0.5f, 1.0f, -0.99f, 1.0f, 0.5f, 1.0f, -1.0f, 0.99f, 0.5f, 1.0f};

// Returns an empty string when the translation fails; the error text is not passed on.
std::string locTranslate(const char* anHlsl, const char* aProfile)
{
  KC_String locGlsl;
  KC_String locError;
  if (!KR_ShaderTranslation::TranslateCached(anHlsl, "main", aProfile, locGlsl, locError))
    return std::string();
  return locGlsl.GetString();
}

void locInitCache()
{
  // The library may call a benchmark function several times while it looks for an iteration count,
  // and three benchmarks come here, so the set-up is guarded to run once.
  static bool ourDone = false;
  if (ourDone)
    return;
  ourDone = true;
  // Cache entries go below the documents folder; a benchmark run keeps them
  // out of the user's own unless told otherwise.
  setenv("XDG_DOCUMENTS_DIR", "/tmp/zav_gpu_bench_documents", 0);
  // The setenv above passes 0 for overwriting, so a folder already set in the environment wins. It
  // stands before this call so that the paths are set up with the variable in place.
  KC_SystemPaths::Init("Zavrona Tools", nullptr);
  KR_Render::SetShaderCacheEnabled(true);
}

// The device belongs to this one call of the function and is destroyed on every return, the early
// ones included.
void BM_DeviceDraws(benchmark::State& aState)
{
  locInitCache();
  std::string locError;
  GPU_DeviceDesc locDeviceDesc = {};
  std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("gl33", locDeviceDesc, &locError));
  if (!locDevice)
  {
    aState.SkipWithError(("no gl33 device: " + locError).c_str());
    return;
  }
  GPU_SwapChainDesc locChainDesc = {};
  // At 64 pixels across, the triangle's sides of 0.01 clip units are 0.01 * 32 = 0.32 pixels long.
  // Starting at a pixel's corner, it does not reach the centre at 0.5, so no pixel is shaded. A
  // larger target would change that.
  locChainDesc.myWidth = 64;
  locChainDesc.myHeight = 64;
  const GPU_Handle locChain = locDevice->CreateSwapChain(locChainDesc);
  const GPU_Handle locTarget = locDevice->CreateRenderTargetView(locDevice->GetBackBuffer(locChain));
  const GPU_Handle locVs = locDevice->CreateVertexShader(locTranslate(ourVertexShader, "vs_4_0").c_str());
  const GPU_Handle locPs = locDevice->CreatePixelShader(locTranslate(ourPixelShader, "ps_4_0").c_str());
  // The semantic must be the one the vertex shader declares for its input, POSITION with index 0.
  const GPU_InputElement locElement = {"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0};
  const GPU_Handle locLayout = locDevice->CreateInputLayout(&locElement, 1, locVs);
  const GPU_BufferDesc locBufferDesc = {sizeof(ourTriangle), GPU_USAGE_DEFAULT, GPU_BIND_VERTEX_BUFFER, 0};
  const GPU_Handle locBuffer = locDevice->CreateBuffer(locBufferDesc, ourTriangle);
  GPU_BlendDesc locBlend = {};
  locBlend.mySrcBlend = locBlend.mySrcBlendAlpha = GPU_BLEND_ONE;
  locBlend.myDestBlend = locBlend.myDestBlendAlpha = GPU_BLEND_ZERO;
  locBlend.myBlendOp = locBlend.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  // The bits of all four colour channels.
  locBlend.myWriteMask[0] = 15;
  const GPU_Handle locOpaque = locDevice->CreateBlendState(locBlend);
  // The same description is changed for the second state. The alpha factors stay at one and zero,
  // as in the hand-written loop: over black, the colour (1, 0.5, 0.25, 0.5) would blend to (0.5,
  // 0.25, 0.125, 0.5).
  locBlend.myBlendEnable[0] = true;
  locBlend.mySrcBlend = GPU_BLEND_SRC_ALPHA;
  locBlend.myDestBlend = GPU_BLEND_INV_SRC_ALPHA;
  const GPU_Handle locAlpha = locDevice->CreateBlendState(locBlend);
  GPU_DepthStencilDesc locNoDepth = {};
  locNoDepth.myDepthFunc = GPU_COMPARE_ALWAYS;
  const GPU_Handle locDepth = locDevice->CreateDepthStencilState(locNoDepth);
  const GPU_Handle locFence = locDevice->CreateQuery(GPU_QUERY_EVENT);
  if (!locLayout || !locPs || !locBuffer)
  {
    aState.SkipWithError(("set-up failed: " + locDevice->GetLastError()).c_str());
    return;
  }
  // Four floats a vertex; the 48 bytes of the buffer hold three vertices.
  const uint32_t locStride = 16;
  const uint32_t locOffset = 0;
  // Bound once, outside the timed loop, so that the loop measures only blend changes and draws.
  locDevice->SetRenderTargets(1, &locTarget, 0);
  locDevice->SetViewport(GPU_Viewport{0, 0, 64, 64, 0.0f, 1.0f});
  locDevice->SetInputLayout(locLayout);
  locDevice->SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
  locDevice->SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
  locDevice->SetVertexShader(locVs);
  locDevice->SetPixelShader(locPs);
  locDevice->SetDepthStencilState(locDepth, 0);
  for (auto locIgnored : aState)
  {
    for (int i = 0; i < ourDrawsPerFrame; ++i)
    {
      // Draws 0 to 9 are opaque, 10 to 19 alpha and so on. The last group, number 999, is alpha,
      // so the next frame's first group is again a real change.
      if (i % ourDrawsPerState == 0)
        locDevice->SetBlendState((i / ourDrawsPerState) % 2 ? locAlpha : locOpaque, nullptr, 0xFFFFFFFF);
      locDevice->Draw(3, 0);
    }
    locDevice->End(locFence);
    uint32_t locDone = 0;
    // Polls without yielding, so that no sleep of the thread is added to the frame's time.
    while (locDevice->GetData(locFence, &locDone, 4) == GPU_QUERY_NOT_READY)
    {
    }
  }
  aState.counters["draws_per_frame"] = ourDrawsPerFrame;
}
BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame as GL calls written by hand: what the device sends for a
// blend change (enable, factors, equation, colour mask, blend colour) and a
// draw.
void BM_HandWrittenGlDraws(benchmark::State& aState)
{
  locInitCache();
  // The surfaceless platform needs no window system, so the benchmark also runs on a machine
  // without a display.
  EGLDisplay locDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (locDisplay == EGL_NO_DISPLAY || !eglInitialize(locDisplay, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
  {
    aState.SkipWithError("no EGL");
    return;
  }
  const EGLint locAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // The context has neither a config nor a surface, hence the texture and framebuffer made below
  // to draw into.
  EGLContext locContext = eglCreateContext(locDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, locAttributes);
  if (locContext == EGL_NO_CONTEXT || !eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, locContext))
  {
    aState.SkipWithError("no GL 3.3 context");
    return;
  }
  // The same translated text as the device gets, so that the shaders do not make a difference
  // between the two results.
  const std::string locVsText = locTranslate(ourVertexShader, "vs_4_0");
  const std::string locPsText = locTranslate(ourPixelShader, "ps_4_0");
  const char* locVsSource = locVsText.c_str();
  const char* locPsSource = locPsText.c_str();
  GLuint locVs = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(locVs, 1, &locVsSource, nullptr);
  glCompileShader(locVs);
  GLuint locPs = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(locPs, 1, &locPsSource, nullptr);
  glCompileShader(locPs);
  GLuint locProgram = glCreateProgram();
  glAttachShader(locProgram, locVs);
  glAttachShader(locProgram, locPs);
  glLinkProgram(locProgram);
  glUseProgram(locProgram);
  GLuint locTexture = 0;
  glGenTextures(1, &locTexture);
  glBindTexture(GL_TEXTURE_2D, locTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists; without this limit the texture would count as incomplete for the default
  // mipmapped filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  GLuint locFramebuffer = 0;
  glGenFramebuffers(1, &locFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, locFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, locTexture, 0);
  // Direct3D's conventions, an upper-left origin and depth from 0 to 1. This is newer than OpenGL
  // 3.3, so the driver must offer it as an extension.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glViewport(0, 0, 64, 64);
  // The core profile does not draw without a vertex array object bound.
  GLuint locArray = 0;
  glGenVertexArrays(1, &locArray);
  glBindVertexArray(locArray);
  GLuint locBuffer = 0;
  glGenBuffers(1, &locBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, locBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(ourTriangle), ourTriangle, GL_STATIC_DRAW);
  // The null is an offset of 0 into the buffer bound just above, so that binding has to come
  // first.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray(0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  for (auto locIgnored : aState)
  {
    for (int i = 0; i < ourDrawsPerFrame; ++i)
    {
      if (i % ourDrawsPerState == 0)
      {
        const bool locAlpha = (i / ourDrawsPerState) % 2 != 0;
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        if (locAlpha)
          glEnable(GL_BLEND);
        else
          glDisable(GL_BLEND);
        glBlendFuncSeparate(locAlpha ? GL_SRC_ALPHA : GL_ONE, locAlpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO, GL_ONE, GL_ZERO);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        // Mask, equation and blend colour are the same every time but are sent again on purpose,
        // to match the calls listed above.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendColor(1, 1, 1, 1);
      }
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    GLsync locFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The timeout of 0 makes this a poll. The flush bit gets the fence to the driver; without it
    // the loop could wait on commands that were never submitted. A failed wait also ends the loop.
    while (glClientWaitSync(locFence, GL_SYNC_FLUSH_COMMANDS_BIT, 0) == GL_TIMEOUT_EXPIRED)
    {
    }
    glDeleteSync(locFence);
  }
  aState.counters["draws_per_frame"] = ourDrawsPerFrame;
  // The context is released first, as one that is still current is not destroyed until it no
  // longer is. The GL objects go with it, since it shares them with no other context.
  eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(locDisplay, locContext);
}
BENCHMARK(BM_HandWrittenGlDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Shader start-up: translations made by this start of the program so far
// (the draw benchmarks before this one ask for both shaders). A first start
// translates the two shaders, a second start finds them in the cache: 0.
void BM_ShaderStartup(benchmark::State& aState)
{
  locInitCache();
  for (auto locIgnored : aState)
  {
    // Once the cache holds both shaders, this times the lookup and no longer the translation.
    benchmark::DoNotOptimize(locTranslate(ourVertexShader, "vs_4_0"));
    benchmark::DoNotOptimize(locTranslate(ourPixelShader, "ps_4_0"));
  }
  // A total for the program, not a figure per iteration. Run alone by a filter on an empty cache,
  // the benchmark makes the translations itself in its first iteration.
  aState.counters["translations"] = GPU_GetTranslationCount();
}
BENCHMARK(BM_ShaderStartup)->Unit(benchmark::kMicrosecond);

// What one translation costs without the cache.
void BM_TranslateOnly(benchmark::State& aState)
{
  for (auto locIgnored : aState)
  {
    std::string locGlsl;
    std::string locError;
    // Calls the translator directly, past KR_ShaderTranslation's cache, so every iteration does
    // the full work. The strings are fresh each time and their cost is included.
    benchmark::DoNotOptimize(GPU_TranslateHlsl(ourPixelShader, "main", "ps_4_0", &locGlsl, &locError));
  }
}
BENCHMARK(BM_TranslateOnly)->Unit(benchmark::kMillisecond);
} // namespace
