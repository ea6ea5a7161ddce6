"""The work folder of a run: what the run is (run.json: the program, the weights, the options and
the family), the family's copy (graphs), the chunks' inputs for the cluster (chunks/), and each
finished chunk's output, standard error and status (done/<chunk>.out, .err, .status; the status
is written last, so a chunk counts as done only once all three are whole).

A folder named by --work-dir or --resume, or made for --slurm, is kept by a run that does not
finish, for --resume; a temporary one goes with the run. A finished run removes its folder unless
--keep-work is given."""
import json
import os
import shlex
import shutil
import tempfile
from typing import Any

from . import folder_lock, sweeper
from .messages import NAME, Failure, cannot_write_folder, fail, printable, system_reason
from .options import VERSION, Options
from .result import Result

RECORD = "run.json"


class WorkFolder:
    def __init__(self, path: str, kept: bool, temporary: bool) -> None:
        self.path = path
        self.kept = kept  # left for --resume when the run does not finish
        self.temporary = temporary
        self.done = os.path.join(path, "done")
        self.known: dict[int, Result] = {}  # chunk: its Result, as recorded or read
        self.lock = folder_lock.take(path)

    def lock_descriptors(self) -> tuple[int, ...]:
        """What a child must hold for the folder to stay taken while it runs."""
        return (self.lock,)

    def sub(self, *names: str) -> str:
        return os.path.join(self.path, *names)

    def output(self, chunk: int) -> str:
        return os.path.join(self.done, "%d.out" % chunk)

    def errors(self, chunk: int) -> str:
        return os.path.join(self.done, "%d.err" % chunk)

    def status(self, chunk: int) -> str:
        return os.path.join(self.done, "%d.status" % chunk)

    def result(self, chunk: int) -> Result | None:
        """The chunk's Result, or None while it has none."""
        if chunk in self.known:
            return self.known[chunk]
        try:
            with open(self.status(chunk), "rb") as status:
                words = status.read().decode("utf-8", "replace").rstrip("\n").split(" ", 2)
            result = Result(int(words[0]), int(words[1]), words[2] if len(words) > 2 else "")
        except (OSError, ValueError, IndexError):
            return None
        self.known[chunk] = result
        return result

    def forget(self, chunk: int) -> None:
        """Removes what the chunk left, to run it again."""
        self.known.pop(chunk, None)
        for path in (self.status(chunk), self.output(chunk), self.errors(chunk)):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass

    def record(self, chunk: int, output: str, errors: str, exit_value: int, signal: int,
               host: str) -> None:
        """Moves a job's output and standard error in, then writes its status."""
        for source, target in ((output, self.output(chunk)), (errors, self.errors(chunk))):
            try:
                os.replace(source, target)
            except FileNotFoundError:
                open(target, "wb").close()
        self.write_status(chunk, "%d %d %s\n" % (exit_value, signal, host))
        self.known[chunk] = Result(exit_value, signal, host)

    def write_status(self, chunk: int, text: str) -> None:
        part = self.status(chunk) + ".part"
        try:
            with open(part, "w", encoding="utf-8", errors="surrogateescape") as status:
                status.write(text)
            os.replace(part, self.status(chunk))
        except OSError as error:
            cannot_write_folder(self.path, error)

    def save_run(self, run: dict[str, Any]) -> None:
        try:
            with open(self.sub(RECORD), "w", encoding="utf-8", errors="surrogateescape") as f:
                json.dump(dict(run, version=VERSION), f, indent=1, sort_keys=True)
                f.write("\n")
        except OSError as error:
            cannot_write_folder(self.path, error)

    def load_run(self) -> dict[str, Any]:
        try:
            with open(self.sub(RECORD), encoding="utf-8", errors="surrogateescape") as f:
                run = json.load(f)
            if not isinstance(run, dict):
                raise ValueError
            return run
        except (OSError, ValueError):
            fail("%s holds no run of %s to resume" % (printable(self.path), NAME))

    def remove(self) -> None:
        shutil.rmtree(self.path, ignore_errors=True)


def make_folder(path: str) -> None:
    os.makedirs(path, exist_ok=True)


