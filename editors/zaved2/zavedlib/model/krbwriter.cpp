/*
 * Saves a template object as a binary KRB model. SaveTemplateObjectKRB notes the bone-LOD names,
 * renames them for the file, lets locWriteTemplate append the whole model to a ModelImage in
 * memory, writes that to disk and gives the names back. The order of the append calls is the file
 * format, and counts, modes and markers go ahead of the data they govern. The list of written
 * meshes and the list of renames are shared by the whole file, so two saves must not run at the
 * same time.
 */
#include "krbwriter.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_mesh.h"
#include "kr_sharedparticledata.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <cstring>

namespace
{
  // Goes into the top byte of the file's first word, so it has to fit in 8 bits.
  const uint32_t locVersion = 17;
  // The longest names and expressions the model reader takes.
  const uint32_t locMaxName = 255;
  // Both limits count characters without the terminating zero: a name of 255 characters passes and
  // takes 256 bytes.
  const uint32_t locMaxExpression = 1023;
  const char* const locBoneLodPrefix = "BONELODMESH_";

  struct BoneLodRename
  {
    KC_String myOldName;
    KC_String myNewName;
    uint32_t myValue;
  };

  // The names of the meshes already in the file being written, and the
  // bone-LOD meshes renamed for it; both live for one save only.
  KC_GrowingArray<KC_String> ourWrittenMeshes(0, 32);
  // Filled by locPrepareBoneLods and emptied by locRestoreBoneLods, so the two have to be called
  // as a pair.
  KC_GrowingArray<BoneLodRename> ourBoneLodRenames(0, 8);

  // The model image, built in memory so that the file on disk is replaced
  // only by a complete model. Every value is little-endian.
  class ModelImage
  {
  public:
    // Keeps the pointer and not a copy of the name, so the caller's text must stay alive as long
    // as the image does.
    explicit ModelImage(const char* aFileName) : myFileName(aFileName), myBytes(0, 65536, false) {}

    // A count of 0 adds nothing and does not look at the pointer; a mesh without vertices relies
    // on this when it passes null.
    void Bytes(const void* someData, uint32_t aCount)
    {
      if (aCount > 0)
        myBytes.Add(static_cast<const uint8_t*>(someData), int(aCount));
    }
    void U32(uint32_t aValue)
    {
      // Split by shifts, so the byte order in the file does not depend on the machine: 17 is
      // stored as 11 00 00 00 in hex.
      const uint8_t locBytes[4] = {uint8_t(aValue), uint8_t(aValue >> 8), uint8_t(aValue >> 16), uint8_t(aValue >> 24)};
      Bytes(locBytes, 4);
    }
    void I32(int32_t aValue) { U32(uint32_t(aValue)); }
    void F32(float aValue)
    {
      uint32_t locBits;
      // Copies the bit pattern without converting the value: 1.0 becomes 0x3F800000 and is stored
      // as 00 00 80 3F.
      memcpy(&locBits, &aValue, 4);
      U32(locBits);
    }
    void U16(uint16_t aValue)
    {
      const uint8_t locBytes[2] = {uint8_t(aValue), uint8_t(aValue >> 8)};
      Bytes(locBytes, 2);
    }
    void Vector(const KC_Vector3f& aValue)
    {
      F32(aValue.x);
      F32(aValue.y);
      F32(aValue.z);
    }
    // A zero-terminated text; false (logged) when the reader would refuse it
    // as longer than aMaxLength.
    bool Text(const char* aText, uint32_t aMaxLength, const char* aWhat)
    {
      // A null text is written like an empty one, as a single zero byte.
      const char* locText = aText ? aText : "";
      const size_t locLength = strlen(locText);
      // Refused before anything is appended. Callers pass the false on, and the save ends without
      // opening the file.
      if (locLength > aMaxLength)
      {
        KC_ERROR("Could not save model %s: the %s \"%.40s...\" has %u characters (at most %u)", myFileName, aWhat,
                 locText, unsigned(locLength), aMaxLength);
        return false;
      }
      Bytes(locText, uint32_t(locLength) + 1);
      return true;
    }
    // The number of bytes so far, which is also the position of the next one; locWriteMesh uses it
    // to come back to its size field.
    uint32_t GetPos() const { return uint32_t(myBytes.Count()); }
    // Overwrites four bytes that must already be in the image, lowest byte first as in U32. It
    // does not make the image longer.
    void PatchU32(uint32_t aPos, uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        myBytes[int(aPos) + i] = uint8_t(aValue >> (8 * i));
    }
    const uint8_t* GetBuffer() const { return myBytes.GetBuffer(); }
    const char* GetFileName() const { return myFileName; }

