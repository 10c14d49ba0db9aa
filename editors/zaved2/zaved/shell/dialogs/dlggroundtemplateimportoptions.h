// "Ground template import options": whether a ground template import also
// makes new fractal terrain and a preview ground texture. Both start
// unchecked; OK takes the boxes, any other way out leaves both false.
#pragma once

#include "ui_window.h"

class DlgGroundTemplateImportOptions
{
public:
  static constexpr int DIALOG_ID = 1239;
  static constexpr const char* CAPTION = "Ground template import options";
  static constexpr const char* GENERATE_TERRAIN_TEXT = "Generate new fractal terrain from this template (may take a while)";
  static constexpr const char* GENERATE_PREVIEW_TEXT =
    "Generate preview-quality ground texture using the surfaces in this template";

  explicit DlgGroundTemplateImportOptions(UI_Window aParent = nullptr) : myParent(aParent) {}
  // True when closed with OK.
  bool DoModal();

  bool myGenerateTerrainFlag = false;
  bool myGeneratePreviewTextureFlag = false;

private:
  UI_Window myParent;
};
