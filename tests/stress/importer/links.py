#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Planted-links campaign: before each run, links (to victim files outside), leftover-looking files and
# folders are planted at every name the importer writes, used to write, or could take, in several
# folder layouts. After the run, every victim and every planted file must be as it was, and every
# file in the folders must be either planted or what the run was asked to make.
import hashlib, os, random, shutil, string, subprocess, sys, tempfile, time
IMPORTER = sys.argv[1]
work = tempfile.mkdtemp(prefix="imp-links-")
SWORD = work + "/sword"
os.makedirs(SWORD + "/mods.d")
# A small module keeps each run short: the planted names are what is tested here.
osis = work + "/small.xml"
open(osis, "w").write('<?xml version="1.0" encoding="UTF-8"?><osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace"><osisText osisIDWork="S" osisRefWork="Bible" xml:lang="en"><header><work osisWork="S"/></header><div type="book" osisID="Gen"><chapter osisID="Gen.1"><verse osisID="Gen.1.1">In the beginning.</verse><verse osisID="Gen.1.2">And the earth.</verse></chapter></div></osisText></osis>')
os.makedirs(SWORD + "/modules/texts/ztext/small")
subprocess.run(["osis2mod", SWORD + "/modules/texts/ztext/small/", osis, "-z", "z"], capture_output=True, check=True)
open(SWORD + "/mods.d/small.conf", "w").write("[Small]\nDataPath=./modules/texts/ztext/small/\nModDrv=zText\nCompressType=ZIP\nBlockType=BOOK\nEncoding=UTF-8\nLang=en\nDescription=Small text\nVersification=KJV\n")
rng = random.Random(5)
def rand6(): return "".join(rng.choice(string.ascii_letters + string.digits) for _ in range(6))
def snapshot(root):
    state = {}
    for dirpath, dirs, names in os.walk(root):
        for n in dirs + names:
            p = os.path.join(dirpath, n)
            st = os.lstat(p)
            if os.path.islink(p): state[p] = ("link", os.readlink(p))
            elif os.path.isdir(p): state[p] = ("dir", st.st_mode)
            else: state[p] = ("file", st.st_mode, hashlib.sha256(open(p, "rb").read()).hexdigest())
    return state
MARKER = b"lumenquill-import: unfinished output, removed by the next run\n"
def plant(folder, names, victims):
    os.makedirs(folder, exist_ok=True)
    for n in names:
        p = os.path.join(folder, n)
        if os.path.lexists(p): continue
        kind = rng.choice(["link", "link", "dirlink", "danglink"])
        if kind == "link": os.symlink(rng.choice(victims), p)
        elif kind == "dirlink": os.symlink(work + "/victims", p)
        else: os.symlink(work + "/nowhere/" + n, p)
def leftovers(folder, prefix, count):
    for _ in range(count):
        p = os.path.join(folder, prefix + rand6())
        kind = rng.choice(["link", "foreign", "linkmarker"])
        if kind == "link": os.symlink(work + "/victims/v0", p)
        elif kind == "foreign":
            open(p, "wb").write(b"a user's file"); os.utime(p, (time.time() - 7200,) * 2)
        else: os.symlink(work + "/victims/marked", p)
os.makedirs(work + "/victims")
victims = []
for i in range(5):
    v = work + "/victims/v%d" % i; open(v, "wb").write(b"victim %d\n" % i); os.chmod(v, 0o644); victims.append(v)
open(work + "/victims/marked", "wb").write(MARKER); os.utime(work + "/victims/marked", (time.time() - 7200,) * 2)
OLD = [".lumenquill.tmp", ".HAND-M.CUR.tmp", ".bible.mdb.tmp", ".bible.mdb.tmp-" + "X" * 6]
layouts = []
for force in (False, True):
    layouts += [("file", force, "new"), ("folder", force, "new"), ("program", force, "new"),
                ("program", force, "existing"), ("program", force, "apps-missing")]
