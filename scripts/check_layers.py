#!/usr/bin/env python3
"""Checks every #include of the tree against the layer rules in scripts/layers.toml.

Prints one line per broken rule as `file:line: rule: message` and exits 1 when there is any.
"""
import argparse
import os
import re
import sys
import tomllib

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

_CXX = """algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version"""
_C = """assert ctype errno fenv float inttypes limits locale math setjmp signal stdarg stddef stdint stdio
stdlib string time uchar wchar wctype"""
STANDARD = set(_CXX.split()) | {"c" + h for h in _C.split()} | {h + ".h" for h in _C.split()}


def under(path, folder):
    return folder == "*" or path == folder or path.startswith(folder + "/")


def owner(path, folders):
    """The longest of `folders` that holds `path`, or None."""
    best = None
    for f in folders:
        if under(path, f) and (best is None or len(f) > len(best)):
            best = f
    return best


class Checker:
    def __init__(self, root, rules):
        self.root = root
        self.rules = rules
        self.problems = []
        self.module_edges = {}  # (from module, to module) -> first (file, line, included)

    def report(self, path, line, rule, message):
        self.problems.append((path, line, rule, message))

    def files(self):
        skip = self.rules.get("skip", [])
        exts = tuple(self.rules["extensions"])
        for top in self.rules["scan"]:
            for dirpath, dirnames, filenames in os.walk(os.path.join(self.root, top)):
                rel_dir = os.path.relpath(dirpath, self.root).replace(os.sep, "/")
                dirnames[:] = sorted(d for d in dirnames if not any(under(f"{rel_dir}/{d}", s) for s in skip))
                for name in sorted(filenames):
                    if name.endswith(exts):
                        yield f"{rel_dir}/{name}"

    def run(self):
        for path in self.files():
            with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if m:
                        if m.group(1) == '"':
                            self.check_quoted(path, number, m.group(2))
                        else:
                            self.check_angled(path, number, m.group(2))
        self.check_cycles()
        return self.problems

    def check_angled(self, path, line, header):
        if header in STANDARD:
            return
        libraries = self.rules["libraries"]
        key = next((k for k in libraries if header == k or (k.endswith("/") and header.startswith(k))), None)
        if key is None:
            self.report(path, line, "library", f"<{header}> is not a known library; add it to the layer rules")
            return
        allowed = libraries[key]
        mirrors = [f"tests/{f}" for f in allowed if f != "*" and not f.startswith("tests")]
        if not any(under(path, f) for f in allowed + mirrors):
            self.report(path, line, "library", f"<{header}> is held by {', '.join(allowed)}")

    def check_quoted(self, path, line, included):
        if not os.path.isfile(os.path.join(self.root, included)):
            self.report(path, line, "path", f'"{included}" is not a file from the repository root')
            return
        top_from, top_to = path.split("/")[0], included.split("/")[0]
        if top_from in ("tests", "bench"):
            return  # the library rule only
        allowed = self.rules["top"].get(top_from, [])
        if not any(under(included, f) for f in allowed):
            self.report(path, line, "top", f"{top_from}/ may not include {included}")
            return
        self.check_platform(path, line, included)
        self.check_standins(path, line, included)
        if top_from == "game" and top_to == "game":
            self.check_rooms(path, line, included)
        if top_from == "engine" and top_to == "engine":
            self.note_module_edge(path, line, included)

    def check_platform(self, path, line, included):
        p = self.rules["platform"]
        if not under(included, p["folder"]) or any(under(included, f) for f in p.get("open", [])):
            return
        if not any(under(path, f) for f in p["included_by"]):
            self.report(path, line, "platform", f"{included} is a platform backend; only {', '.join(p['included_by'])} include it")

    def check_standins(self, path, line, included):
        s = self.rules["standins"]
        if not any(under(included, f) for f in s["paths"]):
            return
        if any(under(path, f) for f in s["included_by"] + s["paths"]):
            return
        own = self.module_of(path)
        if own and own == self.module_of(included):
            return
        self.report(path, line, "standins",
                    f"{included} is a desktop stand-in; only its module, {', '.join(s['included_by'])} include it")

    def check_rooms(self, path, line, included):
        r = self.rules["rooms"]
        order, beside = r["order"], r.get("beside", {})
        room_from, room_to = path.split("/")[1], included.split("/")[1]
        for room, file in ((room_from, path), (room_to, included)):
            if "/" not in file[len(r["folder"]) + 1:] or (room not in order and room not in beside):
                self.report(path, line, "rooms", f"{r['folder']}/{room} is not a room of the layer rules")
                return
        if room_from == room_to:
            return
        if room_from in beside:
            ok = room_to in beside[room_from]["includes"]
        elif room_to in beside:
            ok = room_from in beside[room_to]["included_by"]
        else:
            ok = order.index(room_to) < order.index(room_from)
        if not ok:
            self.report(path, line, "rooms", f"game/{room_from} may not include game/{room_to} ({included})")

    def module_of(self, path):
        m = self.rules["modules"]
        parts = path.split("/")
        nested = owner(path, m.get("nested", []))
        depth = len(nested.split("/")) + 1 if nested else len(m["folder"].split("/")) + 1
        return "/".join(parts[:depth]) if len(parts) > depth else None

    def note_module_edge(self, path, line, included):
        a, b = self.module_of(path), self.module_of(included)
        if a and b and a != b:
            self.module_edges.setdefault((a, b), (path, line, included))

    def check_cycles(self):
        graph = {}
        for a, b in sorted(self.module_edges):
            graph.setdefault(a, []).append(b)
            graph.setdefault(b, [])
        for component in strongly_connected(graph):
            if len(component) < 2:
                continue
            cycle = find_cycle(graph, set(component))
            steps = []
            for a, b in zip(cycle, cycle[1:]):
                f, n, inc = self.module_edges[(a, b)]
                steps.append(f"{f}:{n} includes {inc}")
            path, line, _ = self.module_edges[(cycle[0], cycle[1])]
            self.report(path, line, "modules", f"engine module cycle {' -> '.join(cycle)}: {'; '.join(steps)}")


