"""The README's commands, as written, in one fresh clone of the sources.

Every line of every ```sh block of the clone's README.md is a command (a
comment may follow after "  #"). Each is run in the clone's top folder, in
the README's order, unless NOT_RUN below names it with the reason; a command
the README shows that is neither run nor named, or a name the README no
longer shows, fails the test, so the two cannot drift apart.

    readme_commands.py SOURCE_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The long ones, and those that need the whole windows build, which the
# test command makes and tests in its own tree (this test is part of it).
WHOLE_BUILD = "needs the whole windows build, which the test command makes and runs in its own tree"
NOT_RUN = {
    "tools/test-all.sh": "the test command itself, of which this test is a part (11 to 20 minutes on two cores)",
    "cmake --preset windows -G Ninja && cmake --build --preset windows":
        "the test command makes this very build before its windows tiers; again here it would cost "
        "about 110 s of two cores (tools/run-saver.sh and the package build Torvane.scr alone in the clone)",
    "cmake --preset windows-clang -G Ninja && cmake --build --preset windows-clang":
        "the test command makes this build (about 30 s of two cores)",
    "ctest --preset windows -L win": WHOLE_BUILD,
    "ctest --preset windows -L e2e": WHOLE_BUILD + " (and holds this test)",
    "ctest --preset windows -R e2e.switches --output-on-failure": WHOLE_BUILD,
    "ctest --preset windows -R 'win.display_scale.dpi96$'": WHOLE_BUILD,
    "tools/sanitize.sh": "the test command runs it",
    "tools/fuzz.sh": "the test command runs it",
    "tools/lint.sh": "the test command runs it",
    "tools/guide-pictures.sh": WHOLE_BUILD + " (it builds it first) and rewrites docs/images",
    "cmake --preset windows -G Ninja -DTORVANE_SIGN_PKCS12=/secure/signer.p12 -DTORVANE_SIGN_PASSWORD_FILE=/secure/signer.pass":
        "needs the maker's certificate; e2e.package_signing runs the same signing step with a throw-away one",
    "osslsigncode verify -in build/windows/Torvane-1.0.0-win64.msi -CAfile ISSUER.pem":
        "needs a signed package and its issuer's certificate (e2e.package_signing verifies its own)",
    "tools/bench.sh": "about 15 minutes",
    "tools/soak.sh": "about 35 minutes",
}

# What a command's output must show besides its exit status 0.
EXPECTED = [
    (re.compile(r"^ctest --preset native$"), re.compile(r"100% tests passed, 0 tests failed out of [1-9]")),
    (re.compile(r"^tools/run-saver\.sh"), re.compile(r"saver ended with status 0")),
    (re.compile(r"sha256sum -c"), re.compile(r": OK$", re.M)),
]


def readme_commands(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    for block in re.findall(r"^```sh\n(.*?)^```", text, re.S | re.M):
        for line in block.splitlines():
            command = line.split("  #")[0].strip()
            if command:
                yield command


def main():
    source = sys.argv[1]
    work = tempfile.mkdtemp(prefix="torvane-readme.")
    clone = os.path.join(work, "clone")
    failed = 0
    try:
        subprocess.run(["git", "clone", "--quiet", source, clone], check=True)
        commands = list(readme_commands(os.path.join(clone, "README.md")))
        for stale in sorted(set(NOT_RUN) - set(commands)):
            print("FAIL  listed as not run, but the README no longer shows it: %s" % stale)
            failed += 1
        # No display: run-saver.sh then makes its own and ends the program
        # itself; nothing of the calling test's Wine or build leaks in.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WINEPREFIX", "WAYLAND_DISPLAY") and not k.startswith("CMAKE_")}
        skipped = []
        for command in commands:
            if command in NOT_RUN:
                skipped.append(command)
                continue
            start = time.monotonic()
            run = subprocess.run(["bash", "-c", command], cwd=clone, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, errors="replace", timeout=900)
            seconds = time.monotonic() - start
            wanted = [w for c, w in EXPECTED if c.search(command)]
            missing = [w.pattern for w in wanted if not w.search(run.stdout)]
            if run.returncode == 0 and not missing:
                print("PASS  %s  [%.0f s]" % (command, seconds))
            else:
                failed += 1
                print("FAIL  %s  [exit %d, %.0f s%s]" % (command, run.returncode, seconds,
                                                        ", no line " + " ".join(missing) if missing else ""))
                print("\n".join("      " + line for line in run.stdout.splitlines()[-40:]))
        for command in skipped:
            print("NOT RUN  %s: %s" % (command, NOT_RUN[command]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
