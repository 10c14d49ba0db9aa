// The headless editor as the map tests start it: the world fixture's files
// with the editor's paths naming the type database, then the editor with a
// command manager and placed objects on the test's instance host.
#pragma once

#include "zavedfacade.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"

namespace missionfixture
{
  // Before the editor starts: the paths name "database/hub.velm".
  inline bool NameTheDatabase()
  {
    return ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                    "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") &&
           ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                    "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n");
  }

  inline bool StartWithCommands(ZavedWorldFixture& aFixture, ZavedInstanceHostFactory aHostFactory)
  {
    if (!aFixture.StartEditor() || !ZavedFacade::GetInstance()->CreateCommandManager())
      return false;
    ZavedWorld::SetInstanceHostFactory(aHostFactory);
    return true;
  }
}
