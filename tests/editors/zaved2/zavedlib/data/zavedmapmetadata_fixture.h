// A map without named objects, for the metadata tests and the readers' fuzz
// target: the metadata document is loaded and fixed with nothing to rename.
#pragma once

#include "kc_vector3f.h"
#include "zavedmapmetadata.h"

namespace ZavedMapMetaDataFixture
{
  class NoObjects : public ZavedMapMetaData::NamedObjects
  {
  public:
    int GetCount() const override { return 0; }
    const char* GetName(int) const override { return ""; }
    void SetName(int, const char*) override {}
    KC_Vector3f GetPosition(int) const override { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  };
}
