#!/usr/bin/env python3
"""Writes dist/sbom.spdx.json, the release's bill of materials (SPDX 2.3, JSON).

It is made from the build, not written by hand: for each binary dist/ ships,
the link map the linker wrote beside the built file (cmake/LinkMaps.cmake)
says which archive members, start files and shared libraries it took; dpkg
says which Debian package holds each library file, and at which version. The
parts are named and licensed by PARTS below, keyed by that package: a library
of a package PARTS does not name stops the bill (add the package there, with
its licence as its copyright file states it).

Usage: sbom.py --dist DIR --shipped FILE --source-root DIR --version X.Y.Z
               --copyright TEXT --commit HASH --epoch SECONDS
               [--build-tool PACKAGE]... --output FILE
  --shipped      lines "PATH-IN-DIST<TAB>BUILT-FILE": the binaries dist/ holds and the
                 build output each was copied from (its link map is BUILT-FILE.map);
                 each binary's entry names them, relative to --source-root
  --commit       the commit the release was built from
  --epoch        SOURCE_DATE_EPOCH: the document's creation time
  --build-tool   a Debian package of the toolchain, recorded with its version
Every other file of DIR is listed with its checksums; SHA256SUMS and the bill
itself are not.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import time
import uuid

GCC_RUNTIME = "GPL-3.0-or-later WITH GCC-exception-3.1"
FSF_COPYRIGHT = "Copyright (C) 1986-2022 Free Software Foundation, Inc."

# (Debian package, library file name, part, licence, copyright), the first
# match wins: the part of the toolchain or system a library file belongs to.
PARTS = [
    (r"g\+\+-mingw-w64-.*", r"lib(std|sup)c\+\+\.a", "libstdc++", GCC_RUNTIME, FSF_COPYRIGHT),
    (r"gcc-mingw-w64-.*", r"libgcc(_eh)?\.a|crt(begin|end)\.o", "GCC runtime library", GCC_RUNTIME,
     FSF_COPYRIGHT),
    (r"mingw-w64-.*-dev", r"lib(win)?pthread\.a", "winpthreads", "MIT AND BSD-3-Clause",
     "Copyright (c) 2011-2016 mingw-w64 project; Copyright (c) 2010 Lockless Inc."),
    (r"mingw-w64-.*-dev", r".*", "MinGW-w64 runtime", "ZPL-2.1 AND LicenseRef-public-domain",
     "Copyright (c) 2009-2016 the mingw-w64 project"),
    (r"libstdc\+\+6", r".*", "libstdc++", GCC_RUNTIME, FSF_COPYRIGHT),
    (r"libgcc-s1|libgcc-\d+-dev", r".*", "GCC runtime library", GCC_RUNTIME, FSF_COPYRIGHT),
    (r"libc6|libc6-dev", r".*", "GNU C library", "LGPL-2.1-or-later",
     "Copyright (C) 1991-2023 Free Software Foundation, Inc."),
    (r"libmsi0", r".*", "libmsi (msitools)", "LGPL-2.1-or-later",
     "Copyright 2012-2020 Red Hat, Inc., and the Wine authors"),
    (r"libgcab-1\.0-0", r".*", "libgcab", "LGPL-2.1-or-later",
     "Copyright 2012 Marc-Andre Lureau, 2017 Richard Hughes"),
    (r"libglib2\.0-0", r".*", "GLib", "LGPL-2.1-or-later", "Copyright the GLib authors"),
    (r"libpugixml1v5", r".*", "pugixml", "MIT", "Copyright (c) 2006-2022 Arseny Kapoulkine"),
]

# Licences that are no SPDX list entry: their text.
EXTRACTED_LICENCES = {
    "LicenseRef-public-domain": (
        "public domain",
        "The MinGW-w64 runtime's start-up code and import libraries carry this notice: "
        "This file has no copyright assigned and is placed in the Public Domain. "
        "No warranty is given; refer to the file DISCLAIMER.PD within this package.",
    ),
}

# Where the linker's map begins to list each thing.
MEMBERS_HEADING = "Archive member included to satisfy reference by file (symbol)"
NEXT_HEADINGS = ("As-needed library included", "Discarded input sections",
                 "Allocating common symbols", "Memory Configuration",
                 "Linker script and memory map")
MEMBER_LINE = re.compile(r"^(/.+?\.a)\(([^)]*)\)")


class BillError(Exception):
    pass


def read_link_map(path):
    """The library files outside the build a link took: {file: (kind, count)}.

    Archives count when a member of theirs was included, start files (objects
    the link loads whole) always, shared objects when the map loads them (the
    caller keeps those the binary needs). Relative paths are the build's own.
    """
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as error:
        raise BillError(f"no link map {path} ({error.strerror}): was it built with cmake/LinkMaps.cmake?")
    used = {}
    in_members = False
    for line in lines:
        if line.startswith(MEMBERS_HEADING):
            in_members = True
            continue
        if in_members and line.startswith(NEXT_HEADINGS):
            in_members = False
        if in_members:
            match = MEMBER_LINE.match(line)
            if match:
                archive = os.path.normpath(match.group(1))
                kind, count = used.get(archive, ("static", 0))
                used[archive] = (kind, count + 1)
        elif line.startswith("LOAD /"):
            loaded = os.path.normpath(line[len("LOAD "):])
            if loaded.endswith((".o", ".obj")):
                used[loaded] = ("static", 1)
            elif re.search(r"\.so(\.[0-9]+)*$", loaded) and is_elf(loaded):
                used.setdefault(loaded, ("shared", 0))
    return used


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def dynamic_entries(path, tag):
    """The values of one dynamic-section tag (NEEDED, SONAME) of an ELF file."""
    output = run(["readelf", "-d", "-W", path])
    return re.findall(r"\(" + tag + r"\)\s+[^[]*\[([^]]+)\]", output)


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise BillError(f"{' '.join(command)} failed: {result.stderr.strip()}")
    return result.stdout


def path_candidates(path):
    """The names dpkg may know a file by: merged /usr makes /lib and /usr/lib one."""
    names = []
    for name in (os.path.realpath(path), path):
        names.append(name)
        names.append(name[len("/usr"):] if name.startswith("/usr/") else "/usr" + name)
    return list(dict.fromkeys(names))


def owning_packages(paths):
    """{path: "package[:arch]"} from dpkg's database, for every path; each must have one."""
    candidates = {path: path_candidates(path) for path in paths}
    everything = sorted({name for names in candidates.values() for name in names})
    result = subprocess.run(["dpkg-query", "-S"] + everything, capture_output=True, text=True)
    owner_of = {}
    for line in result.stdout.splitlines():
        if line.startswith("diversion "):
            continue
        packages, _, name = line.rpartition(": ")
        if "," not in packages:
            owner_of[name] = packages
    owners = {}
    for path, names in candidates.items():
        found = [owner_of[name] for name in names if name in owner_of]
        if not found:
            raise BillError(f"{path}: no Debian package holds this library file")
        owners[path] = found[0]
    return owners


