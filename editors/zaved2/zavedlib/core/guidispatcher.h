// The one way the editor library asks the user interface to react: each
// operation posts one numbered editor event (zavedevents.h) through the
// facade, which publishes them. The status and message-box texts are kept here
// for the shell to read back while it handles events 36 and 45.
#pragma once

#include "edc_waitcursor.h"
#include "kc_string.h"
#include "zavedevents.h"

#include <cstdint>

class GuiDispatcher
{
public:
  // Message-box kinds, and the answers the shell writes back for the two
  // kinds with OK and Cancel.
  enum
  {
    MESSAGE_BOX_INFORMATION = 0,
    MESSAGE_BOX_WARNING = 1,
    MESSAGE_BOX_WARNING_OK_CANCEL = 2,
    MESSAGE_BOX_ERROR = 3,
    MESSAGE_BOX_ERROR_OK_CANCEL = 4,
    MESSAGE_BOX_CANCEL = 0,
    MESSAGE_BOX_OK = 1,
  };

  // aPublisher is the facade; aMessageBoxesAllowed points at its permission
  // flag (null: always allowed).
  GuiDispatcher(ZavedEventPublisher* aPublisher, const bool* aMessageBoxesAllowed);
  virtual ~GuiDispatcher();
  GuiDispatcher(const GuiDispatcher&) = delete;
  GuiDispatcher& operator=(const GuiDispatcher&) = delete;

  // Every operation answers true when the event has a subscriber.
  bool Post(ZavedEventType anEvent, intptr_t anArgument);

