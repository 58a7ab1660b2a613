#!/usr/bin/python3
"""The installed Tessarel, as an integrator gets it.

  stage        a clean DESTDIR install from the build tree; the exact file list, the links,
               SONAME and run paths, relocatable .pc and CMake files, the installed tool runs
  host-c-pkgconfig, host-c-cmake
               examples/host-c built against the stage (pkg-config / find_package), run on
               Xvfb: the window opens, Escape closes it, the call returns, the report file goes
  host-python, host-python-ex
               examples/host-python through ctypes on Xvfb, the same way: TessarelDlg (with
               the plug-in loaded from beside the library) and TessarelDlgEx
  deb          the Debian package (cpack, as `make deb` makes it): its name and dependencies,
               lintian without errors, and examples/host-c built and run on Xvfb against the
               package unpacked with dpkg -x

Every wait has a time limit; each run has its own temporary folder and its own X display
(tests/support/xvfb.py).
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xvfb import Xvfb, XvfbError  # noqa: E402


class Failure(Exception):
    pass


def run(cmd, timeout, env=None, cwd=None, what=None):
    try:
        r = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True,
                           timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what or cmd[0]}: no end within {timeout} s: {cmd}")
    if r.returncode != 0:
        raise Failure(f"{what or cmd[0]}: exit {r.returncode}: {cmd}\n"
                      f"--- stdout\n{r.stdout}\n--- stderr\n{r.stderr}")
    return r.stdout


def expect(cond, message):
    if not cond:
        raise Failure(message)


def root_of(args):
    return os.path.join(args.stage, args.prefix.lstrip("/"))


def installed_files(root):
    """Every file and link below root: path -> link target, or None for a file."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root)
            found[rel] = os.readlink(full) if os.path.islink(full) else None
    return found


def dynamic_section(path):
    out = run(["readelf", "-d", "-W", path], 30)
    tags = {}
    for line in out.splitlines():
        for tag in ("SONAME", "RUNPATH", "RPATH", "NEEDED"):
            if f"({tag})" in line and "[" in line:
                tags.setdefault(tag, []).append(line[line.index("[") + 1:line.rindex("]")])
    return tags


def base_env(work):
    env = {k: v for k, v in os.environ.items()
           if k not in ("LD_LIBRARY_PATH", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH",
                        "QT_QPA_PLATFORM", "TESSAREL_LIBRARY", "TESSAREL_MAPI_LIBRARY")}
    env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC", TMPDIR=work,
               QT_LOGGING_RULES="qt.webenginecontext.info=false")
    return env


# --- stage ------------------------------------------------------------------------------------

