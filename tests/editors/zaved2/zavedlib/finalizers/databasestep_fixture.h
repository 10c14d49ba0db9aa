// The configuration the database step compiles with: the map and editor
// types that name the databases, the editor databases of the optimiser's
// tests, the step's hub and a multiplayer list of one map.
#pragma once

#include "databasefinalizer.h"
#include "../data/dboptimizer2_fixture.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <string>

namespace databasestep
{
  // Before the editor starts; aMultiplayerMap is the compiled map document
  // the multiplayer list names. False when a type file could not be patched.
  inline bool Configure(const std::string& aMultiplayerMap)
  {
    if (!ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "\tTEXT mySpeedTreeSet\n",
                                  "\tTEXT mySpeedTreeSet\n\tFILE myPropTypeDatabase\n\tFILE mySoundDatabase\n") ||
        !ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                  "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n\tTEXT myXPropTypeFile\n"
                                  "\tTEXT myCharacterTypeFile\n\tTEXT mySoundTypeFile\n"
                                  "\tTEXT myMultiplayerFile\n\tTEXT myPropsDatabaseFile\n"
                                  "\tTEXT mySoundDatabaseFile\n") ||
        !ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                  "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"
                                  "\tmyXPropTypeFile xed/xprop.velmtype\n"
                                  "\tmyCharacterTypeFile xed/characters.velmtype\n"
                                  "\tmySoundTypeFile xed/lists.velmtype\n"
                                  "\tmyMultiplayerFile mp/multiplayer.velm\n"
                                  "\tmyPropsDatabaseFile database/gameprops.zek\n"
                                  "\tmySoundDatabaseFile database/gamesounds.zek\n"))
      return false;
    DbOptimizerFixture::WriteDatabases();
    ZavedWorldFixture::Write(DatabaseFinalizer::ourHubFile, ZavReadFile("database/hub.velm"));
    ZavedWorldFixture::Write("xed/mp.velmtype", "SCRIPTCLASS MapFiles\n{\n\tFILE\n}\n");
    ZavedWorldFixture::Write("mp/multiplayer.velm", "INCLUDE xed/mp.velmtype\n\nMapFiles MultiplayerMaps\n{\n"
                                                    "\tFILE one " + aMultiplayerMap + "\n}\n");
    return true;
  }
}