  private:
    const char* myFileName;
    KC_GrowingArray<uint8_t> myBytes;
  };

  // Channels whose bit is set in the mask take their values from the keys, the others have one
  // constant each. With 4 channels and mask 5 (binary 0101), two are animated and two constants
  // follow the keys.
  void locWriteSpline(ModelImage& anImage, const KR_SplinePath& aSpline)
  {
    const uint32_t locChannels = aSpline.myNumChannels;
    int locAnimated = 0;
    for (uint32_t c = 0; c < locChannels; ++c)
      locAnimated += (aSpline.myAnimatedChannels >> c) & 1;
    // An animated mask without key data is treated as no animation: mask and tangent count are
    // written as 0, the key count as 1, no key bytes follow, and all channels are written as
    // constants.
    const bool locHasKeys = locAnimated > 0 && aSpline.myKeys;
    const uint32_t locKeys = locHasKeys ? aSpline.myNumKeys : 1;
    anImage.F32(aSpline.myTimeScaleValue);
    anImage.U32(aSpline.myIsLooping);
    anImage.U32(locChannels);
    anImage.U32(locHasKeys ? aSpline.myAnimatedChannels : 0u);
    anImage.U32(locHasKeys ? aSpline.myNumTangents : 0u);
    anImage.U32(locKeys);
    if (locHasKeys)
      anImage.Bytes(aSpline.myKeys, locKeys * aSpline.myKeySizeInFloats * 4);
    // The constants are read from index 0 upward without gaps for animated channels. A missing
    // array gives zeros, so the number of floats still matches the header.
    const uint32_t locConstants = locChannels - uint32_t(locHasKeys ? locAnimated : 0);
    for (uint32_t c = 0; c < locConstants; ++c)
      anImage.F32(aSpline.myConstantValues ? aSpline.myConstantValues[c] : 0.0f);
  }

  // A spline that may be missing: 1 and the spline, or 0.
  void locWriteSplineSlot(ModelImage& anImage, const KR_SplinePath* aSpline)
  {
    anImage.U32(aSpline ? 1u : 0u);
    if (aSpline)
      locWriteSpline(anImage, *aSpline);
  }

  // The name the mesh was read or built with, else its shader's.
  const char* locShaderName(const KR_Mesh& aMesh)
  {
    // An empty text comes back when neither the mesh nor its shader has a name.
    if (!aMesh.myVertexShaderName.IsEmpty() || !aMesh.myVertexShader || !aMesh.myVertexShader->GetName())
      return aMesh.myVertexShaderName.GetString();
    return aMesh.myVertexShader->GetName();
  }

  // Accepts a null mesh and a mesh without a surface; both have 0 stages, which lets the callers
  // use the result as a limit without testing first.
  int locSurfaceStages(const KR_Mesh* aMesh)
  {
    return aMesh && aMesh->mySurface ? aMesh->mySurface->GetNumLists() : 0;
  }

  // The texture-coordinate sets the file gives the mesh.
  uint32_t locTexCoordSets(const KR_Mesh& aMesh)
  {
    if (!aMesh.mySurface)
      return 0;
    // Only the first 10 characters are compared, without case, so every shader name that begins
    // this way is included. The count then comes from one setup flag and not from the stages.
    if (KC_StrnCmpNoCase(locShaderName(aMesh), "NORMAL_MAP", 10) == 0)
      return (aMesh.mySetupFlags & 0x10000) ? 2 : 1;
    // The smallest of the mesh's stages, the surface's stages and 2: a mesh with 4 stages on a
    // surface with 3 gets 2 sets, on a surface with 1 it gets 1.
    uint32_t locSets = aMesh.myNumStages;
    if (locSets > uint32_t(locSurfaceStages(&aMesh)))
      locSets = uint32_t(locSurfaceStages(&aMesh));
    return locSets < 2 ? locSets : 2;
  }

