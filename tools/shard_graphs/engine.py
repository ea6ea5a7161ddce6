"""What a run needs of the engine that runs its chunks (GNU parallel here or over ssh, or one
Slurm array job): start the pending chunks, report those that ended as they end, stop them all,
and say what went wrong when chunks never finished."""
import abc
from typing import Iterable


class Engine(abc.ABC):
    @abc.abstractmethod
    def start(self, pending: list[int]) -> None:
        """Starts the chunks of `pending` (in increasing order)."""

    @abc.abstractmethod
    def poll(self, timeout: float) -> Iterable[int]:
        """Waits up to `timeout` seconds; returns the chunks that ended since the last look,
        each recorded in the work folder."""

    @abc.abstractmethod
    def running(self) -> bool:
        """Whether chunks may still end."""

    @abc.abstractmethod
    def halt(self) -> None:
        """Stops every chunk that runs, and waits until they have stopped."""

    @abc.abstractmethod
    def finish(self) -> Iterable[int]:
        """After the engine ended: the chunks that ended since the last look."""

    @abc.abstractmethod
    def missing_line(self, missing: int, count: int, first: str) -> str:
        """The line for `missing` of the `count` chunks that never finished, `first` the label
        of the first of them."""

    def failure(self) -> str | None:
        """A line for a failure of the engine's own that no chunk shows, or None."""
        return None

    def counts(self) -> tuple[int, int] | None:
        """(pending, running) tasks for --progress, or None where the engine has no queue."""
        return None
