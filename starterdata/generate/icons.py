"""(placeholder)"""


def make(aWriter, aScratch, anIconFolder):
    pass
