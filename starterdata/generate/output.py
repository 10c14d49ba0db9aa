"""The one writer every generator of the starter data set writes through.

A file is rewritten only when its bytes change (so a rebuild leaves the data
folder's dates alone), two writers of one path must agree, and every file is
remembered for the set's list of contents."""

import os


class Writer:
    def __init__(self, aRoot):
        self.root = aRoot
        self.files = {}

    def path(self, aRelative):
        return os.path.join(self.root, aRelative)

    def write(self, aRelative, someBytes):
        if isinstance(someBytes, str):
            someBytes = someBytes.encode("utf-8")
        locKey = aRelative.lower()
        if locKey in self.files and self.files[locKey][1] != someBytes:
            raise SystemExit("starter data: %s is made twice with different contents" % aRelative)
        self.files[locKey] = (aRelative, someBytes)
        locPath = self.path(aRelative)
        os.makedirs(os.path.dirname(locPath), exist_ok=True)
        if os.path.exists(locPath):
            with open(locPath, "rb") as locOld:
                if locOld.read() == someBytes:
                    return
        locTemporary = locPath + ".new"
        with open(locTemporary, "wb") as locFile:
            locFile.write(someBytes)
        os.replace(locTemporary, locPath)

    def note(self, aRelative):
        """A file another program wrote into the folder."""
        with open(self.path(aRelative), "rb") as locFile:
            self.files[aRelative.lower()] = (aRelative, locFile.read())

    def write_manifest(self, aRelative):
        locLines = ["# The starter data set: every file, its size in bytes."]
        for locName, locBytes in sorted(self.files.values()):
            locLines.append("%s %d" % (locName, len(locBytes)))
        self.write(aRelative, "\n".join(locLines) + "\n")