def strongly_connected(graph):
    """Tarjan's components, iteratively so that deep graphs do not hit the recursion limit."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(graph[start]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            nxt = next(it, None)
            if nxt is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    comp = []
                    while True:
                        w = stack.pop()
                        on_stack.discard(w)
                        comp.append(w)
                        if w == node:
                            break
                    out.append(sorted(comp))
            elif nxt not in index:
                index[nxt] = low[nxt] = len(index)
                stack.append(nxt)
                on_stack.add(nxt)
                work.append((nxt, iter(graph[nxt])))
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
    return sorted(out)


def find_cycle(graph, component):
    """A shortest cycle through the first module of a strongly connected component."""
    start = min(component)
    parent, frontier = {start: None}, [start]
    while frontier:
        nxt = []
        for node in frontier:
            for to in graph[node]:
                if to == start:
                    path = [node]
                    while parent[path[-1]] is not None:
                        path.append(parent[path[-1]])
                    return path[::-1] + [start]
                if to in component and to not in parent:
                    parent[to] = node
                    nxt.append(to)
        frontier = nxt
    raise AssertionError("component without a cycle")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="tree to check (default: this repository)")
    ap.add_argument("--rules", default=os.path.join(here, "layers.toml"))
    args = ap.parse_args()
    with open(args.rules, "rb") as f:
        rules = tomllib.load(f)
    problems = Checker(args.root, rules).run()
    for path, line, rule, message in sorted(problems, key=lambda p: (p[0], p[1], p[2])):
        print(f"{path}:{line}: {rule}: {message}")
    if problems:
        print(f"{len(problems)} include(s) break the layer rules")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