def stage(args):
    if os.path.exists(args.stage):
        shutil.rmtree(args.stage)
    os.makedirs(args.stage)
    expect(os.path.exists(os.path.join(args.build, "lib", "libtessarel.so")),
           f"the build in {args.build} is not complete: build it before running the tests")
    env = dict(os.environ, DESTDIR=args.stage)
    run(["cmake", "--install", args.build, "--prefix", args.prefix], 120, env=env,
        what="cmake --install")
    root = root_of(args)
    expect(os.path.isdir(root), f"nothing was installed under DESTDIR + prefix: {root}")

    lib, bin_, inc = args.libdir, args.bindir, args.includedir
    v = args.version
    major = v.split(".")[0]
    config = args.config.lower() if args.config else "noconfig"
    expected = {
        f"{bin_}/tessarel": None,
        f"{inc}/tessarel/tessarel.h": None,
        f"{lib}/libtessarel.so": f"libtessarel.so.{major}",
        f"{lib}/libtessarel.so.{major}": f"libtessarel.so.{v}",
        f"{lib}/libtessarel.so.{v}": None,
        f"{lib}/libtessarel-mapi.so": None,
        f"{lib}/tessarel/libtessarel-tool-window.so": None,
        f"{lib}/tessarel/libtessarel-tool-mail.so": None,
        f"{lib}/pkgconfig/tessarel.pc": None,
        f"{lib}/cmake/Tessarel/TessarelConfig.cmake": None,
        f"{lib}/cmake/Tessarel/TessarelConfigVersion.cmake": None,
        f"{lib}/cmake/Tessarel/TessarelTargets.cmake": None,
        f"{lib}/cmake/Tessarel/TessarelTargets-{config}.cmake": None,
    }
    share = f"{args.datadir}/tessarel"
    for name in ("incident.json", "template.htm", "frame.jpg", "logo.png"):
        expected[f"{share}/samples/{name}"] = None
    for name in ("README.md", "Makefile", "CMakeLists.txt", "incident_host.c"):
        expected[f"{share}/examples/host-c/{name}"] = None
    for name in ("README.md", "tessarel_host.py"):
        expected[f"{share}/examples/host-python/{name}"] = None
    for name in ("README.md", "integration.md", "copyright", "changelog.gz"):
        expected[f"{args.docdir}/{name}"] = None
    expected[f"{args.mandir}/man1/tessarel.1.gz"] = None
    actual = installed_files(root)
    missing = sorted(set(expected) - set(actual))
    extra = sorted(set(actual) - set(expected))
    wrong_links = sorted(f"{p}: expected -> {expected[p]}, actual -> {actual[p]}"
                         for p in set(expected) & set(actual) if expected[p] != actual[p])
    expect(not missing and not extra and not wrong_links,
           "installed files differ\n  missing: %s\n  unexpected: %s\n  links: %s"
           % (missing, extra, wrong_links))

    check_docs(args, root)

    # The library opens the plug-in under this name in the folder of its own resolved file.
    real_lib = os.path.realpath(os.path.join(root, lib, "libtessarel.so"))
    expect(os.path.dirname(real_lib) == os.path.dirname(
        os.path.realpath(os.path.join(root, lib, "libtessarel-mapi.so"))),
        f"the plug-in is not beside {real_lib}")

    lib_tags = dynamic_section(os.path.join(root, lib, f"libtessarel.so.{v}"))
    expect(lib_tags.get("SONAME") == [f"libtessarel.so.{major}"],
           f"SONAME: expected libtessarel.so.{major}, actual {lib_tags.get('SONAME')}")
    tool_tags = dynamic_section(os.path.join(root, bin_, "tessarel"))
    rel = os.path.relpath(os.path.join("/p", lib), os.path.join("/p", bin_))
    want_runpath = f"$ORIGIN/{rel}:$ORIGIN/{rel}/tessarel"
    expect(tool_tags.get("RUNPATH") == [want_runpath],
           f"tool RUNPATH: expected {want_runpath}, actual {tool_tags.get('RUNPATH')}")
    # The tool's window module, in the modules' own folder, links the library one folder up.
    module_tags = dynamic_section(os.path.join(root, lib, "tessarel", "libtessarel-tool-window.so"))
    expect(module_tags.get("RUNPATH") == ["$ORIGIN/.."],
           f"window module RUNPATH: expected $ORIGIN/.., actual {module_tags.get('RUNPATH')}")
    for name in (f"libtessarel.so.{v}", "libtessarel-mapi.so", "tessarel/libtessarel-tool-window.so",
                 "tessarel/libtessarel-tool-mail.so"):
        tags = dynamic_section(os.path.join(root, lib, name))
        paths = tags.get("RUNPATH", []) + tags.get("RPATH", [])
        expect(not any(args.build in p for p in paths),
               f"{name} keeps a run path into the build tree: {paths}")

    # Relocatable: no text file knows where it was built or staged.
    for rel_path in expected:
        if rel_path.endswith((".pc", ".cmake")):
            with open(os.path.join(root, rel_path), encoding="utf-8") as f:
                text = f.read()
            for where in (args.build, args.source, args.stage):
                expect(where not in text, f"{rel_path} mentions {where}")

    work = tempfile.mkdtemp(prefix="tessarel-install-")
    try:
        env = base_env(work)
        # The installed tool finds the installed library through its run path alone.
        tool = os.path.join(root, bin_, "tessarel")
        out = os.path.join(work, "page.htm")
        run([tool, "compose", os.path.join(args.source, "samples", "incident.json"), "-o", out],
            60, env=env, what="installed tessarel compose")
        expect(os.path.getsize(out) > 0, "tessarel compose wrote an empty page")
        # compose loads no library of the component; the window module, which the tool loads
        # for show and pdf, finds the installed library through its own run path.
        trace = run([tool], 30, env=dict(env, LD_TRACE_LOADED_OBJECTS="1"), what="ld.so trace")
        expect("libtessarel" not in trace and "libQt6" not in trace,
               f"the tool itself links the component or Qt:\n{trace}")
        module = os.path.join(root, lib, "tessarel", "libtessarel-tool-window.so")
        trace = run(["ldd", module], 30, env=env, what="ldd of the window module")
        want = os.path.realpath(os.path.join(root, lib, f"libtessarel.so.{major}"))
        resolved = [os.path.realpath(line.split("=>")[1].split("(")[0].strip())
                    for line in trace.splitlines() if "libtessarel.so" in line and "=>" in line]
        expect(resolved == [os.path.realpath(want)],
               f"the window module loads {resolved}, expected {want}\n{trace}")
        # The installed tool finds its window module: the sample becomes a PDF.
        pdf = os.path.join(work, "report.pdf")
        run([tool, "pdf", os.path.join(args.source, "samples", "incident.json"), "-o", pdf],
            120, env=env, what="installed tessarel pdf")
        with open(pdf, "rb") as f:
            expect(f.read(5) == b"%PDF-", "tessarel pdf wrote no PDF")

        # pkg-config through the stage: folders resolve into the stage.
        pc_env = dict(env, PKG_CONFIG_PATH=os.path.join(root, lib, "pkgconfig"))
        version = run(["pkg-config", "--modversion", "tessarel"], 30, env=pc_env).strip()
        expect(version == v, f"pkg-config --modversion: expected {v}, actual {version}")
        # pkg-config escapes white space in paths as a shell would.
        cflags = shlex.split(run(["pkg-config", "--cflags", "tessarel"], 30, env=pc_env))
        libs = shlex.split(run(["pkg-config", "--libs", "tessarel"], 30, env=pc_env))
        incs = [os.path.realpath(f[2:]) for f in cflags if f.startswith("-I")]
        libdirs = [os.path.realpath(f[2:]) for f in libs if f.startswith("-L")]
        expect(incs == [os.path.realpath(os.path.join(root, inc))],
               f"pkg-config --cflags: {cflags}, expected -I{root}/{inc}")
        expect(libdirs == [os.path.realpath(os.path.join(root, lib))] and "-ltessarel" in libs,
               f"pkg-config --libs: {libs}, expected -L{root}/{lib} -ltessarel")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("stage: %d files, all checks passed" % len(actual))


