#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Jet campaign: one byte of a book title changed in copies of the Jet KJV; an exit-0 run must hold
# every verse the source has.
import os, random, re, shutil, sqlite3, subprocess, sys, tempfile
IMPORTER = sys.argv[1]; SRC = sys.argv[3] if len(sys.argv) > 3 else "kjv.mdb"
data = open(SRC, "rb").read()
titles = [b"Genesis", b"Exodus", b"Psalms", b"Matthew", b"John", b"Revelation"]
spots = []
for t in titles:
    for enc in (t, t.decode().encode("utf-16-le")):
        spots += [m.start() for m in re.finditer(re.escape(enc), data)]
print("title occurrences", len(spots))
rng = random.Random(3); work = tempfile.mkdtemp(prefix="imp-jet-")
ok = wrong = failed = 0
for i in range(int(sys.argv[2]) if len(sys.argv) > 2 else 40):
    b = bytearray(data); at = rng.choice(spots) + rng.randrange(0, 6)
    b[at] ^= 1 << rng.randrange(0, 7)
    src = work + "/in.mdb"; open(src, "wb").write(b)
    out = work + "/out.mdb"
    if os.path.exists(out): os.remove(out)
    p = subprocess.run([IMPORTER, "-q", "--from-jet", src, out], capture_output=True, text=True)
    if p.returncode == 0:
        n = sqlite3.connect(out).execute("SELECT count(*) FROM BibleTable").fetchone()[0]
        if n != 31102: wrong += 1; print("WRONG", at, n)
        else: ok += 1
    else:
        failed += 1
        if os.path.exists(out): wrong += 1; print("LEFT a file", at)
print("runs", ok + wrong + failed, "exit 0 whole", ok, "failed", failed, "exit 0 with verses missing", wrong)
shutil.rmtree(work)