def package_facts(package):
    """(name, architecture, version) of an installed Debian package; of this
    machine's architecture when it is installed for several."""
    query = ["dpkg-query", "-W", "-f", "${Package}\t${Architecture}\t${Version}\n"]
    lines = run(query + [package]).splitlines()
    if len(lines) > 1 and ":" not in package:
        native = run(["dpkg", "--print-architecture"]).strip()
        lines = run(query + [f"{package}:{native}"]).splitlines()
    if len(lines) != 1:
        raise BillError(f"dpkg-query names {len(lines)} packages for {package}")
    name, architecture, version = lines[0].split("\t")
    return name, architecture, version


def part_of(package_name, library):
    for package_pattern, file_pattern, part, licence, copyright_text in PARTS:
        if re.fullmatch(package_pattern, package_name) and re.fullmatch(file_pattern, os.path.basename(library)):
            return part, licence, copyright_text
    raise BillError(f"{library} (Debian package {package_name}) is no part scripts/sbom.py knows: "
                    "add its package to PARTS, with its licence")


def spdx_id(kind, text):
    """An SPDX identifier: letters, digits, "." and "-" only ("+" spelt out)."""
    return f"SPDXRef-{kind}-" + re.sub(r"[^A-Za-z0-9.]+", "-", text.replace("+", "plus")).strip("-")


