// The class-wide switches of the placed-object kinds: whether names are
// labelled and whether the kind is shown, under their settings keys, plus
// the two prop icon switches of the place and edit tools. Each concrete
// class's label getter (its GetLabelFlag) and SubDraw read them from here;
// the facade sets them from the settings and by type number.
#pragma once

class EDC_SettingsManager;

class InstanceTypeFlags
{
public:
  // The kinds that carry a label and a visible flag. The three command-point
  // classes share one pair, as do the two NPC kinds; trees have only a
  // visible flag.
  enum Kind
  {
    KIND_PROP = 0,
    KIND_SPEEDTREE,
    KIND_AGENT,
    KIND_AREA,
    KIND_AMBIENT_SOUND,
    KIND_CAMERA,
    KIND_COMMANDPOINT,
    KIND_NPC,
    NUM_KINDS,
  };

  static bool GetLabelFlag(int aKind);
  static void SetLabelFlag(int aKind, bool aFlag);
  static bool GetVisibleFlag(int aKind);
  static void SetVisibleFlag(int aKind, bool aFlag);
  static bool GetWireIconFlag() { return ourWireIconFlag; }
  static void SetWireIconFlag(bool aFlag) { ourWireIconFlag = aFlag; }
  static bool GetAddOnIconFlag() { return ourAddOnIconFlag; }
  static void SetAddOnIconFlag(bool aFlag) { ourAddOnIconFlag = aFlag; }

  // Settings keys of a kind's flags (null where the kind has none).
  static const char* GetLabelKey(int aKind);
  static const char* GetVisibleKey(int aKind);

  // The visible flags by the facade's type number: 0 props, 1 agents,
  // 2 areas, 3 cameras, 4 and -1 the command-point classes, 9 ambient
  // sounds, 10 and 11 the two NPC flags. False for other numbers.
  static bool SetInstanceTypeVisible(bool aVisibleFlag, int aType);

  // Each key present in the settings sets its flags; absent keys keep them.
  static void LoadFromSettings(EDC_SettingsManager* aSettings);
  // Writes every label and visible flag back under its key.
  static void StoreToSettings(EDC_SettingsManager* aSettings);
  // Labels off, every kind visible, icons off.
  static void ResetToDefaults();

private:
  static bool ourLabelFlags[NUM_KINDS];
  static bool ourVisibleFlags[NUM_KINDS];
  static bool ourNPCWaypointVisibleFlag;
  static bool ourWireIconFlag;
  static bool ourAddOnIconFlag;
};
