// The view's frames of the first milestone's map "M1" (made once through the
// facade as its tests make it, then opened on the OpenGL 3.3 device): 600
// frames of the same camera and size (a) in the editor's window: a frame of
// the UI layer with its OpenGL view, the device adopting the view's X window,
// a swap per frame, the frames drawn by the application loop's idle pass as
// in the editor, and the same window with the frames in a plain loop (what
// the application loop adds); (b) headless: the device on EGL without a
// surface, the 600 frames in a plain loop; (c) the same headless frame's
// OpenGL calls recorded once and played 600 times by a plain loop, its
// picture compared with the editor's byte for byte first (what the engine
// adds over OpenGL alone). The goal: the window at most 10% slower than
// headless. The arms run interleaved. Each batch reports what its last frame
// drew. Real time (the CPU column is the whole process's, every thread); the
// medians count.
//
// The program is a UI application of its own: its start makes the window on
// an X server it starts itself (with openbox, for the focus) unless DISPLAY
// names one, the benchmarks run on a thread beside the loop and hand every
// device call to the UI thread, where the OpenGL context is current.
#include "gl_callrecord.h"
#include "interleaved_main.h"
#include "milestone_fixture.h"
#include "zav_gl33render.h"

#include "kr_framestats.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kt_supervisor.h"
#include "ui_app.h"
#include "ui_invoke.h"
#include "ui_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
  constexpr int FRAMES = 600;

  // The milestone's fixture outside a test run: M1 made on the recording
  // device, then the editor started again on the gl33 device with M1 open.
  class BenchMap : public milestone::MilestoneFixture
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      if (!HasFatalFailure())
        MakeM1();
      // The road's waypoints are marked by the editor's road icon.
      std::filesystem::create_directories("editordata/zaved/images/toolicons");
      if (!HasFatalFailure() &&
          !Python("from PIL import Image\ni = Image.new(\"RGBA\", (16, 16), (255, 255, 255, 255))\n"
                  "i.save(\"editordata/zaved/images/toolicons/roadIcon.dds\")\n")
             .empty())
        ADD_FAILURE() << "the road icon could not be written";
      const bool locMade = !HasFatalFailure();
      TearDown();
      return locMade;
    }
    // The editor on the gl33 device, into aWindow (0: off-screen), M1 open
    // at the camera of its painting, the render size aWidth x aHeight.
    bool Open(uintptr_t aWindow, int aWidth, int aHeight)
    {
      Close();
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
      // Bound to the UI thread as in the editor: the workers' device calls
      // (textures loaded by jobs) run there.
      KR_RenderD3D10::SetDeviceThreadRunner(UI_InvokeSync);
      // Without a window the engine would pick the device-less renderer: the
      // off-screen arm draws on the gl33 device made beforehand, as the
      // editor's view makes its own.
      if (!aWindow && !ZavGl33Render::Make()->CreateD3D(nullptr))
        return Fail("no off-screen gl33 device");
      if (!KC_ImageFactory::Create() || !ZavedProblemHandler::Create() ||
          !ZavedFacade::Create(reinterpret_cast<void*>(aWindow), "editordata/zaved/zaved.velm",
                               std::filesystem::current_path().string().c_str()))
        return Fail("the editor did not start on the gl33 device");
      myOpenFlag = true;
      myOldCreator = InstanceContainer::GetInstanceCreator(INSTANCE_TYPE_PROP);
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &milestone::CreateProp);
      if (!Facade()->LoadMission("maps/M1/M1.velm", false))
        return Fail("M1 did not open");
      Facade()->GetRenderer()->SetCameraPosition(KC_Vector3f(400.0f, 300.0f, 700.0f));
      const float locAngles[2] = {1.5f, 0.0f};
      Facade()->GetRenderer()->SetCameraAngles(locAngles);
      if (!Facade()->GetRenderer()->SetRenderSize(aWidth, aHeight))
        return Fail("the render size was refused");
      return true;
    }
    void Close()
    {
      if (!myOpenFlag)
        return;
      myOpenFlag = false;
      if (ZavedFacade::HasInstance())
        Facade()->SetCurrentTool(nullptr);
      ZavedProblemHandler::Destroy();
      if (ZavedFacade::HasInstance())
        ZavedFacade::Destroy();
      KC_ImageFactory::Destroy();
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, myOldCreator);
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceThreadRunner(GPU_ThreadRunner());
    }
    static bool Fail(const char* aWhat)
    {
      fprintf(stderr, "%s\n%s\n", aWhat, ZavedWorldFixture::Problems().c_str());
      return false;
    }

  private:
    bool myOpenFlag = false;
  };

  // The application: its window, the map, and the loop's frames counted
  // down on the UI thread.
  class BenchApp : public UI_AppHooks, public UI_FrameHooks, public UI_ViewHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("M1 view", 1024, 768, this);
      myView = UI_CreateGLView(myFrame, this);
      UI_ShowWindow(myFrame, true);
      const auto locDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!UI_GetNativeWindow(myView) && std::chrono::steady_clock::now() < locDeadline)
      {
        UI_DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!UI_GetNativeWindow(myView))
      {
        fprintf(stderr, "the view's window was not realised\n");
        return false;
      }
      UI_SetFocus(myView);
      myRunner = std::thread([this]() { RunBenchmarks(); });
      return true;
    }
    int OnExit() override
    {
      if (myRunner.joinable())
        myRunner.join();
      return 0;
    }
    bool WantsFrames() override { return myFramesLeft > 0; }
    void RenderFrame() override
    {
      ZavedFacade::GetInstance()->TryFrame();
      if (--myFramesLeft == 0)
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        myDoneFlag = true;
        myDone.notify_all();
      }
    }

    // Runs on the UI thread; the caller's thread waits.
    bool OnUi(const std::function<bool()>& aWork)
    {
      bool locResult = false;
      return UI_InvokeSync([&]() { locResult = aWork(); }) && locResult;
    }
    // M1 open on the device of that kind (made on first use, kept while
    // the same kind is asked for).
    bool Use(bool aWindowFlag)
    {
      if (!myMadeFlag)
      {
        myMadeFlag = true;
        myMap = std::make_unique<BenchMap>();
        myMapFlag = OnUi([this]() { return myMap->Make(); });
        if (!myMapFlag)
          fprintf(stderr, "the milestone map could not be made\n");
      }
      if (!myMapFlag)
        return false;
      if (myOpenKind == int(aWindowFlag))
        return true;
      myOpenKind = -1;
      if (!OnUi([&]() {
            UI_GetClientSize(myView, &myWidth, &myHeight);
            return myMap->Open(aWindowFlag ? UI_GetNativeWindow(myView) : 0, myWidth, myHeight);
          }))
        return false;
      myOpenKind = int(aWindowFlag);
      return true;
    }
    // Frames drawn by the loop (while the frame has the focus): false when
    // they did not come within a minute.
    bool LoopFrames(int aCount)
    {
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        myDoneFlag = false;
      }
      UI_InvokeLater([this, aCount]() { myFramesLeft = aCount; });
      std::unique_lock<std::mutex> locLock(myMutex);
      return myDone.wait_for(locLock, std::chrono::seconds(60), [this]() { return myDoneFlag; });
    }
    bool HasFocus()
    {
      return OnUi([]() { return UI_HasFocus(); });
    }
    int Width() const { return myWidth; }
    int Height() const { return myHeight; }

  private:
    void RunBenchmarks()
    {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      UI_InvokeSync([this]() {
        if (myMap)
          myMap->Close();
        myMap.reset();
        UI_DestroyWindow(myFrame);
        UI_Quit();
      });
    }

    UI_Window myFrame = nullptr;
    UI_Window myView = nullptr;
    std::thread myRunner;
    std::unique_ptr<BenchMap> myMap;
    bool myMadeFlag = false;
    bool myMapFlag = false;
    int myOpenKind = -1;
    int myWidth = 0;
    int myHeight = 0;
    int myFramesLeft = 0;
    std::mutex myMutex;
    std::condition_variable myDone;
    bool myDoneFlag = false;
  };

  BenchApp* ourApp = nullptr;

  // What the last frame drew (read on the UI thread), the size and the rate.
  void locCounters(benchmark::State& aState)
  {
    int locDraws = 0, locPrimitives = 0;
    ourApp->OnUi([&]() {
      locDraws = KR_FrameStats::ourDrawCalls + KR_FrameStats::ourBatchDrawCalls;
      locPrimitives = KR_FrameStats::ourPrimitives + KR_FrameStats::ourBatchPrimitives;
      return true;
    });
    aState.counters["draws"] = locDraws;
    aState.counters["primitives"] = locPrimitives;
    aState.counters["width"] = ourApp->Width();
    aState.counters["height"] = ourApp->Height();
    aState.counters["frames/s"] =
      benchmark::Counter(double(FRAMES) * double(aState.iterations()), benchmark::Counter::kIsRate);
  }
}