def purl(name, version, architecture, distribution):
    quote = lambda text: re.sub(r"[^A-Za-z0-9._~-]", lambda m: "%%%02X" % ord(m.group(0)), text)
    return f"pkg:deb/debian/{quote(name)}@{quote(version)}?arch={architecture}&distro={distribution}"


def debian_distribution():
    facts = {}
    with open("/etc/os-release", encoding="utf-8") as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            facts[key] = value.strip('"')
    return facts.get("VERSION_CODENAME") or facts.get("VERSION_ID", "unknown")


def file_checksums(path):
    with open(path, "rb") as f:
        data = f.read()
    return {"SHA1": hashlib.sha1(data).hexdigest(), "SHA256": hashlib.sha256(data).hexdigest()}


def file_type(path):
    with open(path, "rb") as f:
        magic = f.read(8)
    if magic.startswith((b"MZ", b"\x7fELF")):
        return "BINARY"
    if magic == bytes.fromhex("d0cf11e0a1b11ae1"):  # a compound file: the installer package
        return "ARCHIVE"
    return "TEXT"


def dist_files(dist, left_out):
    found = []
    for folder, _, names in os.walk(dist):
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), dist)
            if relative not in left_out:
                found.append(relative)
    return sorted(found)


def make_bill(args):
    distribution = debian_distribution()
    shipped = {}
    with open(args.shipped, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                in_dist, built = line.rstrip("\n").split("\t")
                shipped[os.path.normpath(in_dist)] = built

    bill_name = os.path.relpath(args.output, args.dist)
    relative_files = dist_files(args.dist, {bill_name, "SHA256SUMS"})
    files, file_ids = [], {}
    for relative in relative_files:
        checksums = file_checksums(os.path.join(args.dist, relative))
        file_ids[relative] = spdx_id("File", relative)
        files.append({
            "SPDXID": file_ids[relative],
            "fileName": "./" + relative,
            "fileTypes": [file_type(os.path.join(args.dist, relative))],
            "checksums": [{"algorithm": a, "checksumValue": v} for a, v in sorted(checksums.items())],
            "licenseConcluded": "NOASSERTION",
            "copyrightText": "NOASSERTION",
        })
    missing = sorted(set(shipped) - set(relative_files))
    if missing:
        raise BillError(f"shipped binaries not in {args.dist}: {' '.join(missing)}")
    for entry in files:
        built = shipped.get(entry["fileName"][2:])
        if built:
            built = os.path.relpath(built, args.source_root)
            entry["comment"] = f"Built as {built}; its link map: {built}.map"

    # What each shipped binary took from outside the build.
    links = {}  # dist path -> {library file: (kind, count)}
    for in_dist, built in sorted(shipped.items()):
        used = read_link_map(built + ".map")
        if is_elf(os.path.join(args.dist, in_dist)):
            needed = set(dynamic_entries(os.path.join(args.dist, in_dist), "NEEDED"))
            for library, (kind, _) in list(used.items()):
                if kind == "shared" and not needed & set(dynamic_entries(library, "SONAME")):
                    del used[library]
        links[in_dist] = used
    owners = owning_packages(sorted({library for used in links.values() for library in used}))

    packages, relationships = {}, []
    facts_of = {}
    for in_dist, used in sorted(links.items()):
        parts = {}
        for library, (kind, count) in sorted(used.items()):
            owner = owners[library]
            facts_of.setdefault(owner, package_facts(owner))
            name, architecture, version = facts_of[owner]
            part, licence, copyright_text = part_of(name, library)
            identifier = spdx_id("Package", f"{name}-{architecture}-{part}")
            package = packages.setdefault(identifier, {
                "SPDXID": identifier,
                "name": part,
                "versionInfo": version,
                "supplier": "Organization: Debian",
                "downloadLocation": "NOASSERTION",
                "filesAnalyzed": False,
                "licenseConcluded": licence,
                "licenseDeclared": licence,
                "copyrightText": copyright_text,
                "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                  "referenceLocator": purl(name, version, architecture, distribution)}],
                "primaryPackagePurpose": "LIBRARY",
                "debian_package": name,
                "library_files": set(),
            })
            if library.endswith(".a"):
                package["library_files"].add(f"{library} ({count} member{'s' if count != 1 else ''})")
            else:
                package["library_files"].add(os.path.realpath(library) if kind == "shared" else library)
            parts.setdefault(identifier, set()).add("STATIC_LINK" if kind == "static" else "DYNAMIC_LINK")
        for identifier, kinds in sorted(parts.items()):
            for kind in sorted(kinds):
                relationships.append({"spdxElementId": file_ids[in_dist], "relationshipType": kind,
                                      "relatedSpdxElement": identifier})
    for package in packages.values():
        package["comment"] = (f"From the Debian package {package.pop('debian_package')}; library files "
                              "the link took: " + "; ".join(sorted(package.pop("library_files"))))

    tools = []
    for tool in sorted(set(args.build_tool)):
        name, architecture, version = package_facts(tool)
        identifier = spdx_id("BuildTool", f"{name}-{architecture}")
        tools.append({
            "SPDXID": identifier,
            "name": name,
            "versionInfo": version,
            "supplier": "Organization: Debian",
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False,
            "licenseConcluded": "NOASSERTION",
            "licenseDeclared": "NOASSERTION",
            "copyrightText": "NOASSERTION",
            "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                              "referenceLocator": purl(name, version, architecture, distribution)}],
            "comment": "Part of the toolchain the release was built with (README.md, Toolchain).",
        })
        relationships.append({"spdxElementId": identifier, "relationshipType": "BUILD_TOOL_OF",
                              "relatedSpdxElement": "SPDXRef-Package-Tessaline"})

    # The package verification code: the SHA-1 of the files' sorted SHA-1s.
    sha1s = sorted(f["checksums"][0]["checksumValue"] for f in files)
    verification = hashlib.sha1("".join(sha1s).encode()).hexdigest()
    tessaline = {
        "SPDXID": "SPDXRef-Package-Tessaline",
        "name": "Tessaline",
        "versionInfo": args.version,
        "supplier": "Organization: The Tessaline developers",
        "downloadLocation": "NOASSERTION",
        "sourceInfo": f"built from commit {args.commit}",
        "filesAnalyzed": True,
        "hasFiles": [f["SPDXID"] for f in files],
        "packageVerificationCode": {"packageVerificationCodeValue": verification,
                                    "packageVerificationCodeExcludedFiles": ["./" + bill_name, "./SHA256SUMS"]},
        "licenseConcluded": "MIT",
        "licenseDeclared": "MIT",
        "licenseInfoFromFiles": ["NOASSERTION"],
        "copyrightText": args.copyright,
        "primaryPackagePurpose": "LIBRARY",
    }
    relationships.insert(0, {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                             "relatedSpdxElement": "SPDXRef-Package-Tessaline"})

    used_refs = sorted({ref for p in packages.values()
                        for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", p["licenseDeclared"])})
    unknown = [ref for ref in used_refs if ref not in EXTRACTED_LICENCES]
    if unknown:
        raise BillError(f"licences with no text in EXTRACTED_LICENCES: {' '.join(unknown)}")

    # The same release gives the same name: the namespace follows from what it holds.
    content = "\n".join([args.commit] + [f["checksums"][1]["checksumValue"] for f in files])
    name = f"tessaline-{args.version}"
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        "documentNamespace": f"https://spdx.org/spdxdocs/{name}-"
                             f"{uuid.uuid5(uuid.NAMESPACE_URL, 'tessaline:' + content)}",
        "creationInfo": {
            "created": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(args.epoch)),
            "creators": [f"Tool: tessaline-sbom-{args.version}", "Organization: The Tessaline developers"],
        },
        "packages": [tessaline] + [packages[k] for k in sorted(packages)] + tools,
        "files": files,
        "relationships": relationships,
        "hasExtractedLicensingInfos": [
            {"licenseId": ref, "name": EXTRACTED_LICENCES[ref][0], "extractedText": EXTRACTED_LICENCES[ref][1]}
            for ref in used_refs],
    }
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--shipped", required=True)
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--copyright", required=True)
    parser.add_argument("--commit", required=True)
    parser.add_argument("--epoch", required=True, type=int)
    parser.add_argument("--build-tool", action="append", default=[])
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    try:
        document = make_bill(args)
    except BillError as error:
        print(f"sbom.py: {error}", file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2, ensure_ascii=False)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
