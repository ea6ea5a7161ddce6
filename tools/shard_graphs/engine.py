"""What a run needs of the engine that runs its chunks (GNU parallel here or over ssh, or one
Slurm array job): start the pending chunks, report those that ended as they end, stop them all,
and say what went wrong when chunks never finished."""
import abc


class Engine(abc.ABC):
    @abc.abstractmethod
    def start(self, pending):
        """Starts the chunks of `pending` (in increasing order)."""

    @abc.abstractmethod
    def poll(self, timeout):
        """Waits up to `timeout` seconds; returns the chunks that ended since the last look,
        each recorded in the work folder."""

    @abc.abstractmethod
    def running(self):
        """Whether chunks may still end."""

    @abc.abstractmethod
    def halt(self):
        """Stops every chunk that runs, and waits until they have stopped."""

    @abc.abstractmethod
    def finish(self):
        """After the engine ended: the chunks that ended since the last look."""

    @abc.abstractmethod
    def missing_line(self, missing, count, first):
        """The line for `missing` of the `count` chunks that never finished, `first` the label
        of the first of them."""

    def failure(self):
        """A line for a failure of the engine's own that no chunk shows, or None."""
        return None

    def counts(self):
        """(pending, running) tasks for --progress, or None where the engine has no queue."""
        return None
