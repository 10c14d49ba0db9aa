// The terrain generation tool: keeps the map's stack of generator passes
// (mirrored in the editor metadata's "myTerrainGenerationStack"), its seed
// and its templates, and runs the stack over the surround field whose
// centre is the map, writing the new heights back to the map, the surround
// and two work files. Running it is an undoable command; the mouse is left
// to the base's camera handling.
#pragma once

#include "kc_growingarray.h"
#include "terraingenerationpass.h"
#include "tool.h"

#include <cstdint>

class TerrainGenerationHost;

class TerrainGenerationTool : public Tool
{
public:
  enum
  {
    TOOL_ID = 65,
    DIALOG_ID = 14,
    MAP_SIDE = 513,
    SURROUND_SIDE = 3 * MAP_SIDE,
  };
  static const char* const HEIGHTFIELD_FILE;
  static const char* const SURROUND_HEIGHTFIELD_FILE;

  // The factory of the facade's tool table: the tool over the open map's
  // world, made and initialised; null when Init fails.
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  // The same over any host (owned by the tool).
  static TerrainGenerationTool* CreateWithHost(TerrainGenerationHost* aHost, VelmType* aToolConfig,
                                               EDC_ShortcutConfig* aShortcutConfig);

  TerrainGenerationTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig,
                        TerrainGenerationHost* aHost);
  ~TerrainGenerationTool() override;

  // Reads the stack from the metadata, then the base settings of "myTool".
  bool Init(VelmType* aToolConfig) override;

  // ---- Command ------------------------------------------------------------------------
  bool Execute() override;
  bool Undo() override;
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool WasNoOp() override { return false; }
  bool IsUndoable() override { return true; }

  // ---- Tool -----------------------------------------------------------------------------
  bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return false; }
  bool OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool) override { return false; }
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  // ---- The stack, as the generation dialog edits it --------------------------------------
  void AddPass(const TerrainGenerationPass& aPass);
  void RemovePass(int anIndex);
  void UpdatePass(const TerrainGenerationPass& aPass, int anIndex);
  const KC_GrowingArray<TerrainGenerationPass>& GetPasses() const { return myPasses; }
  int GetSeed();
  void SetSeed(int aSeed);
  bool SaveStackTemplate(const char* aName);
  bool LoadStackTemplate(const char* aName);
  // Adds every pass of a Velm pass list in order.
  void AppendPasses(VelmType* aPassList);

  // Runs the stack over the surround field and writes the result back;
  // false when there is nothing to run on or the user cancelled (the map,
  // the surround field and the work files are then as before).
  bool GenerateTerrain();

  // ---- The Velm form of a pass ----------------------------------------------------------
  static TerrainGenerationPass ReadPass(VelmType* aPassVelm);
  // A new array (the caller frees it) of the list's passes; none for a null
  // list.
  static KC_GrowingArray<TerrainGenerationPass>* ReadPassList(VelmType* aListVelm);
  // A new pass instance cloned from the prototype; null without one.
  static VelmType* WritePass(const TerrainGenerationPass& aPass, VelmType* aPrototype);

private:
  void StoreStack();
  void LoadStackFromMetadata();
  void MarkModified();
  // Steps of GenerateTerrain.
  bool RunPasses(uint16_t* aSurround, int aSide);
  static void RunPass(const TerrainGenerationPass& aPass, EDC_IProgress* aProgress, uint16_t* aField, int aSide);
  static void FixSeams(uint16_t* aSurround, int aSide);
  void WriteBack(uint16_t* aMap, uint16_t* aSurround, EDC_IProgress* aProgress);

  TerrainGenerationHost* myHost;
  KC_GrowingArray<TerrainGenerationPass> myPasses;
};