def check_docs(args, root):
    """The manual page renders without a warning, and the installed examples' READMEs send the
    reader to documents that are installed."""
    page = os.path.join(root, args.mandir, "man1", "tessarel.1.gz")
    env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    r = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True,
                       text=True, timeout=60, check=False)
    expect(r.returncode == 0 and not r.stderr.strip(),
           f"man -l {page}: exit {r.returncode}\n{r.stderr}")
    for want in ("tessarel - compose", "EXIT STATUS", "ENVIRONMENT", f"Tessarel {args.version}",
                 "TESSAREL_SMTP_PASSWORD"):
        expect(want in r.stdout, f"the manual page lacks {want!r}:\n{r.stdout[:2000]}")
    share = os.path.join(root, args.datadir, "tessarel", "examples")
    for readme in ("host-c/README.md", "host-python/README.md"):
        with open(os.path.join(share, readme), encoding="utf-8") as f:
            text = f.read()
        expect("`docs/" not in text,
               f"{readme} names a source-tree document (docs/...), which is not installed")
        expect(f"<prefix>/{args.docdir}/integration.md" in text,
               f"{readme} does not name the installed <prefix>/{args.docdir}/integration.md")


# --- the Debian package -----------------------------------------------------------------------

def ascii_temp_base(args):
    """A folder for the package's test whose path is ASCII: lintian cannot read a package, nor
    its own unpacked copy, under another path (it encodes such a name twice), nor does
    pkg-config pass such a path on intact. TMPDIR's folder, else the build tree's."""
    bases = [tempfile.gettempdir(), os.path.join(args.build, "tests", "install")]
    base = next((b for b in bases if b.isascii() and os.access(b, os.W_OK | os.X_OK)), None)
    expect(base is not None, f"no folder with an ASCII path for the package's test among {bases}")
    return base