  // aSets must be the count locWriteMeshBlock has just written, because the number of stage
  // records is not repeated here.
  void locWriteMaterial(ModelImage& anImage, const KR_Mesh& aMesh, uint32_t aSets)
  {
    anImage.U32(aMesh.mySetupFlags);
    anImage.F32(aMesh.myGlobalValueA);
    anImage.F32(aMesh.myGlobalValueB);
    anImage.Bytes(aMesh.myColorBytes, 4);
    for (uint32_t s = 0; s < aSets; ++s)
    {
      const KR_MeshStage& locStage = aMesh.myStages[s];
      anImage.F32(locStage.myScrollU);
      anImage.F32(locStage.myScrollV);
      anImage.F32(locStage.myRotation);
      anImage.F32(locStage.myPulse[0]);
      anImage.F32(locStage.myPulse[1]);
      anImage.F32(locStage.myPulse[2]);
      // The 16-bit waveform sits between the third and fourth pulse values without padding, so a
      // stage takes 30 bytes before its spline slot. Gathering the four pulse floats into one loop
      // would change the format.
      anImage.U16(locStage.myPulseWaveform);
      anImage.F32(locStage.myPulse[3]);
      locWriteSplineSlot(anImage, locStage.mySpline);
    }
  }

  bool locWriteGeometry(ModelImage& anImage, KR_Mesh& aMesh)
  {
    // The file stores the vertex format but not the vertex size, so the size worked out from the
    // format must equal the real one. Otherwise the vertex bytes could not be divided up correctly
    // on reading.
    const int locVertexSize = KR_Vertex::CalcVertexSize(aMesh.myVertexFormat);
    const uint8_t* locVerts = aMesh.myNumTotalVerts > 0 ? aMesh.GetVerts() : nullptr;
    // All checks come before the first value is written. A mesh may have no vertices or no
    // indices, but a count above 0 needs its data.
    if (locVertexSize <= 0 || locVertexSize != aMesh.myVertexSize || aMesh.myNumTotalVerts < 0 ||
        aMesh.myNumTotalIndices < 0 || (aMesh.myNumTotalVerts > 0 && !locVerts) ||
        (aMesh.myNumTotalIndices > 0 && !aMesh.myIndices))
    {
      KC_ERROR("Could not save model %s: mesh %s has %d vertices of %d bytes in format 0x%X (%d bytes) or lacks its data",
               anImage.GetFileName(), (const char*)aMesh.myName, aMesh.myNumTotalVerts, aMesh.myVertexSize,
               aMesh.myVertexFormat, locVertexSize);
      return false;
    }
    anImage.U32(aMesh.myFlags);
    anImage.F32(aMesh.myRadius);
    anImage.U32(aMesh.myVertexFormat);
    anImage.U32(uint32_t(aMesh.myNumTotalVerts));
    anImage.Bytes(locVerts, uint32_t(aMesh.myNumTotalVerts) * uint32_t(locVertexSize));
    anImage.U32(aMesh.myMeshIndexType);
    anImage.U32(uint32_t(aMesh.myNumTotalIndices));
    for (int i = 0; i < aMesh.myNumTotalIndices; ++i)
      anImage.U16(aMesh.myIndices[i]);
    return true;
  }

  // A missing table is written as count 0. Frame rates are turned around, so 25 frames per second
  // become 0.04 seconds per frame; a rate of 0 stays 0 and is not divided by.
  void locWriteLods(ModelImage& anImage, const KR_Mesh& aMesh)
  {
    const uint32_t locCount = aMesh.myLods ? aMesh.myNumLods : 0;
    anImage.U32(locCount);
    for (uint32_t l = 0; l < locCount; ++l)
    {
      const KR_MeshLod& locLod = aMesh.myLods[l];
      anImage.U32(locLod.myMeshType);
      anImage.U32(locLod.myNumVerts);
      anImage.U32(locLod.myFirstVert);
      anImage.U32(locLod.myNumIndices);
      anImage.U32(locLod.myFirstIndex);
      anImage.F32(locLod.myLodDistance);
      // The mesh type written first tells whether more follows: other types end after these six
      // values, animated ones go on with the frame time and the frame list.
      if (locLod.myMeshType != KR_MESHTYPE_ANIMATED)
        continue;
      // The file holds seconds per frame.
      anImage.F32(locLod.myFramesPerSecond != 0.0f ? 1.0f / locLod.myFramesPerSecond : 0.0f);
      // A missing frame array counts as no frames, whatever myNumAnimMeshes says.
      const uint32_t locFrames = locLod.myAnimMeshes ? locLod.myNumAnimMeshes : 0;
      anImage.U32(locFrames);
      for (uint32_t f = 0; f < locFrames; ++f)
      {
        const KR_MeshLod::AnimFrame& locFrame = locLod.myAnimMeshes[f];
        anImage.U32(locFrame.myFirstVert);
        anImage.U32(locFrame.myNumVerts);
        anImage.U32(locFrame.myFirstIndex);
        anImage.U32(locFrame.myNumIndices);
      }
    }
  }

