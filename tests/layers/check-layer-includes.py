#!/usr/bin/env python3
"""Checks that includes only point down the layers of the tree:

    shared/utils   includes from utils
    shared/engine  includes from utils, platform/linux and engine
    shared/proxy   includes from utils, platform/linux, engine and proxy

An include is named from shared/ ("engine/Macro.h") or relative to the
including file ("../Foo.h", "Foo.h"); either way the folder it lands in
counts. Prints every include that climbs and exits 1 when there is one.

    check-layer-includes.py SOURCE_ROOT
    check-layer-includes.py --self-test
"""
import os
import re
import sys
import tempfile

LAYERS = ["utils", "linux", "engine", "proxy", "gui", "app"]
CHECKED = ["utils", "engine", "proxy"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path, shared):
    """The layer folder a path lies in, or None outside shared/."""
    relative = os.path.relpath(os.path.normpath(path), shared)
    if relative.startswith(".."):
        return None
    top = relative.split(os.sep)[0]
    return top if top in LAYERS else None


def offences(root):
    shared = os.path.join(root, "shared")
    found = []
    for layer in CHECKED:
        rank = LAYERS.index(layer)
        for folder, _, files in os.walk(os.path.join(shared, layer)):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        named = match.group(1)
                        first = named.split("/")[0]
                        if first in LAYERS:
                            target = first
                        else:
                            target = layer_of(os.path.join(folder, named), shared)
                        if target in LAYERS and LAYERS.index(target) > rank:
                            found.append(f"{os.path.relpath(path, root)}:{number}: includes \"{named}\" from {target}")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def write(relative, text):
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        write("shared/utils/text/A.h", '#include "utils/text/B.h"\n#include <vector>\n')
        write("shared/engine/E.cpp", '#include "engine/E.h"\n#include "utils/text/A.h"\n#include "linux/Platform.h"\n')
        write("shared/proxy/P.cpp", '#include "engine/E.h"\n#include "proxy/P.h"\n')
        if offences(root):
            print("self-test: a clean tree was refused", offences(root))
            return 1
        write("shared/proxy/Q.cpp", '#include "gui/WatchSet.h"\n')
        write("shared/engine/x/F.cpp", '  #  include "../../proxy/P.h"\n')
        write("shared/utils/G.h", '#include "app/App.h"\n#include "linux/Platform.h"\n')
        found = offences(root)
        expected = 4
        if len(found) != expected:
            print(f"self-test: {len(found)} offences found, {expected} planted:", found)
            return 1
    print("self-test: ok")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = offences(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
