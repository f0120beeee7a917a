#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Signal campaign: imports of the installed KJV (to a file, and as a program folder) interrupted by
# SIGINT, SIGTERM or SIGHUP (once or twice) at random moments. Counts runs that end 0 with a wrong
# database, and runs that leave anything but a complete result behind.
import os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, time
from concurrent.futures import ThreadPoolExecutor
IMPORTER = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 90
work = tempfile.mkdtemp(prefix="imp-signals-")
rng = random.Random(7)
def verses(db):
    try:
        c = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
        return c.execute("SELECT count(*) FROM BibleTable").fetchone()[0]
    except Exception as e:
        return str(e)
def one(i):
    sig = rng.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
    delay = rng.uniform(0, 3.5)
    twice = rng.random() < 0.3
    folder_mode = i % 3 == 0
    base = os.path.join(work, "run%d" % i); os.makedirs(base)
    env = dict(os.environ, HOME=base, XDG_DATA_HOME=base + "/data")
    if folder_mode:
        target = base + "/Bible"
        args = [IMPORTER, "-q", "--program-folder", target, "engKJV2006eb"]
    else:
        target = base + "/out"; os.mkdir(target)
        args = [IMPORTER, "-q", "engKJV2006eb", target]
    p = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(delay)
    try:
        p.send_signal(sig)
        if twice:
            time.sleep(rng.uniform(0, 0.3)); p.send_signal(sig)
    except ProcessLookupError:
        pass
    out, err = p.communicate(timeout=60)
    rc = p.returncode
    problem = None
    files = []
    for root, dirs, names in os.walk(base):
        for n in names: files.append(os.path.relpath(os.path.join(root, n), base))
    files.sort()
    if rc == 0:
        db = (target + "/bible.mdb")
        n = verses(db)
        expected = (["Bible/HAND-M.CUR", "Bible/bible.mdb", "Bible/lumenquill", "data/applications/com.example.Lumenquill.engKJV2006eb.desktop"]
                    if folder_mode else ["out/bible.mdb"])
        if n != 31102: problem = "exit 0 with %s verses" % n
        elif files != sorted(expected):
            problem = "exit 0 leaving %s" % files
    elif rc == 130:
        if files: problem = "interrupted leaving %s" % files
        if folder_mode and (os.path.exists(target) or os.path.exists(base + "/data")): problem = "interrupted leaving a folder"
    elif rc == -sig:
        # Ended by the signal itself before the importer set its handler: nothing may be left.
        if files or os.path.exists(target if folder_mode else target + "/bible.mdb"): problem = "killed leaving %s" % files
    else:
        problem = "exit %s: %s" % (rc, err.decode()[-200:])
    shutil.rmtree(base)
    return sig, delay, twice, folder_mode, rc, problem
with ThreadPoolExecutor(3) as pool:
    results = list(pool.map(one, range(COUNT)))
print("runs", len(results), "exit 0", sum(r[4] == 0 for r in results), "exit 130", sum(r[4] == 130 for r in results),
      "ended by the signal before the handler", sum(r[4] < 0 for r in results),
      "problems", sum(r[5] is not None for r in results))
for r in results:
    if r[5]: print("PROBLEM", r)
shutil.rmtree(work)