layouts += [("file", True, "target-link"), ("program", True, "targets-links"), ("program", True, "program-is-dir"),
            ("file", False, "target-link"), ("program", False, "targets-links")]
runs = 0; writes_outside = 0; wrong = 0
for layout, force, variant in layouts:
  for repeat in range(6):
    base = tempfile.mkdtemp(dir=work, prefix="case-")
    home = base + "/home"; data = home + "/.local/share"; apps = data + "/applications"
    out = base + "/out"; os.makedirs(out); os.makedirs(home)
    prog = base + "/Prog"
    entry = "com.example.Lumenquill.Small.desktop"
    if variant != "apps-missing": os.makedirs(apps)
    plant(out, OLD + ["." + entry + ".tmp"], victims)
    leftovers(out, ".bible.mdb.lumenquill-import-", 20)
    if layout == "program":
        if variant != "new": os.makedirs(prog)
        plant(prog, OLD, victims); leftovers(prog, ".bible.mdb.lumenquill-import-", 10)
        leftovers(prog, ".lumenquill.lumenquill-import-", 10); leftovers(prog, ".HAND-M.CUR.lumenquill-import-", 5)
        if variant != "apps-missing":
            plant(apps, ["." + entry + ".tmp"], victims); leftovers(apps, "." + entry + ".lumenquill-import-", 10)
        if variant == "targets-links":
            # links to victim files, or to the victims' folder (a folder may never be written into)
            for n in ("lumenquill", "bible.mdb", "HAND-M.CUR"): os.symlink(rng.choice(victims + [work + "/victims"]), prog + "/" + n)
            os.symlink(rng.choice(victims + [work + "/victims"]), apps + "/" + entry)
        if variant == "program-is-dir": os.makedirs(prog + "/lumenquill")
    if layout == "file" and variant == "target-link": os.symlink(rng.choice(victims + [work + "/victims"]), out + "/bible.mdb")
    before = snapshot(base); victims_before = snapshot(work + "/victims")
    args = [IMPORTER, "-q", "--sword-path", SWORD] + (["--force"] if force else [])
    if layout == "program": args += ["--program-folder", prog, "Small"]
    elif layout == "folder": args += ["Small", out]
    else: args += ["Small", out + "/bible.mdb"]
    env = dict(os.environ, HOME=home); env.pop("XDG_DATA_HOME", None)
    p = subprocess.run(args, env=env, capture_output=True, text=True)
    runs += 1
    after = snapshot(base)
    # What the run may make or replace.
    allowed = set()
    if p.returncode == 0:
        if layout == "program":
            allowed |= {prog, prog + "/lumenquill", prog + "/bible.mdb", prog + "/HAND-M.CUR", apps + "/" + entry, apps, data, home + "/.local"}
        else:
            allowed.add(out + "/bible.mdb")
    problems = []
    if snapshot(work + "/victims") != victims_before: problems.append("a victim changed")
    for path, state in before.items():
        if path in allowed: continue
        if after.get(path) != state: problems.append("changed or removed " + path)
    for path in after:
        if path not in before and path not in allowed: problems.append("left " + path)
    expected_rc = 0
    if not force and variant in ("existing", "targets-links", "target-link"):
        expected_rc = 6 if variant != "existing" else 0
    if variant == "program-is-dir": expected_rc = 6
    if p.returncode not in (0, 6) or (variant == "program-is-dir" and p.returncode != 6):
        problems.append("exit %d: %s" % (p.returncode, p.stderr.strip()[-200:]))
    if p.returncode == 0:
        db = (prog if layout == "program" else out) + "/bible.mdb"
        if os.path.islink(db) or b"SQLite format 3" not in open(db, "rb").read(16): wrong += 1; problems.append("wrong database")
    if problems:
        writes_outside += 1
        print("PROBLEM", layout, force, variant, p.returncode, problems[:4])
    shutil.rmtree(base)
print("layouts", len(layouts), "runs", runs, "runs writing outside what they created:", writes_outside, "wrong databases:", wrong)
shutil.rmtree(work)