static void BM_M1FramesInTheWindow(benchmark::State& aState)
{
  if (!ourApp->Use(true))
  {
    aState.SkipWithError("M1 could not be opened in the window");
    return;
  }
  for (int i = 0; i < 200 && !ourApp->HasFocus(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!ourApp->HasFocus())
  {
    aState.SkipWithError("the window never got the keyboard focus (the loop draws only then)");
    return;
  }
  for (auto _ : aState)
    if (!ourApp->LoopFrames(FRAMES))
    {
      aState.SkipWithError("the loop stopped drawing");
      return;
    }
  locCounters(aState);
}
BENCHMARK(BM_M1FramesInTheWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

// Frames in a plain loop on the UI thread: into the same window (what the
// application loop adds) or off-screen.
static void locPlainLoopFrames(benchmark::State& aState, bool aWindowFlag)
{
  if (!ourApp->Use(aWindowFlag))
  {
    aState.SkipWithError(aWindowFlag ? "M1 could not be opened in the window" : "M1 could not be opened off-screen");
    return;
  }
  for (auto _ : aState)
    ourApp->OnUi([]() {
      for (int f = 0; f < FRAMES; ++f)
        ZavedFacade::GetInstance()->TryFrame();
      return true;
    });
  locCounters(aState);
}

static void BM_M1FramesInTheWindowWithoutTheLoop(benchmark::State& aState)
{
  locPlainLoopFrames(aState, true);
}
BENCHMARK(BM_M1FramesInTheWindowWithoutTheLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

static void BM_M1FramesHeadless(benchmark::State& aState)
{
  locPlainLoopFrames(aState, false);
}
BENCHMARK(BM_M1FramesHeadless)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

namespace
{
  // The picture of the framebuffer the frame drew last, as RGBA rows; the
  // context's state as it was.
  std::vector<unsigned char> locReadFrame(int aWidth, int aHeight)
  {
    GLint locDraw = 0, locRead = 0, locPack = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &locDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &locRead);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &locPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)locDraw);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    std::vector<unsigned char> locPixels(size_t(aWidth) * size_t(aHeight) * 4);
    glReadPixels(0, 0, aWidth, aHeight, GL_RGBA, GL_UNSIGNED_BYTE, locPixels.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, (GLuint)locPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)locRead);
    return locPixels;
  }
  // That framebuffer filled with a colour the frame does not draw, so that
  // a replay that draws nothing cannot match.
  void locSpoilFrame()
  {
    GLboolean locMask[4] = {};
    GLfloat locColour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, locMask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, locColour);
    const GLboolean locScissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(locColour[0], locColour[1], locColour[2], locColour[3]);
    glColorMask(locMask[0], locMask[1], locMask[2], locMask[3]);
    if (locScissor)
      glEnable(GL_SCISSOR_TEST);
  }
}

