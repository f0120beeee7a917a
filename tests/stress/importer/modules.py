#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Broken-module campaign: damages copies of the installed KJV and counts exit-0 runs whose database
# differs from the one the intact module gives.
import hashlib, os, random, shutil, sqlite3, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor
IMPORTER = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 120
SRC_CONF = "/usr/share/sword/mods.d/engKJV2006eb.conf"
SRC_DATA = "/usr/share/sword/modules/texts/ztext/engKJV2006eb"
work = tempfile.mkdtemp(prefix="imp-modules-")
def library(name):
    lib = os.path.join(work, name)
    os.makedirs(lib + "/mods.d")
    shutil.copy(SRC_CONF, lib + "/mods.d/kjv.conf")
    shutil.copytree(SRC_DATA, lib + "/modules/texts/ztext/engKJV2006eb")
    return lib, lib + "/modules/texts/ztext/engKJV2006eb"
def digest(db):
    c = sqlite3.connect(db)
    h = hashlib.sha256()
    for row in c.execute("SELECT BookTitle, Chapter, Verse, TextData FROM BibleTable ORDER BY BookOrdinal, Chapter, Verse"):
        h.update(repr(row).encode())
    n = c.execute("SELECT count(*) FROM BibleTable").fetchone()[0]
    return h.hexdigest(), n
def run(lib, out):
    p = subprocess.run([IMPORTER, "-q", "--sword-path", lib, "engKJV2006eb", out], capture_output=True, text=True)
    return p.returncode, p.stderr
lib, _ = library("intact")
rc, err = run(lib, work + "/intact.mdb")
assert rc == 0, err
reference = digest(work + "/intact.mdb")
print("reference", reference[1], "verses")
rng = random.Random(21)
cases = []
for f in ["ot.bzv", "nt.bzv", "ot.bzs", "nt.bzs", "ot.bzz", "nt.bzz"]:
    cases.append((f, "delete", 0, 0)); cases.append((f, "empty", 0, 0))
sizes = {f: os.path.getsize(SRC_DATA + "/" + f) for f in os.listdir(SRC_DATA)}
while len(cases) < COUNT:
    f = rng.choice(["ot.bzv", "nt.bzv", "ot.bzv", "nt.bzv", "ot.bzs", "nt.bzs", "ot.bzz", "nt.bzz"])
    kind = rng.choice(["xor", "xor", "xor", "truncate"])
    if kind == "truncate":
        cases.append((f, "truncate", rng.randrange(1, sizes[f]), 0))
    else:
        cases.append((f, "xor", rng.randrange(sizes[f]), 1 << rng.randrange(8)))
def one(i_case):
    i, (f, kind, at, value) = i_case
    lib, data = library("case%d" % i)
    path = data + "/" + f
    if kind == "delete": os.remove(path)
    elif kind == "empty": open(path, "wb").close()
    elif kind == "truncate": os.truncate(path, at)
    else:
        with open(path, "r+b") as fh:
            fh.seek(at); b = fh.read(1); fh.seek(at); fh.write(bytes([b[0] ^ value]))
    out = "%s/out%d" % (work, i); os.mkdir(out)
    rc, err = run(lib, out)
    left = sorted(os.listdir(out))
    wrong = False
    if rc == 0:
        wrong = digest(out + "/bible.mdb") != reference
    elif left:
        wrong = True  # a failed run left a file
    shutil.rmtree(lib)
    return (f, kind, at, value, rc, wrong, err.strip().splitlines()[:1], left)
with ThreadPoolExecutor(3) as pool:
    results = list(pool.map(one, enumerate(cases)))
ok = sum(1 for r in results if r[4] == 0)
wrong = [r for r in results if r[5]]
print("runs", len(results), "exit 0", ok, "failed", len(results) - ok, "wrong database or file left:", len(wrong))
for r in wrong: print("WRONG", r)
undetected_same = ok - sum(1 for r in results if r[4] == 0 and r[5])
print("exit 0 with the intact text (change touched nothing read):", undetected_same)
shutil.rmtree(work)
