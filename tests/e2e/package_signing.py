"""Signing through the package step, with a throw-away code-signing
certificate made here: given the PKCS#12 file and its password file in the
environment, the step signs Torvane.scr before it goes into the zip and the
installer, and then the installer; osslsigncode verifies all three against
that certificate and refuses the program once one byte of it changed; the
password reaches osslsigncode only as a file name. Without a certificate
the step says once that it is unsigned and still packages.
    package_signing.py BUILD_DIR"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import zipfile

import package_step

passed, failed = 0, []


def check(name, ok, detail=""):
    global passed
    print("%s  %s%s" % ("PASS" if ok else "FAIL", name, ("  [" + detail + "]") if detail else ""), flush=True)
    if ok:
        passed += 1
    else:
        failed.append(name)
    return ok


def verify(path, certificate):
    done = subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", certificate],
                          capture_output=True, text=True)
    return done.returncode == 0 and "Signature verification: ok" in done.stdout


def make_certificate(work, password):
    key, certificate = os.path.join(work, "key.pem"), os.path.join(work, "certificate.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                    certificate, "-days", "2", "-subj", "/CN=Torvane test signer",
                    "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature"],
                   check=True, capture_output=True)
    password_file = os.path.join(work, "password")
    with open(password_file, "w", encoding="ascii") as f:
        f.write(password)
    bundle = os.path.join(work, "signer.p12")
    subprocess.run(["openssl", "pkcs12", "-export", "-in", certificate, "-inkey", key, "-out", bundle,
                    "-passout", "file:" + password_file], check=True, capture_output=True)
    return certificate, bundle, password_file


def recording_signer(work):
    """osslsigncode behind a script that keeps each command line it is given."""
    log = os.path.join(work, "command-lines")
    script = os.path.join(work, "osslsigncode")
    with open(script, "w", encoding="utf-8") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\nexec "%s" "$@"\n' % (log, shutil.which("osslsigncode")))
    os.chmod(script, 0o755)
    return script, log


def signed(build_dir, work):
    password = secrets.token_hex(12)
    certificate, bundle, password_file = make_certificate(work, password)
    signer, log = recording_signer(work)
    out = os.path.join(work, "signed")
    os.makedirs(out)
    version = package_step.option(build_dir, "--version")
    done = package_step.run(build_dir, out, osslsigncode=signer,
                            environment={"TORVANE_SIGN_PKCS12": bundle, "TORVANE_SIGN_PASSWORD_FILE": password_file})
    if not check("the package step signs with the certificate from the environment", done.returncode == 0
                 and "unsigned package" not in done.stdout, (done.stdout + done.stderr)[-400:]):
        return
    msi = os.path.join(out, "Torvane-%s-win64.msi" % version)
    with zipfile.ZipFile(os.path.join(out, "Torvane-%s-win64.zip" % version)) as archive:
        zipped = archive.read("Torvane.scr")
    program = os.path.join(work, "Torvane.scr")
    with open(program, "wb") as f:
        f.write(zipped)
    extracted = os.path.join(work, "extracted")
    os.makedirs(extracted)
    # msiextract names each file it writes, inside the folder.
    listed = subprocess.run(["msiextract", "-C", extracted, msi], check=True, capture_output=True, text=True)
    installed = os.path.join(extracted, listed.stdout.strip())
    in_msi = open(installed, "rb").read() if os.path.exists(installed) else None
    check("osslsigncode verifies the installer against the certificate", verify(msi, certificate))
    check("and the zip's Torvane.scr", verify(program, certificate))
    check("the installer carries the same signed Torvane.scr", in_msi == zipped and verify(installed, certificate))

    # One byte of the program's code changed: its digest no longer matches.
    tampered = os.path.join(work, "tampered.scr")
    data = bytearray(zipped)
    data[len(data) // 3] ^= 0x01
    with open(tampered, "wb") as f:
        f.write(data)
    check("with one byte changed, verify refuses the program", not verify(tampered, certificate))

    with open(log, encoding="utf-8") as f:
        lines = f.read().splitlines()
    check("osslsigncode signed twice, given the password as a file name only (-readpass)",
          len(lines) == 2 and all("-readpass " + password_file in line and password not in line for line in lines)
          and "-h sha256" in lines[0], "%d command lines" % len(lines))
    check("the password is in nothing the step printed", password not in done.stdout + done.stderr)


def unsigned(build_dir, work):
    out = os.path.join(work, "unsigned")
    os.makedirs(out)
    version = package_step.option(build_dir, "--version")
    done = package_step.run(build_dir, out)
    said = [line for line in done.stdout.splitlines() if "unsigned package" in line]
    msi = os.path.join(out, "Torvane-%s-win64.msi" % version)
    check("without a certificate the step says once that the package is unsigned, and packages",
          done.returncode == 0 and len(said) == 1 and os.path.exists(msi)
          and os.path.exists(os.path.join(out, "Torvane-%s-win64.zip" % version)), "%s" % said)
    certificate = os.path.join(work, "certificate.pem")
    check("and its installer has no signature", os.path.exists(certificate) and not verify(msi, certificate))


def main():
    build_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix="torvane-signing.")
    try:
        signed(build_dir, work)
        unsigned(build_dir, work)
    finally:
        shutil.rmtree(work)
    print("%d passed, %d failed" % (passed, len(failed)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
