// The terrain generation tool's host over the open map's editor world, the
// facade (progress display, dispatcher) and the configuration (prototypes,
// templates). The surround editor is not part of this build: the host keeps
// the 1539 x 1539 surround field itself and remembers the mesh settings it
// was given, so that runs follow one another on one field.
#pragma once

#include "kc_string.h"
#include "terraingenerationhost.h"

class ZavedWorld;

class TerrainGenerationWorldHost : public TerrainGenerationHost
{
public:
  // aWorld may be null: no map, nothing to run on.
  explicit TerrainGenerationWorldHost(ZavedWorld* aWorld);
  ~TerrainGenerationWorldHost() override;

  uint16_t* GetMapHeights(int& aSide) override;
  uint16_t* GetSurroundHeights(int& aSide) override;
  EDC_IProgress* GetProgress() override;
  GuiDispatcher* GetDispatcher() override;
  VelmType* GetMetadata() override;
  VelmType* GetPassPrototype() override;
  VelmType* GetStackPrototype() override;
  bool SaveStackTemplate(KC_String& aName) override;
  VelmType* CompileStackTemplate(const char* aName) override;
  bool ImportHeightmap(const char* aFileName) override;
  void SetSurroundMesh(float aHeightModifier, float aTransitionLength, const char* aFileName) override;
  void SetTerrainChanged() override;
  void RefreshTerrainAfterUndo() override;

  const KC_String& GetSurroundMeshFile() const { return mySurroundMeshFile; }

private:
  TerrainGenerationWorldHost(const TerrainGenerationWorldHost&) = delete;
  TerrainGenerationWorldHost& operator=(const TerrainGenerationWorldHost&) = delete;

  ZavedWorld* myWorld;
  uint16_t* mySurround;
  float mySurroundHeightModifier;
  float mySurroundTransitionLength;
  KC_String mySurroundMeshFile;
};