def deb(args, work):
    arch = run(["dpkg", "--print-architecture"], 30).strip()
    out = os.path.join(work, "package")
    # Into a folder of its own: `make deb`'s package folder in the build tree is left alone.
    run(["cpack", "-G", "DEB", "-B", out], 600, cwd=args.build, what="cpack -G DEB")
    package = os.path.join(out, f"tessarel_{args.version}_{arch}.deb")
    expect(os.path.isfile(package),
           f"no {os.path.basename(package)} in {out}: {sorted(os.listdir(out))}")
    fields = {name: run(["dpkg-deb", "-f", package, name], 30).strip()
              for name in ("Package", "Version", "Depends", "Section")}
    expect(fields["Package"] == "tessarel" and fields["Version"] == args.version,
           f"control fields: {fields}")
    # dpkg-shlibdeps' dependencies: the libraries the build links, with their versions.
    for lib in ("libc6", "libqt6webenginecore6", "libgmime-3.0-0", "libcurl4"):
        expect(lib + " (" in fields["Depends"], f"Depends lacks {lib}: {fields['Depends']}")
    r = subprocess.run(["lintian", "--fail-on", "error", package],
                       env=dict(os.environ, TMPDIR=work), capture_output=True, text=True,
                       timeout=600, check=False)
    errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
    expect(r.returncode == 0 and not errors and "Warning in processable" not in r.stderr,
           f"lintian: exit {r.returncode}\n{r.stdout}\n{r.stderr}")

    unpacked = os.path.join(work, "root")
    run(["dpkg", "-x", package, unpacked], 120, what="dpkg -x")
    listed = run(["dpkg-deb", "-c", package], 30)
    for path in ("./usr/bin/tessarel", "./usr/include/tessarel/tessarel.h",
                 "./usr/share/man/man1/tessarel.1.gz", "./usr/share/doc/tessarel/copyright",
                 "./usr/lib/tessarel/libtessarel-tool-window.so"):
        expect(f" {path}\n" in listed + "\n" or listed.rstrip().endswith(f" {path}"),
               f"the package lacks {path}")
    # The C example as an integrator builds it against the unpacked package.
    unpacked_args = argparse.Namespace(**vars(args))
    unpacked_args.stage, unpacked_args.prefix = unpacked, "/usr"
    host_c_pkgconfig(unpacked_args, work)


# --- hosts on a real X server -----------------------------------------------------------------

def report_files(work):
    private = os.path.join(work, f"tessarel-{os.geteuid()}")
    return os.path.join(private, "tempIncident.htm"), os.path.join(private, "image.jpg")


def wait_for(what, timeout, probe, proc, errlog):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        if proc.poll() is not None:
            logs = ""
            for log in (errlog, os.path.join(os.path.dirname(errlog), "xvfb.log")):
                with open(log, encoding="utf-8", errors="replace") as f:
                    logs += f"--- {os.path.basename(log)}\n{f.read()}"
            raise Failure(f"the host ended (exit {proc.returncode}) before {what}:\n{logs}")
        time.sleep(0.2)
    raise Failure(f"no {what} within {timeout} s")


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=10, check=False).stdout


def find_window(env, title):
    ids = xdotool(env, "search", "--onlyvisible", "--name", f"^{title}$").split()
    return ids[0] if ids else None


def click(env, win, fx, fy):
    """A click at a fraction of the window's size (no window manager: size = client area)."""
    geometry = dict(line.split("=", 1) for line in
                    xdotool(env, "getwindowgeometry", "--shell", win).split())
    x, y = int(int(geometry["WIDTH"]) * fx), int(int(geometry["HEIGHT"]) * fy)
    xdotool(env, "mousemove", "--window", win, str(x), str(y), "click", "1")