def create(options: Options, engine_is_slurm: bool) -> WorkFolder:
    """The run's folder: --resume's, --work-dir's (new or empty), or a new one."""
    named = options.resume if options.resume is not None else options.work_dir
    if engine_is_slurm and named is not None and any(c in os.path.abspath(named) for c in "%\\"):
        # Slurm reads them as file name patterns in the job's folder and its files.
        fail("with --slurm the work folder's name may not hold '%%' or '\\': %s"
             % printable(os.path.abspath(named)))
    if options.resume is not None:
        path = os.path.abspath(options.resume)
        if not os.path.isdir(path):
            fail("cannot resume %s: it is not a folder" % printable(options.resume))
        folder = WorkFolder(path, True, False)
    elif options.work_dir is not None:
        path = os.path.abspath(options.work_dir)
        try:
            os.mkdir(path)
            folder = WorkFolder(path, True, False)
        except FileExistsError:
            if not os.path.isdir(path):
                fail("%s is not an empty folder; --resume=%s goes on with a run in it"
                     % (printable(options.work_dir), printable(options.work_dir)))
            # A run that holds the folder is named before the folder is found not empty.
            existed = os.path.exists(os.path.join(path, folder_lock.LOCK))
            folder = WorkFolder(path, True, False)
            if existed or set(os.listdir(path)) != {folder_lock.LOCK}:
                if not existed:
                    os.unlink(os.path.join(path, folder_lock.LOCK))
                fail("%s is not an empty folder; --resume=%s goes on with a run in it"
                     % (printable(options.work_dir), printable(options.work_dir)))
        except OSError as error:
            fail("cannot make the work folder %s: %s"
                 % (printable(options.work_dir), system_reason(error)))
    else:
        # The nodes of a cluster do not share /tmp; a folder here is what they most likely see.
        where = os.getcwd() if engine_is_slurm else os.environ.get("TMPDIR") or "/tmp"
        try:
            path = tempfile.mkdtemp(prefix=NAME + ".", dir=where)
        except OSError as error:
            fail("cannot make a %s folder in %s: %s"
                 % ("work" if engine_is_slurm else "temporary", printable(where),
                    system_reason(error)))
        try:
            folder = WorkFolder(path, engine_is_slurm or options.keep_work, not engine_is_slurm)
        except Failure:
            shutil.rmtree(path, ignore_errors=True)
            raise
        if not folder.kept:
            sweeper.watch(path)
    try:
        make_folder(folder.done)
    except OSError as error:
        cannot_write_folder(path, error)
    return folder


def take_operands(options: Options, folder: WorkFolder) -> None:
    """For --resume=DIR alone: PROGRAM, the weights, the family and PROGRAM's options as the
    folder's run recorded them; the family of a file is the folder's copy of it."""
    saved = folder.load_run()
    try:
        program = saved["program"]
        options.program = str(program.get("path") or program["name"])
        options.weights = " ".join(str(int(value)) for value in saved["weights"])
        source = saved["source"]
        if "geng" in source:
            options.geng = [str(word) for word in source["geng"]]
            options.parts = int(source["parts"])
        else:
            options.file = folder.sub("graphs")
        passed = saved["options"]
        options.keep_going = options.keep_going or "--keep-going" in passed
        options.explain = options.explain or "--explain" in passed
        options.values = options.values or "--values" in passed
        options.summary = options.summary or (bool(saved["summary"]) and options.worst is None)
    except (KeyError, TypeError, ValueError, AttributeError):
        fail("%s holds no run of %s to resume" % (printable(folder.path), NAME))


def same_run(saved: dict[str, Any], run: dict[str, Any], folder_name: str) -> None:
    """Refuses a folder made for another program, weights, family or options."""
    names = {"program": "the program", "weights": "the weights", "source": "the family",
             "options": "PROGRAM's options", "summary": "--summary or --worst", "chunk": "-n"}
    for key, what in names.items():
        if key == "chunk" and run.get(key) is None:
            continue
        if saved.get(key) != run.get(key):
            fail("%s was made for another run: %s differ%s%s" % (
                printable(folder_name), what, "" if what.endswith("s") else "s",
                programs_told(saved.get(key), run.get(key)) if key == "program" else ""))


def programs_told(saved: Any, now: Any) -> str:
    """The two programs of a refused resume, as far as the records name them."""
    def told(program: Any) -> str:
        if not isinstance(program, dict):
            return "?"
        if "path" in program:
            return "%s, sha256 %s" % (printable(str(program["path"])),
                                      str(program.get("sha256", "?"))[:16])
        return printable(str(program.get("name", "?")))
    return " (the folder's: %s; this one: %s)" % (told(saved), told(now))


def resume_command(options: Options, path: str) -> str:
    """The command that goes on with the run in the folder at `path`: the run's own options and
    operands, with --resume in place of --work-dir."""
    words = [NAME, "--resume=" + path]
    for option, value in (("-n", options.chunk), ("-j", options.jobs)):
        if value:
            words += [option, str(value)]
    for login in options.sshlogins:
        words += ["-S", login]
    if options.geng is not None:
        words += ["--geng=" + " ".join(options.geng), "--parts=%d" % options.parts]
    if options.slurm:
        words.append("--slurm")
    words += ["--sbatch=" + option for option in options.sbatch]
    if options.worst is not None:
        words.append("--worst=" + options.worst)
    for flag in ("keep_work", "summary", "progress", "keep_going", "explain", "values"):
        if getattr(options, flag):
            words.append("--" + flag.replace("_", "-"))
    operands = [options.program, options.weights]
    if options.file is not None:
        operands.append(options.file)
    if options.program.startswith("-"):
        words.append("--")
    return " ".join(shlex.quote(word) for word in words + operands)