  bool locWriteMeshBlock(ModelImage& anImage, KR_Mesh& aMesh)
  {
    // Without a surface the name is written empty, even if mySurfaceName still holds text; this
    // agrees with locTexCoordSets, which then gives 0 sets.
    if (!anImage.Text(aMesh.mySurface ? aMesh.mySurfaceName.GetString() : "", locMaxName, "surface name") ||
        !anImage.Text(locShaderName(aMesh), locMaxName, "vertex shader name"))
      return false;
    anImage.U32(aMesh.mySkinningMode);
    anImage.U32(aMesh.myDiffuseMode);
    anImage.U32(aMesh.mySetupWord7);
    anImage.U32(aMesh.mySpecularMode);
    anImage.U32(aMesh.mySetupWord9);
    // Worked out once and used for the count, the generator words and the stage records, so that
    // the three cannot disagree.
    const uint32_t locSets = locTexCoordSets(aMesh);
    anImage.U32(locSets);
    for (uint32_t s = 0; s < locSets; ++s)
      anImage.U32(aMesh.myTexGen[s]);
    anImage.U32(aMesh.myFogFlag);
    locWriteMaterial(anImage, aMesh, locSets);
    // The two specular values depend on the mode written above: mode 0 has neither, mode 2 has the
    // power and the word, other modes have the power alone.
    if (aMesh.mySpecularMode != 0)
      anImage.F32(aMesh.mySpecularPower);
    if (aMesh.mySpecularMode == 2)
      anImage.U32(aMesh.mySpecularWord);
    if (!locWriteGeometry(anImage, aMesh))
      return false;
    locWriteLods(anImage, aMesh);
    return true;
  }

  // Marker 0 without mesh, 2 and the name for a mesh already in the file,
  // else 1, the name, the block's size and the block.
  bool locWriteMesh(ModelImage& anImage, KR_Mesh* aMesh)
  {
    if (!aMesh)
    {
      anImage.U32(0);
      return true;
    }
    const char* locName = aMesh->myName.GetString();
    // Meshes are told apart by name, not by pointer. A second mesh with a name already written
    // becomes a reference to the first, and its own data does not go into the file.
    for (const KC_String& locWritten : ourWrittenMeshes)
      if (locWritten == locName)
      {
        anImage.U32(2);
        return anImage.Text(locName, locMaxName, "mesh name");
      }
    ourWrittenMeshes.Add(KC_String(locName));
    anImage.U32(1);
    if (!anImage.Text(locName, locMaxName, "mesh name"))
      return false;
    // The block's size is known only afterwards, so a 0 holds its place and is patched. The size
    // leaves out its own four bytes: with the field at 100 and the block ending at 350, it is 246.
    const uint32_t locSizePos = anImage.GetPos();
    anImage.U32(0);
    if (!locWriteMeshBlock(anImage, *aMesh))
      return false;
    anImage.PatchU32(locSizePos, anImage.GetPos() - (locSizePos + 4));
    return true;
  }