def loaded_objects(pid, name):
    # The path is the sixth field and may hold spaces.
    with open(f"/proc/{pid}/maps", encoding="utf-8") as f:
        return sorted({line.rstrip("\n").split(maxsplit=5)[5] for line in f
                       if name in line and len(line.split(maxsplit=5)) == 6})


def load_plugin_through_the_window(env, win, host, err_path, library_dir):
    """Email... (its shortcut Ctrl+E) and the To address-book button: the library loads its
    plug-in from beside itself (TESSAREL_MAPI_LIBRARY is unset). The compose dialog's controls
    stand where its template puts them: the To button at (292,7) 15x14 of 370x254 dialog
    units."""
    def compose():
        return find_window(env, "E-mail Incident Report")

    def clicked_compose():
        xdotool(env, "windowfocus", "--sync", win)
        xdotool(env, "key", "--window", win, "ctrl+e")
        time.sleep(1)
        return compose()

    dialog = wait_for("compose dialog after Email...", 60, clicked_compose, host, err_path)

    def clicked_address_book():
        if not loaded_objects(host.pid, "libtessarel-mapi.so"):
            click(env, dialog, 299.5 / 370, 14 / 254)
            time.sleep(1)
        return loaded_objects(host.pid, "libtessarel-mapi.so")

    plugin = wait_for("plug-in load after the address-book button", 60, clicked_address_book,
                      host, err_path)
    want = os.path.realpath(library_dir)
    expect([os.path.dirname(p) for p in plugin] == [want],
           f"the library loaded the plug-in {plugin}, expected it from {want}")

    # Whatever the plug-in showed (its address dialog, a message box) and the compose dialog go
    # with Escape, leaving the report window.
    def only_report_left():
        others = [w for w in xdotool(env, "search", "--onlyvisible", "--name", ".+").split()
                  if w != win]
        for w in others:
            xdotool(env, "key", "--window", w, "Escape")
        time.sleep(0.5)
        return not compose() and [w for w in others if w] == []

    wait_for("the compose dialog to close", 60, only_report_left, host, err_path)


def run_host_on_x(cmd, work, library_dir, page_has, env_extra=None, cwd=None, while_open=None):
    """Runs a host that opens the report window; closes it with Escape; checks the outcome."""
    try:
        x = Xvfb(work)
    except XvfbError as e:
        raise Failure(str(e)) from e
    host = None
    try:
        env = base_env(work)
        env["DISPLAY"] = x.display
        env.update(env_extra or {})
        out_path, err_path = os.path.join(work, "host.out"), os.path.join(work, "host.err")
        with open(out_path, "w") as out, open(err_path, "w") as err:
            host = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=out, stderr=err)

        def window():
            r = subprocess.run(["xdotool", "search", "--name", "^Incident Report$"], env=env,
                               capture_output=True, text=True, timeout=10, check=False)
            ids = r.stdout.split()
            return ids[0] if ids else None

        win = wait_for("report window", 120, window, host, err_path)
        report, image = report_files(work)
        wait_for("report file while the window is open", 60, lambda: os.path.exists(report),
                 host, err_path)
        want = os.path.realpath(library_dir)
        loaded = loaded_objects(host.pid, "libtessarel.so")
        expect(loaded and all(os.path.dirname(p) == want for p in loaded),
               f"the host loaded {loaded}, expected the library in {want}")
        # The host's texts crossed the interface intact: the composed page holds them. The file
        # shows up before all of it is written: read until it holds them, or the limit.
        missing = [page_has]

        def holds_the_texts():
            with open(report, "rb") as f:
                page = f.read().decode("utf-16-le", "replace")
            missing[0] = [text for text in page_has if text not in page]
            return not missing[0]

        try:
            wait_for("the host's texts in the report page", 60, holds_the_texts, host, err_path)
        except Failure as e:
            raise Failure(f"{e}; the report page lacks {missing[0]}") from e
        if while_open:
            while_open(env, win, host, err_path, library_dir)

        # Escape until the call returns: the first key may come before the window takes focus.
        deadline = time.monotonic() + 60
        while host.poll() is None and time.monotonic() < deadline:
            subprocess.run(["xdotool", "windowactivate", "--sync", win], env=env,
                           capture_output=True, timeout=10, check=False)
            subprocess.run(["xdotool", "key", "--window", win, "Escape"], env=env,
                           capture_output=True, timeout=10, check=False)
            try:
                host.wait(3)
            except subprocess.TimeoutExpired:
                pass
        expect(host.poll() is not None, "the call did not return after Escape")
        with open(out_path, encoding="utf-8") as f:
            stdout = f.read()
        with open(err_path, encoding="utf-8", errors="replace") as f:
            stderr = f.read()
        expect(host.returncode == 0,
               f"host exit {host.returncode}\n--- stdout\n{stdout}\n--- stderr\n{stderr}")
        expect("returned" in stdout, f"the host did not report the call's return:\n{stdout}")
        expect(not os.path.exists(report), f"report file left behind: {report}")
        expect(os.path.exists(image), f"image copy missing: {image}")
    finally:
        if host and host.poll() is None:
            host.kill()
            host.wait(10)
        x.close()


