"""The command line: options and operands in any order, each checked here, so that nothing a
user types reaches a command unchecked. Counts run from 1 to 999999999."""
import re
from dataclasses import dataclass, field

from bug_address import configured_bug_address

from .messages import NAME, printable, usage_error


# The project's version, the address for bug reports and the copyright holder, as the programs
# print them (CMakeLists.txt sets theirs; the shard tests compare the two).
VERSION = "1.0.0"
BUG_ADDRESS = configured_bug_address()
LARGEST_COUNT = 999999999

USAGE = """\
Usage: {name} [OPTION]... PROGRAM WEIGHTS FILE
  or:  {name} [OPTION]... --geng=ARGS --parts=N PROGRAM WEIGHTS
Run PROGRAM (pellux or morvane) over the graph6 FILE in chunks with GNU
parallel, on this machine or on several over ssh, or as one Slurm array job,
and write the outputs in input order.

Each chunk goes to PROGRAM with the WEIGHTS line (four integers, one argument)
in front: read by PROGRAM itself (--graph6) for a FILE of graph6 lines and for
--geng, else through 'nauty-listg -e -q'. For a family in which no graph fails,
the output equals that of one single run, byte for byte. A failing graph stops
only its own chunk; the other chunks go on and their lines are all written.
FILE is read as one run of nauty-listg reads it (graph6, sparse6, incremental
sparse6, digraph6, a header on the first line), but that PROGRAM refuses a
graph6 line whose padding bits are not 0; '-' is standard input. A line ending
in CR LF is read as one ending in LF.

Options:
  -n, --chunk=N          N graphs per chunk (default: about four chunks for
                         every job slot)
  -j, --jobs=N           N jobs at a time on each machine (default: one for
                         each processor); with --slurm, at most N tasks
                         running at a time
  -S, --sshlogin=LOGIN   add a machine in GNU parallel's --sshlogin form (':'
                         is this one); each needs PROGRAM on its PATH, or at
                         the same absolute path (and nauty-geng for --geng,
                         nauty-listg for a FILE with sparse6 or digraph6)
      --geng=ARGS        in place of FILE: the family 'nauty-geng ARGS'
                         writes, in the parts that --parts sets; each job
                         makes its part itself with 'nauty-geng ARGS r/N'
                         (ARGS split at spaces, never read by a shell, and
                         without a res/mod of their own)
      --parts=N          N parts for --geng, run and written in order of r
      --slurm            run the chunks as one Slurm array job (sbatch --wait)
      --sbatch=OPTION    pass OPTION to sbatch (a partition, a time limit, an
                         account); may be given more than once
      --work-dir=DIR     keep the chunks and their results in DIR (a folder
                         that does not exist yet, or an empty one); with
                         --slurm it must be shared by the nodes (default: a
                         temporary folder, and with --slurm a new folder in
                         the current directory)
      --resume=DIR       go on with the run that DIR holds: run the chunks
                         without a finished result, then write the whole
                         output (same PROGRAM, WEIGHTS, FILE and options;
                         alone, without them, those of DIR's run)
      --keep-work        keep the work folder after a finished run as well
      --summary          at the end, one line on standard error as PROGRAM
                         writes it, over the whole family
      --worst=FILE       write the line of the graph with the smallest value
                         to FILE
      --progress         report on standard error at most once a second:
                         chunks and graphs done, graphs per second, the time
                         so far and an estimate of the time left
      --keep-going       pass --keep-going to PROGRAM: a failing graph gets
                         the line '-' and its chunk goes on, so lines stay
                         aligned with the graphs
      --explain          pass --explain to PROGRAM; the graphs it names are
                         counted over the whole family
      --values           pass --values to PROGRAM: each result line ends with
                         the graph's exact value P/Q (--summary then takes
                         the smallest from these fields)
  -h, --help             display this help and exit
      --version          output version information and exit

Exit status:
  0      every chunk ran its stages (nauty-geng, nauty-listg where it reads
         the chunk, PROGRAM) to the end with status 0, and all of the output
         was written
  1      the first failing chunk in input order holds bad input (a line that
         its reading refuses, or input PROGRAM ends with status 1)
  2      the first failing chunk in input order holds a graph that failed a
         test
  3      {name} could not do its work: a bad option, a missing tool,
         FILE unreadable, parallel, ssh or Slurm failed, a stage killed, or
         standard output failed
  128+N  stopped by signal N (INT, TERM or HUP): the jobs are stopped (the
         Slurm job cancelled); the lines already written stay

Each failing chunk gets one line on standard error that names it, its graphs
and the stage that failed. A run that does not finish keeps a work folder
named by --work-dir, or made for --slurm, and names the command that resumes
it.
"""
BUG_LINE = "\nReport bugs to: {bug_address}\n"

VERSION_TEXT = """\
{name} (small-graph-suite) {version}
Copyright (C) 2026 The small-graph-suite developers.
License Apache-2.0: Apache License, Version 2.0
<https://www.apache.org/licenses/LICENSE-2.0>.
This is free software: you are free to change and redistribute it.
It comes WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND.
"""

