// HLSL to GLSL 330: the rewrite step, glslang's HLSL front end to SPIR-V, and
// SPIRV-Cross to GLSL with the interface named for the OpenGL device.
#include "gpu_shadertranslate.h"

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <csignal>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

namespace
{
std::mutex ourTranslateMutex;
std::atomic<uint32_t> ourTranslationCount{0};
bool ourGlslangReady = false;

// Semantics compare without case; a missing index is 0.
std::string locNormalSemantic(const char* aSemantic)
{
  std::string locName;
  for (const char* p = aSemantic; *p; ++p)
    locName += (char)toupper((unsigned char)*p);
  if (locName.empty() || !isdigit((unsigned char)locName.back()))
    locName += "0";
  return locName;
}

bool locCompileSpirv(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                     std::vector<uint32_t>* aSpirvOut, std::string* anErrorOut)
{
  const EShLanguage locStage = aStage == GPU_SHADER_STAGE_VERTEX ? EShLangVertex : EShLangFragment;
  glslang::TShader locShader(locStage);
  const char* locText = aSource.c_str();
  const int locLength = (int)aSource.size();
  const char* locName = "shader";
  locShader.setStringsWithLengthsAndNames(&locText, &locLength, &locName, 1);
  locShader.setEntryPoint(anEntry);
  locShader.setSourceEntryPoint(anEntry);
  locShader.setEnvInput(glslang::EShSourceHlsl, locStage, glslang::EShClientVulkan, 100);
  locShader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  locShader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  locShader.setEnvTargetHlslFunctionality1();
  locShader.setHlslIoMapping(true);
  locShader.setAutoMapLocations(true);
  locShader.setAutoMapBindings(true);
  const EShMessages locMessages =
    (EShMessages)(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
  if (!locShader.parse(GetDefaultResources(), 100, false, locMessages))
  {
    *anErrorOut = std::string(locShader.getInfoLog()) + locShader.getInfoDebugLog();
    return false;
  }
  glslang::TProgram locProgram;
  locProgram.addShader(&locShader);
  if (!locProgram.link(locMessages) || !locProgram.mapIO())
  {
    *anErrorOut = std::string(locProgram.getInfoLog()) + locProgram.getInfoDebugLog();
    return false;
  }
  glslang::SpvOptions locOptions;
  locOptions.disableOptimizer = true;
  locOptions.validate = false;
  spv::SpvBuildLogger locLogger;
  glslang::GlslangToSpv(*locProgram.getIntermediate(locStage), *aSpirvOut, &locLogger, &locOptions);
  if (aSpirvOut->empty())
  {
    *anErrorOut = "no SPIR-V produced: " + locLogger.getAllMessages();
    return false;
  }
  return true;
}

struct locCrossContext
{
  spvc_context myContext = nullptr;
  std::string myErrors;
  ~locCrossContext()
  {
    if (myContext)
      spvc_context_destroy(myContext);
  }
};

void locCrossError(void* aUserData, const char* anError)
{
  static_cast<locCrossContext*>(aUserData)->myErrors += std::string(anError) + "\n";
}

bool locResources(spvc_compiler aCompiler, spvc_resources someResources, spvc_resource_type aType,
                  const spvc_reflected_resource** aListOut, size_t* aCountOut)
{
  return spvc_resources_get_resource_list_for_type(someResources, aType, aListOut, aCountOut) == SPVC_SUCCESS;
}

const char* locSemanticOf(spvc_compiler aCompiler, spvc_variable_id anId)
{
  if (!spvc_compiler_has_decoration(aCompiler, anId, SpvDecorationUserSemantic))
    return nullptr;
  return spvc_compiler_get_decoration_string(aCompiler, anId, SpvDecorationUserSemantic);
}

// Renames the interface so that the device binds it by name, and lists the
// vertex inputs' locations.
bool locNameInterface(spvc_compiler aCompiler, GPU_ShaderStage aStage, std::string* anInputsOut,
                      std::string* anErrorOut)
{
  spvc_resources locResources_ = nullptr;
  if (spvc_compiler_create_shader_resources(aCompiler, &locResources_) != SPVC_SUCCESS)
  {
    *anErrorOut = "interface of the shader could not be read";
    return false;
  }
  const spvc_reflected_resource* locList = nullptr;
  size_t locCount = 0;
  const char* const locPrefix = aStage == GPU_SHADER_STAGE_VERTEX ? "zav_vs_cb" : "zav_ps_cb";
  if (locResources(aCompiler, locResources_, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &locList, &locCount))
    for (size_t i = 0; i < locCount; ++i)
    {
      const unsigned locBinding = spvc_compiler_get_decoration(aCompiler, locList[i].id, SpvDecorationBinding);
      const std::string locName = locPrefix + std::to_string(locBinding);
      spvc_compiler_set_name(aCompiler, locList[i].base_type_id, locName.c_str());
      spvc_compiler_set_name(aCompiler, locList[i].id, (locName + "_data").c_str());
    }
  if (locResources(aCompiler, locResources_, SPVC_RESOURCE_TYPE_STAGE_INPUT, &locList, &locCount))
    for (size_t i = 0; i < locCount; ++i)
    {
      const char* locSemantic = locSemanticOf(aCompiler, locList[i].id);
      if (!locSemantic)
      {
        *anErrorOut = std::string("input \"") + locList[i].name + "\" has no semantic";
        return false;
      }
      const std::string locName = locNormalSemantic(locSemantic);
      if (aStage == GPU_SHADER_STAGE_VERTEX)
      {
        spvc_compiler_set_name(aCompiler, locList[i].id, ("zav_in_" + locName).c_str());
        spvc_compiler_set_decoration(aCompiler, locList[i].id, SpvDecorationLocation, (unsigned)i);
        *anInputsOut += " " + locName + "=" + std::to_string(i);
      }
      else
        spvc_compiler_set_name(aCompiler, locList[i].id, ("zav_v_" + locName).c_str());
    }
  if (locResources(aCompiler, locResources_, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &locList, &locCount))
    for (size_t i = 0; i < locCount; ++i)
    {
      if (aStage == GPU_SHADER_STAGE_PIXEL)
      {
        const unsigned locLocation = spvc_compiler_get_decoration(aCompiler, locList[i].id, SpvDecorationLocation);
        spvc_compiler_set_name(aCompiler, locList[i].id, ("zav_target" + std::to_string(locLocation)).c_str());
        continue;
      }
      const char* locSemantic = locSemanticOf(aCompiler, locList[i].id);
      if (!locSemantic)
      {
        *anErrorOut = std::string("output \"") + locList[i].name + "\" has no semantic";
        return false;
      }
      spvc_compiler_set_name(aCompiler, locList[i].id, ("zav_v_" + locNormalSemantic(locSemantic)).c_str());
    }

  // Texture and sampler pairs; a texture read without sampler pairs with the
  // dummy sampler.
  spvc_variable_id locDummy = 0;
  spvc_compiler_build_dummy_sampler_for_combined_images(aCompiler, &locDummy);
  if (spvc_compiler_build_combined_image_samplers(aCompiler) != SPVC_SUCCESS)
  {
    *anErrorOut = "texture and sampler pairs could not be built";
    return false;
  }
  const spvc_combined_image_sampler* locPairs = nullptr;
  size_t locPairCount = 0;
  spvc_compiler_get_combined_image_samplers(aCompiler, &locPairs, &locPairCount);
  for (size_t i = 0; i < locPairCount; ++i)
  {
    const unsigned locTexture = spvc_compiler_get_decoration(aCompiler, locPairs[i].image_id, SpvDecorationBinding);
    std::string locName = "zav_t" + std::to_string(locTexture);
    if (locPairs[i].sampler_id != locDummy)
      locName += "_s" + std::to_string(spvc_compiler_get_decoration(aCompiler, locPairs[i].sampler_id,
                                                                    SpvDecorationBinding));
    spvc_compiler_set_name(aCompiler, locPairs[i].combined_id, locName.c_str());
  }
  return true;
}

bool locSpirvToGlsl(const std::vector<uint32_t>& aSpirv, GPU_ShaderStage aStage, std::string* aGlslOut,
                    std::string* anErrorOut)
{
  locCrossContext locCross;
  if (spvc_context_create(&locCross.myContext) != SPVC_SUCCESS)
  {
    *anErrorOut = "SPIRV-Cross context could not be made";
    return false;
  }
  spvc_context_set_error_callback(locCross.myContext, locCrossError, &locCross);
  spvc_parsed_ir locIr = nullptr;
  spvc_compiler locCompiler = nullptr;
  spvc_compiler_options locOptions = nullptr;
  const char* locGlsl = nullptr;
  std::string locInputs;
  bool locOk = spvc_context_parse_spirv(locCross.myContext, aSpirv.data(), aSpirv.size(), &locIr) == SPVC_SUCCESS &&
               spvc_context_create_compiler(locCross.myContext, SPVC_BACKEND_GLSL, locIr,
                                            SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &locCompiler) == SPVC_SUCCESS;
  if (locOk && !locNameInterface(locCompiler, aStage, &locInputs, anErrorOut))
    return false;
  locOk = locOk && spvc_compiler_create_compiler_options(locCompiler, &locOptions) == SPVC_SUCCESS &&
          spvc_compiler_options_set_uint(locOptions, SPVC_COMPILER_OPTION_GLSL_VERSION, 330) == SPVC_SUCCESS &&
          spvc_compiler_options_set_bool(locOptions, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE) == SPVC_SUCCESS &&
          spvc_compiler_options_set_bool(locOptions, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION,
                                         SPVC_FALSE) == SPVC_SUCCESS &&
          spvc_compiler_install_compiler_options(locCompiler, locOptions) == SPVC_SUCCESS &&
          spvc_compiler_compile(locCompiler, &locGlsl) == SPVC_SUCCESS;
  if (!locOk || !locGlsl)
  {
    *anErrorOut = "SPIRV-Cross: " + locCross.myErrors;
    return false;
  }
  std::string locText = locGlsl;
  if (aStage == GPU_SHADER_STAGE_VERTEX)
  {
    // After the version line, which must come first.
    const size_t locLineEnd = locText.find('\n');
    locText.insert(locLineEnd == std::string::npos ? locText.size() : locLineEnd + 1,
                   GPU_GLSL_INPUTS_TAG + locInputs + "\n");
  }
  *aGlslOut = locText;
  return true;
}

// glslang stops the process on some malformed texts (an entry-point
// parameter list it cannot place, for one), and shader texts come from game
// data. The compilers therefore run in a compiler process of their own: a
// text that stops it fails with an error instead of stopping the editor. The
// process is started at the first translation and serves the next ones over
// a socket (a fork per text would cost more than the compile); one that
// stopped is started again at the next text. A request is the stage, the
// entry point's and the source's lengths and their bytes; a reply is a result
// byte, a length and the GLSL or the error text.
struct CompilerProcess
{
  pid_t myPid = -1;
  int mySocket = -1;
};
CompilerProcess ourCompiler;

bool locSendAll(int aSocket, const void* someBytes, size_t aCount)
{
  const char* locAt = static_cast<const char*>(someBytes);
  while (aCount > 0)
  {
    const ssize_t locSent = send(aSocket, locAt, aCount, MSG_NOSIGNAL);
    if (locSent < 0 && errno == EINTR)
      continue;
    if (locSent <= 0)
      return false;
    locAt += locSent;
    aCount -= size_t(locSent);
  }
  return true;
}

bool locReceiveAll(int aSocket, void* someBytes, size_t aCount)
{
  char* locAt = static_cast<char*>(someBytes);
  while (aCount > 0)
  {
    const ssize_t locReceived = recv(aSocket, locAt, aCount, 0);
    if (locReceived < 0 && errno == EINTR)
      continue;
    if (locReceived <= 0)
      return false;
    locAt += locReceived;
    aCount -= size_t(locReceived);
  }
  return true;
}

bool locReceiveText(int aSocket, uint32_t aLength, std::string* aTextOut)
{
  aTextOut->assign(aLength, '\0');
  return aLength == 0 || locReceiveAll(aSocket, &(*aTextOut)[0], aLength);
}

// The compiler process's loop; it ends when the editor closes its end.
[[noreturn]] void locServeCompiles(int aSocket)
{
  for (;;)
  {
    uint32_t locHeader[3];
    std::string locEntry, locSource;
    if (!locReceiveAll(aSocket, locHeader, sizeof(locHeader)) || !locReceiveText(aSocket, locHeader[1], &locEntry) ||
        !locReceiveText(aSocket, locHeader[2], &locSource))
      _exit(0);
    std::vector<uint32_t> locSpirv;
    std::string locGlsl, locError;
    const GPU_ShaderStage locStage = GPU_ShaderStage(locHeader[0]);
    const bool locOk = locCompileSpirv(locSource, locEntry.c_str(), locStage, &locSpirv, &locError) &&
                       locSpirvToGlsl(locSpirv, locStage, &locGlsl, &locError);
    const std::string& locText = locOk ? locGlsl : locError;
    const uint8_t locResult = locOk ? 1 : 0;
    const uint32_t locLength = uint32_t(locText.size());
    if (!locSendAll(aSocket, &locResult, 1) || !locSendAll(aSocket, &locLength, 4) ||
        !locSendAll(aSocket, locText.data(), locText.size()))
      _exit(0);
  }
}

bool locStartCompiler(std::string* anErrorOut)
{
  int locPair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, locPair) != 0)
  {
    *anErrorOut = std::string("no connection to the shader compiler: ") + strerror(errno);
    return false;
  }
  const pid_t locChild = fork();
  if (locChild < 0)
  {
    close(locPair[0]);
    close(locPair[1]);
    *anErrorOut = std::string("the shader compiler could not be started: ") + strerror(errno);
    return false;
  }
  if (locChild == 0)
  {
    close(locPair[0]);
    locServeCompiles(locPair[1]);
  }
  close(locPair[1]);
  ourCompiler.myPid = locChild;
  ourCompiler.mySocket = locPair[0];
  return true;
}

// Closes the connection and waits for the process, which ends (or has ended)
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
  if (!locSendAll(locSocket, locHeader, sizeof(locHeader)) || !locSendAll(locSocket, anEntry, locHeader[1]) ||
      !locSendAll(locSocket, aSource.data(), aSource.size()) || !locReceiveAll(locSocket, &locResult, 1) ||
      !locReceiveAll(locSocket, &locLength, 4) || !locReceiveText(locSocket, locLength, &locReply))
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

  // The compilers run under default rounding with all exceptions masked,
  // whatever the calling thread has set, and leave its environment as it was.
  std::lock_guard<std::mutex> locLock(ourTranslateMutex);
  fenv_t locSaved;
  fegetenv(&locSaved);
  fesetenv(FE_DFL_ENV);
  if (!ourGlslangReady)
    ourGlslangReady = glslang::InitializeProcess();
  bool locOk = false;
  if (!ourGlslangReady)
    *anErrorOut = "glslang could not be initialised";
  else
    locOk = locCompileIsolated(locRewritten, anEntry, locStage, aGlslOut, anErrorOut);
  fesetenv(&locSaved);
  return locOk;
}
