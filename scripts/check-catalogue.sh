#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The English catalogue against the sources:
# - every text the sources mark (Message("…"), tr("…")) has its entry in po/en.po, and po/en.po
#   has no entry the sources no longer use;
# - every entry is translated and none is fuzzy; msgfmt --check passes (printf placeholders and
#   the header agree);
# - no layer shows a text past the catalogue: each string literal outside the tests is
#   marked, or matches a line of po/not-text (file names, option names, object names, markup:
#   data, not language).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mapfile -t quellen < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/\|^bench/')
xgettext --from-code=UTF-8 -C --no-wrap --keyword= --keyword=Message:1,1t --keyword=Message:1c,2,2t \
  --keyword=tr --keyword=tr_context:1c,2 \
  -o "$tmp/marked.pot" "${quellen[@]}"
mapfile -t sichtbar < <(printf '%s\n' "${quellen[@]}" | grep -v '^common/message')
xgettext --from-code=UTF-8 -C --no-wrap -a -o "$tmp/all.pot" "${sichtbar[@]}" 2>/dev/null

fehler=0
msgfmt --check -o /dev/null po/en.po || fehler=1
for art in --untranslated --only-fuzzy; do
  if [ -n "$(msgattrib "$art" --no-obsolete po/en.po | grep -v '^#' | sed '/^$/d')" ]; then
    echo "po/en.po: entries $art:" >&2
    msgattrib "$art" --no-obsolete po/en.po >&2
    fehler=1
  fi
done

python3 - "$tmp/marked.pot" "$tmp/all.pot" po/not-text po/en.po <<'PY' || fehler=1
import re, sys

contexts = set()

def entries(path):
    """(msgid, file:line) for every occurrence in a .po or .pot written with --no-wrap; an entry
    without a reference (po/en.po) counts once, as "-"."""
    out, refs, msgid, ctxt, state = [], [], None, None, None
    def flush():
        if msgid:
            out.extend((ctxt + "\x04" + msgid if ctxt else msgid, r) for r in (refs or ["-"]))
            # The context is a literal of its own in the sources.
            contexts.update((t, r) for r in refs if ctxt for t in (ctxt, msgid))
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if state == "msgstr" and (line.startswith("#") or line.startswith("msg")) \
                and not line.startswith("msgstr"):
            flush()
            refs, msgid, ctxt, state = [], None, None, None
        if line.startswith("#:"):
            refs += line[2:].split()
        elif line.startswith("msgctxt "):
            ctxt = eval(line[8:])
        elif line.startswith("msgid "):
            msgid, state = eval(line[6:]), "msgid"
        elif line.startswith('"') and state == "msgid":
            msgid += eval(line)
        elif line.startswith("msgstr"):
            state = "msgstr"
    if state == "msgstr":
        flush()
    return out

marked_entries = entries(sys.argv[1])
marked = set(marked_entries) | contexts
catalogue = {m for m, _ in entries(sys.argv[4])}
used = {}
for m, r in sorted(marked_entries):
    used.setdefault(m, r)
missing = sorted((r, m) for m, r in used.items() if m not in catalogue)
for ref, m in missing:
    print(f"{ref}: not in po/en.po: {m.replace(chr(4), ' | ')!r}", file=sys.stderr)
unused = sorted(m for m in catalogue if m and m not in used)
for m in unused:
    print(f"po/en.po: used nowhere: {m.replace(chr(4), ' | ')!r}", file=sys.stderr)
patterns = [re.compile(p) for p in (l.rstrip("\n") for l in open(sys.argv[3], encoding="utf-8"))
            if p and not p.startswith("#")]
raw = sorted({(r, m) for m, r in entries(sys.argv[2])
              if (m, r) not in marked and re.search(r"[A-Za-zÄÖÜäöüß]{2}", m)
              and not any(p.fullmatch(m) for p in patterns)},
             key=lambda e: (e[0].split(":")[0], int(e[0].split(":")[1])))
for ref, m in raw:
    print(f"{ref}: text outside the catalogue: {m!r}", file=sys.stderr)
sys.exit(1 if raw or missing or unused else 0)
PY
exit $fehler