# White space as the C locale's isspace knows it, and four integers separated by it.
SPACE = "[ \t\n\v\f\r]"
WEIGHTS = re.compile(r"{0}*([+-]?[0-9]+{0}+){{3}}[+-]?[0-9]+{0}*".format(SPACE))
COUNT = re.compile(r"[1-9][0-9]{0,8}")
RES_MOD = re.compile(r"[0-9]+/[0-9]+")

VALUED = {"-n": "chunk", "--chunk": "chunk", "-j": "jobs", "--jobs": "jobs",
          "-S": "sshlogin", "--sshlogin": "sshlogin", "--geng": "geng", "--parts": "parts",
          "--sbatch": "sbatch", "--work-dir": "work_dir", "--resume": "resume",
          "--worst": "worst"}
FLAGS = {"--keep-going": "keep_going", "--explain": "explain", "--values": "values",
         "--summary": "summary",
         "--progress": "progress", "--slurm": "slurm", "--keep-work": "keep_work",
         "-h": "help", "--help": "help", "--version": "version"}
# sbatch options that the tool sets itself, or that would take the job out of its hands, and
# sbatch's short options that take no value (a cluster of them may hide one of the former).
SBATCH_OWN_LONG = ("--array", "--wait", "--wrap", "--output", "--error", "--chdir", "--job-name",
                   "--parsable", "--export")
SBATCH_OWN_SHORT = "aWoeDJ"
SBATCH_FLAGS = "QvHIOhsV"
# A login: a host, user@host, or an ssh command in words, with no character a shell reads.
LOGIN = re.compile(r"[A-Za-z0-9@.:/_+=,%~ -]+")


@dataclass
class Options:
    chunk: int = 0  # 0: the default
    jobs: int = 0  # 0: the default
    sshlogins: list[str] = field(default_factory=list)
    geng: list[str] | None = None  # the words of ARGS
    parts: int = 0
    sbatch: list[str] = field(default_factory=list)
    work_dir: str | None = None
    resume: str | None = None
    worst: str | None = None
    keep_going: bool = False
    explain: bool = False
    values: bool = False
    summary: bool = False
    progress: bool = False
    slurm: bool = False
    keep_work: bool = False
    help: bool = False
    version: bool = False
    program: str = ""
    weights: str = ""  # four integers, single spaces
    file: str | None = None
    arguments: list[str] = field(default_factory=list)  # as given, for the resume command
    # --resume=DIR alone: PROGRAM, WEIGHTS and the family as DIR's run recorded them.
    from_record: bool = False

    def weight_values(self) -> list[int]:
        """The weights as numbers, as a run records them: " 1  1 1 +1" is 1 1 1 1."""
        return [int(word) for word in self.weights.split(" ")]

    def program_options(self) -> list[str]:
        """What PROGRAM gets on its command line besides the input."""
        return [name for name, on in (("--keep-going", self.keep_going),
                                      ("--explain", self.explain),
                                      ("--values", self.values)) if on]

    def collects_summary(self) -> bool:
        return self.summary or self.worst is not None


def count(option: str, value: str) -> int:
    if not COUNT.fullmatch(value):
        usage_error("%s needs a count from 1 to %d, not '%s'"
                    % (option, LARGEST_COUNT, printable(value)))
    return int(value)


def sshlogin(value: str) -> str:
    """A login in parallel's form: [@group/][N/]login[,...], N a count when given."""
    # '' runs nothing and '-' would read logins from the graphs on standard input.
    if value in ("", "-"):
        usage_error("'%s' is not an sshlogin" % value)
    if not LOGIN.fullmatch(value):
        usage_error("'%s' is not an sshlogin: a login holds no character a shell reads"
                    % printable(value))
    for part in value.split(","):
        part = re.sub(r"^@[^/]*/", "", part)
        count_text = part.split(" ")[0].partition("/")
        if count_text[1] and count_text[0] and not count_text[0].isdigit():
            usage_error("'%s' is not an sshlogin: what comes before '/' is a job count"
                        % printable(value))
        slots = re.match(r"([0-9]+)/", part)
        if slots and not COUNT.fullmatch(slots.group(1)):
            usage_error("the job count of the sshlogin '%s' must be from 1 to %d"
                        % (printable(value), LARGEST_COUNT))
    return value


def sbatch_own(value: str) -> bool:
    """Whether an sbatch word sets what the tool sets: one of those options, in full, as a
    prefix getopt takes for it, or as a short option alone, attached or in a cluster."""
    if value.startswith("--"):
        name = value.split("=", 1)[0]
        return len(name) > 2 and any(own.startswith(name) for own in SBATCH_OWN_LONG)
    if value.startswith("-"):
        for letter in value[1:]:
            if letter in SBATCH_OWN_SHORT:
                return True
            if letter not in SBATCH_FLAGS:
                return False  # an option with a value: the rest is that value
    return False


