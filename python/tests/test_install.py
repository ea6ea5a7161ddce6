"""What `cmake --install` puts in place for Python: the package in
lib/python3/dist-packages, which imports from there alone and runs its workers."""

import os
import subprocess
import sys


def test_installed_module_imports_and_runs(tmp_path):  # type: ignore[no-untyped-def]
    subprocess.run(["cmake", "--install", os.environ["SUITE_BIN_DIR"], "--prefix",
                    str(tmp_path)], check=True, capture_output=True, timeout=600)
    packages = tmp_path / "lib" / "python3" / "dist-packages"
    installed = sorted(p.name for p in (packages / "small_graph_suite").iterdir())
    assert "__init__.pyi" in installed and "py.typed" in installed
    assert any(name.startswith("_core.") and name.endswith(".so") for name in installed)
    script = ("import small_graph_suite as s\n"
              "g = (3, [(0, 1), (1, 2), (2, 0)])\n"
              "print(s.__file__)\n"
              "print(''.join(r.line for r in s.evaluate([g, g], (1, 1, 1, 1), processes=2)))\n")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(packages)
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                         text=True, timeout=60, cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert run.stdout == f"{packages}/small_graph_suite/__init__.py\n" + "6 2 1 7 0 9 40\n" * 2 \
        + "\n"