  bool locWriteTextureLists(ModelImage& anImage, KR_TemplateBone& aBone)
  {
    const KR_Mesh* locMesh = aBone.myMesh;
    // Limited to the surface's stages, so a bone without a mesh or surface writes 0 lists. A count
    // above 0 therefore proves that mesh and surface exist, which the line for locSurface relies
    // on.
    int locCount = aBone.myDefaultTextures.Count();
    if (locCount > locSurfaceStages(locMesh))
      locCount = locSurfaceStages(locMesh);
    anImage.U32(uint32_t(locCount));
    anImage.U32(aBone.myDefaultTexturesValue);
    const KR_Surface* locSurface = locCount > 0 ? locMesh->mySurface->mySurface : nullptr;
    for (int s = 0; s < locCount; ++s)
    {
      KR_TextureList& locList = aBone.myDefaultTextures[s];
      // Where the surface has a default list for the stage, its kind wins. It is stored in the
      // bone's own list, so this change stays in the template after the save.
      if (locSurface && locSurface->myDefaultTextures && uint32_t(s) < locSurface->myNumDefaultTextures)
        locList.myKind = uint32_t(locSurface->myDefaultTextures[s].myList.myKind);
      // The reader takes textures, bump maps and cube maps only.
      if (locList.myKind > 2)
      {
        KC_ERROR("Could not save model %s: bone %s has a texture list of kind %u (0 to 2)", anImage.GetFileName(),
                 aBone.myName.GetString(), locList.myKind);
        return false;
      }
      anImage.U32(locList.myKind);
      anImage.F32(locList.myAnimationScale);
      anImage.U32(uint32_t(locList.myNames.Count()));
      for (const KC_String& locName : locList.myNames)
        if (!anImage.Text(locName.GetString(), locMaxName, "texture name"))
          return false;
    }
    return true;
  }

  void locWriteState(ModelImage& anImage, const KR_BoneState& aState)
  {
    anImage.U32(aState.myTag);
    anImage.I32(aState.myParentBone);
    anImage.U32(aState.myVisible ? 1u : 0u);
    anImage.U32(aState.myFlagB ? 1u : 0u);
    anImage.F32(aState.myParamA);
    anImage.F32(aState.myParamB);
    anImage.I32(aState.myNextState);
    anImage.U32(aState.myFlagA ? 1u : 0u);
    anImage.F32(aState.myParamC);
    anImage.F32(aState.myParamD);
    anImage.U32(aState.myParamE);
    // A state's spline has no marker in front of it, so there must be one: a state without a
    // spline gets a constant of 1.
    if (aState.mySpline)
      locWriteSpline(anImage, *aState.mySpline);
    else
    {
      KR_SplinePath locStill;
      locStill.SetConstant(1.0f);
      locWriteSpline(anImage, locStill);
    }
  }

  bool locWriteBone(ModelImage& anImage, KR_TemplateBone& aBone)
  {
    if (!anImage.Text(aBone.myName.GetString(), locMaxName, "bone name"))
      return false;
    // Stored as the square of the distance, just as the template holds it; no root is taken.
    anImage.F32(aBone.myMaxDistanceSquared);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        anImage.F32(aBone.myMatrix(r, c));
    anImage.I32(aBone.myBoneGroupId);
    anImage.U32(aBone.myFlags);
    for (float locValue : aBone.myAuxValues)
      anImage.F32(locValue);
    anImage.U32(uint32_t(aBone.myStates.Count()));
    for (const KR_BoneState* locState : aBone.myStates)
      locWriteState(anImage, *locState);
    // The mesh has to come before the texture lists, and a mesh that fails ends the bone there.
    return locWriteMesh(anImage, aBone.myMesh) && locWriteTextureLists(anImage, aBone);
  }

  bool locWriteSurfaceReference(ModelImage& anImage, const KR_TemplateLight& aLight)
  {
    // An empty surface name ends the reference after one zero byte. The texture name follows only
    // a surface name that is not empty, so the first text tells whether there is a second.
    if (aLight.mySurfaceName.IsEmpty())
      return anImage.Text("", locMaxName, "light surface");
    return anImage.Text(aLight.mySurfaceName.GetString(), locMaxName, "light surface") &&
           anImage.Text(aLight.myTextureName.GetString(), locMaxName, "light texture");
  }

