"""The packed stage status of the shard tool's chunk pipeline, run under /bin/sh with stand-ins
for nauty-geng, nauty-listg and PROGRAM: every exit status 0 to 255 and every signal that ends a
process, of each stage with the others clean, decodes to what that stage did. The meaning of
each outcome is written here from the stages' documented behaviour, by ranges of the status the
shell reports, not from the tool's table of case patterns.

Usage: shard_stages_test.py TOOLS_FOLDER (the folder that holds shard_graphs)."""
import os
import signal
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "tools")
from shard_graphs import job  # noqa: E402

# Each stand-in reads its input whole first, so that no other stage sees SIGPIPE, then does
# what $FAKE says: "ok", "exit:N" or "kill:N" (a signal to itself).
STAND_IN = """#!/bin/sh
cat > "${OUT:-/dev/null}"
[ "$FAKE_STAGE" = "$(basename "$0")" ] || exit 0
case $FAKE in
  exit:*) exit "${FAKE#exit:}";;
  kill:*) kill -"${FAKE#kill:}" $$; exit 0;;
esac
"""
GENG_STAND_IN = """#!/bin/sh
if [ "$FAKE_STAGE" != nauty-geng ]; then echo A_; exit 0; fi
case $FAKE in
  exit:*) exit "${FAKE#exit:}";;
  kill:*) kill -"${FAKE#kill:}" $$; exit 0;;
esac
"""
# Signals whose default action stops the process (not an end) or ignores it (the stage then
# ends with 0, which the shell reports as such).
STOPPING = {signal.SIGSTOP, signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU}
IGNORED = {signal.SIGCHLD, signal.SIGCONT, signal.SIGURG, signal.SIGWINCH}


def reported(outcome):
    """The status the shell reports ($?) for a stage's outcome."""
    kind, number = outcome
    if kind == "exit":
        return number
    return 0 if number in IGNORED else 128 + number


def program_expected(status):
    if status == 0:
        return 0, ""
    if status in (1, 2, 3):
        return min(status, 3), "prog ended with status %d" % status
    if status == 126:
        return 3, "prog could not be executed"
    if status == 127:
        return 3, "prog was not found"
    if 129 <= status <= 159:
        return 3, "prog was killed by signal %d" % (status - 128)
    if status >= 160:
        return 3, "prog was killed by a signal above 31"
    return 3, "prog ended with an unknown status"


def listg_expected(status):
    if status == 0:
        return 0, ""
    if status == 1:
        return 1, "nauty-listg ended with status 1 (a line that is not graph6)"
    if status == 128 + signal.SIGPIPE:
        return 3, "nauty-listg was killed by SIGPIPE"
    return 3, "nauty-listg failed (not found, or killed)"


def geng_expected(status):
    if status in (0, 128 + signal.SIGPIPE):
        return 0, ""
    if status == 1:
        return 3, "nauty-geng ended with status 1 (its arguments)"
    return 3, "nauty-geng failed (not found, or killed)"


def outcomes():
    found = [("exit", status) for status in range(256)]
    found += [("kill", number) for number in range(1, signal.SIGRTMAX + 1)
              if number not in STOPPING and number not in (32, 33)]  # glibc's own
    return found


class EveryStatusAndSignal(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        for name, text in (("nauty-listg", STAND_IN), ("prog", STAND_IN),
                           ("nauty-geng", GENG_STAND_IN)):
            path = os.path.join(self.folder.name, name)
            with open(path, "w") as stand_in:
                stand_in.write(text)
            os.chmod(path, 0o755)

    def tearDown(self):
        self.folder.cleanup()

    def run_job(self, generated, stage, outcome):
        script = job.script([], generated, "0/1" if generated else None)
        environment = {"PATH": self.folder.name + ":/usr/bin:/bin", "FAKE_STAGE": stage,
                       "FAKE": "%s:%d" % outcome}
        environment.update(job.variables("prog", "1 1 1 1", ["-q", "5"] if generated else None))
        ran = subprocess.run(["/bin/sh", "-c", script], input=b"" if generated else b"A_\n",
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=environment, timeout=60)
        return job.describe(ran.returncode, 0, "here", "prog")

    def check(self, generated, stage, expected):
        cases = outcomes()
        with ThreadPoolExecutor(4) as pool:
            decoded = list(pool.map(lambda outcome: self.run_job(generated, stage, outcome),
                                    cases))
        for outcome, got in zip(cases, decoded):
            with self.subTest(stage=stage, outcome=outcome):
                self.assertEqual(got, expected(reported(outcome)))

    def test_program(self):
        self.check(False, "prog", program_expected)

    def test_listg(self):
        self.check(False, "nauty-listg", listg_expected)

    def test_geng(self):
        self.check(True, "nauty-geng", geng_expected)

    def test_program_of_a_generated_part(self):
        self.check(True, "prog", program_expected)


if __name__ == "__main__":
    unittest.main()