def c_host_args(args):
    samples = os.path.join(args.source, "samples")
    return ["--image", os.path.join(samples, "frame.jpg"),
            "--logo", os.path.join(samples, "logo.png"),
            "--site", "Riverside Market #0412", "--camera", "CAM 04",
            "--description", "first line\nsecond line", "--terminal", "POS 2",
            "--line", "MILK 2% 1 GAL   3.49", "--line", "", "--line", "TOTAL 14.81",
            os.path.join(samples, "template.htm")]


# What the page shows of c_host_args: receipt spaces become &nbsp, the description's lines
# stay apart.
C_HOST_PAGE = ["Riverside Market #0412", "CAM 04", "POS 2", "MILK&nbsp2%&nbsp1&nbspGAL",
               "TOTAL&nbsp14.81", "first line", "second line"]


def host_c_pkgconfig(args, work):
    root = root_of(args)
    src = os.path.join(work, "host-c")
    shutil.copytree(os.path.join(args.source, "examples", "host-c"), src)
    env = base_env(work)
    # As the example's README says: PKG_CONFIG_PATH as a make variable.
    run(["make", "-C", src, "PKG_CONFIG_PATH=" + os.path.join(root, args.libdir, "pkgconfig")],
        120, env=env, what="make (pkg-config)")
    program = os.path.join(src, "incident-host")
    # Built against the stage, and finding it without LD_LIBRARY_PATH.
    run_host_on_x([program] + c_host_args(args), work, os.path.join(root, args.libdir),
                  C_HOST_PAGE)


def host_c_cmake(args, work):
    root = root_of(args)
    build = os.path.join(work, "build")
    env = base_env(work)
    run(["cmake", "-S", os.path.join(args.source, "examples", "host-c"), "-B", build,
         f"-DCMAKE_PREFIX_PATH={root}"], 120, env=env, what="cmake configure (find_package)")
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        found = [line.split("=", 1)[1].strip() for line in f if line.startswith("Tessarel_DIR:")]
    want = os.path.join(root, args.libdir, "cmake", "Tessarel")
    expect([os.path.realpath(p) for p in found] == [os.path.realpath(want)],
           f"find_package(Tessarel) found {found}, expected {want}")
    run(["cmake", "--build", build], 120, env=env, what="cmake --build")
    run_host_on_x([os.path.join(build, "incident-host")] + c_host_args(args), work,
                  os.path.join(root, args.libdir), C_HOST_PAGE)


def host_python_ex(args, work):
    """TessarelDlgEx's twenty arguments through ctypes: SMTP settings from the command line."""
    root = root_of(args)
    script = os.path.join(args.source, "examples", "host-python", "tessarel_host.py")
    incident = os.path.join(args.source, "samples", "incident.json")
    run_host_on_x(["/usr/bin/python3", script, incident,
                   "--library", os.path.join(root, args.libdir, "libtessarel.so.0"),
                   "--smtp-server", "127.0.0.1:2525", "--sender", "lp@example.com",
                   "--user", "lp", "--authenticate"], work,
                  os.path.join(root, args.libdir),
                  ["Riverside Market #0412", "Customer left with the bag unpaid."],
                  env_extra={"TESSAREL_SMTP_PASSWORD": "not-sent"})


