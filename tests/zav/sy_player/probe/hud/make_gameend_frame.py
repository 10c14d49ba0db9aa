#!/usr/bin/env python3
"""Writes gameend_frame.png: the game-end page of gameend_frame.probe as the
page's rules say it looks, drawn with Pillow from gameend.velm's rectangles.
The page is white and its labels white text, so what shows is the coloured
plates: the own side's flag and the enemy's, the three buttons, each top-role
row's plate in its role's colour, and the role plate of every filled score
row. The rows come from the script's players and scores: the players who
count (not watching) sorted by total score, highest first, fill the own or
the enemy column (at most 8 each) from the top, each plate in the colour of
the role its score line names. Rank plates are white ("Frame").
Usage: make_gameend_frame.py [output]"""
import os
import sys

from PIL import Image, ImageDraw

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_benchmark_frame import rectangle, widgets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {"Blue": (0, 0, 255), "Red": (255, 0, 0), "Green": (0, 255, 0), "Solid": (255, 255, 255),
           "Frame": (255, 255, 255)}


def scenario(script):
    roles, players, scores, local = [], {}, {}, 0
    for line in open(script):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "role":
            roles.append((int(w[1]), w[3]))
        elif w[0] == "player":
            players[int(w[1])] = (int(w[2]), len(w) > 4 and w[4] == "spectator")
        elif w[0] == "score":
            scores[int(w[1])] = (int(w[2]), int(w[3]))
        elif w[0] == "localslot":
            local = int(w[1])
    return roles, players, scores, local


def plates(script):
    """(widget name, prefab) of every coloured plate the page shows."""
    roles, players, scores, local = scenario(script)
    prefab = dict(roles)
    own_team = players[local][0]
    out = [("myPlate_PlayerTeamFlag", "Blue" if own_team == 1 else "Red"),
           ("myPlate_EnemyTeamFlag", "Red" if own_team == 1 else "Blue")]
    for n, (rid, p) in enumerate(roles[:4]):
        out.append(("myPlate_TopRole_0%u" % (n + 1), p))
    counting = [s for s in sorted(players) if not players[s][1]]
    ranked = sorted(counting, key=lambda s: -scores.get(s, (0, 0))[1])
    own = [s for s in ranked if players[s][0] == own_team][:8]
    enemy = [s for s in ranked if players[s][0] != own_team][:8]
    for n, s in enumerate(own):
        out.append(("myPlate_TeamMemberRole0%u" % (n + 1), prefab[scores[s][0]]))
    for n, s in enumerate(enemy):
        out.append(("myPlate_EnemyPlayerRole0%u" % (n + 1), prefab[scores[s][0]]))
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "gameend_frame.png")
    rects = dict((n, rectangle(m)) for _, n, m in widgets(os.path.join(HERE, "gameend.velm")))
    kinds = dict((n, k) for k, n, _ in widgets(os.path.join(HERE, "gameend.velm")))
    im = Image.new("RGB", (1024, 768), (255, 255, 255))
    d = ImageDraw.Draw(im)
    for name in (n for n, k in kinds.items() if k == "SYP_Button"):
        d.rectangle(rects[name], fill=COLOURS["Blue"])
    for name, p in plates(os.path.join(HERE, "gameend_frame.probe")):
        d.rectangle(rects[name], fill=COLOURS[p])
    im.save(out)


if __name__ == "__main__":
    main()