  bool locWriteLight(ModelImage& anImage, const KR_TemplateLight& aLight)
  {
    // Checked before anything is written, and it leaves only 3 and 4 for the default case of the
    // switch below.
    if (aLight.myType < 0 || aLight.myType > 4)
    {
      KC_ERROR("Could not save model %s: a light has the type %d (0 to 4)", anImage.GetFileName(), aLight.myType);
      return false;
    }
    anImage.I32(aLight.myBone);
    anImage.U32(uint32_t(aLight.myType));
    anImage.Vector(aLight.myColor);
    anImage.F32(aLight.myFactor);
    anImage.U32(aLight.myLightWord);
    locWriteSplineSlot(anImage, aLight.myPositionSpline);
    locWriteSplineSlot(anImage, aLight.myColorSpline);
    locWriteSplineSlot(anImage, aLight.myRangeSpline);
    // The type written above decides what follows. Type 2 adds nothing here, and type 4 is type 3
    // with the projected values behind it. A new type needs its own case and a wider range check
    // at the top.
    switch (aLight.myType)
    {
      case 0:
        anImage.Vector(aLight.myDirection);
        break;
      case 1:
        anImage.Vector(aLight.myPosition);
        anImage.F32(aLight.myRange);
        if (!locWriteSurfaceReference(anImage, aLight))
          return false;
        break;
      case 2:
        break;
      default:
        anImage.Vector(aLight.myPosition);
        anImage.Vector(aLight.myDirection);
        anImage.F32(aLight.myRange);
        anImage.F32(aLight.myShapeValueA);
        anImage.F32(aLight.myShapeValueB);
        anImage.F32(aLight.myShapeValueC);
        if (!locWriteSurfaceReference(anImage, aLight))
          return false;
        if (aLight.myType == 4)
        {
          anImage.F32(aLight.myProjectedValueA);
          anImage.F32(aLight.myProjectedValueB);
          anImage.Vector(aLight.myRotationSpeed);
          if (!anImage.Text(aLight.myProjectedTextureName.GetString(), locMaxName, "projected texture"))
            return false;
        }
        break;
    }
    // Follows the part that depends on the type, so it belongs to every light, also to type 2.
    anImage.I32(aLight.myStateTag);
    return true;
  }

  // Two counted lists, one after the other; both counts are written even when they are 0. Each
  // entry of the first list holds a counted list of its own, with the duration behind the
  // thresholds.
  void locWriteStateRules(ModelImage& anImage, const KR_TemplateObject& aTemplate)
  {
    anImage.U32(uint32_t(aTemplate.myCompoundStateInfos.Count()));
    for (const KR_CompoundStateInfo& locInfo : aTemplate.myCompoundStateInfos)
    {
      anImage.U32(locInfo.myTag);
      anImage.U32(uint32_t(locInfo.myThresholds.Count()));
      for (float locThreshold : locInfo.myThresholds)
        anImage.F32(locThreshold);
      anImage.F32(locInfo.myDuration);
    }
    anImage.U32(uint32_t(aTemplate.myDelayedStates.Count()));
    for (const KR_DelayedState& locState : aTemplate.myDelayedStates)
    {
      anImage.U32(locState.myTag);
      anImage.F32(locState.myMaxDelay);
    }
  }

  void locWriteDataBlocks(ModelImage& anImage, const KR_TemplateObject& aTemplate)
  {
    // The section size goes in front, so it is summed up before writing. It starts at 4 for the
    // block count, and each block adds its name, 5 bytes (the zero and the data size) and its
    // data: one block "ABC" with 10 bytes makes 4 + 3 + 5 + 10 = 22. The size field itself is not
    // counted. A change to the loop below needs the same change in this sum.
    uint32_t locSectionSize = 4;
    for (const KR_DataBlock& locBlock : aTemplate.myDataBlocks)
      locSectionSize += uint32_t(locBlock.myName.GetLength()) + 5 + uint32_t(locBlock.myData.Count());
    anImage.U32(locSectionSize);
    anImage.U32(uint32_t(aTemplate.myDataBlocks.Count()));
    for (const KR_DataBlock& locBlock : aTemplate.myDataBlocks)
    {
      anImage.Bytes(locBlock.myName.GetString(), uint32_t(locBlock.myName.GetLength()) + 1);
      anImage.U32(uint32_t(locBlock.myData.Count()));
      anImage.Bytes(locBlock.myData.GetBuffer(), uint32_t(locBlock.myData.Count()));
    }
  }

