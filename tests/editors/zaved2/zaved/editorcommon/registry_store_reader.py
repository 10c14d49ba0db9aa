#!/usr/bin/python3
"""Reads one root file of the registry store on its own, from its documented
text form, and prints the values of one key as JSON: name -> [type, text or
hex]. Keys compare ignoring case. Usage: registry_store_reader.py FILE KEY"""
import json
import re
import sys


def unquote(text, at):
    assert text[at] == '"'
    out = bytearray()
    at += 1
    while text[at] != '"':
        c = text[at]
        if c == '\\':
            n = text[at + 1]
            if n == 'x':
                out.append(int(text[at + 2:at + 4], 16))
                at += 4
                continue
            out += {'\\': b'\\', '"': b'"', 'n': b'\n', 'r': b'\r', 't': b'\t'}[n]
            at += 2
            continue
        out += c.encode('utf-8')
        at += 1
    return out, at + 1


def read_key(path, wanted):
    values = {}
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith(';'):
                continue
            if line.startswith('['):
                name = re.sub(r'%([0-9a-fA-F]{2})', lambda m: chr(int(m.group(1), 16)), line[1:-1])
                current = name.upper()
                continue
            if current != wanted.upper():
                continue
            name, at = unquote(line, 0)
            assert line[at] == '='
            kind_end = line.index(':', at)
            kind = int(line[at + 1:kind_end])
            rest = line[kind_end + 1:]
            if rest.startswith('hex:'):
                values[name.decode('utf-8')] = [kind, rest[4:]]
            else:
                text, _ = unquote(rest, 0)
                values[name.decode('utf-8')] = [kind, text.decode('utf-8')]
    return values


if __name__ == '__main__':
    print(json.dumps(read_key(sys.argv[1], sys.argv[2]), sort_keys=True))