def host_python(args, work):
    root = root_of(args)
    library = os.path.join(root, args.libdir, "libtessarel.so")
    script = os.path.join(args.source, "examples", "host-python", "tessarel_host.py")
    incident = os.path.join(args.source, "samples", "incident.json")
    # No address book or mail transport of the machine's: only the plug-in's loading counts.
    run_host_on_x(["/usr/bin/python3", script, incident], work,
                  os.path.join(root, args.libdir),
                  ["Riverside Market #0412", "CAM 04 - Checkout 2", "T-0412-2-118734",
                   "BATTERIES&nbspAA&nbsp8PK", "Customer left with the bag unpaid."],
                  env_extra={"TESSAREL_LIBRARY": library,
                             "TESSAREL_CONTACTS": os.path.join(work, "contacts.vcf"),
                             "TESSAREL_SENDMAIL": os.path.join(work, "no-sendmail")},
                  while_open=load_plugin_through_the_window)


def host_python_installed(args, work):
    """The Python example as its README says, from the installed tree alone: the page it shows
    is byte for byte the page `tessarel compose` makes of the same incident."""
    root = root_of(args)
    share = os.path.join(root, args.datadir, "tessarel")
    script = os.path.join(share, "examples", "host-python", "tessarel_host.py")
    incident = os.path.join(share, "samples", "incident.json")
    composed = os.path.join(work, "composed.htm")
    run([os.path.join(root, args.bindir, "tessarel"), "compose", incident, "-o", composed], 120,
        env=base_env(work), what="tessarel compose")
    with open(composed, "rb") as f:
        want = f.read()

    def same_bytes(env, win, host, err_path, library_dir):
        report, _ = report_files(work)
        with open(report, "rb") as f:
            shown = f.read()
        expect(shown == want, "the example's page differs from `tessarel compose`: %d bytes "
               "against %d, first difference at byte %s" % (
                   len(shown), len(want),
                   next((i for i, (a, b) in enumerate(zip(shown, want)) if a != b),
                        min(len(shown), len(want)))))

    run_host_on_x([script, incident], work, os.path.join(root, args.libdir),
                  ["Riverside Market #0412", "BATTERIES&nbspAA&nbsp8PK"],
                  env_extra={"PKG_CONFIG_PATH": os.path.join(root, args.libdir, "pkgconfig"),
                             "TESSAREL_CONTACTS": os.path.join(work, "contacts.vcf")},
                  cwd=work, while_open=same_bytes)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["stage", "host-c-pkgconfig", "host-c-cmake", "host-python",
                                    "host-python-ex", "host-python-installed", "deb"])
    for name in ("build", "source", "stage", "prefix", "bindir", "libdir", "includedir",
                 "datadir", "mandir", "docdir", "version"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--config", default="")
    args = p.parse_args()
    try:
        if args.what == "stage":
            stage(args)
        elif args.what == "deb":
            work = tempfile.mkdtemp(prefix="tessarel-deb-", dir=ascii_temp_base(args))
            try:
                deb(args, work)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            print("deb: lintian found no error; the C example ran against the unpacked package")
        else:
            expect(os.path.isdir(root_of(args)),
                   f"no stage at {root_of(args)}: the stage test runs first")
            work = tempfile.mkdtemp(prefix=f"tessarel-{args.what}-")
            try:
                {"host-c-pkgconfig": host_c_pkgconfig, "host-c-cmake": host_c_cmake,
                 "host-python": host_python,
                 "host-python-ex": host_python_ex,
                 "host-python-installed": host_python_installed}[args.what](args, work)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            print(f"{args.what}: the window opened, Escape closed it, the call returned")
    except Failure as e:
        print(f"FAILED {args.what}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
