#!/usr/bin/env python3
"""Checks a release's bill of materials (dist/sbom.spdx.json) against the
SPDX 2.3 JSON schema and against what the build really linked.

  - It validates against the schema (spdx-schema-2.3.json beside this file:
    schemas/spdx-schema.json of the SPDX project's repository
    github.com/spdx/spdx-spec at its tag v2.3, under the Creative Commons
    Attribution 3.0 licence), and holds together: unique identifiers, relationships between
    elements it declares, a text for each LicenseRef, the files of dist/ with
    their checksums and the package verification code.
  - Each binary of dist/ names the build output it was copied from; that file
    is the binary (the same bytes, or the same build ID once stripped), and the
    link map beside it, read here on its own terms, names the library files
    the link took: each one's Debian package, at the version installed, is a
    part the bill links to that binary (STATIC_LINK for archive members and
    start files, DYNAMIC_LINK for the shared libraries it needs), and the bill
    links nothing else to it.
  - Each Windows binary's own symbols (from its debug file) show the parts it
    carries: the MinGW-w64 runtime, the GCC runtime, libstdc++ and winpthreads
    are each named and linked statically when its symbols show them.

Usage: check-sbom.py DIST SOURCE_ROOT
Prints each problem; exit status 0 when there is none, 1 otherwise.
"""

import hashlib
import json
import os
import re
import subprocess
import sys

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))

# A DLL's defined symbol (leading underscores and @N left out) that only a
# part of the toolchain defines, and that part's name in the bill.
DLL_MARKERS = [
    (r"DllMainCRTStartup", "MinGW-w64 runtime"),
    (r"Unwind_Resume", "GCC runtime library"),
    (r"gxx_personality_(v0|seh0)", "libstdc++"),
    (r"pthread_\w+", "winpthreads"),
]


_outputs = {}


def run(command):
    """A command's output; the files it reads do not change while the check runs."""
    key = tuple(command)
    if key not in _outputs:
        _outputs[key] = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return _outputs[key]


def check_document(document, dist):
    problems = []
    schema = json.load(open(os.path.join(HERE, "spdx-schema-2.3.json"), encoding="utf-8"))
    for error in jsonschema.Draft7Validator(schema).iter_errors(document):
        where = "/".join(str(p) for p in error.absolute_path) or "document"
        problems.append(f"schema: {where}: {error.message}")
    if problems:
        return problems

    elements = [document] + document.get("packages", []) + document.get("files", [])
    ids = [element["SPDXID"] for element in elements]
    for duplicate in sorted({i for i in ids if ids.count(i) > 1}):
        problems.append(f"identifier {duplicate} names more than one element")
    for relationship in document.get("relationships", []):
        for end in ("spdxElementId", "relatedSpdxElement"):
            if relationship[end] not in ids:
                problems.append(f"relationship {relationship['relationshipType']}: no element {relationship[end]}")
    if not any(r["spdxElementId"] == "SPDXRef-DOCUMENT" and r["relationshipType"] == "DESCRIBES"
               for r in document.get("relationships", [])):
        problems.append("the document DESCRIBES nothing")

    defined = {info["licenseId"] for info in document.get("hasExtractedLicensingInfos", [])}
    for element in elements:
        for field in ("licenseConcluded", "licenseDeclared"):
            for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", element.get(field, "")):
                if ref not in defined:
                    problems.append(f"{element['SPDXID']}: {ref} has no text in hasExtractedLicensingInfos")

    # The files: every one of dist/ but the bill and SHA256SUMS, with its sums.
    on_disk = set()
    for folder, _, names in os.walk(dist):
        for name in names:
            on_disk.add("./" + os.path.relpath(os.path.join(folder, name), dist))
    on_disk -= {"./sbom.spdx.json", "./SHA256SUMS"}
    listed = {f["fileName"]: f for f in document.get("files", [])}
    for name in sorted(on_disk - set(listed)):
        problems.append(f"{name}: in dist/ but not in the bill")
    for name in sorted(set(listed) - on_disk):
        problems.append(f"{name}: in the bill but not in dist/")
    sha1s = []
    for name in sorted(on_disk & set(listed)):
        data = open(os.path.join(dist, name), "rb").read()
        sums = {c["algorithm"]: c["checksumValue"] for c in listed[name]["checksums"]}
        if sums.get("SHA1") != hashlib.sha1(data).hexdigest():
            problems.append(f"{name}: its SHA1 in the bill is not the file's")
        if sums.get("SHA256") != hashlib.sha256(data).hexdigest():
            problems.append(f"{name}: its SHA256 in the bill is not the file's")
        sha1s.append(hashlib.sha1(data).hexdigest())
    product = package_by_id(document, "SPDXRef-Package-Tessaline")
    if product is None:
        problems.append("no package SPDXRef-Package-Tessaline")
    else:
        if sorted(product.get("hasFiles", [])) != sorted(f["SPDXID"] for f in listed.values()):
            problems.append("the package Tessaline does not hold exactly the files listed")
        code = hashlib.sha1("".join(sorted(sha1s)).encode()).hexdigest()
        if product.get("packageVerificationCode", {}).get("packageVerificationCodeValue") != code:
            problems.append("the package verification code is not that of dist/'s files")
    return problems