// The headless arm's OpenGL calls made by a plain loop: one frame of the
// editor off-screen recorded call by call (with the bytes it uploads), then
// played 600 times with nothing of the engine between the calls. Before
// timing, the played frame's picture must equal the editor's byte for byte.
static void BM_M1FramesPlainOpenGl(benchmark::State& aState)
{
  if (!ourApp->Use(false))
  {
    aState.SkipWithError("M1 could not be opened off-screen");
    return;
  }
  glrecord::Recording locRecording;
  std::string locProblem;
  ourApp->OnUi([&]() {
    // The frames before have settled what the recorded one starts from
    // (the first ones still make programs).
    for (int f = 0; f < 5; ++f)
      ZavedFacade::GetInstance()->TryFrame();
    // What each draws is counted by OpenGL itself around the frame.
    GLuint locQuery = 0;
    glGenQueries(1, &locQuery);
    GLuint locPrimitives[2] = {};
    glBeginQuery(GL_PRIMITIVES_GENERATED, locQuery);
    const bool locRecorded = glrecord::Record([]() { ZavedFacade::GetInstance()->TryFrame(); }, &locRecording);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(locQuery, GL_QUERY_RESULT, &locPrimitives[0]);
    if (!locRecorded)
    {
      glDeleteQueries(1, &locQuery);
      locProblem = "the frame could not be recorded: " + locRecording.myProblem;
      return false;
    }
    const std::vector<unsigned char> locEditors = locReadFrame(ourApp->Width(), ourApp->Height());
    glBeginQuery(GL_PRIMITIVES_GENERATED, locQuery);
    glrecord::Play(locRecording);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(locQuery, GL_QUERY_RESULT, &locPrimitives[1]);
    glDeleteQueries(1, &locQuery);
    const std::vector<unsigned char> locPlayed = locReadFrame(ourApp->Width(), ourApp->Height());
    size_t locDiffer = 0;
    for (size_t i = 0; i < locEditors.size(); ++i)
      locDiffer += locEditors[i] != locPlayed[i];
    bool locDrawn = false;
    for (size_t i = 4; i < locEditors.size() && !locDrawn; i += 4)
      locDrawn = std::memcmp(&locEditors[i], &locEditors[0], 4) != 0;
    // A frame drawn over a spoilt picture shows whether it covers it.
    locSpoilFrame();
    glrecord::Play(locRecording);
    const std::vector<unsigned char> locOverSpoilt = locReadFrame(ourApp->Width(), ourApp->Height());
    size_t locSpoiltDiffer = 0;
    for (size_t i = 0; i < locEditors.size(); ++i)
      locSpoiltDiffer += locEditors[i] != locOverSpoilt[i];
    glrecord::Play(locRecording);
    if (locDiffer || locSpoiltDiffer || !locDrawn || locPrimitives[0] != locPrimitives[1] || locPrimitives[0] == 0 ||
        glGetError() != GL_NO_ERROR)
    {
      locProblem = locDiffer ? "the played frame differs from the editor's in " + std::to_string(locDiffer) + " bytes"
                   : locSpoiltDiffer ? "the played frame over a spoilt picture differs in " +
                                         std::to_string(locSpoiltDiffer) + " bytes"
                   : !locDrawn ? "the editor's frame is one colour"
                   : locPrimitives[0] != locPrimitives[1] ? "the played frame draws other primitives than the editor's"
                                                          : "OpenGL reported an error";
      return false;
    }
    return true;
  });
  if (!locProblem.empty())
  {
    aState.SkipWithError(locProblem.c_str());
    return;
  }
  for (auto _ : aState)
    ourApp->OnUi([&]() {
      for (int f = 0; f < FRAMES; ++f)
        glrecord::Play(locRecording);
      return true;
    });
  locCounters(aState);
  aState.counters["calls"] = double(locRecording.myCalls.size());
}
BENCHMARK(BM_M1FramesPlainOpenGl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv)
{
  // The arms run interleaved in random order unless the command line says
  // otherwise, so that a change of load falls on every arm alike.
  if (!ZavBenchInitialiseInterleaved(argc, argv))
    return 1;
  setenv("ZAV_TEST_SOURCE_DIR", ZAV_BENCH_TEST_SOURCE_DIR, 0);
  // An X server and window manager of the program's own unless a display
  // is given.
  std::unique_ptr<ZavXServer> locServer;
  int locWindowManager = -1;
  const char* locDisplay = getenv("DISPLAY");
  if (!locDisplay || !locDisplay[0])
  {
    locServer = std::make_unique<ZavXServer>("1280x1024x24");
    if (locServer->Display().empty())
    {
      fprintf(stderr, "Xvfb did not start: the window's frames need an X server\n");
      return 1;
    }
    setenv("DISPLAY", locServer->Display().c_str(), 1);
    if (access("/usr/bin/openbox", X_OK) == 0)
    {
      locWindowManager = fork();
      if (locWindowManager == 0)
      {
        execl("/usr/bin/openbox", "openbox", "--sm-disable", (char*)nullptr);
        _exit(127);
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  // The workers the editor's jobs run on.
  if (!KT_Supervisor::GetDefaultInstance())
    KT_Supervisor::CreateDefaultInstance();
  BenchApp locApp;
  ourApp = &locApp;
  char locName[] = "zaved_viewrender_bench";
  char* locArgs[] = {locName, nullptr};
  const int locCode = UI_RunApplication(1, locArgs, &locApp);
  ourApp = nullptr;
  if (locWindowManager > 0)
  {
    kill(locWindowManager, SIGTERM);
    waitpid(locWindowManager, nullptr, 0);
  }
  return locCode;
}
