/*
 * Turns HLSL text into GLSL in two passes and serves that over a socket. GPU_ServeShaderCompiles
 * reads a request and calls GPU_CompileHlslToGlsl, which has glslang make SPIR-V words from the
 * source and SPIRV-Cross make GLSL from those words. Between parsing the words and writing the
 * GLSL, the interface is renamed, since the device finds buffers, textures and inputs by name. The
 * first step that fails writes its reason to the error string, which is then sent in place of the
 * GLSL. Only glslang's process-wide set-up is kept from one request to the next.
 */
#include "gpu_shadercompiler.h"

#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

namespace
{
// Set by the first compile that initialises glslang, with no lock around it. It stays false after
// a failure, so the next compile tries again.
bool ourGlslangReady = false;

// Semantics compare without case; a missing index is 0.
std::string locNormalSemantic(const char* aSemantic)
{
  std::string locName;
  // The cast to unsigned char matters: toupper and isdigit are undefined for negative char values.
  for (const char* p = aSemantic; *p; ++p)
    locName += (char)toupper((unsigned char)*p);
  // "texcoord" becomes "TEXCOORD0" and "TexCoord1" becomes "TEXCOORD1". Both stages pass their
  // semantics through here, so a vertex output TEXCOORD and a pixel input texcoord0 get the same
  // name and link.
  if (locName.empty() || !isdigit((unsigned char)locName.back()))
    locName += "0";
  return locName;
}

bool locCompileSpirv(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                     std::vector<uint32_t>* aSpirvOut, std::string* anErrorOut)
{
  // Whatever is not the vertex stage is compiled as a fragment shader; the serving loop refuses
  // unknown stage numbers beforehand.
  const EShLanguage locStage = aStage == GPU_SHADER_STAGE_VERTEX ? EShLangVertex : EShLangFragment;
  glslang::TShader locShader(locStage);
  // glslang keeps the pointers it is given here, not copies, so the text, length and name must
  // outlive the parse.
  const char* locText = aSource.c_str();
  const int locLength = (int)aSource.size();
  const char* locName = "shader";
  locShader.setStringsWithLengthsAndNames(&locText, &locLength, &locName, 1);
  locShader.setEntryPoint(anEntry);
  locShader.setSourceEntryPoint(anEntry);
  locShader.setEnvInput(glslang::EShSourceHlsl, locStage, glslang::EShClientVulkan, 100);
  locShader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  locShader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Makes glslang write each HLSL semantic into the SPIR-V as a decoration. locSemanticOf reads it
  // back; without it the inputs would be refused as having no semantic.
  locShader.setEnvTargetHlslFunctionality1();
  locShader.setHlslIoMapping(true);
  // Locations and bindings the source leaves open are assigned by mapIO after linking. The names
  // of buffers, textures and samplers are built from these bindings later.
  locShader.setAutoMapLocations(true);
  locShader.setAutoMapBindings(true);
  const EShMessages locMessages =
    (EShMessages)(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
  if (!locShader.parse(GetDefaultResources(), 100, false, locMessages))
  {
    *anErrorOut = std::string(locShader.getInfoLog()) + locShader.getInfoDebugLog();
    return false;
  }
  // The program refers to the shader without owning it. Declared after the shader, it is destroyed
  // before it, as glslang requires.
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
  // The translation returns no result of its own, so an empty word list is taken as its failure.
  if (aSpirvOut->empty())
  {
    *anErrorOut = "no SPIR-V produced: " + locLogger.getAllMessages();
    return false;
  }
  return true;
}

// Owns the SPIRV-Cross context, and with it everything made from it: the parsed words, the
// compiler, its options, the resource lists and the GLSL text. Early returns therefore need no
// clean-up, but nothing of these may be used after this object is gone. Its address is also handed
// to the error callback, so it must stay in place.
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

// Gathers every message of the context, one per line, for the error text of locSpirvToGlsl.
void locCrossError(void* aUserData, const char* anError)
{
  static_cast<locCrossContext*>(aUserData)->myErrors += std::string(anError) + "\n";
}

bool locResources(spvc_compiler aCompiler, spvc_resources someResources, spvc_resource_type aType,
                  const spvc_reflected_resource** aListOut, size_t* aCountOut)
{
  return spvc_resources_get_resource_list_for_type(someResources, aType, aListOut, aCountOut) == SPVC_SUCCESS;
}

// Null when the variable carries no semantic; for vertex inputs, pixel inputs and vertex outputs
// the caller makes that an error.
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
      // The type's name becomes the block name the device looks up, the variable's name only the
      // instance name. Binding 2 in the vertex stage gives block "zav_vs_cb2" and instance
      // "zav_vs_cb2_data".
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
        // The location is the position in the list, replacing what glslang assigned, so that the
        // shader and the listed line agree. Inputs POSITION and TEXCOORD0, in this order, are
        // listed as " POSITION0=0 TEXCOORD0=1".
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
        // Pixel outputs are named by location and need no semantic: location 1 becomes
        // "zav_target1".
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
  // Must run before the pairs are built, which use the dummy. The id stays 0 if no texture needs
  // it, and 0 is never a valid SPIR-V id, so the comparison below then matches no real sampler.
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
    // Texture 3 read with sampler 1 becomes "zav_t3_s1", and with the dummy just "zav_t3". A
    // texture used with two samplers makes two pairs and so two names.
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
  // Only errors after this point reach myErrors, which is why a failed creation has a fixed text.
  spvc_context_set_error_callback(locCross.myContext, locCrossError, &locCross);
  spvc_parsed_ir locIr = nullptr;
  spvc_compiler locCompiler = nullptr;
  spvc_compiler_options locOptions = nullptr;
  const char* locGlsl = nullptr;
  std::string locInputs;
  // The size is counted in 32-bit words, not bytes. The compiler takes the parsed words over, so
  // locIr must not be used again after this.
  bool locOk = spvc_context_parse_spirv(locCross.myContext, aSpirv.data(), aSpirv.size(), &locIr) == SPVC_SUCCESS &&
               spvc_context_create_compiler(locCross.myContext, SPVC_BACKEND_GLSL, locIr,
                                            SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &locCompiler) == SPVC_SUCCESS;
  // Renaming has to come before the compile below, which writes the names into the GLSL. The
  // reason for a failure is already in anErrorOut.
  if (locOk && !locNameInterface(locCompiler, aStage, &locInputs, anErrorOut))
    return false;
  // With the 420pack extension off, GLSL 330 has no binding numbers in its layout qualifiers, so
  // the names set above are the device's only way to the buffers and textures.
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
  // Copied, because the text belongs to the context, which is destroyed on return.
  std::string locText = locGlsl;
  if (aStage == GPU_SHADER_STAGE_VERTEX)
  {
    // After the version line, which must come first.
    const size_t locLineEnd = locText.find('\n');
    // For "#version 330" the line break is at 12, so the tag line goes in at 13. It is written
    // even when the shader has no inputs; the list after the tag is then empty.
    locText.insert(locLineEnd == std::string::npos ? locText.size() : locLineEnd + 1,
                   GPU_GLSL_INPUTS_TAG + locInputs + "\n");
  }
  *aGlslOut = locText;
  return true;
}
} // namespace