  bool locWriteTemplate(ModelImage& anImage, KR_TemplateObject& aTemplate, int aBoneIndex)
  {
    // In the file these are the bytes K, R, B and 17, since U32 writes the lowest byte first.
    anImage.U32(uint32_t('K') | uint32_t('R') << 8 | uint32_t('B') << 16 | locVersion << 24);
    anImage.F32(aTemplate.myRadius);
    anImage.Vector(aTemplate.myHeaderVector);
    // An index of -1 saves all bones and any other index just that one. Either way the rest of the
    // template, such as lights, expressions and data blocks, is written in full.
    if (aBoneIndex == -1)
    {
      anImage.U32(uint32_t(aTemplate.myBones.Count()));
      for (int b = 0; b < aTemplate.myBones.Count(); ++b)
        if (!locWriteBone(anImage, *aTemplate.myBones[b]))
          return false;
    }
    else
    {
      // Part of the header is in the image by now, but a false here means the image is dropped and
      // no file is opened.
      if (aBoneIndex < 0 || aBoneIndex >= aTemplate.myBones.Count())
      {
        KC_ERROR("Could not save model %s: it has no bone %d (%d bones)", anImage.GetFileName(), aBoneIndex,
                 aTemplate.myBones.Count());
        return false;
      }
      anImage.U32(1);
      if (!locWriteBone(anImage, *aTemplate.myBones[aBoneIndex]))
        return false;
    }
    anImage.U32(uint32_t(aTemplate.myParticleRefs.Count()));
    for (const KR_ParticleRef& locRef : aTemplate.myParticleRefs)
    {
      anImage.I32(locRef.myBone);
      // The name of the particle data itself goes first; the stored name is used when no data is
      // attached.
      const char* locName = locRef.myData ? locRef.myData->GetName() : locRef.myName.GetString();
      if (!anImage.Text(locName, locMaxName, "particle definition"))
        return false;
      anImage.U32(locRef.myStateTag);
    }
    anImage.U32(uint32_t(aTemplate.myExpressions.Count()));
    // The extra word exists only when there are expressions: an empty list takes 4 bytes, a filled
    // one has the count, a 0 and then the texts.
    if (aTemplate.myExpressions.Count() > 0)
      anImage.U32(0);
    for (const KC_String& locExpression : aTemplate.myExpressions)
      if (!anImage.Text(locExpression.GetString(), locMaxExpression, "bone expression"))
        return false;
    anImage.U32(uint32_t(aTemplate.myLights.Count()));
    for (const KR_TemplateLight* locLight : aTemplate.myLights)
      if (!locWriteLight(anImage, *locLight))
        return false;
    locWriteStateRules(anImage, aTemplate);
    locWriteDataBlocks(anImage, aTemplate);
    anImage.U32(aTemplate.myFlags);
    return true;
  }

  // The written image replaces the file only as a whole: the file layer
  // writes beside the old file and renames at Close.
  bool locWriteFile(const char* aFileName, const ModelImage& anImage)
  {
    KF_File locFile;
    if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
    {
      KC_ERROR("Could not save model %s: the file cannot be opened for writing", aFileName);
      return false;
    }
    // Close is part of the write, since the new file takes its place only then; a failure there is
    // reported like a failed Write.
    if ((anImage.GetPos() > 0 && !locFile.Write(anImage.GetBuffer(), anImage.GetPos())) || !locFile.Close())
    {
      KC_ERROR("Could not save model %s: the file cannot be written", aFileName);
      return false;
    }
    return true;
  }

  // ---- Bone-LOD names ----------------------------------------------------------------------------

  // The distinct meshes of the bones and the bone-LOD tables with the
  // names they had before the save.
  struct BoneLodItems
  {
    // myBlocks and myBlockNames belong together by index. The block pointers lead into the
    // template's own array, so no data block may be added or removed between gathering and
    // restoring.
    KC_GrowingArray<KR_Mesh*> myMeshes{0, 16, false};
    KC_GrowingArray<KR_DataBlock*> myBlocks{0, 8, false};
    KC_GrowingArray<KC_String> myBlockNames{0, 8};
  };

  // Looks at all bones, even when one bone is to be saved. A mesh shared by several bones is
  // listed once; otherwise it would be renamed once for each of them and collect the suffix
  // repeatedly.
  void locGatherBoneLodItems(KR_TemplateObject& aTemplate, BoneLodItems& someItems)
  {
    for (KR_TemplateBone* locBone : aTemplate.myBones)
      if (locBone->myMesh)
        someItems.myMeshes.AddUnique(locBone->myMesh);
    // Compares 11 characters, without the underscore of locBoneLodPrefix and with case. Listing
    // more tables than get renamed does no harm, as they get back the name they have.
    for (KR_DataBlock& locBlock : aTemplate.myDataBlocks)
      if (strncmp(locBlock.myName.GetString(), "BONELODMESH", 11) == 0)
      {
        someItems.myBlocks.Add(&locBlock);
        someItems.myBlockNames.Add(locBlock.myName);
      }
  }

