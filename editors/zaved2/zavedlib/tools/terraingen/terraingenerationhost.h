// What the terrain generation tool needs of the open map and the editor
// around it: the map's and the surround's height fields, the progress
// display, the dispatcher, the editor metadata and the configuration's
// prototypes and templates, and the few operations that take the new heights
// in. The world host (terraingenerationworldhost.h) serves an open map; tests
// serve their own.
#pragma once

#include "kc_string.h"

#include <cstdint>

class EDC_IProgress;
class GuiDispatcher;
class VelmType;

class TerrainGenerationHost
{
public:
  virtual ~TerrainGenerationHost() {}

  // The map's editable aSide x aSide heights (513), row-major; null when
  // there is no map.
  virtual uint16_t* GetMapHeights(int& aSide) = 0;
  // The surround editor's aSide x aSide field (1539) whose centre square is
  // the map; null when there is none.
  virtual uint16_t* GetSurroundHeights(int& aSide) = 0;
  // Null: no progress display, no cancel.
  virtual EDC_IProgress* GetProgress() = 0;
  // Null: nobody is told.
  virtual GuiDispatcher* GetDispatcher() = 0;
  virtual VelmType* GetMetadata() = 0;
  virtual VelmType* GetPassPrototype() = 0;
  virtual VelmType* GetStackPrototype() = 0;
  // Saves the map's stack as a terrain generation template; aName may be
  // changed (lower-cased) by the save.
  virtual bool SaveStackTemplate(KC_String& aName) = 0;
  // The compiled template, valid until the next template operation; null
  // (with problems collected) when it cannot be compiled.
  virtual VelmType* CompileStackTemplate(const char* aName) = 0;
  // The map takes the heights of the file and reloads.
  virtual bool ImportHeightmap(const char* aFileName) = 0;
  // Points the surround editor at a new mesh file (which rebuilds it).
  virtual void SetSurroundMesh(float aHeightModifier, float aTransitionLength, const char* aFileName) = 0;
  // The height map changed and must be saved with the map.
  virtual void SetTerrainChanged() = 0;
  // After the heights were put back: the terrain follows, and the water when
  // the editor's option asks for it.
  virtual void RefreshTerrainAfterUndo() = 0;
};
