// The client's table of colours and marker sizes: in which colour a player,
// unit, building or command point is drawn as the local player sees it (self,
// friendly, enemy, second enemy, neutral), the eight custom colours players
// may pick and who picked which, and the minimap, health-bar and voice-chat
// colours. Loaded from the visual-configuration definitions document.
#pragma once

#include "kc_string.h"

#include <cstdint>

class SYCO_PlayerInfo;
class Zek;

enum
{
  ZAVP_STYLE_DISCRETE = 0,
  ZAVP_STYLE_STANDARD = 1,
  ZAVP_STYLE_HIGHLIGHT = 2,
  ZAVP_NUM_STYLES = 3,
};

enum
{
  ZAVP_PLAYER_COLOR_NONE = 0,
  ZAVP_PLAYER_COLOR_CUSTOM_1 = 1,
  ZAVP_PLAYER_COLOR_CUSTOM_8 = 8,
  ZAVP_NUM_CUSTOM_COLORS = 8,
};

class ZAVP_VisualConfig
{
public:
  enum
  {
    NUM_ASSIGNMENTS = 8,
    MARKER_SMALL = 0,
    MARKER_BIG = 1,
  };

  struct ColorSet
  {
    uint32_t myColors[ZAVP_NUM_STYLES];
  };
  struct MarkerSize
  {
    float mySizes[2];
  };
  struct Assignment
  {
    int mySlot;   // -1: free
    int myColor;  // 0: none, 1 to 8
  };

  ZAVP_VisualConfig();

  // From the override file when one is set, else from the game data's
  // (alternative) definitions file. On failure the old values stay.
  bool Reload();
  // The file that Reload reads before the game data's (empty: none).
  void SetOverrideFile(const char* aFileName) { myOverrideFile = aFileName ? aFileName : ""; }
  const char* GetOverrideFile() const { return myOverrideFile.GetString(); }
  void SetUseAlternative(bool anOnFlag) { myUseAlternativeFlag = anOnFlag; }
  // The local player's own choice for each custom colour (0: none); the
  // caller keeps the eight values alive. Null: no overrides.
  void SetCustomColorOverrides(const uint32_t* someOverrides) { myCustomColorOverrides = someOverrides; }

  uint32_t GetPlayerColor(const SYCO_PlayerInfo* aRecord, int aStyle) const;
  uint32_t GetPlayerColorBySlot(int aSlot, int aStyle) const;
  uint32_t GetPlayerHighlightColor(const SYCO_PlayerInfo* aRecord) const;
  uint32_t GetPlayerHighlightColorBySlot(int aSlot) const;
  uint32_t GetTeamColor(int aTeam, int aStyle) const;
  uint32_t GetCommandPointColor(int aTeam) const;
  float GetMarkerSize(const SYCO_PlayerInfo* aRecord, int aSizeIndex) const;
  uint32_t GetSelfColor(int aStyle) const { return mySelf.myColors[aStyle]; }
  uint32_t GetFriendlyColor(int aStyle) const { return myFriendly.myColors[aStyle]; }
  uint32_t GetEnemyColor(int aStyle) const { return myEnemy.myColors[aStyle]; }
  uint32_t GetSecondEnemyColor(int aStyle) const { return mySecondEnemy.myColors[aStyle]; }
  uint32_t GetNeutralColor(int aStyle) const { return myNeutral.myColors[aStyle]; }
  uint32_t GetCustomColor(int aColor, int aStyle) const;
  uint32_t GetHealthColor(float aHealth, float aMaximum) const;
  uint32_t GetSelfHighlightCopy() const { return mySelfHighlightCopy; }
  uint32_t GetSelfDiscreteCopy() const { return mySelfDiscreteCopy; }
  uint32_t GetHighlightedUnitMinimapColor() const { return myHighlightedUnitMinimapColor; }
  uint32_t GetProjectileMinimapColor() const { return myProjectileMinimapColor; }
  uint32_t GetAttackedUnitMinimapColor() const { return myAttackedUnitMinimapColor; }
  uint32_t GetVOIPColor() const { return myVOIPColor; }

  // Gives the record's slot a custom colour (0 frees its entry). False, with
  // an error, when all eight entries belong to other slots.
  bool SetCustomColor(const SYCO_PlayerInfo* aRecord, int aColor);
  // -1 unless the record is on the local player's team and has a colour.
  int GetAssignedCustomColor(const SYCO_PlayerInfo* aRecord) const;
  const Assignment& GetAssignment(int anIndex) const { return myAssignments[anIndex]; }
  void ClearCustomColors();

  // A colour member {"myA", "myR", "myG", "myB"}: A << 24 | R << 16 | G << 8
  // | B, each component clamped to 0..255 (logged); 0 when absent.
  static uint32_t ReadColor(const Zek* aDocument, const char* aPath);

private:
  // The assigned custom colour of a record, 0 when none; -1 for a bad entry.
  int FindAssignedColor(const SYCO_PlayerInfo* aRecord) const;
  void ReadColors(const Zek* aDocument);

  ColorSet mySelf;
  ColorSet myFriendly;
  ColorSet myEnemy;
  ColorSet mySecondEnemy;
  ColorSet myNeutral;
  uint32_t myFriendlyCommandPointColor;
  uint32_t myEnemyCommandPointColor;
  uint32_t mySecondEnemyCommandPointColor;
  uint32_t myNeutralCommandPointColor;
  ColorSet myCustom[ZAVP_NUM_CUSTOM_COLORS];
  MarkerSize mySelfMarkerSize;
  MarkerSize myFriendlyMarkerSize;
  MarkerSize myEnemyMarkerSize;
  uint32_t mySelfHighlightCopy;
  uint32_t mySelfDiscreteCopy;
  uint32_t myHighlightedUnitMinimapColor;
  uint32_t myProjectileMinimapColor;
  uint32_t myAttackedUnitMinimapColor;
  uint32_t myHealthAbove75Color;
  uint32_t myHealthAbove50Color;
  uint32_t myHealthAbove25Color;
  uint32_t myHealthBelow25Color;
  bool myUseAlternativeFlag;
  KC_String myOverrideFile;
  uint32_t myVOIPColor;
  Assignment myAssignments[NUM_ASSIGNMENTS];
  const uint32_t* myCustomColorOverrides;
};
