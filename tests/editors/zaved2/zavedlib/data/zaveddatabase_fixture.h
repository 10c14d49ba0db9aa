// The type databases the database and world tests load: a hub
// document naming one file per database, with a few prop, add-on, tree and
// ambient-sound types.
#pragma once

namespace ZavedDatabaseFixture
{
  // One document of the fixture: where it goes and what it contains. Both members point to string
  // literals, which live for the whole program, so nothing has to be freed.
  struct File
  {
    // Relative to the test's temporary directory, with forward slashes. The parent folder is
    // created from this path before the file is written. The hub document names the same files
    // with backslashes.
    const char* myPath;
    // Written to disk as it stands. In the raw literals a backslash is an ordinary character,
    // while the plain literals use \n and \t as escapes; text moved from one form to the other has
    // to be adapted.
    const char* myText;
  };

  // The tests depend on details of these documents. Only tank has a slot file, so only it gets an
  // alternative of its own. The name tree is both a prop and a tree type in the autumn set, which
  // checks that the existing prop wins. The house is the first prop depth-first. The hub names
  // database/gameprops.velm but this table has no such entry, so the cleanup test starts without
  // it and writes its own. The alternative props file is the reverse: present here, not named by
  // the hub, and needed for loading.
  inline const File ourFiles[] = {
    {"xed/xprop.velmtype", R"(CLASS XPropType
{
	FILE myVisualModel
	FILE mySlotFile
	NUMBER myCreatesForestFlag 0
}

SCRIPTCLASS XPropTypeList
{
	XPropType
	XPropTypeList
}
)"},
    {"xed/lists.velmtype", R"(CLASS Entry
{
	NUMBER myValue 0
}

SCRIPTCLASS EntryList
{
	Entry
}

SCRIPTCLASS Groups
{
	EntryList
}

CLASS KS_Sound
{
	FILE myFile
}

CLASS KS_MultiSound
{
	NUMBER myCount 2
}

SCRIPTCLASS KS_SoundGroup
{
	KS_Sound
	KS_MultiSound
	KS_SoundGroup
}

CLASS TreeType
{
	FILE myFilename
	NUMBER myCreatesForestFlag 0
}

SCRIPTCLASS TreeTypes
{
	TreeType
}

CLASS ForestSet
{
	TreeTypes mySpeedTreeTypes
}

SCRIPTCLASS Forests
{
	ForestSet
}
)"},
    {"xed/hub.velmtype", R"(CLASS DatabaseFiles
{
	FILE myPropTypes
	FILE myAddOnPropTypes
	FILE myDefFortTypes
	FILE myWeathers
	FILE mySupportThings
	FILE myCharacters
	FILE myAgentTypes
	FILE mySpeedTrees
	FILE myAmbientSounds
	FILE myGamePropTypesFile
	FILE myGameSupportThingsFile
	FILE myGameWeathersFile
	FILE myGameCharactersFile
	FILE myGameSoundFile
	FILE myAgentSoundsFile
	FILE myAgentTypesSinglePlayer
	FILE myAmbientSoundsZek
}
)"},
    {"database/hub.velm", R"(INCLUDE xed/hub.velmtype

DatabaseFiles myDatabase
{
	myPropTypes database\propsdatabase.velm
	myAddOnPropTypes database\addons.velm
	myDefFortTypes database\forts.velm
	myWeathers database\weathers.velm
	mySupportThings database\support.velm
	myCharacters database\characters.velm
	myAgentTypes database\agents.velm
	mySpeedTrees database\speedtrees.velm
	myAmbientSounds database\ambient.velm
	myGamePropTypesFile database\gameprops.velm
	myGameSupportThingsFile database\gamesupport.zek
	myGameWeathersFile database\gameweathers.zek
	myGameCharactersFile database\gamecharacters.zek
	myGameSoundFile database\gamesounds.zek
	myAgentSoundsFile database\agentsounds.zek
	myAgentTypesSinglePlayer database\agentssp.velm
	myAmbientSoundsZek database\ambient.zek
}
)"},
    {"database/propsdatabase.velm", R"(INCLUDE xed/xprop.velmtype

XPropTypeList myPropTypes
{
	XPropTypeList buildings
	{
		XPropType house
		{
			myVisualModel models\house.krb
		}
		XPropType tank
		{
			myVisualModel models\tank.krb
			mySlotFile slots\tank.slot
		}
	}
	XPropType tree
	{
		myVisualModel models\tree.krb
	}
}
)"},
    {"database/altpropsdatabase.velm", "INCLUDE xed/xprop.velmtype\n\nXPropTypeList myAltPropTypes\n{\n}\n"},
    {"database/addons.velm", "INCLUDE xed/lists.velmtype\n\nGroups myGroups\n{\n\tEntryList lights\n\t{\n"
                             "\t\tEntry lamp\n\t\t{\n\t\t}\n\t}\n}\n"},
    {"database/forts.velm", "INCLUDE xed/lists.velmtype\n\nEntryList myDefensiveFortificationTypeList\n{\n"
                            "\tEntry bunker\n\t{\n\t}\n}\n"},
    {"database/weathers.velm", "INCLUDE xed/lists.velmtype\n\nEntryList myWeathers\n{\n}\n"},
    {"database/support.velm", "INCLUDE xed/lists.velmtype\n\nEntryList mySupportThings\n{\n}\n"},
    {"database/characters.velm", "INCLUDE xed/lists.velmtype\n\nEntryList Characters\n{\n}\n"},
    {"database/agents.velm", "INCLUDE xed/lists.velmtype\n\nEntryList UnitTypes\n{\n}\n"},
    {"database/speedtrees.velm", R"(INCLUDE xed/lists.velmtype

Forests mySpeedTreeForests
{
	ForestSet base
	{
		mySpeedTreeTypes
		{
			TreeType pine
			{
				myFilename trees\pine.spt
			}
		}
	}
	ForestSet autumn
	{
		mySpeedTreeTypes
		{
			TreeType oak
			{
				myFilename trees\oak.spt
				myCreatesForestFlag 1
			}
			TreeType tree
			{
				myFilename trees\other.spt
			}
		}
	}
}
)"},
    {"database/ambient.velm", "INCLUDE xed/lists.velmtype\n\nKS_SoundGroup myAmbientSoundTypes\n{\n"
                              "\tKS_SoundGroup birds\n\t{\n\t\tKS_MultiSound crows\n\t\t{\n\t\t}\n\t}\n"
                              "\tKS_Sound wind\n\t{\n\t}\n}\n"},
  };
}
