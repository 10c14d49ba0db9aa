#!/usr/bin/env python3
"""Writes the documents of the match, menu and end pages of the HUD probe
(menus.velmtype and one .velm per page) from the tables below: each widget
is its kind, its name and its rectangle in design pixels (1024 x 768).
Plates are white ("Solid") unless given, buttons blue, labels white text.
Run it after changing a table; the documents are kept beside it.
Usage: make_menu_pages.py [folder]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

TYPES = """CLASS SYP_Plate
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myPrefab
\tTEXT myIgnoreEvents FALSE
\tTEXT myStatus ENABLED
\tTEXT myAspect STRETCH
}
CLASS SYP_DominationBar
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myPrefab
\tTEXT myStatus ENABLED
}
CLASS SYP_CheckBox
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myCheckedPrefab
\tTEXT myUncheckedPrefab
\tTEXT myFont
\tLOCTEXT myText
\tTEXT myCheckedFlag FALSE
}
CLASS SYP_Button
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myPrefab
\tTEXT myUpPrefab
\tTEXT myInsidePrefab
\tTEXT myDownPrefab
\tTEXT myFont
\tLOCTEXT myText
}
CLASS SYP_TextLabel
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myFont
\tLOCTEXT myText
}
CLASS SYP_TextList
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myPrefab
\tTEXT myFont
\tTEXT mySelectionPrefab
\tDECIMAL myScrollBarWidth 0
}
CLASS SYP_MultiColumnTextList
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myPrefab
\tTEXT myFont
\tTEXT mySelectionPrefab
\tDECIMAL myScrollBarWidth 0
}
CLASS SYP_TextInput
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myPrefab
\tTEXT myFont
\tNUMBER myMaxLength 0
}
CLASS SYP_ComboBox
{
\tDECIMAL myXPos 0
\tDECIMAL myYPos 0
\tDECIMAL myWidth 0
\tDECIMAL myHeight 0
\tTEXT myStatus ENABLED
\tTEXT myPrefab
\tTEXT myFont
\tTEXT myButtonUpPrefab
\tTEXT mySelectionPrefab
\tDECIMAL myListHeight 0
\tDECIMAL myScrollBarWidth 0
}
SCRIPTCLASS SYP_WidgetList
{
\tSYP_Plate
\tSYP_DominationBar
\tSYP_CheckBox
\tSYP_Button
\tSYP_TextLabel
\tSYP_TextList
\tSYP_MultiColumnTextList
\tSYP_TextInput
\tSYP_ComboBox
}
CLASS SYP_Gui
{
\tTEXT myName
\tSYP_WidgetList myWidgets
}
SCRIPTCLASS SYP_GuiList
{
\tSYP_Gui
}
CLASS SYP_ContextMenu
{
\tTEXT myPrefab Frame
\tTEXT mySelPrefab Solid
\tTEXT myFont Body
}
CLASS SYP_GuiFile
{
\tTEXT mySkinFile skin.zek
\tSYP_GuiList myGuis
\tSYP_ContextMenu myContextMenu
}
"""

KINDS = {"plate": "SYP_Plate", "bar": "SYP_DominationBar", "check": "SYP_CheckBox", "button": "SYP_Button",
         "label": "SYP_TextLabel", "list": "SYP_TextList", "columns": "SYP_MultiColumnTextList",
         "input": "SYP_TextInput", "combo": "SYP_ComboBox"}


def members(kind, rect, extra):
    x, y, w, h = rect
    out = [("myXPos", x), ("myYPos", y), ("myWidth", w), ("myHeight", h)]
    if kind == "plate":
        out.append(("myPrefab", extra.get("prefab", "Solid")))
    elif kind == "bar":
        out.append(("myPrefab", extra.get("prefab", "Green")))
    elif kind == "button":
        p = extra.get("prefab", "Blue")
        out += [("myPrefab", p), ("myUpPrefab", p), ("myInsidePrefab", p), ("myDownPrefab", p), ("myFont", "Body")]
    elif kind == "check":
        out += [("myCheckedPrefab", "Green"), ("myUncheckedPrefab", "Red"), ("myFont", "Body")]
    elif kind in ("list", "columns"):
        out += [("myPrefab", "Frame"), ("myFont", "Body"), ("mySelectionPrefab", "Blue"), ("myScrollBarWidth", 0)]
    elif kind == "input":
        out += [("myPrefab", "Frame"), ("myFont", "Body"), ("myMaxLength", 255)]
    elif kind == "combo":
        out += [("myPrefab", "Frame"), ("myFont", "Body"), ("myButtonUpPrefab", "Blue"), ("mySelectionPrefab", "Blue"),
                ("myListHeight", 96), ("myScrollBarWidth", 0)]
    else:
        out.append(("myFont", "Body"))
    if "text" in extra:
        out.append(("myText", '"%s"' % extra["text"]))
    return out


def column(x, y, w, h, step, items):
    """Widgets one under the other: (kind, name[, extra])."""
    out = []
    for i, item in enumerate(items):
        kind, name = item[0], item[1]
        out.append((kind, name, (x, y + i * step, w, h), item[2] if len(item) > 2 else {}))
    return out


def background(x, y, w, h, prefab="Solid"):
    return [("plate", "myPlate_Background", (x, y, w, h), {"prefab": prefab})]


def select_team():
    w = background(32, 32, 960, 704)
    w += column(48, 48, 220, 32, 40, [("button", n) for n in (
        "myButton_AutoTeam", "myButton_Team1", "myButton_Team2", "myButton_SpectateTeam1", "myButton_SpectateTeam2",
        "myButton_SpectateAll")])
    w += [("bar", "myDominationBar_Team1", (288, 48, 200, 32), {}), ("bar", "myDominationBar_Team2", (512, 48, 200, 32), {})]
    w += column(288, 96, 200, 28, 34, [("label", n) for n in (
        "myTextLabel_Team1", "myTextLabel_Team1Penalty", "myTextLabel_AntiTeamStackingInfo_Left", "myText_Click1",
        "myTextLabel_GameMode", "myTextLabel_ServerInformation")])
    w += column(512, 96, 200, 28, 34, [("label", n) for n in (
        "myTextLabel_Team2", "myTextLabel_Team2Penalty", "myTextLabel_AntiTeamStackingInfo_Right", "myText_Click2",
        "myTextLabel_GameModeInfo")])
    w += column(736, 48, 32, 16, 20, [("plate", n) for n in (
        "myPlate_AntiTeamStackingIcon_Left", "myPlate_AntiTeamStackingBG_Left", "myPlate_AntiTeamStackingIcon_Right",
        "myPlate_AntiTeamStackingBG_Right", "myPlate_ServerInformationLeft", "myPlate_ServerInformationRight",
        "myPlate_ServerInformationBG", "myPlate_ServerInformationCornerBL", "myPlate_ServerInformationCornerUL",
        "myPlate_ServerInformationCornerUR", "myPlate_ServerInformationCornerBR", "myPlate_ServerInformationBorderLeft",
        "myPlate_ServerInformationBorderRight", "myPlate_Banner", "myPlate_BannerBG", "myPlate_TextBG")])
    w += [("list", "myTextList_ServerInformationText", (288, 320, 424, 96), {})]
    return w


def spectator():
    return background(352, 256, 320, 256) + column(368, 272, 288, 40, 56, [
        ("button", "mySpecAllBtn"), ("button", "mySpec1Btn"), ("button", "mySpec2Btn"), ("button", "myBackBtn")])


def select_role():
    w = background(32, 32, 960, 704)
    for n in range(10):
        y = 48 + n * 52
        w += [("button", "myButton_RoleBG%03u" % n, (48, y, 48, 44), {}),
              ("button", "myButton_Role%03u" % n, (104, y, 48, 44), {}),
              ("label", "myLabel_Role%03u" % n, (160, y, 200, 22), {}),
              ("label", "myLabel_DescriptionRole%03u" % n, (160, y + 22, 400, 22), {}),
              ("label", "myLabel_RecommendedRole%03u" % n, (568, y, 160, 22), {})]
    w += [("button", "myButton_SelectTeam", (760, 48, 200, 40), {}), ("plate", "myPlate_SelectTeam", (760, 96, 64, 64), {}),
          ("plate", "myPlate_Banner", (760, 168, 200, 48), {}), ("plate", "myPlate_BannerBG", (760, 224, 200, 16), {}),
          ("check", "myCheckBox_ESLFreeRole", (760, 256, 24, 24), {}), ("label", "myLabel_ESLFreeRole", (792, 256, 168, 24), {})]
    w += column(760, 296, 32, 16, 20, [("plate", n) for n in (
        "myPlate_ServerInformationLeft", "myPlate_ServerInformationRight", "myPlate_ServerInformationBG",
        "myPlate_ServerInformationCornerBL", "myPlate_ServerInformationCornerUL", "myPlate_ServerInformationCornerUR",
        "myPlate_ServerInformationCornerBR", "myPlate_ServerInformationBorderLeft", "myPlate_ServerInformationBorderRight",
        "myPlate_TextBG")])
    w += [("label", "myTextLabel_ServerInformation", (800, 296, 176, 24), {}),
          ("list", "myTextList_ServerInformationText", (800, 328, 176, 96), {})]
    return w


def custom_color():
    w = background(256, 192, 512, 384)
    w += [("plate", "myPlate_ColorPickerBG", (272, 208, 480, 352), {}),
          ("label", "myTextLabel_ColorPickerHeader", (288, 216, 448, 28), {})]
    for u in range(8):
        x = 288 + (u % 4) * 112
        y = 264 + (u // 4) * 112
        w += [("plate", "myPlate_Border0%u" % u, (x, y, 96, 96), {"prefab": "Frame"}),
              ("check", "myCheck_ColorPicker00%u" % u, (x + 24, y + 24, 48, 48), {})]
    w += [("button", "myButton_ColorPickerOK", (288, 504, 200, 40), {"text": "OK"}),
          ("button", "myButton_ColorPickerCancel", (536, 504, 200, 40), {"text": "Cancel"})]
    return w


def ready():
    return background(384, 320, 256, 128) + [("button", "myButton_Ready", (400, 360, 224, 48), {"text": "Ready"})]


MAIN_BUTTONS = ("myButton_Resume", "myButton_Restart", "myButton_Save", "myButton_Load", "myButton_Objectives",
                "myButton_BotOptions", "myButton_Options", "myButton_Exit")


def ingame(extra):
    w = background(64, 96, 256, 576)
    w += column(80, 112, 224, 40, 52, [("button", n) for n in MAIN_BUTTONS])
    w += column(352, 112, 224, 40, 52, [("button", n) for n in extra])
    return w


def load_game():
    w = background(192, 96, 640, 576)
    w += [("columns", "myMultiColumn_SavedGames", (208, 112, 608, 224), {}),
          ("plate", "myPlate_Screenshot", (208, 352, 128, 128), {"prefab": "Frame"}),
          ("label", "myText_MissionInfo", (352, 352, 464, 28), {}),
          ("list", "myTextList_MissionInfo", (352, 388, 464, 160), {})]
    w += [("button", "myButton_Load", (208, 608, 184, 40), {"text": "Load"}),
          ("button", "myButton_Delete", (420, 608, 184, 40), {"text": "Delete"}),
          ("button", "myButton_Cancel", (632, 608, 184, 40), {"text": "Cancel"})]
    return w


def save_game():
    w = background(192, 96, 640, 576)
    w += [("columns", "myMultiColumn_SavedGames", (208, 112, 608, 352), {}),
          ("input", "myTextInput_SaveGame", (208, 480, 608, 32), {})]
    w += [("button", "myButton_Save", (208, 608, 184, 40), {"text": "Save"}),
          ("button", "myButton_Delete", (420, 608, 184, 40), {"text": "Delete"}),
          ("button", "myButton_Cancel", (632, 608, 184, 40), {"text": "Cancel"})]
    return w


CATEGORIES = ("CommandPoints", "Fortifications", "Transportation", "Repair", "Bridgelaying", "UnitDamage", "TacticalAid")


def game_end():
    # The whole page white: the labels' white text leaves no mark on it, so
    # the picture shows which rows and plates are there.
    w = background(0, 0, 1024, 768)
    w += [("button", "SaveReplayButton", (32, 712, 200, 40), {}), ("button", "GameEndButton", (412, 712, 200, 40), {}),
          ("button", "CameraFreedomButton", (792, 712, 200, 40), {}),
          ("label", "myText_ServerName", (32, 8, 480, 24), {"text": "Server _ServerName_"}),
          ("label", "myText_WinningTeam", (32, 36, 480, 24), {}),
          ("plate", "myPlate_PlayerTeamFlag", (32, 68, 64, 40), {"prefab": "Frame"}),
          ("plate", "myPlate_EnemyTeamFlag", (528, 68, 64, 40), {"prefab": "Frame"}),
          ("label", "myText_PlayerTeamOutcome", (104, 76, 400, 24), {}),
          ("label", "myText_EnemyTeamOutcome", (600, 76, 400, 24), {}),
          ("label", "myText_Team1", (32, 116, 200, 24), {}), ("label", "myText_Team2", (528, 116, 200, 24), {}),
          ("bar", "myDominationBar", (240, 116, 280, 24), {"prefab": "Frame"})]
    for side, x0, pos, role, rank, name, score in (
            (0, 32, "myText_PlayerTeam_Position0%u", "myPlate_TeamMemberRole0%u", "myPlate_TeamMemberRank0%u",
             "myText_TeamMemberName_Position0%u", "myText_TeamMemberScore_Position0%u"),
            (1, 528, "myText_EnemyTeam_Position0%u", "myPlate_EnemyPlayerRole0%u", "myPlate_EnemyPlayerRank0%u",
             "myText_EnemyPlayerName_Position0%u", "myText_EnemyPlayerScore_Position0%u")):
        for n in range(1, 9):
            y = 148 + (n - 1) * 32
            w += [("label", pos % n, (x0, y, 32, 28), {}), ("plate", role % n, (x0 + 40, y, 28, 28), {}),
                  ("plate", rank % n, (x0 + 76, y, 28, 28), {"prefab": "Frame"}),
                  ("label", name % n, (x0 + 112, y, 240, 28), {}), ("label", score % n, (x0 + 360, y, 96, 28), {})]
    for n in range(1, 4):
        y = 420 + (n - 1) * 32
        w += [("label", "myText_TopPlayer_Position0%u" % n, (32, y, 32, 28), {}),
              ("plate", "myPlate_TopPlayerRank_0%u" % n, (72, y, 28, 28), {"prefab": "Frame"}),
              ("label", "myText_TopPlayers_0%u" % n, (108, y, 240, 28), {}),
              ("label", "myText_TopPlayerScore_0%u" % n, (356, y, 96, 28), {})]
    for n in range(1, 5):
        y = 420 + (n - 1) * 32
        w += [("plate", "myPlate_TopRole_0%u" % n, (528, y, 28, 28), {"prefab": "Frame"}),
              ("label", "myText_TopRole_0%u" % n, (564, y, 120, 28), {}),
              ("plate", "myPlate_TopRoleRank0%u" % n, (692, y, 28, 28), {"prefab": "Frame"}),
              ("label", "myText_TopRolePlayerName_Position0%u" % n, (728, y, 176, 28), {}),
              ("label", "myText_TopRolePlayerScore_Position0%u" % n, (912, y, 80, 28), {})]
    for i, c in enumerate(CATEGORIES):
        x = 32 + (i % 4) * 248
        y = 560 + (i // 4) * 64
        w += [("plate", "myPlate_%s_PlayerRank" % c, (x, y, 28, 28), {"prefab": "Frame"}),
              ("label", "myText_%s_PlayerName" % c, (x + 36, y, 200, 28), {}),
              ("label", "myText_%s_PlayerScore" % c, (x + 36, y + 30, 200, 28), {})]
    return w


def save_replay():
    return background(256, 256, 512, 256) + [
        ("input", "myTextInput_ReplayName", (272, 288, 480, 32), {}),
        ("button", "myButton_SaveReplay", (272, 432, 200, 40), {"text": "Save"}),
        ("button", "myButton_Cancel", (552, 432, 200, 40), {"text": "Cancel"})]


def replay_control():
    return background(320, 680, 384, 72) + [
        ("button", "myButton_Stop", (336, 696, 56, 40), {}), ("button", "myButton_Play", (400, 696, 56, 40), {}),
        ("button", "myButton_FF", (464, 696, 56, 40), {}), ("button", "myButton_FFF", (528, 696, 56, 40), {}),
        ("label", "myTextLabel_Time", (592, 704, 104, 24), {})]


def summary():
    w = background(128, 96, 768, 576)
    w += [("label", "PHASE_ONE_TEAM", (144, 112, 360, 28), {}), ("label", "PHASE_TWO_TEAM", (520, 112, 360, 28), {})]
    for i in range(1, 8):
        y = 152 + (i - 1) * 52
        w += [("label", "CPNAME0%d" % i, (144, y, 120, 24), {}),
              ("label", "ROUND_ONE_CPSTATUS_0%d" % i, (272, y, 232, 24), {}),
              ("label", "ROUND_ONE_CAPTURETIME_0%d" % i, (272, y + 24, 232, 24), {}),
              ("label", "ROUND_TWO_CPSTATUS_0%d" % i, (520, y, 360, 24), {}),
              ("label", "ROUND_TWO_CAPTURETIME_0%d" % i, (520, y + 24, 360, 24), {})]
    w += [("label", "RoundTime01", (144, 528, 360, 28), {}), ("label", "RoundTime02", (520, 528, 360, 28), {}),
          ("label", "StatusString", (144, 600, 736, 28), {})]
    return w


def assault_wait():
    return background(256, 288, 512, 192) + [
        ("label", "myText_StatusText", (272, 304, 480, 28), {}), ("label", "myText_Counter", (272, 340, 480, 28), {}),
        ("label", "myText_StatusTextSmall", (272, 400, 480, 24), {}),
        ("label", "myText_CounterSmall", (272, 432, 480, 24), {})]


def splash():
    return background(256, 192, 512, 384) + [("label", "myText_Congratulation", (272, 208, 480, 28), {}),
                                             ("plate", "myPlate_Picture", (384, 256, 256, 256), {"prefab": "Frame"})]


def mission_end():
    w = background(32, 32, 960, 704)
    w += [("label", "myText_Congratulation", (48, 48, 480, 28), {}),
          ("list", "myTextList_MissionReport", (48, 84, 480, 120), {}),
          ("columns", "myMultiColumnTextList_Primary", (48, 216, 928, 160), {}),
          ("columns", "myMultiColumnTextList_Secondary", (48, 392, 928, 160), {}),
          ("combo", "myDropDown_Menu", (544, 48, 200, 28), {})]
    for u in range(1, 4):
        x = 544 + (u - 1) * 148
        w += [("button", "myButton_Medal_%u" % u, (x, 96, 64, 64), {"prefab": "Frame"}),
              ("label", "myText_MedalName_%u" % u, (x, 168, 140, 24), {})]
    w += [("button", "myButton_Stats", (48, 680, 200, 40), {"text": "Stats"}),
          ("button", "myButton_Exit", (288, 680, 200, 40), {"text": "Exit"}),
          ("button", "myButton_Continue", (528, 680, 200, 40), {"text": "Continue"}),
          ("button", "myButton_Restart", (768, 680, 200, 40), {"text": "Restart"})]
    return w


def mission_stats():
    return background(128, 64, 768, 640) + [("list", "myTextList_Stats", (144, 80, 736, 544), {}),
                                            ("button", "myButton_Close", (412, 640, 200, 40), {"text": "Close"})]


def reinforcements():
    w = background(32, 416, 960, 336)
    w += [("button", "myButton_SetDropzone", (48, 432, 160, 36), {}), ("button", "myButton_Deploy", (48, 476, 160, 36), {}),
          ("button", "myButton_ChangeRole", (48, 520, 160, 36), {}), ("button", "myButton_Faction", (48, 564, 160, 36), {}),
          ("plate", "myPlate_ChangeRole", (216, 520, 36, 36), {"prefab": "Frame"}),
          ("plate", "myPlate_Faction", (216, 564, 36, 36), {"prefab": "Frame"})]
    for d in range(10):
        x = 272 + d * 70
        w += [("button", "myButton_Tab%d" % d, (x, 432, 64, 28), {}), ("plate", "myPlate_Tab%d" % d, (x, 464, 64, 8), {})]
    for d in range(10):
        x = 272 + d * 70
        w += [("button", "myButton_Buy%d" % d, (x, 480, 64, 64), {}), ("plate", "myPlate_Buy%d" % d, (x, 548, 64, 8), {}),
              ("label", "myText_AllUnitsPrices%d" % d, (x, 560, 64, 22), {}),
              ("label", "myTextLabel_LimitedUnitAmountLeft%03d" % d, (x, 584, 64, 22), {})]
    for d in range(9):
        x = 272 + d * 70
        w += [("button", "myButton_Ordered%d" % d, (x, 624, 64, 64), {}),
              ("plate", "myPlate_Ordered%d" % d, (x, 692, 64, 8), {}),
              ("label", "myTextLabel_OrderedUnitCount%d" % d, (x, 704, 64, 22), {})]
    return w


PAGES = [
    ("SelectTeam", "selectteam.velm", select_team),
    ("Spectator", "spectator.velm", spectator),
    ("SelectRole", "selectrole.velm", select_role),
    ("CustomColorPicker", "customcolor.velm", custom_color),
    ("MatchMode_Ready", "readyscreen.velm", ready),
    ("Ingame_Options", "ingameoptions.velm", lambda: ingame(("myButton_Controls", "myButton_Audio", "myButton_Game"))),
    ("Ingame_Exit", "ingameexit.velm", lambda: ingame(("myButton_ExitToMenu", "myButton_ExitToWindows"))),
    ("Ingame_LoadPopup", "loadgame.velm", load_game),
    ("Ingame_SavePopup", "savegame.velm", save_game),
    ("GameEnd", "gameend.velm", game_end),
    ("SaveReplay", "savereplay.velm", save_replay),
    ("ReplayControl", "replaycontrol.velm", replay_control),
    ("Summary", "summary.velm", summary),
    ("MatchMode_AssaultWait", "assaultwait.velm", assault_wait),
    ("MissionEnd", "missionsplash.velm", splash),
    ("MissionEnd_Objectives", "missionend.velm", mission_end),
    ("MissionEnd_Stats", "missionstats.velm", mission_stats),
    ("Reinforcements_Menu", "reinforcements.velm", reinforcements),
]


def document(page, widgets):
    lines = ["INCLUDE menus.velmtype", "SYP_GuiFile myGuiFile", "{", "\tmyGuis", "\t{", "\t\tSYP_Gui %s" % page, "\t\t{",
             "\t\t\tmyName %s" % page, "\t\t\tmyWidgets", "\t\t\t{"]
    for kind, name, rect, extra in widgets:
        lines += ["\t\t\t\t%s %s" % (KINDS[kind], name), "\t\t\t\t{"]
        lines += ["\t\t\t\t\t%s %s" % (k, v) for k, v in members(kind, rect, extra)]
        lines.append("\t\t\t\t}")
    lines += ["\t\t\t}", "\t\t}", "\t}", "}"]
    return "\n".join(lines) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else HERE
    with open(os.path.join(folder, "menus.velmtype"), "w") as f:
        f.write(TYPES)
    for page, name, make in PAGES:
        with open(os.path.join(folder, name), "w") as f:
            f.write(document(page, make()))


if __name__ == "__main__":
    main()
