#!/usr/bin/env python3
"""Holds the runtime's includes to the module layers of runtime/CMakeLists.txt.

Each kv_module(<name> USES ...) there may use only modules declared before it;
a file of module M may include headers of M and of the modules M uses,
directly or through them. program/ may include what the linux module may.
Prints every include that breaks this and exits 1 when there is one.
usage: tools/check-layers.py [repository root]"""
import os, re, sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
text = open(os.path.join(root, 'runtime', 'CMakeLists.txt')).read()
text = re.sub(r'#[^\n]*', '', text)
modules, uses = [], {}
problems = []
for m in re.finditer(r'kv_module\(\s*(\w+)([^)]*)\)', text):
    name, rest = m.group(1), m.group(2)
    declared = []
    u = re.search(r'USES((?:\s+\w+)+?)(?:\s+PACKAGES|\s*$)', rest)
    if u:
        declared = u.group(1).split()
    for d in declared:
        if d not in uses:
            problems.append(f"module {name} uses {d}, which is not declared before it")
    modules.append(name)
    reach = set([name])
    for d in declared:
        reach |= uses.get(d, {d})
    uses[name] = reach
uses['program'] = uses.get('linux', set()) | {'program'}

include = re.compile(r'#\s*include\s*"([^"]+)"')
def module_of(path):
    parts = path.split('/')
    if parts[0] == 'runtime' and len(parts) > 2:
        return parts[1]
    if parts[0] == 'program':
        return 'program'
    return None

for top in ('runtime', 'program'):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for f in sorted(files):
            if not f.endswith(('.cpp', '.h')):
                continue
            path = os.path.relpath(os.path.join(folder, f), root)
            source = module_of(path)
            if source is None:
                continue
            if source not in uses:
                problems.append(f"{path}: folder runtime/{source} is not a declared module")
                continue
            for m in include.finditer(open(os.path.join(root, path), errors='replace').read()):
                target = module_of(m.group(1))
                if target and target not in uses[source]:
                    problems.append(f"{path} includes {m.group(1)}: {source} does not use {target}")

for p in problems:
    print(p)
print(f"layers: {len(problems)} problem(s) in {len(modules)} modules")
sys.exit(1 if problems else 0)
