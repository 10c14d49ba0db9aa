// HLSL to GLSL 330: the rewrite step here, then the compilers in the shader
// compiler program, which this side starts and talks to.
#include "gpu_shadertranslate.h"

#include "gpu_shadercompiler.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::mutex ourTranslateMutex;
std::atomic<uint32_t> ourTranslationCount{0};

// The compiler program runs as a program of its own, started with exec, so
// that a text which stops glslang fails with an error instead of stopping the
// editor, and no lock held by another thread of ours is inherited (a fork
// without exec could wait on one for ever). It is started at the first
// translation and kept for the next ones; one that stopped is started again at
// the next text.
struct CompilerProcess
{
  pid_t myPid = -1;
  int mySocket = -1;
};
CompilerProcess ourCompiler;

#ifndef ZAV_SHADER_COMPILER_PATH
#define ZAV_SHADER_COMPILER_PATH ""
#endif

// Where the compiler program is: $ZAV_SHADER_COMPILER, else beside the running
// program, else where the build put it.
std::string locCompilerPath()
{
  const char* locOverride = getenv("ZAV_SHADER_COMPILER");
  if (locOverride && *locOverride)
    return locOverride;
  char locSelf[4096];
  const ssize_t locLength = readlink("/proc/self/exe", locSelf, sizeof(locSelf) - 1);
  if (locLength > 0)
  {
    std::string locBeside(locSelf, size_t(locLength));
    locBeside = locBeside.substr(0, locBeside.find_last_of('/') + 1) + "zav_shadercompiler";
    if (access(locBeside.c_str(), X_OK) == 0)
      return locBeside;
  }
  return ZAV_SHADER_COMPILER_PATH;
}

bool locStartCompiler(std::string* anErrorOut)
{
  const std::string locPath = locCompilerPath();
  if (locPath.empty())
  {
    *anErrorOut = "no shader compiler program is known (set ZAV_SHADER_COMPILER)";
    return false;
  }
  int locPair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, locPair) != 0)
  {
    *anErrorOut = std::string("no connection to the shader compiler: ") + strerror(errno);
    return false;
  }
  // The program's standard input is its end of the socket; both original
  // descriptors close on exec.
  posix_spawn_file_actions_t locActions;
  posix_spawn_file_actions_init(&locActions);
  posix_spawn_file_actions_adddup2(&locActions, locPair[1], 0);
  char* locArguments[] = {const_cast<char*>(locPath.c_str()), nullptr};
  pid_t locChild = -1;
  const int locResult = posix_spawn(&locChild, locPath.c_str(), &locActions, nullptr, locArguments, environ);
  posix_spawn_file_actions_destroy(&locActions);
  close(locPair[1]);
  if (locResult != 0)
  {
    close(locPair[0]);
    *anErrorOut = "the shader compiler \"" + locPath + "\" could not be started: " + strerror(locResult);
    return false;
  }
  ourCompiler.myPid = locChild;
  ourCompiler.mySocket = locPair[0];
  return true;
}

// Closes the connection and waits for the program, which ends (or has ended)
// with the status returned.
int locStopCompiler()
{
  close(ourCompiler.mySocket);
  int locStatus = 0;
  while (waitpid(ourCompiler.myPid, &locStatus, 0) < 0 && errno == EINTR)
  {
  }
  ourCompiler = CompilerProcess();
  return locStatus;
}

bool locCompileIsolated(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage, std::string* aGlslOut,
                        std::string* anErrorOut)
{
  if (ourCompiler.myPid < 0 && !locStartCompiler(anErrorOut))
    return false;
  const uint32_t locHeader[3] = {uint32_t(aStage), uint32_t(strlen(anEntry)), uint32_t(aSource.size())};
  uint8_t locResult = 0;
  uint32_t locLength = 0;
  std::string locReply;
  const int locSocket = ourCompiler.mySocket;
  if (!GPU_SendAll(locSocket, locHeader, sizeof(locHeader)) || !GPU_SendAll(locSocket, anEntry, locHeader[1]) ||
      !GPU_SendAll(locSocket, aSource.data(), aSource.size()) || !GPU_ReceiveAll(locSocket, &locResult, 1) ||
      !GPU_ReceiveAll(locSocket, &locLength, 4) || !GPU_ReceiveText(locSocket, locLength, &locReply))
  {
    const int locStatus = locStopCompiler();
    if (WIFSIGNALED(locStatus))
      *anErrorOut = "the shader compiler stopped on this text (signal " + std::to_string(WTERMSIG(locStatus)) + ")";
    else
      *anErrorOut = "the shader compiler gave no result";
    return false;
  }
  if (locResult != 1)
  {
    *anErrorOut = locReply;
    return false;
  }
  *aGlslOut = locReply;
  return true;
}
} // namespace

uint32_t GPU_GetTranslationCount()
{
  return ourTranslationCount.load();
}

bool GPU_TranslateHlsl(const char* aSource, const char* anEntry, const char* aProfile, std::string* aGlslOut,
                       std::string* anErrorOut)
{
  anErrorOut->clear();
  aGlslOut->clear();
  ourTranslationCount.fetch_add(1);
  GPU_ShaderStage locStage;
  if (!aSource || !anEntry || !*anEntry || !GPU_StageFromProfile(aProfile, &locStage))
  {
    *anErrorOut = std::string("no source, entry point or known profile (\"") + (aProfile ? aProfile : "") + "\")";
    return false;
  }
  std::string locRewritten;
  if (!GPU_RewriteHlsl(aSource, anEntry, locStage, &locRewritten, anErrorOut))
    return false;

  std::lock_guard<std::mutex> locLock(ourTranslateMutex);
  return locCompileIsolated(locRewritten, anEntry, locStage, aGlslOut, anErrorOut);
}
