// The gameplay tool: keeps a map's command points and perimeter points, its
// game mode, the teams' factions, the deployment orientation and zones, the
// camera playfield, the Assault deploy points and the tug-of-war line. The
// mouse is left to the base's camera; the gameplay dialogs, the deployment
// mask command and the facade call the operations directly.
#pragma once

#include "instancetypes.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "tool.h"

class Instance;
class InstanceCollection;
class KC_Image;
class VelmType;

// A rectangle of world units: (min x, min z, max x, max z).
struct GameplayRect
{
  float myMinX = 0.0f;
  float myMinZ = 0.0f;
  float myMaxX = 0.0f;
  float myMaxZ = 0.0f;
};

// The balance diagnostics of the gameplay page: per team the summed
// straight (air) and walking (land) distances from the starting deployment
// areas to the perimeter points.
struct BalanceDiagnostics
{
  float myTeam1AirDistance = 0.0f;
  float myTeam2AirDistance = 0.0f;
  float myTeam1LandDistance = 0.0f;
  float myTeam2LandDistance = 0.0f;
  bool myUnreachableFlag = false;
  bool myNoPerimeterPointsFlag = false;
  bool myMissingMaskFlag = false;
  // The complete path map could not be loaded: the straight distances only,
  // the land sums read 0.
  bool myMissingPathMapFlag = false;
};

// One open-list entry of the deployment path search.
struct PathSearchNode
{
  float myF = 0.0f;
  float myG = 0.0f;
  float myH = 0.0f;
  int myCellX = 0;
  int myCellZ = 0;
  float myWorldX = -1.0f;
  float myWorldZ = -1.0f;
};

class GameplayTool : public Tool
{
public:
  enum
  {
    TOOL_ID = 66,
    GAMEPLAY_SHEET_DIALOG = 15,
    ADVANCED_GAMEPLAY_DIALOG = 16,
    GAMEPLAY_MAP_DIALOG = 17,
    // Game mode indices, in the order of their names.
    GAME_MODE_DOMINATION = 0,
    GAME_MODE_ASSAULT = 1,
    GAME_MODE_TUG_OF_WAR = 2,
    NUM_GAME_MODES = 3,
    ORIENTATION_HORIZONTAL = 0,
    ORIENTATION_VERTICAL = 1,
    // The editor command that regenerates the deployment-area masks.
    DEPLOYMENT_MASKS_COMMAND = 24,
  };
  // The editor events the operations post (argument 0 unless a collection
  // is named).
  enum
  {
    EVENT_COLLECTION_ADDED = 27,
    EVENT_COLLECTION_REMOVED = 28,
    EVENT_COLLECTION_MOVED = 31,
    EVENT_COMMAND_POINT_SELECTED = 32,
    EVENT_CAMERA_PLAYFIELD_CHANGED = 90,
    EVENT_PLAYABLE_AREA_CHANGED = 91,
    EVENT_GAME_MODE_CHANGED = 92,
    EVENT_DEPLOYMENT_ORIENTATION_CHANGED = 93,
    EVENT_ASSAULT_DEPLOY_POINT_CHANGED = 94,
    EVENT_CAPTURE_ORDER_CHANGED = 95,
    EVENT_FACTION_CHANGED = 96,
    EVENT_TOW_LINE_ANGLE_CHANGED = 97,
  };
  static constexpr float MAP_SIZE = 1536.0f;
  static constexpr float MAP_CENTRE = 768.0f;
  // The camera playfield of the override reaches this far past the
  // playable area on every side.
  static constexpr float CAMERA_PLAYFIELD_MARGIN = 50.0f;
  // Random perimeter points stand this far from their command point.
  static constexpr float RANDOM_PERIMETER_DISTANCE = 100.0f;

  // The factory of the facade's tool table: made and initialised from the
  // tool's configuration; null (the tool deleted) when Init fails.
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  GameplayTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~GameplayTool() override;

  // ---- Command: the tool keeps no undo record ----------------------------------------------
  bool Execute() override { return true; }
  bool Undo() override { return true; }
  Memento* CreateMemento() override { return nullptr; }
  bool IsUndoable() override { return false; }

