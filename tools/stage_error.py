"""The one error a build stage raises for a fault in the sources or in what an earlier stage
wrote; its message names the file and the entry at fault. The package build reports it and
stops."""


class StageError(Exception):
    pass
