#!/usr/bin/env python3
"""Writes a Qt Linguist source from a Python table: mkts.py OUT.ts LANG < rows.

Each input line is  context<TAB>source<TAB>translation  (\\n escapes allowed).
Kept for bootstrapping catalogues; the .ts files are the sources afterwards."""
import sys, html
out, lang = sys.argv[1], sys.argv[2]
by_ctx = {}
for line in sys.stdin:
    line = line.rstrip('\n')
    if not line or line.startswith('#'):
        continue
    ctx, src, tr = (line.split('\t') + ['', ''])[:3]
    by_ctx.setdefault(ctx, []).append((src.replace('\\n', '\n'), tr.replace('\\n', '\n')))
lines = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>', f'<TS version="2.1" language="{lang}">']
for ctx, rows in by_ctx.items():
    lines.append(f'<context>\n    <name>{html.escape(ctx)}</name>')
    for src, tr in rows:
        lines.append(f'    <message>\n        <source>{html.escape(src, quote=False)}</source>\n'
                     f'        <translation>{html.escape(tr, quote=False)}</translation>\n    </message>')
    lines.append('</context>')
lines.append('</TS>')
open(out, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
