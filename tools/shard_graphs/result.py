"""A finished job as the work folder records it (done/<chunk>.status: "exit signal host")."""
from dataclasses import dataclass


@dataclass(frozen=True)
class Result:
    exit_value: int  # as the engine saw it: the packed stages (stages.py), -1 or job.LOST
    signal: int  # the signal that killed the job, 0 for none
    host: str  # where it ran
