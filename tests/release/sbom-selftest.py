#!/usr/bin/env python3
"""The bill of materials' check catches what it is for: each case spoils a
copy of a real bill in one way, and the check must name that fault.

Usage: sbom-selftest.py DIST SOURCE_ROOT   (DIST: a release scripts/dist.sh made)
Exit status 0 when every case is caught, 1 otherwise.
"""

import copy
import json
import os
import runpy
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
problems_of = runpy.run_path(os.path.join(HERE, "check-sbom.py"))["problems_of"]

X86 = "SPDXRef-File-x86-Tessaline.dll"


def package_named(document, name, architecture_hint):
    return next(p for p in document["packages"]
                if p["name"] == name and architecture_hint in p["SPDXID"])


def unlink(document, file_id, part):
    package = package_named(document, part, "i686" if "x86" in file_id else "x86-64")
    document["relationships"] = [r for r in document["relationships"]
                                 if not (r["spdxElementId"] == file_id and
                                         r["relatedSpdxElement"] == package["SPDXID"])]


def other_version(document):
    package = package_named(document, "libmsi (msitools)", "libmsi0")
    package["versionInfo"] = "0.99-1"
    ref = package["externalRefs"][0]
    ref["referenceLocator"] = ref["referenceLocator"].replace("@0.101", "@0.99")


def link_other(document):
    x64 = package_named(document, "libstdc++", "x86-64")
    document["relationships"].append({"spdxElementId": X86, "relationshipType": "STATIC_LINK",
                                      "relatedSpdxElement": x64["SPDXID"]})


def file_named(document, name):
    return next(f for f in document["files"] if f["fileName"] == name)


# (what is spoilt, how, the words the check's report must hold)
CASES = [
    ("the DLL's libstdc++ left out", lambda d: unlink(d, X86, "libstdc++"),
     ["the link took g++-mingw-w64-i686-posix", "carries libstdc++"]),
    ("the DLL's winpthreads left out", lambda d: unlink(d, X86, "winpthreads"),
     ["carries winpthreads"]),
    ("the DLL's MinGW-w64 runtime left out", lambda d: unlink(d, X86, "MinGW-w64 runtime"),
     ["carries MinGW-w64 runtime"]),
    ("the DLL's GCC runtime left out", lambda d: unlink(d, X86, "GCC runtime library"),
     ["the link took gcc-mingw-w64-i686-posix", "carries GCC runtime library"]),
    ("a tool's shared library left out",
     lambda d: d.update(relationships=[r for r in d["relationships"] if not (
         r["spdxElementId"] == "SPDXRef-File-bin-tessaline" and "pugixml" in r["relatedSpdxElement"])]),
     ["bin/tessaline: the link took libpugixml1v5"]),
    ("a version not installed", other_version, ["version 0.99-1", "0.101+repack-1 installed"]),
    ("a part the link did not take", link_other, ["which the link did not take"]),
    ("a package without a name", lambda d: d["packages"][1].pop("name"), ["schema:"]),
    ("an unknown relationship type", lambda d: d["relationships"][1].update(relationshipType="LINKS"),
     ["schema:"]),
    ("a checksum that is not the file's",
     lambda d: file_named(d, "./demo.msi")["checksums"][1].update(checksumValue="0" * 64),
     ["./demo.msi: its SHA256"]),
    ("a file of dist/ left out", lambda d: d["files"].remove(file_named(d, "./LICENSE")),
     ["./LICENSE: in dist/ but not in the bill"]),
    ("a licence without its text", lambda d: d.pop("hasExtractedLicensingInfos"),
     ["LicenseRef-public-domain has no text"]),
    ("a relationship to nothing",
     lambda d: d["relationships"].append({"spdxElementId": X86, "relationshipType": "STATIC_LINK",
                                          "relatedSpdxElement": "SPDXRef-Package-nothing"}),
     ["no element SPDXRef-Package-nothing"]),
    ("a binary said to come from another build output",
     lambda d: file_named(d, "./x86/Tessaline.dll").update(
         comment=file_named(d, "./x64/Tessaline.dll")["comment"]),
     ["./x86/Tessaline.dll: is not the build output"]),
    ("a binary that does not say where it came from",
     lambda d: file_named(d, "./bin/tessaline-sim").pop("comment"),
     ["./bin/tessaline-sim: the bill does not name the build output"]),
]


def main():
    dist, source_root = sys.argv[1:3]
    original = json.load(open(os.path.join(dist, "sbom.spdx.json"), encoding="utf-8"))
    missed = 0
    for what, spoil, expected in CASES:
        document = copy.deepcopy(original)
        spoil(document)
        report = "\n".join(problems_of(document, dist, source_root))
        absent = [words for words in expected if words not in report]
        if absent:
            missed += 1
            print(f"FAIL: {what}: the check's report holds no {absent}:\n{report or '(no problem)'}")
        else:
            print(f"caught: {what}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