  bool SetCursorType(int aType) { return Post(ZE_SET_CURSOR_TYPE, aType); }
  bool HideCursor(bool aHideFlag) { return Post(ZE_HIDE_CURSOR, aHideFlag ? 1 : 0); }
  bool CenterCursor() { return Post(ZE_CENTER_CURSOR, 0); }
  bool ShowDialog(int aDialog) { return Post(ZE_SHOW_DIALOG, aDialog); }
  bool HideDialog(int aDialog) { return Post(ZE_HIDE_DIALOG, aDialog); }
  bool SetToolbarActive(bool aFlag) { return Post(ZE_SET_TOOLBAR_ACTIVE, aFlag ? 1 : 0); }
  bool NotifyToolChanged(int aToolId) { return Post(ZE_TOOL_CHANGED, aToolId); }
  bool NotifyTargetHeightChanged() { return Post(ZE_TARGET_HEIGHT_CHANGED, 0); }
  bool NotifyRoadAdded(void* aRoad) { return PostObject(ZE_ROAD_ADDED, aRoad); }
  bool NotifyRoadRemoved(void* aRoad) { return PostObject(ZE_ROAD_REMOVED, aRoad); }
  bool NotifyRoadSelected(void* aRoad) { return PostObject(ZE_ROAD_SELECTED, aRoad); }
  bool NotifyRoadChanged(void* aRoad) { return PostObject(ZE_ROAD_CHANGED, aRoad); }
  bool NotifyIntersectionAdded(void* anIntersection) { return PostObject(ZE_INTERSECTION_ADDED, anIntersection); }
  bool NotifyIntersectionRemoved(void* anIntersection) { return PostObject(ZE_INTERSECTION_REMOVED, anIntersection); }
  bool NotifyIntersectionSelected(void* anIntersection) { return PostObject(ZE_INTERSECTION_SELECTED, anIntersection); }
  bool NotifyRoadMeshImported(void* aRoad) { return PostObject(ZE_ROAD_MESH_IMPORTED, aRoad); }
  bool NotifyTerrainExtensionDeleted(void* anExtension) { return PostObject(ZE_TERRAIN_EXTENSION_DELETED, anExtension); }
  bool NotifyRoadTypesChanged() { return Post(ZE_ROAD_TYPES_CHANGED, 0); }
  bool NotifyRoadTemplatesChanged() { return Post(ZE_ROAD_TEMPLATES_CHANGED, 0); }
  bool NotifyRoadSegmentsChanged(void* aPart) { return PostObject(ZE_ROAD_SEGMENTS_CHANGED, aPart); }
  bool NotifyNewMapCreated() { return Post(ZE_NEW_MAP_CREATED, 0); }
  bool NotifyNewMapWorldCreated() { return Post(ZE_NEW_MAP_WORLD_CREATED, 0); }
  bool SetImageToEdit(void* anImage) { return PostObject(ZE_SET_IMAGE_TO_EDIT, anImage); }
  bool SetMaskOverlayImage(void* anImage) { return PostObject(ZE_SET_MASK_OVERLAY_IMAGE, anImage); }
  bool NotifyMaskBrushOptionChanged(int aValue) { return Post(ZE_MASK_BRUSH_OPTION_CHANGED, aValue); }
  bool NotifyInstanceCollectionAdded(void* aCollection) { return PostObject(ZE_INSTANCE_COLLECTION_ADDED, aCollection); }
  bool NotifyInstanceCollectionRemoved(void* aCollection) { return PostObject(ZE_INSTANCE_COLLECTION_REMOVED, aCollection); }
  bool SetBulkUpdate(bool aBeginFlag) { return Post(ZE_SET_BULK_UPDATE, aBeginFlag ? 1 : 0); }
  bool NotifyInstanceCollectionChanged(void* aCollection) { return PostObject(ZE_INSTANCE_COLLECTION_CHANGED, aCollection); }
  bool NotifyInstanceCollectionModified(void* aCollection) { return PostObject(ZE_INSTANCE_COLLECTION_MODIFIED, aCollection); }
  bool NotifyInstanceCollectionSelected(void* aCollection) { return PostObject(ZE_INSTANCE_COLLECTION_SELECTED, aCollection); }
  bool NotifyInstanceSelectionCleared() { return Post(ZE_INSTANCE_SELECTION_CLEARED, 0); }
  bool NotifyCurrentPrototypeChanged(void* aPrototype) { return PostObject(ZE_CURRENT_PROTOTYPE_CHANGED, aPrototype); }
  // Keeps the text for the shell, then posts 36.
  bool SetStatusText(const char* aText);
  bool ClearStatusText() { return Post(ZE_CLEAR_STATUS_TEXT, 0); }
  const char* GetStatusText() const { return myStatusText; }
  bool NotifyPointerMoved() { return Post(ZE_POINTER_MOVED, 0); }
  // 40 when the map changed, 41 after a save.
  bool SetModifiedFlag(bool aModifiedFlag) { return Post(aModifiedFlag ? ZE_MAP_MODIFIED : ZE_MAP_SAVED, 0); }
  bool RefreshDialog(int aDialog) { return Post(ZE_REFRESH_DIALOG, aDialog); }
  // Kinds: 0 information, 1 warning, 2 warning with OK and Cancel, 3 error,
  // 4 error with OK and Cancel. Nothing is kept or posted (false) while
  // message boxes are not permitted.
  bool ShowMessageBox(const char* aText, int aKind);
  const char* GetMessageBoxText() const { return myMessageBoxText; }
  bool ShowFinalizerDialog() { return Post(ZE_SHOW_FINALIZER_DIALOG, 0); }
  bool SaveMap(bool aFlag) { return Post(ZE_SAVE_MAP, aFlag ? 1 : 0); }
  bool ShowSurroundMeshExportDialog() { return Post(ZE_SHOW_SURROUND_MESH_EXPORT_DIALOG, 0); }
  bool ShowHeightmapExportDialog() { return Post(ZE_SHOW_HEIGHTMAP_EXPORT_DIALOG, 0); }
  bool CopyTextToClipboard(const KC_String* aText) { return PostObject(ZE_COPY_TEXT_TO_CLIPBOARD, aText); }
  bool NotifyWireAdded(void* aWire) { return PostObject(ZE_WIRE_ADDED, aWire); }
  bool NotifyWireDeleted(void* aWire) { return PostObject(ZE_WIRE_DELETED, aWire); }
  bool NotifyWireRenamed(const char* aName) { return PostObject(ZE_WIRE_RENAMED, aName); }
  bool NotifyWireSelected(void* aWire) { return PostObject(ZE_WIRE_SELECTED, aWire); }
  bool NotifyPropAddOnAdded(void* anAddOn) { return PostObject(ZE_PROP_ADDON_ADDED, anAddOn); }
  bool NotifyPropAddOnDeleted(void* anAddOn) { return PostObject(ZE_PROP_ADDON_DELETED, anAddOn); }
  bool NotifyPropAddOnSelected(void* anAddOn) { return PostObject(ZE_PROP_ADDON_SELECTED, anAddOn); }
  bool NotifyPropAddOnSelectionCleared() { return Post(ZE_PROP_ADDON_SELECTION_CLEARED, 0); }
  bool StartProgress() { return Post(ZE_START_PROGRESS, 0); }
  bool StopProgress() { return Post(ZE_STOP_PROGRESS, 0); }
  bool NotifySurroundMeshesChanged() { return Post(ZE_SURROUND_MESHES_CHANGED, 0); }
  bool NotifySurroundMeshesRebuilt() { return Post(ZE_SURROUND_MESHES_REBUILT, 0); }
  bool NotifySurroundMeshesLoaded(int aNumber) { return Post(ZE_SURROUND_MESHES_LOADED, aNumber); }
  bool RefreshSplattingMaskPage() { return Post(ZE_REFRESH_SPLATTING_MASK_PAGE, 0); }
  bool RefreshSplattingLayersPage() { return Post(ZE_REFRESH_SPLATTING_LAYERS_PAGE, 0); }
  bool RefreshSplattingSurfacePage() { return Post(ZE_REFRESH_SPLATTING_SURFACE_PAGE, 0); }
  bool RefreshTextureGenerator() { return Post(ZE_REFRESH_TEXTURE_GENERATOR, 0); }
  bool RefreshSplattingSettings() { return Post(ZE_REFRESH_SPLATTING_SETTINGS, 0); }
  bool NotifyTerrainGenerationStepAdded(void* aStep) { return PostObject(ZE_TERRAIN_GENERATION_STEP_ADDED, aStep); }
  bool NotifyTerrainGenerationStepRemoved(int anIndex) { return Post(ZE_TERRAIN_GENERATION_STEP_REMOVED, anIndex); }
  bool NotifyTerrainGenerationStepChanged(int anIndex) { return Post(ZE_TERRAIN_GENERATION_STEP_CHANGED, anIndex); }
  bool NotifyTerrainGenerationDone() { return Post(ZE_TERRAIN_GENERATION_DONE, 0); }
  bool NotifyTerrainGenerationPresetSelected(const char* aName) { return PostObject(ZE_TERRAIN_GENERATION_PRESET_SELECTED, aName); }
  bool NotifyGameplayMapChanged() { return Post(ZE_GAMEPLAY_MAP_CHANGED, 0); }
  bool ShowImportHeightmapDialog() { return Post(ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG, 0); }
  bool ShowImportGroundTemplateDialog() { return Post(ZE_SHOW_IMPORT_GROUND_TEMPLATE_DIALOG, 0); }
  bool ShowImportGroundTextureDialog() { return Post(ZE_SHOW_IMPORT_GROUND_TEXTURE_DIALOG, 0); }
  bool ShowImportEnvironmentTemplateDialog() { return Post(ZE_SHOW_IMPORT_ENVIRONMENT_TEMPLATE_DIALOG, 0); }
  bool ShowImportRoadMeshDialog() { return Post(ZE_SHOW_IMPORT_ROAD_MESH_DIALOG, 0); }
  bool NotifyTerrainExtensionSelected(void* anExtension) { return PostObject(ZE_TERRAIN_EXTENSION_SELECTED, anExtension); }
  bool NotifyTerrainOverlayChanged() { return Post(ZE_TERRAIN_OVERLAY_CHANGED, 0); }
  bool NotifyTerrainShadeChanged() { return Post(ZE_TERRAIN_SHADE_CHANGED, 0); }
  bool NotifyPlaceModeChanged(int aMode) { return Post(ZE_PLACE_MODE_CHANGED, aMode); }
  bool SetSurroundMeshesVisible(bool aFlag) { return Post(ZE_SET_SURROUND_MESHES_VISIBLE, aFlag ? 1 : 0); }
  bool SetWaterGizmo(bool aFlag) { return Post(ZE_SET_WATER_GIZMO, aFlag ? 1 : 0); }
  bool NotifyMoodVariableSelected(int anIndex) { return Post(ZE_MOOD_VARIABLE_SELECTED, anIndex); }
  bool NotifyRenderSizeChanged() { return Post(ZE_RENDER_SIZE_CHANGED, 0); }

  // The button the user chose, written by the shell while it handles event
  // 45; Cancel until it does.
  void SetMessageBoxResult(int aResult) { myMessageBoxResult = aResult; }
  int GetMessageBoxResult() const { return myMessageBoxResult; }

  // Written by the shell while it handles event 44.
  void SetVelmEditorResult(int aResult) { myVelmEditorResult = aResult; }
  int GetVelmEditorResult() const { return myVelmEditorResult; }

private:
  bool PostObject(ZavedEventType anEvent, const void* anObject) { return Post(anEvent, reinterpret_cast<intptr_t>(anObject)); }

  ZavedEventPublisher* myPublisher;
  const bool* myMessageBoxesAllowed;
  KC_String myStatusText;
  KC_String myMessageBoxText;
  int myMessageBoxResult;
  int myVelmEditorResult;
};

// The hourglass for a scope, with a status text shown while it lives. It
// reaches the dispatcher through the facade, so it lives only while the
// facade does.
class ZavedWaitCursor : public EDC_WaitCursor
{
public:
  explicit ZavedWaitCursor(const char* aText);
  ~ZavedWaitCursor() override;
};
