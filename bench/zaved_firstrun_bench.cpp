// A map maker's first minute on the built starter data set, on Mesa's
// software rasteriser (llvmpipe): (a) the editor program started in a copy
// of the set, in a window on an X server of the benchmark's own (Xvfb with
// openbox), until it prints "ZAVEd is ready"; (b) a new 513 x 513 map from
// the default templates (the clear day, the grassland, the default tree set)
// made through the editor's facade on the OpenGL 3.3 device, EGL without a
// surface. Real time; the medians count.
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "gpu_device.h"
#include "os_registrystore.h"
#include "zav_gl33render.h"
#include "zav_testutil.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
  // A copy of the built starter set in a folder of the benchmark's own.
  bool CopyStarterSet(const std::string& aFolder)
  {
    std::error_code locError;
    std::filesystem::copy(ZAV_STARTER_DATA_DIR, aFolder, std::filesystem::copy_options::recursive, locError);
    return !locError && std::filesystem::is_regular_file(aFolder + "/editordata/zaved/zaved.velm");
  }

  // The quick start at start-up is a modal window that stands before
  // "ZAVEd is ready": off in the copy, as the window tests have it.
  bool SwitchOffTheQuickStart(const std::string& aFolder)
  {
    const std::string locPath = aFolder + "/editordata/zaved/velmtype/zaved.velmtype";
    std::string locText = ZavReadFile(locPath);
    const std::string locOn = "\tTEXT myQuickStartActiveFlag \"true\"\n";
    const size_t locAt = locText.find(locOn);
    if (locAt == std::string::npos)
      return false;
    locText.replace(locAt, locOn.size(), "\tTEXT myQuickStartActiveFlag \"false\"\n");
    std::ofstream locOut(locPath, std::ios::binary | std::ios::trunc);
    locOut << locText;
    return bool(locOut.flush());
  }

  // The start-up's hardware warnings show once per machine: the editor's
  // registry below aHome says this machine has shown them all (check
  // version 8, every slot's bit), so no warning box holds the start-up.
  bool MarkTheHardwareWarningsShown(const std::string& aHome)
  {
    const char* const locKey = "SOFTWARE\\Korvane AB\\ZAVEd";
    const uint32_t locVersion = 8;
    const uint32_t locShown = 0xFF;
    OS_RegistryStore::SetFolder((aHome + "/.config/zaved/registry").c_str());
    const bool locDone =
      OS_RegistryStore::CreateKey(OS_REGISTRY_LOCAL_MACHINE, locKey) &&
      OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, locKey, "HardwareCheckVersion", OS_REGISTRY_DWORD,
                                 &locVersion, 4) &&
      OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, locKey, "HardwareChecks", OS_REGISTRY_DWORD, &locShown,
                                 4);
    OS_RegistryStore::SetFolder(nullptr);
    return locDone;
  }

  int Spawn(const std::vector<std::string>& someArguments, const std::string& aFolder, const std::string& aDisplay,
            const std::string& anOutput)
  {
    const int locPid = fork();
    if (locPid == 0)
    {
      if (chdir(aFolder.c_str()) != 0)
        _exit(126);
      setenv("DISPLAY", aDisplay.c_str(), 1);
      setenv("HOME", (aFolder + "/home").c_str(), 1);
      setenv("XDG_DOCUMENTS_DIR", (aFolder + "/home/Documents").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (aFolder + "/home/.config").c_str(), 1);
      const int locOut = open(anOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(locOut, 1);
      dup2(locOut, 2);
      std::vector<char*> locArgs;
      for (const std::string& a : someArguments)
        locArgs.push_back(const_cast<char*>(a.c_str()));
      locArgs.push_back(nullptr);
      execv(locArgs[0], locArgs.data());
      _exit(127);
    }
    return locPid;
  }

  void Stop(int aPid)
  {
    kill(aPid, SIGTERM);
    for (int i = 0; i < 50; ++i)
    {
      if (waitpid(aPid, nullptr, WNOHANG) == aPid)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(aPid, SIGKILL);
    waitpid(aPid, nullptr, 0);
  }

  void BM_StartUpToReady(benchmark::State& aState)
  {
    ZavXServer locServer("1280x1024x24");
    ZavTempDir locDir;
    const std::string locFolder = locDir.File("data");
    if (locServer.Display().empty() || !CopyStarterSet(locFolder))
    {
      aState.SkipWithError("no X server of its own or no built starter data set");
      return;
    }
    if (!SwitchOffTheQuickStart(locFolder))
    {
      aState.SkipWithError("the starter set's editor types have no quick start switch");
      return;
    }
    const int locWindowManager = Spawn({"/usr/bin/openbox", "--sm-disable"}, locFolder, locServer.Display(),
                                       "/dev/null");
    const std::string locOutput = locDir.File("zaved.out");
    for (auto locIgnored : aState)
    {
      std::filesystem::remove_all(locFolder + "/home");
      std::filesystem::create_directories(locFolder + "/home");
      if (!MarkTheHardwareWarningsShown(locFolder + "/home"))
      {
        aState.SkipWithError("the editor's registry below the benchmark's home could not be written");
        break;
      }
      const auto locStart = std::chrono::steady_clock::now();
      const int locEditor = Spawn({ZAV_ZAVED_PATH}, locFolder, locServer.Display(), locOutput);
      bool locReady = false;
      for (int i = 0; i < 120000 && !locReady; ++i)
      {
        locReady = ZavReadFile(locOutput).find("ZAVEd is ready") != std::string::npos;
        if (!locReady)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const double locSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - locStart).count();
      Stop(locEditor);
      if (!locReady)
      {
        aState.SkipWithError(("the editor did not get ready: " + ZavReadFile(locOutput)).c_str());
        break;
      }
      aState.SetIterationTime(locSeconds);
    }
    Stop(locWindowManager);
  }
  BENCHMARK(BM_StartUpToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

  void BM_NewMap513FromTheDefaultTemplates(benchmark::State& aState)
  {
    ZavTempDir locDir;
    const std::string locFolder = locDir.File("data");
    std::string locReason;
    if (!CopyStarterSet(locFolder) || !ZavHasGl33Device(&locReason))
    {
      aState.SkipWithError(("no built starter data set or no OpenGL 3.3 device: " + locReason).c_str());
      return;
    }
    const std::filesystem::path locOld = std::filesystem::current_path();
    std::filesystem::current_path(locFolder);
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    ZavGl33Render* locRender = ZavGl33Render::Make();
    const bool locStarted = locRender->CreateD3D(nullptr) && KC_ImageFactory::Create() &&
                            ZavedProblemHandler::Create() &&
                            ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", locFolder.c_str()) &&
                            ZavedFacade::GetInstance()->CreateCommandManager();
    int locMap = 0;
    for (auto locIgnored : aState)
    {
      if (!locStarted)
      {
        aState.SkipWithError("the editor's facade did not start on the starter data set");
        break;
      }
      const std::string locName = "Bench" + std::to_string(locMap++);
      if (!ZavedFacade::GetInstance()->CreateNewMission(locName.c_str(), "<DEFAULT>", "clearday", "grassland", true,
                                                        false))
      {
        aState.SkipWithError("the new map was not made");
        break;
      }
    }
    if (ZavedFacade::HasInstance())
    {
      ZavedFacade::GetInstance()->SetCurrentTool(nullptr);
      ZavedFacade::Destroy();
    }
    ZavedProblemHandler::Destroy();
    KC_ImageFactory::Destroy();
    if (KR_Render::GetInstance())
      KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    std::filesystem::current_path(locOld);
  }
  BENCHMARK(BM_NewMap513FromTheDefaultTemplates)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}