  // ---- Tool (gameplaytool.cpp) ---------------------------------------------------------------
  bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return false; }
  bool OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool) override { return false; }
  // Shows the gameplay sheet and the gameplay map.
  bool ToolSelected() override;
  // Hides the sheet, the map and the advanced settings.
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  // ---- Points, playable area, camera playfield, factions (gameplaytool.cpp) ------------------
  // False for a null point or one in no collection.
  bool MovePoint(Instance* aPoint, const KC_Vector3f& aPosition);
  bool MovePointAndUpdateFrontline(Instance* aPoint, const KC_Vector3f& aPosition);
  void SetSelectedCommandPoint(Instance* aPoint);
  Instance* GetSelectedCommandPoint() const { return mySelectedCommandPoint; }
  bool DeletePoint(Instance* aPoint);
  bool DeletePointAndUpdateFrontline(Instance* aPoint);
  bool AddPerimeterPoint(Instance* aCommandPoint, const KC_Vector3f& aPosition);
  bool AddPerimeterPointAtRandom(Instance* aCommandPoint);
  KC_String GetPerimeterPointSize(Instance* aPerimeterPoint);
  void SetPerimeterPointSize(Instance* aPerimeterPoint, const KC_String& aSizeName);
  // The bounds of the command point's perimeter points; all 0 without any.
  GameplayRect GetPerimeterPointBounds(Instance* aCommandPoint);
  // The container's lists (null without a container).
  InstanceList* GetCommonCommandPoints();
  InstanceList* GetActiveCommandPoints();
  InstanceList* GetActivePerimeterPoints();
  void RemoveAllMultiplayerCommandPoints();
  void RefreshPointPositions();
  GameplayRect GetPlayableArea();
  void SetPlayableArea(const GameplayRect& anArea);
  GameplayRect GetCameraPlayfield();
  void SetCameraPlayfield(const GameplayRect& aPlayfield);
  bool IsCameraPlayfieldOverridden();
  void SetCameraPlayfieldOverride(bool anOnFlag);
  void SetTeam1Faction(const char* aFaction);
  void SetTeam2Faction(const char* aFaction);

  // ---- Game modes, layouts, capture orders, zones (gamemodes*.cpp) ----------------------------
  // The index of a stored mode name: an unknown name is logged and reads
  // Domination.
  static int GameModeFromName(const char* aName);
  // The stored name of a mode index, or null for an unknown index.
  static const char* GameModeName(int aGameMode);
  // The mode's word inside feedback template names; empty for an unknown index.
  static const char* GameModeFeedbackWord(int aGameMode);
  // 0 for "Horizontal", 1 for any other text.
  static int OrientationFromName(const char* aName);
  // The capture order a command point's data holds in a mode (0 in Domination).
  static int ReadCaptureOrder(VelmType* aCommandPointData, int aGameMode);
  int GetGameMode();
  void SetGameMode(int aGameMode);
  int GetDeploymentOrientation();
  bool IsDeploymentVertical() { return GetDeploymentOrientation() != ORIENTATION_HORIZONTAL; }
  void SetDeploymentOrientation(int anOrientation);
  int GetCaptureOrder(Instance* aCommandPoint);
  void SetCaptureOrder(Instance* aCommandPoint, int anOrder);
  void SortCaptureOrders();
  void AssignTugOfWarCaptureOrders();
  void UpdateFrontline();
  // A quarter turn of every command and perimeter point about the centre.
  void RotateGameplayLayout(bool aPositiveFlag);
  // Radians, wrapped into 0..2 pi.
  float GetToWLineAngle();
  void SetToWLineAngle(float anAngle);
  GameplayRect GetTeam1DeploymentZone();
  GameplayRect GetTeam2DeploymentZone();
  // Deploy points as (x, z): the vector's y is the world z.
  KC_Vector2f GetTeam1AssaultDeployPoint();
  void SetTeam1AssaultDeployPoint(float anX, float aZ);
  KC_Vector2f GetTeam2AssaultDeployPoint();
  void SetTeam2AssaultDeployPoint(float anX, float aZ);
  Instance* CreateCommandPoint(const KC_Vector3f& aPosition, int aDivision);
  Instance* CreateCommandPointInActiveDivision(const KC_Vector3f& aPosition);
  void ResetToDefaultLayout();

  // ---- Deployment distance maps and balance diagnostics --------------------------------------
  // Turns a loaded 4-channel mask into its distance map in place.
  static void PrepareDistMap(KC_Image* aMap);
  // World units from (x, z) to team aTeamNum's (1 or 2) area.
  static float GetDeployZoneDistance(const float aPoint[2], int aTeamNum, KC_Image* someMaps[2]);
  // Walking distance in world units, or -1 when the area cannot be reached.
  static float GetDeployZonePathDistance(KC_Image* aPathMap, const float aPoint[2], int aTeamNum,
                                         KC_Image* someMaps[2]);
  BalanceDiagnostics& CalculateBalanceDiagnostics(BalanceDiagnostics& anOut);

  // ---- Generated server scripts --------------------------------------------------------------
  bool CreateServerAutogenPy();
  bool CreateServerAutogenSPPy();

  // ---- Mission save ------------------------------------------------------------------------
  // Always true: problems are warnings and do not stop the save.
  bool OnSaveMission();
  void CopyDeployMaskSource(VelmType* aMember, const char* aSubFolder);

  // ---- Command point texts, objectives, feedback sounds (commandpointtexts*.cpp) -------------
  void SetCommandPointName(Instance* aCommandPoint, const KC_String& aName);
  KC_String GetCommandPointName(Instance* aCommandPoint);
  void ResetFrontlineNames();
  void CreateCommandPointObjectives();
  void ResetCommandPointFeedbackSounds(Instance* aCommandPoint);
  void ResetAllCommandPointFeedbackSounds();

private:
  // The default layouts' command and perimeter points, per mode.
  void LayOutDomination();
  void LayOutAssault();
  void LayOutTugOfWar();

  // The command point selected in the gameplay dialogs; cleared when it goes.
  Instance* mySelectedCommandPoint;
};
