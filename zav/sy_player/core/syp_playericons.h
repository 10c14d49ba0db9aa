// The client player's side of the unit world icons and the unit bar: each
// frame the units of its container, their squads, the selection and the
// team requests on units become the icons' frame and the bar's cards; the
// bar's hovered card and raised cards come back as one-frame highlights, the
// minimap's highlighted unit and the cursor's tool tip. Buildings draw their
// slot markers and health bars through the icons.
#pragma once

class SYP_PlayerIcons
{
public:
  // Sets the services that nobody else set (a test's stay); Empty takes back
  // only what Fill set.
  static void FillServices(bool aReplayFlag);
  static void EmptyServices();
};