def geng_words(value: str) -> list[str]:
    words = value.split()
    if not words:
        usage_error("--geng needs the arguments of nauty-geng")
    for word in words:
        if RES_MOD.fullmatch(word):
            usage_error("--geng makes the parts itself: '%s' cannot be a res/mod of ARGS"
                        % printable(word))
        if "{" in word or "}" in word:  # no nauty-geng argument holds one
            usage_error("'%s' cannot be an argument of nauty-geng here" % printable(word))
    return words


def take(options: Options, key: str, option: str, value: str) -> None:
    if key == "chunk":
        options.chunk = count(option, value)
    elif key == "jobs":
        options.jobs = count(option, value)
    elif key == "parts":
        options.parts = count(option, value)
    elif key == "sshlogin":
        options.sshlogins.append(sshlogin(value))
    elif key == "geng":
        options.geng = geng_words(value)
    elif key == "sbatch":
        if not value or sbatch_own(value):
            usage_error("'%s' cannot be passed to sbatch: %s sets it"
                        % (printable(value), NAME) if value else "--sbatch needs an option")
        options.sbatch.append(value)
    elif value == "":
        usage_error("%s needs a folder or file name" % option)
    else:
        setattr(options, key, value)


def split(argument: str) -> tuple[str, str | None]:
    """An option word as (option, value or None): --name=value, -nVALUE or the option alone."""
    if argument.startswith("--") and "=" in argument:
        name, value = argument.split("=", 1)
        return name, value
    if len(argument) > 2 and argument[:2] in ("-n", "-j", "-S"):
        return argument[:2], argument[2:]
    return argument, None


def parse(arguments: list[str]) -> Options:
    """Options and operands in any order, as GNU getopt takes them: "--" ends the options, and
    a word that begins with '-' is an operand where it is '-' (standard input), four
    integers (weights such as "-1 1 1 1"), or no option and after PROGRAM and WEIGHTS."""
    options = Options(arguments=list(arguments))
    rest = list(arguments)
    found: list[str] = []
    while rest:
        argument = rest[0]
        if argument == "--":
            rest.pop(0)
            found += rest
            rest = []
            break
        if not argument.startswith("-") or argument == "-" or WEIGHTS.fullmatch(argument):
            found.append(rest.pop(0))
            continue
        rest.pop(0)
        option, value = split(argument)
        if option in VALUED:
            if value is None:
                if not rest:
                    usage_error("option '%s' needs a value" % option)
                value = rest.pop(0)
            take(options, VALUED[option], option, value)
        elif option in FLAGS:
            if value is not None:
                usage_error("option '%s' takes no value" % option)
            setattr(options, FLAGS[option], True)
            if option in ("-h", "--help", "--version"):
                return options
        elif len(found) >= 2:  # after PROGRAM and WEIGHTS: FILE, whose name begins with '-'
            found.append(argument)
        else:
            usage_error("unknown option '%s'" % printable(argument))
    operands(options, found)
    combinations(options)
    return options


def operands(options: Options, rest: list[str]) -> None:
    if not rest and options.resume is not None and options.geng is None:
        options.from_record = True  # the folder's run.json names them
        return
    expected = 2 if options.geng is not None else 3
    if len(rest) != expected:
        usage_error("expected PROGRAM WEIGHTS%s, found %d arguments"
                    % ("" if expected == 2 else " FILE", len(rest)))
    program, weights = rest[0], rest[1]
    if not program:
        usage_error("'%s' cannot be a PROGRAM here" % printable(program))
    if not WEIGHTS.fullmatch(weights):
        usage_error("the weights must be four integers in one argument, not '%s'"
                    % printable(weights))
    options.program = program
    options.weights = " ".join(re.split(SPACE + "+", weights.strip(" \t\n\v\f\r")))
    if expected == 3:
        options.file = rest[2]


# The programs read each weight as a signed 64-bit integer and refuse any other.
WEIGHT_RANGE = (-2**63, 2**63 - 1)


def weights_refused(values: list[int]) -> str | None:
    """Why the programs would refuse these weights, or None."""
    low, high = WEIGHT_RANGE
    for place, value in enumerate(values, start=1):
        if not low <= value <= high:
            return "weight %d of 4, %d, is out of range (%d to %d)" % (place, value, low, high)
    return None


def combinations(options: Options) -> None:
    if (options.geng is None) != (options.parts == 0):
        usage_error("--geng and --parts go together")
    if options.geng is not None and options.chunk:
        usage_error("--chunk does not apply to --geng: each part is a chunk")
    if options.slurm and options.sshlogins:
        usage_error("--slurm and --sshlogin exclude each other")
    if options.sbatch and not options.slurm:
        usage_error("--sbatch needs --slurm")
    if options.work_dir is not None and options.resume is not None:
        usage_error("--work-dir and --resume exclude each other: --resume names the folder")
