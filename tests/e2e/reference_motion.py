"""The harness's spring motion, by which the end-to-end tests tell where
each frame put the desktop, gives the digest the unit tier holds the
product's model to (tests/unit/trajectory.digest): one motion, not two.

    reference_motion.py DIGEST_FILE"""

import sys

import harness as h

STEPS = 100000


def main():
    with open(sys.argv[1]) as f:
        stored = int(f.readline(), 16)
    digest = h.trajectory_digest(STEPS)
    ok = digest == stored
    print("%s  the harness's motion over %d steps gives the stored digest  [%x, stored %x]"
          % ("PASS" if ok else "FAIL", STEPS, digest, stored))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