  // The model reader finds the mesh of a bone-LOD table without case, and
  // keeps mesh names upper-cased, so the table's name is matched so too.
  void locRenameBlock(BoneLodItems& someItems, const KC_String& aFrom, const KC_String& aTo)
  {
    // For a mesh "ARM" this looks for "BONELODMESH_ARM" and finds "BONELODMESH_arm" as well. The
    // loop does not stop at the first match, so all tables of that name follow the mesh.
    const KC_String locFrom = KC_String(locBoneLodPrefix) + aFrom;
    for (KR_DataBlock* locBlock : someItems.myBlocks)
      if (KC_StrCmpNoCase(locBlock->myName, locFrom) == 0)
        locBlock->myName = KC_String(locBoneLodPrefix) + aTo;
  }

  // Must run after locGatherBoneLodItems, which notes the old table names. In a template "TANK" a
  // mesh "ARM" becomes "ARM_BONELOD_TANK" and its table "BONELODMESH_ARM_BONELOD_TANK", so the
  // pair still matches in the file.
  void locPrepareBoneLods(KR_TemplateObject& aTemplate, BoneLodItems& someItems)
  {
    for (KR_Mesh* locMesh : someItems.myMeshes)
    {
      // Meshes without this lookup keep their names, and so do tables that belong to them.
      if (!locMesh->myBoneLodBonesUsedLookup)
        continue;
      // A copy, because the mesh's name is overwritten two lines further on while the old one is
      // still needed for the table and the rename list.
      const KC_String locOld = locMesh->myName;
      const KC_String locNew = locOld + "_BONELOD_" + aTemplate.myName;
      locMesh->myName = locNew;
      locRenameBlock(someItems, locOld, locNew);
      ourBoneLodRenames.Add(BoneLodRename{locOld, locNew, 0});
    }
  }

  // Every renamed mesh and table gets the very name it had before.
  void locRestoreBoneLods(BoneLodItems& someItems)
  {
    // Finds each mesh by the name it was given for the save. A mesh that was not renamed has no
    // matching entry and stays as it is.
    for (KR_Mesh* locMesh : someItems.myMeshes)
      for (const BoneLodRename& locRename : ourBoneLodRenames)
        if (locMesh->myName == locRename.myNewName.GetString())
        {
          locMesh->myName = locRename.myOldName;
          break;
        }
    // Put back from the saved copies and not by turning the rename around: tables are matched
    // without case, so the old spelling could not be worked out from the mesh's name.
    for (int i = 0; i < someItems.myBlocks.Count(); ++i)
      someItems.myBlocks[i]->myName = someItems.myBlockNames[i];
    ourBoneLodRenames.RemoveAll();
  }
}

bool SaveTemplateObjectKRB(KR_TemplateObject* aTemplate, const char* aFileName, int aBoneIndex)
{
  if (!aTemplate || !aFileName || !*aFileName)
  {
    KC_ERROR("Could not save a model: %s", aTemplate ? "no file name was given" : "there is no model");
    return false;
  }
  // Emptied before the save as well as after it, since a name left in the list would make a mesh
  // look already written and put a reference in the file with no mesh behind it.
  ourWrittenMeshes.RemoveAll();
  BoneLodItems locItems;
  locGatherBoneLodItems(*aTemplate, locItems);
  // Before the template is written, so that the new names go into the file.
  locPrepareBoneLods(*aTemplate, locItems);
  ModelImage locImage(aFileName);
  // The file is opened only when the whole template has been written to memory, so a name that is
  // too long or a bad mesh leaves the file on disk untouched.
  const bool locResult = locWriteTemplate(locImage, *aTemplate, aBoneIndex) && locWriteFile(aFileName, locImage);
  ourWrittenMeshes.RemoveAll();
  // Has to run after a failed save too, which is why the result is kept and not returned at once;
  // otherwise the template in memory would keep the names meant for the file.
  locRestoreBoneLods(locItems);
  return locResult;
}

// The same save with the last two arguments the other way round; the argument types alone choose
// between the two.
bool SaveTemplateObjectKRB(KR_TemplateObject* aTemplate, int aBoneIndex, const char* aFileName)
{
  return SaveTemplateObjectKRB(aTemplate, aFileName, aBoneIndex);
}