def package_by_id(document, identifier):
    return next((p for p in document.get("packages", []) if p["SPDXID"] == identifier), None)


def debian_package_of(package):
    """(name, architecture, version) from a package's purl, or None."""
    for ref in package.get("externalRefs", []):
        match = re.match(r"pkg:deb/debian/([^@]+)@([^?]+)\?arch=([^&]+)", ref["referenceLocator"])
        if match:
            unquote = lambda text: re.sub(r"%([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), text)
            return unquote(match.group(1)), match.group(3), unquote(match.group(2))
    return None


def library_files_taken(map_path, binary):
    """{library file: "static" | "shared"} the link map shows the link took
    from outside the build: archives a member was included from, start files,
    and the shared objects the binary needs."""
    text = open(map_path, encoding="utf-8", errors="replace").read()
    members = text.split("Archive member included to satisfy reference by file (symbol)", 1)
    taken = {}
    if len(members) == 2:
        section = re.split(r"\n(?:As-needed library|Discarded input sections|Allocating common|"
                           r"Memory Configuration)", members[1], maxsplit=1)[0]
        for archive in re.findall(r"^(/[^\n(]+\.a)\(", section, re.M):
            taken[os.path.normpath(archive)] = "static"
    needed = set()
    if open(binary, "rb").read(4) == b"\x7fELF":
        needed = set(re.findall(r"\(NEEDED\)[^[]*\[([^]]+)\]", run(["readelf", "-d", binary])))
    for loaded in re.findall(r"^LOAD (/\S+)$", text, re.M):
        loaded = os.path.normpath(loaded)
        if loaded.endswith(".o"):
            taken[loaded] = "static"
        elif ".so" in os.path.basename(loaded) and open(loaded, "rb").read(4) == b"\x7fELF":
            soname = re.findall(r"\(SONAME\)[^[]*\[([^]]+)\]", run(["readelf", "-d", loaded]))
            if needed & set(soname):
                taken[loaded] = "shared"
    return taken


_packages_of = {}  # library file -> (name, architecture, version) or None


def look_up_packages(paths):
    """Finds the Debian package that holds each file, in two calls to dpkg
    (each reads its whole database); merged /usr makes /lib and /usr/lib one."""
    paths = [path for path in paths if path not in _packages_of]
    if not paths:
        return
    names = {path: list(dict.fromkeys([os.path.realpath(path), path,
                                       os.path.realpath(path).replace("/usr/", "/", 1),
                                       path.replace("/usr/", "/", 1)])) for path in paths}
    result = subprocess.run(["dpkg-query", "-S"] + sorted({n for ns in names.values() for n in ns}),
                            capture_output=True, text=True)
    owner_of = {}
    for line in result.stdout.splitlines():
        if not line.startswith("diversion "):
            owner, _, name = line.rpartition(": ")
            owner_of[name] = owner
    owners = {path: next((owner_of[n] for n in ns if n in owner_of), None) for path, ns in names.items()}
    wanted = sorted({owner for owner in owners.values() if owner})
    facts = {}
    if wanted:
        listing = run(["dpkg-query", "-W", "-f", "${binary:Package}\t${Package}\t${Architecture}\t${Version}\n"]
                      + wanted)
        for line in listing.splitlines():
            qualified, name, architecture, version = line.split("\t")
            facts[qualified] = facts[name] = (name, architecture, version)
    for path, owner in owners.items():
        _packages_of[path] = facts.get(owner) if owner else None


def check_links(document, dist, source_root):
    problems = []
    files = {f["fileName"]: f for f in document.get("files", [])}
    links = {}
    for relationship in document.get("relationships", []):
        if relationship["relationshipType"] in ("STATIC_LINK", "DYNAMIC_LINK"):
            package = package_by_id(document, relationship["relatedSpdxElement"])
            facts = debian_package_of(package) if package else None
            links.setdefault(relationship["spdxElementId"], set()).add(
                (relationship["relationshipType"], facts, package["name"] if package else None))

    for name, entry in sorted(files.items()):
        path = os.path.join(dist, name)
        magic = open(path, "rb").read(4)
        if not (magic[:2] == b"MZ" or magic == b"\x7fELF") or name.endswith(".debug"):
            continue
        match = re.match(r"Built as (\S+);", entry.get("comment", ""))
        if not match:
            problems.append(f"{name}: the bill does not name the build output it came from")
            continue
        built = os.path.join(source_root, match.group(1))
        if not os.path.isfile(built + ".map"):
            problems.append(f"{name}: no link map {built}.map")
            continue
        if magic == b"\x7fELF":
            same = re.findall(r"Build ID: (\w+)", run(["readelf", "-n", built])) == \
                re.findall(r"Build ID: (\w+)", run(["readelf", "-n", path]))
        else:
            same = open(built, "rb").read() == open(path, "rb").read()
        if not same:
            problems.append(f"{name}: is not the build output {match.group(1)} the bill names")
            continue

        expected = set()
        taken = library_files_taken(built + ".map", path)
        look_up_packages(taken)
        for library, kind in taken.items():
            facts = _packages_of[library]
            if facts is None:
                problems.append(f"{name}: {library}: no Debian package holds it")
                continue
            expected.add(("STATIC_LINK" if kind == "static" else "DYNAMIC_LINK", facts))
        named = {(kind, facts) for kind, facts, _ in links.get(entry["SPDXID"], set())}
        for kind, facts in sorted(expected - named):
            problems.append(f"{name}: the link took {facts[0]}:{facts[1]} {facts[2]} ({kind}); "
                            "the bill does not name it")
        for kind, facts in sorted(named - expected, key=str):
            problems.append(f"{name}: the bill names {kind} of {facts}, which the link did not take")

        if magic[:2] == b"MZ":
            # The symbols are in the debug file beside it, if it has one.
            debug = path + ".debug" if os.path.isfile(path + ".debug") else path
            symbols = set()
            listing = subprocess.run(["x86_64-w64-mingw32-nm", "-g", "--defined-only", debug],
                                     capture_output=True, text=True).stdout
            for line in listing.splitlines():
                symbols.add(re.sub(r"@\d+$", "", line.split()[-1]).lstrip("_"))
            parts = {(part, kind) for kind, _, part in links.get(entry["SPDXID"], set())}
            for pattern, part in DLL_MARKERS:
                if any(re.fullmatch(pattern, s) for s in symbols) and (part, "STATIC_LINK") not in parts:
                    problems.append(f"{name}: it carries {part} (its symbols show it) and the bill "
                                    "does not name it linked statically")

    # Each part and build tool names the version of its Debian package installed here.
    parts = [(package, debian_package_of(package)) for package in document.get("packages", [])]
    parts = [(package, facts) for package, facts in parts if facts]
    wanted = sorted({f"{facts[0]}:{facts[1]}" for _, facts in parts})
    listing = subprocess.run(["dpkg-query", "-W", "-f", "${Package}:${Architecture}\t${Version}\n"] + wanted,
                             capture_output=True, text=True).stdout
    versions = dict(line.split("\t") for line in listing.splitlines())
    for package, facts in parts:
        here = versions.get(f"{facts[0]}:{facts[1]}", "")
        if here != facts[2] or package.get("versionInfo") != facts[2]:
            problems.append(f"{package['SPDXID']}: version {package.get('versionInfo')} "
                            f"({facts[2]} in its purl), {here or 'not installed'} installed")
    return problems


def problems_of(document, dist, source_root):
    problems = check_document(document, dist)
    return problems if any(p.startswith("schema:") for p in problems) else \
        problems + check_links(document, dist, source_root)


def main():
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[-2], file=sys.stderr)
        return 2
    dist, source_root = sys.argv[1:]
    document = json.load(open(os.path.join(dist, "sbom.spdx.json"), encoding="utf-8"))
    problems = problems_of(document, dist, source_root)
    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"sbom check: {len(document['packages'])} packages, {len(document['files'])} files, "
              f"{len(document['relationships'])} relationships: valid SPDX 2.3, and what the links took")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
