"""The package target's own step, tools/package.py with the arguments the
build gives it (package-step.txt in the build tree, one a line), run again
into a folder of its own with some of them changed: the tests sign, or make
an older version, through the very step a release goes through, without a
second build."""

import os
import re
import subprocess

SIGNING_OPTIONS = ("--pkcs12", "--password-file", "--timestamp-url")
SIGNING_ENVIRONMENT = ("TORVANE_SIGN_PKCS12", "TORVANE_SIGN_PASSWORD_FILE", "TORVANE_SIGN_TIMESTAMP_URL")


def arguments(build_dir):
    """(the program and script, {option: value} in their order)."""
    with open(os.path.join(build_dir, "package-step.txt"), encoding="utf-8") as f:
        words = f.read().splitlines()
    head, rest = words[:2], words[2:]
    return head, dict(zip(rest[0::2], rest[1::2]))


def option(build_dir, name):
    return arguments(build_dir)[1][name]


def run(build_dir, out_dir, environment=None, **changes):
    """Runs the step into out_dir; changes maps an option (version, scr,
    pkcs12, ...: dashes as underscores) to its value. Signing comes only from
    the changes and environment given here, never from the caller's own.
    Returns the finished process, its output as text."""
    head, options = arguments(build_dir)
    for name in SIGNING_OPTIONS:
        options.pop(name, None)
    for name, value in changes.items():
        options["--" + name.replace("_", "-")] = value
    options["--out-dir"] = out_dir
    env = {k: v for k, v in os.environ.items() if k not in SIGNING_ENVIRONMENT}
    env.update(environment or {})
    command = head + [word for pair in options.items() for word in pair]
    return subprocess.run(command, env=env, capture_output=True, text=True)


def older_version(version):
    """A version below this one, as a previous release would have."""
    major, minor, patch = (int(v) for v in re.fullmatch(r"(\d+)\.(\d+)\.(\d+)", version).groups())
    if patch:
        return "%d.%d.%d" % (major, minor, patch - 1)
    if minor:
        return "%d.%d.0" % (major, minor - 1)
    return "%d.99.0" % (major - 1)