bool GPU_CompileHlslToGlsl(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                           std::string* aGlslOut, std::string* anErrorOut)
{
  if (!ourGlslangReady)
    ourGlslangReady = glslang::InitializeProcess();
  if (!ourGlslangReady)
  {
    *anErrorOut = "glslang could not be initialised";
    return false;
  }
  std::vector<uint32_t> locSpirv;
  // The second pass runs only on a successful first one, and aGlslOut is written only when both
  // succeed.
  return locCompileSpirv(aSource, anEntry, aStage, &locSpirv, anErrorOut) &&
         locSpirvToGlsl(locSpirv, aStage, aGlslOut, anErrorOut);
}

int GPU_ServeShaderCompiles(int aSocket)
{
  // The compilers run under default rounding with all exceptions masked.
  fesetenv(FE_DFL_ENV);
  for (;;)
  {
    // The three values travel in the machine's own byte order, so both ends must run on the same
    // kind of machine.
    uint32_t locHeader[3];
    std::string locEntry, locSource;
    if (!GPU_ReceiveAll(aSocket, locHeader, sizeof(locHeader)) ||
        !GPU_ReceiveText(aSocket, locHeader[1], &locEntry) || !GPU_ReceiveText(aSocket, locHeader[2], &locSource))
      return 0;
    std::string locGlsl, locError;
    // Checked only after both texts are read: the refusal leaves the socket at the start of the
    // next request.
    const bool locKnownStage = locHeader[0] == GPU_SHADER_STAGE_VERTEX || locHeader[0] == GPU_SHADER_STAGE_PIXEL;
    if (!locKnownStage)
      locError = "unknown shader stage " + std::to_string(locHeader[0]);
    const bool locOk =
      locKnownStage && GPU_CompileHlslToGlsl(locSource, locEntry.c_str(), GPU_ShaderStage(locHeader[0]), &locGlsl, &locError);
    // A failed compile is an ordinary reply and the loop goes on; only a failed receive or send
    // ends it.
    const std::string& locText = locOk ? locGlsl : locError;
    const uint8_t locResult = locOk ? 1 : 0;
    const uint32_t locLength = uint32_t(locText.size());
    if (!GPU_SendAll(aSocket, &locResult, 1) || !GPU_SendAll(aSocket, &locLength, 4) ||
        !GPU_SendAll(aSocket, locText.data(), locText.size()))
      return 0;
  }
}
