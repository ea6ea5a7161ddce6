"""The Slurm engine: one array job, `sbatch --wait --array`, whose task r runs the chunk pipeline
on chunk r. The chunks' inputs (chunks/<r>) and the tasks' results (done/) live in the work
folder, which the nodes must share; a task writes its output and standard error, then its
status, so a task killed on the way leaves no status and its chunk counts as not run. The tool
follows done/ while the job runs, and a stop cancels the job (scancel)."""
import os
import select
import subprocess

from .job import quoted
from .messages import fail, printable, stderr, system_reason

TASK = """#!/bin/sh
# One task of a shard-graphs array job: chunk $SLURM_ARRAY_TASK_ID of the run in this folder.
c=${{SLURM_ARRAY_TASK_ID:?}}
d={done}
( {job} ) <{input} >"$d/$c.out.part" 2>"$d/$c.err.part"
v=$?
mv -f "$d/$c.out.part" "$d/$c.out" && mv -f "$d/$c.err.part" "$d/$c.err" &&
  printf '%s 0 %s\\n' "$v" "${{SLURMD_NODENAME:-slurm}}" >"$d/$c.status.part" &&
  mv -f "$d/$c.status.part" "$d/$c.status"
"""


def ranges(indices):
    """Array indices in sbatch's form: 0-4,7,9-12."""
    parts = []
    at = 0
    while at < len(indices):
        end = at
        while end + 1 < len(indices) and indices[end + 1] == indices[end] + 1:
            end += 1
        parts.append(str(indices[at]) if end == at else "%d-%d" % (indices[at], indices[end]))
        at = end + 1
    return ",".join(parts)


class SlurmEngine:
    name = "Slurm"

    def __init__(self, folder, family, job, jobs, sbatch_options, stopper):
        self.folder = folder
        self.family = family
        self.job = job  # the chunk pipeline; "$c" is the task's chunk
        self.jobs = jobs
        self.sbatch_options = sbatch_options
        self.stopper = stopper
        self.process = None
        self.job_id = None
        self.id_text = b""
        self.pending = set()
        self.errors_done = 0

    def start(self, pending):
        self.pending = set(pending)
        try:
            os.makedirs(self.folder.sub("slurm"), exist_ok=True)
            if hasattr(self.family, "graphs_path"):
                os.makedirs(self.folder.sub("chunks"), exist_ok=True)
                for index, pieces in self.family.inputs(pending):
                    self.stopper.check()
                    with open(self.folder.sub("chunks", str(index)), "wb") as chunk:
                        for piece in pieces:
                            chunk.write(piece)
                source = quoted(self.folder.sub("chunks")) + '/"$c"'
            else:
                source = "/dev/null"
            task = self.folder.sub("task.sh")
            with open(task, "w", encoding="utf-8", errors="surrogateescape") as script:
                script.write(TASK.format(done=quoted(self.folder.done), job=self.job,
                                         input=source))
            os.chmod(task, 0o755)
            errors = open(self.folder.sub("slurm", "sbatch.err"), "wb")
        except OSError as error:
            fail("cannot write in the work folder %s: %s"
                 % (printable(self.folder.path), system_reason(error)))
        array = ranges(sorted(pending)) + ("%%%d" % self.jobs if self.jobs else "")
        command = ["sbatch", "--parsable", "--wait", "--array=" + array,
                   "--job-name=shard-graphs", "--chdir=" + self.folder.path,
                   "--output=" + self.folder.sub("slurm", "%A_%a.log")]
        command += self.sbatch_options + [task]
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.PIPE, stderr=errors,
                                            start_new_session=True)
        except OSError as error:
            fail("cannot run sbatch: %s" % system_reason(error))
        finally:
            errors.close()
        os.set_blocking(self.process.stdout.fileno(), False)

    def read_id(self, timeout):
        """Waits up to `timeout` seconds for sbatch to name the job (its first line)."""
        pipe = self.process.stdout
        with self.stopper.wait():
            ready = select.select([pipe], [], [], timeout)[0]
        if not ready:
            return
        try:
            data = os.read(pipe.fileno(), 4096)
        except BlockingIOError:
            return
        self.id_text += data
        line = self.id_text.split(b"\n")[0]
        if (b"\n" in self.id_text or not data) and self.job_id is None:
            words = line.split(b";")[0].strip()
            self.job_id = words.decode() if words.isdigit() else None

    def poll(self, timeout):
        if self.job_id is None and not self.process.stdout.closed:
            self.read_id(timeout)
            if self.job_id is not None or self.process.poll() is not None:
                self.process.stdout.close()
        else:
            with self.stopper.wait():
                try:
                    self.process.wait(timeout)
                except subprocess.TimeoutExpired:
                    pass
        return self.scan()

    def scan(self):
        try:
            names = set(os.listdir(self.folder.done))
        except OSError:
            return []
        ended = sorted(index for index in self.pending if "%d.status" % index in names)
        self.pending.difference_update(ended)
        return ended

    def running(self):
        """Until sbatch sees the job end; once every task wrote its status nothing is left to
        wait for but Slurm's bookkeeping, so sbatch is stopped then (the job is not touched)."""
        if self.process is None or self.process.poll() is not None:
            return False
        if not self.pending:
            self.process.terminate()
            self.process.wait()
            return False
        return True

    def status(self):
        code = self.process.returncode
        return 128 - code if code < 0 else code

    def counts(self):
        """(pending, running) tasks of the job, or None while unknown."""
        if self.job_id is None:
            return None
        try:
            listed = subprocess.run(["squeue", "-h", "-r", "-j", self.job_id, "-o", "%t"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            return None
        states = listed.stdout.split()
        return (sum(state == b"PD" for state in states),
                sum(state in (b"R", b"CG") for state in states))

    def halt(self):
        """Cancels the job and waits for sbatch to see it end. sbatch runs in a session of its
        own, so a Ctrl-C reaches the tool alone and the cancel is the tool's."""
        if self.process is None:
            return
        if self.job_id is None and not self.process.stdout.closed:
            # sbatch names the job as soon as it is submitted; wait for that line, if it comes.
            os.set_blocking(self.process.stdout.fileno(), True)
            try:
                self.id_text += self.process.stdout.readline()
            except OSError:
                pass
            words = self.id_text.split(b"\n")[0].split(b";")[0].strip()
            self.job_id = words.decode() if words.isdigit() else None
        if self.job_id is not None:
            try:
                subprocess.run(["scancel", self.job_id], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            except (OSError, subprocess.TimeoutExpired):
                pass
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def finish(self):
        data = b""
        try:
            with open(self.folder.sub("slurm", "sbatch.err"), "rb") as errors:
                data = errors.read()
        except OSError:
            pass
        stderr.raw(data)
        return self.scan()

    def missing_line(self, missing, count, first):
        if self.job_id is None:
            return "sbatch ended with status %d and started no job: none of the %d chunks ran" % (
                self.status(), count)
        return "the Slurm job %s ended (sbatch status %d) before %d of the %d chunks finished, " \
            "the first %s" % (self.job_id, self.status(), missing, count, first)
